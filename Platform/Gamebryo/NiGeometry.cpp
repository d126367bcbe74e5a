/*
 * Connects a scene-graph leaf to its model data, skin instance and shader property. Loading takes
 * two steps: LoadBinary reads link IDs, and LinkObject later turns them into pointers in the same
 * order. Cloning also takes two: CopyMembers shares the model data, and ProcessClone then gives
 * the clone its own shader property and skin.
 */
#include "Platform/Gamebryo/NiGeometry.h"

#include "Platform/Gamebryo/NiDX9Renderer.h"

#include "Platform/Gamebryo/NiCloningProcess.h"
#include "Platform/Gamebryo/NiSkinInstance.h"
#include "Platform/Gamebryo/NiStream.h"

const NiRTTI NiGeometry::ms_RTTI("NiGeometry", &NiAVObject::ms_RTTI);

void NiGeometry::UpdateWorldBound() {
  NiBound bound;
  // Without model data the world bound is a default NiBound, not the one from an earlier update.
  if (m_spModelData) bound.Update(m_spModelData->GetBound(), GetWorldTransform());
  SetWorldBound(bound);
}

void NiGeometry::LoadBinary(NiStream& stream) {
  NiAVObject::LoadBinary(stream);
  stream.ReadLinkID();  // model data
  stream.ReadLinkID();  // skin instance
}

void NiGeometry::LinkObject(NiStream& stream) {
  NiAVObject::LinkObject(stream);
  // Links are taken in the order LoadBinary read them, after the base class has taken its own;
  // swapping these two lines would hand each pointer the other's object.
  m_spModelData = stream.GetObjectFromLinkIDAs<NiGeometryData>();
  m_spSkinInstance = stream.GetObjectFromLinkIDAs<NiSkinInstance>();
}

bool NiGeometry::RegisterStreamables(NiStream& stream) {
  // A false result from the base ends the walk here, so neither the data nor the skin is
  // registered through this call.
  if (!NiAVObject::RegisterStreamables(stream)) return false;
  if (m_spModelData) m_spModelData->RegisterStreamables(stream);
  if (m_spSkinInstance) m_spSkinInstance->RegisterStreamables(stream);
  return true;
}

void NiGeometry::SaveBinary(NiStream& stream) {
  NiAVObject::SaveBinary(stream);
  stream.SaveLinkID(m_spModelData);
  stream.SaveLinkID(m_spSkinInstance);
}

bool NiGeometry::IsEqual(NiObject* other) {
  if (!NiAVObject::IsEqual(other)) return false;
  NiGeometryData* mine = m_spModelData;
  NiGeometryData* theirs = static_cast<NiGeometry*>(other)->m_spModelData;
  // If either side is null, the two match only when both are; otherwise the contents decide, so
  // separate data objects with equal arrays count as equal.
  if (!mine || !theirs ? mine != theirs : !mine->IsEqual(theirs)) return false;
  NiObject* mySkin = m_spSkinInstance;
  NiObject* theirSkin = static_cast<NiGeometry*>(other)->m_spSkinInstance;
  if (!mySkin || !theirSkin) return mySkin == theirSkin;
  return mySkin->IsEqual(theirSkin);
}

NiSkinInstance* NiGeometry::GetSkinInstance() const {
  return static_cast<NiSkinInstance*>(static_cast<NiObject*>(m_spSkinInstance));
}

void NiGeometry::SetSkinInstance(NiSkinInstance* skin) { m_spSkinInstance = skin; }

void NiGeometry::ProcessClone(NiCloningProcess& process) {
  NiAVObject::ProcessClone(process);
  auto* clone = static_cast<NiGeometry*>(process.FindClone(this));
  // The shader property keeps per-geometry state (its render passes, the
  // lights that reach the geometry): a clone drawn beside its source, or
  // beside another clone, gets a property of its own. Other properties stay
  // shared render state.
  NiProperty* shader = GetShaderProperty();
  // The copy is made only while the clone still shares this geometry's shader property; a clone
  // that already has another one keeps it.
  if (clone != nullptr && shader != nullptr && clone->GetShaderProperty() == shader) {
    // The smart pointer holds the new object, so it is released if the cast to NiProperty yields
    // null.
    NiPointer<NiObject> copy(shader->Clone(process));
    if (auto* property = NiDynamicCast<NiProperty>(static_cast<NiObject*>(copy))) clone->AttachProperty(property);
  }
  if (!clone || !m_spSkinInstance) return;
  // Looking for an existing clone first lets a skin already cloned in this process be reused
  // instead of duplicated.
  NiObject* skin = process.FindClone(m_spSkinInstance);
  if (!skin) skin = m_spSkinInstance->Clone(process);
  clone->m_spSkinInstance = skin;
}

void NiGeometry::CopyMembers(NiGeometry* clone, NiCloningProcess& process) {
  NiAVObject::CopyMembers(clone, process);
  clone->m_spModelData = m_spModelData;
}

void NiGeometry::SetShaderProperty(NiProperty* property) {
  NiProperty* current = GetShaderProperty();
  // This also covers null when no shader is held, so DetachProperty below always gets a real
  // property.
  if (current == property) return;
  if (property == nullptr) {
    DetachProperty(current);
    return;
  }
  // A property of another type is ignored and the current shader stays attached.
  if (property->Type() != NiProperty::SHADE) return;
  AttachProperty(property);
}

void NiGeometry::DrawImmediate(NiDX9Renderer* renderer) {
  if (renderer != nullptr) renderer->DrawGeometry(this);
}
