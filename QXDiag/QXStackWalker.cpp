/*
 * Walks the calling thread's stack through DbgHelp functions and reports each frame to overridable
 * callbacks. ShowCallstack drives it: the first call loads the modules, which builds the search
 * path, lets QXSymbolLoader resolve the functions and open the symbol session, and registers the
 * process's modules. Each step of the walk then fills a CallstackEntry and passes it to
 * OnCallstackEntry. Failures go to OnDbgHelpErr. The loader owns the session and closes it in its
 * destructor, so symbols can be looked up only while the walker lives.
 */
#include "QXDiag/QXStackWalker.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

// The address of a public symbol server for the walker's search path.
constexpr const char* kPublicSymbolServer = "https://msdl.microsoft.com/download/symbols";
constexpr size_t kSearchPathPieceSize = 2048;
constexpr size_t kSearchPathSize = 4096;
constexpr DWORD kSymbolNameRoom = 2048;
// A symbol record with room for a 2,048-character name.
constexpr size_t kSymbolBufferSize = sizeof(IMAGEHLP_SYMBOL64) + kSymbolNameRoom + 32;

// The caller owns the copy and frees it with delete[]. Null stays null, which keeps "no path
// given" distinct from an empty path.
char* CopyText(const char* text) {
  if (!text) return nullptr;
  size_t length = std::strlen(text);
  char* copy = new char[length + 1];
  std::memcpy(copy, text, length + 1);
  return copy;
}

// Appends printf-style text to a zero-terminated buffer of size bytes, cut to fit.
void AppendFormat(char* buffer, size_t size, const char* format, ...) {
  size_t used = std::strlen(buffer);
  if (used + 1 >= size) return;
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(buffer + used, size - used, format, arguments);
  va_end(arguments);
}

void AppendText(char* buffer, size_t size, const char* text) { AppendFormat(buffer, size, "%s", text); }

// Appends a variable's value and ";" when it is set.
void AppendVariable(char* buffer, size_t size, const char* name, const char* suffix) {
  char value[kSearchPathPieceSize];
  DWORD length = GetEnvironmentVariableA(name, value, sizeof(value));
  // On success the length excludes the terminator; for a buffer that is too small it is the size
  // needed. A value at or above the buffer size therefore means nothing usable was copied, and the
  // variable is left out rather than cut.
  if (length == 0 || length >= sizeof(value)) return;
  AppendFormat(buffer, size, "%s%s;", value, suffix);
}

void CopyInto(char* destination, size_t size, const char* source) {
  std::snprintf(destination, size, "%s", source ? source : "");
}

// Adapts ReadProcessMemory to the callback type of the stack walk, whose byte count is a DWORD.
// The count starts at 0, so a read that fails early does not report a stray number.
BOOL CALLBACK ReadMemory(HANDLE process, DWORD64 baseAddress, PVOID buffer, DWORD size, LPDWORD bytesRead) {
  SIZE_T copied = 0;
  BOOL result = ReadProcessMemory(process, reinterpret_cast<LPCVOID>(baseAddress), buffer, size, &copied);
  if (bytesRead) *bytesRead = static_cast<DWORD>(copied);
  return result;
}

// Null, the pseudo handle and a real handle to the running thread all count as the caller. The id
// comparison is needed because a real handle differs in value from the pseudo handle.
bool IsCallingThread(HANDLE thread) {
  return thread == nullptr || thread == GetCurrentThread() || GetThreadId(thread) == GetCurrentThreadId();
}

}  // namespace

// The results are string literals, so callers neither free them nor need to copy them.
const char* QXGetSymbolTypeName(DWORD symType) {
  switch (symType) {
    case 0: return "-nosymbols-";
    case 1: return "COFF";
    case 2: return "CV";
    case 3: return "PDB";
    case 4: return "-exported-";
    case 5: return "-deferred-";
    case 6: return "SYM";
    case 7: return "DIA";
    case 8: return "Virtual";
    default: return "-unknown-";
  }
}

// Entries are searched in the order they are appended, so the user's path comes first. With no
// user path, the current folder C:\Work, the program C:\Ed\Ed.exe, SYSTEMROOT as C:\Windows and
// the symbol variables unset, the result is .;C:\Work;C:\Ed;C:\Windows;C:\Windows\system32; and
// its length is returned.
size_t QXBuildSymbolSearchPath(const char* userPath, char* buffer, size_t size) {
  if (!buffer || size == 0) return 0;
  buffer[0] = '\0';
  if (userPath) AppendFormat(buffer, size, "%s;", userPath);
  AppendText(buffer, size, ".;");

  char piece[kSearchPathPieceSize];
  DWORD length = GetCurrentDirectoryA(sizeof(piece), piece);
  if (length > 0 && length < sizeof(piece)) AppendFormat(buffer, size, "%s;", piece);

  length = GetModuleFileNameA(nullptr, piece, sizeof(piece));
  // A length equal to the buffer size means the path was cut, and a cut path would name a wrong
  // folder.
  if (length > 0 && length < sizeof(piece)) {
    // The program's folder: the module path up to its last separator.
    for (char* cursor = piece + length; cursor > piece; --cursor) {
      char c = cursor[-1];
      if (c == '\\' || c == '/' || c == ':') {
        // Scanning from the end finds the last separator first; ending the text there turns
        // C:\Ed\Ed.exe into C:\Ed. A program directly under "/" leaves an empty text, which adds
        // no entry.
        cursor[-1] = '\0';
        if (piece[0] != '\0') AppendFormat(buffer, size, "%s;", piece);
        break;
      }
    }
  }
  AppendVariable(buffer, size, "_NT_SYMBOL_PATH", "");
  AppendVariable(buffer, size, "_NT_ALTERNATE_SYMBOL_PATH", "");
  AppendVariable(buffer, size, "SYSTEMROOT", "");
  AppendVariable(buffer, size, "SYSTEMROOT", "\\system32");
  return std::strlen(buffer);
}

// --- QXSymbolLoader ----------------------------------------------------------

QXSymbolLoader::QXSymbolLoader(QXStackWalker* owner) : m_owner(owner) {}

QXSymbolLoader::~QXSymbolLoader() {
  // Cleanup is called only for a session that was really opened; after a failed Init there is
  // nothing to close.
  if (m_sessionStarted && m_symCleanup) m_symCleanup(m_process);
  m_module = nullptr;
  delete[] m_userPath;
}

bool QXSymbolLoader::Init(HANDLE process, const char* userPath) {
  m_process = process;
  // Frees the copy from an earlier Init, as LoadModules calls Init again after a failed attempt.
  delete[] m_userPath;
  m_userPath = CopyText(userPath);

  // The symbol handler is built into our platform layer: there is no other
  // copy of it to prefer, so "dbghelp.dll" is the one module to resolve from.
  const char* module = "dbghelp.dll";
  // Looks up one entry point by name; each result is cast to the type of the member that receives
  // it.
  auto resolve = [module](const char* name) { return DbgHelpFindEntryPoint(module, name); };
  m_symCleanup = reinterpret_cast<SymCleanupFunction>(resolve("SymCleanup"));
  m_symFunctionTableAccess64 = reinterpret_cast<SymFunctionTableAccess64Function>(resolve("SymFunctionTableAccess64"));
  m_symGetLineFromAddr64 = reinterpret_cast<SymGetLineFromAddr64Function>(resolve("SymGetLineFromAddr64"));
  m_symGetModuleBase64 = reinterpret_cast<SymGetModuleBase64Function>(resolve("SymGetModuleBase64"));
  m_symGetModuleInfo64 = reinterpret_cast<SymGetModuleInfo64Function>(resolve("SymGetModuleInfo64"));
  m_symGetOptions = reinterpret_cast<SymGetOptionsFunction>(resolve("SymGetOptions"));
  m_symGetSymFromAddr64 = reinterpret_cast<SymGetSymFromAddr64Function>(resolve("SymGetSymFromAddr64"));
  m_symInitialize = reinterpret_cast<SymInitializeFunction>(resolve("SymInitialize"));
  m_symLoadModule64 = reinterpret_cast<SymLoadModule64Function>(resolve("SymLoadModule64"));
  m_symSetOptions = reinterpret_cast<SymSetOptionsFunction>(resolve("SymSetOptions"));
  m_stackWalk64 = reinterpret_cast<StackWalk64Function>(resolve("StackWalk64"));
  m_unDecorateSymbolName = reinterpret_cast<UnDecorateSymbolNameFunction>(resolve("UnDecorateSymbolName"));
  m_symGetSearchPath = reinterpret_cast<SymGetSearchPathFunction>(resolve("SymGetSearchPath"));
  // All thirteen functions are required. The code below and the walker call these pointers without
  // testing them, so a single missing one makes Init fail.
  if (!m_symCleanup || !m_symFunctionTableAccess64 || !m_symGetLineFromAddr64 || !m_symGetModuleBase64 ||
      !m_symGetModuleInfo64 || !m_symGetOptions || !m_symGetSymFromAddr64 || !m_symInitialize ||
      !m_symLoadModule64 || !m_symSetOptions || !m_stackWalk64 || !m_unDecorateSymbolName || !m_symGetSearchPath) {
    m_module = nullptr;
    return false;
  }

  // FALSE keeps the symbol handler from registering the process's modules by itself;
  // LoadModulesFromToolHelp does that afterwards and reports each one.
  if (!m_symInitialize(m_process, m_userPath, FALSE)) {
    m_owner->OnDbgHelpErr("SymInitialize", GetLastError(), 0);
    return false;
  }
  // From here on the destructor has a session to close.
  m_sessionStarted = true;
  // The built-in layer has no module handle; its entry point stands for it.
  m_module = reinterpret_cast<void*>(m_symInitialize);

  // The new options are added to those already set. Line loading is what allows
  // SymGetLineFromAddr64 to give file names and line numbers.
  DWORD options = m_symSetOptions(m_symGetOptions() | SYMOPT_LOAD_LINES | SYMOPT_FAIL_CRITICAL_ERRORS);
  char searchPath[kSearchPathSize] = {};
  // A missing search path or user name does not stop Init, as both only serve the OnSymInit
  // callback; the search path is then reported empty.
  if (!m_symGetSearchPath(m_process, searchPath, sizeof(searchPath)))
    m_owner->OnDbgHelpErr("SymGetSearchPath", GetLastError(), 0);
  char userName[1024] = {};
  DWORD userNameSize = sizeof(userName);
  GetUserNameA(userName, &userNameSize);
  m_owner->OnSymInit(searchPath, options, userName);
  return true;
}

// --- QXStackWalker -----------------------------------------------------------

QXStackWalker::QXStackWalker(QXSystemFile* outputFile, uint32_t options, const char* userSymbolPath, DWORD processId,
                             HANDLE process)
    : m_outputFile(outputFile),
      m_loader(this),
      m_process(process),
      m_processId(processId),
      m_userSymbolPath(CopyText(userSymbolPath)),
      m_options(userSymbolPath ? options | kSymBuildPath : options) {}

// Frees only the walker's own copy of the path. The loader holds a separate copy and is destroyed
// after this body, when it closes the session.
QXStackWalker::~QXStackWalker() { delete[] m_userSymbolPath; }

// The base callbacks do nothing. QXCrashWalker leaves this one, OnLoadModule and OnDbgHelpErr as
// they are, so its reports contain frames but no module list or lookup errors.
void QXStackWalker::OnSymInit(const char*, DWORD, const char*) {}
void QXStackWalker::OnLoadModule(const QXLoadedModule&) {}
void QXStackWalker::OnCallstackEntry(CallstackEntryType, CallstackEntry&) {}
void QXStackWalker::OnDbgHelpErr(const char*, DWORD, DWORD64) {}

void QXStackWalker::OnOutput(const char* text) {
  // A walker without an open file still walks and calls its callbacks; only the writing is left
  // out.
  if (!text || !m_outputFile || !m_outputFile->IsOpen()) return;
  uint64_t written = 0;
  (void)m_outputFile->Write(text, static_cast<uint32_t>(std::strlen(text)), &written);
}

bool QXStackWalker::LoadModules() {
  // The flag is set only after success, so a failed attempt is repeated by the next ShowCallstack.
  if (m_modulesLoaded) return true;
  char searchPath[kSearchPathSize] = {};
  const char* path = m_userSymbolPath;
  // The constructor sets this option whenever a user path is given. Without the option the path is
  // therefore null, and the symbol handler uses its own default search path.
  if (m_options & kSymBuildPath) {
    QXBuildSymbolSearchPath(m_userSymbolPath, searchPath, sizeof(searchPath));
    if (m_options & kSymUseSymSrv) {
      char drive[kSearchPathPieceSize];
      // The local symbol cache goes on the system drive: SYSTEMDRIVE as D: gives the folder
      // D:\websymbols. When the variable is unset or too long, drive c: is used.
      DWORD length = GetEnvironmentVariableA("SYSTEMDRIVE", drive, sizeof(drive));
      if (length > 0 && length < sizeof(drive))
        AppendFormat(searchPath, sizeof(searchPath), "SRV*%s\\websymbols*%s;", drive, kPublicSymbolServer);
      else
        AppendFormat(searchPath, sizeof(searchPath), "SRV*c:\\websymbols*%s;", kPublicSymbolServer);
    }
    path = searchPath;
  }
  if (!m_loader.Init(m_process, path)) {
    OnDbgHelpErr("Error while initializing dbghelp.dll", 0, 0);
    // Set after the callback, which might itself change the last error, so that the caller sees
    // this code.
    SetLastError(ERROR_DLL_INIT_FAILED);
    return false;
  }
  LoadModulesFromToolHelp();
  m_modulesLoaded = true;
  return true;
}

void QXStackWalker::LoadModulesFromToolHelp() {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, m_processId);
  // Without a snapshot no module is registered, yet LoadModules still succeeds and the walk goes
  // ahead.
  if (snapshot == INVALID_HANDLE_VALUE) return;
  MODULEENTRY32 entry;
  std::memset(&entry, 0, sizeof(entry));
  // Module32First fails unless the structure's size is filled in beforehand.
  entry.dwSize = sizeof(entry);
  for (BOOL more = Module32First(snapshot, &entry); more; more = Module32Next(snapshot, &entry)) {
    DWORD64 base = reinterpret_cast<DWORD64>(entry.modBaseAddr);
    DWORD result = ERROR_SUCCESS;
    // The module is registered at the address where it is really loaded, so that addresses from
    // the stack fall inside it. A failure is noted in the result for OnLoadModule and the loop
    // goes on with the next module.
    if (m_loader.m_symLoadModule64(m_process, nullptr, entry.szExePath, entry.szModule, base, entry.modBaseSize) == 0)
      result = GetLastError();
    QXLoadedModule module;
    module.m_imageName = entry.szExePath;
    module.m_moduleName = entry.szModule;
    module.m_baseAddress = base;
    module.m_size = entry.modBaseSize;
    module.m_result = result;
    // File versions come from version resources, which shared objects do not
    // carry: the version stays 0.
    IMAGEHLP_MODULE64 info;
    std::memset(&info, 0, sizeof(info));
    info.SizeOfStruct = sizeof(info);
    // Both branches report the module, so one without symbol information still reaches
    // OnLoadModule, with the type text for SymNone.
    if (m_loader.m_symGetModuleInfo64(m_process, base, &info)) {
      module.m_symTypeString = QXGetSymbolTypeName(info.SymType);
      module.m_pdbName = info.LoadedPdbName;
      OnLoadModule(module);
    } else {
      module.m_symTypeString = QXGetSymbolTypeName(SymNone);
      OnLoadModule(module);
    }
  }
  CloseHandle(snapshot);
}

// Makes three independent lookups for an address: symbol, source line and module. A failed one is
// reported and leaves its fields as they were, and the next still runs. The buffer must hold
// kSymbolBufferSize bytes, because all of them are cleared here.
void QXStackWalker::FillEntry(DWORD64 address, CallstackEntry& entry, void* symbolBuffer) {
  IMAGEHLP_SYMBOL64* symbol = static_cast<IMAGEHLP_SYMBOL64*>(symbolBuffer);
  std::memset(symbol, 0, kSymbolBufferSize);
  symbol->SizeOfStruct = sizeof(IMAGEHLP_SYMBOL64);
  // Tells the lookup how much room follows the record for the name. It must not exceed what
  // kSymbolBufferSize adds to the record.
  symbol->MaxNameLength = kSymbolNameRoom;
  if (m_loader.m_symGetSymFromAddr64(m_process, address, &entry.m_offsetFromSymbol, symbol)) {
    CopyInto(entry.m_name, sizeof(entry.m_name), symbol->Name);
    // Two readable forms are kept: the bare name, such as Foo::Bar, and the full declaration with
    // its parameters. ShowCallstack uses the bare one for its text, while QXCrashWalker prefers
    // the full one.
    m_loader.m_unDecorateSymbolName(symbol->Name, entry.m_undName, sizeof(entry.m_undName), UNDNAME_NAME_ONLY);
    m_loader.m_unDecorateSymbolName(symbol->Name, entry.m_undFullName, sizeof(entry.m_undFullName), UNDNAME_COMPLETE);
  } else {
    OnDbgHelpErr("SymGetSymFromAddr64", GetLastError(), address);
  }

  IMAGEHLP_LINE64 line;
  std::memset(&line, 0, sizeof(line));
  line.SizeOfStruct = sizeof(line);
  // When this fails the entry keeps an empty file name, the case in which QXCrashWalker falls back
  // to the image name read below.
  if (m_loader.m_symGetLineFromAddr64(m_process, address, &entry.m_offsetFromLine, &line)) {
    entry.m_lineNumber = line.LineNumber;
    CopyInto(entry.m_lineFileName, sizeof(entry.m_lineFileName), line.FileName);
  } else {
    OnDbgHelpErr("SymGetLineFromAddr64", GetLastError(), address);
  }

  IMAGEHLP_MODULE64 module;
  std::memset(&module, 0, sizeof(module));
  module.SizeOfStruct = sizeof(module);
  if (m_loader.m_symGetModuleInfo64(m_process, address, &module)) {
    entry.m_symType = module.SymType;
    entry.m_symTypeString = QXGetSymbolTypeName(module.SymType);
    CopyInto(entry.m_moduleName, sizeof(entry.m_moduleName), module.ModuleName);
    entry.m_baseOfImage = module.BaseOfImage;
    CopyInto(entry.m_loadedImageName, sizeof(entry.m_loadedImageName), module.LoadedImageName);
  } else {
    OnDbgHelpErr("SymGetModuleInfo64", GetLastError(), address);
  }
}

// Returns true only when the walk reaches a frame with no return address. After an error or at the
// frame limit it returns false, though the frames found so far have been reported. If text is
// given it must be zero-terminated and have room for kTextBufferSize bytes, since one line is
// appended to it.
bool QXStackWalker::ShowCallstack(char* text, HANDLE thread, const CONTEXT* context, int skipFrames) {
  // DbgHelp and the modules.
  if (!m_modulesLoaded) LoadModules();
  // The result of LoadModules is not used above; a loader that is not ready ends the call here,
  // before any of its pointers are used.
  if (!m_loader.IsReady()) {
    SetLastError(ERROR_DLL_INIT_FAILED);
    return false;
  }

  // The context to start from. Our symbol layer walks only the calling
  // thread, so another thread cannot be suspended and read.
  CONTEXT start;
  if (context) {
    // Works on a copy, because the stack walk may change the context while it unwinds and the
    // caller's record has to stay as it was.
    start = *context;
  } else if (IsCallingThread(thread)) {
    std::memset(&start, 0, sizeof(start));
    RtlCaptureContext(&start);
  } else {
    OnDbgHelpErr("GetThreadContext", ERROR_NOT_SUPPORTED, 0);
    SetLastError(ERROR_NOT_SUPPORTED);
    return false;
  }

  STACKFRAME64 frame;
  std::memset(&frame, 0, sizeof(frame));
  // The walk needs the instruction, frame and stack pointers as its starting point; flat mode
  // means they are plain linear addresses.
  frame.AddrPC.Offset = start.Eip;
  frame.AddrPC.Mode = AddrModeFlat;
  frame.AddrFrame.Offset = start.Ebp;
  frame.AddrFrame.Mode = AddrModeFlat;
  frame.AddrStack.Offset = start.Esp;
  frame.AddrStack.Mode = AddrModeFlat;

  // The walk.
  alignas(16) unsigned char symbolBuffer[kSymbolBufferSize];
  bool success = false;
  bool firstReported = true;
  // The limit ends a walk over a damaged stack that never reaches a zero return address.
  for (int frameNumber = 0; frameNumber < kMaxFrames; ++frameNumber) {
    if (!m_loader.m_stackWalk64(IMAGE_FILE_MACHINE_I386, m_process, thread, &frame, &start, ReadMemory,
                                m_loader.m_symFunctionTableAccess64, m_loader.m_symGetModuleBase64, nullptr)) {
      OnDbgHelpErr("StackWalk64", GetLastError(), frame.AddrPC.Offset);
      break;
    }
    // A frame that returns to its own address would be found again and again, so the walk stops
    // here.
    if (frame.AddrPC.Offset == frame.AddrReturn.Offset) {
      OnDbgHelpErr("StackWalk64-Endless-Callstack!", 0, frame.AddrPC.Offset);
      break;
    }
    // A new entry for each frame keeps the names of the previous one from showing up when a lookup
    // fails.
    CallstackEntry entry;
    entry.m_offset = frame.AddrPC.Offset;
    if (entry.m_offset != 0) FillEntry(entry.m_offset, entry, symbolBuffer);

    // Skipped frames are still walked, as each step continues from the one before. The kind
    // follows the frame number, so with 4 skipped frames the first one reported is a NextEntry.
    if (frameNumber >= skipFrames) {
      // Only the first reported frame is added to the caller's text: "ASSERT:" becomes
      // "ASSERT:unknown file (0): Foo::Bar" and a line feed when the name is known but the source
      // line is not.
      if (firstReported && text) {
        const bool hasFile = entry.m_lineFileName[0] != '\0';
        const char* function = entry.m_name[0] != '\0' ? entry.m_name : "unknown function";
        if (entry.m_undName[0] != '\0') function = entry.m_undName;
        AppendFormat(text, kTextBufferSize, "%s (%d): %s\n", hasFile ? entry.m_lineFileName : "unknown file",
                     hasFile ? static_cast<int>(entry.m_lineNumber) : 0, function);
      }
      firstReported = false;
      OnCallstackEntry(frameNumber == 0 ? CallstackEntryType::FirstEntry : CallstackEntryType::NextEntry, entry);
    }
    // A zero return address marks the outermost frame. Its entry is delivered a second time as
    // LastEntry, so a callback that counts or prints frames has to treat that kind separately.
    if (frame.AddrReturn.Offset == 0) {
      OnCallstackEntry(CallstackEntryType::LastEntry, entry);
      success = true;
      break;
    }
  }
  // The symbol buffer is on the stack; no thread was suspended.
  return success;
}
