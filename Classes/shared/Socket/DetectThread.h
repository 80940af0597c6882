// The socket's idle watch: wakes every 500 ms and, every 5.5 s, lets the
// socket add the elapsed time to its idle counters.
#pragma once

#include "ServiceThread.h"

class CClientSocket;

class CDetectThread : public CServiceThread {
public:
    static constexpr int kWakeIntervalMs = 500;
    static constexpr int kCheckAfterMs = 5000;

    ~CDetectThread() override;

    void prepare(CClientSocket* socket);

protected:
    bool OnThreadRun() override;

private:
    int m_nElapsedMs = 0;
    CClientSocket* m_pSocket = nullptr;
};
