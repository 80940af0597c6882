// Md5Digest; see Md5Digest.h. Crypto++'s MD5 lives in its Weak namespace.
#define CRYPTOPP_ENABLE_NAMESPACE_WEAK 1
#include "Md5Digest.h"

#include <cryptopp/md5.h>

#include <cstdio>
#include <vector>

namespace {

// Turns bytes into MD5 text in two ways: md5HexOfBytes hashes a block in one call, while
// md5HexOfFile reads a file in chunks and feeds them to an Md5Accumulator. Both end in toHex,
// which writes the high half of each byte first, so 0xAB becomes "ab".
std::string toHex(const unsigned char* digest, size_t size) {
    static const char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (size_t i = 0; i < size; ++i) {
        hex += kDigits[digest[i] >> 4];
        hex += kDigits[digest[i] & 0x0F];
    }
    return hex;
}

}  // namespace

std::string md5HexOfBytes(const void* data, size_t size) {
    CryptoPP::Weak::MD5 md5;
    unsigned char digest[CryptoPP::Weak::MD5::DIGESTSIZE];
    md5.CalculateDigest(digest, static_cast<const CryptoPP::byte*>(data), size);
    return toHex(digest, sizeof digest);
}

std::string md5HexOfFile(const std::string& path) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return std::string();
    Md5Accumulator md5;
    std::vector<unsigned char> chunk(1 << 20);
    size_t got;
    while ((got = std::fread(chunk.data(), 1, chunk.size(), file)) > 0) md5.add(chunk.data(), got);
    // fread answers 0 both at the end and on an error; only ferror tells them apart, and a digest
    // of half a file must not pass for the whole.
    const bool complete = !std::ferror(file);
    std::fclose(file);
    if (!complete) return std::string();
    return md5.finishHex();
}

struct Md5Accumulator::State {
    CryptoPP::Weak::MD5 md5;
};

Md5Accumulator::Md5Accumulator() : m_state(new State()) {}

// Defined here because unique_ptr needs the complete State to delete it.
Md5Accumulator::~Md5Accumulator() = default;

void Md5Accumulator::add(const void* data, size_t size) {
    m_state->md5.Update(static_cast<const CryptoPP::byte*>(data), size);
}

std::string Md5Accumulator::finishHex() {
    unsigned char digest[CryptoPP::Weak::MD5::DIGESTSIZE];
    m_state->md5.Final(digest);
    return toHex(digest, sizeof digest);
}
