/*
 * Creates and destroys the long-lived diagnostics objects in a fixed order.
 */
#include "QXDiag/QXDiagnostics.h"

#include "Platform/Win32/Win32.h"
#include "QXDiag/MemoryTraceSink.h"
#include "QXDiag/MemoryTraceWriteThread.h"
#include "QXDiag/StackTraceCapture.h"
#include "QXDiag/StackTraceRecorder.h"

QXDiagnosticsRoot::QXDiagnosticsRoot()
    : m_capture(new StackTraceCapture(GetCurrentProcessId(), GetCurrentProcess())),
      m_recorder(new StackTraceRecorder()) {}

QXDiagnosticsRoot::~QXDiagnosticsRoot() {
  delete m_recorder;
  delete m_capture;
}

void InitDiagnostics() {
  // The pointer is not kept here; the singleton base hands the object back to ShutdownDiagnostics
  // for deletion.
  if (!QXDiagnosticsRoot::HasSingleton()) new QXDiagnosticsRoot();
  QXTSingletonSDM<MemoryTraceWriteThread>::Create();
  QXTSingletonSDM<MemoryTraceSink>::Create();
}

void ShutdownDiagnostics() {
  // The sink goes before the writer thread, the reverse of their creation. Each step tolerates a
  // missing object, including the deletion of null at the end.
  if (MemoryTraceSink::HasSingleton()) MemoryTraceSink::Destroy();
  if (MemoryTraceWriteThread::HasSingleton()) QXTSingletonSDM<MemoryTraceWriteThread>::Destroy();
  delete QXDiagnosticsRoot::GetSingletonOrNull();
}
