// Kicker kind and kicker pickers (see KickerChoices.h).
#include "KickerChoices.h"

#include "RoleContext.h"

namespace gameai {

namespace {

// Index of the first entry not below value, or 5 when value exceeds the whole row. A value of 0
// gives position 0.
int rowPosition(const uint8_t row[5], uint8_t value) {
    for (int i = 0; i < 5; ++i)
        if (row[i] >= value) return i;
    return 5;
}

}  // namespace

int chooseKickerKind(const RuleEngineState& e, const HandRecord& r) {
    const uint8_t single = r.first(hr::kSingles);
    const uint8_t pair = r.first(hr::kPairs);
    // A lowest rank of 3 is given away at once without consulting the rows, the single being
    // tested before the pair.
    if (single == 3) return 1;
    if (pair == 3) return 2;
    const int i = rowPosition(e.singleKickerRow, single);
    const int j = rowPosition(e.pairKickerRow, pair);
    // Equal positions favour the single. With the single at 3 and the pair at 1 the answer is a
    // pair, provided the record really has one.
    if (i <= j) return 1;
    return r.pairCount() > 0 ? 2 : 1;
}

int chooseRoleKickerKind(const RuleEngineState& e, const uint8_t* table, const HandRecord& r) {
    const AIObject& ai = e.ai();
    const uint8_t pairEx = duelExchangesOf(table, kDuelPairs);
    const uint8_t singleEx = duelExchangesOf(table, kDuelSingles);
    // A kind with no exchanges in the duel table drops out, leaving the other kind, or none when
    // both are 0.
    if (pairEx == 0) return singleEx == 0 ? 0 : 1;
    if (singleEx == 0) return 2;
    // As landlord, two or more singles below the farmers' top single decide for a single kicker.
    // With a top of 10, singles 4 and 6 are enough; 4 alone goes on to the tests below.
    if (e.analysisIsLandlord && ai.farmerTopSingle != 0) {
        int below = 0;
        for (int k = 1; k <= r.singleCount(); ++k)
            if (r.at(hr::kSingles, k) < ai.farmerTopSingle) ++below;
        if (below > 1) return 1;
    }
    if (!e.analysisIsLandlord && ai.landlordTopSingle != 0) return 1;
    const bool pairsEven = duelTopPlaysOf(table, kDuelPairs) == pairEx;
    const bool singlesEven = duelTopPlaysOf(table, kDuelSingles) == singleEx;
    // When top plays equal exchanges for just one kind, that kind is kept and the other is given
    // as kicker. If both or neither are equal, the threshold rows decide.
    if (pairsEven) return singlesEven ? chooseKickerKind(e, r) : 1;
    if (singlesEven) return 2;
    return chooseKickerKind(e, r);
}

bool pickTwoKickerPairs(const HandRecord& r, uint8_t out[4]) {
    uint8_t p = 0, q = 0;
    if (r.pairCount() >= 2) {
        p = r.at(hr::kPairs, 1);
        q = r.at(hr::kPairs, 2);
    } else if (r.pairCount() == 0) {
        // Lines are recorded by their top rank, so the two lowest pairs are taken: a 3-pair line
        // topped by 7 gives 5 and 6.
        if (r.count(hr::kPairLine3) > 0) {
            const uint8_t t = r.first(hr::kPairLine3);
            p = static_cast<uint8_t>(t - 2);
            q = static_cast<uint8_t>(t - 1);
        } else if (r.count(hr::kPairLine5) > 0) {
            const uint8_t t = r.first(hr::kPairLine5);
            p = static_cast<uint8_t>(t - 4);
            q = static_cast<uint8_t>(t - 3);
        } else {
            return false;
        }
    } else {
        // The lone pair comes first and the second rank is broken out of a longer pair line, with
        // a triple used only when none of those lines exists.
        p = r.first(hr::kPairs);
        if (r.count(hr::kPairLine4) > 0) q = static_cast<uint8_t>(r.first(hr::kPairLine4) - 3);
        else if (r.count(hr::kPairLine5) > 0) q = static_cast<uint8_t>(r.first(hr::kPairLine5) - 4);
        else if (r.count(hr::kPairLine6) > 0) q = static_cast<uint8_t>(r.first(hr::kPairLine6) - 4);
        else if (r.tripleCount() > 0) q = r.first(hr::kTriples);
        else return false;
    }
    // Reached only on success, so out is left unwritten when the function returns false.
    out[0] = out[1] = p;
    out[2] = out[3] = q;
    return true;
}

bool rankInPairsOrTriples(const HandRecord& r, uint8_t rank) {
    for (int k = 1; k <= r.pairCount(); ++k)
        if (r.at(hr::kPairs, k) == rank && rank < 15) return true;
    for (int k = 1; k <= r.tripleCount(); ++k)
        if (r.at(hr::kTriples, k) == rank && rank < 15) return true;
    // Triple lines are also stored by top rank, and only the lowest rank matches: a 2-triple line
    // topped by 8 answers true for 7 but not for 8.
    for (int k = 1; k <= r.count(hr::kTripleLine2); ++k)
        if (r.at(hr::kTripleLine2, k) - 1 == rank) return true;
    for (int k = 1; k <= r.count(hr::kTripleLine3); ++k)
        if (r.at(hr::kTripleLine3, k) - 2 == rank) return true;
    return false;
}

}  // namespace gameai
