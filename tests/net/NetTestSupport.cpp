// NetTestSupport; see NetTestSupport.h. Children are started with
// posix_spawnp and only the child an object started is ever signalled.
#include "NetTestSupport.h"

#include <curl/curl.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Runs helper processes and inspects what they leave on disk. Both spawning paths go through
// rawArguments for the pointer array that posix_spawnp takes. runProgram waits for its child,
// while HttpPeer keeps one running: its constructor reads the port from the child's standard
// output, url() builds addresses from it, and the destructor ends the child. treeOf reduces a
// folder to a map, so two trees compare with one equality.
extern char** environ;

namespace fs = std::filesystem;

namespace {

// The pointers aim into argv's own strings, so argv must stay alive and unchanged until the spawn
// returns; the null at the end marks where the list stops.
std::vector<char*> rawArguments(std::vector<std::string>& argv) {
    std::vector<char*> raw;
    for (std::string& argument : argv) raw.push_back(argument.data());
    raw.push_back(nullptr);
    return raw;
}

// Takes one byte per read so that nothing past the newline is consumed. End of file or the time
// limit returns what has arrived so far, possibly nothing.
std::string readLine(int fd, int timeoutMs) {
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd entry{fd, POLLIN, 0};
        // A short wait returns to the loop often, so the deadline is noticed even while the peer
        // stays silent.
        if (poll(&entry, 1, 50) <= 0) continue;
        char c;
        if (read(fd, &c, 1) != 1) break;
        if (c == '\n') return line;
        line += c;
    }
    return line;
}

}  // namespace

int runProgram(const std::vector<std::string>& arguments) {
    std::vector<std::string> argv = arguments;
    std::vector<char*> raw = rawArguments(argv);
    pid_t pid;
    // The tools' chatter (openssl's key dots) stays out of the test output.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const int rc = posix_spawnp(&pid, raw[0], &actions, nullptr, raw.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::map<std::string, std::string> treeOf(const std::string& root) {
    std::map<std::string, std::string> tree;
    std::error_code ec;
    if (!fs::exists(root, ec)) return tree;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string relative = fs::relative(entry.path(), root).string();
        if (entry.is_directory()) {
            tree[relative] = "<dir>";
            continue;
        }
        // Size and hash keep a failed comparison of large files readable.
        const std::string data = readWholeFile(entry.path().string());
        tree[relative] = std::to_string(data.size()) + ":" + std::to_string(std::hash<std::string>()(data));
    }
    return tree;
}

HttpPeer::HttpPeer(const std::vector<std::string>& arguments) {
    std::vector<std::string> argv = {"python3", sourcePath("tests/net/peer/http_server.py")};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    for (const std::string& a : arguments) m_tls = m_tls || a == "--cert";
    std::vector<char*> raw = rawArguments(argv);
    int pipeFds[2];
    // Close-on-exec keeps both ends out of spawned programs; the dup2 action below gives the peer
    // a copy on standard output, which does stay open.
    if (pipe2(pipeFds, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    const int rc = posix_spawnp(&m_pid, "python3", &actions, nullptr, raw.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    m_stdout = pipeFds[0];
    if (rc != 0) {
        m_pid = -1;
        return;
    }
    // The parent's write end is closed by now, so a peer that dies early shows up here as end of
    // file instead of a full minute's wait.
    const std::string line = readLine(m_stdout, 60000);
    // The prefix is five characters long, so "PORT 8123" gives 8123. Without it m_port stays 0 and
    // started() answers false.
    if (line.rfind("PORT ", 0) == 0) m_port = std::atoi(line.c_str() + 5);
}

HttpPeer::~HttpPeer() {
    if (m_pid > 0) {
        kill(m_pid, SIGTERM);
        int status;
        waitpid(m_pid, &status, 0);
    }
    if (m_stdout >= 0) ::close(m_stdout);
}

std::string HttpPeer::url(const std::string& path) const {
    return std::string(m_tls ? "https" : "http") + "://127.0.0.1:" + std::to_string(m_port) + path;
}

namespace {

size_t appendText(char* data, size_t size, size_t count, void* out) {
    static_cast<std::string*>(out)->append(data, size * count);
    // Curl takes a smaller number as a write error and aborts the transfer.
    return size * count;
}

}  // namespace

std::string httpGetText(const std::string& url) {
    std::string text;
    CURL* curl = curl_easy_init();
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &appendText);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &text);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 0L);  // only asks the test's own peer how busy it is
    curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    return text;
}

bool HttpPeer::idle() const {
    // A failed request gives an empty text, which is not "0", so an unreachable peer counts as
    // busy.
    return httpGetText(url("/inflight")) == "0";
}

bool makeSelfSignedCertificate(const std::string& folder) {
    const int rc = runProgram({"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-days", "2", "-subj",
                               "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1", "-keyout",
                               folder + "/key.pem", "-out", folder + "/cert.pem"});
    if (rc != 0) return false;
    std::error_code ec;
    fs::copy_file(folder + "/cert.pem", folder + "/cacert.pem", fs::copy_options::overwrite_existing, ec);
    return !ec;
}
