// MD5 digests as 32 lower-case hexadecimal digits, for the download checks.
// Files are hashed in chunks, so a large download is never read into memory
// whole.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

std::string md5HexOfBytes(const void* data, size_t size);
// Empty when the file cannot be read to its end.
std::string md5HexOfFile(const std::string& path);

// The MD5 of bytes that arrive in pieces.
class Md5Accumulator {
 public:
    Md5Accumulator();
    ~Md5Accumulator();
    Md5Accumulator(const Md5Accumulator&) = delete;
    Md5Accumulator& operator=(const Md5Accumulator&) = delete;

    void add(const void* data, size_t size);
    // The digest of everything added; the accumulator then starts over.
    std::string finishHex();

 private:
    struct State;
    std::unique_ptr<State> m_state;
};
