// A worker queue with its own service thread: producers add records, the
// worker hands them one at a time, in order, to a sink, without holding the
// lock while the sink runs. A record with identifier 65535 is the stop mark.
#pragma once

#include <cstdint>
#include <vector>

#include "DataStorage.h"
#include "MutexHandle.h"
#include "ServiceThread.h"
#include "ThreadCondition.h"

// Receiver of the records of a CQueueService; the last value is always 0.
class IQueueServiceSink {
public:
    virtual ~IQueueServiceSink() = default;
    virtual void OnQueueServiceSink(uint16_t identifier, const void* data, uint16_t size,
                                    uint32_t insertTime) = 0;
};

class CQueueService;

class CQueueServiceThread : public CServiceThread {
public:
    static constexpr uint16_t kStopIdentifier = 65535;

    CQueueServiceThread();
    ~CQueueServiceThread() override;

    bool Prepare(CQueueService* service);

protected:
    bool OnThreadConclude() override;
    bool OnThreadRun() override;

private:
    std::vector<uint8_t> m_cbBuffer;
    CQueueService* m_pQueueService = nullptr;
};

class CQueueService {
public:
    CQueueService();
    virtual ~CQueueService();

    CQueueService(const CQueueService&) = delete;
    CQueueService& operator=(const CQueueService&) = delete;

    bool SetQueueServiceSink(IQueueServiceSink* sink);
    bool StartService();
    bool AddToQueue(uint16_t identifier, const void* data, uint16_t size);
    bool StopService();
    bool IsServiceRunning() const { return m_bService; }

private:
    friend class CQueueServiceThread;

    bool m_bService = false;
    IQueueServiceSink* m_pQueueServiceSink = nullptr;
    RecursiveMutex m_mutex;
    CThreadCondition m_condition;
    CDataStorage m_storage;
    CQueueServiceThread m_thread;
};
