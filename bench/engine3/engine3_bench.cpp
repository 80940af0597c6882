// Speed of the rule engine's second instance (chooseOutCardsLegacy) per
// decision, the way the search AI calls it.
//
// Positions come from seeded self-play deals of the second revision against
// itself (about 1,000 decisions); each is then timed on its own through the
// fourteen-argument entry. Prints the median, 99th percentile and maximum time
// per decision, heap allocations inside the timed calls (goal: none; counted
// by a replaced global operator new), whole deals per second, and an FNV-1a
// signature of every answer. A fresh instance starts its random register at
// zero, so the signature is the same on every run. Then the independent
// referee judges 10,000 second-revision deals (pass --quick to skip).
#include "AllocationCounter.h"
#include "SelfPlay.h"

#include "LegacyEngine.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>


namespace {

using Clock = std::chrono::steady_clock;

constexpr int kPositions = 1000;
constexpr int kRefereeDeals = 10000;
constexpr uint32_t kSeed = 20261217;

struct Position {
    uint8_t mine[20], next[20], prev[20], last[20];
    uint8_t mineCount, nextCount, prevCount, lastCount, lastMoverSeat, landlordSeat;
};

uint8_t copyCards(uint8_t* dst, const selfplay::Cards& src) {
    std::copy(src.begin(), src.end(), dst);
    return static_cast<uint8_t>(src.size());
}

Position record(const selfplay::Table& t, int seat) {
    Position p{};
    const int next = (seat + 1) % 3, prev = (seat + 2) % 3;
    p.mineCount = copyCards(p.mine, t.hands[seat]);
    p.nextCount = copyCards(p.next, t.hands[next]);
    p.prevCount = copyCards(p.prev, t.hands[prev]);
    p.lastCount = copyCards(p.last, t.toBeat);
    p.lastMoverSeat = t.lastMover < 0 ? 0 : static_cast<uint8_t>((t.lastMover - seat + 3) % 3);
    p.landlordSeat = static_cast<uint8_t>((t.landlord - seat + 3) % 3);
    return p;
}

uint8_t ask(const Position& p, uint8_t out[20]) {
    uint8_t count = 0;
    gameai::chooseOutCardsLegacy(p.mine, p.mineCount, p.prev, p.prevCount, p.next, p.nextCount, p.last, p.lastCount,
                                 p.lastMoverSeat, p.landlordSeat, 0, 0x6F, out, &count);
    return count;
}

std::array<selfplay::Chooser, 3> legacyPlayers(std::vector<Position>* positions) {
    auto chooser = [positions](const selfplay::Table& t, int seat) {
        const Position p = record(t, seat);
        if (positions && positions->size() < static_cast<size_t>(kPositions)) positions->push_back(p);
        uint8_t out[20];
        const uint8_t count = ask(p, out);
        return selfplay::Cards(out, out + count);
    };
    return {chooser, chooser, chooser};
}

}  // namespace

int main(int argc, char** argv) {
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    if (gameai::createAIObjectLegacy() != 1) return 1;

    std::vector<Position> positions;
    positions.reserve(kPositions);
    for (uint32_t deal = 0; positions.size() < static_cast<size_t>(kPositions); ++deal)
        selfplay::playDeal(selfplay::dealTable(kSeed + deal, deal % 3), legacyPlayers(&positions));

    std::vector<double> micros;
    micros.reserve(positions.size());
    uint64_t signature = 1469598103934665603ull;
    long allocations = 0;
    for (const Position& p : positions) {
        uint8_t out[20];
        const long before = allocationCount();
        const auto start = Clock::now();
        const uint8_t count = ask(p, out);
        const auto stop = Clock::now();
        allocations += allocationCount() - before;
        micros.push_back(std::chrono::duration<double, std::micro>(stop - start).count());
        for (int i = 0; i <= count && i < 20; ++i) {
            signature ^= i < count ? out[i] : 0xEE;
            signature *= 1099511628211ull;
        }
    }
    std::vector<double> sorted = micros;
    std::sort(sorted.begin(), sorted.end());
    std::printf("rule engine second instance (chooseOutCardsLegacy) over %zu self-play positions\n", sorted.size());
    std::printf("  median per decision:  %.2f us (goal: under 50)\n", sorted[sorted.size() / 2]);
    std::printf("  99th percentile:      %.2f us\n", sorted[static_cast<size_t>(sorted.size() * 0.99)]);
    std::printf("  maximum:              %.2f us\n", sorted.back());
    std::printf("  allocations per decision: %.3f (goal: 0)\n", static_cast<double>(allocations) / sorted.size());
    std::printf("  signature: %016llx\n", static_cast<unsigned long long>(signature));

    const int timedDeals = 2000;
    const auto start = Clock::now();
    for (int deal = 0; deal < timedDeals; ++deal)
        selfplay::playDeal(selfplay::dealTable(kSeed + deal, deal % 3), legacyPlayers(nullptr));
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf("  engine-played deals per second: %.0f (harness and referee included)\n", timedDeals / seconds);

    if (quick) return 0;
    int illegal = 0;
    for (int deal = 0; deal < kRefereeDeals; ++deal) {
        const selfplay::Outcome out =
            selfplay::playDeal(selfplay::dealTable(kSeed * 7 + deal, deal % 3), legacyPlayers(nullptr));
        if (!out.error.empty() && ++illegal <= 5) std::printf("  deal %d: %s\n", deal, out.error.c_str());
    }
    std::printf("referee over %d second-revision deals: %d illegal or unfinished\n", kRefereeDeals, illegal);
    return illegal == 0 ? 0 : 2;
}
