// Throughput of the resource file chain (decrypt, then inflate) on a 16 MB
// resource, next to the same work done raw (AES-256-CBC decryption straight
// into a buffer, then zlib's uncompress) in the same run. Prints both in MB/s
// of plain output and their ratio; the chain should reach at least 0.8 of the
// raw figure. Each side runs several times and keeps its best time.
#include <cryptopp/aes.h>
#include <cryptopp/modes.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "ResourceFileChain.h"

namespace {

using Bytes = std::vector<unsigned char>;
constexpr size_t kPlainSize = 16u << 20;
constexpr int kRounds = 7;

// Text-like content: words from a small vocabulary picked by a fixed
// generator, so the run is the same every time and compresses like scripts.
Bytes makePlain() {
  static const char* words[] = {"local ", "function ", "end\n", "return ", "self:", "node", "sprite", "(", ")",
                                "= ", "123 ", "CCSprite:create(\"pic/", "bg.png\")\n", "if ", "then ", "nil "};
  Bytes plain;
  plain.reserve(kPlainSize + 32);
  unsigned x = 12345;
  while (plain.size() < kPlainSize) {
    x = x * 214013 + 2531011;
    const char* word = words[(x >> 16) % 16];
    plain.insert(plain.end(), word, word + std::strlen(word));
  }
  plain.resize(kPlainSize);
  return plain;
}

Bytes bigEndian32(uint32_t v) { return {Bytes::value_type(v >> 24), Bytes::value_type(v >> 16), Bytes::value_type(v >> 8), Bytes::value_type(v)}; }

Bytes compress(const Bytes& plain) {
  uLongf size = compressBound(plain.size());
  Bytes stream(size);
  compress2(stream.data(), &size, plain.data(), plain.size(), 6);
  stream.resize(size);
  return stream;
}

Bytes cbcEncrypt(const Bytes& plain, const unsigned char* iv) {
  Bytes padded = plain;
  for (unsigned char pad = 1; padded.size() % 16; ++pad) padded.push_back(pad);
  Bytes cipher(padded.size());
  CryptoPP::CBC_Mode<CryptoPP::AES>::Encryption encryptor(resourceKey().data(), 32, iv);
  encryptor.ProcessData(cipher.data(), padded.data(), padded.size());
  return cipher;
}

template <class Work>
double bestSeconds(Work work) {
  double best = 1e9;
  for (int i = 0; i < kRounds; ++i) {
    const auto start = std::chrono::steady_clock::now();
    work();
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  return best;
}

}  // namespace

int main() {
  const Bytes plain = makePlain();
  const Bytes stream = compress(plain);
  Bytes container = {'Q', 'V', 'C', 'O', 'M', 'P', 'R', 'E', 'S', 'S', 'E', 'D', 'C', 'C', 'Z', '!', 0, 0, 0, 2, 0, 0, 0, 0};
  const Bytes length = bigEndian32(plain.size());
  container.insert(container.end(), length.begin(), length.end());
  container.insert(container.end(), stream.begin(), stream.end());

  const unsigned char iv[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  const Bytes cipher = cbcEncrypt(container, iv);
  Bytes file(kResourceSign.begin(), kResourceSign.end());
  const uint32_t n = container.size();
  for (int shift = 0; shift < 32; shift += 8) file.push_back(static_cast<unsigned char>(n >> shift));
  const unsigned char header[16] = {'O', 'A', 'E', 'S', 1, 2, 2, 0, 1};
  file.insert(file.end(), header, header + 16);
  file.insert(file.end(), iv, iv + 16);
  file.insert(file.end(), cipher.begin(), cipher.end());

  bool chainCorrect = true;
  const double chainSeconds = bestSeconds([&] {
    ResourceData data = ResourceData::copyOf(file.data(), file.size());
    runResourceFileChain(data);
    chainCorrect = chainCorrect && data.size == plain.size() && std::memcmp(data.bytes.get(), plain.data(), plain.size()) == 0;
  });

  Bytes decrypted(cipher.size());
  Bytes inflated(plain.size());
  const double rawSeconds = bestSeconds([&] {
    Bytes copy = file;  // the chain also starts from its own copy of the file
    CryptoPP::CBC_Mode<CryptoPP::AES>::Decryption decryptor(resourceKey().data(), 32, iv);
    decryptor.ProcessData(decrypted.data(), copy.data() + file.size() - cipher.size(), cipher.size());
    uLongf size = inflated.size();
    uncompress(inflated.data(), &size, decrypted.data() + 28, n - 28);
  });

  const double megabytes = plain.size() / 1048576.0;
  std::printf("resource chain: %.1f MB/s (%s)\n", megabytes / chainSeconds, chainCorrect ? "output checked" : "WRONG OUTPUT");
  std::printf("raw AES-256-CBC + inflate: %.1f MB/s\n", megabytes / rawSeconds);
  std::printf("ratio chain/raw: %.2f (goal >= 0.80)\n", rawSeconds / chainSeconds);
  return chainCorrect ? 0 : 1;
}
