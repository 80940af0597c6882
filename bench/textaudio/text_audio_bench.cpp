// How long a label takes to show a new text, and how fast effects start
// while every mixer channel is busy.
//
// Labels: setString on a short score label and on a 40-character stroked
// label, alternating between two texts so every call rebuilds the texture;
// prints the median and 95th percentile (goal: short label under 1 ms).
// Effects: 24 looping effects fill the channels, then distinct effects are
// started one after another (each takes the oldest channel); prints starts
// per second.
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "AudioMixerSystem.h"
#include "CCEGLView.h"
#include "CCLabelTTF.h"
#include "SimpleAudioEngine.h"

using namespace cocos2d;
using Clock = std::chrono::steady_clock;

namespace {

double percentile(std::vector<double> samples, double p) {
    std::sort(samples.begin(), samples.end());
    return samples[static_cast<size_t>(p * (samples.size() - 1))];
}

void timeSetString(const char* what, CCLabelTTF* label, const std::string& a, const std::string& b, int rounds) {
    std::vector<double> ms;
    for (int i = 0; i < rounds; ++i) {
        auto start = Clock::now();
        label->setString(i % 2 ? a.c_str() : b.c_str());
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    printf("%-34s median %.3f ms, p95 %.3f ms\n", what, percentile(ms, 0.5), percentile(ms, 0.95));
}

void writeTone(const std::string& path, int frames, int period) {
    std::string data;
    for (int i = 0; i < frames; ++i) {
        int16_t v = (i / period) % 2 ? 8000 : -8000;
        data.append(reinterpret_cast<const char*>(&v), 2);
    }
    auto u32 = [](uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [](uint16_t v) { return std::string(reinterpret_cast<const char*>(&v), 2); };
    std::ofstream(path, std::ios::binary) << "RIFF" << u32(36 + data.size()) << "WAVEfmt " << u32(16) << u16(1)
                                          << u16(1) << u32(44100) << u32(88200) << u16(2) << u16(16) << "data"
                                          << u32(data.size()) << data;
}

void benchLabels() {
    CCEGLView* view = CCEGLView::sharedOpenGLView();
    if (!view) {
        printf("labels: no OpenGL window (run under xvfb-run)\n");
        return;
    }
    CCLabelTTF* score = CCLabelTTF::create("12345", "Microsoft YaHei", 24);
    score->retain();
    timeSetString("setString, score label", score, "1024", "2048", 400);
    CCLabelTTF* stroked = CCLabelTTF::create("", "Microsoft YaHei", 24);
    stroked->retain();
    stroked->enableStroke(ccc3(0, 0, 0), 2);
    timeSetString("setString, 40-character stroked", stroked, "地主赢了本局 Landlord wins this round 1:23",
                  "农民赢了本局 Farmers win this round, 45:06", 200);
    score->release();
    stroked->release();
}

void benchEffects() {
    if (!getenv("SDL_AUDIODRIVER")) setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (!AudioMixerSystem::shared().isOpen()) {
        printf("effects: no audio device\n");
        return;
    }
    char folder[] = "/tmp/veldra_audio_bench_XXXXXX";
    if (!mkdtemp(folder)) return;
    const int kBusy = AudioMixerSystem::kEffectChannels, kStarters = 64, kStarts = 5000;
    std::vector<std::string> files;
    for (int i = 0; i < kBusy + kStarters; ++i) {
        files.push_back(std::string(folder) + "/fx" + std::to_string(i) + ".wav");
        writeTone(files.back(), 4410, 20 + i);
    }
    CocosDenshion::SimpleAudioEngine* audio = CocosDenshion::SimpleAudioEngine::sharedEngine();
    for (const std::string& file : files) audio->preloadEffect(file.c_str());
    for (int i = 0; i < kBusy; ++i) audio->playEffect(files[i].c_str(), true);
    auto start = Clock::now();
    for (int i = 0; i < kStarts; ++i) audio->playEffect(files[kBusy + i % kStarters].c_str(), true);
    double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    printf("%-34s %.0f starts per second\n", "playEffect, 24 channels busy", kStarts / seconds);
    CocosDenshion::SimpleAudioEngine::end();
    for (const std::string& file : files) unlink(file.c_str());
    rmdir(folder);
}

}  // namespace

int main() {
    benchLabels();
    benchEffects();
    return 0;
}
