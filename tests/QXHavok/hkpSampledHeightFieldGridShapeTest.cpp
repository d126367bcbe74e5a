// The height field's grid shape against a Bullet triangle tree of the same
// triangles: the same welding to the bit, the same triangles under a box and
// the same ray hits.

#include "Platform/Havok/hkpSampledHeightFieldGridShape.h"

#include <gtest/gtest.h>

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <btBulletDynamicsCommon.h>

#include <bit>
#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "Platform/Havok/hkpSampledHeightFieldShape.h"

namespace {

// A 17 x 17 field of given heights, split either way.
class GridTestField : public hkpSampledHeightFieldShape {
 public:
  GridTestField(std::function<float(int, int)> height, bool flip)
      : hkpSampledHeightFieldShape(hkpSampledHeightFieldBaseCinfo{{1.8f, 0.5f, 1.8f, 0.0f}, 17, 17, -100.0f, 100.0f, false}),
        m_height(std::move(height)),
        m_flip(flip) {}
  // Computed anew at each call, so the function must return the same height for the same point
  // each time; otherwise the two shapes would be built over different surfaces.
  float getHeightAt(int32_t x, int32_t z) const override { return m_height(x, z); }
  bool getTriangleFlip() const override { return m_flip; }

 private:
  std::function<float(int, int)> m_height;
  bool m_flip;
};

// The grid shape and Bullet's tree over the same triangles.
struct GridAndTree {
  // Declared before the grid that is built from it, so it is destroyed after it. The mesh stands
  // before the tree for the same reason, as the tree only points to it.
  std::shared_ptr<hkpTriSampledHeightFieldCollection> collection;
  std::unique_ptr<hkpSampledHeightFieldGridShape> grid;
  // The arguments choose 32-bit indices and three-component vertices.
  btTriangleMesh mesh{true, false};
  std::unique_ptr<btBvhTriangleMeshShape> tree;
  GridAndTree(std::function<float(int, int)> height, bool flip) {
    collection = std::make_shared<hkpTriSampledHeightFieldCollection>(
        std::make_shared<GridTestField>(std::move(height), flip), 0.005f);
    grid = std::make_unique<hkpSampledHeightFieldGridShape>(*collection);
    // Adding in the collection's order makes a triangle's index in the mesh equal to its index in
    // the collection. The tests rely on this when they compare the two shapes index by index.
    for (int32_t i = 0; i < collection->getNumTriangles(); ++i) {
      hkVector4 a, b, c;
      collection->getTriangle(i, a, b, c);
      // The last argument turns off merging of equal vertices, so each triangle brings its own
      // three corners and Bullet has to find shared ones by distance.
      mesh.addTriangle(btVector3(a.x, a.y, a.z), btVector3(b.x, b.y, b.z), btVector3(c.x, c.y, c.z), false);
    }
    // Bullet builds the tree in this constructor, so all triangles must be in the mesh by now. The
    // two flags ask for quantized bounds and for the tree to be built at once.
    tree = std::make_unique<btBvhTriangleMeshShape>(&mesh, true, true);
  }
};

// Gathers indices in a set, so the order in which a shape visits its triangles does not matter to
// the comparison.
struct Reported : btTriangleCallback {
  void processTriangle(btVector3* corners, int part, int index) override {
    EXPECT_EQ(part, 0);
    EXPECT_TRUE(corners != nullptr);
    triangles.insert(index);
  }
  std::set<int> triangles;
};

// The ridge climbs by 9 a column to 72 at x = 8 and falls back to 0 at x = 16. The random field is
// a fixed formula from -30 to 30, so it repeats: (0, 0) gives -30 and (1, 0) gives 20, as 7919 %
// 61 is 50.
const struct {
  const char* name;
  std::function<float(int, int)> height;
} kFields[] = {
    {"rolling", [](int x, int z) { return 40.0f * std::sin(0.7f * float(x)) * std::cos(0.4f * float(z)); }},
    {"flat", [](int, int) { return 3.0f; }},
    {"ridge", [](int x, int) { return 9.0f * float(x < 8 ? x : 16 - x); }},
    {"random", [](int x, int z) { return float((x * 7919 + z * 104729) % 61) - 30.0f; }},
};

}  // namespace

// Also with an equal-vertex distance near the grid's spacing (points 1.8
// apart, squared 3.24), where shared corners are found by distance again.
TEST(hkpSampledHeightFieldGridShape, WeldsEveryEdgeAsBulletWeldsTheSameTrianglesToTheBit) {
  const float defaultThreshold = btTriangleInfoMap().m_equalVertexThreshold;
  // The threshold is compared with squared distances: 3.0 is still below 3.24, so neighbouring
  // grid points stay distinct.
  for (const float threshold : {defaultThreshold, 1.0f, 3.0f}) {
    for (const auto& field : kFields) {
      for (const bool flip : {false, true}) {
        GridAndTree shapes(field.height, flip);
        btTriangleInfoMap fromGrid;
        btTriangleInfoMap fromTree;
        // Set before either map is filled, since the threshold is read while the edges are
        // matched.
        fromGrid.m_equalVertexThreshold = fromTree.m_equalVertexThreshold = threshold;
        shapes.grid->computeWeldingInfo(&fromGrid);
        btGenerateInternalEdgeInfo(shapes.tree.get(), &fromTree);
        if (threshold == defaultThreshold) {
          // 17 points a side make 16 x 16 cells of two triangles each, 512 in all. For the other
          // thresholds only equal counts are required.
          ASSERT_EQ(fromGrid.size(), 512) << field.name << flip;
          ASSERT_EQ(fromTree.size(), 512);
        }
        ASSERT_EQ(fromGrid.size(), fromTree.size()) << field.name << flip << " " << threshold;
        EXPECT_EQ(shapes.grid->getTriangleInfoMap(), &fromGrid);
        ASSERT_NE(shapes.grid->getWeldingCarrier(), nullptr);
        for (int index = 0; index < 512; ++index) {
          // Bullet's key combines part and triangle index; with the single part 0 it is the index
          // itself.
          const btTriangleInfo* grid = fromGrid.find(btHashInt(index));
          const btTriangleInfo* tree = fromTree.find(btHashInt(index));
          ASSERT_EQ(grid != nullptr, tree != nullptr) << index << " " << threshold;
          if (threshold == defaultThreshold) ASSERT_TRUE(grid != nullptr) << index;
          if (grid == nullptr) continue;
          EXPECT_EQ(grid->m_flags, tree->m_flags) << field.name << flip << " " << index << " " << threshold;
          // Comparing the bits is stricter than comparing floats: 0.0 and -0.0 would count as
          // different.
          EXPECT_EQ(std::bit_cast<uint32_t>(grid->m_edgeV0V1Angle), std::bit_cast<uint32_t>(tree->m_edgeV0V1Angle)) << index;
          EXPECT_EQ(std::bit_cast<uint32_t>(grid->m_edgeV1V2Angle), std::bit_cast<uint32_t>(tree->m_edgeV1V2Angle)) << index;
          EXPECT_EQ(std::bit_cast<uint32_t>(grid->m_edgeV2V0Angle), std::bit_cast<uint32_t>(tree->m_edgeV2V0Angle)) << index;
        }
      }
    }
  }
}

TEST(hkpSampledHeightFieldGridShape, ABoxGetsTheTrianglesUnderItAndARayTheTreesHit) {
  GridAndTree shapes(kFields[0].height, false);
  btTransform identity;
  identity.setIdentity();
  btVector3 gridLow, gridHigh, treeLow, treeHigh;
  // Both margins must be equal, because the margin widens the bounds compared below.
  shapes.grid->setMargin(0.005f);
  shapes.tree->setMargin(0.005f);
  shapes.grid->getAabb(identity, gridLow, gridHigh);
  shapes.tree->getAabb(identity, treeLow, treeHigh);
  EXPECT_EQ(gridLow, treeLow);
  EXPECT_EQ(gridHigh, treeHigh);
  // Boxes inside, across lines, on a vertex, outside and beyond the field's edges.
  const std::pair<btVector3, btVector3> boxes[] = {
      {{2.0f, -50.0f, 2.0f}, {3.0f, 50.0f, 3.0f}},     {{3.6f, -50.0f, 3.6f}, {3.6f, 50.0f, 3.6f}},
      {{0.0f, -50.0f, 0.0f}, {28.8f, 50.0f, 28.8f}},   {{-5.0f, -50.0f, -5.0f}, {0.5f, 50.0f, 40.0f}},
      {{10.0f, 30.0f, 10.0f}, {20.0f, 31.0f, 20.0f}},  {{40.0f, -50.0f, 40.0f}, {50.0f, 50.0f, 50.0f}},
      {{5.0f, 100.0f, 5.0f}, {6.0f, 101.0f, 6.0f}},
  };
  for (const auto& [low, high] : boxes) {
    Reported fromGrid, fromTree;
    shapes.grid->processAllTriangles(&fromGrid, low, high);
    shapes.tree->processAllTriangles(&fromTree, low, high);
    // The tree's quantized bounds may add neighbours: only those truly under the box count.
    std::set<int> under;
    for (int index : fromTree.triangles) {
      btVector3 corners[3];
      shapes.grid->getTriangle(index, corners);
      btVector3 triangleLow = corners[0], triangleHigh = corners[0];
      for (const btVector3& corner : corners) triangleLow.setMin(corner), triangleHigh.setMax(corner);
      // Touching bounds count as overlap, so the box of no width at x = z = 3.6, which is grid
      // point (2, 2), still collects the triangles around that vertex.
      if (TestAabbAgainstAabb2(triangleLow, triangleHigh, low, high)) under.insert(index);
    }
    EXPECT_EQ(fromGrid.triangles, under) << low.x() << " " << high.x();
  }
  // Rays down at scattered points, at a vertex and along a line, and a slanted one.
  std::mt19937 random(3);
  // 28.8 is 16 cells of 1.8, the full width of the field. The generator's seed is fixed, so a
  // failing ray can be repeated.
  std::uniform_real_distribution<float> along(0.0f, 28.8f);
  std::vector<std::pair<btVector3, btVector3>> rays = {
      {{3.6f, 80.0f, 5.4f}, {3.6f, -80.0f, 5.4f}}, {{1.8f, 80.0f, 7.0f}, {1.8f, -80.0f, 7.0f}},
      {{-4.0f, 60.0f, -4.0f}, {30.0f, -60.0f, 25.0f}}, {{40.0f, 80.0f, 5.0f}, {40.0f, -80.0f, 5.0f}}};
  for (int i = 0; i < 50; ++i) {
    const float x = along(random), z = along(random);
    rays.push_back({{x, 80.0f, z}, {x, -80.0f, z}});
  }
  btCollisionObject gridObject, treeObject;
  gridObject.setCollisionShape(shapes.grid.get());
  treeObject.setCollisionShape(shapes.tree.get());
  btTransform from, to;
  for (const auto& [start, end] : rays) {
    from.setIdentity(), to.setIdentity();
    from.setOrigin(start), to.setOrigin(end);
    btCollisionWorld::ClosestRayResultCallback gridHit(start, end), treeHit(start, end);
    btCollisionWorld::rayTestSingle(from, to, &gridObject, shapes.grid.get(), identity, gridHit);
    btCollisionWorld::rayTestSingle(from, to, &treeObject, shapes.tree.get(), identity, treeHit);
    // Stops at the first disagreement. Where both rays miss, as at x = 40, both fractions keep
    // their starting value of 1 and the next check passes.
    ASSERT_EQ(gridHit.hasHit(), treeHit.hasHit()) << start.x() << " " << start.z();
    // The fraction is the share of the ray travelled before the hit: from 80 down to -80, a
    // surface at height 0 gives 80 / 160 = 0.5.
    EXPECT_EQ(std::bit_cast<uint32_t>(gridHit.m_closestHitFraction), std::bit_cast<uint32_t>(treeHit.m_closestHitFraction))
        << start.x() << " " << start.z();
  }
}
