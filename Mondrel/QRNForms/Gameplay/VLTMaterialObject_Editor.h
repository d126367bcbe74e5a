#pragma once
// The editor side of the material object's dialog (resource 3386): the
// model, the eight material values, the single-pass colour and box, and
// button 3, which shows the material's properties on a tri-shape in a
// scene-graph tree window titled "Property Data". Choosing another model
// takes the properties from it. Installed at start-up. UI thread only.

#include <cstdint>

#include "Platform/Win32/Win32.h"

class VLTMaterialObject;

class VLTMaterialObjectEditor {
 public:
  static constexpr int kResource = 3386;
  static constexpr int kPropertyDataButton = 3;
  static constexpr int kModelButton = 2420;
  static constexpr int kModelPath = 2421;
  // Falloff scale, falloff bias, noise UV scale, material UV scale, projection x, y, z, normal dampener.
  static constexpr int kFirstValueEdit = 5501;
  static constexpr int kValueEditCount = 8;
  static constexpr int kMaterialUVScaleEdit = 5504;
  static constexpr int kRedEdit = 5546;
  static constexpr int kGreenEdit = 5547;
  static constexpr int kBlueEdit = 5548;
  static constexpr int kSinglePassBox = 5549;
  static constexpr int kColorButton = 5550;
  static constexpr int kColorSwatch = 5551;
  static constexpr int kBlueSpin = 5552;
  static constexpr int kGreenSpin = 5553;
  static constexpr int kRedSpin = 5554;
  // The property window: its title, size and offset from the dialog's top-left corner.
  static constexpr const char* kPropertyWindowTitle = "Property Data";
  static constexpr int kPropertyWindowWidth = 400;
  static constexpr int kPropertyWindowHeight = 600;
  static constexpr int kPropertyWindowOffset = 100;

  // Makes the material object's dialog slots use this code. Called once at start-up; tests call it the same way.
  static void Install();

  static bool HandleMessage(VLTMaterialObject* form, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                            INT_PTR* result);
  static void SetFormDialog(VLTMaterialObject* form, HWND window);
  static void GetFormDialog(VLTMaterialObject* form, HWND window);
  static void CloseFormDialog(VLTMaterialObject* form, HWND window);

  // The property window the dialog opened, or null.
  static HWND GetPropertyWindow(HWND dialog);
};
