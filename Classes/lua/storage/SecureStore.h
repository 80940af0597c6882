// The scripts' small encrypted key-value store over the engine's user-default
// store. A name is stored under the MD5 text of the name and a suffix; the
// value is enciphered (CRijndael, 32-byte key, ECB, zero padding), written as
// upper-case hexadecimal, and followed by a 15-character tag: every other
// digit of the MD5 of the name, the ciphertext and a second suffix. A value
// whose tag does not match reads as the caller's default. The suffixes and
// the cipher seed are build settings: values written by one build are
// readable by a build with the same settings.
#pragma once

#include <string>

// Nothing happens when name or value is null; an empty value is stored as
// the empty string.
void secureWriteLua(const char* name, const char* value);

// The stored value; the empty string when the name is null or nothing (or an
// empty value) is stored; the default when the stored text does not decode
// or its tag does not match.
std::string secureReadLua(const char* name, const char* defaultValue);
