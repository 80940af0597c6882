// Time per frame of the path controller with 500 moving tasks, each a node
// on its own five-segment compound path (goal: under 0.5 ms per frame).
// Frames of 1/60 s; every task keeps moving for the whole run. Prints the
// median and 99th percentile frame time and the sum of the node positions
// after the run, so a change in behaviour shows at once.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "CCNode.h"
#include "ComplexPath2D.h"
#include "PathController.h"

using namespace cocos2d;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kTasks = 500;
constexpr int kFrames = 3000;
constexpr float kFrameTime = 1.f / 60.f;

ComplexPath2D* makePath(int seed) {
  std::vector<PathNode> nodes;
  float x = static_cast<float>(seed % 97);
  for (int i = 0; i < 5; ++i) {
    PathNode node;
    node.type = kCubicPathNodeType;
    node.delta = 1.f + static_cast<float>((seed + i) % 3);
    node.control1 = Vector2(x + 60, 300 + static_cast<float>((seed * 7 + i * 13) % 200));
    node.control2 = Vector2(x + 120, 200 - static_cast<float>((seed * 11 + i * 5) % 200));
    node.anchor = Vector2(x + 200, static_cast<float>((seed + i * 31) % 768));
    nodes.push_back(node);
    x += 200;
  }
  return new ComplexPath2D(nodes, Vector2(0, 384), false);
}

}  // namespace

int main() {
  PathController* controller = PathController::sharedInstance();
  std::vector<CCNode*> nodes;
  std::vector<ComplexPath2D*> paths;
  for (int i = 0; i < kTasks; ++i) {
    CCNode* node = new CCNode();
    node->init();
    ComplexPath2D* path = makePath(i);
    // Slow enough that no task reaches its end within the run.
    controller->addPath(i, path, node, path->getLength() / 100.f, 0);
    nodes.push_back(node);
    paths.push_back(path);
  }
  std::vector<double> micros;
  micros.reserve(kFrames);
  for (int f = 0; f < kFrames; ++f) {
    const auto start = Clock::now();
    controller->update(kFrameTime);
    micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
  }
  std::sort(micros.begin(), micros.end());
  double signature = 0;
  for (CCNode* node : nodes) signature += node->getPositionX() + node->getPositionY() + node->getRotation();
  std::printf("path controller, %d moving tasks, %d frames\n", kTasks, kFrames);
  std::printf("  median frame: %.1f us, p99: %.1f us (goal: under 500 us)\n", micros[micros.size() / 2],
              micros[micros.size() * 99 / 100]);
  std::printf("  signature: %.3f\n", signature);
  PathController::clear();
  for (CCNode* node : nodes) node->release();
  for (ComplexPath2D* path : paths) path->release();
  return 0;
}
