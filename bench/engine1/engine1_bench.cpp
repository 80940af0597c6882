// Speed of the rule engine's analysis of a position: the five hand records of
// all three seats (top inventory, three decompositions, multiplicity record)
// that every play decision starts from.
//
// 10,000 deals from a fixed seed; each deal gives the landlord (a different
// seat each deal) the three bottom cards, and one position is the three seat
// analyses with the role views and top holders. Prints the median and 99th
// percentile time per position, the heap allocations made inside the timed
// work (goal: none; counted by a replaced global operator new), and an FNV-1a
// signature of every record, so a change in behaviour shows at once.
#include "AllocationCounter.h"
#include "CardDefs.h"
#include "RoleViews.h"
#include "RuleEngineState.h"
#include "SeatAnalysis.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>


namespace {

using Clock = std::chrono::steady_clock;
using namespace gameai;

constexpr int kDeals = 10000;
constexpr uint32_t kSeed = 20261217;

struct Signature {
    uint64_t hash = 1469598103934665603ull;
    void add(const uint8_t* bytes, size_t n) {
        for (size_t i = 0; i < n; ++i) {
            hash ^= bytes[i];
            hash *= 1099511628211ull;
        }
    }
};

// Loads one deal: 17 cards per seat, the bottom three to the landlord.
void loadDeal(RuleEngineState& e, const std::array<uint8_t, kDeckSize>& deck, int landlordSeat) {
    AIObject& ai = e.ai();
    uint8_t* lists[3] = {ai.myCards, ai.nextSeatCards, ai.prevSeatCards};
    uint8_t* counts[3] = {&ai.myCardCount, &ai.nextSeatCardCount, &ai.prevSeatCardCount};
    for (int seat = 0; seat < 3; ++seat) {
        std::memcpy(lists[seat], deck.data() + 17 * seat, 17);
        *counts[seat] = 17;
    }
    std::memcpy(lists[landlordSeat] + 17, deck.data() + 51, 3);
    *counts[landlordSeat] = 20;
    ai.landlordSeat = static_cast<uint8_t>(landlordSeat);
    padSeatCards(e);
}

// One position: what the play choice computes before it picks a routine.
void analysePosition(RuleEngineState& e) {
    mapRecordsToRoles(e);
    mapCardCountsToRoles(e);
    roleFromLandlordSeat(e);
    analyseNextSeat(e);
    analysePrevSeat(e);
    analyseMySeat(e);
    noteLandlordTopSingle(e);
    noteFarmerTopSingle(e);
    noteTopHolders(e);
}

}  // namespace

int main() {
    RuleEngineState engine;
    if (createAIObject(engine) != 1) return 1;
    std::mt19937 rng(kSeed);
    std::array<uint8_t, kDeckSize> deck;
    for (int i = 0; i < kDeckSize; ++i) deck[static_cast<size_t>(i)] = engineDeckCard(i);

    std::vector<double> micros;
    micros.reserve(kDeals);
    Signature signature;
    long allocations = 0;
    long planPlays = 0;

    for (int d = 0; d < kDeals; ++d) {
        std::shuffle(deck.begin(), deck.end(), rng);
        loadDeal(engine, deck, d % 3);
        const long before = allocationCount();
        const Clock::time_point start = Clock::now();
        analysePosition(engine);
        const Clock::time_point end = Clock::now();
        allocations += allocationCount() - before;
        micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
        const AIObject& ai = engine.ai();
        signature.add(reinterpret_cast<const uint8_t*>(ai.myRec), 15 * sizeof(HandRecord));
        signature.add(&ai.landlordHoldsTopSingle, 9);
        planPlays += ai.myRec[4].handCount() + ai.nextSeatRec[4].handCount() + ai.prevSeatRec[4].handCount();
    }

    std::vector<double> sorted = micros;
    std::sort(sorted.begin(), sorted.end());
    const double median = sorted[sorted.size() / 2];
    const double p99 = sorted[static_cast<size_t>(static_cast<double>(sorted.size()) * 0.99)];
    std::printf("rule engine position analysis (3 seats x 5 records) over %d seeded deals\n", kDeals);
    std::printf("  median per position:   %.2f us\n", median);
    std::printf("  99th percentile:       %.2f us\n", p99);
    std::printf("  allocations per position: %.3f (goal: 0)\n", static_cast<double>(allocations) / kDeals);
    std::printf("  mean plays per plan:   %.3f\n", static_cast<double>(planPlays) / (3.0 * kDeals));
    std::printf("  signature: %016llx\n", static_cast<unsigned long long>(signature.hash));
    return 0;
}
