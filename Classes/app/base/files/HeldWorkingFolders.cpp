// See HeldWorkingFolders.h.
#include "HeldWorkingFolders.h"

#include <unistd.h>

#include "WorkingFolders.h"

// Keeps one open working folder per target folder under a mutex, and on destruction closes each
// before removing it if empty.
HeldWorkingFolders::~HeldWorkingFolders() {
    for (const int fd : m_gone) closeWorkingFolder(fd);
    for (const auto& held : m_open) {
        closeWorkingFolder(held.second);
        removeEmptyWorkingFolders(held.first);
    }
}

int HeldWorkingFolders::workingFolderOf(const std::string& folder, int gone) {
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_open.find(folder);
    if (found != m_open.end() && (gone < 0 || found->second != gone)) return found->second;
    if (found != m_open.end()) {
        // Left open, so its number cannot be reused and a late `gone` from another thread cannot
        // match the replacement.
        m_gone.push_back(found->second);
        m_open.erase(found);
    }
    const int fd = openWorkingFolder(folder);
    if (fd >= 0) m_open[folder] = fd;
    return fd;
}

