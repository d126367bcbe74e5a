/*
 * Runs a modal editor for one condition item and writes the user's choices straight into the
 * record's working item. Run passes the record to the dialog procedure, which on WM_INITDIALOG
 * stores its pointer in the window's extra data, fills the lists and shows the item. From then on
 * ItemCommand handles the control notifications: it reads controls into the item, rebuilds those
 * whose content depends on the change, and tells the owner window to redraw its row. The item is
 * the shared state, so a control's new value has to reach it before dependent controls are set up
 * from it. Install connects the dialog to QRNConditionItem.
 */
#include "Mondrel/QRNForms/AI/ConditionItemDialog.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "Mondrel/QRNForms/AI/ConditionsPanel.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/DialogExtraData.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNDialogFillers.h"
#include "Mondrel/QRNForms/Quests/QuestAliasComboBox.h"
#include "Mondrel/QRNForms/Quests/StoryEventComboBoxes.h"
#include "Mondrel/misc/MainWindow/MainWindow.h"
#include "QRNShared/AI/ConditionFunctionTable.h"
#include "QRNShared/Events/VLTStoryEventManager.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Gameplay/QRNGlobal.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QXSystem/QXPointerHandle.h"

namespace {

constexpr int kItemFunctions = 4001;
constexpr int kItemParameters = 2186;
constexpr int kItemOperators = 4003;
constexpr int kItemValue = 4004;
// This list has no permanent window: SetUpItemValue creates it when use-global is set and destroys
// it when the flag is clear. ReadItemControls tests for its existence to decide what to read.
constexpr int kItemGlobals = 1022;
constexpr int kItemOr = 4005;
constexpr int kItemUseGlobal = 4010;
constexpr int kItemUseAliases = 4011;
constexpr int kItemUsePackageData = 4012;
constexpr int kItemSwap = 4013;
constexpr int kItemRunOn = 5051;
constexpr int kItemRunOnLabel = 5130;
constexpr int kItemReference = 1982;
constexpr int kItemThirdValue = 4006;

// Null until OpenItemDialog has attached the record, which happens during WM_INITDIALOG; a dialog
// receives messages such as WM_SETFONT before that.
QRNConditionItem::EditRecord* ItemRecordOf(HWND dialog) {
  auto* data = static_cast<DialogExtraDialogData*>(QRNDialog::GetExtraData(dialog, kDialogExtraDialogData));
  return data != nullptr ? reinterpret_cast<QRNConditionItem::EditRecord*>(data->m_word) : nullptr;
}

// Null for a record without a list; the alias and event lookups are then made with a null owner.
QRNForm* ItemOwner(const QRNConditionItem::EditRecord& record) {
  return record.m_list != nullptr ? record.m_list->GetOwner() : nullptr;
}

// Combo rows carry their values as item data pointers, so integers are widened to pointer size
// here for both adding and searching.
void* ItemData(uintptr_t value) { return reinterpret_cast<void*>(value); }

bool IsItemChecked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

void CheckItemFlag(HWND dialog, int id, const QRNConditionItem& item, uint8_t flag) {
  CheckDlgButton(dialog, id, (item.m_flags & flag) != 0 ? BST_CHECKED : BST_UNCHECKED);
}

// For this kind m_thirdValue selects a member of the owner's story event.
constexpr uint8_t kRunOnEventData = 7;

// Builds the row text for one run-on kind, adding the chosen alias, event member or reference
// where it can be resolved. Every failed lookup falls through to the plain kind name at the end,
// so a row always has text.
std::string ItemRunOnText(const QRNConditionItem& item, uint8_t runOn, const QRNForm* owner) {
  if (runOn == QRNConditionItem::kRunOnQuestAlias) {
    const QRNQuest* quest = GetOwnerQuest(owner);
    if (const VLTBaseAlias* alias = quest != nullptr ? quest->GetAliasByID(item.m_thirdValue) : nullptr) {
      char text[300];
      const char* name = alias->GetName().c_str();
      if (name != nullptr && name[0] != '\0') {
        std::snprintf(text, sizeof(text), "Quest Alias: %s", name);
      } else {
        // An alias without a name is shown by its ID: alias 3 gives "Quest Alias: 3".
        std::snprintf(text, sizeof(text), "Quest Alias: %i", int(alias->GetAliasID()));
      }
      return text;
    }
  }
  if (runOn == kRunOnEventData) {
    char member[260];
    if (GetEventMemberName(GetOwnerEvent(owner), uint32_t(item.m_thirdValue), member, sizeof(member))) {
      return std::string(QRNConditionItem::GetRunOnName(runOn)) + ": " + member;
    }
  }
  if (runOn == QRNConditionItem::kRunOnReference) {
    if (QRNObjectREFR* reference = item.GetRunOnReference()) {
      const QRNObjectCELL* cell = reference->GetParentCell();
      const char* cellID = cell != nullptr ? cell->GetFormEditorID() : nullptr;
      const char* editorID = reference->GetFormEditorID();
      char text[600];
      // A missing editor ID leaves its place empty and a missing or unnamed cell shows as "...",
      // so form 0x1A2B with neither reads "Ref 00001A2B ( in ...)".
      std::snprintf(text, sizeof(text), "Ref %08X (%s in %s)", reference->GetFormID(), editorID != nullptr ? editorID : "",
                    cellID != nullptr && cellID[0] != '\0' ? cellID : "...");
      return text;
    }
  }
  return QRNConditionItem::GetRunOnName(runOn);
}

// The rows name the current target, so the whole list is rebuilt whenever the target changes.
// Resetting drops the selection, which is then restored by the kind stored as row data, not by row
// position.
void FillItemRunOnList(HWND dialog, const QRNConditionItem& item, const QRNForm* owner) {
  HWND list = GetDlgItem(dialog, kItemRunOn);
  SendMessageA(list, CB_RESETCONTENT, 0, 0);
  for (uint8_t runOn = 0; runOn < 8; ++runOn) {
    ComboBoxAddItem(list, ItemRunOnText(item, runOn, owner).c_str(), ItemData(runOn), true);
  }
  ComboBoxSelectByData(list, ItemData(item.m_runOn));
}

// The reference button and the third-value list for the run-on kind: the
// aliases of the owner's quest, or the reference members of the owner's
// story-manager event; " NONE " alone (disabled) without them. Package data
// entries do not reach the editor's items yet: " NONE " alone.
void SetUpItemThirdValue(HWND dialog, const QRNConditionItem& item, const QRNForm* owner) {
  HWND button = GetDlgItem(dialog, kItemReference);
  HWND list = GetDlgItem(dialog, kItemThirdValue);
  SendMessageA(list, CB_RESETCONTENT, 0, 0);
  const uint8_t runOn = item.m_runOn;
  // These three kinds take their target from m_thirdValue and show the list; the others show the
  // reference button in the same role, enabled just for the reference kind.
  const bool usesThird = runOn == 5 || runOn == 6 || runOn == 7;
  ShowWindow(button, usesThird ? SW_HIDE : SW_SHOW);
  EnableWindow(button, runOn == QRNConditionItem::kRunOnReference);
  ShowWindow(list, usesThird ? SW_SHOW : SW_HIDE);
  if (!usesThird) return;
  // Kind 6 leaves the list enabled even though it gets the " NONE " row; the branches for aliases
  // and event data set their own state.
  bool enabled = runOn == 6;
  if (runOn == QRNConditionItem::kRunOnQuestAlias && GetOwnerQuest(owner) != nullptr) {
    QuestAliasComboBox::FillAliasComboBox(list, GetOwnerQuest(owner), true);
    enabled = true;
  } else if (runOn == kRunOnEventData) {
    enabled = StoryEventComboBoxes::FillEventReferenceMemberComboBox(list, GetOwnerEvent(owner)) > 0;
  } else {
    // The -1 is sign-extended to pointer width, as is m_thirdValue in the search below, so a
    // stored 32-bit -1 matches this row in a 64-bit build too.
    ComboBoxAddItem(list, " NONE ", ItemData(uintptr_t(intptr_t(-1))), true);
  }
  EnableWindow(list, enabled);
  if (ComboBoxSelectByData(list, ItemData(uintptr_t(intptr_t(item.m_thirdValue)))) < 0) ComboBoxSetCurSel(list, 0);
}

// The value edit, or the global list in its place with use-global.
void SetUpItemValue(HWND dialog, const QRNConditionItem& item) {
  // Exactly one of the two controls is usable afterwards. The choice follows the item's flag, not
  // the check box, so the flag must be set before the call.
  HWND edit = GetDlgItem(dialog, kItemValue);
  HWND globals = GetDlgItem(dialog, kItemGlobals);
  if ((item.m_flags & QRNConditionItem::kFlagUseGlobal) == 0) {
    // Destroying the list, rather than hiding it, makes ReadItemControls go back to the edit.
    if (globals != nullptr) DestroyWindow(globals);
    char text[64];
    // The edit holds four decimals and is later parsed back into the item, so 0.33333 appears, and
    // is read, as 0.3333.
    std::snprintf(text, sizeof(text), "%.4f", double(item.m_comparisonValue));
    SetWindowTextA(edit, text);
    EnableWindow(edit, TRUE);
    ShowWindow(edit, SW_SHOW);
    return;
  }
  SetWindowTextA(edit, "");
  EnableWindow(edit, FALSE);
  ShowWindow(edit, SW_HIDE);
  if (globals == nullptr) {
    RECT rect{};
    GetWindowRect(edit, &rect);
    // GetWindowRect gives screen coordinates, while a child window is placed in its parent's
    // client coordinates. The RECT is converted as two points.
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
    RECT dropped{};
    SendMessageA(GetDlgItem(dialog, kItemOperators), CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
    // A combo box's creation height includes its drop-down part, so the edit's own height would
    // leave no room for rows. The operator list's dropped height is borrowed, or 150 if that is
    // not positive.
    const int height = dropped.bottom - dropped.top > 0 ? int(dropped.bottom - dropped.top) : 150;
    globals = CreateWindowExA(0, "ComboBox", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_SORT,
                              rect.left, rect.top, rect.right - rect.left, height, dialog,
                              reinterpret_cast<HMENU>(intptr_t(kItemGlobals)), nullptr, nullptr);
    // A control made with CreateWindowExA does not take over the dialog's font, so it is sent
    // explicitly.
    SendMessageA(globals, WM_SETFONT, WPARAM(SendMessageA(dialog, WM_GETFONT, 0, 0)), FALSE);
    QRNDialog::FillFormComboBox(globals, kFormTypeGLOB, true, false, nullptr, nullptr, nullptr, nullptr);
  }
  // With no global set, or one that is not in the list, the first row is selected.
  if (item.m_global == nullptr || ComboBoxSelectByData(globals, item.m_global) < 0) ComboBoxSetCurSel(globals, 0);
}

// The text depends on the parameter mode as well as on the values, so it is refreshed after
// changes to either.
void RefreshItemParametersText(HWND dialog, const QRNConditionItem& item, const QRNForm* owner) {
  SetDlgItemTextA(dialog, kItemParameters, item.m_parameters.GetText(item.GetParameterMode(), false, owner).c_str());
}

// Shows the working item in the controls. Edits not yet read into the item are overwritten, so
// callers that changed a control read it or store its value first. The function and operator lists
// must already have their rows, since selection is by row data.
void FillItemDialog(HWND dialog, QRNConditionItem::EditRecord& record) {
  const QRNConditionItem& item = *record.m_working;
  ComboBoxSelectByData(GetDlgItem(dialog, kItemFunctions), ItemData(item.GetFunction()));
  ComboBoxSelectByData(GetDlgItem(dialog, kItemOperators), ItemData(item.GetOperator()));
  FillItemRunOnList(dialog, item, ItemOwner(record));
  CheckItemFlag(dialog, kItemOr, item, QRNConditionItem::kFlagOr);
  CheckItemFlag(dialog, kItemUseGlobal, item, QRNConditionItem::kFlagUseGlobal);
  CheckItemFlag(dialog, kItemUseAliases, item, QRNConditionItem::kFlagUseAliases);
  CheckItemFlag(dialog, kItemUsePackageData, item, QRNConditionItem::kFlagUsePackageData);
  CheckItemFlag(dialog, kItemSwap, item, QRNConditionItem::kFlagSwapSubjectAndTarget);
  SetUpItemValue(dialog, item);
  SetUpItemThirdValue(dialog, item, ItemOwner(record));
  RefreshItemParametersText(dialog, item, ItemOwner(record));
}

// Changes just the given bit: clearing 0x04 in 0x05 leaves 0x01.
void SetItemFlag(QRNConditionItem& item, uint8_t flag, bool on) {
  item.m_flags = uint8_t(on ? (item.m_flags | flag) : (item.m_flags & ~flag));
}

// Reads every control back into the working item.
void ReadItemControls(HWND dialog, QRNConditionItem& item) {
  // The function, third value, reference and parameters are not read here; their own cases in
  // ItemCommand store them. An operator list without a selection, or with data above 5, gives
  // operator 0.
  const LRESULT op = SendMessageA(GetDlgItem(dialog, kItemOperators), CB_GETCURSEL, 0, 0);
  const uintptr_t opData = op >= 0 ? uintptr_t(ComboBoxGetItemData(GetDlgItem(dialog, kItemOperators), int(op))) : 0;
  item.SetOperator(uint8_t(opData <= 5 ? opData : 0));
  SetItemFlag(item, QRNConditionItem::kFlagOr, IsItemChecked(dialog, kItemOr));
  const bool useGlobal = IsItemChecked(dialog, kItemUseGlobal);
  // Compared with the old flag before that is overwritten below: a switch between number and
  // global discards the number.
  if (useGlobal != ((item.m_flags & QRNConditionItem::kFlagUseGlobal) != 0)) item.m_comparisonValue = 0.0f;
  SetItemFlag(item, QRNConditionItem::kFlagUseGlobal, useGlobal);
  const bool aliases = IsItemChecked(dialog, kItemUseAliases);
  const bool packageData = IsItemChecked(dialog, kItemUsePackageData);
  // These flags change what the parameters refer to, so a change in either clears both parameters.
  // The test has to come before the flags are stored, or no change would ever be seen.
  if (aliases != ((item.m_flags & QRNConditionItem::kFlagUseAliases) != 0) ||
      packageData != ((item.m_flags & QRNConditionItem::kFlagUsePackageData) != 0)) {
    item.m_parameters.Set(0, 0);
    item.m_parameters.Set(1, 0);
  }
  SetItemFlag(item, QRNConditionItem::kFlagUseAliases, aliases);
  SetItemFlag(item, QRNConditionItem::kFlagUsePackageData, packageData);
  SetItemFlag(item, QRNConditionItem::kFlagSwapSubjectAndTarget, IsItemChecked(dialog, kItemSwap));
  HWND runOn = GetDlgItem(dialog, kItemRunOn);
  const LRESULT kind = SendMessageA(runOn, CB_GETCURSEL, 0, 0);
  if (kind >= 0) {
    const auto value = uintptr_t(ComboBoxGetItemData(runOn, int(kind)));
    if (value < 8) item.m_runOn = uint8_t(value);
  }
  // While the global list exists it is the source of the value. Rows whose data is null or not a
  // global leave the item as it was, and pointer and form ID are set together so they agree.
  if (HWND globals = GetDlgItem(dialog, kItemGlobals)) {
    const LRESULT chosen = SendMessageA(globals, CB_GETCURSEL, 0, 0);
    if (chosen >= 0) {
      auto* form = static_cast<QRNForm*>(ComboBoxGetItemData(globals, int(chosen)));
      if (form != nullptr && form->GetFormType() == kFormTypeGLOB) {
        item.m_global = static_cast<QRNGlobal*>(form);
        item.m_globalID = form->GetFormID();
      }
    }
  } else if ((item.m_flags & QRNConditionItem::kFlagUseGlobal) == 0) {
    char text[64] = "";
    GetDlgItemTextA(dialog, kItemValue, text, sizeof(text));
    // strtof takes the leading number and ignores the rest: "12.5x" gives 12.5, while empty or
    // non-numeric text gives 0.
    item.m_comparisonValue = std::strtof(text, nullptr);
  }
}

// SendMessageA returns after the owner has handled the message, so the working item must already
// hold the change.
void NotifyItemOwner(HWND dialog) {
  if (HWND owner = GetParent(dialog)) SendMessageA(owner, kConditionsPanelRedrawRow, 0, 0);
}

// The picker works with handles and the item stores a form ID, so the current reference is turned
// into a handle going in and the picked handle is resolved coming out. A result of 0, or a handle
// that no longer resolves, leaves the item unchanged.
void PickItemReference(HWND dialog, QRNConditionItem& item, const QRNForm* owner) {
  ExtraRefHandle current;
  if (QRNObjectREFR* reference = item.GetRunOnReference()) {
    QXPointerHandleManagerInterface<QRNObjectREFR>::CreateHandle(current, reference);
  }
  const uint32_t picked = QRNDialog::ShowSelectReferenceDialog(nullptr, dialog, current.GetValue(), nullptr, nullptr);
  if (picked == 0) return;
  QXHandleRefPointer<QRNObjectREFR> reference = MakeReferencePointerFromConstHandle(ExtraRefHandle(picked));
  if (!reference) return;
  item.m_referenceID = reference->GetFormID();
  // The reference row contains the form ID and cell of the target, so it has to be rebuilt.
  FillItemRunOnList(dialog, item, owner);
}

// Returns false for notifications it does not act on. Cases that break out of the switch notify
// the owner window, while IDOK and IDCANCEL close the dialog without doing so.
bool ItemCommand(HWND dialog, QRNConditionItem::EditRecord& record, int id, int code) {
  QRNConditionItem& item = *record.m_working;
  switch (id) {
    case IDOK:
      // Pressing Enter in the value edit can trigger OK without moving the focus, so no
      // EN_KILLFOCUS has stored the text; this read picks it up.
      ReadItemControls(dialog, item);
      EndDialog(dialog, IDOK);
      return true;
    case IDCANCEL:
      // Edits already made to the working item are not undone here; the caller learns of the
      // cancel from Run's false result.
      EndDialog(dialog, IDCANCEL);
      return true;
    case kItemFunctions:
      if (code != CBN_SELCHANGE) return false;
      item.SetFunction(uint32_t(reinterpret_cast<uintptr_t>(ComboBoxGetSelectedData(GetDlgItem(dialog, kItemFunctions)))),
                       record.m_list != nullptr ? record.m_list->GetOwner() : nullptr);
      // The whole dialog is refilled because the item's settings and parameter text are shown for
      // the new function.
      FillItemDialog(dialog, record);
      break;
    case kItemOperators:
    case kItemRunOn:
      if (code != CBN_SELCHANGE) return false;
      ReadItemControls(dialog, item);
      // The read above has put the new kind into m_runOn, which this call uses to choose between
      // button and list.
      if (id == kItemRunOn) SetUpItemThirdValue(dialog, item, ItemOwner(record));
      break;
    case kItemValue:
      if (code != EN_KILLFOCUS) return false;
      ReadItemControls(dialog, item);
      break;
    case kItemOr:
    case kItemSwap:
      ReadItemControls(dialog, item);
      break;
    case kItemUseGlobal:
      // The flag is set directly because the value control has not been swapped yet. On
      // unchecking, ReadItemControls would still find the global list and store its selected
      // global again. Number and global are both cleared, then SetUpItemValue swaps the control.
      SetItemFlag(item, QRNConditionItem::kFlagUseGlobal, IsItemChecked(dialog, kItemUseGlobal));
      item.m_comparisonValue = 0.0f;
      item.m_global = nullptr;
      item.m_globalID = 0;
      SetUpItemValue(dialog, item);
      break;
    case kItemUseAliases:
    case kItemUsePackageData:
      // The two boxes exclude each other. Checking package data while aliases is on unchecks
      // aliases; ReadItemControls then sees changed flags and zeroes both parameters, and the
      // refill shows the result.
      if (IsItemChecked(dialog, id)) CheckDlgButton(dialog, id == kItemUseAliases ? kItemUsePackageData : kItemUseAliases, BST_UNCHECKED);
      ReadItemControls(dialog, item);
      FillItemDialog(dialog, record);
      break;
    case kItemThirdValue: {
      if (code != CBN_SELCHANGE) return false;
      // Narrowing to 32 bits reverses the widening used for the rows, so the " NONE " row comes
      // back as -1.
      item.m_thirdValue = int32_t(intptr_t(reinterpret_cast<uintptr_t>(ComboBoxGetSelectedData(GetDlgItem(dialog, id)))));
      // The row text for aliases and event members is looked up through m_thirdValue.
      FillItemRunOnList(dialog, item, ItemOwner(record));
      break;
    }
    case kItemReference:
      PickItemReference(dialog, item, ItemOwner(record));
      break;
    case kItemParameters:
      if (item.m_parameters.EditInDialog(dialog, ItemOwner(record), item.GetParameterMode())) {
        RefreshItemParametersText(dialog, item, ItemOwner(record));
      }
      break;
    case kItemGlobals:
      if (code != CBN_SELCHANGE) return false;
      ReadItemControls(dialog, item);
      break;
    default:
      return false;
  }
  NotifyItemOwner(dialog);
  return true;
}

void OpenItemDialog(HWND dialog, QRNConditionItem::EditRecord& record) {
  // Attached first so that later messages can find the record. The extra holds a bare pointer, so
  // the record must outlive the dialog.
  QRNDialog::CreateExtraList(dialog)->AddExtra(new DialogExtraDialogData(reinterpret_cast<uintptr_t>(&record)));
  QRNConditionItem& item = *record.m_working;
  // With the run-on controls hidden the user could not see or change another kind, so an editable
  // item is forced to the subject. A read-only item keeps its kind.
  if (record.m_editable && record.m_hideRunOn) item.m_runOn = QRNConditionItem::kRunOnSubject;
  HWND functions = GetDlgItem(dialog, kItemFunctions);
  for (uint16_t index = 0; index < ConditionFunctionTable::kFunctionCount; ++index) {
    const ConditionFunction* function = ConditionFunctionTable::GetFunction(index);
    // Functions without an evaluator are not offered. The row data is the table index, which is
    // handed to SetFunction on selection.
    if (function != nullptr && function->m_evaluator != nullptr) ComboBoxAddItem(functions, function->m_name, ItemData(index), true);
  }
  HWND operators = GetDlgItem(dialog, kItemOperators);
  for (uint8_t op = 0; op < 6; ++op) ComboBoxAddItem(operators, QRNConditionItem::GetOperatorText(op), ItemData(op), true);
  FillItemDialog(dialog, record);
  // A position is used when both coordinates are non-zero; 0 and 200 leaves the dialog where it
  // was created.
  if (record.m_x != 0 && record.m_y != 0) {
    SetWindowPos(dialog, nullptr, record.m_x, record.m_y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // A read-only dialog has OK disabled and is closed with Cancel, so Run returns false for it.
  for (int id : {kItemRunOn, kItemUseGlobal, IDOK, kItemOr, kItemOperators, kItemParameters, kItemFunctions}) {
    EnableWindow(GetDlgItem(dialog, id), record.m_editable);
  }
  if (record.m_hideRunOn) {
    ShowWindow(GetDlgItem(dialog, kItemRunOn), SW_HIDE);
    ShowWindow(GetDlgItem(dialog, kItemRunOnLabel), SW_HIDE);
  }
}

// The record arrives through lParam in WM_INITDIALOG and is looked up from the window afterwards.
// WM_DESTROY releases the extra list that OpenItemDialog created.
INT_PTR CALLBACK ConditionItemDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    OpenItemDialog(dialog, *reinterpret_cast<QRNConditionItem::EditRecord*>(lParam));
    return TRUE;
  }
  QRNConditionItem::EditRecord* record = ItemRecordOf(dialog);
  if (record == nullptr) return FALSE;
  if (message == WM_COMMAND) return ItemCommand(dialog, *record, LOWORD(wParam), HIWORD(wParam)) ? TRUE : FALSE;
  if (message == WM_DESTROY) QRNDialog::DestroyExtraList(dialog);
  return FALSE;
}

bool RunConditionItemDialog(QRNConditionItem::EditRecord& record) { return ConditionItemDialog::Run(record); }

}  // namespace

namespace ConditionItemDialog {

// Has to run before QRNConditionItem can reach this dialog through its hook.
void Install() { QRNConditionItem::InstallEditInDialogHook(&RunConditionItemDialog); }

bool Run(QRNConditionItem::EditRecord& record) {
  // The handlers dereference m_working without checking it, so a record without one is refused
  // before a window exists.
  if (record.m_working == nullptr) return false;
  // DialogBoxParamA blocks until EndDialog. It returns 0 or -1 when the dialog cannot be created,
  // so failure gives false just as Cancel does.
  return DialogBoxParamA(MainWindow::GetDialogInstance(), MAKEINTRESOURCEA(kConditionItemDialogResource),
                         record.m_parent, &ConditionItemDialogProc, LPARAM(&record)) == IDOK;
}

}  // namespace ConditionItemDialog
