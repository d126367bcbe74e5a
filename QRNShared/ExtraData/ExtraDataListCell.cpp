// Cell and scene-graph link operations of ExtraDataList.

#include "QRNShared/ExtraData/ExtraDataList.h"

#include "QRNShared/QRNForms/Gameplay/GameSettingUnits.h"
#include "QRNShared/ExtraData/ExtraDataClasses.h"
#include "QRNShared/ExtraData/ExtraDataListInternal.h"
#include "QRNShared/ExtraData/ExtraHavok.h"
#include "QRNShared/misc/GameSettingCollection.h"
#include "QRNShared/misc/VLTGrassManager.h"
#include "QXMain/Setting.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QRNShared/Regions/QRNRegionList.h"
#include "QXMain/MessageHandler.h"
#include "QXSystem/QXFile.h"

#include <cstdio>
#include <memory>

// Stores cell, water, occlusion, portal and room data as typed extras on the list and reads them
// back, with null or empty results where the extra is missing. Simple values go through
// GetExtraValue and SetExtraValue, while records with an owner are handed over as unique_ptr and
// replace the extra that held the old one. Link and room setters create their record on first use
// and then edit it in place. The water environment map falls back to a game setting, whose default
// entry sits at the end. SaveCellGrassCache stands apart and turns a grass file on disk into a
// form chunk.
phxWorld* ExtraDataList::GetHavokWorld() const {
  const ExtraHavok* extra = Find<ExtraHavok>();
  return extra != nullptr ? extra->GetWorld() : nullptr;
}

// The world and the cell mopp share one ExtraHavok. Passing null therefore removes the extra that
// GetCellMopp reads too, while a non-null world keeps the extra and its mopp.
void ExtraDataList::SetHavokWorld(phxWorld* world) {
  ExtraHavok* extra = Find<ExtraHavok>();
  if (world == nullptr) {
    if (extra != nullptr) RemoveExtra(extra, true);
    return;
  }
  EXTRA_DATA_MEMORY_CONTEXT();
  if (extra == nullptr) extra = static_cast<ExtraHavok*>(AddExtra(new ExtraHavok()));
  extra->SetWorld(world);
}

CellMopp* ExtraDataList::GetCellMopp() const {
  const ExtraHavok* extra = Find<ExtraHavok>();
  return extra != nullptr ? extra->GetCollisionTree() : nullptr;
}

// Null on a list without ExtraHavok adds nothing. Null on an existing extra only clears the tree
// and leaves the extra in place, because it may still hold the world.
void ExtraDataList::SetCellMopp(CellMopp* mopp) {
  ExtraHavok* extra = Find<ExtraHavok>();
  if (extra == nullptr) {
    if (mopp == nullptr) return;
    EXTRA_DATA_MEMORY_CONTEXT();
    extra = static_cast<ExtraHavok*>(AddExtra(new ExtraHavok()));
  }
  extra->SetCollisionTree(mopp);
}

QRNForm* ExtraDataList::GetCellWaterType() const {
  return GetExtraValue<ExtraCellWaterType>(*this, static_cast<QRNForm*>(nullptr));
}
void ExtraDataList::SetCellWaterType(QRNForm* water) {
  // The last argument marks null as the default value, for which no extra is kept. The other form
  // setters built on SetExtraValue repeat this pattern.
  SetExtraValue<ExtraCellWaterType>(*this, water, water == nullptr);
}
QRNRegionList* ExtraDataList::GetRegionList() const {
  return GetExtraValue<ExtraRegionList>(*this, static_cast<QRNRegionList*>(nullptr));
}

void ExtraDataList::SetRegionList(QRNRegionList* list) {
  EXTRA_DATA_MEMORY_CONTEXT();
  ExtraRegionList* extra = Find<ExtraRegionList>();
  if (list == nullptr) {
    if (extra != nullptr) RemoveExtra(extra, true);
    return;
  }
  if (extra == nullptr) {
    AddExtra(new ExtraRegionList(list));
    return;
  }
  // The list object itself belongs to the cell: a replaced one is deleted
  // here, while deleting the extra leaves it alone.
  if (extra->GetValue() != list) delete extra->GetValue();
  // Passing the pointer already stored reaches this line without the delete above, so the list is
  // not freed while it is still in use.
  extra->SetValue(list);
}

QRNForm* ExtraDataList::GetCellMusicType() const {
  return GetExtraValue<ExtraCellMusicType>(*this, static_cast<QRNForm*>(nullptr));
}
void ExtraDataList::SetCellMusicType(QRNForm* music) {
  SetExtraValue<ExtraCellMusicType>(*this, music, music == nullptr);
}
QRNForm* ExtraDataList::GetCellSkyRegion() const {
  return GetExtraValue<ExtraCellSkyRegion>(*this, static_cast<QRNForm*>(nullptr));
}
void ExtraDataList::SetCellSkyRegion(QRNForm* region) {
  SetExtraValue<ExtraCellSkyRegion>(*this, region, region == nullptr);
}
QRNForm* ExtraDataList::GetCellImageSpace() const {
  return GetExtraValue<ExtraCellImageSpace>(*this, static_cast<QRNForm*>(nullptr));
}
void ExtraDataList::SetCellImageSpace(QRNForm* imageSpace) {
  SetExtraValue<ExtraCellImageSpace>(*this, imageSpace, imageSpace == nullptr);
}
QRNForm* ExtraDataList::GetCellAcousticSpace() const {
  return GetExtraValue<ExtraCellAcousticSpace>(*this, static_cast<QRNForm*>(nullptr));
}
void ExtraDataList::SetCellAcousticSpace(QRNForm* space) {
  SetExtraValue<ExtraCellAcousticSpace>(*this, space, space == nullptr);
}

// Both outputs are written in every case, so they can be passed in uninitialised. A buffer with
// size 0 still yields false.
bool ExtraDataList::GetGIDBuffer(const uint8_t*& buffer, uint32_t& size) const {
  const ExtraGIDBuffer* extra = Find<ExtraGIDBuffer>();
  buffer = extra != nullptr ? extra->GetBuffer() : nullptr;
  size = extra != nullptr ? extra->GetSize() : 0;
  return buffer != nullptr && size != 0;
}

void ExtraDataList::RemoveGIDBuffer() { RemoveExtra(kExtraGIDBuffer); }

// With create false this is a plain lookup that may return null. With create true the missing
// extra is added first.
ExtraCellGrassData* ExtraDataList::GetCellGrassData(bool create) {
  ExtraCellGrassData* extra = Find<ExtraCellGrassData>();
  if (extra == nullptr && create) extra = static_cast<ExtraCellGrassData*>(AddExtra(new ExtraCellGrassData()));
  return extra;
}

const ExtraCellGrassData* ExtraDataList::GetCellGrassData() const { return Find<ExtraCellGrassData>(); }

void ExtraDataList::RemoveCellGrassData() { RemoveExtra(kExtraCellGrassData); }

QRNObjectCELL* ExtraDataList::GetPersistentCell() const {
  return GetExtraValue<ExtraPersistentCell>(*this, static_cast<QRNObjectCELL*>(nullptr));
}

void ExtraDataList::SetPersistentCell(QRNObjectCELL* cell) {
  EXTRA_DATA_MEMORY_CONTEXT();
  ExtraPersistentCell* extra = Find<ExtraPersistentCell>();
  if (cell == nullptr) {
    if (extra != nullptr) RemoveExtra(extra, true);
  } else if (extra == nullptr) {
    AddExtra(new ExtraPersistentCell(cell));
  }
}

QRNObjectREFR* ExtraDataList::GetMultiBoundRef() const {
  return GetExtraValue<ExtraMultiBoundRef>(*this, static_cast<QRNObjectREFR*>(nullptr));
}
void ExtraDataList::SetMultiBoundRef(QRNObjectREFR* reference) {
  SetExtraValue<ExtraMultiBoundRef>(*this, reference, reference == nullptr);
}

// The record stays owned by its extra, so the pointer must not be kept across a
// SetOcclusionPlaneRefData call, which removes that extra.
OcclusionPlaneRecord* ExtraDataList::GetOcclusionPlaneRefData() const {
  const ExtraOcclusionPlaneRefData* extra = Find<ExtraOcclusionPlaneRefData>();
  return extra != nullptr ? extra->GetRecord() : nullptr;
}

void ExtraDataList::SetOcclusionPlaneRefData(std::unique_ptr<OcclusionPlaneRecord> record) {
  EXTRA_DATA_MEMORY_CONTEXT();
  // Removing first keeps a single extra of this type, and it makes a null record mean removal. The
  // portal and room setters work the same way.
  RemoveExtra(kExtraOcclusionPlaneRefData);
  if (record != nullptr) AddExtra(new ExtraOcclusionPlaneRefData(std::move(record)));
}

void ExtraDataList::GetOcclusionPlaneLink(ExtraRefHandle& out, uint32_t index) const {
  const OcclusionPlaneRecord* record = GetOcclusionPlaneRefData();
  // A missing record and an index past the four neighbours look alike to the caller: index 4, for
  // example, gives an empty handle.
  out = record != nullptr && index < 4 ? record->m_neighbours[index] : ExtraRefHandle();
}

// A null handle clears a slot of an existing record but does not create a record just to hold it.
// Setting a handle at index 2 on a bare list creates the record and then writes slot 2.
void ExtraDataList::SetOcclusionPlaneLink(const ExtraRefHandle& handle, uint32_t index) {
  if (index >= 4) return;
  if (GetOcclusionPlaneRefData() == nullptr && !handle.IsNull()) {
    SetOcclusionPlaneRefData(std::make_unique<OcclusionPlaneRecord>());
  }
  // Fetched again because the record made above was moved into its extra.
  if (OcclusionPlaneRecord* record = GetOcclusionPlaneRefData()) record->m_neighbours[index] = handle;
}

PortalSidesRecord* ExtraDataList::GetPortalRefData() const {
  const ExtraPortalRefData* extra = Find<ExtraPortalRefData>();
  return extra != nullptr ? extra->GetRecord() : nullptr;
}

void ExtraDataList::SetPortalRefData(std::unique_ptr<PortalSidesRecord> record) {
  EXTRA_DATA_MEMORY_CONTEXT();
  RemoveExtra(kExtraPortalRefData);
  if (record != nullptr) AddExtra(new ExtraPortalRefData(std::move(record)));
}

void ExtraDataList::GetPortalConnection(ExtraRefHandle& out, uint32_t side) const {
  const PortalSidesRecord* record = GetPortalRefData();
  out = record != nullptr && side < 2 ? record->m_sides[side] : ExtraRefHandle();
}

RoomRecord* ExtraDataList::GetRoomRefData() const {
  const ExtraRoomRefData* extra = Find<ExtraRoomRefData>();
  return extra != nullptr ? extra->GetRecord() : nullptr;
}

void ExtraDataList::SetRoomRefData(std::unique_ptr<RoomRecord> record) {
  EXTRA_DATA_MEMORY_CONTEXT();
  RemoveExtra(kExtraRoomRefData);
  if (record != nullptr) AddExtra(new ExtraRoomRefData(std::move(record)));
}

// The linked rooms behave as a set with the newest first: handle 0 and handles already held are
// ignored. Adding 5, 7 and 5 to an empty list leaves 7, 5.
void ExtraDataList::AddRoomRefDataMember(uint32_t roomHandle) {
  if (roomHandle == 0) return;
  if (GetRoomRefData() == nullptr) SetRoomRefData(std::make_unique<RoomRecord>());
  RoomRecord* record = GetRoomRefData();
  if (record != nullptr && !record->m_linkedRooms.Contains(roomHandle)) record->m_linkedRooms.PushFront(roomHandle);
}

bool ExtraDataList::RoomRefDataContains(uint32_t roomHandle) const {
  const RoomRecord* record = GetRoomRefData();
  return record != nullptr && record->m_linkedRooms.Contains(roomHandle);
}

ExtraNavMeshPortal* ExtraDataList::GetNavMeshPortal() const { return Find<ExtraNavMeshPortal>(); }

// Only the mesh ID and triangle are taken, into a new extra, so the caller keeps its portal. A
// list that already has one stays unchanged.
void ExtraDataList::AddNavMeshPortal(const ExtraNavMeshPortal* portal) {
  EXTRA_DATA_MEMORY_CONTEXT();
  if (portal == nullptr || HasType(kExtraNavMeshPortal)) return;
  AddExtra(new ExtraNavMeshPortal(portal->m_navMeshID, portal->m_triangle));
}

void ExtraDataList::RemoveNavMeshPortal() {
  if (QXExtraData* extra = GetExtraData(kExtraNavMeshPortal)) RemoveExtra(extra, true);
}

namespace {

// Last resort when the setting is missing or has no string. It repeats the default in the settings
// table below, so the two must be changed together.
constexpr const char* kDefaultCubeMap = "Cubemaps\\CaveGreenCube_e.dds";

}  // namespace

const char* ExtraDataList::GetCellWaterEnvMap() const {
  const ExtraCellWaterEnvMap* extra = Find<ExtraCellWaterEnvMap>();
  // An extra with an empty path counts as no choice and falls through to the setting.
  if (extra != nullptr && extra->GetPath()[0] != '\0') return extra->GetPath();
  const Setting* setting = GameSettingCollection::GetSingleton()->Find("sDefaultCubeMap");
  const char* fallback = setting != nullptr ? setting->GetString() : nullptr;
  // Only null is replaced here; an empty setting string is returned as it is.
  return fallback != nullptr ? fallback : kDefaultCubeMap;
}

// A path already stored is kept, so a caller that wants to replace it must call
// RemoveCellWaterEnvMap first, as CopyExtra does.
void ExtraDataList::SetCellWaterEnvMap(const char* path) {
  EXTRA_DATA_MEMORY_CONTEXT();
  if (path == nullptr || path[0] == '\0') {
    RemoveCellWaterEnvMap();
    return;
  }
  if (!HasType(kExtraCellWaterEnvMap)) AddExtra(new ExtraCellWaterEnvMap(path));
}

void ExtraDataList::RemoveCellWaterEnvMap() { RemoveExtra(kExtraCellWaterEnvMap); }
ExtraWaterLightRefs* ExtraDataList::GetWaterLightRefs() const { return Find<ExtraWaterLightRefs>(); }
ExtraLitWaterRefs* ExtraDataList::GetLitWaterRefs() const { return Find<ExtraLitWaterRefs>(); }

// Finds the cell's cache file by world space and grid position and passes its bytes on as an XCGD
// chunk. Interiors are left out, and a cell without a world space uses an empty name in the path.
void SaveCellGrassCache(QRNObjectCELL* cell) {
  if (cell == nullptr || cell->IsInterior()) return;
  QRNWorldSpace* worldSpace = cell->GetWorldSpace();
  char path[QXFile::kMaxPath];
  VLTGrassManager::FormatCacheFileName(path, sizeof path, "Data\\Grass\\",
                                       worldSpace != nullptr ? worldSpace->GetFormEditorID() : "", cell->GetGridX(),
                                       cell->GetGridY());
  ReportWarning(WarningCategory::MasterFile, "Saving '%s'...", path);
  QXFile file(path, QXFile::kRead, QXFile::kMinimumBufferLimit, false);
  if (!file.Exists()) return;
  const uint32_t size = file.GetFileSize();
  if (size != 0) {
    std::unique_ptr<uint8_t[]> buffer(new uint8_t[size]);
    const uint32_t read = file.Read(buffer.get(), size);
    // A short read adds no chunk, so a partly filled buffer is not written.
    if (read == size) QRNForm::AddChunk(MakeChunkID("XCGD"), buffer.get(), size);
  }
  ReportWarning(WarningCategory::MasterFile, "...Done!");
  file.Close();
}

namespace {

// The cube map of interiors without one of their own.
constexpr GameSettingTableEntry kCellExtraDataGameSettings[] = {
    TextGameSetting("sDefaultCubeMap", "Cubemaps\\CaveGreenCube_e.dds"),
};
// Checked at compile time, so a table that fails the test stops the build.
static_assert(IsGameSettingTableSound(kCellExtraDataGameSettings));

}  // namespace

// The span points at a constant array with static lifetime, so callers may hold on to it.
std::span<const GameSettingTableEntry> CellExtraDataGameSettings() { return kCellExtraDataGameSettings; }
