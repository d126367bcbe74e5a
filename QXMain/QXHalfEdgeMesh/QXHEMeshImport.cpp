/*
 * Turns an indexed triangle list into mesh vertices and facets. The public entry points all end in
 * one template that works for both index widths. It first walks the triangles, welding indices if
 * asked, creating vertices on first use and queueing the facets. It then adds the queued facets in
 * repeated passes, those that connect to the mesh first and the remainder without that condition.
 * The order of adding therefore depends on connectivity and not just on the order of the source
 * list.
 */
#include "QXMain/QXHalfEdgeMesh/QXHEMeshImport.h"

#include "Platform/Gamebryo/NiTriShape.h"
#include "Platform/Gamebryo/NiTriShapeData.h"
#include "QXCore/QXAssert.h"
#include "QXMain/QXHalfEdgeMesh/QXHEMesh.h"
#include "QXMain/QXHalfEdgeMesh/QXHEMeshUtils.h"

#include <algorithm>
#include <cmath>
#include <list>
#include <memory>
#include <vector>

namespace {

constexpr const char* kImportFile = "QXMain\\QXHalfEdgeMesh\\QXHEMeshImport";

// A triangle waiting until the mesh will take it. Its corners point at vertices already created in
// the mesh and keep the winding of the source.
struct PendingFacet {
  QXHEVertex* corners[3];
};

}  // namespace

// The threshold is the weld tolerance squared, 0.00001 * 0.00001 = 1e-10. The area only feeds the
// report; the result tells whether the mesh accepted the facet, which the import uses to decide if
// it must be tried again.
bool QXHEMeshImport::AddFacetToMesh(QXHEMesh& mesh, QXHEVertex* a, QXHEVertex* b, QXHEVertex* c, bool connectedOnly) {
  float area = 0.0f;
  QXHEMeshUtils::TriangleNormal(a->GetPosition(), b->GetPosition(), c->GetPosition(), &area);
  QX_ASSERT_FILE(kImportFile, area > kWeldTolerance * kWeldTolerance,
                 "QXHEMeshImport::AddFacetToMesh: Adding degenerate facet to a mesh.  Facet should be welded in "
                 "source mesh.");
  return mesh.AddFacet(a, b, c, connectedOnly) != nullptr;
}

namespace {

// The import over indices of either width.
template <typename Index>
void ImportIndexed(QXHEMesh& mesh, uint32_t vertexCount, const NiPoint3* positions, const NiPoint3* normals,
                   const NiPoint2* textures, const NiColorA* colors, uint32_t indexCount, const Index* indices,
                   int weld, const NiTransform* transform) {
  QX_ASSERT_FILE(kImportFile, positions != nullptr && indices != nullptr, "QXHEMeshImport::Import: No geometry.");
  QX_ASSERT_FILE(kImportFile, vertexCount != 0 && indexCount != 0, "QXHEMeshImport::Import: Empty geometry.");
  QX_ASSERT_FILE(kImportFile, indexCount % 3 == 0, "QXHEMeshImport::Import: Index count is not a multiple of 3.");
  // Fewer than 3 indices make no triangle. With a count that is no multiple of 3 the division
  // below drops the rest: 8 indices give 2 triangles.
  if (positions == nullptr || indices == nullptr || vertexCount == 0 || indexCount < 3) return;
  const uint32_t triangleCount = indexCount / 3;

  // The pending facets live on a heap of their own that grows with the count.
  ZeroOverheadHeap heap(std::max<size_t>(1u << 20, static_cast<size_t>(triangleCount) * 96),
                        "QXHEMeshImport temporary heap");
  // The list is declared after its heap and so is destroyed before it, which its nodes need. The
  // heap has at least 1 MiB and allows 96 bytes per triangle, which takes over from 10923
  // triangles on.
  std::list<PendingFacet, QXHEMeshScrapAllocator<PendingFacet>> pending{QXHEMeshScrapAllocator<PendingFacet>(&heap)};
  // Maps a source index to its mesh vertex. Entries stay null until a triangle uses them, so
  // source vertices that no triangle names never enter the mesh.
  std::vector<QXHEVertex*> created(vertexCount, nullptr);
  // Remembers the weld result per index, with 0xFFFFFFFF for not searched yet. It stays empty
  // unless weld is 1, so it must not be read in the other case.
  std::vector<uint32_t> welded(weld == 1 ? vertexCount : 0, 0xFFFFFFFFu);

  const uint32_t positionTag = QXHEAttributeBase::MakeTag("pos");
  const uint32_t uvTag = QXHEAttributeBase::MakeTag("uv");
  const uint32_t normalTag = QXHEAttributeBase::MakeTag("nml");
  const uint32_t colorTag = QXHEAttributeBase::MakeTag("vc");
  bool reportedRange = false;
  for (uint32_t t = 0; t < triangleCount; ++t) {
    uint32_t corner[3];
    bool inRange = true;
    for (int k = 0; k < 3; ++k) {
      corner[k] = indices[t * 3 + k];
      // All three corners are checked before any of them is used as a subscript in the loops
      // below.
      inRange = inRange && corner[k] < vertexCount;
    }
    if (!inRange) {
      // An index past the arrays would read beyond them: the triangle is left out.
      if (!reportedRange) QX_REPORT("QXHEMeshImport::Import: Triangle index past the vertex count.");
      reportedRange = true;
      continue;
    }
    for (uint32_t& index : corner) {
      if (weld != 1) continue;
      // The first lower index at the same position, or the index itself.
      if (welded[index] == 0xFFFFFFFFu) {
        // Set first, so that an index without an equal predecessor stands for itself.
        welded[index] = index;
        // A linear search, run once per index used, so welding time grows with the square of the
        // vertex count. If positions 2, 5 and 9 are equal, 5 and 9 both become 2. Source positions
        // are compared, so the tolerance applies before the transform.
        for (uint32_t j = 0; j < index; ++j) {
          if (ArePointsEqual(positions[j], positions[index], QXHEMeshImport::kWeldTolerance)) {
            welded[index] = j;
            break;
          }
        }
      }
      // From here on the lower index supplies everything: a welded corner takes its texture
      // coordinates, normal and colour from there, and differences in those do not prevent
      // welding.
      index = welded[index];
    }
    for (uint32_t index : corner) {
      // Triangles that share an index must share the vertex, or their facets would have no edge in
      // common to connect along.
      if (created[index] != nullptr) continue;
      QXHEVertex* vertex = mesh.CreateVertex();
      const NiPoint3 position = transform != nullptr ? *transform * positions[index] : positions[index];
      vertex->attributes.Set(positionTag, QXHEAttribute<NiPoint3>::Create(&mesh, position));
      if (textures != nullptr) vertex->attributes.Set(uvTag, QXHEAttribute<NiPoint2>::Create(&mesh, textures[index]));
      if (normals != nullptr) {
        // Normals are directions, so they get the rotation without the translation and scale that
        // positions receive.
        const NiPoint3 normal = transform != nullptr ? transform->m_Rotate * normals[index] : normals[index];
        vertex->attributes.Set(normalTag, QXHEAttribute<NiPoint3>::Create(&mesh, normal));
      }
      if (colors != nullptr) {
        const NiColorA& c = colors[index];
        vertex->attributes.Set(colorTag, QXHEColorAttribute::Create(&mesh, {c.r, c.g, c.b, c.a}));
      }
      created[index] = vertex;
    }
    // Welding can make corners coincide: 4, 7, 9 with 7 welded to 4 becomes 4, 4, 9, which has no
    // area and is not queued.
    if (corner[0] != corner[1] && corner[1] != corner[2] && corner[0] != corner[2]) {
      pending.push_back({{created[corner[0]], created[corner[1]], created[corner[2]]}});
    }
  }

  // Connected first, from the front again after every facet added.
  bool added = true;
  // A facet refused earlier may connect once a neighbour is in, so each success starts a new pass
  // from the front. The loop ends when a full pass adds nothing or the list is empty. In bad
  // orders this costs a number of tries that grows with the square of the facet count.
  while (added && !pending.empty()) {
    added = false;
    for (auto it = pending.begin(); it != pending.end(); ++it) {
      if (QXHEMeshImport::AddFacetToMesh(mesh, it->corners[0], it->corners[1], it->corners[2], true)) {
        pending.erase(it);
        added = true;
        // Erasing invalidated the iterator, so the loop must be left before it is advanced.
        break;
      }
    }
  }
  // These found no place in connected mode. The result is ignored here: a facet the mesh refuses
  // this time as well is left out.
  for (const PendingFacet& facet : pending) {
    QXHEMeshImport::AddFacetToMesh(mesh, facet.corners[0], facet.corners[1], facet.corners[2], false);
  }
  pending.clear();
}

}  // namespace

void QXHEMeshImport::Import(QXHEMesh& mesh, uint32_t vertexCount, const NiPoint3* positions, const NiPoint3* normals,
                            const NiPoint2* textures, const NiColorA* colors, uint32_t indexCount,
                            const uint16_t* indices, int weld, const NiTransform* transform) {
  ImportIndexed(mesh, vertexCount, positions, normals, textures, colors, indexCount, indices, weld, transform);
}

void QXHEMeshImport::Import(QXHEMesh& mesh, uint32_t vertexCount, const NiPoint3* positions, const NiPoint3* normals,
                            const NiPoint2* textures, const NiColorA* colors, uint32_t indexCount,
                            const uint32_t* indices, int weld, const NiTransform* transform) {
  ImportIndexed(mesh, vertexCount, positions, normals, textures, colors, indexCount, indices, weld, transform);
}

void QXHEMeshImport::ImportTriShape(QXHEMesh& mesh, const NiTriShape* triShape, int weld, const NiTransform* transform) {
  // Null covers both a missing shape and one whose model data is not triangle list data.
  const auto* data = triShape != nullptr ? NiDynamicCast<NiTriShapeData>(triShape->GetModelData()) : nullptr;
  QX_ASSERT_FILE(kImportFile, data != nullptr, "QXHEMeshImport::ImportTriShape: No triangle data.");
  if (data == nullptr) return;
  // Takes the smaller of the two counts, so that neither the stored list is overrun nor indices
  // beyond the stated triangles are used.
  const uint32_t indexCount = std::min<uint32_t>(3u * data->GetTriangleCount(), data->GetTriListLength());
  // Texture set 0 is the one imported; a shape without sets passes null, and its vertices get no
  // texture coordinates.
  Import(mesh, data->GetVertexCount(), data->GetVertices(), data->GetNormals(),
         data->GetTextureSets() != 0 ? data->GetTextureSet(0) : nullptr, data->GetColors(), indexCount,
         data->GetTriList(), weld, transform);
}

// Returns a mesh in any case; when the shape has no triangle data the mesh is simply empty. The
// caller must delete it.
QXHEMesh* QXHEMeshImport::CreateFromTriShape(const NiTriShape* triShape, int weld, const NiTransform* transform) {
  auto mesh = std::make_unique<QXHEMesh>(kMeshHeapSize);
  ImportTriShape(*mesh, triShape, weld, transform);
  return mesh.release();
}

namespace {

// A new mesh of the import's heap size, imported from indices of either width.
template <typename Index>
QXHEMesh* CreateImported(uint32_t vertexCount, const NiPoint3* positions, const NiPoint3* normals,
                         const NiPoint2* textures, const NiColorA* colors, uint32_t indexCount, const Index* indices,
                         int weld, const NiTransform* transform) {
  // The unique_ptr frees the mesh if the import throws; ownership passes to the caller at the
  // release.
  auto mesh = std::make_unique<QXHEMesh>(QXHEMeshImport::kMeshHeapSize);
  // The type of indices selects the 16-bit or the 32-bit overload.
  QXHEMeshImport::Import(*mesh, vertexCount, positions, normals, textures, colors, indexCount, indices, weld,
                         transform);
  return mesh.release();
}

}  // namespace

QXHEMesh* QXHEMeshImport::CreateFromArrays(uint32_t vertexCount, const NiPoint3* positions, const NiPoint3* normals,
                                           const NiPoint2* textures, const NiColorA* colors, uint32_t indexCount,
                                           const uint16_t* indices, int weld, const NiTransform* transform) {
  return CreateImported(vertexCount, positions, normals, textures, colors, indexCount, indices, weld, transform);
}

QXHEMesh* QXHEMeshImport::CreateFromArrays(uint32_t vertexCount, const NiPoint3* positions, const NiPoint3* normals,
                                           const NiPoint2* textures, const NiColorA* colors, uint32_t indexCount,
                                           const uint32_t* indices, int weld, const NiTransform* transform) {
  return CreateImported(vertexCount, positions, normals, textures, colors, indexCount, indices, weld, transform);
}
