// Nested background calls stop the animation once and remember the music
// state only on the first; the first foreground call undoes both.
#include "BackgroundHandling.h"

void BackgroundState::enterBackground(BackgroundEffects& effects) {
    ++m_depth;
    if (m_noStop && m_depth < 2) {
        effects.sendDeviceMsg("enterbg_nostop");
        m_noStop = false;
        return;
    }
    effects.sendDeviceMsg("enterbg");
    effects.stopAnimation();
    if (!m_stopped) {
        m_musicWasPlaying = effects.isMusicPlaying();
        if (m_musicWasPlaying) {
            effects.pauseMusic();
        }
    }
    m_stopped = true;
}

void BackgroundState::enterForeground(BackgroundEffects& effects) {
    if (m_depth > 0) {
        --m_depth;
    }
    if (m_stopped) {
        effects.sendDeviceMsg("enterfg");
        effects.startAnimation();
        if (m_musicWasPlaying) {
            effects.resumeMusic();
        }
        m_stopped = false;
    } else {
        effects.sendDeviceMsg("enterfg_nostop");
    }
    effects.clearOrientationCallback();
    effects.redrawRunningSceneFor(5.0f);
}
