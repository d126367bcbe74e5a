/*
 * Ties a scene object to its line data, building that data from raw arrays when asked and reading
 * the connect flags back through it.
 */
#include "Platform/Gamebryo/NiLines.h"

const NiRTTI NiLines::ms_RTTI("NiLines", &NiGeometry::ms_RTTI);

NiObject* NiLines::CreateObject() { return new NiLines; }

NiLines::NiLines(uint16_t vertexCount, const NiPoint3* vertices, const NiColorA* colors, const uint8_t* flags) {
  SetModelData(new NiLinesData(vertexCount, vertices, colors, flags));
}

const uint8_t* NiLines::GetFlags() const {
  // Null model data or data of another type gives null flags.
  auto* data = NiDynamicCast<NiLinesData>(GetModelData());
  return data ? data->GetFlags() : nullptr;
}

NiObject* NiLines::CreateClone(NiCloningProcess& process) {
  auto* clone = new NiLines;
  CopyMembers(clone, process);
  return clone;
}
