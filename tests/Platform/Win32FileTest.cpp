/*
 * Checks the Win32 file calls against real files: opening, sharing, seeking, attributes, moves,
 * copies, hard links and mappings. The fixture tests prepare files with Write, act through a
 * handle or a path, then compare Read or Exists with what should now be on disk. A failure is
 * usually checked in two steps, the return value and then GetLastError straight after it, because
 * another call in between could replace the thread's last error. Many paths use a different letter
 * case or backslashes, so name lookup that ignores case is tested along the way.
 */
#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32Error.h"
#include "Platform/Win32/Win32FileWriteBack.h"
#include "Win32FileTestFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <string>
#include <sys/stat.h>

namespace {

using Win32File = Win32FileTestFolder;

// The default share mode lets others read but not write. A handle opened this way therefore cannot
// join an open writer, nor admit a second one, so tests close it before opening the file for
// writing again.
HANDLE Open(const std::string& path, DWORD access, DWORD disposition, DWORD share = FILE_SHARE_READ,
            DWORD flags = FILE_ATTRIBUTE_NORMAL) {
  return CreateFileA(path.c_str(), access, share, nullptr, disposition, flags, nullptr);
}

// The expected values are plain numbers and not ERROR_ constants, so a constant defined wrongly in
// the headers cannot hide a wrong mapping. Two errno values may share one result, as EACCES and
// EPERM both give 5.
TEST(Win32FileErrors, MapsErrnoToWindowsErrorNumbers) {
  struct Case {
    int error;
    DWORD expected;
  };
  const Case cases[] = {{0, 0},       {ENOENT, 2},  {ENOTDIR, 3}, {EACCES, 5},   {EPERM, 5},
                        {EEXIST, 183}, {EROFS, 19}, {ENOSPC, 112}, {EMFILE, 4}, {ENOTEMPTY, 145},
                        {EXDEV, 17},  {EINVAL, 87}, {EBADF, 6},    {ENAMETOOLONG, 206}};
  for (const Case& c : cases) EXPECT_EQ(Win32Internal::ErrorFromErrno(c.error), c.expected) << c.error;
}

TEST(Win32FileErrors, FormatsSystemMessagesForErrorNumbers) {
  char text[128];
  DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                ERROR_PATH_NOT_FOUND, 0, text, sizeof(text), nullptr);
  // Stops the test on a short result, because length - 2 is unsigned and would wrap for a length
  // of 0.
  ASSERT_GT(length, 2u);
  EXPECT_EQ(std::string(text).substr(length - 2), "\r\n");
  // With the width mask the text comes back without its closing line break, unlike the message
  // above.
  length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_MAX_WIDTH_MASK, nullptr, ERROR_ACCESS_DENIED, 0,
                          text, sizeof(text), nullptr);
  EXPECT_EQ(length, strlen(text));
  EXPECT_NE(std::string(text).back(), '\n');
  // A number without a message returns 0 and its own error, not an empty success.
  EXPECT_EQ(FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, 0x7777, 0, text, sizeof(text), nullptr), 0u);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_MR_MID_NOT_FOUND);
  // Four characters cannot hold the message. The call fails outright and does not return a cut-off
  // text.
  EXPECT_EQ(FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, ERROR_FILE_NOT_FOUND, 0, text, 4, nullptr), 0u);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INSUFFICIENT_BUFFER);
}

TEST_F(Win32File, OpenFailuresReportTheWindowsErrorNumbers) {
  Write("exists.txt", "x");
  SetLastError(0);
  EXPECT_EQ(Open(PathOf("missing.txt"), GENERIC_READ, OPEN_EXISTING), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_NOT_FOUND);
  // A missing folder on the way gives ERROR_PATH_NOT_FOUND, while a missing last part gives
  // ERROR_FILE_NOT_FOUND. Callers can tell the two apart.
  EXPECT_EQ(Open(PathOf("nofolder/missing.txt"), GENERIC_READ, OPEN_EXISTING), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_PATH_NOT_FOUND);
  EXPECT_EQ(Open(PathOf("nofolder/new.txt"), GENERIC_WRITE, CREATE_ALWAYS), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_PATH_NOT_FOUND);
  // The name differs from exists.txt in case alone, so CREATE_NEW must treat it as taken and not
  // create a second file beside it.
  EXPECT_EQ(Open(PathOf("EXISTS.TXT"), GENERIC_WRITE, CREATE_NEW), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_EXISTS);
  // TRUNCATE_EXISTING changes the file and so requires GENERIC_WRITE. With read access alone the
  // combination is refused as a bad parameter.
  EXPECT_EQ(Open(PathOf("exists.txt"), GENERIC_READ, TRUNCATE_EXISTING), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
  // 0 is not one of the dispositions.
  EXPECT_EQ(Open(PathOf("exists.txt"), GENERIC_READ, 0), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
  // A folder cannot be opened like a file with these flags, even for reading.
  EXPECT_EQ(Open(m_folder, GENERIC_READ, OPEN_EXISTING), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED);
}

TEST_F(Win32File, DispositionsCreateTruncateAndReportExistingFiles) {
  Write("data.bin", "0123456789");
  HANDLE h = Open(PathOf("Data.BIN"), GENERIC_READ | GENERIC_WRITE, OPEN_ALWAYS);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  // The open succeeded, yet the last error is set: OPEN_ALWAYS and CREATE_ALWAYS use it to say
  // that the file was already there. Success has to be judged by the handle, not by GetLastError.
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_ALREADY_EXISTS);
  EXPECT_EQ(GetFileSize(h, nullptr), 10u);
  CloseHandle(h);

  h = Open(PathOf("new.bin"), GENERIC_WRITE, OPEN_ALWAYS);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  // For a file that was just created the open leaves 0, which is how a caller tells it from the
  // case above.
  EXPECT_EQ(GetLastError(), 0u);
  CloseHandle(h);
  EXPECT_TRUE(Exists("new.bin"));

  h = Open(PathOf("data.bin"), GENERIC_WRITE, CREATE_ALWAYS);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_ALREADY_EXISTS);
  CloseHandle(h);
  EXPECT_EQ(Read("data.bin"), "");

  // CREATE_ALWAYS has emptied the file, so it needs content again before truncation can be seen to
  // do anything.
  Write("data.bin", "abc");
  h = Open(PathOf("data.bin"), GENERIC_WRITE, TRUNCATE_EXISTING);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  CloseHandle(h);
  EXPECT_EQ(Read("data.bin"), "");
}

TEST_F(Win32File, SynchronousReadWriteSeekAndTruncate) {
  HANDLE h = Open(PathOf("file.bin"), GENERIC_READ | GENERIC_WRITE, CREATE_NEW, FILE_SHARE_READ,
                  FILE_FLAG_SEQUENTIAL_SCAN);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  DWORD done = 0;
  ASSERT_TRUE(WriteFile(h, "hello world", 11, &done, nullptr));
  EXPECT_EQ(done, 11u);

  LARGE_INTEGER distance, position;
  // Five bytes back from the end of 11 gives position 6, the start of "world".
  distance.QuadPart = -5;
  ASSERT_TRUE(SetFilePointerEx(h, distance, &position, FILE_END));
  EXPECT_EQ(position.QuadPart, 6);
  char buffer[16] = {};
  ASSERT_TRUE(ReadFile(h, buffer, sizeof(buffer), &done, nullptr));
  EXPECT_EQ(std::string(buffer, done), "world");
  ASSERT_TRUE(ReadFile(h, buffer, sizeof(buffer), &done, nullptr));  // at the end: success, 0 bytes
  EXPECT_EQ(done, 0u);

  // SetEndOfFile cuts at the current file pointer, so the seek has to come first. Cutting at 5
  // leaves "hello".
  EXPECT_EQ(SetFilePointer(h, 5, nullptr, FILE_BEGIN), 5u);
  ASSERT_TRUE(SetEndOfFile(h));
  LARGE_INTEGER size;
  ASSERT_TRUE(GetFileSizeEx(h, &size));
  EXPECT_EQ(size.QuadPart, 5);
  // The pointer is at 5, so moving by -6 would land at -1, which is refused.
  distance.QuadPart = -6;
  EXPECT_FALSE(SetFilePointerEx(h, distance, nullptr, FILE_CURRENT));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_NEGATIVE_SEEK);
  EXPECT_TRUE(FlushFileBuffers(h));

  BY_HANDLE_FILE_INFORMATION info;
  ASSERT_TRUE(GetFileInformationByHandle(h, &info));
  // An ordinary file reports the archive attribute alone, not FILE_ATTRIBUTE_NORMAL.
  EXPECT_EQ(info.dwFileAttributes, FILE_ATTRIBUTE_ARCHIVE);
  EXPECT_EQ(info.nFileSizeLow, 5u);
  EXPECT_EQ(info.nNumberOfLinks, 1u);
  FILETIME written;
  // Both calls must give the same write time. The creation and access times are not asked for, and
  // null is accepted in their place.
  ASSERT_TRUE(GetFileTime(h, nullptr, nullptr, &written));
  EXPECT_EQ(written.dwLowDateTime, info.ftLastWriteTime.dwLowDateTime);
  EXPECT_TRUE(CloseHandle(h));
  EXPECT_EQ(Read("file.bin"), "hello");
}

// GetFileSizeWhenOpened reports a size fixed at the open, after the disposition has taken effect,
// so TRUNCATE_EXISTING gives 0 and not the earlier 10.
TEST_F(Win32File, TheSizeWhenOpenedIsTheSizeAtTheOpenOfEachDisposition) {
  Write("data.bin", "0123456789");
  struct Case {
    DWORD access;
    DWORD disposition;
    LONGLONG expected;
  };
  for (const Case& c : {Case{GENERIC_READ, OPEN_EXISTING, 10}, Case{GENERIC_READ | GENERIC_WRITE, OPEN_ALWAYS, 10},
                        Case{GENERIC_WRITE, TRUNCATE_EXISTING, 0}}) {
    SCOPED_TRACE(c.disposition);
    HANDLE h = Open(PathOf("data.bin"), c.access, c.disposition);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    LARGE_INTEGER size;
    ASSERT_TRUE(GetFileSizeWhenOpened(h, &size));
    EXPECT_EQ(size.QuadPart, c.expected);
    EXPECT_TRUE(CloseHandle(h));
    // Restores the ten bytes for the next pass, and for the part after the loop, because the
    // truncating case empties the file.
    Write("data.bin", "0123456789");
  }
  // Later writes move GetFileSizeEx only.
  HANDLE h = Open(PathOf("data.bin"), GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  DWORD done = 0;
  // The seek returns the new position, 10, which proves that the pointer is at the end. The two
  // bytes are then appended, making the current size 12 while the size at the open stays 10.
  ASSERT_TRUE(SetFilePointer(h, 0, nullptr, FILE_END) == 10u && WriteFile(h, "ab", 2, &done, nullptr));
  LARGE_INTEGER opened, now;
  ASSERT_TRUE(GetFileSizeWhenOpened(h, &opened));
  ASSERT_TRUE(GetFileSizeEx(h, &now));
  EXPECT_EQ(opened.QuadPart, 10);
  EXPECT_EQ(now.QuadPart, 12);
  EXPECT_TRUE(CloseHandle(h));
  EXPECT_FALSE(GetFileSizeWhenOpened(INVALID_HANDLE_VALUE, &opened));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
}

// Write-back affects when data goes to disk, never what the file holds. The test starts it,
// changes bytes in the range, waits for part of the range, and then compares the whole file.
TEST_F(Win32File, WriteBackOfARangeKeepsEveryByteAndNeedsWriteAccess) {
  HANDLE h = Open(PathOf("file.bin"), GENERIC_READ | GENERIC_WRITE, CREATE_NEW);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  std::string expected(3u << 20, '\0');
  // The term i * 131 repeats every 256 bytes, which would make all 4,096-byte blocks alike. Adding
  // i >> 12 shifts each block by one from its neighbour, so a block written in its neighbour's
  // place is noticed.
  for (size_t i = 0; i < expected.size(); ++i) expected[i] = char(i * 131 + (i >> 12));
  DWORD done = 0;
  ASSERT_TRUE(WriteFile(h, expected.data(), DWORD(expected.size()), &done, nullptr));
  EXPECT_TRUE(StartFileWriteBack(h, 0, expected.size()));
  // Bytes changed while on their way to disk, and bytes past the range, are kept too.
  EXPECT_EQ(SetFilePointer(h, 1u << 20, nullptr, FILE_BEGIN), 1u << 20);
  // Overwrites seven bytes at 1 MiB, inside the range whose write-back was just started. The later
  // text has to win.
  ASSERT_TRUE(WriteFile(h, "patched", 7, &done, nullptr));
  expected.replace(1u << 20, 7, "patched");
  // Waits for the first 2 MiB of 3. The last part is not waited for and still has to read back
  // correctly.
  EXPECT_TRUE(WaitForFileWriteBack(h, 0, 2u << 20));
  // An empty range is valid and succeeds.
  EXPECT_TRUE(WaitForFileWriteBack(h, 0, 0));
  // The end of this range does not fit in 64 bits: UINT64_MAX - 10 + 100 would wrap round to 89.
  // It has to be refused, not taken as a small range.
  EXPECT_FALSE(StartFileWriteBack(h, UINT64_MAX - 10, 100));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
  CloseHandle(h);
  // Comparing inside EXPECT_TRUE keeps a failure from printing both 3 MiB strings.
  EXPECT_TRUE(Read("file.bin") == expected);

  HANDLE reader = Open(PathOf("file.bin"), GENERIC_READ, OPEN_EXISTING);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  // Both calls are refused on a handle without GENERIC_WRITE, including the one that merely waits.
  EXPECT_FALSE(StartFileWriteBack(reader, 0, 100));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED);
  EXPECT_FALSE(WaitForFileWriteBack(reader, 0, 100));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED);
  CloseHandle(reader);
}

TEST_F(Win32File, AccessModesAreEnforced) {
  Write("file.bin", "abc");
  HANDLE reader = Open(PathOf("file.bin"), GENERIC_READ, OPEN_EXISTING, FILE_SHARE_READ | FILE_SHARE_WRITE);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  // A nonzero start shows that the refused write sets the count to 0.
  DWORD done = 1;
  EXPECT_FALSE(WriteFile(reader, "x", 1, &done, nullptr));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED);
  EXPECT_EQ(done, 0u);
  // Changing the length counts as writing, so a read-only handle may not do it.
  EXPECT_FALSE(SetEndOfFile(reader));
  CloseHandle(reader);

  HANDLE writer = Open(PathOf("file.bin"), GENERIC_WRITE, OPEN_EXISTING);
  ASSERT_NE(writer, INVALID_HANDLE_VALUE);
  char buffer[4];
  EXPECT_FALSE(ReadFile(writer, buffer, sizeof(buffer), &done, nullptr));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED);
  CloseHandle(writer);
}

// Sharing is checked in both directions: a new open must ask for access that the open handles
// share, and must itself share the access they already have. Refusals must come before any change
// to the file.
TEST_F(Win32File, ShareModesAreEnforcedBetweenHandlesOfThisProcess) {
  Write("log.txt", "abc");
  HANDLE first = Open(PathOf("log.txt"), GENERIC_WRITE, OPEN_EXISTING, FILE_SHARE_READ);
  ASSERT_NE(first, INVALID_HANDLE_VALUE);
  // The reader has to share writing because first is already open for writing. The other letter
  // case must still lead to the same file's sharing state.
  HANDLE reader = Open(PathOf("LOG.txt"), GENERIC_READ, OPEN_EXISTING, FILE_SHARE_READ | FILE_SHARE_WRITE);
  EXPECT_NE(reader, INVALID_HANDLE_VALUE);
  CloseHandle(reader);
  // Refused because first does not share writing. Sharing reading on the new handle does not help.
  EXPECT_EQ(Open(PathOf("log.txt"), GENERIC_WRITE, OPEN_EXISTING, FILE_SHARE_READ), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_SHARING_VIOLATION);
  // A refused CREATE_ALWAYS must not have emptied the file.
  EXPECT_EQ(Open(PathOf("log.txt"), GENERIC_WRITE, CREATE_ALWAYS, FILE_SHARE_READ), INVALID_HANDLE_VALUE);
  EXPECT_EQ(Read("log.txt"), "abc");
  // Deleting needs every open handle to share deletion, and first does not.
  EXPECT_FALSE(DeleteFileA(PathOf("log.txt").c_str()));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_SHARING_VIOLATION);
  CloseHandle(first);
  // The same open that was refused above succeeds now, so closing a handle must release its hold
  // on the file.
  HANDLE again = Open(PathOf("log.txt"), GENERIC_WRITE, OPEN_EXISTING, FILE_SHARE_READ);
  EXPECT_NE(again, INVALID_HANDLE_VALUE);
  CloseHandle(again);
  EXPECT_TRUE(DeleteFileA(PathOf("log.txt").c_str()));

  // A reader naming the file exactly (the direct open) meets the same rules.
  Write("solo.txt", "x");
  // A share mode of 0 shuts out everyone else, even a reader that itself shares both reading and
  // writing.
  HANDLE exclusive = Open(PathOf("solo.txt"), GENERIC_WRITE, OPEN_EXISTING, 0);
  ASSERT_NE(exclusive, INVALID_HANDLE_VALUE);
  EXPECT_EQ(Open(PathOf("solo.txt"), GENERIC_READ, OPEN_EXISTING, FILE_SHARE_READ | FILE_SHARE_WRITE),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_SHARING_VIOLATION);
  CloseHandle(exclusive);
  // The roles are reversed here: the reader came first and does not share writing, so the later
  // writer is the one refused.
  HANDLE reader2 = Open(PathOf("solo.txt"), GENERIC_READ, OPEN_EXISTING, FILE_SHARE_READ);
  ASSERT_NE(reader2, INVALID_HANDLE_VALUE);
  EXPECT_EQ(Open(PathOf("solo.txt"), GENERIC_WRITE, OPEN_EXISTING, FILE_SHARE_READ), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_SHARING_VIOLATION);
  CloseHandle(reader2);
  Write("dir/inner.txt", "y");
  EXPECT_EQ(Open(PathOf("dir"), GENERIC_READ, OPEN_EXISTING, FILE_SHARE_READ), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED);
}

// On POSIX systems, deleting or renaming over a file depends on the permissions of its folder, not
// on those of the file. The Windows rule that a read-only file resists both therefore needs a
// check of its own, which these calls cover.
TEST_F(Win32File, ReadOnlyFilesCannotBeWrittenDeletedOrReplaced) {
  Write("locked.txt", "keep");
  Write("other.txt", "new");
  // Removing all write permission bits is what makes the file report FILE_ATTRIBUTE_READONLY.
  ASSERT_EQ(chmod(PathOf("locked.txt").c_str(), 0444), 0);
  EXPECT_EQ(GetFileAttributesA(PathOf("locked.txt").c_str()), FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY);
  EXPECT_EQ(Open(PathOf("locked.txt"), GENERIC_WRITE, OPEN_EXISTING), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED);
  EXPECT_FALSE(DeleteFileA(PathOf("locked.txt").c_str()));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED);
  // Permission to replace an existing file does not extend to a read-only one.
  EXPECT_FALSE(MoveFileExA(PathOf("other.txt").c_str(), PathOf("locked.txt").c_str(), MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED);
  EXPECT_FALSE(CopyFileA(PathOf("other.txt").c_str(), PathOf("locked.txt").c_str(), FALSE));
  EXPECT_EQ(Read("locked.txt"), "keep");
  // The attribute blocks changes, not reading.
  HANDLE reader = Open(PathOf("locked.txt"), GENERIC_READ, OPEN_EXISTING);
  EXPECT_NE(reader, INVALID_HANDLE_VALUE);
  CloseHandle(reader);
}

TEST_F(Win32File, TheReadOnlyAttributeIsSetAndCleared) {
  Write("view.xml", "old");
  // The name is given in Windows form and in upper case, while the check below uses the spelling
  // on disk, so both must reach one file.
  ASSERT_TRUE(SetFileAttributesA(WindowsPathOf("VIEW.XML").c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_EQ(GetFileAttributesA(PathOf("view.xml").c_str()), FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY);
  EXPECT_FALSE(DeleteFileA(PathOf("view.xml").c_str()));
  // FILE_ATTRIBUTE_NORMAL clears the read-only state. It does not read back as NORMAL, because an
  // ordinary file reports ARCHIVE.
  ASSERT_TRUE(SetFileAttributesA(PathOf("view.xml").c_str(), FILE_ATTRIBUTE_NORMAL));
  EXPECT_EQ(GetFileAttributesA(PathOf("view.xml").c_str()), FILE_ATTRIBUTE_ARCHIVE);
  EXPECT_TRUE(DeleteFileA(PathOf("view.xml").c_str()));
  // The file was deleted one line earlier, so there is nothing left to set attributes on.
  EXPECT_FALSE(SetFileAttributesA(PathOf("view.xml").c_str(), FILE_ATTRIBUTE_NORMAL));
}

TEST_F(Win32File, AttributesTellFilesFromFolders) {
  Write("Folder/file.txt", "12345");
  WIN32_FILE_ATTRIBUTE_DATA data;
  ASSERT_TRUE(GetFileAttributesExA(WindowsPathOf("FOLDER\\FILE.TXT").c_str(), GetFileExInfoStandard, &data));
  EXPECT_EQ(data.dwFileAttributes, FILE_ATTRIBUTE_ARCHIVE);
  EXPECT_EQ(data.nFileSizeLow, 5u);
  // A FILETIME counts 100-nanosecond steps from 1601, so a present-day time has a nonzero high
  // half. Zero would mean that the field was not filled in.
  EXPECT_NE(data.ftCreationTime.dwHighDateTime, 0u);
  EXPECT_EQ(GetFileAttributesA(PathOf("folder").c_str()), FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_EQ(GetFileAttributesA(PathOf("missing").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_NOT_FOUND);
  // As with opening, a missing parent folder gives a different error from a missing last part.
  EXPECT_EQ(GetFileAttributesA(PathOf("missing/x").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_PATH_NOT_FOUND);
}

// Win32GetFileAttributesAndPath also returns the path as it is spelled on disk. When the file is
// not found the string must keep its earlier value, which is why it starts as "untouched".
TEST_F(Win32File, AttributesWithPathGiveTheSpellingOnDisk) {
  Write("Folder/file.txt", "12345");
  struct Case {
    std::string m_name;
    bool m_found;
    std::string m_resolved;
  };
  for (const Case& c : {Case{WindowsPathOf("FOLDER\\FILE.TXT"), true, PathOf("Folder/file.txt")},
                        Case{PathOf("Folder/file.txt"), true, PathOf("Folder/file.txt")},
                        Case{PathOf("folder/missing.txt"), false, "untouched"}}) {
    SCOPED_TRACE(c.m_name);
    WIN32_FILE_ATTRIBUTE_DATA data{};
    std::string resolved = "untouched";
    // BOOL is an integer type, so comparing with FALSE turns it into a bool that can be matched
    // with m_found.
    EXPECT_EQ(Win32GetFileAttributesAndPath(c.m_name.c_str(), &data, &resolved) != FALSE, c.m_found);
    EXPECT_EQ(resolved, c.m_resolved);
    if (c.m_found) EXPECT_EQ(data.nFileSizeLow, 5u);
  }
}

TEST_F(Win32File, FoldersReportExistingAndMissingParents) {
  EXPECT_TRUE(CreateDirectoryA(PathOf("Logs").c_str(), nullptr));
  // Neither the other letter case nor the trailing backslash makes this a new folder.
  EXPECT_FALSE(CreateDirectoryA(WindowsPathOf("LOGS\\").c_str(), nullptr));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_ALREADY_EXISTS);
  // Creates one level at a time: with "a" missing, "a/b" fails and the parent is not made.
  EXPECT_FALSE(CreateDirectoryA(PathOf("a/b").c_str(), nullptr));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_PATH_NOT_FOUND);
  Write("Logs/x.txt", "x");
  EXPECT_FALSE(RemoveDirectoryA(PathOf("logs").c_str()));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_DIR_NOT_EMPTY);
  // DeleteFileA is for files. A folder is refused with an access error and stays in place.
  EXPECT_FALSE(DeleteFileA(PathOf("Logs").c_str()));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED);
  // The file has to go first, since the folder can be removed only once it is empty.
  EXPECT_TRUE(DeleteFileA(PathOf("logs/X.TXT").c_str()));
  EXPECT_TRUE(RemoveDirectoryA(PathOf("logs").c_str()));
  EXPECT_FALSE(Exists("Logs"));
}

TEST_F(Win32File, MoveRefusesToReplaceUnlessAsked) {
  Write("a.log", "first");
  Write("b.log", "second");
  // The target exists as b.log, so B.LOG is taken. A plain rename on a case-sensitive file system
  // would miss that and leave two files.
  EXPECT_FALSE(MoveFileA(PathOf("a.log").c_str(), PathOf("B.LOG").c_str()));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_ALREADY_EXISTS);
  EXPECT_FALSE(MoveFileExA(PathOf("a.log").c_str(), PathOf("b.log").c_str(), 0));
  EXPECT_EQ(Read("a.log"), "first");
  EXPECT_EQ(Read("b.log"), "second");

  // The target is written as B.log, but the moved data is expected under b.log, the spelling it
  // was created with.
  EXPECT_TRUE(MoveFileExA(PathOf("a.log").c_str(), PathOf("B.log").c_str(), MOVEFILE_REPLACE_EXISTING));
  EXPECT_FALSE(Exists("a.log"));
  EXPECT_EQ(Read("b.log"), "first");

  EXPECT_TRUE(MoveFileA(PathOf("b.log").c_str(), PathOf("c.log").c_str()));
  EXPECT_EQ(Read("c.log"), "first");
  EXPECT_FALSE(MoveFileA(PathOf("missing.log").c_str(), PathOf("d.log").c_str()));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_NOT_FOUND);
}

// When case is ignored, the new name already exists, as the source itself. The refusal to replace
// must not apply here, and the new spelling has to reach the disk.
TEST_F(Win32File, MoveCanChangeOnlyTheLetterCase) {
  Write("name.qrn", "data");
  EXPECT_TRUE(MoveFileA(PathOf("name.qrn").c_str(), PathOf("Name.QRN").c_str()));
  EXPECT_FALSE(Exists("name.qrn"));
  EXPECT_EQ(Read("Name.QRN"), "data");
}

// Records the reason and the bytes copied so far for each call in the vector passed as data. The
// expected total is fixed at 3 MiB + 5, so the routine suits only a source of that size.
DWORD CALLBACK CountProgress(LARGE_INTEGER total, LARGE_INTEGER transferred, LARGE_INTEGER, LARGE_INTEGER, DWORD,
                             DWORD reason, HANDLE, HANDLE, LPVOID data) {
  auto* calls = static_cast<std::vector<std::pair<DWORD, LONGLONG>>*>(data);
  calls->push_back({reason, transferred.QuadPart});
  EXPECT_EQ(total.QuadPart, 3 * 1024 * 1024 + 5);
  return PROGRESS_CONTINUE;
}

// Lets the opening stream-switch call pass and cancels at the first finished chunk, so part of the
// target has been copied by the time the copy stops.
DWORD CALLBACK CancelProgress(LARGE_INTEGER, LARGE_INTEGER, LARGE_INTEGER, LARGE_INTEGER, DWORD, DWORD reason,
                              HANDLE, HANDLE, LPVOID) {
  return reason == CALLBACK_CHUNK_FINISHED ? PROGRESS_CANCEL : PROGRESS_CONTINUE;
}

TEST_F(Win32File, CopyKeepsDataAndTimesAndHonoursFailIfExists) {
  Write("source.txt", "payload");
  Write("target.txt", "old");
  // TRUE asks the copy to fail if the target exists, and the other letter case must not get round
  // that.
  EXPECT_FALSE(CopyFileA(PathOf("source.txt").c_str(), PathOf("TARGET.txt").c_str(), TRUE));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_EXISTS);
  EXPECT_EQ(Read("target.txt"), "old");
  EXPECT_TRUE(CopyFileA(PathOf("source.txt").c_str(), PathOf("target.txt").c_str(), FALSE));
  EXPECT_EQ(Read("target.txt"), "payload");
  WIN32_FILE_ATTRIBUTE_DATA source, target;
  ASSERT_TRUE(GetFileAttributesExA(PathOf("source.txt").c_str(), GetFileExInfoStandard, &source));
  ASSERT_TRUE(GetFileAttributesExA(PathOf("target.txt").c_str(), GetFileExInfoStandard, &target));
  // A copy carries over the source's last write time and does not take the time of copying. The
  // low half changes every 100 nanoseconds, so it is the half that would differ.
  EXPECT_EQ(source.ftLastWriteTime.dwLowDateTime, target.ftLastWriteTime.dwLowDateTime);
  EXPECT_FALSE(CopyFileA(PathOf("missing.txt").c_str(), PathOf("x.txt").c_str(), FALSE));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_NOT_FOUND);
}

TEST_F(Win32File, CopyOntoItselfIsRefusedAndKeepsTheData) {
  Write("self.txt", "precious");
  // Both names lead to one file. Opening the target for a copy normally empties it, which here
  // would destroy the source, so the refusal has to come first.
  EXPECT_FALSE(CopyFileA(PathOf("self.txt").c_str(), PathOf("SELF.TXT").c_str(), FALSE));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_SHARING_VIOLATION);
  EXPECT_EQ(Read("self.txt"), "precious");
}

TEST_F(Win32File, CopyWithProgressReportsChunksAndCanBeCancelled) {
  Write("big.bin", std::string(3 * 1024 * 1024 + 5, 'z'));
  std::vector<std::pair<DWORD, LONGLONG>> calls;
  ASSERT_TRUE(CopyFileExA(PathOf("big.bin").c_str(), PathOf("copy.bin").c_str(), &CountProgress, &calls, nullptr, 0));
  // One stream-switch call at 0 bytes, then a call per chunk of up to 1 MiB: at 1 MiB, 2 MiB, 3
  // MiB and 3 MiB + 5. That makes five, with the last chunk holding 5 bytes.
  ASSERT_EQ(calls.size(), 5u);
  EXPECT_EQ(calls[0], std::make_pair((DWORD)CALLBACK_STREAM_SWITCH, (LONGLONG)0));
  EXPECT_EQ(calls[1], std::make_pair((DWORD)CALLBACK_CHUNK_FINISHED, (LONGLONG)1024 * 1024));
  EXPECT_EQ(calls[4], std::make_pair((DWORD)CALLBACK_CHUNK_FINISHED, (LONGLONG)3 * 1024 * 1024 + 5));
  EXPECT_EQ(Read("copy.bin").size(), 3u * 1024 * 1024 + 5);

  EXPECT_FALSE(CopyFileExA(PathOf("big.bin").c_str(), PathOf("cancelled.bin").c_str(), &CancelProgress, nullptr,
                           nullptr, 0));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_REQUEST_ABORTED);
  // A cancelled copy must remove its partial target.
  EXPECT_FALSE(Exists("cancelled.bin"));
  // The cancel flag is already set and there is no progress routine, so the flag alone has to stop
  // the copy.
  BOOL cancel = TRUE;
  EXPECT_FALSE(CopyFileExA(PathOf("big.bin").c_str(), PathOf("cancelled.bin").c_str(), nullptr, nullptr, &cancel, 0));
  EXPECT_FALSE(Exists("cancelled.bin"));
  EXPECT_FALSE(CopyFileExA(PathOf("big.bin").c_str(), PathOf("copy.bin").c_str(), nullptr, nullptr, nullptr,
                           COPY_FILE_FAIL_IF_EXISTS));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_EXISTS);
}

TEST_F(Win32File, FullPathNamesAreAbsoluteAndNormalised) {
  char saved[4096];
  // The current directory belongs to the whole process, so it is saved here and put back at the
  // end. Otherwise later tests would run from the test folder.
  ASSERT_NE(GetCurrentDirectoryA(sizeof(saved), saved), 0u);
  ASSERT_TRUE(SetCurrentDirectoryA(m_folder.c_str()));
  char full[4096];
  char* name = nullptr;
  // The folder "a" is never created, so ".." has to be resolved from the text of the path, without
  // looking at the disk.
  DWORD length = GetFullPathNameA(".\\a\\..\\Data\\x.ini", sizeof(full), full, &name);
  EXPECT_EQ(std::string(full), PathOf("Data/x.ini"));
  EXPECT_EQ(length, strlen(full));
  // The last argument receives a pointer into full, at the part after the final separator.
  EXPECT_STREQ(name, "x.ini");
  // With a buffer that is too small the call returns the size needed, including the terminator.
  // Five fits "/x/y" plus its end, that is, the path without the drive letter.
  EXPECT_EQ(GetFullPathNameA("C:\\x\\y", 3, full, nullptr), 5u);
  ASSERT_TRUE(SetCurrentDirectoryA(saved));
}

TEST_F(Win32File, TemporaryNamesAreCreatedOnce) {
  char name[MAX_PATH];
  // Number 0 asks for an unused name and creates the file, which holds the name for the caller.
  // Only the first three characters of the prefix are used, so "qxabc" becomes "qxa".
  UINT number = GetTempFileNameA(m_folder.c_str(), "qxabc", 0, name);
  ASSERT_NE(number, 0u);
  EXPECT_EQ(std::string(name).substr(0, m_folder.size() + 4), m_folder + "/qxa");
  EXPECT_TRUE(std::filesystem::exists(name));
  char second[MAX_PATH];
  // The first file still exists, so the same prefix has to lead to another name.
  EXPECT_NE(GetTempFileNameA(m_folder.c_str(), "qxa", 0, second), 0u);
  EXPECT_STRNE(name, second);
  // A nonzero number is used as given and returned unchanged. It appears in the name in upper-case
  // hexadecimal, 0x1AB as "1AB".
  EXPECT_EQ(GetTempFileNameA(m_folder.c_str(), "q", 0x1AB, second), 0x1ABu);
  EXPECT_EQ(std::string(second), m_folder + "/q1AB.TMP");
  char temp[MAX_PATH];
  DWORD length = GetTempPathA(sizeof(temp), temp);
  ASSERT_GT(length, 0u);
  EXPECT_EQ(temp[length - 1], '/');
}

TEST_F(Win32File, MappedViewsShowAndChangeTheFile) {
  // 70,000 bytes reach past 65,536, so a view can start at the second 64 KiB step and still cover
  // 4,464 bytes of the file.
  Write("map.bin", std::string(70000, 'a'));
  HANDLE file = Open(PathOf("map.bin"), GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  HANDLE mapping = CreateFileMappingA(file, nullptr, PAGE_READWRITE, 0, 0, nullptr);
  ASSERT_NE(mapping, nullptr);
  // The mapping must go on working after the file handle is closed.
  CloseHandle(file);
  // A view has to start at a multiple of 64 KiB. 4,096 is a page boundary on many systems but is
  // still refused.
  EXPECT_EQ(MapViewOfFile(mapping, FILE_MAP_READ, 0, 4096, 0), nullptr);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_MAPPED_ALIGNMENT);
  char* view = static_cast<char*>(MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 65536, 0));
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view[0], 'a');
  view[0] = 'b';
  // The view in turn outlives the mapping handle, and must be unmapped separately.
  CloseHandle(mapping);
  EXPECT_TRUE(UnmapViewOfFile(view));
  // The address is no longer a mapped view, so a second unmap reports failure.
  EXPECT_FALSE(UnmapViewOfFile(view));
  EXPECT_EQ(Read("map.bin")[65536], 'b');

  // INVALID_HANDLE_VALUE asks for shared memory without a file behind it. There is no file to take
  // a size from, so 4,096 is given explicitly.
  HANDLE memory = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4096, nullptr);
  ASSERT_NE(memory, nullptr);
  char* first = static_cast<char*>(MapViewOfFile(memory, FILE_MAP_ALL_ACCESS, 0, 0, 0));
  char* second = static_cast<char*>(MapViewOfFile(memory, FILE_MAP_READ, 0, 0, 4096));
  ASSERT_TRUE(first && second);
  // Both views show the same memory, so a write through one is seen through the other at once.
  first[100] = 42;
  EXPECT_EQ(second[100], 42);
  UnmapViewOfFile(first);
  UnmapViewOfFile(second);
  CloseHandle(memory);
}

}  // namespace

TEST_F(Win32File, CopyWithoutProgressCopiesEveryByteOverALongerTargetAndCopiesEmptyFiles) {
  std::string data(3 * 1024 * 1024 + 7, '\0');
  for (size_t i = 0; i < data.size(); ++i) data[i] = char((i * 131) >> 3);
  Write("many.bin", data);
  // The target starts 4,096 bytes longer than the source. If the copy merely overwrote from the
  // start, that tail of 'x' would remain and the comparison would fail.
  Write("longer.bin", std::string(data.size() + 4096, 'x'));
  ASSERT_TRUE(CopyFileA(PathOf("many.bin").c_str(), PathOf("longer.bin").c_str(), FALSE));
  EXPECT_TRUE(Read("longer.bin") == data);
  // With no bytes to copy, the target must still be created.
  Write("empty.bin", "");
  ASSERT_TRUE(CopyFileA(PathOf("empty.bin").c_str(), PathOf("copy.bin").c_str(), FALSE));
  EXPECT_TRUE(Exists("copy.bin"));
  EXPECT_EQ(Read("copy.bin"), "");
}

TEST_F(Win32File, AHardLinkIsASecondNameForTheSameDataAndNeverReplacesAFile) {
  Write("old.qdp", "old data");
  Write("taken.bak", "taken");
  // The new name comes first and the existing file second, the reverse of the order in CopyFileA.
  ASSERT_TRUE(CreateHardLinkA(PathOf("link.bak").c_str(), PathOf("OLD.qdp").c_str(), nullptr));
  EXPECT_EQ(Read("link.bak"), "old data");
  EXPECT_EQ(std::filesystem::hard_link_count(PathOf("old.qdp")), 2u);

  // Replacing one name (as a save's rename does) leaves the other with the old data.
  Write("new.qrn", "new data");
  // The move makes old.qdp refer to another file and does not write into the old one. Had the data
  // been overwritten in place, link.bak would have changed with it.
  ASSERT_TRUE(MoveFileExA(PathOf("new.qrn").c_str(), PathOf("old.qdp").c_str(), MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(Read("old.qdp"), "new data");
  EXPECT_EQ(Read("link.bak"), "old data");

  // There is no option to replace: a taken name is refused and its content kept.
  EXPECT_FALSE(CreateHardLinkA(PathOf("taken.bak").c_str(), PathOf("old.qdp").c_str(), nullptr));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_ALREADY_EXISTS);
  EXPECT_EQ(Read("taken.bak"), "taken");
  EXPECT_FALSE(CreateHardLinkA(PathOf("none.bak").c_str(), PathOf("missing.qdp").c_str(), nullptr));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_NOT_FOUND);
  std::filesystem::create_directories(PathOf("folder"));
  // Hard links are for files, so a folder as the source is refused.
  EXPECT_FALSE(CreateHardLinkA(PathOf("folder.bak").c_str(), PathOf("folder").c_str(), nullptr));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED);
}
