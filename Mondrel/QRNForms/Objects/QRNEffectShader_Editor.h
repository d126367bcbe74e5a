#pragma once
// The editor side of the effect shader dialog (resource 3253): eight blend
// state combos, the flag boxes (1007 and 2301 show the membrane and particle
// shaders on while their "no shader" bits are clear), the five textures, 79
// numeric edits (4 decimals; the unsigned fields shown as unsigned numbers),
// seven colour controls (a SHADERS warning for one that cannot be built,
// whose colour then keeps its value), the addon models and the ambient
// sound. Installed into the effect shader class at start-up. UI thread only.

#include <cstdint>

#include "Platform/Win32/Win32.h"

class QRNEffectShader;

class QRNEffectShaderEditor {
 public:
  static constexpr int kResource = 3253;
  static constexpr int kMembraneSourceBlendCombo = 2302;
  static constexpr int kMembraneBlendOperationCombo = 2303;
  static constexpr int kMembraneZTestCombo = 2304;
  static constexpr int kMembraneDestinationBlendCombo = 2333;
  static constexpr int kParticleSourceBlendCombo = 2353;
  static constexpr int kParticleBlendOperationCombo = 2351;
  static constexpr int kParticleZTestCombo = 2352;
  static constexpr int kParticleDestinationBlendCombo = 2354;
  static constexpr int kAddonModelsCombo = 2355;
  static constexpr int kAmbientSoundCombo = 1451;
  static constexpr int kTextureCountUEdit = 1003;
  static constexpr int kMembraneShaderBox = 1007;
  static constexpr int kParticleShaderBox = 2301;
  static constexpr int kEditCount = 79;

  // Makes the effect shader's dialog slots use this code. Called once at start-up; tests call it the same way.
  static void Install();

  static bool HandleMessage(QRNEffectShader* form, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                            INT_PTR* result);
  static void SetFormDialog(QRNEffectShader* form, HWND window);
  static void GetFormDialog(QRNEffectShader* form, HWND window);
  static void CloseFormDialog(QRNEffectShader* form, HWND window);
};
