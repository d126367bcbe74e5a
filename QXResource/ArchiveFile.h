#pragma once
// Files read out of an archive of the archive manager (Archive.h).

#include "QXResource/Archive.h"

#include "QXSystem/QXFile.h"
#include "QXSystem/QXTSmartPointer.h"

#include "Platform/Zlib/Zlib.h"

#include <cstdint>

// A file inside an archive, stored plainly. Reads come through its own
// buffer window of min(size, largest buffer) bytes (the whole file when the
// opener asks for kWholeFile).
class ArchiveFile : public QXFile {
 public:
  ArchiveFile(Archive* archive, uint32_t offset, uint32_t size, uint32_t bufferSize);
  ~ArchiveFile() override;

  using QXFile::Seek;
  void Seek(int32_t offset, int32_t origin) override;  // clamped to [0, size]
  uint32_t GetFileSize() override;
  uint32_t ComputeFileSize() override;
  bool Open(uint32_t unused, bool text) override;  // allocates the buffer only
  bool Exists() override;
  uint32_t Read(void* buffer, uint32_t count) override;
  uint32_t Write(const void* buffer, uint32_t count) override;  // writes nothing

  Archive* GetArchive() const { return m_archive.Get(); }
  // The file's path (an embedded name replaces it).
  void SetName(const char* name) { SetPath(name); }
  // Where the file's data starts in the archive (after an embedded name).
  uint32_t GetDataOffset() const { return m_offset; }

 protected:
  // Reads raw stored bytes at the position through the window.
  uint32_t ReadStored(void* buffer, uint32_t count);

  QXTSmartPointer<Archive> m_archive;
  uint32_t m_offset;
  uint32_t m_size;
  uint32_t m_requestedBuffer;
  uint32_t m_windowStart = 0;  // file position of the buffer's first byte
};

// A zlib-compressed file inside an archive: the stored data starts with the
// u32 uncompressed size. Reads inflate into an output window from the input
// window of the base; seeking only goes forwards (by reading). A broken zlib
// stream ends the file: reads answer what was inflated before.
class CompressedArchiveFile : public ArchiveFile {
 public:
  CompressedArchiveFile(Archive* archive, uint32_t offset, uint32_t size, uint32_t bufferSize);
  ~CompressedArchiveFile() override;

  using QXFile::Seek;
  void Seek(int32_t offset, int32_t origin) override;
  uint32_t GetFileSize() override;
  uint32_t ComputeFileSize() override;
  uint32_t GetPosition() override;
  uint32_t Read(void* buffer, uint32_t count) override;
  uint32_t ReadString(QXString& target, uint32_t budget) override;          // answers 0
  uint32_t ReadWideString(QXWideString& target, uint32_t budget) override;  // answers 0

 private:
  bool StartInflating();
  // Inflates more into the empty output window; false at the end of the data.
  bool FillOutput();

  Zlib::InflateStream m_inflate;
  bool m_ended = false;
  uint32_t m_uncompressedSize = 0;
  uint32_t m_produced = 0;  // bytes handed to the reader
  std::unique_ptr<uint8_t[]> m_output;
  uint32_t m_outputSize = 0;
  uint32_t m_outputRead = 0;
  uint32_t m_outputFill = 0;
};
