// A message link to another local process over shared memory: two one-way
// channels, each a named shared-memory object used as a one-frame mailbox
// plus two named semaphores used as auto-reset events ("data ready" and
// "handled"), served by one writer and one reader thread per peer. Messages
// of any length are cut into frames that fit the mapping.
//
// One side listens (creates the named objects and publishes a connection
// string "V1-<mapping size>-<cid>-<sid>"); the other connects with that
// string. The program is always the connecting side; the listening side is
// here for the test peer. Identifiers take only letters, digits and '_', and
// the mapping size read from the string is checked against the object's real
// size, so a string from elsewhere can neither name an arbitrary object nor
// make the peer touch memory beyond a mapping.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class SMIPCPeer {
public:
    enum State : int { kIdle = 0, kListening = 1, kConnected = 2, kDisconnecting = 3, kClosed = 4 };
    // A message part's release function; without one the part is copied.
    using ReleaseFunction = void (*)(void* data);

    // Largest message a peer accepts from the other side: an announced total
    // beyond it is a broken frame.
    static constexpr int kMaxMessageSize = 64 * 1024 * 1024;

    explicit SMIPCPeer(int mappingSize);
    virtual ~SMIPCPeer();

    SMIPCPeer(const SMIPCPeer&) = delete;
    SMIPCPeer& operator=(const SMIPCPeer&) = delete;

    // Connecting side: opens the listener's objects named by the string.
    void connect(const std::string& connectionString);
    // Listening side: creates the objects; the connection string, or "" on failure.
    std::string listen();
    // Queues one data message made of `count` parts.
    void send(int count, const void* const* data, const int* sizes, const ReleaseFunction* releases);
    void sendBuffer(const void* data, int size, ReleaseFunction release);
    // Connected: moves to disconnecting; queues a close message.
    void close();

    int state() const;
    int mappingSize() const;

protected:
    // Stops and joins both threads (at most about 200 ms); idempotent. A
    // derived class calls it first in its destructor, so no thread calls
    // into a half-destroyed object.
    void shutDown();

    // On the reader thread: one whole message (malloc'd; the callee frees it).
    virtual void onData(void* data, int length);
    // On either thread, under the state lock.
    virtual void onStateChanged(int oldState, int newState);

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

// Parses a connection string; false when it names no valid connection.
// Exposed for tests.
bool parseSMIPCConnectionString(const std::string& text, int& mappingSize, std::string& cid, std::string& sid);
