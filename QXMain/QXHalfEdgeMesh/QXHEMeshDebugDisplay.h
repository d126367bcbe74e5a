#pragma once
// QXHEMeshDebugDisplay: turns a half-edge mesh into debug geometry for the
// mesh debugger's view: its edges as lines (boundary edges green), its
// facets as grey triangles, and wire spheres at irregular vertices (red)
// and at the selected vertex (blue). Irregular vertices are those without
// edge and bowties.

#include "Platform/Gamebryo/NiNode.h"

#include <cstdint>

class QXHEMesh;
struct QXHEVertex;

class QXHEMeshDebugDisplay {
 public:
  enum Flags : uint32_t { kEdges = 1, kFacets = 2, kIrregularVertices = 4 };

  // The mesh is not owned and must outlive the display.
  explicit QXHEMeshDebugDisplay(const QXHEMesh* mesh) : m_mesh(mesh) {}

  // Builds a new node with the geometry that flags ask for into out (counted)
  // and returns it. Boundary edges are counted whether or not they are drawn.
  NiNode* Build(NiNodePtr& out, uint32_t flags);
  // Gives every geometry under node an effect shader property.
  static void ApplyDebugShader(NiAVObject* node);
  // A vertex without edge, or a bowtie.
  static bool IsIrregularVertex(const QXHEVertex* vertex);

  void SetSelectedVertex(const QXHEVertex* vertex) { m_selected = vertex; }
  const QXHEVertex* GetSelectedVertex() const { return m_selected; }
  uint32_t GetBoundaryEdgeCount() const { return m_boundaryEdges; }
  uint32_t GetIrregularVertexCount() const { return m_irregularVertices; }

 private:
  const QXHEMesh* m_mesh;
  const QXHEVertex* m_selected = nullptr;
  uint32_t m_boundaryEdges = 0;
  uint32_t m_irregularVertices = 0;
};
