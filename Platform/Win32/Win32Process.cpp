// Child processes: command-line splitting, CreateProcessA over posix_spawn,
// process handles, exit codes, TerminateProcess and ShellExecuteA.
#include "Platform/Win32/Win32Process.h"

#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32FileObject.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>

// Starts children with posix_spawn and presents them to callers as waitable kernel objects.
// CreateProcessA and Win32ShellExecute check their arguments, locate the program with FindProgram,
// fill in a SpawnRequest and pass it to Spawn, which does the POSIX work and returns a pid. That
// pid is either wrapped in a ProcessObject, whose Poll() collects the exit status, or put on the
// shared unreaped list guarded by UnreapedLock(). The list is swept whenever a child is added and
// before new ones are started. The state of a ProcessObject is read and changed under WaitLock().
extern char** environ;

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Children whose handles were closed before they ended, reaped later so
// that they do not stay zombies.
std::mutex& UnreapedLock() {
  // Allocated once and not freed, like the list below, so that a ProcessObject destroyed during
  // program exit can still use both.
  static std::mutex* lock = new std::mutex;
  return *lock;
}
std::vector<pid_t>& Unreaped() {
  static std::vector<pid_t>* children = new std::vector<pid_t>;
  return *children;
}

void ReapFinishedChildren() {
  std::lock_guard<std::mutex> guard(UnreapedLock());
  std::vector<pid_t>& children = Unreaped();
  for (size_t i = 0; i < children.size();) {
    // Asks for one pid at a time; waiting for any child would take exit statuses that a
    // ProcessObject or RunProgramAndWait still needs.
    pid_t result = waitpid(children[i], nullptr, WNOHANG);
    // ECHILD means that nothing is left to reap, so the entry is dropped too; keeping it would
    // retry a dead pid on each sweep.
    if (result == children[i] || (result < 0 && errno == ECHILD)) {
      // Fills the gap with the last entry and leaves i alone, since the moved entry has not been
      // checked yet: with {7, 8, 9} and 7 ended, the list becomes {9, 8} and index 0 is examined
      // again.
      children[i] = children.back();
      children.pop_back();
    } else {
      ++i;
    }
  }
}

void ReapLater(pid_t child) {
  {
    // The inner scope releases the lock before ReapFinishedChildren() takes it again; std::mutex
    // is not recursive, so holding it across the call would deadlock.
    std::lock_guard<std::mutex> guard(UnreapedLock());
    Unreaped().push_back(child);
  }
  ReapFinishedChildren();
}

constexpr DWORD kTerminatedByAccessViolation = 0xC0000005u;
constexpr DWORD kTerminatedByIllegalInstruction = 0xC000001Du;
constexpr DWORD kTerminatedByDivideByZero = 0xC0000094u;

// A child process behind a handle. It owns the duty to reap the child: either Poll() sees it end
// and stores the code, or the destructor hands the pid to ReapLater(). Once m_ended is set it
// stays set, and the pid is neither waited for nor signalled again, because the system may give it
// to another process.
class ProcessObject : public Win32Internal::KernelObject {
 public:
  explicit ProcessObject(pid_t child) : m_child(child) {}
  ~ProcessObject() override {
    if (!m_ended) ReapLater(m_child);
  }

  bool IsWaitable() const override { return true; }
  bool IsSignaled() const override { return m_ended; }
  bool NeedsPolling() const override { return !m_ended; }
  // Never blocks. The exit code is stored before the waiters are woken, so that whoever wakes
  // finds it in place.
  void Poll() override {
    if (m_ended) return;
    int status = 0;
    pid_t result = waitpid(m_child, &status, WNOHANG);
    if (result == m_child) {
      m_ended = true;
      m_exitCode = ExitCodeOf(status);
      Win32Internal::NotifyWaiters();
    } else if (result < 0 && errno == ECHILD) {
      m_ended = true;  // reaped elsewhere: the code is lost
      m_exitCode = 0;
      Win32Internal::NotifyWaiters();
    }
  }

  // With WaitLock() held.
  DWORD ExitCode() const { return m_ended ? m_exitCode : STILL_ACTIVE; }
  bool HasEnded() const { return m_ended; }
  // Call Poll() first, under the same lock, as TerminateProcess does. An unreaped child keeps its
  // pid even when it is already dead, so the signal cannot reach a stranger. The child is not
  // marked as ended here; a later Poll() does that.
  bool Terminate(UINT code) {
    if (m_ended) return false;
    // Set before the signal is sent, as ExitCodeOf() needs both values to tell this SIGKILL from
    // one sent by somebody else.
    m_terminated = true;
    m_terminateCode = code;
    return kill(m_child, SIGKILL) == 0;
  }
  pid_t Child() const { return m_child; }

 private:
  // Turns a waitpid status into a Windows-style code. A child that exits by itself before the
  // SIGKILL arrives keeps its own exit status, because that case is tested first.
  DWORD ExitCodeOf(int status) const {
    if (WIFEXITED(status)) return static_cast<DWORD>(WEXITSTATUS(status));
    if (!WIFSIGNALED(status)) return 0;
    int signal = WTERMSIG(status);
    // A SIGKILL that did not come from Terminate() falls through to the last line and gives 128 +
    // 9 = 137.
    if (signal == SIGKILL && m_terminated) return m_terminateCode;
    if (signal == SIGSEGV || signal == SIGBUS) return kTerminatedByAccessViolation;
    if (signal == SIGILL) return kTerminatedByIllegalInstruction;
    if (signal == SIGFPE) return kTerminatedByDivideByZero;
    if (signal == SIGABRT) return 3;
    return 128u + static_cast<DWORD>(signal);
  }

  pid_t m_child;
  bool m_ended = false;
  DWORD m_exitCode = STILL_ACTIVE;
  bool m_terminated = false;
  UINT m_terminateCode = 0;
};

// The main thread of a child: waits end with the process.
class ProcessThreadObject : public Win32Internal::KernelObject {
 public:
  explicit ProcessThreadObject(std::shared_ptr<ProcessObject> process) : m_process(std::move(process)) {}
  bool IsWaitable() const override { return true; }
  bool IsSignaled() const override { return m_process->IsSignaled(); }
  bool NeedsPolling() const override { return m_process->NeedsPolling(); }
  void Poll() override { m_process->Poll(); }

 private:
  std::shared_ptr<ProcessObject> m_process;
};

bool IsRunnableFile(const std::string& path) {
  struct stat status;
  // stat follows symbolic links, so a link to a regular file counts. Execute permission is not
  // looked at here; callers that care use access().
  return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

std::string ProgramFolder() {
  char buffer[4096];
  ssize_t length = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
  if (length <= 0) return std::string();
  return Win32Internal::ParentFolder(std::string(buffer, static_cast<size_t>(length)));
}

// The file of a program name (see Win32Process.h), or the Win32 error.
DWORD FindProgram(const std::string& name, std::string* found) {
  if (name.empty()) return ERROR_FILE_NOT_FOUND;
  std::vector<std::string> names = {name};
  // The size test keeps a bare ".exe" from becoming an empty name. "tool.exe" gives the candidates
  // "tool.exe" and "tool", in that order.
  if (name.size() > 4 && Win32Internal::EqualsIgnoringAsciiCase(name.substr(name.size() - 4), ".exe"))
    names.push_back(name.substr(0, name.size() - 4));

  // A name with a separator or a drive letter is a path and is not searched for. A file found this
  // way need not be executable: CreateProcessA then gets the error from the spawn, while
  // Win32ShellExecute checks for itself.
  if (name.find_first_of("/\\") != std::string::npos || (name.size() >= 2 && name[1] == ':')) {
    for (const std::string& candidate : names) {
      std::string path = Win32ResolvePath(candidate.c_str());
      if (IsRunnableFile(path)) {
        *found = Win32Internal::MakeAbsolute(path);  // the child may start in another folder
        return ERROR_SUCCESS;
      }
    }
    return Win32Internal::ErrorFromErrnoForPath(ENOENT, Win32ResolvePath(name.c_str()));
  }

  // The program's folder may be empty when the link cannot be read; the loop below skips it.
  std::vector<std::string> folders = {ProgramFolder(), "."};
  const char* search = getenv("PATH");
  std::string list = search ? search : "/usr/local/bin:/usr/bin:/bin";
  size_t start = 0;
  // The comparison includes list.size() so that a trailing colon still yields an entry. An empty
  // entry means the working folder: "/a::/b" gives "/a", "." and "/b".
  while (start <= list.size()) {
    size_t colon = list.find(':', start);
    if (colon == std::string::npos) colon = list.size();
    folders.push_back(colon > start ? list.substr(start, colon - start) : ".");
    start = colon + 1;
  }
  for (const std::string& folder : folders) {
    if (folder.empty()) continue;
    // Both spellings are tried in one folder before the next, so "tool" in an early folder wins
    // over "tool.exe" in a later one.
    for (const std::string& candidate : names) {
      std::string path = Win32ResolvePath((folder + "/" + candidate).c_str());
      if (IsRunnableFile(path) && access(path.c_str(), X_OK) == 0) {
        *found = Win32Internal::MakeAbsolute(path);
        return ERROR_SUCCESS;
      }
    }
  }
  return ERROR_FILE_NOT_FOUND;
}

// What Spawn() needs to start one child. The arguments include argv[0]. The environment is only
// pointed to, so the vector must outlive the call to Spawn().
struct SpawnRequest {
  std::string program;  // a path, or a name looked up in $PATH when searchPath
  bool searchPath = false;
  std::vector<std::string> arguments;
  const std::vector<std::string>* environment = nullptr;  // null: ours
  std::string folder;  // empty: ours
  int standardDescriptors[3] = {-1, -1, -1};  // -1: ours
};

// Starts a child; returns 0 or the errno.
int Spawn(const SpawnRequest& request, pid_t* child) {
  std::vector<char*> argv;
  // The pointers lead into the request's own strings, which stay unchanged until the spawn
  // returns. The cast is needed because posix_spawn takes char* const[] although it does not write
  // to the texts.
  for (const std::string& argument : request.arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  if (request.environment) {
    for (const std::string& entry : *request.environment) envp.push_back(const_cast<char*>(entry.c_str()));
    envp.push_back(nullptr);
  }

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Fresh copies above 2, so that one standard descriptor given as another's
  // source is not overwritten before it is copied.
  int copies[3] = {-1, -1, -1};
  for (int target = 0; target < 3; ++target) {
    if (request.standardDescriptors[target] < 0) continue;
    // Close-on-exec keeps the copies themselves out of the child, while the descriptors made from
    // them by dup2 do not carry that flag and survive. With output and error swapped, both sources
    // are copied first and only then put on 1 and 2.
    copies[target] = fcntl(request.standardDescriptors[target], F_DUPFD_CLOEXEC, 3);
    if (copies[target] >= 0) posix_spawn_file_actions_adddup2(&actions, copies[target], target);
  }
  // The change of folder happens in the child, so our own working folder, which all threads share,
  // stays as it is.
  if (!request.folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, request.folder.c_str());

  // The child starts with default signal handling and nothing blocked.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attributes, &none);
  // Handlers are reset by exec anyway, but ignored signals would stay ignored in the child without
  // this.
  posix_spawnattr_setsigdefault(&attributes, &all);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  char** environment = request.environment ? envp.data() : environ;
  // Both calls return the error number instead of setting errno, so it survives the cleanup below.
  int error = request.searchPath
                  ? posix_spawnp(child, request.program.c_str(), &actions, &attributes, argv.data(), environment)
                  : posix_spawn(child, request.program.c_str(), &actions, &attributes, argv.data(), environment);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  for (int copy : copies)
    if (copy >= 0) close(copy);
  return error;
}

// The descriptor for a standard handle given to a child.
int DescriptorOf(HANDLE handle) {
  std::shared_ptr<Win32Internal::FileObject> file = Win32Internal::LookupObjectAs<Win32Internal::FileObject>(handle);
  return file ? file->Descriptor() : -1;
}

bool IsUrl(const std::string& text) {
  size_t colon = text.find(':');
  if (colon == std::string::npos || colon < 2) return false;  // "C:" is a drive
  for (size_t i = 0; i < colon; ++i) {
    char c = text[i];
    bool schemeChar = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (i > 0 && ((c >= '0' && c <= '9') ||
                                                                                     c == '+' || c == '-' || c == '.'));
    if (!schemeChar) return false;
  }
  return true;
}

// The HINSTANCE carries a plain number here, not a module; callers compare it with 32.
HINSTANCE ShellResult(INT_PTR value) { return reinterpret_cast<HINSTANCE>(value); }

INT_PTR ShellErrorFromErrno(int error) {
  switch (error) {
    case ENOENT: return SE_ERR_FNF;
    case ENOTDIR: return SE_ERR_PNF;
    case EACCES:
    case EPERM: return SE_ERR_ACCESSDENIED;
    case ENOMEM:
    case EAGAIN: return SE_ERR_OOM;
    default: return SE_ERR_NOASSOC;
  }
}

}  // namespace

namespace Win32Internal {

std::vector<std::string> SplitArguments(const char* text) {
  std::vector<std::string> arguments;
  if (!text) return arguments;
  const char* p = text;
  // Each round reads one argument. The inner loop ends only at a blank outside quotes or at the
  // end of the text, so an unclosed quote runs to the end and "" on its own gives an empty
  // argument.
  for (;;) {
    while (IsBlank(*p)) ++p;
    if (!*p) break;
    std::string argument;
    bool quoted = false;
    for (;;) {
      // Backslashes are counted first, since their meaning depends on whether a quote follows. For
      // a\\"b c" d the two become one, the quote opens a group, and the results are a\b c and d.
      size_t backslashes = 0;
      while (*p == '\\') {
        ++backslashes;
        ++p;
      }
      if (*p == '"') {
        argument.append(backslashes / 2, '\\');
        if (backslashes % 2 == 1) {
          argument += '"';
          ++p;
        } else if (quoted && p[1] == '"') {
          argument += '"';
          p += 2;
        } else {
          quoted = !quoted;
          ++p;
        }
        continue;
      }
      // No quote follows, so the backslashes are ordinary characters, as in C:\dir\file.
      argument.append(backslashes, '\\');
      if (!*p || (!quoted && IsBlank(*p))) break;
      argument += *p++;
    }
    arguments.push_back(argument);
  }
  return arguments;
}

std::vector<std::string> SplitCommandLine(const char* commandLine) {
  std::vector<std::string> arguments;
  if (!commandLine) return arguments;
  const char* p = commandLine;
  while (IsBlank(*p)) ++p;
  if (!*p) return arguments;
  std::string program;
  bool quoted = false;
  // The program token has simpler rules: a quote only switches grouping and is dropped, and
  // backslashes are copied. A quoted folder ending in a backslash therefore does not escape its
  // closing quote. The rest of the line goes to SplitArguments().
  while (*p && (quoted || !IsBlank(*p))) {
    if (*p == '"')
      quoted = !quoted;
    else
      program += *p;
    ++p;
  }
  arguments.push_back(program);
  std::vector<std::string> rest = SplitArguments(p);
  arguments.insert(arguments.end(), rest.begin(), rest.end());
  return arguments;
}

std::string QuoteArgument(const std::string& argument) {
  // An empty argument must be quoted, or it would vanish from the line. Backslashes alone need no
  // quoting, since they are special only before a quote.
  if (!argument.empty() && argument.find_first_of(" \t\n\v\"") == std::string::npos) return argument;
  std::string quoted = "\"";
  size_t backslashes = 0;
  for (char c : argument) {
    // Backslashes are held back until the next character shows whether they must be doubled.
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    if (c == '"') {
      // Doubles the held backslashes and adds one for the quote itself: a\"b is written as
      // "a\\\"b".
      quoted.append(backslashes * 2 + 1, '\\');
    } else {
      quoted.append(backslashes, '\\');
    }
    backslashes = 0;
    quoted += c;
  }
  quoted.append(backslashes * 2, '\\');
  quoted += '"';
  return quoted;
}

int RunProgramAndWait(const std::vector<std::string>& arguments, unsigned timeoutMilliseconds) {
  if (arguments.empty() || arguments[0].empty()) return -1;
  ReapFinishedChildren();
  const int nothing = open("/dev/null", O_RDWR | O_CLOEXEC);
  if (nothing < 0) return -1;
  SpawnRequest request;
  request.program = arguments[0];
  request.searchPath = true;
  request.arguments = arguments;
  for (int& descriptor : request.standardDescriptors) descriptor = nothing;
  pid_t child = 0;
  const int error = Spawn(request, &child);
  // The child has its own copies by now, so ours can go whether or not the spawn worked.
  close(nothing);
  if (error != 0) return -1;
  int status = 0;
  // Polls every 5 ms, as waitpid has no timeout. The time is counted in sleeps, not measured: with
  // a limit of 12 the child is killed once waited reaches 15. A limit of 0 still checks once
  // before killing.
  for (unsigned waited = 0;; waited += 5) {
    const pid_t result = waitpid(child, &status, WNOHANG);
    if (result == child) break;
    if (result < 0 && errno != EINTR) return -1;
    if (waited >= timeoutMilliseconds) {
      kill(child, SIGKILL);
      // Blocks until the killed child is reaped, so that it does not stay a zombie.
      waitpid(child, &status, 0);
      return -1;
    }
    usleep(5000);
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace Win32Internal

// Everything that can be rejected is checked before the spawn, so a failure leaves no child behind
// and *lpProcessInformation unwritten.
BOOL CreateProcessA(LPCSTR lpApplicationName, LPSTR lpCommandLine, LPSECURITY_ATTRIBUTES lpProcessAttributes,
                    LPSECURITY_ATTRIBUTES lpThreadAttributes, BOOL bInheritHandles, DWORD dwCreationFlags,
                    LPVOID lpEnvironment, LPCSTR lpCurrentDirectory, LPSTARTUPINFOA lpStartupInfo,
                    LPPROCESS_INFORMATION lpProcessInformation) {
  (void)lpProcessAttributes;
  (void)lpThreadAttributes;
  if (!lpProcessInformation || (!lpApplicationName && !lpCommandLine) ||
      (dwCreationFlags & CREATE_UNICODE_ENVIRONMENT)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (dwCreationFlags & CREATE_SUSPENDED) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
  }
  ReapFinishedChildren();

  SpawnRequest request;
  request.arguments = Win32Internal::SplitCommandLine(lpCommandLine);
  std::string name = lpApplicationName ? std::string(lpApplicationName)
                                       : (request.arguments.empty() ? std::string() : request.arguments[0]);
  // Without a command line the application name serves as argv[0]. Otherwise argv[0] is the token
  // as the caller wrote it, not the path that was found.
  if (request.arguments.empty()) request.arguments.push_back(name);
  DWORD error = FindProgram(name, &request.program);
  if (error != ERROR_SUCCESS) {
    SetLastError(error);
    return FALSE;
  }

  std::vector<std::string> environment;
  if (lpEnvironment) {
    // The block is a run of NUL-terminated entries closed by an empty one; each step jumps over an
    // entry and its NUL.
    for (const char* entry = static_cast<const char*>(lpEnvironment); *entry; entry += strlen(entry) + 1)
      environment.push_back(entry);
    request.environment = &environment;
  }
  if (lpCurrentDirectory && *lpCurrentDirectory) {
    request.folder = Win32ResolvePath(lpCurrentDirectory);
    Win32Internal::FileStatus status;
    // Checked here to give ERROR_DIRECTORY; a failure to change folder inside the spawn would look
    // just like a missing program.
    if (!Win32Internal::QueryPathStatus(request.folder, &status) || !(status.attributes & FILE_ATTRIBUTE_DIRECTORY)) {
      SetLastError(ERROR_DIRECTORY);
      return FALSE;
    }
  }
  if (bInheritHandles && lpStartupInfo && (lpStartupInfo->dwFlags & STARTF_USESTDHANDLES)) {
    request.standardDescriptors[0] = DescriptorOf(lpStartupInfo->hStdInput);
    request.standardDescriptors[1] = DescriptorOf(lpStartupInfo->hStdOutput);
    request.standardDescriptors[2] = DescriptorOf(lpStartupInfo->hStdError);
  }

  pid_t child = 0;
  int spawnError = Spawn(request, &child);
  if (spawnError != 0) {
    Win32Internal::SetLastErrorFromErrno(spawnError);
    return FALSE;
  }
  // Both handles share one ProcessObject, so they are signalled together and the child is reaped
  // once.
  auto process = std::make_shared<ProcessObject>(child);
  lpProcessInformation->hProcess = Win32Internal::RegisterObject(process);
  lpProcessInformation->hThread = Win32Internal::RegisterObject(std::make_shared<ProcessThreadObject>(process));
  lpProcessInformation->dwProcessId = static_cast<DWORD>(child);
  lpProcessInformation->dwThreadId = static_cast<DWORD>(child);
  return TRUE;
}

BOOL GetExitCodeProcess(HANDLE hProcess, LPDWORD lpExitCode) {
  if (!lpExitCode) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // The pseudo handle has no ProcessObject behind it, so it must be handled before the lookup.
  if (hProcess == GetCurrentProcess()) {
    *lpExitCode = STILL_ACTIVE;
    return TRUE;
  }
  std::shared_ptr<ProcessObject> process = Win32Internal::LookupObjectAs<ProcessObject>(hProcess);
  if (!process) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  std::lock_guard<std::mutex> guard(Win32Internal::WaitLock());
  // Polls first, so that a child which has just ended is reported even when nobody has waited on
  // it.
  process->Poll();
  *lpExitCode = process->ExitCode();
  return TRUE;
}

BOOL TerminateProcess(HANDLE hProcess, UINT uExitCode) {
  // Ends at once without flushing stdio buffers, unlike ExitProcess.
  if (hProcess == GetCurrentProcess()) _exit(static_cast<int>(uExitCode));
  std::shared_ptr<ProcessObject> process = Win32Internal::LookupObjectAs<ProcessObject>(hProcess);
  if (!process) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  std::lock_guard<std::mutex> guard(Win32Internal::WaitLock());
  process->Poll();
  // Refused when the poll above found the child already ended; its real exit code is then kept.
  if (!process->Terminate(uExitCode)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  return TRUE;
}

HINSTANCE ShellExecuteA(HWND hwnd, LPCSTR lpOperation, LPCSTR lpFile, LPCSTR lpParameters, LPCSTR lpDirectory,
                        INT nShowCmd) {
  return Win32ShellExecute(hwnd, lpOperation, lpFile, lpParameters, lpDirectory, nShowCmd, nullptr);
}

HINSTANCE Win32ShellExecute(HWND hwnd, LPCSTR lpOperation, LPCSTR lpFile, LPCSTR lpParameters, LPCSTR lpDirectory,
                            INT nShowCmd, HANDLE* processHandle) {
  (void)hwnd;
  (void)nShowCmd;
  // Cleared first, so that every early return below leaves a null handle.
  if (processHandle != nullptr) *processHandle = nullptr;
  if (!lpFile || !*lpFile) return ShellResult(SE_ERR_FNF);
  std::string verb = lpOperation ? lpOperation : "";
  bool opens = verb.empty() || Win32Internal::EqualsIgnoringAsciiCase(verb, "open");
  bool explores = Win32Internal::EqualsIgnoringAsciiCase(verb, "explore");
  bool edits = Win32Internal::EqualsIgnoringAsciiCase(verb, "edit");
  if (!opens && !explores && !edits) return ShellResult(SE_ERR_NOASSOC);
  ReapFinishedChildren();

  SpawnRequest request;
  if (lpDirectory && *lpDirectory) {
    request.folder = Win32ResolvePath(lpDirectory);
    Win32Internal::FileStatus status;
    if (!Win32Internal::QueryPathStatus(request.folder, &status) || !(status.attributes & FILE_ATTRIBUTE_DIRECTORY))
      return ShellResult(SE_ERR_PNF);
  }

  std::string file = lpFile;
  std::string program;
  // Only the open verb runs a program. A file that is not executable, such as a document, fails
  // the access test and goes to xdg-open, as does everything for "explore" and "edit".
  if (!IsUrl(file) && opens && FindProgram(file, &program) == ERROR_SUCCESS && access(program.c_str(), X_OK) == 0) {
    request.program = program;
    request.arguments.push_back(program);
    std::vector<std::string> arguments = Win32Internal::SplitArguments(lpParameters);
    request.arguments.insert(request.arguments.end(), arguments.begin(), arguments.end());
  } else {
    std::string target = file;
    if (!IsUrl(file)) {
      target = Win32ResolvePath(lpFile);
      Win32Internal::FileStatus status;
      // errno is read straight after the failed query, to tell a missing folder from a missing
      // file.
      if (!Win32Internal::QueryPathStatus(target, &status))
        return ShellResult(Win32Internal::ErrorFromErrnoForPath(errno, target) == ERROR_PATH_NOT_FOUND ? SE_ERR_PNF
                                                                                                       : SE_ERR_FNF);
    }
    request.program = "xdg-open";
    request.searchPath = true;
    request.arguments = {"xdg-open", target};
  }

  pid_t child = 0;
  int error = Spawn(request, &child);
  if (error != 0)
    return ShellResult(request.searchPath && error == ENOENT ? SE_ERR_NOASSOC : ShellErrorFromErrno(error));
  // Exactly one side takes over the reaping: the caller's handle, or the background list when no
  // handle was asked for.
  if (processHandle != nullptr)
    *processHandle = Win32Internal::RegisterObject(std::make_shared<ProcessObject>(child));
  else
    ReapLater(child);
  // Any value above 32 reports success.
  return ShellResult(42);
}
