// Empty stand-ins for services of subsystems that have not landed yet. Each
// sits in its own section; whoever builds the real service deletes its
// section here in the same commit.
#include "StartupServices.h"

// ---- installCrashHandler: replaced when crash handling lands ----
void installCrashHandler() {}

// ---- decodeGifImage: replaced when the GIF decoder lands ----
unsigned char decodeGifImage(const unsigned char*, unsigned int, unsigned short*, unsigned short*, int*,
                             unsigned char**, bool*, bool*) {
    return 0;
}

// ---- sendDeviceMsg: replaced when the device-message functions land ----
void sendDeviceMsg(const std::string&) {}

// ---- redrawRunningSceneFor: replaced when the script API's RedrawAction lands ----
void redrawRunningSceneFor(float) {}

// ---- SimpleAudioEngine: replaced when the audio back end lands ----
namespace CocosDenshion {
SimpleAudioEngine* SimpleAudioEngine::sharedEngine() {
    static SimpleAudioEngine engine;
    return &engine;
}
void SimpleAudioEngine::end() {}
bool SimpleAudioEngine::isBackgroundMusicPlaying() {
    return false;
}
void SimpleAudioEngine::pauseBackgroundMusic() {}
void SimpleAudioEngine::resumeBackgroundMusic() {}
void SimpleAudioEngine::stopBackgroundMusic(bool) {}
void SimpleAudioEngine::stopAllEffects() {}
void SimpleAudioEngine::clear() {}
}  // namespace CocosDenshion

// ---- purgeSharedAnimationCache: replaced when the animation cache lands ----
void purgeSharedAnimationCache() {}
