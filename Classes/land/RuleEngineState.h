// RuleEngineState: one instance of the procedural rule engine.
//
// The engine is a set of argument-free procedures over a work area and a
// handful of buffers and tables. Instead of process globals, every one of
// those lives here, so the script functions drive one instance on the main
// thread while the search AI's second revision owns another on its worker, and
// tests make fresh ones. Routines are free functions taking the instance. The
// state holds no heap memory besides the work-area block, so decisions never
// allocate. The revision switch selects the second revision's variant routines
// on an instance that otherwise runs the very same code.
#pragma once

#include "AIObject.h"
#include "CardDefs.h"
#include "HandRecord.h"

#include <cstdint>
#include <memory>

namespace gameai {

enum class Revision : uint8_t { First = 1, Second = 2 };

// The per-rank working table of the decomposition: seven rows of 16 bytes,
// indexed by rank index (0..12 for ranks 3..2, 13 small joker, 14 big joker).
enum RankRow : uint8_t {
    kRankValues = 0,        // the rank key of each index (constant row)
    kRankCounts = 1,        // cards of the rank not yet assigned
    kCountFlags = 2,        // bit n: count is n (0..3); bits 4-7: pair start/cover marks
    kPairLineFlags = 3,     // bits 0-3: further pair marks
    kTripleLineFlags = 4,   // bits 0-3: triple marks; bit 7: rank lies in a straight candidate run
    kBigCountFlags = 5,     // bit 0: count 4, bit 1: count 5, bit 2: count 6 (both jokers)
    kRunPosition = 6,       // position inside a straight candidate run, from 1 at its bottom
};
struct RankTable {
    uint8_t row[7][16];
};

// Where the engine takes "the current time in seconds" when it seeds the
// thread's generator; tests install a fixed clock to make deals reproducible.
using SecondsClock = unsigned (*)();
unsigned systemSecondsClock();

constexpr int kPlayBufferSize = 32;
constexpr int kAnalysisBufferSize = 20;

struct RuleEngineState {
    explicit RuleEngineState(Revision rev = Revision::First);

    Revision revision;
    SecondsClock clock = systemSecondsClock;

    // The work area; null while none exists.
    std::unique_ptr<AIObject> aiObjectBlock;

    // Play buffer: the play to beat, a play under construction, the classifier's input.
    uint8_t playBuffer[kPlayBufferSize] = {};
    uint8_t playBufferCount = 0;
    uint8_t classifiedType = 0;
    uint8_t classifiedKey = 0;

    // Input of a hand analysis (overwritten with rank keys by the preparation).
    uint8_t analysisCards[kAnalysisBufferSize] = {};
    uint16_t analysisCardCount = 0;
    uint8_t analysisIsLandlord = 0;

    RankTable rankTable = {};
    HandRecord workHandRecord = {};
    uint8_t straightCandidateTop = 0;
    uint8_t straightCandidateLength = 0;

    // Role views of the per-seat records and card lists (into the work area).
    HandRecord* landlordRec[kRecordsPerSeat] = {};
    HandRecord* afterLandlordRec[kRecordsPerSeat] = {};
    HandRecord* beforeLandlordRec[kRecordsPerSeat] = {};
    uint8_t* landlordCards = nullptr;
    uint8_t* afterLandlordCards = nullptr;
    uint8_t* beforeLandlordCards = nullptr;

    // Duels and per-role marks of the play analyses.
    uint8_t duelListA[16] = {};
    uint8_t duelListB[16] = {};
    uint16_t duelListACount = 0;
    uint8_t duelListBCount = 0;
    uint8_t duelExchanges = 0;
    uint8_t duelTopPlays = 0;
    uint8_t duelLowMarks = 0;
    uint8_t straightDuelFlag1 = 0;
    uint8_t straightDuelFlag2 = 0;
    uint8_t topTripleMark = 0;
    uint8_t topPairMark = 0;

    // The play to beat as the caller passed it, for the final check of a
    // follow by the card rules.
    uint8_t lastPlayCards[kAnalysisBufferSize] = {};
    uint8_t lastPlayCardCount = 0;
    // Cards in the three hands at the previous play choice; more cards than
    // that mean a new deal has started.
    uint8_t previousChoiceCardTotal = 0;

    // Values kept by the bid decision.
    uint8_t ownBidStrength = 0;
    uint8_t bidLevelResult = 0;
    uint8_t otherHandStrength = 0;

    // The full deck in EngineCard order at start; read by no decision.
    uint8_t cardMemory[kDeckSize] = {};
    // Constant rows: rank keys of the rank indices, single and pair kicker limits.
    uint8_t rankKeyRow[16] = {};
    uint8_t singleKickerRow[5] = {};
    uint8_t pairKickerRow[5] = {};

    // Deal table and the once-per-instance seeding of the random register.
    uint8_t deckTable[kDeckSize] = {};
    uint8_t randomRegisterSeeded = 0;

    // Bit g set when a routine of the second revision decided differently
    // from the first in its variant group g (1..8) since the bits were last
    // cleared; lets a side-by-side run of the two revisions account for every
    // difference.
    uint16_t variantsTaken = 0;

    bool hasWorkArea() const { return aiObjectBlock != nullptr; }
    AIObject& ai() { return *aiObjectBlock; }
    const AIObject& ai() const { return *aiObjectBlock; }
};

// Creates the work area (freeing a previous one): 1, or 0 when it cannot be
// allocated. Seeds the calling thread's generator from the clock.
int createAIObject(RuleEngineState& e);
// Frees the work area; a second call does nothing.
void clearAIObject(RuleEngineState& e);
// Creates the work area when none exists; false only when allocation fails.
bool ensureWorkArea(RuleEngineState& e);
// Sets the 54 bytes of the card memory to 0.
void resetCardMemory(RuleEngineState& e);
// Empties the three seat lists (0xFF), their counts, the chosen play's count,
// the landlord seat, the watch bytes and the auction bytes.
void resetPlayState(RuleEngineState& e);
// Writes second into a copy of first at one eighth of first's length; false
// (nothing written) when dst cannot hold both.
bool mergeBuffers(uint8_t* dst, int dstSize, const uint8_t* first, int firstSize,
                  const uint8_t* second, int secondSize);

// Reports a broken precondition of an engine routine (the engine's
// assertion diagnostic): one line on standard error, never an abort.
void engineDiagnostic(const char* condition);

}  // namespace gameai
