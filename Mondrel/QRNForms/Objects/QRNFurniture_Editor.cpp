#include "Mondrel/QRNForms/Objects/QRNFurniture_Editor.h"

#include <cstdio>

#include "Mondrel/QRNForms/Objects/QRNObjectACTI_Editor.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNDialogFillers.h"
#include "Platform/Win32/Win32CommonControls.h"
#include "QRNShared/AI/ActorValueInfo.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Objects/QRNFurniture.h"
#include "QXMain/QXFurnitureMarkerNode.h"

namespace {

using FurnitureEditor = QRNFurnitureEditor;

struct FurnitureFlagBox {
  int m_control;
  uint32_t m_flag;
};
constexpr FurnitureFlagBox kFurnitureFlagBoxes[] = {
    {FurnitureEditor::kMustExitToTalkBox, QRNFurniture::kFlagMustExitToTalk},
    {FurnitureEditor::kIsPerchBox, QRNFurniture::kFlagIsPerch},
    {FurnitureEditor::kActivationDisabledBox, QRNFurniture::kFlagActivationDisabled},
};
struct FurnitureEntryName {
  uint32_t m_bit;
  const char* m_name;
};
constexpr FurnitureEntryName kFurnitureEntryNames[] = {{QRNFurniture::kEntryBehind, "Behind"},
                                                       {QRNFurniture::kEntryFront, "Front"},
                                                       {QRNFurniture::kEntryLeft, "Left"},
                                                       {QRNFurniture::kEntryRight, "Right"},
                                                       {QRNFurniture::kEntryUp, "Up"}};
constexpr int32_t kFurnitureFirstSkill = 6;
constexpr int32_t kFurnitureLastSkill = 23;

// The furniture's model (without reference and marker display), for its "FRN" markers.
NiPointer<NiAVObject> FurnitureModelRoot(QRNFurniture* form) {
  NiPointer<NiAVObject> root = form->QRNBoundObject::Create3D(nullptr);
  if (root != nullptr) form->QRNObject::RemoveReference(nullptr);  // the build lists a null reference
  return root;
}

const QXFurnitureMarker* FurnitureMarkerAt(const NiAVObject* root, uint32_t index) {
  const QXFurnitureMarkerNode* markers = root != nullptr ? QXFurnitureMarkerNode::FindIn(root) : nullptr;
  return markers != nullptr && index < markers->GetMarkers().GetSize() ? &markers->GetMarkers()[index] : nullptr;
}

void SetUpFurnitureList(HWND list) {
  if (list == nullptr) return;
  if (SendMessageA(list, LVM_GETIMAGELIST, LVSIL_SMALL, 0) == 0) {
    HIMAGELIST images = ImageList_LoadImageA(nullptr, MAKEINTRESOURCEA(179), 16, 1, CLR_DEFAULT, IMAGE_BITMAP, 0);
    SendMessageA(list, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(images));
  }
  if (ListViewGetColumnCount(list) == 0) ListViewInsertColumn(list, 0, "", 120, LVCFMT_LEFT);
}

int SelectedFurnitureMarker(HWND window) {
  HWND list = GetDlgItem(window, FurnitureEditor::kMarkerList);
  const int row = list != nullptr ? ListViewGetSelectedIndex(list) : -1;
  return row < 0 ? -1 : int(reinterpret_cast<intptr_t>(ListViewGetItemData(list, row)));
}

void FillFurnitureMarkerList(QRNFurniture* form, HWND window, const NiAVObject* root) {
  HWND list = GetDlgItem(window, FurnitureEditor::kMarkerList);
  if (list == nullptr) return;
  const int selected = SelectedFurnitureMarker(window);
  SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  for (uint32_t i = 0;; ++i) {
    const QXFurnitureMarker* marker = FurnitureMarkerAt(root, i);
    if (marker == nullptr) break;
    char text[32];
    if ((marker->m_uiKind & 0x1) != 0) {
      std::snprintf(text, sizeof text, "Sit %i", int(i));
    } else if ((marker->m_uiKind & 0x2) != 0) {
      std::snprintf(text, sizeof text, "Sleep %i", int(i));
    } else {
      std::snprintf(text, sizeof text, "UNKNOWN");
    }
    ListViewInsertTextItem(list, text, int(i), form->IsMarkerEnabled(i) ? 1 : 0, reinterpret_cast<void*>(intptr_t(i)));
  }
  if (selected >= 0) ListViewSelectItemByData(list, reinterpret_cast<void*>(intptr_t(selected)), false);
}

void FillFurnitureEntryList(QRNFurniture* form, HWND window, const NiAVObject* root) {
  HWND list = GetDlgItem(window, FurnitureEditor::kEntryPointList);
  HWND keyword = GetDlgItem(window, FurnitureEditor::kMarkerKeywordCombo);
  if (list == nullptr) return;
  SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  const int index = SelectedFurnitureMarker(window);
  const QXFurnitureMarker* marker = index >= 0 ? FurnitureMarkerAt(root, uint32_t(index)) : nullptr;
  EnableWindow(list, marker != nullptr ? TRUE : FALSE);
  if (keyword != nullptr) {
    EnableWindow(keyword, marker != nullptr ? TRUE : FALSE);
    ComboBoxSelectByData(keyword, marker != nullptr ? form->GetMarkerKeyword(uint32_t(index)) : nullptr);
  }
  if (marker == nullptr) return;
  int row = 0;
  for (const FurnitureEntryName& entry : kFurnitureEntryNames) {
    if ((marker->m_uiKind & entry.m_bit) == 0) continue;
    const bool enabled = form->IsEntryPointEnabled(*marker, uint32_t(index), entry.m_bit);
    ListViewInsertTextItem(list, entry.m_name, row++, enabled ? 1 : 0, reinterpret_cast<void*>(uintptr_t(entry.m_bit)));
  }
}

// The lists and the type flags from the model as it is now.
void RefreshFurnitureDialog(QRNFurniture* form, HWND window) {
  NiPointer<NiAVObject> root = FurnitureModelRoot(form);
  form->TakeMarkerProperties(root);
  form->UpdateMarkerTypeFlags(root);
  FillFurnitureMarkerList(form, window, root);
  FillFurnitureEntryList(form, window, root);
}

void ToggleFurnitureEntryPoint(QRNFurniture* form, HWND window, int row) {
  HWND list = GetDlgItem(window, FurnitureEditor::kEntryPointList);
  const int index = SelectedFurnitureMarker(window);
  if (list == nullptr || index < 0 || row < 0) return;
  NiPointer<NiAVObject> root = FurnitureModelRoot(form);
  const QXFurnitureMarker* marker = FurnitureMarkerAt(root, uint32_t(index));
  if (marker == nullptr) return;
  const auto bit = uint32_t(reinterpret_cast<uintptr_t>(ListViewGetItemData(list, row)));
  const uint32_t disabled = form->GetMarkerDisabledEntryPoints(uint32_t(index));
  if (form->IsEntryPointEnabled(*marker, uint32_t(index), bit)) {
    // The only enabled entry point of a marker stays enabled.
    if (form->GetEnabledEntryPoints(*marker, uint32_t(index)) == bit) return;
    form->SetMarkerDisabledEntryPoints(uint32_t(index), disabled | bit);
  } else {
    form->SetMarkerDisabledEntryPoints(uint32_t(index), disabled & ~bit);
  }
  FillFurnitureEntryList(form, window, root);
}

}  // namespace

void QRNFurnitureEditor::Install() {
  QRNFurniture::DialogFunctions functions;
  functions.m_handleMessage = &HandleMessage;
  functions.m_setFormDialog = &SetFormDialog;
  functions.m_getFormDialog = &GetFormDialog;
  functions.m_closeFormDialog = &CloseFormDialog;
  QRNFurniture::SetDialogFunctions(functions);
}

void QRNFurnitureEditor::SetFormDialog(QRNFurniture* form, HWND window) {
  QRNObjectACTIEditor::SetFormDialog(form, window);
  if (HWND spells = GetDlgItem(window, kSpellCombo)) {
    QRNDialog::FillFormComboBox(spells, kFormTypeSPEL, true, true, nullptr, nullptr, nullptr, nullptr);
    ComboBoxSelectByData(spells, form->GetSpell());
  }
  form->GetMarkerModel().LoadDialog(window);
  if (HWND bench = GetDlgItem(window, kBenchTypeCombo)) {
    SendMessageA(bench, CB_RESETCONTENT, 0, 0);
    for (int8_t type = 0; type < QRNFurniture::kBenchTypeCount; ++type) {
      ComboBoxAddItem(bench, QRNFurniture::GetBenchTypeName(type), reinterpret_cast<void*>(intptr_t(type)), false);
    }
    ComboBoxSelectByData(bench, reinterpret_cast<void*>(intptr_t(form->GetBenchType())));
  }
  if (HWND skills = GetDlgItem(window, kBenchSkillCombo)) {
    SendMessageA(skills, CB_RESETCONTENT, 0, 0);
    ComboBoxAddItem(skills, " NONE ", reinterpret_cast<void*>(intptr_t(-1)), false);
    for (int32_t skill = kFurnitureFirstSkill; skill <= kFurnitureLastSkill; ++skill) {
      const char* name = GetActorValueName(uint32_t(skill));
      ComboBoxAddItem(skills, name != nullptr ? name : "", reinterpret_cast<void*>(intptr_t(skill)), false);
    }
    ComboBoxSelectByData(skills, reinterpret_cast<void*>(intptr_t(form->GetBenchSkill())));
  }
  if (HWND keywords = GetDlgItem(window, kMarkerKeywordCombo)) {
    QRNDialog::FillFormComboBox(keywords, kFormTypeKYWD, true, true, nullptr, nullptr, nullptr, nullptr);
  }
  SetUpFurnitureList(GetDlgItem(window, kMarkerList));
  SetUpFurnitureList(GetDlgItem(window, kEntryPointList));
  for (const FurnitureFlagBox& box : kFurnitureFlagBoxes) {
    if (GetDlgItem(window, box.m_control) != nullptr) {
      CheckDlgButton(window, box.m_control, (form->GetFurnitureFlags() & box.m_flag) != 0 ? BST_CHECKED : BST_UNCHECKED);
    }
  }
  SendMessageA(window, kRefreshMessage, 0, 0);
}

void QRNFurnitureEditor::GetFormDialog(QRNFurniture* form, HWND window) {
  QRNObjectACTIEditor::GetFormDialog(form, window);
  if (HWND spells = GetDlgItem(window, kSpellCombo)) form->SetSpell(static_cast<QRNForm*>(ComboBoxGetSelectedData(spells)));
  form->GetMarkerModel().GetComponentDialog(window);
  form->ValidateMarkers(true);
  HWND bench = GetDlgItem(window, kBenchTypeCombo);
  if (bench != nullptr && SendMessageA(bench, CB_GETCURSEL, 0, 0) >= 0) {
    form->SetBenchType(int8_t(reinterpret_cast<intptr_t>(ComboBoxGetSelectedData(bench))));
  }
  HWND skills = GetDlgItem(window, kBenchSkillCombo);
  const LRESULT skill = skills != nullptr ? SendMessageA(skills, CB_GETCURSEL, 0, 0) : -1;
  // The leading " NONE " entry is -1, which the combo's item data cannot tell from its error value.
  if (skill == 0) {
    form->SetBenchSkill(-1);
  } else if (skill > 0) {
    form->SetBenchSkill(int8_t(reinterpret_cast<intptr_t>(ComboBoxGetSelectedData(skills))));
  }
  uint32_t flags = form->GetFurnitureFlags();
  for (const FurnitureFlagBox& box : kFurnitureFlagBoxes) {
    if (GetDlgItem(window, box.m_control) == nullptr) continue;
    flags = IsDlgItemChecked(window, box.m_control) ? flags | box.m_flag : flags & ~box.m_flag;
  }
  form->SetFurnitureFlags(flags);
}

bool QRNFurnitureEditor::HandleMessage(QRNFurniture* form, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                                       INT_PTR* result) {
  if (message == kRefreshMessage) {
    RefreshFurnitureDialog(form, window);
    return true;
  }
  if (message == WM_NOTIFY && lParam != 0) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    const auto* activate = reinterpret_cast<const NMITEMACTIVATE*>(lParam);
    if (header->idFrom == UINT_PTR(kMarkerList) && (header->code == NM_DBLCLK || header->code == NM_CLICK)) {
      HWND list = GetDlgItem(window, kMarkerList);
      if (activate->iItem >= 0) {
        const auto index = uint32_t(reinterpret_cast<intptr_t>(ListViewGetItemData(list, activate->iItem)));
        ListViewSelectItem(list, activate->iItem, false);
        if (header->code == NM_DBLCLK) {
          form->SetMarkerEnabled(index, !form->IsMarkerEnabled(index));
          SendMessageA(window, kRefreshMessage, 0, 0);
        } else {
          NiPointer<NiAVObject> root = FurnitureModelRoot(form);
          FillFurnitureEntryList(form, window, root);
        }
      }
      return true;
    }
    if (header->idFrom == UINT_PTR(kEntryPointList) && header->code == NM_DBLCLK) {
      ToggleFurnitureEntryPoint(form, window, activate->iItem);
      return true;
    }
  }
  if (message == WM_COMMAND && LOWORD(wParam) == kMarkerKeywordCombo && HIWORD(wParam) == CBN_SELCHANGE) {
    const int index = SelectedFurnitureMarker(window);
    if (index >= 0) {
      form->SetMarkerKeyword(uint32_t(index),
                             static_cast<QRNForm*>(ComboBoxGetSelectedData(GetDlgItem(window, kMarkerKeywordCombo))));
    }
    return true;
  }
  if (form->GetMarkerModel().HandleComponentDialogMessage(window, message, wParam, lParam, result)) return true;
  return QRNObjectACTIEditor::HandleMessage(form, window, message, wParam, lParam, result);
}

void QRNFurnitureEditor::CloseFormDialog(QRNFurniture* form, HWND window) {
  form->GetMarkerModel().CloseComponentDialog(window);
  form->QRNForm::CloseFormDialog(window);
}
