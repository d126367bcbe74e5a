/*
 * Builds the flat water surfaces of a distant-terrain chunk. Build has CollectGroups sort the wet
 * cells by rounded water height, turns the groups into half-edge meshes and hangs the exported
 * shapes under one multibound node: a segmented shape per height, or a single merged shape. Mesh
 * positions are divided by the chunk's dimension and the shapes multiply it back, so bounds
 * measured on the vertices must be scaled before they go on the node. The vertex counter is shared
 * by all builds and therefore atomic. The extent functions at the end work on their own.
 */
#include "QRNShared/DistantTerrain/VLTTerrainWaterMeshBuilder.h"

#include <cfloat>
#include <cmath>
#include <memory>
#include <mutex>

#include "Gamebryo/CoreLibs/NiMain/QXSegmentedTriShape.h"
#include "Platform/Gamebryo/NiTriShape.h"
#include "QRNShared/DistantTerrain/VLTTerrainUtils.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectLAND.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QXCore/QXAssert.h"
#include "QXMain/QXHalfEdgeMesh/QXHEMesh.h"
#include "QXMain/QXHalfEdgeMesh/QXHEMeshExport.h"
#include "QXMain/QXHalfEdgeMesh/QXHEProfile.h"
#include "QXMain/QXMultiBound.h"
#include "QXMain/QXMultiBoundAABB.h"
#include "QXMain/QXMultiBoundNode.h"

std::atomic<uint32_t> VLTTerrainWaterMeshBuilder::ms_waterVertices{0};

namespace {

// Divides every position by the dimension (the shapes carry it as their scale).
void ScaleMesh(QXHEMesh& mesh, uint32_t dimension) {
  // The height shrinks too: with dimension 4, a chunk side of 16384 becomes 4096 and water at 100
  // becomes 25. The dimension must not be 0, which Build rules out.
  const float scale = 1.0f / float(dimension);
  for (QXHEVertex* vertex : mesh.GetVertices()) vertex->SetPosition(vertex->GetPosition() * scale);
}

// Widens min and max by the shape's vertices; returns their count.
uint32_t WidenBox(const NiGeometry& shape, NiPoint3& min, NiPoint3& max) {
  const NiGeometryData* data = shape.GetModelData();
  const NiPoint3* vertices = data != nullptr ? data->GetVertices() : nullptr;
  // A shape without vertices counts as 0 and leaves the box as it was.
  const uint32_t count = vertices != nullptr ? data->GetVertexCount() : 0;
  for (uint32_t i = 0; i < count; ++i) {
    min.x = std::min(min.x, vertices[i].x);
    min.y = std::min(min.y, vertices[i].y);
    min.z = std::min(min.z, vertices[i].z);
    max.x = std::max(max.x, vertices[i].x);
    max.y = std::max(max.y, vertices[i].y);
    max.z = std::max(max.z, vertices[i].z);
  }
  return count;
}

}  // namespace

// Halves go up: 10.4 gives 10, 10.5 gives 11 and -10.5 gives -10. The squares are built at this
// rounded height, not at the cell's own.
float VLTTerrainWaterMeshBuilder::GroupHeight(float waterHeight) { return std::floor(waterHeight + 0.5f); }

VLTTerrainWaterMeshBuilder::Groups VLTTerrainWaterMeshBuilder::CollectGroups(const Request& request) {
  Groups groups;
  if (request.worldspace == nullptr) return groups;
  for (uint32_t i = 0; i < request.dimension; ++i) {
    for (uint32_t j = 0; j < request.dimension; ++j) {
      QRNObjectCELL* cell = request.worldspace->GetCellAt(
          QRNWorldSpace::PackCoordinates(int32_t(request.x) + int32_t(i), int32_t(request.y) + int32_t(j)));
      if (cell == nullptr) continue;
      const float water = cell->GetWaterHeight();
      // Exactly -FLT_MAX marks a cell without water; other negative heights are valid.
      if (water == -FLT_MAX) continue;  // no water
      // Taken anew for each cell and released at the end of the round, so other users of the
      // landscape data need not wait for the whole chunk.
      std::lock_guard<std::recursive_mutex> guard(VLTTerrainUtils::GetLandscapeDataLock());
      QRNObjectLAND* land = cell->GetOrCreateLand();
      if (land == nullptr) continue;
      // Data another user loaded stays loaded.
      const bool loadedHere = !land->IsDataLoaded();
      land->LoadData(false, false);
      float lowest = FLT_MAX, highest = -FLT_MAX;
      land->GetHeightBounds(lowest, highest);
      // Compares with the exact water height, not the rounded one. Land that only just reaches the
      // water level gets no square.
      if (lowest < water) groups[GroupHeight(water)].push_back({i, j});
      if (loadedHere) land->UnloadData();
    }
  }
  return groups;
}

void VLTTerrainWaterMeshBuilder::AddCellWaterQuads(QXHEMesh& mesh, float height, uint32_t cx, uint32_t cy,
                                                   uint32_t subdivisions, uint32_t dimension) {
  if (subdivisions == 0) return;
  const uint32_t n = subdivisions;
  const float side = float(dimension) * kCellSize;
  // The vertices lie row by row, vertex (i, j) at j * (n + 1) + i. One subdivision gives 4
  // vertices and 2 facets.
  std::vector<QXHEVertex*> grid((n + 1) * (n + 1));
  for (uint32_t j = 0; j <= n; ++j) {
    for (uint32_t i = 0; i <= n; ++i) {
      // Cell 3 of a chunk of dimension 4 spans 12288 to 16384, and the latter equals side, so the
      // chunk's far edge still passes the check below.
      const float x = cx * kCellSize + float(i) / float(n) * kCellSize;
      const float y = cy * kCellSize + float(j) / float(n) * kCellSize;
      // Only reports: the vertex is added all the same, since the facets below need every grid
      // entry.
      if (x < 0.0f || x > side) QX_REPORT("Water vertex created out of chunk bounds (x axis)");
      if (y < 0.0f || y > side) QX_REPORT("Water vertex created out of chunk bounds (y axis)");
      grid[j * (n + 1) + i] = mesh.AddVertex(NiPoint3(x, y, height));
    }
  }
  for (uint32_t j = 0; j < n; ++j) {
    for (uint32_t i = 0; i < n; ++i) {
      QXHEVertex* v00 = grid[j * (n + 1) + i];
      QXHEVertex* v10 = grid[j * (n + 1) + i + 1];
      QXHEVertex* v01 = grid[(j + 1) * (n + 1) + i];
      QXHEVertex* v11 = grid[(j + 1) * (n + 1) + i + 1];
      // Counter-clockwise seen from above.
      mesh.AddFacet(v00, v10, v01, false);
      // Runs along the diagonal v10 to v01 in the opposite direction to the first facet, as two
      // neighbours in a half-edge mesh must.
      mesh.AddFacet(v10, v11, v01, false);
    }
  }
}

QXSegmentedTriShape* VLTTerrainWaterMeshBuilder::BuildSegmentedWater(float height, const std::vector<GroupCell>& cells,
                                                                     uint32_t dimension) {
  std::vector<std::unique_ptr<QXHEMesh>> meshes(size_t(dimension) * dimension);
  for (const GroupCell& cell : cells) {
    if (cell.cx >= dimension || cell.cy >= dimension) continue;
    // Cell (1, 2) of a chunk of dimension 4 lands in slot 1 * 4 + 2 = 6.
    auto& slot = meshes[size_t(cell.cx) * dimension + cell.cy];
    if (slot == nullptr) slot = std::make_unique<QXHEMesh>(kSegmentHeapSize);
    AddCellWaterQuads(*slot, height, cell.cx, cell.cy, 1, dimension);
  }
  std::vector<const QXHEMesh*> list;
  list.reserve(meshes.size());
  for (const auto& mesh : meshes) {
    if (mesh != nullptr) ScaleMesh(*mesh, dimension);
    // Null entries are kept for cells without water, because the place in the list is the segment
    // number. The list only borrows the meshes, which must live until the export is done.
    list.push_back(mesh.get());
  }
  return QXHEMeshExport::ExportSegmented(list);
}

NiTriShape* VLTTerrainWaterMeshBuilder::BuildMergedWater(const Groups& groups, uint32_t dimension) {
  QXHEMesh mesh(kMergedHeapSize);
  for (const auto& [height, cells] : groups) {
    for (const GroupCell& cell : cells) AddCellWaterQuads(mesh, height, cell.cx, cell.cy, 1, dimension);
  }
  if (mesh.GetFacetCount() == 0) return nullptr;
  // Done once after the last cell; scaling inside the loop would shrink the earlier vertices again
  // with each cell.
  ScaleMesh(mesh, dimension);
  return QXHEMeshExport::Export(mesh);
}

void VLTTerrainWaterMeshBuilder::SetNodeBounds(NiNode* node, const NiPoint3& min, const NiPoint3& max) {
  auto* multiBoundNode = NiDynamicCast<QXMultiBoundNode>(node);
  // Nodes of other types are left without a bound.
  if (multiBoundNode == nullptr) return;
  NiPointer<QXMultiBound> bound = new QXMultiBound();
  // Centre and half size: a box from (0, 0, 10) to (4096, 4096, 10) gives (2048, 2048, 10) and
  // (2048, 2048, 0).
  bound->SetShape(new QXMultiBoundAABB((min + max) * 0.5f, (max - min) * 0.5f));
  multiBoundNode->SetMultiBound(bound);
}

NiPointer<NiNode> VLTTerrainWaterMeshBuilder::Build(const Request& request) {
  if (request.worldspace == nullptr || request.dimension == 0) return nullptr;
  QXHEProfile::BeginEvent("dwater");
  const Groups groups = CollectGroups(request);
  QXHEProfile::EndEvent("dwater", "Created distant water");

  NiPointer<QXMultiBoundNode> node = new QXMultiBoundNode();
  node->SetCullingMode(1);
  // Starts inside out, so the first vertex sets both corners.
  NiPoint3 min(FLT_MAX, FLT_MAX, FLT_MAX), max(-FLT_MAX, -FLT_MAX, -FLT_MAX);
  const float dimension = float(request.dimension);
  if (request.perHeight) {
    for (const auto& [height, cells] : groups) {
      NiPointer<QXSegmentedTriShape> shape = BuildSegmentedWater(height, cells, request.dimension);
      if (shape == nullptr) continue;
      ms_waterVertices.fetch_add(WidenBox(*shape, min, max));
      shape->SetScale(dimension);
      node->AttachChild(shape);
    }
  } else if (NiPointer<NiTriShape> shape = BuildMergedWater(groups, request.dimension)) {
    ms_waterVertices.fetch_add(WidenBox(*shape, min, max));
    shape->SetScale(dimension);
    node->AttachChild(shape);
  }
  uint32_t children = 0;
  // The child array can have empty slots, so its length alone does not tell whether a shape was
  // attached.
  for (uint32_t i = 0; i < node->GetArrayCount(); ++i) children += node->GetAt(i) != nullptr;
  // Without a shape the box is still inside out, so this must return before the bounds are set.
  if (children == 0) return nullptr;
  // The box was measured on divided positions; multiplying by the dimension matches what the
  // shapes' scale does when drawn.
  SetNodeBounds(node, min * dimension, max * dimension);
  return NiPointer<NiNode>(static_cast<NiNode*>(node));
}

bool VLTTerrainWaterMeshBuilder::ExtendExtent(Extent& extent, const NiPoint3& point) {
  bool changed = false;
  // At most one x bound moves per call, the maximum first. With x from 0 to 100 and a point at 50,
  // maxX becomes 242 and minX stays 0; the same point given again then moves minX to -142.
  if (point.x + kExtentMargin > extent.maxX) {
    extent.maxX = point.x + kExtentMargin;
    changed = true;
  } else if (point.x - kExtentMargin < extent.minX) {
    extent.minX = point.x - kExtentMargin;
    changed = true;
  }
  if (point.y + kExtentMargin > extent.maxY) {
    extent.maxY = point.y + kExtentMargin;
    changed = true;
  } else if (point.y - kExtentMargin < extent.minY) {
    extent.minY = point.y - kExtentMargin;
    changed = true;
  }
  return changed;
}

// Covers any gap between the two as well: 0 to 10 and 20 to 30 give 0 to 30.
void VLTTerrainWaterMeshBuilder::MergeExtents(Extent& extent, const Extent& other) {
  extent.minX = std::min(extent.minX, other.minX);
  extent.minY = std::min(extent.minY, other.minY);
  extent.maxX = std::max(extent.maxX, other.maxX);
  extent.maxY = std::max(extent.maxY, other.maxY);
}
