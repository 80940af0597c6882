// Orientation requests of the scripts; see DeviceOrientation.h.
#include "DeviceOrientation.h"

#include "LuaHandlerSlot.h"

namespace {

int s_requestedOrientation = -1;

}  // namespace

LuaHandlerSlot& orientationHandlerSlot() {
  static LuaHandlerSlot* slot = new LuaHandlerSlot();  // outlives the Lua engine at exit
  return *slot;
}

bool setDeviceOrientationLua(int orientation, LUA_FUNCTION handler) {
  s_requestedOrientation = orientation;
  orientationHandlerSlot().set(handler);
  return true;
}

int requestedDeviceOrientation() { return s_requestedOrientation; }

void clearOrientationCallback() {
  if (s_requestedOrientation != -1) orientationHandlerSlot().set(0);
}
