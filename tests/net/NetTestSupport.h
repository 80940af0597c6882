// Helpers of the HTTP, download and unzip tests: running the fixture tools
// (zip, unzip, python3, openssl, curl) with an argument vector, the loopback
// HTTP peer as a child process, scratch folders and file comparison.
#pragma once

#include <map>
#include <string>
#include <sys/types.h>
#include <vector>

#include "TestFiles.h"

// Runs the program with the arguments (no shell); its exit status, or -1.
int runProgram(const std::vector<std::string>& argv);


// Every file and folder below root: relative path -> size and hash of the
// contents (folders map to "<dir>").
std::map<std::string, std::string> treeOf(const std::string& root);

// The HTTP test peer (tests/net/peer/http_server.py) on a loopback port; with
// a certificate and key it serves HTTPS.
class HttpPeer {
 public:
    explicit HttpPeer(const std::vector<std::string>& arguments = {});
    ~HttpPeer();
    HttpPeer(const HttpPeer&) = delete;
    HttpPeer& operator=(const HttpPeer&) = delete;
    bool started() const { return m_port > 0; }
    int port() const { return m_port; }
    std::string url(const std::string& path) const;
    // No request other than this question is being served.
    bool idle() const;

 private:
    pid_t m_pid = -1;
    int m_port = 0;
    int m_stdout = -1;
    bool m_tls = false;
};

// The body of a plain GET (empty on failure).
std::string httpGetText(const std::string& url);

// Makes a self-signed certificate for 127.0.0.1 into folder/cert.pem and
// folder/key.pem and copies it to folder/cacert.pem; false when openssl fails.
bool makeSelfSignedCertificate(const std::string& folder);
