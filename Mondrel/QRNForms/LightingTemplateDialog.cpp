/*
 * Moves a lighting template's values between its form and the dialog: colours through colour
 * controls, most numbers through one table of edits and accessors. SetFormDialog fills the window;
 * GetFormDialog reads it back and then updates the template used by the open interior cell.
 * HandleMessage acts on three buttons, then offers each message to the colour controls, the
 * directional-ambient page and QRNForm until one takes it. The first open window and the form ID
 * of the last chosen cell are kept between calls.
 */
#include "Mondrel/QRNForms/LightingTemplateDialog.h"

#include "Mondrel/QRNForms/DirectionalAmbientPage.h"
#include "Mondrel/QRNForms/LightingColorControls.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNColorControl.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/VLTLightingTemplate.h"
#include "QXMain/MessageHandler.h"

namespace {

enum ColorIndex {
  kAmbient = kLightingAmbientColor,
  kFogNear = kLightingFogNearColor,
  kFogFar = kLightingFogFarColor,
  kDirectional = kLightingDirectionalColor,
  kColorCount = kLightingColorCount
};

// The rows must follow ColorIndex, since one loop index picks both the row and the form's colour.
// Swapping the two fog rows would store the near colour as the far one.
const ColorControlIDs kColorIDs[kColorCount] = {
    ColorControlIDs(1210, 1211, 1212, 1125, 1126, 1127, 1129, 1128),
    ColorControlIDs(1113, 1035, 1114, 1208, 1209, 1135, 1214, 1213),
    ColorControlIDs(1121, 1037, 1122, 1215, 1216, 1138, 1218, 1217),
    ColorControlIDs(1111, 1034, 1112, 1130, 1131, 1132, 1134, 1133),
};

constexpr int kRotationXYEdit = 1036;
constexpr int kRotationZEdit = 1116;
constexpr int kFogNearEdit = 1115;
constexpr int kFogFarEdit = 1118;
constexpr int kFogPowerEdit = 1120;
constexpr int kFogMaxEdit = 5697;
constexpr int kClipDistanceEdit = 1119;
constexpr int kDirectionalFadeEdit = 1117;
constexpr int kLightFadeStartEdit = 1124;
constexpr int kLightFadeEndEdit = 1139;
constexpr float kMaxDistance = 163840.0f;

// The float fields: their edit, bounds and decimals.
struct FloatField {
  int m_edit;
  float m_minimum, m_maximum;
  int m_decimals;
  // Member pointers let one row serve both directions: SetFormDialog shows the value through m_get
  // and GetFormDialog stores the edit through m_set. A further float field needs only a new row.
  float (VLTLightingTemplate::*m_get)() const;
  void (VLTLightingTemplate::*m_set)(float);
};

// The four fog rows with 4 decimals accept negative values; the others start at 0. Values are read
// back from the text, so they keep only the decimals shown: a fade of 1.237 comes back with two.
const FloatField kFloatFields[] = {
    {kFogNearEdit, -kMaxDistance, kMaxDistance, 4, &VLTLightingTemplate::GetFogNear, &VLTLightingTemplate::SetFogNear},
    {kFogFarEdit, -kMaxDistance, kMaxDistance, 4, &VLTLightingTemplate::GetFogFar, &VLTLightingTemplate::SetFogFar},
    {kFogPowerEdit, -kMaxDistance, kMaxDistance, 4, &VLTLightingTemplate::GetFogPower,
     &VLTLightingTemplate::SetFogPower},
    {kFogMaxEdit, -kMaxDistance, kMaxDistance, 4, &VLTLightingTemplate::GetFogMax, &VLTLightingTemplate::SetFogMax},
    {kClipDistanceEdit, 0.0f, kMaxDistance, 2, &VLTLightingTemplate::GetFogClipDistance,
     &VLTLightingTemplate::SetFogClipDistance},
    {kDirectionalFadeEdit, 0.0f, 10.0f, 2, &VLTLightingTemplate::GetDirectionalFade,
     &VLTLightingTemplate::SetDirectionalFade},
    {kLightFadeStartEdit, 0.0f, kMaxDistance, 2, &VLTLightingTemplate::GetLightFadeStart,
     &VLTLightingTemplate::SetLightFadeStart},
    {kLightFadeEndEdit, 0.0f, kMaxDistance, 2, &VLTLightingTemplate::GetLightFadeEnd,
     &VLTLightingTemplate::SetLightFadeEnd},
};

// Set only while null and cleared only when that same window closes, so a second dialog does not
// displace the first.
HWND g_openDialog = nullptr;
// The cell chosen last in any template dialog, by form ID (a pointer could
// outlive the cell).
uint32_t g_rememberedCellID = 0;

QRNColorControl* FindUsable(HWND window, int index) { return QRNDialog::FindUsableColorControl(window, kColorIDs[index]); }

void ReportColorControlFailure(int index) {
  switch (index) {
    case kAmbient:
      ReportWarning(WarningCategory::MasterFile,
                    "templateS: Failed to create valid Ambient color control in Lighting Template dialog.");
      break;
    case kFogNear:
    case kFogFar:
      ReportWarning(WarningCategory::MasterFile,
                    "templateS: Failed to create valid Fog color control in Lighting Template dialog.");
      break;
    default:
      ReportWarning(WarningCategory::Dialogue,
                    "DIALOGUE: Failed to create valid Directional color control in Lighting Template dialog.");
      break;
  }
}

// Lists the interior cells that are not deleted and have an editor ID, which is the text shown. If
// the remembered cell is not among them, remembered stays null and the selection goes to the NONE
// entry, whose data is null.
void FillCellCombo(HWND window) {
  HWND combo = GetDlgItem(window, LightingTemplateDialog::kCellCombo);
  if (combo == nullptr) return;
  SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  ComboBoxAddItem(combo, " NONE ", nullptr, false);
  QRNObjectCELL* remembered = nullptr;
  if (QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull()) {
    for (uint32_t i = 0; i < handler->GetInteriorCellCount(); ++i) {
      QRNObjectCELL* cell = handler->GetInteriorCellAt(i);
      if (cell == nullptr || cell->IsDeleted()) continue;
      const char* editorID = cell->GetFormEditorID();
      if (editorID == nullptr || editorID[0] == '\0') continue;
      ComboBoxAddItem(combo, editorID, cell, false);
      // An ID of 0 means that no cell was chosen.
      if (g_rememberedCellID != 0 && cell->GetFormID() == g_rememberedCellID) remembered = cell;
    }
  }
  ComboBoxSelectByData(combo, remembered);
}

}  // namespace

void LightingTemplateDialog::Install() {
  VLTLightingTemplate::DialogFunctions functions;
  functions.m_handleMessage = &HandleMessage;
  functions.m_setFormDialog = &SetFormDialog;
  functions.m_getFormDialog = &GetFormDialog;
  functions.m_closeFormDialog = &CloseFormDialog;
  VLTLightingTemplate::SetDialogFunctions(functions);
}

HWND LightingTemplateDialog::GetOpenDialog() { return g_openDialog; }

// Runs at opening and again after values were taken from a cell, so each step must bear repeating:
// colour controls are looked up before being added, and the cell combo is emptied before it is
// filled.
void LightingTemplateDialog::SetFormDialog(VLTLightingTemplate* form, HWND window) {
  if (g_openDialog == nullptr) g_openDialog = window;
  for (int i = 0; i < kColorCount; ++i) {
    QRNColorControl* control = QRNDialog::FindOrAddColorControl(window, kColorIDs[i]);
    // A failed control is reported and skipped while the other colours are still filled.
    if (control == nullptr) {
      ReportColorControlFailure(i);
    } else {
      control->SetColor(GetLightingColor(*form, i));
    }
  }
  DirectionalAmbientPage::Fill(form->GetDirectionalAmbientColors(), window);

  for (int edit : {kRotationXYEdit, kRotationZEdit}) {
    ClampEditControl(GetDlgItem(window, edit), 0.0f, 360.0f, true, 0);
  }
  SetDlgItemInt(window, kRotationXYEdit, UINT(form->GetDirectionalRotationXY()), FALSE);
  SetDlgItemInt(window, kRotationZEdit, UINT(form->GetDirectionalRotationZ()), FALSE);
  for (const FloatField& field : kFloatFields) {
    // The limits and decimals are set before the value is written into the edit.
    ClampEditControl(GetDlgItem(window, field.m_edit), field.m_minimum, field.m_maximum, false, field.m_decimals);
    SetDlgItemFloat(window, field.m_edit, (form->*field.m_get)(), field.m_decimals);
  }
  FillCellCombo(window);
  form->QRNForm::SetFormDialog(window);
}

void LightingTemplateDialog::GetFormDialog(VLTLightingTemplate* form, HWND window) {
  for (int i = 0; i < kColorCount; ++i) {
    // A colour without a usable control is left as it is in the form, rather than being
    // overwritten with a default.
    if (QRNColorControl* control = FindUsable(window, i)) SetLightingColor(*form, i, control->GetColor());
  }
  // An empty rotation edit reads as 0.
  form->SetDirectionalRotationXY(int32_t(GetDlgItemInt(window, kRotationXYEdit, nullptr, FALSE)));
  form->SetDirectionalRotationZ(int32_t(GetDlgItemInt(window, kRotationZEdit, nullptr, FALSE)));
  for (const FloatField& field : kFloatFields) (form->*field.m_set)(GetDlgItemFloat(window, field.m_edit));
  DirectionalAmbientPage::Read(form->GetDirectionalAmbientColors(), window);
  form->QRNForm::GetFormDialog(window);

  // The dialog edits a copy: the open cell's own template takes the edit at once.
  QRN* world = QRN::GetSingletonOrNull();
  QRNObjectCELL* cell = world != nullptr ? world->GetCurrentInteriorCell() : nullptr;
  VLTLightingTemplate* shown = cell != nullptr ? cell->GetLightingTemplate() : nullptr;
  // The pointers must differ, so a form is not copied onto itself, while equal form IDs show that
  // both stand for the same template. TryCheckOut comes last, so it is asked only when a copy
  // would follow. The block runs after all the reads above, so the copy carries every new value.
  if (shown != nullptr && shown != form && shown->GetFormID() == form->GetFormID() && shown->TryCheckOut()) {
    shown->CopyForm(form);
  }
}

// Changes only the form; the caller must refill the window afterwards, or the next GetFormDialog
// would write the old edits back over these values.
void LightingTemplateDialog::TakeValuesFromCell(VLTLightingTemplate* form, const QRNObjectCELL& cell) {
  form->SetAmbientColor(cell.GetAmbientColor());
  form->SetDirectionalColor(cell.GetDirectionalColor());
  form->SetDirectionalRotationXY(cell.GetDirectionalRotationXY());
  form->SetDirectionalRotationZ(cell.GetDirectionalRotationZ());
  form->SetDirectionalFade(cell.GetDirectionalFade());
  form->SetFogNearColor(cell.GetFogNearColor());
  form->SetFogFarColor(cell.GetFogFarColor());
  form->SetFogNear(cell.GetFogNear());
  form->SetFogFar(cell.GetFogFar());
  form->SetFogPower(cell.GetFogPower());
  form->SetFogMax(cell.GetFogMax());
  form->SetFogClipDistance(cell.GetFogClipDistance());
  form->SetLightFadeStart(cell.GetLightFadeBegin());
  form->SetLightFadeEnd(cell.GetLightFadeEnd());
  // Copies into the form's own set of directional colours, which the getter gives access to.
  form->GetDirectionalAmbientColors().Copy(cell.GetDirectionalAmbientColors());
}

bool LightingTemplateDialog::HandleMessage(VLTLightingTemplate* form, HWND window, uint32_t message, WPARAM wParam,
                                           LPARAM lParam, INT_PTR* result) {
  // None of these branches returns, so a button's message still goes on to the colour controls,
  // the page and the base form below.
  if (message == WM_COMMAND) {
    const int command = LOWORD(wParam);
    if (command == kApplyButton) {
      form->GetFormDialog(window);
    } else if (command == DirectionalAmbientPage::kSetFromAmbientButton) {
      // The colour on screen may not have been read into the form yet, so it is stored first; the
      // directional colours are then derived from what the user sees. Only their page is refilled,
      // which leaves unread text in the other edits alone.
      if (QRNColorControl* ambient = FindUsable(window, kAmbient)) form->SetAmbientColor(ambient->GetColor());
      const NiColor color = form->GetAmbientColorVector();
      DirectionalAmbientColors::SetFromAmbient(form->GetDirectionalAmbientColors(), color.r, color.g, color.b);
      DirectionalAmbientPage::Fill(form->GetDirectionalAmbientColors(), window);
    } else if (command == kTakeFromCellButton && HIWORD(wParam) == BN_CLICKED) {
      auto* cell = static_cast<QRNObjectCELL*>(ComboBoxGetSelectedData(GetDlgItem(window, kCellCombo)));
      // Stored before the question, so the cell is remembered even if the answer is No. Choosing
      // NONE resets it to 0.
      g_rememberedCellID = cell != nullptr ? cell->GetFormID() : 0;
      if (cell != nullptr &&
          MessageBoxA(window, "This will replace all current values with values from the selected cell. Continue?",
                      "警告", MB_YESNO) == IDYES) {
        TakeValuesFromCell(form, *cell);
        // Shows the values just taken, replacing any unread edits. The open cell's template is not
        // touched here; that happens in GetFormDialog.
        form->SetFormDialog(window);
      }
    }
  }
  for (int i = 0; i < kColorCount; ++i) {
    QRNColorControl* control = QRNDialog::FindColorControl(window, uint32_t(kColorIDs[i].m_red));
    // The first control that uses the message ends the handling; a colour whose control is missing
    // is passed over.
    if (control != nullptr && control->HandleMessage(window, message, wParam, lParam, result)) return true;
  }
  if (DirectionalAmbientPage::HandleMessage(window, message, wParam, lParam, result)) return true;
  return form->QRNForm::HandleDialogMessage(window, message, wParam, lParam, result);
}

void LightingTemplateDialog::CloseFormDialog(VLTLightingTemplate* form, HWND window) {
  form->QRNForm::CloseFormDialog(window);
  if (g_openDialog == window) g_openDialog = nullptr;
}
