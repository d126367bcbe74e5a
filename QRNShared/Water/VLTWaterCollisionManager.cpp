/*
 * Keeps a linked list of water volumes and, in each volume, records of the references whose bodies
 * are inside. OnEnter and OnLeave edit the records as bodies cross the volume. UpdateAll raises
 * the stamp, clears the references' water data through ResetRefs and then runs each active
 * volume's Update, which by default goes through UpdateRefs to RefInWater::Update, and from there
 * to the reference and ApplyCurrent. The list head and the stamp are shared by all volumes and
 * have no lock here. Bodies are held as plain pointers, so OnLeave has to come before a body is
 * destroyed.
 */
#include "QRNShared/Water/VLTWaterCollisionManager.h"

#include <algorithm>
#include <cfloat>

#include "Platform/Havok/hkpRigidBody.h"
#include "QRNShared/Havok/QRNPhysicsGlue.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/Water/QRNWaterSystem.h"
#include "QXCore/IAssertionHandler.h"
#include "QXHavok/PhysicsGlue.h"
#include "QXHavok/phxCollisionFilter.h"
#include "QXHavok/phxWorldObject.h"
#include "QXMain/MessageHandler.h"

namespace VLTWaterCollisionManager {

namespace {

VLTWaterUpdateI* s_first = nullptr;
uint32_t s_updateStamp = 0;
// 128 / 6 x 3.28084 game units per physics unit.
const float s_havokToGame = PhysicsGlue::kGameUnitsPerMetre;
const float s_gameToHavok = 1.0f / PhysicsGlue::kGameUnitsPerMetre;

// Masks the low 7 bits: a filter word of 0x0001001E gives 0x1E, layer 30. Null, or an entity that
// is no rigid body, gives 0, which OnEnter turns away.
uint32_t LayerOf(const hkpEntity* collidable) {
  const auto* body = dynamic_cast<const hkpRigidBody*>(collidable);
  return body != nullptr ? body->getCollisionFilterInfo() & 0x7Fu : 0u;
}

// The layers whose bodies float when they are entities that move.
bool IsFloatingLayer(uint32_t layer) {
  // Character controllers are missing on purpose of the split in OnEnter, which tests for them
  // first and spares them the motion type check.
  switch (layer) {
    case kLayerClutter:
    case kLayerWeapon:
    case kLayerProjectile:
    case kLayerBiped:
    case kLayerProps:
    case kLayerTrigger:
    case kLayerTerrain:
    case kLayerTrap:
    case kLayerDeadBiped:
    case kLayerBipedNoCC:
      return true;
    default:
      return false;
  }
}

QXHandleRefPointer<QRNObjectREFR> Resolve(const QXPointerHandle<QRNObjectREFR>& handle) {
  return MakeReferencePointerFromConstHandle(handle);
}

// -FLT_MAX lies below any real surface, so the std::max in RefInWater::Update takes the first
// water's height as it is.
void ClearWaterData(QRNObjectREFR* reference) { reference->SetInWaterData(-FLT_MAX, nullptr); }

}  // namespace

float GetHavokToGameUnits() { return s_havokToGame; }
float GetGameToHavokUnits() { return s_gameToHavok; }

phxWorldObject* WrapperOf(const hkpEntity* collidable) {
  return collidable != nullptr ? reinterpret_cast<phxWorldObject*>(collidable->m_userData) : nullptr;
}

// ---- RefInWater ----

RefInWater::RefInWater(const QXPointerHandle<QRNObjectREFR>& handle, const hkpEntity* collidable, bool character)
    : refHandle(handle), isCharacter(character) {
  collidables.reserve(1);
  collidables.push_back(collidable);
}

void RefInWater::Update(float dt, float waterHeight, QRNForm* type, const QXCurrent* current, bool applyForces) {
  QXHandleRefPointer<QRNObjectREFR> reference = Resolve(refHandle);
  if (reference.Get() == nullptr) return;
  // 2. The highest water it stands in, in game units.
  reference->SetInWaterData(std::max(reference->GetInWaterHeight(), waterHeight * s_havokToGame), type);
  // 3. Its bodies.
  bool inWater = false;
  // Walks a copy because the work on a body may make it leave the volume and change the container.
  // Past this point the loop uses only the copy, the parameters and the held reference, not the
  // record's members.
  for (const hkpEntity* collidable : std::vector<const hkpEntity*>(collidables)) {
    if (collidable == nullptr) {
      ReportAssertionFailure(__FILE__, __LINE__, "Null collidable in ObjectInWater container.");
      continue;
    }
    // One body reported in water is enough for the whole reference. With applyForces false no body
    // is processed, so the reference ends up out of water.
    if (applyForces && reference->ProcessInWater(collidable, waterHeight, dt)) {
      inWater = true;
      if (current != nullptr) ApplyCurrent(dt, reference.Get(), collidable, current);
    }
  }
  // 4. A change is told once.
  if (inWater != reference->IsInWater()) reference->SetInWater(inWater);
}

// ---- VLTWaterUpdateI ----

VLTWaterUpdateI::VLTWaterUpdateI() { AddUpdateI(this); }

// The reset reads the handles in the records, so it has to run before they are deleted.
VLTWaterUpdateI::~VLTWaterUpdateI() {
  // The base's own pass: the derived volume is gone already.
  VLTWaterUpdateI::ResetRefs();
  RemoveUpdateI(this);
  for (RefInWater* record : refsInWater) delete record;
  refsInWater.clear();
}

// Clears height and type but keeps the records and the in-water state. RefInWater::Update compares
// against that state; clearing it here would make every step report a change.
void VLTWaterUpdateI::ResetRefs() {
  for (RefInWater* record : refsInWater) {
    if (record == nullptr) {
      ReportAssertionFailure(__FILE__, __LINE__, "Null RefInWater* in a phxPlaceableWater.");
      continue;
    }
    QXHandleRefPointer<QRNObjectREFR> reference = Resolve(record->refHandle);
    if (reference.Get() != nullptr) ClearWaterData(reference.Get());
  }
}

// OnEnter and OnLeave do not test the bit, so the records stay current while the volume is
// disabled. After enabling, the next update fills in the water data again.
void VLTWaterUpdateI::SetDisabled(bool disabled) {
  if (disabled) {
    flags |= kFlagDisabled;
    ResetRefs();
  } else {
    flags &= ~kFlagDisabled;
  }
}

RefInWater* VLTWaterUpdateI::FindRecord(const QXPointerHandle<QRNObjectREFR>& handle) const {
  for (RefInWater* record : refsInWater) {
    if (record != nullptr && record->refHandle.GetValue() == handle.GetValue()) return record;
  }
  return nullptr;
}

// Returns true only for a new record: of two bodies of one reference, the first gives true, the
// second joins the record and gives false.
bool VLTWaterUpdateI::OnEnter(const hkpEntity* collidable) {
  if (collidable == nullptr) return false;
  // 1-2. The root collidable (a body is its own) decides by its layer.
  const uint32_t layer = LayerOf(collidable);
  bool character = false;
  if (layer == kLayerCharController) {
    character = true;
  } else if (IsFloatingLayer(layer)) {
    const auto* body = dynamic_cast<const hkpRigidBody*>(collidable);
    if (body == nullptr || body->getMotionType() == hkpMotionType::MOTION_FIXED) return false;
  } else {
    return false;
  }
  // 3. A wrapper and a reference behind it.
  if (WrapperOf(collidable) == nullptr) return false;
  QRNObjectREFR* reference = FindReferenceForCollidable(collidable);
  if (reference == nullptr) return false;
  QXPointerHandle<QRNObjectREFR> handle;
  reference->GetHandle(handle);
  // 4. Its record, made for its first collidable.
  RefInWater* record = FindRecord(handle);
  if (record == nullptr) {
    refsInWater.push_back(new RefInWater(handle, collidable, character));
    return true;
  }
  // A body listed twice would be processed twice per step, and OnLeave, which erases one entry,
  // would leave the other behind.
  if (std::find(record->collidables.begin(), record->collidables.end(), collidable) == record->collidables.end())
    record->collidables.push_back(collidable);
  return false;
}

bool VLTWaterUpdateI::OnLeave(const hkpEntity* collidable) {
  // OnEnter does not admit the camera layer, so the camera normally has no record and is dealt
  // with by this step alone.
  if (collidable == nullptr) return false;
  // 2. The camera left the water.
  const bool camera = IsWaterVolume() && LayerOf(collidable) == kLayerCameraSphere;
  if (camera) {
    if (QRNWaterSystem* water = QRNWaterSystem::GetSingletonOrNull()) water->SetUnderwater(false);
  }
  // 3. Out of its record; an empty record goes.
  bool held = false;
  for (size_t i = 0; i < refsInWater.size(); ++i) {
    RefInWater* record = refsInWater[i];
    if (record == nullptr) continue;
    auto found = std::find(record->collidables.begin(), record->collidables.end(), collidable);
    if (found == record->collidables.end()) continue;
    held = true;
    record->collidables.erase(found);
    if (record->collidables.empty()) {
      if (!camera) {
        QXHandleRefPointer<QRNObjectREFR> reference = Resolve(record->refHandle);
        if (reference.Get() != nullptr) {
          // If the reference still stands in another active water, that volume's next update sets
          // its data again.
          ClearWaterData(reference.Get());
          reference->SetInWater(false);
        }
      }
      // Erasing shifts the later records down, which does no harm because the loop breaks right
      // after. UpdateRefs relies on a deleted record being gone from this list.
      refsInWater.erase(refsInWater.begin() + std::ptrdiff_t(i));
      delete record;
    }
    break;
  }
  // 4. The body's own count.
  if (phxWorldObject* wrapper = WrapperOf(collidable)) wrapper->SetInWater(false);
  return held;
}

void VLTWaterUpdateI::UpdateRefs(float dt) {
  const float height = GetWaterHeight();
  // A copy: a record may go while the list is walked (a body leaving its world).
  for (RefInWater* record : std::vector<RefInWater*>(refsInWater)) {
    if (record == nullptr) {
      ReportAssertionFailure(__FILE__, __LINE__, "Null RefInWater* in a phxPlaceableWater.");
      continue;
    }
    // Compares the pointer without following it, as the record may be deleted by now. With A, B
    // and C copied and B removed during A's update, B is skipped and C still runs.
    if (std::find(refsInWater.begin(), refsInWater.end(), record) == refsInWater.end()) continue;
    record->Update(dt, height, waterType, current, IsWaterVolume());
  }
}

// ---- the list ----

void AddUpdateI(VLTWaterUpdateI* water) {
  if (water == nullptr) return;
  // Linking a volume twice could close the chain into a ring: the head added again would become
  // its own next, and walks of the list would not end.
  for (VLTWaterUpdateI* i = s_first; i != nullptr; i = i->next) {
    if (i == water) {
      PrintWarning("Trying to add a VLTWaterUpdateI that is already in the list.");
      return;
    }
  }
  water->next = s_first;
  s_first = water;
}

void RemoveUpdateI(VLTWaterUpdateI* water) {
  // link points at the pointer that leads to the current volume, first s_first and then a next
  // field, so the head needs no case of its own. Removing B from C, B, A makes C's next point at
  // A.
  for (VLTWaterUpdateI** link = &s_first; *link != nullptr; link = &(*link)->next) {
    if (*link == water) {
      *link = water->next;
      water->next = nullptr;
      return;
    }
  }
}

VLTWaterUpdateI* GetFirstUpdateI() { return s_first; }

uint32_t GetUpdateICount() {
  uint32_t count = 0;
  for (VLTWaterUpdateI* i = s_first; i != nullptr; i = i->next) ++count;
  return count;
}

void SetAllEnabled(bool enabled) {
  for (VLTWaterUpdateI* i = s_first; i != nullptr; i = i->next) {
    if (enabled) {
      i->flags &= ~VLTWaterUpdateI::kFlagDisabled;
    } else {
      i->flags |= VLTWaterUpdateI::kFlagDisabled;
      i->ResetRefs();
    }
  }
}

// The stamp goes up first, so bodies handled in this pass are marked with the new value. Clearing
// needs its own pass: done volume by volume, the second would wipe what the first had written.
// With surfaces at 12 and 10 physics units, a reference in both ends at about 839.9 game units in
// either order.
void UpdateAll(float dt) {
  ++s_updateStamp;
  // Every reference starts from no water, so one in two waters ends with the higher.
  for (VLTWaterUpdateI* i = s_first; i != nullptr; i = i->next) {
    if (i->IsActive()) i->ResetRefs();
  }
  for (VLTWaterUpdateI* i = s_first; i != nullptr;) {
    // Read before Update, because a volume that unlinks itself there has its next set to null by
    // RemoveUpdateI.
    VLTWaterUpdateI* next = i->next;
    if (i->IsActive()) i->Update(dt);
    i = next;
  }
}

uint32_t GetUpdateStamp() { return s_updateStamp; }

}  // namespace VLTWaterCollisionManager
