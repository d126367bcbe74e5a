// Rotations from a direction, camera reflection, bulk transforms, the
// named-object search, texture names, the morph-controller test and the
// inverse transform matrix.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "Platform/Gamebryo/NiCamera.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiPixelData.h"
#include "Platform/Gamebryo/NiSourceTexture.h"
#include "Platform/Gamebryo/NiTimeController.h"
#include "QXMain/QXBoneMap.h"
#include "QXMain/SceneGraphUtilities.h"

namespace {

// Compares each axis with an absolute tolerance of 1e-5, and names the tested vector in the
// failure text.
void ExpectNear(const NiPoint3& actual, const NiPoint3& expected, const char* what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-5f) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-5f) << what;
  EXPECT_NEAR(actual.z, expected.z, 1e-5f) << what;
}

// GetEntry takes the row first, so this gathers one axis from three different rows.
NiPoint3 Column(const NiMatrix3& m, int c) { return {m.GetEntry(0, c), m.GetEntry(1, c), m.GetEntry(2, c)}; }

TEST(SceneGraphUtilities, AnAxisDirectionTakesTheXRuleAndTheColumnsAreTheTransposedRows) {
  NiMatrix3 rows;
  // The length of 2 is deliberate: the third row must come out as the unit vector (0, 0, 1), so
  // the input need not be normalised.
  MakeRotationRowsFromDirection(NiPoint3(0.0f, 0.0f, 2.0f), rows);
  // u = (0, -1, 0); s = u x v = (-1, 0, 0); f = s x v = (0, 1, 0).
  ExpectNear(rows.GetRow(0), NiPoint3(0.0f, 1.0f, 0.0f), "f");
  ExpectNear(rows.GetRow(1), NiPoint3(-1.0f, 0.0f, 0.0f), "s");
  ExpectNear(rows.GetRow(2), NiPoint3(0.0f, 0.0f, 1.0f), "v");
  NiMatrix3 columns;
  MakeRotationColumnsFromDirection(NiPoint3(0.0f, 0.0f, 2.0f), columns);
  for (int r = 0; r < 3; ++r) {
    // The two functions differ only by a transpose, so the entries must agree exactly and no
    // tolerance is used.
    for (int c = 0; c < 3; ++c) EXPECT_EQ(columns.GetEntry(r, c), rows.GetEntry(c, r));
  }
}

TEST(SceneGraphUtilities, ADirectionGivesAnOrthonormalRotationAndZeroGivesZero) {
  NiMatrix3 rows;
  MakeRotationRowsFromDirection(NiPoint3(3.0f, -1.0f, 2.0f), rows);
  for (int a = 0; a < 3; ++a) {
    EXPECT_NEAR(rows.GetRow(a).Length(), 1.0f, 1e-5f);
    // Starting at a + 1 visits the pairs 0-1, 0-2 and 1-2 once each; a zero dot product means the
    // rows are perpendicular.
    for (int b = a + 1; b < 3; ++b) EXPECT_NEAR(rows.GetRow(a).Dot(rows.GetRow(b)), 0.0f, 1e-5f);
  }
  // The last row is the direction itself at unit length: 9 + 1 + 4 = 14, hence the division by the
  // root of 14.
  ExpectNear(rows.GetRow(2), NiPoint3(3.0f, -1.0f, 2.0f) / std::sqrt(14.0f), "v");
  // A zero direction cannot be normalised. The result is a zero matrix, which is no rotation, so a
  // caller that may pass zero has to deal with that case.
  MakeRotationRowsFromDirection(NiPoint3(), rows);
  for (int r = 0; r < 3; ++r) EXPECT_EQ(rows.GetRow(r), NiPoint3());
}

TEST(SceneGraphUtilities, ACameraReflectedInTheGroundPlaneLooksUpFromBelow) {
  NiPointer<NiCamera> source = new NiCamera;
  // Looking along +x (first axis), up +z (second), third axis -y... tilted slightly down.
  const float c = std::cos(0.3f);
  const float s = std::sin(0.3f);
  // This matrix is symmetric, so its rows and columns are the same three axes. The first, (c, 0,
  // -s), is the one tilted down by 0.3 radians.
  NiMatrix3 rotation(NiPoint3(c, 0.0f, -s), NiPoint3(0.0f, 1.0f, 0.0f), NiPoint3(-s, 0.0f, -c));
  source->SetRotate(rotation);
  source->SetTranslate(NiPoint3(5.0f, 1.0f, 10.0f));
  source->SetScale(-2.0f);
  source->SetViewFrustum(NiFrustum(-0.7f, 0.7f, 0.5f, -0.5f, 1.0f, 5000.0f));
  // Brings the world transform up to date with the local values set above, before the reflection
  // uses the camera.
  source->Update(0.0f);
  NiPointer<NiCamera> target = new NiCamera;
  ReflectCamera(*source, NiPlane(NiPoint3(0.0f, 0.0f, 1.0f), 0.0f), *target);

  // Reflecting in the plane z = 0 changes only the sign of the height, from 10 to -10. The
  // target's world transform is already current, with no Update call here.
  ExpectNear(target->GetWorldTranslate(), NiPoint3(5.0f, 1.0f, -10.0f), "position");
  // The source scale was -2; the reflected camera gets its size without the sign.
  EXPECT_EQ(target->GetScale(), 2.0f);
  EXPECT_EQ(target->GetViewFrustum(), source->GetViewFrustum());
  const NiMatrix3& mirrored = target->GetWorldRotate();
  ExpectNear(Column(mirrored, 0), NiPoint3(c, 0.0f, s), "first axis mirrored");
  // A mirror alone turns a left-handed set of axes into a right-handed one and the reverse.
  // Reversing this one axis undoes that, so the result keeps the handedness of the source.
  ExpectNear(Column(mirrored, 1), NiPoint3(0.0f, -1.0f, 0.0f), "second axis mirrored and reversed");
  ExpectNear(Column(mirrored, 2), NiPoint3(-s, 0.0f, c), "third axis mirrored");
}

TEST(SceneGraphUtilities, PointsAreScaledAndMovedWhileNormalsAreOnlyRotated) {
  NiTransform transform;
  // The three vectors are the rows, giving a quarter turn about z that takes x to y and y to -x.
  transform.m_Rotate = NiMatrix3(NiPoint3(0.0f, -1.0f, 0.0f), NiPoint3(1.0f, 0.0f, 0.0f), NiPoint3(0.0f, 0.0f, 1.0f));
  transform.m_Translate = NiPoint3(10.0f, 20.0f, 30.0f);
  transform.m_fScale = 2.0f;
  const NiPoint3 points[2] = {{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 1.0f}};
  const NiPoint3 normals[2] = {{1.0f, 0.0f, 0.0f}, {0.0f, 2.0f, 0.0f}};
  NiPoint3 pointsOut[2];
  NiPoint3 normalsOut[2];
  TransformPointsAndNormals(transform, 2, points, pointsOut, normals, normalsOut);
  EXPECT_EQ(pointsOut[0], NiPoint3(10.0f, 22.0f, 30.0f));
  // (0, 1, 1) turns into (-1, 0, 1), doubles to (-2, 0, 2) and moves by (10, 20, 30) to (8, 20,
  // 32).
  EXPECT_EQ(pointsOut[1], NiPoint3(8.0f, 20.0f, 32.0f));
  EXPECT_EQ(normalsOut[0], NiPoint3(0.0f, 1.0f, 0.0f));
  // The normal keeps its length of 2: it is neither scaled by the transform nor normalised.
  EXPECT_EQ(normalsOut[1], NiPoint3(-2.0f, 0.0f, 0.0f));
  NiPoint3 onlyPoints[2];
  // The normals are optional, and leaving them out must not change the points.
  TransformPointsAndNormals(transform, 2, points, onlyPoints, nullptr, nullptr);
  EXPECT_EQ(onlyPoints[1], pointsOut[1]);
}

TEST(SceneGraphUtilities, NamedObjectsAreFoundThroughTheBoneMapOrTheWholeTree) {
  NiNodePtr root = new NiNode;
  root->SetName("Root");
  NiNodePtr bone = new NiNode;
  bone->SetName("Bip01 Head");
  root->AttachChild(bone);
  // A null root, a null name and an empty name all give null rather than a match or a crash.
  EXPECT_EQ(FindObjectByName(nullptr, "Bip01 Head", true), nullptr);
  EXPECT_EQ(FindObjectByName(root, NiFixedString(), true), nullptr);
  EXPECT_EQ(FindObjectByName(root, "", true), nullptr);
  EXPECT_EQ(FindObjectByName(root, "Bip01 Head", true), bone);
  // With false the tree is not walked. No bone map is attached yet, so even an existing node is
  // not found.
  EXPECT_EQ(FindObjectByName(root, "Bip01 Head", false), nullptr);
  EXPECT_EQ(FindObjectByName(root, "Nothing", true), nullptr);

  // The map is attached as extra data of the root; from then on the same search with false
  // succeeds.
  root->AddExtraData(new QXBoneMap(root));
  EXPECT_EQ(FindObjectByName(root, "Bip01 Head", false), bone);
}

TEST(SceneGraphUtilities, OnlySourceTexturesHaveAFileName) {
  EXPECT_FALSE(GetSourceTextureFileName(nullptr).Exists());
  const bool preload = NiSourceTexture::GetUsePreloading();
  // The preload flag is static and shared by all source textures. The old value is restored right
  // after creation, ahead of the assertion that could leave the test early.
  NiSourceTexture::SetUsePreloading(false);
  NiPointer<NiPixelData> pixels = new NiPixelData(4, 4, D3DFMT_A8R8G8B8);
  NiPointer<NiSourceTexture> texture =
      NiSourceTexture::CreateFromPixelData(pixels, "Textures\\Wood.dds", NiTexture::FormatPrefs());
  NiSourceTexture::SetUsePreloading(preload);
  ASSERT_NE(texture, nullptr);
  EXPECT_STREQ(GetSourceTextureFileName(texture).c_str(), "Textures\\Wood.dds");
}

// A controller of a class named like the kit's morph controller.
class MorphController : public NiTimeController {
 public:
  static const NiRTTI ms_BaseRTTI;
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  void Update(float) override {}
};
// The known class name sits on the base entry, and GetRTTI answers with the derived one. A search
// that looked only at an object's own class name would miss this controller; it has to follow the
// chain of bases.
const NiRTTI MorphController::ms_BaseRTTI("NiGeomMorpherController", &NiTimeController::ms_RTTI);
const NiRTTI MorphController::ms_RTTI("TestMorphController", &MorphController::ms_BaseRTTI);

// Does not override GetRTTI, so it answers as its base class does and must not count as a morph
// controller.
class OtherController : public NiTimeController {
 public:
  void Update(float) override {}
};

TEST(SceneGraphUtilities, AMorphControllerAnywhereBelowTheObjectIsFound) {
  EXPECT_FALSE(HasGeomMorpherController(nullptr));
  NiNodePtr root = new NiNode;
  NiNodePtr middle = new NiNode;
  NiNodePtr leaf = new NiNode;
  root->AttachChild(middle);
  // Slot 0 holds the middle node and slot 3 this one, so slots 1 and 2 are null and the walk has
  // to step over them.
  root->SetAt(3, new NiNode);  // empty slots in between
  middle->AttachChild(leaf);
  leaf->PrependController(new OtherController);
  EXPECT_FALSE(HasGeomMorpherController(root));
  leaf->PrependController(new MorphController);
  // The list on the leaf is now other, morph, other. The match is neither first nor last, so the
  // whole list must be searched.
  leaf->PrependController(new OtherController);
  EXPECT_TRUE(HasGeomMorpherController(root));
  EXPECT_TRUE(HasGeomMorpherController(leaf));
  EXPECT_FALSE(HasGeomMorpherController(root->GetAt(3)));
}

TEST(SceneGraphUtilities, TheInverseTransformMatrixTakesWorldPointsBackToTheObject) {
  NiTransform transform;
  transform.m_Rotate = NiMatrix3(NiPoint3(0.0f, -1.0f, 0.0f), NiPoint3(1.0f, 0.0f, 0.0f), NiPoint3(0.0f, 0.0f, 1.0f));
  transform.m_Translate = NiPoint3(10.0f, 20.0f, 30.0f);
  transform.m_fScale = 2.0f;
  D3DXMATRIX matrix;
  // The matrix is for row vectors with the translation in its last row: local = R^T (world - T) /
  // 2. The local point (1, 2, 3) becomes (6, 22, 36) in the world. Going back, x is 22 * 0.5 - 10
  // = 1, y is 6 * -0.5 + 5 = 2 and z is 36 * 0.5 - 15 = 3.
  MakeInverseTransformMatrix(transform, false, matrix);
  const NiPoint3 local(1.0f, 2.0f, 3.0f);
  const NiPoint3 world = transform * local;
  float back[3];
  for (int c = 0; c < 3; ++c) {
    back[c] = world.x * matrix.m[0][c] + world.y * matrix.m[1][c] + world.z * matrix.m[2][c] + matrix.m[3][c];
  }
  ExpectNear(NiPoint3(back[0], back[1], back[2]), local, "local point");
  for (int r = 0; r < 3; ++r) EXPECT_EQ(matrix.m[r][3], 0.0f);
  EXPECT_EQ(matrix.m[3][3], 1.0f);
  // The rotation entry -1 divided by the scale of 2; this also pins down which way round the
  // matrix is laid out.
  EXPECT_EQ(matrix.m[0][1], -0.5f);

  // With true the transform is ignored and the matrix is the identity.
  MakeInverseTransformMatrix(transform, true, matrix);
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) EXPECT_EQ(matrix.m[r][c], r == c ? 1.0f : 0.0f);
  }
}

}  // namespace

TEST(SceneGraphUtilities, TheSceneGraphWalkSkipsChildrenOrStopsAsTheVisitorSays) {
  // root > a > (a1, a2), root > b
  NiPointer<NiNode> root = new NiNode;
  root->SetName("root");
  // Raw pointers are enough here, because each node is owned by its parent once it is attached and
  // the root pointer holds the tree.
  NiNode* a = new NiNode;
  a->SetName("a");
  NiNode* a1 = new NiNode;
  a1->SetName("a1");
  NiNode* a2 = new NiNode;
  a2->SetName("a2");
  NiNode* b = new NiNode;
  b->SetName("b");
  root->AttachChild(a);
  a->AttachChild(a1);
  a->AttachChild(a2);
  root->AttachChild(b);
  struct Recorder : SceneGraphVisitor {
    // Notes the name before choosing the answer, so a node that asks to skip or stop still shows
    // up in the record. Names without an answer continue.
    uint32_t Visit(NiAVObject* object) override {
      m_names += object->GetName().c_str();
      m_names += " ";
      auto found = m_answers.find(object->GetName().c_str());
      return found != m_answers.end() ? found->second : kVisitContinue;
    }
    std::map<std::string, uint32_t> m_answers;
    std::string m_names;
  };
  Recorder all;
  // The walk returns true only when a visitor stopped it; here it runs to the end, parents before
  // children and children in order.
  EXPECT_FALSE(VisitSceneGraph(root, all));
  EXPECT_EQ(all.m_names, "root a a1 a2 b ");
  Recorder skip;
  skip.m_answers["a"] = SceneGraphVisitor::kVisitSkipChildren;
  EXPECT_FALSE(VisitSceneGraph(root, skip));
  // Skipping affects only the children of a; its sibling b is still visited.
  EXPECT_EQ(skip.m_names, "root a b ");
  Recorder stop;
  stop.m_answers["a1"] = SceneGraphVisitor::kVisitStop;
  EXPECT_TRUE(VisitSceneGraph(root, stop));
  // A stop ends the entire walk, so neither the sibling a2 nor b further up is reached.
  EXPECT_EQ(stop.m_names, "root a a1 ");
}

TEST(SceneGraphUtilities, AHavokTransformBecomesASceneTransformWithItsXScale) {
  hkQsTransform in;
  in.m_translation = {1, 2, 3, 0};
  // The length is the root of 8. Normalised, z and w are both about 0.7071, which is the quarter
  // turn; used as it stands, the quaternion would distort the matrix.
  in.m_rotation = {0, 0, 2, 2};  // 90 degrees about z, not normalised
  in.m_scale = {2, 2, 2, 0};
  NiTransform out;
  HavokToSceneTransform(in, out);
  EXPECT_EQ(out.m_Translate, NiPoint3(1, 2, 3));
  EXPECT_FLOAT_EQ(out.m_fScale, 2.0f);
  EXPECT_NEAR(out.m_Rotate.GetEntry(0, 0), 0.0f, 1e-6f);
  // Takes the absolute value, so the check does not depend on the direction of the turn.
  EXPECT_NEAR(std::fabs(out.m_Rotate.GetEntry(0, 1)), 1.0f, 1e-6f);
}
