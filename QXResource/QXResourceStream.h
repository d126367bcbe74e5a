#pragma once
// Resource streams: reference-counted stream objects that locations hand out.
// Streams are created closed; users open, read, seek and close them, and each
// user works on its own clone (DoClone) so that positions are not shared.
//
// The reference word packs the open-mode bits and the count (units of 4,096);
// it changes only through compare-exchange loops, so streams may be shared
// and released on any thread. A stream's position and buffer belong to one
// user at a time.

#include "QXCore/QXAssert.h"
#include "QXResource/QXResourceResult.h"
#include "QXSystem/QXTSmartPointer.h"

#include <cstdint>

class QXFixedString;

namespace QXResource {

class AsyncStream;

class StreamBase {
 public:
  // Bits of the reference word.
  static constexpr uint32_t kWritable = 0x1;       // fixed at creation
  static constexpr uint32_t kBuffered = 0x2;       // reads and writes go through a stream buffer
  static constexpr uint32_t kTemporaryMemory = 0x4;  // one thread, short use: pool or scrap buffers
  static constexpr uint32_t kOpen = 0x8;
  static constexpr uint32_t kOpenModeMask = kBuffered | kTemporaryMemory | kOpen;
  static constexpr uint32_t kUserFlagMask = 0xFF0;
  static constexpr uint32_t kRefUnit = 0x1000;
  static constexpr uint32_t kRefMask = 0xFFFFF000u;

  explicit StreamBase(bool writable);
  virtual ~StreamBase();
  StreamBase(const StreamBase&) = delete;
  StreamBase& operator=(const StreamBase&) = delete;

  virtual uint32_t DoOpen() = 0;
  virtual void DoClose() = 0;
  // A sort key for reads (archive streams: the data's offset in the archive).
  virtual uint32_t DoGetKey();
  virtual uint32_t DoGetInfo(Info& info);

  // Count changes; both return the remaining count bits. The owner deletes
  // the stream when DecRef returns 0. A bad count is reported and left alone
  // (DecRef then answers non-zero so nothing is deleted).
  uint32_t IncRef();
  uint32_t DecRef();

  // Sets kOpen plus the caller's kBuffered / kTemporaryMemory bits, then DoOpen.
  uint32_t Open(uint32_t modeBits = 0);
  // Clears the open-mode bits (keeping writable and user flags), then DoClose.
  void Close();
  // Only the bits of open and mode, without calling DoOpen / DoClose.
  void SetOpenBits(uint32_t modeBits);
  void ClearOpenBits();

  // Bits 4-11 only; other bits are reported ("User level flags overlap base flags.").
  void SetUserFlags(uint32_t mask);
  // Clears the bits that andMask does not keep; andMask must keep bits 0-3 and 12-31.
  void ClearUserFlags(uint32_t andMask);

  uint32_t GetReferenceWord() const { return __atomic_load_n(&m_referenceWord, __ATOMIC_SEQ_CST); }
  uint32_t GetRefCount() const { return GetReferenceWord() >> 12; }
  bool IsWritable() const { return (GetReferenceWord() & kWritable) != 0; }
  bool IsBuffered() const { return (GetReferenceWord() & kBuffered) != 0; }
  bool AllowsTemporaryMemory() const { return (GetReferenceWord() & kTemporaryMemory) != 0; }
  bool IsOpen() const { return (GetReferenceWord() & kOpen) != 0; }
  uint32_t GetUserFlags() const { return GetReferenceWord() & kUserFlagMask; }
  // The file's size in bytes as far as the stream knows it.
  uint32_t GetSize() const { return m_size; }

 protected:
  uint32_t m_size = 0;

 private:
  uint32_t m_referenceWord;
};

// Counting policy of QXTSmartPointer for streams.
template <class T>
struct StreamRefPolicy {
  static void Acquire(T* stream) { stream->IncRef(); }
  static void Release(T* stream) {
    if (stream->DecRef() == 0) {
      delete stream;
    }
  }
};

class Stream;
using StreamPtr = QXTSmartPointer<Stream, StreamRefPolicy<Stream>>;
using AsyncStreamPtr = QXTSmartPointer<AsyncStream, StreamRefPolicy<AsyncStream>>;

// Synchronous stream.
class Stream : public StreamBase {
 public:
  explicit Stream(bool writable) : StreamBase(writable) {}

  virtual void DoClone(StreamPtr& out) = 0;
  virtual uint32_t DoRead(void* buffer, uint64_t count, uint64_t* read) = 0;
  virtual uint32_t DoWrite(const void* buffer, uint64_t count, uint64_t* written) = 0;
  // whence 0 from the start, 1 from the current position, 2 from the end.
  virtual uint32_t DoSeek(int64_t offset, uint32_t whence, uint64_t* position) = 0;
  virtual uint32_t DoSetEndOfStream();
  // The name relative to the stream's location.
  virtual void DoGetName(QXFixedString& out) = 0;
  virtual uint32_t DoCreateAsync(AsyncStreamPtr& out);
};

// A read into a buffer owned by the request, aligned to the location's
// packet size. After DoWait the valid bytes start at m_validData.
struct PacketRequest {
  uint64_t m_alignedOffset = 0;
  uint32_t m_capacity = 0;       // bytes at m_buffer
  uint8_t* m_buffer = nullptr;
  uint64_t m_requestedLength = 0;
  uint8_t* m_validData = nullptr;
  uint64_t m_validCount = 0;
};

// Asynchronous stream (overlapped reads).
class AsyncStream : public StreamBase {
 public:
  explicit AsyncStream(bool writable) : StreamBase(writable) {}

  virtual void DoClone(AsyncStreamPtr& out) = 0;
  virtual uint32_t DoStartRead(void* buffer, uint64_t count, uint64_t offset) = 0;
  // Offset rounded down and length rounded up to the packet size; 5 when
  // that does not fit the request's buffer.
  virtual uint32_t DoStartPacketRead(PacketRequest* request, uint64_t count, uint64_t offset) = 0;
  virtual uint32_t DoStartWrite(const void* buffer, uint64_t count, uint64_t offset) = 0;
  // Shortens the file by count bytes from its end.
  virtual uint32_t DoTruncateBy(uint64_t count) = 0;
  // wait true blocks until the started operation ends; false answers 6
  // while it still runs.
  virtual uint32_t DoWait(uint64_t* transferred, bool wait) = 0;
};

// Opens successfully, reads and writes nothing.
class NullStream : public Stream {
 public:
  explicit NullStream(bool writable) : Stream(writable) {}
  uint32_t DoOpen() override { return kResultSuccess; }
  void DoClose() override {}
  void DoClone(StreamPtr& out) override;
  uint32_t DoRead(void* buffer, uint64_t count, uint64_t* read) override;
  uint32_t DoWrite(const void* buffer, uint64_t count, uint64_t* written) override;
  uint32_t DoSeek(int64_t offset, uint32_t whence, uint64_t* position) override;
  void DoGetName(QXFixedString& out) override;
};

}  // namespace QXResource
