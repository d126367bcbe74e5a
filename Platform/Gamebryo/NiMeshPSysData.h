#pragma once
// NiMeshPSysData: particle data whose particles are scene objects (meshes).
// Particle i's mesh is child i of the data's container node; meshes swap
// with their particles. Pools keep spare meshes for reuse by emitters.
// Stream: the particle data's block, then the container node's link.
#include <vector>

#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiParticlesData.h"

class NiMeshPSysData : public NiParticlesData {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  static NiObject* CreateObject();

  NiMeshPSysData() = default;
  // A container node is made for the meshes.
  NiMeshPSysData(uint16_t maxCount, bool hasSizes, bool hasSubTextures);

  NiNode* GetParticleMeshes() const { return m_spParticleMeshes; }
  void SetParticleMeshes(NiNode* container) { m_spParticleMeshes = container; }
  // Particle index's mesh, or null.
  NiAVObject* GetParticleMesh(uint16_t index) const;
  void SetParticleMesh(uint16_t index, NiAVObject* mesh);

  uint32_t GetPoolCount() const { return static_cast<uint32_t>(m_kPools.size()); }
  const std::vector<NiAVObjectPtr>& GetPool(uint32_t pool) const { return m_kPools[pool]; }
  void AddToPool(uint32_t pool, NiAVObject* mesh);

  void LoadBinary(NiStream& stream) override;
  void LinkObject(NiStream& stream) override;
  bool RegisterStreamables(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  NiObject* CreateClone(NiCloningProcess& process) override;

 protected:
  void SwapParticles(uint16_t a, uint16_t b) override;

 private:
  NiNodePtr m_spParticleMeshes;
  std::vector<std::vector<NiAVObjectPtr>> m_kPools;

 public:
  // Takes the last spare mesh of a pool out of it, or null when it has none.
  NiAVObjectPtr TakeFromPool(uint32_t pool);
};
using NiMeshPSysDataPtr = NiPointer<NiMeshPSysData>;
