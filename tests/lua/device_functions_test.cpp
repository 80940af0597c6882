// Device information and system functions on the real Lua state: the device
// id from injected adapters and serials, the UUID form, the attributes JSON
// and the cache it fills, the fixed answers, programs and addresses started
// through stand-ins that record their arguments (never a shell), the picture
// picker, and device messages to the scripts.
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <thread>

#include "CCFrameGate.h"
#include "CCImage.h"
#include "DeviceIdentity.h"
#include "DeviceMessages.h"
#include "KeyStrokeDelivery.h"
#include "ScriptStateFixture.h"
#include "TestFiles.h"
#include "BugReportInfo.h"
#include "OpenFileDialog.h"

namespace {

// ---- device id ----

TEST(DeviceIdTest, AdaptersFillFirstAndSerialsTheWordsLeft) {
    const std::array<uint8_t, 6> first{0x00, 0x11, 0x22, 0x33, 0x44, 0x55};
    const std::array<uint8_t, 6> second{0xA0, 0xB1, 0xC2, 0xD3, 0xE4, 0xF5};
    const std::array<uint8_t, 6> third{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    // The id is 16 bytes written as 32 hex digits. Version numbers take two bytes each, low byte
    // first, so 6 and 1 read 06000100; adapters follow from byte 4, six bytes each. Serials fill
    // whole four-byte words that no adapter touched: with one adapter in bytes 4 to 9 only the
    // word at 12 is left, so 0x1234ABCD lands there as CDAB3412 and the serial 7 is dropped.
    struct Case {
        const char* name;
        DeviceIdSources sources;
        const char* expected;
    } cases[] = {
        {"no adapter, one serial", {6, 1, {}, {0x1234ABCD}}, "06000100CDAB34120000000000000000"},
        {"no adapter, three serials", {6, 1, {}, {1, 2, 3}}, "06000100010000000200000003000000"},
        {"one adapter leaves bytes 10-11 zero", {6, 1, {first}, {0x1234ABCD, 7}}, "06000100001122334455" "0000" "CDAB3412"},
        {"two adapters read no serial", {6, 1, {first, second}, {0x1234ABCD}}, "06000100001122334455A0B1C2D3E4F5"},
        {"a third adapter does not fit", {6, 1, {first, second, third}, {}}, "06000100001122334455A0B1C2D3E4F5"},
        {"kernel 5.15, nothing else", {5, 15, {}, {}}, "05000F00000000000000000000000000"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(deviceIdText(c.sources), c.expected) << c.name;
    }
}

class DeviceFunctionsTest : public ScriptStateFixture {
 protected:
    void SetUp() override {
        ScriptStateFixture::SetUp();
        // The value is copied, because the pointer from getenv may not survive a later setenv. A
        // missing PATH is read as empty, since a string cannot be built from null.
        savedPath = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
        // The attributes cache lives as long as the process; every test
        // starts from the empty cache a fresh program has.
        deviceAttributesCache() = DeviceAttributesCache();
    }
    void TearDown() override {
        // Cleared again on the way out, so that suites without this fixture do not find a cache
        // filled here.
        deviceAttributesCache() = DeviceAttributesCache();
        setenv("PATH", savedPath.c_str(), 1);
        ScriptStateFixture::TearDown();
    }

    // A program in the scratch folder that appends one line to <name>.out
    // for each start: its arguments and then its working directory, each
    // followed by "|".
    std::string recordingProgram(const std::string& name) {
        const std::string path = scratch / name;
        // The quoted "$@" keeps each argument whole, so an argument with a space still ends in a
        // single bar. The line is appended, which lets several starts of one program be counted,
        // and the working directory comes last.
        writeWholeFile(path, "#!/bin/sh\nline=''\nfor a in \"$@\"; do line=\"$line$a|\"; done\n"
                             "printf '%s%s|\\n' \"$line\" \"$(pwd)\" >> '" + path + ".out'\n");
        chmod(path.c_str(), 0755);
        return path;
    }
    void putOnPath() { setenv("PATH", (scratch.path() + ":" + savedPath).c_str(), 1); }

    // The stand-ins run on after the call returns.
    std::string waitForLines(const std::string& path, size_t count) {
        for (int i = 0; i < 4800; ++i) {  // two minutes, a guard against a hang only
            const std::string text = readWholeFile(path);
            // Newlines are counted rather than bytes, so a line still being written does not count
            // as finished. When the time runs out the text so far is returned, and the caller's
            // comparison then fails and shows it.
            if (static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) >= count) return text;
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        return readWholeFile(path);
    }

    // The test framework builds a new fixture object for each test, so each test has its own
    // folder and no .out file of another test is read.
    ScratchFolder scratch;
    std::string savedPath;
};

TEST_F(DeviceFunctionsTest, DeviceIdAndUuidHaveTheirForms) {
    const std::string id = run("return cooperationGetDeviceID()");
    EXPECT_TRUE(std::regex_match(id, std::regex("ok: \"[0-9A-F]{32}\""))) << id;
    EXPECT_EQ(run("return cooperationGetDeviceID()"), id);  // stable

    const std::string uuid = run("return cooperationCreateRandomUUID()");
    // The pattern fixes the two marks of a random UUID: the third group starts with the version
    // digit 4, and the fourth with 8, 9, A or B for the variant. regex_match must cover the whole
    // text, so extra results would fail too.
    EXPECT_TRUE(std::regex_match(uuid, std::regex("ok: \"[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}\"")))
        << uuid;
    EXPECT_NE(run("return cooperationCreateRandomUUID()"), uuid);
}

TEST_F(DeviceFunctionsTest, AttributesJsonIsValidWhateverTheNameHolds) {
    rapidjson::Document json;
    // A quote and a backslash pasted raw into the JSON would end the string early or form a wrong
    // escape. Parsing the text and comparing the name afterwards shows that both were escaped and
    // come back unchanged.
    const std::string text = deviceAttributesJson("Odd \"name\" \\ here", 1920, 1080);
    json.Parse(text.c_str());
    ASSERT_TRUE(json.IsObject()) << text;
    const char* const order[] = {"os", "provider", "resolution", "network_type", "device_type"};
    size_t i = 0;
    // The parser keeps members in the order of the text, so walking them checks the order in which
    // they were written.
    for (const auto& member : json.GetObject()) EXPECT_STREQ(member.name.GetString(), order[i++]);
    EXPECT_STREQ(json["os"].GetString(), "Odd \"name\" \\ here");
    EXPECT_STREQ(json["resolution"].GetString(), "1920*1080");
    EXPECT_STREQ(json["device_type"].GetString(), "sdk");
    EXPECT_STREQ(json["provider"].GetString(), "");
}

TEST_F(DeviceFunctionsTest, FirstAttributesCallFillsTheCacheThatBugReportsRead) {
    const std::string info = run("return getInfoJson('s')");
    // run() prints strings with %q, which puts a backslash before each quote of the JSON; the
    // searched text therefore holds those backslashes as well.
    EXPECT_NE(info.find("\\\"device_type\\\":\\\"\\\""), std::string::npos) << info;  // empty before the first call

    const std::string attributes = run("return cooperationGetDeviceAttributes()");
    EXPECT_NE(attributes.find("device_type\\\":\\\"sdk"), std::string::npos) << attributes;
    EXPECT_TRUE(deviceAttributesCache().filled);
    EXPECT_EQ(deviceAttributesCache().deviceType, "sdk");
    EXPECT_EQ(deviceAttributesCache().os, operatingSystemDisplayName());
    EXPECT_NE(run("return getInfoJson('s')").find("\\\"device_type\\\":\\\"sdk\\\""), std::string::npos);

    // A marker no real call would produce. Had the second call filled the cache again, the type
    // would read "sdk" instead.
    deviceAttributesCache().deviceType = "changed";  // later calls leave the cache alone
    run("return cooperationGetDeviceAttributes()");
    EXPECT_EQ(deviceAttributesCache().deviceType, "changed");
}

TEST_F(DeviceFunctionsTest, FixedAnswersAndArgumentChecks) {
    // Values that depend on the machine are checked by form only: the DPI by its type and sign,
    // and the application id by its eight characters and by reading as a number. The clipboard row
    // shows that text just set is not given back. The playVideo row counts 1 because its handler
    // runs before the call returns.
    struct Case {
        const char* chunk;
        std::string expected;
    } cases[] = {
        {"setClipBoardText('copied') return getClipBoardText()", "ok: \"\""},
        {"return checkNetworkType()", "ok: 1"},
        {"return vibrate(300)", "ok: "},
        {"return qvExcuteCmd('a', 'b')", "ok: "},
        {"return flashWindow(true)", "ok: "},  // no window: nothing to flash
        {"return qvEmulateTouch('begin', 1, 10, 20)", "ok: "},  // no view: nothing to touch
        {"local done = 0 playVideo('clip.mp4', function() done = done + 1 end) return done", "ok: 1"},  // no window
        {"return type(getDPI())", "ok: \"number\""},
        {"return getDPI() > 0", "ok: true"},
        {"return #getAppID(), tonumber(getAppID()) ~= nil", "ok: 8, true"},
        {"return cooperationGetDeviceID(1)", argumentError("cooperationGetDeviceID", 1, "number", "[no object]")},
        {"return setDeviceMsgHandler('x')", argumentError("setDeviceMsgHandler", 1, "string", "LUA_FUNCTION")},
        {"return setKeyStrokeHandler()", argumentError("setKeyStrokeHandler", 1, "[no object]", "LUA_FUNCTION")},
        {"return flashWindow(1)", argumentError("flashWindow", 1, "number", "boolean")},
        {"return qvEmulateTouch('begin', 1, 2)", argumentError("qvEmulateTouch", 4, "[no object]", "number")},
        {"return cooperationStartApp('a', 'b')", argumentError("cooperationStartApp", 3, "[no object]", "string")},
        {"return playVideo('a.mp4', 5)", argumentError("playVideo", 2, "number", "LUA_FUNCTION")},
        {"return setBugHandlerUserID({})", argumentError("setBugHandlerUserID", 1, "table", "number")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chunk);
        EXPECT_EQ(run(c.chunk), c.expected);
    }
}

TEST_F(DeviceFunctionsTest, AddressesGoToTheDefaultHandlerAsOneArgument) {
    const std::string opener = recordingProgram("xdg-open");
    putOnPath();
    const std::string here = std::filesystem::current_path().string();
    run("openURL('-refused')");  // would read as an option
    run("openURL('')");
    // The address holds a space, a semicolon, an ampersand and $(id), which a shell would split or
    // run. Arriving as one argument with one bar after it shows that no shell read it.
    run("openURL('http://example.test/a b?x=1;touch /tmp/no&y=$(id)')");
    // The whole file is compared, so a start recorded for one of the two refused addresses would
    // appear as an extra line.
    EXPECT_EQ(waitForLines(opener + ".out", 1), "http://example.test/a b?x=1;touch /tmp/no&y=$(id)|" + here + "|\n");
}

TEST_F(DeviceFunctionsTest, StartAppRunsProgramsWithSplitParametersInTheirFolder) {
    const std::string program = recordingProgram("tool");
    const std::string opener = recordingProgram("xdg-open");
    putOnPath();
    const std::string work = scratch / "work";
    const std::string document = work + "/readme.txt";
    writeWholeFile(document, "text");
    const std::string here = std::filesystem::current_path().string();
    // The first row's parameters split into three arguments: one, two three without its quotes,
    // and $HOME;x left unexpanded. An empty directory means the program runs in the current one,
    // and a path or parameter that cannot be honoured gives false.
    struct Case {
        std::string file, parameters, directory;
        const char* result;
    } cases[] = {
        {program, "one \"two three\" $HOME;x", work, "ok: true"},
        {"tool", "", "", "ok: true"},               // found on PATH
        {document, "-x", "", "ok: false"},          // a document takes no parameters
        {document, "", "", "ok: true"},             // opened with the default handler
        {"", "", "", "ok: false"},
        {"-x", "", "", "ok: false"},
    };
    for (const Case& c : cases) {
        // The values are pasted between single quotes of a Lua string, so a case may hold double
        // quotes but no single quote or backslash.
        EXPECT_EQ(run("return cooperationStartApp('" + c.file + "', '" + c.parameters + "', '" + c.directory + "')"),
                  c.result)
            << c.file << " " << c.parameters;
    }
    // The two starts may finish in either order.
    const std::string started = waitForLines(program + ".out", 2);
    const std::string withParameters = "one|two three|$HOME;x|" + work + "|\n";
    const std::string plain = here + "|\n";
    EXPECT_TRUE(started == withParameters + plain || started == plain + withParameters) << started;
    // Only the document without parameters reaches the opener. The row with "-x" is refused, so it
    // must leave no second line.
    EXPECT_EQ(waitForLines(opener + ".out", 1), document + "|" + here + "|\n");
}

TEST_F(DeviceFunctionsTest, PickedPictureIsSavedAndThenAnnounced) {
    // A PNG whose name claims JPEG: the content decides.
    const std::string picture = scratch / "photo.JPG";
    // The source is a PNG and only the copy's name says JPG, so choosing a decoder by the
    // extension would go wrong here.
    std::filesystem::copy_file(sourcePath("Resources/plazaui/pic/card_back.png"), picture);
    const std::string notPicture = scratch / "notes.png";
    writeWholeFile(notPicture, "not a picture");
    const std::string dialog = scratch / "dialog";
    const std::string answer = scratch / "answer";
    writeWholeFile(dialog, "#!/bin/sh\ncat '" + answer + "'\n");
    chmod(dialog.c_str(), 0755);
    setOpenFileDialogProgram(dialog);
    // The picture is announced by calling a global Lua function, so its name has to be spelled
    // exactly like this. The list is global too, because the later chunks add to the same one.
    run("picked = {} g_callbackGotUserPictrue = function(path) picked[#picked + 1] = path end");

    const std::string target = scratch / "avatar.png";
    writeWholeFile(answer, picture + "\n");
    // The list is read in the chunk that asks for the picture, so the announcement must have come
    // before the call returned, and it must carry the target path, not the picked one.
    EXPECT_EQ(run("cooperationGetUserPic('" + target + "') return table.concat(picked, ';')"), "ok: \"" + target + "\"");
    cocos2d::CCImage saved;
    // The file is decoded strictly as PNG, which shows that a usable picture was written and not
    // just that the path was announced.
    EXPECT_TRUE(saved.initWithImageFile(target.c_str(), cocos2d::CCImage::kFmtPng));

    writeWholeFile(answer, notPicture + "\n");
    run("cooperationGetUserPic('" + (scratch / "second.png") + "')");
    writeWholeFile(answer, "");  // cancelled
    run("cooperationGetUserPic('" + (scratch / "third.png") + "')");
    writeWholeFile(answer, picture + "\n");
    // The target's folder does not exist, so the picture is valid but saving fails.
    run("cooperationGetUserPic('" + (scratch / "no/such/folder/x.png") + "')");  // cannot be saved
    // After a file that is no picture, a cancelled dialog and a failed save, the list still holds
    // only the first target: nothing is announced unless a picture was saved.
    EXPECT_EQ(run("return table.concat(picked, ';')"), "ok: \"" + target + "\"");
    // The dialog program is a setting outside the fixture, so the test puts the usual one back
    // itself.
    setOpenFileDialogProgram("zenity");
}

TEST_F(DeviceFunctionsTest, DeviceMessagesReachTheScriptsExactly) {
    // The handler takes a second parameter only to show that none is passed: extra is nil, so each
    // entry ends in "nil".
    run("got = {} setDeviceMsgHandler(function(m, extra) got[#got + 1] = m .. tostring(extra) end)");
    sendDeviceMsg("enterbg");
    // A message sent from a script reaches the same handler as one sent from C++, with its quotes
    // and Chinese characters unchanged and in its place in the order.
    run("sendDeviceMsg('any text, 中文 \\'q\\'')");
    sendDeviceMsg("close");
    EXPECT_EQ(run("return table.concat(got, ';')"), "ok: \"enterbgnil;any text, 中文 'q'nil;closenil\"");

    // The new handler assigns a whole new table, so got[1] is its own entry and no longer the
    // first message collected above.
    run("setDeviceMsgHandler(function(m) got = {'replaced ' .. m} end)");
    sendDeviceMsg("enterfg");
    EXPECT_EQ(run("return got[1]"), "ok: \"replaced enterfg\"");
}

TEST_F(DeviceFunctionsTest, QuitTellsTheScriptsCloseWithFramesDrawn) {
    // Starts with frame skipping on, so that the check at the end can only hold if quitting turned
    // it off.
    cocos2d::s_bFrameSkipping = true;
    run("got = {} setDeviceMsgHandler(function(m) got[#got + 1] = m end)");
    run("qvQuitApp()");
    run("thirdQuitApp()");
    // Both quit functions send the same message, and each sends it once. Neither ends the process
    // here, so the scripts can still be asked.
    EXPECT_EQ(run("return table.concat(got, ';')"), "ok: \"close;close\"");
    EXPECT_FALSE(cocos2d::s_bFrameSkipping);
}

TEST_F(DeviceFunctionsTest, KeyStrokesReachTheScriptsHandler) {
    run("keys = {} setKeyStrokeHandler(function(down, key) keys[#keys + 1] = tostring(down) .. key end)");
    // The key code 0x41 is 65, so pressing and releasing it reads true65 and then false65, in the
    // order dispatched.
    dispatchKeyStroke(true, 0x41);
    dispatchKeyStroke(false, 0x41);
    EXPECT_EQ(run("return table.concat(keys, ';')"), "ok: \"true65;false65\"");
}

}  // namespace
