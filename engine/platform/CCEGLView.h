// The game window: one SDL window with an OpenGL 2.1 context, made by the
// first call of sharedOpenGLView(). The window is created hidden and shown
// when its frame size is first set, so it never flashes at a provisional
// size; it works the same under Xvfb. pollEvents() is the run loop's message
// pump: mouse to touches, keys to the keypad dispatcher, window close to the
// close handler, exposure to a redraw.
#pragma once

#include <functional>
#include <string>

#include "CCEGLViewProtocol.h"

struct SDL_Window;
union SDL_Event;
typedef void* SDL_GLContext;

namespace cocos2d {

class CCEGLView : public CCEGLViewProtocol {
public:
    // Null when the window or its OpenGL context cannot be created.
    static CCEGLView* sharedOpenGLView();

    // Destroys the window and context, posts SDL_QUIT and deletes the view;
    // the next sharedOpenGLView() would make a new one.
    void end() override;
    bool isOpenGLReady() override;
    void swapBuffers() override;
    // Resizes the window's client area, titles it with the view name,
    // centres and shows it.
    void setFrameSize(float width, float height) override;
    void setViewName(const char* viewName) override;

    // Handles every waiting event. Answers false once SDL_QUIT was seen.
    bool pollEvents();
    // Handles one event as pollEvents does (for callers with their own pump).
    // Answers false for SDL_QUIT.
    bool handleEvent(const SDL_Event& event);

    // Sees each event first; answering true consumes it.
    typedef std::function<bool(const SDL_Event&)> EventFilter;
    void setEventFilter(EventFilter filter) { m_eventFilter = std::move(filter); }
    // Called when the user closes the window (default: end()).
    void setCloseHandler(std::function<void()> handler) { m_closeHandler = std::move(handler); }

    SDL_Window* getWindow() const { return m_pWindow; }
    bool isMouseCaptured() const { return m_bCaptured; }

protected:
    CCEGLView();
    ~CCEGLView() override;
    bool create();
    bool initGL();
    void destroyWindow();
    void onDesignResolutionChanged() override;

    void onMouseButton(const SDL_Event& event, bool down);
    void onMouseMotion(const SDL_Event& event);
    void onKey(const SDL_Event& event, bool down);
    bool isInViewPort(float x, float y) const;

    SDL_Window* m_pWindow;
    SDL_GLContext m_context;
    bool m_bCaptured;
    bool m_bShown;
    unsigned int m_uButtons;  // mouse buttons held, as SDL_BUTTON masks
    EventFilter m_eventFilter;
    std::function<void()> m_closeHandler;
};

}  // namespace cocos2d
