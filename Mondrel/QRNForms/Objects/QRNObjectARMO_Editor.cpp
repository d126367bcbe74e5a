/*
 * Runs the armour dialog: rating, durability, template and the list of armour addons.
 * SetFormDialog and GetFormDialog move the values, while HandleMessage turns keys, menu commands,
 * drops and clicks into changes to the addons. Those changes are made on the form at once, and
 * FillAddonList then rebuilds the rows from it, so the list is a view and is not read back by
 * GetFormDialog. Choosing a template runs GetFormDialog and then SetFormDialog, which takes over
 * the template's data and locks most controls. Rows carry their addon's pointer as item data,
 * which removal, selection and double-click rely on.
 */
#include "Mondrel/QRNForms/Objects/QRNObjectARMO_Editor.h"

#include <algorithm>
#include <cstdlib>

#include "Mondrel/QRNForms/FormComponents/ComponentPopupMenu.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNFormDialog.h"
#include "Mondrel/misc/DialogFramework/QRNDialogFillers.h"
#include "Mondrel/misc/ObjectWindow/ObjectWindowCommands.h"
#include "Mondrel/misc/Pickers/QRNDialogPickers.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/FormComponents/QRNRaceForm.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Objects/QRNObjectARMA.h"
#include "QRNShared/QRNForms/Objects/QRNObjectARMO.h"
#include "QXMain/MessageHandler.h"

namespace {

// The controls a templated armour keeps enabled (identity, name, enchantment, value, template, OK, Cancel).
constexpr int kArmorTemplateKeptControls[] = {1, 2, 5500, 1060, 1091, 1053, 1029, 1052};

// Walks the dialog's direct children. With a template only the listed IDs stay enabled; without
// one every child is enabled again, so the same call also undoes an earlier lock.
void ApplyArmorTemplateState(HWND window, bool templated) {
  for (HWND child = GetWindow(window, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    const int id = GetDlgCtrlID(child);
    bool kept = !templated;
    for (int keptID : kArmorTemplateKeptControls) kept = kept || id == keptID;
    EnableWindow(child, kept ? TRUE : FALSE);
  }
}

// Insert picks an addon to append, Delete removes the selected rows' addons;
// the list is then rebuilt and the dialog told of the change. False for other keys.
bool HandleArmorAddonKey(QRNObjectARMO* form, HWND window, uint16_t key) {
  if (key != VK_INSERT && key != VK_DELETE) return false;
  HWND list = GetDlgItem(window, QRNObjectARMOEditor::kAddonList);
  if (key == VK_INSERT) {
    QXTArray<QRNForm*> addons;
    if (QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull()) {
      for (uint32_t i = 0; i < handler->GetFormCount(kFormTypeARMA); ++i) addons.Add(handler->GetFormAt(kFormTypeARMA, i));
    }
    // With no armour addons loaded there is nothing to choose from, so the selection dialog is not
    // opened.
    if (addons.GetSize() > 0) {
      QRNForm* chosen = QRNDialog::ShowFormSelectionDialog(window, nullptr, &addons, nullptr, nullptr, false);
      form->AddArmorAddon(dynamic_cast<QRNObjectARMA*>(chosen));
    }
  } else {
    const int count = int(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
    // Only the form changes inside this loop. The rows stay in place until FillAddonList runs
    // below, so the row numbers and item data remain valid while several selected rows are
    // handled.
    for (int row = 0; row < count; ++row) {
      if ((SendMessageA(list, LVM_GETITEMSTATE, WPARAM(row), LVIS_SELECTED) & LVIS_SELECTED) != 0) {
        form->RemoveArmorAddon(dynamic_cast<QRNObjectARMA*>(static_cast<QRNForm*>(ListViewGetItemData(list, row))));
      }
    }
  }
  QRNObjectARMOEditor::FillAddonList(form, window);
  SendMessageA(window, WM_USER + 24, 0, 0);  // the dialog's data changed
  return true;
}

}  // namespace

void QRNObjectARMOEditor::AddDroppedAddons(QRNObjectARMO* form, HWND window, const std::vector<QRNForm*>& forms) {
  // A copy: adding may be asked from the group it reads.
  const std::vector<QRNForm*> group = forms;
  QRNObjectARMA* last = nullptr;
  for (QRNForm* dropped : group) {
    if (dropped == nullptr || dropped->GetFormType() != kFormTypeARMA) continue;
    auto* addon = dynamic_cast<QRNObjectARMA*>(dropped);
    // Remembers only an addon that was really added. One that is refused, such as an addon already
    // listed, neither becomes the selection nor causes the change message.
    if (form->AddArmorAddon(addon)) last = addon;
  }
  FillAddonList(form, window);
  if (last == nullptr) return;
  if (HWND list = GetDlgItem(window, kAddonList)) ListViewSelectItemByData(list, last, false);
  SendMessageA(window, WM_USER + 24, 0, 0);  // the dialog's data changed
}

void QRNObjectARMOEditor::Install() {
  QRNObjectARMO::DialogFunctions functions;
  functions.m_handleMessage = &HandleMessage;
  functions.m_setFormDialog = &SetFormDialog;
  functions.m_getFormDialog = &GetFormDialog;
  QRNObjectARMO::SetDialogFunctions(functions);
}

void QRNObjectARMOEditor::FillAddonList(QRNObjectARMO* form, HWND window) {
  HWND list = GetDlgItem(window, kAddonList);
  if (list == nullptr) return;
  // The column is made on the first fill only; later calls reuse it. Its width leaves room for the
  // vertical scroll bar, so no horizontal one is needed: a client width of 300 with a 17 pixel bar
  // gives 283.
  if (ListViewGetColumnCount(list) == 0) {
    RECT rect{};
    GetClientRect(list, &rect);
    ListViewInsertColumn(list, 0, "Biped Model", rect.right - rect.left - GetSystemMetrics(SM_CXVSCROLL), LVCFMT_LEFT);
    SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  }
  // Read before the rows are deleted, because deleting them loses the scroll position that the
  // last line restores.
  const int top = int(SendMessageA(list, LVM_GETTOPINDEX, 0, 0));
  SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  if (IsDlgButtonChecked(window, kShowAllCheck) == BST_CHECKED) {
    if (QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull()) {
      for (uint32_t i = 0; i < handler->GetFormCount(kFormTypeARMA); ++i) {
        QRNForm* addon = handler->GetFormAt(kFormTypeARMA, i);
        ListViewInsertTextItem(list, addon->GetFormEditorID(), -1, -1, addon);
      }
    }
  } else {
    QRNForm* race = form->GetRace();
    for (uint32_t i = 0; i < form->GetAddonCount(); ++i) {
      QRNObjectARMA* addon = form->GetAddon(i);
      // An armour without a race shows all its addons, since there is nothing to filter by.
      if (addon != nullptr && (race == nullptr || addon->IsValidRace(race))) {
        ListViewInsertTextItem(list, addon->GetFormEditorID(), -1, -1, addon);
      }
    }
  }
  ListViewScrollToItem(list, top);
}

void QRNObjectARMOEditor::SetFormDialog(QRNObjectARMO* form, HWND window) {
  // Comes before any control is filled, so that the rating, the addons and the components show the
  // template's data.
  if (form->GetTemplate() != nullptr) form->TakeTemplateData();
  ClampEditControl(GetDlgItem(window, kDurabilityEdit), 0.0f, 255.0f, true, 0);
  // The rating is stored in hundredths: 1250 is shown as 12.50.
  SetDlgItemFloat(window, kRatingEdit, float(form->GetArmorData().m_rating) / 100.0f, 2);
  SetDlgItemInt(window, kDurabilityEdit, 0, FALSE);
  FillAddonList(form, window);
  AttachComponentPopupMenu(window, kAddonPopupMenu);
  form->QRNForm::SetFormDialog(window);
  // The template combo is among the kept controls, so a templated armour can still be given
  // another template or none.
  ApplyArmorTemplateState(window, form->GetTemplate() != nullptr);
  if (HWND templates = GetDlgItem(window, kTemplateCombo)) {
    QRNDialog::FillFormComboBox(templates, kFormTypeARMO, true, true, nullptr, nullptr, nullptr, nullptr);
    ComboBoxSelectByData(templates, form->GetTemplate());
  }
}

void QRNObjectARMOEditor::GetFormDialog(QRNObjectARMO* form, HWND window) {
  ArmorData& data = form->GetArmorData();
  // The typed value is clamped to 0-600 here rather than by the field, whose
  // rounding to the two shown decimals would change what is truncated.
  char text[64] = "";
  // The buffer starts empty, so a missing or blank field is parsed as 0.
  GetDlgItemTextA(window, kRatingEdit, text, sizeof text);
  const float typed = std::strtof(text, nullptr);
  const float rating = typed >= 0.0f ? std::min(typed, 600.0f) : 0.0f;  // NaN reads as 0
  // The cap keeps the result inside 16 bits: 600 becomes 60000, below the limit of 65535. The cast
  // drops what is left past the hundredths, so 12.345 is stored as 1234.
  data.m_rating = uint16_t(rating * 100.0f);
  data.m_durability = uint8_t(GetDlgItemInt(window, kDurabilityEdit, nullptr, FALSE));
  form->QRNForm::GetFormDialog(window);
  auto* chosen = dynamic_cast<QRNObjectARMO*>(static_cast<QRNForm*>(ComboBoxGetSelectedData(GetDlgItem(window, kTemplateCombo))));
  // An armour is never its own template (the dialog edits a copy: the armour
  // itself is the dialog's form), nor one whose chain leads back to it: such
  // a choice is refused and the template stays.
  const QRNForm* edited = QRNDialog::GetDialogForm(window);
  if (chosen == form || chosen == edited) chosen = nullptr;
  // An unchanged template skips the chain test and its warning. Both the copy and the dialog's own
  // form are tested, since a chain may lead to either. For example, if B takes its data from A,
  // choosing B while editing A would close a loop, so the warning is shown and A keeps its present
  // template.
  if (chosen != nullptr && chosen != form->GetTemplate() &&
      (QRNObjectARMO::TemplateChainReaches(chosen, form) || QRNObjectARMO::TemplateChainReaches(chosen, edited))) {
    ReportWarning(WarningCategory::Editor,
                  "Armor '%s' cannot take '%s' as its template: '%s' takes its data from '%s', directly or through "
                  "other templates.",
                  form->GetFormEditorID(), chosen->GetFormEditorID(), chosen->GetFormEditorID(), form->GetFormEditorID());
    chosen = form->GetTemplate();
  }
  form->SetTemplate(chosen);
}

bool QRNObjectARMOEditor::HandleMessage(QRNObjectARMO* form, HWND window, uint32_t message, WPARAM wParam,
                                        LPARAM lParam, INT_PTR* result) {
  // Does not return here, so the click still reaches the base handler below.
  if (message == WM_COMMAND && LOWORD(wParam) == kShowAllCheck && HIWORD(wParam) == BN_CLICKED) {
    FillAddonList(form, window);
  }
  // A chosen template: the dialog is read back and filled again, so the template's data shows at once.
  if (message == WM_COMMAND && LOWORD(wParam) == kTemplateCombo && HIWORD(wParam) == CBN_SELENDOK) {
    // Reading back first stores the new template and the other typed values in the form; filling
    // first would overwrite them with the old ones.
    GetFormDialog(form, window);
    SetFormDialog(form, window);
    if (result != nullptr) *result = 0;
    return true;
  }
  HWND list = GetDlgItem(window, kAddonList);
  // Dragging over the list: only armour addons are taken, and none while a
  // template's addons lock the list.
  if (message == kDropQueryMessage) {
    // A query about another window is left unanswered here, so it can be handled elsewhere.
    if (lParam == 0 || list == nullptr || reinterpret_cast<HWND>(lParam) != list) return false;
    // The low byte of wParam is the dragged form's type. Over this list the message counts as
    // handled either way, and the result says whether a drop is accepted: 1 for yes, 0 for no.
    if (result != nullptr) *result = (wParam & 0xFF) == kFormTypeARMA && IsWindowEnabled(list) ? 1 : 0;
    return true;
  }
  if (message == kDropMessage) {
    // WindowFromPoint works in screen coordinates, so lParam must point to a screen position. The
    // enabled test is repeated here so that a locked list takes no drop even without a query
    // before it.
    if (list != nullptr && lParam != 0 && IsWindowEnabled(list) &&
        WindowFromPoint(*reinterpret_cast<const POINT*>(lParam)) == list) {
      AddDroppedAddons(form, window, ObjectWindow::GetDragGroup().GetObjects());
    }
    return false;
  }
  // The list's popup menu: New and Delete act as the Insert and Delete keys.
  if (message == WM_COMMAND && (LOWORD(wParam) == kListMenuNewCommand || LOWORD(wParam) == kListMenuDeleteCommand) &&
      GetComponentPopupMenuControl(window, kAddonPopupMenu) == kAddonList) {
    // Clears the remembered control before acting, so a later New or Delete command from another
    // menu is not taken for this list's.
    SetComponentPopupMenuControl(window, kAddonPopupMenu, 0);
    HandleArmorAddonKey(form, window, LOWORD(wParam) == kListMenuNewCommand ? VK_INSERT : VK_DELETE);
    if (result != nullptr) *result = 0;
    return true;
  }
  if (message == WM_NOTIFY && lParam != 0) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    // List view notification codes are negative, hence the cast to UINT before comparing with the
    // unsigned code field.
    if (header->idFrom == UINT_PTR(kAddonList) && header->code == UINT(LVN_KEYDOWN)) {
      if (HandleArmorAddonKey(form, window, reinterpret_cast<const NMLVKEYDOWN*>(lParam)->wVKey)) {
        if (result != nullptr) *result = 1;
        return true;
      }
    }
    if (header->idFrom == UINT_PTR(kAddonList) && header->code == UINT(NM_RCLICK)) {
      // Passes the list's ID along so that the menu command branch above can tell that the menu
      // was opened for this list.
      ShowComponentPopupMenu(window, kAddonPopupMenu, kAddonList);
      return true;
    }
    if (header->idFrom == UINT_PTR(kAddonList) && header->code == UINT(NM_DBLCLK)) {
      // A double-click with no addon selected opens nothing but still counts as handled.
      if (auto* addon = static_cast<QRNForm*>(ListViewGetSelectedData(list))) {
        QRNDialog::OpenFormDialog(addon, QRNDialog::GetMainWindow(), false, 0);
      }
      return true;
    }
  }
  // Runs before the refill below because FillAddonList filters by the form's race, which the
  // components may take up from the combo during this call.
  const bool handled = form->QRNForm::HandleDialogMessage(window, message, wParam, lParam, result);
  // A new race changes which addons serve it.
  if (message == WM_COMMAND && LOWORD(wParam) == kRaceCombo && HIWORD(wParam) == CBN_SELCHANGE) {
    FillAddonList(form, window);
  }
  return handled;
}
