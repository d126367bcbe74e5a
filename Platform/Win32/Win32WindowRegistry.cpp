/*
 * Lets processes of one user find each other's top-level windows and bring them to the foreground,
 * through a list file and a FIFO per process in a common folder. Publishing writes the list, then
 * starts a reader thread on the FIFO. A search scans the other processes' lists and stores a hit
 * in a table whose index becomes the returned handle. A foreground request turns that handle back
 * into a process id and native handle and writes one line to that process's FIFO. There the reader
 * queues the window, and the thread owning it takes it from the queue.
 */
#include "Platform/Win32/Win32WindowRegistry.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Win32/Win32Registry.h"
#include "Platform/Win32/Win32WindowManager.h"

namespace {

// Handles of other processes' windows: kRemoteBase + 4 * index into the table.
constexpr uintptr_t kRemoteBase = 0x7F000000;

// A hit of a search; its position in Publisher::remote is what the handle given to the caller
// encodes, so entries must not be moved or removed singly.
struct RemoteWindow {
  long processId = 0;
  uintptr_t handle = 0;  // the window's handle in its own process
};

// The process-wide state. The reader thread gets the descriptor by value and takes the lock only
// to queue a request.
struct Publisher {
  std::mutex lock;
  bool publishing = false;
  std::string folder;
  std::string listPath;
  std::string fifoPath;
  int fifo = -1;
  std::thread reader;
  std::vector<RemoteWindow> remote;
  std::vector<HWND> pendingForeground;
};

// Read without the lock by the window manager's frequent calls.
std::atomic<bool> g_publishing{false};

// Allocated and not freed, so process exit runs no destructor on a std::thread that is still
// joinable, which would terminate the program.
Publisher& ThePublisher() {
  static Publisher* publisher = new Publisher;
  return *publisher;
}

std::string FolderPath() { return Win32UserSettingsFolder() + "/Windows"; }

// Signal 0 delivers nothing and only tests for existence; EPERM means the process exists but may
// not be signalled. Ids of 0 or below are refused first because kill takes them as process groups.
bool IsRunning(long processId) { return processId > 0 && (kill(pid_t(processId), 0) == 0 || errno == EPERM); }

// Reads one line of a request: "foreground <hex>".
void TakeRequest(const std::string& line) {
  unsigned long long handle = 0;
  if (std::sscanf(line.c_str(), "foreground %llx", &handle) != 1 || handle == 0) return;
  HWND window = HWND(uintptr_t(handle));
  {
    Publisher& publisher = ThePublisher();
    std::lock_guard<std::mutex> guard(publisher.lock);
    // Queued before the wake-up message below, so that the woken thread finds the request.
    publisher.pendingForeground.push_back(window);
  }
  // Wakes the window's thread, whose next message retrieval carries it out.
  if (GetWindowThreadProcessId(window, nullptr) != 0) PostMessageA(window, WM_NULL, 0, 0);
}

// Runs on the reader thread until a "quit" line or a read failure. A read may end anywhere in a
// line, so the rest stays in pending: "foreground 1a" followed by "2f\n" is taken as the one line
// "foreground 1a2f".
void ReadRequests(int fifo) {
  std::string pending;
  char buffer[256];
  for (;;) {
    const ssize_t count = read(fifo, buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return;
    pending.append(buffer, size_t(count));
    for (size_t end = pending.find('\n'); end != std::string::npos; end = pending.find('\n')) {
      const std::string line = pending.substr(0, end);
      pending.erase(0, end + 1);
      if (line == "quit") return;
      TakeRequest(line);
    }
    // A request is a short line; anything longer is not one.
    if (pending.size() > 1024) pending.clear();
  }
}

// The file text of this process's top-level windows.
std::string DescribeTopLevelWindows(HWND excluded) {
  std::vector<HWND> list;
  {
    // Only the list is copied under the lock; the window calls below run without this guard, so a
    // window may be gone by then, and a class name of length 0 skips it.
    std::lock_guard<std::recursive_mutex> guard(Win32Internal::Lock());
    list = Win32Internal::TheManager().topLevel;
  }
  std::string text;
  for (HWND window : list) {
    if (window == excluded) continue;
    char className[256] = "";
    char title[512] = "";
    if (GetClassNameA(window, className, sizeof className) == 0) continue;
    if (GetWindowThreadProcessId(window, nullptr) == GetCurrentThreadId()) {
      GetWindowTextA(window, title, sizeof title);
    } else {
      // Another thread's window: its stored caption, read without sending it
      // a message. That thread may be waiting on the one creating a window
      // here (a warning box of a loader thread while the window thread waits
      // for the loader), and a sent WM_GETTEXT would never be answered.
      std::lock_guard<std::recursive_mutex> guard(Win32Internal::Lock());
      if (const Win32Internal::Window* found = Win32Internal::PeekWindowObject(window)) {
        std::snprintf(title, sizeof title, "%s", found->text.c_str());
      }
    }
    // The longest line fits: 16 hex digits, 255 characters of class, 511 of title, two tabs and a
    // newline make 785, plus the terminator.
    char line[900];
    std::snprintf(line, sizeof line, "%llx\t%s\t%s\n", (unsigned long long)uintptr_t(window), className, title);
    text += line;
  }
  return text;
}

// A process reading the list sees either the old or the new text, since rename replaces the file
// in one step. The inner scope closes the stream, and so flushes it, before the rename.
bool WriteAtomically(const std::string& path, const std::string& text) {
  const std::string temporary = path + ".new";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out << text;
    if (!out) return false;
  }
  return std::rename(temporary.c_str(), path.c_str()) == 0;
}

// A null b matches anything, which is how a search without a class name works. Otherwise both
// strings must end together: "Edit" equals "EDIT" but not "EditBox".
bool EqualsIgnoreCase(const std::string& a, const char* b) {
  if (b == nullptr) return true;
  size_t i = 0;
  for (; i < a.size() && b[i] != '\0'; ++i) {
    if (std::tolower((unsigned char)a[i]) != std::tolower((unsigned char)b[i])) return false;
  }
  return i == a.size() && b[i] == '\0';
}

}  // namespace

bool Win32PublishTopLevelWindows() {
  Publisher& publisher = ThePublisher();
  std::lock_guard<std::mutex> guard(publisher.lock);
  if (publisher.publishing) return true;
  std::error_code error;
  publisher.folder = FolderPath();
  std::filesystem::create_directories(publisher.folder, error);
  if (error) return false;
  chmod(publisher.folder.c_str(), 0700);  // the user's own windows only
  const std::string base = publisher.folder + "/" + std::to_string(long(getpid()));
  publisher.listPath = base;
  publisher.fifoPath = base + ".fifo";
  // A FIFO left by an ended process that had the same id would make mkfifo fail.
  unlink(publisher.fifoPath.c_str());
  if (mkfifo(publisher.fifoPath.c_str(), 0600) != 0) return false;
  // Read and write: the open does not wait for a writer, and the reader sees
  // no end of file while no other process writes.
  publisher.fifo = open(publisher.fifoPath.c_str(), O_RDWR | O_CLOEXEC);
  if (publisher.fifo < 0) {
    unlink(publisher.fifoPath.c_str());
    return false;
  }
  if (!WriteAtomically(publisher.listPath, DescribeTopLevelWindows(nullptr))) {
    close(publisher.fifo);
    publisher.fifo = -1;
    unlink(publisher.fifoPath.c_str());
    return false;
  }
  // Started last, when nothing can fail any more, so the error paths above have no thread to stop.
  publisher.reader = std::thread(&ReadRequests, publisher.fifo);
  publisher.publishing = true;
  g_publishing = true;
  return true;
}

void Win32StopPublishingTopLevelWindows() {
  Publisher& publisher = ThePublisher();
  std::thread reader;
  {
    std::lock_guard<std::mutex> guard(publisher.lock);
    if (!publisher.publishing) return;
    publisher.publishing = false;
    g_publishing = false;
    unlink(publisher.listPath.c_str());
    unlink(publisher.fifoPath.c_str());
    // The descriptor is open for writing too, so the blocked reader gets no end of file; this line
    // makes it return.
    const char quit[] = "quit\n";
    if (write(publisher.fifo, quit, sizeof quit - 1) < 0) {
      // The reader then ends when the descriptor closes below.
    }
    // Moved out so that the join happens without the lock: the reader may be waiting for that lock
    // in TakeRequest, and joining while holding it would deadlock.
    reader = std::move(publisher.reader);
  }
  if (reader.joinable()) reader.join();
  std::lock_guard<std::mutex> guard(publisher.lock);
  // Closed after the join, so the reader cannot read from a descriptor number that has been
  // reused. Clearing the table makes the remote handles given out so far unknown.
  close(publisher.fifo);
  publisher.fifo = -1;
  publisher.remote.clear();
  publisher.pendingForeground.clear();
}

bool Win32IsPublishingTopLevelWindows() {
  Publisher& publisher = ThePublisher();
  std::lock_guard<std::mutex> guard(publisher.lock);
  return publisher.publishing;
}

void Win32RepublishTopLevelWindows(HWND excluded) {
  // A cheap way out for processes that do not publish; the flag is checked again under the lock,
  // which decides.
  if (!g_publishing.load(std::memory_order_relaxed)) return;
  Publisher& publisher = ThePublisher();
  std::string path;
  {
    std::lock_guard<std::mutex> guard(publisher.lock);
    if (!publisher.publishing) return;
    path = publisher.listPath;
  }
  WriteAtomically(path, DescribeTopLevelWindows(excluded));
}

HWND Win32FindPublishedWindow(LPCSTR className, LPCSTR windowName) {
  Publisher& publisher = ThePublisher();
  std::string folder;
  {
    std::lock_guard<std::mutex> guard(publisher.lock);
    if (!publisher.publishing) return nullptr;
    folder = publisher.folder;
  }
  const long self = long(getpid());
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    const std::string name = entry.path().filename().string();
    // Only names made wholly of digits are lists; this passes over the ".fifo" files and the
    // ".new" files of a rewrite in progress.
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
    const long processId = std::strtol(name.c_str(), nullptr, 10);
    if (processId == self) continue;
    if (!IsRunning(processId)) {
      // Left behind by a process that ended without stopping.
      std::filesystem::remove(entry.path(), error);
      std::filesystem::remove(entry.path().string() + ".fifo", error);
      continue;
    }
    std::ifstream file(entry.path(), std::ios::binary);
    for (std::string line; std::getline(file, line);) {
      const size_t firstTab = line.find('\t');
      const size_t secondTab = firstTab == std::string::npos ? std::string::npos : line.find('\t', firstTab + 1);
      if (secondTab == std::string::npos) continue;
      const std::string lineClass = line.substr(firstTab + 1, secondTab - firstTab - 1);
      // Everything after the second tab is the title, so a title may itself contain tabs. The
      // class is compared without regard to case, the title exactly.
      const std::string lineTitle = line.substr(secondTab + 1);
      if (!EqualsIgnoreCase(lineClass, className)) continue;
      if (windowName != nullptr && lineTitle != windowName) continue;
      RemoteWindow remote;
      remote.processId = processId;
      remote.handle = uintptr_t(std::strtoull(line.substr(0, firstTab).c_str(), nullptr, 16));
      std::lock_guard<std::mutex> guard(publisher.lock);
      publisher.remote.push_back(remote);
      // The third hit has index 2 and gets 0x7F000008. Each successful search adds an entry, so
      // finding the same window twice gives two different handles.
      return HWND(kRemoteBase + 4 * (publisher.remote.size() - 1));
    }
  }
  return nullptr;
}

// False means the handle is not from the table, and *sent is then left untouched. True with *sent
// FALSE means it is a remote window whose process could not be reached.
bool Win32RequestRemoteForeground(HWND window, BOOL* sent) {
  const uintptr_t value = uintptr_t(window);
  Publisher& publisher = ThePublisher();
  RemoteWindow remote;
  std::string folder;
  {
    std::lock_guard<std::mutex> guard(publisher.lock);
    // Undoes the encoding of the search: 0x7F000008 gives index 2, while 0x7F000006 is refused as
    // no multiple of 4 above the base.
    if (value < kRemoteBase || (value - kRemoteBase) % 4 != 0) return false;
    const size_t index = (value - kRemoteBase) / 4;
    if (index >= publisher.remote.size()) return false;
    remote = publisher.remote[index];
    folder = publisher.folder;
  }
  *sent = FALSE;
  const std::string fifoPath = folder + "/" + std::to_string(remote.processId) + ".fifo";
  // Non-blocking: a process that stopped reading is not waited for.
  const int fifo = open(fifoPath.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  if (fifo < 0) return true;
  char request[64];
  // At most 28 characters, far below the size up to which a pipe write is atomic, so requests of
  // several processes do not mix within a line.
  const int length = std::snprintf(request, sizeof request, "foreground %llx\n", (unsigned long long)remote.handle);
  *sent = write(fifo, request, size_t(length)) == length ? TRUE : FALSE;
  close(fifo);
  return true;
}

void Win32RunPendingForegroundRequests() {
  if (!g_publishing.load(std::memory_order_relaxed)) return;
  Publisher& publisher = ThePublisher();
  std::vector<HWND> pending;
  {
    std::lock_guard<std::mutex> guard(publisher.lock);
    // Takes the whole queue at once, so the window calls below run without the publisher's lock.
    pending.swap(publisher.pendingForeground);
  }
  if (pending.empty()) return;
  // The window manager's lock is taken only without the publisher's.
  const DWORD self = Win32Internal::CurrentThreadId();
  std::vector<HWND> mine;
  std::vector<HWND> others;
  for (HWND window : pending) {
    if (GetWindowThreadProcessId(window, nullptr) == self) {
      mine.push_back(window);
    } else if (IsWindow(window)) {
      others.push_back(window);
    }
  }
  // Windows of other threads go back into the queue for their own threads to handle; windows that
  // no longer exist are in neither list and are dropped.
  if (!others.empty()) {
    std::lock_guard<std::mutex> guard(publisher.lock);
    publisher.pendingForeground.insert(publisher.pendingForeground.end(), others.begin(), others.end());
  }
  for (HWND window : mine) {
    // A minimized window is restored first, since activation alone would leave it minimized.
    if (IsIconic(window)) ShowWindow(window, SW_RESTORE);
    SetForegroundWindow(window);
  }
}
