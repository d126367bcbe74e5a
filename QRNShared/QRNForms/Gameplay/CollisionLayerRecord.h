#pragma once
// The fields of a collision-layer form (form type 132) as its record keeps
// them: the layer index (BNAM, u32), its flags (GNAM, u32; bit 0x1 offers
// the layer to activator primitives) and its name (MNAM). The form itself
// keeps its record as read until its own class is built. UI thread.

#include <cstdint>
#include <string>

class QRNForm;

struct CollisionLayerRecord {
  static constexpr uint32_t kFlagActivatorLayer = 0x1;
  uint32_t m_index = 0;
  uint32_t m_flags = 0;
  std::string m_name;
};

// False for null, another form type, or a record without a whole BNAM;
// a missing or short GNAM reads as 0, a missing MNAM as "".
bool ReadCollisionLayer(const QRNForm* form, CollisionLayerRecord& out);
