// The ready-made empty analysis that CardAnalysis::init copies. It lives in a
// file of its own: where the compiler can see its mostly-zero contents it turns
// the copy into a slow string clear, which costs a fifth of a classification.
#include "LandLogic.h"

constexpr CardAnalysis CardAnalysis::kEmpty{CardAnalysis::Empty()};
