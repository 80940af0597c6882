// Opens every generated engine binding unit, base classes first; see
// EngineBindings.h.
#include "EngineBindings.h"

#include "EngineBindingAdditions.h"

// These open functions are declared by hand, so adding a binding unit takes two edits: a
// declaration in this list and a call in registerEngineBindings. A declaration without its call
// still compiles, but the unit's classes stay unknown to Lua.
int tolua_CCObject_open(lua_State* L);
int tolua_CCGeometry_open(lua_State* L);
int tolua_ccTypes_open(lua_State* L);
int tolua_CCArray_open(lua_State* L);
int tolua_CCPointArray_open(lua_State* L);
int tolua_CCNode_open(lua_State* L);
int tolua_CCScene_open(lua_State* L);
int tolua_CCLayer_open(lua_State* L);
int tolua_CCLayerColor_open(lua_State* L);
int tolua_CCAction_open(lua_State* L);
int tolua_CCScheduler_open(lua_State* L);
int tolua_CCTexture2D_open(lua_State* L);
int tolua_CCSpriteFrame_open(lua_State* L);
int tolua_CCSprite_open(lua_State* L);
int tolua_CCLabelTTF_open(lua_State* L);
int tolua_CCLabelBMFont_open(lua_State* L);
int tolua_CCLabelAtlas_open(lua_State* L);
int tolua_CCMenu_open(lua_State* L);
int tolua_CCDirector_open(lua_State* L);
int tolua_CCFileUtils_open(lua_State* L);
int tolua_CCUserDefault_open(lua_State* L);
int tolua_CCScale9Sprite_open(lua_State* L);
int tolua_CCEditBox_open(lua_State* L);
int tolua_CCScrollView_open(lua_State* L);
int tolua_CCTableView_open(lua_State* L);
int tolua_CCImage_open(lua_State* L);
int tolua_CCRenderTexture_open(lua_State* L);
int tolua_CCAnimation_open(lua_State* L);

// The order of calls matters. When tolua++ registers a class it copies the ancestors already known
// for its base, so a unit opened ahead of its base's unit would leave type checks against the more
// distant ancestors failing. Put a new unit below the units its base classes come from.
void registerEngineBindings(lua_State* L) {
  tolua_CCObject_open(L);
  tolua_CCGeometry_open(L);
  tolua_ccTypes_open(L);
  tolua_CCArray_open(L);
  tolua_CCPointArray_open(L);
  tolua_CCNode_open(L);
  tolua_CCScene_open(L);
  tolua_CCLayer_open(L);
  tolua_CCLayerColor_open(L);
  tolua_CCAction_open(L);
  tolua_CCScheduler_open(L);
  tolua_CCTexture2D_open(L);
  tolua_CCSpriteFrame_open(L);
  tolua_CCSprite_open(L);
  tolua_CCLabelTTF_open(L);
  tolua_CCLabelBMFont_open(L);
  tolua_CCLabelAtlas_open(L);
  tolua_CCMenu_open(L);
  tolua_CCDirector_open(L);
  tolua_CCFileUtils_open(L);
  tolua_CCUserDefault_open(L);
  tolua_CCScale9Sprite_open(L);
  tolua_CCEditBox_open(L);
  tolua_CCScrollView_open(L);
  tolua_CCTableView_open(L);
  tolua_CCImage_open(L);
  tolua_CCRenderTexture_open(L);
  tolua_CCAnimation_open(L);
  // Stays last: an addition whose class table is not yet in the registry is skipped without an
  // error.
  registerEngineBindingAdditions(L);
}
