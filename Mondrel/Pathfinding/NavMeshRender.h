#pragma once
// NavMeshRender: the drawings of the navmesh edit objects. Each registered
// object gets a node of its own, carrying NavMeshNodeExtraData that leads
// back to it, under one node per navmesh below the navmesh debug root
// (QXNavmeshRender). Without that root nothing is drawn and objects keep no
// drawing. The highlight geometry itself is not made yet: a node stands for
// it. UI thread only.

#include <cstdint>

class NavMesh;
class NavMeshEditEdge;
class NavMeshEditObject;
class NavMeshEditTriangle;
class NavMeshEditVertex;
class NiAVObject;
class NiNode;

class NavMeshRender {
 public:
  // The navmesh's node below the root, made on first use with room for
  // objectCount children; null without the root.
  static NiNode* GetNavmeshNode(NavMesh* navMesh, uint32_t objectCount);
  // Registers the object: its drawing is made and hung under its navmesh's node.
  static void CreateVertexRender(NavMeshEditVertex& vertex, bool update);
  static void CreateEdgeRender(NavMeshEditEdge& edge, bool update);
  static void CreateTriangleRender(NavMeshEditTriangle& triangle, bool update);
  // Redraws the object in the colour of its state.
  static void UpdateVertexRender(NavMeshEditVertex& vertex);
  static void UpdateEdgeRender(NavMeshEditEdge& edge);
  static void UpdateTriangleRender(NavMeshEditTriangle& triangle);
  // Brings the drawn scene up to date.
  static void UpdateRoot();
  // false: drops every navmesh node and with it every drawing.
  static void SetShown(bool shown);
  // The object whose drawing node is given, or null.
  static NavMeshEditObject* GetObjectOfNode(const NiAVObject* node);
  // How many navmesh nodes exist.
  static uint32_t GetNavmeshNodeCount();
};
