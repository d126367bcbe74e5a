#pragma once
// DelocalizationManager: turns a tagged master file into a localized one.
// Begin registers the manager with the localized-string load event for one
// master name; while the master loads every form that holds a string joins
// the set of forms to save again; Run saves each of them into the master
// with its strings written as string IDs (an untagged string becomes ID 0,
// with a warning) and marks the master localized (header flag 0x80), so that
// its texts come from the string tables from then on. Everything is written
// to the Localization log. Process-wide, UI thread (batch run).

#include "QRNShared/misc/LocalizedString.h"
#include "QXCore/QXTEventSink.h"

#include <cstdint>
#include <unordered_set>
#include <vector>

class QRNForm;

class DelocalizationManager : public QXTEventSink<LocalizedStringLoadEvent> {
 public:
  static DelocalizationManager& GetSingleton();

  // Keeps the name and registers for the load event (the set starts empty).
  void Begin(const char* masterName);
  // Collects the forms of the named master's strings as they are read.
  QXEventResult ProcessEvent(const LocalizedStringLoadEvent* event,
                             QXTEventSource<LocalizedStringLoadEvent>* source) override;
  // Saves the collected forms with their strings as IDs (see the top); ends with End.
  void Run();
  // Closes the Localization log, unregisters, forgets the set and switches
  // saving strings as IDs off.
  void End();

  uint32_t GetFormCount() const { return uint32_t(m_forms.size()); }
  uint32_t GetResavedCount() const { return m_resaved; }
  uint32_t GetErrorCount() const { return m_errors; }

 private:
  DelocalizationManager() = default;

  char m_masterName[260] = "";
  std::vector<QRNForm*> m_forms;  // in the order they were read
  std::unordered_set<QRNForm*> m_formSet;
  std::unordered_set<uint32_t> m_seenIDs;
  uint32_t m_resaved = 0;
  uint32_t m_errors = 0;
  bool m_registered = false;
};
