// What a module's "module.config" makes of the loading-screen record, and
// the progress percent the start scene prints.
#include <gtest/gtest.h>

#include <string>

#include "LoadingScreen.h"
#include "UpdaterScene.h"

namespace {

struct ConfigCase {
    const char* name;
    bool landscapeBefore;  // the start scene's choice: launch module is not "plazaui"
    const char* text;      // null: no file
    const char* spreader;
    int width, height;
    const char* policy;
    const char* picture;
};

TEST(LoadingScreenConfig, ModuleConfigTable) {
    const ConfigCase cases[] = {
        {"no file keeps the defaults", true, nullptr, "", 1367, 768, "fixedWidth", ""},
        {"plazaui without landscapeMode turns portrait", false, "{}", "", 768, 1367, "fixedWidth", ""},
        {"other module without the key stays landscape", true, "{}", "", 1367, 768, "fixedWidth", ""},
        {"explicit landscape for plazaui", false, R"({"landscapeMode":true})", "", 1367, 768, "fixedWidth", ""},
        {"fixedHeight policy and own size", true,
         R"({"designPolicy":"fixedHeight","designWidth":1280,"designHeight":720})", "", 1280, 720, "fixedHeight", ""},
        {"unparsable text swaps only", false, "{broken", "", 768, 1367, "fixedWidth", ""},
        {"spreader found picks loadingPic2", true,
         R"({"spreaderForPic2":"abc,xyz","loadingPic":"p1.png","loadingPic2":"p2.png"})", "xyz", 1367, 768,
         "fixedWidth", "p2.png"},
        {"spreader absent picks loadingPic", true,
         R"({"spreaderForPic2":"abc","loadingPic":"p1.png","loadingPic2":"p2.png"})", "zzz", 1367, 768,
         "fixedWidth", "p1.png"},
        {"empty spreader picks loadingPic", true,
         R"({"spreaderForPic2":"abc","loadingPic":"p1.png","loadingPic2":"p2.png"})", "", 1367, 768, "fixedWidth",
         "p1.png"},
    };
    for (const ConfigCase& c : cases) {
        SCOPED_TRACE(c.name);
        LoadingScreenConfig config;
        config.landscape = c.landscapeBefore;
        applyLoadingScreenConfig(c.text ? c.text : "", c.text != nullptr, c.spreader, config);
        EXPECT_EQ(config.designWidth, c.width);
        EXPECT_EQ(config.designHeight, c.height);
        EXPECT_EQ(config.designPolicy, c.policy);
        EXPECT_EQ(config.loadingPic, c.picture);
    }
}

TEST(LoadingScreenConfig, ReadsEveryKeyAndCutsFractions) {
    LoadingScreenConfig config;
    applyLoadingScreenConfig(R"({"loadingPicGray":true,"loadingPicX":-12.5,"loadingPicY":4,
        "loadingPicScaleType":2.9,"loadingTextSize":20,"loadingTextColor":16711680,"loadingTextY":120.5,
        "loadingBgColor":16777215,"loadingBgPic":"bg.png","loadingBgScale":false,"loadingPicGray2":1})",
                             true, "", config);
    EXPECT_TRUE(config.loadingPicGray);
    EXPECT_FLOAT_EQ(config.loadingPicX, -12.5f);
    EXPECT_FLOAT_EQ(config.loadingPicY, 4.0f);
    EXPECT_EQ(config.loadingPicScaleType, 2);
    EXPECT_EQ(config.loadingTextSize, 20);
    EXPECT_EQ(config.loadingTextColor, 0xFF0000);
    EXPECT_FLOAT_EQ(config.loadingTextY, 120.5f);
    EXPECT_EQ(config.loadingBgColor, 0xFFFFFF);
    EXPECT_EQ(config.loadingBgPic, "bg.png");
    EXPECT_FALSE(config.loadingBgScale);
}

// Members of another JSON type are converted as the engine's dictionary
// access converts them, not ignored.
TEST(LoadingScreenConfig, ValuesOfAnotherTypeAreConverted) {
    LoadingScreenConfig config;
    applyLoadingScreenConfig(R"({"loadingPicX":"-12.5","loadingPicY":true,"loadingPicScaleType":"2.9",
        "loadingTextSize":"20px","loadingTextColor":"red","loadingTextY":"1e2","loadingBgColor":" 255",
        "loadingBgPic":5,"designWidth":"1280","designHeight":"-99999999999","designPolicy":false,
        "landscapeMode":"yes"})",
                             true, "", config);
    EXPECT_FLOAT_EQ(config.loadingPicX, -12.5f);
    EXPECT_FLOAT_EQ(config.loadingPicY, 1.0f);
    EXPECT_EQ(config.loadingPicScaleType, 2);
    EXPECT_EQ(config.loadingTextSize, 20);
    EXPECT_EQ(config.loadingTextColor, 0);
    EXPECT_FLOAT_EQ(config.loadingTextY, 100.0f);
    EXPECT_EQ(config.loadingBgColor, 255);
    EXPECT_EQ(config.loadingBgPic, "5");
    EXPECT_EQ(config.designWidth, 1280);
    EXPECT_EQ(config.designHeight, -1215752191);  // the low 32 bits, as atoi keeps them
    EXPECT_EQ(config.designPolicy, "0");
    EXPECT_TRUE(config.landscape);

    // A float no float can hold keeps the value, whether written as a number or text.
    LoadingScreenConfig far;
    applyLoadingScreenConfig(R"({"loadingPicX":1e39,"loadingPicY":"nan","loadingTextY":"-inf"})", true, "", far);
    EXPECT_FLOAT_EQ(far.loadingPicX, 0.0f);
    EXPECT_FLOAT_EQ(far.loadingPicY, 0.0f);
    EXPECT_FLOAT_EQ(far.loadingTextY, 500.0f);

    // A colour with its top byte set (0xFF112233), as a number or as text,
    // keeps its low 32 bits as the engine's atoi does, so its channels survive.
    for (const char* text : {R"({"loadingBgColor":4279312947})", R"({"loadingBgColor":"4279312947"})"}) {
        LoadingScreenConfig wide;
        applyLoadingScreenConfig(text, true, "", wide);
        EXPECT_EQ(static_cast<uint32_t>(wide.loadingBgColor), 0xFF112233u) << text;
    }
}

// A number loses its fraction before anything else, however it is written;
// only text is read by its leading digits.
TEST(LoadingScreenConfig, WholeNumbersOfNumbersAndOfText) {
    const struct {
        const char* value;
        int expected;
    } cases[] = {
        {"5e-7", 0},           {"\"5e-7\"", 5},      {"2.9", 2},
        {"-2.9", -2},          {"2.9e1", 29},        {"-0.5", 0},
        {"1e20", 1661992960},  {"-1e20", -1661992960}, {"4294967296.5", 0},
        {"4279312947.9", static_cast<int>(0xFF112233u)},
        {"18446744073709551615", -1},  // the largest whole JSON number, exactly
    };
    for (const auto& c : cases) {
        LoadingScreenConfig config;
        applyLoadingScreenConfig(std::string("{\"loadingTextSize\":") + c.value + "}", true, "", config);
        EXPECT_EQ(config.loadingTextSize, c.expected) << c.value;
    }
}

TEST(LoadingScreenConfig, FlagsOfAnotherType) {
    enum Flag { False, True, Kept };
    const struct {
        const char* value;
        Flag flag;
    } cases[] = {
        {"true", True},   {"false", False}, {"1", True},      {"0", False},    {"-0.5", True},
        {"0.0", False},   {"\"1\"", True},  {"\"0\"", False}, {"\"\"", False}, {"\"false\"", False},
        {"\"true\"", True}, {"\"no\"", True}, {"null", Kept},   {"[]", Kept},    {"{}", Kept},
    };
    for (const auto& c : cases) {
        // Gray starts false and scaling the background true, so a kept value shows in both.
        LoadingScreenConfig config;
        const std::string text =
            std::string("{\"loadingPicGray\":") + c.value + ",\"loadingBgScale\":" + c.value + "}";
        applyLoadingScreenConfig(text, true, "", config);
        EXPECT_EQ(config.loadingPicGray, c.flag == True) << c.value;
        EXPECT_EQ(config.loadingBgScale, c.flag != False) << c.value;
    }
}

// "dist.config" for the update: the lobby binding only as a plain folder
// name, the logon server only when none was named yet.
TEST(UpdaterSceneDistConfig, BindingIsAPlainFolderNameAndLogonServerOnlyWhenUnset) {
    struct Case {
        const char* text;
        const char* logonAddrBefore;
        const char* plazaBind;
        const char* logonAddr;
        int logonPort;
    } cases[] = {
        {R"({"plazaBind":"tlobby","logonAddr":"10.0.0.1","logonPort":7000})", "", "tlobby", "10.0.0.1", 7000},
        {R"({"plazaBind":"tlobby","logonAddr":"10.0.0.1","logonPort":7000})", "named", "tlobby", "named", 9000},
        {R"({"plazaBind":"../outside"})", "", "kept", "", 9000},
        {R"({"plazaBind":"a/b"})", "", "kept", "", 9000},
        {R"({"plazaBind":"a\\b"})", "", "kept", "", 9000},
        {R"({"plazaBind":".."})", "", "kept", "", 9000},
        {R"({"plazaBind":""})", "", "kept", "", 9000},
        // Values of another type are converted as the engine's dictionary access converts them.
        {R"({"plazaBind":7,"logonAddr":"h","logonPort":"7000"})", "", "7", "h", 7000},
        {R"({"logonAddr":127,"logonPort":" 7001x"})", "", "kept", "127", 7001},
        {R"({"logonPort":7002.9})", "", "kept", "", 7002},
        {R"({"logonPort":"port"})", "", "kept", "", 0},
        {R"({"logonPort":"99999999999"})", "", "kept", "", 1215752191},
        {R"({"plazaBind":null,"logonAddr":["h"],"logonPort":{"p":1}})", "", "kept", "", 9000},
        {"not json", "", "kept", "", 9000},
    };
    for (const Case& c : cases) {
        LaunchParams params;
        params.plazaBind = "kept";
        params.logonAddr = c.logonAddrBefore;
        applyUpdateDistConfig(c.text, params);
        EXPECT_EQ(params.plazaBind, c.plazaBind) << c.text;
        EXPECT_EQ(params.logonAddr, c.logonAddr) << c.text;
        EXPECT_EQ(params.logonPort, c.logonPort) << c.text;
    }
}

TEST(UpdaterScenePercent, RaisedToTheNextWholeNumber) {
    EXPECT_EQ(progressPercentText(0.371f), "38");
    EXPECT_EQ(progressPercentText(1.0f), "100");
    EXPECT_EQ(progressPercentText(0.0f), "0");
    EXPECT_EQ(progressPercentText(0.5f), "50");
    EXPECT_EQ(progressPercentText(0.00001f), "1");  // any real remainder still raises
    EXPECT_EQ(progressPercentText(0.9901f), "100");
    EXPECT_EQ(progressPercentText(-0.0f), "0");
}

// An exact fraction k/100 shows k, however the single-precision fraction was
// formed: the representation error must not raise it to k + 1.
TEST(UpdaterScenePercent, ExactHundredthsShowTheirOwnPercent) {
    for (int k = 0; k <= 100; ++k) {
        const std::string expected = std::to_string(k);
        EXPECT_EQ(progressPercentText(static_cast<float>(k) / 100.0f), expected) << k;
        EXPECT_EQ(progressPercentText(static_cast<float>(k / 100.0)), expected) << k;
        EXPECT_EQ(progressPercentText(static_cast<float>(k) * 0.01f), expected) << k;
    }
}

}  // namespace
