// See TemporaryFile.h. The lock lives on a second descriptor of the same
// open file, so the writing descriptor can be closed (and its errors seen)
// before the rename while the temporary stays locked until it has left its
// name.
#include "TemporaryFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "DescriptorWrite.h"
#include "HeldWorkingFolders.h"
#include "HeldTemporaryFiles.h"
#include "TemporaryFileName.h"
#include "WorkingFolders.h"

namespace {

// Writes a file under a random name in a working folder, then renames it onto its target. The
// constructor creates and locks the temporary, retrying under new names; callers then write, call
// closeWriting to learn of errors, and place. Whatever was not placed is unlinked by the
// destructor.
constexpr int kNameAttempts = 100;

}  // namespace

TemporaryFile::TemporaryFile(const std::string& target) : m_target(target) {
    create();
}

TemporaryFile::TemporaryFile(const std::string& target, HeldWorkingFolders& held) : m_target(target), m_held(&held) {
    create();
}

void TemporaryFile::create() {
    // "maps/a.bin" gives "maps/"; without a '/', npos + 1 wraps to 0 and gives "".
    const std::string folder = m_target.substr(0, m_target.find_last_of('/') + 1);
    int gone = -1;
    for (int attempt = 0; attempt < kNameAttempts && m_lockFd < 0; ++attempt) {
        if (m_folderFd < 0) {
            m_folderFd = m_held != nullptr ? m_held->workingFolderOf(folder, gone) : openWorkingFolder(folder);
            if (m_folderFd < 0) return;
        }
        const std::string name = randomTemporaryFileName();
        const int fd = openat(m_folderFd, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            if (errno != ENOENT) return;
            // Another writer, finishing, removed the working folder while it was empty.
            if (m_held == nullptr) closeWorkingFolder(m_folderFd);
            // Tells the holder which descriptor went stale, so it opens a new folder instead of
            // answering the same one again.
            gone = m_folderFd;
            m_folderFd = -1;
            continue;
        }
        if (!lockNewTemporary(fd)) {
            close(fd);
            continue;
        }
        // The duplicate shares the flock, so closing m_writeFd later does not release it.
        const int lockFd = fcntl(fd, F_DUPFD_CLOEXEC, 0);
        if (lockFd < 0) {
            unlinkat(m_folderFd, name.c_str(), 0);
            close(fd);
            return;
        }
        m_name = name;
        m_writeFd = fd;
        m_lockFd = lockFd;
    }
}

TemporaryFile::~TemporaryFile() {
    if (m_writeFd >= 0) close(m_writeFd);
    if (m_lockFd >= 0) {
        // Unlinked before the lock is released, so no remover can find the name unlocked.
        if (!m_placed) unlinkat(m_folderFd, m_name.c_str(), 0);
        close(m_lockFd);
    }
    if (m_folderFd >= 0 && m_held == nullptr) closeWorkingFolder(m_folderFd);
}

bool TemporaryFile::write(const void* data, size_t size) {
    // A failure sticks: later writes are skipped, and closeWriting reports it even if the close
    // succeeds.
    if (!m_writeFailed && !writeAllToDescriptor(m_writeFd, data, size)) m_writeFailed = true;
    return !m_writeFailed;
}

bool TemporaryFile::setPermissions(mode_t permissions) {
    return m_writeFd >= 0 && fchmod(m_writeFd, permissions) == 0;
}

bool TemporaryFile::closeWriting() {
    if (m_writeFd < 0) return false;
    const bool closed = close(m_writeFd) == 0;
    // Reset so the destructor does not close a number that may by then belong to another file.
    m_writeFd = -1;
    return closed && !m_writeFailed;
}

bool TemporaryFile::place() {
    m_placed = m_lockFd >= 0 && renameat(m_folderFd, m_name.c_str(), AT_FDCWD, m_target.c_str()) == 0;
    return m_placed;
}
