/*
 * Keeps the groups in a fixed array of slots filled from the front, and loads, saves and clones
 * them after the base class's part. Slots below the group count hold a group and the rest are
 * null; saving and cloning rely on this and dereference without a check.
 */
#include "QXMain/QXDecalPlacementVectorExtraData.h"

#include "Platform/Gamebryo/NiStream.h"

const NiRTTI QXDecalPlacementVectorExtraData::ms_RTTI("QXDecalPlacementVectorExtraData",
                                                      &NiIntegerExtraData::ms_RTTI);

namespace {

constexpr uint32_t kVectorBytes = 12;

// Reads past count vectors that have no room.
void SkipVectors(NiStream& stream, uint32_t count) {
  NiPoint3 unused;
  for (uint32_t i = 0; i < count && !stream.HasReadFailed(); ++i) stream.Read(unused);
}

}  // namespace

NiObject* QXDecalPlacementVectorExtraData::CreateObject() { return new QXDecalPlacementVectorExtraData; }

QXDecalPlacementVectorExtraData::~QXDecalPlacementVectorExtraData() { RemoveAllGroups(); }

bool QXDecalPlacementVectorExtraData::AddGroup(const VectorGroup& group) {
  if (m_usGroupCount >= kMaxGroups) return false;
  auto copy = std::make_unique<VectorGroup>(group);
  // The limit is applied to the copy, so the caller's group stays as it was. A count of 12 becomes
  // 8, which keeps later loops inside the arrays.
  if (copy->m_usVectorCount > kMaxVectors) copy->m_usVectorCount = kMaxVectors;
  m_apkGroups[m_usGroupCount++] = std::move(copy);
  return true;
}

// Pointers obtained from GetGroup are invalid after this, and so after a load too.
void QXDecalPlacementVectorExtraData::RemoveAllGroups() {
  for (auto& group : m_apkGroups) group.reset();
  m_usGroupCount = 0;
}

void QXDecalPlacementVectorExtraData::LoadBinary(NiStream& stream) {
  NiIntegerExtraData::LoadBinary(stream);
  RemoveAllGroups();
  uint16_t groupCount = 0;
  stream.Read(groupCount);
  for (uint32_t g = 0; g < groupCount && !stream.HasReadFailed(); ++g) {
    uint16_t vectorCount = 0;
    stream.Read(vectorCount);
    // Checked before any vector is read: a count of 10 needs 10 * 2 * 12 = 240 bytes. On failure
    // the groups already loaded stay.
    if (static_cast<uint64_t>(vectorCount) * 2 * kVectorBytes > stream.GetRemainingBlockBytes()) {
      stream.MarkReadFailed();
      return;
    }
    if (g >= kMaxGroups) {
      SkipVectors(stream, 2u * vectorCount);
      continue;
    }
    auto group = std::make_unique<VectorGroup>();
    const uint16_t kept = vectorCount < kMaxVectors ? vectorCount : kMaxVectors;
    group->m_usVectorCount = kept;
    // All positions come before all normals, so the surplus is skipped after each half. With 10
    // stored vectors, 8 positions are kept and 2 skipped, then the same for the normals; without
    // the first skip, positions would be read as normals.
    for (uint16_t i = 0; i < kept; ++i) stream.Read(group->m_akPositions[i]);
    SkipVectors(stream, vectorCount - kept);
    for (uint16_t i = 0; i < kept; ++i) stream.Read(group->m_akNormals[i]);
    SkipVectors(stream, vectorCount - kept);
    m_apkGroups[m_usGroupCount++] = std::move(group);
  }
}

void QXDecalPlacementVectorExtraData::SaveBinary(NiStream& stream) {
  NiIntegerExtraData::SaveBinary(stream);
  stream.Write(m_usGroupCount);
  for (uint16_t g = 0; g < m_usGroupCount; ++g) {
    const VectorGroup& group = *m_apkGroups[g];
    stream.Write(group.m_usVectorCount);
    for (uint16_t i = 0; i < group.m_usVectorCount; ++i) stream.Write(group.m_akPositions[i]);
    for (uint16_t i = 0; i < group.m_usVectorCount; ++i) stream.Write(group.m_akNormals[i]);
  }
}

void QXDecalPlacementVectorExtraData::GetViewerStrings(NiViewerStringsArray* strings) {
  NiIntegerExtraData::GetViewerStrings(strings);
  if (strings) strings->push_back(ms_RTTI.GetName());
}

NiObject* QXDecalPlacementVectorExtraData::CreateClone(NiCloningProcess& process) {
  auto* clone = new QXDecalPlacementVectorExtraData;
  CopyMembers(clone, process);
  clone->SetValue(GetValue());
  // AddGroup can't run out of slots here, as the clone starts empty and has as many as the source.
  for (uint16_t g = 0; g < m_usGroupCount; ++g) clone->AddGroup(*m_apkGroups[g]);
  return clone;
}
