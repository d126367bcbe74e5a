#pragma once
// NPCTintEntry: one tint layer as the FaceGen manager paints it: the race
// mask's texture, the colour and strength the NPC gives it, and the mask's
// type (6 the skin tone). Built for one use by QRNNPC::BuildTintLayers and
// owned by the array that receives it.

#include <cstdint>

struct NPCTintEntry {
  static constexpr uint32_t kSkinToneType = 6;

  // The race tint mask's texture path (owned by the mask).
  const char* m_maskTexture = "";
  // Bytes R, G, B from the lowest byte.
  uint32_t m_color = 0xFFFFFFFFu;
  // 0 to 1.
  float m_value = 0.0f;
  uint32_t m_maskType = 0;
};
