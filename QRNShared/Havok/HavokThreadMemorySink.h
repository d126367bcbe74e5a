#pragma once
// HavokSystem::HavokThreadMemorySink: gives every engine thread (QXThread)
// that starts while it exists a kit memory router of its own for the
// thread's body, and takes it back when the body has returned. A thread that
// already has a router when it starts keeps it (the new one is never set
// up). The physics start-up creates the one sink, its shutdown destroys it.
// Thread events arrive on the threads themselves; the table is locked.

#include <mutex>
#include <unordered_map>

#include "QXCore/QXThreadEvent.h"

class HavokThreadMemoryRouter;
class QXThread;

namespace HavokSystem {

class HavokThreadMemorySink : public QXTEventSink<QXThreadEvent::ThreadEvent> {
 public:
  // The stack value and flags each thread's router is made with.
  static constexpr int32_t kRouterStackSize = 20480;
  static constexpr uint32_t kRouterFlags = 1;

  // Creates the sink (the thread-event source too when there is none yet);
  // nothing when one exists.
  static void Create();
  // Releases every router the sink holds and unregisters it.
  static void Destroy();
  static HavokThreadMemorySink* Get();

  QXEventResult ProcessEvent(const QXThreadEvent::ThreadEvent* event,
                             QXTEventSource<QXThreadEvent::ThreadEvent>* source) override;
  // The threads holding a router of the sink now.
  size_t GetThreadCount() const;

 private:
  HavokThreadMemorySink() = default;
  ~HavokThreadMemorySink() override;

  mutable std::mutex m_lock;
  std::unordered_map<const QXThread*, HavokThreadMemoryRouter*> m_routers;
  bool m_createdSource = false;
};

}  // namespace HavokSystem
