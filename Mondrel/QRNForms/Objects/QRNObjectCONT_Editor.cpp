/*
 * Fills and reads the container dialog and keeps its weight label up to date. Install registers
 * the three callbacks; two small tables pair controls with flags and sounds, and both
 * SetFormDialog and GetFormDialog walk them. A picked sound stays in its button until
 * GetFormDialog stores it in the form. The label is redrawn whenever the dialog receives
 * kShowWeightMessage, which SetFormDialog sends once itself after the base class has filled the
 * other controls.
 */
#include "Mondrel/QRNForms/Objects/QRNObjectCONT_Editor.h"

#include <cstdio>

#include "Mondrel/QRNForms/Objects/ObjectSoundButtons.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "QRNShared/FormComponents/QRNWeightForm.h"
#include "QRNShared/QRNForms/Objects/QRNObjectCONT.h"

namespace {

using ContainerEditor = QRNObjectCONTEditor;

struct ContainerFlagBox {
  int m_control;
  uint8_t m_flag;
};
// Loading and saving both run over this table, so a new flag box needs only a new row here.
constexpr ContainerFlagBox kContainerFlagBoxes[] = {
    {ContainerEditor::kSoundsWhenAnimatingCheck, QRNObjectCONT::kFlagAllowSoundsWhenAnimating},
    {ContainerEditor::kRespawnsCheck, QRNObjectCONT::kFlagRespawns},
    {ContainerEditor::kShowOwnerCheck, QRNObjectCONT::kFlagShowOwner},
};
struct ContainerSoundButton {
  int m_control;
  QRNObjectCONT::Sound m_sound;
};
constexpr ContainerSoundButton kContainerSoundButtons[] = {
    {ContainerEditor::kOpenSoundButton, QRNObjectCONT::kOpenSound},
    {ContainerEditor::kCloseSoundButton, QRNObjectCONT::kCloseSound},
};

// The items' weight comes from the form, but the container's weight is read from the edit control,
// so a value typed and not yet saved already counts. Without that control it is taken as 0.
void ShowWeightLabel(QRNObjectCONT& form, HWND window) {
  if (GetDlgItem(window, ContainerEditor::kWeightLabel) == nullptr) return;
  const float containerWeight = GetDlgItem(window, QRNWeightForm::kWeightControl) != nullptr
                                    ? GetDlgItemFloat(window, QRNWeightForm::kWeightControl)
                                    : 0.0f;
  const std::string text = ContainerEditor::FormatWeightLabel(form.GetTotalWeight(), containerWeight);
  SetDlgItemTextA(window, ContainerEditor::kWeightLabel, text.c_str());
}

}  // namespace

void QRNObjectCONTEditor::Install() {
  QRNObjectCONT::DialogFunctions functions;
  functions.m_handleMessage = &HandleMessage;
  functions.m_setFormDialog = &SetFormDialog;
  functions.m_getFormDialog = &GetFormDialog;
  QRNObjectCONT::SetDialogFunctions(functions);
}

std::string QRNObjectCONTEditor::FormatWeightLabel(float itemsWeight, float containerWeight) {
  char text[260];
  // Weights of 12.5 and 100 end the label with "12.50 / 100.00".
  std::snprintf(text, sizeof text, "物品负重: %.02f / %.02f", double(itemsWeight), double(containerWeight));
  return text;
}

void QRNObjectCONTEditor::SetFormDialog(QRNObjectCONT* form, HWND window) {
  for (const ContainerFlagBox& box : kContainerFlagBoxes) {
    CheckDlgButton(window, box.m_control,
                   (form->GetContainerFlags() & box.m_flag) != 0 ? BST_CHECKED : BST_UNCHECKED);
  }
  for (const ContainerSoundButton& button : kContainerSoundButtons) {
    ShowObjectSoundButton(window, button.m_control, form->GetSound(button.m_sound));
  }
  form->QRNForm::SetFormDialog(window);
  // The components have filled the item list and the weight edit: weigh them.
  SendMessageA(window, kShowWeightMessage, 0, 0);
}

void QRNObjectCONTEditor::GetFormDialog(QRNObjectCONT* form, HWND window) {
  // Starts from the stored flags, so bits without a box in the table survive the save.
  uint8_t flags = form->GetContainerFlags();
  for (const ContainerFlagBox& box : kContainerFlagBoxes) {
    // IsDlgButtonChecked reports a missing box as unchecked, which would clear its flag; skipping
    // it keeps the stored bit.
    if (GetDlgItem(window, box.m_control) == nullptr) continue;
    flags = IsDlgButtonChecked(window, box.m_control) == BST_CHECKED ? uint8_t(flags | box.m_flag)
                                                                      : uint8_t(flags & ~box.m_flag);
  }
  form->SetContainerFlags(flags);
  for (const ContainerSoundButton& button : kContainerSoundButtons) {
    if (GetDlgItem(window, button.m_control) == nullptr) continue;
    form->SetSound(button.m_sound, ShownObjectSoundButton(window, button.m_control));
  }
  form->QRNForm::GetFormDialog(window);
}

bool QRNObjectCONTEditor::HandleMessage(QRNObjectCONT* form, HWND window, uint32_t message, WPARAM wParam,
                                        LPARAM lParam, INT_PTR* result) {
  // Callers may pass a null result; writes then go to this local, so the branches below need no
  // check.
  INT_PTR ignored = 0;
  INT_PTR& out = result != nullptr ? *result : ignored;
  // A high word of 0 is BN_CLICKED for a button.
  if (message == WM_COMMAND && HIWORD(wParam) == 0) {
    for (const ContainerSoundButton& button : kContainerSoundButtons) {
      if (LOWORD(wParam) != button.m_control) continue;
      // Only the window is passed, not the form: cancelling the dialog leaves the container's
      // sounds as they were.
      PickObjectSoundButton(window, button.m_control);
      out = 0;
      return true;
    }
  }
  if (message == kShowWeightMessage) {
    ShowWeightLabel(*form, window);
    out = 0;
    return true;
  }
  return form->QRNForm::HandleDialogMessage(window, message, wParam, lParam, result);
}
