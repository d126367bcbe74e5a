/*
 * Streams, compares and copies per-bone skinning data, and derives bone bounds from vertex
 * positions. LoadBinary and SaveBinary walk one layout: root transform, u32 bone count, then for
 * each bone its transform, bound, u16 weight count and weights. A change to one must be mirrored
 * in the other. The fields hold no references to other objects, so copying the two members gives
 * an independent clone.
 */
#include "Platform/Gamebryo/NiSkinData.h"

#include "Platform/Gamebryo/NiStream.h"

const NiRTTI NiSkinData::ms_RTTI("NiSkinData", &NiObject::ms_RTTI);

NiObject* NiSkinData::CreateObject() { return new NiSkinData; }

namespace {

// Bytes of a stored transform: rotate, translate, scale.
constexpr uint32_t kTransformBytes = 9 * 4 + 3 * 4 + 4;
// Bytes of a bone record before its weights: transform, bound, weight count.
constexpr uint32_t kBoneHeaderBytes = kTransformBytes + 16 + 2;

// The order of these reads is the stored order, 36 + 12 + 4 = 52 bytes, and kTransformBytes must
// agree with it.
void ReadTransform(NiStream& stream, NiTransform& transform) {
  stream.Read(transform.m_Rotate);
  stream.Read(transform.m_Translate);
  stream.Read(transform.m_fScale);
}

void WriteTransform(NiStream& stream, const NiTransform& transform) {
  stream.Write(transform.m_Rotate);
  stream.Write(transform.m_Translate);
  stream.Write(transform.m_fScale);
}

}  // namespace

void NiSkinData::ComputeBoneBounds(uint32_t vertexCount, const NiPoint3* vertices) {
  std::vector<NiPoint3> points;
  for (BoneData& bone : m_kBones) {
    // One buffer serves all bones; clearing it drops the previous bone's points but keeps the
    // memory.
    points.clear();
    points.reserve(bone.m_kVerts.size());
    for (const BoneVertData& weight : bone.m_kVerts) {
      if (vertices && weight.m_usVert < vertexCount) points.push_back(vertices[weight.m_usVert]);
    }
    NiBound bound;
    // A bone without usable vertices, or a null vertex array, leads to a bound computed from zero
    // points, which replaces the old one.
    bound.ComputeFromData(points.size(), points.empty() ? nullptr : points.data());
    bone.m_kBound.Update(bound, bone.m_kSkinToBone);
  }
}

void NiSkinData::LoadBinary(NiStream& stream) {
  NiObject::LoadBinary(stream);
  ReadTransform(stream, m_kRootParentToSkin);
  uint32_t boneCount = 0;
  stream.Read(boneCount);
  // A bone takes at least 52 + 16 + 2 = 70 bytes, so with 700 bytes left a count of 11 is refused
  // before anything is allocated. Dividing the remainder, not multiplying the count, keeps a huge
  // count from overflowing.
  if (boneCount > stream.GetRemainingBlockBytes() / kBoneHeaderBytes) {
    stream.MarkReadFailed();
    return;
  }
  m_kBones.assign(boneCount, BoneData());
  for (BoneData& bone : m_kBones) {
    ReadTransform(stream, bone.m_kSkinToBone);
    stream.Read(bone.m_kBound);
    uint16_t weightCount = 0;
    stream.Read(weightCount);
    // A stored weight is 6 bytes, a u16 vertex and an f32. On failure the bones read so far stay
    // in the list, so only the stream's state tells that the load broke off.
    if (weightCount > stream.GetRemainingBlockBytes() / 6) {
      stream.MarkReadFailed();
      return;
    }
    bone.m_kVerts.resize(weightCount);
    for (BoneVertData& weight : bone.m_kVerts) {
      // Read field by field because the struct in memory normally has padding between the two
      // fields that the stored form lacks.
      stream.Read(weight.m_usVert);
      stream.Read(weight.m_fWeight);
    }
  }
}

void NiSkinData::SaveBinary(NiStream& stream) {
  NiObject::SaveBinary(stream);
  WriteTransform(stream, m_kRootParentToSkin);
  stream.Write(static_cast<uint32_t>(m_kBones.size()));
  for (const BoneData& bone : m_kBones) {
    WriteTransform(stream, bone.m_kSkinToBone);
    stream.Write(bone.m_kBound);
    stream.Write(static_cast<uint16_t>(bone.m_kVerts.size()));
    for (const BoneVertData& weight : bone.m_kVerts) {
      stream.Write(weight.m_usVert);
      stream.Write(weight.m_fWeight);
    }
  }
}

bool NiSkinData::IsEqual(NiObject* other) {
  if (!NiObject::IsEqual(other)) return false;
  auto* data = static_cast<NiSkinData*>(other);
  return m_kRootParentToSkin == data->m_kRootParentToSkin && m_kBones == data->m_kBones;
}

void NiSkinData::GetViewerStrings(NiViewerStringsArray* strings) {
  NiObject::GetViewerStrings(strings);
  if (strings) strings->push_back(NiGetViewerString("Bones", static_cast<unsigned int>(m_kBones.size())));
}

NiObject* NiSkinData::CreateClone(NiCloningProcess& process) {
  auto* clone = new NiSkinData;
  CopyMembers(clone, process);
  clone->m_kRootParentToSkin = m_kRootParentToSkin;
  clone->m_kBones = m_kBones;
  return clone;
}
