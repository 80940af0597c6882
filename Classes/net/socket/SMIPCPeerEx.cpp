// SMIPCPeerEx; see SMIPCPeerEx.h. The delivery part is an engine object
// scheduled on the director's scheduler at the given interval; the scheduler
// retains it around each tick, so a handler that destroys the peer from its
// own callback leaves the tick running on a live object that finds no
// handler any more and frees the rest of its batch.
#include "SMIPCPeerEx.h"

#include <cstdlib>
#include <mutex>
#include <vector>

#include "CCDirector.h"
#include "CCScheduler.h"

using namespace cocos2d;

class SMIPCPeerEx::Delivery : public CCObject {
public:
    struct Item {
        void* data;
        int length;
    };

    Delivery(SMIPCPeerExDataHandler* handler, int intervalMs) : m_handler(handler) {
        if (CCScheduler* scheduler = CCDirector::sharedDirector()->getScheduler()) {
            scheduler->scheduleSelector(schedule_selector(Delivery::tick), this,
                                        static_cast<float>(intervalMs) / 1000.0f, false);
        }
    }

    ~Delivery() override { discardPending(); }

    void append(void* data, int length) {
        std::lock_guard<std::mutex> lock(m_lock);
        m_pending.push_back({data, length});
    }

    // Called by the owner's destructor: no handler call after this.
    void detach() {
        m_handler = nullptr;
        if (CCScheduler* scheduler = CCDirector::sharedDirector()->getScheduler()) {
            scheduler->unscheduleSelector(schedule_selector(Delivery::tick), this);
        }
        discardPending();
    }

    void tick(float) {
        std::vector<Item> batch;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            batch.swap(m_pending);
        }
        for (const Item& item : batch) {
            if (m_handler != nullptr) {
                m_handler->onData(item.data, item.length);
            }
            std::free(item.data);
        }
    }

private:
    void discardPending() {
        std::vector<Item> batch;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            batch.swap(m_pending);
        }
        for (const Item& item : batch) {
            std::free(item.data);
        }
    }

    SMIPCPeerExDataHandler* m_handler;
    std::vector<Item> m_pending;
    std::mutex m_lock;
};

SMIPCPeerEx::SMIPCPeerEx(SMIPCPeerExDataHandler* handler, int mappingSize, int intervalMs)
    : SMIPCPeer(mappingSize), m_delivery(new Delivery(handler, intervalMs)) {}

SMIPCPeerEx::~SMIPCPeerEx() {
    // The reader thread calls onData; it must be gone before the delivery part.
    shutDown();
    m_delivery->detach();
    m_delivery->release();
}

void SMIPCPeerEx::onData(void* data, int length) {
    m_delivery->append(data, length);
}
