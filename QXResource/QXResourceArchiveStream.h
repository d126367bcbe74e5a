#pragma once
// Streams of files inside a .qxa archive. All read through the archive's
// shared source. ArchiveFileStream reads a plainly stored file;
// ArchiveCompressedStream inflates a zlib-stored one (forward seeks only);
// ArchiveAsyncStream reads a plain file through the archive file's
// asynchronous stream. Positions, sizes and seeks count from the file's own
// bytes (after an embedded path, when the archive has them).

#include "QXResource/QXResourceArchiveSource.h"
#include "QXResource/QXResourceStream.h"
#include "QXSystem/QXFixedString.h"

namespace Zlib {
class InflateStream;
}

namespace QXResource {

class ArchiveFileStream : public Stream {
 public:
  static constexpr uint32_t kEmbeddedNameBit = 0x80000000u;

  // startWord: the stored offset, bit 31 set when the data begins with an
  // embedded path. storedSize: bytes stored at that offset.
  ArchiveFileStream(ArchiveSource* source, uint32_t storedSize, uint32_t startWord, const QXFixedString& name);
  ~ArchiveFileStream() override;

  uint32_t DoOpen() override;
  void DoClose() override;
  uint32_t DoGetKey() override { return m_startWord & ~kEmbeddedNameBit; }
  void DoClone(StreamPtr& out) override;
  uint32_t DoRead(void* buffer, uint64_t count, uint64_t* read) override;
  uint32_t DoWrite(const void* buffer, uint64_t count, uint64_t* written) override;
  uint32_t DoSeek(int64_t offset, uint32_t whence, uint64_t* position) override;
  void DoGetName(QXFixedString& out) override;
  uint32_t DoCreateAsync(AsyncStreamPtr& out) override;

  uint32_t GetStoredSize() const { return m_storedSize; }
  uint32_t GetStartWord() const { return m_startWord; }

 protected:
  // Opens the stored data: skips (and takes the name of) an embedded path.
  // m_dataStart and m_dataEnd then bound the file's stored bytes.
  uint32_t OpenStoredData();
  void ReportDamage(const char* what);

  ArchiveSourcePtr m_source;
  uint32_t m_storedSize;
  uint32_t m_startWord;
  uint64_t m_position = 0;   // absolute offset in the archive
  uint64_t m_dataStart = 0;  // absolute offset of the file's first byte
  uint64_t m_dataEnd = 0;
  QXFixedString m_name;
  QXFixedString m_embeddedName;
};

class ArchiveCompressedStream : public ArchiveFileStream {
 public:
  static constexpr uint32_t kStandardInflateFlag = 0x10;
  static constexpr uint32_t kPoolBlockFlag = 0x40;
  static constexpr uint32_t kScrapBlockFlag = 0x80;

  ArchiveCompressedStream(ArchiveSource* source, uint32_t storedSize, uint32_t startWord, const QXFixedString& name);
  ~ArchiveCompressedStream() override;

  uint32_t DoOpen() override;
  void DoClose() override;
  void DoClone(StreamPtr& out) override;
  uint32_t DoRead(void* buffer, uint64_t count, uint64_t* read) override;
  uint32_t DoSeek(int64_t offset, uint32_t whence, uint64_t* position) override;
  uint32_t DoCreateAsync(AsyncStreamPtr& out) override;

  // Bytes delivered since the open.
  uint64_t GetProduced() const { return m_produced; }

 private:
  struct InflateBlock;
  void ReleaseInflate();

  InflateBlock* m_inflate = nullptr;
  uint64_t m_produced = 0;
  bool m_inputEnded = false;
  bool m_damageReported = false;
};

class ArchiveAsyncStream : public AsyncStream {
 public:
  // archiveStream: a clone of the archive file's asynchronous stream.
  ArchiveAsyncStream(const AsyncStreamPtr& archiveStream, uint64_t fileStart, uint32_t size);
  ~ArchiveAsyncStream() override;

  uint32_t DoOpen() override;
  void DoClose() override;
  void DoClone(AsyncStreamPtr& out) override;
  uint32_t DoStartRead(void* buffer, uint64_t count, uint64_t offset) override;
  uint32_t DoStartPacketRead(PacketRequest* request, uint64_t count, uint64_t offset) override;
  uint32_t DoStartWrite(const void* buffer, uint64_t count, uint64_t offset) override;
  uint32_t DoTruncateBy(uint64_t count) override;
  uint32_t DoWait(uint64_t* transferred, bool wait) override;

 private:
  AsyncStreamPtr m_archiveStream;
  uint64_t m_fileStart;
  bool m_running = false;
  PacketRequest* m_packet = nullptr;
  uint64_t m_packetOffset = 0;
};

}  // namespace QXResource
