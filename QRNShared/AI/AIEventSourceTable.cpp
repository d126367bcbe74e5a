#include "QRNShared/AI/AIEventSourceTable.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "QRNShared/QRNForms/World/QRNObjectREFR.h"

namespace {
// The open/close source: its sinks and the lock it delivers under.
struct OpenCloseSource {
  std::recursive_mutex lock;
  std::vector<OpenCloseEventSink*> sinks;
};

OpenCloseSource& GetOpenCloseSource() {
  static OpenCloseSource source;
  return source;
}

// A count on a reference for a scope. An object that nobody counts yet (no
// handle, no holder) is left alone: its count dropping back to 0 would delete it.
class ReferenceHold {
 public:
  explicit ReferenceHold(QRNObjectREFR* reference)
      : m_reference(reference != nullptr && reference->GetRefCount() > 0 ? reference : nullptr) {
    if (m_reference != nullptr) m_reference->IncRefCount();
  }
  ~ReferenceHold() {
    if (m_reference != nullptr) m_reference->DecRefCount();
  }
  ReferenceHold(const ReferenceHold&) = delete;
  ReferenceHold& operator=(const ReferenceHold&) = delete;

 private:
  QRNObjectREFR* m_reference;
};
}  // namespace

void AIEventSourceTable::SendOpenCloseEvent(QRNObjectREFR* reference, QRNObjectREFR* activator, bool opened) {
  ReferenceHold holdReference(reference);
  ReferenceHold holdActivator(activator);
  const OpenCloseEvent event{reference, activator, opened};
  OpenCloseSource& source = GetOpenCloseSource();
  std::lock_guard guard(source.lock);
  for (OpenCloseEventSink* sink : source.sinks) sink->HandleOpenCloseEvent(event);
}

void AIEventSourceTable::AddOpenCloseSink(OpenCloseEventSink* sink) {
  if (sink == nullptr) {
    return;
  }
  OpenCloseSource& source = GetOpenCloseSource();
  std::lock_guard guard(source.lock);
  if (std::find(source.sinks.begin(), source.sinks.end(), sink) == source.sinks.end()) source.sinks.push_back(sink);
}

void AIEventSourceTable::RemoveOpenCloseSink(OpenCloseEventSink* sink) {
  OpenCloseSource& source = GetOpenCloseSource();
  std::lock_guard guard(source.lock);
  source.sinks.erase(std::remove(source.sinks.begin(), source.sinks.end(), sink), source.sinks.end());
}

QXTEventSource<CellDecalEvent>& AIEventSourceTable::GetCellDecalSource(uint32_t entry) {
  static QXTEventSource<CellDecalEvent> s_sources[2];
  return s_sources[entry == kCellDecalRequeueEntry ? 1 : 0];
}

QXTEventSource<ScriptsInitializedEvent>& AIEventSourceTable::GetScriptsInitializedSource() {
  static QXTEventSource<ScriptsInitializedEvent> s_source;
  return s_source;
}

QXTEventSource<NPCInitEvent>& AIEventSourceTable::GetNPCInitSource() {
  static QXTEventSource<NPCInitEvent> s_source;
  return s_source;
}
