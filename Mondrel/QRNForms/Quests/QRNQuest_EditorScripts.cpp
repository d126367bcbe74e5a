// The quest window's script data: the quest's attached scripts (the scripts
// tab's pane) and its fragment script, whose fragments are the stage items'
// (the stages page's fragment pane). The window edits them on the working
// copy; OK hands them to the editor's script machine.

#include "Mondrel/QRNForms/Quests/QRNQuest_Editor.h"

#include <algorithm>
#include <string>
#include <vector>

#include "Mondrel/QRNForms/Quests/QuestFragmentRemoveCheckFunctor.h"
#include "Mondrel/QRNForms/Quests/QuestStageFragment.h"
#include "Mondrel/QRNForms/Quests/StageFragmentUIHandler.h"
#include "Mondrel/QRNForms/Quests/VLTRefAliasDialog.h"
#include "Mondrel/Script/Compile/CompileDlg.h"
#include "Mondrel/Script/Fragments/FragmentDlg.h"
#include "Mondrel/Script/Fragments/FragmentEntryWatch.h"
#include "Mondrel/Script/ListDlg.h"
#include "Mondrel/Script/MondrelVM.h"
#include "Mondrel/Script/Properties/PropertiesDlg.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/MainWindow/MainWindowBars.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopic.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopicInfo.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"
#include "QRNShared/QRNForms/Quests/QRNQuestStage.h"
#include "QRNShared/QRNForms/Quests/QRNQuestStageItem.h"
#include "QRNShared/QRNForms/Quests/VLTRefAlias.h"
#include "QRNShared/QRNForms/Quests/VLTScene.h"
#include "QRNShared/QRNForms/Quests/VLTSceneActionPackage.h"

namespace quest_scripts {

using Editor = QRNQuestEditor;
using FragmentPointer = MRScript::FragmentScriptInfo::Pointer;
using StageTable = MRScript::FragmentScriptMap::StageTable;
using Snapshot = std::unordered_map<uint16_t, std::map<uint32_t, NiRefObject*>>;
using MRScript::FragmentSystem::StageFragments;

// Moves a quest's script data between the script machine's fragment map, the stage items of the
// working copy, and the panes that show it. Loading puts copies of the map's records on the items
// and fills the panes; the page functions then edit items and panes; committing builds a table
// from the items, compares it with the map and writes it back. Panes hang on the quest and are
// made on first use, so code that must not make one uses the IfMade getters. A flag taken while
// loading decides whether closing the window removes the map's entry.
MRScript::FragmentScriptMap* Map() {
  MondrelVM* vm = MondrelVM::GetSingletonOrNull();
  return vm != nullptr ? &vm->GetFragmentScriptMap() : nullptr;
}

// The map's stage table of a snapshot, by rising stage index (so the written source keeps one order).
StageTable TableOf(const Snapshot& snapshot) {
  // The snapshot's outer map is unordered, so its indices are sorted first: stages 20, 5 and 10 go
  // in as 5, 10, 20. The inner map is already ordered by item position.
  std::vector<uint16_t> indices;
  for (const auto& [index, items] : snapshot) indices.push_back(index);
  std::sort(indices.begin(), indices.end());
  StageTable table;
  for (uint16_t index : indices) {
    StageFragments::Pointer stage(new StageFragments);
    for (const auto& [position, held] : snapshot.at(index)) {
      const auto* fragment = dynamic_cast<const QuestStageFragment*>(held);
      // Entries that are null, of another type or without a fragment are passed over.
      if (fragment != nullptr && fragment->GetFragment()) stage->logEntries.Set(position, fragment->GetFragment());
    }
    // Stages without fragments are left out, so an empty table means the quest has no stage
    // fragments at all. The commit and the comparison rely on that.
    if (!stage->logEntries.IsEmpty()) table.Set(index, stage);
  }
  return table;
}

StageTable TableOf(const QRNQuest* quest) {
  Snapshot snapshot;
  quest->BuildFragmentSnapshot(snapshot);
  return TableOf(snapshot);
}

MRScript::FragmentScriptMap::QuestAliases AliasesOf(const QRNQuest* quest) {
  MRScript::FragmentScriptMap::QuestAliases aliases;
  for (uint32_t i = 0; i < quest->GetAliasCount(); ++i) aliases.push_back(quest->GetAliasAt(i));
  return aliases;
}

// The quest's fragment script name, given one first when it has none (the
// functions the stage pane made before keep names of their own).
std::string EnsureScriptName(const QRNQuest* quest) {
  return MRScript::FragmentEntryWatch::EnsureScriptName(quest->GetFormID());
}

// Each stage item's fragment becomes a function of the quest's fragment
// script: one without a function gets a new one with the same code, one made
// before the script had its name takes the name.
void NameNewFragments(QRNQuest* quest) {
  // The script name must exist before this runs, since fragments that already have a function are
  // retargeted to whatever name the map gives.
  MRScript::FragmentScriptMap* map = Map();
  if (map == nullptr) return;
  for (uint32_t s = 0; s < quest->GetStageCount(); ++s) {
    QRNQuestStage* stage = quest->GetStageAt(s);
    for (uint32_t i = 0; i < stage->GetItemCount(); ++i) {
      const FragmentPointer fragment = QuestStageFragment::Of(stage->GetItem(i));
      if (!fragment) continue;
      if (!fragment->functionName.empty()) {
        // A function the stage pane made before the script had its name.
        const std::string name = map->GetScriptName(quest->GetFormID());
        // A fragment that already has the right script name keeps its record; otherwise the item
        // gets a new record in place of the old one.
        if (!MRScript::SameText(fragment->scriptName, name)) {
          QuestStageFragment::Set(stage->GetItem(i), MRScript::FragmentScriptInfo::Retargeted(*fragment, name));
        }
        continue;
      }
      FragmentPointer made;
      // The map chooses the function and hands it back in made. When it gives none, the item keeps
      // its fragment without a function.
      map->AddFragment(quest->GetFormID(), made);
      if (!made) continue;
      // A copy takes the item's code, so the record handed out by AddFragment stays as it was.
      const FragmentPointer named(new MRScript::FragmentScriptInfo(*made));
      named->SetCode(fragment->code);
      named->sourceLoaded = 1;
      QuestStageFragment::Set(stage->GetItem(i), named);
    }
  }
}

// Each reference alias of the quest with its attached-scripts pane (made and
// loaded from the alias on first use).
template <typename Action>
void ForEachAliasPane(QRNQuest* quest, Action action) {
  // Aliases that are not reference aliases come through as null, and those without a pane are
  // skipped. Since this can make panes, QuestScriptsDiffer walks the aliases itself.
  for (uint32_t i = 0; i < quest->GetAliasCount(); ++i) {
    VLTRefAlias* alias = quest->GetAliasAt(i) != nullptr ? quest->GetAliasAt(i)->AsRefAlias() : nullptr;
    if (MRScript::ListDlg* pane = VLTRefAliasDialog::GetScriptListPane(alias)) action(*alias, *pane);
  }
}

// The window's form is a quest (a new quest has no stored form yet).
bool EditsQuest(HWND dialog) {
  const QRNForm* form = QRNDialog::GetDialogForm(dialog);
  return form == nullptr || form->GetFormType() == kFormTypeQUST;
}

void AddName(std::vector<std::string>& names, const std::string& name) {
  if (!name.empty()) names.push_back(name);
}

void AddPackageScripts(std::vector<std::string>& names, const MondrelVM& vm, const std::vector<AliasFormSlot>& slots) {
  for (const AliasFormSlot& slot : slots) {
    if (slot.m_form != nullptr) AddName(names, vm.GetFragmentScript(slot.m_form->GetFormID()));
  }
}

// The scripts of the quest: its attached ones, its aliases' packages'
// fragment scripts, its topics' infos' and its scenes' (with their package
// actions' packages').
std::vector<std::string> CollectScriptNames(QRNQuest* copy, const QRNQuest* stored) {
  // The names may repeat and are not tested for validity here; RecompileQuestScripts sorts out
  // both.
  std::vector<std::string> names;
  MondrelVM* vm = MondrelVM::GetSingletonOrNull();
  if (vm == nullptr) return names;
  // The quest's own pane is only read when it exists, while the walk over the aliases below makes
  // theirs.
  if (const MRScript::ListDlg* pane = Editor::ScriptPanelIfMade(copy)) {
    for (const auto& entry : pane->GetScripts()) {
      if (entry) AddName(names, entry->GetScriptName().c_str());
    }
  }
  ForEachAliasPane(copy, [&](VLTRefAlias& alias, const MRScript::ListDlg& pane) {
    for (const auto& entry : pane.GetScripts()) {
      if (entry) AddName(names, entry->GetScriptName().c_str());
    }
    AddPackageScripts(names, *vm, alias.GetPackages());
  });
  // Topics come from the stored quest when there is one, while scenes and aliases are read from
  // the working copy.
  const QRNQuest* topicsOwner = stored != nullptr ? stored : copy;
  for (QRNTopic* topic : topicsOwner->GetAllTopics()) {
    for (uint32_t i = 0; i < topic->GetInfoCount(); ++i) {
      if (const QRNTopicInfo* info = topic->GetInfoAt(i)) AddName(names, vm->GetFragmentScript(info->GetFormID()));
    }
  }
  for (uint32_t i = 0; i < copy->GetSceneCount(); ++i) {
    VLTScene* scene = copy->GetSceneAt(i);
    if (scene == nullptr) continue;
    AddName(names, vm->GetFragmentScript(scene->GetFormID()));
    for (uint32_t a = 0; a < scene->GetActionCount(); ++a) {
      const auto* action = dynamic_cast<const VLTSceneActionPackage*>(scene->GetActionAt(a));
      if (action != nullptr) AddPackageScripts(names, *vm, action->GetPackages());
    }
  }
  return names;
}

// The mass-recompile flag for the length of one command.
class MassRecompileScope {
 public:
  // The former state is remembered and not assumed to be off, so a scope inside another one does
  // not end the outer one's recompile. The destructor restores it on every way out.
  explicit MassRecompileScope(MondrelVM& vm) : m_vm(vm), m_was(vm.IsMassRecompiling()) { vm.SetMassRecompile(true); }
  ~MassRecompileScope() { m_vm.SetMassRecompile(m_was); }
  // A copied scope would restore the flag when the first of the two ends, while the other still
  // needs it.
  MassRecompileScope(const MassRecompileScope&) = delete;
  MassRecompileScope& operator=(const MassRecompileScope&) = delete;

 private:
  MondrelVM& m_vm;
  bool m_was;
};

}  // namespace quest_scripts

MRScript::ListDlg* QRNQuestEditor::GetScriptPanel(QRNQuest* quest) {
  // The pane stays on the quest, so later calls get the same object with the scripts it holds. The
  // cast below is right because a ListDlg is what gets stored.
  if (quest->GetScriptPanel() == nullptr) {
    quest->SetScriptPanel(new MRScript::ListDlg(new QuestInternal::FragmentRemoveCheckFunctor(quest)));
  }
  return static_cast<MRScript::ListDlg*>(quest->GetScriptPanel());
}

MRScript::ListDlg* QRNQuestEditor::ScriptPanelIfMade(const QRNQuest* quest) {
  return quest != nullptr ? static_cast<MRScript::ListDlg*>(quest->GetScriptPanel()) : nullptr;
}

MRScript::FragmentDlg* QRNQuestEditor::GetStageFragmentPanel(QRNQuest* quest) {
  // The pane takes the form ID the quest has at this first call; later calls return the pane
  // without renewing it.
  if (quest->GetStageFragmentPanel() == nullptr) {
    quest->SetStageFragmentPanel(new MRScript::FragmentDlg(quest->GetFormID()));
  }
  return static_cast<MRScript::FragmentDlg*>(quest->GetStageFragmentPanel());
}

MRScript::FragmentDlg* QRNQuestEditor::StageFragmentPanelIfMade(const QRNQuest* quest) {
  return quest != nullptr ? static_cast<MRScript::FragmentDlg*>(quest->GetStageFragmentPanel()) : nullptr;
}

void QRNQuestEditor::LoadWindowScripts(QRNQuest* copy) {
  namespace scripts = quest_scripts;
  const uint32_t formID = copy->GetFormID();
  // This is read before anything in the window can add an entry, because DropWindowFragmentEntry
  // uses it to tell an old entry from one the window made.
  if (MRScript::FragmentScriptMap* map = scripts::Map()) copy->SetHadFragmentEntry(map->HasEntry(formID));
  scripts::StageTable stored;
  if (MRScript::FragmentScriptMap* map = scripts::Map(); map != nullptr && map->GetQuestFragments(formID, stored)) {
    for (uint32_t s = 0; s < copy->GetStageCount(); ++s) {
      QRNQuestStage* stage = copy->GetStageAt(s);
      // Stages are matched by their index and items by their position: a fragment stored under
      // stage 10, entry 1, goes to the second item of the stage with index 10, wherever that stage
      // stands in the list.
      const auto* fragments = stored.Find(stage->GetIndex());
      if (fragments == nullptr || !*fragments) continue;
      for (uint32_t i = 0; i < stage->GetItemCount(); ++i) {
        const scripts::FragmentPointer* fragment = (*fragments)->logEntries.Find(i);
        // Each item holds a record of its own, so the window's edits never reach the map's.
        if (fragment != nullptr && *fragment) {
          const scripts::FragmentPointer fresh(new MRScript::FragmentScriptInfo(**fragment));
          QuestStageFragment::Set(stage->GetItem(i), fresh);
        }
      }
    }
  }
  if (MondrelVM::GetSingletonOrNull() != nullptr) {
    // The quest's pane is loaded by form ID alone, each alias's pane by form ID and alias ID
    // together, so the scripts of two aliases stay apart.
    GetScriptPanel(copy)->LoadScriptsFromForm(formID);
    scripts::ForEachAliasPane(copy, [formID](VLTRefAlias& alias, MRScript::ListDlg& pane) {
      pane.LoadScriptsFromAlias(formID, alias.GetAliasID());
    });
  }
  copy->SetWindowTouched(true);
}

bool QRNQuestEditor::CommitWindowScripts(QRNQuest* copy, QRNQuest* quest, HWND dialog) {
  namespace scripts = quest_scripts;
  MondrelVM* vm = MondrelVM::GetSingletonOrNull();
  // With no script machine there is nothing to store, and this counts as success so that OK can go
  // on.
  if (vm == nullptr || copy == nullptr || quest == nullptr) return true;
  const uint32_t formID = copy->GetFormID();
  MRScript::FragmentScriptMap& map = vm->GetFragmentScriptMap();
  // From here on DropWindowFragmentEntry leaves the map's entry alone, as it may hold what OK
  // kept.
  copy->SetHadFragmentEntry(true);
  scripts::StageTable stages = scripts::TableOf(copy);
  const auto aliases = scripts::AliasesOf(copy);
  // The commit gets three steps: one that only compares, one that writes the map, and one that
  // brings the panes up to date and returns the quest's. They capture locals by reference and
  // share stages, so they must not be kept beyond this call.
  return vm->CommitFormFragments(
      formID, quest, dialog,
      [&] {
        // Changed aliases count only when the quest has stage fragments; without any, an alias
        // change alone is no fragment difference.
        return map.QuestFragmentsDiffer(formID, stages) ||
               (!stages.IsEmpty() && map.QuestAliasesDiffer(formID, aliases));
      },
      [&] {
        if (!stages.IsEmpty()) {
          // The name comes first, because NameNewFragments reads it from the map and gives it to
          // the fragments.
          scripts::EnsureScriptName(copy);
          scripts::NameNewFragments(copy);
          // Naming has replaced records on the items, so the table is built again; the earlier one
          // still points to the records without the new names.
          stages = scripts::TableOf(copy);
        }
        map.AssignQuestFragments(formID, stages);
        map.AssignQuestAliases(formID, aliases);
      },
      [&] {
        if (!stages.IsEmpty()) SyncFragmentAliasProperties(copy);
        // The aliases' panes go to their aliases here, between the two binding passes.
        scripts::ForEachAliasPane(copy, [&](VLTRefAlias& alias, MRScript::ListDlg& pane) {
          // The quest is checked out only for an alias whose scripts changed. If the check-out
          // fails, that alias is passed over and the walk goes on.
          if (pane.UpdateAliasScripts(formID, alias.GetAliasID()) && quest->TryCheckOut()) {
            pane.ApplyScriptsToAlias(formID, alias.GetAliasID());
          }
        });
        return GetScriptPanel(copy);
      });
}

void QRNQuestEditor::ShowScriptPage(QRNQuest* copy, HWND dialog, int /*windowFlag*/) {
  // The placeholder only marks where the pane goes, so it is hidden before the pane is created
  // over it.
  ShowWindow(GetDlgItem(dialog, kScriptListPlaceholder), SW_HIDE);
  MRScript::ListDlg* pane = GetScriptPanel(copy);
  if (pane->Create(dialog, kScriptListPlaceholder)) {
    // A new quest has no stored form yet, and its scripts cannot be edited until it has one.
    pane->SetEditable(QRNDialog::GetDialogForm(dialog) != nullptr);
    pane->Show(true);
    pane->UpdateButtons();
  }
  // This runs even when the pane's window could not be made, since it changes the pane's script
  // list and not its window.
  SyncFragmentAliasProperties(copy);
}

bool QRNQuestEditor::HandleScriptPageMessage(QRNQuest* /*copy*/, HWND /*dialog*/, uint32_t /*message*/,
                                             WPARAM /*wParam*/, LPARAM /*lParam*/, INT_PTR* /*result*/) {
  // The scripts pane is a window of its own and takes its messages itself.
  return false;
}

void QRNQuestEditor::HideScriptPage(QRNQuest* copy, HWND /*dialog*/) {
  if (MRScript::ListDlg* pane = ScriptPanelIfMade(copy)) {
    // Only the pane's window goes away. The object stays on the copy, so the scripts edited on
    // this page are still there for another visit and for the commit.
    pane->Show(false);
    pane->Destroy();
  }
}

void QRNQuestEditor::SyncFragmentAliasProperties(QRNQuest* quest) {
  MondrelVM* vm = MondrelVM::GetSingletonOrNull();
  // Only a quest with stage fragments gets an entry for its fragment script here; for others the
  // pane is not even made.
  if (vm == nullptr || !quest->HasStageFragments()) return;
  const std::string name = vm->GetFragmentScriptMap().GetScriptName(quest->GetFormID());
  if (name.empty()) return;
  MRScript::ListDlg* pane = GetScriptPanel(quest);
  VLTMRModifiableBoundScript::Pointer entry;
  // An entry already in the pane is used again, so values of its other properties are not lost by
  // starting from a new one.
  if (!pane->FindScript(name, entry) || !entry) {
    entry = VLTMRModifiableBoundScript::Create(QXFixedString(name.c_str()), 0);
  }
  QXTArray<const VLTBaseAlias*> aliases;
  for (uint32_t i = 0; i < quest->GetAliasCount(); ++i) aliases.Add(quest->GetAliasAt(i));
  // The values are set from the quest's present aliases, so this has to run again after aliases
  // change; showing the scripts page, editing the properties and committing each do so.
  VLTMRModifiableBoundScript::SetAliasPropertyValues(*entry, aliases, vm->GetHandlePolicy());
  pane->SetScript(entry);
}

bool QRNQuestEditor::EditFragmentScriptProperties(QRNQuest* quest, HWND dialog) {
  MondrelVM* vm = MondrelVM::GetSingletonOrNull();
  if (vm == nullptr) return false;
  const std::string name = vm->GetFragmentScriptMap().GetScriptName(quest->GetFormID());
  if (name.empty()) return false;
  // Syncing first puts the fragment script into the pane if it was missing, so the search below
  // can find it, and the editor starts from current alias values.
  SyncFragmentAliasProperties(quest);
  MRScript::ListDlg* pane = GetScriptPanel(quest);
  VLTMRModifiableBoundScript::Pointer entry;
  if (!pane->FindScript(name, entry) || !entry || !entry->GetInner()) return false;
  // The editor works on a copy; the pane takes it back only on OK.
  const VLTMRModifiableBoundScript::Pointer copy = VLTMRModifiableBoundScript::CopyOf(*entry->GetInner());
  // False covers both a cancelled edit and the cases above where there was nothing to edit.
  if (!MRScript::EditFormScriptPropertiesUnlocked(dialog, copy, nullptr, quest->GetFormID())) return false;
  pane->SetScript(copy);
  return true;
}

bool QRNQuestEditor::RenameFragmentScript(QRNQuest* quest, const std::string& name) {
  // Without stage fragments there is nothing to rename, which counts as success.
  if (!quest->HasStageFragments()) return true;
  MRScript::FragmentScriptMap* map = quest_scripts::Map();
  if (map == nullptr) return false;
  // The old name has to be read before the map is renamed, for afterwards the map would give the
  // new one and ReplaceScript could not find the entry.
  const std::string old = map->GetScriptName(quest->GetFormID());
  // The map goes first because it can refuse the name; the panes and items are then still
  // untouched and agree with it.
  if (!map->RenameFragmentScript(quest->GetFormID(), name)) return false;
  GetScriptPanel(quest)->ReplaceScript(old, name);
  GetStageFragmentPanel(quest)->UpdateFragmentText(name);
  // The items hold records of their own, which the map's rename does not reach, so each is
  // replaced by one with the new script name.
  for (uint32_t s = 0; s < quest->GetStageCount(); ++s) {
    QRNQuestStage* stage = quest->GetStageAt(s);
    for (uint32_t i = 0; i < stage->GetItemCount(); ++i) {
      const quest_scripts::FragmentPointer fragment = QuestStageFragment::Of(stage->GetItem(i));
      if (fragment) {
        QuestStageFragment::Set(stage->GetItem(i), MRScript::FragmentScriptInfo::Retargeted(*fragment, name));
      }
    }
  }
  return true;
}

bool QRNQuestEditor::TestFragmentScript(QRNQuest* quest, std::string& report) {
  MRScript::FragmentScriptMap* map = quest_scripts::Map();
  if (map == nullptr) return false;
  // The code compiled is what the stage items hold now, not what the map has stored. Text still in
  // the fragment pane must be applied to its item first.
  return map->TestCompileQuestFragments(quest->GetFormID(), quest_scripts::AliasesOf(quest),
                                        quest_scripts::TableOf(quest), report);
}

void QRNQuestEditor::RecompileQuestScripts(QRNQuest* copy, HWND dialog) {
  MondrelVM* vm = MondrelVM::GetSingletonOrNull();
  if (vm == nullptr || copy == nullptr) return;
  // The flag stays set until this function returns, so it covers the compile at the end.
  quest_scripts::MassRecompileScope flag(*vm);
  SetStatusBarText(2, copy->GetEditorID().c_str());
  // A window for a new quest has no stored form, and stored is then null.
  const auto* stored = dynamic_cast<const QRNQuest*>(QRNDialog::GetDialogForm(dialog));
  // Each script once; a name that is no script name never becomes a path.
  std::vector<std::string> names;
  for (const std::string& name : quest_scripts::CollectScriptNames(copy, stored)) {
    if (!MRScript::FragmentScriptMap::IsValidScriptName(name)) continue;
    // Several forms can name the same script. The first spelling met is kept, and later ones that
    // SameText takes as equal are dropped.
    const bool seen = std::any_of(names.begin(), names.end(),
                                  [&name](const std::string& other) { return MRScript::SameText(other, name); });
    if (!seen) names.push_back(name);
  }
  if (!names.empty()) MRScript::CompileScripts(dialog, names);
}

bool QRNQuestEditor::QuestScriptsDiffer(QRNQuest* temporaryQuest, const quest_scripts::Snapshot& snapshot) {
  MRScript::FragmentScriptMap* map = quest_scripts::Map();
  // Without a script machine nothing can be compared, and the answer is that nothing differs.
  if (map == nullptr || temporaryQuest == nullptr) return false;
  const uint32_t formID = temporaryQuest->GetFormID();
  // The fragments come from the caller's snapshot, while aliases and panes are read from the quest
  // itself. The first difference found ends the search.
  const quest_scripts::StageTable stages = quest_scripts::TableOf(snapshot);
  if (map->QuestFragmentsDiffer(formID, stages)) return true;
  if (!stages.IsEmpty() && map->QuestAliasesDiffer(formID, quest_scripts::AliasesOf(temporaryQuest))) return true;
  MRScript::ListDlg* pane = ScriptPanelIfMade(temporaryQuest);
  // A pane that was never made has no edits to compare, and asking must not make one.
  if (pane != nullptr && pane->UpdateFormScripts(formID)) return true;
  // An alias whose pane was never made has the scripts bound to it.
  for (uint32_t i = 0; i < temporaryQuest->GetAliasCount(); ++i) {
    const VLTBaseAlias* alias = temporaryQuest->GetAliasAt(i);
    const VLTRefAlias* reference = alias != nullptr ? alias->AsRefAlias() : nullptr;
    // The stored pane is read directly here, because going through GetScriptListPane would make
    // and load the missing ones.
    auto* aliasPane =
        reference != nullptr ? static_cast<MRScript::ListDlg*>(reference->GetScriptListPaneObject()) : nullptr;
    if (aliasPane != nullptr && aliasPane->UpdateAliasScripts(formID, reference->GetAliasID())) return true;
  }
  return false;
}

void QRNQuestEditor::CreateStageFragmentPane(QRNQuest* copy, HWND dialog) {
  // The names are gathered when the pane is created, so scripts attached later are not among those
  // the handler was given.
  std::vector<std::string> attached;
  if (const MRScript::ListDlg* scripts = ScriptPanelIfMade(copy)) {
    for (const auto& entry : scripts->GetScripts()) {
      if (entry) attached.emplace_back(entry->GetScriptName().c_str());
    }
  }
  NiPointer<MRScript::IFragmentUIHandler> handler = new StageFragmentUIHandler(dialog, std::move(attached));
  // A window without a stored form counts as editing a quest, so a new quest gets the normal mode.
  const uint16_t mode = quest_scripts::EditsQuest(dialog) ? kStageFragmentMode : kStageFragmentModeOtherForm;
  GetStageFragmentPanel(copy)->Create(dialog, kStageFragmentPlaceholder, mode, handler);
}

void QRNQuestEditor::ShowStageItemFragment(QRNQuest* copy, const QRNQuestStageItem* item) {
  MRScript::FragmentDlg* pane = StageFragmentPanelIfMade(copy);
  // Nothing is shown while the stages page has not made its pane.
  if (pane == nullptr) return;
  pane->SetFragmentText(QuestStageFragment::Of(item));
  // Without a stage item the pane takes no code.
  pane->SetEnabled(item != nullptr);
}

void QRNQuestEditor::ApplyStageItemFragment(QRNQuest* copy, QRNQuestStageItem* item) {
  MRScript::FragmentDlg* pane = StageFragmentPanelIfMade(copy);
  if (pane == nullptr || item == nullptr) return;
  quest_scripts::FragmentPointer fragment;
  pane->GetFragmentText(fragment);
  // The records are compared by address and not by their text. An item whose record the pane hands
  // back unchanged is left alone, and a null from the pane removes the item's fragment. This must
  // run before ShowStageItemFragment loads another item, as that replaces what the pane holds.
  if (fragment.Get() != QuestStageFragment::Of(item).Get()) QuestStageFragment::Set(item, fragment);
}

void QRNQuestEditor::MakeStageItemFragment(QRNQuest* copy, QRNQuestStageItem* item, const std::string& text) {
  MRScript::FragmentDlg* pane = GetStageFragmentPanel(copy);
  quest_scripts::FragmentPointer fragment;
  pane->GetFragmentText(fragment);
  // Empty text removes the fragment, and returns before a script name or a function is made for
  // it.
  if (text.empty()) {
    QuestStageFragment::Set(item, nullptr);
    return;
  }
  // The text compiled (the edit window's may be newer than the pane's) as a
  // function of the quest's fragment script, named first when it has none.
  const std::string name = quest_scripts::EnsureScriptName(copy);
  MRScript::FragmentScriptMap* map = quest_scripts::Map();
  // Only a pane without a fragment needs a new function from the map; otherwise the function it
  // already has is kept and just gets the new code.
  if (!fragment && map != nullptr) map->AddFragment(copy->GetFormID(), fragment);
  if (!fragment) return;
  // The code goes into a copy, so the record that came from the pane or the map is not changed.
  quest_scripts::FragmentPointer compiled(new MRScript::FragmentScriptInfo(*fragment));
  compiled->SetCode(text);
  compiled->sourceLoaded = 1;
  compiled->scriptName = name;
  QuestStageFragment::Set(item, compiled);
  // The pane gets the same record as the item, so the two agree after the compile.
  pane->SetFragmentText(compiled);
}

void QRNQuestEditor::CloseStageFragmentPane(QRNQuest* copy) {
  // The pane object stays on the copy, and CreateStageFragmentPane can use it again when the page
  // is next shown.
  if (MRScript::FragmentDlg* pane = StageFragmentPanelIfMade(copy)) pane->Destroy();
}

void QRNQuestEditor::DropWindowFragmentEntry(const QRNQuest* copy) {
  MRScript::FragmentScriptMap* map = quest_scripts::Map();
  // The flag is true when the map had an entry at loading or when a commit has started. For a
  // quest without an entry, a test compile followed by Cancel finds it false and the new entry
  // goes; after OK it is true and the entry stays.
  if (map == nullptr || copy == nullptr || copy->HadFragmentEntry()) return;
  // The entry the stage pane (or a test compile) made while the window was
  // open holds nothing OK kept: the map is left as the window found it.
  map->RemoveFormFragments(copy->GetFormID());
}
