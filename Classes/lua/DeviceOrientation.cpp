// Orientation requests of the scripts; see DeviceOrientation.h.
#include "DeviceOrientation.h"

#include "LuaHandlerSlot.h"

namespace {

int s_requestedOrientation = -1;

LuaHandlerSlot& orientationSlot() {
  static LuaHandlerSlot* slot = new LuaHandlerSlot();  // outlives the Lua engine at exit
  return *slot;
}

}  // namespace

bool setDeviceOrientationLua(int orientation, LUA_FUNCTION handler) {
  s_requestedOrientation = orientation;
  orientationSlot().set(handler);
  return true;
}

int requestedDeviceOrientation() { return s_requestedOrientation; }

void clearOrientationCallback() {
  if (s_requestedOrientation != -1) orientationSlot().set(0);
}
