// Lifecycle of one rule-engine instance: the work area, the card memory and
// the two helper operations of the module (see RuleEngineState.h).
#include "RuleEngineState.h"

#include "RoleViews.h"
#include "ThreadRandom.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <new>

namespace gameai {

namespace {
// Sets up, resets and tears down a rule-engine instance. The constructor fills the constant rows
// and both decks but makes no work area; createAIObject allocates that and maps the role views,
// and clearAIObject frees it again. resetPlayState writes straight into the work area, so
// ensureWorkArea or createAIObject must have succeeded before it.
constexpr uint8_t kRankKeyRow[16] = {0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A,
                                     0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x5F, 0x6F, 0x00};
constexpr uint8_t kSingleKickerRow[5] = {0x08, 0x0B, 0x0D, 0x0F, 0x70};
constexpr uint8_t kPairKickerRow[5] = {0x06, 0x0A, 0x0D, 0x0F, 0x10};

// The views are raw pointers into the work area, so they have to be nulled whenever that block is
// released, or they would dangle.
void clearViews(RuleEngineState& e) {
    for (int k = 0; k < kRecordsPerSeat; ++k) {
        e.landlordRec[k] = e.afterLandlordRec[k] = e.beforeLandlordRec[k] = nullptr;
    }
    e.landlordCards = e.afterLandlordCards = e.beforeLandlordCards = nullptr;
}
}  // namespace

unsigned systemSecondsClock() { return static_cast<unsigned>(std::time(nullptr)); }

void engineDiagnostic(const char* condition) {
    std::fprintf(stderr, "rule engine: precondition failed: %s\n", condition);
}

RuleEngineState::RuleEngineState(Revision rev) : revision(rev) {
    std::memcpy(rankKeyRow, kRankKeyRow, sizeof rankKeyRow);
    std::memcpy(singleKickerRow, kSingleKickerRow, sizeof singleKickerRow);
    std::memcpy(pairKickerRow, kPairKickerRow, sizeof pairKickerRow);
    for (int i = 0; i < kDeckSize; ++i) {
        cardMemory[i] = engineDeckCard(i);
        deckTable[i] = deckByteAt(i);
    }
}

int createAIObject(RuleEngineState& e) {
    threadSrand(e.clock());
    // A repeated creation releases the previous block: nothing of it is used again.
    e.aiObjectBlock.reset();
    clearViews(e);
    // With nothrow a failed allocation gives null instead of an exception; the instance is then
    // left with no work area and null views.
    e.aiObjectBlock.reset(new (std::nothrow) AIObject());  // value-initialised: all zero
    if (!e.aiObjectBlock) return 0;
    mapRecordsToRoles(e);
    return 1;
}

void clearAIObject(RuleEngineState& e) {
    if (!e.aiObjectBlock) return;
    e.aiObjectBlock.reset();
    clearViews(e);
}

// An existing area is kept with its contents, since creation runs only when there is none.
bool ensureWorkArea(RuleEngineState& e) { return e.hasWorkArea() || createAIObject(e) == 1; }

void resetCardMemory(RuleEngineState& e) { std::memset(e.cardMemory, 0, sizeof e.cardMemory); }

void resetPlayState(RuleEngineState& e) {
    AIObject& ai = e.ai();
    // 0xFF marks an empty card position, so clearing these lists to 0 would not empty them.
    std::memset(ai.myCards, 0xFF, sizeof ai.myCards);
    std::memset(ai.nextSeatCards, 0xFF, sizeof ai.nextSeatCards);
    std::memset(ai.prevSeatCards, 0xFF, sizeof ai.prevSeatCards);
    ai.myCardCount = ai.nextSeatCardCount = ai.prevSeatCardCount = 0;
    ai.outCardCount = 0;
    // Seat 0 is also a real seat, so this value does not mean that no landlord is set. The role
    // views are not remapped here.
    ai.landlordSeat = 0;
    ai.farmerLastPair = ai.farmerTopSingle = ai.landlordLastPair = ai.landlordTopSingle = 0;
    ai.auctionHighestBid = ai.auctionBidder = 0;
    std::memset(ai.auctionSeatBids, 0, sizeof ai.auctionSeatBids);
}

bool mergeBuffers(uint8_t* dst, int dstSize, const uint8_t* first, int firstSize,
                  const uint8_t* second, int secondSize) {
    // Negative sizes are refused first because the casts below would turn them into huge lengths.
    if (firstSize < 0 || secondSize < 0 || dstSize < firstSize + secondSize) {
        engineDiagnostic("nSize >= nSize1 + nSize2");
        return false;
    }
    std::memset(dst, 0, static_cast<size_t>(dstSize));
    // With sizes 16 and 4, head is 2: two bytes of first, four of second at offset 2, then the
    // other 14 of first at offset 6. In a 32-byte dst, bytes 20 to 31 stay zero.
    const int head = firstSize / 8;
    std::memcpy(dst, first, static_cast<size_t>(head));
    std::memcpy(dst + head, second, static_cast<size_t>(secondSize));
    std::memcpy(dst + head + secondSize, first + head, static_cast<size_t>(7 * firstSize / 8));
    return true;
}

}  // namespace gameai
