// The audio interface the scripts and the shell play sound through: one
// background music track and any number of effects, each effect keyed by
// the hash of its path. Built on SDL2_mixer: the music is streamed, effects
// are loaded whole and played on 24 mixer channels. Without an audio device
// every call does nothing (the game log says so once); sound never stops the
// program. Main thread only.
#pragma once

#include <cstdint>

namespace CocosDenshion {

// The effect id of a path: FNV-style over the bytes folded to upper case, so
// "a.wav" and "A.WAV" share an id; the empty path has id 0.
uint32_t hashSoundPath(const char* path);

class SimpleAudioEngine {
public:
    static SimpleAudioEngine* getInstance();
    static SimpleAudioEngine* sharedEngine();
    // Closes the music and drops every effect.
    static void end();

    // Drops every effect player; the music is not touched.
    virtual void clear();

    virtual void preloadBackgroundMusic(const char* path);
    virtual void playBackgroundMusic(const char* path, bool loop = false);
    virtual void stopBackgroundMusic(bool releaseData = false);
    virtual void pauseBackgroundMusic();
    virtual void resumeBackgroundMusic();
    virtual void rewindBackgroundMusic();
    virtual bool willPlayBackgroundMusic();
    virtual bool isBackgroundMusicPlaying();
    virtual float getBackgroundMusicVolume();
    // Changes only the music playing now; the next play starts at 0.6 again.
    virtual void setBackgroundMusicVolume(float volume);

    virtual float getEffectsVolume();
    virtual void setEffectsVolume(float volume);
    // Pitch, pan and gain are accepted and not used. Returns the effect id.
    virtual unsigned int playEffect(const char* path, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                                    float gain = 1.0f);
    virtual void pauseEffect(unsigned int soundId);
    virtual void pauseAllEffects();
    virtual void resumeEffect(unsigned int soundId);
    virtual void resumeAllEffects();
    virtual void stopEffect(unsigned int soundId);
    virtual void stopAllEffects();
    virtual void preloadEffect(const char* path);
    virtual void unloadEffect(const char* path);

    virtual ~SimpleAudioEngine();

protected:
    SimpleAudioEngine() = default;
    SimpleAudioEngine(const SimpleAudioEngine&) = delete;
    SimpleAudioEngine& operator=(const SimpleAudioEngine&) = delete;
};

}  // namespace CocosDenshion
