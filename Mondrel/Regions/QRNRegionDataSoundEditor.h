#pragma once
// QRNRegionDataSoundEditor: a region's sound block in the editor, with its
// page in the region window (tab "音效", dialog template 3233): the music
// type, and the ambient sounds dropped from the Object Window with the
// weathers they play in (one click on a column toggles it) and their chance
// per second (a double click asks for it). UI thread only.

#include <cstdint>

#include "Mondrel/Regions/QRNTRegionDataEditor.h"
#include "QRNShared/Regions/QRNRegionDataSound.h"

class QRNRegionDataSoundEditor : public QRNTRegionDataEditor<QRNRegionDataSound, QRNRegionDataSoundEditor> {
 public:
  static constexpr uint32_t kDataType = QRNRegionData::kSound;
  static constexpr QRNRegionDataEditorPage::Controls kControls{2188, 2189, 2190, 2191};
  static constexpr int kMusicCombo = 2192;
  static constexpr int kSoundList = 2286;
  // The drag protocol: drop (lParam the screen point) and the question whether one would be taken.
  static constexpr UINT kDropMessage = WM_USER + 7;
  static constexpr UINT kDropQueryMessage = WM_USER + 8;
  // Weathers a new sound plays in: all four.
  static constexpr uint32_t kAllWeathers = kPleasant | kCloudy | kRainy | kSnowy;

  bool HandlePageMessage(HWND page, UINT message, WPARAM wParam, LPARAM lParam) override;

  static int GetPageDialogID() { return 3233; }
  // The tab title.
  static const char* GetPageTitle() { return "音效"; }
  static bool LoadPage(HWND page, QRNRegionData* data);
  static void ClearPage(HWND page);
};
