/*
 * Turns a box into a kit phantom whose overlap list drives the water's enter and leave handling.
 * The wrapper's constructor packs the box into a record, and CreateHavokObject builds the volume
 * from it. Bodies then come in through addOverlappingCollidable and go out through
 * removeOverlappingCollidable, which pass them on to OnEnter and OnLeave. Update compares the
 * recorded bodies with the overlap list before it updates the records.
 */
#include "QRNShared/Water/phxAutoWater.h"

#include "QXHavok/phxWorld.h"
#include "QXCore/Memory/MemoryContextTracker.h"

namespace VLTWaterCollisionManager {

const NiRTTI phxAutoWater::ms_RTTI("phxAutoWater", &phxAabbPhantom::ms_RTTI);

qxhkAutoWater::qxhkAutoWater(const hkAabb& box) : hkpAabbPhantom(box, kFilterInfo) {}

void qxhkAutoWater::addOverlappingCollidable(const hkpEntity* collidable) {
  // A body already listed returns here, so OnEnter is not repeated for it.
  if (collidable == nullptr || isOverlappingCollidableAdded(collidable)) return;
  hkpAabbPhantom::addOverlappingCollidable(collidable);
  OnEnter(collidable);
}

void qxhkAutoWater::removeOverlappingCollidable(const hkpEntity* collidable) {
  hkpAabbPhantom::removeOverlappingCollidable(collidable);
  OnLeave(collidable);
}

void qxhkAutoWater::Update(float dt) {
  // The bodies are copied out first, so the loop below does not walk the records' own lists while
  // OnLeave runs.
  std::vector<const hkpEntity*> gathered;
  for (RefInWater* record : refsInWater) {
    if (record != nullptr) gathered.insert(gathered.end(), record->collidables.begin(), record->collidables.end());
  }
  {
    auto* world = getWorld() != nullptr ? reinterpret_cast<phxWorld*>(getWorld()->m_userData) : nullptr;
    phxWorldLock lock(world, phxWorldLock::kWrite);
    for (const hkpEntity* collidable : gathered) {
      // This goes through the override above, so the body also reaches OnLeave.
      if (!isOverlappingCollidableAdded(collidable)) removeOverlappingCollidable(collidable);
    }
  }
  UpdateRefs(dt);
}

phxAutoWater::phxAutoWater(const hkAabb& box) {
  phxAabbPhantomCinfo record;
  record.m_filterInfo = qxhkAutoWater::kFilterInfo;
  const float* low = &box.m_min.x;
  const float* high = &box.m_max.x;
  // Stepping on from x takes in all four components, which must lie in a row.
  for (int i = 0; i < 4; ++i) {
    record.m_min[i] = low[i];
    record.m_max[i] = high[i];
  }
  CreateHavokObject(&record);
}

void phxAutoWater::CreateHavokObject(void* cinfo) {
  const auto* record = static_cast<const phxAabbPhantomCinfo*>(cinfo);
  if (record != nullptr) {
    MemoryContextTracker memoryContext(49, false, __FILE__, __LINE__);
    hkAabb box;
    box.m_min = {record->m_min[0], record->m_min[1], record->m_min[2], record->m_min[3]};
    box.m_max = {record->m_max[0], record->m_max[1], record->m_max[2], record->m_max[3]};
    auto* water = new qxhkAutoWater(box);
    SetReferencedObject(water);
    // The creator's reference is dropped only after the wrapper has taken its own; the other order
    // would destroy the volume.
    water->removeReference();
  }
  // Runs for a null record too, when no volume was made.
  PostCreate(cinfo);
}

void SetAutoWaterDisabled(phxAutoWater* water, bool disabled) {
  if (qxhkAutoWater* volume = water != nullptr ? water->GetAutoWater() : nullptr) volume->SetDisabled(disabled);
}

}  // namespace VLTWaterCollisionManager
