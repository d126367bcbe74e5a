/*
 * Moves a material object's values between the form and its dialog, and shows the material's
 * properties in a separate tree window. Install hands four static functions to VLTMaterialObject;
 * SetFormDialog fills the controls and GetFormDialog reads them back, limited and normalized.
 * HandleMessage tries the box and the property button first, then the colour control, then the
 * form part. Open property windows sit in one map keyed by dialog window, filled by
 * OpenPropertyWindow and cleared for its dialog by CloseFormDialog. One index order of the eight
 * values ties GetValues, kRanges, the edit IDs and the write-back together, so a change to it must
 * reach all four.
 */
#include "Mondrel/QRNForms/Gameplay/VLTMaterialObject_Editor.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNColorControl.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Platform/Gamebryo/NiAlphaProperty.h"
#include "Platform/Gamebryo/NiShadeProperty.h"
#include "Platform/Gamebryo/NiTriShape.h"
#include "QRNShared/QRNForms/Gameplay/VLTMaterialObject.h"
#include "QRNShared/misc/NiTreeCtrl.h"
#include "QXMain/MessageHandler.h"

namespace material_object_editor {

using Editor = VLTMaterialObjectEditor;

// Used for both showing and reading the value edits, so that the two work with the same rounding.
constexpr int kDecimals = 4;

// The value edits' ranges (none: no limit).
struct ValueRange {
  bool m_limited;
  float m_minimum;
  float m_maximum;
};
// Entry i belongs to control kFirstValueEdit + i: entry 3 holds 5504, the material UV scale, to 1
// to 4096. The last four have no limit here; GetFormDialog normalizes the projection instead.
constexpr ValueRange kRanges[Editor::kValueEditCount] = {
    {true, 0.0f, 1.0f},    {true, 0.0f, 1.0f},  {true, 1.0f, 4096.0f}, {true, 1.0f, 4096.0f},
    {false, 0.0f, 0.0f},   {false, 0.0f, 0.0f}, {false, 0.0f, 0.0f},   {false, 0.0f, 0.0f},
};

// The spin IDs run backwards (red 5554, blue 5552), so each ID is passed by name and not counted
// up from the first.
ColorControlIDs ColorIDs() {
  return ColorControlIDs(Editor::kRedEdit, Editor::kGreenEdit, Editor::kBlueEdit, Editor::kRedSpin, Editor::kGreenSpin,
                         Editor::kBlueSpin, Editor::kColorButton, Editor::kColorSwatch);
}

// The preview of an open dialog: the property window and the shape it shows.
struct Preview {
  HWND m_window = nullptr;
  // Holds a reference, so the shape lives at least as long as its map entry.
  NiPointer<NiTriShape> m_shape;
};
// An entry is made only once its tree window exists. That window can be closed before the dialog,
// so an entry may hold a dead handle and readers test it with IsWindow.
std::map<HWND, Preview>& Previews() {
  static std::map<HWND, Preview> previews;
  return previews;
}

// Does nothing for a dialog with no entry. The window is destroyed before the entry is erased, so
// the shape is still referenced while the viewer goes down.
void ReleasePreview(HWND dialog) {
  auto found = Previews().find(dialog);
  if (found == Previews().end()) return;
  // The tree window frees its viewer when it is destroyed.
  if (found->second.m_window != nullptr && IsWindow(found->second.m_window)) DestroyWindow(found->second.m_window);
  Previews().erase(found);
}

// The eight values in edit order.
void GetValues(const VLTMaterialObject* form, float (&values)[Editor::kValueEditCount]) {
  const float all[Editor::kValueEditCount] = {form->m_falloffScale,       form->m_falloffBias,
                                              form->m_noiseUVScale,       form->m_materialUVScale,
                                              form->m_projectionVector.x, form->m_projectionVector.y,
                                              form->m_projectionVector.z, form->m_normalDampener};
  std::copy(std::begin(all), std::end(all), std::begin(values));
}

// Single pass: no model and no material UV scale, but a colour; otherwise the opposite.
void EnableForSinglePass(HWND window, bool singlePass) {
  EnableDlgItem(window, Editor::kModelPath, !singlePass);
  EnableDlgItem(window, Editor::kModelButton, !singlePass);
  EnableDlgItem(window, Editor::kMaterialUVScaleEdit, !singlePass);
  // The colour control is found by its red edit. When there is none, only the model controls and
  // the UV scale switch.
  if (QRNColorControl* color = QRNDialog::FindColorControl(window, uint32_t(Editor::kRedEdit))) {
    color->EnableControls(singlePass);
  }
}

// Red goes into the lowest byte and fractions are cut off: (1, 0.5, 0) gives 255, 127, 0, packed
// as 0x00007FFF. The clamp keeps a component above 1 from spilling into the next byte.
uint32_t PackColor(const float (&color)[3]) {
  uint32_t packed = 0;
  for (uint32_t i = 0; i < 3; ++i) {
    const float scaled = std::clamp(color[i], 0.0f, 1.0f) * 255.0f;
    packed |= uint32_t(scaled) << (8 * i);
  }
  return packed;
}

// Releasing the earlier preview first leaves a dialog with at most one property window, so a
// second press replaces it.
void OpenPropertyWindow(VLTMaterialObject* form, HWND window) {
  ReleasePreview(window);
  Preview preview;
  preview.m_shape = new NiTriShape();
  form->EnsureProperties();
  for (uint32_t i = 0; i < form->GetPropertyCount(); ++i) {
    NiProperty* property = form->GetProperty(i);
    // The shape takes its shader property through a call of its own; a property that is neither
    // shader nor alpha is not shown.
    if (NiDynamicCast<NiShadeProperty>(property) != nullptr) {
      preview.m_shape->SetShaderProperty(property);
    } else if (NiDynamicCast<NiAlphaProperty>(property) != nullptr) {
      preview.m_shape->AttachProperty(property);
    }
  }
  RECT frame = {};
  GetWindowRect(window, &frame);
  auto* viewer = new NiTreeCtrl(nullptr, window, preview.m_shape, Editor::kPropertyWindowTitle,
                                frame.left + Editor::kPropertyWindowOffset, frame.top + Editor::kPropertyWindowOffset,
                                Editor::kPropertyWindowWidth, Editor::kPropertyWindowHeight);
  preview.m_window = viewer->GetFrameWindow();
  // With no frame window there is nothing whose destruction would free the viewer, so it is
  // deleted here and no entry is made.
  if (preview.m_window == nullptr) {
    delete viewer;
    return;
  }
  Previews()[window] = preview;
}

}  // namespace material_object_editor

void VLTMaterialObjectEditor::Install() {
  VLTMaterialObject::DialogFunctions functions;
  functions.m_handleMessage = &HandleMessage;
  functions.m_setFormDialog = &SetFormDialog;
  functions.m_getFormDialog = &GetFormDialog;
  functions.m_closeFormDialog = &CloseFormDialog;
  VLTMaterialObject::SetDialogFunctions(functions);
}

HWND VLTMaterialObjectEditor::GetPropertyWindow(HWND dialog) {
  const auto found = material_object_editor::Previews().find(dialog);
  if (found == material_object_editor::Previews().end() || !IsWindow(found->second.m_window)) return nullptr;
  return found->second.m_window;
}

void VLTMaterialObjectEditor::SetFormDialog(VLTMaterialObject* form, HWND window) {
  using namespace material_object_editor;
  float values[kValueEditCount];
  GetValues(form, values);
  for (int i = 0; i < kValueEditCount; ++i) SetDlgItemFloat(window, kFirstValueEdit + i, values[i], kDecimals);
  QRNColorControl* color = QRNDialog::FindOrAddColorControl(window, ColorIDs());
  if (color != nullptr && color->HasControls()) {
    // A missing control only costs a warning; the rest of the dialog is still filled.
    color->SetColor(PackColor(form->m_singlePassColor));
  } else {
    ReportWarning(WarningCategory::Dialogue, "Failed to create valid fill color control in material object dialog.");
  }
  const bool singlePass = form->HasShaderData();
  CheckDlgButton(window, kSinglePassBox, singlePass ? BST_CHECKED : BST_UNCHECKED);
  EnableForSinglePass(window, singlePass);
  form->QRNForm::SetFormDialog(window);
}

void VLTMaterialObjectEditor::GetFormDialog(VLTMaterialObject* form, HWND window) {
  using namespace material_object_editor;
  float values[kValueEditCount];
  // The form's present values are loaded first, as the fallback for each edit.
  GetValues(form, values);
  for (int i = 0; i < kValueEditCount; ++i) {
    float value = GetDlgItemFloatKeeping(window, kFirstValueEdit + i, values[i], kDecimals);
    // Tested before the clamp, which would let a NaN through and turn an infinity into the
    // maximum. An ordinary value out of range is limited: 5000 as noise UV scale becomes 4096.
    if (!std::isfinite(value)) value = values[i];
    if (kRanges[i].m_limited) value = std::clamp(value, kRanges[i].m_minimum, kRanges[i].m_maximum);
    values[i] = value;
  }
  form->m_falloffScale = values[0];
  form->m_falloffBias = values[1];
  form->m_noiseUVScale = values[2];
  form->m_materialUVScale = values[3];
  // The projection is a direction: made unit length; a zero vector keeps the old one.
  const float length = std::sqrt(values[4] * values[4] + values[5] * values[5] + values[6] * values[6]);
  // (0, 3, 4) has length 5 and is stored as (0, 0.6, 0.8). Squares that overflow make the length
  // infinite, and dividing by it would store a zero vector, so the old direction stays then too.
  if (length > 0.0f && std::isfinite(length)) {
    form->m_projectionVector = NiPoint3(values[4] / length, values[5] / length, values[6] / length);
  }
  form->m_normalDampener = values[7];
  if (QRNColorControl* color = QRNDialog::FindColorControl(window, uint32_t(kRedEdit))) {
    const uint32_t packed = color->GetColor();
    // Byte i is component i, the order PackColor writes.
    for (uint32_t i = 0; i < 3; ++i) form->m_singlePassColor[i] = float((packed >> (8 * i)) & 0xFF) / 255.0f;
  }
  form->SetHasShaderData(IsDlgItemChecked(window, kSinglePassBox));
  form->QRNForm::GetFormDialog(window);
}

bool VLTMaterialObjectEditor::HandleMessage(VLTMaterialObject* form, HWND window, uint32_t message, WPARAM wParam,
                                            LPARAM lParam, INT_PTR* result) {
  using namespace material_object_editor;
  if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
    const int id = LOWORD(wParam);
    if (id == kSinglePassBox) {
      // Only the controls switch here; the form gets the box's state in GetFormDialog.
      EnableForSinglePass(window, IsDlgItemChecked(window, kSinglePassBox));
      return true;
    }
    if (id == kPropertyDataButton) {
      OpenPropertyWindow(form, window);
      if (result != nullptr) *result = TRUE;
      return true;
    }
  }
  if (QRNColorControl* color = QRNDialog::FindColorControl(window, uint32_t(kRedEdit))) {
    if (color->HandleMessage(window, message, wParam, lParam, result)) return true;
  }
  if (message == WM_COMMAND && LOWORD(wParam) == kModelButton && HIWORD(wParam) == BN_CLICKED) {
    // A new model chosen through the model component: its properties replace the material's.
    const std::string modelBefore = form->QRNModel::GetModelPath();
    const bool handled = form->QRNForm::HandleDialogMessage(window, message, wParam, lParam, result);
    // The path was copied before the call because the call may change it. Comparing the two leaves
    // the properties alone when the same model, or none, was chosen.
    if (modelBefore != form->QRNModel::GetModelPath()) form->TakePropertiesFromModel();
    return handled;
  }
  return form->QRNForm::HandleDialogMessage(window, message, wParam, lParam, result);
}

void VLTMaterialObjectEditor::CloseFormDialog(VLTMaterialObject* form, HWND window) {
  material_object_editor::ReleasePreview(window);
  form->QRNForm::CloseFormDialog(window);
}
