// links: netscript
// The scripts' message reader over received bytes, driven by the input
// itself: the first byte says how many bytes form the message, the bytes
// after the message choose the reads. The packer's fromString gets the same
// bytes with an offset and a length from the input.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzInput.h"
#include "LuaDataPacker.h"
#include "LuaDataReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput input(data, size);
    const uint16_t messageLength = input.u16();
    const std::string message = input.take(messageLength % 4096);
    const LuaString text{message.data(), message.size()};

    LuaDataReader* reader = new LuaDataReader(text, static_cast<double>(input.u16()) - 8.0);
    while (!input.empty()) {
        const uint8_t op = input.byte();
        const double amount = static_cast<double>(static_cast<int8_t>(input.byte())) * 3.0;
        switch (op % 16) {
            case 0: reader->readInt8(); break;
            case 1: reader->readUInt8(); break;
            case 2: reader->readInt16(); break;
            case 3: reader->readUInt16(); break;
            case 4: reader->readInt32(); break;
            case 5: reader->readUInt32(); break;
            case 6: reader->readInt64(); break;
            case 7: reader->readUInt64(); break;
            case 8: reader->readFloat(); break;
            case 9: reader->readDouble(); break;
            case 10: reader->readBool(); break;
            case 11: reader->readString(amount); break;
            case 12: reader->readUString(amount); break;
            case 13: reader->setCurPos(amount); break;
            case 14: reader->setCurPos(reader->getCurPos() + amount / 3.0); break;
            default: {
                LuaDataPacker* packer = LuaDataPacker::fromString(text, amount, message.size() - amount);
                if (packer != nullptr) {
                    packer->toLuaString();
                    packer->release();
                }
                break;
            }
        }
    }
    reader->release();
    return 0;
}
