// The small accessors of a placed reference: its transform and place in the
// world, its starting place, the form-flag switches that mean something only
// for some bases, the water use count and the held light. UI thread.

#include "QRNShared/QRNForms/World/QRNObjectREFR.h"

#include <algorithm>
#include <cstdint>

#include "Platform/Gamebryo/NiTransform.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/ExtraData/ExtraLight.h"
#include "QRNShared/ExtraData/ExtraStartingPosition.h"
#include "QRNShared/ExtraData/MultiBoundMarkerData.h"
#include "QRNShared/FileIO/QRNBuiltInForms.h"
#include "QRNShared/FormComponents/VLTKeywordForm.h"
#include "QRNShared/QRNForms/Character/QRNNPC.h"
#include "QRNShared/QRNForms/Objects/QRNBoundObject.h"
#include "QRNShared/QRNForms/FormComponentCast.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Gameplay/VLTDefaultObjectManager.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectLAND.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QXCore/QXSpinLock.h"
#include "QXShader/ShadowSceneNode.h"

namespace {

// The same bit means different things for different bases: 0x200 serves NPCs, lights and movable
// statics, and 0x40 serves both doors and the water use. That is why the accessors below test the
// base's type before they touch or read such a bit.
constexpr uint32_t kFlagStartsDead = 0x200;
constexpr uint32_t kFlagLightNeverFades = 0x200;
constexpr uint32_t kFlagLight10000 = 0x10000;
constexpr uint32_t kFlagMovableStatic200 = 0x200;
constexpr uint32_t kFlagDoor100 = 0x100;
constexpr uint32_t kFlagDoorHiddenOnLocalMap = 0x40;
constexpr uint32_t kFlagDontHavokSettle = 0x20000000;
constexpr uint32_t kFlag40000 = 0x40000;
constexpr uint32_t kFlagWaterInUse = 0x40;

// Held while a reference moves its counted base uses: a reference may stand
// in two cells whose arrays change on different threads, and two references
// of one base may change at once.
QXSpinLock g_referenceBaseUseLock;

bool HasBaseOfType(const QRNObjectREFR& reference, uint8_t formType) {
  const QRNForm* base = reference.GetBaseObject();
  return base != nullptr && base->GetFormType() == formType;
}

void SetFormFlag(QRNObjectREFR& reference, uint32_t mask, bool set) {
  reference.SetFlags(set ? (reference.GetFlags() | mask) : (reference.GetFlags() & ~mask));
}

bool HasFormFlag(const QRNObjectREFR& reference, uint32_t mask) { return (reference.GetFlags() & mask) != 0; }

// An unfilled default object matches nothing, and neither does a reference without a base.
bool IsDefaultObject(const QRNForm* base, uint32_t index) {
  if (base == nullptr || !VLTDefaultObjectManager::HasSingleton()) return false;
  const QRNForm* object = VLTDefaultObjectManager::GetSingleton()->GetDefaultObject(index);
  return object != nullptr && object == base;
}

}  // namespace

void QRNObjectREFR::GetTransform(NiTransform& out) const {
  out.m_Rotate = GetRotationMatrix();
  out.m_Translate = NiPoint3(m_position.x, m_position.y, m_position.z);
  out.m_fScale = GetScale();
}

// An interior parent cell settles the answer as null at once. The child cell is asked only when
// there is no parent cell, or when an exterior one has no world space.
QRNWorldSpace* QRNObjectREFR::GetWorldSpace() const {
  if (m_parentCell != nullptr) {
    if (m_parentCell->IsInterior()) return nullptr;
    if (QRNWorldSpace* worldSpace = m_parentCell->GetWorldSpace()) return worldSpace;
  }
  const QRNObjectCELL* cell = GetChildCell();
  return cell != nullptr && !cell->IsInterior() ? cell->GetWorldSpace() : nullptr;
}

QRNForm* QRNObjectREFR::GetCellLocation() const {
  return m_parentCell != nullptr ? m_parentCell->GetLocation() : nullptr;
}

// The first location found wins: the parent cell's, then that of the child cell's world space, and
// last the one in the reference's own extra data.
QRNForm* QRNObjectREFR::GetLocationOfCell() const {
  if (QRNForm* location = GetCellLocation()) return location;
  const QRNObjectCELL* cell = GetChildCell();
  const QRNWorldSpace* worldSpace = cell != nullptr && !cell->IsInterior() ? cell->GetWorldSpace() : nullptr;
  if (worldSpace != nullptr) {
    if (QRNForm* location = worldSpace->GetLocation()) return location;
  }
  return m_extraData->GetLocation();
}

// The position and space are written even when the result is false, so the return value has to be
// checked before they are used.
bool QRNObjectREFR::GetWorldLocation(VLTWorldLocation& out) const {
  out.m_position = m_position;
  QRNForm* space = GetWorldSpace();
  // An interior has no world space, so the cell itself stands as the space.
  if (space == nullptr && m_parentCell != nullptr && m_parentCell->IsInterior()) space = m_parentCell;
  out.m_space = space;
  return CheckWorldLocationSpace(space);
}

// When this returns false, position and angle are left as the caller passed them, but space has
// been overwritten and may be non-null.
bool QRNObjectREFR::GetStartingLocation(QRNPoint3& position, QRNPoint3& angle, QRNForm*& space, QRNForm* spaceHint) {
  // 1. The space.
  space = m_extraData->GetStartingWorldOrCell();
  if (space == nullptr) space = GetWorldSpace();
  if (space == nullptr) space = m_parentCell;
  if (space == nullptr && spaceHint != nullptr) {
    space = spaceHint;
    if (spaceHint->GetFormTypeByte() == kFormTypeCELL) {
      auto* cell = static_cast<QRNObjectCELL*>(spaceHint);
      // An exterior cell is swapped for its world space, as GetWorldSpace would give. If it has
      // none, space becomes null again and the check below fails.
      if (!cell->IsInterior()) space = cell->GetWorldSpace();
    }
  }
  if (space == nullptr) return false;
  // 2. The recorded start.
  if (m_extraData->Find<ExtraStartingPosition>() != nullptr) {
    m_extraData->GetStartingPosition(this, position);
    m_extraData->GetStartingRotation(this, angle);
    return true;
  }
  // 3. A movable reference's start is known only once recorded; 4. else where it stands.
  if (HasMovableBase()) return false;
  // For a base that does not move, the present place serves as the starting place.
  position = m_position;
  angle = m_angle;
  return true;
}

QRNPoint3 QRNObjectREFR::GetStartingAngle() {
  QRNPoint3 angle;
  m_extraData->GetStartingRotation(this, angle);
  return angle;
}

// An own value of 4 counts as unset, just like 0, and hands the choice to the base: own 4 with
// base 2 gives 2, while own 3 gives 3 whatever the base says.
uint32_t QRNObjectREFR::GetNavMeshImportOption() const {
  uint32_t own = QRNForm::GetNavMeshImportOption();
  if (own == 4) own = 0;
  if (own != 0) return own;
  return m_baseObject != nullptr ? m_baseObject->GetNavMeshImportOption() : 0;
}

// True if either source has it: the keywords of the base, or those the reference holds through
// aliases in its extra data.
bool QRNObjectREFR::HasKeyword(const QRNForm* keyword) const {
  if (const auto* keywords = FormComponentCast<VLTKeywordForm>(m_baseObject)) {
    if (keywords->HasKeyword(keyword)) return true;
  }
  return m_extraData->HasAliasKeyword(keyword);
}

// Changes only the height. Returns false, with the reference unmoved, when its cell has no land or
// the land gives no height at that x and y.
bool QRNObjectREFR::DropToLand() {
  const QRNObjectLAND* land = m_parentCell != nullptr ? m_parentCell->GetLand() : nullptr;
  float height = 0.0f;
  if (land == nullptr || !land->GetHeightAt(m_position.x, m_position.y, height)) return false;
  SetPosition({m_position.x, m_position.y, height});
  return true;
}

void QRNObjectREFR::SetDontHavokSettle(bool set) { SetFormFlag(*this, kFlagDontHavokSettle, set); }
bool QRNObjectREFR::IsDontHavokSettle() const { return HasFormFlag(*this, kFlagDontHavokSettle); }
void QRNObjectREFR::SetFlag40000(bool set) { SetFormFlag(*this, kFlag40000, set); }

// For any other base the call does nothing, since bit 0x200 would then switch something else.
void QRNObjectREFR::SetStartsDead(bool set) {
  if (HasBaseOfType(*this, kFormTypeNPC_)) SetFormFlag(*this, kFlagStartsDead, set);
}
bool QRNObjectREFR::IsStartsDead() const {
  return HasBaseOfType(*this, kFormTypeNPC_) && HasFormFlag(*this, kFlagStartsDead);
}

void QRNObjectREFR::SetLightNeverFades(bool set) {
  if (!HasBaseOfType(*this, kFormTypeLIGH)) return;
  SetFormFlag(*this, kFlagLightNeverFades, set);
  // The light takes its fade again from the reference.
  if (Get3D() != nullptr) RefreshLight();
}
bool QRNObjectREFR::GetLightNeverFades() const {
  return HasBaseOfType(*this, kFormTypeLIGH) && HasFormFlag(*this, kFlagLightNeverFades);
}
void QRNObjectREFR::SetLightFlag10000(bool set) {
  if (HasBaseOfType(*this, kFormTypeLIGH)) SetFormFlag(*this, kFlagLight10000, set);
}
bool QRNObjectREFR::GetLightFlag10000() const {
  return HasBaseOfType(*this, kFormTypeLIGH) && HasFormFlag(*this, kFlagLight10000);
}

void QRNObjectREFR::SetMovableStaticFlag200(bool set) {
  if (HasBaseOfType(*this, kFormTypeMSTT)) SetFormFlag(*this, kFlagMovableStatic200, set);
}
bool QRNObjectREFR::GetMovableStaticFlag200() const {
  return HasBaseOfType(*this, kFormTypeMSTT) && HasFormFlag(*this, kFlagMovableStatic200);
}

void QRNObjectREFR::SetDoorFlag100(bool set) {
  if (HasBaseOfType(*this, kFormTypeDOOR)) SetFormFlag(*this, kFlagDoor100, set);
}
bool QRNObjectREFR::GetDoorFlag100() const {
  return HasBaseOfType(*this, kFormTypeDOOR) && HasFormFlag(*this, kFlagDoor100);
}
void QRNObjectREFR::SetDoorHiddenOnLocalMap(bool set) {
  if (HasBaseOfType(*this, kFormTypeDOOR)) SetFormFlag(*this, kFlagDoorHiddenOnLocalMap, set);
}
bool QRNObjectREFR::IsDoorHiddenOnLocalMap() const {
  return HasBaseOfType(*this, kFormTypeDOOR) && HasFormFlag(*this, kFlagDoorHiddenOnLocalMap);
}

void QRNObjectREFR::SetIgnoredBySandbox(bool ignored) { m_extraData->SetIgnoredBySandbox(ignored); }

void QRNObjectREFR::SetActionFlag(uint8_t bits) { m_extraData->AddActionFlags(bits); }
void QRNObjectREFR::ClearActionFlag(uint8_t bits) { m_extraData->ClearActionFlags(bits); }
bool QRNObjectREFR::HasActionFlag(uint8_t bit) const { return m_extraData->IsActionFlagSet(bit); }

// Counts uses up and down, stopping at zero, and mirrors "in use" in form flag 0x40. The count
// lives in the loaded data, so without that the call has no effect.
void QRNObjectREFR::SetInWater(bool up) {
  LoadedReferenceData* loaded = m_loadedData.get();
  if (loaded == nullptr) return;
  if (up) {
    ++loaded->m_useCount;
  } else if (loaded->m_useCount > 0) {
    --loaded->m_useCount;
  }
  // On a door, bit 0x40 hides it on the local map, so the water use must not write it; NPCs are
  // left out as well. For other bases the flag is written only at counts 0 and 1: going 0 to 1
  // sets it, 1 to 2 leaves it alone, and 1 to 0 clears it.
  const bool actorOrDoor = HasBaseOfType(*this, kFormTypeNPC_) || HasBaseOfType(*this, kFormTypeDOOR);
  if (!actorOrDoor && loaded->m_useCount < 2) SetFormFlag(*this, kFlagWaterInUse, loaded->m_useCount > 0);
}

// Reads the count rather than the form flag, so it also answers for NPCs and doors, whose flag
// SetInWater does not write.
bool QRNObjectREFR::IsInWater() const { return m_loadedData != nullptr && m_loadedData->m_useCount > 0; }

// The bits are dropped when there is no loaded data. Load3D therefore stores the 3D first, which
// creates that data, and sets its add-on bit afterwards.
void QRNObjectREFR::SetLoadedStateBits(uint16_t bits, bool set) {
  if (m_loadedData != nullptr) m_loadedData->SetState(bits, set);
}

bool QRNObjectREFR::IsDragonLandZoneMarker() const { return IsDefaultObject(m_baseObject, kDragonLandZoneMarkerIndex); }
bool QRNObjectREFR::IsDragonCrashZoneMarker() const {
  return IsDefaultObject(m_baseObject, kDragonCrashZoneMarkerIndex);
}

// Null removes the record. A light gets a new record each time, with its value back at 1, so
// nothing carries over from an earlier one.
void QRNObjectREFR::SetLight(NiAVObject* light) {
  if (light == nullptr) {
    m_extraData->RemoveExtra(kExtraLight);
    return;
  }
  auto record = std::make_unique<ExtraLightRecord>();
  record->m_light = light;
  record->m_value = 1.0f;
  m_extraData->SetLight(std::move(record));
}

NiAVObject* QRNObjectREFR::GetLight() const {
  const ExtraLightRecord* record = m_extraData->GetLight();
  return record != nullptr ? static_cast<NiAVObject*>(record->m_light) : nullptr;
}

// The light leaves the shadow scene while the record still names it; only then is the record
// removed. A held object that is not a NiLight skips the scene step but still loses its record.
void QRNObjectREFR::ReleaseLight() {
  auto* light = dynamic_cast<NiLight*>(GetLight());
  if (light != nullptr) {
    if (ShadowSceneNode* scene = ShadowSceneNode::Get(0)) scene->RemoveLight(light);
  }
  if (m_extraData->GetLight() != nullptr) m_extraData->RemoveExtra(kExtraLight);
}

// Fresh multibound data is made only when the base changes to one of the two markers; setting the
// same marker again keeps what is there. The use count is moved last, because UpdateBaseUse
// compares the new base with the one counted so far.
void QRNObjectREFR::SetBaseObject(QRNForm* object) {
  if (object != m_baseObject && object != nullptr &&
      (object == QRNBuiltInForms::Get(BuiltInForm::MultiBoundMarker) ||
       object == QRNBuiltInForms::Get(BuiltInForm::RoomMarker))) {
    m_extraData->SetMultiBoundData(std::make_unique<MultiBoundMarkerData>());
  }
  m_baseObject = object;
  UpdateBaseUse();
}

void QRNObjectREFR::ChangeCountedCellEntries(int32_t change) {
  {
    // The guard ends with this inner block, before UpdateBaseUse takes the same lock.
    QXSpinLockGuard guard(&g_referenceBaseUseLock);
    // Added in 64 bits and then clamped to what the byte can hold: 255 plus 1 stays 255, and 0
    // minus 1 stays 0, where plain byte arithmetic would wrap.
    const int64_t entries = int64_t(m_countedCellEntries) + change;
    m_countedCellEntries = uint8_t(std::clamp<int64_t>(entries, 0, UINT8_MAX));
  }
  UpdateBaseUse();
}

// Brings the counted use in line with the present state, so it can be called after any change and
// does nothing when all agrees. Changing from base A to base B takes the use from A and gives one
// to B; a deleted, temporary or destroyed reference, or one in no cell array, just gives its use
// back.
void QRNObjectREFR::UpdateBaseUse() {
  QXSpinLockGuard guard(&g_referenceBaseUseLock);
  // One use however many arrays hold it (a persistent exterior reference
  // stands in its exterior cell and in the persistent cell).
  uint8_t wanted = m_destroyed || IsDeleted() || IsTemporary() || m_countedCellEntries == 0 ? 0 : 1;
  QRNBoundObject* base = nullptr;
  if (wanted != 0) {
    // The cast is skipped when the base is the one already counted. A base that is no bound object
    // cannot be counted, so it is treated as wanting no use.
    base = m_baseObject == m_countedBase ? m_countedBase : dynamic_cast<QRNBoundObject*>(m_baseObject);
    if (base == nullptr) wanted = 0;
  }
  if (base == m_countedBase && wanted == m_countedUses) return;
  // The old base must give up its uses before m_countedBase is overwritten, as that is the only
  // record of who was counted.
  for (; m_countedUses > 0; --m_countedUses) m_countedBase->RemoveReferenceUse();
  m_countedBase = base;
  for (; m_countedUses < wanted; ++m_countedUses) base->AddReferenceUse();
}

// Clears the record without calling RemoveReferenceUse, as the base is going away. Only the base
// counted at present is forgotten; null or another base changes nothing.
void QRNObjectREFR::ForgetBaseUse(const QRNBoundObject* base) {
  QXSpinLockGuard guard(&g_referenceBaseUseLock);
  if (m_countedBase != base || base == nullptr) return;
  m_countedBase = nullptr;
  m_countedUses = 0;
  // Nothing may ask the base anything once it is gone.
  if (m_baseObject == static_cast<const QRNForm*>(base)) m_baseObject = nullptr;
}

// The scale is stored in hundredths, so 150 means 1.5. An NPC's height multiplies it: at a height
// of 0.9 the result is 1.35, which is also the size Load3D gives its 3D.
float QRNObjectREFR::GetScale() const {
  const float scale = float(m_scale) / 100.0f;
  const auto* npc = m_baseObject != nullptr && m_baseObject->GetFormType() == kFormTypeNPC_
                        ? dynamic_cast<const QRNNPC*>(m_baseObject)
                        : nullptr;
  return npc != nullptr ? scale * npc->GetEffectiveHeight() : scale;
}
