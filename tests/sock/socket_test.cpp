// The script socket from Lua against the game-server test peer: echoes read
// back field by field, a refused connect, and a module switch with two
// connected sockets (tests/sock/lua/tcp_socket.lua).
#include <gtest/gtest.h>

#include "PeerProcess.h"
#include "ScriptRuntime.h"

TEST(ScriptSocket, TalksToTheGameServerAndIsDestroyedBySwitch) {
    PeerProcess server({"serve", "--scenario", "echo", "--connections", "2"});
    ASSERT_TRUE(server.started());
    ScriptRuntime runtime;
    runtime.setGlobal("SERVER_PORT", server.port());
    const RefusingLoopbackPort refusing;
    runtime.setGlobal("UNUSED_PORT", refusing.port());
    EXPECT_EQ(runtime.runScript("tcp_socket.lua"), "");
    EXPECT_EQ(server.waitForExit(), 0) << "the server saw every packet decipher";
}
