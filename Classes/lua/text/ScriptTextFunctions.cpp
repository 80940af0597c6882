// ScriptTextFunctions; see ScriptTextFunctions.h.
#include "ScriptTextFunctions.h"

#include <exception>
#include <vector>

#include "GbkText.h"
#include "HexText.h"
#include "Md5Hex.h"
#include "PublicKeyCipher.h"
#include "UrlCodec.h"
#include "LuaArgChecks.h"

namespace {

// The count a script asked for, kept within the string it counts.
size_t boundedLength(const LuaString& text, double length) {
    const int32_t asked = truncateToInt32(length);
    // Negative counts must stop here, since the cast to size_t would make them huge. For a 3-byte
    // string, 2.9 gives 2, 10 gives 3 and -1 gives 0.
    if (asked <= 0) return 0;
    return static_cast<size_t>(asked) < text.size ? static_cast<size_t>(asked) : text.size;
}

const char* orEmpty(const char* text) { return text ? text : ""; }

// Output areas of the RSA functions: 256 hexadecimal characters (a 1024-bit
// block) or 128 plain bytes, each with its terminator.
const size_t kRsaCipherArea = 257;
const size_t kRsaPlainArea = 129;

// Runs one RSA routine on a zeroed buffer of `area` bytes. A non-zero return and an exception both
// end as the empty string, so the script cannot tell them apart.
template <typename Routine>
std::string rsaText(size_t area, Routine routine) {
    std::vector<char> output(area, '\0');
    try {
        if (routine(output.data(), output.size()) != 0) return std::string();
    } catch (...) {
        return std::string();
    }
    // The text ends at the first zero byte, so a decrypted message with a zero inside it comes
    // back cut there.
    return output.data();
}

template <typename Routine>
LuaBytes aesBytes(const LuaString& key, double keyLength, const LuaString& data, double dataLength,
                  Routine routine) {
    // A key length beyond the key is refused rather than cut: a shortened key
    // would encrypt under a key the script did not give.
    if (truncateToInt32(keyLength) > 0 && static_cast<size_t>(truncateToInt32(keyLength)) > key.size)
        return LuaBytes::of("", 0);
    // After the check above this only turns a zero or negative length into 0. The data length on
    // the next line, in contrast, is cut silently to the data.
    const size_t keySize = boundedLength(key, keyLength);
    const size_t dataSize = boundedLength(data, dataLength);
    // The output is exactly as long as the input, with no padding or length added, so decrypting
    // needs the same dataLength. Empty data gives an empty result, which looks the same as a
    // failure.
    std::vector<unsigned char> output(dataSize, 0);
    try {
        routine(reinterpret_cast<const unsigned char*>(key.data), keySize,
                reinterpret_cast<const unsigned char*>(data.data), dataSize, output.data());
    } catch (...) {
        return LuaBytes::of("", 0);
    }
    return LuaBytes::of(output.data(), output.size());
}

}  // namespace

// A length of zero or less gives the MD5 of empty input, not an empty string.
std::string md5Lua(LuaString data, double length) { return md5Hex(data.data, boundedLength(data, length)); }

std::string a2uLua(const char* gbk) { return gbkToUtf8(orEmpty(gbk)); }

std::string u2aLua(const char* utf8) { return utf8ToGbk(orEmpty(utf8)); }

// Passing c_str() codes only the part before the first zero byte; urldecodeLua does the same.
std::string urlencodeLua(std::string& text) { return urlEncode(text.c_str()); }

std::string urldecodeLua(std::string& text) { return urlDecode(text.c_str()); }

LuaBytes hex2binaryLua(LuaString text, double length) {
    const size_t count = boundedLength(text, length);
    // The length is tested after it is cut to the text: "ABCD" with length 10 decodes 4 digits to
    // 2 bytes, while length 3 is odd and gives nothing.
    if (count == 0 || count % 2 != 0) return LuaBytes::of("", 0);
    const std::string bytes = bytesFromHex(text.data, count);
    return LuaBytes::of(bytes.data(), bytes.size());
}

std::string binary2hexLua(LuaString data, double length) { return upperHex(data.data, boundedLength(data, length)); }

// Takes no key argument because the routine uses its built-in one; otherwise it has the same
// output area and failure rule as QVRSAEncryptLua.
std::string QVWebEncryptLua(const char* text) {
    return rsaText(kRsaCipherArea,
                   [&](char* output, size_t capacity) { return rsaEncryptWithBuiltInKey(orEmpty(text), output, capacity); });
}

std::string QVRSAEncryptLua(const char* publicKeyHex, const char* text) {
    // Capturing by reference is fine because rsaText runs the lambda before it returns.
    return rsaText(kRsaCipherArea, [&](char* output, size_t capacity) {
        return rsaEncryptHex(orEmpty(publicKeyHex), orEmpty(text), output, capacity);
    });
}

std::string QVRSADecryptLua(const char* privateKeyHex, const char* cipherHex) {
    return rsaText(kRsaPlainArea, [&](char* output, size_t capacity) {
        return rsaDecryptHex(orEmpty(privateKeyHex), orEmpty(cipherHex), output, capacity);
    });
}

// Differs from QVAESDecryptLua only in the routine passed on, so a change to the length rules in
// aesBytes reaches both directions and keeps them matched.
LuaBytes QVAESEncryptLua(LuaString key, double keyLength, LuaString data, double dataLength) {
    return aesBytes(key, keyLength, data, dataLength, aesCfbEncrypt);
}

LuaBytes QVAESDecryptLua(LuaString key, double keyLength, LuaString data, double dataLength) {
    return aesBytes(key, keyLength, data, dataLength, aesCfbDecrypt);
}
