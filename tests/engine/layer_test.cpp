// Layers register for input only while running and pass touches and keys
// to their script handlers with the event numbers scripts expect.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CCAutoreleasePool.h"
#include "CCDirector.h"
#include "CCKeypadDispatcher.h"
#include "CCLayer.h"
#include "CCScene.h"
#include "CCScriptSupport.h"
#include "CCSet.h"
#include "CCTouch.h"
#include "CCTouchDispatcher.h"

using namespace cocos2d;

namespace {

// Records the layer and node events the engine sends to scripts.
class RecordingEngine : public CCScriptEngineProtocol {
 public:
  ccScriptType getScriptType() override { return kScriptTypeLua; }
  void removeScriptObjectByCCObject(CCObject*) override {}
  // Release calls land in the same list as the other events, so the exact comparisons below would
  // also show a handler being released while the layer runs, exits or is cleaned up.
  void removeScriptHandler(int nHandler) override { events.push_back("release" + std::to_string(nHandler)); }
  int executeString(const char*) override { return 0; }
  int executeScriptFile(const char*) override { return 0; }
  int executeGlobalFunction(const char*) override { return 0; }
  int executeNodeEvent(CCNode*, int nAction) override {
    events.push_back("node" + std::to_string(nAction));
    return 0;
  }
  int executeMenuItemEvent(CCMenuItem*) override { return 0; }
  int executeCallFuncActionEvent(CCCallFunc*, CCObject*) override { return 0; }
  int executeSchedule(int, float, CCNode*) override { return 0; }
  int executeLayerTouchesEvent(CCLayer*, int eventType, CCSet* touches) override {
    // Writes the event type, an x and the size of the set, so a began event with one touch reads
    // touches0x1. The singular form below writes the position instead.
    events.push_back("touches" + std::to_string(eventType) + "x" + std::to_string(touches->count()));
    return 0;
  }
  int executeLayerTouchEvent(CCLayer*, int eventType, CCTouch* touch) override {
    CCPoint p = touch->getLocationInView();
    events.push_back("touch" + std::to_string(eventType) + "@" + std::to_string((int)p.x) + "," + std::to_string((int)p.y));
    // A nonzero answer to the began event claims the touch. A targeted delegate receives the later
    // ended event only for a touch it claimed, so the touch2 entry in the test depends on this
    // being true.
    return claim ? 1 : 0;
  }
  int executeLayerKeypadEvent(CCLayer*, int eventType) override {
    events.push_back("key" + std::to_string(eventType));
    return 0;
  }
  std::vector<std::string> events;
  bool claim = true;
};

class LayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine = new RecordingEngine();
    CCScriptEngineManager::sharedManager()->setScriptEngine(engine);
    touches = new CCSet();
    CCTouch* touch = new CCTouch();
    touch->setTouchInfo(0, 30.f, 100.f);
    touches->addObject(touch);
    // The set holds its own reference, so giving up the one from new leaves the set as the only
    // owner, and releasing the set in TearDown frees the touch.
    touch->release();
  }
  void TearDown() override {
    touches->release();
    // The pool is drained while the engine is still installed, so a scene and layer that die here
    // can still reach it when they give up their script handlers.
    CCPoolManager::sharedPoolManager()->pop();
    CCScriptEngineManager::sharedManager()->removeScriptEngine();
  }
  RecordingEngine* engine = nullptr;
  CCSet* touches = nullptr;
};

}  // namespace

// Goes through three stages with the same layer: handlers set but not running, running as a
// targeted touch delegate, and running again as a standard one. Touches and keys go through the
// director's dispatchers, so registration itself is tested and not just the layer's methods.
TEST_F(LayerTest, TouchAndKeypadReachScriptHandlersOnlyWhileRunning) {
  CCTouchDispatcher* touchDispatcher = CCDirector::sharedDirector()->getTouchDispatcher();
  CCKeypadDispatcher* keypadDispatcher = CCDirector::sharedDirector()->getKeypadDispatcher();
  CCScene* scene = CCScene::create();
  CCLayer* layer = CCLayer::create();
  scene->addChild(layer);
  layer->registerScriptHandler(11);
  layer->registerScriptTouchHandler(12, false, -5, true);
  layer->registerScriptKeypadHandler(13);
  layer->setTouchEnabled(true);
  layer->setKeypadEnabled(true);
  touchDispatcher->touchesBegan(touches, nullptr);
  keypadDispatcher->dispatchKeypadMSG(kTypeBackClicked);
  EXPECT_TRUE(engine->events.empty());  // not running: not registered

  // Entering the scene enters its layer too, which is when the enabled touch and keypad flags turn
  // into registrations.
  scene->onEnter();
  touchDispatcher->touchesBegan(touches, nullptr);
  touchDispatcher->touchesEnded(touches, nullptr);
  keypadDispatcher->dispatchKeypadMSG(kTypeBackClicked);
  keypadDispatcher->dispatchKeypadMSG(kTypeMenuClicked);
  keypadDispatcher->dispatchKeypadMSG(kTypeBackReleased);
  keypadDispatcher->dispatchKeypadMSG(kTypeMenuReleased);
  touchDispatcher->touchesHover(touches, nullptr);
  touchDispatcher->rightTouchesBegan(touches, nullptr);
  touchDispatcher->rightTouchesMoved(touches, nullptr);
  touchDispatcher->rightTouchesEnded(touches, nullptr);
  scene->onExit();
  // After onExit both dispatchers are used once more. The expected list ends with node1, so these
  // two calls must add nothing.
  touchDispatcher->touchesBegan(touches, nullptr);
  keypadDispatcher->dispatchKeypadMSG(kTypeBackClicked);
  EXPECT_EQ(engine->events,
            (std::vector<std::string>{"node0", "touch0@30,100", "touch2@30,100", "key1", "key2", "key3", "key4",
                                      "touch4@30,100", "touch5@30,100", "touch6@30,100", "touch7@30,100", "node1"}));

  // Cleared before the handler is replaced, so the next comparison also covers whatever
  // registering handler 14 might record.
  engine->events.clear();
  layer->registerScriptTouchHandler(14, true);  // multi-touch: a standard delegate
  scene->onEnter();
  touchDispatcher->touchesBegan(touches, nullptr);
  touchDispatcher->touchesHover(touches, nullptr);  // standard delegates get no mouse kinds
  touchDispatcher->rightTouchesBegan(touches, nullptr);
  scene->onExit();
  EXPECT_EQ(engine->events, (std::vector<std::string>{"node0", "touches0x1", "node1"}));
  engine->events.clear();
  // Cleanup is reported to the node handler as action 4, after the enter (0) and exit (1) seen
  // above. No release entry follows, so the handlers are still held at this point.
  scene->cleanup();
  EXPECT_EQ(engine->events, (std::vector<std::string>{"node4"}));
}
