// The script class LuaClientSocket, bound by hand rather than generated: the
// script's user datum holds the socket's generation number, never its
// address. Every method looks the socket up in the live table first, so a
// script object that outlived its socket (deleted by the script or by a
// module switch) does nothing, and is never mistaken for a newer socket that
// happens to sit at the same address. Argument tests and error texts follow
// the generated bindings.
#include <cstdint>
#include <string>
#include <type_traits>

#include "LuaClientSocket.h"
#include "LuaDataPacker.h"
#include "ScriptNumber.h"
#include "tolua_fix.h"

namespace {

// Scripts create a socket through pushNewSocket, which hands Lua a user datum made by tokenOf.
// Later calls test their arguments first, then turn the datum back into a socket with findLive and
// push a plain result. Two errors are kept apart: a wrong type or a nil self raises a Lua error,
// while a dead socket answers false or nothing. Deletion by the script and collection by Lua both
// end in deleteLive, so whichever comes second finds no socket. registerLuaClientSocketClass must
// run on a Lua state before its scripts can use the class.
const char kType[] = "LuaClientSocket";

// The generation number travels in the pointer slot of the user datum. It is only ever converted
// back to a number and must not be dereferenced.
void* tokenOf(uint64_t generation) {
    return reinterpret_cast<void*>(static_cast<uintptr_t>(generation));
}

// The socket behind the user datum at index 1: raises "invalid 'self'" for
// nil, answers null for a socket that no longer lives.
LuaClientSocket* selfSocket(lua_State* L, const char* invalidSelf) {
    // The type test admits nil as a user type, so nil gets this far and shows up as a null token;
    // that is why it needs its own error here.
    void* token = tolua_tousertype(L, 1, nullptr);
    if (token == nullptr) {
        tolua_error(L, invalidSelf, nullptr);
    }
    return LuaClientSocket::findLive(static_cast<uint64_t>(reinterpret_cast<uintptr_t>(token)));
}

// The 0 means the argument is required.
bool isSelf(lua_State* L, tolua_Error* err) {
    return tolua_isusertype(L, 1, kType, 0, err) != 0;
}

// The return value only lets callers write the error as one return statement, because tolua_error
// raises a Lua error and does not come back.
int argumentError(lua_State* L, const char* text, tolua_Error* err) {
    tolua_error(L, text, err);
    return 0;
}

// Index 1 must be the class table itself, as in LuaClientSocket:new(), and no further argument is
// accepted. With `collected` the datum is registered for collection, so Lua deletes the socket
// through collectSocket; without it the socket lives until delete or destroyAll.
int pushNewSocket(lua_State* L, bool collected) {
    tolua_Error err;
    if (!tolua_isusertable(L, 1, kType, 0, &err) || !tolua_isnoobj(L, 2, &err)) {
        return argumentError(L, "#ferror in function 'new'.", &err);
    }
    LuaClientSocket* socket = new LuaClientSocket();
    tolua_pushusertype(L, tokenOf(socket->generation()), kType);
    // The datum was just pushed, so it is the value at the top of the stack.
    if (collected) {
        tolua_register_gc(L, lua_gettop(L));
    }
    return 1;
}

int newSocket(lua_State* L) {
    return pushNewSocket(L, false);
}

int newLocalSocket(lua_State* L) {
    return pushNewSocket(L, true);
}

// Looking the generation up before deleting is what makes a second delete harmless: after a
// script's delete, the later collection of the same datum finds nothing live.
void deleteLive(lua_State* L) {
    void* token = tolua_tousertype(L, 1, nullptr);
    if (LuaClientSocket* socket = LuaClientSocket::findLive(static_cast<uint64_t>(reinterpret_cast<uintptr_t>(token)))) {
        delete socket;
    }
}

// Raises no error for a dead socket, since the script may have deleted it long before Lua collects
// the datum.
int collectSocket(lua_State* L) {
    deleteLive(L);
    return 0;
}

int deleteSocket(lua_State* L) {
    tolua_Error err;
    if (!isSelf(L, &err) || !tolua_isnoobj(L, 2, &err)) {
        return argumentError(L, "#ferror in function 'delete'.", &err);
    }
    // This test stands apart from deleteLive because a nil self is a script error here, whereas a
    // socket that is already gone is silently accepted.
    if (tolua_tousertype(L, 1, nullptr) == nullptr) {
        tolua_error(L, "invalid 'self' in function 'delete'", nullptr);
    }
    deleteLive(L);
    return 0;
}

int setCallbacks(lua_State* L) {
    tolua_Error err;
    if (!isSelf(L, &err) || !toluafix_isfunction(L, 2, "LUA_FUNCTION", 0, &err) ||
        !toluafix_isfunction(L, 3, "LUA_FUNCTION", 0, &err) || !toluafix_isfunction(L, 4, "LUA_FUNCTION", 0, &err) ||
        !tolua_isnoobj(L, 5, &err)) {
        return argumentError(L, "#ferror in function 'setCallbacks'.", &err);
    }
    // The functions are referenced only once a live socket is found. The socket then holds the ids
    // and releases them, whereas ids taken for a dead socket would have no owner. The order is
    // connect result, data, close.
    if (LuaClientSocket* socket = selfSocket(L, "invalid 'self' in function 'setCallbacks'")) {
        socket->setCallbacks(toluafix_ref_function(L, 2, 0), toluafix_ref_function(L, 3, 0),
                             toluafix_ref_function(L, 4, 0));
    }
    return 0;
}

int connect(lua_State* L) {
    tolua_Error err;
    // The 1 in the two boolean tests makes byName and useIPC optional; when left out both read as
    // false, which means TCP with `host` not marked as a name.
    if (!isSelf(L, &err) || !tolua_isstring(L, 2, 0, &err) || !tolua_isnumber(L, 3, 0, &err) ||
        !tolua_isboolean(L, 4, 1, &err) || !tolua_isboolean(L, 5, 1, &err) || !tolua_isnoobj(L, 6, &err)) {
        return argumentError(L, "#ferror in function 'connect'.", &err);
    }
    LuaClientSocket* socket = selfSocket(L, "invalid 'self' in function 'connect'");
    const char* host = tolua_tostring(L, 2, nullptr);
    const uint16_t port = scriptNumberToU16(tolua_tonumber(L, 3, 0));
    const bool byName = tolua_toboolean(L, 4, 0) != 0;
    const bool useIpc = tolua_toboolean(L, 5, 0) != 0;
    // The && keeps a dead socket from being called and makes the script see false, the same answer
    // as a failed attempt.
    tolua_pushboolean(L, socket != nullptr && socket->connect(host != nullptr ? host : "", port, byName, useIpc));
    return 1;
}

int sendData(lua_State* L) {
    tolua_Error err;
    // The packer may be nil or left out, in which case a null pointer is passed on and the message
    // has no payload.
    if (!isSelf(L, &err) || !tolua_isnumber(L, 2, 0, &err) || !tolua_isnumber(L, 3, 0, &err) ||
        !tolua_isusertype(L, 4, "LuaDataPacker", 1, &err) || !tolua_isnoobj(L, 5, &err)) {
        return argumentError(L, "#ferror in function 'sendData'.", &err);
    }
    LuaClientSocket* socket = selfSocket(L, "invalid 'self' in function 'sendData'");
    const uint16_t mainCmd = scriptNumberToU16(tolua_tonumber(L, 2, 0));
    const uint16_t subCmd = scriptNumberToU16(tolua_tonumber(L, 3, 0));
    const auto* packer = static_cast<const LuaDataPacker*>(tolua_tousertype(L, 4, nullptr));
    tolua_pushboolean(L, socket != nullptr && socket->sendData(mainCmd, subCmd, packer));
    return 1;
}

// The methods that take nothing but self.
template <typename Result, Result (*Call)(LuaClientSocket&), const char* const* Name>
int selfOnly(lua_State* L) {
    // One body serves several bindings: Call picks the method and Result decides at compile time
    // whether a boolean is pushed. Name is a pointer to a named constant because a string literal
    // cannot be a template argument.
    tolua_Error err;
    if (!isSelf(L, &err) || !tolua_isnoobj(L, 2, &err)) {
        const std::string text = std::string("#ferror in function '") + *Name + "'.";
        return argumentError(L, text.c_str(), &err);
    }
    const std::string invalid = std::string("invalid 'self' in function '") + *Name + "'";
    LuaClientSocket* socket = selfSocket(L, invalid.c_str());
    // The number returned tells Lua how many results were pushed, so the void branch must return 0
    // and push nothing.
    if constexpr (std::is_same_v<Result, bool>) {
        tolua_pushboolean(L, socket != nullptr && Call(*socket));
        return 1;
    } else {
        if (socket != nullptr) {
            Call(*socket);
        }
        return 0;
    }
}

bool callDisconnect(LuaClientSocket& socket) {
    return socket.disconnect();
}
bool callIsConnected(LuaClientSocket& socket) {
    return socket.isConnected();
}
void callFetchAllPackets(LuaClientSocket& socket) {
    socket.fetchAllPackets();
}
void callDiscardAllPacketsAndDisconnect(LuaClientSocket& socket) {
    socket.discardAllPacketsAndDisconnect();
}

// The addresses of these constants are the Name arguments of selfOnly; their text appears in its
// error messages, so it should match the name registered below.
const char* const kDisconnect = "disconnect";
const char* const kIsConnected = "isConnected";
const char* const kFetchAllPackets = "fetchAllPackets";
const char* const kDiscardAllPacketsAndDisconnect = "discardAllPacketsAndDisconnect";

}  // namespace

void registerLuaClientSocketClass(lua_State* L) {
    tolua_usertype(L, kType);
    tolua_module(L, nullptr, 0);
    tolua_beginmodule(L, nullptr);
    // collectSocket becomes the class's collector, and the empty base name says that the class has
    // no parent in Lua.
    tolua_cclass(L, kType, kType, "", collectSocket);
    tolua_beginmodule(L, kType);
    tolua_function(L, "new", toluafix_guarded<newSocket>);
    tolua_function(L, "new_local", toluafix_guarded<newLocalSocket>);
    // The ".call" entry makes LuaClientSocket() work like new_local, so a socket made that way is
    // owned by Lua's collector.
    tolua_function(L, ".call", toluafix_guarded<newLocalSocket>);
    tolua_function(L, "delete", toluafix_guarded<deleteSocket>);
    tolua_function(L, "setCallbacks", toluafix_guarded<setCallbacks>);
    tolua_function(L, "connect", toluafix_guarded<connect>);
    tolua_function(L, "disconnect", toluafix_guarded<selfOnly<bool, callDisconnect, &kDisconnect>>);
    tolua_function(L, "sendData", toluafix_guarded<sendData>);
    tolua_function(L, "isConnected", toluafix_guarded<selfOnly<bool, callIsConnected, &kIsConnected>>);
    tolua_function(L, "fetchAllPackets", toluafix_guarded<selfOnly<void, callFetchAllPackets, &kFetchAllPackets>>);
    tolua_function(L, "discardAllPacketsAndDisconnect",
                   toluafix_guarded<selfOnly<void, callDiscardAllPacketsAndDisconnect, &kDiscardAllPacketsAndDisconnect>>);
    tolua_endmodule(L);
    tolua_endmodule(L);
}
