// Hot-key grabs; see CCHotKeyGrabs.h. Each registration is grabbed four
// times, with and without Caps Lock and Num Lock, so a lock key never hides
// a hot key. An X error during a grab (another client holds the key) is
// caught by a temporary error handler instead of ending the process.
#include "CCHotKeyGrabs.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <vector>

namespace cocos2d {

namespace {

// Keeps one record for each hot key the X server has granted. grabHotKey translates a virtual key
// to an X key code, makes its requests through withoutXErrors and appends to the list behind
// grabs(). hotKeyFromEvent searches that list to turn a key press back into the registered values,
// and releaseHotKey ungrabs and erases by id. Both reuse the stored key code and X mask instead of
// translating again.
struct Grab {
    int id;
    unsigned int modifiers;  // Windows MOD_* bits
    unsigned int virtualKey;
    Display* display;
    Window root;
    KeyCode keyCode;
    unsigned int xModifiers;
};

std::vector<Grab>& grabs() {
    static std::vector<Grab> list;
    return list;
}

// X matches a grab against the exact modifier state, so each lock combination needs a grab of its
// own; Mod2Mask is where Num Lock usually sits.
const unsigned int kLockVariants[] = {0, LockMask, Mod2Mask, LockMask | Mod2Mask};
const unsigned int kHotKeyXMask = ShiftMask | ControlMask | Mod1Mask | Mod4Mask;

unsigned int xModifiersFor(unsigned int modifiers) {
    unsigned int mask = 0;
    if (modifiers & kHotKeyModAlt) mask |= Mod1Mask;
    if (modifiers & kHotKeyModControl) mask |= ControlMask;
    if (modifiers & kHotKeyModShift) mask |= ShiftMask;
    if (modifiers & kHotKeyModWin) mask |= Mod4Mask;
    return mask;
}

bool s_grabFailed = false;

// Xlib hands an error handler no user data, hence the file-wide flag; the return value is ignored.
int noteGrabError(Display*, XErrorEvent*) {
    s_grabFailed = true;
    return 0;
}

// Runs the X requests and reports whether the server refused any of them.
template <typename Requests>
bool withoutXErrors(Display* display, Requests requests) {
    // X errors arrive asynchronously. This sync delivers those of earlier requests to the old
    // handler, so they do not count against this call.
    XSync(display, False);
    s_grabFailed = false;
    XErrorHandler previous = XSetErrorHandler(noteGrabError);
    requests();
    // Waits until the server has processed the requests; without it a refusal could arrive after
    // the old handler is back.
    XSync(display, False);
    XSetErrorHandler(previous);
    return !s_grabFailed;
}

void ungrab(const Grab& grab) {
    withoutXErrors(grab.display, [&] {
        for (unsigned int lock : kLockVariants) XUngrabKey(grab.display, grab.keyCode, grab.xModifiers | lock, grab.root);
    });
}

struct KeyRange {
    unsigned int firstVirtualKey;
    unsigned int lastVirtualKey;
    KeySym firstKeySym;
};

// Runs in which virtual keys and X symbols rise in step: 'C' is 2 above 'A', which gives XK_a + 2,
// that is XK_c.
const KeyRange kRanges[] = {
    {'0', '9', XK_0},       {'A', 'Z', XK_a},          {0x60, 0x69, XK_KP_0},
    {0x70, 0x87, XK_F1},    {0x25, 0x28, XK_Left},  // left, up, right, down
};

struct KeyPair {
    unsigned int virtualKey;
    KeySym keySym;
};

const KeyPair kSingles[] = {
    {0x08, XK_BackSpace}, {0x09, XK_Tab},         {0x0D, XK_Return},     {0x13, XK_Pause},
    {0x14, XK_Caps_Lock}, {0x1B, XK_Escape},      {0x20, XK_space},      {0x21, XK_Prior},
    {0x22, XK_Next},      {0x23, XK_End},         {0x24, XK_Home},       {0x2C, XK_Print},
    {0x2D, XK_Insert},    {0x2E, XK_Delete},      {0x6A, XK_KP_Multiply}, {0x6B, XK_KP_Add},
    {0x6D, XK_KP_Subtract}, {0x6E, XK_KP_Decimal}, {0x6F, XK_KP_Divide}, {0x90, XK_Num_Lock},
    {0x91, XK_Scroll_Lock}, {0xBA, XK_semicolon}, {0xBB, XK_equal},      {0xBC, XK_comma},
    {0xBD, XK_minus},     {0xBE, XK_period},      {0xBF, XK_slash},      {0xC0, XK_grave},
    {0xDB, XK_bracketleft}, {0xDC, XK_backslash}, {0xDD, XK_bracketright}, {0xDE, XK_apostrophe},
};

}  // namespace

unsigned long keySymForVirtualKey(unsigned int virtualKey) {
    for (const KeyRange& range : kRanges) {
        if (virtualKey >= range.firstVirtualKey && virtualKey <= range.lastVirtualKey)
            return range.firstKeySym + (virtualKey - range.firstVirtualKey);
    }
    for (const KeyPair& pair : kSingles) {
        if (pair.virtualKey == virtualKey) return pair.keySym;
    }
    return 0;
}

bool grabHotKey(SDL_Window* window, int id, unsigned int modifiers, unsigned int virtualKey) {
    SDL_SysWMinfo info;
    // SDL checks the version before it fills the structure, so it must be set first.
    SDL_VERSION(&info.version);
    if (window == nullptr || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    Display* display = info.info.x11.display;
    const KeySym keySym = keySymForVirtualKey(virtualKey);
    // Key code 0 means AnyKey to XGrabKey, so a key missing from the keyboard must stop here.
    const KeyCode keyCode = keySym != 0 ? XKeysymToKeycode(display, keySym) : 0;
    if (keyCode == 0) return false;
    // Only the four MOD_* bits are kept: 0x4003 is stored as 3 and grabbed as Mod1Mask |
    // ControlMask.
    Grab grab{id, modifiers & 0xF, virtualKey, display, DefaultRootWindow(display), keyCode, xModifiersFor(modifiers)};
    // The server lets a client repeat its own grab without an error, so duplicates are caught
    // here, whatever their id.
    for (const Grab& held : grabs()) {
        if (held.keyCode == grab.keyCode && held.xModifiers == grab.xModifiers) return false;
    }
    const bool grabbed = withoutXErrors(display, [&] {
        for (unsigned int lock : kLockVariants)
            XGrabKey(display, keyCode, grab.xModifiers | lock, grab.root, False, GrabModeAsync, GrabModeAsync);
    });
    if (!grabbed) {
        // Some of the four grabs may have succeeded before one was refused, so all are given up.
        ungrab(grab);
        return false;
    }
    // Grabbed presses reach the program only as window-system events.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    grabs().push_back(grab);
    return true;
}

bool releaseHotKey(int id) {
    bool found = false;
    std::vector<Grab>& list = grabs();
    for (auto it = list.begin(); it != list.end();) {
        // One id may hold several combinations, so the search goes on after a match.
        if (it->id == id) {
            ungrab(*it);
            it = list.erase(it);
            found = true;
        } else {
            ++it;
        }
    }
    return found;
}

bool hotKeyFromEvent(const SDL_Event& event, unsigned int* id, unsigned int* modifiers, unsigned int* virtualKey) {
    if (event.type != SDL_SYSWMEVENT || event.syswm.msg == nullptr || event.syswm.msg->subsystem != SDL_SYSWM_X11)
        return false;
    const XEvent& xevent = event.syswm.msg->msg.x11.event;
    if (xevent.type != KeyPress) return false;
    for (const Grab& grab : grabs()) {
        // The mask strips the lock bits: Ctrl with Num Lock on arrives as 0x14 and becomes 0x04,
        // ControlMask, as registered.
        if (grab.display == xevent.xkey.display && grab.keyCode == xevent.xkey.keycode &&
            (xevent.xkey.state & kHotKeyXMask) == grab.xModifiers) {
            *id = static_cast<unsigned int>(grab.id);
            *modifiers = grab.modifiers;
            *virtualKey = grab.virtualKey;
            return true;
        }
    }
    return false;
}

}  // namespace cocos2d
