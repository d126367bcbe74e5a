// Share mode 0 of a handle with write access keeps other processes out as
// well: another process's opens of the file are refused as sharing
// violations, and a refused truncating open leaves the file whole.

#include "Platform/Win32/Win32.h"
#include "Win32FileTestFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace {

using Win32FileCrossProcess = Win32FileTestFolder;

// Runs body in a child process; its exit code is 0 when every check held.
int InChild(int (*body)(const char*), const std::string& path) {
  const pid_t child = fork();
  if (child == 0) {
    alarm(20);  // a child that hangs ends the check as failed
    _exit(body(path.c_str()));
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

// The other process's opens: each must fail with a sharing violation.
int OpensAreRefused(const char* path) {
  const DWORD attempts[][3] = {{GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING},
                               {GENERIC_READ | GENERIC_WRITE, 0, OPEN_EXISTING},
                               {GENERIC_WRITE, FILE_SHARE_READ, CREATE_ALWAYS}};
  int failures = 0;
  for (const auto& attempt : attempts) {
    HANDLE file = CreateFileA(path, attempt[0], attempt[1], nullptr, attempt[2], FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      CloseHandle(file);
      ++failures;
    } else if (GetLastError() != ERROR_SHARING_VIOLATION) {
      ++failures;
    }
  }
  return failures;
}

int OpenSucceeds(const char* path) {
  HANDLE file = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                            nullptr);
  if (file == INVALID_HANDLE_VALUE) return 1;
  CloseHandle(file);
  return 0;
}

int SharedOpenSucceeds(const char* path) {
  HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 1;
  CloseHandle(file);
  return 0;
}

}  // namespace

TEST_F(Win32FileCrossProcess, AnExclusiveWriterKeepsOtherProcessesOutUntilItCloses) {
  Write("master.qdm", "twelve bytes");
  HANDLE held = CreateFileA(PathOf("master.qdm").c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  EXPECT_EQ(InChild(&OpensAreRefused, PathOf("master.qdm")), 0);
  EXPECT_EQ(Read("master.qdm"), "twelve bytes");  // the refused CREATE_ALWAYS truncated nothing
  CloseHandle(held);
  EXPECT_EQ(InChild(&OpenSucceeds, PathOf("master.qdm")), 0);
}

TEST_F(Win32FileCrossProcess, SharedHandlesLeaveOtherProcessesIn) {
  Write("shared.txt", "x");
  HANDLE reader = CreateFileA(PathOf("shared.txt").c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  EXPECT_EQ(InChild(&SharedOpenSucceeds, PathOf("shared.txt")), 0);
  CloseHandle(reader);
}
