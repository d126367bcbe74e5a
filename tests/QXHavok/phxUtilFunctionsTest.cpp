// The physics toolbox: the stairs query without its callback, collision
// object searches bounded by depth, the kit transform conversions, the
// collision geometry count and a ray through a phantom with nothing cached.

#include "QXHavok/phxUtilFunctions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Gamebryo/NiCloningProcess.h"
#include "Platform/Gamebryo/NiNode.h"
#include "QXHavok/PhysicsGlue.h"
#include "QXHavok/phxAttachmentCollisionObject.h"
#include "QXHavok/phxBoxShape.h"
#include "QXHavok/phxCachingShapePhantom.h"
#include "QXHavok/phxCollisionObject.h"
#include "QXHavok/phxRigidBody.h"
#include "QXHavok/phxWorld.h"
#include "QXMain/MessageHandler.h"

namespace {

// Keeps the text of each warning so a test can count and search them. A null text is stored as an
// empty string, because building a std::string from null is undefined.
class UtilWarnings : public MessageHandler {
 public:
  int Warning(const char* text) override {
    m_warnings.push_back(text != nullptr ? text : "");
    return 0;
  }
  std::vector<std::string> m_warnings;
};

// Builds a fixed box body and attaches its collision object to the owner. The kit shape goes into
// the body's info and the wrapper is set on the body separately. The returned pointer is a further
// reference, so the caller can go on using the object directly.
NiPointer<phxCollisionObject> UtilBoxCollision(NiAVObject* owner) {
  NiPointer<phxBoxShape> shape = new phxBoxShape({0.5f, 0.5f, 0.5f, 0.0f}, 0.0f);
  hkpRigidBodyCinfo info;
  info.m_shape = shape->GetShape();
  info.m_motionType = hkpMotionType::MOTION_FIXED;
  NiPointer<phxRigidBody> body = new phxRigidBody(info);
  body->SetShapeWrapper(shape);
  NiPointer<phxCollisionObject> collision = new phxCollisionObject(body);
  owner->SetCollisionObject(collision);
  return collision;
}

}  // namespace

TEST(phxUtilFunctions, TheStairsQueryWithoutItsCallbackWarnsAndAnswersFalse) {
  InitMessageHandler(true, false, true, true, nullptr);
  MessageHandler* initial = GetMessageHandler();
  // Creating the handler is all it takes to receive warnings; there is no separate install call.
  // The earlier handler was fetched first so that both can be deleted at the end.
  auto* warnings = new UtilWarnings;
  // The callback is shared by the whole process, so it is cleared here to start from a known state
  // and again at the end so that the lambda does not leak into other tests.
  phxUtilFunctions::SetMaterialIsStairsCallback(nullptr);
  EXPECT_FALSE(phxUtilFunctions::GetMaterialIsStairs(7));
  ASSERT_EQ(warnings->m_warnings.size(), 1u);
  EXPECT_NE(warnings->m_warnings[0].find("phxUtilFunctions::GetMaterialIsStairs() callback function is NULL! "),
            std::string::npos);
  phxUtilFunctions::SetMaterialIsStairsCallback([](uint32_t material) { return material == 7; });
  EXPECT_TRUE(phxUtilFunctions::GetMaterialIsStairs(7));
  EXPECT_FALSE(phxUtilFunctions::GetMaterialIsStairs(8));
  // Still one warning: a callback that answers false is a normal answer and must not be reported.
  EXPECT_EQ(warnings->m_warnings.size(), 1u);
  phxUtilFunctions::SetMaterialIsStairsCallback(nullptr);
  delete warnings;
  delete initial;
}

TEST(phxUtilFunctions, SearchesStopAtTheirDepthAndFlagsReachTheWholeTree) {
  phxWorld::InitPhysics();
  NiPointer<NiNode> root = new NiNode();
  NiPointer<NiNode> child = new NiNode();
  NiPointer<NiNode> grandchild = new NiNode();
  root->AttachChild(child);
  child->AttachChild(grandchild);
  NiPointer<phxCollisionObject> deep = UtilBoxCollision(grandchild);
  EXPECT_EQ(phxUtilFunctions::FindCollisionObjectWithin(root, 0), nullptr);
  // The object hangs two levels below the root. Depth 0 looks at the root alone and depth 1 adds
  // the child, so 2 is the first depth that reaches it.
  EXPECT_EQ(phxUtilFunctions::FindCollisionObjectWithin(root, 1), nullptr);
  EXPECT_EQ(phxUtilFunctions::FindCollisionObjectWithin(root, 2), deep);
  EXPECT_EQ(phxUtilFunctions::FindCollisionObject(root), deep);
  // The node's own object comes before any child's.
  NiPointer<phxCollisionObject> own = UtilBoxCollision(root);
  EXPECT_EQ(phxUtilFunctions::FindCollisionObjectWithin(root, 0), own);
  std::vector<hkpEntity*> bodies;
  phxUtilFunctions::CollectRigidBodies(root, bodies);
  // One body from the root and one from the grandchild; the child between them has none and does
  // not stop the walk.
  EXPECT_EQ(bodies.size(), 2u);
  phxUtilFunctions::SetCollisionFlag20(true, root);
  EXPECT_NE(own->GetFlags() & 0x20, 0);
  EXPECT_NE(deep->GetFlags() & 0x20, 0);
  phxUtilFunctions::SetCollisionFlag20(false, root);
  EXPECT_EQ(deep->GetFlags() & 0x20, 0);

  // A world's body leads back to its node.
  NiPointer<phxWorld> world = new phxWorld(hkpWorldCinfo());
  world->AddObject(deep);
  EXPECT_EQ(phxUtilFunctions::GetSceneObjectFromCollidable(deep->GetRigidBody()->GetBody()), grandchild);
  // This body has a node too, but it was never added to the world, so the lookup finds nothing.
  EXPECT_EQ(phxUtilFunctions::GetSceneObjectFromCollidable(own->GetRigidBody()->GetBody()), nullptr);
  world->RemoveObject(deep);

  // The collision geometry count: boxes count nothing.
  uint32_t vertices = 0, triangles = 0;
  CountCollisionGeometry(root, vertices, triangles);
  // A null root is accepted and leaves the running counts as they are.
  CountCollisionGeometry(nullptr, vertices, triangles);
  EXPECT_EQ(vertices, 0u);
  EXPECT_EQ(triangles, 0u);
  EXPECT_EQ(GetKitAngularVelocity(nullptr).x, 0.0f);
}

TEST(phxUtilFunctions, KitTransformsConvertToSceneTransformsAndBack) {
  hkTransform kit;
  kit.m_translation = {1.0f, 0.0f, 0.0f, 0.0f};
  NiTransform scene;
  scene.m_fScale = 3.0f;
  KitTransformToTransform(scene, kit);
  // One kit unit is 69.99125 scene units, so a translation of 1 becomes 69.99125.
  EXPECT_FLOAT_EQ(scene.m_Translate.x, 69.99125f);
  EXPECT_EQ(scene.m_Rotate, NiMatrix3());
  // A kit transform carries no scale, so the 3 set beforehand must survive the conversion.
  EXPECT_EQ(scene.m_fScale, 3.0f);

  hkQsTransform qs;
  qs.m_translation = {2.0f, 0.0f, -1.0f, 0.0f};
  // The length is sqrt(2 + 2) = 2, so normalising gives 0.7071 for both z and w, the values
  // expected on the way back.
  qs.m_rotation = {0.0f, 0.0f, 1.4142135f, 1.4142135f};  // 90 degrees about z, not normalised
  qs.m_scale = {2.0f, 5.0f, 5.0f, 5.0f};
  phxUtilFunctions::QsTransformToTransform(scene, qs);
  EXPECT_NEAR(scene.m_Translate.x, 2.0f * 69.99125f, 1e-3f);
  // The scene scale is a single number taken from the x component; the 5s are ignored and the
  // earlier 3 is overwritten. Converting back spreads the 2 into w as well.
  EXPECT_EQ(scene.m_fScale, 2.0f);
  hkQsTransform back;
  phxUtilFunctions::TransformToQsTransform(back, scene);
  EXPECT_NEAR(back.m_translation.x, 2.0f, 1e-5f);
  EXPECT_NEAR(back.m_translation.z, -1.0f, 1e-5f);
  EXPECT_NEAR(back.m_rotation.z, 0.70710677f, 1e-5f);
  EXPECT_NEAR(back.m_rotation.w, 0.70710677f, 1e-5f);
  EXPECT_EQ(back.m_scale.w, 2.0f);
}

TEST(phxUtilFunctions, ARayWithNothingOverlappingTheCachingPhantomLeavesTheOutputAlone) {
  auto shape = std::make_shared<hkpBoxShape>(hkVector4{1.0f, 1.0f, 1.0f, 0.0f}, 0.0f);
  // The phantom is never put into a world, so it has no overlaps for the ray to test.
  hkpCachingShapePhantom phantom(shape, hkTransform(), 1);
  phxPhantomRayInput input;
  input.m_to = {0.0f, 0.0f, -10.0f, 0.0f};
  phxPhantomRayOutput output;
  // Stands for an earlier, nearer hit. A miss must not reset it, or a caller that carries one
  // output through several casts would lose its result.
  output.m_hitFraction = 0.25f;
  EXPECT_FALSE(phxUtilFunctions::CastRayAgainstOverlaps(phantom, input, output, nullptr));
  EXPECT_EQ(output.m_hitFraction, 0.25f);
  EXPECT_EQ(output.m_rootCollidable, nullptr);
}

TEST(phxAttachmentCollisionObject, ClonesAsItsOwnClassWithABodyOfItsOwn) {
  phxWorld::InitPhysics();
  NiPointer<NiNode> node = new NiNode();
  NiPointer<phxCollisionObject> source = UtilBoxCollision(node);
  NiPointer<phxAttachmentCollisionObject> attachment = new phxAttachmentCollisionObject();
  attachment->SetPhysicsObject(source->GetRigidBody());
  attachment->SetHeirGain(0.5f);
  NiCloningProcess process;
  NiPointer<NiObject> clone = attachment->CreateClone(process);
  auto* cloned = NiDynamicCast<phxAttachmentCollisionObject>(static_cast<NiObject*>(clone));
  ASSERT_NE(cloned, nullptr);
  EXPECT_EQ(cloned->GetHeirGain(), 0.5f);
  // The clone is also a blend collision object, so code that checks for that base class accepts
  // it.
  EXPECT_TRUE(cloned->IsKindOf(&phxBlendCollisionObject::ms_RTTI));
}
