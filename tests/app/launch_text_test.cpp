// Launch text: which argument is taken, how keys of each JSON type apply,
// how the posted module is inserted, and GBK conversion.
#include <gtest/gtest.h>

#include "GbkText.h"
#include "LaunchText.h"
#include "ModuleName.h"

namespace {

// The prefix must start the argument and match in case. A bare "-startup=" is skipped and the
// search goes on, but "{}" counts as a text and ends it, so the later {"x":1} is not reached. No
// match gives an empty string.
TEST(LaunchTextTest, FindsTheFirstStartupArgumentLongerThanItsPrefix) {
    struct Case {
        std::vector<std::string> arguments;
        std::string expected;
    };
    const Case cases[] = {
        {{"prog"}, ""},
        {{"-startup={\"a\":1}"}, ""},  // the program path is never taken
        {{"prog", "-startup=", "-startup={\"launch\":\"ddz\"}"}, "{\"launch\":\"ddz\"}"},
        {{"prog", "-startup={}", "-startup={\"x\":1}"}, "{}"},
        {{"prog", "-Startup={}", "x-startup={}"}, ""},
        {{"prog", "other", "-startup=x"}, "x"},
    };
    for (const Case& c : cases) {
        // back() needs a non-empty list, which each case has, since the program path is part of
        // it.
        EXPECT_EQ(findStartupText(c.arguments), c.expected) << c.arguments.back();
    }
}

// Each key is judged alone, so one unusable value does not spoil the others:
// {"launch":"ddz","logonPort":"9001"} takes the module and keeps port 9000. The number 4294967296
// is 2^32, which cut down to 32 bits would become 0; it is refused instead, as is the fraction
// 90.5.
TEST(LaunchTextTest, AppliesKeysOnlyWithTheirJsonType) {
    struct Case {
        const char* text;
        std::string module;
        bool fromPlaza;
        bool update;
        std::string logonAddr;
        int logonPort;
        std::string appName;
    };
    const Case cases[] = {
        {"", "plazaui", false, false, "", 9000, "veldragame"},
        {"not json", "plazaui", false, false, "", 9000, "veldragame"},
        {"[1,2]", "plazaui", false, false, "", 9000, "veldragame"},
        {R"({"launch":"ddz","logonPort":"9001"})", "ddz", false, false, "", 9000, "veldragame"},
        {R"({"launch":"ddz","logonPort":9001,"logonAddr":"10.0.0.1","update":true})", "ddz", false, true, "10.0.0.1",
         9001, "veldragame"},
        {R"({"fromPlaza":true,"appName":"abc"})", "plazaui", true, false, "", 9000, "abc"},
        {R"({"fromPlaza":"true","update":1})", "plazaui", false, false, "", 9000, "veldragame"},
        {R"({"logonPort":4294967296})", "plazaui", false, false, "", 9000, "veldragame"},
        {R"({"logonPort":90.5,"launch":5})", "plazaui", false, false, "", 9000, "veldragame"},
        // Names that could leave the program's folders keep their defaults.
        {R"({"launch":"../etc","appName":"a/b"})", "plazaui", false, false, "", 9000, "veldragame"},
        {R"({"launch":"..","appName":"c\\d"})", "plazaui", false, false, "", 9000, "veldragame"},
    };
    for (const Case& c : cases) {
        LaunchParams params;
        // A marker that tells two outcomes apart: an object without a usable appName sets the
        // default "veldragame", while a text that is not an object leaves "previous" standing.
        params.appName = "previous";
        const LaunchChoice choice = applyLaunchText(c.text, params);
        SCOPED_TRACE(c.text);
        EXPECT_EQ(choice.module, c.module);
        EXPECT_EQ(choice.fromPlaza, c.fromPlaza);
        EXPECT_EQ(params.update, c.update);
        EXPECT_EQ(params.logonAddr, c.logonAddr);
        EXPECT_EQ(params.logonPort, c.logonPort);
        // rfind with position 0 looks only at the first character, so this asks whether the text
        // begins with a brace. In this table that marks the JSON objects; "[1,2]" is valid JSON
        // but falls in the other branch.
        if (std::string(c.text).rfind('{', 0) == 0) {
            EXPECT_EQ(params.appName, c.appName);
        } else {
            EXPECT_EQ(params.appName, "previous");  // a text that does not parse changes nothing
        }
    }
}

// Fractions are kept, so 2.5 stays 2.5. Zero, negative numbers, and strings, booleans or null in
// place of a number all give the default, as does a text that is not JSON.
TEST(LaunchTextTest, UpdateTimeLimitIsANumberOfSecondsAboveZeroOrTheDefault) {
    struct Case {
        const char* text;
        double seconds;
    };
    const Case cases[] = {
        {R"({"updateTimeLimit":3})", 3},
        {R"({"updateTimeLimit":2.5})", 2.5},
        {R"({"updateTimeLimit":86400})", 86400},
        {R"({"headless":true})", kDefaultUpdateTimeLimitSeconds},
        {R"({"updateTimeLimit":0})", kDefaultUpdateTimeLimitSeconds},
        {R"({"updateTimeLimit":-5})", kDefaultUpdateTimeLimitSeconds},
        {R"({"updateTimeLimit":"30"})", kDefaultUpdateTimeLimitSeconds},
        {R"({"updateTimeLimit":true})", kDefaultUpdateTimeLimitSeconds},
        {R"({"updateTimeLimit":null})", kDefaultUpdateTimeLimitSeconds},
        {"not json", kDefaultUpdateTimeLimitSeconds},
    };
    // Pins the value itself, because the cases below compare with the constant and would pass
    // whatever it was.
    EXPECT_EQ(kDefaultUpdateTimeLimitSeconds, 600);
    for (const Case& c : cases) {
        EXPECT_EQ(launchTextUpdateTimeLimit(c.text), c.seconds) << c.text;
    }
}

// The member goes in just before the closing brace and the rest of the text stays as it was,
// spaces included: "{ }" keeps its inner space and {"a":1} keeps the two spaces after it. A comma
// is added only when the object already has a member. An array or a broken text comes back
// unchanged.
TEST(LaunchTextTest, InsertsThePostedModuleOnlyIntoAnObject) {
    struct Case {
        const char* text;
        const char* module;
        const char* expected;
    };
    const Case cases[] = {
        {R"({"update":true})", "m2", R"({"update":true,"launch":"m2"})"},
        {"{}", "m2", R"({"launch":"m2"})"},
        {"{ }", "m2", R"({ "launch":"m2"})"},
        {R"({"a":1}  )", "m2", R"({"a":1,"launch":"m2"}  )"},
        {"[1]", "m2", "[1]"},
        {"{broken", "m2", "{broken"},
        {"{}", "a\"b", R"({"launch":"a\"b"})"},  // the writer escapes the value
    };
    for (const Case& c : cases) {
        EXPECT_EQ(insertLaunchMember(c.text, c.module), c.expected) << c.text;
    }
}

// The second argument says whether a switch is posted and the third names the module: with an
// empty second argument "m2" is ignored, and with "ddz" it is "m2" that gets inserted. Without a
// startup argument the result stays empty even during a switch, and so it does when the text is
// not valid GBK.
TEST(LaunchTextTest, StartupParamsConvertGbkAndAddTheLaunchMemberWhileASwitchIsPosted) {
    const std::string gbkName = "{\"n\":\"\xD6\xD0\xCE\xC4\"}";  // "中文" in GBK
    const std::vector<std::string> arguments{"prog", "-startup=" + gbkName};
    EXPECT_EQ(buildStartupParams(arguments, "", "m2"), "{\"n\":\"中文\"}");
    EXPECT_EQ(buildStartupParams(arguments, "ddz", "m2"), "{\"n\":\"中文\",\"launch\":\"m2\"}");
    EXPECT_EQ(buildStartupParams({"prog"}, "ddz", "m2"), "");
    EXPECT_EQ(buildStartupParams({"prog", "-startup={\"n\":\"\x80\x41\"}"}, "", ""), "");
}

// A GBK lead byte runs from 0x81 to 0xFE and a trail byte from 0x40 to 0xFE without 0x7F, and the
// refused cases sit just outside these bounds. One bad pair empties the whole result: "ab"
// followed by a lone lead byte gives "", not "ab". An empty result therefore means either failure
// or empty input.
TEST(GbkTextTest, RejectsInvalidPairsAndConvertsValidText) {
    struct Case {
        std::string gbk;
        std::string utf8;
    };
    const Case cases[] = {
        {"plain ascii", "plain ascii"},
        {"\xC4\xE3\xBA\xC3", "你好"},
        {"\x80\x41", ""},
        {"\xFF\x41", ""},
        {"\xC4\x3F", ""},
        {"\xC4\x7F", ""},
        {"\xC4\xFF", ""},
        {"ab\xC4", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(gbkToUtf8(c.gbk), c.utf8);
    }
}

// Two dots in a row are refused even inside a name, as in "x..y", while a single dot in "a.b" is
// accepted. The case with a zero byte passes its length of 3, since otherwise the string would end
// at "a" and be a plain name.
TEST(ModuleNameTest, AcceptsOnlyPlainFolderNames) {
    const std::pair<std::string, bool> cases[] = {
        {"plazaui", true}, {"ddz_2", true}, {"a.b", true},   {"", false},      {".", false},
        {"..", false},     {"a/b", false},  {"a\\b", false}, {"x..y", false}, {std::string("a\0b", 3), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isPlainFolderName(c.first), c.second) << c.first;
    }
}

}  // namespace
