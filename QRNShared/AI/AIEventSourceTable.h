#pragma once
// AIEventSourceTable: the event sources through which game events reach
// their listeners. Entry 26 carries the open/close events of references
// {reference, activator, opened}; it delivers each event synchronously on the
// sending thread to every registered sink, in registration order, under its
// own lock. Any thread.

#include <cstdint>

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

class AIEventSourceTable {
 public:
  static constexpr uint32_t kOpenCloseEntry = 26;

  // Sends {reference, activator, opened} through entry 26, holding a count on
  // both references while it is delivered.
  static void SendOpenCloseEvent(QRNObjectREFR* reference, QRNObjectREFR* activator, bool opened);
  // The sink is told of every later open/close event until removed; null and repeats are ignored.
  static void AddOpenCloseSink(OpenCloseEventSink* sink);
  static void RemoveOpenCloseSink(OpenCloseEventSink* sink);
};
