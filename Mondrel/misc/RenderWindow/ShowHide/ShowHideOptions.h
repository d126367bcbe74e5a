#pragma once
// ShowHideOptions: which categories of objects the render window shows.
// Each category has a boolean preference (all true by default); the
// Show/Hide window (dialog 350, command 40607) edits them, hotkeys and
// menu items toggle some, start-up applies them. Hiding works three ways:
// a category bit of the world manager's hidden node-type mask, culling of
// marker kinds in the loaded cells, and IsReferenceHidden for a single
// reference. UI thread only.

#include <cstdint>

#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32Window.h"
#include "QXSystem/QXPointerHandle.h"

class QRNObjectCELL;
class QRNObjectREFR;
class Setting;

class ShowHideOptions {
 public:
  static constexpr int kResourceID = 350;
  static constexpr uint32_t kCommand = 40607;

  // The categories with a box in the window (and the three stored-only boxes).
  enum Category : int {
    kMarkers,
    kLightMarkers,
    kSoundMarkers,
    kMultibounds,
    kOcclusionPlanes,
    kPortals,
    kCollisionObjects,
    kTerrain,
    kWater,
    kStatics,
    kActors,
    kDynamics,
    kDecals,
    kNonCollectibleObjects,
    kHelperObjects,
    kActivators,
    kDoors,
    kCategoryCount
  };

  // The preference of a category ("bShowMarkers" ...), and its value.
  static Setting& GetSetting(Category category);
  static bool IsShown(Category category);
  // The window's box of a category; 0 for the one without a box.
  static int GetBox(Category category);

  // Whether the reference of the handle is hidden by the categories or its
  // editor visibility: false when it does not resolve, has no 3D or no base.
  static bool IsReferenceHidden(const QXPointerHandle<QRNObjectREFR>& handle);
  static bool IsReferenceHidden(const QRNObjectREFR* reference);
  // Makes IsReferenceHidden the cells' show/hide test of the references they load (start-up).
  static void InstallReferenceQuery();
  // The collectible test of the non-collectible category: not deleted, a
  // static base that is no marker, no enable parent, used by no other form.
  static bool IsCollectible(const QRNObjectREFR* reference);

  // The world manager's category: its bit in the hidden mask cleared when
  // shown, set when hidden, applied to the loaded cells.
  static void SetCategoryShown(uint32_t category, bool shown);
  // The effect of a category's setting (after it changed).
  static void Apply(Category category);
  // Flips the markers (view flag bit 3 and "bShowMarkers"), culls or shows
  // the loaded cells' markers and their sub-kinds, refreshes the window.
  static void ToggleMarkers();
  // Sets collision objects, water, multibounds, statics, markers, actors and
  // dynamics to shown (values only) and refreshes the window.
  static void SetAllShown(bool shown);
  // Every world-manager category from its setting (start-up).
  static void ApplyAll();
  // The hiding of every setting that is false (start-up, after the world exists).
  static void ApplyHiddenAtStartup();
  // The decals of the current interior, else of every attached cell of the
  // loaded exterior grid, shown or culled by "bShowDecals".
  static void ApplyDecals();
  // The window's boxes from the settings; the marker sub-kinds enabled only
  // while markers are shown. Nothing while the window is closed.
  static void RefreshWindow();

  // Opens the window owned by parent, or shows and activates the open one.
  static HWND OpenWindow(HWND parent);
  static HWND GetWindow();
};

INT_PTR CALLBACK ShowHideDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
