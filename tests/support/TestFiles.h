// File helpers shared by the tests: the source tree's paths, scratch folders
// removed with their object, and whole-file reads and writes.
#pragma once

#include <string>

// Where the tests find the source tree (set by the test registration).
std::string sourcePath(const std::string& relative);

// A new empty folder under the system's temporary folder, removed with the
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

std::string readWholeFile(const std::string& path);
// Creates the folders on the path first.
void writeWholeFile(const std::string& path, const std::string& data);
bool fileExists(const std::string& path);
