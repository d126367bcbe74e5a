/*
 * Ties one scene mesh to each particle in two stages. At birth InitializeNewParticle attaches a
 * hidden mesh, reused or cloned; the next Update moves it to the particle and shows it. The meshes
 * in m_kMeshes are only sources for copies and are not placed themselves, while the particle data
 * holds the copies in use.
 */
#include "Platform/Gamebryo/NiPSysMeshUpdateModifier.h"

#include "Platform/Gamebryo/NiCloningProcess.h"
#include "Platform/Gamebryo/NiMeshPSysData.h"
#include "Platform/Gamebryo/NiStream.h"

const NiRTTI NiPSysMeshUpdateModifier::ms_RTTI("NiPSysMeshUpdateModifier", &NiPSysModifier::ms_RTTI);

NiObject* NiPSysMeshUpdateModifier::CreateObject() { return new NiPSysMeshUpdateModifier; }

bool NiPSysMeshUpdateModifier::Update(float, NiParticlesData* data) {
  auto* meshes = NiDynamicCast<NiMeshPSysData>(data);
  // Particle data of another kind has no meshes to place, which is not an error.
  if (!meshes) return true;
  const NiPoint3* positions = meshes->GetPositions();
  const NiParticleInfo* info = meshes->GetParticleInfo();
  for (uint16_t i = 0; i < meshes->GetNumParticles(); ++i) {
    NiAVObject* mesh = meshes->GetParticleMesh(i);
    if (!mesh) continue;
    mesh->SetTranslate(positions[i]);
    // A new particle's mesh is hidden until it has been placed here.
    mesh->SetAppCulled(false);
    // Runs after the translation is set so that it takes effect in this pass. The time passed is
    // the particle's age, not the system's time.
    mesh->Update(info[i].m_fAge);
  }
  return true;
}

void NiPSysMeshUpdateModifier::InitializeNewParticle(NiParticlesData* data, uint16_t index) {
  auto* meshes = NiDynamicCast<NiMeshPSysData>(data);
  if (!meshes || m_kMeshes.empty() || index >= meshes->GetNumParticles()) return;
  // The particle's mesh index, clamped to the last mesh.
  const uint32_t code = meshes->GetParticleInfo()[index].m_usCode;
  // With 3 meshes, code 1 picks mesh 1 and code 7 picks mesh 2. The subtraction cannot wrap
  // because an empty list was rejected above.
  const uint32_t meshIndex = code < m_kMeshes.size() ? code : static_cast<uint32_t>(m_kMeshes.size()) - 1;
  // A mesh the data already made for that index, else a clone at scale 1.
  NiAVObjectPtr mesh = meshes->TakeFromPool(meshIndex);
  if (!mesh) {
    NiAVObject* source = m_kMeshes[meshIndex];
    // An empty slot leaves the particle without a new mesh; Update skips particles that have none.
    if (!source) return;
    NiCloningProcess process;
    mesh = static_cast<NiAVObject*>(source->Clone(process));
    if (!mesh) return;
  }
  // Hidden until the next update places it at its particle.
  mesh->SetAppCulled(true);
  // Brings a reused mesh to time 0 as well, so it does not keep the state of its former particle's
  // age.
  mesh->Update(0.0f);
  meshes->SetParticleMesh(index, mesh);
}

void NiPSysMeshUpdateModifier::LoadBinary(NiStream& stream) {
  NiPSysModifier::LoadBinary(stream);
  // Takes in the count and the ids together; LinkObject asks the stream for the count again.
  stream.ReadMultipleLinkIDs();
}

void NiPSysMeshUpdateModifier::LinkObject(NiStream& stream) {
  NiPSysModifier::LinkObject(stream);
  const uint32_t count = stream.GetNumberOfLinkIDs();
  m_kMeshes.clear();
  m_kMeshes.reserve(count);
  // A link that resolves to null still takes a slot, because particle codes select meshes by
  // position.
  for (uint32_t i = 0; i < count; ++i) m_kMeshes.push_back(stream.GetObjectFromLinkIDAs<NiAVObject>());
}

bool NiPSysMeshUpdateModifier::RegisterStreamables(NiStream& stream) {
  // If the base returns false, the meshes are not visited.
  if (!NiPSysModifier::RegisterStreamables(stream)) return false;
  for (const NiAVObjectPtr& mesh : m_kMeshes) {
    if (mesh) mesh->RegisterStreamables(stream);
  }
  return true;
}

void NiPSysMeshUpdateModifier::SaveBinary(NiStream& stream) {
  NiPSysModifier::SaveBinary(stream);
  // The count comes before the ids, the layout that LoadBinary reads back.
  stream.Write(static_cast<uint32_t>(m_kMeshes.size()));
  for (const NiAVObjectPtr& mesh : m_kMeshes) stream.SaveLinkID(mesh);
}

// Compares the meshes by content, slot by slot, so the same meshes in another order are not equal.
// Two null slots match.
bool NiPSysMeshUpdateModifier::IsEqual(NiObject* other) {
  if (!NiPSysModifier::IsEqual(other)) return false;
  auto* modifier = static_cast<NiPSysMeshUpdateModifier*>(other);
  if (m_kMeshes.size() != modifier->m_kMeshes.size()) return false;
  for (size_t i = 0; i < m_kMeshes.size(); ++i) {
    NiAVObject* mine = m_kMeshes[i];
    NiAVObject* theirs = modifier->m_kMeshes[i];
    if ((mine == nullptr) != (theirs == nullptr)) return false;
    if (mine && !mine->IsEqual(theirs)) return false;
  }
  return true;
}

NiObject* NiPSysMeshUpdateModifier::CreateClone(NiCloningProcess& process) {
  auto* clone = new NiPSysMeshUpdateModifier;
  CopyMembers(clone, process);
  return clone;
}

void NiPSysMeshUpdateModifier::CopyMembers(NiPSysMeshUpdateModifier* clone, NiCloningProcess& process) {
  NiPSysModifier::CopyMembers(clone, process);
  // Appends, so the clone's list must start empty, as it does in CreateClone. Meshes are cloned
  // through the caller's process, and null slots are kept so that codes still pick the same mesh.
  for (const NiAVObjectPtr& mesh : m_kMeshes) {
    clone->m_kMeshes.push_back(mesh ? static_cast<NiAVObject*>(mesh->Clone(process)) : nullptr);
  }
}
