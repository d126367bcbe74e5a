#pragma once
// QRNObjectLIGH: the light form (type 31, "LIGH"): a placeable, optionally
// carried light source with a radius, a colour, a type (omnidirectional or
// one of three shadow-casting kinds), a flicker or pulse effect, a fade
// multiplier and a looping sound. Besides its record it builds the scene
// light of every placed reference (CreateLight), animates flicker and pulse,
// draws the editor's radius display and computes the point light's
// attenuation from the "bLightAttenuation" settings. UI thread.
//
// Record: the model, destruction data, FULL/ICON/MICO (carried lights
// only), DATA (48 bytes: the 40-byte block of ten 32-bit words, then value
// u32 and weight f32), FNAM (fade f32) and SNAM (sound form ID, when set).

#include <cstdint>

#include "Platform/Gamebryo/NiAVObject.h"
#include "Platform/Gamebryo/NiPointer.h"
#include "QRNShared/FormComponents/AttachedScriptsPanel.h"
#include "QRNShared/FormComponents/QRNFullName.h"
#include "QRNShared/FormComponents/QRNIcon.h"
#include "QRNShared/FormComponents/QRNModelTextureSwap.h"
#include "QRNShared/FormComponents/QRNValueForm.h"
#include "QRNShared/FormComponents/QRNWeightForm.h"
#include "QRNShared/FormComponents/VLTDestructibleObjectForm.h"
#include "QRNShared/FormComponents/VLTEquipType.h"
#include "QRNShared/FormComponents/VLTMessageIcon.h"
#include "QRNShared/QRNForms/Objects/QRNBoundObject.h"
#include "QRNShared/QRNForms/QRNTFormDialogFunctions.h"

class NiLight;
class NiNode;
class NiPointLight;
class QRNObjectREFR;

// One step of flicker or pulse reads its time and randomness from here; the
// default reads the program's frame timer and the shared random generator.
struct LightAnimationClock {
  float m_frameSeconds = 0.0f;    // the frame timer's scaled frame time
  uint32_t m_elapsedMs = 0;       // the frame timer's elapsed whole milliseconds
  float (*m_random)(float low, float high) = nullptr;  // a value in [low, high)
  static LightAnimationClock FromFrameTimer();
};

class QRNObjectLIGH : public QRNBoundObject,
                      public QRNFullName,
                      public QRNModelTextureSwap,
                      public QRNIcon,
                      public VLTMessageIcon,
                      public QRNWeightForm,
                      public QRNValueForm,
                      public VLTDestructibleObjectForm,
                      public VLTEquipType,
                      public AttachedScriptsPanel {
 public:
  // ---- Light flags ----
  static constexpr uint32_t kFlagDynamic = 0x1;
  static constexpr uint32_t kFlagCanBeCarried = 0x2;
  static constexpr uint32_t kFlagNegative = 0x4;
  static constexpr uint32_t kFlagFlicker = 0x8;
  static constexpr uint32_t kFlagOffByDefault = 0x20;
  static constexpr uint32_t kFlagFlickerSlow = 0x40;
  static constexpr uint32_t kFlagPulse = 0x80;
  static constexpr uint32_t kFlagPulseSlow = 0x100;
  static constexpr uint32_t kFlagShadowSpotlight = 0x400;
  static constexpr uint32_t kFlagShadowHemisphere = 0x800;
  static constexpr uint32_t kFlagShadowOmnidirectional = 0x1000;
  static constexpr uint32_t kFlagPortalStrict = 0x2000;
  static constexpr uint32_t kFlagShowRadius = 0x80000000;  // editor only, never saved
  static constexpr uint32_t kShadowLightTypeFlags = 0x400 | 0x800 | 0x1000;
  static constexpr uint32_t kEffectFlags = 0x8 | 0x40 | 0x80 | 0x100;
  // Size of the light block at the start of DATA.
  static constexpr uint32_t kBlockSize = 40;
  // The name of a reference's radius display node.
  static constexpr const char* kRadiusDisplayName = "LightRadius";

  QRNObjectLIGH();
  ~QRNObjectLIGH() override;

  // ---- Form slots ----
  void InitFormData() override;
  bool Load(QRNFile* file) override;
  void SaveData() override;
  void InitItem() override;
  void CopyForm(QRNForm* source) override;
  bool IsDifferentForm(QRNForm* other) override;
  bool HandleDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam, INT_PTR* result) override;
  void SetFormDialog(HWND window) override;
  void GetFormDialog(HWND window) override;
  void RemoveReference(QRNObjectREFR* reference) override;
  const char* GetFullName() const override { return QRNFullName::GetFullName(); }
  void GetModelPath(QXString& path) const override;
  using QRNModelTextureSwap::GetModelPath;
  using QRNModelTextureSwap::SetModelPath;
  using QRNFullName::SetFullName;
  // The default object "LeftHand Equip" (index 19); null without the default objects.
  QRNForm* GetEquipSlot() const override;
  uint32_t GetLightFlags() const override { return m_lightFlags; }

  // The editor's dialog code of the slots above, installed once at start-up.
  using DialogFunctions = QRNTFormDialogFunctions<QRNObjectLIGH, QRNBoundObject>;
  static void SetDialogFunctions(const DialogFunctions& functions);
  // The editor's light-radius toggle, which Load copies into flag
  // 0x80000000; installed at start-up (without one the flag is cleared).
  using RadiusToggleFunction = bool (*)();
  static void SetRadiusToggleFunction(RadiusToggleFunction function) { s_isRadiusToggleOn = function; }

  // ---- Fields ----
  int32_t GetTime() const { return m_time; }
  void SetTime(int32_t time) { m_time = time; }
  uint32_t GetRadius() const { return m_radius; }
  void SetRadius(uint32_t radius) { m_radius = radius; }
  // Red, green, blue (0-255); the fourth byte stays 0.
  const uint8_t* GetColor() const { return m_color; }
  void SetColor(uint8_t red, uint8_t green, uint8_t blue);
  uint32_t GetLightFlagWord() const { return m_lightFlags; }
  void SetLightFlagWord(uint32_t flags) { m_lightFlags = flags; }
  float GetFalloffExponent() const { return m_falloffExponent; }
  void SetFalloffExponent(float value) { m_falloffExponent = value; }
  float GetFOV() const { return m_fov; }
  void SetFOV(float degrees) { m_fov = degrees; }
  float GetNearClip() const { return m_nearClip; }
  void SetNearClip(float value) { m_nearClip = value; }
  // 1 / period in seconds.
  float GetFlickerFrequency() const { return m_flickerFrequency; }
  void SetFlickerFrequency(float value) { m_flickerFrequency = value; }
  float GetFlickerIntensityAmplitude() const { return m_flickerIntensityAmplitude; }
  void SetFlickerIntensityAmplitude(float value) { m_flickerIntensityAmplitude = value; }
  float GetFlickerMovementAmplitude() const { return m_flickerMovementAmplitude; }
  void SetFlickerMovementAmplitude(float value) { m_flickerMovementAmplitude = value; }
  float GetFade() const { return m_fade; }
  void SetFade(float value) { m_fade = value; }
  QRNForm* GetSound() const { return m_sound; }
  void SetSound(QRNForm* sound) { m_sound = sound; m_soundID = 0; }
  // "Flicker", "Flicker Slow", "Pulse", "Pulse Slow" or "None", tested in that order.
  const char* GetEffectName() const;
  // "Omnidirectional", "Shadow Spotlight", "Shadow Hemisphere" or "Shadow Omnidirectional".
  const char* GetLightTypeName() const;

  // ---- Radius display ----
  // Whether the editor shows the light's radius (flag 0x80000000).
  bool IsRadiusDisplayed() const { return (m_lightFlags & kFlagShowRadius) != 0; }
  // Sets flag 0x80000000 and, for every reference of the light with 3D,
  // builds its radius display (show) or detaches it (not show).
  void UpdateRadiusDisplays(bool show);
  // Builds the red, green and blue radius display under a reference's 3D
  // (replacing one built before), under "AttachLight" when the node has one.
  void AttachRadiusDisplay(QRNObjectREFR* reference, NiAVObject* node);

  // ---- 3D ----
  // The model's root, or for a light without a model its type's marker
  // ("Meshes\marker_light.nif" and kin); null when it cannot be loaded.
  NiNode* Load3D(QRNObjectREFR* reference);
  // A reference's 3D: the root cloned with the reference's scale, named
  // "CLONE <editor ID>", with the reference's scene light (unless the editor
  // hides it) and, with the radius toggle on, its radius display. The
  // reference joins the light's reference list. Null without a model.
  NiPointer<NiAVObject> Create3D(QRNObjectREFR* reference) override;
  // Every reference of the light drops its 3D and builds it again at the
  // same place; afterwards the scene lights of the loaded cells are rebuilt.
  bool Reload3D() override;
  // Builds (or finds under node) the scene light of reference: a point light
  // "<editor ID> PtLight" under the child "AttachLight" or node, stored on
  // the reference (ExtraLight) unless restrictedScene, and registered with
  // the shadow scene. keepBaseRadius uses the form's radius instead of the
  // reference's. Null without a reference or node, or when the reference
  // already has a light.
  NiLight* CreateLight(QRNObjectREFR* reference, NiAVObject* node, bool keepBaseRadius, bool restrictedScene);
  // Rebuilds a light reference's scene light in its 3D: the old light leaves
  // the scene and the 3D, then CreateLight. Null for another base or without 3D.
  static NiLight* RebuildReferenceLight(QRNObjectREFR* reference);
  // One step of flicker (0x8) or pulse (0x80 / 0x100) of a reference's
  // light; nothing for a null light. "Flicker Slow" alone animates nothing.
  void UpdateLightAnimation(NiLight* light, QRNObjectREFR* reference, const LightAnimationClock& clock);
  void UpdateLightAnimation(NiLight* light, QRNObjectREFR* reference) {
    UpdateLightAnimation(light, reference, LightAnimationClock::FromFrameTimer());
  }

  // ---- Helpers over any form ----
  // The flag word of a light form; 0 for any other form.
  static uint32_t GetLightFlags(const QRNForm* light);
  // Whether a light form can be carried (flag 0x2): false for any other form.
  static bool CanBeCarried(const QRNForm* light) { return (GetLightFlags(light) & kFlagCanBeCarried) != 0; }

 private:
  void ReadBlock(const uint8_t* data, uint32_t size, bool swapped);
  void WriteBlock(uint8_t* out, bool swapped) const;
  NiNode* LoadMarker3D() const;

  static inline RadiusToggleFunction s_isRadiusToggleOn = nullptr;

  int32_t m_time = 0;
  uint32_t m_radius = 0;
  uint8_t m_color[4] = {};
  uint32_t m_lightFlags = 0;
  float m_falloffExponent = 0.0f;
  float m_fov = 90.0f;
  float m_nearClip = 0.001f;
  float m_flickerFrequency = 0.0f;
  float m_flickerIntensityAmplitude = 0.0f;
  float m_flickerMovementAmplitude = 0.0f;
  float m_fade = 1.0f;
  QRNForm* m_sound = nullptr;
  uint32_t m_soundID = 0;  // the raw form ID between Load and InitItem
};

// ---- Point-light attenuation (the "bLightAttenuation" settings) ----
// Normalises the settings and computes the attenuation mode (1 constant,
// 2 linear, 4 quadratic; none becomes 4). Runs once from start-up, before the
// INI files are read.
void SetUpLightAttenuation();
// The mode SetUpLightAttenuation computed (4 before it runs).
uint32_t GetLightAttenuationMode();
// Sets a point light's three attenuation values for radius; other lights are left alone.
void SetLightAttenuation(NiLight* light, int32_t radius);
// Depth first, the first light in a subtree; null without one.
NiLight* FindFirstLight(NiAVObject* node);
