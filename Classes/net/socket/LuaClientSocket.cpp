// LuaClientSocket; see LuaClientSocket.h. Callbacks run on the main thread:
// TCP events from the socket's message handler during the frame update,
// shared-memory messages from the peer's delivery timer. A callback may
// delete its own socket, so the call into Lua is always the last thing a
// handler operation does.
#include "LuaClientSocket.h"

#include <cstring>
#include <map>
#include <vector>

#include "CCLuaEngine.h"
#include "LuaDataPacker.h"
#include "LuaHandlerSlot.h"
#include "SMIPCPeerEx.h"
#include "NetLog.h"
#include "SocketHandler.h"

using namespace cocos2d;

namespace {

// The live sockets by generation; used on the main thread only.
std::map<uint64_t, LuaClientSocket*>& liveSockets() {
    // Built on first use, so the map exists before the first socket enters itself, whatever the
    // order of static initialization.
    static std::map<uint64_t, LuaClientSocket*> sockets;
    return sockets;
}

// Raised before use, so the first socket gets 1 and 0 belongs to none. Numbers are not reused: a
// number kept after its socket is gone finds nothing, even if a new socket lies at the same
// address.
uint64_t s_lastGeneration = 0;

// Head of a shared-memory message: main and sub command (u16), data size (u32).
constexpr int kIpcMessageHeadSize = 8;
// A message of exactly this length reports the link state. It is shorter than a message head, so
// the two kinds cannot be confused.
constexpr int kIpcLinkStateSize = 2;

// Null when no script engine exists; the callers then drop the event.
CCLuaStack* scriptStack() {
    CCLuaEngine* engine = CCLuaEngine::existingEngine();
    return engine != nullptr ? engine->getLuaStack() : nullptr;
}

}  // namespace

// Receives the events of both transports, TCP through SocketHandler and shared memory through
// onData, and turns them into the same three Lua callbacks, so a script need not know which one is
// in use. A handler of 0 means that no callback is set.
class LuaClientSocket::Impl : public SocketHandler, public SMIPCPeerExDataHandler {
public:
    explicit Impl(LuaClientSocket& owner) : m_owner(owner) {}

    void setCallbacks(int connectHandler, int dataHandler, int closeHandler) {
        m_connectHandler.set(connectHandler);
        m_dataHandler.set(dataHandler);
        m_closeHandler.set(closeHandler);
    }

    void clearCallbacks() { setCallbacks(0, 0, 0); }

    bool useIpc() const { return m_useIpc; }
    void setUseIpc(bool useIpc) { m_useIpc = useIpc; }
    bool ipcConnected() const { return m_ipcConnected; }

    // The peer is created on first use, so a socket that only speaks TCP never sets up shared
    // memory.
    SMIPCPeerEx& peer() {
        if (!m_peer) {
            m_peer = std::make_unique<SMIPCPeerEx>(this, kIpcMappingSize, kIpcDeliveryIntervalMs);
        }
        return *m_peer;
    }

    void OnConnect(bool connected) override {
        CCLuaStack* stack = scriptStack();
        const int handler = m_connectHandler.get();
        if (stack == nullptr || handler == 0) {
            return;
        }
        stack->pushBoolean(connected);
        stack->executeFunctionByHandler(handler, 1);
    }

    void OnMessage(uint16_t mainCmd, uint16_t subCmd, const void* payload, uint16_t payloadSize) override {
        deliverMessage(mainCmd, subCmd, payload, payloadSize);
    }

    void OnDisconnect() override {
        netLog("LuaClientSocket:OnDeconnected");
        CCLuaStack* stack = scriptStack();
        const int handler = m_closeHandler.get();
        if (stack == nullptr || handler == 0) {
            return;
        }
        stack->executeFunctionByHandler(handler, 0);
    }

    // Sorts shared-memory input by length: two bytes are a link state, anything else must hold at
    // least a full head. States other than 0 and 1 are ignored.
    void onData(void* data, int length) override {
        const uint8_t* bytes = static_cast<const uint8_t*>(data);
        if (length == kIpcLinkStateSize) {
            const uint16_t linkState = readLe16(bytes);
            if (linkState == 0) {
                // The state is set before the callback because the script may ask isConnected from
                // inside it, or delete the socket, after which no member may be touched.
                m_ipcConnected = false;
                OnDisconnect();
            } else if (linkState == 1) {
                m_ipcConnected = true;
                OnConnect(true);
            }
            return;
        }
        if (length < kIpcMessageHeadSize) {
            return;  // no message of the protocol is this short
        }
        // The data size field may not claim more than the bytes that follow.
        const uint32_t announced = readLe32(bytes + 4);
        const uint32_t available = static_cast<uint32_t>(length - kIpcMessageHeadSize);
        // With 20 bytes received, 12 follow the head: a size field of 50 is cut to 12, while one
        // of 5 delivers just 5.
        deliverMessage(readLe16(bytes), readLe16(bytes + 2), bytes + kIpcMessageHeadSize,
                       announced < available ? announced : available);
    }

private:
    // Common end of both transports. The script receives four arguments: main command, sub
    // command, the data as a string and its size.
    void deliverMessage(uint16_t mainCmd, uint16_t subCmd, const void* payload, uint32_t size) {
        CCLuaStack* stack = scriptStack();
        const int handler = m_dataHandler.get();
        if (stack == nullptr || handler == 0) {
            return;
        }
        stack->pushInt(mainCmd);
        stack->pushInt(subCmd);
        lua_State* L = stack->getLuaState();
        // The explicit length keeps zero bytes inside the data, and an empty message becomes an
        // empty string without reading the payload pointer.
        lua_pushlstring(L, size > 0 ? static_cast<const char*>(payload) : "", size);
        lua_pushnumber(L, static_cast<lua_Number>(size));
        stack->executeFunctionByHandler(handler, 4);
    }

    LuaClientSocket& m_owner;
    LuaHandlerSlot m_connectHandler;
    LuaHandlerSlot m_dataHandler;
    LuaHandlerSlot m_closeHandler;
    bool m_useIpc = false;
    std::unique_ptr<SMIPCPeerEx> m_peer;
    bool m_ipcConnected = false;
};

LuaClientSocket::LuaClientSocket() : m_generation(++s_lastGeneration), m_impl(std::make_unique<Impl>(*this)) {
    liveSockets()[m_generation] = this;
    // Registered only in the body, when m_impl has been built and the base class is complete.
    setSocketHandler(m_impl.get());
}

LuaClientSocket::~LuaClientSocket() {
    // Nothing reaches the handler once it is gone; the peer's threads end
    // with it.
    setSocketHandler(nullptr);
    m_impl.reset();
    liveSockets().erase(m_generation);
}

void LuaClientSocket::setCallbacks(int connectHandler, int dataHandler, int closeHandler) {
    m_impl->setCallbacks(connectHandler, dataHandler, closeHandler);
}

// For shared memory, port and byName play no part and host is the name handed to the peer. True
// then means only that the attempt was passed on; the link itself is reported later through
// onData.
bool LuaClientSocket::connect(const char* host, uint16_t port, bool byName, bool useIPC) {
    m_impl->setUseIpc(useIPC);
    if (useIPC) {
        m_impl->peer().connect(host != nullptr ? host : "");
        return true;
    }
    return CClientSocket::connect(host, port, byName);
}

bool LuaClientSocket::disconnect() {
    if (m_impl->useIpc()) {
        return true;  // the link lasts as long as the socket
    }
    return CClientSocket::close();
}

// Over TCP the base class does the framing. Over shared memory the head is built here, with the
// main command at byte 0, the sub command at 2 and the size at 4, just as onData reads it. A null
// packer sends a message without data.
bool LuaClientSocket::sendData(uint16_t mainCmd, uint16_t subCmd, const LuaDataPacker* packer) {
    const uint8_t* payload = packer != nullptr ? packer->data() : nullptr;
    const int size = packer != nullptr ? packer->size() : 0;
    if (!m_impl->useIpc()) {
        if (size == 0) {
            return sendCommand(mainCmd, subCmd);
        }
        return CClientSocket::sendData(mainCmd, subCmd, payload, static_cast<uint16_t>(size));
    }
    uint8_t head[kIpcMessageHeadSize];
    writeLe16(head, mainCmd);
    writeLe16(head + 2, subCmd);
    writeLe32(head + 4, static_cast<uint32_t>(size));
    const void* parts[2] = {head, payload};
    const int sizes[2] = {kIpcMessageHeadSize, size};
    // Without data only the head is sent, so the null payload pointer is never among the parts in
    // use. The true below does not tell whether the peer received anything.
    m_impl->peer().send(size > 0 ? 2 : 1, parts, sizes, nullptr);
    return true;
}

bool LuaClientSocket::isConnected() const {
    return m_impl->useIpc() ? m_impl->ipcConnected() : CClientSocket::isConnected();
}

// Lets a caller keep a number instead of a pointer and learn whether the socket still exists; null
// means it has been deleted.
LuaClientSocket* LuaClientSocket::findLive(uint64_t generation) {
    const auto found = liveSockets().find(generation);
    return found != liveSockets().end() ? found->second : nullptr;
}

size_t LuaClientSocket::liveCount() {
    return liveSockets().size();
}

void LuaClientSocket::destroyAll() {
    // Each delete removes its entry from the map, which would invalidate an iterator walking it,
    // so the pointers are copied out first.
    std::vector<LuaClientSocket*> sockets;
    for (const auto& entry : liveSockets()) {
        sockets.push_back(entry.second);
    }
    for (LuaClientSocket* socket : sockets) {
        // Cleared before closing, so that a disconnect event finds no handler and no script code
        // runs, or deletes another socket in the list, during the teardown.
        socket->m_impl->clearCallbacks();
        // A shared-memory socket has no TCP connection to close here; its peer ends with the
        // delete.
        if (!socket->m_impl->useIpc()) {
            socket->CClientSocket::close();
        }
        delete socket;
    }
}
