/*
 * Runs the colour mask dialog: the procedure at the end passes each message to a helper, and the
 * helpers share one static working copy. That copy holds the colours being edited, while the
 * thresholds live in the controls, where an edit, a spinner and a trackbar show the same number. A
 * change in one is written to the others with the writing flag set, so that the notices this
 * causes are not taken for user input. Accept reads thresholds from the trackbars, not the edits,
 * so code that changes a threshold has to update its trackbar as well.
 */
#include "Mondrel/HeightMapEditor/ColourMaskDialog.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "Mondrel/HeightMapEditor/HeightmapEditor.h"
#include "Platform/Win32/Win32CommonControls.h"
#include "Platform/Win32/Win32CommonDialogs.h"
#include "Platform/Win32/Win32Gdi.h"

namespace {

using namespace ColourMaskDialog;

// The highest threshold, and the length of the trackbars' range; it is also the largest value that
// SetStops can keep in 16 bits.
constexpr int32_t kTop = 65535;

// The working copy while the dialog is open; the custom colours last for the process.
struct WorkingCopy {
  std::array<HeightColour, kMaskCount> colours{};
  HeightColour grid;
  HeightColour brush;
  COLORREF lastColour = 0;
  // Not owned; set by WM_INITDIALOG and cleared by WM_DESTROY.
  HeightmapEditor* editor = nullptr;
  HWND dialog = nullptr;  // while open
  // Set while the dialog writes its own controls: their change notices (the
  // spinners echo into their edits) are not the user's and are not acted on.
  bool writing = false;
};
WorkingCopy g_working;
COLORREF g_customColours[16] = {};

// The two layouts differ: PackRGBA has red in the top byte, a COLORREF in the lowest. Opaque red
// 0xFF0000FF becomes 0x000000FF, and alpha is dropped.
COLORREF ToColorRef(const HeightColour& colour) {
  const uint32_t packed = HeightColorScheme::PackRGBA(colour);
  return RGB(uint8_t(packed >> 24), uint8_t(packed >> 16), uint8_t(packed >> 8));
}

// The working colour a colour button holds, or null for other controls.
HeightColour* ButtonColour(int id) {
  if (id == kGridButton) return &g_working.grid;
  if (id == kBrushButton) return &g_working.brush;
  for (int k = 0; k < kMaskCount; ++k) {
    if (kMasks[k].button == id) return &g_working.colours[k];
  }
  return nullptr;
}

// Empty or unreadable text counts as 0 and 70000 as 65535. The limit is applied while the value is
// still unsigned, before the cast could turn a huge one negative.
int32_t EditValue(HWND dialog, int k) {
  BOOL valid = FALSE;
  const UINT value = GetDlgItemInt(dialog, kMasks[k].edit, &valid, FALSE);
  return valid ? int32_t(std::min<UINT>(value, UINT(kTop))) : 0;
}

// A vertical trackbar has its lowest position at the top, so positions are mirrored to put greater
// heights higher up: threshold 4096 sits at position 61439.
int32_t TrackbarValue(HWND dialog, int k) {
  return kTop - int32_t(SendDlgItemMessageA(dialog, kMasks[k].trackbar, TBM_GETPOS, 0, 0));
}

// The clamp is needed by TrackbarMoved, which can ask for 65536.
void SetTrackbarValue(HWND dialog, int k, int32_t value) {
  SendDlgItemMessageA(dialog, kMasks[k].trackbar, TBM_SETPOS, TRUE, LPARAM(kTop - std::clamp(value, 0, kTop)));
}

// Overwrites whatever colours were picked since the dialog opened; both opening and reset rely on
// that.
void CopySchemeColours() {
  const HeightColorScheme& scheme = HeightColorScheme::Get();
  for (int k = 0; k < kMaskCount; ++k) g_working.colours[k] = GetSchemeColour(k);
  g_working.grid = scheme.GetGridColour();
  g_working.brush = scheme.GetBrushColour();
}

// Every edit, spinner and trackbar shows its mask's threshold of the scheme.
void ShowSchemeThresholds(HWND dialog) {
  const HeightColorScheme& scheme = HeightColorScheme::Get();
  // SetDlgItemInt sends EN_CHANGE before it returns. Without the flag, EditChanged would compare
  // this mask with the next one's edit, not yet filled in, and could lower it.
  g_working.writing = true;
  for (int k = 0; k < kMaskCount; ++k) {
    const int32_t threshold = scheme.GetThreshold(k);
    SetDlgItemInt(dialog, kMasks[k].edit, UINT(threshold), FALSE);
    SendDlgItemMessageA(dialog, kMasks[k].spinner, UDM_SETPOS32, 0, LPARAM(threshold));
    SetTrackbarValue(dialog, k, threshold);
  }
  g_working.writing = false;
}

// Invalidating is enough: the buttons are painted in WM_DRAWITEM from the working colours.
void RepaintButtons(HWND dialog) {
  for (const MaskControls& mask : kMasks) InvalidateRect(GetDlgItem(dialog, mask.button), nullptr, TRUE);
  InvalidateRect(GetDlgItem(dialog, kGridButton), nullptr, TRUE);
  InvalidateRect(GetDlgItem(dialog, kBrushButton), nullptr, TRUE);
}

void Initialise(HWND dialog) {
  CopySchemeColours();
  for (int k = 0; k < kMaskCount; ++k) {
    HWND spinner = GetDlgItem(dialog, kMasks[k].spinner);
    SendMessageA(spinner, UDM_SETBASE, 10, 0);
    SendMessageA(spinner, UDM_SETBUDDY, WPARAM(GetDlgItem(dialog, kMasks[k].edit)), 0);
    SendMessageA(spinner, UDM_SETRANGE32, 0, LPARAM(kTop));
    HWND trackbar = GetDlgItem(dialog, kMasks[k].trackbar);
    SendMessageA(trackbar, TBM_SETRANGEMIN, FALSE, 0);
    SendMessageA(trackbar, TBM_SETRANGEMAX, FALSE, LPARAM(kTop));
    SendMessageA(trackbar, TBM_SETPAGESIZE, 0, 1);
  }
  // The thresholds go in last because spinners and trackbars limit a position to their current
  // range.
  ShowSchemeThresholds(dialog);
}

// Mask k's edit (or spinner) changed: below mask k + 1 it stays, else it
// takes mask k + 1's value; its spinner and trackbar follow.
void EditChanged(HWND dialog, int k) {
  // Stops the recursion that this function's own SetDlgItemInt would start.
  if (g_working.writing) return;
  g_working.writing = true;
  if (k + 1 < kMaskCount) {
    const int32_t above = EditValue(dialog, k + 1);
    // With 9000 typed here and 8000 in the mask above, this edit becomes 8000. The last mask has
    // none above it, so just EditValue's limit applies.
    if (above < EditValue(dialog, k)) SetDlgItemInt(dialog, kMasks[k].edit, UINT(above), FALSE);
  }
  // Read again, since the edit may have just been lowered.
  const int32_t value = EditValue(dialog, k);
  SendDlgItemMessageA(dialog, kMasks[k].spinner, UDM_SETPOS32, 0, LPARAM(value));
  SetTrackbarValue(dialog, k, value);
  g_working.writing = false;
}

// A trackbar moved: each mask above one it passed goes to one more than
// it, then every edit shows its trackbar.
void TrackbarMoved(HWND dialog) {
  // Going upwards lets one push carry on through the masks: 500, 300, 400 becomes 500, 501, 502.
  // Equal neighbours are left alone.
  for (int k = 0; k + 1 < kMaskCount; ++k) {
    const int32_t value = TrackbarValue(dialog, k);
    if (value > TrackbarValue(dialog, k + 1)) SetTrackbarValue(dialog, k + 1, value + 1);
  }
  g_working.writing = true;
  for (int k = 0; k < kMaskCount; ++k) {
    // Read back from the trackbar so that the edit shows the clamped position, not the value asked
    // for.
    const int32_t value = TrackbarValue(dialog, k);
    SetDlgItemInt(dialog, kMasks[k].edit, UINT(value), FALSE);
    SendDlgItemMessageA(dialog, kMasks[k].spinner, UDM_SETPOS32, 0, LPARAM(value));
  }
  g_working.writing = false;
}

// The platform's colour picker from the button's colour; OK sets it (alpha 1), Cancel keeps it.
void PickColour(HWND dialog, int id, HeightColour& colour) {
  CHOOSECOLORA choose{};
  choose.lStructSize = sizeof choose;
  choose.hwndOwner = GetParent(dialog);
  choose.rgbResult = ToColorRef(colour);
  choose.lpCustColors = g_customColours;
  // CC_RGBINIT makes the picker start from rgbResult instead of its own default.
  choose.Flags = CC_FULLOPEN | CC_RGBINIT;
  g_working.lastColour = choose.rgbResult;
  // False on Cancel and on failure alike; the colour then stays.
  if (!ChooseColorA(&choose)) return;
  colour = HeightColour{float(GetRValue(choose.rgbResult)) / 255.0f, float(GetGValue(choose.rgbResult)) / 255.0f,
                        float(GetBValue(choose.rgbResult)) / 255.0f, 1.0f};
  InvalidateRect(GetDlgItem(dialog, id), nullptr, TRUE);
}

// The order counts: the scheme takes the new values first, because SaveToSettings writes out what
// the scheme holds and the picture is recoloured from it. The editor is not null here, as
// WM_INITDIALOG ends the dialog without one.
void Accept(HWND dialog) {
  HeightColorScheme& scheme = HeightColorScheme::Get();
  std::array<HeightColorScheme::Stop, kMaskCount> stops{};
  for (int k = 0; k < kMaskCount; ++k) stops[k] = {TrackbarValue(dialog, k), g_working.colours[k]};
  scheme.SetStops(stops);
  scheme.SetGridColour(g_working.grid);
  scheme.SetBrushColour(g_working.brush);
  g_working.editor->RefreshPicture();
  scheme.SaveToSettings();
  EndDialog(dialog, IDOK);
}

// The member pointer names the column of kMasks to search, so one loop serves edits, spinners and
// trackbars; -1 means that the control belongs to no mask.
int MaskOfControl(int id, int MaskControls::*field) {
  for (int k = 0; k < kMaskCount; ++k) {
    if (kMasks[k].*field == id) return k;
  }
  return -1;
}

}  // namespace

HeightColour GetSchemeColour(int index) {
  // GetColour indexes its array unchecked, so the range is tested here.
  if (index < 0 || index >= kMaskCount) return HeightColour{};
  return HeightColorScheme::Get().GetColour(index);
}

HWND GetOpenColourMaskDialog() { return g_working.dialog; }

INT_PTR CALLBACK ColourMaskProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      g_working.editor = reinterpret_cast<HeightmapEditor*>(lParam);
      if (g_working.editor == nullptr) {
        EndDialog(dialog, 0);
        return TRUE;
      }
      // Set after the editor test, so a dialog that ends at once is not reported as open.
      g_working.dialog = dialog;
      Initialise(dialog);
      return TRUE;
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      const int code = HIWORD(wParam);
      if (id == IDOK) {
        Accept(dialog);
        return TRUE;
      }
      // Escape arrives as IDCANCEL. Nothing has to be undone, since the scheme is untouched until
      // Accept and the next opening refills the working copy.
      if (id == kCancel || id == IDCANCEL) {
        EndDialog(dialog, 0);
        return TRUE;
      }
      // Goes back to the scheme's present values, those of the last OK or of loading, not to the
      // settings' built-in defaults.
      if (id == kReset) {
        CopySchemeColours();
        ShowSchemeThresholds(dialog);
        RepaintButtons(dialog);
        return TRUE;
      }
      if (code == EN_CHANGE) {
        const int k = MaskOfControl(id, &MaskControls::edit);
        if (k >= 0) EditChanged(dialog, k);
        return TRUE;
      }
      if (code == BN_CLICKED) {
        // Other buttons give null here and are ignored.
        if (HeightColour* colour = ButtonColour(id)) PickColour(dialog, id, *colour);
        return TRUE;
      }
      return FALSE;
    }
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (header == nullptr) return FALSE;
      const int k = MaskOfControl(int(header->idFrom), &MaskControls::spinner);
      if (k < 0) return FALSE;
      // The value is taken from the spinner's edit, not from the notice.
      EditChanged(dialog, k);
      return TRUE;
    }
    case WM_VSCROLL: {
      const int code = LOWORD(wParam);
      const int k = MaskOfControl(GetDlgCtrlID(reinterpret_cast<HWND>(lParam)), &MaskControls::trackbar);
      // Spinners send WM_VSCROLL too, and the search gives -1 for them. TB_THUMBTRACK follows a
      // drag; TB_ENDTRACK catches moves by key or channel click once they end.
      if (k >= 0 && (code == TB_THUMBTRACK || code == TB_ENDTRACK)) TrackbarMoved(dialog);
      return TRUE;
    }
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      const HeightColour* colour = item != nullptr ? ButtonColour(int(item->CtlID)) : nullptr;
      if (colour == nullptr) return FALSE;
      HBRUSH brush = CreateSolidBrush(ToColorRef(*colour));
      FillRect(item->hDC, &item->rcItem, brush);
      // A brush is made for every repaint, so it has to be deleted here or GDI handles would run
      // out.
      DeleteObject(brush);
      return TRUE;
    }
    case WM_CLOSE:
      EndDialog(dialog, 0);
      return TRUE;
    // Reached whichever way the dialog ended, so this one place clears the pointers.
    case WM_DESTROY:
      g_working.editor = nullptr;
      g_working.dialog = nullptr;
      return FALSE;
    default:
      return FALSE;
  }
}
