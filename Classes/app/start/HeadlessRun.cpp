// A scheduled target on the director's scheduler: it keeps the redraw flag
// raised until three frames are drawn, then closes the application once.
// The start script's outcome replaces it: the scripts end a run that
// started, and a failed start closes at once with a failure status, so a run
// nobody watches never hangs and never reports a failed start as success.
#include "HeadlessRun.h"

#include <string>

#include "CCApplication.h"
#include "CCDirector.h"
#include "CCFrameGate.h"
#include "CCScheduler.h"
#include "GameLog.h"

using namespace cocos2d;

namespace {

const unsigned int kFramesBeforeClosing = 3;
const int kFailedStartStatus = 1;

class HeadlessWatcher : public CCObject {
 public:
    void tick(float) {
        CCDirector* director = CCDirector::sharedDirector();
        if (director->getTotalFrames() < kFramesBeforeClosing) {
            s_bRedrawThisFrame = true;
            return;
        }
        if (!m_closing) {
            m_closing = true;
            appLog("headless run: first frames drawn, closing");
            CCApplication::sharedApplication()->applicationWillClose();
        }
    }

 private:
    bool m_closing = false;
};

bool s_headless = false;
bool s_startFailed = false;
HeadlessWatcher* s_watcher = nullptr;  // owned by the scheduler while scheduled

void stopWatcher() {
    if (s_watcher == nullptr) {
        return;
    }
    CCDirector::sharedDirector()->getScheduler()->unscheduleAllForTarget(s_watcher);
    s_watcher = nullptr;
}

// The error as one line: every run of line breaks and tabs becomes a blank
// (a missing module's error lists each place looked in on a line of its own).
std::string oneLine(const std::string& text) {
    std::string line;
    bool inBreak = false;
    for (const char c : text) {
        const bool isBreak = c == '\n' || c == '\r' || c == '\t';
        if (isBreak && !inBreak) line += ' ';
        if (!isBreak) line += c;
        inBreak = isBreak;
    }
    return line;
}

}  // namespace

void startHeadlessRun() {
    s_headless = true;
    HeadlessWatcher* watcher = new HeadlessWatcher();
    CCDirector::sharedDirector()->getScheduler()->scheduleSelector(schedule_selector(HeadlessWatcher::tick), watcher,
                                                                   0, false);
    watcher->release();  // the scheduler keeps it alive until shutdown unschedules it
    s_watcher = watcher;
}

void onStartScriptOutcome(const MainScriptOutcome& outcome) {
    if (!s_headless) {
        return;
    }
    stopWatcher();
    if (outcome.ran) {
        return;
    }
    s_startFailed = true;
    appLog(std::string("headless run: start script ") + kMainScriptFile + " failed: " + oneLine(outcome.error));
    CCApplication::sharedApplication()->applicationWillClose();
}

int headlessRunExitStatus(int runLoopStatus) {
    return s_startFailed ? kFailedStartStatus : runLoopStatus;
}
