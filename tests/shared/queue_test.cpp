// The record store's growth rule and its ring order, and the worker queue
// service's order and stop.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "DataStorage.h"
#include "Queue.h"
#include "QueueService.h"

namespace {

std::string popText(CDataStorage& storage, uint16_t* identifier = nullptr) {
    char buffer[4096];
    tagDataHead head;
    if (!storage.PopRecord(head, buffer, sizeof(buffer))) {
        return "<none>";
    }
    if (identifier != nullptr) {
        *identifier = head.Identifier;
    }
    return std::string(buffer, head.DataSize);
}

// A failed ASSERT leaves only this helper: the failure is recorded, but the calling test goes on.
void push(CDataStorage& storage, const std::string& text, uint16_t identifier = 1) {
    ASSERT_TRUE(storage.PushRecord(identifier, text.data(), static_cast<uint16_t>(text.size())));
}

}  // namespace

TEST(DataStorage, GrowsByTenRecordsOrByHalfItsSize) {
    CDataStorage storage;
    push(storage, std::string(10, 'a'));
    EXPECT_EQ(storage.BufferSize(), 140u);  // 10 x (10 + 4)

    CDataStorage large;
    push(large, std::string(996, 'x'));  // 1000 bytes with its head
    EXPECT_EQ(large.BufferSize(), 10000u);
    // Fill to 10000 - 1000 exactly; the next 14-byte record must grow by half.
    for (int i = 0; i < 9; ++i) {
        push(large, std::string(996, 'y'));
    }
    EXPECT_EQ(large.BufferSize(), 10000u);
    push(large, std::string(10, 'z'));
    // The store grows by the larger of ten records and half its size: 10 x 14 is 140, half of
    // 10000 is 5000, so it ends at 15000.
    EXPECT_EQ(large.BufferSize(), 15000u);
    // The oldest record must still come out first and whole after the buffer has grown.
    EXPECT_EQ(popText(large), std::string(996, 'x'));
}

TEST(DataStorage, ReservedCapacityIsUsedBeforeGrowingAndOnlyAnEmptyStoreTakesIt) {
    // Large enough for the huge-page path, small enough for a quick fill.
    const uint32_t reserved = 3u * 1024 * 1024;
    CDataStorage storage;
    ASSERT_TRUE(storage.Reserve(reserved));
    EXPECT_EQ(storage.BufferSize(), reserved);
    const std::string record(2043, 'r');  // with a digit and its head: 2048 bytes
    // 3145728 / 2048 is exactly 1536, so the records fill the reserved space with no byte to spare
    // and the next one has to grow it.
    const uint32_t fitting = reserved / 2048;
    for (uint32_t i = 0; i < fitting; ++i) {
        // The last digit marks the record's place, so the pops below can check the order across
        // the growth.
        push(storage, record + std::to_string(i % 10));
    }
    EXPECT_EQ(storage.BufferSize(), reserved);
    push(storage, "one more");  // grows by half, as any store does
    // Ten records of 12 bytes would add only 120, so half the size decides.
    EXPECT_EQ(storage.BufferSize(), reserved + reserved / 2);
    EXPECT_FALSE(storage.Reserve(8 * reserved));  // not empty: unchanged
    EXPECT_EQ(storage.BufferSize(), reserved + reserved / 2);
    for (uint32_t i = 0; i < fitting; ++i) {
        ASSERT_EQ(popText(storage).back(), static_cast<char>('0' + i % 10)) << i;
    }
    EXPECT_EQ(popText(storage), "one more");
    EXPECT_TRUE(storage.IsEmpty());
}

TEST(DataStorage, WrapsToTheStartWithoutGrowingAndKeepsOrder) {
    CDataStorage storage;
    push(storage, "r0-");  // 7 bytes; capacity 70
    for (int i = 1; i < 10; ++i) {
        push(storage, "r" + std::to_string(i) + "-");
    }
    EXPECT_EQ(storage.BufferSize(), 70u);
    // Three pops free 21 bytes at the start. The two new records take 14 of them, so they fit in
    // front of the unread "r3-" and the capacity stays at 70.
    EXPECT_EQ(popText(storage), "r0-");
    EXPECT_EQ(popText(storage), "r1-");
    EXPECT_EQ(popText(storage), "r2-");
    push(storage, "n0-");  // wraps into the 14 bytes freed at the start
    push(storage, "n1-");
    EXPECT_EQ(storage.BufferSize(), 70u);
    std::vector<std::string> order;
    while (!storage.IsEmpty()) {
        order.push_back(popText(storage));
    }
    EXPECT_EQ(order, (std::vector<std::string>{"r3-", "r4-", "r5-", "r6-", "r7-", "r8-", "r9-", "n0-", "n1-"}));
}

TEST(DataStorage, GrowingWhileWrappedKeepsReadingOrder) {
    CDataStorage storage;
    for (int i = 0; i < 10; ++i) {
        push(storage, "a" + std::to_string(i) + "-");
    }
    // Frees 28 of the 70 bytes. The two short records take 14 of them and leave 14, too few for
    // the 44 bytes of the long one.
    for (int i = 0; i < 4; ++i) {
        popText(storage);
    }
    push(storage, "b0-");
    push(storage, "b1-");
    push(storage, std::string(40, 'g'));  // does not fit: grows while wrapped
    EXPECT_GT(storage.BufferSize(), 70u);
    std::vector<std::string> order;
    while (!storage.IsEmpty()) {
        order.push_back(popText(storage));
    }
    // The records at the end of the old buffer are older than those wrapped to its start. Growing
    // must keep a4 to a9 ahead of b0 and b1, and a plain copy read from the start would not.
    EXPECT_EQ(order, (std::vector<std::string>{"a4-", "a5-", "a6-", "a7-", "a8-", "a9-", "b0-", "b1-",
                                               std::string(40, 'g')}));
}

TEST(DataStorage, SteadyFlowSettlesWithoutGrowing) {
    CDataStorage storage;
    push(storage, "seed");
    const uint32_t settled = storage.BufferSize();
    for (int i = 0; i < 1000; ++i) {
        // Each pop takes the record pushed one round earlier, so the store never holds more than
        // two. Some 6000 bytes pass through a buffer of 80, which works only if freed space is
        // used again.
        push(storage, "x" + std::to_string(i % 10));
        popText(storage);
    }
    EXPECT_EQ(storage.BufferSize(), settled);
}

TEST(DataStorage, ARecordLargerThanTheCallersBufferIsConsumedWithSizeZero) {
    CDataStorage storage;
    push(storage, "too long for four", 7);
    push(storage, "ok", 8);
    char small[4];
    tagDataHead head;
    // The pop succeeds although the 17 bytes do not fit into four: the identifier is kept, the
    // size is set to zero and the record is gone. That way an oversized record cannot block those
    // behind it.
    ASSERT_TRUE(storage.PopRecord(head, small, sizeof(small)));
    EXPECT_EQ(head.Identifier, 7);
    EXPECT_EQ(head.DataSize, 0);
    uint16_t identifier = 0;
    EXPECT_EQ(popText(storage, &identifier), "ok");
    EXPECT_EQ(identifier, 8);
    EXPECT_EQ(popText(storage), "<none>");
    storage.Clear(true);
    // Passing true gives up the memory as well as the records.
    EXPECT_EQ(storage.BufferSize(), 0u);
}

namespace {

// The service calls the sink from its worker thread while the test reads from its own, so the list
// is guarded by the mutex.
class RecordingSink : public IQueueServiceSink {
public:
    void OnQueueServiceSink(uint16_t identifier, const void* data, uint16_t size, uint32_t) override {
        std::lock_guard<std::mutex> guard(m_mutex);
        // Identifier 99 stands for a failing sink. The throw comes before anything is recorded,
        // and the guard releases the mutex on the way out.
        if (identifier == 99) {
            throw std::runtime_error("a failing sink must not stop the service");
        }
        received.emplace_back(static_cast<const char*>(data), size);
        // Two milliseconds a record make the worker fall behind, so that records are still waiting
        // when the test calls StopService.
        if (slow) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    // Returns a copy made under the lock, so the caller can go through it while the worker adds
    // more.
    std::vector<std::string> snapshot() {
        std::lock_guard<std::mutex> guard(m_mutex);
        return received;
    }
    std::vector<std::string> received;
    bool slow = false;

private:
    std::mutex m_mutex;
};

}  // namespace

TEST(QueueService, DeliversInOrderAndStopsAfterWhatWasQueued) {
    RecordingSink sink;
    sink.slow = true;
    CQueueService service;
    // The order of use is sink, start, add: a start without a sink and an add before the start are
    // both refused.
    EXPECT_FALSE(service.StartService()) << "no sink yet";
    EXPECT_FALSE(service.AddToQueue(1, "x", 1)) << "not running";
    ASSERT_TRUE(service.SetQueueServiceSink(&sink));
    ASSERT_TRUE(service.StartService());
    EXPECT_FALSE(service.StartService());
    for (int i = 0; i < 20; ++i) {
        const std::string text = "m" + std::to_string(i);
        ASSERT_TRUE(service.AddToQueue(1, text.data(), static_cast<uint16_t>(text.size())));
        if (i == 5) {
            // Lands between m5 and m6. The sink throws on it, and the later records show that the
            // worker went on.
            service.AddToQueue(99, nullptr, 0);
        }
    }
    EXPECT_TRUE(service.StopService());
    const std::vector<std::string> got = sink.snapshot();
    // StopService has to wait for the backlog, or fewer than 20 would be here. The failing record
    // is not among them, as it was never stored.
    ASSERT_EQ(got.size(), 20u) << "records queued before the stop are still delivered";
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(got[i], "m" + std::to_string(i));
    }
    EXPECT_FALSE(service.AddToQueue(1, "late", 4));

    // The sink set before the first start is still in use, so it need not be set again.
    ASSERT_TRUE(service.StartService()) << "restartable after a stop";
    ASSERT_TRUE(service.AddToQueue(1, "again", 5));
    service.StopService();
    EXPECT_EQ(sink.snapshot().back(), "again");
}

TEST(Queue, PushesFromManyThreadsArriveWhole) {
    CQueue queue;
    std::vector<std::thread> producers;
    for (int p = 0; p < 4; ++p) {
        producers.emplace_back([&queue, p] {
            for (int i = 0; i < 500; ++i) {
                const std::string text = std::to_string(p) + ":" + std::to_string(i);
                queue.PushRecord(static_cast<uint16_t>(p), text.data(), static_cast<uint16_t>(text.size()));
            }
        });
    }
    for (std::thread& producer : producers) {
        // All producers have ended before the first pop, so an empty queue below really means that
        // everything was read.
        producer.join();
    }
    int next[4] = {0, 0, 0, 0};
    char buffer[32];
    tagDataHead head;
    while (queue.PopRecord(head, buffer, sizeof(buffer))) {
        const std::string text(buffer, head.DataSize);
        // Producers may mix in any way, but each one's own records must keep their order. The
        // identifier names the producer, and next holds the number expected from it.
        EXPECT_EQ(text, std::to_string(head.Identifier) + ":" + std::to_string(next[head.Identifier]));
        ++next[head.Identifier];
    }
    for (int count : next) {
        // Exactly 500 from each producer: no record was lost or delivered twice.
        EXPECT_EQ(count, 500);
    }
}
