/*
 * Smooths short paths over a grid navmesh and compares the tangents left on their nodes with
 * expected ones. The table rows and the walled case go through RunCase, which builds a fresh world
 * and solution for each, appends the nodes, smooths once and reads the tangents back. The last
 * test keeps one solution through two calls, because it checks what a later call leaves untouched.
 */
#include "QXPathfinding/QXPathTangentBuilder.h"

#include <gtest/gtest.h>

#include <cmath>

#include "PathingTestWorld.h"
#include "QXPathfinding/QXPathingSolution.h"

namespace {

struct TangentCase {
  const char* name;
  std::vector<NiPoint3> nodes;
  // May be shorter than nodes; a node past its end is appended with a zero tangent.
  std::vector<NiPoint3> preset;
  float smoothing;
  std::vector<NiPoint3> tangents;
};

// Each component of a unit vector at 45 degrees, about 0.707; a tangent of length 200 in that
// direction is about (141.4, 141.4).
const float kDiagonal = std::sqrt(0.5f);

// Open ground of 10 x 10 squares of 100; with walls, the line x = 100 and
// x = 200 are boundaries from y = 0 to 300.
void RunCase(const TangentCase& c, bool walls) {
  PathingTestWorld world;
  TestNavmesh& mesh = world.Add(1, [](TestNavmesh& m) { m.BuildQuadGrid(10); });
  if (walls) {
    // A square holds two triangles, so square i of row j starts at triangle 2 * (10 * j + i). In
    // row 2 these are triangles 40 and 42, and their edge 1 is the side at x = 100 and x = 200.
    for (uint16_t j = 0; j < 3; ++j) {
      mesh.DisconnectEdge(uint16_t(2 * (10 * j + 0)), 1);
      mesh.DisconnectEdge(uint16_t(2 * (10 * j + 1)), 1);
    }
  }
  QXTSmartPointer<QXPathingSolution> solution(QXPathingSolution::Create());
  for (size_t i = 0; i < c.nodes.size(); ++i) {
    solution->AppendPathNode(world.At(0, c.nodes[i]), i < c.preset.size() ? c.preset[i] : NiPoint3(0, 0, 0));
  }
  // A failed ASSERT returns from RunCase only, so the caller's loop still runs its other rows.
  ASSERT_TRUE(QXPathing::SmoothPathTangents(*solution, c.smoothing)) << c.name;
  for (size_t i = 0; i < c.tangents.size(); ++i) {
    const NiPoint3& t = solution->GetPathNode(uint32_t(i))->m_tangent;
    EXPECT_NEAR(t.x, c.tangents[i].x, 0.01f) << c.name << " " << i;
    EXPECT_NEAR(t.y, c.tangents[i].y, 0.01f) << c.name << " " << i;
  }
}

TEST(QXPathTangentBuilder, MagnitudesFollowTheSegmentsShortestFirst) {
  PathingReportCapture capture;
  // In the last row the segments are 100 and 400 long. The 100 gives nodes 0 and 1 a magnitude of
  // 0.5 * 100 = 50; the 400 then starts from that 50, so node 2 gets 0.5 * 50 = 25.
  const TangentCase cases[] = {
      {"two nodes", {{100, 150, 0}, {300, 150, 0}}, {}, 1.0f, {{200, 0, 0}, {200, 0, 0}}},
      {"two nodes smoothed by half", {{100, 150, 0}, {300, 150, 0}}, {}, 0.5f, {{100, 0, 0}, {100, 0, 0}}},
      {"neighbours too close", {{100, 150, 0}, {100.05f, 150, 0}}, {}, 1.0f, {{0, 0, 0}, {0, 0, 0}}},
      {"a preset tangent keeps its direction", {{100, 150, 0}, {300, 150, 0}}, {{kDiagonal * 9, kDiagonal * 9, 0}},
       1.0f, {{kDiagonal * 200, kDiagonal * 200, 0}, {200, 0, 0}}},
      // The short segment first: the middle node's 50 bounds the last one's start.
      {"shorter first", {{100, 150, 0}, {200, 150, 0}, {600, 150, 0}}, {}, 0.5f,
       {{50, 0, 0}, {50, 0, 0}, {25, 0, 0}}},
  };
  for (const TangentCase& c : cases) RunCase(c, false);
  EXPECT_TRUE(capture.m_reports.empty());
}

TEST(QXPathTangentBuilder, AControlPolygonThatNeverFitsGivesAStraightSegment) {
  const TangentCase c{"walled",
                      {{50, 150, 0}, {250, 150, 0}},
                      {{kDiagonal, kDiagonal, 0}, {kDiagonal, -kDiagonal, 0}},
                      1.0f,
                      {{0, 0, 0}, {0, 0, 0}}};
  RunCase(c, true);
}

TEST(QXPathTangentBuilder, ALastNodeMarkedInItsOwnerByteIsLeftOut) {
  PathingTestWorld world;
  world.Add(1, [](TestNavmesh& m) { m.BuildQuadGrid(10); });
  QXTSmartPointer<QXPathingSolution> solution(QXPathingSolution::Create());
  solution->AppendPathNode(world.At(0, {100, 150, 0}), NiPoint3(0, 0, 0));
  solution->AppendPathNode(world.At(0, {300, 150, 0}), NiPoint3(0, 0, 0));
  QXPathingLocation marked = world.At(0, {500, 150, 0});
  marked.m_ownerByte = 0x4;
  // The odd tangent (0, 7, 0) shows whether the builder wrote to the marked node. Node 1 then ends
  // the smoothed part and takes its 200 from the segment before it.
  solution->AppendPathNode(marked, NiPoint3(0, 7, 0));
  ASSERT_TRUE(QXPathing::SmoothPathTangents(*solution, 1.0f));
  EXPECT_EQ(solution->GetPathNode(2)->m_tangent, NiPoint3(0, 7, 0));
  EXPECT_NEAR(solution->GetPathNode(1)->m_tangent.x, 200.0f, 0.01f);
  // A node off the navmesh stops the builder and changes nothing.
  solution->AppendPathNode(QXPathingLocation({5000, 5000, 0}, world.infos[0].get()), NiPoint3(0, 0, 0));
  solution->AppendPathNode(world.At(0, {700, 150, 0}), NiPoint3(0, 0, 0));
  const NiPoint3 before = solution->GetPathNode(0)->m_tangent;
  // At 0.5 the first segment would give 100 instead of 200, so an unchanged node 0 proves that
  // nothing was written before the failure.
  EXPECT_FALSE(QXPathing::SmoothPathTangents(*solution, 0.5f));
  EXPECT_EQ(solution->GetPathNode(0)->m_tangent, before);
}

}  // namespace
