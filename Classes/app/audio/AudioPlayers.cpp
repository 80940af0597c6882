// The music stream and the effect players on SDL2_mixer.
#include "AudioPlayers.h"

#include <SDL_mixer.h>

#include "AudioMixerSystem.h"
#include "CCCommon.h"

namespace {

// Asking this creates the shared mixer system if nothing has yet, so the first player call can be
// what opens the sound device.
bool mixerOpen() { return AudioMixerSystem::shared().isOpen(); }

void reportLoadFailure(const std::string& path) {
    cocos2d::CCLog("[sound] Failed to create sound %s! result = %i", path.c_str(), -1);
}

}  // namespace

// ---- MusicPlayer ----

MusicPlayer::~MusicPlayer() { close(); }

// With the mixer closed this returns before touching anything, so the earlier sound id stays as
// well.
void MusicPlayer::open(const std::string& path, uint32_t soundId) {
    if (!mixerOpen()) return;
    close();
    m_music = Mix_LoadMUS(path.c_str());
    if (!m_music) reportLoadFailure(path);
    m_soundId = soundId;
}

// m_times changes only once the mixer accepts the play, so rewind() repeats the count of the last
// play that started.
void MusicPlayer::play(int times, unsigned int startVolume) {
    if (!mixerOpen()) return;
    stop();
    if (!m_music) return;
    // Mixer loops count the repeats after the first play.
    int loops = times < 0 ? -1 : (times <= 1 ? 0 : times - 1);
    m_volume = startVolume > 1000 ? 1000 : startVolume;
    Mix_VolumeMusic(mixerVolumeFromThousandths(m_volume));
    if (Mix_PlayMusic(m_music, loops) != 0) {
        cocos2d::CCLog("[sound] Failed to play sound! result = %i", -1);
        return;
    }
    m_started = true;
    m_times = times;
}

void MusicPlayer::stop() {
    // Halting acts on the mixer's single music stream, so a player that has not started leaves
    // that stream alone.
    if (!mixerOpen() || !m_started) return;
    Mix_HaltMusic();
    m_started = false;
}

void MusicPlayer::pause() {
    if (isPlaying()) Mix_PauseMusic();
}

void MusicPlayer::resume() {
    if (isPlaying()) Mix_ResumeMusic();
}

void MusicPlayer::close() {
    if (!mixerOpen()) return;
    stop();
    if (m_music) Mix_FreeMusic(m_music);
    m_music = nullptr;
}

// A paused stream still counts as playing; one that ran out does not.
bool MusicPlayer::isPlaying() const { return mixerOpen() && m_started && Mix_PlayingMusic(); }

unsigned int MusicPlayer::getVolume() const { return isPlaying() ? m_volume : 0; }

void MusicPlayer::setVolume(unsigned int thousandths) {
    if (!isPlaying()) return;
    m_volume = thousandths > 1000 ? 1000 : thousandths;
    // Thousandths become mixer steps here: 600 gives (600 * 128 + 500) / 1000 = 77, and 1000 gives
    // 128.
    Mix_VolumeMusic(mixerVolumeFromThousandths(m_volume));
}

// ---- EffectPlayer ----

namespace {

int freeChannel() {
    // Passing -1 only returns the current channel count and changes nothing.
    int channels = Mix_AllocateChannels(-1);
    for (int channel = 0; channel < channels; ++channel) {
        if (!Mix_Playing(channel)) return channel;
    }
    // All busy: the effect that started longest ago gives way.
    int oldest = Mix_GroupOldest(-1);
    if (oldest >= 0) Mix_HaltChannel(oldest);
    return oldest;
}

}  // namespace

EffectPlayer::~EffectPlayer() { close(); }

void EffectPlayer::open(const std::string& path, uint32_t soundId) {
    if (!mixerOpen()) return;
    close();
    m_chunk = Mix_LoadWAV(path.c_str());
    if (!m_chunk) reportLoadFailure(path);
    m_soundId = soundId;
}

void EffectPlayer::play(int times, unsigned int startVolume) {
    if (!mixerOpen()) return;
    stop();
    if (!m_chunk) return;
    int channel = freeChannel();
    if (channel < 0) {
        cocos2d::CCLog("[sound] channel == nil!");
        return;
    }
    // The volume is set before the channel starts, so no sample is mixed louder.
    m_volume = startVolume > 1000 ? 1000 : startVolume;
    Mix_Volume(channel, mixerVolumeFromThousandths(m_volume));
    // The mixer counts repeats: times 3 becomes 2 loops, 1 and 0 become 0, and a negative value
    // becomes -1, which repeats until halted.
    int loops = times < 0 ? -1 : (times <= 1 ? 0 : times - 1);
    if (Mix_PlayChannel(channel, m_chunk, loops) < 0) {
        cocos2d::CCLog("[sound] Failed to play sound! result = %i", -1);
        return;
    }
    // Recorded only after a successful start, so a refused play leaves m_channel at the -1 that
    // stop() set.
    m_channel = channel;
    m_times = times;
}

// Both mixer tests are needed: Mix_GetChunk can still return this chunk after it has ended, and a
// busy channel may by now carry another player's chunk. A paused channel counts as playing, so
// resume() still finds it.
bool EffectPlayer::ownsChannel() const {
    return m_chunk && m_channel >= 0 && Mix_Playing(m_channel) && Mix_GetChunk(m_channel) == m_chunk;
}

void EffectPlayer::stop() {
    if (!mixerOpen()) return;
    if (ownsChannel()) Mix_HaltChannel(m_channel);
    m_channel = -1;
}

void EffectPlayer::pause() {
    if (mixerOpen() && ownsChannel()) Mix_Pause(m_channel);
}

void EffectPlayer::resume() {
    if (mixerOpen() && ownsChannel()) Mix_Resume(m_channel);
}

void EffectPlayer::close() {
    if (!mixerOpen()) return;
    // Stopping must come while m_chunk is still set, because ownsChannel() compares the channel's
    // chunk with it.
    stop();
    if (m_chunk) Mix_FreeChunk(m_chunk);
    m_chunk = nullptr;
}

bool EffectPlayer::isPlaying() const { return mixerOpen() && ownsChannel(); }

unsigned int EffectPlayer::getVolume() const { return isPlaying() ? m_volume : 0; }

void EffectPlayer::setVolume(unsigned int thousandths) {
    if (!isPlaying()) return;
    m_volume = thousandths > 1000 ? 1000 : thousandths;
    Mix_Volume(m_channel, mixerVolumeFromThousandths(m_volume));
}
