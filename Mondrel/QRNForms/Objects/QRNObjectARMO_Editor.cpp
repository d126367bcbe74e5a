#include "Mondrel/QRNForms/Objects/QRNObjectARMO_Editor.h"

#include <algorithm>
#include <cstdlib>

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialogFillers.h"
#include "Mondrel/misc/Pickers/QRNDialogPickers.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/FormComponents/QRNRaceForm.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Objects/QRNObjectARMA.h"
#include "QRNShared/QRNForms/Objects/QRNObjectARMO.h"

namespace {

// The controls a templated armour keeps enabled (identity, name, enchantment, value, template, OK, Cancel).
constexpr int kArmorTemplateKeptControls[] = {1, 2, 5500, 1060, 1091, 1053, 1029, 1052};

void ApplyArmorTemplateState(HWND window, bool templated) {
  for (HWND child = GetWindow(window, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    const int id = GetDlgCtrlID(child);
    bool kept = !templated;
    for (int keptID : kArmorTemplateKeptControls) kept = kept || id == keptID;
    EnableWindow(child, kept ? TRUE : FALSE);
  }
}

}  // namespace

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
  if (ListViewGetColumnCount(list) == 0) {
    RECT rect{};
    GetClientRect(list, &rect);
    ListViewInsertColumn(list, 0, "Biped Model", rect.right - rect.left - GetSystemMetrics(SM_CXVSCROLL), LVCFMT_LEFT);
    SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  }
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
      if (addon != nullptr && (race == nullptr || addon->IsValidRace(race))) {
        ListViewInsertTextItem(list, addon->GetFormEditorID(), -1, -1, addon);
      }
    }
  }
  ListViewScrollToItem(list, top);
}

void QRNObjectARMOEditor::SetFormDialog(QRNObjectARMO* form, HWND window) {
  if (form->GetTemplate() != nullptr) form->TakeTemplateData();
  ClampEditControl(GetDlgItem(window, kDurabilityEdit), 0.0f, 255.0f, true, 0);
  SetDlgItemFloat(window, kRatingEdit, float(form->GetArmorData().m_rating) / 100.0f, 2);
  SetDlgItemInt(window, kDurabilityEdit, 0, FALSE);
  FillAddonList(form, window);
  form->QRNForm::SetFormDialog(window);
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
  GetDlgItemTextA(window, kRatingEdit, text, sizeof text);
  const float typed = std::strtof(text, nullptr);
  const float rating = typed >= 0.0f ? std::min(typed, 600.0f) : 0.0f;  // NaN reads as 0
  data.m_rating = uint16_t(rating * 100.0f);
  data.m_durability = uint8_t(GetDlgItemInt(window, kDurabilityEdit, nullptr, FALSE));
  form->QRNForm::GetFormDialog(window);
  auto* chosen = dynamic_cast<QRNObjectARMO*>(static_cast<QRNForm*>(ComboBoxGetSelectedData(GetDlgItem(window, kTemplateCombo))));
  form->SetTemplate(chosen != form ? chosen : nullptr);
}

bool QRNObjectARMOEditor::HandleMessage(QRNObjectARMO* form, HWND window, uint32_t message, WPARAM wParam,
                                        LPARAM lParam, INT_PTR* result) {
  if (message == WM_COMMAND && LOWORD(wParam) == kShowAllCheck && HIWORD(wParam) == BN_CLICKED) {
    FillAddonList(form, window);
  }
  // A chosen template: the dialog is read back and filled again, so the template's data shows at once.
  if (message == WM_COMMAND && LOWORD(wParam) == kTemplateCombo && HIWORD(wParam) == CBN_SELENDOK) {
    GetFormDialog(form, window);
    SetFormDialog(form, window);
    if (result != nullptr) *result = 0;
    return true;
  }
  if (message == WM_NOTIFY && lParam != 0) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header->idFrom == UINT_PTR(kAddonList) && header->code == UINT(LVN_KEYDOWN)) {
      const auto* key = reinterpret_cast<const NMLVKEYDOWN*>(lParam);
      HWND list = GetDlgItem(window, kAddonList);
      if (key->wVKey == VK_INSERT) {
        QXTArray<QRNForm*> addons;
        if (QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull()) {
          for (uint32_t i = 0; i < handler->GetFormCount(kFormTypeARMA); ++i) addons.Add(handler->GetFormAt(kFormTypeARMA, i));
        }
        if (addons.GetSize() > 0) {
          QRNForm* chosen = QRNDialog::ShowFormSelectionDialog(window, nullptr, &addons, nullptr, nullptr, false);
          form->AddArmorAddon(dynamic_cast<QRNObjectARMA*>(chosen));
        }
      } else if (key->wVKey == VK_DELETE) {
        const int count = int(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
        for (int row = 0; row < count; ++row) {
          if ((SendMessageA(list, LVM_GETITEMSTATE, WPARAM(row), LVIS_SELECTED) & LVIS_SELECTED) != 0) {
            form->RemoveArmorAddon(dynamic_cast<QRNObjectARMA*>(static_cast<QRNForm*>(ListViewGetItemData(list, row))));
          }
        }
      }
      if (key->wVKey == VK_INSERT || key->wVKey == VK_DELETE) {
        FillAddonList(form, window);
        SendMessageA(window, WM_USER + 24, 0, 0);  // the dialog's data changed
        if (result != nullptr) *result = 1;
        return true;
      }
    }
  }
  const bool handled = form->QRNForm::HandleDialogMessage(window, message, wParam, lParam, result);
  // A new race changes which addons serve it.
  if (message == WM_COMMAND && LOWORD(wParam) == kRaceCombo && HIWORD(wParam) == CBN_SELCHANGE) {
    FillAddonList(form, window);
  }
  return handled;
}
