/*
 * Gives the file streams of one archive shared access to it through a single locked window. The
 * constructor allocates the window and attaches it to the file. Read holds the lock for the whole
 * buffer read, and CreateAsyncClone clones one asynchronous stream kept here.
 */
#include "QXResource/QXResourceArchiveSource.h"

#include "QXCore/Memory/MemoryManager.h"

namespace QXResource {

ArchiveSource::ArchiveSource(const char* archiveName, Stream* file, Location* location, uint32_t bufferSize)
    : m_archiveName(archiveName), m_file(file), m_location(location) {
  if (bufferSize == 0) {
    bufferSize = 65536;
  }
  m_data = static_cast<uint8_t*>(MemoryManager::GetSingleton().Allocate(bufferSize, 0, false));
  m_buffer.AttachStream(file);
  m_buffer.SetData(m_data, bufferSize, false);
}

ArchiveSource::~ArchiveSource() {
  m_async.Release();
  if (m_file && m_file->IsOpen()) {
    m_file->Close();
  }
  if (m_data != nullptr) {
    MemoryManager::GetSingleton().Deallocate(m_data, false);
  }
}

uint32_t ArchiveSource::Read(void* destination, uint64_t position, uint64_t count, uint64_t* read) {
  m_lock.Lock();
  const uint32_t result = m_buffer.Read(destination, position, count, read);
  m_lock.Unlock();
  return result;
}

uint32_t ArchiveSource::CreateAsyncClone(AsyncStreamPtr& out) {
  m_lock.Lock();
  if (!m_asyncTried) {
    // Set before the attempt, so a file without asynchronous support is asked only once.
    m_asyncTried = true;
    if (m_file) {
      m_file->DoCreateAsync(m_async);
    }
  }
  // The reference is taken under the lock; the cloning then runs without holding up readers.
  AsyncStreamPtr async = m_async;
  m_lock.Unlock();
  if (!async) {
    return kResultNotSupported;
  }
  async->DoClone(out);
  return out ? kResultSuccess : kResultNotSupported;
}

}  // namespace QXResource
