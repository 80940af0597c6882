// Touch and keypad dispatch: priorities, claiming and swallowing, and
// delegates added or removed while an event is being dispatched.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "CCAutoreleasePool.h"
#include "CCKeypadDispatcher.h"
#include "CCSet.h"
#include "CCTouch.h"
#include "CCTouchDispatcher.h"

using namespace cocos2d;

namespace {

// Drives the touch and keypad dispatchers with receivers that write each callback they log, and
// their own destruction, to one shared list. Comparing that list with the expected strings checks
// who was called, in which order, and when an object died. A receiver can also run a function
// inside a callback, which lets a test add or remove delegates in the middle of a dispatch. The
// list has to be cleared between steps, since each comparison covers everything logged so far.
std::vector<std::string> g_log;

// One class serves both dispatchers. The claims flag is the answer to a began touch and to a
// hover, so it decides both claiming and where a hover stops.
class Receiver : public CCObject, public CCTouchDelegate, public CCKeypadDelegate {
 public:
  Receiver(std::string name, bool claims) : m_name(std::move(name)), m_claims(claims) {}
  // Shows when the last reference goes, which makes ownership visible in the same list as the
  // events.
  ~Receiver() override { g_log.push_back(m_name + ":dead"); }

  // The log entry comes before run(), so whatever the handler causes is listed after the event
  // that caused it.
  bool ccTouchBegan(CCTouch*, CCEvent*) override {
    g_log.push_back(m_name + ".began");
    run();
    return m_claims;
  }
  void ccTouchMoved(CCTouch*, CCEvent*) override { g_log.push_back(m_name + ".moved"); }
  void ccTouchEnded(CCTouch*, CCEvent*) override {
    g_log.push_back(m_name + ".ended");
    run();
  }
  void ccTouchesBegan(CCSet* touches, CCEvent*) override {
    g_log.push_back(m_name + ".touches" + std::to_string(touches->count()));
  }
  void keyBackClicked() override {
    g_log.push_back(m_name + ".back");
    run();
  }
  void keyMenuClicked() override { g_log.push_back(m_name + ".menu"); }
  void keyBackReleased() override { g_log.push_back(m_name + ".backUp"); }
  void keyMenuReleased() override { g_log.push_back(m_name + ".menuUp"); }
  bool ccMouseHover(CCTouch*, CCEvent*) override {
    g_log.push_back(m_name + ".hover");
    return m_claims;
  }
  void ccRightTouchBegan(CCTouch*, CCEvent*) override { g_log.push_back(m_name + ".rdown"); }
  void ccRightTouchMoved(CCTouch*, CCEvent*) override { g_log.push_back(m_name + ".rmove"); }
  void ccRightTouchEnded(CCTouch*, CCEvent*) override { g_log.push_back(m_name + ".rup"); }

  // Called from began, ended and back-clicked only; the other callbacks just log.
  std::function<void()> onEvent;

 private:
  void run() {
    if (onEvent) onEvent();
  }
  std::string m_name;
  bool m_claims;
};

class InputDispatchTest : public ::testing::Test {
 protected:
  // Clearing here also removes the ":dead" entries that the previous test's teardown added.
  void SetUp() override {
    g_log.clear();
    touches = new CCSet();
    touches->addObject(touch);
    // The set holds its own reference, so after this it is the only owner and releasing the set
    // also frees the touch.
    touch->release();
  }
  void TearDown() override {
    touches->release();
    // Frees the receivers from make() that nothing else holds any more.
    CCPoolManager::sharedPoolManager()->pop();
  }
  // The pointer is good until the next pop of the pool. A test that pops earlier must retain the
  // receiver or have added it to a dispatcher.
  Receiver* make(const char* name, bool claims) {
    Receiver* r = new Receiver(name, claims);
    r->autorelease();
    return r;
  }
  CCTouch* touch = new CCTouch();
  CCSet* touches = nullptr;
};

}  // namespace

TEST_F(InputDispatchTest, TargetedPriorityClaimSwallowAndStandard) {
  struct Case {
    const char* name;
    bool firstClaims;
    bool firstSwallows;
    std::vector<std::string> began;
    std::vector<std::string> ended;
  };
  // Lower numbers go first, so high at -5 comes before low at 5. In the last row the swallow flag
  // has no effect, because only a claimed touch is swallowed. Ended goes to those that claimed;
  // the standard receiver logs only its began callback, so its absence from the ended lists says
  // nothing.
  const Case cases[] = {
      {"claims and swallows", true, true, {"high.began"}, {"high.ended"}},
      {"claims without swallowing", true, false,
       {"high.began", "low.began", "std.touches1"}, {"high.ended", "low.ended"}},
      {"does not claim", false, true, {"high.began", "low.began", "std.touches1"}, {"low.ended"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CCTouchDispatcher* dispatcher = new CCTouchDispatcher();
    Receiver* low = make("low", true);
    Receiver* high = make("high", c.firstClaims);
    Receiver* standard = make("std", false);
    dispatcher->addStandardDelegate(standard, -100);  // standard ones always come after targeted ones
    dispatcher->addTargetedDelegate(low, 5, false);
    dispatcher->addTargetedDelegate(high, -5, c.firstSwallows);
    // Needed from the second round on, when the list still holds the ":dead" entries of the round
    // before.
    g_log.clear();
    dispatcher->touchesBegan(touches, nullptr);
    EXPECT_EQ(g_log, c.began);
    g_log.clear();
    dispatcher->touchesEnded(touches, nullptr);
    EXPECT_EQ(g_log, c.ended);
    // Drops the dispatcher's references first, so the pop that follows frees the three receivers
    // before the next round makes new ones.
    dispatcher->release();
    CCPoolManager::sharedPoolManager()->pop();
  }
}

TEST_F(InputDispatchTest, EqualPrioritiesGoNewestFirstAndSetPriorityReorders) {
  CCTouchDispatcher* dispatcher = new CCTouchDispatcher();
  Receiver* a = make("a", false);
  Receiver* b = make("b", false);
  Receiver* c = make("c", false);
  // No receiver here claims, so the swallow flags do not stop the touch and all three are seen.
  dispatcher->addTargetedDelegate(a, 0, true);
  dispatcher->addTargetedDelegate(b, 0, true);
  dispatcher->addTargetedDelegate(c, 1, true);
  dispatcher->touchesBegan(touches, nullptr);
  EXPECT_EQ(g_log, (std::vector<std::string>{"b.began", "a.began", "c.began"}));
  g_log.clear();
  // Only c moves; b and a keep their order relative to each other.
  dispatcher->setPriority(-1, c);
  dispatcher->touchesBegan(touches, nullptr);
  EXPECT_EQ(g_log, (std::vector<std::string>{"c.began", "b.began", "a.began"}));
  dispatcher->release();
}

TEST_F(InputDispatchTest, ChangesDuringDispatchTakeEffectAfterIt) {
  CCTouchDispatcher* dispatcher = new CCTouchDispatcher();
  Receiver* first = make("first", false);
  Receiver* second = new Receiver("second", false);  // only the dispatcher holds it
  Receiver* late = make("late", false);
  // These references keep both objects valid through the pop and through removeAllDelegates below,
  // where the pool and the dispatcher let go of them.
  first->retain();
  late->retain();
  dispatcher->addTargetedDelegate(first, 0, false);
  dispatcher->addTargetedDelegate(second, 1, false);
  second->release();
  // Runs inside the first dispatch, while first is being called. Late has the lowest number and
  // would lead the order, yet it must not see this event.
  first->onEvent = [&] {
    dispatcher->removeDelegate(second);             // skipped at once, freed after the dispatch
    dispatcher->addTargetedDelegate(late, -10, false);  // joins from the next event
    dispatcher->removeDelegate(first);
    dispatcher->addTargetedDelegate(first, 2, false);  // removed and added back: stays, now last
  };
  dispatcher->touchesBegan(touches, nullptr);
  CCPoolManager::sharedPoolManager()->pop();
  EXPECT_EQ(g_log, (std::vector<std::string>{"first.began", "second:dead"}));
  // The handler must not run again: second is already destroyed and the lambda still refers to it.
  first->onEvent = nullptr;
  g_log.clear();
  dispatcher->touchesBegan(touches, nullptr);
  EXPECT_EQ(g_log, (std::vector<std::string>{"late.began", "first.began"}));
  g_log.clear();
  // Late is called first now, so removing everyone from its handler must also keep first from
  // getting the same event.
  late->onEvent = [&] { dispatcher->removeAllDelegates(); };
  dispatcher->touchesBegan(touches, nullptr);
  EXPECT_EQ(g_log, (std::vector<std::string>{"late.began"}));
  g_log.clear();
  dispatcher->touchesBegan(touches, nullptr);
  EXPECT_TRUE(g_log.empty());
  dispatcher->setDispatchEvents(false);
  dispatcher->addTargetedDelegate(late, 0, false);
  dispatcher->touchesBegan(touches, nullptr);
  EXPECT_TRUE(g_log.empty());
  dispatcher->release();
  first->release();
  late->release();
}

TEST_F(InputDispatchTest, KeypadDispatchWithRemovalDuringDispatch) {
  CCKeypadDispatcher* dispatcher = new CCKeypadDispatcher();
  Receiver* a = make("a", false);
  Receiver* b = make("b", false);
  dispatcher->addDelegate(a);
  dispatcher->addDelegate(b);
  dispatcher->addDelegate(a);  // already there: once only
  // The expected log works only if a is called before b, which is the order they were added in. B
  // stays alive in the pool, so its silence comes from the removal and not from its death.
  a->onEvent = [&] { dispatcher->removeDelegate(b); };
  EXPECT_TRUE(dispatcher->dispatchKeypadMSG(kTypeBackClicked));
  EXPECT_EQ(g_log, (std::vector<std::string>{"a.back"}));
  g_log.clear();
  // The menu callback does not run the handler; b is missing because the earlier removal lasts.
  dispatcher->dispatchKeypadMSG(kTypeMenuClicked);
  EXPECT_EQ(g_log, (std::vector<std::string>{"a.menu"}));
  g_log.clear();
  dispatcher->dispatchKeypadMSG(kTypeBackReleased);
  dispatcher->dispatchKeypadMSG(kTypeMenuReleased);
  EXPECT_EQ(g_log, (std::vector<std::string>{"a.backUp", "a.menuUp"}));
  g_log.clear();
  // A value outside the known messages must return false and call nobody.
  EXPECT_FALSE(dispatcher->dispatchKeypadMSG((ccKeypadMSGType)99));
  EXPECT_TRUE(g_log.empty());
  dispatcher->release();
}

TEST_F(InputDispatchTest, MouseKindsReachTargetedDelegatesOnly) {
  CCTouchDispatcher* dispatcher = new CCTouchDispatcher();
  dispatcher->addTargetedDelegate(make("low", false), 5, true);
  Receiver* high = make("high", true);  // answers hovers with true
  dispatcher->addTargetedDelegate(high, -5, true);
  dispatcher->addTargetedDelegate(make("mid", false), 0, true);
  dispatcher->addStandardDelegate(make("std", false), 0);
  // From here on high stays usable only because the dispatcher keeps it.
  CCPoolManager::sharedPoolManager()->pop();  // the dispatcher holds them now
  // Holds the dispatcher method to call, so one loop covers all four mouse kinds. The right-button
  // rows are sent without a began touch before the move and the release, and still reach every
  // targeted delegate: there is no claim to make, as those callbacks return nothing.
  struct Case {
    void (CCTouchDispatcher::*send)(CCSet*, CCEvent*);
    std::vector<std::string> expected;
  } cases[] = {
      {&CCTouchDispatcher::touchesHover, {"high.hover"}},  // the first true ends the hover
      {&CCTouchDispatcher::rightTouchesBegan, {"high.rdown", "mid.rdown", "low.rdown"}},
      {&CCTouchDispatcher::rightTouchesMoved, {"high.rmove", "mid.rmove", "low.rmove"}},
      {&CCTouchDispatcher::rightTouchesEnded, {"high.rup", "mid.rup", "low.rup"}},
  };
  for (const Case& c : cases) {
    g_log.clear();
    (dispatcher->*c.send)(touches, nullptr);
    EXPECT_EQ(g_log, c.expected);
  }
  g_log.clear();
  // With high moved from -5 to 10, mid and low answer false first and the hover runs through to
  // the end.
  dispatcher->setPriority(10, high);  // now last
  dispatcher->touchesHover(touches, nullptr);
  EXPECT_EQ(g_log, (std::vector<std::string>{"mid.hover", "low.hover", "high.hover"}))
      << "with no true answer before it, every targeted delegate sees the hover";
  g_log.clear();
  dispatcher->setDispatchEvents(false);
  dispatcher->touchesHover(touches, nullptr);
  dispatcher->rightTouchesBegan(touches, nullptr);
  EXPECT_TRUE(g_log.empty()) << "nothing while dispatching is off";
  dispatcher->release();
}
