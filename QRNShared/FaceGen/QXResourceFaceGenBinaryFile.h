#pragma once
// QXResourceFaceGenBinaryFile: the face kit's file bound to a resource
// stream, so TRI and FG files are read loose or from an archive. Reads are
// little-endian and never pass the end of the stream: GetBytesLeft lets the
// readers check a count against the bytes that remain before sizing for it.
// One thread at a time.

#include <cstdint>
#include <memory>

#include "Platform/FaceGen/FutBinaryFileC.h"
#include "QXResource/QXResourceStream.h"

class QXResourceNiBinaryStream;

class QXResourceFaceGenBinaryFile : public FutBinaryFileC {
 public:
  explicit QXResourceFaceGenBinaryFile(const char* id);
  ~QXResourceFaceGenBinaryFile() override;

  // Opens over stream; name becomes the file's name (the stream's own name
  // when empty). Checks the file type ID; leaves the position after it.
  bool OpenStream(const char* name, const QXResource::StreamPtr& stream);
  bool Open(const char* path) override;
  bool ReadBytes(void* buffer, uint32_t size, uint32_t count) override;
  bool ReadElements(void* buffer, uint32_t elementSize, uint32_t count) override;
  bool Seek(uint32_t offset) override;
  void Close() override;
  bool IsOpen() const override { return m_reader != nullptr; }

  // Bytes between the read position and the end of the stream (0 when closed).
  uint64_t GetBytesLeft() const;

 private:
  std::unique_ptr<QXResourceNiBinaryStream> m_reader;
  uint64_t m_size = 0;
};
