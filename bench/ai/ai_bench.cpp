// Search AI benchmark: random playout throughput on one core, heap
// allocations per playout, and decision latency per level and budget, with a
// fixed-seed signature that changes whenever the AI's behaviour changes.
//
// Usage: ai_bench [seconds-per-throughput-run]   (default 2)
#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "AILevels.h"
#include "AllocationCounter.h"
#include "AIRandom.h"
#include "EngineBridge.h"
#include "RandomPolicy.h"
#include "ThreadRandom.h"

namespace {

using Clock = std::chrono::steady_clock;

// Reads the steady clock, so a change of the system time during a run cannot distort a
// measurement.
double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// FNV-1a over 64-bit values.
struct Signature {
    uint64_t hash = 1469598103934665603ULL;
    void add(uint64_t value) {
        // Bytes go in from lowest to highest by shifting, so the machine's byte order does not
        // matter: 0x0102 feeds 0x02, then 0x01, then six zero bytes.
        for (int i = 0; i < 8; ++i) {
            hash ^= (value >> (8 * i)) & 0xFF;
            hash *= 1099511628211ULL;
        }
    }
};

// 1,000 deals from seed 1, bid to 3 by their first caller, ready to lead.
std::vector<AIGameState> fixedDeals(int count) {
    threadSrand(1);
    seedAIRandom(1);
    std::vector<AIGameState> deals(count);
    for (AIGameState& deal : deals) {
        dealRandomGame(deal);
        applyCallScore(deal, deal.firstCaller, 3);
    }
    return deals;
}

struct PlayoutRun {
    uint64_t playouts = 0;
    uint64_t allocations = 0;
    double seconds = 0;
};

// Plays every deal out again and again until `seconds` have passed; with
// redeal, the hidden hands are re-dealt first, as the searches do.
PlayoutRun timePlayouts(const std::vector<AIGameState>& deals, double seconds, bool redeal) {
    PlayoutRun run;
    const uint64_t allocationsBefore = static_cast<uint64_t>(allocationCount());
    const Clock::time_point start = Clock::now();
    int winnerSum = 0;
    // The clock is read once per pass over all deals, not per playout. At least one pass runs even
    // for 0 seconds, so the caller never divides by zero playouts as long as there are deals, and
    // the rate uses the time really taken, including the overshoot.
    do {
        for (const AIGameState& deal : deals) {
            // A fresh copy keeps the deal at its opening lead for the next pass; the copying is
            // part of the measured time.
            AIGameState game = deal;
            if (redeal) redistributeHiddenCards(game, game.landlord, false);
            winnerSum += playOutRandom(game, nullptr, game.landlord, nullptr);
        }
        run.playouts += deals.size();
    } while ((run.seconds = secondsSince(start)) < seconds);
    run.allocations = static_cast<uint64_t>(allocationCount()) - allocationsBefore;
    if (winnerSum < 0) std::printf("(unfinished playouts)\n");
    return run;
}

// Plays random moves from a deal until `stop` accepts a position.
template <typename Stop>
bool advanceTo(AIGameState& state, Stop stop) {
    MoveOutputs move;
    for (int step = 0; step < kPlayoutStepCap && state.winner() < 0; ++step) {
        if (stop(state)) return true;
        const int seat = state.currentSeat();
        pickRandomMove(state, move);
        if (move.type == CT_NONE) {
            state.pass(seat);
        } else {
            state.applyMoveUnchecked(seat, move.pairs, move.pairCount, move.type, move.key, move.second);
        }
    }
    return false;
}

int smallestHand(const AIGameState& s) {
    return std::min({cardCount(s.hands[0]), cardCount(s.hands[1]), cardCount(s.hands[2])});
}

struct SuitePosition {
    const char* kind;
    AIGameState state;
};

// Opening leads, mid-game follows and endgames taken from the fixed deals.
std::vector<SuitePosition> decisionSuite(const std::vector<AIGameState>& deals) {
    std::vector<SuitePosition> suite;
    // Reseeded because the timed runs before this draw a varying amount of random numbers; the
    // suite must not depend on how many playouts fitted in.
    seedAIRandom(2);
    threadSrand(2);
    for (int i = 0; i < 4; ++i) suite.push_back({"opening lead", deals[i]});
    // A deal whose random game never meets the condition is skipped, so fewer than four positions
    // may be found.
    for (int i = 4, found = 0; found < 4 && i < static_cast<int>(deals.size()); ++i) {
        AIGameState s = deals[i];
        if (advanceTo(s, [](const AIGameState& p) { return p.isFollowing() && smallestHand(p) <= 12; })) {
            suite.push_back({"mid-game follow", s});
            ++found;
        }
    }
    // Starting at deal 40 keeps the endgames on other deals than the mid-game positions, provided
    // those were all found among deals 4 to 39.
    for (int i = 40, found = 0; found < 4 && i < static_cast<int>(deals.size()); ++i) {
        AIGameState s = deals[i];
        if (advanceTo(s, [](const AIGameState& p) { return smallestHand(p) <= 3; })) {
            suite.push_back({"endgame", s});
            ++found;
        }
    }
    return suite;
}

double percentile(std::vector<double> values, double p) {
    std::sort(values.begin(), values.end());
    const size_t index = std::min(values.size() - 1, static_cast<size_t>(p * (values.size() - 1) + 0.5));
    return values[index];
}

}  // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 2.0;
    installLegacyRuleEngine(nullptr);
    std::printf("search AI benchmark (one core)\n");
    std::printf("rule engine: not installed; levels 0 and 1 use the bridge's fallback\n\n");

    const std::vector<AIGameState> deals = fixedDeals(1000);

    // Signature: fixed seeds, fixed work, every outcome hashed.
    Signature signature;
    uint64_t signaturePositions = 0;
    seedAIRandom(3);
    threadSrand(3);
    // The deals repeat each round but the generators run on, so the rounds play different moves.
    for (int round = 0; round < 10; ++round) {
        for (const AIGameState& deal : deals) {
            AIGameState game = deal;
            MoveOutputs move;
            while (game.winner() < 0 && isPlayingStatus(game.status)) {
                const int seat = game.currentSeat();
                pickRandomMove(game, move);
                // Hashed before the move is applied, while the game is still the position it was
                // chosen for.
                signature.add(chosenCards(game, move));
                ++signaturePositions;
                if (move.type == CT_NONE) {
                    game.pass(seat);
                } else {
                    game.applyMoveUnchecked(seat, move.pairs, move.pairCount, move.type, move.key, move.second);
                }
            }
            // A negative winner wraps to a huge unsigned value, so an unfinished game is hashed
            // too: -1 becomes eight 0xFF bytes.
            signature.add(static_cast<uint64_t>(game.winner()));
        }
    }

    for (bool redeal : {false, true}) {
        // Both runs start from the same seeds, whatever was drawn before.
        seedAIRandom(4);
        threadSrand(4);
        const PlayoutRun run = timePlayouts(deals, seconds, redeal);
        std::printf("random playouts%s: %.0f per second (%" PRIu64 " in %.2f s), %.3f allocations per playout\n",
                    redeal ? " with hidden cards re-dealt" : "", run.playouts / run.seconds, run.playouts,
                    run.seconds, static_cast<double>(run.allocations) / run.playouts);
    }

    const std::vector<SuitePosition> suite = decisionSuite(deals);
    std::printf("\ndecision latency over %zu positions (4 opening leads, 4 mid-game follows, 4 endgames), ms\n",
                suite.size());
    std::printf("%-6s %-7s %10s %10s %10s\n", "level", "budget", "median", "p95", "max");
    for (int level : {0, 1, 2}) {
        for (int budget : {0, 100, 1000}) {
            std::vector<double> latencies;
            // Each row has its own seed, such as 220 for level 2 with budget 100, so its random
            // numbers do not depend on the rows before it.
            seedAIRandom(static_cast<uint32_t>(100 + level * 10 + budget));
            threadSrand(static_cast<uint32_t>(100 + level * 10 + budget));
            for (const SuitePosition& position : suite) {
                MoveOutputs move;
                const Clock::time_point start = Clock::now();
                chooseMoveAtLevel(position.state, level, budget, false, move);
                // The latency is taken before the hashing below, which therefore stays out of it.
                latencies.push_back(secondsSince(start) * 1000.0);
                signature.add(chosenCards(position.state, move));
                ++signaturePositions;
            }
            std::printf("%-6d %-7d %10.3f %10.3f %10.3f\n", level, budget, percentile(latencies, 0.5),
                        percentile(latencies, 0.95), *std::max_element(latencies.begin(), latencies.end()));
        }
    }

    std::printf("\nsignature: deals %zu, positions %" PRIu64 ", hash %016" PRIx64 "\n", deals.size(),
                signaturePositions, signature.hash);
    return 0;
}
