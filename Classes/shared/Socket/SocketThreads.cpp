// The two service threads of a client socket; each pass is one call into the
// socket, which keeps every decision about the connection in one place.
#include "ClientSocket.h"
#include "DetectThread.h"
#include "NetworkThread.h"

CNetworkThread::~CNetworkThread() {
    StopAndJoin();
}

void CNetworkThread::prepare(CClientSocket* socket) {
    m_pSocket = socket;
    m_bFirstPassDone = false;
}

bool CNetworkThread::OnThreadRun() {
    bool goOn;
    if (!m_bFirstPassDone) {
        goOn = m_pSocket->connectNow();
        m_bFirstPassDone = goOn;
    } else {
        goOn = m_pSocket->receiveData();
    }
    if (!goOn) {
        m_pSocket->cleanUp();
    }
    return goOn;
}

CDetectThread::~CDetectThread() {
    StopAndJoin();
}

void CDetectThread::prepare(CClientSocket* socket) {
    m_pSocket = socket;
    m_nElapsedMs = 0;
}

bool CDetectThread::OnThreadRun() {
    SleepWhileRunning(kWakeIntervalMs);
    if (!IsRuning()) {
        return true;
    }
    m_nElapsedMs += kWakeIntervalMs;
    if (m_nElapsedMs <= kCheckAfterMs) {
        return true;
    }
    m_pSocket->checkIdle(static_cast<float>(m_nElapsedMs) / 1000.0f);
    m_nElapsedMs = 0;
    return true;
}
