#pragma once
// CustomPackageDataPage: the type page (3358) of template packages and of
// packages built from one. Edits the package's data values (name, type,
// public flag, value), their order, the template the package is built from,
// and lists the procedure tree with each item's conditions. The page keeps its state (busy while it
// fills its own controls, the selected value) as the dialog's extra data of
// type 16, made by InitPage and freed by ClosePage. Every control is
// addressed through the package dialog. UI thread only.

#include <cstdint>

#include "Platform/Win32/Win32.h"

class IPackageData;
class IProcedureTreeItem;
class QRNPackage;

class CustomPackageDataPage {
 public:
  static constexpr int kDataList = 5305;
  static constexpr int kTreeView = 5306;
  static constexpr int kValueNameEdit = 5501;
  static constexpr int kValueTypeCombo = 5308;
  static constexpr int kPublicBox = 2249;
  static constexpr int kNumberEdit = 5502;
  static constexpr int kBoolBox = 5314;
  static constexpr int kEditValueButton = 2710;
  static constexpr int kViewValueButton = 2734;
  static constexpr int kRadiusEdit = 2712;
  static constexpr int kMoveUpButton = 5416;
  static constexpr int kMoveDownButton = 5417;
  static constexpr int kTemplateCombo = 2062;
  static constexpr int kEditTemplateButton = 1090;
  // The conditions panel of the selected tree item, built in group 2479 from template 3264 (264 is the race dialog's body page).
  static constexpr int kItemConditionsGroup = 2479;
  static constexpr int kItemConditionsPanelResource = 3264;
  // Data list context menu (resource 249) and its commands.
  static constexpr int kDataMenu = 249;
  static constexpr int kNewValueCommand = 249;
  static constexpr int kEditValueCommand = 250;
  static constexpr int kDeleteCommand = 251;
  static constexpr int kCopyValueCommand = 40410;
  static constexpr int kPasteValueCommand = 40613;

  // Attaches the page state and fills every control from the package.
  static void InitPage(QRNPackage* form, HWND window);
  // Frees the page state.
  static void ClosePage(HWND window);
  // True when the page handled the message.
  static bool HandlePageMessage(QRNPackage* form, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam);

  // Shows the value's controls filled from it (null: none shown); records it as selected.
  static void ShowSelectedValue(QRNPackage* form, HWND window, IPackageData* value);
  // Stores the controls into the selected value and its name and public flag.
  static void ReadSelectedValue(QRNPackage* form, HWND window, IPackageData* value);
  // False when a procedure of the subtree has a parameter bound to the value.
  static bool IsValueUnused(const QRNPackage* form, const IProcedureTreeItem* item, const IPackageData* value);
  // The selected value, or null.
  static IPackageData* GetSelectedValue(HWND window);
};
