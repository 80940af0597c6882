// Zip archives for the update download tests and benchmark, made with
// minizip in memory-light pieces: an entry of many zeros, an entry of given
// bytes, and an entry whose headers claim another size than it holds.
#pragma once

#include <cstdint>
#include <string>

// A one-entry archive (deflated) of `size` zero bytes, written to `path`.
bool writeZerosArchive(const std::string& path, const std::string& entryName, unsigned long long size);
// A one-entry archive (deflated) of the bytes, written to `path`.
bool writeBytesArchive(const std::string& path, const std::string& entryName, const std::string& bytes);
// Like writeBytesArchive, but both headers claim another inflated size (by
// default 4 GiB - 1 bytes).
bool writeClaimingArchive(const std::string& path, const std::string& entryName, const std::string& bytes,
                          uint32_t claimedBytes = 0xFFFFFFFFu);
