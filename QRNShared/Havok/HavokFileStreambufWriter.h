#pragma once
// HavokFileStreambufWriter: the kit's output stream over the engine's file
// (QXFile, write mode, 10,240-byte buffer). An existing file is emptied
// first: the engine's write mode keeps what lies beyond the bytes written,
// which would leave an older, longer file's tail behind a new one. A file
// that could not be made leaves the writer not ok: every seek fails and it
// tells position 0. One thread at a time.

#include <cstdint>
#include <memory>

#include "Platform/Havok/hkFileSystem.h"

class QXFile;

class HavokFileStreambufWriter : public hkStreamWriter {
 public:
  static constexpr uint32_t kBufferSize = 10240;

  explicit HavokFileStreambufWriter(const char* path);
  ~HavokFileStreambufWriter() override;

  bool isOk() const override;
  int32_t write(const void* buffer, int32_t count) override;
  Result seek(int32_t offset, int32_t whence) override;
  int32_t tell() const override;

 private:
  std::unique_ptr<QXFile> m_file;
};
