/*
 * Ties a memory router to an engine thread from its start event to its end event. Create registers
 * the one sink, ProcessEvent adds and removes table entries as the events arrive, and Destroy
 * releases what remains. The lock covers the table; setting up a router and the release at thread
 * end happen outside it.
 */
#include "QRNShared/Havok/HavokThreadMemorySink.h"

#include "Platform/Gamebryo/NiAssert.h"
#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXHavok/HavokThreadMemoryRouter.h"

namespace HavokSystem {

namespace {
HavokThreadMemorySink* g_sink = nullptr;
}  // namespace

void HavokThreadMemorySink::Create() {
  // g_sink has no lock, so Create and Destroy must not run at the same time.
  if (g_sink != nullptr) return;
  MemoryContextTracker scope(44, true, __FILE__, __LINE__);
  g_sink = new HavokThreadMemorySink();
  if (!QXThreadEvent::HasSingleton()) {
    QXThreadEvent::Create();
    g_sink->m_createdSource = true;
  }
  QXThreadEvent::AddSink(g_sink);
}

void HavokThreadMemorySink::Destroy() {
  MemoryContextTracker scope(44, true, __FILE__, __LINE__);
  delete g_sink;
  g_sink = nullptr;
}

HavokThreadMemorySink* HavokThreadMemorySink::Get() { return g_sink; }

HavokThreadMemorySink::~HavokThreadMemorySink() {
  // Unregistering comes first, so that no later event puts a router into the emptied table.
  QXThreadEvent::RemoveSink(this);
  {
    std::lock_guard<std::mutex> guard(m_lock);
    for (auto& [thread, router] : m_routers) router->DecRefCount();
    m_routers.clear();
  }
  // Only a source the sink made is taken down with it.
  if (m_createdSource && QXThreadEvent::HasSingleton()) QXThreadEvent::Destroy();
}

QXEventResult HavokThreadMemorySink::ProcessEvent(const QXThreadEvent::ThreadEvent* event,
                                                  QXTEventSource<QXThreadEvent::ThreadEvent>*) {
  if (event == nullptr) return QXEventResult::Continue;
  MemoryContextTracker scope(44, true, __FILE__, __LINE__);
  if (event->m_kind == QXThreadEvent::kThreadStarted) {
    HavokThreadMemoryRouter* router = nullptr;
    {
      std::lock_guard<std::mutex> guard(m_lock);
      auto found = m_routers.find(event->m_thread);
      // A second start event for the same thread finds its entry and makes no new router.
      if (found == m_routers.end()) {
        router = new HavokThreadMemoryRouter("HavokThreadMemorySink", kRouterStackSize, true, kRouterFlags);
        // This is the table's own reference, dropped at thread end or by the destructor.
        router->IncRefCount();
        found = m_routers.emplace(event->m_thread, router).first;
      }
      router = found->second;
    }
    if (router == nullptr) {
      NiAssert::Report(__FILE__, __LINE__, "NULL Memory router found in thread map!");
      return QXEventResult::Continue;
    }
    // Nothing when the thread has a router already.
    router->SetUp();
  } else if (event->m_kind == QXThreadEvent::kThreadEnded) {
    HavokThreadMemoryRouter* router = nullptr;
    {
      std::lock_guard<std::mutex> guard(m_lock);
      auto found = m_routers.find(event->m_thread);
      if (found == m_routers.end()) return QXEventResult::Continue;
      router = found->second;
      // Erased before the release, so the destructor cannot drop the same reference again.
      m_routers.erase(found);
    }
    // The last release shuts the router down here, on its own thread.
    router->DecRefCount();
  }
  return QXEventResult::Continue;
}

size_t HavokThreadMemorySink::GetThreadCount() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_routers.size();
}

}  // namespace HavokSystem
