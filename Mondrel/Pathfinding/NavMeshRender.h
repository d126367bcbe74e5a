#pragma once
// NavMeshRender: the drawings of the navmesh edit objects. Each registered
// object gets a drawing of its own, carrying NavMeshNodeExtraData that leads
// back to it, under one node per navmesh below the render's root, which
// hangs under the navmesh debug root (QXNavmeshRender) while the display is
// shown. Vertices are small octahedra, edges a line with a ledge box along
// it and, on border edges with cover, a cover slab and side boxes,
// triangles a translucent face. Colours come from 17 render categories
// chosen by the element's flags, each with an edge and a triangle effect
// material from the material cache. The render window makes the singleton
// when it is set up; shutdown destroys it. Without it (or without the
// debug root) nothing is drawn and objects keep no drawing. UI thread only.

#include <cstdint>
#include <utility>
#include <vector>

#include "Platform/Gamebryo/NiColor.h"
#include "Platform/Gamebryo/NiPoint3.h"
#include "Platform/Gamebryo/NiPointer.h"
#include "QXCore/QXTArray.h"
#include "QXCore/QXTSingleton.h"
#include "QXSystem/QXTSmartPointer.h"

class NavMesh;
class NavMeshEditEdge;
class NavMeshEditObject;
class NavMeshEditTriangle;
class NavMeshEditVertex;
class NiAlphaProperty;
class NiAVObject;
class NiGeometry;
class NiNode;
class NiTriShape;
class QXEffectShaderMaterial;
class QXNavmeshObstacle;
class QRNObjectREFR;

class NavMeshRender : public QXTSingletonSDM<NavMeshRender> {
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
  // slab and side boxes. With the singleton they carry its materials.
  static NiNode* BuildEdgeNode(const EdgeShape& shape);
  // The edge's shape as its navmesh holds it.
  static EdgeShape GetEdgeShape(const NavMeshEditEdge& edge);

  // The navmesh's node below the root, made on first use with room for
  // objectCount children; null without the singleton or the debug root.
  static NiNode* GetNavmeshNode(NavMesh* navMesh, uint32_t objectCount);
  // Registers the object: its drawing is made and hung under its navmesh's node.
  static void CreateVertexRender(NavMeshEditVertex& vertex, bool update);
  static void CreateEdgeRender(NavMeshEditEdge& edge, bool update);
  static void CreateTriangleRender(NavMeshEditTriangle& triangle, bool update);
  // Redraws the object in the colour of its state.
  static void UpdateVertexRender(NavMeshEditVertex& vertex);
  static void UpdateEdgeRender(NavMeshEditEdge& edge);
  static void UpdateTriangleRender(NavMeshEditTriangle& triangle);
  // Brings the debug root's transforms up to date.
  static void UpdateRoot();
  // true: the root (made when missing) hangs under the debug root. false:
  // the debug root loses all its children, the navmesh nodes go (and with
  // them every drawing), and the pathing debug renderer's two roots, which
  // belong to no display here, are put back.
  static void SetShown(bool shown);
  static bool IsShown();
  // Every navmesh node goes, with the edit objects' drawings; the display
  // stays on or off as it is.
  static void DropDrawings();
  // The obstacle node under the debug root, made or emptied, holding one
  // translucent box per obstacle; hiding detaches and releases it.
  static void ShowObstacles(const QXTArray<QXTSmartPointer<QXNavmeshObstacle>>& obstacles);
  static void HideObstacles();
  // The navmesh cutters: a node under the root holding a copy of each
  // reference's primitive geometry where the reference stands; hiding
  // detaches and releases it.
  static void ShowCutters(const QXTArray<QRNObjectREFR*>& references);
  static void HideCutters();
  static bool AreCuttersShown();
  NiNode* GetCutterNode() const { return m_cutterNode; }
  // Drops the trailing empty child slots of the root and the navmesh nodes.
  static void Compact();
  // The object whose drawing node is given, or null.
  static NavMeshEditObject* GetObjectOfNode(const NiAVObject* node);
  static bool HasEditObject(const NiAVObject* node);
  // How many navmesh nodes exist.
  static uint32_t GetNavmeshNodeCount();

  // The render's own root (null until shown or used), the obstacle node,
  // the vertex template and the two materials of a category (for checks).
  NiNode* GetRoot() const { return m_root; }
  NiNode* GetObstacleNode() const { return m_obstacleNode; }
  NiTriShape* GetVertexTemplate(uint32_t category) const;
  QXEffectShaderMaterial* GetEdgeMaterial(uint32_t category) const;
  QXEffectShaderMaterial* GetTriangleMaterial(uint32_t category) const;
  // The alpha property (flags 237) the root, templates and drawings share.
  NiAlphaProperty* GetAlphaProperty() const;

 private:
  friend struct QXTSingletonSDMOpStaticBuffer<NavMeshRender>;
  // The alpha property, the 17 templates and the 34 materials (none while
  // the material cache is not active).
  NavMeshRender();
  // Releases the materials to the cache, the templates, the tables and the root.
  ~NavMeshRender();

  NiNode* GetOrCreateRoot();
  // The material's alpha written from the current alpha table.
  void WriteMaterialAlphas();

  NiPointer<NiNode> m_root;
  NiPointer<NiAlphaProperty> m_alpha;
  NiPointer<NiTriShape> m_templates[kCategoryCount];
  QXEffectShaderMaterial* m_edgeMaterials[kCategoryCount] = {};
  QXEffectShaderMaterial* m_triangleMaterials[kCategoryCount] = {};
  std::vector<std::pair<const NavMesh*, NiPointer<NiNode>>> m_navmeshNodes;
  // Detaches and forgets every navmesh node.
  void DetachNavmeshNodes();
  NiPointer<NiNode> m_obstacleNode;
  NiPointer<NiNode> m_cutterNode;
  bool m_shown = false;
};
