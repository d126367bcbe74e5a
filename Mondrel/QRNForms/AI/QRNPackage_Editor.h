#pragma once
// The editor side of packages: the package dialog (243) on the framework's
// working copy. Above the tab control 1777: editor ID, type 1573 (only
// "组件" and "Package Template"), combat style 1574, owner quest 1575 and
// interrupt override 1576. The tabs hold one page at a time, copied into the
// dialog from its template: the type's own page, flags ("标记"), conditions
// ("条件") and, except for templates, schedule ("时间表"), begin/end/change
// ("开始/结束/更改") and idles ("空闲"). A page is read back when another tab
// is chosen and on OK. Installed into the package class at start-up. UI
// thread only.

#include <cstdint>

#include "Platform/Win32/Win32.h"

class QRNPackage;

class QRNPackageEditor {
 public:
  static constexpr int kResource = 243;
  static constexpr int kTypeCombo = 1573;
  static constexpr int kCombatStyleCombo = 1574;
  static constexpr int kOwnerQuestCombo = 1575;
  static constexpr int kInterruptOverrideCombo = 1576;
  static constexpr int kTabs = 1777;

  // Page ids (index into the page table).
  static constexpr int kPageCount = 22;
  static constexpr int kCustomPage = 2;
  static constexpr int kGuardPage = 8;
  static constexpr int kPatrolPage = 9;
  static constexpr int kWanderPage = 10;
  static constexpr int kUseItemAtPage = 13;
  static constexpr int kAmbushPage = 16;
  static constexpr int kSchedulePage = 17;
  static constexpr int kConditionsPage = 18;
  static constexpr int kEventsPage = 19;
  static constexpr int kIdlesPage = 20;
  static constexpr int kFlagsPage = 21;

  // Flags page controls.
  static constexpr int kMustCompleteBox = 3400;
  static constexpr int kPreferredSpeedBox = 3403;
  static constexpr int kSpeedCombo = 5541;
  static constexpr int kSetInterruptsButton = 5455;
  static constexpr int kClearInterruptsButton = 5456;
  // Type page controls.
  static constexpr int kLocationBox = 2704;
  static constexpr int kLocationButton = 2710;
  static constexpr int kLocationRadius = 2712;
  static constexpr int kDataLocationBox = 1286;
  static constexpr int kDataLocationButton = 2717;
  static constexpr int kDataLocationRadius = 2713;
  static constexpr int kTargetBox = 2719;
  static constexpr int kPatrolPointList = 2644;
  static constexpr int kIdlesBox = 2408;
  // The view buttons of the package and data locations and their icon.
  static constexpr int kViewLocationButton = 2734;
  static constexpr int kViewDataLocationButton = 2735;
  static constexpr int kViewIcon = 369;

  // Makes the package's dialog slots use this code. Called once at start-up; tests call it the same way.
  static void Install();

  static bool HandleMessage(QRNPackage* form, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                            INT_PTR* result);
  static void SetFormDialog(QRNPackage* form, HWND window);
  static void GetFormDialog(QRNPackage* form, HWND window);
  static void CloseFormDialog(QRNPackage* form, HWND window);

  // The page's template (0 for the Cast Magic page, which has none); -1 outside the table.
  static int GetPageResource(int page);
  // The page id of a template, -1 when no page uses it.
  static int FindPageByResource(int resource);
  // The type page of a package type (0-19); -1 outside.
  static int GetTypePage(int32_t type);

  // Fills, reads back and closes the shown page (its controls live in window).
  static void FillPage(QRNPackage* form, HWND window, int page);
  static void ReadPage(QRNPackage* form, HWND window, int page);
  static void ClosePage(QRNPackage* form, HWND window, int page);
  // Must-complete (cleared and disabled when the package cannot complete) and the speed list.
  static void PrepareFlagsPage(QRNPackage* form, HWND window);
  // The search-flag boxes 2693, 2694, 2718: enabled with a search location
  // unless the target is an object target; checked by type flag bits 8-10.
  static void ShowSearchFlags(QRNPackage* form, HWND window, bool objectTarget);
  // The shown page id, -1 while none is shown.
  static int GetShownPage(HWND window);
};
