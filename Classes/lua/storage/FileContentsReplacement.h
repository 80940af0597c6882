// Giving a file new contents with the meaning of opening it "created or
// truncated", but guarded: a failed call leaves the file as it was. The
// bytes go to a temporary in a working folder beside the file
// (TemporaryFile.h) that is renamed over it only once every byte is written.
// An existing file keeps its permission bits, owner and group; a symbolic
// link is written through to the name it leads to. Two kinds of file are
// written where they stand instead, as a rename would change more than the
// contents or cannot be had: a file with other hard links, and a writable
// file in a folder that takes no new entry at all (a read-only folder). Such
// a write first sets aside the room of the new contents, so a full disk
// fails it before an old byte is overwritten, and the file is cut to its
// new length last. Where a folder that does take entries has no room or no
// free name for a temporary, the call fails and the file stays as it was.
// A file we may not write, and anything that is not a plain file (a FIFO, a
// device, a folder), is refused at once.
#pragma once

#include <cstddef>
#include <string>

// True when every byte reached the file. A path that ends in a missing folder
// or names a folder writes nothing.
bool replaceFileContents(const std::string& path, const void* data, size_t size);
