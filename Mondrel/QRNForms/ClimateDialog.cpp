/*
 * Moves a climate's values between the form and its dialog, with the six sliders held in
 * file-level state. The first SetFormDialog while no dialog is open claims g_openDialog and
 * creates the sliders; a later call for that window only refills them. HandleMessage first puts
 * the time sliders in order, then offers the message to the weather list, the textures, the night
 * sky, the sliders and last the base form. CloseFormDialog for the claimed window releases the
 * state, so that the next dialog can claim it.
 */
#include "Mondrel/QRNForms/ClimateDialog.h"

#include <cstdio>
#include <memory>

#include "Mondrel/misc/DialogFramework/DialogSlider.h"
#include "Platform/Win32/Win32CommonControls.h"
#include "QRNShared/QRNForms/World/QRNClimate.h"

namespace {

// The values double as the climate's timing indexes, passed unchanged to GetTiming and SetTiming,
// and as indexes into kSliders. Reordering them means changing all three together.
enum SliderIndex { kSunriseBegin, kSunriseEnd, kSunsetBegin, kSunsetEnd, kVolatility, kPhaseLength, kSliderCount };

struct SliderRow {
  int m_slider;
  int m_text;
  uint8_t m_lowest, m_highest;
  bool m_inverted;
  bool m_timeTexts;
};
// A time is a count of ten-minute steps: 144 steps make 1440 minutes, one day, hence the range 0
// to 143.
const SliderRow kSliders[kSliderCount] = {
    {ClimateDialog::kSunriseBeginSlider, ClimateDialog::kSunriseBeginText, 0, 143, false, true},
    {ClimateDialog::kSunriseEndSlider, ClimateDialog::kSunriseEndText, 0, 143, false, true},
    {ClimateDialog::kSunsetBeginSlider, ClimateDialog::kSunsetBeginText, 0, 143, false, true},
    {ClimateDialog::kSunsetEndSlider, ClimateDialog::kSunsetEndText, 0, 143, false, true},
    {ClimateDialog::kVolatilitySlider, ClimateDialog::kVolatilityText, 0, 255, true, false},
    {ClimateDialog::kPhaseLengthSlider, ClimateDialog::kPhaseLengthText, 1, 63, false, false},
};

// The one climate dialog open at a time and its sliders.
HWND g_openDialog = nullptr;
// Null until a dialog is set up and again after it closes, so the functions below test it before
// they index.
std::unique_ptr<DialogSlider[]> g_sliders;

// The 144 clock texts, made on first use.
struct TimeTexts {
  // For example v = 75 gives 750 minutes: 750 / 60 is 12, modulo 12 is 0, shown as 12, and 750 is
  // not below 720, so the text is "12:30 PM".
  TimeTexts() {
    for (uint32_t v = 0; v < ClimateDialog::kTimeCount; ++v) {
      const uint32_t minutes = v * 10;
      const uint32_t hour = (minutes / 60) % 12;
      std::snprintf(m_texts[v], sizeof(m_texts[v]), "%u:%02u %s", hour == 0 ? 12u : hour, minutes % 60,
                    minutes < 12 * 60 ? "AM" : "PM");
      // The pointers lead into this same object, so a copy of it would still refer to the
      // original's texts.
      m_pointers[v] = m_texts[v];
    }
  }
  char m_texts[ClimateDialog::kTimeCount][12];
  const char* m_pointers[ClimateDialog::kTimeCount];
};
// The static lives until the program ends, so the pointers handed to the sliders stay valid after
// any dialog closes.
const TimeTexts& GetTimeTexts() {
  static const TimeTexts s_texts;
  return s_texts;
}

void ShowCycleDays(HWND window) {
  if (!g_sliders) return;
  // The slider holds the phase length and a cycle has eight phases, so position 3 shows 24.
  SetDlgItemInt(window, ClimateDialog::kCycleDaysEdit, 8u * g_sliders[kPhaseLength].GetPosition(), FALSE);
}

// The time slider (0-3) of a trackbar window, or -1.
int TimeSliderOf(HWND window, HWND trackbar) {
  for (int i = kSunriseBegin; i <= kSunsetEnd; ++i) {
    // The null test matters because GetDlgItem also returns null for a control that is missing,
    // and a null trackbar would then match it.
    if (trackbar != nullptr && GetDlgItem(window, kSliders[i].m_slider) == trackbar) return i;
  }
  return -1;
}

}  // namespace

void ClimateDialog::Install() {
  QRNClimate::DialogFunctions functions;
  functions.m_handleMessage = &HandleMessage;
  functions.m_setFormDialog = &SetFormDialog;
  functions.m_getFormDialog = &GetFormDialog;
  functions.m_closeFormDialog = &CloseFormDialog;
  QRNClimate::SetDialogFunctions(functions);
}

HWND ClimateDialog::GetOpenDialog() { return g_openDialog; }

const char* ClimateDialog::GetTimeText(uint32_t value) {
  return value < kTimeCount ? GetTimeTexts().m_pointers[value] : "";
}

// The moved slider stays put and pushes outward in both directions. With 50, 48, 110, 120 after
// slider 0 moved, slider 1 becomes 51 and the later two already follow in order.
void ClimateDialog::KeepTimesInOrder(HWND window, uint32_t moved) {
  if (!g_sliders || window != g_openDialog || moved > kSunsetEnd) return;
  auto value = [](int i) { return int(g_sliders[i].GetPosition()); };
  // A slider ignores a value out of its range, so the order may stay broken near the ends of the day.
  for (int k = int(moved) + 1; k <= kSunsetEnd; ++k) {
    if (value(k - 1) >= value(k)) g_sliders[k].SetPosition(uint8_t(value(k - 1) + 1));
  }
  for (int k = int(moved) - 1; k >= kSunriseBegin; --k) {
    // When the later time is 0, the cast turns -1 into 255, which lies outside the range up to 143
    // and is ignored.
    if (value(k) >= value(k + 1)) g_sliders[k].SetPosition(uint8_t(value(k + 1) - 1));
  }
}

void ClimateDialog::SetFormDialog(QRNClimate* form, HWND window) {
  // A second window opened meanwhile gets no sliders of its own; its lists, boxes and cycle length
  // are still filled below.
  if (g_openDialog == nullptr) {
    g_openDialog = window;
    form->GetWeatherList().SetupColumns(window);
    g_sliders = std::make_unique<DialogSlider[]>(kSliderCount);
    for (int i = 0; i < kSliderCount; ++i) {
      const SliderRow& row = kSliders[i];
      g_sliders[i].InitLabels(window, row.m_slider, row.m_text, 0, row.m_lowest, row.m_highest, row.m_inverted,
                              row.m_timeTexts ? GetTimeTexts().m_pointers : nullptr);
    }
  }
  form->GetWeatherList().LoadDialog(window);
  form->GetSunTextureComponent().LoadDialog(window);
  form->GetSunGlareTextureComponent().LoadDialog(window);
  form->GetNightSkyComponent().LoadDialog(window);
  if (window == g_openDialog) {
    for (int i = kSunriseBegin; i <= kVolatility; ++i) g_sliders[i].SetPosition(form->GetTiming(uint32_t(i)));
    g_sliders[kPhaseLength].SetPosition(form->GetPhaseLength());
    for (int i = 0; i < kSliderCount; ++i) g_sliders[i].UpdateDisplay();
  }
  const uint8_t moons = form->GetTiming(QRNClimate::kMoons);
  CheckDlgButton(window, kPellunBox, (moons & QRNClimate::kPellunShown) != 0 ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(window, kTeviraBox, (moons & QRNClimate::kTeviraShown) != 0 ? BST_CHECKED : BST_UNCHECKED);
  // Taken from the form and not from the slider, so the edit is also right in a window that has no
  // sliders.
  SetDlgItemInt(window, kCycleDaysEdit, 8u * form->GetPhaseLength(), FALSE);
  form->QRNForm::SetFormDialog(window);
}

void ClimateDialog::GetFormDialog(QRNClimate* form, HWND window) {
  form->GetWeatherList().GetDialog(window);
  form->GetSunTextureComponent().GetComponentDialog(window);
  form->GetSunGlareTextureComponent().GetComponentDialog(window);
  form->GetNightSkyComponent().GetComponentDialog(window);
  if (g_sliders && window == g_openDialog) {
    // The phase length goes through SetTiming here too, and before the moons are read below, so
    // the mask there keeps the new value.
    for (int i = kSunriseBegin; i <= kPhaseLength; ++i) form->SetTiming(uint32_t(i), g_sliders[i].GetPosition());
  }
  // The phase length bits are kept and the moon bits dropped before the boxes are read, which is
  // how an unticked box hides a moon.
  uint8_t moons = form->GetTiming(QRNClimate::kMoons) & QRNClimate::kPhaseLengthMask;
  if (IsDlgButtonChecked(window, kPellunBox) == BST_CHECKED) moons |= QRNClimate::kPellunShown;
  if (IsDlgButtonChecked(window, kTeviraBox) == BST_CHECKED) moons |= QRNClimate::kTeviraShown;
  form->SetTiming(QRNClimate::kMoons, moons);
  form->QRNForm::GetFormDialog(window);
}

bool ClimateDialog::HandleMessage(QRNClimate* form, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                                  INT_PTR* result) {
  // This block only adjusts and does not return, so the same scroll message still reaches the
  // sliders' own handlers below.
  if (message == WM_HSCROLL && (LOWORD(wParam) == SB_THUMBTRACK || LOWORD(wParam) == SB_ENDSCROLL)) {
    const int moved = TimeSliderOf(window, reinterpret_cast<HWND>(lParam));
    if (moved >= 0) {
      KeepTimesInOrder(window, uint32_t(moved));
    } else if (window == g_openDialog) {
      ShowCycleDays(window);
    }
  }
  if (form->GetWeatherList().HandleDialogMessage(window, message, wParam, lParam, result) ||
      form->GetSunTextureComponent().HandleComponentDialogMessage(window, message, wParam, lParam, result) ||
      form->GetSunGlareTextureComponent().HandleComponentDialogMessage(window, message, wParam, lParam, result) ||
      form->GetNightSkyComponent().HandleComponentDialogMessage(window, message, wParam, lParam, result)) {
    return true;
  }
  if (g_sliders && window == g_openDialog) {
    for (int i = 0; i < kSliderCount; ++i) {
      if (g_sliders[i].HandleMessage(window, message, wParam, lParam)) return true;
    }
  }
  return form->QRNForm::HandleDialogMessage(window, message, wParam, lParam, result);
}

void ClimateDialog::CloseFormDialog(QRNClimate* form, HWND window) {
  form->GetWeatherList().ClearDialog(window);
  form->GetSunTextureComponent().CloseComponentDialog(window);
  form->GetSunGlareTextureComponent().CloseComponentDialog(window);
  form->GetNightSkyComponent().CloseComponentDialog(window);
  // Both tests compare with g_openDialog, so it is cleared last, after the sliders are gone and
  // the base form has closed.
  if (window == g_openDialog) g_sliders.reset();
  form->QRNForm::CloseFormDialog(window);
  if (window == g_openDialog) g_openDialog = nullptr;
}
