// The cross-process window registry: a second process finds the first one's
// published top-level window with FindWindowA and brings it forward.

#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32WindowRegistry.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <string>
#include <thread>

namespace {

LRESULT CALLBACK FrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(window, message, wParam, lParam);
}

// The other process: publishes two frames (the second one active), tells
// the test it is ready and waits up to 20 s for the first frame to be brought
// forward. Exit code 0 when it was.
[[noreturn]] void RunPublishingProcess(int readyPipe) {
  WNDCLASSA frameClass{};
  frameClass.lpfnWndProc = &FrameProc;
  frameClass.lpszClassName = "RegistryTestFrame";
  RegisterClassA(&frameClass);
  if (!Win32PublishTopLevelWindows()) _exit(2);
  HWND first = CreateWindowExA(0, "RegistryTestFrame", "First frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200,
                               100, nullptr, nullptr, nullptr, nullptr);
  HWND second = CreateWindowExA(0, "RegistryTestFrame", "Second frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200,
                                100, nullptr, nullptr, nullptr, nullptr);
  SetActiveWindow(second);
  if (first == nullptr || GetActiveWindow() != second) _exit(4);
  const char ready = 'r';
  if (write(readyPipe, &ready, 1) != 1) _exit(5);
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < until && GetActiveWindow() != first) {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  const bool broughtForward = GetActiveWindow() == first;
  Win32StopPublishingTopLevelWindows();
  _exit(broughtForward ? 0 : 1);
}

}  // namespace

// The other process's entry point: runs only in the process the test below
// starts, which names its ready pipe in the environment.
TEST(Win32WindowRegistry, PublishingProcess) {
  const char* readyPipe = std::getenv("TARNWICK_REGISTRY_READY_FD");
  if (readyPipe == nullptr) GTEST_SKIP() << "started by the test of the other process only";
  RunPublishingProcess(std::atoi(readyPipe));
}

TEST(Win32WindowRegistry, AnotherProcessFindsThePublishedWindowAndBringsItForward) {
  char pattern[] = "/tmp/tarnwick-windows-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string folder = pattern;
  const char* previousHome = std::getenv("TARNWICK_CONFIG_HOME");
  const std::string previous = previousHome != nullptr ? previousHome : "";
  setenv("TARNWICK_CONFIG_HOME", folder.c_str(), 1);
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // A fresh image of this test program runs the other process (a forked
    // copy of a process with threads must not start threads of its own).
    close(ready[0]);
    setenv("TARNWICK_REGISTRY_READY_FD", std::to_string(ready[1]).c_str(), 1);
    execl("/proc/self/exe", "test_Platform", "--gtest_filter=Win32WindowRegistry.PublishingProcess", nullptr);
    _exit(3);
  }
  close(ready[1]);
  char answer = 0;
  ASSERT_EQ(read(ready[0], &answer, 1), 1) << "the other process ended before it published its windows";
  close(ready[0]);

  // Without publishing, this process sees only its own windows.
  EXPECT_EQ(FindWindowA("RegistryTestFrame", nullptr), nullptr);
  ASSERT_TRUE(Win32PublishTopLevelWindows());
  HWND found = FindWindowA("registrytestframe", "First frame");  // class names are case-free
  ASSERT_NE(found, nullptr);
  EXPECT_FALSE(IsWindow(found));  // a window of another process
  EXPECT_EQ(FindWindowA("RegistryTestFrame", "No such frame"), nullptr);
  EXPECT_EQ(FindWindowA("NoSuchClass", nullptr), nullptr);
  EXPECT_TRUE(SetForegroundWindow(found));

  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the other process's frame was not brought forward";
  // The ended process's windows are gone with it.
  EXPECT_EQ(FindWindowA("RegistryTestFrame", nullptr), nullptr);
  Win32StopPublishingTopLevelWindows();
  EXPECT_FALSE(Win32IsPublishingTopLevelWindows());
  std::error_code error;
  EXPECT_TRUE(std::filesystem::is_empty(folder + "/Windows", error));
  std::filesystem::remove_all(folder, error);
  if (previousHome != nullptr) {
    setenv("TARNWICK_CONFIG_HOME", previous.c_str(), 1);
  } else {
    unsetenv("TARNWICK_CONFIG_HOME");
  }
}

// A window made on another thread while this thread waits without taking
// messages (the render window waiting for the loader thread, whose warning
// box opens): the published list names this thread's window too, and the
// other thread does not wait for an answer this thread cannot give.
TEST(Win32WindowRegistry, AWindowMadeOnAnotherThreadWhileThisOneWaitsIsPublishedWithoutWaitingForIt) {
  char pattern[] = "/tmp/tarnwick-windows-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string folder = pattern;
  const char* previousHome = std::getenv("TARNWICK_CONFIG_HOME");
  const std::string previous = previousHome != nullptr ? previousHome : "";
  setenv("TARNWICK_CONFIG_HOME", folder.c_str(), 1);
  WNDCLASSA frameClass{};
  frameClass.lpfnWndProc = &FrameProc;
  frameClass.lpszClassName = "RegistryWaitFrame";
  RegisterClassA(&frameClass);
  ASSERT_TRUE(Win32PublishTopLevelWindows());
  HWND waiting = CreateWindowExA(0, "RegistryWaitFrame", "Waiting frame", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr,
                                 nullptr, nullptr, nullptr);
  ASSERT_NE(waiting, nullptr);
  std::promise<void> made;
  std::future<void> madeFuture = made.get_future();
  std::thread worker([&made] {
    HWND box = CreateWindowExA(0, "RegistryWaitFrame", "Worker box", WS_OVERLAPPEDWINDOW, 0, 0, 100, 50, nullptr,
                               nullptr, nullptr, nullptr);
    made.set_value();
    DestroyWindow(box);
  });
  const bool madeInTime = madeFuture.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
  EXPECT_TRUE(madeInTime) << "the other thread waited for this one while making its window";
  // Answers what the other thread may still wait for, so it can end.
  while (!madeInTime && madeFuture.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready) {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
  }
  worker.join();
  std::ifstream published(folder + "/Windows/" + std::to_string(long(getpid())));
  std::stringstream text;
  text << published.rdbuf();
  EXPECT_NE(text.str().find("RegistryWaitFrame\tWaiting frame\n"), std::string::npos) << text.str();
  DestroyWindow(waiting);
  Win32StopPublishingTopLevelWindows();
  std::error_code error;
  std::filesystem::remove_all(folder, error);
  if (previousHome != nullptr) {
    setenv("TARNWICK_CONFIG_HOME", previous.c_str(), 1);
  } else {
    unsetenv("TARNWICK_CONFIG_HOME");
  }
}
