// The compound frustum's op program: building, prethreading and evaluation.

#include <gtest/gtest.h>

#include "CullingTestSupport.h"
#include "QXMain/QXCompoundFrustum.h"
#include "QXMain/QXMultiBoundAABB.h"

namespace {

using CullingTest::ReportCapture;

// A plane set holding the slab x in [lo, hi] (two planes; the rest inactive).
NiFrustumPlanes Slab(float lo, float hi) {
  NiFrustumPlanes planes;
  // A point's distance is the normal times the point minus the constant, positive inside. For the
  // slab 0 to 10 and x = 5, plane 0 gives 5 - 0 = 5 and plane 1 gives -5 + 10 = 5.
  planes.SetPlane(0, NiPlane(NiPoint3(1, 0, 0), lo));
  planes.SetPlane(1, NiPlane(NiPoint3(-1, 0, 0), -hi));
  // Bits 0 and 1 switch on just the two planes set above.
  planes.SetActivePlaneState(0x3);
  return planes;
}

// Evaluates one object with the plane masks saved and restored around it, as a culling pass does.
bool Visible(QXCompoundFrustum& frustum, float x, float radius = 0.5f) {
  // Testing a bound clears the mask bits of planes it lies fully inside. Without the save and
  // restore, the next object would skip those planes and could be accepted wrongly.
  uint32_t state[QXCompoundFrustum::kPlaneStateBufferSize];
  const uint32_t written = frustum.GetActivePlaneState(state, QXCompoundFrustum::kPlaneStateBufferSize);
  const bool visible = frustum.IsBoundVisible(NiBound(NiPoint3(x, 0, 0), radius));
  frustum.SetActivePlaneState(state, written);
  return visible;
}

TEST(QXCompoundFrustum, AnEmptyListAcceptsEverythingButARadiusOfZero) {
  QXCompoundFrustum frustum;
  frustum.Prethread();
  EXPECT_TRUE(frustum.IsPrethreaded());
  EXPECT_TRUE(Visible(frustum, 1000.0f));
  // The zero radius is refused before the op list matters, as the list is empty here.
  EXPECT_FALSE(Visible(frustum, 0.0f, 0.0f));
}

TEST(QXCompoundFrustum, GroupsWithoutTestsAcceptEverything) {
  QXCompoundFrustum frustum;
  frustum.BeginAllGroup();
  frustum.BeginAnyGroup();
  frustum.EndGroup();
  frustum.EndGroup();
  frustum.Prethread();
  // The op count plus one is the accepting end of the program. With four group ops and no test,
  // the start is threaded straight to 5.
  EXPECT_EQ(frustum.GetFirstOp(), frustum.GetOpCount() + 1);
  EXPECT_TRUE(Visible(frustum, -50.0f));
}

TEST(QXCompoundFrustum, ASingleInsideTestAcceptsExactlyTheObjectsInsideItsSet) {
  QXCompoundFrustum frustum;
  frustum.AddTest(QXCompoundFrustum::OP_TEST_INSIDE, Slab(0, 10));
  frustum.Prethread();
  struct Case {
    float x;
    // The radius is 0.5. At x = -0.4 the sphere still reaches into the slab, while at -0.5 it only
    // touches the plane and is rejected; 10.4 and 10.5 mirror this on the other side.
    bool visible;
  } cases[] = {{5, true}, {0.6f, true}, {-0.4f, true}, {-0.5f, false}, {-3, false}, {10.4f, true}, {10.5f, false}};
  for (const Case& c : cases) EXPECT_EQ(Visible(frustum, c.x), c.visible) << c.x;
}

TEST(QXCompoundFrustum, AnAnyGroupOfTwoOccludersRejectsOnlyWhatBothEnclose) {
  QXCompoundFrustum frustum;
  // An any group accepts as soon as one test passes, and an occluder test passes unless the object
  // lies wholly inside its set. At x = 5.2 the sphere covers 4.7 to 5.7: A encloses it, but it
  // sticks out of B at 5, so it stays visible.
  frustum.BeginAnyGroup();
  frustum.AddTest(QXCompoundFrustum::OP_TEST_NOT_OCCLUDED, Slab(0, 10));
  frustum.AddTest(QXCompoundFrustum::OP_TEST_NOT_OCCLUDED, Slab(5, 20));
  frustum.EndGroup();
  frustum.Prethread();
  EXPECT_FALSE(Visible(frustum, 7));   // inside both
  EXPECT_TRUE(Visible(frustum, 2));    // inside A only
  EXPECT_TRUE(Visible(frustum, 15));   // inside B only
  EXPECT_TRUE(Visible(frustum, 5.2f)); // straddles B's edge
  EXPECT_TRUE(Visible(frustum, 40));
}

TEST(QXCompoundFrustum, AnAllGroupNeedsEveryTest) {
  QXCompoundFrustum frustum;
  // The slabs overlap from 5 to 10. The sphere at 7 meets both, the one at 2 fails the second and
  // the one at 15 fails the first.
  frustum.BeginAllGroup();
  frustum.AddTest(QXCompoundFrustum::OP_TEST_INSIDE, Slab(0, 10));
  frustum.AddTest(QXCompoundFrustum::OP_TEST_INSIDE, Slab(5, 20));
  frustum.EndGroup();
  frustum.Prethread();
  EXPECT_TRUE(Visible(frustum, 7));
  EXPECT_FALSE(Visible(frustum, 2));
  EXPECT_FALSE(Visible(frustum, 15));
}

TEST(QXCompoundFrustum, AMaskOfZeroNeverRejectsInsideAndAlwaysOccludes) {
  NiFrustumPlanes none = Slab(0, 10);
  // No plane is left to test. An inside test then finds nothing that rejects the object, and an
  // occluder test finds nothing that puts it outside, so it counts as enclosed.
  none.SetActivePlaneState(0);
  QXCompoundFrustum inside;
  inside.AddTest(QXCompoundFrustum::OP_TEST_INSIDE, none);
  inside.Prethread();
  EXPECT_TRUE(Visible(inside, -100));
  QXCompoundFrustum occluded;
  occluded.AddTest(QXCompoundFrustum::OP_TEST_NOT_OCCLUDED, none);
  occluded.Prethread();
  EXPECT_FALSE(Visible(occluded, -100));
}

TEST(QXCompoundFrustum, PassedPlanesAreClearedAndTheStateSavesAndRestores) {
  QXCompoundFrustum frustum;
  frustum.AddTest(QXCompoundFrustum::OP_TEST_INSIDE, Slab(0, 10));
  frustum.Prethread();
  uint32_t state[QXCompoundFrustum::kPlaneStateBufferSize];
  const uint32_t written = frustum.GetActivePlaneState(state, QXCompoundFrustum::kPlaneStateBufferSize);
  // One leading slot plus one mask for the single plane set.
  EXPECT_EQ(written, 2u);
  EXPECT_TRUE(frustum.IsBoundVisible(NiBound(NiPoint3(5, 0, 0), 0.5f)));
  // The sphere from 4.5 to 5.5 lies fully inside both planes, so both bits are cleared and the
  // mask goes from 3 to 0.
  EXPECT_EQ(frustum.GetPlaneSet(0).m_kPlanes.GetActivePlaneState(), 0u);
  frustum.SetActivePlaneState(state, written);
  EXPECT_EQ(frustum.GetPlaneSet(0).m_kPlanes.GetActivePlaneState(), 3u);
}

TEST(QXCompoundFrustum, ASmallStateBufferKeepsCapacityMinusOneSets) {
  QXCompoundFrustum frustum;
  for (int i = 0; i < 5; ++i) frustum.AddTest(QXCompoundFrustum::OP_TEST_INSIDE, Slab(0, 10));
  uint32_t state[3] = {};
  // Three slots hold the leading one and two masks. The other three of the five sets are not
  // saved, so callers need a buffer large enough for all their sets.
  EXPECT_EQ(frustum.GetActivePlaneState(state, 3), 3u);
  EXPECT_EQ(state[1], 3u);
  EXPECT_EQ(state[2], 3u);
}

TEST(QXCompoundFrustum, PrethreadingTwiceChangesNothingAndAppendingRequiresANewPrethread) {
  QXCompoundFrustum frustum;
  frustum.AddTest(QXCompoundFrustum::OP_TEST_INSIDE, Slab(0, 10));
  frustum.Prethread();
  // Taken as a copy, so the second Prethread cannot change the values it is compared with.
  const QXCompoundFrustum::Op first = frustum.GetOp(0);
  frustum.Prethread();
  EXPECT_EQ(frustum.GetOp(0).m_iTrue, first.m_iTrue);
  EXPECT_EQ(frustum.GetOp(0).m_iFalse, first.m_iFalse);

  QXCompoundFrustum other;
  other.AddTest(QXCompoundFrustum::OP_TEST_INSIDE, Slab(5, 20));
  frustum.Append(other);
  EXPECT_FALSE(frustum.IsPrethreaded());
  // A test fills two slots, its code and the index of its plane set. The appended test sits in
  // slots 2 and 3, and its index 0 becomes 1 because the list already owned one set.
  EXPECT_EQ(frustum.GetOp(3).m_iCode, 1);  // the appended operand moved past the old set
  {
    ReportCapture capture;
    EXPECT_TRUE(Visible(frustum, 2));
    EXPECT_TRUE(capture.Saw("QXCompoundFrustum : Attempting to process with a non pre-threaded op list"));
  }
  frustum.Prethread();
  // At top level a test ends the program either way: the first one decides.
  EXPECT_TRUE(Visible(frustum, 2));
  // 15 lies inside the second slab, but the first test has already ended the program with a
  // rejection.
  EXPECT_FALSE(Visible(frustum, 15));
  // With four ops, 5 is the accepting end and 6 the rejecting one.
  EXPECT_EQ(frustum.GetOp(0).m_iTrue, frustum.GetOpCount() + 1);
  EXPECT_EQ(frustum.GetOp(0).m_iFalse, frustum.GetOpCount() + 2);
}

TEST(QXCompoundFrustum, MismatchedGroupsEmptyTheList) {
  ReportCapture capture;
  QXCompoundFrustum frustum;
  // This group is not closed, which Prethread can tell only once it has gone through the whole
  // list.
  frustum.BeginAllGroup();
  frustum.AddTest(QXCompoundFrustum::OP_TEST_INSIDE, Slab(0, 10));
  frustum.Prethread();
  EXPECT_TRUE(capture.Saw("QXCompoundFrustum : prethread : failed, mismatched groups"));
  EXPECT_EQ(frustum.GetOpCount(), 0);
  // After the failure the list is empty, and an empty list accepts the object although it lies far
  // outside the slab.
  EXPECT_TRUE(Visible(frustum, -100));
}

TEST(QXCompoundFrustum, RemoveEmptyGroupsAndOpenAnyGroupEditTheCodes) {
  QXCompoundFrustum frustum;
  frustum.BeginAnyGroup();
  frustum.AddTest(QXCompoundFrustum::OP_TEST_NOT_OCCLUDED, Slab(0, 10));
  frustum.BeginAllGroup();
  frustum.EndGroup();
  frustum.EndGroup();
  frustum.RemoveEmptyGroups();
  // Six slots shrink to four: the begin, the test with its set index, and the end. The inner pair
  // without tests is gone.
  ASSERT_EQ(frustum.GetOpCount(), 4);
  EXPECT_EQ(frustum.GetOp(3).m_iCode, QXCompoundFrustum::OP_END_GROUP);
  // Drops the closing op, so that further tests can be added to the same group.
  frustum.OpenAnyGroup();  // the leading group closes at the end: re-opened
  EXPECT_EQ(frustum.GetOpCount(), 3);
  frustum.OpenAnyGroup();  // now unclosed: wrapped in a new one
  EXPECT_EQ(frustum.GetOpCount(), 4);
  EXPECT_EQ(frustum.GetOp(0).m_iCode, QXCompoundFrustum::OP_BEGIN_ANY);
  EXPECT_EQ(frustum.GetOp(1).m_iCode, QXCompoundFrustum::OP_BEGIN_ANY);
}

TEST(QXCompoundFrustum, MultiboundShapesAreTestedWithTheirOwnPlaneTests) {
  QXCompoundFrustum frustum;
  frustum.AddTest(QXCompoundFrustum::OP_TEST_INSIDE, Slab(0, 10));
  frustum.Prethread();
  // The box is given as centre and half extents. The first covers x from -2.5 to 0.5 and reaches
  // into the slab; the second ends at -1.5 and stays outside.
  EXPECT_TRUE(frustum.IsShapeVisible(QXMultiBoundAABB(NiPoint3(-1, 0, 0), NiPoint3(1.5f, 1, 1))));
  EXPECT_FALSE(frustum.IsShapeVisible(QXMultiBoundAABB(NiPoint3(-3, 0, 0), NiPoint3(1.5f, 1, 1))));
}

TEST(QXCompoundFrustum, ThePoolHandsOutFrustumsAndTakesThemBack) {
  QXCompoundFrustum* a = QXCompoundFrustum::Acquire();
  QXCompoundFrustum* b = QXCompoundFrustum::Acquire();
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a, b);
  // Each acquired frustum goes back once, and releasing null is allowed.
  QXCompoundFrustum::ReleaseToPool(a);
  QXCompoundFrustum::ReleaseToPool(b);
  QXCompoundFrustum::ReleaseToPool(nullptr);
}

}  // namespace
