// Frame skipping on an idle scene, measured in one run of the real run loop:
// first with skipping on (after the start-up countdown has run out), then
// the same scene with skipping off. Prints frames drawn per second and the
// process's CPU time per second of each phase, and their ratios.
// Usage: frame_skip_bench [seconds per phase, default 5]
#include <time.h>

#include <cstdio>
#include <cstdlib>

#include "CCApplication.h"
#include "CCDirector.h"
#include "CCEGLView.h"
#include "CCFrameGate.h"
#include "CCScheduler.h"
#include "LaunchParams.h"
#include "NativeScene.h"

using namespace cocos2d;

namespace {

double processCpuSeconds() {
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

double wallSeconds() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

unsigned int passesSoFar() {
    const CCFrameStatistics& stats = CCDirector::sharedDirector()->getFrameStatistics();
    return stats.drawnSinceStart + stats.skippedSinceStart;
}

struct PhaseResult {
    double passesPerSecond = 0;
    double framesPerSecond = 0;
    double cpuPercent = 0;
};

// Walks through: settle (1 s), measure with skipping on, settle, measure with
// skipping off, then closes the application.
class BenchWatcher : public CCObject {
 public:
    explicit BenchWatcher(double phaseSeconds) : m_phaseSeconds(phaseSeconds) {}

    void tick(float) {
        const double now = wallSeconds();
        switch (m_step) {
            case 0: begin(now, 1.0); break;
            case 1: if (now >= m_until) { startMeasure(now); } break;
            case 2: if (now >= m_until) { m_on = finishMeasure(now); s_bFrameSkipping = false; begin(now, 1.0); } break;
            case 3: if (now >= m_until) { startMeasure(now); } break;
            case 4: if (now >= m_until) { m_off = finishMeasure(now); report(); ++m_step; CCApplication::sharedApplication()->applicationWillClose(); } break;
            default: break;
        }
    }

 private:
    void begin(double now, double settle) {
        m_until = now + settle;
        ++m_step;
    }
    void startMeasure(double now) {
        m_start = now;
        m_cpuStart = processCpuSeconds();
        m_framesStart = CCDirector::sharedDirector()->getTotalFrames();
        m_passesStart = passesSoFar();
        m_until = now + m_phaseSeconds;
        ++m_step;
    }
    PhaseResult finishMeasure(double now) {
        const double elapsed = now - m_start;
        PhaseResult result;
        result.framesPerSecond = (CCDirector::sharedDirector()->getTotalFrames() - m_framesStart) / elapsed;
        result.passesPerSecond = (passesSoFar() - m_passesStart) / elapsed;
        result.cpuPercent = 100.0 * (processCpuSeconds() - m_cpuStart) / elapsed;
        return result;
    }
    void report() {
        std::printf("idle scene, %.1f s per phase\n", m_phaseSeconds);
        std::printf("skipping on : %8.2f frames drawn/s, %6.2f %% of one core, %7.2f passes/s\n", m_on.framesPerSecond,
                    m_on.cpuPercent, m_on.passesPerSecond);
        std::printf("skipping off: %8.2f frames drawn/s, %6.2f %% of one core, %7.2f passes/s\n", m_off.framesPerSecond,
                    m_off.cpuPercent, m_off.passesPerSecond);
        std::printf("on/off ratio: %8.4f frames, %6.4f cpu\n",
                    m_off.framesPerSecond > 0 ? m_on.framesPerSecond / m_off.framesPerSecond : 0.0,
                    m_off.cpuPercent > 0 ? m_on.cpuPercent / m_off.cpuPercent : 0.0);
        std::printf("goal (skipping on): <= 1 frame/s and < 3 %% of one core: %s\n",
                    m_on.framesPerSecond <= 1.0 && m_on.cpuPercent < 3.0 ? "met" : "NOT met");
        std::fflush(stdout);
    }

    double m_phaseSeconds;
    int m_step = 0;
    double m_until = 0, m_start = 0, m_cpuStart = 0;
    unsigned int m_framesStart = 0;
    unsigned int m_passesStart = 0;
    PhaseResult m_on, m_off;
};

class BenchApplication : public CCApplication {
 public:
    explicit BenchApplication(double phaseSeconds) : m_phaseSeconds(phaseSeconds) {}
    bool applicationDidFinishLaunching() override {
        CCDirector* director = CCDirector::sharedDirector();
        CCEGLView* view = CCEGLView::sharedOpenGLView();
        director->setOpenGLView(view);
        view->setDesignResolutionSize(768, 1367, kResolutionFixedWidth);
        director->setAnimationInterval(1.0 / 60);
        director->runWithScene(createNativeFirstScene());
        BenchWatcher* watcher = new BenchWatcher(m_phaseSeconds);
        director->getScheduler()->scheduleSelector(schedule_selector(BenchWatcher::tick), watcher, 0, false);
        watcher->release();
        return true;
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
    void applicationWillClose() override { CCDirector::sharedDirector()->end(); }

 private:
    double m_phaseSeconds;
};

}  // namespace

int main(int argc, char** argv) {
    const double phaseSeconds = argc > 1 ? std::atof(argv[1]) : 5.0;
    getLaunchParams().launch = "benchmark";
    BenchApplication app(phaseSeconds > 0 ? phaseSeconds : 5.0);
    CCEGLView* view = CCEGLView::sharedOpenGLView();
    if (view == nullptr) {
        std::fprintf(stderr, "no OpenGL window (run under xvfb-run without a display)\n");
        return 1;
    }
    view->setViewName("frame_skip_bench");
    view->setFrameSize(1366, 768);
    return app.run();
}
