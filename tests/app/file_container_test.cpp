// The "ENCRYPTION" file container: files written and read back, data that is
// not a container passing unchanged, damaged containers refused.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "CipherSettings.h"
#include "FileDecrypt.h"
#include "TestFiles.h"

namespace {

const char* kKey = "0123456789abcdef";

// An empty text alone cannot tell an empty file from a refused one, so success is passed through
// `ok`. The caller owns the buffer from readFile and releases it with free, which accepts null.
// The text is built from the size because it may contain zero bytes.
std::string readThrough(const std::string& path, bool* ok) {
    size_t size = 0;
    unsigned char* data = FileDecrypt::readFile(kKey, path.c_str(), &size);
    *ok = data != nullptr;
    std::string text = data ? std::string(reinterpret_cast<char*>(data), size) : std::string();
    std::free(data);
    return text;
}

// Each call overwrites "plain" and "box" in the scratch folder; the tests go on to use the "box"
// left there. EXPECT is used because ASSERT cannot stand in a function that returns a value.
std::string containerOf(const std::string& plain, ScratchFolder& scratch) {
    writeWholeFile(scratch / "plain", plain);
    EXPECT_EQ(FileDecrypt::processFile(kKey, (scratch / "plain").c_str(), (scratch / "box").c_str(), true), 0);
    return readWholeFile(scratch / "box");
}

}  // namespace

TEST(FileContainerTest, EncryptsAndReadsBackEveryLength) {
    ScratchFolder scratch;
    // The lengths lie on both sides of the 16-byte block size, where the padding changes.
    for (size_t length : {0u, 1u, 15u, 16u, 17u, 100u}) {
        std::string plain(length, '\0');
        for (size_t i = 0; i < length; ++i) plain[i] = static_cast<char>(i * 7 + 1);
        const std::string box = containerOf(plain, scratch);
        // A 16-byte header is followed by the padded body, and a text that fills its last block
        // gets one more: 15 bytes give a file of 32, 16 bytes give 48, and an empty text still
        // gives 32.
        ASSERT_EQ(box.size(), 16 + (length / 16 + 1) * 16) << length;
        EXPECT_EQ(box.substr(0, 10), "ENCRYPTION");
        EXPECT_EQ(static_cast<unsigned char>(box[10]), length);
        bool ok = false;
        EXPECT_EQ(readThrough(scratch / "box", &ok), plain) << length;
        EXPECT_TRUE(ok);
        EXPECT_EQ(FileDecrypt::processFile(kKey, (scratch / "box").c_str(), (scratch / "back").c_str(), false), 0);
        EXPECT_EQ(readWholeFile(scratch / "back"), plain) << length;
    }
}

TEST(FileContainerTest, DataThatIsNotAContainerPassesUnchanged) {
    ScratchFolder scratch;
    std::string box = containerOf("sixteen bytes!!!", scratch);
    std::string markedOff = box;
    markedOff[14] = 1;  // bytes 14 and 15 must be zero
    // In the second text the bytes at 14 and 15 are '5' and '6', so the leading word alone does
    // not make a container. The empty file must also be answered with a buffer, not null.
    const std::string cases[] = {markedOff, "ENCRYPTION123456", "plain text", ""};
    for (const std::string& data : cases) {
        writeWholeFile(scratch / "data", data);
        bool ok = false;
        EXPECT_EQ(readThrough(scratch / "data", &ok), data);
        EXPECT_TRUE(ok);
    }
    // Decrypting a file that is not a container answers done and leaves no output.
    writeWholeFile(scratch / "data", std::string(32, 'x'));
    // A result of 0 therefore does not promise that an output file exists.
    EXPECT_EQ(FileDecrypt::processFile(kKey, (scratch / "data").c_str(), (scratch / "out").c_str(), false), 0);
    EXPECT_FALSE(fileExists(scratch / "out"));
}

TEST(FileContainerTest, DamagedContainersAndBadPathsAreRefused) {
    ScratchFolder scratch;
    // 40 bytes are padded to 48, so this container has 64 bytes. Cutting 8 off leaves a body of
    // 40, which is not a whole number of blocks.
    const std::string box = containerOf(std::string(40, 'a'), scratch);
    std::string longer = box;
    longer[10] = 100;  // declares more than the body holds
    std::string shorter = box;
    shorter[10] = 5;  // declares less than the body holds
    const std::string truncated = box.substr(0, box.size() - 8);
    // The truncated container must stay last: the table below reuses "bad" and expects it to be
    // misaligned.
    for (const std::string& data : {longer, shorter, truncated}) {
        writeWholeFile(scratch / "bad", data);
        bool ok = true;
        readThrough(scratch / "bad", &ok);
        EXPECT_FALSE(ok);
    }
    const struct {
        std::string input;
        std::string output;
        bool encrypt;
        int result;
    } cases[] = {
        {scratch / "missing", scratch / "out", true, FileDecrypt::kCannotOpenInput},
        {scratch / "bad", scratch / "no/such/folder/out", false, FileDecrypt::kCannotCreateOutput},
        {scratch / "bad", scratch / "out", false, FileDecrypt::kNotBlockAligned},
    };
    // The second case has two faults, a misaligned input and an output folder that is missing; the
    // output error is the one expected.
    for (const auto& c : cases) {
        EXPECT_EQ(FileDecrypt::processFile(kKey, c.input.c_str(), c.output.c_str(), c.encrypt), c.result) << c.input;
        EXPECT_FALSE(fileExists(scratch / "out"));
    }
    // This one has whole blocks, so it gets past the alignment check and is refused for its
    // declared length.
    writeWholeFile(scratch / "bad", longer);
    EXPECT_EQ(FileDecrypt::processFile(kKey, (scratch / "bad").c_str(), (scratch / "out").c_str(), false),
              FileDecrypt::kCipherError);
    EXPECT_FALSE(fileExists(scratch / "out"));
}

TEST(FileContainerTest, DefaultKeyReadsWhatTheSettingWrote) {
    ScratchFolder scratch;
    writeWholeFile(scratch / "plain", "settings");
    size_t size = 0;
    // The file is written with the key setting named outright and read back without passing a key,
    // so the test fails if the two ever differ.
    ASSERT_EQ(FileDecrypt::processFile(VELDRA_CONTAINER_KEY, (scratch / "plain").c_str(), (scratch / "box").c_str(), true),
              0);
    unsigned char* plain = FileDecrypt::readFileWithDefaultKey((scratch / "box").c_str(), &size);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(plain), size), "settings");
    std::free(plain);
}
