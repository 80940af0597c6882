// An extracted file reaches disk through a temporary file, renamed into
// place once it proved whole, so a broken entry never replaces a good file.
// Temporaries live in the working folder beside the target
// (UnzipWorkingFolder.h), are named ".unzip-" and six letters or digits, and
// are locked (flock) by the extraction writing it for as long as it stands
// under that name; an extraction in this or another process thus tells its
// neighbours' temporaries, which are locked, from those of an extraction that
// died (a killed process leaves them unlocked), and removes only the latter.
// Nothing outside a working folder is ever removed.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>

class UnzipTemporaryFile {
 public:
    // Creates the temporary in the working folder of the target's folder
    // with the mode the target is to have: an existing file's permission
    // bits, else 0666 less the umask. created() tells whether that worked.
    explicit UnzipTemporaryFile(const std::string& target);
    // Removes the temporary unless it was placed, and releases the lock.
    ~UnzipTemporaryFile();
    UnzipTemporaryFile(const UnzipTemporaryFile&) = delete;
    UnzipTemporaryFile& operator=(const UnzipTemporaryFile&) = delete;

    bool created() const { return m_lockFd >= 0; }
    // Appends the bytes; false when they could not all be written.
    bool write(const unsigned char* data, size_t size);
    // Closes the file for writing; false when a write failed or the close
    // reported an error. The temporary stays locked.
    bool closeWriting();
    // Renames the temporary onto the target, replacing what stands there.
    bool place();

 private:
    std::string m_target;
    std::string m_name;      // in the working folder
    int m_folderFd = -1;     // the working folder
    int m_writeFd = -1;
    int m_lockFd = -1;  // the same open file, held until the temporary is gone
    bool m_writeFailed = false;
    bool m_placed = false;
};

// Removes the temporaries in the folder's working folder that no extraction
// holds, writing a game log line for each. Costs one look-up when there is
// no working folder, and otherwise follows what is in it, never the folder.
void removeLeftoverTemporaries(const std::string& folder);
