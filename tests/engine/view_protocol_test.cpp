// Design-resolution policies and pointer-to-touch conversion of the view,
// without a window.
#include <gtest/gtest.h>

#include <vector>

#include "CCEGLViewProtocol.h"
#include "CCSet.h"
#include "CCTouch.h"
#include "CCTouchDispatcher.h"

using namespace cocos2d;

namespace {

// The smallest view that can be created: the overrides do nothing and OpenGL is reported as not
// ready, so what the tests check has to come from the view's own arithmetic and touch handling.
class WindowlessView : public CCEGLViewProtocol {
public:
    void end() override {}
    bool isOpenGLReady() override { return false; }
    void swapBuffers() override {}
};

// One delivered touch. The phase is the letter given by the delegate method that received it: b,
// m, e and c for began, moved, ended and cancelled, h for hover, and capitals for the right
// button.
struct RecordedTouch {
    char phase;
    int id;
    CCPoint point;
};

// Writes down id and position while the event is being delivered, because the view may move the
// same touch object on for the next event. The tests then compare the whole sequence at the end.
class RecordingDelegate : public EGLTouchDelegate {
public:
    std::vector<RecordedTouch> events;
    void record(char phase, CCSet* touches) {
        for (CCObject* object : *touches) {
            CCTouch* touch = static_cast<CCTouch*>(object);
            events.push_back({phase, touch->getID(), touch->getLocationInView()});
            // A bare pointer without a retain: it is good only as long as the view's side keeps
            // the touch alive.
            lastTouch = touch;
        }
    }
    void touchesBegan(CCSet* touches, CCEvent*) override { record('b', touches); }
    void touchesMoved(CCSet* touches, CCEvent*) override { record('m', touches); }
    void touchesEnded(CCSet* touches, CCEvent*) override { record('e', touches); }
    void touchesCancelled(CCSet* touches, CCEvent*) override { record('c', touches); }
    void touchesHover(CCSet* touches, CCEvent*) override { record('h', touches); }
    void rightTouchesBegan(CCSet* touches, CCEvent*) override { record('B', touches); }
    void rightTouchesMoved(CCSet* touches, CCEvent*) override { record('M', touches); }
    void rightTouchesEnded(CCSet* touches, CCEvent*) override { record('E', touches); }
    CCTouch* lastTouch = nullptr;
};

}  // namespace

// A 200x100 frame against a 100x100 design gives axis scales 2 and 1. Exact fit keeps both, no
// border takes the larger, show all the smaller. No border at scale 2 needs a 200x200 view-port,
// so y is (100 - 200) / 2 = -50; only 100 / 2 = 50 design points of height stay visible, starting
// at 25.
TEST(ViewProtocol, DesignResolutionPolicies) {
    struct Case {
        ResolutionPolicy policy;
        float scaleX, scaleY;
        CCRect viewPort;
        CCSize design, visible;
        CCPoint visibleOrigin;
    } cases[] = {
        {kResolutionExactFit, 2, 1, CCRect(0, 0, 200, 100), CCSize(100, 100), CCSize(100, 100), CCPoint(0, 0)},
        {kResolutionNoBorder, 2, 2, CCRect(0, -50, 200, 200), CCSize(100, 100), CCSize(100, 50), CCPoint(0, 25)},
        {kResolutionShowAll, 1, 1, CCRect(50, 0, 100, 100), CCSize(100, 100), CCSize(100, 100), CCPoint(0, 0)},
        {kResolutionFixedHeight, 1, 1, CCRect(0, 0, 200, 100), CCSize(200, 100), CCSize(200, 100), CCPoint(0, 0)},
        {kResolutionFixedWidth, 2, 2, CCRect(0, 0, 200, 100), CCSize(100, 50), CCSize(100, 50), CCPoint(0, 0)},
    };
    for (const Case& c : cases) {
        // A new view for each case, since the fixed-height and fixed-width policies change the
        // design size itself: 200 / 1 makes the width 200, and 100 / 2 makes the height 50.
        WindowlessView view;
        view.setFrameSize(200, 100);
        view.setDesignResolutionSize(100, 100, c.policy);
        EXPECT_FLOAT_EQ(view.getScaleX(), c.scaleX) << c.policy;
        EXPECT_FLOAT_EQ(view.getScaleY(), c.scaleY) << c.policy;
        EXPECT_TRUE(view.getViewPortRect().equals(c.viewPort)) << c.policy;
        EXPECT_TRUE(view.getDesignResolutionSize().equals(c.design)) << c.policy;
        EXPECT_TRUE(view.getVisibleSize().equals(c.visible)) << c.policy;
        EXPECT_TRUE(view.getVisibleOrigin().equals(c.visibleOrigin)) << c.policy;
    }

    WindowlessView view;
    view.setFrameSize(300, 200);
    EXPECT_TRUE(view.getDesignResolutionSize().equals(CCSize(300, 200))) << "design follows the frame until set";
    view.setDesignResolutionSize(0, 100, kResolutionShowAll);
    EXPECT_EQ(view.getResolutionPolicy(), kResolutionUnKnown) << "an empty design size is refused";
    view.setDesignResolutionSize(150, 100, kResolutionShowAll);
    view.setFrameSize(600, 400);
    // The first frame gave 300 / 150 = 2; the larger one gives 600 / 150 = 4 without a second call
    // to set the design size.
    EXPECT_FLOAT_EQ(view.getScaleX(), 4) << "a new frame keeps the design area fitted";
}

// A position loses the view-port offset and is then divided by the scale: (60, 10) becomes ((60 -
// 50) / 2, 10 / 2) = (5, 5). Events that do not fit the touch's state must leave no record.
TEST(ViewProtocol, PointerPositionsBecomeTouchesInDesignPoints) {
    WindowlessView view;
    RecordingDelegate delegate;
    view.setTouchDelegate(&delegate);
    view.setFrameSize(200, 100);
    view.setDesignResolutionSize(50, 50, kResolutionShowAll);  // scale 2, view-port from x 50
    int id = 0;
    float xs[] = {60, 70, 150, 150};
    float ys[] = {10, 20, 30, 30};
    view.handleTouchesMove(1, &id, &xs[0], &ys[0]);  // not down yet: ignored
    view.handleTouchesBegin(1, &id, &xs[0], &ys[0]);
    view.handleTouchesBegin(1, &id, &xs[0], &ys[0]);  // already down: ignored
    view.handleTouchesMove(1, &id, &xs[1], &ys[1]);
    // The end comes at a place no move has reported, so the ended touch must carry its own
    // position, (50, 15), and not the last moved one.
    view.handleTouchesEnd(1, &id, &xs[2], &ys[2]);
    view.handleTouchesEnd(1, &id, &xs[3], &ys[3]);  // already up: ignored

    // An assertion that stops the test, because the loop below indexes three events.
    ASSERT_EQ(delegate.events.size(), 3u);
    const char phases[] = {'b', 'm', 'e'};
    const CCPoint points[] = {CCPoint(5, 5), CCPoint(10, 10), CCPoint(50, 15)};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(delegate.events[i].phase, phases[i]);
        EXPECT_EQ(delegate.events[i].id, 0);
        EXPECT_TRUE(delegate.events[i].point.equals(points[i])) << i;
    }
}

// Hover and right-button events update one touch, so its previous location carries over from one
// kind of event to the next.
TEST(ViewProtocol, MouseKindsShareOneTouchThatRemembersWhereTheMouseWas) {
    WindowlessView view;
    RecordingDelegate delegate;
    view.setTouchDelegate(&delegate);
    view.setFrameSize(200, 100);
    view.setDesignResolutionSize(50, 50, kResolutionShowAll);  // scale 2, view-port from x 50
    int id = 7;  // the mouse is always touch 0, whatever id the caller passes
    float xs[] = {60, 70, 80, 90};
    float ys[] = {10, 20, 30, 40};
    // Maps to (5, 5), the start location expected at the end. A test that gives the mouse its
    // first point earlier in the same process has to begin at this point too.
    view.handleMouseHover(1, &id, &xs[0], &ys[0]);
    view.handleRightTouchesBegin(1, &id, &xs[1], &ys[1]);
    view.handleRightTouchesMove(1, &id, &xs[2], &ys[2]);
    view.handleRightTouchesEnd(1, &id, &xs[3], &ys[3]);

    ASSERT_EQ(delegate.events.size(), 4u);
    const char phases[] = {'h', 'B', 'M', 'E'};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(delegate.events[i].phase, phases[i]);
        EXPECT_EQ(delegate.events[i].id, 0);
        EXPECT_TRUE(delegate.events[i].point.equals(CCPoint((xs[i] - 50) / 2, ys[i] / 2))) << i;
    }
    ASSERT_NE(delegate.lastTouch, nullptr);
    // The last event came from (90, 40), so the previous location is that of the right-button move
    // before it: (80 - 50) / 2 = 15 and 30 / 2 = 15.
    EXPECT_TRUE(delegate.lastTouch->getPreviousLocationInView().equals(CCPoint(15, 15)));
    // The process-wide touch keeps the first point it was ever given (this
    // may come from an earlier test in the same process, never a later one).
    EXPECT_TRUE(delegate.lastTouch->getStartLocationInView().equals(CCPoint(5, 5)));
}
