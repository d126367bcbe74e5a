/*
 * Keeps one DbgHelp symbol session for a process and captures call stacks of the calling thread.
 * Constructing StackTraceCapture creates a QXModuleSymbols, whose Initialize starts the session,
 * sets the options and then hands each module to LoadModule, from a ToolHelp snapshot or, when
 * that yields none, from PSAPI. CaptureStack passes its own register context to QXWalkCallStack
 * and yields raw addresses, not names. Deleting the symbols object ends the session.
 */
#include "QXDiag/StackTraceCapture.h"

#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXDiag/QXDiagMessages.h"
#include "QXDiag/QXStackWalker.h"
#include "QXDiag/Win32/PCPolicy.h"

#include <cstring>

namespace {

constexpr int kDebugDataContext = 7;
constexpr DWORD kModuleHandleBytes = 8096;

void PrintError(const char* function, DWORD error, DWORD64 address) {
  QXDiagPrintStackTrace("ERROR: %s, GetLastError: %d (Address: %p)\n", function, static_cast<int>(error),
                        reinterpret_cast<void*>(address));
}

typedef HANDLE (*CreateSnapshotFunction)(DWORD, DWORD);
typedef BOOL (*ModuleWalkFunction)(HANDLE, LPMODULEENTRY32);

// A ToolHelp function from "kernel32.dll", else from "tlhelp32.dll".
void* FindToolHelpFunction(const char* name) {
  // Null when neither library has the function, so callers must test the result before calling
  // through it.
  void* function = DbgHelpFindEntryPoint("kernel32.dll", name);
  return function ? function : DbgHelpFindEntryPoint("tlhelp32.dll", name);
}

}  // namespace

QXModuleSymbols::QXModuleSymbols(HANDLE process, DWORD processId) : m_process(process), m_processId(processId) {}

QXModuleSymbols::~QXModuleSymbols() {
  if (m_sessionStarted) SymCleanup(m_process);
}

bool QXModuleSymbols::Initialize(const char* userPath) {
  // The search path.
  QXBuildSymbolSearchPath(userPath, m_searchPath, sizeof(m_searchPath));
  // The session.
  if (SymInitialize(m_process, m_searchPath, FALSE)) {
    // Tells the destructor that there is a session to end; it stays false when SymInitialize
    // fails, and SymCleanup is then not called.
    m_sessionStarted = true;
  } else {
    PrintError("SymInitialize", GetLastError(), 0);
  }
  char searchPath[kSearchPathSize] = {};
  if (!SymGetSearchPath(m_process, searchPath, sizeof(searchPath))) PrintError("SymGetSearchPath", GetLastError(), 0);
  // Decorated names, immediate loads, line numbers, no error boxes.
  DWORD options = SymGetOptions();
  // The options must be set before the modules are loaded: DbgHelp applies deferred loading and
  // line loading as it loads each module. SymInitialize got FALSE, so it enumerated no modules
  // itself.
  options &= ~(SYMOPT_UNDNAME | SYMOPT_DEFERRED_LOADS);
  options |= SYMOPT_LOAD_LINES | SYMOPT_FAIL_CRITICAL_ERRORS;
  SymSetOptions(options);
  // The modules.
  if (LoadModulesFromToolHelp() || LoadModulesFromPsapi()) m_modulesLoaded = true;
  return m_modulesLoaded;
}

void QXModuleSymbols::LoadModule(const char* imageName, const char* moduleName, DWORD64 base, DWORD size) {
  // SymLoadModule64 also returns 0 for a module that is already loaded, with ERROR_SUCCESS as the
  // last error, so 0 alone is not reported.
  if (SymLoadModule64(m_process, nullptr, imageName, moduleName, base, size) == 0 && GetLastError() != ERROR_SUCCESS)
    PrintError("SymLoadModule64", GetLastError(), base);
  // The module's description is looked up as well; shared objects carry no
  // version resource, so there is no file version to read.
  IMAGEHLP_MODULE64 info;
  std::memset(&info, 0, sizeof(info));
  // DbgHelp reads the size to learn which layout of the structure the caller uses, so it must be
  // set before the call.
  info.SizeOfStruct = sizeof(info);
  SymGetModuleInfo64(m_process, base, &info);
}

bool QXModuleSymbols::LoadModulesFromToolHelp() {
  auto createSnapshot = reinterpret_cast<CreateSnapshotFunction>(FindToolHelpFunction("CreateToolhelp32Snapshot"));
  auto first = reinterpret_cast<ModuleWalkFunction>(FindToolHelpFunction("Module32First"));
  auto next = reinterpret_cast<ModuleWalkFunction>(FindToolHelpFunction("Module32Next"));
  // All three functions are needed for the walk; returning false makes Initialize try PSAPI.
  if (!createSnapshot || !first || !next) return false;
  HANDLE snapshot = createSnapshot(TH32CS_SNAPMODULE, m_processId);
  if (snapshot == INVALID_HANDLE_VALUE) return false;
  MODULEENTRY32 entry;
  std::memset(&entry, 0, sizeof(entry));
  // Module32First fails unless dwSize holds the structure's size.
  entry.dwSize = sizeof(entry);
  int count = 0;
  for (BOOL more = first(snapshot, &entry); more; more = next(snapshot, &entry)) {
    LoadModule(entry.szExePath, entry.szModule, reinterpret_cast<DWORD64>(entry.modBaseAddr), entry.modBaseSize);
    ++count;
  }
  CloseHandle(snapshot);
  // An empty snapshot counts as failure too, so that PSAPI gets its turn.
  return count > 0;
}

bool QXModuleSymbols::LoadModulesFromPsapi() {
  HMODULE modules[kModuleHandleBytes / sizeof(HMODULE)];
  DWORD needed = 0;
  if (!EnumProcessModules(m_process, modules, sizeof(modules), &needed)) {
    PrintError("EnumProcessModules", GetLastError(), 0);
    return false;
  }
  DWORD count = needed / sizeof(HMODULE);
  // EnumProcessModules reports the bytes needed for all modules, which may exceed the array. With
  // 8-byte handles the array holds 8096 / 8 = 1012; if 9600 bytes are needed, count is 1200 and is
  // cut to 1012.
  if (count > sizeof(modules) / sizeof(modules[0])) count = sizeof(modules) / sizeof(modules[0]);
  int loaded = 0;
  for (DWORD i = 0; i < count; ++i) {
    MODULEINFO info;
    char imageName[MAX_PATH] = {};
    char moduleName[MAX_PATH] = {};
    if (!GetModuleInformation(m_process, modules[i], &info, sizeof(info))) continue;
    GetModuleFileNameExA(m_process, modules[i], imageName, sizeof(imageName));
    GetModuleBaseNameA(m_process, modules[i], moduleName, sizeof(moduleName));
    LoadModule(imageName, moduleName, reinterpret_cast<DWORD64>(info.lpBaseOfDll), info.SizeOfImage);
    ++loaded;
  }
  return loaded > 0;
}

StackTraceCapture::StackTraceCapture(DWORD processId, HANDLE process)
    : m_moduleSymbols(nullptr), m_process(process), m_processId(processId) {
  MemoryContextTracker context(kDebugDataContext, true, "StackTraceCapture", 142);
  m_moduleSymbols = new QXModuleSymbols(process, processId);
  m_moduleSymbols->Initialize(nullptr);
}

StackTraceCapture::~StackTraceCapture() { delete m_moduleSymbols; }

uint32_t StackTraceCapture::CaptureStack(uint64_t* frames, uint32_t capacity, uint32_t skipFrames) const {
  if (!frames) return 0;
  // A request for 200 frames is cut to the default limit of 100.
  if (capacity > m_frameLimit) capacity = m_frameLimit;
  CONTEXT context;
  std::memset(&context, 0, sizeof(context));
  // Captured here rather than in a helper, because the extra skipped frame below stands for this
  // function: skipFrames 2 becomes 3.
  RtlCaptureContext(&context);
  // The first frame's program counter lies in this function; the return
  // addresses of its callers are the program counters of the frames after it.
  return QXWalkCallStack(m_process, &context, frames, capacity, skipFrames + 1);
}
