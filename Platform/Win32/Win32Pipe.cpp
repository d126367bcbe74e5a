// Anonymous pipes: CreatePipe over pipe(2) and the inherit flag of handles.
#include "Platform/Win32/Win32File.h"

#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32FileObject.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

namespace {

HANDLE MakePipeEnd(int fd, DWORD access) {
  Win32Internal::FileStatus status;
  if (!Win32Internal::QueryDescriptorStatus(fd, &status)) {
    close(fd);
    return nullptr;
  }
  Win32Internal::FileObject::Options options;
  options.access = access;
  options.share = FILE_SHARE_READ | FILE_SHARE_WRITE;
  return Win32Internal::RegisterObject(std::make_shared<Win32Internal::FileObject>(fd, "", status, options));
}

}  // namespace

BOOL CreatePipe(LPHANDLE hReadPipe, LPHANDLE hWritePipe, LPSECURITY_ATTRIBUTES lpPipeAttributes, DWORD nSize) {
  (void)lpPipeAttributes;
  (void)nSize;
  if (hReadPipe == nullptr || hWritePipe == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Both ends close on exec: a child gets a pipe end only as one of its
  // standard handles (CreateProcessA duplicates those).
  int ends[2] = {-1, -1};
  if (pipe2(ends, O_CLOEXEC) != 0) {
    Win32Internal::SetLastErrorFromErrno(errno);
    return FALSE;
  }
  HANDLE readEnd = MakePipeEnd(ends[0], GENERIC_READ);
  HANDLE writeEnd = MakePipeEnd(ends[1], GENERIC_WRITE);
  if (readEnd == nullptr || writeEnd == nullptr) {
    if (readEnd != nullptr) CloseHandle(readEnd);
    if (writeEnd != nullptr) CloseHandle(writeEnd);
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  *hReadPipe = readEnd;
  *hWritePipe = writeEnd;
  return TRUE;
}

BOOL SetHandleInformation(HANDLE hObject, DWORD dwMask, DWORD dwFlags) {
  (void)dwFlags;
  if (!Win32Internal::LookupObject(hObject)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if ((dwMask & ~(HANDLE_FLAG_INHERIT | HANDLE_FLAG_PROTECT_FROM_CLOSE)) != 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // No descriptor outlives exec here: the inherit flag only records intent.
  return TRUE;
}
