// The process's one connection to the sound device: SDL's audio subsystem
// with SDL2_mixer opened on it and 24 effect channels. Made on first use;
// when no device can be opened it stays closed, the game log says so once,
// and every player does nothing.
#pragma once

class AudioMixerSystem {
public:
    static const int kEffectChannels = 24;

    static AudioMixerSystem& shared();
    // Whether shared() has been called: shutdown has nothing to close
    // before that and must not open the device just to close it.
    static bool created();
    bool isOpen() const { return m_open; }

    ~AudioMixerSystem();

private:
    AudioMixerSystem();
    AudioMixerSystem(const AudioMixerSystem&) = delete;
    AudioMixerSystem& operator=(const AudioMixerSystem&) = delete;

    bool m_open = false;
};

// Thousandths (0..1000) to the mixer's volume scale (0..128).
int mixerVolumeFromThousandths(unsigned int thousandths);
