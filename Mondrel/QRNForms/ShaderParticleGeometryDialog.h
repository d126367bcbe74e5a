#pragma once
// ShaderParticleGeometryDialog: the editor side of the shader particle
// geometry dialog (resource 428): the rain and snow buttons and the value
// fields. The texture controls belong to the form's texture component.
// Installed into the form class at start-up. UI thread only.

#include <cstdint>

#include "Platform/Win32/Win32.h"

class VLTShaderParticleGeometryData;

class ShaderParticleGeometryDialog {
 public:
  static constexpr int kResource = 428;

  // Makes the form's dialog slots use this code. Called once at start-up; tests call it the same way.
  static void Install();

  // Fills the buttons (rain for type 0, snow for 1), the floats with 2 decimals and the counts.
  static void SetFormDialog(VLTShaderParticleGeometryData* form, HWND window);
  // Reads them back: type 0 for rain, 1 for snow, 0xFFFFFFFF when neither button is checked.
  static void GetFormDialog(VLTShaderParticleGeometryData* form, HWND window);
};
