-- Generator settings for tolua++ (run with -L before each .pkg unit).

-- A parameter declared LUA_FUNCTION must be a Lua function; the binding
-- stores it and passes its handler id (tolua_isluafunction and
-- tolua_toluafunction in tolua_fix.h).
_basic['LUA_FUNCTION'] = 'luafunction'
_basic_ctype['luafunction'] = 'int'

-- Engine objects (everything derived from CCObject) are pushed through the
-- engine's object push: one user datum per object, cleared when it dies.
local engineObjectTypes = {
  'CCObject', 'CCNode', 'CCScene', 'CCLayer', 'CCLayerColor', 'CCLayerRGBA', 'CCNodeRGBA',
  'CCSprite', 'CCSpriteFrame', 'CCSpriteFrameCache', 'CCSpriteBatchNode',
  'CCTexture2D', 'CCTextureCache', 'CCLabelTTF', 'CCLabelBMFont', 'CCLabelAtlas', 'CCImage',
  'CCMenu', 'CCMenuItem', 'CCMenuItemSprite', 'CCMenuItemImage', 'CCMenuItemLabel',
  'CCDirector', 'CCScheduler', 'CCActionManager', 'CCTouch', 'CCSet', 'CCArray', 'CCDictionary', 'CCString',
  'CCAction', 'CCFiniteTimeAction', 'CCActionInterval', 'CCActionInstant', 'CCSequence', 'CCSpawn',
  'CCRepeat', 'CCRepeatForever', 'CCDelayTime', 'CCCallFunc', 'CCCallFuncN', 'CCMoveTo', 'CCMoveBy',
  'CCScaleTo', 'CCScaleBy', 'CCRotateTo', 'CCRotateBy', 'CCFadeIn', 'CCFadeOut', 'CCFadeTo',
  'CCTintTo', 'CCTintBy', 'CCBlink', 'CCShow', 'CCHide', 'CCRemoveSelf', 'CCEaseIn', 'CCEaseOut',
  'CCEaseInOut', 'CCActionEase', 'CCBezierBy', 'CCBezierTo', 'CCJumpTo', 'CCJumpBy', 'CCSpeed',
  'CCEaseRateAction', 'CCPlace',
  'CCHTTPRequest', 'HttpDownloadNode', 'CCScrollView', 'CCGLProgram',
  'LuaDataPacker', 'LuaDataReader', 'CCPointArray', 'CCDrawNode',
}
local isEngineObjectType = {}
for _, name in ipairs(engineObjectTypes) do
  isEngineObjectType[name] = true
  _push_functions[name] = 'toluafix_pushccobject'
end

-- A class of the unit whose bases lead to one of the types above is an
-- engine object too (a script class derived from CCSprite, say).
local plainPushFunction = get_push_function
function get_push_function(t)
  local name = t
  while name and name ~= '' do
    if isEngineObjectType[name] then return 'toluafix_pushccobject' end
    local class = _global_classes[name]
    name = class and class.btype
  end
  return plainPushFunction(t)
end

-- Binary results (file contents and the like) reach the scripts as one Lua
-- string of exact length, or nil (tolua_pushluabytes in LuaBytes.h).
_basic['LuaBytes'] = 'luabytes'
_basic_ctype['luabytes'] = 'const LuaBytes&'

-- A string argument with its real length (bytes may hold zeros, and the
-- native side must not read past them): LuaString in LuaString.h.
_basic['LuaString'] = 'luastring'
_basic_ctype['luastring'] = 'LuaString'

-- A parameter declared LUA_TABLE must be a table; the binding passes its
-- stack position (tolua_totable in tolua_fix.h), so native code reads the
-- table in place.
_basic['LUA_TABLE'] = 'table'
_basic_ctype['table'] = 'int'

-- Global variables are meant: the scripts read the engine's shader sources
-- and shader-cache keys as plain globals (ScriptApi.pkg), which tolua++ maps
-- through a metatable on the globals table. Its one-time notice about that
-- mapping ("may degrade performance") is marked as already given, so a build
-- prints nothing for it.
classVariable._warning = 1
