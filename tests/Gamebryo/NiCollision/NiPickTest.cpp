// Ray picking: traversal, triangle tests, sorting and record reuse.

#include <gtest/gtest.h>

#include <cmath>

#include "Gamebryo/CoreLibs/NiCollision/NiCollisionTraversals.h"
#include "Gamebryo/CoreLibs/NiCollision/NiPick.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiParticleSystem.h"
#include "Platform/Gamebryo/NiSwitchNode.h"
#include "Platform/Gamebryo/NiTriShape.h"
#include "Platform/Gamebryo/NiTriShapeData.h"

namespace {

// A unit-sized square in the plane y = at, facing -Y (towards a ray going +Y), as two triangles.
NiPointer<NiTriShape> MakeSquare(float at, const char* name, float x = 0.0f) {
  // Both triangles share the diagonal from vertex 0 to vertex 2, where x offset and z are equal. A
  // ray through the centre meets that shared edge, while one at (0.2, 0.5) lies clearly inside the
  // second triangle. The index order sets the facing: reversing it would turn the square towards
  // +Y.
  const NiPoint3 vertices[4] = {{x - 1, at, -1}, {x + 1, at, -1}, {x + 1, at, 1}, {x - 1, at, 1}};
  const uint16_t triangles[6] = {0, 1, 2, 0, 2, 3};
  NiTriShapeDataPtr data = new NiTriShapeData;
  data->SetData(4, vertices, nullptr, nullptr, nullptr, 0);
  data->SetTriangles(2, triangles);
  NiPointer<NiTriShape> shape = static_cast<NiTriShape*>(NiTriShape::CreateObject());
  shape->SetModelData(data);
  shape->SetName(name);
  return shape;
}

// The children are attached in the order 30, 10, 20, so traversal order and distance order differ
// and a test can tell which one it got. The square "aside" is as far away as "middle" but 50 units
// to the side, out of reach of rays near x = 0. Update must run before picking, as it brings the
// world transforms and bounds up to date.
NiNodePtr MakeScene() {
  NiNodePtr root = new NiNode;
  root->AttachChild(MakeSquare(30, "far"));
  root->AttachChild(MakeSquare(10, "near"));
  root->AttachChild(MakeSquare(20, "middle"));
  root->AttachChild(MakeSquare(20, "aside", 50));
  root->Update(0.0f);
  return root;
}

// The text belongs to the picked object, so it is valid while that object and its name last. The
// index isn't checked here, which is why the tests assert the record count first.
const char* NameOf(const NiPick& pick, uint32_t index) { return pick.GetResults().GetAt(index)->GetAVObject()->GetName().c_str(); }

// The ray passes through three squares and misses "aside". The direction has length 1, so the
// recorded distance is in world units: 10 for the square at y = 10.
TEST(NiPick, OverlappingTrianglesComeBackNearestFirst) {
  NiNodePtr root = MakeScene();
  NiPick pick(0, 8);
  pick.SetRoot(root);
  pick.SetReturnNormal(true);
  ASSERT_TRUE(pick.PickObjects(NiPoint3(0.2f, 0, 0.3f), NiPoint3(0, 1, 0)));
  ASSERT_EQ(pick.GetResults().GetValidCount(), 3u);
  EXPECT_STREQ(NameOf(pick, 0), "near");
  EXPECT_STREQ(NameOf(pick, 1), "middle");
  EXPECT_STREQ(NameOf(pick, 2), "far");
  const NiPick::Record* first = pick.GetResults().GetAt(0);
  EXPECT_FLOAT_EQ(first->GetDistance(), 10.0f);
  EXPECT_NEAR(first->GetIntersection().x, 0.2f, 1e-5f);
  EXPECT_NEAR(first->GetIntersection().y, 10.0f, 1e-5f);
  // The absolute value leaves the sign open: the normal has to lie along Y, whichever way it
  // points.
  EXPECT_NEAR(std::fabs(first->GetNormal().y), 1.0f, 1e-5f);
}

// Without sorting the search can end at the first hit, which is "far" as the first child attached.
// With sorting it has to look at the later hits as well and keep the closest, so the same ray
// gives "near".
TEST(NiPick, FindFirstStopsEarlyWithoutSortAndKeepsTheClosestWithIt) {
  NiNodePtr root = MakeScene();
  NiPick pick;
  pick.SetRoot(root);
  pick.SetPickType(NiPick::FIND_FIRST);
  pick.SetSortType(NiPick::NO_SORT);
  ASSERT_TRUE(pick.PickObjects(NiPoint3(0, 0, 0), NiPoint3(0, 1, 0)));
  ASSERT_EQ(pick.GetResults().GetValidCount(), 1u);
  EXPECT_STREQ(NameOf(pick, 0), "far");  // the first in traversal order
  pick.SetSortType(NiPick::SORT);
  // Append is off by default, so this run replaces the earlier result and the count stays 1.
  ASSERT_TRUE(pick.PickObjects(NiPoint3(0, 0, 0), NiPoint3(0, 1, 0)));
  ASSERT_EQ(pick.GetResults().GetValidCount(), 1u);
  EXPECT_STREQ(NameOf(pick, 0), "near");
}

// In bound mode no triangles are tested. FIND_FIRST is satisfied by the root's own bound and gets
// no further, while FIND_ALL goes down and records the three squares whose bounds the ray enters.
// The hits stay in traversal order, although a default pick in triangle mode sorts them.
TEST(NiPick, BoundModeRecordsTheRootNodeForFindFirstAndDoesNotSort) {
  NiNodePtr root = MakeScene();
  root->SetName("root");
  NiPick pick;
  pick.SetRoot(root);
  pick.SetIntersectType(NiPick::BOUND_INTERSECT);
  pick.SetPickType(NiPick::FIND_FIRST);
  ASSERT_TRUE(pick.PickObjects(NiPoint3(0, 0, 0), NiPoint3(0, 1, 0)));
  ASSERT_EQ(pick.GetResults().GetValidCount(), 1u);
  EXPECT_STREQ(NameOf(pick, 0), "root");
  pick.SetPickType(NiPick::FIND_ALL);
  ASSERT_TRUE(pick.PickObjects(NiPoint3(0, 0, 0), NiPoint3(0, 1, 0)));
  ASSERT_EQ(pick.GetResults().GetValidCount(), 3u);
  EXPECT_STREQ(NameOf(pick, 0), "far");  // traversal order
}

TEST(NiPick, MissesAndNullRootsGiveNothing) {
  NiPick pick;
  // A pick without a root answers false, so callers needn't check for one first.
  EXPECT_FALSE(pick.PickObjects(NiPoint3::ZERO, NiPoint3(0, 1, 0)));
  NiNodePtr root = MakeScene();
  pick.SetRoot(root);
  EXPECT_FALSE(pick.PickObjects(NiPoint3(0, 0, 0), NiPoint3(0, -1, 0)));
  EXPECT_EQ(pick.GetResults().GetValidCount(), 0u);
  // The flag is added to the existing ones to leave them intact. Set on the root it takes the
  // whole subtree out of the search: the same ray finds squares without it.
  root->SetFlags(root->GetFlags() | NiCollisionTraversals::kExcludeFromPickingFlag);
  EXPECT_FALSE(pick.PickObjects(NiPoint3(0, 0, 0), NiPoint3(0, 1, 0)));
}

// From inside the sphere the direction doesn't matter. From y = -1000 heading further away, the
// line would meet the sphere behind the origin, which doesn't count as a hit.
TEST(NiPick, AnOriginInsideABoundAlwaysEntersIt) {
  NiNodePtr root = MakeScene();
  EXPECT_TRUE(NiCollisionTraversals::RayHitsBound(*root, root->GetWorldBound().GetCenter(), NiPoint3(0, 0, 1)));
  EXPECT_FALSE(NiCollisionTraversals::RayHitsBound(*root, NiPoint3(0, -1000, 0), NiPoint3(0, -1, 0)));
}

// The triangle lies in the plane y = 5 and is approached from y = 0 and from y = 10, so both
// distances are 5. The bool argument asks for front faces alone.
TEST(NiPick, BackFacesAreHitOnlyWhenFrontOnlyIsOffAndEdgeOnNever) {
  NiPoint3 point;
  float t = 0, u = 0, v = 0;
  const NiPoint3 p0(-1, 5, -1), p1(1, 5, -1), p2(0, 5, 1);
  const NiPoint3 origin(0, 0, 0), towards(0, 1, 0), away(0, -1, 0);
  const bool fromOneSide = NiCollisionTraversals::IntersectRayTriangle(origin, towards, p0, p1, p2, true, point, t, u, v);
  const bool fromOther = NiCollisionTraversals::IntersectRayTriangle(NiPoint3(0, 10, 0), away, p0, p1, p2, true, point, t, u, v);
  // Comparing the two results requires one hit and one miss without tying the test to a winding
  // direction.
  EXPECT_NE(fromOneSide, fromOther);  // exactly one side is the front
  EXPECT_TRUE(NiCollisionTraversals::IntersectRayTriangle(origin, towards, p0, p1, p2, false, point, t, u, v));
  EXPECT_TRUE(NiCollisionTraversals::IntersectRayTriangle(NiPoint3(0, 10, 0), away, p0, p1, p2, false, point, t, u, v));
  EXPECT_FLOAT_EQ(t, 5.0f);
  // This ray runs within the triangle's plane and crosses its area, yet it is rejected even with
  // both sides allowed, because a parallel ray has no single point of intersection.
  EXPECT_FALSE(NiCollisionTraversals::IntersectRayTriangle(NiPoint3(-5, 5, 0), NiPoint3(1, 0, 0), p0, p1, p2, false,
                                                           point, t, u, v));
}

// The sort isn't stable. Moving "third" to the front exchanges it with "first", which lands at the
// end, and the two records at distance 1 are then left as they are. Code that needs ties in
// insertion order can't rely on it.
TEST(NiPick, EqualDistancesAreNeverExchangedWithEachOther) {
  NiNodePtr first = new NiNode, second = new NiNode, third = new NiNode;
  NiPick::Results results(0, 2);
  results.AddRecord(first)->SetDistance(1);
  results.AddRecord(second)->SetDistance(1);
  results.AddRecord(third)->SetDistance(0);
  results.SortByDistance();
  EXPECT_EQ(results.GetAt(0)->GetAVObject(), third);
  EXPECT_EQ(results.GetAt(1)->GetAVObject(), second);
  EXPECT_EQ(results.GetAt(2)->GetAVObject(), first);
  // The list starts with room for 0 and grows by 2, so the third record takes it from 2 to 4.
  EXPECT_EQ(results.GetCapacity(), 4u);
}

// The used size counts the records that exist, the valid count those filled by the current
// results. A new run resets the valid count and fills the old records again, so a record pointer
// kept from an earlier run may show a different hit.
TEST(NiPick, ASecondRunReusesRecordsAndAppendAddsAfterThem) {
  NiNodePtr root = MakeScene();
  NiPick pick;
  pick.SetRoot(root);
  const NiPoint3 offDiagonal(0.2f, 0, 0.5f);  // one triangle of each square
  ASSERT_TRUE(pick.PickObjects(offDiagonal, NiPoint3(0, 1, 0)));
  EXPECT_EQ(pick.GetResults().GetUsedSize(), 3u);
  ASSERT_TRUE(pick.PickObjects(offDiagonal, NiPoint3(0, 1, 0)));
  EXPECT_EQ(pick.GetResults().GetValidCount(), 3u);
  EXPECT_EQ(pick.GetResults().GetUsedSize(), 3u);  // no new records
  // The last argument keeps the three earlier hits and adds the one on "aside". Sorting the joined
  // list gives 10, 20, 20, 30, which puts the new hit before "far".
  ASSERT_TRUE(pick.PickObjects(NiPoint3(50.2f, 0, 0.5f), NiPoint3(0, 1, 0), true));
  EXPECT_EQ(pick.GetResults().GetValidCount(), 4u);
  EXPECT_STREQ(NameOf(pick, 2), "aside");  // the whole list is sorted again
  EXPECT_STREQ(NameOf(pick, 3), "far");
}

// The inactive child is the nearer one, so it would come first if both were searched.
TEST(NiPick, ASwitchNodeIsSearchedThroughItsActiveChild) {
  NiPointer<NiSwitchNode> switchNode = static_cast<NiSwitchNode*>(NiSwitchNode::CreateObject());
  switchNode->AttachChild(MakeSquare(10, "zero"));
  switchNode->AttachChild(MakeSquare(20, "one"));
  switchNode->SetIndex(1);
  switchNode->Update(0.0f);
  // Set after Update so that the bound stays as given. It spans y from -5 to 35 and holds both
  // squares, so the result depends on the active index and not on the bound test.
  switchNode->SetWorldBound(NiBound(NiPoint3(0, 15, 0), 20));
  NiPick pick;
  pick.SetRoot(switchNode);
  ASSERT_TRUE(pick.PickObjects(NiPoint3(0.2f, 0, 0.5f), NiPoint3(0, 1, 0)));
  ASSERT_EQ(pick.GetResults().GetValidCount(), 1u);
  EXPECT_STREQ(NameOf(pick, 0), "one");
}

// The return value speaks for triangle hits alone. A particle hit adds a record while PickObjects
// still answers false, so a caller interested in particles has to look at the results as well.
TEST(NiPick, AParticleSystemHitIsRecordedButDoesNotCountOnlyWhenParticlePickingIsOn) {
  NiNodePtr root = new NiNode;
  NiPointer<NiParticleSystem> particles = new NiParticleSystem;
  particles->SetName("sparks");
  particles->SetTranslate(NiPoint3(0, 10, 0));
  root->AttachChild(particles);
  root->Update(0.0f);
  // The system has no particles to give it a size, so its bound and the root's are set by hand,
  // after Update so that it can't replace them.
  particles->SetWorldBound(NiBound(NiPoint3(0, 10, 0), 3));
  root->SetWorldBound(NiBound(NiPoint3(0, 10, 0), 3));
  NiPick pick(0, 8);
  pick.SetRoot(root);

  EXPECT_FALSE(pick.PickObjects(NiPoint3::ZERO, NiPoint3(0, 1, 0)));
  EXPECT_EQ(pick.GetResults().GetValidCount(), 0u);  // off by default

  // This switch is static and applies to every pick in the process, so it is turned off again at
  // the end of the test.
  NiCollisionTraversals::SetPickParticles(true);
  EXPECT_FALSE(pick.PickObjects(NiPoint3::ZERO, NiPoint3(0, 1, 0)));
  ASSERT_EQ(pick.GetResults().GetValidCount(), 1u);
  const NiPick::Record* record = pick.GetResults().GetAt(0);
  EXPECT_STREQ(NameOf(pick, 0), "sparks");
  // The distance is to the centre of the bound at y = 10, not to its near surface at y = 7.
  EXPECT_FLOAT_EQ(record->GetDistance(), 10.0f);
  EXPECT_FLOAT_EQ(record->GetIntersection().y, 10.0f);

  // A system behind the ray's origin (the origin inside its bound) gives nothing.
  EXPECT_FALSE(pick.PickObjects(NiPoint3(0, 12, 0), NiPoint3(0, 1, 0)));
  EXPECT_EQ(pick.GetResults().GetValidCount(), 0u);

  // With a triangle hit beside it the pick succeeds and both records come back, nearest first.
  root->AttachChild(MakeSquare(5, "near"));
  root->Update(0.0f);
  // The bounds are set again because Update ran once more. The root's now spans y from -5 to 15,
  // which takes in both the square at 5 and the particles at 10.
  particles->SetWorldBound(NiBound(NiPoint3(0, 10, 0), 3));
  root->SetWorldBound(NiBound(NiPoint3(0, 5, 0), 10));
  EXPECT_TRUE(pick.PickObjects(NiPoint3(0.2f, 0, 0.3f), NiPoint3(0, 1, 0)));
  ASSERT_EQ(pick.GetResults().GetValidCount(), 2u);
  EXPECT_STREQ(NameOf(pick, 0), "near");
  EXPECT_STREQ(NameOf(pick, 1), "sparks");
  NiCollisionTraversals::SetPickParticles(false);
}

}  // namespace
