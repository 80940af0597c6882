// Removing and locating cards in a card list, and the two shuffles.
//
// Both list operations work on a copy first, so a list is changed only when
// every requested card was there. The shuffles draw from the calling thread's
// generator in a fixed order, so one seed always gives the same deal.
#include "LandLogic.h"
#include "ThreadRandom.h"

#include <algorithm>
#include <cstdio>

namespace {

// A broken precondition of a caller: reported, and the operation refuses.
void reportBrokenPrecondition(const char* condition) {
    std::fprintf(stderr, "card rules: precondition failed: %s\n", condition);
}

// Position of the first equal, not yet used (non-zero) card of the copy, or -1.
int takeFirst(CardWord* copy, int count, CardWord card) {
    for (int i = 0; i < count; ++i) {
        if (copy[i] != 0 && copy[i] == card) {
            copy[i] = 0;
            return i;
        }
    }
    return -1;
}

// Moves the cards from position cut to the end in front of those before it.
void cutDeck(std::vector<CardWord>& deck, int cut) {
    std::rotate(deck.begin(), deck.begin() + cut, deck.end());
}

}  // namespace

bool LandLogic::removeCards(const CardWord* removeList, int removeCount, CardWord* cards,
                            int cardCount) {
    if (cardCount < 0 || cardCount > kMaxPlayCards || removeCount < 0) return false;
    if (removeCount > cardCount) {
        reportBrokenPrecondition("bRemoveCount<=bCardCount");
        return false;
    }
    CardWord copy[kMaxPlayCards];
    std::copy(cards, cards + cardCount, copy);
    for (int r = 0; r < removeCount; ++r) {
        if (takeFirst(copy, cardCount, removeList[r]) < 0) return false;
    }
    std::fill(cards, cards + cardCount, CardWord(0));
    int kept = 0;
    for (int i = 0; i < cardCount; ++i) {
        if (copy[i] != 0) cards[kept++] = copy[i];
    }
    return true;
}

bool LandLogic::findCardIndices(const CardWord* findList, int findCount, const CardWord* cards,
                                int cardCount, int* indices) {
    if (cardCount < 0 || cardCount > kMaxPlayCards || findCount < 0) return false;
    if (findCount > cardCount) {
        reportBrokenPrecondition("bIndexCount<=bCardCount");
        return false;
    }
    CardWord copy[kMaxPlayCards];
    std::copy(cards, cards + cardCount, copy);
    int found = 0;
    for (int f = 0; f < findCount; ++f) {
        const int index = takeFirst(copy, cardCount, findList[f]);
        if (index >= 0) indices[found++] = index;
    }
    return found == findCount;
}

void LandLogic::shuffleCards(CardWord* cards, int count) {
    for (int i = 1; i < count; ++i) {
        const int j = threadRand() % (i + 1);
        std::swap(cards[i], cards[j]);
    }
}

void LandLogic::makeShuffledDeck(std::vector<CardWord>& deck) {
    deck.clear();
    deck.reserve(kDeckSize);

    CardWord values[13];
    for (int v = 0; v < 13; ++v) values[v] = static_cast<CardWord>(v + 1);
    shuffleCards(values, 13);
    for (CardWord value : values) {
        for (unsigned suit = 0; suit < 4; ++suit) deck.push_back(makeCardWord(suit, value));
    }

    // The draws are taken one statement at a time: their order is part of the deal.
    const int block = threadRand() % 13;
    const int offset = threadRand() % 3;
    cutDeck(deck, block * 4 + offset + 1);
    cutDeck(deck, threadRand() % 40 + 5);

    const int smallAt = threadRand() % 52;
    deck.insert(deck.begin() + smallAt, kSmallJokerWord);
    const int bigAt = threadRand() % 52;
    deck.insert(deck.begin() + bigAt, kBigJokerWord);
}
