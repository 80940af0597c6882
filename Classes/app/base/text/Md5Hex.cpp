// Md5Hex; see Md5Hex.h. Crypto++ keeps MD5 in its Weak namespace.
#define CRYPTOPP_ENABLE_NAMESPACE_WEAK 1
#include "Md5Hex.h"

#include <cryptopp/md5.h>

#include "HexText.h"

std::string md5Hex(const void* bytes, size_t count) {
    CryptoPP::Weak::MD5 md5;
    unsigned char digest[CryptoPP::Weak::MD5::DIGESTSIZE];
    md5.CalculateDigest(digest, static_cast<const CryptoPP::byte*>(bytes), count);
    return upperHex(digest, sizeof(digest));
}
