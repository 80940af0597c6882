// Cipher steps in the order the protocol fixes them. Words are read and
// written little-endian byte by byte; the pad bytes behind a packet take part
// in the XOR stage but are never sent, and the receiver rebuilds them from its
// own key.
#include "Socket/ClientCrypt.h"

#include <cstring>
#include <ctime>

#include "Socket/CipherTables.h"
#include "Socket/PacketHead.h"

const char* const kCheckByteErrorText = "数据包效验码错误";

namespace {

uint16_t padLength(uint32_t n) {
    return static_cast<uint16_t>((4 - n % 4) % 4);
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
    const uint32_t product = static_cast<uint32_t>(half) * kCipherKeyMultiplier + kCipherKeyAddend;
    return static_cast<uint16_t>(product >> 16);
}

uint32_t ClientCrypt::NextKey(uint32_t word) {
    const uint32_t high = NextKeyHalf(static_cast<uint16_t>(word >> 16));
    const uint32_t low = NextKeyHalf(static_cast<uint16_t>(word));
    return ((high << 16) | low) ^ kCipherKeyMask;
}

uint8_t ClientCrypt::MapSendByte(uint8_t plain) {
    const uint8_t mapped = kCipherSendTable[static_cast<uint8_t>(plain + m_cbSendIndex)];
    m_cbSendIndex = static_cast<uint8_t>(m_cbSendIndex + 3);
    return mapped;
}

uint8_t ClientCrypt::MapRecvByte(uint8_t cipher) {
    const uint8_t plain = static_cast<uint8_t>(kCipherRecvTable[cipher] - m_cbRecvIndex);
    m_cbRecvIndex = static_cast<uint8_t>(m_cbRecvIndex + 3);
    return plain;
}

uint16_t ClientCrypt::EncryptBuffer(uint8_t* buffer, uint16_t packetSize, uint16_t capacity,
                                    bool firstPacket) {
    (void)capacity;  // the caller guarantees packetSize + 8 bytes of room
    const uint32_t n = packetSize - kEncipheredOffset;
    const uint16_t pad = padLength(n);
    std::memset(buffer + packetSize, 0, pad);

    uint8_t sum = 0;
    for (uint32_t i = kEncipheredOffset; i < packetSize; ++i) {
        sum = static_cast<uint8_t>(sum + buffer[i]);
        buffer[i] = MapSendByte(buffer[i]);
    }

    CMD_Head head = readPacketHead(buffer);
    head.wDataSize = packetSize;
    head.cbCheckByte = static_cast<uint8_t>(0x100 - sum);
    head.cbMessageVer = SOCKET_VER;
    writePacketHead(buffer, head);

    uint32_t initialKey = 0;
    uint32_t key = m_dwSendKey;
    if (firstPacket) {
        const uint16_t seed = static_cast<uint16_t>(m_clock());
        initialKey = NextKey(seed);
        m_dwSendKey = initialKey;
        m_dwRecvKey = initialKey;
        key = initialKey;
    }

    const uint32_t words = (n + pad) / 4;
    for (uint32_t w = 0; w < words; ++w) {
        uint8_t* at = buffer + kEncipheredOffset + w * 4;
        const uint32_t enciphered = readLe32(at) ^ key;
        writeLe32(at, enciphered);
        key = NextKey(enciphered);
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
    const uint16_t pad = padLength(packetSize);
    const uint32_t words = (packetSize + pad - kEncipheredOffset) / 4;
    for (uint32_t w = 0; w < words; ++w) {
        uint8_t* at = buffer + kEncipheredOffset + w * 4;
        if (w + 1 == words && pad > 0) {
            for (uint16_t k = 0; k < pad; ++k) {
                const unsigned bytePosition = 4 - pad + k;
                buffer[packetSize + k] = static_cast<uint8_t>(m_dwRecvKey >> (8 * bytePosition));
            }
        }
        const uint32_t enciphered = readLe32(at);
        writeLe32(at, enciphered ^ m_dwRecvKey);
        m_dwRecvKey = NextKey(enciphered);
    }

    uint8_t sum = 0;
    for (uint32_t i = kEncipheredOffset; i < packetSize; ++i) {
        buffer[i] = MapRecvByte(buffer[i]);
        sum = static_cast<uint8_t>(sum + buffer[i]);
    }
    if (static_cast<uint8_t>(sum + buffer[kHeadCheckByteOffset]) != 0) {
        throw CipherError(kCheckByteErrorText);
    }
    return packetSize;
}
