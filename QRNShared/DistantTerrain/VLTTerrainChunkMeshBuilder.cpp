/*
 * Builds the terrain meshes of one chunk, from the bottom level up. A one-cell chunk comes
 * straight from the cell's land; a larger one merges the four saved scratch meshes of half its
 * size, so those have to exist before it is built. Each level decimates its mesh with the border
 * kept and saves it as scratch for the level above. When a final mesh is asked for, the same mesh
 * is thinned further, given a skirt, texture coordinates and water, and saved under a chunk root.
 */
#include "QRNShared/DistantTerrain/VLTTerrainChunkMeshBuilder.h"

#include <algorithm>
#include <atomic>
#include <cfloat>
#include <cmath>
#include <memory>

#include "Platform/Gamebryo/NiTriShapeData.h"
#include "Platform/Win32/Win32.h"
#include "QRNShared/DistantTerrain/VLTTerrainMeshCollapseConstraint.h"
#include "QRNShared/DistantTerrain/VLTTerrainMeshCollapseConstraintInternal.h"
#include "QRNShared/DistantTerrain/VLTTerrainUtils.h"
#include "QRNShared/DistantTerrain/VLTTerrainWaterMeshBuilder.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QXCore/Memory/ZeroOverheadHeap.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/QXHalfEdgeMesh/QXHEMesh.h"
#include "QXMain/QXHalfEdgeMesh/QXHEMeshDecimate.h"
#include "QXMain/QXHalfEdgeMesh/QXHEMeshExport.h"
#include "QXMain/QXHalfEdgeMesh/QXHEMeshImport.h"
#include "QXMain/QXHalfEdgeMesh/QXHEMeshTerrainSkirtBuilder.h"
#include "QXMain/QXHalfEdgeMesh/QXHEMeshUtils.h"
#include "QXMain/QXMultiBoundNode.h"
#include "QXMain/QXStream.h"
#include "QXShader/Shaders/QXEffectShaderMaterial.h"
#include "QXShader/Shaders/QXEffectShaderProperty.h"
#include "QXShader/Shaders/QXLightingShaderMaterialLODLandscape.h"
#include "QXShader/Shaders/QXLightingShaderProperty.h"
#include "QXShader/Shaders/QXShaderTextureSet.h"

namespace {

// Atomic because it can be set while workers are building; the hook then runs on the thread of the
// build that reaches it.
std::atomic<VLTTerrainChunkMeshBuilder::AfterScratchHook> g_afterScratch{nullptr};

// The combined arrays grow past the first megabyte only for meshes near the format's limits.
constexpr size_t kCombineHeapMaximum = 8u << 20;

// Saves object as the model-stream file at path.
bool SaveObject(NiObject* object, const char* path) {
  QXStream stream;
  stream.InsertObject(object);
  const bool saved = stream.SaveToFile(path);
  stream.RemoveAllObjects();
  return saved;
}

// The shape itself is the file's first object, which is what ReadScratchShape looks for at the
// level above.
bool SaveScratch(NiTriShape* shape, const char* worldSpace, int x, int y, uint32_t dimension) {
  char path[VLTTerrainUtils::kPathSize];
  VLTTerrainUtils::ScratchTerrainMeshName(path, sizeof path, worldSpace, x, y, int(dimension));
  return SaveObject(shape, path);
}

}  // namespace

void VLTTerrainChunkMeshBuilder::SetAfterScratchHook(AfterScratchHook hook) { g_afterScratch.store(hook); }

// The factor grows by one for each doubling above 4 cells: 8 gives 2, 16 gives 3 and 32 gives 4.
// Other sizes, 4 among them, use 1.
float VLTTerrainChunkMeshBuilder::SkirtFactor(uint32_t dimension) {
  switch (dimension) {
    case 8:
      return 2.0f;
    case 16:
      return 3.0f;
    case 32:
      return 4.0f;
    default:
      return 1.0f;
  }
}

// Bad topology in one chunk ends as a warning and false, so the calling worker can go on to its
// next chunk. Other exception types pass through.
bool VLTTerrainChunkMeshBuilder::Build(const Request& request) {
  if (request.worldspace == nullptr || request.dimension == 0) return false;
  try {
    return request.dimension == 1 ? BuildBaseCell(request) : BuildInternal(request);
  } catch (const InvalidTopologyException& exception) {
    ReportWarning(WarningCategory::Models,
                  "Chunk build for internal node %i: %i, %i failed because of bad topology.  Additional "
                  "information:\n%s",
                  int(request.dimension), int(request.x), int(request.y),
                  exception.message != nullptr ? exception.message : "");
    return false;
  }
}

bool VLTTerrainChunkMeshBuilder::BuildBaseCell(const Request& request) {
  // 1. The cell's land: 33 x 33 vertices in cell-local units.
  std::unique_ptr<QXHEMesh> mesh(VLTTerrainUtils::HEMeshFromCellLand(request.worldspace, request.x, request.y));
  if (mesh == nullptr) return false;
  // 2. Down to 512 vertices, the cell's border kept.
  VLTTerrainMeshCollapseConstraintInternal constraint(0.0f, 0.0f, kCellSize, kCellSize);
  QXHEMeshDecimate decimate;
  decimate.SetConstraint(&constraint);
  // FLT_MAX takes the cost limit out of play, so the vertex target and the constraint decide where
  // the 33 x 33 = 1089 vertices stop shrinking.
  decimate.Decimate(*mesh, kBaseCellTarget, FLT_MAX);
  // 3. Export.
  NiPointer<NiTriShape> shape = QXHEMeshExport::Export(*mesh);
  mesh.reset();
  if (shape == nullptr) return false;
  // 4. The effect texture.
  NiPointer<QXEffectShaderProperty> property = new QXEffectShaderProperty();
  QXEffectShaderMaterial material;
  material.m_kBaseTextureName = kBaseCellTexture;
  property->SetMaterial(&material, true);
  shape->SetShaderProperty(property);
  // 5. Save.
  return SaveScratch(shape, VLTTerrainUtils::WorldSpaceName(request.worldspace), request.x, request.y, 1);
}

bool VLTTerrainChunkMeshBuilder::BuildInternal(const Request& request) {
  const uint32_t d = request.dimension;
  // A chunk of 8 at (0,0) reads the 4-cell scratch meshes at (0,0), (4,0), (0,4) and (4,4).
  const uint32_t h = d / 2;
  const int x = request.x, y = request.y;
  const char* worldSpace = VLTTerrainUtils::WorldSpaceName(request.worldspace);
  // 1.
  LogMessage("BuildInternal: Start...");
  // 2. The four children of the level below, placed in the chunk.
  NiPointer<NiTriShape> children[4] = {ReadScratchShape(worldSpace, x, y, h),
                                       ReadScratchShape(worldSpace, x + int(h), y, h),
                                       ReadScratchShape(worldSpace, x, y + int(h), h),
                                       ReadScratchShape(worldSpace, x + int(h), y + int(h), h)};
  // For that chunk of 8 the offset is 4 cells, or 16384 units with cells of 4096. Scratch meshes
  // are local to their own corner, so without it all four would lie on top of each other.
  const float offset = float(h) * kCellSize;
  const NiPoint3 placements[4] = {{0, 0, 0}, {offset, 0, 0}, {0, offset, 0}, {offset, offset, 0}};
  for (int i = 0; i < 4; ++i) {
    if (children[i] != nullptr) children[i]->SetTranslate(placements[i]);
  }
  // 3. Combine.
  NiPointer<NiTriShape> all;
  {
    // The rows are joined first and then each other. CombineShapes bakes the translations into the
    // vertices, so the second round needs no placement of its own.
    NiPointer<NiTriShape> bottom = CombineShapes(children[0], children[1]);
    NiPointer<NiTriShape> top = CombineShapes(children[2], children[3]);
    all = CombineShapes(bottom, top);
  }
  for (auto& child : children) child = nullptr;
  if (all == nullptr) return true;  // no child: nothing to write
  // 4. Import without welding.
  std::unique_ptr<QXHEMesh> mesh(QXHEMeshImport::CreateFromTriShape(all, 0, nullptr));
  all = nullptr;
  if (mesh == nullptr) return false;
  // 5. Decimate with the whole border kept, so that neighbours keep meeting.
  const float side = float(d) * kCellSize;
  QXHEMeshDecimate decimate;
  VLTTerrainMeshCollapseConstraintInternal internal(0.0f, 0.0f, side, side);
  decimate.SetConstraint(&internal);
  // The target grows with the side and not with the area: 4 cells allow 4 * 128 + 1000 = 1512
  // vertices, 32 cells allow 5096. Higher levels therefore hold less detail per cell.
  decimate.Decimate(*mesh, d * 128 + 1000, FLT_MAX);
  // 6.
  ReportExtremaAndNudge(*mesh);
  // 7. The scratch mesh of this level.
  {
    // Saved before the final thinning, because the level above needs the untouched border to match
    // its seams. A failed save ends the build, as that level could not read this chunk.
    NiPointer<NiTriShape> scratch = QXHEMeshExport::Export(*mesh);
    if (scratch == nullptr || !SaveScratch(scratch, worldSpace, x, y, d)) return false;
  }
  // The pointer is loaded once, so the hook that was tested is the one called. It gets the live
  // mesh, and changes it makes would go into the final mesh but not into the scratch file.
  if (AfterScratchHook hook = g_afterScratch.load()) hook(*mesh);
  // 8.
  if (!request.writeFinal) return true;
  // 9. Thin out, only the corners kept, then everything that costs (almost) nothing.
  VLTTerrainMeshCollapseConstraint corners(0.0f, 0.0f, side, side);
  // From here the border may collapse too, since nothing merges the final mesh again. The
  // decimator keeps a pointer to the constraint, so corners has to outlive both passes below.
  decimate.SetConstraint(&corners);
  decimate.Decimate(*mesh, kFinalTarget, FLT_MAX);
  // With a target of only 3 the cost limit is what normally stops this pass, so flat land keeps
  // shrinking below kFinalTarget while shaped land stays.
  decimate.Decimate(*mesh, 3, kFinalCostLimit);
  // 10.
  LogMessage("Building water...");
  VLTTerrainWaterMeshBuilder::Request waterRequest;
  waterRequest.worldspace = request.worldspace;
  waterRequest.x = request.x;
  waterRequest.y = request.y;
  waterRequest.dimension = d;
  waterRequest.perHeight = request.waterPerHeight;
  NiPointer<NiNode> water = VLTTerrainWaterMeshBuilder::Build(waterRequest);
  // 11.
  LogMessage("Building skirt...");
  // The skirt comes after the last decimation, which could otherwise collapse it, and before the
  // texture coordinates and bounds, so that both take in its vertices.
  QXHEMeshTerrainSkirtBuilder::BuildSkirt(*mesh, SkirtFactor(d));
  // 12.
  LogMessage("Generating tex coords...");
  GenerateTexCoords(*mesh, d);
  // 13.
  NiPoint3 min, max;
  // Measured in full chunk units, before the land's vertices are divided by the dimension; the
  // land's scale brings them back to this size.
  QXHEMeshUtils::ComputeBounds(*mesh, min, max);
  NiPointer<NiNode> root = CreateChunkRoot(min, max);
  root->SetName("chunk");
  // 14.
  mesh->RemoveAttributeFromMesh("nml");
  // Both removals have to precede the export below, which works from what the mesh still carries;
  // the uv values made in step 12 stay.
  mesh->RemoveAttributeFromMesh("vc");
  // 15. The land, scaled like the run-time chunks.
  if (mesh->GetFacetCount() > 0) {
    NiPointer<NiTriShape> land = QXHEMeshExport::Export(*mesh);
    if (land == nullptr) return false;
    NiGeometryData* data = land->GetModelData();
    NiPoint3* vertices = data->GetVertices();
    // In a chunk of 4 a vertex at 16384 is stored as 4096, and the local scale of 4 puts it back
    // at 16384. Stored x and y thus span one cell at every level.
    const float scale = 1.0f / float(d);
    for (uint32_t i = 0; i < data->GetVertexCount(); ++i) vertices[i] = vertices[i] * scale;
    data->MarkAsChanged();
    land->SetScale(float(d));
    SetLandShader(land, worldSpace, x, y, d);
    land->SetName("land");
    root->AttachChild(land);
  }
  // 16.
  if (water != nullptr) {
    water->SetName("water");
    root->AttachChild(water);
  }
  // 17.
  mesh.reset();
  char path[VLTTerrainUtils::kPathSize];
  VLTTerrainUtils::TerrainMeshName(path, sizeof path, worldSpace, x, y, int(d));
  // The result is that of the save alone; a chunk without water is a normal success.
  return SaveObject(root, path);
}

NiPointer<NiTriShape> VLTTerrainChunkMeshBuilder::CombineShapes(const NiTriShape* a, const NiTriShape* b) {
  // A lone shape is baked like a merged one, so that its placement survives
  // the import, which reads positions only.
  if (a == nullptr && b == nullptr) return nullptr;
  // After the swap a is never null, so only b has to be tested below.
  if (a == nullptr) std::swap(a, b);
  const NiTriShapeData* dataA = static_cast<const NiTriShapeData*>(a->GetModelData());
  const NiTriShapeData* dataB = b != nullptr ? static_cast<const NiTriShapeData*>(b->GetModelData()) : nullptr;
  const uint32_t vertexCountA = dataA != nullptr ? dataA->GetVertexCount() : 0;
  const uint32_t vertexCountB = dataB != nullptr ? dataB->GetVertexCount() : 0;
  const uint32_t indexCountA = dataA != nullptr ? dataA->GetTriListLength() : 0;
  const uint32_t indexCountB = dataB != nullptr ? dataB->GetTriListLength() : 0;

  ZeroOverheadHeap heap(kCombineHeapSize, "CombineShapes tempheap", kCombineHeapMaximum);
  // The extra element in each of the three requests keeps the size above zero when a shape has no
  // vertices or indices.
  auto* vertices = static_cast<NiPoint3*>(
      heap.HeapAllocate(sizeof(NiPoint3) * (size_t(vertexCountA) + vertexCountB + 1), alignof(NiPoint3)));
  auto* indices = static_cast<uint32_t*>(
      heap.HeapAllocate(sizeof(uint32_t) * (size_t(indexCountA) + indexCountB + 1), alignof(uint32_t)));
  auto* map = static_cast<uint32_t*>(heap.HeapAllocate(sizeof(uint32_t) * (size_t(vertexCountB) + 1), alignof(uint32_t)));
  if (vertices == nullptr || indices == nullptr || map == nullptr) return nullptr;

  const NiPoint3 translateA = a->GetTranslate();
  const NiPoint3* sourceA = dataA != nullptr ? dataA->GetVertices() : nullptr;
  uint32_t vertexCount = 0;
  for (uint32_t i = 0; i < vertexCountA; ++i) vertices[vertexCount++] = sourceA[i] + translateA;
  uint32_t indexCount = 0;
  const uint16_t* listA = dataA != nullptr ? dataA->GetTriList() : nullptr;
  // Indices are widened to 32 bits while merging, so that an oversized result can be counted and
  // refused before anything is cut to 16 bits.
  for (uint32_t i = 0; i < indexCountA; ++i) indices[indexCount++] = listA[i];

  if (b != nullptr) {
    const NiPoint3 translateB = b->GetTranslate();
    const NiPoint3* sourceB = dataB != nullptr ? dataB->GetVertices() : nullptr;
    int remapped = 0;
    for (uint32_t i = 0; i < vertexCountB; ++i) {
      const NiPoint3 position = sourceB[i] + translateB;
      // vertexCountA stands for no match, as it is one past the last index of a.
      uint32_t match = vertexCountA;
      // Only a's vertices are searched, so b is never welded to itself. Height is not compared: a
      // matched vertex takes a's height, which closes the seam even where the two sides differ.
      for (uint32_t k = 0; k < vertexCountA; ++k) {
        if (std::fabs(vertices[k].x - position.x) <= kMatchTolerance &&
            std::fabs(vertices[k].y - position.y) <= kMatchTolerance) {
          match = k;
          break;
        }
      }
      if (match < vertexCountA) {
        map[i] = match;
        ++remapped;
      } else {
        // If a has 3 vertices and only b's first one matches a's index 2, the map for b's three
        // vertices becomes 2, 3, 4 and the merged shape has 5.
        map[i] = vertexCount;
        vertices[vertexCount++] = position;
      }
    }
    LogMessage("Remapped %i redundant vertices.", remapped);
    const uint16_t* listB = dataB != nullptr ? dataB->GetTriList() : nullptr;
    // An index beyond b's vertices is sent to vertex 0, which keeps the map lookup in range.
    for (uint32_t i = 0; i < indexCountB; ++i) indices[indexCount++] = listB[i] < vertexCountB ? map[listB[i]] : 0;
  }

  const uint32_t triangleCount = indexCount / 3;
  // Tested before the casts to 16 bits below, which would otherwise wrap silently and join the
  // wrong vertices.
  if (vertexCount > QXHEMeshExport::kMaxVertices || triangleCount > 0xFFFFu) {
    ReportWarning(WarningCategory::Models, "Combined terrain mesh has %u vertices and %u triangles, past the model format's limits.",
                  vertexCount, triangleCount);
    return nullptr;
  }
  std::vector<uint16_t> list(size_t(triangleCount) * 3);
  for (size_t i = 0; i < list.size(); ++i) list[i] = static_cast<uint16_t>(indices[i]);
  NiPointer<NiTriShapeData> data = new NiTriShapeData();
  data->SetData(static_cast<uint16_t>(vertexCount), vertices, nullptr, nullptr, nullptr, 0);
  data->SetTriangles(static_cast<uint16_t>(triangleCount), list.data());
  return NiPointer<NiTriShape>(new NiTriShape(data));
}

NiPointer<NiTriShape> VLTTerrainChunkMeshBuilder::ReadScratchShape(const char* worldSpace, int x, int y,
                                                                  uint32_t dimension) {
  char path[VLTTerrainUtils::kPathSize];
  VLTTerrainUtils::ScratchTerrainMeshName(path, sizeof path, worldSpace, x, y, int(dimension));
  // A child that was never written is an ordinary case and gives null without a warning;
  // BuildInternal then merges the others.
  if (GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES) return nullptr;
  QXStream stream;
  if (!stream.LoadFromFile(path) || stream.GetObjectCount() == 0) return nullptr;
  // The smart pointer takes its reference before the stream lets go of its objects. A first object
  // of another type gives null.
  NiPointer<NiTriShape> shape = NiDynamicCast<NiTriShape>(stream.GetObjectAt(0));
  stream.RemoveAllObjects();
  return shape;
}

// Logs the bounds, then moves interior vertices that lie on the border line inwards by kNudge, so
// that only true border vertices remain there. It runs before the scratch save, so the level above
// and the final mesh both get the moved positions.
void VLTTerrainChunkMeshBuilder::ReportExtremaAndNudge(QXHEMesh& mesh) {
  NiPoint3 min, max;
  QXHEMeshUtils::ComputeBounds(mesh, min, max);
  LogMessage("Extrema:");
  LogMessage("   Min = %f, %f, %f", min.x, min.y, min.z);
  LogMessage("   Max = %f, %f, %f", max.x, max.y, max.z);
  for (QXHEVertex* vertex : mesh.GetVertices()) {
    // Vertices without an edge belong to no facet and are passed over before the boundary test;
    // real border vertices must keep their place for the neighbours.
    if (vertex->edge == nullptr || QXHEMeshUtils::IsBoundaryVertex(vertex)) continue;
    NiPoint3 position = vertex->GetPosition();
    if (std::fabs(position.x - min.x) <= kMatchTolerance) {
      position.x = min.x + kNudge;
    } else if (std::fabs(position.x - max.x) <= kMatchTolerance) {
      position.x = max.x - kNudge;
    }
    // x and y are tested apart, so an interior vertex in a corner moves along both axes.
    if (std::fabs(position.y - min.y) <= kMatchTolerance) {
      position.y = min.y + kNudge;
    } else if (std::fabs(position.y - max.y) <= kMatchTolerance) {
      position.y = max.y - kNudge;
    }
    vertex->SetPosition(position);
  }
}

void VLTTerrainChunkMeshBuilder::GenerateTexCoords(QXHEMesh& mesh, uint32_t dimension) {
  const float side = float(dimension) * kCellSize;
  const uint32_t tag = QXHEAttributeBase::MakeTag("uv");
  for (QXHEVertex* vertex : mesh.GetVertices()) {
    const NiPoint3 position = vertex->GetPosition();
    // v runs against y: the edge at y = 0 gets 1 and the far edge gets 0. In a chunk of 4, whose
    // side is 16384, the position (4096, 12288) gives (0.25, 0.25).
    const NiPoint2 uv(position.x / side, 1.0f - position.y / side);
    vertex->attributes.Set(tag, QXHEAttribute<NiPoint2>::Create(vertex->attributes.GetHeap(), uv));
  }
}

NiPointer<NiNode> VLTTerrainChunkMeshBuilder::CreateChunkRoot(const NiPoint3& min, const NiPoint3& max) {
  NiPointer<QXMultiBoundNode> root = new QXMultiBoundNode();
  // The same culling mode that the VLTTerrainChunk constructor sets on a loaded multibound root.
  root->SetCullingMode(1);
  VLTTerrainWaterMeshBuilder::SetNodeBounds(root, min, max);
  return NiPointer<NiNode>(static_cast<NiNode*>(root));
}

void VLTTerrainChunkMeshBuilder::SetLandShader(NiTriShape* shape, const char* worldSpace, int x, int y,
                                               uint32_t dimension) {
  char path[VLTTerrainUtils::kPathSize];
  NiPointer<QXShaderTextureSet> textures = QXShaderTextureSet::Create();
  VLTTerrainUtils::TerrainDiffuseTextureName(path, sizeof path, worldSpace, x, y, int(dimension));
  textures->SetTexturePath(0, path);
  VLTTerrainUtils::TerrainNormalTextureName(path, sizeof path, worldSpace, x, y, int(dimension));
  textures->SetTexturePath(1, path);
  // PrepareGeometry in VLTTerrainChunk looks for this material class at run time and gives it the
  // shared noise texture, which is not set here. Another class would leave the land without it.
  QXLightingShaderMaterialLODLandscape material;
  material.m_uiClampMode = 0;
  material.SetTextureSet(textures);
  NiPointer<QXLightingShaderProperty> property = new QXLightingShaderProperty();
  property->SetFlag(33, true);
  property->SetFlag(12, true);
  property->SetMaterial(&material, true);
  shape->SetShaderProperty(property);
}
