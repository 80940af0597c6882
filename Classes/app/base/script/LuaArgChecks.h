// Argument checks for script functions written against the plain Lua C API.
//
// Checks run in argument order and keep the first failure; raise() then
// reports it through tolua++'s error builder, so the text is the binding's
// own ("error in function 'x'." with the argument, the type given and the type
// expected). Beyond the types, a check can refuse a value that would not fit
// (a count above 20, a seat outside 0..2) with its own expected-type text.
// Each user derives its own checks through the Derived parameter, so calls
// chain across base and derived checks.
#pragma once

#include <cmath>
#include <cstdint>

extern "C" {
#include <lua.h>
}
#include <tolua++.h>

// Truncation toward zero into 32 bits, saturating instead of overflowing
// (NaN reads as 0): script numbers never reach an undefined conversion.
inline int32_t truncateToInt32(double d) {
    if (std::isnan(d)) return 0;
    if (d >= 2147483647.0) return INT32_MAX;
    if (d <= -2147483648.0) return INT32_MIN;
    return static_cast<int32_t>(d);
}

inline int32_t intArg(lua_State* L, int index) { return truncateToInt32(lua_tonumber(L, index)); }

template <typename Derived>
class LuaArgChecks {
public:
    LuaArgChecks(lua_State* L, const char* errorText) : L_(L), errorText_(errorText) {}

    // Each type test runs only while nothing has failed, so err_ keeps the first failure.
    Derived& table(int index) {
        if (ok_ && !tolua_istable(L_, index, 0, &err_)) ok_ = false;
        return self();
    }
    Derived& number(int index) {
        if (ok_ && !tolua_isnumber(L_, index, 0, &err_)) ok_ = false;
        return self();
    }
    Derived& flag(int index) {
        if (ok_ && !tolua_isboolean(L_, index, 0, &err_)) ok_ = false;
        return self();
    }
    Derived& end(int index) {
        if (ok_ && !tolua_isnoobj(L_, index, &err_)) ok_ = false;
        return self();
    }
    // A card table with a count: checked only when the count says it will be read.
    Derived& tableFor(int index, int countIndex) {
        if (ok_ && intArg(L_, countIndex) >= 1) table(index);
        return self();
    }
    // After the type checks: a value outside low..high is refused.
    Derived& within(int index, int32_t low, int32_t high, const char* expected) {
        const int32_t value = intArg(L_, index);
        if (ok_ && (value < low || value > high)) fail(index, expected);
        return self();
    }
    Derived& fail(int index, const char* expected) {
        if (ok_) {
            err_.index = index;
            err_.array = 0;
            err_.type = expected;
            ok_ = false;
        }
        return self();
    }
    bool ok() const { return ok_; }
    // Raises the binding's error; does not return.
    int raise() {
        tolua_error(L_, errorText_, &err_);
        return 0;
    }

protected:
    Derived& self() { return static_cast<Derived&>(*this); }

    lua_State* L_;
    tolua_Error err_{};
    bool ok_ = true;

private:
    const char* errorText_;
};
