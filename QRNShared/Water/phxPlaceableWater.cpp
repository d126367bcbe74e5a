/*
 * Feeds a placed water's bodies to the shared water records from two sides. The phantom's
 * callbacks report bodies as they enter and leave, and Update asks the physics world which
 * recorded bodies still penetrate the phantom and drops the rest. Height, activity and the query
 * all go through parentPhantom, so it has to be set before the water can act. Rays are tested
 * separately, against the phantom passed in.
 */
#include "QRNShared/Water/phxPlaceableWater.h"

#include <algorithm>
#include <cfloat>

#include "Platform/Havok/hkpAllCdBodyPairTempCollector.h"
#include "Platform/Havok/hkpAllRayHitCollector.h"
#include "Platform/Havok/hkpSimpleShapePhantom.h"
#include "QXCore/IAssertionHandler.h"
#include "QXHavok/phxPhantom.h"
#include "QXHavok/phxWorld.h"

namespace VLTWaterCollisionManager {

float phxPlaceableWater::GetWaterHeight() const {
  const hkpSimpleShapePhantom* kit = parentPhantom != nullptr ? parentPhantom->GetPhantom() : nullptr;
  if (kit == nullptr) {
    ReportAssertionFailure(__FILE__, __LINE__, "No parent phantom set.");
    return -FLT_MAX;
  }
  return kit->getTransform().m_translation.z;
}

bool phxPlaceableWater::IsActive() const {
  return !IsDisabled() && parentPhantom != nullptr && parentPhantom->GetWorld() != nullptr;
}

void phxPlaceableWater::Update(float dt) {
  phxWorld* world = parentPhantom != nullptr ? parentPhantom->GetWorld() : nullptr;
  const hkpSimpleShapePhantom* kit = parentPhantom != nullptr ? parentPhantom->GetPhantom() : nullptr;
  // With no records the costly query is skipped. The wrapper's world is needed for the lock and
  // the kit's own world for the query, so both are checked.
  if (!refsInWater.empty() && world != nullptr && kit != nullptr && kit->getWorld() != nullptr) {
    hkpAllCdBodyPairTempCollector collector;
    {
      // The read lock covers the query alone and is released before OnLeave is called.
      phxWorldLock lock(world, phxWorldLock::kRead);
      kit->getWorld()->getPenetrations(*kit, collector);
    }
    // A copy, so that OnLeave does not run while the records' lists are being walked.
    std::vector<const hkpEntity*> gathered;
    for (RefInWater* record : refsInWater) {
      if (record != nullptr) gathered.insert(gathered.end(), record->collidables.begin(), record->collidables.end());
    }
    for (const hkpEntity* collidable : gathered) {
      if (!collector.hasHit(collidable)) OnLeave(collidable);
    }
  }
  // The records update even when the query was skipped.
  UpdateRefs(dt);
}

void phxPlaceableWater::phantomEnterEvent(const hkpSimpleShapePhantom*, const hkpEntity* collidable) {
  OnEnter(collidable);
}

void phxPlaceableWater::phantomLeaveEvent(const hkpSimpleShapePhantom*, const hkpEntity* collidable) {
  OnLeave(collidable);
}

void phxPlaceableWater::CastRay(const hkpSimpleShapePhantom& phantom, const hkVector4& from, const hkVector4& to,
                                hkpAllRayHitCollector& collector) const {
  hkpWorld::RayHit hit;
  // A fraction of 0.25 is passed on and 1.0 is dropped; the negated test drops a NaN as well.
  if (!phantom.castRayAgainstShape(from, to, hit.m_fraction, hit.m_point, hit.m_normal) || !(hit.m_fraction < 1.0f))
    return;
  hit.m_phantom = &phantom;
  collector.addHit(hit);
}

}  // namespace VLTWaterCollisionManager
