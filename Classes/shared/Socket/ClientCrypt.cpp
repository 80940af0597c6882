// Cipher steps in the order the protocol fixes them. Words are read and
// written little-endian byte by byte; the pad bytes behind a packet take part
// in the XOR stage but are never sent, and the receiver rebuilds them from its
// own key. Receiving runs through the fused one-pass decipher.
#include "ClientCrypt.h"

#include <cstring>
#include <ctime>

#include "CipherTables.h"
#include "PacketDecipher.h"
#include "PacketHead.h"

const char* const kCheckByteErrorText = "数据包效验码错误";

namespace {

uint16_t padLength(uint32_t n) {
    return static_cast<uint16_t>((4 - n % 4) % 4);
}

inline uint16_t keyHalfStep(uint16_t half) {
    return static_cast<uint16_t>((static_cast<uint32_t>(half) * kCipherKeyMultiplier + kCipherKeyAddend) >> 16);
}

inline uint32_t keyStep(uint32_t word) {
    const uint32_t high = keyHalfStep(static_cast<uint16_t>(word >> 16));
    const uint32_t low = keyHalfStep(static_cast<uint16_t>(word));
    return ((high << 16) | low) ^ kCipherKeyMask;
}

// The byte loops keep index and sum in locals: the buffer is bytes, which
// may alias any member, so member state would be reloaded on every byte.
uint8_t substituteForSending(uint8_t* bytes, uint32_t count, uint8_t& index) {
    uint8_t sum = 0;
    uint8_t at = index;
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t plain = bytes[i];
        sum = static_cast<uint8_t>(sum + plain);
        bytes[i] = kCipherSendTable[static_cast<uint8_t>(plain + at)];
        at = static_cast<uint8_t>(at + 3);
    }
    index = at;
    return sum;
}

uint8_t substituteForReceiving(uint8_t* bytes, uint32_t count, uint8_t& index) {
    uint8_t sum = 0;
    uint8_t at = index;
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t plain = static_cast<uint8_t>(kCipherRecvTable[bytes[i]] - at);
        bytes[i] = plain;
        sum = static_cast<uint8_t>(sum + plain);
        at = static_cast<uint8_t>(at + 3);
    }
    index = at;
    return sum;
}

}  // namespace

ClientCrypt::ClientCrypt(CalendarClock clock) : m_clock(clock) {}

uint32_t ClientCrypt::CalendarSeconds() {
    return static_cast<uint32_t>(std::time(nullptr));
}

void ClientCrypt::Reset() {
    m_cbSendIndex = 0;
    m_cbRecvIndex = 0;
    m_dwSendKey = 0;
    m_dwRecvKey = 0;
}

uint16_t ClientCrypt::NextKeyHalf(uint16_t half) {
    return keyHalfStep(half);
}

uint32_t ClientCrypt::NextKey(uint32_t word) {
    return keyStep(word);
}

uint8_t ClientCrypt::MapSendByte(uint8_t plain) {
    substituteForSending(&plain, 1, m_cbSendIndex);
    return plain;
}

uint8_t ClientCrypt::MapRecvByte(uint8_t cipher) {
    substituteForReceiving(&cipher, 1, m_cbRecvIndex);
    return cipher;
}

uint16_t ClientCrypt::EncryptBuffer(uint8_t* buffer, uint16_t packetSize, uint16_t capacity,
                                    bool firstPacket) {
    (void)capacity;  // the caller guarantees packetSize + 8 bytes of room
    const uint32_t n = packetSize - kEncipheredOffset;
    const uint16_t pad = padLength(n);
    std::memset(buffer + packetSize, 0, pad);

    const uint8_t sum = substituteForSending(buffer + kEncipheredOffset, n, m_cbSendIndex);

    CMD_Head head = readPacketHead(buffer);
    head.wDataSize = packetSize;
    head.cbCheckByte = static_cast<uint8_t>(0x100 - sum);
    head.cbMessageVer = SOCKET_VER;
    writePacketHead(buffer, head);

    uint32_t initialKey = 0;
    uint32_t key = m_dwSendKey;
    if (firstPacket) {
        const uint16_t seed = static_cast<uint16_t>(m_clock());
        initialKey = keyStep(seed);
        m_dwSendKey = initialKey;
        m_dwRecvKey = initialKey;
        key = initialKey;
    }

    const uint32_t words = (n + pad) / 4;
    for (uint32_t w = 0; w < words; ++w) {
        uint8_t* at = buffer + kEncipheredOffset + w * 4;
        const uint32_t enciphered = readLe32(at) ^ key;
        writeLe32(at, enciphered);
        key = keyStep(enciphered);
    }
    m_dwSendKey = key;

    if (!firstPacket) {
        return packetSize;
    }
    const size_t keyOffset = kHeadSubCmdOffset + 2;
    std::memmove(buffer + keyOffset + kFirstPacketExtra, buffer + keyOffset,
                 packetSize + pad - keyOffset);
    writeLe32(buffer + keyOffset, initialKey);
    writeLe16(buffer + kHeadDataSizeOffset, static_cast<uint16_t>(packetSize + kFirstPacketExtra));
    return static_cast<uint16_t>(packetSize + kFirstPacketExtra);
}

uint16_t ClientCrypt::DecryptBuffer(uint8_t* buffer, uint16_t packetSize) {
    const uint8_t sum = decipherPacketBody(buffer + kEncipheredOffset,
                                           static_cast<uint32_t>(packetSize - kEncipheredOffset), m_dwRecvKey,
                                           m_cbRecvIndex);
    if (static_cast<uint8_t>(sum + buffer[kHeadCheckByteOffset]) != 0) {
        throw CipherError(kCheckByteErrorText);
    }
    return packetSize;
}
