#pragma once
// LocationDialog: the editor side of the location's dialog (resource 3354):
// the parent, the two marker references with the radius, the music type, the
// crime faction and the colour, read back on OK (the markers change at once
// when picked); and a tab control whose list shows the location's special
// references, its cells or the actors placed in it, sortable by any column.
// Installed into the location class at start-up. UI thread only.

#include <cstdint>

#include "Platform/Win32/Win32.h"

class QRNForm;
class QRNObjectREFR;
class VLTLocation;

class LocationDialog {
 public:
  static constexpr int kResource = 3354;
  static constexpr int kFullNameEdit = 1060;
  static constexpr int kParentCombo = 5311;
  static constexpr int kWorldMarkerButton = 1001;
  static constexpr int kRadiusEdit = 1061;
  static constexpr int kHorseMarkerButton = 5605;
  static constexpr int kMusicTypeCombo = 2084;
  static constexpr int kCrimeFactionCombo = 1168;
  static constexpr int kRedEdit = 1109, kGreenEdit = 1033, kBlueEdit = 1110;
  static constexpr int kRedSpin = 1123, kGreenSpin = 1124, kBlueSpin = 1125;
  static constexpr int kColorButton = 1122, kColorSwatch = 1121;
  static constexpr int kTabs = 1777;
  static constexpr int kList = 1154;
  // The tabs of kTabs, by item data.
  static constexpr int kSpecialRefsTab = 0, kCellsTab = 1, kActorsTab = 2;
  // The worldspace whose references may be markers (the data handler's default worldspace).
  static constexpr uint32_t kDefaultWorldSpaceID = 0x3C;

  // Makes the location's dialog slots use this code. Called once at start-up; tests call it the same way.
  static void Install();

  static bool HandleMessage(VLTLocation* form, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                            INT_PTR* result);
  static void SetFormDialog(VLTLocation* form, HWND window);
  static void GetFormDialog(VLTLocation* form, HWND window);
  static void CloseFormDialog(VLTLocation* form, HWND window);

  // The text of a row's column on a tab into buffer ("" for an unknown tab or column).
  static void GetRowText(int tab, const QRNForm* row, int column, char* buffer, uint32_t size);
  // The list's row order: p = tab x 65536 + the signed 16-bit sort key (column + 1, negative: descending).
  static int CALLBACK CompareRows(LPARAM first, LPARAM second, LPARAM p);
  // Whether a reference may be a marker: not deleted, not temporary, in the default worldspace.
  static bool IsMarkerCandidate(QRNObjectREFR* reference, void* userData);
};
