/*
 * Wraps a counted resource stream so that callers deal with byte counts and one success flag. Both
 * path constructors go through OpenByPath, which looks the file up and then opens the stream in
 * buffered mode. Read, Write and Seek work on that stream and overwrite m_succeeded on each call,
 * so the flag must be checked before the next one.
 */
#include "QXMain/QXResourceStreamReader.h"

#include "QXResource/QXResourceSystem.h"

QXResourceStreamReader::QXResourceStreamReader(const char* path, QXResource::Location* location) {
  OpenByPath(path, location, 0);
}

QXResourceStreamReader::QXResourceStreamReader(const char* path, QXResource::Location* location, bool write) {
  OpenByPath(path, location, write ? 1 : 0);
}

QXResourceStreamReader::QXResourceStreamReader(QXResource::Stream* stream) {
  m_stream = stream;
  m_succeeded = false;
  if (stream == nullptr) return;
  if (!stream->IsWritable()) {
    m_succeeded = stream->Open(QXResource::StreamBase::kBuffered) == QXResource::kResultSuccess;
  }
  QXFixedString name;
  stream->DoGetName(name);
  m_path = name;
}

QXResourceStreamReader::~QXResourceStreamReader() {
  if (m_stream) m_stream->Close();
}

void QXResourceStreamReader::OpenByPath(const char* path, QXResource::Location* location, uint8_t mode) {
  m_stream = nullptr;
  m_succeeded = false;
  m_path = path;
  QXResource::StreamPtr stream;
  if (QXResource::OpenStream(path, stream, mode, location) != QXResource::kResultSuccess || !stream) return;
  m_stream = stream;
  // The stream is kept even when this open fails, so Succeeded(), not a null check on GetStream(),
  // tells whether the open worked.
  m_succeeded = m_stream->Open(QXResource::StreamBase::kBuffered) == QXResource::kResultSuccess;
}

uint32_t QXResourceStreamReader::Read(void* buffer, uint32_t count) {
  if (!m_stream || m_stream->IsWritable()) {
    m_succeeded = false;
    return 0;
  }
  uint64_t read = 0;
  const uint32_t result = m_stream->DoRead(buffer, count, &read);
  // A good result with 0 bytes counts as a failure, which ends a loop on Succeeded(). A short read
  // still succeeds, so callers must compare the returned count.
  m_succeeded = result == QXResource::kResultSuccess && read != 0;
  return static_cast<uint32_t>(read);
}

uint32_t QXResourceStreamReader::Write(const void* buffer, uint32_t count) {
  if (!m_stream || !m_stream->IsWritable()) {
    m_succeeded = false;
    return 0;
  }
  uint64_t written = 0;
  const uint32_t result = m_stream->DoWrite(buffer, count, &written);
  m_succeeded = result == QXResource::kResultSuccess && written != 0;
  return static_cast<uint32_t>(written);
}

uint32_t QXResourceStreamReader::Seek(int32_t offset, uint32_t origin) {
  if (!m_stream) {
    m_succeeded = false;
    return 0;
  }
  uint64_t position = 0;
  m_succeeded = m_stream->DoSeek(static_cast<int64_t>(offset), origin, &position) == QXResource::kResultSuccess;
  return static_cast<uint32_t>(position);
}
