/*
 * Drives zlib's streaming and one-shot calls behind fixed-width stream sizes and a small status
 * enum. A stream object builds a z_stream in its own bytes; Init hands it to zlib, Inflate or
 * Deflate pass one pair of buffers per call through Step, and End gives zlib's memory back.
 * m_active records whether zlib holds state, so work asked for before Init or after End fails
 * without reaching zlib.
 */
#include "Platform/Zlib/Zlib.h"

#include <zlib.h>

#include <new>

namespace Zlib {

namespace {

static_assert(sizeof(z_stream) <= 128, "the wrapper's storage must hold a z_stream");

// The storage is declared as bytes, so launder is needed to get a valid pointer to the z_stream
// that placement new built there.
z_stream* StreamOf(unsigned char* storage) { return std::launder(reinterpret_cast<z_stream*>(storage)); }

// Must run before the init calls, which read the hooks. It also clears buffer fields left by an
// earlier stream in the same storage.
void Prepare(z_stream* stream, AllocateFunction allocate, FreeFunction free, void* opaque) {
  stream->next_in = nullptr;
  stream->avail_in = 0;
  stream->next_out = nullptr;
  stream->avail_out = 0;
  // zlib's hook types take uInt (32 bits here) and voidpf; ours are the same shape.
  stream->zalloc = reinterpret_cast<alloc_func>(allocate);
  stream->zfree = reinterpret_cast<free_func>(free);
  stream->opaque = opaque;
}

Status Map(int code, uint32_t consumed, uint32_t produced) {
  switch (code) {
    case Z_OK:
      return Status::Ok;
    case Z_STREAM_END:
      return Status::StreamEnd;
    // Z_BUF_ERROR is not fatal: with 0 bytes consumed and 0 produced it becomes NeedInput, while
    // 10 consumed and 0 produced counts as progress, Ok.
    case Z_BUF_ERROR:
      return (consumed | produced) != 0 ? Status::Ok : Status::NeedInput;
    default:
      return Status::Error;
  }
}

// One inflate or deflate call (step) over the caller's buffers; the stream
// keeps no pointer to them afterwards.
template <class Call>
Status Step(z_stream* stream, const void* input, uint32_t inputSize, uint32_t* consumed, void* output,
            uint32_t outputSize, uint32_t* produced, Call step) {
  stream->next_in = static_cast<Bytef*>(const_cast<void*>(input));
  stream->avail_in = inputSize;
  stream->next_out = static_cast<Bytef*>(output);
  stream->avail_out = outputSize;
  // zlib lowers avail_in and avail_out as it works: if 100 input bytes are offered and 30 remain,
  // 70 were consumed and the caller must offer the last 30 again.
  const int code = step(stream);
  *consumed = inputSize - stream->avail_in;
  *produced = outputSize - stream->avail_out;
  stream->next_in = nullptr;
  stream->next_out = nullptr;
  return Map(code, *consumed, *produced);
}

}  // namespace

InflateStream::InflateStream() { new (m_state) z_stream(); }

InflateStream::~InflateStream() {
  // Comes first because destroying a z_stream does not free what zlib allocated for it.
  End();
  StreamOf(m_state)->~z_stream();
}

bool InflateStream::Init(AllocateFunction allocate, FreeFunction free, void* opaque) {
  // Starting again on an active stream first releases the old one, whose memory would otherwise
  // leak.
  End();
  z_stream* stream = StreamOf(m_state);
  Prepare(stream, allocate, free, opaque);
  m_active = inflateInit(stream) == Z_OK;
  return m_active;
}

Status InflateStream::Inflate(const void* input, uint32_t inputSize, uint32_t* consumed, void* output,
                              uint32_t outputSize, uint32_t* produced) {
  *consumed = 0;
  *produced = 0;
  if (!m_active) {
    return Status::Error;
  }
  return Step(StreamOf(m_state), input, inputSize, consumed, output, outputSize, produced,
              [&](z_stream* stream) { return inflate(stream, Z_SYNC_FLUSH); });
}

void InflateStream::End() {
  if (m_active) {
    inflateEnd(StreamOf(m_state));
    m_active = false;
  }
}

DeflateStream::DeflateStream() { new (m_state) z_stream(); }

DeflateStream::~DeflateStream() {
  End();
  StreamOf(m_state)->~z_stream();
}

bool DeflateStream::Init(int level, AllocateFunction allocate, FreeFunction free, void* opaque) {
  End();
  z_stream* stream = StreamOf(m_state);
  Prepare(stream, allocate, free, opaque);
  m_active = deflateInit(stream, level) == Z_OK;
  return m_active;
}

Status DeflateStream::Deflate(const void* input, uint32_t inputSize, uint32_t* consumed, void* output,
                              uint32_t outputSize, uint32_t* produced, bool finish) {
  *consumed = 0;
  *produced = 0;
  if (!m_active) {
    return Status::Error;
  }
  // Once finish has been passed, keep passing it until StreamEnd; zlib rejects a return to
  // ordinary deflating.
  return Step(StreamOf(m_state), input, inputSize, consumed, output, outputSize, produced,
              [&](z_stream* stream) { return deflate(stream, finish ? Z_FINISH : Z_NO_FLUSH); });
}

void DeflateStream::End() {
  if (m_active) {
    deflateEnd(StreamOf(m_state));
    m_active = false;
  }
}

bool InflateStream::Reset() {
  // A failed reset goes through End, which clears m_active, so the return value covers both the
  // inactive and the refused case.
  if (m_active && inflateReset(StreamOf(m_state)) != Z_OK) End();
  return m_active;
}

bool DeflateStream::Reset() {
  if (m_active && deflateReset(StreamOf(m_state)) != Z_OK) End();
  return m_active;
}

size_t CompressBound(size_t size) { return compressBound(static_cast<uLong>(size)); }

bool Compress(const void* input, size_t size, void* output, size_t capacity, size_t* written, int level) {
  uLongf length = static_cast<uLongf>(capacity);
  // length goes in as the room available and comes back as the size written.
  const int code = compress2(static_cast<Bytef*>(output), &length, static_cast<const Bytef*>(input),
                             static_cast<uLong>(size), level);
  *written = code == Z_OK ? length : 0;
  return code == Z_OK;
}

bool Uncompress(const void* input, size_t size, void* output, size_t capacity, size_t* written) {
  uLongf length = static_cast<uLongf>(capacity);
  uLong sourceLength = static_cast<uLong>(size);
  const int code = uncompress2(static_cast<Bytef*>(output), &length, static_cast<const Bytef*>(input), &sourceLength);
  *written = code == Z_OK ? length : 0;
  // Also false when capacity is too small for the whole result.
  return code == Z_OK;
}

}  // namespace Zlib
