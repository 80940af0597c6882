// The path classes, followers and timers from Lua: each script drives the
// real scheduler with made-up frame times and checks what it sees.
#include <gtest/gtest.h>

#include "SceneRuntime.h"
#include "TestFiles.h"

extern "C" {
#include "lua.h"
}

namespace {

class ScriptClassesTest : public ::testing::TestWithParam<const char*> {};

TEST_P(ScriptClassesTest, RunsToItsEnd) {
  SceneRuntime runtime;
  lua_pushstring(runtime.state(), sourcePath("").c_str());
  lua_setglobal(runtime.state(), "SOURCE_DIR");
  EXPECT_EQ(runtime.runScript(GetParam()), "");
}

INSTANTIATE_TEST_SUITE_P(Scripts, ScriptClassesTest,
                         ::testing::Values("path_classes.lua", "path_controller.lua", "node_binder.lua",
                                           "obj_controller.lua", "timers.lua"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           std::string name = info.param;
                           return name.substr(0, name.find('.'));
                         });

}  // namespace
