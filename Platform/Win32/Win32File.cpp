// Opening files and transferring data: CreateFileA, ReadFile/WriteFile with
// and without OVERLAPPED, ReadFileEx/WriteFileEx, the file pointer, sizes,
// times and flushing.
#include "Platform/Win32/Win32File.h"

#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32FileObject.h"
#include "Platform/Win32/Win32FileWriteBack.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

using Win32Internal::FileObject;
using Win32Internal::FileStatus;

namespace {

// Offsets and lengths of unbuffered transfers are multiples of this.
constexpr uint64_t kSectorSize = 512;
// Largest single read or write handed to the kernel.
constexpr size_t kMaxChunk = 1u << 30;
// Linux's default read-ahead window in bytes (128 KiB).
constexpr uint64_t kDefaultReadAhead = 128u * 1024u;
constexpr ULONG_PTR kStatusFromWin32 = 0xC0070000u;  // status facility for Win32 error numbers

// Packs a Win32 error number into the status an OVERLAPPED keeps in Internal; ErrorFromStatus
// undoes it. ERROR_ACCESS_DENIED (5) becomes 0xC0070005 and comes back as 5. Success and end of
// file have status values of their own and bypass the packing.
ULONG_PTR StatusFromError(DWORD error) {
  if (error == ERROR_SUCCESS) return STATUS_SUCCESS;
  if (error == ERROR_HANDLE_EOF) return STATUS_END_OF_FILE;
  return kStatusFromWin32 | (error & 0xFFFF);
}

// Inverse of StatusFromError. A status outside the values that function produces has no Win32
// number to recover and becomes ERROR_GEN_FAILURE.
DWORD ErrorFromStatus(ULONG_PTR status) {
  if (status == STATUS_SUCCESS) return ERROR_SUCCESS;
  if (status == STATUS_END_OF_FILE) return ERROR_HANDLE_EOF;
  if ((status & 0xFFFF0000u) == kStatusFromWin32) return static_cast<DWORD>(status & 0xFFFF);
  return ERROR_GEN_FAILURE;
}

// Turns access rights and file flags into open(2) flags. Access that asks for neither reading nor
// writing still gets O_RDONLY, because a status query needs a descriptor too.
int OpenFlags(DWORD access, DWORD flags) {
  bool reads = Win32Internal::AccessReads(access);
  bool writes = Win32Internal::AccessWrites(access);
  // Close-on-exec keeps the descriptor from leaking into a program this process starts.
  int result = O_CLOEXEC;
  if (reads && writes)
    result |= O_RDWR;
  else if (writes)
    result |= O_WRONLY;
  else
    result |= O_RDONLY;
  // Append-only access: every write goes to the end.
  if (writes && !(access & (GENERIC_WRITE | GENERIC_ALL | FILE_WRITE_DATA))) result |= O_APPEND;
  // With O_DSYNC each write returns only after its data has been handed through to the device,
  // which is what write-through promises.
  if (flags & FILE_FLAG_WRITE_THROUGH) result |= O_DSYNC;
  return result;
}

// Reads or writes count bytes at offset (or at the descriptor's position when
// offset is negative), retrying short transfers of regular files. Returns the
// bytes moved, or -1 with errno.
ssize_t TransferAll(const FileObject& file, bool reading, void* buffer, size_t count, int64_t offset) {
  size_t done = 0;
  char* bytes = static_cast<char*>(buffer);
  while (done < count) {
    // A request of 2.5 GiB goes out as 1 GiB, 1 GiB and 512 MiB when the kernel moves each chunk
    // whole; after a short transfer the next chunk starts at the first byte not yet moved.
    size_t chunk = count - done < kMaxChunk ? count - done : kMaxChunk;
    ssize_t moved;
    // pread and pwrite leave the descriptor's position alone, so a caller that wants the file
    // pointer to follow must move it afterwards. read and write advance it themselves.
    if (offset >= 0)
      moved = reading ? pread(file.Descriptor(), bytes + done, chunk, offset + done)
                      : pwrite(file.Descriptor(), bytes + done, chunk, offset + done);
    else
      moved = reading ? read(file.Descriptor(), bytes + done, chunk) : write(file.Descriptor(), bytes + done, chunk);
    if (moved < 0) {
      // A signal arrived before anything was moved; the same chunk is tried again.
      if (errno == EINTR) continue;
      // Bytes already moved count as a short success. Returning -1 here would hide from the caller
      // that part of the data went through.
      if (done > 0) break;
      return -1;
    }
    // Zero from a read means end of file. Without this exit the loop would never finish for a
    // request that reaches past the end.
    if (moved == 0) break;
    done += static_cast<size_t>(moved);
    // Pipes and terminals answer with what they have.
    if (reading && !file.IsSeekable()) break;
  }
  return static_cast<ssize_t>(done);
}

bool IsAligned(uint64_t value) { return value % kSectorSize == 0; }

// One transfer for ReadFile/WriteFile/ReadFileEx/WriteFileEx. Without an
// OVERLAPPED it works at the file pointer. The result is a Win32 error number
// (ERROR_HANDLE_EOF for a read that starts at the end) and the bytes moved.
DWORD Transfer(const FileObject& file, bool reading, void* buffer, DWORD count, const OVERLAPPED* overlapped,
               DWORD* moved) {
  *moved = 0;
  // Access is tested even for a zero-byte request, whereas a null buffer is accepted when count is
  // 0.
  if (reading ? !file.CanRead() : !file.CanWrite()) return ERROR_ACCESS_DENIED;
  if (count > 0 && !buffer) return ERROR_INVALID_PARAMETER;

  // A negative offset tells TransferAll to use the descriptor's own position. It stays -1 for
  // pipes and other unseekable files, so the offset in an OVERLAPPED is ignored for them.
  int64_t offset = -1;
  if (file.IsSeekable()) {
    if (overlapped) {
      // The two 32-bit halves form one position: OffsetHigh 1 and Offset 16 give 4294967312.
      uint64_t position = (static_cast<uint64_t>(overlapped->OffsetHigh) << 32) | overlapped->Offset;
      // A write with both halves 0xFFFFFFFF asks to append, so the current size becomes the
      // position. A read with the same value is turned down by the range check below.
      if (!reading && position == UINT64_MAX) {
        FileStatus status;
        if (!Win32Internal::QueryDescriptorStatus(file.Descriptor(), &status))
          return Win32Internal::ErrorFromErrno(errno);
        position = status.size;
      }
      // Positions above INT64_MAX would turn negative in the cast and be mistaken for "use the
      // file pointer".
      if (position > static_cast<uint64_t>(INT64_MAX)) return ERROR_INVALID_PARAMETER;
      offset = static_cast<int64_t>(position);
    }
    if (file.IsUnbuffered()) {
      // Seeking by 0 from the current position only reports it. Position and length must both be
      // multiples of 512: 1024 bytes at 512 pass, 1000 bytes at 512 do not.
      int64_t position = offset >= 0 ? offset : lseek(file.Descriptor(), 0, SEEK_CUR);
      if (position < 0 || !IsAligned(static_cast<uint64_t>(position)) || !IsAligned(count))
        return ERROR_INVALID_PARAMETER;
    }
  }

  ssize_t done = TransferAll(file, reading, buffer, count, offset);
  // The kernel answers EBADF when the descriptor was not opened for this direction, which Windows
  // callers know as a denied access.
  if (done < 0) return errno == EBADF ? ERROR_ACCESS_DENIED : Win32Internal::ErrorFromErrno(errno);
  *moved = static_cast<DWORD>(done);
  // With an OVERLAPPED on a synchronous handle the file pointer follows the transfer.
  if (overlapped && offset >= 0 && !file.IsOverlapped()) lseek(file.Descriptor(), offset + done, SEEK_SET);
  // Zero bytes for a non-empty read has three meanings: on a pipe the writing side is gone, with
  // an OVERLAPPED it is an end-of-file error, and for a plain read at the file pointer it is a
  // success with a count of 0.
  if (reading && done == 0 && count > 0) {
    if (file.IsPipe()) return ERROR_BROKEN_PIPE;
    if (overlapped) return ERROR_HANDLE_EOF;
  }
  return ERROR_SUCCESS;
}

// Leaves the outcome where GetOverlappedResult later picks it up: the status in Internal, the byte
// count in InternalHigh.
void RecordResult(OVERLAPPED* overlapped, DWORD error, DWORD moved) {
  overlapped->Internal = StatusFromError(error);
  overlapped->InternalHigh = moved;
}

// The event of an OVERLAPPED; its low bit is a flag for completion ports.
HANDLE EventOf(const OVERLAPPED* overlapped) {
  // A field holding 0x105 yields the handle 0x104. A field with no handle yields null with or
  // without the flag, and callers take null as "no event to signal".
  return reinterpret_cast<HANDLE>(reinterpret_cast<uintptr_t>(overlapped->hEvent) & ~static_cast<uintptr_t>(1));
}

// Shared body of ReadFile and WriteFile. The transfer is finished before this returns, even on an
// overlapped handle, so the call never reports a pending operation; the OVERLAPPED merely supplies
// the offset and receives the result.
BOOL ReadOrWrite(HANDLE hFile, bool reading, void* buffer, DWORD count, LPDWORD moved, LPOVERLAPPED overlapped) {
  // Cleared first so that the early failures below also report 0 bytes.
  if (moved) *moved = 0;
  std::shared_ptr<FileObject> file = Win32Internal::LookupFile(hFile);
  if (!file) return FALSE;
  // An overlapped handle has no file pointer that callers may rely on, so each request must bring
  // its own offset.
  if (file->IsOverlapped() && !overlapped) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  DWORD done = 0;
  DWORD error = Transfer(*file, reading, buffer, count, overlapped, &done);
  if (overlapped) {
    RecordResult(overlapped, error, done);
    // The result is recorded before the event is set, so a thread woken by it finds the final
    // status. End of file counts as a completion; other errors leave the event untouched and reach
    // the caller through the return value.
    if ((error == ERROR_SUCCESS || error == ERROR_HANDLE_EOF) && EventOf(overlapped)) SetEvent(EventOf(overlapped));
  }
  if (moved) *moved = done;
  if (error != ERROR_SUCCESS) {
    SetLastError(error);
    return FALSE;
  }
  return TRUE;
}

// Carries the arguments of a completion routine through the single integer parameter of an APC. It
// lives on the heap because it has to outlast ReadOrWriteEx.
struct Completion {
  LPOVERLAPPED_COMPLETION_ROUTINE routine;
  DWORD error;
  DWORD bytes;
  LPOVERLAPPED overlapped;
};

// Runs as the queued APC and owns its parameter: it calls the routine once, then frees the record.
void CALLBACK RunCompletion(ULONG_PTR parameter) {
  Completion* completion = reinterpret_cast<Completion*>(parameter);
  completion->routine(completion->error, completion->bytes, completion->overlapped);
  delete completion;
}

// Shared body of ReadFileEx and WriteFileEx. The transfer happens at once, but the routine is
// queued to the calling thread instead of being called here, so callers keep the usual order: the
// request returns first and the completion comes later.
BOOL ReadOrWriteEx(HANDLE hFile, bool reading, void* buffer, DWORD count, LPOVERLAPPED overlapped,
                   LPOVERLAPPED_COMPLETION_ROUTINE routine) {
  std::shared_ptr<FileObject> file = Win32Internal::LookupFile(hFile);
  if (!file) return FALSE;
  if (!file->IsOverlapped() || !overlapped || !routine) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  DWORD done = 0;
  DWORD error = Transfer(*file, reading, buffer, count, overlapped, &done);
  // End of file is not a failed request here: it is passed to the routine as its error argument.
  // For other errors no routine is queued, and the caller must rely on the return value.
  if (error != ERROR_SUCCESS && error != ERROR_HANDLE_EOF) {
    SetLastError(error);
    return FALSE;
  }
  RecordResult(overlapped, error, done);
  Completion* completion = new Completion{routine, error, done, overlapped};
  // Once queued, the record belongs to RunCompletion. If queuing fails nobody else will free it,
  // so it is deleted here.
  if (!QueueUserAPC(&RunCompletion, GetCurrentThread(), reinterpret_cast<ULONG_PTR>(completion))) {
    delete completion;
    return FALSE;
  }
  return TRUE;
}

// The position SetFilePointer(Ex) would move to, or false with the error set.
bool TargetPosition(const FileObject& file, int64_t distance, DWORD method, int64_t* target) {
  int64_t base;
  if (method == FILE_BEGIN) {
    base = 0;
  } else if (method == FILE_CURRENT) {
    base = lseek(file.Descriptor(), 0, SEEK_CUR);
  } else if (method == FILE_END) {
    FileStatus status;
    // The end is taken from the file's size, not by seeking there, so the pointer has not moved if
    // the target is refused. A failed query gives -1 and joins the error check shared with
    // FILE_CURRENT.
    base = Win32Internal::QueryDescriptorStatus(file.Descriptor(), &status) ? static_cast<int64_t>(status.size) : -1;
  } else {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  if (base < 0) {
    Win32Internal::SetLastErrorFromErrno(errno);
    return false;
  }
  // Comparing against INT64_MAX - distance avoids the signed overflow that adding first could
  // cause. From position 10, a distance of -10 lands on 0 and is accepted, while -11 is refused. A
  // target past INT64_MAX gets the same error.
  if ((distance > 0 && base > INT64_MAX - distance) || base + distance < 0) {
    SetLastError(ERROR_NEGATIVE_SEEK);
    return false;
  }
  *target = base + distance;
  return true;
}

// Looks up a handle for the functions that need a file pointer. Null means failure, and for an
// unseekable file such as a pipe the error is set here.
std::shared_ptr<FileObject> SeekableFile(HANDLE hFile) {
  std::shared_ptr<FileObject> file = Win32Internal::LookupFile(hFile);
  if (file && !file->IsSeekable()) {
    SetLastError(ERROR_INVALID_FUNCTION);
    return nullptr;
  }
  return file;
}

// A share mode that refuses both readers and writers excludes the other
// processes too: such an open with write access holds an open-file-description
// lock on the whole file for the handle's life (the descriptor and its
// duplicates), and any open of a file that another description holds so fails
// here as Windows' sharing violation does. False: refused.
bool ClaimCrossProcessShare(int fd, DWORD access, DWORD share, const FileStatus& status) {
  // Devices, pipes and folders take no part in the locking and are accepted.
  if (!S_ISREG(status.mode)) return true;
  const bool exclusive = Win32Internal::AccessWrites(access) &&
                         (share & (FILE_SHARE_READ | FILE_SHARE_WRITE)) == 0;
  // Zeroing the structure matters beyond tidiness: open-file-description lock commands require
  // l_pid to be 0.
  struct flock lock = {};
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  // A length of 0 reaches to the end of the file however far it grows.
  lock.l_len = 0;
  if (exclusive) {
    lock.l_type = F_WRLCK;
    // A write lock needs a descriptor opened for writing, which holds because exclusive implies
    // write access. EAGAIN and EACCES are the answers for a lock held elsewhere.
    if (fcntl(fd, F_OFD_SETLK, &lock) == 0) return true;
    return errno != EAGAIN && errno != EACCES;  // a file system without locks: as before
  }
  lock.l_type = F_RDLCK;
  // Only asks whether a read lock would be granted and takes none. The kernel changes l_type to
  // F_UNLCK when nothing conflicts; otherwise it fills in the lock that stands in the way.
  if (fcntl(fd, F_OFD_GETLK, &lock) != 0) return true;
  return lock.l_type == F_UNLCK;
}

// Makes the handle of a file opened (and, when reserved, entered in the
// open-file table) by CreateFileA.
HANDLE RegisterOpenedFile(int fd, const std::string& path, const FileStatus& opened, DWORD access, DWORD share,
                          DWORD flags, bool reserved) {
  // The sequential hint only widens the kernel's read-ahead; a file opened to
  // read that fits in the default window is read ahead whole without it, so
  // the system call is left out for the many small files the program reads.
  const bool fitsReadAhead = !Win32Internal::AccessWrites(access) && opened.size <= kDefaultReadAhead;
  if ((flags & FILE_FLAG_SEQUENTIAL_SCAN) && !fitsReadAhead) posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  if (flags & FILE_FLAG_RANDOM_ACCESS) posix_fadvise(fd, 0, 0, POSIX_FADV_RANDOM);
  FileObject::Options options;
  options.access = access;
  options.share = share;
  options.flags = flags;
  options.reserved = reserved;
  return Win32Internal::RegisterObject(std::make_shared<FileObject>(fd, path, opened, options));
}

}  // namespace

// Failure is INVALID_HANDLE_VALUE, not null, with the reason in the last error. Both routes
// through the function take a sharing reservation, open the file, check for other processes and
// end in RegisterOpenedFile; they differ in whether the reservation comes before or after the
// open.
HANDLE CreateFileA(LPCSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode,
                   LPSECURITY_ATTRIBUTES lpSecurityAttributes, DWORD dwCreationDisposition,
                   DWORD dwFlagsAndAttributes, HANDLE hTemplateFile) {
  (void)lpSecurityAttributes;
  (void)hTemplateFile;
  if (!lpFileName || !*lpFileName) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  bool writes = Win32Internal::AccessWrites(dwDesiredAccess);
  // The dispositions are consecutive numbers from CREATE_NEW (1) to TRUNCATE_EXISTING (5), so a
  // range test covers them. Only TRUNCATE_EXISTING insists on write access; CREATE_ALWAYS may
  // empty a file for a handle that cannot write.
  if (dwCreationDisposition < CREATE_NEW || dwCreationDisposition > TRUNCATE_EXISTING ||
      (dwCreationDisposition == TRUNCATE_EXISTING && !writes)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  bool truncates = dwCreationDisposition == CREATE_ALWAYS || dwCreationDisposition == TRUNCATE_EXISTING;

  // Opening an existing file to read: open the path as given first and check
  // the descriptor, one path walk instead of two. Anything else (a name that
  // needs the case-insensitive search, an unreadable file, a refused open)
  // takes the general path below.
  if (dwCreationDisposition == OPEN_EXISTING && !writes) {
    std::string converted = Win32ConvertPath(lpFileName);
    std::string resolved;
    if (!converted.empty() && Win32Internal::ResolveProvenMisspelled(converted, &resolved)) converted = resolved;
    int fd = converted.empty() ? -1 : open(converted.c_str(), OpenFlags(dwDesiredAccess, dwFlagsAndAttributes));
    if (fd >= 0) {
      FileStatus opened;
      if (!Win32Internal::QueryDescriptorStatus(fd, &opened)) {
        // close may overwrite errno, so the value is saved first. Until the descriptor is passed
        // to RegisterOpenedFile, each early return has to close it.
        int error = errno;
        close(fd);
        Win32Internal::SetLastErrorFromErrnoForPath(error, converted);
        return INVALID_HANDLE_VALUE;
      }
      // open succeeds on a folder for reading, so its kind has to be checked afterwards.
      if (S_ISDIR(opened.mode) && !(dwFlagsAndAttributes & FILE_FLAG_BACKUP_SEMANTICS)) {
        close(fd);
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
      }
      // Reservations go by device and inode, not by path, so two names of one file meet in the
      // same entry.
      if (!Win32Internal::ReserveOpenFile(opened.device, opened.inode, dwDesiredAccess, dwShareMode)) {
        close(fd);
        SetLastError(ERROR_SHARING_VIOLATION);
        return INVALID_HANDLE_VALUE;
      }
      if (!ClaimCrossProcessShare(fd, dwDesiredAccess, dwShareMode, opened)) {
        close(fd);
        // The reservation was already entered, so a refusal at this stage must take it back or
        // later opens would be measured against a handle that does not exist.
        Win32Internal::ReleaseOpenFile(opened.device, opened.inode, dwDesiredAccess, dwShareMode);
        SetLastError(ERROR_SHARING_VIOLATION);
        return INVALID_HANDLE_VALUE;
      }
      HANDLE handle =
          RegisterOpenedFile(fd, converted, opened, dwDesiredAccess, dwShareMode, dwFlagsAndAttributes, true);
      SetLastError(ERROR_SUCCESS);
      return handle;
    }
  }

  FileStatus status;
  std::string path;
  bool exists = Win32Internal::ResolvePathAndStatus(lpFileName, &path, &status);
  // A missing file is acceptable only for CREATE_NEW, CREATE_ALWAYS and OPEN_ALWAYS, which go on
  // to create it. Any other look-up error, such as a denied folder, ends the call for every
  // disposition.
  if (!exists && (errno != ENOENT || dwCreationDisposition == OPEN_EXISTING ||
                  dwCreationDisposition == TRUNCATE_EXISTING)) {
    Win32Internal::SetLastErrorFromErrnoForPath(errno, path);
    return INVALID_HANDLE_VALUE;
  }
  if (exists) {
    if (dwCreationDisposition == CREATE_NEW) {
      SetLastError(ERROR_FILE_EXISTS);
      return INVALID_HANDLE_VALUE;
    }
    bool folder = S_ISDIR(status.mode);
    // A folder can be opened only with backup semantics and without writing or truncating. A
    // read-only file refuses CREATE_ALWAYS even when the handle asks just for reading, since its
    // content would be lost.
    if ((folder && (!(dwFlagsAndAttributes & FILE_FLAG_BACKUP_SEMANTICS) || writes || truncates)) ||
        (Win32Internal::IsReadOnlyMode(status.mode) && (writes || truncates))) {
      SetLastError(ERROR_ACCESS_DENIED);
      return INVALID_HANDLE_VALUE;
    }
    // Here the reservation precedes the open, so a conflicting request is refused before the file
    // is touched. The failure exits below release it when exists is true.
    if (!Win32Internal::ReserveOpenFile(status.device, status.inode, dwDesiredAccess, dwShareMode)) {
      SetLastError(ERROR_SHARING_VIOLATION);
      return INVALID_HANDLE_VALUE;
    }
  }

  int flags = OpenFlags(dwDesiredAccess, dwFlagsAndAttributes);
  int fd;
  if (exists) {
    fd = open(path.c_str(), flags);
    if (fd < 0 && errno == EACCES && !writes && !Win32Internal::AccessReads(dwDesiredAccess))
      fd = open(path.c_str(), O_PATH | O_CLOEXEC);  // attribute-only access to an unreadable file
  } else {
    // The permission bits apply to later opens only, so a file created read-only can still be
    // written through this first handle.
    mode_t mode = (dwFlagsAndAttributes & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666;
    // O_EXCL guarantees that this call creates the file. If someone else made it since the
    // look-up, open fails with EEXIST instead of returning a file whose sharing was never checked.
    fd = open(path.c_str(), flags | O_CREAT | O_EXCL, mode);
  }
  if (fd < 0) {
    int error = errno;
    if (exists) Win32Internal::ReleaseOpenFile(status.device, status.inode, dwDesiredAccess, dwShareMode);
    if (!exists && error == EEXIST)
      SetLastError(dwCreationDisposition == CREATE_NEW ? ERROR_FILE_EXISTS : ERROR_SHARING_VIOLATION);
    else
      Win32Internal::SetLastErrorFromErrnoForPath(error, path);
    return INVALID_HANDLE_VALUE;
  }

  // Before any truncation: a file another process holds exclusively stays whole.
  FileStatus claimed;
  if (Win32Internal::QueryDescriptorStatus(fd, &claimed) &&
      !ClaimCrossProcessShare(fd, dwDesiredAccess, dwShareMode, claimed)) {
    close(fd);
    if (exists) Win32Internal::ReleaseOpenFile(status.device, status.inode, dwDesiredAccess, dwShareMode);
    if (!exists) unlink(path.c_str());
    SetLastError(ERROR_SHARING_VIOLATION);
    return INVALID_HANDLE_VALUE;
  }
  int failure = 0;
  if (exists && truncates) {
    // A descriptor without write access cannot be truncated. CREATE_ALWAYS with read-only access
    // therefore opens a second, short-lived descriptor for writing just to empty the file.
    if (writes) {
      if (ftruncate(fd, 0) != 0) failure = errno;
    } else {
      int writer = open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
      if (writer < 0)
        failure = errno;
      else
        close(writer);
    }
  }
  FileStatus opened;
  // Queried after the truncation, so the status given to the new handle shows the emptied file and
  // not its former size.
  if (!failure && !Win32Internal::QueryDescriptorStatus(fd, &opened)) failure = errno;
  if (failure) {
    close(fd);
    if (exists) Win32Internal::ReleaseOpenFile(status.device, status.inode, dwDesiredAccess, dwShareMode);
    Win32Internal::SetLastErrorFromErrnoForPath(failure, path);
    return INVALID_HANDLE_VALUE;
  }
  bool reserved = exists;
  if (exists && (opened.device != status.device || opened.inode != status.inode)) {
    // Replaced between the look-up and the open: move the reservation over.
    Win32Internal::ReleaseOpenFile(status.device, status.inode, dwDesiredAccess, dwShareMode);
    reserved = false;
  }
  // A file just created, or one that took the place of the file looked up, has no reservation
  // under its own device and inode yet.
  if (!reserved) reserved = Win32Internal::ReserveOpenFile(opened.device, opened.inode, dwDesiredAccess, dwShareMode);

  HANDLE handle = RegisterOpenedFile(fd, path, opened, dwDesiredAccess, dwShareMode, dwFlagsAndAttributes, reserved);
  // Callers of CREATE_ALWAYS and OPEN_ALWAYS learn from the last error whether the file was there
  // before: the handle is valid either way, with ERROR_ALREADY_EXISTS for an old file and
  // ERROR_SUCCESS for a new one.
  bool reportsExisting = dwCreationDisposition == CREATE_ALWAYS || dwCreationDisposition == OPEN_ALWAYS;
  SetLastError(reportsExisting && exists ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return handle;
}

BOOL ReadFile(HANDLE hFile, LPVOID lpBuffer, DWORD nNumberOfBytesToRead, LPDWORD lpNumberOfBytesRead,
              LPOVERLAPPED lpOverlapped) {
  return ReadOrWrite(hFile, true, lpBuffer, nNumberOfBytesToRead, lpNumberOfBytesRead, lpOverlapped);
}

BOOL WriteFile(HANDLE hFile, LPCVOID lpBuffer, DWORD nNumberOfBytesToWrite, LPDWORD lpNumberOfBytesWritten,
               LPOVERLAPPED lpOverlapped) {
  return ReadOrWrite(hFile, false, const_cast<void*>(lpBuffer), nNumberOfBytesToWrite, lpNumberOfBytesWritten,
                     lpOverlapped);
}

BOOL ReadFileEx(HANDLE hFile, LPVOID lpBuffer, DWORD nNumberOfBytesToRead, LPOVERLAPPED lpOverlapped,
                LPOVERLAPPED_COMPLETION_ROUTINE lpCompletionRoutine) {
  return ReadOrWriteEx(hFile, true, lpBuffer, nNumberOfBytesToRead, lpOverlapped, lpCompletionRoutine);
}

BOOL WriteFileEx(HANDLE hFile, LPCVOID lpBuffer, DWORD nNumberOfBytesToWrite, LPOVERLAPPED lpOverlapped,
                 LPOVERLAPPED_COMPLETION_ROUTINE lpCompletionRoutine) {
  return ReadOrWriteEx(hFile, false, const_cast<void*>(lpBuffer), nNumberOfBytesToWrite, lpOverlapped,
                       lpCompletionRoutine);
}

BOOL GetOverlappedResult(HANDLE hFile, LPOVERLAPPED lpOverlapped, LPDWORD lpNumberOfBytesTransferred, BOOL bWait) {
  if (!Win32Internal::LookupFile(hFile)) return FALSE;
  if (!lpOverlapped) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // The transfers above store a final status before they return, so for them this wait is skipped.
  // A status still pending after the wait, or one with no event to wait on, is reported as
  // incomplete.
  if (lpOverlapped->Internal == STATUS_PENDING) {
    if (!bWait || !EventOf(lpOverlapped) || WaitForSingleObject(EventOf(lpOverlapped), INFINITE) != WAIT_OBJECT_0 ||
        lpOverlapped->Internal == STATUS_PENDING) {
      SetLastError(ERROR_IO_INCOMPLETE);
      return FALSE;
    }
  }
  // The count is delivered before the error is examined, so a caller also gets it when the
  // operation ended in an error.
  if (lpNumberOfBytesTransferred) *lpNumberOfBytesTransferred = static_cast<DWORD>(lpOverlapped->InternalHigh);
  DWORD error = ErrorFromStatus(lpOverlapped->Internal);
  if (error != ERROR_SUCCESS) {
    SetLastError(error);
    return FALSE;
  }
  return TRUE;
}

BOOL SetFilePointerEx(HANDLE hFile, LARGE_INTEGER liDistanceToMove, PLARGE_INTEGER lpNewFilePointer,
                      DWORD dwMoveMethod) {
  std::shared_ptr<FileObject> file = SeekableFile(hFile);
  if (!file) return FALSE;
  int64_t target;
  if (!TargetPosition(*file, liDistanceToMove.QuadPart, dwMoveMethod, &target)) return FALSE;
  if (lseek(file->Descriptor(), target, SEEK_SET) < 0) {
    Win32Internal::SetLastErrorFromErrno(errno);
    return FALSE;
  }
  if (lpNewFilePointer) lpNewFilePointer->QuadPart = target;
  return TRUE;
}

DWORD SetFilePointer(HANDLE hFile, LONG lDistanceToMove, LONG* lpDistanceToMoveHigh, DWORD dwMoveMethod) {
  std::shared_ptr<FileObject> file = SeekableFile(hFile);
  if (!file) return INVALID_SET_FILE_POINTER;
  // With a high half the two words form one signed 64-bit distance: high -1 and low -10 give -10,
  // high 1 and low 0 give 4294967296. The casts to unsigned stop a negative low word from spilling
  // into the upper half. Without a high half the low word alone is signed.
  int64_t distance = lpDistanceToMoveHigh
                         ? static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(*lpDistanceToMoveHigh))
                                                 << 32) |
                                                static_cast<uint32_t>(lDistanceToMove))
                         : lDistanceToMove;
  int64_t target;
  if (!TargetPosition(*file, distance, dwMoveMethod, &target)) return INVALID_SET_FILE_POINTER;
  // A position beyond 32 bits cannot be returned without the high word. The test comes before the
  // seek, so the file pointer stays where it was.
  if (!lpDistanceToMoveHigh && target > 0xFFFFFFFFLL) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_SET_FILE_POINTER;
  }
  if (lseek(file->Descriptor(), target, SEEK_SET) < 0) {
    Win32Internal::SetLastErrorFromErrno(errno);
    return INVALID_SET_FILE_POINTER;
  }
  if (lpDistanceToMoveHigh) *lpDistanceToMoveHigh = static_cast<LONG>(static_cast<uint64_t>(target) >> 32);
  // 0xFFFFFFFF is both the failure value and a valid low word, for instance for position
  // 4294967295. Clearing the last error lets callers tell the two apart.
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(target);
}

BOOL SetEndOfFile(HANDLE hFile) {
  std::shared_ptr<FileObject> file = SeekableFile(hFile);
  if (!file) return FALSE;
  if (!file->CanWrite()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  // The file pointer marks the new end: a longer file is cut there, and a shorter one grows with
  // bytes that read as zero.
  off_t position = lseek(file->Descriptor(), 0, SEEK_CUR);
  if (position < 0 || ftruncate(file->Descriptor(), position) != 0) {
    Win32Internal::SetLastErrorFromErrno(errno);
    return FALSE;
  }
  return TRUE;
}

BOOL GetFileSizeEx(HANDLE hFile, PLARGE_INTEGER lpFileSize) {
  std::shared_ptr<FileObject> file = Win32Internal::LookupFile(hFile);
  if (!file) return FALSE;
  FileStatus status;
  if (!Win32Internal::QueryDescriptorStatus(file->Descriptor(), &status)) {
    Win32Internal::SetLastErrorFromErrno(errno);
    return FALSE;
  }
  if (lpFileSize) lpFileSize->QuadPart = static_cast<LONGLONG>(status.size);
  return TRUE;
}

// Answers from the handle's own record without a system call, so growth or truncation since the
// open does not show; GetFileSizeEx gives the present size.
BOOL GetFileSizeWhenOpened(HANDLE hFile, PLARGE_INTEGER lpFileSize) {
  std::shared_ptr<FileObject> file = Win32Internal::LookupFile(hFile);
  if (!file) return FALSE;
  if (lpFileSize) lpFileSize->QuadPart = static_cast<LONGLONG>(file->SizeWhenOpened());
  return TRUE;
}

// A file of 5 GiB returns 1073741824 with a high word of 1. A low word of 0xFFFFFFFF equals
// INVALID_FILE_SIZE, so the last error is cleared on success to tell it from a failure.
DWORD GetFileSize(HANDLE hFile, LPDWORD lpFileSizeHigh) {
  LARGE_INTEGER size;
  if (!GetFileSizeEx(hFile, &size)) return INVALID_FILE_SIZE;
  if (lpFileSizeHigh) *lpFileSizeHigh = static_cast<DWORD>(static_cast<uint64_t>(size.QuadPart) >> 32);
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(size.QuadPart);
}

BOOL GetFileInformationByHandle(HANDLE hFile, LPBY_HANDLE_FILE_INFORMATION lpFileInformation) {
  std::shared_ptr<FileObject> file = Win32Internal::LookupFile(hFile);
  if (!file) return FALSE;
  FileStatus status;
  if (!Win32Internal::QueryDescriptorStatus(file->Descriptor(), &status)) {
    Win32Internal::SetLastErrorFromErrno(errno);
    return FALSE;
  }
  if (!lpFileInformation) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  lpFileInformation->dwFileAttributes = status.attributes;
  lpFileInformation->ftCreationTime = status.creationTime;
  lpFileInformation->ftLastAccessTime = status.lastAccessTime;
  lpFileInformation->ftLastWriteTime = status.lastWriteTime;
  // Folds the upper half of the device number into the lower so that both contribute to the 32-bit
  // serial. Together with the file index below, which is the inode in two halves, it lets callers
  // compare whether two handles refer to one file.
  lpFileInformation->dwVolumeSerialNumber = static_cast<DWORD>(status.device ^ (status.device >> 32));
  lpFileInformation->nFileSizeHigh = static_cast<DWORD>(status.size >> 32);
  lpFileInformation->nFileSizeLow = static_cast<DWORD>(status.size);
  lpFileInformation->nNumberOfLinks = status.links;
  lpFileInformation->nFileIndexHigh = static_cast<DWORD>(status.inode >> 32);
  lpFileInformation->nFileIndexLow = static_cast<DWORD>(status.inode);
  return TRUE;
}

BOOL GetFileTime(HANDLE hFile, LPFILETIME lpCreationTime, LPFILETIME lpLastAccessTime, LPFILETIME lpLastWriteTime) {
  BY_HANDLE_FILE_INFORMATION information;
  if (!GetFileInformationByHandle(hFile, &information)) return FALSE;
  if (lpCreationTime) *lpCreationTime = information.ftCreationTime;
  if (lpLastAccessTime) *lpLastAccessTime = information.ftLastAccessTime;
  if (lpLastWriteTime) *lpLastWriteTime = information.ftLastWriteTime;
  return TRUE;
}

namespace {

// Common part of starting and awaiting write-back; the flags choose which. It requires write
// access, and a file without a range to speak of, such as a pipe, succeeds with nothing done.
BOOL SyncFileRange(HANDLE hFile, uint64_t offset, uint64_t count, unsigned int flags) {
  std::shared_ptr<FileObject> file = Win32Internal::LookupFile(hFile);
  if (!file) return FALSE;
  if (!file->CanWrite()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  // The early return for 0 is needed because sync_file_range reads a length of 0 as "through to
  // the end of the file".
  if (count == 0 || !file->IsSeekable()) return TRUE;
  // The offset is checked first so that the subtraction cannot wrap around; then offset plus count
  // is known to fit in a signed 64-bit position.
  if (offset > uint64_t(INT64_MAX) || count > uint64_t(INT64_MAX) - offset) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (sync_file_range(file->Descriptor(), off64_t(offset), off64_t(count), flags) == 0) return TRUE;
  const int error = errno;
  // A file system without write-back of ranges: a start is only a hint, a
  // wait is a flush of the whole file.
  if (error == ENOSYS || error == EINVAL || error == ESPIPE || error == EOPNOTSUPP) {
    if (!(flags & SYNC_FILE_RANGE_WAIT_AFTER) || fsync(file->Descriptor()) == 0) return TRUE;
    Win32Internal::SetLastErrorFromErrno(errno);
    return FALSE;
  }
  Win32Internal::SetLastErrorFromErrno(error);
  return FALSE;
}

}  // namespace

// Starts writing the range's dirty pages without waiting for them to finish. Success is no proof
// that the data has reached the disk.
BOOL StartFileWriteBack(HANDLE hFile, uint64_t offset, uint64_t count) {
  return SyncFileRange(hFile, offset, count, SYNC_FILE_RANGE_WRITE);
}

// Waits for pages already being written, starts those that are dirty, then waits for these too.
// Without the first wait, a page changed again during an earlier write-back could be passed over.
// The call does not flush file metadata or the disk's own cache; FlushFileBuffers is the one that
// asks for durability.
BOOL WaitForFileWriteBack(HANDLE hFile, uint64_t offset, uint64_t count) {
  return SyncFileRange(hFile, offset, count,
                       SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER);
}

BOOL FlushFileBuffers(HANDLE hFile) {
  std::shared_ptr<FileObject> file = Win32Internal::LookupFile(hFile);
  if (!file) return FALSE;
  if (!file->CanWrite()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  // fsync rejects pipes and similar files, so they are skipped and count as flushed.
  if (file->IsSeekable() && fsync(file->Descriptor()) != 0) {
    Win32Internal::SetLastErrorFromErrno(errno);
    return FALSE;
  }
  return TRUE;
}
