// See UnzipTemporaryFiles.h. The lock lives on a second descriptor of the
// same open file, so the writing descriptor can be closed (and its errors
// seen) before the rename while the temporary stays locked until it has left
// its name (HeldTemporaryFiles.h).
#include "UnzipTemporaryFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "DescriptorWrite.h"
#include "GameLog.h"
#include "HeldTemporaryFiles.h"
#include "RandomFileName.h"
#include "UnzipWorkingFolder.h"

namespace {

const char kTemporaryPrefix[] = ".unzip-";
// The terminating zero is not counted: ".unzip-" takes 8 bytes and gives 7, so a whole name has 7
// + 6 = 13 characters.
constexpr size_t kPrefixLength = sizeof kTemporaryPrefix - 1;
constexpr size_t kSuffixLength = 6;
constexpr int kNameAttempts = 100;

// The length must match exactly: ".unzip-ab12" has 11 characters and is refused before its letters
// are looked at.
bool isTemporaryName(const char* name) {
    const std::string text(name);
    if (text.size() != kPrefixLength + kSuffixLength || text.compare(0, kPrefixLength, kTemporaryPrefix) != 0)
        return false;
    for (size_t i = kPrefixLength; i < text.size(); ++i) {
        if (!isRandomFileNameCharacter(text[i])) return false;
    }
    return true;
}

std::string randomTemporaryName() {
    return kTemporaryPrefix + randomFileNameCharacters(kSuffixLength);
}

}  // namespace

// m_lockFd is set last, so created() is true only once the name and every descriptor are in place.
// Any early return leaves it at -1, and the destructor then closes just the working folder.
UnzipTemporaryFile::UnzipTemporaryFile(const std::string& target) : m_target(target) {
    // Without a '/' the search gives npos, and npos + 1 wraps to 0, so the folder is "".
    const std::string folder = target.substr(0, target.find_last_of('/') + 1);
    struct stat existing;
    // lstat does not follow a link at the target, so a link's mode is never taken over.
    const bool keepMode = lstat(target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode);
    for (int attempt = 0; attempt < kNameAttempts && m_lockFd < 0; ++attempt) {
        if (m_folderFd < 0 && (m_folderFd = openUnzipWorkingFolder(folder, true)) < 0) return;
        const std::string name = randomTemporaryName();
        // O_EXCL refuses a name already in use, so no two extractions share a file; EEXIST just
        // costs a round.
        const int fd = openat(m_folderFd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            if (errno != ENOENT) return;
            // Another extraction, finishing, removed the working folder while it was empty.
            close(m_folderFd);
            // Makes the next round open or create the folder anew, and keeps the destructor from
            // closing this number again.
            m_folderFd = -1;
            continue;
        }
        if (!lockNewTemporary(fd)) {
            close(fd);
            continue;
        }
        const int lockFd = fcntl(fd, F_DUPFD_CLOEXEC, 0);
        // Set-user and set-group bits stay behind, as writing into the file would drop them.
        if (lockFd < 0 || (keepMode && fchmod(fd, existing.st_mode & 0777) != 0)) {
            // m_name is not set yet, so the destructor would not remove this file.
            unlinkat(m_folderFd, name.c_str(), 0);
            close(fd);
            if (lockFd >= 0) close(lockFd);
            return;
        }
        m_name = name;
        m_writeFd = fd;
        m_lockFd = lockFd;
    }
}

UnzipTemporaryFile::~UnzipTemporaryFile() {
    if (m_writeFd >= 0) close(m_writeFd);
    if (m_lockFd >= 0) {
        // Unlinked before the lock goes, so no clean-up finds it unheld under its name.
        if (!m_placed) unlinkat(m_folderFd, m_name.c_str(), 0);
        close(m_lockFd);
    }
    if (m_folderFd >= 0) close(m_folderFd);
}

bool UnzipTemporaryFile::write(const unsigned char* data, size_t size) {
    // The first failure sticks: later calls write nothing, and closeWriting() reports it too.
    if (!m_writeFailed && !writeAllToDescriptor(m_writeFd, data, size)) m_writeFailed = true;
    return !m_writeFailed;
}

bool UnzipTemporaryFile::closeWriting() {
    if (m_writeFd < 0) return false;
    const bool closed = close(m_writeFd) == 0;
    // Reset even when close failed, as the number may already belong to another open file.
    m_writeFd = -1;
    return closed && !m_writeFailed;
}

// Does not look at m_writeFailed, so call it only after closeWriting() returned true. If the
// rename fails, the destructor still removes the temporary.
bool UnzipTemporaryFile::place() {
    m_placed = m_lockFd >= 0 && renameat(m_folderFd, m_name.c_str(), AT_FDCWD, m_target.c_str()) == 0;
    return m_placed;
}

void removeLeftoverTemporaries(const std::string& folder) {
    const int folderFd = openUnzipWorkingFolder(folder, false);
    if (folderFd < 0) return;
    struct stat folderInfo;
    if (fstat(folderFd, &folderInfo) != 0) {
        close(folderFd);
        return;
    }
    // On success the listing owns folderFd and closedir closes it; only the failure branch closes
    // it by hand.
    std::unique_ptr<DIR, int (*)(DIR*)> listing(fdopendir(folderFd), closedir);
    if (!listing) {
        close(folderFd);
        return;
    }
    const std::string prefix = folder + unzipWorkingFolderName() + "/";
    while (const dirent* entry = readdir(listing.get())) {
        // The name test comes first, so ".", ".." and foreign files never reach the removal.
        if (isTemporaryName(entry->d_name) && removeUnheldTemporary(folderFd, entry->d_name, folderInfo.st_uid))
            appLog("Unzip: removed the leftover temporary file " + prefix + entry->d_name);
    }
}
