/*
 * Runs the sound output's dialog: distance attenuation and reverb send as trackbars paired with
 * edits, and speaker levels shown one row at a time in eight edits. The trackbars are what gets
 * read into the form, so typed numbers are first copied to them. Speaker rows are stored before
 * the channel or input number changes and shown afterwards, which makes the form hold rows that
 * are out of sight. Both data blocks are kept while the dialog is open, whatever the boxes say,
 * and those not needed are dropped on closing.
 */
#include "Mondrel/QRNForms/Gameplay/VLTSoundOutput_Editor.h"

#include <algorithm>
#include <cmath>

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "QRNShared/QRNForms/Gameplay/VLTSoundDescriptorForm.h"
#include "QRNShared/QRNForms/Gameplay/VLTSoundOutput.h"
#include "QXCore/QXAssert.h"

#include "Platform/Win32/Win32CommonControls.h"

namespace {

using OutputPage = VLTSoundOutputEditor;

// A trackbar and the edit that shows its position.
struct OutputBarEdit {
  int m_bar;
  int m_edit;
};
// One table drives enabling, typing and dragging. The curve edits run downwards while the bars run
// upwards (first bar with 2630, fifth with 2626), and must stay in the same order as kCurveEdits.
const OutputBarEdit kOutputBarEdits[] = {
    {OutputPage::kMinimumBar, OutputPage::kMinimumEdit},
    {OutputPage::kMaximumBar, OutputPage::kMaximumEdit},
    {OutputPage::kFirstCurveBar + 0, 2630},
    {OutputPage::kFirstCurveBar + 1, 2629},
    {OutputPage::kFirstCurveBar + 2, 2628},
    {OutputPage::kFirstCurveBar + 3, 2627},
    {OutputPage::kFirstCurveBar + 4, 2626},
    {OutputPage::kReverbBar, OutputPage::kReverbEdit},
};

// A row is eight neighbouring levels that begin at the offset for this channel count and input.
// The Ensure call also makes the array exist, which CloseFormDialog relies on.
void ShowSpeakerRow(VLTSoundOutput* form, HWND window, int channels, int input) {
  const VLTSoundOutput::SpeakerLevels& levels = form->EnsureSpeakerLevels();
  const uint32_t row = VLTSoundOutput::GetRowOffset(uint32_t(channels), uint32_t(input));
  for (int i = 0; i < 8; ++i) SetDlgItemInt(window, OutputPage::kFirstSpeakerEdit + i, levels[row + i], FALSE);
}

void StoreSpeakerRow(VLTSoundOutput* form, HWND window, int channels, int input) {
  VLTSoundOutput::SpeakerLevels& levels = form->EnsureSpeakerLevels();
  const uint32_t row = VLTSoundOutput::GetRowOffset(uint32_t(channels), uint32_t(input));
  for (int i = 0; i < 8; ++i) {
    BOOL ok = FALSE;
    const UINT value = GetDlgItemInt(window, OutputPage::kFirstSpeakerEdit + i, &ok, FALSE);
    // An edit without a readable number counts as 0. The limit is applied before narrowing to a
    // byte: 300 becomes 100, whereas a bare cast would give 44.
    levels[row + i] = uint8_t(std::min<UINT>(ok ? value : 0, 100));
  }
}

void EnableSpeakerControls(HWND window, bool enable) {
  for (int i = 0; i < 8; ++i) EnableDlgItem(window, OutputPage::kFirstSpeakerEdit + i, enable);
  for (int id : {OutputPage::kChannelsUpDown, OutputPage::kChannelsEdit, OutputPage::kInputUpDown, OutputPage::kInputEdit}) {
    EnableDlgItem(window, id, enable);
  }
}

void EnableDistanceControls(HWND window, bool enable) {
  for (const OutputBarEdit& pair : kOutputBarEdits) {
    // The reverb send does not depend on attenuation, so its bar and edit stay usable.
    if (pair.m_bar == OutputPage::kReverbBar) continue;
    EnableDlgItem(window, pair.m_bar, enable);
    EnableDlgItem(window, pair.m_edit, enable);
  }
}

void ShowOutputAttenuation(VLTSoundOutput* form, HWND window) {
  const VLTSoundOutput::DynamicAttenuationCharacteristics& attenuation = form->EnsureAttenuation();
  TrackbarSetPosition(window, OutputPage::kMinimumBar, int(attenuation.m_minimumDistance));
  TrackbarSetPosition(window, OutputPage::kMaximumBar, int(attenuation.m_maximumDistance));
  // The edits show whole numbers cut from floats, so 100.7 appears as 100, and a negative distance
  // appears as 0.
  SetDlgItemInt(window, OutputPage::kMinimumEdit, UINT(std::max(0, int(attenuation.m_minimumDistance))), FALSE);
  SetDlgItemInt(window, OutputPage::kMaximumEdit, UINT(std::max(0, int(attenuation.m_maximumDistance))), FALSE);
  for (int i = 0; i < 5; ++i) {
    TrackbarSetPosition(window, OutputPage::kFirstCurveBar + i, attenuation.m_curve[i]);
    SetDlgItemInt(window, OutputPage::kCurveEdits[i], attenuation.m_curve[i], FALSE);
  }
}

// Reads the bars and not the edits; TakeOutputEdits keeps the bars up to date while the user
// types.
void ReadOutputAttenuation(VLTSoundOutput* form, HWND window) {
  VLTSoundOutput::DynamicAttenuationCharacteristics& attenuation = form->EnsureAttenuation();
  attenuation.m_minimumDistance = float(TrackbarGetPosition(window, OutputPage::kMinimumBar));
  attenuation.m_maximumDistance = float(TrackbarGetPosition(window, OutputPage::kMaximumBar));
  for (int i = 0; i < 5; ++i) {
    attenuation.m_curve[i] = uint8_t(std::clamp(TrackbarGetPosition(window, OutputPage::kFirstCurveBar + i), 0, 100));
  }
}

// Every trackbar from its edit, the edit's number clamped to the trackbar's range (and rewritten when clamped).
void TakeOutputEdits(HWND window) {
  for (const OutputBarEdit& pair : kOutputBarEdits) {
    HWND bar = GetDlgItem(window, pair.m_bar);
    const int minimum = int(SendMessageA(bar, TBM_GETRANGEMIN, 0, 0));
    const int maximum = int(SendMessageA(bar, TBM_GETRANGEMAX, 0, 0));
    BOOL ok = FALSE;
    // Read as signed, so that -5 is understood as a number and then raised to the bar's minimum.
    const int value = int(GetDlgItemInt(window, pair.m_edit, &ok, TRUE));
    const int clamped = std::clamp(ok ? value : 0, minimum, maximum);
    // An emptied edit is left empty, so the user can go on typing, while its bar moves as if 0 had
    // been entered. The rewrite raises EN_CHANGE and comes back here through HandleMessage; that
    // pass finds the number in range, so the recursion ends. Example: with a range of 0-1024, 2000
    // is rewritten as 1024.
    if (ok && clamped != value) SetDlgItemInt(window, pair.m_edit, UINT(clamped), TRUE);
    // TBM_SETPOS sends no scroll message, so moving the bar does not write to the edit again.
    SendMessageA(bar, TBM_SETPOS, TRUE, clamped);
  }
}

}  // namespace

// Index i belongs to curve point i and to the bar kFirstCurveBar + i.
const int VLTSoundOutputEditor::kCurveEdits[5] = {2630, 2629, 2628, 2627, 2626};

void VLTSoundOutputEditor::Install() {
  VLTSoundOutput::DialogFunctions functions;
  functions.m_handleMessage = &HandleMessage;
  functions.m_setFormDialog = &SetFormDialog;
  functions.m_getFormDialog = &GetFormDialog;
  functions.m_closeFormDialog = &CloseFormDialog;
  VLTSoundOutput::SetDialogFunctions(functions);
}

void VLTSoundOutputEditor::SetFormDialog(VLTSoundOutput* form, HWND window) {
  form->QRNForm::SetFormDialog(window);
  const uint32_t flags = form->GetOutputFlags();
  CheckDlgButton(window, kRumbleBox, (flags & VLTSoundOutput::kFlagAllowsRumble) != 0 ? BST_CHECKED : BST_UNCHECKED);
  const bool attenuates = (flags & VLTSoundOutput::kFlagAttenuates) != 0;
  CheckDlgButton(window, kAttenuatesBox, attenuates ? BST_CHECKED : BST_UNCHECKED);
  // A setting of zero or less would leave the bar without a usable range, so a fixed limit takes
  // its place.
  const int maxMinimum = iMaxMinDistance.GetInt() > 0 ? iMaxMinDistance.GetInt() : 1024;
  const int maxMaximum = iMaxMaxDistance.GetInt() > 0 ? iMaxMaxDistance.GetInt() : 40960;
  // Ranges come before positions, because a trackbar cuts a position to its range and
  // TakeOutputEdits cuts the numbers to it too.
  TrackbarSetRange(window, kMinimumBar, 0, maxMinimum);
  TrackbarSetRange(window, kMaximumBar, 0, maxMaximum);
  for (int i = 0; i < 5; ++i) TrackbarSetRange(window, kFirstCurveBar + i, 0, 100);
  TrackbarSetRange(window, kReverbBar, 0, 100);
  if (attenuates) ShowOutputAttenuation(form, window);
  // Needed even when attenuation is off: the box may be ticked later, and CloseFormDialog asserts
  // that the data exists.
  form->EnsureAttenuation();
  EnableDistanceControls(window, attenuates);
  // For a higher output type neither radio button is set here, and GetFormDialog keeps the type
  // when neither is checked.
  if (form->GetOutputType() <= VLTSoundOutput::kOutputSpeakers) {
    CheckRadioButton(window, kHRTFRadio, kSpeakersRadio, form->UsesHRTF() ? kHRTFRadio : kSpeakersRadio);
  }
  // Starts at one channel and input 0, the same row that ShowSpeakerRow fills in below.
  UpDownSetup(window, kChannelsUpDown, kChannelsEdit, 1, 2, 1);
  UpDownSetup(window, kInputUpDown, kInputEdit, 0, 1, 0);
  TrackbarSetPosition(window, kReverbBar, int(form->GetReverbSend()));
  SetDlgItemInt(window, kReverbEdit, form->GetReverbSend(), FALSE);
  ShowSpeakerRow(form, window, 1, 0);
  EnableSpeakerControls(window, form->UsesSpeakerOutput());
}

void VLTSoundOutputEditor::GetFormDialog(VLTSoundOutput* form, HWND window) {
  form->QRNForm::GetFormDialog(window);
  uint32_t flags = form->GetOutputFlags() & ~(VLTSoundOutput::kFlagAttenuates | VLTSoundOutput::kFlagAllowsRumble);
  if (IsDlgButtonChecked(window, kAttenuatesBox) == BST_CHECKED) flags |= VLTSoundOutput::kFlagAttenuates;
  if (IsDlgButtonChecked(window, kRumbleBox) == BST_CHECKED) flags |= VLTSoundOutput::kFlagAllowsRumble;
  form->SetOutputFlags(flags);
  if (IsDlgButtonChecked(window, kSpeakersRadio) == BST_CHECKED) form->SetOutputType(VLTSoundOutput::kOutputSpeakers);
  if (IsDlgButtonChecked(window, kHRTFRadio) == BST_CHECKED) form->SetOutputType(VLTSoundOutput::kOutputHRTF);
  // With the box clear, the distances and curve keep the values stored when it was unticked.
  if ((flags & VLTSoundOutput::kFlagAttenuates) != 0) ReadOutputAttenuation(form, window);
  form->SetReverbSend(uint32_t(std::clamp(TrackbarGetPosition(window, kReverbBar), 0, 100)));
  // Storing the visible row is enough, as the others were stored when the user stepped away from
  // them.
  StoreSpeakerRow(form, window, UpDownGetPosition(window, kChannelsUpDown), UpDownGetPosition(window, kInputUpDown));
}

// Frees the blocks that the form's final type and flags don't use. This waits until closing so
// that values survive switching a box or radio button back and forth.
void VLTSoundOutputEditor::CloseFormDialog(VLTSoundOutput* form, HWND window) {
  form->QRNForm::CloseFormDialog(window);
  QX_ASSERT(form->GetSpeakerLevels() != nullptr, "Speaker array should have been allocated on dialog load.");
  QX_ASSERT(form->GetAttenuation() != nullptr, "Attenuation data should have been allocated on dialog load");
  if (form->GetOutputType() != VLTSoundOutput::kOutputSpeakers) form->DropSpeakerLevels();
  if ((form->GetOutputFlags() & VLTSoundOutput::kFlagAttenuates) == 0) form->DropAttenuation();
}

bool VLTSoundOutputEditor::HandleMessage(VLTSoundOutput* form, HWND window, uint32_t message, WPARAM wParam,
                                         LPARAM lParam, INT_PTR* result) {
  if (message == WM_NOTIFY && lParam != 0) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    // UDN_DELTAPOS arrives before the position changes, so the positions read below still name the
    // row on screen.
    if (header->code == UDN_DELTAPOS && (header->idFrom == UINT_PTR(kInputUpDown) || header->idFrom == UINT_PTR(kChannelsUpDown))) {
      const auto* delta = reinterpret_cast<const NMUPDOWN*>(lParam);
      const int next = delta->iPos + delta->iDelta;
      const int channels = UpDownGetPosition(window, kChannelsUpDown);
      const int input = UpDownGetPosition(window, kInputUpDown);
      // An input must stay below the channel count: with one channel, stepping from 0 to 1 is
      // refused; with two it is allowed, but 2 is not. The channel count itself stops at 2.
      const bool refused = header->idFrom == UINT_PTR(kInputUpDown) ? next >= channels : next > 2;
      if (refused) {
        if (result != nullptr) *result = 1;
        // A dialog procedure hands its answer back through DWLP_MSGRESULT; a nonzero value makes
        // the up-down control keep its position.
        SetWindowLongPtrA(window, DWLP_MSGRESULT, 1);
        return true;
      }
      // Saves the visible levels while the old position is still known, then returns false to let
      // the step happen.
      StoreSpeakerRow(form, window, channels, input);
      return false;
    }
    return false;
  }
  if ((message == WM_HSCROLL || message == WM_VSCROLL) && lParam != 0) {
    const int code = LOWORD(wParam);
    const int id = GetDlgCtrlID(reinterpret_cast<HWND>(lParam));
    if (code == TB_PAGEUP || code == TB_PAGEDOWN || code == TB_THUMBPOSITION || code == TB_THUMBTRACK) {
      for (const OutputBarEdit& pair : kOutputBarEdits) {
        // Writing the edit raises EN_CHANGE, which sets the bar from the edit again; both hold the
        // same number by then.
        if (pair.m_bar == id) SetDlgItemInt(window, pair.m_edit, UINT(TrackbarGetPosition(window, id)), FALSE);
      }
    }
    if (id == kChannelsUpDown) {
      const int channels = UpDownGetPosition(window, kChannelsUpDown);
      const int input = UpDownGetPosition(window, kInputUpDown);
      if (channels < input) {
        UpDownSetup(window, kInputUpDown, kInputEdit, 0, 1, channels - 1);
      } else {
        ShowSpeakerRow(form, window, channels, input);
      }
    } else if (id == kInputUpDown) {
      // The scroll message follows the change of position, so this shows the new row, after
      // UDN_DELTAPOS stored the old one.
      ShowSpeakerRow(form, window, UpDownGetPosition(window, kChannelsUpDown), UpDownGetPosition(window, kInputUpDown));
    }
    return false;
  }
  if (message == WM_COMMAND) {
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    if (code == BN_CLICKED && id == kAttenuatesBox) {
      const bool checked = IsDlgButtonChecked(window, kAttenuatesBox) == BST_CHECKED;
      if (checked) {
        ShowOutputAttenuation(form, window);
      } else {
        // Keeps the bars' values in the form before the controls are disabled, so ticking the box
        // again brings them back.
        ReadOutputAttenuation(form, window);
      }
      EnableDistanceControls(window, checked);
    } else if (code == BN_CLICKED && (id == kHRTFRadio || id == kSpeakersRadio)) {
      EnableSpeakerControls(window, IsDlgButtonChecked(window, kSpeakersRadio) == BST_CHECKED);
    } else if (code == EN_CHANGE) {
      for (const OutputBarEdit& pair : kOutputBarEdits) {
        if (pair.m_edit == id) {
          // One call updates the whole table, so the search can stop at the first match.
          TakeOutputEdits(window);
          break;
        }
      }
    }
  }
  return form->QRNForm::HandleDialogMessage(window, message, wParam, lParam, result);
}
