// Register step, key sort and the two deal shuffles (see RuleEngineRandom.h).
#include "RuleEngineRandom.h"

#include "ThreadRandom.h"

#include <cstring>
#include <utility>

namespace gameai {

namespace {
// Deals a 54-card deck by tagging each card with a byte of a shift register and sorting on the
// tags. The two public shuffles differ only in their source: one starts from the fixed full deck,
// the other from the instance's deck table, which it then overwrites, so its deals build on each
// other. Both run through shuffleFrom, which steps the register kept in the work area, so that
// area must exist first.
constexpr int kDeckSum = 1769;
constexpr int kShufflePairs = 56;  // 14 iterations of four; the last two cards are zero

void seedRegisterOnce(RuleEngineState& e) {
    if (e.randomRegisterSeeded) return;
    for (int j = 0; j < 4; ++j) e.ai().randomRegister[j] = static_cast<uint8_t>(threadRand() & 0xFF);
    e.randomRegisterSeeded = 1;
}

// The shuffle shared by both deal operations; source holds 54 DeckBytes.
void shuffleFrom(RuleEngineState& e, const uint8_t* source, uint8_t* out) {
    // Seeding comes before seedRegisterOnce so that the register's first four bytes are drawn from
    // the clock's seed.
    threadSrand(e.clock());
    seedRegisterOnce(e);
    uint8_t cards[kShufflePairs] = {};
    std::memcpy(cards, source, kDeckSize);
    uint8_t pairs[2 * kShufflePairs];
    uint8_t* reg = e.ai().randomRegister;
    for (int k = 0; k < kShufflePairs / 4; ++k) {
        // From card 24 on the tags also depend on this draw; after the first shuffle it is the
        // only one that brings the clock into a deal.
        if (k == 6) reg[0] = static_cast<uint8_t>(threadRand() & 0xFF);
        stepRandomRegister(e);
        for (int j = 0; j < 4; ++j) {
            pairs[2 * (4 * k + j)] = cards[4 * k + j];
            pairs[2 * (4 * k + j) + 1] = reg[j];
        }
    }
    // Only the first 54 pairs are sorted, so the two zero bytes that fill up the last group of
    // four never reach out.
    sortByRandomKey(pairs, kDeckSize);
    for (int i = 0; i < kDeckSize; ++i) out[i] = pairs[2 * i];
}
}  // namespace

uint32_t randomRegisterWord(const AIObject& ai) {
    const uint8_t* r = ai.randomRegister;
    return uint32_t(r[0]) | uint32_t(r[1]) << 8 | uint32_t(r[2]) << 16 | uint32_t(r[3]) << 24;
}

void setRandomRegisterWord(AIObject& ai, uint32_t word) {
    for (int j = 0; j < 4; ++j) ai.randomRegister[j] = static_cast<uint8_t>(word >> (8 * j));
}

void stepRandomRegister(RuleEngineState& e) {
    AIObject& ai = e.ai();
    const uint32_t before = randomRegisterWord(ai);
    // From word 0 the feedback is 1 and the register steps to 1, then 2, 4 and 9.
    const uint32_t feedback =
        1u ^ (before >> 31 & 1u) ^ (before >> 21 & 1u) ^ (before >> 1 & 1u) ^ (before & 1u);
    const uint32_t after = (before << 1) | feedback;
    // All ones feed back 1 and reproduce themselves; without the restart every later card would
    // get tag 255.
    if (after == before) {
        static constexpr uint8_t kRestart[4] = {0x55, 0xAA, 0x55, 0xAA};
        std::memcpy(ai.randomRegister, kRestart, 4);
        return;
    }
    setRandomRegisterWord(ai, after);
}

void sortByRandomKey(uint8_t* pairs, int count) {
    for (int pass = 0; pass < count - 1; ++pass) {
        bool swapped = false;
        for (int i = 0; i < count - 1 - pass; ++i) {
            // The strict comparison leaves cards with equal keys in their source order.
            if (pairs[2 * i + 1] > pairs[2 * i + 3]) {
                std::swap(pairs[2 * i], pairs[2 * i + 2]);
                std::swap(pairs[2 * i + 1], pairs[2 * i + 3]);
                swapped = true;
            }
        }
        if (!swapped) break;
    }
}

void shuffleDeckForDeal(RuleEngineState& e, uint8_t out[kDeckSize]) {
    uint8_t fullDeck[kDeckSize];
    for (int i = 0; i < kDeckSize; ++i) fullDeck[i] = deckByteAt(i);
    shuffleFrom(e, fullDeck, out);
}

int shuffleDeckTable(RuleEngineState& e, uint8_t out[kDeckSize]) {
    int sum = 0;
    for (int i = 0; i < kDeckSize; ++i) sum += e.deckTable[i];
    // Only the sum is compared, so the changed order left by earlier shuffles passes.
    if (sum != kDeckSum) {
        engineDiagnostic("deck table sum == 1769");
        for (int i = 0; i < kDeckSize; ++i) e.deckTable[i] = deckByteAt(i);
    }
    uint8_t source[kDeckSize];
    std::memcpy(source, e.deckTable, kDeckSize);
    shuffleFrom(e, source, out);
    std::memcpy(e.deckTable, out, kDeckSize);
    return kDeckSize;
}

}  // namespace gameai
