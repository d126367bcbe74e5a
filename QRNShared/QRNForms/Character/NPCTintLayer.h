#pragma once
// NPCTintLayer: one tint layer of an NPC's face: which of its race's tint
// masks it paints, in which colour and how strongly. Owned one by one by
// the NPC's tint-layer array. Saved as TINI, TINC, TINV, TIAS.

#include <cstdint>

struct NPCTintLayer {
  // Bytes R, G, B, A from the lowest byte.
  uint32_t m_color = 0xFFFFFFFFu;
  // The race's tint layer index.
  uint16_t m_tintIndex = 0;
  // The race mask's preset index, -1 for none.
  int16_t m_preset = -1;
  // A percentage, 0 to 100.
  int8_t m_value = 0;

  bool operator==(const NPCTintLayer& other) const = default;
};
