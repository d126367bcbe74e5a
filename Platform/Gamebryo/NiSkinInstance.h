#pragma once
// NiSkinInstance: binds a shape to a skeleton: its skin data, its skin
// partition, the skeleton root's parent and the bones (scene objects that
// live elsewhere in the scene graph, so not owned). The renderer asks it to
// draw the shape's partitions.

#include <cstdint>
#include <vector>

#include "Platform/Gamebryo/NiAVObject.h"
#include "Platform/Gamebryo/NiObject.h"
#include "Platform/Gamebryo/NiSkinData.h"
#include "Platform/Gamebryo/NiSkinPartition.h"

class NiSkinInstance : public NiObject {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  static NiObject* CreateObject();

  NiSkinInstance() = default;

  NiSkinData* GetSkinData() const { return m_spSkinData; }
  void SetSkinData(NiSkinData* data) { m_spSkinData = data; }
  NiSkinPartition* GetSkinPartition() const { return m_spSkinPartition; }
  void SetSkinPartition(NiSkinPartition* partition) { m_spSkinPartition = partition; }
  NiAVObject* GetRootParent() const { return m_pkRootParent; }
  void SetRootParent(NiAVObject* root) { m_pkRootParent = root; }
  uint32_t GetBoneCount() const { return static_cast<uint32_t>(m_kBones.size()); }
  NiAVObject* GetBone(uint32_t index) const { return index < m_kBones.size() ? m_kBones[index] : nullptr; }
  void SetBones(std::vector<NiAVObject*> bones) { m_kBones = std::move(bones); }
  // The frame in which the bone matrices were last computed.
  uint32_t GetFrameID() const { return m_uiFrameID; }
  // The bone matrices the renderer computed last (12 floats per bone).
  std::vector<float>& GetBoneMatrixBuffer() { return m_kBoneMatrices; }
  void SetFrameID(uint32_t frame) { m_uiFrameID = frame; }

  // Draws the skin partition's partitions for the renderer in context: each
  // partition with a fresh skinning state. Without a partition nothing is drawn.
  virtual void DrawPartitions(NiSkinPartition::DrawContext& context);

  void LoadBinary(NiStream& stream) override;
  void LinkObject(NiStream& stream) override;
  bool RegisterStreamables(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  bool IsEqual(NiObject* other) override;
  void GetViewerStrings(NiViewerStringsArray* strings) override;
  NiObject* CreateClone(NiCloningProcess& process) override;
  // The root parent and bones of the clone become their clones where the same process made them.
  void ProcessClone(NiCloningProcess& process) override;

 protected:
  void CopyMembers(NiSkinInstance* clone, NiCloningProcess& process);

 private:
  NiSkinDataPtr m_spSkinData;
  NiSkinPartitionPtr m_spSkinPartition;
  NiAVObject* m_pkRootParent = nullptr;
  std::vector<NiAVObject*> m_kBones;
  std::vector<float> m_kBoneMatrices;
  uint32_t m_uiFrameID = 0;
};

using NiSkinInstancePtr = NiPointer<NiSkinInstance>;
