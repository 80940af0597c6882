// Speed of the rule engine's play choice (chooseOutCards) per decision.
//
// Positions come from seeded self-play deals of the engine against itself
// (about 1,000 decisions); each is then timed on its own. Prints the median,
// 99th percentile and maximum time per decision, the heap allocations made
// inside the timed calls (goal: none; counted by a replaced global operator
// new), whole engine-played deals per second, and an FNV-1a signature of every
// answer so a change in behaviour shows at once. Then the independent referee
// judges 10,000 self-play deals (pass --quick to skip that run).
#include "AllocationCounter.h"
#include "SelfPlay.h"

#include "PlayChoice.h"
#include "RuleEngineState.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>


namespace {

using Clock = std::chrono::steady_clock;
using namespace gameai;

constexpr int kPositions = 1000;
constexpr int kRefereeDeals = 10000;
constexpr uint32_t kSeed = 20261217;

// One recorded decision: the table from the deciding seat.
struct Position {
    uint8_t mine[20], next[20], prev[20], last[20];
    OutCardsRequest request;
};

Position record(const selfplay::Table& t, int seat) {
    Position p{};
    auto copy = [](uint8_t* dst, const selfplay::Cards& src) {
        std::copy(src.begin(), src.end(), dst);
        return static_cast<uint8_t>(src.size());
    };
    const int next = (seat + 1) % 3, prev = (seat + 2) % 3;
    p.request.myCount = copy(p.mine, t.hands[seat]);
    p.request.nextSeatCount = copy(p.next, t.hands[next]);
    p.request.prevSeatCount = copy(p.prev, t.hands[prev]);
    p.request.lastPlayCount = copy(p.last, t.toBeat);
    p.request.lastMoverSeat = t.lastMover < 0 ? 0 : static_cast<uint8_t>((t.lastMover - seat + 3) % 3);
    p.request.landlordSeat = static_cast<uint8_t>((t.landlord - seat + 3) % 3);
    p.request.landlordPassedSingle = 111;
    return p;
}

void bind(Position& p) {
    p.request.myCards = p.mine;
    p.request.nextSeatCards = p.next;
    p.request.prevSeatCards = p.prev;
    p.request.lastPlayCards = p.last;
}

std::array<selfplay::Chooser, 3> enginePlayers(RuleEngineState& e, std::vector<Position>* positions) {
    auto chooser = [&e, positions](const selfplay::Table& t, int seat) {
        if (positions && positions->size() < static_cast<size_t>(kPositions)) positions->push_back(record(t, seat));
        return selfplay::engineChoice(e, t, seat);
    };
    return {chooser, chooser, chooser};
}

}  // namespace

int main(int argc, char** argv) {
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    RuleEngineState e;
    if (createAIObject(e) != 1) return 1;

    std::vector<Position> positions;
    positions.reserve(kPositions);
    for (uint32_t deal = 0; positions.size() < static_cast<size_t>(kPositions); ++deal)
        selfplay::playDeal(selfplay::dealTable(kSeed + deal, deal % 3), enginePlayers(e, &positions));
    for (Position& p : positions) bind(p);

    std::vector<double> micros;
    micros.reserve(positions.size());
    uint64_t signature = 1469598103934665603ull;
    long allocations = 0;
    for (const Position& p : positions) {
        uint8_t out[20];
        uint8_t count = 0;
        const long before = allocationCount();
        const auto start = Clock::now();
        chooseOutCards(e, p.request, out, &count);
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
    std::printf("rule engine play choice over %zu self-play positions\n", sorted.size());
    std::printf("  median per decision:  %.2f us (goal: under 50)\n", sorted[sorted.size() / 2]);
    std::printf("  99th percentile:      %.2f us\n", sorted[static_cast<size_t>(sorted.size() * 0.99)]);
    std::printf("  maximum:              %.2f us\n", sorted.back());
    std::printf("  allocations per decision: %.3f (goal: 0)\n", static_cast<double>(allocations) / sorted.size());
    std::printf("  signature: %016llx\n", static_cast<unsigned long long>(signature));

    const int timedDeals = 2000;
    const auto start = Clock::now();
    for (int deal = 0; deal < timedDeals; ++deal)
        selfplay::playDeal(selfplay::dealTable(kSeed + deal, deal % 3), enginePlayers(e, nullptr));
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf("  engine-played deals per second: %.0f (harness and referee included)\n", timedDeals / seconds);

    if (quick) return 0;
    int illegal = 0;
    for (int deal = 0; deal < kRefereeDeals; ++deal) {
        const selfplay::Outcome out =
            selfplay::playDeal(selfplay::dealTable(kSeed * 7 + deal, deal % 3), enginePlayers(e, nullptr));
        if (!out.error.empty()) {
            if (++illegal <= 5) std::printf("  deal %d: %s\n", deal, out.error.c_str());
        }
    }
    std::printf("referee over %d self-play deals: %d illegal or unfinished\n", kRefereeDeals, illegal);
    return illegal == 0 ? 0 : 2;
}
