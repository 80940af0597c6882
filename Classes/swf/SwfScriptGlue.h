// What the generated bindings of the sprite and view classes need beyond
// tolua++'s own code. Included by those generated units only.
//
// A script's delete of a scene-graph object detaches it from its parent
// instead of freeing it: the autorelease pool, the parent or a script's
// retain may still hold it, and freeing it under them would leave them
// dangling. It goes away when its last holder lets go.
#pragma once

#include "CCNode.h"
#include "PageScrollView.h"
#include "ShaderSprite.h"
#include "tolua_fix.h"

inline void swfScriptDelete(SpecialSprite* sprite) { sprite->removeFromParentAndCleanup(true); }

// Values the bindings hand to the collector (sizes and the like).
template <class T>
void swfScriptDelete(T* object) {
  delete object;
}

#undef Mtolua_delete
#define Mtolua_delete(EXP) swfScriptDelete(EXP)
