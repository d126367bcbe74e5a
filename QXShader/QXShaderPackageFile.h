#pragma once
// QXShaderPackageFile: an engine file over a resource stream, so that program
// records (read and written through QXFile) come from archives and loose
// files alike and go to loose files. It holds a reference on the stream and
// keeps it open for its life; positions and sizes are 32-bit byte counts.

#include <cstdint>

#include "QXResource/QXResourceStream.h"
#include "QXSystem/QXFile.h"

class QXShaderPackageFile : public QXFile {
 public:
  // stream may be null (then nothing opens); it is opened here.
  QXShaderPackageFile(QXResource::StreamPtr stream, const char* name);
  ~QXShaderPackageFile() override;

  bool IsGood() override { return m_bOpen; }
  uint32_t GetPosition() override { return m_uiPosition; }
  uint32_t GetFileSize() override { return m_uiSize; }
  uint32_t Read(void* buffer, uint32_t count) override;
  uint32_t Write(const void* buffer, uint32_t count) override;
  // The name the file was opened under (for messages).
  const char* GetName() const { return m_acName; }
  // Closes the stream now (a write stream flushes); false when it was not open.
  bool CloseStream();

 private:
  QXResource::StreamPtr m_spStream;
  char m_acName[kMaxPath] = {};
  uint32_t m_uiPosition = 0;
  uint32_t m_uiSize = 0;
  bool m_bOpen = false;
};
