// The reference's InitItem: once all data files are loaded, each reference
// checks what it read, repairs what it can and reports what it cannot, with
// warning boxes held back and one summary warning per reference.

#include <cmath>
#include <cstdio>
#include <unordered_set>

#include "Platform/Gamebryo/NiPoint3.h"
#include "QRNShared/QRNForms/Gameplay/GameSettingUnits.h"
#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/DistantTerrain/VLTTerrainManager.h"
#include "QRNShared/ExtraData/ExtraActivateRef.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/ExtraData/ExtraHealth.h"
#include "QRNShared/ExtraData/MultiBoundMarkerData.h"
#include "QRNShared/ExtraData/TeleportData.h"
#include "QRNShared/FileIO/QRNBuiltInForms.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FileIO/QRNLoadContext.h"
#include "QRNShared/FormComponents/QRNActorBaseData.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/QRNFormEditorHooks.h"
#include "QRNShared/QRNForms/Objects/QRNBoundObject.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/Objects/QRNObjectDOOR.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QRNShared/QRNForms/World/VLTLocation.h"
#include "QRNShared/QRNForms/Gameplay/VLTDefaultObjectManager.h"
#include "QRNShared/misc/GameSettingCollection.h"
#include "QRNShared/misc/VLTPrimitive.h"
#include "QXCore/QXMathConstants.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/Setting.h"
#include "QXCore/QXSimpleList.h"

namespace QRNReferenceInitSettings {
// When this is off, InitItem only reports a reference that should be persistent; when on, it tries
// to make it persistent.
SettingT<INISettingCollection> bFixPersistenceOnRefInit(false, "bFixPersistenceOnRefInit:General");
// Read only when the setting above is on. It limits the repair to references whose last file has
// state flag 3 set; when off, the repair goes through a check-out instead.
SettingT<INISettingCollection> bOnlyActiveFileForRefFix(true, "bOnlyActiveFileForRefFix:General");
SettingT<INISettingCollection> bForceCheckOutOnRefFix(false, "bForceCheckOutOnRefFix:General");
// Switches on InitItem's check for references to actors with a levelled template but no level
// modifier.
SettingT<INISettingCollection> bCheckLevActorsOnInit(false, "bCheckLevActorsOnInit:General");
}  // namespace QRNReferenceInitSettings

namespace {

constexpr uint32_t kFlagReflectedByAutoWater = 0x10000000;
// Default object "Keyword - DummyObject".
constexpr uint32_t kDummyObjectKeywordIndex = 157;
// The levelled actor modifier of a reference that has none.
constexpr int32_t kNoLevelModifier = 4;

// NaN and both infinities count as corrupt; a finite value passes, however large.
bool IsCorrupt(float value) { return !std::isfinite(value); }
bool IsCorrupt(const QRNPoint3& point) { return IsCorrupt(point.x) || IsCorrupt(point.y) || IsCorrupt(point.z); }

float AutoDoorActivateDistance() {
  const Setting* setting = GameSettingCollection::GetSingleton()->Find("fAutoDoorActivateDistance");
  // The fallback repeats the default in the settings table at the end of this file, so the two
  // must be changed together.
  return setting != nullptr ? setting->GetFloat() : 350.0f;
}

// A door base's flags and random teleport destinations.
bool IsAutomaticDoor(const QRNObjectREFR* door) {
  const auto* base = door != nullptr ? dynamic_cast<const QRNObjectDOOR*>(door->GetBaseObject()) : nullptr;
  // A null door or a base that is no door answers false, so callers can pass what they have
  // without testing it.
  return base != nullptr && base->IsAutomatic();
}
bool IsRandomTeleportDoor(const QRNObjectREFR* door) {
  const auto* base = door != nullptr ? dynamic_cast<const QRNObjectDOOR*>(door->GetBaseObject()) : nullptr;
  return base != nullptr && base->HasRandomTeleports();
}

float Distance(const QRNPoint3& a, const QRNPoint3& b) {
  const float dx = a.x - b.x;
  const float dy = a.y - b.y;
  const float dz = a.z - b.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Holds warning boxes back and counts the thread's warnings from zero; both
// go back as they were when it ends.
class WarningCount {
 public:
  // The thread's count is saved before the body sets it to zero; the other way round the earlier
  // total would be lost.
  WarningCount() : m_saved(GetWarningCount()) {
    SetWarningCount(0);
    IncrementMessageBoxSuppressCount();
  }
  // The warnings reported since the start; ends the count.
  uint32_t Finish() {
    // Boxes are allowed again from here, so a warning reported after this call can show one.
    // Putting the saved count back also takes the warnings counted here out of the thread's total.
    DecrementMessageBoxSuppressCount();
    const uint32_t counted = GetWarningCount();
    SetWarningCount(m_saved);
    m_finished = true;
    return counted;
  }
  ~WarningCount() {
    // Ends the count if the scope is left without Finish. The flag prevents a second run, which
    // would lower the suppress count twice for a single raise.
    if (!m_finished) Finish();
  }
  // A copy would end the same count again and lower the suppress count once too often.
  WarningCount(const WarningCount&) = delete;
  WarningCount& operator=(const WarningCount&) = delete;

 private:
  uint32_t m_saved;
  bool m_finished = false;
};

}  // namespace

QRNObjectREFR* QRNObjectREFR::GetEnableStateParent() const {
  ExtraRefHandle handle;
  m_extraData->GetEnableStateParent(handle);
  // The caller gets a plain pointer and no reference count of its own, so it should use the parent
  // at once and not store it.
  return handle.IsNull() ? nullptr : MakeReferencePointerFromConstHandle(handle).Get();
}

// The reference is both the start and the target of the search: true means that its activate
// parents lead back to it.
bool QRNObjectREFR::CheckActivateParentLoop() const { return ActivateParentsReach(this, this); }

// Runs once per reference. Repairs of the position, extra data, scale, teleport data and angle
// come first, then the initialized flag is set, and further checks follow. The warnings up to
// Finish are counted for the summary. Persistence, coordinate limits and distant LOD come after
// it, so their warnings are neither held back nor part of that count.
void QRNObjectREFR::InitItem() {
  if (IsInitialized()) return;
  WarningCount count;
  QRNForm* base = m_baseObject;
  // 0 stands for no base, so the type tests below need no null test of their own.
  const uint8_t baseType = base != nullptr ? base->GetFormTypeByte() : 0;

  if (baseType == kFormTypeLVLN) {
    ReportWarning(WarningCategory::MasterFile,
                  "Invalid base object. Leveled Character/Creature refs no longer allowed. Create a template instead.");
  }
  // A reference can't outlast its base: if the base is deleted, the reference is marked deleted
  // too.
  if (base != nullptr && base->IsDeleted()) SetDeleted(true);
  if (IsCorrupt(m_position)) {
    ReportWarning(WarningCategory::MasterFile, "Corrupt location found on reference, setting to (0, 0, 0).");
    // One bad coordinate resets all three: (100, NaN, 5) becomes (0, 0, 0).
    m_position = QRNPoint3{};
  }
  if (IsCorrupt(m_angle)) {
    ReportWarning(WarningCategory::MasterFile, "Corrupt angle found on reference, setting to (0, 0, 0).");
    m_angle = QRNPoint3{};
  }
  // The extra data is initialised after the position and angle are repaired, and before the checks
  // below read its records.
  m_extraData->InitItem(this);

  if (baseType == kFormTypeNPC_) {
    if (m_extraData->GetReflectorRefs() != nullptr) {
      ReportWarning(WarningCategory::MasterFile, "Actor is reflected by placeable water.");
    }
    if ((GetFlags() & kFlagReflectedByAutoWater) != 0) {
      ReportWarning(WarningCategory::MasterFile, "Actor is reflected by autowater.");
    }
  }
  if (m_extraData->GetActivateParents() != nullptr && CheckActivateParentLoop()) {
    ReportWarning(WarningCategory::MasterFile, "Activate parent causes loop. Activate parents will be cleared.");
    // The whole activate-parent record goes, not just the link that closes the loop.
    m_extraData->RemoveExtra(kExtraActivateRef);
  }
  if (QRNObjectREFR* parent = GetEnableStateParent()) {
    // This check answers true when the chain is sound, the opposite of CheckActivateParentLoop,
    // hence the negation.
    if (!CheckEnableStateParentLoop()) {
      ReportWarning(WarningCategory::MasterFile,
                    "Enable state parent '%s' (%08X) causes loop. Enable state parent will be cleared.",
                    parent->GetFormEditorID(), parent->GetFormID());
      // Out of the parent's enable children too, or the parent would keep driving it.
      SetEnableStateParent(QXPointerHandle<QRNObjectREFR>(), true);
    }
  }
  if (base != nullptr && base == QRNBuiltInForms::Get(BuiltInForm::PlaneMarker)) {
    const VLTPrimitive* primitive = m_extraData->GetPrimitive();
    if (primitive != nullptr && primitive->GetShapeType() == VLTPrimitive::kBox) {
      const NiPoint3& extents = primitive->GetBounds();
      // One thin axis is enough, and the limit itself counts: half extents of 64, 64 and 16 are
      // reported. Nothing is changed here.
      if (extents.x <= 16.0f || extents.y <= 16.0f || extents.z <= 16.0f) {
        char description[512];
        GetDescription(description, sizeof description);
        ReportWarning(WarningCategory::MasterFile,
                      "Occlusion box has < 16.0 half-extent and should be switched to a plane : %s", description);
      }
    }
  }
  if (const auto* health = m_extraData->Find<ExtraHealth>()) {
    // The percent is the base's health over the old value; base objects have no health here, so
    // it could only be 0 (or 0 / 0): the old value stays until a base can give one.
    const float oldHealth = health->GetValue();
    const float baseHealth = 0.0f;
    if (baseHealth > 0.0f && oldHealth > 0.0f) {
      const float percent = baseHealth / oldHealth;
      m_extraData->SetHealthPerc(percent);
      m_extraData->RemoveExtra(kExtraHealth);
      ReportWarning(WarningCategory::MasterFile, "Ref contains old style health data. Setting health percent to %.2f",
                    double(percent));
    } else {
      ReportWarning(WarningCategory::MasterFile,
                    "Ref contains old style health data (%.2f) that cannot be converted without a base health. The "
                    "data is kept.",
                    double(oldHealth));
    }
  }
  if (base != nullptr && (base == QRNBuiltInForms::Get(BuiltInForm::MultiBoundMarker) ||
                          base == QRNBuiltInForms::Get(BuiltInForm::RoomMarker))) {
    // A multibound or room marker carries its size in its half extents, so a scale is multiplied
    // into them and then reset. Half extents (10, 20, 5) at scale 2 become (20, 40, 10) at the
    // default scale.
    const float scale = GetScale();
    if (scale != 1.0f) {
      MultiBoundMarkerData* data = m_extraData->GetMultiBoundData();
      if (data == nullptr) {
        auto created = std::make_unique<MultiBoundMarkerData>();
        // A marker without data starts from zero extents, which stay zero after the
        // multiplication; its scale is still reset.
        created->SetHalfExtents(NiPoint3(0.0f, 0.0f, 0.0f));
        m_extraData->SetMultiBoundData(std::move(created));
        data = m_extraData->GetMultiBoundData();
      }
      if (data != nullptr) {
        const NiPoint3& extents = data->GetHalfExtents();
        // The extents refer into the data being changed. The new point is complete before the
        // setter runs, so no axis is read after it was overwritten.
        data->SetHalfExtents(NiPoint3(extents.x * scale, extents.y * scale, extents.z * scale));
      }
      // Without this reset the scale would count twice, once in the extents and once on the
      // reference.
      m_scale = kDefaultScalePercent;
    }
  }
  if (baseType == kFormTypeDOOR) {
    TeleportData* teleport = m_extraData->GetTeleport();
    if (teleport != nullptr) {
      // The marker belongs to its door (so that checking out the marker reaches the door). The
      // linked door keeps its own owner: clearing it here would drop loaded ownership data.
      if (QRNObjectREFR* marker = teleport->GetMarker()) marker->GetExtraDataList().SetOwner(this);
      // A door whose base picks random destinations must not have a fixed one, so teleport data
      // that was read is removed with its navmesh portal.
      if (IsRandomTeleportDoor(this)) {
        ReportWarning(WarningCategory::MasterFile,
                      "Random teleport doors cannot have preexisting teleport data. Teleport data will be removed.");
        RemoveTeleportData();
        // The record is gone after the removal; clearing the pointer keeps the linked-door check
        // below from reading it.
        teleport = nullptr;
      }
    }
    // Checked whether or not teleport data was just removed, so one door can get both warnings.
    if (IsRandomTeleportDoor(this) && m_extraData->GetRandomTeleportMarker() == nullptr) {
      ReportWarning(WarningCategory::MasterFile, "Random door has no teleport marker.");
    }
    if (teleport != nullptr) {
      QRNObjectREFR* linked = teleport->GetLinkedDoor();
      // The linked door has to be automatic here, not this one: the marker is compared with the
      // position of the door at the far end.
      if (linked != nullptr && IsAutomaticDoor(linked)) {
        const float distance = Distance(linked->GetPosition(), teleport->GetMarkerPosition());
        // With the default of 350, a marker 200 units from the linked door is reported and one 351
        // units away is not. The marker isn't moved.
        if (distance <= AutoDoorActivateDistance()) {
          if (m_parentCell != nullptr) {
            ReportWarning(WarningCategory::MasterFile,
                          "Automatic door '%s' (%08X) [%.0f units] in cell '%s' has its teleport marker too close to "
                          "the linked door.",
                          QRNForm::GetFormEditorID(), GetFormID(), double(distance), m_parentCell->GetFormEditorID());
          } else {
            ReportWarning(WarningCategory::MasterFile,
                          "Automatic door '%s' (%08X) [%.0f units] has its teleport marker too close to the linked "
                          "door.",
                          QRNForm::GetFormEditorID(), GetFormID(), double(distance));
          }
        }
      }
    }
    // GetLockData falls back to the destination door, so an automatic door without a lock of its
    // own is reported when that door has one.
    if (IsAutomaticDoor(this) && GetLockData() != nullptr) {
      if (m_parentCell != nullptr) {
        ReportWarning(WarningCategory::MasterFile,
                      "Automatic door '%s' (%08X) in cell '%s' needs to have the lock removed from the masterfile.",
                      QRNForm::GetFormEditorID(), GetFormID(), m_parentCell->GetFormEditorID());
      } else {
        ReportWarning(WarningCategory::MasterFile,
                      "Automatic door '%s' (%08X) needs to have the lock removed from the masterfile.",
                      QRNForm::GetFormEditorID(), GetFormID());
      }
    }
  }
  // The Z angle in 0 .. 2 pi.
  if (m_angle.z < 0.0f || m_angle.z >= QXMath::kTwoPi) {
    // The corrupt-angle check above has made the angle finite; an infinite one would turn into NaN
    // here.
    m_angle.z = std::fmod(m_angle.z, QXMath::kTwoPi);
    // fmod keeps the sign of its first argument: -7 gives about -0.717, and one full turn more
    // makes it about 5.566.
    if (m_angle.z < 0.0f) m_angle.z += QXMath::kTwoPi;
  }
  // From here on a nested call of InitItem for this reference returns at its first line.
  SetInitialized(true);

  // Only a reference with a radius record of its own is checked, but against the combined radius:
  // a base of 30 with an offset of -15 gives 15 and is reported.
  if (baseType == kFormTypeLIGH && m_extraData->GetExtraData(kExtraRadius) != nullptr && GetRadius() < 20.0f) {
    ReportWarning(WarningCategory::Rendering, "Ref light radius %.2f is less than minimum of 20.", double(GetRadius()));
  }
  // The parent cell's location is known only once the cell is initialised;
  // a reference initialised before its cell is checked by the cell then.
  if (m_parentCell == nullptr || m_parentCell->IsInitialized()) CheckPersistenceLocation();
  // A dummy object only stands in for what its levelled list picks in game.
  const QRNForm* dummyKeyword = VLTDefaultObjectManager::GetSingleton()->GetDefaultObject(kDummyObjectKeywordIndex);
  // The check is skipped when the default object isn't set, since there is then no keyword to look
  // for.
  if (dummyKeyword != nullptr && HasKeyword(dummyKeyword) && m_extraData->GetLeveledItemBase() == nullptr) {
    ReportWarning(WarningCategory::Cells,
                  "Dummy object ref does not have a leveled list. This ref will never be visible in game.");
  }
  if (base != nullptr && base == QRNBuiltInForms::Get(BuiltInForm::MapMarker) && m_extraData->GetMapMarker() == nullptr) {
    ReportWarning(WarningCategory::MasterFile, "Mapmarker ref does not have map marker data.");
  }
  if (baseType == kFormTypeGRAS) {
    ReportWarning(WarningCategory::MasterFile, "Invalid base object. No refs to QRNGrass objects are allowed.");
  }

  // One summary when anything was reported; the reference is named by its own editor ID (empty when it has none).
  if (count.Finish() > 0) {
    // A reference without a base is still summarised, with an empty name and form ID 00000000.
    const char* baseID = base != nullptr ? base->GetFormEditorID() : "";
    const uint32_t baseFormID = base != nullptr ? base->GetFormID() : 0;
    QRNObjectCELL* cell = m_parentCell;
    // An interior cell is named without grid coordinates or a worldspace; the exterior case below
    // adds both.
    if (cell != nullptr && cell->IsInterior()) {
      ReportWarning(WarningCategory::MasterFile,
                    "初始化引用过程中出现错误:\n\nBase: '%s' (%08X)\nRef: '%s' (%08X)\nCell: '%s' (%08X)\n\n"
                    "有关详细信息，查看Warnings。",
                    baseID, baseFormID, QRNForm::GetFormEditorID(), GetFormID(), cell->GetFormEditorID(), cell->GetFormID());
    } else if (cell != nullptr) {
      // The worldspace may be null even for an exterior cell, so its name and ID fall back to
      // empty and 0.
      const QRNWorldSpace* world = cell->GetWorldSpace();
      ReportWarning(WarningCategory::MasterFile,
                    "初始化过程中出现错误:\n\nBase: '%s' (%08X)\nRef: '%s' (%08X)\nCell: '%s' (%08X) (%i, %i) in world "
                    "'%s' (%08X) \n\n有关详细信息，查看Warnings。",
                    baseID, baseFormID, QRNForm::GetFormEditorID(), GetFormID(), cell->GetFormEditorID(), cell->GetFormID(),
                    int(cell->GetGridX()), int(cell->GetGridY()), world != nullptr ? world->GetFormEditorID() : "",
                    world != nullptr ? world->GetFormID() : 0);
    } else {
      ReportWarning(WarningCategory::MasterFile,
                    "Errors were encountered during InitItem for reference:\n\nBase: '%s' (%08X)\nRef: '%s' "
                    "(%08X)\nCell: NONE\n\nSee Warnings file for more information.",
                    baseID, baseFormID, QRNForm::GetFormEditorID(), GetFormID());
    }
  }

  // The hook is optional. It gets the form ID rather than the object, and runs after the flag is
  // set and the summary is out.
  if (QRNFormEditorHooks::Get().m_processFormScripts1 != nullptr) QRNFormEditorHooks::Get().m_processFormScripts1(GetFormID());

  if (base != nullptr) {
    // There are three outcomes: report only, repair by the state of the last file, or repair after
    // a check-out. The settings are read anew for each reference.
    if (RequiresPersistence(true) && !IsPersistent()) {
      QRNObjectCELL* cell = m_parentCell;
      if (!QRNReferenceInitSettings::bFixPersistenceOnRefInit.GetBool()) {
        ReportWarning(WarningCategory::MasterFile,
                      "Ref (%08X) to base object %s (%08X) in cell %s (%i, %i) (%08X) should be persistent but is not.",
                      GetFormID(), base->GetFormEditorID(), base->GetFormID(),
                      cell != nullptr ? cell->GetFormEditorID() : "", cell != nullptr ? int(cell->GetGridX()) : 0,
                      cell != nullptr ? int(cell->GetGridY()) : 0, cell != nullptr ? cell->GetFormID() : 0);
      } else if (QRNReferenceInitSettings::bOnlyActiveFileForRefFix.GetBool()) {
        QRNFile* last = GetFile(-1);
        // Without a file, or without its flag, the reference stays as it is and nothing is
        // reported.
        if (last != nullptr && last->GetStateFlag3()) SetPersistent(true);
      } else if (IsNotCheckedOutByOther() && TryCheckOut()) {
        // The flag is changed only once the check-out has succeeded, so a reference held by
        // another user isn't altered.
        SetPersistent(true);
      } else {
        // Undoing another user's check-out needs the version-control side files of the editor.
        ReportWarning(WarningCategory::MasterFile,
                      "MustPersist ref (%08X) to base object %s (%08X) in cell %s (%i, %i) (%08X) could not be "
                      "checked out.",
                      GetFormID(), base->GetFormEditorID(), base->GetFormID(),
                      cell != nullptr ? cell->GetFormEditorID() : "", cell != nullptr ? int(cell->GetGridX()) : 0,
                      cell != nullptr ? int(cell->GetGridY()) : 0, cell != nullptr ? cell->GetFormID() : 0);
      }
    }
    // The height limit applies in interiors and exteriors alike, and only downwards; exactly
    // -30000 passes.
    if (m_position.z < -30000.0f) {
      char description[512];
      GetDescription(description, sizeof description);
      ReportWarning(WarningCategory::MasterFile, "Potentially Invalid Z value (%.2f) on reference:\n\n%s",
                    double(m_position.z), description);
    }
    // X and Y are limited in interior cells only, on both sides of the origin. Exterior references
    // may lie farther out.
    if (m_parentCell != nullptr && m_parentCell->IsInterior()) {
      char description[512];
      GetDescription(description, sizeof description);
      if (std::fabs(m_position.x) > 30000.0f) {
        ReportWarning(WarningCategory::MasterFile, "Potentially Invalid X value (%.2f) on reference:\n\n%s",
                      double(m_position.x), description);
      }
      if (std::fabs(m_position.y) > 30000.0f) {
        ReportWarning(WarningCategory::MasterFile, "Potentially Invalid Y value (%.2f) on reference:\n\n%s",
                      double(m_position.y), description);
      }
    }
    // An actor whose template is levelled needs the level it is levelled to.
    if (QRNReferenceInitSettings::bCheckLevActorsOnInit.GetBool()) {
      auto* actor = dynamic_cast<QRNActorBaseData*>(base);
      // The cast gives null for a base that is no actor, so such references pass. A modifier of 4
      // counts as none.
      if (actor != nullptr && actor->HasLeveledTemplate() && m_extraData->GetLevCreaModifier() == kNoLevelModifier) {
        char description[512];
        GetDescription(description, sizeof description);
        ReportWarning(WarningCategory::MasterFile, "No leveled actor modifier on reference:\n\n%s", description);
      }
    }
    // Distant LOD: the tree block over the cell refreshes its instances.
    if ((base->GetFlags() & kFlagTreeLOD) != 0 || baseType == kFormTypeTREE) {
      // A persistent reference may have no parent cell yet; the cell that holds it then leads to
      // the worldspace. Interior cells have no distant terrain to refresh and end up with a null
      // worldspace here.
      QRNObjectCELL* cell = m_parentCell != nullptr ? m_parentCell : GetChildCell();
      QRNWorldSpace* world = cell != nullptr && !cell->IsInterior() ? cell->GetWorldSpace() : nullptr;
      if (VLTTerrainManager* terrain = world != nullptr ? world->GetTerrainManager() : nullptr) {
        // Both the cell and the reference are marked, and the cell can't be null here because the
        // terrain was reached through it.
        terrain->MarkCellForTreeRefresh(cell);
        terrain->MarkReferenceForTreeRefresh(this);
      }
    }
    // A LOD land object is listed by every cell it reaches into.
    if (QRNWorldSpace::IsLODLandObject(base)) {
      // The same fallback as for trees: the holding cell stands in for a missing parent cell, and
      // interiors are left out.
      QRNObjectCELL* cell = m_parentCell != nullptr ? m_parentCell : GetChildCell();
      QRNWorldSpace* world = cell != nullptr && !cell->IsInterior() ? cell->GetWorldSpace() : nullptr;
      if (world != nullptr) world->AddLODLandRef(this);
    }
  }
}

// Reports a reference that stands outside its persistence location, and changes nothing. It starts
// at the location of the cell and climbs through the parents until it meets the stored one. A
// reference without a stored location passes at once.
void QRNObjectREFR::CheckPersistenceLocation() const {
  QRNForm* location = m_extraData->GetLocation();
  if (location == nullptr) return;
  // The two locations that stand for no place of their own are never checked.
  if (VLTDefaultObjectManager::HasSingleton()) {
    const VLTDefaultObjectManager* defaults = VLTDefaultObjectManager::GetSingleton();
    if (location == defaults->GetDefaultObject(VLTLocation::kPersistAllLocationIndex) ||
        location == defaults->GetDefaultObject(VLTLocation::kVirtualLocationIndex)) {
      return;
    }
  }
  // The cell's location or one of its parents; the walk stops after as many
  // steps as a valid parent chain can take, so a loop of parents ends too.
  // A persistent exterior reference that its worldspace's persistent cell
  // holds gets its parent cell only after loading: it stands in the cell
  // under its position, which the worldspace initialised before.
  const QRNObjectCELL* cell = m_parentCell;
  if (cell == nullptr) {
    const QRNObjectCELL* holder = GetChildCell();
    // Only a holder that is the persistent cell leads to a lookup by position. With another holder
    // the cell stays null, and the warning at the end is given.
    const QRNWorldSpace* world = holder != nullptr && holder->IsPersistentCell() ? holder->GetWorldSpace() : nullptr;
    if (world != nullptr) cell = world->GetCellAtPosition(m_position);
  }
  // A missing cell, or a cell without a location, skips the walk and goes straight to the warning.
  const QRNForm* at = cell != nullptr ? cell->GetLocation() : nullptr;
  // Step 0 tests the cell's own location, so the limit is inclusive: up to kMaxAncestors parents
  // are tested after it.
  for (uint32_t step = 0; at != nullptr && step <= VLTLocation::kMaxAncestors; ++step) {
    if (at == location) return;
    // A form that is no VLTLocation has no parent to ask, so the walk ends there.
    const auto* place = dynamic_cast<const VLTLocation*>(at);
    at = place != nullptr ? place->GetParentLocation() : nullptr;
  }
  ReportWarning(WarningCategory::Cells, "Ref is not in its persistence location '%s' (%08X).", location->GetFormEditorID(),
                location->GetFormID());
}

namespace {

// The activation distance of automatic doors.
constexpr GameSettingTableEntry kReferenceInitGameSettings[] = {
    FloatGameSetting("fAutoDoorActivateDistance", 350.0f),
};
// Checked at compile time, so a table that breaks the rules of IsGameSettingTableSound stops the
// build.
static_assert(IsGameSettingTableSound(kReferenceInitGameSettings));

}  // namespace

// The span refers to a constant array with static lifetime, so callers may keep it without copying
// the entries.
std::span<const GameSettingTableEntry> ReferenceInitGameSettings() { return kReferenceInitGameSettings; }
