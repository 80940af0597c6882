// The scripts' file and folder functions on a temporary tree that holds a
// symbolic link pointing outside it: deletion stays inside, copies replace
// their destination only when complete and keep what it was, folder creation
// follows the paths.
#include <gtest/gtest.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "CCFileUtils.h"
#include "GameLog.h"
#include "HangGuard.h"
#include "HeapUsage.h"
#include "ScriptStateFixture.h"
#include "ScriptFileFunctions.h"
#include "SmallFileSystem.h"
#include "TestFiles.h"

namespace {

class FileFunctionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = makeTemporaryFolder("veldra-files");
    setGameLogPath(path("game.log"));
  }
  void TearDown() override { std::system(("rm -rf '" + root_ + "'").c_str()); }

  std::string path(const std::string& relative) const { return root_ + "/" + relative; }
  void write(const std::string& relative, const std::string& text) const {
    std::ofstream(path(relative), std::ios::binary) << text;
  }
  std::string read(const std::string& relative) const {
    std::ifstream in(path(relative), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  bool exists(const std::string& relative) const {
    struct stat st;
    return lstat(path(relative).c_str(), &st) == 0;
  }

  // Rewrites the uncompressed size that the local and central headers of a
  // one-entry archive announce.
  void announceSize(const std::string& relative, uint32_t size) const {
    std::string zip = read(relative);
    for (const char* signature : {"PK\x03\x04", "PK\x01\x02"}) {
      const size_t header = zip.find(signature);
      ASSERT_NE(header, std::string::npos);
      const size_t field = header + (signature[2] == 3 ? 22 : 24);
      for (int i = 0; i < 4; ++i) zip[field + i] = static_cast<char>(size >> (8 * i));
    }
    write(relative, zip);
  }

  std::string root_;
};

// Caps the address space at what is mapped now plus `extra` bytes while it
// lives, so that an allocation far beyond that fails at once instead of
// taking the machine's memory. Sanitizers map terabytes of shadow memory, so
// there it caps nothing (where the heap is not counted).
class AddressSpaceCap {
 public:
  explicit AddressSpaceCap(rlim_t extra) {
    getrlimit(RLIMIT_AS, &previous_);
    if (!heapUsageIsCounted()) return;
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
      if (line.compare(0, 7, "VmSize:") != 0) continue;
      rlimit capped = previous_;
      capped.rlim_cur = std::min<rlim_t>(previous_.rlim_max, std::stoull(line.substr(7)) * 1024 + extra);
      setrlimit(RLIMIT_AS, &capped);
    }
  }
  ~AddressSpaceCap() { setrlimit(RLIMIT_AS, &previous_); }

 private:
  rlimit previous_{};
};

TEST_F(FileFunctionsTest, RemoveDirStaysInsideItsFolder) {
  makedirsLua(path("tree/sub/deeper").c_str());
  makedirsLua(path("outside").c_str());
  write("tree/a.txt", "a");
  write("tree/sub/deeper/b.txt", "b");
  write("outside/keep.txt", "keep");
  ASSERT_EQ(symlink(path("outside").c_str(), path("tree/sub/link").c_str()), 0);
  ASSERT_EQ(symlink(path("outside").c_str(), path("linkToOutside").c_str()), 0);

  removeDirLua(path("linkToOutside").c_str());  // a link is not a folder to empty
  EXPECT_EQ(read("outside/keep.txt"), "keep");

  removeDirLua(path("tree").c_str());
  EXPECT_TRUE(exists("tree"));
  EXPECT_FALSE(exists("tree/a.txt"));
  EXPECT_FALSE(exists("tree/sub"));
  EXPECT_EQ(read("outside/keep.txt"), "keep");

  removeDirLua(path("missing").c_str());
  removeDirLua("");
}

TEST_F(FileFunctionsTest, FoldersAlongPaths) {
  makeSureFileCanBeSavedLua(path("a/b/c.txt").c_str());
  EXPECT_TRUE(exists("a/b"));
  EXPECT_FALSE(exists("a/b/c.txt"));
  makedirsLua(path("x\\y\\z").c_str());
  EXPECT_TRUE(exists("x/y/z"));
  EXPECT_TRUE(createDirectoryLua(path("x").c_str()));
  EXPECT_TRUE(createDirectoryLua(path("new").c_str()));
  EXPECT_FALSE(createDirectoryLua(path("none/deeper").c_str()));
}

TEST_F(FileFunctionsTest, CopyAndReadThroughTheFileUtilities) {
  write("source.bin", std::string("ab\0cd", 5));
  write("empty.txt", "");
  write("destination.bin", "old");
  copyFileToLua(path("source.bin").c_str(), path("destination.bin").c_str());
  EXPECT_EQ(read("destination.bin"), std::string("ab\0cd", 5));

  copyFileToLua(path("missing.bin").c_str(), path("destination.bin").c_str());
  EXPECT_EQ(read("destination.bin"), std::string("ab\0cd", 5));
  copyFileToLua(path("source.bin").c_str(), path("no/such/folder/file").c_str());
  EXPECT_FALSE(exists("no"));

  const LuaBytes bytes = getFileDataLua(path("source.bin").c_str(), "r");
  EXPECT_TRUE(bytes.present);
  EXPECT_EQ(bytes.bytes, std::string("ab\0cd", 5));
  EXPECT_FALSE(getFileDataLua(path("empty.txt").c_str(), nullptr).present);
  EXPECT_FALSE(getFileDataLua(path("missing.bin").c_str(), "rb").present);
  EXPECT_FALSE(getFileDataLua(nullptr, nullptr).present);

  EXPECT_TRUE(isFileExistLua(path("source.bin").c_str()));
  EXPECT_FALSE(isFileExistLua(path("missing.bin").c_str()));
  removeFileLua(path("source.bin").c_str());
  EXPECT_FALSE(exists("source.bin"));
}

TEST_F(FileFunctionsTest, ZipEntries) {
  write("inner.txt", "zipped text");
  const std::string command = "cd '" + root_ + "' && zip -q pack.zip inner.txt";
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(getFileDataFromZipLua(path("pack.zip").c_str(), "inner.txt").bytes, "zipped text");
  EXPECT_FALSE(getFileDataFromZipLua(path("pack.zip").c_str(), "other.txt").present);
  EXPECT_FALSE(getFileDataFromZipLua(path("missing.zip").c_str(), "inner.txt").present);
}

// A tiny archive announcing a 4 GiB entry costs what it really inflates to,
// and the announced size that never arrives makes the entry unreadable.
TEST_F(FileFunctionsTest, ZipEntryAnnouncingGigabytesGivesNilCheaply) {
  write("tiny.txt", "tiny");
  const std::string command = "cd '" + root_ + "' && zip -q claim.zip tiny.txt && cp claim.zip short.zip";
  ASSERT_EQ(std::system(command.c_str()), 0);
  announceSize("claim.zip", 0xFFFFFFFFu);
  announceSize("short.zip", 5);
  HeapPeakWindow window;
  {
    AddressSpaceCap cap(256u << 20);
    EXPECT_NO_THROW(EXPECT_FALSE(getFileDataFromZipLua(path("claim.zip").c_str(), "tiny.txt").present));
  }
  if (heapUsageIsCounted()) {
    EXPECT_LT(window.rise(), 1LL << 20) << "the heap rose by " << (window.rise() >> 10) << " KiB";
  }
  EXPECT_FALSE(getFileDataFromZipLua(path("short.zip").c_str(), "tiny.txt").present);
}

// copyFileTo and removeFile as scripts call them, on the real Lua state.
class FileFunctionsScript : public ScriptStateFixture {
 protected:
  void SetUp() override {
    ScriptStateFixture::SetUp();
    root_ = makeTemporaryFolder("veldra-file-script");
    ASSERT_FALSE(root_.empty());
    writeWholeFile(path("source.bin"), "new bytes");
  }
  void TearDown() override {
    chmod(root_.c_str(), 0700);
    std::system(("rm -rf '" + root_ + "'").c_str());
    ScriptStateFixture::TearDown();
  }
  std::string path(const std::string& relative) const { return root_ + "/" + relative; }
  // Runs copyFileTo from the script side.
  void copyTo(const std::string& relative) {
    ASSERT_EQ(run("copyFileTo('" + path("source.bin") + "', '" + path(relative) + "')"), "ok: ");
  }
  struct stat statOf(const std::string& relative) const {
    struct stat st {};
    lstat(path(relative).c_str(), &st);
    return st;
  }

  std::string root_;
};

// An existing destination keeps what it is: its permission bits, its owner,
// its other hard links; a link is written through to its target.
TEST_F(FileFunctionsScript, CopyTruncatesTheDestinationItNames) {
  writeWholeFile(path("tool.sh"), "old");
  chmod(path("tool.sh").c_str(), 0751);
  if (geteuid() == 0) {
    ASSERT_EQ(chown(path("tool.sh").c_str(), 4321, 4322), 0);
  }
  const struct stat before = statOf("tool.sh");
  copyTo("tool.sh");
  EXPECT_EQ(readWholeFile(path("tool.sh")), "new bytes");
  EXPECT_EQ(statOf("tool.sh").st_mode & 07777, 0751u);
  EXPECT_EQ(statOf("tool.sh").st_uid, before.st_uid);
  EXPECT_EQ(statOf("tool.sh").st_gid, before.st_gid);

  writeWholeFile(path("target.txt"), "old");
  ASSERT_EQ(symlink(path("target.txt").c_str(), path("link.txt").c_str()), 0);
  copyTo("link.txt");
  EXPECT_TRUE(S_ISLNK(statOf("link.txt").st_mode));
  EXPECT_EQ(readWholeFile(path("target.txt")), "new bytes");

  ASSERT_EQ(symlink(path("made-by-copy.txt").c_str(), path("dangling.txt").c_str()), 0);
  copyTo("dangling.txt");
  EXPECT_TRUE(S_ISLNK(statOf("dangling.txt").st_mode));
  EXPECT_EQ(readWholeFile(path("made-by-copy.txt")), "new bytes");

  writeWholeFile(path("first.txt"), "old");
  ASSERT_EQ(link(path("first.txt").c_str(), path("second.txt").c_str()), 0);
  copyTo("first.txt");
  EXPECT_EQ(readWholeFile(path("second.txt")), "new bytes");
  EXPECT_EQ(statOf("first.txt").st_ino, statOf("second.txt").st_ino);
}

// A new destination gets the mode any new file gets.
TEST_F(FileFunctionsScript, CopyCreatesWithTheModeOfAnyNewFile) {
  const mode_t previous = umask(027);
  copyTo("created.txt");
  umask(previous);
  EXPECT_EQ(readWholeFile(path("created.txt")), "new bytes");
  EXPECT_EQ(statOf("created.txt").st_mode & 07777, 0640u);
}

// A destination whose name is as long as a name may be is written whole, and
// where its folder takes no temporary (no new entry) the file is written as
// it stands.
TEST_F(FileFunctionsScript, CopyWritesInPlaceWhereNoTemporaryFits) {
  const std::string longName(250, 'n');
  writeWholeFile(path(longName), "old");
  copyTo(longName);
  EXPECT_EQ(readWholeFile(path(longName)), "new bytes");

  if (geteuid() == 0) return;  // the folder's permissions bind everyone else
  ASSERT_EQ(mkdir(path("locked").c_str(), 0700), 0);
  writeWholeFile(path("locked/file.txt"), "old");
  ASSERT_EQ(chmod(path("locked").c_str(), 0500), 0);
  copyTo("locked/file.txt");
  chmod(path("locked").c_str(), 0700);
  EXPECT_EQ(readWholeFile(path("locked/file.txt")), "new bytes");

  writeWholeFile(path("readonly.txt"), "old");
  chmod(path("readonly.txt").c_str(), 0444);
  copyTo("readonly.txt");  // "wb" cannot open it, so it stays
  EXPECT_EQ(readWholeFile(path("readonly.txt")), "old");
}

// A copy that cannot be written whole leaves the old destination.
TEST_F(FileFunctionsScript, FailedCopyKeepsTheOldDestination) {
  writeWholeFile(path("kept.txt"), "old");
  rlimit previous{};
  getrlimit(RLIMIT_FSIZE, &previous);
  void (*previousHandler)(int) = signal(SIGXFSZ, SIG_IGN);
  rlimit small = previous;
  small.rlim_cur = 4;
  setrlimit(RLIMIT_FSIZE, &small);
  copyTo("kept.txt");
  setrlimit(RLIMIT_FSIZE, &previous);
  signal(SIGXFSZ, previousHandler);
  EXPECT_EQ(readWholeFile(path("kept.txt")), "old");
  EXPECT_EQ(run("return #getFileData('" + path("kept.txt") + "')"), "ok: 3");
}

// The working-folder names this process tries in a folder, in order.
std::vector<std::string> workingFolderNames() {
  const std::string first = ".unzip-work-" + std::to_string(geteuid());
  std::vector<std::string> names{first};
  for (int index = 1; index < 100; ++index) names.push_back(first + "-" + std::to_string(index));
  return names;
}

struct NoTemporaryCase {
  const char* name;
  std::function<void(SmallFileSystem&)> takeTheTemporary;
};

// Where no temporary can be had beside the destination (a full disk gives
// no new folder or file; another user holds every working-folder name), the
// copy fails and the destination keeps every old byte: nothing is written
// where it stands in a folder that takes new entries.
TEST_F(FileFunctionsScript, CopyWithoutATemporaryKeepsTheOldDestination) {
  const NoTemporaryCase cases[] = {
      {"a full disk", [](SmallFileSystem& disk) { disk.fill(); }},
      {"every working-folder name another user's",
       [](SmallFileSystem& disk) {
         for (const std::string& name : workingFolderNames()) {
           ASSERT_EQ(mkdir((disk / name).c_str(), 0700), 0);
           ASSERT_EQ(chown((disk / name).c_str(), 65534, 65534), 0);
         }
       }},
  };
  const std::string old(1 << 20, 'o');
  writeWholeFile(path("large.bin"), std::string(2 << 20, 'n'));
  for (const NoTemporaryCase& c : cases) {
    SCOPED_TRACE(c.name);
    SmallFileSystem disk(4 << 20, 256);
    if (!disk.active()) GTEST_SKIP() << SmallFileSystem::whyInactive();
    writeWholeFile(disk / "kept.bin", old);
    c.takeTheTemporary(disk);
    EXPECT_EQ(run("copyFileTo('" + path("large.bin") + "', '" + disk / "kept.bin" + "')"), "ok: ");
    EXPECT_TRUE(readWholeFile(disk / "kept.bin") == old) << readWholeFile(disk / "kept.bin").size() << " bytes";
  }
}

// A file that is not a plain one (a FIFO, or a link to one) is refused at
// once: nothing waits for a reader, and it stays what it was.
TEST_F(FileFunctionsScript, CopyOntoAFifoIsRefusedAtOnce) {
  ASSERT_EQ(mkfifo(path("pipe").c_str(), 0600), 0);
  ASSERT_EQ(symlink(path("pipe").c_str(), path("pipe-link").c_str()), 0);
  for (const char* name : {"pipe", "pipe-link"}) {
    SCOPED_TRACE(name);
    {
      HangGuard guard("copyFileTo onto a FIFO");
      copyTo(name);
    }
    EXPECT_TRUE(S_ISFIFO(statOf("pipe").st_mode));
  }
}

struct InPlaceCase {
  const char* name;
  bool fullDisk;
  std::string source;
  bool replaced;  // the destination holds the source's bytes afterwards
};

// A file its user may write, in a folder that takes no new entry for them
// (a read-only folder), is written where it stands: only once the room of
// the new contents is set aside, so a full disk fails the copy before an
// old byte is overwritten, and cut to the new length last.
TEST_F(FileFunctionsScript, CopyInAReadOnlyFolderWritesInPlaceOnlyWithRoomSetAside) {
  if (geteuid() != 0) GTEST_SKIP() << "the folder must refuse its user while the file lets them write: "
                                      "a privileged run makes both for another user";
  const std::string old(1 << 20, 'o');
  const InPlaceCase cases[] = {
      {"a full disk", true, std::string(2 << 20, 'n'), false},
      {"room for the longer contents", false, std::string(2 << 20, 'n'), true},
      {"shorter contents", false, "short", true},
  };
  for (const InPlaceCase& c : cases) {
    SCOPED_TRACE(c.name);
    SmallFileSystem disk(4 << 20, 64);
    if (!disk.active()) GTEST_SKIP() << SmallFileSystem::whyInactive();
    writeWholeFile(disk / "source.bin", c.source);
    ASSERT_EQ(mkdir((disk / "locked").c_str(), 0755), 0);
    writeWholeFile(disk / "locked/file.bin", old);
    ASSERT_EQ(chown((disk / "locked/file.bin").c_str(), 65534, 65534), 0);
    struct stat before {};
    ASSERT_EQ(stat((disk / "locked/file.bin").c_str(), &before), 0);
    if (c.fullDisk) disk.fill();
    // The user's own process, started in the file system: the folders
    // above it are the test's, closed to that user, so the source is named
    // through the working folder.
    EXPECT_EXIT(
        {
          if (chdir(disk.path().c_str()) != 0 || setgroups(0, nullptr) != 0 || setresgid(65534, 65534, 65534) != 0 ||
              setresuid(65534, 65534, 65534) != 0)
            std::_Exit(2);
          run("copyFileTo('/proc/self/cwd/source.bin', 'locked/file.bin')");
          std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    const std::string now = readWholeFile(disk / "locked/file.bin");
    EXPECT_TRUE(now == (c.replaced ? c.source : old)) << now.size() << " bytes";
    struct stat after {};
    ASSERT_EQ(stat((disk / "locked/file.bin").c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
  }
}

TEST_F(FileFunctionsScript, RemoveFileDeletesFilesOnly) {
  ASSERT_EQ(mkdir(path("empty").c_str(), 0700), 0);
  ASSERT_EQ(symlink(path("empty").c_str(), path("folderLink").c_str()), 0);
  for (const char* name : {"source.bin", "empty", "folderLink", "missing"})
    EXPECT_EQ(run("removeFile('" + path(name) + "')"), "ok: ") << name;
  EXPECT_FALSE(fileExists(path("source.bin")));
  EXPECT_TRUE(S_ISDIR(statOf("empty").st_mode));
  EXPECT_FALSE(S_ISLNK(statOf("folderLink").st_mode));
}

TEST(FileFunctions, FixedAnswers) {
  EXPECT_STREQ(getExeNameLua(), "VeldraGame");
  EXPECT_STREQ(getBestWritableFolderLua(), "");
  EXPECT_STREQ(getSDCardFolderLua(), "");
  const std::string exeFolder = getExeFolderLua();
  EXPECT_FALSE(exeFolder.empty());
  EXPECT_NE(exeFolder.back(), '/');
}

}  // namespace
