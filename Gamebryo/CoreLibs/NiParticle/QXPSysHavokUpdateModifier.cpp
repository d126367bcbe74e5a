/*
 * Runs the meshes of mesh particles on each particle's own age and sets up the mesh of a new
 * particle. On creation the mesh is placed first, then the child modifier runs, then the listener
 * is told, so each step sees the result of the one before. The child must know the same particle
 * system as this modifier, so the pointer is passed on when the child is set, when the system
 * changes and after a load. The child's link travels through the stream behind the base modifier's
 * data.
 */
#include "Gamebryo/CoreLibs/NiParticle/QXPSysHavokUpdateModifier.h"

#include "Platform/Gamebryo/NiCloningProcess.h"
#include "Platform/Gamebryo/NiMeshPSysData.h"
#include "Platform/Gamebryo/NiStream.h"
#include "Platform/Gamebryo/NiViewerStrings.h"
#include "QXCore/IAssertionHandler.h"
#include "QXCore/Memory/MemoryContextTracker.h"

namespace {
constexpr int kMemoryContextParticles = 63;
constexpr const char* kFile = "Gamebryo\\CoreLibs\\NiParticle\\QXPSysHavokUpdateModifier";
}  // namespace

const NiRTTI QXPSysHavokUpdateModifier::ms_RTTI("QXPSysHavokUpdateModifier", &NiPSysMeshUpdateModifier::ms_RTTI);

NiObject* QXPSysHavokUpdateModifier::CreateObject() {
  MemoryContextTracker tracker(kMemoryContextParticles, false, __FILE__, __LINE__);
  return new QXPSysHavokUpdateModifier;
}

QXPSysHavokUpdateModifier::QXPSysHavokUpdateModifier() { m_kName = "QXPSysHavokUpdateModifier"; }

QXPSysHavokUpdateModifier::~QXPSysHavokUpdateModifier() = default;

// Child and system can be set in either order: the child gets the current pointer here, and
// SetSystemPointer passes on a later change. Null drops the child.
void QXPSysHavokUpdateModifier::SetChildModifier(NiPSysModifier* child) {
  m_spChild = child;
  if (m_spChild) m_spChild->SetSystemPointer(GetSystemPointer());
}

bool QXPSysHavokUpdateModifier::Update(float time, NiParticlesData* data) {
  auto* meshes = NiDynamicCast<NiMeshPSysData>(data);
  if (!meshes) {
    ReportAssertionFailure(kFile, __LINE__, "Modifier should only be updated with NiMeshPSysData");
    return true;
  }
  NiParticleInfo* info = meshes->GetParticleInfo();
  for (uint16_t i = 0; i < meshes->GetNumParticles(); ++i) {
    NiAVObject* mesh = meshes->GetParticleMesh(i);
    if (!mesh) {
      ReportAssertionFailure(kFile, __LINE__, "Particles in mesh data should be non-null");
      continue;
    }
    // The mesh runs on the particle's age, not on the system time. With age 2 at time 12, the mesh
    // is updated at 2 and m_fLastUpdate becomes 12.
    mesh->Update(info[i].m_fAge, 1);
    info[i].m_fLastUpdate = time;
  }
  return true;
}

void QXPSysHavokUpdateModifier::InitializeNewParticle(NiParticlesData* data, uint16_t index) {
  NiPSysMeshUpdateModifier::InitializeNewParticle(data, index);
  auto* meshes = NiDynamicCast<NiMeshPSysData>(data);
  // The index is checked against the live count, so the particle must already be counted when this
  // is called.
  if (!meshes || index >= meshes->GetNumParticles()) return;
  NiAVObject* mesh = meshes->GetParticleMesh(index);
  if (mesh) {
    mesh->SetTranslate(meshes->GetPositions()[index]);
    mesh->SetRotate(NiMatrix3::IDENTITY);
  }
  // The child runs before the spin and velocity are read below, so its changes to them reach the
  // listener. It runs even when the particle has no mesh; the listener does not.
  if (m_spChild) m_spChild->InitializeNewParticle(data, index);
  // The spin of the particle, when the data keeps rotation axes and speeds.
  const NiPoint3* axes = meshes->GetRotationAxes();
  const float* speeds = meshes->GetRotationSpeeds();
  // Axis times speed: axis (0, 0, 1) at speed 2 gives (0, 0, 2). If either array is missing the
  // spin is zero.
  const NiPoint3 angularVelocity = axes && speeds ? axes[index] * speeds[index] : NiPoint3::ZERO;
  if (m_pkListener && mesh) {
    m_pkListener->OnParticleCreated(mesh, meshes->GetParticleInfo()[index].m_kVelocity, angularVelocity);
  }
}

void QXPSysHavokUpdateModifier::SetSystemPointer(NiParticleSystem* target) {
  NiPSysMeshUpdateModifier::SetSystemPointer(target);
  if (m_spChild) m_spChild->SetSystemPointer(target);
}

void QXPSysHavokUpdateModifier::LoadBinary(NiStream& stream) {
  NiPSysMeshUpdateModifier::LoadBinary(stream);
  // Just queues the link ID; LinkObject fetches the object, also after the base class has taken
  // its own links, so both must keep this order.
  stream.ReadLinkID();
}

void QXPSysHavokUpdateModifier::LinkObject(NiStream& stream) {
  NiPSysMeshUpdateModifier::LinkObject(stream);
  m_spChild = stream.GetObjectFromLinkIDAs<NiPSysModifier>();
}

void QXPSysHavokUpdateModifier::PostLinkObject(NiStream& stream) {
  NiPSysMeshUpdateModifier::PostLinkObject(stream);
  // LinkObject assigns the child directly, not through SetChildModifier, so the child still needs
  // its system pointer.
  if (m_spChild) m_spChild->SetSystemPointer(GetSystemPointer());
}

bool QXPSysHavokUpdateModifier::RegisterStreamables(NiStream& stream) {
  if (!NiPSysMeshUpdateModifier::RegisterStreamables(stream)) return false;
  if (m_spChild) m_spChild->RegisterStreamables(stream);
  return true;
}

void QXPSysHavokUpdateModifier::SaveBinary(NiStream& stream) {
  NiPSysMeshUpdateModifier::SaveBinary(stream);
  stream.SaveLinkID(m_spChild);
}

bool QXPSysHavokUpdateModifier::IsEqual(NiObject* other) {
  if (!NiPSysMeshUpdateModifier::IsEqual(other)) return false;
  auto* havok = static_cast<QXPSysHavokUpdateModifier*>(other);
  // Two modifiers without a child match, one with and one without do not, and two children are
  // compared by content. The listener is not compared.
  if (!m_spChild || !havok->m_spChild) return !m_spChild && !havok->m_spChild;
  return m_spChild->IsEqual(havok->m_spChild);
}

void QXPSysHavokUpdateModifier::GetViewerStrings(NiViewerStringsArray* strings) {
  NiPSysMeshUpdateModifier::GetViewerStrings(strings);
  if (strings) strings->push_back(NiFormatViewerString("--- %s ---", ms_RTTI.GetName()));
}

NiObject* QXPSysHavokUpdateModifier::CreateClone(NiCloningProcess& process) {
  QXPSysHavokUpdateModifier* clone = nullptr;
  {
    // The inner block ends the tracker before the members are copied, so it covers just the
    // allocation.
    MemoryContextTracker tracker(kMemoryContextParticles, false, __FILE__, __LINE__);
    clone = new QXPSysHavokUpdateModifier;
  }
  CopyMembers(clone, process);
  // The clone gets its own child, not a shared one.
  if (m_spChild) clone->m_spChild = static_cast<NiPSysModifier*>(m_spChild->CreateClone(process));
  return clone;
}

void QXPSysHavokUpdateModifier::ProcessClone(NiCloningProcess& process) {
  NiPSysMeshUpdateModifier::ProcessClone(process);
  if (m_spChild) m_spChild->ProcessClone(process);
}
