// Window size per module: "module.config" members, user-default overrides,
// the orientation swap and the fit to the usable screen.
#include <gtest/gtest.h>

#include "WindowSizing.h"

namespace {

TEST(WindowSizingTest, ReadsModuleConfigAndAppliesOverridesAndOrientation) {
    struct Case {
        const char* config;
        int userWidth;   // -1: no override stored
        int userHeight;
        FrameSize expected;
        const char* title;
    };
    const Case cases[] = {
        {"", -1, -1, {1366, 768}, ""},
        {"{not json", -1, -1, {1366, 768}, ""},
        {R"({"win32Width":1024,"win32Height":600,"name":"Lobby"})", -1, -1, {1024, 600}, "Lobby"},
        {R"({"win32Width":400,"win32Height":700,"landscapeMode":false})", -1, -1, {700, 400}, ""},
        {R"({"landscapeMode":null,"win32Width":null})", -1, -1, {1366, 768}, ""},
        {R"({"landscapeMode":"false"})", -1, -1, {768, 1366}, ""},  // only the value true keeps landscape
        {R"({"win32Width":"800","win32Height":-5})", -1, -1, {1366, 768}, ""},
        {R"({"win32Width":1024,"win32Height":600})", 1280, -1, {1280, 600}, ""},
        {R"({"win32Width":400,"win32Height":700,"landscapeMode":false})", 500, 900, {900, 500}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.config);
        ModuleWindowConfig config;
        readModuleWindowConfig(c.config, config);
        const int width = c.userWidth < 0 ? config.width : c.userWidth;
        const int height = c.userHeight < 0 ? config.height : c.userHeight;
        EXPECT_EQ(requestedModuleSize(config, width, height), c.expected);
        EXPECT_EQ(config.title, c.title);
        EXPECT_EQ(config.hasTitle, *c.title != '\0');
    }
}

TEST(WindowSizingTest, FitsTheSizeToTheUsableScreen) {
    struct Case {
        FrameSize requested, available, overhead, expected;
    };
    const Case cases[] = {
        {{1366, 768}, {1920, 1040}, {16, 39}, {1366, 768}},
        {{2000, 1000}, {1920, 1040}, {20, 40}, {1900, 950}},   // width cut, height scaled
        {{1000, 2000}, {1920, 1080}, {0, 80}, {500, 1000}},    // height cut, width scaled
        {{3000, 3000}, {1000, 2000}, {0, 0}, {1000, 1000}},
        {{1901, 100}, {1920, 1080}, {20, 0}, {1900, 99}},      // truncating integer arithmetic
        {{800, 600}, {800, 600}, {0, 0}, {800, 600}},
        {{4000, 3000}, {1920, 1080}, {16, 39}, {1388, 1041}},  // both cuts, one after the other
        {{800, 600}, {0, 0}, {16, 39}, {800, 600}},            // no area known: left as asked
        {{0, 600}, {10, 10}, {16, 39}, {0, 600}},              // area smaller than the frame, zero width
        {{800, 0}, {1920, 1080}, {16, 39}, {800, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fitFrameSizeToScreen(c.requested, c.available, c.overhead), c.expected)
            << c.requested.width << "x" << c.requested.height;
    }
}

}  // namespace
