#pragma once
// LightingColorControls: the four lighting colours (ambient, fog near, fog
// far, directional) that the cell's Lighting page and the lighting template
// dialog edit through colour controls, read and written by index on either
// form, and the lookup of a window's colour controls. UI thread only.

#include <cstdint>

#include "Platform/Win32/Win32.h"

class QRNColorControl;
struct ColorControlIDs;

enum LightingColorIndex : int {
  kLightingAmbientColor = 0,
  kLightingFogNearColor = 1,
  kLightingFogFarColor = 2,
  kLightingDirectionalColor = 3,
  kLightingColorCount = 4,
};

// The colour of an index (0x00BBGGRR) through the form's getters, and its setter.
template <class Form>
uint32_t GetLightingColor(const Form& form, int index) {
  switch (index) {
    case kLightingAmbientColor: return form.GetAmbientColor();
    case kLightingFogNearColor: return form.GetFogNearColor();
    case kLightingFogFarColor: return form.GetFogFarColor();
    default: return form.GetDirectionalColor();
  }
}

template <class Form>
void SetLightingColor(Form& form, int index, uint32_t color) {
  switch (index) {
    case kLightingAmbientColor: form.SetAmbientColor(color); break;
    case kLightingFogNearColor: form.SetFogNearColor(color); break;
    case kLightingFogFarColor: form.SetFogFarColor(color); break;
    default: form.SetDirectionalColor(color); break;
  }
}

