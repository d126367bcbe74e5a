#pragma once
// NavMeshRender: the drawings of the navmesh edit objects. Each registered
// object gets a node of its own, carrying NavMeshNodeExtraData that leads
// back to it, under one node per navmesh below the navmesh debug root
// (QXNavmeshRender). Without that root nothing is drawn and objects keep no
// drawing. Edges are drawn as a line with a ledge box along it and, on
// border edges with cover, a cover slab and side boxes; vertices and
// triangles get a plain node. Colours come from 17 render categories chosen
// by the element's flags. UI thread only.

#include <cstdint>

#include "Platform/Gamebryo/NiColor.h"
#include "Platform/Gamebryo/NiPoint3.h"

class NavMesh;
class NavMeshEditEdge;
class NavMeshEditObject;
class NavMeshEditTriangle;
class NavMeshEditVertex;
class NiAVObject;
class NiNode;

class NavMeshRender {
 public:
  static constexpr uint32_t kCategoryCount = 17;
  // The category whose colour the cover side boxes take.
  static constexpr uint32_t kCoverSideCategory = 10;

  // What an edge's drawing is built from: its end points, the ledge kind of
  // its first triangle link (-1 for none) and, for a border edge, its
  // triangle's 6-bit edge-info field and whether the edge runs against the
  // triangle's edge.
  struct EdgeShape {
    NiPoint3 a;
    NiPoint3 b;
    int32_t ledgeKind = -1;
    bool border = false;
    uint32_t edgeInfo = 0;
    bool against = false;
  };

  // The render category of a triangle's flag word, of a vertex (its flags,
  // the caller's display state 0-2, whether triangles use it) and of a
  // border edge (edge-info field and ledge kind).
  static uint32_t GetTriangleCategory(uint32_t flags);
  static uint32_t GetVertexCategory(uint32_t flags, int32_t state, bool hasTriangles);
  static uint32_t GetEdgeCategory(uint32_t edgeInfo, int32_t ledgeKind);
  // The category's colour, with its edge or triangle alpha.
  static NiColorA GetEdgeColour(uint32_t category);
  static NiColorA GetTriangleColour(uint32_t category);
  // Low mode makes the ordinary triangle and edge categories fainter.
  static void SetLowAlphaMode(bool low);
  // Whether border edges draw their cover (on at start).
  static void SetCoverShown(bool shown);
  static bool IsCoverShown();
  // The node of an edge's drawing, centred on the edge: x across it, y along
  // it from a to b, z up. Children: the line, the ledge box, then the cover
  // slab and side boxes.
  static NiNode* BuildEdgeNode(const EdgeShape& shape);
  // The edge's shape as its navmesh holds it.
  static EdgeShape GetEdgeShape(const NavMeshEditEdge& edge);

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
