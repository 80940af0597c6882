// The GBK table against glibc's GB 18030 converter, UTF-8 back to GBK, the
// URL codec's table and buffer forms, and the MD5 text.
#include <gtest/gtest.h>
#include <iconv.h>

#include <string>
#include <vector>

#include "GbkText.h"
#include "Md5Hex.h"
#include "UrlCodec.h"

namespace {

// iconv advances the pointers it is given and wants writable input, hence the copy. Sixteen bytes
// are ample for the single code passed here. outLeft counts what stayed unused, so the size minus
// it is the length written; any conversion error gives "".
std::string gb18030ToUtf8(const std::string& bytes) {
    iconv_t converter = iconv_open("UTF-8", "GB18030");
    std::string in = bytes;
    std::vector<char> out(16);
    char* inPtr = &in[0];
    size_t inLeft = in.size();
    char* outPtr = out.data();
    size_t outLeft = out.size();
    const size_t result = iconv(converter, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(converter);
    return result == static_cast<size_t>(-1) ? "" : std::string(out.data(), out.size() - outLeft);
}

}  // namespace

// Every two-byte code converts as glibc's GB 18030 converter says, except six
// codes that glibc has moved out of the basic plane: those stay in the
// private-use area, three UTF-8 bytes, as the scripts expect.
TEST(GbkTextTest, EveryTwoByteCodeMatchesGb18030) {
    const std::vector<std::pair<std::string, std::string>> privateUse = {
        {"\xFE\x51", "\xEE\xA0\x96"}, {"\xFE\x52", "\xEE\xA0\x97"}, {"\xFE\x53", "\xEE\xA0\x98"},
        {"\xFE\x6C", "\xEE\xA0\xB1"}, {"\xFE\x76", "\xEE\xA0\xBB"}, {"\xFE\x91", "\xEE\xA1\x95"},
    };
    int checked = 0;
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            if (trail == 0x7F) continue;
            const std::string code = {static_cast<char>(lead), static_cast<char>(trail)};
            const std::string utf8 = gbkToUtf8(code);
            // This must stop the test: the reference converter returns "" on failure, and an empty
            // result on both sides would otherwise compare as equal.
            ASSERT_TRUE(utf8.size() == 2 || utf8.size() == 3) << std::hex << lead << trail;
            bool special = false;
            for (const auto& p : privateUse) {
                if (p.first == code) {
                    EXPECT_EQ(utf8, p.second);
                    special = true;
                }
            }
            if (!special) {
                EXPECT_EQ(utf8, gb18030ToUtf8(code)) << std::hex << lead << trail;
            }
            ++checked;
        }
    }
    // 126 lead bytes times 190 trail bytes (0x40 to 0xFE is 191, less 0x7F) make 23940, so no code
    // was skipped.
    EXPECT_EQ(checked, 23940);
}

TEST(GbkTextTest, ConvertsTextAndRefusesBrokenPairs) {
    // Explicit lengths keep zero bytes that a plain literal would end at. In the last case 0x30
    // lies below 0x40, the lowest trail byte, so the pair is refused.
    const std::pair<std::string, std::string> cases[] = {
        {"\xD6\xD0", "\xE4\xB8\xAD"},
        {"\xA1\xA4", "\xC2\xB7"},
        {"a\xD6\xD0z", "a\xE4\xB8\xADz"},
        {std::string("ok\0\x80", 4), "ok"},  // stops at the first zero
        {"\xD6", ""},
        {std::string("\xD6\0", 2), ""},
        {"\x81\x30\x81\x30", ""},  // four-byte sequence
    };
    for (const auto& c : cases) EXPECT_EQ(gbkToUtf8(c.first), c.second);

    // 0xFF cannot occur in UTF-8, and the final four bytes are U+1F600, which has no GBK code;
    // both give an empty string.
    const std::pair<std::string, std::string> back[] = {
        {"", ""}, {"abc", "abc"}, {"\xE4\xB8\xAD\xE6\x96\x87", "\xD6\xD0\xCE\xC4"}, {"\xFF", ""}, {"\xF0\x9F\x98\x80", ""},
    };
    for (const auto& c : back) EXPECT_EQ(utf8ToGbk(c.first), c.second) << c.first;
}

TEST(UrlCodecTest, EncodesByTheTableAndDecodesEscapes) {
    std::string everyByte;
    // Starts at 1 because urlEncode takes a C string, which a zero byte would end.
    for (int b = 1; b < 256; ++b) everyByte.push_back(static_cast<char>(b));
    const std::string encoded = urlEncode(everyByte.c_str());
    std::string expected;
    const std::string kept = "-_.!~*'()";
    for (unsigned char b : everyByte) {
        // isalnum depends on the locale; the bound of 0x80 keeps accented letters of a single-byte
        // locale from counting as unescaped.
        if (isalnum(b) && b < 0x80)
            expected.push_back(static_cast<char>(b));
        else if (kept.find(static_cast<char>(b)) != std::string::npos)
            expected.push_back(static_cast<char>(b));
        else {
            char escaped[4];
            snprintf(escaped, sizeof(escaped), "%%%02X", b);
            expected += escaped;
        }
    }
    EXPECT_EQ(encoded, expected);
    // The round trip works although the decoder turns a plus into a space, because the encoder
    // writes a real plus as %2B.
    EXPECT_EQ(urlDecode(encoded.c_str()), everyByte);

    const std::pair<const char*, const char*> encodeCases[] = {{"a b+c/", "a%20b%2Bc%2F"}, {"", ""}};
    for (const auto& c : encodeCases) EXPECT_EQ(urlEncode(c.first), c.second);
    // A percent sign without two hex digits is copied as it stands, and decoding goes on after it:
    // "%zz%41" gives "%zzA". A decoded zero ends the result.
    const std::pair<const char*, std::string> decodeCases[] = {
        {"a%20b+c%2f", "a b c/"}, {"100%", "100%"}, {"%4", "%4"}, {"%zz%41", "%zzA"}, {"ab%00cd", "ab"},
    };
    for (const auto& c : decodeCases) EXPECT_EQ(urlDecode(c.first), c.second) << c.first;
    EXPECT_EQ(urlEncode(nullptr), "");
}

TEST(UrlCodecTest, BufferFormsCutAtTheirCapacity) {
    // Room for five characters and the terminator, which "a%20b" fills exactly. "a bc" would need
    // seven bytes, so it overflows and keeps the part that fits.
    char out[6];
    EXPECT_EQ(urlEncode("a b", out, sizeof(out)), kUrlCodecDone);
    EXPECT_STREQ(out, "a%20b");
    EXPECT_EQ(urlEncode("a bc", out, sizeof(out)), kUrlCodecOverflow);
    EXPECT_STREQ(out, "a%20b");
    // "%20" needs four bytes with its terminator. An escape is not split, so with three the output
    // is empty but still terminated.
    EXPECT_EQ(urlEncode(" ", out, 3), kUrlCodecOverflow);
    EXPECT_STREQ(out, "");
    EXPECT_EQ(urlDecode("abcdefgh", out, sizeof(out)), kUrlCodecOverflow);
    EXPECT_STREQ(out, "abcde");
    EXPECT_EQ(urlDecode(nullptr, out, sizeof(out)), kUrlCodecNullArgument);
}

TEST(Md5HexTest, UpperCaseDigestsOfExactLengths) {
    EXPECT_EQ(md5Hex("", 0), "D41D8CD98F00B204E9800998ECF8427E");
    EXPECT_EQ(md5Hex("abc", 3), "900150983CD24FB0D6963F7D28E17F72");
    EXPECT_EQ(md5Hex("a\0b", 3), md5Hex(std::string("a\0b", 3).data(), 3));
    // A digest that stopped at the zero byte would equal that of "a"; the given length must
    // decide, not the terminator.
    EXPECT_NE(md5Hex("a\0b", 3), md5Hex("a", 1));
}
