#pragma once
// QRNObjectREFR: a placed reference (form type 61): base object, parent cell,
// position and rotation (radians), scale in percent, persistence, its extra
// data, and its loaded 3D with the model loader's 3D state. One class stands
// for the records REFR, ACHR and the projectile and hazard records (form
// types 62-70): the record type follows from the base object when saved
// (GetFormType); in memory the form-type byte is always 61.
// Others hold it through a handle (QXPointerHandle); the cell that holds it
// destroys it through Release. UI thread only.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "Platform/Gamebryo/NiAVObject.h"
#include "Platform/Gamebryo/NiGeometry.h"
#include "Platform/Gamebryo/NiMatrix3.h"
#include "Platform/Gamebryo/NiPointer.h"
#include "Platform/Gamebryo/NiTMapBase.h"
#include "Platform/Gamebryo/NiTransform.h"
#include "QRNShared/Animation/IAnimationGraphManagerHolder.h"
#include "QXAnimation/QXAnimationGraphEvent.h"
#include "QXAnimation/QXTransformDeltaEvent.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/QRNTFormDialogFunctions.h"
#include "QRNShared/QRNForms/World/LoadedReferenceData.h"
#include "QRNShared/QRNForms/World/QRNChildCell.h"
#include "QRNShared/QRNForms/World/QRNPoint3.h"
#include "QXCore/QXTEventSink.h"
#include "QXHavok/phxWorld.h"
#include "QXSystem/QXHandleRefObject.h"
#include "QXSystem/QXPointerHandle.h"

class ExtraDataList;
class QXhkbGraphUpdateJobs;
class InventoryChanges;
class BipedAnim;
enum class BuiltInForm : uint32_t;
class QXFile;
class MapMarkerData;
class TeleportData;
struct LockRecord;
class NiPoint3;
class hkpEntity;
struct hkVector4;
class NiColorA;
class QXNiLinesConstructor;
class QRNBoundObject;
class ActorCauseRecord;
class QRNContainer;
class QRNModel;
class QRNObjectCELL;
class QRNWorldSpace;
class phxCollisionObject;
class ILinkedReferenceFunctor;
class ILinkedFormFilter;
struct VLTWorldLocation;
class QXFadeNode;
class QXMultiBound;
class QXMultiBoundShape;
struct DecalGroupRecord;
class TeleportData;

struct TargetEntry;
struct ZoneEntry;

class QRNObjectREFR : public QRNForm,
                      public QRNChildCell,
                      public QXHandleRefObject,
                      public QXTEventSink<QXAnimationGraphEvent>,
                      public QXTEventSink<QXTransformDeltaEvent>,
                      public IAnimationGraphManagerHolder {
 public:
  // Scale in percent: the editing setter's range and the value at construction.
  static constexpr uint16_t kMinScalePercent = 1;
  static constexpr uint16_t kMaxScalePercent = 1000;
  static constexpr uint16_t kDefaultScalePercent = 100;

  QRNObjectREFR();
  ~QRNObjectREFR() override;

  // Gives up the handle and destroys the reference (the owner's release).
  // Deleting a reference directly gives up its handle too.
  static void Release(QRNObjectREFR* reference);

  const QRNObjectREFR* AsReferenceConst() const override { return this; }
  QRNObjectREFR* AsReference() override { return this; }

  QRNForm* GetBaseObject() const { return m_baseObject; }
  // Whether the base object is that one of the built-in forms.
  bool IsBaseBuiltIn(BuiltInForm form) const;
  // A change to the built-in MultiBoundMarker or RoomMarker gives the
  // reference a fresh ExtraMultiBoundData of the default half extents (a zero
  // box could be neither seen nor picked); setting the base it has keeps its
  // extents.
  void SetBaseObject(QRNForm* object);
  QRNObjectCELL* GetParentCell() const { return m_parentCell; }
  void SetParentCell(QRNObjectCELL* cell) { m_parentCell = cell; }
  const QRNPoint3& GetPosition() const { return m_position; }
  const QRNPoint3& GetAngle() const { return m_angle; }
  // The placement setters: nothing when the value is the current one; a
  // movable reference that is not an actor first records where it stood
  // (ExtraStartingPosition) when it has no record yet; an actor's Z angle
  // is brought into 0..2 pi. The 3D follows.
  void SetPosition(const QRNPoint3& position);
  void SetPositionX(float x) { SetPosition({x, m_position.y, m_position.z}); }
  void SetPositionY(float y) { SetPosition({m_position.x, y, m_position.z}); }
  void SetPositionZ(float z) { SetPosition({m_position.x, m_position.y, z}); }
  void SetAngle(const QRNPoint3& angle);
  void SetAngleX(float x) { SetAngle({x, m_angle.y, m_angle.z}); }
  void SetAngleY(float y) { SetAngle({m_angle.x, y, m_angle.z}); }
  void SetAngleZ(float z) { SetAngle({m_angle.x, m_angle.y, z}); }
  // Rx(x) Ry(y) Rz(z) of the angles (rows); an actor turns about Z only.
  NiMatrix3 GetRotationMatrix() const;
  // False for static collections, trees, flora, furniture and statics that are not markers; true otherwise.
  bool HasMovableBase() const;
  // Whether the form-type byte is a projectile's (63, 65-69); never for the editor's references.
  bool IsProjectile() const;

  // Sets or clears the persistent flag 0x400; a reference that stops being
  // persistent is marked altered. A reference of an ordinary exterior cell
  // that becomes persistent joins its worldspace's persistent cell; one held
  // by the persistent cell that stops being persistent leaves it.
  void SetPersistent(bool persistent);
  // Whether the reference must be persistent: an always-persistent built-in
  // marker base, a texture set, an activator with water, a door with
  // teleport data, a dragon zone marker, the "PersistAll Location", full LOD,
  // or (withUsers) a user in the usage map.
  bool RequiresPersistence(bool withUsers) const;
  // False for NPC and light bases; else form flag 0x10000.
  bool IsFullLOD() const;
  // Nothing for NPC and light bases or outside a worldspace; setting makes the reference persistent.
  void SetFullLOD(bool set);
  // Whether the base object carries the distant-LOD flag 0x8000.
  bool BaseObjectHasDistantLOD() const;
  bool HasDistantLOD() const { return (GetFlags() & kFlagDistantLOD) != 0; }
  void SetHasDistantLOD(bool set);

  // ---- 3D ----
  // The model loader's 3D state: 0 never queued, 1 queued, 2 loaded, 3 cancelled.
  uint8_t Get3DState() const { return m_3DState; }
  void Set3DState(uint8_t state) { m_3DState = state; }
  // The loaded 3D held in ExtraEditorRef3DData, or null.
  NiAVObject* Get3D() const;
  // Replaces the 3D by node in place (keeping transform and parent), or
  // releases it with null (see QRNObjectREFR3D.cpp).
  void Set3D(NiAVObject* node, bool flag);
  // Every node of the tree with flag 0x20000 (it carries sounds) stops its sounds.
  static void StopSoundsInTree(NiAVObject* node);
  // Takes the current 3D or builds it from the base object's model (the
  // error model where it is missing), stores and finishes it; the 3D, or
  // null for a deleted reference or one without a model.
  NiAVObject* Load3D();
  // Moves the 3D to the reference's position, rotation (Z) and scale.
  void Update3DPosition();
  // Whether the reference wants 3D: it is not deleted and its base object has a model path.
  bool WantsLoad3D() const;
  // Queues the 3D with the model loader at priority (loads it now without one); nothing when deleted.
  void QueueLoad3D(uint32_t priority);
  bool IsDisabled() const { return m_disabled; }
  void SetDisabled(bool disabled) { m_disabled = disabled; }
  // Whether the editor keeps the reference's 3D hidden (hidden stays hidden when markers are shown).
  bool IsEditorHidden() const { return m_editorHidden; }
  void SetEditorHidden(bool hidden) { m_editorHidden = hidden; }
  // The render window's show/hide categories: whether they hide the
  // reference. Installed by the editor at start-up; without one nothing is hidden.
  using ShowHideQuery = bool (*)(const QRNObjectREFR* reference);
  static void SetShowHideQuery(ShowHideQuery query) { s_showHideQuery = query; }
  static ShowHideQuery GetShowHideQuery() { return s_showHideQuery; }
  // Whether the cells draw the reference's 3D culled: hidden in the editor or by a show/hide category.
  bool IsHiddenInEditorView() const { return m_editorHidden || (s_showHideQuery != nullptr && s_showHideQuery(this)); }
  // 0 when the reference passes the collectibility test; else bits: 1 missing
  // or deleted, 2 base object not a static, 16 base object is a marker.
  uint32_t GetCollectibility() const;
  // True for the kind of reference whose 3D the cell keeps outside its node tree (none yet).
  bool IsHeldOutsideCellNodes() const { return false; }
  bool HasNPCBase() const;
  // The actor-state test: an NPC reference whose form ID is not 7 (the
  // player's) and whose form flag 0x200 is set.
  virtual bool IsActorInState() const { return HasNPCBase() && GetFormID() != 7 && (GetFlags() & 0x200u) != 0; }
  // Told once a step while the reference touches a trap (the zone) as the
  // target; the editor's references do not react (the game's actors would).
  virtual void OnTrapContact(ZoneEntry& zone, TargetEntry& target) { (void)zone, (void)target; }
  // Whether the form is one of the built-in marker statics.
  static bool IsMarkerBaseObject(const QRNForm* base);
  bool IsFurniture() const;
  // The scale factor: percent / 100, times the NPC's effective height for an NPC base.
  float GetScale() const;
  uint16_t GetScalePercent() const { return m_scale; }
  // The editing setter: nothing for marker bases other than texture sets and
  // WaterCurrentMarker; else the factor as a percent rounded half up and
  // clamped to 1..1000 ("Scale mismatch" when it disagrees with the factor
  // rounded to hundredths); the 3D follows.
  void SetScale(float scale);

  // The reference's handle, made on first request.
  void GetHandle(QXPointerHandle<QRNObjectREFR>& out);
  // Gives up the handle; the water system's automatic reflections, the
  // navmesh obstacle doors and the links of other references forget the
  // reference first (LeaveOthersLinks).
  void DestroyHandle();
  // An initialised reference leaves the children lists of its activate
  // parents, its activate children drop it as their parent and the
  // references linking to it drop that link, so that no list keeps a
  // reference that is going. Nothing while the data handler
  // clears all data (every reference goes then, in no particular order).
  void LeaveOthersLinks();

  // ---- Record ----
  // A new reference for form types 61 to 70 (the records REFR to PHZD),
  // handed out through its handle; the null handle for any other type.
  static void CreateReference(QXPointerHandle<QRNObjectREFR>& out, uint8_t formType);
  // Tells the listeners of created references (the AI event-source table's
  // first entry) of this one, counted while they are told. UI thread.
  void SendCreatedEvent();
  // The record type of the reference: 61 without a base, 62 for an NPC
  // base, 70 for a hazard, 63-69 by a projectile's type bits (61 for none).
  uint8_t GetFormType() const override;
  // Zeroes position and angle and sets the scale to 100 percent; the base stays.
  void InitFormData() override;
  // Deletes the extra data except the persistent-cell and master-file-cell links.
  void FreeFormData() override;
  // Reads a REFR, ACHR or projectile record; true when the reference ends
  // with a base object. Bad sub-records are reported (MASTERFILE) and skipped.
  bool Load(QRNFile* file) override;
  // NAME; unless deleted: the extra data, XLRL, XSCL, ONAM and DATA.
  void SaveData() override;
  // In the cell's children: a persistent reference sorts before the
  // temporary children group and before temporary references, land and navmeshes.
  bool PrecedesGroup(const QRNRecordHeader* groupHeader) const override;
  bool FormTypeBelow(const QRNForm* other) const override;
  // The groups of the cell that holds the reference: its children (6) and
  // persistent (8) or temporary (9) children.
  bool IsInTopGroup(const QRNRecordHeader* groupHeader, bool anywhere, bool currentOnly) const override;
  void FillTopGroupHeader(QRNRecordHeader* header, const QRNRecordHeader* parent) const override;
  // The parent cell for an interior or a reference neither persistent nor
  // temporary, else the persistent cell of its extra data.
  QRNObjectCELL* GetChildCell() const override;
  // The cell a reference of a master file lay in before it was moved, or
  // null (ExtraMasterFileCell). Setting null or the cell the reference is in
  // now removes it.
  QRNObjectCELL* GetMasterFileCell() const;
  void SetMasterFileCell(QRNObjectCELL* cell);
  ExtraDataList& GetExtraDataList() { return *m_extraData; }
  const ExtraDataList& GetExtraDataList() const { return *m_extraData; }
  // The object the reference's extra of type 141 holds (not owned), or null.
  void* GetExtra141Object() const;
  // A light base with a light object (extra 63): one step of the light's
  // flicker or pulse on it, answering false; otherwise whether the extra is set.
  bool UpdateLightObject();
  // An NPC base: bit 0x4 of its actor flags; false otherwise.
  bool IsNPCFlag4() const;
  // The parent cell's loaded test (not strict); false without a parent cell.
  bool IsParentCellLoaded() const;

  // ---- inventory (QRNObjectREFRInventory.cpp) ----
  // The base object's item list for a container (28) or NPC (43) base, else null.
  QRNContainer* GetBaseContainer() const;
  // Adds count of item (with the stack, owned from then on) to the inventory, made on demand.
  void AddObjectToContainer(QRNForm* item, std::unique_ptr<ExtraDataList> stack, int32_t count, void* flag);
  // Marks count of item worn; false for a base without an item list.
  bool AddWornItem(QRNForm* item, int32_t count, ExtraDataList* stack);
  // InventoryChanges::RemoveItem on the inventory; out is the null handle without one.
  void RemoveItem(QXPointerHandle<QRNObjectREFR>& out, QRNForm* item, int32_t count, uint32_t mode,
                  ExtraDataList* stack, QRNObjectREFR* target, const QRNPoint3* position, const QRNPoint3* rotation);
  // Takes the item off through UnequipFromInventory; always true.
  bool UnequipItem(QRNForm* item, int32_t count, ExtraDataList* stack);
  // A plain reference's unequip: InventoryChanges::UnequipItem (actors replace it).
  virtual bool UnequipFromInventory(InventoryChanges* changes, QRNForm* item, int32_t count, ExtraDataList* stack);
  // Removes, one stack at a time, every item that an outfit (that outfit
  // only, when given) supplied; the biped's bulk-removal flag is raised meanwhile.
  void RemoveOutfitItems(QRNForm* outfit);
  // Adds the items of the outfit's stacks (those whose ExtraOutfitItem names
  // it) to what is worn, one item of each entry.
  void WearOutfitItems(QRNForm* outfit);
  // Container and NPC bases: the inventory holds a worn stack of item.
  bool IsWearing(const QRNForm* item) const;
  // Changes the count of item in changes by count: a positive count adds
  // (with a copy of stack when given), a negative one deletes that many
  // (from stack when it is one of the item's); false for null changes or item, or count 0.
  bool ChangeInventory(InventoryChanges* changes, QRNForm* item, int32_t count, const ExtraDataList* stack);
  // ChangeInventory on the inventory of a container or NPC base that has one; false otherwise.
  bool ChangeInventoryOfContainer(QRNForm* item, int32_t count, const ExtraDataList* stack);
  // An NPC base with a race: the race's biped slot (the field at byte 80 of
  // its DATA, the biped's slot index); -1 for every other reference.
  int32_t GetRaceBipedSlot() const;
  // The biped held in ExtraBiped, or null; setting null removes the extra
  // (the extra holds a count on the biped).
  BipedAnim* GetBiped() const;
  void SetBiped(BipedAnim* biped);
  // An NPC base dresses the reference's 3D from its biped (when it has one)
  // and answers true; other bases have nothing to finish and answer false.
  bool FinishBiped3D();
  // The NPC base's body weight, 0 to 100 (0 for other bases).
  float GetWeight() const;
  // The race's other-hand biped object of an NPC base, else -1.
  int32_t GetOtherHandObjectIndex() const;
  // The base object's full name ("" without a base).
  const char* GetBaseObjectName() const;
  // A bit of the body-part flag word (extra 92); false without it.
  bool TestBodyPartFlag(uint32_t bit) const;
  // The hand node under root that holds a light of biped object 32 (name: a fixed string), or null.
  static NiAVObject* FindHandNode(NiAVObject* root, const char* name);
  // The base object as a bound object, or null.
  QRNBoundObject* GetBoundBaseObject() const;
  // "REFR Form 'id' (formID) to STAT form 'base' (baseID) in Cell ...".
  void GetDescription(char* buffer, uint32_t size) const override;
  // Setting also marks the reference's cell altered (not for a temporary reference).
  void SetAltered(bool altered) override;
  // The clean-up before destruction, once: the extra data go, base and parent cell become null.
  void Destroy();

  // ---- Use of the base object ----
  // A reference adds one to its base's reference uses (QRNBoundObject) while
  // it has an entry in the reference array of a cell of the loaded data
  // (one use for two entries too) and is neither deleted, temporary (a
  // dialog's working copy) nor destroyed. The cells report their entries
  // through ChangeCountedCellEntries; the base and the flags are read by
  // UpdateBaseUse, the one place that moves the uses. Any thread.
  void ChangeCountedCellEntries(int32_t change);
  void UpdateBaseUse();
  // Drops what was counted toward base without touching it again (the base goes).
  void ForgetBaseUse(const QRNBoundObject* base);
  uint32_t GetCountedCellEntries() const { return m_countedCellEntries; }

 private:
  // Deletes the extra data but the persistent-cell and master-file-cell links.
  void KeepOnlyCellLinks();
  // Takes the form of the (resolved) ID as the base when it is a bound object
  // other than a levelled list; else no base. Whether a base is set.
  bool SetBaseFromFile(uint32_t formID);

  QRNForm* m_baseObject = nullptr;
  QRNObjectCELL* m_parentCell = nullptr;
  QRNPoint3 m_position;
  QRNPoint3 m_angle;
  std::unique_ptr<ExtraDataList> m_extraData;  // never null
  uint16_t m_scale = kDefaultScalePercent;
  bool m_destroyed = false;
  uint8_t m_3DState = 0;
  bool m_disabled = false;
  bool m_editorHidden = false;
  // What UpdateBaseUse last counted: the uses (0 or 1) the base below holds,
  // and the reference's entries in cell arrays (one or two); both fit the padding here.
  uint8_t m_countedUses = 0;
  uint8_t m_countedCellEntries = 0;
  QRNBoundObject* m_countedBase = nullptr;

 public:
  // ---- The reference text export (QRNObjectREFRExport.cpp) ----
  // The running numbers of one export run: base object form ID -> references written.
  using ExportNumbering = NiTMapBase<uint32_t, uint32_t>;
  static constexpr uint32_t kExportNumberingBuckets = 37;
  // One tab-separated line: the base's editor ID followed by its running
  // number in this run (001, 002, ...; more digits past 999), the position,
  // the angles in degrees and the scale (1 = 100 %), ended by CR LF. Counts
  // the reference in numbering. A null file or map writes nothing.
  void WriteExportLine(QXFile* file, ExportNumbering* numbering) const;
  // ---- Extra-data accessors (QRNObjectREFR_ExtraData.cpp) ----
  // Light values answer 0 (or change nothing) unless the base is a light
  // (form type 31); "within 0.001" is an absolute difference below 0.001.
  // The base light's values come from its DATA and FNAM as read.
  // The light's radius plus the ExtraRadius offset; for the MapMarker static
  // the ExtraRadius value or, within 0.001 of 0, the default map-marker
  // radius; for form flag 0x2000 and other types the ExtraRadius value.
  float GetRadius() const;
  // Stores value minus the base radius for a light (0 within 0.001 of it),
  // for the map marker 0 within 0.001 of the default radius, else the value;
  // for other references the value with form flag 0x2000, else 0.
  void SetRadius(float value);
  float GetFOV() const;
  void SetFOV(float value);
  // An offset equal to FLT_MAX is returned as it is.
  float GetFade() const;
  void SetFade(float value);
  // The stored cap, or the radius when it is 0.
  float GetEndDistanceCap() const;
  void SetEndDistanceCap(float value);
  float GetShadowDepthBias() const;
  // Stores the bias; the shadow scene's lights take it when the renderer's lights exist.
  void SetShadowDepthBias(float value);
  // With r = min(radius + offset, end distance cap) and d = max(1, 11.59782 r
  // - 2770.8442): max(2, 8.063175 ln d - 42.72844).
  float GetDefaultShadowDepthBias() const;
  // ExtraTimeLeft, else the base light's time; setting the base time removes the extra.
  float GetLightTime() const;
  void SetLightTime(float value);
  // The own owner; a reference that is not an NPC and has none takes its destination door's.
  QRNForm* GetOwner() const;
  QRNForm* GetOwnOwner() const;
  // The own rank when not -1, else the destination door's.
  int32_t GetOwnerRank() const;
  // Stores the owner and removes the destination door's owner.
  void SetOwner(QRNForm* owner);
  // Owner, global and rank go from this reference and from its destination door.
  void ClearOwnership();
  // The own lock, else the destination door's; the own only; the own, created zeroed.
  LockRecord* GetLockData() const;
  LockRecord* GetOwnLockData() const;
  LockRecord* GetOrCreateLockData();
  TeleportData* GetTeleportData() const;
  // The own teleport data, created with its marker when missing; the marker is owned by this door.
  TeleportData* GetOrCreateTeleportData();
  // Removes the teleport data and the navmesh portal record of the door.
  void RemoveTeleportData();
  // The marker of the door this door leads to (a zero point without teleport data).
  QRNPoint3 GetTeleportArrivalPosition() const;
  QRNPoint3 GetTeleportArrivalRotation() const;
  // The destination door of the teleport data, or null.
  QRNObjectREFR* GetDestinationDoor() const;
  // Multibound and room markers: their ExtraMultiBoundData half extents; else null.
  const NiPoint3* GetMultiBoundHalfExtents() const;
  // Stores a multibound or room marker (or null); anything else, and the reference itself, is ignored.
  void SetMultiBoundRef(QRNObjectREFR* marker);
  QRNObjectREFR* GetMultiBoundRef() const;
  void ClearMultiBound();
  MapMarkerData* GetMapMarkerData() const;
  // "" without map-marker data.
  const char* GetMapMarkerName() const;
  QRNForm* GetLocationRefType() const;
  // A persistent reference's persistence location (its ExtraLocation); null
  // when it is not persistent, has none or persists everywhere.
  QRNForm* GetPersistentLocation() const;
  // A persistent reference whose persistence location is "PersistAll
  // Location" (default object 36): it belongs to no single location.
  bool IsPersistentEverywhere() const;
  void GetSpawnContainer(QXPointerHandle<QRNObjectREFR>& out) const;
  QRNForm* GetEmittanceSource() const;
  // A light, a region or null; other forms are ignored.
  void SetEmittanceSource(QRNForm* source);
  QRNObjectREFR* GetRandomTeleportMarker() const;
  void SetRandomTeleportMarker(QRNObjectREFR* marker);
  // The own encounter zone, else the worldspace's.
  QRNForm* GetEncounterZone() const;
  // Field of view times factor; the light is rebuilt from its base with the new value.
  void ScaleFOV(float factor);
  // The primitive's half extents; a multibound or room marker whose multibound
  // half extents differ warns (FORMS) and, when the reference can be checked
  // out, gives them to the primitive. Without a primitive the multibound half
  // extents, else a zero point.
  NiPoint3 GetPrimitiveExtents();
  // Whether node or a geometry below it has a shader property with flag 29.
  static bool SupportsExternalEmittance(NiAVObject* node);
  // A light with an emittance source, else whether the 3D supports external
  // emittance; a reference with a source whose 3D does not warns (MODELS).
  bool UsesEmittance() const;
  // ExtraCharge when not -1, else the enchantable base's amount; setting the
  // base's amount removes the extra. Only for bases with an enchantment component.
  float GetCharge() const;
  void SetCharge(float value);
  // Inventory-item bases only: stores the handle when it names a container
  // reference, else the null handle.
  void SetSpawnContainer(const QXPointerHandle<QRNObjectREFR>& handle);
  // An NPC base whose template is a levelled character list.
  bool IsLeveledNPC() const;
  // The actor cause held in ExtraActorCause (counted), or null; null removes it.
  virtual void SetActorCause(ActorCauseRecord* cause);
  virtual ActorCauseRecord* GetActorCause() const;
  // The base object's weight, -1 for bases without a weight component.
  float GetBaseWeight() const;
  // The base's container component for container and NPC bases, else null.
  QRNContainer* GetContainerComponent() const;
  // The model that gives the reference's 3D: for an NPC base its race's
  // skeleton for the NPC's sex (the male one where that sex has none), else
  // the base's model component, else the base's biped model for the sex of
  // the reference's actor base (male without one); null without any.
  QRNModel* GetModel() const;
  // The path of GetModel, or null without a model.
  const char* GetModelPath() const;
  using QRNForm::GetModelPath;
  // Containers: their respawn flag (0x2); NPCs: actor base flag 0x8; other
  // bases: true unless form flag 0x40000000 is set.
  bool GetRefreshFlag() const;

  // ---- Initialisation (QRNObjectREFR_InitItem.cpp) ----
  // Once per load (form flag 0x8): checks, repairs and reports the loaded
  // data with warning boxes held back, then one summary warning naming base,
  // reference and cell when anything was reported; resolves the extra data;
  // lets the editor bind the scripts; fixes persistence as the settings say;
  // tells the worldspace's terrain manager about distant-LOD references.
  void InitItem() override;
  // Whether following activate parents from this reference comes back to it.
  bool CheckActivateParentLoop() const;
  // The enable-state parent, or null.
  QRNObjectREFR* GetEnableStateParent() const;
  // ---- Copy, compare and duplicate (QRNObjectREFRCopy.cpp) ----
  // A copy without the source's teleport data, enable parent, random
  // teleport marker, linked and activate references, multibound link,
  // parent cell, 3D and persistence (a copy held by a worldspace's
  // persistent cell leaves it, marked altered). The source keeps all of them.
  QRNForm* CreateDuplicate(bool makeEditorID, QRNDuplicateMap* map) override;
  // Takes another reference's form data, persistence, base object, position
  // and rotation (only the base for a reference with occlusion-plane links,
  // unless this is a working copy), test radius, extra data, scale, cell and
  // multibound; the 3D is rebuilt when what it shows changed, else moved.
  // Unless this is a working copy (which never touches other references):
  // a move checks out both cells, a change of location both locations
  // (keeping the first as the master location), and a door links its
  // linked door back (see QRNObjectREFRCopy.cpp). Links and reflections are
  // registered again with the other references.
  void CopyForm(QRNForm* source) override;
  // Form flag 0x10000000: the reference is reflected by automatic water.
  static constexpr uint32_t kFlagAutoWaterReflected = 0x10000000;
  // Enters the reference's handle in the water system's list of references
  // reflected by automatic water, or takes it out, as the flag says; only
  // references of exterior cells are listed, working copies never.
  void UpdateAutoWaterReflection();
  // True unless other is a reference with equal form data, base object,
  // rotation and position (bit for bit), test radius, parent cell, extra
  // data and scale.
  bool IsDifferentForm(QRNForm* other) override;

  // The reference's own editor ID (GetEditorID); without one, while a data
  // handler exists and is not clearing its data, the base object's; ""
  // without a base. Texts that name a reference use it; what is the
  // reference's own (its record, a copy, the has-an-ID tests) reads GetEditorID.
  const char* GetFormEditorID() const override;

  // ---- Cells the reference reaches (QRNObjectREFRCells.cpp) ----
  // Every cell of the reference's worldspace map whose grid square meets the
  // square of half side bound radius x scale around the position, X-major
  // then Y; nothing for a reference outside a worldspace.
  void GetCellsInRadius(QXTArray<QRNObjectCELL*>& out) const;

  // ---- Pick filters and small queries (QRNObjectREFRQueries.cpp) ----
  // The filters reference pickers use; "valid" is a reference that exists and
  // is neither deleted (0x20) nor a temporary working copy (0x4000). Null never passes.
  static bool IsValidForFilter(const QRNObjectREFR* reference);
  // Whether target is reached by following activate parents from from
  // (references whose handle no longer resolves are passed over).
  static bool ActivateParentsReach(const QRNObjectREFR* from, const QRNObjectREFR* target);
  static bool IsPrisonMarkerRef(QRNObjectREFR* reference, QRNObjectREFR* other);
  static bool IsContainerRef(QRNObjectREFR* reference, QRNObjectREFR* other);
  static bool HasInventory(QRNObjectREFR* reference, QRNObjectREFR* other);
  static bool CanSpeak(QRNObjectREFR* reference, QRNObjectREFR* other);
  // Not deleted, in the cell, and not a water activator.
  static bool IsInCellAndNotWater(QRNObjectREFR* reference, QRNObjectCELL* cell);
  // With other given, any valid reference; else statics that are not markers
  // need an editor ID, trees and flora never pass.
  static bool IsPickable(QRNObjectREFR* reference, QRNObjectREFR* other);
  static bool IsInWorldSpace(QRNObjectREFR* reference, QRNWorldSpace* worldSpace);
  // Pickable, not the target, and already an activate parent of the target or
  // one that would close no activation loop. The target is left unchanged.
  static bool CanBeActivateParent(QRNObjectREFR* reference, QRNObjectREFR* target);
  static bool IsPickableNonContainer(QRNObjectREFR* reference, QRNObjectREFR* other);
  // The Bound Contents picker: pickable and not a multibound or room marker.
  static bool IsPickableNonBoundMarker(QRNObjectREFR* reference, QRNObjectREFR* other);
  // Pickable and, as the target's enable-state parent, closing no loop.
  static bool CanBeEnableParent(QRNObjectREFR* reference, QRNObjectREFR* target);
  static bool IsWaterActivatorRef(QRNObjectREFR* reference, QRNObjectREFR* other);
  static bool IsMultiBoundOrRoomRef(QRNObjectREFR* reference, QRNObjectREFR* other);
  // The reference whose 3D holds the node (its fade node names it), or null.
  static QRNObjectREFR* FindForNode(NiAVObject* node);
  // The reference that owns a physics collision object: FindForNode on its
  // scene object; null for null or an object without scene object.
  static QRNObjectREFR* FindReferenceForCollidable(phxCollisionObject* collidable);
  // Whether the reference is a placed water volume: its base object carries a water form.
  bool IsInWaterVolume() const;
  // The pick category of the reference owning node: 0 none; 1 activators,
  // doors, statics, collections; 2 containers, furniture; 3 NPCs; 4 types 26,
  // 41, 42; 5 types 30, 32, 33, 45, 49; 6 anything else.
  static uint32_t GetPickCategory(NiAVObject* node);
  // Whether node or a node below it has a time controller, on itself or on
  // one of its properties.
  static bool HasAnimatedTree(NiAVObject* node);
  // "" without a base object.
  const char* GetBaseFullName() const;
  // 1.0 without a bound base object.
  float GetBaseBoundRadius() const;
  bool HasNonNPCBase() const { return !HasNPCBase(); }
  // The parent cell's interior flag; without one, false only when the child
  // cell has a worldspace.
  bool IsInInterior() const;
  // An activator base with a water form and activator flag 0x4.
  bool HasWaterFlag4() const;
  // Whether the base object is an activator with a water type.
  bool IsWaterActivatorReference() const;
  // Whether the base object is a static that a weather marked as a sky static.
  bool IsSkyStatic() const;
  void SetFlag80000(bool set);
  // The decal group the reference's ExtraDecalGroup holds, or null.
  DecalGroupRecord* GetDecalGroup() const;
  // Releases the decal group and removes ExtraDecalGroup; nothing without one.
  void ClearDecalGroup();
  // With 3D: the reference's ragdoll data takes the 3D's current pose (made
  // when missing). The pose of a simulated ragdoll is kept so.
  void StoreRagDollPose();
  // Always false: the extra list answers no for every reference.
  bool IsNPCExtraFlagSet() const { return false; }
  // The version-control check-in's choice among references: always true.
  bool PrefersOver(const QRNObjectREFR* /*other*/) const { return true; }

  // ---- Animation state (QRNObjectREFRAnimation.cpp) ----
  // hasGraph: a graph manager (ExtraAnimGraphManager); isFurniture: a
  // furniture base; saveControllers (only without a graph and teleport
  // data): extra data of type 64, or an active controller manager on the 3D
  // root with a sequence other than "Idle" and "SpecialIdle".
  void GetAnimationState(bool& hasGraph, bool& isFurniture, bool& saveControllers) const;
  // (hasGraph and not furniture) or saveControllers.
  bool NeedsAnimationUpdate() const;
  // hasGraph and (not furniture or the parent cell active, load state 7), or saveControllers.
  bool NeedsAnimationUpdateInCell() const;

  // ---- 3D life cycle (QRNObjectREFR3D.cpp) ----
  // When the reference's cell attaches: without 3D, queues its model load
  // (unless queued already or deleted) at the world manager's priority for
  // the cell; with 3D (or a primitive) updates it and adds its collision.
  void Prepare3D();
  // The storing step of Set3D and Load3D: room and portal data of a marker
  // go with a null node, a different current 3D loses its collision, then Store3D.
  void SetLoaded3D(NiAVObject* node);
  // Puts node into ExtraEditorRef3DData (created on demand); null removes
  // the extra, releasing the primitive's 3D first.
  void Store3D(NiAVObject* node);
  // Takes the 3D out of the loaded cell's lists (decals, animated lights,
  // emittance, water). Nothing without 3D.
  void Detach3D();
  // Registers a tree's 3D (a tree or leaf-animation root) with the tree manager.
  static void RegisterTree3D(QXFadeNode* root);
  // The collision of the 3D joins (leaves) the parent cell's physics world;
  // nothing for a temporary reference or a cell that is not attached.
  void AddCollision();
  bool RemoveCollision();
  // An activator with a box primitive is a trigger volume: a box phantom of
  // the primitive's size on the TRIGGER layer, standing for the reference,
  // joins (leaves) the parent cell's world with its collision; the world's
  // trap listener then reports the references that enter and leave it.
  void AddTriggerPhantom(phxWorld* world);
  void RemoveTriggerPhantom();
  static constexpr uint32_t kTriggerLayer = 12;
  // A water activator's 3D is registered with the water system as placeable
  // water once (loaded data bit 0x8), and unregistered again; nothing for
  // other references, without 3D or without a water system.
  void RegisterWater();
  void UnregisterWater();
  // A water activator's placed water in its parent cell's physics world: a
  // box phantom (phxPlaceableWater) over the water, a cube of the bound of
  // the 3D's first child (for procedural water, activator flag 0x4, of the
  // cell's land node, at the cell's water height), placed with the
  // reference's transform on the layer its "Keyword - Movable" keyword
  // decides. It joins the cell's placeable water and physics world and
  // hangs under the 3D on a child named "WaterfallCollisionNode". False
  // when nothing was built (no parent cell, 3D or bound, or built already).
  bool BuildPlaceableWater();
  // The water collision of a water activator's reference in its cell's
  // physics world: for the procedural (cell) water a phxAutoWater box from
  // the water's depth up to its surface over the cell's land, kept in the
  // reference's water extra; else the placed water (BuildPlaceableWater)
  // with its water volume (the base's water type and the reference's
  // current). False when nothing was built.
  bool BuildWaterCollision();
  // The cell water's volume: out of its world and its extra. False without one.
  bool RemoveAutoWaterCollision();
  // Takes the "WaterfallCollisionNode" child out of the 3D: its phantom is
  // disabled and leaves the parent cell's placeable water. False without one.
  bool RemoveWaterfallCollision();
  // A reference with a primitive takes the primitive's collision (its
  // trigger phantom) out of the physics world.
  void RemovePrimitiveCollision();
  static constexpr const char* kWaterfallCollisionNodeName = "WaterfallCollisionNode";

  // ---- Links (QRNObjectREFRLinks.cpp) ----
  // True when following enable-state parents from this reference never
  // comes back to it (a loop of others further up is not its loop).
  bool CheckEnableStateParentLoop() const;
  // The line "SpawnContLine" (cyan at both ends) from the 3D to the spawn
  // container; the earlier one goes first, and without show none is drawn.
  void DrawSpawnContainerLine(bool show);
  // A node "EnableLine" with a line to the enable-state parent and one to
  // each enable-state child ((0.2, 0.3, 0.7) far, (0, 0.5, 0.1) here).
  void DrawEnableLines(bool show);
  // With "bDrawWaterRefLinks:General" on and a water activator as the base
  // (an activator with a water type): a node "WaterLinkLines" with, for every
  // reference the water objects in the 3D reflect, a cyan line to it and a
  // copy of its selection marker placed, turned and sized as it stands. The
  // node drawn before goes first; nothing without 3D.
  void DrawWaterLinkLines();

  // ---- Water current display (QRNObjectREFRWaterCurrents.cpp) ----
  // Removes the node "WaterCurrentGeometryNode" drawn before; with show and
  // a water current, draws it again under the 3D: per action an arrow of
  // one second of its flow from the middle of its region, and for a half
  // circle a wire box of its radius. Nothing without 3D.
  void DrawWaterCurrentGeometry(bool show);

  // ---- Deletion, form users and check-out (QRNObjectREFRDeletion.cpp) ----
  // Before the form's own SetDeleted (which may refuse, leaving these steps
  // done): the teleport marker and the water current marker follow the
  // deleted state (their 3D goes on deleting), linked occlusion planes
  // forget a plane marker, a master room marker hands the master flag to the
  // first room of its list, a deleted water current zone marker is unlinked
  // from the currents it drives, and the editor visibility entry goes.
  void SetDeleted(bool deleted) override;
  // A user that is neither null nor temporary is recorded; the reference then
  // becomes persistent when it can be checked out (outside file loading and
  // saving unless "bFixPersistenceOnRefInit:General"), else an EDITOR warning.
  void AddFormUser(QRNForm* user) override;
  // The form's own test and, for a door, its destination door's.
  bool IsNotCheckedOutByOther() const override;
  // Removes every link to the deleted form: destination door, teleport name,
  // reflector and lit-water entries, linked references, activate and
  // enable-state parents, attach ref and portal rooms (references only, not
  // actors), keyword links, lock key, encounter zone, ownership and horse.
  void RemoveFormReferences(QRNForm* deletedForm) override;
  // Removes the room (handle value) from the portal's connection list and
  // its sides: side 1 moves to side 0 when side 0 named it; cleared sides hold the null handle.
  void RemoveRoomFromPortal(uint32_t roomHandle);
  // SetDeleted(true), marked altered, the 3D released.
  void DeleteAndRelease();
  // Every link of the linked occlusion planes back to this plane is cleared (its own links stay).
  void UnlinkFromNeighbourPlanes();

  // ---- Check-in (QRNObjectREFRCheckIn.cpp) ----
  // Whether every form the reference points at may go with a check-in of
  // list (QRNForm::CanCheckInReference); absent and stale links pass.
  bool CheckFormReferences(const QRNFormList* list) override;
  // The form's report, then "<Link> (%08X) '%s', " for each link that may
  // not go with the check-in (linked references are checked, not named).
  void ReportFormReferences(const QRNFormList* list, QXString& message) override;

  // ---- Small helpers (QRNObjectREFRHelpers.cpp) ----
  // The angles become those of the rotation matrix (the inverse of
  // GetRotationMatrix); nothing else, not even the 3D, is updated.
  void SetAngleFromMatrix(const NiMatrix3& rotation);
  // Whether the 16-bit mask of the extra data of type 92 has bit (0 to 15); false without that extra.
  bool HasExtra92Bit(uint32_t bit) const;
  // The node of the 3D that the well-known name of the index names
  // (FixedStrings); null without 3D or for a name the table does not know.
  NiAVObject* FindNamed3DNode(uint32_t nameIndex) const;

  // ---- Collision and physics (QRNObjectREFRCollision.cpp) ----
  // The loaded data, made by the first stored 3D (null before).
  LoadedReferenceData* GetLoadedData() const { return m_loadedData.get(); }
  LoadedReferenceData& GetOrCreateLoadedData();
  // The model flags test: the flags extra data of the 3D's root has both
  // bits 0x8 and 0x40 (the model has physics that can move).
  static bool HasDynamicPhysics(const NiAVObject* root);
  // NPC references whose base starts dead (form flag 0x200).
  bool IsDeadActor() const;
  // Sets or clears the collision update flag of every collision object of
  // the 3D (the bodies follow their nodes again); nothing without 3D.
  void SetCollisionUpdateFlag(bool flag);
  // The centre of mass (world units) of the rigid body of the 3D's own
  // collision object; the zero vector without 3D, collision object or body.
  void GetCollisionCentre(NiPoint3& out) const;
  // Makes the bodies of the 3D keyframed (motion type 4) or dynamic (1).
  // Statics and references with flag 0x20000000 always stay keyframed.
  void SetPhysicsKeyframed(bool keyframed);
  // The starting position (ExtraStartingPosition, made from the current
  // place when missing), and storing a new one with the current angles.
  QRNPoint3 GetStartingPosition();
  void SaveStartingPosition(const QRNPoint3& position);
  // The physics kit's callback after a simulated body moved (changed bits
  // 0x1 position, 0x2 rotation): writes the new place back into the
  // reference that owns the object's node. UI thread.
  static void OnHavokDataUpdate(phxCollisionObject* object, uint32_t changed);
  // The world manager's filter for objects joining a physics world.
  static void FilterPhysicsAdd(phxCollisionObject* object, phxWorld::AddFilterResult& result);
  // Hands the reference to the exterior cell that holds its position when
  // that is another cell of the parent cell's worldspace.
  void UpdateCellForPosition();
  // Installs the data update and the add filter with the physics worlds (start-up).
  static void InstallPhysicsCallbacks();
  // The render window's set of simulated references: whether a handle is in
  // it. Installed by the render window at start-up; without one no
  // reference is simulated.
  using SimulatedReferenceQuery = bool (*)(uint32_t handle);
  static void SetSimulatedReferenceQuery(SimulatedReferenceQuery query) { s_simulatedQuery = query; }
  bool IsSimulated();
  // Whether the editor's physics simulation runs.
  static bool IsPhysicsSimulationOn();

  // ---- Finishing a loaded 3D (QRNObjectREFR3DFinish.cpp) ----
  // Drops the node onto what lies below it in the parent cell's physics
  // world (references with form flag 0x100000): the drop is taken off the
  // position and the node's translation. Nothing without a world or when
  // nothing lies below within 1000 units.
  void Settle3D(NiAVObject* node);
  // A map marker's white circle of its radius, "MapMarkerRadius", under the
  // root, unless the root has one already.
  // Builds the white "MapMarkerRadius" circle under the node's root; false when it has one already.
  bool AttachMapMarkerRadius(NiAVObject* node);
  // The fade test: the base's form flag 0x100 (doors carry no door flags yet).
  bool PassesFadeTest() const;
  // Sets the fade node's reference-fades flag when a root controller has bit
  // 0x100 of its flags or the reference passes its fade test.
  void SetFadeFlag(NiAVObject* node);

  // ---- Starting a loaded 3D's controllers (QRNObjectREFRControllers.cpp) ----
  // The last per-base step of a loaded 3D without a behaviour graph: NPCs
  // have finished theirs in their own 3D build and staffs keep their pose;
  // everything else starts its controllers (InitAnimation3D).
  void Finish3D(NiAVObject* node);
  // Starts the model's controllers: without a controller manager the
  // controllers simply run at time 0. With one: controllers on the root go,
  // a cumulative manager is reported; an open-close base poses its open
  // state; a looping "Idle" and a "SpecialIdle" play (a non-looping "Idle" is
  // reported); without either and without an open state the first sequence
  // poses its start. True with a manager, else the plain update's answer.
  bool InitAnimation3D(NiAVObject* node);
  // Moves skinned geometry of node's children that comes before its bones to
  // after them (and reports it, and tri-strip skins); true when nothing was reported.
  static bool CheckSkinning(NiAVObject* node);
  // Removes every controller below node that targets node itself, reporting
  // it as an ANIMATION warning.
  void RemoveRootControllers(NiAVObject* node);
  // Writes time as the start time of every controller of every object of node's subtree.
  static void SetControllerPhase(NiAVObject* node, float time);
  // A random start time of (random mod 1000) / 100 seconds.
  static float RandomControllerPhase();

  // ---- Add-on nodes (QRNObjectREFRAddonNodes.cpp) ----
  // Whether node's "QXX" flags have the add-on bit.
  static bool HasAddonNodes(NiAVObject* node);
  // Under each value-node marker of node's tree that names an add-on node
  // form with a model (not a master particle system), that form's 3D for
  // this reference replaces the one attached before (a child named "BASE ...",
  // "CLONE ..." or "COPY ..."), at a random
  // controller phase; true when anything was attached.
  bool AttachAddonNodeModels(NiAVObject* node);
  // Culls the markers of master particle add-on nodes until AttachAddonNodeEffects.
  static void MarkAddonNodes(NiAVObject* node);
  // Shows the master particle markers again (not below a marker that stays culled).
  static void AttachAddonNodeEffects(NiAVObject* node);
  // Takes the markers' collision out of the cell's world and their attached
  // models off them (the add-on forms forget the reference).
  void DetachAddonNodes(NiAVObject* node);

  // ---- Link walks and link lines (QRNObjectREFRLinks.cpp) ----
  // Calls the functor for each link in the order they were made until it
  // answers anything but 1.
  void ForEachLinkedRef(ILinkedReferenceFunctor& functor);
  // With unlinkOld, leaves the old parent's enable-state children first;
  // stores the parent (the null handle removes it).
  void SetEnableStateParent(const QXPointerHandle<QRNObjectREFR>& handle, bool unlinkOld);
  // Lines "LinkLine" to every linked reference (the keyword's colour, else
  // the reference's link colour pair: second at the far end, first here).
  void RedrawLinkLines(bool show);
  // RedrawLinkLines for this reference and every reference reached over
  // links and linked-ref children, each once (visited may be null).
  void RedrawLinkLinesInGraph(bool show, std::unordered_set<const QRNObjectREFR*>* visited);
  // "PlaneLinkLine0".."3" to the linked occlusion planes.
  void DrawPlaneLinkLines(bool show);
  // A node "ActivateLine" with a line to each activate parent (white far, blue here).
  void DrawActivateLines(bool show);
  // DrawEnableLines for this reference and each enable-state child that resolves.
  void DrawEnableLinesWithChildren(bool show);
  // Offer the filter the reference (the keyword) of each link in the order
  // made, nulls passed over; the filter's result (cleared at the first refusal).
  bool AllLinkedRefsMatch(ILinkedFormFilter& filter);
  bool AllLinkedKeywordsMatch(ILinkedFormFilter& filter);
  // A portal's lines to its two rooms ("PortalLinkLine0", "PortalLinkLine1",
  // grey by their direction) and a room's node "RoomLinkLines" with a
  // "RoomLinkLine" to each room it is linked to ((63, 127, 255) here, (32,
  // 63, 255) there); the earlier ones go first, without show none is drawn.
  void DrawLinkLines(bool show);

 private:
  std::unique_ptr<LoadedReferenceData> m_loadedData;
  inline static SimulatedReferenceQuery s_simulatedQuery = nullptr;
  inline static ShowHideQuery s_showHideQuery = nullptr;

 public:
  // ---- Animation graphs (QRNObjectREFRAnimationGraph.cpp) ----
  // The graph manager held in ExtraAnimGraphManager; true when there is one.
  bool GetAnimationGraphManager(QXAnimationGraphManagerPtr& out) const override;
  // Stores manager there, or removes the extra for an empty pointer; the
  // reference stops listening to the graphs of a manager it lets go. True.
  bool SetAnimationGraphManager(const QXAnimationGraphManagerPtr& manager) override;
  // Appends the 3D root; false without 3D.
  bool PopulateGraphNodesToTarget(NodeArray& targets) override;
  // A new graph owned by this reference.
  bool ConstructAnimationGraph(QXhkbAnimationGraphPtr& out) override;
  // The reference listens to the graph's events and follows its
  // character's moves; false for null.
  bool SetupAnimEventSinks(QXhkbAnimationGraph* graph) override;
  // The ANIMATION warning "Failed initializing behavior graph on '%s' (%08X).
  // If no more specific warnings, could not find project file.".
  void OnAnimationGraphInitFailed() override;
  // attach: the graph joins the foot IK ray-cast database under the
  // reference's handle; else it leaves it.
  void PostChangeAnimationGraphManager(const bool* attach, QXhkbAnimationGraph* graph) override;
  // The sink answers Continue for every animation graph event.
  QXEventResult ProcessEvent(const QXAnimationGraphEvent* event, QXTEventSource<QXAnimationGraphEvent>* source) override;
  // A graph moved its character (a tweener's slide): the reference takes the
  // same move, its 3D and cell with it. A move that is not finite is ignored.
  QXEventResult ProcessEvent(const QXTransformDeltaEvent* event, QXTEventSource<QXTransformDeltaEvent>* source) override;
  // Appends the behaviour graph file of node (for activators, containers,
  // doors, movable statics, projectiles and hazards also derived from the
  // base's model path); true when one is found. Nothing without a node.
  virtual bool CollectGraphFiles(NiAVObject* node, PathArray& paths);
  // When the 3D is loaded: a reference without a manager gets one from the
  // graph files of its 3D; with a manager the graphs take the 3D as their
  // target and (not for NPCs) the 3D is updated once at time 0. Nothing for
  // a deleted reference or a root that is not a node.
  virtual void SetupAnimationGraph();
  // When the 3D goes: the manager is dropped (an NPC's manager still held
  // elsewhere is reported as an ANIMATION warning).
  void UnloadAnimationGraphs();
  // One frame of the graphs: each graph of the manager steps by seconds and
  // writes its pose onto the 3D's bones (the caller updates the tree after).
  // Nothing without a manager or for a negative or non-finite time. With
  // jobs, the graphs join that frame batch instead and step when it runs.
  void UpdateAnimationGraphs(float seconds, QXhkbGraphUpdateJobs* jobs = nullptr);
  // With join and the collision in its cell's physics world, every graph
  // takes that world and its ragdoll (if it has one) joins it; otherwise the
  // ragdolls leave their world and the graphs keep none. Nothing without a manager.
  void PlaceGraphRagdolls(bool join);
  // After the 3D took the reference's placement: every graph's character
  // stands where the 3D now stands. Nothing without a manager or 3D.
  void PlaceAnimationGraphCharacters();
  // ---- Multibound volumes (QRNObjectREFRMultiBoundVolume.cpp) ----
  // The corners of the reference's box in model units: the centre of its
  // 3D's "BBX" bound minus (plus) its half extents, else the base object's
  // bounds; false (zero) when neither is set (or the base's are empty).
  bool GetBoundMin(NiPoint3& out) const;
  bool GetBoundMax(NiPoint3& out) const;
  // Whether the 3D's world bound lies wholly inside the volume, or else all
  // eight corners of position + bound minimum and maximum do; false when the
  // 3D has no bound radius.
  bool IsBoundInsideVolume(const QXMultiBound& volume) const;
  // The volume's point test on the position.
  bool IsPositionInside(const QXMultiBound& volume) const;
  // Whether only a vertex test can tell if the 3D lies in the volume: it has
  // geometry and its world bound overlaps the volume without lying wholly inside.
  bool NeedsDeferredMultiBoundCheck(const QXMultiBound& volume) const;
  // One geometry of a 3D with the world transform it had when collected.
  struct PlacedGeometry {
    NiPointer<NiGeometry> m_geometry;
    NiTransform m_world;
  };
  // The geometries of node's tree with their world transforms. UI thread.
  static void CollectPlacedGeometry(NiAVObject* node, std::vector<PlacedGeometry>& out);
  // Counts each geometry's world-space vertices inside shape: with requireAll
  // one outside vertex fails at once; otherwise a geometry fails when fewer
  // than 5 per cent of its vertices are inside, and one whose vertices cannot
  // be read (locked or absent) fails. result becomes true when any geometry
  // was tested; the answer is result when nothing failed. Any thread.
  static bool AreVerticesInsideVolume(const std::vector<PlacedGeometry>& geometry, const QXMultiBoundShape& shape,
                                      bool requireAll, bool& result);
  static bool AreVerticesInsideVolume(NiAVObject* node, const QXMultiBound& volume, bool requireAll, bool& result);
  // The process-wide results of the vertex checks: reference handle to the
  // handle of the marker whose multibound holds it (UI thread).
  static std::unordered_map<uint32_t, uint32_t>& GetMultiBoundTaskMap();
  // ---- The editor's dialog (QRNObjectREFRDialog.cpp) ----
  // The editor installs its dialog code at start-up; a slot left null runs
  // the form's own part only. The dialog runs on the working copy.
  using DialogFunctions = QRNTFormDialogFunctions<QRNObjectREFR, QRNForm>;
  static void SetDialogFunctions(const DialogFunctions& functions);
  bool HandleDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam, INT_PTR* result) override;
  void SetFormDialog(HWND window) override;
  void GetFormDialog(HWND window) override;
  void CloseFormDialog(HWND window) override;

  // ---- The selection marker (QRNObjectREFRSelectionMarker.cpp) ----
  // The 15 separate lines of a box between two corners: its 12 edges (X
  // red, Y green, Z blue, each from alpha 1 at its first corner to alpha 0
  // at its second) and a yellow axis cross through the origin of half size
  // min(10, the box's sizes); with colour given, every line takes it.
  static void BuildBoundsLines(QXNiLinesConstructor& lines, const NiPoint3& first, const NiPoint3& second,
                               const NiColorA* colour);
  // The box node around the reference drawn while it is selected or edited,
  // held by its editor 3D data (made when missing); an existing marker is
  // answered as it is. Multibound and room markers without a primitive use
  // their half extents; two zero corners the base object's bounds. The node
  // is named by the base's model path and blends by source alpha. Null
  // without a base object.
  NiAVObject* BuildSelectionMarker(const NiPoint3& first, const NiPoint3& second);
  // A new box node as BuildSelectionMarker makes it, held by nobody (the
  // caller takes it); null without a base object.
  NiPointer<NiNode> CreateSelectionMarkerNode(const NiPoint3& first, const NiPoint3& second);
  // The marker the editor 3D data holds, or null.
  NiAVObject* GetSelectionMarker() const;
  // Detaches and releases the marker; nothing without one.
  void ReleaseSelectionMarker();
  // ---- Editor support (QRNObjectREFREditor.cpp) ----
  // The position of the editor move data, else the current position.
  void GetEditorMoveData(QRNPoint3& position) const;
  // Store angles (radians) or a position as editor move data, creating
  // ExtraEditorRefMoveData first. Undo and interactive moves read them back.
  void SetEditorMoveAngle(float x, float y, float z);
  void SetEditorMoveData(float x, float y, float z);
  // Stores the radius shown around the reference; 0 removes ExtraEditorTestRadius.
  void SetEditorTestRadius(float radius);
  // Sets or clears the no-alarm bit (0) of the teleport flags; nothing for null.
  static void SetTeleportNoAlarm(TeleportData* teleport, bool on);
  // A temporary reference of the DoorMarker base hands check-out to the
  // reference owning it (its ExtraOwnership form); after a successful
  // TryCheckOut or UndoCheckOut a reference that is not temporary has the
  // Cell View repaint its reference list.
  bool CheckOut(QRNBitArrayFile* checkOutBits, QRNBitArrayFile* versionBits) override;
  bool TryCheckOut() override;
  bool UndoCheckOut(QRNBitArrayFile* checkOutBits) override;
  // Clears the file list, sets the data handler's load context to the master
  // file cell (else the parent cell) and its worldspace, drops the 3D and
  // leaves the cell. Revert puts the reference back into that cell when it
  // succeeds.
  void ClearFileList() override;
  bool Revert() override;
  // Base types 24, 28, 29, 34, 36, 38 or 39 (the render window's filter).
  bool IsFixtureType() const;
  // The WaterCurrentZoneMarker base, or a static or movable static with form flag 0x80000.
  bool IsWaterCurrentZoneReference() const;
  // False for a temporary reference unless its base is DoorMarker or WaterCurrentMarker.
  bool IsEditableReference() const;
  // Whether the render window may move or turn the reference in mode (2 is
  // the edit module's free mode): NPCs and the NorthMarker only in mode 2; a
  // water current zone only with a primitive, a plane (kind 3) outside mode 2.
  bool AllowsEditorTransform(uint32_t mode) const;
  // The primitive marker colour of the base object (RGBA).
  void GetMarkerColor(float (&rgba)[4]) const;
  // Makes a reference of the built-in WaterCurrentMarker in this reference's
  // cell at its place, stores its handle in the water data and links it to
  // this reference (no keyword). The new marker, or null without a cell or base.
  QRNObjectREFR* AddWaterCurrentMarker();
  // The dialog framework hides the edited reference while its working copy
  // is drawn: physics keyframed, 3D app-culled (not a tree), light out of the
  // shadow scene, teleport marker hidden. ShowAfterDialog undoes it and puts
  // the 3D at the reference's place again.
  void HideForDialog();
  void ShowAfterDialog();

  // ---- Markers drawn by the editor (QRNObjectREFRMarkers.cpp) ----
  // Shows (builds and attaches under the 3D root) or hides (detaches and
  // releases) the selection box; then refreshes the starting position and,
  // with the simulation on, makes the physics keyframed while shown.
  // Nothing without a base object or 3D.
  void SetSelectionMarker(bool show);
  // Removes "LRTMarker"; with show and a location ref type adds a 20 x 20 x 10
  // box in its colour centred 20 units above the base's bounds.
  void ShowLocationRefTypeMarker(bool show);
  // Removes "SkyPost" and "SkyPostRad"; with show, for form flag 0x2000 in an
  // exterior cell standing d > 0 above its land: "SkyPostRad" (10 x 10, twice
  // the radius long) and, when d exceeds the radius, "SkyPost" (d - radius
  // long) down to the land.
  void ShowSkyPost(bool show);

  // ---- Copies and duplicates (QRNObjectREFRDuplicate.cpp) ----
  // A new altered reference with a handle: base, angles, position + offset
  // (null: none), scale, ownership, radius, counts, light offsets, primitive,
  // patrol, multibound and occlusion data, distant LOD, flags and scripts.
  // It is in no cell; the caller owns it (Release).
  QRNObjectREFR* CreateCopy(const QRNPoint3* offset);
  // Makes this reference's duplicate (found in the map of source handle ->
  // duplicate handle) point at the duplicates of its partners: enable
  // parent, random teleport marker, links, rooms, occlusion planes, activate
  // parents, linked door and marker, reflections and water lights.
  virtual void FixUpDuplicate(const QXTHashMap<uint32_t, uint32_t>& map);

  // ---- Moving (QRNObjectREFRMove.cpp) ----
  // What a moved reference updates (the reference edit module, undo and redo).
  void OnMoved();
  // A water reference's current marker goes to the water's place, turned
  // into the current's direction and scaled by its speed.
  void PlaceWaterCurrentMarker();
  // The reference's share of moving its cell inside master, a master under
  // version control: only for a reference first of that master when it
  // shares form-ID bit arrays. A persistent reference changes worldspace
  // lists, the position (and a door's marker) shifts by offset, and the
  // reference is checked in through pass and the three bit arrays.
  void MoveWithCell(QRNWorldSpace* oldWorldSpace, QRNWorldSpace* newWorldSpace, const QRNPoint3& offset,
                    QRNFile* master, QRNVersionControl* pass, QRNBitArrayFile* checkOutBits, QRNBitArrayFile* idBits,
                    QRNBitArrayFile* versionBits);
  // The move itself, without the file test or the check-in: the persistent
  // lists, the position and editor move data, a door's marker.
  void ShiftWithCell(QRNWorldSpace* oldWorldSpace, QRNWorldSpace* newWorldSpace, const QRNPoint3& offset);
  // Record the current rotation or position as editor move data before an interactive move.
  void SnapshotMoveAngle();
  void SnapshotMovePosition();

  // ---- Radius spheres (QRNObjectREFRRadiusSpheres.cpp) ----
  // Replace the root's child "RadiusSphere" (the radius, white at alpha 0.5)
  // or "TestRadiusSphere" (the editor test radius, (0.65, 0.75, 0.95, 0.2))
  // by a blended sphere of 10 x 10 segments; a radius of 0 or less leaves
  // none. Nothing without 3D.
  void UpdateRadiusSphere();
  void UpdateTestRadiusSphere();
  // The radius sphere under a 3D root that is not stored yet (a 3D being built).
  void UpdateRadiusSphereUnder(NiAVObject* root);
  // Form flag 0x2000: the reference shows sky post columns instead of its radius sphere.
  static constexpr uint32_t kFlagSkyPost = 0x2000;

  // ---- Link-line batches (QRNObjectREFRLinkLineBatch.cpp) ----
  // Redraws the reference's link lines (graph, occlusion planes, rooms and
  // portals, enable lines, activate lines, spawn container). Inside an open batch a
  // reference already recorded draws nothing; record adds it to the batch.
  void UpdateLinkLines(bool record);

  // ---- Lights in the render window (QRNObjectREFRLightScaling.cpp) ----
  // The render window's light adjustments by a factor: the radius (the
  // shadow-scene light takes it as its radius), the fade (the light's
  // dimmer), and the shadow depth bias (at most 50). Nothing unless the base is a light.
  void ScaleRadius(float factor);
  void ScaleFade(float factor);
  void ScaleShadowDepthBias(float factor);
  // Has the light base build the reference's light on its 3D again
  // (QRNObjectLIGH::RebuildReferenceLight); nothing for a deleted reference or another base.
  void RefreshLight();

  // Initialisation's check of a reference's persistence location (its
  // ExtraLocation other than "PersistAll Location" and "Virtual Location"):
  // the parent cell's location or one of its parents must be it, else a
  // CELLS warning names it. InitItem runs it once the parent cell is
  // initialised; the cell runs it for references initialised before it.
  void CheckPersistenceLocation() const;

  // ---- Accessors (QRNObjectREFRAccessors.cpp) ----
  // Rotation matrix, position and effective scale.
  void GetTransform(NiTransform& out) const;
  // The parent cell's worldspace, else that of the cell GetChildCell
  // answers; null for interiors.
  QRNWorldSpace* GetWorldSpace() const;
  // The parent cell's location; null without a parent cell.
  QRNForm* GetCellLocation() const;
  // The parent cell's location, else the worldspace's (of GetChildCell's
  // cell), else the reference's own ExtraLocation.
  QRNForm* GetLocationOfCell() const;
  // The position and the worldspace (or interior cell); false after "Space
  // on VLTWorldLocation is invalid" when that space is neither.
  bool GetWorldLocation(VLTWorldLocation& out) const;
  // The starting place: the space from the starting world or cell, else the
  // worldspace or the parent cell, else the hint (an exterior cell gives its
  // worldspace); the position and angle recorded at the first move, else
  // the current ones for a reference that cannot move. False without a
  // space, and for a movable reference that never recorded its start.
  bool GetStartingLocation(QRNPoint3& position, QRNPoint3& angle, QRNForm*& space, QRNForm* spaceHint);
  // The angle recorded in ExtraStartingPosition (made from the current place when missing).
  QRNPoint3 GetStartingAngle();
  // The reference's own option (4 read as 0), else the base object's.
  uint32_t GetNavMeshImportOption() const override;
  // The base object's keyword component has it, else the extra data's
  // keyword test (alias keywords, also of the reference it stands for).
  bool HasKeyword(const QRNForm* keyword) const;
  // With a parent cell whose land gives a height under X and Y: the
  // reference moves to that height; false otherwise.
  bool DropToLand();
  // Form-flag switches that mean something only for some bases (nothing,
  // and false, for the others). Settle without physics: 0x20000000.
  void SetDontHavokSettle(bool set);
  bool IsDontHavokSettle() const;
  void SetFlag40000(bool set);
  // NPC bases: 0x200.
  void SetStartsDead(bool set);
  bool IsStartsDead() const;
  // Light bases: 0x200 (the light is built again) and 0x10000.
  void SetLightNeverFades(bool set);
  bool GetLightNeverFades() const;
  void SetLightFlag10000(bool set);
  bool GetLightFlag10000() const;
  // Movable statics: 0x200.
  void SetMovableStaticFlag200(bool set);
  bool GetMovableStaticFlag200() const;
  // Doors: 0x100, and 0x40 (hidden on the local map).
  void SetDoorFlag100(bool set);
  bool GetDoorFlag100() const;
  void SetDoorHiddenOnLocalMap(bool set);
  bool IsDoorHiddenOnLocalMap() const;
  void SetIgnoredBySandbox(bool ignored);
  // Bits of ExtraAction (0x1 without the extra); 0x8 opens a door by default.
  static constexpr uint8_t kActionOpenByDefault = 0x8;
  void SetActionFlag(uint8_t bits);
  void ClearActionFlag(uint8_t bits);
  bool HasActionFlag(uint8_t bit) const;
  // The in-water count in the loaded data: true adds one, false takes one
  // (never below 0); for references neither actors nor doors form flag 0x40
  // follows whether the count is above 0 while it is below 2. Nothing
  // without loaded data. IsInWater: the count is above 0.
  void SetInWater(bool up);
  bool IsInWater() const;
  // The water the reference stands in, kept in the loaded data by the water
  // collision: the highest surface (game units; -FLT_MAX when none) and the
  // water type (null for cell water). Setting does nothing without loaded data.
  float GetInWaterHeight() const;
  QRNForm* GetInWaterType() const;
  void SetInWaterData(float height, QRNForm* waterType);
  // One collidable of the reference found in a water volume: a body (an
  // entity with a physics wrapper) gets the water's buoyancy and damping for
  // dt (VLTWaterCollisionManager::ApplyWaterForces, water height in physics
  // units); true when that counts it in water. False for other collidables.
  virtual bool ProcessInWater(const hkpEntity* collidable, float waterHeight, float dt);
  // Where a character reference would take a water current's force and
  // torque (physics units) for dt; no reference here takes them: false.
  virtual bool ApplyCurrent(const hkVector4& force, const hkVector4& torque, float dt);
  // Sets or clears state bits of the loaded data (nothing without it).
  void SetLoadedStateBits(uint16_t bits, bool set);
  // The base object is the default object "Dragon Land Zone Marker" or "Dragon Crash Zone Marker".
  static constexpr uint32_t kDragonLandZoneMarkerIndex = 29;
  static constexpr uint32_t kDragonCrashZoneMarkerIndex = 30;
  bool IsDragonLandZoneMarker() const;
  bool IsDragonCrashZoneMarker() const;
  // Holds light in ExtraLight with the value 1.0 (the one held before is
  // let go); null removes it.
  void SetLight(NiAVObject* light);
  // The light ExtraLight holds, or null.
  NiAVObject* GetLight() const;
  // The held light leaves the main shadow scene and ExtraLight goes.
  void ReleaseLight();

  // ---- Rooms and portals (QRNObjectREFRRooms.cpp) ----
  // Whether target is reached from this room over the rooms and portals
  // that the room data lists (each reference visited once; stale handles skipped).
  bool IsRoomReachable(const QRNObjectREFR* target);
  // On the portal's side-1 room: turns and places portal on the chosen face
  // of the side-0 room and stretches this room to meet it (see the file).
  void AlignRoomAndPortal(QRNObjectREFR* portal, QRNObjectREFR* sideZeroRoom);
  // Brings the portal, room or multibound that the primitive defines in line
  // with the primitive's extents, position and rotation. Nothing without a primitive.
  void UpdateMarkerShapes();
  // A reference with a box or plane primitive and a multibound node: the
  // node takes a new multibound whose shape the primitive builds anew at the
  // reference's position and rotation. Then an occlusion shape, when there
  // is one, moves to the reference's position and rotation.
  void RebuildMultiBoundShape();
};

// Where a reference stands in the world: its position and its space (a
// worldspace, an interior cell, or null).
struct VLTWorldLocation {
  QRNPoint3 m_position;
  QRNForm* m_space = nullptr;
};

// The dialog lists' sort callback: a null first form compares equal, a null
// second form sorts first, else the editor IDs case-insensitively (-1, 0, 1).
int32_t CompareFormsByEditorID(const QRNForm* first, const QRNForm* second);
// Drives FixUpDuplicate over a duplication (source handle -> duplicate
// handle) and lets the editor's script machine copy the sources' script
// bindings onto the duplicates.
void FixUpDuplicatedReferences(const QXTHashMap<uint32_t, uint32_t>& map);
// The world location's space must be null, a worldspace or an interior cell:
// false after "Space on VLTWorldLocation is invalid" otherwise.
bool CheckWorldLocationSpace(const QRNForm* space);

// The header line of the reference text export:
// "Object\tPos X\tPos Y\tPos Z\tRot X\tRot Y\tRot Z\tScale\r\n". A null file writes nothing.
void WriteReferenceExportHeader(QXFile* file);
