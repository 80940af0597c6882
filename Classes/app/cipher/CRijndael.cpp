// CRijndael; see CRijndael.h. A table implementation: each round of a column
// is four table look-ups (substitution and column mixing at once), so the
// same code serves the 4-, 6- and 8-column blocks; decryption uses the
// equivalent inverse cipher (round keys passed through the inverse mixing).
#include "CRijndael.h"

#include <cstring>
#include <stdexcept>

namespace {

struct Tables {
    uint8_t S[256];
    uint8_t Si[256];
    uint32_t T[4][256];  // encryption rounds: S then MixColumns, one table per row
    uint32_t U[4][256];  // decryption rounds: Si then InvMixColumns

    Tables() {
        // Has to run first, as the loop below reads both S and Si.
        buildSbox();
        for (int x = 0; x < 256; ++x) {
            const uint8_t s = S[x];
            const uint8_t si = Si[x];
            // Row 0 is the top byte of a word. For x = 0, s is 0x63, so T[0][0] is 0xC66363A5 and
            // T[1][0], one byte further round, is 0xA5C66363.
            T[0][x] = word(mul(s, 2), s, s, mul(s, 3));
            U[0][x] = word(mul(si, 14), mul(si, 9), mul(si, 13), mul(si, 11));
            for (int row = 1; row < 4; ++row) {
                T[row][x] = rotateRight(T[row - 1][x]);
                U[row][x] = rotateRight(U[row - 1][x]);
            }
        }
    }

    static uint32_t word(uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
        return (uint32_t(a) << 24) | (uint32_t(b) << 16) | (uint32_t(c) << 8) | d;
    }
    static uint32_t rotateRight(uint32_t w) { return (w >> 8) | (w << 24); }
    // Doubles in the cipher's byte field: a bit shifted out of the top is folded back with 0x1B,
    // so 0x80 becomes 0x1B.
    static uint8_t xtime(uint8_t a) { return uint8_t((a << 1) ^ ((a & 0x80) ? 0x1B : 0)); }
    // Multiplies by shift and add, with exclusive or as the addition: mul(s, 3) is s ^ xtime(s).
    static uint8_t mul(uint8_t a, uint8_t b) {
        uint8_t product = 0;
        for (; b; b >>= 1, a = xtime(a))
            if (b & 1) product ^= a;
        return product;
    }
    static uint8_t rotl8(uint8_t x, int shift) { return uint8_t((x << shift) | (x >> (8 - shift))); }

    // Walks the multiplicative group with generator 3 and its inverse at
    // once, applying the affine map to each inverse.
    void buildSbox() {
        uint8_t p = 1, q = 1;
        do {
            // p is multiplied by 3 and q divided by 3, so q stays the inverse of p. The first pass
            // gives p = 3, q = 0xF6 and S[3] = 0x7B; after 255 passes p is 1 again and each
            // non-zero index has been filled.
            p = uint8_t(p ^ xtime(p));
            q ^= uint8_t(q << 1);
            q ^= uint8_t(q << 2);
            q ^= uint8_t(q << 4);
            if (q & 0x80) q ^= 0x09;
            const uint8_t x = q ^ rotl8(q, 1) ^ rotl8(q, 2) ^ rotl8(q, 3) ^ rotl8(q, 4);
            S[p] = x ^ 0x63;
        } while (p != 1);
        // Zero has no inverse and p never reaches it, so its entry is set by hand, before the
        // inversion below reads the whole of S.
        S[0] = 0x63;
        for (int x = 0; x < 256; ++x) Si[S[x]] = uint8_t(x);
    }
};

const Tables& tables() {
    // Built on the first call; C++ makes other threads wait until that initialisation is done.
    static const Tables t;
    return t;
}

uint32_t loadWord(const uint8_t* p) { return Tables::word(p[0], p[1], p[2], p[3]); }

void storeWord(uint32_t w, uint8_t* p) {
    p[0] = uint8_t(w >> 24);
    p[1] = uint8_t(w >> 16);
    p[2] = uint8_t(w >> 8);
    p[3] = uint8_t(w);
}

uint32_t subWord(uint32_t w) {
    const uint8_t* S = tables().S;
    return Tables::word(S[w >> 24], S[(w >> 16) & 255], S[(w >> 8) & 255], S[w & 255]);
}

uint32_t invMixColumn(uint32_t w) {
    // The U tables start with the inverse S-box; looking up through S cancels it.
    const Tables& t = tables();
    return t.U[0][t.S[w >> 24]] ^ t.U[1][t.S[(w >> 16) & 255]] ^ t.U[2][t.S[(w >> 8) & 255]] ^
           t.U[3][t.S[w & 255]];
}

bool isValidSize(int n) { return n == 16 || n == 24 || n == 32; }

// Row shifts of ShiftRows for a block of bc columns.
void rowShifts(int bc, int shift[4]) {
    shift[0] = 0;
    shift[1] = 1;
    shift[2] = bc == 8 ? 3 : 2;
    shift[3] = bc == 8 ? 4 : 3;
}

void xorInto(uint8_t* target, const uint8_t* source, int n) {
    for (int i = 0; i < n; ++i) target[i] ^= source[i];
}

}  // namespace

const char CRijndael::sm_chain0[MAX_BLOCK_SIZE] = {};

CRijndael::~CRijndael() = default;

// The checks come before the first assignment, so a call that throws leaves an earlier key and
// chain as they were. A null chain means zeros.
void CRijndael::makeKey(const char* key, const char* chain, int keyLength, int blockSize) {
    if (key == nullptr) throw std::runtime_error("Empty key");
    if (!isValidSize(keyLength)) throw std::runtime_error("Incorrect key length");
    if (!isValidSize(blockSize)) throw std::runtime_error("Incorrect block length");
    if (chain == nullptr) chain = sm_chain0;

    m_keylength = keyLength;
    m_blockSize = blockSize;
    const int kc = keyLength / 4;
    const int bc = blockSize / 4;
    // The longer of key and block decides: 16 and 16 bytes give 4 + 6 = 10 rounds, a 16-byte key
    // with a 32-byte block gives 8 + 6 = 14.
    m_iROUNDS = (kc > bc ? kc : bc) + 6;
    std::memcpy(m_chain0, chain, blockSize);
    std::memcpy(m_chain, chain, blockSize);
    int shift[4];
    rowShifts(bc, shift);
    for (int row = 1; row < 4; ++row) {
        for (int j = 0; j < bc; ++j) {
            // With 4 columns, row 1 of column 0 comes from column 1 when encrypting and from
            // column 3 when decrypting; adding bc keeps the second dividend from going negative.
            m_shiftFrom[row - 1][j] = uint8_t((j + shift[row]) % bc);
            m_unshiftFrom[row - 1][j] = uint8_t((j + bc - shift[row]) % bc);
        }
    }

    // One block of words for the initial key addition and one for each round: 4 * 11 = 44 for
    // AES-128, at most 8 * 15 = 120, which is the size of w.
    const int totalWords = bc * (m_iROUNDS + 1);
    uint32_t w[(MAX_ROUNDS + 1) * MAX_BC];
    for (int i = 0; i < kc; ++i) w[i] = loadWord(reinterpret_cast<const uint8_t*>(key) + 4 * i);
    uint8_t rcon = 1;
    for (int i = kc; i < totalWords; ++i) {
        uint32_t temp = w[i - 1];
        if (i % kc == 0) {
            // The first word of each key-length group is rotated left by one byte, substituted and
            // given the round constant in its top byte; the constant then doubles: 1, 2, 4 and so
            // on.
            temp = subWord((temp << 8) | (temp >> 24)) ^ (uint32_t(rcon) << 24);
            rcon = Tables::xtime(rcon);
        } else if (kc > 6 && i % kc == 4) {
            // Reached only with a 32-byte key (kc = 8), whose groups get a second substitution
            // halfway.
            temp = subWord(temp);
        }
        w[i] = w[i - kc] ^ temp;
    }
    for (int r = 0; r <= m_iROUNDS; ++r) {
        for (int j = 0; j < bc; ++j) {
            m_Ke[r][j] = w[r * bc + j];
            // Decryption takes the round keys from last to first. The inner ones go through the
            // inverse mixing because decryptBlock mixes before it adds the key; the outer two
            // belong to steps without mixing and stay plain.
            const uint32_t k = w[(m_iROUNDS - r) * bc + j];
            m_Kd[r][j] = (r == 0 || r == m_iROUNDS) ? k : invMixColumn(k);
        }
    }
    m_bKeyInit = true;
}

int CRijndael::getKeyLength() const {
    if (!m_bKeyInit) throw std::runtime_error("Object not Initialized");
    return m_keylength;
}

int CRijndael::getBlockSize() const {
    if (!m_bKeyInit) throw std::runtime_error("Object not Initialized");
    return m_blockSize;
}

int CRijndael::getRounds() const {
    if (!m_bKeyInit) throw std::runtime_error("Object not Initialized");
    return m_iROUNDS;
}

void CRijndael::resetChain() { std::memcpy(m_chain, m_chain0, sizeof(m_chain)); }

void CRijndael::checkUse(size_t length) const {
    if (!m_bKeyInit) throw std::runtime_error("Object not Initialized");
    // The key check above must stay first: m_blockSize is 0 until makeKey has run, and the
    // remainder would divide by zero.
    if (length == 0 || length % m_blockSize != 0) throw std::runtime_error("Data not multiple of Block Size");
}

// The whole input is loaded before anything is stored, so in and out may be the same block.
void CRijndael::encryptBlock(const uint8_t* in, uint8_t* out) const {
    const Tables& t = tables();
    const int bc = m_blockSize / 4;
    const uint8_t* from1 = m_shiftFrom[0];
    const uint8_t* from2 = m_shiftFrom[1];
    const uint8_t* from3 = m_shiftFrom[2];
    uint32_t s[MAX_BC], next[MAX_BC];
    for (int j = 0; j < bc; ++j) s[j] = loadWord(in + 4 * j) ^ m_Ke[0][j];
    for (int r = 1; r < m_iROUNDS; ++r) {
        for (int j = 0; j < bc; ++j) {
            // Each new column draws its four bytes from up to four old columns, hence the separate
            // next array: writing into s would spoil columns still to be read.
            next[j] = t.T[0][s[j] >> 24] ^ t.T[1][(s[from1[j]] >> 16) & 255] ^ t.T[2][(s[from2[j]] >> 8) & 255] ^
                      t.T[3][s[from3[j]] & 255] ^ m_Ke[r][j];
        }
        std::memcpy(s, next, sizeof(uint32_t) * bc);
    }
    // The last round has no column mixing, so it uses the plain S-box instead of the T tables.
    for (int j = 0; j < bc; ++j) {
        const uint32_t w = Tables::word(t.S[s[j] >> 24], t.S[(s[from1[j]] >> 16) & 255], t.S[(s[from2[j]] >> 8) & 255],
                                        t.S[s[from3[j]] & 255]);
        storeWord(w ^ m_Ke[m_iROUNDS][j], out + 4 * j);
    }
}

// Same shape as encryptBlock, with the U tables, the opposite row shifts and the keys of m_Kd,
// already in decryption order.
void CRijndael::decryptBlock(const uint8_t* in, uint8_t* out) const {
    const Tables& t = tables();
    const int bc = m_blockSize / 4;
    const uint8_t* from1 = m_unshiftFrom[0];
    const uint8_t* from2 = m_unshiftFrom[1];
    const uint8_t* from3 = m_unshiftFrom[2];
    uint32_t s[MAX_BC], next[MAX_BC];
    for (int j = 0; j < bc; ++j) s[j] = loadWord(in + 4 * j) ^ m_Kd[0][j];
    for (int r = 1; r < m_iROUNDS; ++r) {
        for (int j = 0; j < bc; ++j) {
            next[j] = t.U[0][s[j] >> 24] ^ t.U[1][(s[from1[j]] >> 16) & 255] ^ t.U[2][(s[from2[j]] >> 8) & 255] ^
                      t.U[3][s[from3[j]] & 255] ^ m_Kd[r][j];
        }
        std::memcpy(s, next, sizeof(uint32_t) * bc);
    }
    for (int j = 0; j < bc; ++j) {
        const uint32_t w = Tables::word(t.Si[s[j] >> 24], t.Si[(s[from1[j]] >> 16) & 255],
                                        t.Si[(s[from2[j]] >> 8) & 255], t.Si[s[from3[j]] & 255]);
        storeWord(w ^ m_Kd[m_iROUNDS][j], out + 4 * j);
    }
}

// Encrypting and decrypting share m_chain, so in CBC and CFB an object that has encrypted needs
// resetChain or makeKey before it can decrypt that text from its start.
void CRijndael::encrypt(const char* in, char* result, size_t length, int mode) {
    checkUse(length);
    const uint8_t* src = reinterpret_cast<const uint8_t*>(in);
    uint8_t* dst = reinterpret_cast<uint8_t*>(result);
    uint8_t block[MAX_BLOCK_SIZE];
    for (size_t offset = 0; offset < length; offset += m_blockSize) {
        if (mode == CBC) {
            std::memcpy(block, src + offset, m_blockSize);
            xorInto(block, m_chain, m_blockSize);
            encryptBlock(block, dst + offset);
            // The ciphertext block feeds the next one, also across calls: two calls of one block
            // give the same bytes as one call of two.
            std::memcpy(m_chain, dst + offset, m_blockSize);
        } else if (mode == CFB) {
            // The chain, not the data, goes through the cipher; the data is only combined with the
            // result.
            encryptBlock(m_chain, block);
            xorInto(block, src + offset, m_blockSize);
            std::memcpy(dst + offset, block, m_blockSize);
            std::memcpy(m_chain, block, m_blockSize);
        } else {
            // Neither reads nor changes the chain.
            encryptBlock(src + offset, dst + offset);
        }
    }
}

void CRijndael::decrypt(const char* in, char* result, size_t length, int mode) {
    checkUse(length);
    const uint8_t* src = reinterpret_cast<const uint8_t*>(in);
    uint8_t* dst = reinterpret_cast<uint8_t*>(result);
    uint8_t block[MAX_BLOCK_SIZE];
    uint8_t cipherBlock[MAX_BLOCK_SIZE];
    for (size_t offset = 0; offset < length; offset += m_blockSize) {
        // Kept before writing, so decrypting in place works.
        std::memcpy(cipherBlock, src + offset, m_blockSize);
        if (mode == CBC) {
            decryptBlock(cipherBlock, block);
            xorInto(block, m_chain, m_blockSize);
            std::memcpy(dst + offset, block, m_blockSize);
            std::memcpy(m_chain, cipherBlock, m_blockSize);
        } else if (mode == CFB) {
            // CFB needs the same key stream as encryption, so this runs the cipher forwards and
            // leaves m_Kd unused.
            encryptBlock(m_chain, block);
            xorInto(block, cipherBlock, m_blockSize);
            std::memcpy(dst + offset, block, m_blockSize);
            std::memcpy(m_chain, cipherBlock, m_blockSize);
        } else {
            decryptBlock(cipherBlock, dst + offset);
        }
    }
}
