// Speed of one world step with 500 bodies: circles and boxes dropped from
// fixed places into a walled box under gravity, so that they fall, collide
// and pile up, each bound to a node that follows it. 600 frames at 60 per
// second (each scheduled step simulates 1/30 s); prints the median, 99th
// percentile and worst time per step (goal: under 2 ms) and a signature of
// the final positions, so a change in behaviour shows at once.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "CCAutoreleasePool.h"
#include "CCNode.h"
#include "CCPhysicsBody.h"
#include "CCPhysicsWorld.h"

using namespace cocos2d;

int main() {
  const int kBodies = 500;
  const int kFrames = 600;
  CCPhysicsWorld* world = CCPhysicsWorld::create(0, -300);
  world->retain();
  CCPhysicsBody* walls = CCPhysicsBody::createStaticBody(world);
  walls->addSegmentShape(CCPoint(0, 0), CCPoint(1000, 0), 5);
  walls->addSegmentShape(CCPoint(0, 0), CCPoint(0, 4000), 5);
  walls->addSegmentShape(CCPoint(1000, 0), CCPoint(1000, 4000), 5);
  world->addBody(walls);
  for (int i = 0; i < kBodies; ++i) {
    CCPhysicsBody* body = (i % 2 == 0) ? world->createCircleBody(1, 8) : world->createBoxBody(1, 14, 14);
    body->setPosition(30 + (i * 37) % 940, 40 + (i / 25) * 30.0f);
    body->setFriction(0.5f);
    body->bind(CCNode::create());
  }

  std::vector<double> times;
  times.reserve(kFrames);
  for (int frame = 0; frame < kFrames; ++frame) {
    const auto start = std::chrono::steady_clock::now();
    world->update(1.0f / 60);
    times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  double signature = 0;
  CCArray* bodies = world->getAllBodies();
  for (unsigned int i = 0; i < bodies->count(); ++i) {
    CCPhysicsBody* body = static_cast<CCPhysicsBody*>(bodies->objectAtIndex(i));
    signature += std::round(body->getPositionX()) + 3 * std::round(body->getPositionY());
  }
  std::sort(times.begin(), times.end());
  std::printf("bodies %d, frames %d: step median %.3f ms, p99 %.3f ms, worst %.3f ms (goal: under 2 ms)\n", kBodies,
              kFrames, times[times.size() / 2], times[times.size() * 99 / 100], times.back());
  std::printf("signature %.0f\n", signature);
  world->release();
  CCPoolManager::sharedPoolManager()->pop();
  return 0;
}
