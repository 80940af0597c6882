// SimpleAudioEngine over the music player and a list of effect players keyed
// by path id. Paths are resolved through the file utilities' search paths;
// the mixer reads the resolved file itself.
#include "SimpleAudioEngine.h"

#include <cmath>
#include <map>
#include <memory>
#include <string>

#include "AudioMixerSystem.h"
#include "AudioPlayers.h"
#include "CCFileUtils.h"

namespace CocosDenshion {

namespace {

typedef std::map<uint32_t, std::unique_ptr<EffectPlayer>> EffectList;

// The mixer is opened before the players are made, so it closes after them
// when the process ends.
MusicPlayer& music() {
    AudioMixerSystem::shared();
    static MusicPlayer player;
    return player;
}

EffectList& effects() {
    AudioMixerSystem::shared();
    static EffectList list;
    return list;
}

unsigned int s_effectsVolume = 1000;

std::string resolvedPath(const char* path) {
    return cocos2d::CCFileUtils::sharedFileUtils()->fullPathForFilename(path);
}

// Volumes arrive as 0..1; anything outside (or not a number) is brought
// into range before it becomes whole thousandths.
unsigned int thousandthsOf(float volume) {
    if (!(volume > 0.0f)) return 0;
    if (volume >= 1.0f) return 1000;
    return static_cast<unsigned int>(std::trunc(volume * 1000.0f));
}

EffectPlayer* effectWithId(unsigned int soundId) {
    EffectList& list = effects();
    auto found = list.find(soundId);
    return found == list.end() ? nullptr : found->second.get();
}

}  // namespace

uint32_t hashSoundPath(const char* path) {
    uint32_t hash = 0;
    if (!path) return hash;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(path); *p; ++p) {
        hash = hash * 16777619u;
        unsigned char byte = *p;
        if (byte >= 'a' && byte <= 'z') byte = static_cast<unsigned char>(byte - 'a' + 'A');
        hash ^= byte;
    }
    return hash;
}

SimpleAudioEngine* SimpleAudioEngine::getInstance() {
    static SimpleAudioEngine instance;
    return &instance;
}

SimpleAudioEngine* SimpleAudioEngine::sharedEngine() { return getInstance(); }

SimpleAudioEngine::~SimpleAudioEngine() = default;

void SimpleAudioEngine::end() {
    if (!AudioMixerSystem::created()) return;
    music().close();
    effects().clear();
}

void SimpleAudioEngine::clear() { effects().clear(); }

void SimpleAudioEngine::preloadBackgroundMusic(const char*) {}

void SimpleAudioEngine::playBackgroundMusic(const char* path, bool loop) {
    if (!path) return;
    music().open(resolvedPath(path), hashSoundPath(path));
    music().play(loop ? -1 : 1);
}

void SimpleAudioEngine::stopBackgroundMusic(bool releaseData) {
    if (releaseData) {
        music().close();
    } else {
        music().stop();
    }
}

void SimpleAudioEngine::pauseBackgroundMusic() { music().pause(); }
void SimpleAudioEngine::resumeBackgroundMusic() { music().resume(); }
void SimpleAudioEngine::rewindBackgroundMusic() { music().rewind(); }
bool SimpleAudioEngine::willPlayBackgroundMusic() { return false; }
bool SimpleAudioEngine::isBackgroundMusicPlaying() { return music().isPlaying(); }
float SimpleAudioEngine::getBackgroundMusicVolume() { return music().getVolume() / 1000.0f; }
void SimpleAudioEngine::setBackgroundMusicVolume(float volume) { music().setVolume(thousandthsOf(volume)); }

float SimpleAudioEngine::getEffectsVolume() { return s_effectsVolume / 1000.0f; }

void SimpleAudioEngine::setEffectsVolume(float volume) {
    s_effectsVolume = thousandthsOf(volume);
    for (auto& entry : effects()) entry.second->setVolume(s_effectsVolume);
}

unsigned int SimpleAudioEngine::playEffect(const char* path, bool loop, float, float, float) {
    uint32_t soundId = hashSoundPath(path);
    preloadEffect(path);
    // Started at the effects volume directly rather than at 0.6 and
    // lowered a moment later, which could let a first buffer through loud.
    if (EffectPlayer* player = effectWithId(soundId)) player->play(loop ? -1 : 1, s_effectsVolume);
    return soundId;
}

void SimpleAudioEngine::pauseEffect(unsigned int soundId) {
    if (EffectPlayer* player = effectWithId(soundId)) player->pause();
}

void SimpleAudioEngine::pauseAllEffects() {
    for (auto& entry : effects()) entry.second->pause();
}

void SimpleAudioEngine::resumeEffect(unsigned int soundId) {
    if (EffectPlayer* player = effectWithId(soundId)) player->resume();
}

void SimpleAudioEngine::resumeAllEffects() {
    for (auto& entry : effects()) entry.second->resume();
}

void SimpleAudioEngine::stopEffect(unsigned int soundId) {
    if (EffectPlayer* player = effectWithId(soundId)) player->stop();
}

void SimpleAudioEngine::stopAllEffects() {
    for (auto& entry : effects()) entry.second->stop();
}

// A file the mixer cannot read keeps its entry with no sound, so it is not
// tried again on every play; without a mixer no entry is made.
void SimpleAudioEngine::preloadEffect(const char* path) {
    if (!path) return;
    uint32_t soundId = hashSoundPath(path);
    EffectList& list = effects();
    if (list.count(soundId) || !AudioMixerSystem::shared().isOpen()) return;
    std::unique_ptr<EffectPlayer> player(new EffectPlayer());
    player->open(resolvedPath(path), soundId);
    list.emplace(soundId, std::move(player));
}

void SimpleAudioEngine::unloadEffect(const char* path) {
    if (!path) return;
    effects().erase(hashSoundPath(path));
}

}  // namespace CocosDenshion
