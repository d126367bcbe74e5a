#pragma once
// ReferenceDialog: the editor side of the reference dialog (resource 141),
// run on the framework's working copy of a placed reference: editor ID, base
// object with its edit button, encounter zone, the reference flag boxes, and
// the tab control whose pages follow from the base object. Exactly one page
// exists at a time: a QRNSubWindow of the page's template attached as dialog
// extra data under the template id, built on each tab change after the whole
// dialog was read back into the working copy. Messages the main window does
// not take go to the current page's code. While the dialog is open the
// edited reference is hidden in the render window and its working copy is
// drawn instead. Installed into the reference class at start-up. UI thread.

#include <cstdint>
#include <vector>

#include "Platform/Win32/Win32.h"

class QRNForm;
class QRNObjectREFR;

class ReferenceDialog {
 public:
  static constexpr int kResource = 141;
  static constexpr int kBaseObjectLabel = 1584, kEditBaseButton = 1489, kEncounterZoneCombo = 2086;
  static constexpr int kTabs = 1777, kFormIDLabel = 1585, kCellLabel = 1587;
  // The flag boxes of the main window.
  static constexpr int kNotSupportedBox = 1007, kNoAIAcquireBox = 1689, kInitiallyDisabledBox = 4019,
                       kNotOnLocalMapBox = 5275, kInaccessibleBox = 5105, kOpenByDefaultBox = 4023,
                       kMotionBlurBox = 1688, kStartsDeadBox = 1690, kAutoReflectedBox = 5062,
                       kIgnoredBySandboxBox = 5132, kFullLODBox = 1702, kSettleWithoutPhysicsBox = 5695,
                       kRespawnBox = 1216;
  // The scripts page's placeholder, which the attached-scripts pane takes as its frame.
  static constexpr int kScriptsPlaceholder = 5646;
  // Messages: drop and rebuild the working copy's 3D; rewrite the base object label.
  static constexpr UINT kRebuild3DMessage = WM_USER + 10;
  static constexpr UINT kBaseObjectChangedMessage = WM_USER + 24;

  // Page ids (the tabs' item data).
  enum Page : int {
    kTeleportPage = 0, k3DDataPage = 1, kExtraPage = 2, kOwnershipPage = 3, kLockPage = 4, kMarkerDataPage = 5,
    kLeveledActorPage = 6, kMultiBoundDataPage = 7, kBoundContentsPage = 8, kEnableParentPage = 9,
    kTeleportRefPage = 10, kAttachRefPage = 11, kLinkedRefPage = 12, kLinkedFromPage = 13,
    kActivateParentsPage = 14, kMultiBoundPage = 15, kSpawnContainerPage = 16, kReflectsPage = 17,
    kWaterLightsPage = 18, kEmittancePage = 19, kPersistLocationPage = 20, kLocationRefTypePage = 21,
    kLeveledItemPage = 22, kPrimitivePage = 23, kPatrolDataPage = 24, kNavMeshImportPage = 25, kScriptsPage = 26,
    kLightDataPage = 28, kRoomDataPage = 29, kWaterCurrentPage = 30
  };
  struct Tab {
    int m_page;
    const char* m_label;
  };

  // The template of a page id; 0 for 27, ids above 30 and negative ids.
  static int GetPageTemplate(int page);
  // The tabs a reference's dialog shows, in tab order. Nothing without a base object.
  static void CollectTabs(const QRNObjectREFR* reference, std::vector<Tab>& out);
  // The page id of the selected tab; -1 when no tab is selected.
  static int GetCurrentPage(HWND window);

  // Makes the reference's dialog slots use this code. Called once at start-up; tests call it the same way.
  static void Install();

  static bool HandleMessage(QRNObjectREFR* reference, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                            INT_PTR* result);
  static void SetFormDialog(QRNObjectREFR* reference, HWND window);
  static void GetFormDialog(QRNObjectREFR* reference, HWND window);
  static void CloseFormDialog(QRNObjectREFR* reference, HWND window);

  // The tab change: reads the dialog back, removes the current page and
  // builds the selected one ("Failed to create tab window." when its
  // template cannot be built; the dialog then has no page).
  static void ChangePage(QRNObjectREFR* reference, HWND window);
  // The flag boxes' state and enabling from the reference.
  static void SetCheckBoxes(QRNObjectREFR* reference, HWND window);
  // A click on a flag box; false for any other control.
  static bool HandleCheckBox(QRNObjectREFR* reference, HWND window, int id);
  // Button 1489: brings the base object's open dialog forward, or opens one linked to this dialog.
  static void EditBaseObject(QRNObjectREFR* reference, HWND window);
  // The cell label 1587: "%s '%s' (%08X)" with the space's kind, or "NONE".
  static void WriteCellLabel(const QRNObjectREFR* reference, HWND window);
  // The base object label 1584: "'%s' (%08X)".
  static void WriteBaseObjectLabel(const QRNObjectREFR* reference, HWND window);
};
