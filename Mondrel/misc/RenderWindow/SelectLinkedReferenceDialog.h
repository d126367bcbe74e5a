#pragma once
// SelectLinkedReferenceDialog: the modal picker of a reference and a keyword
// (resource 5509): the reference picker (1982 pick in the render window,
// 2063 cell, 1983 reference, 2156 view) and the keyword combo 3667. UI thread.

#include "Platform/Win32/Win32User.h"

class QRNForm;
class QRNObjectREFR;

class SelectLinkedReferenceDialog {
 public:
  static constexpr int kResource = 5509;
  static constexpr int kPickButton = 1982, kCellCombo = 2063, kReferenceCombo = 1983, kViewButton = 2156,
                       kKeywordCombo = 3667;

  // Shows the dialog with reference and *keyword selected. The chosen
  // reference on OK (null when none is chosen), *keyword the chosen keyword;
  // null and *keyword cleared on Cancel. keyword may not be null.
  static QRNObjectREFR* Show(HWND parent, QRNObjectREFR* reference, QRNForm** keyword);
};
