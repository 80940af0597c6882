// Per-connection packet cipher: a byte substitution whose index advances with
// every byte, a check byte over the plain bytes, and an XOR with a 32-bit key
// that rolls forward from every enciphered word. The send half and the receive
// half are independent; the socket serialises each half (sends under its lock,
// receives on its network thread).
#pragma once

#include <cstdint>
#include <stdexcept>

// A packet whose check byte does not match its plain bytes.
class CipherError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class ClientCrypt {
public:
    // Source of the calendar time in seconds that seeds a connection's key.
    using CalendarClock = uint32_t (*)();

    explicit ClientCrypt(CalendarClock clock = &ClientCrypt::CalendarSeconds);

    void Reset();

    // Enciphers one packet in place (head commands at offsets 4 and 6, payload
    // behind) and returns the bytes to send. capacity >= packetSize + 8.
    uint16_t EncryptBuffer(uint8_t* buffer, uint16_t packetSize, uint16_t capacity, bool firstPacket);
    // Deciphers one received packet in place, writing nothing behind it (so
    // it may be deciphered where it lies among others). Throws CipherError on
    // a check-byte mismatch; the key and index have advanced over it anyway.
    uint16_t DecryptBuffer(uint8_t* buffer, uint16_t packetSize);

    uint8_t MapSendByte(uint8_t plain);
    uint8_t MapRecvByte(uint8_t cipher);

    static uint16_t NextKeyHalf(uint16_t half);
    static uint32_t NextKey(uint32_t word);
    static uint32_t CalendarSeconds();

    uint8_t SendIndex() const { return m_cbSendIndex; }
    uint8_t RecvIndex() const { return m_cbRecvIndex; }
    uint32_t SendKey() const { return m_dwSendKey; }
    uint32_t RecvKey() const { return m_dwRecvKey; }

private:
    CalendarClock m_clock;
    uint8_t m_cbSendIndex = 0;
    uint8_t m_cbRecvIndex = 0;
    uint32_t m_dwSendKey = 0;
    uint32_t m_dwRecvKey = 0;
};

// The error text of a check-byte mismatch.
extern const char* const kCheckByteErrorText;
