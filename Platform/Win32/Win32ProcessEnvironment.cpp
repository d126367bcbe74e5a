// The program's own process: module, command line, working folder, user and
// computer names, environment, drive types, debugger output and ending.
#include "Platform/Win32/Win32Process.h"

#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32FileObject.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>

// Answers questions about the running program from /proc, libc and the dynamic linker, and reports
// them with Win32's conventions for buffers and errors. The helpers in the unnamed namespace fetch
// the raw text, and CopyCut and CopyOrNeed implement two different answers to a buffer that is too
// small. The module handle, the command line and the standard handles are kept in function
// statics, while folders, names and variables are looked up afresh on each call. The debug output
// functions share one sink and one lock.
extern char** environ;

namespace {

// Reads to the end of the stream instead of asking for a size, because files in /proc report a
// size of 0. A file that cannot be opened gives an empty text.
std::string ReadWholeFile(const char* path) {
  std::ifstream stream(path, std::ios::binary);
  std::ostringstream text;
  text << stream.rdbuf();
  return text.str();
}

std::string ExecutablePath() {
  std::vector<char> buffer(4096);
  for (;;) {
    ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (length < 0) return std::string();
    // readlink cuts a long path silently and adds no NUL, so a completely filled buffer may hold a
    // cut path: 4096 bytes read into 4096 are tried again with 8192.
    if (static_cast<size_t>(length) < buffer.size()) return std::string(buffer.data(), static_cast<size_t>(length));
    buffer.resize(buffer.size() * 2);
  }
}

// The load address of the program, which is its module handle.
HMODULE ProgramModule() {
  static HMODULE module = [] {
    Dl_info info;
    // Asks for the object that contains one of our own functions; its base is the load address.
    // The fixed value below only serves when that lookup fails.
    if (dladdr(reinterpret_cast<void*>(&GetModuleHandleA), &info) && info.dli_fbase)
      return static_cast<HMODULE>(info.dli_fbase);
    return reinterpret_cast<HMODULE>(static_cast<uintptr_t>(0x400000));
  }();
  return module;
}

// Copies text into a buffer the way GetModuleFileNameA does.
DWORD CopyCut(const std::string& text, LPSTR buffer, DWORD size) {
  if (!buffer || size == 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  if (text.size() + 1 > size) {
    memcpy(buffer, text.data(), size - 1);
    buffer[size - 1] = '\0';
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return size;
  }
  memcpy(buffer, text.c_str(), text.size() + 1);
  return static_cast<DWORD>(text.size());
}

// Copies text the way the functions answering "length, or size needed" do.
DWORD CopyOrNeed(const std::string& text, LPSTR buffer, DWORD size) {
  if (!buffer || text.size() + 1 > size) return static_cast<DWORD>(text.size() + 1);
  memcpy(buffer, text.c_str(), text.size() + 1);
  return static_cast<DWORD>(text.size());
}

bool EndsWithExe(const std::string& name) {
  return name.size() > 4 && Win32Internal::EqualsIgnoringAsciiCase(name.substr(name.size() - 4), ".exe");
}

std::string BuildCommandLine() {
  std::string raw = ReadWholeFile("/proc/self/cmdline");
  std::string line;
  size_t start = 0;
  while (start < raw.size()) {
    // Arguments in this file are separated by NULs, so blanks inside them are still intact: app,
    // NUL, a b, NUL becomes app "a b". An empty argument is kept as a pair of quotes.
    size_t end = raw.find('\0', start);
    if (end == std::string::npos) end = raw.size();
    if (!line.empty()) line += ' ';
    line += Win32Internal::QuoteArgument(raw.substr(start, end - start));
    start = end + 1;
  }
  if (line.empty()) line = Win32Internal::QuoteArgument(ExecutablePath());
  return line;
}

std::string CurrentFolder() {
  std::vector<char> buffer(4096);
  while (!getcwd(buffer.data(), buffer.size())) {
    // Only ERANGE means that the buffer was too small. For other errors the empty result tells
    // GetCurrentDirectoryA to report errno.
    if (errno != ERANGE) return std::string();
    buffer.resize(buffer.size() * 2);
  }
  return buffer.data();
}

// Mount point and type of the mount holding a path, from /proc/self/mountinfo.
std::string MountTypeOf(const std::string& path) {
  char* real = realpath(path.c_str(), nullptr);
  // Mount points are listed without symbolic links, so the path is resolved first; one that cannot
  // be resolved is compared as given.
  std::string target = real ? real : path;
  free(real);
  std::istringstream lines(ReadWholeFile("/proc/self/mountinfo"));
  std::string line, bestType;
  size_t bestLength = 0;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string id, parent, device, root, mountPoint;
    fields >> id >> parent >> device >> root >> mountPoint;
    std::string decoded;  // mount points escape blanks as \040
    for (size_t i = 0; i < mountPoint.size(); ++i) {
      if (mountPoint[i] == '\\' && i + 3 < mountPoint.size()) {
        // Three octal digits make one character: 040 is 32, a blank. Together with the loop's own
        // step, i moves past all four characters.
        decoded += static_cast<char>(std::strtol(mountPoint.substr(i + 1, 3).c_str(), nullptr, 8));
        i += 3;
      } else {
        decoded += mountPoint[i];
      }
    }
    // The '/' after the prefix matters: "/mnt/a" covers "/mnt/a/x" but not "/mnt/ab".
    bool covers = target == decoded || decoded == "/" ||
                  (target.compare(0, decoded.size(), decoded) == 0 && target.size() > decoded.size() &&
                   target[decoded.size()] == '/');
    // A mount point of equal length is let through, so of several mounts on the same folder the
    // last one listed wins.
    if (!covers || decoded.size() < bestLength) continue;
    // The number of optional fields before the dash varies, so the type is found from the
    // separator and not by counting fields.
    size_t dash = line.find(" - ");
    if (dash == std::string::npos) continue;
    std::istringstream rest(line.substr(dash + 3));
    std::string type;
    rest >> type;
    bestLength = decoded.size();
    bestType = type;
  }
  return bestType;
}

// Recursive, so that a sink may itself write debugger output.
std::recursive_mutex& DebugOutputLock() {
  static std::recursive_mutex* lock = new std::recursive_mutex;
  return *lock;
}

std::atomic<Win32DebugOutputSink> g_debugOutputSink{nullptr};

HANDLE MakeStandardHandle(int fd) {
  Win32Internal::FileStatus status;
  // A descriptor that cannot be queried, for instance because it is closed, gives a null handle.
  if (!Win32Internal::QueryDescriptorStatus(fd, &status)) return nullptr;
  Win32Internal::FileObject::Options options;
  options.access = fd == 0 ? GENERIC_READ : GENERIC_WRITE;
  options.share = FILE_SHARE_READ | FILE_SHARE_WRITE;
  options.ownsDescriptor = false;
  return Win32Internal::RegisterObject(std::make_shared<Win32Internal::FileObject>(fd, "", status, options));
}

}  // namespace

HANDLE GetCurrentProcess() { return reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-1)); }

DWORD GetCurrentProcessId() { return static_cast<DWORD>(getpid()); }

void ExitProcess(UINT uExitCode) {
  // _exit does not flush stdio, so output still in the buffers would be lost without this.
  fflush(nullptr);
  _exit(static_cast<int>(uExitCode));
}

HANDLE GetStdHandle(DWORD nStdHandle) {
  int fd;
  if (nStdHandle == STD_INPUT_HANDLE)
    fd = 0;
  else if (nStdHandle == STD_OUTPUT_HANDLE)
    fd = 1;
  else if (nStdHandle == STD_ERROR_HANDLE)
    fd = 2;
  else {
    SetLastError(ERROR_INVALID_HANDLE);
    return INVALID_HANDLE_VALUE;
  }
  static std::mutex lock;
  static HANDLE handles[3] = {};
  std::lock_guard<std::mutex> guard(lock);
  // Made on first use and again when the cached handle is no longer registered, so a caller that
  // closed it gets a new one. A null result is not kept as final either; the next call tries
  // again.
  if (!handles[fd] || !Win32Internal::LookupObject(handles[fd])) handles[fd] = MakeStandardHandle(fd);
  return handles[fd];
}

HMODULE GetModuleHandleA(LPCSTR lpModuleName) {
  if (!lpModuleName) return ProgramModule();
  std::string name = Win32Internal::LastComponent(Win32ConvertPath(lpModuleName));
  std::string program = Win32Internal::LastComponent(ExecutablePath());
  // The ".exe" is taken off the requested name only: for a program file "app", both "APP" and
  // "app.exe" match.
  if (Win32Internal::EqualsIgnoringAsciiCase(name, program) ||
      (EndsWithExe(name) && Win32Internal::EqualsIgnoringAsciiCase(name.substr(0, name.size() - 4), program)))
    return ProgramModule();
  SetLastError(ERROR_MOD_NOT_FOUND);
  return nullptr;
}

DWORD GetModuleFileNameA(HMODULE hModule, LPSTR lpFilename, DWORD nSize) {
  std::string path;
  if (!hModule || hModule == ProgramModule()) {
    path = ExecutablePath();
  } else {
    Dl_info info;
    // dladdr accepts any address inside a loaded object; comparing the base makes sure that the
    // value really is a module handle.
    if (dladdr(reinterpret_cast<void*>(hModule), &info) && info.dli_fname && info.dli_fbase == hModule)
      path = info.dli_fname;
  }
  if (path.empty()) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return 0;
  }
  return CopyCut(path, lpFilename, nSize);
}

LPSTR GetCommandLineA() {
  // Built once and never freed. Every call returns the same writable text, so changes made by one
  // caller are seen by the next.
  static std::string* line = new std::string(BuildCommandLine());
  return line->data();
}

DWORD GetCurrentDirectoryA(DWORD nBufferLength, LPSTR lpBuffer) {
  std::string folder = CurrentFolder();
  if (folder.empty()) {
    Win32Internal::SetLastErrorFromErrno(errno);
    return 0;
  }
  return CopyOrNeed(folder, lpBuffer, nBufferLength);
}

BOOL SetCurrentDirectoryA(LPCSTR lpPathName) {
  std::string path = Win32ResolvePath(lpPathName);
  if (path.empty()) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return FALSE;
  }
  if (chdir(path.c_str()) != 0) {
    // Saved because the query below may change errno.
    int error = errno;
    Win32Internal::FileStatus status;
    // ENOTDIR for a path that exists means that its last part is a file. If the query fails too, a
    // file stands in the middle of the path, and the general mapping decides.
    if (error == ENOTDIR && Win32Internal::QueryPathStatus(path, &status))
      SetLastError(ERROR_DIRECTORY);
    else
      Win32Internal::SetLastErrorFromErrnoForPath(error, path);
    return FALSE;
  }
  return TRUE;
}

BOOL GetUserNameA(LPSTR lpBuffer, LPDWORD pcbBuffer) {
  if (!pcbBuffer) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::string name;
  // The strings that entry points to lie in this buffer, so the name is copied out while it still
  // exists.
  std::vector<char> scratch(16384);
  passwd entry;
  passwd* found = nullptr;
  if (getpwuid_r(geteuid(), &entry, scratch.data(), scratch.size(), &found) == 0 && found && found->pw_name)
    name = found->pw_name;
  if (name.empty()) {
    // An account without a passwd entry, as is common in containers, falls back to USER, then
    // LOGNAME, then the numeric user id, so the name is never empty.
    const char* variable = getenv("USER");
    if (!variable || !*variable) variable = getenv("LOGNAME");
    name = variable && *variable ? variable : std::to_string(geteuid());
  }
  // *pcbBuffer counts the NUL on success as well as on failure, unlike *nSize in GetComputerNameA.
  if (!lpBuffer || name.size() + 1 > *pcbBuffer) {
    *pcbBuffer = static_cast<DWORD>(name.size() + 1);
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  memcpy(lpBuffer, name.c_str(), name.size() + 1);
  *pcbBuffer = static_cast<DWORD>(name.size() + 1);
  return TRUE;
}

BOOL GetComputerNameA(LPSTR lpBuffer, LPDWORD nSize) {
  if (!nSize) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  char host[256] = {};
  // The last byte is held back and stays 0, because a host name that is cut may come without a
  // NUL.
  if (gethostname(host, sizeof(host) - 1) != 0) {
    Win32Internal::SetLastErrorFromErrno(errno);
    return FALSE;
  }
  std::string name = host;
  // A name without a dot is kept whole. "build-server-0042.lan" loses ".lan", is cut to
  // "build-server-00" and then put in capitals.
  name = name.substr(0, name.find('.'));
  if (name.size() > MAX_COMPUTERNAME_LENGTH) name.resize(MAX_COMPUTERNAME_LENGTH);
  for (char& c : name)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  if (!lpBuffer || name.size() + 1 > *nSize) {
    *nSize = static_cast<DWORD>(name.size() + 1);
    SetLastError(ERROR_BUFFER_OVERFLOW);
    return FALSE;
  }
  memcpy(lpBuffer, name.c_str(), name.size() + 1);
  *nSize = static_cast<DWORD>(name.size());
  return TRUE;
}

DWORD GetEnvironmentVariableA(LPCSTR lpName, LPSTR lpBuffer, DWORD nSize) {
  if (!lpName || !*lpName) {
    SetLastError(ERROR_ENVVAR_NOT_FOUND);
    return 0;
  }
  const char* value = getenv(lpName);
  if (!value) {
    size_t length = strlen(lpName);
    // The first entry that matches wins. Both lengths are compared, so "Path=" answers to "PATH"
    // but "PATHEXT=" does not.
    for (char** entry = environ; entry && *entry; ++entry) {
      const char* equals = strchr(*entry, '=');
      if (equals &&
          Win32Internal::EqualsIgnoringAsciiCase(*entry, static_cast<size_t>(equals - *entry), lpName, length)) {
        value = equals + 1;
        break;
      }
    }
  }
  if (!value || !*value) {
    SetLastError(ERROR_ENVVAR_NOT_FOUND);
    return 0;
  }
  return CopyOrNeed(value, lpBuffer, nSize);
}

UINT GetDriveTypeA(LPCSTR lpRootPathName) {
  std::string path = lpRootPathName && *lpRootPathName ? Win32ResolvePath(lpRootPathName) : CurrentFolder();
  struct statfs info;
  if (path.empty() || statfs(path.c_str(), &info) != 0) return DRIVE_NO_ROOT_DIR;
  // The field is signed on common platforms; the cast lets values with the top bit set match the
  // unsigned constants.
  switch (static_cast<uint32_t>(info.f_type)) {
    case 0x6969u:      // NFS
    case 0x517Bu:      // SMB
    case 0xFF534D42u:  // CIFS
    case 0xFE534D42u:  // SMB2
    case 0x5346414Fu:  // AFS
    case 0x00C36400u:  // Ceph
      return DRIVE_REMOTE;
    case 0x9660u:      // ISO 9660
    case 0x15013346u:  // UDF
      return DRIVE_CDROM;
    case 0x65735546u:  // FUSE: only some of its file systems are remote
      // statfs reports the same number for all FUSE file systems, so the mount table is needed to
      // recognise sshfs.
      return MountTypeOf(path) == "fuse.sshfs" ? DRIVE_REMOTE : DRIVE_FIXED;
    default:
      return DRIVE_FIXED;
  }
}

void OutputDebugStringA(LPCSTR lpOutputString) {
  if (!lpOutputString) return;
  std::lock_guard<std::recursive_mutex> guard(DebugOutputLock());
  // Called with the lock held, which keeps calls from several threads apart. A sink may set
  // another sink from within, as the lock is recursive.
  if (Win32DebugOutputSink sink = g_debugOutputSink.load()) sink(lpOutputString);
  const char* setting = getenv("TARNWICK_DEBUG_OUTPUT");
  if (setting && *setting) {
    fputs(lpOutputString, stderr);
    fflush(stderr);
  }
}

Win32DebugOutputSink Win32SetDebugOutputSink(Win32DebugOutputSink sink) {
  // Waits for a sink call running on another thread, so once this returns the old sink is no
  // longer in use there.
  std::lock_guard<std::recursive_mutex> guard(DebugOutputLock());
  return g_debugOutputSink.exchange(sink);
}

BOOL IsDebuggerPresent() {
  std::istringstream lines(ReadWholeFile("/proc/self/status"));
  std::string line;
  // The number after the ten characters of "TracerPid:" is the tracer's pid, and 0 means none;
  // atol skips the tab in between.
  while (std::getline(lines, line))
    if (line.compare(0, 10, "TracerPid:") == 0) return std::atol(line.c_str() + 10) != 0;
  return FALSE;
}

void DebugBreak() {
  // Without a tracer the default action of SIGTRAP would end the program, hence the test.
  if (IsDebuggerPresent()) raise(SIGTRAP);
}
