// RSA-OAEP-SHA1 both ways against openssl with a key made for the test, and
// AES-CFB against openssl with the IV setting.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "CipherSettings.h"
#include "HexText.h"
#include "PublicKeyCipher.h"
#include "TestFiles.h"

namespace {

// Only a zero status from std::system counts as success, so a missing openssl binary fails the
// same way as an openssl command that reports an error.
bool run(const std::string& command) { return std::system(command.c_str()) == 0; }

// The DER files are binary and may hold zero bytes, so the length comes from the string and not
// from a terminator.
std::string hexOfFile(const std::string& path) {
    const std::string bytes = readWholeFile(path);
    return upperHex(bytes.data(), bytes.size());
}

// GoogleTest builds a new fixture for each TEST_F, so each test gets its own key pair in its own
// scratch folder. The 1024-bit modulus fixes the sizes used below: one block is 128 bytes, or 256
// hex digits.
class RsaTest : public ::testing::Test {
protected:
    // The PEM key must come first, because both DER files are derived from it. A failed ASSERT
    // here ends the setup, and GoogleTest then skips the test body instead of running it with
    // empty keys.
    void SetUp() override {
        ASSERT_TRUE(run("openssl genpkey -algorithm RSA -pkeyopt rsa_keygen_bits:1024 -out " + key() + " 2>/dev/null"));
        ASSERT_TRUE(run("openssl pkey -in " + key() + " -pubout -outform DER -out " + (scratch / "pub.der")));
        ASSERT_TRUE(run("openssl pkcs8 -topk8 -nocrypt -in " + key() + " -outform DER -out " + (scratch / "priv.der")));
        publicHex = hexOfFile(scratch / "pub.der");
        privateHex = hexOfFile(scratch / "priv.der");
    }
    std::string key() const { return scratch / "key.pem"; }
    // The mode is -encrypt or -decrypt. The private PEM serves both, since openssl takes the
    // public half from it. The check is an EXPECT because ASSERT cannot be used in a function that
    // returns a value.
    std::string opensslOaep(const std::string& mode, const std::string& in, const std::string& out) const {
        const std::string command = "openssl pkeyutl " + mode + " -inkey " + key() +
                                    " -pkeyopt rsa_padding_mode:oaep -pkeyopt rsa_oaep_md:sha1 -in " + in + " -out " +
                                    out;
        EXPECT_TRUE(run(command)) << command;
        return readWholeFile(out);
    }
    // 257 bytes hold the 256 hex digits of one block and the closing zero. A result of 0 means the
    // text was written; any other value is a needed size.
    std::string encrypt(const std::string& plain) const {
        std::vector<char> out(257, '\0');
        EXPECT_EQ(rsaEncryptHex(publicHex.c_str(), plain.c_str(), out.data(), out.size()), 0u);
        return out.data();
    }

    ScratchFolder scratch;
    std::string publicHex;
    std::string privateHex;
};

}  // namespace

TEST_F(RsaTest, OpensslDecryptsOursAndWeDecryptOpenssls) {
    const std::string cipherHex = encrypt("hello, server");
    ASSERT_EQ(cipherHex.size(), 256u);
    EXPECT_EQ(cipherHex.find_first_not_of("0123456789ABCDEF"), std::string::npos);
    EXPECT_NE(encrypt("hello, server"), cipherHex);  // OAEP draws fresh random bytes
    // openssl reads raw ciphertext, so the 256 hex digits go back to 128 bytes first.
    writeWholeFile(scratch / "ours", bytesFromHex(cipherHex.data(), cipherHex.size()));
    EXPECT_EQ(opensslOaep("-decrypt", scratch / "ours", scratch / "ours.plain"), "hello, server");

    // Two blocks from openssl, joined: the plain texts come back joined.
    writeWholeFile(scratch / "p1", "first;");
    writeWholeFile(scratch / "p2", "second");
    const std::string c1 = opensslOaep("-encrypt", scratch / "p1", scratch / "c1");
    const std::string c2 = opensslOaep("-encrypt", scratch / "p2", scratch / "c2");
    // Each part is 256 digits long, so the joined text has 512 and the decryption has to split it
    // at the block size of the key.
    const std::string joined = upperHex(c1.data(), c1.size()) + upperHex(c2.data(), c2.size());
    std::vector<char> plain(129, '\0');
    EXPECT_EQ(rsaDecryptHex(privateHex.c_str(), joined.c_str(), plain.data(), plain.size()), 0u);
    EXPECT_STREQ(plain.data(), "first;second");
}

// Two kinds of failure are kept apart: a buffer that is too small is answered with the needed
// size, closing zero included, while bad keys, texts or ciphertexts throw.
TEST_F(RsaTest, SmallBuffersAnswerTheNeededSizeAndBadInputThrows) {
    // The x filling makes a partial write visible when the call only reports a size.
    std::vector<char> out(10, 'x');
    EXPECT_EQ(rsaEncryptHex(publicHex.c_str(), "text", out.data(), out.size()), 257u);
    EXPECT_EQ(std::string(out.begin(), out.end()), std::string(10, 'x'));
    const std::string cipherHex = encrypt("0123456789");
    // The ten characters and the zero need 11 bytes. The call is told 5 although the vector has
    // 10, so a write past the stated size would show as well.
    EXPECT_EQ(rsaDecryptHex(privateHex.c_str(), cipherHex.c_str(), out.data(), 5), 11u);
    EXPECT_EQ(std::string(out.begin(), out.end()), std::string(10, 'x'));

    // 300 bytes exceed the 257 that one block needs, so the cases below cannot end early with a
    // size answer instead of an exception.
    std::vector<char> big(300, '\0');
    std::string tampered = cipherHex;
    // The digit is swapped for a different one that is still valid hex, so the decryption itself
    // has to notice the change and not the hex parser.
    tampered[10] = tampered[10] == 'A' ? 'B' : 'A';
    // 87 characters are one more than 128 - 2 * 20 - 2 = 86, the OAEP limit with SHA-1. Dropping
    // two digits leaves 254, which is 127 bytes and no whole block. The lambdas capture by
    // reference and run while these locals are still alive.
    const struct {
        std::string name;
        std::function<void()> call;
    } cases[] = {
        {"over-long text", [&] { rsaEncryptHex(publicHex.c_str(), std::string(87, 'a').c_str(), big.data(), 300); }},
        {"key that is not hex DER", [&] { rsaEncryptHex("00FF", "a", big.data(), 300); }},
        {"private key as public", [&] { rsaEncryptHex(privateHex.c_str(), "a", big.data(), 300); }},
        {"tampered ciphertext", [&] { rsaDecryptHex(privateHex.c_str(), tampered.c_str(), big.data(), 300); }},
        {"short ciphertext", [&] { rsaDecryptHex(privateHex.c_str(), cipherHex.substr(2).c_str(), big.data(), 300); }},
        {"empty ciphertext", [&] { rsaDecryptHex(privateHex.c_str(), "", big.data(), 300); }},
    };
    for (const auto& c : cases) EXPECT_ANY_THROW(c.call()) << c.name;
    // 86 bytes is the most one OAEP-SHA1 block of a 1024-bit key carries.
    EXPECT_EQ(rsaEncryptHex(publicHex.c_str(), std::string(86, 'a').c_str(), big.data(), 300), 0u);
}

// The test has no private half for this key, so it checks only the size of the result: 256 digits
// are one 1024-bit block.
TEST(PublicKeyCipherTest, BuiltInKeyEncryptsOneBlock) {
    std::vector<char> out(257, '\0');
    EXPECT_EQ(rsaEncryptWithBuiltInKey("password", out.data(), out.size()), 0u);
    EXPECT_EQ(std::string(out.data()).size(), 256u);
}

TEST(PublicKeyCipherTest, AesCfbMatchesOpensslForEveryKeyLength) {
    ScratchFolder scratch;
    // The text has 36 characters, and the pushed zero makes 37 bytes: two whole AES blocks and 5
    // bytes more. This covers both the partial last block and a zero inside the data.
    std::string plain = "CFB keeps the length: 37 bytes here.";
    plain.push_back('\0');
    writeWholeFile(scratch / "plain", plain);
    for (size_t keyLength : {16u, 24u, 32u}) {
        std::string keyBytes(keyLength, '\0');
        for (size_t i = 0; i < keyLength; ++i) keyBytes[i] = static_cast<char>(0xA0 + i);
        const std::string keyHex = upperHex(keyBytes.data(), keyBytes.size());
        // The key length picks the cipher name, for example 16 * 8 gives aes-128-cfb.
        // aesCfbEncrypt takes no IV argument, so the outputs agree only if it uses the IV of this
        // setting.
        const std::string command = "openssl enc -aes-" + std::to_string(keyLength * 8) + "-cfb -K " + keyHex +
                                    " -iv " + VELDRA_AES_CFB_IV_HEX + " -in " + (scratch / "plain") + " -out " +
                                    (scratch / "out");
        ASSERT_TRUE(run(command)) << command;
        const std::string expected = readWholeFile(scratch / "out");
        // CFB adds no padding, so the output buffer is exactly as long as the plain text.
        std::string cipherText(plain.size(), '\0');
        const auto* key = reinterpret_cast<const unsigned char*>(keyBytes.data());
        EXPECT_EQ(aesCfbEncrypt(key, keyLength, reinterpret_cast<const unsigned char*>(plain.data()), plain.size(),
                                reinterpret_cast<unsigned char*>(&cipherText[0])),
                  0);
        EXPECT_EQ(upperHex(cipherText.data(), cipherText.size()), upperHex(expected.data(), expected.size()));
        std::string back(plain.size(), '\0');
        aesCfbDecrypt(key, keyLength, reinterpret_cast<const unsigned char*>(cipherText.data()), cipherText.size(),
                      reinterpret_cast<unsigned char*>(&back[0]));
        EXPECT_EQ(back, plain);
    }
    // Five bytes are no AES key length, and the call has to throw instead of returning a code.
    unsigned char out[4];
    EXPECT_ANY_THROW(aesCfbEncrypt(reinterpret_cast<const unsigned char*>("short"), 5,
                                   reinterpret_cast<const unsigned char*>("abcd"), 4, out));
}
