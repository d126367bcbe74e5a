#pragma once
// SelectProcedureDialog: the modal dialog 461 ("选择程序") that chooses the
// procedure of a new procedure tree item: combo 5317 lists the procedures
// the chooser offers with "Travel" selected, and box 5711 ("使用现有的数据
// （如果可用）", checked) asks to bind the parameters to existing values.
// UI thread only.

#include "Platform/Win32/Win32.h"

class IProcedureTreeItem;

class SelectProcedureDialog {
 public:
  static constexpr int kResource = 461;
  static constexpr int kProcedureCombo = 5317;
  static constexpr int kUseExistingBox = 5711;

  // OK: a new Procedure item holding the chosen procedure (the caller owns
  // it) and useExisting set from the box; Cancel: null.
  static IProcedureTreeItem* Run(HWND parent, bool* useExisting);
};
