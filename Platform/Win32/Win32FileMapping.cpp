// File mappings over mmap: CreateFileMappingA, MapViewOfFile, UnmapViewOfFile.
#include "Platform/Win32/Win32File.h"

#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32FileObject.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>

namespace {

// Every multiple of 65536 is also a multiple of the 4, 16 or 64 KiB pages Linux uses, so an offset
// that passes this test meets the page alignment mmap asks for.
constexpr uint64_t kAllocationGranularity = 65536;

// Takes ownership of fd and closes it when the last reference goes. Views already mapped stay
// usable after that, because mmap keeps its own hold on the file.
class MappingObject : public Win32Internal::KernelObject {
 public:
  MappingObject(int fd, uint64_t size, bool writable) : m_fd(fd), m_size(size), m_writable(writable) {}
  ~MappingObject() override { close(m_fd); }

  int Descriptor() const { return m_fd; }
  uint64_t Size() const { return m_size; }
  bool IsWritable() const { return m_writable; }

 private:
  int m_fd;  // a descriptor of our own: the file handle may be closed first
  uint64_t m_size;
  bool m_writable;
};

// The views handed out, by base address, with their lengths.
struct Views {
  // Guards lengths. munmap and msync need a length that callers pass only as a base address, so a
  // view missing from the map can be neither unmapped nor flushed.
  std::mutex lock;
  std::map<uintptr_t, size_t> lengths;
};

// Allocated once and never freed, so static destructors that still unmap views at exit find the
// map intact.
Views& AllViews() {
  static Views* views = new Views;
  return *views;
}

}  // namespace

HANDLE CreateFileMappingA(HANDLE hFile, LPSECURITY_ATTRIBUTES lpFileMappingAttributes, DWORD flProtect,
                          DWORD dwMaximumSizeHigh, DWORD dwMaximumSizeLow, LPCSTR lpName) {
  (void)lpFileMappingAttributes;
  (void)lpName;
  uint64_t size = (static_cast<uint64_t>(dwMaximumSizeHigh) << 32) | dwMaximumSizeLow;
  // Only the low byte holds the page protection; higher bits of flProtect are dropped unread.
  // PAGE_WRITECOPY leaves writable false, since its views write to private pages and never to the
  // file.
  DWORD protection = flProtect & 0xFF;
  bool writable = protection == PAGE_READWRITE;
  if (protection != PAGE_READONLY && protection != PAGE_READWRITE && protection != PAGE_WRITECOPY) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }

  int fd;
  if (hFile == INVALID_HANDLE_VALUE) {
    if (size == 0) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    // Anonymous memory gets a descriptor too, so MapViewOfFile treats both kinds alike. A new
    // memfd is empty; ftruncate gives it its size, filled with zeros.
    fd = memfd_create("Win32FileMapping", MFD_CLOEXEC);
    if (fd < 0 || ftruncate(fd, static_cast<off_t>(size)) != 0) {
      // Saved first, because close may overwrite errno.
      int error = errno;
      if (fd >= 0) close(fd);
      Win32Internal::SetLastErrorFromErrno(error);
      return nullptr;
    }
  } else {
    std::shared_ptr<Win32Internal::FileObject> file = Win32Internal::LookupFile(hFile);
    if (!file) return nullptr;
    // Read access is needed for every protection, as each view is mapped with PROT_READ.
    if (!file->CanRead() || (writable && !file->CanWrite())) {
      SetLastError(ERROR_ACCESS_DENIED);
      return nullptr;
    }
    Win32Internal::FileStatus status;
    if (!Win32Internal::QueryDescriptorStatus(file->Descriptor(), &status)) {
      Win32Internal::SetLastErrorFromErrno(errno);
      return nullptr;
    }
    // Size 0 means the file's present size. An empty file then still gives 0 and is refused, as
    // there would be nothing to map.
    if (size == 0) size = status.size;
    if (size == 0) {
      SetLastError(ERROR_FILE_INVALID);
      return nullptr;
    }
    if (size > status.size) {
      // A larger mapping grows the file, which needs write access.
      if (!writable) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
      }
      if (ftruncate(file->Descriptor(), static_cast<off_t>(size)) != 0) {
        Win32Internal::SetLastErrorFromErrno(errno);
        return nullptr;
      }
    }
    // The duplicate lets the caller close the file handle while the mapping lives on. From here fd
    // belongs to the MappingObject, whichever branch made it.
    fd = fcntl(file->Descriptor(), F_DUPFD_CLOEXEC, 0);
    if (fd < 0) {
      Win32Internal::SetLastErrorFromErrno(errno);
      return nullptr;
    }
  }
  HANDLE handle = Win32Internal::RegisterObject(std::make_shared<MappingObject>(fd, size, writable));
  SetLastError(ERROR_SUCCESS);
  return handle;
}

LPVOID MapViewOfFile(HANDLE hFileMappingObject, DWORD dwDesiredAccess, DWORD dwFileOffsetHigh,
                     DWORD dwFileOffsetLow, SIZE_T dwNumberOfBytesToMap) {
  // The shared_ptr keeps the descriptor open until this call ends, even if another thread closes
  // the mapping handle meanwhile.
  std::shared_ptr<MappingObject> mapping = Win32Internal::LookupObjectAs<MappingObject>(hFileMappingObject);
  if (!mapping) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  uint64_t offset = (static_cast<uint64_t>(dwFileOffsetHigh) << 32) | dwFileOffsetLow;
  if (offset % kAllocationGranularity != 0) {
    SetLastError(ERROR_MAPPED_ALIGNMENT);
    return nullptr;
  }
  // The first test must come first: it keeps Size() - offset from wrapping below zero in the
  // second.
  if (offset >= mapping->Size() || dwNumberOfBytesToMap > mapping->Size() - offset) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  // With a mapping of 100000 bytes, offset 65536 and a count of 0, the view is 34464 bytes long.
  size_t length = dwNumberOfBytesToMap ? dwNumberOfBytesToMap : static_cast<size_t>(mapping->Size() - offset);

  int protection = PROT_READ;
  int flags = MAP_SHARED;
  // Tested before FILE_MAP_COPY because FILE_MAP_ALL_ACCESS contains both bits and must give a
  // shared view, not a private one.
  if (dwDesiredAccess & FILE_MAP_WRITE) {  // FILE_MAP_ALL_ACCESS included
    if (!mapping->IsWritable()) {
      SetLastError(ERROR_ACCESS_DENIED);
      return nullptr;
    }
    protection |= PROT_WRITE;
  } else if (dwDesiredAccess & FILE_MAP_COPY) {
    protection |= PROT_WRITE;
    // Changed pages are copied for this view alone, so neither the file nor other views see the
    // writes. That is why no writable mapping is asked for.
    flags = MAP_PRIVATE;
  }
  void* base = mmap(nullptr, length, protection, flags, mapping->Descriptor(), static_cast<off_t>(offset));
  if (base == MAP_FAILED) {
    Win32Internal::SetLastErrorFromErrno(errno);
    return nullptr;
  }
  Views& views = AllViews();
  std::lock_guard<std::mutex> guard(views.lock);
  views.lengths[reinterpret_cast<uintptr_t>(base)] = length;
  return base;
}

BOOL UnmapViewOfFile(LPCVOID lpBaseAddress) {
  Views& views = AllViews();
  std::lock_guard<std::mutex> guard(views.lock);
  auto found = views.lengths.find(reinterpret_cast<uintptr_t>(lpBaseAddress));
  if (found == views.lengths.end()) {
    SetLastError(ERROR_INVALID_ADDRESS);
    return FALSE;
  }
  // Unmapping and erasing happen under one lock. The kernel may hand the same address to a
  // MapViewOfFile in another thread at once; its new entry has to wait for the lock and so cannot
  // be the one erased here.
  munmap(const_cast<void*>(lpBaseAddress), found->second);
  views.lengths.erase(found);
  return TRUE;
}

BOOL FlushViewOfFile(LPCVOID lpBaseAddress, SIZE_T dwNumberOfBytesToFlush) {
  Views& views = AllViews();
  // Held through msync so that UnmapViewOfFile cannot remove the pages meanwhile. Other threads
  // that map or unmap views wait for the disk too.
  std::lock_guard<std::mutex> guard(views.lock);
  // The address may lie inside a view. upper_bound gives the first view that starts above it, so
  // the one before is the only view that can contain it.
  auto found = views.lengths.upper_bound(reinterpret_cast<uintptr_t>(lpBaseAddress));
  if (found == views.lengths.begin()) {
    SetLastError(ERROR_INVALID_ADDRESS);
    return FALSE;
  }
  --found;
  const uintptr_t base = found->first;
  const uintptr_t address = reinterpret_cast<uintptr_t>(lpBaseAddress);
  if (address >= base + found->second) {
    SetLastError(ERROR_INVALID_ADDRESS);
    return FALSE;
  }
  // msync wants a page-aligned start.
  const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  // With 4096-byte pages, flushing 100 bytes at base + 5000 starts at base + 4096 and ends at base
  // + 5100.
  const uintptr_t start = address - (address - base) % page;
  // The count is compared with the bytes left in the view rather than added to the address first,
  // so a huge count cannot overflow; it is cut to the view's end.
  const uintptr_t end = dwNumberOfBytesToFlush == 0 || dwNumberOfBytesToFlush > base + found->second - address
                            ? base + found->second
                            : address + dwNumberOfBytesToFlush;
  if (msync(reinterpret_cast<void*>(start), end - start, MS_SYNC) != 0) {
    Win32Internal::SetLastErrorFromErrno(errno);
    return FALSE;
  }
  return TRUE;
}

BOOL DeviceIoControl(HANDLE hDevice, DWORD dwIoControlCode, LPVOID, DWORD, LPVOID, DWORD, LPDWORD lpBytesReturned,
                     LPVOID) {
  // LookupFile has already set ERROR_INVALID_HANDLE when it finds no file.
  if (!Win32Internal::LookupFile(hDevice)) return FALSE;
  if (lpBytesReturned != nullptr) *lpBytesReturned = 0;
  if (dwIoControlCode != FSCTL_SET_SPARSE) {
    SetLastError(ERROR_INVALID_FUNCTION);
    return FALSE;
  }
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}

BOOL GetFileOwnerNameA(LPCSTR lpFileName, LPSTR lpName, DWORD nSize) {
  Win32Internal::FileStatus status;
  std::string path;
  if (lpFileName == nullptr || lpName == nullptr || nSize == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!Win32Internal::ResolvePathAndStatus(lpFileName, &path, &status)) {
    Win32Internal::SetLastErrorFromErrnoForPath(errno, path);
    return FALSE;
  }
  struct stat info = {};
  if (stat(path.c_str(), &info) != 0) {
    Win32Internal::SetLastErrorFromErrnoForPath(errno, path);
    return FALSE;
  }
  // Room for the ten digits of the largest 32-bit uid and the NUL. The number stays the answer
  // unless the look-up below finds a name.
  char number[16];
  const char* name = number;
  std::snprintf(number, sizeof(number), "%u", static_cast<unsigned>(info.st_uid));
  struct passwd entry = {};
  struct passwd* result = nullptr;
  // pw_name points into this buffer, so it has to live until the name is copied out.
  char buffer[1024];
  if (getpwuid_r(info.st_uid, &entry, buffer, sizeof(buffer), &result) == 0 && result != nullptr &&
      result->pw_name != nullptr) {
    name = result->pw_name;
  }
  // The NUL counts: "1000" needs nSize 5. lpName is left untouched when it is too small.
  if (std::strlen(name) + 1 > nSize) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  std::memcpy(lpName, name, std::strlen(name) + 1);
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}
