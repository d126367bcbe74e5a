#pragma once
// QXFadeNode: the root node of a loaded model, through which its geometry
// fades with distance. Here as far as the renderer core uses it: the
// current fade and the ignore-fade bit, and the shared objects made by
// InitStatics (the default fade node that shader properties use when no
// fade node controls them, its alpha property and name).

#include <cstdint>

#include "Platform/Gamebryo/NiNode.h"

class NiAlphaProperty;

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
  float m_fNearDistSqr;
  float m_fFarDistSqr;
  float m_fCurrentFade = 1.0f;
};

// Walks up from object (itself first) to the first fade node; null when none.
QXFadeNode* FindFadeNodeAbove(NiAVObject* object);
