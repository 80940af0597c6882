// Scene-graph nodes: drawing order, life cycle with scheduling, transforms
// between spaces, and which setters raise the frame gate's redraw flag.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "CCAutoreleasePool.h"
#include "CCDirector.h"
#include "CCFrameGate.h"
#include "CCLayer.h"
#include "CCNode.h"
#include "CCScene.h"
#include "CCScheduler.h"

using namespace cocos2d;

namespace {

// Shared log that the probes write to, including from their destructors. SetUp clears it because
// draining the pool in an earlier TearDown may have added deaths.
std::vector<std::string> g_events;

// Node that logs its life cycle, drawing and updates by name. Its overrides run the base method
// first and log afterwards, so a parent's enter entry comes after those of its children. A death
// is written with a colon and the other events with a dot, or with the bare name for a draw.
class Probe : public CCNodeRGBA {
 public:
  explicit Probe(std::string name) : m_name(std::move(name)) {}
  ~Probe() override { g_events.push_back(m_name + ":dead"); }
  static Probe* create(const char* name) {
    Probe* p = new Probe(name);
    p->init();
    p->autorelease();
    return p;
  }
  void onEnter() override {
    CCNodeRGBA::onEnter();
    g_events.push_back(m_name + ".enter");
    // Runs after the base onEnter, so this node is already running when the hook is called, while
    // its parent may still be working through its children.
    if (onEnterHook) onEnterHook();
  }
  void onExit() override {
    CCNodeRGBA::onExit();
    g_events.push_back(m_name + ".exit");
  }
  void cleanup() override {
    CCNodeRGBA::cleanup();
    g_events.push_back(m_name + ".cleanup");
  }
  void draw() override { g_events.push_back(m_name); }
  void update(float) override {
    g_events.push_back(m_name + ".update");
    if (onUpdate) onUpdate();
  }
  std::function<void()> onUpdate;
  std::function<void()> onEnterHook;

 private:
  std::string m_name;
};

class NodeTest : public ::testing::Test {
 protected:
  void SetUp() override { g_events.clear(); }
  void TearDown() override { CCPoolManager::sharedPoolManager()->pop(); }
};

// Clears the log, visits the tree once and returns a copy, so the result holds the draws of that
// visit only.
std::vector<std::string> drawOrder(CCNode* root) {
  g_events.clear();
  root->visit();
  return g_events;
}

}  // namespace

// Children with negative z draw before their parent and the rest after it, in order of z and then
// of arrival: b at -1, root, d at 0, then a and c at 1.
TEST_F(NodeTest, ChildrenDrawByZOrderThenArrival) {
  Probe* root = Probe::create("root");
  Probe* a = Probe::create("a");
  Probe* b = Probe::create("b");
  Probe* c = Probe::create("c");
  Probe* d = Probe::create("d");
  root->addChild(a, 1);
  root->addChild(b, -1);
  root->addChild(c, 1);
  root->addChild(d, 0);
  EXPECT_EQ(drawOrder(root), (std::vector<std::string>{"b", "root", "d", "a", "c"}));
  a->setZOrder(1);  // reordering at the same z moves it behind its equals
  EXPECT_EQ(drawOrder(root), (std::vector<std::string>{"b", "root", "d", "c", "a"}));
  // A hidden child is skipped by visit but remains a child, so the count below is still 4.
  d->setVisible(false);
  EXPECT_EQ(drawOrder(root), (std::vector<std::string>{"b", "root", "c", "a"}));
  EXPECT_EQ(root->getChildrenCount(), 4u);
}

// Refused calls must leave the tree as it was: the child keeps its first parent and its tag, and
// neither the child nor the other node gains an entry. A cycle would make any walk over the tree
// endless.
TEST_F(NodeTest, AddChildRefusesCyclesAndSecondParents) {
  CCNode* root = CCNode::create();
  CCNode* child = CCNode::create();
  CCNode* other = CCNode::create();
  root->addChild(child, 0, 7);
  other->addChild(child);  // already has a parent
  child->addChild(root);   // would make a cycle
  root->addChild(root);
  EXPECT_EQ(child->getParent(), root);
  EXPECT_EQ(other->getChildrenCount(), 0u);
  EXPECT_EQ(child->getChildrenCount(), 0u);
  EXPECT_EQ(root->getChildByTag(7), child);
}

TEST_F(NodeTest, LifeCycleSchedulingAndRemovalDuringUpdate) {
  CCScheduler* scheduler = CCDirector::sharedDirector()->getScheduler();
  Probe* root = Probe::create("root");
  Probe* child = Probe::create("child");
  // The extra reference keeps the root alive when the pool is drained in the middle of the test,
  // and is given back at the end.
  root->retain();
  child->scheduleUpdate();  // not running yet: paused
  root->addChild(child);
  CCPoolManager::sharedPoolManager()->pop();  // only the tree and the scheduler hold the child now
  scheduler->update(0.016f);
  // An empty log shows two things: the paused child got no update, and draining the pool destroyed
  // neither node.
  EXPECT_EQ(g_events, std::vector<std::string>{});
  root->onEnter();
  EXPECT_EQ(g_events, (std::vector<std::string>{"child.enter", "root.enter"}));
  g_events.clear();
  scheduler->update(0.016f);
  EXPECT_EQ(g_events, std::vector<std::string>{"child.update"});
  // The child removes itself (with cleanup) during its own update; it dies
  // only after the update has returned.
  child->onUpdate = [child] { child->removeFromParent(); };
  g_events.clear();
  // The lambda is stored inside the child it removes, so destroying the child during the call
  // would also destroy the running closure. The death entry must therefore come last, after exit
  // and cleanup, once the scheduler lets go.
  scheduler->update(0.016f);
  EXPECT_EQ(g_events, (std::vector<std::string>{"child.update", "child.exit", "child.cleanup", "child:dead"}));
  g_events.clear();
  // A second pass finds no entry left for the dead child. One left behind would call into freed
  // memory.
  scheduler->update(0.016f);
  EXPECT_TRUE(g_events.empty());
  // Leaves the running state before the last reference is dropped.
  root->onExit();
  root->release();
}

// The first child adds a sibling while the parent is still entering its children, so the child
// list grows during the loop. The exact list checks that the new node is entered once: neither
// missed, nor entered both by addChild and by the loop.
TEST_F(NodeTest, SiblingAddedWhileEnteringIsEnteredToo) {
  Probe* root = Probe::create("root");
  Probe* first = Probe::create("first");
  Probe* late = Probe::create("late");
  root->addChild(first);
  first->onEnterHook = [root, late] { root->addChild(late); };
  root->onEnter();
  EXPECT_EQ(g_events, (std::vector<std::string>{"first.enter", "late.enter", "root.enter"}));
  EXPECT_TRUE(late->isRunning());
  // Stops the nodes before TearDown drains the pool that holds them.
  root->onExit();
}

// Converts a point to world space and back for each case. Scaled parent: x is 100 + 2 * (10 + 1) =
// 122 and y is 50 + 2 * (20 + 2) = 94. Anchored child: its origin lies half its size before its
// position, 50 - 10 = 40 and 50 - 5 = 45.
TEST_F(NodeTest, TransformsBetweenSpaces) {
  struct Case {
    const char* name;
    CCPoint parentPos;
    float parentScale;
    float parentRotation;
    CCPoint childPos;
    CCPoint childAnchor;
    CCSize childSize;
    CCPoint local;
    CCPoint world;
  };
  const Case cases[] = {
      {"plain offsets", {100, 50}, 1.f, 0.f, {10, 20}, {0, 0}, {0, 0}, {1, 2}, {111, 72}},
      {"scaled parent", {100, 50}, 2.f, 0.f, {10, 20}, {0, 0}, {0, 0}, {1, 2}, {122, 94}},
      {"parent turned 90 degrees clockwise", {0, 0}, 1.f, 90.f, {10, 0}, {0, 0}, {0, 0}, {0, 0}, {0, -10}},
      {"anchored child", {0, 0}, 1.f, 0.f, {50, 50}, {0.5f, 0.5f}, {20, 10}, {0, 0}, {40, 45}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CCNode* parent = CCNode::create();
    CCNode* child = CCNode::create();
    parent->setPosition(c.parentPos);
    parent->setScale(c.parentScale);
    // Positive angles turn clockwise, so a child at (10, 0) under a parent turned by 90 ends up at
    // (0, -10).
    parent->setRotation(c.parentRotation);
    child->setContentSize(c.childSize);
    child->setAnchorPoint(c.childAnchor);
    child->setPosition(c.childPos);
    parent->addChild(child);
    CCPoint world = child->convertToWorldSpace(c.local);
    EXPECT_NEAR(world.x, c.world.x, 1e-3);
    EXPECT_NEAR(world.y, c.world.y, 1e-3);
    // Converting back must undo the whole chain of parents, not just the child's own transform.
    // The tolerance covers rounding from the rotation and the inverse.
    CCPoint back = child->convertToNodeSpace(world);
    EXPECT_NEAR(back.x, c.local.x, 1e-3);
    EXPECT_NEAR(back.y, c.local.y, 1e-3);
  }
  CCNode* node = CCNode::create();
  node->setContentSize(CCSize(20, 10));
  node->setAnchorPoint(CCPoint(0.5f, 0.5f));
  node->setPosition(CCPoint(100, 100));
  node->setScale(2.f);
  // The box is in the parent's space. Scaled by 2 the node measures 40 by 20, and its centre is at
  // (100, 100), so the box starts at 100 - 20 = 80 and 100 - 10 = 90.
  CCRect box = node->boundingBox();
  EXPECT_FLOAT_EQ(box.origin.x, 80.f);
  EXPECT_FLOAT_EQ(box.origin.y, 90.f);
  EXPECT_FLOAT_EQ(box.size.width, 40.f);
}

// Records which calls ask for a new frame. Most setters raise the flag even when the value stays
// the same. Anchor point, content size and ignoreAnchorPoint raise it only on a real change, and
// removals only when something is removed. Changing a setter from one group to the other changes
// when frames are drawn and fails a case here.
TEST_F(NodeTest, SettersRaiseTheRedrawFlagAsTheGateExpects) {
  struct Case {
    const char* name;
    std::function<void(CCNodeRGBA* node, CCNodeRGBA* child)> change;
    bool raises;
  };
  const Case cases[] = {
      {"setZOrder", [](CCNodeRGBA* n, CCNodeRGBA*) { n->setZOrder(n->getZOrder()); }, true},
      {"setVertexZ", [](CCNodeRGBA* n, CCNodeRGBA*) { n->setVertexZ(0.f); }, true},
      {"setSkewX", [](CCNodeRGBA* n, CCNodeRGBA*) { n->setSkewX(0.f); }, true},
      {"setSkewY", [](CCNodeRGBA* n, CCNodeRGBA*) { n->setSkewY(0.f); }, true},
      {"setRotation", [](CCNodeRGBA* n, CCNodeRGBA*) { n->setRotation(0.f); }, true},
      {"setRotationX", [](CCNodeRGBA* n, CCNodeRGBA*) { n->setRotationX(0.f); }, true},
      {"setRotationY", [](CCNodeRGBA* n, CCNodeRGBA*) { n->setRotationY(0.f); }, true},
      {"setScale", [](CCNodeRGBA* n, CCNodeRGBA*) { n->setScale(1.f); }, true},
      {"setScale x y", [](CCNodeRGBA* n, CCNodeRGBA*) { n->setScale(1.f, 1.f); }, true},
      {"setScaleX", [](CCNodeRGBA* n, CCNodeRGBA*) { n->setScaleX(1.f); }, true},
      {"setScaleY", [](CCNodeRGBA* n, CCNodeRGBA*) { n->setScaleY(1.f); }, true},
      {"setPosition same", [](CCNodeRGBA* n, CCNodeRGBA*) { n->setPosition(n->getPosition()); }, true},
      {"setPosition x y", [](CCNodeRGBA* n, CCNodeRGBA*) { n->setPosition(1.f, 2.f); }, true},
      {"setVisible same", [](CCNodeRGBA* n, CCNodeRGBA*) { n->setVisible(true); }, true},
      {"setAnchorPoint same", [](CCNodeRGBA* n, CCNodeRGBA*) { n->setAnchorPoint(n->getAnchorPoint()); }, false},
      {"setAnchorPoint new", [](CCNodeRGBA* n, CCNodeRGBA*) { n->setAnchorPoint(CCPoint(0.3f, 0.3f)); }, true},
      {"setContentSize same", [](CCNodeRGBA* n, CCNodeRGBA*) { n->setContentSize(n->getContentSize()); }, false},
      {"setContentSize new", [](CCNodeRGBA* n, CCNodeRGBA*) { n->setContentSize(CCSize(5, 5)); }, true},
      {"ignoreAnchorPoint same", [](CCNodeRGBA* n, CCNodeRGBA*) { n->ignoreAnchorPointForPosition(false); }, false},
      {"ignoreAnchorPoint new", [](CCNodeRGBA* n, CCNodeRGBA*) { n->ignoreAnchorPointForPosition(true); }, true},
      {"setShaderProgram", [](CCNodeRGBA* n, CCNodeRGBA*) { n->setShaderProgram(nullptr); }, true},
      {"addChild", [](CCNodeRGBA* n, CCNodeRGBA*) { n->addChild(CCNode::create(), 0, 5); }, true},
      {"removeChild of a child", [](CCNodeRGBA* n, CCNodeRGBA* c) { n->removeChild(c, true); }, true},
      {"removeChild of a stranger", [](CCNodeRGBA* n, CCNodeRGBA*) { n->removeChild(CCNode::create(), true); }, false},
      {"removeChildByTag found", [](CCNodeRGBA* n, CCNodeRGBA*) { n->removeChildByTag(9, true); }, true},
      {"removeChildByTag missing", [](CCNodeRGBA* n, CCNodeRGBA*) { n->removeChildByTag(4, true); }, false},
      {"removeAllChildren with children", [](CCNodeRGBA* n, CCNodeRGBA*) { n->removeAllChildrenWithCleanup(true); }, true},
      {"removeAllChildren without", [](CCNodeRGBA*, CCNodeRGBA* c) { c->removeAllChildrenWithCleanup(true); }, false},
      {"setOpacity same", [](CCNodeRGBA* n, CCNodeRGBA*) { n->setOpacity(n->getOpacity()); }, true},
      {"setColor same", [](CCNodeRGBA* n, CCNodeRGBA*) { n->setColor(n->getColor()); }, true},
      {"setTag", [](CCNodeRGBA* n, CCNodeRGBA*) { n->setTag(3); }, false},
      {"getters", [](CCNodeRGBA* n, CCNodeRGBA*) { n->boundingBox(); n->getPosition(); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Fresh nodes for each case, so a change made by one case cannot turn a same-value case into a
    // new-value one.
    CCNodeRGBA* node = CCNodeRGBA::create();
    CCNodeRGBA* child = CCNodeRGBA::create();
    // Tag 9 is the one the removeChildByTag case finds, while tag 4 belongs to no child.
    node->addChild(child, 0, 9);
    // Must come after the setup, since addChild raises the flag itself and would hide a setter
    // that does not.
    s_bRedrawThisFrame = false;
    c.change(node, child);
    EXPECT_EQ(s_bRedrawThisFrame, c.raises);
  }
  // The flag is global and outlives the test, so it is left raised and not in the state of the
  // last case, which would be false.
  s_bRedrawThisFrame = true;
}

TEST_F(NodeTest, OpacityAndColourCascadeToChildren) {
  CCNodeRGBA* parent = CCNodeRGBA::create();
  CCNodeRGBA* child = CCNodeRGBA::create();
  parent->addChild(child);
  parent->setCascadeOpacityEnabled(true);
  parent->setCascadeColorEnabled(true);
  child->setCascadeOpacityEnabled(true);
  // The child's opacity is set before the parent's, so its displayed value has to be worked out
  // again when the parent changes.
  child->setOpacity(128);
  parent->setOpacity(128);
  parent->setColor(ccc3(255, 0, 128));
  // The child's own opacity is untouched. The displayed one is the product of both: 128 * 128 /
  // 255 is about 64.3, cut to 64. The same rule on a white child gives green 255 * 0 / 255 = 0 and
  // blue 255 * 128 / 255 = 128.
  EXPECT_EQ(child->getOpacity(), 128);
  EXPECT_EQ(child->getDisplayedOpacity(), 64);
  EXPECT_EQ(child->getDisplayedColor().g, 0);
  EXPECT_EQ(child->getDisplayedColor().b, 128);
}
