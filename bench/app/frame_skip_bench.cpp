// The run loop on an idle scene, measured in one run of the real loop, three
// phases side by side: skipping on with the loop that blocks on window events
// until the next frame is due (the idle figure), skipping on with the loop
// that sleeps 1 ms at a time instead (the old way, as the anchor), and
// skipping off (every pass draws). Prints frames drawn, passes and the
// process's CPU time per second of each phase, and how late the frames start
// against the moment they are due (median, 99th percentile, worst). Before
// the window opens it measures the floor of any loop that runs 60 passes a
// second on this machine: a thread that only sleeps until the next 1/60 s.
// Usage: frame_skip_bench [seconds per phase, default 5]
#include <SDL.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>
#include <cstdlib>
#include <vector>

#include "CCApplication.h"
#include "CCDirector.h"
#include "CCEGLView.h"
#include "CCFrameGate.h"
#include "CCRunLoopTiming.h"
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

// The loop's idle wait: 0 the event wait, 1 a 1 ms sleep per empty turn.
int g_idleMode = 0;
// CPU share of a bare 60 Hz sleep loop, measured first.
double g_floorCpuPercent = 0;

double measureSleepFloor(double seconds) {
    using Clock = std::chrono::steady_clock;
    const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / 60));
    const double cpuStart = processCpuSeconds();
    const double start = wallSeconds();
    auto next = Clock::now();
    while (wallSeconds() - start < seconds) {
        next += period;
        std::this_thread::sleep_until(next);
    }
    return 100.0 * (processCpuSeconds() - cpuStart) / (wallSeconds() - start);
}

struct PhaseResult {
    double passesPerSecond = 0;
    double framesPerSecond = 0;
    double cpuPercent = 0;
    double lateMedianMs = 0;
    double lateP99Ms = 0;
    double lateWorstMs = 0;
};

double percentile(std::vector<double> values, double fraction) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t at = static_cast<size_t>(fraction * (values.size() - 1));
    return values[at];
}

// Walks through the phases; each settles for 1 s before it is measured.
class BenchWatcher : public CCObject {
 public:
    explicit BenchWatcher(double phaseSeconds) : m_phaseSeconds(phaseSeconds) {}

    void tick(float) {
        const double now = wallSeconds();
        if (m_measuring && m_lastPass > 0) {
            // Passes start when the interval (x 0.9523) is over; whatever the
            // gap holds beyond it is lateness.
            m_late.push_back((now - m_lastPass - kAnimationIntervalFactor / 60.0) * 1000.0);
        }
        m_lastPass = now;
        if (now < m_until) return;
        if (m_measuring) {
            m_results[m_phase] = finishMeasure(now);
            ++m_phase;
            if (m_phase == kPhases) {
                report();
                m_until = 1e300;
                CCApplication::sharedApplication()->applicationWillClose();
                return;
            }
            enterPhase(m_phase);
            m_until = now + 1.0;
            m_measuring = false;
        } else if (m_phase == 0 && !m_settled) {
            enterPhase(0);
            m_settled = true;
            m_until = now + 1.0;
        } else {
            startMeasure(now);
        }
    }

 private:
    static const int kPhases = 3;

    static void enterPhase(int phase) {
        g_idleMode = phase == 1 ? 1 : 0;
        s_bFrameSkipping = phase != 2;
    }
    void startMeasure(double now) {
        m_start = now;
        m_cpuStart = processCpuSeconds();
        m_framesStart = CCDirector::sharedDirector()->getTotalFrames();
        m_passesStart = passesSoFar();
        m_late.clear();
        m_until = now + m_phaseSeconds;
        m_measuring = true;
    }
    PhaseResult finishMeasure(double now) {
        const double elapsed = now - m_start;
        PhaseResult result;
        result.framesPerSecond = (CCDirector::sharedDirector()->getTotalFrames() - m_framesStart) / elapsed;
        result.passesPerSecond = (passesSoFar() - m_passesStart) / elapsed;
        result.cpuPercent = 100.0 * (processCpuSeconds() - m_cpuStart) / elapsed;
        result.lateMedianMs = percentile(m_late, 0.5);
        result.lateP99Ms = percentile(m_late, 0.99);
        result.lateWorstMs = percentile(m_late, 1.0);
        return result;
    }
    static void printPhase(const char* label, const PhaseResult& r) {
        std::printf("%-34s %8.2f %8.2f %8.2f   %6.3f %6.3f %7.3f\n", label, r.framesPerSecond, r.passesPerSecond,
                    r.cpuPercent, r.lateMedianMs, r.lateP99Ms, r.lateWorstMs);
    }
    void report() {
        const PhaseResult& idle = m_results[0];
        const PhaseResult& sleeping = m_results[1];
        const PhaseResult& drawing = m_results[2];
        std::printf("idle scene, %.1f s per phase\n", m_phaseSeconds);
        std::printf("%-34s %8s %8s %8s   %6s %6s %7s\n", "", "frames/s", "passes/s", "cpu %", "late ms: median",
                    "p99", "worst");
        printPhase("skipping on, event wait (idle)", idle);
        printPhase("skipping on, 1 ms sleep loop", sleeping);
        printPhase("skipping off, event wait (drawing)", drawing);
        std::printf("%-34s %8s %8.2f %8.2f\n", "bare 60 Hz sleep loop (the floor)", "", 60.0, g_floorCpuPercent);
        std::printf("idle cpu / 1 ms sleep loop cpu: %.3f; idle cpu / drawing cpu: %.3f; idle cpu / bare loop cpu: "
                    "%.3f\n",
                    sleeping.cpuPercent > 0 ? idle.cpuPercent / sleeping.cpuPercent : 0.0,
                    drawing.cpuPercent > 0 ? idle.cpuPercent / drawing.cpuPercent : 0.0,
                    g_floorCpuPercent > 0 ? idle.cpuPercent / g_floorCpuPercent : 0.0);
        // CPU per pass: what one idle pass costs against one wake-up of the
        // bare loop, which no loop running 60 passes a second can go below.
        std::printf("cpu per pass: idle %.0f us; bare 60 Hz sleep loop %.0f us per wake-up\n",
                    idle.passesPerSecond > 0 ? idle.cpuPercent * 1e4 / idle.passesPerSecond : 0.0,
                    g_floorCpuPercent * 1e4 / 60.0);
        const bool met = idle.cpuPercent <= 1.0 && idle.framesPerSecond <= 1.0 && idle.lateP99Ms <= 1.0;
        std::printf("goal (idle): <= 1 %% of one core, <= 1 frame drawn/s, frames start within 1 ms of due "
                    "(p99): %s\n", met ? "met" : "NOT met");
        std::fflush(stdout);
    }

    double m_phaseSeconds;
    int m_phase = 0;
    bool m_settled = false;
    bool m_measuring = false;
    double m_until = 0, m_start = 0, m_cpuStart = 0, m_lastPass = 0;
    unsigned int m_framesStart = 0;
    unsigned int m_passesStart = 0;
    std::vector<double> m_late;
    PhaseResult m_results[kPhases];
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

 protected:
    void idleUntilNextPass(int64_t ticks) override {
        if (g_idleMode == 1) {
            SDL_Delay(1);
        } else {
            CCApplication::idleUntilNextPass(ticks);
        }
    }

 private:
    double m_phaseSeconds;
};

}  // namespace

int main(int argc, char** argv) {
    const double phaseSeconds = argc > 1 ? std::atof(argv[1]) : 5.0;
    g_floorCpuPercent = measureSleepFloor(phaseSeconds > 0 ? phaseSeconds : 5.0);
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
