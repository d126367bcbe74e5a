/*
 * Drives the dialog of one topic info: it fills the controls, routes their messages and reads them
 * back into the info. Install registers the entry points with QRNTopicInfo, so SetFormDialog,
 * HandleMessage, GetFormDialog and CloseFormDialog run as callbacks over the life of a window.
 * Edits to responses, links, the prompt, the walk-away topic and the shared info reach the info as
 * they happen, while reset time, favor level and speaker are stored only by GetFormDialog. Both
 * lists hold callback rows that carry just an index or a form pointer; their texts are fetched
 * when the list asks, so a changed info needs its list filled again. A set of windows being
 * filled, shared by all open dialogs, keeps the filling's own notifications from being taken for
 * edits.
 */
#include "Mondrel/QRNForms/Dialogue/QRNTopicInfo_Editor.h"

#include <cstdio>
#include <set>
#include <string>

#include "Mondrel/QRNForms/AI/ConditionsPanel.h"
#include "Mondrel/QRNForms/Dialogue/ResponseWindow.h"
#include "Mondrel/QRNForms/Dialogue/TopicPickers.h"
#include "Mondrel/QRNForms/Quests/QuestItemCounter.h"
#include "Mondrel/Script/Fragments/FragmentEntryWatch.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNDialogFillers.h"
#include "Mondrel/misc/DialogFramework/QRNObjectGroup.h"
#include "Mondrel/misc/ObjectWindow/ObjectWindowCommands.h"
#include "Mondrel/misc/Pickers/QRNDialogPickers.h"
#include "QRNShared/AI/QRNCondition.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/QRNForms/Character/QRNActorBase.h"
#include "QRNShared/QRNForms/Dialogue/DialogueSubtypeTable.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopic.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopicInfo.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"
#include "QXCore/QXString.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/Setting.h"
#include "QXResource/FilePathUtilities.h"

#include "Platform/Win32/Win32CommonControls.h"

namespace {

using InfoEditor = QRNTopicInfoEditor;

// The localization settings are registered once each by the code that owns
// them (the response window, the dialogue panel); the dialog only reads them.
constexpr const char* kInfoAllowExtendedTextSetting = "bAllowExtendedText:Localization";
constexpr const char* kInfoExtendedTopicLengthSetting = "iExtendedTopicLength:Localization";

// Posted by the fill of a dialog whose info has nothing to say: the response
// window opens for a first response once the dialog is up.
constexpr UINT kOpenFirstInfoResponseMessage = WM_APP + 369;

// The position in this array is the stored favor level and the item data in the combo, so
// reordering the names would change what existing levels mean.
constexpr const char* kInfoFavorLevelNames[] = {"None", "Small", "Medium", "Large"};
constexpr int kInfoPromptBoldAbove = 40;
constexpr float kInfoHoursPerDay = 24.0f;
constexpr int kInfoResetTimeDecimals = 2;

// The check boxes that show one info flag each (1595 shows NoLipFile inverted).
constexpr struct {
  // SetFormDialog checks the boxes from this table and GetFormDialog writes the flags back from
  // it, so a pair added here is both loaded and saved.
  int m_box;
  uint16_t m_flag;
} kInfoFlagBoxes[] = {
    {InfoEditor::kGoodbyeBox, QRNTopicInfo::kFlagGoodbye},
    {InfoEditor::kRandomBox, QRNTopicInfo::kFlagRandom},
    {InfoEditor::kSayOnceBox, QRNTopicInfo::kFlagSayOnce},
    {InfoEditor::kRandomEndBox, QRNTopicInfo::kFlagRandomEnd},
    {InfoEditor::kForceSubtitleBox, QRNTopicInfo::kFlagForceSubtitle},
    {InfoEditor::kCanMoveWhileGreetingBox, QRNTopicInfo::kFlagCanMoveWhileGreeting},
    {InfoEditor::kPostProcessBox, QRNTopicInfo::kFlagPostProcess},
    {InfoEditor::kSpendsFavorPointsBox, QRNTopicInfo::kFlagSpendsFavorPoints},
    {InfoEditor::kTriggerBox, QRNTopicInfo::kFlagTrigger},
    {InfoEditor::kSingleLinkToBox, QRNTopicInfo::kFlagSingleLinkTo},
    {InfoEditor::kWalkAwayBox, QRNTopicInfo::kFlagWalkAway},
    {InfoEditor::kWalkAwayInvisibleBox, QRNTopicInfo::kFlagWalkAwayInvisibleInMenu},
};

// The windows whose controls are being filled: their change and focus
// notifications are the filling's own and edit nothing.
std::set<HWND>& FillingInfoWindows() {
  // One set serves every dialog, keyed by window, so filling one info's dialog does not mute the
  // commands of another that is open at the same time.
  static std::set<HWND> windows;
  return windows;
}

bool InfoHasFlag(const QRNTopicInfo* info, uint16_t flag) { return (info->GetInfoFlags() & flag) != 0; }

// The arithmetic runs in int, where ~flag also sets the upper bits; the cast brings the result
// back to 16 bits. Clearing 0x0004 in 0x0005 leaves 0x0001 and no other flag is touched.
void InfoSetFlag(QRNTopicInfo* info, uint16_t flag, bool on) {
  info->SetInfoFlags(uint16_t(on ? (info->GetInfoFlags() | flag) : (info->GetInfoFlags() & ~flag)));
}

void CheckInfoBox(HWND window, int box, bool on) { CheckDlgButton(window, box, on ? BST_CHECKED : BST_UNCHECKED); }

// An info without an owner topic yields kSubtypeCount in place of a real subtype, so callers can
// compare the result without a null check of their own.
uint16_t InfoOwnerSubtype(const QRNTopicInfo* info) {
  return info->GetOwnerTopic() != nullptr ? info->GetOwnerTopic()->GetSubtype() : DialogueSubtypeTable::kSubtypeCount;
}

bool IsInfoOfSharedInfoTopic(const QRNTopicInfo* info) { return InfoOwnerSubtype(info) == InfoEditor::kSharedInfoSubtype; }

// L: the prompt's limit with its terminator.
int InfoPromptLimit() {
  const INISettingCollection* settings = INISettingCollection::GetSingleton();
  const Setting* allow = settings->Find(kInfoAllowExtendedTextSetting);
  // With extended text off or its setting not registered, 81 leaves 80 characters for the prompt,
  // since callers subtract the terminator.
  if (allow == nullptr || !allow->GetBool()) return 81;
  const Setting* length = settings->Find(kInfoExtendedTopicLengthSetting);
  // A length of 1 or less would leave no room for text, so it falls back to 50 just as a missing
  // setting does. A setting of 150 gives 149 usable characters.
  return length != nullptr && length->GetInt() > 1 ? length->GetInt() : 50;
}

// Counts the text in the edit box and not the info's prompt, because the info gets the text only
// when the box loses the focus or the dialog is read back.
void ShowInfoPromptCounter(HWND window) {
  QXString prompt;
  GetDlgItemString(window, InfoEditor::kPromptEdit, prompt);
  QuestItemCounter::ShowItemCounter(window, InfoEditor::kPromptCounter, int(prompt.GetLength()), kInfoPromptBoldAbove,
                                    InfoPromptLimit() - 1);
}

// The row data of a response: its index + 1 (0 is no row).
void* InfoResponseRowData(size_t index) { return reinterpret_cast<void*>(uintptr_t(index + 1)); }

// The info whose responses the list shows: the shared info's when there is one.
const QRNTopicInfo* InfoListedResponsesInfo(const QRNTopicInfo* info) {
  return info->GetSharedInfo() != nullptr ? info->GetSharedInfo() : info;
}

const QRNResponse* InfoResponseOfRow(const QRNTopicInfo* info, const void* row) {
  // The lookup goes through the listed info, so the same row number finds the shared info's
  // response when one is set. Row data 0 and rows past the end, such as a stale row after the
  // responses shrank, give null. The pointer leads into the vector and must not be kept across an
  // insert or removal.
  const std::vector<QRNResponse>& responses = InfoListedResponsesInfo(info)->GetResponses();
  const uintptr_t index = uintptr_t(row);
  return index >= 1 && index <= responses.size() ? &responses[index - 1] : nullptr;
}

// A missing list counts as having no selection; callers treat a negative row as nothing to do.
int SelectedInfoListRow(HWND list) { return list != nullptr ? ListViewGetSelectedIndex(list) : -1; }

// The button's caption doubles as the display of the chosen model: its editor ID, or the general
// caption when there is no model or the model has no ID.
void ShowInfoOutputModel(const QRNTopicInfo* info, HWND window) {
  const QRNForm* model = info->GetONAMForm();
  const char* id = model != nullptr ? model->GetFormEditorID() : nullptr;
  SetDlgItemTextA(window, InfoEditor::kOutputModelButton, id != nullptr && id[0] != '\0' ? id : "Audio Output Override");
}

// The link controls' enabled states and the label of the dialogue panel.
void EnableInfoLinkControls(const QRNTopicInfo* info, HWND window) {
  const uint8_t category = info->GetTopicCategory();
  const bool linked = category == 0 || category == 1 || category == 3 || category == 5;
  EnableDlgItem(window, InfoEditor::kLinkToList, linked);
  SetDlgItemTextA(window, InfoEditor::kLinkToLabel, category == 0 ? "Choices" : "Link To");
  const bool walkAway = InfoHasFlag(info, QRNTopicInfo::kFlagWalkAway);
  EnableDlgItem(window, InfoEditor::kWalkAwayCombo, walkAway);
  // The invisible option needs a walk-away topic and is locked while SingleLinkTo is set.
  // OnInfoSingleLinkTo and OnInfoWalkAway apply the same rule after clicks, so the three must stay
  // in step.
  EnableDlgItem(window, InfoEditor::kWalkAwayInvisibleBox, walkAway && !InfoHasFlag(info, QRNTopicInfo::kFlagSingleLinkTo));
}

// SingleLinkTo checked: the list keeps its first topic and the walk-away topic.
void CutInfoLinksToSingle(QRNTopicInfo* info) {
  // Both topics are taken before the list is cleared, because the first one is read out of that
  // list. Links A, B, C with walk-away topic C become A, C; with walk-away topic A only A remains,
  // as it is not added twice. The index size_t(-1) appends.
  QRNForm* walkAway = info->GetWalkAwayTopic();
  QRNForm* first = info->GetLinkToTopics().empty() ? nullptr : info->GetLinkToTopics().front().m_form;
  info->ClearLinkToTopics();
  if (first != nullptr) info->InsertLinkToTopicAt(size_t(-1), first);
  if (walkAway != nullptr && walkAway != first) info->InsertLinkToTopicAt(size_t(-1), walkAway);
}

void MoveSelectedInfoResponse(QRNTopicInfo* info, HWND window, bool down) {
  HWND list = GetDlgItem(window, InfoEditor::kResponseList);
  const int row = SelectedInfoListRow(list);
  // When MoveResponse reports that nothing moved, the list is left alone and keeps its selection.
  if (row < 0 || !info->MoveResponse(size_t(row), down)) return;
  InfoEditor::FillResponseList(info, window);
  // Filling the list dropped the selection, so the moved response is selected in its new place;
  // response 2 moved down is selected as row 3. A repeated key press then goes on moving the same
  // response.
  ListViewClickItem(list, down ? row + 1 : row - 1);
}

void DeleteSelectedInfoResponse(QRNTopicInfo* info, HWND window) {
  const int row = SelectedInfoListRow(GetDlgItem(window, InfoEditor::kResponseList));
  if (row < 0) return;
  // The row number can serve as the response index because FillResponseList adds rows in response
  // order. That holds only while the list shows the info's own responses, so both callers first
  // check that no shared info is set.
  info->RemoveResponse(size_t(row));
  InfoEditor::FillResponseList(info, window);
}

// A second response window is refused.
bool RefuseSecondInfoResponseWindow(HWND window) {
  // A true result means the user has already seen the message and the caller must stop.
  if (!ResponseWindow::IsOpen()) return false;
  MessageBoxA(window, "Cannot open multiple response windows currently.", nullptr, MB_OK);
  return true;
}

// Insert in the response list: refused where only one response is allowed;
// else the response window edits a new response, which joins the list when
// OK leaves it a text.
void InsertInfoResponse(QRNTopicInfo* info, HWND window) {
  const uint8_t category = info->GetTopicCategory();
  // Categories 0 and 2 and the infos of a SharedInfo topic may hold several responses. Elsewhere
  // the first response is accepted and the second is refused.
  if (!info->GetResponses().empty() && category != 0 && category != 2 && !IsInfoOfSharedInfoTopic(info)) {
    MessageBoxA(window, "Only one response per info is allowed for spoken dialogue.", "Operation Failure", MB_OK);
    return;
  }
  if (RefuseSecondInfoResponseWindow(window)) return;
  QRNResponse fresh;
  // The new response lives in a local until the window returns 1 with a text in it; cancelling or
  // leaving the text empty appends nothing.
  if (ResponseWindow::Open(window, info, -1, &fresh) == 1 && fresh.GetText() != nullptr && fresh.GetText()[0] != '\0') {
    fresh.m_responseNumber = info->GetNextResponseNumber();
    // The info is registered as a user of each idle that the new response refers to. Empty idle
    // slots are skipped, and one idle in both slots is registered once for each.
    for (QRNForm* idle : {fresh.m_speakerIdle.m_form, fresh.m_listenerIdle.m_form}) {
      if (idle != nullptr) idle->AddFormUser(info);
    }
    info->GetResponses().push_back(fresh);
  }
  InfoEditor::FillResponseList(info, window);
}

void EditInfoResponse(QRNTopicInfo* info, HWND window, int row) {
  // The row is tested before the open response window, so a double click on empty space does
  // nothing and brings up no message. The size test also covers a row that no longer has a
  // response.
  if (row < 0 || size_t(row) >= info->GetResponses().size() || RefuseSecondInfoResponseWindow(window)) return;
  ResponseWindow::Open(window, info, row, nullptr);
  InfoEditor::FillResponseList(info, window);
}

// Insert in the link-to list: the topic picker offers the topics the list lacks.
void PickInfoLinkToTopics(QRNTopicInfo* info, HWND window) {
  TopicPickerContext context;
  context.m_mode = TopicPickerContext::kModeLinkTopics;
  context.m_info = info;
  context.m_category = info->GetTopicCategory();
  QRNTopic* topic = info->GetOwnerTopic();
  // An info without a topic, or a topic whose owner is not a QRNQuest, opens the picker with a
  // null quest.
  context.m_quest = topic != nullptr ? dynamic_cast<QRNQuest*>(topic->GetQuest()) : nullptr;
  if (TopicPickers::Run(window, &TopicPickerProc, context) != 1) return;
  // The chosen topics are gathered in a plain vector for AddLinkToTopics, which applies the
  // SingleLinkTo and walk-away rules to them.
  std::vector<QRNForm*> chosen;
  for (QRNForm* form : context.m_chosenTopics) chosen.push_back(form);
  InfoEditor::AddLinkToTopics(info, chosen);
  InfoEditor::RefreshLinkToControls(info, window);
}

void MoveSelectedInfoLink(QRNTopicInfo* info, HWND window, bool down) {
  HWND list = GetDlgItem(window, InfoEditor::kLinkToList);
  const int row = SelectedInfoListRow(list);
  const int count = int(info->GetLinkToTopics().size());
  const int target = down ? row + 1 : row - 1;
  // The ends of the list stop the move: the first row cannot go up nor the last one down, and a
  // missing selection (-1) is refused as well.
  if (row < 0 || row >= count || target < 0 || target >= count) return;
  QRNForm* topic = info->GetLinkToTopics()[size_t(row)].m_form;
  info->RemoveLinkToTopicAt(size_t(row));
  // The target needs no correction for the removed entry. Moving B down in A, B, C, D removes it,
  // leaving A, C, D, and inserting at 2 gives A, C, B, D; moving C up inserts at 1 and gives the
  // same list.
  info->InsertLinkToTopicAt(size_t(target), topic);
  InfoEditor::RefreshLinkToControls(info, window);
  ListViewClickItem(list, target);
}

void DeleteSelectedInfoLink(QRNTopicInfo* info, HWND window) {
  HWND list = GetDlgItem(window, InfoEditor::kLinkToList);
  const int row = SelectedInfoListRow(list);
  if (row < 0) return;
  info->RemoveLinkToTopicAt(size_t(row));
  InfoEditor::RefreshLinkToControls(info, window);
  // The refill lost the selection, so the first row is selected; pressing Delete again removes
  // links from the top.
  ListViewClickItem(list, 0);
}

// Copy all: the list's topics become the form clipboard group.
void CopyInfoLinks(const QRNTopicInfo* info) {
  // This is the object window's drag group, held by reference, so copying replaces whatever it
  // contained. PasteInfoLinks reads the same group, which is how links travel from one info's
  // dialog to another.
  QRNObjectGroup& group = ObjectWindow::GetDragGroup();
  group.Clear(false);
  for (const AliasFormSlot& link : info->GetLinkToTopics()) group.AddObject(link.m_form, false);
}

// Paste: every topic of the clipboard group that the list lacks is appended.
void PasteInfoLinks(QRNTopicInfo* info, HWND window) {
  for (QRNForm* form : ObjectWindow::GetDragGroup()) {
    // The group can hold forms of other kinds, so only topics are taken. HasLinkToTopic is asked
    // again for each form and sees the links this loop has just added, so a topic that is twice in
    // the group is linked once.
    if (form != nullptr && form->GetFormType() == kFormTypeDIAL && !info->HasLinkToTopic(form)) {
      info->InsertLinkToTopicAt(size_t(-1), form);
    }
  }
  InfoEditor::RefreshLinkToControls(info, window);
}

void ChooseInfoOutputModel(QRNTopicInfo* info, HWND window) {
  QXTArray<QRNForm*> models;
  // Without a data handler the model list stays empty and the selection dialog opens all the same.
  if (QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull()) {
    handler->ForEachFormOfType(kFormTypeSOPM, [&models](QRNForm* form) -> uint32_t {
      if (form != nullptr) models.Add(form);
      return 1;
    });
  }
  QRNForm* chosen = QRNDialog::ShowFormSelectionDialog(window, info->GetONAMForm(), &models, nullptr, nullptr, false);
  info->SetCustomOutputModel(chosen);
  ShowInfoOutputModel(info, window);
}

// The prompt box lost the focus: a changed text is spell-checked and kept.
void CommitInfoPrompt(QRNTopicInfo* info, HWND window) {
  QXString text;
  GetDlgItemString(window, InfoEditor::kPromptEdit, text);
  const char* now = text.c_str() != nullptr ? text.c_str() : "";
  const char* prompt = info->GetPrompt() != nullptr ? info->GetPrompt() : "";
  // Focus that merely passes through the box ends here, so the spell check runs only for a text
  // that differs from the stored prompt. A null prompt and an empty box count as equal.
  if (std::string(now) == prompt) return;
  SpellCheckDialogItem(window, InfoEditor::kPromptEdit);
  // The spell check works on the edit box and may have changed it, so the text is read again
  // before it is stored.
  GetDlgItemString(window, InfoEditor::kPromptEdit, text);
  info->SetPrompt(text.c_str() != nullptr ? text.c_str() : "");
}

void OnInfoSingleLinkTo(QRNTopicInfo* info, HWND window) {
  const bool single = IsDlgItemChecked(window, InfoEditor::kSingleLinkToBox);
  // The links are cut before RefreshLinkToControls, so the list and the walk-away combo are both
  // filled from the shortened list. Clearing the box later does not bring the removed links back.
  if (single) CutInfoLinksToSingle(info);
  InfoSetFlag(info, QRNTopicInfo::kFlagSingleLinkTo, single);
  InfoEditor::RefreshLinkToControls(info, window);
  if (IsDlgItemChecked(window, InfoEditor::kWalkAwayBox)) EnableDlgItem(window, InfoEditor::kWalkAwayInvisibleBox, !single);
}

void OnInfoWalkAway(QRNTopicInfo* info, HWND window) {
  const bool walkAway = IsDlgItemChecked(window, InfoEditor::kWalkAwayBox);
  const bool single = InfoHasFlag(info, QRNTopicInfo::kFlagSingleLinkTo);
  InfoSetFlag(info, QRNTopicInfo::kFlagWalkAway, walkAway);
  EnableDlgItem(window, InfoEditor::kWalkAwayCombo, walkAway);
  EnableDlgItem(window, InfoEditor::kWalkAwayInvisibleBox, walkAway && !single);
  // Without the WalkAway flag no dependent value may remain: the topic, the combo, the invisible
  // flag and its box are all reset. Entry 0 of the combo is the NONE entry that
  // FillWalkAwayTopicCombo adds first.
  if (!walkAway) {
    info->SetWalkAwayTopic(nullptr);
    ComboBoxSetCurSel(GetDlgItem(window, InfoEditor::kWalkAwayCombo), 0);
    InfoSetFlag(info, QRNTopicInfo::kFlagWalkAwayInvisibleInMenu, false);
    CheckInfoBox(window, InfoEditor::kWalkAwayInvisibleBox, false);
  } else if (single) {
    // Under SingleLinkTo the invisible box is checked though the user cannot change it. Only the
    // box is set here; the flag follows when GetFormDialog reads the boxes.
    CheckInfoBox(window, InfoEditor::kWalkAwayInvisibleBox, true);
  }
}

// Changes controls only, which is why it takes no info: the flag and the level are stored by
// GetFormDialog. Entry 0 is the level None, so an info that spends no points is saved with level
// 0.
void OnInfoSpendsFavorPoints(HWND window) {
  const bool spends = IsDlgItemChecked(window, InfoEditor::kSpendsFavorPointsBox);
  EnableDlgItem(window, InfoEditor::kFavorLevelCombo, spends);
  if (!spends) ComboBoxSetCurSel(GetDlgItem(window, InfoEditor::kFavorLevelCombo), 0);
}

void OnInfoSharedInfoChosen(QRNTopicInfo* info, HWND window) {
  auto* shared = static_cast<QRNTopicInfo*>(ComboBoxGetSelectedData(GetDlgItem(window, InfoEditor::kSharedInfoCombo)));
  info->SetSharedInfo(shared);
  // An info has either its own responses or a shared info. Choosing one discards the own responses
  // at once, and going back to NONE shows an empty list, not the former responses.
  if (shared != nullptr) info->ClearResponses();
  InfoEditor::FillResponseList(info, window);
}

void OnInfoSharedInfoFilter(QRNTopicInfo* info, HWND window) {
  QXString filter;
  GetDlgItemString(window, InfoEditor::kSharedInfoFilter, filter);
  // The current shared info is passed along so that it stays listed and selected even when the
  // filter does not match it; otherwise typing a filter would lose the choice.
  InfoEditor::FillSharedInfoComboBox(GetDlgItem(window, InfoEditor::kSharedInfoCombo),
                                 filter.c_str() != nullptr ? filter.c_str() : "", info->GetSharedInfo());
}

// True ends the message in HandleMessage. False lets the conditions panel and the base form's
// handler see the command too, even when it was acted on here, as with the edit box and combo
// notifications.
bool HandleInfoCommand(QRNTopicInfo* info, HWND window, int control, int code) {
  switch (control) {
    case InfoEditor::kNewResponseCommand:
      // While a shared info is set, the menu's insert and delete are swallowed without effect,
      // because the list then shows responses that belong to another info.
      if (info->GetSharedInfo() == nullptr) InsertInfoResponse(info, window);
      return true;
    case InfoEditor::kDeleteResponseCommand:
      if (info->GetSharedInfo() == nullptr) DeleteSelectedInfoResponse(info, window);
      return true;
    case InfoEditor::kRemoveLinkCommand:
      DeleteSelectedInfoLink(info, window);
      return true;
    case InfoEditor::kAddLinkCommand:
      PickInfoLinkToTopics(info, window);
      return true;
    case InfoEditor::kCopyLinksCommand:
      CopyInfoLinks(info);
      return true;
    case InfoEditor::kPasteLinksCommand:
      PasteInfoLinks(info, window);
      return true;
    case InfoEditor::kPromptEdit:
      if (code == EN_CHANGE) ShowInfoPromptCounter(window);
      if (code == EN_KILLFOCUS) CommitInfoPrompt(info, window);
      return false;
    case InfoEditor::kSharedInfoCombo:
      if (code == CBN_SELCHANGE) OnInfoSharedInfoChosen(info, window);
      return false;
    case InfoEditor::kWalkAwayCombo:
      // The choice holds while the link-to list is edited.
      if (code == CBN_SELCHANGE) {
        info->SetWalkAwayTopic(static_cast<QRNForm*>(ComboBoxGetSelectedData(GetDlgItem(window, InfoEditor::kWalkAwayCombo))));
      }
      return false;
    case InfoEditor::kSharedInfoFilter:
      if (code == EN_CHANGE) OnInfoSharedInfoFilter(info, window);
      return false;
    case InfoEditor::kSharedInfoButton:
      if (code == BN_CLICKED && info->GetSharedInfo() != nullptr) {
        info->GetSharedInfo()->OpenDialog(window, true, 1);
        // The list shows the shared info's responses, which its own dialog can edit, so it is
        // filled again afterwards.
        InfoEditor::FillResponseList(info, window);
      }
      return false;
    case InfoEditor::kSingleLinkToBox:
      if (code == BN_CLICKED) OnInfoSingleLinkTo(info, window);
      return false;
    case InfoEditor::kWalkAwayBox:
      if (code == BN_CLICKED) OnInfoWalkAway(info, window);
      return false;
    case InfoEditor::kSpendsFavorPointsBox:
      if (code == BN_CLICKED) OnInfoSpendsFavorPoints(window);
      return false;
    case InfoEditor::kOutputModelButton:
      if (code != BN_CLICKED) return false;
      ChooseInfoOutputModel(info, window);
      return true;
    default:
      return false;
  }
}

// The response list's notifications; true when the message ends here.
bool HandleInfoResponseNotify(QRNTopicInfo* info, HWND window, const NMHDR* header) {
  const bool shared = info->GetSharedInfo() != nullptr;
  // Comes before the test for a shared info, because the shared rows need their texts as well.
  if (header->code == UINT(LVN_GETDISPINFOA)) {
    auto* display = reinterpret_cast<NMLVDISPINFOA*>(const_cast<NMHDR*>(header));
    if ((display->item.mask & LVIF_TEXT) != 0 && display->item.pszText != nullptr && display->item.cchTextMax > 0) {
      InfoEditor::GetResponseCellText(info, display->item.iSubItem, reinterpret_cast<const void*>(display->item.lParam),
                                  display->item.pszText, uint32_t(display->item.cchTextMax));
    }
    return true;
  }
  // Claims the editing notifications of a list that shows the shared info's rows. No handler below
  // runs for it, so the info's own responses are not changed through rows that are not theirs.
  if (shared) return header->code == UINT(LVN_KEYDOWN) || header->code == UINT(NM_DBLCLK) ||
                     header->code == UINT(NM_RCLICK) || header->code == UINT(LVN_BEGINLABELEDITA);
  if (header->code == UINT(LVN_KEYDOWN)) {
    const auto* key = reinterpret_cast<const NMLVKEYDOWN*>(header);
    // Left moves the response up and Right moves it down; the Up and Down keys already move the
    // list's selection.
    if (key->wVKey == VK_LEFT) MoveSelectedInfoResponse(info, window, false);
    if (key->wVKey == VK_RIGHT) MoveSelectedInfoResponse(info, window, true);
    if (key->wVKey == VK_INSERT) InsertInfoResponse(info, window);
    if (key->wVKey == VK_DELETE) DeleteSelectedInfoResponse(info, window);
    return true;
  }
  if (header->code == UINT(NM_RCLICK)) {
    QRNDialog::TrackPopupMenuAtCursor(window, InfoEditor::kResponseMenu);
    return true;
  }
  if (header->code == UINT(NM_DBLCLK)) {
    const int row = reinterpret_cast<const NMITEMACTIVATE*>(header)->iItem;
    // A double click beside the rows reports item -1 and falls back to the selected row. If
    // nothing is selected either, EditInfoResponse rejects the negative row.
    EditInfoResponse(info, window, row >= 0 ? row : SelectedInfoListRow(GetDlgItem(window, InfoEditor::kResponseList)));
    return true;
  }
  if (header->code == UINT(LVN_BEGINLABELEDITA)) {
    // The edit box starts with the response's whole text.
    const auto* display = reinterpret_cast<const NMLVDISPINFOA*>(header);
    HWND list = GetDlgItem(window, InfoEditor::kResponseList);
    const QRNResponse* response = InfoResponseOfRow(info, ListViewGetItemData(list, display->item.iItem));
    HWND edit = reinterpret_cast<HWND>(SendMessageA(list, LVM_GETEDITCONTROL, 0, 0));
    // The box would otherwise start with the cell's text, which reads EMPTY for a response without
    // words and may be cut to the length the list asked for; ending the edit would then store that
    // as the response.
    if (response != nullptr && edit != nullptr) SetWindowTextA(edit, response->GetText() != nullptr ? response->GetText() : "");
    return false;
  }
  if (header->code == UINT(LVN_ENDLABELEDITA)) {
    const auto* display = reinterpret_cast<const NMLVDISPINFOA*>(header);
    HWND list = GetDlgItem(window, InfoEditor::kResponseList);
    const uintptr_t index = uintptr_t(ListViewGetItemData(list, display->item.iItem));
    std::vector<QRNResponse>& responses = info->GetResponses();
    // A null text means that the edit was cancelled. The stored text is replaced only when it
    // differs, compared with case, and the list is filled again in either case.
    if (display->item.pszText != nullptr && index >= 1 && index <= responses.size()) {
      const char* old = responses[index - 1].GetText() != nullptr ? responses[index - 1].GetText() : "";
      if (std::string(old) != display->item.pszText) responses[index - 1].m_text.SetText(display->item.pszText);
    }
    InfoEditor::FillResponseList(info, window);
    return true;
  }
  return false;
}

// Unlike the response list, this one has no test for a shared info: the links belong to the info
// itself even when its responses come from elsewhere.
bool HandleInfoLinkToNotify(QRNTopicInfo* info, HWND window, const NMHDR* header) {
  if (header->code == UINT(LVN_GETDISPINFOA)) {
    auto* display = reinterpret_cast<NMLVDISPINFOA*>(const_cast<NMHDR*>(header));
    if ((display->item.mask & LVIF_TEXT) != 0 && display->item.pszText != nullptr && display->item.cchTextMax > 0) {
      // The row data is the linked form's pointer, as FillLinkToList stored it, and not an index
      // as in the response list.
      InfoEditor::GetLinkToCellText(display->item.iSubItem, reinterpret_cast<const QRNForm*>(display->item.lParam),
                                display->item.pszText, uint32_t(display->item.cchTextMax));
    }
    return true;
  }
  if (header->code == UINT(LVN_KEYDOWN)) {
    const auto* key = reinterpret_cast<const NMLVKEYDOWN*>(header);
    if (key->wVKey == VK_LEFT) MoveSelectedInfoLink(info, window, false);
    if (key->wVKey == VK_RIGHT) MoveSelectedInfoLink(info, window, true);
    if (key->wVKey == VK_DELETE) DeleteSelectedInfoLink(info, window);
    if (key->wVKey == VK_INSERT) PickInfoLinkToTopics(info, window);
    return true;
  }
  if (header->code == UINT(NM_RCLICK)) {
    QRNDialog::TrackPopupMenuAtCursor(window, InfoEditor::kLinkToMenu);
    return true;
  }
  return false;
}

// The favor combo: the four names, and the info's level when it is none of them.
void FillInfoFavorLevels(const QRNTopicInfo* info, HWND window) {
  HWND combo = GetDlgItem(window, InfoEditor::kFavorLevelCombo);
  if (combo == nullptr) return;
  SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  for (uintptr_t level = 0; level < 4; ++level) {
    ComboBoxAddItem(combo, kInfoFavorLevelNames[level], reinterpret_cast<void*>(level), false);
  }
  const uintptr_t level = info->GetFavorLevel();
  // A stored level of 7 gets an extra entry "7" whose data is 7. GetFormDialog then reads 7 back,
  // so opening and confirming the dialog does not change a level that has no name.
  if (level >= 4) {
    char text[16];
    std::snprintf(text, sizeof text, "%u", unsigned(level));
    ComboBoxAddItem(combo, text, reinterpret_cast<void*>(level), false);
  }
  ComboBoxSelectByData(combo, reinterpret_cast<void*>(level));
  EnableWindow(combo, InfoHasFlag(info, QRNTopicInfo::kFlagSpendsFavorPoints) ? TRUE : FALSE);
}

void FillInfoSpeakerCombo(const QRNTopicInfo* info, HWND window) {
  HWND combo = GetDlgItem(window, InfoEditor::kSpeakerCombo);
  if (combo == nullptr) return;
  QRNDialog::FillFormComboBox(combo, kFormTypeNPC_, true, true, nullptr, nullptr, nullptr, nullptr);
  QRNForm* speaker = info->GetSpeaker();
  // A speaker the list lacks stays selectable, so reading back keeps it.
  if (speaker != nullptr && ComboBoxFindData(combo, speaker) < 0) {
    ComboBoxAddItem(combo, speaker->GetFormEditorID(), speaker, false);
  }
  ComboBoxSelectByData(combo, speaker);
}

}  // namespace

// ---- lists ---------------------------------------------------------------------------------

void QRNTopicInfoEditor::SetupInfoDialogLists(HWND window, uint8_t category, bool) {
  for (int edit : {kPanelTextEdit, kPanelNotesEdit}) {
    if (HWND box = GetDlgItem(window, edit)) SendMessageA(box, EM_LIMITTEXT, 1023, 0);
  }
  const DWORD styles = LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES;
  if (HWND responses = GetDlgItem(window, kResponseList)) {
    SendMessageA(responses, LVM_SETEXTENDEDLISTVIEWSTYLE, styles, styles);
    // The message fails once no column is left, which ends the loop. Clearing first lets the setup
    // run again on the same window without doubling the columns.
    while (SendMessageA(responses, LVM_DELETECOLUMN, 0, 0) != 0) {
    }
    RECT client{};
    GetClientRect(responses, &client);
    // The 130 is the width of the two fixed columns, 80 and 50. A client width of 500 with a
    // scroll bar of 17 leaves 353 for the text, so the columns fit even when the vertical scroll
    // bar appears.
    const int width = int(client.right - client.left) - GetSystemMetrics(SM_CXVSCROLL) - 130;
    ListViewInsertColumn(responses, 0, "Response Text", width, LVCFMT_LEFT);
    ListViewInsertColumn(responses, 1, "Emotion", 80, LVCFMT_CENTER);
    ListViewInsertColumn(responses, 2, "Edited", 50, LVCFMT_CENTER);
  }
  HWND links = GetDlgItem(window, kLinkToList);
  if (links != nullptr && (category == 0 || category == 3 || category == 5)) {
    SendMessageA(links, LVM_SETEXTENDEDLISTVIEWSTYLE, styles | LVS_EX_INFOTIP, styles | LVS_EX_INFOTIP);
    while (SendMessageA(links, LVM_DELETECOLUMN, 0, 0) != 0) {
    }
    RECT client{};
    GetClientRect(links, &client);
    const int width = int(client.right - client.left);
    ListViewInsertColumn(links, 0, "Branch", width / 2, LVCFMT_LEFT);
    ListViewInsertColumn(links, 1, "Topic", width, LVCFMT_LEFT);
  }
}

// Rows are inserted in response order and carry only their index + 1; the cell texts come from
// GetResponseCellText on demand. Deleting the old rows also drops the selection, so callers that
// want one must set it afterwards.
void QRNTopicInfoEditor::FillResponseList(QRNTopicInfo* info, HWND window) {
  HWND list = GetDlgItem(window, kResponseList);
  if (list == nullptr) return;
  SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  const size_t count = InfoListedResponsesInfo(info)->GetResponses().size();
  for (size_t index = 0; index < count; ++index) ListViewInsertCallbackRow(list, InfoResponseRowData(index), 3, -1);
}

void QRNTopicInfoEditor::FillLinkToList(QRNTopicInfo* info, HWND window) {
  HWND list = GetDlgItem(window, kLinkToList);
  if (list == nullptr) return;
  SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  for (const AliasFormSlot& link : info->GetLinkToTopics()) {
    if (link.m_form != nullptr) ListViewInsertCallbackRow(list, link.m_form, 2, -1);
  }
}

// Offers the linked topics as walk-away choices but selects nothing; RefreshLinkToControls does
// that. A combo left without a selection would be read back by GetFormDialog.
void QRNTopicInfoEditor::FillWalkAwayTopicCombo(QRNTopicInfo* info, HWND window) {
  HWND combo = GetDlgItem(window, kWalkAwayCombo);
  if (combo == nullptr) return;
  SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  ComboBoxAddItem(combo, " NONE ", nullptr, false);
  for (const AliasFormSlot& link : info->GetLinkToTopics()) {
    if (link.m_form != nullptr) ComboBoxAddItem(combo, link.m_form->GetFormEditorID(), link.m_form, false);
  }
  // A walk-away topic the link-to list lacks stays selectable, so reading back keeps it.
  QRNForm* walkAway = info->GetWalkAwayTopic();
  if (walkAway != nullptr && ComboBoxFindData(combo, walkAway) < 0) {
    ComboBoxAddItem(combo, walkAway->GetFormEditorID(), walkAway, false);
  }
}

// To be called after every change of the links, since the walk-away combo is built from the same
// topics. The selection comes last because filling the combo resets it.
void QRNTopicInfoEditor::RefreshLinkToControls(QRNTopicInfo* info, HWND window) {
  FillLinkToList(info, window);
  FillWalkAwayTopicCombo(info, window);
  ComboBoxSelectByData(GetDlgItem(window, kWalkAwayCombo), info->GetWalkAwayTopic());
}

void QRNTopicInfoEditor::FillSharedInfoComboBox(HWND combo, const char* filter, QRNTopicInfo* current) {
  if (combo == nullptr) return;
  SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  ComboBoxAddItem(combo, " NONE ", nullptr, false);
  // The typed text is matched as a beginning: "Door" becomes the pattern "Door*". An empty filter
  // skips the matching altogether.
  const std::string pattern = std::string(filter != nullptr ? filter : "") + "*";
  const bool all = filter == nullptr || filter[0] == '\0';
  if (QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull()) {
    handler->ForEachFormOfType(kFormTypeDIAL, [&](QRNForm* form) -> uint32_t {
      auto* topic = dynamic_cast<QRNTopic*>(form);
      if (topic == nullptr || topic->GetSubtype() != kSharedInfoSubtype) return 1;
      for (uint32_t index = 0; index < topic->GetInfoCount(); ++index) {
        QRNTopicInfo* info = topic->GetInfoAt(index);
        const char* id = info != nullptr ? info->GetFormEditorID() : nullptr;
        // An info without an editor ID has nothing to show in the combo and is left out, unless it
        // is the current one, which is added after the loop under its form ID.
        if (id == nullptr || id[0] == '\0') continue;
        if (all || info == current || WildcardMatch(id, pattern.c_str())) ComboBoxAddItem(combo, id, info, false);
      }
      return 1;
    });
  }
  // The current shared info is always offered, so reading back keeps it.
  if (current != nullptr && ComboBoxFindData(combo, current) < 0) {
    // The buffer is declared outside the inner block because id may point into it until the entry
    // is added. Form ID 0x1A2B shows as (00001A2B).
    char text[32];
    const char* id = current->GetFormEditorID();
    if (id == nullptr || id[0] == '\0') {
      std::snprintf(text, sizeof text, "(%08X)", current->GetFormID());
      id = text;
    }
    ComboBoxAddItem(combo, id, current, false);
  }
  ComboBoxSelectByData(combo, current);
}

// Appends the chosen topics while keeping a walk-away topic in the list. With SingleLinkTo, links
// A, W and walk-away topic W, choosing B first takes W out, then drops A for B, and finally puts W
// back, giving B, W.
void QRNTopicInfoEditor::AddLinkToTopics(QRNTopicInfo* info, const std::vector<QRNForm*>& chosen) {
  const bool single = InfoHasFlag(info, QRNTopicInfo::kFlagSingleLinkTo);
  QRNForm* walkAway = info->GetWalkAwayTopic();
  const auto removeWalkAway = [info, walkAway] {
    const std::vector<AliasFormSlot>& links = info->GetLinkToTopics();
    // Walking backwards means that a removal shifts only entries that were already visited, so no
    // match is skipped.
    for (size_t index = links.size(); index-- > 0;) {
      if (links[index].m_form == walkAway) info->RemoveLinkToTopicAt(index);
    }
  };
  if (single && walkAway != nullptr) removeWalkAway();
  const size_t keep = walkAway != nullptr ? 1 : 2;
  for (QRNForm* topic : chosen) {
    if (topic == nullptr) continue;
    // The oldest link makes room for the new one, so when several topics are chosen under a
    // walk-away topic the last of them is the one that stays.
    if (single && info->GetLinkToTopics().size() >= keep) info->RemoveLinkToTopicAt(0);
    info->InsertLinkToTopicAt(size_t(-1), topic);
  }
  if (walkAway != nullptr && !info->HasLinkToTopic(walkAway)) info->InsertLinkToTopicAt(size_t(-1), walkAway);
}

// Clears the panel by sending an empty condition through the same fill that shows an info's real
// conditions.
void QRNTopicInfoEditor::ResetConditionsPanel(HWND window) {
  QRNCondition empty;
  empty.FillConditionsPanel(window, false);
}

void QRNTopicInfoEditor::GetResponseCellText(const QRNTopicInfo* info, int column, const void* row, char* text,
                                             uint32_t size) {
  if (text == nullptr || size == 0) return;
  // The buffer is ended before anything can return, so a stale row or an unknown column shows an
  // empty cell and not leftover characters. Longer texts are cut to size by snprintf.
  text[0] = '\0';
  const QRNResponse* response = InfoResponseOfRow(info, row);
  if (response == nullptr) return;
  switch (column) {
    case 0: {
      const char* words = response->GetText();
      std::snprintf(text, size, "%s", words != nullptr && words[0] != '\0' ? words : "EMPTY");
      break;
    }
    case 1:
      std::snprintf(text, size, "%s (%d)", QRNResponse::GetEmotionName(response->m_emotionType),
                    int(response->m_emotionValue));
      break;
    case 2:
      std::snprintf(text, size, "%s", response->GetEditsLength() != 0 ? "Y" : "N");
      break;
    default:
      break;
  }
}

void QRNTopicInfoEditor::GetLinkToCellText(int column, const QRNForm* form, char* text, uint32_t size) {
  if (text == nullptr || size == 0) return;
  text[0] = '\0';
  const auto* topic = dynamic_cast<const QRNTopic*>(form);
  if (topic == nullptr) return;
  std::string cell;
  // The first column names the topic's branch and the second the topic itself. A branch that is
  // missing or has no ID reads EMPTY, while a topic without an ID shows its subtype's name in
  // parentheses.
  const QRNForm* named = column == 0 ? topic->GetBranch() : topic;
  const char* id = named != nullptr ? named->GetFormEditorID() : nullptr;
  if (id != nullptr && id[0] != '\0') {
    cell = id;
  } else if (column == 0) {
    cell = "EMPTY";
  } else {
    const TopicSubtype* subtype = DialogueSubtypeTable::GetSubtype(topic->GetSubtype());
    cell = std::string("(") + (subtype != nullptr ? subtype->m_name : "") + ")";
  }
  // The marks describe the topic in both columns, even behind the branch name, and deleted wins
  // over altered. An altered topic Foo reads "Foo *", a deleted one "Foo- DELETED".
  if (topic->IsDeleted()) {
    cell += "- DELETED";
  } else if (topic->IsAltered()) {
    cell += " *";
  }
  std::snprintf(text, size, "%s", cell.c_str());
}

// ---- the dialog ----------------------------------------------------------------------------

void QRNTopicInfoEditor::SetFormDialog(QRNTopicInfo* info, HWND window) {
  // Must come before the first control is touched: setting an edit box's text sends EN_CHANGE at
  // once, and HandleMessage would act on a half-filled dialog. The mark is removed once everything
  // is filled.
  FillingInfoWindows().insert(window);
  const uint8_t category = info->GetTopicCategory();
  SetupInfoDialogLists(window, category, false);
  // The panel has to exist before FillConditionsPanel is called near the end. A failure is only
  // reported, and the rest of the dialog is still filled.
  if (HWND placeholder = GetDlgItem(window, kConditionsPlaceholder)) {
    if (!ConditionsPanel::CreateConditionsPanel(window, placeholder)) {
      ReportWarning(WarningCategory::Default, "Failed to create Conditions window.");
    }
  }
  for (uint32_t menu : {kLinkToMenu, kResponseMenu}) {
    // A menu that is already attached to the window is not added a second time, so the dialog can
    // be filled again.
    if (QRNDialog::FindPopupMenu(window, menu) == nullptr) QRNDialog::AddPopupMenu(window, menu);
  }
  // Flags.
  for (const auto& box : kInfoFlagBoxes) CheckInfoBox(window, box.m_box, InfoHasFlag(info, box.m_flag));
  CheckInfoBox(window, kHasLipFileBox, !InfoHasFlag(info, QRNTopicInfo::kFlagNoLipFile));
  // The box shows its flag in any topic but can be changed only where the owner topic has the
  // trigger subtype.
  EnableDlgItem(window, kTriggerBox, InfoOwnerSubtype(info) == kTriggerSubtype);
  ShowInfoOutputModel(info, window);
  FillInfoFavorLevels(info, window);
  // Reset time in hours.
  if (HWND resetTime = GetDlgItem(window, kResetTimeEdit)) {
    ClampEditControl(resetTime, 0.0f, kInfoHoursPerDay, false, kInfoResetTimeDecimals);
    // The stored time is a share of a day, with 65535 standing for 24 hours. 32768 shows as 12.00,
    // while 1 is about 0.0004 hours and shows as 0.00; GetFormDialog has to allow for that loss.
    SetDlgItemFloat(window, kResetTimeEdit, float(info->GetResetTime()) / 65535.0f * kInfoHoursPerDay, kInfoResetTimeDecimals);
  }
  // Prompt and the topic's text.
  if (HWND prompt = GetDlgItem(window, kPromptEdit)) SendMessageA(prompt, EM_LIMITTEXT, WPARAM(InfoPromptLimit() - 1), 0);
  SetDlgItemTextA(window, kPromptEdit, info->GetPrompt() != nullptr ? info->GetPrompt() : "");
  const QRNTopic* topic = info->GetOwnerTopic();
  SetDlgItemTextA(window, kTopicText, topic != nullptr && topic->GetText() != nullptr ? topic->GetText() : "");
  // The change notification from setting the prompt was ignored during the fill, so the counter is
  // shown by hand.
  ShowInfoPromptCounter(window);
  FillInfoSpeakerCombo(info, window);
  FillResponseList(info, window);
  RefreshLinkToControls(info, window);
  EnableInfoLinkControls(info, window);
  // Shared info: a SharedInfo topic's info shows its editor ID instead.
  FillSharedInfoComboBox(GetDlgItem(window, kSharedInfoCombo), "", info->GetSharedInfo());
  const bool sharedTopic = IsInfoOfSharedInfoTopic(info);
  for (int control : {kEditorIDLabel, kEditorIDEdit}) {
    if (HWND item = GetDlgItem(window, control)) ShowWindow(item, sharedTopic ? SW_SHOW : SW_HIDE);
  }
  if (sharedTopic) {
    // The qualified call runs the base form's version directly, not an override. Only infos of a
    // SharedInfo topic need it, since their editor ID is edited here; GetFormDialog uses the same
    // condition to read it back.
    info->QRNForm::SetFormDialog(window);
    SendDlgItemMessageA(window, kSharedInfoCombo, CB_RESETCONTENT, 0, 0);
  }
  // The combo emptied above is also disabled, and GetFormDialog takes the disabled state as the
  // sign not to read it.
  EnableDlgItem(window, kSharedInfoCombo, !sharedTopic);
  SetupScriptPanels(info, window);
  info->GetConditions()->FillConditionsPanel(window, false);
  FillingInfoWindows().erase(window);
  // Only an info that is the dialog's local copy, with neither responses nor a shared info, asks
  // for the response window. The message is posted, not sent, so that this fill can return first.
  if (QRNDialog::GetLocalCopyForm(window) == info && info->GetResponses().empty() && info->GetSharedInfo() == nullptr) {
    PostMessageA(window, kOpenFirstInfoResponseMessage, 0, 0);
  }
}

void QRNTopicInfoEditor::GetFormDialog(QRNTopicInfo* info, HWND window) {
  if (IsInfoOfSharedInfoTopic(info)) info->QRNForm::GetFormDialog(window);
  // Each box sets or clears its own bit; bits without a box stay as they are.
  for (const auto& box : kInfoFlagBoxes) {
    // A box the dialog lacks would read as unchecked and clear its flag, so only existing controls
    // are read.
    if (GetDlgItem(window, box.m_box) != nullptr) InfoSetFlag(info, box.m_flag, IsDlgItemChecked(window, box.m_box));
  }
  if (GetDlgItem(window, kHasLipFileBox) != nullptr) {
    InfoSetFlag(info, QRNTopicInfo::kFlagNoLipFile, !IsDlgItemChecked(window, kHasLipFileBox));
  }
  if (GetDlgItem(window, kResetTimeEdit) != nullptr) {
    // An untouched field keeps the stored time, which two decimals may not show exactly.
    const float shown = float(info->GetResetTime()) / 65535.0f * kInfoHoursPerDay;
    const float hours = GetDlgItemFloatKeeping(window, kResetTimeEdit, shown, kInfoResetTimeDecimals);
    // SetResetTime takes a share of a day, so 12.5 hours are passed as about 0.521. The comparison
    // works because an untouched field gives back exactly the value computed above.
    if (hours != shown) info->SetResetTime(hours / kInfoHoursPerDay);
  }
  if (HWND favor = GetDlgItem(window, kFavorLevelCombo)) {
    // A combo without a selection leaves the stored level as it is.
    if (SendMessageA(favor, CB_GETCURSEL, 0, 0) >= 0) info->SetFavorLevel(uint8_t(uintptr_t(ComboBoxGetSelectedData(favor))));
  }
  if (GetDlgItem(window, kPromptEdit) != nullptr) {
    // Read whole: a loaded prompt longer than the box allows is not cut.
    QXString prompt;
    GetDlgItemString(window, kPromptEdit, prompt);
    const char* now = prompt.c_str() != nullptr ? prompt.c_str() : "";
    if (std::string(now) != (info->GetPrompt() != nullptr ? info->GetPrompt() : "")) info->SetPrompt(now);
  }
  ConditionsPanel::ClearCurrentConditionItem(window);
  ConditionsPanel::SaveConditionColumnWidths(window);
  if (HWND speaker = GetDlgItem(window, kSpeakerCombo)) {
    // The item data is an untyped pointer that was stored from a QRNForm, so it goes back to that
    // type before the checked cast. An empty choice, or a form that is not an actor base, gives a
    // null speaker.
    info->SetSpeaker(dynamic_cast<QRNActorBase*>(static_cast<QRNForm*>(ComboBoxGetSelectedData(speaker))));
  }
  if (HWND walkAway = GetDlgItem(window, kWalkAwayCombo)) {
    info->SetWalkAwayTopic(static_cast<QRNForm*>(ComboBoxGetSelectedData(walkAway)));
  }
  HWND shared = GetDlgItem(window, kSharedInfoCombo);
  // For an info of a SharedInfo topic the combo is disabled and empty, and reading it would store
  // that emptiness as a choice.
  if (shared != nullptr && IsWindowEnabled(shared)) {
    info->SetSharedInfo(static_cast<QRNTopicInfo*>(ComboBoxGetSelectedData(shared)));
    if (info->GetSharedInfo() != nullptr) info->ClearResponses();
  }
  EnsureFragmentScriptAttached(info);
}

// Offers each message in turn to the dialog's own messages, the two lists, the commands, the
// conditions panel and at last the base form. True means handled, with the answer in result, which
// may be null; whatever a stage does not claim moves on to the next.
bool QRNTopicInfoEditor::HandleMessage(QRNTopicInfo* info, HWND window, uint32_t message, WPARAM wParam,
                                       LPARAM lParam, INT_PTR* result) {
  auto done = [result](INT_PTR value) {
    if (result != nullptr) *result = value;
    return true;
  };
  if (message == kOpenFirstInfoResponseMessage) {
    // The state is tested again because the message was posted and the info may have gained a
    // response or a shared info before it arrived.
    if (info->GetResponses().empty() && info->GetSharedInfo() == nullptr) InsertInfoResponse(info, window);
    return done(0);
  }
  if (message == kAttachFragmentScriptMessage) {
    EnsureFragmentScriptAttached(info);
    return done(0);
  }
  if (message == WM_NOTIFY && lParam != 0) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header->idFrom == UINT_PTR(kResponseList) && HandleInfoResponseNotify(info, window, header)) return done(0);
    if (header->idFrom == UINT_PTR(kLinkToList) && HandleInfoLinkToNotify(info, window, header)) return done(0);
  }
  // These commands come from SetFormDialog's own calls. Returning here keeps them from the
  // conditions panel and the base form as well as from HandleInfoCommand.
  if (message == WM_COMMAND && FillingInfoWindows().count(window) != 0) return false;
  if (message == WM_COMMAND) {
    const int control = LOWORD(wParam);
    // A window closed while the compile error window was open took its copy along: the OK ends here.
    if (control == IDOK && HIWORD(wParam) == 0 &&
        !ApplyScriptChanges(info, QRNDialog::GetDialogForm(window), window)) {
      // The base form's handler does not get to see this OK. When ApplyScriptChanges succeeds, the
      // OK passes on through the stages below like any other command.
      return done(TRUE);
    }
    if (HandleInfoCommand(info, window, control, HIWORD(wParam))) return done(0);
  }
  intptr_t panelResult = 0;
  if (info->GetConditions()->HandleConditionsPanelMessage(window, message, wParam, lParam, &panelResult)) {
    return done(INT_PTR(panelResult));
  }
  return info->QRNForm::HandleDialogMessage(window, message, wParam, lParam, result);
}

void QRNTopicInfoEditor::CloseFormDialog(QRNTopicInfo* info, HWND window) {
  // Windows may give a later window the same handle, and a mark left behind would make that dialog
  // ignore its commands.
  FillingInfoWindows().erase(window);
  ConditionsPanel::ClearCurrentConditionItem(window);
  ConditionsPanel::RemoveConditionsDialogExtra(window);
  ReleaseScriptPanels(info);
  MRScript::FragmentEntryWatch::Closed(window);
  info->QRNForm::CloseFormDialog(window);
}

// QRNTopicInfo reaches this dialog through the function pointers set here, so this has to run
// before an info's dialog is opened. The two fragment functions are registered separately because
// they are not part of the dialog's life cycle.
void QRNTopicInfoEditor::Install() {
  QRNTopicInfo::DialogFunctions functions;
  functions.m_handleMessage = &HandleMessage;
  functions.m_setFormDialog = &SetFormDialog;
  functions.m_getFormDialog = &GetFormDialog;
  functions.m_closeFormDialog = &CloseFormDialog;
  QRNTopicInfo::SetDialogFunctions(functions);
  QRNTopicInfo::SetFragmentCompareFunction(&FragmentsMatch);
  QRNTopicInfo::SetHasFragmentsFunction(&StoreHasFragments);
}
