// Asynchronous texture loading through the real scheduler and a GL context
// (under Xvfb): loads finish and the step unschedules itself, failures call
// back with null, duplicate keys call every caller, a cached key answers at
// once, the cache survives its textures and search paths changing (as a
// module switch does) and its own purge mid-load, loads asked for from Lua,
// and the nearest filter switch.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "TempResourceRoot.h"
#include "CCAutoreleasePool.h"
#include "CCDirector.h"
#include "CCEGLView.h"
#include "CCImage.h"
#include "CCLuaEngine.h"
#include "CCScheduler.h"
#include "CCTexture2D.h"
#include "CCTextureCache.h"
#include "ccGLStateCache.h"

using namespace cocos2d;

namespace {

// Records every callback it receives.
class Receiver : public CCObject {
public:
    // The pointer is stored without a retain, so it is valid only while the cache or a pool keeps
    // the texture alive. A failed load adds a null entry, which makes the vector's size the number
    // of answers rather than of successes.
    void loaded(CCObject* texture) { textures.push_back(static_cast<CCTexture2D*>(texture)); }
    std::vector<CCTexture2D*> textures;
};

// Writes a square RGBA image with each byte at 200; a side of 8 takes 8 * 8 * 4 = 256 bytes. The
// fatal assertions need a void function and leave only this helper, so a calling test runs on
// after a failure here.
void writePng(TempResourceRoot& root, const std::string& name, int side) {
    std::vector<unsigned char> rgba(static_cast<size_t>(side) * side * 4, 200);
    CCImage* image = new CCImage();
    ASSERT_TRUE(image->initWithImageData(rgba.data(), static_cast<int>(rgba.size()), CCImage::kFmtRawData, side,
                                         side, 8));
    ASSERT_TRUE(image->saveToFile((root.path() + "/" + name).c_str(), false));
    image->release();
}

class TextureAsyncTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_NE(CCEGLView::sharedOpenGLView(), nullptr); }

    // Runs before root_ is destroyed, so the cache goes while the test's files still exist, and
    // each test begins with a cache of its own.
    void TearDown() override { CCTextureCache::purgeSharedTextureCache(); }

    static CCScheduler* scheduler() { return CCDirector::sharedDirector()->getScheduler(); }

    static bool stepScheduled() {
        return scheduler()->isScheduledForTarget(schedule_selector(CCTextureCache::addImageAsyncCallBack),
                                                 CCTextureCache::sharedTextureCache());
    }

    // Runs frames until the receiver has heard of `count` loads (or a
    // generous limit for a slow machine passes).
    static void runFramesUntil(const Receiver& receiver, size_t count) {
        // Reaching the limit only ends the loop and reports nothing, so callers check the count
        // themselves afterwards. One update may deliver several loads, so the count can also end
        // up higher than asked for.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        while (receiver.textures.size() < count && std::chrono::steady_clock::now() < limit) {
            scheduler()->update(1.0f / 60);
            // No main loop runs in these tests, so the autorelease pool has to be emptied here
            // after each frame.
            CCPoolManager::sharedPoolManager()->pop();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    TempResourceRoot root_;
};

}  // namespace

TEST_F(TextureAsyncTest, TenLoadsFinishAndTheStepUnschedulesItself) {
    CCTextureCache* cache = CCTextureCache::sharedTextureCache();
    Receiver* receiver = new Receiver();
    std::vector<std::string> names;
    for (int i = 0; i < 10; ++i) {
        names.push_back("picture" + std::to_string(i) + ".png");
        // The file must exist before it is requested, as loading may start at once. Sides run from
        // 8 to 17, which gives each picture a width that identifies it.
        writePng(root_, names.back(), 8 + i);
        cache->addImageAsync(names.back().c_str(), receiver, callfuncO_selector(Receiver::loaded));
    }
    // No update has run yet, so nothing can have been delivered however fast the loading is, and
    // both checks hold without a race.
    EXPECT_TRUE(stepScheduled());
    EXPECT_GT(receiver->retainCount(), 1u) << "the target is held while its loads are pending";
    runFramesUntil(*receiver, 10);
    ASSERT_EQ(receiver->textures.size(), 10u);
    for (const std::string& name : names) {
        CCTexture2D* texture = cache->textureForKey(name.c_str());
        ASSERT_NE(texture, nullptr) << name;
        // Searches the whole list, so the test does not depend on the loads finishing in the order
        // they were requested.
        EXPECT_NE(std::find(receiver->textures.begin(), receiver->textures.end(), texture), receiver->textures.end());
    }
    // picture3 was written with a side of 8 + 3 = 11.
    EXPECT_EQ(cache->textureForKey("picture3.png")->getPixelsWide(), 11u);
    EXPECT_FALSE(stepScheduled());
    // Only the reference from new is left, so the release below destroys the receiver.
    EXPECT_EQ(receiver->retainCount(), 1u);
    receiver->release();
}

TEST_F(TextureAsyncTest, FailuresDuplicatesAndCachedKeysCallEveryCaller) {
    writePng(root_, "twice.png", 4);
    writePng(root_, "cached.png", 4);
    CCTextureCache* cache = CCTextureCache::sharedTextureCache();
    Receiver* receiver = new Receiver();

    CCTexture2D* cached = cache->addImage("cached.png");
    ASSERT_NE(cached, nullptr);
    cache->addImageAsync("cached.png", receiver, callfuncO_selector(Receiver::loaded));
    ASSERT_EQ(receiver->textures.size(), 1u) << "a cached key calls back before returning";
    EXPECT_EQ(receiver->textures[0], cached);
    EXPECT_FALSE(stepScheduled());

    cache->addImageAsync("missing.png", receiver, callfuncO_selector(Receiver::loaded));
    cache->addImageAsync("twice.png", receiver, callfuncO_selector(Receiver::loaded));
    cache->addImageAsync("twice.png", receiver, callfuncO_selector(Receiver::loaded));
    cache->addImageAsync("twice.png", nullptr, nullptr);  // nobody to call: still loads and caches
    // Four answers are due: one from the cached key, one null for the missing file and two for
    // twice.png. The request without a target adds none.
    runFramesUntil(*receiver, 4);
    ASSERT_EQ(receiver->textures.size(), 4u);
    int nulls = 0;
    for (CCTexture2D* texture : receiver->textures) nulls += texture == nullptr;
    EXPECT_EQ(nulls, 1) << "only the missing file answers null";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    // The request without a target cannot be seen in the receiver's count and may still be pending
    // when the fourth answer arrives, so this waits on the step itself.
    while (stepScheduled() && std::chrono::steady_clock::now() < deadline) {
        scheduler()->update(1.0f / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_FALSE(stepScheduled()) << "the failed load still counts as delivered";
    EXPECT_NE(cache->textureForKey("twice.png"), nullptr);
    EXPECT_EQ(cache->textureForKey("missing.png"), nullptr);
    CCPoolManager::sharedPoolManager()->pop();
    receiver->release();
}

TEST_F(TextureAsyncTest, SurvivesASwitchOfTexturesAndSearchPathsAndAPurgeMidLoad) {
    // The file utilities are shared by the whole process, so the paths are saved here and put back
    // before the frames run.
    std::vector<std::string> oldPaths = CCFileUtils::sharedFileUtils()->getSearchPaths();
    for (int i = 0; i < 40; ++i) writePng(root_, "big" + std::to_string(i) + ".png", 256);
    Receiver* receiver = new Receiver();
    CCTextureCache* cache = CCTextureCache::sharedTextureCache();
    for (int i = 0; i < 20; ++i) {
        // The name is a temporary string, so its pointer is valid only until this call returns.
        cache->addImageAsync(("big" + std::to_string(i) + ".png").c_str(), receiver,
                             callfuncO_selector(Receiver::loaded));
    }
    // What a module switch does to the cache and the files while loads run.
    cache->removeAllTextures();
    // Changes the paths and looks a file up on this thread while loads are pending. The result is
    // dropped because only the access matters; i % 3 cycles through module0 to module2.
    for (int i = 0; i < 50; ++i) {
        CCFileUtils::sharedFileUtils()->setSearchPaths({root_.path() + "/module" + std::to_string(i % 3) + "/", ""});
        CCFileUtils::sharedFileUtils()->fullPathForFilename("big1.png");
    }
    CCFileUtils::sharedFileUtils()->setSearchPaths(oldPaths);
    runFramesUntil(*receiver, 20);
    // Only the number of answers is checked: each load must call back once, whether with a texture
    // or with null.
    EXPECT_EQ(receiver->textures.size(), 20u);

    // A purge with loads pending drops them without calling back and
    // releases their targets.
    receiver->textures.clear();
    // These 20 names have not been requested before. A cached key would call back at once and
    // spoil the check for an empty list below.
    for (int i = 20; i < 40; ++i) {
        CCTextureCache::sharedTextureCache()->addImageAsync(("big" + std::to_string(i) + ".png").c_str(), receiver,
                                                            callfuncO_selector(Receiver::loaded));
    }
    CCTextureCache::purgeSharedTextureCache();
    // Checked before any update, so the purge itself must have let go of the targets. The five
    // updates after it would bring out a callback left behind.
    EXPECT_EQ(receiver->retainCount(), 1u);
    for (int i = 0; i < 5; ++i) scheduler()->update(1.0f / 60);
    EXPECT_TRUE(receiver->textures.empty());

    // A new cache loads again.
    size_t before = receiver->textures.size();
    CCTextureCache::sharedTextureCache()->addImageAsync("big0.png", receiver, callfuncO_selector(Receiver::loaded));
    runFramesUntil(*receiver, before + 1);
    ASSERT_EQ(receiver->textures.size(), before + 1);
    EXPECT_NE(receiver->textures.back(), nullptr);
    CCPoolManager::sharedPoolManager()->pop();
    receiver->release();
}

TEST_F(TextureAsyncTest, NearestFilterSwitchAppliesToTexturesMadeAfterIt) {
    writePng(root_, "before.png", 4);
    writePng(root_, "after.png", 4);
    // Binds through the engine's state cache so that its record of the bound texture stays in step
    // with the GL, then reads the parameters of that texture.
    auto filterOf = [](CCTexture2D* texture) {
        GLint min = 0, mag = 0;
        ccGLBindTexture2D(texture->getName());
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &min);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &mag);
        EXPECT_EQ(min, mag);
        return min;
    };
    // The setter returns the previous setting, so the three calls answer false, false and true
    // while switching off, on and off again.
    EXPECT_FALSE(ccSetNearestFilter(false)) << "off at start";
    CCTexture2D* before = CCTextureCache::sharedTextureCache()->addImage("before.png");
    EXPECT_FALSE(ccSetNearestFilter(true));
    CCTexture2D* after = CCTextureCache::sharedTextureCache()->addImage("after.png");
    // Switched back before the fatal assertion, so a failed load cannot leave the nearest filter
    // on for later tests.
    EXPECT_TRUE(ccSetNearestFilter(false));
    ASSERT_TRUE(before && after);
    EXPECT_EQ(filterOf(before), GL_LINEAR);
    EXPECT_EQ(filterOf(after), GL_NEAREST);
}

TEST_F(TextureAsyncTest, ScriptsLoadAsynchronouslyWithAFunction) {
    writePng(root_, "lua.png", 6);
    CCLuaEngine* engine = CCLuaEngine::defaultEngine();
    CCScriptEngineManager::sharedManager()->setScriptEngine(engine);
    lua_State* L = engine->getLuaStack()->getLuaState();
    // The script stores the text "nil" for a failed load, because assigning a real nil would leave
    // the table without an entry, just like a load not yet answered. If the chunk fails, its error
    // message is on top of the stack.
    ASSERT_EQ(luaL_dostring(L, R"(
        answers = {}
        local cache = CCTextureCache:sharedTextureCache()
        for _, name in ipairs({"lua.png", "missing.png"}) do
            cache:addImageAsync(name, function(texture)
                answers[name] = texture and texture:getPixelsWide() or "nil"
            end)
        end)"),
              0)
        << lua_tostring(L, -1);
    // Gives an empty string until the callback has run. The value is copied before the pop, which
    // removes both the table and the field so that repeated polling leaves the stack level.
    auto answer = [L](const char* name) {
        lua_getglobal(L, "answers");
        lua_getfield(L, -1, name);
        std::string value = lua_isnil(L, -1) ? "" : lua_tostring(L, -1);
        lua_pop(L, 2);
        return value;
    };
    const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while ((answer("lua.png").empty() || answer("missing.png").empty()) && std::chrono::steady_clock::now() < limit) {
        scheduler()->update(1.0f / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(answer("lua.png"), "6");
    EXPECT_EQ(answer("missing.png"), "nil");
    // The pool is emptied while the script engine is still set, and the engine is then removed so
    // that later tests do not inherit it.
    CCPoolManager::sharedPoolManager()->pop();
    CCScriptEngineManager::sharedManager()->removeScriptEngine();
}
