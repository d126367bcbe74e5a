/*
 * Turns statx results into Win32 attributes and times, and keeps the process-wide table of open
 * files behind the share modes. The table is keyed by device and inode, so different spellings and
 * hard links of one file meet in the same entries. An open reserves its access and share pair with
 * ReserveOpenFile, and the FileObject made for it gives the same pair back when destroyed. Path
 * look-ups report failure through errno, which callers must read before another call changes it.
 */
#include "Platform/Win32/Win32FileObject.h"

#include "Platform/Win32/Win32.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <mutex>

namespace Win32Internal {

namespace {

// Access and share mode of one reservation. Several handles on a file may hold equal entries,
// hence the multimap.
struct OpenEntry {
  DWORD access;
  DWORD share;
};

struct OpenFiles {
  std::mutex lock;
  std::multimap<std::pair<uint64_t, uint64_t>, OpenEntry> entries;
};

OpenFiles& Registry() {
  static OpenFiles* files = new OpenFiles;  // outlives static destructors
  return *files;
}

FILETIME FromTimestamp(const statx_timestamp& time) { return Win32FileTimeFromUnix(time.tv_sec, time.tv_nsec); }

// lastWriteTime has to be set before creationTime, which falls back on it when the file system
// reports no birth time. Folders report size 0 whatever space their entries take.
void FillStatus(const struct statx& info, FileStatus* status) {
  uint32_t mode = info.stx_mode;
  status->mode = mode;
  if (S_ISDIR(mode))
    status->attributes = FILE_ATTRIBUTE_DIRECTORY;
  else if (S_ISREG(mode))
    status->attributes = FILE_ATTRIBUTE_ARCHIVE | (IsReadOnlyMode(mode) ? FILE_ATTRIBUTE_READONLY : 0);
  else
    status->attributes = FILE_ATTRIBUTE_NORMAL;
  status->lastWriteTime = FromTimestamp(info.stx_mtime);
  status->lastAccessTime = FromTimestamp(info.stx_atime);
  status->creationTime = (info.stx_mask & STATX_BTIME) ? FromTimestamp(info.stx_btime) : status->lastWriteTime;
  status->size = S_ISDIR(mode) ? 0 : info.stx_size;
  // Major number in the high half, minor in the low: major 8, minor 1 gives 0x800000001.
  status->device = (static_cast<uint64_t>(info.stx_dev_major) << 32) | info.stx_dev_minor;
  status->inode = info.stx_ino;
  status->links = info.stx_nlink;
}

bool Query(int dirFd, const char* path, int flags, FileStatus* status) {
  struct statx info;
  // status is untouched on failure, and errno is that of statx.
  if (statx(dirFd, path, flags | AT_STATX_SYNC_AS_STAT, STATX_BASIC_STATS | STATX_BTIME, &info) != 0) return false;
  FillStatus(info, status);
  return true;
}

// Sharing must hold both ways: the held handle has to allow the new access, and the new share mode
// the access already held. A reader sharing only FILE_SHARE_READ blocks a later writer, and a
// writer already there blocks a reader that does not offer FILE_SHARE_WRITE.
bool Conflicts(DWORD heldAccess, DWORD heldShare, DWORD access, DWORD share) {
  // Handles without data access (attributes only) take no part in sharing.
  bool held = AccessReads(heldAccess) || AccessWrites(heldAccess);
  bool wanted = AccessReads(access) || AccessWrites(access);
  if (!held || !wanted) return false;
  if (AccessReads(access) && !(heldShare & FILE_SHARE_READ)) return true;
  if (AccessWrites(access) && !(heldShare & FILE_SHARE_WRITE)) return true;
  if (AccessReads(heldAccess) && !(share & FILE_SHARE_READ)) return true;
  if (AccessWrites(heldAccess) && !(share & FILE_SHARE_WRITE)) return true;
  return false;
}

}  // namespace

bool QueryPathStatus(const std::string& path, FileStatus* status) {
  if (Query(AT_FDCWD, path.c_str(), 0, status)) return true;
  int error = errno;
  // A symbolic link whose target is missing gives ENOENT when followed; the second query then
  // describes the link itself, so it still counts as an existing entry. If that fails too, the
  // first error is restored.
  if (error == ENOENT && Query(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, status)) return true;
  errno = error;
  return false;
}

// Tries the cheapest answer first: a spelling already known to be wrong, then the path as spelled,
// then the search ignoring case. On success path holds the name that was found on disk.
bool ResolvePathAndStatus(const char* name, std::string* path, FileStatus* status) {
  std::string converted = Win32ConvertPath(name);
  // A path in a folder already resolved ignoring case is not looked up as
  // spelled first: the unchanged folders show that spelling names nothing.
  if (!converted.empty() && ResolveProvenMisspelled(converted, path)) return QueryPathStatus(*path, status);
  if (!converted.empty() && QueryPathStatus(converted, status)) {
    *path = std::move(converted);
    return true;
  }
  *path = converted.empty() ? std::string() : ResolveConvertedMissing(converted);
  if (path->empty()) {
    errno = ENOENT;
    return false;
  }
  return QueryPathStatus(*path, status);
}

// AT_EMPTY_PATH with an empty name makes statx examine fd itself, so this works even after the
// file was renamed or unlinked.
bool QueryDescriptorStatus(int fd, FileStatus* status) { return Query(fd, "", AT_EMPTY_PATH, status); }

// Only the owner's write bit counts: mode 0444 is read-only, 0644 is not. Folders never are.
bool IsReadOnlyMode(uint32_t mode) { return !S_ISDIR(mode) && !(mode & S_IWUSR); }

bool AccessReads(DWORD access) { return access & (GENERIC_READ | GENERIC_ALL | FILE_READ_DATA); }

bool AccessWrites(DWORD access) {
  return access & (GENERIC_WRITE | GENERIC_ALL | FILE_WRITE_DATA | FILE_APPEND_DATA);
}

// Check and insertion share one lock; otherwise two conflicting opens could both pass the check.
// Handles without data access are entered too, since IsOpenWithoutDeleteSharing looks at every
// entry.
bool ReserveOpenFile(uint64_t device, uint64_t inode, DWORD access, DWORD share) {
  OpenFiles& files = Registry();
  std::lock_guard<std::mutex> guard(files.lock);
  auto range = files.entries.equal_range({device, inode});
  for (auto it = range.first; it != range.second; ++it)
    if (Conflicts(it->second.access, it->second.share, access, share)) return false;
  files.entries.emplace(std::make_pair(device, inode), OpenEntry{access, share});
  return true;
}

void ReleaseOpenFile(uint64_t device, uint64_t inode, DWORD access, DWORD share) {
  OpenFiles& files = Registry();
  std::lock_guard<std::mutex> guard(files.lock);
  auto range = files.entries.equal_range({device, inode});
  for (auto it = range.first; it != range.second; ++it) {
    // Equal entries are interchangeable, so one is removed and the rest stay for the other
    // handles.
    if (it->second.access == access && it->second.share == share) {
      files.entries.erase(it);
      return;
    }
  }
}

bool IsOpenWithoutDeleteSharing(uint64_t device, uint64_t inode) {
  OpenFiles& files = Registry();
  std::lock_guard<std::mutex> guard(files.lock);
  auto range = files.entries.equal_range({device, inode});
  for (auto it = range.first; it != range.second; ++it)
    if (!(it->second.share & FILE_SHARE_DELETE)) return true;
  return false;
}

// Reserves nothing itself: options.reserved says that the caller has done so with the same access
// and share.
FileObject::FileObject(int fd, std::string path, const FileStatus& status, const Options& options)
    : m_fd(fd),
      m_path(std::move(path)),
      m_device(status.device),
      m_inode(status.inode),
      m_sizeWhenOpened(status.size),
      m_options(options),
      m_seekable(S_ISREG(status.mode) || S_ISBLK(status.mode)),
      m_pipe(S_ISFIFO(status.mode) || S_ISSOCK(status.mode)) {}

FileObject::~FileObject() {
  // Linux lets an open file lose its name; the data goes once the last descriptor and link are
  // gone.
  if ((m_options.flags & FILE_FLAG_DELETE_ON_CLOSE) && !m_path.empty()) unlink(m_path.c_str());
  if (m_options.ownsDescriptor && m_fd >= 0) close(m_fd);
  // Comes after close, so a conflicting open is refused until the descriptor is gone.
  if (m_options.reserved) ReleaseOpenFile(m_device, m_inode, m_options.access, m_options.share);
}

bool FileObject::IsOverlapped() const { return m_options.flags & FILE_FLAG_OVERLAPPED; }
bool FileObject::IsUnbuffered() const { return m_options.flags & FILE_FLAG_NO_BUFFERING; }

std::shared_ptr<FileObject> LookupFile(HANDLE handle) {
  std::shared_ptr<FileObject> file = LookupObjectAs<FileObject>(handle);
  if (!file) SetLastError(ERROR_INVALID_HANDLE);
  return file;
}

}  // namespace Win32Internal
