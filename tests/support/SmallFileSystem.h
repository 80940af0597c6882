// A small file system of a test's own, for what a full disk does: a tmpfs of
// the given size and number of entries, mounted on a new folder of the
// process's temporary folder while the object lives, and unmounted (lazily,
// so nothing still open keeps it) and removed with the object, whether the
// test passed or not. Only a privileged process may mount (as CI runs the
// tests); elsewhere, or where mounting is refused, active() is false and the
// test skips, saying why.
#pragma once

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "TestFiles.h"

class SmallFileSystem {
 public:
    SmallFileSystem(size_t bytes, size_t entries) {
        m_path = makeTemporaryFolder("small-fs");
        if (m_path.empty() || geteuid() != 0) return;
        const std::string options =
            "size=" + std::to_string(bytes) + ",nr_inodes=" + std::to_string(entries) + ",mode=0755";
        m_mounted = mount("veldra-test", m_path.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0;
    }
    ~SmallFileSystem() {
        if (m_mounted) umount2(m_path.c_str(), MNT_DETACH);
        if (!m_path.empty()) rmdir(m_path.c_str());
    }
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    bool active() const { return m_mounted; }
    static const char* whyInactive() { return "mounting a small file system needs a privileged run (root, as in CI)"; }
    const std::string& path() const { return m_path; }
    std::string operator/(const std::string& name) const { return m_path + "/" + name; }

    // Takes every byte and every entry left, with files under "filler-" names.
    void fill() {
        const int fd = open((*this / "filler-bytes").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        if (fd >= 0) {
            const std::vector<char> block(65536, 'f');
            for (size_t size = block.size(); size > 0; size /= 2) {
                while (write(fd, block.data(), size) == static_cast<ssize_t>(size)) {
                }
            }
            close(fd);
        }
        for (int index = 0;; ++index) {
            const int entry = open((*this / ("filler-" + std::to_string(index))).c_str(),
                                   O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            if (entry < 0) break;
            close(entry);
        }
    }

    // Gives back what fill() took.
    void unfill() {
        unlink((*this / "filler-bytes").c_str());
        for (int index = 0; unlink((*this / ("filler-" + std::to_string(index))).c_str()) == 0; ++index) {
        }
    }

 private:
    std::string m_path;
    bool m_mounted = false;
};
