// VLTGrassManager: a cell's grass read from its record's grass data or its
// cache file, and written to its two cache files.

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QRNShared/misc/GrassDataBlock.h"
#include "QRNShared/misc/VLTGrassManager.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/QXMultiStreamInstanceGroup.h"
#include "QXMain/QXMultiStreamInstanceTriShape.h"
#include "QXMain/QXResourceStreamReader.h"
#include "QXResource/QXResourceLocationList.h"
#include "QXResource/QXResourceSystem.h"
#include "QXResource/QXResourceStream.h"
#include "QXSystem/QXSystemFile.h"
#include "Platform/Win32/Win32.h"
#include "QXShader/Shaders/QXGrassShaderProperty.h"

namespace {

// Equal to Windows' MAX_PATH, which counts the ending zero, so a name can hold 259 characters.
constexpr size_t kPathBytes = 260;
// The entry's full path begins with "meshes\", which the files leave out.
constexpr size_t kMeshesPrefix = 7;

// Loading and writing both get their name here, so they agree on it. A cell without a worldspace
// uses an empty editor ID. Taking the array by reference keeps sizeof(name) at 260 rather than the
// size of a pointer. On false the callers leave the name unused.
bool CellFileName(const QRNObjectCELL* cell, const char* folder, char (&name)[kPathBytes]) {
  const QRNWorldSpace* world = cell->GetWorldSpace();
  return VLTGrassManager::FormatCacheFileName(name, sizeof(name), folder,
                                              world != nullptr ? world->GetFormEditorID() : "", cell->GetGridX(),
                                              cell->GetGridY());
}

// Only warns: both loaders carry on afterwards and add whatever entries the block holds.
void ReportDamage(const QRNObjectCELL* cell, uint32_t entry) {
  ReportWarning(WarningCategory::Models, "Grass data of cell '%s' (%d, %d) is damaged at entry %u; the rest is not read.",
                cell->GetFormEditorID(), int(cell->GetGridX()), int(cell->GetGridY()), entry);
}

bool IsDirectory(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  // INVALID_FILE_ATTRIBUTES has every bit set, the directory bit included, so it must be ruled out
  // first or a missing path would count as a folder.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Whether a location's folder is the data folder: its last part is "data".
bool IsDataFolder(const char* folder) {
  size_t end = std::strlen(folder);
  while (end > 0 && (folder[end - 1] == '\\' || folder[end - 1] == '/')) --end;
  // The four letters must be a whole path part. For "C:\Game\Data\" the loop above leaves end at
  // 12 and folder[7] is a backslash, so it goes on; "MyData" has 'y' before the four letters and
  // is refused; "Data" alone has nothing before it and passes.
  if (end < 4 || (end > 4 && folder[end - 5] != '\\' && folder[end - 5] != '/')) return false;
  // Compared without regard to case. The cast matters because tolower is undefined for negative
  // char values.
  for (size_t i = 0; i < 4; ++i)
    if (std::tolower(static_cast<unsigned char>(folder[end - 4 + i])) != "data"[i]) return false;
  return true;
}

// Whether the name can be opened for writing, making its folder below the
// data folder (a location's own or the "Data" folder inside it) when it has
// none yet, or, without a data folder, below the first location's folder.
bool OpenForWriting(const char* name) {
  {
    // The inner block destroys this probe before any folder is made or the name is opened again.
    QXResourceStreamReader probe(name, nullptr, true);
    if (probe.Succeeded()) return true;
  }
  QXResource::Location* locations[8];
  // The array has eight slots, so the count is capped in case more locations are reported than
  // were stored.
  const uint32_t count = std::min<uint32_t>(QXResource::GetLocationList()->GetActiveLocations(locations, 8), 8);
  std::vector<std::string> folders;
  std::string first;
  for (uint32_t index = 0; index < count; ++index) {
    const QXFixedString* folder = locations[index]->GetFolderName();
    if (folder == nullptr || folder->c_str()[0] == '\0') continue;
    const std::string path = folder->c_str();
    if (first.empty()) first = path;
    if (IsDataFolder(path.c_str())) {
      folders.push_back(path);
    } else if (IsDirectory(path + "Data")) {
      // The file name is appended directly to the folder, hence the backslash: "C:\Game\" becomes
      // "C:\Game\Data\".
      folders.push_back(path + "Data\\");
    }
  }
  // Added last, so it is tried only after each data folder has failed. If it is itself a data
  // folder it appears twice, which costs just one more attempt.
  if (!first.empty()) folders.push_back(first);
  for (const std::string& folder : folders) {
    // Gets the full file path, not the folder alone. Success here does not prove that the resource
    // system can open the name, so the probe below decides.
    if (QXSystemFile::CreateDirectoryPath((folder + name).c_str()) != QXFileCode::Success) continue;
    QXResourceStreamReader probe(name, nullptr, true);
    if (probe.Succeeded()) return true;
  }
  return false;
}

}  // namespace

// Shared by both loaders. The groups may still point into the caller's buffer, so that buffer must
// stay alive until this returns.
void VLTGrassManager::AddCellGrassFromBlock(QRNObjectCELL* cell, const GrassDataBlock& block) {
  const int32_t blockX = GetBlock(cell->GetGridX());
  const int32_t blockY = GetBlock(cell->GetGridY());
  for (const GrassDataBlock::Entry& read : block.m_entries) {
    // Only what identifies and shades the model is filled in. Density and spacing keep their
    // defaults, because the instances in the block are already placed.
    GrassTypeEntry type;
    type.m_modelPath = read.m_path.c_str();
    type.m_wavePeriod = read.m_wavePeriod;
    type.m_formID = read.m_formID;
    type.m_fitToSlope = read.m_fitToSlope;
    type.m_uniformScaling = read.m_uniformScaling;
    type.m_vertexLighting = read.m_vertexLighting;
    GrassGeometryKey key;
    QXFixedString path;
    QXMultiStreamInstanceTriShape* geometry = GetGrassGeometry(type, blockX, blockY, key, path);
    // Without its model the rest of the data is not read.
    if (geometry == nullptr) return;
    AddGroupsToGeometry(read, *geometry, FindOrAddCellEntry(cell, key, path, geometry)->m_groupIndices);
  }
}

// Appends the new groups' slot numbers to the cell entry's list, through which WriteCellGrassFiles
// later finds the groups again.
void VLTGrassManager::AddGroupsToGeometry(const GrassDataBlock::Entry& entry, QXMultiStreamInstanceTriShape& geometry,
                                          QXTArray<uint32_t>& indices) {
  // In the geometry's runs: each run is added under one lock.
  constexpr uint32_t kRun = QXMultiStreamInstanceTriShape::kGroupsPerRun;
  QXMultiStreamInstanceTriShape::GroupSource sources[kRun];
  uint32_t slots[kRun];
  const uint32_t count = uint32_t(entry.m_groups.size());
  indices.SetAllocSize(indices.GetSize() + count);
  for (uint32_t first = 0; first < count; first += kRun) {
    // The last run may be short: if a run were 8 groups, 20 groups would go in as 8, 8 and 4.
    const uint32_t run = std::min(kRun, count - first);
    for (uint32_t i = 0; i < run; ++i) {
      const GrassDataBlock::Group& group = entry.m_groups[first + i];
      QXMultiStreamInstanceTriShape::GroupRecord& record = sources[i].m_record;
      record.m_kCenter = group.m_centre;
      record.m_kHalfExtents = group.m_halfExtents;
      record.m_uiTriangleCount = group.m_triangles;
      record.m_uiInstanceCount = group.m_instances;
      record.m_uiStride = GrassDataBlock::kHalvesPerInstance;
      // A pointer into the block, not a copy, so the block must outlive the AddGroupsFromMemory
      // call.
      sources[i].m_records = group.InstanceBytes();
    }
    geometry.AddGroupsFromMemory(sources, run, slots);
    for (uint32_t i = 0; i < run; ++i) {
      // A group that got no slot is left out, so the list holds no invalid index.
      if (slots[i] != QXTArrayBase::kInvalidIndex) indices.Add(slots[i]);
    }
  }
}

// False means that the record holds no grass data. Damaged data still gives true, with the entries
// that could be read.
bool VLTGrassManager::LoadCellGrassFromBuffer(QRNObjectCELL* cell) {
  const uint8_t* bytes = nullptr;
  uint32_t size = 0;
  if (!cell->GetExtraDataList().GetGIDBuffer(bytes, size)) return false;
  cell->GetExtraDataList().GetCellGrassData(true);
  // The groups' halves stay in the record's buffer until the geometry has them.
  GrassDataBlock block;
  if (block.ReadInPlace(bytes, size, false) == GrassDataBlock::ReadResult::kDamaged) {
    ReportDamage(cell, block.m_damagedEntry);
  }
  AddCellGrassFromBlock(cell, block);
  // The record's data serves the first creation only; later ones read the file.
  cell->GetExtraDataList().RemoveGIDBuffer();
  return true;
}

bool VLTGrassManager::LoadCellGrassFromFile(QRNObjectCELL* cell) {
  // Done before anything can fail, so the cell has its grass data object even when there is no
  // file.
  cell->GetExtraDataList().GetCellGrassData(true);
  char name[kPathBytes];
  if (!CellFileName(cell, "Grass\\", name)) return false;
  QXResourceStreamReader reader(name, nullptr);
  if (!reader.Succeeded() || reader.GetStream() == nullptr) return false;
  // Read whole into a buffer that is not zeroed first; the groups' halves stay in it.
  const uint32_t size = reader.GetStream()->GetSize();
  std::unique_ptr<uint8_t[]> bytes(new uint8_t[size != 0 ? size : 1]);
  // The parser is given the number of bytes really read, so after a short read it does not run
  // into the uninitialised rest.
  const uint32_t read = size == 0 ? 0 : reader.Read(bytes.get(), size);
  GrassDataBlock block;
  if (block.ReadInPlace(bytes.get(), read, false) == GrassDataBlock::ReadResult::kDamaged) {
    ReportDamage(cell, block.m_damagedEntry);
  }
  AddCellGrassFromBlock(cell, block);
  return true;
}

// Fills the group from the geometry's locked memory. On false the group may be partly filled and
// the caller drops it.
bool VLTGrassManager::CopyGroupForFile(QXMultiStreamInstanceGroup* source, GrassDataBlock::Group& group) {
  // The file has one fixed instance size, so a group with another stride cannot be stored in it.
  if (source == nullptr || source->GetStrideBytes() != GrassDataBlock::kHalvesPerInstance * 2) return false;
  group.m_centre = source->GetCenter();
  group.m_halfExtents = source->GetHalfExtents();
  group.m_triangles = source->GetTriangleCount();
  group.m_instances = source->GetInstanceCount();
  const size_t halves = size_t(group.m_instances) * GrassDataBlock::kHalvesPerInstance;
  const uint8_t* bytes = source->LockBytes();
  if (bytes == nullptr) return false;
  group.m_halves.resize(halves);
  std::memcpy(group.m_halves.data(), bytes, halves * 2);
  source->UnlockBytes();
  return true;
}

void VLTGrassManager::WriteCellGrassFiles(QRNObjectCELL* cell) {
  const ExtraCellGrassData* data = cell->GetExtraDataList().GetCellGrassData();
  // With no entries, files already on disk are left as they are.
  if (data == nullptr || data->GetCount() == 0) return;
  GrassDataBlock block;
  for (uint32_t index = 0; index < data->GetCount(); ++index) {
    const CellGrassEntry* cellEntry = data->GetEntry(index);
    QXMultiStreamInstanceTriShape* geometry = cellEntry->m_geometry;
    auto* shader = geometry != nullptr ? NiDynamicCast<QXGrassShaderProperty>(geometry->GetShaderProperty()) : nullptr;
    GrassDataBlock::Entry entry;
    const char* path = cellEntry->m_modelPath.c_str();
    // "meshes\grass\a.nif" is stored as "grass\a.nif"; a path of seven characters or fewer is
    // stored empty.
    entry.m_path = std::strlen(path) > kMeshesPrefix ? path + kMeshesPrefix : "";
    entry.m_formID = cellEntry->m_key.m_formID;
    if (shader != nullptr) {
      entry.m_wavePeriod = shader->GetWindSpeedFactor();
      // These settings are read back from the shader because the cell entry does not carry them.
      // AddCellGrassFromBlock hands them on when the file is loaded, so flags and fields must stay
      // paired.
      entry.m_fitToSlope = shader->GetFlag(44) ? 1 : 0;
      entry.m_uniformScaling = shader->GetFlag(43) ? 1 : 0;
      entry.m_vertexLighting = shader->GetFlag(42) ? 1 : 0;
    }
    for (uint32_t slot = 0; geometry != nullptr && slot < cellEntry->m_groupIndices.GetSize(); ++slot) {
      GrassDataBlock::Group group;
      if (CopyGroupForFile(geometry->GetGroup(cellEntry->m_groupIndices[slot]), group)) {
        entry.m_groups.push_back(std::move(group));
      }
    }
    block.m_entries.push_back(std::move(entry));
  }
  // The little-endian file, then its byte-swapped twin.
  for (bool swapped : {false, true}) {
    char name[kPathBytes];
    // The two files are independent: if one fails, the loop still goes on to the other.
    if (!CellFileName(cell, swapped ? "GrassConsole\\" : "Grass\\", name)) continue;
    const std::vector<uint8_t> bytes = block.Write(swapped);
    // A write stream appends: the old file goes first.
    QXResource::GetLocationList()->Delete(name);
    if (!OpenForWriting(name)) continue;
    QXResourceStreamReader writer(name, nullptr, true);
    if (!writer.Succeeded()) continue;
    writer.Write(bytes.data(), uint32_t(bytes.size()));
  }
}
