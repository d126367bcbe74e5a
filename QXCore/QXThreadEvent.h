#pragma once
// The thread-event source: every QXThread sends {thread, 0} on its new thread
// before its body runs and {thread, 1} after the body has returned, so that
// per-thread services can set themselves up on each engine thread. A
// static-buffer singleton, created by the memory manager's start-up and
// destroyed by its shutdown.

#include "QXCore/QXTEventSink.h"
#include "QXCore/QXTEventSource.h"
#include "QXCore/QXTSingleton.h"

#include <cstdint>

class QXThread;

class QXThreadEvent : public QXTSingletonSDM<QXThreadEvent> {
 public:
  struct ThreadEvent {
    QXThread* m_thread;
    uint32_t m_kind;  // 0 the body begins, 1 the body has returned
  };
  static constexpr uint32_t kThreadStarted = 0;
  static constexpr uint32_t kThreadEnded = 1;

  QXThreadEvent() = default;
  virtual ~QXThreadEvent() = default;

  // Register or remove a sink; nothing happens without the singleton.
  static void AddSink(QXTEventSink<ThreadEvent>* sink);
  static void RemoveSink(QXTEventSink<ThreadEvent>* sink);
  // Sends the started event, runs the thread's body, sends the ended event
  // and returns the body's result; without the singleton only the body runs.
  static uint32_t RunThreadBody(QXThread* thread);

  QXTEventSource<ThreadEvent>& GetSource() { return m_source; }

 private:
  QXTEventSource<ThreadEvent> m_source;
};
