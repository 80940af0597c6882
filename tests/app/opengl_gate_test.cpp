// The OpenGL driver check: which version texts pass, which get which
// message, what each answer does, the download window's progress rules, and
// the package check that decides whether anything runs.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "CompatibilityDownload.h"
#include "OpenGLVersionGate.h"
#include "TestFiles.h"

TEST(OpenGLVersionGate, VersionTextsAndVerdicts) {
    struct Case {
        const char* text;
        GLVersionVerdict verdict;
    } cases[] = {
        {"1.1.0", GLVersionVerdict::kDriverMissing},
        {"1.1", GLVersionVerdict::kDriverMissing},
        {"", GLVersionVerdict::kDriverMissing},
        {"garbage", GLVersionVerdict::kDriverMissing},
        {"1.4", GLVersionVerdict::kNeedsCompatibilityPackage},
        {"2.0 Mesa 10.0", GLVersionVerdict::kNeedsCompatibilityPackage},
        {"2.1", GLVersionVerdict::kSupported},
        {"2.1.0 Build 1234", GLVersionVerdict::kSupported},
        {"4.6 (Compatibility Profile) Mesa 22.3.6", GLVersionVerdict::kSupported},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(judgeGLVersion(leadingVersionNumber(c.text)), c.verdict) << c.text;
    }
    // The value is floating point and 2.1 has no exact binary form, so the comparison allows for
    // rounding.
    EXPECT_FLOAT_EQ(leadingVersionNumber("2.1.0"), 2.1f);
}

// Each effect adds a word to seen, so one string checks both which effects ran and in what order.
// A refused version returns false even when the user says yes; a supported one returns true
// without asking, so its answer plays no part.
TEST(OpenGLVersionGate, AnswersDecideWhatHappensButTheProcessEndsEitherWay) {
    struct Case {
        const char* version;
        bool yes;
        bool goesOn;
        std::string expected;
    } cases[] = {
        {"1.1.0", true, false, "ask open:http"},
        {"1.1.0", false, false, "ask "},
        {"2.0", true, false, "ask download "},
        {"1.4", false, false, "ask "},
        {"2.1", true, true, ""},
    };
    for (const Case& c : cases) {
        std::string seen;
        std::string question;
        GLVersionGateEffects effects;
        effects.askYesNo = [&](const std::string& text, const std::string& title) {
            seen += "ask ";
            question = text;
            EXPECT_EQ(title, "OpenGL版本太旧");
            return c.yes;
        };
        // Records only the first four letters, which keeps the test independent of the page's
        // actual address.
        effects.openWebPage = [&](const std::string& url) { seen += "open:" + url.substr(0, 4); };
        effects.runCompatibilityDownload = [&] { seen += "download "; };
        EXPECT_EQ(runOpenGLVersionGate(c.version, effects), c.goesOn) << c.version;
        EXPECT_EQ(seen, c.expected) << c.version;
        // The question must quote the user's own version, checked on one case that does ask.
        if (std::string(c.version) == "2.0") {
            EXPECT_NE(question.find("(您的版本是 2.0)"), std::string::npos) << question;
        }
    }
}

TEST(CompatibilityDownload, ProgressUpdatesAreThrottledButTheLastAlwaysShows) {
    // The throttle remembers the last update it showed, so these calls depend on their order.
    // After 100 is shown, 110 and 139 are refused and 140, exactly 40 later, is accepted; refused
    // calls do not restart the wait. At 141 the gap is just 1, but the third argument has reached
    // the total of 1000.
    ProgressThrottle throttle;
    EXPECT_FALSE(throttle.accept(0, 0, 10)) << "no total: nothing to show";
    EXPECT_TRUE(throttle.accept(100, 1000, 10));
    EXPECT_FALSE(throttle.accept(110, 1000, 20));
    EXPECT_FALSE(throttle.accept(139, 1000, 30));
    EXPECT_TRUE(throttle.accept(140, 1000, 40));
    EXPECT_TRUE(throttle.accept(141, 1000, 1000)) << "the final update always shows";
    // One M is 1,048,576 bytes, shown with one decimal: 1,572,864 is 1.5M and 3,145,728 is 3.0M.
    EXPECT_EQ(downloadingText(1572864, 3145728), "正在下载中...\n1.5M/3.0M");
    EXPECT_EQ(downloadedText(3145728, 3145728), "下载完成！\n3.0M/3.0M");
}

TEST(CompatibilityDownload, OnlyACompletePackageWithTheConfiguredDigestRuns) {
    const std::string digest(64, '0');  // not the package's
    ScratchFolder folder;
    ASSERT_FALSE(folder.path().empty());
    const std::string path = folder / "opengl32.tmp";
    // The stream is a temporary that closes at the end of its statement, so the content is on disk
    // before the file is hashed.
    const std::string realDigest = [&] {
        std::ofstream(path) << "package";
        return fileSha256(path);
    }();
    // Compares with a digest made by another tool. Without it, the cases below would only check
    // fileSha256 against itself.
    ASSERT_EQ(realDigest, "bc4a71180870f7945155fbb02f4b0a2e3faa2a62d6d31b7039013055ed19869a");  // sha256sum
    struct Case {
        bool complete;
        std::string expected;
        bool runs;
    } cases[] = {
        {true, realDigest, true},
        {true, "BC4A71180870F7945155FBB02F4B0A2E3FAA2A62D6D31B7039013055ED19869A", true},
        {true, "", false},                 // nothing configured: refused
        {true, digest, false},             // mismatch
        {false, realDigest, false},        // partial download
    };
    for (const Case& c : cases) {
        // Written again for each case, because the call below deletes the file whether or not it
        // ran.
        std::ofstream(path) << "package";
        std::string seen;
        PackageRunEffects effects;
        effects.runPackage = [&](const std::string& p) {
            // Records whether the file had execute permission at the moment it was run, since a
            // freshly written file does not normally have it.
            seen += access(p.c_str(), X_OK) == 0 ? "run(executable) " : "run ";
            return 0;
        };
        effects.relaunch = [&] { seen += "relaunch"; };
        // A run needs both a complete download and a matching digest, compared without regard to
        // letter case. The relaunch comes after the package has run, and a refused package
        // triggers neither.
        EXPECT_EQ(finishCompatibilityDownload(c.complete, path, c.expected, effects), c.runs);
        EXPECT_EQ(seen, c.runs ? "run(executable) relaunch" : "");
        EXPECT_NE(access(path.c_str(), F_OK), 0) << "the temporary file is always deleted";
    }
}
