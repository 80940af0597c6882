// Arena: the rule engine against two baselines on duplicate deals.
//
// Every deal is played twice with the sides swapped: once with the engine as
// the landlord against two baseline farmers, once with a baseline landlord
// against two engine farmers. The referee judges every move. Prints the
// engine's landlord-side and farmer-side win rates against each baseline with
// a 95% interval (Wilson score). Usage: engine_arena [duplicate deals, default 1000].
#include "BaselinePlayers.h"

#include "PlayChoice.h"
#include "RuleEngineState.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

namespace {

using selfplay::Chooser;

struct Tally {
    int wins = 0, games = 0;
    void add(bool won) {
        wins += won ? 1 : 0;
        ++games;
    }
    void print(const char* label) const {
        const double n = games, p = games ? wins / n : 0, z = 1.96;
        const double centre = (p + z * z / (2 * n)) / (1 + z * z / n);
        const double half = z * std::sqrt(p * (1 - p) / n + z * z / (4 * n * n)) / (1 + z * z / n);
        std::printf("  %-34s %5.1f%%  [%5.1f%%, %5.1f%%]  (%d of %d)\n", label, 100 * p, 100 * (centre - half),
                    100 * (centre + half), wins, games);
    }
};

}  // namespace

int main(int argc, char** argv) {
    const int deals = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1000;
    gameai::RuleEngineState e;
    if (gameai::createAIObject(e) != 1) return 1;
    std::mt19937 rng(7);
    const Chooser engine = [&](const selfplay::Table& t, int s) { return selfplay::engineChoice(e, t, s); };
    const Chooser random = [&](const selfplay::Table& t, int s) { return arena::randomChoice(t, s, rng); };
    const Chooser greedy = [](const selfplay::Table& t, int s) { return arena::greedyChoice(t, s); };

    struct Baseline {
        const char* name;
        Chooser player;
        Tally asLandlord, asFarmers;
    } baselines[2] = {{"random legal player", random, {}, {}}, {"greedy player", greedy, {}, {}}};

    int illegal = 0;
    for (Baseline& b : baselines) {
        for (int deal = 0; deal < deals; ++deal) {
            const int landlord = deal % 3;
            const selfplay::Table table = selfplay::dealTable(90000u + static_cast<uint32_t>(deal), landlord);
            for (int engineSide = 0; engineSide < 2; ++engineSide) {
                std::array<Chooser, 3> players;
                for (int s = 0; s < 3; ++s) {
                    const bool engineSeat = (s == landlord) == (engineSide == 0);
                    players[s] = engineSeat ? engine : b.player;
                }
                const selfplay::Outcome out = selfplay::playDeal(table, players);
                if (!out.error.empty()) {
                    if (++illegal <= 5) std::printf("deal %d: %s\n", deal, out.error.c_str());
                    continue;
                }
                const bool landlordWon = out.winner == landlord;
                if (engineSide == 0) b.asLandlord.add(landlordWon);
                else b.asFarmers.add(!landlordWon);
            }
        }
    }
    std::printf("rule engine arena: %d duplicate deals per baseline, win rates of the engine's side\n", deals);
    for (const Baseline& b : baselines) {
        std::printf("against the %s\n", b.name);
        b.asLandlord.print("engine as landlord:");
        b.asFarmers.print("engine as the farmers:");
    }
    std::printf("illegal or unfinished deals: %d\n", illegal);
    return illegal == 0 ? 0 : 2;
}
