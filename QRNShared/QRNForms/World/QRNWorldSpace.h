#pragma once
// QRNWorldSpace: a worldspace (form type 71, record WRLD): the exterior
// cells of one world in a map keyed by (x << 16) | (y & 0xFFFF), one
// persistent cell for the world's persistent references, and the settings
// that cells fall back on (water, default heights, climate, lighting
// template, encounter zone, location, music), of which groups may come from
// a parent worldspace (the parent-use bits of PNAM). The worldspace owns its
// cells and destroys them with itself, except a temporary copy, which shares
// the cells of the worldspace it was copied from. UI thread only, but for
// the cell map: see AddCell and GetCellAt.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "Platform/Gamebryo/NiNode.h"
#include "QRNShared/FormComponents/QRNFullName.h"
#include "QRNShared/FormComponents/QRNTexture.h"
#include "QRNShared/QRNForms/QRNFormIDListView.h"
#include "QRNShared/QRNForms/QRNTFormDialogFunctions.h"
#include "QRNShared/QRNForms/World/WorldSpaceCellMap.h"
#include "QRNShared/QRNForms/World/WorldSpaceMaxHeightData.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/QXMultiBoundNode.h"
#include "QXMain/QXPortalGraph.h"
#include "QXMain/SettingT.h"

class QRNObjectCELL;
class NiPoint3;
class QRNObjectLAND;
class QRNFile;
class QRNObjectREFR;
class QRNRegion;
struct QRNPoint3;
class QXSpinLock;
class VLTTerrainManager;
class VLTLargeRefData;

// The INI settings the worldspace reads (defined in QRNWorldSpace.cpp).
namespace QRNWorldSpaceSettings {
// Under version control: InitItem checks every worldspace out.
extern SettingT<INISettingCollection> bCheckOutWorldspacesOnInit;
}  // namespace QRNWorldSpaceSettings

class QRNWorldSpace : public QRNFormIDListView, public QRNFullName, public QRNTexture {
 public:
  // DATA flags (one byte).
  static constexpr uint8_t kDataSmallWorld = 0x01;
  static constexpr uint8_t kDataNoFastTravel = 0x02;
  static constexpr uint8_t kDataBorderRegions = 0x04;
  static constexpr uint8_t kDataNoLODWater = 0x08;
  static constexpr uint8_t kDataNoLandscape = 0x10;
  static constexpr uint8_t kDataNoSky = 0x20;
  static constexpr uint8_t kDataFixedDimensions = 0x40;
  static constexpr uint8_t kDataNoGrass = 0x80;
  // The sky-mode reading of the world manager: 0x20 selects sky mode 1 over 2,
  // 0x40 asks for multibound nodes.
  static constexpr uint16_t kFlagSkyModeOne = kDataNoSky;
  static constexpr uint16_t kFlagMultiBoundNodes = kDataFixedDimensions;
  // Parent-use bits (PNAM): bit n set takes data group n from the parent.
  static constexpr uint32_t kUseLand = 0;
  static constexpr uint32_t kUseLOD = 1;
  static constexpr uint32_t kUseMap = 2;
  static constexpr uint32_t kUseWater = 3;
  static constexpr uint32_t kUseClimate = 4;
  static constexpr uint32_t kUseSkyCell = 6;
  static constexpr uint32_t kLastUseBit = 6;
  // A cell is 4096 world units on a side; grid coordinates lie in -32768..32767.
  static constexpr float kCellSize = 4096.0f;
  static constexpr int32_t kMinGrid = -32768;
  static constexpr int32_t kMaxGrid = 32767;
  // The key of no exterior cell.
  static constexpr uint32_t kNoCellKey = 0x7FFF7FFF;
  static constexpr float kDefaultLandHeight = -2048.0f;
  // The status bar part that duplication and deletion report their progress in.
  static constexpr int kProgressStatusPart = 2;

  struct MapData {
    uint32_t usableWidth = 0;
    uint32_t usableHeight = 0;
    int16_t northWestX = 0;
    int16_t northWestY = 0;
    int16_t southEastX = 0;
    int16_t southEastY = 0;
    bool operator==(const MapData&) const = default;
  };
  struct MapOffset {
    float scale = 1.0f;
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    bool operator==(const MapOffset&) const = default;
  };

  // An empty map, empty bounds (FLT_MAX minimum, -FLT_MAX maximum), then InitFormData.
  QRNWorldSpace();
  // Destroys the cells of the map (unless temporary) and the persistent cell.
  ~QRNWorldSpace() override;
  QRNWorldSpace(const QRNWorldSpace&) = delete;
  QRNWorldSpace& operator=(const QRNWorldSpace&) = delete;

  static uint32_t PackCoordinates(int32_t x, int32_t y) {
    return (uint32_t(x) << 16) | (uint32_t(y) & 0xFFFF);
  }
  // The grid coordinate of a world coordinate: the value truncated toward
  // zero, then shifted right by 12 (-0.5 gives 0, -1 gives -1). False for
  // NaN and values outside the 32-bit range.
  static bool WorldToGrid(float value, int32_t* grid);
  // The process-wide recursive lock over the cell maps of all worldspaces.
  static QXSpinLock& GetCellMapLock();

  // ---- Cells ----
  // Null and interior cells are refused (false). A persistent cell (form
  // flag 0x400) becomes the persistent cell (SetPersistentCell). Otherwise,
  // under the cell-map lock, the cell goes in at its key and the bounds grow
  // by its square; a taken key is reported under CELLS ("Cell (%08X) %s
  // already exists at coord (%i, %i ).") and the map stays unchanged (false;
  // the caller keeps the cell).
  bool AddCell(QRNObjectCELL* cell);
  // Under the lock: removes the key's entry only when it holds that very cell. Bounds stay.
  void RemoveCell(QRNObjectCELL* cell);
  // The cell of the key, or null; a cell not yet initialised (form flag 0x8
  // clear) only while the calling thread loads, saves or reverts data. Reads without the lock.
  QRNObjectCELL* GetCellAt(uint32_t key) const;
  // Samples the land every 128 units over the square around position's x and
  // y of half-width radius (rounded up to 128); a sample above height
  // replaces it. False when a sample finds no land.
  bool GetLandHeight(const NiPoint3& position, float radius, float& height) const;
  // The cell under a world position (WorldToGrid of X and Y); outside the
  // grid (NaN, huge values too) the CELLS warning "Trying to get exterior
  // cell for invalid cell coordinate. Values must be between %i and %i."
  // and null.
  QRNObjectCELL* GetCellAtPosition(const QRNPoint3& position) const;
  uint32_t GetCellCount() const { return m_cells.GetCount(); }
  // The cell at that position of the map's bucket order, null past the end.
  QRNObjectCELL* GetCellByIndex(uint32_t index) const { return m_cells.GetAt(index); }
  const WorldSpaceCellMap& GetCellMap() const { return m_cells; }
  // Whether the data handler holds the worldspace: then its cells and its
  // persistent cell count their references toward the base objects' use
  // counts (QRNObjectCELL::SetCountsReferenceUses). The data handler sets it.
  bool CountsReferenceUses() const { return m_countsReferenceUses; }
  void SetCountsReferenceUses(bool counts);

  QRNObjectCELL* GetPersistentCell() const { return m_persistentCell; }
  // Makes a cell read from a file (flag 0x400) the persistent cell: the
  // references of an earlier persistent cell made on demand move to it and
  // that cell goes. False, with nothing changed, when the worldspace already
  // has another persistent cell that came from a file.
  bool SetPersistentCell(QRNObjectCELL* cell);
  // Creates an empty persistent cell of this worldspace when there is none.
  QRNObjectCELL* GetOrCreatePersistentCell();
  // Adds a persistent reference to the persistent cell (not a temporary one).
  bool AddPersistentReference(QRNObjectREFR* reference);
  // Takes the reference out of the persistent cell; a reference of a
  // version-controlled master without a master-file cell records the
  // persistent cell as that. False when there is none or for null.
  bool RemovePersistentReference(QRNObjectREFR* reference);
  // The persistent cell's references join the loaded exterior cells under their positions.
  void DistributePersistentReferences();
  // The persistent references that lie inside the exterior cell join it.
  void CollectPersistentReferences(QRNObjectCELL* exteriorCell);

  // ---- Bounds (world units; grown by the cells; NAM0 and NAM9 write the
  // record's own pair as read until the worldspace is edited or the bounds set) ----
  float GetMinimumX() const { return m_bounds[0]; }
  float GetMinimumY() const { return m_bounds[1]; }
  float GetMaximumX() const { return m_bounds[2]; }
  float GetMaximumY() const { return m_bounds[3]; }
  // Whether (x, y) lies inside the bounds (edges included); empty bounds hold no point.
  bool ContainsPoint(float x, float y) const {
    return x >= m_bounds[0] && x <= m_bounds[2] && y >= m_bounds[1] && y <= m_bounds[3];
  }
  void SetBounds(float minimumX, float minimumY, float maximumX, float maximumY) {
    m_keepsRecordMinimum = false;
    m_keepsRecordMaximum = false;
    m_bounds[0] = minimumX;
    m_bounds[1] = minimumY;
    m_bounds[2] = maximumX;
    m_bounds[3] = maximumY;
  }

  // ---- Settings and parent ----
  uint16_t GetWorldSpaceFlags() const { return m_dataFlags; }
  void SetWorldSpaceFlags(uint16_t flags) { m_dataFlags = uint8_t(flags); }
  uint8_t GetDataFlags() const { return m_dataFlags; }
  void SetDataFlag(uint8_t flag, bool set) { m_dataFlags = set ? uint8_t(m_dataFlags | flag) : uint8_t(m_dataFlags & ~flag); }
  uint16_t GetParentUseFlags() const { return m_parentUseFlags; }
  // Bit n of the parent-use flags; indexes above 6 give true.
  bool UsesParentData(uint32_t bit) const { return bit > kLastUseBit || (m_parentUseFlags & (1u << bit)) != 0; }
  // Sets or clears bit n; n above 6 is ignored.
  void SetParentUseFlag(uint32_t bit, bool set);
  QRNWorldSpace* GetParent() const { return m_parent; }
  // Stores the parent; null also clears the parent-use flags.
  void SetParent(QRNWorldSpace* parent);
  // The parent when there is one and bit n is set (or n is above 6); else null.
  QRNWorldSpace* GetParentForUseFlag(uint32_t bit) const;
  // The worldspace whose data group n applies: this one, followed up the
  // parents while the current one has a parent and bit n set.
  const QRNWorldSpace* GetWorldForUseFlag(uint32_t bit) const;

  // The effective values, each of its data group's worldspace: climate
  // (bit 4), water (bit 3) and LOD water (bit 1), both falling back on
  // "DefaultWater" (0x18), default land and water heights (bit 0), map data
  // (bit 2), terrain manager (bit 1).
  QRNForm* GetClimate() const;
  QRNForm* GetWater() const;
  QRNForm* GetLODWater() const;
  float GetDefaultLandHeight() const;
  float GetDefaultWaterHeight() const;
  const MapData& GetMapData() const;
  VLTTerrainManager* GetTerrainManager() const;
  // The own fields, whatever the parent-use bits say.
  QRNForm* GetOwnClimate() const { return m_climate; }
  QRNForm* GetOwnWater() const { return m_water; }
  QRNForm* GetOwnLODWater() const { return m_lodWater; }
  float GetOwnDefaultLandHeight() const { return m_defaultLandHeight; }
  float GetOwnDefaultWaterHeight() const { return m_defaultWaterHeight; }
  const MapData& GetOwnMapData() const { return m_mapData; }
  // Setters of the own fields; the form setters keep the forms' user lists
  // (a temporary worldspace is nobody's user).
  void SetClimate(QRNForm* climate) { EditUsedForm(m_climate, climate); }
  void SetWater(QRNForm* water) { EditUsedForm(m_water, water); }
  void SetLODWater(QRNForm* water) { EditUsedForm(m_lodWater, water); }
  void SetMusic(QRNForm* music) { EditUsedForm(m_music, music); }
  void SetLightingTemplate(QRNForm* lightingTemplate) { EditUsedForm(m_lightingTemplate, lightingTemplate); }
  void SetEncounterZone(QRNForm* zone) { EditUsedForm(m_encounterZone, zone); }
  void SetLocation(QRNForm* location) { EditUsedForm(m_location, location); }
  QRNForm* GetMusic() const { return m_music; }
  QRNForm* GetLightingTemplate() const { return m_lightingTemplate; }
  QRNForm* GetEncounterZone() const { return m_encounterZone; }
  QRNForm* GetOwnLocation() const { return m_location; }
  // The location the world had before a copy changed it (never saved), or null.
  QRNForm* GetOriginalLocation() const { return m_originalLocation; }
  // The own location; else the encounter zone's location (the data
  // handler's default zone "NoZoneZone" counts as none); else null.
  QRNForm* GetLocation() const;
  void SetCentreCell(int16_t x, int16_t y) {
    m_centreX = x;
    m_centreY = y;
  }
  int16_t GetCentreCellX() const { return m_centreX; }
  int16_t GetCentreCellY() const { return m_centreY; }
  void SetDefaultLandHeight(float height) { m_defaultLandHeight = height; }
  // Stores the default water height.
  void SetLandDataValue2(float height) { m_defaultWaterHeight = height; }
  float GetLODWaterHeight() const { return m_lodWaterHeight; }
  void SetLODWaterHeight(float height) { m_lodWaterHeight = height; }
  float GetDistantLODMultiplier() const { return m_distantLODMultiplier; }
  void SetDistantLODMultiplier(float multiplier) { m_distantLODMultiplier = multiplier; }
  void SetMapData(const MapData& data) { m_mapData = data; }
  const MapOffset& GetMapOffset() const { return m_mapOffset; }
  void SetMapOffset(const MapOffset& offset) { m_mapOffset = offset; }
  // True when the map offset is exactly {-1, 0, 0, 0}.
  bool AreMapMarkersHidden() const { return m_mapOffset == MapOffset{-1.0f, 0.0f, 0.0f, 0.0f}; }
  QRNTexture& GetCanopyShadowTexture() { return m_canopyShadow; }
  QRNTexture& GetWaterEnvironmentMap() { return m_waterEnvironmentMap; }
  QRNTexture& GetHighDetailLODTexture(uint32_t index) { return index == 0 ? m_lodDiffuse : m_lodNormal; }
  // The maximum-height block (MHDT), or null.
  const WorldSpaceMaxHeightData* GetMaxHeightData() const { return m_maxHeight.get(); }
  // Whether the worldspace's sky reference member is set.
  bool HasSkyReference() const { return m_hasSkyReference; }
  void SetHasSkyReference(bool set) { m_hasSkyReference = set; }
  // Prepares the worldspace when it becomes current (counted).
  void PrepareForUse() { ++m_preparedCount; }
  uint32_t GetPreparedCount() const { return m_preparedCount; }
  // Releases the worldspace's loaded scene data (none is kept yet).
  void ReleaseSceneData() {}

  // ---- Form operations ----
  void InitFormData() override;
  void FreeFormData() override;
  // Reads a WRLD record (false for another form type); see the .cpp for each sub-record.
  bool Load(QRNFile* file) override;
  bool LoadPartial(QRNFile*) override { return true; }
  // The sub-records in their order, or the reduced record (NAM0, NAM9, header
  // flag 0x4000) of another user's worldspace in a version-controlled master.
  void SaveData() override;
  // Resolves the stored IDs once (MASTERFILE, CELLS warnings; unresolved
  // become null), makes the terrain manager, runs InitItem on every cell and
  // the persistent cell.
  void InitItem() override;
  // Save order: a worldspace goes before worldspaces of higher form ID and
  // before its own cells; another world's cell, or a child of a cell (61-73),
  // sorts with that world or cell; an interior cell gives false.
  bool FormTypeBelow(const QRNForm* other) const override;
  // A new worldspace with this one's data and duplicates of its cells and
  // persistent cell (never the same cell objects); the persistent
  // references then move into the new exterior cells.
  QRNForm* CreateDuplicate(bool makeEditorID, QRNDuplicateMap* map) override;
  void CopyForm(QRNForm* source) override;
  // Step 3 of a copy: the location taken from the source, keeping the first
  // location the world had as its original one (both checked out).
  void ChangeLocationOnCopy(QRNForm* location);
  bool IsDifferentForm(QRNForm* other) override;
  const char* GetFullName() const override { return QRNFullName::GetFullName(); }
  // Cells (60) and TLOD (74), and what a cell holds (61-70, 72, 73): the
  // world-child form types, whose records stand in a worldspace's groups.
  bool HoldsChildType(uint8_t formType) const override { return IsWorldChildFormType(formType); }
  static bool IsWorldChildFormType(uint8_t formType);
  bool HasTreeChildren() const override { return true; }
  // One of the cells or the persistent cell is altered and checked out to the
  // current user, or answers true itself.
  bool HasAlteredChildren() const override;
  void RemoveFormReferences(QRNForm* deletedForm) override;

  // ---- Children under version control (QRNWorldSpaceChildren.cpp) ----
  // Group order for the writer: a top group defers to the form base; the
  // world-children group (1) and the cell-children group (6) compare with the
  // worldspace or cell their label names (FormTypeBelow); group 7 gives
  // true; every other group, and a header that is not a group, false.
  bool PrecedesGroup(const QRNRecordHeader* groupHeader) const override;
  // Takes each cell of the map and the persistent cell out of the list where
  // present and hands the list on to each of them; true when anything went.
  bool AddChildFormsToList(QRNFormList* list) override;
  // False, after "Operation cannot be completed because:\n\tCell (%08X) is
  // checked out by '%s'" ("Operation Failure"), for the first cell (map
  // order, then the persistent cell) another user holds; false when a cell's
  // own children check fails; true otherwise.
  bool CanDelete() override;
  // Checks out the worldspace, then each cell and the persistent cell with
  // their children; true only when every step succeeded. Side files opened
  // here (when the caller gave none) are closed again.
  bool CheckOutWithChildren(QRNBitArrayFile* checkOutArray, QRNBitArrayFile* versionArray) override;
  // Every cell not yet deleted, then the persistent cell: progress on the
  // status bar, check-out (a failure stops with false), the cell's own
  // children, then its deleted flag set to the given value.
  bool SetChildFormsDeleted(bool deleted, QRNBitArrayFile* checkOutArray, QRNBitArrayFile* versionArray) override;
  // The base check, then the encounter zone, lighting template, location,
  // music, effective climate, water, LOD water and parent must each pass
  // QRNForm::CanCheckInReference.
  bool CheckFormReferences(const QRNFormList* list) override;
  // Appends "<kind> (%08X) '%s', " for each of those forms that fails the check.
  void ReportFormReferences(const QRNFormList* list, QXString& message) override;
  // QRNObjectCELL::DeleteReferencesOfBaseObject on every cell of the map in
  // map order and on the persistent cell, whose references may not have
  // joined an exterior cell yet.
  void DeleteReferencesOfBaseObject(QRNForm* base, bool clearBase);
  // QRNObjectCELL::FixDistantLODNormals on every cell of the map in map
  // order: the stored distant normals of the references follow the land.
  void FixDistantLODNormals();
  // Every worldspace of the data handler fixes its distant normals (the
  // load runs it when "bUpdateDistantRefDataOnLoad:DistantLOD" is set).
  static void UpdateDistantRefDataForAll();

 private:
  // The form IDs read from the file, until InitItem resolves them.
  enum StoredID : uint32_t {
    kStoredClimate,
    kStoredLightingTemplate,
    kStoredEncounterZone,
    kStoredLocation,
    kStoredWater,
    kStoredLODWater,
    kStoredMusic,
    kStoredParent,
    kStoredCount
  };
  void SwapUsedForm(QRNForm*& slot, QRNForm* form);
  // A setter's swap: the IDs a load left pending are resolved first, so
  // that the later resolve does not undo the edit and a save writes it.
  void EditUsedForm(QRNForm*& slot, QRNForm* form);
  void ResolveStoredForms();
  // NAM0 and NAM9: the record's pair as read, or the bounds of the cells.
  void SaveBounds(bool swap);
  // The ID to save for a slot: the form's once resolved, else the ID read.
  uint32_t IDToSave(StoredID slot, const QRNForm* form) const;
  void SaveReducedRecord();
  void GrowBounds(const QRNObjectCELL* cell);

  WorldSpaceCellMap m_cells;
  QRNObjectCELL* m_persistentCell = nullptr;
  bool m_countsReferenceUses = false;
  std::unique_ptr<VLTTerrainManager> m_terrainManager;
  uint32_t m_storedIDs[kStoredCount] = {};
  QRNForm* m_climate = nullptr;
  uint8_t m_dataFlags = 0;
  uint16_t m_parentUseFlags = 0;
  int16_t m_centreX = 0;
  int16_t m_centreY = 0;
  QRNWorldSpace* m_parent = nullptr;
  QRNForm* m_lightingTemplate = nullptr;
  QRNForm* m_water = nullptr;
  QRNForm* m_lodWater = nullptr;
  float m_lodWaterHeight = 0.0f;
  MapData m_mapData;
  MapOffset m_mapOffset;
  QRNForm* m_music = nullptr;
  float m_bounds[4];  // minimum X, Y, maximum X, Y
  float m_recordBounds[4] = {};  // NAM0 and NAM9 as read
  bool m_keepsRecordMinimum = false;
  bool m_keepsRecordMaximum = false;
  float m_defaultLandHeight = kDefaultLandHeight;
  float m_defaultWaterHeight = 0.0f;
  float m_distantLODMultiplier = 1.0f;
  QRNForm* m_encounterZone = nullptr;
  QRNForm* m_location = nullptr;
  QRNForm* m_originalLocation = nullptr;  // in memory only
  QRNTexture m_canopyShadow;
  QRNTexture m_waterEnvironmentMap;
  QRNTexture m_lodDiffuse;
  QRNTexture m_lodNormal;
  std::unique_ptr<WorldSpaceMaxHeightData> m_maxHeight;
  // The cell offset table (OFST) as read; saved only by the master-file
  // editor, which builds it for the file it writes (SetOffsetsToSave).
  std::vector<uint32_t> m_cellOffsets;
  const std::vector<uint32_t>* m_offsetsToSave = nullptr;
  bool m_idsPending = false;  // Load read IDs that InitItem has not resolved yet
  bool m_hasSkyReference = false;
  uint32_t m_preparedCount = 0;

 public:
  // QRNObjectCELL::DeleteAllDuplicates over every exterior cell of the map in
  // map order; the sum of the references deleted.
  uint32_t DeleteAllDuplicates();
  // Takes region out of the region list of every exterior cell that holds
  // it; a cell that cannot be checked out keeps it (CELLS warning naming the
  // holder) and makes the answer false. Changed cells are marked altered.
  bool RemoveRegionFromCells(QRNForm* region);

  // ---- Large reference data (RNAM) ----
  // The large references reaching into each exterior cell (never null).
  VLTLargeRefData& GetLargeRefData() { return *m_largeRefData; }
  const VLTLargeRefData& GetLargeRefData() const { return *m_largeRefData; }
  // Clears the data, then offers it every reference of the persistent cell
  // and of each cell in map order (a cell's from last to first), each
  // reference once; while a check-in saves a master, only references whose
  // file list holds that master.
  void RebuildLargeRefData();
  // Validates the data with message boxes held back; an invalid one is
  // reported (MASTERFILE) naming the world. The answer of the validation.
  bool ValidateLargeRefData();

  // ---- Landscape of a child world (QRNWorldSpaceLand.cpp) ----
  // The landscape at the land's cell coordinates in the worldspace that
  // supplies land data (parent-use bit 0); null when none does or it has no
  // land there. UI thread.
  QRNObjectLAND* GetParentLand(const QRNObjectLAND* land) const;
  // Searches the files of the worldspace that supplies land data, newest
  // first, for the exterior cell record at (x, y) that holds a landscape
  // record; on success reader is open on that file (the caller closes it),
  // idFile is the loaded file its form IDs resolve through, and position is
  // the landscape record's offset.
  bool FindLandCellRecord(int32_t x, int32_t y, std::unique_ptr<QRNFile>& reader, QRNFile*& idFile,
                          uint32_t& position) const;

 private:
  std::unique_ptr<VLTLargeRefData> m_largeRefData;

 public:
  // ---- Dialog slots and world tools (QRNWorldSpaceTools.cpp) ----
  // The editor's dialog code (installed at start-up); without it the form list's own.
  using DialogFunctions = QRNTFormDialogFunctions<QRNWorldSpace, QRNFormIDListView>;
  static void SetDialogFunctions(const DialogFunctions& functions);
  bool HandleDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam, INT_PTR* result) override;
  void SetFormDialog(HWND window) override;
  void GetFormDialog(HWND window) override;
  void CloseFormDialog(HWND window) override;
  // Asks for a text file ("Select Export File") and writes one line per cell
  // of the map: grid x, grid y, editor ID, then for the squares of radius 0,
  // 1 and 2 around the cell the references (not deleted) and of them the
  // trees (base form type 38). Stops quietly when no file is chosen; a file
  // that cannot be written is reported naming the path. UI thread.
  void ExportCellReferenceCounts() const;
  // Recomputes and settles the normals of every landscape with a defining
  // file inside the bounds, checking them in 1,024 at a time into the
  // worldspace's defining master. Nothing for a world that takes its land
  // from its parent or has no defining file; a landscape that cannot be
  // checked out is reported ("Failed to check out land (%i, %i).") and left
  // alone; a batch whose side files or master view cannot be opened is not
  // checked in. Message boxes are held back meanwhile. UI thread.
  void RecalculateLandNormals();

 private:
  static constexpr uint32_t kNormalsBatchSize = 1024;
  // Checks the batch in (when the side files and the master view open) and empties it.
  void CheckInLandBatch(std::vector<QRNObjectLAND*>& batch) const;

 public:
  // ---- Height data and placement queries (QRNWorldSpaceHeightData.cpp) ----
  // The cell key of a world position: (trunc(X) >> 12) << 16 | ((trunc(Y) >> 12) & 0xFFFF).
  static uint32_t GetCellKeyAt(const QRNPoint3& point);
  // The maximum height at a point: the cell's own max-height data when the
  // cell is in the map and has some; else the grid's quarter (byte x 256 -
  // 16384, the byte read unsigned). False without a grid; true with height
  // unchanged outside the grid's rectangle.
  bool GetMaxHeightAt(const QRNPoint3& point, float& height) const;
  // GetMaxHeightAt every 128 units over the square of half side extent
  // (rounded up to a multiple of 128) around the point, raising maximum;
  // true only when every sample answered.
  bool GetMaxHeightInSquare(const QRNPoint3& point, float extent, float& maximum) const;
  // Under the cell-map lock: the water height of the exterior cell under the
  // point, placed water included; false when there is no cell there.
  bool GetWaterHeightAt(const QRNPoint3& point, float& height) const;
  // Rebuilds the grid from the cells of the map (the rectangle of the
  // bounds, one entry per grid position), after checking the worldspace and
  // its cells out (failures are MASTERFILE warnings; the build goes on): a cell that can pack its quarter
  // maxima from its stored data while the reuse switch is on gives those;
  // another is loaded through the world manager and cast again (0 when that
  // fails). The world manager's cells are unloaded after each column.
  void BuildMaxHeightData();
  // BuildMaxHeightData for every worldspace of the data handler, in its order.
  static void BuildMaxHeightDataForAll();
  // The grid rectangle BuildMaxHeightData covers: the bounds' grid
  // coordinates, or a border region's areas with ten cells around (border
  // then true; it may be null).
  void GetMaxHeightRectangle(int16_t& minimumX, int16_t& minimumY, int16_t& maximumX, int16_t& maximumY,
                             bool* border) const;
  // The switch the editor sets from its "Reuse Data?" question.
  static void SetMaxHeightReuse(bool reuse);
  static bool IsMaxHeightReuseOn();
  // Replaces the grid (null frees it).
  void SetMaxHeightData(std::unique_ptr<WorldSpaceMaxHeightData> data) { m_maxHeight = std::move(data); }
  // The cell offset table of the record read last: per cell of the record's
  // bounds' rectangle, row by row from the lowest Y, the distance from the
  // record to the cell's record in that file (0 for none).
  const std::vector<uint32_t>& GetCellOffsets() const { return m_cellOffsets; }
  // The table's sub-record, "OFST".
  static constexpr uint32_t kCellOffsetsChunk = 0x5453464Fu;
  // While set, a save writes the full record with the cells' bounds and this
  // table as its last sub-record; the master-file editor sets it around its save.
  void SetOffsetsToSave(const std::vector<uint32_t>* offsets) { m_offsetsToSave = offsets; }
  // The first region of the data handler (form flag 0x40 set, 0x20 clear)
  // of this worldspace; null unless DATA flag 0x04 is set or force is true.
  QRNRegion* GetBorderRegion(bool force) const;
  // True when DATA flag 0x04 is clear, else whether an area of a border
  // region of this worldspace holds the point.
  bool IsInsideBorder(const QRNPoint3& point) const;

  // ---- Portal graph and multibound roots (QRNWorldSpacePortals.cpp) ----
  // Made on first use: the graph (carrying this world's form ID), the
  // multibound root "MultiBoundNode Node" (child 10 of the main shadow scene
  // node) and the portal-shared root "Portal-shared Node" (child 11, also the
  // graph's portal geometry root). Held by the worldspace.
  QXPortalGraph* GetOrCreatePortalGraph();
  QXPortalGraph* GetPortalGraph() const { return m_portalGraph; }
  NiNode* GetMultiBoundRoot() const { return m_multiBoundRoot; }
  NiNode* GetPortalSharedRoot() const { return m_portalSharedRoot; }
  // Only while the worldspace holds the graph's last reference: the graph
  // leaves the shadow scene node (when current) and goes, both roots are
  // detached and go, and the references of the reference map drop their multibound.
  void ReleasePortalGraph();
  // Every multibound node of the map without a parent hangs under the
  // multibound root (an assertion before the root and graph exist).
  void AttachMultiBoundNodes();
  // The world's multibound nodes (node to its marker's handle value) and
  // the references they hold (handle value to node).
  using MultiBoundNodeMap = std::unordered_map<const QXMultiBoundNode*, uint32_t>;
  using MultiBoundRefMap = std::unordered_map<uint32_t, NiPointer<QXMultiBoundNode>>;
  MultiBoundNodeMap& GetMultiBoundNodeMap() { return m_multiBoundNodes; }
  MultiBoundRefMap& GetMultiBoundRefMap() { return m_multiBoundRefs; }

  // ---- LOD land references (QRNWorldSpaceHeightData.cpp) ----
  // The LOD-land test of a base object: statics with form flag 0x80.
  static bool IsLODLandObject(const QRNForm* base);
  // Enters a reference of a LOD land object (once) in the list of every
  // cell its bound radius reaches: a square of 2t + 1 cells around its cell,
  // t = (trunc(radius) >> 12) + 1. Null, deleted and other references are ignored.
  void AddLODLandRef(QRNObjectREFR* reference);
  // The handle values listed for a cell key (null when none).
  const std::vector<uint32_t>* GetLODLandRefs(uint32_t key) const;
  uint32_t GetLODLandRefCellCount() const { return uint32_t(m_lodLandRefs.size()); }

 private:
  std::unordered_map<uint32_t, std::vector<uint32_t>> m_lodLandRefs;
  std::vector<uint32_t> m_lodLandAdded;

  // Releases the graph, the roots and the maps whoever else holds the graph.
  void DropPortalGraph();

  NiPointer<QXPortalGraph> m_portalGraph;
  NiPointer<NiNode> m_multiBoundRoot;
  NiPointer<NiNode> m_portalSharedRoot;
  MultiBoundNodeMap m_multiBoundNodes;
  MultiBoundRefMap m_multiBoundRefs;
};
