// Peak resident memory of unwrapping small texture files whose content runs
// on far past what their header reads: a wrapped (".gz" and ".ccz") ETC or
// PVR file followed by 128 MiB of zeros, a version 2 PVR file whose data
// length takes in 300 MiB of zeros after its levels, and a PVR header that
// claims 64 MiB of metadata. Each is parsed as the texture cache does, with
// the process's high-water mark (VmHWM) reset first, and must raise it by
// less than 16 MiB (goal). Exits non-zero when a goal is missed.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "CCTextureFileData.h"
#include "PeakResidentMemory.h"
#include "WrappedTextureForms.h"

using namespace cocos2d;

namespace {

const long long kMiB = 1LL << 20;
const long long kGoal = 16 * kMiB;

std::string fixture(const std::string& name) {
    std::ifstream in(std::string(VELDRA_SOURCE_DIR) + "/tests/fixtures/textures/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The version 2 fixture with its data length taking in `extra` more bytes.
std::string version2WithLongerData(uint32_t extra) {
    std::string file = fixture("v2_rgba8888.pvr");
    const uint32_t length = static_cast<uint32_t>(file.size()) - 52 + extra;
    for (int i = 0; i < 4; ++i) file[20 + i] = static_cast<char>(length >> (8 * i));
    return file;
}

// The version 3 fixture's header claiming `length` bytes of metadata.
std::string headerClaimingMetadata(uint32_t length) {
    std::string header = fixture("v3_rgba8888.pvr").substr(0, 48);
    for (int i = 0; i < 4; ++i) header.push_back(static_cast<char>(length >> (8 * i)));
    return header;
}

struct Case {
    std::string name;
    std::string start;
    CCTextureFileKind kind;
    size_t tail;
    bool loads;
};

}  // namespace

int main() {
    if (!resetPeakResident() || peakResidentBytes() == 0) {
        std::fprintf(stderr, "texture_claim_memory_bench: this kernel gives no resettable VmHWM\n");
        return 2;
    }
    const std::vector<Case> cases = {
        {"ETC + 128 MiB of zeros", fixture("etc1_6x5.pkm"), CCTextureFileKind::ETC, 128u << 20, true},
        {"PVR v3 + 128 MiB of zeros", fixture("v3_rgba8888.pvr"), CCTextureFileKind::PVR, 128u << 20, true},
        {"PVR v2, data length taking in 300 MiB", version2WithLongerData(300u << 20), CCTextureFileKind::PVR,
         300u << 20, true},
        {"PVR v3 claiming 64 MiB of metadata", headerClaimingMetadata(64u << 20), CCTextureFileKind::PVR, 64u << 20,
         false},
    };
    bool allMet = true;
    for (const Case& c : cases) {
        for (TextureWrapper wrapper : {TextureWrapper::GZip, TextureWrapper::CCZ}) {
            const std::string form = wrappedTextureForm(c.start, wrapper, c.tail);
            std::vector<unsigned char> bytes(form.begin(), form.end());
            CCTextureFileData data;
            std::string error;
            resetPeakResident();
            const long long start = peakResidentBytes();
            const bool loaded = ccParseTextureFile(&bytes, c.kind, &data, &error);
            const long long rise = peakResidentBytes() - start;
            const bool met = loaded == c.loads && rise < kGoal;
            allMet = allMet && met;
            std::printf("%-40s %-4s peak +%6.1f MiB (goal < %lld MiB)  %s\n", c.name.c_str(),
                        textureWrapperSuffix(wrapper), static_cast<double>(rise) / kMiB, kGoal / kMiB,
                        met ? "met" : "MISSED");
        }
    }
    return allMet ? 0 : 1;
}
