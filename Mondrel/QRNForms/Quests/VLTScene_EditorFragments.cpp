// The scene editor's fragment panes and the scene data dialog (409). A
// scene's fragments are the functions of its fragment script: the scene's
// begin and end, each phase's begin and end and each timer action's one.
// While a scene is edited the tabbed panes of its working copy hold their
// fragment records, so a fragment keeps its function when its phase moves.
// Phase fragments are loaded and gathered by the phase's current position,
// so the fragments of a phase made in the editor are kept and fragments
// follow inserted and removed phases.

#include "Mondrel/QRNForms/Quests/VLTScene_EditorDialogs.h"

#include <string>
#include <vector>

#include "Mondrel/QRNForms/AI/ConditionsPanel.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/QRNForms/Quests/BeginFragmentUIHandler.h"
#include "Mondrel/QRNForms/Quests/EndFragmentUIHandler.h"
#include "Mondrel/Script/Fragments/FragmentDlg.h"
#include "Mondrel/Script/Fragments/FragmentScriptMap.h"
#include "Mondrel/Script/ICanRemoveScriptFunctor.h"
#include "Mondrel/Script/Fragments/IFragmentUIHandler.h"
#include "Mondrel/Script/ListDlg.h"
#include "Mondrel/Script/MondrelVM.h"
#include "Mondrel/Script/Properties/PropertiesDlg.h"
#include "Mondrel/Script/EditorPaneHolder.h"
#include "Mondrel/misc/MainWindow/MainWindow.h"
#include "QRNShared/QRNForms/Gameplay/QRNScript.h"
#include "QRNShared/QRNForms/Gameplay/ScriptCompiler.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"
#include "QRNShared/QRNForms/Quests/VLTScene.h"
#include "QRNShared/QRNForms/Quests/VLTSceneActionTimer.h"
#include "QRNShared/QRNForms/Quests/VLTScenePhase.h"
#include "QXDiag/QXDiagMessages.h"
#include "QXMain/MessageHandler.h"

namespace VLTSceneDialogs {
namespace {

using FragmentPointer = MRScript::FragmentScriptInfo::Pointer;
using KeyedFragments = MRScript::FragmentScriptMap::KeyedFragments;
using PhaseTable = MRScript::FragmentScriptMap::PhaseTable;
using MRScript::FragmentSystem::PhaseFragments;

constexpr const char* kRemoveQuestion =
    "Are you sure you wish to remove the fragment script? If you do, fragments will stop working.";
constexpr const char* kRemoveCaption = "Scene Script Dialog";
constexpr const char* kNoFragmentsYet =
    "No fragments have actually been made yet. Please save at least one fragment before viewing properties. ";
constexpr const char* kFragmentsCaption = "Ostrel Fragments";
constexpr const char* kOldScriptFailed = "Old script compilation failed - check warnings.txt";

MondrelVM* VM() { return MondrelVM::GetSingletonOrNull(); }
// Null as long as no MondrelVM singleton exists. The functions below take a null map as nothing to
// do, or as a failed compile or rename, so a new caller has to test for it too.
MRScript::FragmentScriptMap* Map() { return VM() != nullptr ? &VM()->GetFragmentScriptMap() : nullptr; }

// A scene part's fragment pane, made on first use for the scene's form ID.
// The pane holds the part's fragment record itself, so a fragment keeps its
// function when its phase moves.
MRScript::FragmentDlg* PaneIfMade(EditorPaneSlot& slot) {
  // dynamic_cast turns an empty slot's null into null again, so asking for a pane this way never
  // makes one.
  auto* held = dynamic_cast<EditorPaneHolder*>(slot.Get());
  return held != nullptr ? dynamic_cast<MRScript::FragmentDlg*>(held->GetPane()) : nullptr;
}

// formID counts only when the pane is made here; a pane already in the slot is returned as it is.
// A slot whose holder has no FragmentDlg gets a new holder.
MRScript::FragmentDlg* Pane(EditorPaneSlot& slot, uint32_t formID) {
  if (MRScript::FragmentDlg* pane = PaneIfMade(slot)) return pane;
  auto* made = new MRScript::FragmentDlg(formID);
  slot.Set(new EditorPaneHolder(made));
  return made;
}

// The pane's record (null without code); null for a pane never made.
FragmentPointer PaneFragment(MRScript::FragmentDlg* pane) {
  FragmentPointer fragment;
  if (pane != nullptr) pane->GetFragmentText(fragment);
  return fragment;
}

// Goes through PaneIfMade, so a mere question about text leaves untouched slots empty.
bool PaneHasText(EditorPaneSlot& slot) { return bool(PaneFragment(PaneIfMade(slot))); }

// Puts a copy of a stored record (null: none) into a pane, made when
// missing; the pane's edits never reach the map's record.
void FillPane(EditorPaneSlot& slot, uint32_t formID, const FragmentPointer& record) {
  Pane(slot, formID)->SetFragmentText(record ? FragmentPointer(new MRScript::FragmentScriptInfo(*record))
                                             : FragmentPointer());
}

// Empties a pane that exists.
void ClearPane(EditorPaneSlot& slot) {
  if (MRScript::FragmentDlg* pane = PaneIfMade(slot)) pane->SetFragmentText(FragmentPointer());
}

// Which slot an edited text stands for while a fragment is test-compiled.
struct EditedSlot {
  enum Kind { kNone, kBegin, kEnd, kAction, kPhaseBegin, kPhaseEnd } m_kind = kNone;
  // The action's own index for kAction and the phase's position for the two phase kinds; kBegin
  // and kEnd leave it 0 and do not use it.
  uint32_t m_index = 0;
  // Points at the caller's string, which has to live until the compile returns.
  const std::string* m_text = nullptr;
};

// What the panes hold at one moment, in the shape the fragment script map takes. Actions are keyed
// by action index and phases by position; a timer or phase without any fragment has no key at all.
struct Gathered {
  FragmentPointer m_begin;
  FragmentPointer m_end;
  KeyedFragments m_actions;
  PhaseTable m_phases;
};

// A slot's record: the pane's, or for the edited slot the edited text as a
// copy of the pane's record (a new function of the scene's fragment script
// when the pane has none); null for an empty text.
FragmentPointer SlotFragment(EditorPaneSlot& slot, uint32_t formID, bool edited, const EditedSlot& edit) {
  if (!edited) return PaneFragment(PaneIfMade(slot));
  if (edit.m_text == nullptr || edit.m_text->empty()) return FragmentPointer();
  FragmentPointer base = PaneFragment(Pane(slot, formID));
  // A pane without a record has no function yet, so the map makes one for this form ID. That can
  // leave the scene with a map entry though nothing was saved; DropUnusedFragmentEntry takes it
  // back when the dialog ends.
  if (!base && Map() != nullptr) Map()->AddFragment(formID, base);
  if (!base) return FragmentPointer();
  // The edited text goes into a copy, so the record read from the pane keeps its own code whether
  // the compile passes or fails.
  FragmentPointer fragment(new MRScript::FragmentScriptInfo(*base));
  fragment->SetCode(*edit.m_text);
  fragment->sourceLoaded = 1;
  return fragment;
}

// With the default edit no slot counts as edited and the result is just the panes' contents. With
// {kPhaseBegin, 2, text} only the begin slot of the phase at position 2 takes the text, and every
// other slot still comes from its pane.
Gathered Gather(VLTScene* scene, const EditedSlot& edit = EditedSlot()) {
  const uint32_t formID = scene->GetFormID();
  Gathered out;
  out.m_begin =
      SlotFragment(scene->GetPane(VLTScene::kBeginFragmentPane), formID, edit.m_kind == EditedSlot::kBegin, edit);
  out.m_end = SlotFragment(scene->GetPane(VLTScene::kEndFragmentPane), formID, edit.m_kind == EditedSlot::kEnd, edit);
  for (uint32_t i = 0; i < scene->GetActionCount(); ++i) {
    auto* timer = dynamic_cast<VLTSceneActionTimer*>(scene->GetActionAt(i));
    // Dialogue and package actions have no fragment pane and are passed over.
    if (timer == nullptr) continue;
    const bool edited = edit.m_kind == EditedSlot::kAction && SceneActionHasIndex(timer, edit.m_index);
    const FragmentPointer record = SlotFragment(timer->GetFragmentPane(), formID, edited, edit);
    // The key is the action's index, not the loop counter: the two can differ, and
    // LoadFragmentPanes finds the timer again by that index.
    if (record) out.m_actions.Set(timer->GetIndex(), record);
  }
  // Phases are keyed by where they stand now. A phase moved from position 0 to 2 brings its panes
  // along, so its records come out under key 2 with their functions unchanged.
  for (uint32_t position = 0; position < scene->GetPhaseCount(); ++position) {
    VLTScenePhase* phase = scene->GetPhaseAt(position);
    // An index of 0 also stands in edits that are not about phases, so a match here is not enough;
    // the kind is tested with it below.
    const bool thisPhase = position == edit.m_index;
    PhaseFragments::Pointer pair(new PhaseFragments);
    pair->begin = SlotFragment(phase->GetBeginFragmentPane(), formID,
                               thisPhase && edit.m_kind == EditedSlot::kPhaseBegin, edit);
    pair->end = SlotFragment(phase->GetEndFragmentPane(), formID,
                             thisPhase && edit.m_kind == EditedSlot::kPhaseEnd, edit);
    // One fragment is enough for an entry, the other half staying null. If of three phases just
    // the last has an end fragment, the table holds the single key 2, with a null begin.
    if (pair->begin || pair->end) out.m_phases.Set(position, pair);
  }
  return out;
}

// The scene's fragment script name, given one first when it has none.
std::string EnsureScriptName(VLTScene* scene) {
  MRScript::FragmentScriptMap* map = Map();
  if (map == nullptr) return {};
  std::string name = map->GetScriptName(scene->GetFormID());
  if (!name.empty()) return name;
  MRScript::FragmentScriptMap::DataPointer created;
  // The script is made without a given name, so the name is read back from the map afterwards. The
  // result is still empty when the map could not make one.
  map->CreateFragmentScript(scene->GetFormID(), "", created);
  return map->GetScriptName(scene->GetFormID());
}

// Visits slots, not panes: a slot may be empty, so a visitor should go through PaneIfMade unless
// it means to make the pane. The script list's slot is not among them.
template <typename Visit>
void ForEachFragmentPane(VLTScene* scene, Visit visit) {
  visit(scene->GetPane(VLTScene::kBeginFragmentPane));
  visit(scene->GetPane(VLTScene::kEndFragmentPane));
  for (uint32_t i = 0; i < scene->GetActionCount(); ++i) {
    if (auto* timer = dynamic_cast<VLTSceneActionTimer*>(scene->GetActionAt(i))) visit(timer->GetFragmentPane());
  }
  for (uint32_t i = 0; i < scene->GetPhaseCount(); ++i) {
    visit(scene->GetPhaseAt(i)->GetBeginFragmentPane());
    visit(scene->GetPhaseAt(i)->GetEndFragmentPane());
  }
}

// Lists the fragment script in the script list once some fragment has text.
void AttachFragmentScript(VLTScene* scene) {
  MRScript::FragmentScriptMap* map = Map();
  // Without text nothing is listed, so opening and closing an untouched scene adds no script to
  // it.
  if (map == nullptr || !HasFragmentText(scene)) return;
  const std::string name = map->GetScriptName(scene->GetFormID());
  if (name.empty()) return;
  MRScript::ListDlg* list = GetScriptListPane(scene);
  VLTMRModifiableBoundScript::Pointer entry;
  // An entry already in the list stays as it is, together with its property values, which makes
  // repeated calls harmless.
  if (list->FindScript(name, entry)) return;
  list->SetScript(VLTMRModifiableBoundScript::Create(QXFixedString(name.c_str()), 0));
}

// Test-compiles the scene's fragment script with the edited text in its slot; nothing is stored.
bool BuildEditedFragmentScript(VLTScene* scene, const EditedSlot& edit, std::string& messages) {
  MRScript::FragmentScriptMap* map = Map();
  if (map == nullptr) return false;
  // Comes before the gathering, because Gather may add a function to this fragment script when the
  // edited slot's pane has no record yet.
  EnsureScriptName(scene);
  Gathered gathered = Gather(scene, edit);
  return map->TestCompileSceneFragments(scene->GetFormID(), gathered.m_begin, gathered.m_end, gathered.m_actions,
                                        gathered.m_phases, messages);
}

// The old-style compile of a result script text for the scene's quest.
bool CompileResultScriptFor(VLTScene* scene, const std::string& text, std::string& message) {
  message.clear();
  if (scene == nullptr) return true;
  QRNScript script;
  script.MakeTemporary();
  // The quest is lent to the local script for the compile only and taken off again before the
  // script is destroyed.
  script.SetParentQuest(scene->GetParentQuest());
  script.SetText(text.c_str());
  const bool compiled =
      ScriptCompiler::GetSingleton().CompilePartial(&script, nullptr, ScriptCompileMode::kDefault, false);
  script.SetParentQuest(nullptr);
  // The compiler's own messages are not passed on here; the caller gets this fixed text, and an
  // empty message on success.
  if (!compiled) message = kOldScriptFailed;
  return compiled;
}

// The script list's question before it removes the scene's fragment script.
class SceneFragmentRemoveCheck : public MRScript::ICanRemoveScriptFunctor {
 public:
  // Keeps a plain pointer, so the scene has to outlive the script list that was given this check.
  explicit SceneFragmentRemoveCheck(VLTScene* scene) : m_scene(scene) {}
  bool CanRemove(HWND window, const VLTMRModifiableBoundScript& script) override {
    MRScript::FragmentScriptMap* map = Map();
    if (map == nullptr || m_scene == nullptr) return true;
    const std::string name = map->GetScriptName(m_scene->GetFormID());
    // Other scripts, and a fragment script no pane needs any more, go without a question.
    if (name.empty() || !MRScript::SameText(name, script.GetScriptName().c_str()) || !HasFragmentText(m_scene)) {
      return true;
    }
    // Any answer but Yes keeps the script, also the 0 that MessageBoxA returns when it cannot
    // open.
    return MessageBoxA(window, kRemoveQuestion, kRemoveCaption, MB_YESNO | MB_ICONWARNING) == IDYES;
  }

 private:
  VLTScene* m_scene;
};

// What the scene data dialog keeps while it is open: the scene and what
// Cancel puts back.
struct SceneDataState {
  VLTScene* m_scene = nullptr;
  FragmentPointer m_begin;
  FragmentPointer m_end;
  // Whether the map knew the scene before the dialog opened. If it did, the entry is never dropped
  // on closing.
  bool m_hadEntry = false;
  // A second list that serves only as storage for the scripts; no window is created for it.
  NiPointer<MRScript::ListDlg> m_scripts;
  // The whole flag word, so Cancel puts back every scene flag and not just the repeat bit.
  uint32_t m_flags = 0;
  // Copies by value, since Cancel clears the scene's own items before it puts these back.
  std::vector<QRNConditionItem> m_conditions;
};

// The state lives on the stack of ShowSceneDataDialog. This gives null before WM_INITDIALOG has
// stored it and again once EndSceneDataDialog has cleared it.
SceneDataState* SceneDataStateOf(HWND dialog) { return reinterpret_cast<SceneDataState*>(GetWindowLongPtrA(dialog, DWLP_USER)); }

// Switching off only disables the controls; the scene keeps its conditions, and switching on shows
// them again.
void EnableConditions(HWND dialog, VLTScene* scene, bool on) {
  ConditionsPanel::EnableConditionControls(dialog, on);
  if (on) scene->GetConditions().FillConditionsPanel(dialog, true);
}

void InitSceneDataDialog(HWND dialog, SceneDataState& state) {
  VLTScene* scene = state.m_scene;
  MRScript::FragmentDlg* begin = GetBeginFragmentPane(scene);
  MRScript::FragmentDlg* end = GetEndFragmentPane(scene);
  // Everything Cancel needs is recorded before any pane gets its window, because from then on
  // typing can change the panes and the script list.
  state.m_begin = PaneFragment(begin);
  state.m_end = PaneFragment(end);
  state.m_hadEntry = HasFragmentEntry(scene);
  // Typing into a pane lists the fragment script; Cancel takes the list back.
  state.m_scripts = new MRScript::ListDlg();
  state.m_scripts->CopyScriptsFrom(*GetScriptListPane(scene));
  state.m_flags = scene->GetSceneFlags();
  for (size_t i = 0; i < scene->GetConditions().GetCount(); ++i) {
    state.m_conditions.push_back(*scene->GetConditions().GetItem(i));
  }
  CreateFragmentPane(begin, dialog, kBeginFragmentPlaceholder, new BeginFragmentUIHandler(dialog, scene));
  CreateFragmentPane(end, dialog, kEndFragmentPlaceholder, new EndFragmentUIHandler(dialog, scene));
  MRScript::ListDlg* list = GetScriptListPane(scene);
  if (list->Create(dialog, kScriptListPlaceholder)) {
    list->SetEditable(true);
    list->Show(true);
    list->UpdateButtons();
  }
  const bool repeat = (scene->GetSceneFlags() & VLTScene::kFlagRepeatConditionsWhileTrue) != 0;
  CheckDlgButton(dialog, kRepeatConditionsCheck, repeat ? BST_CHECKED : BST_UNCHECKED);
  if (ConditionsPanel::CreateConditionsPanel(dialog, GetDlgItem(dialog, kRepeatConditionsCheck))) {
    // The panel is filled even when the flag is off, so existing conditions can be seen, though
    // not edited.
    ConditionsPanel::EnableConditionControls(dialog, repeat);
    scene->GetConditions().FillConditionsPanel(dialog, true);
  }
}

// Cancel: the fragments, the script list, the repeat flag and the conditions as they were on opening.
void RestoreSceneData(SceneDataState& state) {
  VLTScene* scene = state.m_scene;
  GetBeginFragmentPane(scene)->SetFragmentText(state.m_begin);
  GetEndFragmentPane(scene)->SetFragmentText(state.m_end);
  if (state.m_scripts) GetScriptListPane(scene)->CopyScriptsFrom(*state.m_scripts);
  scene->SetSceneFlags(state.m_flags);
  // Without the clearing, the saved items would be added to the edited ones: with two conditions
  // on opening and three now, the list would end with five instead of two.
  scene->GetConditions().ClearAllItems();
  for (const QRNConditionItem& item : state.m_conditions) scene->GetConditions().AppendItem(item);
}

void EndSceneDataDialog(HWND dialog, SceneDataState& state, INT_PTR answer) {
  // The panes keep their texts when their windows go, so Cancel restores after closing them.
  CloseFragmentPanes(state.m_scene);
  // The panel lets go of its current item while the scene's conditions still exist;
  // RestoreSceneData clears them right after.
  ConditionsPanel::ClearCurrentConditionItem(dialog);
  ConditionsPanel::RemoveConditionsDialogExtra(dialog);
  if (answer == IDCANCEL) RestoreSceneData(state);
  // Has to follow the restore, as it looks at what the panes hold in the end. A fragment typed and
  // then cancelled no longer counts, while one kept by OK saves the entry.
  DropUnusedFragmentEntry(state.m_scene, state.m_hadEntry, false);
  // From here the dialog procedure finds no state and ignores further messages, so none can reach
  // it after ShowSceneDataDialog has returned.
  SetWindowLongPtrA(dialog, DWLP_USER, 0);
  // The conditions panel's extra-data list goes with the dialog.
  QRNDialog::DestroyExtraList(dialog);
  EndDialog(dialog, answer);
}

}  // namespace

// ---- panes ----

MRScript::FragmentDlg* GetBeginFragmentPane(VLTScene* scene) {
  return Pane(scene->GetPane(VLTScene::kBeginFragmentPane), scene->GetFormID());
}

MRScript::FragmentDlg* GetEndFragmentPane(VLTScene* scene) {
  return Pane(scene->GetPane(VLTScene::kEndFragmentPane), scene->GetFormID());
}

MRScript::ListDlg* GetScriptListPane(VLTScene* scene) {
  EditorPaneSlot& slot = scene->GetPane(VLTScene::kScriptListPane);
  // The static_cast relies on this slot holding a ListDlg, as set below. Another kind of pane here
  // would also break CloseFragmentPanes and FragmentsAndScriptsEqual, which cast the same way.
  if (auto* held = dynamic_cast<EditorPaneHolder*>(slot.Get())) return static_cast<MRScript::ListDlg*>(held->GetPane());
  auto* list = new MRScript::ListDlg(NewFragmentRemoveCheck(scene));
  slot.Set(new EditorPaneHolder(list));
  return list;
}

MRScript::FragmentDlg* GetPhaseBeginFragmentPane(VLTScene* scene, VLTScenePhase* phase) {
  return Pane(phase->GetBeginFragmentPane(), scene->GetFormID());
}

MRScript::FragmentDlg* GetPhaseEndFragmentPane(VLTScene* scene, VLTScenePhase* phase) {
  return Pane(phase->GetEndFragmentPane(), scene->GetFormID());
}

MRScript::FragmentDlg* GetTimerFragmentPane(VLTScene* scene, VLTSceneActionTimer* timer) {
  return Pane(timer->GetFragmentPane(), scene->GetFormID());
}

MRScript::ICanRemoveScriptFunctor* NewFragmentRemoveCheck(VLTScene* scene) { return new SceneFragmentRemoveCheck(scene); }

// ---- load, save ----

void LoadFragmentPanes(VLTScene* copy) {
  MRScript::FragmentScriptMap* map = Map();
  if (map == nullptr || copy == nullptr) return;
  const uint32_t formID = copy->GetFormID();
  // The loops below fill only slots the map has a record for, so without this a timer or phase
  // pane would keep the text of an earlier fill.
  ForEachFragmentPane(copy, [](EditorPaneSlot& slot) { ClearPane(slot); });
  FragmentPointer begin, end;
  KeyedFragments actions;
  PhaseTable phases;
  map->GetSceneFragments(formID, begin, end, actions, phases);
  FillPane(copy->GetPane(VLTScene::kBeginFragmentPane), formID, begin);
  FillPane(copy->GetPane(VLTScene::kEndFragmentPane), formID, end);
  for (const auto& [index, record] : actions) {
    for (uint32_t i = 0; i < copy->GetActionCount(); ++i) {
      auto* timer = dynamic_cast<VLTSceneActionTimer*>(copy->GetActionAt(i));
      // Stored action fragments are matched by the action's index, so the order of the actions in
      // the list does not matter.
      if (timer != nullptr && SceneActionHasIndex(timer, index)) FillPane(timer->GetFragmentPane(), formID, record);
    }
  }
  for (const auto& [index, pair] : phases) {
    // With three phases the indexes 0 to 2 are good and 3 is reported. Such a record gets no pane,
    // and as saving gathers from the panes it is not part of the next save.
    if (index >= copy->GetPhaseCount()) {
      ReportWarning(WarningCategory::Scripts,
                    "Found fragment data for invalid phase index %i. This fragment data will be lost.", int(index));
      continue;
    }
    VLTScenePhase* phase = copy->GetPhaseAt(index);
    FillPane(phase->GetBeginFragmentPane(), formID, pair ? pair->begin : FragmentPointer());
    FillPane(phase->GetEndFragmentPane(), formID, pair ? pair->end : FragmentPointer());
  }
  GetScriptListPane(copy)->LoadScriptsFromForm(formID);
  // Comes last because it looks for text in the panes and for the script's name in the list, and
  // both are filled above.
  AttachFragmentScript(copy);
}

bool SaveFragments(VLTScene* copy, VLTScene* source, HWND page) {
  MondrelVM* vm = VM();
  // True here means the caller may go on; false is kept for a window that went away during the
  // save.
  if (vm == nullptr || copy == nullptr || source == nullptr) return true;
  const uint32_t formID = copy->GetFormID();
  MRScript::FragmentScriptMap& map = vm->GetFragmentScriptMap();
  // CommitFormFragments gets its steps as callbacks: whether the panes differ from the map, how to
  // store them, and which script list to apply.
  return vm->CommitFormFragments(
      formID, source, page,
      [&] {
        Gathered held = Gather(copy);
        return map.SceneFragmentsDiffer(formID, held.m_begin, held.m_end, held.m_actions, held.m_phases);
      },
      [&] {
        // A scene gets a fragment script only when there is text for it, and the script must exist
        // before fragments are assigned to it.
        if (HasFragmentText(copy)) EnsureScriptName(copy);
        // The panes are read again here, so what is stored is their content at this moment and not
        // the one used for the comparison.
        Gathered held = Gather(copy);
        map.AssignSceneFragments(formID, held.m_begin, held.m_end, held.m_actions, held.m_phases);
      },
      [&] {
        // By now the script has its name in the map, which AttachFragmentScript needs to list it.
        AttachFragmentScript(copy);
        return GetScriptListPane(copy);
      });
}

// Works on panes already made and never makes one just to close it. The phase and timer panes are
// left alone.
void CloseFragmentPanes(VLTScene* scene) {
  if (scene == nullptr) return;
  if (MRScript::FragmentDlg* pane = PaneIfMade(scene->GetPane(VLTScene::kBeginFragmentPane))) pane->Destroy();
  if (MRScript::FragmentDlg* pane = PaneIfMade(scene->GetPane(VLTScene::kEndFragmentPane))) pane->Destroy();
  if (auto* held = dynamic_cast<EditorPaneHolder*>(scene->GetPane(VLTScene::kScriptListPane).Get())) {
    static_cast<MRScript::ListDlg*>(held->GetPane())->Destroy();
  }
}

bool HasFragmentText(VLTScene* scene) {
  if (scene == nullptr) return false;
  bool found = false;
  ForEachFragmentPane(scene, [&found](EditorPaneSlot& slot) { found = found || PaneHasText(slot); });
  return found;
}

bool FragmentsDifferFromStore(VLTScene* scene) {
  MRScript::FragmentScriptMap* map = Map();
  // Without a map or a scene there is nothing to compare, which counts as no difference.
  if (map == nullptr || scene == nullptr) return false;
  Gathered held = Gather(scene);
  return map->SceneFragmentsDiffer(scene->GetFormID(), held.m_begin, held.m_end, held.m_actions, held.m_phases);
}

// ---- compiles, rename, properties ----

bool CompileBeginFragment(VLTScene* scene, const std::string& text, std::string& messages) {
  // Cleared before the early return as well, so a caller that reuses its string never shows errors
  // of an earlier compile.
  messages.clear();
  if (text.empty()) return true;
  // The scene must not be null once there is text: its form ID is read on the way to the compile.
  return BuildEditedFragmentScript(scene, EditedSlot{EditedSlot::kBegin, 0, &text}, messages);
}

bool CompileEndFragment(VLTScene* scene, const std::string& text, std::string& messages) {
  messages.clear();
  if (text.empty()) return true;
  return BuildEditedFragmentScript(scene, EditedSlot{EditedSlot::kEnd, 0, &text}, messages);
}

bool CompileActionFragment(VLTScene* scene, const std::string& text, uint32_t actionIndex, std::string& messages) {
  messages.clear();
  if (text.empty()) return true;
  // actionIndex is the action's own index and not its place in the list. When no timer has it, the
  // script is compiled just as the panes hold it.
  return BuildEditedFragmentScript(scene, EditedSlot{EditedSlot::kAction, actionIndex, &text}, messages);
}

bool CompilePhaseBeginFragment(VLTScene* scene, const std::string& text, uint32_t phase, std::string& messages) {
  messages.clear();
  // With three phases, phase 2 is compiled and phase 3 passes without a compile.
  if (text.empty() || phase >= scene->GetPhaseCount()) return true;
  return BuildEditedFragmentScript(scene, EditedSlot{EditedSlot::kPhaseBegin, phase, &text}, messages);
}

bool CompilePhaseEndFragment(VLTScene* scene, const std::string& text, uint32_t phase, std::string& messages) {
  messages.clear();
  if (text.empty() || phase >= scene->GetPhaseCount()) return true;
  return BuildEditedFragmentScript(scene, EditedSlot{EditedSlot::kPhaseEnd, phase, &text}, messages);
}

bool CompileSceneResultScript(VLTScene* scene, const std::string& text, std::string& message) {
  return CompileResultScriptFor(scene, text, message);
}

bool RenameFragmentScript(VLTScene* scene, const std::string& name) {
  if (!HasFragmentText(scene)) return true;
  MRScript::FragmentScriptMap* map = Map();
  if (map == nullptr) return false;
  const std::string old = map->GetScriptName(scene->GetFormID());
  if (old.empty()) {
    // Fragments not stored yet take the name as their script's first.
    MRScript::FragmentScriptMap::DataPointer created;
    map->CreateFragmentScript(scene->GetFormID(), name, created);
    // The call reports failure through the pointer: null means no script was made under this name.
    if (!created) return false;
  } else if (!map->RenameFragmentScript(scene->GetFormID(), name)) {
    return false;
  }
  // Reached only after the map has taken the name, so a refused name leaves the list and the panes
  // as they were.
  GetScriptListPane(scene)->ReplaceScript(old, name);
  ForEachFragmentPane(scene, [&name](EditorPaneSlot& slot) {
    if (MRScript::FragmentDlg* pane = PaneIfMade(slot)) pane->UpdateFragmentText(name);
  });
  return true;
}

void ShowFragmentProperties(VLTScene* scene, HWND window) {
  MondrelVM* vm = VM();
  if (vm == nullptr || scene == nullptr) return;
  const std::string name = vm->GetFragmentScriptMap().GetScriptName(scene->GetFormID());
  // Nothing opens until the script has a name and the VM knows its type; this function makes
  // neither.
  if (name.empty() || !vm->GetScriptObjectType(name.c_str())) return;
  // The script may have text but no list entry yet, and the lookup below needs that entry.
  AttachFragmentScript(scene);
  MRScript::ListDlg* list = GetScriptListPane(scene);
  VLTMRModifiableBoundScript::Pointer entry;
  if (!list->FindScript(name, entry) || !entry || !entry->GetInner()) {
    MessageBoxA(window, kNoFragmentsYet, kFragmentsCaption, MB_OK | MB_ICONWARNING);
    return;
  }
  // The window edits a copy; the pane takes it back only on OK.
  const VLTMRModifiableBoundScript::Pointer copy = VLTMRModifiableBoundScript::CopyOf(*entry->GetInner());
  if (MRScript::EditFormScriptPropertiesUnlocked(window, copy, nullptr, scene->GetFormID())) list->SetScript(copy);
}

// ---- timers ----

void CopyTimerFragmentText(VLTScene* scene, VLTSceneActionTimer* to, VLTSceneActionTimer* from) {
  if (scene == nullptr || to == nullptr || from == nullptr) return;
  // Both panes are made if missing. A source pane without code gives a null record, and that
  // empties the target.
  GetTimerFragmentPane(scene, to)->SetFragmentText(PaneFragment(GetTimerFragmentPane(scene, from)));
}

bool IsTimerFragmentTextDifferent(VLTScene* scene, VLTSceneActionTimer* first, VLTSceneActionTimer* second) {
  // A missing timer or scene counts as not different.
  if (scene == nullptr || first == nullptr || second == nullptr) return false;
  return !SameFragment(PaneFragment(GetTimerFragmentPane(scene, first)),
                       PaneFragment(GetTimerFragmentPane(scene, second)));
}

bool SameFragment(const FragmentPointer& first, const FragmentPointer& second) {
  // Covers the same record and two nulls. After it a single null means different, and two records
  // are compared by content.
  if (first.Get() == second.Get()) return true;
  return first && second && first->Equals(*second);
}

// ---- panes in the scene's dialogs ----

bool CreateFragmentPane(MRScript::FragmentDlg* pane, HWND dialog, int placeholder,
                        MRScript::IFragmentUIHandler* handler) {
  // Takes hold of the new handler at once, so it is released and not leaked when the pane is null
  // or cannot be created.
  NiPointer<MRScript::IFragmentUIHandler> held = handler;
  if (pane == nullptr || !pane->Create(dialog, placeholder, MRScript::EditDialogBase::kShowProperties, held)) {
    return false;
  }
  // Hidden only after the pane stands in its place; on failure the placeholder stays visible.
  ShowWindow(GetDlgItem(dialog, placeholder), SW_HIDE);
  return true;
}

bool HasFragmentEntry(VLTScene* scene) {
  MRScript::FragmentScriptMap* map = Map();
  return map != nullptr && scene != nullptr && map->HasEntry(scene->GetFormID());
}

void DropUnusedFragmentEntry(VLTScene* scene, bool hadEntry, bool dialogHoldsFragment) {
  MRScript::FragmentScriptMap* map = Map();
  // Any one of these keeps the entry. It goes, for example, when a scene without one was opened, a
  // test compile made it, and the dialog ended with every pane empty.
  if (map == nullptr || scene == nullptr || hadEntry || dialogHoldsFragment || HasFragmentText(scene)) return;
  map->RemoveFormFragments(scene->GetFormID());
}

// ---- the scene data dialog ----

bool ShowSceneDataDialog(VLTScene* scene, HWND parent) {
  if (scene == nullptr) return false;
  SceneDataState state;
  state.m_scene = scene;
  // The call is modal, so the local state outlives the dialog. A dialog that could not be created
  // returns something other than IDOK and counts as not accepted.
  return DialogBoxParamA(MainWindow::GetDialogInstance(), MAKEINTRESOURCEA(kSceneDataTemplate), parent,
                         &SceneDataDialogProc, LPARAM(&state)) == IDOK;
}

INT_PTR CALLBACK SceneDataDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* state = reinterpret_cast<SceneDataState*>(lParam);
    // Stored before the panes are created, so that messages arriving during the set-up already
    // find the state.
    SetWindowLongPtrA(dialog, DWLP_USER, LONG_PTR(state));
    if (state != nullptr && state->m_scene != nullptr) InitSceneDataDialog(dialog, *state);
    return TRUE;
  }
  SceneDataState* state = SceneDataStateOf(dialog);
  // Messages such as WM_SETFONT arrive before WM_INITDIALOG, when there is no state yet.
  if (state == nullptr || state->m_scene == nullptr) return FALSE;
  VLTScene* scene = state->m_scene;
  if (message == kAttachFragmentScriptMessage) {
    AttachFragmentScript(scene);
    return TRUE;
  }
  if (message == WM_COMMAND) {
    const int id = LOWORD(wParam);
    if (id == kRepeatConditionsCheck && HIWORD(wParam) == BN_CLICKED) {
      const bool on = IsDlgButtonChecked(dialog, kRepeatConditionsCheck) == BST_CHECKED;
      // The flag changes in the scene at once and not on OK; Cancel undoes it from the saved
      // flags.
      scene->SetSceneFlag(VLTScene::kFlagRepeatConditionsWhileTrue, on);
      EnableConditions(dialog, scene, on);
      return TRUE;
    }
    // Esc and the window's close box arrive as IDCANCEL too, so they restore the scene in the same
    // way.
    if (id == IDOK || id == IDCANCEL) {
      EndSceneDataDialog(dialog, *state, id);
      return TRUE;
    }
  }
  intptr_t result = 0;
  if (scene->GetConditions().HandleConditionsPanelMessage(dialog, message, wParam, lParam, &result)) {
    // A dialog procedure's own return value only says that the message was handled; the real
    // result has to go through DWLP_MSGRESULT.
    SetWindowLongPtrA(dialog, DWLP_MSGRESULT, LONG_PTR(result));
    return TRUE;
  }
  return FALSE;
}

// ---- the scene form's hooks ----

namespace {

// The cast drops const because reading the panes needs a non-const scene. If both scenes are
// temporary, the first is taken.
VLTScene* TemporaryOf(const VLTScene* first, const VLTScene* second) {
  if (first->IsTemporary()) return const_cast<VLTScene*>(first);
  if (second->IsTemporary()) return const_cast<VLTScene*>(second);
  return nullptr;
}

// Equal when the working copy's panes hold what the store holds and its script list binds nothing new.
bool FragmentsAndScriptsEqual(const VLTScene* first, const VLTScene* second) {
  MRScript::FragmentScriptMap* map = Map();
  if (map == nullptr || first == nullptr || second == nullptr) return true;
  VLTScene* copy = TemporaryOf(first, second);
  // With no working copy among the two there are no edited panes, so nothing can differ here.
  if (copy == nullptr) return true;
  if (FragmentsDifferFromStore(copy)) return false;
  auto* held = dynamic_cast<EditorPaneHolder*>(copy->GetPane(VLTScene::kScriptListPane).Get());
  // A script list that was never made cannot have changed. The list is asked only when the
  // fragments are equal, as a difference there already settles the answer.
  return held == nullptr || !static_cast<MRScript::ListDlg*>(held->GetPane())->UpdateFormScripts(copy->GetFormID());
}

bool ScriptSourcePasses(const VLTScene* scene, const QRNFormList*) {
  MRScript::FragmentScriptMap* map = Map();
  // Without a map there is no source to check, so the scene passes.
  return map == nullptr || scene == nullptr || map->CanEditFragmentScript(scene->GetFormID());
}

}  // namespace

void Install() { VLTScene::SetFragmentFunctions(&FragmentsAndScriptsEqual, &ScriptSourcePasses); }

}  // namespace VLTSceneDialogs
