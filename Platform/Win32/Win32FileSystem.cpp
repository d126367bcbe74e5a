// Operations on files and folders by name: attributes, delete, copy, move,
// folders, temporary names and full path names.
#include "Platform/Win32/Win32File.h"

#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32FileObject.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

using Win32Internal::FileStatus;

namespace {

// Carries out the Win32 calls that name files and folders by means of POSIX calls. A call turns
// its names into Linux paths, queries the status where a Windows rule depends on it (folders,
// read-only files, open handles), makes the system call, and turns a failure into the thread's
// last error. Copies run through CopyFileCore, which a move also uses when a rename cannot cross
// file systems. The share-mode records behind IsOpenWithoutDeleteSharing belong to the handle
// code; the only state kept here is the counter for temporary names. errno must be read or saved
// before another call can change it.
constexpr DWORD kCopyChunk = 1u << 20;

// Always returns false, so that a check can set the error and leave in one statement; in the BOOL
// functions the result converts to FALSE.
bool Fail(DWORD error) {
  SetLastError(error);
  return false;
}

// Whether an existing entry may be deleted or replaced: read-only files and
// files this process has open without FILE_SHARE_DELETE may not.
bool MayRemove(const FileStatus& status) {
  // This test comes first, so a file that is both read-only and open reports ERROR_ACCESS_DENIED.
  if (Win32Internal::IsReadOnlyMode(status.mode)) return Fail(ERROR_ACCESS_DENIED);
  if (Win32Internal::IsOpenWithoutDeleteSharing(status.device, status.inode)) return Fail(ERROR_SHARING_VIOLATION);
  return true;
}

LARGE_INTEGER Large(uint64_t value) {
  LARGE_INTEGER result;
  result.QuadPart = static_cast<LONGLONG>(value);
  return result;
}

// Copies the data of source to a new or truncated target.
BOOL CopyFileCore(LPCSTR source, LPCSTR target, LPPROGRESS_ROUTINE progress, LPVOID data, LPBOOL cancel,
                  bool failIfExists) {
  if (!source || !target) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // The resolved paths serve the status checks here and the time stamps at the end; CreateFileA
  // below is given the names as the caller spelled them.
  std::string sourcePath = Win32ResolvePath(source);
  std::string targetPath = Win32ResolvePath(target);
  FileStatus sourceStatus, targetStatus;
  if (!Win32Internal::QueryPathStatus(sourcePath, &sourceStatus)) {
    Win32Internal::SetLastErrorFromErrnoForPath(errno, sourcePath);
    return FALSE;
  }
  if (sourceStatus.attributes & FILE_ATTRIBUTE_DIRECTORY) return Fail(ERROR_ACCESS_DENIED);
  // A failed query is no error here: the target usually does not exist yet, and CreateFileA
  // reports whatever else is wrong with it.
  if (Win32Internal::QueryPathStatus(targetPath, &targetStatus)) {
    // Device and inode are compared instead of the path texts, so a hard link, a symbolic link or
    // another spelling of the source also counts as the same file.
    if (targetStatus.device == sourceStatus.device && targetStatus.inode == sourceStatus.inode)
      return Fail(ERROR_SHARING_VIOLATION);  // copying a file onto itself would empty it
    // Tested before the folder check: with failIfExists an existing folder gives
    // ERROR_FILE_EXISTS, without it ERROR_ACCESS_DENIED.
    if (failIfExists) return Fail(ERROR_FILE_EXISTS);
    if (targetStatus.attributes & FILE_ATTRIBUTE_DIRECTORY) return Fail(ERROR_ACCESS_DENIED);
  }

  // The source is opened before the target, so a source that cannot be read leaves an existing
  // target with its contents.
  HANDLE in = CreateFileA(source, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN,
                          nullptr);
  if (in == INVALID_HANDLE_VALUE) return FALSE;
  // CREATE_NEW makes the creation itself fail if a target has appeared since the check above;
  // CREATE_ALWAYS empties an existing one.
  HANDLE out = CreateFileA(target, GENERIC_WRITE, 0, nullptr, failIfExists ? CREATE_NEW : CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
  if (out == INVALID_HANDLE_VALUE) {
    // Closing the source may change the last error, so the reason for the failed open is saved
    // across it.
    DWORD error = GetLastError();
    CloseHandle(in);
    SetLastError(error);
    return FALSE;
  }

  std::vector<char> buffer(kCopyChunk);
  // The size at the time of the status query, used for the progress figures only. Both copy loops
  // run until the source ends, whatever this number says.
  uint64_t total = sourceStatus.size;
  uint64_t copied = 0;
  DWORD error = ERROR_SUCCESS;
  bool keepPartial = false;
  bool reporting = progress != nullptr;
  // Tells the caller's routine how far the copy is; false means that the copy has to end, with
  // error already set. PROGRESS_QUIET stops the reports but not the copy. PROGRESS_CANCEL and
  // PROGRESS_STOP both end it, and only the latter keeps the partial target.
  auto report = [&](DWORD reason) {
    if (!reporting) return true;
    DWORD answer = progress(Large(total), Large(copied), Large(total), Large(copied), 1, reason, in, out, data);
    if (answer == PROGRESS_QUIET) reporting = false;
    if (answer == PROGRESS_CANCEL || answer == PROGRESS_STOP) {
      error = ERROR_REQUEST_ABORTED;
      keepPartial = answer == PROGRESS_STOP;
      return false;
    }
    return true;
  };
  // The first report comes before any byte moves. A routine that answers PROGRESS_QUIET here
  // clears reporting, so the copy can still take the kernel path below if there is no cancel flag.
  const bool started = report(CALLBACK_STREAM_SWITCH);
  if (started) {
    // Without progress or cancel the kernel copies the bytes itself (no
    // round trip through a buffer); a file system without it falls back to
    // reading and writing before anything was copied.
    if (!reporting && !cancel) {
      std::shared_ptr<Win32Internal::FileObject> inFile = Win32Internal::LookupFile(in);
      std::shared_ptr<Win32Internal::FileObject> outFile = Win32Internal::LookupFile(out);
      while (inFile && outFile) {
        // With null offsets the call uses and advances the file positions of both descriptors, so
        // each round continues where the last one ended, by at most 1 MiB.
        const ssize_t moved = copy_file_range(inFile->Descriptor(), nullptr, outFile->Descriptor(), nullptr,
                                              kCopyChunk, 0);
        if (moved > 0) {
          copied += uint64_t(moved);
          continue;
        }
        // Zero is the end of the source. If it comes at once, copied is still 0 and the loop below
        // reads the source itself; for an empty file its first read ends the copy.
        if (moved == 0) break;
        // These errors lead to the fallback only while nothing has moved. After the first bytes
        // they end the copy, because the loop below starts only with copied at 0.
        if (copied == 0 && (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP)) break;
        error = Win32Internal::ErrorFromErrno(errno);
        break;
      }
    }
  }
  if (started && error == ERROR_SUCCESS && copied == 0) {
    for (;;) {
      // The flag is looked at before each chunk, so a request set during a chunk takes effect once
      // that chunk of up to 1 MiB is written.
      if (cancel && *cancel) {
        error = ERROR_REQUEST_ABORTED;
        break;
      }
      DWORD read = 0;
      if (!ReadFile(in, buffer.data(), kCopyChunk, &read, nullptr)) {
        error = GetLastError();
        break;
      }
      if (read == 0) break;
      DWORD written = 0;
      if (!WriteFile(out, buffer.data(), read, &written, nullptr)) {
        error = GetLastError();
        break;
      }
      copied += written;
      // report has already set error and keepPartial when it returns false, so leaving the loop is
      // enough.
      if (!report(CALLBACK_CHUNK_FINISHED)) break;
    }
  }

  std::shared_ptr<Win32Internal::FileObject> outFile = Win32Internal::LookupFile(out);
  if (error == ERROR_SUCCESS && outFile) {
    // The copy keeps the last write time and the read-only attribute.
    struct timespec times[2];
    // Only the write time comes from the source; the access time becomes the present moment. This
    // has to follow the last write, which would set a new write time.
    clock_gettime(CLOCK_REALTIME, &times[0]);
    struct stat info;
    if (stat(sourcePath.c_str(), &info) == 0) {
      times[1] = info.st_mtim;
      futimens(outFile->Descriptor(), times);
      // Works on the open descriptor, so a read-only mode taken from the source cannot get in the
      // way of the writes already done. The mask drops the file type bits of st_mode.
      fchmod(outFile->Descriptor(), info.st_mode & 07777);
    }
  }
  // This reference would keep the file object, and the descriptor it owns, alive beyond
  // CloseHandle.
  outFile.reset();
  CloseHandle(in);
  CloseHandle(out);
  if (error != ERROR_SUCCESS) {
    // An unfinished target is removed after its handle is closed, unless PROGRESS_STOP asked to
    // keep it. The error is set last, since the clean-up may change it.
    if (!keepPartial) unlink(Win32ResolvePath(target).c_str());
    SetLastError(error);
    return FALSE;
  }
  return TRUE;
}

// Renames without replacing: renameat2 where the file system has it, else a
// hard link and unlink for files.
int RenameNoReplace(const std::string& from, const std::string& to, bool folder) {
  // The kernel checks for the target and renames in one step. The function returns 0 or an errno
  // value, and the caller works with that value, not with errno.
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  int error = errno;
  // Only these three mean that the flag is not available here. Others, such as EEXIST, go straight
  // back, and EXDEV makes MoveFileExA copy instead.
  if (error != EINVAL && error != ENOSYS && error != ENOTSUP) return error;
  // Linux does not hard-link folders, so the target is looked for first. lstat rather than stat
  // makes a dangling link count as an existing target.
  if (folder) {
    struct stat status;
    if (lstat(to.c_str(), &status) == 0) return EEXIST;
    return rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
  }
  // link fails with EEXIST if the new name is taken, so nothing gets replaced; the old name goes
  // only after the new one exists.
  if (link(from.c_str(), to.c_str()) != 0) return errno;
  unlink(from.c_str());
  return 0;
}

// Gives successive GetTempFileNameA calls within one second different starting numbers, also when
// they come from several threads.
std::atomic<unsigned> g_tempCounter{0};

}  // namespace

// Keeps only the attribute bits of the full query; on INVALID_FILE_ATTRIBUTES the last error set
// by that query tells why.
DWORD GetFileAttributesA(LPCSTR lpFileName) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExA(lpFileName, GetFileExInfoStandard, &data)) return INVALID_FILE_ATTRIBUTES;
  return data.dwFileAttributes;
}

BOOL GetFileAttributesExA(LPCSTR lpFileName, GET_FILEEX_INFO_LEVELS fInfoLevelId, LPVOID lpFileInformation) {
  if (fInfoLevelId != GetFileExInfoStandard || !lpFileInformation) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::string path;
  return Win32GetFileAttributesAndPath(lpFileName, static_cast<WIN32_FILE_ATTRIBUTE_DATA*>(lpFileInformation), &path);
}

// Answers the attributes together with the Linux path found on the way, which spares the caller a
// second look-up. Both outputs are written only on success.
BOOL Win32GetFileAttributesAndPath(LPCSTR lpFileName, WIN32_FILE_ATTRIBUTE_DATA* data, std::string* resolved) {
  if (!data || !resolved) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::string path;
  FileStatus status;
  const bool exists = Win32Internal::ResolvePathAndStatus(lpFileName, &path, &status);
  // Checked before errno is used: without a path there is nothing that errno could be reported
  // for.
  if (path.empty()) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return FALSE;
  }
  if (!exists) {
    Win32Internal::SetLastErrorFromErrnoForPath(errno, path);
    return FALSE;
  }
  data->dwFileAttributes = status.attributes;
  data->ftCreationTime = status.creationTime;
  data->ftLastAccessTime = status.lastAccessTime;
  data->ftLastWriteTime = status.lastWriteTime;
  // Windows splits the size into two 32-bit halves: 5 GiB gives 1 in the high part and 1073741824
  // in the low part.
  data->nFileSizeHigh = static_cast<DWORD>(status.size >> 32);
  data->nFileSizeLow = static_cast<DWORD>(status.size);
  *resolved = std::move(path);
  return TRUE;
}

// Only FILE_ATTRIBUTE_READONLY has an effect, stored as the owner's write bit: mode 0644 becomes
// 0444 with it, and 0444 becomes 0644 again without it. Other attribute bits are ignored without
// an error.
BOOL SetFileAttributesA(LPCSTR lpFileName, DWORD dwFileAttributes) {
  const std::string path = Win32ResolvePath(lpFileName);
  if (path.empty()) return Fail(ERROR_PATH_NOT_FOUND);
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) {
    Win32Internal::SetLastErrorFromErrnoForPath(errno, path);
    return FALSE;
  }
  const mode_t mode = (dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0 ? (info.st_mode & ~mode_t(S_IWUSR))
                                                                       : (info.st_mode | S_IWUSR);
  if (chmod(path.c_str(), mode & 07777) != 0) {
    Win32Internal::SetLastErrorFromErrnoForPath(errno, path);
    return FALSE;
  }
  return TRUE;
}

// unlink looks at the permissions of the folder, not those of the file, so the Windows rules for
// read-only and open files have to be enforced by MayRemove beforehand.
BOOL DeleteFileA(LPCSTR lpFileName) {
  std::string path = Win32ResolvePath(lpFileName);
  if (path.empty()) return Fail(ERROR_PATH_NOT_FOUND);
  FileStatus status;
  if (!Win32Internal::QueryPathStatus(path, &status)) {
    Win32Internal::SetLastErrorFromErrnoForPath(errno, path);
    return FALSE;
  }
  if (status.attributes & FILE_ATTRIBUTE_DIRECTORY) return Fail(ERROR_ACCESS_DENIED);
  if (!MayRemove(status)) return FALSE;
  if (unlink(path.c_str()) != 0) {
    Win32Internal::SetLastErrorFromErrnoForPath(errno, path);
    return FALSE;
  }
  return TRUE;
}

// Passes neither a progress routine nor a cancel flag, which is what lets CopyFileCore leave the
// copying to the kernel.
BOOL CopyFileA(LPCSTR lpExistingFileName, LPCSTR lpNewFileName, BOOL bFailIfExists) {
  return CopyFileCore(lpExistingFileName, lpNewFileName, nullptr, nullptr, nullptr, bFailIfExists);
}

// Of the copy flags only COPY_FILE_FAIL_IF_EXISTS is looked at.
BOOL CopyFileExA(LPCSTR lpExistingFileName, LPCSTR lpNewFileName, LPPROGRESS_ROUTINE lpProgressRoutine,
                 LPVOID lpData, LPBOOL pbCancel, DWORD dwCopyFlags) {
  return CopyFileCore(lpExistingFileName, lpNewFileName, lpProgressRoutine, lpData, pbCancel,
                      dwCopyFlags & COPY_FILE_FAIL_IF_EXISTS);
}

// Without MOVEFILE_REPLACE_EXISTING an existing target makes the move fail; a file may still be
// copied to another file system.
BOOL MoveFileA(LPCSTR lpExistingFileName, LPCSTR lpNewFileName) {
  return MoveFileExA(lpExistingFileName, lpNewFileName, MOVEFILE_COPY_ALLOWED);
}

// Write-through for a move: the moved file's data and the folder entry that now
// names it reach the disk before the move reports success.
static void FlushMovedFile(const std::string& path) {
  // A descriptor open for reading is enough for fsync. Nothing here reports a failure, as the move
  // itself is already done.
  int file = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (file >= 0) {
    fsync(file);
    close(file);
  }
  // The folder is the text before the last slash: "/a/b" gives "/a", "/b" gives "/", and a bare
  // "b" gives ".".
  const std::string::size_type slash = path.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
  int directory = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (directory >= 0) {
    fsync(directory);
    close(directory);
  }
}

// Sorts a move into three cases: source and target are one entry (a change of letter case), the
// target exists (replace it or fail), or the target is free (RenameNoReplace). A file that has to
// go to another file system is copied and then deleted.
BOOL MoveFileExA(LPCSTR lpExistingFileName, LPCSTR lpNewFileName, DWORD dwFlags) {
  if (dwFlags & MOVEFILE_DELAY_UNTIL_REBOOT) return Fail(ERROR_NOT_SUPPORTED);
  if (!lpExistingFileName || !lpNewFileName) return Fail(ERROR_INVALID_PARAMETER);
  std::string from = Win32ResolvePath(lpExistingFileName);
  std::string to = Win32ResolvePath(lpNewFileName);
  if (from.empty() || to.empty()) return Fail(ERROR_PATH_NOT_FOUND);
  FileStatus source, target;
  if (!Win32Internal::QueryPathStatus(from, &source)) {
    Win32Internal::SetLastErrorFromErrnoForPath(errno, from);
    return FALSE;
  }
  // A move takes the old name away, so it needs the same sharing permission as a delete.
  if (Win32Internal::IsOpenWithoutDeleteSharing(source.device, source.inode)) return Fail(ERROR_SHARING_VIOLATION);
  bool folder = source.attributes & FILE_ATTRIBUTE_DIRECTORY;
  bool targetExists = Win32Internal::QueryPathStatus(to, &target);
  // Path look-up can ignore case, so for a move of a.txt to A.TXT both names may lead to the one
  // existing file.
  if (targetExists && target.device == source.device && target.inode == source.inode) {
    // The same entry: a change of letter case only (or nothing at all).
    to = Win32Internal::ResolvePathExceptLast(lpNewFileName);
    // to now ends in the caller's own spelling, A.TXT in the example, and differs from the
    // existing a.txt. If the two are equal there is nothing to rename.
    if (to == from) return TRUE;
    if (rename(from.c_str(), to.c_str()) != 0) {
      Win32Internal::SetLastErrorFromErrnoForPath(errno, to);
      return FALSE;
    }
    return TRUE;
  }

  int error;
  if (targetExists && (dwFlags & MOVEFILE_REPLACE_EXISTING)) {
    // rename by itself would let a folder take the place of an empty folder; here a folder on
    // either side is refused.
    if (folder || (target.attributes & FILE_ATTRIBUTE_DIRECTORY)) return Fail(ERROR_ACCESS_DENIED);
    // rename does not look at the target's own permission bits, so read-only and open targets are
    // stopped here.
    if (!MayRemove(target)) return FALSE;
    error = rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
  } else if (targetExists) {
    return Fail(ERROR_ALREADY_EXISTS);
  } else {
    error = RenameNoReplace(from, to, folder);
  }
  // A rename cannot cross file systems. Folders are not copied, so for them EXDEV is reported as
  // the error.
  if (error == EXDEV && !folder && (dwFlags & MOVEFILE_COPY_ALLOWED)) {
    if (!CopyFileA(lpExistingFileName, lpNewFileName, !(dwFlags & MOVEFILE_REPLACE_EXISTING))) return FALSE;
    // The source is deleted only after CopyFileA has reported success, so a failed copy leaves it
    // in place.
    if (unlink(from.c_str()) != 0) {
      Win32Internal::SetLastErrorFromErrnoForPath(errno, from);
      return FALSE;
    }
    return TRUE;
  }
  if (error != 0) {
    Win32Internal::SetLastErrorFromErrnoForPath(error, to);
    return FALSE;
  }
  if (dwFlags & MOVEFILE_WRITE_THROUGH) FlushMovedFile(to);
  return TRUE;
}

// The security attributes are ignored; the folder gets mode 0777 less the bits of the process's
// umask.
BOOL CreateDirectoryA(LPCSTR lpPathName, LPSECURITY_ATTRIBUTES lpSecurityAttributes) {
  (void)lpSecurityAttributes;
  std::string path = Win32ResolvePath(lpPathName);
  if (path.empty()) return Fail(ERROR_PATH_NOT_FOUND);
  if (mkdir(path.c_str(), 0777) != 0) {
    Win32Internal::SetLastErrorFromErrnoForPath(errno, path);
    return FALSE;
  }
  return TRUE;
}

BOOL RemoveDirectoryA(LPCSTR lpPathName) {
  std::string path = Win32ResolvePath(lpPathName);
  if (path.empty()) return Fail(ERROR_PATH_NOT_FOUND);
  if (rmdir(path.c_str()) != 0) {
    // Saved because the status query below may change errno.
    int error = errno;
    FileStatus status;
    // rmdir gives ENOTDIR both when the path names a file and when a part before the last is a
    // file. Only in the first case does the status query succeed, and the answer is
    // ERROR_DIRECTORY.
    if (error == ENOTDIR && Win32Internal::QueryPathStatus(path, &status))
      SetLastError(ERROR_DIRECTORY);
    else
      Win32Internal::SetLastErrorFromErrnoForPath(error, path);
    return FALSE;
  }
  return TRUE;
}

// Returns the length without the terminator when the path fits, otherwise the size needed with it:
// "/tmp/" gives 5 for a buffer of 6 and 6 for a buffer of 5. An unset or empty TMPDIR means /tmp.
DWORD GetTempPathA(DWORD nBufferLength, LPSTR lpBuffer) {
  const char* variable = getenv("TMPDIR");
  std::string folder = variable && *variable ? variable : "/tmp";
  if (folder.back() != '/') folder += '/';
  if (!lpBuffer || folder.size() + 1 > nBufferLength) return static_cast<DWORD>(folder.size() + 1);
  memcpy(lpBuffer, folder.c_str(), folder.size() + 1);
  return static_cast<DWORD>(folder.size());
}

// With a nonzero uUnique only the name is built, and no file is made or looked for. With 0 a free
// number is searched for and its empty file stays on disk, which reserves the name.
UINT GetTempFileNameA(LPCSTR lpPathName, LPCSTR lpPrefixString, UINT uUnique, LPSTR lpTempFileName) {
  if (!lpPathName || !lpTempFileName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::string folder = Win32ResolvePath(lpPathName);
  if (folder.empty()) folder = ".";
  if (folder.back() != '/') folder += '/';
  std::string prefix = lpPrefixString ? std::string(lpPrefixString).substr(0, 3) : std::string();
  // At most three characters of prefix and up to four hexadecimal digits: prefix "abc" and number
  // 0x1A2B give "abc1A2B.TMP".
  auto nameFor = [&](unsigned number) {
    char text[16];
    snprintf(text, sizeof(text), "%X.TMP", number & 0xFFFF);
    return folder + prefix + text;
  };
  if (uUnique != 0) {
    std::string name = nameFor(uUnique);
    // No buffer size is passed in, so the caller's buffer is taken to hold MAX_PATH characters
    // with the terminator.
    if (name.size() + 1 > MAX_PATH) {
      SetLastError(ERROR_BUFFER_OVERFLOW);
      return 0;
    }
    memcpy(lpTempFileName, name.c_str(), name.size() + 1);
    return uUnique & 0xFFFF;
  }
  unsigned start = (static_cast<unsigned>(getpid()) * 7919u + static_cast<unsigned>(time(nullptr)) +
                    g_tempCounter.fetch_add(1)) & 0xFFFF;
  // Tries each 16-bit number at most once and wraps round: from 0xFFFF the next step gives 0,
  // which is skipped, and then 1.
  for (unsigned step = 0; step < 0x10000; ++step) {
    unsigned number = (start + step) & 0xFFFF;
    // 0 is the return value for failure, so it cannot be the number of a file.
    if (number == 0) continue;
    std::string name = nameFor(number);
    if (name.size() + 1 > MAX_PATH) {
      SetLastError(ERROR_BUFFER_OVERFLOW);
      return 0;
    }
    // O_EXCL makes the test and the creation one step, so two processes cannot both get the same
    // name.
    int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      close(fd);
      memcpy(lpTempFileName, name.c_str(), name.size() + 1);
      return number;
    }
    // Only a taken name is worth another number; an error such as a missing folder would come back
    // for each of them.
    if (errno != EEXIST) {
      Win32Internal::SetLastErrorFromErrnoForPath(errno, name);
      return 0;
    }
  }
  SetLastError(ERROR_FILE_EXISTS);
  return 0;
}

// Folds "." and ".." as text, without asking whether the entries exist: "/a/./b/../c/" becomes
// "/a/c/". The return value follows the same convention as in GetTempPathA.
DWORD GetFullPathNameA(LPCSTR lpFileName, DWORD nBufferLength, LPSTR lpBuffer, LPSTR* lpFilePart) {
  std::string converted = Win32ConvertPath(lpFileName);
  if (converted.empty()) {
    SetLastError(ERROR_INVALID_NAME);
    return 0;
  }
  // Remembered here because splitting into parts loses a slash at the end.
  bool trailing = converted.size() > 1 && converted.back() == '/';
  std::string absolute = Win32Internal::MakeAbsolute(converted);
  std::vector<std::string> parts;
  size_t start = 1;
  while (start <= absolute.size()) {
    size_t slash = absolute.find('/', start);
    if (slash == std::string::npos) slash = absolute.size();
    std::string part = absolute.substr(start, slash - start);
    if (part == "..") {
      // At the root there is nothing left to drop, so "/../a" becomes "/a".
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = slash + 1;
  }
  std::string full;
  for (const std::string& part : parts) full += "/" + part;
  if (full.empty()) full = "/";
  if (trailing && full.back() != '/') full += '/';
  if (!lpBuffer || full.size() + 1 > nBufferLength) return static_cast<DWORD>(full.size() + 1);
  memcpy(lpBuffer, full.c_str(), full.size() + 1);
  // Points into the caller's own buffer, behind the last slash: at "c" for "/a/c". A path that
  // ends in a slash has no file part and gives null.
  if (lpFilePart) {
    size_t last = full.rfind('/');
    *lpFilePart = (full.back() == '/') ? nullptr : lpBuffer + last + 1;
  }
  return static_cast<DWORD>(full.size());
}

BOOL CreateHardLinkA(LPCSTR lpFileName, LPCSTR lpExistingFileName, LPSECURITY_ATTRIBUTES lpSecurityAttributes) {
  (void)lpSecurityAttributes;
  if (!lpFileName || !lpExistingFileName) return Fail(ERROR_INVALID_PARAMETER);
  const std::string existing = Win32ResolvePath(lpExistingFileName);
  const std::string name = Win32ResolvePath(lpFileName);
  if (existing.empty() || name.empty()) return Fail(ERROR_PATH_NOT_FOUND);
  FileStatus status;
  if (!Win32Internal::QueryPathStatus(existing, &status)) {
    Win32Internal::SetLastErrorFromErrnoForPath(errno, existing);
    return FALSE;
  }
  if (status.attributes & FILE_ATTRIBUTE_DIRECTORY) return Fail(ERROR_ACCESS_DENIED);
  if (link(existing.c_str(), name.c_str()) != 0) {
    const int error = errno;
    // Mapped here so that a taken name gives ERROR_ALREADY_EXISTS whatever the general errno
    // mapping says.
    if (error == EEXIST) return Fail(ERROR_ALREADY_EXISTS);
    Win32Internal::SetLastErrorFromErrnoForPath(error, name);
    return FALSE;
  }
  return TRUE;
}
