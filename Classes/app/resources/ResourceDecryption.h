// Decryption of encrypted resource files.
//
// An encrypted resource is the sign "QVRYENCRYPTION", the plain length N as a
// little-endian 32-bit number, then an OpenAES message buffer: a 16-byte
// header, a 16-byte initialisation vector and the AES-256 ciphertext of the N
// plain bytes padded to whole blocks. We parse that buffer ourselves and let
// Crypto++ do the block cipher, so no second AES implementation lives here.
//
// A file that carries the sign but is too short for the length field and a
// body, or holds fewer bytes than its plain length, is not taken as
// encrypted and passes on unchanged. One that has its plain length but
// cannot be decrypted (a body shorter than its padded blocks, a header we
// refuse) yields no data at all rather than a buffer of garbage: a caller
// then reports a missing file instead of misparsing noise.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "ResourceData.h"

// The sign in front of every encrypted resource of this program.
inline constexpr std::string_view kResourceSign = "QVRYENCRYPTION";

// The 32 raw bytes of an AES-256 key.
using ResourceKey = std::array<unsigned char, 32>;

// The resource key of this build (a build setting; see CMake's
// VELDRA_RESOURCE_KEY). Never log it.
const ResourceKey& resourceKey();

inline constexpr size_t kOpenAesHeaderSize = 16;
inline constexpr size_t kOpenAesOverhead = 32;  // header + initialisation vector

inline constexpr uint64_t roundUpToBlock(uint64_t n) { return (n + 15) / 16 * 16; }

// Decrypts one OpenAES buffer of `bodySize` bytes into out[0, plainLength).
// Returns false (with out cleared) when the body is shorter than the
// round16(N) + 32 bytes it must hold, or when its header is refused: the
// options word (bytes 6-7) must be non-zero, at most 15 and not have both
// mode bits set; bit 2 selects CBC, otherwise ECB; the flags byte (byte 8)
// must be 0 or 1. Safe to call from several threads at once.
bool decryptResourceData(const unsigned char* body, size_t bodySize, uint32_t plainLength,
                         unsigned char* out, const ResourceKey& key = resourceKey());

enum class DecryptionStep {
  NotEncrypted,  // no sign, or too short for its length: the data passes on unchanged
  Decrypted,     // the data now holds the N plain bytes
  Refused,       // marked as encrypted but unusable: the data is now empty
};

struct DecryptionResult {
  DecryptionStep step;
  const char* refusal;  // why a marked file was refused; null otherwise
};

// The decryption step of the file chain: replaces `data` by its plain content
// when it begins with `sign`. An empty sign switches decryption off.
DecryptionResult decryptFileData(ResourceData& data, std::string_view sign,
                                 const ResourceKey& key = resourceKey());
