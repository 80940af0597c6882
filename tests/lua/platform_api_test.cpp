// The platform package on the real Lua state without a game window: the
// fixed answers, argument errors, the pause, fonts, registry values through
// the script functions, and IPCLua's published block.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <regex>
#include <vector>
#include <memory>

#include "HangGuard.h"
#include "IPCLua.h"
#include "PlatformScriptApi.h"
#include "PlatformWindowFunctions.h"
#include "ScriptStateFixture.h"
#include "TestFiles.h"
#include "ScopedEnvironment.h"

namespace {

// Sets the data folder before the base class SetUp, so everything started there already sees the
// scratch one. dataHome_ is destroyed before scratch because it is declared after it.
class PlatformApiTest : public ScriptStateFixture {
 protected:
  void SetUp() override {
    // Registry values go to the data folder: a scratch one (each test runs in its own process).
    dataHome_ = std::make_unique<ScopedEnvironment>("XDG_DATA_HOME", scratch.path().c_str());
    ScriptStateFixture::SetUp();
    registerPlatformScriptApi(L);
  }
  ScratchFolder scratch;
  std::unique_ptr<ScopedEnvironment> dataHome_;
};

TEST_F(PlatformApiTest, FixedAnswersAndArgumentErrors) {
  // The rows run in order on one script state and one set of registry values, so some depend on
  // earlier ones: the value written under New\\Key is read back in other letter case. In the row
  // that adds 2^32, only the low 32 bits of the root count, so 6442450945 means 2147483649 again.
  // In ProcessLua:new the object itself is argument 1, which makes the missing function number 3.
  struct Case {
    const char* chunk;
    std::string expected;
  } cases[] = {
      {"return isGdiImpl()", "ok: false"},
      {"return setRoundRect(10, 10)", "ok: "},
      {"return setWindowRects({1, 2}, 2)", "ok: "},
      {"return setWindowRects(nil, 0)", "ok: "},
      {"return setCaptionHeight(30)", "ok: "},
      {"return PWP_FOLLOW_CURSOR, PWP_ABSOLUTE", "ok: 0, 1"},
      {"return setHitTestFunc(function() return 1 end)", "ok: "},
      {"return redrawNow()", "ok: "},
      {"return hasFont('WenQuanYi Micro Hei')", "ok: true"},
      {"return hasFont('Microsoft YaHei')", "ok: true"},  // drawn with the font it is mapped to
      {"return hasFont('No Such Family 4711')", "ok: false"},
      {"return hasFont('')", "ok: false"},
      {"return readRegValueLua(2147483649, 'Software\\\\Veldra\\\\Missing', 'x')", "ok: \"\""},
      {"return writeRegValueLua(2147483649, 'Software\\\\Veldra\\\\New\\\\Key', 'name', 'text')", "ok: true"},
      {"return readRegValueLua(2147483649, 'software\\\\veldra\\\\new\\\\key', 'NAME')", "ok: \"text\""},
      {"return writeRegValueLua(2147483649 + 2^32, 'Software\\\\Veldra', 'low', 'bits')", "ok: true"},
      {"return readRegValueLua(2147483649, 'Software\\\\Veldra', 'low')", "ok: \"bits\""},
      {"return writeRegValueLua(5, 'Software', 'x', 'y')", "ok: false"},
      {"return sleep(-5)", "ok: "},
      {"return isGdiImpl(1)", argumentError("isGdiImpl", 1, "number", "[no object]")},
      {"return registerHotKey(1, 2)", argumentError("registerHotKey", 3, "[no object]", "number")},
      {"return setHotKeyCallback('f')", argumentError("setHotKeyCallback", 1, "string", "LUA_FUNCTION")},
      {"return setPromptWndVisible(1)", argumentError("setPromptWndVisible", 1, "number", "boolean")},
      {"return readRegValueLua(2147483649, {}, 'x')", argumentError("readRegValueLua", 2, "table", "string")},
      {"return updatePromptWnd(1)", argumentError("updatePromptWnd", 1, "number", "CCNode")},
      {"return ProcessLua:new('true')", argumentError("new", 3, "[no object]", "LUA_FUNCTION")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chunk);
    EXPECT_EQ(run(c.chunk), c.expected);
  }
}

TEST_F(PlatformApiTest, SleepWaitsOnlyForPositiveTimes) {
  {
    // Waiting the size of a negative time would take days here: a hang.
    HangGuard guard("sleep(0) and sleep of a negative time");
    // Taken as an unsigned number of milliseconds, -1000000000 would be 3294967296, about 38 days.
    run("sleep(0) sleep(-1000000000)");
  }
  // A timed wait never ends early, however loaded the machine.
  const auto start = std::chrono::steady_clock::now();
  run("sleep(60)");
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(60));
}

// Kept outside the test because recordSleepWait is a plain function and cannot carry any state of
// its own.
std::vector<unsigned int> g_sleepWaits;

// Notes the time and returns at once, so even the row with 2147483647 ms, almost 25 days, takes no
// time.
void recordSleepWait(unsigned int milliseconds) { g_sleepWaits.push_back(milliseconds); }

TEST_F(PlatformApiTest, SleepBlocksForTheWholeTimeGiven) {
  // One entry per positive time means that the whole wait is asked for in one piece. An empty list
  // means that zero and negative times never get as far as waiting.
  struct Case {
    const char* chunk;
    std::vector<unsigned int> waits;
  } cases[] = {
      {"sleep(12000)", {12000}},  // longer than any cap would allow
      {"sleep(2147483647)", {2147483647u}},
      {"sleep(1)", {1}},
      {"sleep(0)", {}},
      {"sleep(-5)", {}},
  };
  setSleepWaitForTesting(recordSleepWait);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chunk);
    // The list is shared by the rows, so waits of the row before must not be counted again.
    g_sleepWaits.clear();
    EXPECT_EQ(run(c.chunk), "ok: ");
    EXPECT_EQ(g_sleepWaits, c.waits);
  }
  // Takes the recording function out again, since the setting is not tied to this test's fixture.
  setSleepWaitForTesting(nullptr);
}

TEST_F(PlatformApiTest, RegistryValueReadsBackWhole) {
  // The value is 10 x 4096 = 40960 characters long, so a fixed buffer of a few kilobytes on the
  // way would cut it. The comparison is made in Lua, which keeps the long text out of a failure
  // message.
  EXPECT_EQ(run("local v = string.rep('0123456789', 4096) "
                "writeRegValueLua(2147483649, 'Software\\\\Big', 'v', v) "
                "return readRegValueLua(2147483649, 'Software\\\\Big', 'v') == v"),
            "ok: true");
}

TEST_F(PlatformApiTest, IpcPublishesAPrivateBlockAndRemovesIt) {
  // The object is a global of the script state, so the later chunks work with the same one.
  const std::string name = run("ipc = IPCLua:new_local() return ipc:start(5, 7)");
  // The name is 0x8, the two numbers given to start, the time in seconds and a UUID. The UUID's
  // first group has exactly eight characters before its hyphen, so the digits of the time can be
  // split off in one way only.
  const std::regex format("ok: \"0x857([0-9]+)([0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12})\"");
  std::smatch parts;
  ASSERT_TRUE(std::regex_match(name, parts, format)) << name;
  const long long seconds = std::stoll(parts[1]);
  EXPECT_LE(std::llabs(seconds - static_cast<long long>(time(nullptr))), 5);

  // Cuts off the five characters in front of the name and the closing quote, six in all. POSIX
  // shared memory names begin with a slash.
  const std::string blockName = "/" + name.substr(5, name.size() - 6);
  const int fd = shm_open(blockName.c_str(), O_RDONLY, 0);
  ASSERT_GE(fd, 0);
  struct stat info;
  ASSERT_EQ(fstat(fd, &info), 0);
  // Only the owner may read and write the block.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(info.st_size, 16);
  unsigned char bytes[16] = {};
  ASSERT_EQ(pread(fd, bytes, sizeof(bytes), 0), 16);
  close(fd);
  EXPECT_EQ(bytes[0], 16);  // the size field; no game window here, so its handle is 0
  // This range includes the upper bytes of the size field, which are zero because the number is
  // stored with its low byte first.
  for (int i = 1; i < 16; ++i) EXPECT_EQ(bytes[i], 0) << i;

  EXPECT_NE(run("return ipc:start(5, 7)"), name);  // a new block each time...
  // A negative result means that the name no longer exists: the second start removed the first
  // block.
  EXPECT_LT(shm_open(blockName.c_str(), O_RDONLY, 0), 0);  // ...and the old one is gone
  // Without a partner both kinds of sending report false. Disconnecting gives true even when
  // repeated, so a script may call it at any time.
  EXPECT_EQ(run("return ipc:sendData(1, 2, nil), ipc:sendDataRaw(1, 2, 'abc', 3), ipc:isConnected(), "
                "ipc:disconnect(), ipc:disconnect()"),
            "ok: false, false, false, true, true");
  EXPECT_EQ(run("return ipc:setCallbacks(function() end, function() end, function() end)"), "ok: ");
}

TEST(RendezvousName, IsMadeFromItsParts) {
  // The second number is cut to its low 16 bits: 65537 is 65536 + 1 and appears as 1. The first
  // keeps its minus sign, so the parts are 0x8, -3, 1, 1700000000 and AB.
  EXPECT_EQ(rendezvousName(-3, 65537, 1700000000, "AB"), "0x8-311700000000AB");
  // A UUID has 32 hexadecimal digits and four hyphens.
  EXPECT_EQ(randomUuidText().size(), 36u);
  EXPECT_NE(randomUuidText(), randomUuidText());
}

}  // namespace
