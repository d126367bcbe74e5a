#pragma once
// ICellAttachDetachEventSource: the one source of the cell attach and detach
// events (the world manager). The cell code sends through the singleton when
// it exists; the pathing code listens. Events are sent synchronously on the
// thread that attaches or detaches the cell.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "QXCore/QXTEventSource.h"
#include "QXCore/QXTSingleton.h"

class QRNObjectCELL;

struct CellAttachDetachEvent {
  enum Kind : uint32_t {
    kAttached = 0,   // the cell's 3D is about to be built under the world root
    kAttachEnd = 1,  // the cell is attached
    kDetaching = 2,  // an attached cell begins to detach
    kDetachEnd = 3,  // the cell is detached
  };
  QRNObjectCELL* m_cell = nullptr;
  uint32_t m_kind = kAttached;
};

class ICellAttachDetachEventSource : public QXTSingletonExplicit<ICellAttachDetachEventSource>,
                                     public QXTEventSource<CellAttachDetachEvent> {
 public:
  // Registers this object as the singleton ("QXTSingletonExplicit is already
  // initialized" when one exists) and adds the standing sink.
  ICellAttachDetachEventSource() {
    AddEventSink(s_standingSink);
    for (QXTEventSink<CellAttachDetachEvent>* sink : s_standingSinks) AddEventSink(sink);
  }
  virtual ~ICellAttachDetachEventSource() = default;

  // The sink every source made from now on starts with (the pathing object,
  // which lives longer than any world manager); null for none.
  static void SetStandingSink(QXTEventSink<CellAttachDetachEvent>* sink) { s_standingSink = sink; }
  // Further standing sinks (the navmesh obstacle manager), each once.
  static void AddStandingSink(QXTEventSink<CellAttachDetachEvent>* sink) {
    if (sink != nullptr && std::find(s_standingSinks.begin(), s_standingSinks.end(), sink) == s_standingSinks.end()) {
      s_standingSinks.push_back(sink);
    }
  }
  static void RemoveStandingSink(QXTEventSink<CellAttachDetachEvent>* sink) {
    s_standingSinks.erase(std::remove(s_standingSinks.begin(), s_standingSinks.end(), sink), s_standingSinks.end());
  }

  // Sends the event through the singleton when there is one.
  static void Notify(QRNObjectCELL* cell, uint32_t kind) {
    if (ICellAttachDetachEventSource* source = GetSingletonOrNull()) {
      const CellAttachDetachEvent event{cell, kind};
      source->SendEvent(&event);
    }
  }

 private:
  inline static QXTEventSink<CellAttachDetachEvent>* s_standingSink = nullptr;
  inline static std::vector<QXTEventSink<CellAttachDetachEvent>*> s_standingSinks;
};
