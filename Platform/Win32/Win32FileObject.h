#pragma once
// File handles and file status shared by the file, find, mapping and process
// parts of our Win32 layer. Not part of the public interface.

#include "Platform/Win32/Win32Object.h"
#include "Platform/Win32/Win32Types.h"

#include <memory>
#include <string>

namespace Win32Internal {

// What a stat of a file tells the Win32 functions.
struct FileStatus {
  DWORD attributes = 0;
  FILETIME creationTime = {};  // birth time where recorded, else last write time
  FILETIME lastAccessTime = {};
  FILETIME lastWriteTime = {};
  uint64_t size = 0;  // 0 for folders, as on Windows
  uint64_t device = 0;
  uint64_t inode = 0;
  uint32_t links = 0;
  uint32_t mode = 0;  // st_mode
};

// Status of a path (following links; a dangling link reports itself). False
// with errno set on failure.
bool QueryPathStatus(const std::string& path, FileStatus* status);
// Win32ResolvePath and QueryPathStatus in one: a path that exists as spelled
// (the common case) is found by the status query alone. path receives the
// Linux path also when the entry does not exist (errno tells why).
bool ResolvePathAndStatus(const char* name, std::string* path, FileStatus* status);
// Win32ResolvePath for a converted path whose spelling as given names nothing
// (its status query has just failed): the same answer without looking that
// spelling up once more.
std::string ResolveConvertedMissing(const std::string& converted);
// The on-disk spelling of a converted path in a folder that an earlier
// look-up resolved ignoring case, while the folders it found that way are
// unchanged (so the path as spelled cannot exist); false when the caller must
// look the path up itself.
bool ResolveProvenMisspelled(const std::string& converted, std::string* resolved);
bool QueryDescriptorStatus(int fd, FileStatus* status);

// True for a file whose owner lacks write permission (FILE_ATTRIBUTE_READONLY).
bool IsReadOnlyMode(uint32_t mode);

// Share-mode bookkeeping between the open file handles of this process.
// Reserve checks one more open against the handles already open and records
// it; false means ERROR_SHARING_VIOLATION.
bool ReserveOpenFile(uint64_t device, uint64_t inode, DWORD access, DWORD share);
void ReleaseOpenFile(uint64_t device, uint64_t inode, DWORD access, DWORD share);
// True when a handle of this process has the file open without FILE_SHARE_DELETE.
bool IsOpenWithoutDeleteSharing(uint64_t device, uint64_t inode);

// The read/write part of an access mask.
bool AccessReads(DWORD access);
bool AccessWrites(DWORD access);

// A file, pipe or terminal behind a handle. Owns its descriptor unless told
// otherwise (the standard handles).
class FileObject : public KernelObject {
 public:
  struct Options {
    DWORD access = 0;  // the access mask asked for
    DWORD share = 0;
    DWORD flags = 0;  // FILE_FLAG_* bits
    bool reserved = false;  // ReserveOpenFile was called for device/inode
    bool ownsDescriptor = true;
  };

  FileObject(int fd, std::string path, const FileStatus& status, const Options& options);
  ~FileObject() override;

  int Descriptor() const { return m_fd; }
  const std::string& Path() const { return m_path; }
  bool CanRead() const { return AccessReads(m_options.access); }
  bool CanWrite() const { return AccessWrites(m_options.access); }
  bool IsOverlapped() const;
  bool IsUnbuffered() const;
  // Regular files and block devices: transfers at offsets, sizes, seeks.
  bool IsSeekable() const { return m_seekable; }
  // Pipes and sockets: an end of data reads as ERROR_BROKEN_PIPE.
  bool IsPipe() const { return m_pipe; }
  // The size from the status the object was made with (the file's at open).
  uint64_t SizeWhenOpened() const { return m_sizeWhenOpened; }

 private:
  int m_fd;
  std::string m_path;
  uint64_t m_device;
  uint64_t m_inode;
  uint64_t m_sizeWhenOpened;
  Options m_options;
  bool m_seekable;
  bool m_pipe;
};

// The file object of a handle; null (with ERROR_INVALID_HANDLE set) otherwise.
std::shared_ptr<FileObject> LookupFile(HANDLE handle);

}  // namespace Win32Internal
