// A file reaches disk through a temporary file, renamed into place once it
// proved whole, so a broken write never replaces a good file. Temporaries
// live in a working folder of the target's folder (WorkingFolders.h), are
// named ".unzip-" and six letters or digits, and are locked (flock) by their
// writer for as long as they stand under that name (HeldTemporaryFiles.h):
// the clean-up (LeftoverTemporaries.h) tells the temporaries of live writers,
// in this or another process, from those of a writer that died, and removes
// only the latter. Nothing outside a working folder is ever removed.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>

class HeldWorkingFolders;

class TemporaryFile {
 public:
    // Creates the temporary, open for reading and writing, with the mode of
    // any new file (0666 less the umask). created() tells whether that worked.
    explicit TemporaryFile(const std::string& target);
    // The same in the working folder that `held` holds for the target's
    // folder (HeldWorkingFolders.h), which stays when this object goes.
    TemporaryFile(const std::string& target, HeldWorkingFolders& held);
    // Removes the temporary unless it was placed, and releases the lock.
    ~TemporaryFile();
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    bool created() const { return m_lockFd >= 0; }
    // The descriptor to write through until closeWriting().
    int descriptor() const { return m_writeFd; }
    // Appends the bytes; false when they could not all be written.
    bool write(const void* data, size_t size);
    // Gives the temporary these permission bits.
    bool setPermissions(mode_t permissions);
    // Closes the file for writing; false when a write failed or the close
    // reported an error. The temporary stays locked.
    bool closeWriting();
    // Renames the temporary onto the target, replacing what stands there.
    bool place();

 private:
    void create();

    std::string m_target;
    HeldWorkingFolders* m_held = nullptr;  // whose working folder is used, and left open
    std::string m_name;   // in the working folder
    int m_folderFd = -1;  // the working folder
    int m_writeFd = -1;
    int m_lockFd = -1;  // the same open file, held until the temporary is gone
    bool m_writeFailed = false;
    bool m_placed = false;
};
