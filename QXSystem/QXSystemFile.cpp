#include "QXSystem/QXSystemFile.h"

#include "QXCore/IAssertionHandler.h"

#include <cstring>

namespace {

const char kSourceName[] = "QXSystemFile_Win32";
const char kUtilsSourceName[] = "QXWin32FileUtils";

uint64_t FileTimeToNumber(const FILETIME& time) {
  return (static_cast<uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

}  // namespace

// ---- Request ---------------------------------------------------------------

QXSystemFileFunctor::QXSystemFileFunctor() = default;
QXSystemFileFunctor::~QXSystemFileFunctor() = default;

void QXSystemFileFunctor::OnComplete(QXFileCode, uint32_t, uint32_t) {}

void CALLBACK QXSystemFileFunctor::CompletionRoutine(DWORD errorCode, DWORD bytesTransferred,
                                                     LPOVERLAPPED overlapped) {
  QXSystemFileFunctor* request = static_cast<QXSystemFileFunctor*>(overlapped->hEvent);
  request->OnComplete(QXSystemFile::MapError(errorCode), bytesTransferred, 0);
  request->m_state.store(kCompleted, std::memory_order_release);
}

// ---- File ------------------------------------------------------------------

QXSystemFile::QXSystemFile()
    : m_status(static_cast<uint32_t>(QXFileCode::NotOpen)), m_handle(INVALID_HANDLE_VALUE), m_path{} {}

QXSystemFile::QXSystemFile(const char* path, uint32_t access, uint32_t disposition, bool asynchronous)
    : QXSystemFile() {
  Open(path, access, disposition, asynchronous);
}

QXSystemFile::~QXSystemFile() { Close(); }

QXSystemFile::QXSystemFile(QXSystemFile&& other) noexcept : QXSystemFile() {
  *this = static_cast<QXSystemFile&&>(other);
}

QXSystemFile& QXSystemFile::operator=(QXSystemFile&& other) noexcept {
  if (this == &other) return *this;
  Close();
  m_status = other.m_status;
  m_handle = other.m_handle;
  std::memcpy(m_path, other.m_path, sizeof(m_path));
  other.m_status = static_cast<uint32_t>(QXFileCode::NotOpen);
  other.m_handle = INVALID_HANDLE_VALUE;
  other.m_path[0] = '\0';
  return *this;
}

QXFileCode QXSystemFile::Open(const char* path, uint32_t access, uint32_t disposition, bool asynchronous) {
  Close();
  m_path[0] = '\0';
  if (path) {
    std::strncpy(m_path, path, kMaxPath - 1);
    m_path[kMaxPath - 1] = '\0';
  }
  return OpenHandle(access, disposition, asynchronous);
}

QXFileCode QXSystemFile::OpenHandle(uint32_t access, uint32_t disposition, bool asynchronous) {
  m_status = asynchronous ? kAsynchronousBit : 0;

  DWORD desiredAccess = 0;
  switch (access) {
    case kRead: desiredAccess = GENERIC_READ; break;
    case kReadWrite: desiredAccess = GENERIC_READ | GENERIC_WRITE; break;
    case kWrite: desiredAccess = GENERIC_WRITE; break;
    default: break;
  }
  DWORD creation = 0;  // invalid: CreateFileA refuses it
  switch (disposition) {
    case kOpenExisting:
    case kOpenOrCreateAppend: creation = OPEN_EXISTING; break;
    case kCreateAlways: creation = CREATE_ALWAYS; break;
    case kTruncateExisting: creation = TRUNCATE_EXISTING; break;
    case kCreateNew: creation = CREATE_NEW; break;
    default: break;
  }
  DWORD flags = FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN;
  if (asynchronous) flags |= FILE_FLAG_OVERLAPPED | FILE_FLAG_NO_BUFFERING;

  m_handle = CreateFileA(m_path, desiredAccess, FILE_SHARE_READ, nullptr, creation, flags, nullptr);
  if (m_handle == INVALID_HANDLE_VALUE && disposition == kOpenOrCreateAppend) {
    m_handle = CreateFileA(m_path, desiredAccess, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, flags, nullptr);
  }
  if (m_handle == INVALID_HANDLE_VALUE) {
    UpdateStatus(GetLastError());
    return GetLastCode();
  }
  UpdateStatus(QXFileCode::Success);
  if (disposition == kOpenOrCreateAppend && !asynchronous) {
    uint64_t position = 0;
    UpdateStatus(Seek(0, FILE_END, &position));
  }
  return GetLastCode();
}

void QXSystemFile::Close() {
  if (m_handle != INVALID_HANDLE_VALUE) {
    CloseHandle(m_handle);
    m_handle = INVALID_HANDLE_VALUE;
  }
}

void QXSystemFile::UpdateStatus(QXFileCode code) {
  m_status = (m_status & kAsynchronousBit) | (static_cast<uint32_t>(code) & ~kAsynchronousBit);
}

QXFileCode QXSystemFile::MapError(DWORD win32Error) {
  switch (win32Error) {
    case ERROR_SUCCESS: return QXFileCode::Success;
    case ERROR_FILE_NOT_FOUND: return QXFileCode::FileNotFound;
    case ERROR_ALREADY_EXISTS: return QXFileCode::AlreadyExists;
    case ERROR_PATH_NOT_FOUND: return QXFileCode::PathNotFound;
    case ERROR_WRITE_PROTECT: return QXFileCode::WriteProtected;
    default: return QXFileCode::Failed;
  }
}

QXFileCode QXSystemFile::Read(void* buffer, uint32_t count, uint64_t* bytes) {
  if (bytes) *bytes = 0;
  QXFileCode code = QXFileCode::Failed;
  if (!IsAsynchronous()) {
    DWORD done = 0;
    code = ReadFile(m_handle, buffer, count, &done, nullptr) ? QXFileCode::Success : MapError(GetLastError());
    if (code == QXFileCode::Success && bytes) *bytes = done;
  }
  UpdateStatus(code);
  return code;
}

QXFileCode QXSystemFile::Write(const void* buffer, uint32_t count, uint64_t* bytes) {
  if (bytes) *bytes = 0;
  QXFileCode code = QXFileCode::Failed;
  if (!IsAsynchronous()) {
    DWORD done = 0;
    code = WriteFile(m_handle, buffer, count, &done, nullptr) ? QXFileCode::Success : MapError(GetLastError());
    if (code == QXFileCode::Success && bytes) *bytes = done;
  }
  UpdateStatus(code);
  return code;
}

QXFileCode QXSystemFile::IssueAsync(bool write, void* buffer, uint32_t count, uint64_t position,
                                    QXSystemFileFunctor* request) {
  QXFileCode code = QXFileCode::Failed;
  if (IsAsynchronous() && request) {
    if (request->GetState() != QXSystemFileFunctor::kIdle) {
      ReportAssertionFailure(kSourceName, write ? 324 : 292, "Functor is in use by another operation.");
    }
    request->m_state.store(QXSystemFileFunctor::kInFlight, std::memory_order_release);
    request->m_threadId = GetCurrentThreadId();
    request->m_overlapped = OVERLAPPED{};
    request->m_overlapped.Offset = static_cast<DWORD>(position);
    request->m_overlapped.OffsetHigh = static_cast<DWORD>(position >> 32);
    request->m_overlapped.hEvent = request;
    BOOL issued = write ? WriteFileEx(m_handle, buffer, count, &request->m_overlapped,
                                      &QXSystemFileFunctor::CompletionRoutine)
                        : ReadFileEx(m_handle, buffer, count, &request->m_overlapped,
                                     &QXSystemFileFunctor::CompletionRoutine);
    if (issued) {
      code = QXFileCode::Success;
    } else {
      code = MapError(GetLastError());
      if (code == QXFileCode::Success) code = QXFileCode::Failed;
      // Nothing was queued, so no completion will ever end this request.
      request->m_state.store(QXSystemFileFunctor::kIdle, std::memory_order_release);
    }
  }
  UpdateStatus(code);
  return code;
}

QXFileCode QXSystemFile::ReadAsync(void* buffer, uint32_t count, uint64_t position, QXSystemFileFunctor* request) {
  return IssueAsync(false, buffer, count, position, request);
}

QXFileCode QXSystemFile::WriteAsync(const void* buffer, uint32_t count, uint64_t position,
                                    QXSystemFileFunctor* request) {
  return IssueAsync(true, const_cast<void*>(buffer), count, position, request);
}

bool QXSystemFile::WaitForRequest(QXSystemFileFunctor* request, bool blocking) {
  if (!request) return true;
  if (request->GetState() == QXSystemFileFunctor::kIdle) return true;
  const bool onIssuingThread = request->GetIssuingThreadId() == GetCurrentThreadId();
  if (blocking) {
    if (onIssuingThread) {
      while (request->GetState() != QXSystemFileFunctor::kCompleted) SleepEx(INFINITE, TRUE);
    } else {
      for (uint32_t attempt = 0; request->GetState() != QXSystemFileFunctor::kCompleted; ++attempt) {
        Sleep(attempt < 10000 ? 0 : 1);
      }
    }
  } else {
    if (onIssuingThread) SleepEx(1, TRUE);
    if (request->GetState() != QXSystemFileFunctor::kCompleted) return false;
  }
  request->m_state.store(QXSystemFileFunctor::kIdle, std::memory_order_release);
  return true;
}

QXFileCode QXSystemFile::Seek(int64_t offset, uint32_t origin, uint64_t* newPosition) {
  if (newPosition) *newPosition = 0;
  if (IsAsynchronous()) return QXFileCode::Failed;
  LARGE_INTEGER distance;
  distance.QuadPart = offset;
  LARGE_INTEGER position;
  position.QuadPart = 0;
  if (!SetFilePointerEx(m_handle, distance, &position, origin)) {
    QXFileCode code = MapError(GetLastError());
    return code == QXFileCode::Success ? QXFileCode::Failed : code;
  }
  if (newPosition) *newPosition = static_cast<uint64_t>(position.QuadPart);
  return QXFileCode::Success;
}

QXFileCode QXSystemFile::SetEndOfFile() {
  return ::SetEndOfFile(m_handle) ? QXFileCode::Success : QXFileCode::Failed;
}

QXFileCode QXSystemFile::ShortenBy(uint64_t count) {
  uint64_t size = 0;
  QXFileCode code = GetSize(&size);
  if (code != QXFileCode::Success) return code;
  if (count > size) return QXFileCode::Failed;
  LARGE_INTEGER distance;
  distance.QuadPart = static_cast<LONGLONG>(size - count);
  if (!SetFilePointerEx(m_handle, distance, nullptr, FILE_BEGIN)) return QXFileCode::Failed;
  return SetEndOfFile();
}

namespace {
// Runs one of the platform's size queries on handle; *size is 0 on failure.
QXFileCode QuerySize(BOOL (*query)(HANDLE, PLARGE_INTEGER), HANDLE handle, uint64_t* size) {
  LARGE_INTEGER value;
  value.QuadPart = 0;
  if (!query(handle, &value)) {
    if (size) *size = 0;
    return QXFileCode::Failed;
  }
  if (size) *size = static_cast<uint64_t>(value.QuadPart);
  return QXFileCode::Success;
}
}  // namespace

QXFileCode QXSystemFile::GetSize(uint64_t* size) { return QuerySize(GetFileSizeEx, m_handle, size); }

QXFileCode QXSystemFile::GetSizeWhenOpened(uint64_t* size) { return QuerySize(GetFileSizeWhenOpened, m_handle, size); }

QXFileCode QXSystemFile::GetInfo(QXSystemFileInfo* info) {
  BY_HANDLE_FILE_INFORMATION data;
  if (!info || !GetFileInformationByHandle(m_handle, &data)) return QXFileCode::Failed;
  info->m_creationTime = FileTimeToNumber(data.ftCreationTime);
  info->m_lastAccessTime = FileTimeToNumber(data.ftLastAccessTime);
  info->m_lastWriteTime = FileTimeToNumber(data.ftLastWriteTime);
  info->m_size = (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  return QXFileCode::Success;
}

QXFileCode QXSystemFile::Flush() {
  QXFileCode code = FlushFileBuffers(m_handle) ? QXFileCode::Success : QXFileCode::Failed;
  UpdateStatus(code);
  return code;
}

// ---- Utilities -------------------------------------------------------------

QXFileCode QXSystemFile::Delete(const char* path) {
  return DeleteFileA(path) ? QXFileCode::Success : QXFileCode::Failed;
}

QXFileCode QXSystemFile::Copy(const char* source, const char* target, bool failIfExists) {
  return CopyFileA(source, target, failIfExists ? TRUE : FALSE) ? QXFileCode::Success : QXFileCode::Failed;
}

QXFileCode QXSystemFile::Move(const char* source, const char* target, bool doNotReplace) {
  if (MoveFileExA(source, target, MOVEFILE_COPY_ALLOWED)) return QXFileCode::Success;
  if (doNotReplace) return QXFileCode::Failed;
  DeleteFileA(target);
  return MoveFileExA(source, target, MOVEFILE_COPY_ALLOWED) ? QXFileCode::Success : QXFileCode::Failed;
}

QXFileCode QXSystemFile::CreateDirectory(const char* path) {
  if (CreateDirectoryA(path, nullptr)) return QXFileCode::Success;
  QXFileCode code = MapError(GetLastError());
  return code == QXFileCode::Success ? QXFileCode::Failed : code;
}

QXFileCode QXSystemFile::CreateDirectoryPath(const char* path) {
  if (!path) return QXFileCode::PathNotFound;
  char prefix[MAX_PATH];
  const size_t length = std::strlen(path);
  for (size_t end = 0; end < length && end < sizeof(prefix); ++end) {
    if (!IsSeparator(path[end])) continue;
    if (end == 0) continue;  // the root itself
    for (size_t i = 0; i < end; ++i) prefix[i] = IsSeparator(path[i]) ? '\\' : path[i];
    prefix[end] = '\0';
    QXFileCode code = CreateDirectory(prefix);
    if (code != QXFileCode::Success && code != QXFileCode::AlreadyExists) return code;
  }
  return QXFileCode::Success;
}

QXFileCode QXAddTrailingSlash(char* buffer, uint32_t size) {
  if (!buffer || size == 0) return QXFileCode::Failed;
  size_t length = 0;
  while (length < size && buffer[length] != '\0') ++length;
  if (length > 0 && length < size && buffer[length - 1] == '\\') return QXFileCode::Success;
  if (length + 2 > size) {
    ReportAssertionFailure(kUtilsSourceName, 60, "QXAddTrailingSlash: Writing past expected buffer size.");
    return QXFileCode::Failed;
  }
  buffer[length] = '\\';
  buffer[length + 1] = '\0';
  return QXFileCode::Success;
}
