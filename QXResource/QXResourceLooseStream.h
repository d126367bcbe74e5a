#pragma once
// Streams of loose files: LooseStream (synchronous, buffered or not) and
// LooseAsyncStream (overlapped, unbuffered reads that must be aligned to the
// location's packet size: use DoStartPacketRead for arbitrary ranges).
// Created closed by LooseFileLocation; one user per stream or clone.

#include "QXResource/QXResourceStream.h"
#include "QXSystem/QXFixedString.h"
#include "QXSystem/QXSystemFile.h"

namespace QXResource {

class Location;
class StreamBuffer;

class LooseStream : public Stream {
 public:
  // path: the location's root folder followed by the name relative to it
  // ('\' separators, shorter than 260 bytes); nameStart: where that name begins.
  // found (optional): the file's path as the location just found it on disk,
  // opened by the first open instead of resolving path again (when that
  // fails, path is opened as ever).
  LooseStream(Location* location, const char* path, uint32_t nameStart, uint32_t size, bool writable,
              const char* found = nullptr);
  ~LooseStream() override;

  uint32_t DoOpen() override;
  void DoClose() override;
  uint32_t DoGetInfo(Info& info) override;
  void DoClone(StreamPtr& out) override;
  uint32_t DoRead(void* buffer, uint64_t count, uint64_t* read) override;
  uint32_t DoWrite(const void* buffer, uint64_t count, uint64_t* written) override;
  uint32_t DoSeek(int64_t offset, uint32_t whence, uint64_t* position) override;
  uint32_t DoSetEndOfStream() override;
  void DoGetName(QXFixedString& out) override;
  uint32_t DoCreateAsync(AsyncStreamPtr& out) override;

  uint64_t GetPosition() const { return m_position; }
  bool HasBuffer() const { return m_buffer != nullptr; }

 private:
  void ReleaseBuffer();
  void GrowSize();
  // The name relative to the location's root (directory part plus file part).
  const char* GetRelativeName() const { return m_path + m_nameStart; }

  // The full path is kept as one text rather than root, directory and file
  // strings: opening a file then needs no joining and creating a stream
  // interns nothing.
  char m_path[260];
  char m_foundPath[260] = {};  // for the first open only; "" once used
  uint32_t m_nameStart;
  QXSystemFile m_systemFile;
  Location* m_location;
  uint64_t m_position = 0;
  StreamBuffer* m_buffer = nullptr;  // header and data in one block
};

// One overlapped request and its result.
class LooseAsyncRequest : public QXSystemFileFunctor {
 public:
  void OnComplete(QXFileCode code, uint32_t bytesTransferred, uint32_t unused) override;

  uint32_t Start(QXSystemFile& file, bool write, void* buffer, uint64_t count, uint64_t offset);
  uint32_t StartPacket(QXSystemFile& file, uint32_t packetSize, PacketRequest* request, uint64_t count,
                       uint64_t offset);
  uint32_t Wait(uint64_t* transferred, bool wait);

 private:
  bool m_started = false;
  QXFileCode m_code = QXFileCode::Success;
  uint32_t m_bytes = 0;
  PacketRequest* m_packet = nullptr;
  uint64_t m_misalignment = 0;
};

class LooseAsyncStream : public AsyncStream {
 public:
  LooseAsyncStream(Location* location, const QXFixedString& root, const QXFixedString& directory,
                   const QXFixedString& file, uint32_t size, bool writable, uint32_t packetSize);
  ~LooseAsyncStream() override;

  uint32_t DoOpen() override;  // counted: only the first open opens the file
  void DoClose() override;
  uint32_t DoGetInfo(Info& info) override;
  void DoClone(AsyncStreamPtr& out) override;
  uint32_t DoStartRead(void* buffer, uint64_t count, uint64_t offset) override;
  uint32_t DoStartPacketRead(PacketRequest* request, uint64_t count, uint64_t offset) override;
  uint32_t DoStartWrite(const void* buffer, uint64_t count, uint64_t offset) override;
  uint32_t DoTruncateBy(uint64_t count) override;
  uint32_t DoWait(uint64_t* transferred, bool wait) override;

  QXSystemFile& GetSystemFile() { return m_systemFile; }
  uint32_t GetPacketSize() const { return m_packetSize; }
  uint32_t GetOpenCount() const { return __atomic_load_n(&m_openCount, __ATOMIC_SEQ_CST); }

 private:
  [[maybe_unused]] Location* m_location;
  uint32_t m_packetSize;
  QXFixedString m_root;
  QXFixedString m_directory;
  QXFixedString m_file;
  QXSystemFile m_systemFile;
  LooseAsyncRequest m_request;
  uint32_t m_openCount = 0;
};

// A clone: its own request on the open file of the stream it came from.
class LooseAsyncStreamClone : public AsyncStream {
 public:
  explicit LooseAsyncStreamClone(LooseAsyncStream* original);
  ~LooseAsyncStreamClone() override;

  uint32_t DoOpen() override;
  void DoClose() override;
  uint32_t DoGetInfo(Info& info) override;
  void DoClone(AsyncStreamPtr& out) override;
  uint32_t DoStartRead(void* buffer, uint64_t count, uint64_t offset) override;
  uint32_t DoStartPacketRead(PacketRequest* request, uint64_t count, uint64_t offset) override;
  uint32_t DoStartWrite(const void* buffer, uint64_t count, uint64_t offset) override;
  uint32_t DoTruncateBy(uint64_t count) override;
  uint32_t DoWait(uint64_t* transferred, bool wait) override;

 private:
  QXTSmartPointer<LooseAsyncStream, StreamRefPolicy<LooseAsyncStream>> m_original;
  LooseAsyncRequest m_request;
};

}  // namespace QXResource
