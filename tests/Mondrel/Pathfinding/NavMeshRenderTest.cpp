// The navmesh drawings read back as scene graphs: the category tables, the
// alpha modes, an edge's line, ledge box, cover slab and side boxes in world
// space, the categories' materials and vertex templates, the shown and
// hidden display, the obstacle display and the compaction.

#include "Mondrel/Pathfinding/NavMeshRender.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>

#include "Platform/Gamebryo/NiAVObject.h"
#include "Platform/Gamebryo/NiGeometry.h"
#include "Platform/Gamebryo/NiGeometryData.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiPointer.h"
#include "Platform/Gamebryo/NiAlphaProperty.h"
#include "Platform/Gamebryo/NiTriShape.h"
#include "Mondrel/Pathfinding/NavMeshRenderTestSupport.h"
#include "QRNShared/Pathfinding/NavMesh/NavMesh.h"
#include "QXPathfinding/QXNavmeshObstacle.h"
#include "QXMain/INIPrefSettingCollection.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/Setting.h"
#include "QXPathfinding/QXPathingDebugRenderer.h"
#include "QXShader/Shaders/QXEffectShaderMaterial.h"
#include "QXShader/Shaders/QXEffectShaderProperty.h"

namespace {

// The rows combine flag bits to pin which bit wins. 0x40 alone gives 13, adding 0x200 gives 8, and
// adding 0x400 as well gives 5; 0x2000 on top of 0x40 and 0x200 gives 11, so it outranks both. A
// reordered test of the bits in GetTriangleCategory shows up here.
TEST(NavMeshRender, TriangleAndEdgeCategoryTables) {
  const struct {
    uint32_t flags;
    uint32_t category;
  } triangles[] = {{0x40 | 0x200 | 0x400, 5}, {0x40 | 0x200, 8}, {0x40, 13},      {0x200 | 0x10, 7},
                   {0x10 | 0x400, 14},       {0x400, 4},        {0x1000, 9},     {0x80000000u, 16},
                   {0, 0},                   {0x2000 | 0x40 | 0x200, 11},        {0x8000 | 0x100 | 0x400, 12}};
  for (const auto& c : triangles) EXPECT_EQ(NavMeshRender::GetTriangleCategory(c.flags), c.category) << c.flags;

  // Both inputs matter: 15 gives 9 although kind 3 with no edge info gives 7. With edge info 0 the
  // kind decides: 0 gives 2, 1 and 2 share 15, 3 gives 7 and -1 gives 6.
  const struct {
    uint32_t edgeInfo;
    int32_t kind;
    uint32_t category;
  } edges[] = {{15, 3, 9}, {4 | 0x20, -1, 7}, {0, 3, 7}, {2, 1, 5}, {1, 0, 10},
               {0, 0, 2},  {0, 1, 15},        {0, 2, 15}, {0, -1, 6}, {3, 4, 6}};
  for (const auto& c : edges) {
    EXPECT_EQ(NavMeshRender::GetEdgeCategory(c.edgeInfo, c.kind), c.category) << c.edgeInfo << " " << c.kind;
  }

  // The last input tells rows apart where flags and state are both 0: true gives 0, false gives 6.
  // States 1 and 2 without flags give 1 and 2, while the same states with flag 1 give 15 and 5.
  const struct {
    uint32_t flags;
    int32_t state;
    bool triangles;
    uint32_t category;
  } vertices[] = {{2, 0, true, 8}, {3, 2, true, 9}, {1, 1, true, 15}, {1, 2, true, 5},
                  {0, 0, false, 6}, {0, 0, true, 0}, {0, 1, false, 1}, {0, 2, true, 2}};
  for (const auto& c : vertices) {
    EXPECT_EQ(NavMeshRender::GetVertexCategory(c.flags, c.state, c.triangles), c.category);
  }
}

// The colour getters and the mode are static, so this test needs no render instance. It also means
// that a mode left on would leak into later tests.
TEST(NavMeshRender, LowAlphaModeFadesTheOrdinaryCategories) {
  EXPECT_FLOAT_EQ(NavMeshRender::GetTriangleColour(0).a, 0.35f);
  EXPECT_FLOAT_EQ(NavMeshRender::GetTriangleColour(1).a, 0.7f);
  EXPECT_FLOAT_EQ(NavMeshRender::GetTriangleColour(9).a, 1.0f);
  EXPECT_FLOAT_EQ(NavMeshRender::GetEdgeColour(11).a, 0.5f);
  EXPECT_FLOAT_EQ(NavMeshRender::GetEdgeColour(10).a, 0.8f);
  // The colour is compared with its alpha replaced by 0, because alpha depends on the mode and is
  // checked apart from red, green and blue.
  const NiColorA colour = NavMeshRender::GetTriangleColour(12);
  EXPECT_EQ(NiColorA(colour.r, colour.g, colour.b, 0.0f), NiColorA(0.75f, 0.25f, 1.0f, 0.0f));

  NavMeshRender::SetLowAlphaMode(true);
  // All low values are read into an array first, so the mode is already off again when the
  // comparisons run. The first four are triangle colours, the last four edge colours.
  const float lowTriangles[] = {NavMeshRender::GetTriangleColour(0).a, NavMeshRender::GetTriangleColour(7).a,
                                NavMeshRender::GetTriangleColour(8).a, NavMeshRender::GetTriangleColour(4).a,
                                NavMeshRender::GetEdgeColour(0).a,     NavMeshRender::GetEdgeColour(9).a,
                                NavMeshRender::GetEdgeColour(10).a,    NavMeshRender::GetEdgeColour(1).a};
  NavMeshRender::SetLowAlphaMode(false);
  // In order: triangles 0, 7 and 8 fade to 0.2 and triangle 4 to 0.35; edges 0 and 9 go to 0.5,
  // edge 10 to 0.65, and edge 1 keeps 1.0 even in low mode.
  const float expectedLow[] = {0.2f, 0.2f, 0.2f, 0.35f, 0.5f, 0.5f, 0.65f, 1.0f};
  for (int i = 0; i < 8; ++i) EXPECT_FLOAT_EQ(lowTriangles[i], expectedLow[i]) << i;
  EXPECT_FLOAT_EQ(NavMeshRender::GetTriangleColour(4).a, 1.0f);  // normal mode gives doors full alpha
  EXPECT_FLOAT_EQ(NavMeshRender::GetEdgeColour(0).a, 0.75f);
  EXPECT_FLOAT_EQ(NavMeshRender::GetEdgeColour(10).a, 0.8f);
  EXPECT_FLOAT_EQ(NavMeshRender::GetTriangleColour(0).a, 0.35f);
}

// The world-space corners of child i of an edge node (its own transform
// applied, then the node's).
struct Extent {
  // Starting at plus and minus 1e30 lets the first vertex replace both corners. A geometry without
  // vertices keeps min above max, which no expected box matches.
  NiPoint3 min{1e30f, 1e30f, 1e30f};
  NiPoint3 max{-1e30f, -1e30f, -1e30f};
};

// The child must exist and be a geometry, since neither cast nor index is checked here; most
// callers assert the child count first. The const_cast only serves NiDynamicCast, nothing is
// written. Scale is not applied, so the result holds for nodes and children of scale 1.
Extent WorldExtent(const NiNode& node, uint32_t child) {
  const NiAVObject* object = node.GetAt(child);
  const auto* geometry = NiDynamicCast<NiGeometry>(const_cast<NiAVObject*>(object));
  const NiGeometryData* data = geometry->GetModelData();
  Extent extent;
  for (uint32_t i = 0; i < data->GetVertexCount(); ++i) {
    // The child's transform comes first and the node's second. Swapped, a child's offset would be
    // added along world axes instead of along the turned edge.
    const NiPoint3 local = object->GetRotate() * data->GetVertices()[i] + object->GetTranslate();
    const NiPoint3 world = node.GetRotate() * local + node.GetTranslate();
    // Each axis is reduced separately, so the corners bound the shape and need not be vertices of
    // it.
    extent.min = NiPoint3(std::fmin(extent.min.x, world.x), std::fmin(extent.min.y, world.y),
                          std::fmin(extent.min.z, world.z));
    extent.max = NiPoint3(std::fmax(extent.max.x, world.x), std::fmax(extent.max.y, world.y),
                          std::fmax(extent.max.z, world.z));
  }
  return extent;
}

// The tolerance absorbs rounding from the rotations. These are EXPECT checks, so all three axes
// are reported, and a failure names a line in this helper rather than the caller's.
void ExpectNear(const NiPoint3& a, const NiPoint3& b) {
  EXPECT_NEAR(a.x, b.x, 1e-3f);
  EXPECT_NEAR(a.y, b.y, 1e-3f);
  EXPECT_NEAR(a.z, b.z, 1e-3f);
}

// On an edge of 100 the box is 80 long, 20 less than the edge; at 30 the edge is not longer than 3
// x 10 and the box keeps the full 30. Kind 1 puts a box 25 high above the edge (2.5 to 27.5), kind
// 2 mirrors it below, and the other kinds centre one 10 high on it.
TEST(NavMeshRender, LedgeBoxHeightsAndLengths) {
  const struct {
    float length;
    int32_t kind;
    float bottom;
    float top;
    float boxLength;
    bool hidden;
  } cases[] = {
      {100.0f, 1, 2.5f, 27.5f, 80.0f, false}, {100.0f, 2, -27.5f, -2.5f, 80.0f, false},
      {100.0f, 0, -5.0f, 5.0f, 80.0f, false}, {30.0f, 1, 2.5f, 27.5f, 30.0f, false},  // not past 3 x 10
      {100.0f, -1, -5.0f, 5.0f, 80.0f, true},
  };
  for (const auto& c : cases) {
    NavMeshRender::EdgeShape shape;
    shape.a = NiPoint3(0, 0, 0);
    shape.b = NiPoint3(c.length, 0, 0);
    shape.ledgeKind = c.kind;
    NiPointer<NiNode> node = NavMeshRender::BuildEdgeNode(shape);
    // The assert guards the GetAt calls below. Child 0 is the line and child 1 the ledge box, an
    // order the other tests rely on too.
    ASSERT_EQ(node->GetChildCount(), 2u);
    const Extent line = WorldExtent(*node, 0);
    // The line runs exactly from A to B whatever the kind; it is not shortened as the box is.
    ExpectNear(line.min, NiPoint3(0, 0, 0));
    ExpectNear(line.max, NiPoint3(c.length, 0, 0));
    const Extent box = WorldExtent(*node, 1);
    EXPECT_NEAR(box.min.z, c.bottom, 1e-3f);
    EXPECT_NEAR(box.max.z, c.top, 1e-3f);
    EXPECT_NEAR(box.max.x - box.min.x, c.boxLength, 1e-3f);
    EXPECT_NEAR(box.max.y - box.min.y, 10.0f, 1e-3f);
    // Kind -1 still builds its box but culls it, so the child count and the indices stay the same
    // for all kinds.
    EXPECT_EQ(node->GetAt(1)->GetAppCulled(), c.hidden);
  }
}

// The first edge has no length and the second rises straight up by 40. Neither has a horizontal
// direction to normalise, so the node must take the world's x and y axes instead of dividing by
// zero.
TEST(NavMeshRender, DegenerateEdgesFallBackToFixedAxes) {
  for (const NiPoint3& b : {NiPoint3(5, 5, 0), NiPoint3(5, 5, 40)}) {
    NavMeshRender::EdgeShape shape;
    shape.a = NiPoint3(5, 5, 0);
    shape.b = b;
    NiPointer<NiNode> node = NavMeshRender::BuildEdgeNode(shape);
    const NiMatrix3& r = node->GetRotate();
    // GetEntry takes row, then column, so this reads column 0, the world direction of the node's
    // local x. The next check reads column 1 for local y.
    ExpectNear(NiPoint3(r.GetEntry(0, 0), r.GetEntry(1, 0), r.GetEntry(2, 0)), NiPoint3(1, 0, 0));
    ExpectNear(NiPoint3(r.GetEntry(0, 1), r.GetEntry(1, 1), r.GetEntry(2, 1)), NiPoint3(0, 1, 0));
    const Extent box = WorldExtent(*node, 1);
    EXPECT_TRUE(std::isfinite(box.min.x) && std::isfinite(box.max.z));
  }
}

// The edge runs along y at x = 10 from 20 to 120, so the node has to turn local x onto world y.
// The slab is 10 thick (x 5 to 15) and spans the whole edge, without the shortening that the ledge
// box gets.
TEST(NavMeshRender, CoverSlabsAndSideBoxes) {
  const struct {
    uint32_t edgeInfo;
    bool against;
    float bottom;
    float top;
    uint32_t sideBoxes;
    bool sideAtA;
  } cases[] = {
      {4, false, 0.0f, 64.0f, 0, false},           // a 64-unit slab above the edge
      {2, false, -32.0f, 0.0f, 0, false},          // value 2 hangs below
      {4 | 0x10, true, 0.0f, 64.0f, 1, true},      // b4 against: the box at A
      {4 | 0x10, false, 0.0f, 64.0f, 1, false},    // b4 along: the box at B
      {4 | 0x30, false, 0.0f, 64.0f, 2, false},
  };
  for (const auto& c : cases) {
    NavMeshRender::EdgeShape shape;
    shape.a = NiPoint3(10, 20, 0);
    shape.b = NiPoint3(10, 120, 0);
    shape.border = true;
    shape.edgeInfo = c.edgeInfo;
    shape.against = c.against;
    NiPointer<NiNode> node = NavMeshRender::BuildEdgeNode(shape);
    // Three fixed children come first (line, ledge box, slab), then the side boxes: none for 4,
    // one for 4 | 0x10, two for 4 | 0x30. The slab is therefore child 2 and the first side box
    // child 3.
    ASSERT_EQ(node->GetChildCount(), 3u + c.sideBoxes);
    const Extent slab = WorldExtent(*node, 2);
    ExpectNear(slab.min, NiPoint3(5, 20, c.bottom));
    ExpectNear(slab.max, NiPoint3(15, 120, c.top));
    if (c.sideBoxes == 1) {
      const Extent side = WorldExtent(*node, 3);
      // A side box is 25 long and reaches 1.5 past its corner: at A it covers y 18.5 to 43.5, at B
      // 96.5 to 121.5. It is 15 wide against the slab's 10 and sits 0.5 higher, so its faces do
      // not coincide with the slab's.
      const float start = c.sideAtA ? 20.0f - 1.5f : 120.0f - 23.5f;
      ExpectNear(side.min, NiPoint3(2.5f, start, 0.5f));
      ExpectNear(side.max, NiPoint3(17.5f, start + 25.0f, 64.5f));
    }
  }
  // With cover display off only the line and the ledge box are built.
  NavMeshRender::SetCoverShown(false);
  NavMeshRender::EdgeShape shape;
  shape.b = NiPoint3(0, 100, 0);
  shape.border = true;
  // With cover shown the same edge info gives five children, as in the last row above, so a count
  // of 2 proves that the switch removed the slab and both side boxes.
  shape.edgeInfo = 4 | 0x30;
  NiPointer<NiNode> node = NavMeshRender::BuildEdgeNode(shape);
  // The switch is static, so it goes back on before the check and later tests still get their
  // slabs.
  NavMeshRender::SetCoverShown(true);
  EXPECT_EQ(node->GetChildCount(), 2u);
}

// Gives null when the object is no geometry or its shader property is of another type, so callers
// can assert on the result before using it.
const QXEffectShaderProperty* EffectProperty(const NiAVObject* object) {
  auto* geometry = NiDynamicCast<NiGeometry>(const_cast<NiAVObject*>(object));
  return geometry != nullptr ? NiDynamicCast<QXEffectShaderProperty>(geometry->GetShaderProperty()) : nullptr;
}

TEST(NavMeshRender, EachCategoryHasItsOwnEdgeAndTriangleMaterialAndAWhiteOctahedron) {
  ScopedNavMeshRender scoped;
  const NavMeshRender& render = scoped.Render();
  ASSERT_NE(render.GetAlphaProperty(), nullptr);
  EXPECT_EQ(render.GetAlphaProperty()->GetFlags(), 237);
  const struct {
    uint32_t category;
    float r, g, b;
  } colours[] = {{0, 1, 0, 0}, {3, 0, 1, 0}, {4, 0, 1, 0.5f}, {9, 1, 1, 1}, {10, 0, 0, 0}, {12, 0.75f, 0.25f, 1},
                 {16, 0.75f, 0, 0}};
  for (const auto& c : colours) {
    const QXEffectShaderMaterial* edge = render.GetEdgeMaterial(c.category);
    const QXEffectShaderMaterial* triangle = render.GetTriangleMaterial(c.category);
    ASSERT_NE(edge, nullptr);
    ASSERT_NE(triangle, nullptr);
    // Each category shifts one channel by 0.0001 times its number, so categories of equal colour
    // still get different values. Category 12 has edge red 0.75 - 0.0012 = 0.7488 and triangle
    // green 0.2488. Black category 10 gets edge red -0.001: the value is not clamped at 0.
    const float offset = 0.0001f * float(c.category);
    const NiColorA edgeColour = NavMeshRender::GetEdgeColour(c.category);
    const NiColorA triangleColour = NavMeshRender::GetTriangleColour(c.category);
    const float wantedEdge[4] = {c.r - offset, c.g, c.b, edgeColour.a};
    const float wantedTriangle[4] = {c.r, c.g - offset, c.b, triangleColour.a};
    for (int k = 0; k < 4; ++k) {
      EXPECT_FLOAT_EQ(edge->m_afBaseColor[k], wantedEdge[k]) << c.category << " " << k;
      EXPECT_FLOAT_EQ(triangle->m_afBaseColor[k], wantedTriangle[k]) << c.category << " " << k;
    }
  }
  for (uint32_t i = 0; i < NavMeshRender::kCategoryCount; ++i) {
    // With j below i each pair of categories is compared once. The pointers must differ, so no two
    // categories share an edge material.
    for (uint32_t j = 0; j < i; ++j) EXPECT_NE(render.GetEdgeMaterial(i), render.GetEdgeMaterial(j));
    const NiTriShape* marker = render.GetVertexTemplate(i);
    ASSERT_NE(marker, nullptr);
    const NiGeometryData* data = marker->GetModelData();
    ASSERT_EQ(data->GetVertexCount(), 6u);
    EXPECT_FLOAT_EQ(data->GetVertices()[2].x, 2.5f);  // fPointSize
    // White vertex colours carry no category of their own; that colour comes from the edge
    // material, which the property below must hold by pointer, not as a copy.
    for (uint32_t k = 0; k < 6; ++k) EXPECT_EQ(data->GetColors()[k], NiColorA(1, 1, 1, 1));
    const QXEffectShaderProperty* property = EffectProperty(marker);
    ASSERT_NE(property, nullptr);
    EXPECT_EQ(property->GetMaterial(), render.GetEdgeMaterial(i));
    EXPECT_FALSE(property->GetFlag(32));
  }
  // kCategoryCount is one past the last category and must give null rather than read beyond the
  // templates.
  EXPECT_EQ(render.GetVertexTemplate(NavMeshRender::kCategoryCount), nullptr);
}

TEST(NavMeshRender, TheLowAlphaModeChangesTheMaterialsAndShaderFlag31OfTheDrawings) {
  ScopedNavMeshRender scoped;
  NavMeshRender::SetShown(true);
  NavMeshRender::EdgeShape shape;
  shape.b = NiPoint3(0, 100, 0);
  // Kind 0 without edge info is edge category 2 in the table test, hence the material 2 expected
  // below.
  shape.ledgeKind = 0;
  NiPointer<NiNode> edge = NavMeshRender::BuildEdgeNode(shape);
  // The drawing hangs under the render's root because the mode switch is expected to reach
  // drawings that already exist there, not just those built later.
  scoped.Render().GetRoot()->AttachChild(edge);
  // Low comes first and normal second, so the change is checked both ways and the mode ends off.
  for (bool low : {true, false}) {
    NavMeshRender::SetLowAlphaMode(low);
    EXPECT_FLOAT_EQ(scoped.Render().GetTriangleMaterial(0)->m_afBaseColor[3], low ? 0.2f : 0.35f);
    EXPECT_FLOAT_EQ(scoped.Render().GetEdgeMaterial(2)->m_afBaseColor[3], low ? 0.5f : 0.75f);
    EXPECT_FLOAT_EQ(scoped.Render().GetEdgeMaterial(10)->m_afBaseColor[3], low ? 0.65f : 0.8f);
    for (uint32_t child : {0u, 1u}) {
      ASSERT_NE(EffectProperty(edge->GetAt(child)), nullptr);
      // Flag 31 is clear in low mode and set in normal mode, on the line (child 0) and the ledge
      // box (child 1) alike.
      EXPECT_EQ(EffectProperty(edge->GetAt(child))->GetFlag(31), !low) << low;
      EXPECT_EQ(EffectProperty(edge->GetAt(child))->GetMaterial(), scoped.Render().GetEdgeMaterial(2));
    }
  }
  NavMeshRender::SetShown(false);
}

TEST(NavMeshRender, HidingEmptiesTheDebugRootButPutsBackThePathingRenderersRoots) {
  ScopedNavMeshRender scoped;
  // The pathing renderer is created, and destroyed at the end, only when none existed, so one made
  // elsewhere survives this test.
  const bool ownPathing = !QXPathingDebugRenderer::HasSingleton();
  if (ownPathing) QXPathingDebugRenderer::Create();
  QXPathingDebugRenderer* pathing = QXPathingDebugRenderer::GetSingleton();
  NiNode* debugRoot = ScopedNavMeshRender::DebugRoot();
  // The NiPointer keeps this node alive after hiding detaches it; with the root's reference alone
  // its parent could not be read afterwards.
  NiPointer<NiNode> pathGeometry = new NiNode;  // as the path test's display hangs there
  debugRoot->AttachChild(pathGeometry);
  debugRoot->AttachChild(pathing->GetRootA());
  debugRoot->AttachChild(pathing->GetRootB());

  NavMeshRender::SetShown(true);
  EXPECT_TRUE(NavMeshRender::IsShown());
  NiNode* root = scoped.Render().GetRoot();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->GetParent(), debugRoot);
  EXPECT_EQ(root->GetTranslate(), NiPoint3(0, 0, 1));
  QXTSmartPointer<NavMesh> navMesh(new NavMesh());
  // (held here: hiding lets the render's own reference go)
  const NiPointer<NiNode> navMeshNode = NavMeshRender::GetNavmeshNode(navMesh.Get(), 0);
  ASSERT_NE(navMeshNode, nullptr);
  EXPECT_EQ(navMeshNode->GetParent(), root);
  // A second request for the same navmesh and index returns the node made by the first, not a new
  // one.
  EXPECT_EQ(NavMeshRender::GetNavmeshNode(navMesh.Get(), 0), navMeshNode);

  NavMeshRender::SetShown(false);
  EXPECT_FALSE(NavMeshRender::IsShown());
  EXPECT_EQ(root->GetParent(), nullptr);
  // Hiding clears the whole debug root, other code's geometry included. Only the pathing
  // renderer's two roots return, which leaves the count of 2 below.
  EXPECT_EQ(pathGeometry->GetParent(), nullptr);
  EXPECT_EQ(debugRoot->GetChildCount(), 2u);
  EXPECT_EQ(pathing->GetRootA()->GetParent(), debugRoot);
  EXPECT_EQ(pathing->GetRootB()->GetParent(), debugRoot);
  EXPECT_EQ(NavMeshRender::GetNavmeshNodeCount(), 0u);
  EXPECT_EQ(navMeshNode->GetParent(), nullptr);
  if (ownPathing) QXPathingDebugRenderer::Destroy();
}

TEST(NavMeshRender, ObstaclesShowAsTheirBoxesAndCompactingDropsTrailingSlots) {
  ScopedNavMeshRender scoped;
  QXTArray<QXTSmartPointer<QXNavmeshObstacle>> obstacles;
  for (float x : {100.0f, 300.0f}) {
    QXTSmartPointer<QXNavmeshObstacle> obstacle(new QXNavmeshObstacle());
    obstacle->m_position = NiPoint3(x, 0, 10);
    // A quarter turn about z: local x runs along world y.
    obstacle->m_rotation[0][0] = 0, obstacle->m_rotation[0][1] = -1;
    obstacle->m_rotation[1][0] = 1, obstacle->m_rotation[1][1] = 0;
    // The local box is 80 by 10 by 60. The turn takes the corner (40, 5, 60) to (-5, 40, 60), and
    // the position (100, 0, 10) then moves it to (95, 40, 70), so world x spans 95 to 105 and y
    // -40 to 40.
    obstacle->m_localMinimum = NiPoint3(-40, -5, 0);
    obstacle->m_localMaximum = NiPoint3(40, 5, 60);
    obstacles.Add(obstacle);
  }
  // The second pass drops the obstacle at x = 300, so child 0 is the one at 100 both times and the
  // same extents hold.
  for (uint32_t count : {2u, 1u}) {
    while (obstacles.GetSize() > count) obstacles.RemoveRange(obstacles.GetSize() - 1, 1);
    NavMeshRender::ShowObstacles(obstacles);
    NiNode* node = scoped.Render().GetObstacleNode();
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->GetParent(), ScopedNavMeshRender::DebugRoot());
    ASSERT_EQ(node->GetChildCount(), count);  // emptied before it is filled again
    const Extent box = WorldExtent(*node, 0);
    ExpectNear(box.min, NiPoint3(95, -40, 10));
    ExpectNear(box.max, NiPoint3(105, 40, 70));
    EXPECT_EQ(EffectProperty(node->GetAt(0))->GetMaterial(), scoped.Render().GetTriangleMaterial(11));
  }
  // This reference keeps the node alive once HideObstacles makes the render let go of it, so its
  // parent can still be read.
  NiPointer<NiNode> node = scoped.Render().GetObstacleNode();
  NavMeshRender::HideObstacles();
  EXPECT_EQ(node->GetParent(), nullptr);
  EXPECT_EQ(scoped.Render().GetObstacleNode(), nullptr);

  QXTSmartPointer<NavMesh> navMesh(new NavMesh());
  NiNode* navMeshNode = NavMeshRender::GetNavmeshNode(navMesh.Get(), 0);
  ASSERT_NE(navMeshNode, nullptr);
  NiPointer<NiNode> children[3] = {new NiNode, new NiNode, new NiNode};
  for (const NiPointer<NiNode>& child : children) navMeshNode->AttachChild(child);
  // Detaching empties slots 1 and 2 without shrinking the array: one child remains in three slots.
  // Both empty slots are trailing, so compacting can cut the array to 1.
  navMeshNode->DetachChild(children[1]);
  navMeshNode->DetachChild(children[2]);
  EXPECT_EQ(navMeshNode->GetArrayCount(), 3u);
  NavMeshRender::Compact();
  EXPECT_EQ(navMeshNode->GetArrayCount(), 1u);
  NavMeshRender::SetShown(false);
}

}  // namespace

// The drawing settings are the user's preferences, found only under the
// section " NavMesh" with its leading blank.
TEST(NavMeshRender, TheDrawingSettingsArePreferencesUnderTheBlankLedSection) {
  // The part before the colon is the setting's name and the part after it the section, whose blank
  // belongs to the key.
  const std::pair<const char*, float> cases[] = {
      {"fPointSize: NavMesh", 2.5f},         {"fEdgeThickness: NavMesh", 10.0f},
      {"fEdgeDistFromVert: NavMesh", 10.0f}, {"fLedgeBoxHalfHeight: NavMesh", 25.0f},
      {"fTriangleLowAlpha: NavMesh", 0.2f},  {"fTriangleHighAlpha: NavMesh", 0.35f},
      {"fTriangleFullAlpha: NavMesh", 0.7f}, {"fEdgeLowAlpha: NavMesh", 0.5f},
      {"fEdgeHighAlpha: NavMesh", 0.75f},    {"fEdgeFullAlpha: NavMesh", 1.0f},
      {"fCoverSideLowAlpha: NavMesh", 0.65f}, {"fCoverSideHighAlpha: NavMesh", 0.8f},
      {"fObstacleAlpha: NavMesh", 0.5f},
  };
  for (const auto& [key, value] : cases) {
    const Setting* setting = INIPrefSettingCollection::GetSingleton()->Find(key);
    ASSERT_NE(setting, nullptr) << key;
    // Comparing bits asks for exactly the same float, with none of the tolerance that
    // EXPECT_FLOAT_EQ allows.
    EXPECT_EQ(std::bit_cast<uint32_t>(setting->GetFloat()), std::bit_cast<uint32_t>(value)) << key;
    EXPECT_EQ(INISettingCollection::GetSingleton()->Find(key), nullptr) << key;
    char section[64];
    setting->GetSection(section, sizeof(section));
    EXPECT_STREQ(section, " NavMesh") << key;
  }
  // Without the blank the lookup must fail, so sections are matched as written and not trimmed.
  EXPECT_EQ(INIPrefSettingCollection::GetSingleton()->Find("fPointSize:NavMesh"), nullptr);
}
