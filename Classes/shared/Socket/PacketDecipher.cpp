// See PacketDecipher.h. The vector form handles whole 64-byte blocks (16
// words) and leaves the rest to the scalar form; both carry the key and the
// substitution index across the seam.
#include "PacketDecipher.h"

// GCC 12's vector headers start some intrinsics from an undefined register,
// which its own flow analysis then reports; nothing here reads such a value.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <immintrin.h>

#include <cstring>

#include "CipherTables.h"

namespace {

// Each 16-bit half goes through the same multiply and add on its own, and the bits from 16 up
// become the matching half of the next key. Only the enciphered word goes in, which is what lets
// the vector form compute sixteen steps at once.
inline uint32_t keyStep(uint32_t word) {
    const uint32_t high = ((word >> 16) * kCipherKeyMultiplier + kCipherKeyAddend) >> 16;
    const uint32_t low = ((word & 0xFFFF) * kCipherKeyMultiplier + kCipherKeyAddend) >> 16;
    return ((high << 16) | low) ^ kCipherKeyMask;
}

// Built byte by byte, so neither the alignment of the body nor the host's byte order matters.
inline uint32_t loadLe32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

// The subtraction wraps modulo 256: a table value of 5 with index 9 gives 252.
inline uint8_t substitute(uint32_t word, unsigned byte, uint8_t index) {
    return static_cast<uint8_t>(kCipherRecvTable[(word >> (8 * byte)) & 0xFF] - index);
}

// All three features are required, because the block code uses byte permutes and byte masks
// besides the plain 512-bit operations. The init call comes first since this runs during static
// initialization.
bool processorHasVectorForm() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
           __builtin_cpu_supports("avx512vbmi");
#else
    return false;
#endif
}

// Until this is initialized it reads as false, so an earlier call takes the scalar form and still
// gets the same bytes.
const bool kHasVectorForm = processorHasVectorForm();

#if defined(__x86_64__) || defined(__i386__)
// Whole 64-byte blocks: 16 words per step. The keys of a block are the key
// carried in followed by the key steps of the block's first 15 enciphered
// words; the step of its last word is carried to the next block.
__attribute__((target("avx512f,avx512bw,avx512vbmi"))) uint32_t decipherBlocks(uint8_t* body, uint32_t blocks,
                                                                               uint32_t& keyInOut,
                                                                               uint8_t& indexInOut) {
    // The 256-entry table is split into quarters because one two-source byte permute can reach
    // only 128 entries.
    const __m512i table0 = _mm512_loadu_si512(kCipherRecvTable.data());
    const __m512i table1 = _mm512_loadu_si512(kCipherRecvTable.data() + 64);
    const __m512i table2 = _mm512_loadu_si512(kCipherRecvTable.data() + 128);
    const __m512i table3 = _mm512_loadu_si512(kCipherRecvTable.data() + 192);
    const __m512i multiplier = _mm512_set1_epi32(static_cast<int>(kCipherKeyMultiplier));
    const __m512i addend = _mm512_set1_epi32(static_cast<int>(kCipherKeyAddend));
    const __m512i keyMask = _mm512_set1_epi32(static_cast<int>(kCipherKeyMask));
    const __m512i lowHalf = _mm512_set1_epi32(0xFFFF);
    const __m512i indexStep = _mm512_set1_epi8(static_cast<char>(3 * 64));
    alignas(64) uint8_t firstIndexes[64];
    // Byte i of a block uses the starting index plus 3 * i, modulo 256: from 250, byte 2 gets 0.
    // Adding 192 to every lane then moves them all to the next block.
    for (int i = 0; i < 64; ++i) firstIndexes[i] = static_cast<uint8_t>(indexInOut + 3 * i);
    __m512i indexes = _mm512_load_si512(firstIndexes);
    __m512i carried = _mm512_set1_epi32(static_cast<int>(keyInOut));  // lane 15 is read
    __m512i sums = _mm512_setzero_si512();
    for (uint32_t b = 0; b < blocks; ++b) {
        uint8_t* at = body + 64 * b;
        const __m512i enciphered = _mm512_loadu_si512(at);
        // The same arithmetic as keyStep, on all 16 words; the two halves are joined and masked
        // below.
        const __m512i low = _mm512_srli_epi32(
            _mm512_add_epi32(_mm512_mullo_epi32(_mm512_and_si512(enciphered, lowHalf), multiplier), addend), 16);
        const __m512i high = _mm512_srli_epi32(
            _mm512_add_epi32(_mm512_mullo_epi32(_mm512_srli_epi32(enciphered, 16), multiplier), addend), 16);
        const __m512i steps = _mm512_xor_si512(_mm512_or_si512(_mm512_slli_epi32(high, 16), low), keyMask);
        // Shifts the steps up by one word: lane 0 takes lane 15 of the previous block, and lanes 1
        // to 15 take steps 0 to 14. Each word thus meets the key made from the word before it.
        const __m512i keys = _mm512_alignr_epi32(steps, carried, 15);
        carried = steps;
        const __m512i mixed = _mm512_xor_si512(enciphered, keys);
        // The permutes look at the low seven bits of each byte, and the top bit then picks the
        // result. For 0x85, lower holds entry 5 and upper entry 133; the set top bit selects
        // upper.
        const __m512i lower = _mm512_permutex2var_epi8(table0, mixed, table1);
        const __m512i upper = _mm512_permutex2var_epi8(table2, mixed, table3);
        const __m512i plain =
            _mm512_sub_epi8(_mm512_mask_blend_epi8(_mm512_movepi8_mask(mixed), lower, upper), indexes);
        indexes = _mm512_add_epi8(indexes, indexStep);
        // Adds each group of eight plain bytes into a 64-bit lane, so the byte sums do not wrap
        // inside the loop.
        sums = _mm512_add_epi64(sums, _mm512_sad_epu8(plain, _mm512_setzero_si512()));
        _mm512_storeu_si512(at, plain);
    }
    // Rotates lane 15, the step of the last word, into lane 0, the only lane the conversion reads.
    keyInOut = static_cast<uint32_t>(_mm512_cvtsi512_si32(_mm512_alignr_epi32(carried, carried, 15)));
    indexInOut = static_cast<uint8_t>(indexInOut + 192u * blocks);
    return static_cast<uint32_t>(_mm512_reduce_add_epi64(sums));
}
#endif

}  // namespace

// A count of 0 changes nothing and returns 0. A body may be split between calls only at a multiple
// of four bytes, because a partial word is treated as the padded end of the packet and steps the
// key as a whole word.
uint8_t decipherPacketBodyScalar(uint8_t* body, uint32_t count, uint32_t& keyInOut, uint8_t& indexInOut) {
    uint32_t key = keyInOut;
    uint8_t index = indexInOut;
    uint32_t sum = 0;
    const uint32_t words = count / 4;
    for (uint32_t w = 0; w < words; ++w) {
        uint8_t* at = body + 4 * w;
        const uint32_t enciphered = loadLe32(at);
        const uint32_t mixed = enciphered ^ key;
        // The next key comes from the word as received, so mixed must take the old key before this
        // line replaces it.
        key = keyStep(enciphered);
        const uint8_t b0 = substitute(mixed, 0, index);
        const uint8_t b1 = substitute(mixed, 1, static_cast<uint8_t>(index + 3));
        const uint8_t b2 = substitute(mixed, 2, static_cast<uint8_t>(index + 6));
        const uint8_t b3 = substitute(mixed, 3, static_cast<uint8_t>(index + 9));
        at[0] = b0;
        at[1] = b1;
        at[2] = b2;
        at[3] = b3;
        sum += static_cast<uint32_t>(b0) + b1 + b2 + b3;
        index = static_cast<uint8_t>(index + 12);
    }
    const uint32_t rest = count % 4;
    if (rest > 0) {
        // The untransmitted pad bytes were the sender's zeros XORed with the
        // key's own top bytes: rebuild the whole word from the key.
        uint8_t* at = body + 4 * words;
        // With rest 3 the mask is 0xFFFFFF, so only the top byte is borrowed from the key. XORed
        // with that same key below, the borrowed bytes become zero again.
        const uint32_t realBytes = (1u << (8 * rest)) - 1;
        uint32_t enciphered = key & ~realBytes;
        for (uint32_t k = 0; k < rest; ++k) enciphered |= static_cast<uint32_t>(at[k]) << (8 * k);
        const uint32_t mixed = enciphered ^ key;
        key = keyStep(enciphered);
        // Only the real bytes are written, summed and counted in the index: rest 2 advances it by
        // 6, not by the 12 of a full word.
        for (uint32_t k = 0; k < rest; ++k) {
            at[k] = substitute(mixed, k, index);
            sum += at[k];
            index = static_cast<uint8_t>(index + 3);
        }
    }
    keyInOut = key;
    indexInOut = index;
    return static_cast<uint8_t>(sum);
}

bool decipherPacketBodyVector(uint8_t* body, uint32_t count, uint32_t& key, uint8_t& index, uint8_t& sum) {
#if defined(__x86_64__) || defined(__i386__)
    if (!kHasVectorForm) return false;
    const uint32_t blocks = count / 64;
    // The blocks must run first, since they leave the key and index where the scalar tail picks
    // them up. For 150 bytes, two blocks cover 128 and the tail takes 22: five words and two
    // bytes.
    const uint32_t blockSum = blocks > 0 ? decipherBlocks(body, blocks, key, index) : 0;
    sum = static_cast<uint8_t>(blockSum + decipherPacketBodyScalar(body + 64 * blocks, count - 64 * blocks, key, index));
    return true;
#else
    (void)body, (void)count, (void)key, (void)index, (void)sum;
    return false;
#endif
}

// Below 64 bytes there is no whole block to gain from. When the vector form declines, body, key
// and index are untouched, so the scalar form starts from the same state.
uint8_t decipherPacketBody(uint8_t* body, uint32_t count, uint32_t& key, uint8_t& index) {
    uint8_t sum = 0;
    if (count >= 64 && decipherPacketBodyVector(body, count, key, index, sum)) return sum;
    return decipherPacketBodyScalar(body, count, key, index);
}
