#pragma once
// NavMeshPathTestDialog: the modeless dialog 5512 of the navmesh module's
// path test mode: the test actor's radius and height (5622, 5623), the avoid
// node radius and cost (5624, 5628), the actor picker (5620), the overlay
// colour button (5625, owner drawn, kept in "uOverlayColorPref:NavMeshOverlay")
// and the walkable overlay's show (5626) and remove (5627) buttons. One at a
// time; UI thread only.

#include <cstdint>

#include "Platform/Win32/Win32.h"

class QRNForm;

class NavMeshPathTestDialog {
 public:
  static constexpr int kResource = 5512;
  static constexpr int kActorButton = 5620;
  static constexpr int kRadiusField = 5622;
  static constexpr int kHeightField = 5623;
  static constexpr int kAvoidRadiusField = 5624;
  static constexpr int kColourButton = 5625;
  static constexpr int kShowOverlayButton = 5626;
  static constexpr int kRemoveOverlayButton = 5627;
  static constexpr int kCostField = 5628;
  static constexpr uint32_t kDefaultOverlayColour = 0x04D10890;
  // The default object whose actor sizes the test actor when the dialog opens.
  static constexpr uint32_t kTestActorDefaultObject = 38;

  static HWND Open(HWND owner);
  static void Close();
  static HWND GetWindow();

  // The radius and height of the fields: a value above 0 is written to
  // radius or height; a field of 0 or less (or unreadable) is given the
  // value passed in. Nothing without the dialog.
  static void ReadActorSize(float& radius, float& height);
  // The avoid node radius last shown (35 at start-up).
  static float GetAvoidRadius();
  // The base's bounds give the fields: half the width as radius and avoid
  // radius, the height, and cost 1. Nothing for null or a base without bounds.
  static void UseTestActor(QRNForm* base);
  // Fields 5622 and 5623 from an actor's bounds (the left click on one).
  static void ShowActorSize(float radius, float height);

  // The overlay colour (an RGB word) of the preference.
  static uint32_t GetOverlayColour();
  static void SetOverlayColour(uint32_t colour);

  static INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
};
