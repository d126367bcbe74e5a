#pragma once
// TagificationManager: gives every untagged string of a master file (and
// every string whose ID is used twice) the next free string ID, and checks
// the changed forms back into the master. Three steps: Begin registers the
// manager with the localized-string load event for one master name; the
// master loads and the manager collects its strings; Run tags them in the
// order they were read, under the check-in lock, through a version-control
// pass, and stores the next string ID in the master's header. Everything is
// written to the Localization log. Process-wide, UI thread (batch run).

#include "QRNShared/misc/LocalizedString.h"
#include "QXCore/QXTEventSink.h"

#include <cstdint>
#include <unordered_set>
#include <vector>

class QRNForm;

class TagificationManager : public QXTEventSink<LocalizedStringLoadEvent> {
 public:
  // What a run did.
  struct Results {
    uint32_t m_tagged = 0;
    uint32_t m_checkOutFailures = 0;
    uint32_t m_setIDFailures = 0;
    uint32_t m_checkInFailures = 0;
  };

  static TagificationManager& GetSingleton();

  // Keeps the name and registers for the load event (the queue starts empty).
  void Begin(const char* masterName);
  // Collects the strings of the named master as they are read.
  QXEventResult ProcessEvent(const LocalizedStringLoadEvent* event,
                             QXTEventSource<LocalizedStringLoadEvent>* source) override;
  // Tags the queued strings (see the top); ends with End.
  void Run();
  // Closes the Localization log, unregisters and forgets the queue.
  void End();

  uint32_t GetQueuedCount() const { return uint32_t(m_queue.size()); }
  const Results& GetResults() const { return m_results; }

 private:
  struct QueuedString {
    IVLTLocalizedString* m_string;
    QRNForm* m_form;
  };

  TagificationManager() = default;

  char m_masterName[260] = "";
  std::vector<QueuedString> m_queue;
  std::unordered_set<uint32_t> m_seenIDs;
  Results m_results;
  bool m_registered = false;
};
