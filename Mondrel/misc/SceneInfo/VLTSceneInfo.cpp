/*
 * Estimates how much memory the loaded scene and single textures take, and prints such a figure
 * against a budget read from the settings. An area measurement picks the cells first; each cell's
 * 3D tree is then walked recursively, adding up vertex bytes. The budget side climbs from the
 * current worldspace to its root to decide what comes off the cap, and the formatter divides the
 * two. Nothing is cached between calls, so each figure reflects the world at that moment.
 */
#include "Mondrel/misc/SceneInfo/VLTSceneInfo.h"

#include <algorithm>
#include <cstdio>
#include <unordered_set>

#include "Platform/Gamebryo/NiGeometry.h"
#include "Platform/Gamebryo/NiGeometryData.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiSourceTexture.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QRNShared/misc/GridCellArray.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/SettingT.h"

namespace {

SettingT<INISettingCollection> uLoadedAreaNonActorMemoryBudgetCap(uint32_t(185597952),
                                                                  "uLoadedAreaNonActorMemoryBudgetCap:BudgetCaps");
SettingT<INISettingCollection> uWastelandLODBudgetAdjustment(uint32_t(20971520),
                                                             "uWastelandLODBudgetAdjustment:BudgetCaps");
SettingT<INISettingCollection> uCityLODBudgetAdjustment(uint32_t(5242880), "uCityLODBudgetAdjustment:BudgetCaps");
SettingT<INISettingCollection> uActorMemoryBudgetCap(uint32_t(10485760), "uActorMemoryBudgetCap:BudgetCaps");

// The root worldspace whose form ID picks the exterior's budget adjustment.
constexpr uint32_t kWastelandWorldSpaceID = 0x3C;

// One walk shares seen and bytes through the recursion, so a geometry reached through two parents
// adds its bytes once. Null children end here, which lets the node loop pass empty slots on;
// objects that are neither geometry nor node add nothing.
void AddGeometryMemory(NiAVObject* object, std::unordered_set<const NiAVObject*>& seen, uint64_t& bytes) {
  if (object == nullptr) return;
  if (auto* geometry = NiDynamicCast<NiGeometry>(object)) {
    if (!seen.insert(geometry).second) return;
    const NiGeometryData* data = geometry->GetModelData();
    if (data == nullptr) return;
    uint64_t perVertex = 0;
    if (data->GetVertices() != nullptr) perVertex += 12;
    if (data->GetColors() != nullptr) perVertex += 16;
    if (data->GetNormals() != nullptr) perVertex += 12;
    if (data->GetTextureSets() != 0) perVertex += 8;
    // The count is widened before the product. 1,000 vertices with positions, normals and texture
    // coordinates give 1000 x (12 + 12 + 8) = 32,000 bytes.
    bytes += uint64_t(data->GetVertexCount()) * perVertex;
    return;
  }
  if (auto* node = NiDynamicCast<NiNode>(object)) {
    for (uint32_t i = 0; i < node->GetArrayCount(); ++i) AddGeometryMemory(node->GetAt(i), seen, bytes);
  }
}

}  // namespace

uint64_t VLTSceneInfo::MeasureGeometryMemory(NiAVObject* root) {
  std::unordered_set<const NiAVObject*> seen;
  uint64_t bytes = 0;
  AddGeometryMemory(root, seen, bytes);
  return bytes;
}

uint64_t VLTSceneInfo::MeasureLoadedArea() {
  QRN* world = QRN::GetSingletonOrNull();
  if (world == nullptr) return 0;
  if (QRNObjectCELL* interior = world->GetCurrentInteriorCell()) return MeasureGeometryMemory(interior->Get3D());
  GridCellArray* grid = world->GetGrid();
  if (grid == nullptr) return 0;
  const int32_t size = static_cast<int32_t>(grid->GetDimension());
  // A 7-cell grid gives half 3 and reach 2, so indices 1 to 5; a 3-cell grid gives 0 to 2. An even
  // size of 4 gives 0 to 4, and the bounds test in the loop drops index 4.
  const int32_t half = size / 2, reach = size < 4 ? half : 2;
  uint64_t bytes = 0;
  for (int32_t i = half - reach; i <= half + reach; ++i) {
    for (int32_t j = half - reach; j <= half + reach; ++j) {
      if (i < 0 || j < 0 || i >= size || j >= size) continue;
      QRNObjectCELL* cell = grid->GetCell(uint32_t(i), uint32_t(j));
      if (cell != nullptr) bytes += MeasureGeometryMemory(cell->Get3D());
    }
  }
  return bytes;
}

uint32_t VLTSceneInfo::GetNonActorMemoryBudget() {
  uint32_t budget = uLoadedAreaNonActorMemoryBudgetCap.GetUnsigned();
  QRN* world = QRN::GetSingletonOrNull();
  if (world == nullptr || world->GetCurrentInteriorCell() != nullptr) return budget;
  const QRNWorldSpace* root = world->GetCurrentWorldSpace();
  while (root != nullptr && root->GetParent() != nullptr) root = root->GetParent();
  // Without a current worldspace the city adjustment applies. With the default settings the result
  // is 177 - 20 = 157 MB under the root with the listed form ID, else 177 - 5 = 172 MB.
  const uint32_t adjustment = root != nullptr && root->GetFormID() == kWastelandWorldSpaceID
                                  ? uWastelandLODBudgetAdjustment.GetUnsigned()
                                  : uCityLODBudgetAdjustment.GetUnsigned();
  return budget - adjustment;
}

void VLTSceneInfo::FormatMemoryUsage(uint64_t bytes, char* text, size_t size, bool actor) {
  if (text == nullptr || size == 0) return;
  const double budget = actor ? uActorMemoryBudgetCap.GetUnsigned() : GetNonActorMemoryBudget();
  const double amount = static_cast<double>(bytes);
  const double percent = budget > 0.0 ? amount * 100.0 / budget : 0.0;
  const double budgetMB = budget / 1048576.0;
  // The limits are strict, so exactly 1,048,576 bytes still prints as 1024.00 KB. With the default
  // actor cap, 5,242,880 bytes print as "50.00% (5.00 MB / 10.00 MB)".
  if (bytes > 1048576) {
    std::snprintf(text, size, "%.2f%% (%.2f MB / %.2f MB)", percent, amount / 1048576.0, budgetMB);
  } else if (bytes > 1024) {
    std::snprintf(text, size, "%.2f%% (%.2f KB / %.2f MB)", percent, amount / 1024.0, budgetMB);
  } else {
    std::snprintf(text, size, "%.2f%% (%.0f bytes / %.2f MB)", percent, amount, budgetMB);
  }
}

uint32_t VLTSceneInfo::ComputeTextureSize(const NiTexture* texture) {
  if (texture == nullptr) return 0;
  uint64_t bytes = 0;
  const auto* source = NiDynamicCast<NiSourceTexture>(texture);
  if (source != nullptr && source->GetSourcePixelData() != nullptr) {
    bytes = source->GetSourcePixelData()->GetTotalSizeInBytes();
  } else if (const NiTexture::RendererData* data = texture->GetRendererData()) {
    uint64_t width = data->GetWidth();
    uint64_t height = data->GetHeight();
    // A level past 1 x 1 is not stored; 32 levels cover any 32-bit size.
    const uint32_t levels = data->GetMipmapLevels() > 0 ? std::min(data->GetMipmapLevels(), 32u) : 1;
    const uint32_t kind = data->GetFormatKind();
    const bool blocks = kind >= 4 && kind <= 6;
    for (uint32_t level = 0; level < levels && width > 0 && height > 0; ++level) {
      if (blocks) {
        // Sides round up to whole blocks, so a 2 x 2 level still costs one full block.
        bytes += ((width + 3) / 4) * ((height + 3) / 4) * (kind == 4 ? 8u : 16u);
      } else {
        bytes += width * height * (kind == 2 || kind == 3 ? 1u : 4u);
      }
      if (width == 1 && height == 1) break;
      // The shorter side stays at 1 while the other goes on halving: 8 x 2, 4 x 1, 2 x 1, 1 x 1.
      width = width > 1 ? width / 2 : 1;
      height = height > 1 ? height / 2 : 1;
    }
  }
  return bytes > UINT32_MAX ? UINT32_MAX : uint32_t(bytes);
}
