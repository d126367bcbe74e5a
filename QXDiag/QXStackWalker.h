#pragma once
// Call stacks made readable: QXStackWalker walks a thread's stack (or a crash
// context) with the DbgHelp functions and hands one entry per frame to its
// virtual operations; derived walkers decide what to write. A walker is made
// for one report and destroyed after it; it loads DbgHelp and the module
// symbols on its first walk and cleans up in its destructor. Use it on the
// thread it reports on.

#include "Platform/DbgHelp/DbgHelp.h"
#include "Platform/Win32/Win32.h"
#include "QXSystem/QXSystemFile.h"

#include <cstddef>
#include <cstdint>

class QXStackWalker;

// One frame of a walk. Texts are empty when the lookup failed.
struct CallstackEntry {
  static constexpr size_t kTextSize = 2048;

  DWORD64 m_offset = 0;  // the program counter (0: no frame)
  char m_name[kTextSize] = {};         // the raw (decorated) symbol name
  char m_undName[kTextSize] = {};      // undecorated, name only
  char m_undFullName[kTextSize] = {};  // undecorated, complete declaration
  DWORD64 m_offsetFromSymbol = 0;      // displacement from the symbol's start
  DWORD m_offsetFromLine = 0;
  DWORD m_lineNumber = 0;
  char m_lineFileName[kTextSize] = {};  // source file; empty without line information
  DWORD m_symType = 0;
  const char* m_symTypeString = "";  // "-nosymbols-", "COFF", ... "-unknown-"
  char m_moduleName[kTextSize] = {};
  DWORD64 m_baseOfImage = 0;
  char m_loadedImageName[kTextSize] = {};
};

// Kinds of OnCallstackEntry calls.
enum class CallstackEntryType : int { FirstEntry = 0, NextEntry = 1, LastEntry = 2 };

// What OnLoadModule is told about a module the walker loaded.
struct QXLoadedModule {
  const char* m_imageName = "";
  const char* m_moduleName = "";
  DWORD64 m_baseAddress = 0;
  DWORD m_size = 0;
  DWORD m_result = 0;  // the error of SymLoadModule64 (0 when loaded)
  const char* m_symTypeString = "";
  const char* m_pdbName = "";
  ULONGLONG m_fileVersion = 0;  // 0 when the image has no version
};

// The text of a DbgHelp symbol type (0 "-nosymbols-" ... 8 "Virtual", any
// other "-unknown-").
const char* QXGetSymbolTypeName(DWORD symType);

// The symbol search path: the user path and ";" when given, ".;", the working
// folder, the program's folder, _NT_SYMBOL_PATH, _NT_ALTERNATE_SYMBOL_PATH,
// SYSTEMROOT and SYSTEMROOT + "\system32", each followed by ";" (variables
// only when set). Written into buffer (size bytes, cut to fit); returns the length.
size_t QXBuildSymbolSearchPath(const char* userPath, char* buffer, size_t size);

// Loads DbgHelp for a walker and keeps its entry points.
class QXSymbolLoader {
 public:
  explicit QXSymbolLoader(QXStackWalker* owner);
  // SymCleanup when initialised, then releases the module.
  ~QXSymbolLoader();
  QXSymbolLoader(const QXSymbolLoader&) = delete;
  QXSymbolLoader& operator=(const QXSymbolLoader&) = delete;

  // Resolves the entry points and starts a symbol session for the process with
  // the search path (may be null). False when an entry point is missing or
  // SymInitialize fails (reported to the owner's OnDbgHelpErr).
  bool Init(HANDLE process, const char* userPath);
  bool IsReady() const { return m_module != nullptr; }

  typedef BOOL (*SymCleanupFunction)(HANDLE);
  typedef PVOID (*SymFunctionTableAccess64Function)(HANDLE, DWORD64);
  typedef BOOL (*SymGetLineFromAddr64Function)(HANDLE, DWORD64, PDWORD, PIMAGEHLP_LINE64);
  typedef DWORD64 (*SymGetModuleBase64Function)(HANDLE, DWORD64);
  typedef BOOL (*SymGetModuleInfo64Function)(HANDLE, DWORD64, PIMAGEHLP_MODULE64);
  typedef DWORD (*SymGetOptionsFunction)();
  typedef BOOL (*SymGetSymFromAddr64Function)(HANDLE, DWORD64, PDWORD64, PIMAGEHLP_SYMBOL64);
  typedef BOOL (*SymInitializeFunction)(HANDLE, PCSTR, BOOL);
  typedef DWORD64 (*SymLoadModule64Function)(HANDLE, HANDLE, PCSTR, PCSTR, DWORD64, DWORD);
  typedef DWORD (*SymSetOptionsFunction)(DWORD);
  typedef BOOL (*StackWalk64Function)(DWORD, HANDLE, HANDLE, LPSTACKFRAME64, PVOID, PREAD_PROCESS_MEMORY_ROUTINE64,
                                      PFUNCTION_TABLE_ACCESS_ROUTINE64, PGET_MODULE_BASE_ROUTINE64,
                                      PTRANSLATE_ADDRESS_ROUTINE64);
  typedef DWORD (*UnDecorateSymbolNameFunction)(PCSTR, PSTR, DWORD, DWORD);
  typedef BOOL (*SymGetSearchPathFunction)(HANDLE, PSTR, DWORD);

  QXStackWalker* m_owner;
  void* m_module = nullptr;  // the loaded DbgHelp module; null when not loaded
  HANDLE m_process = nullptr;
  char* m_userPath = nullptr;  // owned copy
  bool m_sessionStarted = false;
  SymCleanupFunction m_symCleanup = nullptr;
  SymFunctionTableAccess64Function m_symFunctionTableAccess64 = nullptr;
  SymGetLineFromAddr64Function m_symGetLineFromAddr64 = nullptr;
  SymGetModuleBase64Function m_symGetModuleBase64 = nullptr;
  SymGetModuleInfo64Function m_symGetModuleInfo64 = nullptr;
  SymGetOptionsFunction m_symGetOptions = nullptr;
  SymGetSymFromAddr64Function m_symGetSymFromAddr64 = nullptr;
  SymInitializeFunction m_symInitialize = nullptr;
  SymLoadModule64Function m_symLoadModule64 = nullptr;
  SymSetOptionsFunction m_symSetOptions = nullptr;
  StackWalk64Function m_stackWalk64 = nullptr;
  UnDecorateSymbolNameFunction m_unDecorateSymbolName = nullptr;
  SymGetSearchPathFunction m_symGetSearchPath = nullptr;
};

class QXStackWalker {
 public:
  // Option bits.
  static constexpr uint32_t kRetrieveSymbol = 1;
  static constexpr uint32_t kRetrieveLine = 2;
  static constexpr uint32_t kRetrieveModuleInfo = 4;
  static constexpr uint32_t kRetrieveFileVersion = 8;
  static constexpr uint32_t kSymBuildPath = 16;
  static constexpr uint32_t kSymUseSymSrv = 32;
  static constexpr uint32_t kOptionsAll = 63;
  static constexpr int kMaxFrames = 128;
  static constexpr size_t kTextBufferSize = 4096;

  // outputFile: the file the walker writes to (not owned; null for none). A
  // user symbol path adds kSymBuildPath.
  QXStackWalker(QXSystemFile* outputFile, uint32_t options, const char* userSymbolPath, DWORD processId, HANDLE process);
  virtual ~QXStackWalker();
  QXStackWalker(const QXStackWalker&) = delete;
  QXStackWalker& operator=(const QXStackWalker&) = delete;

  // Walks the stack of thread from context (null: the thread's current state;
  // only the calling thread can be walked without a context), skipping the
  // innermost skipFrames frames, at most kMaxFrames. text (kTextBufferSize
  // bytes, may be null) gets "file (line): function\n" of the first reported
  // frame appended. False when the walk cannot start (DbgHelp missing:
  // ERROR_DLL_INIT_FAILED) or a step fails before the outermost frame.
  bool ShowCallstack(char* text, HANDLE thread, const CONTEXT* context, int skipFrames);

  QXSystemFile* GetOutputFile() const { return m_outputFile; }
  uint32_t GetOptions() const { return m_options; }
  bool AreModulesLoaded() const { return m_modulesLoaded; }

  virtual void OnSymInit(const char* searchPath, DWORD symOptions, const char* userName);
  virtual void OnLoadModule(const QXLoadedModule& module);
  virtual void OnCallstackEntry(CallstackEntryType kind, CallstackEntry& entry);
  virtual void OnDbgHelpErr(const char* functionName, DWORD error, DWORD64 address);
  // Writes text to the output file as it is.
  virtual void OnOutput(const char* text);

 protected:
  // Loads DbgHelp and every module's symbols, once.
  bool LoadModules();

  QXSystemFile* m_outputFile;
  QXSymbolLoader m_loader;
  HANDLE m_process;
  DWORD m_processId;
  bool m_modulesLoaded = false;
  char* m_userSymbolPath = nullptr;  // owned copy
  uint32_t m_options;

 private:
  friend class QXSymbolLoader;
  void LoadModulesFromToolHelp();
  void FillEntry(DWORD64 address, CallstackEntry& entry, void* symbolBuffer);
};
