// File helpers shared by the tests: the source tree's paths, scratch folders
// removed with their object, and whole-file reads and writes.
#pragma once

#include <string>

// Where the tests find the source tree (its folder is compiled in).
std::string sourcePath(const std::string& relative);

// A new empty folder in the process's temporary folder, removed with the
// object.
class ScratchFolder {
 public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::string& path() const { return m_path; }
    std::string operator/(const std::string& name) const { return m_path + "/" + name; }

 private:
    std::string m_path;
};

// The process's own temporary folder, made on the first call (by the test
// main, or earlier by a static initializer that needs a path) and removed
// with everything in it when the process ends: TMPDIR points to its "tmp"
// and the writable data folder (XDG_DATA_HOME) to its "data", so whatever a
// test or a program it starts writes there is gone at the end.
const std::string& processTemporaryFolder();

// A path for a file of this name in the process's temporary folder.
std::string temporaryPath(const std::string& name);
// A new empty folder named prefix-XXXXXX in the temporary folder; "" on failure.
std::string makeTemporaryFolder(const std::string& prefix);

std::string readWholeFile(const std::string& path);
// Creates the folders on the path first.
void writeWholeFile(const std::string& path, const std::string& data);
bool fileExists(const std::string& path);
