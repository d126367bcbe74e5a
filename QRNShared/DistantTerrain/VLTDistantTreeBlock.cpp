/*
 * Keeps the trees of a block in groups of one type and turns each group into an instanced shape.
 * Instances enter through ReadTreeBlock or the Add methods, and all of them pass GroupFor, which
 * checks the type and picks the group. Attach makes the shapes and uploads the packed instances.
 * Afterwards UpdateHiddenInstances and SetAllVisible only mark groups as stale, and
 * RefreshInstances must follow to send the changes to the shapes. WriteTreeBlock turns either kind
 * of instance back into file bytes.
 */
#include "QRNShared/DistantTerrain/VLTDistantTreeBlock.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "Platform/Gamebryo/NiNode.h"
#include "QRNShared/DistantTerrain/DistantTerrainRoots.h"
#include "QRNShared/DistantTerrain/LODFileBytes.h"
#include "QRNShared/DistantTerrain/VLTTerrainNode.h"
#include "QRNShared/DistantTerrain/VLTTreeTypeTable.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QXCore/QXAssert.h"
#include "QXMain/HalfFloat.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/SettingT.h"
#include "QXShader/QXShaderManager.h"
#include "QXShader/Shaders/QXDistantTreeShaderProperty.h"

namespace {

// Registered for the settings files; the editor keeps no per-cell cache of tree blocks.
SettingT<INISettingCollection> uDistantTreeBlockCacheSizePerCell(uint32_t(1),
                                                                 "uDistantTreeBlockCacheSizePerCell:TerrainManager");

// One value shared by all blocks, and atomic because build workers construct blocks while the UI
// thread may read it. The last constructed block wins.
std::atomic<uint32_t> g_treeBlockDimension{0};

// The type and the instance count, four bytes each.
constexpr size_t kGroupHeadBytes = 8;

void ReportTreeBlockTruncated(const char* path) {
  ReportWarning(WarningCategory::Models, "LOD: Tree block file %s is truncated or corrupt.", path != nullptr ? path : "");
}

}  // namespace

using Bytes = LODFileBytes;

VLTDistantTreeBlock::VLTDistantTreeBlock(VLTTerrainNode* node, uint32_t dimension) : m_node(node) {
  g_treeBlockDimension.store(dimension);
}

VLTDistantTreeBlock::~VLTDistantTreeBlock() { ClearTreeBlock(); }

uint32_t VLTDistantTreeBlock::GetTreeBlockDimension() { return g_treeBlockDimension.load(); }

float VLTDistantTreeBlock::CornerX() const { return m_node != nullptr ? m_node->GetX() * QRN::kCellSize : 0.0f; }
float VLTDistantTreeBlock::CornerY() const { return m_node != nullptr ? m_node->GetY() * QRN::kCellSize : 0.0f; }

// Counts both lists, since a group holds packed instances, build instances or both.
uint32_t VLTDistantTreeBlock::GetInstanceCount() const {
  uint32_t count = 0;
  for (const auto& group : m_groups) count += uint32_t(group->instances.size() + group->buildInstances.size());
  return count;
}

// Finds the group that takes the next instance of a type. With 160 instances of one type the first
// two groups fill to 75 and a third holds 10. The map points to the newest group only; full ones
// stay in m_groups for drawing and writing.
VLTDistantTreeBlock::Group* VLTDistantTreeBlock::GroupFor(uint32_t type) {
  if (type >= VLTTreeTypeTable::TreeTypeCount()) {
    ReportWarning(WarningCategory::Models,
                  "LOD: Invalid LOD tree type %i found. TreeTypes file may be out of date or corrupt.", int(type));
    return nullptr;
  }
  auto found = m_currentGroup.find(type);
  if (found != m_currentGroup.end()) {
    Group* group = m_groups[found->second].get();
    if (group->instances.size() + group->buildInstances.size() < kGroupLimit) return group;
  }
  // Groups are held by pointer, so a Group's address stays valid while m_groups grows. The index
  // is taken before the push and therefore equals the new group's position.
  auto group = std::make_unique<Group>();
  group->index = static_cast<uint32_t>(m_groups.size());
  group->type = type;
  group->instances.reserve(kGroupLimit);
  m_currentGroup[type] = group->index;
  m_groups.push_back(std::move(group));
  return m_groups.back().get();
}

bool VLTDistantTreeBlock::AddInstance(uint32_t type, const PackedInstance& instance) {
  Group* group = GroupFor(type);
  if (group == nullptr) return false;
  PackedInstance added = instance;
  // New instances start visible whatever the caller passed; UpdateHiddenInstances decides later.
  added.hidden = 0;
  group->instances.push_back(added);
  return true;
}

bool VLTDistantTreeBlock::AddBuildInstance(uint32_t type, const BuildInstance& instance) {
  Group* group = GroupFor(type);
  if (group == nullptr) return false;
  group->buildInstances.push_back(instance);
  return true;
}

// The offset moves only over bytes already checked, so size - offset can't wrap below zero. The
// old content is cleared even when the new bytes turn out to be too short.
bool VLTDistantTreeBlock::ReadTreeBlock(const uint8_t* bytes, size_t size, const char* path) {
  ClearTreeBlock();
  if (size < 4) {
    ReportTreeBlockTruncated(path);
    return false;
  }
  const uint32_t groupCount = Bytes::ReadU32(bytes);
  size_t offset = 4;
  const float cornerX = CornerX();
  const float cornerY = CornerY();
  for (uint32_t g = 0; g < groupCount; ++g) {
    if (size - offset < kGroupHeadBytes) {
      ReportTreeBlockTruncated(path);
      return false;
    }
    const uint32_t type = Bytes::ReadU32(bytes + offset);
    const uint32_t count = Bytes::ReadU32(bytes + offset + 4);
    offset += kGroupHeadBytes;
    // Only the instances the bytes hold whole are read.
    const size_t whole = (size - offset) / kInstanceFileBytes;
    // With 70 bytes left and a count of 3, whole is 2: two instances are read, then the block is
    // reported as truncated. The count from the file is never used to size memory.
    const uint32_t readable = count < whole ? count : static_cast<uint32_t>(whole);
    for (uint32_t i = 0; i < readable; ++i, offset += kInstanceFileBytes) {
      const uint8_t* record = bytes + offset;
      PackedInstance instance;
      // Half floats reach only 65504 and get coarser as they grow, so x and y are stored from the
      // block's corner. Attach moves the shape to that corner to make up for it.
      instance.x = FloatToHalf(Bytes::ReadF32(record) - cornerX);
      instance.y = FloatToHalf(Bytes::ReadF32(record + 4) - cornerY);
      instance.z = FloatToHalf(Bytes::ReadF32(record + 8));
      instance.rotation = FloatToHalf(Bytes::ReadF32(record + 12));
      instance.scale = FloatToHalf(Bytes::ReadF32(record + 16));
      instance.formID = Bytes::ReadU32(record + 20);
      (void)AddInstance(type, instance);
    }
    if (readable < count) {
      ReportTreeBlockTruncated(path);
      return false;
    }
  }
  return true;
}

void VLTDistantTreeBlock::WriteTreeBlock(std::vector<uint8_t>& out) const {
  const uint32_t typeCount = VLTTreeTypeTable::TreeTypeCount();
  Bytes::PutU32(out, static_cast<uint32_t>(m_groups.size()));
  for (const auto& group : m_groups) {
    // The type is range-checked here because a group keeps the number it was added with, while the
    // table is looked up at writing time.
    Bytes::PutU32(out, VLTTreeTypeTable::TreeTypeAt(group->type < typeCount ? group->type : 0).index);
    Bytes::PutU32(out, static_cast<uint32_t>(group->buildInstances.size() + group->instances.size()));
    // Five floats, the form ID and two zero words make the 32 bytes that ReadTreeBlock steps over
    // per instance. The hidden state is not saved.
    auto put = [&out](float x, float y, float z, float rotation, float scale, uint32_t formID) {
      for (float value : {x, y, z, rotation, scale}) Bytes::PutF32(out, value);
      Bytes::PutU32(out, formID);
      Bytes::PutU32(out, 0);
      Bytes::PutU32(out, 0);  // hidden byte and padding
    };
    for (const BuildInstance& i : group->buildInstances) put(i.x, i.y, i.z, i.rotation, i.scale, i.formID);
    for (const PackedInstance& i : group->instances) {
      put(HalfToFloat(i.x) + CornerX(), HalfToFloat(i.y) + CornerY(), HalfToFloat(i.z), HalfToFloat(i.rotation),
          HalfToFloat(i.scale), i.formID);
    }
  }
}

void VLTDistantTreeBlock::BuildUpload(const Group& group, std::vector<uint16_t>& data, float& radius) const {
  const size_t n = std::min<size_t>(group.instances.size(), kGroupLimit);
  // Filling with zeros also sets the last two of the eight halves, which the loop doesn't write.
  data.assign(n * kHalvesPerInstance, 0);
  float maxScale = 0.1f;
  for (size_t k = 0; k < n; ++k) {
    const PackedInstance& instance = group.instances[k];
    const float scale = HalfToFloat(instance.scale);
    const float rotation = HalfToFloat(instance.rotation);
    uint16_t* out = &data[k * kHalvesPerInstance];
    out[0] = instance.x;
    out[1] = instance.y;
    out[2] = instance.z;
    // A hidden tree keeps its slot and is drawn at scale 0, so the instance order and count stay
    // the same. While m_allVisible is set the hidden flags are ignored.
    out[3] = instance.hidden != 0 && !m_allVisible ? FloatToHalf(0.0f) : instance.scale;
    out[4] = FloatToHalf(std::cos(rotation));
    out[5] = FloatToHalf(std::sin(rotation));
    maxScale = std::max(maxScale, scale);
  }
  const TreeTypeRecord record = VLTTreeTypeTable::TreeTypeAt(group.type);
  // The largest scale includes hidden trees and starts at 0.1. A type 300 wide and 500 high with
  // scales 0.8 and 1.5 gets a radius of 750.
  radius = std::max(record.width, record.height) * maxScale;
}

// Makes a new instance group on the shape and doesn't remove an old one; RefreshInstances does
// that first. An empty group gets no shape group but still counts as uploaded.
void VLTDistantTreeBlock::Upload(Group& group) {
  if (group.shape == nullptr) return;
  if (group.instances.size() > kGroupLimit) QX_REPORT("LOD: group instance over-flow.");
  std::vector<uint16_t> data;
  float radius = 0.0f;
  BuildUpload(group, data, radius);
  const auto n = static_cast<uint32_t>(data.size() / kHalvesPerInstance);
  group.shapeGroup = n > 0 ? group.shape->CreateGroup(n, data.data(), kHalvesPerInstance, radius) : kNoShapeGroup;
  group.uploaded = true;
}

void VLTDistantTreeBlock::Attach() {
  // A block must be marked loaded first; a second call does nothing until ClearTreeBlock resets
  // m_attached.
  if (!m_loaded || m_attached) return;
  NiNode* root = DistantTerrainRoots::Get(DistantTerrainRoots::kLODTrees);
  const uint32_t dimension = GetTreeBlockDimension();
  const int nodeX = m_node != nullptr ? m_node->GetX() : 0;
  const int nodeY = m_node != nullptr ? m_node->GetY() : 0;
  for (auto& group : m_groups) {
    const TreeTypeRecord record = VLTTreeTypeTable::TreeTypeAt(group->type);
    // A type without geometry leaves its group without a shape, and RefreshInstances and
    // ClearTreeBlock skip such groups.
    if (record.geometry == nullptr) continue;
    group->shape = new QXMultiStreamInstanceTriShape(record.geometry);
    group->shape->SetTranslate(NiPoint3(CornerX(), CornerY(), 0.0f));
    char name[128];
    // The last cell is inclusive: a node at (8, -4) with dimension 4 is named "Cells
    // (8,-4)-(11,-1)".
    std::snprintf(name, sizeof name, "Distant Trees | Type %i | Cells (%i,%i)-(%i,%i)", int(record.index), nodeX, nodeY,
                  nodeX + int(dimension) - 1, nodeY + int(dimension) - 1);
    group->shape->SetName(name);
    NiPointer<QXDistantTreeShaderProperty> property = new QXDistantTreeShaderProperty();
    property->SetFlag(kShaderFlag, true);
    property->SetTexture(VLTTreeTypeTable::GetTreeAtlas());
    Upload(*group);
    group->shape->SetShaderProperty(property);
    QXShaderManager::PrepareObject(group->shape, 0, 0);
    if (NiAlphaProperty* alpha = VLTTreeTypeTable::GetTreeAlphaProperty()) group->shape->AttachProperty(alpha);
    if (root != nullptr) root->AttachChild(group->shape);
    group->shape->Update(0.0f);
  }
  if (root != nullptr) root->Update(0.0f);
  m_attached = true;
}

// The instance group is removed while the shape is still held, then the shape is detached and
// released. The loaded mark and m_allVisible stay as they were.
void VLTDistantTreeBlock::ClearTreeBlock() {
  NiNode* root = DistantTerrainRoots::Get(DistantTerrainRoots::kLODTrees);
  for (auto& group : m_groups) {
    if (group->shape == nullptr) continue;
    if (group->shapeGroup != kNoShapeGroup) group->shape->RemoveGroup(group->shapeGroup);
    group->shapeGroup = kNoShapeGroup;
    if (root != nullptr && group->shape->GetParent() == root) root->DetachChild(group->shape);
    group->shape = nullptr;
  }
  m_groups.clear();
  // The map holds positions in m_groups, so it has to be emptied along with it.
  m_currentGroup.clear();
  m_attached = false;
}

// Only compares and marks; the shapes change at the next RefreshInstances. An instance whose form
// ID finds no form stays visible.
void VLTDistantTreeBlock::UpdateHiddenInstances() {
  for (auto& group : m_groups) {
    for (PackedInstance& instance : group->instances) {
      bool hidden = false;
      if (QRNForm* form = QRNForm::LookupByID(instance.formID)) {
        if (QRNObjectREFR* reference = form->AsReference()) {
          NiAVObject* shown = reference->Get3D();
          const QRNObjectCELL* cell = reference->GetParentCell();
          // A tree is hidden when its real model is shown, not culled and in an active cell, or
          // when its reference is deleted, even without a model.
          hidden = (shown != nullptr && !shown->GetAppCulled() && cell != nullptr &&
                    cell->GetLoadState() == QRNObjectCELL::kLoadStateActive) ||
                   (reference->GetFlags() & QRNForm::kFlagDeleted) != 0;
        } else {
          ReportWarning(WarningCategory::Models,
                        "LOD tree instance points to a form that is not a reference.  Try regenerating LOD trees.");
        }
      }
      if ((instance.hidden != 0) != hidden) {
        instance.hidden = hidden ? 1 : 0;
        group->uploaded = false;
      }
      // One hidden tree is enough to make BuildUpload respect the flags; this method never sets
      // m_allVisible back to true.
      if (hidden) m_allVisible = false;
    }
  }
}

void VLTDistantTreeBlock::SetAllVisible(bool allVisible) {
  if (allVisible == m_allVisible) return;
  m_allVisible = allVisible;
  for (auto& group : m_groups) {
    for (const PackedInstance& instance : group->instances) {
      // Groups without hidden instances upload the same data either way, so they are not marked.
      if (instance.hidden != 0) group->uploaded = false;
    }
  }
}

void VLTDistantTreeBlock::RefreshInstances() {
  for (auto& group : m_groups) {
    if (group->uploaded || group->shape == nullptr) continue;
    // The old instance group goes first, since Upload overwrites its number and it could no longer
    // be removed.
    if (group->shapeGroup != kNoShapeGroup) group->shape->RemoveGroup(group->shapeGroup);
    group->shapeGroup = kNoShapeGroup;
    Upload(*group);
  }
}
