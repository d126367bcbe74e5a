/*
 * Writes the kit's stream to a file that is emptied first. The constructor leaves m_file null on
 * failure, and the other methods test for that before using it.
 */
#include "QRNShared/Havok/HavokFileStreambufWriter.h"

#include <cstdio>
#include <new>

#include "QXSystem/QXFile.h"

HavokFileStreambufWriter::HavokFileStreambufWriter(const char* path) {
  if (path == nullptr) return;
  // Mode "wb" cuts the file to zero length, and it is closed again before the engine opens it.
  if (FILE* emptied = std::fopen(path, "wb")) {
    std::fclose(emptied);
  } else {
    return;
  }
  // A failed allocation also leaves m_file null.
  m_file.reset(new (std::nothrow) QXFile(path, QXFile::kWrite, kBufferSize, false));
}

// Closing the file writes out what its buffer still holds.
HavokFileStreambufWriter::~HavokFileStreambufWriter() = default;

bool HavokFileStreambufWriter::isOk() const { return m_file != nullptr && m_file->IsGood(); }

int32_t HavokFileStreambufWriter::write(const void* buffer, int32_t count) {
  if (m_file == nullptr || buffer == nullptr || count <= 0) return 0;
  return int32_t(m_file->Write(buffer, uint32_t(count)));
}

hkStreamWriter::Result HavokFileStreambufWriter::seek(int32_t offset, int32_t whence) {
  if (m_file == nullptr) return kFailure;
  m_file->Seek(offset, whence);
  return kSuccess;
}

int32_t HavokFileStreambufWriter::tell() const { return m_file != nullptr ? int32_t(m_file->GetPosition()) : 0; }
