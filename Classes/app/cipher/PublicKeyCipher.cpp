// PublicKeyCipher; see PublicKeyCipher.h.
#include "PublicKeyCipher.h"

#include <cryptopp/aes.h>
#include <cryptopp/filters.h>
#include <cryptopp/hex.h>
#include <cryptopp/modes.h>
#include <cryptopp/osrng.h>
#include <cryptopp/rsa.h>

#include <cstring>
#include <stdexcept>
#include <string>

#include "CipherSettings.h"
#include "HexText.h"

namespace {

std::string decodeHex(const char* text) {
    std::string bytes;
    // With true the source pumps everything inside its constructor, so bytes is complete on
    // return; it also owns and frees the chained filters. The decoder skips characters that are
    // not hexadecimal digits.
    CryptoPP::StringSource(text ? text : "", true, new CryptoPP::HexDecoder(new CryptoPP::StringSink(bytes)));
    return bytes;
}

template <typename Key>
Key loadKey(const char* hex) {
    const std::string der = decodeHex(hex);
    CryptoPP::StringSource source(der, true);
    Key key;
    // Parses the decoded DER and throws when it is malformed, which includes the empty source that
    // a null text gives.
    key.Load(source);
    return key;
}

// Copies text and its terminating zero when it fits; else the size needed.
size_t copyIfFits(const std::string& text, char* output, size_t capacity) {
    // A null output answers the size whatever the capacity, so a caller can ask first and allocate
    // after.
    if (text.size() + 1 > capacity || output == nullptr) return text.size() + 1;
    std::memcpy(output, text.c_str(), text.size() + 1);
    return 0;
}

}  // namespace

// Asking for the size runs the whole encryption too. OAEP padding is random, so a second call
// gives different ciphertext, though of the same length.
size_t rsaEncryptHex(const char* publicKeyHex, const char* plain, char* output, size_t capacity) {
    CryptoPP::RSAES_OAEP_SHA_Encryptor encryptor(loadKey<CryptoPP::RSA::PublicKey>(publicKeyHex));
    CryptoPP::AutoSeededRandomPool random;
    const std::string message = plain ? plain : "";
    // OAEP with SHA-1 takes 42 bytes of the block: a 2048-bit key leaves 256 - 42 = 214 for the
    // text.
    if (message.size() > encryptor.FixedMaxPlaintextLength())
        throw std::invalid_argument("plain text longer than one RSA block");
    std::string cipher(encryptor.FixedCiphertextLength(), '\0');
    encryptor.Encrypt(random, reinterpret_cast<const CryptoPP::byte*>(message.data()), message.size(),
                      reinterpret_cast<CryptoPP::byte*>(&cipher[0]));
    return copyIfFits(upperHex(cipher.data(), cipher.size()), output, capacity);
}

size_t rsaEncryptWithBuiltInKey(const char* plain, char* output, size_t capacity) {
    return rsaEncryptHex(VELDRA_RSA_PUBLIC_KEY_HEX, plain, output, capacity);
}

size_t rsaDecryptHex(const char* privateKeyHex, const char* cipherHex, char* output, size_t capacity) {
    CryptoPP::RSAES_OAEP_SHA_Decryptor decryptor(loadKey<CryptoPP::RSA::PrivateKey>(privateKeyHex));
    CryptoPP::AutoSeededRandomPool random;
    const std::string hex = cipherHex ? cipherHex : "";
    // Two digits per byte: 512 characters a piece for a 2048-bit key. Pieces are cut before
    // decoding, so a space or line break in the text makes a piece come out short and throw.
    const size_t pieceChars = 2 * decryptor.FixedCiphertextLength();
    if (hex.empty() || pieceChars == 0) throw std::invalid_argument("no ciphertext");
    std::string plain;
    for (size_t offset = 0; offset < hex.size(); offset += pieceChars) {
        const std::string piece = decodeHex(hex.substr(offset, pieceChars).c_str());
        if (piece.size() != decryptor.FixedCiphertextLength())
            throw std::invalid_argument("ciphertext piece of a wrong length");
        std::string block(decryptor.FixedMaxPlaintextLength(), '\0');
        const CryptoPP::DecodingResult result =
            decryptor.Decrypt(random, reinterpret_cast<const CryptoPP::byte*>(piece.data()), piece.size(),
                              reinterpret_cast<CryptoPP::byte*>(&block[0]));
        // Throwing here leaves output untouched even when earlier pieces decrypted, as the copy
        // happens only after the loop.
        if (!result.isValidCoding) throw std::invalid_argument("ciphertext does not decrypt");
        // block has the largest possible size; only the length the decryptor reports belongs to
        // the text.
        plain.append(block, 0, result.messageLength);
    }
    return copyIfFits(plain, output, capacity);
}

namespace {

template <typename Mode>
int aesCfb(const unsigned char* key, size_t keyLength, const unsigned char* input, size_t length,
           unsigned char* output) {
    // The mode reads one AES block, 16 bytes, from this pointer, so the setting has to decode to
    // at least that many. Each call starts anew from it: no state carries over, and a message
    // split over two calls gives other bytes than in one.
    const std::string iv = decodeHex(VELDRA_AES_CFB_IV_HEX);
    Mode mode(key, keyLength, reinterpret_cast<const CryptoPP::byte*>(iv.data()));
    if (length) mode.ProcessData(output, input, length);
    return 0;
}

}  // namespace

int aesCfbEncrypt(const unsigned char* key, size_t keyLength, const unsigned char* input, size_t length,
                  unsigned char* output) {
    return aesCfb<CryptoPP::CFB_Mode<CryptoPP::AES>::Encryption>(key, keyLength, input, length, output);
}

int aesCfbDecrypt(const unsigned char* key, size_t keyLength, const unsigned char* input, size_t length,
                  unsigned char* output) {
    return aesCfb<CryptoPP::CFB_Mode<CryptoPP::AES>::Decryption>(key, keyLength, input, length, output);
}
