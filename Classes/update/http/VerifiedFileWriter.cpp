// See VerifiedFileWriter.h.
#include "VerifiedFileWriter.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "DescriptorWrite.h"
#include "FolderCreation.h"
#include "UpdateFolders.h"

VerifiedFileWriter::VerifiedFileWriter(const std::string& target) : m_target(target) {
    if (makeSureFileCanBeSaved(target)) m_fd = createTemporaryBeside(target, m_temporary);
    if (m_fd < 0) {
        m_temporary.clear();  // names no file of ours
        m_failed = true;
    }
}

VerifiedFileWriter::~VerifiedFileWriter() {
    removeTemporary();
}

void VerifiedFileWriter::append(const void* bytes, size_t size) {
    m_md5.add(bytes, size);
    if (!m_failed && !writeAllToDescriptor(m_fd, bytes, size)) m_failed = true;
}

void VerifiedFileWriter::restart() {
    m_md5.finishHex();  // starts it over
    if (m_fd >= 0 && (ftruncate(m_fd, 0) != 0 || lseek(m_fd, 0, SEEK_SET) != 0)) m_failed = true;
}

std::string VerifiedFileWriter::finishMd5() {
    return m_md5.finishHex();
}

bool VerifiedFileWriter::commit() {
    if (m_fd < 0) return false;
    const bool closed = close(m_fd) == 0;
    m_fd = -1;
    if (!closed || m_failed || std::rename(m_temporary.c_str(), m_target.c_str()) != 0) {
        unlink(m_temporary.c_str());
        m_temporary.clear();
        return false;
    }
    m_temporary.clear();
    return true;
}

void VerifiedFileWriter::removeTemporary() {
    if (m_fd >= 0) {
        close(m_fd);
        m_fd = -1;
    }
    if (!m_temporary.empty()) unlink(m_temporary.c_str());
    m_temporary.clear();
}
