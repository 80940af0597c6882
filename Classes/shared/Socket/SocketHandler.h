// How a client socket reports to its owner. Every call happens on the main
// thread, from the socket's message handler during the frame update, never on
// the socket's own threads. The operations must not throw.
#pragma once

#include <cstdint>

class SocketHandler {
public:
    virtual ~SocketHandler() = default;
    virtual void OnConnect(bool connected) = 0;
    // The payload is valid only during the call.
    virtual void OnMessage(uint16_t mainCmd, uint16_t subCmd, const void* payload, uint16_t payloadSize) = 0;
    // The connection has ended (also after a failed connect).
    virtual void OnDisconnect() = 0;
};
