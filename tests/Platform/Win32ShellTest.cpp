// The shell's path helpers: relative paths, appending within MAX_PATH and
// folding "." and ".." components.

#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32Shell.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

TEST(Win32Shell, RelativeAppendAndCanonicalPaths) {
  struct Relative {
    const char* path;
    BOOL relative;
  };
  for (const Relative& row : {Relative{"Source\\Scripts", TRUE}, Relative{"..\\x", TRUE}, Relative{"\\x", FALSE},
                              Relative{"/x", FALSE}, Relative{"C:\\x", FALSE}}) {
    EXPECT_EQ(PathIsRelativeA(row.path), row.relative) << row.path;
  }
  struct Append {
    const char* path;
    const char* more;
    const char* result;
  };
  // Exactly one backslash ends up between the two parts: "C:\Game" gains one, "C:\Game\" plus "\x"
  // keeps one of its two, and an empty path gets none.
  for (const Append& row : {Append{"C:\\Game", "Source\\", "C:\\Game\\Source\\"}, Append{"C:\\Game\\", "\\x", "C:\\Game\\x"},
                            Append{"", "x", "x"}}) {
    char buffer[MAX_PATH] = "";
    std::snprintf(buffer, sizeof buffer, "%s", row.path);
    EXPECT_TRUE(PathAppendA(buffer, row.more));
    EXPECT_STREQ(buffer, row.result);
  }
  char longPath[MAX_PATH] = "";
  std::snprintf(longPath, sizeof longPath, "%s", std::string(200, 'a').c_str());
  // 200 + 1 + 70 characters do not fit in MAX_PATH (260). The append must fail as a whole and
  // leave the first part as it was, not cut the result short.
  EXPECT_FALSE(PathAppendA(longPath, std::string(70, 'b').c_str()));
  EXPECT_EQ(std::string(longPath), std::string(200, 'a'));
  struct Canonical {
    const char* path;
    const char* result;
  };
  // "Data\.." cancels out and ".\" vanishes. In "\a\..\..\b" the second ".." finds nothing left to
  // remove and stays at the root. A trailing backslash is kept.
  for (const Canonical& row : {Canonical{"C:\\Game\\Data\\..\\Source\\.\\Scripts\\x.osc", "C:\\Game\\Source\\Scripts\\x.osc"},
                               Canonical{"\\a\\..\\..\\b", "\\b"}, Canonical{"a\\b\\", "a\\b\\"}}) {
    char buffer[MAX_PATH] = "";
    EXPECT_TRUE(PathCanonicalizeA(buffer, row.path));
    EXPECT_STREQ(buffer, row.result) << row.path;
  }
}

TEST(Win32Shell, ShellExecuteExAnswersThroughItsInfo) {
  SHELLEXECUTEINFOA info{};
  info.cbSize = sizeof info;
  info.lpFile = "C:\\QuarryNowhere\\missing.osc";
  info.nShow = SW_SHOWNORMAL;
  EXPECT_FALSE(ShellExecuteExA(&info));
  // The error travels as a small integer inside the handle field, so it is compared as a number
  // and never used as a handle.
  EXPECT_EQ(reinterpret_cast<intptr_t>(info.hInstApp), SE_ERR_PNF);
  info.cbSize = 0;
  info.hInstApp = nullptr;
  EXPECT_FALSE(ShellExecuteExA(&info));
  EXPECT_EQ(info.hInstApp, nullptr);
  EXPECT_FALSE(ShellExecuteExA(nullptr));
}

TEST(Win32Shell, ShellExecuteExGivesAWaitableProcessOnlyWhenAsked) {
  SHELLEXECUTEINFOA info{};
  info.cbSize = sizeof info;
  info.fMask = SEE_MASK_NOCLOSEPROCESS;
  info.lpVerb = "open";
  info.lpFile = "/bin/sh";
  // The inner quotes keep "exit 5" one argument of -c. Split in two, the shell would run a bare
  // exit and the code would be 0.
  info.lpParameters = "-c \"exit 5\"";
  info.nShow = SW_SHOWNORMAL;
  ASSERT_TRUE(ShellExecuteExA(&info));
  ASSERT_NE(info.hProcess, nullptr);
  EXPECT_EQ(WaitForSingleObject(info.hProcess, 10000), WAIT_OBJECT_0);
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeProcess(info.hProcess, &code));
  EXPECT_EQ(code, 5u);
  EXPECT_TRUE(CloseHandle(info.hProcess));

  // hProcess still holds the closed handle's value here, so the null check below shows that the
  // call itself clears the field.
  info.fMask = SEE_MASK_DEFAULT;
  ASSERT_TRUE(ShellExecuteExA(&info));
  EXPECT_EQ(info.hProcess, nullptr);
  // A program that cannot start leaves no handle.
  info.fMask = SEE_MASK_NOCLOSEPROCESS;
  info.lpFile = "C:\\QuarryNowhere\\missing.exe";
  EXPECT_FALSE(ShellExecuteExA(&info));
  EXPECT_EQ(info.hProcess, nullptr);
}
