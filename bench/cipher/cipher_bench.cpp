// CRijndael in CBC mode on 1 MB against Crypto++'s AES-CBC on the same data
// (both with a 128-bit key), checked to give the same bytes; then the MD5
// text of 100 MB against md5sum reading the same bytes from a file.
// Prints CPU times (the child md5sum included) and their ratios.
// Usage: cipher_bench [rounds of the 1 MB encryption, default 50]
#include <cryptopp/aes.h>
#include <cryptopp/modes.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <stdlib.h>
#include <sys/resource.h>

#include "CRijndael.h"
#include "Md5Hex.h"

namespace {

// CPU seconds of this process and of its finished children, so that the
// figures hold on a machine busy with other work.
double cpuSeconds() {
    rusage self{}, children{};
    getrusage(RUSAGE_SELF, &self);
    getrusage(RUSAGE_CHILDREN, &children);
    auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    return seconds(self.ru_utime) + seconds(self.ru_stime) + seconds(children.ru_utime) + seconds(children.ru_stime);
}

double secondsOf(const std::function<void()>& work) {
    const double start = cpuSeconds();
    work();
    return cpuSeconds() - start;
}

std::vector<char> patterned(size_t size) {
    std::vector<char> data(size);
    uint32_t x = 12345;
    for (char& c : data) {
        x = x * 214013 + 2531011;
        c = static_cast<char>(x >> 16);
    }
    return data;
}

void benchRijndael(int rounds) {
    const std::vector<char> plain = patterned(1 << 20);
    const char key[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    const char iv[16] = {};
    std::vector<char> ours(plain.size()), theirs(plain.size());
    const double oursSeconds = secondsOf([&] {
        for (int r = 0; r < rounds; ++r) {
            CRijndael cipher;
            cipher.makeKey(key, iv, 16, 16);
            cipher.encrypt(plain.data(), ours.data(), plain.size(), CRijndael::CBC);
        }
    });
    const double theirSeconds = secondsOf([&] {
        for (int r = 0; r < rounds; ++r) {
            CryptoPP::CBC_Mode<CryptoPP::AES>::Encryption cipher(reinterpret_cast<const CryptoPP::byte*>(key), 16,
                                                                 reinterpret_cast<const CryptoPP::byte*>(iv));
            cipher.ProcessData(reinterpret_cast<CryptoPP::byte*>(theirs.data()),
                               reinterpret_cast<const CryptoPP::byte*>(plain.data()), plain.size());
        }
    });
    if (ours != theirs) {
        std::printf("CRijndael and Crypto++ disagree\n");
        std::exit(1);
    }
    std::printf("CBC 1 MB x %d: CRijndael %.1f MB/s, Crypto++ AES %.1f MB/s, CRijndael takes %.2fx the time\n",
                rounds, rounds / oursSeconds, rounds / theirSeconds, oursSeconds / theirSeconds);
}

void benchMd5() {
    const std::vector<char> data = patterned(100u << 20);
    std::string ours;
    const double oursSeconds = secondsOf([&] { ours = md5Hex(data.data(), data.size()); });
    char path[] = "/tmp/veldra-md5-bench-XXXXXX";
    const int fd = mkstemp(path);
    FILE* file = fdopen(fd, "wb");
    std::fwrite(data.data(), 1, data.size(), file);
    std::fclose(file);
    std::string theirs;
    const double theirSeconds = secondsOf([&] {
        FILE* pipe = popen((std::string("md5sum ") + path).c_str(), "r");
        char line[128] = {};
        if (pipe && std::fgets(line, sizeof(line), pipe)) theirs.assign(line, 32);
        if (pipe) pclose(pipe);
    });
    std::remove(path);
    std::transform(theirs.begin(), theirs.end(), theirs.begin(), [](unsigned char c) { return std::toupper(c); });
    std::printf("MD5 of 100 MB: md5Hex %.3f s, md5sum %.3f s (file in the page cache), ratio %.2f, %s\n",
                oursSeconds, theirSeconds, oursSeconds / theirSeconds, ours == theirs ? "same digest" : "DIGESTS DIFFER");
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 50;
    benchRijndael(rounds);
    benchMd5();
    return 0;
}
