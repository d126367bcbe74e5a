/*
 * Connects the biped model component's models and icons to the controls of an editor dialog page.
 * Install hands the other functions to the component as its dialog slots. Load fills the controls,
 * HandleMessage reacts while the page is open, Get copies the controls back and Close ends the
 * icons' part; each passes work on to the models and icons that the component holds. Picking a
 * male model or icon may write a derived female path into a control without touching the
 * component, which is why Get takes the shown model paths before the members read their own
 * controls.
 */
#include "Mondrel/QRNForms/FormComponents/QRNBipedModelFormDialog.h"

#include <string>

#include "QRNShared/FormComponents/QRNBipedModelForm.h"
#include "QXMain/MessageHandler.h"
#include "QXResource/FileFinder.h"

namespace {

constexpr UINT kBipedModelDerivedValuesMessage = WM_USER + 24;

// The buffer starts zeroed, so a missing or empty control gives an empty string. Text longer than
// MAX_PATH - 1 characters is cut.
std::string BipedModelControlText(HWND window, int id) {
  char text[MAX_PATH] = {};
  GetDlgItemTextA(window, id, text, int(sizeof text));
  return text;
}

// Shows the female counterpart of the male path in femaleControl when the
// female control is empty and "<folder>" + candidate exists.
void OfferBipedFemalePath(HWND window, int maleControl, int femaleControl, const char* folder) {
  const std::string male = BipedModelControlText(window, maleControl);
  // A female path that is already shown is kept, so a choice the user made is not overwritten by a
  // later male pick.
  if (male.empty() || !BipedModelControlText(window, femaleControl).empty()) {
    return;
  }
  const std::string candidate = QRNBipedModelForm::DeriveFemalePath(male.c_str());
  FileFinder* finder = FileFinder::GetCurrent();
  if (candidate.empty() || finder == nullptr) {
    return;
  }
  // Only the lookup uses the folder prefix. With folder "Meshes\" and candidate "a.nif", the
  // finder is asked for "Meshes\a.nif" while the control receives "a.nif".
  const std::string full = std::string(folder) + candidate;
  if (finder->FindFile(full.c_str(), nullptr, 0, FileFinder::kAllTypes) != FileFinder::kNotFound) {
    SetDlgItemTextA(window, femaleControl, candidate.c_str());
  }
}

// A world model takes the path its control shows when that differs.
void TakeBipedShownModelPath(HWND window, QRNModelTextureSwap& model) {
  // Without this test a missing control would read as empty text, differ from a stored path and
  // erase it.
  if (GetDlgItem(window, int(model.GetDisplayControlId())) == nullptr) {
    return;
  }
  const std::string shown = BipedModelControlText(window, int(model.GetDisplayControlId()));
  if (shown != model.GetModelPath()) model.SetModelPath(shown.c_str());
}
}  // namespace

void QRNBipedModelFormDialog::Install() {
  QRNBipedModelForm::DialogFunctions functions;
  functions.m_handleMessage = &HandleMessage;
  functions.m_validate = &Validate;
  functions.m_load = &Load;
  functions.m_get = &Get;
  functions.m_close = &Close;
  QRNBipedModelForm::SetDialogFunctions(functions);
}

bool QRNBipedModelFormDialog::Validate(QRNBipedModelForm* component, HWND window) {
  if (GetDlgItem(window, int(QRNBipedModelForm::kSlotListControl)) == nullptr) {
    ReportWarning(WarningCategory::Editor,
                  "Dialog box missing IDC_BIPED_OBJECT_LIST for QRNBipedModelForm form component.");
    return false;
  }
  if (GetDlgItem(window, int(QRNBipedModelForm::kPlayableControl)) == nullptr) {
    ReportWarning(WarningCategory::Editor, "Dialog box missing IDC_PLAYABLE for QRNBipedModelForm form component.");
    return false;
  }
  // The chain stops at the first member whose check fails. The constraint template model takes no
  // part in it, so its controls are not required here.
  return component->GetMaleModel().ValidateComponentDialog(window) &&
         component->GetMaleIcon().ValidateComponentDialog(window) &&
         component->GetMaleMessageIcon().ValidateComponentDialog(window) &&
         component->GetFemaleModel().ValidateComponentDialog(window) &&
         component->GetFemaleIcon().ValidateComponentDialog(window) &&
         component->GetFemaleMessageIcon().ValidateComponentDialog(window);
}

void QRNBipedModelFormDialog::Load(QRNBipedModelForm* component, HWND window) {
  component->GetMaleModel().LoadDialog(window);
  component->GetMaleIcon().LoadDialog(window);
  component->GetMaleMessageIcon().LoadDialog(window);
  component->GetFemaleModel().LoadDialog(window);
  component->GetFemaleIcon().LoadDialog(window);
  component->GetFemaleMessageIcon().LoadDialog(window);
  component->GetConstraintTemplateModel().LoadDialog(window);
}

// Returns true when the message has been dealt with. Drawing goes to the icons, and of the
// commands only the slot list and the two male buttons get extra work here; the rest is offered to
// the members.
bool QRNBipedModelFormDialog::HandleMessage(QRNBipedModelForm* component, HWND window, uint32_t message,
                                            WPARAM wParam, LPARAM lParam, INT_PTR* result) {
  if (message == WM_DRAWITEM) {
    const int item = int(wParam);
    // For WM_DRAWITEM, wParam is the control's id. Any id other than the male image picks the
    // female icon, and if that icon declines, the message icon chosen in the same way is tried.
    QRNIcon& icon = item == QRNBipedModelForm::kMaleIconImage ? component->GetMaleIcon() : component->GetFemaleIcon();
    if (icon.HandleComponentDialogMessage(window, message, wParam, lParam, result)) {
      return true;
    }
    VLTMessageIcon& messageIcon = item == QRNBipedModelForm::kMaleMessageIconImage ? component->GetMaleMessageIcon()
                                                                                    : component->GetFemaleMessageIcon();
    return messageIcon.HandleComponentDialogMessage(window, message, wParam, lParam, result);
  }
  if (message != WM_COMMAND) {
    return false;
  }
  const int id = LOWORD(wParam);
  if (id == int(QRNBipedModelForm::kSlotListControl)) {
    // The controls are read back before the page is notified, because SendMessageA runs the page's
    // handler at once and that handler should find the new slots in the component.
    component->GetComponentDialog(window);
    SendMessageA(window, kBipedModelDerivedValuesMessage, 0, 0);
    if (result != nullptr) *result = 0;
    return true;
  }
  if (id == QRNBipedModelForm::kMaleModelButton) {
    // The member handles its button first, since the female path is derived from the text the male
    // control shows afterwards. If the member declines, no female path is offered.
    if (!component->GetMaleModel().HandleComponentDialogMessage(window, message, wParam, lParam, result)) {
      return false;
    }
    OfferBipedFemalePath(window, QRNBipedModelForm::kMaleModelControl, QRNBipedModelForm::kFemaleModelControl, "Meshes\\");
    return true;
  }
  if (id == QRNBipedModelForm::kMaleIconButton) {
    if (!component->GetMaleIcon().HandleComponentDialogMessage(window, message, wParam, lParam, result)) {
      return false;
    }
    OfferBipedFemalePath(window, QRNBipedModelForm::kMaleIconControl, QRNBipedModelForm::kFemaleIconControl, "Textures\\");
    return true;
  }
  // The first member that handles the command ends the chain, so the later ones do not see it.
  return component->GetFemaleModel().HandleComponentDialogMessage(window, message, wParam, lParam, result) ||
         component->GetMaleMessageIcon().HandleComponentDialogMessage(window, message, wParam, lParam, result) ||
         component->GetFemaleMessageIcon().HandleComponentDialogMessage(window, message, wParam, lParam, result) ||
         component->GetFemaleIcon().HandleComponentDialogMessage(window, message, wParam, lParam, result) ||
         component->GetConstraintTemplateModel().HandleComponentDialogMessage(window, message, wParam, lParam, result);
}

void QRNBipedModelFormDialog::Get(QRNBipedModelForm* component, HWND window) {
  // This must come before the members read their controls. A female path written by
  // OfferBipedFemalePath exists only as control text until it is set on the model here.
  TakeBipedShownModelPath(window, component->GetMaleModel());
  TakeBipedShownModelPath(window, component->GetFemaleModel());
  component->GetMaleModel().GetComponentDialog(window);
  component->GetMaleIcon().GetComponentDialog(window);
  component->GetMaleMessageIcon().GetComponentDialog(window);
  component->GetFemaleModel().GetComponentDialog(window);
  component->GetFemaleIcon().GetComponentDialog(window);
  component->GetFemaleMessageIcon().GetComponentDialog(window);
  component->GetConstraintTemplateModel().GetComponentDialog(window);
}

void QRNBipedModelFormDialog::Close(QRNBipedModelForm* component, HWND window) {
  // Only the icons and message icons are closed; the models get no call when the page ends.
  component->GetMaleIcon().CloseComponentDialog(window);
  component->GetFemaleIcon().CloseComponentDialog(window);
  component->GetMaleMessageIcon().CloseComponentDialog(window);
  component->GetFemaleMessageIcon().CloseComponentDialog(window);
}
