/*
 * Edits up to three function parameters in a modal dialog, working on a copy that goes back to the
 * caller on OK. Every row shows its parameter in one of three ways, by type and mode: a list, a
 * text edit or a reference button, the last two created when first needed. Choosing in a list
 * stores the value and rebuilds the other rows, because some lists depend on earlier parameters.
 * FillAndInitSelectionComboBox does the list work and may itself change a parameter, namely when
 * the current value is not among the entries.
 */
#include "Mondrel/QRNForms/AI/ParameterDialog.h"

#include <strings.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/DialogExtraData.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNDialogFillers.h"
#include "Mondrel/QRNForms/Gameplay/ZeltValueComboBoxes.h"
#include "Mondrel/QRNForms/Quests/QuestAliasComboBox.h"
#include "Mondrel/QRNForms/Quests/StoryEventComboBoxes.h"
#include "Mondrel/misc/MainWindow/MainWindow.h"
#include "QRNShared/AI/ActorValueInfo.h"
#include "QRNShared/AI/ConditionFunctionTable.h"
#include "QRNShared/AI/IPackageOwner.h"
#include "QRNShared/AI/QRNCondition.h"
#include "QRNShared/AI/QRNParameters.h"
#include "QRNShared/AI/VLTPackageDataList.h"
#include "QRNShared/ExtraData/ExtraValueData.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Gameplay/VLTListForm.h"
#include "QRNShared/QRNForms/Objects/FurnitureTypeNames.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QXMain/MessageHandler.h"
#include "QXCore/QXString.h"
#include "QXSystem/QXPointerHandle.h"

namespace {

constexpr int kParameterRows = 3;
constexpr int kParameterListIDs[kParameterRows] = {4011, 4012, 4013};
constexpr int kParameterLabelIDs[kParameterRows] = {4014, 4015, 4016};
constexpr int kParameterTextIDs[kParameterRows] = {4017, 4018, 4019};
// Created at run time over the list of rows 1 and 2.
constexpr int kParameterButtonIDs[2] = {4020, 4021};
// Two entries, like the buttons: the third row has no run-time control. Code that indexes either
// array tests for row < 2 first.
constexpr int kParameterEditIDs[2] = {4022, 4023};

// The request and the working copy the dialog edits.
struct ParameterDialogState {
  // Borrowed from the caller and written on OK alone; the rows work on m_working.
  QRNParameters* m_target;
  QRNParameters m_working;
  QRNForm* m_owner;
  uint32_t m_mode;
};

// Null until WM_INITDIALOG has attached the state, which the dialog procedure takes as a sign to
// leave the message alone.
ParameterDialogState* ParameterStateOf(HWND dialog) {
  auto* data = static_cast<DialogExtraWorkingData*>(QRNDialog::GetExtraData(dialog, kDialogExtraWorkingData));
  return data != nullptr ? reinterpret_cast<ParameterDialogState*>(data->m_first) : nullptr;
}

void* ParameterData(uintptr_t value) { return reinterpret_cast<void*>(value); }

// The form types a form parameter type lists, in order (0 ends); a leading
// " NONE " where the type has one.
struct ParameterFormList {
  int32_t m_type;
  // Type 11 uses all five places and so has no closing 0; the loop in FillParameterList stops at 5
  // for that reason. A longer row needs both numbers raised.
  uint8_t m_formTypes[5];
  bool m_leadingNone;
};
constexpr uint8_t kParameterKeywordForm = 4;
constexpr uint8_t kParameterFormListForm = 91;
constexpr uint8_t kParameterVoiceTypeForm = 98;
// Reached for unbound form parameters only, after the named values and the special types of
// FillParameterList. A type without a row here or a case there ends in the warning about a new
// parameter type.
const ParameterFormList kParameterFormLists[] = {
    {7, {22}, false},  {9, {60}, false},   {11, {30, 22, 23, 21, 46}, false}, {12, {15}, false},
    {14, {77}, false}, {15, {14}, false},  {16, {10}, false},  {17, {11}, false},  {19, {9}, false},
    {20, {40, 91}, false}, {25, {43}, false}, {27, {71}, false}, {29, {79}, false}, {31, {18}, false},
    {33, {54}, false}, {34, {43}, false},  {35, {43}, false},  {37, {91}, false},  {39, {92}, false},
    {40, {48}, false}, {50, {103}, false}, {55, {120}, false}, {60, {5}, false},
    {61, {104}, false}, {64, {119}, false}, {67, {122}, false}, {69, {123}, false}, {77, {57}, false},
    {81, {18, 118}, false}, {82, {58}, true},
};

bool IsVoiceTypeList(QRNForm* form, void*) { return IsListOfType(form, kParameterVoiceTypeForm); }

// The owning package's data entries of the kind the package-data type asks
// for, by their names, datum their unique IDs.
void AddPackageDataEntries(HWND combo, int32_t type, const QRNForm* owner) {
  const IPackageOwner* package = AsPackageOwner(owner);
  const VLTPackageDataList* list = QRNParameters::GetOwnerPackageData(owner);
  // Without a package or its data list the combo stays empty, and the caller then keeps the
  // parameter's value.
  if (package == nullptr || list == nullptr) return;
  for (uint32_t i = 0; i < list->GetCount(); ++i) {
    const uint8_t id = list->GetUniqueIDAt(i);
    QXString name;
    // The kind is tested first, so the name is looked up for matching entries only; an entry whose
    // name cannot be had is left out.
    if (!QRNParameters::IsPackageDataOfKind(type, list->GetAt(i)) || !package->GetPackageDataName(id, name)) continue;
    ComboBoxAddItem(combo, name.c_str(), ParameterData(id), true);
  }
}

// Fills the list of a type that has one; false for a type without a list.
bool FillParameterList(HWND combo, int32_t type, bool isForm, uint32_t index, const QRNParameters& parameters,
                       const QRNForm* owner) {
  uint32_t named = 0;
  // Named values come before everything else, so a type that has them never reaches the switch.
  // The datum is the value itself, not its place in the table.
  if (const QRNParameters::NamedValue* values = QRNParameters::GetNamedValues(type, &named)) {
    for (uint32_t i = 0; i < named; ++i) ComboBoxAddItem(combo, values[i].m_name, ParameterData(values[i].m_value), true);
    return true;
  }
  switch (type) {
    case 5:
      for (uint32_t value = 0; value < ActorValueInfo::kValueCount; ++value) {
        const ActorValueInfo* info = GetActorValueInfo(value);
        // The datum is the value's number, so the gaps left by hidden or absent values do not
        // shift what is stored.
        if (info == nullptr || (info->GetFlags() & ActorValueInfo::kFlagHiddenFromLists) != 0) continue;
        ComboBoxAddItem(combo, GetActorValueName(value), ParameterData(value), true);
      }
      return true;
    // Stages depend on the quest in the first parameter; a form of another class is cast to null.
    // StoreParameterSelection rebuilds the other rows for the sake of lists like this one.
    case 23: QRNDialog::FillQuestStageComboBox(combo, dynamic_cast<const QRNQuest*>(parameters.GetForm(0))); return true;
    case 28: QRNDialog::FillCrimeTypeComboBox(combo); return true;
    case 32: QRNDialog::FillObjectTypeComboBox(combo, false); return true;
    case 41: QRNDialog::FillMiscStatComboBox(combo, false, false); return true;
    case 44: ZeltValueComboBoxes::FillZeltValueComboBox(combo); return true;
    case 45: ZeltValueComboBoxes::FillZeltValueDataComboBox(combo, parameters.Get(0)); return true;
    case 46: StoryEventComboBoxes::FillEventDataFunctionComboBox(combo, GetOwnerEvent(owner)); return true;
    case 47: StoryEventComboBoxes::FillEventDataMemberComboBox(combo, GetOwnerEvent(owner)); return true;
    case 48:
      // Depends on both earlier parameters. The filler may disable the combo, which
      // FillAndInitSelectionComboBox checks for afterwards.
      StoryEventComboBoxes::FillEventDataValueComboBox(combo, GetOwnerEvent(owner), parameters.Get(0), parameters.Get(1));
      return true;
    case 63: QuestAliasComboBox::FillAliasComboBox(combo, GetOwnerQuest(owner), false); return true;
    case 73:
    case 74: {
      const FurnitureTypeName* names = type == 73 ? kFurnitureAnimTypes : kFurnitureEntryTypes;
      const uint32_t count = type == 73 ? kFurnitureAnimTypeCount : kFurnitureEntryTypeCount;
      for (uint32_t i = 0; i < count; ++i) ComboBoxAddItem(combo, names[i].m_name, ParameterData(names[i].m_value), true);
      return true;
    }
    case 71:
    case 72:
    case 75:
    case 78: AddPackageDataEntries(combo, type, owner); return true;
    case 80: QRNDialog::FillUsageComboBox(combo); return true;
    default: break;
  }
  // What follows lists forms, whose data are pointers. A parameter that is bound, or holds no
  // form, must not get here, since its value is compared and stored as a number.
  if (!isForm) return false;
  bool filled = false;
  for (const ParameterFormList& formList : kParameterFormLists) {
    if (formList.m_type != type) continue;
    for (uint32_t i = 0; i < 5 && formList.m_formTypes[i] != 0; ++i) {
      // The leading entry goes with the first form type alone, so a type with several form types
      // would still show it once.
      QRNDialog::FillFormComboBox(combo, formList.m_formTypes[i], false, formList.m_leadingNone && i == 0, nullptr,
                                  nullptr, nullptr, nullptr);
    }
    filled = true;
  }
  uint32_t count = 0;
  const ScriptParamInfo* params = ConditionFunctionTable::GetParameters(parameters.GetFunction(), &count);
  // Taken from the function's own parameter table; a missing table or an index past its end counts
  // as not optional. Type 59 uses it to offer an empty choice.
  const bool optional = params != nullptr && index < count && params[index].m_optional != 0;
  switch (type) {
    case 3:
    case 53:
      QRNDialog::FillInventoryItemComboBox(combo, false);
      if (type == 53) QRNDialog::FillFormComboBox(combo, kParameterFormListForm, false, false, nullptr, nullptr, nullptr, nullptr);
      return true;
    case 21:
    case 56:
      QRNDialog::FillFormComboBoxByTypes(combo, false, 0, false, nullptr, nullptr, nullptr);
      if (type == 56) QRNDialog::FillFormComboBox(combo, kParameterFormListForm, false, false, nullptr, nullptr, nullptr, nullptr);
      return true;
    case 49:
      QRNDialog::FillFormComboBox(combo, kParameterVoiceTypeForm, false, false, nullptr, nullptr, nullptr, nullptr);
      QRNDialog::FillFormComboBox(combo, kParameterFormListForm, false, false, &IsVoiceTypeList, nullptr, nullptr,
                                  nullptr);
      return true;
    case 51: QRNDialog::FillFormComboBox(combo, kFormTypeIDLE, false, false, nullptr, nullptr, nullptr, nullptr); return true;
    case 59:
      QRNDialog::FillFormComboBox(combo, kParameterKeywordForm, false, optional, nullptr, nullptr, nullptr, nullptr);
      return true;
    // True if the table above had a row for the type; false makes the caller warn and disable the
    // combo.
    default: return filled;
  }
}

// A VM Variable Name's list: " NONE ", the numeric variables of the scripts
// on the form in parameter 1 and the current name when they lack it; the
// current name (or " NONE ") is selected.
void FillVariableNameList(HWND combo, const QRNParameters& parameters, uint32_t index) {
  std::vector<std::string> names;
  QRNParameters::CollectVMVariableNames(parameters.GetForm(0), names);
  const std::string& current = parameters.GetString(index);
  // Compared without regard to case, so a stored name that differs in case alone is not listed
  // twice. Adding a name the scripts lack keeps it from being lost when the dialog opens.
  if (!current.empty() && std::none_of(names.begin(), names.end(), [&](const std::string& name) {
        return strcasecmp(name.c_str(), current.c_str()) == 0;
      })) {
    names.push_back(current);
  }
  // All entries carry a null datum because the text is the value; StoreParameterSelection reads
  // the text back for string parameters.
  ComboBoxAddItem(combo, " NONE ", nullptr, true);
  for (const std::string& name : names) ComboBoxAddItem(combo, name.c_str(), nullptr, true);
  // The search starts before the first entry and ignores case, so it also finds a name spelled
  // with other capitals. If nothing matches, entry 0 is selected.
  const LRESULT entry = SendMessageA(combo, CB_FINDSTRINGEXACT, WPARAM(-1),
                                     reinterpret_cast<LPARAM>(current.empty() ? " NONE " : current.c_str()));
  SendMessageA(combo, CB_SETCURSEL, entry != CB_ERR ? WPARAM(entry) : 0, 0);
}

// Type 0 is edited as a string, 1 as a signed integer and 2 as a float, as SetUpParameterRow and
// StoreParameterEdit treat them.
bool IsParameterEditType(int32_t type) { return type == 0 || type == 1 || type == 2; }
bool IsParameterButtonType(int32_t type) { return type == 4 || type == 6; }

// The text of a reference button.
std::string ParameterButtonText(const QRNForm* form) {
  if (form == nullptr) return "[ TARGET ]";
  char text[600];
  const char* editorID = form->GetFormEditorID();
  if (editorID != nullptr && editorID[0] != '\0') {
    // A form ID of 0x1A2B prints as 00001A2B.
    std::snprintf(text, sizeof(text), "Selected Ref: '%s' (%08X)", editorID, form->GetFormID());
  } else {
    std::snprintf(text, sizeof(text), "Selected Ref: (%08X)", form->GetFormID());
  }
  return text;
}

// The list's rectangle in the dialog's client coordinates.
RECT ParameterListRect(HWND dialog, int row) {
  RECT rect{};
  HWND list = GetDlgItem(dialog, kParameterListIDs[row]);
  GetWindowRect(list, &rect);
  // A null source window means screen coordinates, and the 2 converts both corners of the
  // rectangle in one call.
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

// The run-time control of a row, created over its list on first use.
HWND ParameterRowControl(HWND dialog, int row, bool button) {
  const int id = button ? kParameterButtonIDs[row] : kParameterEditIDs[row];
  HWND control = GetDlgItem(dialog, id);
  if (control != nullptr) return control;
  const RECT rect = ParameterListRect(dialog, row);
  const int height = button ? 18 : 16;
  control = CreateWindowExA(button ? 0 : WS_EX_CLIENTEDGE, button ? "Button" : "Edit", "",
                            WS_CHILD | WS_TABSTOP | (button ? BS_PUSHBUTTON : ES_AUTOHSCROLL), rect.left, rect.top,
                            rect.right - rect.left, height, dialog, reinterpret_cast<HMENU>(intptr_t(id)),
                            nullptr, nullptr);
  // Matches the 261-byte read in StoreParameterEdit, which is 260 characters and the terminator.
  if (!button) SendMessageA(control, EM_LIMITTEXT, 260, 0);
  return control;
}

// Hides the row's edit and button except keep, so that a row changing type does not show two
// controls on the same spot. Null hides both.
void ShowParameterRunTimeControls(HWND dialog, int row, HWND keep) {
  if (row >= 2) return;
  for (int id : {kParameterButtonIDs[row], kParameterEditIDs[row]}) {
    HWND control = GetDlgItem(dialog, id);
    if (control != nullptr && control != keep) ShowWindow(control, SW_HIDE);
  }
}

void RefreshParameterText(HWND dialog, const ParameterDialogState& state, int row) {
  SetDlgItemTextA(dialog, kParameterTextIDs[row], state.m_working.GetParamText(uint32_t(row), state.m_mode, false, state.m_owner).c_str());
}

// Brings one row in line with the working copy. There are three outcomes: an unused row is cleared
// and disabled, an unbound value or reference in the first two rows gets its run-time control, and
// the rest use the list.
void SetUpParameterRow(HWND dialog, ParameterDialogState& state, int row) {
  QRNParameters& parameters = state.m_working;
  const uint32_t index = uint32_t(row);
  HWND label = GetDlgItem(dialog, kParameterLabelIDs[row]);
  HWND text = GetDlgItem(dialog, kParameterTextIDs[row]);
  HWND list = GetDlgItem(dialog, kParameterListIDs[row]);
  uint32_t count = 0;
  const ScriptParamInfo* params = ConditionFunctionTable::GetParameters(parameters.GetFunction(), &count);
  if (index >= parameters.GetCount() || params == nullptr) {
    SetWindowTextA(label, "");
    SetWindowTextA(text, "");
    SendMessageA(list, CB_RESETCONTENT, 0, 0);
    for (HWND control : {label, text, list}) EnableWindow(control, FALSE);
    // The list may have been hidden under a run-time control by an earlier setup, so it is shown
    // again, though disabled.
    ShowWindow(list, SW_SHOW);
    ShowParameterRunTimeControls(dialog, row, nullptr);
    return;
  }
  EnableWindow(label, TRUE);
  EnableWindow(text, TRUE);
  SetWindowTextA(label, params[index].m_name);
  RefreshParameterText(dialog, state, row);
  const int32_t type = parameters.GetType(index);
  const bool bound = parameters.IsBound(index, state.m_mode);
  // A bound parameter takes the list even when its type has an edit or a button, because aliases
  // or package data are then chosen instead of a value.
  if (!bound && row < 2 && (IsParameterEditType(type) || IsParameterButtonType(type))) {
    const bool button = IsParameterButtonType(type);
    HWND control = ParameterRowControl(dialog, row, button);
    if (button) {
      SetWindowTextA(control, ParameterButtonText(parameters.GetForm(index)).c_str());
    } else {
      char value[300] = "";
      if (type == 0) {
        std::snprintf(value, sizeof(value), "%s", parameters.GetString(index).c_str());
      } else if (type == 1) {
        std::snprintf(value, sizeof(value), "%d", int32_t(parameters.Get(index)));
      } else {
        // The parameter holds the float's bit pattern, so it is converted and not cast: 0x3FC00000
        // shows as 1.50.
        std::snprintf(value, sizeof(value), "%.2f", double(QRNRecordBuffer::BitsFloat(parameters.Get(index))));
      }
      SetWindowTextA(control, value);
    }
    EnableWindow(list, FALSE);
    ShowWindow(list, SW_HIDE);
    ShowParameterRunTimeControls(dialog, row, control);
    ShowWindow(control, SW_SHOW);
    return;
  }
  ShowParameterRunTimeControls(dialog, row, nullptr);
  ShowWindow(list, SW_SHOW);
  // Must come before the fill, which reads a disabled combo as event data without values.
  EnableWindow(list, TRUE);
  ParameterDialog::FillAndInitSelectionComboBox(list, index, parameters, state.m_owner, state.m_mode);
  // The fill may have replaced the value by the list's first entry, so the text set above can be
  // out of date.
  RefreshParameterText(dialog, state, row);
}

// Goes from the first row up, so a parameter replaced while its list is filled is already settled
// when a later row builds its list from it. Passing -1 leaves out no row.
void SetUpParameterRows(HWND dialog, ParameterDialogState& state, int except) {
  for (int row = 0; row < kParameterRows; ++row) {
    if (row != except) SetUpParameterRow(dialog, state, row);
  }
}

// A row's list chose an entry.
void StoreParameterSelection(HWND dialog, ParameterDialogState& state, int row) {
  HWND list = GetDlgItem(dialog, kParameterListIDs[row]);
  const LRESULT selected = SendMessageA(list, CB_GETCURSEL, 0, 0);
  // No selection, nothing to store.
  if (selected == CB_ERR) return;
  const uint32_t index = uint32_t(row);
  if (state.m_working.IsStringParam(index)) {
    char text[300] = "";
    SendMessageA(list, CB_GETLBTEXT, WPARAM(selected), reinterpret_cast<LPARAM>(text));
    // \" NONE \" is a display text and is stored as the empty string, which FillVariableNameList
    // turns back into \" NONE \".
    state.m_working.SetString(index, std::string(text) == " NONE " ? "" : text);
  } else {
    const auto value = uint32_t(reinterpret_cast<uintptr_t>(ComboBoxGetItemData(list, int(selected))));
    // An unbound form's datum is a pointer and is taken whole; the 32-bit value above serves the
    // numbers.
    if (state.m_working.IsUnboundForm(index, state.m_mode)) {
      state.m_working.SetForm(index, reinterpret_cast<QRNForm*>(ComboBoxGetItemData(list, int(selected))));
    } else {
      state.m_working.Set(index, value);
    }
  }
  RefreshParameterText(dialog, state, row);
  // The lists of other rows may depend on this value. The row itself is left out, as its list
  // already shows the choice.
  SetUpParameterRows(dialog, state, row);
}

// A row's edit box lost the focus.
void StoreParameterEdit(HWND dialog, ParameterDialogState& state, int row) {
  char text[300] = "";
  GetDlgItemTextA(dialog, kParameterEditIDs[row], text, 261);
  const uint32_t index = uint32_t(row);
  const int32_t type = state.m_working.GetType(index);
  if (type == 0) {
    state.m_working.SetString(index, text);
  } else if (type == 1) {
    const long long value = std::strtoll(text, nullptr, 10);
    // Clamps to the 32-bit range before narrowing, so \"3000000000\" is stored as 2147483647 and
    // does not wrap to a negative number. Text that starts with no number gives 0.
    state.m_working.Set(index, uint32_t(int32_t(value < INT_MIN ? INT_MIN : value > INT_MAX ? INT_MAX : value)));
  } else if (type == 2) {
    state.m_working.Set(index, QRNRecordBuffer::FloatBits(std::strtof(text, nullptr)));
  }
  SetUpParameterRow(dialog, state, row);
}

// A row's reference button: the reference picker on the current reference.
void PickParameterReference(HWND dialog, ParameterDialogState& state, int row) {
  const uint32_t index = uint32_t(row);
  ExtraRefHandle current;
  // With no form, or a form that is no reference, the handle stays as constructed and the picker
  // gets its plain value.
  if (QRNForm* form = state.m_working.GetForm(index)) {
    if (QRNObjectREFR* reference = form->AsReference()) {
      QXPointerHandleManagerInterface<QRNObjectREFR>::CreateHandle(current, reference);
    }
  }
  const uint32_t picked = QRNDialog::ShowSelectReferenceDialog(nullptr, dialog, current.GetValue(), nullptr, nullptr);
  // Zero means that nothing was picked, and the parameter keeps its reference.
  if (picked == 0) return;
  QXHandleRefPointer<QRNObjectREFR> reference = MakeReferencePointerFromConstHandle(ExtraRefHandle(picked));
  // The picker returns a handle value, which must still resolve to a reference before it can be
  // stored; otherwise the parameter is left alone.
  if (!reference) return;
  state.m_working.SetForm(index, reference.Get());
  SetUpParameterRow(dialog, state, row);
}

// Creates the state on WM_INITDIALOG, deletes it on WM_DESTROY and sends list, edit and button
// notifications to the row they belong to.
INT_PTR CALLBACK ParameterDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* request = reinterpret_cast<ParameterDialogState*>(lParam);
    // The request stays on Edit's stack; the state goes on the heap because it is found again
    // through the window's extra data.
    auto* state = new ParameterDialogState{request->m_target, QRNParameters(), request->m_owner, request->m_mode};
    request->m_target->CopyTo(state->m_working);
    QRNDialog::CreateExtraList(dialog)->AddExtra(new DialogExtraWorkingData(reinterpret_cast<uintptr_t>(state)));
    // This can already change the working copy, where a value is missing from its list and the
    // first entry takes its place. The caller sees such a change on OK alone.
    SetUpParameterRows(dialog, *state, -1);
    return TRUE;
  }
  ParameterDialogState* state = ParameterStateOf(dialog);
  if (state == nullptr) return FALSE;
  switch (message) {
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      const int code = HIWORD(wParam);
      if (id == IDOK) {
        // The caller's parameters are written here and nowhere else in the dialog, so Cancel drops
        // every edit.
        state->m_working.CopyTo(*state->m_target);
        EndDialog(dialog, IDOK);
        return TRUE;
      }
      if (id == IDCANCEL) {
        EndDialog(dialog, IDCANCEL);
        return TRUE;
      }
      for (int row = 0; row < kParameterRows; ++row) {
        if (id == kParameterListIDs[row] && code == CBN_SELCHANGE) {
          StoreParameterSelection(dialog, *state, row);
          return TRUE;
        }
        // The row test comes first and so guards the index into the two-entry array; the button
        // test below does the same.
        if (row < 2 && id == kParameterEditIDs[row] && code == EN_KILLFOCUS) {
          StoreParameterEdit(dialog, *state, row);
          return TRUE;
        }
        if (row < 2 && id == kParameterButtonIDs[row] && code == BN_CLICKED) {
          PickParameterReference(dialog, *state, row);
          return TRUE;
        }
      }
      return FALSE;
    }
    case WM_DESTROY:
      // The extra list holds the state as a plain integer, so it is deleted by hand.
      delete state;
      QRNDialog::DestroyExtraList(dialog);
      return FALSE;
    default:
      return FALSE;
  }
}

bool EditParametersInDialog(HWND__* parent, QRNParameters& parameters, QRNForm* owner, uint32_t mode) {
  return ParameterDialog::Edit(parent, parameters, owner, mode);
}

}  // namespace

namespace ParameterDialog {

void Install() { QRNParameters::InstallEditInDialogHook(&EditParametersInDialog); }

bool Edit(HWND parent, QRNParameters& parameters, QRNForm* owner, uint32_t mode) {
  // The empty parameters are a placeholder; the dialog procedure makes its own working copy from
  // the target.
  ParameterDialogState request{&parameters, QRNParameters(), owner, mode};
  // A dialog that cannot be created does not return IDOK, so it counts as cancelled.
  return DialogBoxParamA(MainWindow::GetDialogInstance(), MAKEINTRESOURCEA(kParameterDialogResource), parent,
                         &ParameterDialogProc, LPARAM(&request)) == IDOK;
}

// Works in steps: find the type that counts in this mode, refuse types in the wrong position, fill
// the list, then select the current value. It writes to parameters when that value is not listed,
// so callers should read it again afterwards.
void FillAndInitSelectionComboBox(HWND combo, uint32_t index, QRNParameters& parameters, QRNForm* owner, uint32_t mode) {
  SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  int32_t type = parameters.GetType(index);
  // The mode binds reference-like parameters to aliases or package data.
  if (mode == QRNParameters::kModeAliases && parameters.IsReferenceLike(index)) type = 63;
  if (mode == QRNParameters::kModePackageData && parameters.IsBound(index, mode)) {
    type = parameters.GetPackageDataType(index);
  }
  // False for a bound parameter, whose data are then compared and stored as numbers and not as
  // form pointers.
  const bool isForm = parameters.IsUnboundForm(index, mode);
  // Stages and script variables belong to the form chosen as parameter 1.
  const bool afterForm = index == 1 && parameters.IsUnboundForm(0, mode);
  // ZELT data follow the kind in parameter 1, event data the function and member in parameters 1 and 2.
  const char* misplaced = nullptr;
  if ((type == 23 || type == 76) && !afterForm) {
    misplaced = type == 23 ? "Invalid use of quest stage parameter in QRNParameters::FillAndInitSelectionComboBox."
                           : "Invalid use of VM script variable parameter in QRNParameters::FillAndInitSelectionComboBox.";
  } else if (type == 45 && index != 1) {
    misplaced = "Invalid use of ZELT Value Data parameter in QRNParameters::FillAndInitSelectionComboBox.";
  } else if (type == 48 && index != 2) {
    misplaced = "Invalid use of Event Function Data parameter in QRNParameters::FillAndInitSelectionComboBox.";
  }
  // A misplaced type leaves the combo empty and disabled and the parameter unchanged.
  if (misplaced != nullptr) {
    ReportWarning(WarningCategory::Menus, "%s", misplaced);
    EnableWindow(combo, FALSE);
    return;
  }
  // Handled apart because all its entries share a null datum. The search by datum below could not
  // tell them apart, so that function selects by text.
  if (type == 76) {
    FillVariableNameList(combo, parameters, index);
    return;
  }
  if (!FillParameterList(combo, type, isForm, index, parameters, owner)) {
    ReportWarning(WarningCategory::Scripts,
                  "Need to add new parameter type %i to QRNParameters::FillAndInitSelectionComboBox.", int(type));
    EnableWindow(combo, FALSE);
    return;
  }
  // Event data without a list of values (GetValue, GetItemValue) hold none.
  if (type == 48 && IsWindowEnabled(combo) == FALSE) {
    parameters.SetForm(index, nullptr);
    return;
  }
  // The current value, else the first entry's.
  void* current = isForm ? static_cast<void*>(parameters.GetForm(index)) : ParameterData(parameters.Get(index));
  const int count = int(SendMessageA(combo, CB_GETCOUNT, 0, 0));
  for (int entry = 0; entry < count; ++entry) {
    // The first entry with an equal datum wins, and the parameter is not touched.
    if (ComboBoxGetItemData(combo, entry) != current) continue;
    SendMessageA(combo, CB_SETCURSEL, WPARAM(entry), 0);
    return;
  }
  // An empty list has nothing to fall back on, so the current value stays.
  if (count <= 0) return;
  // Selecting by message sends no CBN_SELCHANGE, so the value must be stored here as well. With
  // data 10 and 20 in the list and a current value of 30, the parameter becomes 10.
  SendMessageA(combo, CB_SETCURSEL, 0, 0);
  void* first = ComboBoxGetItemData(combo, 0);
  if (isForm) {
    parameters.SetForm(index, static_cast<QRNForm*>(first));
  } else {
    parameters.Set(index, uint32_t(reinterpret_cast<uintptr_t>(first)));
  }
}

}  // namespace ParameterDialog
