/*
 * Shows and edits a combat style through a tab control that holds one page at a time.
 * SetFormDialog builds the tabs and sends a tab change; HandleMessage answers it, as it does a
 * user's click, by reading any shown page into the form, releasing it and filling the next. Tables
 * tie controls to fields and flags, so filling, reading and the live value display walk the same
 * rows. The page number in the tab control's user data is the shared state that tells them which
 * table applies. GetFormDialog reads just the page still shown, since the others were stored when
 * they were left.
 */
#include "Mondrel/QRNForms/Objects/QRNCombatStyle_Editor.h"

#include <algorithm>
#include <cstdio>

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/DialogExtraData.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNSubWindow.h"
#include "QRNShared/QRNForms/Objects/QRNCombatStyle.h"
#include "QXMain/MessageHandler.h"

namespace {

using Style = QRNCombatStyle;
using StyleEditor = QRNCombatStyleEditor;

// One key serves all five pages, because the shown page's sub-window is released before the next
// one is added.
constexpr uint32_t kCombatStylePageKey = 305;

enum class CombatStyleControlKind { kUnitSlider, kExtendedSlider, kFlagBox };

// One control of a page: a slider editing a field (with its value edit) or a flag box.
struct CombatStylePageEntry {
  int m_control;
  CombatStyleControlKind m_kind;
  // Receives the slider's value as text and is never read back; 0 for a flag box, which has none.
  int m_valueEdit;
  Style::Group m_group;
  // Group and index together name the field for GetValue and SetValue; flag boxes leave the index
  // at 0 and use m_flag instead.
  uint32_t m_index;
  uint32_t m_flag;
};

constexpr auto kUnit = CombatStyleControlKind::kUnitSlider;
constexpr auto kExtended = CombatStyleControlKind::kExtendedSlider;
constexpr auto kFlagBox = CombatStyleControlKind::kFlagBox;

// Rows need not follow the field order: slider 5415 edits index 5 and slider 5417 index 4. Control
// numbers repeat between pages with other roles, such as 5414, a value edit here and a slider on
// the melee page, so two pages must not be in the dialog together.
constexpr CombatStylePageEntry kGeneralPage[] = {
    {5408, kUnit, 5407, Style::kGeneral, 0, 0},      {5409, kUnit, 5410, Style::kGeneral, 1, 0},
    {5411, kUnit, 5412, Style::kGeneral, 2, 0},      {5423, kUnit, 5424, Style::kGeneral, 9, 0},
    {5413, kExtended, 5414, Style::kGeneral, 3, 0},  {5415, kExtended, 5416, Style::kGeneral, 5, 0},
    {5417, kExtended, 5418, Style::kGeneral, 4, 0},  {5419, kExtended, 5420, Style::kGeneral, 6, 0},
    {5421, kExtended, 5422, Style::kGeneral, 7, 0},  {5427, kExtended, 5428, Style::kGeneral, 8, 0},
};
constexpr CombatStylePageEntry kMeleePage[] = {
    {5534, kExtended, 5535, Style::kMelee, 0, 0}, {5536, kExtended, 5537, Style::kMelee, 1, 0},
    {5538, kExtended, 5539, Style::kMelee, 2, 0}, {5414, kExtended, 5415, Style::kMelee, 3, 0},
    {5416, kExtended, 5417, Style::kMelee, 4, 0}, {5418, kExtended, 5419, Style::kMelee, 5, 0},
    {5420, kExtended, 5421, Style::kMelee, 6, 0}, {5540, kUnit, 5541, Style::kMelee, 7, 0},
    {5818, kFlagBox, 0, Style::kMelee, 0, Style::kFlagAllowDualWielding},
};
constexpr CombatStylePageEntry kCloseRangePage[] = {
    {5411, kUnit, 5410, Style::kCloseRange, 0, 0}, {5412, kUnit, 5413, Style::kCloseRange, 1, 0},
    {5414, kUnit, 5415, Style::kCloseRange, 2, 0}, {5416, kUnit, 5417, Style::kCloseRange, 3, 0},
    {5642, kFlagBox, 0, Style::kCloseRange, 0, Style::kFlagDueling},
    {5643, kFlagBox, 0, Style::kCloseRange, 0, Style::kFlagFlanking},
};
constexpr CombatStylePageEntry kLongRangePage[] = {
    {5532, kUnit, 5533, Style::kLongRange, 0, 0},
};
constexpr CombatStylePageEntry kFlightPage[] = {
    {5531, kUnit, 5530, Style::kFlight, 0, 0}, {5532, kUnit, 5533, Style::kFlight, 1, 0},
    {5534, kUnit, 5535, Style::kFlight, 2, 0}, {5542, kUnit, 5543, Style::kFlight, 3, 0},
    {5544, kUnit, 5545, Style::kFlight, 4, 0}, {5536, kUnit, 5537, Style::kFlight, 5, 0},
    {5546, kUnit, 5547, Style::kFlight, 6, 0}, {5538, kUnit, 5539, Style::kFlight, 7, 0},
};

struct CombatStylePage {
  const CombatStylePageEntry* m_entries;
  size_t m_count;
};
// The order must match kPageTemplates and kCombatStyleTabNames, since one page number indexes all
// three.
constexpr CombatStylePage kCombatStylePages[StyleEditor::kPageCount] = {
    {kGeneralPage, std::size(kGeneralPage)},       {kMeleePage, std::size(kMeleePage)},
    {kCloseRangePage, std::size(kCloseRangePage)}, {kLongRangePage, std::size(kLongRangePage)},
    {kFlightPage, std::size(kFlightPage)},
};
const char* const kCombatStyleTabNames[StyleEditor::kPageCount] = {"General", "Melee", "Close Range", "Long Range",
                                                                   "Flight"};

bool IsCombatStyleSlider(const CombatStylePageEntry& entry) { return entry.m_kind != kFlagBox; }

// The shown page (0-4) is kept in the tab control's user data as page + 1; 0 while none is shown.
int ShownCombatStylePage(HWND window) {
  HWND tabs = GetDlgItem(window, StyleEditor::kTabs);
  return tabs != nullptr ? int(GetWindowLongPtrA(tabs, GWLP_USERDATA)) - 1 : -1;
}

void SetShownCombatStylePage(HWND window, int page) {
  if (HWND tabs = GetDlgItem(window, StyleEditor::kTabs)) SetWindowLongPtrA(tabs, GWLP_USERDATA, LONG_PTR(page + 1));
}

void ShowCombatStyleSliderValue(HWND window, const CombatStylePageEntry& entry) {
  HWND slider = GetDlgItem(window, entry.m_control);
  if (slider == nullptr || entry.m_valueEdit == 0) return;
  const int position = int(SendMessageA(slider, TBM_GETPOS, 0, 0));
  // Two decimals are enough for every step: position 37 reads 0.37, and extended position 105
  // reads 1.25.
  SetDlgItemFloat(window, entry.m_valueEdit, StyleEditor::SliderValue(position, entry.m_kind == kExtended), 2);
}

void FillCombatStylePage(const Style& form, HWND window, int page) {
  const CombatStylePage& table = kCombatStylePages[page];
  for (size_t i = 0; i < table.m_count; ++i) {
    const CombatStylePageEntry& entry = table.m_entries[i];
    HWND control = GetDlgItem(window, entry.m_control);
    if (control == nullptr) continue;
    if (!IsCombatStyleSlider(entry)) {
      CheckDlgButton(window, entry.m_control, (form.GetCombatFlags() & entry.m_flag) != 0 ? BST_CHECKED : BST_UNCHECKED);
      continue;
    }
    const bool extended = entry.m_kind == kExtended;
    const int maximum = extended ? StyleEditor::kExtendedMaximum : StyleEditor::kUnitMaximum;
    // The range goes in before the position, because a trackbar holds its position within its
    // current range; 180 would stop at 100 under the default range of 0 to 100.
    SendMessageA(control, TBM_SETRANGE, TRUE, MAKELPARAM(0, maximum));
    SendMessageA(control, TBM_SETPOS, TRUE, StyleEditor::SliderPosition(form.GetValue(entry.m_group, entry.m_index), extended));
    ShowCombatStyleSliderValue(window, entry);
  }
}

void ReadCombatStylePage(Style& form, HWND window, int page) {
  const CombatStylePage& table = kCombatStylePages[page];
  // Starting from the stored flags keeps the bits that other pages edit; a flag box missing from
  // the dialog leaves its bit alone as well.
  uint32_t flags = form.GetCombatFlags();
  for (size_t i = 0; i < table.m_count; ++i) {
    const CombatStylePageEntry& entry = table.m_entries[i];
    HWND control = GetDlgItem(window, entry.m_control);
    if (control == nullptr) continue;
    if (!IsCombatStyleSlider(entry)) {
      flags = IsDlgButtonChecked(window, entry.m_control) == BST_CHECKED ? flags | entry.m_flag : flags & ~entry.m_flag;
      continue;
    }
    // A slider left where the fill put it keeps the stored value, which its
    // steps may not reach.
    const bool extended = entry.m_kind == kExtended;
    const int position = int(SendMessageA(control, TBM_GETPOS, 0, 0));
    // For example, a stored 0.525 puts the slider at 52; if it is still there, the field stays
    // 0.525 and does not become 0.52. An extended value of 12, shown at 280, is likewise kept and
    // not cut to 10.
    if (position == StyleEditor::SliderPosition(form.GetValue(entry.m_group, entry.m_index), extended)) continue;
    form.SetValue(entry.m_group, entry.m_index, StyleEditor::SliderValue(position, extended));
  }
  form.SetCombatFlags(flags);
}

void ReleaseCombatStylePage(HWND window) {
  if (BaseExtraList* list = QRNDialog::GetExtraList(window)) list->RemoveExtra(uint8_t(kDialogExtraSubWindow));
  // Clearing the page number along with the sub-window stops later messages and GetFormDialog from
  // looking for the controls of a released page.
  SetShownCombatStylePage(window, -1);
}

// 1-3 of a tab change: the shown page read back and released, the new one built and filled.
void ShowCombatStyleTab(Style& form, HWND window) {
  // Taking the focus away lets the focused control process its kill-focus message before the page
  // is read and released.
  SetFocus(nullptr);
  const int shown = ShownCombatStylePage(window);
  if (shown >= 0) {
    ReadCombatStylePage(form, window, shown);
    ReleaseCombatStylePage(window);
  }
  HWND tabs = GetDlgItem(window, StyleEditor::kTabs);
  const int page = tabs != nullptr ? int(SendMessageA(tabs, TCM_GETCURSEL, 0, 0)) : -1;
  // With no tab selected the index is -1; the dialog is then left without a page, and none is
  // marked as shown.
  if (page < 0 || page >= StyleEditor::kPageCount) return;
  auto* sub = new QRNSubWindow;
  if (!sub->CreateInTab(window, tabs, StyleEditor::kPageTemplates[page]) ||
      !QRNDialog::AddSubWindow(window, kCombatStylePageKey, sub)) {
    ReportWarning(WarningCategory::Default, "Failed to create tab window.");
    // Until AddSubWindow succeeds, the sub-window belongs to this function, which must delete it.
    // The page number stays at none, so a later read-back skips the page that failed.
    delete sub;
    return;
  }
  SetShownCombatStylePage(window, page);
  sub->EnableControls(true);
  FillCombatStylePage(form, window, page);
  SetFocus(tabs);
  InvalidateRect(window, nullptr, TRUE);
}

}  // namespace

void QRNCombatStyleEditor::Install() {
  QRNCombatStyle::DialogFunctions functions;
  functions.m_handleMessage = &HandleMessage;
  functions.m_setFormDialog = &SetFormDialog;
  functions.m_getFormDialog = &GetFormDialog;
  QRNCombatStyle::SetDialogFunctions(functions);
}

// Maps a value to a slider step. On an extended slider 1.5 gives 0.5 x 20 + 100 = 110 and 10 gives
// 280, the end of the range; a unit slider puts anything from 1 up at 100.
int QRNCombatStyleEditor::SliderPosition(float value, bool extended) {
  const double v = value;
  // Truncated, but a value one of the slider's own steps gave (0.52 is
  // 0.51999998 as a float) comes back to that step, not the one below.
  const double position = (extended && v > 1.0 ? (v - 1.0) * 20.0 + 100.0 : v * 100.0) + 1e-4;
  const int maximum = extended ? kExtendedMaximum : kUnitMaximum;
  // The negated test also catches NaN, which fails every ordered comparison, and gives 0 for it as
  // for negative values.
  if (!(position > 0.0)) return 0;
  // The maximum is tested before the cast, because converting a double too large for int is
  // undefined.
  return position >= maximum ? maximum : int(position);
}

float QRNCombatStyleEditor::SliderValue(int position, bool extended) {
  const int maximum = extended ? kExtendedMaximum : kUnitMaximum;
  position = std::clamp(position, 0, maximum);
  // Position 110 gives 10 / 20 + 1 = 1.5. Position 100 is 1 by either formula, so the two step
  // sizes meet without a gap.
  if (extended && position > 100) return float(position - 100) / 20.0f + 1.0f;
  return float(position) / 100.0f;
}

void QRNCombatStyleEditor::SetFormDialog(QRNCombatStyle* form, HWND window) {
  HWND tabs = GetDlgItem(window, kTabs);
  if (tabs != nullptr) {
    // Marks no page as shown, so the tab change sent below fills the first page without first
    // reading one back into the form.
    SetWindowLongPtrA(tabs, GWLP_USERDATA, 0);
    SendMessageA(tabs, TCM_DELETEALLITEMS, 0, 0);
    for (int page = 0; page < kPageCount; ++page) {
      TabControlInsertItem(tabs, page, kCombatStyleTabNames[page], reinterpret_cast<void*>(intptr_t(page)));
    }
    SendMessageA(tabs, TCM_SETCURSEL, 0, 0);
    // TCM_SETCURSEL sends no TCN_SELCHANGE of its own, so the notification is made by hand to have
    // HandleMessage build the first page.
    NMHDR header = {tabs, UINT_PTR(kTabs), UINT(TCN_SELCHANGE)};
    SendMessageA(window, WM_NOTIFY, kTabs, reinterpret_cast<LPARAM>(&header));
  }
  // The qualified name calls the QRNForm version directly, without virtual dispatch back to the
  // combat style class, whose dialog slot leads here.
  form->QRNForm::SetFormDialog(window);
}

void QRNCombatStyleEditor::GetFormDialog(QRNCombatStyle* form, HWND window) {
  const int shown = ShownCombatStylePage(window);
  if (shown >= 0) ReadCombatStylePage(*form, window, shown);
  form->QRNForm::GetFormDialog(window);
}

bool QRNCombatStyleEditor::HandleMessage(QRNCombatStyle* form, HWND window, uint32_t message, WPARAM wParam,
                                         LPARAM lParam, INT_PTR* result) {
  if (message == WM_NOTIFY && lParam != 0) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header->idFrom == UINT_PTR(kTabs) && header->code == UINT(TCN_SELCHANGE)) {
      ShowCombatStyleTab(*form, window);
      if (result != nullptr) *result = 0;
      return true;
    }
  }
  // A slider of the shown page that moved shows its value.
  const int shown = ShownCombatStylePage(window);
  HWND from = nullptr;
  // In a scroll message lParam is the slider's handle, or null when a window's own scroll bar sent
  // it.
  if (message == WM_HSCROLL || message == WM_VSCROLL) from = reinterpret_cast<HWND>(lParam);
  if (message == WM_NOTIFY && lParam != 0) from = reinterpret_cast<const NMHDR*>(lParam)->hwndFrom;
  if (shown >= 0 && from != nullptr) {
    const CombatStylePage& table = kCombatStylePages[shown];
    for (size_t i = 0; i < table.m_count; ++i) {
      if (IsCombatStyleSlider(table.m_entries[i]) && GetDlgItem(window, table.m_entries[i].m_control) == from) {
        ShowCombatStyleSliderValue(window, table.m_entries[i]);
        break;
      }
    }
  }
  // Slider messages are passed on too; updating the value edit does not count as handling them.
  return form->QRNForm::HandleDialogMessage(window, message, wParam, lParam, result);
}
