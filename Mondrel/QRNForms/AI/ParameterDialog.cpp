#include "Mondrel/QRNForms/AI/ParameterDialog.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/DialogExtraData.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNDialogFillers.h"
#include "Mondrel/misc/MainWindow/MainWindow.h"
#include "QRNShared/AI/ActorValueInfo.h"
#include "QRNShared/AI/ConditionFunctionTable.h"
#include "QRNShared/AI/QRNParameters.h"
#include "QRNShared/ExtraData/ExtraValueData.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QXMain/MessageHandler.h"
#include "QXSystem/QXPointerHandle.h"

namespace {

constexpr int kParameterRows = 3;
constexpr int kParameterListIDs[kParameterRows] = {4011, 4012, 4013};
constexpr int kParameterLabelIDs[kParameterRows] = {4014, 4015, 4016};
constexpr int kParameterTextIDs[kParameterRows] = {4017, 4018, 4019};
// Created at run time over the list of rows 1 and 2.
constexpr int kParameterButtonIDs[2] = {4020, 4021};
constexpr int kParameterEditIDs[2] = {4022, 4023};

// The request and the working copy the dialog edits.
struct ParameterDialogState {
  QRNParameters* m_target;
  QRNParameters m_working;
  QRNForm* m_owner;
  uint32_t m_mode;
};

ParameterDialogState* ParameterStateOf(HWND dialog) {
  auto* data = static_cast<DialogExtraWorkingData*>(QRNDialog::GetExtraData(dialog, kDialogExtraWorkingData));
  return data != nullptr ? reinterpret_cast<ParameterDialogState*>(data->m_first) : nullptr;
}

void* ParameterData(uintptr_t value) { return reinterpret_cast<void*>(value); }

// The named values of the enumeration types, by type.
struct ParameterNamedValue {
  const char* m_name;
  uint32_t m_value;
};
struct ParameterEnumeration {
  int32_t m_type;
  const ParameterNamedValue* m_values;
  uint32_t m_count;
};
const ParameterNamedValue kParameterAxes[] = {{"X", 88}, {"Y", 89}, {"Z", 90}};
const ParameterNamedValue kParameterSexes[] = {{"Male", 0}, {"女性", 1}};
const ParameterNamedValue kParameterAlignments[] = {{"Good", 0}, {"Neutral", 1}, {"Evil", 2}, {"VeryGood", 3}, {"VeryEvil", 4}};
const ParameterNamedValue kParameterCriticalStages[] = {
    {"None", 0}, {"GooStart", 1}, {"GooEnd", 2}, {"DisintegrateStart", 3}, {"DisintegrateEnd", 4}};
const ParameterNamedValue kParameterRelationshipRanks[] = {{"Lover", 0},  {"Ally", 1},  {"Confidant", 2},
                                                           {"Friend", 3}, {"Acquaintance", 4}, {"Rival", 5},
                                                           {"Foe", 6},    {"Enemy", 7}, {"Archnemesis", 8}};
const ParameterNamedValue kParameterCastingSources[] = {{"Left", 0}, {"Right", 1}, {"Voice", 2}, {"Instant", 3}};
const ParameterNamedValue kParameterWardStates[] = {{"None", 0}, {"Absorb", 1}, {"Break", 2}};
const ParameterEnumeration kParameterEnumerations[] = {
    {8, kParameterAxes, 3},           {18, kParameterSexes, 2},
    {54, kParameterAlignments, 5},    {58, kParameterCriticalStages, 5},
    {66, kParameterRelationshipRanks, 9}, {68, kParameterCastingSources, 4},
    {70, kParameterWardStates, 3},
};

// The form types a form parameter type lists, in order (0 ends); a leading
// " NONE " where the type has one.
struct ParameterFormList {
  int32_t m_type;
  uint8_t m_formTypes[5];
  bool m_leadingNone;
};
const ParameterFormList kParameterFormLists[] = {
    {7, {22}, false},  {9, {60}, false},   {11, {30, 22, 23, 21, 46}, false}, {12, {15}, false},
    {14, {77}, false}, {15, {14}, false},  {16, {10}, false},  {17, {11}, false},  {19, {9}, false},
    {20, {40, 91}, false}, {25, {43}, false}, {27, {71}, false}, {29, {79}, false}, {31, {18}, false},
    {33, {54}, false}, {34, {43}, false},  {35, {43}, false},  {37, {91}, false},  {39, {92}, false},
    {40, {48}, false}, {49, {98}, false},  {50, {103}, false}, {55, {120}, false}, {60, {5}, false},
    {61, {104}, false}, {64, {119}, false}, {67, {122}, false}, {69, {123}, false}, {77, {57}, false},
    {81, {18, 118}, false}, {82, {58}, true},
};

bool IsParameterEditType(int32_t type) { return type == 0 || type == 1 || type == 2; }
bool IsParameterButtonType(int32_t type) { return type == 4 || type == 6; }

// The text of a reference button.
std::string ParameterButtonText(const QRNForm* form) {
  if (form == nullptr) return "[ TARGET ]";
  char text[600];
  const char* editorID = form->GetFormEditorID();
  if (editorID != nullptr && editorID[0] != '\0') {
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
  if (!button) SendMessageA(control, EM_LIMITTEXT, 260, 0);
  return control;
}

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
  EnableWindow(list, TRUE);
  ParameterDialog::FillAndInitSelectionComboBox(list, index, parameters, state.m_owner, state.m_mode);
  RefreshParameterText(dialog, state, row);
}

void SetUpParameterRows(HWND dialog, ParameterDialogState& state, int except) {
  for (int row = 0; row < kParameterRows; ++row) {
    if (row != except) SetUpParameterRow(dialog, state, row);
  }
}

// A row's list chose an entry.
void StoreParameterSelection(HWND dialog, ParameterDialogState& state, int row) {
  HWND list = GetDlgItem(dialog, kParameterListIDs[row]);
  const LRESULT selected = SendMessageA(list, CB_GETCURSEL, 0, 0);
  if (selected == CB_ERR) return;
  const uint32_t index = uint32_t(row);
  if (state.m_working.IsStringParam(index)) {
    char text[300] = "";
    SendMessageA(list, CB_GETLBTEXT, WPARAM(selected), reinterpret_cast<LPARAM>(text));
    state.m_working.SetString(index, std::string(text) == " NONE " ? "" : text);
  } else {
    const auto value = uint32_t(reinterpret_cast<uintptr_t>(ComboBoxGetItemData(list, int(selected))));
    if (state.m_working.IsUnboundForm(index, state.m_mode)) {
      state.m_working.SetForm(index, reinterpret_cast<QRNForm*>(ComboBoxGetItemData(list, int(selected))));
    } else {
      state.m_working.Set(index, value);
    }
  }
  RefreshParameterText(dialog, state, row);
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
  if (QRNForm* form = state.m_working.GetForm(index)) {
    if (QRNObjectREFR* reference = form->AsReference()) {
      QXPointerHandleManagerInterface<QRNObjectREFR>::CreateHandle(current, reference);
    }
  }
  const uint32_t picked = QRNDialog::ShowSelectReferenceDialog(nullptr, dialog, current.GetValue(), nullptr, nullptr);
  if (picked == 0) return;
  QXHandleRefPointer<QRNObjectREFR> reference = MakeReferencePointerFromConstHandle(ExtraRefHandle(picked));
  if (!reference) return;
  state.m_working.SetForm(index, reference.Get());
  SetUpParameterRow(dialog, state, row);
}

INT_PTR CALLBACK ParameterDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* request = reinterpret_cast<ParameterDialogState*>(lParam);
    auto* state = new ParameterDialogState{request->m_target, QRNParameters(), request->m_owner, request->m_mode};
    request->m_target->CopyTo(state->m_working);
    QRNDialog::CreateExtraList(dialog)->AddExtra(new DialogExtraWorkingData(reinterpret_cast<uintptr_t>(state)));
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
  ParameterDialogState request{&parameters, QRNParameters(), owner, mode};
  return DialogBoxParamA(MainWindow::GetDialogInstance(), MAKEINTRESOURCEA(kParameterDialogResource), parent,
                         &ParameterDialogProc, LPARAM(&request)) == IDOK;
}

void FillAndInitSelectionComboBox(HWND combo, uint32_t index, QRNParameters& parameters, QRNForm*, uint32_t mode) {
  SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  int32_t type = parameters.GetType(index);
  // The mode binds reference-like parameters to aliases or package data.
  if (mode == QRNParameters::kModeAliases && parameters.IsReferenceLike(index)) type = 63;
  if (mode == QRNParameters::kModePackageData) {
    if (parameters.IsReferenceLike(index)) {
      type = 75;
    } else if (!parameters.IsFormParam(index)) {
      type = 72;
    }
  }
  const bool isForm = parameters.IsUnboundForm(index, mode);
  bool filled = false;
  for (const ParameterEnumeration& enumeration : kParameterEnumerations) {
    if (enumeration.m_type != type) continue;
    for (uint32_t i = 0; i < enumeration.m_count; ++i) {
      ComboBoxAddItem(combo, enumeration.m_values[i].m_name, ParameterData(enumeration.m_values[i].m_value), true);
    }
    filled = true;
  }
  if (type == 5) {
    for (uint32_t value = 0; value < ActorValueInfo::kValueCount; ++value) {
      const ActorValueInfo* info = GetActorValueInfo(value);
      if (info == nullptr || (info->GetFlags() & ActorValueInfo::kFlagHiddenFromLists) != 0) continue;
      ComboBoxAddItem(combo, GetActorValueName(value), ParameterData(value), true);
    }
    filled = true;
  }
  for (const ParameterFormList& formList : kParameterFormLists) {
    if (formList.m_type != type || !isForm) continue;
    for (uint32_t i = 0; i < 5 && formList.m_formTypes[i] != 0; ++i) {
      QRNDialog::FillFormComboBox(combo, formList.m_formTypes[i], false, formList.m_leadingNone && i == 0, nullptr,
                                  nullptr, nullptr, nullptr);
    }
    filled = true;
  }
  if ((type == 21 || type == 56) && isForm) {
    QRNDialog::FillFormComboBoxByTypes(combo, false, 0, false, nullptr, nullptr, nullptr);
    if (type == 56) QRNDialog::FillFormComboBox(combo, 91, false, false, nullptr, nullptr, nullptr, nullptr);
    filled = true;
  }
  if (!filled) {
    ReportWarning(WarningCategory::Scripts,
                  "Need to add new parameter type %i to QRNParameters::FillAndInitSelectionComboBox.", int(type));
    EnableWindow(combo, FALSE);
    return;
  }
  // The current value, else the first entry's.
  void* current = isForm ? static_cast<void*>(parameters.GetForm(index)) : ParameterData(parameters.Get(index));
  const int count = int(SendMessageA(combo, CB_GETCOUNT, 0, 0));
  for (int entry = 0; entry < count; ++entry) {
    if (ComboBoxGetItemData(combo, entry) != current) continue;
    SendMessageA(combo, CB_SETCURSEL, WPARAM(entry), 0);
    return;
  }
  if (count <= 0) return;
  SendMessageA(combo, CB_SETCURSEL, 0, 0);
  void* first = ComboBoxGetItemData(combo, 0);
  if (isForm) {
    parameters.SetForm(index, static_cast<QRNForm*>(first));
  } else {
    parameters.Set(index, uint32_t(reinterpret_cast<uintptr_t>(first)));
  }
}

}  // namespace ParameterDialog
