// The scripts' file and folder functions on a temporary tree that holds a
// symbolic link pointing outside it: deletion stays inside, copies replace
// their destination only when complete, folder creation follows the paths.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "CCFileUtils.h"
#include "GameLog.h"
#include "PeakResidentMemory.h"
#include "ScriptFileFunctions.h"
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
// there it caps nothing.
class AddressSpaceCap {
 public:
  explicit AddressSpaceCap(rlim_t extra) {
    getrlimit(RLIMIT_AS, &previous_);
    if (!peakResidentIsMeaningful()) return;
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
  const bool peakKnown = resetPeakResident();
  const long long start = peakResidentBytes();
  {
    AddressSpaceCap cap(256u << 20);
    EXPECT_NO_THROW(EXPECT_FALSE(getFileDataFromZipLua(path("claim.zip").c_str(), "tiny.txt").present));
  }
  if (peakKnown && peakResidentIsMeaningful()) {
    EXPECT_LT(peakResidentBytes() - start, 8LL << 20);
  }
  EXPECT_FALSE(getFileDataFromZipLua(path("short.zip").c_str(), "tiny.txt").present);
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
