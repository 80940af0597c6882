// PVR and ETC texture files through the scripts' texture cache and sprites
// on a real GL (Mesa under Xvfb): every uncompressed PVR format of both
// container versions, plain and wrapped, uploads with its mipmap levels and
// reads back as the fixture script's picture; PVRTC, which Mesa lacks, is
// refused with one log line naming the file and the format; ETC1 goes to
// the GL as ETC data and, with that switched off, through the software
// decoder, both giving the worked-out pixels; hostile files give nil; a
// file loads in its gzip and ccz forms exactly when it loads plain; and the
// asynchronous load delivers the same textures.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "TempResourceRoot.h"
#include "CCAutoreleasePool.h"
#include "CCCommon.h"
#include "CCDirector.h"
#include "CCEGLView.h"
#include "CCLuaEngine.h"
#include "CCScheduler.h"
#include "CCTexture2D.h"
#include "CCTextureCache.h"
#include "LuaEval.h"
#include "HeapUsage.h"
#include "PixelView.h"
#include "TestFiles.h"
#include "WrappedTextureForms.h"
#include "ccGLStateCache.h"

using namespace cocos2d;

namespace {

typedef std::vector<unsigned char> Bytes;

std::mutex s_logMutex;  // loader threads log too

std::vector<std::string>& logLines() {
    static std::vector<std::string> lines;
    return lines;
}

void keepLine(const char* line) {
    std::lock_guard<std::mutex> lock(s_logMutex);
    logLines().push_back(line);
}

size_t loggedLineCount() {
    std::lock_guard<std::mutex> lock(s_logMutex);
    return logLines().size();
}

// The fixture script's picture at a level, RGBA, rows top first.
Bytes picture(int level) {
    const int side = 4 >> level;
    Bytes out;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            if (level == 0) {
                out.insert(out.end(), {static_cast<unsigned char>(x % 2 ? 255 : 0),
                                       static_cast<unsigned char>(y % 2 ? 255 : 0),
                                       static_cast<unsigned char>(x + y >= 4 ? 255 : 0),
                                       static_cast<unsigned char>(x == 0 && y == 0 ? 0 : 255)});
            } else if (level == 1) {
                out.insert(out.end(), {255, 255, 0, 255});
            } else {
                out.insert(out.end(), {0, 255, 255, 0});
            }
        }
    }
    return out;
}

// What the GL gives back as RGBA for a picture stored in the format: the
// channels the format has (luminance reads back as red), 0 for the missing
// colours and 255 for a missing alpha.
Bytes asStored(const std::string& format, Bytes rgba) {
    for (size_t i = 0; i < rgba.size(); i += 4) {
        unsigned char* p = &rgba[i];
        if (format == "rgb565" || format == "rgb888") p[3] = 255;
        if (format == "a8") p[0] = p[1] = p[2] = 0;
        if (format == "i8" || format == "ai88") p[1] = p[2] = 0;  // the fixture's intensity is its red
        if (format == "i8") p[3] = 255;
    }
    return rgba;
}

Bytes readLevel(GLuint name, int level, GLenum format, int side) {
    Bytes out(static_cast<size_t>(side) * side * (format == GL_RGBA ? 4 : 3));
    ccGLBindTexture2D(name);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, level, format, GL_UNSIGNED_BYTE, out.data());
    return out;
}

// Draws the texture's content one texel to a pixel, nearest-neighbour, and
// reads it back as RGB rows top first (the GL cannot read compressed ETC
// data back itself).
Bytes drawnContent(CCTexture2D* texture, int width, int height) {
    texture->setAliasTexParameters();
    beginPixelView(64, 64);
    glDisable(GL_BLEND);
    texture->drawInRect(CCRect(0, 0, static_cast<float>(width), static_cast<float>(height)));
    Bytes bottomFirst(static_cast<size_t>(width) * height * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, bottomFirst.data());
    Bytes topFirst;
    for (int row = height - 1; row >= 0; --row) {
        topFirst.insert(topFirst.end(), bottomFirst.begin() + row * width * 3, bottomFirst.begin() + (row + 1) * width * 3);
    }
    return topFirst;
}

class TextureFileGlTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_NE(CCEGLView::sharedOpenGLView(), nullptr); }

    void SetUp() override {
        for (const char* name : {"v2_rgba8888.pvr", "v2_bgra8888.pvr", "v2_rgba4444.pvr", "v2_rgba5551.pvr",
                                 "v2_rgb565.pvr", "v2_rgb888.pvr", "v2_a8.pvr", "v2_i8.pvr", "v2_ai88.pvr",
                                 "v3_rgba8888.pvr", "v3_bgra8888.pvr", "v3_rgba4444.pvr", "v3_rgba5551.pvr",
                                 "v3_rgb565.pvr", "v3_rgb888.pvr", "v3_a8.pvr", "v3_i8.pvr", "v3_ai88.pvr",
                                 "v3_rgba8888_meta.pvr", "v3_rgba8888.pvr.ccz", "v3_rgba8888.pvr.gz",
                                 "v2_pvrtc4.pvr", "v3_pvrtc2.pvr", "bad_short_data.pvr", "bad_v3_huge.pvr",
                                 "bad_v3_metadata.pvr.gz", "etc1_6x5.pkm", "bad_pkm_short_data.pkm"}) {
            root_.write(name, readWholeFile(sourcePath(std::string("tests/fixtures/textures/") + name)));
        }
        CCLuaEngine* engine = CCLuaEngine::defaultEngine();
        CCScriptEngineManager::sharedManager()->setScriptEngine(engine);
        L = engine->getLuaStack()->getLuaState();
        logLines().clear();
        CCSetLogSink(keepLine);
    }

    void TearDown() override {
        CCSetLogSink(nullptr);
        ccSetCompressedETCUpload(true);
        CCTextureCache::purgeSharedTextureCache();
        CCPoolManager::sharedPoolManager()->pop();
        CCScriptEngineManager::sharedManager()->removeScriptEngine();
    }

    // The GL name of the texture a script gets from addImage, 0 for nil.
    GLuint scriptTexture(const std::string& file) {
        const std::string name =
            evalLua(L, "local t = CCTextureCache:sharedTextureCache():addImage('" + file + "') return t and t:getName() or 0");
        return static_cast<GLuint>(std::stoul(name));
    }

    TempResourceRoot root_;
    lua_State* L = nullptr;
};

TEST_F(TextureFileGlTest, EveryPvrFormatLoadsWithItsMipmaps) {
    for (const char* format : {"rgba8888", "bgra8888", "rgba4444", "rgba5551", "rgb565", "rgb888", "a8", "i8", "ai88"}) {
        for (const char* version : {"v2_", "v3_"}) {
            const std::string file = std::string(version) + format + ".pvr";
            SCOPED_TRACE(file);
            const GLuint name = scriptTexture(file);
            ASSERT_NE(name, 0u);
            EXPECT_EQ(readLevel(name, 0, GL_RGBA, 4), asStored(format, picture(0)));
            EXPECT_EQ(readLevel(name, 1, GL_RGBA, 2), asStored(format, picture(1)));
            EXPECT_EQ(readLevel(name, 2, GL_RGBA, 1), asStored(format, picture(2)));
            EXPECT_EQ(evalLua(L, "local t = CCTextureCache:sharedTextureCache():addImage('" + file +
                                     "') return t:getPixelsWide() .. 'x' .. t:getPixelsHigh() .. ' ' .. "
                                     "tostring(t:hasMipmaps())"),
                      "4x4 true");
        }
    }
    for (const char* wrapped : {"v3_rgba8888.pvr.ccz", "v3_rgba8888.pvr.gz", "v3_rgba8888_meta.pvr"}) {
        SCOPED_TRACE(wrapped);
        const GLuint name = scriptTexture(wrapped);
        ASSERT_NE(name, 0u);
        EXPECT_EQ(readLevel(name, 0, GL_RGBA, 4), picture(0));
    }
    EXPECT_EQ(evalLua(L, "return tostring(CCTextureCache:sharedTextureCache():addImage('v3_rgba8888_meta.pvr')"
                         ":hasPremultipliedAlpha())"),
              "true");
    EXPECT_EQ(evalLua(L, "local s = CCSprite:create('v2_rgb565.pvr') local size = s:getContentSize() "
                         "return size.width .. 'x' .. size.height"),
              "4x4");
}

TEST_F(TextureFileGlTest, PvrtcWithoutTheExtensionAndHostileFilesGiveNil) {
    ASSERT_FALSE(GLEW_IMG_texture_compression_pvrtc) << "this test expects a GL without PVRTC";
    for (const char* file : {"v2_pvrtc4.pvr", "v3_pvrtc2.pvr", "bad_short_data.pvr", "bad_v3_huge.pvr",
                             "bad_pkm_short_data.pkm", "bad_v3_metadata.pvr.gz"}) {
        const size_t linesBefore = loggedLineCount();
        EXPECT_EQ(scriptTexture(file), 0u) << file;
        EXPECT_EQ(loggedLineCount(), linesBefore + 1) << file << " is refused in one log line";
    }
    EXPECT_EQ(evalLua(L, "return tostring(CCSprite:create('v2_pvrtc4.pvr'))"), "nil");
    const std::string pvrtc4 = CCTextureCache::keyForPath("v2_pvrtc4.pvr");
    const std::string pvrtc2 = CCTextureCache::keyForPath("v3_pvrtc2.pvr");
    const std::string extension = " texture data needs the GL extension GL_IMG_texture_compression_pvrtc, which this GL lacks";
    std::lock_guard<std::mutex> lock(s_logMutex);
    ASSERT_GE(logLines().size(), 2u);
    EXPECT_EQ(logLines()[0], "cannot load " + pvrtc4 + ": PVRTC 4bpp RGBA" + extension);
    EXPECT_EQ(logLines()[1], "cannot load " + pvrtc2 + ": PVRTC 2bpp RGBA" + extension);
    // A wrapped file whose header claims more metadata than real files have
    // is refused at its header, before the rest is inflated.
    const std::string metadata = "cannot load " + CCTextureCache::keyForPath("bad_v3_metadata.pvr.gz") +
                                 ": metadata length 4294967280 beyond the largest 1048576";
    EXPECT_NE(std::find(logLines().begin(), logLines().end(), metadata), logLines().end()) << metadata;
}

// The same bytes plain, in gzip and in ccz load alike: version 2 files whose
// data length runs past their levels (padding, a second surface, a cube
// map) or whose header is longer than 52 bytes, and files with bytes after
// their last level (even a single byte) load in every form, taking the
// first surface; files their reader refuses are refused in every form.
TEST_F(TextureFileGlTest, PlainAndWrappedFormsLoadAlike) {
    struct Case {
        const char* file;
        const char* answer;  // what the script reads of the texture, "nil" for none
    } cases[] = {
        {"v3_rgba8888.pvr", "4x4 true"},
        {"tail_v2_padded.pvr", "4x4 true"},
        {"tail_v2_surfaces.pvr", "4x4 true"},
        {"tail_v2_cube.pvr", "4x4 true"},
        {"tail_v2_after_data.pvr", "4x4 true"},
        {"tail_v3.pvr", "4x4 true"},
        {"tail_v2_one_byte.pvr", "4x4 true"},
        {"tail_v2_long_header.pvr", "4x4 true"},
        {"tail_etc1_6x5.pkm", "8x8 false"},
        {"tail_etc1_6x5_one_byte.pkm", "8x8 false"},
        {"bad_short_data.pvr", "nil"},
        {"bad_v2_data_length.pvr", "nil"},
        {"bad_v3_metadata.pvr", "nil"},
        {"bad_v2_header_claim.pvr", "nil"},
        {"bad_pkm_short_data.pkm", "nil"},
    };
    for (const Case& c : cases) {
        const std::string plain = readWholeFile(sourcePath(std::string("tests/fixtures/textures/") + c.file));
        ASSERT_FALSE(plain.empty()) << c.file;
        const std::string gz = std::string(c.file) + textureWrapperSuffix(TextureWrapper::GZip);
        const std::string ccz = std::string(c.file) + textureWrapperSuffix(TextureWrapper::CCZ);
        root_.write(c.file, plain);
        root_.write(gz, wrappedTextureForm(plain, TextureWrapper::GZip));
        root_.write(ccz, wrappedTextureForm(plain, TextureWrapper::CCZ));
        for (const std::string& file : {std::string(c.file), gz, ccz}) {
            SCOPED_TRACE(file);
            EXPECT_EQ(evalLua(L, "local t = CCTextureCache:sharedTextureCache():addImage('" + file +
                                     "') return t and t:getPixelsWide() .. 'x' .. t:getPixelsHigh() .. ' ' .. "
                                     "tostring(t:hasMipmaps()) or 'nil'"),
                      c.answer);
            if (std::string(c.answer) == "4x4 true") {
                EXPECT_EQ(readLevel(scriptTexture(file), 0, GL_RGBA, 4), picture(0));
            }
        }
    }
}

// The version 2 RGBA8888 fixture whose header states a length of 300 MiB
// at `field` (0: the header's length, 20: the data's, which then takes in
// 300 MiB after the levels).
std::string version2Claiming300MiB(size_t field) {
    std::string file = readWholeFile(sourcePath("tests/fixtures/textures/v2_rgba8888.pvr"));
    const uint32_t levels = static_cast<uint32_t>(file.size()) - 52;
    const uint32_t claim = (300u << 20) + (field == 20 ? levels : 0);
    for (int i = 0; i < 4; ++i) file[field + i] = static_cast<char>(claim >> (8 * i));
    return file;
}

// A script loading small wrapped files whose header reads little of them:
// an ETC file followed by 128 MiB of zeros loads without inflating them; a
// version 2 PVR file whose data length takes in 300 MiB of zeros after its
// levels loads without keeping them; a PVR file whose header claims 64 MiB
// of metadata, or a version 2 header of 300 MiB, is refused at its header.
// None raises the heap bytes in use by more than next to nothing.
TEST_F(TextureFileGlTest, WrappedFilesCostNoMoreThanTheirHeaderReads) {
    const std::string pkm = readWholeFile(sourcePath("tests/fixtures/textures/etc1_6x5.pkm"));
    std::string metadataClaim = readWholeFile(sourcePath("tests/fixtures/textures/v3_rgba8888.pvr")).substr(0, 48);
    metadataClaim.append("\0\0\0\4", 4);  // 64 MiB, little-endian
    const std::string dataLengthClaim = version2Claiming300MiB(20);
    const std::string headerLengthClaim = version2Claiming300MiB(0);
    struct Case {
        const char* file;
        std::string start;
        size_t zeroTail;
        const char* answer;
    } cases[] = {
        {"big_tail.pkm.gz", pkm, 128u << 20, "8x8"},
        {"big_tail.pkm.ccz", pkm, 128u << 20, "8x8"},
        {"metadata_claim.pvr.gz", metadataClaim, 64u << 20, "nil"},
        {"data_length_claim.pvr.gz", dataLengthClaim, 300u << 20, "4x4"},
        {"data_length_claim.pvr.ccz", dataLengthClaim, 300u << 20, "4x4"},
        {"header_length_claim.pvr.gz", headerLengthClaim, 300u << 20, "nil"},
        {"header_length_claim.pvr.ccz", headerLengthClaim, 300u << 20, "nil"},
    };
    // What the first texture of a process costs once (the driver's and the
    // scripts' own set-up) is paid before any figure is taken.
    root_.write("warm_up.pkm.gz", wrappedTextureForm(pkm, TextureWrapper::GZip));
    EXPECT_EQ(evalLua(L, "local t = CCTextureCache:sharedTextureCache():addImage('warm_up.pkm.gz') "
                         "return t and t:getPixelsWide() .. 'x' .. t:getPixelsHigh() or 'nil'"),
              "8x8");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const TextureWrapper wrapper =
            std::string(c.file).find(".gz") != std::string::npos ? TextureWrapper::GZip : TextureWrapper::CCZ;
        const std::string wrapped = wrappedTextureForm(c.start, wrapper, c.zeroTail);
        ASSERT_LT(wrapped.size(), 1u << 20);
        root_.write(c.file, wrapped);
        HeapPeakWindow window;
        EXPECT_EQ(evalLua(L, std::string("local t = CCTextureCache:sharedTextureCache():addImage('") + c.file +
                                 "') return t and t:getPixelsWide() .. 'x' .. t:getPixelsHigh() or 'nil'"),
                  c.answer);
        const long long rise = window.rise();
        if (heapUsageIsCounted()) {
            EXPECT_LT(rise, 4LL << 20) << "the heap rose by " << (rise >> 10) << " KiB";
        }
    }
}

TEST_F(TextureFileGlTest, EtcLoadsCompressedOrDecodedToTheSamePixels) {
    // The 6 x 5 content out of the fixture's 8 x 8 padded pixels.
    const Bytes expected = [] {
        std::string padded = readWholeFile(sourcePath("tests/fixtures/textures/etc1_6x5.rgb"));
        Bytes content;
        for (int row = 0; row < 5; ++row) content.insert(content.end(), padded.begin() + row * 24, padded.begin() + row * 24 + 18);
        return content;
    }();
    for (bool compressed : {true, false}) {
        SCOPED_TRACE(compressed ? "compressed" : "decoded in software");
        ccSetCompressedETCUpload(compressed);
        CCTextureCache::sharedTextureCache()->removeAllTextures();
        const GLuint name = scriptTexture("etc1_6x5.pkm");
        ASSERT_NE(name, 0u);
        GLint internalFormat = 0;
        ccGLBindTexture2D(name);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &internalFormat);
        EXPECT_EQ(internalFormat == GL_COMPRESSED_RGB8_ETC2, compressed);
        EXPECT_EQ(drawnContent(CCTextureCache::sharedTextureCache()->textureForKey("etc1_6x5.pkm"), 6, 5), expected);
        EXPECT_EQ(evalLua(L, "local t = CCTextureCache:sharedTextureCache():addImage('etc1_6x5.pkm') "
                             "local size = t:getContentSize() "
                             "return t:getPixelsWide() .. 'x' .. t:getPixelsHigh() .. ' ' .. size.width .. 'x' .. size.height"),
                  "8x8 6x5");
        EXPECT_EQ(evalLua(L, "local size = CCSprite:create('etc1_6x5.pkm'):getContentSize() "
                             "return size.width .. 'x' .. size.height"),
                  "6x5");
    }
}

TEST_F(TextureFileGlTest, ScriptsLoadTextureFilesAsynchronously) {
    ASSERT_EQ(evalLua(L, R"(
        answers = {}
        for _, name in ipairs({"v2_rgba4444.pvr", "v3_rgba8888.pvr.gz", "etc1_6x5.pkm", "v3_pvrtc2.pvr",
                               "bad_short_data.pvr"}) do
            CCTextureCache:sharedTextureCache():addImageAsync(name, function(texture)
                answers[name] = texture and texture:getPixelsWide() .. "x" .. texture:getPixelsHigh() or "nil"
            end)
        end)"),
              "");
    const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    CCScheduler* scheduler = CCDirector::sharedDirector()->getScheduler();
    while (evalLua(L, "local n = 0 for _ in pairs(answers) do n = n + 1 end return n") != "5" &&
           std::chrono::steady_clock::now() < limit) {
        scheduler->update(1.0f / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(evalLua(L, "return table.concat({answers['v2_rgba4444.pvr'], answers['v3_rgba8888.pvr.gz'], "
                         "answers['etc1_6x5.pkm'], answers['v3_pvrtc2.pvr'], answers['bad_short_data.pvr']}, ' ')"),
              "4x4 4x4 8x8 nil nil");
    const GLuint name = scriptTexture("v3_rgba8888.pvr.gz");  // cached by the asynchronous load
    ASSERT_NE(name, 0u);
    EXPECT_EQ(readLevel(name, 0, GL_RGBA, 4), picture(0));
}

}  // namespace
