// AIObject: the rule engine's 16,384-byte work area.
//
// The engine's routines are byte arithmetic over fixed fields of one
// zero-filled block; they address those fields by byte offset as well as by
// name. The block is therefore a plain struct of bytes in block order with no
// padding, so offsetof(AIObject, field) is the field's offset and bytes() gives
// the same memory as raw bytes. Card lists hold 20 EngineCards padded with 0xFF
// beyond their count. Nothing after the last record holds data.
#pragma once

#include "HandRecord.h"

#include <cstddef>
#include <cstdint>

namespace gameai {

constexpr int kAIObjectSize = 16384;
constexpr int kSeatListSize = 20;   // every EngineCard list of the work area
constexpr int kRecordsPerSeat = 5;  // rec0 top inventory .. rec4 plan

struct AIObject {
    uint8_t landlordCardCount;
    uint8_t afterLandlordCardCount;
    uint8_t beforeLandlordCardCount;
    uint8_t myCardCount;
    uint8_t prevSeatCardCount;
    uint8_t nextSeatCardCount;
    uint8_t outCardCount;
    uint8_t randomRegister[4];  // r0..r3, read little-endian
    uint8_t strengthSpare;
    uint8_t handStrength;
    uint8_t bidLevel;
    uint8_t nextSeatCards[kSeatListSize];
    uint8_t myCards[kSeatListSize];
    uint8_t prevSeatCards[kSeatListSize];
    uint8_t exchangeNextCards[kSeatListSize];
    uint8_t exchangeMyCards[kSeatListSize];
    uint8_t exchangePrevCards[kSeatListSize];
    // The chosen play: 20 cards returned, 32 bytes cleared and copied, inside a
    // 96-byte region whose zero tail ends any scan for a closing zero key.
    uint8_t outCards[96];
    uint8_t lastPlayType;
    uint8_t lastPlayKey;
    uint8_t lastPlayInfo[4];  // byte 0: card count of the play to beat
    uint8_t bottomCards[3];
    uint8_t topBidRule;   // also the bid counter of the auction bookkeeping
    uint8_t landlordSeat; // 0 this seat, 1 the next seat, 2 the previous seat
    // Auction bookkeeping: highest bid, its bidder, last bid of each seat.
    uint8_t auctionHighestBid;
    uint8_t auctionBidder;
    uint8_t auctionSeatBids[3];
    uint8_t myRole;  // 0 landlord, 1 farmer after the landlord, 2 farmer before it
    uint8_t lastMoverSeat;
    uint8_t farmerLastPair;
    uint8_t farmerTopSingle;
    uint8_t landlordLastPair;
    uint8_t landlordTopSingle;
    uint8_t landlordDuelTable[30];
    uint8_t afterLandlordDuelTable[30];
    uint8_t beforeLandlordDuelTable[30];
    uint8_t landlordStraightFlags[2];
    uint8_t afterFarmerStraightFlags[2];
    uint8_t beforeFarmerStraightFlags[2];
    uint8_t landlordSafeSingles[16];
    uint8_t landlordSafePairs[16];
    uint8_t afterFarmerSafeSingles[16];
    uint8_t afterFarmerSafePairs[16];
    uint8_t beforeFarmerSafeSingles[16];
    uint8_t beforeFarmerSafePairs[16];
    uint8_t landlordSingleKickers;
    uint8_t landlordPairKickers;
    uint8_t afterFarmerSingleKickers;
    uint8_t afterFarmerPairKickers;
    uint8_t beforeFarmerSingleKickers;
    uint8_t beforeFarmerPairKickers;
    uint8_t landlordTwosAsSingles;
    uint8_t beforeFarmerTwosAsSingles;
    uint8_t afterFarmerTwosAsSingles;
    uint8_t landlordHoldsTopSingle;
    uint8_t beforeLandlordTopSingle;
    uint8_t afterLandlordTopSingle;
    uint8_t landlordHoldsTopPair;
    uint8_t beforeLandlordTopPair;
    uint8_t afterLandlordTopPair;
    uint8_t landlordHoldsTopTriple;
    uint8_t beforeLandlordTopTriple;
    uint8_t afterLandlordTopTriple;
    uint8_t landlordOutlook[3];
    uint8_t beforeFarmerOutlook[3];
    uint8_t afterFarmerOutlook[3];
    uint8_t landlordCautionFlag;
    uint8_t landlordPassedSingle;
    HandRecord myRec[kRecordsPerSeat];
    HandRecord nextSeatRec[kRecordsPerSeat];
    HandRecord prevSeatRec[kRecordsPerSeat];
    uint8_t unused[kAIObjectSize - 2138];

    uint8_t* bytes() { return reinterpret_cast<uint8_t*>(this); }
    const uint8_t* bytes() const { return reinterpret_cast<const uint8_t*>(this); }
};

static_assert(sizeof(AIObject) == kAIObjectSize, "the work area is one 16 KiB block");
static_assert(alignof(AIObject) == 1, "fields are bytes: no padding between them");
// Spot checks of the block order: the routines rely on these offsets.
static_assert(offsetof(AIObject, randomRegister) == 7, "");
static_assert(offsetof(AIObject, handStrength) == 12, "");
static_assert(offsetof(AIObject, nextSeatCards) == 14, "");
static_assert(offsetof(AIObject, myCards) == 34, "");
static_assert(offsetof(AIObject, outCards) == 134, "");
static_assert(offsetof(AIObject, lastPlayType) == 230, "");
static_assert(offsetof(AIObject, landlordSeat) == 240, "");
static_assert(offsetof(AIObject, landlordTopSingle) == 251, "");
static_assert(offsetof(AIObject, landlordPassedSingle) == 472, "");
static_assert(offsetof(AIObject, myRec) == 473, "");
static_assert(offsetof(AIObject, prevSeatRec) == 473 + 10 * 111, "");

}  // namespace gameai
