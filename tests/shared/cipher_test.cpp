// The packet cipher against golden vectors made by the test game server's own
// (independent) cipher code: first and later packets, every pad length, key
// seeds above 16 bits, index wrap, the largest payload, and server packets
// deciphered by the client; and the vector form of the decipher against the
// scalar one.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

#include "ClientCrypt.h"
#include "PacketDecipher.h"
#include "PacketHead.h"
#include "TestPaths.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Turns hex text into bytes, two digits to a byte, so "0aff" gives 0A FF. A lone "-" stands for no
// bytes, since a field read with >> cannot be empty. An odd last digit is ignored, and a pair that
// does not start with a hex digit makes std::stoi throw.
Bytes fromHex(const std::string& text) {
    Bytes out;
    if (text == "-") {
        return out;
    }
    for (size_t i = 0; i + 1 < text.size(); i += 2) {
        out.push_back(static_cast<uint8_t>(std::stoi(text.substr(i, 2), nullptr, 16)));
    }
    return out;
}

// One line of the vector file: the command numbers and payload are the plain side, wire is the
// enciphered side. fromClient decides which of the two the test computes and which it compares
// with.
struct VectorPacket {
    bool fromClient = true;
    uint16_t mainCmd = 0;
    uint16_t subCmd = 0;
    Bytes payload;
    Bytes wire;
};

struct VectorStream {
    std::string name;
    uint32_t clock = 0;
    std::vector<VectorPacket> packets;
};

// A "stream" line opens a new stream, and each "send" or "recv" line is added to the stream opened
// last, so a stream line has to come first. Lines of other kinds are skipped. A file that cannot
// be opened gives an empty list, not an error.
std::vector<VectorStream> loadVectors() {
    std::ifstream in(sourcePath("tests/fixtures/shared/cipher_vectors.txt"));
    std::vector<VectorStream> streams;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string kind;
        fields >> kind;
        if (kind == "stream") {
            streams.emplace_back();
            fields >> streams.back().name >> streams.back().clock;
        } else if (kind == "send" || kind == "recv") {
            VectorPacket packet;
            std::string payload, wire;
            packet.fromClient = kind == "send";
            fields >> packet.mainCmd >> packet.subCmd >> payload >> wire;
            packet.payload = fromHex(payload);
            packet.wire = fromHex(wire);
            streams.back().packets.push_back(packet);
        }
    }
    return streams;
}

// The cipher takes its clock as a plain function, so the value reaches it through this global.
// Tests that need a known key set it before they build a ClientCrypt.
uint32_t g_clock = 0;
uint32_t fixedClock() {
    return g_clock;
}

// Builds the plain packet and enciphers it in place. Only the two commands and the payload are
// written here; EncryptBuffer gets the whole buffer size as its room, because a first packet comes
// out four bytes longer than it went in. The returned length is what would go on the wire.
Bytes encipher(ClientCrypt& crypt, uint16_t mainCmd, uint16_t subCmd, const Bytes& payload, bool first) {
    uint8_t buffer[kPacketBuildBufferSize] = {};
    writeLe16(buffer + kHeadMainCmdOffset, mainCmd);
    writeLe16(buffer + kHeadSubCmdOffset, subCmd);
    // An empty vector may give a null pointer, which memcpy must not get even for zero bytes.
    if (!payload.empty()) {
        std::memcpy(buffer + kPacketHeadSize, payload.data(), payload.size());
    }
    const uint16_t size = static_cast<uint16_t>(kPacketHeadSize + payload.size());
    const uint16_t wire = crypt.EncryptBuffer(buffer, size, sizeof(buffer), first);
    return Bytes(buffer, buffer + wire);
}

// Deciphers a packet as received; returns the plain packet (head + payload).
Bytes decipher(ClientCrypt& crypt, const Bytes& wire) {
    Bytes buffer(wire);
    // Leaves room for up to three pad bytes, which are not part of the received packet. They are
    // cut off again below, so the result is as long as the wire form.
    buffer.resize(wire.size() + 3);
    crypt.DecryptBuffer(buffer.data(), static_cast<uint16_t>(wire.size()));
    buffer.resize(wire.size());
    return buffer;
}

// A first packet as the server reads it: the inserted key removed.
Bytes withoutInsertedKey(const Bytes& wire) {
    Bytes packet(wire);
    // The key sits right behind the 8-byte head, in bytes 8 to 11. The size field at the start
    // counts the whole packet, so it has to shrink too: a first packet without payload goes from
    // 12 to 8.
    packet.erase(packet.begin() + 8, packet.begin() + 12);
    writeLe16(packet.data(), static_cast<uint16_t>(packet.size()));
    return packet;
}

// A receiving state whose receive key is the connection's initial key: a
// fresh state that has enciphered one first packet at the same clock.
ClientCrypt receiverFor(uint32_t clock) {
    g_clock = clock;
    ClientCrypt receiver(&fixedClock);
    // Only the side effect counts here: the enciphered bytes are thrown away. The sender a test
    // pairs with this state must use the same clock, or the keys differ.
    encipher(receiver, 0, 0, {}, true);
    return receiver;
}

}  // namespace

TEST(ClientCrypt, MatchesThePeersGoldenVectors) {
    const std::vector<VectorStream> streams = loadVectors();
    // Stops here if the vectors are missing; with an empty list the loop below would check nothing
    // and pass.
    ASSERT_EQ(streams.size(), 5u);
    for (const VectorStream& stream : streams) {
        SCOPED_TRACE(stream.name);
        g_clock = stream.clock;
        // One state serves the whole stream, since keys and indexes run on from packet to packet.
        // The packets must be taken in file order, and one wrong packet can make those after it
        // fail as well.
        ClientCrypt client(&fixedClock);
        bool first = true;
        for (const VectorPacket& packet : stream.packets) {
            if (packet.fromClient) {
                EXPECT_EQ(encipher(client, packet.mainCmd, packet.subCmd, packet.payload, first), packet.wire);
                first = false;
                continue;
            }
            const Bytes plain = decipher(client, packet.wire);
            const CMD_Head head = readPacketHead(plain.data());
            EXPECT_EQ(head.wMainCmd, packet.mainCmd);
            EXPECT_EQ(head.wSubCmd, packet.subCmd);
            EXPECT_EQ(Bytes(plain.begin() + 8, plain.end()), packet.payload);
        }
    }
}

TEST(ClientCrypt, FirstPacketCarriesTheKeyAndLaterPacketsDoNot) {
    g_clock = 0xABCD;
    ClientCrypt crypt(&fixedClock);
    const Bytes first = encipher(crypt, 1, 2, {}, true);
    // Eight bytes of head and four of key. In the head, bytes 0 and 1 are the size, byte 2 the
    // check and byte 3 the version. The check byte brings the sum of the bytes it covers to zero
    // modulo 256: commands 1 and 2 sum to 3, so it is FD.
    ASSERT_EQ(first.size(), 12u);
    EXPECT_EQ(readLe16(first.data()), 12);
    EXPECT_EQ(first[3], SOCKET_VER);
    EXPECT_EQ(readLe32(first.data() + 8), ClientCrypt::NextKey(0xABCD));
    // Check byte over the four command bytes 01 00 02 00.
    EXPECT_EQ(first[2], static_cast<uint8_t>(0x100 - 3));

    const Bytes second = encipher(crypt, 1, 2, {}, false);
    const Bytes third = encipher(crypt, 1, 2, {}, false);
    EXPECT_EQ(second.size(), 8u);
    // The input is the same both times, so the difference can only come from state that moved on
    // after the second packet.
    EXPECT_NE(second, third) << "identical packets must encipher differently";
}

TEST(ClientCrypt, RoundTripsEveryPadLengthAcrossManyPackets) {
    const uint32_t clock = 31337;
    ClientCrypt receiver = receiverFor(clock);
    g_clock = clock;
    ClientCrypt sender(&fixedClock);
    for (int n = 0; n < 120; ++n) {
        // Lengths 0 to 8 take turns, which covers every remainder modulo four several times; the
        // last packet carries the largest payload.
        const size_t length = n == 119 ? SOCKET_PACKAGE : static_cast<size_t>(n % 9);
        Bytes payload(length);
        for (size_t i = 0; i < length; ++i) {
            payload[i] = static_cast<uint8_t>(i * 7 + n);
        }
        Bytes wire = encipher(sender, static_cast<uint16_t>(n), 9, payload, n == 0);
        // The receiver already holds the key from receiverFor and expects the form without it.
        // Left in, the four key bytes would be taken for payload.
        if (n == 0) {
            wire = withoutInsertedKey(wire);
        }
        ASSERT_EQ(wire.size(), 8 + length) << "pad bytes are never sent";
        const Bytes plain = decipher(receiver, wire);
        EXPECT_EQ(readPacketHead(plain.data()).wMainCmd, n);
        EXPECT_EQ(Bytes(plain.begin() + 8, plain.end()), payload);
    }
    EXPECT_EQ(sender.SendIndex(), receiver.RecvIndex()) << "indexes ran on in step (and wrapped)";
}

TEST(ClientCrypt, AChangedByteFailsTheCheck) {
    const uint32_t clock = 4242;
    int failures = 0;
    const Bytes payload = {'c', 'h', 'e', 'c', 'k', '!', 0, 9, 8};
    // Starts behind the size, check and version bytes, so only enciphered commands and payload are
    // changed: offsets 4 to 16, 13 changes in all.
    for (size_t offset = 4; offset < 8 + payload.size(); ++offset) {
        // Both sides are built anew for each offset, so a packet that failed leaves no trace in
        // the next try.
        ClientCrypt receiver = receiverFor(clock);
        g_clock = clock;
        ClientCrypt sender(&fixedClock);
        Bytes wire = withoutInsertedKey(encipher(sender, 3, 3, payload, true));
        wire[offset] ^= 0x5A;
        try {
            decipher(receiver, wire);
        } catch (const CipherError& error) {
            EXPECT_STREQ(error.what(), "数据包效验码错误");
            ++failures;
        }
    }
    // The check is a single byte and can match by chance, so the test asks for 9 of the 13
    // changes, not all of them.
    EXPECT_GE(failures, 9) << "most single-byte changes must be caught";
}

TEST(ClientCrypt, ResetStartsAFreshConnection) {
    g_clock = 5;
    ClientCrypt crypt(&fixedClock);
    const Bytes first = encipher(crypt, 1, 1, {'a'}, true);
    encipher(crypt, 1, 1, {'b'}, false);
    crypt.Reset();
    EXPECT_EQ(crypt.SendIndex(), 0);
    EXPECT_EQ(crypt.RecvKey(), 0u);
    // The clock still stands at 5, so the same key is derived again, and equal bytes show that
    // nothing of the two earlier packets is left in the state.
    EXPECT_EQ(encipher(crypt, 1, 1, {'a'}, true), first);
}

TEST(ClientCrypt, IndexesWrapFrom255To2) {
    ClientCrypt crypt;
    // Each mapped byte moves an index on by three: 85 bytes give 255, and the next gives 258,
    // which is 2 in eight bits.
    for (int i = 0; i < 85; ++i) {
        crypt.MapSendByte(0);
        crypt.MapRecvByte(0);
    }
    EXPECT_EQ(crypt.SendIndex(), 255);
    crypt.MapSendByte(0);
    crypt.MapRecvByte(0);
    EXPECT_EQ(crypt.SendIndex(), 2);
    EXPECT_EQ(crypt.RecvIndex(), 2);
}

namespace {

TEST(PacketDecipher, VectorFormGivesTheScalarFormsBytesAndWritesNothingBehind) {
    const size_t guard = 8;
    // Sizes on both sides of 64 and 128, and some that are no multiple of four, so that whole
    // blocks, leftovers and an empty body are all met.
    const uint32_t sizes[] = {0, 1, 3, 4, 63, 64, 65, 127, 128, 131, 1000, 2046, 2050};
    uint32_t seed = 12345;
    auto next = [&seed] {
        // A fixed seed makes every run use the same data. The low bits of such a generator repeat
        // quickly, so they are shifted out.
        seed = seed * 1103515245u + 12345u;
        return seed >> 8;
    };
    for (const uint32_t size : sizes) {
        for (int round = 0; round < 4; ++round) {
            Bytes body(size + guard);
            for (uint8_t& b : body) b = static_cast<uint8_t>(next());
            const uint32_t key = next() * 2654435761u;
            const uint8_t index = static_cast<uint8_t>(next());
            Bytes scalar = body;
            Bytes vector = body;
            uint32_t scalarKey = key, vectorKey = key;
            uint8_t scalarIndex = index, vectorIndex = index, vectorSum = 0;
            const uint8_t scalarSum = decipherPacketBodyScalar(scalar.data(), size, scalarKey, scalarIndex);
            // False means that the vector form cannot run here; the test is then skipped, as there
            // is nothing to compare.
            if (!decipherPacketBodyVector(vector.data(), size, vectorKey, vectorIndex, vectorSum)) {
                GTEST_SKIP() << "this processor has no vector form";
            }
            SCOPED_TRACE(size);
            EXPECT_EQ(vector, scalar);
            EXPECT_EQ(vectorKey, scalarKey);
            EXPECT_EQ(vectorIndex, scalarIndex);
            EXPECT_EQ(vectorSum, scalarSum);
            // The scalar result keeps the guard bytes of the original body. As the vector result
            // equals the scalar one over its full length, this covers the vector form as well.
            EXPECT_EQ(Bytes(scalar.begin() + size, scalar.end()), Bytes(body.begin() + size, body.end()));
        }
    }
}

}  // namespace
