// Decryption step of the resource file chain; see ResourceDecryption.h.
//
// The resource key is a build setting handed in as a hexadecimal string and
// checked at compile time, so a malformed setting fails the build instead of
// silently decrypting with a wrong key.
#include "ResourceDecryption.h"

#include <cryptopp/aes.h>
#include <cryptopp/modes.h>

#include <cstring>

#ifndef VELDRA_RESOURCE_KEY_HEX
#define VELDRA_RESOURCE_KEY_HEX "6d2c9f41b07e3a58c1d4e92f7a06b3c85e1f0d47a92c6b38f5e0174d2a9c8b61"
#endif

namespace {

constexpr int hexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

constexpr bool isKeyText(std::string_view text) {
  if (text.size() != 64) return false;
  for (char c : text)
    if (hexDigitValue(c) < 0) return false;
  return true;
}

static_assert(isKeyText(VELDRA_RESOURCE_KEY_HEX), "VELDRA_RESOURCE_KEY must be 64 hexadecimal digits");

constexpr ResourceKey keyFromText(std::string_view text) {
  ResourceKey key{};
  for (size_t i = 0; i < key.size(); ++i)
    key[i] = static_cast<unsigned char>(hexDigitValue(text[2 * i]) * 16 + hexDigitValue(text[2 * i + 1]));
  return key;
}

constexpr uint16_t kOptionEcb = 1;
constexpr uint16_t kOptionCbc = 2;
constexpr uint16_t kHighestOption = 15;
constexpr unsigned char kFlagLastBlockPadded = 1;

enum class CipherMode { Ecb, Cbc, Refused };

CipherMode modeFromHeader(const unsigned char* header) {
  const uint16_t options = static_cast<uint16_t>(header[6] | (header[7] << 8));
  const unsigned char flags = header[8];
  if (options == 0 || options > kHighestOption) return CipherMode::Refused;
  if ((options & kOptionEcb) && (options & kOptionCbc)) return CipherMode::Refused;
  if (flags != 0 && flags != kFlagLastBlockPadded) return CipherMode::Refused;
  return (options & kOptionCbc) ? CipherMode::Cbc : CipherMode::Ecb;
}

// Decrypts whole blocks straight into `out` and only the last, partial block
// through a scratch block, so the output needs just N bytes.
template <class Decryptor>
void decryptBlocks(Decryptor& decryptor, const unsigned char* cipher, uint32_t plainLength, unsigned char* out) {
  const size_t wholeBytes = plainLength / 16 * 16;
  if (wholeBytes) decryptor.ProcessData(out, cipher, wholeBytes);
  const size_t tail = plainLength - wholeBytes;
  if (tail) {
    unsigned char block[16];
    decryptor.ProcessData(block, cipher + wholeBytes, sizeof block);
    std::memcpy(out + wholeBytes, block, tail);
  }
}

}  // namespace

const ResourceKey& resourceKey() {
  static constexpr ResourceKey key = keyFromText(VELDRA_RESOURCE_KEY_HEX);
  return key;
}

bool decryptResourceData(const unsigned char* body, size_t bodySize, uint32_t plainLength,
                         unsigned char* out, const ResourceKey& key) {
  if (plainLength == 0) return true;
  const uint64_t needed = roundUpToBlock(plainLength) + kOpenAesOverhead;
  const CipherMode mode = bodySize >= needed ? modeFromHeader(body) : CipherMode::Refused;
  if (mode == CipherMode::Refused) {
    std::memset(out, 0, plainLength);
    return false;
  }
  const unsigned char* iv = body + kOpenAesHeaderSize;
  const unsigned char* cipher = body + kOpenAesOverhead;
  if (mode == CipherMode::Cbc) {
    CryptoPP::CBC_Mode<CryptoPP::AES>::Decryption decryptor(key.data(), key.size(), iv);
    decryptBlocks(decryptor, cipher, plainLength, out);
  } else {
    CryptoPP::ECB_Mode<CryptoPP::AES>::Decryption decryptor(key.data(), key.size());
    decryptBlocks(decryptor, cipher, plainLength, out);
  }
  return true;
}

DecryptionResult decryptFileData(ResourceData& data, std::string_view sign, const ResourceKey& key) {
  const size_t signSize = sign.size();
  if (signSize == 0 || !data.bytes || data.size < signSize ||
      std::memcmp(data.bytes.get(), sign.data(), signSize) != 0)
    return {DecryptionStep::NotEncrypted, nullptr};

  auto refuse = [&data](const char* why) {
    data = ResourceData{};
    return DecryptionResult{DecryptionStep::Refused, why};
  };
  // A file too short to hold the length field and a body, or one that holds
  // fewer bytes than its plain length, is not taken as encrypted: it passes
  // on as it is, sign included.
  if (data.size <= signSize + 4) return {DecryptionStep::NotEncrypted, nullptr};
  const unsigned char* lengthField = data.bytes.get() + signSize;
  const uint32_t plainLength = static_cast<uint32_t>(lengthField[0]) | (static_cast<uint32_t>(lengthField[1]) << 8) |
                               (static_cast<uint32_t>(lengthField[2]) << 16) |
                               (static_cast<uint32_t>(lengthField[3]) << 24);
  const size_t bodySize = data.size - signSize - 4;
  if (plainLength > bodySize) return {DecryptionStep::NotEncrypted, nullptr};
  if (plainLength > 0 && bodySize < roundUpToBlock(plainLength) + kOpenAesOverhead)
    return refuse("encrypted resource body is truncated");

  ResourceData plain = ResourceData::allocate(plainLength);
  if (!plain.bytes) return refuse("no memory for the decrypted resource");
  if (!decryptResourceData(lengthField + 4, bodySize, plainLength, plain.bytes.get(), key))
    return refuse("encrypted resource has an unsupported header");
  data = std::move(plain);
  return {DecryptionStep::Decrypted, nullptr};
}
