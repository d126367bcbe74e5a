#pragma once
// QXSystemFile: the engine's thin wrapper over a Win32 file handle, with
// synchronous and overlapped transfers, and the static file utilities. Every
// operation answers an engine file code instead of a Win32 error, so callers
// never look at GetLastError.

#include "Platform/Win32/Win32.h"

#include <atomic>
#include <cstdint>

// Codes returned by every file operation of the engine (stored as 32 bits).
enum class QXFileCode : uint32_t {
  Success = 0,
  NotOpen = 1,         // the state of a default-constructed file
  FileNotFound = 2,    // ERROR_FILE_NOT_FOUND
  AlreadyExists = 3,   // ERROR_ALREADY_EXISTS
  PathNotFound = 4,    // ERROR_PATH_NOT_FOUND
  WriteProtected = 5,  // ERROR_WRITE_PROTECT
  Failed = 6,          // every other error
};

// Times and size of an open file (FILETIME values as 64-bit numbers).
struct QXSystemFileInfo {
  uint64_t m_creationTime = 0;
  uint64_t m_lastAccessTime = 0;
  uint64_t m_lastWriteTime = 0;
  uint64_t m_size = 0;
};

// One asynchronous read or write in flight. The issuing thread must wait for
// it alertably (QXSystemFile::WaitForRequest) for the completion to run.
// Derive and override OnComplete to act on the result.
class QXSystemFileFunctor {
 public:
  enum State : int32_t { kIdle = 0, kInFlight = -1, kCompleted = 1 };

  QXSystemFileFunctor();
  virtual ~QXSystemFileFunctor();
  QXSystemFileFunctor(const QXSystemFileFunctor&) = delete;
  QXSystemFileFunctor& operator=(const QXSystemFileFunctor&) = delete;

  // Runs on the issuing thread when the transfer has ended; the third
  // argument is always 0. The base does nothing.
  virtual void OnComplete(QXFileCode code, uint32_t bytesTransferred, uint32_t unused);

  int32_t GetState() const { return m_state.load(std::memory_order_acquire); }
  DWORD GetIssuingThreadId() const { return m_threadId; }

 private:
  friend class QXSystemFile;
  static void CALLBACK CompletionRoutine(DWORD errorCode, DWORD bytesTransferred, LPOVERLAPPED overlapped);

  std::atomic<int32_t> m_state{kIdle};
  DWORD m_threadId = 0;
  // Its offset is the request's file position; hEvent holds this object.
  OVERLAPPED m_overlapped{};
};

class QXSystemFile {
 public:
  // Access: read, read and write, write.
  enum Access : uint32_t { kRead = 0, kReadWrite = 1, kWrite = 2 };
  // Disposition: open existing; open existing or else create (positioned at
  // the end); create always; truncate existing; create new. Anything above 4
  // is passed on as an invalid disposition and fails.
  enum Disposition : uint32_t {
    kOpenExisting = 0,
    kOpenOrCreateAppend = 1,
    kCreateAlways = 2,
    kTruncateExisting = 3,
    kCreateNew = 4,
  };
  static constexpr uint32_t kAsynchronousBit = 0x80000000u;
  static constexpr uint32_t kMaxPath = 256;  // path field, terminator included

  // Not open: status NotOpen, invalid handle.
  QXSystemFile();
  // Stores the path (cut to 255 characters) and opens it; the status holds the result.
  QXSystemFile(const char* path, uint32_t access, uint32_t disposition, bool asynchronous);
  // Closes the handle.
  ~QXSystemFile();
  QXSystemFile(const QXSystemFile&) = delete;
  QXSystemFile& operator=(const QXSystemFile&) = delete;
  // Takes status, handle and path; the source is left not open.
  QXSystemFile(QXSystemFile&& other) noexcept;
  // Closes this file's handle first, then takes the other's.
  QXSystemFile& operator=(QXSystemFile&& other) noexcept;

  // Closes any open handle and opens path as the constructor does.
  QXFileCode Open(const char* path, uint32_t access, uint32_t disposition, bool asynchronous);
  void Close();

  // Synchronous transfers at the file pointer; *bytes receives the count
  // moved (0 first). Failed for an asynchronous file.
  QXFileCode Read(void* buffer, uint32_t count, uint64_t* bytes);
  QXFileCode Write(const void* buffer, uint32_t count, uint64_t* bytes);
  // Overlapped transfers at position, completed through request on the
  // calling thread's next alertable wait. Failed for a synchronous file.
  QXFileCode ReadAsync(void* buffer, uint32_t count, uint64_t position, QXSystemFileFunctor* request);
  QXFileCode WriteAsync(const void* buffer, uint32_t count, uint64_t position, QXSystemFileFunctor* request);

  // origin: 0 begin, 1 current, 2 end. Failed for an asynchronous file.
  QXFileCode Seek(int64_t offset, uint32_t origin, uint64_t* newPosition);
  QXFileCode SetEndOfFile();
  // Moves to end - count and cuts the file there.
  QXFileCode ShortenBy(uint64_t count);
  // *size is 0 on failure.
  QXFileCode GetSize(uint64_t* size);
  // The size the file had when it was opened (no system call); *size is 0 on
  // failure. For taking the size right after Open.
  QXFileCode GetSizeWhenOpened(uint64_t* size);
  QXFileCode GetInfo(QXSystemFileInfo* info);
  QXFileCode Flush();

  // Stores code in the status, keeping the asynchronous bit.
  void UpdateStatus(QXFileCode code);
  void UpdateStatus(DWORD win32Error) { UpdateStatus(MapError(win32Error)); }

  bool IsOpen() const { return m_handle != INVALID_HANDLE_VALUE; }
  bool IsAsynchronous() const { return (m_status & kAsynchronousBit) != 0; }
  // The code of the last open, read, write or flush.
  QXFileCode GetLastCode() const { return static_cast<QXFileCode>(m_status & ~kAsynchronousBit); }
  uint32_t GetStatus() const { return m_status; }
  HANDLE GetHandle() const { return m_handle; }
  const char* GetPath() const { return m_path; }

  // True when the request is idle or has completed (it is then made idle
  // again). Blocking waits until completion: alertably on the issuing
  // thread, by polling elsewhere. Not blocking waits alertably for 1 ms on
  // the issuing thread and answers whether the request is done.
  static bool WaitForRequest(QXSystemFileFunctor* request, bool blocking);

  // The engine code of a Win32 error.
  static QXFileCode MapError(DWORD win32Error);

  // File utilities; each answers a file code.
  static QXFileCode Delete(const char* path);  // Success or Failed
  static QXFileCode Copy(const char* source, const char* target, bool failIfExists);  // Success or Failed
  // With doNotReplace false a failed move deletes the target and tries once more.
  static QXFileCode Move(const char* source, const char* target, bool doNotReplace);
  // The mapped error of CreateDirectoryA (AlreadyExists when it exists).
  static QXFileCode CreateDirectory(const char* path);
  // Creates every prefix of path that ends at a '/' or '\' (so a final file
  // name is left alone); existing folders count as success. Stops at the first failure.
  static QXFileCode CreateDirectoryPath(const char* path);

 private:
  QXFileCode OpenHandle(uint32_t access, uint32_t disposition, bool asynchronous);
  QXFileCode IssueAsync(bool write, void* buffer, uint32_t count, uint64_t position, QXSystemFileFunctor* request);

  uint32_t m_status;  // bit 31 asynchronous, bits 0-30 the last code
  HANDLE m_handle;
  char m_path[kMaxPath];
};

// Appends '\' to the text in buffer unless it already ends in one. A buffer
// of size bytes too small for the result is reported and left unchanged
// (Failed); otherwise Success.
QXFileCode QXAddTrailingSlash(char* buffer, uint32_t size);
