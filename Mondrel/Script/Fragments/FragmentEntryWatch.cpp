/*
 * Remembers for each dialog window whether its form already had a map entry, and on closing
 * removes the entry if it did not. Opened has to run before the panes can add an entry, and Kept
 * before Closed, which erases the note. EnsureScriptName works on the map alone and uses no note.
 */
#include "Mondrel/Script/Fragments/FragmentEntryWatch.h"

#include <algorithm>
#include <unordered_map>

#include "Mondrel/Script/Fragments/FragmentScriptMap.h"
#include "Mondrel/Script/MondrelVM.h"

namespace MRScript {

namespace {

struct Watched {
  uint32_t formID = 0;
  bool hadEntry = true;
};

// The open dialogs' notes; each goes when its dialog closes.
std::unordered_map<HWND, Watched>& Notes() {
  static std::unordered_map<HWND, Watched> notes;
  return notes;
}

FragmentScriptMap* Map() {
  MondrelVM* vm = MondrelVM::GetSingletonOrNull();
  return vm != nullptr ? &vm->GetFragmentScriptMap() : nullptr;
}

}  // namespace

void FragmentEntryWatch::Opened(HWND dialog, uint32_t formID) {
  FragmentScriptMap* map = Map();
  if (dialog == nullptr || map == nullptr) return;
  // A dialog filled again keeps its first note; a note of another form is stale.
  const auto found = Notes().find(dialog);
  if (found != Notes().end() && found->second.formID == formID) return;
  Notes()[dialog] = {formID, map->HasEntry(formID)};
}

void FragmentEntryWatch::Kept(HWND dialog) {
  const auto found = Notes().find(dialog);
  // Closed removes only entries noted as absent, so this alone makes it leave the entry in place.
  if (found != Notes().end()) found->second.hadEntry = true;
}

void FragmentEntryWatch::Closed(HWND dialog) {
  const auto found = Notes().find(dialog);
  if (found == Notes().end()) return;
  // Copied out because erasing invalidates the iterator, while the form ID is still needed below.
  const Watched note = found->second;
  Notes().erase(found);
  FragmentScriptMap* map = Map();
  if (map != nullptr && !note.hadEntry) map->RemoveFormFragments(note.formID);
}

std::string FragmentEntryWatch::EnsureScriptName(uint32_t formID) {
  FragmentScriptMap* map = Map();
  if (map == nullptr) return {};
  std::string name = map->GetScriptName(formID);
  if (!name.empty()) return name;
  const FragmentScriptMap::DataPointer before = map->GetFragmentData(formID);
  // Taken as a number before the script is created, so the creation cannot alter it. With 3 here
  // and 0 in the created data, the larger value, 3, is kept.
  const uint32_t nextIndex = before ? before->nextFragmentIndex : 0;
  FragmentScriptMap::DataPointer created;
  map->CreateFragmentScript(formID, "", created);
  if (created) created->nextFragmentIndex = std::max(created->nextFragmentIndex, nextIndex);
  return map->GetScriptName(formID);
}

}  // namespace MRScript
