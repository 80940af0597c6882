// MD5 digests as 32 upper-case hexadecimal digits, for the scripts and the
// secure store.
#pragma once

#include <cstddef>
#include <string>

std::string md5Hex(const void* bytes, size_t count);
