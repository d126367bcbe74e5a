#pragma once
// Files, overlapped I/O, folder searches and file mappings of our Win32
// layer, over POSIX file descriptors. Every path goes through
// Win32ResolvePath (Win32Path.h): '\' or '/', case-insensitive look-up.
//
// Behaviour worth knowing:
// - File handles are kernel objects; CloseHandle closes the descriptor.
// - Share modes are enforced between the handles of this process (another
//   process is not seen): an open that the handles already open do not share
//   fails with ERROR_SHARING_VIOLATION, and so do deleting, renaming or
//   replacing a file that is open without FILE_SHARE_DELETE.
// - FILE_ATTRIBUTE_READONLY stands for "the owner has no write permission".
//   As on Windows such a file cannot be opened for writing, deleted or
//   replaced (ERROR_ACCESS_DENIED), whoever runs the program.
// - Regular files carry FILE_ATTRIBUTE_ARCHIVE, folders FILE_ATTRIBUTE_DIRECTORY;
//   other kinds of files FILE_ATTRIBUTE_NORMAL.
// - The creation time is the file's birth time where the file system records
//   one (statx), else its last write time.
// - Overlapped transfers (ReadFile/WriteFile with an OVERLAPPED on a handle
//   opened with FILE_FLAG_OVERLAPPED, ReadFileEx/WriteFileEx) are done at once
//   when issued; the OVERLAPPED record holds the result when the call
//   returns. ReadFile/WriteFile then signal its hEvent (SetEvent);
//   ReadFileEx/WriteFileEx queue the completion routine as an APC to the
//   calling thread, so it runs only when that thread waits alertably
//   (SleepEx, WaitForSingleObjectEx with bAlertable TRUE).
// - FILE_FLAG_NO_BUFFERING keeps Windows' rule: file offsets and byte counts
//   of reads and writes must be multiples of 512, else ERROR_INVALID_PARAMETER.
//   The data still goes through the system cache.

#include "Platform/Win32/Win32Error.h"
#include "Platform/Win32/Win32Path.h"
#include "Platform/Win32/Win32Types.h"

// Access rights.
#define GENERIC_READ 0x80000000u
#define GENERIC_WRITE 0x40000000u
#define GENERIC_EXECUTE 0x20000000u
#define GENERIC_ALL 0x10000000u
#define FILE_READ_DATA 0x00000001u
#define FILE_WRITE_DATA 0x00000002u
#define FILE_APPEND_DATA 0x00000004u
#define FILE_READ_ATTRIBUTES 0x00000080u
#define FILE_WRITE_ATTRIBUTES 0x00000100u

// Share modes.
#define FILE_SHARE_READ 0x00000001u
#define FILE_SHARE_WRITE 0x00000002u
#define FILE_SHARE_DELETE 0x00000004u

// Creation dispositions.
#define CREATE_NEW 1u
#define CREATE_ALWAYS 2u
#define OPEN_EXISTING 3u
#define OPEN_ALWAYS 4u
#define TRUNCATE_EXISTING 5u

// File attributes.
#define FILE_ATTRIBUTE_READONLY 0x00000001u
#define FILE_ATTRIBUTE_HIDDEN 0x00000002u
#define FILE_ATTRIBUTE_SYSTEM 0x00000004u
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010u
#define FILE_ATTRIBUTE_ARCHIVE 0x00000020u
#define FILE_ATTRIBUTE_DEVICE 0x00000040u
#define FILE_ATTRIBUTE_NORMAL 0x00000080u
#define FILE_ATTRIBUTE_TEMPORARY 0x00000100u
#define INVALID_FILE_ATTRIBUTES 0xFFFFFFFFu

// Flags of CreateFileA (high bits of dwFlagsAndAttributes).
#define FILE_FLAG_WRITE_THROUGH 0x80000000u
#define FILE_FLAG_OVERLAPPED 0x40000000u
#define FILE_FLAG_NO_BUFFERING 0x20000000u
#define FILE_FLAG_RANDOM_ACCESS 0x10000000u
#define FILE_FLAG_SEQUENTIAL_SCAN 0x08000000u
#define FILE_FLAG_DELETE_ON_CLOSE 0x04000000u
#define FILE_FLAG_BACKUP_SEMANTICS 0x02000000u

// Move methods of SetFilePointer(Ex).
#define FILE_BEGIN 0u
#define FILE_CURRENT 1u
#define FILE_END 2u
#define INVALID_SET_FILE_POINTER 0xFFFFFFFFu
#define INVALID_FILE_SIZE 0xFFFFFFFFu

// MoveFileExA flags.
#define MOVEFILE_REPLACE_EXISTING 0x00000001u
#define MOVEFILE_COPY_ALLOWED 0x00000002u
#define MOVEFILE_DELAY_UNTIL_REBOOT 0x00000004u
#define MOVEFILE_WRITE_THROUGH 0x00000008u

// CopyFileExA flags, progress answers and callback reasons.
#define COPY_FILE_FAIL_IF_EXISTS 0x00000001u
#define PROGRESS_CONTINUE 0u
#define PROGRESS_CANCEL 1u
#define PROGRESS_STOP 2u
#define PROGRESS_QUIET 3u
#define CALLBACK_CHUNK_FINISHED 0x00000000u
#define CALLBACK_STREAM_SWITCH 0x00000001u

// Status values kept in OVERLAPPED::Internal.
#ifndef STATUS_SUCCESS
#define STATUS_SUCCESS 0x00000000u
#endif
#ifndef STATUS_PENDING
#define STATUS_PENDING 0x00000103u
#endif
#ifndef STATUS_END_OF_FILE
#define STATUS_END_OF_FILE 0xC0000011u
#endif

// File mappings.
#ifndef PAGE_READONLY
#define PAGE_READONLY 0x02u
#endif
#ifndef PAGE_READWRITE
#define PAGE_READWRITE 0x04u
#endif
#ifndef PAGE_WRITECOPY
#define PAGE_WRITECOPY 0x08u
#endif
#define FILE_MAP_COPY 0x00000001u
#define FILE_MAP_WRITE 0x00000002u
#define FILE_MAP_READ 0x00000004u
#define FILE_MAP_ALL_ACCESS 0x000F001Fu

struct OVERLAPPED {
  ULONG_PTR Internal;      // status: STATUS_PENDING while running, then 0 or an error status
  ULONG_PTR InternalHigh;  // bytes transferred
  union {
    struct {
      DWORD Offset;  // file position of the transfer, low and high 32 bits
      DWORD OffsetHigh;
    };
    PVOID Pointer;
  };
  HANDLE hEvent;  // signalled by ReadFile/WriteFile; free for the caller with ReadFileEx/WriteFileEx
};
typedef OVERLAPPED* LPOVERLAPPED;

#define HasOverlappedIoCompleted(lpOverlapped) (((DWORD)(lpOverlapped)->Internal) != STATUS_PENDING)

// Completion routine of ReadFileEx/WriteFileEx: a Win32 error number (0,
// ERROR_HANDLE_EOF ...), the bytes transferred and the caller's OVERLAPPED.
typedef void(CALLBACK* LPOVERLAPPED_COMPLETION_ROUTINE)(DWORD dwErrorCode, DWORD dwNumberOfBytesTransfered,
                                                        LPOVERLAPPED lpOverlapped);

struct WIN32_FIND_DATAA {
  DWORD dwFileAttributes;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
  DWORD dwReserved0;
  DWORD dwReserved1;
  CHAR cFileName[MAX_PATH];
  CHAR cAlternateFileName[14];  // always empty: there are no short names
};
typedef WIN32_FIND_DATAA* PWIN32_FIND_DATAA;
typedef WIN32_FIND_DATAA* LPWIN32_FIND_DATAA;

enum GET_FILEEX_INFO_LEVELS { GetFileExInfoStandard, GetFileExMaxInfoLevel };

struct WIN32_FILE_ATTRIBUTE_DATA {
  DWORD dwFileAttributes;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
};
typedef WIN32_FILE_ATTRIBUTE_DATA* LPWIN32_FILE_ATTRIBUTE_DATA;

struct BY_HANDLE_FILE_INFORMATION {
  DWORD dwFileAttributes;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD dwVolumeSerialNumber;  // low 32 bits of the device number
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
  DWORD nNumberOfLinks;
  DWORD nFileIndexHigh;  // the inode number
  DWORD nFileIndexLow;
};
typedef BY_HANDLE_FILE_INFORMATION* LPBY_HANDLE_FILE_INFORMATION;

// Progress routine of CopyFileExA; answers PROGRESS_CONTINUE, PROGRESS_CANCEL
// (the copy is deleted), PROGRESS_STOP (the copy so far is kept) or
// PROGRESS_QUIET (no more calls).
typedef DWORD(CALLBACK* LPPROGRESS_ROUTINE)(LARGE_INTEGER TotalFileSize, LARGE_INTEGER TotalBytesTransferred,
                                            LARGE_INTEGER StreamSize, LARGE_INTEGER StreamBytesTransferred,
                                            DWORD dwStreamNumber, DWORD dwCallbackReason, HANDLE hSourceFile,
                                            HANDLE hDestinationFile, LPVOID lpData);

// Opens or creates a file (see the notes at the top). Returns
// INVALID_HANDLE_VALUE and sets the error on failure. With CREATE_ALWAYS and
// OPEN_ALWAYS the error is ERROR_ALREADY_EXISTS after opening an existing file,
// else 0. A folder opens only with FILE_FLAG_BACKUP_SEMANTICS. Template handles
// and security attributes are ignored.
HANDLE CreateFileA(LPCSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode,
                   LPSECURITY_ATTRIBUTES lpSecurityAttributes, DWORD dwCreationDisposition,
                   DWORD dwFlagsAndAttributes, HANDLE hTemplateFile);

// Without an OVERLAPPED: transfers at the file pointer and moves it; a read at
// the end reads 0 bytes and succeeds. Handles opened with FILE_FLAG_OVERLAPPED
// need an OVERLAPPED (else ERROR_INVALID_PARAMETER). With one, the transfer is
// at its Offset/OffsetHigh (a write at 0xFFFFFFFF/0xFFFFFFFF appends); a read
// starting at or past the end fails with ERROR_HANDLE_EOF.
BOOL ReadFile(HANDLE hFile, LPVOID lpBuffer, DWORD nNumberOfBytesToRead, LPDWORD lpNumberOfBytesRead,
              LPOVERLAPPED lpOverlapped);
BOOL WriteFile(HANDLE hFile, LPCVOID lpBuffer, DWORD nNumberOfBytesToWrite, LPDWORD lpNumberOfBytesWritten,
               LPOVERLAPPED lpOverlapped);
// Overlapped handles only. The completion routine runs as an APC on the
// calling thread; a read at or past the end completes with ERROR_HANDLE_EOF.
// Other failures return FALSE at once and queue nothing.
BOOL ReadFileEx(HANDLE hFile, LPVOID lpBuffer, DWORD nNumberOfBytesToRead, LPOVERLAPPED lpOverlapped,
                LPOVERLAPPED_COMPLETION_ROUTINE lpCompletionRoutine);
BOOL WriteFileEx(HANDLE hFile, LPCVOID lpBuffer, DWORD nNumberOfBytesToWrite, LPOVERLAPPED lpOverlapped,
                 LPOVERLAPPED_COMPLETION_ROUTINE lpCompletionRoutine);
// The result of an overlapped transfer from OVERLAPPED::Internal/InternalHigh.
// A transfer still pending fails with ERROR_IO_INCOMPLETE unless bWait, which
// waits for its hEvent.
BOOL GetOverlappedResult(HANDLE hFile, LPOVERLAPPED lpOverlapped, LPDWORD lpNumberOfBytesTransferred, BOOL bWait);

// Flags of SetHandleInformation.
#define HANDLE_FLAG_INHERIT 0x00000001u
#define HANDLE_FLAG_PROTECT_FROM_CLOSE 0x00000002u

// An anonymous pipe over pipe(2): ReadFile on the read end answers what is
// there (blocking while the pipe is empty) and fails with ERROR_BROKEN_PIPE
// once every write end is closed. The attributes and size are accepted; a
// child gets an end only as a standard handle of CreateProcessA.
BOOL CreatePipe(LPHANDLE hReadPipe, LPHANDLE hWritePipe, LPSECURITY_ATTRIBUTES lpPipeAttributes, DWORD nSize);
// HANDLE_FLAG_INHERIT and HANDLE_FLAG_PROTECT_FROM_CLOSE of a valid handle
// are accepted (no descriptor passes exec here); others give
// ERROR_INVALID_PARAMETER, a bad handle ERROR_INVALID_HANDLE.
BOOL SetHandleInformation(HANDLE hObject, DWORD dwMask, DWORD dwFlags);

DWORD SetFilePointer(HANDLE hFile, LONG lDistanceToMove, LONG* lpDistanceToMoveHigh, DWORD dwMoveMethod);
BOOL SetFilePointerEx(HANDLE hFile, LARGE_INTEGER liDistanceToMove, PLARGE_INTEGER lpNewFilePointer,
                      DWORD dwMoveMethod);
// Cuts or extends the file at the file pointer.
BOOL SetEndOfFile(HANDLE hFile);
DWORD GetFileSize(HANDLE hFile, LPDWORD lpFileSizeHigh);
BOOL GetFileSizeEx(HANDLE hFile, PLARGE_INTEGER lpFileSize);
// Our own addition, without a Win32 counterpart: the size the file had when
// CreateFileA opened hFile (taken from the status query that the open makes
// anyway), for a caller that wants the size right after opening: one system
// call fewer than GetFileSizeEx. Later writes do not change the answer.
BOOL GetFileSizeWhenOpened(HANDLE hFile, PLARGE_INTEGER lpFileSize);
BOOL GetFileTime(HANDLE hFile, LPFILETIME lpCreationTime, LPFILETIME lpLastAccessTime, LPFILETIME lpLastWriteTime);
BOOL GetFileInformationByHandle(HANDLE hFile, LPBY_HANDLE_FILE_INFORMATION lpFileInformation);
BOOL FlushFileBuffers(HANDLE hFile);

DWORD GetFileAttributesA(LPCSTR lpFileName);
BOOL GetFileAttributesExA(LPCSTR lpFileName, GET_FILEEX_INFO_LEVELS fInfoLevelId, LPVOID lpFileInformation);
// GetFileExInfoStandard of GetFileAttributesExA, and the Linux path the name
// resolved to (its spelling on disk), so that the file can be opened next
// without resolving the name again. resolved is set only on success.
BOOL Win32GetFileAttributesAndPath(LPCSTR lpFileName, WIN32_FILE_ATTRIBUTE_DATA* data, std::string* resolved);
// Only FILE_ATTRIBUTE_READONLY has a meaning here: set, the owner's write
// permission is taken away; clear, it is given. Other bits are ignored.
BOOL SetFileAttributesA(LPCSTR lpFileName, DWORD dwFileAttributes);
BOOL DeleteFileA(LPCSTR lpFileName);
// Copies data, the read-only attribute and the last write time. Fails with
// ERROR_FILE_EXISTS when bFailIfExists and the target exists, and with
// ERROR_SHARING_VIOLATION when source and target are the same file.
BOOL CopyFileA(LPCSTR lpExistingFileName, LPCSTR lpNewFileName, BOOL bFailIfExists);
// CopyFileA with COPY_FILE_FAIL_IF_EXISTS, a progress routine called once with
// CALLBACK_STREAM_SWITCH and after every chunk of up to 1 MiB, and a cancel
// flag read before every chunk. A cancelled copy fails with ERROR_REQUEST_ABORTED.
BOOL CopyFileExA(LPCSTR lpExistingFileName, LPCSTR lpNewFileName, LPPROGRESS_ROUTINE lpProgressRoutine,
                 LPVOID lpData, LPBOOL pbCancel, DWORD dwCopyFlags);
// MoveFileExA with MOVEFILE_COPY_ALLOWED.
BOOL MoveFileA(LPCSTR lpExistingFileName, LPCSTR lpNewFileName);
// Renames a file or folder. An existing target fails with ERROR_ALREADY_EXISTS
// unless MOVEFILE_REPLACE_EXISTING (folders are never replaced). A target that
// differs from the source only in letter case renames the entry. Across file
// systems a file is copied and deleted when MOVEFILE_COPY_ALLOWED, else
// ERROR_NOT_SAME_DEVICE. MOVEFILE_DELAY_UNTIL_REBOOT is not supported.
BOOL MoveFileExA(LPCSTR lpExistingFileName, LPCSTR lpNewFileName, DWORD dwFlags);
// A second name for an existing file (not a folder) on the same file system:
// both names then stand for the same data. An existing lpFileName fails with
// ERROR_ALREADY_EXISTS, another file system with ERROR_NOT_SAME_DEVICE.
BOOL CreateHardLinkA(LPCSTR lpFileName, LPCSTR lpExistingFileName, LPSECURITY_ATTRIBUTES lpSecurityAttributes);
// An existing folder or file fails with ERROR_ALREADY_EXISTS, a missing
// parent with ERROR_PATH_NOT_FOUND.
BOOL CreateDirectoryA(LPCSTR lpPathName, LPSECURITY_ATTRIBUTES lpSecurityAttributes);
BOOL RemoveDirectoryA(LPCSTR lpPathName);

// $TMPDIR (or "/tmp") with a trailing '/'. Returns the length without NUL, or
// the size needed with NUL when the buffer is too small.
DWORD GetTempPathA(DWORD nBufferLength, LPSTR lpBuffer);
// "<path>/<up to 3 prefix chars><hex number>.TMP" into a MAX_PATH buffer. With
// uUnique 0 a free number is chosen and the empty file created.
UINT GetTempFileNameA(LPCSTR lpPathName, LPCSTR lpPrefixString, UINT uUnique, LPSTR lpTempFileName);
// The absolute form of a path (the lexical mapping of Win32Path.h, joined to
// the working folder, "." and ".." removed); the disk is not read.
DWORD GetFullPathNameA(LPCSTR lpFileName, DWORD nBufferLength, LPSTR lpBuffer, LPSTR* lpFilePart);

// Folder searches: "folder\pattern" with '*' and '?' matched ignoring ASCII
// case ("*.*" matches every name). Entries come sorted, "." and ".." first.
// A missing folder fails with ERROR_PATH_NOT_FOUND, no match with
// ERROR_FILE_NOT_FOUND; FindNextFileA ends with ERROR_NO_MORE_FILES.
HANDLE FindFirstFileA(LPCSTR lpFileName, LPWIN32_FIND_DATAA lpFindFileData);
BOOL FindNextFileA(HANDLE hFindFile, LPWIN32_FIND_DATAA lpFindFileData);
BOOL FindClose(HANDLE hFindFile);

// File mappings over mmap. hFile INVALID_HANDLE_VALUE maps anonymous shared
// memory of the given size. Names are ignored (every mapping is unnamed). View
// offsets must be multiples of 65,536 (ERROR_MAPPED_ALIGNMENT); a view of
// 0 bytes maps to the end of the mapping.
HANDLE CreateFileMappingA(HANDLE hFile, LPSECURITY_ATTRIBUTES lpFileMappingAttributes, DWORD flProtect,
                          DWORD dwMaximumSizeHigh, DWORD dwMaximumSizeLow, LPCSTR lpName);
LPVOID MapViewOfFile(HANDLE hFileMappingObject, DWORD dwDesiredAccess, DWORD dwFileOffsetHigh,
                     DWORD dwFileOffsetLow, SIZE_T dwNumberOfBytesToMap);
BOOL UnmapViewOfFile(LPCVOID lpBaseAddress);
// Writes the dirty pages of a view (from the base address, 0 bytes: to the
// view's end) to the file and waits for them (msync).
BOOL FlushViewOfFile(LPCVOID lpBaseAddress, SIZE_T dwNumberOfBytesToFlush);

// File-system controls. FSCTL_SET_SPARSE succeeds without doing anything (a
// file grown by a mapping or SetEndOfFile has holes already); other codes
// fail with ERROR_INVALID_FUNCTION.
#define FSCTL_SET_SPARSE 0x000900C4u
BOOL DeviceIoControl(HANDLE hDevice, DWORD dwIoControlCode, LPVOID lpInBuffer, DWORD nInBufferSize,
                     LPVOID lpOutBuffer, DWORD nOutBufferSize, LPDWORD lpBytesReturned, LPVOID lpOverlapped);
// The account name of a file's owner (its uid through the user database, the
// number itself when the database has no name for it); false when the file
// cannot be examined or size is too small.
BOOL GetFileOwnerNameA(LPCSTR lpFileName, LPSTR lpName, DWORD nSize);
