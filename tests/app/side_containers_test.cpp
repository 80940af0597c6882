// "QVZIP-----" containers, the growing inflate, the plist reader behind its
// decode chain, the levelled log's line and the open-file dialog.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "CipherSettings.h"
#include "FileDecrypt.h"
#include "GameLog.h"
#include "InflateWithHint.h"
#include "LevelLog.h"
#include "OpenFileDialog.h"
#include "ParentFolders.h"
#include "QVZipContainer.h"
#include "TestFiles.h"
#include "UtilFilePlist.h"

namespace {

// The pack, unpack and inflate calls hand back a raw pointer that the caller must release with
// std::free; delete[] would not match. unique_ptr skips the deleter for a null pointer, so a
// refused call needs no special case.
struct Freed {
    void operator()(unsigned char* p) const { std::free(p); }
};
using Buffer = std::unique_ptr<unsigned char, Freed>;

// Only a view, with no copy made: the pointer holds as long as the string lives and is not
// changed. A temporary may be passed, but just for the length of the call it stands in.
const unsigned char* bytes(const std::string& s) { return reinterpret_cast<const unsigned char*>(s.data()); }

// The buffer gets its owner before the string is built, so it is freed even if that copy throws.
// The explicit length keeps zero bytes inside the container.
std::string pack(const std::string& plain) {
    unsigned char* out = nullptr;
    const size_t n = packQVZip(bytes(plain), plain.size(), &out);
    Buffer owned(out);
    return std::string(reinterpret_cast<char*>(out), n);
}

// unpackQVZip's result as text, or "(refused)".
std::string unpack(const std::string& box) {
    unsigned char* out = nullptr;
    const size_t n = unpackQVZip(bytes(box), box.size(), &out);
    Buffer owned(out);
    // Zero length with a buffer still set gets its own text, so a comparison with "(refused)" also
    // checks that the output pointer stayed null.
    if (n == 0) return out ? "(output without length)" : "(refused)";
    return std::string(reinterpret_cast<char*>(out), n);
}

// windowBits picks the wrapper as well as the window: 15 writes a zlib header and trailer, 15 + 16
// a gzip one. The buffer is sized from deflateBound, so a single Z_FINISH call can complete the
// stream, and total_out then trims the unused end.
std::string zlibStream(const std::string& plain, int windowBits) {
    z_stream s = {};
    deflateInit2(&s, 9, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&s, plain.size()) + 32, '\0');
    s.next_in = const_cast<unsigned char*>(bytes(plain));
    s.avail_in = plain.size();
    s.next_out = reinterpret_cast<unsigned char*>(&out[0]);
    s.avail_out = out.size();
    deflate(&s, Z_FINISH);
    out.resize(s.total_out);
    deflateEnd(&s);
    return out;
}

// processFile works on paths, so the text goes through two scratch files. The result is read
// before the scratch folder goes out of scope.
std::string encryptContainer(const std::string& plain) {
    ScratchFolder scratch;
    writeWholeFile(scratch / "in", plain);
    FileDecrypt::processFile(VELDRA_CONTAINER_KEY, (scratch / "in").c_str(), (scratch / "out").c_str(), true);
    return readWholeFile(scratch / "out");
}

}  // namespace

TEST(QVZipTest, PacksAndUnpacksAndRefusesDamagedContainers) {
    const std::string plain(5000, 'z');
    const std::string box = pack(plain);
    // The cases below overwrite bytes 10 to 13 and cut at 14, so the box must reach beyond its
    // header: ten bytes of magic, then four of length.
    ASSERT_GT(box.size(), 14u);
    EXPECT_EQ(box.substr(0, 10), "QVZIP-----");
    EXPECT_TRUE(isQVZip(bytes(box), box.size()));
    // Nine bytes are one short of the magic, so the check must respect the given size even though
    // the tenth byte is there in memory.
    EXPECT_FALSE(isQVZip(bytes(box), 9));
    EXPECT_FALSE(isQVZip(nullptr, 20));
    EXPECT_EQ(unpack(box), plain);

    // Rewrites the declared length, low byte first, and leaves the stream alone: 4999 is 0x1387,
    // so bytes 10 to 13 become 87 13 00 00.
    auto withLength = [&](uint32_t n) {
        std::string b = box;
        for (int i = 0; i < 4; ++i) b[10 + i] = static_cast<char>(n >> (8 * i));
        return b;
    };
    const std::string cases[] = {
        withLength(4999),        // shorter than the stream inflates to
        withLength(5001),        // longer than it inflates to
        withLength(0xFFFFFFFF),  // far beyond any stream of this size: refused before allocating
        box.substr(0, box.size() - 3),
        box.substr(0, 14),
        "QVZIP-----\x05\0\0\0garbage",
    };
    for (const std::string& c : cases) EXPECT_EQ(unpack(c), "(refused)");
}

TEST(InflateWithHintTest, GrowsFromItsHintAndRefusesBrokenStreams) {
    std::string plain;
    // The numbers 0 to 2999 in a row give 10 + 180 + 2700 + 8000 = 10890 characters. The hints 0,
    // 1 and 100 are therefore too small and force the buffer to grow, while 1 << 20 holds
    // everything at once.
    for (int i = 0; i < 3000; ++i) plain += std::to_string(i);
    for (int windowBits : {15, 15 + 16}) {  // zlib and gzip
        const std::string stream = zlibStream(plain, windowBits);
        for (size_t hint : {0u, 1u, 100u, 1u << 20}) {
            unsigned char* out = nullptr;
            const size_t n = inflateWithHint(bytes(stream), stream.size(), &out, hint);
            Buffer owned(out);
            ASSERT_EQ(n, plain.size()) << windowBits << " " << hint;
            EXPECT_EQ(std::string(reinterpret_cast<char*>(out), n), plain);
        }
        unsigned char* out = nullptr;
        // Five bytes take the whole four-byte checksum and one more byte from the zlib stream, but
        // only part of gzip's eight-byte trailer. In the gzip case all compressed data is present,
        // so the refusal has to come from the stream never reaching its end.
        EXPECT_EQ(inflateWithHint(bytes(stream), stream.size() - 5, &out, 64), 0u);
        EXPECT_EQ(out, nullptr);
    }
    unsigned char* out = nullptr;
    // The temporary string lives until the whole expression ends, which covers the call; 8 is its
    // exact length.
    EXPECT_EQ(inflateWithHint(bytes(std::string("not zlib")), 8, &out, 64), 0u);
    EXPECT_EQ(out, nullptr);
}

TEST(PlistReaderTest, ReadsPlainPackedAndEncryptedPlists) {
    const std::string xml =
        "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
        "<key>name</key><string>card &amp; table</string><key>count</key><integer>3</integer>"
        "<key>ratio</key><real>0.5</real><key>on</key><true/><key>off</key><false/>"
        "<key>list</key><array><string>a</string><dict><key>deep</key><string>b</string></dict></array>"
        "</dict></plist>";
    // The layers come in both orders, packed inside encrypted and encrypted inside packed, so
    // decodeBuffer has to go on peeling until plain text is left.
    const std::string wrapped[] = {xml, pack(xml), encryptContainer(xml), encryptContainer(pack(xml)),
                                   pack(encryptContainer(xml))};
    for (const std::string& data : wrapped) {
        std::vector<unsigned char> plain;
        ASSERT_TRUE(utilFile::decodeBuffer(bytes(data), data.size(), &plain));
        utilFile::CCDictMaker maker;
        cocos2d::CCDictionary* dict =
            maker.dictionaryWithContentsOfData(reinterpret_cast<const char*>(plain.data()), plain.size());
        ASSERT_NE(dict, nullptr);
        // dynamic_cast gives null for a missing key as well as for an object of another type. Both
        // become "(none)", so a wrong entry fails its comparison instead of crashing the test.
        auto text = [](cocos2d::CCObject* o) {
            auto* s = dynamic_cast<cocos2d::CCString*>(o);
            return s ? s->getCString() : std::string("(none)");
        };
        EXPECT_EQ(text(dict->objectForKey("name")), "card & table");
        // Scalars come out as strings: numbers keep their written text, and the empty true and
        // false elements become "1" and "0".
        EXPECT_EQ(text(dict->objectForKey("count")), "3");
        EXPECT_EQ(text(dict->objectForKey("ratio")), "0.5");
        EXPECT_EQ(text(dict->objectForKey("on")), "1");
        EXPECT_EQ(text(dict->objectForKey("off")), "0");
        auto* list = dynamic_cast<cocos2d::CCArray*>(dict->objectForKey("list"));
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->count(), 2u);
        EXPECT_EQ(text(list->objectAtIndex(0)), "a");
        auto* inner = dynamic_cast<cocos2d::CCDictionary*>(list->objectAtIndex(1));
        ASSERT_NE(inner, nullptr);
        EXPECT_EQ(text(inner->objectForKey("deep")), "b");
    }
    // Drains the autorelease pool, which a running director would do each frame. It has to follow
    // the last use of the dictionaries read in the loop.
    cocos2d::CCPoolManager::sharedPoolManager()->pop();
}

TEST(PlistReaderTest, RefusesMalformedAndTooDeepInput) {
    // Eighty nested arrays, all properly closed and read as an array below, so that nesting depth
    // is the only ground for refusal.
    std::string deep = "<plist>";
    for (int i = 0; i < 80; ++i) deep += "<array>";
    for (int i = 0; i < 80; ++i) deep += "</array>";
    deep += "</plist>";
    const struct {
        std::string xml;
        bool asArray;
    } cases[] = {
        {"<plist><dict><key>a</key>", false},   // not well formed
        {"<plist><array/></plist>", false},     // asked for a dictionary
        {"<plist><dict/></plist>", true},       // asked for an array
        {deep, true},
        {"", false},
    };
    for (const auto& c : cases) {
        utilFile::CCDictMaker maker;
        // The two calls return unrelated pointer types; casting one branch to the base class gives
        // the conditional a common type.
        cocos2d::CCObject* result = c.asArray
                                        ? static_cast<cocos2d::CCObject*>(maker.arrayWithContentsOfData(c.xml.data(), c.xml.size()))
                                        : maker.dictionaryWithContentsOfData(c.xml.data(), c.xml.size());
        EXPECT_EQ(result, nullptr) << c.xml.substr(0, 40);
    }
    // Containers that claim to be one but do not decode stop the chain.
    std::string damaged = pack("<plist/>");
    // Byte 10 is the low byte of the declared length. "<plist/>" has 8 characters, so 8 becomes 99
    // while the stream still inflates to 8.
    damaged[10] = 99;
    std::string tamperedBox = encryptContainer("<plist/>");
    tamperedBox[10] = 99;
    for (const std::string& data : {damaged, tamperedBox}) {
        std::vector<unsigned char> plain;
        EXPECT_FALSE(utilFile::decodeBuffer(bytes(data), data.size(), &plain));
    }
    // A buffer that only begins with the magic is returned as it is.
    const std::string lookalike = "ENCRYPTION but not a container";
    std::vector<unsigned char> plain;
    ASSERT_TRUE(utilFile::decodeBuffer(bytes(lookalike), lookalike.size(), &plain));
    EXPECT_EQ(std::string(plain.begin(), plain.end()), lookalike);
    cocos2d::CCPoolManager::sharedPoolManager()->pop();
}

TEST(LevelLogTest, LineHeadsCarryTheDateTimeAndLevelWithoutLeadingZeros) {
    // tm_mon counts from zero, so 2 is printed as 3. Levels outside 0 to 3 give an empty line.
    std::tm t{};
    t.tm_mon = 2;
    t.tm_mday = 7;
    t.tm_hour = 9;
    t.tm_min = 5;
    t.tm_sec = 3;
    const std::pair<int, std::string> cases[] = {
        {0, "[3-7-9:5:3 Level_Debug]text"},
        {1, "[3-7-9:5:3 Level_Normal]text"},
        {2, "[3-7-9:5:3 Level_Warning]text"},
        {3, "[3-7-9:5:3 Level_Exception]text"},
        {4, ""},
        {-1, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(LevelLog::formatLine(t, c.first, "text"), c.second);
}

TEST(LevelLogTest, WritesLinesIntoItsFolderAndRemovesTheFile) {
    ScratchFolder scratch;
    char old[4096];
    ASSERT_NE(getcwd(old, sizeof(old)), nullptr);
    // The log's path is relative, so the process moves into the scratch folder for the writes and
    // has to move back afterwards.
    ASSERT_EQ(chdir(scratch.path().c_str()), 0);
    LevelLog::getInstance();
    createParentFolders(LevelLog::kFolder);  // made where the log was first used
    LevelLog::getInstance()->write(2, "first");
    LevelLog::getInstance()->write(9, "dropped");
    LevelLog::getInstance()->write(0, "second");
    // Results are collected in locals first and checked after the return to the old folder, so a
    // failed check on them cannot leave later tests in the scratch folder.
    const std::string text = readWholeFile(scratch / "log/kestrelSLG.log");
    LevelLog::getInstance()->removeFile();
    const bool removed = !fileExists(scratch / "log/kestrelSLG.log");
    // The leading slash does not mean the file system root here: the folders appear under the
    // working folder, as a/b in scratch.
    EXPECT_TRUE(createParentFolders("/a/b/c.txt"));
    const bool nested = fileExists(scratch / "a/b");
    ASSERT_EQ(chdir(old), 0);
    // The closing bracket of the pattern is the head of the next line, so nothing, not even a
    // blank line, was written for level 9.
    EXPECT_NE(text.find(" Level_Warning]first\r\n["), std::string::npos) << text;
    EXPECT_NE(text.find(" Level_Debug]second\r\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("dropped"), std::string::npos);
    EXPECT_TRUE(removed);
    EXPECT_TRUE(nested);
}

TEST(OpenFileDialogTest, PassesItsArgumentsAndReadsTheChoice) {
    ScratchFolder scratch;
    setGameLogPath(scratch / "game.log");
    // A stand-in that records its arguments one per line and answers by the title.
    const std::string fake = scratch / "fake-dialog";
    writeWholeFile(fake,
                   "#!/bin/sh\n"
                   "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$(dirname \"$0\")/args\"\n"
                   "case \"$*\" in *--title=cancel*) exit 1;; esac\n"
                   "echo '/home/player/my picture.png'\n");
    chmod(fake.c_str(), 0755);
    setOpenFileDialogProgram(fake);
    std::string path = "unchanged";
    // Labels and patterns alternate, each ended by a zero, and an empty string closes the list:
    // the last written zero plus the literal's own. The first pair arrives as "Images | *.png
    // *.jpg", with the semicolon turned into a space.
    const char filter[] = "Images\0*.png;*.jpg\0All\0*.*\0";
    // The title is full of shell syntax. It must reach the program unchanged as one argument,
    // which the recorded list below confirms.
    EXPECT_TRUE(showOpenFileDialog(nullptr, path, filter, "Choose; $(rm -rf /)"));
    // The newline that echo adds is gone, while the space inside the name is kept.
    EXPECT_EQ(path, "/home/player/my picture.png");
    EXPECT_EQ(readWholeFile(scratch / "args"),
              "--file-selection\n--title=Choose; $(rm -rf /)\n--file-filter=Images | *.png *.jpg\n"
              "--file-filter=All | *.*\n");
    path = "unchanged";
    EXPECT_FALSE(showOpenFileDialog(nullptr, path, nullptr, "cancel"));
    EXPECT_EQ(path, "unchanged");
    setOpenFileDialogProgram(scratch / "no-such-program");
    EXPECT_FALSE(showOpenFileDialog(nullptr, path, nullptr, "x"));
    EXPECT_EQ(path, "unchanged");
    setOpenFileDialogProgram("zenity");
}
