// Speed of the card rules on the work the scripts ask of them most: recognising
// a play, and listing the hints of a full 20-card hand.
//
// Prints classifications per second over a pool of random valid plays (goal:
// at least 5 million) and the median time of one getPrompts call of a 20-card
// hand against a single, a pair, a straight and an airplane (goal: under 5 us).
// Every input comes from the per-thread generator with a fixed seed, and a
// checksum of all results is printed as the signature: when it changes, the
// rules' behaviour changed, not just their speed.
#include "LandLogic.h"
#include "ThreadRandom.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr unsigned kSeed = 20240601;
constexpr int kPoolSize = 4096;
constexpr int kHandCount = 256;
constexpr int kRounds = 15;

struct Play {
    CardWord cards[kMaxPlayCards];
    int count;
};

// FNV-1a over the results, so any change in a type, key or card shows.
struct Signature {
    uint64_t hash = 1469598103934665603ull;
    void add(uint32_t value) {
        for (int i = 0; i < 4; ++i) {
            hash ^= (value >> (8 * i)) & 0xFF;
            hash *= 1099511628211ull;
        }
    }
};

int randomIn(int low, int high) { return low + threadRand() % (high - low + 1); }

unsigned faceOfLogic(int logic) {
    return logic == kLogicAce ? 1u : logic == kLogicTwo ? 2u : static_cast<unsigned>(logic);
}

// A random valid play: one of the twelve shapes with random values and suits.
class PlayMaker {
public:
    Play make() {
        play_ = Play();
        std::fill(std::begin(used_), std::end(used_), false);
        switch (randomIn(0, 12)) {
            case 0: add(randomLogic(), 1); break;
            case 1: add(randomLogic(), 2); break;
            case 2: add(randomLogic(), 3); break;
            case 3: add(randomLogic(), 4); break;
            case 4: line(randomIn(5, 12), 1); break;
            case 5: line(randomIn(3, 10), 2); break;
            case 6: line(randomIn(2, 6), 3); break;
            case 7: add(randomLogic(), 3); kickers(1, 1); break;
            case 8: add(randomLogic(), 3); kickers(1, 2); break;
            case 9: { const int m = randomIn(2, 5); line(m, 3); kickers(m, 1); break; }
            case 10: { const int m = randomIn(2, 4); line(m, 3); kickers(m, 2); break; }
            case 11: add(randomLogic(), 4); kickers(2, 1 + randomIn(0, 1)); break;
            default:
                play_.cards[play_.count++] = kSmallJokerWord;
                play_.cards[play_.count++] = kBigJokerWord;
                break;
        }
        shuffle();
        return play_;
    }

private:
    static int randomLogic() {
        const int index = randomIn(0, 12);
        return index == 12 ? kLogicTwo : index + 3;
    }
    void add(int logic, int n) {
        used_[logic] = true;
        // Random distinct suits for the n cards.
        unsigned suits[4] = {0, 1, 2, 3};
        for (int i = 3; i > 0; --i) std::swap(suits[i], suits[threadRand() % (i + 1)]);
        for (int s = 0; s < n; ++s) {
            play_.cards[play_.count++] = makeCardWord(suits[s], faceOfLogic(logic));
        }
    }
    void line(int width, int per) {
        const int top = randomIn(width + 2, kLogicAce);
        for (int v = top; v > top - width; --v) add(v, per);
    }
    void kickers(int n, int per) {
        for (int k = 0; k < n;) {
            const int logic = randomLogic();
            if (used_[logic]) continue;
            add(logic, per);
            ++k;
        }
    }
    void shuffle() {
        for (int i = play_.count - 1; i > 0; --i) {
            std::swap(play_.cards[i], play_.cards[threadRand() % (i + 1)]);
        }
    }

    Play play_;
    bool used_[32] = {};
};

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Plays per second, best of the rounds; adds the results to the signature once.
double benchClassification(const std::vector<Play>& pool, Signature& signature) {
    for (const Play& play : pool) {
        Play work = play;
        CardTypeResult result;
        LandLogic::getCardType(work.cards, work.count, result);
        signature.add(result.type | result.key << 8);
        for (int i = 0; i < work.count; ++i) signature.add(result.cards[i]);
    }

    constexpr int kPasses = 64;
    double best = 0;
    unsigned sink = 0;
    for (int round = 0; round < kRounds; ++round) {
        const Clock::time_point start = Clock::now();
        for (int pass = 0; pass < kPasses; ++pass) {
            for (const Play& play : pool) {
                Play work = play;
                CardTypeResult result;
                LandLogic::getCardType(work.cards, work.count, result);
                sink += result.type + result.key;
            }
        }
        best = std::max(best, kPasses * pool.size() / secondsSince(start));
    }
    if (sink == 1) std::puts("");  // keeps the work observable
    return best;
}

// Median nanoseconds of one getPrompts call over all hands against one turn.
double benchPrompts(const std::vector<Play>& hands, const char* name, const Play& turn,
                    Signature& signature) {
    std::vector<PromptRecord> prompts;
    prompts.reserve(64);
    for (const Play& hand : hands) {
        Play handWork = hand;
        Play turnWork = turn;
        LandLogic::getPrompts(handWork.cards, handWork.count, turnWork.cards, turnWork.count,
                              prompts);
        signature.add(static_cast<uint32_t>(prompts.size()));
        for (const PromptRecord& p : prompts) {
            signature.add(p.key | p.count << 8);
            for (int i = 0; i < p.count; ++i) signature.add(p.cards[i]);
        }
    }

    std::vector<double> perCall;
    size_t sink = 0;
    for (int round = 0; round < kRounds; ++round) {
        for (const Play& hand : hands) {
            constexpr int kRepeats = 32;
            const Clock::time_point start = Clock::now();
            for (int r = 0; r < kRepeats; ++r) {
                Play handWork = hand;
                Play turnWork = turn;
                LandLogic::getPrompts(handWork.cards, handWork.count, turnWork.cards,
                                      turnWork.count, prompts);
                sink += prompts.size();
            }
            perCall.push_back(secondsSince(start) * 1e9 / kRepeats);
        }
    }
    const double ns = median(perCall);
    std::printf("getPrompts, 20-card hand vs %-9s median %7.0f ns per call (%zu prompts in all)\n",
                name, ns, sink / (kRounds * 32));
    return ns;
}

Play playOf(std::initializer_list<CardWord> cards) {
    Play play = Play();
    for (CardWord c : cards) play.cards[play.count++] = c;
    return play;
}

}  // namespace

int main() {
    threadSrand(kSeed);
    Signature signature;

    PlayMaker maker;
    std::vector<Play> pool;
    for (int i = 0; i < kPoolSize; ++i) pool.push_back(maker.make());
    const double rate = benchClassification(pool, signature);
    std::printf("classification: %.2f million plays per second (goal >= 5)\n", rate / 1e6);

    std::vector<Play> hands;
    for (int i = 0; i < kHandCount; ++i) {
        std::vector<CardWord> deck;
        LandLogic::makeShuffledDeck(deck);
        Play hand = Play();
        hand.count = kMaxPlayCards;
        std::copy(deck.begin(), deck.begin() + kMaxPlayCards, hand.cards);
        hands.push_back(hand);
    }
    const double worst = std::max({
        benchPrompts(hands, "single", playOf({0x0005}), signature),
        benchPrompts(hands, "pair", playOf({0x0005, 0x0105}), signature),
        benchPrompts(hands, "straight", playOf({0x0003, 0x0104, 0x0205, 0x0006, 0x0107}),
                     signature),
        benchPrompts(hands, "airplane",
                     playOf({0x0003, 0x0103, 0x0203, 0x0004, 0x0104, 0x0204, 0x0009, 0x000A}),
                     signature),
    });
    std::printf("slowest prompt median: %.2f us (goal < 5)\n", worst / 1e3);
    std::printf("signature: %016llx (seed %u, %d plays, %d hands)\n",
                static_cast<unsigned long long>(signature.hash), kSeed, kPoolSize, kHandCount);
    return 0;
}
