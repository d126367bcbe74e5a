/*
 * Answers symbol questions about the running process: which module holds an address, which
 * exported symbol covers it and how its C++ name reads. One locked state object keeps the options
 * and a map from process handle to a counted session. SymInitialize or SymLoadModule64 fills the
 * session's module list, and an address must lie in one of those modules before its symbol is
 * looked up. Lookups copy the module out under the lock, then search and demangle without holding
 * it. Callers start with SymInitialize and balance it with SymCleanup; the options and
 * UnDecorateSymbolName need no session.
 */
#include "Platform/DbgHelp/DbgHelp.h"

#include "Platform/DbgHelp/ModuleList.h"
#include "Platform/Win32/Win32.h"

#include <cxxabi.h>
#include <execinfo.h>
#include <strings.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>

namespace {

using DbgHelpInternal::LoadedModule;

struct SessionModule {
  LoadedModule image;
  std::string name;  // the module name IMAGEHLP_MODULE64 reports
};

struct Session {
  // SymInitialize calls not yet matched by SymCleanup; the session is erased when this falls to
  // zero.
  int references = 0;
  std::string searchPath;
  // No two entries added by SymLoadModule64 share a base address, and lookups take the first entry
  // that contains the address.
  std::vector<SessionModule> modules;
};

// The lock guards both the map and the options. It is not recursive, so a function that holds it
// must not call CurrentOptions or FindSessionModule.
struct SymbolState {
  std::mutex lock;
  // Keyed by the bare handle value, which is never dereferenced or checked, so any value can name
  // a session.
  std::unordered_map<uintptr_t, Session> sessions;
  DWORD options = SYMOPT_UNDNAME | SYMOPT_DEFERRED_LOADS;
};

// The object is allocated once, on first use, and never deleted, so a crash report written during
// program exit can still use it.
SymbolState& State() {
  static SymbolState* state = new SymbolState;  // outlives static destructors
  return *state;
}

// With the state lock held: the session of a handle, or null (error set).
Session* FindSession(SymbolState& state, HANDLE process) {
  auto found = state.sessions.find(reinterpret_cast<uintptr_t>(process));
  if (found == state.sessions.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  // The pointer stays valid only while the lock is held, since another thread's SymCleanup could
  // erase the session afterwards.
  return &found->second;
}

// The session module containing an address (copied out), or false with the error set.
bool FindSessionModule(HANDLE process, DWORD64 address, SessionModule& result) {
  SymbolState& state = State();
  std::lock_guard<std::mutex> guard(state.lock);
  Session* session = FindSession(state, process);
  if (!session) return false;
  for (const SessionModule& module : session->modules) {
    if (module.image.Contains(address)) {
      // A copy rather than a pointer, because the lock is released on return and the session's
      // list may then grow or vanish.
      result = module;
      return true;
    }
  }
  SetLastError(ERROR_MOD_NOT_FOUND);
  return false;
}

// Takes the lock itself, so it must be called without it.
DWORD CurrentOptions() {
  SymbolState& state = State();
  std::lock_guard<std::mutex> guard(state.lock);
  return state.options;
}

// Unset and empty variables add nothing. With _NT_SYMBOL_PATH set to "/sym" and the other unset
// the result is ".;/sym".
std::string DefaultSearchPath() {
  std::string path = ".";
  for (const char* variable : {"_NT_SYMBOL_PATH", "_NT_ALTERNATE_SYMBOL_PATH"}) {
    const char* value = std::getenv(variable);
    if (value && *value) path += std::string(";") + value;
  }
  return path;
}

// "libc.so.6" -> "libc.so", "tarnwick" -> "tarnwick", cut to fit ModuleName.
std::string ModuleNameOf(const std::string& fileName) {
  size_t dot = fileName.rfind('.');
  // Only the last extension goes. A name whose only dot comes first, such as ".hidden", is kept
  // whole, as cutting there would leave nothing.
  std::string name = dot == std::string::npos || dot == 0 ? fileName : fileName.substr(0, dot);
  // ModuleName has 32 bytes, so at most 31 characters are kept and the terminator still fits.
  return name.substr(0, sizeof(IMAGEHLP_MODULE64::ModuleName) - 1);
}

// --- Undecoration ------------------------------------------------------------

bool IsOpening(char c) { return c == '(' || c == '<' || c == '[' || c == '{'; }
bool IsClosing(char c) { return c == ')' || c == '>' || c == ']' || c == '}'; }

bool EndsWith(const std::string& text, const char* suffix) {
  size_t length = std::strlen(suffix);
  return text.size() >= length && text.compare(text.size() - length, length, suffix) == 0;
}

// The name alone from a complete declaration: no return type, parameter list
// or qualifiers ("int ns::f<int>(char) const" -> "ns::f<int>").
std::string NameOnly(std::string text) {
  // Qualifiers can be stacked, so the passes repeat until one removes nothing: "f() const &" loses
  // " &" in the first pass and " const" in the second.
  for (bool stripped = true; stripped;) {
    stripped = false;
    for (const char* qualifier : {" const", " volatile", " &&", " &", " noexcept"}) {
      if (EndsWith(text, qualifier)) {
        text.resize(text.size() - std::strlen(qualifier));
        stripped = true;
      }
    }
  }
  // Scans back from the final ')' to its partner, so nested parentheses go with the list: "f(int
  // (*)(char))" is cut to "f" and not at "(char)".
  if (!text.empty() && text.back() == ')') {
    int depth = 0;
    for (size_t i = text.size(); i-- > 0;) {
      if (text[i] == ')') ++depth;
      if (text[i] == '(' && --depth == 0) {
        text.resize(i);
        break;
      }
    }
  }
  // The return type ends at the last blank outside brackets; the blank after
  // "operator" ("operator new", "operator int") belongs to the name.
  int depth = 0;
  // Moves past each blank found outside brackets, so the last one wins. In "int ns::f<int>" the
  // blank at index 3 sets it to 4, giving "ns::f<int>"; the blank in "(anonymous namespace)::f" is
  // inside brackets and does not count.
  size_t nameStart = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    // The word must begin the text or follow ':' or a blank, so a name that merely ends in
    // "operator" does not match.
    if (text.compare(i, 8, "operator") == 0 && (i == 0 || text[i - 1] == ':' || text[i - 1] == ' ')) {
      // The operator's symbols are stepped over without counting them as brackets; otherwise the
      // '<' of "operator<" would raise the depth and never be closed.
      i += 8;
      while (i < text.size() && std::strchr("<>=!&|+-*/%^~[](),", text[i])) ++i;  // the operator's own characters
      if (i < text.size() && text[i] == ' ') ++i;
      // Makes up for the loop's own ++i, so that the next character examined is the first one
      // after the operator.
      --i;
      continue;
    }
    if (IsOpening(text[i])) ++depth;
    else if (IsClosing(text[i]) && depth > 0) --depth;
    else if (text[i] == ' ' && depth == 0) nameStart = i + 1;
  }
  return text.substr(nameStart);
}

// Falls back to the name as given when it is not mangled or the demangler rejects it, so the
// result is usable as a name either way.
std::string Undecorate(const char* name, bool nameOnly) {
  if (std::strncmp(name, "_Z", 2) != 0) return name;  // not a C++ name (and no type encoding)
  int status = 0;
  // With no buffer passed in, the demangler allocates the result with malloc. It is therefore
  // copied into a string and released with free, not delete.
  char* demangled = abi::__cxa_demangle(name, nullptr, nullptr, &status);
  if (!demangled) return name;
  std::string result = demangled;
  std::free(demangled);
  return nameOnly ? NameOnly(result) : result;
}

// --- Symbols -------------------------------------------------------------------

struct SymbolHit {
  DWORD64 start = 0;
  DWORD size = 0;
  bool isFunction = false;
  std::string rawName;
  SessionModule module;
};

// Fills the hit from the module list first and the symbol table second. The order decides the
// error: no session, then address outside the session's modules, then address without a symbol.
bool LookUpSymbol(HANDLE process, DWORD64 address, SymbolHit& hit) {
  if (!FindSessionModule(process, address, hit.module)) return false;
  DbgHelpInternal::ExportedSymbol symbol;
  // This search knows nothing of sessions; the module check above is what limits answers to the
  // modules the session has loaded.
  if (!DbgHelpInternal::FindExportedSymbol(address, symbol)) {
    SetLastError(ERROR_INVALID_ADDRESS);
    return false;
  }
  hit.start = symbol.start;
  hit.size = symbol.size;
  hit.isFunction = symbol.isFunction;
  hit.rawName = symbol.name;
  return true;
}

// Reads the options at the time of the call, so a change by SymSetOptions shows in the next
// lookup. It takes the state lock through CurrentOptions and must run without it.
std::string ReportedName(const SymbolHit& hit) {
  return (CurrentOptions() & SYMOPT_UNDNAME) ? Undecorate(hit.rawName.c_str(), true) : hit.rawName;
}

}  // namespace

BOOL SymInitialize(HANDLE process, PCSTR userSearchPath, BOOL invadeProcess) {
  // The first backtrace loads the unwinder; do it now rather than inside a crash report.
  void* frame = nullptr;
  backtrace(&frame, 1);

  SymbolState& state = State();
  std::lock_guard<std::mutex> guard(state.lock);
  // The subscript creates an empty session with a count of zero when the handle is new.
  Session& session = state.sessions[reinterpret_cast<uintptr_t>(process)];
  // A repeated call only adds a reference: its search path and invadeProcess are ignored, and the
  // first call's settings stay.
  if (session.references++ > 0) return TRUE;
  session.searchPath = userSearchPath ? userSearchPath : DefaultSearchPath();
  if (invadeProcess) {
    for (LoadedModule& image : DbgHelpInternal::ListLoadedModules()) {
      // Must come before the move below, which may leave image.fileName empty.
      std::string name = ModuleNameOf(image.fileName);
      session.modules.push_back({std::move(image), std::move(name)});
    }
  }
  return TRUE;
}

BOOL SymCleanup(HANDLE process) {
  SymbolState& state = State();
  std::lock_guard<std::mutex> guard(state.lock);
  Session* session = FindSession(state, process);
  if (!session) return FALSE;
  // After two SymInitialize calls the first cleanup leaves the count at 1 and the session usable;
  // the second erases it with its modules and search path.
  if (--session->references == 0) state.sessions.erase(reinterpret_cast<uintptr_t>(process));
  return TRUE;
}

DWORD SymGetOptions() { return CurrentOptions(); }

// Replaces the whole set instead of adding to it. Passing SYMOPT_LOAD_LINES alone clears
// SYMOPT_UNDNAME, and lookups then report mangled names; combine with SymGetOptions to keep the
// rest.
DWORD SymSetOptions(DWORD options) {
  SymbolState& state = State();
  std::lock_guard<std::mutex> guard(state.lock);
  state.options = options;
  return state.options;
}

BOOL SymGetSearchPath(HANDLE process, PSTR searchPath, DWORD size) {
  SymbolState& state = State();
  std::lock_guard<std::mutex> guard(state.lock);
  Session* session = FindSession(state, process);
  if (!session) return FALSE;
  // The size includes the terminator, so a path of 10 characters needs 11 bytes. A null buffer
  // gives the same error as a short one.
  if (!searchPath || session->searchPath.size() >= size) {
    // A buffer that is too short receives an empty string, not a cut path.
    if (searchPath && size > 0) searchPath[0] = '\0';
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  DbgHelpInternal::CopyText(searchPath, size, session->searchPath);
  return TRUE;
}

BOOL SymSetSearchPath(HANDLE process, PCSTR searchPath) {
  SymbolState& state = State();
  std::lock_guard<std::mutex> guard(state.lock);
  Session* session = FindSession(state, process);
  if (!session) return FALSE;
  // Null rebuilds the default path from the environment as it is now, not as it was at
  // SymInitialize.
  session->searchPath = searchPath ? searchPath : DefaultSearchPath();
  return TRUE;
}

DWORD64 SymLoadModule64(HANDLE process, HANDLE, PCSTR imageName, PCSTR moduleName, DWORD64 baseOfDll,
                        DWORD sizeOfDll) {
  // Listed before the state lock is taken, so other threads are not held up meanwhile. The vector
  // must stay alive while found points into it.
  std::vector<LoadedModule> loaded = DbgHelpInternal::ListLoadedModules();
  SessionModule module;
  const LoadedModule* found = nullptr;
  if (baseOfDll == 0) {
    for (const LoadedModule& candidate : loaded) {
      // Compares exactly, case included, with either the full path or the bare file name. With
      // neither a base nor an image name nothing is found.
      if (imageName && (candidate.path == imageName || candidate.fileName == imageName)) {
        found = &candidate;
        break;
      }
    }
  } else {
    found = DbgHelpInternal::FindModuleByBase(loaded, baseOfDll);
  }
  if (found) {
    module.image = *found;
  } else if (baseOfDll != 0 && sizeOfDll != 0) {
    // A range the caller vouches for.
    module.image.base = baseOfDll;
    module.image.path = imageName ? imageName : "";
    // "/opt/lib/libx.so" gives the file name "libx.so"; without a slash the whole path is the file
    // name.
    size_t slash = module.image.path.rfind('/');
    module.image.fileName = slash == std::string::npos ? module.image.path : module.image.path.substr(slash + 1);
  } else {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return 0;
  }
  // A size given by the caller overrides the one found in the list and so sets the range in which
  // later lookups match.
  if (sizeOfDll != 0) module.image.size = sizeOfDll;
  // A null or empty moduleName falls back to the file name without its last extension; a given one
  // is cut to 31 characters.
  module.name = moduleName && *moduleName ? std::string(moduleName).substr(0, sizeof(IMAGEHLP_MODULE64::ModuleName) - 1)
                                          : ModuleNameOf(module.image.fileName);

  SymbolState& state = State();
  std::lock_guard<std::mutex> guard(state.lock);
  // The handle is checked only now, so an unknown module reports ERROR_MOD_NOT_FOUND even when the
  // handle has no session.
  Session* session = FindSession(state, process);
  if (!session) return 0;
  for (const SessionModule& present : session->modules) {
    // Only the base decides whether a module is already present; name and size are not compared.
    // The caller tells this 0 from a failure by the last error.
    if (present.image.base == module.image.base) {
      SetLastError(ERROR_SUCCESS);
      return 0;
    }
  }
  DWORD64 base = module.image.base;
  session->modules.push_back(std::move(module));
  return base;
}

BOOL SymGetModuleInfo64(HANDLE process, DWORD64 address, PIMAGEHLP_MODULE64 moduleInfo) {
  // The size must be set before the call. It may be smaller than the full record but not larger,
  // because the final copy reads that many bytes from a local record.
  if (!moduleInfo || moduleInfo->SizeOfStruct < sizeof(DWORD) || moduleInfo->SizeOfStruct > sizeof(IMAGEHLP_MODULE64)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  SessionModule module;
  if (!FindSessionModule(process, address, module)) return FALSE;
  IMAGEHLP_MODULE64 info;
  // Fields not set below, such as LineNumbers and LoadedPdbName, are reported as zero or empty.
  std::memset(&info, 0, sizeof(info));
  info.SizeOfStruct = moduleInfo->SizeOfStruct;
  info.BaseOfImage = module.image.base;
  info.ImageSize = module.image.size;
  struct stat status;
  // When the file has no path or can't be examined the time stamp stays 0, and the call still
  // succeeds.
  if (!module.image.path.empty() && stat(module.image.path.c_str(), &status) == 0) {
    info.TimeDateStamp = static_cast<DWORD>(status.st_mtime);
  }
  info.SymType = SymExport;
  info.GlobalSymbols = TRUE;
  DbgHelpInternal::CopyText(info.ModuleName, sizeof(info.ModuleName), module.name);
  DbgHelpInternal::CopyText(info.ImageName, sizeof(info.ImageName), module.image.path);
  DbgHelpInternal::CopyText(info.LoadedImageName, sizeof(info.LoadedImageName), module.image.path);
  // Copies just the bytes the caller's record has; memory beyond SizeOfStruct is left untouched.
  std::memcpy(moduleInfo, &info, info.SizeOfStruct);
  return TRUE;
}

DWORD64 SymGetModuleBase64(HANDLE process, DWORD64 address) {
  SessionModule module;
  return FindSessionModule(process, address, module) ? module.image.base : 0;
}

// The caller must set MaxNameLength to the room really available at Name, which is declared as one
// character but starts a longer buffer.
BOOL SymGetSymFromAddr64(HANDLE process, DWORD64 address, PDWORD64 displacement, PIMAGEHLP_SYMBOL64 symbol) {
  if (!symbol) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  SymbolHit hit;
  if (!LookUpSymbol(process, address, hit)) return FALSE;
  symbol->Address = hit.start;
  symbol->Size = hit.size;
  symbol->Flags = SYMFLAG_EXPORT;
  DbgHelpInternal::CopyText(symbol->Name, symbol->MaxNameLength, ReportedName(hit));
  // For a symbol starting at 0x1000 the address 0x1024 gives 0x24. The pointer may be null when
  // the offset is not wanted.
  if (displacement) *displacement = address - hit.start;
  return TRUE;
}

BOOL SymFromAddr(HANDLE process, DWORD64 address, PDWORD64 displacement, PSYMBOL_INFO symbol) {
  // SizeOfStruct must cover at least the fixed fields before Name; the room for the name itself is
  // given separately by MaxNameLen.
  if (!symbol || symbol->SizeOfStruct < offsetof(SYMBOL_INFO, Name)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  SymbolHit hit;
  if (!LookUpSymbol(process, address, hit)) return FALSE;
  std::string name = ReportedName(hit);
  symbol->TypeIndex = 0;
  symbol->Index = 0;
  symbol->Size = hit.size;
  symbol->ModBase = hit.module.image.base;
  symbol->Flags = SYMFLAG_EXPORT;
  symbol->Value = hit.start;
  symbol->Address = hit.start;
  symbol->Register = 0;
  symbol->Scope = 0;
  // Whatever is not a function is reported as data.
  symbol->Tag = hit.isFunction ? 5 : 7;
  symbol->NameLen = static_cast<ULONG>(DbgHelpInternal::CopyText(symbol->Name, symbol->MaxNameLen, name));
  if (displacement) *displacement = address - hit.start;
  return TRUE;
}

BOOL SymGetLineFromAddr64(HANDLE process, DWORD64 address, PDWORD, PIMAGEHLP_LINE64) {
  SessionModule module;
  // The module is looked up just to choose the error: a missing session or module keeps its own
  // code, and a known module goes on to ERROR_INVALID_ADDRESS.
  if (!FindSessionModule(process, address, module)) return FALSE;
  SetLastError(ERROR_INVALID_ADDRESS);
  return FALSE;
}

PVOID SymFunctionTableAccess64(HANDLE, DWORD64) { return nullptr; }

DWORD UnDecorateSymbolName(PCSTR name, PSTR outputString, DWORD size, DWORD flags) {
  if (!name || !outputString || size == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // The flags alone choose the form, whatever SYMOPT_UNDNAME says. "_ZN2ns1fEi" becomes
  // "ns::f(int)", or "ns::f" with UNDNAME_NAME_ONLY.
  std::string result = Undecorate(name, (flags & UNDNAME_NAME_ONLY) != 0);
  return static_cast<DWORD>(DbgHelpInternal::CopyText(outputString, size, result));
}

// Searches a fixed table, so a new function of this layer can be found by name only after it gets
// a row here. The result carries no type: the caller must cast it to the function's exact
// signature.
void* DbgHelpFindEntryPoint(LPCSTR moduleName, LPCSTR procName) {
  enum Group { kDbgHelp, kKernel, kPsapi };
  struct EntryPoint {
    Group group;
    const char* name;
    void* address;
  };
  static const EntryPoint entryPoints[] = {
      {kDbgHelp, "SymInitialize", reinterpret_cast<void*>(&SymInitialize)},
      {kDbgHelp, "SymCleanup", reinterpret_cast<void*>(&SymCleanup)},
      {kDbgHelp, "SymGetOptions", reinterpret_cast<void*>(&SymGetOptions)},
      {kDbgHelp, "SymSetOptions", reinterpret_cast<void*>(&SymSetOptions)},
      {kDbgHelp, "SymGetSearchPath", reinterpret_cast<void*>(&SymGetSearchPath)},
      {kDbgHelp, "SymSetSearchPath", reinterpret_cast<void*>(&SymSetSearchPath)},
      {kDbgHelp, "SymLoadModule64", reinterpret_cast<void*>(&SymLoadModule64)},
      {kDbgHelp, "SymGetModuleInfo64", reinterpret_cast<void*>(&SymGetModuleInfo64)},
      {kDbgHelp, "SymGetModuleBase64", reinterpret_cast<void*>(&SymGetModuleBase64)},
      {kDbgHelp, "SymGetSymFromAddr64", reinterpret_cast<void*>(&SymGetSymFromAddr64)},
      {kDbgHelp, "SymFromAddr", reinterpret_cast<void*>(&SymFromAddr)},
      {kDbgHelp, "SymGetLineFromAddr64", reinterpret_cast<void*>(&SymGetLineFromAddr64)},
      {kDbgHelp, "SymFunctionTableAccess64", reinterpret_cast<void*>(&SymFunctionTableAccess64)},
      {kDbgHelp, "StackWalk64", reinterpret_cast<void*>(&StackWalk64)},
      {kDbgHelp, "UnDecorateSymbolName", reinterpret_cast<void*>(&UnDecorateSymbolName)},
      {kKernel, "CreateToolhelp32Snapshot", reinterpret_cast<void*>(&CreateToolhelp32Snapshot)},
      {kKernel, "Module32First", reinterpret_cast<void*>(&Module32First)},
      {kKernel, "Module32Next", reinterpret_cast<void*>(&Module32Next)},
      {kKernel, "ReadProcessMemory", reinterpret_cast<void*>(&ReadProcessMemory)},
      {kKernel, "RtlCaptureContext", reinterpret_cast<void*>(&RtlCaptureContext)},
      {kPsapi, "EnumProcessModules", reinterpret_cast<void*>(&EnumProcessModules)},
      {kPsapi, "GetModuleInformation", reinterpret_cast<void*>(&GetModuleInformation)},
      {kPsapi, "GetModuleFileNameExA", reinterpret_cast<void*>(&GetModuleFileNameExA)},
      {kPsapi, "GetModuleBaseNameA", reinterpret_cast<void*>(&GetModuleBaseNameA)},
  };
  if (!moduleName || !procName) return nullptr;
  Group group;
  // The ".dll" ending is required; a bare "dbghelp" matches nothing. Two module names share the
  // kernel group, so either finds the same functions.
  if (strcasecmp(moduleName, "dbghelp.dll") == 0) group = kDbgHelp;
  else if (strcasecmp(moduleName, "kernel32.dll") == 0 || strcasecmp(moduleName, "tlhelp32.dll") == 0) group = kKernel;
  else if (strcasecmp(moduleName, "psapi.dll") == 0) group = kPsapi;
  else return nullptr;
  for (const EntryPoint& entry : entryPoints) {
    // The function name is case-sensitive and must belong to the module asked for:
    // "RtlCaptureContext" is found in "kernel32.dll" but gives null for "psapi.dll".
    if (entry.group == group && std::strcmp(entry.name, procName) == 0) return entry.address;
  }
  return nullptr;
}
