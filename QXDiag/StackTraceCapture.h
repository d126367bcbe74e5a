#pragma once
// The process-wide symbol handler: StackTraceCapture starts a DbgHelp symbol
// session for the running process, loads the symbols of every loaded module
// and captures call stacks for the memory trace. It lives from
// InitDiagnostics to ShutdownDiagnostics.

#include "Platform/DbgHelp/DbgHelp.h"
#include "Platform/Win32/Win32.h"
#include "QXCore/QXTSingleton.h"

#include <cstdint>

// The symbol session of one process with its modules loaded.
class QXModuleSymbols {
 public:
  static constexpr size_t kSearchPathSize = 4096;

  QXModuleSymbols(HANDLE process, DWORD processId);
  // Ends the symbol session when one was started.
  ~QXModuleSymbols();
  QXModuleSymbols(const QXModuleSymbols&) = delete;
  QXModuleSymbols& operator=(const QXModuleSymbols&) = delete;

  // Builds the search path, starts the session, sets the symbol options and
  // loads every module (ToolHelp, else PSAPI). Failures are printed to the
  // stack-trace log. True when a module was loaded.
  bool Initialize(const char* userPath);

  HANDLE GetProcess() const { return m_process; }
  DWORD GetProcessId() const { return m_processId; }
  const char* GetSearchPath() const { return m_searchPath; }
  bool AreModulesLoaded() const { return m_modulesLoaded; }

 private:
  bool LoadModulesFromToolHelp();
  bool LoadModulesFromPsapi();
  void LoadModule(const char* imageName, const char* moduleName, DWORD64 base, DWORD size);

  HANDLE m_process;
  DWORD m_processId;
  char m_searchPath[kSearchPathSize] = {};
  bool m_modulesLoaded = false;
  bool m_sessionStarted = false;
};

class StackTraceCapture : public QXTSingletonExplicit<StackTraceCapture> {
 public:
  static constexpr uint32_t kFrameLimit = 100;

  // Creates and initialises the module symbols under memory context 7.
  StackTraceCapture(DWORD processId, HANDLE process);
  ~StackTraceCapture();
  StackTraceCapture(const StackTraceCapture&) = delete;
  StackTraceCapture& operator=(const StackTraceCapture&) = delete;

  // The calling thread's return addresses, innermost first, without the
  // innermost skipFrames frames (this function's own frame is never included);
  // at most min(capacity, frame limit). Returns the count.
  uint32_t CaptureStack(uint64_t* frames, uint32_t capacity, uint32_t skipFrames) const;

  QXModuleSymbols* GetModuleSymbols() const { return m_moduleSymbols; }
  HANDLE GetProcess() const { return m_process; }
  DWORD GetProcessId() const { return m_processId; }
  uint32_t GetFrameLimit() const { return m_frameLimit; }

 private:
  QXModuleSymbols* m_moduleSymbols;
  HANDLE m_process;
  DWORD m_processId;
  uint32_t m_frameLimit = kFrameLimit;
};
