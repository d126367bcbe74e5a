/*
 * Keeps a single table of typed event sources and hands out references to them by compile-time
 * index. Each source sits in its own base class of Entries, so GetEntry reaches it by a cast
 * instead of a search, and GetSource builds the table on first use. The two Send functions wrap
 * delivery in ReferenceHold objects; the other events are sent by callers through the accessors.
 * s_tableAddress follows the table's lifetime, which lets IsMade answer without building it.
 */
#include "QRNShared/AI/AIEventSourceTable.h"

#include "QRNShared/QRNForms/World/QRNObjectREFR.h"

#include <atomic>
#include <utility>

namespace AIEventSourceTableDetail {
// The index makes each holder a distinct type even when the event is shared: entries 6 and 7 both
// carry CellDecalEvent, and a class cannot name the same direct base twice.
template <uint32_t index>
struct EntryHolder {
  QXTEventSource<typename AIEventSourceEntry<index>::Event> m_source;
};

// One base per entry: bases are built in index order and destroyed in the reverse.
template <class Sequence>
struct EntryList;
// A sequence 0, 1, 2 would derive from EntryHolder<0>, EntryHolder<1> and EntryHolder<2>.
template <uint32_t... indices>
struct EntryList<std::integer_sequence<uint32_t, indices...>> : EntryHolder<indices>... {};
}  // namespace AIEventSourceTableDetail

namespace {
using AIEventSourceTableDetail::EntryHolder;
using AIEventSourceTableDetail::EntryList;

// A count on a reference for a scope. An object that nobody counts yet (no
// handle, no holder) is left alone: its count dropping back to 0 would delete it.
class ReferenceHold {
 public:
  explicit ReferenceHold(QRNObjectREFR* reference)
      : m_reference(reference != nullptr && reference->GetRefCount() > 0 ? reference : nullptr) {
    if (m_reference != nullptr) m_reference->IncRefCount();
  }
  ~ReferenceHold() {
    // If the other holders let go during delivery this is the last count, and the object is
    // deleted here.
    if (m_reference != nullptr) m_reference->DecRefCount();
  }
  // A copy would give back the same count twice.
  ReferenceHold(const ReferenceHold&) = delete;
  ReferenceHold& operator=(const ReferenceHold&) = delete;

 private:
  QRNObjectREFR* m_reference;
};

std::atomic<void*> s_tableAddress{nullptr};
}  // namespace

// The constructor body runs after every base is built and the destructor body before any base is
// destroyed, so a non-null address means all the sources exist.
struct AIEventSourceTable::Entries : EntryList<std::make_integer_sequence<uint32_t, AIEventSourceTable::kEntryCount>> {
  Entries() { s_tableAddress.store(this, std::memory_order_release); }
  ~Entries() { s_tableAddress.store(nullptr, std::memory_order_release); }
};

AIEventSourceTable::Entries& AIEventSourceTable::GetEntries() {
  // A function-local static: made once even when threads race to the first use.
  static Entries s_entries;
  return s_entries;
}

// The acquire pairs with the release in the constructor: a thread that sees the address also sees
// the finished sources.
bool AIEventSourceTable::IsMade() { return s_tableAddress.load(std::memory_order_acquire) != nullptr; }

template <uint32_t index>
QXTEventSource<typename AIEventSourceEntry<index>::Event>& AIEventSourceTable::GetEntry(Entries& entries) {
  static_assert(index < kEntryCount, "the table has 52 entries");
  // Resolved at compile time, and unambiguous because each index occurs once among the bases.
  return static_cast<EntryHolder<index>&>(entries).m_source;
}

template <uint32_t index>
QXTEventSource<typename AIEventSourceEntry<index>::Event>& AIEventSourceTable::GetSource() {
  return GetEntry<index>(GetEntries());
}

// The entries reached from other files.
template QXTEventSource<ReferenceCreatedEvent>& AIEventSourceTable::GetSource<0>();
// The event type on each of these lines must equal AIEventSourceEntry's type for that index, or
// the instantiation does not compile.
template QXTEventSource<CellDecalEvent>& AIEventSourceTable::GetSource<6>();
template QXTEventSource<CellDecalEvent>& AIEventSourceTable::GetSource<7>();
template QXTEventSource<ScriptsInitializedEvent>& AIEventSourceTable::GetSource<14>();
template QXTEventSource<OpenCloseEvent>& AIEventSourceTable::GetSource<26>();
template QXTEventSource<StageItemFinishedEvent>& AIEventSourceTable::GetSource<31>();
template QXTEventSource<NPCInitEvent>& AIEventSourceTable::GetSource<34>();
template QXTEventSource<QRNSpellCastEvent>& AIEventSourceTable::GetSource<41>();
template QXTEventSource<TrapEvent>& AIEventSourceTable::GetSource<44>();
template QXTEventSource<TriggerEvent>& AIEventSourceTable::GetSource<45>();
template QXTEventSource<TriggerEnterEvent>& AIEventSourceTable::GetSource<46>();
template QXTEventSource<TriggerLeaveEvent>& AIEventSourceTable::GetSource<47>();

void AIEventSourceTable::SendOpenCloseEvent(QRNObjectREFR* reference, QRNObjectREFR* activator, bool opened) {
  // The holds outlive SendEvent and are released on return. A null reference or activator is not
  // counted but is still sent as null.
  ReferenceHold holdReference(reference);
  ReferenceHold holdActivator(activator);
  // The event lives on this stack frame, so a sink must copy whatever it wants to keep.
  const OpenCloseEvent event{reference, activator, opened};
  GetSource<kOpenCloseEntry>().SendEvent(&event);
}

void AIEventSourceTable::AddOpenCloseSink(OpenCloseEventSink* sink) { GetSource<kOpenCloseEntry>().AddEventSink(sink); }

void AIEventSourceTable::RemoveOpenCloseSink(OpenCloseEventSink* sink) {
  GetSource<kOpenCloseEntry>().UnregisterSink(sink);
}

void AIEventSourceTable::SendReferenceCreatedEvent(QRNObjectREFR* reference) {
  // Returns before GetSource, so a null reference does not cause the table to be made.
  if (reference == nullptr) return;
  ReferenceHold hold(reference);
  const ReferenceCreatedEvent event{reference};
  GetSource<kReferenceCreatedEntry>().SendEvent(&event);
}

// Sending directly through this source skips the null check and the hold of
// SendReferenceCreatedEvent.
QXTEventSource<ReferenceCreatedEvent>& AIEventSourceTable::GetReferenceCreatedSource() {
  return GetSource<kReferenceCreatedEntry>();
}

QXTEventSource<CellDecalEvent>& AIEventSourceTable::GetCellDecalSource(uint32_t entry) {
  // GetSource needs a constant index, so the run-time value only chooses between two
  // instantiations: 7 gives entry 7, while 6, 0 or 26 give entry 6.
  return entry == kCellDecalRequeueEntry ? GetSource<kCellDecalRequeueEntry>() : GetSource<kCellDecalEntry>();
}

QXTEventSource<ScriptsInitializedEvent>& AIEventSourceTable::GetScriptsInitializedSource() {
  return GetSource<kScriptsInitializedEntry>();
}

QXTEventSource<StageItemFinishedEvent>& AIEventSourceTable::GetStageItemFinishedSource() {
  return GetSource<kStageItemFinishedEntry>();
}

QXTEventSource<NPCInitEvent>& AIEventSourceTable::GetNPCInitSource() { return GetSource<kNPCInitEntry>(); }

// The reference points into the static table, so it can be kept until the table is destroyed at
// exit.
QXTEventSource<QRNSpellCastEvent>& AIEventSourceTable::GetSpellCastSource() { return GetSource<kSpellCastEntry>(); }
QXTEventSource<TrapEvent>& AIEventSourceTable::GetTrapSource() { return GetSource<kTrapEntry>(); }
QXTEventSource<TriggerEvent>& AIEventSourceTable::GetTriggerSource() { return GetSource<kTriggerEntry>(); }
QXTEventSource<TriggerEnterEvent>& AIEventSourceTable::GetTriggerEnterSource() { return GetSource<kTriggerEnterEntry>(); }
QXTEventSource<TriggerLeaveEvent>& AIEventSourceTable::GetTriggerLeaveSource() { return GetSource<kTriggerLeaveEntry>(); }
