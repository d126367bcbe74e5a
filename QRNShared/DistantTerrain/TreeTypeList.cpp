/*
 * Collects the flat tree models used by a worldspace's distant trees and writes the tree list and
 * tree block files. BuildTreeBlock walks a square of cells, finds or adds the type of each tree's
 * flat model, and puts an instance carrying that type's index into a block. WriteTreeList then
 * saves the records those indices refer to, so the list has to be written after the blocks that
 * add to it and before ClearTreeTypes. The entries are shared under one recursive lock.
 */
#include "QRNShared/DistantTerrain/TreeTypeList.h"

#include <algorithm>
#include <cstdio>

#include "Platform/Gamebryo/NiGeometry.h"
#include "Platform/Gamebryo/NiGeometryData.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Win32/Win32File.h"
#include "QRNShared/DistantTerrain/LODFileBytes.h"
#include "QRNShared/DistantTerrain/VLTDistantTreeBlock.h"
#include "QRNShared/DistantTerrain/VLTTerrainUtils.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Objects/QRNObject.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QXCore/QXAssert.h"
#include "QXCore/QXMathConstants.h"
#include "QXCore/QXRandomNumberGenerator.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/QXModelDB.h"
#include "QXSystem/QXFile.h"

namespace {


const char* TreeListWorldName(const QRNWorldSpace* worldSpace) {
  return worldSpace != nullptr ? worldSpace->GetFormEditorID() : "";
}

// Writes bytes to a new file at path (any older file of that name replaced
// whole, so no tail of it stays behind) through an engine file with the buffer given.
bool WriteWholeFile(const char* path, const std::vector<uint8_t>& bytes, uint32_t bufferSize) {
  DeleteFileA(path);
  QXFile file(path, QXFile::kWrite, bufferSize, false);
  if (!file.IsGood()) return false;
  // A short write counts as failure, though the file is closed either way.
  const bool written = file.Write(bytes.data(), static_cast<uint32_t>(bytes.size())) == bytes.size();
  file.Close();
  return written;
}

// The first child of the flat model's first top object, as geometry.
NiGeometry* FlatGeometry(NiNode* root) {
  if (root == nullptr) return nullptr;
  // A root without children gives null, as does a first child that is not geometry, such as a
  // node; the tree then gets no type.
  NiAVObject* first = root->GetArrayCount() > 0 ? root->GetAt(0) : nullptr;
  return first != nullptr ? NiDynamicCast<NiGeometry>(static_cast<NiObject*>(first)) : nullptr;
}

bool IsLODTree(const QRNForm* base) {
  // A base object of another form type still counts as a tree when it carries the tree LOD flag.
  return base != nullptr && (base->GetFormType() == kFormTypeTREE || (base->GetFlags() & QRNForm::kFlagTreeLOD) != 0);
}

}  // namespace

// The worldspace is only pointed to, not owned. With null, the file names use an empty world name
// and no cell is found.
TreeTypeList::TreeTypeList(QRNWorldSpace* worldSpace) : m_worldSpace(worldSpace) {}

TreeTypeList::~TreeTypeList() { ClearTreeTypes(); }

int32_t TreeTypeList::FindTreeType(const char* modelPath) const {
  std::lock_guard<std::recursive_mutex> hold(m_lock);
  for (size_t i = m_entries.size(); i-- > 0;) {
    if (m_entries[i].modelPath == modelPath) return static_cast<int32_t>(i);
  }
  // The result is an index into the entries, or -1 for a path not yet added.
  return -1;
}

int32_t TreeTypeList::AddTreeType(const char* modelPath, NiGeometry* geometry) {
  NiGeometryData* data = geometry != nullptr ? geometry->GetModelData() : nullptr;
  const uint16_t count = data != nullptr ? data->GetVertexCount() : 0;
  // Without vertices the extents would be infinite: no such geometry.
  if (count == 0) return -1;
  // Printed before the list is locked: the message handler takes its own lock.
  PrintProgramFlow("Adding a new tree type for model %s...", modelPath);
  std::lock_guard<std::recursive_mutex> hold(m_lock);
  const NiPoint3* positions = data->GetVertices();
  const NiPoint2* uvs = data->GetTextureSets() > 0 ? data->GetTextureSet(0) : nullptr;
  // Starting from the first vertex rather than from zero keeps the extents right for a model lying
  // wholly to one side of the origin. Only x and z count: x from -50 to 70 gives width 120, and
  // depth along y is ignored.
  float minX = positions[0].x, maxX = positions[0].x, minZ = positions[0].z, maxZ = positions[0].z;
  // Without a texture set all four texture bounds stay 0.
  float minU = uvs != nullptr ? uvs[0].x : 0.0f, maxU = minU;
  float minV = uvs != nullptr ? uvs[0].y : 0.0f, maxV = minV;
  for (uint16_t v = 0; v < count; ++v) {
    minX = std::min(minX, positions[v].x);
    maxX = std::max(maxX, positions[v].x);
    minZ = std::min(minZ, positions[v].z);
    maxZ = std::max(maxZ, positions[v].z);
    if (uvs != nullptr) {
      minU = std::min(minU, uvs[v].x);
      maxU = std::max(maxU, uvs[v].x);
      minV = std::min(minV, uvs[v].y);
      maxV = std::max(maxV, uvs[v].y);
    }
  }
  Entry entry;
  entry.modelPath = modelPath;
  // The index is the entry's place in the list. It holds because entries are only appended or
  // cleared all together; removing or sorting single ones would break the indices already used in
  // blocks. Duplicate paths are not checked here, so callers search with FindTreeType first.
  entry.record.index = static_cast<uint32_t>(m_entries.size());
  entry.record.width = maxX - minX;
  entry.record.height = maxZ - minZ;
  entry.record.uMin = minU;
  entry.record.vMin = minV;
  entry.record.uMax = maxU;
  entry.record.vMax = maxV;
  m_entries.push_back(std::move(entry));
  return static_cast<int32_t>(m_entries.size() - 1);
}

TreeTypeRecord TreeTypeList::TypeRecord(uint32_t index) const {
  std::lock_guard<std::recursive_mutex> hold(m_lock);
  if (index >= m_entries.size()) {
    QX_REPORT("TreeTypeList::TypeRecord: index out of range");
    return TreeTypeRecord();
  }
  // Returned by value, so the caller holds nothing that a later append could move.
  return m_entries[index].record;
}

void TreeTypeList::EncodeTreeList(std::vector<uint8_t>& out) const {
  std::lock_guard<std::recursive_mutex> hold(m_lock);
  const auto count = static_cast<uint32_t>(m_entries.size());
  out.clear();
  // The count leads, followed by the records in index order; an empty list gives just these four
  // bytes.
  LODFileBytes::PutU32(out, count);
  for (const Entry& entry : m_entries) {
    uint8_t record[TreeTypeRecord::kFileBytes];
    entry.record.Encode(record);
    out.insert(out.end(), record, record + sizeof record);
  }
}

bool TreeTypeList::WriteTreeList() const {
  char path[VLTTerrainUtils::kPathSize];
  VLTTerrainUtils::TreeListName(path, sizeof path, TreeListWorldName(m_worldSpace));
  std::vector<uint8_t> bytes;
  // The lock is held only while encoding, not during the file write.
  EncodeTreeList(bytes);
  return WriteWholeFile(path, bytes, kTreeListBuffer);
}

void TreeTypeList::ClearTreeTypes() {
  std::lock_guard<std::recursive_mutex> hold(m_lock);
  m_entries.clear();
}

bool TreeTypeList::BuildTreeBlock(int32_t x, int32_t y, uint32_t dimension) {
  const auto d = static_cast<int32_t>(dimension);
  PrintProgramFlow("Building tree block for cell range (%i,%i)-(%i,%i)", x, y, x + d, y + d);
  VLTDistantTreeBlock block(nullptr, dimension);
  int32_t count = 0;
  // The upper bounds are left out: x 0, y 0 and dimension 4 cover cells 0 to 3 each way, 16 in
  // all, although the message above names (4,4) as the end.
  for (int32_t cx = x; cx < x + d; ++cx) {
    for (int32_t cy = y; cy < y + d; ++cy) {
      const QRNObjectCELL* cell =
          m_worldSpace != nullptr ? m_worldSpace->GetCellAt(QRNWorldSpace::PackCoordinates(cx, cy)) : nullptr;
      if (cell == nullptr) continue;
      // Counts down with an unsigned index; the test comes before the decrement, so a cell without
      // references runs no pass.
      for (uint32_t r = cell->GetReferenceCount(); r-- > 0;) {
        QRNObjectREFR* reference = cell->GetReferenceAt(r);
        if (reference == nullptr || !IsLODTree(reference->GetBaseObject())) continue;
        const auto* base = dynamic_cast<const QRNObject*>(reference->GetBaseObject());
        if (base == nullptr) continue;
        char path[VLTTerrainUtils::kPathSize];
        base->GetLODPath(reference, "_lod_flat.NIF", path);
        NiPointer<NiNode> model;
        QXModelDB::Parameters parameters;
        if (QXModelDB::GetSingleton() == nullptr ||
            QXModelDB::Demand(VLTTerrainUtils::BelowData(path), model, parameters) != QXResource::kResultSuccess ||
            model == nullptr) {
          // A tree whose flat model can't be loaded is left out and the build goes on.
          continue;
        }
        int32_t type = -1;
        {
          // Held from the search to the table entry, so two threads can't both miss the same path
          // and add it twice. FindTreeType and AddTreeType lock again inside, which the recursive
          // mutex allows.
          std::lock_guard<std::recursive_mutex> hold(m_lock);
          type = FindTreeType(path);
          if (type < 0) {
            NiGeometry* geometry = FlatGeometry(model);
            if (geometry != nullptr) type = AddTreeType(path, geometry);
            // Runs only for a type added just now; one found by the search was handed over when it
            // was added.
            if (type >= 0) VLTTreeTypeTable::AddTreeTypeRecord(m_entries[size_t(type)].record);
          }
        }
        // Still negative when the model had no geometry or no vertices.
        if (type < 0) continue;
        VLTDistantTreeBlock::BuildInstance instance;
        const QRNPoint3& position = reference->GetPosition();
        instance.x = position.x;
        instance.y = position.y;
        instance.z = position.z;
        // The angle is drawn at random and not taken from the reference, so building the same
        // block again can give different bytes.
        instance.rotation = GetRandomFloatInRange(0.0f, QXMath::kTwoPi);
        instance.scale = reference->GetScale();
        instance.formID = reference->GetFormID();
        // Only instances the block accepts are counted.
        if (block.AddBuildInstance(static_cast<uint32_t>(type), instance)) ++count;
      }
    }
  }
  PrintProgramFlow("Tree Block (%i,%i):%i has %i LOD trees in it.", x, y, d, count);
  // A block without trees ends before any file is written, so false can mean either no trees or a
  // failed write.
  if (count <= 0) return false;
  char path[VLTTerrainUtils::kPathSize];
  VLTTerrainUtils::TreeBlockName(path, sizeof path, TreeListWorldName(m_worldSpace), x, y, d);
  std::vector<uint8_t> bytes;
  block.WriteTreeBlock(bytes);
  return WriteWholeFile(path, bytes, kTreeBlockBuffer);
}
