/*
 * Keeps a counted list of the decals placed under one scene node and ties each decal's lifetime to
 * it. The list and the attached geometry are separate: adding a decal records it, while its
 * geometry is attached by another call. Removal clears the decal's pointer back to the node, then
 * detaches the geometry. Bulk removal and destruction also release the decal by its ID.
 */
#include "QRNShared/misc/VLTDecalNode.h"

#include "QRNShared/TempEffects/QXTempEffectGeometryDecal.h"
#include "QRNShared/TempEffects/QXTempEffectSimpleDecal.h"
#include "QRNShared/misc/VLTDecalManager.h"

const NiRTTI VLTDecalNode::ms_RTTI("VLTDecalNode", &NiNode::ms_RTTI);

namespace {

NiAVObject* DecalGeometry(QXTempEffect* decal) {
  if (auto* simple = dynamic_cast<QXTempEffectSimpleDecal*>(decal)) return simple->GetGeometry();
  if (auto* skinned = dynamic_cast<QXTempEffectGeometryDecal*>(decal)) return skinned->GetGeometry();
  return nullptr;
}

// Geometry decals answer false here, as only simple decals can be permanent; the result is passed
// to Release along with the ID.
bool IsPermanentDecal(QXTempEffect* decal) {
  auto* simple = dynamic_cast<QXTempEffectSimpleDecal*>(decal);
  return simple != nullptr && simple->IsPermanent();
}

}  // namespace

VLTDecalNode::VLTDecalNode(bool skinned) : m_skinned(skinned) { SetName(skinned ? kSkinnedName : kName); }

// The back pointers are cleared first, since a decal held elsewhere can outlive this node. The
// list keeps its counts until Clear, so GetID still reads a live decal.
VLTDecalNode::~VLTDecalNode() {
  for (uint32_t i = 0; i < m_decals.GetSize(); ++i) {
    QXTempEffect* decal = m_decals[i];
    if (auto* simple = dynamic_cast<QXTempEffectSimpleDecal*>(decal)) simple->SetDecalNode(nullptr);
    if (auto* skinned = dynamic_cast<QXTempEffectGeometryDecal*>(decal)) skinned->SetDecalNode(nullptr);
    QXTempEffect::Release(decal->GetID(), IsPermanentDecal(decal));
  }
  m_decals.Clear(true);
}

void VLTDecalNode::AddDecal(QXTempEffect* decal) {
  if (decal != nullptr) m_decals.Add(NiPointer<QXTempEffect>(decal));
}

bool VLTDecalNode::RemoveDecal(QXTempEffect* decal) {
  for (uint32_t i = 0; i < m_decals.GetSize(); ++i) {
    if (m_decals[i] == decal) {
      // A decal outlives its place in the list (it is found by its ID): it
      // must not keep pointing at this node, which may go first.
      if (auto* simple = dynamic_cast<QXTempEffectSimpleDecal*>(decal); simple && simple->GetDecalNode() == this) {
        simple->SetDecalNode(nullptr);
      }
      if (auto* skinned = dynamic_cast<QXTempEffectGeometryDecal*>(decal); skinned && skinned->GetDecalNode() == this) {
        skinned->SetDecalNode(nullptr);
      }
      m_decals.RemoveRange(i, 1);
      return true;
    }
  }
  return false;
}

bool VLTDecalNode::RemoveDecalAndGeometry(QXTempEffect* decal) {
  // The list may hold the last count, so this one keeps the decal alive until its geometry is
  // detached.
  NiPointer<QXTempEffect> held(decal);
  if (!RemoveDecal(decal)) return false;
  if (NiAVObject* geometry = DecalGeometry(decal); geometry != nullptr && geometry->GetParent() != nullptr) {
    geometry->GetParent()->DetachChild(geometry);
  }
  return true;
}

// A null target matches every decal, but permanent simple decals stay in either case.
void VLTDecalNode::RemoveDecals(NiAVObject* target) {
  // Walks backwards because removal shifts later entries down: with three decals, removing index 2
  // leaves 0 and 1 in place.
  for (uint32_t i = m_decals.GetSize(); i > 0; --i) {
    NiPointer<QXTempEffect> decal = m_decals[i - 1];
    bool remove = false;
    if (auto* simple = dynamic_cast<QXTempEffectSimpleDecal*>(static_cast<QXTempEffect*>(decal))) {
      remove = !simple->IsPermanent() && (target == nullptr || simple->GetTarget() == target);
    } else if (auto* skinned = dynamic_cast<QXTempEffectGeometryDecal*>(static_cast<QXTempEffect*>(decal))) {
      remove = target == nullptr || skinned->GetTarget() == target;
    }
    if (!remove) continue;
    RemoveDecalAndGeometry(decal);
    QXTempEffect::Release(decal->GetID(), IsPermanentDecal(decal));
  }
}

void VLTDecalNode::AttachDecalGeometry(NiAVObject* geometry) { AttachChild(geometry, true); }

// The clone starts without the decals or their geometry.
NiObject* VLTDecalNode::CreateClone(NiCloningProcess&) {
  if (VLTDecalManager* manager = VLTDecalManager::GetSingletonOrNull()) {
    return manager->NewDecalNode(nullptr, false);  // its list holds a count; the caller takes its own
  }
  return new VLTDecalNode(false);
}
