// RSA-OAEP over SHA-1 with keys and ciphertexts as hexadecimal text, and AES
// in CFB mode with the IV setting, through Crypto++. These let the library's
// exceptions pass (a key that does not decode, a ciphertext that does not
// decrypt, a text longer than one OAEP block, an AES key of a wrong length):
// every caller that serves a script turns them into an empty result.
#pragma once

#include <cstddef>

// Encrypts the text (up to its zero) as one OAEP block under the public key
// (hexadecimal DER SubjectPublicKeyInfo) and writes the ciphertext as
// upper-case hexadecimal with a terminating zero. Answers 0, or the size the
// buffer would need when it is too small (the buffer is then untouched).
size_t rsaEncryptHex(const char* publicKeyHex, const char* plain, char* output, size_t capacity);
size_t rsaEncryptWithBuiltInKey(const char* plain, char* output, size_t capacity);

// Decrypts each block of the hexadecimal ciphertext under the private key
// (hexadecimal DER PKCS #8) and joins the plain texts. Answers 0 after
// copying them with a terminating zero, or the size the buffer would need.
size_t rsaDecryptHex(const char* privateKeyHex, const char* cipherHex, char* output, size_t capacity);

// AES-CFB (128-bit feedback) with a key of 16, 24 or 32 bytes and the IV
// setting; the output has the input's length. Answer 0.
int aesCfbEncrypt(const unsigned char* key, size_t keyLength, const unsigned char* input, size_t length,
                  unsigned char* output);
int aesCfbDecrypt(const unsigned char* key, size_t keyLength, const unsigned char* input, size_t length,
                  unsigned char* output);
