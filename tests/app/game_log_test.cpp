// The game log: line format, the file beside the executable, whole lines
// when many threads write at once, and the short prefix a line shows of a
// text from outside.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ExeDirectory.h"
#include "FolderCreation.h"
#include "GameLog.h"
#include "OutsideLogText.h"
#include "TestFiles.h"

namespace {

// Each test writes its own log in a folder that does not exist yet, and puts
// back the path it found.
class GameLogTest : public ::testing::Test {
 protected:
    void SetUp() override {
        previousPath = getGameLogPath();
        setGameLogPath(scratch / "logs/VeldraGame/game.log");
    }
    void TearDown() override { setGameLogPath(previousPath); }

    ScratchFolder scratch;
    std::string previousPath;
};

std::string readLog() {
    std::ifstream in(getGameLogPath(), std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

std::vector<std::string> crlfLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end = text.find("\r\n"); end != std::string::npos; end = text.find("\r\n", start)) {
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    EXPECT_EQ(start, text.size()) << "the log ends inside a line";
    return lines;
}

// The path before any test sets its own: read when the program starts,
// whatever order the tests then run in.
const std::string kStartingLogPath = getGameLogPath();

TEST(GameLogPathTest, LivesInVeldraGameBesideTheExecutable) {
    EXPECT_EQ(kStartingLogPath, getExeDirectory() + "/VeldraGame/game.log");
}

TEST_F(GameLogTest, WritesTimeStampedCrlfLinesAndKeepsEmbeddedBreaks) {
    appLog("format-check one");
    appLog("");
    appLog(nullptr);
    appLog(std::string("format-check two\nsecond half"));
    const std::string log = readLog();
    const std::regex stamped(R"(\[\d\d:\d\d:\d\d\] format-check one\r\n\[\d\d:\d\d:\d\d\] \r\n)"
                             R"(\[\d\d:\d\d:\d\d\] \r\n\[\d\d:\d\d:\d\d\] format-check two\nsecond half\r\n)");
    EXPECT_TRUE(std::regex_search(log, stamped)) << log;
}

TEST_F(GameLogTest, EightThreadsWriteWholeLines) {
    const int kThreads = 8;
    const int kLinesPerThread = 500;
    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; ++t) {
        writers.emplace_back([t] {
            for (int i = 0; i < kLinesPerThread; ++i) {
                appLog("thread-line " + std::to_string(t) + " " + std::to_string(i) + " " + std::string(40, 'x'));
            }
        });
    }
    for (std::thread& writer : writers) {
        writer.join();
    }
    const std::regex wholeLine(R"(\[\d\d:\d\d:\d\d\] thread-line (\d) (\d+) x{40})");
    std::vector<int> nextIndex(kThreads, 0);
    int count = 0;
    for (const std::string& line : crlfLines(readLog())) {
        if (line.find("thread-line") == std::string::npos) {
            continue;
        }
        std::smatch match;
        ASSERT_TRUE(std::regex_match(line, match, wholeLine)) << "torn line: " << line;
        const int thread = std::stoi(match[1]);
        EXPECT_EQ(std::stoi(match[2]), nextIndex[thread]++);  // each thread's lines in order
        ++count;
    }
    EXPECT_EQ(count, kThreads * kLinesPerThread);
}

TEST_F(GameLogTest, FolderCreationCreatesEveryMissingFolderAndLogsIt) {
    const std::string base = scratch / "created";
    const std::string target = base + "/a\\b/c/";
    ASSERT_TRUE(makeSureFileCanBeSaved(target));
    struct stat info;
    EXPECT_EQ(stat((base + "/a/b/c").c_str(), &info), 0);  // the backslash separates folders too
    EXPECT_TRUE(makeSureFileCanBeSaved(base + "/a/b/c/file.txt"));
    const std::string log = readLog();
    EXPECT_NE(log.find("creating " + base + "..."), std::string::npos);
    EXPECT_NE(log.find("folder = " + target), std::string::npos);
}


TEST_F(GameLogTest, FolderCreationLogsOnlyAPrefixOfAPathFromOutside) {
    // A name from a downloaded list can be any length; the folder is never
    // made (a name of 3000 bytes is too long), but it is tried and logged.
    const std::string target = scratch / "long/" + std::string(3000, 'd') + "/file.lua";
    EXPECT_FALSE(makeSureFileCanBeSaved(target));
    const std::vector<std::string> lines = crlfLines(readLog());
    ASSERT_FALSE(lines.empty());
    for (const std::string& line : lines) {
        EXPECT_LE(line.size(), std::string("[00:00:00] creating ...").size() + kLoggedOutsideTextBytes) << line;
    }
    EXPECT_NE(readLog().find("folder = " + target.substr(0, kLoggedOutsideTextBytes) + "\r\n"), std::string::npos);
}

// A listed path of thousands of short folder names, all of which can be
// made: every folder is made, while the game log takes a few lines for the
// path, not two per folder.
TEST_F(GameLogTest, FolderCreationLogsAPathOfManyFoldersInAFewLines) {
    std::string below;
    for (int i = 0; i < 600; ++i) below += "f/";
    ASSERT_TRUE(makeSureFileCanBeSaved(scratch / "deep/" + below + "file.lua"));
    struct stat info;
    EXPECT_EQ(stat((scratch / "deep/" + below).c_str(), &info), 0);
    EXPECT_LT(readLog().size(), 64u << 10);
}

// A folder that cannot be made ends the walk: the folders below it are not
// tried, and add no lines, however many the path names.
TEST_F(GameLogTest, FolderCreationStopsAtTheFirstFolderItCannotMake) {
    std::string below;
    for (int i = 0; i < 3000; ++i) below += "a/";
    const std::string tooLong = scratch / std::string(300, 'x');
    EXPECT_FALSE(makeSureFileCanBeSaved(tooLong + "/" + below + "file.lua"));
    const std::vector<std::string> lines = crlfLines(readLog());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].substr(11), "creating " + tooLong + "...");
}

struct PrefixCase {
    const char* name;
    std::string text;
    std::string shown;  // what a line shows of it
};

std::string repeated(const std::string& piece, size_t times) {
    std::string text;
    for (size_t i = 0; i < times; ++i) text += piece;
    return text;
}

TEST(OutsideLogText, KeepsAPrefixThatEndsOnACharacterBoundary) {
    const size_t bound = kLoggedOutsideTextBytes;
    const std::string ascii(bound - 3, 'a');
    const std::string han = "\xE4\xB8\xAD";             // three bytes
    const std::string emoji = "\xF0\x9F\x82\xA1";       // four bytes
    const PrefixCase cases[] = {
        {"empty", "", ""},
        {"short", "HTTP/1.1 500", "HTTP/1.1 500"},
        {"exactly the bound", std::string(bound, 'h'), std::string(bound, 'h')},
        {"one byte over", std::string(bound + 1, 'h'), std::string(bound, 'h')},
        {"far over", std::string(300000, 'h'), std::string(bound, 'h')},
        {"character ends at the bound", ascii + han + "tail", ascii + han},
        {"character across the bound", ascii + "a" + han, ascii + "a"},
        {"four bytes across the bound", ascii + emoji, ascii},
        {"four bytes from the last byte in", ascii + "aa" + emoji, ascii + "aa"},
        {"not UTF-8: only continuation bytes", std::string(bound + 8, '\x80'), repeated("\\x80", bound)},
        // The cut is made on the text as it came: a control byte escaped
        // into four characters does not move it.
        {"escaped bytes before the bound", std::string(bound - 1, '\n') + han, repeated("\\n", bound - 1)},
    };
    for (const PrefixCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(outsideTextForLog(c.text), c.shown);
    }
}

// Nothing a sender puts in a text ends, splits or cuts the line, or passes
// for a character: each such byte shows as a sequence of its own.
TEST(OutsideLogText, ShowsControlBytesAndBrokenCharactersEscaped) {
    const PrefixCase cases[] = {
        {"line ends", "a\r\n[09:00:00] Module update succeeded: x", "a\\r\\n[09:00:00] Module update succeeded: x"},
        {"NUL", std::string("cut\0here", 8), "cut\\x00here"},
        {"tab and escape", "\t\x1b[31m", "\\t\\x1b[31m"},
        {"delete", "\x7f", "\\x7f"},
        {"a backslash as it is (it separates folders)", "a\\b", "a\\b"},
        {"invalid lead byte", "\xff\xfe", "\\xff\\xfe"},
        {"character without its end", "\xE4\xB8", "\\xe4\\xb8"},
        {"longer form of a slash", "\xC0\xAF", "\\xc0\\xaf"},
        {"surrogate", "\xED\xA0\x80", "\\xed\\xa0\\x80"},
        {"C1 control (next line)", "\xC2\x85", "\\xc2\\x85"},
        {"valid characters as they are", "\xE4\xB8\xAD \xC2\xA9 \xF0\x9F\x82\xA1", "\xE4\xB8\xAD \xC2\xA9 \xF0\x9F\x82\xA1"},
    };
    for (const PrefixCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(outsideTextForLog(c.text), c.shown);
    }
}

}  // namespace
