// The scripts' socket: a client socket made for Lua. A script registers
// three functions (connect result, data, close), connects over TCP to a game
// server or over shared memory to a local peer process, sends messages built
// with LuaDataPacker and receives every packet as a call of its data
// function on the main thread. Every live socket is listed in one
// process-wide table keyed by a generation number that is never reused, so
// that a module switch can silence and delete them all, and so that a script
// object that outlived its socket is recognised as dead rather than mistaken
// for a newer socket at the same address.
#pragma once

#include <cstdint>
#include <memory>

#include "ClientSocket.h"

class LuaDataPacker;

class LuaClientSocket : public CClientSocket {
public:
    // Mapping size and delivery interval of the shared-memory transport.
    static constexpr int kIpcMappingSize = 4194304;
    static constexpr int kIpcDeliveryIntervalMs = 50;

    LuaClientSocket();
    ~LuaClientSocket() override;

    // Stores the three handler ids (0 for none), releasing those held before.
    void setCallbacks(int connectHandler, int dataHandler, int closeHandler);
    // useIPC: `host` is the shared-memory connection string and the attempt
    // always answers true; the port and byName are then unused.
    bool connect(const char* host, uint16_t port, bool byName, bool useIPC);
    bool disconnect();
    // The packer's bytes up to its cursor are the payload (none for null).
    bool sendData(uint16_t mainCmd, uint16_t subCmd, const LuaDataPacker* packer);
    bool isConnected() const;

    uint64_t generation() const { return m_generation; }

    // The live socket of that generation, or null.
    static LuaClientSocket* findLive(uint64_t generation);
    static size_t liveCount();
    // Clears every live socket's handlers, closes its TCP connection unless
    // it runs over shared memory, and deletes it.
    static void destroyAll();

private:
    class Impl;
    uint64_t m_generation;
    std::unique_ptr<Impl> m_impl;
};
