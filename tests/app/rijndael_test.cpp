// CRijndael against published AES vectors, against openssl for the chained
// modes, and against a plain textbook Rijndael written here for the 24- and
// 32-byte blocks that no other implementation at hand offers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "CRijndael.h"
#include "HexText.h"
#include "TestFiles.h"

namespace {

// The length travels with the string, which matters because the test vectors begin with a zero
// byte.
std::string bytesOf(const std::string& hex) { return bytesFromHex(hex.data(), hex.size()); }

// Each call uses a new cipher object, so no chain state leaks between calls. The default chain has
// 32 bytes to cover the widest block. The text must be a non-empty multiple of the block size,
// since encrypt refuses other lengths.
std::string encryptWith(const std::string& key, int blockSize, const std::string& plain, int mode,
                        const std::string& chain = std::string(32, '\0')) {
    CRijndael cipher;
    cipher.makeKey(key.data(), chain.data(), static_cast<int>(key.size()), blockSize);
    // No padding is added, so the output is as long as the input.
    std::string out(plain.size(), '\0');
    cipher.encrypt(plain.data(), &out[0], plain.size(), mode);
    return out;
}

// Decryption also starts from a new object and the same chain value, so it depends on nothing left
// over from the encryption.
std::string decryptWith(const std::string& key, int blockSize, const std::string& cipherText, int mode,
                        const std::string& chain = std::string(32, '\0')) {
    CRijndael cipher;
    cipher.makeKey(key.data(), chain.data(), static_cast<int>(key.size()), blockSize);
    std::string out(cipherText.size(), '\0');
    cipher.decrypt(cipherText.data(), &out[0], cipherText.size(), mode);
    return out;
}

// Textbook Rijndael: the state as a 4 x Nb byte matrix, every step as the
// original description gives it, the S-box from the field inverse.
class TextbookRijndael {
public:
    // Key and block sizes are counted in 32-bit words from here on: 16 bytes are 4 words and 32
    // bytes are 8.
    TextbookRijndael(const std::string& key, int blockSize) : nk_(key.size() / 4), nb_(blockSize / 4) {
        // The S-box has to exist before the key schedule below, which looks bytes up in it.
        buildSbox();
        // The larger of the two sizes sets the rounds: a 16-byte key with a 32-byte block gives
        // max(4, 8) + 6 = 14.
        nr_ = std::max(nk_, nb_) + 6;
        // One round key is needed before the first round and one for each round. A 16-byte key
        // with a 24-byte block has 12 rounds and needs 6 * 13 = 78 words.
        const int words = nb_ * (nr_ + 1);
        w_.assign(words * 4, 0);
        for (size_t i = 0; i < key.size(); ++i) w_[i] = static_cast<uint8_t>(key[i]);
        // The round constant is doubled in the field instead of read from a table, because wide
        // blocks use more constants than AES does. A 16-byte key with a 32-byte block needs 120
        // words and so 29 constants; after 0x80 comes 0x1B, then 0x36.
        uint8_t rcon = 1;
        for (int i = nk_; i < words; ++i) {
            uint8_t t[4] = {w_[4 * (i - 1)], w_[4 * (i - 1) + 1], w_[4 * (i - 1) + 2], w_[4 * (i - 1) + 3]};
            if (i % nk_ == 0) {
                // The loop overwrites t[0] before the rotation needs it for the last byte, so it
                // is saved here.
                const uint8_t first = t[0];
                for (int k = 0; k < 3; ++k) t[k] = sbox_[t[k + 1]];
                t[3] = sbox_[first];
                t[0] ^= rcon;
                rcon = mul(rcon, 2);
            } else if (nk_ > 6 && i % nk_ == 4) {
                // Only a 32-byte key gets here, as nk_ is then 8. The word in the middle of each
                // group of eight, such as word 12 or 20, is substituted without rotation or round
                // constant.
                for (uint8_t& b : t) b = sbox_[b];
            }
            for (int k = 0; k < 4; ++k) w_[4 * i + k] = w_[4 * (i - nk_) + k] ^ t[k];
        }
    }

    // The input must hold one whole block of 4 * nb_ bytes. There is no chaining, so callers join
    // the results themselves to get ECB output.
    std::string encryptBlock(const std::string& in) const {
        // Eight columns fit the widest block; narrower blocks use only the first nb_ of them.
        uint8_t s[4][8];
        // The bytes fill the matrix column by column, so byte 5 lands in row 1 of column 1. The
        // output loop reads them back in the same order.
        for (int c = 0; c < nb_; ++c)
            for (int r = 0; r < 4; ++r) s[r][c] = static_cast<uint8_t>(in[4 * c + r]);
        addRoundKey(s, 0);
        for (int round = 1; round <= nr_; ++round) {
            for (int r = 0; r < 4; ++r)
                for (int c = 0; c < nb_; ++c) s[r][c] = sbox_[s[r][c]];
            // The row offsets depend on the block width: 0, 1, 2, 3 for 16 and 24 bytes, but 0, 1,
            // 3, 4 for 32 bytes.
            const int shifts[4] = {0, 1, nb_ == 8 ? 3 : 2, nb_ == 8 ? 4 : 3};
            for (int r = 1; r < 4; ++r) {
                // The shifted row is built aside, because shifting in place would overwrite bytes
                // that later columns still need.
                uint8_t row[8];
                for (int c = 0; c < nb_; ++c) row[c] = s[r][(c + shifts[r]) % nb_];
                for (int c = 0; c < nb_; ++c) s[r][c] = row[c];
            }
            // The last round leaves out the column mixing, as Rijndael requires.
            if (round != nr_) {
                for (int c = 0; c < nb_; ++c) {
                    // All four results need the old column, so it is copied before s is changed.
                    const uint8_t a[4] = {s[0][c], s[1][c], s[2][c], s[3][c]};
                    for (int r = 0; r < 4; ++r)
                        s[r][c] = mul(a[r], 2) ^ mul(a[(r + 1) % 4], 3) ^ a[(r + 2) % 4] ^ a[(r + 3) % 4];
                }
            }
            addRoundKey(s, round);
        }
        std::string out(4 * nb_, '\0');
        for (int c = 0; c < nb_; ++c)
            for (int r = 0; r < 4; ++r) out[4 * c + r] = static_cast<char>(s[r][c]);
        return out;
    }

private:
    // This multiplies in the field of 256 elements by shifting and adding, where adding is XOR.
    // When a shift pushes out the top bit, 0x1B folds it back: mul(0x80, 2) gives 0x1B.
    static uint8_t mul(uint8_t a, uint8_t b) {
        uint8_t p = 0;
        for (int i = 0; i < 8; ++i) {
            if (b & 1) p ^= a;
            a = static_cast<uint8_t>((a << 1) ^ ((a & 0x80) ? 0x1B : 0));
            b >>= 1;
        }
        return p;
    }
    // The inverse is found by trying all candidates, which is slow but easy to check. Zero has no
    // inverse and keeps 0, so its entry is 0x63. For x = 1 the inverse is 1, the bit mixing gives
    // 0x1F, and 0x63 ^ 0x1F = 0x7C.
    void buildSbox() {
        for (int x = 0; x < 256; ++x) {
            uint8_t inverse = 0;
            for (int y = 1; y < 256 && x; ++y)
                if (mul(static_cast<uint8_t>(x), static_cast<uint8_t>(y)) == 1) inverse = static_cast<uint8_t>(y);
            uint8_t result = 0x63;
            for (int bit = 0; bit < 8; ++bit) {
                // Each result bit is the XOR of five inverse bits, with the positions wrapping
                // around at 8.
                const int v = ((inverse >> bit) ^ (inverse >> ((bit + 4) % 8)) ^ (inverse >> ((bit + 5) % 8)) ^
                               (inverse >> ((bit + 6) % 8)) ^ (inverse >> ((bit + 7) % 8))) & 1;
                result ^= static_cast<uint8_t>(v << bit);
            }
            sbox_[x] = result;
        }
    }
    // Round keys follow each other in steps of nb_ words, so with a 24-byte block round 2 starts
    // at word 12.
    void addRoundKey(uint8_t s[4][8], int round) const {
        for (int c = 0; c < nb_; ++c)
            for (int r = 0; r < 4; ++r) s[r][c] ^= w_[4 * (round * nb_ + c) + r];
    }

    int nk_, nb_, nr_ = 0;
    uint8_t sbox_[256];
    // The expanded key is kept as bytes; word i takes the places 4 * i to 4 * i + 3.
    std::vector<uint8_t> w_;
};

// The same arguments give the same bytes on each run. Since 37 is odd, no byte value repeats
// within 256 positions, so the blocks of one text differ and a mixed-up block order would show.
std::string patterned(size_t n, int seed) {
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 37 + seed * 11 + 5) & 0xFF);
    return s;
}

}  // namespace

// The three keys are prefixes of one 32-byte string, and the plain block is the same for all of
// them.
TEST(RijndaelTest, MatchesTheAesVectorsForEveryKeyLength) {
    const std::string plain = bytesOf("00112233445566778899aabbccddeeff");
    const std::string key = bytesOf("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f");
    const struct {
        size_t keyLength;
        const char* cipherHex;
        int rounds;
    } cases[] = {
        {16, "69C4E0D86A7B0430D8CDB78070B4C55A", 10},
        {24, "DDA97CA4864CDFE06EAF70A0EC0D7191", 12},
        {32, "8EA2B7CA516745BFEAFC49904B496089", 14},
    };
    for (const auto& c : cases) {
        const std::string k = key.substr(0, c.keyLength);
        const std::string cipherText = encryptWith(k, 16, plain, CRijndael::ECB);
        EXPECT_EQ(upperHex(cipherText.data(), cipherText.size()), c.cipherHex) << c.keyLength;
        EXPECT_EQ(decryptWith(k, 16, cipherText, CRijndael::ECB), plain) << c.keyLength;
        CRijndael cipher;
        cipher.makeKey(k.data(), CRijndael::sm_chain0, static_cast<int>(c.keyLength), 16);
        // With 16-byte blocks the key alone decides the rounds: key words plus 6, so 24 bytes give
        // 6 + 6 = 12.
        EXPECT_EQ(cipher.getRounds(), c.rounds);
    }
}

TEST(RijndaelTest, WideBlocksMatchATextbookImplementation) {
    for (int keyLength : {16, 24, 32}) {
        for (int blockSize : {24, 32}) {
            const std::string key = patterned(keyLength, keyLength);
            const std::string plain = patterned(3 * blockSize, blockSize);
            const TextbookRijndael reference(key, blockSize);
            std::string expected;
            // The reference handles one block at a time, so the expected ECB text is joined from
            // three separate results.
            for (int i = 0; i < 3; ++i) expected += reference.encryptBlock(plain.substr(i * blockSize, blockSize));
            const std::string actual = encryptWith(key, blockSize, plain, CRijndael::ECB);
            EXPECT_EQ(upperHex(actual.data(), actual.size()), upperHex(expected.data(), expected.size()))
                << "key " << keyLength << " block " << blockSize;
            EXPECT_EQ(decryptWith(key, blockSize, actual, CRijndael::ECB), plain);
            // The reference has no chained modes, so for these widths CBC and CFB are checked only
            // by a round trip. The match with openssl is tested below for 16-byte blocks.
            for (int mode : {CRijndael::CBC, CRijndael::CFB}) {
                const std::string chain = patterned(32, 3);
                EXPECT_EQ(decryptWith(key, blockSize, encryptWith(key, blockSize, plain, mode, chain), mode, chain),
                          plain);
            }
        }
    }
}

TEST(RijndaelTest, ChainedModesMatchOpenssl) {
    ScratchFolder scratch;
    const std::string keyHex = "2b7e151628aed2a6abf7158809cf4f3c";
    const std::string ivHex = "000102030405060708090a0b0c0d0e0f";
    // 80 bytes are five whole blocks, so -nopad works and the CBC output stays as long as the
    // input.
    const std::string plain = patterned(80, 9);
    writeWholeFile(scratch / "plain", plain);
    const struct {
        int mode;
        const char* opensslCipher;
    } cases[] = {{CRijndael::CBC, "aes-128-cbc"}, {CRijndael::CFB, "aes-128-cfb"}};
    for (const auto& c : cases) {
        const std::string command = std::string("openssl enc -") + c.opensslCipher + " -nopad -K " + keyHex +
                                    " -iv " + ivHex + " -in " + (scratch / "plain") + " -out " + (scratch / "out");
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        const std::string expected = readWholeFile(scratch / "out");
        // Two calls of 32 and 48 bytes: the chain carries over between calls.
        CRijndael cipher;
        // The strings from bytesOf live only until the end of this statement, so the cipher has to
        // take what it needs from them during makeKey.
        cipher.makeKey(bytesOf(keyHex).data(), bytesOf(ivHex).data(), 16, 16);
        std::string actual(plain.size(), '\0');
        cipher.encrypt(plain.data(), &actual[0], 32, c.mode);
        // The first call ended after two blocks. This one must continue from the second cipher
        // block and not from the IV, or the rest would differ from openssl's single run.
        cipher.encrypt(plain.data() + 32, &actual[32], 48, c.mode);
        EXPECT_EQ(upperHex(actual.data(), actual.size()), upperHex(expected.data(), expected.size()))
            << c.opensslCipher;
        // The chain still stands at the end of the encryption. Without the reset, the first block
        // would be decrypted against the wrong chain value.
        cipher.resetChain();
        std::string back(plain.size(), '\0');
        cipher.decrypt(actual.data(), &back[0], actual.size(), c.mode);
        EXPECT_EQ(back, plain) << c.opensslCipher;
    }
}

// The exact exception texts are part of what is tested, so rewording one in the cipher breaks this
// test.
TEST(RijndaelTest, MisuseThrowsItsText) {
    // The same 32 bytes serve as key and as input data, since only the refusal matters here.
    const std::string key(32, 'k');
    char out[64];
    // The cases cover a null key, key and block lengths of 20 bytes, use before makeKey, and data
    // lengths that do not fit.
    const struct {
        const char* what;
        std::function<void()> call;
    } cases[] = {
        {"Empty key", [] { CRijndael().makeKey(nullptr); }},
        {"Incorrect key length", [&] { CRijndael().makeKey(key.data(), CRijndael::sm_chain0, 20, 16); }},
        {"Incorrect block length", [&] { CRijndael().makeKey(key.data(), CRijndael::sm_chain0, 16, 20); }},
        {"Object not Initialized", [&] { CRijndael().encrypt(key.data(), out, 16); }},
        {"Data not multiple of Block Size",
         [&] {
             CRijndael c;
             c.makeKey(key.data());
             // Zero is refused with the same text as an uneven length, although it is
             // arithmetically a multiple of 16.
             c.encrypt(key.data(), out, 0);
         }},
        {"Data not multiple of Block Size",
         [&] {
             CRijndael c;
             c.makeKey(key.data(), CRijndael::sm_chain0, 16, 32);
             // 16 bytes would be a whole block by default, but makeKey has set 32-byte blocks, so
             // this is only half of one.
             c.decrypt(key.data(), out, 16);
         }},
    };
    for (const auto& c : cases) {
        try {
            c.call();
            // ADD_FAILURE records the missing exception without leaving the loop, so the remaining
            // cases still run.
            ADD_FAILURE() << "no exception, expected " << c.what;
        } catch (const std::exception& e) {
            EXPECT_STREQ(e.what(), c.what);
        }
    }
}
