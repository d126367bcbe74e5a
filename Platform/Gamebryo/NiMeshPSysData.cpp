/*
 * Keeps one scene object per particle by using the child slots of a container node as an array
 * indexed by particle number. Swapping two particles swaps their slots as well, so slot and
 * particle stay in step. In a stream the container is a single link, read in LoadBinary and
 * resolved in LinkObject. Spare meshes wait in numbered pools, which are filled and emptied at the
 * back.
 */
#include "Platform/Gamebryo/NiMeshPSysData.h"

#include "Platform/Gamebryo/NiCloningProcess.h"
#include "Platform/Gamebryo/NiStream.h"

const NiRTTI NiMeshPSysData::ms_RTTI("NiMeshPSysData", &NiParticlesData::ms_RTTI);

NiObject* NiMeshPSysData::CreateObject() { return new NiMeshPSysData; }

NiMeshPSysData::NiMeshPSysData(uint16_t maxCount, bool hasSizes, bool hasSubTextures)
    : NiParticlesData(maxCount, hasSizes, hasSubTextures), m_spParticleMeshes(new NiNode) {}

NiAVObject* NiMeshPSysData::GetParticleMesh(uint16_t index) const {
  return m_spParticleMeshes && index < m_spParticleMeshes->GetArrayCount() ? m_spParticleMeshes->GetAt(index) : nullptr;
}

void NiMeshPSysData::SetParticleMesh(uint16_t index, NiAVObject* mesh) {
  // Data made by the default constructor has no container until a mesh is set. SetAt grows the
  // child array as needed but refuses index 65535, so a mesh given for that index is not stored.
  if (!m_spParticleMeshes) m_spParticleMeshes = new NiNode;
  m_spParticleMeshes->SetAt(index, mesh);
}

void NiMeshPSysData::AddToPool(uint32_t pool, NiAVObject* mesh) {
  // Pools appear on demand: adding to pool 2 of an empty list also makes pools 0 and 1, both
  // empty.
  if (pool >= m_kPools.size()) m_kPools.resize(pool + 1);
  m_kPools[pool].push_back(mesh);
}

void NiMeshPSysData::SwapParticles(uint16_t a, uint16_t b) {
  NiParticlesData::SwapParticles(a, b);
  if (!m_spParticleMeshes) return;
  // These references keep the meshes alive while neither slot holds them.
  NiAVObjectPtr meshA = GetParticleMesh(a);
  NiAVObjectPtr meshB = GetParticleMesh(b);
  if (!meshA && !meshB) return;
  // Detach both first: a child is in one slot at a time.
  if (meshA) m_spParticleMeshes->SetAt(a, nullptr);
  if (meshB) m_spParticleMeshes->SetAt(b, nullptr);
  if (meshB) m_spParticleMeshes->SetAt(a, meshB);
  if (meshA) m_spParticleMeshes->SetAt(b, meshA);
}

void NiMeshPSysData::LoadBinary(NiStream& stream) {
  NiParticlesData::LoadBinary(stream);
  stream.ReadLinkID();
}

void NiMeshPSysData::LinkObject(NiStream& stream) {
  NiParticlesData::LinkObject(stream);
  m_spParticleMeshes = stream.GetObjectFromLinkIDAs<NiNode>();
}

bool NiMeshPSysData::RegisterStreamables(NiStream& stream) {
  if (!NiParticlesData::RegisterStreamables(stream)) return false;
  if (m_spParticleMeshes) m_spParticleMeshes->RegisterStreamables(stream);
  return true;
}

void NiMeshPSysData::SaveBinary(NiStream& stream) {
  NiParticlesData::SaveBinary(stream);
  stream.SaveLinkID(m_spParticleMeshes);
}

NiObject* NiMeshPSysData::CreateClone(NiCloningProcess& process) {
  auto* clone = new NiMeshPSysData;
  CopyMembers(clone, process);
  if (m_spParticleMeshes) clone->m_spParticleMeshes = static_cast<NiNode*>(m_spParticleMeshes->Clone(process));
  clone->m_kPools = m_kPools;
  return clone;
}

NiAVObjectPtr NiMeshPSysData::TakeFromPool(uint32_t pool) {
  if (pool >= m_kPools.size() || m_kPools[pool].empty()) return nullptr;
  // The reference taken here keeps the mesh alive past pop_back.
  NiAVObjectPtr mesh = m_kPools[pool].back();
  m_kPools[pool].pop_back();
  return mesh;
}
