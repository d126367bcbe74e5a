#pragma once
// QXResourceStreamReader: reads or writes one resource file by name without
// dealing with stream handles and result codes. It opens the file through
// the resource system, keeps its own counted stream, remembers whether the
// last open, read, write or seek worked, and closes the stream when it is
// destroyed. One thread uses a reader; it works on its own stream clone.

#include "QXResource/QXResourceStream.h"
#include "QXSystem/QXFixedString.h"

#include <cstdint>

namespace QXResource {
class Location;
}

// The reader's fields; its destructor releases the path and the stream.
class QXResourceStreamReaderBase {
 public:
  QXResourceStreamReaderBase() = default;
  virtual ~QXResourceStreamReaderBase() = default;
  QXResourceStreamReaderBase(const QXResourceStreamReaderBase&) = delete;
  QXResourceStreamReaderBase& operator=(const QXResourceStreamReaderBase&) = delete;

  // The outcome of the last open, read, write or seek.
  bool Succeeded() const { return m_succeeded; }
  // The stream (null when opening failed).
  QXResource::Stream* GetStream() const { return m_stream.Get(); }
  // The path it was opened with, or the wrapped stream's own name.
  const char* GetPath() const { return m_path.c_str(); }

 protected:
  QXResource::StreamPtr m_stream;
  bool m_succeeded = false;
  QXFixedString m_path;
};

class QXResourceStreamReader : public QXResourceStreamReaderBase {
 public:
  // Opens path for reading through QXResource::OpenStream; location (may be
  // null: the resource root) is asked first.
  QXResourceStreamReader(const char* path, QXResource::Location* location);
  // Opens path for writing (write true) or reading (write false).
  QXResourceStreamReader(const char* path, QXResource::Location* location, bool write);
  // Wraps a stream opened or created elsewhere, for reading (a reference is
  // taken); a writable stream leaves the reader failed.
  explicit QXResourceStreamReader(QXResource::Stream* stream);
  // Closes the stream when there is one.
  ~QXResourceStreamReader() override;

  // Bytes read (low 32 bits; 0 when nothing was read). Succeeds when the
  // stream answered 0 and at least one byte arrived.
  uint32_t Read(void* buffer, uint32_t count);
  // Bytes written, on a writable stream only; success as for Read.
  uint32_t Write(const void* buffer, uint32_t count);
  // origin 0 start, 1 current, 2 end; answers the new position (low 32 bits).
  uint32_t Seek(int32_t offset, uint32_t origin);

 private:
  void OpenByPath(const char* path, QXResource::Location* location, uint8_t mode);
};
