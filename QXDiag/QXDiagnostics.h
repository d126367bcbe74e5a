#pragma once
// The diagnostics root and the diagnostics start-up and shutdown: the symbol
// handler of the process, the stack-trace recorder and the memory trace.
// InitDiagnostics runs first thing in the main function, ShutdownDiagnostics
// last; both on the main thread.

#include "QXCore/QXTSingleton.h"

class StackTraceCapture;
class StackTraceRecorder;

class QXDiagnosticsRoot : public QXTSingletonExplicit<QXDiagnosticsRoot> {
 public:
  // Creates the capture object for the current process and the recorder.
  QXDiagnosticsRoot();
  ~QXDiagnosticsRoot();
  QXDiagnosticsRoot(const QXDiagnosticsRoot&) = delete;
  QXDiagnosticsRoot& operator=(const QXDiagnosticsRoot&) = delete;

  // Whether call stacks are recorded for the memory trace; nothing in the
  // program turns it on.
  bool IsTraceActive() const { return m_traceActive; }
  StackTraceCapture* GetCapture() const { return m_capture; }
  StackTraceRecorder* GetRecorder() const { return m_recorder; }

 private:
  bool m_traceActive = false;
  StackTraceCapture* m_capture;
  StackTraceRecorder* m_recorder;
};

// Creates, each only when it does not exist yet: the diagnostics root (with
// the capture object and the recorder), the memory-trace writer thread and
// the memory-trace listener.
void InitDiagnostics();
// Destroys what InitDiagnostics created, in reverse order.
void ShutdownDiagnostics();
