// FileDecrypt; see FileDecrypt.h.
#include "FileDecrypt.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <vector>

#include "CCFileUtils.h"
#include "CRijndael.h"
#include "CipherSettings.h"

namespace {

// Turns whole files and buffers into containers and back, working in memory. Reading runs from
// readFile to decryptBuffer, which asks isContainer, lets decryptContainer check the length and
// decipher, and returns a malloc'ed copy; data that is no container is copied as it stands.
// processFile ties the same helpers to an output file. No state is kept between calls, but
// decryptContainer relies on isContainer having passed first.
const char kMagic[] = "ENCRYPTION";
const size_t kMagicSize = 10;
const size_t kHeaderSize = 16;
const size_t kBlock = 16;

// Key bytes as the cipher reads them: 16 bytes, a shorter text padded with
// zeros so that nothing is read past its end.
struct ContainerKey {
    char bytes[kBlock] = {};
    explicit ContainerKey(const char* text) {
        // Only the first 16 bytes of a longer text count, so texts that differ after them give the
        // same key.
        if (text) std::memcpy(bytes, text, strnlen(text, kBlock));
    }
};

uint32_t readLittleEndian32(const unsigned char* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

void writeLittleEndian32(uint32_t value, unsigned char* p) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(value >> (8 * i));
}

// Always adds at least one byte of padding: 0 gives 16, 15 gives 16 and 16 gives 32. The 64-bit
// type keeps lengths near the 32-bit limit from wrapping.
uint64_t paddedLength(uint64_t plainLength) { return (plainLength / kBlock + 1) * kBlock; }

bool readWholeFile(const char* path, std::vector<unsigned char>* bytes) {
    if (!path) return false;
    FILE* file = std::fopen(path, "rb");
    if (!file) return false;
    bool ok = std::fseek(file, 0, SEEK_END) == 0;
    const long size = ok ? std::ftell(file) : -1;
    ok = ok && size >= 0 && std::fseek(file, 0, SEEK_SET) == 0;
    if (ok) {
        bytes->resize(static_cast<size_t>(size));
        // An empty file is a success with no bytes; a short read is a failure.
        ok = bytes->empty() || std::fread(bytes->data(), 1, bytes->size(), file) == bytes->size();
    }
    std::fclose(file);
    return ok;
}

// The plain data of a container whose body matches its length field; false
// for a damaged container or a cipher error.
bool decryptContainer(const char* key, const unsigned char* data, size_t length, std::vector<unsigned char>* plain) {
    if (!key) return false;
    const uint32_t plainLength = readLittleEndian32(data + kMagicSize);
    // Cannot wrap, since both callers have passed isContainer and so hold at least 17 bytes.
    const size_t bodyLength = length - kHeaderSize;
    // For N = 20 the body must be exactly 32 bytes; this also keeps the cut to plainLength below
    // within the body.
    if (paddedLength(plainLength) != bodyLength) return false;
    try {
        CRijndael cipher;
        cipher.makeKey(ContainerKey(key).bytes, CRijndael::sm_chain0, 16, 16);
        std::vector<unsigned char> body(bodyLength);
        cipher.decrypt(reinterpret_cast<const char*>(data + kHeaderSize), reinterpret_cast<char*>(body.data()),
                       bodyLength, CRijndael::ECB);
        plain->assign(body.begin(), body.begin() + plainLength);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool encryptToContainer(const char* key, const std::vector<unsigned char>& plain,
                        std::vector<unsigned char>* container) {
    // The length field has 32 bits, so longer input is refused rather than cut.
    if (!key || plain.size() > UINT32_MAX) return false;
    const size_t bodyLength = static_cast<size_t>(paddedLength(plain.size()));
    std::vector<unsigned char> body(bodyLength, 0);
    if (!plain.empty()) std::memcpy(body.data(), plain.data(), plain.size());
    try {
        CRijndael cipher;
        cipher.makeKey(ContainerKey(key).bytes, CRijndael::sm_chain0, 16, 16);
        cipher.encrypt(reinterpret_cast<const char*>(body.data()), reinterpret_cast<char*>(body.data()), bodyLength,
                       CRijndael::ECB);
    } catch (const std::exception&) {
        return false;
    }
    // Zeroing the whole header first leaves bytes 14 and 15 at zero, which isContainer requires.
    container->assign(kHeaderSize, 0);
    std::memcpy(container->data(), kMagic, kMagicSize);
    writeLittleEndian32(static_cast<uint32_t>(plain.size()), container->data() + kMagicSize);
    container->insert(container->end(), body.begin(), body.end());
    return true;
}

unsigned char* mallocCopy(const unsigned char* data, size_t length, size_t* size) {
    // One byte is allocated for empty data, so a null result means failure and never "empty". On
    // failure the caller's size is left untouched.
    unsigned char* copy = static_cast<unsigned char*>(std::malloc(length ? length : 1));
    if (!copy) return nullptr;
    if (length) std::memcpy(copy, data, length);
    if (size) *size = length;
    return copy;
}

}  // namespace

FileDecrypt::~FileDecrypt() = default;

bool FileDecrypt::isContainer(const unsigned char* data, size_t length) {
    return data && length >= kHeaderSize + 1 && std::memcmp(data, kMagic, kMagicSize) == 0 && data[14] == 0 &&
           data[15] == 0;
}

int FileDecrypt::processFile(const char* key, const char* inPath, const char* outPath, bool encrypt) {
    std::vector<unsigned char> input;
    // The input is read completely before the output is opened, so an unreadable input leaves an
    // existing output file alone.
    if (!readWholeFile(inPath, &input)) return kCannotOpenInput;
    FILE* out = outPath ? std::fopen(outPath, "wb") : nullptr;
    if (!out) return kCannotCreateOutput;
    // Closes before removing, because some platforms refuse to delete an open file. Usable only
    // while the output is open.
    auto fail = [&](int code) {
        std::fclose(out);
        std::remove(outPath);
        return code;
    };

    std::vector<unsigned char> output;
    if (encrypt) {
        if (!encryptToContainer(key, input, &output)) return fail(kCipherError);
    } else {
        // Tested before the magic, so a 20-byte plain file answers kNotBlockAligned, while a
        // 32-byte one gets as far as the container test and answers kDone.
        if (input.size() % kBlock != 0) return fail(kNotBlockAligned);
        if (!isContainer(input.data(), input.size())) return fail(kDone);
        if (!decryptContainer(key, input.data(), input.size(), &output)) return fail(kCipherError);
    }
    const bool written = output.empty() || std::fwrite(output.data(), 1, output.size(), out) == output.size();
    // Closing flushes buffered bytes and can itself fail, so success is known only afterwards. It
    // stands first in the condition so that the file is closed even after a short write.
    if (std::fclose(out) != 0 || !written) {
        std::remove(outPath);
        return kCannotCreateOutput;
    }
    return kDone;
}

unsigned char* FileDecrypt::decryptBuffer(const char* key, const unsigned char* data, size_t length, size_t* size) {
    if (!data && length) return nullptr;
    // Null data with length 0 also ends here and yields a non-null buffer of size 0.
    if (!isContainer(data, length)) return mallocCopy(data, length, size);
    std::vector<unsigned char> plain;
    if (!decryptContainer(key, data, length, &plain)) return nullptr;
    return mallocCopy(plain.data(), plain.size(), size);
}

unsigned char* FileDecrypt::readFile(const char* key, const char* path, size_t* size) {
    std::vector<unsigned char> bytes;
    if (!readWholeFile(path, &bytes)) return nullptr;
    return decryptBuffer(key, bytes.data(), bytes.size(), size);
}

unsigned char* FileDecrypt::readFileWithDefaultKey(const char* path, size_t* size) {
    return readFile(VELDRA_CONTAINER_KEY, path, size);
}

unsigned char* FileDecrypt::decryptBufferWithDefaultKey(const unsigned char* data, size_t length, size_t* size) {
    return decryptBuffer(VELDRA_CONTAINER_KEY, data, length, size);
}

bool FileDecrypt::isFileExist(const char* path) {
    if (!path || !*path) return false;
    cocos2d::CCFileUtils* utils = cocos2d::CCFileUtils::sharedFileUtils();
    return utils->isFileExist(utils->fullPathForFilename(path));
}
