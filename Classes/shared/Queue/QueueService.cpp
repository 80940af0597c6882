// The worker waits on the framework's first-in-first-out condition while the
// store is empty. Stopping queues the stop mark behind everything already
// added, so those records are still delivered; records added after the mark
// are dropped by the conclude hook.
#include "QueueService.h"

#include <stdexcept>

namespace {
constexpr size_t kRecordBufferSize = 65535;
}

CQueueServiceThread::CQueueServiceThread() : m_cbBuffer(kRecordBufferSize) {}

CQueueServiceThread::~CQueueServiceThread() {
    StopAndJoin();
}

bool CQueueServiceThread::Prepare(CQueueService* service) {
    if (IsRuning() || service == nullptr) {
        return false;
    }
    m_pQueueService = service;
    std::fill(m_cbBuffer.begin(), m_cbBuffer.end(), 0);
    return true;
}

bool CQueueServiceThread::OnThreadRun() {
    CQueueService* service = m_pQueueService;
    tagDataHead head;
    {
        service->m_condition.Lock();
        while (service->m_storage.IsEmpty()) {
            service->m_condition.Wait();
        }
        service->m_storage.PopRecord(head, m_cbBuffer.data(), static_cast<uint16_t>(m_cbBuffer.size()));
        service->m_condition.Unlock();
    }
    if (head.Identifier == kStopIdentifier) {
        return false;
    }
    try {
        service->m_pQueueServiceSink->OnQueueServiceSink(head.Identifier, m_cbBuffer.data(), head.DataSize, 0);
    } catch (...) {
    }
    return true;
}

bool CQueueServiceThread::OnThreadConclude() {
    std::fill(m_cbBuffer.begin(), m_cbBuffer.end(), 0);
    if (m_pQueueService != nullptr) {
        CMutexHandle handle(m_pQueueService->m_mutex);
        m_pQueueService->m_storage.Clear(false);
    }
    m_pQueueService = nullptr;
    return true;
}

CQueueService::CQueueService() : m_condition(m_mutex) {}

CQueueService::~CQueueService() {
    if (m_bService || m_thread.IsRuning()) {
        StopService();
    }
}

bool CQueueService::SetQueueServiceSink(IQueueServiceSink* sink) {
    m_pQueueServiceSink = sink;
    return sink != nullptr;
}

bool CQueueService::StartService() {
    if (m_bService || m_pQueueServiceSink == nullptr) {
        return false;
    }
    try {
        if (!m_thread.Prepare(this)) {
            throw std::runtime_error("队列对象线程初始化失败");
        }
        if (!m_thread.StartThread()) {
            throw std::runtime_error("队列对象线程启动失败");
        }
    } catch (const std::exception&) {
        return false;
    }
    m_bService = true;
    return true;
}

bool CQueueService::AddToQueue(uint16_t identifier, const void* data, uint16_t size) {
    if (!m_thread.IsRuning()) {
        return false;
    }
    m_condition.Lock();
    const bool pushed = m_storage.PushRecord(identifier, data, size);
    m_condition.Signal();
    m_condition.Unlock();
    return pushed;
}

bool CQueueService::StopService() {
    m_bService = false;
    if (m_thread.IsRuning()) {
        m_condition.Lock();
        m_storage.PushRecord(CQueueServiceThread::kStopIdentifier, nullptr, 0);
        m_condition.Signal();
        m_condition.Unlock();
    }
    // The worker delivers everything queued before the stop mark and ends its
    // loop on the mark; clearing the running flag instead would drop those
    // records, so wait for the worker to end by itself.
    m_thread.WaitForThreadEnd();
    return true;
}
