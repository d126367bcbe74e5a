/*
 * Finds the surface a decal lands on and the scene objects around that point. FindTargets drives
 * the path: it narrows the probe layer's mask, picks along a ray, moves the caller's point to the
 * hit and then has the large caster's Cast gather the bodies there. The casters sit in two
 * file-level slots filled by Get. Both work through the one collision filter, so a mask change for
 * the probe layer affects them both.
 */
#include "QXHavok/DecalCaster.h"

#include <algorithm>
#include <cmath>

#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Havok/hkpAllRayHitCollector.h"
#include "Platform/Havok/hkpCollisionFilter.h"
#include "Platform/Havok/hkpRigidBody.h"
#include "QXCore/IAssertionHandler.h"
#include "QXHavok/PhysicsGlue.h"
#include "QXHavok/phxCollisionFilter.h"
#include "QXHavok/phxCollisionObject.h"
#include "QXHavok/phxSphereShape.h"
#include "QXHavok/phxWorld.h"

namespace {

constexpr char kFile[] = "QXHavok\\DecalCaster.cpp";
// These slots own the casters, so a pointer obtained from Get dangles once DestroyAll has run.
DecalCaster* g_small = nullptr;
DecalCaster* g_large = nullptr;

}  // namespace

DecalCaster::DecalCaster(float radius) : m_radius(radius) {
  phxCollisionFilter* filter = phxCollisionFilter::Get();
  const uint32_t group = filter != nullptr ? filter->NextGroup() : 0;
  NiPointer<phxSphereShape> sphere = new phxSphereShape(radius, true);
  // The group sits above the low 16 bits and the layer within them: group 5 gives (5 << 16) | 43 =
  // 327723. Without a filter the group is 0.
  m_filterInfo = (group << 16) | kProbeLayer;
  m_probe = new phxSimpleShapePhantom(sphere->GetKitShape());
  m_probe->SetCollisionFilterInfo(m_filterInfo);
  if (filter != nullptr) filter->SetLayerCollidesWith(kProbeLayer, kConstructionMask);
}

DecalCaster* DecalCaster::Get(float radius, bool create) {
  // A reference, so that the assignment below fills the global itself. The asked radius only picks
  // a slot: 33 gives a probe of 256, not of 33.
  DecalCaster*& slot = radius > kSmallRadius ? g_large : g_small;
  if (slot == nullptr && create) slot = new DecalCaster(radius > kSmallRadius ? kLargeRadius : kSmallRadius);
  return slot;
}

void DecalCaster::DestroyAll() {
  delete g_small;
  delete g_large;
  g_small = g_large = nullptr;
}

void DecalCaster::SetMode(int mode) {
  phxCollisionFilter* filter = phxCollisionFilter::Get();
  if (mode == 0 && filter != nullptr) filter->SetLayerCollidesWith(kProbeLayer, kTargetMask);
}

void DecalCaster::Cast(phxWorld* world, const NiPoint3& position, std::vector<const hkpEntity*>& bodies) {
  if (m_probe == nullptr || world == nullptr) return;
  hkpWorld* kit = world->GetWorld();
  if (kit == nullptr) {
    ReportAssertionFailure(kFile, __LINE__, "phxWorld doesn not have an hkWorld pointer.");
    return;
  }
  const hkVector4 centre = world->ToWorldPosition(position);
  hkTransform placed;
  placed.m_translation = centre;
  // The phantom moves under the write lock, which is released before the read lock for the query
  // is taken.
  world->LockForWrite();
  m_probe->SetTransform(placed);
  world->UnlockWrite();
  // Cleared only here, so the early returns above leave the caller's list as it was.
  bodies.clear();
  // The bodies the probe sphere itself touches there, as the filter lets its info meet them.
  phxWorldLock lock(world, phxWorldLock::kRead);
  const hkpShape* sphere = m_probe->GetPhantom() != nullptr ? m_probe->GetPhantom()->getShape() : nullptr;
  if (sphere != nullptr) kit->getPenetrations(*sphere, placed, m_filterInfo, bodies);
}

void DecalCaster::FindTargets(phxWorld* world, NiPoint3& position, NiPoint3& direction, std::vector<NiAVObject*>& targets) {
  if (world == nullptr) return;
  // 1. The ray, with layer 43 meeting only what takes decals.
  DecalCaster* caster = Get(kLargeRadius, true);
  // Must follow Get: constructing a caster sets the construction mask, which would replace the
  // target mask if it came second.
  SetMode(0);
  hkpAllRayHitCollector hits;
  phxPickData pick;
  pick.m_from = world->ToWorldPosition(position);
  pick.m_to = world->ToWorldPosition(position + direction * kRayLength);
  // The layer alone, so the ray has group 0, while the probe carries the group it was given.
  pick.m_filterInfo = kProbeLayer;
  pick.m_allHitsCollector = &hits;
  const bool hit = world->PickObject(pick);
  // 2-3. No hit leaves the point and direction as they were.
  if (!hit || hits.getHits().empty()) return;
  const hkpWorld::RayHit& nearest = hits.getHits().front();
  // The direction is not normalised here, so its length scales the ray. With a unit direction, a
  // fraction of 0.25 moves the point 250 units. This must come before the next statement, which
  // overwrites direction with the normal.
  position = position + direction * (kRayLength * nearest.m_fraction);
  direction = NiPoint3(nearest.m_normal.x, nearest.m_normal.y, nearest.m_normal.z);
  // 4-5. The bodies the large probe reaches there, as scene objects.
  std::vector<const hkpEntity*> bodies;
  caster->Cast(world, position, bodies);
  const hkpEntity* previous = nullptr;
  for (const hkpEntity* body : bodies) {
    if (body == previous) continue;
    previous = body;
    phxCollisionObject* object = world->FindObjectFor(body);
    NiAVObject* scene = object != nullptr ? object->GetSceneObject() : nullptr;
    if (scene == nullptr) continue;
    // Bodies of group 1 hang on a node under the object that takes the decal.
    const auto* rigid = static_cast<const hkpRigidBody*>(body);
    // An info of 0x0001002B shifts down to 1. Without a parent, the scene object itself is the
    // target.
    const bool groupOne = (rigid->getCollisionFilterInfo() >> 16) == 1;
    targets.push_back(groupOne && scene->GetParent() != nullptr ? static_cast<NiAVObject*>(scene->GetParent()) : scene);
  }
}
