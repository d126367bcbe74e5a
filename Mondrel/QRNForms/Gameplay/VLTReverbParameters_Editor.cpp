/*
 * Runs the reverb parameters' dialog, where a table row ties an edit and a trackbar to one field
 * of the form's data. The trackbar holds the working value: typed numbers are pushed into it, and
 * GetFormDialog and the play button read the fields from it. The field is the trackbar position
 * plus the row's offset, and the shown number is the field times the row's factor. A chosen preset
 * goes the other way, into the form first and then to the controls. The test sound and its handle
 * are shared by the whole file and reset when a dialog closes.
 */
#include "Mondrel/QRNForms/Gameplay/VLTReverbParameters_Editor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "Mondrel/QRNForms/Gameplay/VLTSoundDescriptorForm_Editor.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/Pickers/QRNDialogPickers.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Gameplay/VLTReverbParameters.h"
#include "QRNShared/QRNForms/Gameplay/VLTSoundDescriptorForm.h"
#include "QXAudio/QXAudioManager.h"
#include "QXAudio/QXSoundHandle.h"

#include "Platform/Win32/Win32CommonControls.h"

namespace {

using Reverb = VLTReverbParametersEditor;

// Not owned; null until a sound is chosen or set. CloseFormDialog clears it, so a choice does not
// outlast the dialog.
VLTSoundDescriptorForm* g_reverbTestSound = nullptr;

// Built on first use, not at start-up. Play, stop and the playing test share this one handle.
QXSoundHandle& TestSoundHandle() {
  static QXSoundHandle handle;
  return handle;
}

// Gives -1 for a control that is not a row's edit, which is how HandleMessage tells the rows'
// edits from other controls.
int FindReverbRowOfEdit(int id) {
  for (uint32_t i = 0; i < Reverb::kRowCount; ++i) {
    if (Reverb::kRows[i].m_edit == id) return int(i);
  }
  return -1;
}

int FindReverbRowOfTrackbar(int id) {
  for (uint32_t i = 0; i < Reverb::kRowCount; ++i) {
    if (Reverb::kRows[i].m_trackbar == id) return int(i);
  }
  return -1;
}

// Takes the field's value, with the offset already in it: 85 with factor 0.01 and two decimals
// shows 0.85. Setting the text sends EN_CHANGE, so TakeReverbEditValue reads the number straight
// back.
void ShowReverbRowValue(HWND window, const Reverb::Row& row, int value) {
  char text[32];
  std::snprintf(text, sizeof(text), "%.*f", row.m_decimals, double(float(value) * row.m_factor));
  SetDlgItemTextA(window, row.m_edit, text);
}

int GetReverbRowPosition(HWND window, const Reverb::Row& row) { return TrackbarGetPosition(window, row.m_trackbar); }

void ReadReverbRows(VLTReverbParameters* form, HWND window) {
  for (uint32_t i = 0; i < Reverb::kRowCount; ++i) {
    // A room filter at position 40 with offset -100 is stored as -60; ShowReverbRows does the
    // reverse.
    Reverb::SetField(*form, i, GetReverbRowPosition(window, Reverb::kRows[i]) + Reverb::kRows[i].m_offset);
  }
}

// Every row's edit and trackbar from the form's data.
void ShowReverbRows(VLTReverbParameters* form, HWND window) {
  for (uint32_t i = 0; i < Reverb::kRowCount; ++i) {
    const Reverb::Row& row = Reverb::kRows[i];
    ShowReverbRowValue(window, row, Reverb::GetField(*form, i));
    TrackbarSetPosition(window, row.m_trackbar, Reverb::GetField(*form, i) - row.m_offset);
  }
}

// The edit's number (shown units) into the row: clamped, written back when clamped, the trackbar moved.
void TakeReverbEditValue(HWND window, const Reverb::Row& row) {
  char text[32] = {};
  GetDlgItemTextA(window, row.m_edit, text, sizeof(text));
  const float shown = float(std::atof(text));
  // Rounded, not cut, so that the shown text leads back to the same step: a reflect delay of 3 is
  // 3 * 1.2 = 3.6, shown as 4, and 4 / 1.2 = 3.33 gives 3 again.
  const int number = int(std::lround(shown / row.m_factor));
  // The table's limits are trackbar positions, so the offset is added before comparing them with a
  // field: reflections run from 0 - 100 = -100 to 110 - 100 = 10, and a typed 30 becomes 10.
  const int clamped = std::clamp(number, row.m_minimum + row.m_offset, row.m_maximum + row.m_offset);
  // A number within the limits is left as typed. A rewritten one comes back through EN_CHANGE
  // already in range, which ends the loop.
  if (clamped != number) ShowReverbRowValue(window, row, clamped);
  TrackbarSetPosition(window, row.m_trackbar, clamped - row.m_offset);
}

bool TestSoundIsPlaying() { return g_reverbTestSound != nullptr && TestSoundHandle().IsPlaying(); }

// Does nothing without an audio manager. The manager is given the form, not the controls, so
// callers run ReadReverbRows first.
void ApplyReverb(VLTReverbParameters* form) {
  if (QXAudioManager* audio = QXAudioManager::GetSingletonOrNull()) audio->SetReverb(form, 0);
}

void ChooseTestSound(HWND window) {
  char caption[512] = {};
  GetDlgItemTextA(window, Reverb::kChooseTestSoundButton, caption, sizeof(caption));
  QXTArray<QRNForm*> candidates;
  VLTSoundDescriptorFormEditor::CollectForms(kFormTypeSNDR, candidates);
  // The button's caption doubles as the record of the current choice. If no form is found by it,
  // the first candidate is offered, or null when there are none.
  QRNForm* current = QRNForm::LookupByEditorID(caption);
  if (current == nullptr && candidates.GetSize() > 0) current = candidates[0];
  auto* chosen = dynamic_cast<VLTSoundDescriptorForm*>(
      QRNDialog::ShowFormSelectionDialog(window, current, &candidates, nullptr, nullptr, false));
  // A null result, or a form of another type, leaves the earlier sound and the buttons as they
  // were.
  if (chosen == nullptr) return;
  Reverb::SetTestSound(chosen);
  SetDlgItemTextA(window, Reverb::kChooseTestSoundButton, chosen->GetFormEditorID());
  EnableDlgItem(window, Reverb::kPlayButton, true);
  EnableDlgItem(window, Reverb::kStopButton, true);
}

}  // namespace

// clang-format off
const VLTReverbParametersEditor::Row VLTReverbParametersEditor::kRows[kRowCount] = {
    {5745, 5744, 1.0f,  0, 0,    100, 20000},  // decay time
    {5751, 5750, 1.0f,  0, 0,    20,  20000},  // HF reference
    {5753, 5754, 1.0f,  0, -100, 0,   100},    // room filter
    {5764, 5759, 1.0f,  0, -100, 0,   100},    // room HF filter
    {5041, 5761, 1.0f,  0, -100, 0,   110},    // reflections
    {5758, 5757, 1.0f,  0, -100, 0,   120},    // reverb amp
    {5747, 5746, 0.01f, 2, 0,    10,  200},    // decay HF ratio
    {5756, 5755, 1.2f,  0, 0,    0,   250},    // reflect delay
    {5748, 5749, 1.0f,  0, 0,    0,   100},    // reverb delay
    {5040, 5752, 1.0f,  0, 0,    0,   100},    // diffusion
    {5743, 5742, 1.0f,  0, 0,    0,   100},    // density
};
// clang-format on

void VLTReverbParametersEditor::Install() {
  VLTReverbParameters::DialogFunctions functions;
  functions.m_handleMessage = &HandleMessage;
  functions.m_setFormDialog = &SetFormDialog;
  functions.m_getFormDialog = &GetFormDialog;
  functions.m_closeFormDialog = &CloseFormDialog;
  VLTReverbParameters::SetDialogFunctions(functions);
}

VLTSoundDescriptorForm* VLTReverbParametersEditor::GetTestSound() { return g_reverbTestSound; }

void VLTReverbParametersEditor::SetTestSound(VLTSoundDescriptorForm* sound) { g_reverbTestSound = sound; }

// The case numbers are indices into kRows, so the table and both switches must keep the same
// order.
int VLTReverbParametersEditor::GetField(const VLTReverbParameters& form, uint32_t row) {
  const VLTReverbParameters::Data& data = form.GetData();
  switch (row) {
    case 0: return data.m_decayTime;
    case 1: return data.m_hfReference;
    case 2: return data.m_roomFilter;
    case 3: return data.m_roomHFFilter;
    case 4: return data.m_reflections;
    case 5: return data.m_reverbAmp;
    case 6: return data.m_decayHFRatio;
    case 7: return data.m_reflectDelay;
    case 8: return data.m_reverbDelay;
    case 9: return data.m_diffusion;
    case 10: return data.m_density;
    default: return 0;
  }
}

// The casts do not check the value. The table's ranges keep it within the field's type (-100 to 20
// for int8_t, up to 250 for uint8_t, up to 20000 for uint16_t); a range widened past that would
// wrap here.
void VLTReverbParametersEditor::SetField(VLTReverbParameters& form, uint32_t row, int value) {
  VLTReverbParameters::Data& data = form.GetData();
  switch (row) {
    case 0: data.m_decayTime = uint16_t(value); break;
    case 1: data.m_hfReference = uint16_t(value); break;
    case 2: data.m_roomFilter = int8_t(value); break;
    case 3: data.m_roomHFFilter = int8_t(value); break;
    case 4: data.m_reflections = int8_t(value); break;
    case 5: data.m_reverbAmp = int8_t(value); break;
    case 6: data.m_decayHFRatio = uint8_t(value); break;
    case 7: data.m_reflectDelay = uint8_t(value); break;
    case 8: data.m_reverbDelay = uint8_t(value); break;
    case 9: data.m_diffusion = uint8_t(value); break;
    case 10: data.m_density = uint8_t(value); break;
    default: break;
  }
}

void VLTReverbParametersEditor::SetFormDialog(VLTReverbParameters* form, HWND window) {
  form->QRNForm::SetFormDialog(window);
  for (uint32_t i = 0; i < kRowCount; ++i) {
    const Row& row = kRows[i];
    // Ranges come before positions, since a trackbar clamps a position to the range it has: a
    // decay time of 5000 would stop at 100 under the default range of 0 to 100.
    TrackbarSetRange(window, row.m_trackbar, row.m_minimum, row.m_maximum);
  }
  ShowReverbRows(form, window);
  HWND presets = GetDlgItem(window, kPresetCombo);
  SendMessageA(presets, CB_RESETCONTENT, 0, 0);
  ComboBoxAddItem(presets, "Choose Template", nullptr, true);
  for (uint32_t i = 0; i < VLTReverbParameters::kPresetCount; ++i) {
    // Presets carry their index plus one, so the null data of the heading entry cannot be mistaken
    // for preset 0.
    ComboBoxAddItem(presets, VLTReverbParameters::kPresets[i].m_name, reinterpret_cast<void*>(uintptr_t(i + 1)), true);
  }
  ComboBoxSetCurSel(presets, 0);
  // A sound set through SetTestSound before the dialog opened can be played without choosing it
  // again.
  if (g_reverbTestSound != nullptr) {
    SetDlgItemTextA(window, kChooseTestSoundButton, g_reverbTestSound->GetFormEditorID());
    EnableDlgItem(window, kPlayButton, true);
    EnableDlgItem(window, kStopButton, true);
  }
}

void VLTReverbParametersEditor::GetFormDialog(VLTReverbParameters* form, HWND window) {
  form->QRNForm::GetFormDialog(window);
  ReadReverbRows(form, window);
}

void VLTReverbParametersEditor::CloseFormDialog(VLTReverbParameters* form, HWND window) {
  form->QRNForm::CloseFormDialog(window);
  g_reverbTestSound = nullptr;
  // Otherwise the preview could play on with no dialog left to stop it.
  TestSoundHandle().Stop();
}

bool VLTReverbParametersEditor::HandleMessage(VLTReverbParameters* form, HWND window, uint32_t message, WPARAM wParam,
                                              LPARAM lParam, INT_PTR* result) {
  if (message == WM_COMMAND) {
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    if (id == kPresetCombo && code == CBN_SELCHANGE) {
      const auto preset = uint32_t(reinterpret_cast<uintptr_t>(ComboBoxGetSelectedData(GetDlgItem(window, id))));
      if (preset >= 1 && preset <= VLTReverbParameters::kPresetCount) {
        // Replaces the form's whole data at once, without waiting for GetFormDialog.
        form->GetData() = VLTReverbParameters::kPresets[preset - 1].m_data;
        ShowReverbRows(form, window);
      }
    } else if (id == kPresetCombo && code == CBN_KILLFOCUS) {
      // The combo applies a preset and does not record which one is in use. Setting the selection
      // from code sends no CBN_SELCHANGE, so the values stay.
      ComboBoxSetCurSel(GetDlgItem(window, id), 0);
    } else if (code == EN_CHANGE && FindReverbRowOfEdit(id) >= 0) {
      TakeReverbEditValue(window, kRows[FindReverbRowOfEdit(id)]);
      return true;
    } else if (code == BN_CLICKED && id == kChooseTestSoundButton) {
      ChooseTestSound(window);
      return true;
    } else if (code == BN_CLICKED && id == kPlayButton && g_reverbTestSound != nullptr) {
      // The form takes the trackbars' values here, ahead of GetFormDialog, because ApplyReverb
      // passes the form on.
      ReadReverbRows(form, window);
      ApplyReverb(form);
      VLTSoundDescriptorFormEditor::PlayPreview(TestSoundHandle(), g_reverbTestSound);
      return true;
    } else if (code == BN_CLICKED && id == kStopButton) {
      TestSoundHandle().Stop();
      return true;
    }
  }
  // A null lParam means the window's own scroll bar, not a trackbar.
  if ((message == WM_HSCROLL || message == WM_VSCROLL) && lParam != 0) {
    const int code = LOWORD(wParam);
    const int row = FindReverbRowOfTrackbar(GetDlgCtrlID(reinterpret_cast<HWND>(lParam)));
    if (row >= 0 && (code == TB_PAGEUP || code == TB_PAGEDOWN || code == TB_THUMBPOSITION || code == TB_THUMBTRACK)) {
      ShowReverbRowValue(window, kRows[row], GetReverbRowPosition(window, kRows[row]) + kRows[row].m_offset);
      // While the test sound plays, a drag is applied at once; otherwise the form keeps its values
      // until it is read back or played.
      if (TestSoundIsPlaying()) {
        ReadReverbRows(form, window);
        ApplyReverb(form);
      }
      return true;
    }
  }
  return form->QRNForm::HandleDialogMessage(window, message, wParam, lParam, result);
}
