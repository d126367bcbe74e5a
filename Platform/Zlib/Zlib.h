#pragma once
// RAII wrappers over zlib's inflate and deflate streams (RFC 1950 format).
// Only this layer includes zlib's header: the stream state lives in storage
// inside the wrapper, so users can embed a wrapper in their own blocks. A
// wrapper is used by one thread at a time; it is neither copied nor moved
// (zlib keeps pointers to its state).

#include <cstddef>
#include <cstdint>

namespace Zlib {

// Allocation hooks for zlib's own memory: (opaque, items, item size) and
// (opaque, block). Null hooks use zlib's defaults.
typedef void* (*AllocateFunction)(void* opaque, uint32_t items, uint32_t size);
typedef void (*FreeFunction)(void* opaque, void* block);

enum class Status : int32_t {
  Ok = 0,         // progress was made (or nothing was asked)
  StreamEnd = 1,  // the end of the compressed data was reached
  NeedInput = 2,  // no progress is possible without more input or output room
  Error = 3,      // corrupt data, bad state or no memory; the stream must be ended
};

class InflateStream {
 public:
  InflateStream();
  ~InflateStream();  // ends the stream when it is active
  InflateStream(const InflateStream&) = delete;
  InflateStream& operator=(const InflateStream&) = delete;

  // Starts a stream. False when zlib refused (no memory, version mismatch).
  [[nodiscard]] bool Init(AllocateFunction allocate = nullptr, FreeFunction free = nullptr, void* opaque = nullptr);
  // Inflates with Z_SYNC_FLUSH from input into output; consumed and produced
  // receive the bytes taken and written.
  Status Inflate(const void* input, uint32_t inputSize, uint32_t* consumed, void* output, uint32_t outputSize,
                 uint32_t* produced);
  void End();
  bool IsActive() const { return m_active; }
  // Makes an active stream ready for a new input, as a fresh Init would but
  // keeping its memory. False (and the stream ended) when it is not active or
  // zlib refused.
  [[nodiscard]] bool Reset();

 private:
  alignas(16) unsigned char m_state[128];  // a z_stream
  bool m_active = false;
};

class DeflateStream {
 public:
  DeflateStream();
  ~DeflateStream();
  DeflateStream(const DeflateStream&) = delete;
  DeflateStream& operator=(const DeflateStream&) = delete;

  // level 0 (store) to 9 (best), -1 zlib's default.
  [[nodiscard]] bool Init(int level = -1, AllocateFunction allocate = nullptr, FreeFunction free = nullptr,
                          void* opaque = nullptr);
  // Deflates input into output; with finish true the stream is ended
  // (StreamEnd once every byte has been written out, else call again with
  // more output room).
  Status Deflate(const void* input, uint32_t inputSize, uint32_t* consumed, void* output, uint32_t outputSize,
                 uint32_t* produced, bool finish);
  void End();
  bool IsActive() const { return m_active; }
  // Makes an active stream ready for a new input at the level it was started
  // with, as a fresh Init would but keeping its memory. False (and the stream
  // ended) when it is not active or zlib refused.
  [[nodiscard]] bool Reset();

 private:
  alignas(16) unsigned char m_state[128];  // a z_stream
  bool m_active = false;
};

// The largest compressed size of size bytes.
size_t CompressBound(size_t size);
// One-shot compression into output (capacity bytes, at least CompressBound);
// *written receives the size. False on failure.
[[nodiscard]] bool Compress(const void* input, size_t size, void* output, size_t capacity, size_t* written,
                            int level = -1);
// One-shot decompression of a complete stream into exactly capacity bytes at
// most; *written receives the size. False on corrupt or truncated input.
[[nodiscard]] bool Uncompress(const void* input, size_t size, void* output, size_t capacity, size_t* written);

}  // namespace Zlib
