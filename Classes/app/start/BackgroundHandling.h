// What the application does when it goes to the background and comes back:
// a depth counter (calls may nest), the director's animation, the background
// music and the device messages to the scripts. The effects go through an
// interface so the sequence can be checked without an engine.
#pragma once

class BackgroundEffects {
 public:
    virtual ~BackgroundEffects() = default;
    virtual void sendDeviceMsg(const char* message) = 0;
    virtual void stopAnimation() = 0;
    virtual void startAnimation() = 0;
    virtual bool isMusicPlaying() = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    virtual void clearOrientationCallback() = 0;
    virtual void redrawRunningSceneFor(float seconds) = 0;
};

class BackgroundState {
 public:
    void enterBackground(BackgroundEffects& effects);
    void enterForeground(BackgroundEffects& effects);

    int depth() const { return m_depth; }
    bool isStopped() const { return m_stopped; }

 private:
    int m_depth = 0;
    bool m_stopped = false;
    bool m_musicWasPlaying = false;
    bool m_noStop = false;  // one-shot; nothing in the program sets it
};
