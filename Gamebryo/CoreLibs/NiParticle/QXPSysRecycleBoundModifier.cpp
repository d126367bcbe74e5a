/*
 * Keeps particles in a moving box by wrapping their positions. Update builds the box frame from
 * the bound node's current world transform, takes each live particle into that frame, wraps it
 * axis by axis and takes it back. The node's origin plus the offset is a corner of the box, not
 * its centre. Only positions change; velocities and ages are left alone.
 */
#include "Gamebryo/CoreLibs/NiParticle/QXPSysRecycleBoundModifier.h"

#include <cmath>

#include "Platform/Gamebryo/NiCloningProcess.h"
#include "Platform/Gamebryo/NiParticlesData.h"
#include "Platform/Gamebryo/NiStream.h"
#include "Platform/Gamebryo/NiViewerStrings.h"
#include "QXCore/Memory/MemoryContextTracker.h"

const NiRTTI QXPSysRecycleBoundModifier::ms_RTTI("QXPSysRecycleBoundModifier", &NiPSysModifier::ms_RTTI);

namespace {
constexpr int kMemoryContextParticles = 63;

// value wrapped into [0, extent); an axis without extent (a new or zeroed
// box) is left alone, as a wrap by zero would make the position NaN.
float Wrap(float value, float extent) {
  // Written as a negated test so that a NaN extent is also left alone, like a zero or negative
  // one.
  if (!(extent > 0.0f)) return value;
  // The inner fmod keeps the sign of the value, so one extent is added and the sum is folded
  // again. With extent 10, -3 becomes 7, and 23 becomes 3, then 13, then 3.
  return std::fmod(std::fmod(value, extent) + extent, extent);
}
}  // namespace

NiObject* QXPSysRecycleBoundModifier::CreateObject() {
  MemoryContextTracker tracker(kMemoryContextParticles, false, __FILE__, __LINE__);
  return new QXPSysRecycleBoundModifier;
}

QXPSysRecycleBoundModifier::QXPSysRecycleBoundModifier() {
  m_kName = "QXPSysRecycleBoundModifier";
  m_uiOrder = 6500;
}

bool QXPSysRecycleBoundModifier::Update(float, NiParticlesData* data) {
  if (!m_spBoundNode || !data) return true;
  NiTransform frame = m_spBoundNode->GetWorldTransform();
  // The offset is rotated but not scaled, while the extent is applied in scaled units. At node
  // scale 2, an offset of 1 moves the box by 1 world unit and an extent of 10 spans 20. The
  // transform is a local copy, so the node itself does not change.
  frame.m_Translate = frame.m_Translate + frame.m_Rotate * m_kBoundOffset;
  NiPoint3* positions = data->GetPositions();
  // A zero scale has no inverse and would divide by zero in the loop.
  if (!positions || frame.m_fScale == 0.0f) return true;
  const NiMatrix3& rotation = frame.m_Rotate;
  for (uint16_t i = 0; i < data->GetNumParticles(); ++i) {
    // Into the box frame: the transposed rotation undoes a rotation.
    const NiPoint3 d = (positions[i] - frame.m_Translate) * (1.0f / frame.m_fScale);
    NiPoint3 local;
    local.x = rotation.GetEntry(0, 0) * d.x + rotation.GetEntry(1, 0) * d.y + rotation.GetEntry(2, 0) * d.z;
    local.y = rotation.GetEntry(0, 1) * d.x + rotation.GetEntry(1, 1) * d.y + rotation.GetEntry(2, 1) * d.z;
    local.z = rotation.GetEntry(0, 2) * d.x + rotation.GetEntry(1, 2) * d.y + rotation.GetEntry(2, 2) * d.z;
    local.x = Wrap(local.x, m_kBoundExtent.x);
    local.y = Wrap(local.y, m_kBoundExtent.y);
    local.z = Wrap(local.z, m_kBoundExtent.z);
    // Undoes the steps above, so a particle already inside returns to its place apart from
    // rounding. For an unrotated node at x = 100 with scale 1, no offset and extent 10, a particle
    // at 112 has local x 12, wraps to 2 and lands at 102.
    positions[i] = frame * local;
  }
  return true;
}

void QXPSysRecycleBoundModifier::LoadBinary(NiStream& stream) {
  NiPSysModifier::LoadBinary(stream);
  // The reads must follow the order of the writes in SaveBinary: offset, extent, link.
  stream.Read(m_kBoundOffset);
  stream.Read(m_kBoundExtent);
  // Counted, but read as a back link: the node may be an ancestor of the system.
  stream.ReadWeakLinkID();
}

void QXPSysRecycleBoundModifier::LinkObject(NiStream& stream) {
  NiPSysModifier::LinkObject(stream);
  m_spBoundNode = stream.GetObjectFromLinkIDAs<NiAVObject>();
}

bool QXPSysRecycleBoundModifier::RegisterStreamables(NiStream& stream) {
  if (!NiPSysModifier::RegisterStreamables(stream)) return false;
  if (m_spBoundNode) m_spBoundNode->RegisterStreamables(stream);
  return true;
}

void QXPSysRecycleBoundModifier::SaveBinary(NiStream& stream) {
  NiPSysModifier::SaveBinary(stream);
  stream.Write(m_kBoundOffset);
  stream.Write(m_kBoundExtent);
  stream.SaveLinkID(m_spBoundNode);
}

bool QXPSysRecycleBoundModifier::IsEqual(NiObject* other) {
  if (!NiPSysModifier::IsEqual(other)) return false;
  auto* recycle = static_cast<QXPSysRecycleBoundModifier*>(other);
  // The bound node takes no part, so modifiers that follow different nodes can be equal.
  return m_kBoundOffset == recycle->m_kBoundOffset && m_kBoundExtent == recycle->m_kBoundExtent;
}

void QXPSysRecycleBoundModifier::GetViewerStrings(NiViewerStringsArray* strings) {
  NiPSysModifier::GetViewerStrings(strings);
  if (!strings) return;
  strings->push_back(NiFormatViewerString("--- %s ---", ms_RTTI.GetName()));
}

NiObject* QXPSysRecycleBoundModifier::CreateClone(NiCloningProcess& process) {
  QXPSysRecycleBoundModifier* clone = nullptr;
  {
    MemoryContextTracker tracker(kMemoryContextParticles, false, __FILE__, __LINE__);
    clone = new QXPSysRecycleBoundModifier;
  }
  CopyMembers(clone, process);
  // The bound node is left for ProcessClone, which can look up its clone.
  clone->m_kBoundOffset = m_kBoundOffset;
  clone->m_kBoundExtent = m_kBoundExtent;
  return clone;
}

void QXPSysRecycleBoundModifier::ProcessClone(NiCloningProcess& process) {
  NiPSysModifier::ProcessClone(process);
  auto* clone = static_cast<QXPSysRecycleBoundModifier*>(process.FindClone(this));
  if (!clone || !m_spBoundNode) return;
  // A node that was not cloned is not carried over; a clone without a node leaves its particles
  // unwrapped.
  if (auto* nodeClone = static_cast<NiAVObject*>(process.FindClone(m_spBoundNode))) clone->m_spBoundNode = nodeClone;
}
