// The window-independent half of the game view: frame (window client) size,
// design resolution with its fitting policy, the view-port that results, and
// turning window-pixel pointer positions into engine touches. The SDL window
// itself is CCEGLView.
#pragma once

#include <string>

#include "CCGeometry.h"

namespace cocos2d {

class CCSet;
class CCTouch;
class EGLTouchDelegate;

enum ResolutionPolicy {
    // The whole design area fills the frame; the picture may be stretched.
    kResolutionExactFit,
    // The frame is filled without stretching; parts of the design area may be cut.
    kResolutionNoBorder,
    // The whole design area is shown without stretching; bars may remain.
    kResolutionShowAll,
    // The design height fills the frame; the width follows the frame's aspect.
    kResolutionFixedHeight,
    // The design width fills the frame; the height follows the frame's aspect.
    kResolutionFixedWidth,
    kResolutionUnKnown,
};

class CCEGLViewProtocol {
public:
    CCEGLViewProtocol();
    virtual ~CCEGLViewProtocol();

    virtual void end() = 0;
    virtual bool isOpenGLReady() = 0;
    virtual void swapBuffers() = 0;
    virtual void setIMEKeyboardState(bool open) {}

    virtual const CCSize& getFrameSize() const;
    // Sets the frame size; the design size follows it until a design
    // resolution is set.
    virtual void setFrameSize(float width, float height);
    virtual CCSize getVisibleSize() const;
    virtual CCPoint getVisibleOrigin() const;
    virtual void setDesignResolutionSize(float width, float height, ResolutionPolicy resolutionPolicy);
    virtual const CCSize& getDesignResolutionSize() const;

    virtual void setTouchDelegate(EGLTouchDelegate* delegate);
    EGLTouchDelegate* getTouchDelegate() const { return m_pDelegate; }

    // GL view-port and scissor from a rectangle in design points.
    virtual void setViewPortInPoints(float x, float y, float w, float h);
    virtual void setScissorInPoints(float x, float y, float w, float h);
    virtual bool isScissorEnabled();
    virtual CCRect getScissorRect();

    virtual void setViewName(const char* viewName);
    const char* getViewName() const { return m_szViewName.c_str(); }

    // Pointer input in window pixels (origin top left). ids identify pointers.
    virtual void handleTouchesBegin(int num, int ids[], float xs[], float ys[]);
    virtual void handleTouchesMove(int num, int ids[], float xs[], float ys[]);
    virtual void handleTouchesEnd(int num, int ids[], float xs[], float ys[]);
    virtual void handleTouchesCancel(int num, int ids[], float xs[], float ys[]);
    // The mouse's own kinds: hover (moving with no button) and the right
    // button. They carry one pointer, kept in one process-wide touch (id 0)
    // whose previous point is the last mouse position.
    virtual void handleMouseHover(int num, int ids[], float xs[], float ys[]);
    virtual void handleRightTouchesBegin(int num, int ids[], float xs[], float ys[]);
    virtual void handleRightTouchesMove(int num, int ids[], float xs[], float ys[]);
    virtual void handleRightTouchesEnd(int num, int ids[], float xs[], float ys[]);

    // A window-pixel position in design points (origin top left).
    CCPoint convertFramePointToDesign(float x, float y) const;

    const CCRect& getViewPortRect() const { return m_obViewPortRect; }
    float getScaleX() const { return m_fScaleX; }
    float getScaleY() const { return m_fScaleY; }
    ResolutionPolicy getResolutionPolicy() const { return m_eResolutionPolicy; }

protected:
    // Called after the design resolution changed (the director takes its size).
    virtual void onDesignResolutionChanged() {}

    enum TouchPhase { kTouchBegan, kTouchMoved, kTouchEnded, kTouchCancelled };
    void dispatchTouches(TouchPhase phase, int num, int ids[], float xs[], float ys[]);
    enum MouseKind { kMouseHover, kMouseRightBegan, kMouseRightMoved, kMouseRightEnded };
    void dispatchMouse(MouseKind kind, int num, float xs[], float ys[]);

    EGLTouchDelegate* m_pDelegate;
    CCSize m_obScreenSize;
    CCSize m_obDesignResolutionSize;
    CCRect m_obViewPortRect;
    std::string m_szViewName;
    float m_fScaleX;
    float m_fScaleY;
    ResolutionPolicy m_eResolutionPolicy;
};

}  // namespace cocos2d
