#pragma once
// AIEventSourceTable: the 52 event sources through which game events reach
// their listeners, one per event type, each a QXTEventSource that delivers
// synchronously on the sending thread under its own lock. The table is made
// on first use (any thread; the first use is thread-safe) and its entries
// are destroyed at exit from the last to the first. The entries this
// program reaches:
//   0      a reference was created (ReferenceCreatedEvent)
//   6, 7   cells' decal queues (CellDecalEvent)
//   14     a load has initialised its scripts
//   26     references opened or closed (OpenCloseEvent)
//   34     an NPC was initialised (NPCInitEvent)
//   41     a spell was cast (QRNSpellCastEvent): the Shout and UseMagic exec states
//   44-47  traps and triggers (TrapEvent, TriggerEvent, TriggerEnterEvent, TriggerLeaveEvent)
// The other entries exist, empty; nothing sends on them yet.

#include <cstdint>

#include "QRNShared/AI/QRNSpellCastEvent.h"
#include "QXCore/QXTEventSink.h"
#include "QXCore/QXTEventSource.h"

class QRNObjectREFR;
class QRNObjectCELL;

struct OpenCloseEvent {
  QRNObjectREFR* reference = nullptr;
  QRNObjectREFR* activator = nullptr;  // null when nobody is known to have opened it
  bool opened = false;
};

// A listener of open/close events.
class OpenCloseEventSink : public QXTEventSink<OpenCloseEvent> {
 public:
  virtual void HandleOpenCloseEvent(const OpenCloseEvent& event) = 0;
  QXEventResult ProcessEvent(const OpenCloseEvent* event, QXTEventSource<OpenCloseEvent>* /*source*/) final {
    if (event != nullptr) HandleOpenCloseEvent(*event);
    return QXEventResult::Continue;
  }
};

// A new reference; the sender holds a count on it while it is delivered.
struct ReferenceCreatedEvent {
  QRNObjectREFR* m_reference = nullptr;
};

// A loaded cell whose decals are to be placed.
struct CellDecalEvent {
  QRNObjectCELL* m_cell = nullptr;
};

// The scripts of a load have been initialised (no data).
struct ScriptsInitializedEvent {};

// An NPC is about to take the data its template-use bits name.
struct NPCInitEvent {
  uint32_t m_npcFormID = 0;
};

// An actor entered (0), left (1) or was hit by (2) a trap; the sender holds
// a count on both references while it is delivered. Velocity and position
// are the kit's (metres).
struct TrapEvent {
  QRNObjectREFR* m_trap = nullptr;
  QRNObjectREFR* m_target = nullptr;
  uint32_t m_kind = 0;
  float m_velocity[4] = {};
  float m_position[4] = {};
  uint32_t m_material = 0;
  uint32_t m_motionType = 0;
  bool m_flag = false;
};

// A reference touches a trigger (at most every "fTriggerEventDelayMS:Havok").
struct TriggerEvent {
  QRNObjectREFR* m_trigger = nullptr;
  QRNObjectREFR* m_reference = nullptr;
};

// A reference began or stopped standing in a trigger.
struct TriggerEnterEvent {
  QRNObjectREFR* m_trigger = nullptr;
  QRNObjectREFR* m_reference = nullptr;
};
struct TriggerLeaveEvent {
  QRNObjectREFR* m_trigger = nullptr;
  QRNObjectREFR* m_reference = nullptr;
};

// The event type of an entry that no code of this program uses yet.
// A stage item to be finished: the quest's form ID, the stage index and the item's position.
struct StageItemFinishedEvent {
  uint32_t m_value32 = 0;
  uint16_t m_value16 = 0;
  uint8_t m_value8 = 0;
};
template <uint32_t index>
struct AIUnusedEvent {};

template <uint32_t index>
struct AIEventSourceEntry {
  using Event = AIUnusedEvent<index>;
};
template <>
struct AIEventSourceEntry<0> {
  using Event = ReferenceCreatedEvent;
};
template <>
struct AIEventSourceEntry<6> {
  using Event = CellDecalEvent;
};
template <>
struct AIEventSourceEntry<7> {
  using Event = CellDecalEvent;
};
template <>
struct AIEventSourceEntry<14> {
  using Event = ScriptsInitializedEvent;
};
template <>
struct AIEventSourceEntry<26> {
  using Event = OpenCloseEvent;
};
template <>
struct AIEventSourceEntry<31> {
  using Event = StageItemFinishedEvent;
};
template <>
struct AIEventSourceEntry<34> {
  using Event = NPCInitEvent;
};
template <>
struct AIEventSourceEntry<41> {
  using Event = QRNSpellCastEvent;
};
template <>
struct AIEventSourceEntry<44> {
  using Event = TrapEvent;
};
template <>
struct AIEventSourceEntry<45> {
  using Event = TriggerEvent;
};
template <>
struct AIEventSourceEntry<46> {
  using Event = TriggerEnterEvent;
};
template <>
struct AIEventSourceEntry<47> {
  using Event = TriggerLeaveEvent;
};

class AIEventSourceTable {
 public:
  static constexpr uint32_t kEntryCount = 52;
  static constexpr uint32_t kReferenceCreatedEntry = 0;
  static constexpr uint32_t kCellDecalEntry = 6;
  static constexpr uint32_t kCellDecalRequeueEntry = 7;
  static constexpr uint32_t kScriptsInitializedEntry = 14;
  static constexpr uint32_t kOpenCloseEntry = 26;
  static constexpr uint32_t kStageItemFinishedEntry = 31;
  static constexpr uint32_t kNPCInitEntry = 34;
  static constexpr uint32_t kSpellCastEntry = 41;
  static constexpr uint32_t kTrapEntry = 44;
  static constexpr uint32_t kTriggerEntry = 45;
  static constexpr uint32_t kTriggerEnterEntry = 46;
  static constexpr uint32_t kTriggerLeaveEntry = 47;

  // True once the table has been made.
  static bool IsMade();

  // Sends {reference, activator, opened} through entry 26, holding a count on
  // both references while it is delivered.
  static void SendOpenCloseEvent(QRNObjectREFR* reference, QRNObjectREFR* activator, bool opened);
  // The sink is told of every later open/close event until removed; null and repeats are ignored.
  static void AddOpenCloseSink(OpenCloseEventSink* sink);
  static void RemoveOpenCloseSink(OpenCloseEventSink* sink);

  // Entry 0: sends {reference} (nothing for null), holding a count on it while it is delivered.
  static void SendReferenceCreatedEvent(QRNObjectREFR* reference);
  static QXTEventSource<ReferenceCreatedEvent>& GetReferenceCreatedSource();
  // Entries 6 and 7: a cell's decals are queued on entry 6 the first time and
  // on entry 7 when they are queued again. Any other entry answers entry 6's.
  static QXTEventSource<CellDecalEvent>& GetCellDecalSource(uint32_t entry);
  // Entry 14: sent once a load has initialised its scripts.
  static QXTEventSource<ScriptsInitializedEvent>& GetScriptsInitializedSource();
  // Entry 31: the stage items a reference event callback reports finished.
  static QXTEventSource<StageItemFinishedEvent>& GetStageItemFinishedSource();
  // Entry 34: an NPC's form ID, sent before it copies from its template.
  static QXTEventSource<NPCInitEvent>& GetNPCInitSource();
  // Entry 41: spell casts.
  static QXTEventSource<QRNSpellCastEvent>& GetSpellCastSource();
  // Entries 44-47: the trap and trigger listeners of cell worlds.
  static QXTEventSource<TrapEvent>& GetTrapSource();
  static QXTEventSource<TriggerEvent>& GetTriggerSource();
  static QXTEventSource<TriggerEnterEvent>& GetTriggerEnterSource();
  static QXTEventSource<TriggerLeaveEvent>& GetTriggerLeaveSource();

 private:
  // The source of entry index, the table made on first use (instantiated
  // for the entries named above).
  template <uint32_t index>
  static QXTEventSource<typename AIEventSourceEntry<index>::Event>& GetSource();
  struct Entries;
  static Entries& GetEntries();
  template <uint32_t index>
  static QXTEventSource<typename AIEventSourceEntry<index>::Event>& GetEntry(Entries& entries);
};
