// The editor side of QRNAIForm: the NPC pages' AI controls and the AI
// dialog (resource 154), which edits a copy of the component and commits it
// on OK (see QRNAIFormDialog.h).

#include "Mondrel/QRNForms/FormComponents/QRNAIFormDialog.h"

#include "Mondrel/QRNForms/FormComponents/ComponentFormSelection.h"
#include "Mondrel/QRNForms/FormComponents/ComponentPopupMenu.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/DialogExtraData.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNDialogFormListDraw.h"
#include "Mondrel/misc/DialogFramework/QRNFormDialog.h"
#include "Mondrel/misc/ObjectWindow/ObjectWindowCommands.h"
#include "QRNShared/AI/QRNPackage.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/FormComponents/QRNAIForm.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QXMain/MessageHandler.h"

#include <algorithm>
#include <iterator>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// Connects the NPC pages and a modal dialog to one set of fill and read functions for AI
// attributes, radii and packages. Install hands these functions to QRNAIForm, and the AI button
// opens AIDialogProc with the component as its parameter. The procedure keeps the component and a
// working copy in the dialog's extra data; list commands, drops and keys change the copy and then
// refill the view from it. OK reads the controls into the copy and copies that back, while
// WM_DESTROY frees it on either way out. Column widths are static and outlive the dialog.
constexpr int kEnergyEdit = 1564;
// FillControls limits these edits to 0-255, what a uint8_t field holds. The middle one is also the
// energy edit, which ReadControls reads with the same upper limit.
constexpr int kByteEdits[3] = {1563, 1564, 1565};
constexpr int kPackageList = 1977;
constexpr int kMoveUpButton = 4008;
constexpr int kMoveDownButton = 4009;
constexpr int kTrainingCheck = 1542;
constexpr int kTrainingCombo = 1040;
constexpr int kTrainingEdit = 1061;
constexpr uint32_t kPackageMenu = 3130;
constexpr UINT kDropQueryMessage = WM_USER + 8;
constexpr UINT kDropMessage = WM_USER + 7;
constexpr UINT kRefillPackagesMessage = WM_USER + 24;
constexpr int kAddPackageCommand = 40660;
constexpr int kCopyStackCommand = 40915;
constexpr int kPasteStackCommand = 40917;
// Item data of the training combo's entry that EnableTraining selects when the training box is
// off.
constexpr intptr_t kNoTrainingSkill = 6;

// The package list's columns: the texts of QRNPackage::GetColumnText.
struct PackageColumn {
  const char* m_title;
  // Default width in pixels. 0 is replaced by 4 when the column is inserted, so the column stays
  // just wide enough to be grabbed.
  int m_width;
};
// The position in this table is the column number given to QRNPackage::GetColumnText, and one more
// than it is the sort key given to ComparePackagesForSort. An entry moved or added here must
// therefore match both, or titles and contents drift apart.
constexpr PackageColumn kPackageColumns[] = {
    {"EditorID", 100}, {"ID", 0},        {"类型", 50},       {"周期", 75},       {"月份", 65},       {"日期", 40},
    {"时间", 40},      {"持续时间", 50}, {"目标数据", 200}, {"地点数据", 200}, {"状态数据", 200},
};
constexpr int kPackageColumnCount = int(std::size(kPackageColumns));

// The columns' widths while the editor runs: the defaults, then what the
// last closed dialog left. A width of 0 shows as 4.
int* PackageColumnWidths() {
  // Static, so the widths pass from one dialog to the next within a run. The defaults are copied
  // in on the first call only; copying them each time would undo what StorePackageColumnWidths
  // saved.
  static int widths[kPackageColumnCount] = {};
  static bool filled = false;
  if (!filled) {
    for (int column = 0; column < kPackageColumnCount; ++column) widths[column] = kPackageColumns[column].m_width;
    filled = true;
  }
  return widths;
}

void StorePackageColumnWidths(HWND list) {
  // A list that was never filled has no columns, and asking it for widths would overwrite the
  // remembered ones with useless values. The count must match the table exactly before anything is
  // stored.
  if (list == nullptr || ListViewGetColumnCount(list) != kPackageColumnCount) return;
  int* widths = PackageColumnWidths();
  for (int column = 0; column < kPackageColumnCount; ++column) {
    // A column inserted at the substitute width of 4 is saved as 4, so its default of 0 is gone
    // after the first close.
    widths[column] = int(SendMessageA(list, LVM_GETCOLUMNWIDTH, WPARAM(column), 0));
  }
}

// The attribute combos and the actor value whose named values they list.
struct AttributeCombo {
  int id;
  uint32_t actorValue;
};
constexpr AttributeCombo kAggressionCombo{1567, 0};
constexpr AttributeCombo kAssistanceCombo{1569, 5};
constexpr AttributeCombo kConfidenceCombo{1568, 1};
constexpr AttributeCombo kMoralityCombo{1570, 3};
constexpr AttributeCombo kMoodCombo{1566, 4};

// Fills the combo with the named values of its actor value (cleared first,
// no none entry) and selects value.
void FillAttributeCombo(HWND dialog, const AttributeCombo& attribute, uint8_t value) {
  HWND combo = GetDlgItem(dialog, attribute.id);
  if (combo == nullptr) return;
  SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  // Without a name function the loop below does not run and the combo stays empty.
  // ReadAttributeCombo then finds no selection and returns its fallback, so the stored attribute
  // survives.
  const AIAttributeNamesFunction attributeNames = GetAIAttributeNamesFunction();
  for (uint32_t index = 0; attributeNames != nullptr; ++index) {
    const char* name = attributeNames(attribute.actorValue, index);
    if (name == nullptr) break;
    // The item data is the attribute's value itself, not the row, so reading back does not depend
    // on the order in which the combo shows its entries.
    ComboBoxAddItem(combo, name, reinterpret_cast<void*>(uintptr_t(index)), false);
  }
  ComboBoxSelectByData(combo, reinterpret_cast<void*>(uintptr_t(value)));
}

// The selected entry's value; fallback without the combo or a selection.
uint8_t ReadAttributeCombo(HWND dialog, const AttributeCombo& attribute, uint8_t fallback) {
  HWND combo = GetDlgItem(dialog, attribute.id);
  // The selection is tested through CB_GETCURSEL, which gives -1 for none, because the item data
  // alone cannot tell: the value 0 is stored as a null pointer. The same reader serves dialogs
  // that lack some of the combos.
  if (combo == nullptr || SendMessageA(combo, CB_GETCURSEL, 0, 0) < 0) return fallback;
  return uint8_t(reinterpret_cast<uintptr_t>(ComboBoxGetSelectedData(combo)));
}

// Reads a whole number kept to 0..high, or fallback when the edit is missing or does not start
// with a number. With high 255, "300" gives 255, "-5" gives 0, "12abc" gives 12 and an empty edit
// gives fallback.
uint32_t ReadUnsigned(HWND dialog, int id, uint32_t high, uint32_t fallback) {
  if (GetDlgItem(dialog, id) == nullptr) return fallback;
  char text[32] = {};
  GetDlgItemTextA(dialog, id, text, int(sizeof text));
  char* end = nullptr;
  // Parsed as a 64-bit signed value so that negative and oversized input reaches the clamp intact.
  // Parsed as 32 bits, 4294967297 could wrap to 1 instead of stopping at high.
  const long long value = std::strtoll(text, &end, 10);
  if (end == text) return fallback;
  return uint32_t(std::clamp<long long>(value, 0, high));
}

// The edited component (first word) and the working copy (second word).
DialogExtraWorkingData* WorkingData(HWND dialog) {
  return static_cast<DialogExtraWorkingData*>(QRNDialog::GetExtraData(dialog, kDialogExtraWorkingData));
}
// The working copy, or null while the dialog has no working data, as before WM_INITDIALOG. The
// dialog owns the object; callers must not keep the pointer beyond WM_DESTROY.
QRNAIForm* Copy(HWND dialog) {
  DialogExtraWorkingData* data = WorkingData(dialog);
  return data != nullptr ? reinterpret_cast<QRNAIForm*>(data->m_second) : nullptr;
}

// Moves the selected package one place up or down and keeps it selected.
void MoveSelectedPackage(HWND dialog, QRNAIForm& copy, bool up) {
  HWND list = GetDlgItem(dialog, kPackageList);
  const QRNForm* package = static_cast<const QRNForm*>(ListViewGetSelectedData(list));
  if (package == nullptr || !copy.MovePackage(package, up)) return;
  // The refill deletes every row and with it the selection, so the package is selected again by
  // its pointer. This lets repeated presses carry the same package further along the list.
  QRNAIFormDialog::RefreshPackageList(&copy, list);
  ListViewSelectItemByData(list, const_cast<QRNForm*>(package), false);
}

void DeleteSelectedPackages(HWND list, QRNAIForm& copy) {
  // The packages are gathered from the view before the copy is touched, and removed by pointer
  // rather than by row. Removals thus cannot shift the meaning of rows still to be read, and one
  // refill at the end is enough.
  std::vector<QRNForm*> doomed;
  for (int row = int(SendMessageA(list, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED)); row >= 0;
       row = int(SendMessageA(list, LVM_GETNEXTITEM, WPARAM(row), LVNI_SELECTED))) {
    doomed.push_back(static_cast<QRNForm*>(ListViewGetItemData(list, row)));
  }
  for (QRNForm* package : doomed) copy.RemovePackage(package);
  QRNAIFormDialog::RefreshPackageList(&copy, list);
}

// Places a package: before the focused row's package, or at the end
// (scrolled into view) without a focused row. A package already listed is
// refused.
void PlacePackage(HWND dialog, QRNAIForm& copy, QRNForm* package) {
  HWND list = GetDlgItem(dialog, kPackageList);
  if (list == nullptr || package == nullptr || copy.HasPackage(package)) return;
  const int focused = int(SendMessageA(list, LVM_GETNEXTITEM, WPARAM(-1), LVNI_FOCUSED));
  // The place is given by the row's package, not by its number, because a sorted view can show the
  // packages in another order than the copy holds them.
  const QRNForm* before = focused >= 0 ? static_cast<const QRNForm*>(ListViewGetItemData(list, focused)) : nullptr;
  if (before != nullptr) {
    copy.InsertPackage(package, before);
    QRNAIFormDialog::RefreshPackageList(&copy, list);
    // The new package took the place of the one it was put before, so in a view that stands in the
    // copy's order it is found at the old focused row.
    ListViewScrollToItem(list, focused);
  } else {
    copy.AddPackage(package);
    QRNAIFormDialog::RefreshPackageList(&copy, list);
    ListViewScrollToItem(list, int(copy.GetPackages().size()) - 1);
  }
}

// Command 40915: the list's packages become the copy stack, in order.
void CopyPackageStack(const QRNAIForm& copy) {
  QRNObjectGroup& group = ObjectWindow::GetDragGroup();
  // This is the same group that drag and drop reads, so copying replaces whatever it held.
  // Clearing first keeps packages of an earlier copy out of the next paste.
  group.Clear(false);
  for (QRNForm* package : copy.GetPackages()) {
    group.AddObject(package, false);
  }
}

// Command 40917: the copy stack's packages that are not templates and not
// listed yet are appended in the stack's order.
void PastePackageStack(HWND dialog, QRNAIForm& copy) {
  HWND list = GetDlgItem(dialog, kPackageList);
  const std::vector<QRNForm*> pasted = ObjectWindow::GetDragGroup().GetObjects();
  bool added = false;
  for (QRNForm* form : pasted) {
    const auto* package = dynamic_cast<const QRNPackage*>(form);
    // The cast gives null for null entries and for forms of other types, which the shared group
    // may hold. HasPackage is asked again for each form after the earlier additions, so a package
    // that appears twice in the stack is added once.
    if (package == nullptr || package->GetPackageType() == QRNPackage::kTypeTemplate || copy.HasPackage(form)) continue;
    copy.AddPackage(form);
    added = true;
  }
  // Nothing accepted means no refill, which leaves the view's selection and sort order as they
  // were.
  if (added && list != nullptr) {
    QRNAIFormDialog::RefreshPackageList(&copy, list);
    ListViewScrollToItem(list, int(copy.GetPackages().size()) - 1);
  }
}

// Command 40660: a package chosen from the data handler's packages.
void AddChosenPackage(HWND dialog, QRNAIForm& copy) {
  const uint8_t type = kFormTypePACK;
  PlacePackage(dialog, copy, SelectComponentForm(dialog, &type, 1, nullptr));
}

// Insert and command 249: a new package made through its own dialog.
void AddNewPackage(HWND dialog, QRNAIForm& copy) {
  PlacePackage(dialog, copy, QRNDialog::CreateFormWithDialog(dialog, kFormTypePACK));
}

// Command 250 and a double click: the selected package's own dialog.
void EditSelectedPackage(HWND dialog) {
  if (auto* package = static_cast<QRNForm*>(ListViewGetSelectedData(GetDlgItem(dialog, kPackageList)))) {
    QRNDialog::OpenFormDialog(package, QRNDialog::GetMainWindow(), false, 0);
  }
}

void EnableTraining(HWND dialog) {
  const bool on = IsDlgButtonChecked(dialog, kTrainingCheck) == BST_CHECKED;
  EnableWindow(GetDlgItem(dialog, kTrainingCombo), on);
  EnableWindow(GetDlgItem(dialog, kTrainingEdit), on);
  // Switching training off also puts the two controls back to their neutral values, so no old
  // skill or level stays visible in the disabled fields. Switching it on only enables them.
  if (!on) {
    ComboBoxSelectByData(GetDlgItem(dialog, kTrainingCombo), reinterpret_cast<void*>(kNoTrainingSkill));
    SetDlgItemTextA(dialog, kTrainingEdit, "0");
  }
}

}  // namespace

void QRNAIFormDialog::Install() {
  QRNAIForm::DialogFunctions functions;
  functions.m_handleMessage = &HandleMessage;
  functions.m_validate = &Validate;
  functions.m_fillControls = &FillControls;
  functions.m_readControls = &ReadControls;
  QRNAIForm::SetDialogFunctions(functions);
}

bool QRNAIFormDialog::HandleMessage(QRNAIForm* component, HWND window, uint32_t message, WPARAM wParam, LPARAM,
                                    INT_PTR*) {
  if (message == WM_COMMAND && LOWORD(wParam) == QRNAIForm::kAggroRadiusCheck) {
    const bool on = IsDlgButtonChecked(window, QRNAIForm::kAggroRadiusCheck) == BST_CHECKED;
    for (int id : QRNAIForm::kRadiusEdits) EnableWindow(GetDlgItem(window, id), on);
  } else if (message == WM_COMMAND && LOWORD(wParam) == QRNAIForm::kAIButton && HIWORD(wParam) == BN_CLICKED) {
    // The call is modal and returns after the dialog has closed, so the component pointer passed
    // as creation parameter must stay valid for that whole time.
    DialogBoxParamA(nullptr, MAKEINTRESOURCEA(QRNAIForm::kAIDialog), window, &AIDialogProc,
                    reinterpret_cast<LPARAM>(component));
  }
  return false;
}

bool QRNAIFormDialog::Validate(QRNAIForm*, HWND window) {
  // The AI button is the one control that is required; the functions here test for the others or
  // tolerate their absence.
  if (GetDlgItem(window, QRNAIForm::kAIButton) != nullptr) return true;
  ReportWarning(WarningCategory::Editor, "Dialog box missing IDC_AI control in QRNAIForm form component.");
  return false;
}

void QRNAIFormDialog::FillControls(const QRNAIForm* component, HWND dialog) {
  // The ranges are set before any text, and each value below is written only if its control
  // exists, since the pages and the AI dialog each hold only some of them.
  for (int id : kByteEdits) ClampEditControl(GetDlgItem(dialog, id), 0.0f, 255.0f, true, 0);
  FillAttributeCombo(dialog, kAggressionCombo, component->m_aggression);
  FillAttributeCombo(dialog, kAssistanceCombo, component->m_assistance);
  FillAttributeCombo(dialog, kConfidenceCombo, component->m_confidence);
  FillAttributeCombo(dialog, kMoralityCombo, component->m_morality);
  FillAttributeCombo(dialog, kMoodCombo, component->m_mood);
  char text[32];
  if (GetDlgItem(dialog, kEnergyEdit) != nullptr) {
    std::snprintf(text, sizeof text, "%u", unsigned(component->m_energy));
    SetDlgItemTextA(dialog, kEnergyEdit, text);
  }
  if (GetDlgItem(dialog, QRNAIForm::kAggroRadiusCheck) != nullptr) {
    CheckDlgButton(dialog, QRNAIForm::kAggroRadiusCheck,
                   component->m_aggroRadiusBehavior ? BST_CHECKED : BST_UNCHECKED);
  }
  for (uint32_t i = 0; i < 3; ++i) {
    HWND edit = GetDlgItem(dialog, QRNAIForm::kRadiusEdits[i]);
    if (edit == nullptr) continue;
    EnableWindow(edit, component->m_aggroRadiusBehavior);
    // While the box is off the edits show 0 instead of the stored radius. ReadControls reads the
    // edits whatever the box says, so an OK with the box left off stores those zeros.
    std::snprintf(text, sizeof text, "%u", component->m_aggroRadiusBehavior ? component->m_aggroRadius[i] : 0u);
    SetDlgItemTextA(dialog, QRNAIForm::kRadiusEdits[i], text);
  }
  FillPackageList(component, GetDlgItem(dialog, kPackageList));
}

void QRNAIFormDialog::FillPackageList(const QRNAIForm* component, HWND list) {
  if (component == nullptr) return;
  FillPackageListFromArray(list, component->m_packages);
}

void QRNAIFormDialog::FillPackageListFromArray(HWND list, const std::vector<QRNForm*>& packages) {
  if (list == nullptr) return;
  SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  // Columns are set up once per view. Later refills find them in place and keep the widths the
  // user has dragged.
  if (ListViewGetColumnCount(list) == 0) {
    SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0,
                 LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES | LVS_EX_INFOTIP);
    const int* widths = PackageColumnWidths();
    for (int column = 0; column < kPackageColumnCount; ++column) {
      ListViewInsertColumn(list, column, kPackageColumns[column].m_title, widths[column] == 0 ? 4 : widths[column],
                           LVCFMT_CENTER);
    }
  }
  for (QRNForm* package : packages) {
    if (package == nullptr) continue;
    const auto* typed = dynamic_cast<const QRNPackage*>(package);
    // The row carries the package pointer as item data, which selection, deletion, sorting and
    // placement all read back. The editor ID is only the first text; column 0 is written again
    // below for a QRNPackage.
    const int row = ListViewInsertTextItem(list, package->GetFormEditorID(), -1, 0, package);
    if (typed == nullptr || row < 0) continue;
    char text[512];
    for (int column = 0; column < kPackageColumnCount; ++column) {
      typed->GetColumnText(uint32_t(column), text, uint32_t(sizeof text));
      ListViewSetItemText(list, text, row, column);
    }
  }
}

// Refills in the component's order, so a view sorted by a header click falls back to list order
// here although its sort key stays in the user data.
void QRNAIFormDialog::RefreshPackageList(const QRNAIForm* component, HWND list) {
  if (list == nullptr) return;
  const int top = int(SendMessageA(list, LVM_GETTOPINDEX, 0, 0));
  FillPackageList(component, list);
  ListViewScrollToItem(list, top);
}

namespace {

// The list view passes the item data of two rows, not their numbers, and the sort key as third
// argument. Both are cast back through QRNForm, the type the pointers were stored as, before the
// dynamic cast.
int CALLBACK ComparePackageRows(LPARAM first, LPARAM second, LPARAM column) {
  return QRNPackage::ComparePackagesForSort(dynamic_cast<const QRNPackage*>(reinterpret_cast<QRNForm*>(first)),
                                            dynamic_cast<const QRNPackage*>(reinterpret_cast<QRNForm*>(second)),
                                            int32_t(column));
}

}  // namespace

void QRNAIFormDialog::SortPackageList(HWND list) {
  if (list == nullptr) return;
  const auto column = int32_t(GetWindowLongPtrA(list, GWLP_USERDATA));
  SendMessageA(list, LVM_SORTITEMS, WPARAM(column), reinterpret_cast<LPARAM>(&ComparePackageRows));
}

void QRNAIFormDialog::SortPackageListByColumn(HWND list, int column) {
  if (list == nullptr || column < 0 || column >= kPackageColumnCount) return;
  // One-based so that the sign can carry the direction, which 0 could not. Clicking column 2
  // stores 3, a second click stores -3, and a third finds -3 different from 3 and stores 3 again.
  const int clicked = column + 1;
  const auto current = int(GetWindowLongPtrA(list, GWLP_USERDATA));
  SetWindowLongPtrA(list, GWLP_USERDATA, current == clicked ? -clicked : clicked);
  SortPackageList(list);
}

void QRNAIFormDialog::RefillPackageListFromData(HWND list) {
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  if (list == nullptr || handler == nullptr) return;
  const int top = int(SendMessageA(list, LVM_GETTOPINDEX, 0, 0));
  std::vector<QRNForm*> packages;
  handler->ForEachFormOfType(kFormTypePACK, [&packages](QRNForm* form) {
    packages.push_back(form);
    return 1u;
  });
  FillPackageListFromArray(list, packages);
  // The sort runs before the scroll, since it decides which package ends up in the row that is
  // scrolled to.
  SortPackageList(list);
  ListViewScrollToItem(list, top);
}

void QRNAIFormDialog::ReadControls(QRNAIForm* component, HWND dialog) {
  component->m_aggression = ReadAttributeCombo(dialog, kAggressionCombo, component->m_aggression);
  component->m_assistance = ReadAttributeCombo(dialog, kAssistanceCombo, component->m_assistance);
  component->m_confidence = ReadAttributeCombo(dialog, kConfidenceCombo, component->m_confidence);
  if (GetDlgItem(dialog, QRNAIForm::kAggroRadiusCheck) != nullptr) {
    component->m_aggroRadiusBehavior = IsDlgButtonChecked(dialog, QRNAIForm::kAggroRadiusCheck) == BST_CHECKED;
  }
  for (uint32_t i = 0; i < 3; ++i) {
    component->m_aggroRadius[i] =
        ReadUnsigned(dialog, QRNAIForm::kRadiusEdits[i], QRNAIForm::kMaxRadius, component->m_aggroRadius[i]);
  }
  component->m_energy = uint8_t(ReadUnsigned(dialog, kEnergyEdit, 255, component->m_energy));
  component->SetMorality(ReadAttributeCombo(dialog, kMoralityCombo, component->m_morality));
  component->SetMood(ReadAttributeCombo(dialog, kMoodCombo, component->m_mood));
}

INT_PTR CALLBACK QRNAIFormDialog::AIDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      // The working copy, the package menu, the controls.
      auto* edited = reinterpret_cast<QRNAIForm*>(lParam);
      // All edits go to this copy. The edited component is not touched before IDOK, which is what
      // makes Cancel work by simply closing.
      auto* copy = new QRNAIForm;
      copy->InitComponent();
      if (edited != nullptr) copy->CopyComponent(edited);
      BaseExtraList* list = QRNDialog::CreateExtraList(dialog);
      if (list == nullptr) list = QRNDialog::GetExtraList(dialog);
      if (list != nullptr) list->AddExtra(new DialogExtraWorkingData(uintptr_t(edited), uintptr_t(copy)));
      AttachComponentPopupMenu(dialog, kPackageMenu);
      FillControls(copy, dialog);
      ShowWindow(dialog, SW_SHOW);
      return TRUE;
    }
    case WM_DESTROY:
      // The order matters. The list still exists while its parent handles WM_DESTROY, so its
      // widths can be read now, and the copy must be deleted before the extra list that holds the
      // only pointer to it.
      StorePackageColumnWidths(GetDlgItem(dialog, kPackageList));
      delete Copy(dialog);
      QRNDialog::DestroyExtraList(dialog);
      return FALSE;
    default:
      break;
  }
  QRNAIForm* copy = Copy(dialog);
  // Messages such as WM_SETFONT arrive before WM_INITDIALOG, when there is no copy yet. Everything
  // below relies on copy being non-null.
  if (copy == nullptr) return FALSE;
  if (message == kDropQueryMessage) {
    if (reinterpret_cast<HWND>(lParam) != GetDlgItem(dialog, kPackageList)) return FALSE;
    // A dialog procedure returns only whether it handled the message, so the answer goes through
    // DWLP_MSGRESULT. The low byte of wParam is the dragged form's type, and only packages are
    // accepted.
    SetWindowLongPtrA(dialog, DWLP_MSGRESULT, (wParam & 0xFF) == kFormTypePACK ? 1 : 0);
    return TRUE;
  }
  if (message == kDropMessage) {
    // Packages dropped on the list are appended once each.
    HWND list = GetDlgItem(dialog, kPackageList);
    if (list == nullptr || lParam == 0 || WindowFromPoint(*reinterpret_cast<const POINT*>(lParam)) != list) {
      return FALSE;
    }
    const std::vector<QRNForm*> dropped = ObjectWindow::GetDragGroup().GetObjects();
    for (QRNForm* package : dropped) {
      if (package != nullptr && package->GetFormType() == kFormTypePACK && !copy->HasPackage(package)) {
        copy->AddPackage(package);
      }
    }
    RefreshPackageList(copy, list);
    return TRUE;
  }
  if (message == kRefillPackagesMessage) {
    RefillPackageListFromData(GetDlgItem(dialog, kPackageList));
    return TRUE;
  }
  if (message == WM_NOTIFY && lParam != 0) {
    const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header->idFrom != UINT_PTR(kPackageList)) return FALSE;
    if (header->code == NM_RCLICK) {
      // The form-list items (use info, check-out) join the menu for the selected packages.
      if (DialogExtraPopupMenu* menu = QRNDialog::FindPopupMenu(dialog, kPackageMenu)) {
        // Records the list as the menu's control. The default branch of WM_COMMAND checks it
        // before it applies a form-list command to the selected packages.
        SetComponentPopupMenuControl(dialog, kPackageMenu, kPackageList);
        POINT cursor = {};
        GetCursorPos(&cursor);
        QRNDialog::TrackSelectedFormPopupMenu(menu->m_subMenu, cursor, dialog, header->hwndFrom);
      }
      return TRUE;
    }
    if (header->code == LVN_COLUMNCLICK) {
      SortPackageListByColumn(header->hwndFrom, reinterpret_cast<const NMLISTVIEW*>(lParam)->iSubItem);
      return TRUE;
    }
    if (header->code == NM_DBLCLK) {
      EditSelectedPackage(dialog);
      return TRUE;
    }
    // The framework's form-list handlers colour the rows and give their tips.
    if (header->code == NM_CUSTOMDRAW) {
      SetWindowLongPtrA(dialog, DWLP_MSGRESULT,
                        QRNDialog::HandleFormListCustomDraw(reinterpret_cast<NMLVCUSTOMDRAW*>(lParam)));
      return TRUE;
    }
    if (header->code == LVN_GETINFOTIPA) {
      QRNDialog::HandleFormListInfoTip(reinterpret_cast<NMLVGETINFOTIPA*>(lParam));
      return TRUE;
    }
    if (header->code != LVN_KEYDOWN) return FALSE;
    switch (reinterpret_cast<const NMLVKEYDOWN*>(lParam)->wVKey) {
      case VK_F5:
        // Plain F5 is left unhandled; the high bit of GetKeyState tells whether Ctrl is down.
        if ((GetKeyState(VK_CONTROL) & 0x8000) == 0) return FALSE;
        ExportListViewToTextFile(header->hwndFrom);
        return TRUE;
      case VK_INSERT:
        AddNewPackage(dialog, *copy);
        return TRUE;
      case VK_LEFT:
        MoveSelectedPackage(dialog, *copy, true);
        return TRUE;
      case VK_RIGHT:
        MoveSelectedPackage(dialog, *copy, false);
        return TRUE;
      case VK_DELETE:
        DeleteSelectedPackages(header->hwndFrom, *copy);
        return TRUE;
      default:
        return FALSE;
    }
  }
  if (message != WM_COMMAND) return FALSE;
  switch (LOWORD(wParam)) {
    case IDOK: {
      // OK commits the copy; Cancel drops it.
      ReadControls(copy, dialog);
      DialogExtraWorkingData* data = WorkingData(dialog);
      if (auto* edited = reinterpret_cast<QRNAIForm*>(data->m_first)) edited->CopyComponent(copy);
      EndDialog(dialog, IDOK);
      return TRUE;
    }
    case IDCANCEL:
      EndDialog(dialog, IDCANCEL);
      return TRUE;
    case kListMenuNewCommand:
    case kListMenuEditCommand:
    case kListMenuDeleteCommand:
    case kAddPackageCommand: {
      // The commands of menu 3130; the dialog has no other list.
      const int command = LOWORD(wParam);
      if (command == kListMenuNewCommand) AddNewPackage(dialog, *copy);
      if (command == kListMenuEditCommand) EditSelectedPackage(dialog);
      if (command == kListMenuDeleteCommand) DeleteSelectedPackages(GetDlgItem(dialog, kPackageList), *copy);
      if (command == kAddPackageCommand) AddChosenPackage(dialog, *copy);
      return TRUE;
    }
    case kCopyStackCommand:
      CopyPackageStack(*copy);
      return TRUE;
    case kPasteStackCommand:
      PastePackageStack(dialog, *copy);
      return TRUE;
    case kTrainingCheck:
      if (HIWORD(wParam) == BN_CLICKED) EnableTraining(dialog);
      return TRUE;
    case kMoveUpButton:
    case kMoveDownButton:
      if (HIWORD(wParam) == BN_CLICKED) MoveSelectedPackage(dialog, *copy, LOWORD(wParam) == kMoveUpButton);
      return TRUE;
    case QRNAIForm::kAggroRadiusCheck:
      copy->HandleComponentDialogMessage(dialog, message, wParam, lParam, nullptr);
      return TRUE;
    default:
      // The form-list items of the package list's menu act on its selected packages.
      if (QRNDialog::IsFormListMenuCommand(LOWORD(wParam)) &&
          GetComponentPopupMenuControl(dialog, kPackageMenu) == kPackageList) {
        QRNDialog::HandleFormListMenuCommandForSelection(GetDlgItem(dialog, kPackageList), LOWORD(wParam));
        return TRUE;
      }
      return FALSE;
  }
}
