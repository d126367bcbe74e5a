#pragma once
// AIEventSourceTable: the event sources through which game events reach
// their listeners. Entry 26 carries the open/close events of references
// {reference, activator, opened}; it delivers each event synchronously on the
// sending thread to every registered sink, in registration order, under its
// own lock. Any thread.

#include <cstdint>

#include "QXCore/QXTEventSource.h"

class QRNObjectREFR;

struct OpenCloseEvent {
  QRNObjectREFR* reference = nullptr;
  QRNObjectREFR* activator = nullptr;  // null when nobody is known to have opened it
  bool opened = false;
};

// A listener of open/close events; it must not register or unregister sinks while it is told.
class OpenCloseEventSink {
 public:
  virtual ~OpenCloseEventSink() = default;
  virtual void HandleOpenCloseEvent(const OpenCloseEvent& event) = 0;
};

class QRNObjectCELL;

// A loaded cell whose decals are to be placed.
struct CellDecalEvent {
  QRNObjectCELL* m_cell = nullptr;
};

// The scripts of a load have been initialised (no data).
struct ScriptsInitializedEvent {};

// An NPC is about to take the data its template-use bits name.
struct NPCInitEvent {
  uint32_t m_formID = 0;
};

class AIEventSourceTable {
 public:
  static constexpr uint32_t kOpenCloseEntry = 26;

  // Sends {reference, activator, opened} through entry 26, holding a count on
  // both references while it is delivered.
  static void SendOpenCloseEvent(QRNObjectREFR* reference, QRNObjectREFR* activator, bool opened);
  // The sink is told of every later open/close event until removed; null and repeats are ignored.
  static void AddOpenCloseSink(OpenCloseEventSink* sink);
  static void RemoveOpenCloseSink(OpenCloseEventSink* sink);

  // Entries 6 and 7, the cells' decal sources: a cell's decals are queued on
  // entry 6 the first time and on entry 7 when they are queued again. Made
  // on first use; any thread (each source locks itself).
  static constexpr uint32_t kCellDecalEntry = 6;
  static constexpr uint32_t kCellDecalRequeueEntry = 7;
  // The source of entry 6 or 7; any other entry answers entry 6's.
  static QXTEventSource<CellDecalEvent>& GetCellDecalSource(uint32_t entry);

  // Entry 14: sent once a load has initialised its scripts. Made on first use; any thread.
  static constexpr uint32_t kScriptsInitializedEntry = 14;
  static QXTEventSource<ScriptsInitializedEvent>& GetScriptsInitializedSource();

  // Entry 34: an NPC's form ID, sent before it copies from its template. Made on first use; any thread.
  static constexpr uint32_t kNPCInitEntry = 34;
  static QXTEventSource<NPCInitEvent>& GetNPCInitSource();
};
