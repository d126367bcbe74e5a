/*
 * Edits an image space modifier's tracks at one shared clock time and shows the result through a
 * preview instance. A command finds its track in the two control tables, writes a key or a data
 * field, and in many cases calls FillDialog to show the values at the current time again. The
 * clock is static in the modifier class; g_state holds the window, the preview, the playback flag
 * and the edit bookkeeping. SetFormDialog creates the preview and the timer that moves the clock
 * during a test, and CloseFormDialog stops the test and lets the preview go.
 */
#include "Mondrel/QRNForms/ImageSpaceModifierDialog.h"

#include <cfloat>
#include <cstdio>

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/DialogExtraData.h"
#include "Mondrel/misc/DialogFramework/IDListViewDialog.h"
#include "Mondrel/misc/DialogFramework/QRNColorControl.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindow.h"
#include "Platform/Gamebryo/NiPointer.h"
#include "Platform/Win32/Win32CommonControls.h"
#include "Platform/Win32/Win32Controls.h"
#include "Platform/Win32/Win32Gdi.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/Sky/Sky.h"
#include "QRNShared/QRNForms/World/ImageSpaceModifierInstanceForm.h"
#include "QRNShared/QRNForms/World/QRNImageSpaceModifier.h"
#include "QXCore/QXAssert.h"

namespace {

using Modifier = QRNImageSpaceModifier;

constexpr int kDecimals = 4;

// A float track's edit, its X button, and the range its edit takes.
struct TrackEdit {
  int m_edit;
  int m_xButton;
  uint32_t m_track;
  float m_minimum;
  float m_maximum;
};

// Parameters 0-7 and 17-19, multiply then add column (track 2p + column);
// their edits take the whole float range.
constexpr TrackEdit kTrackEdits[] = {
    {2372, 2363, 0, -FLT_MAX, FLT_MAX},   {2380, 2392, 1, -FLT_MAX, FLT_MAX},
    {2373, 2364, 2, -FLT_MAX, FLT_MAX},   {2381, 2393, 3, -FLT_MAX, FLT_MAX},
    {2375, 2365, 4, -FLT_MAX, FLT_MAX},   {2383, 2394, 5, -FLT_MAX, FLT_MAX},
    {2376, 2368, 6, -FLT_MAX, FLT_MAX},   {2384, 2405, 7, -FLT_MAX, FLT_MAX},
    {1051, 2366, 8, -FLT_MAX, FLT_MAX},   {1052, 2403, 9, -FLT_MAX, FLT_MAX},
    {1053, 2367, 10, -FLT_MAX, FLT_MAX},  {1054, 2404, 11, -FLT_MAX, FLT_MAX},
    {1011, 2382, 12, -FLT_MAX, FLT_MAX},  {1015, 2410, 13, -FLT_MAX, FLT_MAX},
    {2377, 2369, 14, -FLT_MAX, FLT_MAX},  {2385, 2406, 15, -FLT_MAX, FLT_MAX},
    {2398, 2420, 34, -FLT_MAX, FLT_MAX},  {2600, 2424, 35, -FLT_MAX, FLT_MAX},
    {2489, 2419, 36, -FLT_MAX, FLT_MAX},  {2400, 2423, 37, -FLT_MAX, FLT_MAX},
    {2399, 2421, 38, -FLT_MAX, FLT_MAX},  {2601, 2425, 39, -FLT_MAX, FLT_MAX},
    // The effect tracks.
    {2490, 2428, Modifier::kBlurRadius, 0.0f, 7.0f},
    {2491, 2429, Modifier::kDoubleVision, 0.0f, 1.0f},
    {2493, 2430, Modifier::kRadialStrength, -10.0f, 10.0f},
    {2494, 2431, Modifier::kRadialRampUp, -10.0f, 100.0f},
    {2495, 2432, Modifier::kRadialStart, -10.0f, 10.0f},
    {2501, 2436, Modifier::kRadialRampDown, -10.0f, 100.0f},
    {2502, 2437, Modifier::kRadialDownStart, -10.0f, 10.0f},
    {2498, 2433, Modifier::kDepthOfFieldStrength, -10.0f, 10.0f},
    {2499, 2434, Modifier::kDepthOfFieldDistance, -1000.0f, 100000.0f},
    {2500, 2435, Modifier::kDepthOfFieldRange, 0.0f, 10000.0f},
    {2511, 2442, Modifier::kMotionBlur, -10.0f, 10.0f},
};
// Also the length of EditorState's m_tracks, whose entries pair with the rows above by position.
constexpr uint32_t kTrackEditCount = sizeof(kTrackEdits) / sizeof(kTrackEdits[0]);

// A colour track's colour control (red, green, blue, three up-downs, chooser, swatch), alpha edit and X button.
struct ColorGroup {
  ColorControlIDs m_ids;
  int m_alpha;
  int m_xButton;
  uint32_t m_track;
};
const ColorGroup kColorGroups[] = {
    {ColorControlIDs(2479, 2480, 2481, 2482, 2483, 2484, 2485, 2486), 2402, 2427, Modifier::kTint},
    {ColorControlIDs(2503, 2506, 2508, 2504, 2507, 2509, 2510, 2505), 2438, 2439, Modifier::kFade},
};
// Must be kept equal to the number of rows in kColorGroups by hand. The positions matter too:
// HandleCommand uses 0 for the tint chooser and 1 for the fade chooser.
constexpr uint32_t kColorGroupCount = 2;

// The position is the mode number kept in the mode bits of the depth-of-field flags, so reordering
// the names would change what a stored mode means.
const char* const kModeNames[] = {"Front/Back", "Front", "Back"};

// The focus and change bookkeeping of one edit group: changed (the user
// changed the text) and skip (the first change after the group gained the
// focus is not the user's).
struct EditGroupState {
  bool m_changed = false;
  bool m_skip = false;
  // Clearing m_changed here drops a change left over from before the focus arrived.
  void GainFocus() {
    m_changed = false;
    m_skip = true;
  }
  // After GainFocus the first call only uses up m_skip; the second sets m_changed, and TakeChange
  // then returns true once.
  void Change() {
    if (m_skip) {
      m_skip = false;
    } else {
      m_changed = true;
    }
  }
  // True once after a change by the user.
  bool TakeChange() {
    const bool changed = m_changed;
    m_changed = false;
    return changed;
  }
};

// The editor's state: one modifier dialog is open at a time.
struct EditorState {
  HWND m_window = nullptr;
  // Holds its own reference beside the one handed to the world; set by the first SetFormDialog and
  // released in CloseFormDialog.
  NiPointer<ImageSpaceModifierInstanceForm> m_preview;
  // Raised by the Test button and lowered by StopPlayback. While it is set, HandleMessage swallows
  // every message but WM_TIMER.
  bool m_playing = false;
  // Raised while FillDialog writes the controls, so its own text changes are not the user's.
  bool m_filling = false;
  EditGroupState m_tracks[kTrackEditCount];
  EditGroupState m_colors[kColorGroupCount];
  // Raised when a group's chooser button is clicked and used up by the next user-side update of
  // that group's blue edit.
  bool m_chooserPending[kColorGroupCount] = {false, false};
};
EditorState g_state;

const TrackEdit* FindTrackEdit(int id) {
  for (const TrackEdit& edit : kTrackEdits) {
    if (edit.m_edit == id) return &edit;
  }
  return nullptr;
}

const TrackEdit* FindTrackXButton(int id) {
  for (const TrackEdit& edit : kTrackEdits) {
    if (edit.m_xButton == id) return &edit;
  }
  return nullptr;
}

// The colour group whose red, green, blue or alpha edit is id, or -1.
int FindColorGroup(int id) {
  for (uint32_t i = 0; i < kColorGroupCount; ++i) {
    const ColorGroup& group = kColorGroups[i];
    if (id == group.m_ids.m_red || id == group.m_ids.m_green || id == group.m_ids.m_blue || id == group.m_alpha) {
      return int(i);
    }
  }
  return -1;
}

// Parameter tracks take the lowest track numbers, so one comparison separates them from the effect
// tracks.
bool IsParameterTrack(uint32_t track) { return track < ImageSpaceModifierData::kParameterTrackCount; }

QRNColorControl* ColorControlOf(HWND window, uint32_t group) {
  return QRNDialog::FindUsableColorControl(window, kColorGroups[group].m_ids);
}

void EnableClockControls(HWND window, bool animatable) {
  EnableWindow(GetDlgItem(window, ImageSpaceModifierDialog::kTimeTrackbar), animatable ? TRUE : FALSE);
  EnableWindow(GetDlgItem(window, ImageSpaceModifierDialog::kTimeEdit), animatable ? TRUE : FALSE);
}

void ShowFloat(HWND window, int id, float minimum, float maximum, bool hasValue, float value) {
  // The limits are set again on each showing because they can move: the time edit's upper limit is
  // the modifier's present duration.
  ClampEditControl(GetDlgItem(window, id), minimum, maximum, false, kDecimals);
  if (hasValue) {
    SetDlgItemFloat(window, id, value, kDecimals);
  } else {
    SetDlgItemTextA(window, id, ImageSpaceModifierDialog::kNoValueText);
  }
}

uint32_t ToByte(float channel) {
  const float scaled = channel * 255.0f;
  // Written as a negated comparison so that NaN goes to 0 together with zero and negative values.
  // Above that the value is truncated, 0.5 giving 127, and 1.0 or more gives 255, so the cast
  // stays in range.
  if (!(scaled > 0.0f)) return 0;
  return scaled >= 255.0f ? 255u : uint32_t(scaled);
}

// The key at t of the group's colour track takes the four edits / 255.
void StoreColorKey(Modifier* form, HWND window, uint32_t group) {
  QRNColorControl* control = ColorControlOf(window, group);
  if (control == nullptr) return;
  // The control holds only red, green and blue, packed with red in the lowest byte; alpha comes
  // from the group's own edit. An alpha of 51 is stored as 0.2.
  const uint32_t rgb = control->GetColor();
  const uint32_t alpha = GetDlgItemInt(window, kColorGroups[group].m_alpha, nullptr, FALSE);
  const NiColorA color(float(rgb & 0xFF) / 255.0f, float((rgb >> 8) & 0xFF) / 255.0f,
                       float((rgb >> 16) & 0xFF) / 255.0f, float(alpha) / 255.0f);
  const uint32_t track = kColorGroups[group].m_track;
  const uint32_t key = form->GetColorKeyAtCurrentTime(track);
  // Without a key at the current time nothing is written, and the edits' contents are lost at the
  // next refill.
  if (key != Modifier::kNoKey) form->SetColorKeyValue(track, key, color);
}

// Whether the edit of a track shows a key: at 0 < t < 1 (animatable only) a
// key at exactly t; at t 0 or 1 a first or last key away from neutral.
bool IsFloatTrackKeyed(const Modifier* form, uint32_t track, float t) {
  if (t > 0.0f && t < 1.0f) return form->IsAnimatable() && form->HasKeyAt(track, t);
  // Times outside 0 to 1 never count as keyed.
  if (t != 0.0f && t != 1.0f) return false;
  float value = 0.0f;
  // The flag picks the last key at t 1 and the first at t 0. The comparison is exact, so an end
  // key that holds precisely the neutral value is shown as unkeyed.
  return form->GetEndKeyValue(track, t == 1.0f, value) && value != Modifier::GetNeutralValue(track);
}

bool IsColorTrackKeyed(const Modifier* form, uint32_t track, float t) {
  if (t > 0.0f && t < 1.0f) return form->IsAnimatable() && form->HasColorKeyAt(track, t);
  if (t != 0.0f && t != 1.0f) return false;
  NiColorA value;
  // For a colour, neutral is white with alpha 0; a white end key with any other alpha still counts
  // as keyed.
  return form->GetEndColorKeyValue(track, t == 1.0f, value) && value != NiColorA(1.0f, 1.0f, 1.0f, 0.0f);
}

// WM_CTLCOLOREDIT: a keyed track's edit is red on white; false leaves the default colours.
bool AnswerEditColor(const Modifier* form, HDC dc, HWND edit, INT_PTR* result) {
  const int id = GetDlgCtrlID(edit);
  const float t = form->GetNormalizedTime();
  bool keyed = false;
  if (const TrackEdit* trackEdit = FindTrackEdit(id)) {
    keyed = IsFloatTrackKeyed(form, trackEdit->m_track, t);
  } else if (const int group = FindColorGroup(id); group >= 0) {
    keyed = IsColorTrackKeyed(form, kColorGroups[group].m_track, t);
  }
  // On false, the message goes on to the colour controls and the base class.
  if (!keyed) return false;
  // The brush handed back paints the rest of the edit, so it has to match this white text
  // background. It is a stock object and needs no deleting.
  SetBkColor(dc, RGB(255, 255, 255));
  SetTextColor(dc, ImageSpaceModifierDialog::kKeyedTextColor);
  *result = reinterpret_cast<INT_PTR>(GetStockObject(WHITE_BRUSH));
  return true;
}

// Puts the clock and both start times back to 0, which also undoes the real-time values a test
// leaves in them. The test forces the preview to full strength, so the strength is set again from
// whether the form is shown.
void StopPlayback(Modifier* form) {
  Modifier::SetCurrentTime(0.0f);
  form->SetStartTime(0.0f);
  g_state.m_playing = false;
  if (g_state.m_preview != nullptr) {
    g_state.m_preview->SetStartTime(0.0f);
    g_state.m_preview->SetStrength(form->IsShown() ? 1.0f : 0.0f);
  }
}

// The value edits of tracks: focus, change and the key taken when the focus leaves.
bool HandleTrackEditCommand(Modifier* form, HWND window, const TrackEdit& edit, uint32_t code) {
  // The index is the distance from the start of the table, so edit must refer to an element of
  // kTrackEdits itself; a copy would give a meaningless index.
  EditGroupState& state = g_state.m_tracks[&edit - kTrackEdits];
  switch (code) {
    case EN_SETFOCUS:
      state.GainFocus();
      return true;
    case EN_CHANGE:
      // Changes are only noted here. The key is written when the focus leaves, so a half-typed
      // number does not reach the track.
      if (!g_state.m_filling) state.Change();
      return true;
    case EN_KILLFOCUS:
      // Taking the change also clears it, so passing through an edit without typing writes no key.
      if (state.TakeChange()) {
        const uint32_t key = form->GetKeyAtCurrentTime(edit.m_track);
        if (key != Modifier::kNoKey) form->SetKeyValue(edit.m_track, key, GetDlgItemFloat(window, edit.m_edit));
        // An effect track is stored without a refill, so its edit keeps the text as typed.
        if (IsParameterTrack(edit.m_track)) ImageSpaceModifierDialog::FillDialog(form, window);
      }
      return true;
    default:
      return false;
  }
}

// The red, green, blue and alpha edits of a colour group; the edit's update
// notification is the change notification here.
bool HandleColorEditCommand(Modifier* form, HWND window, uint32_t group, int id, uint32_t code) {
  EditGroupState& state = g_state.m_colors[group];
  switch (code) {
    case EN_SETFOCUS:
      state.GainFocus();
      return false;
    case EN_UPDATE:
      // Returning before the chooser test matters: a refill also writes the blue edit and would
      // otherwise use up a pending chooser.
      if (g_state.m_filling) return false;
      state.Change();
      // The blue edit's update is taken as the sign that the chooser is done. Storing on an
      // earlier field could mix new channels with old ones.
      if (id == kColorGroups[group].m_ids.m_blue && g_state.m_chooserPending[group]) {
        // The chooser has written its colour into the fields.
        g_state.m_chooserPending[group] = false;
        StoreColorKey(form, window, group);
        // The refill raises m_filling, so the updates it causes return early above instead of
        // storing the key again.
        ImageSpaceModifierDialog::FillDialog(form, window);
      }
      return false;
    case EN_KILLFOCUS:
      if (state.TakeChange()) {
        StoreColorKey(form, window, group);
        ImageSpaceModifierDialog::FillDialog(form, window);
      }
      return false;
    default:
      return false;
  }
}

// Every other command of the dialog's own controls; true when it was one.
bool HandleCommand(Modifier* form, HWND window, int id, uint32_t code) {
  ImageSpaceModifierData& data = form->GetData();
  // Read up front for whichever control sent the command; only the check box cases use it.
  const bool checked = IsDlgButtonChecked(window, id) == BST_CHECKED;
  if (code == BN_CLICKED) {
    switch (id) {
      case ImageSpaceModifierDialog::kAnimatableBox:
        form->SetAnimatable(checked);
        // The time controls are about to be disabled, so the clock goes back to the start first;
        // otherwise the dialog would stay at a time the user could no longer move.
        if (!checked) {
          Modifier::SetCurrentTime(0.0f);
          ImageSpaceModifierDialog::FillDialog(form, window);
        }
        EnableClockControls(window, checked);
        return true;
      case ImageSpaceModifierDialog::kRadialUseTargetBox:
        data.m_radialUseTarget = checked ? 1 : 0;
        return true;
      case ImageSpaceModifierDialog::kDepthOfFieldUseTargetBox:
        data.m_depthOfFieldUseTarget = checked ? 1 : 0;
        return true;
      case ImageSpaceModifierDialog::kNoSkyBox:
        // Mode, no-sky and blur share this one byte, so only the no-sky bit may change. The
        // arithmetic yields an int, hence the casts.
        data.m_depthOfFieldFlags = checked ? uint8_t(data.m_depthOfFieldFlags | ImageSpaceModifierData::kDepthOfFieldNoSky)
                                           : uint8_t(data.m_depthOfFieldFlags & ~ImageSpaceModifierData::kDepthOfFieldNoSky);
        return true;
      case ImageSpaceModifierDialog::kShownBox:
        form->SetShown(checked);
        if (g_state.m_preview != nullptr) g_state.m_preview->SetStrength(checked ? 1.0f : 0.0f);
        return true;
      case ImageSpaceModifierDialog::kNextKeyButton:
        form->GoToNextKey();
        ImageSpaceModifierDialog::FillDialog(form, window);
        return true;
      case ImageSpaceModifierDialog::kPreviousKeyButton:
        form->GoToPreviousKey();
        ImageSpaceModifierDialog::FillDialog(form, window);
        return true;
      case ImageSpaceModifierDialog::kTestButton:
        // A modifier that is not animatable ignores the button, though the command still counts as
        // handled.
        if (form->IsAnimatable()) {
          g_state.m_playing = true;
          // Playback runs on real time in seconds. Clock and start times get the same value, so
          // the elapsed time begins at 0: a start at 120 with a duration of 2.5 ends on the first
          // tick at or after 122.5.
          const float now = float(QRN::GetTimeMilliseconds()) / 1000.0f;
          Modifier::SetCurrentTime(now);
          form->SetStartTime(now);
          if (g_state.m_preview != nullptr) {
            g_state.m_preview->SetStartTime(now);
            // Full strength even when the form is not shown, so that the test can be seen;
            // StopPlayback sets the strength back.
            g_state.m_preview->SetStrength(1.0f);
          }
        }
        return true;
      case ImageSpaceModifierDialog::kTintChooser:
        g_state.m_chooserPending[0] = true;
        return false;  // the colour control opens the chooser
      case ImageSpaceModifierDialog::kFadeChooser:
        g_state.m_chooserPending[1] = true;
        return false;
      case ImageSpaceModifierDialog::kApplyButton:
        CommitIDListViewShownForm(window);
        return true;
      default:
        break;
    }
    // Buttons the switch does not know may be X buttons. The key at the current time is deleted,
    // and it does not matter if there was none. The end key is reset with the same neutral value
    // IsFloatTrackKeyed compares with, so a reset end loses its red text.
    if (const TrackEdit* edit = FindTrackXButton(id)) {
      (void)form->DeleteKeyAtCurrentTime(edit->m_track);
      form->ResetEndKey(edit->m_track, Modifier::GetNeutralValue(edit->m_track));
      ImageSpaceModifierDialog::FillDialog(form, window);
      return true;
    }
    for (const ColorGroup& group : kColorGroups) {
      if (group.m_xButton != id) continue;
      (void)form->DeleteColorKeyAtCurrentTime(group.m_track);
      form->ResetEndColorKey(group.m_track);
      ImageSpaceModifierDialog::FillDialog(form, window);
      return true;
    }
  }
  if (id == ImageSpaceModifierDialog::kModeCombo && code == CBN_SELCHANGE) {
    HWND combo = GetDlgItem(window, id);
    // The item data is the mode number SetFormDialog put there; the mask keeps it from reaching
    // the no-sky and blur bits.
    const auto mode = uint8_t(reinterpret_cast<uintptr_t>(ComboBoxGetSelectedData(combo)) &
                              ImageSpaceModifierData::kDepthOfFieldModeMask);
    data.m_depthOfFieldFlags = uint8_t((data.m_depthOfFieldFlags & ~ImageSpaceModifierData::kDepthOfFieldModeMask) | mode);
    return true;
  }
  // The edits below are read only when they lose the focus, so other notifications from them are
  // left to the later handlers.
  if (code != EN_KILLFOCUS) return false;
  switch (id) {
    case ImageSpaceModifierDialog::kDepthOfFieldBlurEdit: {
      const float blur = GetDlgItemFloat(window, id);
      QX_ASSERT(blur >= 0.0f && blur <= 7.0f, "Blur out of range");
      // The fraction is dropped and the whole number goes above the lowest three bits: a blur of 5
      // is stored as 40, and FillDialog shifts it back down by three.
      const uint32_t whole = blur > 0.0f ? uint32_t(blur) : 0u;
      data.m_depthOfFieldFlags = uint8_t((data.m_depthOfFieldFlags & ~ImageSpaceModifierData::kDepthOfFieldBlurMask) |
                                         ((whole << 3) & ImageSpaceModifierData::kDepthOfFieldBlurMask));
      return true;
    }
    case ImageSpaceModifierDialog::kDurationEdit: {
      // The clock keeps its normalised time; a modifier without a duration restarts at 0.
      const float oldDuration = form->GetDuration();
      const float newDuration = GetDlgItemFloat(window, id);
      // With the clock at 2 of 4, a new duration of 10 moves it to 5, still half way. The test for
      // a positive old duration also keeps the division from dividing by zero.
      Modifier::SetCurrentTime(oldDuration > 0.0f ? Modifier::GetCurrentTime() / oldDuration * newDuration : 0.0f);
      form->SetDuration(newDuration);
      ImageSpaceModifierDialog::FillDialog(form, window);
      return true;
    }
    case ImageSpaceModifierDialog::kTimeEdit:
      Modifier::SetCurrentTime(GetDlgItemFloat(window, id));
      ImageSpaceModifierDialog::FillDialog(form, window);
      return true;
    case ImageSpaceModifierDialog::kRadialCentreXEdit:
      data.m_radialCentreX = GetDlgItemFloat(window, id);
      return true;
    case ImageSpaceModifierDialog::kRadialCentreYEdit:
      data.m_radialCentreY = GetDlgItemFloat(window, id);
      return true;
    default:
      return false;
  }
}

}  // namespace

// No function for reading the dialog back is set here: the command handlers write values into the
// form as they are entered.
void ImageSpaceModifierDialog::Install() {
  QRNImageSpaceModifier::DialogFunctions functions;
  functions.m_handleMessage = &HandleMessage;
  functions.m_setFormDialog = &SetFormDialog;
  functions.m_closeFormDialog = &CloseFormDialog;
  QRNImageSpaceModifier::SetDialogFunctions(functions);
}

HWND ImageSpaceModifierDialog::GetOpenDialog() { return g_state.m_window; }

ImageSpaceModifierInstanceForm* ImageSpaceModifierDialog::GetPreviewInstance() { return g_state.m_preview; }

bool ImageSpaceModifierDialog::IsPlaying() { return g_state.m_playing; }

int ImageSpaceModifierDialog::GetTrackEdit(uint32_t track) {
  for (const TrackEdit& edit : kTrackEdits) {
    if (edit.m_track == track) return edit.m_edit;
  }
  return 0;
}

int ImageSpaceModifierDialog::GetTrackXButton(uint32_t track) {
  for (const TrackEdit& edit : kTrackEdits) {
    if (edit.m_track == track) return edit.m_xButton;
  }
  return 0;
}

void ImageSpaceModifierDialog::SetFormDialog(QRNImageSpaceModifier* form, HWND window) {
  // One-time set-up for the window. Later calls, with the window already recorded, skip it and
  // only show the form they are given.
  if (g_state.m_window == nullptr) {
    g_state.m_window = window;
    // The trackbar counts hundredths of the duration, which is what FillDialog and the WM_HSCROLL
    // case convert to and from.
    SendDlgItemMessageA(window, kTimeTrackbar, TBM_SETRANGE, TRUE, MAKELPARAM(0, 100));
    HWND combo = GetDlgItem(window, kModeCombo);
    SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    for (uintptr_t mode = 0; mode < 3; ++mode) {
      ComboBoxAddItem(combo, kModeNames[mode], reinterpret_cast<void*>(mode), false);
    }
    ComboBoxSetCurSel(combo, 0);
    // Playback advances only on WM_TIMER. The check keeps a window that already has a timer from
    // getting a second one.
    if (QRNDialog::GetExtraData(window, kDialogExtraTimer) == nullptr) QRNDialog::AddTimer(window, 50);
    if (g_state.m_preview == nullptr) {
      g_state.m_preview = new ImageSpaceModifierInstanceForm;
      if (QRN* world = QRN::GetSingletonOrNull()) world->PushImageSpaceModifierInstance(g_state.m_preview);
    }
  }
  EnableClockControls(window, form->IsAnimatable());
  // The colour controls have to exist before FillDialog runs, since it passes over a group whose
  // control it cannot find.
  for (const ColorGroup& group : kColorGroups) (void)QRNDialog::FindOrAddColorControl(window, group.m_ids);
  form->QRNFormIDListView::SetFormDialog(window);
  // Set before the fill so that the shown box comes up checked, in line with the full strength
  // given to the preview below.
  form->SetShown(true);
  FillDialog(form, window);
  g_state.m_preview->SetModifier(form);
  g_state.m_preview->SetStrength(1.0f);
}

void ImageSpaceModifierDialog::FillDialog(QRNImageSpaceModifier* form, HWND window) {
  // The old value is put back at the end instead of false, so a fill inside another fill does not
  // lower the flag too early.
  const bool wasFilling = g_state.m_filling;
  g_state.m_filling = true;
  const float t = form->GetNormalizedTime();
  for (const TrackEdit& edit : kTrackEdits) {
    float value = 0.0f;
    const bool hasValue = form->GetFloatValue(edit.m_track, t, value);
    ShowFloat(window, edit.m_edit, edit.m_minimum, edit.m_maximum, hasValue, value);
  }
  // A normalised time of 0.25 puts the slider at 25.
  SendDlgItemMessageA(window, kTimeTrackbar, TBM_SETPOS, TRUE, LPARAM(int(t * 100.0f)));
  ShowFloat(window, kTimeEdit, 0.0f, form->GetDuration(), true, Modifier::GetCurrentTime());
  ShowFloat(window, kDurationEdit, 0.0f, FLT_MAX, true, form->GetDuration());
  for (uint32_t i = 0; i < kColorGroupCount; ++i) {
    NiColorA color(1.0f, 1.0f, 1.0f, 1.0f);
    // A track without a value is shown as opaque white; the colour is set again in case the failed
    // call changed it.
    if (!form->GetColorValue(kColorGroups[i].m_track, t, color)) color = NiColorA(1.0f, 1.0f, 1.0f, 1.0f);
    if (QRNColorControl* control = ColorControlOf(window, i)) {
      control->SetColor(ToByte(color.r) | ToByte(color.g) << 8 | ToByte(color.b) << 16);
    }
    ClampEditControl(GetDlgItem(window, kColorGroups[i].m_alpha), 0.0f, 255.0f, true, 0);
    SetDlgItemInt(window, kColorGroups[i].m_alpha, ToByte(color.a), FALSE);
  }
  const ImageSpaceModifierData& data = form->GetData();
  CheckDlgButton(window, kAnimatableBox, form->IsAnimatable() ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(window, kShownBox, form->IsShown() ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(window, kRadialUseTargetBox, data.m_radialUseTarget != 0 ? BST_CHECKED : BST_UNCHECKED);
  ShowFloat(window, kRadialCentreXEdit, 0.0f, 1.0f, true, data.m_radialCentreX);
  ShowFloat(window, kRadialCentreYEdit, 0.0f, 1.0f, true, data.m_radialCentreY);
  CheckDlgButton(window, kDepthOfFieldUseTargetBox, data.m_depthOfFieldUseTarget != 0 ? BST_CHECKED : BST_UNCHECKED);
  ComboBoxSelectByData(GetDlgItem(window, kModeCombo),
                       reinterpret_cast<void*>(uintptr_t(data.m_depthOfFieldFlags & ImageSpaceModifierData::kDepthOfFieldModeMask)));
  CheckDlgButton(window, kNoSkyBox,
                 (data.m_depthOfFieldFlags & ImageSpaceModifierData::kDepthOfFieldNoSky) != 0 ? BST_CHECKED : BST_UNCHECKED);
  ClampEditControl(GetDlgItem(window, kDepthOfFieldBlurEdit), 0.0f, 7.0f, true, 0);
  SetDlgItemInt(window, kDepthOfFieldBlurEdit, uint32_t(data.m_depthOfFieldFlags >> 3), FALSE);
  g_state.m_filling = wasFilling;
  // The render window is only marked for repainting, without erasing its background, so that it
  // can show the new values.
  if (VLTRenderWindow* renderWindow = VLTRenderWindow::Get()) {
    if (renderWindow->GetWindow() != nullptr) InvalidateRect(renderWindow->GetWindow(), nullptr, FALSE);
  }
}

bool ImageSpaceModifierDialog::HandleMessage(QRNImageSpaceModifier* form, HWND window, uint32_t message,
                                             WPARAM wParam, LPARAM lParam, INT_PTR* result) {
  if (g_state.m_playing && message != WM_TIMER) {
    // Nothing but the clock moves during a test playback.
    *result = 0;
    return true;
  }
  switch (message) {
    case WM_TIMER:
      if (g_state.m_playing) {
        Modifier::SetCurrentTime(float(QRN::GetTimeMilliseconds()) / 1000.0f);
        // Tested after the clock has moved, so the tick that reaches the duration also ends the
        // playback. With a duration of 0 the first tick ends it.
        if (form->GetDuration() <= Modifier::GetCurrentTime() - form->GetStartTime()) StopPlayback(form);
      }
      break;
    case WM_HSCROLL:
      // Scroll messages from the window's own scroll bar have a zero lParam. The extra test keeps
      // those from matching if the trackbar lookup gives null.
      if (reinterpret_cast<HWND>(lParam) == GetDlgItem(window, kTimeTrackbar) && lParam != 0) {
        const auto position = int(SendMessageA(reinterpret_cast<HWND>(lParam), TBM_GETPOS, 0, 0));
        // Position 25 with a duration of 8 sets the clock to 2.
        Modifier::SetCurrentTime(form->GetDuration() * float(position) / 100.0f);
        FillDialog(form, window);
        *result = 1;
        return true;
      }
      break;
    case WM_CTLCOLOREDIT:
      if (AnswerEditColor(form, reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam), result)) return true;
      break;
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      const uint32_t code = HIWORD(wParam);
      if (const TrackEdit* edit = FindTrackEdit(id)) {
        // This break leaves the switch, so a handled notification still goes to the colour
        // controls and the base class. A code the track handler does not know continues to the
        // tests below.
        if (HandleTrackEditCommand(form, window, *edit, code)) break;
      }
      if (const int group = FindColorGroup(id); group >= 0) {
        // The colour control sees its own edits' notifications too.
        (void)HandleColorEditCommand(form, window, uint32_t(group), id, code);
        // Colour edits never reach HandleCommand, whatever the notification.
        break;
      }
      // Commands handled here stop at this point and are not passed to the colour controls or the
      // base class.
      if (HandleCommand(form, window, id, code)) {
        *result = 1;
        return true;
      }
      break;
    }
    default:
      break;
  }
  // The first colour control to take the message ends the search; the list view base class gets
  // what neither takes.
  for (uint32_t i = 0; i < kColorGroupCount; ++i) {
    if (QRNColorControl* control = QRNDialog::FindColorControl(window, uint32_t(kColorGroups[i].m_ids.m_red))) {
      if (control->HandleMessage(window, message, wParam, lParam, result)) return true;
    }
  }
  return form->QRNFormIDListView::HandleDialogMessage(window, message, wParam, lParam, result);
}

void ImageSpaceModifierDialog::CloseFormDialog(QRNImageSpaceModifier* form, HWND window) {
  form->QRNFormIDListView::CloseFormDialog(window);
  // Closing some other window leaves the recorded one in place.
  if (g_state.m_window == window) g_state.m_window = nullptr;
  // A playback that is cut short leaves the clock at the start.
  if (g_state.m_playing) StopPlayback(form);
  // Released only after StopPlayback, which still writes to the preview. The world lets go of it
  // first, then its link to the modifier is cut, so an instance still held elsewhere does not
  // point at this form.
  if (g_state.m_preview != nullptr) {
    if (QRN* world = QRN::GetSingletonOrNull()) (void)world->RemoveImageSpaceModifierInstance(g_state.m_preview);
    g_state.m_preview->SetModifier(nullptr);
    g_state.m_preview = nullptr;
  }
  // Otherwise the next dialog could begin with a noted change or a pending chooser from this one.
  for (EditGroupState& state : g_state.m_tracks) state = EditGroupState();
  for (EditGroupState& state : g_state.m_colors) state = EditGroupState();
  g_state.m_chooserPending[0] = g_state.m_chooserPending[1] = false;
  // The preview is gone: the sky works out the image space without it.
  if (Sky* sky = Sky::GetSingletonOrNull()) sky->UpdateImageSpace();
}
