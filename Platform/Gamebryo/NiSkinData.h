#pragma once
// NiSkinData: the bind-pose data of a skinned shape: the transform from the
// shape's skin space to the skeleton root's parent, and per bone its skin
// transform, its bound (in bone space) and the vertices it moves with their
// weights.

#include <cstdint>
#include <vector>

#include "Platform/Gamebryo/NiBound.h"
#include "Platform/Gamebryo/NiObject.h"
#include "Platform/Gamebryo/NiTransform.h"

class NiSkinData : public NiObject {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  static NiObject* CreateObject();

  // One vertex a bone moves: its index in the shape's vertices and its weight (0-1).
  struct BoneVertData {
    uint16_t m_usVert = 0;
    float m_fWeight = 0.0f;
    bool operator==(const BoneVertData& other) const {
      return m_usVert == other.m_usVert && m_fWeight == other.m_fWeight;
    }
  };
  struct BoneData {
    NiTransform m_kSkinToBone;
    NiBound m_kBound;
    std::vector<BoneVertData> m_kVerts;
    bool operator==(const BoneData& other) const {
      return m_kSkinToBone == other.m_kSkinToBone && m_kBound == other.m_kBound && m_kVerts == other.m_kVerts;
    }
  };

  NiSkinData() = default;

  const NiTransform& GetRootParentToSkin() const { return m_kRootParentToSkin; }
  void SetRootParentToSkin(const NiTransform& transform) { m_kRootParentToSkin = transform; }
  uint32_t GetBoneCount() const { return static_cast<uint32_t>(m_kBones.size()); }
  const BoneData* GetBoneData(uint32_t bone) const { return bone < m_kBones.size() ? &m_kBones[bone] : nullptr; }
  BoneData* GetBoneData(uint32_t bone) { return bone < m_kBones.size() ? &m_kBones[bone] : nullptr; }
  void SetBones(std::vector<BoneData> bones) { m_kBones = std::move(bones); }

  // Recomputes each bone's bound from the positions of the vertices it
  // influences (vertexCount entries; weights naming a vertex past the end are
  // ignored), carried into bone space by the bone's skin transform.
  void ComputeBoneBounds(uint32_t vertexCount, const NiPoint3* vertices);

  void LoadBinary(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  bool IsEqual(NiObject* other) override;
  void GetViewerStrings(NiViewerStringsArray* strings) override;
  NiObject* CreateClone(NiCloningProcess& process) override;

 private:
  NiTransform m_kRootParentToSkin;
  std::vector<BoneData> m_kBones;
};

using NiSkinDataPtr = NiPointer<NiSkinData>;
