// PVR and ETC texture files without a GL: the fixtures of every format
// (made by tests/fixtures/textures/make_fixtures.py) parse into the levels
// the file holds, the ccz and gzip forms unwrap to the same, hostile and
// truncated headers are refused, a wrapped file is inflated no further than
// its PVR header allows, and the software ETC1 decoder gives the pixels the
// fixture script worked out.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <string>
#include <vector>

#include "CCETC1Decoder.h"
#include "CCTextureFileData.h"
#include "PeakResidentMemory.h"
#include "TestFiles.h"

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
        {"bad_v3_metadata.pvr", CCTextureFileKind::PVR, "metadata length beyond the file"},
        {"bad_v3_huge.pvr", CCTextureFileKind::PVR, "size 4294967295 x 4294967295 out of range"},
        {"bad_ccz_length.pvr.ccz", CCTextureFileKind::PVR, "ccz length 4294967295 out of range"},
        {"bad_tail.pvr.gz", CCTextureFileKind::PVR, "inflates beyond the 136 bytes the texture header gives"},
        {"bad_v2_tail.pvr.gz", CCTextureFileKind::PVR, "inflates beyond the 136 bytes the texture header gives"},
        {"bad_tail.pvr.ccz", CCTextureFileKind::PVR, "ccz length 65672 beyond the 136 bytes the texture header gives"},
        {"bad_v3_metadata.pvr.gz", CCTextureFileKind::PVR,
         "texture header gives 4294967416 bytes, beyond the largest 402653184"},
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

// The fixture's 4 x 4 version 3 file (136 bytes by its header) followed by
// `tail` zero bytes, deflated a piece at a time so that the whole content is
// never held: in gzip form, or in ccz form stating the whole length.
Bytes wrappedWithZeroTail(bool ccz, size_t tail) {
    const Bytes picture = fixture("v3_rgba8888.pvr");
    Bytes out;
    if (ccz) {
        const size_t whole = picture.size() + tail;
        out = {'C', 'C', 'Z', '!', 0, 0, 0, 2, 0, 0, 0, 0};
        for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<unsigned char>(whole >> shift));
    }
    z_stream stream{};
    EXPECT_EQ(deflateInit2(&stream, 9, Z_DEFLATED, ccz ? 15 : 15 + 16, 9, Z_DEFAULT_STRATEGY), Z_OK);
    Bytes zeros(1 << 20);
    Bytes piece(1 << 16);
    auto deflatePart = [&](const Bytes& input, size_t length, int flush) {
        stream.next_in = const_cast<Bytef*>(input.data());
        stream.avail_in = static_cast<uInt>(length);
        do {
            stream.next_out = piece.data();
            stream.avail_out = static_cast<uInt>(piece.size());
            deflate(&stream, flush);
            out.insert(out.end(), piece.data(), piece.data() + piece.size() - stream.avail_out);
        } while (stream.avail_out == 0);
    };
    deflatePart(picture, picture.size(), Z_NO_FLUSH);
    for (size_t left = tail; left > 0; left -= std::min(left, zeros.size())) {
        deflatePart(zeros, std::min(left, zeros.size()), Z_NO_FLUSH);
    }
    deflatePart(zeros, 0, Z_FINISH);
    deflateEnd(&stream);
    return out;
}

// A small file whose content runs 128 MiB past what its header gives is
// refused as soon as it passes the header's length: the refusal raises the
// peak memory by next to nothing, not by the tail.
TEST(TextureFileTest, WrappedFileInflatesNoFurtherThanItsHeaderGives) {
    const size_t kTail = 128u << 20;
    struct Case {
        bool ccz;
        std::string error;
    } cases[] = {
        {false, "inflates beyond the 136 bytes the texture header gives"},
        {true, "ccz length " + std::to_string(136 + kTail) + " beyond the 136 bytes the texture header gives"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ccz ? "ccz" : "gzip");
        Bytes wrapped = wrappedWithZeroTail(c.ccz, kTail);
        ASSERT_LT(wrapped.size(), 1u << 20);
        const bool measured = peakResidentIsMeaningful() && resetPeakResident();
        const long long start = peakResidentBytes();
        CCTextureFileData data;
        std::string error;
        EXPECT_FALSE(ccParseTextureFile(&wrapped, CCTextureFileKind::PVR, &data, &error));
        EXPECT_EQ(error, c.error);
        if (measured) {
            const long long rise = peakResidentBytes() - start;
            EXPECT_LT(rise, 16LL << 20) << "peak rose by " << (rise >> 20) << " MiB";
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
