/*
 * Carries an effect shader's settings into its dialog and back. Tables pair control numbers with
 * the form's words, flag bits and colours; SetFormDialog and GetFormDialog walk the same tables,
 * so a new row takes effect in both directions. The textures handle their own controls, and the
 * QRNForm part comes last in each pass. HandleMessage offers messages to the colour controls and
 * textures before the form, and CloseFormDialog closes the textures before the form. Install
 * connects these functions to the effect shader class and must run before its dialog can use them.
 */
#include "Mondrel/QRNForms/Objects/QRNEffectShader_Editor.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNColorControl.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNDialogFillers.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Objects/QRNEffectShader.h"
#include "QXMain/MessageHandler.h"

namespace {

using ShaderEditor = QRNEffectShaderEditor;

// m_value is the number stored in the form and travels as the combo entry's item data, so the list
// position carries no meaning: Source Alpha is the third blend mode and stores 5.
struct ShaderChoice {
  uint32_t m_value;
  const char* m_name;
};
constexpr ShaderChoice kShaderBlendModes[] = {
    {1, "Zero"},        {2, "One"},          {5, "Source Alpha"},       {6, "Source Inverted Alpha"},
    {3, "Source Color"}, {4, "Source Inverse Color"}, {7, "Dest Alpha"}, {8, "Dest Inverse Alpha"},
    {9, "Dest Color"},  {10, "Dest Inverse Color"}, {11, "Source Alpha SAT"}};
constexpr ShaderChoice kShaderBlendOperations[] = {
    {1, "Add"}, {2, "Subtract"}, {3, "Reverse Subtract"}, {4, "Minimum"}, {5, "Maximum"}};
constexpr ShaderChoice kShaderMembraneZTests[] = {{3, "Equal To"}, {5, "Greater Than"}, {7, "Greater Than or Equal To"}};
constexpr ShaderChoice kShaderParticleZTests[] = {{4, "Normal"}, {8, "Always Show"}};

// m_offset selects the form's word for GetWord and SetWord. m_count is written by hand in
// kShaderCombos and must equal the length of the choices array, since FillShaderCombo reads that
// many rows.
struct ShaderCombo {
  int m_control;
  uint32_t m_offset;
  const ShaderChoice* m_choices;
  uint32_t m_count;
};
constexpr ShaderCombo kShaderCombos[] = {
    {ShaderEditor::kMembraneSourceBlendCombo, 4, kShaderBlendModes, 11},
    {ShaderEditor::kMembraneDestinationBlendCombo, 92, kShaderBlendModes, 11},
    {ShaderEditor::kParticleSourceBlendCombo, 96, kShaderBlendModes, 11},
    {ShaderEditor::kParticleDestinationBlendCombo, 108, kShaderBlendModes, 11},
    {ShaderEditor::kMembraneBlendOperationCombo, 8, kShaderBlendOperations, 5},
    {ShaderEditor::kParticleBlendOperationCombo, 100, kShaderBlendOperations, 5},
    {ShaderEditor::kMembraneZTestCombo, 12, kShaderMembraneZTests, 3},
    {ShaderEditor::kParticleZTestCombo, 104, kShaderParticleZTests, 2},
};

// Flag boxes; an inverted box shows the shader on while its "no shader" bit is clear.
struct ShaderFlagBox {
  int m_control;
  uint32_t m_flag;
  bool m_inverted;
};
// Bits without a row, such as 0x800, come through a read-back unchanged.
constexpr ShaderFlagBox kShaderFlagBoxes[] = {
    {1007, 0x1, true},      {1010, 0x2, false},     {1011, 0x4, false},   {2301, 0x8, true},
    {1006, 0x10, false},    {1009, 0x20, false},    {1012, 0x40, false},  {1015, 0x80, false},
    {1018, 0x100, false},   {1019, 0x200, false},   {1020, 0x400, false}, {2360, 0x8000, false},
    {1013, 0x10000, false}, {1014, 0x20000, false}, {1016, 0x1000000, false}};

// Float fields go through GetFloat and SetFloat, Unsigned ones through GetWord and SetWord. Depth
// uses GetDepthLimit and SetDepthLimit and ignores the row's offset.
enum class ShaderField : uint8_t { Float, Unsigned, Depth };
// Ties one edit to one field of the form. kEditCount fixes the size of the table, so adding a row
// means raising it too; with too few rows the rest would be zeroed entries.
struct ShaderEdit {
  int m_control;
  uint32_t m_offset;
  ShaderField m_kind;
};
constexpr ShaderField F = ShaderField::Float;
constexpr ShaderField U = ShaderField::Unsigned;
// The 79 edits in the order the dialog writes them.
constexpr ShaderEdit kShaderEdits[ShaderEditor::kEditCount] = {
    {2305, 20, F},  {2306, 24, F},  {2307, 28, F},  {2329, 84, F},  {2308, 32, F},  {2309, 36, F},  {2310, 40, F},
    {2311, 44, F},  {2312, 48, F},  {2429, 388, F}, {2430, 392, F}, {2409, 320, F}, {2411, 324, F}, {2413, 328, F},
    {2410, 332, F}, {2412, 336, F}, {2414, 340, F}, {2326, 52, F},  {2313, 60, F},  {2314, 64, F},  {2315, 68, F},
    {2332, 88, F},  {2316, 72, F},  {2317, 76, F},  {2318, 80, F},  {2361, 112, F}, {2362, 116, F}, {2363, 120, F},
    {2365, 124, F}, {2364, 128, F}, {2380, 132, F}, {2379, 136, F}, {2431, 396, ShaderField::Depth},
    {2416, 348, F}, {2417, 352, F}, {2385, 140, F}, {2387, 224, F}, {2386, 144, F}, {2373, 148, F}, {2374, 152, F},
    {2375, 156, F}, {2376, 160, F}, {2377, 164, F}, {2378, 168, F}, {1002, 172, F}, {2389, 176, F}, {2388, 180, F},
    {2390, 184, F}, {2415, 344, F}, {2381, 200, F}, {2382, 212, F}, {2383, 204, F}, {2384, 216, F}, {2391, 208, F},
    {2392, 220, F}, {2395, 228, F}, {2396, 232, F}, {2393, 236, F}, {2394, 240, F}, {2418, 356, U}, {2419, 360, U},
    {2420, 364, U}, {2421, 368, U}, {2422, 372, U}, {2426, 376, U}, {2427, 380, U}, {2356, 248, F}, {2357, 252, F},
    {2358, 256, F}, {2359, 260, F}, {2398, 272, F}, {1003, 276, U}, {2397, 280, U}, {1005, 284, F}, {2400, 288, F},
    {1004, 292, F}, {2399, 296, F}, {1008, 300, F}, {2401, 304, F}};

// m_ids identifies a colour control both when SetFormDialog makes it and when GetFormDialog looks
// it up again. m_failure is the whole warning text for a control that cannot be made.
struct ShaderColor {
  ColorControlIDs m_ids;
  uint32_t m_offset;
  const char* m_failure;
};
const ShaderColor kShaderColors[] = {
    {ColorControlIDs(2319, 1035, 2320, 2323, 2324, 2325, 2322, 2321), 16,
     "Failed to create valid Fill Color Key 1 control in Effect Shader dialog."},
    {ColorControlIDs(2366, 1041, 2369, 2367, 2368, 2370, 2372, 2371), 312,
     "Failed to create valid Fill Color Key 2 control in Effect Shader dialog."},
    {ColorControlIDs(2402, 1042, 2405, 2403, 2404, 2406, 2408, 2407), 316,
     "Failed to create valid Fill Color Key 3 control in Effect Shader dialog."},
    {ColorControlIDs(1111, 1036, 1112, 1126, 1128, 1129, 1130, 1127), 56,
     "Failed to create valid Edge color control in Effect Shader dialog."},
    {ColorControlIDs(2344, 1039, 2348, 2345, 2347, 2349, 2350, 2346), 188,
     "Failed to create valid particle KeyColor1 color control in Effect Shader dialog."},
    {ColorControlIDs(2337, 1038, 2341, 2338, 2340, 2342, 2343, 2339), 192,
     "Failed to create valid particle KeyColor2 color control in Effect Shader dialog."},
    {ColorControlIDs(2327, 1037, 2334, 2328, 2331, 2335, 2336, 2330), 196,
     "Failed to create valid particle KeyColor3 color control in Effect Shader dialog."},
};

// Refills one combo and selects the entry whose data equals value. The list is emptied first, so a
// second fill adds no duplicates. A membrane Z test of 4, for instance, has no entry, so the combo
// shows Equal To and the next GetFormDialog stores 3.
void FillShaderCombo(HWND window, const ShaderCombo& combo, uint32_t value) {
  HWND control = GetDlgItem(window, combo.m_control);
  if (control == nullptr) return;
  SendMessageA(control, CB_RESETCONTENT, 0, 0);
  for (uint32_t i = 0; i < combo.m_count; ++i) {
    // The number is carried in the pointer-sized item data and is never dereferenced;
    // GetFormDialog casts it back.
    ComboBoxAddItem(control, combo.m_choices[i].m_name, reinterpret_cast<void*>(uintptr_t(combo.m_choices[i].m_value)),
                    false);
  }
  // A value not in the list selects the first entry.
  if (ComboBoxSelectByData(control, reinterpret_cast<void*>(uintptr_t(value))) < 0) ComboBoxSetCurSel(control, 0);
}

void WriteShaderEdit(HWND window, const ShaderEdit& edit, const QRNEffectShader* form) {
  char text[64];
  if (edit.m_kind == ShaderField::Float) {
    SetDlgItemFloat(window, edit.m_control, form->GetFloat(edit.m_offset), 4);
    return;
  }
  const uint32_t value = edit.m_kind == ShaderField::Depth ? form->GetDepthLimit() : form->GetWord(edit.m_offset);
  std::snprintf(text, sizeof text, "%" PRIu32, value);
  SetDlgItemTextA(window, edit.m_control, text);
}

void ReadShaderEdit(HWND window, const ShaderEdit& edit, QRNEffectShader* form) {
  HWND control = GetDlgItem(window, edit.m_control);
  // A dialog without this edit leaves the field as it was.
  if (control == nullptr) return;
  if (edit.m_kind == ShaderField::Float) {
    form->SetFloat(edit.m_offset, GetDlgItemFloat(window, edit.m_control));
    return;
  }
  // A typed negative number wraps as its unsigned 32-bit value (-1 is 4294967295).
  char text[64] = "";
  GetDlgItemTextA(window, edit.m_control, text, sizeof text);
  // strtoll reads 64 bits because long has 32 on Windows, where strtol would stop 4294967295 at
  // 2147483647. Text that does not start with a number gives 0.
  const uint32_t value = uint32_t(std::strtoll(text, nullptr, 10));
  if (edit.m_kind == ShaderField::Depth) {
    // The cast keeps the low 16 bits: 65535 stays as it is, 70000 becomes 4464 and -1 becomes
    // 65535.
    form->SetDepthLimit(uint16_t(value));
  } else {
    form->SetWord(edit.m_offset, value);
  }
}

}  // namespace

void QRNEffectShaderEditor::Install() {
  QRNEffectShader::DialogFunctions functions;
  functions.m_handleMessage = &HandleMessage;
  functions.m_setFormDialog = &SetFormDialog;
  functions.m_getFormDialog = &GetFormDialog;
  functions.m_closeFormDialog = &CloseFormDialog;
  QRNEffectShader::SetDialogFunctions(functions);
}

void QRNEffectShaderEditor::SetFormDialog(QRNEffectShader* form, HWND window) {
  // 1. The blend states.
  for (const ShaderCombo& combo : kShaderCombos) FillShaderCombo(window, combo, form->GetWord(combo.m_offset));
  // 2. The flags.
  const uint32_t flags = form->GetFlags();
  for (const ShaderFlagBox& box : kShaderFlagBoxes) {
    if (GetDlgItem(window, box.m_control) == nullptr) continue;
    const bool set = (flags & box.m_flag) != 0;
    // The comparison flips an inverted box: with bit 0x1 clear, box 1007 gives false != true and
    // is ticked, while box 1010 with 0x2 clear gives false != false and is not.
    CheckDlgButton(window, box.m_control, set != box.m_inverted ? BST_CHECKED : BST_UNCHECKED);
  }
  // 3. The textures.
  for (uint32_t i = 0; i < QRNEffectShader::kTextureCount; ++i) {
    form->GetTexture(QRNEffectShader::Texture(i)).LoadDialog(window);
  }
  // 4. The numbers.
  for (const ShaderEdit& edit : kShaderEdits) WriteShaderEdit(window, edit, form);
  // 5. The colours.
  for (const ShaderColor& color : kShaderColors) {
    QRNColorControl* control = QRNDialog::FindOrAddColorControl(window, color.m_ids);
    if (control == nullptr) {
      // The text goes in as an argument of %s, so a percent sign in it would not be taken as a
      // format. One failed colour does not stop the others.
      ReportWarning(WarningCategory::Shaders, "%s", color.m_failure);
      continue;
    }
    control->SetColor(form->GetWord(color.m_offset));
  }
  // 6. The addon models and the ambient sound.
  if (HWND debris = GetDlgItem(window, kAddonModelsCombo)) {
    // The list must be filled before the selection, which searches the entries for the form's
    // pointer.
    QRNDialog::FillFormComboBox(debris, kFormTypeDEBR, true, true, nullptr, nullptr, nullptr, nullptr);
    ComboBoxSelectByData(debris, form->GetAddonModels());
  }
  if (HWND sounds = GetDlgItem(window, kAmbientSoundCombo)) {
    QRNDialog::FillFormComboBox(sounds, kFormTypeSNDR, true, true, nullptr, nullptr, nullptr, nullptr);
    ComboBoxSelectByData(sounds, form->GetAmbientSound());
  }
  // 7. The form part.
  form->QRNForm::SetFormDialog(window);
}

// Reads the controls back into the form. A combo, flag box or edit that the dialog lacks leaves
// its field unchanged.
void QRNEffectShaderEditor::GetFormDialog(QRNEffectShader* form, HWND window) {
  for (const ShaderCombo& combo : kShaderCombos) {
    HWND control = GetDlgItem(window, combo.m_control);
    // CB_GETCURSEL gives CB_ERR, which is -1, when nothing is selected; the stored word is then
    // kept, as there is no entry to take a value from.
    if (control == nullptr || SendMessageA(control, CB_GETCURSEL, 0, 0) < 0) continue;
    form->SetWord(combo.m_offset, uint32_t(reinterpret_cast<uintptr_t>(ComboBoxGetSelectedData(control))));
  }
  uint32_t flags = form->GetFlags();
  for (const ShaderFlagBox& box : kShaderFlagBoxes) {
    if (GetDlgItem(window, box.m_control) == nullptr) continue;
    const bool ticked = IsDlgItemChecked(window, box.m_control);
    // The same comparison as in SetFormDialog, run backwards: ticking box 1007 gives true != true,
    // so bit 0x1 is cleared, and unticking it sets the bit.
    flags = ticked != box.m_inverted ? flags | box.m_flag : flags & ~box.m_flag;
  }
  form->SetFlags(flags);
  for (uint32_t i = 0; i < QRNEffectShader::kTextureCount; ++i) {
    form->GetTexture(QRNEffectShader::Texture(i)).GetComponentDialog(window);
  }
  for (const ShaderEdit& edit : kShaderEdits) ReadShaderEdit(window, edit, form);
  for (const ShaderColor& color : kShaderColors) {
    // A control that could not be built leaves its colour as it was.
    if (QRNColorControl* control = QRNDialog::FindUsableColorControl(window, color.m_ids)) {
      form->SetWord(color.m_offset, control->GetColor());
    }
  }
  if (HWND debris = GetDlgItem(window, kAddonModelsCombo)) {
    auto* chosen = static_cast<QRNForm*>(ComboBoxGetSelectedData(debris));
    // The item data is an untyped pointer, so the form's type is checked before it is stored; an
    // entry without a form, or with one of another type, clears the reference.
    form->SetAddonModels(chosen != nullptr && chosen->GetFormType() == kFormTypeDEBR ? chosen : nullptr);
  }
  if (HWND sounds = GetDlgItem(window, kAmbientSoundCombo)) {
    auto* chosen = static_cast<QRNForm*>(ComboBoxGetSelectedData(sounds));
    form->SetAmbientSound(chosen != nullptr && chosen->GetFormType() == kFormTypeSNDR ? chosen : nullptr);
  }
  form->QRNForm::GetFormDialog(window);
}

// The first part that handles a message ends the search, so the order decides which one gets a
// message that several could answer. What neither a colour control nor a texture takes goes to
// QRNForm.
bool QRNEffectShaderEditor::HandleMessage(QRNEffectShader* form, HWND window, uint32_t message, WPARAM wParam,
                                          LPARAM lParam, INT_PTR* result) {
  if (QRNDialog::HandleColorControls(window, message, wParam, lParam, result)) return true;
  for (uint32_t i = 0; i < QRNEffectShader::kTextureCount; ++i) {
    if (form->GetTexture(QRNEffectShader::Texture(i)).HandleComponentDialogMessage(window, message, wParam, lParam,
                                                                                   result)) {
      return true;
    }
  }
  return form->QRNForm::HandleDialogMessage(window, message, wParam, lParam, result);
}

// The textures are closed first and the form part last, the same order in which SetFormDialog
// loads them.
void QRNEffectShaderEditor::CloseFormDialog(QRNEffectShader* form, HWND window) {
  for (uint32_t i = 0; i < QRNEffectShader::kTextureCount; ++i) {
    form->GetTexture(QRNEffectShader::Texture(i)).CloseComponentDialog(window);
  }
  form->QRNForm::CloseFormDialog(window);
}
