/*
 * Holds the distant tree types of the current worldspace together with the texture atlas and alpha
 * property their shapes share. LoadTreeTypes fetches the atlas, reads the tree list and passes its
 * bytes to ReadTreeTypes, which empties the table and appends each decoded record through
 * AddTreeTypeRecord, where it gets its billboard geometry. Readers receive copies of records,
 * while atlas and alpha property are handed out as plain pointers. UnloadTreeTypes puts everything
 * back to the unloaded state.
 */
#include "QRNShared/DistantTerrain/VLTTreeTypeTable.h"

#include <cstring>
#include <utility>

#include "Platform/Gamebryo/NiAdditionalGeometryData.h"
#include "QRNShared/DistantTerrain/LODFileBytes.h"
#include "QRNShared/DistantTerrain/VLTTerrainUtils.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QXCore/QXReadWriteLock.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/QXResourceStreamReader.h"
#include "QXMain/QXTextureDB.h"
#include "QXShader/Shaders/QXDistantTreeShader.h"

namespace {

// The table and what it shares with every tree shape. Records are read and
// appended under the lock; the atlas, the alpha property and the loaded
// flag belong to the UI thread.
QXReadWriteLock g_treeTypeLock;
std::vector<TreeTypeRecord> g_records;
NiPointer<NiTexture> g_atlas;
NiPointer<NiAlphaProperty> g_alpha;
bool g_loaded = false;

void ClearRecords() {
  QXWriteLockHold hold(g_treeTypeLock);
  // Drops the records but keeps the vector's capacity, so a later load need not reserve again.
  g_records.clear();
}

}  // namespace

using Bytes = LODFileBytes;

// Eight fields of 4 bytes, 32 in all, the last one written as zero. The geometry is not stored, as
// it can be rebuilt from the sizes and texture coordinates.
void TreeTypeRecord::Encode(uint8_t out[kFileBytes]) const {
  Bytes::WriteU32(out, index);
  Bytes::WriteF32(out + 4, width);
  Bytes::WriteF32(out + 8, height);
  Bytes::WriteF32(out + 12, uMin);
  Bytes::WriteF32(out + 16, vMin);
  Bytes::WriteF32(out + 20, uMax);
  Bytes::WriteF32(out + 24, vMax);
  Bytes::WriteU32(out + 28, 0);
}

// The caller must supply a whole record. The last 4 bytes are not read, and the geometry is left
// for AddTreeTypeRecord to make.
TreeTypeRecord TreeTypeRecord::Decode(const uint8_t* bytes) {
  TreeTypeRecord record;
  record.index = Bytes::ReadU32(bytes);
  record.width = Bytes::ReadF32(bytes + 4);
  record.height = Bytes::ReadF32(bytes + 8);
  record.uMin = Bytes::ReadF32(bytes + 12);
  record.vMin = Bytes::ReadF32(bytes + 16);
  record.uMax = Bytes::ReadF32(bytes + 20);
  record.vMax = Bytes::ReadF32(bytes + 24);
  return record;
}

NiPointer<NiTriShapeData> VLTTreeTypeTable::MakeBillboard(const TreeTypeRecord& record) {
  const float w = record.width / 2.0f;
  const float h = record.height;
  // Two upright quads crossing at right angles on the z axis, with the foot at z = 0. Width 200
  // and height 500 give a first quad from (-100, 0, 500) to (100, 0, 0).
  const NiPoint3 positions[8] = {{-w, 0, h}, {w, 0, h}, {-w, 0, 0}, {w, 0, 0},
                                 {0, -w, h}, {0, w, h}, {0, -w, 0}, {0, w, 0}};
  NiPoint2 uvs[8];
  for (int quad = 0; quad < 2; ++quad) {
    // vMin goes to the top corners, because v runs downwards in the texture.
    uvs[quad * 4 + 0] = {record.uMin, record.vMin};
    uvs[quad * 4 + 1] = {record.uMax, record.vMin};
    uvs[quad * 4 + 2] = {record.uMin, record.vMax};
    uvs[quad * 4 + 3] = {record.uMax, record.vMax};
  }
  NiPointer<NiTriShapeData> data = new NiTriShapeData();
  data->SetData(8, positions, nullptr, nullptr, uvs, 1);
  // Each quad is two triangles sharing the diagonal between its second and third corner; the
  // second quad repeats the pattern with 4 added.
  const uint16_t triangles[12] = {0, 1, 2, 1, 3, 2, 4, 5, 6, 5, 7, 6};
  data->SetTriangles(4, triangles);
  std::vector<NiAdditionalGeometryData::DataStream> streams(1);
  streams[0].m_uiType = 0;  // float
  streams[0].m_uiUnitSize = 4;
  streams[0].m_uiStride = 4;
  // One zero float for each of the 8 vertices, tightly packed. The count must match the vertices
  // above.
  streams[0].m_kData.assign(8 * 4, 0);
  NiPointer<NiAdditionalGeometryData> extra = new NiAdditionalGeometryData();
  // If the stream is refused, the billboard is still returned, just without the extra data.
  if (extra->SetStreams(8, std::move(streams))) data->SetAdditionalGeometryData(extra);
  return data;
}

void VLTTreeTypeTable::AddTreeTypeRecord(const TreeTypeRecord& record) {
  TreeTypeRecord copy = record;
  // Built before the lock is taken, so readers do not wait for the geometry.
  copy.geometry = MakeBillboard(record);
  QXWriteLockHold hold(g_treeTypeLock);
  if (g_records.capacity() < kReservedRecords) g_records.reserve(kReservedRecords);
  g_records.push_back(std::move(copy));
}

uint32_t VLTTreeTypeTable::TreeTypeCount() {
  QXReadLockHold hold(g_treeTypeLock);
  return static_cast<uint32_t>(g_records.size());
}

// A type beyond the end falls back to the first record: with 3 records, type 7 gives record 0. An
// empty table gives a default record. The result is a copy, so it does not point into a vector
// that may grow or be cleared.
TreeTypeRecord VLTTreeTypeTable::TreeTypeAt(uint32_t type) {
  QXReadLockHold hold(g_treeTypeLock);
  if (g_records.empty()) return TreeTypeRecord();
  return g_records[type < g_records.size() ? type : 0];
}

bool VLTTreeTypeTable::ReadTreeTypes(const uint8_t* bytes, size_t size, const char* worldSpaceName) {
  // Comes before any check, so a failed read also removes the previous types.
  ClearRecords();
  if (size < 4) {
    ReportWarning(WarningCategory::Models, "LOD: Tree list file for world '%s' is truncated or corrupt.", worldSpaceName);
    return false;
  }
  const uint32_t count = Bytes::ReadU32(bytes);
  // Only warns; the records beyond the limit are still read.
  if (count > kMaxSupportedTypes) {
    ReportWarning(WarningCategory::Models,
                  "More than 255 LOD tree types reported but only 255 are supported.  Some LOD trees may be "
                  "displayed incorrectly.");
  }
  // Only the records the bytes hold whole are read.
  const size_t whole = (size - 4) / TreeTypeRecord::kFileBytes;
  const uint32_t readable = count < whole ? count : static_cast<uint32_t>(whole);
  for (uint32_t i = 0; i < readable; ++i) AddTreeTypeRecord(TreeTypeRecord::Decode(bytes + 4 + i * TreeTypeRecord::kFileBytes));
  if (readable < count) {
    ReportWarning(WarningCategory::Models, "LOD: Tree list file for world '%s' is truncated or corrupt.", worldSpaceName);
    return false;
  }
  return true;
}

void VLTTreeTypeTable::LoadTreeTypes(const QRNWorldSpace* worldSpace) {
  const char* name = worldSpace != nullptr ? worldSpace->GetFormEditorID() : "";
  char path[VLTTerrainUtils::kPathSize];
  VLTTerrainUtils::TreeListName(path, sizeof path, name);
  QXResourceStreamReader reader(VLTTerrainUtils::BelowData(path), nullptr);
  if (reader.GetStream() != nullptr) {
    char atlasPath[VLTTerrainUtils::kPathSize];
    VLTTerrainUtils::TreeAtlasName(atlasPath, sizeof atlasPath, name);
    NiPointer<NiTexture> atlas;
    if (QXTextureDB::GetSingleton() != nullptr) {
      QXTextureDB::DemandTexture(VLTTerrainUtils::BelowData(atlasPath), atlas, true, false, 0, false);
    }
    if (atlas == nullptr) ReportWarning(WarningCategory::Models, "LOD: Tree texture atlas for world '%s' not found!", name);
    g_atlas = atlas;
    QXDistantTreeShader::SetTreeAtlas(atlas);
    // Without an atlas the list is not read at all. When it is read, a truncated list does not
    // stop the load, and the whole records before the cut stay in use.
    if (atlas != nullptr) {
      std::vector<uint8_t> bytes;
      uint8_t buffer[512];
      for (uint32_t read = 0; (read = reader.Read(buffer, sizeof buffer)) > 0;) bytes.insert(bytes.end(), buffer, buffer + read);
      (void)ReadTreeTypes(bytes.data(), bytes.size(), name);
      g_alpha = new NiAlphaProperty();
      g_alpha->SetFlags(kTreeAlphaFlags);
      g_alpha->SetTestRef(kTreeAlphaThreshold);
    }
  }
  // Set even when the list or the atlas was not found: it tells that a load was done, not that
  // there are tree types.
  g_loaded = true;
}

void VLTTreeTypeTable::UnloadTreeTypes() {
  ClearRecords();
  g_alpha = nullptr;
  // The shader lets go of the atlas before this table does, so it is not left with one already
  // dropped here.
  QXDistantTreeShader::SetTreeAtlas(nullptr);
  g_atlas = nullptr;
  g_loaded = false;
}

bool VLTTreeTypeTable::IsLoaded() { return g_loaded; }

// Null until a load has found both the tree list and its atlas, and again after UnloadTreeTypes.
// The pointer is borrowed: a caller that keeps it longer needs a reference of its own.
NiAlphaProperty* VLTTreeTypeTable::GetTreeAlphaProperty() { return g_alpha; }

NiTexture* VLTTreeTypeTable::GetTreeAtlas() { return g_atlas; }
