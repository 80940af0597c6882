// A scheduled target on the director's scheduler: it keeps the redraw flag
// raised until three frames are drawn, then closes the application once.
#include "HeadlessRun.h"

#include "CCApplication.h"
#include "CCDirector.h"
#include "CCFrameGate.h"
#include "CCScheduler.h"
#include "GameLog.h"

using namespace cocos2d;

namespace {

const unsigned int kFramesBeforeClosing = 3;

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

HeadlessWatcher* s_watcher = nullptr;  // owned by the scheduler while scheduled

}  // namespace

void startHeadlessRun() {
    HeadlessWatcher* watcher = new HeadlessWatcher();
    CCDirector::sharedDirector()->getScheduler()->scheduleSelector(schedule_selector(HeadlessWatcher::tick), watcher,
                                                                   0, false);
    watcher->release();  // the scheduler keeps it alive until shutdown unschedules it
    s_watcher = watcher;
}

void stopHeadlessRun() {
    if (s_watcher == nullptr) {
        return;
    }
    CCDirector::sharedDirector()->getScheduler()->unscheduleAllForTarget(s_watcher);
    s_watcher = nullptr;
}
