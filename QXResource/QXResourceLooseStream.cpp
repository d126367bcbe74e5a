/*
 * Implements the disk streams: a synchronous one with an optional buffer, and an asynchronous one
 * whose clones share its open file. LooseStream keeps its own position and size and transfers
 * through a StreamBuffer when it has one, otherwise straight through the system file.
 * LooseAsyncStream counts the opens made by itself and its clones, and the last close shuts the
 * file. Each of them owns a LooseAsyncRequest, which is started, completed through OnComplete and
 * collected by Wait before it can be started again.
 */
#include "QXResource/QXResourceLooseStream.h"

#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXCore/Memory/MemoryManager.h"
#include "QXCore/QXAssert.h"
#include "QXResource/QXResourceLocation.h"
#include "QXResource/QXResourceReadBuffer.h"
#include "QXResource/QXResourceStreamBuffer.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <new>

#define QX_LOOSE_STREAM_FILE "QXResource\\QXResourceLooseStream"

namespace QXResource {

namespace {

constexpr int kStreamBufferContext = 10;
// Rounds the header up to a multiple of 16, so that the data behind it starts at such an offset in
// the block; a header of 40 bytes would take 48.
constexpr size_t kBufferHeaderSize = (sizeof(StreamBuffer) + 15) & ~size_t(15);
// Largest piece given to the system file in one call, 1 GiB. Longer transfers are split, because a
// piece is passed as a 32-bit length.
constexpr uint64_t kLargestTransfer = 0x40000000u;

// The buffer at out must hold 260 bytes. Null parts are skipped, and a longer result is cut to 259
// characters plus the terminator.
void JoinPath(char* out, const char* root, const char* directory, const char* file) {
  size_t used = 0;
  for (const char* part : {root, directory, file}) {
    for (; part != nullptr && *part != '\0' && used + 1 < 260; ++part) {
      out[used++] = *part;
    }
  }
  out[used] = '\0';
}

void FillInfo(const QXSystemFileInfo& system, Info& info) {
  info.m_lastWriteTime = system.m_lastWriteTime;
  info.m_creationTime = system.m_creationTime;
  info.m_size = system.m_size;
}

}  // namespace

// ---- LooseStream ----

LooseStream::LooseStream(Location* location, const char* path, uint32_t nameStart, uint32_t size, bool writable,
                         const char* found)
    : Stream(writable), m_location(location) {
  const size_t length = std::min<size_t>(std::strlen(path), sizeof(m_path) - 1);
  std::memcpy(m_path, path, length);
  m_path[length] = '\0';
  const size_t foundLength = found != nullptr ? std::strlen(found) : 0;
  // A found path that does not fit is left out whole, since a cut one would name a different file.
  if (found != nullptr && foundLength < sizeof(m_foundPath)) {
    std::memcpy(m_foundPath, found, foundLength);
    m_foundPath[foundLength] = '\0';
  }
  // Keeps the start of the relative name inside the string even if the path was cut.
  m_nameStart = static_cast<uint32_t>(std::min<size_t>(nameStart, length));
  m_size = size;
}

// The order matters: Flush still needs the open file, and ReleaseBuffer frees the buffer without
// flushing it.
LooseStream::~LooseStream() {
  if (m_buffer != nullptr) {
    m_buffer->Flush();
  }
  ReleaseBuffer();
  m_systemFile.Close();
}

uint32_t LooseStream::DoOpen() {
  ReleaseBuffer();
  const bool writable = IsWritable();
  const uint32_t access = writable ? QXSystemFile::kReadWrite : QXSystemFile::kRead;
  const uint32_t disposition = writable ? QXSystemFile::kOpenOrCreateAppend : QXSystemFile::kOpenExisting;
  QXFileCode code = QXFileCode::Failed;
  // The path found on disk serves one open for reading. It is cleared afterwards, and if that open
  // fails, the path the stream was made with is tried.
  if (m_foundPath[0] != '\0' && !writable) {
    code = m_systemFile.Open(m_foundPath, access, disposition, false);
  }
  m_foundPath[0] = '\0';
  if (code != QXFileCode::Success) {
    code = m_systemFile.Open(m_path, access, disposition, false);
  }
  m_position = 0;
  if (code != QXFileCode::Success) {
    return MapFileCode(static_cast<uint32_t>(code));
  }
  // The open has just taken the file's status: its size needs no query of its own.
  uint64_t size = 0;
  m_systemFile.GetSizeWhenOpened(&size);
  if (size > 0xFFFFFFFFu) {
    ReportAssertionFailure(QX_LOOSE_STREAM_FILE, __LINE__, "Need to move to 64-bit file sizes");
    size = 0xFFFFFFFFu;
  }
  m_size = static_cast<uint32_t>(size);
  if (writable) {
    // Stream position and system position agree from the start, so writes
    // before any seek land where the stream says (not at the end).
    uint64_t ignored = 0;
    m_systemFile.Seek(0, 0, &ignored);
  }
  // One block holds the StreamBuffer object followed by its data area. The read buffer pool is
  // tried first when the stream allows temporary memory, then the memory manager. If both give
  // nothing the open still succeeds, and the stream works unbuffered because m_buffer stays null.
  if (IsBuffered()) {
    const uint32_t bufferSize = m_location != nullptr ? m_location->GetBufferSize() : Location::kDefaultBufferSize;
    MemoryContextTracker context(kStreamBufferContext, true, __FILE__, __LINE__);
    void* block = nullptr;
    if (AllowsTemporaryMemory() && QXResourceReadBuffer::HasSingleton()) {
      block = QXResourceReadBuffer::GetSingletonOrNull()->Allocate(static_cast<uint32_t>(kBufferHeaderSize + bufferSize));
    }
    if (block == nullptr) {
      block = MemoryManager::GetSingleton().Allocate(kBufferHeaderSize + bufferSize, 0, false);
    }
    if (block == nullptr) {
      ReportAssertionFailure(QX_LOOSE_STREAM_FILE, __LINE__, "Buffer not allocated");
    } else {
      m_buffer = new (block) StreamBuffer();
      m_buffer->AttachFile(&m_systemFile);
      m_buffer->SetData(static_cast<uint8_t*>(block) + kBufferHeaderSize, bufferSize, writable);
    }
  }
  return kResultSuccess;
}

// The buffer object was constructed at the start of its block, so its address is also the block's
// address. It needs an explicit destructor call, after which the pool is asked whether the block
// is its own, as the block must go back to where it came from. Unwritten data is not flushed here;
// that is up to the caller.
void LooseStream::ReleaseBuffer() {
  if (m_buffer == nullptr) {
    return;
  }
  void* block = m_buffer;
  m_buffer->~StreamBuffer();
  m_buffer = nullptr;
  QXResourceReadBuffer* pool = QXResourceReadBuffer::GetSingletonOrNull();
  if (pool != nullptr && pool->Owns(block)) {
    pool->Free(block);
  } else {
    MemoryManager::GetSingleton().Deallocate(block, false);
  }
}

void LooseStream::DoClose() {
  if (m_buffer != nullptr) {
    m_buffer->Flush();
  }
  ReleaseBuffer();
  m_systemFile.Close();
}

// An open stream is queried through its own file; a closed one opens the path for the length of
// the call.
uint32_t LooseStream::DoGetInfo(Info& info) {
  QXSystemFileInfo system;
  if (m_systemFile.IsOpen()) {
    if (m_systemFile.GetInfo(&system) != QXFileCode::Success) {
      return kResultFailed;
    }
    FillInfo(system, info);
    return kResultSuccess;
  }
  QXSystemFile file(m_path, QXSystemFile::kRead, QXSystemFile::kOpenExisting, false);
  if (!file.IsOpen()) {
    return MapFileCode(static_cast<uint32_t>(file.GetLastCode()));
  }
  if (file.GetInfo(&system) != QXFileCode::Success) {
    return kResultFailed;
  }
  FillInfo(system, info);
  return kResultSuccess;
}

// The clone starts at the same path with its own file, buffer and position, and has to be opened
// separately. It gets no found path, so its first open uses m_path.
void LooseStream::DoClone(StreamPtr& out) {
  out = new LooseStream(m_location, m_path, m_nameStart, m_size, IsWritable());
}

// Lets the known size follow the position but never shrinks it: at size 100, writing 20 bytes at
// position 90 gives 110. DoSeek clamps to this size, so data just written can be reached again.
// Past 32 bits the size stays at its largest value.
void LooseStream::GrowSize() {
  if (m_position > m_size) {
    if (m_position > 0xFFFFFFFFu) {
      ReportAssertionFailure(QX_LOOSE_STREAM_FILE, __LINE__, "need 64bit file size");
    }
    m_size = static_cast<uint32_t>(std::min<uint64_t>(m_position, 0xFFFFFFFFu));
  }
}

uint32_t LooseStream::DoRead(void* buffer, uint64_t count, uint64_t* read) {
  *read = 0;
  if (buffer == nullptr) {
    ReportAssertionFailure(QX_LOOSE_STREAM_FILE, __LINE__, "Bad buffer passed to Read");
    return kResultFailed;
  }
  uint32_t result = kResultSuccess;
  // The buffer is told the position explicitly. The direct path relies on the system file standing
  // at m_position already, which DoOpen and DoSeek see to.
  if (m_buffer != nullptr) {
    result = m_buffer->Read(buffer, m_position, count, read);
  } else {
    uint8_t* out = static_cast<uint8_t*>(buffer);
    while (*read < count) {
      const uint32_t chunk = static_cast<uint32_t>(std::min(count - *read, kLargestTransfer));
      uint64_t got = 0;
      result = MapFileCode(static_cast<uint32_t>(m_systemFile.Read(out + *read, chunk, &got)));
      *read += got;
      // Fewer bytes than asked for means the end of the file, so no further piece is tried. A
      // request for 0x50000000 bytes goes out as 0x40000000 and then 0x10000000.
      if (result != kResultSuccess || got < chunk) {
        break;
      }
    }
  }
  // The position moves by what was really transferred, also when a later piece failed.
  m_position += *read;
  GrowSize();
  return result;
}

uint32_t LooseStream::DoWrite(const void* buffer, uint64_t count, uint64_t* written) {
  *written = 0;
  if (buffer == nullptr) {
    ReportAssertionFailure(QX_LOOSE_STREAM_FILE, __LINE__, "Bad buffer passed to write");
    return kResultFailed;
  }
  uint32_t result = kResultSuccess;
  if (m_buffer != nullptr) {
    result = m_buffer->Write(buffer, m_position, count, written);
  } else {
    const uint8_t* in = static_cast<const uint8_t*>(buffer);
    while (*written < count) {
      const uint32_t chunk = static_cast<uint32_t>(std::min(count - *written, kLargestTransfer));
      uint64_t put = 0;
      result = MapFileCode(static_cast<uint32_t>(m_systemFile.Write(in + *written, chunk, &put)));
      *written += put;
      // A short write ends the loop like an error does; the caller learns the amount from written.
      if (result != kResultSuccess || put < chunk) {
        break;
      }
    }
  }
  m_position += *written;
  GrowSize();
  return result;
}

// The target is held between 0 and the known size, so a seek cannot go past the end. At size 100,
// whence 2 with offset -30 gives 70, and whence 1 with offset 500 gives 100. An unknown whence
// leaves the position as it was.
uint32_t LooseStream::DoSeek(int64_t offset, uint32_t whence, uint64_t* position) {
  int64_t target = static_cast<int64_t>(m_position);
  switch (whence) {
    case 0:
      target = offset;
      break;
    case 1:
      target = static_cast<int64_t>(m_position) + offset;
      break;
    case 2:
      target = static_cast<int64_t>(m_size) + offset;
      break;
    default:
      ReportAssertionFailure(QX_LOOSE_STREAM_FILE, __LINE__, m_buffer != nullptr ? "Invalid seek mode" : "Invalid whence");
      break;
  }
  target = std::clamp<int64_t>(target, 0, static_cast<int64_t>(m_size));
  uint32_t result = kResultSuccess;
  // Only the unbuffered stream moves the system file here, since buffered transfers pass their
  // position along. If the system seek fails, the old position is kept.
  if (m_buffer == nullptr) {
    uint64_t reached = 0;
    result = MapFileCode(static_cast<uint32_t>(m_systemFile.Seek(target, 0, &reached)));
    if (result == kResultSuccess) {
      target = static_cast<int64_t>(reached);
    } else {
      target = static_cast<int64_t>(m_position);
    }
  }
  m_position = static_cast<uint64_t>(target);
  *position = m_position;
  return result;
}

uint32_t LooseStream::DoSetEndOfStream() {
  // SetEndOfFile cuts at the system file's position, which can differ from m_position while a
  // buffer is in use. Pending bytes are therefore written first, then the file is moved to the
  // stream's position and the buffer restarted there.
  if (m_buffer != nullptr) {
    m_buffer->Flush();
    uint64_t reached = 0;
    m_systemFile.Seek(static_cast<int64_t>(m_position), 0, &reached);
    m_buffer->Reset(reached);
  }
  const uint32_t result = MapFileCode(static_cast<uint32_t>(m_systemFile.SetEndOfFile()));
  if (result == kResultSuccess) {
    // The one place besides DoOpen where the size can become smaller.
    m_size = static_cast<uint32_t>(std::min<uint64_t>(m_position, 0xFFFFFFFFu));
  }
  return result;
}

void LooseStream::DoGetName(QXFixedString& out) { out = GetRelativeName(); }

// Asks the location again by relative name, so that location decides whether asynchronous streams
// are allowed and with which packet size.
uint32_t LooseStream::DoCreateAsync(AsyncStreamPtr& out) {
  if (m_location == nullptr) {
    return kResultNotSupported;
  }
  return m_location->CreateAsyncStream(GetRelativeName(), out, nullptr, IsWritable() ? 1 : 0);
}

// ---- LooseAsyncRequest ----

void LooseAsyncRequest::OnComplete(QXFileCode code, uint32_t bytesTransferred, uint32_t) {
  // Just stores the outcome; Wait later turns it into a result code and fills in the packet.
  m_code = code;
  m_bytes = bytesTransferred;
}

// Handles one transfer at a time: until Wait has collected it, another start is refused. The
// buffer must stay valid for that whole time.
uint32_t LooseAsyncRequest::Start(QXSystemFile& file, bool write, void* buffer, uint64_t count, uint64_t offset) {
  if (m_started) {
    ReportAssertionFailure(QX_LOOSE_STREAM_FILE, __LINE__, "already reading");
    return kResultFailed;
  }
  if (count > 0xFFFFFFFFu) {
    return kResultTooLarge;
  }
  // Reset before the transfer is issued, because doing it afterwards could wipe out an outcome
  // that OnComplete has already stored.
  m_code = QXFileCode::Success;
  m_bytes = 0;
  const QXFileCode code = write ? file.WriteAsync(buffer, static_cast<uint32_t>(count), offset, this)
                                : file.ReadAsync(buffer, static_cast<uint32_t>(count), offset, this);
  if (code != QXFileCode::Success) {
    m_packet = nullptr;
    return MapFileCode(static_cast<uint32_t>(code));
  }
  m_started = true;
  return kResultSuccess;
}

uint32_t LooseAsyncRequest::StartPacket(QXSystemFile& file, uint32_t packetSize, PacketRequest* request,
                                        uint64_t count, uint64_t offset) {
  if (request == nullptr || request->m_buffer == nullptr) {
    return kResultFailed;
  }
  // Unbuffered reads need offset and length in whole packets, so the range is widened at both
  // ends. With packets of 512, 100 bytes at offset 1000 have a misalignment of 488 and become a
  // read of 1024 bytes at offset 512. The wanted data then starts 488 bytes into the buffer.
  const uint64_t misalignment = offset % packetSize;
  const uint64_t aligned = offset - misalignment;
  const uint64_t length = (misalignment + count + packetSize - 1) / packetSize * packetSize;
  // The capacity has to cover the widened length, not just count: the 100 bytes above need a
  // buffer of 1024.
  if (length > 0xFFFFFFFFu || length > request->m_capacity) {
    return kResultTooLarge;
  }
  request->m_alignedOffset = aligned;
  request->m_requestedLength = count;
  request->m_validData = request->m_buffer + misalignment;
  request->m_validCount = 0;
  m_packet = request;
  m_misalignment = misalignment;
  const uint32_t result = Start(file, false, request->m_buffer, length, aligned);
  if (result != kResultSuccess) {
    m_packet = nullptr;
  }
  return result;
}

// With nothing started it succeeds at once with 0 bytes. While the transfer is still running and
// wait is false it answers kResultPending and changes nothing, so it can be called again.
uint32_t LooseAsyncRequest::Wait(uint64_t* transferred, bool wait) {
  *transferred = 0;
  if (!m_started) {
    return kResultSuccess;
  }
  if (!QXSystemFile::WaitForRequest(this, wait)) {
    return kResultPending;
  }
  m_started = false;
  *transferred = m_bytes;
  if (m_packet != nullptr) {
    // Takes the leading padding off and limits the rest to what was asked for. In the example
    // above a full read gives min(100, 1024 - 488) = 100. If the file ends at 1050, 538 bytes
    // arrive and 50 are valid. The transferred value still counts the padding.
    m_packet->m_validCount = m_bytes > m_misalignment ? std::min<uint64_t>(m_packet->m_requestedLength, m_bytes - m_misalignment) : 0;
    m_packet = nullptr;
  }
  return MapFileCode(static_cast<uint32_t>(m_code));
}

// ---- LooseAsyncStream ----

LooseAsyncStream::LooseAsyncStream(Location* location, const QXFixedString& root, const QXFixedString& directory,
                                   const QXFixedString& file, uint32_t size, bool writable, uint32_t packetSize)
    : AsyncStream(writable),
      m_location(location),
      m_packetSize(packetSize),
      m_root(root),
      m_directory(directory),
      m_file(file) {
  m_size = size;
  // A power of two shares no bit with the number below it: 512 & 511 is 0, while 768 & 767 is 512.
  // Other sizes are reported and replaced by 512.
  if (packetSize == 0 || (packetSize & (packetSize - 1)) != 0) {
    ReportAssertionFailure(QX_LOOSE_STREAM_FILE, __LINE__, "Invalid packet size");
    m_packetSize = 512;
  }
}

// A transfer still running would complete into a request that no longer exists, so it is waited
// for before the file is closed.
LooseAsyncStream::~LooseAsyncStream() {
  uint64_t ignored = 0;
  m_request.Wait(&ignored, true);
  m_systemFile.Close();
}

uint32_t LooseAsyncStream::DoOpen() {
  // Clones open through this method too. The first open really opens the file, and later ones just
  // raise the count.
  if (__atomic_add_fetch(&m_openCount, 1, __ATOMIC_SEQ_CST) != 1) {
    return kResultSuccess;
  }
  char path[260];
  JoinPath(path, m_root, m_directory, m_file);
  // Both modes ask for an existing file, so opening for writing does not create one. The last
  // argument selects the asynchronous mode; the short-lived files elsewhere in this class pass
  // false.
  const QXFileCode code = m_systemFile.Open(path, IsWritable() ? QXSystemFile::kReadWrite : QXSystemFile::kRead,
                                            QXSystemFile::kOpenExisting, true);
  if (code == QXFileCode::Success) {
    uint64_t size = 0;
    m_systemFile.GetSize(&size);
    m_size = static_cast<uint32_t>(std::min<uint64_t>(size, 0xFFFFFFFFu));
  }
  return MapFileCode(static_cast<uint32_t>(code));
}

void LooseAsyncStream::DoClose() {
  uint32_t count = GetOpenCount();
  // A failed exchange loads the current value into count, so the test for zero is repeated with
  // fresh data and the count cannot drop below zero.
  do {
    if (count == 0) {
      ReportAssertionFailure(QX_LOOSE_STREAM_FILE, __LINE__, "closing an unopened file");
      return;
    }
  } while (!__atomic_compare_exchange_n(&m_openCount, &count, count - 1, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST));
  // The last close waits for this stream's own request. Clones have waited for theirs before they
  // get here.
  if (count == 1) {
    uint64_t ignored = 0;
    m_request.Wait(&ignored, true);
    m_systemFile.Close();
  }
}

uint32_t LooseAsyncStream::DoGetInfo(Info& info) {
  char path[260];
  JoinPath(path, m_root, m_directory, m_file);
  // Uses a separate synchronous file, so it works whether or not the stream is open.
  QXSystemFile file(path, QXSystemFile::kRead, QXSystemFile::kOpenExisting, false);
  QXSystemFileInfo system;
  if (!file.IsOpen() || file.GetInfo(&system) != QXFileCode::Success) {
    return kResultFailed;
  }
  FillInfo(system, info);
  return kResultSuccess;
}

void LooseAsyncStream::DoClone(AsyncStreamPtr& out) { out = new LooseAsyncStreamClone(this); }

uint32_t LooseAsyncStream::DoStartRead(void* buffer, uint64_t count, uint64_t offset) {
  return m_request.Start(m_systemFile, false, buffer, count, offset);
}

uint32_t LooseAsyncStream::DoStartPacketRead(PacketRequest* request, uint64_t count, uint64_t offset) {
  return m_request.StartPacket(m_systemFile, m_packetSize, request, count, offset);
}

uint32_t LooseAsyncStream::DoStartWrite(const void* buffer, uint64_t count, uint64_t offset) {
  // Start takes one pointer type for both directions; the cast only serves that, as the buffer is
  // the source of the write.
  return m_request.Start(m_systemFile, true, const_cast<void*>(buffer), count, offset);
}

// Shortens through the open file if there is one, otherwise through a writable file opened for
// this call.
uint32_t LooseAsyncStream::DoTruncateBy(uint64_t count) {
  if (m_systemFile.IsOpen()) {
    return MapFileCode(static_cast<uint32_t>(m_systemFile.ShortenBy(count)));
  }
  char path[260];
  JoinPath(path, m_root, m_directory, m_file);
  QXSystemFile file(path, QXSystemFile::kReadWrite, QXSystemFile::kOpenExisting, false);
  if (!file.IsOpen()) {
    return MapFileCode(static_cast<uint32_t>(file.GetLastCode()));
  }
  return MapFileCode(static_cast<uint32_t>(file.ShortenBy(count)));
}

uint32_t LooseAsyncStream::DoWait(uint64_t* transferred, bool wait) { return m_request.Wait(transferred, wait); }

// ---- LooseAsyncStreamClone ----

LooseAsyncStreamClone::LooseAsyncStreamClone(LooseAsyncStream* original)
    : AsyncStream(original->IsWritable()), m_original(original) {
  m_size = original->GetSize();
}

// A clone destroyed while open hands its open back to the original; without that the count would
// never reach zero and the shared file would stay open.
LooseAsyncStreamClone::~LooseAsyncStreamClone() {
  uint64_t ignored = 0;
  m_request.Wait(&ignored, true);
  if (IsOpen()) {
    m_original->ClearOpenBits();
    m_original->DoClose();
  }
}

uint32_t LooseAsyncStreamClone::DoOpen() {
  m_original->SetOpenBits(0);
  const uint32_t result = m_original->DoOpen();
  // Taken over after the open, because the original may just have read the real size from the
  // file.
  m_size = m_original->GetSize();
  return result;
}

void LooseAsyncStreamClone::DoClose() {
  uint64_t ignored = 0;
  // Must come first: the original's DoClose may shut the shared file and knows nothing of this
  // clone's request.
  m_request.Wait(&ignored, true);
  // A count of 1 means that this clone holds the last open, so the original's open bits are
  // cleared along with it.
  if (m_original->GetOpenCount() == 1) {
    m_original->ClearOpenBits();
  }
  m_original->DoClose();
}

uint32_t LooseAsyncStreamClone::DoGetInfo(Info& info) { return m_original->DoGetInfo(info); }

// A clone of a clone refers to the same original, so no chains build up.
void LooseAsyncStreamClone::DoClone(AsyncStreamPtr& out) { out = new LooseAsyncStreamClone(m_original.Get()); }

uint32_t LooseAsyncStreamClone::DoStartRead(void* buffer, uint64_t count, uint64_t offset) {
  // The file is shared but the request is the clone's own. Each transfer carries its offset, so
  // the original and its clones can have transfers running at the same time.
  return m_request.Start(m_original->GetSystemFile(), false, buffer, count, offset);
}

uint32_t LooseAsyncStreamClone::DoStartPacketRead(PacketRequest* request, uint64_t count, uint64_t offset) {
  return m_request.StartPacket(m_original->GetSystemFile(), m_original->GetPacketSize(), request, count, offset);
}

uint32_t LooseAsyncStreamClone::DoStartWrite(const void* buffer, uint64_t count, uint64_t offset) {
  return m_request.Start(m_original->GetSystemFile(), true, const_cast<void*>(buffer), count, offset);
}

uint32_t LooseAsyncStreamClone::DoTruncateBy(uint64_t count) { return m_original->DoTruncateBy(count); }

uint32_t LooseAsyncStreamClone::DoWait(uint64_t* transferred, bool wait) { return m_request.Wait(transferred, wait); }

}  // namespace QXResource
