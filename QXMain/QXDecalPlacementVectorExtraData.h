#pragma once
// QXDecalPlacementVectorExtraData: integer extra data that also carries the
// positions and normals at which decals may be placed on a model, in up to
// eight groups of up to eight vectors. The object owns its groups; cloning
// copies them.

#include <cstdint>
#include <memory>

#include "Platform/Gamebryo/NiIntegerExtraData.h"
#include "Platform/Gamebryo/NiPoint3.h"

class QXDecalPlacementVectorExtraData : public NiIntegerExtraData {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  static NiObject* CreateObject();

  static constexpr uint16_t kMaxGroups = 8;
  static constexpr uint16_t kMaxVectors = 8;

  // One group: vector count and room for eight positions and eight normals (zero when made).
  struct VectorGroup {
    uint16_t m_usVectorCount = 0;
    NiPoint3 m_akPositions[kMaxVectors];
    NiPoint3 m_akNormals[kMaxVectors];
  };

  QXDecalPlacementVectorExtraData() = default;
  ~QXDecalPlacementVectorExtraData() override;

  uint16_t GetGroupCount() const { return m_usGroupCount; }
  // The group in slot index, or null.
  const VectorGroup* GetGroup(uint16_t index) const {
    return index < m_usGroupCount ? m_apkGroups[index].get() : nullptr;
  }
  // Appends a copy of group (its count limited to eight); false when all eight slots are used.
  bool AddGroup(const VectorGroup& group);
  void RemoveAllGroups();

  // Loading keeps at most eight groups of eight vectors: the rest of a
  // larger block is read past and dropped.
  void LoadBinary(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  void GetViewerStrings(NiViewerStringsArray* strings) override;
  // A new object with copies of the groups.
  NiObject* CreateClone(NiCloningProcess& process) override;

 private:
  uint16_t m_usGroupCount = 0;
  std::unique_ptr<VectorGroup> m_apkGroups[kMaxGroups];
};
