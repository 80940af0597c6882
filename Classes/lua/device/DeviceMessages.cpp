// Device messages, key strokes and injected pointer events; see DeviceMessages.h.
#include "DeviceMessages.h"

#include <cstring>

#include "CCDirector.h"
#include "CCEGLView.h"
#include "KeyStrokeDelivery.h"
#include "LuaHandlerSlot.h"
#include "ScriptHandlerCall.h"

using namespace cocos2d;

// Connects the scripts with device messages, key strokes and pointer events. A message from native
// code and one sent by a script take the same path through sendDeviceMsg to the stored handler. A
// pointer event is looked up by name in a table and passed to the matching member function of the
// game view, while the key-stroke handler is merely stored in its own slot.
LuaHandlerSlot& deviceMessageHandlerSlot() {
    static LuaHandlerSlot* slot = new LuaHandlerSlot();  // outlives the Lua engine at exit
    return *slot;
}

void sendDeviceMsg(const std::string& message) {
    ScriptHandlerCall(deviceMessageHandlerSlot()).text(message).call();
}

void setDeviceMsgHandlerLua(LUA_FUNCTION handler) {
    deviceMessageHandlerSlot().set(handler);
}

void sendDeviceMsgLua(const char* message) {
    sendDeviceMsg(message != nullptr ? message : "");
}

void setKeyStrokeHandlerLua(LUA_FUNCTION handler) {
    keyStrokeHandlerSlot().set(handler);
}

namespace {

using PointerEntry = void (CCEGLViewProtocol::*)(int, int[], float[], float[]);

struct PointerType {
    const char* name;
    PointerEntry entry;
};

// Maps the script's event names to the view's entry points. A further event needs only a row here,
// provided its entry has the PointerEntry signature.
const PointerType kPointerTypes[] = {
    {"begin", &CCEGLViewProtocol::handleTouchesBegin},
    {"move", &CCEGLViewProtocol::handleTouchesMove},
    {"end", &CCEGLViewProtocol::handleTouchesEnd},
    {"cancel", &CCEGLViewProtocol::handleTouchesCancel},
    {"hover", &CCEGLViewProtocol::handleMouseHover},
    {"rbdown", &CCEGLViewProtocol::handleRightTouchesBegin},
    {"rbmoved", &CCEGLViewProtocol::handleRightTouchesMove},
    {"rbup", &CCEGLViewProtocol::handleRightTouchesEnd},
};

}  // namespace

void qvEmulateTouchLua(const char* type, int id, float x, float y) {
    CCEGLViewProtocol* view = CCDirector::sharedDirector()->getOpenGLView();
    // Without a view there is nothing to receive the event, and strcmp must not be given a null
    // type.
    if (type == nullptr || view == nullptr) return;
    for (const PointerType& candidate : kPointerTypes) {
        if (std::strcmp(candidate.name, type) != 0) continue;
        // The entries take a count and parallel arrays, so the single pointer travels as arrays of
        // length one. They live on the stack and end with this call.
        int ids[1] = {id};
        float xs[1] = {x};
        float ys[1] = {y};
        (view->*candidate.entry)(1, ids, xs, ys);
        return;
    }
}

void qvExcuteCmdLua(const char*, const char*) {}
