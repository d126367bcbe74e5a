/*
 * Checks the Win32 file calls on handles opened with FILE_FLAG_OVERLAPPED: when a completion
 * routine runs, on which thread, and which transfers are refused. The tests write a small file,
 * start ReadFileEx on a Request, then enter an alertable wait in which OnComplete copies the
 * outcome back into that Request. The Request has to stay alive until then, because the call keeps
 * using the OVERLAPPED inside it. One test takes the other route, with a real event in hEvent and
 * GetOverlappedResult instead of a routine.
 */
#include "Platform/Win32/Win32.h"
#include "Win32FileTestFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

using Win32FileOverlapped = Win32FileTestFolder;

// FILE_FLAG_NO_BUFFERING brings the sector rule with it: offsets and counts must be multiples of
// the sector size, and the memory must be aligned, hence AlignedBuffer.
constexpr DWORD kAsyncFlags = FILE_FLAG_OVERLAPPED | FILE_FLAG_NO_BUFFERING;

// The byte at offset i is 'a' + i % 26, so data read from a wrong offset shows up. Offset 512
// gives 's' (512 % 26 = 18), which sets a shift by one sector apart from offset 0.
std::string Pattern(size_t size) {
  std::string text(size, '\0');
  for (size_t i = 0; i < size; ++i) text[i] = static_cast<char>('a' + i % 26);
  return text;
}

// The starting values differ from a real outcome: error 0xFFFF cannot be mistaken for success, and
// calls reveals a routine that ran twice as well as one that never ran.
struct Request {
  OVERLAPPED overlapped = {};
  int calls = 0;
  DWORD error = 0xFFFF;
  DWORD bytes = 0;
  DWORD thread = 0;
};

// The routine receives just the OVERLAPPED pointer, so hEvent leads back to the Request. It stores
// the thread id to let a test prove that the issuing thread ran it.
void CALLBACK OnComplete(DWORD error, DWORD bytes, LPOVERLAPPED overlapped) {
  Request* request = static_cast<Request*>(overlapped->hEvent);  // the caller's own use of hEvent
  ++request->calls;
  request->error = error;
  request->bytes = bytes;
  request->thread = GetCurrentThreadId();
}

// The vector owns each Request through a unique_ptr, so growth moves the pointers and not the
// Requests. The addresses handed to ReadFileEx and kept in hEvent therefore stay valid until the
// vector is destroyed.
Request* MakeRequest(std::vector<std::unique_ptr<Request>>& owner, uint64_t offset) {
  owner.push_back(std::make_unique<Request>());
  Request* request = owner.back().get();
  request->overlapped.Offset = static_cast<DWORD>(offset);
  request->overlapped.OffsetHigh = static_cast<DWORD>(offset >> 32);
  request->overlapped.hEvent = request;
  return request;
}

// Sector-aligned memory, as the read buffer pool provides it.
struct AlignedBuffer {
  // The size is rounded up to a multiple of the alignment, as aligned_alloc expects: 512 becomes
  // (512 + 4095) / 4096 * 4096 = 4096.
  explicit AlignedBuffer(size_t size) : data(static_cast<char*>(aligned_alloc(4096, (size + 4095) / 4096 * 4096))) {}
  ~AlignedBuffer() { free(data); }
  char* data;
};

TEST_F(Win32FileOverlapped, CompletionRoutinesRunOnlyInAnAlertableWaitOfTheIssuingThread) {
  std::string content = Pattern(1100);
  Write("stream.bin", content);
  HANDLE file = CreateFileA(PathOf("stream.bin").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            kAsyncFlags, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  AlignedBuffer buffer(1024);
  std::vector<std::unique_ptr<Request>> requests;
  // A packet read of 100 bytes at 1,000 reads 1,024 bytes from 512.
  Request* request = MakeRequest(requests, 512);
  ASSERT_TRUE(ReadFileEx(file, buffer.data, 1024, &request->overlapped, &OnComplete));

  Sleep(1);  // a plain sleep is not alertable
  EXPECT_EQ(request->calls, 0);
  // The transfer has already finished here while calls is still 0: completing the read and
  // delivering its routine are separate steps.
  EXPECT_TRUE(HasOverlappedIoCompleted(&request->overlapped));
  EXPECT_EQ(SleepEx(5000, TRUE), (DWORD)WAIT_IO_COMPLETION);
  EXPECT_EQ(request->calls, 1);
  EXPECT_EQ(request->error, 0u);
  // The file ends inside the requested range, so 588 of the 1,024 bytes arrive, and a short read
  // still counts as success.
  EXPECT_EQ(request->bytes, 1100u - 512u);
  EXPECT_EQ(request->thread, GetCurrentThreadId());
  // Byte 1,000 of the file lies at 1000 - 512 = 488 in the buffer.
  EXPECT_EQ(std::string(buffer.data + 488, 100), content.substr(1000, 100));
  EXPECT_EQ(request->overlapped.InternalHigh, 1100u - 512u);
  EXPECT_EQ(SleepEx(0, TRUE), 0u);  // nothing more queued
  EXPECT_EQ(request->calls, 1);
  CloseHandle(file);
}

TEST_F(Win32FileOverlapped, AnAlertableSingleObjectWaitDeliversCompletions) {
  Write("stream.bin", Pattern(2048));
  HANDLE file = CreateFileA(PathOf("stream.bin").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            kAsyncFlags, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  // Nothing sets this event, so the wait below can end through a completion or the timeout, but
  // not through the object.
  HANDLE never = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  AlignedBuffer buffer(1024);
  std::vector<std::unique_ptr<Request>> requests;
  Request* first = MakeRequest(requests, 0);
  // Offset 2048 equals the file size. The read is accepted when issued, and the end of file is
  // reported later through the routine.
  Request* atEnd = MakeRequest(requests, 2048);
  ASSERT_TRUE(ReadFileEx(file, buffer.data, 512, &first->overlapped, &OnComplete));
  ASSERT_TRUE(ReadFileEx(file, buffer.data + 512, 512, &atEnd->overlapped, &OnComplete));
  // One alertable wait delivers both queued routines, not just the first.
  EXPECT_EQ(WaitForSingleObjectEx(never, 5000, TRUE), (DWORD)WAIT_IO_COMPLETION);
  EXPECT_EQ(first->calls, 1);
  EXPECT_EQ(first->bytes, 512u);
  EXPECT_EQ(atEnd->calls, 1);
  EXPECT_EQ(atEnd->error, (DWORD)ERROR_HANDLE_EOF);
  EXPECT_EQ(atEnd->bytes, 0u);
  CloseHandle(never);
  CloseHandle(file);
}

TEST_F(Win32FileOverlapped, AnotherThreadSeesTheRequestCompleteOnlyAfterTheIssuerWaits) {
  Write("stream.bin", Pattern(512));
  HANDLE file = CreateFileA(PathOf("stream.bin").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            kAsyncFlags, nullptr);
  AlignedBuffer buffer(512);
  std::vector<std::unique_ptr<Request>> requests;
  Request* request = MakeRequest(requests, 0);
  ASSERT_TRUE(ReadFileEx(file, buffer.data, 512, &request->overlapped, &OnComplete));

  struct Probe {
    Request* request;
    // Starts at -1, so a 0 afterwards proves that the thread really looked.
    int seenCalls;
  } probe{request, -1};
  HANDLE other = CreateThread(
      nullptr, 0,
      [](LPVOID parameter) -> DWORD {
        Probe* probe = static_cast<Probe*>(parameter);
        SleepEx(0, TRUE);  // this thread has nothing queued
        probe->seenCalls = probe->request->calls;
        return 0;
      },
      &probe, 0, nullptr);
  ASSERT_NE(other, nullptr);
  // This wait is not alertable, so the issuer cannot run its own routine here and spoil the check.
  // Waiting without a limit also keeps probe, a local variable, alive for as long as the thread
  // uses it.
  ASSERT_EQ(WaitForSingleObject(other, INFINITE), WAIT_OBJECT_0);
  CloseHandle(other);
  EXPECT_EQ(probe.seenCalls, 0);
  SleepEx(0, TRUE);
  EXPECT_EQ(request->calls, 1);
  CloseHandle(file);
}

TEST_F(Win32FileOverlapped, UnbufferedTransfersNeedSectorMultiples) {
  Write("stream.bin", Pattern(4096));
  HANDLE file = CreateFileA(PathOf("stream.bin").c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                            OPEN_EXISTING, kAsyncFlags, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  AlignedBuffer buffer(1024);
  struct Case {
    uint64_t offset;
    DWORD count;
    bool accepted;
  };
  // {1000, 24} ends on a sector boundary at 1,024 and is still refused, since neither number is a
  // multiple of 512. {3584, 512} is the last sector, 7 * 512, ending exactly at the file size.
  const Case cases[] = {{0, 512, true},   {512, 1024, true}, {100, 512, false},
                        {0, 100, false},  {1000, 24, false}, {3584, 512, true}};
  for (const Case& c : cases) {
    std::vector<std::unique_ptr<Request>> requests;
    Request* request = MakeRequest(requests, c.offset);
    // Clears the value left by an earlier refused case, which would otherwise satisfy the check
    // below.
    SetLastError(0);
    EXPECT_EQ(ReadFileEx(file, buffer.data, c.count, &request->overlapped, &OnComplete) != FALSE, c.accepted)
        << c.offset << " " << c.count;
    if (!c.accepted) {
      EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
    }
    // Delivers the routine before requests goes out of scope and frees the OVERLAPPED.
    SleepEx(0, TRUE);
    EXPECT_EQ(request->calls, c.accepted ? 1 : 0);
  }
  std::vector<std::unique_ptr<Request>> requests;
  Request* write = MakeRequest(requests, 1000);
  EXPECT_FALSE(WriteFileEx(file, buffer.data, 512, &write->overlapped, &OnComplete));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
  CloseHandle(file);
}

TEST_F(Win32FileOverlapped, SynchronousCallsOnAnOverlappedHandleFail) {
  Write("stream.bin", Pattern(512));
  HANDLE file = CreateFileA(PathOf("stream.bin").c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                            OPEN_EXISTING, kAsyncFlags, nullptr);
  AlignedBuffer buffer(512);
  // A nonzero start shows that the failing call itself sets the count to 0.
  DWORD done = 7;
  EXPECT_FALSE(ReadFile(file, buffer.data, 512, &done, nullptr));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
  EXPECT_EQ(done, 0u);
  EXPECT_FALSE(WriteFile(file, buffer.data, 512, &done, nullptr));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
  CloseHandle(file);

  HANDLE sync = CreateFileA(PathOf("stream.bin").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  // The opposite mismatch: ReadFileEx needs a handle opened for overlapped use.
  OVERLAPPED overlapped = {};
  EXPECT_FALSE(ReadFileEx(sync, buffer.data, 512, &overlapped, &OnComplete));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
  CloseHandle(sync);
}

TEST_F(Win32FileOverlapped, OverlappedReadFileSignalsItsEventAndRecordsTheResult) {
  std::string content = Pattern(1536);
  Write("stream.bin", content);
  // Without FILE_FLAG_NO_BUFFERING the sector rule does not apply, so offset 1,000 and a plain
  // 600-byte array are fine.
  HANDLE file = CreateFileA(PathOf("stream.bin").c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                            OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  HANDLE event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  char buffer[600];
  OVERLAPPED overlapped = {};
  overlapped.Offset = 1000;
  overlapped.hEvent = event;
  DWORD done = 0;
  BOOL started = ReadFile(file, buffer, sizeof(buffer), nullptr, &overlapped);
  // The read may finish at once or stay pending, and both count as started.
  EXPECT_TRUE(started || GetLastError() == ERROR_IO_PENDING);
  EXPECT_EQ(WaitForSingleObject(event, INFINITE), WAIT_OBJECT_0);
  ASSERT_TRUE(GetOverlappedResult(file, &overlapped, &done, TRUE));
  // 1536 - 1000 = 536 bytes remain, fewer than the 600 asked for.
  EXPECT_EQ(done, 536u);
  EXPECT_EQ(std::string(buffer, done), content.substr(1000));

  ResetEvent(event);
  overlapped.Offset = 1536;
  EXPECT_FALSE(ReadFile(file, buffer, sizeof(buffer), nullptr, &overlapped));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_HANDLE_EOF);
  // The OVERLAPPED keeps the end-of-file result, so asking again without waiting gives the same
  // error.
  EXPECT_FALSE(GetOverlappedResult(file, &overlapped, &done, FALSE));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_HANDLE_EOF);

  overlapped.Offset = 0;
  ASSERT_TRUE(WriteFile(file, "XYZ", 3, nullptr, &overlapped) || GetLastError() == ERROR_IO_PENDING);
  ASSERT_TRUE(GetOverlappedResult(file, &overlapped, &done, TRUE));
  EXPECT_EQ(done, 3u);
  // With all bits set in both halves the write goes to the current end of the file, here offset
  // 1,536.
  overlapped.Offset = overlapped.OffsetHigh = 0xFFFFFFFFu;  // append
  ASSERT_TRUE(WriteFile(file, "END", 3, nullptr, &overlapped) || GetLastError() == ERROR_IO_PENDING);
  CloseHandle(event);
  CloseHandle(file);
  EXPECT_EQ(Read("stream.bin"), "XYZ" + content.substr(3) + "END");
}

}  // namespace
