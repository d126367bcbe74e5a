#pragma once
// QXFadeNode: the root node of a loaded model, through which its geometry
// fades with distance. Here as far as the renderer core uses it: the
// current fade and the ignore-fade bit, and the shared objects made by
// InitStatics (the default fade node that shader properties use when no
// fade node controls them, its alpha property and name).

#include <cstdint>

#include "Platform/Gamebryo/NiNode.h"

class NiAlphaProperty;
class QRNObjectREFR;

class QXFadeNode : public NiNode {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }

  // Bits of the kit flag word that the fade node owns.
  static constexpr uint32_t kFadedInMask = 1u << 14;
  static constexpr uint32_t kIgnoreFadeMask = 1u << 15;

  QXFadeNode();
  bool IsFadeNode() const override { return true; }

  // A new fade node (the model stream's loader).
  static NiObject* CreateObject();

  // The current fade, 0 to 1; FLT_MAX distances mean fading is disabled.
  float GetCurrentFade() const { return m_fCurrentFade; }
  void SetCurrentFade(float fade) { m_fCurrentFade = fade; }
  bool GetIgnoreFade() const { return (GetFlags() & kIgnoreFadeMask) != 0; }
  void SetIgnoreFade(bool ignore) { SetFlags(ignore ? GetFlags() | kIgnoreFadeMask : GetFlags() & ~kIgnoreFadeMask); }

  // Makes the shared objects (once) and releases them.
  static void InitStatics();
  static void ShutdownStatics();
  // The shared default fade node (null outside InitStatics..ShutdownStatics).
  static QXFadeNode* GetDefault();
  static NiAlphaProperty* GetSharedAlphaProperty();

 private:
  [[maybe_unused]] float m_fNearDistSqr;
  [[maybe_unused]] float m_fFarDistSqr;
  float m_fCurrentFade = 1.0f;

 public:
  // The reference whose 3D this node is the root of (not counted; the
  // reference clears it when it lets the 3D go), or null.
  QRNObjectREFR* GetOwner() const { return m_owner; }
  void SetOwner(QRNObjectREFR* owner) { m_owner = owner; }
  // The water height of the cell the model stands in, whole units;
  // kNoWaterHeight for a cell without water (or below that height).
  static constexpr int16_t kNoWaterHeight = -32768;
  int16_t GetWaterHeight() const { return m_waterHeight; }
  void SetWaterHeight(int16_t height) { m_waterHeight = height; }
  // Stores a cell's water height: truncated to whole units; anything not
  // above -32768 (a cell without water included) gives kNoWaterHeight, and
  // heights beyond the 16-bit range are held at 32767.
  void SetWaterHeightFromCell(float height);

 private:
  QRNObjectREFR* m_owner = nullptr;
  int16_t m_waterHeight = kNoWaterHeight;

 public:
  // The extended flag byte: bit 0x1 forces fading out, 0x2 scales the LOD
  // distances with the bound, 0x4 marks the 3D of a reference that fades
  // (animated root or a fading base).
  static constexpr uint8_t kExtendedForceFadeOut = 0x1;
  static constexpr uint8_t kExtendedScaleLOD = 0x2;
  static constexpr uint8_t kExtendedReferenceFades = 0x4;
  uint8_t GetExtendedFlags() const { return m_extendedFlags; }
  void SetExtendedFlags(uint8_t flags) { m_extendedFlags = flags; }

 private:
  uint8_t m_extendedFlags = 0;
};

// Walks up from object (itself first) to the first fade node; null when none.
QXFadeNode* FindFadeNodeAbove(NiAVObject* object);
