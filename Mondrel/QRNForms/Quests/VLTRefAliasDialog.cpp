/*
 * Runs the reference alias dialog by moving values between a window's controls and an alias.
 * Install hands the four entry points to VLTRefAlias as function pointers; each takes a base alias
 * and does no alias work when it is not a reference alias. SetDialog fills the window,
 * HandleDialogMessage reacts to input, GetDialog reads the fields back and CloseDialog winds the
 * panels down. The fill type, the loaded area flag, the forced reference and the package, spell
 * and faction arrays change on the alias at once, while the name, the other flags and the fields
 * of the current fill type wait for GetDialog.
 */
#include "Mondrel/QRNForms/Quests/VLTRefAliasDialog.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Mondrel/QRNForms/AI/ConditionsPanel.h"
#include "Mondrel/QRNForms/FormComponents/ComponentPopupMenu.h"
#include "Mondrel/QRNForms/FormComponents/VLTOverridePackCollectionDialog.h"
#include "Mondrel/QRNForms/Quests/AliasDialogControls.h"
#include "Mondrel/QRNForms/Quests/QuestAliasComboBox.h"
#include "Mondrel/Script/ListDlg.h"
#include "Mondrel/Script/MondrelVM.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNDialogFillers.h"
#include "Mondrel/misc/DialogFramework/QRNFormDialog.h"
#include "Mondrel/misc/ObjectWindow/ObjectWindowCommands.h"
#include "Mondrel/misc/Pickers/QRNDialogPickers.h"
#include "QRNShared/AI/QRNCondition.h"
#include "QRNShared/Events/VLTStoryEventManager.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/FormComponents/QRNContainer.h"
#include "QRNShared/FormComponents/VLTKeywordForm.h"
#include "QRNShared/FormComponents/VLTOverridePackCollection.h"
#include "QRNShared/QRNForms/Character/FactionMembershipClipboard.h"
#include "QRNShared/QRNForms/Character/QRNNPC.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/QRNFormEditorHooks.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"
#include "QRNShared/QRNForms/Quests/VLTRefAlias.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QXScript/ObjectBindPolicy.h"

#include "Platform/Win32/Win32CommonControls.h"
#include "Platform/Win32/Win32Controls.h"

namespace {

using Dialog = VLTRefAliasDialog;
using namespace AliasDialogControls;

// Every flag box but InLoadedArea (0x20), which a click sets at once.
constexpr FlagBox kFlagBoxes[] = {
    {5383, 0x1},    {5384, 0x2},     {5385, 0x4},    {5386, 0x8},    {5387, 0x10},   {5388, 0x80},
    {1180, 0x40},   {1182, 0x400},   {5389, 0x100},  {5392, 0x4000}, {5390, 0x200},  {5391, 0x1000},
    {5461, 0x8000}, {5462, 0x20000}, {5459, 0x2000},
};
// Passed along with the table to ShowFlags and ReadFlags, so a new row in the table is picked up
// in both directions without further edits.
constexpr int kFlagBoxCount = int(sizeof kFlagBoxes / sizeof kFlagBoxes[0]);
// Kept out of the table because its state decides which other controls are enabled: the click
// handler must store it before UpdateFillControls reads the flags. GetDialog therefore does not
// read this box again.
constexpr FlagBox kLoadedAreaFlag = {Dialog::kInLoadedAreaBox, VLTRefAlias::kFlagInLoadedArea};
// Characters without the terminator. SetDialog limits the edit box to this length and GetDialog
// reads into a buffer one byte larger, so the two must change together.
constexpr size_t kNameLength = 260;
// The position is the stored value: SetDialog attaches the index as item data and GetDialog writes
// it back as the create level, so "Hard" is 2. Reordering the names would change what existing
// levels mean.
constexpr const char* kLevelNames[] = {"Easy", "Medium", "Hard", "VeryHard", "None"};

// Takes null as well, so the entry points need just one check for both a missing alias and one of
// another kind.
VLTRefAlias* Reference(VLTBaseAlias* alias) { return alias != nullptr ? alias->AsRefAlias() : nullptr; }

// The form array a list view shows, and the form types it takes.
std::vector<AliasFormSlot>* ArrayOf(VLTRefAlias* alias, int list) {
  // Null for other control IDs. Several callers dereference the result directly, so they must
  // first have checked the ID with IsAliasList or ListTakes.
  switch (list) {
    case Dialog::kPackageList: return &alias->GetPackages();
    case Dialog::kSpellList: return &alias->GetSpells();
    case Dialog::kFactionList: return &alias->GetFactions();
    default: return nullptr;
  }
}
bool ListTakes(int list, uint8_t formType) {
  // The spell list is the one that takes two form types; the others take exactly one. Drag and
  // drop asks this before a drop, and MayAppend asks it again for each form.
  switch (list) {
    case Dialog::kPackageList: return formType == kFormTypePACK;
    case Dialog::kSpellList: return formType == kFormTypeSPEL || formType == kFormTypeSHOU;
    case Dialog::kFactionList: return formType == kFormTypeFACT;
    default: return false;
  }
}
uint8_t NewFormType(int list) {
  // The spell list also holds SHOU forms, but a new form made from it is a SPEL. Any control other
  // than the first two falls to FACT, so callers pass one of the three lists.
  return list == Dialog::kPackageList ? kFormTypePACK : list == Dialog::kSpellList ? kFormTypeSPEL : kFormTypeFACT;
}
bool IsAliasList(int control) {
  // Guards the menu and notification code, whose control IDs may belong to other parts of the
  // dialog, before they reach ArrayOf.
  return control == Dialog::kPackageList || control == Dialog::kSpellList || control == Dialog::kFactionList;
}

bool Holds(const std::vector<AliasFormSlot>& slots, const QRNForm* form) {
  // Compares pointers, so two slots match only when they refer to the same loaded form object.
  for (const AliasFormSlot& slot : slots) {
    if (slot.m_form == form) return true;
  }
  return false;
}

// A form the list may take: its type, not held yet, and a package owned by no quest or by this one.
bool MayAppend(VLTRefAlias* alias, int list, const QRNForm* form, const QRNQuest* quest) {
  // The order matters: ListTakes is false for an unknown list, which stops the expression before
  // the null result of ArrayOf could be dereferenced.
  if (form == nullptr || !ListTakes(list, form->GetFormType()) || Holds(*ArrayOf(alias, list), form)) return false;
  if (list != Dialog::kPackageList) return true;
  // Ownership is compared by form ID, not by pointer, so a different QRNQuest object with the same
  // ID still counts as this quest. With no quest given, an owned package is refused.
  const QRNForm* owner = GetPackageOwnerQuest(form);
  return owner == nullptr || (quest != nullptr && owner->GetFormID() == quest->GetFormID());
}

void FillFormList(VLTRefAlias* alias, HWND window, int control) {
  HWND list = GetDlgItem(window, control);
  if (list == nullptr) return;
  // The view is rebuilt from the array each time, which drops the selection; MovePackage selects
  // its row again for that reason.
  SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  for (const AliasFormSlot& slot : *ArrayOf(alias, control)) {
    // Empty slots get no row, so row numbers and array indexes can differ. Code that goes from a
    // row to a slot has to match on the form pointer kept as the row's data.
    if (slot.m_form != nullptr) ListViewInsertCallbackRow(list, slot.m_form, 2, -1);
  }
}

// Each list's first column names what the list holds.
void SetupFormList(HWND list, const char* header) {
  if (list == nullptr) return;
  const DWORD extended = LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES;
  // The same bits serve as mask and value, so the two styles are turned on and other extended
  // styles stay as they are.
  SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, extended, extended);
  // Deleting column 0 repeatedly shifts the rest down until the message fails, so setting up a
  // list that already has columns does not double them.
  while (SendMessageA(list, LVM_DELETECOLUMN, 0, 0) != 0) {
  }
  RECT client = {};
  GetClientRect(list, &client);
  // Leaves room for a vertical scroll bar. With a client width of 200 and a 17 pixel bar the first
  // column gets 179; a list too narrow for that falls back to 40. The ID column comes on top of
  // this width.
  const int width = int(client.right - client.left) - GetSystemMetrics(SM_CXVSCROLL) - 4;
  ListViewInsertColumn(list, 0, header, width > 0 ? width : 40, LVCFMT_LEFT);
  ListViewInsertColumn(list, 1, "ID", 70, LVCFMT_LEFT);
}

// Appends forms the list may take to the array; true when any was.
bool AppendForms(VLTRefAlias* alias, HWND window, int list, const std::vector<QRNForm*>& forms, const QRNQuest* quest) {
  bool appended = false;
  for (QRNForm* form : forms) {
    // The test runs against the array as it grows, so repeats inside the input are dropped too.
    // With B already held, the input A, A, B appends A once and skips the other two.
    if (!MayAppend(alias, list, form, quest)) continue;
    AliasFormSlot slot;
    slot.SetForm(form);
    ArrayOf(alias, list)->push_back(slot);
    appended = true;
  }
  // Refilling costs the selection, so the view is left untouched when nothing was added.
  if (appended) FillFormList(alias, window, list);
  return appended;
}

void DeleteSelected(VLTRefAlias* alias, HWND window, int control) {
  HWND list = GetDlgItem(window, control);
  std::vector<AliasFormSlot>& slots = *ArrayOf(alias, control);
  int last = -1;
  // Deleting a row moves the later ones up, so the search resumes after row - 1, which includes
  // the row that took its place. With rows 1 and 3 of five selected, row 1 goes first, old row 3
  // is then found as row 2, and last ends as 2.
  for (int row = int(SendMessageA(list, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED)); row >= 0;
       row = int(SendMessageA(list, LVM_GETNEXTITEM, WPARAM(row - 1), LVNI_SELECTED))) {
    // The form must be read before the row is deleted, since the row's data is the only link to
    // the array slot.
    const QRNForm* form = static_cast<const QRNForm*>(ListViewGetItemData(list, row));
    SendMessageA(list, LVM_DELETEITEM, WPARAM(row), 0);
    // One slot is erased per row, found by form because empty slots make row and array positions
    // differ.
    for (size_t i = 0; i < slots.size(); ++i) {
      if (slots[i].m_form == form) {
        slots.erase(slots.begin() + std::ptrdiff_t(i));
        break;
      }
    }
    last = row;
  }
  if (last < 0) return;
  const int count = int(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
  // Selects the row that moved into the last deleted place, or the new final row when the end was
  // deleted. In a list of three with last 2 that is row 2; with last 3 it would also be row 2.
  if (count > 0) ListViewSelectItem(list, last < count ? last : count - 1, false);
}

void InsertNew(VLTRefAlias* alias, HWND window, int control, const QRNQuest* quest) {
  QRNForm* form = QRNDialog::CreateFormWithDialog(window, NewFormType(control));
  // Null means no form was made, and the list stays unchanged.
  if (form == nullptr) return;
  // Goes through AppendForms so that a new form meets the same type, duplicate and package owner
  // rules as an added or dropped one.
  AppendForms(alias, window, control, {form}, quest);
}

void MovePackage(VLTRefAlias* alias, HWND window, bool down) {
  HWND list = GetDlgItem(window, Dialog::kPackageList);
  // With nothing selected this is null and the loop below never starts, so the call does nothing.
  const QRNForm* selected = static_cast<const QRNForm*>(ListViewGetSelectedData(list));
  std::vector<AliasFormSlot>& slots = alias->GetPackages();
  for (size_t i = 0; selected != nullptr && i < slots.size(); ++i) {
    if (slots[i].m_form != selected) continue;
    // For the first slot going up, i - 1 wraps to a huge value; the next line returns before it is
    // used as an index. The check on the last slot going down works the same way.
    const size_t other = down ? i + 1 : i - 1;
    if ((down && other >= slots.size()) || (!down && i == 0)) return;
    // Swaps neighbours in the array, then rebuilds the view from it. With packages A, B, C and B
    // selected, moving down gives A, C, B, and B is found again by its pointer so that repeated
    // presses keep moving it.
    std::swap(slots[i], slots[other]);
    FillFormList(alias, window, Dialog::kPackageList);
    ListViewSelectItem(list, ListViewFindItemByData(list, const_cast<QRNForm*>(selected)), false);
    return;
  }
}

// The forms of the data handler that the list's "Add" offers.
void AddCandidates(int list, QXTArray<QRNForm*>& candidates) {
  const QRNDataHandler* handler = QRNDataHandler::GetSingleton();
  if (handler == nullptr) return;
  // Collects by type without regard to what the alias already holds or who owns a package;
  // AppendForms drops such forms after the user has chosen.
  auto add = [&](uint8_t type) {
    for (uint32_t i = 0; i < handler->GetFormCount(type); ++i) {
      if (QRNForm* form = handler->GetFormAt(type, i)) candidates.Add(form);
    }
  };
  if (list == Dialog::kPackageList) add(kFormTypePACK);
  if (list == Dialog::kSpellList) {
    add(kFormTypeSPEL);
    add(kFormTypeSHOU);
  }
  if (list == Dialog::kFactionList) add(kFormTypeFACT);
}

// Filter for the created object box, which is otherwise filled across form types. Null is rejected
// along with enchantments.
bool NotEnchantment(QRNForm* form, void*) { return form != nullptr && form->GetFormType() != kFormTypeENCH; }
bool UniqueActor(QRNForm* form, void*) { return IsUniqueActorBase(form); }

// Tells whether a pane exists without making one. GetScriptListPane would create it and load
// scripts, which the name query and the destroy handler must not trigger.
bool IsPaneMade(const VLTRefAlias* alias) { return alias->GetScriptListPaneObject() != nullptr; }

}  // namespace

void VLTRefAliasDialog::Install() {
  VLTBaseAlias::DialogFunctions functions;
  functions.m_setDialog = &SetDialog;
  functions.m_getDialog = &GetDialog;
  functions.m_closeDialog = &CloseDialog;
  functions.m_handleDialogMessage = &HandleDialogMessage;
  VLTRefAlias::SetDialogFunctions(functions);
  // Registers the script name query separately from the dialog functions, since it goes through
  // the shared editor hooks and works without an open window.
  QRNFormEditorHooks::Get().m_getAliasScriptNames = &GetAliasScriptNames;
}

MRScript::ListDlg* VLTRefAliasDialog::GetScriptListPane(VLTRefAlias* alias) {
  if (alias == nullptr) return nullptr;
  // Made on first use and then kept on the alias, so script edits in the pane outlive a single
  // call. The scripts are found by quest form ID and alias ID; an alias without a quest uses 0 for
  // the quest.
  if (!IsPaneMade(alias)) {
    auto* pane = new MRScript::ListDlg();
    alias->SetScriptListPaneObject(pane);
    const QRNQuest* quest = alias->GetQuest();
    pane->LoadScriptsFromAlias(quest != nullptr ? quest->GetFormID() : 0, alias->GetAliasID());
  }
  return static_cast<MRScript::ListDlg*>(alias->GetScriptListPaneObject());
}

void VLTRefAliasDialog::CopyScriptListPane(VLTRefAlias* copy, VLTRefAlias* source) {
  if (copy == nullptr || source == nullptr) return;
  // The counted pointer holds the pane while it is being loaded and filled, until the copy
  // receives it.
  NiPointer<MRScript::ListDlg> pane = new MRScript::ListDlg();
  const QRNQuest* quest = copy->GetQuest();
  // Loading with the copy's own quest and alias ID comes first, so the pane is tied to the copy
  // and not to the source before scripts are taken over.
  pane->LoadScriptsFromAlias(quest != nullptr ? quest->GetFormID() : 0, copy->GetAliasID());
  // Unsaved edits of the source's pane come along.
  if (IsPaneMade(source)) pane->CopyScriptsFrom(*GetScriptListPane(source));
  copy->SetScriptListPaneObject(pane);
}

void VLTRefAliasDialog::GetAliasScriptNames(const VLTRefAlias* alias, char* buffer, size_t size) {
  if (buffer == nullptr || size == 0) return;
  // Done before the other checks so that an early return still leaves an empty, terminated string.
  buffer[0] = '\0';
  if (alias == nullptr) return;
  std::string names;
  auto add = [&names](const char* name) {
    if (!names.empty()) names += ", ";
    names += name != nullptr ? name : "";
  };
  // An existing pane wins over the virtual machine, because it may hold edits that were not saved
  // yet. Without a pane the bound scripts are asked for by handle.
  if (IsPaneMade(alias)) {
    for (const VLTMRModifiableBoundScript::Pointer& script :
         static_cast<const MRScript::ListDlg*>(alias->GetScriptListPaneObject())->GetScripts()) {
      if (script) add(script->GetScriptName().c_str());
    }
  } else if (MondrelVM* vm = MondrelVM::GetSingletonOrNull(); vm != nullptr && alias->GetQuest() != nullptr) {
    QXScript::ObjectBindPolicy::ScriptList bound;
    // The handle carries the alias ID's low 16 bits above the quest's 32-bit form ID. Alias 3 of
    // quest 00012345 gives 0x0000000300012345. The cast to 16 bits keeps a negative ID from
    // filling the upper bits through sign extension.
    const uint64_t handle = uint64_t(uint16_t(alias->GetAliasID())) << 32 | alias->GetQuest()->GetFormID();
    vm->GetBindPolicy().GetBoundScripts(handle, bound);
    for (uint32_t i = 0; i < bound.GetSize(); ++i) {
      if (bound[i]) add(bound[i]->GetScriptName().c_str());
    }
  }
  // Cuts a list that is too long at size - 1 characters and still terminates it.
  std::snprintf(buffer, size, "%s", names.c_str());
}

void VLTRefAliasDialog::PrepareDialog(VLTRefAlias* /*alias*/, HWND window) {
  // The panel and the list columns must exist before SetDialog fills conditions and rows into
  // them.
  ConditionsPanel::CreateConditionsPanel(window, GetDlgItem(window, kConditionsPlace));
  SetupFormList(GetDlgItem(window, kPackageList), "Package");
  SetupFormList(GetDlgItem(window, kSpellList), "Spell");
  SetupFormList(GetDlgItem(window, kFactionList), "Faction");
  SetDlgItemTextA(window, kForcedReference, kSelectForcedText);
}

void VLTRefAliasDialog::UpdateForcedRefButton(VLTRefAlias* alias, HWND window) {
  const QRNObjectREFR* reference = alias != nullptr ? alias->GetForcedReference() : nullptr;
  if (reference == nullptr) {
    SetDlgItemTextA(window, kForcedReference, kSelectForcedText);
    return;
  }
  const QRNForm* base = reference->GetBaseObject();
  // The form type is checked against the table size before it indexes the table; a missing base
  // object gives an empty signature, an empty editor ID and form ID 0.
  const char* signature = base != nullptr && base->GetFormType() < kFormTypeCount
                              ? formEnumString[base->GetFormType()].pFormString
                              : "";
  const char* baseID = base != nullptr ? base->GetFormEditorID() : "";
  const uint32_t baseFormID = base != nullptr ? base->GetFormID() : 0;
  const char* own = reference->GetEditorID().c_str();
  char text[512];
  // A reference without an editor ID is shown by form ID alone, as in "Ref: (0001A2B3) to ...", so
  // no empty quotes appear.
  if (own != nullptr && own[0] != '\0') {
    std::snprintf(text, sizeof text, "Ref: '%s' (%08X) to %s '%s' (%08X)", own, reference->GetFormID(), signature,
                  baseID, baseFormID);
  } else {
    std::snprintf(text, sizeof text, "Ref: (%08X) to %s '%s' (%08X)", reference->GetFormID(), signature, baseID,
                  baseFormID);
  }
  SetDlgItemTextA(window, kForcedReference, text);
}

void VLTRefAliasDialog::SetDialog(VLTBaseAlias* base, HWND window, QRNQuest* quest) {
  VLTRefAlias* alias = Reference(base);
  if (alias == nullptr || window == nullptr) return;
  // Runs before any filling, since it creates the conditions panel and the list columns.
  PrepareDialog(alias, window);
  SendDlgItemMessageA(window, kName, EM_LIMITTEXT, kNameLength, 0);
  SetDlgItemTextA(window, kName, alias->GetName().c_str() != nullptr ? alias->GetName().c_str() : "");
  ShowFlags(window, kFlagBoxes, kFlagBoxCount, alias->GetFlags());
  ShowFlags(window, &kLoadedAreaFlag, 1, alias->GetFlags());
  // The box for flag 0x200 is locked while the quest starts with the game; its state was already
  // shown above.
  if (quest != nullptr && (quest->GetQuestFlags() & QRNQuest::kFlagStartGameEnabled) != 0) {
    EnableDlgItem(window, 5390, false);
  }
  if (QRNCondition* conditions = alias->GetConditions()) {
    // The owner is set before the panel is filled, so the conditions belong to the quest being
    // edited when their rows are built.
    conditions->SetOwner(quest);
    conditions->FillConditionsPanel(window, false);
  }
  UpdateForcedRefButton(alias, window);
  const uint16_t fill = alias->GetFillType();

  QuestAliasComboBox::FillLocAliasComboBox(GetDlgItem(window, kLocAlias), quest, true);
  // The fill alias ID is shared by two fill types: here it names a location alias, and for the
  // linked child fill it names a reference alias. It is shown only in the box that fits the
  // current type, and the other gets -1.
  SelectData(window, kLocAlias, IDData(fill == VLTRefAlias::kFromLocAlias ? alias->GetFillAliasID() : -1));
  QRNDialog::FillFormComboBox(GetDlgItem(window, kLocRefType), kFormTypeLCRT, true, true, nullptr, nullptr, nullptr,
                              nullptr);
  SelectData(window, kLocRefType, fill == VLTRefAlias::kFromLocAlias ? alias->GetRefType().m_form : nullptr);

  HWND voices = GetDlgItem(window, kVoiceTypes);
  QRNDialog::FillFormComboBox(voices, kFormTypeFLST, true, true, nullptr, nullptr, nullptr, nullptr);
  // The second fill adds actors to the same box after the form lists, so it passes false for the
  // two options that the first call turns on.
  QRNDialog::FillFormComboBox(voices, kFormTypeNPC_, false, false, nullptr, nullptr, nullptr, nullptr);
  SelectData(window, kVoiceTypes, alias->GetVoiceTypes().m_form);

  const bool create = fill == VLTRefAlias::kCreateObject;
  QRNDialog::FillFormComboBoxByTypes(GetDlgItem(window, kCreatedObject), true, 0, true, &NotEnchantment, nullptr,
                                     nullptr);
  SelectData(window, kCreatedObject, create ? alias->GetCreatedObject().m_form : nullptr);
  HWND level = GetDlgItem(window, kCreateLevel);
  SendMessageA(level, CB_RESETCONTENT, 0, 0);
  for (int i = 0; i < 5; ++i) ComboBoxAddItem(level, kLevelNames[i], IDData(i), false);
  SelectData(window, kCreateLevel, IDData(create ? int32_t(alias->GetCreateLevel()) : -1));
  // One word holds both the alias ID and the "in" bit, and all ones means no alias. That value
  // must be tested before masking, because it has the "in" bit set as well. Alias 5 with the bit
  // set selects alias 5 and checks the In button; all ones selects -1 and checks At.
  const uint32_t atWord = create ? alias->GetCreateAtWord() : 0xFFFFFFFFu;
  QuestAliasComboBox::FillRefAliasComboBox(GetDlgItem(window, kCreateAtAlias), quest, true);
  SelectData(window, kCreateAtAlias,
             IDData(atWord == 0xFFFFFFFFu ? -1 : int32_t(atWord & ~VLTRefAlias::kCreateInInventory)));
  const bool in = atWord != 0xFFFFFFFFu && (atWord & VLTRefAlias::kCreateInInventory) != 0;
  CheckDlgButton(window, kCreateAt, in ? BST_UNCHECKED : BST_CHECKED);
  CheckDlgButton(window, kCreateIn, in ? BST_CHECKED : BST_UNCHECKED);

  QRNDialog::FillFormComboBox(GetDlgItem(window, kUniqueActor), kFormTypeNPC_, true, true, &UniqueActor, nullptr,
                              nullptr, nullptr);
  SelectData(window, kUniqueActor, fill == VLTRefAlias::kUniqueActor ? alias->GetUniqueActor().m_form : nullptr);

  FillExternalQuestComboBox(GetDlgItem(window, kExternalQuest), quest);
  // Null when the fill type differs or the stored form is not a quest. The alias box is then
  // filled for no quest and its selection is -1.
  auto* external = fill == VLTRefAlias::kFromExternalAlias ? dynamic_cast<QRNQuest*>(alias->GetExternalQuest().m_form)
                                                           : nullptr;
  SelectData(window, kExternalQuest, external);
  FillExternalAliasComboBox(GetDlgItem(window, kExternalAlias), external, false);
  SelectData(window, kExternalAlias, IDData(external != nullptr ? alias->GetExternalAliasID() : -1));

  const bool linked = fill == VLTRefAlias::kLinkedRefChild;
  QuestAliasComboBox::FillRefAliasComboBox(GetDlgItem(window, kNearAlias), quest, true);
  SelectData(window, kNearAlias, IDData(linked ? alias->GetFillAliasID() : -1));
  HWND nearType = GetDlgItem(window, kNearType);
  SendMessageA(nearType, CB_RESETCONTENT, 0, 0);
  ComboBoxAddItem(nearType, "Linked Ref Child", IDData(0), false);
  ComboBoxSetCurSel(nearType, 0);
  // Off at first; UpdateFillControls at the end turns both boxes on again for a linked child fill.
  EnableDlgItem(window, kNearAlias, false);
  EnableDlgItem(window, kNearType, false);

  FillEventComboBox(GetDlgItem(window, kEvent));
  // The event follows from the quest, so the box only shows it.
  EnableDlgItem(window, kEvent, false);
  const uint32_t questEvent = quest != nullptr ? quest->GetScopeEvent() : VLTStoryEventManager::kNoEvent;
  int32_t eventIndex = -1;
  if (questEvent == VLTStoryEventManager::kNoEvent) {
    // Without a quest event an event fill cannot be: it becomes forced, to nothing.
    if (fill == VLTRefAlias::kFromEvent) {
      alias->SetFillType(VLTRefAlias::kForced);
      alias->SetForcedReferenceHandle(QXPointerHandle<QRNObjectREFR>());
    }
  } else if (fill == VLTRefAlias::kFromEvent) {
    // A member belongs to one event. When the alias was stored for a different event than the
    // quest now has, the member is cleared before the quest's event is taken over.
    if (alias->GetEventID() != questEvent) alias->SetEventMemberID(0xFFFFFFFFu);
    alias->SetEventID(questEvent);
    eventIndex = VLTStoryEventManager::GetEventIndex(questEvent);
    // The manager does not know this event, so event and member both become all ones and
    // eventIndex stays negative for the member box.
    if (eventIndex < 0) {
      alias->SetEventID(0xFFFFFFFFu);
      alias->SetEventMemberID(0xFFFFFFFFu);
    }
    SelectData(window, kEvent, CodeData(alias->GetEventID()));
  } else {
    ComboBoxSetCurSel(GetDlgItem(window, kEvent), 0);
  }
  FillEventDataComboBox(alias, window, eventIndex);

  QuestAliasComboBox::FillRefAliasComboBox(GetDlgItem(window, kForceInto), quest, true);
  SelectData(window, kForceInto, IDData(alias->GetForcedIntoAliasID()));

  alias->GetKeywords()->LoadDialog(window);
  alias->GetItems()->LoadDialog(window);
  VLTOverridePackCollectionDialog::LoadQuestDialog(alias->GetOverridePackages(), window, quest);

  QRNDialog::FillFormComboBox(GetDlgItem(window, kDisplayName), kFormTypeMESG, true, true, nullptr, nullptr, nullptr,
                              nullptr);
  SelectData(window, kDisplayName, alias->GetDisplayName().m_form);
  // A display name fixes the stored text box, as in the selection handler, so it cannot be clicked
  // while a name is chosen.
  if (alias->GetDisplayName().m_form != nullptr) EnableDlgItem(window, kUsesStoredTextBox, false);
  for (int list : {kPackageList, kSpellList, kFactionList}) FillFormList(alias, window, list);

  // The menu is looked up first so that a second SetDialog on the same window does not attach
  // another one.
  if (QRNDialog::FindPopupMenu(window, kListMenu) == nullptr) AttachComponentPopupMenu(window, kListMenu);
  // Must come after the event step above, which can change the fill type to forced; the controls
  // are enabled by the type the alias has now.
  UpdateFillControls(alias, window);
  ShowScriptListPane(alias, window);
}

void VLTRefAliasDialog::ShowScriptListPane(VLTRefAlias* alias, HWND window) {
  ShowWindow(GetDlgItem(window, kScriptsPlace), SW_HIDE);
  MRScript::ListDlg* pane = GetScriptListPane(alias);
  // A pane that cannot be created leaves the place empty, and the rest of the dialog goes on
  // working.
  if (pane == nullptr || !pane->Create(window, kScriptsPlace)) return;
  pane->Show(true);
}

void VLTRefAliasDialog::FillEventDataComboBox(VLTRefAlias* alias, HWND window, int32_t eventIndex) {
  const bool eventFill = alias->GetFillType() == VLTRefAlias::kFromEvent;
  // The stored member is passed only for an event fill; for other types all ones stands for no
  // member.
  FillEventMemberComboBox(window, kEventMember, eventIndex, false, eventFill ? alias->GetEventMemberID() : 0xFFFFFFFFu);
}

void VLTRefAliasDialog::UpdateFillControls(VLTRefAlias* alias, HWND window) {
  if (alias == nullptr || window == nullptr) return;
  const bool forcedByOther = (alias->GetFlags() & VLTBaseAlias::kFlagForcedByOtherAlias) != 0;
  // -1 matches no fill type, so each comparison below is false and all these controls are disabled
  // when another alias forces into this one.
  const int fill = forcedByOther ? -1 : int(alias->GetFillType());
  const bool loaded = (alias->GetFlags() & VLTRefAlias::kFlagInLoadedArea) != 0;
  const bool matching = fill == VLTRefAlias::kFindMatching;
  // Event and near alias are refinements of find matching, so their boxes are available from that
  // type or from their own. The loaded area flag rules both out.
  EnableDlgItem(window, kFromEventBox, (matching || fill == VLTRefAlias::kFromEvent) && !loaded);
  EnableDlgItem(window, kNearAliasBox, (matching || fill == VLTRefAlias::kLinkedRefChild) && !loaded);
  EnableDlgItem(window, kInLoadedAreaBox, matching);
  EnableDlgItem(window, kClosestBox, matching && loaded);
  EnableDlgItem(window, kForcedReference, fill == VLTRefAlias::kForced);
  EnableDlgItem(window, kLocAlias, fill == VLTRefAlias::kFromLocAlias);
  EnableDlgItem(window, kLocRefType, fill == VLTRefAlias::kFromLocAlias);
  EnableDlgItem(window, kEventMember, fill == VLTRefAlias::kFromEvent);
  EnableDlgItem(window, kNearAlias, fill == VLTRefAlias::kLinkedRefChild);
  EnableDlgItem(window, kNearType, fill == VLTRefAlias::kLinkedRefChild);
  for (int control : {kCreatedObject, kCreateAtAlias, kCreateLevel, kCreateAt, kCreateIn, kInitiallyDisabledBox}) {
    EnableDlgItem(window, control, fill == VLTRefAlias::kCreateObject);
  }
  EnableDlgItem(window, kUniqueActor, fill == VLTRefAlias::kUniqueActor);
  EnableDlgItem(window, kExternalQuest, fill == VLTRefAlias::kFromExternalAlias);
  EnableDlgItem(window, kExternalAlias, fill == VLTRefAlias::kFromExternalAlias);
  // Both are cleared first, so at most the one that belongs to the current type is checked again
  // in the switch.
  CheckDlgButton(window, kFromEventBox, BST_UNCHECKED);
  CheckDlgButton(window, kNearAliasBox, BST_UNCHECKED);
  int radio = 0;
  switch (fill) {
    case VLTRefAlias::kFindMatching: radio = kFindMatchingButton; break;
    case VLTRefAlias::kForced: radio = kForcedButton; break;
    case VLTRefAlias::kFromLocAlias: radio = kFromLocAliasButton; break;
    case VLTRefAlias::kCreateObject: radio = kCreateButton; break;
    case VLTRefAlias::kFromExternalAlias: radio = kExternalButton; break;
    case VLTRefAlias::kUniqueActor: radio = kUniqueActorButton; break;
    case VLTRefAlias::kFromEvent:
      // An event fill has no radio button of its own: it shows as Find Matching plus the event
      // box. The click handler does the reverse when the box is ticked or cleared.
      radio = kFindMatchingButton;
      CheckDlgButton(window, kFromEventBox, BST_CHECKED);
      break;
    case VLTRefAlias::kLinkedRefChild:
      radio = kFindMatchingButton;
      CheckDlgButton(window, kNearAliasBox, BST_CHECKED);
      break;
    default: return;  // forced by another alias: the buttons stay as they are
  }
  // Walks the whole ID range and sets each button by hand, skipping IDs with no control in this
  // window, so that exactly the chosen radio button ends up checked.
  for (int button = kForcedButton; button <= kCreateButton; ++button) {
    if (GetDlgItem(window, button) != nullptr) CheckDlgButton(window, button, button == radio ? BST_CHECKED : BST_UNCHECKED);
  }
}

bool VLTRefAliasDialog::HandleDialogMessage(VLTBaseAlias* base, HWND window, uint32_t message, WPARAM wParam,
                                            LPARAM lParam, INT_PTR* result, QRNQuest* quest) {
  VLTRefAlias* alias = Reference(base);
  if (alias == nullptr) return false;
  // Stores the answer where the caller wants one and returns true, which marks the message as
  // dealt with.
  auto handled = [result](INT_PTR answer) {
    if (result != nullptr) *result = answer;
    return true;
  };
  // The check avoids making a pane just to destroy it. The message is not claimed here, so the
  // panels further down receive it too.
  if (message == WM_DESTROY && IsPaneMade(alias)) GetScriptListPane(alias)->Destroy();

  // BN_CLICKED is 0, so menu commands also pass through this block; their IDs match no case here
  // and they are picked up by the menu block below. Clicks are not claimed either and go on to the
  // panels.
  if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
    const int id = LOWORD(wParam);
    // Stays -1 for clicks that do not change the fill type, which leaves the type and the enabled
    // controls alone.
    int fill = -1;
    switch (id) {
      case kForcedButton: fill = VLTRefAlias::kForced; break;
      case kFromLocAliasButton: fill = VLTRefAlias::kFromLocAlias; break;
      case kFindMatchingButton: fill = VLTRefAlias::kFindMatching; break;
      case kUniqueActorButton: fill = VLTRefAlias::kUniqueActor; break;
      case kExternalButton: fill = VLTRefAlias::kFromExternalAlias; break;
      case kCreateButton: fill = VLTRefAlias::kCreateObject; break;
      case kFromEventBox:
        // Read after the box has changed: ticking it selects the event fill, clearing it falls
        // back to find matching.
        fill = IsDlgButtonChecked(window, id) == BST_CHECKED ? VLTRefAlias::kFromEvent : VLTRefAlias::kFindMatching;
        break;
      case kNearAliasBox:
        fill = IsDlgButtonChecked(window, id) == BST_CHECKED ? VLTRefAlias::kLinkedRefChild : VLTRefAlias::kFindMatching;
        break;
      case kInLoadedAreaBox:
        alias->SetFlags(ReadFlags(window, &kLoadedAreaFlag, 1, alias->GetFlags()));
        UpdateFillControls(alias, window);
        break;
      case kEssentialBox:
      case kProtectedBox: {
        // Keeps the two boxes exclusive: the one just clicked wins. Only the check marks change
        // here; the flags are read in GetDialog.
        const int other = id == kEssentialBox ? kProtectedBox : kEssentialBox;
        if (IsDlgButtonChecked(window, other) == BST_CHECKED) CheckDlgButton(window, other, BST_UNCHECKED);
        break;
      }
      case kForcedReference:
        if (alias->GetFillType() == VLTRefAlias::kForced) {
          uint32_t chosen = 0;
          QRNDialog::ShowSelectReferenceDialog(&chosen, window, alias->GetForcedReferenceHandle().GetValue(), nullptr,
                                               nullptr);
          // A cancelled picker answers 0: the reference stays.
          if (chosen != 0) alias->SetForcedReferenceHandle(QXPointerHandle<QRNObjectREFR>(chosen));
          UpdateForcedRefButton(alias, window);
        }
        break;
      case kPackageUp:
      case kPackageDown: MovePackage(alias, window, id == kPackageDown); break;
      default: break;
    }
    if (fill >= 0) {
      // The type is stored first because UpdateFillControls reads it from the alias to choose the
      // radio button and the enabled fields.
      alias->SetFillType(uint16_t(fill));
      UpdateFillControls(alias, window);
    }
  }

  if (message == WM_COMMAND && HIWORD(wParam) == CBN_SELCHANGE) {
    switch (LOWORD(wParam)) {
      case kDisplayName: {
        QRNForm* shown = SelectedForm(window, kDisplayName);
        alias->GetDisplayName().SetForm(shown);
        // Choosing a display name ticks the stored text box and locks it; choosing none unlocks it
        // but leaves the tick as it was.
        if (shown != nullptr) CheckDlgButton(window, kUsesStoredTextBox, BST_CHECKED);
        EnableDlgItem(window, kUsesStoredTextBox, shown == nullptr);
        break;
      }
      case kExternalQuest:
        if (alias->GetFillType() == VLTRefAlias::kFromExternalAlias) {
          auto* external = dynamic_cast<QRNQuest*>(SelectedForm(window, kExternalQuest));
          alias->GetExternalQuest().SetForm(external);
          // The alias list depends on the quest, so it is filled again for the new one and the old
          // choice is replaced by the first row.
          FillExternalAliasComboBox(GetDlgItem(window, kExternalAlias), external, false);
          ComboBoxSetCurSel(GetDlgItem(window, kExternalAlias), 0);
        }
        break;
      case kEvent:
        if (alias->GetFillType() == VLTRefAlias::kFromEvent) {
          alias->SetEventID(uint32_t(SelectedID(window, kEvent)));
          // The members depend on the event, so the new event must be on the alias before its
          // index is looked up.
          FillEventDataComboBox(alias, window, VLTStoryEventManager::GetEventIndex(alias->GetEventID()));
        }
        break;
      default: break;
    }
  }

  // Menu 3131 on the list it was opened on.
  if (message == WM_COMMAND && HIWORD(wParam) == 0) {
    const int id = LOWORD(wParam);
    // The list comes from the menu's record of where it was opened, because the command itself
    // carries just an ID. A menu opened on another control is left to the panels below.
    const int list = GetComponentPopupMenuControl(window, kListMenu);
    const bool menuCommand = id == kNewCommand || id == kDeleteCommand || id == kAddCommand ||
                             id == kCopyStackCommand || id == kPasteStackCommand;
    if (menuCommand && IsAliasList(list)) {
      // Cleared before the command runs, so that a later command cannot be taken for this list by
      // mistake, even if a dialog opened here handles messages meanwhile.
      SetComponentPopupMenuControl(window, kListMenu, 0);
      if (id == kNewCommand) InsertNew(alias, window, list, quest);
      if (id == kDeleteCommand) DeleteSelected(alias, window, list);
      if (id == kAddCommand) {
        QXTArray<QRNForm*> candidates;
        QXTArray<QRNForm*> chosen;
        AddCandidates(list, candidates);
        if (QRNDialog::ShowFormMultiSelectionDialog(window, nullptr, &candidates, &chosen, nullptr, nullptr)) {
          std::vector<QRNForm*> forms;
          for (uint32_t i = 0; i < chosen.GetSize(); ++i) forms.push_back(chosen[i]);
          if (AppendForms(alias, window, list, forms, quest)) return handled(TRUE);
        }
      }
      if (id == kCopyStackCommand && list != kFactionList) {
        // Packages and spells go to the shared selection group, which dragging also fills.
        QRNObjectGroup& group = ObjectWindow::GetDragGroup();
        // Copying replaces the group's earlier contents and takes the whole array, not just the
        // selected rows.
        group.Clear(false);
        for (const AliasFormSlot& slot : *ArrayOf(alias, list)) {
          group.AddObject(slot.m_form, false);
        }
      }
      if (id == kPasteStackCommand && list != kFactionList) {
        // AppendForms filters by type, so spells copied to the group add nothing when pasted into
        // the package list.
        AppendForms(alias, window, list, ObjectWindow::GetDragGroup().GetObjects(), quest);
      }
      // Factions go to the faction copy stack that actors' faction lists share, each at rank 0.
      if (id == kCopyStackCommand && list == kFactionList) {
        FactionMembershipClipboard::Clear();
        for (const AliasFormSlot& slot : *ArrayOf(alias, list)) FactionMembershipClipboard::Add(slot.m_form, 0);
      }
      if (id == kPasteStackCommand && list == kFactionList) {
        std::vector<QRNForm*> factions;
        for (const FactionMembershipClipboard::Entry& entry : FactionMembershipClipboard::GetEntries()) {
          // Entries that no longer resolve to a form are skipped; the rest go through the
          // duplicate and type checks.
          if (QRNForm* faction = FactionMembershipClipboard::Resolve(entry)) factions.push_back(faction);
        }
        AppendForms(alias, window, list, factions, quest);
      }
      return handled(TRUE);
    }
  }

  // Forms dragged onto the lists.
  if (message == QRNDialog::kAcceptsFormDropMessage) {
    const HWND target = reinterpret_cast<HWND>(lParam);
    for (int list : {kPackageList, kSpellList, kFactionList}) {
      if (target != nullptr && target == GetDlgItem(window, list)) {
        // The low byte of wParam is the type of the dragged form; the answer 1 or 0 tells whether
        // this list takes it. Windows other than the three lists fall through to the panels.
        return handled(ListTakes(list, uint8_t(wParam & 0xFF)) ? 1 : 0);
      }
    }
  }
  if (message == kTakeDragGroupMessage && lParam != 0) {
    const POINT point = *reinterpret_cast<const POINT*>(lParam);
    for (int list : {kPackageList, kSpellList, kFactionList}) {
      RECT rect{};
      // The point is compared with window rectangles, so it must be in screen coordinates. A point
      // outside all three lists leaves the group for the panels below.
      if (!GetWindowRect(GetDlgItem(window, list), &rect) || !PtInRect(&rect, point)) continue;
      QRNObjectGroup& group = ObjectWindow::GetDragGroup();
      AppendForms(alias, window, list, group.GetObjects(), quest);
      // The drop counts as taken even when no form could be appended, and the group is emptied
      // either way.
      group.Clear(false);
      return handled(TRUE);
    }
  }

  if (message == WM_NOTIFY && lParam != 0) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    const int list = int(header->idFrom);
    if (IsAliasList(list)) {
      HWND control = GetDlgItem(window, list);
      if (header->code == UINT(LVN_KEYDOWN)) {
        const WORD key = reinterpret_cast<const NMLVKEYDOWN*>(lParam)->wVKey;
        if ((key == VK_LEFT || key == VK_RIGHT) && list == kPackageList) {
          // Left moves the package up and right moves it down, leaving the up and down keys to
          // move the selection.
          MovePackage(alias, window, key == VK_RIGHT);
          return handled(TRUE);
        }
        if (key == VK_INSERT) {
          InsertNew(alias, window, list, quest);
          return handled(TRUE);
        }
        if (key == VK_DELETE) {
          DeleteSelected(alias, window, list);
          return handled(TRUE);
        }
      } else if (header->code == UINT(LVN_GETDISPINFOA)) {
        auto* info = reinterpret_cast<NMLVDISPINFOA*>(lParam);
        // Uses the form in the request when it has one and otherwise looks it up by row.
        const auto* form = reinterpret_cast<const QRNForm*>(info->item.lParam != 0
                                                                ? reinterpret_cast<void*>(info->item.lParam)
                                                                : ListViewGetItemData(control, info->item.iItem));
        // The text goes straight into the buffer that came with the request, so it is limited to
        // cchTextMax. Subitem 0 is the editor ID and any other is the form ID.
        if (form != nullptr && info->item.pszText != nullptr && info->item.cchTextMax > 0) {
          if (info->item.iSubItem == 0) {
            std::snprintf(info->item.pszText, size_t(info->item.cchTextMax), "%s", form->GetFormEditorID());
          } else {
            std::snprintf(info->item.pszText, size_t(info->item.cchTextMax), "(%08X)", form->GetFormID());
          }
        }
        return handled(TRUE);
      } else if (header->code == UINT(NM_RCLICK)) {
        // Passes the list along with the menu; the command block reads that control back to know
        // which list to act on.
        ShowComponentPopupMenu(window, kListMenu, list);
      } else if (header->code == UINT(NM_DBLCLK)) {
        const auto* click = reinterpret_cast<const NMITEMACTIVATE*>(lParam);
        // A double click that yields no form opens nothing.
        if (auto* form = static_cast<QRNForm*>(ListViewGetItemData(control, click->iItem))) {
          QRNDialog::OpenFormDialog(form, window, false, 0);
        }
      }
    }
  }

  // The rest goes to the panels in turn.
  if (QRNCondition* conditions = alias->GetConditions()) {
    intptr_t answer = 0;
    // The panel is asked only while its list exists in this window. The first of the conditions,
    // items, keywords and override packages to handle a message ends the search.
    if (GetDlgItem(window, kConditionsPanelList) != nullptr &&
        conditions->HandleConditionsPanelMessage(window, message, wParam, lParam, &answer)) {
      return handled(INT_PTR(answer));
    }
  }
  if (alias->GetItems()->HandleComponentDialogMessage(window, message, wParam, lParam, result)) return true;
  if (alias->GetKeywords()->HandleComponentDialogMessage(window, message, wParam, lParam, result)) return true;
  return alias->GetOverridePackages()->HandleComponentDialogMessage(window, message, wParam, lParam, result);
}

void VLTRefAliasDialog::GetDialog(VLTBaseAlias* base, HWND window) {
  VLTRefAlias* alias = Reference(base);
  if (alias == nullptr || window == nullptr) return;
  char name[kNameLength + 1] = "";
  GetDlgItemTextA(window, kName, name, sizeof name);
  alias->SetName(name);
  // InLoadedArea is not in the table. It was stored when it was clicked, and the current flags are
  // passed in as the starting value.
  alias->SetFlags(ReadFlags(window, kFlagBoxes, kFlagBoxCount, alias->GetFlags()));
  // Reads only the fields of the current fill type, so what stands in the disabled fields of other
  // types is not stored. A forced fill needs nothing here because the picker already set the
  // reference.
  switch (alias->GetFillType()) {
    case VLTRefAlias::kFromLocAlias:
      alias->SetFillAliasID(SelectedID(window, kLocAlias));
      alias->GetRefType().SetForm(SelectedForm(window, kLocRefType));
      break;
    case VLTRefAlias::kFromEvent:
      alias->SetEventID(uint32_t(SelectedID(window, kEvent)));
      alias->SetEventMemberID(uint32_t(SelectedID(window, kEventMember)));
      break;
    case VLTRefAlias::kCreateObject: {
      alias->GetCreatedObject().SetForm(SelectedForm(window, kCreatedObject));
      uint32_t at = uint32_t(SelectedID(window, kCreateAtAlias));
      // Puts the word together as SetDialog takes it apart: alias 5 with In checked becomes 5 plus
      // the "in" bit. With no alias chosen the word stays all ones, whichever button is checked.
      if (at != 0xFFFFFFFFu && IsDlgButtonChecked(window, kCreateIn) == BST_CHECKED) at |= VLTRefAlias::kCreateInInventory;
      alias->SetCreateAtWord(at);
      const int32_t level = SelectedID(window, kCreateLevel);
      // With no level selected the ID is negative and the alias keeps its earlier level.
      if (level >= 0) alias->SetCreateLevel(uint32_t(level));
      break;
    }
    case VLTRefAlias::kFromExternalAlias:
      alias->GetExternalQuest().SetForm(SelectedForm(window, kExternalQuest));
      alias->SetExternalAliasID(SelectedID(window, kExternalAlias));
      break;
    case VLTRefAlias::kUniqueActor: alias->GetUniqueActor().SetForm(SelectedForm(window, kUniqueActor)); break;
    case VLTRefAlias::kLinkedRefChild:
      alias->SetFillAliasID(SelectedID(window, kNearAlias));
      // The near type is stored unsigned, so a missing selection becomes 0, the data of the box's
      // single row.
      alias->SetNearType(uint32_t(SelectedID(window, kNearType) < 0 ? 0 : SelectedID(window, kNearType)));
      break;
    default: break;
  }
  // Must happen while the window still has its conditions panel, since the widths are read from
  // there.
  if (alias->GetConditions() != nullptr) ConditionsPanel::SaveConditionColumnWidths(window);
  // Voice types apply to any fill type, so they are read outside the switch, like the forced-into
  // alias and the component panels.
  alias->GetVoiceTypes().SetForm(SelectedForm(window, kVoiceTypes));
  // The old target is cleared first, and a new one is set only when the box names an alias, so
  // choosing none leaves -1.
  alias->SetForcedIntoAliasID(-1);
  const int32_t into = SelectedID(window, kForceInto);
  if (into != -1) alias->SetForcedIntoAliasID(into);
  alias->GetKeywords()->GetComponentDialog(window);
  alias->GetItems()->GetComponentDialog(window);
  VLTOverridePackCollectionDialog::Get(alias->GetOverridePackages(), window);
}

void VLTRefAliasDialog::CloseDialog(VLTBaseAlias* base, HWND window) {
  VLTRefAlias* alias = Reference(base);
  if (alias != nullptr) {
    alias->GetKeywords()->CloseComponentDialog(window);
    alias->GetItems()->CloseComponentDialog(window);
    alias->GetOverridePackages()->CloseComponentDialog(window);
    // An alias without conditions had no condition rows filled in by SetDialog, so there is no
    // current item to clear.
    if (alias->GetConditions() != nullptr) ConditionsPanel::ClearCurrentConditionItem(window);
  }
  // Outside the alias check because it depends on the window alone and must run even when the
  // alias is missing or of another kind.
  ConditionsPanel::RemoveConditionsDialogExtra(window);
}
