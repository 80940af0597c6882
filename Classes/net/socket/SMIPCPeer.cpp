// SMIPCPeer; see SMIPCPeer.h. Each channel carries one frame at a time: a
// little-endian head (u32 type, i32 size) at the start of the mapping and up
// to mapping size - 8 payload bytes. The writer writes a frame only after the
// reader has set "handled" for the previous one, and the reader reads only
// after "data ready". Every wait is cut into 200 ms steps that test the stop
// flag, so both threads end within about 200 ms of a stop and are joined.
#include "SMIPCPeer.h"

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include <unistd.h>

#include "SharedMemoryChannel.h"

namespace {

// Carries messages between two processes over a pair of one-way shared-memory channels. connect or
// listen prepares both channels and starts one thread per channel: the writer takes messages from
// a queue and cuts them into frames, and the reader joins frames again and hands the blocks to the
// owner's onData. State changes from either thread pass through changeState, which reports
// accepted ones to onStateChanged. The stop flag is shared, so a close frame, a broken frame or
// shutDown ends both threads. A peer runs once: after a stop it cannot be started again.
enum FrameType : uint32_t {
    kFrameWhole = 0,
    kFrameFirst = 1,
    kFrameMiddle = 2,
    kFrameLast = 3,
    kFrameClose = 4,
    kFrameHello = 5,
};

// The connecting side writes upstream and reads downstream; the listening side does the reverse.
enum Role { kConnecting = 0, kListening = 1 };

constexpr int kFrameHeadSize = 8;
constexpr int kWaitStepMs = 200;
// Leaves 8 payload bytes after the head; a mapping of 8 bytes or less would make the payload size
// zero or wrap it around.
constexpr int kMinMappingSize = 16;
constexpr int kMaxMappingSize = 1 << 30;

uint32_t loadLe32(const uint8_t* p) {
    // Each byte is widened to unsigned before the shift, since a byte of 80 or more in hex shifted
    // by 24 would not fit in a signed int.
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

void storeLe32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        p[i] = static_cast<uint8_t>(v >> (8 * i));
    }
}

// The allowed characters leave out '-', which separates the fields of a connection string, and
// '/', which may not occur inside a shared object's name.
bool isIdentifier(const std::string& text) {
    if (text.empty() || text.size() > 64) {
        return false;
    }
    for (char c : text) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        if (!ok) {
            return false;
        }
    }
    return true;
}

// Object names: "/QVSMCD" + cid for the upstream mapping, with "A" (data
// ready) and "H" (handled) before the id for its two events; "/QVSMSD" + sid
// and the same suffixes downstream.
std::string upstreamName(const std::string& suffix, const std::string& cid) {
    return "/QVSMCD" + suffix + cid;
}

std::string downstreamName(const std::string& suffix, const std::string& sid) {
    return "/QVSMSD" + suffix + sid;
}

// A message waiting for the writer: its frame type and its parts, whose
// bytes follow one another.
struct Part {
    // Points either at the caller's memory, when `release` is set, or into `copy`. Moving a Part
    // keeps the pointer good because a moved vector keeps its heap block.
    const uint8_t* data = nullptr;
    int size = 0;
    SMIPCPeer::ReleaseFunction release = nullptr;
    std::vector<uint8_t> copy;
};

struct OutgoingMessage {
    uint32_t type = kFrameWhole;
    std::vector<Part> parts;
    // The sum of the part sizes, kept so that the writer can choose between one frame and several.
    size_t length = 0;

    OutgoingMessage() = default;
    // A copy would release the same caller memory twice.
    OutgoingMessage(const OutgoingMessage&) = delete;
    OutgoingMessage& operator=(const OutgoingMessage&) = delete;
    // Hands borrowed memory back on whichever thread drops the message: the writer after sending
    // or skipping it, or the caller of shutDown for one still queued.
    ~OutgoingMessage() {
        for (Part& part : parts) {
            if (part.release != nullptr) {
                part.release(const_cast<uint8_t*>(part.data));
            }
        }
    }

    // Copies `count` bytes from `offset` of the message into `out`.
    void copyOut(size_t offset, size_t count, uint8_t* out) const {
        for (const Part& part : parts) {
            const size_t size = static_cast<size_t>(part.size);
            // With parts of 3 and 5 bytes, offset 4 and count 3, the first part is skipped, the
            // offset becomes 1 and three bytes come from the second. Empty parts are skipped too,
            // so their pointer is not read.
            if (offset >= size) {
                offset -= size;
                continue;
            }
            const size_t taken = std::min(size - offset, count);
            std::memcpy(out, part.data + offset, taken);
            out += taken;
            count -= taken;
            offset = 0;
            if (count == 0) {
                return;
            }
        }
    }
};

// Together with the process id this keeps the object names of several listeners in one process
// apart.
std::atomic<unsigned> s_nextListenerId{0};

}  // namespace

// Accepts "V1-65536-12_1-12_2", giving size 65536 and ids 12_1 and 12_2, or just "12_1-12_2",
// which leaves mappingSize as the caller set it. The outputs may already be changed when it
// answers false, so use them only after true.
bool parseSMIPCConnectionString(const std::string& text, int& mappingSize, std::string& cid, std::string& sid) {
    std::string rest = text;
    if (text.size() >= 4 && text.compare(0, 3, "V1-") == 0) {
        const size_t dash = text.find('-', 3);
        if (dash == std::string::npos) {
            return false;
        }
        const std::string digits = text.substr(3, dash - 3);
        // At most ten digits are accepted, so stoll cannot overflow or throw; the range is tested
        // afterwards.
        if (digits.empty() || digits.size() > 10 || digits.find_first_not_of("0123456789") != std::string::npos) {
            return false;
        }
        const long long size = std::stoll(digits);
        if (size < kMinMappingSize || size > kMaxMappingSize) {
            return false;
        }
        mappingSize = static_cast<int>(size);
        rest = text.substr(dash + 1);
    }
    const size_t dash = rest.find('-');
    // Refuses a missing separator and an empty sid. An empty cid, or a further dash within sid,
    // fails in isIdentifier.
    if (dash == std::string::npos || dash + 1 >= rest.size()) {
        return false;
    }
    cid = rest.substr(0, dash);
    sid = rest.substr(dash + 1);
    return isIdentifier(cid) && isIdentifier(sid);
}

class SMIPCPeer::Impl {
public:
    Impl(SMIPCPeer& owner, int mappingSize) : m_owner(owner), m_mappingSize(mappingSize) {}

    ~Impl() { shutDown(); }

    void connect(const std::string& text) {
        // A refused string returns before start, so the caller may try again with another one;
        // once started, later calls do nothing.
        if (m_started) {
            return;
        }
        m_role = kConnecting;
        // Parsing works on a local copy so that a refused string does not change the size of the
        // peer.
        int mappingSize = m_mappingSize;
        std::string cid;
        std::string sid;
        // The second test covers a string without a size, where the constructor's value is used
        // and has not been checked yet.
        if (!parseSMIPCConnectionString(text, mappingSize, cid, sid) || mappingSize < kMinMappingSize) {
            return;
        }
        m_mappingSize = mappingSize;
        const size_t size = static_cast<size_t>(mappingSize);
        // The results are not needed here: each thread tests isOpen on its own channel before
        // using it.
        m_upstream.open(upstreamName("", cid), upstreamName("A", cid), upstreamName("H", cid), size);
        m_downstream.open(downstreamName("", sid), downstreamName("A", sid), downstreamName("H", sid), size);
        start();
    }

    std::string listen() {
        if (m_started || m_mappingSize < kMinMappingSize) {
            return {};
        }
        m_role = kListening;
        const std::string pid = std::to_string(getpid());
        const unsigned id = s_nextListenerId.fetch_add(1);
        // Listener 0 gets the ids 1 and 2, listener 1 gets 3 and 4, so the two channels of a
        // listener never share an id.
        const std::string cid = pid + "_" + std::to_string(2 * id + 1);
        const std::string sid = pid + "_" + std::to_string(2 * id + 2);
        const size_t size = static_cast<size_t>(m_mappingSize);
        if (!m_upstream.create(upstreamName("", cid), upstreamName("A", cid), upstreamName("H", cid), size) ||
            !m_downstream.create(downstreamName("", sid), downstreamName("A", sid), downstreamName("H", sid),
                                 size)) {
            // If the second creation fails the first channel already exists, so both are closed.
            m_upstream.close();
            m_downstream.close();
            return {};
        }
        if (!start()) return {};
        // The other process passes this string to connect; it includes the size so that both sides
        // map the same number of bytes.
        return "V1-" + std::to_string(m_mappingSize) + "-" + cid + "-" + sid;
    }

    void send(int count, const void* const* data, const int* sizes, const ReleaseFunction* releases,
              uint32_t type = kFrameWhole) {
        auto message = std::make_unique<OutgoingMessage>();
        message->type = type;
        for (int i = 0; i < count; ++i) {
            Part part;
            // A null pointer or a size below 1 counts as an empty part.
            part.size = sizes[i] > 0 && data[i] != nullptr ? sizes[i] : 0;
            part.release = releases != nullptr ? releases[i] : nullptr;
            // With a release function the bytes are borrowed and must stay unchanged until it is
            // called, which happens for empty parts too. Without one they are copied, and the
            // caller may reuse its memory at once.
            if (part.release != nullptr) {
                part.data = static_cast<const uint8_t*>(data[i]);
            } else if (part.size > 0) {
                const uint8_t* bytes = static_cast<const uint8_t*>(data[i]);
                part.copy.assign(bytes, bytes + part.size);
                part.data = part.copy.data();
            }
            message->length += static_cast<size_t>(part.size);
            message->parts.push_back(std::move(part));
        }
        enqueue(std::move(message));
    }

    void close() {
        // Has an effect only when connected. The close frame is queued either way, behind earlier
        // messages, so those are written first.
        changeState(kDisconnecting);
        send(0, nullptr, nullptr, nullptr, kFrameClose);
    }

    int state() const {
        std::lock_guard<std::recursive_mutex> lock(m_stateLock);
        return m_state;
    }

    int mappingSize() const { return m_mappingSize; }

    // Stops both threads and joins them; idempotent.
    void shutDown() {
        // The flag is set before the wake-up so that a woken writer sees it; a wake-up that comes
        // just before the wait costs at most one wait step. Must not be called from either of the
        // two threads, because a thread cannot join itself.
        m_stop = true;
        m_queueReady.notify_all();
        if (m_threadA.joinable()) {
            m_threadA.join();
        }
        if (m_threadB.joinable()) {
            m_threadB.join();
        }
        // Cleared only after the joins, when the writer can no longer take a message; the release
        // functions of unsent messages run here.
        std::lock_guard<std::mutex> lock(m_queueLock);
        m_queue.clear();
    }

private:
    // False when the threads cannot be had (a process limit reached): the
    // peer then stays idle, as after a connection string it cannot open.
    bool start() {
        // Stays true even when the threads fail to start, so the peer is not started a second
        // time.
        m_started = true;
        // Thread A serves the upstream channel (written by the connecting
        // side), thread B the downstream one.
        try {
            m_threadB = std::thread([this] { runChannel(m_role == kConnecting ? kRead : kWrite, m_downstream); });
            m_threadA = std::thread([this] { runChannel(m_role == kConnecting ? kWrite : kRead, m_upstream); });
        } catch (const std::system_error&) {
            // Thread B may already be running and using its channel, so it is joined before the
            // channels are closed.
            shutDown();
            m_upstream.close();
            m_downstream.close();
            return false;
        }
        return true;
    }

    enum Direction { kRead, kWrite };

    void runChannel(Direction direction, SharedMemoryChannel& channel) {
        if (channel.isOpen()) {
            if (direction == kWrite) {
                if (m_role == kConnecting) {
                    // The hello is what moves the listener to connected. This side calls itself
                    // connected at once, without waiting for an answer.
                    send(0, nullptr, nullptr, nullptr, kFrameHello);
                    changeState(kConnected);
                }
                runWriter(channel);
            } else {
                if (m_role == kListening) {
                    // Done before the first frame is read, so that the hello finds the listening
                    // state already reported.
                    changeState(kListening);
                }
                runReader(channel);
            }
        }
        channel.close();
        // Both threads end here, but only the first change is accepted, so the owner hears of the
        // closing once. A peer that never got connected reports no closing.
        changeState(kClosed);
    }

    void enqueue(std::unique_ptr<OutgoingMessage> message) {
        {
            std::lock_guard<std::mutex> lock(m_queueLock);
            m_queue.push_back(std::move(message));
        }
        m_queueReady.notify_one();
    }

    std::unique_ptr<OutgoingMessage> takeMessage() {
        std::unique_lock<std::mutex> lock(m_queueLock);
        // The time limit bounds how long a stop can go unnoticed. Null means that nothing was
        // queued in this step, and the writer simply asks again.
        m_queueReady.wait_for(lock, std::chrono::milliseconds(kWaitStepMs),
                              [this] { return m_stop.load() || !m_queue.empty(); });
        if (m_queue.empty()) {
            return nullptr;
        }
        std::unique_ptr<OutgoingMessage> message = std::move(m_queue.front());
        m_queue.pop_front();
        return message;
    }

    // Waits until the other side took the frame, or the peer stops.
    void awaitHandled(SharedMemoryChannel& channel) {
        // The body is empty because the waiting happens in the condition.
        while (!m_stop.load() && !channel.waitHandled(kWaitStepMs)) {
        }
    }

    // The size field is passed separately from `count` because a first frame announces the whole
    // message while carrying only part of it.
    void writeFrame(SharedMemoryChannel& channel, uint32_t type, uint32_t sizeField, const OutgoingMessage& message,
                    size_t offset, size_t count) {
        uint8_t* map = channel.map();
        storeLe32(map, type);
        storeLe32(map + 4, sizeField);
        message.copyOut(offset, count, map + kFrameHeadSize);
        // Must follow the writes to the mapping, since the reader may start on the frame as soon
        // as it is signalled.
        channel.setReady();
        awaitHandled(channel);
    }

    void runWriter(SharedMemoryChannel& channel) {
        const size_t payloadMax = channel.size() - kFrameHeadSize;
        while (!m_stop.load()) {
            std::unique_ptr<OutgoingMessage> message = takeMessage();
            if (!message) {
                continue;
            }
            const size_t length = message->length;
            if (length > static_cast<size_t>(kMaxMessageSize)) {
                continue;  // the other side would refuse it as broken
            }
            if (length <= payloadMax) {
                writeFrame(channel, message->type, static_cast<uint32_t>(length), *message, 0, length);
            } else {
                size_t sent = 0;
                while (sent < length && !m_stop.load()) {
                    const size_t remaining = length - sent;
                    const size_t carried = std::min(remaining, payloadMax);
                    // With 8 payload bytes, a message of 20 goes out as first (size field 20,
                    // carrying 8), middle (8) and last (4). A message of 16 needs only first and
                    // last.
                    const uint32_t type =
                        remaining == length ? kFrameFirst : (remaining > payloadMax ? kFrameMiddle : kFrameLast);
                    const uint32_t sizeField = static_cast<uint32_t>(type == kFrameFirst ? length : carried);
                    writeFrame(channel, type, sizeField, *message, sent, carried);
                    sent += carried;
                }
            }
            if (message->type == kFrameClose) {
                // Reached after the frame was handled or the wait was stopped; messages queued
                // after the close are not written.
                m_stop = true;
            }
        }
    }

    void runReader(SharedMemoryChannel& channel) {
        const size_t payloadMax = channel.size() - kFrameHeadSize;
        const uint8_t* map = channel.map();
        uint8_t* pending = nullptr;  // a fragmented message in progress
        size_t pendingTotal = 0;
        size_t pendingReceived = 0;
        while (!m_stop.load()) {
            if (!channel.waitReady(kWaitStepMs)) {
                continue;
            }
            // The head is read once: the other process may change the mapping
            // at any time, so the checked values are the ones used.
            const uint32_t type = loadLe32(map);
            const int32_t size = static_cast<int32_t>(loadLe32(map + 4));
            // Only a first frame may name more than the payload room, because its size is the
            // total of the message.
            if (size < 0 || (static_cast<size_t>(size) > payloadMax && type != kFrameFirst)) {
                m_stop = true;
                break;
            }
            const size_t count = static_cast<size_t>(size);
            // Unknown types and empty data frames are passed over but still acknowledged below, so
            // onData is not called with an empty block.
            if (type <= kFrameHello && !(count == 0 && type != kFrameClose && type != kFrameHello)) {
                switch (type) {
                    case kFrameWhole: {
                        void* block = std::malloc(count);
                        if (block == nullptr) {
                            // The break leaves only the switch; the frame is still acknowledged,
                            // and then the loop ends on the flag.
                            m_stop = true;
                            break;
                        }
                        std::memcpy(block, map + kFrameHeadSize, count);
                        deliver(block, count);
                        break;
                    }
                    case kFrameFirst: {
                        // A new first frame discards a fragmented message that was not finished.
                        std::free(pending);
                        pending = nullptr;
                        pendingReceived = 0;
                        pendingTotal = count;
                        pending = count <= static_cast<size_t>(kMaxMessageSize)
                                      ? static_cast<uint8_t*>(std::malloc(count))
                                      : nullptr;
                        if (pending == nullptr) {
                            m_stop = true;
                            break;
                        }
                        // Bounded by both the block and the mapping, so the copy stays inside each
                        // of them.
                        pendingReceived = std::min(count, payloadMax);
                        std::memcpy(pending, map + kFrameHeadSize, pendingReceived);
                        break;
                    }
                    case kFrameMiddle:
                    case kFrameLast: {
                        // Received never exceeds the total, so the subtraction cannot wrap. With
                        // 16 of 20 bytes received, a frame of 5 is refused.
                        if (pending == nullptr || count > pendingTotal - pendingReceived) {
                            m_stop = true;
                            break;
                        }
                        std::memcpy(pending + pendingReceived, map + kFrameHeadSize, count);
                        pendingReceived += count;
                        if (type == kFrameLast) {
                            // Only a message that arrived whole is handed on:
                            // a short one would carry uninitialised bytes.
                            if (pendingReceived != pendingTotal) {
                                m_stop = true;
                                break;
                            }
                            deliver(pending, pendingTotal);
                            // The block now belongs to the owner; clearing the pointer keeps the
                            // final free from releasing it again.
                            pending = nullptr;
                            pendingTotal = 0;
                            pendingReceived = 0;
                        }
                        break;
                    }
                    case kFrameClose:
                        m_stop = true;
                        break;
                    case kFrameHello: {
                        // changeState takes the same lock again, which is one reason why it is
                        // recursive. A repeated hello changes nothing.
                        std::lock_guard<std::recursive_mutex> lock(m_stateLock);
                        if (m_state == kIdle || m_state == kListening) {
                            changeState(kConnected);
                        }
                        break;
                    }
                    default:
                        break;
                }
            }
            // Comes after the payload was copied out, because the writer may overwrite the mapping
            // from here on.
            channel.setHandled();
        }
        // Releases a message cut off by the stop; free accepts null.
        std::free(pending);
    }

    void deliver(void* block, size_t length) {
        // After a stop nothing more is handed on, so the block is freed here instead.
        if (m_stop.load()) {
            std::free(block);
            return;
        }
        // Runs on the reader thread and passes ownership of the malloc'ed block. The cast fits
        // because the length came from a non-negative int32.
        m_owner.onData(block, static_cast<int>(length));
    }

    void changeState(int to) {
        // The lock is held during the callback, so reports arrive one at a time and in order.
        // Being recursive, it lets the callback ask for the state on the same thread, but a slow
        // callback holds up the other threads that need it.
        std::lock_guard<std::recursive_mutex> lock(m_stateLock);
        const int from = m_state;
        bool accepted = false;
        switch (to) {
            case kListening:
                accepted = from == kIdle;
                break;
            case kConnected:
                accepted = from == kIdle || from == kListening;
                break;
            case kDisconnecting:
                accepted = from == kConnected;
                break;
            case kClosed:
                accepted = from == kConnected || from == kDisconnecting;
                break;
            default:
                break;
        }
        if (accepted) {
            m_state = to;
            m_owner.onStateChanged(from, to);
        }
    }

    SMIPCPeer& m_owner;
    int m_role = kConnecting;
    // Starts as the constructor's value; connect replaces it when the connection string names a
    // size.
    int m_mappingSize;
    bool m_started = false;
    SharedMemoryChannel m_upstream;
    SharedMemoryChannel m_downstream;
    std::thread m_threadA;
    std::thread m_threadB;
    // Never reset, which is why a stopped peer stays stopped.
    std::atomic<bool> m_stop{false};
    int m_state = kIdle;
    mutable std::recursive_mutex m_stateLock;
    std::deque<std::unique_ptr<OutgoingMessage>> m_queue;
    std::mutex m_queueLock;
    std::condition_variable m_queueReady;
};

SMIPCPeer::SMIPCPeer(int mappingSize) : m_impl(std::make_unique<Impl>(*this, mappingSize)) {}

SMIPCPeer::~SMIPCPeer() {
    // Both threads call into this object, so they must end before it goes. A derived class whose
    // callbacks use its own members must call shutDown in its own destructor, as that part is
    // already destroyed when this runs.
    shutDown();
}

void SMIPCPeer::shutDown() {
    m_impl->shutDown();
}

void SMIPCPeer::connect(const std::string& connectionString) {
    m_impl->connect(connectionString);
}

std::string SMIPCPeer::listen() {
    return m_impl->listen();
}

// All the parts form a single message and arrive at the other side as one block.
void SMIPCPeer::send(int count, const void* const* data, const int* sizes, const ReleaseFunction* releases) {
    m_impl->send(count, data, sizes, releases);
}

void SMIPCPeer::sendBuffer(const void* data, int size, ReleaseFunction release) {
    // With a null release function the bytes are copied; otherwise they are borrowed until it is
    // called.
    m_impl->send(1, &data, &size, &release);
}

void SMIPCPeer::close() {
    // Only queues the close frame and returns; shutDown is what waits for the threads.
    m_impl->close();
}

int SMIPCPeer::state() const {
    return m_impl->state();
}

int SMIPCPeer::mappingSize() const {
    return m_impl->mappingSize();
}

void SMIPCPeer::onData(void* data, int length) {
    // The receiver owns the block, so an implementation that replaces this one must free it with
    // std::free.
    std::free(data);
}

void SMIPCPeer::onStateChanged(int oldState, int newState) {}
