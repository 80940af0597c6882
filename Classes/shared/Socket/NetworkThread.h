// The socket's network thread: its first pass after a connect connects, every
// later pass receives. When a pass fails the socket cleans up and the thread
// ends by itself.
#pragma once

#include "ServiceThread.h"

class CClientSocket;

class CNetworkThread : public CServiceThread {
public:
    ~CNetworkThread() override;

    void prepare(CClientSocket* socket);

protected:
    bool OnThreadRun() override;

private:
    bool m_bFirstPassDone = false;
    CClientSocket* m_pSocket = nullptr;
};
