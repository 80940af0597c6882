// Search paths, the full-path cache and the getFileData chain.
#include <gtest/gtest.h>

#include <cstring>

#include "CCFileUtils.h"
#include "TempResourceRoot.h"

using cocos2d::CCFileUtils;

namespace {

// Small files are written into a temporary resource root and then looked up or read through the
// shared file utilities. Reads go through this helper, which checks the zero byte placed just past
// the reported size, copies the bytes and frees the buffer with delete[], as the caller owns it. A
// failed read comes back as a marker text, which keeps it apart from an empty file. Each test
// creates its root before fetching the shared instance, because the root's constructor purges that
// instance.
std::string readAll(const char* name, unsigned long* size) {
    unsigned char* data = CCFileUtils::sharedFileUtils()->getFileData(name, "rb", size);
    if (!data) return "<null>";
    EXPECT_EQ(data[*size], 0) << "no zero byte after the data of " << name;
    std::string out(reinterpret_cast<char*>(data), *size);
    delete[] data;
    return out;
}

}  // namespace

TEST(FileUtils, ResolvesThroughSearchPathsInOrder) {
    TempResourceRoot root;
    root.write("a/both.txt", "A");
    root.write("b/both.txt", "B");
    root.write("b/sub/only_b.txt", "b");
    root.write("top.txt", "T");
    CCFileUtils* fu = CCFileUtils::sharedFileUtils();
    // One relative and one absolute entry: the relative one is placed under the resource root, and
    // both are searched before the root itself.
    fu->setSearchPaths({"a", root.path() + "/b/"});
    std::vector<std::string> paths = fu->getSearchPaths();
    ASSERT_EQ(paths.size(), 3u);  // the resource root is kept as last entry
    EXPECT_EQ(paths[0], root.path() + "/a/");
    EXPECT_EQ(paths[2], root.path() + "/");

    // A file in both folders resolves to the earlier one, and backslashes count as separators. A
    // name found nowhere comes back unchanged, as do an absolute path and an empty name.
    struct Case { const char* name; std::string expected; } cases[] = {
        {"both.txt", root.path() + "/a/both.txt"},
        {"sub/only_b.txt", root.path() + "/b/sub/only_b.txt"},
        {"sub\\only_b.txt", root.path() + "/b/sub/only_b.txt"},
        {"top.txt", root.path() + "/top.txt"},
        {"missing.txt", "missing.txt"},
        {"/etc/hostname", "/etc/hostname"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(fu->fullPathForFilename(c.name), c.expected) << c.name;
}

TEST(FileUtils, CacheHoldsUntilPurgedOrPathsChange) {
    TempResourceRoot root;
    root.write("b/x.txt", "B");
    CCFileUtils* fu = CCFileUtils::sharedFileUtils();
    fu->setSearchPaths({"a", "b"});
    EXPECT_EQ(fu->fullPathForFilename("x.txt"), root.path() + "/b/x.txt");
    // This folder comes first in the search order, so a fresh lookup would now prefer it; only the
    // remembered answer still points to b.
    root.write("a/x.txt", "A");
    EXPECT_EQ(fu->fullPathForFilename("x.txt"), root.path() + "/b/x.txt") << "answer comes from the cache";
    fu->purgeCachedEntries();
    EXPECT_EQ(fu->fullPathForFilename("x.txt"), root.path() + "/a/x.txt");

    fu->setSearchPaths({"b"});
    EXPECT_EQ(fu->fullPathForFilename("x.txt"), root.path() + "/b/x.txt");
    fu->addSearchPath("a");
    // The last answer was the copy in b. No lookup happens between the two path changes, so this
    // shows that they drop it together, not which one does.
    fu->removeSearchPath("b");
    EXPECT_EQ(fu->fullPathForFilename("x.txt"), root.path() + "/a/x.txt");
}

TEST(FileUtils, GetFileDataEndsWithZeroByteAndReadsBinary) {
    TempResourceRoot root;
    // The length is explicit because of the zero byte inside; the line break and the last byte
    // would expose any text translation.
    std::string binary("a\r\nb\0c\x1a", 7);
    root.write("bin.dat", binary);
    root.write("empty.dat", "");
    unsigned long size = 99;
    EXPECT_EQ(readAll("bin.dat", &size), binary);
    EXPECT_EQ(size, 7u);
    unsigned char* text = CCFileUtils::sharedFileUtils()->getFileData("bin.dat", "r", &size);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(size, 7u) << "text mode still reads binary";
    delete[] text;
    EXPECT_EQ(readAll("empty.dat", &size), "");
    EXPECT_EQ(size, 0u);
    // Preset to a wrong value, so that the 0 expected below must have been written by the failed
    // read.
    size = 99;
    EXPECT_EQ(CCFileUtils::sharedFileUtils()->getFileData("nothere.dat", "rb", &size), nullptr);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(CCFileUtils::sharedFileUtils()->getFileData(".", "rb", &size), nullptr) << "a folder is no file";
}

namespace {

// Replaces a buffer that starts with "ROT" by its remaining bytes shifted by one.
unsigned char* unrotate(unsigned char* data, unsigned long* size) {
    // The size is tested first, so memcmp never reads past a short buffer. Data without the prefix
    // returns as the same buffer, with its size untouched.
    if (*size < 3 || memcmp(data, "ROT", 3) != 0) return data;
    unsigned long plain = *size - 3;
    // One byte more than the content, for the closing zero that readers of the data rely on.
    unsigned char* out = new unsigned char[plain + 1];
    for (unsigned long i = 0; i < plain; ++i) out[i] = data[3 + i] - 1;
    out[plain] = 0;
    // The hook takes over the buffer it is given, so it frees the old one when it returns another,
    // and only after copying from it.
    delete[] data;
    *size = plain;
    return out;
}

// A hook that rejects data must still free it, and it reports size 0 along with null.
unsigned char* refuseAll(unsigned char* data, unsigned long* size) {
    delete[] data;
    *size = 0;
    return nullptr;
}

}  // namespace

TEST(FileUtils, DataHookSeesEveryRead) {
    TempResourceRoot root;
    // After the three-byte prefix, "ifmmp" shifted down by one letter reads "hello", so the size
    // falls from 8 to 5.
    root.write("secret.txt", "ROTifmmp");
    root.write("plain.txt", "hello");
    CCFileUtils* fu = CCFileUtils::sharedFileUtils();
    fu->setFileDataHook(unrotate);
    unsigned long size = 0;
    EXPECT_EQ(readAll("secret.txt", &size), "hello");
    EXPECT_EQ(readAll("plain.txt", &size), "hello");
    unsigned char* raw = fu->readFileData("secret.txt", "rb", &size);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(raw), size), "ROTifmmp") << "the raw read skips the hook";
    delete[] raw;

    fu->setFileDataHook(refuseAll);
    size = 5;
    EXPECT_EQ(fu->getFileData("plain.txt", "rb", &size), nullptr);
    EXPECT_EQ(size, 0u);
}

TEST(FileUtils, ExistenceAndAbsolutePaths) {
    TempResourceRoot root;
    root.write("dir/f.txt", "x");
    CCFileUtils* fu = CCFileUtils::sharedFileUtils();
    // A folder counts as existing here, although getFileData refuses to read one.
    struct Case { std::string path; bool exists; } cases[] = {
        {"", false}, {"dir/f.txt", true}, {"dir\\f.txt", true}, {"dir", true},
        {root.path() + "/dir/f.txt", true}, {"dir/g.txt", false},
    };
    for (const Case& c : cases) EXPECT_EQ(fu->isFileExist(c.path), c.exists) << c.path;
    EXPECT_TRUE(fu->isAbsolutePath("/x"));
    EXPECT_FALSE(fu->isAbsolutePath("x/y"));
    EXPECT_EQ(fu->getWritablePath(), root.path() + "/data/VeldraGame/");
    // The test itself never creates this folder, so it must have come into being through the file
    // utilities.
    EXPECT_TRUE(std::filesystem::is_directory(fu->getWritablePath()));
}
