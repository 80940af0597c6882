// The real script runtime for the socket tests: the Lua engine as the
// engine's script engine with the program's API registered, a frame pump the
// Lua test scripts call (`pumpFrames(ms)` and `pumpUntil(fn, ms)` run the
// scheduler like the main loop does), and the test peers' details passed in
// as globals.
#pragma once

#include <string>

struct lua_State;

class ScriptRuntime {
public:
    ScriptRuntime();
    ~ScriptRuntime();

    ScriptRuntime(const ScriptRuntime&) = delete;
    ScriptRuntime& operator=(const ScriptRuntime&) = delete;

    lua_State* state() const { return m_state; }
    void setGlobal(const char* name, const std::string& value);
    void setGlobal(const char* name, double value);
    // Runs a test script from tests/sock/lua; "" when it ran to its end,
    // else the error it raised.
    std::string runScript(const std::string& name);

    // One main-loop pass: the scheduler's update with the real frame time.
    static void pumpOnce();

private:
    lua_State* m_state = nullptr;
    void (*m_previousSink)(const char*) = nullptr;
};
