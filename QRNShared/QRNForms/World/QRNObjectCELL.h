#pragma once
// QRNObjectCELL: a cell (form type 60, record CELL), interior or exterior,
// with the references placed in it. Its record: the cell flags (DATA), an
// interior cell's lighting (XCLL, InteriorLightingData) or an exterior
// cell's grid coordinates and land-hide bits (XCLC, ExteriorCellData) with
// its terrain visibility (TVDT) and max-height data (MHDT), the lighting
// template (LTMP), the water height (XCLW) and the cell's extra data. In a
// data file a cell stands in the groups of its kind (IsInTopGroup,
// FillTopGroupHeader) and its record is followed by its children group.
// The cell also keeps the load state with its 3D (a root with nine
// children, built on attach), its land and navmeshes, and the unload steps;
// it owns its references, land, navmeshes and 3D. UI thread only.

#include <cstdint>

#include "QXCore/QXSpinLock.h"
#include <memory>
#include <utility>
#include <unordered_set>
#include <vector>

#include "Platform/Gamebryo/NiColor.h"
#include "Platform/Gamebryo/NiNode.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/FormComponents/QRNFullName.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/QRNTFormDialogFunctions.h"
#include "QRNShared/Pathfinding/NavMesh/NavMeshArray.h"
#include "QRNShared/QRNForms/World/CellAttachProgress.h"
#include "QRNShared/QRNForms/World/InteriorLightingData.h"
#include "QRNShared/QRNForms/World/LoadedCellData.h"
#include "QRNShared/Regions/QRNRegionList.h"
#include "QXCore/QXTArray.h"
#include "QXHavok/phxPlaceableWater.h"
#include "QXSystem/QXPointerHandle.h"

class NavMesh;
class QXhkbGraphUpdateJobs;
class QXMultiBound;
class QXMultiBoundNode;
class QXMultiBoundRoom;
class QXPortalGraph;
class QRNObjectLAND;
struct QRNPoint3;
struct CellGrassEntry;
class QRNRegionObjectBase;
class IDirect3DBaseTexture9;
class IDirect3DDevice9;
class IDirect3DSurface9;
struct RenderTestCamera;
struct RenderTestLimits;
struct RenderTestResult;
class QRNObjectREFR;
class QRNVersionControl;
class QXFile;
struct CellMoveRequest;
class QRNPlaceholderForm;
class QRNWorldSpace;
class TerrainVisibilityData;
class VLTLightingTemplate;

// The max-height data of an exterior cell (MHDT, 1028 bytes): a base height
// and 32 x 32 height steps of 128 units, indexed X column first.
struct MaxHeightData {
  static constexpr uint32_t kSize = 1028;
  float m_baseHeight = 0.0f;
  uint8_t m_heights[32 * 32] = {};
};

// The data of an exterior cell; the max-height and visibility data are
// shared with a working copy of the cell (CopyForm).
struct ExteriorCellData {
  int32_t m_gridX = 0;
  int32_t m_gridY = 0;
  std::shared_ptr<MaxHeightData> m_maxHeight;  // shared with a working copy of the cell
  std::shared_ptr<TerrainVisibilityData> m_terrainVisibility;
  uint8_t m_landHideBits = 0;

  ExteriorCellData();
  ~ExteriorCellData();
  ExteriorCellData(const ExteriorCellData&) = delete;
  ExteriorCellData& operator=(const ExteriorCellData&) = delete;
};

class phxWorld;
class phxWorldM;
class CellMopp;

class QRNObjectCELL : public QRNForm, public QRNFullName {
 public:
  static constexpr uint16_t kCellFlagInterior = 0x1;
  static constexpr uint16_t kCellFlagHasWater = 0x2;
  // Exteriors: fast travel from here is forbidden; interiors: it is allowed.
  static constexpr uint16_t kCellFlagFastTravel = 0x4;
  static constexpr uint16_t kCellFlagUseSkyLighting = 0x100;
  // Group types of the data file layout that hold cells and their children.
  static constexpr uint32_t kGroupTop = 0;
  static constexpr uint32_t kGroupWorldChildren = 1;
  static constexpr uint32_t kGroupInteriorBlock = 2;
  static constexpr uint32_t kGroupInteriorSubBlock = 3;
  static constexpr uint32_t kGroupExteriorBlock = 4;
  static constexpr uint32_t kGroupExteriorSubBlock = 5;
  static constexpr uint32_t kGroupCellChildren = 6;
  static constexpr uint32_t kGroupPersistentChildren = 8;
  static constexpr uint32_t kGroupTemporaryChildren = 9;

  // Load states of the cell's 3D.
  enum LoadState : uint8_t {
    kLoadStateNone = 0,       // never loaded
    kLoadStateUnloaded = 1,   // unloaded by the data handler
    kLoadStateBuilding = 3,   // its 3D is being built
    kLoadStateDetached = 4,   // its 3D exists but is detached
    kLoadStateDetaching = 5,  // being detached
    kLoadStateAttached = 6,   // its 3D hangs under the world root
    kLoadStateActive = 7,     // attached and active (per-frame updates run)
  };
  // Children of the cell's 3D root, in this order.
  enum ChildNode : uint32_t {
    kActorNode = 0,
    kMarkerNode = 1,
    kLandNode = 2,
    kStaticNode = 3,
    kDynamicNode = 4,
    kOcclusionPlaneNode = 5,
    kPortalNode = 6,
    kMultiBoundNode = 7,
    kCollisionNode = 8,
    kChildNodeCount = 9,
  };

  QRNObjectCELL();
  // Destroys the cell's references, land and navmeshes.
  ~QRNObjectCELL() override;

  // ---- Record ----
  // Frees the cell data, leaves the lighting template and empties the extra data.
  void FreeFormData() override;
  // Reads one CELL record; false when the current record is not a cell.
  // Sub-records of the other kind of cell are ignored; nothing is read past
  // a sub-record.
  bool Load(QRNFile* file) override;
  // EDID, FULL, DATA, XCLL or XCLC, TVDT, MHDT, LTMP, XCLW, the extra data;
  // compressed. Another user's interior cell under version control is
  // written as its header and EDID only.
  void SaveData() override;
  // The record, then the header of its children group (type 6), which the
  // children's records fill; false for a deleted or temporary cell.
  bool SaveRecord(QRNFile* file) override;
  bool SaveForm(QRNFile* file) override;
  // The children writer, after the record and its children group header:
  // the cell's persistent references, its land, its navmeshes and its
  // temporary references, each through the data handler's save into the
  // active file. A reference is left out when it is temporary, when it is
  // deleted and no master file gave it, or when it is persistent in an
  // ordinary exterior cell (the worldspace's persistent cell writes it).
  void SaveReferenceRecords(QRNFile* file);
  // After all files are loaded (QRNObjectCELLInit.cpp): once per load the
  // extra data, the name and the lighting template; on every call the checks
  // and repairs that the "...OnInit:General" settings ask for, and the
  // references and navmeshes not initialised yet. Problems are warnings.
  void InitItem() override;
  // The sort order of records in a file: interior cells by block, sub-block
  // and form ID; exterior cells after their worldspace, the persistent cell
  // first, then by block, sub-block and form ID; a cell before its children.
  bool FormTypeBelow(const QRNForm* other) const override;
  bool PrecedesGroup(const QRNRecordHeader* groupHeader) const override;
  // Whether the group holds the cell (nested allowed when anywhere is set):
  // the CELL top group, block (2) and sub-block (3) of an interior cell; the
  // worldspace's groups, its children (1), block (4) and sub-block (5) of an
  // exterior cell (the persistent cell directly in the children group).
  bool IsInTopGroup(const QRNRecordHeader* groupHeader, bool anywhere, bool currentOnly) const override;
  void FillTopGroupHeader(QRNRecordHeader* header, const QRNRecordHeader* parent) const override;
  bool IsDifferentForm(QRNForm* other) override;
  void SetAltered(bool altered) override;
  // An exterior cell without an editor ID answers "Wilderness".
  const char* GetFormEditorID() const override;
  // "'%s' (%08X)" for an interior cell; an exterior cell adds its grid and
  // worldspace ("Persistent cell " first for the persistent cell), or
  // " Invalid WorldSpace" when it has none.
  void GetDescription(char* buffer, uint32_t size) const override;
  const char* GetFullName() const override { return QRNFullName::GetFullName(); }
  // Form types 61-70 (references), 72 (landscape) and 73 (navmesh).
  static bool IsCellChildFormType(uint8_t formType);
  // The cell whose children groups hold a cell child: a reference's cell
  // (QRNObjectREFR::GetChildCell), a landscape's cell, a navmesh's parent; else null.
  static const QRNObjectCELL* GetCellOfChild(const QRNForm* form);

  // The form type a form is ordered by among other types in a save: WRLD for
  // an exterior cell of a worldspace, else its own.
  static uint8_t GetSaveOrderType(const QRNForm* form);
  // Group labels: interior (form index % 10, (form index % 100) / 10);
  // exterior the packed grid of group types 4 and 5 (0 without exterior data).
  uint32_t GetBlockNumber() const;
  uint32_t GetSubBlockNumber() const;
  // The cell flags of a DATA sub-record (one byte, or a u16; 0 when empty)
  // and the grid X and Y that lead an XCLC sub-record (false when shorter
  // than 8 bytes), of a file that is byte-swapped when swap is set.
  static uint16_t ParseCellFlags(const uint8_t* data, uint32_t size, bool swap);
  static bool ParseGridCoordinates(const uint8_t* data, uint32_t size, bool swap, int32_t* x, int32_t* y);

  bool IsInterior() const { return (m_cellFlags & kCellFlagInterior) != 0; }
  bool IsPersistentCell() const { return IsPersistent(); }
  // Sets or clears cell flag 0x1.
  void SetInterior(bool interior);
  // Makes the cell an exterior cell of the worldspace (CellWorldSpaceCache); returns it.
  QRNWorldSpace* SetWorldSpace(QRNWorldSpace* worldSpace);
  // The exterior cell's worldspace (the cache first, else found among the
  // data handler's worldspaces and cached), or null.
  QRNWorldSpace* GetWorldSpace() const;
  // Grid coordinates; 0 for an interior cell or one without exterior data.
  // The label of the group block the cell's records go in: an interior's
  // (form ID low 24 bits mod 100) / 10, an exterior's sub-block of its grid
  // square ((x >> 3) << 16 | (y >> 3) & 0xFFFF).
  uint32_t GetBlockLabel() const;
  int32_t GetGridX() const;
  int32_t GetGridY() const;
  // Stores both (exterior cells; the exterior data is made when missing).
  void SetGridCoordinates(int32_t x, int32_t y);
  // Replaces the cell data by a fresh record of the cell's kind: lighting
  // defaults for an interior cell, zeroes for an exterior one.
  void AllocateCellData();
  // The cell data as exterior (exterior only) or lighting data (interior only); null otherwise.
  ExteriorCellData* GetExteriorData() const { return IsInterior() ? nullptr : m_exterior.get(); }
  InteriorLightingData* GetLightingData() const { return IsInterior() ? m_lighting.get() : nullptr; }
  // Exterior only: whether the world point lies in the cell (NaN and
  // coordinates outside the grid range lie in no cell).
  bool IsPointInCell(float x, float y) const;
  // Exterior cells with max-height data: true, with inside set when the
  // point lies in the cell and then the maximum height there; false without data.
  bool GetMaxHeightAt(float x, float y, float* height, bool* inside) const;
  // Land-hide bit n (0-7) of an exterior cell.
  void SetLandHideBit(uint32_t bit, bool set);
  bool IsLandHideBitSet(uint32_t bit) const;
  // Water height; 2^31 and above mean not set (FLT_MAX at construction).
  float GetWaterHeightValue() const { return m_waterHeight; }
  void SetWaterHeightValue(float height) { m_waterHeight = height; }
  // An XCLW value as stored: below 2^31 rounded to a whole number (halves
  // away from zero on the positive side only: 12.6 gives 13, -12.6 gives -12).
  static float RoundWaterHeight(float value);
  ExtraDataList& GetExtraDataList() { return m_extraData; }
  const ExtraDataList& GetExtraDataList() const { return m_extraData; }

  // ---- Lighting ----
  // The template; setting it (not on a temporary copy) moves the cell from
  // the old template's users to the new one's.
  VLTLightingTemplate* GetLightingTemplate() const { return m_lightingTemplate; }
  void SetLightingTemplate(VLTLightingTemplate* lightingTemplate);
  // The form ID read from LTMP until InitItem resolves it (0 none).
  uint32_t GetLightingTemplateID() const;
  void SetLightingInheritFlags(uint32_t mask, bool set);
  bool IsLightingInherited(uint32_t mask) const;
  // The effective values: a group whose inherit bit is set comes from the
  // template when there is one. Without lighting data colours, rotations and
  // distances are 0, directional fade, fog power and fog max 1.0.
  uint32_t GetAmbientColor() const;
  uint32_t GetDirectionalColor() const;
  uint32_t GetFogNearColor() const;
  uint32_t GetFogFarColor() const;
  float GetFogNear() const;
  float GetFogFar() const;
  int32_t GetDirectionalRotationXY() const;
  int32_t GetDirectionalRotationZ() const;
  float GetDirectionalFade() const;
  float GetFogClipDistance() const;
  float GetFogPower() const;
  float GetFogMax() const;
  float GetLightFadeBegin() const;
  float GetLightFadeEnd() const;
  NiColor GetAmbientColorVector() const;
  NiColor GetDirectionalColorVector() const;
  NiColor GetFogNearColorVector() const;
  NiColor GetFogFarColorVector() const;
  // The effective directional-ambient block (the template's own block when inherited).
  DirectionalAmbientColors GetDirectionalAmbientColors() const;
  // The seven colours (six axes, specular) as vectors and the Fresnel power;
  // without lighting data a fixed grey and 1.0.
  void GetDirectionalAmbientColorVectors(NiColor (&colors)[7], float* fresnelPower) const;
  // Setters of the cell's own values: interior cells without flag 0x100 only;
  // the rotations clamp to 360.
  void SetAmbientColor(uint32_t color);
  void SetDirectionalColor(uint32_t color);
  void SetFogNearColor(uint32_t color);
  void SetFogFarColor(uint32_t color);
  void SetFogNear(float value);
  void SetFogFar(float value);
  void SetDirectionalRotationXY(int32_t degrees);
  void SetDirectionalRotationZ(int32_t degrees);
  void SetDirectionalFade(float value);
  void SetFogClipDistance(float value);
  void SetFogPower(float value);
  void SetFogMax(float value);
  void SetLightFade(float begin, float end);

  // Puts a reference with a base object into the cell (a second add of the
  // same one is reported, "Duplicate Ref", and ignored), out of the cell it
  // was in. Its parent becomes this cell, except for the worldspace's
  // persistent cell, which only holds it (ExtraPersistentCell). A reference
  // of a file that shares its IDs records the cell it left as its master-file
  // cell (cleared when it comes back). Marks the cell altered unless a data
  // file is being loaded or saved or the reference is temporary or persistent.
  void AddReference(QRNObjectREFR* reference);
  // Takes the reference out of the array (not destroyed); its parent becomes
  // null (the persistent cell clears its link instead). A reference neither
  // temporary nor persistent marks the cell altered, unless the data handler
  // clears its data or a data file is being loaded or saved. False for null.
  bool RemoveReference(QRNObjectREFR* reference);
  // Resolves the handle (a stale one gives null) and removes that reference.
  bool RemoveReferenceByHandle(const QXPointerHandle<QRNObjectREFR>& handle);
  // Under the lock: the references whose base object is a light (form type 31).
  uint32_t CountLights() const;
  // Shows or hides the water-current display of every reference
  // (QRNObjectREFR::DrawWaterCurrentGeometry), last to first, without the lock.
  void ShowWaterCurrents(bool show);
  // What ForEachReference calls: 1 goes on with the next reference, anything else stops.
  class IReferenceFunctor {
   public:
    virtual ~IReferenceFunctor() = default;
    virtual uint32_t Visit(QRNObjectREFR* reference) = 0;
  };
  // Calls the functor on each reference from the last to the first (empty slots skipped) under the lock.
  void ForEachReference(IReferenceFunctor& functor) const;
  // The worldspace's persistent cell (flag 0x400) only, under the lock: each
  // reference also goes into the loaded exterior cell at its position (grid
  // = coordinate >> 12); a position that is NaN or lies outside the grid
  // range goes nowhere.
  void DistributePersistentReferences(QRNWorldSpace* worldSpace);
  // The persistent cell only: each reference without a parent cell whose position lies in the exterior cell joins it.
  void CollectPersistentReferences(QRNObjectCELL* exteriorCell);
  uint32_t GetReferenceCount() const { return m_references.GetSize(); }
  QRNObjectREFR* GetReferenceAt(uint32_t index) const {
    return index < m_references.GetSize() ? m_references[index] : nullptr;
  }
  // Whether the cell belongs to the loaded data (an interior of the data
  // handler, a cell or the persistent cell of a worldspace the handler
  // holds): then each entry of its reference array counts toward the
  // reference's base object. The data handler and the worldspace set it as
  // the cell joins and leaves; every change of the array reports itself.
  bool CountsReferenceUses() const { return m_countsReferenceUses; }
  void SetCountsReferenceUses(bool counts);

  uint16_t GetCellFlags() const { return m_cellFlags; }
  // Sets or clears cell flag bits (0x1 through SetInterior).
  void SetCellFlag(uint16_t flag, bool set) {
    m_cellFlags = set ? uint16_t(m_cellFlags | flag) : uint16_t(m_cellFlags & ~flag);
  }

  // ---- Load state and 3D ----
  uint8_t GetLoadState() const { return m_loadState; }
  void SetLoadState(uint8_t state) { m_loadState = state; }
  // False for null; true in states 6 and 7; in states 3 to 5 true unless strict.
  static bool IsLoaded(const QRNObjectCELL* cell, bool strict);
  // The root of the cell's 3D, or null.
  NiNode* Get3D() const { return m_root; }
  // Hangs debug geometry under the cell's 3D root; without 3D nothing happens.
  void AttachDebugGeometry(NiAVObject* geometry);
  // Child 0-8 of the root, or the children of node 4 ("DynamicNode") for
  // 11-13; null otherwise and while the cell has no 3D.
  NiNode* GetCellChildNode(uint32_t index) const;
  NiNode* GetLightMarkerNode() const;
  NiNode* GetSoundMarkerNode() const;
  // The frames UpdateLoadedCell ran in state 7, and the last frame's time.
  uint32_t GetFrameUpdateCount() const { return m_frameUpdates; }
  float GetLastFrameSeconds() const { return m_lastFrameSeconds; }
  // Puts a reference's 3D under the node of its kind (actors, statics, dynamic objects).
  void AddReference3D(QRNObjectREFR* reference);
  // Records a node type's visibility and applies it to the built 3D.
  void SetNodeTypeVisible(bool visible, uint32_t nodeType);
  // Under the lock, every reference last to first: on rebuilds its light
  // (QRNObjectREFR::RefreshLight) unless the editor hides it; off takes its
  // light out of the shadow scene (QRNObjectREFR::ReleaseLight).
  void UpdateReferenceLights(bool on);
  // The scene light of every reference the editor does not hide, built again
  // (UpdateReferenceLights(true)); flag is passed by the callers and unused.
  void RebuildSceneLights(bool /*flag*/) { UpdateReferenceLights(true); }
  // Rebuilds the light assignments of the cell's 3D (counted; the renderer's lights come later).
  void RefreshLighting(bool flag);
  uint32_t GetLightingRefreshCount() const { return m_lightingRefreshes; }
  // Switches the marker references' 3D (the markers' own step of the world's marker switch).
  void SetMarkerReferencesHidden(bool hidden);

  // ---- Local map ----
  // The cell the editor leaves out of its cell lists and of local map
  // generation: the navmesh generation cell (form ID 0x25).
  static constexpr uint32_t kNavMeshGenCellID = 0x25;
  bool IsHiddenInCellLists() const { return GetFormID() == kNavMeshGenCellID; }
  // Where the cell's local map texture goes: GetLocalMapFolder and the file
  // name of GetExteriorLocalMapName or GetInteriorLocalMapName without it.
  // False, with both emptied, when either does not fit.
  bool GetLocalMapPath(char* folder, uint32_t folderSize, char* fileName, uint32_t fileNameSize) const;
  // Saves a rendered local map (a DDS file) under GetLocalMapPath, creating
  // ".\Data\Textures\", ".\Data\Textures\Maps\" and the map folder when
  // missing. False for a null texture or when the file cannot be written.
  bool SaveLocalMap(IDirect3DBaseTexture9* texture) const;

  // ---- Land ----
  QRNObjectLAND* GetLand() const { return m_land; }
  // The exterior cell's land, a new empty one when missing; null for interior and persistent cells.
  QRNObjectLAND* GetOrCreateLand();
  // The land record read for this cell: the cell's land, created when missing (any cell).
  QRNObjectLAND* EnsureLand();
  // The cell's navmeshes (counted). A navmesh without a pathing cell of its
  // own gets the cell's.
  void AddNavMesh(const QXTSmartPointer<NavMesh>& navMesh);
  uint32_t GetNavMeshCount() const { return m_navMeshes.GetCount(); }
  // The navmesh at index, held by the cell (no reference taken); null past the end.
  NavMesh* GetNavMeshAt(uint32_t index) const { return m_navMeshes.PeekNavMesh(index); }
  // The cell has its automatic water (set when it is made on attachment,
  // cleared when the unloaded cell lets it go): one per cell.
  bool HasJoinedAutoWater() const { return m_joinedAutoWater; }
  void SetJoinedAutoWater(bool joined) { m_joinedAutoWater = joined; }

  // ---- Queued reference counts (the model loader's, interlocked) ----
  // Counts of a loaded cell (one with loaded data): the model loader's
  // thread and the UI thread change them; a decrement never takes a count
  // below 0 (compare-exchange, so no concurrent increment is lost). Without
  // loaded data an increment is reported ("Incrementing QueuedRefCount on
  // unloaded cell.") and changes nothing, a decrement does nothing and the
  // counts read 0; they start at 0 with the loaded data.
  void IncrementQueuedRefCount();
  void DecrementQueuedRefCount();
  int32_t GetQueuedRefCount() const;
  void IncrementCriticalQueuedRefCount();
  void DecrementCriticalQueuedRefCount();
  int32_t GetCriticalQueuedRefCount() const;
  // Reports the assertion of an increment on a cell without loaded data (the model loader asks before queueing).
  void CheckQueuedRefCountAllowed() const;
  // Whether the loaded data's expiry stamp lies before the millisecond time
  // counter (unsigned; the stamp 0xFFFFFFFF never expires); false without
  // loaded data. An exterior cell's stamp is set to 2 s after its attach.
  bool IsExpired() const;
  // The loaded data's expiry stamp in milliseconds of the time counter (0xFFFFFFFF: never).
  uint32_t GetExpiry() const { return m_expiry; }

  // The process-wide cell reference lock over the reference arrays of all
  // cells: recursive per thread (enter as often as leave); waiting threads
  // spin with yields, then 1 ms sleeps. Held while a cell's reference list
  // or 3D is edited; a cell is never unloaded while it is held.
  static void CellRefLockEnter();
  static void CellRefLockLeave();
  // Whether any thread holds the lock (read without locking).
  static bool IsCellRefLockHeld();

  // ---- Unload steps ----
  bool IsAttached() const { return m_attached; }
  void SetAttached(bool attached) { m_attached = attached; }
  bool IsUnloading() const { return m_unloading; }
  void SetUnloading(bool unloading) { m_unloading = unloading; }
  // A cell marked to stay loaded keeps its contents through the data handler's unload.
  bool IsMarkedToStayLoaded() const { return m_stayLoaded; }
  void SetMarkedToStayLoaded(bool stay) { m_stayLoaded = stay; }
  // Cancels the queued model loads of the cell's references, takes every
  // reference's 3D away and drops the cell's 3D; state 1.
  void Release3D();
  // Release3D's release of each reference's 3D (last queued state kept),
  // from index next on, in runs until the deadline (performance counter) has
  // passed; true when every reference is done. A detached cell may release
  // its references' 3D this way ahead of its unload: a reference without 3D
  // is queued again when its cell attaches. UI thread.
  bool ReleaseReferences3D(uint32_t& next, uint64_t deadline);
  void ReleaseReferencesLoadedData();
  void ReleaseCollisionData() { m_unloading = true; }
  // Releases the cell's loaded scene data (the world is cleared).
  void UnloadSceneData() { Release3D(); }

  // The cell's edit check before the cell and its contents change: false,
  // after the box "Operation Failure" naming the first holder, when the
  // cell, its land, a navmesh or a reference is checked out by another user.
  bool CanAlterWithChildForms() const;

 private:
  static void DecrementNotBelowZero(int32_t* count);
  // Appends under the held lock; false (reported) when the reference is in the array already.
  bool AppendReference(QRNObjectREFR* reference);
  // Reports an entry of the array that came or went to the reference's base use count.
  void CountReferenceEntry(QRNObjectREFR* reference, int32_t change) const;
  void OpenChildrenGroup(QRNFile* file) const;
  bool LightingFromTemplate(uint32_t mask) const;
  void LoadDataFlags(QRNFile* file);
  void LoadMaxHeightData(QRNFile* file);
  bool WritesOnlyHeader() const;

  uint16_t m_cellFlags = 0;
  std::unique_ptr<InteriorLightingData> m_lighting;  // interior cells
  std::unique_ptr<ExteriorCellData> m_exterior;       // exterior cells
  ExtraDataList m_extraData;
  float m_waterHeight;
  VLTLightingTemplate* m_lightingTemplate = nullptr;
  uint32_t m_lightingTemplateID = 0;  // LTMP as read, until InitItem resolves it
  NavMeshArray m_navMeshes;
  QXTArray<QRNObjectREFR*> m_references;
  bool m_attached = false;
  bool m_unloading = false;
  bool m_stayLoaded = false;
  uint8_t m_loadState = kLoadStateNone;
  mutable QXSpinLock m_grassLock;
  bool m_countsReferenceUses = false;
  bool m_joinedAutoWater = false;
  NiNodePtr m_root;
  QRNObjectLAND* m_land = nullptr;  // owned
  int32_t m_queuedReferences = 0;
  int32_t m_criticalQueuedReferences = 0;
  bool m_hasLoadedData = false;  // read by the model loader's thread
  uint32_t m_expiry = 0xFFFFFFFFu;
  uint32_t m_frameUpdates = 0;
  float m_lastFrameSeconds = 0.0f;
  // The running time the cell's 3D controllers see: the sum of the frames' steps.
  double m_controllerSeconds = 0.0;
  uint32_t m_lightingRefreshes = 0;
  uint32_t m_hiddenNodeTypes = 0;  // node types recorded hidden for this cell

 public:
  // ---- Duplicate references (QRNObjectCELLDuplicates.cpp) ----
  // Two references duplicate each other when they share the base object, each
  // position coordinate differs by less than 1.0 and each angle by less than
  // one degree.
  static bool AreDuplicates(const QRNObjectREFR* a, const QRNObjectREFR* b);
  // Marks deleted the references of this cell that duplicate kept, keeping the
  // persistent, used or named one of each pair (named and used duplicates are
  // only reported, DEFAULT, without boxes); the number deleted. 0 for null.
  uint32_t DeleteDuplicatesOf(QRNObjectREFR* kept);
  // DeleteDuplicatesOf for every reference that is not deleted and whose base
  // is neither DoorMarker nor TravelMarker, last to first; the sum.
  uint32_t DeleteAllDuplicates();

  // ---- Regions ----
  // The regions that cover the cell (not owned); made when asked and absent.
  QRNRegionList* GetRegionList(bool create) {
    if (m_regionList == nullptr && create) m_regionList = std::make_unique<QRNRegionList>();
    return m_regionList.get();
  }

 private:
  std::unique_ptr<QRNRegionList> m_regionList;

 public:
  // ---- Registrations of the loaded cell ----
  // What the cell keeps about its placed references while its 3D exists
  // (made with the 3D, dropped with it); null otherwise.
  LoadedCellData* GetLoadedData() const { return m_loadedData.get(); }
  // Each does nothing without loaded data or for a stale handle. An animated
  // light needs its 3D root to be a node ("Anim ref being added too soon, or
  // ref is invalid" otherwise); one whose base's bound radius exceeds 3000
  // is a large one too.
  void AddAnimatedLight(const QXPointerHandle<QRNObjectREFR>& handle);
  void AddAttachedAnimatedLight(const QXPointerHandle<QRNObjectREFR>& handle);
  void RemoveAnimatedLight(const QXPointerHandle<QRNObjectREFR>& handle);
  // A flickering or pulsing light reference: an animated light whose light
  // the frame update also animates (among the attached ones, once).
  void AddAnimatedReference(const QXPointerHandle<QRNObjectREFR>& handle);
  // Needs the reference's 3D: a light reference enters the light node map;
  // another with an emittance source the emittance map under that source
  // (replacing an earlier reference of the same source).
  void AddEmittanceReference(const QXPointerHandle<QRNObjectREFR>& handle);
  void RemoveEmittanceReference(const QXPointerHandle<QRNObjectREFR>& handle);
  void AddWaterReference(const QXPointerHandle<QRNObjectREFR>& handle);
  void RemoveWaterReference(const QXPointerHandle<QRNObjectREFR>& handle);
  // Needs the reference's 3D; true when appended (the decals then need an update).
  bool AddDecalReference(const QXPointerHandle<QRNObjectREFR>& handle);
  void RemoveDecalReference(const QXPointerHandle<QRNObjectREFR>& handle);

 private:
  void AddEmittanceReference(QRNObjectREFR* reference);
  // The frame's light-node step: every light reference's light colour from its base and emittance source.
  void UpdateLightNodeColors();
  void AddWaterReference(QRNObjectREFR* reference);
  // An occlusion plane marker's shape from its primitive (plane or box; others make none), at its place.
  static void CreateOcclusionShape(QRNObjectREFR* reference);
  void AddDecalReference(QRNObjectREFR* reference);

  std::unique_ptr<LoadedCellData> m_loadedData;

 public:
  // ---- The editor's dialog (QRNObjectCELLDialog.cpp) ----
  // The dialog code (the Cells window) lives in the editor, which installs
  // it at start-up; without it the slots do the form's part only.
  using DialogFunctions = QRNTFormDialogFunctions<QRNObjectCELL, QRNForm>;
  static void SetDialogFunctions(const DialogFunctions& functions);
  bool HandleDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam, INT_PTR* result) override;
  void SetFormDialog(HWND window) override;
  void GetFormDialog(HWND window) override;
  void CloseFormDialog(HWND window) override;

 public:
  // ---- Portals and collision display (QRNObjectCELLPortals.cpp) ----
  // The cell's broken portals reported as warnings: DetectBrokenPortals.
  uint32_t CheckPortals();
  // Hands the cell's collision node to the physics world's collision display, or takes it away.
  void RefreshCollisionGeometry(phxWorld* world, bool show);
  // ---- Rooms, portals and multibounds (QRNObjectCELLRooms.cpp) ----
  // An interior cell's own portal graph, made with its loaded data (its cell
  // field the cell's form ID); without loaded data "trying to create portal
  // graph on cell too soon" is reported and null answered. Exterior cells
  // keep none (null).
  QXPortalGraph* CreatePortalGraph();
  QXPortalGraph* GetPortalGraph() const;
  // The maps between multibound and room markers (handle values) and their
  // nodes, in the loaded data; without it the assertion is reported and null answered.
  LoadedCellData::MultiBoundRefMap* GetMultiboundRefMap() const;
  LoadedCellData::MultiBoundNodeMap* GetMultiboundNodeMap() const;
  // The multibound node (or room) of a multibound or room marker, made on
  // first use and entered in both maps; null for other references, stale
  // handles, a cell without loaded data and joined rooms. A joined room is
  // appended to its master room's joined list unless joinOnly is set.
  QXMultiBoundNode* GetOrCreateMultiBoundNode(const QXPointerHandle<QRNObjectREFR>& handle, bool joinOnly);
  // The map's node of the marker, else GetOrCreateMultiBoundNode(handle, false).
  QXMultiBoundNode* GetMultiBoundNode(const QXPointerHandle<QRNObjectREFR>& handle);
  // Hangs every mapped node without a parent under "MultiBoundNode Node".
  void AttachLooseMultiBoundNodes();
  // The room of a master room marker that is not deleted (ExtraRoom), built
  // from the marker's data on first use and then linked with the rooms of
  // its room list both ways; null for anything else.
  static QXMultiBoundRoom* GetOrCreateRoomNode(const QXPointerHandle<QRNObjectREFR>& handle);
  // The multibound of a multibound or room marker that is not deleted (kept
  // by its ExtraMultiBound node), built from the marker's data on first use; null otherwise.
  static QXMultiBound* GetOrCreateMarkerMultiBound(const QXPointerHandle<QRNObjectREFR>& handle);
  // A room marker is a master room without room data, with the data's flag
  // set or with an empty room list; else it is joined to the first room listed.
  static bool IsMasterRoom(const QRNObjectREFR* marker);

 private:
  // The marker steps of placing a room or portal marker's 3D.
  void PlaceRoomMarker(QRNObjectREFR* reference);
  void PlacePortalMarker(QRNObjectREFR* reference);
  // The removal step of plane markers: linked planes forget the reference.
  static void UnlinkOcclusionPlanes(QRNObjectREFR* reference);

 public:
  // The removal step of multibound markers (and of their deletion in the
  // editor): the marker's multibound node leaves the maps and the scene, and
  // what it held goes back under the node's parent.
  void DropMultiBound(QRNObjectREFR* reference);

 private:
  // A room or portal marker that leaves the cell takes its room or portal
  // out of the portal graph and out of the portals and rooms that name it,
  // so that none of them keeps a pointer to it.
  void UnlinkRoomOrPortal(QRNObjectREFR* reference);

 public:
  // ---- Initialisation, duplication and emptiness (QRNObjectCELLInit.cpp) ----
  // Form flag of an interior cell where the player cannot wait.
  static constexpr uint32_t kFlagCannotWait = 0x80000;
  // The number of cells whose once-per-load initialisation runs now (any thread reads it).
  static int32_t GetInitializingCellCount();
  // A copy of an exterior cell with its land, its navmeshes that are not
  // deleted and its references (persistent ones only from a persistent
  // cell; working copies never), each copy marked altered; null for interior cells.
  QRNForm* CreateDuplicate(bool makeEditorID, QRNDuplicateMap* map) override;
  // Cell flag 0x4 read the way of the cell's kind (set forbids for exteriors,
  // clear forbids for interiors); an exterior without the flag asks its worldspace.
  bool CannotFastTravel() const;
  // Stores the fast-travel bit (0x4) the way of the cell's kind: as given for exteriors, inverted for interiors.
  void SetCannotFastTravel(bool cannot);
  // Form flag 0x20000: the cell is off limits.
  static constexpr uint32_t kFlagOffLimits = 0x20000;
  bool IsOffLimits() const { return (GetFlags() & kFlagOffLimits) != 0; }
  void SetOffLimits(bool offLimits);
  // Interiors only: form flag 0x80000.
  void SetCannotWait(bool cannot);
  // An interior's own flag; an exterior asks its worldspace (flag bit 19; false without one).
  bool CannotWaitHere() const;
  // Nothing worth keeping: no references, no land data, no fast-travel or
  // wait limits, no interior water, no name, no sky region, image space,
  // water type or music, no water height; then true exactly without an editor ID.
  bool IsEmptyCell() const;

 private:
  void InitOnce();
  void CheckDanglingCell() const;
  // Initialises the references not initialised yet (last to first, under
  // the lock); those lying outside an exterior cell other than the
  // worldspace's persistent cell go to misplaced, the most recent first.
  void InitReferences(QXTArray<QRNObjectREFR*>& misplaced);
  void FixMisplacedReferences(const QXTArray<QRNObjectREFR*>& misplaced);
  void CheckGridCoordinates();
  void CheckRegions();
  // A hand-set location that the cell's encounter zone overrides is reported.
  void CheckHandTaggedLocation() const;
  // Once the cell's own location is resolved: the persistence location check
  // of the references that were initialised before the cell.
  void CheckEarlyReferencesPersistence() const;

 public:
  // ---- 3D, attaching and detaching (QRNObjectCELL3D.cpp) ----
  // Kinds of hidden cell nodes: bit n hides node kind n (the nine children,
  // 9 and 10 the light and sound marker nodes, 11-13 the editor nodes under
  // "DynamicNode", which itself is always shown).
  static uint32_t GetHiddenKindBit(uint32_t kind);
  // The cell's 3D root, built on first use: a multibound node named
  // "Cell \"<editor ID>\" (Interior) " or "Cell \"<editor ID>\" (x, y) " with
  // its nine children, the loaded data and the cell's physics (load state 3
  // while it is built, then 4). Every call makes "Collision Node" follow
  // the collision-geometry display and makes sure of the portal graph.
  NiNode* Create3D();
  // Attaches the root under parent (load state 6): the cell's collision for
  // an exterior cell, its portal graph, and its references' registrations
  // (plain doors as navmesh obstacles, lights built unless the editor hides them).
  // Sends the attach events 0 and 1.
  void AttachCell(NiNode* parent);
  // Sends attach event 1 again for a loaded cell (load state 6 or 7), so
  // that its listeners take it in afresh after a reload.
  void NotifyAttached();
  // Queues the references' models or places their loaded 3D (markers
  // first), adds the cell's collision when asked; load state 7.
  void FinishAttach(bool withCollision);
  using AttachProgress = CellAttachProgress;
  // FinishAttach in parts: goes on from progress and returns once the
  // performance counter has passed deadline (checked between runs of
  // references); true when the cell is active. The result is the same as
  // one FinishAttach. UI thread.
  bool FinishAttachPart(bool withCollision, AttachProgress& progress, uint64_t deadline);
  // For a cell in state 6 or 7 only: detach events 2 and 3, load state 5,
  // then 4; the references' lights and door obstacles go, the cell's
  // collision when asked.
  void DetachCell(bool removeCollision);
  // Drops the loaded data and the cell's physics; load state 1, then 0.
  void ClearLoadedState();
  // Frees the loaded data (with the root, detached from its parent).
  void DestroyLoadedData();
  // Under the lock, every reference's 3D loses the cell's 3D (Set3D with null).
  void DisableReferences3D();
  // Sets the cull flag of the 3D of the references under the multibound
  // nodes of "MultiBoundNode Node" by kind (0 NPCs, 1 or 7 markers, 3 other
  // objects, 4 non-lights); other kinds do nothing.
  void SetMarkerNodesCulled(bool culled, uint32_t kind);
  // The per-frame update of a loaded cell (time: the frame's step in
  // seconds): an attached interior steps its world, the root updates at the
  // cell's running time (the sum of the steps), animated lights whose handle no
  // longer resolves leave their lists (the others' 3D outside "DynamicNode"
  // updates for the time), then QueueDecals.
  void UpdateLoadedCell(float time);
  // A reference's update from the grid: its animation graphs run for the time
  // (with jobs: they join that frame batch, which the caller runs).
  void UpdateReference(QRNObjectREFR* reference, float time, QXhkbGraphUpdateJobs* jobs = nullptr);
  // A scene object handed to the cell hangs under its "DynamicNode"; false
  // without the cell's 3D or without an object.
  bool TakeSceneObject(NiAVObject* object);
  // With loaded data whose decals were not queued yet or are due again, and
  // no reference queued: sends the cell on the decal source of entry 6 the
  // first time, of entry 7 when due again; then the decals count as queued.
  void QueueDecals();
  // What ForEachDecalReference calls: 1 goes on, anything else stops.
  class IDecalRefFunctor {
   public:
    virtual ~IDecalRefFunctor() = default;
    virtual uint32_t Visit(QRNObjectREFR* reference) = 0;
  };
  // Calls the functor on each decal reference of the loaded cell that still
  // resolves, in order, while it answers 1; nothing without loaded data.
  void ForEachDecalReference(IDecalRefFunctor& functor);
  // Rebuilds the decals after references moved: each decal reference drops
  // its decal group, and the decals are due again, so the next QueueDecals
  // (the frame's) sends the cell on the requeue entry to be applied anew.
  // Nothing without loaded data. UI thread.
  void UpdateAllDecals();
  // The viewing position of the cell: its centre (on the land for an
  // exterior cell), then FindCameraStart.
  void GetCenterPoint(NiPoint3& position, NiPoint3& rotation) const;
  // The position and rotation (radians) of the cell's best camera marker:
  // COC marker, XMarkerHeading, XMarker, a teleport destination, a static,
  // the last reference; unchanged when the cell has no reference.
  void FindCameraStart(NiPoint3& position, NiPoint3& rotation) const;
  // Children 0, 3 and 4 of the root; null while the cell has no 3D.
  NiNode* GetActorNode() const { return GetCellChildNode(kActorNode); }
  NiNode* GetStaticNode() const { return GetCellChildNode(kStaticNode); }
  NiNode* GetDynamicNode() const { return GetCellChildNode(kDynamicNode); }
  bool IsDetached() const { return m_detached; }

 private:
  static NiNode* ChildNodeOf(NiNode* parent, uint32_t index);
  void BuildCellTree();
  void CreateLoadedData();
  void AttachReference3D(QRNObjectREFR* reference);
  void DetachReference3D(QRNObjectREFR* reference);
  // The attach step of one reference: its model queued, or its 3D updated with its collision.
  void AttachStep(QRNObjectREFR* reference, uint32_t priority);
  // The attach step of every reference, last to first, actors after the
  // others (stages kObjects and kActors of progress), until the deadline
  // has passed; true when both stages are done.
  bool ProcessReferencesForAttach(AttachProgress& progress, uint64_t deadline);
  void QueueReferencesForAttach();
  // The nodes the portal graph culls for the cell, as AttachToPortalGraph
  // enters them ("StaticNode" among them) or DetachCell takes them out.
  void CollectPortalGraphNodes(QXTArray<NiNode*>& nodes, bool detaching) const;

  bool m_detached = false;
  int32_t m_pendingCount = 0;

 public:
  // ---- Physics worlds and collision (QRNObjectCELLPhysics.cpp) ----
  // A new world (counted; the caller holds it): an interior's (cell given
  // and interior: broad phase 3250 physics units) or the exterior world
  // (147456 world units), with its listeners, centred at centre (the
  // exterior world at Z 0), updated once and active unless physics is paused.
  static phxWorld* CreatePhysicsWorld(const NiPoint3& centre, const QRNObjectCELL* cell);
  // At start-up: clears the hidden cell node kinds, makes the exterior world
  // and its holder (a second call reports "QXTSingletonExplicit is already
  // initialized" and keeps the first) and caps "fSeenDataUpdateRadius" at 2048.
  static void InitWorldPhysics();
  // At shutdown: drops the exterior world and its holder ("QXTSingletonExplicit
  // wasn't ever initialized" when there is none).
  static void ReleaseWorldPhysics();
  // The exterior world, null before InitWorldPhysics (no report).
  static phxWorldM* GetExteriorPhysicsWorld();
  // Interior: its own world (null when none); exterior: the exterior world
  // ("QXTSingletonExplicit isn't initialized yet!" and null before InitWorldPhysics).
  phxWorld* GetPhysicsWorld() const;
  // The cell's collision tree (ExtraHavok), or null.
  CellMopp* GetCollisionTree() const;
  // From Create3D: an interior's world at its centre; an empty collision
  // tree, and the "LandNode" collision added to the cell's world as fixed.
  void InitCellPhysics();
  // Exterior cells: the collision tree joins the exterior world at the
  // cell's centre (origin + 2048 on X and Y, Z 0), no rotation, scale 1.
  void CreateCellCollision();
  // Interior: its world and acoustic listener stop; exterior: the tree and
  // the "LandNode" collision leave the exterior world.
  void RemoveCellCollision();
  // Moves the exterior world's origin to the world point.
  static void ShiftPhysicsWorld(const NiPoint3& point);
  // The grid's hold on the exterior world: a new one when start-up's holder
  // has none, the holder letting its world go, and the world's step before
  // the grid's cells update.
  static void CreateExteriorPhysicsWorld();
  static void ReleaseExteriorPhysicsWorld();
  static void PrepareExteriorPhysicsWorld();
  // An exterior cell's collision joins (true) or leaves the exterior world.
  void SetGridCollision(bool add);
  // Adds (true) or removes (false) the collision under the cell's root in its world.
  void AddLandCollision(bool add);
  // AddLandCollision with whether the cell's world is enabled.
  void SyncLandCollision();
  // The middle of the references' extremes (lights, NPCs and levelled
  // actors left out; the origin without any); a HAVOK warning when the
  // interior is larger than its world on an axis.
  void ComputeInteriorCenter(NiPoint3& centre) const;

 private:
  // The cell's world without the missing-holder report.
  phxWorld* FindPhysicsWorld() const;
  // The collision tree leaves its world and ExtraHavok goes (with an interior's world).
  void ReleaseCellPhysics();

 public:
  // ---- Building and attaching rooms and portals (QRNObjectCELLMultiBounds.cpp) ----
  // From Create3D: the loaded data, then under the lock the multibound node
  // or room of every room and multibound marker that is not deleted; a
  // marker linked to another marker hangs its node under the other's.
  void BuildRoomsAndPortals();
  // From AttachCell: the cell's nodes join the portal graph (own, else the
  // worldspace's; none is reported) as culled nodes, and an interior's
  // shared portal geometry hangs under "Portal Node".
  void AttachToPortalGraph();
  // The cell's own graph leaves the shadow scene (when it is the current
  // one) and is released.
  void ReleasePortalGraph();

 public:
  // ---- Location (QRNObjectCELLLocation.cpp) ----
  // The own encounter zone (ExtraEncounterZone), else the worldspace's; null
  // without one and for a loaded cell not initialised yet (its extra data hold IDs).
  QRNForm* GetEncounterZone() const;
  // The location of the encounter zone (own, else the worldspace's; a zone
  // not initialised yet resolves its IDs first), else the own ExtraLocation,
  // else the worldspace's location; null when none or not initialised yet.
  QRNForm* GetLocation() const;
  // Appends the handle of every reference that is not deleted and has a location reference type.
  void CollectLocationRefTypeHandles(std::vector<QXPointerHandle<QRNObjectREFR>>& handles) const;

 public:
  // ---- Extra-data accessors (QRNObjectCELLAccessors.cpp) ----
  // The own owner (ExtraOwnership), else the owner of the cell's encounter
  // zone (own, else the worldspace's) unless that is the engine's default
  // zone ("NoZoneZone"); null when none.
  QRNForm* GetOwner() const;
  // The form of the ExtraGlobal, or null.
  QRNForm* GetGlobal() const { return m_extraData.GetGlobal(); }
  // The cell's music type (ExtraCellMusicType); null removes it.
  QRNForm* GetMusicType() const { return m_extraData.GetCellMusicType(); }
  void SetMusicType(QRNForm* music) { m_extraData.SetCellMusicType(music); }
  QRNForm* GetAcousticSpace() const { return m_extraData.GetCellAcousticSpace(); }
  void SetAcousticSpace(QRNForm* space) { m_extraData.SetCellAcousticSpace(space); }
  // Interior only: ExtraCellSkyRegion.
  QRNForm* GetSkyRegion() const { return IsInterior() ? m_extraData.GetCellSkyRegion() : nullptr; }
  // The own image space form (ExtraCellImageSpace); null removes it.
  QRNForm* GetImageSpaceForm() const { return m_extraData.GetCellImageSpace(); }
  void SetImageSpaceForm(QRNForm* imageSpace) { m_extraData.SetCellImageSpace(imageSpace); }
  // The image-space block (20 values, QRNImageSpace's layout) the cell is
  // seen with: an exterior cell, or an interior using sky lighting, takes the
  // engine's defaults (worldspaces carry no image space); an interior its own
  // image space's, else that of the image space 0x167, else the defaults. Never null.
  const float* GetImageSpace() const;
  // The recursive lock held around the grass manager's work on the cell.
  QXSpinLock& GetGrassLock() const { return m_grassLock; }
  // Whether the extra data hold the grass manager's ID buffer.
  bool HasGrassIDBuffer() const { return m_extraData.HasType(kExtraGIDBuffer); }
  // The land's height at the point (QRNObjectLAND::GetHeightAt); 0 and false without land.
  bool GetLandHeight(const QRNPoint3& point, float& height) const;
  // The grass entry of the cell's ExtraCellGrassData for that grass form, or null.
  CellGrassEntry* FindGrassData(const QRNForm* grass) const;
  // Exterior only (0 for interiors): how strongly the cell's regions with a
  // block of that kind (QRNRegionData::kObjects ...) cover the point, 0..1.
  // Each region weighs with its strongest area there; an overriding block of
  // a higher priority replaces what was taken before, other blocks count only
  // while no overriding one was taken, and the weakest taken weight is the
  // result. With a filter, an objects or grass block must hold that entry.
  // Deleted regions and ignored blocks do not count. Creates the region list
  // when missing.
  float GetRegionValueAt(const QRNPoint3& point, uint32_t kind, const QRNRegionObjectBase* filter);
  // The cell's navmeshes.
  const NavMeshArray& GetNavMeshArray() const { return m_navMeshes; }
  NavMeshArray& GetNavMeshArray() { return m_navMeshes; }
  // Releases the cell's navmeshes, then takes over every navmesh of source
  // (emptied; null gives the cell none).
  void SetNavMeshArray(NavMeshArray* source);

 public:
  // ---- Reference queries and maintenance (QRNObjectCELLReferenceQueries.cpp) ----
  // Under the lock: the last reference of the array whose base object is
  // baseObject (deleted ones passed over with skipDeleted); null for a null
  // form or when none matches.
  QRNObjectREFR* FindReferenceByBaseObject(const QRNForm* baseObject, bool skipDeleted) const;
  // Zeroes total and the per-form-type counts, then under the lock counts each
  // reference (deleted ones only with includeDeleted) by its base object's
  // form type. References without a base count in the total only.
  void CountReferencesByFormType(bool includeDeleted, uint32_t& total, uint32_t (&counts)[kFormTypeCount]) const;
  // When the cell is unloaded: every reference of a temporary water activator
  // (water form and activator flag 0x4) leaves the array, then their handles
  // are destroyed (which destroys them), and the automatic-water mark is
  // cleared. The number released.
  uint32_t ReleaseTemporaryWaterReferences();
  // The loaded cell's animated lights; 0 without loaded data.
  uint32_t GetAnimatedLightCount() const;
  // The first element of the reference array, or null (no lock taken).
  QRNObjectREFR* GetFirstReference() const { return m_references.GetSize() != 0 ? m_references[0] : nullptr; }
  // Under the lock: the export line of every reference in array order
  // (QRNObjectREFR::WriteExportLine), numbered by one map for this call; the
  // header is the caller's. A null file writes nothing.
  void ExportReferencesText(QXFile* file) const;

 public:
  // ---- Emptying the reference array (QRNObjectCELLClearReferences.cpp) ----
  // When the navmesh obstacle manager exists, under the lock: the cell's door references leave it.
  void RemoveDoorObstacles();
  // When the cell is destroyed, under the lock and a second lock of its own:
  // the array is emptied from the front. The player reference, and a
  // persistent reference of an ordinary exterior cell that a persistent cell
  // still holds, only lose their parent cell; a persistent reference of the
  // persistent cell while all data is cleared keeps its parent cell and is
  // destroyed; every other reference leaves its parent cell and is destroyed.
  void ClearReferences();

 public:
  // ---- Children and version control (QRNObjectCELLChildren.cpp) ----
  // The cell's children are its land, its navmeshes and its references. A
  // land whose worldspace takes its data from the parent worldspace is left
  // to that worldspace's land by the check-out operations.
  //
  // Takes the other cell's components, extra data (moving the form users
  // along), flags, water height, cell data and lighting template; a changed
  // location keeps the first one as the master location (both are checked
  // out, failures are warned about). Exterior data is shared with the other
  // cell, so a working copy sees the same max-height and visibility data.
  // A temporary copy registers as a user of no form.
  void CopyForm(QRNForm* source) override;
  // True when the land, a navmesh or a reference is altered.
  bool HasAlteredChildren() const override;
  // Removes the land, the navmeshes and the references from list where
  // present (the check-in of deleted forms); true when anything went, false
  // for a null list.
  bool AddChildFormsToList(QRNFormList* list) override;
  // The children check before the cell is deleted: false, after the box
  // "Operation Failure" naming it, at the first child another user has checked out.
  bool CanDelete() override;
  // Checks out the cell, its land, its navmeshes and its references (each
  // one tried even after a failure); arrays not given are opened from the
  // cell's first file. True only when every check-out succeeded.
  bool CheckOutWithChildren(QRNBitArrayFile* checkOutArray, QRNBitArrayFile* versionArray) override;
  // Gives the children the deleted state: the land, then the navmeshes (the
  // first refused check-out answers false, the land already marked), then
  // the references, marked only when every one of them could be checked out.
  bool SetChildFormsDeleted(bool deleted, QRNBitArrayFile* checkOutArray, QRNBitArrayFile* versionArray) override;
  // Drops every link of the cell to the deleted form: sky region, encounter
  // zone, image space, water type, owner (own, else the zone's), ownership
  // global and music type.
  void RemoveFormReferences(QRNForm* deletedForm) override;
  // The check-in test of every form the cell refers to (worldspace, sky
  // region, encounter zone, image space, water type, owner, ownership
  // global, music type); the report names each that fails.
  bool CheckFormReferences(const QRNFormList* list) override;
  void ReportFormReferences(const QRNFormList* list, QXString& message) override;
  // Empties the file list; the cell's worldspace becomes the data handler's current load worldspace.
  void ClearFileList() override;
  // Sets or clears cell flag 0x100.
  void SetUseSkyLighting(bool use);
  // Appends the reference to the array; the caller holds the cell reference lock.
  void AddReferenceToArray(QRNObjectREFR* reference);
  // For every reference of base: deleted and without 3D (a door's teleport
  // partner loses its 3D too); with clearBase its base becomes null. Used
  // when a base object is deleted.
  void DeleteReferencesOfBaseObject(QRNForm* base, bool clearBase);
  // Switches every reference's physics between keyframed and simulated.
  void SetReferencesPhysicsKeyframed(bool keyframed);
  // TryCheckOut of each navmesh; false at the first failure (after a box
  // captioned "Operation failure" when showMessage is set).
  bool TryCheckOutNavMeshes(bool showMessage);
  // Sets or clears the culled bit of the 3D of every reference that is not a
  // static-collection candidate.
  void SetReferences3DCulled(bool culled);
  // Appends every reference that is not deleted and whose base is the
  // built-in "DoorMarker" (form ID 0x1).
  void CollectDoorMarkers(QXTArray<QRNObjectREFR*>& markers) const;
  // Exterior cells that can be checked out: replaces the terrain LOD
  // visibility data (null frees it). The cell owns what it keeps.
  void SetLODVisibilityData(std::unique_ptr<TerrainVisibilityData> data);
  // Old reference handle -> the handle of its copy, filled by DuplicateInteriorCell.
  using ReferenceHandleMap = std::vector<std::pair<QXPointerHandle<QRNObjectREFR>, QXPointerHandle<QRNObjectREFR>>>;
  // Interior cells: a copy with a new editor ID, filed with the data
  // handler, with copies of the navmeshes and references that are not
  // deleted (nor temporary); null for an exterior cell.
  QRNObjectCELL* DuplicateInteriorCell(QRNDuplicateMap* formMap, ReferenceHandleMap* referenceMap);
  // Brings the stored distant-LOD normal of each distant-LOD reference in
  // line with the land under it, where the reference may be changed.
  void FixDistantLODNormals();

 public:
  // ---- Water and max-height data (QRNObjectCELLWater.cpp) ----
  // Max-height samples: 32 x 32 a cell, 128 units apart, cast as a box of
  // half extents 64 x 64 x 128 from this height down to the land's lowest point.
  static constexpr float kMaxHeightCastStart = 100000.0f;
  static constexpr int32_t kMinimumLowResMaxHeight = -16384;
  // -FLT_MAX for interiors and cells without water (flag 0x2); else the own
  // height when set, else the worldspace's default (-FLT_MAX without one).
  float GetWaterHeight() const;
  // Stores the height; within 0.001 of the worldspace's default it stores "not set".
  void SetWaterHeight(float height);
  // GetWaterHeight raised to the top of a placed water volume (a water
  // reference's box or plane primitive) that holds the point; true only then.
  // Holds the cell reference lock.
  bool GetWaterHeightAt(const NiPoint3& point, float& height) const;
  // The own water form, else the worldspace's, else the default water form.
  QRNForm* GetWaterType() const;
  // Stores the own water form; the one the cell would fall back on removes it instead.
  void SetWaterType(QRNForm* water);
  // Casts the cell's max-height samples in its physics world and, on
  // success, replaces its max-height data and (granule not 0) packs the four
  // quarter maxima into packed (quarter (0, 0) in bits 0-7, (1, 0), (0, 1),
  // (1, 1) above). Exterior cells attached with loaded data only. A failure
  // is a warning, keeps the old data and sets the max-height error flag.
  bool CollectMaxHeightData(int32_t granule, uint32_t& packed);
  // The packed quarter maxima from the max-height data the cell has; false without it.
  bool ComputeLowResMaxHeights(int32_t granule, uint32_t& packed) const;
  // The process-wide flag every failed max-height computation sets.
  static bool HasMaxHeightError();
  static void SetMaxHeightError(bool error);
  // The cell's three lists of water objects (placeable water, automatic
  // water, automatic water edges), by the geometry of each surface; the
  // water system owns the objects, so a surface it no longer knows is passed over.
  static constexpr uint32_t kWaterObjectLists = 3;
  void AddWaterObject(uint32_t list, NiAVObject* geometry);
  void RemoveWaterObject(uint32_t list, NiAVObject* geometry);
  uint32_t GetWaterObjectCount(uint32_t list) const;
  // Disables (state bit 0 and the state-change hook) or enables every water
  // object of the three lists: detaching or losing the collision disables
  // them, attaching enables them.
  void SetWaterObjectsDisabled(bool disabled);

 private:
  std::vector<NiPointer<NiAVObject>> m_waterObjects[kWaterObjectLists];

 public:
  // The phantoms of the placed water of the cell's references, each held
  // once while its reference's 3D stands (QRNObjectREFR::BuildPlaceableWater).
  void AddPlaceableWater(phxPlaceableWater* phantom);
  // False when the cell does not hold the phantom.
  bool RemovePlaceableWater(phxPlaceableWater* phantom);
  uint32_t GetPlaceableWaterCount() const { return uint32_t(m_placeableWater.size()); }

 private:
  std::vector<NiPointer<phxPlaceableWater>> m_placeableWater;

 public:
  // ---- Broken portals (QRNObjectCELLBrokenPortals.cpp) ----
  // Warns (category CELLS) about each portal joining two rooms that does not
  // lie in their shared wall, and about each pair of linked rooms whose boxes
  // neither overlap nor touch; changes nothing. The number of warnings.
  uint32_t DetectBrokenPortals();
  // ---- Moving cells (QRNObjectCELLMove.cpp) ----
  // Cell flag of a cell moved by the cell move tool, and of its hold cell.
  static constexpr uint16_t kCellFlagMoved = 0x40;
  // Moves this exterior cell by the request's offsets, into its target
  // worldspace; what does not move (navmeshes, land, references as the
  // request says) stays at the old coordinates in a new hold cell of the
  // source worldspace. With view the move is made inside the cell's first
  // file, a master (state flag 0), and every changed form is checked in
  // through view and the master's three side files; the caller opened view
  // on that master and closes it. Without view the move is made in memory
  // for the active plugin: the changed forms are marked altered and the
  // hold cell takes an ID of the active file. False, with nothing moved,
  // for an interior cell, a missing request, a master that is not one, a
  // taken target position, side files that cannot be opened or children
  // that cannot be checked out (a box names the cell). Progress goes to the
  // status bar. UI thread only.
  [[nodiscard]] bool MoveCell(const CellMoveRequest* request, QRNVersionControl* view);
  // Takes the land out of the cell without destroying it; the caller owns it then. Null without land.
  QRNObjectLAND* ClearLand();
  // The cell owns land from now on and is its parent cell; a different land it had is destroyed.
  void SetLand(QRNObjectLAND* land);

  // ---- Full check-in (QRNObjectCELLFullCheckIn.cpp) ----
  // The cell's record and its children group (persistent references, then
  // land, navmeshes and the other references) in file layout, in the byte
  // order of the records' save (IsByteSwappedSave), into buffer of
  // capacity bytes; length is the bytes written (or reached when something
  // did not fit: false), count the records and groups written. Without a
  // buffer (or capacity 0) length is an estimate of the size and the answer
  // false. Holds the cell reference lock; UI thread only.
  [[nodiscard]] bool SaveFullDataToBuffer(uint8_t* buffer, uint32_t capacity, uint32_t& length, uint32_t& count);
  // Writes the cell and all its children into view's master in one piece:
  // each of them that the current user may check in is prepared
  // (PrepareFormForFullCheckIn), the data is built in the master's byte order
  // in a 1 MiB buffer (a second attempt gets the length reached plus 1 MiB) and the master's
  // record and groups of the cell are replaced by it. A failure is a PLUGINS
  // warning and leaves the master as it was. Nothing without all four
  // arguments. Progress goes to the program-flow log. UI thread only.
  void FullCheckIn(QRNVersionControl* view, QRNBitArrayFile* checkOutBits, QRNBitArrayFile* idBits,
                   QRNBitArrayFile* versionBits);

  // ---- Local-map textures and render-test files (QRNObjectCELLRenderTest.cpp) ----
  // ".\Data\Textures\Maps\" followed by the name of the cell's first data
  // file without its last four characters (its extension) and a backslash;
  // the maps folder alone for a cell without a file or whose file name has
  // four characters or fewer. False (path emptied) when it does not fit.
  bool GetLocalMapFolder(char* path, uint32_t size) const;
  // The folder plus "%s.%02i.%02i.dds" (worldspace editor ID, or "NONE"; grid
  // X; grid Y). False for an interior cell or when it does not fit.
  bool GetExteriorLocalMapName(char* path, uint32_t size) const;
  // The folder plus "%s.dds" (the cell's editor ID). False for an exterior cell or when it does not fit.
  bool GetInteriorLocalMapName(char* path, uint32_t size) const;
  // Copies the rendered image (source, any size) into a new size x size
  // system-memory texture of one 24-bit RGB level, creates
  // ".\Data\Textures\", ".\Data\Textures\Maps\" and path's folder, and
  // saves the texture as DDS at path. False when the texture cannot be made,
  // filled or saved. device makes the texture.
  static bool SaveLocalMapTexture(IDirect3DDevice9* device, IDirect3DSurface9* source, uint32_t size,
                                  const char* path);
  // The cell's render-test file: ".\RTF\" and "INT-%s.txt" (interior, editor
  // ID), "EXT-%s-(%i, %i)-%s.txt" (worldspace editor ID, grid X, grid Y,
  // editor ID) or "EXT-%s-(%i, %i).txt" without an editor ID. False when it does not fit.
  bool GetRenderTestFileName(char* path, uint32_t size) const;
  // Appends a failed view to its cell's render-test file: a cell other than
  // the last one written starts its file anew with the header line. Null
  // forgets the last cell. False when the file cannot be written (reported).
  static bool WriteRenderTestResult(const RenderTestResult* view);
  // Reads a render-test file into views (appended in file order); the header
  // line is skipped, each further line read with the defaults for what it
  // does not give. False when the file cannot be read.
  static bool ReadRenderTestFile(const char* path, std::vector<RenderTestResult>& views);
  // The render window's camera and frame the render tests use (installed at
  // start-up; an empty one uninstalls it).
  static void SetRenderTestCamera(const RenderTestCamera& camera);
  static const RenderTestCamera& GetRenderTestCamera();
  // One view: moves the camera to position and rotation, draws a frame of
  // cell and measures it (the time in milliseconds around the frame). True
  // when every value is within limits; otherwise limits' callback (when set)
  // gets the measured view, and false. False without a camera or a frame.
  static bool RenderTestView(QRNObjectCELL* cell, const NiPoint3& position, const NiMatrix3& rotation,
                             const RenderTestLimits& limits);
  // 24 views from position: pitches 45, 0 and -45 degrees (up is positive),
  // each with headings 0, 45, ..., 315 degrees (0 along +Y, 90 along +X). All
  // are drawn; false when any failed.
  static bool RenderTestPoint(QRNObjectCELL* cell, const NiPoint3& position, const RenderTestLimits& limits);
  // Tests cell (its 3D must be loaded) from its references' positions, last
  // to first (a reference with 3D from its 3D's world translation). The
  // navmeshes keep no triangles yet, so useNavMesh tests no point. Null
  // limits are the defaults, whose failures go to the cell's RTF file. The
  // camera is put back afterwards; a failure is reported (CELLS). False when
  // any view failed, nothing was tested, or there is no 3D or camera.
  static bool RenderTestCell(QRNObjectCELL* cell, const RenderTestLimits* limits, bool useNavMesh);
  // The cell test's render test (commands 6 and 7): the cell's references
  // with the default limits. userData is not used.
  static bool RenderTest(QRNObjectCELL* cell, void* userData);
  // Gives a debug node an alpha property with blending on, prepares its
  // shaders and attaches it under the loaded cell's "MarkerNode". False, with
  // nothing attached, for a null node or a cell without that node.
  bool AttachMarkerGeometry(NiAVObject* node);
  // A node named "CellLocationMarker" holding a small marker shape at point
  // in colour (null: the default, translucent red), blending on, attached
  // under "MarkerNode". Null when the cell's 3D has no "MarkerNode".
  NiNode* CreateLocationMarkerNode(const NiPoint3& point, const NiColorA* colour);
  // The same marker with its shape named (a probe's or a point's name).
  NiNode* AddLocationMarker(const NiPoint3& point, const char* name, const NiColorA* colour);
  // ---- Placing references in rooms and multibounds (QRNObjectCELLMultiBoundPlacement.cpp) ----
  // Hangs the reference's 3D under the multibound or room that holds it:
  // its linked marker first (unless skipOwnLink), then every live marker of
  // the multibound map in handle order (a room by the multibounds inside
  // it). One whose bound only overlaps a multibound is checked vertex by
  // vertex on the I/O manager (CheckWithinMultiBoundTask), drawn always
  // meanwhile. Else: under the one room of the portal graph whose bounds hold
  // it; an always-rendered object of the graph, out of the tree, when two or
  // more do; back under its own cell node when none does. Without force only
  // references of kinds that do not move about and have no link are placed,
  // and only while the engine tests all objects. Earlier check results of the
  // reference are dropped. UI thread.
  void PlaceReferenceInMultibound(QRNObjectREFR* reference, bool force, bool skipOwnLink);
  void PlaceReferenceInMultiboundByHandle(const QXPointerHandle<QRNObjectREFR>& handle, bool force, bool skipOwnLink);
  // Tests one marker's multibound for the reference (a room: the multibounds
  // hanging in it) and hangs the 3D under it when it is the reference's link
  // or holds it; found tells. The first multibound that the 3D only overlaps
  // is noted in deferred (when not null). Markers in tested are passed over.
  void FindMultiboundForReference(QRNObjectREFR* reference, NiAVObject* node, QRNObjectREFR* marker, bool& found,
                                  bool skipOwnLink, std::unordered_set<uint32_t>* tested = nullptr,
                                  QRNObjectREFR** deferred = nullptr);
  // The process-wide map of pending multibound checks: reference handle to
  // the handle of the marker being checked (UI thread). Remove drops the
  // entry (the running check then changes nothing); lookup answers the
  // marker's handle value, 0 when none is pending.
  static void RemoveHandleMapEntry(const QXPointerHandle<QRNObjectREFR>& handle);
  static uint32_t LookupHandleMapEntry(const QXPointerHandle<QRNObjectREFR>& handle);
  // A check of CheckWithinMultiBoundTask came back on the UI thread for the
  // pending entry it was queued with (serial): inside is recorded with the
  // reference (QRNObjectREFR::GetMultiBoundTaskMap) while the marker is still
  // mapped, and the reference is placed again without a second check. Stale
  // answers change nothing.
  static void FinishMultiBoundCheck(const QXPointerHandle<QRNObjectREFR>& reference,
                                    const QXPointerHandle<QRNObjectREFR>& marker, uint32_t serial, bool inside);
  // The references whose 3D hangs in a room marker's room or in a portal
  // marker's shared geometry are placed again (forced, own link skipped):
  // deleting or restoring the marker changes where they belong.
  static void PlaceMarkerContentsAgain(QRNObjectREFR* marker);
  // The node a reference of its kind hangs under in this cell when no room
  // or multibound holds it (the parent AddReference3D chooses for it).
  NiNode* GetHomeNodeForReference(const QRNObjectREFR* reference) const;
  // The world limit of multibound boxes: a box reaching past it (or not
  // finite) is outside the loaded world's extents.
  static constexpr float kLoadedWorldExtent = 32768.0f * 4096.0f;

 private:
  void PlaceReferenceInMultibound(QRNObjectREFR* reference, bool force, bool skipOwnLink, bool allowDeferred);
  // A multibound node or room without a parent hangs under "MultiBoundNode Node".
  void HangInTree(QXMultiBoundNode* node);
  // Hangs node under parent unless it hangs there already; false for a null parent.
  static bool MoveNodeUnder(NiAVObject* node, NiNode* parent);
  // Queues the vertex check of reference against marker's multibound; false
  // when no I/O manager takes it.
  bool QueueMultiBoundCheck(QRNObjectREFR* reference, NiAVObject* node, QRNObjectREFR* marker);

 public:
  // ---- Reference display ----
  // Form flag of a record the user marked to be ignored.
  static constexpr uint32_t kFlagIgnored = 0x1000;
  // Re-evaluates whether the reference's 3D is shown: hidden while the editor
  // keeps the reference hidden or its record is marked ignored, shown
  // otherwise. Nothing for a reference without 3D. UI thread.
  static void UpdateReferenceDisplay(QRNObjectREFR* reference);
  // The terrain LOD visibility data of an exterior cell, or null.
  const TerrainVisibilityData* GetLODVisibilityData() const;
};

// An angle in radians brought into 0..2 pi (2 pi itself stays), single
// precision; non-finite angles are returned as they are.
float NormalizeAngle(float angle);

// The bookkeeping of one form of a full cell check-in into view's master:
// only a form the current user has checked out, or an altered form nobody
// owns (user 255), is prepared. A plugin's form (file index byte set) first
// takes a free ID of the check-in master; then its side-file entries are
// released, marked in use (unless deleted) and given its version, it gets
// the checking-in user's stamp, the view's file (or the file that one is a
// copy of) joins its file list and it is no longer altered. Nothing without
// all arguments. UI thread only.
void PrepareFormForFullCheckIn(QRNForm* form, QRNVersionControl* view, QRNBitArrayFile* checkOutBits,
                               QRNBitArrayFile* idBits, QRNBitArrayFile* versionBits);
