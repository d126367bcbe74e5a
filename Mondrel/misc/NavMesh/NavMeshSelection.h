#pragma once
// NavMeshSelection: the navmesh edit module's selected edit objects, in three
// arrays by kind (vertices, triangles, edges). An object is in at most one
// array, the one of its class; adding highlights it, removing ends the
// highlight. The objects are the working set's (not owned). UI thread only.

#include <cstdint>

#include "QXCore/QXTArray.h"

class NavMeshEditEdge;
class NavMeshEditObject;
class NavMeshEditTriangle;
class NavMeshEditVertex;
class NiPoint3;
class QRNObjectCELL;

class NavMeshSelection {
 public:
  bool IsEmpty() const;
  bool Contains(const NavMeshEditObject* object) const;
  // Appended to the array of its class and highlighted; an object already
  // selected (state 2 or 3) is left as it is. True in both cases.
  bool Add(NavMeshEditObject* object);
  // Taken out of its array, its highlight ended.
  void Remove(NavMeshEditObject* object);
  // Empty one array (or all three, vertices first); notify ends each highlight first.
  void ClearVertices(bool notify);
  void ClearTriangles(bool notify);
  void ClearEdges(bool notify);
  void Clear(bool notify);
  // The mean of the involved vertices (triangle corners and edge ends
  // count again for each use) in centre; the distance from it to the point
  // of the largest x, y and z among them. Empty: 0, and centre the far
  // corner of cell's grid square ((grid + 1) x 4096, z 0) when cell is given.
  float GetCentre(const QRNObjectCELL* cell, NiPoint3& centre) const;

  const QXTArray<NavMeshEditVertex*>& GetVertices() const { return m_vertices; }
  const QXTArray<NavMeshEditTriangle*>& GetTriangles() const { return m_triangles; }
  const QXTArray<NavMeshEditEdge*>& GetEdges() const { return m_edges; }

 private:
  QXTArray<NavMeshEditVertex*> m_vertices;
  QXTArray<NavMeshEditTriangle*> m_triangles;
  QXTArray<NavMeshEditEdge*> m_edges;
};
