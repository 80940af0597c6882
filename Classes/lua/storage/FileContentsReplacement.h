// Giving a file new contents with the meaning of opening it "created or
// truncated", but guarded where that is safe: the bytes go to a temporary in
// a working folder beside the file (TemporaryFile.h) that is renamed over it
// only once every byte is written, so a failed write leaves the old
// contents. The guard is used only where the rename changes nothing else:
// an existing file keeps its permission bits, owner and group; a symbolic
// link is written through to its target; a file with other hard links,
// anything that is not a plain file, a file we may not write (which then
// stays as it is), and a file whose folder takes no temporary (a read-only
// folder holding a writable file) are written in place.
#pragma once

#include <cstddef>
#include <string>

// True when every byte reached the file. A path that ends in a missing folder
// or names a folder writes nothing.
bool replaceFileContents(const std::string& path, const void* data, size_t size);
