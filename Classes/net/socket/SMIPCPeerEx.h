// A shared-memory peer whose received messages reach a handler on the thread
// that created it (the main thread), never on a transport thread: the reader
// thread only appends to a locked pending list, and a timer of the engine's
// scheduler hands the whole list over in arrival order at every tick.
#pragma once

#include "SMIPCPeer.h"

class SMIPCPeerExDataHandler {
public:
    virtual ~SMIPCPeerExDataHandler() = default;
    // The data is freed by the caller after the call.
    virtual void onData(void* data, int length) {}
};

class SMIPCPeerEx : public SMIPCPeer {
public:
    SMIPCPeerEx(SMIPCPeerExDataHandler* handler, int mappingSize, int intervalMs);
    ~SMIPCPeerEx() override;

protected:
    void onData(void* data, int length) override;

private:
    class Delivery;
    // Owned: one reference, given back in the destructor (the scheduler
    // holds another while a tick runs).
    Delivery* m_delivery;
};
