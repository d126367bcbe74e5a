#include "QXMain/QXHalfEdgeMesh/QXHEMeshDebugDisplay.h"

#include "Platform/Gamebryo/NiColor.h"
#include "Platform/Gamebryo/NiGeometry.h"
#include "Platform/Gamebryo/NiMatrix3.h"
#include "QXMain/QXEffectShaderStep.h"
#include "QXMain/QXGeometryConstructor.h"
#include "QXMain/QXHalfEdgeMesh/QXHEMesh.h"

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
    // Edges: each interior twin pair once, boundary edges green.
    for (const QXHEHalfEdge& e : m_mesh->GetHalfEdges()) {
      if (e.kind == QXHEHalfEdge::kBoundary) ++m_boundaryEdges;
      if ((flags & kEdges) == 0) continue;
      if (e.kind == QXHEHalfEdge::kInterior && e.twin != nullptr && &e > e.twin) continue;
      // A boundary half-edge has no twin: its end is the next one's start.
      const QXHEVertex* end = e.twin != nullptr ? e.twin->vertex : e.next != nullptr ? e.next->vertex : nullptr;
      if (end == nullptr) continue;
      const NiColorA colour = e.kind == QXHEHalfEdge::kBoundary ? NiColorA(0, 1, 0, 1) : NiColorA(0, 0, 0, 1);
      constructor->AddLine(e.vertex->GetPosition(), end->GetPosition(), colour);
    }
    // Facets.
    if ((flags & kFacets) != 0) {
      for (const QXHEFacet& facet : m_mesh->GetFacets()) {
        const QXHEHalfEdge* e = facet.edge;
        if (e == nullptr || e->next == nullptr || e->next->next == nullptr) continue;
        constructor->AddTriangle(e->vertex->GetPosition(), e->next->vertex->GetPosition(),
                                 e->next->next->vertex->GetPosition(), NiColorA(0.5f, 0.5f, 0.5f, 0.5f));
      }
    }
    // Irregular vertices.
    if ((flags & kIrregularVertices) != 0) {
      for (const QXHEVertex& vertex : m_mesh->GetVertices()) {
        if (!QXHEMesh::IsIrregularVertex(vertex)) continue;
        constructor->AddWireSphere(kSphereRadius, vertex.GetPosition(), NiColorA(1, 0, 0, 1), identity,
                                   kSphereSubdivisions);
        ++m_irregularVertices;
      }
    }
  }
  // The selected vertex.
  if (m_selected != nullptr) {
    constructor->AddWireSphere(kSphereRadius, m_selected->GetPosition(), NiColorA(0, 0, 1, 1), identity,
                               kSphereSubdivisions);
  }
  // Finish, shade, done.
  constructor->FinishGeometry(false);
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
