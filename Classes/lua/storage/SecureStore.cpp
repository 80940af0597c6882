// SecureStore; see SecureStore.h. The tag covers every byte of the name, the
// ciphertext and the suffix, so a ciphertext with a zero byte in it is as
// well protected as any other.
#include "SecureStore.h"

#include <cstring>
#include <exception>

#include "CCUserDefault.h"
#include "CRijndael.h"
#include "CipherSettings.h"
#include "HexText.h"
#include "Md5Hex.h"

namespace {

const size_t kTagLength = 15;
const size_t kBlock = 16;

std::string settingBytes(const char* hex) { return bytesFromHex(hex, std::strlen(hex)); }

std::string storageKey(const std::string& name) {
    const std::string bytes = name + settingBytes(VELDRA_SECURE_STORE_NAME_SUFFIX_HEX);
    return md5Hex(bytes.data(), bytes.size());
}

// Takes the raw ciphertext bytes, not their hexadecimal form. As the name is hashed too, text
// stored for one name does not match under another.
std::string integrityTag(const std::string& name, const std::string& cipher) {
    const std::string bytes = name + cipher + settingBytes(VELDRA_SECURE_STORE_TAG_SUFFIX_HEX);
    const std::string digest = md5Hex(bytes.data(), bytes.size());
    std::string tag;
    // Reads digits 0, 2, 4 up to 28 of the 32 in the digest.
    for (size_t i = 0; i < kTagLength; ++i) tag.push_back(digest[2 * i]);
    return tag;
}

void makeCipher(CRijndael* cipher) {
    const std::string seed = settingBytes(VELDRA_SECURE_STORE_SEED_HEX);
    const std::string key = md5Hex(seed.data(), seed.size());  // 32 characters, used as raw key bytes
    cipher->makeKey(key.data(), CRijndael::sm_chain0, 32, 16);
}

}  // namespace

void secureWriteLua(const char* name, const char* value) {
    if (!name || !value) return;
    cocos2d::CCUserDefault* store = cocos2d::CCUserDefault::sharedUserDefault();
    const std::string key = storageKey(name);
    std::string plain = value;
    // Stored without a tag; secureReadLua answers an empty entry with "" before it looks for one,
    // not with the default.
    if (plain.empty()) {
        store->setStringForKey(key.c_str(), "");
        return;
    }
    // Rounds up to whole blocks, as ECB needs: 5 bytes become 16, 16 stay 16, 17 become 32.
    plain.resize((plain.size() + kBlock - 1) / kBlock * kBlock, '\0');
    std::string cipher(plain.size(), '\0');
    try {
        CRijndael rijndael;
        makeCipher(&rijndael);
        rijndael.encrypt(plain.data(), &cipher[0], plain.size(), CRijndael::ECB);
    } catch (const std::exception&) {
        // Nothing has been stored yet, so the previous value survives a cipher failure.
        return;
    }
    // A 5-byte value is stored as 47 characters: 32 hexadecimal digits for one block, then the 15
    // of the tag.
    store->setStringForKey(key.c_str(), upperHex(cipher.data(), cipher.size()) + integrityTag(name, cipher));
}

std::string secureReadLua(const char* name, const char* defaultValue) {
    if (!name) return std::string();
    const std::string fallback = defaultValue ? defaultValue : "";
    const std::string stored =
        cocos2d::CCUserDefault::sharedUserDefault()->getStringForKey(storageKey(name).c_str(), "");
    if (stored.empty()) return std::string();
    if (stored.size() < kTagLength) return fallback;
    const size_t hexLength = stored.size() - kTagLength;
    // Each block takes 32 digits, so 47 stored characters leave 32 and pass, while 48 leave 33 and
    // fail. This also ensures that decrypt gets whole blocks.
    if (hexLength == 0 || hexLength % (2 * kBlock) != 0) return fallback;
    const std::string cipher = bytesFromHex(stored.data(), hexLength);
    // Checked before deciphering, so altered text or text written with another tag suffix never
    // reaches the cipher.
    if (integrityTag(name, cipher) != stored.substr(hexLength)) return fallback;
    std::string plain(cipher.size(), '\0');
    try {
        CRijndael rijndael;
        makeCipher(&rijndael);
        rijndael.decrypt(cipher.data(), &plain[0], cipher.size(), CRijndael::ECB);
    } catch (const std::exception&) {
        return fallback;
    }
    // Going through c_str() ends the text at the first zero byte, which drops the padding. A value
    // that fills its last block has none and ends at the string's own terminator.
    return std::string(plain.c_str());
}
