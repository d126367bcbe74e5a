#pragma once
// NiLines: a scene object drawn as line segments (NiLinesData).

#include <cstdint>

#include "Platform/Gamebryo/NiGeometry.h"
#include "Platform/Gamebryo/NiLinesData.h"

class NiLines : public NiGeometry {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  static NiObject* CreateObject();

  NiLines() = default;
  explicit NiLines(NiLinesData* data) { SetModelData(data); }
  // A line set over new data (see NiLinesData).
  NiLines(uint16_t vertexCount, const NiPoint3* vertices, const NiColorA* colors, const uint8_t* flags);

  // The data's connect flags, or null.
  const uint8_t* GetFlags() const;

  NiObject* CreateClone(NiCloningProcess& process) override;
};

using NiLinesPtr = NiPointer<NiLines>;
