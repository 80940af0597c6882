// For test binaries whose code writes the game log: before the first test the
// log moves from beside the executable (the build's folder) into the
// process's temporary folder, so the lines the tests make are removed with it.
// Listed among a binary's sources, never in a library, so the linker keeps it.
#include <gtest/gtest.h>

#include "GameLog.h"
#include "TestFiles.h"

namespace {

class GameLogInTemporaryFolder : public ::testing::Environment {
 public:
    void SetUp() override { setGameLogPath(temporaryPath("VeldraGame/game.log")); }
};

::testing::Environment* const g_gameLogEnvironment =
    ::testing::AddGlobalTestEnvironment(new GameLogInTemporaryFolder);

}  // namespace
