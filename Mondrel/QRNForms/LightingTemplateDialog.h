#pragma once
// LightingTemplateDialog: the editor side of the lighting template's dialog
// (resource 3336): the four colours, the fog, rotation and light-fade
// fields, the directional-ambient page, setting those colours from the
// ambient colour and taking every value from an interior cell. Installed
// into the template class at start-up. UI thread only.

#include <cstdint>

#include "Platform/Win32/Win32.h"

class QRNObjectCELL;
class VLTLightingTemplate;

class LightingTemplateDialog {
 public:
  static constexpr int kResource = 3336;
  static constexpr int kCellCombo = 1155;
  static constexpr int kApplyButton = 1477;
  static constexpr int kTakeFromCellButton = 3681;

  // Makes the template's dialog slots use this code. Called once at start-up; tests call it the same way.
  static void Install();

  static bool HandleMessage(VLTLightingTemplate* form, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                            INT_PTR* result);
  static void SetFormDialog(VLTLightingTemplate* form, HWND window);
  static void GetFormDialog(VLTLightingTemplate* form, HWND window);
  static void CloseFormDialog(VLTLightingTemplate* form, HWND window);

  // The first template dialog still open, or null.
  static HWND GetOpenDialog();
  // Takes every lighting value of the cell (through its inherit-aware getters).
  static void TakeValuesFromCell(VLTLightingTemplate* form, const QRNObjectCELL& cell);
};
