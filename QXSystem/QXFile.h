#pragma once
// QXFile: the engine's general buffered file over a runtime-library FILE,
// with the path, lazy opening, whole-file reading, position and size
// tracking, endian-swapped element reads and writes, string reads and writes
// and a process-wide count of file objects. The archive manager derives its
// archive and in-archive file classes from it.
//
// The buffered core (buffer, bytes in it, position in it, FILE, mode, good
// flag, read and write functions) is the scene-graph kit's binary file
// stream; the kit is not part of the build yet, so that core lives here.
//
// Modes: 0 read (opened at the first Read), 1 write (opened at construction,
// never truncating an existing file), 2 append (the owner calls Open).
// Positions and sizes are 32-bit byte counts from the start of the file.
// A QXFile is used by one thread at a time.

#include "QXCore/QXString.h"
#include "QXCore/QXWideString.h"

#include <atomic>
#include <cstdint>
#include <cstdio>

class QXFile {
 public:
  enum Mode : uint32_t { kRead = 0, kWrite = 1, kAppend = 2 };
  // Seek origins, as the runtime library's SEEK_SET, SEEK_CUR, SEEK_END.
  enum Origin : int32_t { kOriginSet = 0, kOriginCurrent = 1, kOriginEnd = 2 };
  static constexpr uint32_t kMaxPath = 260;          // path field, terminator included
  static constexpr uint32_t kWholeFile = 0xFFFFFFFFu;  // buffer size: read the whole file at open
  static constexpr uint32_t kMinimumBufferLimit = 10240;
  static constexpr uint32_t kFallbackBufferSize = 65536;

  // What GetBufferInfo reports.
  struct BufferInfo {
    const uint8_t* m_buffer;
    uint32_t m_fileSize;
    uint32_t m_bufferSize;
    uint32_t m_bytesInBuffer;
    uint32_t m_positionInBuffer;
    uint32_t m_streamPosition;
  };

  // Read and write routines: (file, buffer, bytes, element sizes, element count).
  typedef uint32_t (*ReadFunction)(QXFile* file, void* buffer, uint32_t bytes, const uint32_t* sizes,
                                   uint32_t count);
  typedef uint32_t (*WriteFunction)(QXFile* file, const void* buffer, uint32_t bytes, const uint32_t* sizes,
                                    uint32_t count);

  // Empty path, no buffer, read mode, not good: for in-archive files.
  QXFile();
  // bufferSize: bytes of the buffer (0 none, kWholeFile the whole file at
  // open). A path of 260 characters or more is stored as empty.
  QXFile(const char* path, uint32_t mode, uint32_t bufferSize, bool text);
  // As Close.
  virtual ~QXFile();
  QXFile(const QXFile&) = delete;
  QXFile& operator=(const QXFile&) = delete;

  // The good flag: the file opened (or, before a lazy open, exists); cleared
  // when buffered bytes could not be written out.
  virtual bool IsGood();
  // Moves by offset from the current position.
  virtual void Seek(int32_t offset);
  // The byte position from the start of the file.
  virtual uint32_t GetPosition();
  virtual void GetBufferInfo(BufferInfo* info);
  // true: element reads and writes swap the bytes of each element.
  virtual void SetEndianSwap(bool swap);
  // Moves to offset from origin (Origin); the position follows.
  virtual void Seek(int32_t offset, int32_t origin);
  // The cached file size (computed on first use).
  virtual uint32_t GetFileSize();
  // Opens the file (unless open) in the object's mode; answers the good flag.
  virtual bool Open(uint32_t unused, bool text);
  // Takes an already open FILE (the object owns it from now on).
  virtual bool AttachFile(FILE* file);
  virtual uint32_t ComputeFileSize();
  // Reads a zero-terminated string of at most budget bytes; answers the
  // bytes consumed, terminator (or the first byte past the budget) included.
  virtual uint32_t ReadString(QXString& target, uint32_t budget);
  // As ReadString with 16-bit characters; answers the characters consumed.
  virtual uint32_t ReadWideString(QXWideString& target, uint32_t budget);
  // Reads up to size - 1 bytes until terminator (consumed, not stored);
  // zero-terminates; answers the bytes consumed. A size below 2 gives "" and 0.
  virtual uint32_t ReadLine(char* buffer, uint32_t size, char terminator);
  // Writes the characters (plus the zero when asked); answers the bytes written.
  virtual uint32_t WriteString(const QXString& text, bool terminator);
  // Writes the 16-bit characters (plus a zero); answers the characters written.
  virtual uint32_t WriteWideString(const QXWideString& text, bool terminator);
  // Whether the path exists on disk.
  virtual bool Exists();
  // Reads count bytes (opening a read-mode file first); answers bytes read.
  virtual uint32_t Read(void* buffer, uint32_t count);
  // Writes count bytes (the file must be open); answers bytes written.
  virtual uint32_t Write(const void* buffer, uint32_t count);

  // Flushes and closes the FILE, frees the buffer, forgets the file.
  void Close();
  // Resizes the buffer to min(size, max(file size, 10,240)); the position
  // becomes 0. False when the allocation failed (a 65,536-byte buffer is used).
  bool SetBufferSize(uint32_t size);

  // Element reads and writes through the current routines (plain or swapping):
  // bytes in total, split into elements of sizes[0..count) in turn.
  uint32_t ReadElements(void* buffer, uint32_t bytes, const uint32_t* sizes, uint32_t count);
  uint32_t WriteElements(const void* buffer, uint32_t bytes, const uint32_t* sizes, uint32_t count);
  // Endian-aware reads and writes of one value.
  template <class T>
  bool ReadValue(T* value) {
    const uint32_t size = sizeof(T);
    return ReadElements(value, size, &size, 1) == size;
  }
  template <class T>
  bool WriteValue(const T& value) {
    const uint32_t size = sizeof(T);
    return WriteElements(&value, size, &size, 1) == size;
  }

  const char* GetPath() const { return m_path; }
  uint32_t GetMode() const { return m_mode; }
  bool IsOpen() const { return m_file != nullptr; }
  uint32_t GetBufferSize() const { return m_bufferSize; }

  // The number of QXFile objects alive.
  static int32_t GetFileCount();
  // Swaps the bytes of each element of buffer (sizes used in turn).
  static void SwapElements(void* buffer, uint32_t bytes, const uint32_t* sizes, uint32_t count);

 protected:
  // The buffered core.
  uint32_t BufferedRead(void* buffer, uint32_t count);
  uint32_t BufferedWrite(const void* buffer, uint32_t count);
  // Moves the FILE (or the position inside the read buffer).
  void BufferedSeek(int32_t offset, int32_t origin);
  // Writes out buffered bytes of a write or append file.
  void Flush();
  // After fopen or attach: the good flag and the buffer.
  void AfterOpen();
  // Buffer memory (context 10, "File Buffer"); null on failure.
  static uint8_t* AllocateBuffer(uint32_t size);
  static void FreeBuffer(uint8_t* buffer);
  void SetPath(const char* path);

  static uint32_t PlainRead(QXFile* file, void* buffer, uint32_t bytes, const uint32_t* sizes, uint32_t count);
  static uint32_t PlainWrite(QXFile* file, const void* buffer, uint32_t bytes, const uint32_t* sizes,
                             uint32_t count);
  static uint32_t SwappingRead(QXFile* file, void* buffer, uint32_t bytes, const uint32_t* sizes, uint32_t count);
  static uint32_t SwappingWrite(QXFile* file, const void* buffer, uint32_t bytes, const uint32_t* sizes,
                                uint32_t count);

  ReadFunction m_readFunction = &PlainRead;
  WriteFunction m_writeFunction = &PlainWrite;
  uint32_t m_bufferSize = 0;       // requested, then allocated (kWholeFile until known)
  uint32_t m_bytesInBuffer = 0;    // read mode: valid bytes in the buffer
  uint32_t m_positionInBuffer = 0;
  uint8_t* m_buffer = nullptr;
  FILE* m_file = nullptr;
  uint32_t m_mode = kRead;
  bool m_good = false;

  char m_path[kMaxPath] = "";
  uint32_t m_position = 0;  // from the start of the file
  uint32_t m_fileSize = 0;  // cached; 0 = not computed

 private:
  static std::atomic<int32_t> s_fileCount;

 public:
  // Writes the printf-style text (at most 1023 bytes; longer text is cut);
  // answers the bytes written.
  uint32_t WriteFormatted(const char* format, ...) __attribute__((format(printf, 2, 3)));
};
