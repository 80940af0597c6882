// One sound each: the music stream or one effect. A player plays its sound
// on at most one channel at a time: a new play stops the earlier one. Every
// operation does nothing while the mixer is closed. Volumes are whole
// thousandths; a play starts at 600 (0.6) unless told otherwise.
#pragma once

#include <cstdint>
#include <string>

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

class AudioPlayer {
public:
    static const unsigned int kStartVolume = 600;

    virtual ~AudioPlayer() = default;

    // Closes what was loaded and loads the file at the resolved path. The id
    // is kept even when the file cannot be loaded (the sound stays silent).
    virtual void open(const std::string& path, uint32_t soundId) = 0;
    // times 1 plays once, -1 until stopped, n plays n times, starting at the
    // given volume.
    virtual void play(int times, unsigned int startVolume = kStartVolume) = 0;
    virtual void stop() = 0;
    virtual void pause() = 0;
    virtual void resume() = 0;
    virtual void close() = 0;
    virtual bool isPlaying() const = 0;
    // 0 while nothing plays.
    virtual unsigned int getVolume() const = 0;
    virtual void setVolume(unsigned int thousandths) = 0;

    void rewind() {
        stop();
        play(m_times);
    }
    uint32_t getSoundId() const { return m_soundId; }

protected:
    uint32_t m_soundId = 0;
    int m_times = 1;
    unsigned int m_volume = kStartVolume;
};

// The background music, streamed from its file.
class MusicPlayer : public AudioPlayer {
public:
    ~MusicPlayer() override;
    void open(const std::string& path, uint32_t soundId) override;
    void play(int times, unsigned int startVolume = kStartVolume) override;
    void stop() override;
    void pause() override;
    void resume() override;
    void close() override;
    bool isPlaying() const override;
    unsigned int getVolume() const override;
    void setVolume(unsigned int thousandths) override;

private:
    Mix_Music* m_music = nullptr;
    bool m_started = false;
};

// An effect, loaded whole and played on a free mixer channel (the oldest
// busy one when all are taken). The mixer hands channels to other effects
// once a sound ends, so a player acts on its channel only while that
// channel still plays this player's own sound.
class EffectPlayer : public AudioPlayer {
public:
    ~EffectPlayer() override;
    void open(const std::string& path, uint32_t soundId) override;
    void play(int times, unsigned int startVolume = kStartVolume) override;
    void stop() override;
    void pause() override;
    void resume() override;
    void close() override;
    bool isPlaying() const override;
    unsigned int getVolume() const override;
    void setVolume(unsigned int thousandths) override;

private:
    bool ownsChannel() const;
    Mix_Chunk* m_chunk = nullptr;
    int m_channel = -1;
};
