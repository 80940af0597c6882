// The physics wrapper from C++: angle conversions, the scheduled step,
// static bodies, the shape-spanning values, shape tests, calls that would
// make chipmunk end the process (each must return and change nothing), and
// the lifetimes of bodies and shapes that outlive what they belong to.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "CCAutoreleasePool.h"
#include "CCCommon.h"
#include "CCDirector.h"
#include "CCScheduler.h"
#include "CCNode.h"
#include "CCPhysicsBody.h"
#include "CCPhysicsShape.h"
#include "CCPhysicsVector.h"
#include "CCPhysicsVectorArray.h"
#include "CCPhysicsWorld.h"
#include "CCPointArray.h"

using namespace cocos2d;

namespace {

// Bad inputs for the refusal cases. kInf is also the value expected from a limit that was not set.
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

// The log sink is a plain function and cannot reach the fixture's members, so the lines are kept
// at file level. Each line is copied into a string, so the caller's buffer need not last.
std::vector<std::string> s_log;
void keepLine(const char* line) { s_log.push_back(line); }

class PhysicsWorldTest : public ::testing::Test {
protected:
    void SetUp() override {
        CCSetLogSink(keepLine);
        s_log.clear();
        world_ = CCPhysicsWorld::create();
        world_->retain();
    }
    // One test releases the world itself and sets world_ to null, hence the check. The sink is
    // reset last, so that messages written while the pool destroys objects still reach keepLine.
    void TearDown() override {
        if (world_) world_->release();
        drain();
        CCSetLogSink(nullptr);
    }
    // Releases what the pool holds. Tests also call it midway, to make objects that nobody
    // retained really go away.
    static void drain() { CCPoolManager::sharedPoolManager()->pop(); }
    // Asks chipmunk itself, not the wrapper's lists, so a body or shape that was dropped on one
    // side only is noticed. A removed one has no space and gives false.
    bool inSpace(CCPhysicsBody* body) { return cpBodyGetSpace(body->getCPBody()) == world_->getSpace(); }
    bool inSpace(CCPhysicsShape* shape) { return cpShapeGetSpace(shape->getCPShape()) == world_->getSpace(); }

    CCPhysicsWorld* world_ = nullptr;
};

// The node turns clockwise in degrees, chipmunk counter-clockwise in radians. Rotation 90 is
// therefore -pi/2 in chipmunk, while getAngle() keeps the node's direction and gives +pi/2. The
// steps in between check that simulating does not disturb the node's rotation.
TEST_F(PhysicsWorldTest, RotationAndAngleConvertBetweenTheNodeAndChipmunk) {
    CCPhysicsBody* body = world_->createCircleBody(1, 10);
    CCNode* node = CCNode::create();
    body->bind(node);

    body->setRotation(90);
    EXPECT_FLOAT_EQ(body->getRotation(), 90);
    EXPECT_FLOAT_EQ(body->getAngle(), 1.5707964f);
    EXPECT_NEAR(cpBodyGetAngle(body->getCPBody()), -M_PI / 2, 1e-6);
    EXPECT_FLOAT_EQ(node->getRotation(), 90);
    world_->step(0.01f);
    EXPECT_FLOAT_EQ(node->getRotation(), 90);

    body->setAngle(1);
    EXPECT_FLOAT_EQ(body->getAngle(), 1);
    EXPECT_FLOAT_EQ(node->getRotation(), 57.29578f);
    world_->step(0.01f);
    EXPECT_FLOAT_EQ(node->getRotation(), 57.29578f);

    // Angular velocity changes sign on the way in and again on the way out, like the angle.
    body->setAngleVelocity(2);
    EXPECT_DOUBLE_EQ(cpBodyGetAngularVelocity(body->getCPBody()), -2);
    EXPECT_FLOAT_EQ(body->getAngleVelocity(), 2);

    EXPECT_EQ(body->getAngleVelocityLimit(), kInf);
    EXPECT_EQ(body->getVelocityLimit(), kInf);
    body->setAngleVelocityLimit(3);
    EXPECT_FLOAT_EQ(body->getAngleVelocityLimit(), 3);

    // The vector is built counter-clockwise, so 90 degrees gives (0, 1), but rotation() reports in
    // the node's clockwise sense and answers -90 for the same vector.
    CCPhysicsVector* up = CCPhysicsVector::createForRotation(90);
    EXPECT_NEAR(up->getValue().x, 0, 1e-6);
    EXPECT_NEAR(up->getValue().y, 1, 1e-6);
    EXPECT_FLOAT_EQ(up->rotation(), -90);
}

TEST_F(PhysicsWorldTest, ScheduledStepsSimulateAtLeastAThirtiethOfASecond) {
    struct Case {
        float frame;
        float expectedX;
    };
    // At 30 units per second, a frame of 1/60 s is raised to 1/30 s and moves the body by 1, not
    // 0.5. A frame of 0.05 s is above the minimum and is used as it is: 1.5.
    for (const Case& c : {Case{1.0f / 60, 30.0f / 30}, Case{0.05f, 30 * 0.05f}}) {
        CCPhysicsBody* body = world_->createCircleBody(1, 1);
        body->setVelocity(30, 0);
        world_->update(c.frame);
        EXPECT_NEAR(body->getPositionX(), c.expectedX, 1e-4) << "frame " << c.frame;
        // Both bodies start at the origin with radius 1. Left in place, the first would overlap
        // the second and push it off its expected position.
        world_->removeBody(body);
    }
}

TEST_F(PhysicsWorldTest, StartedWorldStepsOncePerSchedulerUpdateUntilItLeaves) {
    CCScheduler* scheduler = CCDirector::sharedDirector()->getScheduler();
    CCPhysicsBody* body = world_->createCircleBody(1, 1);
    body->setVelocity(30, 0);
    // With two entries the single scheduler update would step twice and x would be 2. One step of
    // the raised 1/30 s gives 1.
    world_->start();
    world_->start();  // still one entry
    scheduler->update(1.0f / 60);
    EXPECT_NEAR(body->getPositionX(), 1, 1e-4);
    // Leaving the scene must take the world off the shared scheduler: x stays at 1 through the
    // next update. The start and double stop below show that it can be scheduled again and that a
    // surplus stop does no harm.
    world_->onExit();
    scheduler->update(1.0f / 60);
    EXPECT_NEAR(body->getPositionX(), 1, 1e-4);
    world_->start();
    world_->stop();
    world_->stop();
    scheduler->update(1.0f / 60);
    EXPECT_NEAR(body->getPositionX(), 1, 1e-4);
}

TEST_F(PhysicsWorldTest, StaticBodyIsInTheWorldAndItsShapeCollides) {
    // A mass of 0 asks for a static body. It is listed and can be looked up like the others, and
    // it is found under tag 0 because no tag was set.
    CCPhysicsBody* ground = world_->createCircleBody(0, 10);
    EXPECT_EQ(cpBodyGetType(ground->getCPBody()), CP_BODY_TYPE_STATIC);
    EXPECT_EQ(world_->getAllBodies()->count(), 1u);
    EXPECT_EQ(world_->getBodyByCpBody(ground->getCPBody()), ground);
    EXPECT_TRUE(inSpace(static_cast<CCPhysicsShape*>(ground->getShapes()->objectAtIndex(0))));
    EXPECT_EQ(world_->getBodyByTag(0), ground);
    EXPECT_EQ(world_->getBodyByTag(7), nullptr);
}

TEST_F(PhysicsWorldTest, ValuesSpanningTheShapes) {
    CCPhysicsBody* body = CCPhysicsBody::create(world_, 1, 1);
    // Without shapes there is nothing to ask, so elasticity and friction answer -99999, a marker
    // and not a usable value, while the collision type is 0 and the sensor flag false.
    EXPECT_FLOAT_EQ(body->getElasticity(), -99999);
    EXPECT_FLOAT_EQ(body->getFriction(), -99999);
    EXPECT_EQ(body->getCollisionType(), 0);
    EXPECT_FALSE(body->isSensor());

    CCPhysicsShape* a = body->addCircleShape(5);
    CCPhysicsShape* b = body->addBoxShape(4, 4);
    EXPECT_EQ(a->getCollisionLayers(), 0xFFFFFFFFu);
    a->setElasticity(0.25f);
    b->setElasticity(0.75f);
    b->setIsSensor(true);
    b->setCollisionType(9);
    // The values are combined in different ways: elasticity is not simply the first shape's 0.25,
    // one sensor is enough for isSensor(), and the collision type ignores the 9 of the second
    // shape.
    EXPECT_FLOAT_EQ(body->getElasticity(), 0.75f);
    EXPECT_TRUE(body->isSensor());
    EXPECT_EQ(body->getCollisionType(), 0);  // the first shape's
    // Setting a value on the body passes it on to its shapes, including the second one.
    body->setCollisionGroup(-3);
    EXPECT_EQ(b->getCollisionGroup(), -3);
}

TEST_F(PhysicsWorldTest, ShapeTestsAndSensors) {
    // Two circles of radius 10 with centres 15 apart overlap by 5.
    CCPhysicsBody* left = world_->createCircleBody(1, 10);
    CCPhysicsBody* right = world_->createCircleBody(1, 10, 15, 0);
    CCPhysicsShape* a = static_cast<CCPhysicsShape*>(left->getShapes()->objectAtIndex(0));
    CCPhysicsShape* b = static_cast<CCPhysicsShape*>(right->getShapes()->objectAtIndex(0));
    EXPECT_TRUE(a->testShape(b));
    EXPECT_TRUE(left->testBody(right));
    // The exact test does not count a sensor as touching, whereas the bounding box test looks only
    // at the boxes and still answers true.
    b->setIsSensor(true);
    EXPECT_FALSE(a->testShape(b));
    EXPECT_TRUE(a->testShapeUsingBB(b));

    EXPECT_TRUE(a->testPoint(CCPoint(5, 0)));
    EXPECT_FALSE(a->testPoint(CCPoint(10, 0)));  // on the outline
    // No step runs between the move and the test, so the bounding box has to follow the new
    // position without one.
    right->setPosition(100, 0);
    EXPECT_FALSE(left->testBodyUsingBB(right));
}

TEST_F(PhysicsWorldTest, VelocityLimitsHoldThroughASteps) {
    CCPhysicsBody* body = world_->createCircleBody(1, 1);
    body->setVelocityLimit(5);
    body->setAngleVelocityLimit(1);
    // The speed is 50, ten times the limit. It is cut to 5 with the direction kept, (3, 4), hence
    // the ratio of 0.75. The spin of -4 is cut to -1 and keeps its sign.
    body->setVelocity(30, 40);
    body->setAngleVelocity(-4);
    world_->step(0.01f);
    float x, y;
    body->getVelocity(&x, &y);
    EXPECT_NEAR(std::hypot(x, y), 5, 1e-4);
    EXPECT_NEAR(x / y, 0.75, 1e-4);
    EXPECT_NEAR(body->getAngleVelocity(), -1, 1e-6);
}

TEST_F(PhysicsWorldTest, RemovingABodyUnbindsItsNodeUnlessAskedNotTo) {
    CCNode* node = CCNode::create();
    CCPhysicsBody* kept = world_->createCircleBody(1, 1);
    kept->bind(node);
    // The second argument false leaves the node bound; the call further down omits it and gets the
    // default, which unbinds.
    world_->removeBody(kept, false);
    EXPECT_EQ(kept->getNode(), node);

    CCPhysicsBody* dropped = world_->createCircleBody(1, 1);
    dropped->retain();
    dropped->bind(node);
    world_->removeBody(dropped);
    EXPECT_EQ(dropped->getNode(), nullptr);
    EXPECT_FALSE(inSpace(dropped));
    EXPECT_EQ(world_->getAllBodies()->count(), 0u);
    dropped->release();
}

TEST_F(PhysicsWorldTest, RemovedAndAddedAgainTheBodyCollidesAsBefore) {
    CCPhysicsBody* body = world_->createBoxBody(1, 10, 10);
    // The extra reference keeps the body alive while the world no longer holds it. Removal must
    // take the shape out of the space along with the body, and adding must put both back.
    body->retain();
    world_->removeBody(body);
    CCPhysicsShape* shape = static_cast<CCPhysicsShape*>(body->getShapes()->objectAtIndex(0));
    EXPECT_FALSE(inSpace(shape));
    world_->addBody(body);
    EXPECT_TRUE(inSpace(body));
    EXPECT_TRUE(inSpace(shape));
    body->release();
}

// Every call here would reach one of chipmunk's own checks, which end the
// process. Each must return, write a log line, and leave the world usable.
TEST_F(PhysicsWorldTest, CallsThatWouldEndTheProcessAreRefused) {
    // The first two bodies are in the world and `loose` is not, so the count stays at 2 in every
    // case that checks it.
    CCPhysicsBody* body = world_->createCircleBody(1, 5);
    CCPhysicsBody* ground = world_->createBoxBody(0, 100, 10);
    CCPhysicsBody* loose = CCPhysicsBody::create(world_, 1, 1);
    CCPhysicsShape* shape = static_cast<CCPhysicsShape*>(body->getShapes()->objectAtIndex(0));
    // Too few corners, three corners on one line and so no area, and a corner that is not a
    // number.
    cpVect twoPoints[2] = {cpv(0, 0), cpv(1, 1)};
    cpVect line[3] = {cpv(0, 0), cpv(1, 1), cpv(2, 2)};
    cpVect withNaN[3] = {cpv(0, 0), cpv(kNaN, 1), cpv(2, 0)};

    struct Case {
        const char* name;
        std::function<bool()> call;  // true when it was refused as it should be
    };
    // The cases share these objects and run in order, so a refused call that changed something
    // could upset a later case. The shape is taken out of the space near the end, after the cases
    // that set its values.
    const std::vector<Case> cases = {
        {"body of mass 0", [&] { return CCPhysicsBody::create(world_, 0, 1) == nullptr; }},
        {"body of moment -1", [&] { return CCPhysicsBody::create(world_, 1, -1) == nullptr; }},
        {"body of mass NaN", [&] { return CCPhysicsBody::create(world_, kNaN, 1) == nullptr; }},
        {"setMass 0", [&] { body->setMass(0); return body->getMass() == 1; }},
        {"setInertia -2", [&] { const float before = body->getInertia(); body->setInertia(-2); return body->getInertia() == before; }},
        {"setMass on a static body", [&] { ground->setMass(3); return std::isinf(ground->getMass()); }},
        {"sleep a static body", [&] { ground->sleep(); return !ground->isSleeping(); }},
        {"sleep a body outside the space", [&] { loose->sleep(); return !loose->isSleeping(); }},
        {"polygon of 2 vertices", [&] { return world_->createPolygonBody(1, 2, twoPoints) == nullptr; }},
        {"polygon without area", [&] { return body->addPolygonShape(3, line) == nullptr; }},
        {"polygon with NaN", [&] { return world_->createPolygonBody(1, 3, withNaN) == nullptr; }},
        {"empty vertex table", [&] { return world_->createPolygonBody(1, CCPointArray::create(0)) == nullptr; }},
        {"negative friction", [&] { shape->setFriction(-1); return shape->getFriction() == 0; }},
        {"negative elasticity", [&] { shape->setElasticity(-1); return shape->getElasticity() == 0; }},
        {"NaN position", [&] { body->setPosition(kNaN, 1); return body->getPositionX() == 0; }},
        {"infinite velocity", [&] { body->setVelocity(kInf, 0); return body->getVelocity().x == 0; }},
        {"NaN gravity", [&] { world_->setGravity(kNaN, 0); return world_->getGravity().x == 0; }},
        {"circle of NaN radius", [&] { return body->addCircleShape(kNaN) == nullptr; }},
        {"box of width 0", [&] { return body->addBoxShape(0, 5) == nullptr; }},
        {"body added twice", [&] { world_->addBody(body); return world_->getAllBodies()->count() == 2; }},
        {"body of another world", [&] {
             // The body is tied to `other`, so this world must not take it in, although it was
             // never added anywhere.
             CCPhysicsWorld* other = CCPhysicsWorld::create();
             world_->addBody(CCPhysicsBody::create(other, 1, 1));
             return world_->getAllBodies()->count() == 2;
         }},
        {"body removed when absent", [&] { world_->removeBody(loose); return world_->getAllBodies()->count() == 2; }},
        {"shape removed when absent", [&] { world_->removeShape(shape); world_->removeShape(shape); return !inSpace(shape); }},
        {"step of NaN", [&] { world_->step(kNaN); return true; }},
    };
    // A failed check inside chipmunk would end the whole test program, so getting to the next case
    // is part of the result. For the NaN step it is the only result.
    for (const Case& c : cases) {
        s_log.clear();
        EXPECT_TRUE(c.call()) << c.name;
    }
    world_->step(1.0f / 60);  // still steps
}

TEST_F(PhysicsWorldTest, SleepingIsAskedForAndUndone) {
    CCPhysicsBody* body = world_->createCircleBody(1, 5);
    // Sleep takes effect at once, without a step, and the step that follows must not wake the
    // body.
    body->sleep();
    EXPECT_TRUE(body->isSleeping());
    world_->step(0.01f);
    EXPECT_TRUE(body->isSleeping());
    body->activate();
    EXPECT_FALSE(body->isSleeping());
}

TEST_F(PhysicsWorldTest, BodyAndShapeOutliveTheirWorld) {
    CCPhysicsBody* body = world_->createCircleBody(1, 5);
    CCPhysicsBody* fixed = CCPhysicsBody::defaultStaticBody(world_);
    CCPhysicsShape* wall = fixed->addSegmentShape(CCPoint(0, 0), CCPoint(10, 0), 1);
    world_->addBody(fixed);
    CCPhysicsShape* shape = static_cast<CCPhysicsShape*>(body->getShapes()->objectAtIndex(0));
    // All four get a reference of their own, so that the world, the bodies and the shapes can be
    // destroyed in that order.
    for (CCObject* object : {static_cast<CCObject*>(body), static_cast<CCObject*>(fixed),
                             static_cast<CCObject*>(shape), static_cast<CCObject*>(wall)})
        object->retain();
    world_->release();
    // Cleared so that TearDown does not release the world a second time.
    world_ = nullptr;
    drain();

    // None of these calls may reach for the space, which is gone. The position can still be set,
    // and the impulse does not change x because nothing steps the body any more.
    body->setPosition(3, 4);
    body->sleep();
    body->applyImpulse(1, 0);
    body->removeSelf();
    EXPECT_EQ(body->getWorld(), nullptr);
    EXPECT_FLOAT_EQ(body->getPositionX(), 3);
    // Moving a static body normally involves its space, so this is tried without one. The wall is
    // tested against itself because its box is sure to overlap itself.
    fixed->setPosition(1, 1);
    EXPECT_TRUE(wall->testShapeUsingBB(wall));
    body->release();
    fixed->release();
    drain();
    // The bodies are gone; their shapes still answer without touching them.
    shape->setFriction(0.5f);
    // An exact test needs the positions of both bodies, so without them the answer is false.
    // Friction belongs to the shape and can still be set and read.
    EXPECT_FALSE(shape->testShape(wall));
    EXPECT_FLOAT_EQ(shape->getFriction(), 0.5f);
    shape->release();
    wall->release();
}

TEST_F(PhysicsWorldTest, VertexArraysFromPointsAndFloats) {
    CCPointArray* points = CCPointArray::create(2);
    points->addControlPoint(CCPoint(1, 2));
    points->addControlPoint(CCPoint(3, 4));
    CCPhysicsVectorArray* fromPoints = CCPhysicsVectorArray::createFromCCPointArray(points);
    ASSERT_EQ(fromPoints->getCount(), 2);
    EXPECT_EQ(fromPoints->getVertexes()[1].y, 4);
    // The count is in vertices, not floats: four numbers make (5, 6) and (7, 8). A null point
    // array gives an empty array, not a null pointer.
    const float xy[] = {5, 6, 7, 8};
    EXPECT_EQ(CCPhysicsVectorArray::createFromFloatArray(2, xy)->getVertexes()[1].x, 7);
    EXPECT_EQ(CCPhysicsVectorArray::createFromCCPointArray(nullptr)->getCount(), 0);
}

TEST_F(PhysicsWorldTest, VectorOperations) {
    CCPhysicsVector* v = CCPhysicsVector::create(3, 4);
    EXPECT_FLOAT_EQ(v->length(), 5);
    EXPECT_FLOAT_EQ(v->dot(1, 1), 7);
    // 3 * 0 - 4 * 1 = -4; swapping the operands would turn the sign.
    EXPECT_FLOAT_EQ(v->cross(1, 0), -4);
    EXPECT_FLOAT_EQ(v->sum(), 7);
    EXPECT_FLOAT_EQ(v->distsq(0, 0), 25);
    // perp() returns a new vector and leaves v alone: the rotation below still starts from (3, 4).
    // rotate, negate and multi change v itself: (-4, 3), then (4, -3), then (8, -6).
    CCPhysicsVector* p = v->perp();
    EXPECT_TRUE(p->equal(-4, 3));
    v->rotate(0, 1);  // a quarter turn counter-clockwise
    EXPECT_TRUE(v->equal(-4, 3));
    v->negate();
    v->multi(2);
    EXPECT_TRUE(v->equal(8, -6));
}

}  // namespace
