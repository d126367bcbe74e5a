// The scene action dialogs: 3374 (dialogue), 3384 (package) and 3376
// (timer), run modally over one action. Every dialog edits the name, the
// actor and the start and end phases; the phase combos offer only phases
// the action can reach without meeting another action of its kind and
// actor. A phase change that would make the action overlap another one is
// refused on OK with a box; the other fields are still taken.

#include "Mondrel/QRNForms/Quests/VLTScene_EditorDialogs.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Mondrel/QRNForms/Dialogue/DialoguePanel.h"
#include "Mondrel/QRNForms/Dialogue/QRNTopic_Editor.h"
#include "Mondrel/QRNForms/Dialogue/TopicInfoListColumns.h"
#include "Mondrel/QRNForms/FormComponents/ComponentPopupMenu.h"
#include "Mondrel/QRNForms/Quests/FragmentUIHandler.h"
#include "Mondrel/Script/Fragments/FragmentDlg.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNObjectGroup.h"
#include "Mondrel/misc/DialogFramework/QRNFormDialog.h"
#include "Mondrel/misc/MainWindow/MainWindow.h"
#include "Mondrel/misc/ObjectWindow/ObjectWindowCommands.h"
#include "Mondrel/misc/Pickers/QRNDialogPickers.h"
#include "QRNShared/AI/QRNPackage.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/QRNForms/World/ChildFormVersionControl.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopic.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopicInfo.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"
#include "QRNShared/QRNForms/Quests/VLTBaseAlias.h"
#include "QRNShared/QRNForms/Quests/VLTScene.h"
#include "QRNShared/QRNForms/Quests/VLTSceneActionDialogue.h"
#include "QRNShared/QRNForms/Quests/VLTSceneActionPackage.h"
#include "QRNShared/QRNForms/Quests/VLTSceneActionTimer.h"
#include "QRNShared/QRNForms/Quests/VLTScenePhase.h"

namespace VLTSceneDialogs {
namespace {

constexpr const char* kOverlapText = "Scene has overlapping actions. Changes to start and end phase will not be saved.";
constexpr const char* kOverlapCaption = "Error";
// A name's position is the emotion type stored in the action: the combo is filled with the index
// as item data, so "Happy" stands for 5. Reordering the names would change what stored actions
// mean. The array and kEmotionCount must keep the same length, since the fill loop and the range
// check on OK both use the count.
constexpr const char* kEmotionNames[] = {"Neutral", "Anger", "Disgust", "Fear", "Sad", "Happy", "Surprise", "Puzzled"};
constexpr uint32_t kEmotionCount = 8;
// A bit of the topic's own flags, not of the action's. An action without a topic shows the box
// unchecked, and its state is dropped on OK.
constexpr uint8_t kTopicFlagShown = 0x01;
constexpr uint8_t kFormTypePackage = 79;

// Dialogue dialog controls.
constexpr int kLoopingCheck = 5396;
constexpr int kFaceTargetCheck = 5402;
constexpr int kHeadTrackPlayerCheck = 5399;
constexpr int kTopicFlagCheck = 5750;
constexpr int kLoopMinEdit = 5494;
constexpr int kLoopMaxEdit = 5443;
constexpr int kHeadTrackCombo = 1681;
constexpr int kEmotionTypeCombo = 2169;
constexpr int kEmotionValueEdit = 2171;
constexpr int kInfoList = 1449;
constexpr uint16_t kSceneTopicSubtype = 14;  // SCEN
// Package dialog controls.
constexpr int kPackageList = 1018;
constexpr int kMoveUpButton = 4008;
constexpr int kMoveDownButton = 4009;
constexpr uint32_t kPackageMenu = 3135;
constexpr int kDuplicatePackageCommand = 248;
constexpr int kNewPackageCommand = 249;
constexpr int kDeletePackageCommand = 251;
constexpr int kInsertPackageCommand = 40660;

// What the dialog keeps while it is open.
struct ActionDialogState {
  VLTSceneAction* m_action = nullptr;
  // While this is set, a CBN_SELCHANGE from either phase combo counts as handled and does nothing,
  // so filling the combos cannot write a phase into the action.
  bool m_refilling = false;  // the phase combos are being filled
  // The phases as they were when the dialog opened. The phase combos write each choice into the
  // action at once, so after an overlap these two values are the only way back.
  uint16_t m_openedStart = 0;
  uint16_t m_openedEnd = 0;
  // Set only for a timer action with a scene. CloseTimerPane hands it on so that an entry older
  // than the dialog can be told from one the dialog made.
  bool m_hadFragmentEntry = false;  // the scene had a fragment map entry on opening
};

// The pointer is null until WM_INITDIALOG stores it and again once OK or Cancel has closed the
// dialog, so callers must test it. The state itself lives on the stack of OpenSceneActionDialog.
ActionDialogState* ActionStateOf(HWND dialog) {
  return reinterpret_cast<ActionDialogState*>(GetWindowLongPtrA(dialog, DWLP_USER));
}

// Cuts the text at 511 bytes. The buffer starts zeroed, so a missing control gives an empty
// string.
std::string ItemText(HWND dialog, int id) {
  char buffer[512] = {};
  GetDlgItemTextA(dialog, id, buffer, sizeof buffer);
  return buffer;
}

// Four decimals are kept, and OK reads the text back: a stored 0.33333 shows as "0.3333" and is
// 0.3333 after OK, even when nobody touched the field.
void SetFloatText(HWND dialog, int id, float value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.4f", double(value));
  SetDlgItemTextA(dialog, id, buffer);
}

// atof stops at the first character that is not part of a number and gives 0 when there is none:
// "2.5s" reads as 2.5, an empty field as 0.
float FloatText(HWND dialog, int id) { return float(std::atof(ItemText(dialog, id).c_str())); }

bool Checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }
void Check(HWND dialog, int id, bool on) { CheckDlgButton(dialog, id, on ? BST_CHECKED : BST_UNCHECKED); }

// Combo items carry a number in place of a pointer. Going through intptr_t keeps the sign, so -1
// survives the trip to item data and back through ValueOf. The number 0 becomes a null pointer, so
// null data is a real value here (phase 0, emotion 0) and not a sign of "nothing".
void* DataOf(int32_t value) { return reinterpret_cast<void*>(intptr_t(value)); }
int32_t ValueOf(void* data) { return int32_t(reinterpret_cast<intptr_t>(data)); }

// An action of the scene other than this one (nor the one it is a copy of,
// which has its index) of the same kind and actor whose phases meet start-end.
bool WouldOverlap(const VLTSceneAction& action, uint16_t start, uint16_t end) {
  const VLTScene* scene = action.GetScene();
  if (scene == nullptr) return false;
  for (uint32_t i = 0; i < scene->GetActionCount(); ++i) {
    const VLTSceneAction* other = scene->GetActionAt(i);
    // The action being edited may be a copy that is not in the scene's list itself. The pointer
    // test would then miss its original, which the equal index catches.
    if (other == &action || other->GetIndex() == action.GetIndex()) continue;
    if (other->GetType() != action.GetType() || other->GetActorAlias() != action.GetActorAlias()) continue;
    // Both ends are inclusive. Phases 2-4 against 4-6 give max 4 <= min 4, an overlap in phase 4;
    // 2-3 against 4-6 give 4 <= 3, which is none.
    if (std::max(start, other->GetStartPhase()) <= std::min(end, other->GetEndPhase())) return true;
  }
  return false;
}

// Phases count from 0 in the scene and from 1 in the text: phase 0 named "Intro" gives "Phase 1:
// Intro", without a name just "Phase 1". The array is passed by reference so that sizeof is its
// real 300 bytes; a longer text is cut to fit.
void PhaseText(const VLTScene& scene, uint32_t phase, char (&text)[300]) {
  const VLTScenePhase* p = scene.GetPhaseAt(phase);
  const bool named = p != nullptr && !p->GetName().empty();
  std::snprintf(text, sizeof text, "Phase %d%s%s", int(phase + 1), named ? ": " : "", named ? p->GetName().c_str() : "");
}

// Offers the scene's actors, each with its alias ID as item data. An actor whose alias the quest
// does not have still gets a row, with empty text, so its ID can be selected and is kept on OK.
void FillActorCombo(HWND dialog, const VLTSceneAction& action) {
  HWND combo = GetDlgItem(dialog, kActorCombo);
  SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  const VLTScene* scene = action.GetScene();
  if (scene == nullptr) return;
  const QRNQuest* quest = scene->GetParentQuest();
  for (uint32_t i = 0; i < scene->GetActorCount(); ++i) {
    const int32_t id = scene->GetActorAt(i);
    const VLTBaseAlias* alias = quest != nullptr ? quest->GetAliasByID(id) : nullptr;
    ComboBoxAddItem(combo, alias != nullptr ? alias->GetName().c_str() : "", DataOf(id), true);
  }
  ComboBoxSelectByData(combo, DataOf(action.GetActorAlias()));
}

// ---- dialogue ----

void EnableLoopDelays(HWND dialog) {
  // The delay fields follow the box because GetDialogueDialog stores delays only for a looping
  // action. Run once after loading and again on each click of the box.
  const bool looping = Checked(dialog, kLoopingCheck);
  EnableWindow(GetDlgItem(dialog, kLoopMinEdit), looping ? TRUE : FALSE);
  EnableWindow(GetDlgItem(dialog, kLoopMaxEdit), looping ? TRUE : FALSE);
}

// Fills the controls only a dialogue action has. The check boxes must be set before the delay
// fields and the head track combo are enabled or disabled, since those steps read the boxes and
// not the action.
void LoadDialogueDialog(HWND dialog, VLTSceneActionDialogue& action) {
  const uint32_t flags = action.GetFlags();
  Check(dialog, kLoopingCheck, (flags & VLTSceneActionDialogue::kFlagLooping) != 0);
  Check(dialog, kFaceTargetCheck, (flags & VLTSceneActionDialogue::kFlagFaceTarget) != 0);
  Check(dialog, kHeadTrackPlayerCheck, (flags & VLTSceneActionDialogue::kFlagHeadTrackPlayer) != 0);
  const QRNTopic* topic = action.GetTopic();
  Check(dialog, kTopicFlagCheck, topic != nullptr && (topic->GetTopicFlags() & kTopicFlagShown) != 0);
  SetFloatText(dialog, kLoopMinEdit, action.GetLoopMin());
  SetFloatText(dialog, kLoopMaxEdit, action.GetLoopMax());
  EnableLoopDelays(dialog);
  HWND headTrack = GetDlgItem(dialog, kHeadTrackCombo);
  SendMessageA(headTrack, CB_RESETCONTENT, 0, 0);
  // -1 is the alias ID for "no alias", so choosing this row clears the head track target on OK.
  ComboBoxAddItem(headTrack, " NONE ", DataOf(-1), false);
  const QRNQuest* quest = action.GetScene() != nullptr ? action.GetScene()->GetParentQuest() : nullptr;
  // Offers the aliases of the whole quest, not just the scene's actors. Those without a name are
  // left out, as their rows could not be told apart. Without a quest only the " NONE " row
  // remains.
  for (uint32_t i = 0; quest != nullptr && i < quest->GetAliasCount(); ++i) {
    const VLTBaseAlias* alias = quest->GetAliasAt(i);
    if (alias == nullptr || alias->GetName().c_str()[0] == '\0') continue;
    ComboBoxAddItem(headTrack, alias->GetName().c_str(), DataOf(alias->GetAliasID()), true);
  }
  ComboBoxSelectByData(headTrack, DataOf(action.GetHeadTrackAlias()));
  // Tracking the player takes the place of tracking an alias. The combo is only disabled: OK
  // leaves the stored alias as it is while the box is checked, so it is there again when the box
  // is cleared later.
  EnableWindow(headTrack, Checked(dialog, kHeadTrackPlayerCheck) ? FALSE : TRUE);
  HWND emotion = GetDlgItem(dialog, kEmotionTypeCombo);
  SendMessageA(emotion, CB_RESETCONTENT, 0, 0);
  for (uint32_t i = 0; i < kEmotionCount; ++i) ComboBoxAddItem(emotion, kEmotionNames[i], DataOf(int32_t(i)), false);
  ComboBoxSelectByData(emotion, DataOf(int32_t(action.GetEmotionType())));
  SetDlgItemInt(dialog, kEmotionValueEdit, action.GetEmotionValue(), FALSE);
  ClampEditControl(GetDlgItem(dialog, kEmotionValueEdit), 0.0f, 100.0f, true, 0);
  // The columns have to exist before FillInfoList puts rows in. An action without a topic leaves
  // the list empty until InsertInfo makes one.
  TopicInfoListColumns::SetupInfoListColumns(GetDlgItem(dialog, kInfoList), false);
  AttachComponentPopupMenu(dialog, DialoguePanel::kInfoMenu);
  if (QRNTopic* spoken = action.GetTopic()) QRNTopicEditor::FillInfoList(spoken, dialog, nullptr);
}

// Delete on the info list: the selected info's deleted flag flips once it is checked out.
void ToggleSelectedInfoDeleted(HWND dialog, VLTSceneActionDialogue& action) {
  auto* info = static_cast<QRNTopicInfo*>(ListViewGetSelectedData(GetDlgItem(dialog, kInfoList)));
  if (info == nullptr) return;
  // An info someone else has checked out is refused with a message. The check-out below can still
  // fail after this test passes, and the flag must stay untouched then too.
  if (!info->IsNotCheckedOutByOther()) {
    ChildForms::RefuseForChild("Info", *info);
    return;
  }
  if (!info->TryCheckOut()) return;
  // Flipping the flag lets a second Delete on the same info bring it back.
  info->SetDeleted(!info->IsDeleted());
  if (QRNTopic* topic = action.GetTopic()) QRNTopicEditor::FillInfoList(topic, dialog, info);
}

// The scene topic a dialogue action without one gets: filed under the scene's quest.
QRNTopic* CreateSceneTopic(VLTSceneActionDialogue& action) {
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  auto* topic = handler != nullptr ? dynamic_cast<QRNTopic*>(handler->CreateFormByType(kFormTypeDIAL)) : nullptr;
  if (topic == nullptr) return nullptr;
  VLTScene* scene = action.GetScene();
  QRNQuest* quest = scene != nullptr ? scene->GetParentQuest() : nullptr;
  topic->SetQuest(quest);
  handler->AddForm(topic);
  topic->SetSubtype(kSceneTopicSubtype);
  topic->SetAltered(true);
  if (scene != nullptr) topic->AddFormUser(scene);
  if (quest != nullptr) quest->AddTopic(topic);
  // The action holds the new topic from here on, without waiting for OK, so the caller can add
  // infos to it right away.
  action.SetTopic(topic);
  return topic;
}

// Insert on the info list: a new info at the selected one's place (at the
// end without one), opened for editing; a topic is made first when there is none.
void InsertInfo(HWND dialog, VLTSceneActionDialogue& action) {
  QRNTopic* topic = action.GetTopic();
  if (topic == nullptr) topic = CreateSceneTopic(action);
  if (topic == nullptr) return;
  uint32_t position = topic->GetInfoCount();
  auto* selected = static_cast<QRNTopicInfo*>(ListViewGetSelectedData(GetDlgItem(dialog, kInfoList)));
  // The selected info's index is used only when the topic really holds that info at that place.
  // Otherwise the new info goes to the end.
  if (selected != nullptr && topic->GetInfoAt(selected->GetInfoIndex()) == selected) {
    position = selected->GetInfoIndex();
  } else if (topic->GetInfoCount() == 1 && topic->GetInfoAt(0) == nullptr) {
    // A topic can have a single slot with no info in it. The new info then takes place 0; the
    // default would have been the count, 1, behind the empty slot.
    position = 0;
  }
  QRNTopicInfo* info = topic->CreateInfoAt(position);
  if (info == nullptr) return;
  info->SetAltered(true);
  // Filled once so the new row is there while the info's dialog is up, and again after the call so
  // the row shows what was entered.
  QRNTopicEditor::FillInfoList(topic, dialog, info);
  QRNDialog::OpenFormDialog(info, dialog, true, 0);
  QRNTopicEditor::FillInfoList(topic, dialog, info);
}

// Left or Right: with Ctrl the selected infos go to the top or bottom,
// without it the selected info changes places with its neighbour.
void MoveInfos(HWND dialog, VLTSceneActionDialogue& action, bool right) {
  QRNTopic* topic = action.GetTopic();
  if (topic == nullptr) return;
  // GetKeyState sets the high bit while the key is down, which makes the result negative. The low
  // bit is only the toggle state and must not be tested here.
  if (GetKeyState(VK_CONTROL) < 0) {
    QRNTopicEditor::MoveSelectedInfosToEnd(topic, dialog, right);
    return;
  }
  auto* selected = static_cast<QRNTopicInfo*>(ListViewGetSelectedData(GetDlgItem(dialog, kInfoList)));
  DialoguePanel::MoveInfoToNeighbour(topic, dialog, selected, right);
}

// The info list menu's commands, when the menu was opened over the list.
bool HandleInfoMenuCommand(HWND dialog, VLTSceneActionDialogue& action, int command) {
  // New and delete each arrive under two command IDs, which are treated alike. Commands of neither
  // group are left for other handlers by answering false.
  const bool insert = command == DialoguePanel::kNewCommand || command == DialoguePanel::kMenuNewCommand;
  const bool remove = command == DialoguePanel::kDeleteCommand || command == DialoguePanel::kMenuDeleteCommand;
  const bool listCommand = command == DialoguePanel::kDuplicateInfosCommand ||
                           command == DialoguePanel::kMoveInfosToTopicCommand ||
                           command == DialoguePanel::kDuplicateForVoiceTypesCommand;
  if (!insert && !remove && !listCommand) return false;
  // The menu records which control it was opened over. Only the info list's commands are taken
  // here, and the record is cleared at once so that a later command with the same ID does not act
  // on a stale one.
  if (GetComponentPopupMenuControl(dialog, DialoguePanel::kInfoMenu) != kInfoList) return false;
  SetComponentPopupMenuControl(dialog, DialoguePanel::kInfoMenu, 0);
  if (insert) {
    InsertInfo(dialog, action);
  } else if (remove) {
    ToggleSelectedInfoDeleted(dialog, action);
  } else {
    auto* selected = static_cast<QRNTopicInfo*>(ListViewGetSelectedData(GetDlgItem(dialog, kInfoList)));
    DialoguePanel::RunInfoListCommand(dialog, action.GetTopic(), selected, command);
  }
  return true;
}

// Answers true for a notification it has dealt with. The caller then sets the message result to 0
// and stops looking.
bool HandleInfoListNotify(HWND dialog, VLTSceneActionDialogue& action, const NMHDR* header) {
  switch (header->code) {
    case LVN_GETDISPINFOA: {
      auto* display = reinterpret_cast<NMLVDISPINFOA*>(const_cast<NMHDR*>(header));
      // The list asks for a cell's text when it needs it, and the row's data is the info. The text
      // goes straight into the list's own buffer, so a request without a buffer or with no room in
      // it is skipped.
      if ((display->item.mask & LVIF_TEXT) != 0 && display->item.pszText != nullptr && display->item.cchTextMax > 0) {
        TopicInfoListColumns::GetCellText(header->hwndFrom, reinterpret_cast<const QRNTopicInfo*>(display->item.lParam),
                                          display->item.iSubItem, display->item.pszText,
                                          uint32_t(display->item.cchTextMax));
      }
      return true;
    }
    // A double-click with no row selected, as on the empty part of the list, adds an info and does
    // not open one.
    case NM_DBLCLK:
      if (auto* info = static_cast<QRNTopicInfo*>(ListViewGetSelectedData(header->hwndFrom))) {
        QRNDialog::OpenFormDialog(info, dialog, true, 0);
      } else {
        InsertInfo(dialog, action);
      }
      return true;
    case LVN_KEYDOWN: {
      const WORD key = reinterpret_cast<const NMLVKEYDOWN*>(header)->wVKey;
      switch (key) {
        case VK_DELETE: ToggleSelectedInfoDeleted(dialog, action); return true;
        case VK_INSERT: InsertInfo(dialog, action); return true;
        case VK_LEFT:
        case VK_RIGHT: MoveInfos(dialog, action, key == VK_RIGHT); return true;
        default: return false;
      }
    }
    default:
      return false;
  }
}

void GetDialogueDialog(HWND dialog, VLTSceneActionDialogue& action) {
  // Only the three bits with a check box are cleared and set again; the action's other flags pass
  // through unchanged.
  uint32_t flags = action.GetFlags() & ~(VLTSceneActionDialogue::kFlagLooping | VLTSceneActionDialogue::kFlagFaceTarget |
                                         VLTSceneActionDialogue::kFlagHeadTrackPlayer);
  if (Checked(dialog, kLoopingCheck)) flags |= VLTSceneActionDialogue::kFlagLooping;
  if (Checked(dialog, kFaceTargetCheck)) flags |= VLTSceneActionDialogue::kFlagFaceTarget;
  if (Checked(dialog, kHeadTrackPlayerCheck)) flags |= VLTSceneActionDialogue::kFlagHeadTrackPlayer;
  action.SetFlags(flags);
  // Comes after SetFlags because the test asks the action, not the box. When the action does not
  // loop, the text in the fields is ignored and the old delays stay.
  if (action.IsLooping()) action.SetLoopDelays(FloatText(dialog, kLoopMinEdit), FloatText(dialog, kLoopMaxEdit));
  if (!Checked(dialog, kHeadTrackPlayerCheck)) {
    action.SetHeadTrackAlias(ValueOf(ComboBoxGetSelectedData(GetDlgItem(dialog, kHeadTrackCombo))));
  }
  const int32_t type = ValueOf(ComboBoxGetSelectedData(GetDlgItem(dialog, kEmotionTypeCombo)));
  // Text that is not a number reads as 0 and anything above 100 becomes 100, so 250 is stored as
  // 100. This holds even if the edit control's own clamping has not run.
  const uint32_t value = std::min<uint32_t>(GetDlgItemInt(dialog, kEmotionValueEdit, nullptr, FALSE), 100);
  // A type outside 0 to 7 falls back to 0, "Neutral".
  action.SetEmotion(type >= 0 && uint32_t(type) < kEmotionCount ? uint32_t(type) : 0, value);
  if (QRNTopic* topic = action.GetTopic()) {
    // The other topic flags are kept; only the bit behind the check box changes.
    const uint8_t topicFlags = topic->GetTopicFlags();
    topic->SetTopicFlags(Checked(dialog, kTopicFlagCheck) ? uint8_t(topicFlags | kTopicFlagShown)
                                                          : uint8_t(topicFlags & ~kTopicFlagShown));
  }
}

// ---- package ----

void FillPackageList(HWND dialog, const VLTSceneActionPackage& action, int select) {
  // Rebuilds the list in the action's own order, so row n is package n. Moving and deleting use
  // row numbers as positions in the action and depend on this. A select of -1 leaves no row
  // selected.
  HWND list = GetDlgItem(dialog, kPackageList);
  SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  int row = 0;
  for (const AliasFormSlot& slot : action.GetPackages()) {
    // A slot whose form is missing or is no package still gets a row, with an empty name. Skipping
    // it would shift the later rows against the action's positions.
    auto* package = dynamic_cast<QRNPackage*>(slot.m_form);
    const int item = ListViewInsertTextItem(list, package != nullptr ? package->GetEditorID().c_str() : "", row, -1,
                                            slot.m_form);
    char id[16];
    // Eight hex digits, so form 0x1A2B shows as "(00001A2B)"; that is 10 characters and the
    // terminator, within the 16 bytes. An empty slot shows zeros.
    std::snprintf(id, sizeof id, "(%08X)", slot.m_form != nullptr ? slot.m_form->GetFormID() : 0u);
    ListViewSetItemText(list, id, item, 1);
    std::string conditions;
    if (package != nullptr) {
      for (size_t i = 0; i < package->GetConditions().GetCount(); ++i) {
        package->GetConditions().GetItem(i)->BuildText(conditions, 0x7E);
      }
    }
    ListViewSetItemText(list, conditions.empty() ? "None" : conditions.c_str(), item, 2);
    ++row;
  }
  if (select >= 0) ListViewSelectItem(list, select, false);
}

void LoadPackageDialog(HWND dialog, VLTSceneActionPackage& action) {
  HWND list = GetDlgItem(dialog, kPackageList);
  const DWORD styles = LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES;
  // The first value is the mask of styles to change, so extended styles other than these two stay
  // as they are.
  SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, styles, styles);
  RECT client{};
  GetClientRect(list, &client);
  // Leaves room for a vertical scroll bar so the columns do not cause a horizontal one. With a
  // client width of 417 and a bar of 17 this is 396; the columns get 118, 4 and 277, together 399,
  // which fits in the 400 beside the bar.
  const int width = int(client.right - client.left) - GetSystemMetrics(SM_CXVSCROLL) - 4;
  ListViewInsertColumn(list, 0, "Editor ID", width * 3 / 10, LVCFMT_LEFT);
  ListViewInsertColumn(list, 1, "Form ID", 4, LVCFMT_LEFT);
  ListViewInsertColumn(list, 2, "条件", width * 7 / 10, LVCFMT_LEFT);
  FillPackageList(dialog, action, -1);
  AttachComponentPopupMenu(dialog, kPackageMenu);
}

void MoveSelectedPackage(HWND dialog, VLTSceneActionPackage& action, bool down) {
  const int selected = ListViewGetSelectedIndex(GetDlgItem(dialog, kPackageList));
  if (selected < 0) return;
  const int other = down ? selected + 1 : selected - 1;
  // Moving the first package up or the last one down does nothing. The negative test has to come
  // first, since -1 cast to size_t would be a huge number.
  if (other < 0 || size_t(other) >= action.GetPackages().size()) return;
  action.SwapPackages(size_t(selected), size_t(other));
  // Selects the package at its new place, so repeated moves carry the same package along.
  FillPackageList(dialog, action, other);
}

bool IsListed(const VLTSceneActionPackage& action, const QRNForm* package) {
  for (const AliasFormSlot& slot : action.GetPackages()) {
    if (slot.m_form == package) return true;
  }
  return false;
}

// Appends a package the action does not hold yet; the scene becomes its user.
void AppendPackage(HWND dialog, VLTSceneActionPackage& action, QRNForm* package) {
  // Callers pass whatever they have: a null from a failed duplicate and a package already in the
  // list both end here without a change.
  if (package == nullptr || IsListed(action, package)) return;
  action.AddPackage(package);
  // A temporary scene is not entered as a user of the package.
  if (VLTScene* scene = action.GetScene(); scene != nullptr && !scene->IsTemporary()) package->AddFormUser(scene);
  FillPackageList(dialog, action, int(action.GetPackages().size()) - 1);
}

// 248: a filed duplicate of the selected package, appended.
void DuplicateSelectedPackage(HWND dialog, VLTSceneActionPackage& action) {
  auto* package = static_cast<QRNForm*>(ListViewGetSelectedData(GetDlgItem(dialog, kPackageList)));
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  if (package == nullptr || handler == nullptr) return;
  QRNDuplicateMap map(37);
  QRNForm* copy = package->CreateDuplicate(true, &map);
  if (copy != nullptr) {
    handler->AddForm(copy);
    copy->SetAltered(true);
  }
  // Runs whether or not a copy was made, so the map is finished on both paths.
  QRNForm::FinishDuplicates(&map);
  AppendPackage(dialog, action, copy);
}

// 249: a new package owned by the scene's quest, made in the package
// dialog; filed and appended on OK, dropped on Cancel.
void CreateNewPackage(HWND dialog, VLTSceneActionPackage& action) {
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  auto* package = handler != nullptr ? dynamic_cast<QRNPackage*>(handler->CreateFormByType(kFormTypePackage)) : nullptr;
  if (package == nullptr) return;
  VLTScene* scene = action.GetScene();
  package->SetOwnerQuest(scene != nullptr ? scene->GetParentQuest() : nullptr);
  // 0 means the dialog was cancelled. The package has not been filed with the data handler yet, so
  // deleting it is enough; filing it before the dialog would need undoing here.
  if (QRNDialog::OpenFormDialog(package, dialog, true, 1) == 0) {
    delete package;
    return;
  }
  handler->AddForm(package);
  AppendPackage(dialog, action, package);
}

// Forms dragged onto the list: packages not listed yet, templates excepted.
void DropPackages(HWND dialog, VLTSceneActionPackage& action) {
  QRNObjectGroup& group = ObjectWindow::GetDragGroup();
  // Other kinds of form in the group are passed over without a message, and AppendPackage drops
  // packages already listed. The group is cleared at the end even when nothing was taken.
  for (QRNForm* form : group) {
    auto* package = form != nullptr && form->GetFormType() == kFormTypePackage ? dynamic_cast<QRNPackage*>(form) : nullptr;
    if (package != nullptr && package->GetPackageType() != QRNPackage::kTypeTemplate) AppendPackage(dialog, action, package);
  }
  group.Clear(false);
}

// The candidates are not compared with the action's list; AppendPackage ignores one it already
// holds. A cancelled choice comes back as null.
void InsertPackage(HWND dialog, VLTSceneActionPackage& action) {
  QXTArray<QRNForm*> packages;
  QRNDialog::CollectBoundObjectsOfType(kFormTypePackage, packages);
  QRNForm* chosen = QRNDialog::ShowFormSelectionDialog(dialog, nullptr, &packages, nullptr, nullptr, false);
  if (chosen == nullptr || chosen->GetFormType() != kFormTypePackage) return;
  AppendPackage(dialog, action, chosen);
}

void DeleteSelectedPackages(HWND dialog, VLTSceneActionPackage& action) {
  HWND list = GetDlgItem(dialog, kPackageList);
  // Goes from the last row to the first, because the list control keeps its old rows until the
  // refill at the end. With rows 1 and 3 selected, 3 is removed and then 1, each still at its own
  // position. Going forwards, removing 1 would move the old 3 to position 2 and the wrong package
  // would go.
  for (int row = int(action.GetPackages().size()) - 1; row >= 0; --row) {
    if ((SendMessageA(list, LVM_GETITEMSTATE, WPARAM(row), LVIS_SELECTED) & LVIS_SELECTED) == 0) continue;
    // Read before the removal, since afterwards the slot at this position is another one or gone.
    QRNForm* package = action.GetPackages()[size_t(row)].m_form;
    action.RemovePackageAt(size_t(row));
    if (VLTScene* scene = action.GetScene(); scene != nullptr && package != nullptr) package->RemoveFormUser(scene);
  }
  FillPackageList(dialog, action, -1);
}

// The list menu's commands, when the menu was opened over the list.
bool HandlePackageMenuCommand(HWND dialog, VLTSceneActionPackage& action, int command) {
  if (command != kDuplicatePackageCommand && command != kNewPackageCommand && command != kDeletePackageCommand &&
      command != kInsertPackageCommand) {
    return false;
  }
  if (GetComponentPopupMenuControl(dialog, kPackageMenu) != kPackageList) return false;
  // Cleared before the command runs, as some commands open a dialog of their own and the record
  // should not outlast this one use.
  SetComponentPopupMenuControl(dialog, kPackageMenu, 0);
  switch (command) {
    case kDuplicatePackageCommand: DuplicateSelectedPackage(dialog, action); break;
    case kNewPackageCommand: CreateNewPackage(dialog, action); break;
    case kDeletePackageCommand: DeleteSelectedPackages(dialog, action); break;
    default: InsertPackage(dialog, action); break;
  }
  return true;
}

// Handles what only the package dialog knows: the list's menu, form drops, the move buttons and
// the list's keys. A false answer sends the message on to the OK and Cancel handling of the dialog
// procedure.
bool HandlePackageMessage(HWND dialog, VLTSceneActionPackage& action, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CONTEXTMENU && reinterpret_cast<HWND>(wParam) == GetDlgItem(dialog, kPackageList)) {
    ShowComponentPopupMenu(dialog, kPackageMenu, kPackageList);
    return true;
  }
  // A high word of 0 means a menu command, but BN_CLICKED is 0 as well, so button clicks pass
  // through here too. They are told apart by ID: the menu handler answers false for IDs that are
  // not its own, and the move buttons are reached below.
  if (message == WM_COMMAND && HIWORD(wParam) == 0 && HandlePackageMenuCommand(dialog, action, LOWORD(wParam))) return true;
  if (message == QRNDialog::kAcceptsFormDropMessage) {
    // A dialog procedure's return value only says whether a message was handled, so the answer
    // itself goes into DWLP_MSGRESULT. The low byte of wParam is the form type being offered.
    SetWindowLongPtrA(dialog, DWLP_MSGRESULT, (wParam & 0xFF) == kFormTypePackage ? 1 : 0);
    return true;
  }
  if (message == kTakeDragGroupMessage && lParam != 0) {
    const POINT point = *reinterpret_cast<const POINT*>(lParam);
    RECT rect{};
    GetWindowRect(GetDlgItem(dialog, kPackageList), &rect);
    // The point is compared in screen coordinates, as GetWindowRect gives them. A drop outside the
    // list is left unhandled and the drag group is not touched.
    if (!PtInRect(&rect, point)) return false;
    DropPackages(dialog, action);
    return true;
  }
  if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
    if (LOWORD(wParam) == kMoveUpButton || LOWORD(wParam) == kMoveDownButton) {
      MoveSelectedPackage(dialog, action, LOWORD(wParam) == kMoveDownButton);
      return true;
    }
    return false;
  }
  if (message != WM_NOTIFY) return false;
  const auto* header = reinterpret_cast<const NMHDR*>(lParam);
  if (header == nullptr || int(header->idFrom) != kPackageList) return false;
  if (header->code == NM_DBLCLK) {
    if (auto* package = static_cast<QRNForm*>(ListViewGetSelectedData(header->hwndFrom))) {
      QRNDialog::OpenFormDialog(package, dialog, true, 0);
    }
    return true;
  }
  if (header->code != LVN_KEYDOWN) return false;
  const auto* key = reinterpret_cast<const NMLVKEYDOWN*>(lParam);
  switch (key->wVKey) {
    // Left moves the package up and Right moves it down, like the two buttons.
    case VK_LEFT: MoveSelectedPackage(dialog, action, false); return true;
    case VK_RIGHT: MoveSelectedPackage(dialog, action, true); return true;
    case VK_INSERT: InsertPackage(dialog, action); return true;
    case VK_DELETE: DeleteSelectedPackages(dialog, action); return true;
    default: return false;
  }
}

// ---- timer ----

void LoadTimerDialog(HWND dialog, ActionDialogState& state, VLTSceneActionTimer& timer) {
  SetFloatText(dialog, kTimerSecondsEdit, timer.GetSeconds());
  VLTScene* scene = timer.GetScene();
  if (scene == nullptr) return;
  // Has to be noted before the pane is created. Taken later, it could no longer show whether the
  // entry was there before the dialog.
  state.m_hadFragmentEntry = HasFragmentEntry(scene);
  CreateFragmentPane(GetTimerFragmentPane(scene, &timer), dialog, kTimerFragmentPlaceholder,
                     new FragmentUIHandler(dialog, scene, timer.GetIndex()));
}

// Closes the timer's pane (its fragment stays with the action). A fragment
// map entry the dialog made goes when no fragment is left to use it: the
// action's own counts only when OK takes it.
void CloseTimerPane(ActionDialogState& state, bool ok) {
  auto* timer = dynamic_cast<VLTSceneActionTimer*>(state.m_action);
  if (timer == nullptr || timer->GetScene() == nullptr) return;
  MRScript::FragmentDlg* pane = GetTimerFragmentPane(timer->GetScene(), timer);
  pane->Destroy();
  MRScript::FragmentScriptInfo::Pointer fragment;
  pane->GetFragmentText(fragment);
  // On Cancel the pane's text does not count, so the last argument is false even when something
  // was typed. On OK it is true only when there is a fragment.
  DropUnusedFragmentEntry(timer->GetScene(), state.m_hadFragmentEntry, ok && fragment);
}

// ---- shared ----

void LoadDialog(HWND dialog, ActionDialogState& state) {
  VLTSceneAction* action = state.m_action;
  // Noted before the phase combos are filled and can change anything. GetDialog compares with
  // these values and falls back to them.
  state.m_openedStart = action->GetStartPhase();
  state.m_openedEnd = action->GetEndPhase();
  // The same limit as the cut in GetDialog, so a name typed here is stored whole.
  SendDlgItemMessageA(dialog, kNameEdit, EM_LIMITTEXT, 255, 0);
  SetDlgItemTextA(dialog, kNameEdit, action->GetName().c_str());
  FillActorCombo(dialog, *action);
  state.m_refilling = true;
  FillPhaseCombos(action, dialog);
  state.m_refilling = false;
  if (auto* dialogue = dynamic_cast<VLTSceneActionDialogue*>(action)) LoadDialogueDialog(dialog, *dialogue);
  if (auto* package = dynamic_cast<VLTSceneActionPackage*>(action)) LoadPackageDialog(dialog, *package);
  if (auto* timer = dynamic_cast<VLTSceneActionTimer*>(action)) LoadTimerDialog(dialog, state, *timer);
}

// Reads the controls back into the action. The phases are not read from their combos, because each
// choice was stored when it was made; here they are only checked and, if need be, put back.
void GetDialog(HWND dialog, ActionDialogState& state) {
  VLTSceneAction* action = state.m_action;
  action->SetName(ItemText(dialog, kNameEdit).substr(0, 255).c_str());
  const uint16_t start = action->GetStartPhase();
  const uint16_t end = action->GetEndPhase();
  // An action whose phases were left alone is not tested, so one that already overlapped when the
  // dialog opened brings up no message.
  const bool moved = start != state.m_openedStart || end != state.m_openedEnd;
  if (moved && WouldOverlap(*action, start, end)) {
    MessageBoxA(dialog, kOverlapText, kOverlapCaption, MB_OK | MB_ICONERROR);
    // Both phases go back together, even if only one was changed, since the opened pair is the
    // last one known to belong together.
    action->SetStartPhase(state.m_openedStart);
    action->SetEndPhase(state.m_openedEnd);
  }
  HWND actor = GetDlgItem(dialog, kActorCombo);
  // With no row selected the action keeps the actor it had.
  if (SendMessageA(actor, CB_GETCURSEL, 0, 0) >= 0) action->SetActorAlias(ValueOf(ComboBoxGetSelectedData(actor)));
  if (auto* dialogue = dynamic_cast<VLTSceneActionDialogue*>(action)) GetDialogueDialog(dialog, *dialogue);
  if (auto* timer = dynamic_cast<VLTSceneActionTimer*>(action)) timer->SetSeconds(FloatText(dialog, kTimerSecondsEdit));
}

// Runs for both OK and Cancel, while the dialog's controls still exist. OK must call GetDialog
// first. For actions other than timers the pane step does nothing.
void CloseDialog(HWND dialog, ActionDialogState& state, bool ok) {
  CloseTimerPane(state, ok);
  // The package list's menu lives in the dialog's extra list.
  QRNDialog::DestroyExtraList(dialog);
}

// The base and the kinds' own messages; true when handled.
bool HandleDialogMessage(HWND dialog, ActionDialogState& state, UINT message, WPARAM wParam, LPARAM lParam) {
  VLTSceneAction* action = state.m_action;
  if (message == WM_COMMAND) {
    const int id = LOWORD(wParam);
    if ((id == kStartPhaseCombo || id == kEndPhaseCombo) && HIWORD(wParam) == CBN_SELCHANGE) {
      if (state.m_refilling) return true;
      const int32_t phase = ValueOf(ComboBoxGetSelectedData(GetDlgItem(dialog, id)));
      if (phase >= 0) {
        // The choice goes into the action at once because FillPhaseCombos works out both lists
        // from the action's current phases.
        if (id == kStartPhaseCombo) action->SetStartPhase(uint16_t(phase));
        if (id == kEndPhaseCombo) action->SetEndPhase(uint16_t(phase));
      }
      state.m_refilling = true;
      // Both combos are filled again, since each one's choices depend on the phase picked in the
      // other.
      FillPhaseCombos(action, dialog);
      state.m_refilling = false;
      return true;
    }
    if (dynamic_cast<VLTSceneActionDialogue*>(action) != nullptr && HIWORD(wParam) == BN_CLICKED) {
      if (id == kLoopingCheck) {
        EnableLoopDelays(dialog);
        return true;
      }
      if (id == kHeadTrackPlayerCheck) {
        // The combo's state follows the box at once, as LoadDialogueDialog sets it on opening.
        EnableWindow(GetDlgItem(dialog, kHeadTrackCombo), Checked(dialog, kHeadTrackPlayerCheck) ? FALSE : TRUE);
        return true;
      }
    }
  }
  if (auto* dialogue = dynamic_cast<VLTSceneActionDialogue*>(action)) {
    if (message == WM_CONTEXTMENU && reinterpret_cast<HWND>(wParam) == GetDlgItem(dialog, kInfoList)) {
      ShowComponentPopupMenu(dialog, DialoguePanel::kInfoMenu, kInfoList);
      return true;
    }
    if (message == WM_COMMAND && HIWORD(wParam) == 0 && HandleInfoMenuCommand(dialog, *dialogue, LOWORD(wParam))) {
      return true;
    }
  }
  if (auto* dialogue = dynamic_cast<VLTSceneActionDialogue*>(action); dialogue != nullptr && message == WM_NOTIFY) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header != nullptr && int(header->idFrom) == kInfoList && HandleInfoListNotify(dialog, *dialogue, header)) {
      SetWindowLongPtrA(dialog, DWLP_MSGRESULT, 0);
      return true;
    }
  }
  if (auto* package = dynamic_cast<VLTSceneActionPackage*>(action)) {
    if (HandlePackageMessage(dialog, *package, message, wParam, lParam)) return true;
  }
  return false;
}

}  // namespace

// 0 stands for "no dialog": a null action or a type without a template. OpenSceneActionDialog then
// answers false without opening anything.
int GetActionDialogTemplate(const VLTSceneAction* action) {
  if (action == nullptr) return 0;
  switch (action->GetType()) {
    case VLTSceneAction::kDialogue: return kDialogueActionTemplate;
    case VLTSceneAction::kPackage: return kPackageActionTemplate;
    case VLTSceneAction::kTimer: return kTimerActionTemplate;
  }
  return 0;
}

// True only when the dialog was closed with OK. Cancel ends it with 0, and a dialog that could not
// be created gives no 1 either. The state can live on the stack because the call does not return
// before the dialog has ended.
bool OpenSceneActionDialog(VLTSceneAction* action, HWND parent) {
  const int templateID = GetActionDialogTemplate(action);
  if (templateID == 0) return false;
  ActionDialogState state;
  state.m_action = action;
  return DialogBoxParamA(MainWindow::GetDialogInstance(), MAKEINTRESOURCEA(templateID), parent,
                         &SceneActionDialogProc, LPARAM(&state)) == 1;
}

INT_PTR CALLBACK SceneActionDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* state = reinterpret_cast<ActionDialogState*>(lParam);
    SetWindowLongPtrA(dialog, DWLP_USER, LONG_PTR(state));
    if (state != nullptr && state->m_action != nullptr) LoadDialog(dialog, *state);
    ShowWindow(dialog, SW_SHOW);
    return TRUE;
  }
  // Windows sends some messages, such as WM_SETFONT, before WM_INITDIALOG. The state is still null
  // then and they are left to the default handling.
  ActionDialogState* state = ActionStateOf(dialog);
  if (state == nullptr || state->m_action == nullptr) return FALSE;
  // The action's own handlers come first; OK and Cancel are looked at only when none of them took
  // the message.
  if (HandleDialogMessage(dialog, *state, message, wParam, lParam)) return TRUE;
  if (message != WM_COMMAND) return FALSE;
  if (LOWORD(wParam) == IDOK) {
    GetDialog(dialog, *state);
    CloseDialog(dialog, *state, true);
    // Cleared after CloseDialog, which needs the state, and before the dialog goes. Messages that
    // still arrive while it is destroyed then find no state and touch nothing.
    SetWindowLongPtrA(dialog, DWLP_USER, 0);
    EndDialog(dialog, 1);
    return TRUE;
  }
  if (LOWORD(wParam) == IDCANCEL) {
    CloseDialog(dialog, *state, false);
    SetWindowLongPtrA(dialog, DWLP_USER, 0);
    EndDialog(dialog, 0);
    return TRUE;
  }
  return FALSE;
}

// Rebuilds both phase combos from the action's current phases and selects those phases again. With
// a null action or no scene, both combos stay empty. Callers set m_refilling around it so that the
// selection is not taken for a user's choice.
void FillPhaseCombos(VLTSceneAction* action, HWND dialog) {
  HWND startCombo = GetDlgItem(dialog, kStartPhaseCombo);
  HWND endCombo = GetDlgItem(dialog, kEndPhaseCombo);
  SendMessageA(startCombo, CB_RESETCONTENT, 0, 0);
  SendMessageA(endCombo, CB_RESETCONTENT, 0, 0);
  const VLTScene* scene = action != nullptr ? action->GetScene() : nullptr;
  if (scene == nullptr) return;
  const uint32_t s = action->GetStartPhase();
  const uint32_t e = action->GetEndPhase();
  const uint32_t kind = action->GetType();
  const int32_t actor = action->GetActorAlias();
  // An empty range counts as free. The callers below pass only phases outside the action's present
  // span, so the action is not blocked by the phases it covers itself.
  auto freeFromTo = [&](uint32_t from, uint32_t to) {  // every phase j with from <= j < to
    for (uint32_t j = from; j < to; ++j) {
      if (!scene->IsPhaseFreeForActor(kind, actor, j)) return false;
    }
    return true;
  };
  for (uint32_t i = 0; i < scene->GetPhaseCount(); ++i) {
    char text[300];
    PhaseText(*scene, i, text);
    // Take an action over phases 3-5 and another of its kind and actor in phase 1. Start 2 is
    // offered as phase 2 is free; 1 and 0 are not, since both ranges contain phase 1. Starts 4 and
    // 5 only shorten the action, so their ranges are empty and they pass; 6 lies past the end. The
    // current start is offered in every case.
    if (i == s || (i <= e && freeFromTo(i, std::min(s, e)))) ComboBoxAddItem(startCombo, text, DataOf(int32_t(i)), true);
    // The mirror of the start: for the same action with another one in phase 7, ends 3 and 4
    // shorten it, 5 is the current end and 6 is free. End 7 is refused because the range 6 to 7
    // contains the taken phase, and so is every later end.
    if (i == e || (i >= s && freeFromTo(std::max(s, e) + 1, i + 1))) {
      ComboBoxAddItem(endCombo, text, DataOf(int32_t(i)), true);
    }
  }
  // Selected by phase number and not by row, because phases that are not offered leave gaps: with
  // starts 2 to 5 on offer, phase 3 is not in row 3.
  ComboBoxSelectByData(startCombo, DataOf(int32_t(s)));
  ComboBoxSelectByData(endCombo, DataOf(int32_t(e)));
}

}  // namespace VLTSceneDialogs
