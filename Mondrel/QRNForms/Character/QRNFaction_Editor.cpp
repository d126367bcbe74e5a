/*
 * Runs the faction dialog, a tab control whose pages are built one at a time as sub-windows.
 * SetFormDialogImpl fills the tabs and sends a TCN_SELCHANGE; ShowTab then reads the old page into
 * the form, releases it, and builds and fills the new one. The dialog window keeps the state: the
 * shown page in the tab control's user data, the current rank in an extra-data record.
 * HandleMessageImpl routes messages by the shown page. Some edits reach the form at once, others
 * wait for ReadPage, and memberships are written into the NPCs instead of the faction.
 */
#include "Mondrel/QRNForms/Character/QRNFaction_Editor.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "Mondrel/QRNForms/AI/ConditionsPanel.h"
#include "Mondrel/QRNForms/FormComponents/ComponentPopupMenu.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/DialogExtraData.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNDialogFileDialogs.h"
#include "Mondrel/misc/DialogFramework/QRNDialogFillers.h"
#include "Mondrel/misc/DialogFramework/QRNDialogFormListDraw.h"
#include "Mondrel/misc/DialogFramework/QRNSubWindow.h"
#include "Mondrel/misc/MainWindow/MainWindowBars.h"
#include "Mondrel/misc/ObjectWindow/ObjectWindowCommands.h"
#include "Mondrel/misc/Pickers/QRNRefSelectControl.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindow.h"
#include "QRNShared/AI/PackageLocation.h"
#include "QRNShared/AI/QRNCondition.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/FormComponents/QRNActorBaseData.h"
#include "QRNShared/QRNForms/Character/FactionRankNames.h"
#include "QRNShared/QRNForms/Character/QRNFaction.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Gameplay/VLTListForm.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QXMain/MessageHandler.h"
#include "QXSystem/QXFile.h"

#include "Platform/Win32/Win32CommonControls.h"

namespace faction_editor {

using Editor = QRNFactionEditor;
using Faction = QRNFaction;

constexpr uint32_t kFactionPageKey = 157;
// The query is answered with 1 or 0 and changes nothing; the drop itself makes the members. Both
// are handled on the general page alone.
constexpr UINT kDropMessage = WM_USER + 7;
constexpr UINT kDropQueryMessage = WM_USER + 8;
constexpr int kStatusBarPart = 2;
constexpr const char* kReferenceSet = "Reference Set";
constexpr const char* kSelectReference = "Select Reference";

// Tabs in order: label and page index (the page index chooses the template).
struct FactionTab {
  const char* m_label;
  int m_page;
};
// Tab position and page index differ: the second tab, Ranks, is page 2 and the third, Crime, is
// page 1. ShowTab therefore takes the page from the tab's item data and not from its position.
constexpr FactionTab kFactionTabs[Editor::kPageCount] = {{"常规", 0}, {"Ranks", 2}, {"Crime", 1}, {"Vendor", 3}};
enum FactionPage { kGeneralPage = 0, kCrimePage = 1, kRanksPage = 2, kVendorPage = 3 };

// Index in kCrimeGoldEdits of the one floating-point field; the other six hold whole numbers.
constexpr int kStealEditIndex = 4;

// Ties a check box to the form flag it mirrors. Filling and reading loop over the same tables, so
// a row added there is both shown and stored.
struct FlagBox {
  int m_control;
  uint32_t m_flag;
};
constexpr FlagBox kGeneralFlags[] = {{Editor::kAvoidPlayerBox, Faction::kFlagAvoidPlayer},
                                     {Editor::kSpecialCombatBox, Faction::kFlagSpecialCombat},
                                     {Editor::kCanBeOwnerBox, Faction::kFlagCanBeOwner}};
constexpr FlagBox kCrimeFlags[] = {{1007, Faction::kFlagIgnoreMurder},    {1012, Faction::kFlagIgnoreAssault},
                                   {1011, Faction::kFlagIgnoreStealing},  {1013, Faction::kFlagIgnoreTrespass},
                                   {1016, Faction::kFlagIgnorePickpocket}, {1018, Faction::kFlagIgnoreWerewolf},
                                   {1017, Faction::kFlagIgnoreMemberCrimes}};
// Runs parallel to kMarkerLinks, and PickMarker chooses its filter by the same index. A change of
// order has to be made in all three places.
constexpr int kMarkerButtons[4] = {Editor::kJailMarkerButton, Editor::kWaitMarkerButton,
                                   Editor::kStolenContainerButton, Editor::kPlayerInventoryButton};
constexpr Faction::Link kMarkerLinks[4] = {Faction::kJailMarker, Faction::kWaitMarker, Faction::kStolenContainer,
                                           Faction::kPlayerInventoryContainer};

bool IsChecked(HWND window, int id) { return IsDlgButtonChecked(window, id) == BST_CHECKED; }
void Check(HWND window, int id, bool on) { CheckDlgButton(window, id, on ? BST_CHECKED : BST_UNCHECKED); }
void Enable(HWND window, int id, bool on) {
  if (HWND item = GetDlgItem(window, id)) EnableWindow(item, on ? TRUE : FALSE);
}

// The dialog's extra data of type 9: the current rank (m_pointer) and its index.
DialogExtraFactionData* FactionData(HWND window) {
  return static_cast<DialogExtraFactionData*>(QRNDialog::GetExtraData(window, kDialogExtraFactionData));
}
// The rank is borrowed from the form's rank list, not owned by the record. It has to be reset
// before that rank is removed, as DeleteRank does.
QRNFaction::FactionRank* CurrentRank(const DialogExtraFactionData* data) {
  return data != nullptr ? static_cast<QRNFaction::FactionRank*>(data->m_pointer) : nullptr;
}
void ResetFactionData(DialogExtraFactionData* data) {
  data->m_pointer = nullptr;
  data->m_index = -1;
}

// The shown page index, kept in the tab control's user data as page + 1; -1 while none is shown.
int ShownPage(HWND window) {
  // The offset of one makes untouched user data, 0, read as "no page": page 0 is kept as 1, page 3
  // as 4.
  HWND tabs = GetDlgItem(window, Editor::kTabs);
  return tabs != nullptr ? int(GetWindowLongPtrA(tabs, GWLP_USERDATA)) - 1 : -1;
}
void SetShownPage(HWND window, int page) {
  if (HWND tabs = GetDlgItem(window, Editor::kTabs)) SetWindowLongPtrA(tabs, GWLP_USERDATA, LONG_PTR(page + 1));
}

// ---- reference pickers' filters ----

bool IsPrisonMarkerCandidate(QRNObjectREFR* reference, void*) { return IsPrisonMarkerReference(reference); }
bool IsAnyReference(QRNObjectREFR* reference, void*) { return reference != nullptr; }
bool IsContainerCandidate(QRNObjectREFR* reference, void*) { return IsContainerReference(reference); }

// Handle 0 stands for no reference and becomes null, which the callers pass on to SetLink.
QRNObjectREFR* ResolveHandle(uint32_t handle) {
  if (handle == 0) return nullptr;
  const QXPointerHandle<QRNObjectREFR> pointer(handle);
  return MakeReferencePointerFromConstHandle(pointer).Get();
}

// ---- members ----

// The faction whose members the NPCs name: the stored form, not the dialog's working copy.
QRNFaction* MembershipFaction(QRNFaction* form, HWND window) {
  // Falls back to the given form when the window's own form is null or not a faction.
  auto* stored = dynamic_cast<QRNFaction*>(QRNDialog::GetDialogForm(window));
  return stored != nullptr ? stored : form;
}

// The actor base data of an NPC form, or null.
QRNActorBaseData* MemberData(QRNForm* form) {
  return form != nullptr && form->GetFormType() == kFormTypeNPC_ ? dynamic_cast<QRNActorBaseData*>(form) : nullptr;
}

// Rebuilds the list by asking each NPC for its rank in the faction. It is called after each change
// of membership, so the rows follow the NPCs and no separate member list has to be kept in step.
void RefillMembers(QRNFaction* edited, HWND window) {
  QRNFaction* form = MembershipFaction(edited, window);
  HWND list = GetDlgItem(window, Editor::kMemberList);
  if (list == nullptr) return;
  // Deleting the rows loses the scroll position, so the top row is noted first and scrolled back
  // to at the end; 0 needs no scrolling.
  const int top = int(SendMessageA(list, LVM_GETTOPINDEX, 0, 0));
  SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  if (handler == nullptr) return;
  handler->ForEachFormOfType(kFormTypeNPC_, [&](QRNForm* npc) -> uint32_t {
    const QRNActorBaseData* data = MemberData(npc);
    // Rank -1 still means a member; it is also the lowest rank the label edit accepts. The row
    // carries just the form pointer, and ShowMemberText supplies its text when the list asks for
    // it.
    if (data != nullptr && data->GetFactionRank(form, false) >= -1) ListViewInsertCallbackRow(list, npc, 3, -1);
    return 1;
  });
  if (top > 0) ListViewScrollToItem(list, top);
}

void ReportCheckedOut(HWND window, QRNForm* npc) {
  char user[128] = "";
  npc->GetCheckOutUserName(user, sizeof user);
  char text[512];
  std::snprintf(text, sizeof text, "(%08X) '%s' checked out by %s.", npc->GetFormID(), npc->GetFormEditorID(), user);
  MessageBoxA(window, text, "Operation failure", MB_OK);
}

void SetupMemberList(QRNFaction* form, HWND window) {
  HWND list = GetDlgItem(window, Editor::kMemberList);
  if (list == nullptr) return;
  RECT client = {};
  GetClientRect(list, &client);
  // The scroll bar's width is taken off beforehand, so the columns still fit once the list grows
  // one. A client width of 317 with a 17 pixel bar leaves 300, giving columns of 120 and 180. A
  // list narrower than the bar gets 0, not a negative width.
  const int width = std::max(0, int(client.right - client.left) - GetSystemMetrics(SM_CXVSCROLL));
  while (ListViewGetColumnCount(list) > 0) SendMessageA(list, LVM_DELETECOLUMN, 0, 0);
  ListViewInsertColumn(list, 0, "身分", int(width * 0.4), LVCFMT_LEFT);
  // Zero width hides the form id, yet the column still counts as sub-item 1, so the name stays
  // sub-item 2 as ShowMemberText expects.
  ListViewInsertColumn(list, 1, "Form ID", 0, LVCFMT_LEFT);
  ListViewInsertColumn(list, 2, "名称", int(width * 0.6), LVCFMT_LEFT);
  SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0,
               LVS_EX_FULLROWSELECT | LVS_EX_SUBITEMIMAGES | LVS_EX_GRIDLINES);
  RefillMembers(form, window);
}

void RemoveSelectedMember(QRNFaction* edited, HWND window) {
  QRNFaction* form = MembershipFaction(edited, window);
  HWND list = GetDlgItem(window, Editor::kMemberList);
  const int index = ListViewGetSelectedIndex(list);
  auto* npc = static_cast<QRNForm*>(ListViewGetItemData(list, index));
  QRNActorBaseData* data = MemberData(npc);
  // Also ends here with nothing selected, since MemberData gives null for a null form.
  if (data == nullptr) return;
  // The check-out comes before the write: an NPC that cannot be checked out keeps its rank, and
  // the user is told who holds it.
  if (!npc->TryCheckOut()) {
    ReportCheckedOut(window, npc);
    return;
  }
  // The NPC itself is changed, and at once; the change does not wait for the dialog to be read
  // back.
  data->SetFactionRank(form, int8_t(QRNActorBaseData::kNoRank));
  npc->SetAltered(true);
  RefillMembers(form, window);
  // Clicks whatever row now stands at the removed one's index, so that repeated deletes work down
  // the list.
  ListViewClickItem(list, index);
}

// ---- ranks ----

void ShowRankControls(QRNFaction* form, HWND window) {
  DialogExtraFactionData* data = FactionData(window);
  QRNFaction::FactionRank* rank = CurrentRank(data);
  // Without a current rank the title fields and the insignia button are disabled and emptied, so
  // no text can be typed that has no rank to go to.
  for (int id : {Editor::kMaleTitleEdit, Editor::kFemaleTitleEdit, Editor::kInsigniaButton}) Enable(window, id, rank != nullptr);
  SetDlgItemTextA(window, Editor::kMaleTitleEdit, rank != nullptr ? rank->m_maleTitle.GetText() : "");
  SetDlgItemTextA(window, Editor::kFemaleTitleEdit, rank != nullptr ? rank->m_femaleTitle.GetText() : "");
  if (rank != nullptr) {
    // Each rank has an insignia component of its own, but all ranks share one set of controls. The
    // ids are therefore given to the rank's component before it loads into the dialog.
    rank->m_insignia.SetControlIds(Editor::kInsigniaName, Editor::kInsigniaButton, Editor::kInsigniaPicture);
    rank->m_insignia.LoadDialog(window);
  } else {
    // With no component to load, the name of the last shown insignia has to be cleared by hand and
    // its picture area repainted.
    SetDlgItemTextA(window, Editor::kInsigniaName, "");
    InvalidateRect(GetDlgItem(window, Editor::kInsigniaPicture), nullptr, TRUE);
  }
  (void)form;
}

void MakeRankCurrent(QRNFaction* form, HWND window, int index) {
  DialogExtraFactionData* data = FactionData(window);
  if (data == nullptr) return;
  // Pointer and index are set together: when GetRank gives null the index becomes -1, so the
  // record names a rank in both fields or in neither.
  data->m_pointer = form->GetRank(index);
  data->m_index = data->m_pointer != nullptr ? index : -1;
  ShowRankControls(form, window);
}

// Rebuilds the rows from the form's ranks in order, keeps the scroll position and makes the rank
// at clickIndex current. The caller may pass an index that is past the end or negative.
void RefillRanks(QRNFaction* form, HWND window, int clickIndex) {
  HWND list = GetDlgItem(window, Editor::kRankList);
  if (list == nullptr) return;
  const int top = int(SendMessageA(list, LVM_GETTOPINDEX, 0, 0));
  SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  for (uint32_t i = 0; i < form->GetRankCount(); ++i) ListViewInsertCallbackRow(list, form->GetRank(int32_t(i)), 4, -1);
  if (top > 0) ListViewScrollToItem(list, top);
  // Handled apart because there is nothing to select: the record is reset and the controls
  // emptied. It also keeps std::clamp below from getting an upper bound of -1, under its lower
  // bound of 0.
  if (form->GetRankCount() == 0) {
    if (DialogExtraFactionData* data = FactionData(window)) ResetFactionData(data);
    ShowRankControls(form, window);
    return;
  }
  // Deleting the last of three ranks passes 2 while two remain; the clamp to 0..1 selects the new
  // last one. A negative index selects the first.
  const int index = std::clamp(clickIndex, 0, int(form->GetRankCount()) - 1);
  ListViewSelectItem(list, index, false);
  MakeRankCurrent(form, window, index);
}

void InsertRank(QRNFaction* form, HWND window) {
  DialogExtraFactionData* data = FactionData(window);
  auto* rank = new QRNFaction::FactionRank;
  // Without a current rank the new one is blank and goes to the front.
  int position = 0;
  if (QRNFaction::FactionRank* current = CurrentRank(data)) {
    // The new rank starts as a copy of the current one and follows it directly: with rank 1
    // current it becomes rank 2, and the later ranks move up by one.
    rank->CopyFrom(*current);
    position = form->GetRankIndex(current) + 1;
  }
  form->InsertRank(position, rank);
  // The index is asked from the form again, so the row selected is the one where the rank really
  // ended up.
  RefillRanks(form, window, form->GetRankIndex(rank));
}

void DeleteRank(QRNFaction* form, HWND window) {
  HWND list = GetDlgItem(window, Editor::kRankList);
  const int index = ListViewGetSelectedIndex(list);
  auto* rank = static_cast<QRNFaction::FactionRank*>(ListViewGetItemData(list, index));
  // The row's pointer is checked against the form's own list, so a rank the form does not hold is
  // not removed.
  if (rank == nullptr || form->GetRankIndex(rank) < 0) return;
  // Has to come before RemoveRank: the record may point at this very rank, and would otherwise
  // keep a pointer to a rank that has left the form.
  if (DialogExtraFactionData* data = FactionData(window)) ResetFactionData(data);
  form->RemoveRank(rank);
  // The same index now names the rank that followed the deleted one, or is clamped to the last.
  RefillRanks(form, window, index);
}

void SetupRankList(QRNFaction* form, HWND window) {
  HWND list = GetDlgItem(window, Editor::kRankList);
  if (list == nullptr) return;
  RECT client = {};
  GetClientRect(list, &client);
  // Widths are worked out as in SetupMemberList; here the shares are one tenth for the number and
  // three tenths for each other column.
  const int width = std::max(0, int(client.right - client.left) - GetSystemMetrics(SM_CXVSCROLL));
  while (ListViewGetColumnCount(list) > 0) SendMessageA(list, LVM_DELETECOLUMN, 0, 0);
  ListViewInsertColumn(list, 0, "身分", int(width * 0.1), LVCFMT_LEFT);
  ListViewInsertColumn(list, 1, "Male Title", int(width * 0.3), LVCFMT_LEFT);
  ListViewInsertColumn(list, 2, "Female Title", int(width * 0.3), LVCFMT_LEFT);
  ListViewInsertColumn(list, 3, "Insignia", int(width * 0.3), LVCFMT_LEFT);
  SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0,
               LVS_EX_FULLROWSELECT | LVS_EX_SUBITEMIMAGES | LVS_EX_GRIDLINES);
  // A rank left from an earlier fill is dropped, and RefillRanks then makes the first rank
  // current, if there is one.
  if (DialogExtraFactionData* data = FactionData(window)) ResetFactionData(data);
  RefillRanks(form, window, 0);
}

// Rows hold no text of their own, so redrawing the row makes the list ask ShowRankText for the new
// titles and insignia path.
void RedrawCurrentRankRow(HWND window) {
  DialogExtraFactionData* data = FactionData(window);
  HWND list = GetDlgItem(window, Editor::kRankList);
  if (data == nullptr || list == nullptr || data->m_index < 0) return;
  SendMessageA(list, LVM_REDRAWITEMS, WPARAM(data->m_index), LPARAM(data->m_index));
}

// ---- crime ----

void ShowCrimeGold(QRNFaction* form, HWND window) {
  // A copy, so laying the defaults over it leaves the form's own amounts alone here. ReadCrimePage
  // later stores what the fields show, while crime tracking is on.
  FactionCrimeValues shown = form->GetCrimeValues();
  if (form->HasFlag(Faction::kFlagDefaultCrimeGold)) QRNFaction::GetDefaultCrimeGold(shown);
  // The order is that of kCrimeGoldEdits and of the indices in ReadCrimePage. The 0 fills the
  // steal multiplier's place, so that the entries after it keep their index; it is not displayed.
  const uint32_t words[7] = {shown.m_murder, shown.m_assault, shown.m_trespass, shown.m_pickpocket,
                             0,              shown.m_escape,  shown.m_werewolf};
  for (int i = 0; i < 7; ++i) {
    if (i == kStealEditIndex) {
      SetDlgItemFloat(window, Editor::kCrimeGoldEdits[i], shown.m_stealMultiplier, 4);
    } else {
      SetDlgItemInt(window, Editor::kCrimeGoldEdits[i], words[i], FALSE);
    }
  }
}

void ShowMarkerButtons(QRNFaction* form, HWND window) {
  for (int i = 0; i < 4; ++i) {
    // The caption tells only whether a reference is linked, not which one, so it needs refreshing
    // after each SetLink.
    SetDlgItemTextA(window, kMarkerButtons[i], form->GetLink(kMarkerLinks[i]) != nullptr ? kReferenceSet : kSelectReference);
  }
}

// Sets the tracking flag in the form and brings the crime controls in line with it. It serves both
// the first fill and a click on the box. With tracking off the values are not reloaded: the
// controls keep what they show and are disabled.
void ShowCrimeControls(QRNFaction* form, HWND window, bool tracking) {
  form->SetFlag(Faction::kFlagTrackCrime, tracking);
  if (tracking) {
    const FactionCrimeValues& crime = form->GetCrimeValues();
    Check(window, Editor::kAttackOnSightBox, crime.m_attackOnSight != 0);
    Check(window, Editor::kArrestBox, crime.m_arrest != 0);
    if (HWND lists = GetDlgItem(window, Editor::kCrimeGroupCombo)) {
      // The combo is filled before the selection, because the linked list can be selected only
      // once its item exists.
      QRNDialog::FillFormComboBox(lists, kFormTypeFLST, true, true, nullptr, nullptr, nullptr, nullptr);
      ComboBoxSelectByData(lists, form->GetLink(Faction::kCrimeGroupList));
    }
    ShowMarkerButtons(form, window);
    ShowCrimeGold(form, window);
  }
  for (int id : kMarkerButtons) Enable(window, id, tracking);
  for (int id : {Editor::kJailOutfitCombo, Editor::kCrimeGroupCombo, Editor::kAttackOnSightBox, Editor::kArrestBox,
                 Editor::kDefaultCrimeGoldBox}) {
    Enable(window, id, tracking);
  }
  Check(window, Editor::kDefaultCrimeGoldBox, form->HasFlag(Faction::kFlagDefaultCrimeGold));
  // The amounts need both conditions. With tracking on and the default gold ticked, the box itself
  // is enabled while the seven fields stay disabled.
  const bool editable = tracking && !form->HasFlag(Faction::kFlagDefaultCrimeGold);
  for (int id : Editor::kCrimeGoldEdits) Enable(window, id, editable);
}

void FillCrimePage(QRNFaction* form, HWND window) {
  Check(window, Editor::kTrackCrimeBox, form->HasFlag(Faction::kFlagTrackCrime));
  ShowCrimeControls(form, window, form->HasFlag(Faction::kFlagTrackCrime));
  for (const FlagBox& box : kCrimeFlags) Check(window, box.m_control, form->HasFlag(box.m_flag));
  // Filled whether or not crime is tracked, so the outfit is already selected if tracking is
  // ticked later; ShowCrimeControls decides whether the combo is enabled.
  if (HWND outfits = GetDlgItem(window, Editor::kJailOutfitCombo)) {
    QRNDialog::FillFormComboBox(outfits, kFormTypeOTFT, true, true, nullptr, nullptr, nullptr, nullptr);
    ComboBoxSelectByData(outfits, form->GetLink(Faction::kJailOutfit));
  }
}

// Reads a signed number and keeps its low 16 bits: -1 becomes 65535 and 70000 becomes 4464. Text
// that is no number gives 0, since the success flag is not consulted.
uint16_t ReadSignedWord(HWND window, int id) {
  BOOL ok = FALSE;
  return uint16_t(int(GetDlgItemInt(window, id, &ok, TRUE)));
}

// Stores the page's controls in the form. The jail outfit, the markers and the default gold flag
// are not read here, because HandleCommand and PickMarker store them as they change.
void ReadCrimePage(QRNFaction* form, HWND window) {
  form->SetFlag(Faction::kFlagTrackCrime, IsChecked(window, Editor::kTrackCrimeBox));
  for (const FlagBox& box : kCrimeFlags) form->SetFlag(box.m_flag, IsChecked(window, box.m_control));
  // With tracking off the form keeps its earlier group, amounts and arrest settings. The ignore
  // flags above are stored in either case.
  if (!form->HasFlag(Faction::kFlagTrackCrime)) return;
  if (HWND lists = GetDlgItem(window, Editor::kCrimeGroupCombo)) {
    form->SetLink(Faction::kCrimeGroupList, static_cast<QRNForm*>(ComboBoxGetSelectedData(lists)));
  }
  FactionCrimeValues& crime = form->GetCrimeValues();
  crime.m_arrest = IsChecked(window, Editor::kArrestBox) ? 1 : 0;
  crime.m_attackOnSight = IsChecked(window, Editor::kAttackOnSightBox) ? 1 : 0;
  // The index is the field's place in kCrimeGoldEdits, in step with ShowCrimeGold; 4 is skipped
  // here because it is the multiplier.
  crime.m_murder = ReadSignedWord(window, Editor::kCrimeGoldEdits[0]);
  crime.m_assault = ReadSignedWord(window, Editor::kCrimeGoldEdits[1]);
  crime.m_trespass = ReadSignedWord(window, Editor::kCrimeGoldEdits[2]);
  crime.m_pickpocket = ReadSignedWord(window, Editor::kCrimeGoldEdits[3]);
  crime.m_stealMultiplier = GetDlgItemFloat(window, Editor::kCrimeGoldEdits[kStealEditIndex]);
  crime.m_escape = ReadSignedWord(window, Editor::kCrimeGoldEdits[5]);
  crime.m_werewolf = ReadSignedWord(window, Editor::kCrimeGoldEdits[6]);
}

void PickMarker(QRNFaction* form, HWND window, int button) {
  int slot = 0;
  while (slot < 4 && kMarkerButtons[slot] != button) ++slot;
  // A button that is not one of the four changes nothing.
  if (slot == 4) return;
  // The jail marker takes prison markers, the wait marker any reference, and both remaining slots
  // containers.
  QRNRefSelectControl::Filter filter = slot == 0   ? &IsPrisonMarkerCandidate
                                       : slot == 1 ? &IsAnyReference
                                                   : &IsContainerCandidate;
  // The dialog works with handles, so the linked reference is turned into one. It stays 0 when
  // nothing is linked or the link is not a reference.
  uint32_t current = 0;
  if (auto* reference = dynamic_cast<QRNObjectREFR*>(form->GetLink(kMarkerLinks[slot]))) {
    QXPointerHandle<QRNObjectREFR> handle;
    reference->GetHandle(handle);
    current = handle.GetValue();
  }
  uint32_t picked = 0;
  QRNDialog::ShowSelectReferenceDialog(&picked, window, current, filter, nullptr);
  // A picked value of 0 resolves to null, and the button then goes back to "Select Reference".
  form->SetLink(kMarkerLinks[slot], ResolveHandle(picked));
  ShowMarkerButtons(form, window);
}

// ---- vendor ----

QRNRefSelectControl* MerchantPicker(HWND window) {
  // The picker is looked up by the first of its control ids. The result is null until
  // ShowVendorControls has added it, and again after ReleasePage has removed it.
  return QRNDialog::FindRefSelectControl(window, uint32_t(Editor::kMerchantPickIDs[0]));
}

// A form list whose entries are all keywords (the item types a vendor trades).
bool AcceptsListEntries(QRNForm* form, void*) { return IsListOfType(form, kFormTypeKYWD); }

// 2710: creates the location when there is none and edits it in the location dialog.
void EditVendorLocation(QRNFaction* form, HWND window) {
  PackageLocation* location = form->CreateVendorLocation();
  // The dialog may point the location at something else. The uses are therefore taken off while it
  // still names the old target, and added again once it names the new one.
  location->RemoveFormUses(form);
  location->EditInDialog(window, form);
  location->AddFormUses(form);
  Enable(window, Editor::kLocationViewButton, form->HasFlag(Faction::kFlagVendor));
}

// 2734: the render window goes to the location's reference, else shows its cell.
void ViewVendorLocation(QRNFaction* form) {
  const PackageLocation* location = form->GetVendorLocation();
  VLTRenderWindow* renderWindow = VLTRenderWindow::Get();
  if (location == nullptr || renderWindow == nullptr) return;
  // A reference takes precedence over a cell; a location with neither leaves the render window as
  // it is.
  if (location->GetReference() != nullptr) {
    renderWindow->GoToReference(location->GetReferenceHandle());
  } else if (QRNObjectCELL* cell = location->GetCell()) {
    renderWindow->ShowCell(cell);
  }
}

void ShowConditionsState(QRNFaction* form, HWND window) {
  const bool vendor = form->HasFlag(Faction::kFlagVendor);
  QRNCondition* conditions = form->GetVendorConditions();
  // Both are needed for a live panel. A faction that has conditions but is no vendor shows an
  // empty, disabled panel, while its conditions stay in the form and appear again when Vendor is
  // ticked.
  if (conditions != nullptr && vendor) {
    conditions->FillConditionsPanel(window, true);
    ConditionsPanel::EnableConditionControls(window, true);
    Check(window, Editor::kConditionsBox, true);
  } else {
    QRNCondition empty;
    empty.FillConditionsPanel(window, true);
    ConditionsPanel::EnableConditionControls(window, false);
    Check(window, Editor::kConditionsBox, false);
  }
}

// Sets the vendor flag and brings the page in line with it, on the first fill and on each click of
// the Vendor box. Values are loaded from the form only when the flag is on, whereas enabling and
// the conditions panel are updated either way.
void ShowVendorControls(QRNFaction* form, HWND window, bool vendor) {
  QRNRefSelectControl* picker = MerchantPicker(window);
  // Added once for each visit to the page, and only when the page has the control: ReleasePage
  // removes the picker with the page, and a later click on Vendor finds the existing one.
  if (picker == nullptr && GetDlgItem(window, Editor::kMerchantPickIDs[0]) != nullptr) {
    picker = QRNDialog::AddRefSelectControl(window, Editor::kMerchantPickIDs,
                                            [](QRNObjectREFR* reference, void*) { return IsContainerReference(reference); },
                                            nullptr, true);
  }
  form->SetFlag(Faction::kFlagVendor, vendor);
  if (vendor) {
    if (HWND lists = GetDlgItem(window, Editor::kBuySellCombo)) {
      // The buy/sell list names the item types traded: form lists of keywords.
      QRNDialog::FillFormComboBox(lists, kFormTypeFLST, true, true, &AcceptsListEntries, nullptr, nullptr, nullptr);
      ComboBoxSelectByData(lists, form->GetLink(Faction::kVendorList));
    }
    const FactionVendorValues& values = form->GetVendorValues();
    SetDlgItemInt(window, Editor::kRadiusEdit, values.m_radius, FALSE);
    SetDlgItemInt(window, Editor::kStartHourEdit, values.m_startHour, FALSE);
    SetDlgItemInt(window, Editor::kEndHourEdit, values.m_endHour, FALSE);
    Check(window, Editor::kNotSellBuyBox, values.m_notSellBuy != 0);
    Check(window, Editor::kBuysStolenBox, values.m_buysStolen != 0);
    if (picker != nullptr) {
      // Stays empty when no container is linked, so the picker is reset instead of keeping its
      // earlier selection.
      QXPointerHandle<QRNObjectREFR> handle;
      if (auto* container = dynamic_cast<QRNObjectREFR*>(form->GetLink(Faction::kMerchantContainer))) {
        container->GetHandle(handle);
      }
      picker->ResetAndSetReferences(handle, QXPointerHandle<QRNObjectREFR>());
    }
  }
  for (int id : {Editor::kLocationEditButton, Editor::kLocationViewButton, Editor::kRadiusEdit, Editor::kStartHourEdit,
                 Editor::kEndHourEdit, Editor::kBuySellCombo, Editor::kNotSellBuyBox, Editor::kBuysStolenBox,
                 Editor::kConditionsBox}) {
    Enable(window, id, vendor);
  }
  if (picker != nullptr) picker->Enable(vendor);
  // Comes after SetFlag above, because it reads the vendor flag from the form and not from the
  // parameter.
  ShowConditionsState(form, window);
}

void FillVendorPage(QRNFaction* form, HWND window) {
  Check(window, Editor::kVendorBox, form->HasFlag(Faction::kFlagVendor));
  // The panel must exist before ShowVendorControls runs, since that ends by filling it.
  ConditionsPanel::CreateConditionsPanel(window, GetDlgItem(window, Editor::kConditionsPlaceholder));
  ShowVendorControls(form, window, form->HasFlag(Faction::kFlagVendor));
}

void ReadVendorPage(QRNFaction* form, HWND window) {
  form->SetFlag(Faction::kFlagVendor, IsChecked(window, Editor::kVendorBox));
  // With the box cleared the other vendor values stay in the form as they were; only the flag
  // changes.
  if (!form->HasFlag(Faction::kFlagVendor)) return;
  FactionVendorValues& values = form->GetVendorValues();
  values.m_notSellBuy = IsChecked(window, Editor::kNotSellBuyBox) ? 1 : 0;
  if (HWND lists = GetDlgItem(window, Editor::kBuySellCombo)) {
    form->SetLink(Faction::kVendorList, static_cast<QRNForm*>(ComboBoxGetSelectedData(lists)));
  }
  values.m_radius = GetDlgItemInt(window, Editor::kRadiusEdit, nullptr, FALSE);
  // The hours are stored in 16 bits, the radius in full. An empty field reads as 0.
  values.m_startHour = uint16_t(GetDlgItemInt(window, Editor::kStartHourEdit, nullptr, FALSE));
  values.m_endHour = uint16_t(GetDlgItemInt(window, Editor::kEndHourEdit, nullptr, FALSE));
  values.m_buysStolen = IsChecked(window, Editor::kBuysStolenBox) ? 1 : 0;
  if (QRNRefSelectControl* picker = MerchantPicker(window)) {
    // The picker hands over a reference handle; an empty selection, 0, sets the link to null.
    form->SetLink(Faction::kMerchantContainer, ResolveHandle(picker->GetSelectedItemData()));
  }
}

// Called on each page release and again when the dialog closes, whichever page was up.
void RemoveConditionsPanel(HWND window) {
  ConditionsPanel::ClearCurrentConditionItem(window);
  ConditionsPanel::RemoveConditionsDialogExtra(window);
}

// ---- pages ----

void FillPage(QRNFaction* form, HWND window, int page) {
  switch (page) {
    case kGeneralPage:
      for (const FlagBox& box : kGeneralFlags) Check(window, box.m_control, form->HasFlag(box.m_flag));
      // Set before LoadDialog, so the target type is in place when the reaction controls load.
      form->SetTargetFormType(kFormTypeFACT);
      form->QRNReactionForm::LoadDialog(window);
      SetupMemberList(form, window);
      break;
    case kCrimePage: FillCrimePage(form, window); break;
    case kRanksPage: SetupRankList(form, window); break;
    case kVendorPage: FillVendorPage(form, window); break;
    default: break;
  }
}

// Stores one page in the form. The ranks page has no case because its edits are already in the
// ranks: titles go in when their field loses focus, the insignia as its component handles
// messages.
void ReadPage(QRNFaction* form, HWND window, int page) {
  switch (page) {
    case kGeneralPage:
      for (const FlagBox& box : kGeneralFlags) form->SetFlag(box.m_flag, IsChecked(window, box.m_control));
      break;
    case kCrimePage: ReadCrimePage(form, window); break;
    case kVendorPage: ReadVendorPage(form, window); break;
    default: break;
  }
  // Runs for each page, including those without a case of their own, so the base's controls are
  // read at every tab change.
  form->QRNForm::GetFormDialog(window);
}

// Takes down what belongs to the shown page. The conditions panel and the reference picker go
// before the sub-window whose controls they use. Read the page first; afterwards its values can no
// longer be fetched.
void ReleasePage(HWND window) {
  RemoveConditionsPanel(window);
  if (BaseExtraList* list = QRNDialog::GetExtraList(window)) {
    list->RemoveExtra(uint8_t(kDialogExtraRefSelectControl));
    list->RemoveExtra(uint8_t(kDialogExtraSubWindow));
  }
  // The ranks page is gone, so no rank may stay current; a later visit chooses one again in
  // SetupRankList.
  if (DialogExtraFactionData* data = FactionData(window)) ResetFactionData(data);
  SetShownPage(window, -1);
}

void ShowTab(QRNFaction* form, HWND window) {
  // Taking the focus away makes a title field being edited send EN_KILLFOCUS, which stores its
  // text. This has to happen while the rank is still current, before ReleasePage resets it.
  SetFocus(nullptr);
  const int shown = ShownPage(window);
  // Nothing is read on the first call after opening, as no page is up yet.
  if (shown >= 0) {
    ReadPage(form, window, shown);
    ReleasePage(window);
  }
  HWND tabs = GetDlgItem(window, Editor::kTabs);
  const int tab = tabs != nullptr ? int(SendMessageA(tabs, TCM_GETCURSEL, 0, 0)) : -1;
  // No selected tab leaves the dialog without a page; the old one has been stored and released by
  // now.
  if (tab < 0 || tab >= Editor::kPageCount) return;
  const int page = int(reinterpret_cast<intptr_t>(TabControlGetItemData(tabs, tab)));
  if (page < 0 || page >= Editor::kPageCount) return;
  auto* sub = new QRNSubWindow;
  // The sub-window belongs to this method until AddSubWindow accepts it. If either step fails it
  // is deleted here, and the shown page stays -1, so no later message is routed to a page that
  // does not exist.
  if (!sub->CreateInTab(window, tabs, Editor::kPageTemplates[page]) ||
      !QRNDialog::AddSubWindow(window, kFactionPageKey, sub)) {
    ReportWarning(WarningCategory::Default, "Failed to create tab window.");
    delete sub;
    return;
  }
  // Set before the fill, because the lists send notifications while they are filled and
  // HandleMessageImpl routes those by the shown page.
  SetShownPage(window, page);
  FillPage(form, window, page);
  SetFocus(tabs);
  InvalidateRect(window, nullptr, TRUE);
}

// ---- list notifications ----

void ShowRankText(NMLVDISPINFOA* info) {
  const auto* rank = reinterpret_cast<const QRNFaction::FactionRank*>(info->item.lParam);
  // The list also asks for things other than text; those requests are left unanswered, as is one
  // without a buffer to write to.
  if (rank == nullptr || (info->item.mask & LVIF_TEXT) == 0 || info->item.pszText == nullptr ||
      info->item.cchTextMax <= 0) {
    return;
  }
  const size_t size = size_t(info->item.cchTextMax);
  switch (info->item.iSubItem) {
    // The rank's number is not stored in the row: it is the row's position, which matches the
    // form's order because RefillRanks inserts the ranks in that order.
    case 0: std::snprintf(info->item.pszText, size, "%i", int(info->item.iItem)); break;
    case 1: std::snprintf(info->item.pszText, size, "%s", rank->m_maleTitle.GetText()); break;
    case 2: std::snprintf(info->item.pszText, size, "%s", rank->m_femaleTitle.GetText()); break;
    case 3: std::snprintf(info->item.pszText, size, "%s", rank->m_insignia.GetPath()); break;
    default: info->item.pszText[0] = '\0'; break;
  }
}

void ShowMemberText(QRNFaction* form, NMLVDISPINFOA* info) {
  // form: the stored faction (MembershipFaction).
  auto* npc = reinterpret_cast<QRNForm*>(info->item.lParam);
  // The NPC is asked for its rank each time the text is needed, so the row cannot show an outdated
  // one.
  const QRNActorBaseData* data = MemberData(npc);
  if (data == nullptr || (info->item.mask & LVIF_TEXT) == 0 || info->item.pszText == nullptr ||
      info->item.cchTextMax <= 0) {
    return;
  }
  const size_t size = size_t(info->item.cchTextMax);
  switch (info->item.iSubItem) {
    case 0: std::snprintf(info->item.pszText, size, "%d", int(data->GetFactionRank(form, false))); break;
    case 1: std::snprintf(info->item.pszText, size, "%x", npc->GetFormID()); break;
    case 2: std::snprintf(info->item.pszText, size, "%s", npc->GetFormEditorID()); break;
    default: info->item.pszText[0] = '\0'; break;
  }
}

// Answers the rank list's notifications. False leaves a notification to the rest of
// HandleMessageImpl.
bool HandleRankNotify(QRNFaction* form, HWND window, const NMHDR* header, INT_PTR* result) {
  HWND list = header->hwndFrom;
  switch (header->code) {
    case LVN_GETDISPINFOA: ShowRankText(reinterpret_cast<NMLVDISPINFOA*>(const_cast<NMHDR*>(header))); break;
    case NM_CLICK:
    case LVN_ITEMCHANGED: {
      if (header->code == LVN_ITEMCHANGED) {
        const auto* change = reinterpret_cast<const NMLISTVIEW*>(header);
        // Acts only when a row goes from unselected to selected. Losing the selection or just
        // moving the focus also raises this notification and must not change the current rank.
        if ((change->uNewState & LVIS_SELECTED) == 0 || (change->uOldState & LVIS_SELECTED) != 0) break;
      }
      const int index = ListViewGetSelectedIndex(list);
      // A click on the empty part of the list leaves the current rank as it is.
      if (index < 0) break;
      // If a title field has the focus, moving it away first sends EN_KILLFOCUS, so the typed
      // title goes to the old rank before the next line makes another one current.
      SetFocus(list);
      MakeRankCurrent(form, window, index);
      break;
    }
    case LVN_KEYDOWN: {
      const WORD key = reinterpret_cast<const NMLVKEYDOWN*>(header)->wVKey;
      // The popup menu's New and Delete arrive here too, as key notifications made by SendListKey.
      if (key == VK_INSERT) InsertRank(form, window);
      if (key == VK_DELETE) DeleteRank(form, window);
      break;
    }
    case NM_RCLICK:
      ShowComponentPopupMenu(window, Editor::kRankMenu, Editor::kRankList);
      break;
    default: return false;
  }
  if (result != nullptr) *result = 0;
  return true;
}

bool HandleMemberNotify(QRNFaction* form, HWND window, const NMHDR* header, INT_PTR* result) {
  HWND list = header->hwndFrom;
  INT_PTR answer = 0;
  switch (header->code) {
    // The rank is looked up under the stored faction, as the NPCs do not name the dialog's working
    // copy.
    case LVN_GETDISPINFOA: ShowMemberText(MembershipFaction(form, window), reinterpret_cast<NMLVDISPINFOA*>(const_cast<NMHDR*>(header))); break;
    case LVN_KEYDOWN:
      if (reinterpret_cast<const NMLVKEYDOWN*>(header)->wVKey == VK_DELETE) RemoveSelectedMember(form, window);
      break;
    case NM_RCLICK: ShowComponentPopupMenu(window, Editor::kMemberMenu, Editor::kMemberList); break;
    // Members take the form lists' colours (held by this or another user).
    case NM_CUSTOMDRAW:
      answer = QRNDialog::HandleFormListCustomDraw(reinterpret_cast<NMLVCUSTOMDRAW*>(const_cast<NMHDR*>(header)));
      break;
    case NM_DBLCLK: {
      auto* npc = static_cast<QRNForm*>(ListViewGetSelectedData(list));
      if (npc != nullptr) npc->OpenDialog(window, false, 0);
      break;
    }
    case LVN_BEGINLABELEDITA: answer = FALSE; break;  // any row may be edited
    case LVN_ENDLABELEDITA: {
      auto* info = reinterpret_cast<NMLVDISPINFOA*>(const_cast<NMHDR*>(header));
      // The notification may come without the row's data, in which case it is fetched from the
      // list by row index.
      auto* npc = reinterpret_cast<QRNForm*>(info->item.lParam != 0 ? info->item.lParam
                                                                    : LPARAM(ListViewGetItemData(list, info->item.iItem)));
      QRNActorBaseData* data = MemberData(npc);
      // A cancelled edit arrives with null text. The check-out is tried last, so it is not made
      // for an edit that would be dropped anyway.
      if (info->item.pszText == nullptr || data == nullptr || !npc->TryCheckOut()) {
        answer = FALSE;
        break;
      }
      const long typed = std::strtol(info->item.pszText, nullptr, 10);
      // Typing 250 gives 100, -7 gives -1, and text without a number gives 0 because strtol
      // returns that. The result fits the int8_t the NPC stores.
      const int rank = int(std::clamp(typed, -1L, 100L));
      // The corrected number is written back, so the accepted label shows the stored rank and not
      // what was typed.
      if (info->item.cchTextMax > 0) std::snprintf(info->item.pszText, size_t(info->item.cchTextMax), "%d", rank);
      data->SetFactionRank(MembershipFaction(form, window), int8_t(rank));
      npc->SetAltered(true);
      RefillMembers(form, window);
      answer = TRUE;
      break;
    }
    default: return false;
  }
  if (result != nullptr) *result = answer;
  // A dialog procedure returns a notification's answer through DWLP_MSGRESULT, so it is set there
  // as well as in result.
  SetWindowLongPtrA(window, DWLP_MSGRESULT, answer);
  return true;
}

// Passes a menu choice on as if the key had been pressed in the list, so menu and keyboard share
// one path. SendMessage returns only after the handling, so the local structure lives long enough.
void SendListKey(HWND window, int control, WORD key) {
  NMLVKEYDOWN down{};
  down.hdr.hwndFrom = GetDlgItem(window, control);
  down.hdr.idFrom = UINT_PTR(control);
  down.hdr.code = LVN_KEYDOWN;
  down.wVKey = key;
  SendMessageA(window, WM_NOTIFY, WPARAM(control), LPARAM(&down));
}

bool HandleCommand(QRNFaction* form, HWND window, int id, int code, INT_PTR* result) {
  DialogExtraFactionData* data = FactionData(window);
  const int shown = ShownPage(window);
  // Both popup menus use the same New and Delete ids. Which list was meant is known only from the
  // control remembered when the menu was shown.
  if (code == 0 && (id == Editor::kNewCommand || id == Editor::kDeleteCommand)) {
    const int rankMenu = GetComponentPopupMenuControl(window, Editor::kRankMenu);
    const int memberMenu = GetComponentPopupMenuControl(window, Editor::kMemberMenu);
    if (rankMenu != 0) {
      // Cleared before use, so a later New or Delete from elsewhere is not taken for this menu's.
      SetComponentPopupMenuControl(window, Editor::kRankMenu, 0);
      SendListKey(window, rankMenu, id == Editor::kNewCommand ? VK_INSERT : VK_DELETE);
    } else if (id == Editor::kDeleteCommand && memberMenu != 0) {
      SetComponentPopupMenuControl(window, Editor::kMemberMenu, 0);
      SendListKey(window, memberMenu, VK_DELETE);
    } else {
      return false;
    }
    return true;
  }
  if ((id == Editor::kMaleTitleEdit || id == Editor::kFemaleTitleEdit) && code == EN_KILLFOCUS) {
    QRNFaction::FactionRank* rank = CurrentRank(data);
    // Handled even without a current rank: there is nothing to store the text in.
    if (rank == nullptr) return true;
    char text[512] = "";
    // Titles are cut to 511 characters by the buffer.
    GetDlgItemTextA(window, id, text, sizeof text);
    (id == Editor::kMaleTitleEdit ? rank->m_maleTitle : rank->m_femaleTitle).SetText(text);
    RedrawCurrentRankRow(window);
    return true;
  }
  if (shown == kCrimePage && id == Editor::kTrackCrimeBox && code == BN_CLICKED) {
    // The form's flag changes with the click, and the rest of the page follows it at once.
    ShowCrimeControls(form, window, IsChecked(window, Editor::kTrackCrimeBox));
    return true;
  }
  if (shown == kCrimePage && id == Editor::kDefaultCrimeGoldBox && code == BN_CLICKED) {
    const bool defaults = IsChecked(window, Editor::kDefaultCrimeGoldBox);
    form->SetFlag(Faction::kFlagDefaultCrimeGold, defaults);
    // Reached only while tracking is on, since the box is disabled otherwise. Clearing the box
    // enables the fields but leaves the amounts they show; ticking it replaces them with the
    // defaults.
    for (int edit : Editor::kCrimeGoldEdits) Enable(window, edit, !defaults);
    if (defaults) ShowCrimeGold(form, window);
    return true;
  }
  if (shown == kCrimePage && code == BN_CLICKED &&
      std::find(std::begin(kMarkerButtons), std::end(kMarkerButtons), id) != std::end(kMarkerButtons)) {
    PickMarker(form, window, id);
    return true;
  }
  if (shown == kCrimePage && id == Editor::kJailOutfitCombo && code == CBN_SELCHANGE) {
    // Stored at the moment of choice, because ReadCrimePage does not read this combo.
    form->SetLink(Faction::kJailOutfit, static_cast<QRNForm*>(ComboBoxGetSelectedData(GetDlgItem(window, id))));
    return true;
  }
  if (shown == kVendorPage && id == Editor::kVendorBox && code == BN_CLICKED) {
    ShowVendorControls(form, window, IsChecked(window, Editor::kVendorBox));
    return true;
  }
  if (shown == kVendorPage && id == Editor::kLocationEditButton && code == BN_CLICKED) {
    EditVendorLocation(form, window);
    return true;
  }
  if (shown == kVendorPage && id == Editor::kLocationViewButton && code == BN_CLICKED) {
    ViewVendorLocation(form);
    return true;
  }
  if (shown == kVendorPage && id == Editor::kConditionsBox && code == BN_CLICKED) {
    // Ticking creates conditions only if there are none yet. Clearing deletes them from the form
    // straight away, so ticking again starts with new ones.
    if (IsChecked(window, Editor::kConditionsBox)) {
      if (form->GetVendorConditions() == nullptr) form->CreateVendorConditions();
    } else {
      form->DeleteVendorConditions();
    }
    ShowConditionsState(form, window);
    return true;
  }
  (void)result;
  return false;
}

void SetFormDialogImpl(QRNFaction* form, HWND window) {
  // A dialog filled a second time reuses its record and just drops the old rank; otherwise a new
  // record is handed to the dialog's extra list.
  if (DialogExtraFactionData* data = FactionData(window)) {
    ResetFactionData(data);
  } else if (BaseExtraList* list = QRNDialog::GetExtraList(window)) {
    list->AddExtra(new DialogExtraFactionData);
  }
  // Each menu is attached once, however often the dialog is filled.
  if (QRNDialog::FindPopupMenu(window, Editor::kRankMenu) == nullptr) AttachComponentPopupMenu(window, Editor::kRankMenu);
  if (QRNDialog::FindPopupMenu(window, Editor::kMemberMenu) == nullptr) AttachComponentPopupMenu(window, Editor::kMemberMenu);
  form->QRNForm::SetFormDialog(window);
  HWND tabs = GetDlgItem(window, Editor::kTabs);
  if (tabs == nullptr) return;
  // Marks that no page is shown, so the ShowTab call below does not read controls into the form it
  // is about to display.
  SetWindowLongPtrA(tabs, GWLP_USERDATA, 0);
  SendMessageA(tabs, TCM_DELETEALLITEMS, 0, 0);
  for (int i = 0; i < Editor::kPageCount; ++i) {
    TabControlInsertItem(tabs, i, kFactionTabs[i].m_label, reinterpret_cast<void*>(intptr_t(kFactionTabs[i].m_page)));
  }
  SendMessageA(tabs, TCM_SETCURSEL, 0, 0);
  // TCM_SETCURSEL does not raise TCN_SELCHANGE, so the notification is sent by hand. The first
  // page is thus built on the same path as one the user selects.
  NMHDR header = {tabs, UINT_PTR(Editor::kTabs), UINT(TCN_SELCHANGE)};
  SendMessageA(window, WM_NOTIFY, Editor::kTabs, reinterpret_cast<LPARAM>(&header));
}

// Only the shown page is left to read, since ShowTab stored each earlier page when it was left.
// Its ReadPage ends with the base's GetFormDialog, which is called directly when no page is up.
void GetFormDialogImpl(QRNFaction* form, HWND window) {
  const int shown = ShownPage(window);
  if (shown >= 0) {
    ReadPage(form, window, shown);
  } else {
    form->QRNForm::GetFormDialog(window);
  }
}

void CloseFormDialogImpl(QRNFaction* form, HWND window) {
  form->QRNForm::CloseFormDialog(window);
  RemoveConditionsPanel(window);
}

// Offers each message in a fixed order: tab change, list notifications, drops, commands, then the
// components of the shown page and at last the base. The first one to handle it ends the search.
// The page tests matter because the controls of the other pages do not exist.
bool HandleMessageImpl(QRNFaction* form, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                                     INT_PTR* result) {
  const int shown = ShownPage(window);
  if (message == WM_NOTIFY && lParam != 0) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header->idFrom == UINT_PTR(Editor::kTabs) && header->code == UINT(TCN_SELCHANGE)) {
      ShowTab(form, window);
      if (result != nullptr) *result = 0;
      return true;
    }
    if (shown == kRanksPage && header->idFrom == UINT_PTR(Editor::kRankList) && HandleRankNotify(form, window, header, result)) {
      return true;
    }
    if (shown == kGeneralPage && header->idFrom == UINT_PTR(Editor::kMemberList) &&
        HandleMemberNotify(form, window, header, result)) {
      return true;
    }
  }
  if (message == kDropQueryMessage && shown == kGeneralPage) {
    HWND members = GetDlgItem(window, Editor::kMemberList);
    if (members != nullptr && reinterpret_cast<HWND>(lParam) == members) {
      // The low byte of wParam is the dragged form type and lParam the window under the pointer;
      // only NPCs are accepted over the member list.
      const INT_PTR answer = (wParam & 0xFF) == kFormTypeNPC_ ? 1 : 0;
      if (result != nullptr) *result = answer;
      SetWindowLongPtrA(window, DWLP_MSGRESULT, answer);
      return true;
    }
  }
  if (message == kDropMessage && shown == kGeneralPage && lParam != 0) {
    HWND members = GetDlgItem(window, Editor::kMemberList);
    // Here lParam points to a position in screen coordinates, as WindowFromPoint needs. A drop
    // outside the member list goes on to the handlers below.
    if (members != nullptr && WindowFromPoint(*reinterpret_cast<const POINT*>(lParam)) == members) {
      QRNFaction* faction = MembershipFaction(form, window);
      // A copy of the dragged objects, so the loop does not depend on the drag group while a
      // message box is open.
      const std::vector<QRNForm*> dropped = ObjectWindow::GetDragGroup().GetObjects();
      for (QRNForm* npc : dropped) {
        QRNActorBaseData* data = MemberData(npc);
        // Forms that are no NPCs are passed over, and so are NPCs already in the faction, who keep
        // their rank and are not reset to 0.
        if (data == nullptr || data->GetFactionRank(faction, false) != QRNActorBaseData::kNoRank) continue;
        if (!npc->TryCheckOut()) {
          ReportCheckedOut(window, npc);
          // One NPC that cannot be checked out does not stop the others from being added.
          continue;
        }
        data->SetFactionRank(faction, 0);
        npc->SetAltered(true);
      }
      RefillMembers(form, window);
      if (result != nullptr) *result = 0;
      return true;
    }
  }
  if (message == WM_COMMAND && HandleCommand(form, window, LOWORD(wParam), HIWORD(wParam), result)) {
    if (result != nullptr) *result = 0;
    return true;
  }
  // The current rank's insignia, the merchant container picker, the conditions panel, then the components.
  DialogExtraFactionData* data = FactionData(window);
  QRNFaction::FactionRank* rank = shown == kRanksPage ? CurrentRank(data) : nullptr;
  if (rank != nullptr && rank->m_insignia.HandleComponentDialogMessage(window, message, wParam, lParam, result)) {
    // The insignia is read back as soon as its component has handled something, so the row's path
    // is current when it is redrawn.
    rank->m_insignia.GetComponentDialog(window);
    RedrawCurrentRankRow(window);
    return true;
  }
  if (shown == kVendorPage) {
    if (QRNRefSelectControl* picker = MerchantPicker(window)) {
      if (picker->HandleMessage(window, message, wParam, lParam, result)) return true;
    }
    if (QRNCondition* conditions = form->GetVendorConditions()) {
      // The panel reports through its own variable, which is copied to result only if it handled
      // the message; an unhandled one leaves result for the base.
      intptr_t panelResult = 0;
      if (conditions->HandleConditionsPanelMessage(window, message, wParam, lParam, &panelResult)) {
        if (result != nullptr) *result = INT_PTR(panelResult);
        return true;
      }
    }
  }
  if (shown != kGeneralPage) {
    // The reaction controls exist only on the general page: the form's own controls and the name only.
    return form->QRNForm::HandleComponentDialogMessage(window, message, wParam, lParam, result) ||
           form->QRNFullName::HandleComponentDialogMessage(window, message, wParam, lParam, result);
  }
  return form->QRNForm::HandleDialogMessage(window, message, wParam, lParam, result);
}

void ExportFactionRankNamesImpl(HWND window) {
  char path[260] = "";
  if (!QRNDialog::ChooseTextExportFile(window, "", "Select Faction Rank Names Export File", path, sizeof path)) return;
  // The closing message appears only if the write succeeded; a dismissed file dialog has already
  // returned above.
  if (FactionRankNames::Write(path)) SetStatusBarText(kStatusBarPart, "Exporting faction rank names...Done!");
}

void ImportFactionRankNamesImpl(HWND window) {
  char path[260] = "";
  if (!QRNDialog::ShowTextFileDialog(window, "", "Select Faction Rank Names Import File", true, path, sizeof path,
                                     nullptr)) {
    return;
  }
  if (FactionRankNames::Read(path)) SetStatusBarText(kStatusBarPart, "Importing faction rank names...Done!");
}
}  // namespace faction_editor

// Besides the message, fill and read slots this sets the close slot, because the conditions panel
// has to be removed when the dialog closes.
void QRNFactionEditor::Install() {
  QRNFaction::DialogFunctions functions;
  functions.m_handleMessage = &HandleMessage;
  functions.m_setFormDialog = &SetFormDialog;
  functions.m_getFormDialog = &GetFormDialog;
  functions.m_closeFormDialog = &CloseFormDialog;
  QRNFaction::SetDialogFunctions(functions);
}

// This and the methods below only forward to faction_editor, where the helpers and the dialog's
// constants are kept.
void QRNFactionEditor::SetFormDialog(QRNFaction* form, HWND window) {
  faction_editor::SetFormDialogImpl(form, window);
}

void QRNFactionEditor::GetFormDialog(QRNFaction* form, HWND window) {
  faction_editor::GetFormDialogImpl(form, window);
}

void QRNFactionEditor::CloseFormDialog(QRNFaction* form, HWND window) {
  faction_editor::CloseFormDialogImpl(form, window);
}

bool QRNFactionEditor::HandleMessage(QRNFaction* form, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                                     INT_PTR* result) {
  return faction_editor::HandleMessageImpl(form, window, message, wParam, lParam, result);
}

void QRNFactionEditor::ExportFactionRankNames(HWND window) {
  faction_editor::ExportFactionRankNamesImpl(window);
}

void QRNFactionEditor::ImportFactionRankNames(HWND window) {
  faction_editor::ImportFactionRankNamesImpl(window);
}
