#pragma once
// NiPSysMeshUpdateModifier: gives each new particle of mesh particle data a
// copy of one of its meshes (by the particle's code, clamped to the last mesh)
// and keeps each particle's mesh at the particle, updated for its age.
// Stream: the modifier's block, then the mesh links (u32 count + ids).
#include <vector>

#include "Platform/Gamebryo/NiAVObject.h"
#include "Platform/Gamebryo/NiPSysModifier.h"

class NiPSysMeshUpdateModifier : public NiPSysModifier {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  static NiObject* CreateObject();

  NiPSysMeshUpdateModifier() = default;

  uint32_t GetMeshCount() const { return static_cast<uint32_t>(m_kMeshes.size()); }
  NiAVObject* GetMeshAt(uint32_t index) const { return index < m_kMeshes.size() ? m_kMeshes[index] : nullptr; }
  void AddMesh(NiAVObject* mesh) { m_kMeshes.push_back(mesh); }

  bool Update(float time, NiParticlesData* data) override;
  void InitializeNewParticle(NiParticlesData* data, uint16_t index) override;

  void LoadBinary(NiStream& stream) override;
  void LinkObject(NiStream& stream) override;
  bool RegisterStreamables(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  bool IsEqual(NiObject* other) override;
  NiObject* CreateClone(NiCloningProcess& process) override;

 protected:
  void CopyMembers(NiPSysMeshUpdateModifier* clone, NiCloningProcess& process);

  std::vector<NiAVObjectPtr> m_kMeshes;
};
