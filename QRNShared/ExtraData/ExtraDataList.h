#pragma once
// ExtraDataList: the extra-data list of a placed reference or a cell, with
// the typed operations over it. Getters answer a default when the list lacks
// the extra; setters change an existing extra in place, create it on demand
// and remove it when given the neutral value (null form, null handle, count 0
// or 1, rank -1, scale 1.0 ...), so a list holds only what differs from the
// default. Setters take the global extra-data lock inside each list operation
// only (a look-up followed by a creation is not atomic) unless said.
//
// Records: SaveChunks writes the list's sub-records into the record being
// saved, LoadChunk reads one sub-record; form IDs stay raw until InitItem
// resolves them after all files are loaded. CopyList and CopyListForReference
// copy extras between lists through the typed setters.
//
// The reference and cell classes keep one ExtraDataList each and install
// SetFormListFunction, through which the resolution and copy steps reach the
// list of another form (a parent's child list, for one).

#include "QRNShared/ExtraData/BaseExtraList.h"
#include "QRNShared/ExtraData/ExtraValueData.h"
#include "QRNShared/misc/BipedAnim.h"
#include "QXSystem/QXTSmartPointer.h"

#include <cstdint>
#include <memory>

class QRNFile;
class QRNForm;
class QRNObjectCELL;
class QRNRegionList;
class ExtraAction;
class ExtraAmmo;
class ExtraLeveledItem;
class ExtraOutfitItem;
class ExtraNavMeshPortal;
class ExtraStartingPosition;
class ExtraEnableStateChildren;
class ExtraActivateRefChildren;
class ExtraWaterLightRefs;
class ExtraLitWaterRefs;
struct ActivateParentEntry;
template <class T>
class QXSimpleList;
struct LockRecord;
struct CollisionRecord;
struct OcclusionPlaneRecord;
struct PortalSidesRecord;
struct RoomRecord;
struct RadioRecord;
class ExtraBiped;
class ExtraLight;
class ExtraCellGrassData;
struct ExtraLightRecord;
struct DecalGroupRecord;
struct SayTopicInfoRecord;
class ExtraFactionChanges;
class VLTBaseAlias;
class MultiBoundMarkerData;
class ExtraReflectedRefs;
class ExtraReflectorRefs;
class QXPortal;
class QXMultiBoundRoom;
class QXMultiBoundNode;
class QXOcclusionShape;
class NiNode;
class VLTPrimitive;
class RagDollData;
class PatrolPointData;
class InventoryChanges;
class ActorCauseRecord;
class ExtraActorCause;
class ExtraFollowerSwimBreadcrumbs;
class ExtraAnimGraphManager;
class QXAnimationGraphManager;
using QXAnimationGraphManagerPtr = QXTSmartPointer<QXAnimationGraphManager>;
class TeleportData;
class ExtraTeleport;
class MapMarkerData;
class ExtraMapMarker;
class QXCurrent;
class CellMopp;
class hkReferencedObject;
class phxWorld;
namespace VLTWaterCollisionManager {
class phxAutoWater;
}
struct QXCurrentAction;
struct CurrentZoneMap;

// What ExtraDataList::ForEachLinkedRefChild calls for each child that still
// exists: 1 goes on with the next child, anything else stops the walk.
class LinkedRefChildVisitor {
 public:
  virtual ~LinkedRefChildVisitor() = default;
  virtual uint32_t Visit(QRNForm* keyword, QRNObjectREFR* child) = 0;
};

class ExtraDataList : public BaseExtraList {
 public:
  ExtraDataList() = default;

  // ---- whole-list operations ------------------------------------------------
  // False for the types that never travel with a copy of a reference; true for null.
  static bool IsCopyable(const QXExtraData* extra);
  // Unlinks every copyable extra (deleted when asked); the others keep their order.
  void RemoveAllCopyableExtra(bool deleteThem);
  // Deletes every extra but the region list (type 4).
  void RemoveNonPersistentCellData();
  // True when the copyable extras of the two lists differ.
  bool CompareList(const ExtraDataList* other) const;
  // True when other holds something this list does not match (counts ignored).
  bool CompareListForContainer(const ExtraDataList* other, bool compareOwnership) const;
  // True when every extra is a plain inventory extra (worn ones only with allowWorn).
  bool IsPlainStack(bool allowWorn) const;

  // ---- inventory, ownership and actor state ---------------------------------
  QRNForm* GetOwner() const;
  void SetOwner(QRNForm* owner);
  QRNForm* GetGlobal() const;
  void SetGlobal(QRNForm* global);
  int32_t GetRank() const;  // -1 without
  void SetRank(int32_t rank);
  int16_t GetCount() const;  // 1 without
  void SetCount(int32_t count);  // the low 16 bits; 0 and 1 remove
  float GetHealth() const;  // -1.0 without
  void SetHealth(float health);
  float GetHealthPerc() const;  // 1.0 without
  void SetHealthPerc(float fraction);
  float GetCharge() const;  // -1.0 without
  void SetCharge(float charge);  // never removes
  void SetTimeLeft(float timeLeft);  // never removes
  float GetScale() const;  // 1.0 without
  void SetScale(float scale);
  void RemoveScale();
  void SetSeed(uint8_t seed);  // 0xFF removes
  // A count of 0 is stored as 1.
  void SetPoison(QRNForm* poison, uint32_t count);
  void SetEnchantment(QRNForm* enchantment, uint16_t charge, uint8_t flag);
  QRNForm* GetEnchantment() const;
  uint16_t GetEnchantmentCharge() const;
  ExtraAmmo* GetAmmo() const;
  void SetAmmo(QRNForm* ammo, uint32_t count);  // null or 0 removes
  bool IsWorn(bool eitherHand, bool leftOnly) const;
  void SetWorn(bool worn, bool left);
  void RemoveWorn(bool left);
  void SetShouldWear(bool shouldWear);
  bool HasCannotWear() const;
  void SetCannotWear(bool cannotWear);
  void RemoveBiped();
  bool IsLeveledItem() const;
  ExtraLeveledItem* GetLeveledItemExtra() const;
  int32_t GetLeveledItemValue() const;  // -1 without
  // Stores the value and sets the flag to 0.
  void SetLeveledItem(int32_t value);
  ExtraLeveledItem* SetLeveledItemFlag(uint8_t flag);
  void RemoveLeveledItem();
  QRNForm* GetLeveledItemBase() const;
  void SetLeveledItemBase(QRNForm* list);
  ExtraOutfitItem* GetOutfitItemExtra() const;
  void SetOutfitItem(QRNForm* outfit);
  int32_t GetLevCreaModifier() const;  // 4 without
  void SetLevCreaModifier(int32_t modifier);
  void GetReferenceHandle(ExtraRefHandle& out) const;
  void SetReferenceHandle(const ExtraRefHandle& handle);
  void RemoveReferenceHandle();
  void SetOriginalReference(QRNObjectREFR* reference);
  // ID 0 with value 0 removes.
  void SetUniqueID(uint16_t id, uint32_t value);
  void GetUniqueID(uint16_t& id, uint32_t& value) const;
  // The form kept in extra data of type 45; no such extra is ever made, so always null.
  QRNForm* GetExtra45Form() const;
  // An existing extra keeps its value.
  void SetPackageStartLocation(QRNForm* first, QRNForm* second, const QRNPoint3& position, uint32_t value);
  void GetHorse(ExtraRefHandle& out) const;
  void SetHorse(const ExtraRefHandle& handle);
  void SetForcedLandingMarker(const ExtraRefHandle& handle);
  void SetForcedTarget(const ExtraRefHandle& handle);
  void SetSceneData(QRNForm* scene);
  // Finds or creates the run-once packs and stores the value under the key.
  void SetRunOncePack(QRNForm* key, uint8_t value);
  float GetHeadTrackingWeight() const;  // 1.0 without
  void SetHeadTrackingWeight(float weight);
  float GetFavorCost() const;  // 0.0 without
  void SetFavorCost(float cost);
  bool IsIgnoredBySandbox() const;
  void SetIgnoredBySandbox(bool ignored);

  // ---- activation, doors, links, locations, editor settings -----------------
  ExtraAction* GetOrCreateAction();
  bool IsActionFlagSet(uint8_t mask) const;  // flags taken as 1 without the extra
  void SetActionFlags(uint32_t flags);
  void AddActionFlags(uint8_t mask);
  void ClearActionFlags(uint8_t mask);
  // The look-up and the creation from the reference run under the global lock.
  ExtraStartingPosition* GetOrCreateStartingPosition(const QRNObjectREFR* reference);
  void GetStartingPosition(const QRNObjectREFR* reference, QRNPoint3& position);
  void GetStartingRotation(const QRNObjectREFR* reference, QRNPoint3& rotation);
  void SetStartingPosition(const QRNObjectREFR* reference, const QRNPoint3& position, const QRNPoint3& rotation,
                           uint32_t value);
  QRNForm* GetStartingWorldOrCell() const;
  void SetStartingWorldOrCell(QRNForm* worldOrCell);
  // The worldspace of the reference's exterior cell, or its interior cell.
  void SetStartingWorldOrCellFromReference(QRNObjectREFR* reference);
  LockRecord* GetLock() const;
  // Takes the record over; an existing extra frees its old record first.
  QXExtraData* SetLock(std::unique_ptr<LockRecord> record);
  void RemoveLock();
  QRNForm* GetLockList() const;
  void SetLockList(QRNForm* list);
  QRNForm* GetTeleportName() const;
  void SetTeleportName(QRNForm* message);
  QRNObjectREFR* GetRandomTeleportMarker() const;
  void SetRandomTeleportMarker(QRNObjectREFR* marker);
  void GetSpawnContainer(ExtraRefHandle& out) const;
  void SetSpawnContainer(const ExtraRefHandle& handle);
  void SetEnableStateParent(const ExtraRefHandle& handle);
  void GetEnableStateParent(ExtraRefHandle& out) const;
  bool IsEnableStateParentFlag(uint32_t bit) const;  // bit 0, 1 or 2
  QXExtraData* SetEnableStateParentFlag(uint32_t bit, bool set);
  void SetEnableStateParentFlags(uint8_t flags);
  ExtraEnableStateChildren* GetEnableStateChildren() const;
  // Adds the child's handle unless present; null does nothing.
  void AddEnableStateChild(QRNObjectREFR* child);
  // An emptied list removes the extra.
  void RemoveEnableStateChild(QRNObjectREFR* child);
  // The first non-null reference linked under the keyword, or null.
  QRNObjectREFR* GetLinkedRef(const QRNForm* keyword) const;
  // True when a link names the reference; its keyword goes to keyword when given.
  bool FindLinkedRefKeyword(const QRNObjectREFR* reference, QRNForm** keyword) const;
  // Removes every {keyword, child} pair of the child handle; an emptied array removes the extra.
  void RemoveLinkedRefChild(uint32_t childHandle);
  const QXSimpleList<ActivateParentEntry*>* GetActivateParents() const;
  bool IsActivateParentFlagSet() const;
  // Sets bit 0 (creating the extra) or clears it (existing extra only).
  void SetActivateParentFlag(bool set);
  ActivateParentEntry* FindActivateParentEntry(QRNObjectREFR* reference) const;
  // Adds {handle, 0.0} at the front unless the reference has an entry.
  void AddActivateParent(QRNObjectREFR* reference);
  // Stores the delay in the reference's entry, adding one when missing.
  void SetActivateParent(QRNObjectREFR* reference, float delay);
  ExtraActivateRefChildren* GetActivateRefChildren() const;
  void AddActivateRefChild(QRNObjectREFR* reference);
  void SetAttachRef(const ExtraRefHandle& handle);
  // Adds a child handle unless present; 0 does nothing.
  void AddAttachRefChild(uint32_t childHandle);
  uint32_t GetLinkColor(uint32_t index) const;
  void SetLinkColor(uint32_t index, uint32_t color);
  void RemoveLinkColorPair();
  // The form of the base-override extra (type 45), null without one.
  QRNForm* GetBaseOverride() const;
  // A null form removes the extra.
  void SetBaseOverride(QRNForm* form);
  QRNForm* GetEncounterZone() const;
  // Holds the global extra-data lock across look-up, creation and removal.
  void SetEncounterZone(QRNForm* zone);
  QRNForm* GetLocation() const;
  void SetLocation(QRNForm* location);
  QRNForm* GetMasterLocation() const;
  void SetMasterLocation(QRNForm* location);
  QRNForm* GetLocationRefType() const;
  void SetLocationRefType(QRNForm* type);
  void SetEditorFlags(uint32_t mask, bool on);
  bool HasEditorFlags(uint32_t mask) const;
  float GetEditorTestRadius() const;
  void SetEditorTestRadius(float radius);
  // Null removes.
  void SetRadioData(const RadioRecord* record);
  void GetDistantData(uint32_t& first, uint32_t& second, float& third) const;
  void SetDistantData(uint32_t first, uint32_t second, float third);
  // Light data: 0 field of view, 1 fade, 2 end distance cap, 3 shadow depth bias.
  float GetLightValue(uint32_t index) const;
  void SetLightValue(uint32_t index, float value);
  float GetLightFov() const { return GetLightValue(0); }
  float GetLightFade() const { return GetLightValue(1); }
  float GetLightEndDistanceCap() const { return GetLightValue(2); }
  float GetLightShadowDepthBias() const { return GetLightValue(3); }
  void SetLightFov(float value) { SetLightValue(0, value); }
  void SetLightFade(float value) { SetLightValue(1, value); }
  void SetLightEndDistanceCap(float value) { SetLightValue(2, value); }
  void SetLightShadowDepthBias(float value) { SetLightValue(3, value); }
  float GetRadius() const;
  void SetRadius(float radius);
  void SetRefractionProperty(bool enabled, float value);
  QRNForm* GetEmittanceSource() const;
  void SetEmittanceSource(QRNForm* source);
  void SetAlphaCutoff(uint8_t first, uint8_t second);
  uint8_t GetAlphaCutoff() const;
  CollisionRecord* GetCollisionData() const;
  void SetCollisionData(std::unique_ptr<CollisionRecord> record);

  // ---- cells and scene-graph links -------------------------------------------
  // The cell's physics world (counted; null without one). Setting stores it
  // in the extra (made when absent); null removes the extra.
  phxWorld* GetHavokWorld() const;
  void SetHavokWorld(phxWorld* world);
  // The cell's collision data (counted; null without one). A non-null one
  // makes the extra (without a world) when absent; null on a list without
  // the extra does nothing.
  CellMopp* GetCellMopp() const;
  void SetCellMopp(CellMopp* mopp);
  QRNForm* GetCellWaterType() const;
  void SetCellWaterType(QRNForm* water);
  QRNRegionList* GetRegionList() const;
  // Takes the list over; a replaced list is deleted; null removes the extra (not the list).
  void SetRegionList(QRNRegionList* list);
  QRNForm* GetCellMusicType() const;
  void SetCellMusicType(QRNForm* music);
  QRNForm* GetCellSkyRegion() const;
  void SetCellSkyRegion(QRNForm* region);
  QRNForm* GetCellImageSpace() const;
  void SetCellImageSpace(QRNForm* imageSpace);
  QRNForm* GetCellAcousticSpace() const;
  void SetCellAcousticSpace(QRNForm* space);
  // The path, or the game setting "sDefaultCubeMap" without one (never null).
  const char* GetCellWaterEnvMap() const;
  // Creates the extra with the path when absent (an existing one keeps its path); null or empty removes.
  void SetCellWaterEnvMap(const char* path);
  void RemoveCellWaterEnvMap();
  ExtraWaterLightRefs* GetWaterLightRefs() const;
  ExtraLitWaterRefs* GetLitWaterRefs() const;
  // True when both are non-zero.
  bool GetGIDBuffer(const uint8_t*& buffer, uint32_t& size) const;
  void RemoveGIDBuffer();
  // The cell's grass entries (ExtraCellGrassData), made empty when asked to
  // create; null without. Removing destroys the entries.
  ExtraCellGrassData* GetCellGrassData(bool create);
  const ExtraCellGrassData* GetCellGrassData() const;
  void RemoveCellGrassData();
  QRNObjectCELL* GetPersistentCell() const;
  // An existing extra keeps its cell; null removes.
  void SetPersistentCell(QRNObjectCELL* cell);
  QRNObjectREFR* GetMultiBoundRef() const;
  void SetMultiBoundRef(QRNObjectREFR* reference);
  OcclusionPlaneRecord* GetOcclusionPlaneRefData() const;
  void SetOcclusionPlaneRefData(std::unique_ptr<OcclusionPlaneRecord> record);
  void GetOcclusionPlaneLink(ExtraRefHandle& out, uint32_t index) const;
  void SetOcclusionPlaneLink(const ExtraRefHandle& handle, uint32_t index);
  PortalSidesRecord* GetPortalRefData() const;
  void SetPortalRefData(std::unique_ptr<PortalSidesRecord> record);
  void GetPortalConnection(ExtraRefHandle& out, uint32_t side) const;
  RoomRecord* GetRoomRefData() const;
  void SetRoomRefData(std::unique_ptr<RoomRecord> record);
  void AddRoomRefDataMember(uint32_t roomHandle);
  bool RoomRefDataContains(uint32_t roomHandle) const;
  ExtraNavMeshPortal* GetNavMeshPortal() const;
  void AddNavMeshPortal(const ExtraNavMeshPortal* portal);
  void RemoveNavMeshPortal();

  // ---- reference links (ExtraDataListReferences.cpp, ExtraDataListSceneLinks.cpp) ----
  // Links of a reference to others by keyword, with the back-links that the
  // targets keep (ExtraLinkedRefChildren). A reference that changes its links
  // calls UnlinkLinkedRefs before and RegisterAsLinkedRefChild after, so both
  // ends agree. The setters that take handles store none that does not resolve.
  // With a reference: the link of the keyword gets it (the pair is appended
  // when the keyword has none). With null: the keyword's link is erased, and
  // the extra goes with its last link.
  void SetLinkedRef(QRNObjectREFR* reference, QRNForm* keyword);
  void RemoveAllLinkedRefs();
  // Adds {keyword, child} to this list's children unless present; a handle
  // that does not resolve adds nothing.
  void AddLinkedRefChild(uint32_t childHandle, QRNForm* keyword);
  // Adds owner (the reference of this list) to the children of every reference it links to.
  void RegisterAsLinkedRefChild(QRNObjectREFR* owner);
  // Takes owner out of the children of every reference it links to; with
  // alsoChildren, every child that links to owner loses that link and this
  // list's children are dropped.
  void UnlinkLinkedRefs(QRNObjectREFR* owner, bool alsoChildren);
  // Only the second half of UnlinkLinkedRefs: every child (by its handle)
  // that links to owner loses that link, and this list's children go. Reads
  // no link of owner, so it is safe while the references owner links to may
  // be gone.
  void UnlinkLinkedRefChildren(QRNObjectREFR* owner);
  // Calls visitor for each child whose handle resolves, in order, while it answers 1.
  void ForEachLinkedRefChild(LinkedRefChildVisitor& visitor) const;
  // Removes the reference's entry; the extra goes when no entry is left and its flags are 0.
  void RemoveActivateParent(QRNObjectREFR* reference);
  // Removes the reference's child entry; the extra goes with its last entry.
  void RemoveActivateRefChild(QRNObjectREFR* reference);
  // When the handle resolves: stores it and sets form flag 0x40000 on the target; otherwise removes the extra.
  void SetHeadingTarget(const ExtraRefHandle& handle);
  // When the handle resolves: stores it; otherwise removes the extra.
  void SetOpenCloseActivateRef(const ExtraRefHandle& handle);
  void GetOpenCloseActivateRef(ExtraRefHandle& out) const;  // null handle without
  // The reference attached to, or null when there is none or it is gone.
  void GetAttachRef(QXHandleRefPointer<QRNObjectREFR>& out);

  // The waters that reflect this reference (98) and, on a water, the
  // references it reflects (97). Adding appends the handle unless present
  // (creating the extra); removing leaves the extra, also when empty.
  void SetReflectorRef(QRNObjectREFR* water, bool add);
  void SetReflectedRef(QRNObjectREFR* reference, bool add);
  ExtraReflectedRefs* GetReflectedRefs() const;
  ExtraReflectorRefs* GetReflectorRefs() const;
  // Adding puts the reference first unless present (creating the extra);
  // removing takes it out. The lit-water extra goes with its last reference,
  // the water-light extra stays.
  void SetWaterLightRef(QRNObjectREFR* reference, bool add);
  void SetLitWaterRef(QRNObjectREFR* reference, bool add);

  // The room a room-linking reference belongs to: a depth-first search over
  // the linked rooms for the first room that links no further (no room data,
  // a set flag or no linked rooms). The null handle when there is none.
  void FindRoom(ExtraRefHandle& out) const;
  // Side 0 or 1. A resolving handle is stored (creating the record); another
  // clears the side of an existing record. The portal object of ExtraPortal
  // then gets, for that side, the room object of the room the handle leads to.
  void SetPortalConnection(uint32_t side, const ExtraRefHandle& handle);
  QXPortal* GetPortal() const;
  void SetPortal(QXPortal* portal);  // counted; null removes
  QXMultiBoundRoom* GetRoom() const;
  void SetRoom(QXMultiBoundRoom* room);  // counted; null removes

  // The water current zone's map; created with the zone when asked, else null without a zone.
  CurrentZoneMap* GetCurrentZoneMap(bool create);
  // A missing zone is created unless action is null (then nothing happens).
  void SetCurrentZoneCell(QRNObjectCELL* cell, QXCurrentAction* action);
  // The vectors saved as XCVL and XCVR; a missing zone is created unless the vector is zero.
  void SetCurrentZoneVectorL(const QRNPoint3& vector);
  void SetCurrentZoneVectorR(const QRNPoint3& vector);
  // The zone's linear (XCVL) and angular (XCVR) velocity; the zero vector without a zone.
  void GetCurrentZoneLinearVelocity(QRNPoint3& out) const;
  void GetCurrentZoneAngularVelocity(QRNPoint3& out) const;

  // ---- owned payloads (ExtraDataListPayloads.cpp) -------------------------------
  // Holds biped in ExtraBiped (created when absent); the same object changes nothing.
  ExtraBiped* SetBiped(const BipedAnimPtr& biped);
  // The extra's pointer, or one shared empty pointer for every list without ExtraBiped.
  const BipedAnimPtr* GetBiped() const;
  // The list owns record from now on; an existing extra releases its old record first.
  ExtraLight* SetLight(std::unique_ptr<ExtraLightRecord> record);
  // Overwrites (or creates) ExtraPackage; a null package removes it.
  void SetPackage(QRNForm* package, void* first, void* second, uint8_t byte1, uint8_t byte2, uint8_t byte3);
  // Puts record (taken over) first unless the list holds it already; null removes the extra.
  void AddSayTopicInfoOnceADay(SayTopicInfoRecord* record);
  // The list owns group from now on; the old group is released and freed; null removes the extra.
  void SetDecalGroup(std::unique_ptr<DecalGroupRecord> group);
  // Inserts {quest, alias, value} into ExtraAliasInstanceArray (created when absent) by quest priority.
  void AddAliasInstance(QRNForm* quest, const VLTBaseAlias* alias, uint32_t value);
  void RemoveAliasInstances();
  // The alias keyword test of this list, or of the deleted reference that
  // ExtraReferenceHandle names.
  bool HasAliasKeyword(const QRNForm* keyword) const;
  // Merges other's pairs into this list's ExtraFactionChanges and takes its
  // value; without one, a copy of other is added. Null does nothing.
  void SetFactionChanges(const ExtraFactionChanges* other);
  MultiBoundMarkerData* GetMultiBoundData() const;
  // The list owns data from now on (a replaced record is freed); null removes the extra.
  void SetMultiBoundData(std::unique_ptr<MultiBoundMarkerData> data);

  // ---- inventory and actor state (ExtraDataListHolders.cpp) ----------------------
  InventoryChanges* GetInventoryChanges() const;
  // The list owns changes from now on; null does nothing. An existing extra
  // takes the new pointer without releasing the object it held.
  void SetInventoryChanges(InventoryChanges* changes);
  // Removes the extra, which destroys its inventory changes.
  void RemoveInventoryChanges();
  RagDollData* GetRagDollData() const;
  // Overwrites the record with a copy of record (creating the extra with an
  // initialised record when absent); null removes the extra.
  void SetRagDollData(const RagDollData* record);
  ExtraActorCause* GetActorCauseExtra() const;
  // Counts cause and releases the object held before; null removes the extra.
  void SetActorCause(ActorCauseRecord* cause);
  ExtraFollowerSwimBreadcrumbs* GetOrCreateFollowerSwimBreadcrumbs();

  // ---- primitives and patrol data (ExtraDataListHolders.cpp) -------------------
  VLTPrimitive* GetPrimitive() const;
  // Always adds a new extra owning primitive (no look-up); null does nothing.
  void AddPrimitive(std::unique_ptr<VLTPrimitive> primitive);
  // Removes the extra, deleting its primitive.
  void RemovePrimitive();
  PatrolPointData* GetPatrolRefData() const;
  // Removes any existing extra with its record, then adds one owning record unless it is null.
  void SetPatrolRefData(std::unique_ptr<PatrolPointData> record);

  // ---- teleport, map marker, light and decal records (ExtraDataListHolders.cpp) ----
  TeleportData* GetTeleport() const;
  // The list owns data from now on (a record held before is destroyed and
  // freed); null removes the extra. The extra, or null after a removal.
  ExtraTeleport* SetTeleport(std::unique_ptr<TeleportData> data);
  void RemoveTeleport();
  MapMarkerData* GetMapMarker() const;
  ExtraMapMarker* SetMapMarker(std::unique_ptr<MapMarkerData> data);  // as SetTeleport
  ExtraLightRecord* GetLight() const;
  void RemoveLight();
  DecalGroupRecord* GetDecalGroup() const;

  // ---- room data (ExtraDataListHolders.cpp) ---------------------------------------
  // Sets the record's flag to 1 for a non-zero argument, else 0 (an existing extra only).
  void SetRoomRefDataFlag(uint32_t flag);
  // Removes a room handle; an emptied linked-room list removes the extra.
  void RemoveRoomRefDataMember(uint32_t roomHandle);
  // Store the record's lighting template or image space; a missing record is
  // made for a non-null value only.
  void SetRoomLightingTemplate(QRNForm* lightingTemplate);
  void SetRoomImageSpace(QRNForm* imageSpace);
  QRNForm* GetRoomLightingTemplate() const;
  QRNForm* GetRoomImageSpace() const;
  // False only when the record's flag is clear and it has at least one linked room.
  bool IsRoomRefDataFlaggedOrEmpty() const;

  // ---- water data handle (ExtraDataListHolders.cpp) --------------------------------
  // Creates the extra unless the handle is null; null is stored only in an existing extra.
  void SetWaterHandle(const ExtraRefHandle& handle);
  // The null handle without water data.
  void GetWaterHandle(ExtraRefHandle& out) const;
  // The cell's auto-water physics object: a non-null one creates the extra;
  // null clears the field of an existing extra. Null without water data.
  void SetAutoWater(VLTWaterCollisionManager::phxAutoWater* autoWater);
  VLTWaterCollisionManager::phxAutoWater* GetAutoWater() const;
  // A physics-kit object held with a kit reference (the old object's is
  // dropped): a non-null one creates the extra; null only drops the old one.
  void SetWaterPhysicsObject(hkReferencedObject* object);
  hkReferencedObject* GetWaterPhysicsObject() const;
  // The water data's current; with create, the extra and a current of that
  // capacity (in rows) are made when missing. Null otherwise.
  QXCurrent* GetOrCreateWaterCurrent(bool create, uint32_t capacity);
  // The flow (linear) or spin (angular) of the current's first uniform
  // action; the zero vector without one.
  void GetCurrentLinearVelocity(QRNPoint3& out) const;
  void GetCurrentAngularVelocity(QRNPoint3& out) const;
  // Stores the vector in the first uniform action's flow or spin (keeping the
  // row's fourth word), appending a uniform action when there is none; a
  // current is made (1024 rows) only for a vector that is not zero.
  void SetCurrentLinearVelocity(const QRNPoint3& velocity);
  void SetCurrentAngularVelocity(const QRNPoint3& velocity);

  // ---- cell 3D and scene-graph holders (ExtraDataListHolders.cpp) ---------------
  NiNode* GetCell3D() const;
  // A node is stored counted (the extra made when absent). Null on an extra
  // that still holds a node drops the node and keeps the extra; null on one
  // that holds none removes it; null without the extra does nothing.
  void SetCell3D(NiNode* node);
  QXMultiBoundNode* GetMultiBound() const;
  void SetMultiBound(QXMultiBoundNode* node);  // counted; null removes
  QXOcclusionShape* GetOcclusionShape() const;
  void SetOcclusionShape(QXOcclusionShape* shape);  // counted; null removes

  // ---- records ------------------------------------------------------------------
  // Writes the sub-records of every extra, in list order, into the record
  // being saved; holds the global extra-data lock for the walk.
  void SaveChunks() const;
  // Reads the sub-record at which file stands; grouped signatures move the
  // file on to their partners and leave it on the last one read. owner is
  // the loading reference or cell (may be null in tools and tests).
  void LoadChunk(QRNFile* file, QRNForm* owner);
  // Whether a cell's or a reference's sub-record of that code belongs to its extra-data list (LoadChunk).
  static bool IsListSubRecord(uint32_t code);
  // Resolves the stored form IDs after all files are loaded, with the load
  // warnings; extras that cannot be made valid are removed.
  void InitItem(QRNForm* owner);
  // Records owner as a user of every form the extras name (RemoveFormUsers: the reverse).
  void AddFormUsers(QRNForm* owner) const;
  void RemoveFormUsers(QRNForm* owner) const;

  // ---- copying ------------------------------------------------------------------
  // Replaces the copyable extras of this list by copies of source's.
  void CopyList(const ExtraDataList* source);
  // Copies the item extras of 17 types; with move they leave source.
  void CopyListForReference(ExtraDataList* source, bool move);
  // Copies one extra through its setter; a type without a copy rule is reported.
  void CopyExtra(const QXExtraData* extra);

  // ---- the list of another form ------------------------------------------------
  using FormListFunction = ExtraDataList* (*)(QRNForm* form);
  static void SetFormListFunction(FormListFunction function);
  // The installed function (null when none), so that a caller can put it back.
  static FormListFunction GetFormListFunction();
  // The extra-data list of a reference or cell; null when none is known.
  static ExtraDataList* GetFormList(QRNForm* form);
  // Removal of a user from a form's users (the form code installs it).
  using RemoveFormUserFunction = void (*)(QRNForm* form, QRNForm* user);
  static void SetRemoveFormUserFunction(RemoveFormUserFunction function);
  static void RemoveFormUser(QRNForm* form, QRNForm* user);

  // The first extra of Extra's type, cast.
  template <class Extra>
  Extra* Find() const {
    return static_cast<Extra*>(GetExtraData(Extra::kExtraType));
  }

  // ---- animation graph manager (ExtraDataListAnimation.cpp) ----------------------
  // Stores the counted manager in ExtraAnimGraphManager (created when absent;
  // an existing extra takes the new pointer, even an empty one). The extra.
  ExtraAnimGraphManager* SetAnimGraphManager(const QXAnimationGraphManagerPtr& manager);
  // Copies the manager into out; false (out empty) without one.
  bool GetAnimGraphManager(QXAnimationGraphManagerPtr& out) const;
};

// Writes the grass cache file of an exterior cell ("Data\\Grass\\<world>x<X>y<Y>.gid")
// as one "XCGD" sub-record of the record being saved; an interior cell, or a
// cell without the file, writes nothing. UI thread.
void SaveCellGrassCache(QRNObjectCELL* cell);
