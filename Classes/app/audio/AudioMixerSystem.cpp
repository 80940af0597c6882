// Opening the mixer: 44.1 kHz, 16-bit stereo, a short buffer so effects
// start promptly.
#include "AudioMixerSystem.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <string>

#include "CCCommon.h"
#include "GameLog.h"

namespace {

const int kSampleRate = 44100;
const int kOutputChannels = 2;
const int kBufferFrames = 1024;

void reportNoSound(const char* reason) {
    std::string line = std::string("[sound] No audio device, sound is off: ") + (reason ? reason : "");
    appLog(line);
    cocos2d::CCLog("%s", line.c_str());
}

bool s_created = false;

}  // namespace

AudioMixerSystem& AudioMixerSystem::shared() {
    static AudioMixerSystem system;
    s_created = true;
    return system;
}

bool AudioMixerSystem::created() { return s_created; }

AudioMixerSystem::AudioMixerSystem() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        reportNoSound(SDL_GetError());
        return;
    }
    if (Mix_OpenAudio(kSampleRate, AUDIO_S16SYS, kOutputChannels, kBufferFrames) != 0) {
        reportNoSound(Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    // Decoders for the compressed formats; a missing one only fails the
    // files that need it.
    Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3);
    Mix_AllocateChannels(kEffectChannels);
    m_open = true;
}

AudioMixerSystem::~AudioMixerSystem() {
    // When SDL was shut down before us, its audio is already gone.
    if (!m_open || !SDL_WasInit(SDL_INIT_AUDIO)) return;
    Mix_HaltMusic();
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int mixerVolumeFromThousandths(unsigned int thousandths) {
    if (thousandths > 1000) thousandths = 1000;
    return static_cast<int>((thousandths * MIX_MAX_VOLUME + 500) / 1000);
}
