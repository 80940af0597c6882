// The 8-byte head that starts every packet of the game-server protocol, and
// the size limits of one packet. The head is read and written byte by byte in
// little-endian order, never by casting a buffer, so the wire format does not
// depend on the host's byte order or alignment.
#pragma once

#include <cstddef>
#include <cstdint>

// Largest payload of one packet.
constexpr uint16_t SOCKET_PACKAGE = 2046;
// Version byte ("A") in every head.
constexpr uint8_t SOCKET_VER = 0x41;

constexpr uint16_t kPacketHeadSize = 8;
// Largest packet on the wire (head + payload); the first packet of a
// connection carries 4 more bytes, the initial key.
constexpr uint16_t kMaxPacketSize = kPacketHeadSize + SOCKET_PACKAGE;
constexpr uint16_t kFirstPacketExtra = 4;
// A packet is built in a buffer with room for the cipher's pad bytes and the
// first packet's key.
constexpr uint16_t kPacketBuildBufferSize = kMaxPacketSize + 8;

// Offsets of the head's fields.
constexpr size_t kHeadDataSizeOffset = 0;
constexpr size_t kHeadCheckByteOffset = 2;
constexpr size_t kHeadMessageVerOffset = 3;
constexpr size_t kHeadMainCmdOffset = 4;
constexpr size_t kHeadSubCmdOffset = 6;
// Offsets 0..3 (size, check byte, version) travel in clear.
constexpr size_t kEncipheredOffset = 4;

struct CMD_Head {
    uint16_t wDataSize = 0;
    uint8_t cbCheckByte = 0;
    uint8_t cbMessageVer = 0;
    uint16_t wMainCmd = 0;
    uint16_t wSubCmd = 0;
};

inline uint16_t readLe16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

inline uint32_t readLe32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

inline void writeLe16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

inline void writeLe32(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
    p[3] = static_cast<uint8_t>(v >> 24);
}

inline CMD_Head readPacketHead(const uint8_t* p) {
    CMD_Head head;
    head.wDataSize = readLe16(p + kHeadDataSizeOffset);
    head.cbCheckByte = p[kHeadCheckByteOffset];
    head.cbMessageVer = p[kHeadMessageVerOffset];
    head.wMainCmd = readLe16(p + kHeadMainCmdOffset);
    head.wSubCmd = readLe16(p + kHeadSubCmdOffset);
    return head;
}

inline void writePacketHead(uint8_t* p, const CMD_Head& head) {
    writeLe16(p + kHeadDataSizeOffset, head.wDataSize);
    p[kHeadCheckByteOffset] = head.cbCheckByte;
    p[kHeadMessageVerOffset] = head.cbMessageVer;
    writeLe16(p + kHeadMainCmdOffset, head.wMainCmd);
    writeLe16(p + kHeadSubCmdOffset, head.wSubCmd);
}
