/*
 * Stores, streams and draws the partitions of a skinned shape. DrawPartition and
 * HasDrawablePartitions apply the same level test, so a pass can learn beforehand whether any
 * partition would be drawn. LoadBinary checks each record's size before allocating its arrays and
 * marks the stream failed on an index out of range. The weight and palette arrays are flat and
 * parallel: influence i of vertex v sits at v * m_usBonesPerVertex + i in both.
 */
#include "Platform/Gamebryo/NiSkinPartition.h"

#include "Platform/Gamebryo/NiAssert.h"
#include "Platform/Gamebryo/NiStream.h"

const NiRTTI NiSkinPartition::ms_RTTI("NiSkinPartition", &NiObject::ms_RTTI);

NiObject* NiSkinPartition::CreateObject() { return new NiSkinPartition; }

bool NiSkinPartition::Partition::operator==(const Partition& other) const {
  // The order of entries counts: the same triangles listed in another order make the partitions
  // unequal.
  return m_pusBones == other.m_pusBones && m_pusVertexMap == other.m_pusVertexMap &&
         m_pfWeights == other.m_pfWeights && m_pucBonePalette == other.m_pucBonePalette &&
         m_pusTriList == other.m_pusTriList && m_usBonesPerVertex == other.m_usBonesPerVertex &&
         m_ucLODLevel == other.m_ucLODLevel && m_ucExtra == other.m_ucExtra;
}

bool NiSkinPartition::DrawPartition(uint32_t index, DrawContext& context) const {
  if (index >= m_kPartitions.size()) {
    NI_ASSERT_MSG(false, "Partition index is out of bounds.");
    return false;
  }
  const Partition& partition = m_kPartitions[index];
  // With number 2, levels 0 and 1 pass; with the single-level flag also set, only level 2 does.
  if (!context.m_kSelection.Selects(partition.m_ucLODLevel)) return false;
  if (context.m_pkRenderer) {
    // The palette has to be in place before the draw that uses it. The flag is read but not
    // cleared, so it stays set until the caller changes it.
    if (context.m_bSetupSkinning) context.m_pkRenderer->SetupSkinning(partition);
    context.m_pkRenderer->DrawPartition(partition);
  }
  return true;
}

bool NiSkinPartition::HasDrawablePartitions(bool singleLevel, uint8_t number) const {
  const LODSelection selection{singleLevel, number};
  for (const Partition& partition : m_kPartitions) {
    if (selection.Selects(partition.m_ucLODLevel)) return true;
  }
  return false;
}

// Block layout per partition: u16 vertex count v, u16 triangle count t, u16
// bone count b, u16 bones per vertex w; b u16 bones; v u16 vertex map;
// v*w f32 weights; 3t u16 triangle indices (< v); v*w u8 palette indices
// (< b); u8 level; u8 second byte (engine version 79 and later).
void NiSkinPartition::LoadBinary(NiStream& stream) {
  NiObject::LoadBinary(stream);
  uint32_t count = 0;
  stream.Read(count);
  // 9 bytes is the least a partition can take: four u16 counts and the level byte. With 90 bytes
  // left, at most 10 partitions pass.
  if (count > stream.GetRemainingBlockBytes() / 9) {
    stream.MarkReadFailed();
    return;
  }
  const bool hasExtra = stream.GetEngineVersion() >= kExtraByteEngineVersion;
  m_kPartitions.assign(count, Partition());
  for (Partition& partition : m_kPartitions) {
    uint16_t vertices = 0, triangles = 0, bones = 0;
    stream.Read(vertices);
    stream.Read(triangles);
    stream.Read(bones);
    stream.Read(partition.m_usBonesPerVertex);
    // Widened before multiplying, since two u16 values can give a product beyond the range of a
    // 32-bit int.
    const uint64_t influences = uint64_t(vertices) * partition.m_usBonesPerVertex;
    // An influence costs 5 bytes, an f32 weight and a u8 palette index. With 3 bones, 4 vertices,
    // 2 bones per vertex and 2 triangles this is 6 + 8 + 40 + 12 + 1 = 67, or 68 with the extra
    // byte. One check up front covers all the reads below.
    const uint64_t bytes = 2ull * bones + 2ull * vertices + 5 * influences + 6ull * triangles + 1 + (hasExtra ? 1 : 0);
    if (bytes > stream.GetRemainingBlockBytes()) {
      stream.MarkReadFailed();
      return;
    }
    partition.m_pusBones.resize(bones);
    for (uint16_t& bone : partition.m_pusBones) stream.Read(bone);
    partition.m_pusVertexMap.resize(vertices);
    for (uint16_t& vertex : partition.m_pusVertexMap) stream.Read(vertex);
    partition.m_pfWeights.resize(influences);
    for (float& weight : partition.m_pfWeights) stream.Read(weight);
    partition.m_pusTriList.resize(3u * triangles);
    for (uint16_t& index : partition.m_pusTriList) {
      stream.Read(index);
      // A bad index fails the stream, but reading goes on and the value stays in the list. With
      // zero vertices every index is bad.
      if (index >= vertices) stream.MarkReadFailed();
    }
    partition.m_pucBonePalette.resize(influences);
    for (uint8_t& entry : partition.m_pucBonePalette) {
      stream.Read(entry);
      if (entry >= bones) stream.MarkReadFailed();
    }
    stream.Read(partition.m_ucLODLevel);
    // In records of older engine versions the byte is absent and the field keeps its 0.
    if (hasExtra) stream.Read(partition.m_ucExtra);
  }
}

void NiSkinPartition::SaveBinary(NiStream& stream) {
  NiObject::SaveBinary(stream);
  stream.Write(static_cast<uint32_t>(m_kPartitions.size()));
  for (const Partition& partition : m_kPartitions) {
    stream.Write(partition.GetVertexCount());
    stream.Write(partition.GetTriangleCount());
    stream.Write(static_cast<uint16_t>(partition.m_pusBones.size()));
    stream.Write(partition.m_usBonesPerVertex);
    for (uint16_t bone : partition.m_pusBones) stream.Write(bone);
    for (uint16_t vertex : partition.m_pusVertexMap) stream.Write(vertex);
    const size_t influences = size_t(partition.GetVertexCount()) * partition.m_usBonesPerVertex;
    // Missing weights are written as zeros so that the array has the length a reader works out
    // from the counts; surplus ones are left out.
    for (size_t i = 0; i < influences; ++i) stream.Write(i < partition.m_pfWeights.size() ? partition.m_pfWeights[i] : 0.0f);
    // The triangle count rounds down, so a list of 7 indices writes 6 and drops the last.
    for (size_t i = 0; i < size_t(partition.GetTriangleCount()) * 3; ++i) stream.Write(partition.m_pusTriList[i]);
    for (size_t i = 0; i < influences; ++i)
      stream.Write(i < partition.m_pucBonePalette.size() ? partition.m_pucBonePalette[i] : uint8_t(0));
    stream.Write(partition.m_ucLODLevel);
    stream.Write(partition.m_ucExtra);
  }
}

bool NiSkinPartition::IsEqual(NiObject* other) {
  if (!NiObject::IsEqual(other)) return false;
  return m_kPartitions == static_cast<NiSkinPartition*>(other)->m_kPartitions;
}

void NiSkinPartition::GetViewerStrings(NiViewerStringsArray* strings) {
  NiObject::GetViewerStrings(strings);
  if (strings) strings->push_back(NiGetViewerString("Partitions", static_cast<unsigned int>(m_kPartitions.size())));
}

NiObject* NiSkinPartition::CreateClone(NiCloningProcess& process) {
  auto* clone = new NiSkinPartition;
  CopyMembers(clone, process);
  // The vectors are copied by value, so editing a partition of the clone leaves the original as it
  // was.
  clone->m_kPartitions = m_kPartitions;
  return clone;
}
