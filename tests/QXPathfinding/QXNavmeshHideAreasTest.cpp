/*
 * Checks that influence falls from the full weight at a sphere's centre or a capsule's axis to
 * zero at the radius, and how the entries combine.
 */
#include "QXPathfinding/QXNavmeshHideAreas.h"

#include <gtest/gtest.h>

namespace {

TEST(QXNavmeshHideAreas, InfluenceFallsToZeroAtTheRadiusOfSpheresAndCapsules) {
  QXNavmeshHideAreas areas;
  QXNavmeshHideAreas::Entry sphere;
  sphere.radius = 10;
  sphere.weight = 2;
  QXNavmeshHideAreas::Entry capsule = sphere;
  capsule.kind = QXNavmeshHideAreas::kCapsule;
  capsule.a = {100, 0, 0};
  capsule.b = {200, 0, 0};
  // The fall is quadratic: at distance 5 of radius 10, 2 * (1 - 0.25) = 1.5. Past its ends a
  // capsule measures from the end point, so x 95 is 5 away.
  struct Case {
    const QXNavmeshHideAreas::Entry* entry;
    NiPoint3 point;
    float influence;
  } const cases[] = {
      {&sphere, {0, 0, 0}, 2},    {&sphere, {5, 0, 0}, 1.5f},   {&sphere, {10, 0, 0}, 0},
      {&capsule, {150, 5, 0}, 1.5f}, {&capsule, {95, 0, 0}, 1.5f}, {&capsule, {210, 0, 0}, 0},
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(c.entry->GetInfluence(c.point), c.influence) << c.point.x;
  areas.m_entries.Add(sphere);
  areas.m_entries.Add(capsule);
  EXPECT_FLOAT_EQ(areas.GetInfluence({150, 5, 0}), 1.5f);
  NiPoint3 centre;
  EXPECT_EQ(areas.GetWeightedCentre({150, 5, 0}, centre), 20.0f);
  // Equal weights average x 0 and x 150, though the sphere has no influence at this point.
  EXPECT_EQ(centre, NiPoint3(75, 0, 0));
}

}  // namespace
