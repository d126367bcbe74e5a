/*
 * Checks file opening, synchronous and overlapped transfers, moves, folder creation, path helpers
 * and folder listing on the real Win32 file system. Tests that touch the disk create a
 * TemporaryWorkingFolder first, and the relative names they use afterwards refer to files inside
 * it. CountingFunctor keeps what an asynchronous completion delivers, and the test reads it once
 * WaitForRequest has let that completion run. RecordingAssertionHandler gathers library reports,
 * so a test can compare their exact text or check that there were none.
 */
#include "QXSystem/QXSystemFile.h"

#include "QXSystem/QXFolderSearch.h"
#include "QXSystem/TemporaryWorkingFolder.h"
#include "QXCore/IAssertionHandler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Collects assertion reports while installed.
class RecordingAssertionHandler : public IAssertionHandler {
 public:
  // InstallAssertionHandler returns the handler that was active before. It is kept so that the
  // destructor can put it back.
  RecordingAssertionHandler() { m_previous = InstallAssertionHandler(this); }
  ~RecordingAssertionHandler() override {
    RemoveAssertionHandler(this);
    if (m_previous) InstallAssertionHandler(m_previous);
  }
  // Joins the parts as source:line:message, with a null string counted as empty, so that one
  // string comparison covers all three.
  int ReportAssertion(const char* sourceFile, int line, const char* message) override {
    m_reports.push_back(std::string(sourceFile ? sourceFile : "") + ":" + std::to_string(line) + ":" +
                        (message ? message : ""));
    return 0;
  }
  std::vector<std::string> m_reports;

 private:
  IAssertionHandler* m_previous = nullptr;
};

// Rewinds first, so the caller's file position does not matter. One read of at most 256 bytes is
// made, so this suits short files only. The file must be synchronous, since Seek and Read fail on
// an asynchronous one.
std::string ReadAll(QXSystemFile& file) {
  EXPECT_EQ(file.Seek(0, 0, nullptr), QXFileCode::Success);
  char buffer[256] = {};
  uint64_t bytes = 0;
  EXPECT_EQ(file.Read(buffer, sizeof(buffer), &bytes), QXFileCode::Success);
  // The length comes from the reported byte count, so a zero byte in the file would not cut the
  // string short.
  return std::string(buffer, static_cast<size_t>(bytes));
}

class CountingFunctor : public QXSystemFileFunctor {
 public:
  void OnComplete(QXFileCode code, uint32_t bytes, uint32_t unused) override {
    m_code = code;
    m_bytes = bytes;
    m_unused = unused;
    ++m_calls;
  }
  // NotOpen and 99 differ from the Success and 0 that a good completion delivers, so a callback
  // that never ran cannot pass for one.
  QXFileCode m_code = QXFileCode::NotOpen;
  uint32_t m_bytes = 0;
  uint32_t m_unused = 99;
  int m_calls = 0;
};

}  // namespace

// Win32 has two "exists" errors: 183 (ERROR_ALREADY_EXISTS) gets its own code, while 80
// (ERROR_FILE_EXISTS) falls under the general Failed, like 5 and 87.
TEST(QXSystemFileTest, MapsWin32ErrorsToFileCodes) {
  const struct {
    DWORD error;
    QXFileCode code;
  } cases[] = {
      {0, QXFileCode::Success},           {2, QXFileCode::FileNotFound},  {183, QXFileCode::AlreadyExists},
      {3, QXFileCode::PathNotFound},      {19, QXFileCode::WriteProtected}, {5, QXFileCode::Failed},
      {80, QXFileCode::Failed},           {87, QXFileCode::Failed},
  };
  for (const auto& c : cases) EXPECT_EQ(QXSystemFile::MapError(c.error), c.code) << c.error;
}

TEST(QXSystemFileTest, ReportsTheCodesOfFailedOpensAndFolderCreation) {
  TemporaryWorkingFolder folder;
  QXSystemFile closed;
  EXPECT_EQ(closed.GetStatus(), 1u);
  EXPECT_FALSE(closed.IsOpen());

  // A constructor cannot return a code, so the result of the open is asked for through
  // GetLastCode.
  QXSystemFile missing("missing.txt", QXSystemFile::kRead, QXSystemFile::kOpenExisting, false);
  EXPECT_EQ(missing.GetLastCode(), QXFileCode::FileNotFound);
  EXPECT_FALSE(missing.IsOpen());
  // kCreateAlways creates the file but not its folder, hence PathNotFound and not FileNotFound.
  QXSystemFile noFolder("nowhere\\file.txt", QXSystemFile::kWrite, QXSystemFile::kCreateAlways, false);
  EXPECT_EQ(noFolder.GetLastCode(), QXFileCode::PathNotFound);
  QXSystemFile badDisposition("x.txt", QXSystemFile::kWrite, 5, false);
  EXPECT_EQ(badDisposition.GetLastCode(), QXFileCode::Failed);

  EXPECT_EQ(QXSystemFile::CreateDirectory("made"), QXFileCode::Success);
  EXPECT_EQ(QXSystemFile::CreateDirectory("made"), QXFileCode::AlreadyExists);
  // CreateDirectory makes one level only: "a" does not exist, so "a\\b" cannot be made.
  // CreateDirectoryPath is the call for several levels.
  EXPECT_EQ(QXSystemFile::CreateDirectory("a\\b"), QXFileCode::PathNotFound);
}

TEST(QXSystemFileTest, AppendingOpenCreatesAMissingFileAndPositionsAtTheEndOfAnExistingOne) {
  TemporaryWorkingFolder folder;
  {
    // The inner scope ends the first file object before the same name is opened again below.
    QXSystemFile file("log.txt", QXSystemFile::kReadWrite, QXSystemFile::kOpenOrCreateAppend, false);
    ASSERT_EQ(file.GetLastCode(), QXFileCode::Success);
    // Starts at 99 so that the expected 0 must have been written by Seek. Origin 1 with offset 0
    // moves nothing and just reports the current position.
    uint64_t position = 99;
    EXPECT_EQ(file.Seek(0, 1, &position), QXFileCode::Success);
    EXPECT_EQ(position, 0u);
    uint64_t bytes = 0;
    EXPECT_EQ(file.Write("abc", 3, &bytes), QXFileCode::Success);
    EXPECT_EQ(bytes, 3u);
  }
  // The file now holds "abc", so this open starts at position 3 and "de" lands behind it.
  QXSystemFile file("log.txt", QXSystemFile::kReadWrite, QXSystemFile::kOpenOrCreateAppend, false);
  uint64_t position = 0;
  EXPECT_EQ(file.Seek(0, 1, &position), QXFileCode::Success);
  EXPECT_EQ(position, 3u);
  EXPECT_EQ(file.Write("de", 2, nullptr), QXFileCode::Success);
  EXPECT_EQ(ReadAll(file), "abcde");

  uint64_t size = 0;
  EXPECT_EQ(file.GetSize(&size), QXFileCode::Success);
  EXPECT_EQ(size, 5u);
  // The argument is the number of bytes to cut off, not the new size: 5 - 2 leaves 3.
  EXPECT_EQ(file.ShortenBy(2), QXFileCode::Success);
  EXPECT_EQ(ReadAll(file), "abc");
  QXSystemFileInfo info;
  EXPECT_EQ(file.GetInfo(&info), QXFileCode::Success);
  EXPECT_EQ(info.m_size, 3u);
  EXPECT_NE(info.m_lastWriteTime, 0u);
  EXPECT_EQ(file.Flush(), QXFileCode::Success);
}

TEST(QXSystemFileTest, MovingAFileHandsOverItsHandleAndLeavesTheSourceClosed) {
  TemporaryWorkingFolder folder;
  QXSystemFile source("a.txt", QXSystemFile::kWrite, QXSystemFile::kCreateAlways, false);
  QXSystemFile target("b.txt", QXSystemFile::kWrite, QXSystemFile::kCreateAlways, false);
  HANDLE handle = source.GetHandle();
  // The cast does what std::move does: it selects move assignment. The target is already open on
  // b.txt here, so this covers assigning over an open file.
  target = static_cast<QXSystemFile&&>(source);
  EXPECT_EQ(target.GetHandle(), handle);
  EXPECT_STREQ(target.GetPath(), "a.txt");
  EXPECT_FALSE(source.IsOpen());
  EXPECT_EQ(source.GetStatus(), 1u);
  EXPECT_EQ(target.Write("x", 1, nullptr), QXFileCode::Success);
  // The file is closed before its content is read back by name. Finding "x" in a.txt shows that
  // the handle went along with the path.
  target.Close();
  EXPECT_EQ(folder.Read("a.txt"), "x");
}

TEST(QXSystemFileTest, AsynchronousFilesTransferOnlyThroughRequests) {
  TemporaryWorkingFolder folder;
  QXSystemFile file("async.bin", QXSystemFile::kReadWrite, QXSystemFile::kCreateAlways, true);
  ASSERT_TRUE(file.IsOpen());
  EXPECT_TRUE(file.IsAsynchronous());
  // Equality, not a bit test: the status 1 of a closed file must not be set as well.
  EXPECT_EQ(file.GetStatus(), QXSystemFile::kAsynchronousBit);

  char buffer[512];
  // The refused Read must still reset the count, so it starts at a value other than 0.
  uint64_t bytes = 77;
  EXPECT_EQ(file.Read(buffer, sizeof(buffer), &bytes), QXFileCode::Failed);
  EXPECT_EQ(bytes, 0u);
  EXPECT_EQ(file.Seek(0, 0, nullptr), QXFileCode::Failed);

  std::memset(buffer, 'w', sizeof(buffer));
  CountingFunctor write;
  // Each request carries its own offset, as an overlapped file has no current position. Writing
  // 512 bytes at 512 makes the file 1024 bytes long.
  ASSERT_EQ(file.WriteAsync(buffer, sizeof(buffer), 512, &write), QXFileCode::Success);
  // The completion runs on this thread during an alertable wait, so the request still counts as in
  // flight even if the disk has already finished.
  EXPECT_EQ(write.GetState(), QXSystemFileFunctor::kInFlight);
  EXPECT_TRUE(QXSystemFile::WaitForRequest(&write, true));
  EXPECT_EQ(write.m_calls, 1);
  EXPECT_EQ(write.m_code, QXFileCode::Success);
  EXPECT_EQ(write.m_bytes, 512u);
  EXPECT_EQ(write.m_unused, 0u);
  EXPECT_EQ(write.GetState(), QXSystemFileFunctor::kIdle);

  char readBack[512] = {};
  CountingFunctor read;
  ASSERT_EQ(file.ReadAsync(readBack, sizeof(readBack), 512, &read), QXFileCode::Success);
  // With false the call only polls and returns whether the request is done, so the loop repeats
  // it. With true, as above, one call waits to the end.
  while (!QXSystemFile::WaitForRequest(&read, false)) {
  }
  EXPECT_EQ(read.m_bytes, 512u);
  EXPECT_EQ(std::memcmp(readBack, buffer, sizeof(buffer)), 0);

  // Past the end the completion reports a failure.
  ASSERT_EQ(file.ReadAsync(readBack, sizeof(readBack), 4096, &read), QXFileCode::Success);
  // Starting the read succeeded although offset 4096 lies beyond the 1024 bytes of the file. The
  // failure shows only in the code passed to OnComplete.
  EXPECT_TRUE(QXSystemFile::WaitForRequest(&read, true));
  EXPECT_EQ(read.m_code, QXFileCode::Failed);

  QXSystemFile synchronous("sync.bin", QXSystemFile::kReadWrite, QXSystemFile::kCreateAlways, false);
  EXPECT_EQ(synchronous.ReadAsync(readBack, sizeof(readBack), 0, &read), QXFileCode::Failed);
  // A refused request leaves the functor idle, so no completion has to be waited for.
  EXPECT_EQ(read.GetState(), QXSystemFileFunctor::kIdle);
}

TEST(QXSystemFileTest, ARequestStillInFlightIsReportedWhenReused) {
  TemporaryWorkingFolder folder;
  RecordingAssertionHandler assertions;
  QXSystemFile file("async.bin", QXSystemFile::kReadWrite, QXSystemFile::kCreateAlways, true);
  // Two writes overlap in time, so each gets its own 512-byte half. Static storage keeps the bytes
  // valid independently of this function's frame.
  alignas(512) static char buffer[1024];
  CountingFunctor request;
  ASSERT_EQ(file.WriteAsync(buffer, 512, 0, &request), QXFileCode::Success);
  // Reusing the busy functor is reported but not refused: the second write still starts and
  // returns Success.
  ASSERT_EQ(file.WriteAsync(buffer + 512, 512, 512, &request), QXFileCode::Success);
  ASSERT_EQ(assertions.m_reports.size(), 1u);
  EXPECT_EQ(assertions.m_reports[0], "QXSystemFile_Win32:324:Functor is in use by another operation.");
  EXPECT_TRUE(QXSystemFile::WaitForRequest(&request, true));
  // WaitForRequest may return after one completion. This alertable sleep lets a callback that is
  // already queued run while the request object still exists.
  SleepEx(0, TRUE);  // the second completion
}

TEST(QXSystemFileTest, MoveReplacesAnExistingTargetOnlyWhenAllowed) {
  TemporaryWorkingFolder folder;
  folder.Write("source.txt", "new");
  folder.Write("target.txt", "old");
  // True as the last argument forbids replacing, so the move fails and both files stay as they
  // were. Copy below reads its flag the same way.
  EXPECT_EQ(QXSystemFile::Move("source.txt", "target.txt", true), QXFileCode::Failed);
  EXPECT_EQ(folder.Read("target.txt"), "old");
  EXPECT_EQ(QXSystemFile::Move("source.txt", "target.txt", false), QXFileCode::Success);
  EXPECT_EQ(folder.Read("target.txt"), "new");
  EXPECT_FALSE(folder.Exists("source.txt"));

  EXPECT_EQ(QXSystemFile::Copy("target.txt", "copy.txt", true), QXFileCode::Success);
  EXPECT_EQ(QXSystemFile::Copy("target.txt", "copy.txt", true), QXFileCode::Failed);
  EXPECT_EQ(QXSystemFile::Delete("copy.txt"), QXFileCode::Success);
  EXPECT_EQ(QXSystemFile::Delete("copy.txt"), QXFileCode::Failed);
}

TEST(QXSystemFileTest, CreateDirectoryPathCreatesEveryFolderAndLeavesTheFileNameAlone) {
  TemporaryWorkingFolder folder;
  std::filesystem::create_directory(folder.GetPath() / "one");
  // Both kinds of slash separate folders, and "one", which exists already, does not stop the walk.
  // The part after the last separator counts as a file name and is not created.
  EXPECT_EQ(QXSystemFile::CreateDirectoryPath("one/two\\three/file.txt"), QXFileCode::Success);
  EXPECT_TRUE(std::filesystem::is_directory(folder.GetPath() / "one/two/three"));
  EXPECT_FALSE(folder.Exists("one/two/three/file.txt"));

  folder.Write("blocker", "a file where a folder should be");
  EXPECT_NE(QXSystemFile::CreateDirectoryPath("blocker/inner/x"), QXFileCode::Success);
}

TEST(QXSystemFileTest, AddTrailingSlashAppendsOneBackslashWithinTheBuffer) {
  RecordingAssertionHandler assertions;
  // "Data", the backslash and the terminator need 6 of the 8 bytes. The second call finds the
  // backslash already there and adds nothing.
  char text[8] = "Data";
  EXPECT_EQ(QXAddTrailingSlash(text, sizeof(text)), QXFileCode::Success);
  EXPECT_STREQ(text, "Data\\");
  EXPECT_EQ(QXAddTrailingSlash(text, sizeof(text)), QXFileCode::Success);
  EXPECT_STREQ(text, "Data\\");
  EXPECT_TRUE(assertions.m_reports.empty());

  // "Data" and its terminator fill all 5 bytes, so there is no room for a sixth. The call must
  // fail and leave the text as it was.
  char full[5] = "Data";
  EXPECT_EQ(QXAddTrailingSlash(full, sizeof(full)), QXFileCode::Failed);
  EXPECT_STREQ(full, "Data");
  ASSERT_EQ(assertions.m_reports.size(), 1u);
  EXPECT_EQ(assertions.m_reports[0], "QXWin32FileUtils:60:QXAddTrailingSlash: Writing past expected buffer size.");
}

TEST(QXFolderSearchTest, ListsEveryEntryOfAFolderThenReportsNoMore) {
  TemporaryWorkingFolder folder;
  folder.Write("list/a.txt", "a");
  folder.Write("list/b.txt", "b");
  QXFolderSearch search;
  EXPECT_EQ(search.Start(nullptr), QXFileCode::PathNotFound);
  ASSERT_EQ(search.Start("list"), QXFileCode::Success);
  EXPECT_STREQ(search.GetPattern(), "list\\*");
  std::vector<std::string> names;
  // Reaching the end is a Success with noMore set, so the loop below has to test both the code and
  // the flag.
  bool noMore = false;
  while (search.Next(&noMore) == QXFileCode::Success && !noMore) names.push_back(search.GetFindData().cFileName);
  EXPECT_TRUE(noMore);
  // The order of the entries is up to the file system, so the names are sorted before they are
  // compared.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{".", "..", "a.txt", "b.txt"}));

  // Start succeeds even for a missing folder. The failure appears at the first Next, which also
  // sets noMore, and it repeats on later calls.
  ASSERT_EQ(search.Start("missing"), QXFileCode::Success);
  EXPECT_EQ(search.Next(&noMore), QXFileCode::Failed);
  EXPECT_TRUE(noMore);
  EXPECT_EQ(search.Next(&noMore), QXFileCode::Failed);
}
