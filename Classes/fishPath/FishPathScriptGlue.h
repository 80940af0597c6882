// What the generated bindings of the path classes need beyond tolua++'s own
// code. Included by that generated unit only.
//
// Ownership: a script's delete (or the collector of a new_local object) of
// a compound path drops the script's reference instead of freeing it, so a
// follower that still moves a node along it keeps it alive; delete of the
// timer node frees it the way freeInstance does, out of its scene.
#pragma once

#include <cstdlib>
#include <new>
#include <type_traits>

#include "CPathBuilder.h"
#include "CCPhysicsBody.h"
#include "CScheduleNode.h"
#include "ComplexPath2D.h"
#include "DirectionBezierBy.h"
#include "NodeBinder.h"
#include "ObjController.h"
#include "PathController.h"
#include "tolua_fix.h"

inline void fishPathScriptDelete(ComplexPath2D* path) { path->releaseScriptReference(); }

// Only the process-wide builder exists for scripts; a builder already
// deleted is not deleted again.
inline void fishPathScriptDelete(CPathBuilder* builder) {
  if (builder == CPathBuilder::existingInstance()) delete builder;
}

inline void fishPathScriptDelete(CScheduleNode* node) {
  if (node == CScheduleNode::existingInstance()) CScheduleNode::freeInstance();
}

template <class T>
void fishPathScriptDelete(T* object) {
  delete object;
}

#undef Mtolua_delete
#define Mtolua_delete(EXP) fishPathScriptDelete(EXP)

// PathController:getPathTask(id) hands the script a copy of the task that
// the Lua collector frees; the copy's getters answer the live task, and nil
// or 0 once it is gone, so a kept task never reaches freed memory. tolua++'s
// default collector frees with free(), hence malloc and a trivially
// destructible record.
static_assert(std::is_trivially_destructible<PathTask>::value, "the collector frees task copies with free()");

#define TOLUA_DISABLE_tolua_FishPath_PathController_getPathTask00
static int tolua_FishPath_PathController_getPathTask00(lua_State* tolua_S) {
  tolua_Error tolua_err;
  if (!tolua_isusertype(tolua_S, 1, "PathController", 0, &tolua_err) ||
      !tolua_isnumber(tolua_S, 2, 0, &tolua_err) || !tolua_isnoobj(tolua_S, 3, &tolua_err)) {
    tolua_error(tolua_S, "#ferror in function 'getPathTask'.", &tolua_err);
    return 0;
  }
  PathController* self = static_cast<PathController*>(tolua_tousertype(tolua_S, 1, 0));
  if (self == nullptr) tolua_error(tolua_S, "invalid 'self' in function 'getPathTask'", nullptr);
  const long long id = static_cast<long long>(tolua_tonumber(tolua_S, 2, 0));
  const PathTask* task = self->getPathTask(id);
  if (task == nullptr) {
    lua_pushnil(tolua_S);
    return 1;
  }
  void* memory = std::malloc(sizeof(PathTask));
  if (memory == nullptr) {
    lua_pushnil(tolua_S);
    return 1;
  }
  PathTask* copy = new (memory) PathTask(*task);
  tolua_pushusertype(tolua_S, copy, "PathTask");
  tolua_register_gc(tolua_S, lua_gettop(tolua_S));
  return 1;
}
