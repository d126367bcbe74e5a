/*
 * Brackets a thread's body with events sent on that same thread, and passes sinks on to the
 * singleton's source.
 */
#include "QXCore/QXThreadEvent.h"

#include "QXCore/QXThread.h"

void QXThreadEvent::AddSink(QXTEventSink<ThreadEvent>* sink) {
  if (QXThreadEvent* events = GetSingletonOrNull()) events->m_source.AddEventSink(sink);
}

void QXThreadEvent::RemoveSink(QXTEventSink<ThreadEvent>* sink) {
  if (QXThreadEvent* events = GetSingletonOrNull()) events->m_source.UnregisterSink(sink);
}

uint32_t QXThreadEvent::RunThreadBody(QXThread* thread) {
  if (QXThreadEvent* events = GetSingletonOrNull()) {
    const ThreadEvent started{thread, kThreadStarted};
    events->m_source.SendEvent(&started);
  }
  const uint32_t result = thread->Run();
  // Looked up anew, because the singleton may have been created or destroyed while the body ran.
  if (QXThreadEvent* events = GetSingletonOrNull()) {
    const ThreadEvent ended{thread, kThreadEnded};
    events->m_source.SendEvent(&ended);
  }
  return result;
}
