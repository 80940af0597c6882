// The physics debug node and the draw node under it, drawn through the
// real SDL window and OpenGL context (under Xvfb) and read back at a few
// pixels: the colours of awake, sleeping and static bodies, the minimum
// sizes of thin shapes, and an empty node.
#include <gtest/gtest.h>

#include "CCAutoreleasePool.h"
#include "CCDrawNode.h"
#include "CCEGLView.h"
#include "CCFrameGate.h"
#include "CCPhysicsBody.h"
#include "CCPhysicsDebugNode.h"
#include "CCPhysicsWorld.h"
#include "kazmath/GL/matrix.h"
#include "kazmath/kazmath.h"
#include "PixelView.h"

using namespace cocos2d;

namespace {

// Every pixel the tests read lies inside this small window. glReadPixels counts rows from the
// bottom, so the tests use the same numbers for node positions and for pixels.
const int kWidth = 160;
const int kHeight = 120;

struct Rgb {
    int r, g, b;
};

class DebugNodeTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        view_ = CCEGLView::sharedOpenGLView();
        ASSERT_NE(view_, nullptr);
        view_->setFrameSize(kWidth, kHeight);
    }

    void SetUp() override {
        ASSERT_NE(view_, nullptr);
        beginPixelView(kWidth, kHeight);
        world_ = CCPhysicsWorld::create();
        world_->retain();
    }

    // The world goes first, then the pool drops what the test left to it, so no body or node
    // reaches the next test.
    void TearDown() override {
        world_->release();
        CCPoolManager::sharedPoolManager()->pop();
    }

    // Reads the back buffer, where the test has just drawn; nothing is swapped to the front before
    // the read. The alpha byte is fetched but dropped.
    static Rgb pixelAt(int x, int y) {
        unsigned char px[4] = {0, 0, 0, 0};
        glReadBuffer(GL_BACK);
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
        return Rgb{px[0], px[1], px[2]};
    }

    // The tolerance of 8 absorbs rounding in the blending, yet stays well below the gaps that
    // matter, such as 64 against 96 or 127 against 191.
    static void expectColour(int x, int y, Rgb expected, const char* what) {
        const Rgb got = pixelAt(x, y);
        EXPECT_NEAR(got.r, expected.r, 8) << what << " at " << x << "," << y;
        EXPECT_NEAR(got.g, expected.g, 8) << what << " at " << x << "," << y;
        EXPECT_NEAR(got.b, expected.b, 8) << what << " at " << x << "," << y;
    }

    static CCEGLView* view_;
    CCPhysicsWorld* world_ = nullptr;
};

CCEGLView* DebugNodeTest::view_ = nullptr;

}  // namespace

TEST_F(DebugNodeTest, BodiesAreDrawnInTheColourOfTheirState) {
    CCPhysicsBody* awake = world_->createBoxBody(1, 30, 30);
    awake->setPosition(30, 60);
    CCPhysicsBody* sleeping = world_->createBoxBody(1, 30, 30);
    sleeping->setPosition(80, 60);
    sleeping->sleep();
    CCPhysicsBody* ground = world_->createCircleBody(0, 12);
    ground->setPosition(130, 60);
    world_->step(0.001f);

    CCPhysicsDebugNode* node = world_->createDebugNode();
    // Cleared just before the visit, so that a true value afterwards could only come from drawing.
    s_bRedrawThisFrame = false;
    node->visit();
    EXPECT_FALSE(s_bRedrawThisFrame) << "drawing the world is not a change to the scene";
    EXPECT_EQ(node->getTriangleCount(), 0u) << "the buffer is emptied after each draw";

    // Red at half strength inside; the border mixes at 0.75.
    expectColour(30, 60, {127, 0, 0}, "awake polygon fill");
    // The box is 30 high around y 60, so its lower edge is at 45 and row 44 shows the border
    // alone: 255 * 0.75 = 191.
    expectColour(30, 44, {191, 0, 0}, "awake polygon border, just outside the box");
    expectColour(80, 60, {64, 64, 64}, "sleeping polygon");
    // Six above the centre is inside the radius of 12 but clear of the spoke, which runs towards
    // positive x. At (136, 60) the spoke blends over the fill: 64 + 64 / 2 = 96.
    expectColour(130, 66, {64, 64, 64}, "static circle");
    expectColour(136, 60, {96, 96, 96}, "the circle's spoke drawn over it");
    expectColour(30, 100, {0, 0, 0}, "outside");
}

TEST_F(DebugNodeTest, ThinShapesGetAVisibleSize) {
    CCPhysicsBody* body = CCPhysicsBody::createStaticBody(world_);
    body->addSegmentShape(CCPoint(20, 30), CCPoint(140, 30), 0);
    body->addCircleShape(0.5f, 80, 90);
    world_->addBody(body);
    world_->createDebugNode()->visit();
    expectColour(80, 31, {64, 64, 64}, "segment of radius 0 drawn 2 wide");
    expectColour(80, 33, {0, 0, 0}, "beyond the segment");
    // A dot of radius 1 with the spoke (radius 1) over it.
    expectColour(80, 90, {96, 96, 96}, "circle of radius 0.5 drawn as a dot of radius 1");
    expectColour(80, 92, {0, 0, 0}, "beyond the dot");
}

TEST_F(DebugNodeTest, NullSpaceDrawsNothing) {
    world_->createCircleBody(1, 30)->setPosition(80, 60);
    CCPhysicsDebugNode* node = world_->createDebugNode();
    // The circle covers the pixel tested below, so black there means that the node skipped it.
    node->setSpace(nullptr);
    node->visit();
    expectColour(80, 60, {0, 0, 0}, "nothing drawn");
}

TEST_F(DebugNodeTest, DrawNodePrimitives) {
    CCDrawNode* node = CCDrawNode::create();
    node->drawDot(CCPoint(20, 20), 10, ccc4f(0, 1, 0, 1));
    // A translucent thick segment stays even where its ends are round.
    node->drawSegment(CCPoint(60, 20), CCPoint(120, 20), 8, ccc4f(0, 0, 1, 0.5f));
    node->visit();
    expectColour(20, 20, {0, 255, 0}, "dot");
    // The round cap and the bar meet here. Blue at half strength gives 128 when laid once; a
    // second layer would give about 191.
    expectColour(60, 20, {0, 0, 128}, "segment end");
    expectColour(90, 26, {0, 0, 128}, "segment middle");
    expectColour(90, 40, {0, 0, 0}, "beyond the segment");
    // clear() empties only the node's own buffer. Without the glClear the old dot would still be
    // read from the window.
    node->clear();
    glClear(GL_COLOR_BUFFER_BIT);
    node->visit();
    expectColour(20, 20, {0, 0, 0}, "cleared");
}
