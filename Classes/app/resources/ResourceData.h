// ResourceData: the owned bytes of one resource file as they travel through
// the file chain (raw read, decryption, decompression).
//
// The buffer always keeps one zero byte beyond the data, so callers that
// treat a resource as text (JSON readers, the script loader) never run off
// its end. It is released with array delete, as the engine's file utilities
// expect of the buffers they hand out.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <new>

struct ResourceData {
  std::unique_ptr<unsigned char[]> bytes;  // size + 1 bytes, the last one zero; null for "no data"
  size_t size = 0;

  bool empty() const { return !bytes || size == 0; }

  // A buffer for `size` bytes plus the terminating zero, or no data when the
  // allocation fails (a hostile length field must not end the process).
  static ResourceData allocate(size_t size) {
    ResourceData data;
    if (size == static_cast<size_t>(-1)) return data;
    data.bytes.reset(new (std::nothrow) unsigned char[size + 1]);
    if (!data.bytes) return data;
    data.bytes[size] = 0;
    data.size = size;
    return data;
  }

  static ResourceData copyOf(const void* source, size_t size) {
    ResourceData data = allocate(size);
    if (data.bytes && size) std::memcpy(data.bytes.get(), source, size);
    return data;
  }

  // Shortens the data in place (the spare bytes stay allocated) and keeps the
  // zero byte right behind it.
  void truncate(size_t newSize) {
    if (!bytes || newSize >= size) return;
    size = newSize;
    bytes[size] = 0;
  }
};
