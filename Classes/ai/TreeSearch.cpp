// The tree of the Monte-Carlo tree search.
//
// Children are held through unique_ptr, so a node never moves once built:
// parent and root pointers stay valid however the children arrays grow, and
// the whole tree is freed when the root goes out of scope.
#include "TreeSearch.h"

#include <cmath>
#include <memory>
#include <vector>

#include "AIStopFlag.h"
#include "Candidates.h"
#include "RandomPolicy.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kHalfPi = 1.5707963267948966;
constexpr double kUnscored = -100.0;
constexpr int kSimulationsPerBudget = 200;

class MctsNode {
public:
    // The root: the request's state; its visits start at the threshold so
    // the first iteration expands it.
    MctsNode(const AIGameState& rootState, int32_t budget)
        : visits_(budget), state_(rootState), simulations_(budget), root_(this), threshold_(budget) {
        side_ = state_.currentSeat() == state_.landlord;
    }

    // A child: plays the move on a copy of the parent's state, then runs its
    // first simulation and credits it.
    MctsNode(MctsNode& parent, const MoveRecord& move)
        : state_(parent.state_), parent_(&parent), move_(move), root_(parent.root_), threshold_(parent.threshold_) {
        const int seat = state_.currentSeat();
        if (move.type == CT_NONE && state_.isFollowing()) {
            state_.pass(seat);
        } else {
            state_.playCards(seat, state_.moveToMask(seat, move.pairs, move.pairCount));
        }
        winner_ = state_.winner();
        side_ = state_.currentSeat() == state_.landlord;
        backpropagate(simulate());
    }

    int simulations() const { return simulations_; }
    int nodeCount() const { return nodes_; }
    const MctsNode* bestChild() const;
    const MoveRecord& moveRecord() const { return move_; }

    // One selection, expansion, simulation and backpropagation. False when
    // nothing could be simulated (a root without any candidate).
    bool iterate();

private:
    void generateCandidates();
    void expand();
    MctsNode* selectChild();
    double simulate();
    void backpropagate(double result);
    void updateScore();

    double wins_ = 0.0;
    double visits_ = 0.0;
    AIGameState state_;
    bool side_ = false;  // the seat to move in state_ is the landlord
    int winner_ = -1;
    int simulations_ = 0;  // root only
    int nodes_ = 0;        // root only
    MctsNode* parent_ = nullptr;
    MoveRecord move_;
    MctsNode* root_ = nullptr;
    CandidateList untried_;
    std::vector<std::unique_ptr<MctsNode>> children_;
    bool expanded_ = false;
    int32_t threshold_ = 0;
    double score_ = kUnscored;
};

bool MctsNode::iterate() {
    MctsNode* node = this;
    for (;;) {
        if (node->winner_ != -1 || node->visits_ < node->threshold_) break;
        if (!node->expanded_) node->generateCandidates();
        if (!node->untried_.empty()) {
            node->expand();
            return true;
        }
        MctsNode* next = node->selectChild();
        if (!next) break;
        node = next;
    }
    if (node == this) return false;  // the root is never simulated
    node->backpropagate(node->simulate());
    return true;
}

void MctsNode::generateCandidates() {
    if (state_.isFollowing()) {
        generateFollowCandidates(state_, untried_);
    } else {
        generateLeadCandidates(state_, untried_);
    }
    expanded_ = true;
}

void MctsNode::expand() {
    const MoveRecord move = untried_.back();
    untried_.pop_back();
    children_.push_back(std::make_unique<MctsNode>(*this, move));
    ++root_->nodes_;
}

MctsNode* MctsNode::selectChild() {
    MctsNode* best = nullptr;
    double bestScore = kUnscored;
    for (const auto& child : children_) {
        if (child->score_ > bestScore) {
            bestScore = child->score_;
            best = child.get();
        }
    }
    return best;
}

const MctsNode* MctsNode::bestChild() const {
    const MctsNode* best = nullptr;
    float bestRate = -100.0f;
    for (const auto& child : children_) {
        const float rate = static_cast<float>(static_cast<float>(child->wins_) / child->visits_);
        if (rate > bestRate) {
            bestRate = rate;
            best = child.get();
        }
    }
    return best;
}

// 1 exactly when the side of the seat that made this node's move wins.
double MctsNode::simulate() {
    const int seat = parent_->state_.currentSeat();
    double result;
    if (winner_ != -1) {
        result = ((winner_ == state_.landlord) == parent_->side_) ? 1.0 : 0.0;
    } else {
        AIGameState game = state_;
        bool sideWon = false;
        playOutRandom(game, nullptr, seat, &sideWon);
        result = sideWon ? 1.0 : 0.0;
    }
    wins_ += result;
    visits_ += 1.0;
    ++root_->simulations_;
    return result;
}

void MctsNode::backpropagate(double result) {
    for (MctsNode* p = parent_; p && p != root_; p = p->parent_) {
        p->wins_ += (p->parent_->side_ == parent_->side_) ? result : 1.0 - result;
        p->visits_ += 1.0;
    }
    for (MctsNode* p = this; p && p != root_; p = p->parent_) p->updateScore();
}

void MctsNode::updateScore() {
    const double n = threshold_;
    const double winRate = visits_ > 0.0 ? wins_ / visits_ : 0.0;
    const int32_t k = threshold_ / 6;
    const double p = (std::atan((visits_ - k) * 8.0 / n) + kHalfPi) / kPi;
    const double q = std::pow(1.0 - p, 10.0);
    score_ = q + (1.0 - q) * winRate;
}

void writeEmptyPlay(MoveOutputs& out) {
    out.setPass();
    out.type = CT_ERROR;
}

}  // namespace

TreeSearchStats mctsChooseMove(const AIGameState& state, MoveOutputs& out, int32_t budget) {
    writeEmptyPlay(out);
    TreeSearchStats stats;
    if (budget < 1) return stats;
    // The root's own count starts at the budget, so 199 x budget simulations
    // run; the limit is computed in 64 bits for the largest budgets.
    const int64_t limit = static_cast<int64_t>(kSimulationsPerBudget) * budget;
    MctsNode root(state, budget);
    while (root.simulations() < limit && !aiSearchStopped()) {
        if (!root.iterate()) break;
    }
    stats.simulations = root.simulations() - budget;
    stats.nodes = root.nodeCount();
    if (const MctsNode* best = root.bestChild()) out.setRecord(best->moveRecord());
    return stats;
}

void chooseMoveByTreeSearch(AIGameState state, MoveOutputs& out, int32_t budget, bool) {
    mctsChooseMove(state, out, budget);
}
