#pragma once
// EditorPreferences: the one static record of the user's editor preferences
// (movement, camera, landscape brush, autosave) and the shell state kept
// beside them. Each setting registers with its collection when the record is
// built and leaves it when the record is destroyed. UI thread only.

#include <cstdint>

#include "QXMain/INIPrefSettingCollection.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/SettingT.h"

class QRNForm;
struct HWND__;

struct MovementSettings {
  SettingT<INIPrefSettingCollection> uFlags{uint32_t(28), "uFlags:Movement"};
  SettingT<INIPrefSettingCollection> iSnapGrid{int32_t(64), "iSnap Grid:Movement"};
  SettingT<INIPrefSettingCollection> iSnapAngle{int32_t(45), "iSnap Angle:Movement"};
  SettingT<INIPrefSettingCollection> iArrowSnap{int32_t(64), "iArrow Snap:Movement"};
  SettingT<INIPrefSettingCollection> fObjRotate{1.0f, "fObj Rotate:Movement"};
  SettingT<INIPrefSettingCollection> fObjMove{1.0f, "fObj Move:Movement"};
  SettingT<INIPrefSettingCollection> fCameraRotate{1.0f, "fCamera Rotate:Movement"};
  SettingT<INIPrefSettingCollection> fCameraZoom{0.4f, "fCamera Zoom:Movement"};
  SettingT<INIPrefSettingCollection> fCameraZoomOrtho{0.001f, "fCamera Zoom Ortho:Movement"};
  SettingT<INIPrefSettingCollection> fCameraPan{5.0f, "fCamera Pan:Movement"};
  SettingT<INIPrefSettingCollection> fLandMult{1.0f, "fLand Mult:Movement"};
};

struct LandscapeBrushSettings {
  SettingT<INIPrefSettingCollection> iFlags{int32_t(1), "iFlags:Landscape"};
  SettingT<INIPrefSettingCollection> iRadius{int32_t(5), "iRadius:Landscape"};
  SettingT<INIPrefSettingCollection> iFalloff{int32_t(75), "iFalloff:Landscape"};
  SettingT<INIPrefSettingCollection> iOpacity{int32_t(100), "iOpacity:Landscape"};
  SettingT<INIPrefSettingCollection> fDrawHeight{10.0f, "fDrawHeight:Landscape"};
  // Landscape-editing state of the land edit module and the land-texture dialog.
  uint32_t editState[8] = {};
};

struct EditorPreferences {
  SettingT<INISettingCollection> bPreview{false, "bPreview:General"};
  SettingT<INISettingCollection> bShowHide{false, "bShowHide:General"};
  SettingT<INIPrefSettingCollection> bMaximizeEditor{false, "bMaximize Editor:General"};
  uint32_t snapReference = 0;  // a reference handle, 0 for none
  MovementSettings movement;
  LandscapeBrushSettings landscapeBrush;
  SettingT<INIPrefSettingCollection> bLightRadius{false, "bLight Radius:General"};
  SettingT<INIPrefSettingCollection> fClipDist{300000.0f, "fClip Dist:Movement"};
  // Cleared by the version-control window while a check-in runs; AutoSave reads it.
  uint8_t autoSavePermitted = 1;
  SettingT<INIPrefSettingCollection> iAutoSaveTime{int32_t(0), "iAutoSave Time:Movement"};
  SettingT<INIPrefSettingCollection> sFilePath{"", "sFile Path:General"};
  // Shell state kept here by the main window.
  HWND__* mainToolbar = nullptr;
  HWND__* statusBar = nullptr;

  static EditorPreferences& Get();
};
