// The version query against the real logon server peer on loopback: the
// order of events for every kind of answer (one table), the query's exact
// payload, and what a manifest leaves in the Updater. The manifest parser's
// edge cases run on texts directly.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "GameLog.h"
#include "LaunchParams.h"
#include "OutsideLogText.h"
#include "UpdateTestSupport.h"
#include "Updater.h"

namespace {

const char kLogonPeer[] = "tests/update/peer/logon_server.py";

// One list serves the whole process, so the captureless lambdas given to tickUntil can read it and
// its address stays valid as a callback context after a test body ends. Events of an earlier query
// stay in it until someone clears it.
std::vector<int>& events() {
    static std::vector<int> list;
    return list;
}

// The context must be the address of a std::vector<int>, as the cast checks nothing; each query
// here passes &events().
void recordEvent(void* context, int event) {
    static_cast<std::vector<int>*>(context)->push_back(event);
}

// The loop variable is unsigned because a byte from 0x80 up could be negative as a plain char and
// index before the digits. For example 'v', 0x76, becomes "76".
std::string hexOf(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// The Updater is a singleton that outlives each test, so the fixture resets what the tests share:
// SetUp empties the event list and points the log into this test's own folder, and TearDown
// detaches the callback.
class UpdateQuery : public ::testing::Test {
 protected:
    void SetUp() override {
        setGameLogPath(scratch / "game.log");
        getLaunchParams().appName = "veldragame";
        events().clear();
    }
    void TearDown() override { Updater::getInstance().clearCallback(); }

    // Runs one query against the peer and returns the events up to the end of the connection.
    std::vector<int> query(const std::vector<std::string>& peerArguments, bool cancelAfterConnect = false) {
        // The list is not cleared here, so a second query in one test needs events().clear()
        // first. Otherwise the old list still ends with the disconnect event, the final wait can
        // return at once, and the old events come back in front of the new ones.
        ScriptPeer peer(kLogonPeer, peerArguments);
        EXPECT_TRUE(peer.started());
        Updater::getInstance().queryVersion("127.0.0.1", peer.port(), recordEvent, &events());
        if (cancelAfterConnect) {
            // Waiting for the first event makes the cancel land on a query that has already
            // reported something, which the silent case expects to be 1, before 2 and 7.
            EXPECT_TRUE(tickUntil([] { return !events().empty(); }));
            Updater::getInstance().cancelQuery();
        }
        EXPECT_TRUE(tickUntil([] { return !events().empty() && events().back() == kUpdaterDisconnected; }));
        // The peer does its own checks, such as the --expect payload, in another process; its exit
        // code is how their failure reaches this test.
        EXPECT_EQ(peer.waitForExit(60000), 0) << "the peer's own checks failed";
        return events();
    }

    ScratchFolder scratch;
};

TEST_F(UpdateQuery, EventOrderForEveryAnswer) {
    const std::string manifest = scratch / "manifest.json";
    // The module list mixes a repeated name, a name outside ASCII, a version given as text and a
    // bare 5, so one reply covers the odd entries checked below.
    writeWholeFile(manifest, R"({"UpdateAddress":"http://127.0.0.1:1//","MaxDownloadThread":"5",
        "SimpleVersion":{"apkinfo":{"version":"2.1","md5":"ab","size":77},"updateversion":"u9",
        "modules":[["plazaui",12,"",""],["大厅",3,"",""],["plazaui",13,"",""],["bad","12","",""],5]}})");
    const std::string noSimpleVersion = scratch / "nosv.json";
    writeWholeFile(noSimpleVersion, R"({"UpdateAddress":"http://x"})");
    const std::string notJson = scratch / "bad.json";
    writeWholeFile(notJson, "[1,2,3]");
    // Event 3 comes for every manifest reply, even one that cannot be used; the next event tells
    // whether it was stored (5) or not (6). Each row ends with 7, the event query() waits for.
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        bool cancel;
        std::vector<int> expected;
    } cases[] = {
        {"manifest", {"serve", "--scenario", "manifest", "--reply-file", manifest}, false, {1, 3, 5, 7}},
        {"no update needed", {"serve", "--scenario", "noupdate"}, false, {1, 8, 7}},
        {"server error", {"serve", "--scenario", "error"}, false, {1, 4, 7}},
        {"no SimpleVersion", {"serve", "--scenario", "manifest", "--reply-file", noSimpleVersion}, false,
         {1, 3, 6, 7}},
        {"not an object", {"serve", "--scenario", "manifest", "--reply-file", notJson}, false, {1, 3, 6, 7}},
        {"silent server, caller's time limit", {"serve", "--scenario", "silent"}, true, {1, 2, 7}},
        {"server closes without answer", {"serve", "--scenario", "refuse"}, false, {1, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp runs once for the whole table, so each row has to empty the list itself.
        events().clear();
        EXPECT_EQ(query(c.arguments, c.cancel), c.expected);
        // The manifest is checked inside the loop, before the reply of a later row can change what
        // the Updater holds.
        if (std::string(c.name) == "manifest") {
            const Manifest& m = Updater::getInstance().manifest();
            EXPECT_EQ(m.updateAddress, "http://127.0.0.1:1/");
            EXPECT_EQ(m.maxDownloadThread, 5);
            EXPECT_EQ(m.apkinfo.version, "2.1");
            EXPECT_EQ(m.apkinfo.md5, "ab");
            EXPECT_EQ(m.apkinfo.size, 77);
            EXPECT_EQ(m.updateVersion, "u9");
            ASSERT_EQ(m.modules.count("plazaui"), 1u);
            EXPECT_EQ(m.modules.at("plazaui").version, "13");  // the later entry stays
            ASSERT_EQ(m.modules.count("大厅"), 1u);               // GBK on the wire, UTF-8 here
            EXPECT_EQ(m.modules.at("大厅").version, "3");
            EXPECT_EQ(m.modules.at("bad").version, "");  // a version as text is not a version
            EXPECT_EQ(m.modules.count(""), 1u);          // an entry that is not an array
            // The double slash before u9 is expected: the stored address keeps one slash of its
            // own and the URL adds another.
            EXPECT_EQ(Updater::getInstance().fileUrl("plazaui/a.lua"),
                      "http://127.0.0.1:1//u9/FullFiles/plazaui/a.lua_u9.zip");
        }
    }
}

// The server's error text is shown in the log as its first KiB at most,
// ending on a whole character (each one is three bytes in UTF-8).
TEST_F(UpdateQuery, ServerErrorTextIsLoggedAsAShortPrefix) {
    EXPECT_EQ(query({"serve", "--scenario", "long-error"}), (std::vector<int>{1, 4, 7}));
    std::string shown;
    // Whole characters only: with a limit of 1024 bytes, 1024 / 3 gives 341 characters, or 1023
    // bytes, and the last byte stays unused. The "] " and line end in the search below prove that
    // nothing more was logged.
    for (size_t i = 0; i < kLoggedOutsideTextBytes / 3; ++i) shown += "维";
    const std::string log = readWholeFile(scratch / "game.log");
    EXPECT_NE(log.find("] " + shown + "\r\n"), std::string::npos) << log.size();
}

TEST_F(UpdateQuery, FailedConnectReportsFailureThenTheEnd) {
    // Bind a port and close it again: nothing listens there.
    ScriptPeer peer(kLogonPeer, {"serve", "--scenario", "noupdate"});
    ASSERT_TRUE(peer.started());
    const int port = peer.port();
    Updater::getInstance().queryVersion("127.0.0.1", port, recordEvent, &events());
    ASSERT_TRUE(tickUntil([] { return !events().empty() && events().back() == kUpdaterDisconnected; }));
    // The first query lets the peer finish, and its exit frees the port, so the second query finds
    // no listener. Its list starts with 2, without the 1 of a made connection.
    peer.waitForExit(60000);
    events().clear();
    Updater::getInstance().queryVersion("127.0.0.1", port, recordEvent, &events());
    ASSERT_TRUE(tickUntil([] { return !events().empty() && events().back() == kUpdaterDisconnected; }));
    EXPECT_EQ(events(), (std::vector<int>{2, 7}));
}

TEST_F(UpdateQuery, QueryPayloadIsExact) {
    const std::string expected = buildSimpleVersionRequest("veldragame", "win32", "");
    // The expected bytes are laid out by hand in three fields of 32 bytes, at 0, 32 and 64, with
    // zeros after each text. Both the builder's result and the payload the peer receives are held
    // against them.
    std::string bytes(96, '\0');
    std::memcpy(&bytes[0], "veldragame", 10);
    std::memcpy(&bytes[32], "win", 3);
    ASSERT_EQ(expected, bytes);
    EXPECT_EQ(query({"serve", "--scenario", "noupdate", "--expect", hexOf(bytes)}), (std::vector<int>{1, 8, 7}));
}

// A field has room for 31 bytes and a closing zero. A longer text is not cut but dropped: 32 or 40
// characters leave the whole field zero. Comparing everything from byte 64 with 32 zeros also
// fixes the total length at 96.
TEST(SimpleVersionRequest, LongFieldsAreSentAsZeros) {
    const std::string name31(31, 'n'), name32(32, 'n');
    const std::string withName = buildSimpleVersionRequest(name31, "linux", std::string(40, 'v'));
    EXPECT_EQ(withName.substr(0, 31), name31);
    EXPECT_EQ(withName[31], '\0');
    EXPECT_EQ(withName.substr(32, 6), std::string("linux\0", 6));
    EXPECT_EQ(withName.substr(64), std::string(32, '\0'));
    EXPECT_EQ(buildSimpleVersionRequest(name32, "win32", "1.0").substr(0, 32), std::string(32, '\0'));
}

TEST(ManifestParse, EdgeCases) {
    // Text thread counts are read up to the first character that is no digit, so "  -2x" gives -2
    // and "abc" gives 0, with no lower limit applied. Rows expecting "base" or 3 show values left
    // as they were.
    struct Case {
        const char* name;
        const char* text;
        ManifestParse result;
        const char* address;
        int threads;
    } cases[] = {
        {"trailing // loses one", R"({"UpdateAddress":"http://a//","SimpleVersion":{}})", ManifestParse::Stored,
         "http://a/", 3},
        {"empty address stays empty", R"({"UpdateAddress":"","SimpleVersion":{}})", ManifestParse::Stored, "", 3},
        {"thread count as text", R"({"MaxDownloadThread":"5","SimpleVersion":{}})", ManifestParse::Stored, "base", 5},
        {"thread count as number ignored", R"({"MaxDownloadThread":5,"SimpleVersion":{}})", ManifestParse::Stored,
         "base", 3},
        {"thread count not a number", R"({"MaxDownloadThread":"abc","SimpleVersion":{}})", ManifestParse::Stored,
         "base", 0},
        {"leading blanks and sign", R"({"MaxDownloadThread":"  -2x","SimpleVersion":{}})", ManifestParse::Stored,
         "base", -2},
        {"null SimpleVersion", R"({"SimpleVersion":null})", ManifestParse::NoSimpleVersion, "base", 3},
        {"SimpleVersion not an object", R"({"SimpleVersion":[1]})", ManifestParse::NoSimpleVersion, "base", 3},
        {"a number", "42", ManifestParse::NotJson, "base", 3},
        {"empty text", "", ManifestParse::NotJson, "base", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Manifest manifest;
        manifest.updateAddress = "base";
        manifest.modules["old"] = ModuleVersion{"old", "1"};
        EXPECT_EQ(applyManifest(c.text, manifest), c.result);
        EXPECT_EQ(manifest.updateAddress, c.address);
        EXPECT_EQ(manifest.maxDownloadThread, c.threads);
        // Old modules are dropped even when SimpleVersion is missing; only a text that is not a
        // JSON object leaves them in place.
        EXPECT_EQ(manifest.modules.count("old"), c.result == ManifestParse::NotJson ? 1u : 0u);
    }
}

// A chunk starts with its length in two bytes, low byte first. The first claims 5 but carries 3,
// so "abc" is taken; the second claims 2, so 'f' is ignored; a single byte is too short for a
// length and adds nothing.
TEST(ReplyChunks, LengthBeyondThePayloadTakesWhatIsThere) {
    std::string reply;
    const unsigned char chunk[] = {5, 0, 'a', 'b', 'c'};
    appendReplyChunk(chunk, sizeof(chunk), reply);
    const unsigned char exact[] = {2, 0, 'd', 'e', 'f'};
    appendReplyChunk(exact, sizeof(exact), reply);
    appendReplyChunk(exact, 1, reply);
    EXPECT_EQ(reply, "abcde");
}

}  // namespace
