// HandRecord: the rule engine's split of one hand into the plays it would make.
//
// The record is a flat array of 111 bytes made of groups. A group is a count
// byte, an always-zero entry 0 and the entries 1..count, so every list is
// 1-based with its count in front, the form all engine routines index by hand.
// The play routines address the record by these byte offsets, so the layout is
// fixed here once and never reordered. Every append is bounded by the group's
// capacity: no input, however malformed, writes into the next group.
#pragma once

#include <cstdint>
#include <cstring>

namespace gameai {

// One group of the record: where its count byte stands and how many entries fit.
struct HandGroup {
    uint8_t offset;
    uint8_t capacity;
};

namespace hr {
constexpr HandGroup kSingles{0, 15};
constexpr HandGroup kPairs{17, 11};
constexpr HandGroup kTriples{30, 7};
constexpr HandGroup kBombs{39, 6};
constexpr HandGroup kQuints{47, 2};
constexpr HandGroup kRocket{51, 1};  // entry 1 is the rocket's key 0x5F
constexpr HandGroup kPairLine3{54, 4};
constexpr HandGroup kPairLine4{60, 3};
constexpr HandGroup kPairLine5{65, 3};
constexpr HandGroup kPairLine6{70, 2};
constexpr HandGroup kTripleLine2{78, 4};
constexpr HandGroup kTripleLine3{84, 3};
constexpr HandGroup kTripleLine4{89, 2};
constexpr HandGroup kTripleLine5{93, 2};

// Fields outside the plain groups.
constexpr uint8_t kLongPairLineCount = 74;   // 0 or 1
constexpr uint8_t kLongPairLineLength = 76;  // number of pairs
constexpr uint8_t kLongPairLineTop = 77;     // top rank
constexpr uint8_t kStraightCount = 97;       // straight k: length at 97 + 2k, top at 98 + 2k
constexpr uint8_t kStraightCapacity = 5;
constexpr uint8_t kHandCount = 109;
constexpr uint8_t kBombRocketCount = 110;
constexpr int kSize = 111;
}  // namespace hr

struct HandRecord {
    uint8_t bytes[hr::kSize];

    void clear() { std::memset(bytes, 0, sizeof bytes); }

    uint8_t count(HandGroup g) const { return bytes[g.offset]; }
    // Entry k (1-based) of a group; 0 outside 1..capacity, like an empty entry.
    uint8_t at(HandGroup g, int k) const {
        return (k >= 1 && k <= g.capacity) ? bytes[g.offset + 1 + k] : 0;
    }
    uint8_t first(HandGroup g) const { return at(g, 1); }
    uint8_t last(HandGroup g) const { return at(g, count(g)); }
    // Appends one entry; a full group keeps its entries and answers false.
    bool append(HandGroup g, uint8_t value) {
        const uint8_t n = bytes[g.offset];
        if (n >= g.capacity) return false;
        bytes[g.offset + 2 + n] = value;
        bytes[g.offset] = static_cast<uint8_t>(n + 1);
        return true;
    }

    uint8_t straightCount() const { return bytes[hr::kStraightCount]; }
    uint8_t straightLength(int k) const {
        return (k >= 1 && k <= hr::kStraightCapacity) ? bytes[hr::kStraightCount + 2 * k] : 0;
    }
    uint8_t straightTop(int k) const {
        return (k >= 1 && k <= hr::kStraightCapacity) ? bytes[hr::kStraightCount + 1 + 2 * k] : 0;
    }
    bool appendStraight(uint8_t length, uint8_t top) {
        const uint8_t n = bytes[hr::kStraightCount];
        if (n >= hr::kStraightCapacity) return false;
        bytes[hr::kStraightCount + 2 * (n + 1)] = length;
        bytes[hr::kStraightCount + 1 + 2 * (n + 1)] = top;
        bytes[hr::kStraightCount] = static_cast<uint8_t>(n + 1);
        return true;
    }
    void setStraight(int k, uint8_t length, uint8_t top) {
        bytes[hr::kStraightCount + 2 * k] = length;
        bytes[hr::kStraightCount + 1 + 2 * k] = top;
    }

    uint8_t singleCount() const { return count(hr::kSingles); }
    uint8_t pairCount() const { return count(hr::kPairs); }
    uint8_t tripleCount() const { return count(hr::kTriples); }
    uint8_t bombCount() const { return count(hr::kBombs); }
    uint8_t quintCount() const { return count(hr::kQuints); }
    uint8_t rocketCount() const { return count(hr::kRocket); }
    uint8_t longPairLineCount() const { return bytes[hr::kLongPairLineCount]; }
    uint8_t longPairLineLength() const { return bytes[hr::kLongPairLineLength]; }
    uint8_t longPairLineTop() const { return bytes[hr::kLongPairLineTop]; }
    uint8_t handCount() const { return bytes[hr::kHandCount]; }
    uint8_t bombRocketCount() const { return bytes[hr::kBombRocketCount]; }
};
static_assert(sizeof(HandRecord) == 111, "the record is addressed by byte offsets");

}  // namespace gameai
