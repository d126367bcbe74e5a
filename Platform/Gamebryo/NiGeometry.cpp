#include "Platform/Gamebryo/NiGeometry.h"

#include "Platform/Gamebryo/NiStream.h"

const NiRTTI NiGeometry::ms_RTTI("NiGeometry", &NiAVObject::ms_RTTI);

void NiGeometry::UpdateWorldBound() {
  NiBound bound;
  if (m_spModelData) bound.Update(m_spModelData->GetBound(), GetWorldTransform());
  SetWorldBound(bound);
}

void NiGeometry::LoadBinary(NiStream& stream) {
  NiAVObject::LoadBinary(stream);
  stream.ReadLinkID();  // model data
}

void NiGeometry::LinkObject(NiStream& stream) {
  NiAVObject::LinkObject(stream);
  m_spModelData = stream.GetObjectFromLinkIDAs<NiGeometryData>();
}

bool NiGeometry::RegisterStreamables(NiStream& stream) {
  if (!NiAVObject::RegisterStreamables(stream)) return false;
  if (m_spModelData) m_spModelData->RegisterStreamables(stream);
  return true;
}

void NiGeometry::SaveBinary(NiStream& stream) {
  NiAVObject::SaveBinary(stream);
  stream.SaveLinkID(m_spModelData);
}

bool NiGeometry::IsEqual(NiObject* other) {
  if (!NiAVObject::IsEqual(other)) return false;
  NiGeometryData* mine = m_spModelData;
  NiGeometryData* theirs = static_cast<NiGeometry*>(other)->m_spModelData;
  if (!mine || !theirs) return mine == theirs;
  return mine->IsEqual(theirs);
}

void NiGeometry::CopyMembers(NiGeometry* clone, NiCloningProcess& process) {
  NiAVObject::CopyMembers(clone, process);
  clone->m_spModelData = m_spModelData;
}
