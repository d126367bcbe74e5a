#pragma once
// QRNFileStream: the buffered random-access stream under a data file. One
// buffer serves reads (a window of the file) or writes (bytes not yet handed
// to the system); seeking inside the read window costs nothing, so stepping
// from record to record reads the file sequentially. Positions are 64-bit
// byte offsets from the start of the file.
//
// UI thread only, like the data files it serves.

#include "QXSystem/QXSystemFile.h"

#include <cstdint>
#include <memory>

class QRNFileWriteBehind;

class QRNFileStream {
 public:
  enum class Mode : uint32_t {
    Read,          // an existing file, read only
    ReadWrite,     // an existing file, read and written in place
    OpenForWrite,  // an existing file opened for writing (and reading); nothing is cut
    CreateNew,     // a new file; fails when one exists
    CreateAlways,  // a new or emptied file
  };

  static constexpr uint32_t kDefaultBufferSize = 65536;

  // bufferSize bytes of buffer (0: kDefaultBufferSize).
  explicit QRNFileStream(uint32_t bufferSize = 0);
  // Closes without reporting (pending bytes are still written).
  ~QRNFileStream();
  QRNFileStream(const QRNFileStream&) = delete;
  QRNFileStream& operator=(const QRNFileStream&) = delete;

  // Opens path (through the Win32 layer's path resolution); false with the
  // system error in GetLastSystemError on failure.
  [[nodiscard]] bool Open(const char* path, Mode mode);
  bool IsOpen() const { return m_file.IsOpen(); }
  // Writes pending bytes and closes; false when a pending write failed.
  bool Close();

  // Copies up to count bytes from the position on; answers the bytes read
  // (fewer at the end of the file or on a read error).
  uint32_t Read(void* buffer, uint32_t count);
  // Writes count bytes at the position; false when the system took fewer.
  [[nodiscard]] bool Write(const void* data, uint32_t count);
  // Moves the position (past the end is allowed for writing).
  [[nodiscard]] bool Seek(uint64_t position);
  uint64_t GetPosition() const { return m_position; }
  // The file's size including bytes not yet handed to the system.
  uint64_t GetSize() const { return m_size; }

  // Hands pending bytes to the system.
  [[nodiscard]] bool Flush();
  // Flush, then waits until the system has the data on disk (fsync).
  [[nodiscard]] bool FlushToDisk();
  // Cuts (or extends) the file at the position.
  [[nodiscard]] bool SetEndOfFile();
  // Times and size from the file system.
  [[nodiscard]] bool GetInfo(QXSystemFileInfo* info);

  // The Win32 error of the last failed operation (0 when none failed).
  uint32_t GetLastSystemError() const { return m_lastError; }

 private:
  bool Fail();
  bool MoveFilePointer(uint64_t position);
  bool FillWindow(uint64_t position);
  // Reads the bytes after the window into the ahead buffer (read-ahead on).
  void FillAhead();
  // Forgets the bytes read (a write or a cut makes them stale).
  void DropReadWindow() {
    m_windowFill = 0;
    m_aheadFill = 0;
  }

  QXSystemFile m_file;
  std::unique_ptr<uint8_t[]> m_buffer;
  uint32_t m_bufferSize;
  uint64_t m_windowStart = 0;  // file offset of m_buffer[0]
  uint32_t m_windowFill = 0;   // valid read bytes in the window
  uint32_t m_pending = 0;      // bytes to write, at m_windowStart
  uint64_t m_filePointer = 0;  // where the system's file pointer stands
  uint64_t m_position = 0;
  uint64_t m_size = 0;
  uint32_t m_lastError = 0;
  std::unique_ptr<uint8_t[]> m_ahead;  // the bytes after the window (read-ahead on)
  uint64_t m_aheadStart = 0;
  uint32_t m_aheadFill = 0;

 public:
  // The count bytes at position when the read window holds all of them (and
  // no write is pending), else null; valid until the next operation on the
  // stream. Reads nothing from the file.
  const uint8_t* PeekWindow(uint64_t position, uint32_t count) const;

  // From now on until Close, the read window is size bytes (at least the
  // buffer size) and the stream holds the size bytes after it as well, read
  // when the window moves on: a reader of the bytes ahead of the position
  // (CopyHeld) finds them without reading the file a second time.
  void SetReadAhead(uint32_t size);
  // Copies the count bytes at position when the read window and the bytes
  // held after it have all of them; false (nothing copied) otherwise. Reads
  // nothing from the file.
  bool CopyHeld(uint64_t position, void* buffer, uint32_t count) const;
  // The end of the bytes held from the window on (the window's start when none are).
  uint64_t GetHeldEnd() const;
  // The most bytes CopyHeld can ever give at once (0 without read-ahead).
  uint64_t GetHeldCapacity() const { return m_ahead ? uint64_t{m_bufferSize} * 2 : 0; }

  // From now on until Close, the written bytes go to the system on a writer
  // thread (QRNFileWriteBehind) in blocks of 1 MiB: Write only copies them,
  // and every other operation that reaches the file first waits for the
  // blocks in flight. A write that failed there makes the next Write, Flush,
  // FlushToDisk or Close fail with its system error. False (the stream
  // writes as before) when the stream is not open or no thread can start.
  bool SetWriteBehind();

 private:
  bool WriteBehind(const void* data, uint32_t count);
  // Hands the block being filled to the writer thread (an empty one goes back).
  void SubmitBlock();
  // Submits the block being filled and waits for every block in flight;
  // false, with the first failure's error, when a write failed.
  bool SettleWriteBehind();

  std::unique_ptr<QRNFileWriteBehind> m_writeBehind;
  uint8_t* m_block = nullptr;  // the block being filled, from m_writeBehind
  uint32_t m_blockFill = 0;
  uint64_t m_blockStart = 0;  // file offset of m_block[0]
};
