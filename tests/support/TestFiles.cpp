// File helpers shared by the tests (see TestFiles.h).
#include "TestFiles.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

std::string sourcePath(const std::string& relative) {
    return std::string(VELDRA_TEST_SOURCE_DIR) + "/" + relative;
}

namespace {

// Never destroyed: the removal at exit still reads it.
std::string* g_processFolder = nullptr;
pid_t g_owner = 0;

// Only the process that made the folder removes it: a forked child that
// exits normally must not take it from its parent.
void removeProcessFolder() {
    if (g_processFolder == nullptr || getpid() != g_owner) return;
    std::error_code ignored;
    fs::remove_all(*g_processFolder, ignored);
}

}  // namespace

const std::string& processTemporaryFolder() {
    if (g_processFolder != nullptr) return *g_processFolder;
    std::string pattern = (fs::temp_directory_path() / "veldra-tests-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        std::perror("veldra tests: no temporary folder");
        std::exit(1);
    }
    g_processFolder = new std::string(pattern);
    g_owner = getpid();
    // Registered before anything that is removed at exit inside the folder,
    // so it runs after those.
    std::atexit(removeProcessFolder);
    std::error_code ignored;
    fs::create_directories(pattern + "/tmp", ignored);
    fs::create_directories(pattern + "/data", ignored);
    setenv("TMPDIR", (pattern + "/tmp").c_str(), 1);
    setenv("XDG_DATA_HOME", (pattern + "/data").c_str(), 1);
    return *g_processFolder;
}

std::string temporaryPath(const std::string& name) {
    return processTemporaryFolder() + "/tmp/" + name;
}

std::string makeTemporaryFolder(const std::string& prefix) {
    std::string pattern = temporaryPath(prefix + "-XXXXXX");
    return mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
}

ScratchFolder::ScratchFolder() : m_path(makeTemporaryFolder("veldra-test")) {}

ScratchFolder::~ScratchFolder() {
    std::error_code ignored;
    if (!m_path.empty()) fs::remove_all(m_path, ignored);
}

std::string readWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void writeWholeFile(const std::string& path, const std::string& data) {
    std::error_code ignored;
    const fs::path parent = fs::path(path).parent_path();
    if (!parent.empty()) fs::create_directories(parent, ignored);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
}

bool fileExists(const std::string& path) {
    std::error_code ignored;
    return fs::exists(path, ignored);
}
