// The director's side of the game view: window size in points, the view
// port, the projection and the GL defaults. Kept apart from the pass logic so
// that the pass can be read (and tested) without GL.
#include <GL/glew.h>

#include "CCDirector.h"
#include "CCEGLView.h"
#include "CCQuadBatch.h"
#include "CCTouchDispatcher.h"
#include "ccGLStateCache.h"
#if __has_include("kazmath/GL/matrix.h")
#include "kazmath/GL/matrix.h"
#include "kazmath/kazmath.h"
// Defined only when the kazmath header is found. Without it the push and pop below do nothing, and
// setProjection still sets the view port, records the mode and marks the matrix dirty.
#define VELDRA_HAS_MATRIX_STACK 1
#endif

namespace cocos2d {

void pushDirectorMatrix() {
#ifdef VELDRA_HAS_MATRIX_STACK
  kmGLPushMatrix();
#endif
}

void popDirectorMatrix() {
#ifdef VELDRA_HAS_MATRIX_STACK
  kmGLPopMatrix();
#endif
}

// Null or the current view is ignored, so a view cannot be cleared this way. The design size is
// stored before the GL defaults are set, because those call setProjection, which reads it.
void CCDirector::setOpenGLView(CCEGLView* pobOpenGLView) {
  if (m_pobOpenGLView == pobOpenGLView || pobOpenGLView == nullptr) {
    return;
  }
  m_pobOpenGLView = pobOpenGLView;
  m_obWinSizeInPoints = m_pobOpenGLView->getDesignResolutionSize();
  setGLDefaultValues();
  m_pobOpenGLView->setTouchDelegate(m_pTouchDispatcher);
  m_pTouchDispatcher->setDispatchEvents(true);
}

void CCDirector::reshapeProjection(const CCSize& newWindowSize) {
  if (m_pobOpenGLView != nullptr) {
    m_obWinSizeInPoints = CCSize(newWindowSize.width * m_fContentScaleFactor,
                                 newWindowSize.height * m_fContentScaleFactor);
    // Applying the current mode again rebuilds the view port and matrices from the size just
    // stored.
    setProjection(m_eProjection);
  }
}

CCSize CCDirector::getWinSize() {
  return m_obWinSizeInPoints;
}

CCSize CCDirector::getWinSizeInPixels() {
  return CCSize(m_obWinSizeInPoints.width * m_fContentScaleFactor, m_obWinSizeInPoints.height * m_fContentScaleFactor);
}

CCSize CCDirector::getVisibleSize() {
  return m_pobOpenGLView != nullptr ? m_pobOpenGLView->getVisibleSize() : CCSizeZero;
}

CCPoint CCDirector::getVisibleOrigin() {
  return m_pobOpenGLView != nullptr ? m_pobOpenGLView->getVisibleOrigin() : CCPointZero;
}

// Flips y between a top-left and a bottom-left origin: at height 320, y 20 becomes 300.
// convertToUI uses the same formula, so each undoes the other.
CCPoint CCDirector::convertToGL(const CCPoint& uiPoint) {
  return CCPoint(uiPoint.x, m_obWinSizeInPoints.height - uiPoint.y);
}

CCPoint CCDirector::convertToUI(const CCPoint& glPoint) {
  return CCPoint(glPoint.x, m_obWinSizeInPoints.height - glPoint.y);
}

float CCDirector::getZEye() {
  // A height of 320 gives about 276.7. From there the 60 degree perspective of setProjection shows
  // nearly the whole height at z = 0.
  return m_obWinSizeInPoints.height / 1.1566f;
}

void CCDirector::setContentScaleFactor(float scaleFactor) {
  if (scaleFactor != m_fContentScaleFactor) {
    m_fContentScaleFactor = scaleFactor;
  }
}

void CCDirector::setViewport() {
  if (m_pobOpenGLView != nullptr) {
    m_pobOpenGLView->setViewPortInPoints(0, 0, m_obWinSizeInPoints.width, m_obWinSizeInPoints.height);
  }
}

void CCDirector::setProjection(ccDirectorProjection kProjection) {
  const CCSize size = m_obWinSizeInPoints;
  setViewport();
#ifdef VELDRA_HAS_MATRIX_STACK
  switch (kProjection) {
    case kCCDirectorProjection2D: {
      kmGLMatrixMode(KM_GL_PROJECTION);
      kmGLLoadIdentity();
      kmMat4 ortho;
      // One unit is one point, with the origin at the bottom left; z is visible from -1024 to
      // 1024.
      kmMat4OrthographicProjection(&ortho, 0, size.width, 0, size.height, -1024, 1024);
      kmGLMultMatrix(&ortho);
      kmGLMatrixMode(KM_GL_MODELVIEW);
      kmGLLoadIdentity();
      break;
    }
    case kCCDirectorProjection3D: {
      const float zeye = getZEye();
      kmMat4 perspective, lookAt;
      kmGLMatrixMode(KM_GL_PROJECTION);
      kmGLLoadIdentity();
      kmMat4PerspectiveProjection(&perspective, 60, size.width / size.height, 0.1f, zeye * 2);
      kmGLMultMatrix(&perspective);
      // Modelview stays the current mode, so later matrix calls do not alter the projection.
      kmGLMatrixMode(KM_GL_MODELVIEW);
      kmGLLoadIdentity();
      kmVec3 eye, center, up;
      // Eye and center share x and y, so the camera looks straight at the middle of the z = 0
      // plane.
      kmVec3Fill(&eye, size.width / 2, size.height / 2, zeye);
      kmVec3Fill(&center, size.width / 2, size.height / 2, 0.0f);
      kmVec3Fill(&up, 0.0f, 1.0f, 0.0f);
      kmMat4LookAt(&lookAt, &eye, &center, &up);
      kmGLMultMatrix(&lookAt);
      break;
    }
    case kCCDirectorProjectionCustom:
      // Matrices set elsewhere are left alone; only the view port, the mode and the dirty mark
      // change.
      break;
  }
#endif
  m_eProjection = kProjection;
  ccSetProjectionMatrixDirty();
}

void CCDirector::setGLDefaultValues() {
  setAlphaBlending(true);
  setDepthTest(false);
  setProjection(m_eProjection);
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
}

void CCDirector::setAlphaBlending(bool bOn) {
  if (bOn) {
    ccGLBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);  // premultiplied alpha
  } else {
    ccGLBlendFunc(GL_ONE, GL_ZERO);
  }
}

void CCDirector::setDepthTest(bool bOn) {
  // Flushed before the depth state changes, so that quads batched so far are drawn under the old
  // state.
  CCQuadBatch::flush();
  if (bOn) {
    glClearDepth(1.0f);
    glEnable(GL_DEPTH_TEST);
    // Equal depth passes, so of two fragments at the same depth the later one wins.
    glDepthFunc(GL_LEQUAL);
  } else {
    glDisable(GL_DEPTH_TEST);
  }
}

}  // namespace cocos2d
