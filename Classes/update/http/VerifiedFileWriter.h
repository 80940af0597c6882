// A downloaded file written in pieces, never held whole: the bytes go to a
// temporary file in the target's folder as they come, their MD5 is computed
// on the way, and only commit() puts the temporary in place, so the target
// never holds part of a file or one whose MD5 was refused. The temporary has
// no name (O_TMPFILE) until commit() links it as the target: a process killed
// midway leaves nothing in the folder, and there is no leftover to sweep, so
// nothing else in the folder is ever at risk. Where the file system cannot
// make an unnamed file (NFS, CIFS, FAT, older overlay file systems), the
// temporary is a named one in a working folder of the target's folder
// (TemporaryFile.h), locked while it stands under its name, so the clearing
// away of what killed downloads left never takes it. Either has the mode of
// any file the process creates (0666 less the umask) and is removed unless
// it was committed.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "Md5Digest.h"

class HeldWorkingFolders;
class TemporaryFile;

// Makes every writer created afterwards take a named temporary, as on a file
// system without unnamed files: the tests' way onto that path.
void setNamedTemporariesOnlyForTests(bool namedOnly);

class VerifiedFileWriter {
 public:
    // Creates the target's folders and the temporary file. Should either
    // fail, the bytes are still counted into the MD5 and commit() fails. A
    // named temporary goes into the working folder `held` holds for the
    // target's folder, which then stays when empty; without, into one opened
    // for this file alone, removed again once empty.
    explicit VerifiedFileWriter(const std::string& target, HeldWorkingFolders* held = nullptr);
    ~VerifiedFileWriter();
    VerifiedFileWriter(const VerifiedFileWriter&) = delete;
    VerifiedFileWriter& operator=(const VerifiedFileWriter&) = delete;

    // A write that fails is remembered for commit(); the MD5 still takes
    // every byte, so a refused MD5 is told apart from a full disk.
    void append(const void* bytes, size_t size);
    // Drops everything appended so far, in the file and in the MD5.
    void restart();
    // The MD5 of the bytes appended (since the last restart), in lower-case
    // hexadecimal. Ends the appending.
    std::string finishMd5();
    // Whether a step or a write has failed so far (commit() would fail).
    bool failed() const { return m_failed; }
    // The bytes appended since the last restart, read back from the
    // temporary before commit(): up to `count` from `offset` into `buffer`.
    // Answers how many came (0 at the end), -1 after a failure. The bytes
    // a writer holds on disk can thus be read again without being kept in
    // memory (a download read back as the archive it is).
    unsigned long long appendedBytes() const { return m_appended; }
    long long readAppended(unsigned long long offset, void* buffer, size_t count) const;
    // Closes the temporary and puts it in place of the target (an unnamed
    // one is linked as the target, which is removed first if it exists);
    // false, with the temporary removed, when any step or write failed.
    bool commit();

 private:
    void createNamedTemporary();
    bool putInPlace();
    bool linkInPlace();
    bool renameInPlace();
    bool closeTemporary();
    void removeTemporary();

    std::string m_target;
    HeldWorkingFolders* m_held;
    std::unique_ptr<TemporaryFile> m_named;  // absent for an unnamed temporary
    int m_fd = -1;  // the temporary's, open for reading and writing (the named one's is its own)
    bool m_failed = false;
    unsigned long long m_appended = 0;
    Md5Accumulator m_md5;
};
