#pragma once
// The part of an archive that every file stream of it shares: the open
// archive file and one stream buffer over it. Every read of the archive file
// goes through the source's spin lock, so reads of different files of one
// archive are serialised. Reference counted; the last stream releases it.

#include "QXCore/QXNonReentrantSpinLock.h"
#include "QXResource/QXResourceStream.h"
#include "QXResource/QXResourceStreamBuffer.h"
#include "QXSystem/QXFixedString.h"
#include "QXSystem/QXIntrusiveRefCounted.h"
#include "QXSystem/QXTSmartPointer.h"

namespace QXResource {

class Location;

class ArchiveSource : public QXIntrusiveRefCounted {
 public:
  // file: the archive file's open stream; bufferSize: the location's.
  ArchiveSource(const char* archiveName, Stream* file, Location* location, uint32_t bufferSize);
  ~ArchiveSource() override;  // closes the archive file

  // Reads under the lock at an absolute archive position.
  uint32_t Read(void* destination, uint64_t position, uint64_t count, uint64_t* read);
  // For inflating straight out of the window: Lock, then GetBuffer().Lock(...).
  void Lock() { m_lock.Lock(); }
  void Unlock() { m_lock.Unlock(); }
  StreamBuffer& GetBuffer() { return m_buffer; }

  uint64_t GetFileSize() const { return m_file ? m_file->GetSize() : 0; }
  const QXFixedString& GetArchiveName() const { return m_archiveName; }
  Location* GetLocation() const { return m_location; }
  bool HasBuffer() const { return m_data != nullptr; }
  // The archive file's asynchronous stream, created on first use (null when
  // its location has none). Each caller gets its own clone.
  uint32_t CreateAsyncClone(AsyncStreamPtr& out);

 private:
  QXNonReentrantSpinLock m_lock;
  QXFixedString m_archiveName;
  StreamPtr m_file;
  Location* m_location;
  StreamBuffer m_buffer;
  uint8_t* m_data = nullptr;
  AsyncStreamPtr m_async;
  bool m_asyncTried = false;
};

using ArchiveSourcePtr = QXTSmartPointer<ArchiveSource>;

}  // namespace QXResource
