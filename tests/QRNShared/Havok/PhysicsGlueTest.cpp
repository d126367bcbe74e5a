// The physics glue of the game data: the buoyancy factor of bipeds' body
// parts and of collections, and the ragdoll-state test of the 3D paths.

#include "QRNShared/Havok/QRNPhysicsGlue.h"

#include <gtest/gtest.h>

#include <vector>

#include "Platform/Gamebryo/NiNode.h"
#include "QRNShared/QRNForms/Character/QRNNPC.h"
#include "QRNShared/QRNForms/Gameplay/GameSetting.h"
#include "QRNShared/QRNForms/Gameplay/VLTMaterialType.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QXHavok/phxBoxShape.h"
#include "QXHavok/phxCollisionFilter.h"
#include "QXHavok/phxListShape.h"
#include "QXHavok/phxRigidBody.h"
#include "QXHavok/phxWorld.h"
#include "QXMain/QXXFlags.h"

namespace {

// The info carries only the kit's shape, so the wrapper, on which the tests set the material, is
// attached separately. Fixed motion spares the body a mass.
NiPointer<phxRigidBody> GlueBody(phxShape* shape, uint32_t filterInfo) {
  hkpRigidBodyCinfo info;
  info.m_shape = shape->GetKitShape();
  info.m_collisionFilterInfo = filterInfo;
  info.m_motionType = hkpMotionType::MOTION_FIXED;
  NiPointer<phxRigidBody> body = new phxRigidBody(info);
  body->SetShapeWrapper(shape);
  return body;
}

}  // namespace

TEST(PhysicsGlue, BipedsBuoyancyFollowsTheBodyPartAndOtherLayersKeepTheMaterials) {
  phxWorld::InitPhysics();
  // The multipliers named in the table are game settings, so they must be registered before a
  // factor is asked for.
  RegisterGameSettings();
  VLTMaterialType floats(0x1234u, "Floats");
  floats.SetBuoyancy(0.5f);
  VLTMaterialType sinks(0x5678u, "Sinks");
  sinks.SetBuoyancy(-1.0f);
  VLTMaterialType::Register(&floats);
  VLTMaterialType::Register(&sinks);
  NiPointer<phxBoxShape> light = new phxBoxShape({0.5f, 0.5f, 0.5f, 0.0f}, 0.0f);
  light->SetMaterial(0x1234u);
  NiPointer<phxBoxShape> heavy = new phxBoxShape({0.5f, 0.5f, 0.5f, 0.0f}, 0.0f);
  heavy->SetMaterial(0x5678u);
  NiPointer<phxBoxShape> unknown = new phxBoxShape({0.5f, 0.5f, 0.5f, 0.0f}, 0.0f);
  unknown->SetMaterial(0x9999u);
  const uint32_t biped = phxCollisionFilter::kLayerBiped;
  struct Case {
    phxShape* shape;
    uint32_t layer;
    uint32_t part;
    float factor;
  };
  // The factor is the material's buoyancy times the part's multiplier: 0.5 x -0.3 = -0.15 for a
  // hand, 0.5 x 1 = 0.5 for the body. With the hand's multiplier the heavy material would give -1
  // x -0.3 = 0.3 and float, which is why a buoyancy not above 0 ignores the part.
  const std::vector<Case> cases = {
      {light, biped, 7, -0.15f},   // LHAND: x fBuoyancyMultExtremity
      {light, biped, 18, 0.0f},    // SHIELD
      {light, biped, 0, 0.5f},     // OTHER
      {light, biped, 2, 0.5f},     // BODY: x fBuoyancyMultBody
      {light, phxCollisionFilter::kLayerDeadBiped, 10, -0.15f},
      {heavy, biped, 7, -1.0f},    // not above 0: x fBuoyancyMultBody whatever the part
      {heavy, biped, 18, -1.0f},
      {light, 1, 7, 0.5f},         // not a biped
      {unknown, biped, 2, 0.0f},   // no material type
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.layer << " " << c.part << " " << c.factor);
    // The filter word holds the layer in its low bits and the body part from kPartShift up.
    NiPointer<phxRigidBody> body = GlueBody(c.shape, c.layer | (c.part << phxCollisionFilter::kPartShift));
    EXPECT_NEAR(GetBuoyancyFactor(body), c.factor, 1e-6f);
  }
  EXPECT_EQ(GetBuoyancyFactor(nullptr), 0.0f);
  // Both materials are locals of this test, so they leave the table before they are destroyed.
  VLTMaterialType::Unregister(&floats);
  VLTMaterialType::Unregister(&sinks);
  EXPECT_EQ(VLTMaterialType::Find(0x1234u), nullptr);
}

TEST(PhysicsGlue, TheRagdollStateOfANodeNeedsBothFlagBitsAndAnNPCsIsItsActorState) {
  NiPointer<NiNode> node = new NiNode();
  // A node without flags data has no ragdoll state.
  EXPECT_FALSE(HasRagdollState(nullptr, node));
  NiPointer<QXXFlags> flags = new QXXFlags();
  node->AddExtraData(flags);
  // 0x48 is 0x40 and 0x08 together; either bit alone is not enough.
  for (const auto& [value, expected] : std::vector<std::pair<uint32_t, bool>>{{0x48u, true}, {0x40u, false}, {0x08u, false}}) {
    flags->SetFlags(value);
    EXPECT_EQ(HasRagdollState(nullptr, node), expected) << value;
  }
  // An NPC reference answers by its actor state, not by the node.
  QRNNPC npc;
  // Declared after the NPC, so the reference is destroyed first and its base object is still
  // there.
  QXHandleRefPointer<QRNObjectREFR> actor = new QRNObjectREFR();
  actor->SetBaseObject(&npc);
  actor->SetFormID(0x0100AA21, false);
  // The node alone would now answer true, so the false below shows that the actor's state decides.
  flags->SetFlags(0x48u);
  EXPECT_FALSE(HasRagdollState(actor.Get(), node));
  // Adds the one bit and keeps the reference's other flags.
  actor->SetFlags(actor->GetFlags() | 0x200u);
  EXPECT_TRUE(HasRagdollState(actor.Get(), node));
  actor->SetFormID(0, false);
}
