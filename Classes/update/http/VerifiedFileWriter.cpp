// See VerifiedFileWriter.h. An unnamed file is linked through its
// /proc/self/fd entry, the way open(2) documents for O_TMPFILE; linking
// cannot replace a name, so an existing target is removed just before. The
// target is a download waiting in the update folder, which nothing reads
// until this run has stored it, so that short gap does no harm. A named
// temporary's working folder goes again once empty, unless it is held for
// the whole update.
#include "VerifiedFileWriter.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "DescriptorWrite.h"
#include "FolderCreation.h"
#include "HeldWorkingFolders.h"
#include "TemporaryFile.h"
#include "WorkingFolders.h"

namespace {

const char kOwnDescriptors[] = "/proc/self/fd/";

std::atomic<bool> g_namedTemporariesOnly{false};

std::string folderOf(const std::string& target) {
    const size_t slash = target.rfind('/');
    return slash == std::string::npos ? std::string(".") : target.substr(0, slash + 1);
}

// An unnamed file in the folder, or -1 when the file system or kernel cannot
// make one (or it could not be linked later, without /proc).
int createUnnamedFileIn(const std::string& folder) {
    if (g_namedTemporariesOnly || access(kOwnDescriptors, X_OK) != 0) return -1;
    return open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
}

bool linkUnnamedFileAs(int fd, const std::string& target) {
    const std::string self = kOwnDescriptors + std::to_string(fd);
    if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, target.c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
    if (errno != EEXIST || unlink(target.c_str()) != 0) return false;
    return linkat(AT_FDCWD, self.c_str(), AT_FDCWD, target.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

}  // namespace

void setNamedTemporariesOnlyForTests(bool namedOnly) {
    g_namedTemporariesOnly = namedOnly;
}

VerifiedFileWriter::VerifiedFileWriter(const std::string& target, HeldWorkingFolders* held)
    : m_target(target), m_held(held) {
    if (makeSureFileCanBeSaved(target)) {
        m_fd = createUnnamedFileIn(folderOf(target));
        if (m_fd < 0) createNamedTemporary();
    }
    if (m_fd < 0) m_failed = true;
}

void VerifiedFileWriter::createNamedTemporary() {
    m_named.reset(m_held != nullptr ? new TemporaryFile(m_target, *m_held) : new TemporaryFile(m_target));
    if (m_named->created()) {
        m_fd = m_named->descriptor();
    } else {
        m_named.reset();
    }
}

VerifiedFileWriter::~VerifiedFileWriter() {
    removeTemporary();
}

void VerifiedFileWriter::append(const void* bytes, size_t size) {
    m_md5.add(bytes, size);
    m_appended += size;
    if (!m_failed && !writeAllToDescriptor(m_fd, bytes, size)) m_failed = true;
}

long long VerifiedFileWriter::readAppended(unsigned long long offset, void* buffer, size_t count) const {
    if (m_failed || m_fd < 0) return -1;
    if (offset >= m_appended) return 0;
    if (count > m_appended - offset) count = static_cast<size_t>(m_appended - offset);
    for (;;) {
        const ssize_t got = pread(m_fd, buffer, count, static_cast<off_t>(offset));
        if (got >= 0) return got;
        if (errno != EINTR) return -1;
    }
}

void VerifiedFileWriter::restart() {
    m_md5.finishHex();  // starts it over
    m_appended = 0;
    if (m_fd >= 0 && (ftruncate(m_fd, 0) != 0 || lseek(m_fd, 0, SEEK_SET) != 0)) m_failed = true;
}

std::string VerifiedFileWriter::finishMd5() {
    return m_md5.finishHex();
}

bool VerifiedFileWriter::commit() {
    if (m_fd < 0) return false;
    const bool placed = !m_failed && putInPlace();
    removeTemporary();
    return placed;
}

bool VerifiedFileWriter::putInPlace() {
    return m_named ? renameInPlace() : linkInPlace();
}

bool VerifiedFileWriter::linkInPlace() {
    const bool linked = linkUnnamedFileAs(m_fd, m_target);
    const bool closed = closeTemporary();
    if (linked && !closed) unlink(m_target.c_str());
    return linked && closed;
}

bool VerifiedFileWriter::renameInPlace() {
    return closeTemporary() && m_named->place();
}

// A write error the file system reports late shows here.
bool VerifiedFileWriter::closeTemporary() {
    const bool closed = m_named ? m_named->closeWriting() : close(m_fd) == 0;
    m_fd = -1;
    return closed;
}

void VerifiedFileWriter::removeTemporary() {
    if (m_named) {
        m_named.reset();  // removed unless it was placed
        if (m_held == nullptr) removeEmptyWorkingFolders(folderOf(m_target));
    } else if (m_fd >= 0) {
        close(m_fd);  // an unnamed file not linked goes with its descriptor
    }
    m_fd = -1;
}
