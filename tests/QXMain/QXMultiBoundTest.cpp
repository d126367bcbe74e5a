// Multibound shapes (box, oriented box, sphere, capsule) and multibound nodes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "CullingTestSupport.h"
#include "Platform/Gamebryo/NiCloningProcess.h"
#include "Platform/Gamebryo/NiLines.h"
#include "Platform/Gamebryo/NiStream.h"
#include "Platform/Gamebryo/NiVisibleArray.h"
#include "QXMain/QXCullingProcess.h"
#include "QXMain/QXMultiBound.h"
#include "QXMain/QXMultiBoundCapsule.h"
#include "QXMain/QXMultiBoundNode.h"
#include "QXMain/QXMultiBoundOBB.h"
#include "QXMain/QXMultiBoundSphere.h"
#include "QXMain/QXStream.h"

namespace {

using CullingTest::MakeCamera;
using CullingTest::MakeShape;
using CullingTest::ReportCapture;

// A plane set of one plane: the half space z >= 0.
NiFrustumPlanes AboveGround() {
  NiFrustumPlanes planes;
  planes.SetPlane(0, NiPlane(NiPoint3(0, 0, 1), 0.0f));
  // The state is a bit mask, and 1 turns on plane 0 alone. The other planes were given no values
  // here, so they must stay out of the tests.
  planes.SetActivePlaneState(1);
  return planes;
}

NiMatrix3 RotationAboutZ(float radians) {
  const float c = std::cos(radians), s = std::sin(radians);
  // The three points are the rows of the matrix. A quarter turn therefore takes (1, 0, 0) to (0,
  // 1, 0), which the transform test below relies on.
  return NiMatrix3(NiPoint3(c, -s, 0), NiPoint3(s, c, 0), NiPoint3(0, 0, 1));
}

std::vector<uint8_t> Save(NiObject* object) {
  NiStream stream;
  stream.InsertObject(object);
  char* buffer = nullptr;
  uint32_t size = 0;
  // EXPECT is used because an ASSERT cannot stand in a function that returns a value.
  EXPECT_TRUE(stream.SaveToBuffer(buffer, size));
  std::vector<uint8_t> bytes(buffer, buffer + size);
  // The stream allocates the buffer and leaves it to the caller, so it is released with NiFree
  // once the bytes have been copied into the vector.
  NiFree(buffer);
  return bytes;
}

NiObjectPtr Load(const std::vector<uint8_t>& bytes) {
  QXStream::RegisterBlockTypes();  // the engine's holder types
  NiStream stream;
  if (!stream.LoadFromBuffer(reinterpret_cast<const char*>(bytes.data()), static_cast<uint32_t>(bytes.size()))) {
    ADD_FAILURE() << stream.GetLastErrorMessage();
    return nullptr;
  }
  // The returned smart pointer takes a reference before the local stream goes away, so the loaded
  // object outlives it.
  return stream.GetObjectAt(0);
}

TEST(QXMultiBoundAABB, AFlatBoxBehindAPlaneIsCulledByItsFourCorners) {
  // With a half extent of 0 in z, the eight corners fall together into four, all at z = -1 and so
  // behind the plane. The crossing box below spans z = -3 to 1 and is kept.
  QXMultiBoundAABB flat(NiPoint3(0, 0, -1), NiPoint3(5, 5, 0));
  EXPECT_FALSE(flat.WithinFrustum(AboveGround()));
  QXMultiBoundAABB crossing(NiPoint3(0, 0, -1), NiPoint3(5, 5, 2));
  EXPECT_TRUE(crossing.WithinFrustum(AboveGround()));
  NiFrustumPlanes none;
  // With no active plane there is nothing to fail against, so even the box below the ground counts
  // as within.
  none.DisableAllPlanes();
  EXPECT_TRUE(flat.WithinFrustum(none));
}

TEST(QXMultiBoundAABB, ContainsPointHasATolerance) {
  QXMultiBoundAABB box(NiPoint3::ZERO, NiPoint3(1, 1, 1));
  // The tolerance is 0.01 on a half extent of 1: 1.01 is still inside, 1.011 is not.
  EXPECT_TRUE(box.ContainsPoint(NiPoint3(1.01f, 0, 0)));
  EXPECT_FALSE(box.ContainsPoint(NiPoint3(1.011f, 0, 0)));
  QXMultiBoundSphere sphere(NiPoint3::ZERO, 1.0f);
  EXPECT_FALSE(sphere.ContainsPoint(NiPoint3(1, 0, 0)));  // the surface is outside
  EXPECT_TRUE(sphere.ContainsPoint(NiPoint3(0.99f, 0, 0)));
}

TEST(QXMultiBoundAABB, SphereTestsClassifyInsideIntersectingAndOutside) {
  QXMultiBoundAABB box(NiPoint3::ZERO, NiPoint3(2, 2, 2));
  EXPECT_EQ(box.TestSphere(NiBound(NiPoint3::ZERO, 1.0f)), QXMultiBoundShape::INSIDE);
  // INSIDE means that the tested sphere lies within the box. A sphere of radius 5 swallows this
  // box of half extent 2, and that counts as INTERSECTS.
  EXPECT_EQ(box.TestSphere(NiBound(NiPoint3::ZERO, 5.0f)), QXMultiBoundShape::INTERSECTS);  // larger than the box
  // The sphere spans x = 1.5 to 3.5 and so crosses the face at 2. The next one starts at x = 3 and
  // misses the box.
  EXPECT_EQ(box.TestSphere(NiBound(NiPoint3(2.5f, 0, 0), 1.0f)), QXMultiBoundShape::INTERSECTS);
  EXPECT_EQ(box.TestSphere(NiBound(NiPoint3(4, 0, 0), 1.0f)), QXMultiBoundShape::OUTSIDE);
  QXMultiBoundSphere sphere(NiPoint3::ZERO, 3.0f);
  // The distance plus the radius decides: 1 + 1 = 2 is less than 3, so it is inside. At distance 3
  // the sphere spans 2 to 4 across the surface, and at 5 it starts at 4, beyond it.
  EXPECT_EQ(sphere.TestSphere(NiBound(NiPoint3(1, 0, 0), 1.0f)), QXMultiBoundShape::INSIDE);
  EXPECT_EQ(sphere.TestSphere(NiBound(NiPoint3(3, 0, 0), 1.0f)), QXMultiBoundShape::INTERSECTS);
  EXPECT_EQ(sphere.TestSphere(NiBound(NiPoint3(5, 0, 0), 1.0f)), QXMultiBoundShape::OUTSIDE);
}

TEST(QXMultiBoundAABB, CompletelyWithinCountsTouchingFromInside) {
  // The lowest face is at 1 - 1 = 0, right on the plane, and touching it from the front still
  // counts as completely within. The lower box reaches -0.5 and fails.
  QXMultiBoundAABB box(NiPoint3(0, 0, 1), NiPoint3(1, 1, 1));
  EXPECT_TRUE(box.CompletelyWithin(AboveGround()));
  QXMultiBoundAABB lower(NiPoint3(0, 0, 0.5f), NiPoint3(1, 1, 1));
  EXPECT_FALSE(lower.CompletelyWithin(AboveGround()));
  QXMultiBoundSphere sphere(NiPoint3(0, 0, 1), 1.0f);
  EXPECT_TRUE(sphere.CompletelyWithin(AboveGround()));
  EXPECT_TRUE(sphere.WithinFrustum(AboveGround()));
  // This sphere touches the plane from behind, its top at -1 + 1 = 0, and that is not enough to be
  // within the frustum.
  EXPECT_FALSE(QXMultiBoundSphere(NiPoint3(0, 0, -1), 1.0f).WithinFrustum(AboveGround()));
}

TEST(QXMultiBoundAABB, ContainmentOfOtherShapes) {
  QXMultiBoundAABB box(NiPoint3::ZERO, NiPoint3(10, 10, 10));
  EXPECT_EQ(box.ContainsShape(QXMultiBoundAABB(NiPoint3(1, 1, 1), NiPoint3(2, 2, 2))), QXMultiBoundShape::INSIDE);
  // The inner box spans x = 7 to 11 and crosses the face at 10, while the one at x = 30 starts at
  // 28 and is clear of it.
  EXPECT_EQ(box.ContainsShape(QXMultiBoundAABB(NiPoint3(9, 0, 0), NiPoint3(2, 2, 2))), QXMultiBoundShape::INTERSECTS);
  EXPECT_EQ(box.ContainsShape(QXMultiBoundAABB(NiPoint3(30, 0, 0), NiPoint3(2, 2, 2))), QXMultiBoundShape::OUTSIDE);
  EXPECT_EQ(box.ContainsShape(QXMultiBoundSphere(NiPoint3(0, 0, 0), 1)), QXMultiBoundShape::INSIDE);
  // Turned about z, a corner reaches at most 2 * sqrt(2), about 2.83, from the centre in the xy
  // plane, well within 10.
  QXMultiBoundOBB turned(NiPoint3::ZERO, NiPoint3(2, 2, 2), RotationAboutZ(0.5f));
  EXPECT_EQ(box.ContainsShape(turned), QXMultiBoundShape::INSIDE);
  QXMultiBoundSphere sphere(NiPoint3::ZERO, 5.0f);
  EXPECT_EQ(sphere.ContainsShape(QXMultiBoundSphere(NiPoint3(1, 0, 0), 2)), QXMultiBoundShape::INSIDE);
  // This sphere reaches 4 + 2 = 6, past the radius of 5. The expected answer is OUTSIDE although
  // the two overlap, unlike the box above, which answers INTERSECTS for a partial overlap.
  EXPECT_EQ(sphere.ContainsShape(QXMultiBoundSphere(NiPoint3(4, 0, 0), 2)), QXMultiBoundShape::OUTSIDE);
}

TEST(QXMultiBoundAABB, TransformKeepsAxisAlignedTurnsAndRefusesOthers) {
  QXMultiBoundAABB box(NiPoint3(1, 0, 0), NiPoint3(1, 2, 3));
  NiTransform quarter;
  // The angle is pi / 2 rounded to a float, so its cosine is tiny but not exactly zero. Transform
  // has to accept such a near-quarter turn as axis-aligned.
  quarter.m_Rotate = RotationAboutZ(1.5707964f);
  quarter.m_fScale = 2.0f;
  EXPECT_TRUE(box.Transform(quarter));
  // The turn swaps x and y and the scale doubles them: the half extents (1, 2, 3) become (4, 2,
  // 6), and the centre (1, 0, 0) moves to (0, 2, 0).
  EXPECT_NEAR(box.GetHalfExtents().x, 4.0f, 1e-4f);
  EXPECT_NEAR(box.GetHalfExtents().y, 2.0f, 1e-4f);
  EXPECT_NEAR(box.GetCenter().y, 2.0f, 1e-4f);
  NiTransform oblique;
  oblique.m_Rotate = RotationAboutZ(0.3f);
  // After a turn of 0.3 radians the box could not stay axis-aligned, so Transform reports false.
  EXPECT_FALSE(box.Transform(oblique));
}

TEST(QXMultiBoundOBB, AQuarterTurnIsEffectivelyAxisAlignedAfterLoading) {
  NiPointer<QXMultiBoundOBB> box = new QXMultiBoundOBB(NiPoint3(1, 2, 3), NiPoint3(1, 2, 3), RotationAboutZ(0.7f));
  EXPECT_FALSE(box->IsEffectivelyAABB());
  // An exact quarter turn replaces the oblique axes before saving. Whether the box counts as
  // axis-aligned is then asked of the loaded copy.
  box->SetAxis(NiMatrix3(NiPoint3(0, -1, 0), NiPoint3(1, 0, 0), NiPoint3(0, 0, 1)));
  NiObjectPtr loaded = Load(Save(box));
  ASSERT_NE(loaded, nullptr);
  auto* copy = NiDynamicCast<QXMultiBoundOBB>(static_cast<NiObject*>(loaded));
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(copy->IsEffectivelyAABB());
  EXPECT_TRUE(copy->IsEqual(box));
  // Effectively axis-aligned: the extents are used unrotated.
  EXPECT_TRUE(copy->ContainsPoint(NiPoint3(1, 3.9f, 3)));
  // The extents (1, 2, 3) around (1, 2, 3) reach x = 2 and y = 4, so y = 3.9 is in and x = 2.9 is
  // out. Had the turn been applied, the x and y extents would be swapped and both answers would
  // flip.
  EXPECT_FALSE(copy->ContainsPoint(NiPoint3(2.9f, 2, 3)));
}

TEST(QXMultiBoundOBB, AnOrientedBoxTestsInItsOwnFrame) {
  // The angle is pi / 4, so the long side of half extent 4 runs along the diagonal x = y.
  QXMultiBoundOBB box(NiPoint3::ZERO, NiPoint3(4, 1, 1), RotationAboutZ(0.7853982f));
  EXPECT_TRUE(box.ContainsPoint(NiPoint3(2, 2, 0)));
  // In the frame of the box, (2, 2) lies 2.83 along the long axis and 0 across it. (2, -2) lies
  // 2.83 across, where the half extent is 1.
  EXPECT_FALSE(box.ContainsPoint(NiPoint3(2, -2, 0)));
  EXPECT_EQ(box.TestSphere(NiBound(NiPoint3(1, 1, 0), 0.5f)), QXMultiBoundShape::INSIDE);
  // The centre is about 4.24 across the short axis. Less the radius of 0.5 that leaves 3.74, still
  // beyond 1.
  EXPECT_EQ(box.TestSphere(NiBound(NiPoint3(3, -3, 0), 0.5f)), QXMultiBoundShape::OUTSIDE);
}

TEST(QXMultiBoundCapsule, StreamsTwentyEightBytesAndAnswersEveryQueryNegatively) {
  NiPointer<QXMultiBoundCapsule> capsule = new QXMultiBoundCapsule(NiPoint3(1, 2, 3), NiPoint3(4, 5, 6), 7.0f);
  const std::vector<uint8_t> bytes = Save(capsule);
  NiObjectPtr loaded = Load(bytes);
  ASSERT_NE(loaded, nullptr);
  EXPECT_TRUE(loaded->IsEqual(capsule));
  // Just the last value differs, 7.5 against 7, so this proves that the comparison includes it.
  NiPointer<QXMultiBoundCapsule> other = new QXMultiBoundCapsule(NiPoint3(1, 2, 3), NiPoint3(4, 5, 6), 7.5f);
  EXPECT_FALSE(other->IsEqual(capsule));
  NiObjectPtr clone = capsule->CloneWithDefaultProcess();
  EXPECT_TRUE(clone->IsEqual(capsule));

  // The capture starts after saving, loading and cloning, so the count below covers the queries
  // alone.
  ReportCapture capture;
  NiBound bound;
  capsule->GetBound(bound);
  EXPECT_EQ(bound.GetRadius(), 0.0f);
  EXPECT_FALSE(capsule->WithinFrustum(AboveGround()));
  EXPECT_EQ(capsule->TestSphere(NiBound(NiPoint3(1, 2, 3), 1)), QXMultiBoundShape::OUTSIDE);
  // GetBound, WithinFrustum and TestSphere report once each, which makes three messages.
  EXPECT_EQ(capture.m_messages.size(), 3u);
  EXPECT_TRUE(capture.Saw("Warning : attempting to use QXMultiBoundCapsule which is unimplemented."));
}

class QXMultiBoundNodeTest : public ::testing::Test {
 protected:
  // Wraps the shape in a new holder and gives the node one child of radius 1. Passing the same
  // shape twice gives two nodes with separate holders but one shared shape, and so one shared cull
  // result. The world bound is computed last, when both shape and child are in place.
  static NiPointer<QXMultiBoundNode> MakeNode(QXMultiBoundShape* shape, const char* childName, const NiPoint3& at) {
    NiPointer<QXMultiBoundNode> node = new QXMultiBoundNode;
    QXMultiBoundPtr holder = new QXMultiBound;
    holder->SetShape(shape);
    node->SetMultiBound(holder);
    node->AttachChild(MakeShape(at, 1.0f, childName));
    node->UpdateWorldBound();
    return node;
  }
  // Names are listed in the order the shapes were added to the visible array, so comparing the
  // result checks the order too. The process comes from the caller, so a mode set on it stays in
  // force from one call to the next.
  static std::vector<std::string> Cull(QXCullingProcess& process, NiNode* root) {
    NiCameraPtr camera = MakeCamera();
    NiVisibleArray visible;
    process.CullScene(camera, root, &visible);
    std::vector<std::string> names;
    for (uint32_t i = 0; i < visible.GetCount(); ++i) names.push_back(visible.GetAt(i)->GetName().c_str());
    return names;
  }
};

TEST_F(QXMultiBoundNodeTest, TheShapeDecidesForAllChildrenAndItsResultIsSharedWithinAFrame) {
  // The child lies in view, but the shape behind the camera culls it.
  NiPointer<QXMultiBoundSphere> shape = new QXMultiBoundSphere(NiPoint3(0, -50, 0), 5.0f);
  NiPointer<QXMultiBoundNode> first = MakeNode(shape, "first", NiPoint3(0, 10, 0));
  NiPointer<QXMultiBoundNode> second = MakeNode(shape, "second", NiPoint3(0, 12, 0));
  NiNodePtr root = new NiNode;
  // The bound is set by hand and made huge, so the root itself is never what gets culled.
  root->SetWorldBound(NiBound(NiPoint3::ZERO, 1000));
  root->AttachChild(first);
  root->AttachChild(second);
  first->SetAlwaysDraw(true);  // the node itself is not tested by the camera planes
  second->SetAlwaysDraw(false);
  // A node bound that straddles every camera plane keeps them all active for the shape test.
  second->SetWorldBound(NiBound(NiPoint3::ZERO, 500));

  // The stamp stands for the current frame and is shared by all nodes. A shape's stored result
  // holds while the stamp stays the same.
  QXMultiBoundNode::SetCurrentFrameStamp(1.0f);
  QXCullingProcess process(nullptr);
  // The AlwaysDraw node skips the shape test; the second is culled by the shape.
  EXPECT_EQ(Cull(process, root), std::vector<std::string>{"first"});
  // The result sits on the shape itself, which is how other nodes that use the same shape can
  // reuse it.
  EXPECT_EQ(shape->GetCullResult(), QXMultiBoundShape::CULL_HIDDEN);

  // A stored result is reused in the same frame (even if stale), retested in mode 4 or a new frame.
  shape->SetCenter(NiPoint3(0, 10, 0));
  // The shape is now in view, but the stamp is still 1, so the stored CULL_HIDDEN answers and
  // "second" stays out.
  EXPECT_EQ(Cull(process, root), std::vector<std::string>{"first"});
  process.SetCullingMode(QXCullingProcess::CULL_FORCE_TESTS);
  // Forced tests pass over the stored result, so the new position is seen although the stamp has
  // not changed.
  EXPECT_EQ(Cull(process, root), (std::vector<std::string>{"first", "second"}));
  process.SetCullingMode(QXCullingProcess::CULL_NORMAL);
  QXMultiBoundNode::SetCurrentFrameStamp(2.0f);
  // Back in normal mode, the new stamp is what makes the old result invalid. Code that moves a
  // shape and wants it retested needs a new frame or forced tests.
  EXPECT_EQ(Cull(process, root), (std::vector<std::string>{"first", "second"}));
}

TEST_F(QXMultiBoundNodeTest, AnAllPassNodeShowsItsSubtreeAndRestoresTheModeForSiblings) {
  NiPointer<QXMultiBoundNode> node =
      MakeNode(new QXMultiBoundSphere(NiPoint3(0, 10, 0), 50.0f), "behind", NiPoint3(0, -20, 0));
  node->SetCullingMode(QXCullingProcess::CULL_ALLPASS);
  NiNodePtr root = new NiNode;
  root->SetWorldBound(NiBound(NiPoint3::ZERO, 1000));
  root->AttachChild(node);
  // The sibling lies behind the camera as well, and its node comes first. It would be listed if
  // the all-pass mode leaked out of that node.
  root->AttachChild(MakeShape(NiPoint3(0, -30, 0), 1.0f, "sibling behind"));
  QXMultiBoundNode::SetCurrentFrameStamp(3.0f);
  QXCullingProcess process(nullptr);
  EXPECT_EQ(Cull(process, root), std::vector<std::string>{"behind"});
  EXPECT_EQ(process.GetCullingMode(), QXCullingProcess::CULL_NORMAL);
}

TEST_F(QXMultiBoundNodeTest, AKitProcessIsReportedAndVisitsNothing) {
  NiPointer<QXMultiBoundNode> node = MakeNode(new QXMultiBoundSphere(NiPoint3(0, 10, 0), 5.0f), "child", NiPoint3(0, 10, 0));
  NiCullingProcess kit(nullptr);
  NiVisibleArray visible;
  ReportCapture capture;
  // The node is called directly with the plain kit process. It needs the extended process to do
  // its work, so it reports the wrong kind and returns.
  node->OnVisible(kit);
  EXPECT_TRUE(capture.Saw("QXMultiBoundNode::OnVisible called with a non QXCullingProcess"));
}

TEST_F(QXMultiBoundNodeTest, UpdateFlagBitThreeLeavesTheShapeWhereItIs) {
  NiPointer<QXMultiBoundNode> node =
      MakeNode(new QXMultiBoundAABB(NiPoint3(0, 0, 0), NiPoint3(1, 1, 1)), "child", NiPoint3::ZERO);
  node->SetTranslate(NiPoint3(10, 0, 0));
  node->Update(0.0f, 0x7u);  // the other bits carry the shape along
  EXPECT_EQ(node->GetWorldBound().GetCenter(), NiPoint3(10, 0, 0));
  node->SetTranslate(NiPoint3(20, 0, 0));
  // The node's bound follows the shape, so with this flag the bound stays at 10 while the node
  // moves on to 20. Without the flag, as in the call with 0x7, the shape moves along.
  node->Update(0.0f, QXMultiBoundNode::kUpdateKeepShapeFlag);
  EXPECT_EQ(node->GetWorldBound().GetCenter(), NiPoint3(10, 0, 0));
  EXPECT_EQ(node->GetWorldTranslate(), NiPoint3(20, 0, 0));  // the node itself moved
}

// A node type that answers the kit's fade-node query, as a model's root does.
class FadeRoot : public NiNode {
 public:
  bool IsFadeNode() const override { return true; }
};

TEST_F(QXMultiBoundNodeTest, AnAllPassNodeMakesItsFadeNodeParentAlwaysDrawn) {
  NiPointer<QXMultiBoundNode> node =
      MakeNode(new QXMultiBoundAABB(NiPoint3(0, 0, 0), NiPoint3(1, 1, 1)), "child", NiPoint3::ZERO);
  NiPointer<FadeRoot> fade = new FadeRoot;
  fade->AttachChild(node);
  // A bound unlike any the update would give is set by hand, so the radius of 1 checked below must
  // come from the update.
  fade->SetWorldBound(NiBound(NiPoint3(3, 0, 0), 50.0f));
  node->SetCullingMode(QXCullingProcess::CULL_ALLPASS);
  node->Update(0.0f);
  EXPECT_TRUE(fade->GetAlwaysDraw());
  EXPECT_EQ(fade->GetWorldBound().GetRadius(), 1.0f);
  node->SetCullingMode(QXCullingProcess::CULL_NORMAL);
  // The parent's flag is written during Update, so a change of mode reaches the fade node with the
  // next update.
  node->Update(0.0f);
  EXPECT_FALSE(fade->GetAlwaysDraw());
  // A plain parent is left alone.
  NiNodePtr plain = new NiNode;
  // Attaching the node here takes it away from the fade node, so the next update sees a parent
  // that does not answer the fade-node query.
  plain->AttachChild(node);
  node->SetCullingMode(QXCullingProcess::CULL_ALLPASS);
  node->Update(0.0f);
  EXPECT_FALSE(plain->GetAlwaysDraw());
}

TEST(QXMultiBoundShape, BoxesDrawTheirEdgesAndFacesAroundTheirCentre) {
  const NiColorA colour(0.3f, 0.6f, 0.9f, 1.0f);
  NiPointer<NiLines> lines = new NiLines;
  NiPointer<NiTriShape> triangles = static_cast<NiTriShape*>(NiTriShape::CreateObject());
  NiPointer<QXMultiBoundOBB> box =
      new QXMultiBoundOBB(NiPoint3(5, 6, 7), NiPoint3(1, 2, 3), RotationAboutZ(0.5f));
  box->BuildDebugGeometry(*lines, *triangles, colour);
  // The getters state the sizes ahead of the build, and the built geometry has to agree with them:
  // 12 edges of 2 vertices make 24, 12 triangles of 3 make 36.
  ASSERT_EQ(lines->GetModelData()->GetVertexCount(), box->GetDebugLineVertexCount());
  ASSERT_EQ(triangles->GetModelData()->GetVertexCount(), box->GetDebugTriangleVertexCount());
  // The vertices are stored relative to the centre and the translation carries the position, so
  // corners must have the centre subtracted before they can be compared.
  EXPECT_EQ(lines->GetTranslate(), NiPoint3(5, 6, 7));
  EXPECT_EQ(triangles->GetTranslate(), NiPoint3(5, 6, 7));
  // Every line vertex is a corner relative to the centre; each pair is one edge of the box.
  std::vector<NiPoint3> corners;
  for (uint32_t i = 0; i < 8; ++i) corners.push_back(box->GetCorner(i) - NiPoint3(5, 6, 7));
  const NiPoint3* points = lines->GetModelData()->GetVertices();
  // An edge is twice a half extent: (1, 2, 3) gives 2, 4 and 6.
  const float edgeLengths[3] = {2.0f, 4.0f, 6.0f};
  for (uint32_t e = 0; e < 12; ++e) {
    EXPECT_NE(std::find(corners.begin(), corners.end(), points[2 * e]), corners.end());
    const float length = (points[2 * e + 1] - points[2 * e]).Length();
    EXPECT_TRUE(std::any_of(std::begin(edgeLengths), std::end(edgeLengths),
                            [&](float l) { return std::fabs(l - length) < 1e-4f; }))
        << "edge " << e;
    // A flag of 1 joins a vertex to the next one and 0 ends the line, so the pairs 1, 0 keep the
    // edges apart.
    EXPECT_EQ(lines->GetFlags()[2 * e], 1);
    EXPECT_EQ(lines->GetFlags()[2 * e + 1], 0);
    // The lines come out white whatever colour is passed in. The colour goes to the triangles, as
    // the check on vertex 35 shows.
    EXPECT_EQ(lines->GetModelData()->GetColors()[2 * e], NiColorA(1, 1, 1, 1));
  }
  auto* data = static_cast<NiTriShapeData*>(triangles->GetModelData());
  EXPECT_EQ(data->GetTriangleCount(), 12u);
  // The index list simply counts up to 35: no vertex is shared between triangles.
  for (uint16_t i = 0; i < 36; ++i) EXPECT_EQ(data->GetTriList()[i], i);
  EXPECT_EQ(data->GetColors()[35], colour);

  // A sphere draws nothing into its two and three vertex slots.
  NiPointer<NiLines> untouched = new NiLines;
  NiPointer<QXMultiBoundSphere> sphere = new QXMultiBoundSphere(NiPoint3::ZERO, 3.0f);
  sphere->BuildDebugGeometry(*untouched, *triangles, colour);
  EXPECT_EQ(untouched->GetModelData(), nullptr);
  EXPECT_EQ(sphere->GetDebugLineVertexCount(), 2u);
  EXPECT_EQ(sphere->GetDebugTriangleVertexCount(), 3u);
}

TEST_F(QXMultiBoundNodeTest, TheShapeFollowsTheNodeAndTheNodeStreams) {
  NiPointer<QXMultiBoundNode> node =
      MakeNode(new QXMultiBoundAABB(NiPoint3(0, 0, 0), NiPoint3(1, 1, 1)), "child", NiPoint3::ZERO);
  node->SetTranslate(NiPoint3(10, 0, 0));
  node->Update(0.0f);
  EXPECT_EQ(node->GetWorldBound().GetCenter(), NiPoint3(10, 0, 0));
  node->SetTranslate(NiPoint3(20, 0, 0));
  node->Update(0.0f);
  EXPECT_EQ(node->GetWorldBound().GetCenter(), NiPoint3(20, 0, 0));  // not 30: brought back to model space first
  EXPECT_TRUE(node->ContainsPoint(NiPoint3(20.5f, 0, 0)));

  node->SetCullingMode(QXCullingProcess::CULL_ALLPASS);
  // The node is saved after it has moved, so the shape in the file is the one now centred on x =
  // 20.
  NiObjectPtr loaded = Load(Save(node));
  ASSERT_NE(loaded, nullptr);
  auto* copy = NiDynamicCast<QXMultiBoundNode>(static_cast<NiObject*>(loaded));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetCullingMode(), QXCullingProcess::CULL_ALLPASS);
  ASSERT_NE(copy->GetShape(), nullptr);
  // The loaded shape is a separate object, so the shapes are compared by value. Comparing the
  // holders would fail, since they go by which shape they point to.
  EXPECT_TRUE(copy->GetShape()->IsEqual(node->GetShape()));
  NiViewerStringsArray strings;
  copy->GetViewerStrings(&strings);
  EXPECT_NE(std::find(strings.begin(), strings.end(), std::string("cull mode = ALLPASS")), strings.end());
}

// A node loaded with a null multibound link (-1), and one whose holder has
// no shape, answer the containment queries instead of dereferencing null.
TEST(QXMultiBoundNode, ANodeWithoutAShapeContainsNothing) {
  NiPointer<QXMultiBoundNode> bare = new QXMultiBoundNode;
  NiPointer<QXMultiBoundNode> empty = new QXMultiBoundNode;
  empty->SetMultiBound(new QXMultiBound);
  NiPointer<QXMultiBound> other = new QXMultiBound;
  // The sphere surrounds the same origin that is used in the queries, so the negative answers
  // below come from the missing shape and not from the distance.
  other->SetShape(new QXMultiBoundSphere(NiPoint3(0, 0, 0), 1.0f));
  for (QXMultiBoundNode* node : {static_cast<QXMultiBoundNode*>(bare), static_cast<QXMultiBoundNode*>(empty)}) {
    EXPECT_FALSE(node->ContainsPoint(NiPoint3(0, 0, 0)));
    EXPECT_EQ(node->TestSphere(NiBound(NiPoint3(0, 0, 0), 1.0f)), QXMultiBoundShape::OUTSIDE);
    EXPECT_EQ(node->ContainsMultiBound(*other), QXMultiBoundShape::OUTSIDE);
  }
}

}  // namespace

TEST_F(QXMultiBoundNodeTest, ChildrenOfABoxWhollyInViewAreCulledAsOneByOne) {
  // The box lies inside every camera plane; its children inside it are taken
  // without plane tests, the others are tested as usual.
  struct Case {
    float nodeRadius;  // 500 straddles every plane, 20 lies inside them all
    int32_t mode;
    std::vector<std::string> expected;
  };
  // "precomputed hidden" turns up only when tests are forced. The app-culled shape, the one with
  // radius zero and the one past the far plane are in no list. The order is that of attachment.
  const std::vector<Case> cases = {
      {500.0f, QXCullingProcess::CULL_NORMAL, {"inside", "grouped", "out of the box in view"}},
      {500.0f, QXCullingProcess::CULL_FORCE_TESTS, {"inside", "precomputed hidden", "grouped", "out of the box in view"}},
      {20.0f, QXCullingProcess::CULL_NORMAL, {"inside", "grouped", "out of the box in view"}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.nodeRadius);
    SCOPED_TRACE(test.mode);
    NiPointer<QXMultiBoundNode> node = new QXMultiBoundNode;
    QXMultiBoundPtr holder = new QXMultiBound;
    // The box spans y = 40 to 60 and 10 units to either side in x and z. The child at y = 70 is
    // therefore outside it, though in view.
    holder->SetShape(new QXMultiBoundAABB(NiPoint3(0, 50, 0), NiPoint3(10, 10, 10)));
    node->SetMultiBound(holder);
    node->AttachChild(MakeShape(NiPoint3(0, 50, 0), 1.0f, "inside"));
    NiPointer<NiTriShape> precomputed = MakeShape(NiPoint3(2, 50, 0), 1.0f, "precomputed hidden");
    // The visible flag is set beforehand, so the pass must clear it when the shape stays hidden. A
    // pass that left the flags alone would fail the check at the end.
    precomputed->SetFlags(precomputed->GetFlags() | NiCullingProcess::PRECOMPUTED_FLAG |
                          NiCullingProcess::PRECOMPUTED_HIDDEN_FLAG | NiCullingProcess::VISIBLE_FLAG);
    node->AttachChild(precomputed);
    NiPointer<NiTriShape> appCulled = MakeShape(NiPoint3(-2, 50, 0), 1.0f, "app culled");
    appCulled->SetAppCulled(true);
    node->AttachChild(appCulled);
    node->AttachChild(MakeShape(NiPoint3(0, 52, 0), 0.0f, "radius zero"));
    NiNodePtr group = new NiNode;
    group->AttachChild(MakeShape(NiPoint3(0, 48, 2), 1.0f, "grouped"));
    // The group is never updated, so its bound is set by hand to match its child.
    group->SetWorldBound(NiBound(NiPoint3(0, 48, 2), 1.0f));
    node->AttachChild(group);
    node->AttachChild(MakeShape(NiPoint3(0, 70, 0), 1.0f, "out of the box in view"));
    // This child is left out when the node's radius is 20. A bound spanning y = 30 to 70 lies
    // inside all the planes but would not contain a child at y = 150, and culling trusts a node's
    // bound to hold its children.
    if (test.nodeRadius > 100.0f) node->AttachChild(MakeShape(NiPoint3(0, 150, 0), 1.0f, "out of the box past far"));
    node->SetWorldBound(NiBound(NiPoint3(0, 50, 0), test.nodeRadius));
    NiNodePtr root = new NiNode;
    root->SetWorldBound(NiBound(NiPoint3::ZERO, 1000));
    root->AttachChild(node);

    QXMultiBoundNode::SetCurrentFrameStamp(10.0f + float(test.mode) + test.nodeRadius);
    QXCullingProcess process(nullptr);
    // With recording on, the process writes the visible flag that is read back below.
    process.SetRecordVisibility(true);
    process.SetCullingMode(test.mode);
    EXPECT_EQ(Cull(process, root), test.expected);
    const bool precomputedShown = (precomputed->GetFlags() & NiCullingProcess::VISIBLE_FLAG) != 0;
    EXPECT_EQ(precomputedShown, test.mode == QXCullingProcess::CULL_FORCE_TESTS);
  }
}

TEST_F(QXMultiBoundNodeTest, ChildrenOfABoxAcrossSomePlanesAreCulledAsOneByOne) {
  // Boxes straddling the far plane, a side plane, the near plane, two planes
  // at a corner and none: the children the box contains are tested only
  // against the planes it straddles, and the pass keeps exactly what culling
  // each child under a plain node keeps (a sibling after it too).
  struct Case {
    const char* name;
    NiPoint3 center;
    NiPoint3 halfExtents;
  };
  const Case cases[] = {
      {"across far", NiPoint3(0, 100, 0), NiPoint3(10, 10, 10)},
      {"across side", NiPoint3(40, 40, 0), NiPoint3(10, 10, 10)},
      {"across near", NiPoint3(0, 2, 0), NiPoint3(10, 10, 10)},
      {"across far corner", NiPoint3(95, 95, 0), NiPoint3(10, 10, 10)},
      {"wholly in", NiPoint3(0, 50, 0), NiPoint3(10, 10, 10)},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    NiPointer<QXMultiBoundNode> node = new QXMultiBoundNode;
    QXMultiBoundPtr holder = new QXMultiBound;
    holder->SetShape(new QXMultiBoundAABB(test.center, test.halfExtents));
    node->SetMultiBound(holder);
    NiNodePtr plain = new NiNode;
    std::vector<std::string> names;
    // A 7 x 7 x 3 lattice across the box and a little past it, radius 1.5.
    for (int x = -3; x <= 3; ++x) {
      for (int y = -3; y <= 3; ++y) {
        for (int z = -1; z <= 1; ++z) {
          // Offsets along x and y run from -12 to 12. With a radius of 1.5, one at 8 reaches 9.5
          // and fits in the box of half extent 10, while one at 12 starts at 10.5 and is wholly
          // outside. In z, 8 + 1.5 = 9.5 fits. So 5 * 5 * 3 = 75 of the 147 children are in the
          // box.
          const NiPoint3 at = test.center + NiPoint3(x * 4.0f, y * 4.0f, z * 8.0f);
          names.push_back(std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(z));
          node->AttachChild(MakeShape(at, 1.5f, names.back().c_str()));
          plain->AttachChild(MakeShape(at, 1.5f, names.back().c_str()));
        }
      }
    }
    // Both parents get the same bound. The farthest child reaches about 20.3 from the centre, so
    // 40 holds the whole lattice.
    node->SetWorldBound(NiBound(test.center, 40.0f));
    plain->SetWorldBound(NiBound(test.center, 40.0f));
    NiNodePtr root = new NiNode;
    root->SetWorldBound(NiBound(NiPoint3::ZERO, 1000));
    root->AttachChild(node);
    // The sibling comes after the node and is tested with whatever plane state the node leaves
    // behind. It has to fare as it does in the plain tree.
    root->AttachChild(MakeShape(NiPoint3(0, 99, 0), 1.5f, "sibling across far"));
    NiNodePtr plainRoot = new NiNode;
    plainRoot->SetWorldBound(NiBound(NiPoint3::ZERO, 1000));
    plainRoot->AttachChild(plain);
    plainRoot->AttachChild(MakeShape(NiPoint3(0, 99, 0), 1.5f, "sibling across far"));

    // The five centres give the stamps 200, 180, 102, 290 and 150, so no two cases share a frame.
    QXMultiBoundNode::SetCurrentFrameStamp(100.0f + test.center.x + test.center.y);
    QXCullingProcess process(nullptr);
    QXCullingProcess plainProcess(nullptr);
    const std::vector<std::string> kept = Cull(process, root);
    // Equal lists mean the same shapes in the same order. Taking contained children without plane
    // tests may save work but must not change the outcome.
    EXPECT_EQ(kept, Cull(plainProcess, plainRoot));
    // Something of the lattice is kept, and past a straddled plane something is culled.
    EXPECT_GT(kept.size(), 1u);
    // The kept list can also hold the sibling, which is not among the 147 names. A smaller count
    // therefore still proves that at least one lattice shape was culled.
    if (std::string(test.name) != "wholly in") EXPECT_LT(kept.size(), names.size());
  }
}
