// Design-resolution fitting and touch bookkeeping. Touches live in a small
// table by pointer id: created on begin, updated on move, released on end or
// cancel; events for unknown ids are ignored.
#include "CCEGLViewProtocol.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "CCQuadBatch.h"
#include "CCSet.h"
#include "CCTouch.h"
#include "CCTouchDispatcher.h"

namespace cocos2d {

namespace {

// Live touches by pointer id. The view is a singleton, so is this table.
std::map<int, CCTouch*> s_touches;

}  // namespace

// Both scales start at 1 because every conversion divides by them. The unknown policy makes the
// first setFrameSize take the frame itself as the design area.
CCEGLViewProtocol::CCEGLViewProtocol()
    : m_pDelegate(nullptr), m_fScaleX(1.0f), m_fScaleY(1.0f), m_eResolutionPolicy(kResolutionUnKnown) {}

// Touches still down are released without telling the delegate that they ended.
CCEGLViewProtocol::~CCEGLViewProtocol() {
    for (auto& entry : s_touches) entry.second->release();
    s_touches.clear();
}

const CCSize& CCEGLViewProtocol::getFrameSize() const { return m_obScreenSize; }

// A frame size change under a set policy runs the whole fit again, including the
// onDesignResolutionChanged hook. Without a policy the hook is not called here.
void CCEGLViewProtocol::setFrameSize(float width, float height) {
    m_obScreenSize = CCSize(width, height);
    if (m_eResolutionPolicy == kResolutionUnKnown) {
        m_obDesignResolutionSize = m_obScreenSize;
        m_obViewPortRect = CCRect(0, 0, width, height);
        m_fScaleX = m_fScaleY = 1.0f;
    } else {
        // Keep the design area fitted to the new frame.
        setDesignResolutionSize(m_obDesignResolutionSize.width, m_obDesignResolutionSize.height, m_eResolutionPolicy);
    }
}

// Under the no-border policy the design area can overflow the frame, so only frame / scale of it
// shows. A 500 x 500 design in a 1000 x 500 frame gets scale 2 and shows 500 x 250.
CCSize CCEGLViewProtocol::getVisibleSize() const {
    if (m_eResolutionPolicy == kResolutionNoBorder) {
        return CCSize(m_obScreenSize.width / m_fScaleX, m_obScreenSize.height / m_fScaleY);
    }
    return m_obDesignResolutionSize;
}

// The hidden part is split evenly between both sides: in the 500 x 500 example above the origin is
// (0, (500 - 250) / 2) = (0, 125).
CCPoint CCEGLViewProtocol::getVisibleOrigin() const {
    if (m_eResolutionPolicy == kResolutionNoBorder) {
        return CCPoint((m_obDesignResolutionSize.width - m_obScreenSize.width / m_fScaleX) / 2,
                       (m_obDesignResolutionSize.height - m_obScreenSize.height / m_fScaleY) / 2);
    }
    return CCPoint(0, 0);
}

// A bad size, the unknown policy or a frame without a size leaves the current fit untouched, so
// the frame size has to be set first.
void CCEGLViewProtocol::setDesignResolutionSize(float width, float height, ResolutionPolicy resolutionPolicy) {
    if (width <= 0 || height <= 0 || resolutionPolicy == kResolutionUnKnown) return;
    if (m_obScreenSize.width <= 0 || m_obScreenSize.height <= 0) return;
    m_obDesignResolutionSize = CCSize(width, height);
    m_fScaleX = m_obScreenSize.width / width;
    m_fScaleY = m_obScreenSize.height / height;
    switch (resolutionPolicy) {
        // The larger scale fills the frame and crops; the smaller one below fits everything in and
        // leaves bars. A 500 x 500 design in a 1000 x 500 frame gives scales 2 and 1, hence 2 here
        // and 1 for show-all.
        case kResolutionNoBorder: m_fScaleX = m_fScaleY = std::max(m_fScaleX, m_fScaleY); break;
        case kResolutionShowAll: m_fScaleX = m_fScaleY = std::min(m_fScaleX, m_fScaleY); break;
        case kResolutionFixedHeight:
            m_fScaleX = m_fScaleY;
            // Rounding up keeps the design area from falling short of the frame: width 1001 at
            // scale 2 gives 501 points, a view-port of 1002 pixels.
            m_obDesignResolutionSize.width = std::ceil(m_obScreenSize.width / m_fScaleX);
            break;
        case kResolutionFixedWidth:
            m_fScaleY = m_fScaleX;
            m_obDesignResolutionSize.height = std::ceil(m_obScreenSize.height / m_fScaleY);
            break;
        // Other policies keep the two scales independent, which may stretch the picture.
        default: break;
    }
    float viewPortW = m_obDesignResolutionSize.width * m_fScaleX;
    float viewPortH = m_obDesignResolutionSize.height * m_fScaleY;
    // Centring gives a negative origin when the view-port is larger than the frame, and bars of
    // equal width when it is smaller.
    m_obViewPortRect = CCRect((m_obScreenSize.width - viewPortW) / 2, (m_obScreenSize.height - viewPortH) / 2,
                              viewPortW, viewPortH);
    // Stored before the hook runs, so an override that asks for the visible size or origin gets
    // the new fit.
    m_eResolutionPolicy = resolutionPolicy;
    onDesignResolutionChanged();
}

const CCSize& CCEGLViewProtocol::getDesignResolutionSize() const { return m_obDesignResolutionSize; }

void CCEGLViewProtocol::setTouchDelegate(EGLTouchDelegate* delegate) { m_pDelegate = delegate; }

void CCEGLViewProtocol::setViewPortInPoints(float x, float y, float w, float h) {
    // Quads batched so far must be drawn under the old view-port before it changes.
    CCQuadBatch::flush();
    glViewport(static_cast<GLint>(x * m_fScaleX + m_obViewPortRect.origin.x),
               static_cast<GLint>(y * m_fScaleY + m_obViewPortRect.origin.y), static_cast<GLsizei>(w * m_fScaleX),
               static_cast<GLsizei>(h * m_fScaleY));
}

void CCEGLViewProtocol::setScissorInPoints(float x, float y, float w, float h) {
    CCQuadBatch::flush();
    glScissor(static_cast<GLint>(x * m_fScaleX + m_obViewPortRect.origin.x),
              static_cast<GLint>(y * m_fScaleY + m_obViewPortRect.origin.y), static_cast<GLsizei>(w * m_fScaleX),
              static_cast<GLsizei>(h * m_fScaleY));
}

bool CCEGLViewProtocol::isScissorEnabled() { return glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE; }

// Undoes the mapping of setScissorInPoints from the box GL holds. Pixels were truncated there, so
// the result can differ slightly: 10.3 points at scale 2 become pixel 20 and come back as 10.
CCRect CCEGLViewProtocol::getScissorRect() {
    GLint params[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_SCISSOR_BOX, params);
    return CCRect((params[0] - m_obViewPortRect.origin.x) / m_fScaleX,
                  (params[1] - m_obViewPortRect.origin.y) / m_fScaleY, params[2] / m_fScaleX, params[3] / m_fScaleY);
}

// Null becomes an empty name, since a std::string cannot be assigned from null.
void CCEGLViewProtocol::setViewName(const char* viewName) { m_szViewName = viewName ? viewName : ""; }

// The y axis is not flipped. The view-port is centred, so its origin serves as the margin from the
// top as well as from the bottom. Points in the bars come out negative or beyond the design size.
CCPoint CCEGLViewProtocol::convertFramePointToDesign(float x, float y) const {
    return CCPoint((x - m_obViewPortRect.origin.x) / m_fScaleX, (y - m_obViewPortRect.origin.y) / m_fScaleY);
}

void CCEGLViewProtocol::dispatchTouches(TouchPhase phase, int num, int ids[], float xs[], float ys[]) {
    // The set lives only for this call, so a delegate must not keep its pointer.
    CCSet set;
    for (int i = 0; i < num; ++i) {
        CCPoint point = convertFramePointToDesign(xs[i], ys[i]);
        auto found = s_touches.find(ids[i]);
        CCTouch* touch = nullptr;
        if (phase == kTouchBegan) {
            if (found != s_touches.end()) continue;  // already down
            // The table owns this reference until the touch ends or is cancelled.
            touch = new CCTouch();
            s_touches[ids[i]] = touch;
        } else {
            if (found == s_touches.end()) continue;
            touch = found->second;
        }
        touch->setTouchInfo(ids[i], point.x, point.y);
        set.addObject(touch);
    }
    // The table is kept up to date even without a delegate, so touches are still released at their
    // end.
    if (set.count() > 0 && m_pDelegate) {
        switch (phase) {
            case kTouchBegan: m_pDelegate->touchesBegan(&set, nullptr); break;
            case kTouchMoved: m_pDelegate->touchesMoved(&set, nullptr); break;
            case kTouchEnded: m_pDelegate->touchesEnded(&set, nullptr); break;
            case kTouchCancelled: m_pDelegate->touchesCancelled(&set, nullptr); break;
        }
    }
    // Release waits until the delegate has returned, because the set hands it these same objects.
    // Looking each id up again also copes with an id listed twice.
    if (phase == kTouchEnded || phase == kTouchCancelled) {
        for (int i = 0; i < num; ++i) {
            auto found = s_touches.find(ids[i]);
            if (found == s_touches.end()) continue;
            found->second->release();
            s_touches.erase(found);
        }
    }
}

// Only the first point counts. The shared touch stays out of the table, so its id 0 cannot clash
// with the left button's touch 0.
void CCEGLViewProtocol::dispatchMouse(MouseKind kind, int num, float xs[], float ys[]) {
    if (num < 1 || !m_pDelegate) return;
    static CCTouch* s_mouseTouch = new CCTouch();  // lives for the process
    CCPoint point = convertFramePointToDesign(xs[0], ys[0]);
    s_mouseTouch->setTouchInfo(0, point.x, point.y);
    CCSet set;
    set.addObject(s_mouseTouch);
    switch (kind) {
        case kMouseHover: m_pDelegate->touchesHover(&set, nullptr); break;
        case kMouseRightBegan: m_pDelegate->rightTouchesBegan(&set, nullptr); break;
        case kMouseRightMoved: m_pDelegate->rightTouchesMoved(&set, nullptr); break;
        case kMouseRightEnded: m_pDelegate->rightTouchesEnded(&set, nullptr); break;
    }
}

void CCEGLViewProtocol::handleMouseHover(int num, int[], float xs[], float ys[]) {
    dispatchMouse(kMouseHover, num, xs, ys);
}

void CCEGLViewProtocol::handleRightTouchesBegin(int num, int[], float xs[], float ys[]) {
    dispatchMouse(kMouseRightBegan, num, xs, ys);
}

void CCEGLViewProtocol::handleRightTouchesMove(int num, int[], float xs[], float ys[]) {
    dispatchMouse(kMouseRightMoved, num, xs, ys);
}

void CCEGLViewProtocol::handleRightTouchesEnd(int num, int[], float xs[], float ys[]) {
    dispatchMouse(kMouseRightEnded, num, xs, ys);
}

void CCEGLViewProtocol::handleTouchesBegin(int num, int ids[], float xs[], float ys[]) {
    dispatchTouches(kTouchBegan, num, ids, xs, ys);
}

// Moves of a finger whose begin was refused, for instance outside the view-port, find no table
// entry and are dropped.
void CCEGLViewProtocol::handleTouchesMove(int num, int ids[], float xs[], float ys[]) {
    dispatchTouches(kTouchMoved, num, ids, xs, ys);
}

void CCEGLViewProtocol::handleTouchesEnd(int num, int ids[], float xs[], float ys[]) {
    dispatchTouches(kTouchEnded, num, ids, xs, ys);
}

void CCEGLViewProtocol::handleTouchesCancel(int num, int ids[], float xs[], float ys[]) {
    dispatchTouches(kTouchCancelled, num, ids, xs, ys);
}

}  // namespace cocos2d
