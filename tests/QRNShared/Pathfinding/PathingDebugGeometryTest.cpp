// The test path display read back as a scene graph: colour pairs, the
// request's markers, the ribbon, the goal discs, the display mode's records
// and where the root hangs.

#include "QRNShared/Pathfinding/Pathing/PathingDebugGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "Platform/Gamebryo/NiAlphaProperty.h"
#include "Platform/Gamebryo/NiGeometry.h"
#include "Platform/Gamebryo/NiGeometryData.h"
#include "Platform/Gamebryo/NiLines.h"
#include "Platform/Gamebryo/NiTriShape.h"
#include "QRNShared/Pathfinding/Pathing/PathingDebugGeometryData.h"
#include "QXPathfinding/QXNavmeshRender.h"

namespace {

// One piece of geometry taken out of the scene graph. The colour is that of the first vertex only
// and keeps its default if the geometry has no colours; the alpha flags stay 0 if it has no alpha
// property.
struct Drawn {
  bool lines = false;
  uint32_t vertices = 0;
  NiColorA first;
  NiPoint3 translate;
  uint16_t alphaFlags = 0;
};

// Walks depth first in child order, so the indexes the tests use into the result depend on the
// order in which the display attaches its children.
void Collect(NiAVObject* object, std::vector<Drawn>& out) {
  if (object == nullptr) return;
  // Geometry is a leaf here: it is recorded and the walk turns back. Only nodes are descended
  // into.
  if (auto* geometry = NiDynamicCast<NiGeometry>(object)) {
    Drawn drawn;
    drawn.lines = NiDynamicCast<NiLines>(object) != nullptr;
    const NiGeometryData* data = geometry->GetModelData();
    drawn.vertices = data->GetVertexCount();
    if (data->GetColors() != nullptr) drawn.first = data->GetColors()[0];
    drawn.translate = object->GetTranslate();
    if (auto* alpha = static_cast<NiAlphaProperty*>(geometry->GetProperty(NiProperty::ALPHA))) {
      drawn.alphaFlags = alpha->GetFlags();
    }
    out.push_back(drawn);
    return;
  }
  if (auto* node = NiDynamicCast<NiNode>(object)) {
    // Runs over array slots, which may be empty; the null check at the top lets those pass.
    for (uint32_t i = 0; i < node->GetArrayCount(); ++i) Collect(node->GetAt(i), out);
  }
}

// A null node gives an empty list, so a branch that was not built fails a size check and is not
// dereferenced.
std::vector<Drawn> Under(NiNode* node) {
  std::vector<Drawn> out;
  Collect(node, out);
  return out;
}

// Gives the navmesh a fixed ID, so that the test can use it without a form behind it.
class CostNavmesh : public QXNavmesh {
 public:
  uint32_t GetNavmeshID() const override { return 0x930; }
};

// A request from the origin with a solution over the given points, the last
// one chosen as the end unless endIndex says otherwise.
std::unique_ptr<PathingDebugGeometryData, void (*)(PathingDebugGeometryData*)> MakeData(
    std::initializer_list<NiPoint3> points, int32_t endIndex = -2) {
  auto* data = new PathingDebugGeometryData;
  // The returned pointer holds this one reference, and its deleter gives it back with DecRefCount
  // instead of deleting the object, which other holders may share.
  data->IncRefCount();
  data->m_request = QXPathingRequest::Create();
  data->m_request->m_actorRadius = 20.0f;
  data->m_request->m_goal.SetRadius(50.0f);
  data->m_solution = QXPathingSolution::Create();
  for (const NiPoint3& point : points) {
    data->m_solution->AppendPathNode(QXPathingLocation(point, nullptr), NiPoint3(0.0f, 100.0f, 0.0f));
  }
  // The goal sits on the last point. An empty list has no last element to step back to, so the
  // goal is then a default point.
  data->m_request->m_goal.m_location.m_position = points.size() != 0 ? *(points.end() - 1) : NiPoint3();
  // -2 stands for "use the last point", because -1 is a value a test may want to pass itself.
  // Three points without an end index give 2.
  data->m_solution->m_runEnd = endIndex == -2 ? static_cast<int32_t>(points.size()) - 1 : endIndex;
  return {data, [](PathingDebugGeometryData* d) { d->DecRefCount(); }};
}

// Compares all four channels, alpha included, with room only for rounding.
bool Near(const NiColorA& a, const NiColorA& b) {
  return std::fabs(a.r - b.r) < 1e-6f && std::fabs(a.g - b.g) < 1e-6f && std::fabs(a.b - b.b) < 1e-6f &&
         std::fabs(a.a - b.a) < 1e-6f;
}

TEST(PathingDebugGeometry, ColourPairsFollowFailureAndCompleteness) {
  // Dark is the bright colour with its channels halved and the same alpha of 0.75. The first row
  // is both failed and incomplete and must be red, so failure takes precedence over
  // incompleteness.
  struct Case {
    bool failed;
    bool incomplete;
    NiColorA dark;
    NiColorA bright;
  };
  const Case cases[] = {
      {true, true, {0.5f, 0.0f, 0.0f, 0.75f}, {1.0f, 0.0f, 0.0f, 0.75f}},
      {false, true, {0.5f, 0.5f, 0.0f, 0.75f}, {1.0f, 1.0f, 0.0f, 0.75f}},
      {false, false, {0.0f, 0.5f, 0.0f, 0.75f}, {0.0f, 1.0f, 0.0f, 0.75f}},
  };
  for (const Case& c : cases) {
    auto data = MakeData({{0, 0, 0}, {100, 0, 0}, {100, 100, 0}});
    data->m_failed = c.failed ? 1 : 0;
    data->m_solution->m_incomplete = c.incomplete;
    PathingDebugGeometry geometry;
    ASSERT_TRUE(geometry.Build(*data));
    EXPECT_STREQ(geometry.GetRoot()->GetName().c_str(), "Path Debug Geometry");
    const std::vector<Drawn> request = Under(geometry.GetRequestNode());
    ASSERT_EQ(request.size(), 3u);  // two markers and the segment between them
    EXPECT_EQ(request[0].vertices, 6u);
    EXPECT_TRUE(request[1].lines);
    // The second marker is at the goal. The path's middle point, (100, 0, 0), gets no marker of
    // its own, which is why three points still give three pieces.
    EXPECT_EQ(request[2].translate, NiPoint3(100, 100, 0));
    for (const Drawn& drawn : request) EXPECT_TRUE(Near(drawn.first, c.dark));
    ASSERT_NE(geometry.GetLoadedPathNode(), nullptr);
    EXPECT_STREQ(geometry.GetLoadedPathNode()->GetName().c_str(), "Loaded Path");
    const std::vector<Drawn> ribbon = Under(geometry.GetLoadedPathNode());
    ASSERT_EQ(ribbon.size(), 1u);
    // Three points make two spans, so 2 * 10 + 1 = 21 samples with two vertices each, 42 in all.
    EXPECT_EQ(ribbon[0].vertices, 2u * (2 * 10 + 1));  // ten samples a span and the closing point
    EXPECT_TRUE(Near(ribbon[0].first, c.bright));
    const std::vector<Drawn> goal = Under(geometry.GetGoalNode());
    // Two pieces in a fixed order, the bright one first and the dark one second.
    ASSERT_EQ(goal.size(), 2u);
    EXPECT_TRUE(Near(goal[0].first, c.bright));
    EXPECT_TRUE(Near(goal[1].first, c.dark));
    // The alpha flags have to be the same on everything drawn, lines as well as filled shapes.
    for (NiNode* node : {geometry.GetRequestNode(), geometry.GetLoadedPathNode(), geometry.GetGoalNode()}) {
      for (const Drawn& drawn : Under(node)) EXPECT_EQ(drawn.alphaFlags, 237);
    }
  }
}

TEST(PathingDebugGeometry, GoalDiscsByEndIndexAndHeading) {
  {
    auto data = MakeData({{0, 0, 0}, {100, 0, 0}});
    PathingDebugGeometry geometry;
    geometry.Build(*data);
    EXPECT_STREQ(geometry.GetGoalNode()->GetName().c_str(), "目标");
    const std::vector<Drawn> goal = Under(geometry.GetGoalNode());
    ASSERT_EQ(goal.size(), 2u);
    EXPECT_EQ(goal[0].vertices, 37u);  // the centre and 36 rim points
    EXPECT_EQ(goal[0].translate, NiPoint3(100, 0, 0));
    // Vertex 0 is the centre, so 1 is the first on the rim. The vertices are relative to the disc,
    // whose translation carries the position, so the length is the radius: 50, as set on the goal
    // by MakeData.
    const NiPoint3 rim = NiDynamicCast<NiGeometry>(geometry.GetGoalNode()->GetAt(0))->GetModelData()->GetVertices()[1];
    EXPECT_NEAR(rim.Length(), 50.0f, 1e-3f);
  }
  {
    auto data = MakeData({{0, 0, 0}, {100, 0, 0}});
    // Marks the goal as one with a stored heading, which is then read from m_target.
    data->m_request->m_goal.m_location.m_ownerByte = QXPathingGoal::kStoredHeading;
    data->m_request->m_goal.m_target = NiPoint3(0.0f, 0.0f, 0.0f);  // heading 0: toward +y
    PathingDebugGeometry geometry;
    geometry.Build(*data);
    const NiGeometryData* fill = NiDynamicCast<NiGeometry>(geometry.GetGoalNode()->GetAt(0))->GetModelData();
    // The tip comes last, at index 29, and lies at the goal radius of 50 in the direction of the
    // heading.
    ASSERT_EQ(fill->GetVertexCount(), 30u);  // centre, 28 rim points, the tip
    EXPECT_NEAR(fill->GetVertices()[29].x, 0.0f, 1e-3f);
    EXPECT_NEAR(fill->GetVertices()[29].y, 50.0f, 1e-3f);
    // The 28 rim points and the tip are 29 outer points around the centre, and a closed fan over
    // them has 29 triangles.
    EXPECT_EQ(static_cast<const NiTriBasedGeomData*>(fill)->GetTriangleCount(), 29u);
  }
  {
    // The chosen end is point 1 of 0 to 2, so the path stops short of the goal. The disc then sits
    // at that point, with a radius of 32 in place of the goal's 50.
    auto data = MakeData({{0, 0, 0}, {100, 0, 0}, {200, 0, 0}}, 1);
    PathingDebugGeometry geometry;
    geometry.Build(*data);
    const NiPoint3 rim = NiDynamicCast<NiGeometry>(geometry.GetGoalNode()->GetAt(0))->GetModelData()->GetVertices()[1];
    EXPECT_NEAR(rim.Length(), 32.0f, 1e-3f);
    EXPECT_EQ(NiDynamicCast<NiGeometry>(geometry.GetGoalNode()->GetAt(0))->GetTranslate(), NiPoint3(100, 0, 0));
  }
}

TEST(PathingDebugGeometry, OnePointPathDrawsMarkersButNoRibbon) {
  auto data = MakeData({{40, 0, 0}});
  PathingDebugGeometry geometry;
  geometry.Build(*data);
  // One point has no span to sample, so the ribbon's node is absent altogether rather than empty.
  EXPECT_EQ(geometry.GetLoadedPathNode(), nullptr);
  EXPECT_EQ(Under(geometry.GetRequestNode()).size(), 3u);
  // Built with the same object on purpose: nodes left from the one-point path must not outlive a
  // build that has nothing to draw.
  auto empty = MakeData({}, -1);
  geometry.Build(*empty);
  EXPECT_EQ(geometry.GetRequestNode(), nullptr);
  EXPECT_EQ(geometry.GetGoalNode(), nullptr);
}

TEST(PathingDebugGeometry, DisplayModeAddsCostsAndSolutionRecords) {
  QXTSmartPointer<QXNavmesh> navmesh = new CostNavmesh;
  navmesh->AddVertex(NiPoint3(0, 0, 0));
  navmesh->AddVertex(NiPoint3(100, 0, 0));
  navmesh->AddVertex(NiPoint3(0, 100, 0));
  // vertices[0] is left at its default; only the other two corners are set.
  QXNavmeshTriangle triangle;
  triangle.vertices[1] = 1;
  triangle.vertices[2] = 2;
  navmesh->AddTriangle(triangle);
  // The same triangle again, so that indexes 0 and 1 are valid and 2 is the first one past the
  // end.
  navmesh->AddTriangle(triangle);

  auto data = MakeData({{0, 0, 0}, {100, 0, 0}});
  data->m_avoidNodes.Add({NiPoint3(0, 0, 0), NiPoint3(0, 0, 0), 10.0f, 0});
  // Costs 2, 6 and 4 give a scale from 2 to 6. The heuristic is 7 in every record, which the last
  // part of the test needs.
  for (float cost : {2.0f, 6.0f, 4.0f}) data->m_triangleCosts.Add({navmesh, 1, cost, 7.0f});
  data->m_triangleCosts.Add({navmesh, 2, 5.0f, 7.0f});  // past the triangles: not drawn
  data->m_segments.Add({NiPoint3(), NiPoint3(10, 0, 0), 0, 20000.0f});
  data->m_segments.Add({NiPoint3(), NiPoint3(10, 0, 0), 1, 5.0f});
  const float nan = std::numeric_limits<float>::quiet_NaN();
  data->m_arcs.Add({NiPoint3(), 10.0f, NiPoint3(0, 1, 0), NiPoint3(1, 0, 0), true, 2});      // 90 degrees
  // A comparison with NaN is false, so stepping toward this direction would never arrive. The
  // build has to finish and leave this arc out, hence three records below and not four.
  data->m_arcs.Add({NiPoint3(), 10.0f, NiPoint3(nan, 1, 0), NiPoint3(1, 0, 0), true, 0});    // never reached

  PathingDebugGeometry geometry;
  geometry.Build(*data);  // mode 1: request, path, goal and avoid nodes only
  EXPECT_EQ(geometry.GetTriangleCostsNode(), nullptr);
  EXPECT_EQ(geometry.GetSolutionRecordsNode(), nullptr);
  EXPECT_STREQ(geometry.GetAvoidNodesNode()->GetName().c_str(), "Avoid Nodes");

  // Replaces the default mode rather than adding to it, so just these two bits are set.
  data->m_displayMode = PathingDebugGeometryData::kShowCostSoFar | PathingDebugGeometryData::kShowSolutionRecords;
  geometry.Build(*data);
  const std::vector<Drawn> costs = Under(geometry.GetTriangleCostsNode());
  ASSERT_EQ(costs.size(), 1u);
  // Three records of three vertices each. They share triangle 1 but are drawn separately, so
  // colours 0, 3 and 6 belong to the first, second and third record.
  ASSERT_EQ(costs[0].vertices, 9u);
  const NiColorA* colours =
      NiDynamicCast<NiGeometry>(geometry.GetTriangleCostsNode()->GetAt(0))->GetModelData()->GetColors();
  EXPECT_TRUE(Near(colours[0], NiColorA(0.0f, 0.0f, 0.0f, 0.75f)));
  EXPECT_TRUE(Near(colours[3], NiColorA(0.0f, 1.0f, 0.0f, 0.75f)));
  // Green is the cost's place on the scale: (4 - 2) / (6 - 2) = 0.5. The costs 2 and 6 are the
  // ends, 0 and 1.
  EXPECT_TRUE(Near(colours[6], NiColorA(0.0f, 0.5f, 0.0f, 0.75f)));
  const std::vector<Drawn> records = Under(geometry.GetSolutionRecordsNode());
  ASSERT_EQ(records.size(), 3u);  // two segments and one arc
  EXPECT_TRUE(Near(records[0].first, NiColorA(1.0f, 1.0f, 0.0f, 1.0f)));
  EXPECT_TRUE(Near(records[1].first, NiColorA(1.0f, 0.0f, 0.0f, 1.0f)));
  EXPECT_TRUE(Near(records[2].first, NiColorA(0.0f, 0.0f, 0.0f, 1.0f)));
  EXPECT_EQ(records[2].vertices, 8u);  // six 15-degree steps and the end direction

  // One heuristic over every record leaves no scale: full green.
  data->m_displayMode = PathingDebugGeometryData::kShowHeuristic;
  geometry.Build(*data);
  EXPECT_TRUE(Near(NiDynamicCast<NiGeometry>(geometry.GetTriangleCostsNode()->GetAt(0))->GetModelData()->GetColors()[0],
                   NiColorA(0.0f, 1.0f, 0.0f, 0.75f)));
  // The records were drawn by the build before; without their bit in the mode, the new build must
  // drop their node.
  EXPECT_EQ(geometry.GetSolutionRecordsNode(), nullptr);
}

TEST(PathingDebugGeometry, RootHangsUnderTheNavmeshRenderUntilCleared) {
  // Filled only if no render singleton exists yet. Declared ahead of the geometry, so it is still
  // there when the geometry's destructor detaches its root.
  std::unique_ptr<QXNavmeshRender> own;
  if (!QXNavmeshRender::HasSingleton()) own = std::make_unique<QXNavmeshRender>();
  NiNode* renderRoot = QXNavmeshRender::GetSingleton()->GetRoot();
  // An already existing render may have other children, so the checks compare with this count and
  // not with 0.
  const uint32_t before = renderRoot->GetChildCount();
  auto data = MakeData({{0, 0, 0}, {100, 0, 0}});
  {
    PathingDebugGeometry geometry;
    geometry.Build(*data);
    EXPECT_EQ(geometry.GetRoot()->GetParent(), renderRoot);
    geometry.Build(*data);  // a new build replaces the old root
    EXPECT_EQ(renderRoot->GetChildCount(), before + 1);
    geometry.Clear();
    EXPECT_EQ(geometry.GetRoot(), nullptr);
    EXPECT_EQ(renderRoot->GetChildCount(), before);
    // Built once more after Clear so that the destructor has a root to remove.
    geometry.Build(*data);
  }
  EXPECT_EQ(renderRoot->GetChildCount(), before);  // the destructor clears
}

}  // namespace
