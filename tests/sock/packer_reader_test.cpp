// The packer and reader as the scripts use them: one Lua table of edge cases
// (tests/sock/lua/packer_reader.lua) run in the real runtime.
#include <gtest/gtest.h>

#include "ScriptRuntime.h"

TEST(PackerReader, EdgeCasesFromLua) {
    ScriptRuntime runtime;
    EXPECT_EQ(runtime.runScript("packer_reader.lua"), "");
}
