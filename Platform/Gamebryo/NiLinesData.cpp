/*
 * Keeps one connect flag a vertex beside the base's geometry, and streams, compares and clones
 * both together. The flag count is never stored, because it always comes from the vertex count.
 */
#include "Platform/Gamebryo/NiLinesData.h"

#include "Platform/Gamebryo/NiStream.h"

const NiRTTI NiLinesData::ms_RTTI("NiLinesData", &NiGeometryData::ms_RTTI);

NiObject* NiLinesData::CreateObject() { return new NiLinesData; }

NiLinesData::NiLinesData(uint16_t vertexCount, const NiPoint3* vertices, const NiColorA* colors,
                         const uint8_t* flags) {
  // Must come before SetFlags, which takes its length from the vertex count set here.
  SetData(vertexCount, vertices, nullptr, colors, nullptr, 0);
  SetFlags(flags);
}

void NiLinesData::SetFlags(const uint8_t* flags) {
  const uint16_t count = GetVertexCount();
  if (flags) {
    m_kFlags.assign(flags, flags + count);
  } else {
    m_kFlags.assign(count, 0);
  }
}

void NiLinesData::LoadBinary(NiStream& stream) {
  NiGeometryData::LoadBinary(stream);
  const uint16_t count = GetVertexCount();
  // Each flag is one byte, so 12 vertices need at least 12 bytes left in the block.
  if (count > stream.GetRemainingBlockBytes()) {
    stream.MarkReadFailed();
    return;
  }
  m_kFlags.resize(count);
  for (uint8_t& flag : m_kFlags) stream.Read(flag);
}

void NiLinesData::SaveBinary(NiStream& stream) {
  NiGeometryData::SaveBinary(stream);
  for (uint8_t flag : m_kFlags) stream.Write(flag);
}

bool NiLinesData::IsEqual(NiObject* other) {
  // The base comparison runs first, and the cast relies on it to reject other types.
  return NiGeometryData::IsEqual(other) && m_kFlags == static_cast<NiLinesData*>(other)->m_kFlags;
}

NiObject* NiLinesData::CreateClone(NiCloningProcess& process) {
  auto* clone = new NiLinesData;
  CopyMembers(clone, process);
  clone->m_kFlags = m_kFlags;
  return clone;
}
