/*
 * Moves a node along a cubic curve given as offsets from its start position and turns it by the
 * step just made. The By action takes the offsets as they come; the To action keeps absolute
 * points and turns them into offsets when it starts, after which both share the same update. That
 * update relies on the start and previous positions held by the engine's base class, so an action
 * has to be started on a target before it is stepped.
 */
#include "DirectionBezierBy.h"

#include <cmath>

#include "CCNode.h"

using namespace cocos2d;

namespace {

// The cubic Bezier a-b-c-d at t along one axis, each power taken with pow
// and rounded to single precision.
float bezierAt(float a, float b, float c, float d, float t) {
  const float u3 = static_cast<float>(std::pow(1.0 - t, 3));
  const float u2 = static_cast<float>(std::pow(1.0 - t, 2));
  const float t2 = static_cast<float>(std::pow(static_cast<double>(t), 2));
  const float t3 = static_cast<float>(std::pow(static_cast<double>(t), 3));
  return u3 * a + 3 * t * u2 * b + 3 * t2 * (1 - t) * c + t3 * d;
}

template <class T>
T* autoreleased(T* p) {
  p->autorelease();
  return p;
}

}  // namespace

DirectionBezierBy* DirectionBezierBy::create(float duration, const ccBezierConfig& config) {
  DirectionBezierBy* action = new DirectionBezierBy();
  action->CCBezierBy::initWithDuration(duration, config);
  return autoreleased(action);
}

void DirectionBezierBy::update(float t) {
  if (m_pTarget == nullptr) return;
  const float x = bezierAt(0.f, m_sConfig.controlPoint_1.x, m_sConfig.controlPoint_2.x, m_sConfig.endPosition.x, t);
  const float y = bezierAt(0.f, m_sConfig.controlPoint_1.y, m_sConfig.controlPoint_2.y, m_sConfig.endPosition.y, t);
  // Whatever moved the node since the last step is added to the origin. With origin (100, 50),
  // previous position (120, 50) and the node now at (125, 50), the origin becomes (105, 50).
  m_startPosition = m_startPosition + (m_pTarget->getPosition() - m_previousPosition);
  const CCPoint newPosition = m_startPosition + CCPoint(x, y);
  m_pTarget->setPosition(newPosition);
  // At t = 0 the curve offset is zero, so there is no step to take a direction from and the
  // rotation stays.
  if (t != 0.f) {
    // d points backwards along the motion; atan2(d.x, d.y) + 90 turns that
    // into the clockwise rotation of a picture facing the positive x axis.
    const CCPoint d = m_previousPosition - newPosition;
    // A step of 10 along positive x gives d = (-10, 0), so -90 + 90 = 0 degrees.
    const double degrees = std::atan2(static_cast<double>(d.x), static_cast<double>(d.y)) * 180.0 /
                               3.141592653589793 +
                           90.0;
    m_pTarget->setRotation(static_cast<float>(degrees));
  }
  m_previousPosition = newPosition;
}

// The copy is not autoreleased, unlike the result of create, so the caller owns the reference.
CCObject* DirectionBezierBy::copyWithZone(CCZone* pZone) {
  // A subclass copying hands in the object to fill.
  DirectionBezierBy* copy = pZone != nullptr ? dynamic_cast<DirectionBezierBy*>(pZone->m_pCopyObject) : nullptr;
  if (copy == nullptr) copy = new DirectionBezierBy();
  copy->CCBezierBy::initWithDuration(m_fDuration, m_sConfig);
  return copy;
}

DirectionBezierTo* DirectionBezierTo::create(float duration, const ccBezierConfig& config) {
  DirectionBezierTo* action = new DirectionBezierTo();
  action->initWithDuration(duration, config);
  return autoreleased(action);
}

// Passes over the Bezier initialiser: m_sConfig is filled only in startWithTarget, once the start
// position is known.
bool DirectionBezierTo::initWithDuration(float duration, const ccBezierConfig& config) {
  if (!CCActionInterval::initWithDuration(duration)) return false;
  m_sToConfig = config;
  return true;
}

void DirectionBezierTo::startWithTarget(CCNode* pTarget) {
  // Must come first, as it records the start position subtracted below. Starting at (100, 50), an
  // end of (300, 80) becomes the offset (200, 30).
  CCBezierBy::startWithTarget(pTarget);
  m_sConfig.controlPoint_1 = m_sToConfig.controlPoint_1 - m_startPosition;
  m_sConfig.controlPoint_2 = m_sToConfig.controlPoint_2 - m_startPosition;
  m_sConfig.endPosition = m_sToConfig.endPosition - m_startPosition;
}

CCObject* DirectionBezierTo::copyWithZone(CCZone* pZone) {
  DirectionBezierTo* copy = pZone != nullptr ? dynamic_cast<DirectionBezierTo*>(pZone->m_pCopyObject) : nullptr;
  if (copy == nullptr) copy = new DirectionBezierTo();
  // Copies the absolute points, not the offsets, which hold only for this action's own start
  // position.
  copy->initWithDuration(m_fDuration, m_sToConfig);
  return copy;
}
