/*
 * Moves an armour addon's data between the form and its dialog, and handles the model buttons.
 * SetFormDialog lets the form's components fill their controls, then sets the limits, numbers,
 * models, combos and race list. GetFormDialog reads the same controls back in an order that
 * matters: components before races, and models before the weight variant counts taken from their
 * paths. HandleMessage passes a button click to the matching model and may fill in an empty female
 * world model from the male one. Other messages go to the base form handler.
 */
#include "Mondrel/QRNForms/Objects/QRNObjectARMA_Editor.h"

#include <string>

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialogFillers.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/FormComponents/QRNBipedModelForm.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Objects/QRNObjectARMA.h"

namespace {

// Fills one combo with the forms of a type and selects the current one by its pointer, which the
// entries carry as item data. A dialog without the control is skipped.
void FillAddonFormCombo(HWND window, int control, uint8_t formType, QRNForm* selected) {
  HWND combo = GetDlgItem(window, control);
  if (combo == nullptr) return;
  QRNDialog::FillFormComboBox(combo, formType, true, true, nullptr, nullptr, nullptr, nullptr);
  ComboBoxSelectByData(combo, selected);
}

// Checks the type before handing the form on, so an entry without a form, or with one of another
// type, reads as null and the setters can cast by slot.
QRNForm* SelectedAddonForm(HWND window, int control, uint8_t formType) {
  auto* form = static_cast<QRNForm*>(ComboBoxGetSelectedData(GetDlgItem(window, control)));
  return form != nullptr && form->GetFormType() == formType ? form : nullptr;
}

}  // namespace

void QRNObjectARMAEditor::Install() {
  QRNObjectARMA::DialogFunctions functions;
  functions.m_handleMessage = &HandleMessage;
  functions.m_setFormDialog = &SetFormDialog;
  functions.m_getFormDialog = &GetFormDialog;
  QRNObjectARMA::SetDialogFunctions(functions);
}

void QRNObjectARMAEditor::SetFormDialog(QRNObjectARMA* form, HWND window) {
  form->QRNForm::SetFormDialog(window);
  const ArmorAddonData& data = form->GetAddonData();
  ClampEditControl(GetDlgItem(window, kWeaponAdjustEdit), -4.0f, 4.0f, false, 2);
  // These three values are stored as bytes, so the fields are held to 0-255; an unchecked 256
  // would be cut to 0 by the cast in GetFormDialog.
  for (int control : {kMalePriorityEdit, kFemalePriorityEdit, kDetectionEdit}) {
    ClampEditControl(GetDlgItem(window, control), 0.0f, 255.0f, true, 0);
  }
  SetDlgItemInt(window, kMalePriorityEdit, data.m_priority[0], FALSE);
  SetDlgItemInt(window, kFemalePriorityEdit, data.m_priority[1], FALSE);
  SetDlgItemFloat(window, kWeaponAdjustEdit, data.m_weaponAdjust, 2);
  SetDlgItemInt(window, kDetectionEdit, data.m_detectionSoundValue, FALSE);
  for (uint32_t i = 0; i < QRNObjectARMA::kModelCount; ++i) form->GetModel(QRNObjectARMA::Model(i)).LoadDialog(window);
  for (uint32_t sex = 0; sex < 2; ++sex) {
    FillAddonFormCombo(window, kSkinCombos[sex], kFormTypeTXST, form->GetSkinTexture(sex));
    FillAddonFormCombo(window, kSwapListCombos[sex], kFormTypeFLST, form->GetSkinSwapList(sex));
  }
  FillAddonFormCombo(window, kFootstepCombo, kFormTypeFSTS, form->GetFootstepSet());
  FillAddonFormCombo(window, kArtObjectCombo, kFormTypeARTO, form->GetArtObject());
  if (HWND races = GetDlgItem(window, kRaceList)) {
    SendMessageA(races, LB_RESETCONTENT, 0, 0);
    if (QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull()) {
      for (uint32_t i = 0; i < handler->GetFormCount(kFormTypeRACE); ++i) {
        QRNForm* race = handler->GetFormAt(kFormTypeRACE, i);
        const int index = ListBoxAddItem(races, race->GetFormEditorID(), race);
        // Selects the row straight after adding it, while the index is still right: in a sorted
        // list box a later insert could shift it. The main race is left unselected because the
        // list stands for the additional races.
        if (race != form->GetRace() && form->IsValidRace(race)) SendMessageA(races, LB_SETSEL, TRUE, index);
      }
    }
  }
}

void QRNObjectARMAEditor::GetFormDialog(QRNObjectARMA* form, HWND window) {
  // Comes first because the components bring in the race, and the loop over the race list leaves
  // out whatever GetRace returns by then.
  form->QRNForm::GetFormDialog(window);
  ArmorAddonData& data = form->GetAddonData();
  data.m_priority[0] = uint8_t(GetDlgItemInt(window, kMalePriorityEdit, nullptr, FALSE));
  data.m_priority[1] = uint8_t(GetDlgItemInt(window, kFemalePriorityEdit, nullptr, FALSE));
  data.m_weaponAdjust = GetDlgItemFloat(window, kWeaponAdjustEdit);
  data.m_detectionSoundValue = uint8_t(GetDlgItemInt(window, kDetectionEdit, nullptr, FALSE));
  // Must run before the weight variants are counted, since the counts are taken from the model
  // paths read here.
  for (uint32_t i = 0; i < QRNObjectARMA::kModelCount; ++i) {
    form->GetModel(QRNObjectARMA::Model(i)).GetComponentDialog(window);
  }
  for (uint32_t sex = 0; sex < 2; ++sex) {
    form->SetSkinTexture(sex, SelectedAddonForm(window, kSkinCombos[sex], kFormTypeTXST));
    form->SetSkinSwapList(sex, SelectedAddonForm(window, kSwapListCombos[sex], kFormTypeFLST));
  }
  // The weight variants present beside each sex's world model.
  data.m_weightVariantCount[0] =
      QRNObjectARMA::CountWeightVariants(form->GetModel(QRNObjectARMA::kMaleModel).GetModelPath());
  data.m_weightVariantCount[1] =
      QRNObjectARMA::CountWeightVariants(form->GetModel(QRNObjectARMA::kFemaleModel).GetModelPath());
  // The old races are cleared only when the list exists, so a dialog without it keeps them.
  // Clearing first makes the selection the whole new set instead of adding to the old one.
  if (HWND races = GetDlgItem(window, kRaceList)) {
    form->ClearAdditionalRaces();
    const int count = int(SendMessageA(races, LB_GETCOUNT, 0, 0));
    uint32_t taken = 0;
    for (int i = 0; i < count && taken < kMaximumAdditionalRaces; ++i) {
      // LB_GETSEL gives a positive value for a selected row, 0 for an unselected one and -1 on
      // error, so the last two are both skipped.
      if (SendMessageA(races, LB_GETSEL, WPARAM(i), 0) <= 0) continue;
      ++taken;
      auto* race = static_cast<QRNForm*>(ListBoxGetItemData(races, i));
      if (race != nullptr && race != form->GetRace()) form->AddAdditionalRace(race);
    }
  }
  form->SetFootstepSet(SelectedAddonForm(window, kFootstepCombo, kFormTypeFSTS));
  form->SetArtObject(SelectedAddonForm(window, kArtObjectCombo, kFormTypeARTO));
}

bool QRNObjectARMAEditor::HandleMessage(QRNObjectARMA* form, HWND window, uint32_t message, WPARAM wParam,
                                        LPARAM lParam, INT_PTR* result) {
  // A button click carries BN_CLICKED, which is 0, in the high word; notifications with another
  // code go on to the base handler.
  if (message == WM_COMMAND && HIWORD(wParam) == 0) {
    const int control = LOWORD(wParam);
    for (uint32_t i = 0; i < QRNObjectARMA::kModelCount; ++i) {
      // Column 1 of kModelControls holds the button that belongs to model i, column 0 the control
      // that shows its path.
      if (control != QRNObjectARMA::kModelControls[i][1]) continue;
      QRNModelTextureSwap& model = form->GetModel(QRNObjectARMA::Model(i));
      // Copied into a string because the handler below may change the path, and the comparison
      // needs the old text.
      const std::string before = model.GetModelPath();
      model.HandleComponentDialogMessage(window, message, wParam, lParam, result);
      // A new male world model proposes the female one from its "\M\" folder when that file exists.
      QRNModelTextureSwap& female = form->GetModel(QRNObjectARMA::kFemaleModel);
      // Proposes a path only when the male world model really changed and the female one is empty,
      // so a path already chosen is never overwritten.
      if (i == QRNObjectARMA::kMaleModel && before != model.GetModelPath() && female.GetModelPath()[0] == '\0') {
        const std::string proposed = QRNBipedModelForm::DeriveFemalePath(model.GetModelPath());
        // A temporary model tests whether the proposed file exists, so the form's female model
        // stays untouched until the answer is yes.
        QRNModel probe;
        probe.InitComponent();
        probe.SetModelPath(proposed.c_str());
        if (!proposed.empty() && probe.ModelFileExists()) {
          female.SetModelPath(proposed.c_str());
          // The form already has the path; this shows it in the dialog as well, where the models
          // are read back from on OK.
          SetDlgItemTextA(window, QRNObjectARMA::kModelControls[QRNObjectARMA::kFemaleModel][0], proposed.c_str());
        }
      }
      if (result != nullptr) *result = 0;
      return true;
    }
  }
  return form->QRNForm::HandleDialogMessage(window, message, wParam, lParam, result);
}
