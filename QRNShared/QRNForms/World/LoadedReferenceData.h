#pragma once
// LoadedReferenceData: what a reference keeps while it has 3D, made when its
// first 3D is stored and kept until the reference goes. UI thread.

#include <cfloat>
#include <cstdint>

#include "Platform/Gamebryo/NiPointer.h"
#include "QXHavok/phxSimpleShapePhantom.h"

class QRNForm;

struct LoadedReferenceData {
  // State bits.
  static constexpr uint16_t kCollisionAdded = 0x1;  // the collision is in the cell's physics world
  static constexpr uint16_t kHasAddons = 0x2;       // the 3D has add-on nodes
  static constexpr uint16_t kKeepBaseUser = 0x4;    // releasing the 3D keeps the base object's user entry
  static constexpr uint16_t kWaterRegistered = 0x8; // the water is registered with the water system

  bool HasState(uint16_t bits) const { return (m_state & bits) != 0; }
  void SetState(uint16_t bits, bool on) { m_state = on ? uint16_t(m_state | bits) : uint16_t(m_state & ~bits); }

  uint32_t m_cleared = 0;
  float m_waterHeight = -FLT_MAX;  // the parent cell's water height, or the lowest float without water
  float m_spare = -1.0f;
  uint16_t m_state = 0;
  int16_t m_useCount = 0;  // the in-water count, never below 0
  QRNForm* m_waterType = nullptr;  // the water type the reference stands in (null: none or cell water)
  // The trigger volume of a box primitive on an activator, while it is in the cell's world.
  NiPointer<phxSimpleShapePhantom> m_triggerPhantom;
  // The cell water's volume of a procedural water reference, while it stands.
  NiPointer<phxPhantom> m_autoWater;
};
