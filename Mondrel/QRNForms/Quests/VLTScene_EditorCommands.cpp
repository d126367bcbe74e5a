// The scene chart's menu and its commands: new actors, phases and actions,
// copying and pasting actions, editing phases and actions in their dialogs,
// opening the form of a table row and removing phases, actions and actors
// with their chart items. Every command ends with a new drawing.

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Mondrel/QRNForms/Quests/VLTScene_Editor.h"
#include "Mondrel/QRNForms/Quests/VLTScene_EditorDialogs.h"
#include "Mondrel/Script/Fragments/FragmentDlg.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Platform/Win32/Win32CommonControls.h"
#include "Platform/Win32/Win32Menu.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopic.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopicInfo.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"
#include "QRNShared/QRNForms/Quests/VLTScene.h"
#include "QRNShared/QRNForms/Quests/VLTSceneAction.h"
#include "QRNShared/QRNForms/Quests/VLTSceneActionDialogue.h"
#include "QRNShared/QRNForms/Quests/VLTSceneActionPackage.h"
#include "QRNShared/QRNForms/Quests/VLTSceneActionTimer.h"
#include "QRNShared/QRNForms/Quests/VLTScenePhase.h"
#include "QRNShared/misc/LocalizedString.h"

namespace scene_commands {

// The process-wide action clipboard.
std::unique_ptr<VLTSceneAction>& Clipboard() {
  // Created on the first call and shared by every chart, so an action copied in one scene can be
  // pasted in another. The unique_ptr owns the copy; assigning a new one destroys the old.
  static std::unique_ptr<VLTSceneAction> clipboard;
  return clipboard;
}

constexpr int kAliasList = 1018;
constexpr uint16_t kSceneTopicSubtype = 14;

// The alias picker over dialog 189: the quest's reference aliases that are
// not actors yet; OK returns the selected ones, a double click the clicked one.
struct AliasPickerState {
  VLTScene* scene = nullptr;
  // Alias IDs, not pointers. It stays empty unless the user confirms, so RunCommand can loop over
  // it without looking at the dialog's result.
  std::vector<int32_t> chosen;
};

INT_PTR CALLBACK AliasPickerDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  // Null until WM_INITDIALOG has stored the pointer. Messages that arrive earlier take this path
  // too, which is why the later cases test state before using it.
  auto* state = reinterpret_cast<AliasPickerState*>(GetWindowLongPtrA(dialog, DWLP_USER));
  HWND list = GetDlgItem(dialog, kAliasList);
  switch (message) {
    case WM_INITDIALOG: {
      state = reinterpret_cast<AliasPickerState*>(lParam);
      SetWindowLongPtrA(dialog, DWLP_USER, LONG_PTR(lParam));
      if (HWND filter = GetDlgItem(dialog, 2557)) ShowWindow(filter, SW_HIDE);
      SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT);
      LVCOLUMNA column = {};
      column.mask = LVCF_TEXT | LVCF_WIDTH;
      column.cx = 200;
      column.pszText = const_cast<char*>("Alias name");
      SendMessageA(list, LVM_INSERTCOLUMNA, 0, reinterpret_cast<LPARAM>(&column));
      QRNQuest* quest = state->scene->GetParentQuest();
      int row = 0;
      // The quest test sits in the loop condition, so a scene without a parent quest gives an
      // empty list instead of a null access.
      for (uint32_t i = 0; quest != nullptr && i < quest->GetAliasCount(); ++i) {
        VLTBaseAlias* alias = quest->GetAliasAt(i);
        if (alias == nullptr || alias->AsRefAlias() == nullptr) continue;
        if (state->scene->GetActorIDForAlias(alias) >= 0) continue;
        LVITEMA item = {};
        item.mask = LVIF_TEXT | LVIF_PARAM;
        // row advances only for aliases that pass both filters. If aliases 0 and 2 of three
        // qualify, they become rows 0 and 1, without a gap.
        item.iItem = row++;
        item.pszText = const_cast<char*>(alias->GetName().c_str());
        // The row carries the alias ID, because after the filtering a row number no longer equals
        // the alias's position in the quest. Both ways of confirming read the ID back from here.
        item.lParam = LPARAM(alias->GetAliasID());
        SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
      }
      return TRUE;
    }
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (state != nullptr && header != nullptr && header->idFrom == UINT_PTR(kAliasList) &&
          header->code == UINT(NM_DBLCLK)) {
        const auto* activate = reinterpret_cast<const NMITEMACTIVATE*>(lParam);
        // A double click below the last row reports iItem as -1. The dialog then stays open and
        // nothing is chosen.
        if (activate->iItem >= 0) {
          state->chosen.push_back(int32_t(reinterpret_cast<intptr_t>(ListViewGetItemData(list, activate->iItem))));
          EndDialog(dialog, IDOK);
        }
        return TRUE;
      }
      break;
    }
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK && state != nullptr) {
        // Starting from -1 makes the search include row 0. Each hit is the starting point of the
        // next search, and the final -1 ends the loop. With rows 1 and 3 selected, row runs
        // through -1, 1, 3, -1.
        int row = -1;
        while ((row = int(SendMessageA(list, LVM_GETNEXTITEM, WPARAM(row), LVNI_SELECTED))) >= 0) {
          state->chosen.push_back(int32_t(reinterpret_cast<intptr_t>(ListViewGetItemData(list, row))));
        }
        EndDialog(dialog, IDOK);
        return TRUE;
      }
      if (LOWORD(wParam) == IDCANCEL) {
        if (state != nullptr) state->chosen.clear();
        EndDialog(dialog, IDCANCEL);
        return TRUE;
      }
      break;
    case WM_CLOSE:
      EndDialog(dialog, IDCANCEL);
      return TRUE;
    default:
      break;
  }
  return FALSE;
}

// Only an explicit Yes counts as consent; a message box that fails to open returns 0 and is
// therefore taken as a no.
bool AskYesNo(HWND page, const char* text, const char* caption) {
  return MessageBoxA(page, text, caption, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

// Reads a pane's fragment into a fresh pointer. A null pane gives an empty pointer, so callers can
// test or compare the result without checking the pane first.
MRScript::FragmentScriptInfo::Pointer PaneFragment(MRScript::FragmentDlg* pane) {
  MRScript::FragmentScriptInfo::Pointer fragment;
  if (pane != nullptr) pane->GetFragmentText(fragment);
  return fragment;
}

// A copy of a dialogue action's topic with copies of all its infos, filed under the scene's quest.
QRNTopic* CopyTopicForPaste(VLTScene* scene, VLTScene* user, const QRNTopic* source) {
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  if (handler == nullptr || source == nullptr) return nullptr;
  auto* topic = dynamic_cast<QRNTopic*>(handler->CreateFormByType(kFormTypeDIAL));
  if (topic == nullptr) return nullptr;
  topic->SetSubtype(kSceneTopicSubtype);
  QRNQuest* quest = scene->GetParentQuest();
  topic->SetQuest(quest);
  if (quest != nullptr) quest->AddTopic(topic);
  handler->AddForm(topic);
  topic->AddFormUser(user);
  topic->SetAltered(true);
  for (uint32_t i = 0; i < source->GetInfoCount(); ++i) {
    QRNTopicInfo* from = source->GetInfoAt(i);
    if (from == nullptr) continue;
    auto* info = dynamic_cast<QRNTopicInfo*>(handler->CreateFormByType(kFormTypeINFO));
    if (info == nullptr) continue;
    info->CopyForm(from);
    topic->AddInfo(info);
    // Set after CopyForm, so that the info ends up belonging to the new topic whatever the copying
    // brought along from the source.
    info->SetTopic(topic);
    info->SetAltered(true);
  }
  return topic;
}

}  // namespace scene_commands

// The pointer is borrowed: it is valid until the next successful CopyAction or ClearClipboard, and
// null while nothing has been copied.
const VLTSceneAction* VLTSceneChart::GetClipboard() { return scene_commands::Clipboard().get(); }
void VLTSceneChart::ClearClipboard() { scene_commands::Clipboard().reset(); }

bool VLTSceneChart::IsEditable() const { return m_scene != nullptr && m_scene->IsNotCheckedOutByOther(); }

// Turns a chart tag back into a scene object. A tag is the address of a phase, action or alias
// held as an integer. It is compared with the scene's current objects and not dereferenced, so a
// tag left over from a removed object gives kNone, unless its address is in use again.
VLTSceneChart::Element VLTSceneChart::Classify(uintptr_t tag) const {
  Element element;
  if (tag == 0 || m_scene == nullptr) return element;
  for (uint32_t j = 0; j < m_scene->GetPhaseCount(); ++j) {
    if (reinterpret_cast<uintptr_t>(m_scene->GetPhaseAt(j)) == tag) {
      element.m_kind = ElementKind::kPhase;
      element.m_phase = m_scene->GetPhaseAt(j);
      return element;
    }
  }
  for (uint32_t i = 0; i < m_scene->GetActionCount(); ++i) {
    if (reinterpret_cast<uintptr_t>(m_scene->GetActionAt(i)) == tag) {
      element.m_kind = ElementKind::kAction;
      element.m_action = m_scene->GetActionAt(i);
      return element;
    }
  }
  for (uint32_t a = 0; a < m_scene->GetActorCount(); ++a) {
    VLTBaseAlias* alias = GetAlias(m_scene->GetActorAt(a));
    // An actor whose alias can't be resolved has no address to match and can't be found by tag.
    // RemoveItem reaches such actors through tag 0 instead.
    if (alias != nullptr && reinterpret_cast<uintptr_t>(alias) == tag) {
      element.m_kind = ElementKind::kActor;
      element.m_alias = alias;
      element.m_aliasID = m_scene->GetActorAt(a);
      return element;
    }
  }
  return element;
}

// Works out which entries apply to the clicked spot. The flags start out permissive and are
// narrowed by the kind of element hit; the creation entries survive only on an actor, where the
// column under docX supplies the phase.
VLTSceneChart::MenuState VLTSceneChart::GetMenuState(uintptr_t item, float docX, float docY) const {
  (void)docY;
  MenuState state;
  const Element element = Classify(item);
  const bool hit = element.m_kind != ElementKind::kNone;
  state.m_newActor = !hit;
  state.m_copy = element.m_kind == ElementKind::kAction;
  state.m_paste = true;
  state.m_newActionMenu = state.m_newDialogue = state.m_newPackage = state.m_newTimer = true;
  if (element.m_kind == ElementKind::kPhase) {
    state.m_newActionMenu = state.m_copy = state.m_paste = false;
  } else if (element.m_kind != ElementKind::kActor) {
    state.m_newActionMenu = state.m_newDialogue = state.m_newPackage = state.m_newTimer = state.m_paste = false;
  } else {
    const int32_t phase = GetPhaseAtX(docX);
    // On an actor but outside the phase columns there is no phase to put an action in, so the
    // whole menu is suppressed.
    if (phase < 0) {
      state.m_show = false;
      return state;
    }
    // Marks the action types this actor already has in the clicked phase; each type is offered
    // once per actor and phase. Example: with a dialogue action spanning phases 1 to 3, a click in
    // phase 2 disables New Dialogue and the pasting of a dialogue action, while package and timer
    // stay available.
    bool present[3] = {false, false, false};
    for (uint32_t i = 0; i < m_scene->GetActionCount(); ++i) {
      const VLTSceneAction* action = m_scene->GetActionAt(i);
      // The type test comes before the write below because the type is used as an index into
      // present.
      if (action->GetActorAlias() == element.m_aliasID && action->GetType() <= VLTSceneAction::kTimer &&
          int32_t(action->GetStartPhase()) <= phase && phase <= int32_t(action->GetEndPhase())) {
        present[action->GetType()] = true;
      }
    }
    state.m_newDialogue = !present[VLTSceneAction::kDialogue];
    state.m_newPackage = !present[VLTSceneAction::kPackage];
    state.m_newTimer = !present[VLTSceneAction::kTimer];
    const VLTSceneAction* clipboard = GetClipboard();
    // An empty clipboard leaves Paste enabled; PasteAction then returns null and adds nothing.
    state.m_paste = clipboard == nullptr || clipboard->GetType() > VLTSceneAction::kTimer || !present[clipboard->GetType()];
    state.m_newActionMenu = true;
  }
  state.m_addPhase = !hit;
  state.m_insertPhase = element.m_kind == ElementKind::kPhase;
  state.m_edit = element.m_kind == ElementKind::kPhase || element.m_kind == ElementKind::kAction;
  state.m_remove = hit;
  return state;
}

void VLTSceneChart::ShowMenu(HWND page, POINT screen, float docX, float docY, uintptr_t item) {
  // Must happen before the menu opens. TrackPopupMenu is called without TPM_RETURNCMD, so the
  // choice arrives at the page as a separate WM_COMMAND, and RunCommand has to work from the
  // remembered click.
  SetClickPoint(item, docX, docY);
  const MenuState state = GetMenuState(item, docX, docY);
  if (!state.m_show) return;
  DialogExtraPopupMenu* extra = QRNDialog::FindPopupMenu(page, kMenu);
  HMENU menu = extra != nullptr ? extra->m_subMenu : nullptr;
  if (menu == nullptr) return;
  // If the placeholder is already gone, the call fails and the result is ignored, so repeating it
  // for each menu does no harm.
  DeleteMenu(menu, kPlaceholderCommand, MF_BYCOMMAND);
  auto enable = [menu](UINT id, bool on) { EnableMenuItem(menu, id, MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED)); };
  enable(kNewActorCommand, state.m_newActor);
  enable(kAddPhaseCommand, state.m_addPhase);
  enable(kInsertPhaseCommand, state.m_insertPhase);
  // The submenu entry is addressed by position, unlike the others. Adding or deleting menu entries
  // above it shifts that position, so kNewActionSubmenu has to be kept in step with the menu
  // resource.
  EnableMenuItem(menu, kNewActionSubmenu, MF_BYPOSITION | (state.m_newActionMenu ? MF_ENABLED : MF_GRAYED));
  enable(kNewDialogueCommand, state.m_newDialogue);
  enable(kNewPackageCommand, state.m_newPackage);
  enable(kNewTimerCommand, state.m_newTimer);
  enable(kCopyActionCommand, state.m_copy);
  enable(kPasteActionCommand, state.m_paste);
  enable(kEditCommand, state.m_edit);
  enable(kRemoveCommand, state.m_remove);
  TrackPopupMenu(menu, TPM_RIGHTBUTTON, screen.x, screen.y, 0, page, nullptr);
}

// Puts a new phase in front of the given one. With null, or a phase not in the scene, position
// stays -1, which tells InsertPhase that no particular place is wanted.
void VLTSceneChart::AddPhase(VLTScenePhase* before) {
  auto phase = std::make_unique<VLTScenePhase>();
  phase->SetWidth(VLTScenePhase::kDefaultWidth);
  // The phase refers to m_source when there is one, although it is inserted into m_scene.
  // PasteAction chooses the topic's user in the same way.
  phase->SetScene(m_source != nullptr ? m_source : m_scene);
  int32_t position = -1;
  for (uint32_t j = 0; before != nullptr && j < m_scene->GetPhaseCount(); ++j) {
    if (m_scene->GetPhaseAt(j) == before) position = int32_t(j);
  }
  // The scene takes ownership here; its RemovePhase hands it back as a unique_ptr.
  m_scene->InsertPhase(phase.release(), position);
}

// Creates an action that covers just the one phase, as start and end are equal. Returns null for a
// kind that Create doesn't produce; otherwise the scene owns the returned action.
VLTSceneAction* VLTSceneChart::AddNewAction(uint32_t kind, uint32_t phase, int32_t aliasID) {
  std::unique_ptr<VLTSceneAction> action = VLTSceneAction::Create(kind);
  if (action == nullptr) return nullptr;
  action->SetScene(m_scene);
  action->SetIndex(m_scene->NextActionIndex());
  action->SetStartPhase(uint16_t(phase));
  action->SetEndPhase(uint16_t(phase));
  action->SetActorAlias(aliasID);
  VLTSceneAction* added = action.release();
  m_scene->AddAction(added);
  return added;
}

// Stores a separate object, so removing the original action later doesn't leave the clipboard
// dangling. If no copy can be created, the previous clipboard content is kept.
void VLTSceneChart::CopyAction(const VLTSceneAction* action) {
  if (action == nullptr) return;
  std::unique_ptr<VLTSceneAction> copy = VLTSceneAction::Create(action->GetType());
  if (copy == nullptr) return;
  copy->CopyFrom(*action);
  scene_commands::Clipboard() = std::move(copy);
}

VLTSceneAction* VLTSceneChart::PasteAction(uint32_t phase, int32_t aliasID) {
  const VLTSceneAction* clipboard = GetClipboard();
  if (clipboard == nullptr) return nullptr;
  std::unique_ptr<VLTSceneAction> action = VLTSceneAction::Create(clipboard->GetType());
  if (action == nullptr) return nullptr;
  // Has to come before the setters below, which replace the copied scene, index, phases and actor.
  // The original span isn't kept: an action copied from phases 1 to 3 and pasted at phase 4 runs
  // from 4 to 4.
  action->CopyFrom(*clipboard);
  action->SetScene(m_scene);
  action->SetIndex(m_scene->NextActionIndex());
  action->SetStartPhase(uint16_t(phase));
  action->SetEndPhase(uint16_t(phase));
  action->SetActorAlias(aliasID);
  if (auto* dialogue = dynamic_cast<VLTSceneActionDialogue*>(action.get())) {
    // The static cast is valid because action was created with the clipboard's own type, and the
    // dynamic cast has just shown that this is a dialogue.
    const auto* source = static_cast<const VLTSceneActionDialogue*>(clipboard);
    if (QRNTopic* topic = source->GetTopic()) {
      // The copies get the resolved texts; the setting goes back to what it was.
      const bool keepTags = IsKeepingTagsOnCopy();
      SetKeepTagsOnCopy(false);
      QRNTopic* copy = scene_commands::CopyTopicForPaste(m_scene, m_source != nullptr ? m_source : m_scene, topic);
      SetKeepTagsOnCopy(keepTags);
      // Gives the pasted action its own topic, so that it doesn't share lines with the source. If
      // the topic couldn't be copied, this sets null and the action is still added, without a
      // topic.
      dialogue->SetTopic(copy);
    }
  }
  VLTSceneAction* added = action.release();
  m_scene->AddAction(added);
  return added;
}

// True as soon as either the begin or the end pane yields a fragment; an empty pointer counts as
// none.
bool VLTSceneChart::PhaseHasFragments(VLTScenePhase* phase) const {
  return scene_commands::PaneFragment(VLTSceneDialogs::GetPhaseBeginFragmentPane(m_scene, phase)) ||
         scene_commands::PaneFragment(VLTSceneDialogs::GetPhaseEndFragmentPane(m_scene, phase));
}

// Lets the user edit a copy and writes it back only if the dialog was confirmed and something
// differs, so a cancel leaves the scene untouched. Returns true even after a cancel; false means
// that the scene isn't editable, the item is neither a phase nor an action, or no copy could be
// made.
bool VLTSceneChart::EditItem(HWND page, uintptr_t item) {
  if (!IsEditable()) return false;
  const Element element = Classify(item);
  if (element.m_kind == ElementKind::kPhase) {
    VLTScenePhase* phase = element.m_phase;
    VLTScenePhase copy;
    copy.CopyFrom(*phase);
    MRScript::FragmentDlg* begin = VLTSceneDialogs::GetPhaseBeginFragmentPane(m_scene, phase);
    MRScript::FragmentDlg* end = VLTSceneDialogs::GetPhaseEndFragmentPane(m_scene, phase);
    // The fragments are held by panes looked up per phase, not by the phase itself. CopyFrom alone
    // would show the dialog without them, so they are carried over to the copy's panes by hand,
    // and back again after OK.
    MRScript::FragmentDlg* copyBegin = VLTSceneDialogs::GetPhaseBeginFragmentPane(m_scene, &copy);
    MRScript::FragmentDlg* copyEnd = VLTSceneDialogs::GetPhaseEndFragmentPane(m_scene, &copy);
    const MRScript::FragmentScriptInfo::Pointer beginFragment = scene_commands::PaneFragment(begin);
    const MRScript::FragmentScriptInfo::Pointer endFragment = scene_commands::PaneFragment(end);
    copyBegin->SetFragmentText(beginFragment);
    copyEnd->SetFragmentText(endFragment);
    if (copy.OpenEditDialog(page)) {
      const MRScript::FragmentScriptInfo::Pointer newBegin = scene_commands::PaneFragment(copyBegin);
      const MRScript::FragmentScriptInfo::Pointer newEnd = scene_commands::PaneFragment(copyEnd);
      // The fragments read before the dialog opened serve as the baseline. A change to the script
      // alone is enough to write back, even when the phase data is equal.
      if (copy.IsDifferent(*phase) || !VLTSceneDialogs::SameFragment(newBegin, beginFragment) ||
          !VLTSceneDialogs::SameFragment(newEnd, endFragment)) {
        const int32_t index = phase->GetIndex();
        phase->CopyFrom(copy);
        // The phase's place in the scene isn't part of the edit, so its own index is restored
        // after CopyFrom.
        phase->SetIndex(index);
        begin->SetFragmentText(newBegin);
        end->SetFragmentText(newEnd);
      }
    }
    return true;
  }
  if (element.m_kind == ElementKind::kAction) {
    VLTSceneAction* action = element.m_action;
    std::unique_ptr<VLTSceneAction> copy = VLTSceneAction::Create(action->GetType());
    if (copy == nullptr) return false;
    copy->CopyFrom(*action);
    auto* timer = dynamic_cast<VLTSceneActionTimer*>(action);
    auto* timerCopy = dynamic_cast<VLTSceneActionTimer*>(copy.get());
    // As with phases, a timer's fragment text is moved separately from CopyFrom. timerCopy is
    // non-null whenever timer is, because both objects have the same type.
    if (timer != nullptr) VLTSceneDialogs::CopyTimerFragmentText(m_scene, timerCopy, timer);
    if (VLTSceneDialogs::OpenSceneActionDialog(copy.get(), page)) {
      const bool fragmentDiffers =
          timer != nullptr && VLTSceneDialogs::IsTimerFragmentTextDifferent(m_scene, timerCopy, timer);
      if (copy->IsDifferent(*action) || fragmentDiffers) {
        action->CopyFrom(*copy);
        if (timer != nullptr) VLTSceneDialogs::CopyTimerFragmentText(m_scene, timer, timerCopy);
      }
    }
    return true;
  }
  return false;
}

// Opens the form behind one row of an action's table: an info for a dialogue action, a package for
// a package action. Timers and rows without a form return false. The chart is drawn again after
// the dialog because the form may have been changed there.
bool VLTSceneChart::OpenTableRowForm(HWND page, uintptr_t item, int32_t row) {
  const Element element = Classify(item);
  if (element.m_kind != ElementKind::kAction || row < 0) return false;
  QRNForm* form = nullptr;
  if (const auto* dialogue = dynamic_cast<const VLTSceneActionDialogue*>(element.m_action)) {
    QRNTopic* topic = dialogue->GetTopic();
    const FlowchartBox* item = FindActionItem(element.m_action);
    const FlowchartTable* table = item != nullptr ? item->AsTable() : nullptr;
    // A prompt row (-1) opens nothing; the rows leave deleted infos out, as the mapping does.
    const int32_t index = topic != nullptr && table != nullptr && uint32_t(row) < table->GetRowCount()
                              ? topic->GetInfoIndexForRow(uint32_t(row))
                              : -1;
    form = index >= 0 ? topic->GetInfoAt(uint32_t(index)) : nullptr;
  } else if (const auto* package = dynamic_cast<const VLTSceneActionPackage*>(element.m_action)) {
    // Package rows correspond directly to the package list, so the bounds check is the only step
    // needed.
    if (uint32_t(row) < package->GetPackages().size()) form = package->GetPackages()[size_t(row)].m_form;
  }
  if (form == nullptr) return false;
  form->OpenDialog(page, false, 0);
  Render();
  return true;
}

bool VLTSceneChart::RemoveAction(VLTSceneAction* action) {
  // Must run while the action is alive, because its type decides which group holds its chart item:
  // timers have boxes, the other types have tables.
  DeleteFrom(action->GetType() == VLTSceneAction::kTimer ? m_timerBoxes : m_actionTables, action);
  std::unique_ptr<VLTSceneAction> removed = m_scene->RemoveAction(action);
  // The scene has given up ownership by now. OnRemoved is the action's last call before it is
  // destroyed at the end of this function.
  if (removed != nullptr) removed->OnRemoved();
  return true;
}

// Removes the phase, its chart items and the actions lying wholly inside it, then closes the gap
// in the phase numbers of the remaining actions. Returns false, with nothing changed, if the phase
// isn't in the scene.
bool VLTSceneChart::RemovePhase(VLTScenePhase* phase) {
  uint32_t position = 0;
  while (position < m_scene->GetPhaseCount() && m_scene->GetPhaseAt(position) != phase) ++position;
  if (position >= m_scene->GetPhaseCount()) return false;
  DeleteFrom(m_phaseHeaders, phase);
  DeleteFrom(m_phaseColumns, phase);
  DeleteFrom(m_phaseTags, phase);
  DeleteFrom(m_startConditionBoxes, phase);
  DeleteFrom(m_completionConditionBoxes, phase);
  // Collected first and removed after the loop, because RemoveAction shortens the list that is
  // being walked by index.
  std::vector<VLTSceneAction*> only;
  for (uint32_t i = 0; i < m_scene->GetActionCount(); ++i) {
    VLTSceneAction* action = m_scene->GetActionAt(i);
    if (action->GetStartPhase() == position && action->GetEndPhase() == position) {
      only.push_back(action);
      continue;
    }
    // Start moves only when it lies after the removed phase, end also when it lies on it. Removing
    // phase 2 turns 3-5 into 2-4, 2-4 into 2-3 and 1-2 into 1-1, while 0-1 stays as it is.
    if (action->GetStartPhase() > position) action->SetStartPhase(uint16_t(action->GetStartPhase() - 1));
    if (action->GetEndPhase() >= position && action->GetEndPhase() > 0) {
      action->SetEndPhase(uint16_t(action->GetEndPhase() - 1));
    }
  }
  for (VLTSceneAction* action : only) RemoveAction(action);
  // Takes ownership, so the phase is destroyed on return. This comes last because the pointer is
  // the key for the chart items above, and position refers to the numbering with the phase still
  // present.
  std::unique_ptr<VLTScenePhase> removed = m_scene->RemovePhase(phase);
  return true;
}

// Removes the actor together with all its actions. The question is put only if ask is set and
// there are actions to lose; a no leaves everything in place but still returns true.
bool VLTSceneChart::RemoveActor(int32_t aliasID, bool ask) {
  std::vector<VLTSceneAction*> actions;
  for (uint32_t i = 0; i < m_scene->GetActionCount(); ++i) {
    if (m_scene->GetActionAt(i)->GetActorAlias() == aliasID) actions.push_back(m_scene->GetActionAt(i));
  }
  if (ask && !actions.empty() &&
      !scene_commands::AskYesNo(nullptr, "This will cause the deletion of one or more actions. Continue?", "警告")) {
    return true;
  }
  // Lanes and labels are filed under a key made from the alias ID, not under the alias address, so
  // this also works for an actor whose alias no longer exists.
  DeleteFrom(m_actorLanes, AliasKey(aliasID));
  DeleteFrom(m_actorLabels, AliasKey(aliasID));
  for (VLTSceneAction* action : actions) RemoveAction(action);
  m_scene->RemoveActor(aliasID);
  return true;
}

bool VLTSceneChart::RemoveItem(uintptr_t item, bool ask) {
  if (m_scene == nullptr) return false;
  // Tag 0 stands for an actor without a resolvable alias. The first one found is removed, and
  // false means there are none left, which is what ends the loop in DropActorsWithoutAlias.
  if (item == 0) {
    for (uint32_t a = 0; a < m_scene->GetActorCount(); ++a) {
      if (GetAlias(m_scene->GetActorAt(a)) == nullptr) return RemoveActor(m_scene->GetActorAt(a), ask);
    }
    return false;
  }
  const Element element = Classify(item);
  switch (element.m_kind) {
    case ElementKind::kPhase:
      return RemovePhase(element.m_phase);
    case ElementKind::kAction:
      return RemoveAction(element.m_action);
    case ElementKind::kActor:
      return RemoveActor(element.m_aliasID, ask);
    default:
      return false;
  }
}

void VLTSceneChart::DropActorsWithoutAlias() {
  // Each pass removes one such actor; the count bounds the passes.
  for (uint32_t pass = m_scene != nullptr ? m_scene->GetActorCount() : 0; pass > 0; --pass) {
    if (!RemoveItem(0, false)) break;
  }
}

// Runs a menu command on the remembered click. False means there is no scene or the command is
// unknown; a command that was recognised but declined or had no effect returns true. Breaking out
// of the switch leads to the final drawing, while an early return skips it.
bool VLTSceneChart::RunCommand(HWND page, int command) {
  if (m_scene == nullptr) return false;
  const Element element = Classify(m_selectedItem);
  const int32_t phase = GetPhaseAtX(m_clickX);
  int32_t actor = GetActorAtY(m_clickY);
  // A selected actor takes precedence over the lane computed from the click's height.
  if (element.m_kind == ElementKind::kActor) actor = element.m_aliasID;
  switch (command) {
    case kNewActorCommand: {
      scene_commands::AliasPickerState state;
      state.scene = m_scene;
      DialogBoxParamA(nullptr, MAKEINTRESOURCEA(189), page, &scene_commands::AliasPickerDialogProc,
                      reinterpret_cast<LPARAM>(&state));
      for (int32_t aliasID : state.chosen) m_scene->AddActor(aliasID);
      break;
    }
    case kAddPhaseCommand:
      AddPhase(nullptr);
      break;
    case kInsertPhaseCommand:
      if (element.m_kind == ElementKind::kPhase) AddPhase(element.m_phase);
      break;
    case kNewDialogueCommand:
    case kNewPackageCommand:
    case kNewTimerCommand: {
      if (phase < 0 || actor < 0) break;
      const uint32_t kind = command == kNewDialogueCommand  ? VLTSceneAction::kDialogue
                            : command == kNewPackageCommand ? VLTSceneAction::kPackage
                                                            : VLTSceneAction::kTimer;
      VLTSceneAction* action = AddNewAction(kind, uint32_t(phase), actor);
      // Draws the new action before its dialog opens; the drawing at the end then picks up the
      // edits. Cancelling the dialog doesn't take the action back, since it is already in the
      // scene.
      Render();
      if (action != nullptr) EditItem(page, reinterpret_cast<uintptr_t>(action));
      break;
    }
    case kCopyActionCommand:
      if (element.m_kind == ElementKind::kAction) CopyAction(element.m_action);
      // Copying changes only the clipboard, so no drawing is needed.
      return true;
    case kPasteActionCommand:
      if (phase >= 0 && actor >= 0) PasteAction(uint32_t(phase), actor);
      break;
    case kEditCommand:
      if (!EditItem(page, m_selectedItem)) return true;
      break;
    case kRemoveCommand: {
      if (element.m_kind == ElementKind::kAction && !scene_commands::AskYesNo(page, "Remove action?", "Please verify")) {
        return true;
      }
      if (element.m_kind == ElementKind::kPhase) {
        bool starts = false;
        for (uint32_t i = 0; i < m_scene->GetActionCount(); ++i) {
          // An action stores its start as a phase number, which is resolved to the phase object
          // for the comparison. Actions that merely run through or end in this phase don't trigger
          // the question.
          const VLTScenePhase* at = m_scene->GetPhaseAt(m_scene->GetActionAt(i)->GetStartPhase());
          starts = starts || at == element.m_phase;
        }
        if (starts && !scene_commands::AskYesNo(page, "This will remove all associated actions. Continue?",
                                                "Please verify")) {
          return true;
        }
      }
      if (!RemoveItem(m_selectedItem, true)) return true;
      // The tag may be the address of an object that has just been destroyed, so it is dropped
      // before another command can use it.
      m_selectedItem = 0;
      break;
    }
    default:
      return false;
  }
  Render();
  return true;
}
