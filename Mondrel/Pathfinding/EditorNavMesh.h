#pragma once
// EditorNavMesh: the working set of navmesh edit objects over the NavMesh
// forms of the shown cells: one vertex object per navmesh vertex, one
// triangle object per triangle (but those flagged 0x20), one edge object per
// pair of vertices consecutive in a triangle. It holds no copy of the
// navmesh data: every object names its navmesh and element, and the
// operations keep each object's index equal to its element's. It owns the
// objects; removal moves the last object of an array into the hole. A
// static single instance, made at start-up and shut down at exit. UI thread
// only.

#include <cstdint>

#include "Mondrel/Pathfinding/NavMeshEditObject.h"
#include "QXCore/QXTArray.h"
#include "QXCore/QXTSingleton.h"

class NavMesh;
class NavMeshArray;
class NavMeshEditEdge;
class NavMeshEditTriangle;
class NavMeshEditVertex;
class NiPoint3;
class QRNObjectCELL;

class EditorNavMesh : public QXTSingletonSDM<EditorNavMesh> {
 public:
  EditorNavMesh() = default;
  ~EditorNavMesh();

  // Clears the set, then destroys the instance (the single-instance
  // assertion without one).
  static void Shutdown();

  // Adds the objects of every navmesh of a cell's array (hidden ones skipped,
  // deleted forms too); notify registers them with the renderer.
  void BuildFromNavMeshArray(const NavMeshArray& navMeshArray, bool notify);
  // Deletes every object of the array's navmeshes.
  void RemoveNavMeshArray(const NavMeshArray& navMeshArray);
  // Deletes every object; freeBuffers gives the arrays' buffers back.
  void Clear(bool freeBuffers);

  NavMeshEditVertex* CreateVertexObject(NavMesh* navMesh, uint16_t vertexIndex, bool notify);
  NavMeshEditEdge* CreateEdgeObject(NavMesh* navMesh, NavMeshEditVertex* vertexA, NavMeshEditVertex* vertexB,
                                    bool notify);
  // Finds or creates the three edges (created ones go to newEdges when
  // given), then the triangle, linked into its vertices and edges.
  NavMeshEditTriangle* CreateTriangleObject(NavMesh* navMesh, uint16_t triangleIndex, NavMeshEditVertex* vertexA,
                                            NavMeshEditVertex* vertexB, NavMeshEditVertex* vertexC,
                                            QXTArray<NavMeshEditEdge*>* newEdges, bool notify);
  // The same with the vertex objects of the triangle's three vertex indices;
  // null when the triangle or one of them is missing.
  NavMeshEditTriangle* CreateTriangleObjectForIndex(NavMesh* navMesh, uint16_t triangleIndex,
                                                    QXTArray<NavMeshEditEdge*>* newEdges, bool notify);
  NavMeshEditVertex* FindVertexObject(const NavMesh* navMesh, uint16_t vertexIndex) const;
  NavMeshEditTriangle* FindTriangleObject(const NavMesh* navMesh, uint16_t triangleIndex) const;
  // Takes the object out of the array of its kind (last into its place); nothing is deleted.
  void RemoveObject(NavMeshEditObject* object);
  // Unless present, the object and what depends on it go into the set.
  static void AddObjectToSet(NavMeshEditObject* object, NavMeshEditObjectSet& set);
  // Collects into set every triangle reached through edges shared by two
  // triangles, numbering them islandNumber; a numbered triangle stops the walk.
  static void FloodFillIsland(NavMeshEditTriangle* triangle, QXTArray<NavMeshEditTriangle*>& set,
                              int32_t islandNumber);
  // Writes the vertex objects' flags back into their navmeshes' PNAM and NNAM lists.
  void WriteVertexFlags();

  // ---- Editing operations (EditorNavMesh_Operations.cpp) ----
  // Appends the point to the navmesh and makes its vertex object; null (and
  // nothing changed) when the navmesh can take no more vertices.
  NavMeshEditVertex* AddVertex(const NiPoint3& point, NavMesh* navMesh, bool notify);
  // A triangle of the three vertices, facing up, merging their navmeshes
  // first; null when they lie in different cells, the navmesh is full or
  // the merged navmesh would be too large (refused with a message, nothing merged).
  NavMeshEditTriangle* CreateTriangle(NavMeshEditVertex* vertexA, NavMeshEditVertex* vertexB,
                                      NavMeshEditVertex* vertexC, QXTArray<NavMeshEditEdge*>* newEdges, bool notify);
  // Merges navMeshB into navMeshA (B ends deleted); B's objects follow with
  // shifted indices. False, with a message and nothing changed, when the two
  // together would have more than 65535 vertices or triangles.
  bool MergeNavMeshes(NavMesh* navMeshA, NavMesh* navMeshB);
  // Deletes the listed objects (listIsFinal) or what their deletion sets
  // take (listed edges are passed over), from the navmeshes and the set.
  void DeleteObjects(const NavMeshEditObjectSet& objects, bool refresh, bool listIsFinal);
  // Rebuilds the triangle so that its edge 2 becomes edge 0 (-1) or 1 (1),
  // the cover fields and links going with their edges; the new triangle
  // object goes to newTriangle.
  int32_t RotateTriangle(NavMeshEditTriangle* triangle, NavMeshEditTriangle*& newTriangle, bool notify);

  // Makes the two triangles (F, D, N) and (N, L, F) of
  // a triangle F -> D -> L split at N on its edge D-L, with its user flags and
  // its cover carried over (the split edge's corners going to the two ends).
  void SplitTriangle(NavMeshEditTriangle* triangle, NavMeshEditVertex* farVertex, NavMeshEditVertex* vertexD,
                     NavMeshEditVertex* vertexL, NavMeshEditVertex* newVertex,
                     QXTArray<NavMeshEditTriangle*>* newTriangles, QXTArray<NavMeshEditEdge*>* newEdges, bool notify);
  // Splits an edge of one or two triangles at point: its triangles become
  // two each, the edge and its triangles go. halves (when given) gets the
  // two new edges at the new vertex, the first-vertex side first. The new
  // vertex, or null (with a warning for an edge of more than two triangles).
  NavMeshEditVertex* SplitEdge(const NiPoint3& point, NavMeshEditEdge* edge, QXTArray<NavMeshEditEdge*>* newEdges,
                               QXTArray<NavMeshEditTriangle*>* newTriangles, QXTArray<NavMeshEditEdge*>* halves,
                               bool notify);
  // Moves the triangles (all of one navmesh; a box says otherwise) into a new
  // navmesh of the same cell, whose working set is then rebuilt; that
  // navmesh, or null when nothing moved.
  QXTSmartPointer<NavMesh> MoveTrianglesToNewNavMesh(const QXTArray<NavMeshEditTriangle*>& triangles);

  // ---- Cover-edge search (EditorNavMesh_Cover.cpp) ----
  // The distance along from -> to at which a ray meets the cell's collision, -1 without a hit.
  using CoverRayFunction = float (*)(const QRNObjectCELL& cell, const NiPoint3& from, const NiPoint3& to);
  // Replaces the ray cast of the search (null: NavMesh::CastCoverRay); the previous one.
  static CoverRayFunction SetCoverRayFunction(CoverRayFunction function);
  // Probes the collision in front of every border edge of the cell's
  // navmeshes (null: the render window's current cell) and writes the cover
  // it finds, splitting edges where it changes.
  void FindCoverEdges(QRNObjectCELL* cell);
  // Splits a border edge at count points (ordered from its first vertex) and
  // writes values[i] on piece i; the number of pieces given a value.
  uint32_t SplitEdgeAtPoints(NavMeshEditEdge* edge, uint32_t count, const NiPoint3* points, const uint16_t* values,
                             bool edgeStartsAtEnd, bool endCorner, bool startCorner);

  // Links two border edges of different navmeshes (a ledge when ledge is
  // set: kinds by which side is lower), or removes the link between them
  // when they are linked already.
  void ToggleLedgePortal(NavMeshEditEdge* edgeP, NavMeshEditEdge* edgeQ, bool ledge, bool refresh);

  // Clears the cover of a cell's navmeshes once each can be checked out
  // (the check-out tells the user otherwise): with mergeCoverSplits only what
  // the cover search wrote goes and its splits merge back. Always false.
  static bool ClearCellCover(QRNObjectCELL* cell, bool mergeCoverSplits);

  const QXTArray<NavMeshEditVertex*>& GetVertices() const { return m_vertices; }
  const QXTArray<NavMeshEditTriangle*>& GetTriangles() const { return m_triangles; }
  const QXTArray<NavMeshEditEdge*>& GetEdges() const { return m_edges; }

 private:
  QXTArray<NavMeshEditVertex*> m_vertices;
  QXTArray<NavMeshEditTriangle*> m_triangles;
  QXTArray<NavMeshEditEdge*> m_edges;
};
