// A scheduled target on the director's scheduler keeps the redraw flag
// raised until three frames are drawn, then closes the application once.
// While an update runs it does not close (the update ends in the start
// script or in a failure of its own) but adds up the scheduler's time and
// ends the run when the update's time limit has passed: a module download
// has no limit of its own beyond a minimum speed, which a server sending a
// byte now and then keeps. The start script's outcome replaces the watcher.
// Every failure goes through one place, so the first one names the cause and
// later ones (an error in a handler while the program closes, say) add no
// second line.
#include "HeadlessRun.h"

#include <cstdio>

#include "CCApplication.h"
#include "CCDirector.h"
#include "CCFrameGate.h"
#include "CCScheduler.h"
#include "CCScriptErrorReport.h"
#include "GameLog.h"
#include "LaunchParams.h"
#include "OutsideLogText.h"

using namespace cocos2d;

namespace {

const unsigned int kFramesBeforeClosing = 3;
const int kFailedRunStatus = 1;

void endFailedRun(const std::string& why);  // below: it stops the watcher

// The limit as the failure line names it: "600 s", "2.5 s".
std::string updateTimeLimitText(double seconds) {
    char text[32];
    std::snprintf(text, sizeof(text), "%g s", seconds);
    return text;
}

class HeadlessWatcher : public CCObject {
 public:
    HeadlessWatcher(bool updateRuns, double updateTimeLimitSeconds)
        : m_updateRuns(updateRuns), m_updateTimeLimitSeconds(updateTimeLimitSeconds) {}

    void tick(float elapsedSeconds) {
        if (m_updateRuns) {
            m_updateSeconds += elapsedSeconds;
            if (m_updateSeconds >= m_updateTimeLimitSeconds) {
                endFailedRun("update check failed: update did not finish within " +
                             updateTimeLimitText(m_updateTimeLimitSeconds));
                return;
            }
        }
        CCDirector* director = CCDirector::sharedDirector();
        if (director->getTotalFrames() < kFramesBeforeClosing) {
            s_bRedrawThisFrame = true;
            return;
        }
        if (!m_closing && !m_updateRuns) {
            m_closing = true;
            appLog("headless run: first frames drawn, closing");
            CCApplication::sharedApplication()->applicationWillClose();
        }
    }

 private:
    bool m_updateRuns;
    double m_updateTimeLimitSeconds;
    double m_updateSeconds = 0;
    bool m_closing = false;
};

bool s_headless = false;
bool s_failed = false;
HeadlessWatcher* s_watcher = nullptr;  // owned by the scheduler while scheduled

void stopWatcher() {
    if (s_watcher == nullptr) {
        return;
    }
    CCDirector::sharedDirector()->getScheduler()->unscheduleAllForTarget(s_watcher);
    s_watcher = nullptr;
}

// The text as one line: every run of line breaks and tabs becomes a blank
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

// Ends the run with a failure status and one game-log line saying why.
void endFailedRun(const std::string& why) {
    if (!s_headless || s_failed) {
        return;
    }
    s_failed = true;
    stopWatcher();
    appLog("headless run: " + oneLine(why));
    CCApplication::sharedApplication()->applicationWillClose();
}

void onUncaughtScriptError(const std::string& error) {
    endFailedRun("script error: " + error);
}

}  // namespace

void startHeadlessRun(double updateTimeLimitSeconds) {
    s_headless = true;
    setUncaughtScriptErrorHook(onUncaughtScriptError);
    HeadlessWatcher* watcher = new HeadlessWatcher(getLaunchParams().update, updateTimeLimitSeconds);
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
    const std::string& module = CCDirector::sharedDirector()->m_strCurrentModule;
    const std::string ofModule = module.empty() ? "" : " of module " + module;
    endFailedRun(std::string("start script ") + kMainScriptFile + ofModule + " failed: " + outcome.error);
}

// The status can quote the server (its error answer, a path of a downloaded
// list); a script's error is the module's own text, as its log lines are, and
// is logged whole.
void onUpdateCheckFailure(const std::string& statusText) {
    endFailedRun("update check failed: " + outsideTextForLog(statusText));
}

int headlessRunExitStatus(int runLoopStatus) {
    return s_failed ? kFailedRunStatus : runLoopStatus;
}
