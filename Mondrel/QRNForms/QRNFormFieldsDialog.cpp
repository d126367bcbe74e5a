/*
 * Moves the fields common to all forms between a form and whichever dialog edits it. Install hands
 * four static functions to the form class, which keep no state: Load writes the form into the
 * controls, Get reads them back, and HandleMessage and Validate look after the editor ID. Dialogs
 * differ in which controls they have, so most fields are tested for their control first, and a
 * flag whose box is absent keeps its value. Load and Get must agree on these tests, or a box could
 * be read that was never filled.
 */
#include "Mondrel/QRNForms/QRNFormFieldsDialog.h"

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QXMain/MessageHandler.h"

#include "Platform/Win32/Win32Crt.h"
#include "Platform/Win32/Win32Dialog.h"

namespace {

constexpr int kEditorIDControl = 5500;
constexpr int kChildrenCanUseBox = 1685;
constexpr int kBit19Box = 5818;
constexpr int kLocalMapBox = 2296;
constexpr int kObstacleBox = 2294;
constexpr int kRandomAnimationBox = 2295;
constexpr int kTreeLODBox = 2660;
constexpr int kDistantLODBox = 2297;
constexpr int kHighDetailLODBox = 2298;
constexpr int kWorldMapBox = 2300;
constexpr int kImportCollisionRadio = 3000;
constexpr int kImportBoundingBoxRadio = 3001;
constexpr int kImportFilterRadio = 3002;
constexpr int kImportGroundRadio = 3003;
constexpr uint32_t kEditKillFocus = 0x200;

// These are bit positions, not masks: each is used as 1u << bit, so 19 stands for 0x80000.
constexpr uint32_t kBitChildrenCanUse = 29;
constexpr uint32_t kBit19 = 19;
constexpr uint32_t kBitObstacle = 25;
constexpr uint32_t kBitRandomAnimation = 16;
constexpr uint32_t kBitTreeLOD = 6;
constexpr uint32_t kBitDistantLOD = 15;
constexpr uint32_t kBitHighDetailLOD = 17;
constexpr uint32_t kBitWorldMap = 28;

bool HasControl(HWND window, int id) { return GetDlgItem(window, id) != nullptr; }

// The common boxes share their ids with other controls of some dialogs (the
// weather's fog edits, the animated object's event combo): only a button is
// the form's box.
bool HasCheckBox(HWND window, int id) {
  // The window class tells a button from an edit or a combo, with case ignored. Push buttons,
  // radios and check boxes share the class, so this test can't tell a form's box from a dialog's
  // own box with the same id; the Owns functions below settle those cases by form type.
  HWND control = GetDlgItem(window, id);
  if (control == nullptr) return false;
  char name[32] = "";
  GetClassNameA(control, name, sizeof(name));
  return _stricmp(name, "Button") == 0;
}

// A light's dialog has a box 2298 of its own (portal-strict, a light flag),
// and so do the activators' (ignore object interaction): the form's bit 17
// is not shown or read there.
bool OwnsHighDetailLODBox(const QRNForm* form) {
  const uint8_t type = form->GetFormType();
  return type != kFormTypeLIGH && type != kFormTypeACTI && type != kFormTypeTACT && type != kFormTypeFURN;
}

// Furniture shows its own flag in box 2300 (must exit to talk).
bool OwnsWorldMapBox(const QRNForm* form) { return form->GetFormType() != kFormTypeFURN; }

void SetBox(HWND window, int id, bool checked) {
  if (HasCheckBox(window, id)) {
    CheckDlgButton(window, id, checked ? BST_CHECKED : BST_UNCHECKED);
  }
}

// Unlike SetBox, this also enables the box, so one that is greyed in the dialog can be used once a
// bound object is loaded.
void SetEnabledBox(HWND window, int id, bool checked) {
  if (HWND control = HasCheckBox(window, id) ? GetDlgItem(window, id) : nullptr) {
    EnableWindow(control, TRUE);
    CheckDlgButton(window, id, checked ? BST_CHECKED : BST_UNCHECKED);
  }
}

}  // namespace

bool QRNFormFieldsDialog::HandleMessage(QRNForm*, HWND window, uint32_t message, WPARAM wParam, LPARAM,
                                        INT_PTR* result) {
  // Only the loss of focus is taken, so the ID is not changed under the user's hands while typing.
  // False leaves the message to the other handlers.
  if (message != WM_COMMAND || LOWORD(wParam) != kEditorIDControl || HIWORD(wParam) != kEditKillFocus) {
    return false;
  }
  char text[512] = "";
  GetDlgItemTextA(window, kEditorIDControl, text, sizeof(text));
  // The filter works on the buffer itself, and the edit is rewritten only when it answers true.
  if (QRNForm::FilterEditorID(text)) {
    SetDlgItemTextA(window, kEditorIDControl, text);
  }
  if (result != nullptr) {
    *result = 0;
  }
  return true;
}

bool QRNFormFieldsDialog::Validate(QRNForm*, HWND window) {
  if (GetDlgItem(window, kEditorIDControl) == nullptr) {
    ReportWarning(WarningCategory::Editor, "dialog box missing IDC_ID control for QRNForm form component.");
    return false;
  }
  return true;
}

void QRNFormFieldsDialog::Load(QRNForm* form, HWND window) {
  const uint32_t flags = form->GetFlags();
  // The form's own editor ID, the one Get writes back: not the name a form
  // without one is listed by (a reference's base object, "Wilderness").
  SetDlgItemTextA(window, kEditorIDControl, form->QRNForm::GetFormEditorID());
  SetBox(window, kChildrenCanUseBox, (flags & (1u << kBitChildrenCanUse)) != 0);
  SetBox(window, kBit19Box, form->IsFlagBit19Set());
  SetBox(window, kLocalMapBox, form->IsShownOnLocalMap());
  // The boxes in this block are shown for bound objects only. Get has the same condition, so for
  // other forms controls with these ids are neither filled nor read.
  if (form->IsBoundObject()) {
    if (HasControl(window, kObstacleBox)) {
      SetDlgItemTextA(window, kObstacleBox, "障碍物");
    }
    SetBox(window, kObstacleBox, form->IsFlagBit25Set());
    SetBox(window, kRandomAnimationBox, form->IsFlagBit16Set());
    SetBox(window, kTreeLODBox, (flags & (1u << kBitTreeLOD)) != 0);
    if (OwnsHighDetailLODBox(form)) SetEnabledBox(window, kHighDetailLODBox, (flags & (1u << kBitHighDetailLOD)) != 0);
    SetEnabledBox(window, kDistantLODBox, (flags & (1u << kBitDistantLOD)) != 0);
    if (OwnsWorldMapBox(form)) SetEnabledBox(window, kWorldMapBox, (flags & (1u << kBitWorldMap)) != 0);
  }
  if (HasControl(window, kImportCollisionRadio)) {
    // Option 4 (both bits 26 and 27) has no button of its own: it shows as collision geometry.
    int checked = kImportCollisionRadio;
    // Options 0 and 4 take the default and keep the collision geometry radio chosen above.
    switch (form->QRNForm::GetNavMeshImportOption()) {
      case 1:
        checked = kImportBoundingBoxRadio;
        break;
      case 2:
        checked = kImportFilterRadio;
        break;
      case 3:
        checked = kImportGroundRadio;
        break;
      default:
        break;
    }
    // This also clears the other radios from 3000 to 3003, so the four ids have to stay
    // consecutive.
    CheckRadioButton(window, kImportCollisionRadio, kImportGroundRadio, checked);
  }
}

void QRNFormFieldsDialog::Get(QRNForm* form, HWND window) {
  // A dialog without the edit leaves the form's editor ID alone instead of setting an empty one.
  if (HasControl(window, kEditorIDControl)) {
    char text[512] = "";
    GetDlgItemTextA(window, kEditorIDControl, text, sizeof(text));
    form->SetEditorID(text);
  }
  // The flags are fetched anew for each box, so every write builds on the one before. With flags
  // 0x20000000 and bit 19, a ticked box gives 0x20080000 and a cleared one gives 0x20000000 again;
  // bits without a box pass through unchanged.
  auto readBit = [&](int id, uint32_t bit) {
    if (HasCheckBox(window, id)) {
      const uint32_t flags = form->GetFlags();
      form->SetFlags(IsDlgItemChecked(window, id) ? (flags | (1u << bit)) : (flags & ~(1u << bit)));
    }
  };
  readBit(kChildrenCanUseBox, kBitChildrenCanUse);
  readBit(kBit19Box, kBit19);
  // The local map state goes through the form's own setter, matching the getter that Load uses,
  // rather than through a bit named here.
  if (HasCheckBox(window, kLocalMapBox)) {
    form->SetShownOnLocalMap(IsDlgItemChecked(window, kLocalMapBox));
  }
  if (form->IsBoundObject()) {
    readBit(kObstacleBox, kBitObstacle);
    readBit(kRandomAnimationBox, kBitRandomAnimation);
    readBit(kTreeLODBox, kBitTreeLOD);
    readBit(kDistantLODBox, kBitDistantLOD);
    if (OwnsHighDetailLODBox(form)) readBit(kHighDetailLODBox, kBitHighDetailLOD);
    if (OwnsWorldMapBox(form)) readBit(kWorldMapBox, kBitWorldMap);
  }
  if (HasControl(window, kImportCollisionRadio)) {
    static constexpr int kRadios[] = {kImportCollisionRadio, kImportBoundingBoxRadio, kImportFilterRadio,
                                      kImportGroundRadio};
    // The position in kRadios is the option number, so radio 3002 stores option 2, as in Load's
    // switch. The order of the table must not change. With no radio checked the form keeps its
    // option.
    for (uint32_t option = 0; option < 4; ++option) {
      if (IsDlgItemChecked(window, kRadios[option])) {
        form->SetNavMeshImportOption(option);
        break;
      }
    }
  }
}

void QRNFormFieldsDialog::Install() {
  QRNForm::ComponentDialogFunctions functions;
  functions.m_handleMessage = &HandleMessage;
  functions.m_validate = &Validate;
  functions.m_load = &Load;
  functions.m_get = &Get;
  QRNForm::SetComponentDialogFunctions(functions);
}
