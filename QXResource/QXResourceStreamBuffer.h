#pragma once
// The window through which buffered loose streams and archive sources read:
// it holds the bytes [start, end) of its file, start a multiple of the buffer
// size. Reads of at least one buffer size bypass the window. Writable buffers
// gather writes and send whole windows to the file. One user at a time.

#include <cstdint>

class QXSystemFile;

namespace QXResource {

class Stream;

class StreamBuffer {
 public:
  static constexpr uint32_t kLocked = 0x1;
  static constexpr uint32_t kWritable = 0x2;

  StreamBuffer() = default;
  StreamBuffer(const StreamBuffer&) = delete;
  StreamBuffer& operator=(const StreamBuffer&) = delete;

  // The raw side: a system file (loose streams) or an open stream (archive
  // sources). The file position starts at 0; data is not owned.
  void AttachFile(QXSystemFile* file);
  void AttachStream(Stream* stream);
  void SetData(uint8_t* data, uint32_t size, bool writable);
  // Forgets the window (start = end = file position) after the raw side moved.
  void Reset(uint64_t filePosition);

  // Makes position part of the window (refilling when needed) and answers a
  // pointer to it; available receives the bytes from there to the window's
  // end (0 at the end of the file or on an error).
  const uint8_t* Lock(uint64_t position, uint32_t* available);
  // Reads the next buffer-full after the window (read-only buffers).
  uint32_t Fill();
  void Unlock();

  uint32_t Read(void* destination, uint64_t position, uint64_t count, uint64_t* read);
  uint32_t Write(const void* source, uint64_t position, uint64_t count, uint64_t* written);
  // Writes the bytes of a writable window between its start and its fill mark.
  uint32_t Flush();

  uint64_t GetStart() const { return m_start; }
  uint64_t GetEnd() const { return m_end; }
  uint64_t GetFilePosition() const { return m_filePosition; }
  uint32_t GetSize() const { return m_size; }
  uint8_t* GetData() const { return m_data; }
  bool IsLocked() const { return (m_flags & kLocked) != 0; }

 private:
  uint32_t RawSeek(uint64_t position);
  uint32_t RawRead(void* destination, uint64_t count, uint64_t* read);
  uint32_t RawWrite(const void* source, uint64_t count, uint64_t* written);
  // Loads the window that holds position.
  uint32_t Refill(uint64_t position);

  QXSystemFile* m_file = nullptr;
  Stream* m_stream = nullptr;
  uint64_t m_start = 0;
  uint64_t m_end = 0;
  uint64_t m_filePosition = 0;
  uint32_t m_size = 0;
  uint8_t* m_data = nullptr;
  uint32_t m_flags = 0;
};

}  // namespace QXResource
