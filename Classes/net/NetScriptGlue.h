// The script side of the network classes where it differs from the native
// call: the response as a Lua string of exact length, and `delete`, which
// for engine objects that others may still hold (a running transfer, the
// scene graph) stops the work and gives up only what the script owns.
#pragma once

#include "CCHTTPRequest.h"
#include "HttpDownloadNode.h"
#include "LuaBytes.h"

// While the transfer runs: the bytes received so far.
inline LuaBytes httpResponseDataLua(CCHTTPRequest* request) {
    return {true, request->copyResponseBody()};
}

// Cancels the request and forgets its listener; the request itself lives
// on until its transfer (if any) has let go of it.
inline void httpRequestDeleteLua(CCHTTPRequest* request) {
    request->cancel();
    request->releaseListener();
}

inline void httpDownloadNodeDeleteLua(HttpDownloadNode* node) {
    node->deleteFromScript();
}

// The script API unit of these classes (generated from pkg/Net.pkg).
struct lua_State;
int tolua_Net_open(lua_State* L);
