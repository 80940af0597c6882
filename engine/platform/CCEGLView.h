// The game window: one SDL window with an OpenGL 2.1 context, made by the
// first call of sharedOpenGLView(). The window is created hidden and shown
// when its frame size is first set, so it never flashes at a provisional
// size; it works the same under Xvfb. pollEvents() is the run loop's message
// pump: the left button and the fingers of a touch screen to touches, the
// right button and a button-less move to the mouse's own kinds, keys (as Windows virtual-key codes) to the key
// stroke hook and the keypad dispatcher, typing to the keyboard focus, window
// close to the close handler, exposure to a redraw.
#pragma once

#include <functional>
#include <string>

#include "CCEGLViewProtocol.h"

struct SDL_Window;
union SDL_Event;
typedef void* SDL_GLContext;

namespace cocos2d {

// A text field drawn inside the window that takes the keyboard while it is
// open (the edit box's input box). Keys and typed text go to it instead of
// the game; a press of either mouse button outside it takes the focus away.
class CCKeyboardFocus {
public:
    virtual ~CCKeyboardFocus() = default;
    virtual void onFocusKey(int virtualKey, bool down) = 0;
    // Whole code points, UTF-8.
    virtual void onFocusText(const char* utf8) = 0;
    // Window pixels, origin top left.
    virtual bool containsWindowPoint(float x, float y) const = 0;
    virtual void onFocusLost() = 0;
};

// Window message number of a hot key, as the scripts' hot-key handlers know it.
const unsigned int kHotKeyMessage = 786;

class CCEGLView : public CCEGLViewProtocol {
public:
    // Null when the window or its OpenGL context cannot be created.
    static CCEGLView* sharedOpenGLView();

    // Judges the driver's version text (GL_VERSION) when the context is
    // made, before anything else uses it; a driver too old for the game ends
    // the process there. Set before the first sharedOpenGLView().
    typedef void (*GLVersionCheck)(const char* versionText);
    static void setGLVersionCheck(GLVersionCheck check);
    // Makes the check see this text instead of the driver's ("" restores).
    static void setGLVersionTextForTesting(const char* text);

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
    // Events of a type registered with SDL_RegisterEvents go to the handler
    // set for that type (an empty handler removes it); services that work on
    // other threads post them to reach the main thread.
    typedef std::function<void(const SDL_Event&)> UserEventHandler;
    static void setUserEventHandler(unsigned int eventType, UserEventHandler handler);
    // Called when the user closes the window (default: end()).
    void setCloseHandler(std::function<void()> handler) { m_closeHandler = std::move(handler); }

    // Sees every key going down (also auto-repeat) and up, as a virtual-key
    // code, before the window's own key handling.
    typedef std::function<void(bool down, int virtualKey)> KeyStrokeHook;
    void setKeyStrokeHook(KeyStrokeHook hook) { m_keyStrokeHook = std::move(hook); }

    // Receives hot keys as (kHotKeyMessage, id, modifiers | virtualKey << 16,
    // processed flag starting false).
    typedef std::function<int(unsigned int message, unsigned int wParam, int lParam, bool* processed)> HotKeyHook;
    void setHotKeyCallback(HotKeyHook hook) { m_hotKeyHook = std::move(hook); }
    // Called by whatever watches the registered hot keys.
    void dispatchHotKey(unsigned int id, unsigned int modifiers, unsigned int virtualKey);

    // Null clears the focus; setting a new one does not tell the old one.
    void setKeyboardFocus(CCKeyboardFocus* focus);
    CCKeyboardFocus* getKeyboardFocus() const { return m_pKeyboardFocus; }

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
    void onRightButton(float x, float y, bool down);
    void onFinger(const SDL_Event& event);
    // The Windows word parameter (MK_* flags) of a mouse event now.
    unsigned int mouseWord() const;
    // A press outside the focused field ends its editing first.
    void takeFocusAwayFor(float x, float y);
    bool isInViewPort(float x, float y) const;
    void onSystemEvent(const SDL_Event& event);

    SDL_Window* m_pWindow;
    SDL_GLContext m_context;
    bool m_bCaptured;
    bool m_bShown;
    unsigned int m_uButtons;  // mouse buttons held, as SDL_BUTTON masks
    unsigned int m_uKeyModifiers;  // KMOD_* flags the last key event reported
    EventFilter m_eventFilter;
    std::function<void()> m_closeHandler;
    KeyStrokeHook m_keyStrokeHook;
    HotKeyHook m_hotKeyHook;
    CCKeyboardFocus* m_pKeyboardFocus;
};

}  // namespace cocos2d
