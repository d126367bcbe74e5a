/*
 * Builds branching lightning meshes and checks their layout, vertex data and ownership of arrays.
 * CreateGeometry comes first and fixes the branch tree and the index list; UpdateGeometry then
 * fills or rescales positions, colours and the bound. Random choices come from one shared
 * generator, so the tests that compare trees or positions seed it first. A branch of subdivision s
 * is a chain of 2^s segments with four vertices at each section.
 */
#include "QXMain/QXProceduralGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "CullingTestSupport.h"
#include "Platform/Gamebryo/NiTriShape.h"
#include "Platform/Gamebryo/NiTriShapeData.h"
#include "QXCore/QXRandomNumberGenerator.h"

namespace {

// Frees the geometry of one test when it goes out of scope, even after a failed ASSERT.
// ResetGeometry leaves the branch list in place, so the destructor clears that separately.
struct Bolt {
  ProceduralGeometry geometry;
  ~Bolt() {
    QXProceduralGeometry::ResetGeometry(geometry);
    geometry.m_kBranches.Clear(true);
  }
};

// Both fades are on, which the alpha test relies on. The regenerate and rescale flags keep their
// defaults, with which an update builds new positions.
LightningParams Params() {
  LightningParams params;
  params.m_fLength = 100.0f;
  params.m_fLengthVariance = 20.0f;
  params.m_fWidth = 4.0f;
  params.m_fChildWidthFactor = 0.5f;
  params.m_fArcOffset = 10.0f;
  params.m_bFadeMainBolt = true;
  params.m_bFadeChildBranches = true;
  return params;
}

// Flattens each branch to five numbers so that whole trees compare as vectors. The parent index is
// raised by one because the main bolt has parent -1, which would wrap in an unsigned value: it
// becomes 0, and branch 0 becomes 1.
std::vector<uint32_t> Topology(const ProceduralGeometry& geometry) {
  std::vector<uint32_t> out;
  for (const ProceduralBranch& branch : geometry.m_kBranches) {
    out.push_back(static_cast<uint32_t>(branch.m_iParent + 1));
    out.push_back(branch.m_usFirstVertex);
    out.push_back(branch.m_usSubdivision);
    out.push_back(branch.m_usChildCount);
    out.push_back(branch.m_usDepth);
  }
  return out;
}

TEST(QXProceduralGeometryTest, SubdivisionOutsideOneToTwelveCreatesNothing) {
  for (uint16_t subdivision : {0, 13}) {
    Bolt bolt;
    EXPECT_FALSE(QXProceduralGeometry::CreateGeometry({subdivision, 2, 1}, bolt.geometry));
    EXPECT_EQ(bolt.geometry.m_pfPositions, nullptr);
    EXPECT_EQ(bolt.geometry.m_usVertexCount, 0u);
  }
}

TEST(QXProceduralGeometryTest, NoBranchesGiveOneChainOfCrossedRibbons) {
  for (uint16_t subdivision : {1, 4}) {
    Bolt bolt;
    ASSERT_TRUE(QXProceduralGeometry::CreateGeometry({subdivision, 0, 0}, bolt.geometry));
    const uint32_t segments = 1u << subdivision;
    ASSERT_EQ(bolt.geometry.m_kBranches.GetSize(), 1u);
    // A chain of n segments has n + 1 sections of four vertices. Subdivision 4 gives 16 segments,
    // so 17 sections with 68 vertices, and 64 triangles.
    EXPECT_EQ(bolt.geometry.m_usVertexCount, 4 * segments + 4);
    EXPECT_EQ(bolt.geometry.m_usTriangleCount, 4 * segments);
    // Twelve indices make up one segment. Corners 0 and 1 of a section carry one ribbon, corners 2
    // and 3 the other: here the quads 4, 5, 8, 9 and 6, 7, 10, 11.
    const uint16_t* t = bolt.geometry.m_pusIndices + 12;  // the second segment, b = 4
    const uint16_t expected[12] = {4, 5, 8, 5, 9, 8, 6, 7, 10, 7, 11, 10};
    for (int i = 0; i < 12; ++i) EXPECT_EQ(t[i], expected[i]) << i;
  }
}

TEST(QXProceduralGeometryTest, BoltTopologyIsFixedBySeed) {
  GetSharedRandomNumberGenerator().Seed(1234);
  Bolt first;
  ASSERT_TRUE(QXProceduralGeometry::CreateGeometry({4, 4, 1}, first.geometry));
  QXProceduralGeometry::UpdateGeometry(Params(), first.geometry);
  // Seeding again makes the second bolt draw the same numbers as the first; otherwise the
  // generator would go on from where the first bolt left it.
  GetSharedRandomNumberGenerator().Seed(1234);
  Bolt second;
  ASSERT_TRUE(QXProceduralGeometry::CreateGeometry({4, 4, 1}, second.geometry));
  QXProceduralGeometry::UpdateGeometry(Params(), second.geometry);
  EXPECT_EQ(Topology(first.geometry), Topology(second.geometry));
  // {parent + 1, first vertex, subdivision, children, depth} per branch for seed 1234.
  const std::vector<uint32_t> expected = {
      0,  0,   4, 3, 0, 1,  68,  3, 2, 1, 2,  104, 2, 1, 2, 3,  124, 1, 0, 3, 2,  136, 2, 1, 2, 5,  156, 1, 0, 3,
      1,  168, 3, 2, 1, 7,  204, 2, 1, 2, 8,  224, 1, 0, 3, 7,  236, 2, 1, 2, 10, 256, 1, 0, 3, 1,  268, 3, 2, 1,
      12, 304, 2, 1, 2, 13, 324, 1, 0, 3, 12, 336, 2, 1, 2, 15, 356, 1, 0, 3};
  // The last branch starts at 356 and has 2 segments, so 12 vertices, which ends the mesh at 368.
  // With 16 branches, 368 - 4 * 16 gives the 304 triangles.
  EXPECT_EQ(Topology(first.geometry), expected);
  EXPECT_EQ(first.geometry.m_usVertexCount, 368u);
  EXPECT_EQ(first.geometry.m_usTriangleCount, 304u);
  for (uint32_t i = 0; i < 3u * first.geometry.m_usVertexCount; ++i) {
    ASSERT_EQ(first.geometry.m_pfPositions[i], second.geometry.m_pfPositions[i]) << i;
  }

  // The tree: parents first, 3-5 children of the main bolt, 1-3 of each of
  // theirs, subdivision one less per level, vertices back to back.
  const QXTArray<ProceduralBranch>& branches = first.geometry.m_kBranches;
  ASSERT_GE(branches.GetSize(), 1u);
  EXPECT_EQ(branches[0].m_iParent, -1);
  EXPECT_GE(branches[0].m_usChildCount, 3u);
  EXPECT_LE(branches[0].m_usChildCount, 5u);
  uint32_t vertex = 0;
  uint32_t childTotal = 0;
  for (uint32_t i = 0; i < branches.GetSize(); ++i) {
    const ProceduralBranch& branch = branches[i];
    EXPECT_EQ(branch.m_usFirstVertex, vertex) << i;
    // Subdivision 4 adds 68, where branch 1 must start; its subdivision 3 adds 36 and puts branch
    // 2 at 104.
    vertex += 4 * (1u << branch.m_usSubdivision) + 4;
    childTotal += branch.m_usChildCount;
    if (i == 0) continue;
    ASSERT_LT(branch.m_iParent, static_cast<int32_t>(i));
    const ProceduralBranch& parent = branches[static_cast<uint32_t>(branch.m_iParent)];
    EXPECT_EQ(branch.m_usDepth, parent.m_usDepth + 1);
    EXPECT_EQ(branch.m_usSubdivision, parent.m_usSubdivision < 2 ? 0 : parent.m_usSubdivision - 1);
    if (branch.m_usDepth == 1) {
      EXPECT_GE(branch.m_usChildCount, 1u);
      EXPECT_LE(branch.m_usChildCount, 3u);
    }
  }
  EXPECT_EQ(childTotal + 1, branches.GetSize());
  EXPECT_EQ(vertex, first.geometry.m_usVertexCount);
  for (uint32_t i = 0; i < 3u * first.geometry.m_usTriangleCount; ++i) {
    ASSERT_LT(first.geometry.m_pusIndices[i], first.geometry.m_usVertexCount);
  }
}

// Count 1 with variance 1 allows 0 to 2 children on the main bolt. The test relies on no
// particular seed: it tries up to 39 and stops at the first that gives none.
TEST(QXProceduralGeometryTest, VarianceAtLeastTheCountAllowsNoChildren) {
  bool sawNone = false;
  for (uint32_t seed = 1; seed < 40 && !sawNone; ++seed) {
    GetSharedRandomNumberGenerator().Seed(seed);
    Bolt bolt;
    ASSERT_TRUE(QXProceduralGeometry::CreateGeometry({2, 1, 1}, bolt.geometry));
    sawNone = bolt.geometry.m_kBranches[0].m_usChildCount == 0;
  }
  EXPECT_TRUE(sawNone);
}

TEST(QXProceduralGeometryTest, SubdivisionOneGivesChildrenOfOneSegment) {
  GetSharedRandomNumberGenerator().Seed(7);
  Bolt bolt;
  ASSERT_TRUE(QXProceduralGeometry::CreateGeometry({1, 2, 0}, bolt.geometry));
  ASSERT_EQ(bolt.geometry.m_kBranches.GetSize(), 5u);  // 2 children, 1 grandchild each
  for (uint32_t i = 1; i < 5; ++i) EXPECT_EQ(bolt.geometry.m_kBranches[i].m_usSubdivision, 0u);
  // Branches are stored depth first: entry 2 is the child of entry 1, not its sibling, so it has
  // no children of its own.
  EXPECT_EQ(bolt.geometry.m_kBranches[1].m_usChildCount, 1u);
  EXPECT_EQ(bolt.geometry.m_kBranches[2].m_usChildCount, 0u);
  EXPECT_EQ(bolt.geometry.m_usVertexCount, 12u + 4 * 8u);
}

TEST(QXProceduralGeometryTest, TipsAndTheMainBoltStartAreTransparent) {
  GetSharedRandomNumberGenerator().Seed(99);
  Bolt bolt;
  ASSERT_TRUE(QXProceduralGeometry::CreateGeometry({3, 2, 0}, bolt.geometry));
  QXProceduralGeometry::UpdateGeometry(Params(), bolt.geometry);
  const ProceduralGeometry& g = bolt.geometry;
  for (uint32_t i = 0; i < g.m_kBranches.GetSize(); ++i) {
    const ProceduralBranch& branch = g.m_kBranches[i];
    const uint32_t n = 1u << branch.m_usSubdivision;
    for (uint32_t corner = 0; corner < 4; ++corner) {
      const uint32_t first = branch.m_usFirstVertex + corner;
      const uint32_t last = branch.m_usFirstVertex + 4 * n + corner;
      // Colours are four floats per vertex with alpha at offset 3. Each tip fades to 0, but only
      // the main bolt also starts at 0; a child starts at full alpha.
      EXPECT_EQ(g.m_pfColors[4 * last + 3], 0.0f) << i;
      EXPECT_EQ(g.m_pfColors[4 * first + 3], branch.m_iParent < 0 ? 0.0f : 1.0f) << i;
      EXPECT_EQ(g.m_pfColors[4 * first], 1.0f);
    }
    // Texture v runs 0 to 1 along the branch.
    EXPECT_EQ(g.m_pfTexCoords[2 * (branch.m_usFirstVertex + 4 * n) + 1], 1.0f);
  }
  // The main bolt starts at the origin and its first section is a cross of the full width.
  EXPECT_EQ(g.m_pfPositions[0], -2.0f);
  EXPECT_EQ(g.m_pfPositions[3], 2.0f);
  EXPECT_EQ(g.m_pfPositions[1], 0.0f);
  EXPECT_GT(g.m_kBound.GetRadius(), 0.0f);
}

TEST(QXProceduralGeometryTest, RescaleScalesAboutTheAxisAndSpreadOneKeepsPositions) {
  GetSharedRandomNumberGenerator().Seed(5);
  Bolt bolt;
  ASSERT_TRUE(QXProceduralGeometry::CreateGeometry({3, 1, 0}, bolt.geometry));
  QXProceduralGeometry::UpdateGeometry(Params(), bolt.geometry);
  const uint32_t floats = 3u * bolt.geometry.m_usVertexCount;
  std::vector<float> before(bolt.geometry.m_pfPositions, bolt.geometry.m_pfPositions + floats);
  const float radius = bolt.geometry.m_kBound.GetRadius();

  LightningParams rescale = Params();
  // With regenerate off and rescale on, the update scales the positions already in the array, so
  // it needs the earlier update to have filled them.
  rescale.m_bRegenerate = false;
  rescale.m_bRescaleInPlace = true;
  rescale.m_fSpreadScale = 1.0f;
  QXProceduralGeometry::UpdateGeometry(rescale, bolt.geometry);
  for (uint32_t i = 0; i < floats; ++i) ASSERT_EQ(bolt.geometry.m_pfPositions[i], before[i]) << i;

  rescale.m_fSpreadScale = 2.0f;
  QXProceduralGeometry::UpdateGeometry(rescale, bolt.geometry);
  EXPECT_FLOAT_EQ(bolt.geometry.m_kBound.GetRadius(), 2.0f * radius);
  // Section 2: its centre moves to twice its offset, y stays.
  const float* p = bolt.geometry.m_pfPositions + 3 * 8;
  const float* q = before.data() + 3 * 8;
  // The midpoint of the old edges is half their sum, and twice that is the plain sum, hence the
  // factor 1 on the right.
  EXPECT_NEAR((p[0] + p[3]) * 0.5f, (q[0] + q[3]) * 1.0f, 1e-4f);
  EXPECT_EQ(p[1], q[1]);

  // With both flags off an update leaves the positions alone, although the spread scale is still
  // 2.
  rescale.m_bRescaleInPlace = false;
  std::vector<float> now(bolt.geometry.m_pfPositions, bolt.geometry.m_pfPositions + floats);
  QXProceduralGeometry::UpdateGeometry(rescale, bolt.geometry);
  for (uint32_t i = 0; i < floats; ++i) ASSERT_EQ(bolt.geometry.m_pfPositions[i], now[i]);
}

TEST(QXProceduralGeometryTest, TriShapeTakesTheGeometry) {
  GetSharedRandomNumberGenerator().Seed(11);
  Bolt bolt;
  ASSERT_TRUE(QXProceduralGeometry::CreateGeometry({2, 1, 0}, bolt.geometry));
  QXProceduralGeometry::UpdateGeometry(Params(), bolt.geometry);
  NiTriShapePtr shape = QXProceduralGeometry::CreateTriShape(bolt.geometry);
  auto* data = static_cast<NiTriShapeData*>(shape->GetModelData());
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->GetVertexCount(), bolt.geometry.m_usVertexCount);
  EXPECT_EQ(data->GetTriangleCount(), bolt.geometry.m_usTriangleCount);
  EXPECT_EQ(data->GetBound(), bolt.geometry.m_kBound);
  EXPECT_EQ(data->GetVertices()[1].x, bolt.geometry.m_pfPositions[3]);
  EXPECT_EQ(data->GetColors()[0].a, 0.0f);
  EXPECT_EQ(data->GetTriList()[2], 4u);
}

TEST(QXProceduralGeometryTest, CopiesShareArraysAndAFilledRecordIsReported) {
  Bolt bolt;
  ASSERT_TRUE(QXProceduralGeometry::CreateGeometry({1, 0, 0}, bolt.geometry));
  ProceduralGeometry copy = bolt.geometry;
  EXPECT_EQ(copy.m_pfPositions, bolt.geometry.m_pfPositions);
  EXPECT_EQ(copy.m_kBranches.GetSize(), 1u);
  // The arrays still belong to the bolt, so the copy gives up ownership before its reset;
  // otherwise both would free them.
  copy.m_bOwnsArrays = false;
  QXProceduralGeometry::ResetGeometry(copy);  // frees nothing
  EXPECT_EQ(copy.m_pfPositions, nullptr);
  EXPECT_EQ(copy.m_kBranches.GetSize(), 1u);

  CullingTest::ReportCapture reports;
  ProceduralGeometry empty;
  QXProceduralGeometry::UpdateGeometry(Params(), empty);
  EXPECT_TRUE(reports.Saw("Geometry resources should already be created"));
}

// The main bolt alone has 4 * 4096 + 4 = 16388 vertices. Its eight children at subdivision 11 have
// 8196 each, 65568 together, which is already more than a 16-bit index can address.
TEST(QXProceduralGeometryTest, TreeBeyondSixteenBitIndicesIsRefused) {
  CullingTest::ReportCapture reports;
  Bolt bolt;
  EXPECT_FALSE(QXProceduralGeometry::CreateGeometry({12, 8, 0}, bolt.geometry));
  EXPECT_EQ(bolt.geometry.m_pfPositions, nullptr);
  EXPECT_EQ(bolt.geometry.m_usVertexCount, 0u);
  EXPECT_TRUE(reports.Saw("Index is out of vertex array bounds"));
}

}  // namespace
