// Unpacking zip archives for the downloads and the updater: a whole archive
// into a folder (inflating on the calling thread while a small pool of writer
// threads puts the files on disk) or the first file of an archive held in
// memory or read in pieces. Archive names come from the network, so names
// that would leave the target folder or enter the service's working folders
// (WorkingFolders.h)
// are refused, and an entry whose data cannot be read whole
// (short read, CRC failure, a size other than the one announced) is never
// written. Entries are inflated in chunks, so memory does not follow their
// sizes; of several entries naming one file (in any spelling: "x.txt",
// "./x.txt") the last one is left. Files get the mode 0666 less the umask;
// one that is replaced keeps its permission bits.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

class ArchiveBytes;

// Extracts every entry of the zip file into the folder ('/' is added unless
// it ends with a separator), creating the folders it needs. True only when
// the archive has entries and every one of them was written. Blocks until its
// writer threads have finished, so it may run on a worker thread.
bool unzipFileToFolder(const std::string& zipPath, const std::string& folder);

// Reads the bytes as a zip archive and extracts its first non-empty file
// entry into a new buffer (released with free). The out values are written
// only when an entry was taken; false leaves them as the caller set them.
bool unzipFirstEntryFromMemory(const unsigned char* data, unsigned int size, unsigned char** bufferOut,
                               unsigned int* sizeOut);

// How streamFirstEntry ended.
enum class FirstEntry {
    Whole,         // the entry came out whole: its announced size, a matching CRC
    PastTheLimit,  // the entry announces more than the limit; nothing of it was inflated
    NotWhole,      // no zip archive, no non-empty file entry, or a broken entry
};

// Like unzipFirstEntryFromMemory, but neither the archive nor the entry is
// ever held whole: the archive is read in pieces (ArchiveBytes.h) and its
// first non-empty file entry inflated a piece at a time into `sink`, which
// may have had part of an entry that turns out broken. An entry never yields
// more than it announces, so one announcing at most `limit` bytes never
// gives the sink more.
FirstEntry streamFirstEntry(const ArchiveBytes& archive, unsigned long long limit,
                            const std::function<void(const unsigned char*, size_t)>& sink);

// Extracts every entry of a zip held in memory into the folder (used as it
// is: no separator is added and the folder is not created first).
bool unzipMemoryToFolder(const unsigned char* data, unsigned int size, const std::string& folder);

// Creates every folder named by the path up to each '/' or '\\'; the path is
// expected to end with a separator. Failures are ignored.
void createFolderPath(const std::string& path);
