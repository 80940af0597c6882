// A Rijndael block cipher with a key of 16, 24 or 32 bytes and a block of 16,
// 24 or 32 bytes (with a 16-byte block it is AES), in ECB, CBC or CFB mode.
// Crypto++ only offers the 16-byte block, and the secure store and the
// "ENCRYPTION" container need this class's own contract: the chain block
// carries over from one call to the next until the key is made again, and
// every misuse is thrown as a plain text (std::runtime_error whose what() is
// the text), never logged.
#pragma once

#include <cstddef>
#include <cstdint>

class CRijndael {
public:
    enum { ECB = 0, CBC = 1, CFB = 2 };
    enum { MAX_BLOCK_SIZE = 32, MAX_ROUNDS = 14, MAX_BC = 8 };

    // 32 zero bytes: the chain block when the caller has none.
    static const char sm_chain0[MAX_BLOCK_SIZE];

    CRijndael() = default;
    virtual ~CRijndael();

    // Key length and block size must each be 16, 24 or 32. The first
    // blockSize bytes of chain become the initial and the current chain.
    void makeKey(const char* key, const char* chain = sm_chain0, int keyLength = 16, int blockSize = 16);

    // length must be a non-zero multiple of the block size. Any mode other
    // than CBC and CFB works as ECB.
    void encrypt(const char* in, char* result, size_t length, int mode = ECB);
    void decrypt(const char* in, char* result, size_t length, int mode = ECB);

    int getKeyLength() const;
    int getBlockSize() const;
    int getRounds() const;
    // Restores the current chain to the initial chain.
    void resetChain();

private:
    void checkUse(size_t length) const;
    void encryptBlock(const uint8_t* in, uint8_t* out) const;
    void decryptBlock(const uint8_t* in, uint8_t* out) const;

    bool m_bKeyInit = false;
    uint32_t m_Ke[MAX_ROUNDS + 1][MAX_BC] = {};  // encryption round keys
    uint32_t m_Kd[MAX_ROUNDS + 1][MAX_BC] = {};  // decryption round keys
    int m_keylength = 0;
    int m_blockSize = 0;
    int m_iROUNDS = 0;
    uint8_t m_chain0[MAX_BLOCK_SIZE] = {};
    uint8_t m_chain[MAX_BLOCK_SIZE] = {};
    // Source column of rows 1-3 for each column after ShiftRows and after
    // InvShiftRows, fixed by the block size when the key is made.
    uint8_t m_shiftFrom[3][MAX_BC] = {};
    uint8_t m_unshiftFrom[3][MAX_BC] = {};
};
