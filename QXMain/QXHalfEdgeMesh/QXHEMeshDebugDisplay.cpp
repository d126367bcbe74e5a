/*
 * Draws a half-edge mesh as debug geometry under a fresh scene node. Build makes the node, feeds a
 * geometry constructor the lines, triangles and wire spheres that the flags select, finishes the
 * geometry and then has ApplyDebugShader walk the node. Both counts are reset at the start of
 * Build, so they describe its latest run.
 */
#include "QXMain/QXHalfEdgeMesh/QXHEMeshDebugDisplay.h"

#include "Platform/Gamebryo/NiColor.h"
#include "Platform/Gamebryo/NiGeometry.h"
#include "Platform/Gamebryo/NiMatrix3.h"
#include "QXMain/QXEffectShaderStep.h"
#include "QXMain/QXGeometryConstructor.h"
#include "QXMain/QXHalfEdgeMesh/QXHEMesh.h"
#include "QXMain/QXHalfEdgeMesh/QXHEMeshUtils.h"

#include <memory>

namespace {
constexpr float kSphereRadius = 32.0f;
constexpr uint32_t kSphereSubdivisions = 1;
}  // namespace

NiNode* QXHEMeshDebugDisplay::Build(NiNodePtr& out, uint32_t flags) {
  // A new node and a geometry constructor on it.
  m_boundaryEdges = 0;
  m_irregularVertices = 0;
  out = new NiNode;
  auto constructor = std::make_unique<QXGeometryConstructor>(out);
  const NiMatrix3 identity = NiMatrix3::IDENTITY;

  if (m_mesh != nullptr) {
    // Edges: each linked pair once, open (boundary) edges green.
    for (const QXHEHalfEdge* e : m_mesh->GetHalfEdges()) {
      const bool open = e->state == QXHEHalfEdge::OPEN;
      if (open) ++m_boundaryEdges;
      if ((flags & kEdges) == 0) continue;
      // Of two linked half-edges the one at the higher address is passed over, so their line is
      // not drawn twice.
      if (!open && e > e->pair) continue;
      const NiColorA colour = open ? NiColorA(0, 1, 0, 1) : NiColorA(0, 0, 0, 1);
      constructor->AddLine(e->origin->GetPosition(), e->next->origin->GetPosition(), colour);
    }
    // Facets.
    if ((flags & kFacets) != 0) {
      for (const QXHEFacet* facet : m_mesh->GetFacets()) {
        NiPoint3 corners[3];
        if (!QXHEMesh::GetFacetCorners(*facet, corners)) continue;
        constructor->AddTriangle(corners[0], corners[1], corners[2], NiColorA(0.5f, 0.5f, 0.5f, 0.5f));
      }
    }
    // Irregular vertices.
    if ((flags & kIrregularVertices) != 0) {
      for (const QXHEVertex* vertex : m_mesh->GetVertices()) {
        if (!IsIrregularVertex(vertex)) continue;
        constructor->AddWireSphere(kSphereRadius, vertex->GetPosition(), NiColorA(1, 0, 0, 1), identity,
                                   kSphereSubdivisions);
        // Counted inside the flag's branch, unlike the boundary edges: without kIrregularVertices
        // the count stays 0.
        ++m_irregularVertices;
      }
    }
  }
  // The selected vertex.
  if (m_selected != nullptr) {
    // Drawn whatever the flags say, and even without a mesh.
    constructor->AddWireSphere(kSphereRadius, m_selected->GetPosition(), NiColorA(0, 0, 1, 1), identity,
                               kSphereSubdivisions);
  }
  // Finish, shade, done.
  constructor->FinishGeometry(false);
  // The walk reaches just what already hangs under the node, so it has to follow FinishGeometry.
  ApplyDebugShader(out);
  constructor.reset();
  return out;
}

void QXHEMeshDebugDisplay::ApplyDebugShader(NiAVObject* object) {
  if (object == nullptr) return;
  if (NiNode* node = object->IsNode()) {
    for (uint32_t i = 0; i < node->GetArrayCount(); ++i) ApplyDebugShader(node->GetAt(i));
  } else if (NiGeometry* geometry = object->IsGeometry()) {
    QXEffectShaderStep::AssignEffectShader(geometry);
  }
}

bool QXHEMeshDebugDisplay::IsIrregularVertex(const QXHEVertex* vertex) {
  // The edge test comes first, so the bowtie check is not asked about a vertex without one.
  return vertex->edge == nullptr || QXHEMeshUtils::IsBowtieVertex(vertex);
}
