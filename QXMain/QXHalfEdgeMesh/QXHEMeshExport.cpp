/*
 * Flattens the linked vertices and facets of half-edge meshes into parallel vertex arrays and a
 * 16-bit index list, and hands those to a new triangle shape. Both exports run the same steps:
 * reject empty or oversized input, let Decide fix the attributes from one vertex, fill the arrays
 * with Append, then build the shape. The size check has to come before Append, which narrows
 * indices to 16 bits without checking them. The segmented export also records where each mesh
 * starts in the shared index list.
 */
#include "QXMain/QXHalfEdgeMesh/QXHEMeshExport.h"

#include "Gamebryo/CoreLibs/NiMain/QXSegmentedTriShape.h"
#include "Platform/Gamebryo/NiColor.h"
#include "Platform/Gamebryo/NiTriShape.h"
#include "Platform/Gamebryo/NiTriShapeData.h"
#include "QXCore/QXAssert.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/QXHalfEdgeMesh/QXHEMesh.h"

namespace {

constexpr const char* kExportFile = "QXMain\\QXHalfEdgeMesh\\QXHEMeshExport";

// The vertex arrays of one or more meshes, with the attributes the first
// vertex decides on; a vertex without one of them gets zeros.
struct VertexArrays {
  bool withUv = false;
  bool withNormals = false;
  bool withColors = false;
  std::vector<NiPoint3> positions;
  std::vector<NiPoint3> normals;
  std::vector<NiPoint2> uvs;
  std::vector<NiColorA> colors;
  std::vector<uint16_t> indices;

  // Must run before Append. The flags then stay fixed for the whole export, so each attribute
  // array in use gets one entry per position and stays parallel to positions, even when several
  // meshes are appended.
  void Decide(const QXHEVertex& first, bool colorsWanted) {
    withUv = first.attributes.Has(QXHEAttributeBase::MakeTag("uv"));
    withNormals = first.attributes.Has(QXHEAttributeBase::MakeTag("nml"));
    withColors = colorsWanted && first.attributes.Has(QXHEAttributeBase::MakeTag("vc"));
  }

  void Append(const QXHEMesh& mesh) {
    // Vertices already present shift the indices of this mesh: after a first mesh of 100 vertices,
    // the vertex with listIndex 5 in the second is written as 105.
    const uint32_t base = static_cast<uint32_t>(positions.size());
    for (const QXHEVertex* v : mesh.GetVertices()) {
      positions.push_back(v->GetPosition());
      if (withNormals) {
        const auto* n = static_cast<const QXHEAttribute<NiPoint3>*>(v->attributes.Get(QXHEAttributeBase::MakeTag("nml")));
        normals.push_back(n != nullptr ? n->value : NiPoint3());
      }
      if (withUv) {
        const auto* uv = static_cast<const QXHEAttribute<NiPoint2>*>(v->attributes.Get(QXHEAttributeBase::MakeTag("uv")));
        uvs.push_back(uv != nullptr ? uv->value : NiPoint2());
      }
      if (withColors) {
        const auto* c = static_cast<const QXHEColorAttribute*>(v->attributes.Get(QXHEAttributeBase::MakeTag("vc")));
        colors.push_back(c != nullptr ? NiColorA(c->value.r, c->value.g, c->value.b, c->value.a) : NiColorA());
      }
    }
    // The vertex list is compact, so a vertex's place in it is its index.
    for (const QXHEFacet* facet : mesh.GetFacets()) {
      const QXHEHalfEdge* e = facet->edge;
      // Follows the edge loop from the facet's first half-edge, so the corner order, and with it
      // the facing, is kept. The cast loses nothing as long as IsWithinLimits has accepted the
      // total vertex count.
      for (int k = 0; k < 3; ++k, e = e->next) indices.push_back(static_cast<uint16_t>(base + e->origin->listIndex));
    }
  }

  uint16_t VertexCount() const { return static_cast<uint16_t>(positions.size()); }
  uint16_t TriangleCount() const { return static_cast<uint16_t>(indices.size() / 3); }
  // Null tells the shape that the attribute is absent; data() of an empty vector need not be null,
  // so the flag decides.
  const NiPoint3* Normals() const { return withNormals ? normals.data() : nullptr; }
  const NiPoint2* Uvs() const { return withUv ? uvs.data() : nullptr; }
  const NiColorA* Colors() const { return withColors ? colors.data() : nullptr; }
};

}  // namespace

// Both limits are inclusive. 21845 triangles make 65535 indices and pass, while 21846 make 65538
// and fail. The index count is tested first, so a mesh beyond both limits gets one warning.
bool QXHEMeshExport::IsWithinLimits(uint32_t indexCount, uint32_t vertexCount) {
  if (indexCount > kMaxIndices) {
    ReportWarning(WarningCategory::Default,
                  "QXHEMeshExport::Export: Geometry is too big to export to NIF.  Maximum index count is %i, this "
                  "geometry has %i.",
                  static_cast<int>(kMaxIndices), static_cast<int>(indexCount));
    return false;
  }
  if (vertexCount > kMaxVertices) {
    ReportWarning(WarningCategory::Default,
                  "QXHEMeshExport::Export: Geometry is too big to export to NIF.  Maximum vertex count is %i, this "
                  "geometry has %i.",
                  static_cast<int>(kMaxVertices), static_cast<int>(vertexCount));
    return false;
  }
  return true;
}

NiTriShape* QXHEMeshExport::Export(const QXHEMesh& mesh) {
  QX_ASSERT_FILE(kExportFile, mesh.GetFacetCount() != 0, "QXHEMeshExport: Mesh has no facets.");
  QX_ASSERT_FILE(kExportFile, mesh.GetVertexCount() != 0, "QXHEMeshExport: Mesh has no vertices.");
  // Decide reads the first vertex, so an empty mesh has to leave here whatever the asserts do.
  if (mesh.GetFacetCount() == 0 || mesh.GetVertexCount() == 0) return nullptr;
  if (!IsWithinLimits(3 * mesh.GetFacetCount(), mesh.GetVertexCount())) return nullptr;
  VertexArrays arrays;
  arrays.Decide(*mesh.GetVertices().front(), true);
  arrays.Append(mesh);
  auto* data = new NiTriShapeData;
  data->SetData(arrays.VertexCount(), arrays.positions.data(), arrays.Normals(), arrays.Colors(), arrays.Uvs(),
                arrays.withUv ? 1 : 0);
  data->SetTriangles(arrays.TriangleCount(), arrays.indices.data());
  return new NiTriShape(data);
}

QXSegmentedTriShape* QXHEMeshExport::ExportSegmented(const std::vector<const QXHEMesh*>& meshes) {
  uint32_t vertexTotal = 0;
  uint32_t facetTotal = 0;
  const QXHEVertex* first = nullptr;
  for (const QXHEMesh* mesh : meshes) {
    if (mesh == nullptr) continue;
    vertexTotal += mesh->GetVertexCount();
    facetTotal += mesh->GetFacetCount();
    // The first vertex of the first mesh that has one decides the attributes for the whole shape;
    // meshes further down the list that lack them contribute zeros.
    if (first == nullptr && mesh->GetVertexCount() != 0) first = mesh->GetVertices().front();
  }
  QX_ASSERT_FILE(kExportFile, vertexTotal != 0 && facetTotal != 0,
                 "Mesh list for hemesh -> segmented trishape export has no meshes with vertices.");
  if (vertexTotal == 0 || facetTotal == 0 || first == nullptr) return nullptr;
  // Indices past 16 bits would wrap.
  if (!IsWithinLimits(3 * facetTotal, vertexTotal)) return nullptr;
  VertexArrays arrays;
  // Segmented shapes are built without colours: none are gathered here and the constructor below
  // gets null for them.
  arrays.Decide(*first, false);
  std::vector<std::pair<uint32_t, uint32_t>> segments;  // start index, triangles; 0 triangles: empty
  for (const QXHEMesh* mesh : meshes) {
    if (mesh == nullptr || mesh->GetFacetCount() == 0) {
      // The empty entry keeps segment numbers equal to positions in the list given by the caller.
      segments.emplace_back(0, 0);
      continue;
    }
    // The start has to be read before Append makes the index list longer. Meshes of 2 and 3 facets
    // with a null between them give (0, 2), (0, 0) and (6, 3).
    segments.emplace_back(static_cast<uint32_t>(arrays.indices.size()), mesh->GetFacetCount());
    arrays.Append(*mesh);
  }
  auto* shape = new QXSegmentedTriShape(arrays.VertexCount(), arrays.positions.data(), arrays.Normals(), nullptr,
                                        arrays.Uvs(), false, arrays.withUv ? 1 : 0, arrays.TriangleCount(),
                                        arrays.indices.data(), static_cast<uint32_t>(meshes.size()));
  for (uint32_t i = 0; i < segments.size(); ++i) {
    if (segments[i].second != 0) {
      shape->SetSegment(i, segments[i].first, segments[i].second);
    } else {
      shape->ClearSegment(i);
    }
  }
  // Comes after the loop because by then every segment has been set or cleared.
  shape->UpdateRuns();
  return shape;
}
