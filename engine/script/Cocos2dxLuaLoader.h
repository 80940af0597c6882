// The module loader behind `require`: reads "<name with dots as slashes>.lua"
// through CCFileUtils::getFileData, so search paths apply and encrypted or
// compressed scripts load like plain ones. '\' in a name counts as '/'.
#pragma once

#include "tolua_fix.h"

int cocos2dx_lua_loader(lua_State* L);
