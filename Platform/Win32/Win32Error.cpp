/*
 * Turns errno values into Win32 error numbers, and Win32 error numbers into short English texts.
 * FormatMessageA looks its number up in a constant table and copies the text out only after every
 * check has passed. The errno mappings go through one switch; the path form first asks the file
 * system whether the parent folder exists. The two halves share no data except the last error set
 * through SetLastError.
 */
#include "Platform/Win32/Win32Error.h"

#include "Platform/Win32/Win32.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace {

// One row of kErrorTexts. The text is a string literal without a line end; FormatMessageA adds
// "\r\n" when it is wanted.
struct ErrorText {
  DWORD number;
  const char* text;
};

// Our own short texts for the numbers this layer reports.
constexpr ErrorText kErrorTexts[] = {
    {ERROR_SUCCESS, "The operation completed successfully."},
    {ERROR_INVALID_FUNCTION, "The function is not valid here."},
    {ERROR_FILE_NOT_FOUND, "The file was not found."},
    {ERROR_PATH_NOT_FOUND, "The path was not found."},
    {ERROR_TOO_MANY_OPEN_FILES, "Too many files are open."},
    {ERROR_ACCESS_DENIED, "Access was denied."},
    {ERROR_INVALID_HANDLE, "The handle is not valid."},
    {ERROR_NOT_ENOUGH_MEMORY, "There is not enough memory for this operation."},
    {ERROR_BAD_ENVIRONMENT, "The environment is not valid."},
    {ERROR_INVALID_ACCESS, "The access code is not valid."},
    {ERROR_OUTOFMEMORY, "There is not enough memory to complete this operation."},
    {ERROR_INVALID_DRIVE, "The drive was not found."},
    {ERROR_CURRENT_DIRECTORY, "The folder cannot be removed."},
    {ERROR_NOT_SAME_DEVICE, "The file cannot be moved to a different disk."},
    {ERROR_NO_MORE_FILES, "There are no more files."},
    {ERROR_WRITE_PROTECT, "The medium is write-protected."},
    {ERROR_NOT_READY, "The device is not ready."},
    {ERROR_GEN_FAILURE, "The device does not work."},
    {ERROR_SHARING_VIOLATION, "The file is in use by another open handle."},
    {ERROR_LOCK_VIOLATION, "Part of the file is locked."},
    {ERROR_HANDLE_EOF, "The end of the file was reached."},
    {ERROR_NOT_SUPPORTED, "The request is not supported."},
    {ERROR_FILE_EXISTS, "The file exists."},
    {ERROR_INVALID_PARAMETER, "A parameter is not valid."},
    {ERROR_BROKEN_PIPE, "The pipe has been ended."},
    {ERROR_BUFFER_OVERFLOW, "The file name is too long."},
    {ERROR_DISK_FULL, "There is not enough space on the disk."},
    {ERROR_INSUFFICIENT_BUFFER, "The data area passed is too small."},
    {ERROR_INVALID_NAME, "The file name, folder name or volume label syntax is not valid."},
    {ERROR_MOD_NOT_FOUND, "The module was not found."},
    {ERROR_PROC_NOT_FOUND, "The procedure was not found."},
    {ERROR_NEGATIVE_SEEK, "The file pointer cannot be set before the start of the file."},
    {ERROR_DIR_NOT_EMPTY, "The folder is not empty."},
    {ERROR_BAD_PATHNAME, "The path is not valid."},
    {ERROR_ALREADY_EXISTS, "The file or folder already exists."},
    {ERROR_BAD_EXE_FORMAT, "The file is not a program that can be started."},
    {ERROR_ENVVAR_NOT_FOUND, "The environment variable was not found."},
    {ERROR_FILENAME_EXCED_RANGE, "The file name or path is too long."},
    {ERROR_FILE_TOO_LARGE, "The file is too large."},
    {ERROR_MORE_DATA, "More data is available."},
    {ERROR_NO_MORE_ITEMS, "There are no more items."},
    {ERROR_DIRECTORY, "The folder name is not valid."},
    {ERROR_TOO_MANY_POSTS, "Too many posts were made to a semaphore."},
    {ERROR_MR_MID_NOT_FOUND, "There is no text for this message number."},
    {ERROR_INVALID_ADDRESS, "The address is not valid."},
    {ERROR_OPERATION_ABORTED, "The operation was aborted."},
    {ERROR_IO_INCOMPLETE, "The overlapped operation has not completed."},
    {ERROR_IO_PENDING, "The overlapped operation is in progress."},
    {ERROR_NOACCESS, "The memory location is not accessible."},
    {ERROR_FILE_INVALID, "The file is empty or no longer exists."},
    {ERROR_IO_DEVICE, "The request failed because of a device error."},
    {ERROR_MAPPED_ALIGNMENT, "The view offset is not aligned to the allocation granularity."},
    {ERROR_REQUEST_ABORTED, "The request was aborted."},
    {ERROR_TIMEOUT, "The operation timed out."},
    {ERROR_CANT_RESOLVE_FILENAME, "The file name cannot be resolved."},
};

// Scans the table from the top, so for a duplicated number the first row would win. Zero has a row
// of its own, so null means only that the number is unknown.
const char* FindErrorText(DWORD number) {
  for (const ErrorText& entry : kErrorTexts)
    if (entry.number == number) return entry.text;
  return nullptr;
}

// stat follows symbolic links, so a link to a folder counts as a folder. A failed stat gives false
// whatever the cause, a missing search permission included.
bool IsFolder(const std::string& path) {
  struct stat status;
  return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// The folder holding the last component of a path; "." for a bare name.
std::string ParentOf(const std::string& path) {
  if (path.empty()) return ".";
  // Trailing slashes belong to the last component: "/a/b/" has end go from 5 to 4, the slash is
  // found at 2 and the result is "/a". Without this step the parent of "a/" would be "a" itself.
  // Stopping at 1 keeps a lone "/" whole.
  size_t end = path.size();
  while (end > 1 && path[end - 1] == '/') --end;
  size_t slash = path.rfind('/', end - 1);
  if (slash == std::string::npos) return ".";
  // The root has to be named here, because substr(0, 0) would give an empty string.
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

}  // namespace

// The checks run in a fixed order, and the first that fails decides the error number. On failure
// lpBuffer is left untouched; on success the last error is not changed.
DWORD FormatMessageA(DWORD dwFlags, LPCVOID lpSource, DWORD dwMessageId, DWORD dwLanguageId,
                     LPSTR lpBuffer, DWORD nSize, va_list* Arguments) {
  (void)lpSource;
  (void)dwLanguageId;
  (void)Arguments;
  // With this flag a Windows caller passes the address of a pointer as lpBuffer, so copying text
  // there would overwrite the caller's variable. It is therefore tested before anything else.
  if (dwFlags & FORMAT_MESSAGE_ALLOCATE_BUFFER) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return 0;
  }
  // A string or module source is refused even when it is combined with FORMAT_MESSAGE_FROM_SYSTEM,
  // since lpSource is not read.
  if (!(dwFlags & FORMAT_MESSAGE_FROM_SYSTEM) ||
      (dwFlags & (FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_FROM_HMODULE))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const char* text = FindErrorText(dwMessageId);
  if (!text) {
    SetLastError(ERROR_MR_MID_NOT_FOUND);
    return 0;
  }
  std::string message = text;
  // Any nonzero low byte only drops the line end; its value is not used as a width and the text is
  // not wrapped.
  if ((dwFlags & FORMAT_MESSAGE_MAX_WIDTH_MASK) == 0) message += "\r\n";
  // The NUL must fit too, and nothing is truncated: "Access was denied." has 18 characters, 20
  // with the line end, so nSize must be at least 21 and the call returns 20.
  if (!lpBuffer || message.size() + 1 > nSize) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  memcpy(lpBuffer, message.c_str(), message.size() + 1);
  return static_cast<DWORD>(message.size());
}

namespace Win32Internal {

// Several errno values share one result, so the mapping cannot be reversed. Case labels must
// differ in value: an alias such as EWOULDBLOCK, equal to EAGAIN on Linux, would not compile as a
// further case.
DWORD ErrorFromErrno(int error) {
  switch (error) {
    case 0: return ERROR_SUCCESS;
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EISDIR: return ERROR_ACCESS_DENIED;
    // ERROR_FILE_EXISTS is not produced by this switch; a caller that has to report it must set it
    // itself.
    case EEXIST: return ERROR_ALREADY_EXISTS;
    case EROFS: return ERROR_WRITE_PROTECT;
    case ENOSPC:
    case EDQUOT: return ERROR_DISK_FULL;
    case EMFILE:
    case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
    case EBADF: return ERROR_INVALID_HANDLE;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case EAGAIN: return ERROR_NOT_ENOUGH_MEMORY;  // process or thread limits when spawning
    case EINVAL: return ERROR_INVALID_PARAMETER;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    case ENOTEMPTY: return ERROR_DIR_NOT_EMPTY;
    case EBUSY:
    case ETXTBSY: return ERROR_SHARING_VIOLATION;
    case EXDEV: return ERROR_NOT_SAME_DEVICE;
    case EFBIG: return ERROR_FILE_TOO_LARGE;
    case EOVERFLOW: return ERROR_FILE_TOO_LARGE;
    case ELOOP: return ERROR_CANT_RESOLVE_FILENAME;
    case EIO: return ERROR_IO_DEVICE;
    case EPIPE: return ERROR_BROKEN_PIPE;
    case ENOEXEC: return ERROR_BAD_EXE_FORMAT;
    case E2BIG: return ERROR_BAD_ENVIRONMENT;
    case ENOTSUP: return ERROR_NOT_SUPPORTED;
    case ESPIPE: return ERROR_INVALID_FUNCTION;
    case ENODEV:
    case ENXIO: return ERROR_NOT_READY;
    default: return ERROR_GEN_FAILURE;
  }
}

// For "/data/x/y.txt" ENOENT gives ERROR_PATH_NOT_FOUND when "/data/x" is missing or not a folder,
// and ERROR_FILE_NOT_FOUND when it is there. The folder is examined now, after the failure. The
// error comes in by value, so the stat made here may change errno without affecting the result.
DWORD ErrorFromErrnoForPath(int error, const std::string& path) {
  if (error == ENOENT && !IsFolder(ParentOf(path))) return ERROR_PATH_NOT_FOUND;
  return ErrorFromErrno(error);
}

// Pass errno as read right after the failed call, before clean-up calls can overwrite it.
void SetLastErrorFromErrno(int error) { SetLastError(ErrorFromErrno(error)); }

void SetLastErrorFromErrnoForPath(int error, const std::string& path) {
  SetLastError(ErrorFromErrnoForPath(error, path));
}

}  // namespace Win32Internal
