// The audio engine against SDL's "disk" audio driver, which writes the mixed
// output to a file: tones generated here are played and the recorded
// samples are checked for length, looping, volume, pause and stop. Times are
// measured in recorded samples, not on the wall clock, so a slow machine
// only makes the tests take longer.
#include <gtest/gtest.h>

#include <SDL_mixer.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "AudioMixerSystem.h"
#include "CCLuaEngine.h"
#include "GameLog.h"
#include "StartupServices.h"
#include "SimpleAudioEngine.h"
#include "TestFiles.h"

using CocosDenshion::SimpleAudioEngine;

namespace {

// Every length below is counted in frames of the recorded file, and ms() and outputFrames() rest
// on these two numbers: one second is 44100 frames or 176400 bytes. They must match the format the
// mixer opens with, or the expected lengths no longer fit the recording.
const int kRate = 44100;
const int kFrameBytes = 4;  // 16-bit stereo
const int16_t kAmplitude = 10000;

// The process id keeps two test processes running side by side from writing into the same
// recording.
std::string outputFile() { return temporaryPath("veldra_audio_" + std::to_string(getpid()) + ".raw"); }

// Every test of this program records to its own file; set before the mixer opens.
const bool s_diskDriver = [] {
    // This runs while static objects are initialised, before main. The last argument 1 replaces a
    // driver already set in the environment.
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", outputFile().c_str(), 1);
    atexit([] { unlink(outputFile().c_str()); });
    return true;
}();

// Counts whole frames only, since the division drops a half-written one. A file that does not
// exist yet counts as 0, so waiting can begin before the driver's first write.
long outputFrames() {
    struct stat info;
    return stat(outputFile().c_str(), &info) == 0 ? info.st_size / kFrameBytes : 0;
}

// Waits until the driver has written this many more frames.
void waitFrames(long frames) {
    // The target is relative to the file's length now, so back-to-back waits add up. The
    // one-minute deadline turns a stalled driver into a failure instead of an endless loop.
    long target = outputFrames() + frames;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (outputFrames() < target && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // A failed ASSERT leaves only this function; the calling test runs on with the failure
    // recorded.
    ASSERT_GE(outputFrames(), target) << "the audio driver stopped writing";
}

long ms(int milliseconds) { return static_cast<long>(kRate) * milliseconds / 1000; }

// Frames with a non-zero sample from frame `from` on.
long audibleFramesSince(long from);

// What an earlier test played may still sit in the driver's buffer after it
// was stopped and reach the file later: waits until 50 ms of silence were
// written, so a recording starts with nothing but its own test's sound.
void waitUntilQuiet() {
    // waitFrames() has a deadline of its own, but it is met as long as frames are written at all.
    // This second limit covers a sound that keeps playing, where each round finds new audible
    // frames.
    const auto guard = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    for (;;) {
        const long from = outputFrames();
        waitFrames(ms(50));
        if (audibleFramesSince(from) == 0) return;
        if (std::chrono::steady_clock::now() > guard) {
            ADD_FAILURE() << "the output never went quiet";
            return;
        }
    }
}

// Left-channel samples written from frame `from` on.
std::vector<int16_t> recorded(long from) {
    // Opened afresh on each call because the driver keeps appending. A start at or past the end of
    // the file gives an empty vector.
    std::ifstream in(outputFile(), std::ios::binary);
    in.seekg(from * kFrameBytes);
    std::vector<int16_t> left;
    // One stereo frame, left sample first. A partial frame at the end fails the read and is left
    // out.
    int16_t frame[2];
    while (in.read(reinterpret_cast<char*>(frame), sizeof frame)) left.push_back(frame[0]);
    return left;
}

// What analyse() finds in one recording. Positions count from the recording's first frame, not
// from the start of the file, and lastAudible stays -1 when all of it is silent.
struct Sound {
    long audible = 0;   // frames with a non-zero sample
    int peak = 0;
    long longestSilence = 0;  // between the first and last audible frame
    long lastAudible = -1;
};

// A run of zeros is only compared with the longest one when an audible sample follows it, so
// silence before the first and after the last sound does not count. Samples 0 0 5 0 0 0 -7 0 give
// audible 2, peak 7, longestSilence 3 and lastAudible 6.
Sound analyse(const std::vector<int16_t>& samples) {
    Sound sound;
    long firstAudible = -1, silence = 0;
    for (long i = 0; i < static_cast<long>(samples.size()); ++i) {
        // Held as int, so that negating -32768 does not overflow 16 bits.
        int value = samples[i] < 0 ? -samples[i] : samples[i];
        if (value == 0) {
            ++silence;
            continue;
        }
        // Must come before firstAudible is set and silence is reset: the first audible sample
        // would otherwise count the leading silence as a gap.
        if (firstAudible >= 0 && silence > sound.longestSilence) sound.longestSilence = silence;
        if (firstAudible < 0) firstAudible = i;
        silence = 0;
        ++sound.audible;
        sound.lastAudible = i;
        if (value > sound.peak) sound.peak = value;
    }
    return sound;
}

long audibleFramesSince(long from) { return analyse(recorded(from)).audible; }

// A square tone (never a zero sample) as a 16-bit mono WAV file.
void writeTone(const std::string& path, int milliseconds) {
    uint32_t frames = static_cast<uint32_t>(ms(milliseconds));
    std::string data;
    for (uint32_t i = 0; i < frames; ++i) {
        // The sign flips every 50 frames, a period of 100 frames or 441 Hz. With no zero sample in
        // the tone, any zero in a recording is real silence, which the audible and longestSilence
        // checks depend on.
        int16_t v = (i / 50) % 2 ? kAmplitude : static_cast<int16_t>(-kAmplitude);
        data.append(reinterpret_cast<const char*>(&v), 2);
    }
    // These copy the bytes in the machine's own order, which fits WAV's little-endian fields only
    // on a little-endian machine.
    auto u32 = [](uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [](uint16_t v) { return std::string(reinterpret_cast<const char*>(&v), 2); };
    // The 36 is what follows the RIFF size field besides the samples: 4 bytes "WAVE", 24 for the
    // format chunk and 8 for the data chunk's header. A 100 ms tone has 8820 bytes of samples, so
    // the field holds 8856.
    std::string wav = "RIFF" + u32(36 + static_cast<uint32_t>(data.size())) + "WAVEfmt " + u32(16) + u16(1) + u16(1) +
                      u32(kRate) + u32(kRate * 2) + u16(2) + u16(16) + "data" + u32(static_cast<uint32_t>(data.size())) +
                      data;
    writeWholeFile(path, wav);
}

// The mixer's volume arithmetic: sample x volume / 128.
int expectedPeak(int thousandths) { return kAmplitude * mixerVolumeFromThousandths(thousandths) / MIX_MAX_VOLUME; }

// The engine is shared by all tests while the scratch folder is new for each one, so SetUp waits
// for earlier sound to drain and TearDown puts back what a test changed. A test that alters other
// lasting engine state has to restore it too.
class AudioEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(s_diskDriver);
        ASSERT_TRUE(AudioMixerSystem::shared().isOpen()) << "the disk audio driver did not open";
        audio = SimpleAudioEngine::sharedEngine();
        waitUntilQuiet();
        writeTone(folder / "short.wav", 100);
        writeTone(folder / "blip.wav", 50);
        writeTone(folder / "long.wav", 300);
    }
    void TearDown() override {
        audio->stopBackgroundMusic(true);
        audio->clear();
        audio->setEffectsVolume(1.0f);
    }
    std::string path(const char* name) { return folder / name; }

    ScratchFolder folder;
    SimpleAudioEngine* audio = nullptr;
};

}  // namespace

TEST(AudioIds, PathsThatDifferOnlyInCaseShareAnId) {
    using CocosDenshion::hashSoundPath;
    EXPECT_EQ(hashSoundPath("a.wav"), hashSoundPath("A.WAV"));
    EXPECT_EQ(hashSoundPath("sound/Deal.ogg"), hashSoundPath("SOUND/deal.OGG"));
    EXPECT_NE(hashSoundPath("a.wav"), hashSoundPath("b.wav"));
    EXPECT_EQ(hashSoundPath(""), 0u);
    EXPECT_EQ(hashSoundPath(nullptr), 0u);
    // 0 * p ^ 'A' = 0x41; then 0x41 * 16777619 ^ 'B'
    EXPECT_EQ(hashSoundPath("a"), 0x41u);
    // Letters are hashed in upper case: 0x41 * 16777619 is 0x41006653, and XOR with 0x42 gives
    // 0x41006611.
    EXPECT_EQ(hashSoundPath("ab"), (0x41u * 16777619u) ^ 0x42u);
}

TEST_F(AudioEngineTest, EffectPlaysOnceAtItsVolumeAndRestartsOnItsOwnChannel) {
    long start = outputFrames();
    unsigned int id = audio->playEffect(path("short.wav").c_str());
    EXPECT_EQ(id, CocosDenshion::hashSoundPath(path("short.wav").c_str()));
    waitFrames(ms(500));
    Sound once = analyse(recorded(start));
    EXPECT_NEAR(once.audible, ms(100), 2);
    EXPECT_EQ(once.peak, expectedPeak(1000));

    // The same file under another letter case is the same player: replaying
    // it stops the earlier play, so the two never sound together.
    audio->setEffectsVolume(0.3337f);
    // Volumes are cut to whole thousandths, not rounded: 0.3337 becomes 333, where rounding would
    // give 334.
    EXPECT_FLOAT_EQ(audio->getEffectsVolume(), 0.333f);
    start = outputFrames();
    std::string upper = path("short.wav");
    // The last 9 characters are "short.wav"; the folder part keeps its case.
    upper.replace(upper.size() - 9, 9, "SHORT.WAV");
    audio->playEffect(path("short.wav").c_str(), true);
    waitFrames(ms(50));
    EXPECT_EQ(audio->playEffect(upper.c_str(), true), id);
    waitFrames(ms(300));
    audio->stopEffect(id);
    waitFrames(ms(200));
    Sound replayed = analyse(recorded(start));
    // Two plays mixed together would add up wherever their samples have the same sign and exceed
    // the peak of a single one.
    EXPECT_EQ(replayed.peak, expectedPeak(333)) << "one channel per effect";
    // The looping sound runs for about 50 + 300 ms, so 300 leaves 50 ms of slack. The final 200 ms
    // follow the stop; asking for 150 of them to be silent allows for sound still buffered.
    EXPECT_GT(replayed.audible, ms(300));
    EXPECT_LT(replayed.lastAudible, static_cast<long>(recorded(start).size()) - ms(150)) << "stopped";
}

TEST_F(AudioEngineTest, LoopPauseResumeAndStop) {
    long start = outputFrames();
    unsigned int id = audio->playEffect(path("blip.wav").c_str(), true);
    waitFrames(ms(200));
    audio->pauseEffect(id);
    waitFrames(ms(300));
    audio->resumeAllEffects();
    waitFrames(ms(200));
    audio->stopAllEffects();
    waitFrames(ms(200));
    // Read once, so that the analysis and the size used below belong to the same recording.
    std::vector<int16_t> samples = recorded(start);
    Sound sound = analyse(samples);
    // The two playing stretches of 200 ms make about 400 ms, far more than one 50 ms blip could
    // give. The 300 ms pause is likewise checked with 50 ms to spare.
    EXPECT_GT(sound.audible, ms(300)) << "a 50 ms tone kept looping";
    EXPECT_GE(sound.longestSilence, ms(250)) << "paused";
    EXPECT_LT(sound.lastAudible, static_cast<long>(samples.size()) - ms(150)) << "stopped";
}

TEST_F(AudioEngineTest, EffectIdActsOnlyWhileItsChannelPlaysItsOwnSound) {
    unsigned int blip = audio->playEffect(path("blip.wav").c_str());
    waitFrames(ms(200));  // the blip has ended; its channel is free again
    long start = outputFrames();
    audio->playEffect(path("long.wav").c_str(), true);
    // The id is only a hash of the path and outlives the play, so a stale one must not reach the
    // sound now on that channel.
    audio->stopEffect(blip);
    audio->pauseEffect(blip);
    waitFrames(ms(300));
    Sound sound = analyse(recorded(start));
    EXPECT_GT(sound.audible, ms(250)) << "the other effect on the reused channel went on";
    EXPECT_EQ(sound.longestSilence, 0);
}

TEST_F(AudioEngineTest, MusicVolumeRewindAndRelease) {
    EXPECT_FLOAT_EQ(audio->getBackgroundMusicVolume(), 0.0f) << "nothing loaded";
    audio->setBackgroundMusicVolume(0.5f);  // lost: nothing plays
    long start = outputFrames();
    audio->playBackgroundMusic(path("blip.wav").c_str(), true);
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    EXPECT_FLOAT_EQ(audio->getBackgroundMusicVolume(), 0.6f);
    waitFrames(ms(300));
    EXPECT_EQ(analyse(recorded(start)).peak, expectedPeak(600));

    audio->setBackgroundMusicVolume(0.25f);
    EXPECT_FLOAT_EQ(audio->getBackgroundMusicVolume(), 0.25f);
    // Lets samples mixed at the old volume reach the file before the measured stretch begins; the
    // louder 0.6 would otherwise set the peak.
    waitFrames(ms(100));
    start = outputFrames();
    waitFrames(ms(200));
    EXPECT_EQ(analyse(recorded(start)).peak, expectedPeak(250));

    audio->stopBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    audio->rewindBackgroundMusic();  // loaded still: plays again, looping, at 0.6
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    waitFrames(ms(100));
    // By now a single 50 ms play would be over, so the peak below has to come from a repeat. It is
    // also back at 0.6: the 0.25 set earlier did not survive the stop and rewind.
    start = outputFrames();
    waitFrames(ms(300));
    Sound again = analyse(recorded(start));
    EXPECT_EQ(again.peak, expectedPeak(600));
    EXPECT_EQ(again.longestSilence, 0) << "still looping";

    // With true the music is unloaded as well as stopped, so the rewind that worked above has
    // nothing to start.
    audio->stopBackgroundMusic(true);
    audio->rewindBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying()) << "released";
}

TEST_F(AudioEngineTest, UnreadableAndUnknownSoundsStaySilent) {
    writeWholeFile(path("broken.wav"), "RIFF not really");
    long start = outputFrames();
    audio->playEffect(path("broken.wav").c_str());
    audio->playEffect(path("missing.wav").c_str());
    audio->playBackgroundMusic(path("missing.ogg").c_str());
    audio->unloadEffect(path("never.wav").c_str());
    audio->stopEffect(12345);
    audio->playBackgroundMusic(nullptr);
    audio->playEffect(nullptr);
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    waitFrames(ms(100));
    EXPECT_EQ(analyse(recorded(start)).audible, 0);
}

TEST_F(AudioEngineTest, ScriptsPlayThroughTheEngineBinding) {
    lua_State* L = createScriptEngine();
    ASSERT_NE(L, nullptr);
    long start = outputFrames();
    std::string chunk = "local audio = SimpleAudioEngine:sharedEngine()\n"
                        "audio:setEffectsVolume(0.5)\n"
                        "local id = audio:playEffect('" + path("blip.wav") + "', true)\n"
                        "return id, audio:getEffectsVolume(), SimpleAudioEngine:getInstance() == audio";
    ASSERT_EQ(luaL_dostring(L, chunk.c_str()), 0) << lua_tostring(L, -1);
    // The chunk's three results lie on the stack in order, from the id at -3 to the comparison at
    // -1. A Lua number is a double by default and holds a 32-bit id exactly.
    EXPECT_EQ(static_cast<uint32_t>(lua_tonumber(L, -3)), CocosDenshion::hashSoundPath(path("blip.wav").c_str()));
    EXPECT_FLOAT_EQ(static_cast<float>(lua_tonumber(L, -2)), 0.5f);
    EXPECT_TRUE(lua_toboolean(L, -1));
    lua_settop(L, 0);
    waitFrames(ms(200));
    ASSERT_EQ(luaL_dostring(L, "SimpleAudioEngine:sharedEngine():stopAllEffects()"), 0);
    EXPECT_EQ(analyse(recorded(start)).peak, expectedPeak(500));
    cocos2d::CCScriptEngineManager::sharedManager()->removeScriptEngine();
}

TEST(AudioWithoutDevice, EveryCallDoesNothingAndTheLogSaysSoOnce) {
    // The threadsafe style starts the program anew for the child, so it does not inherit a mixer
    // that earlier tests opened on the disk driver. The driver name has to be set before the
    // engine's first use there.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ScratchFolder logFolder;
            setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
            setGameLogPath(logFolder / "game.log");
            SimpleAudioEngine* audio = SimpleAudioEngine::sharedEngine();
            audio->playBackgroundMusic("music.ogg", true);
            audio->playEffect("a.wav");
            audio->setEffectsVolume(0.5f);
            audio->pauseAllEffects();
            audio->stopBackgroundMusic(true);
            audio->clear();
            SimpleAudioEngine::end();
            std::string log = readWholeFile(logFolder / "game.log");
            size_t first = log.find("[sound] No audio device");
            bool once = first != std::string::npos && log.find("[sound] No audio device", first + 1) == std::string::npos;
            fprintf(stderr, once && !audio->isBackgroundMusicPlaying() ? "quiet\n" : "log: %s\n", log.c_str());
            exit(0);
        },
        ::testing::ExitedWithCode(0), "quiet");
}
