#pragma once
// VLTDecalNode: the node the decal manager hangs beside decorated geometry
// (a child of the geometry's parent), holding that geometry's decals and
// their shapes as its children. Named "Skinned Decal Node" when it holds
// skinned decals, else "Decal Node". Its clone is a new, empty, non-skinned
// decal node made by the manager. Destroying it releases its decals from the
// temporary-effect table. UI thread.

#include <cstdint>

#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiPointer.h"
#include "QRNShared/TempEffects/QXTempEffect.h"
#include "QXCore/QXTArray.h"

class QXTempEffectSimpleDecal;

class VLTDecalNode : public NiNode {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  static constexpr const char* kName = "Decal Node";
  static constexpr const char* kSkinnedName = "Skinned Decal Node";

  explicit VLTDecalNode(bool skinned);
  ~VLTDecalNode() override;

  bool IsSkinned() const { return m_skinned; }
  uint32_t GetDecalCount() const { return m_decals.GetSize(); }
  QXTempEffect* GetDecalAt(uint32_t index) const { return m_decals[index]; }

  void AddDecal(QXTempEffect* decal);
  // Takes the decal out of the list; false when it was not held.
  bool RemoveDecal(QXTempEffect* decal);
  // Also detaches its shape.
  bool RemoveDecalAndGeometry(QXTempEffect* decal);
  // Every non-permanent simple decal on target and every geometry decal on
  // it (with a null target: on any), with their shapes.
  void RemoveDecals(NiAVObject* target);
  // Hangs a decal's shape under the node (first free slot).
  void AttachDecalGeometry(NiAVObject* geometry);

  NiObject* CreateClone(NiCloningProcess& process) override;

 private:
  QXTArray<NiPointer<QXTempEffect>> m_decals;
  bool m_skinned;
};
