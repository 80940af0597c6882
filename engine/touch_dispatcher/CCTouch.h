// One touch (or the mouse pointer) with its start, previous and current
// points in view coordinates (origin top left); getLocation() and the other
// getters answer them in GL coordinates (origin bottom left).
#pragma once

#include "CCGeometry.h"
#include "CCObject.h"

namespace cocos2d {

class CCTouch : public CCObject {
 public:
  CCTouch() : m_nId(0), m_startPointCaptured(false) {}

  CCPoint getLocation() const;
  CCPoint getPreviousLocation() const;
  CCPoint getStartLocation() const;
  CCPoint getDelta() const { return getLocation() - getPreviousLocation(); }
  CCPoint getLocationInView() const { return m_point; }
  CCPoint getPreviousLocationInView() const { return m_prevPoint; }
  CCPoint getStartLocationInView() const { return m_startPoint; }

  // Sets the current point; the old one becomes the previous point, and the
  // first point ever set is kept as the start point.
  void setTouchInfo(int id, float x, float y) {
    m_nId = id;
    m_prevPoint = m_point;
    m_point = CCPoint(x, y);
    if (!m_startPointCaptured) {
      m_startPoint = m_point;
      m_startPointCaptured = true;
    }
  }
  int getID() const { return m_nId; }

 private:
  int m_nId;
  bool m_startPointCaptured;
  CCPoint m_startPoint;
  CCPoint m_point;
  CCPoint m_prevPoint;
};

class CCEvent : public CCObject {};

}  // namespace cocos2d
