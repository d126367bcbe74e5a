/*
 * Forwards file calls to a resource stream that the constructor opens and CloseStream or the
 * destructor closes, keeping its own count of position and size. When the open fails, or after a
 * close, reads and writes return 0.
 */
#include "QXShader/QXShaderPackageFile.h"

#include <cstring>

QXShaderPackageFile::QXShaderPackageFile(QXResource::StreamPtr stream, const char* name)
    : m_spStream(std::move(stream)) {
  // The copy stops one byte short, so the zero-filled array keeps its terminator.
  if (name != nullptr) std::strncpy(m_acName, name, sizeof(m_acName) - 1);
  if (m_spStream && m_spStream->Open() == QXResource::kResultSuccess) {
    m_bOpen = true;
    m_uiSize = m_spStream->GetSize();
  }
}

QXShaderPackageFile::~QXShaderPackageFile() { CloseStream(); }

uint32_t QXShaderPackageFile::Read(void* buffer, uint32_t count) {
  if (!m_bOpen || count == 0) return 0;
  uint64_t read = 0;
  if (m_spStream->DoRead(buffer, count, &read) != QXResource::kResultSuccess) return 0;
  m_uiPosition += static_cast<uint32_t>(read);
  return static_cast<uint32_t>(read);
}

uint32_t QXShaderPackageFile::Write(const void* buffer, uint32_t count) {
  if (!m_bOpen || count == 0) return 0;
  uint64_t written = 0;
  if (m_spStream->DoWrite(buffer, count, &written) != QXResource::kResultSuccess) return 0;
  m_uiPosition += static_cast<uint32_t>(written);
  // Writing past the end grows the size: 10 bytes at position 95 of 100 give 105.
  if (m_uiPosition > m_uiSize) m_uiSize = m_uiPosition;
  return static_cast<uint32_t>(written);
}

bool QXShaderPackageFile::CloseStream() {
  if (!m_bOpen) return false;
  m_spStream->Close();
  m_bOpen = false;
  return true;
}
