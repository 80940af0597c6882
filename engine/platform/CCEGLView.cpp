// The SDL window, its GL context and the event pump. Mouse input follows the
// Windows window procedure: each mouse event is given the word parameter a
// Windows mouse message would carry (buttons held, Shift, Ctrl), and a press
// or move acts only when that word is exactly one button (or none, for a
// hover). A left press inside the view-port captures the mouse and begins
// touch 0, motion while captured moves it, the release ends it. Each finger
// of a touch screen is a touch of its own.
#include "CCEGLView.h"

#include <map>
#include <string>

#include <GL/glew.h>
#include <SDL.h>

#include "CCCommon.h"
#include "CCDirector.h"
#include "CCFrameGate.h"
#include "CCFrameMemory.h"
#include "CCGLFramebufferFunctions.h"
#include "CCHotKeyGrabs.h"
#include "CCKeypadDispatcher.h"
#include "CCMessageBox.h"
#include "CCQuadBatch.h"
#include "CCVirtualKeys.h"
#include "ccGLStateCache.h"

namespace cocos2d {

namespace {

CCEGLView* s_sharedView = nullptr;
CCEGLView::GLVersionCheck s_glVersionCheck = nullptr;
std::string s_glVersionOverride;

// Provisional size until the real one is set at start-up.
const int kInitialSize = 1000;

// GLEW's own text for a failed glewInit. GLEW 2.2 has none for a missing GLX
// display (it answers "Unknown error"), the usual failure when SDL made the
// context through another video driver because there is no X display.
std::string glewFailureText(GLenum status) {
    if (status == GLEW_ERROR_NO_GLX_DISPLAY) {
        return "no GLX display; GLEW loads OpenGL through GLX, which needs an X display";
    }
    return reinterpret_cast<const char*>(glewGetErrorString(status));
}

// Logs why the window cannot be used (the engine log is standard error, and
// a message box cannot be shown where no window can be made) and tells the
// player in a message box.
void reportUnusableWindow(const std::string& reason) {
    const char* driver = SDL_GetCurrentVideoDriver();
    CCLog("cannot use OpenGL in the game window (SDL video driver %s): %s", driver ? driver : "none", reason.c_str());
    CCMessageBox(reason.c_str(), "OpenGL error");
}

}  // namespace

CCEGLView* CCEGLView::sharedOpenGLView() {
    if (!s_sharedView) {
        CCEGLView* view = new CCEGLView();
        if (!view->create()) {
            delete view;
            return nullptr;
        }
        s_sharedView = view;
    }
    return s_sharedView;
}

CCEGLView::CCEGLView()
    : m_pWindow(nullptr),
      m_context(nullptr),
      m_bCaptured(false),
      m_bShown(false),
      m_uButtons(0),
      m_uKeyModifiers(0),
      m_pKeyboardFocus(nullptr) {}

CCEGLView::~CCEGLView() {
    destroyWindow();
    if (s_sharedView == this) s_sharedView = nullptr;
}

bool CCEGLView::create() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        CCLog("cannot initialise SDL video: %s", SDL_GetError());
        return false;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    m_pWindow = SDL_CreateWindow(m_szViewName.c_str(), 0, 0, kInitialSize, kInitialSize,
                                 SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!m_pWindow) {
        CCLog("cannot create the game window: %s", SDL_GetError());
        return false;
    }
    if (!initGL()) {
        destroyWindow();
        return false;
    }
    m_obScreenSize = CCSize(kInitialSize, kInitialSize);
    m_obDesignResolutionSize = m_obScreenSize;
    m_obViewPortRect = CCRect(0, 0, kInitialSize, kInitialSize);
    return true;
}

bool CCEGLView::initGL() {
    ccKeepFrameMemory();
    m_context = SDL_GL_CreateContext(m_pWindow);
    if (!m_context) {
        CCLog("cannot create an OpenGL context: %s", SDL_GetError());
        return false;
    }
    SDL_GL_MakeCurrent(m_pWindow, m_context);
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    if (!s_glVersionOverride.empty()) version = s_glVersionOverride.c_str();
    CCLog("OpenGL version = %s", version ? version : "(none)");
    if (s_glVersionCheck) s_glVersionCheck(version ? version : "");
    glewExperimental = GL_TRUE;
    GLenum status = glewInit();
    if (status != GLEW_OK) {
        reportUnusableWindow(glewFailureText(status));
        return false;
    }
    glGetError();  // GLEW may leave an error behind on core-less contexts
    if (GLEW_ARB_vertex_shader && GLEW_ARB_fragment_shader) {
        CCLog("Ready for GLSL");
    } else {
        CCLog("Not totally ready :(");
    }
    CCLog(glewIsSupported("GL_VERSION_2_0") ? "Ready for OpenGL 2.0" : "OpenGL 2.0 not supported");
    if (!bindFramebufferFunctions()) {
        reportUnusableWindow("No OpenGL framebuffer support. Please upgrade the driver of your video card.");
        return false;
    }
    glEnable(GL_VERTEX_PROGRAM_POINT_SIZE);
    // Vsync would hold the run loop to the display; the frame gate paces frames.
    SDL_GL_SetSwapInterval(0);
    ccGLInvalidateStateCache();
    return true;
}

void CCEGLView::setGLVersionCheck(GLVersionCheck check) { s_glVersionCheck = check; }

void CCEGLView::setGLVersionTextForTesting(const char* text) { s_glVersionOverride = text ? text : ""; }

void CCEGLView::destroyWindow() {
    if (m_context) {
        SDL_GL_DeleteContext(m_context);
        m_context = nullptr;
    }
    if (m_pWindow) {
        SDL_DestroyWindow(m_pWindow);
        m_pWindow = nullptr;
    }
    if (m_bCaptured) {
        SDL_CaptureMouse(SDL_FALSE);
        m_bCaptured = false;
    }
}

void CCEGLView::end() {
    destroyWindow();
    SDL_Event quit;
    SDL_zero(quit);
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    delete this;
}

bool CCEGLView::isOpenGLReady() { return m_context != nullptr; }

void CCEGLView::swapBuffers() {
    CCQuadBatch::flush();
    if (m_pWindow) SDL_GL_SwapWindow(m_pWindow);
}

void CCEGLView::setViewName(const char* viewName) {
    CCEGLViewProtocol::setViewName(viewName);
    if (m_pWindow) SDL_SetWindowTitle(m_pWindow, m_szViewName.c_str());
}

void CCEGLView::setFrameSize(float width, float height) {
    if (width < 1 || height < 1) return;
    if (m_pWindow) {
        SDL_SetWindowTitle(m_pWindow, m_szViewName.c_str());
        SDL_SetWindowSize(m_pWindow, static_cast<int>(width), static_cast<int>(height));
        SDL_SetWindowPosition(m_pWindow, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
        if (!m_bShown) {
            SDL_ShowWindow(m_pWindow);
            m_bShown = true;
        }
    }
    CCEGLViewProtocol::setFrameSize(width, height);
    onDesignResolutionChanged();
    s_bRedrawThisFrame = true;
}

void CCEGLView::onDesignResolutionChanged() {
    CCDirector* director = CCDirector::sharedDirector();
    if (director && director->getOpenGLView() == this) {
        director->m_obWinSizeInPoints = getDesignResolutionSize();
        director->setGLDefaultValues();
    }
}

bool CCEGLView::isInViewPort(float x, float y) const {
    const CCRect& viewPort = m_obViewPortRect;
    if (viewPort.size.width <= 0 || viewPort.size.height <= 0) return true;
    return viewPort.containsPoint(CCPoint(x, m_obScreenSize.height - y));
}

void CCEGLView::takeFocusAwayFor(float x, float y) {
    CCKeyboardFocus* focus = m_pKeyboardFocus;
    if (focus && !focus->containsWindowPoint(x, y)) focus->onFocusLost();
}

unsigned int CCEGLView::mouseWord() const { return mouseWordParameter(m_uButtons, m_uKeyModifiers); }

void CCEGLView::onMouseButton(const SDL_Event& event, bool down) {
    if (event.button.which == SDL_TOUCH_MOUSEID) return;
    Uint32 button = SDL_BUTTON(event.button.button);
    m_uButtons = down ? (m_uButtons | button) : (m_uButtons & ~button);
    int id = 0;
    float x = static_cast<float>(event.button.x);
    float y = static_cast<float>(event.button.y);
    if (down) takeFocusAwayFor(x, y);
    if (event.button.button == SDL_BUTTON_RIGHT) {
        onRightButton(x, y, down);
        return;
    }
    if (event.button.button != SDL_BUTTON_LEFT) return;
    if (down) {
        // Only the left button alone, with neither Shift nor Ctrl, starts a touch.
        if (!m_pDelegate || mouseWord() != kMouseWordLeftButton || !isInViewPort(x, y)) return;
        SDL_CaptureMouse(SDL_TRUE);
        m_bCaptured = true;
        handleTouchesBegin(1, &id, &x, &y);
    } else if (m_bCaptured) {
        handleTouchesEnd(1, &id, &x, &y);
        SDL_CaptureMouse(SDL_FALSE);
        m_bCaptured = false;
    }
}

void CCEGLView::onRightButton(float x, float y, bool down) {
    int id = 0;
    if (down) {
        // Only the right button alone, with neither Shift nor Ctrl, starts a
        // right touch; the capture is shared with the left button.
        if (!m_pDelegate || mouseWord() != kMouseWordRightButton || !isInViewPort(x, y)) return;
        SDL_CaptureMouse(SDL_TRUE);
        m_bCaptured = true;
        handleRightTouchesBegin(1, &id, &x, &y);
    } else if (m_bCaptured) {
        handleRightTouchesEnd(1, &id, &x, &y);
        SDL_CaptureMouse(SDL_FALSE);
        m_bCaptured = false;
    }
}

void CCEGLView::onMouseMotion(const SDL_Event& event) {
    if (event.motion.which == SDL_TOUCH_MOUSEID) return;
    int id = 0;
    float x = static_cast<float>(event.motion.x);
    float y = static_cast<float>(event.motion.y);
    const unsigned int word = mouseWord();
    if (m_bCaptured && word == kMouseWordLeftButton) {
        handleTouchesMove(1, &id, &x, &y);
    } else if (m_bCaptured && word == kMouseWordRightButton) {
        handleRightTouchesMove(1, &id, &x, &y);
    } else if (!m_bCaptured && word == 0) {
        handleMouseHover(1, &id, &x, &y);
    }
}

void CCEGLView::onFinger(const SDL_Event& event) {
    const SDL_TouchFingerEvent& finger = event.tfinger;
    // The mouse's own copy of its clicks: the mouse events stand for them.
    if (finger.touchId == SDL_MOUSE_TOUCHID) return;
    if (!m_pWindow || (finger.windowID != 0 && finger.windowID != SDL_GetWindowID(m_pWindow))) return;
    int width = 0, height = 0;
    SDL_GetWindowSize(m_pWindow, &width, &height);
    // SDL gives the point as a fraction of the window; the handlers take window pixels.
    float x = finger.x * static_cast<float>(width);
    float y = finger.y * static_cast<float>(height);
    int id = static_cast<int>(finger.fingerId);
    switch (event.type) {
        case SDL_FINGERDOWN:
            takeFocusAwayFor(x, y);
            // A finger put down outside the view-port begins nothing; one
            // that began inside keeps its moves and its end wherever it goes.
            if (!m_pDelegate || !isInViewPort(x, y)) return;
            handleTouchesBegin(1, &id, &x, &y);
            break;
        case SDL_FINGERMOTION: handleTouchesMove(1, &id, &x, &y); break;
        case SDL_FINGERUP: handleTouchesEnd(1, &id, &x, &y); break;
        default: break;
    }
}

void CCEGLView::onKey(const SDL_Event& event, bool down) {
    const SDL_Keycode key = event.key.keysym.sym;
    const Uint16 mod = event.key.keysym.mod;
    // The modifier state after this key, in event order, for the mouse's word.
    m_uKeyModifiers = mod;
    if (isSystemKey(key, mod)) return;
    const int virtualKey = virtualKeyFromSDL(key, mod);
    if (m_pKeyboardFocus) {
        m_pKeyboardFocus->onFocusKey(virtualKey, down);
        return;
    }
    if (virtualKey != 0 && m_keyStrokeHook) m_keyStrokeHook(down, virtualKey);
    CCDirector* director = CCDirector::sharedDirector();
    CCKeypadDispatcher* keypad = director ? director->getKeypadDispatcher() : nullptr;
    if (!keypad) return;
    const bool shift = (mod & KMOD_SHIFT) != 0;
    if (!down) {
        if (key == SDLK_ESCAPE) keypad->dispatchKeypadMSG(kTypeBackReleased);
    } else if (key == SDLK_ESCAPE || (shift && key == SDLK_F1)) {
        keypad->dispatchKeypadMSG(kTypeBackClicked);
    } else if (shift && key == SDLK_F2) {
        keypad->dispatchKeypadMSG(kTypeMenuClicked);
    }
}

void CCEGLView::dispatchHotKey(unsigned int id, unsigned int modifiers, unsigned int virtualKey) {
    if (!m_hotKeyHook) return;
    bool processed = false;
    const int lParam = static_cast<int>((modifiers & 0xFFFFu) | (virtualKey << 16));
    m_hotKeyHook(kHotKeyMessage, id, lParam, &processed);
}

void CCEGLView::setKeyboardFocus(CCKeyboardFocus* focus) {
    if (focus == m_pKeyboardFocus) return;
    m_pKeyboardFocus = focus;
    if (focus) {
        SDL_StartTextInput();
    } else {
        SDL_StopTextInput();
    }
}

void CCEGLView::onSystemEvent(const SDL_Event& event) {
    unsigned int id = 0, modifiers = 0, virtualKey = 0;
    if (hotKeyFromEvent(event, &id, &modifiers, &virtualKey)) dispatchHotKey(id, modifiers, virtualKey);
}

namespace {

std::map<unsigned int, CCEGLView::UserEventHandler>& userEventHandlers() {
    static std::map<unsigned int, CCEGLView::UserEventHandler> handlers;
    return handlers;
}

}  // namespace

void CCEGLView::setUserEventHandler(unsigned int eventType, UserEventHandler handler) {
    if (handler) {
        userEventHandlers()[eventType] = std::move(handler);
    } else {
        userEventHandlers().erase(eventType);
    }
}

bool CCEGLView::handleEvent(const SDL_Event& event) {
    if (m_eventFilter && m_eventFilter(event)) return event.type != SDL_QUIT;
    if (event.type >= SDL_USEREVENT) {
        const auto found = userEventHandlers().find(event.type);
        if (found != userEventHandlers().end()) {
            const UserEventHandler handler = found->second;  // it may replace itself
            handler(event);
        }
        return true;
    }
    switch (event.type) {
        case SDL_QUIT: return false;
        case SDL_MOUSEBUTTONDOWN: onMouseButton(event, true); break;
        case SDL_MOUSEBUTTONUP: onMouseButton(event, false); break;
        case SDL_MOUSEMOTION: onMouseMotion(event); break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: onFinger(event); break;
        case SDL_KEYDOWN: onKey(event, true); break;
        case SDL_KEYUP: onKey(event, false); break;
        case SDL_TEXTINPUT:
            // Without a focused field there is nothing in the game to type into.
            if (m_pKeyboardFocus) m_pKeyboardFocus->onFocusText(event.text.text);
            break;
        case SDL_SYSWMEVENT: onSystemEvent(event); break;
        case SDL_WINDOWEVENT:
            if (m_pWindow && event.window.windowID == SDL_GetWindowID(m_pWindow)) {
                if (event.window.event == SDL_WINDOWEVENT_EXPOSED) {
                    s_bRedrawThisFrame = true;
                } else if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
                    if (m_closeHandler) {
                        m_closeHandler();
                    } else {
                        end();
                        return true;  // the view is gone; SDL_QUIT follows
                    }
                }
            }
            break;
        default: break;
    }
    return true;
}

bool CCEGLView::pollEvents() {
    SDL_Event event;
    bool running = true;
    while (SDL_PollEvent(&event)) {
        // end() may delete the view while handling an event; keep only the answer.
        CCEGLView* view = s_sharedView;
        if (!view) {
            if (event.type == SDL_QUIT) running = false;
            continue;
        }
        if (!view->handleEvent(event)) running = false;
        if (s_sharedView != this) {
            // The view ended: drain what is left, only looking for the quit.
            while (SDL_PollEvent(&event)) {
                if (event.type == SDL_QUIT) running = false;
            }
            break;
        }
    }
    return running;
}

}  // namespace cocos2d
