/*
 * Adapts a resource stream to the NiBinaryStream interface, with reads and writes going through
 * two function pointers that SetEndianSwap chooses. Data passes either through a StreamBuffer
 * owned by this object and addressed by m_position, or straight to the resource stream. Both paths
 * advance m_position by the bytes really moved and mirror its low 32 bits in
 * m_uiAbsoluteCurrentPos.
 */
#include "QXMain/QXResourceNiBinaryStream.h"

#include <cstring>
#include <new>

#include "QXCore/IAssertionHandler.h"
#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXCore/Memory/MemoryManager.h"
#include "QXCore/Memory/ScrapHeap.h"
#include "QXResource/QXResourceReadBuffer.h"
#include "QXResource/QXResourceStreamBuffer.h"
#include "QXResource/QXResourceSystem.h"

namespace {

constexpr const char* kSourceFile = "Gamebryo\\CoreLibs\\NiMain\\QXResourceNiBinaryStream";

}  // namespace

QXResourceNiBinaryStream::QXResourceNiBinaryStream(const char* path, uint8_t flags, QXResource::Location* location) {
  // Done before the early returns, so the read and write pointers are set even when opening fails.
  // m_stream is assigned only after both opening steps succeed; otherwise it stays null and
  // PlainRead and PlainWrite report that and return 0.
  SetEndianSwap(false);
  QXResource::StreamPtr opened;
  if (QXResource::OpenStream(path, opened, flags, location) != QXResource::kResultSuccess || !opened) return;
  if (opened->Open(QXResource::StreamBase::kBuffered) != QXResource::kResultSuccess) {
    opened->ClearOpenBits();
    return;  // the partly made stream goes with `opened`
  }
  m_stream = opened;
}

QXResourceNiBinaryStream::QXResourceNiBinaryStream(const QXResource::StreamPtr& stream, bool temporaryMemory,
                                                   bool ownBuffer)
    : m_stream(stream) {
  SetEndianSwap(false);
  MemoryContextTracker context(10, true, __FILE__, __LINE__);
  if (!m_stream) {
    ReportAssertionFailure(kSourceFile, __LINE__, "Null Stream");
    return;
  }
  QXResource::Stream* raw = m_stream.Get();
  // Without a buffer of its own the object relies on the stream, which is asked to buffer only in
  // the temporary memory case.
  if (!ownBuffer) {
    uint32_t bits = temporaryMemory ? (QXResource::StreamBase::kBuffered | QXResource::StreamBase::kTemporaryMemory)
                                    : 0u;
    raw->Open(bits);
    return;
  }
  raw->Open(0);
  uint32_t size = kBufferSize;
  // A read-only stream in temporary memory gets a buffer as large as the file; other cases use
  // kBufferSize. For an empty file no buffer is made, and reads go directly to the stream.
  if (temporaryMemory && !raw->IsWritable()) {
    size = raw->GetSize();  // the whole file in one piece
    if (size == 0) return;
  }
  // The StreamBuffer object and its data share one block, object first, so a single free releases
  // both.
  const size_t blockSize = sizeof(QXResource::StreamBuffer) + size;
  void* block = nullptr;
  // The read buffer takes a 32-bit size, so larger blocks skip it. A failed pool allocation falls
  // through to the memory manager, and m_bBufferFromPool tells the destructor which of the two
  // must take the block back.
  if (temporaryMemory && QXResourceReadBuffer::HasSingleton() && blockSize <= 0xFFFFFFFFu) {
    block = QXResourceReadBuffer::GetSingleton()->Allocate(static_cast<uint32_t>(blockSize));
    m_bBufferFromPool = block != nullptr;
  }
  if (!block) block = MemoryManager::GetSingleton().Allocate(blockSize, 0, false);
  // Out of memory is not fatal: with m_pBuffer null, the transfers use the stream directly.
  if (!block) return;
  m_pBuffer = new (block) QXResource::StreamBuffer;
  m_pBuffer->SetData(static_cast<uint8_t*>(block) + sizeof(QXResource::StreamBuffer), size, raw->IsWritable());
  m_pBuffer->AttachStream(raw);
}

QXResourceNiBinaryStream::~QXResourceNiBinaryStream() {
  if (m_pBuffer) {
    // Flushed while the stream is still open, since pending data has to reach it before Close
    // below. The destructor is called by hand because the object was built with placement new
    // inside a raw block.
    m_pBuffer->Flush();
    m_pBuffer->~StreamBuffer();
    if (m_bBufferFromPool) {
      QXResourceReadBuffer::GetSingleton()->Free(m_pBuffer);
    } else {
      MemoryManager::GetSingleton().Deallocate(m_pBuffer, false);
    }
    m_pBuffer = nullptr;
  }
  if (m_stream) {
    m_stream->Close();
    m_stream.Release();
  }
}

uint32_t QXResourceNiBinaryStream::PlainRead(NiBinaryStream* stream, void* buffer, uint32_t bytes, const uint32_t*,
                                             uint32_t) {
  auto* self = static_cast<QXResourceNiBinaryStream*>(stream);
  if (!self->m_stream) {
    ReportAssertionFailure(kSourceFile, __LINE__, "Can't read without a stream");
    return 0;
  }
  uint64_t done = 0;
  if (self->m_pBuffer) {
    self->m_pBuffer->Read(buffer, self->m_position, bytes, &done);
  } else if (!self->m_stream->IsWritable()) {
    self->m_stream->DoRead(buffer, bytes, &done);
  }
  // Advances by the bytes delivered, not those requested, so a short read leaves the position at
  // the true end of the data.
  self->m_position += done;
  self->m_uiAbsoluteCurrentPos = static_cast<uint32_t>(self->m_position);
  return static_cast<uint32_t>(done);
}

uint32_t QXResourceNiBinaryStream::PlainWrite(NiBinaryStream* stream, const void* buffer, uint32_t bytes,
                                              const uint32_t*, uint32_t) {
  auto* self = static_cast<QXResourceNiBinaryStream*>(stream);
  if (!self->m_stream) {
    ReportAssertionFailure(kSourceFile, __LINE__, "Can't write without a stream");
    return 0;
  }
  uint64_t done = 0;
  // Starts as failed so that an unbuffered write to a stream that is not writable also gives the
  // warning below. The warning does not stop the call; the caller sees the shortfall in the
  // returned count.
  uint32_t result = QXResource::kResultFailed;
  if (self->m_pBuffer) {
    result = self->m_pBuffer->Write(buffer, self->m_position, bytes, &done);
  } else if (self->m_stream->IsWritable()) {
    result = self->m_stream->DoWrite(buffer, bytes, &done);
  }
  if (result != QXResource::kResultSuccess || done != bytes) {
    GetAssertionHandler()->Warning("QXResourcNiBinaryStream::DoWrite() failed");
  }
  self->m_position += done;
  self->m_uiAbsoluteCurrentPos = static_cast<uint32_t>(self->m_position);
  return static_cast<uint32_t>(done);
}

uint32_t QXResourceNiBinaryStream::SwapRead(NiBinaryStream* stream, void* buffer, uint32_t bytes,
                                            const uint32_t* componentSizes, uint32_t componentCount) {
  if (bytes == 0) return 0;
  uint32_t done = PlainRead(stream, buffer, bytes, nullptr, 0);
  // Swaps in place, and only the bytes that arrived. Without component sizes the data stays in
  // file order.
  if (done && componentSizes) DoByteSwap(buffer, done, componentSizes, componentCount);
  return done;
}

uint32_t QXResourceNiBinaryStream::SwapWrite(NiBinaryStream* stream, const void* buffer, uint32_t bytes,
                                             const uint32_t* componentSizes, uint32_t componentCount) {
  if (!componentSizes || componentCount == 0) return PlainWrite(stream, buffer, bytes, nullptr, 0);
  // The caller's data stays as it is: the swap works on a temporary copy.
  ScrapHeap* scrap = MemoryManager::GetSingleton().GetThreadScrapHeap();
  // The thread's scrap heap is tried first and the memory manager second; fromScrap remembers
  // which one has to free the copy. A zero-byte write still asks for one byte.
  void* copy = scrap ? scrap->Allocate(bytes ? bytes : 1, 4) : nullptr;
  const bool fromScrap = copy != nullptr;
  if (!copy) copy = MemoryManager::GetSingleton().Allocate(bytes, 0, false);
  if (!copy) return 0;
  std::memcpy(copy, buffer, bytes);
  DoByteSwap(copy, bytes, componentSizes, componentCount);
  uint32_t done = PlainWrite(stream, copy, bytes, nullptr, 0);
  if (fromScrap) {
    scrap->Deallocate(copy);
  } else {
    MemoryManager::GetSingleton().Deallocate(copy, false);
  }
  return done;
}

void QXResourceNiBinaryStream::Seek(int32_t offset) {
  if (!m_stream) return;
  if (!m_pBuffer) {
    uint64_t position = m_position;
    // On this path the stream moves its own position, and m_position follows only if that
    // succeeded.
    if (m_stream->DoSeek(offset, 1, &position) == QXResource::kResultSuccess) m_position = position;
  } else {
    // With a buffer only m_position changes, limited to the file. In a file of 100 bytes at
    // position 10, an offset of -20 gives 0 and an offset of 200 gives 100.
    int64_t target = static_cast<int64_t>(m_position) + offset;
    if (target < 0) target = 0;
    const uint64_t size = m_stream->GetSize();
    m_position = static_cast<uint64_t>(target) > size ? size : static_cast<uint64_t>(target);
  }
  m_uiAbsoluteCurrentPos = static_cast<uint32_t>(m_position);
}

void QXResourceNiBinaryStream::GetBufferInfo(BufferInfo& info) {
  info = BufferInfo();
  info.m_uiPosition = static_cast<uint32_t>(m_position);
  if (!m_stream) return;
  info.m_uiFileSize = m_stream->GetSize();
  if (!m_pBuffer) return;
  uint32_t available = 0;
  // Locks just to learn the address and the number of bytes at the current position, which does
  // not move.
  const uint8_t* data = m_pBuffer->Lock(m_position, &available);
  m_pBuffer->Unlock();
  info.m_pBuffer = const_cast<uint8_t*>(data);
  info.m_uiBytesAvailable = available;
  info.m_uiBytesAvailableToo = available;
}

void QXResourceNiBinaryStream::SetEndianSwap(bool swap) {
  m_pfnRead = swap ? &SwapRead : &PlainRead;
  m_pfnWrite = swap ? &SwapWrite : &PlainWrite;
}

// Reads byte by byte and leaves one place for the closing null. The terminator is consumed but not
// stored. With capacity 4 and the text "abcdef" it returns 3 with "abc", and the next call
// continues at 'd'. A result of 0 can mean an empty line or the end of the data.
uint32_t QXResourceNiBinaryStream::GetLine(char* destination, uint32_t capacity, char terminator) {
  if (!destination || capacity == 0) return 0;
  uint32_t stored = 0;
  while (stored + 1 < capacity) {
    char byte = 0;
    if (Read(&byte, 1) != 1 || byte == terminator) break;
    destination[stored++] = byte;
  }
  destination[stored] = '\0';
  return stored;
}
