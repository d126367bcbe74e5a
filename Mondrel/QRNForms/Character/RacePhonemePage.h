#pragma once
// RacePhonemePage: the race dialog's phoneme page (5507): the 43 phonemes
// (5613), the race's speech targets (5614) with their weights for the
// selected phoneme, the weight edit (1478), the defaults button (5427) and
// the default-targets box (5629). Insert and Delete (keys or commands 249 and
// 251) add a target "new", "new0", ... and remove the selected one. The page
// edits the race it is given (the dialog's working copy). UI thread only.

#include <cstdint>

#include "Platform/Win32/Win32.h"

class QRNRace;

class RacePhonemePage {
 public:
  static constexpr int kTemplate = 5507;
  static constexpr int kPhonemeList = 5613;
  static constexpr int kTargetList = 5614;
  static constexpr int kWeightEdit = 1478;
  static constexpr int kDefaultWeightsButton = 5427;
  static constexpr int kDefaultTargetsBox = 5629;
  static constexpr int kInsertCommand = 249;
  static constexpr int kDeleteCommand = 251;

  // Fills the page from the race.
  static void SetFormDialog(QRNRace* race, HWND page);
  // Stores the edit's weight when a phoneme and a target are selected.
  static void GetFormDialog(QRNRace* race, HWND page);
  // The page's own messages; true when handled (result set).
  static bool HandleMessage(QRNRace* race, HWND page, uint32_t message, WPARAM wParam, LPARAM lParam,
                            INT_PTR* result);
};
