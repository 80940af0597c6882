// links: fishpath
// The path configuration store reading the scripts' g_paths table: the
// input becomes the table (ids of every kind, lists of numbers with NaN,
// infinities and huge node counts among them, and entries that are not
// lists), then every path is looked up.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" {
#include "lauxlib.h"
#include "lua.h"
}

#include "CPathConf.h"
#include "FuzzInput.h"

namespace {

// A number of any bit pattern: four bytes as a float.
double numberFrom(FuzzInput& input) {
    const uint32_t bits = input.u16() | (static_cast<uint32_t>(input.u16()) << 16);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// One value of a path list: mostly numbers, now and then a string or a table.
void pushListValue(lua_State* L, FuzzInput& input) {
    const uint8_t kind = input.byte();
    if (kind < 200) {
        lua_pushnumber(L, kind < 100 ? static_cast<double>(kind) : numberFrom(input));
    } else if (kind < 230) {
        lua_pushstring(L, input.take(kind % 8).c_str());
    } else {
        lua_newtable(L);
    }
}

void pushPathsTable(lua_State* L, FuzzInput& input) {
    lua_newtable(L);
    const int paths = input.byte() % 16;
    for (int p = 0; p < paths && !input.empty(); ++p) {
        const uint8_t idKind = input.byte();
        if (idKind < 128) lua_pushnumber(L, idKind);
        else if (idKind < 250) {
            // A table key cannot be NaN: no script can make one.
            const double id = numberFrom(input);
            lua_pushnumber(L, std::isnan(id) ? 0.0 : id);
        }
        else lua_pushstring(L, input.take(3).c_str());
        if (input.byte() < 240) {
            lua_newtable(L);
            const int length = input.u16() % 400;
            for (int i = 1; i <= length && !input.empty(); ++i) {
                pushListValue(L, input);
                lua_rawseti(L, -2, i);
            }
        } else {
            lua_pushnumber(L, numberFrom(input));
        }
        lua_settable(L, -3);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput input(data, size);
    lua_State* L = luaL_newstate();
    if (L == nullptr) return 0;
    if (input.byte() < 250) pushPathsTable(L, input);
    else lua_pushnumber(L, 1);
    lua_setglobal(L, "g_paths");
    CPathConf store(L);
    for (int id = -1; id < 20; ++id) {
        if (const PathConfRecord* record = store.lookup(id)) {
            volatile float sink = record->startAngle;
            for (const PathConfNode& node : record->nodes) sink = sink + node.anchorX + node.anchorY;
            (void)sink;
        }
    }
    lua_close(L);
    return 0;
}
