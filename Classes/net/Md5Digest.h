// MD5 digests as 32 lower-case hexadecimal digits, for the download checks.
// Files are hashed in chunks, so a large download is never read into memory
// whole.
#pragma once

#include <cstddef>
#include <string>

std::string md5HexOfBytes(const void* data, size_t size);
// Empty when the file cannot be read to its end.
std::string md5HexOfFile(const std::string& path);
