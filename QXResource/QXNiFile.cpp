/*
 * Lets code written against NiFile read and write through a QXFile that this object owns.
 * SetEndianSwap installs a pair of static functions in the inherited pointers, and these cast the
 * stream back to QXNiFile to reach the file. Reads, writes and seeks keep m_uiAbsoluteCurrentPos
 * in step with the file.
 */
#include "QXResource/QXNiFile.h"

#include <vector>

QXNiFile::QXNiFile(std::unique_ptr<QXFile> file, OpenMode mode) : NiFile(mode), m_file(std::move(file)) {
  m_bGood = m_file && m_file->IsGood();
  m_uiAbsoluteCurrentPos = m_file ? m_file->GetPosition() : 0;
  // Also fills the function pointers for the first time, so it must run before the stream is used.
  SetEndianSwap(false);
}

QXNiFile::~QXNiFile() = default;

void QXNiFile::Seek(int32_t offset) {
  if (!m_file) return;
  m_file->Seek(offset, QXFile::kOriginCurrent);
  // Asked back from the file rather than added up, so the count follows where the seek really
  // ended.
  m_uiAbsoluteCurrentPos = m_file->GetPosition();
}

void QXNiFile::SetEndianSwap(bool swap) {
  m_pfnRead = swap ? &EngineReadSwap : &EngineRead;
  m_pfnWrite = swap ? &EngineWriteSwap : &EngineWrite;
}

uint32_t QXNiFile::EngineRead(NiBinaryStream* stream, void* buffer, uint32_t bytes, const uint32_t*, uint32_t) {
  auto* file = static_cast<QXNiFile*>(stream);
  if (!file->m_file || file->GetOpenMode() != READ_ONLY || bytes == 0) return 0;
  const uint32_t done = file->m_file->Read(buffer, bytes);
  file->m_uiAbsoluteCurrentPos += done;
  return done;
}

uint32_t QXNiFile::EngineWrite(NiBinaryStream* stream, const void* buffer, uint32_t bytes, const uint32_t*,
                               uint32_t) {
  auto* file = static_cast<QXNiFile*>(stream);
  if (!file->m_file || file->GetOpenMode() == READ_ONLY || bytes == 0) return 0;
  const uint32_t done = file->m_file->Write(buffer, bytes);
  // A short write makes IsValid return false from here on; a short read does not.
  if (done != bytes) file->m_bGood = false;
  file->m_uiAbsoluteCurrentPos += done;
  return done;
}

uint32_t QXNiFile::EngineReadSwap(NiBinaryStream* stream, void* buffer, uint32_t bytes,
                                  const uint32_t* componentSizes, uint32_t componentCount) {
  const uint32_t done = EngineRead(stream, buffer, bytes, componentSizes, componentCount);
  if (done) DoByteSwap(buffer, done, componentSizes, componentCount);
  return done;
}

uint32_t QXNiFile::EngineWriteSwap(NiBinaryStream* stream, const void* buffer, uint32_t bytes,
                                   const uint32_t* componentSizes, uint32_t componentCount) {
  if (!componentSizes || componentCount == 0) return EngineWrite(stream, buffer, bytes, nullptr, 0);
  // The caller's buffer is const, so the bytes are swapped in a copy.
  std::vector<uint8_t> copy(static_cast<const uint8_t*>(buffer), static_cast<const uint8_t*>(buffer) + bytes);
  DoByteSwap(copy.data(), bytes, componentSizes, componentCount);
  return EngineWrite(stream, copy.data(), bytes, nullptr, 0);
}
