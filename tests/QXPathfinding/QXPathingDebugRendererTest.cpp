// The navmesh debug root and the pathing debug renderer: registration,
// the actor filter, the frame's queue consumer, the controllers' debug
// display at exit, and the drawn markers and paths read back.

#include "QXPathfinding/QXPathingDebugRenderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "Platform/Gamebryo/NiAVObject.h"
#include "QXMain/QXGeometryConstructor.h"
#include "QXMain/Setting.h"
#include "QXPathfinding/MovementControllerRegistry.h"
#include "QXPathfinding/QXNavmeshRender.h"
#include "QXPathfinding/QXPathingDebugActorMarker.h"
#include "QXPathfinding/QXPathingDebugPath.h"
#include "QXPathfinding/QXPathingDebugSettings.h"
#include "VisibilityTestSupport.h"

namespace {

// Sets a bool setting for the scope, then puts the old value back.
class BoolSettingScope {
 public:
  // The old value is read in the initialiser list, before the body overwrites it. The setting is
  // held by reference and must outlive the scope.
  BoolSettingScope(Setting& setting, bool value) : m_setting(setting), m_old(setting.GetBool()) {
    setting.SetBool(value);
  }
  // Runs on an early return from a failed ASSERT too, so a changed setting does not leak into the
  // next test.
  ~BoolSettingScope() { m_setting.SetBool(m_old); }

 private:
  Setting& m_setting;
  bool m_old;
};

// What a draw put under a fresh node.
template <class Draw>
DrawnGeometry Drawn(Draw draw) {
  NiNodePtr node = new NiNode;
  {
    // The builder lives in its own block, so both FinishGeometry and its destructor have run
    // before the node is read back.
    QXGeometryConstructor builder(node);
    draw(builder);
    builder.FinishGeometry(false);
  }
  return DrawnGeometry(node);
}

// Points and tangents pair up by index. The path's width stays at its default, and the curvature
// test counts on that being 4.
QXPathingDebugPath PathThrough(std::initializer_list<NiPoint3> points, std::initializer_list<NiPoint3> tangents) {
  QXPathingDebugPath path;
  for (const NiPoint3& point : points) path.nodes.Add(QXPathingLocation(point, nullptr));
  for (const NiPoint3& tangent : tangents) path.tangents.Add(tangent);
  path.colour = NiColorA(1.0f, 0.5f, 0.0f, 1.0f);
  return path;
}

// Compares colours exactly; each match adds the bool as 1.
size_t CountColoured(const std::vector<DrawnLine>& lines, const NiColorA& colour) {
  size_t count = 0;
  for (const DrawnLine& line : lines) count += line.colour == colour;
  return count;
}

// Holds three controllers whose actor IDs are their indices, 0 to 2. They start out shown, so a
// test can tell which ones were told to stop.
class TestRegistry : public MovementControllerRegistry {
 public:
  struct Controller : IController {
    void SetDebugDisplay(bool on) override { shown = on; }
    bool shown = true;
  };
  void VisitController(uint32_t actorID, IVisitor& visitor) override {
    // An ID of 3 or more visits nothing, which keeps the index inside the array.
    if (actorID < 3) visitor.Visit(controllers[actorID]);
  }
  void VisitAllControllers(IVisitor& visitor) override {
    for (Controller& controller : controllers) {
      // A visitor that returns false ends the walk.
      if (!visitor.Visit(controller)) break;
    }
  }
  IMovementState* GetMovementState(uint32_t) override { return nullptr; }
  Controller controllers[3];
};

}  // namespace

TEST(QXPathingDebugRenderer, ASecondConstructionReportsAndReplacesTheRegistration) {
  PathingReportCapture reports;
  // Both registrations must be free at the start; one left over from elsewhere would add to the
  // report counts below.
  ASSERT_FALSE(QXNavmeshRender::HasSingleton());
  ASSERT_FALSE(QXPathingDebugRenderer::HasSingleton());
  {
    QXNavmeshRender first;
    QXPathingDebugRenderer firstRenderer;
    EXPECT_TRUE(reports.m_reports.empty());
    NiNode* root = first.GetRoot();
    EXPECT_STREQ(root->GetName().c_str(), "NavMesh Debug Rendering");
    EXPECT_EQ(root->GetFlags() & 0x800u, 0x800u);
    EXPECT_EQ(root->GetWorldBound().GetRadius(), 1.0f);
    EXPECT_EQ(firstRenderer.GetDepthBias(), 50.0f);
    EXPECT_EQ(firstRenderer.GetActorFilter(), 0u);
    {
      QXNavmeshRender second;
      QXPathingDebugRenderer secondRenderer;
      // Both classes report with the same text, so the 2 is one report from second and one from
      // secondRenderer.
      EXPECT_EQ(reports.Count("QXTSingletonSDMBase is already initialized"), 2);
      EXPECT_EQ(QXNavmeshRender::GetSingletonOrNull(), &second);
      EXPECT_EQ(QXPathingDebugRenderer::GetSingletonOrNull(), &secondRenderer);
    }
    // The first ones are no longer registered when they go.
    EXPECT_FALSE(QXNavmeshRender::HasSingleton());
  }
  // The second pair took over the registration and cleared it when the inner block ended. The
  // destructors of firstRenderer and first then find none, and each reports once.
  EXPECT_EQ(reports.Count("QXTSingletonSDMBase wasn't ever initialized"), 2);
}

TEST(QXPathingDebugRenderer, IsEnabledForFollowsTheSwitchAndTheActorFilter) {
  QXPathingDebugRenderer renderer;
  struct Case {
    bool enabled;
    // With filter 0 the switch alone decides, as for actors 7 and 0x1234. With filter 7 actor 7
    // passes and actor 8 does not, and with the switch off neither filter lets actor 7 through.
    uint32_t filter;
    uint32_t actor;
    bool expected;
  } const cases[] = {{false, 0, 7, false}, {false, 7, 7, false}, {true, 0, 7, true},
                     {true, 0, 0x1234, true}, {true, 7, 7, true},  {true, 7, 8, false}};
  for (const Case& c : cases) {
    renderer.SetEnabled(c.enabled);
    renderer.SetActorFilter(c.filter);
    EXPECT_EQ(renderer.IsEnabledFor(c.actor), c.expected) << c.enabled << " " << c.filter << " " << c.actor;
  }
}

TEST(QXPathingDebugRenderer, TheFrameConsumerAttachesAndDetachesTheQueuedNodes) {
  // Declared outside the block so that it outlives the renderer, whose roots hang under its root;
  // the last check counts that root's children after the renderer is gone.
  QXNavmeshRender navmeshRender;
  {
    QXPathingDebugRenderer renderer;
    // These references keep the nodes alive after they are detached, so that GetParent can still
    // be asked.
    NiNodePtr first = new NiNode;
    NiNodePtr second = new NiNode;
    // The flag picks the root: false puts the node under root A, true under root B.
    renderer.QueueGeometry(first, false);
    renderer.QueueGeometry(second, true);
    EXPECT_EQ(renderer.GetQueuedCount(), 2u);
    renderer.ConsumeQueues();
    EXPECT_EQ(renderer.GetQueuedCount(), 0u);
    EXPECT_EQ(renderer.GetRootA()->GetParent(), navmeshRender.GetRoot());
    EXPECT_EQ(renderer.GetRootB()->GetParent(), navmeshRender.GetRoot());
    EXPECT_EQ(first->GetParent(), renderer.GetRootA());
    EXPECT_EQ(second->GetParent(), renderer.GetRootB());

    // A removal names no root; ConsumeQueues takes the node out of whichever of the two holds it.
    renderer.QueueRemoval(first);
    renderer.QueueRemoval(second);
    renderer.ConsumeQueues();
    EXPECT_EQ(first->GetParent(), nullptr);
    EXPECT_EQ(second->GetParent(), nullptr);
    EXPECT_EQ(renderer.GetRootA()->GetChildCount(), 0u);
    // Queued nodes left at exit are released with the renderer.
    renderer.QueueGeometry(first, true);
  }
  // Its roots went with it.
  EXPECT_EQ(navmeshRender.GetRoot()->GetChildCount(), 0u);
}

TEST(QXPathingDebugRenderer, AtExitTheShownControllersStopTheirDebugDisplay) {
  for (uint32_t filter : {0u, 2u}) {
    // The registry must outlive the renderer, as the controllers are switched off when the
    // renderer is destroyed at the end of the inner block.
    TestRegistry registry;
    {
      QXPathingDebugRenderer renderer;
      renderer.SetActorFilter(filter);
    }
    // Filter 0 switches off all three, so shown is expected false for each. Filter 2 switches off
    // controller 2 alone and leaves 0 and 1 shown.
    for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(registry.controllers[i].shown, filter != 0 && i != filter) << i;
  }
}

TEST(QXPathingDebugRenderer, AMarkerWithoutHeadingOrDiscIsTenRingsTwoRectanglesAndAPole) {
  QXPathingDebugRenderer renderer;
  QXPathingDebugActorMarker marker;
  marker.position = NiPoint3(100, 200, 10);
  marker.radius = 30.0f;
  const DrawnGeometry drawn = Drawn([&](QXGeometryConstructor& builder) { renderer.DrawActorMarker(marker, builder); });
  std::set<float> ringHeights;
  size_t rectangleTriangles = 0;
  size_t poleTriangles = 0;
  // The drawing comes back as loose triangles, so each is sorted by shape into rectangle, pole or
  // ring. The marker stands at height 10 with radius 30, which gives the numbers used below.
  for (const DrawnTriangle& triangle : drawn.triangles) {
    EXPECT_EQ(triangle.colour, NiColorA(0.0f, 1.0f, 0.0f, 0.5f));
    const NiPoint3* c = triangle.corners;
    // Flat means horizontal: the three corners share exactly one height.
    const bool flat = c[0].z == c[1].z && c[1].z == c[2].z;
    float farthest = 0.0f;
    for (int k = 0; k < 3; ++k) farthest = std::max(farthest, std::hypot(c[k].x - 100.0f, c[k].y - 200.0f));
    // The rectangles' corners lie 2.5 and r - 2.5 off the centre, one each way.
    bool rectangle = flat && c[0].z == 10.0f;
    for (int k = 0; k < 3; ++k) {
      const float dx = std::abs(c[k].x - 100.0f), dy = std::abs(c[k].y - 200.0f);
      // Of the two offsets from the centre the smaller must be 2.5 and the larger 30 - 2.5 = 27.5,
      // whichever axis the rectangle runs along.
      rectangle = rectangle && std::abs(std::min(dx, dy) - 2.5f) < 0.01f && std::abs(std::max(dx, dy) - 27.5f) < 0.01f;
    }
    // Rectangles have to be picked out first. They lie at the lowest ring's height, and their
    // corners are hypot(27.5, 2.5) = 27.6 from the centre, which the ring test would accept.
    if (rectangle) {
      ++rectangleTriangles;
    } else if (!flat || farthest <= 5.01f) {
      // What is not flat, or is flat but within 5 of the axis, belongs to the pole. Its corners
      // must lie from 10 to 210 in height, which is 110 plus or minus 100.
      ++poleTriangles;
      for (int k = 0; k < 3; ++k) EXPECT_LE(std::abs(c[k].z - 110.0f), 100.01f);
    } else {
      // A ring: between r - 2.5 and r + 2.5.
      for (int k = 0; k < 3; ++k) {
        const float d = std::hypot(c[k].x - 100.0f, c[k].y - 200.0f);
        EXPECT_TRUE(d >= 27.49f && d <= 32.51f) << d;
      }
      // Heights are kept relative to the marker. A set holds each one once, however many triangles
      // make up the ring.
      ringHeights.insert(c[0].z - 10.0f);
    }
  }
  EXPECT_EQ(ringHeights, (std::set<float>{0, 20, 40, 60, 80, 100, 120, 140, 160, 180}));
  // Two rectangles of two triangles each.
  EXPECT_EQ(rectangleTriangles, 4u);
  EXPECT_GT(poleTriangles, 0u);
  EXPECT_TRUE(drawn.lines.empty());
}

TEST(QXPathingDebugRenderer, APathOfOneNodeIsItsConeAlone) {
  QXPathingDebugRenderer renderer;
  // Tangents and curvature are switched on so that the empty line list means a single node draws
  // neither, not that they were disabled.
  BoolSettingScope tangents(QXPathingDebugSettings::ShowTangents(), true);
  BoolSettingScope curvature(QXPathingDebugSettings::ShowCurvature(), true);
  const QXPathingDebugPath path = PathThrough({{10, 20, 30}}, {{100, 0, 0}});
  const DrawnGeometry drawn = Drawn([&](QXGeometryConstructor& builder) { renderer.DrawPath(path, builder); });
  EXPECT_TRUE(drawn.lines.empty());
  ASSERT_FALSE(drawn.triangles.empty());
  // A cone of base and height 20 (scale 1 x width 20) standing on the node.
  float top = -1e9f, bottom = 1e9f;
  for (const DrawnTriangle& triangle : drawn.triangles) {
    EXPECT_EQ(triangle.colour, path.colour);
    for (const NiPoint3& corner : triangle.corners) {
      top = std::max(top, corner.z);
      bottom = std::min(bottom, corner.z);
      EXPECT_LE(std::hypot(corner.x - 10.0f, corner.y - 20.0f), 20.01f);
    }
  }
  // The node is at height 30, so the base lies at 30 and the tip at 30 + 20 = 50.
  EXPECT_FLOAT_EQ(bottom, 30.0f);
  EXPECT_FLOAT_EQ(top, 50.0f);
  // A path without nodes must draw nothing at all.
  EXPECT_TRUE(Drawn([&](QXGeometryConstructor& builder) {
                renderer.DrawPath(QXPathingDebugPath(), builder);
              }).triangles.empty());
}

TEST(QXPathingDebugRenderer, CurvatureArcsAndRadiusLinesAppearOnlyOnBends) {
  QXPathingDebugRenderer renderer;
  BoolSettingScope curvature(QXPathingDebugSettings::ShowCurvature(), true);
  BoolSettingScope radius(QXPathingDebugSettings::ShowRadius(), true);
  const NiColorA magenta(1, 0, 1, 1);
  const NiColorA white(1, 1, 1, 1);

  // Both tangents equal the vector between the nodes, so the curve is a straight line with no
  // curvature to show, although both settings are on.
  const QXPathingDebugPath straight = PathThrough({{0, 0, 0}, {300, 0, 0}}, {{300, 0, 0}, {300, 0, 0}});
  const DrawnGeometry line = Drawn([&](QXGeometryConstructor& builder) { renderer.DrawPath(straight, builder); });
  EXPECT_TRUE(line.lines.empty());
  // The ribbon (10 pieces of 2 triangles) lies the path's width (4) to each side of the line.
  size_t ribbon = 0;
  for (const DrawnTriangle& triangle : line.triangles) {
    bool onRibbon = true;
    for (const NiPoint3& corner : triangle.corners) {
      // Only triangles with all three corners at height 0 and exactly 4 off the line are counted,
      // which passes over whatever else is drawn for the path.
      onRibbon = onRibbon && corner.z == 0.0f && std::abs(corner.y) == 4.0f;
    }
    ribbon += onRibbon;
  }
  EXPECT_EQ(ribbon, 20u);

  // A quarter turn of radius about 100.
  const QXPathingDebugPath bend = PathThrough({{0, 0, 0}, {100, 100, 0}}, {{157, 0, 0}, {0, 157, 0}});
  const DrawnGeometry arcs = Drawn([&](QXGeometryConstructor& builder) { renderer.DrawPath(bend, builder); });
  const size_t magentaLines = CountColoured(arcs.lines, magenta);
  const size_t whiteLines = CountColoured(arcs.lines, white);
  ASSERT_GT(whiteLines, 0u);
  // Each sample on the bend draws one white radius line and an arc of 19 magenta pieces.
  EXPECT_EQ(magentaLines, 19u * whiteLines);
  // Each arc passes through its sample: the radius line's far end.
  for (const DrawnLine& radiusLine : arcs.lines) {
    if (!(radiusLine.colour == white)) continue;
    const float r = (radiusLine.end - radiusLine.start).Length();
    EXPECT_LT(r, 1024.0f);
    // The curve only approximates a circle, so the radius is held to a wide range around 100.
    EXPECT_GT(r, 50.0f);
  }
}
