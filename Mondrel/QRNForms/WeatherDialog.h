#pragma once
// WeatherDialog: the editor side of the weather's dialog (resource 308): the
// editor ID, the live preview box 2292 and a tab control of five pages, each
// a sub-window copied from its own template (general 311, directional
// ambient 5519, precipitation 312, sounds 313, effects 5511). Only the shown
// page exists: its values and its byte sliders go back into the weather when
// it is left and when the dialog is read back. With the preview box checked,
// every edit on the first two pages is read back at once and the render
// window's scene is updated. Sounds and sky statics are dropped from the
// Object Window. Installed into the weather class at start-up. UI thread only.

#include <cstdint>

#include "Platform/Win32/Win32.h"

class DialogExtraWeather;
class QRNWeather;

class WeatherDialog {
 public:
  static constexpr int kResource = 308;
  static constexpr int kTabs = 1006;
  static constexpr int kPreviewBox = 2292;
  static constexpr int kTabCount = 5;
  enum Tab : int { kGeneralTab = 0, kAmbientTab = 1, kPrecipitationTab = 2, kSoundsTab = 3, kEffectsTab = 4 };
  // General page.
  static constexpr int kColorTypeCombo = 1022;
  static constexpr int kTimeCombo = 1020;
  static constexpr int kCopyColorButton = 1019;
  static constexpr int kPasteColorButton = 1021;
  static constexpr int kLayerCombo = 1024;
  static constexpr int kLayerDisabledBox = 5742;
  static constexpr int kLayerAlphaEdit = 2302;
  static constexpr int kCloudSpeedYSlider = 2275, kCloudSpeedYEdit = 1119;
  static constexpr int kCloudSpeedXSlider = 2276, kCloudSpeedXEdit = 1120;
  static constexpr int kImageSpaceCombo = 1230;
  static constexpr int kAuroraAlwaysVisibleBox = 5413;
  // The eight fog edits in the weather's fog order (day near, day far, night
  // near, night far, day power, night power, day max, night max).
  static const int kFogEdits[8];
  // Precipitation page.
  static constexpr int kPrecipitationCombo = 2502;
  static constexpr int kThunderFrequencySlider = 2371;
  // Sounds and effects pages.
  static constexpr int kSoundsList = 2286;
  static constexpr int kVisualEffectCombo = 5615;
  static constexpr int kSkyStaticsList = 5804;
  static constexpr int kListPopupMenu = 3113;
  static constexpr int kDeleteCommand = 251;

  // Makes the weather's dialog slots use this code. Called once at start-up; tests call it the same way.
  static void Install();
  // Forgets the colour the copy button stored (the clipboard lives until the editor exits).
  static void ClearCopiedColor();

  static bool HandleMessage(QRNWeather* form, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                            INT_PTR* result);
  static void SetFormDialog(QRNWeather* form, HWND window);
  static void GetFormDialog(QRNWeather* form, HWND window);
  static void CloseFormDialog(QRNWeather* form, HWND window);

  // The open weather dialog's window, or null.
  static HWND GetOpenDialog();
  // The dialog's working state (extra type 26), or null.
  static DialogExtraWeather* GetDialogRecord(HWND window);
  // The page shown in a weather dialog, -1 when none.
  static int GetShownTab(HWND window);
  // The page template of a tab (0..4), 0 for others.
  static int GetTabTemplate(int tab);
  // Writes a page's controls from the weather and creates its byte sliders.
  static void FillPage(QRNWeather* form, HWND window, int tab);
  // Stores a page's controls and byte sliders into the weather.
  static void ReadPage(QRNWeather* form, HWND window, int tab);

  // The game settings that bound the sliders, with their defaults when no data file gave them.
  static float GetCloudSpeedMax();
  static float GetTransitionDeltaMin();
  static float GetTransitionDeltaMax();
};
