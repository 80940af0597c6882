// The main of every GoogleTest binary. A binary must pass however it is
// started (whole, filtered, shuffled, outside CTest) and leave nothing
// behind, so before any test runs it has a temporary folder of its own
// (TestFiles.h: TMPDIR and the writable data folder point into it, and it is
// removed when the process ends, also after failed tests), and around every
// test suite and every test the working folder and the environment are
// compared with what they were: a test that leaves either changed is named,
// the state is put back, and the binary fails. In a binary that has the game
// log, the log moves from beside the executable (the build's folder) into the
// temporary folder too. Sound goes to SDL's dummy driver unless a test chose
// a driver before main: a real one would reach the sound server's client
// library, which makes folders of its own in TMPDIR and the home folder.
// Programs the tests start inherit the choice.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>

#include "ProcessState.h"
#include "TestFiles.h"

// The game log's setter, when the binary links the log (a weak reference: the
// test main itself needs no part of the program, and is null without it).
__attribute__((weak)) void setGameLogPath(const std::string& path);

int main(int argc, char** argv) {
    processTemporaryFolder();
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (setGameLogPath != nullptr) setGameLogPath(temporaryPath("VeldraGame/game.log"));
    ::testing::InitGoogleTest(&argc, argv);
    ProcessStateGuard* guard = new ProcessStateGuard();
    ::testing::UnitTest::GetInstance()->listeners().Append(guard);  // the listener list owns it
    int result = RUN_ALL_TESTS();
    if (result == 0 && guard->sawLeftovers()) {
        std::fprintf(stderr, "tests left process-wide state changed (see the lines above)\n");
        result = 1;
    }
    return result;
}
