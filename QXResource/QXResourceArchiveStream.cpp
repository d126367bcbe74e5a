/*
 * Serves single files out of an archive as streams of their own. ArchiveFileStream maps file
 * offsets onto a span of the archive, ArchiveCompressedStream inherits that span and inflates it
 * forwards, and ArchiveAsyncStream passes requests on with shifted offsets. The first two read
 * through a shared ArchiveSource but keep their own positions, so reads of different files can
 * interleave. OpenStoredData must come before the first read, since it moves the start of the data
 * past an embedded path.
 */
#include "QXResource/QXResourceArchiveStream.h"

#include "Platform/Zlib/Zlib.h"
#include "QXCore/Memory/MemoryManager.h"
#include "QXCore/Memory/ScrapHeap.h"
#include "QXCore/QXAssert.h"
#include "QXCore/QXSpinLock.h"
#include "QXResource/QXResourceEvents.h"
#include "QXResource/QXResourceReadBuffer.h"
#include "QXResource/QXResourceWarning.h"

#include <algorithm>
#include <cstring>
#include <new>

#define QX_ARCHIVE_STREAM_FILE "QXResource\\QXResourceArchiveStream"

namespace QXResource {

namespace {

constexpr uint32_t kOutputBufferSize = 65536;

void SendOpenedEvent(Stream* stream, const QXFixedString& name, const QXFixedString& source, uint64_t position,
                     uint64_t size) {
  if (EventHub* hub = EventHub::GetSingletonOrNull()) {
    const ArchiveStreamOpenedEvent event{stream,
                                         name.IsNull() ? "" : name.c_str(),
                                         source.IsNull() ? "" : source.c_str(),
                                         uint32_t(position & 0x7FFFFFFF),
                                         uint32_t(size),
                                         uint32_t(QXCurrentThreadId())};
    hub->m_archiveStreamOpened.SendEvent(&event);
  }
}

void* HeapAllocate(void*, uint32_t items, uint32_t size) {
  return MemoryManager::GetSingleton().Allocate(size_t(items) * size, 0, false);
}

void HeapFree(void*, void* block) { MemoryManager::GetSingleton().Deallocate(block, false); }

// Falls back to the memory manager when the scrap heap is missing or full, so blocks of both kinds
// end up in ScrapFree.
void* ScrapAllocate(void*, uint32_t items, uint32_t size) {
  ScrapHeap* scrap = MemoryManager::GetSingleton().GetThreadScrapHeap();
  void* block = scrap != nullptr ? scrap->Allocate(size_t(items) * size, 16) : nullptr;
  return block != nullptr ? block : HeapAllocate(nullptr, items, size);
}

void ScrapFree(void*, void* block) {
  ScrapHeap* scrap = MemoryManager::GetSingleton().GetThreadScrapHeap();
  // The block carries no mark of its origin, so the heap is asked. It is the calling thread's
  // heap, so a block has to be freed on the thread that allocated it.
  if (scrap != nullptr && scrap->Contains(block)) {
    scrap->Deallocate(block);
  } else {
    HeapFree(nullptr, block);
  }
}

}  // namespace

// ---- ArchiveFileStream ----

ArchiveFileStream::ArchiveFileStream(ArchiveSource* source, uint32_t storedSize, uint32_t startWord,
                                     const QXFixedString& name)
    : Stream(false), m_source(source), m_storedSize(storedSize), m_startWord(startWord), m_name(name) {
  m_size = storedSize;
  // Provisional when the data begins with an embedded path: the span still includes the path until
  // the stream is opened.
  m_dataStart = startWord & ~kEmbeddedNameBit;
  m_dataEnd = m_dataStart + storedSize;
  m_position = m_dataStart;
}

ArchiveFileStream::~ArchiveFileStream() = default;

void ArchiveFileStream::ReportDamage(const char* what) {
  QXFixedString name;
  DoGetName(name);
  ReportResourceWarning("Archive '%s': file '%s' is damaged (%s).", m_source->GetArchiveName().c_str(),
                        name.c_str(), what);
}

// Finds the span of the file's own bytes. It starts again from the constructor's values, so
// opening a second time does not skip the path twice. With a start of 1000, 50 stored bytes and a
// path of 9 characters, the data runs from 1010 to 1050.
uint32_t ArchiveFileStream::OpenStoredData() {
  m_dataStart = m_startWord & ~kEmbeddedNameBit;
  m_dataEnd = m_dataStart + m_storedSize;
  m_position = m_dataStart;
  m_embeddedName = nullptr;
  if ((m_startWord & kEmbeddedNameBit) != 0) {
    uint8_t length = 0;
    uint64_t read = 0;
    // The length byte and the path must both fit in the stored size, or the path would run into
    // the next file's bytes.
    if (m_storedSize < 1 || m_source->Read(&length, m_position, 1, &read) != kResultSuccess || read != 1 ||
        uint64_t(length) + 1 > m_storedSize) {
      ReportAssertionFailure(QX_ARCHIVE_STREAM_FILE, __LINE__, "Failed reading archive source");
      return kResultFailed;
    }
    // Room for the longest path a length byte allows, 255 characters, and the terminator.
    char path[256];
    if (m_source->Read(path, m_position + 1, length, &read) != kResultSuccess || read != length) {
      ReportAssertionFailure(QX_ARCHIVE_STREAM_FILE, __LINE__, "Failed reading archive source");
      return kResultFailed;
    }
    path[length] = '\0';
    m_embeddedName = path;
    m_dataStart += 1 + uint64_t(length);
    m_position = m_dataStart;
  }
  return kResultSuccess;
}

uint32_t ArchiveFileStream::DoOpen() {
  const uint32_t result = OpenStoredData();
  if (result != kResultSuccess) {
    return result;
  }
  // Smaller than the stored size by the length byte and path, when there is one.
  m_size = static_cast<uint32_t>(m_dataEnd - m_dataStart);
  SendOpenedEvent(this, m_embeddedName.IsNull() ? m_name : m_embeddedName, m_source->GetArchiveName(), m_dataStart,
                  m_dataEnd - m_dataStart);
  return kResultSuccess;
}

void ArchiveFileStream::DoClose() { m_embeddedName = nullptr; }

void ArchiveFileStream::DoClone(StreamPtr& out) {
  // The copy gets the original start word, not the adjusted span, and finds the span itself when
  // it is opened.
  out = new ArchiveFileStream(m_source.Get(), m_storedSize, m_startWord, m_name);
}

uint32_t ArchiveFileStream::DoRead(void* buffer, uint64_t count, uint64_t* read) {
  *read = 0;
  if (buffer == nullptr) {
    return kResultFailed;
  }
  // Limits the read to this file, because the source would go on into whatever follows in the
  // archive. At the end this is 0 and the read delivers nothing.
  const uint64_t available = m_dataEnd > m_position ? m_dataEnd - m_position : 0;
  const uint32_t result = m_source->Read(buffer, m_position, std::min(count, available), read);
  // Advances by what was delivered, whatever the result, so the position matches the bytes handed
  // out.
  m_position += *read;
  return result;
}

uint32_t ArchiveFileStream::DoWrite(const void*, uint64_t, uint64_t* written) {
  *written = 0;
  return kResultNotSupported;
}

// Positions are archive offsets inside and file offsets outside. With data from 1010 to 1050,
// whence 2 and offset -10 go to 1040 and report 30. An offset of +5 from the end is clamped to
// 1050 and reports 40. An unknown whence raises the assertion and keeps the position.
uint32_t ArchiveFileStream::DoSeek(int64_t offset, uint32_t whence, uint64_t* position) {
  int64_t target = static_cast<int64_t>(m_position);
  switch (whence) {
    case 0:
      target = static_cast<int64_t>(m_dataStart) + offset;
      break;
    case 1:
      target = static_cast<int64_t>(m_position) + offset;
      break;
    case 2:
      target = static_cast<int64_t>(m_dataEnd) + offset;
      break;
    default:
      ReportAssertionFailure(QX_ARCHIVE_STREAM_FILE, __LINE__, "Invalid seek mode");
      break;
  }
  m_position = static_cast<uint64_t>(
      std::clamp<int64_t>(target, static_cast<int64_t>(m_dataStart), static_cast<int64_t>(m_dataEnd)));
  *position = m_position - m_dataStart;
  return kResultSuccess;
}

void ArchiveFileStream::DoGetName(QXFixedString& out) {
  // The embedded name is known only while the stream is open and wins over the one given by the
  // archive.
  out = m_embeddedName.IsNull() ? m_name : m_embeddedName;
  if (out.IsNull()) {
    out = "";
  }
}

uint32_t ArchiveFileStream::DoCreateAsync(AsyncStreamPtr& out) {
  AsyncStreamPtr archiveStream;
  const uint32_t result = m_source->CreateAsyncClone(archiveStream);
  if (result != kResultSuccess) {
    return result;
  }
  // The embedded path (when present) is only known after an open.
  uint64_t start = m_dataStart;
  uint64_t end = m_dataEnd;
  if (!IsOpen() && (m_startWord & kEmbeddedNameBit) != 0) {
    // A temporary stream looks for the path, so this closed stream keeps its own state.
    ArchiveFileStream probe(m_source.Get(), m_storedSize, m_startWord, m_name);
    if (probe.OpenStoredData() != kResultSuccess) {
      return kResultFailed;
    }
    start = probe.m_dataStart;
    end = probe.m_dataEnd;
  }
  out = new ArchiveAsyncStream(archiveStream, start, static_cast<uint32_t>(end - start));
  return kResultSuccess;
}

// ---- ArchiveCompressedStream ----

struct ArchiveCompressedStream::InflateBlock {
  Zlib::InflateStream m_zlib;
  uint64_t m_inputEnd = 0;  // archive offset where the compressed data ends
  // m_held bytes starting at m_readIndex in m_output are inflated but not yet delivered.
  uint32_t m_readIndex = 0;
  uint32_t m_held = 0;
  uint32_t m_outputSize = 0;
  // Points into the same allocation as this header, so it is not freed separately.
  uint8_t* m_output = nullptr;
};

namespace {
// The output buffer starts this far into the block; the static_assert in the constructor keeps the
// header from growing into it.
constexpr size_t kInflateHeaderSize = 256;
}

ArchiveCompressedStream::ArchiveCompressedStream(ArchiveSource* source, uint32_t storedSize, uint32_t startWord,
                                                 const QXFixedString& name)
    : ArchiveFileStream(source, storedSize, startWord, name) {
  static_assert(sizeof(InflateBlock) <= kInflateHeaderSize, "inflate header room");
  SetUserFlags(kStandardInflateFlag);
}

ArchiveCompressedStream::~ArchiveCompressedStream() { ReleaseInflate(); }

void ArchiveCompressedStream::DoClone(StreamPtr& out) {
  out = new ArchiveCompressedStream(m_source.Get(), m_storedSize, m_startWord, m_name);
}

// Reading the archive directly would deliver compressed bytes, so this replaces the inherited
// version.
uint32_t ArchiveCompressedStream::DoCreateAsync(AsyncStreamPtr&) { return kResultNotSupported; }

void ArchiveCompressedStream::ReleaseInflate() {
  if (m_inflate == nullptr) {
    return;
  }
  // Read before the flags are reset below, since they tell which allocator the block came from.
  const uint32_t flags = GetUserFlags();
  void* block = m_inflate;
  // The object was built in place in raw memory, so its destructor is called by hand before the
  // memory goes back.
  m_inflate->~InflateBlock();
  m_inflate = nullptr;
  if ((flags & kPoolBlockFlag) != 0 && QXResourceReadBuffer::HasSingleton()) {
    QXResourceReadBuffer::GetSingletonOrNull()->Free(block);
  } else if ((flags & kScrapBlockFlag) != 0) {
    ScrapFree(nullptr, block);
  } else {
    MemoryManager::GetSingleton().Deallocate(block, false);
  }
  ClearUserFlags(~kUserFlagMask);
  SetUserFlags(kStandardInflateFlag);
}

uint32_t ArchiveCompressedStream::DoOpen() {
  // Opening again without a close would otherwise lose the previous inflate block.
  ReleaseInflate();
  uint32_t result = OpenStoredData();
  if (result != kResultSuccess) {
    return result;
  }
  SendOpenedEvent(this, m_embeddedName.IsNull() ? m_name : m_embeddedName, m_source->GetArchiveName(), m_dataStart,
                  m_dataEnd - m_dataStart);
  uint8_t sizeBytes[4];
  uint64_t read = 0;
  if (m_dataEnd - m_position < 4 || m_source->Read(sizeBytes, m_position, 4, &read) != kResultSuccess || read != 4) {
    ReportDamage("its uncompressed size is missing");
    m_size = 0;
    return kResultFailed;
  }
  // The stored data begins with its uncompressed size, low byte first: 00 10 00 00 in hex is 4096.
  // From here on m_size counts uncompressed bytes, unlike the span from m_dataStart to m_dataEnd.
  m_size = uint32_t(sizeBytes[0]) | uint32_t(sizeBytes[1]) << 8 | uint32_t(sizeBytes[2]) << 16 |
           uint32_t(sizeBytes[3]) << 24;
  // Now at the first compressed byte. m_position goes on counting archive bytes, while m_produced
  // counts uncompressed bytes delivered.
  m_position += 4;
  m_produced = 0;
  m_inputEnded = false;
  m_damageReported = false;

  // The inflate block: header, z_stream and output buffer in one block.
  ClearUserFlags(~kUserFlagMask);
  SetUserFlags(kStandardInflateFlag);
  const size_t blockSize = kInflateHeaderSize + kOutputBufferSize;
  void* block = nullptr;
  uint32_t origin = 0;
  // With temporary memory allowed, the pool is tried first and then the scrap heap; the memory
  // manager serves whatever is left. origin records the source for ReleaseInflate.
  if (AllowsTemporaryMemory()) {
    if (QXResourceReadBuffer* pool = QXResourceReadBuffer::GetSingletonOrNull()) {
      block = pool->Allocate(static_cast<uint32_t>(blockSize));
      origin = kPoolBlockFlag;
    }
    if (block == nullptr) {
      ScrapHeap* scrap = MemoryManager::GetSingleton().GetThreadScrapHeap();
      block = scrap != nullptr ? scrap->Allocate(blockSize, 16) : nullptr;
      origin = kScrapBlockFlag;
    }
  }
  if (block == nullptr) {
    block = MemoryManager::GetSingleton().Allocate(blockSize, 0, false);
    // Clears the scrap flag, which was set above even if that heap had no room.
    origin = 0;
  }
  SetUserFlags(origin);
  m_inflate = new (block) InflateBlock();
  m_inflate->m_inputEnd = m_dataEnd;
  m_inflate->m_outputSize = kOutputBufferSize;
  m_inflate->m_output = static_cast<uint8_t*>(block) + kInflateHeaderSize;

  // Zlib's own memory follows the stream's memory rule.
  const bool ok = AllowsTemporaryMemory() ? m_inflate->m_zlib.Init(ScrapAllocate, ScrapFree, nullptr)
                                          : m_inflate->m_zlib.Init(HeapAllocate, HeapFree, nullptr);
  if (!ok) {
    ReportAssertionFailure(QX_ARCHIVE_STREAM_FILE, __LINE__, "Initialization of zlib stream failed.");
    ReleaseInflate();
    result = kResultFailed;
  }
  return result;
}

void ArchiveCompressedStream::DoClose() {
  ReleaseInflate();
  m_embeddedName = nullptr;
}

// Delivers leftovers from the previous call first, then inflates one window after another. Damaged
// or short data still returns kResultSuccess, so a caller has to compare the byte count. A stream
// without an inflate block delivers 0 bytes.
uint32_t ArchiveCompressedStream::DoRead(void* buffer, uint64_t count, uint64_t* read) {
  *read = 0;
  if (buffer == nullptr || m_inflate == nullptr) {
    return buffer == nullptr ? kResultFailed : kResultSuccess;
  }
  uint8_t* out = static_cast<uint8_t*>(buffer);
  // The declared size is the limit, even if the zlib data would produce more.
  uint64_t wanted = std::min<uint64_t>(count, m_size > m_produced ? m_size - m_produced : 0);
  uint64_t done = 0;
  InflateBlock& state = *m_inflate;
  // Inflated bytes still held from the last read come first.
  if (state.m_held > 0 && wanted > 0) {
    const uint32_t take = static_cast<uint32_t>(std::min<uint64_t>(state.m_held, wanted));
    std::memcpy(out, state.m_output + state.m_readIndex, take);
    state.m_readIndex += take;
    state.m_held -= take;
    done += take;
    wanted -= take;
  }
  bool broken = false;
  // When this loop runs, no held bytes are left, because wanted stays above zero only after they
  // are used up. That matters since each Inflate writes from the start of m_output.
  while (wanted > 0 && !m_inputEnded && m_position < state.m_inputEnd) {
    // The window belongs to the buffer shared by the archive's streams, so the lock must last
    // until Inflate has consumed its input. The copy to the caller uses this stream's own output
    // and can wait until after the unlock.
    m_source->Lock();
    uint32_t available = 0;
    const uint8_t* window = m_source->GetBuffer().Lock(m_position, &available);
    // The window can reach past this file, so it is cut at the end of the compressed data.
    available = static_cast<uint32_t>(std::min<uint64_t>(available, state.m_inputEnd - m_position));
    uint32_t consumed = 0;
    uint32_t produced = 0;
    Zlib::Status status = Zlib::Status::NeedInput;
    // Without a window nothing is consumed and the status stays NeedInput, which the no-progress
    // case below treats as damage.
    if (window != nullptr && available > 0) {
      status = state.m_zlib.Inflate(window, available, &consumed, state.m_output, state.m_outputSize, &produced);
    }
    if (window != nullptr) {
      m_source->GetBuffer().Unlock();
    }
    m_source->Unlock();
    m_position += consumed;
    const uint32_t take = static_cast<uint32_t>(std::min<uint64_t>(produced, wanted));
    std::memcpy(out + done, state.m_output, take);
    done += take;
    wanted -= take;
    // If 65536 bytes were produced and 100 wanted, m_readIndex becomes 100 and 65436 bytes are
    // held for the next read.
    state.m_readIndex = take;
    state.m_held = produced - take;
    // Held bytes survive the end of input, because the next read takes them before it looks at
    // m_inputEnded.
    if (status == Zlib::Status::StreamEnd) {
      m_inputEnded = true;
    } else if (status == Zlib::Status::Error) {
      broken = true;
      break;
    } else if (consumed == 0 && produced == 0) {
      // No progress: the stored data ends inside the zlib stream.
      broken = available == 0 || status == Zlib::Status::NeedInput;
      break;
    }
  }
  // Bytes already copied in this call are still delivered. Ending the input and dropping the held
  // bytes makes later reads return 0, and m_damageReported stops a second warning.
  if (broken) {
    ReportDamage("Bad inflate");
    m_damageReported = true;
    state.m_zlib.End();
    m_inputEnded = true;
    state.m_held = 0;
  } else if (wanted > 0 && !m_damageReported) {
    // The zlib data ended before the declared uncompressed size.
    m_damageReported = true;
    // The text depends on m_inputEnded, so this must come before that is set. With a declared size
    // of 100 and data that inflates to 80, a read of 100 delivers 80 and warns once.
    ReportDamage(m_inputEnded ? "shorter than its uncompressed size" : "its compressed data is cut short");
    m_inputEnded = true;
  }
  // Counts delivered bytes only, not held ones, so it is the caller's position in the file.
  m_produced += done;
  *read = done;
  return kResultSuccess;
}

// Moves forwards by inflating and throwing the bytes away, so the cost grows with the distance. An
// offset of 10000 takes reads of 4096, 4096 and 1808 bytes. Only whence 1 with an offset of zero
// or more is accepted; a refused call still reports the current position.
uint32_t ArchiveCompressedStream::DoSeek(int64_t offset, uint32_t whence, uint64_t* position) {
  *position = m_produced;
  if (whence != 1 || offset < 0) {
    ReportAssertionFailure(QX_ARCHIVE_STREAM_FILE, __LINE__,
                           "Compressed archive streams can't seek in any direction but forwards.");
    return kResultNotSupported;
  }
  uint8_t scratch[4096];
  uint64_t remaining = static_cast<uint64_t>(offset);
  while (remaining > 0) {
    uint64_t got = 0;
    DoRead(scratch, std::min<uint64_t>(remaining, sizeof(scratch)), &got);
    // The data has ended. The seek still succeeds, and the reported position shows how far it got.
    if (got == 0) {
      break;
    }
    remaining -= got;
  }
  *position = m_produced;
  return kResultSuccess;
}

// ---- ArchiveAsyncStream ----

ArchiveAsyncStream::ArchiveAsyncStream(const AsyncStreamPtr& archiveStream, uint64_t fileStart, uint32_t size)
    : AsyncStream(false), m_archiveStream(archiveStream), m_fileStart(fileStart) {
  m_size = size;
}

ArchiveAsyncStream::~ArchiveAsyncStream() {
  uint64_t ignored = 0;
  // A running read still writes to the caller's buffer, so it is waited for before the archive
  // stream is closed.
  if (m_running) {
    DoWait(&ignored, true);
  }
  if (IsOpen() && m_archiveStream) {
    m_archiveStream->Close();
  }
}

uint32_t ArchiveAsyncStream::DoOpen() { return m_archiveStream->Open(0); }

void ArchiveAsyncStream::DoClose() {
  uint64_t ignored = 0;
  if (m_running) {
    DoWait(&ignored, true);
  }
  m_archiveStream->Close();
}

void ArchiveAsyncStream::DoClone(AsyncStreamPtr& out) {
  AsyncStreamPtr archiveClone;
  // The copy gets an archive stream of its own, so both can have a read running at once.
  m_archiveStream->DoClone(archiveClone);
  out = new ArchiveAsyncStream(archiveClone, m_fileStart, m_size);
}

// One read may run at a time, and m_running stays set until DoWait sees it finish. Offsets are
// shifted and counts cut to the file: with a start of 5000 and a size of 300, asking for 500 bytes
// at 200 reads 100 bytes from 5200.
uint32_t ArchiveAsyncStream::DoStartRead(void* buffer, uint64_t count, uint64_t offset) {
  if (m_running) {
    ReportAssertionFailure(QX_ARCHIVE_STREAM_FILE, __LINE__, "already reading");
    return kResultFailed;
  }
  // An offset equal to the size is allowed and asks for 0 bytes.
  if (offset > m_size) {
    return kResultFailed;
  }
  const uint32_t result = m_archiveStream->DoStartRead(buffer, std::min<uint64_t>(count, m_size - offset),
                                                       m_fileStart + offset);
  m_running = result == kResultSuccess;
  return result;
}

uint32_t ArchiveAsyncStream::DoStartPacketRead(PacketRequest* request, uint64_t count, uint64_t offset) {
  if (m_running) {
    ReportAssertionFailure(QX_ARCHIVE_STREAM_FILE, __LINE__, "already reading");
    return kResultFailed;
  }
  if (offset > m_size) {
    return kResultFailed;
  }
  count = std::min<uint64_t>(count, m_size - offset);
  const uint32_t result = m_archiveStream->DoStartPacketRead(request, count, m_fileStart + offset);
  m_running = result == kResultSuccess;
  // Kept for DoWait, which must convert the request's results once the read is done.
  m_packet = m_running ? request : nullptr;
  m_packetOffset = offset;
  return result;
}

uint32_t ArchiveAsyncStream::DoStartWrite(const void*, uint64_t, uint64_t) { return kResultNotSupported; }

uint32_t ArchiveAsyncStream::DoTruncateBy(uint64_t) { return kResultNotSupported; }

uint32_t ArchiveAsyncStream::DoWait(uint64_t* transferred, bool wait) {
  const uint32_t result = m_archiveStream->DoWait(transferred, wait);
  // Still running: m_running and the packet stay as they are for the next call.
  if (result == kResultPending) {
    return result;
  }
  m_running = false;
  if (m_packet != nullptr) {
    // Back to offsets relative to the file (may lie before it: the packet
    // alignment is the archive's).
    m_packet->m_alignedOffset -= m_fileStart;
    // An aligned packet can hold bytes from beyond this file. With a size of 300 and an offset of
    // 200, at most 100 count as valid.
    m_packet->m_validCount = std::min<uint64_t>(m_packet->m_validCount, m_size - m_packetOffset);
    // Forgotten at once, so another wait can't shift the same offset again.
    m_packet = nullptr;
  }
  return result;
}

}  // namespace QXResource
