/*
 * Keeps one worldspace record: its grid of exterior cells, one persistent cell, the values it may
 * take from a parent world, and the reading, writing, copying and comparing of all this. Load
 * keeps the form IDs raw; ResolveStoredForms, run from InitItem or EditUsedForm, turns them into
 * pointers and registers this world as a user of the forms. Until then SaveData writes the raw IDs
 * back. The getters follow the parent chain by use bit, so a field read directly can differ from
 * its getter. One lock shared by all worldspaces guards the map changes in AddCell and RemoveCell.
 */
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/SettingT.h"
#include "QRNShared/QRNForms/Gameplay/GameSettingUnits.h"

#include <algorithm>
#include <cmath>

#include "Platform/Gamebryo/NiPoint3.h"
#include "QRNShared/FileIO/QRNChunkIDs.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "QRNShared/DistantTerrain/VLTTerrainManager.h"
#include "QRNShared/FileIO/ByteSwappedSave.h"
#include "QRNShared/FileIO/DataHandlerEditorHooks.h"
#include "QRNShared/FileIO/QRNBuiltInForms.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/FormThreadMarks.h"
#include "QRNShared/QRNForms/QRNVersionControlServices.h"
#include "QRNShared/QRNForms/World/CellWorldSpaceCache.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/World/VLTLargeRefData.h"
#include "QRNShared/QRNForms/QRNFileArray.h"
#include "QXCore/QXTHashMap.h"
#include "QRNShared/QRNForms/World/VLTEncounterZone.h"
#include "QRNShared/QRNForms/World/VLTLocation.h"
#include "QXCore/QXSpinLock.h"
#include "QXMain/MessageHandler.h"

namespace QRNWorldSpaceSettings {
SettingT<INISettingCollection> bCheckOutWorldspacesOnInit(false, "bCheckOutWorldspacesOnInit:General");
}  // namespace QRNWorldSpaceSettings

namespace {


// The header flag of the reduced record of another user's worldspace.
constexpr uint32_t kRecordFlagOtherUsersWorld = 0x4000;

// The one lock over the cell maps of all worldspaces (zeroed static storage: no initialiser runs).
constinit QXSpinLock s_cellMapLock;

// 0 stands for no form; SaveData writes no sub-record for it.
uint32_t SavedID(const QRNForm* form) { return form != nullptr ? form->GetFormID() : 0; }

// The bytes are swapped as an integer and only then copied into a float. memcpy keeps the bit
// pattern exactly and avoids a pointer cast that would break the aliasing rules.
float ReadFloat(const uint8_t* data, bool swap) {
  const uint32_t bits = QRNRecordBuffer::GetUInt32(data, swap);
  float value = 0.0f;
  std::memcpy(&value, &bits, 4);
  return value;
}

void PutFloat(uint8_t* out, float value, bool swap) { QRNRecordBuffer::PutUInt32(out, QRNRecordBuffer::FloatBits(value), swap); }

// Writes one sub-record of 8 bytes, first at offset 0 and second at offset 4. Load reads NAM0,
// NAM9 and DNAM by the same layout.
void AddFloatPair(uint32_t code, float first, float second, bool swap) {
  uint8_t bytes[8];
  PutFloat(bytes, first, swap);
  PutFloat(bytes + 4, second, swap);
  QRNForm::AddChunk(code, bytes, sizeof bytes);
}

// The 32-bit form ID of a sub-record (0 when it is shorter).
uint32_t LoadIDChunk(QRNFile* file) {
  // A short sub-record and a stored ID of 0 give the same result, and both end up as "no form" in
  // ResolveSlot.
  return file->GetChunkSize() >= 4 ? QRNRecordBuffer::GetUInt32(file->GetChunkPointer(), file->NeedsByteSwap()) : 0;
}

// An empty sub-record leaves the texture as it was.
void LoadTextureChunk(QRNFile* file, QRNTexture& texture) {
  if (file->GetChunkSize() > 0) QRNTexture::LoadChunk(&texture, file);
}

}  // namespace

QXSpinLock& QRNWorldSpace::GetCellMapLock() { return s_cellMapLock; }

// Turns a world coordinate into a cell index. The shift by 12 divides by 4096 and rounds down, so
// that negative coordinates land in the right cell: 5000 gives 1, -1 gives -1 and -5000 gives -2,
// where a plain division would give 0 and -1 for the last two. On false *grid is not written.
bool QRNWorldSpace::WorldToGrid(float value, int32_t* grid) {
  // The float is checked before the conversion: NaN and values beyond int32 have no grid.
  if (!(value > -2147483648.0f && value < 2147483648.0f)) return false;
  *grid = int32_t(value) >> 12;
  return true;
}

// The large reference data exists from here on, and Load, SaveData and the rebuild use it without
// a null test.
QRNWorldSpace::QRNWorldSpace() : m_largeRefData(std::make_unique<VLTLargeRefData>()) {
  SetFormType(kFormTypeWRLD);
  // The bounds start inside out, minimum at FLT_MAX and maximum at -FLT_MAX, so that the first
  // cell passed to GrowBounds sets all four values.
  m_bounds[0] = FLT_MAX;
  m_bounds[1] = FLT_MAX;
  m_bounds[2] = -FLT_MAX;
  m_bounds[3] = -FLT_MAX;
  InitFormData();
}

QRNWorldSpace::~QRNWorldSpace() {
  // The data handler may hold this world in a cache; it has to forget the pointer before the world
  // is gone. The handler itself may no longer exist at this point.
  if (QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull()) handler->ForgetCachedWorldSpace(this);
  // The terrain manager was built with a pointer to this world, so it goes while the world's data
  // and cells are still there.
  m_terrainManager.reset();
  FreeFormData();
  // A temporary copy shares the cells of the worldspace it was copied from.
  if (!IsTemporary()) {
    // The cells are collected and the map is emptied before the first delete, so that nothing a
    // cell's destructor does can disturb the walk or find a deleted neighbour through the map.
    QXTArray<QRNObjectCELL*> cells;
    m_cells.ForEach([&](QRNObjectCELL* cell) { cells.Add(cell); });
    m_cells.Clear();
    for (QRNObjectCELL* cell : cells) delete cell;
    delete m_persistentCell;
  }
  // For a temporary copy this only drops the shared pointers; the cells live on in the world they
  // came from.
  m_cells.Clear();
  m_persistentCell = nullptr;
}

// ---- cells -------------------------------------------------------------------------------

void QRNWorldSpace::GrowBounds(const QRNObjectCELL* cell) {
  // A cell covers its origin plus one cell size: cell (2, -1) spans x from 2 to 3 and y from -1 to
  // 0 cell sizes. The bounds only widen here; RemoveCell does not shrink them.
  const float originX = float(cell->GetGridX()) * kCellSize;
  const float originY = float(cell->GetGridY()) * kCellSize;
  m_bounds[0] = std::fmin(m_bounds[0], originX);
  m_bounds[1] = std::fmin(m_bounds[1], originY);
  m_bounds[2] = std::fmax(m_bounds[2], originX + kCellSize);
  m_bounds[3] = std::fmax(m_bounds[3], originY + kCellSize);
}

// Puts an exterior cell into the grid and points it at this world. The persistent cell has no
// place in the grid and goes to SetPersistentCell instead. False means that the cell was null or
// interior, or that its place is already taken; the map and the bounds are then unchanged and the
// cell is still the caller's.
bool QRNWorldSpace::AddCell(QRNObjectCELL* cell) {
  if (cell == nullptr || cell->IsInterior()) return false;
  if (cell->IsPersistentCell()) return SetPersistentCell(cell);
  QXSpinLockGuard guard(&s_cellMapLock);
  const uint32_t key = PackCoordinates(cell->GetGridX(), cell->GetGridY());
  QRNObjectCELL* holder = m_cells.Find(key);
  // Adding a cell a second time succeeds quietly. This test has to come before the next one, which
  // would report the cell as a conflict with itself.
  if (holder == cell) return true;
  if (holder != nullptr) {
    ReportWarning(WarningCategory::Cells, "Cell (%08X) %s already exists at coord (%i, %i ).", holder->GetFormID(),
                  holder->GetFormEditorID(), int(cell->GetGridX()), int(cell->GetGridY()));
    return false;
  }
  m_cells.Insert(key, cell);
  GrowBounds(cell);
  // Under the lock too: the cell-to-worldspace cache is one map for all cells.
  cell->SetWorldSpace(this);
  guard.Release();
  // Outside the map lock: the cell takes its reference lock.
  if (m_countsReferenceUses && !IsTemporary()) cell->SetCountsReferenceUses(true);
  return true;
}

// Finds the cell by its present coordinates, so it has to be called before those change; otherwise
// the old map entry stays. The cell is not deleted here.
void QRNWorldSpace::RemoveCell(QRNObjectCELL* cell) {
  if (cell == nullptr || cell->IsInterior()) return;
  QXSpinLockGuard guard(&s_cellMapLock);
  // Asked before the removal, since afterwards the answer would be no in every case. A cell that
  // this world does not hold at that place keeps its use counting.
  const bool held = m_cells.Find(PackCoordinates(cell->GetGridX(), cell->GetGridY())) == cell;
  m_cells.Remove(PackCoordinates(cell->GetGridX(), cell->GetGridY()), cell);
  guard.Release();
  if (held) cell->SetCountsReferenceUses(false);
}

// Switches the counting of reference uses for every cell of the world. The setting is stored, and
// AddCell, SetPersistentCell and GetOrCreatePersistentCell apply it to cells that arrive later. A
// temporary world is left out because its cells belong to another world.
void QRNWorldSpace::SetCountsReferenceUses(bool counts) {
  if (IsTemporary()) return;
  m_countsReferenceUses = counts;
  QXTArray<QRNObjectCELL*> cells;
  {
    // Only the collecting is done under the lock. The calls come after it, because a cell takes
    // its own reference lock and the two locks should not be nested.
    QXSpinLockGuard guard(&s_cellMapLock);
    m_cells.ForEach([&](QRNObjectCELL* cell) { cells.Add(cell); });
  }
  for (QRNObjectCELL* cell : cells) cell->SetCountsReferenceUses(counts);
  if (m_persistentCell != nullptr) m_persistentCell->SetCountsReferenceUses(counts);
}

// Looks a cell up by a key from PackCoordinates. A cell that is not initialised yet is treated as
// absent unless the m_busy mark is set, so null does not prove that the place in the grid is free.
QRNObjectCELL* QRNWorldSpace::GetCellAt(uint32_t key) const {
  QRNObjectCELL* cell = m_cells.Find(key);
  if (cell != nullptr && !cell->IsInitialized() && !FormThreadMarks::Get().m_busy) return nullptr;
  return cell;
}

// Samples the land on a square of points 128 units apart around position and raises height to the
// highest sample. height is both input and output: it is never lowered, so the caller has to set a
// starting value. False means that at least one point had no cell or no land; height then still
// holds the best of the points that were found.
bool QRNWorldSpace::GetLandHeight(const NiPoint3& position, float radius, float& height) const {
  constexpr float kStep = 128.0f;
  // The radius is rounded up to whole steps. A radius of 200 gives 2 steps, so half is 256 and the
  // loops take 5 by 5 = 25 samples. A radius of 0 or below gives the single point at position.
  const float half = std::ceil(std::max(radius, 0.0f) / kStep) * kStep;
  bool allFound = true;
  for (float y = position.y - half; y <= position.y + half; y += kStep) {
    for (float x = position.x - half; x <= position.x + half; x += kStep) {
      int32_t gridX = 0;
      int32_t gridY = 0;
      // Each point looks up its own cell, because the square can reach across cell borders. The
      // conversions come first in the condition, so the key is built only from coordinates that
      // were really set.
      const QRNObjectCELL* cell = WorldToGrid(x, &gridX) && WorldToGrid(y, &gridY)
                                      ? GetCellAt(PackCoordinates(gridX, gridY))
                                      : nullptr;
      float sample = 0.0f;
      if (cell == nullptr || !cell->GetLandHeight(QRNPoint3{x, y, 0.0f}, sample)) {
        allFound = false;
        continue;
      }
      // The strict comparison keeps the caller's starting value when no sample lies above it.
      if (sample > height) height = sample;
    }
  }
  return allFound;
}

// Positions outside the grid range are refused with a warning before a key is built from them. A
// null without a warning means that no cell is there, or that GetCellAt hides one that is not
// initialised.
QRNObjectCELL* QRNWorldSpace::GetCellAtPosition(const QRNPoint3& position) const {
  int32_t x = 0;
  int32_t y = 0;
  if (!WorldToGrid(position.x, &x) || !WorldToGrid(position.y, &y) || x < kMinGrid || x > kMaxGrid || y < kMinGrid ||
      y > kMaxGrid) {
    ReportWarning(WarningCategory::Cells,
                  "Trying to get exterior cell for invalid cell coordinate. Values must be between %i and %i.",
                  kMinGrid, kMaxGrid);
    return nullptr;
  }
  return GetCellAt(PackCoordinates(x, y));
}

// Makes cell the persistent cell, which the world then owns. Only a placeholder with form ID 0 can
// be replaced: its references move to the new cell and it is deleted. A previous cell with a form
// ID of its own stays, and the result is false.
bool QRNWorldSpace::SetPersistentCell(QRNObjectCELL* cell) {
  // Setting the same cell again counts as success, null as failure.
  if (cell == nullptr || cell == m_persistentCell) return cell != nullptr;
  QRNObjectCELL* previous = m_persistentCell;
  if (previous != nullptr && previous->GetFormID() != 0) return false;
  cell->SetWorldSpace(this);
  if (previous != nullptr) {
    // References are taken from the end until none is left. The loop relies on AddReference taking
    // each one out of the previous cell: the count has to fall on every pass for it to end, and
    // the cell has to be empty before it is deleted.
    while (previous->GetReferenceCount() > 0) {
      cell->AddReference(previous->GetReferenceAt(previous->GetReferenceCount() - 1));
    }
    delete previous;
  }
  m_persistentCell = cell;
  if (m_countsReferenceUses) cell->SetCountsReferenceUses(true);
  return true;
}

// Creates the persistent cell on first need, so the result is never null. No form ID is set here;
// while the ID is 0, SetPersistentCell can still replace this cell by the one from a record.
QRNObjectCELL* QRNWorldSpace::GetOrCreatePersistentCell() {
  if (m_persistentCell == nullptr) {
    auto* cell = new QRNObjectCELL();
    // The flag makes it the persistent cell: it holds references without becoming their parent.
    cell->SetFlags(cell->GetFlags() | QRNForm::kFlagPersistent);
    // The cell data and the world pointer are set before the cell is stored, so that it is
    // complete when the first reference is added.
    cell->AllocateCellData();
    cell->SetWorldSpace(this);
    m_persistentCell = cell;
    if (m_countsReferenceUses) cell->SetCountsReferenceUses(true);
  }
  return m_persistentCell;
}

// Temporary references are refused before the persistent cell is asked for, so they do not cause
// one to be created.
bool QRNWorldSpace::AddPersistentReference(QRNObjectREFR* reference) {
  if (reference == nullptr || reference->IsTemporary()) return false;
  GetOrCreatePersistentCell()->AddReference(reference);
  return true;
}

bool QRNWorldSpace::RemovePersistentReference(QRNObjectREFR* reference) {
  if (reference == nullptr || m_persistentCell == nullptr) return false;
  const bool removed = m_persistentCell->RemoveReference(reference);
  QRNFile* defining = reference->GetFile(0);
  // When the first file of the reference has state flag 0 set, the reference remembers the
  // persistent cell it was in. Only the first such cell is kept; a later removal does not
  // overwrite it. This happens whatever RemoveReference returned.
  if (defining != nullptr && defining->GetStateFlag0() && reference->GetMasterFileCell() == nullptr) {
    reference->SetMasterFileCell(m_persistentCell);
  }
  return removed;
}

// The persistent cell does the work in both directions, here and in CollectPersistentReferences; a
// world without one has nothing to move.
void QRNWorldSpace::DistributePersistentReferences() {
  if (m_persistentCell != nullptr) m_persistentCell->DistributePersistentReferences(this);
}

void QRNWorldSpace::CollectPersistentReferences(QRNObjectCELL* exteriorCell) {
  if (m_persistentCell != nullptr && exteriorCell != nullptr) m_persistentCell->CollectPersistentReferences(exteriorCell);
}

// ---- parent and effective values ---------------------------------------------------------

void QRNWorldSpace::SetParentUseFlag(uint32_t bit, bool set) {
  // bit is a position, not a mask: bit 3 switches 0x8. Positions above the last known group are
  // ignored, so the shift stays in range.
  if (bit > kLastUseBit) return;
  m_parentUseFlags = set ? uint16_t(m_parentUseFlags | (1u << bit)) : uint16_t(m_parentUseFlags & ~(1u << bit));
}

void QRNWorldSpace::SetParent(QRNWorldSpace* parent) {
  // SwapUsedForm needs a reference to a QRNForm pointer, which a QRNWorldSpace pointer member
  // cannot supply. The local takes its place and the member is set afterwards.
  QRNForm* slot = m_parent;
  SwapUsedForm(slot, parent);
  m_parent = parent;
  // Without a parent no group can be inherited. A change to another parent keeps the flags, so the
  // same groups come from the new one.
  if (parent == nullptr) m_parentUseFlags = 0;
}

// Looks one step up only and gives null when the group is the world's own. GetWorldForUseFlag
// follows the whole chain and never gives null.
QRNWorldSpace* QRNWorldSpace::GetParentForUseFlag(uint32_t bit) const {
  return m_parent != nullptr && UsesParentData(bit) ? m_parent : nullptr;
}

const QRNWorldSpace* QRNWorldSpace::GetWorldForUseFlag(uint32_t bit) const {
  // Walks up while the world reached has a parent and takes this group from it. If A uses B's
  // climate and B uses C's, the result for A is C; if B has its own climate, it is B. The same bit
  // is tested at each step, so different groups can end at different worlds.
  const QRNWorldSpace* world = this;
  // A chain that comes back on itself stops where it would repeat.
  for (uint32_t steps = 0; world->m_parent != nullptr && world->UsesParentData(bit) && steps < 256; ++steps) {
    world = world->m_parent;
  }
  return world;
}

// Can be null: unlike the waters, the climate has no built-in default.
QRNForm* QRNWorldSpace::GetClimate() const { return GetWorldForUseFlag(kUseClimate)->m_climate; }

// The built-in default stands in when no water is set. SaveData and CopyForm read m_water directly
// instead, so that the default is not stored as if it had been chosen.
QRNForm* QRNWorldSpace::GetWater() const {
  QRNForm* water = GetWorldForUseFlag(kUseWater)->m_water;
  return water != nullptr ? water : QRNBuiltInForms::Get(BuiltInForm::DefaultWater);
}

QRNForm* QRNWorldSpace::GetLODWater() const {
  QRNForm* water = GetWorldForUseFlag(kUseLOD)->m_lodWater;
  return water != nullptr ? water : QRNBuiltInForms::Get(BuiltInForm::DefaultWater);
}

// The land height and the water height are one group under kUseLand; they are inherited together
// or not at all.
float QRNWorldSpace::GetDefaultLandHeight() const { return GetWorldForUseFlag(kUseLand)->m_defaultLandHeight; }
float QRNWorldSpace::GetDefaultWaterHeight() const { return GetWorldForUseFlag(kUseLand)->m_defaultWaterHeight; }
const QRNWorldSpace::MapData& QRNWorldSpace::GetMapData() const { return GetWorldForUseFlag(kUseMap)->m_mapData; }
// Gives the manager of the world that supplies the LOD group. It is null until that world has been
// given one, which InitItem does.
VLTTerrainManager* QRNWorldSpace::GetTerrainManager() const {
  return GetWorldForUseFlag(kUseLOD)->m_terrainManager.get();
}

// The world's own location wins; otherwise the location of its encounter zone is used. The parent
// world is not asked. The cast gives null both for an unset zone and for a form of another type,
// so one test covers both.
QRNForm* QRNWorldSpace::GetLocation() const {
  if (m_location != nullptr) return m_location;
  // The built-in "NoZoneZone" gives no location.
  const auto* zone = dynamic_cast<const VLTEncounterZone*>(m_encounterZone);
  if (zone == nullptr || zone->GetFormID() == VLTEncounterZone::kNoZoneZoneID) return nullptr;
  return zone->GetLocation();
}

// Pending IDs are resolved before the edit. Otherwise the new form would be lost: SaveData would
// still write the stored ID, and the next ResolveStoredForms would overwrite the slot.
void QRNWorldSpace::EditUsedForm(QRNForm*& slot, QRNForm* form) {
  if (m_idsPending) ResolveStoredForms();
  SwapUsedForm(slot, form);
}

// Changes a form pointer and keeps the user entries of both forms in step with it. A temporary
// world registers nowhere, so that discarding a dialog's working copy leaves no entry behind.
// Setting the same form again does nothing.
void QRNWorldSpace::SwapUsedForm(QRNForm*& slot, QRNForm* form) {
  if (slot == form) return;
  if (slot != nullptr && !IsTemporary()) slot->RemoveFormUser(this);
  slot = form;
  if (form != nullptr && !IsTemporary()) form->AddFormUser(this);
}

// ---- form data ---------------------------------------------------------------------------

void QRNWorldSpace::InitFormData() {
  m_parent = nullptr;
  m_encounterZone = nullptr;
  m_location = nullptr;
  // A new worldspace starts as a small world; one with a reserved form ID starts with no flags.
  m_dataFlags = HasReservedFormID() ? 0 : kDataSmallWorld;
  m_parentUseFlags = 0;
  if (!IsTemporary()) {
    // The user entries are removed while the pointers still name the forms; the lines below then
    // set them to null.
    for (QRNForm* form : {m_climate, m_water, m_lodWater}) {
      if (form != nullptr) form->RemoveFormUser(this);
    }
  }
  m_climate = nullptr;
  m_water = nullptr;
  m_lodWater = nullptr;
  m_lodWaterHeight = 0.0f;
  m_mapOffset = MapOffset();
  m_mapData = MapData();
  SetPath("");
  m_music = nullptr;
  m_lightingTemplate = nullptr;
  m_defaultLandHeight = kDefaultLandHeight;
  m_defaultWaterHeight = 0.0f;
  m_canopyShadow.SetPath("");
  m_waterEnvironmentMap.SetPath("");
  m_lodDiffuse.SetPath("");
  m_lodNormal.SetPath("");
  m_distantLODMultiplier = 1.0f;
  m_centreX = 0;
  m_centreY = 0;
  for (uint32_t& formID : m_storedIDs) formID = 0;
  // With no IDs pending, a save takes its form IDs from the pointers.
  m_idsPending = false;
  m_keepsRecordMinimum = false;
  m_keepsRecordMaximum = false;
}

void QRNWorldSpace::FreeFormData() {
  m_maxHeight.reset();
  DropPortalGraph();
}

// Reads one WRLD record; false, with nothing changed, for null or another record type. Only the
// marks for the record's bounds and the cell offsets are cleared first, so a field without a
// sub-record keeps its present value. Form IDs are only collected here, since the forms they name
// may not be loaded yet.
bool QRNWorldSpace::Load(QRNFile* file) {
  if (file == nullptr || file->GetFormType() != kFormTypeWRLD) return false;
  ReadRecordHeader(file);
  SetInitialized(false);
  // From here until ResolveStoredForms the stored IDs are the valid ones, and IDToSave ignores the
  // pointers.
  m_idsPending = true;
  m_keepsRecordMinimum = false;
  m_keepsRecordMaximum = false;
  m_cellOffsets.clear();
  const bool swap = file->NeedsByteSwap();
  // A sub-record type of 0 marks the end of the record.
  for (uint32_t code = file->GetChunkType(); code != 0; file->NextChunk(), code = file->GetChunkType()) {
    const uint32_t size = file->GetChunkSize();
    const uint8_t* data = file->GetChunkPointer();
    switch (code) {
      case kEDID: LoadEditorIDChunk(file); break;
      case kFULL: LoadFullName(file); break;
      case kICON: QRNTexture::LoadChunk(this, file); break;
      case kVMAD: LoadScriptData(file); break;
      case kOBND: LoadObjectBounds(file); break;
      case kDATA:
        // An old DATA of four bytes holds the flags in its low byte.
        if (size == 4) {
          // The whole number is read before it is cut to its low byte, so that the byte order is
          // respected: the low byte comes first in one order and last in the other.
          m_dataFlags = uint8_t(QRNRecordBuffer::GetUInt32(data, swap));
        } else if (size >= 1) {
          m_dataFlags = data[0];
        }
        break;
      case kWCTR:
        // A short chunk leaves what it does not cover.
        if (size >= 2) m_centreX = int16_t(QRNRecordBuffer::GetUInt16(data, swap));
        if (size >= 4) m_centreY = int16_t(QRNRecordBuffer::GetUInt16(data + 2, swap));
        break;
      case kWNAM:
        // The ID is kept as the file has it; ResolveSlot translates it to the load order later.
        m_storedIDs[kStoredParent] = LoadIDChunk(file);
        // Without a PNAM every group comes from the parent.
        m_parentUseFlags = 0xFFFF;
        break;
      case kPNAM:
        // Replaces the 0xFFFF set for WNAM, so PNAM has to follow WNAM in the record. SaveData
        // writes the two in that order.
        if (size >= 2) m_parentUseFlags = QRNRecordBuffer::GetUInt16(data, swap);
        break;
      case kCNAM: m_storedIDs[kStoredClimate] = LoadIDChunk(file); break;
      case kNAM2: m_storedIDs[kStoredWater] = LoadIDChunk(file); break;
      case kNAM3: m_storedIDs[kStoredLODWater] = LoadIDChunk(file); break;
      case kLTMP: m_storedIDs[kStoredLightingTemplate] = LoadIDChunk(file); break;
      case kXEZN: m_storedIDs[kStoredEncounterZone] = LoadIDChunk(file); break;
      case kXLCN: m_storedIDs[kStoredLocation] = LoadIDChunk(file); break;
      case kZNAM: m_storedIDs[kStoredMusic] = LoadIDChunk(file); break;
      case kNAM4:
        if (size >= 4) m_lodWaterHeight = ReadFloat(data, swap);
        break;
      case kNAMA:
        if (size >= 4) m_distantLODMultiplier = ReadFloat(data, swap);
        break;
      case kDNAM:
        if (size >= 8) {
          m_defaultLandHeight = ReadFloat(data, swap);
          m_defaultWaterHeight = ReadFloat(data + 4, swap);
        } else {
          ReportWarning(WarningCategory::MasterFile, "DNAM of world '%s' (%08X) in file '%s' is %u bytes, not 8.",
                        GetFormEditorID(), GetFormID(), file->GetFileName(), size);
        }
        break;
      case kMNAM:
        // The layout is the width at 0, the height at 4, then the two corners as signed 16-bit
        // cell coordinates at 8, 10, 12 and 14. SaveData writes the same 16 bytes.
        if (size >= 16) {
          m_mapData.usableWidth = QRNRecordBuffer::GetUInt32(data, swap);
          m_mapData.usableHeight = QRNRecordBuffer::GetUInt32(data + 4, swap);
          m_mapData.northWestX = int16_t(QRNRecordBuffer::GetUInt16(data + 8, swap));
          m_mapData.northWestY = int16_t(QRNRecordBuffer::GetUInt16(data + 10, swap));
          m_mapData.southEastX = int16_t(QRNRecordBuffer::GetUInt16(data + 12, swap));
          m_mapData.southEastY = int16_t(QRNRecordBuffer::GetUInt16(data + 14, swap));
        } else {
          ReportWarning(WarningCategory::MasterFile, "MNAM of world '%s' (%08X) in file '%s' is %u bytes, not 16.",
                        GetFormEditorID(), GetFormID(), file->GetFileName(), size);
        }
        break;
      case kONAM:
        if (size >= 16) {
          m_mapOffset = {ReadFloat(data, swap), ReadFloat(data + 4, swap), ReadFloat(data + 8, swap),
                         ReadFloat(data + 12, swap)};
        } else {
          ReportWarning(WarningCategory::MasterFile, "ONAM of world '%s' (%08X) in file '%s' is %u bytes, not 16.",
                        GetFormEditorID(), GetFormID(), file->GetFileName(), size);
        }
        break;
      case kNNAM: LoadTextureChunk(file, m_canopyShadow); break;
      case kXWEM: LoadTextureChunk(file, m_waterEnvironmentMap); break;
      case kTNAM: LoadTextureChunk(file, m_lodDiffuse); break;
      case kUNAM: LoadTextureChunk(file, m_lodNormal); break;
      case kMHDT: {
        // A block whose size does not match its header would be read past its end later: refused.
        uint64_t expected = 0;
        std::unique_ptr<WorldSpaceMaxHeightData> block = WorldSpaceMaxHeightData::Parse(data, size, swap, &expected);
        if (block == nullptr) {
          ReportWarning(WarningCategory::MasterFile,
                        "Max height data of world '%s' (%08X) in file '%s' is %u bytes, its header asks for %llu. "
                        "The data is dropped.",
                        GetFormEditorID(), GetFormID(), file->GetFileName(), size, (unsigned long long)expected);
        }
        // A refused block is null here, so it also removes height data kept from an earlier load.
        m_maxHeight = std::move(block);
        break;
      }
      case kRNAM: m_largeRefData->Load(file); break;
      case kCellOffsetsChunk:
        // Only whole entries are read: 10 bytes give 2 offsets and the last 2 bytes are ignored.
        m_cellOffsets.resize(size / 4);
        for (size_t i = 0; i < m_cellOffsets.size(); ++i) {
          m_cellOffsets[i] = QRNRecordBuffer::GetUInt32(data + i * 4, swap);
        }
        break;
      // The bounds in use are rebuilt from the cells; the record's own pair is
      // kept to be written back as read while the worldspace is not edited.
      case kNAM0:
      case kNAM9:
        if (size >= 8) {
          // m_recordBounds has the layout of m_bounds, minimum x and y at 0 and 1, maximum x and y
          // at 2 and 3. Each half has its own mark, so a record with only one of the pairs keeps
          // just that one.
          float* pair = m_recordBounds + (code == kNAM0 ? 0 : 2);
          pair[0] = ReadFloat(data, swap);
          pair[1] = ReadFloat(data + 4, swap);
          (code == kNAM0 ? m_keepsRecordMinimum : m_keepsRecordMaximum) = true;
        }
        break;
      default: break;
    }
  }
  return true;
}

void QRNWorldSpace::SaveBounds(bool swap) {
  // With a cell offset table the bounds are the cells' own, the rectangle the table covers.
  const bool own = m_offsetsToSave != nullptr;
  // The two pairs are chosen separately: if only NAM0 was read, the minimum goes back as read and
  // the maximum comes from the cells. A pair taken from m_bounds for a world that never had a cell
  // is the inside-out starting value.
  const float* minimum = m_keepsRecordMinimum && !own ? m_recordBounds : m_bounds;
  const float* maximum = m_keepsRecordMaximum && !own ? m_recordBounds + 2 : m_bounds + 2;
  AddFloatPair(kNAM0, minimum[0], minimum[1], swap);
  AddFloatPair(kNAM9, maximum[0], maximum[1], swap);
}

// While IDs are pending the pointers are not filled yet, and going by them would drop every form
// from the record. form is not looked at in that case.
uint32_t QRNWorldSpace::IDToSave(StoredID slot, const QRNForm* form) const {
  return m_idsPending ? m_storedIDs[slot] : SavedID(form);
}

// Writes a record that holds nothing but the flagged header and the bounds. The caller has already
// begun the record and this ends it, so SaveData has to return straight afterwards.
void QRNWorldSpace::SaveReducedRecord() {
  QRNRecordBuffer::SetHeaderFlags(kRecordFlagOtherUsersWorld);
  const bool swap = IsByteSwappedSave();
  SaveBounds(swap);
  EndRecord();
}

void QRNWorldSpace::SaveData() {
  // A temporary world is a working copy and writes no record at all.
  if (IsTemporary()) return;
  const bool swap = IsByteSwappedSave();
  BeginRecord();
  QRNVersionControlServices* services = QRNVersionControlServices::Get();
  // The reduced record is written only when all of this holds: version control is on, the byte
  // order is the native one, the form comes from a master file, another user holds it, and neither
  // a check-in nor a cell offset table is involved. The user number is the top byte of the stamp:
  // 0x05001234 belongs to user 5.
  if (QRNVersionControlServices::IsVersionControlOn() && services != nullptr && !swap &&
      (GetFlags() & kFlagMasterFile) != 0 && (GetStamp() >> 24) != services->GetCurrentUser() &&
      services->GetCheckInMasterFile() == nullptr && m_offsetsToSave == nullptr) {
    SaveReducedRecord();
    return;
  }
  // The large references are listed again before a check-in save and a save in the other byte order.
  if (QRNVersionControlServices::IsVersionControlOn() &&
      (swap || (services != nullptr && services->GetCheckInMasterFile() != nullptr))) {
    RebuildLargeRefData();
    // The list has to be rebuilt directly before this, since it may not match the present cells
    // any more. In other saves no RNAM is written.
    m_largeRefData->Save(kRNAM);
  }
  if (m_maxHeight != nullptr) {
    const std::vector<uint8_t> bytes = m_maxHeight->Serialize(swap);
    AddChunk(kMHDT, bytes.data(), uint32_t(bytes.size()));
  }
  SaveFullName();
  // The centre means something only for a world of fixed dimensions; without that flag it is not
  // written, even if it was read.
  if ((m_dataFlags & kDataFixedDimensions) != 0) {
    uint8_t bytes[4];
    QRNRecordBuffer::PutUInt16(bytes, uint16_t(m_centreX), swap);
    QRNRecordBuffer::PutUInt16(bytes + 2, uint16_t(m_centreY), swap);
    AddChunk(kWCTR, bytes, sizeof bytes);
  }
  const auto addID = [](uint32_t code, uint32_t formID) {
    if (formID != 0) AddUInt32Chunk(code, formID, false);
  };
  addID(kLTMP, IDToSave(kStoredLightingTemplate, m_lightingTemplate));
  addID(kXEZN, IDToSave(kStoredEncounterZone, m_encounterZone));
  addID(kXLCN, IDToSave(kStoredLocation, m_location));
  // The parent is judged by its ID, not by m_parent, which is still unset while IDs are pending.
  const uint32_t parentID = IDToSave(kStoredParent, m_parent);
  if (parentID != 0) {
    AddUInt32Chunk(kWNAM, parentID, false);
    AddShortChunk(kPNAM, m_parentUseFlags, false);
  }
  // A group taken from the parent is not written; without a parent every group is the world's own.
  const auto ownGroup = [&](uint32_t bit) { return parentID == 0 || !UsesParentData(bit); };
  if (ownGroup(kUseClimate)) addID(kCNAM, IDToSave(kStoredClimate, GetClimate()));
  if (ownGroup(kUseWater)) addID(kNAM2, IDToSave(kStoredWater, GetWorldForUseFlag(kUseWater)->m_water));
  // The height of the LOD water depends on the water: with no LOD water form, NAM4 is left out as
  // well.
  const uint32_t lodWaterID = IDToSave(kStoredLODWater, GetWorldForUseFlag(kUseLOD)->m_lodWater);
  if (ownGroup(kUseLOD) && lodWaterID != 0) {
    AddUInt32Chunk(kNAM3, lodWaterID, false);
    uint8_t bytes[4];
    PutFloat(bytes, m_lodWaterHeight, swap);
    AddChunk(kNAM4, bytes, sizeof bytes);
  }
  if (ownGroup(kUseLand)) AddFloatPair(kDNAM, m_defaultLandHeight, m_defaultWaterHeight, swap);
  if (ownGroup(kUseMap)) {
    // The map texture belongs to the map group and is left out with it when the parent supplies
    // the map.
    if (HasPath()) QRNTexture::SaveChunk(this, kICON);
    uint8_t bytes[16];
    QRNRecordBuffer::PutUInt32(bytes, m_mapData.usableWidth, swap);
    QRNRecordBuffer::PutUInt32(bytes + 4, m_mapData.usableHeight, swap);
    QRNRecordBuffer::PutUInt16(bytes + 8, uint16_t(m_mapData.northWestX), swap);
    QRNRecordBuffer::PutUInt16(bytes + 10, uint16_t(m_mapData.northWestY), swap);
    QRNRecordBuffer::PutUInt16(bytes + 12, uint16_t(m_mapData.southEastX), swap);
    QRNRecordBuffer::PutUInt16(bytes + 14, uint16_t(m_mapData.southEastY), swap);
    AddChunk(kMNAM, bytes, sizeof bytes);
  }
  {
    uint8_t bytes[16];
    PutFloat(bytes, m_mapOffset.scale, swap);
    PutFloat(bytes + 4, m_mapOffset.x, swap);
    PutFloat(bytes + 8, m_mapOffset.y, swap);
    PutFloat(bytes + 12, m_mapOffset.z, swap);
    AddChunk(kONAM, bytes, sizeof bytes);
  }
  {
    uint8_t bytes[4];
    PutFloat(bytes, m_distantLODMultiplier, swap);
    AddChunk(kNAMA, bytes, sizeof bytes);
  }
  // The flags are written as a single byte, so no byte order is involved; Load takes this form and
  // the older one of four bytes.
  AddChunk(kDATA, &m_dataFlags, 1);
  SaveBounds(swap);
  addID(kZNAM, IDToSave(kStoredMusic, m_music));
  if (m_canopyShadow.HasPath()) QRNTexture::SaveChunk(&m_canopyShadow, kNNAM);
  if (m_waterEnvironmentMap.HasPath()) QRNTexture::SaveChunk(&m_waterEnvironmentMap, kXWEM);
  if (!swap) {
    if (m_lodDiffuse.HasPath()) QRNTexture::SaveChunk(&m_lodDiffuse, kTNAM);
    if (m_lodNormal.HasPath()) QRNTexture::SaveChunk(&m_lodNormal, kUNAM);
  }
  if (m_offsetsToSave != nullptr) {
    AddUInt32ArrayChunk(kCellOffsetsChunk, m_offsetsToSave->data(), uint32_t(m_offsetsToSave->size()), false);
  }
  EndRecord();
}

// ---- initialisation ----------------------------------------------------------------------

namespace {

// Resolves a raw ID held in slot to a form of the wanted type (0 takes any
// worldspace); reports the ID with the two message forms when nothing fits.
void ResolveSlot(QRNWorldSpace* world, QRNForm*& slot, uint32_t raw, uint8_t wantedType, WarningCategory category,
                 const char* withEditorID, const char* withFormID) {
  // Cleared first, so that each failure below leaves null and not an old pointer.
  slot = nullptr;
  if (raw == 0) return;
  uint32_t formID = raw;
  // A raw ID counts by the masters of the file it was read from, here the last file of the world.
  // The translated ID is the one that is looked up and named in the warnings.
  ResolveFormIDLoadOrder(formID, world->GetLastFile());
  QRNForm* found = QRNForm::LookupByID(formID);
  // The type has to match exactly; a form of another type is reported as not found. This is what
  // allows the static_cast on the parent in ResolveStoredForms.
  if (found != nullptr && found->GetFormTypeByte() == wantedType) {
    slot = found;
    if (!world->IsTemporary()) found->AddFormUser(world);
    return;
  }
  const char* editorID = world->GetFormEditorID();
  // A null withFormID selects the message that takes three values. The other messages name the
  // world by its editor ID, or by its form ID when it has no editor ID.
  if (withFormID == nullptr) {
    // The lighting template's message names both.
    ReportWarning(category, withEditorID, formID, editorID, world->GetFormID());
  } else if (editorID != nullptr && editorID[0] != '\0') {
    ReportWarning(category, withEditorID, formID, editorID);
  } else {
    ReportWarning(category, withFormID, formID, world->GetFormID());
  }
}

}  // namespace

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"
// Fills the form pointers from the IDs that Load collected. It is meant to run once for each Load,
// guarded by m_idsPending at its callers, because each form found gets this world as a user. Forms
// that cannot be found are reported and left null.
void QRNWorldSpace::ResolveStoredForms() {
  ResolveSlot(this, m_climate, m_storedIDs[kStoredClimate], kFormTypeCLMT, WarningCategory::MasterFile,
              "Unable to find climate (%08X) on owner worldspace \"%s\".",
              "Unable to find climate (%08X) on owner worldspace (%08X).");
  ResolveSlot(this, m_lightingTemplate, m_storedIDs[kStoredLightingTemplate], kFormTypeLGTM, WarningCategory::MasterFile,
              "Could not find interior lighting template (%08X) for world '%s' (%08X).", nullptr);
  ResolveSlot(this, m_encounterZone, m_storedIDs[kStoredEncounterZone], kFormTypeECZN, WarningCategory::Cells,
              "Unable to find encounter zone (%08X) on owner worldspace \"%s\".",
              "Unable to find encounter zone (%08X) on owner worldspace (%08X).");
  ResolveSlot(this, m_location, m_storedIDs[kStoredLocation], kFormTypeLCTN, WarningCategory::Cells,
              "Unable to find location (%08X) on owner worldspace \"%s\".",
              "Unable to find location (%08X) on owner worldspace (%08X).");
  // The original location is held in memory only; one that is no location any more is dropped.
  if (m_originalLocation != nullptr && m_originalLocation->GetFormType() != kFormTypeLCTN) {
    ReportWarning(WarningCategory::Forms, "Unable to find master location (%08X) on worldspace '%s' (%08X).",
                  m_originalLocation->GetFormID(), GetFormEditorID(), GetFormID());
    m_originalLocation = nullptr;
  }
  ResolveSlot(this, m_water, m_storedIDs[kStoredWater], kFormTypeWATR, WarningCategory::MasterFile,
              "Unable to find water type (%08X) on owner worldspace \"%s\".",
              "Unable to find water type (%08X) on owner worldspace (%08X).");
  ResolveSlot(this, m_lodWater, m_storedIDs[kStoredLODWater], kFormTypeWATR, WarningCategory::MasterFile,
              "Unable to find lod water type (%08X) on owner worldspace \"%s\".",
              "Unable to find lod water type (%08X) on owner worldspace (%08X).");
  ResolveSlot(this, m_music, m_storedIDs[kStoredMusic], kFormTypeMUSC, WarningCategory::MasterFile,
              "Unable to find music type (%08X) on owner worldspace \"%s\".",
              "Unable to find music type (%08X) on owner worldspace (%08X).");
  // ResolveSlot needs a QRNForm pointer, so the parent goes through a local. The cast below holds
  // because only a WRLD form is accepted.
  QRNForm* parent = nullptr;
  ResolveSlot(this, parent, m_storedIDs[kStoredParent], kFormTypeWRLD, WarningCategory::MasterFile,
              "Unable to find landscape world (%08X) on owner worldspace \"%s\".",
              "Unable to find landscape world (%08X) on owner worldspace (%08X).");
  m_parent = static_cast<QRNWorldSpace*>(parent);
  // A parent that is missing or was not found supplies nothing, so the flags set by WNAM or PNAM
  // must not stay.
  if (m_parent == nullptr) m_parentUseFlags = 0;
  // Set last: from here on saves go by the pointers, and later calls of InitItem and EditUsedForm
  // do not resolve again.
  m_idsPending = false;
}
#pragma GCC diagnostic pop

void QRNWorldSpace::InitItem() {
  // InitItem can be called again: the forms are resolved only while IDs are pending and the
  // terrain manager is made only once, but the cells are passed on to each time. The world's own
  // forms come first, so that a cell that asks its world during its own start finds them.
  if (!IsInitialized() || m_idsPending) {
    if (m_idsPending) ResolveStoredForms();
    SetInitialized(true);
  }
  if (m_terrainManager == nullptr) m_terrainManager = std::make_unique<VLTTerrainManager>(this);
  // The cells are collected first, so that a change to the map during a cell's InitItem cannot
  // disturb the walk.
  QXTArray<QRNObjectCELL*> cells;
  m_cells.ForEach([&](QRNObjectCELL* cell) { cells.Add(cell); });
  for (QRNObjectCELL* cell : cells) cell->InitItem();
  if (m_persistentCell != nullptr) m_persistentCell->InitItem();
  // The order of the tests matters: TryCheckOut acts on version control, so it must not run unless
  // version control is on and the setting, which is off by default, allows it.
  if (QRNVersionControlServices::IsVersionControlOn() && QRNWorldSpaceSettings::bCheckOutWorldspacesOnInit.GetBool() &&
      !TryCheckOut()) {
    ReportWarning(WarningCategory::Editor, "Failed to auto-checkout worldspace '%s' (%08X).", GetFormEditorID(),
                  GetFormID());
  }
}

// ---- order, copy, compare ----------------------------------------------------------------

bool QRNWorldSpace::FormTypeBelow(const QRNForm* other) const {
  // Sorts worldspaces by form ID and keeps a world's cells and their children behind it. For world
  // 0x100, a cell of world 0x200 gives true, because 0x100 is below 0x200, and so does a cell of
  // 0x100 itself; a cell of world 0x80 gives false. A child form is judged by its cell and the
  // cell by its world, so the recursion ends after those steps.
  if (other == nullptr) return false;
  if (const auto* world = dynamic_cast<const QRNWorldSpace*>(other)) return GetFormID() < world->GetFormID();
  if (const auto* cell = dynamic_cast<const QRNObjectCELL*>(other)) {
    // A worldspace goes before its own cells; another world's cell sorts with its world.
    if (cell->IsInterior()) return false;
    const QRNWorldSpace* world = cell->GetWorldSpace();
    if (world == this) return true;
    return world != nullptr && FormTypeBelow(world);
  }
  if (QRNObjectCELL::IsCellChildFormType(other->GetFormType())) {
    if (const QRNObjectCELL* cell = QRNObjectCELL::GetCellOfChild(other)) return FormTypeBelow(cell);
  }
  return QRNFormIDListView::FormTypeBelow(other);
}

void QRNWorldSpace::ChangeLocationOnCopy(QRNForm* location) {
  // A temporary world (a dialog's working copy) only takes the location.
  if ((GetFlags() & kFlagTemporary) == 0 && location != m_location) {
    // The first change keeps the location the world had, so that the story
    // manager still finds the world's references there.
    if (m_originalLocation == nullptr && m_location != nullptr) {
      // Kept only while none is held yet, so a second change still leads back to the first
      // location and not to the one in between.
      m_originalLocation = m_location;
      if (!m_originalLocation->TryCheckOut()) {
        ReportWarning(WarningCategory::MasterFile,
                      "Failed to check out world's original location '%s' (%08X). Quillen story will still find refs "
                      "in this world in the original location.",
                      m_originalLocation->GetFormEditorID(), m_originalLocation->GetFormID());
      }
    }
    if (location != nullptr && !location->TryCheckOut()) {
      ReportWarning(WarningCategory::MasterFile,
                    "Failed to check out world's new location '%s' (%08X). Quillen story will not find refs in this "
                    "world in the new location.",
                    location->GetFormEditorID(), location->GetFormID());
    }
  }
  // The change is made even when a check-out failed; the warnings above only tell the user about
  // it. It comes last, because the steps above need the old value of m_location.
  SwapUsedForm(m_location, location);
}

// Takes over the data of another worldspace; a form of another type, or the world itself, changes
// nothing. The persistent cell is not copied.
void QRNWorldSpace::CopyForm(QRNForm* source) {
  auto* other = dynamic_cast<QRNWorldSpace*>(source);
  if (other == nullptr || other == this) return;
  CopyComponents(other);
  m_dataFlags = other->m_dataFlags;
  m_centreX = other->m_centreX;
  m_centreY = other->m_centreY;
  // The user entries are moved through a local, as in SetParent, but SetParent itself is not used:
  // the parent flags are copied from the source on their own.
  QRNForm* parent = m_parent;
  SwapUsedForm(parent, other->m_parent);
  m_parent = other->m_parent;
  m_parentUseFlags = other->m_parentUseFlags;
  SwapUsedForm(m_lightingTemplate, other->m_lightingTemplate);
  SwapUsedForm(m_encounterZone, other->m_encounterZone);
  ChangeLocationOnCopy(other->m_location);
  // Inherited values become own values of the copy.
  SwapUsedForm(m_climate, other->GetClimate());
  SwapUsedForm(m_water, other->GetWorldForUseFlag(kUseWater)->m_water);
  SwapUsedForm(m_lodWater, other->GetWorldForUseFlag(kUseLOD)->m_lodWater);
  // These are the source's own fields, not the parent's values. The use flags copied above still
  // send the getters to the parent for the groups it supplies.
  m_lodWaterHeight = other->m_lodWaterHeight;
  m_defaultLandHeight = other->m_defaultLandHeight;
  m_defaultWaterHeight = other->m_defaultWaterHeight;
  m_distantLODMultiplier = other->m_distantLODMultiplier;
  m_mapData = other->m_mapData;
  m_mapOffset = other->m_mapOffset;
  SwapUsedForm(m_music, other->m_music);
  // The same cell objects: a temporary copy shares them and never deletes them.
  m_cells.Clear();
  // Inserted directly and not by AddCell, which would point each shared cell at this world and
  // take it away from the source.
  other->m_cells.ForEach([&](QRNObjectCELL* cell) {
    m_cells.Insert(PackCoordinates(cell->GetGridX(), cell->GetGridY()), cell);
  });
  m_canopyShadow.SetPath(other->m_canopyShadow.GetPath());
  m_waterEnvironmentMap.SetPath(other->m_waterEnvironmentMap.GetPath());
  m_lodDiffuse.SetPath(other->m_lodDiffuse.GetPath());
  m_lodNormal.SetPath(other->m_lodNormal.GetPath());
  if (other->IsTemporary() && m_terrainManager == nullptr) m_terrainManager = std::make_unique<VLTTerrainManager>(this);
  // The pointers set above are now the valid values. IDs left pending would overwrite them at the
  // next resolve and would be written in their place.
  m_idsPending = false;
  // An edited worldspace writes the bounds of its cells.
  m_keepsRecordMinimum = false;
  m_keepsRecordMaximum = false;
}

// Duplicates the world with cells of its own, showing its progress in the status bar. If the base
// gives back something that is not a worldspace, that is returned as it is.
QRNForm* QRNWorldSpace::CreateDuplicate(bool makeEditorID, QRNDuplicateMap* map) {
  char status[512];
  std::snprintf(status, sizeof status, "Duplicating world - (%08X) %s...", GetFormID(), GetFormEditorID());
  DataHandlerEditorHooks::SetStatusBarText(kProgressStatusPart, status);
  QRNForm* form = QRNFormIDListView::CreateDuplicate(makeEditorID, map);
  auto* copy = dynamic_cast<QRNWorldSpace*>(form);
  if (copy == nullptr) return form;
  // CopyForm shares this world's cells; the duplicate gets cells of its own.
  copy->m_cells.Clear();
  // The walk goes over a copy of the list, since duplicating a cell creates new forms while it
  // runs.
  QXTArray<QRNObjectCELL*> cells;
  m_cells.ForEach([&](QRNObjectCELL* cell) { cells.Add(cell); });
  for (QRNObjectCELL* cell : cells) {
    std::snprintf(status, sizeof status, "Duplicating world - cell %s (%i, %i) (%08X)...", cell->GetFormEditorID(),
                  int(cell->GetGridX()), int(cell->GetGridY()), cell->GetFormID());
    DataHandlerEditorHooks::SetStatusBarText(kProgressStatusPart, status);
    // Only a named cell needs a new editor ID: an empty one stays empty.
    const bool named = makeEditorID && cell->GetEditorID().c_str()[0] != '\0';
    auto* cellCopy = dynamic_cast<QRNObjectCELL*>(cell->CreateDuplicate(named, map));
    // A cell that could not be duplicated leaves a gap in the copy; the others are still made.
    if (cellCopy == nullptr) continue;
    cellCopy->SetAltered(true);
    copy->AddCell(cellCopy);
  }
  if (m_persistentCell != nullptr) {
    // The persistent cell never asks for a new editor ID.
    auto* persistentCopy = dynamic_cast<QRNObjectCELL*>(m_persistentCell->CreateDuplicate(false, map));
    DataHandlerEditorHooks::SetStatusBarText(kProgressStatusPart, "Duplicating world - persistent cell...");
    if (persistentCopy != nullptr) {
      copy->SetPersistentCell(persistentCopy);
      persistentCopy->SetAltered(true);
    }
  }
  // Comes last: the references can be handed out to the exterior cells only when those cells and
  // the persistent cell are all in place.
  copy->DistributePersistentReferences();
  DataHandlerEditorHooks::SetStatusBarText(kProgressStatusPart, "Duplicating world - Done.");
  return copy;
}

// Tells whether two worldspaces differ in their own data; null or a form of another type counts as
// different. The cells are not compared.
bool QRNWorldSpace::IsDifferentForm(QRNForm* other) {
  auto* world = dynamic_cast<QRNWorldSpace*>(other);
  if (world == nullptr) return true;
  if (CompareComponents(world)) return true;
  // Climate and waters are compared by their effective values, so a world with no water set equals
  // one that names the default water. The map offset is compared byte by byte, four floats in 16
  // bytes, so 0.0 and -0.0 count as different.
  if (m_dataFlags != world->m_dataFlags || m_parentUseFlags != world->m_parentUseFlags || m_centreX != world->m_centreX ||
      m_centreY != world->m_centreY || m_parent != world->m_parent || m_lightingTemplate != world->m_lightingTemplate ||
      m_encounterZone != world->m_encounterZone || m_location != world->m_location ||
      m_distantLODMultiplier != world->m_distantLODMultiplier || GetClimate() != world->GetClimate() ||
      GetWater() != world->GetWater() || GetLODWater() != world->GetLODWater() ||
      m_lodWaterHeight != world->m_lodWaterHeight || m_defaultLandHeight != world->m_defaultLandHeight ||
      m_defaultWaterHeight != world->m_defaultWaterHeight || std::memcmp(&m_mapOffset, &world->m_mapOffset, 16) != 0 ||
      !(m_mapData == world->m_mapData) || m_music != world->m_music) {
    return true;
  }
  // CompareComponent gives true for a difference, so one differing texture is enough.
  return m_canopyShadow.CompareComponent(&world->m_canopyShadow) ||
         m_waterEnvironmentMap.CompareComponent(&world->m_waterEnvironmentMap) ||
         m_lodDiffuse.CompareComponent(&world->m_lodDiffuse) || m_lodNormal.CompareComponent(&world->m_lodNormal);
}

bool QRNWorldSpace::IsWorldChildFormType(uint8_t formType) {
  return formType == kFormTypeCELL || formType == kFormTypeTLOD || QRNObjectCELL::IsCellChildFormType(formType);
}

// True when the current user has something to save among the cells. An altered cell counts when
// its stamp carries the current user's number in the top byte, or else when its own children are
// altered. An unaltered cell is passed over without looking at its children, and without version
// control services only the children decide.
bool QRNWorldSpace::HasAlteredChildren() const {
  QRNVersionControlServices* services = QRNVersionControlServices::Get();
  const auto altered = [&](const QRNObjectCELL* cell) {
    if (cell == nullptr || !cell->IsAltered()) return false;
    const bool mine = services != nullptr && (cell->GetStamp() >> 24) == services->GetCurrentUser();
    return mine || cell->HasAlteredChildren();
  };
  bool found = altered(m_persistentCell);
  // The walk cannot stop early, but once something is found the remaining cells are no longer
  // examined.
  m_cells.ForEach([&](QRNObjectCELL* cell) { found = found || altered(cell); });
  return found;
}

void QRNWorldSpace::RemoveFormReferences(QRNForm* deletedForm) {
  QRNFormIDListView::RemoveFormReferences(deletedForm);
  if (deletedForm == nullptr) return;
  // Only empties the pointer. The user entry is not touched, since the form that holds it is going
  // away.
  const auto clear = [&](QRNForm*& slot) {
    if (slot == deletedForm) slot = nullptr;
  };
  if (GetClimate() == deletedForm) m_climate = nullptr;
  clear(m_encounterZone);
  clear(m_lightingTemplate);
  clear(m_location);
  clear(m_originalLocation);
  clear(m_music);
  if (GetWorldForUseFlag(kUseWater)->m_water == deletedForm) m_water = nullptr;
  if (GetWorldForUseFlag(kUseLOD)->m_lodWater == deletedForm) m_lodWater = nullptr;
  // Goes through SetParent so that the use flags fall to 0 together with the pointer.
  if (m_parent == deletedForm) SetParent(nullptr);
}

// ---- for-each operations -----------------------------------------------------------------

uint32_t QRNWorldSpace::DeleteAllDuplicates() {
  uint32_t deleted = 0;
  m_cells.ForEach([&](QRNObjectCELL* cell) { deleted += cell->DeleteAllDuplicates(); });
  return deleted;
}

// Takes a region out of every grid cell that lists it. False means that at least one cell could
// not be checked out; such a cell is reported and keeps the region, and the others are still
// changed. A null region counts as done.
bool QRNWorldSpace::RemoveRegionFromCells(QRNForm* region) {
  if (region == nullptr) return true;
  bool removed = true;
  m_cells.ForEach([&](QRNObjectCELL* cell) {
    QRNRegionList* regions = cell->GetRegionList(false);
    if (regions == nullptr || !regions->Contains(region)) return;
    // Asked only after the region was found in the cell, so that cells without it are not checked
    // out for nothing. The check-out has to succeed before the list is changed.
    if (!cell->TryCheckOut()) {
      char holder[260] = "";
      cell->GetCheckOutUserName(holder, sizeof holder);
      ReportWarning(WarningCategory::Cells,
                    "Region \"%s\" (%08X) could not be removed from cell \"%s\" (%d, %d) (%08X) (checked out by \"%s\").",
                    region->GetFormEditorID(), region->GetFormID(), cell->GetFormEditorID(), cell->GetGridX(),
                    cell->GetGridY(), cell->GetFormID(), holder);
      removed = false;
      return;
    }
    regions->Remove(region);
    cell->SetAltered(true);
  });
  return removed;
}

// ---- large reference data ----------------------------------------------------------------

void QRNWorldSpace::RebuildLargeRefData() {
  // Cleared first, so that the list holds only what the present cells give and a second rebuild
  // does not double it.
  m_largeRefData->Clear();
  QRNVersionControlServices* services = QRNVersionControlServices::Get();
  QRNFile* checkInMaster = services != nullptr ? services->GetCheckInMasterFile() : nullptr;
  // A persistent reference is held by the persistent cell and by the cell
  // under it: offered once, so that its entries are not listed twice.
  QXTHashMap<QRNObjectREFR*, bool> offered;
  const auto offer = [&](QRNObjectCELL* cell) {
    if (cell == nullptr) return;
    for (uint32_t i = cell->GetReferenceCount(); i > 0; --i) {
      QRNObjectREFR* reference = cell->GetReferenceAt(i - 1);
      if (reference == nullptr || offered.ContainsKey(reference)) continue;
      // Marked before the file test, so that a reference left out by that test is not examined
      // again in another cell.
      offered.Insert(reference, true);
      const QRNFileArray* files = reference->GetFileList();
      // During a check-in only references that have the check-in master among their files are
      // listed. An index at or beyond the count means that the file is not there: with 3 files, 0
      // to 2 are hits and 3 is a miss.
      if (checkInMaster != nullptr && (files == nullptr || files->IndexOf(checkInMaster) >= files->GetCount())) continue;
      m_largeRefData->AddReference(reference);
    }
  };
  // The persistent cell goes first, so a persistent reference is taken from there and skipped in
  // the exterior cell.
  offer(m_persistentCell);
  m_cells.ForEach([&](QRNObjectCELL* cell) { offer(cell); });
}

bool QRNWorldSpace::ValidateLargeRefData() {
  // Message boxes are held back only while the check runs. The suppression is a count, so each
  // increment needs its decrement; it is undone before the one warning below, which would
  // otherwise be held back too.
  IncrementMessageBoxSuppressCount();
  const bool valid = m_largeRefData->Validate();
  DecrementMessageBoxSuppressCount();
  if (!valid) {
    ReportWarning(WarningCategory::MasterFile, "Invalid large ref data found for world '%s' (%08X).", GetFormEditorID(),
                  GetFormID());
  }
  return valid;
}

namespace {

// Worldspaces.
constexpr GameSettingTableEntry kWorldSpaceGameSettings[] = {
    FloatGameSetting("fDragonLandingZoneClearRadius", 256.0f),
};
// A faulty table stops the build instead of failing at start-up.
static_assert(IsGameSettingTableSound(kWorldSpaceGameSettings));

}  // namespace

// The span points at a static table, so it stays valid for the whole run.
std::span<const GameSettingTableEntry> WorldSpaceGameSettings() { return kWorldSpaceGameSettings; }

namespace {

// Worldspaces.
SettingT<INISettingCollection> bExternalLODDataFiles(true, "bExternalLODDataFiles:General");

}  // namespace
