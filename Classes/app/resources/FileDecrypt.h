// The "ENCRYPTION" file container: the magic, the plain length N (u32,
// little-endian), two zero bytes, then the plain data padded with zeros to
// the next multiple of 16 (a whole zero block when N already is one),
// enciphered with CRijndael in ECB under a 16-byte key and block.
//
// Readers accept only a container whose body is exactly what N calls for, so
// a damaged or forged length is refused instead of read past its buffer.
// Data that is not a container at all passes unchanged.
#pragma once

#include <cstddef>

class FileDecrypt {
public:
    virtual ~FileDecrypt();

    enum {
        kDone = 0,
        kCannotOpenInput = -1,
        kCannotCreateOutput = -2,
        kNotBlockAligned = -3,
        kCipherError = -4,
    };

    // Encrypts the input into a container, or (encrypt false) decrypts a
    // container. Decrypting an input that is not a container answers kDone
    // and removes the output. The output is removed on every failure.
    static int processFile(const char* key, const char* inPath, const char* outPath, bool encrypt);

    // A malloc'ed buffer (release with free) with the plain data of a
    // container, or the bytes as they are when the data is not one; null
    // when the file cannot be read or the container is damaged.
    static unsigned char* readFile(const char* key, const char* path, size_t* size);
    static unsigned char* decryptBuffer(const char* key, const unsigned char* data, size_t length, size_t* size);

    // The two above with the container key setting.
    static unsigned char* readFileWithDefaultKey(const char* path, size_t* size);
    static unsigned char* decryptBufferWithDefaultKey(const unsigned char* data, size_t length, size_t* size);

    // Whether the file utilities find the file after resolving its full path.
    static bool isFileExist(const char* path);

    // True for data of at least 17 bytes that begins with the magic and has
    // two zero bytes after the length.
    static bool isContainer(const unsigned char* data, size_t length);
};
