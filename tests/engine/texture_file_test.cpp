// PVR and ETC texture files without a GL: the fixtures of every format
// (made by tests/fixtures/textures/make_fixtures.py) parse into the levels
// the file holds, the ccz and gzip forms unwrap to the same, hostile and
// truncated headers are refused, a wrapped file is inflated no further than
// its PVR or PKM header reads, and the software ETC1 decoder gives the
// pixels the fixture script worked out.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "CCETC1Decoder.h"
#include "CCTextureFileData.h"
#include "HeapUsage.h"
#include "TestFiles.h"
#include "WrappedTextureForms.h"

using namespace cocos2d;

namespace {

typedef std::vector<unsigned char> Bytes;

Bytes fixture(const std::string& name) {
    std::string data = readWholeFile(sourcePath("tests/fixtures/textures/" + name));
    EXPECT_FALSE(data.empty()) << name;
    return Bytes(data.begin(), data.end());
}

bool parse(Bytes bytes, CCTextureFileKind kind, CCTextureFileData* out, std::string* error) {
    return ccParseTextureFile(&bytes, kind, out, error);
}

TEST(TextureFileTest, EveryFormatParsesWithItsLevels) {
    struct Case {
        const char* file;
        CCTextureFileFormat format;
        size_t bytesPerPixel;  // 0: compressed, one level
    } cases[] = {
        {"rgba8888", CCTextureFileFormat::RGBA8888, 4}, {"bgra8888", CCTextureFileFormat::BGRA8888, 4},
        {"rgba4444", CCTextureFileFormat::RGBA4444, 2}, {"rgba5551", CCTextureFileFormat::RGBA5551, 2},
        {"rgb565", CCTextureFileFormat::RGB565, 2},     {"rgb888", CCTextureFileFormat::RGB888, 3},
        {"a8", CCTextureFileFormat::A8, 1},             {"i8", CCTextureFileFormat::I8, 1},
        {"ai88", CCTextureFileFormat::AI88, 2},
    };
    for (const Case& c : cases) {
        for (const char* version : {"v2_", "v3_"}) {
            const std::string name = std::string(version) + c.file + ".pvr";
            CCTextureFileData data;
            std::string error;
            ASSERT_TRUE(parse(fixture(name), CCTextureFileKind::PVR, &data, &error)) << name << ": " << error;
            EXPECT_EQ(data.format, c.format) << name;
            EXPECT_EQ(data.contentWidth, 4u);
            EXPECT_EQ(data.contentHeight, 4u);
            ASSERT_EQ(data.levels.size(), 3u) << name;
            const unsigned sides[] = {4, 2, 1};
            size_t offset = 0;
            for (size_t i = 0; i < 3; ++i) {
                EXPECT_EQ(data.levels[i].width, sides[i]) << name;
                EXPECT_EQ(data.levels[i].offset, offset) << name;
                EXPECT_EQ(data.levels[i].length, sides[i] * sides[i] * c.bytesPerPixel) << name;
                offset += data.levels[i].length;
            }
            EXPECT_EQ(data.bytes.size(), offset);
        }
    }

    struct Compressed {
        const char* file;
        CCTextureFileFormat format;
    } compressed[] = {{"v2_pvrtc4.pvr", CCTextureFileFormat::PVRTC4_RGBA}, {"v3_pvrtc2.pvr", CCTextureFileFormat::PVRTC2_RGBA}};
    for (const Compressed& c : compressed) {
        CCTextureFileData data;
        std::string error;
        ASSERT_TRUE(parse(fixture(c.file), CCTextureFileKind::PVR, &data, &error)) << c.file << ": " << error;
        EXPECT_EQ(data.format, c.format);
        ASSERT_EQ(data.levels.size(), 1u);
        EXPECT_EQ(data.levels[0].length, 32u) << "8x8 is the smallest PVRTC level: 2 x 2 blocks of 8 bytes";
    }
}

TEST(TextureFileTest, WrappedFormsAndMetadataGiveTheSameLevels) {
    CCTextureFileData plain;
    std::string error;
    ASSERT_TRUE(parse(fixture("v3_rgba8888.pvr"), CCTextureFileKind::PVR, &plain, &error)) << error;
    EXPECT_FALSE(plain.premultiplied);
    for (const char* name : {"v3_rgba8888.pvr.ccz", "v3_rgba8888.pvr.gz", "v3_rgba8888_meta.pvr"}) {
        CCTextureFileData data;
        ASSERT_TRUE(parse(fixture(name), CCTextureFileKind::PVR, &data, &error)) << name << ": " << error;
        EXPECT_EQ(data.bytes, plain.bytes) << name;
        EXPECT_EQ(data.levels.size(), plain.levels.size()) << name;
    }
    CCTextureFileData meta;
    ASSERT_TRUE(parse(fixture("v3_rgba8888_meta.pvr"), CCTextureFileKind::PVR, &meta, &error));
    EXPECT_TRUE(meta.premultiplied);
}

TEST(TextureFileTest, HostileHeadersAreRefused) {
    struct Case {
        const char* file;
        CCTextureFileKind kind;
        const char* error;
    } cases[] = {
        {"bad_truncated_header.pvr", CCTextureFileKind::PVR, "shorter than a PVR header"},
        {"bad_short_data.pvr", CCTextureFileKind::PVR, "levels longer than the data"},
        {"bad_v2_data_length.pvr", CCTextureFileKind::PVR, "data length beyond the file"},
        {"bad_v2_header_length.pvr", CCTextureFileKind::PVR, "header length beyond the file"},
        {"bad_v2_header_claim.pvr", CCTextureFileKind::PVR, "header length 4294967040 beyond the largest 1048576"},
        {"bad_v3_metadata.pvr", CCTextureFileKind::PVR, "metadata length 4294967280 beyond the largest 1048576"},
        {"bad_v3_huge.pvr", CCTextureFileKind::PVR, "size 4294967295 x 4294967295 out of range"},
        {"bad_ccz_length.pvr.ccz", CCTextureFileKind::PVR, "ccz length 4294967295 out of range"},
        {"bad_v3_metadata.pvr.gz", CCTextureFileKind::PVR, "metadata length 4294967280 beyond the largest 1048576"},
        {"bad_pkm_truncated_header.pkm", CCTextureFileKind::ETC, "shorter than a PKM header"},
        {"bad_pkm_short_data.pkm", CCTextureFileKind::ETC, "blocks longer than the data"},
        {"bad_pkm_huge.pkm", CCTextureFileKind::ETC, "padded size 65532 x 65532 out of range"},
        {"bad_pkm_real_beyond_padded.pkm", CCTextureFileKind::ETC, "real size 9 x 5 outside the padded size"},
        {"bad_pkm_magic.pkm", CCTextureFileKind::ETC, "not a PKM file"},
        {"etc1_6x5.rgb", CCTextureFileKind::PVR, "not a PVR file"},
        {"v3_rgba8888.pvr", CCTextureFileKind::ETC, "not a PKM file"},
    };
    for (const Case& c : cases) {
        CCTextureFileData data;
        std::string error;
        EXPECT_FALSE(parse(fixture(c.file), c.kind, &data, &error)) << c.file;
        EXPECT_EQ(error, c.error) << c.file;
    }
}

// Every shorter prefix of a good file is refused, whatever length it stops at.
TEST(TextureFileTest, EveryTruncationIsRefused) {
    struct Case {
        const char* file;
        CCTextureFileKind kind;
    } cases[] = {{"v2_rgb888.pvr", CCTextureFileKind::PVR},       {"v3_rgba8888_meta.pvr", CCTextureFileKind::PVR},
                 {"v3_rgba8888.pvr.ccz", CCTextureFileKind::PVR}, {"v3_rgba8888.pvr.gz", CCTextureFileKind::PVR},
                 {"etc1_6x5.pkm", CCTextureFileKind::ETC}};
    for (const Case& c : cases) {
        const Bytes whole = fixture(c.file);
        for (size_t length = 0; length < whole.size(); ++length) {
            CCTextureFileData data;
            std::string error;
            EXPECT_FALSE(parse(Bytes(whole.begin(), whole.begin() + length), c.kind, &data, &error))
                << c.file << " cut to " << length;
        }
    }
}

// A wrapped file without a tail is still inflated to the end of its stream:
// a wrong gzip check value, or a ccz length past the end of the stream (even
// one the texture header does not need), is refused.
TEST(TextureFileTest, WrappedFileWithoutTailIsCheckedToItsEnd) {
    Bytes badCheck = fixture("v3_rgba8888.pvr.gz");
    badCheck[badCheck.size() - 8] ^= 1;  // the CRC-32 in the gzip trailer
    Bytes longCcz = fixture("v3_rgba8888.pvr.ccz");
    longCcz[15] += 1;  // the low byte of the stated length: one byte past the stream
    struct Case {
        const char* name;
        const Bytes& bytes;
        const char* error;
    } cases[] = {
        {"gzip check value", badCheck, "damaged or truncated compressed data"},
        {"ccz length", longCcz, "ccz data shorter than its header says"},
    };
    for (const Case& c : cases) {
        CCTextureFileData data;
        std::string error;
        EXPECT_FALSE(parse(c.bytes, CCTextureFileKind::PVR, &data, &error)) << c.name;
        EXPECT_EQ(error, c.error) << c.name;
    }
}

// A version 3 header whose metadata length is `metadata` bytes, without
// its levels: what a wrapped file claiming that much metadata starts with.
std::string headerClaimingMetadata(uint32_t metadata) {
    const Bytes plain = fixture("v3_rgba8888.pvr");
    std::string header(plain.begin(), plain.begin() + 48);
    for (int shift = 0; shift < 32; shift += 8) header.push_back(static_cast<char>(metadata >> shift));
    return header;
}

// The version 2 RGBA8888 fixture with the header length and data length
// its header states replaced: what a wrapped file claiming them starts with.
std::string version2Claiming(uint32_t headerLength, uint32_t dataLength) {
    const Bytes plain = fixture("v2_rgba8888.pvr");
    std::string file(plain.begin(), plain.end());
    for (int i = 0; i < 4; ++i) {
        file[i] = static_cast<char>(headerLength >> (8 * i));
        file[20 + i] = static_cast<char>(dataLength >> (8 * i));
    }
    return file;
}

// Small wrapped files whose content runs on for 128 MiB after what their
// header reads load as their plain form does, the tail not inflated, and so
// does a version 2 file whose data length takes in 300 MiB after its levels,
// those bytes counted but not kept; one whose header claims 64 MiB of
// metadata, or a version 2 header of 300 MiB, is refused at its header. None
// raises the heap bytes in use by more than next to nothing.
TEST(TextureFileTest, WrappedFileInflatesNoFurtherThanItsHeaderReads) {
    const size_t kTail = 128u << 20;
    const long long kHeapBound = 1LL << 20;
    const uint32_t kClaim = 300u << 20;
    const uint32_t kV2Levels = static_cast<uint32_t>(fixture("v2_rgba8888.pvr").size()) - 52;
    auto plain = [](const char* name) {
        const Bytes bytes = fixture(name);
        return std::string(bytes.begin(), bytes.end());
    };
    struct Case {
        std::string name;
        std::string start;  // the plain bytes before the zero tail
        CCTextureFileKind kind;
        size_t tail;
        std::string error;  // "" when it loads as the plain fixture
        const char* fixture;
    } cases[] = {
        {"v3 pvr", plain("v3_rgba8888.pvr"), CCTextureFileKind::PVR, kTail, "", "v3_rgba8888.pvr"},
        {"v2 pvr", plain("v2_rgba8888.pvr"), CCTextureFileKind::PVR, kTail, "", "v2_rgba8888.pvr"},
        {"pkm", plain("etc1_6x5.pkm"), CCTextureFileKind::ETC, kTail, "", "etc1_6x5.pkm"},
        {"metadata claim", headerClaimingMetadata(64u << 20), CCTextureFileKind::PVR, 64u << 20,
         "metadata length 67108864 beyond the largest 1048576", nullptr},
        {"v2 data length claim", version2Claiming(52, kV2Levels + kClaim), CCTextureFileKind::PVR, kClaim, "",
         "v2_rgba8888.pvr"},
        {"v2 header length claim", version2Claiming(kClaim, kV2Levels), CCTextureFileKind::PVR, kClaim,
         "header length 314572800 beyond the largest 1048576", nullptr},
    };
    for (const Case& c : cases) {
        for (TextureWrapper wrapper : {TextureWrapper::GZip, TextureWrapper::CCZ}) {
            SCOPED_TRACE(c.name + textureWrapperSuffix(wrapper));
            const std::string form = wrappedTextureForm(c.start, wrapper, c.tail);
            ASSERT_LT(form.size(), 1u << 20);
            Bytes wrapped(form.begin(), form.end());
            CCTextureFileData data;
            std::string error;
            HeapPeakWindow window;
            const bool loaded = ccParseTextureFile(&wrapped, c.kind, &data, &error);
            const long long rise = window.rise();
            EXPECT_EQ(error, c.error);
            EXPECT_EQ(loaded, c.error.empty());
            if (loaded && c.fixture != nullptr) {
                CCTextureFileData expected;
                ASSERT_TRUE(parse(fixture(c.fixture), c.kind, &expected, &error)) << error;
                EXPECT_EQ(data.bytes, expected.bytes);
            }
            if (heapUsageIsCounted()) {
                EXPECT_LT(rise, kHeapBound) << "the heap rose by " << (rise >> 10) << " KiB";
            }
        }
    }
}

TEST(TextureFileTest, EtcFileDecodesToTheWorkedOutPixels) {
    CCTextureFileData data;
    std::string error;
    ASSERT_TRUE(parse(fixture("etc1_6x5.pkm"), CCTextureFileKind::ETC, &data, &error)) << error;
    EXPECT_EQ(data.format, CCTextureFileFormat::ETC1);
    EXPECT_EQ(data.contentWidth, 6u);
    EXPECT_EQ(data.contentHeight, 5u);
    ASSERT_EQ(data.levels.size(), 1u);
    EXPECT_EQ(data.levels[0].width, 8u);
    EXPECT_EQ(data.levels[0].height, 8u);
    Bytes rgb(8 * 8 * 3);
    ccDecodeETC1(data.bytes.data(), 8, 8, rgb.data());
    EXPECT_EQ(rgb, fixture("etc1_6x5.rgb"));
}

}  // namespace
