// Phantom collision objects: a simple phantom follows its node (translation
// and rotation, never scale) and the node follows its phantom; without a
// phantom nothing moves; phantom collision objects save and load with their
// phantom; caching phantoms in a world take the bodies a step brings.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiStream.h"
#include "QXHavok/PhysicsGlue.h"
#include "QXHavok/phxAabbPhantom.h"
#include "QXHavok/phxBoxShape.h"
#include "QXHavok/phxCachingShapePhantom.h"
#include "QXHavok/phxSPCollisionObject.h"
#include "QXHavok/phxSimpleShapePhantom.h"
#include "QXHavok/phxWorld.h"

namespace {

// Checks how a collision object carries a transform between a scene node and a Havok phantom:
// UpdateKeyframed pushes the node's place into the phantom, UpdateDynamic pulls the phantom's
// place back into the node. The placement tests set one side, call one of the two and read the
// result on the other. Save turns a node into bytes so that a loaded copy can be compared with its
// source. Tests that create a phantom call phxWorld::InitPhysics first, and the last one steps a
// world to fill a phantom's body list.
NiMatrix3 TurnAboutZ(float angle) {
  NiMatrix3 m;
  // Rows are written, but the rotation reads by columns: column 0 is (cos, sin, 0), which is where
  // the x axis ends up.
  m.SetRow(0, NiPoint3(std::cos(angle), -std::sin(angle), 0.0f));
  m.SetRow(1, NiPoint3(std::sin(angle), std::cos(angle), 0.0f));
  m.SetRow(2, NiPoint3(0.0f, 0.0f, 1.0f));
  return m;
}

NiPointer<phxSimpleShapePhantom> SimplePhantom() {
  NiPointer<phxBoxShape> shape = new phxBoxShape({0.5f, 0.5f, 0.5f, 0.0f}, 0.0f);
  return new phxSimpleShapePhantom(shape->GetShape());
}

std::vector<char> Save(NiObject* root) {
  NiStream stream;
  stream.InsertObject(root);
  char* buffer = nullptr;
  uint32_t size = 0;
  // EXPECT rather than ASSERT, since a fatal assertion returns void and cannot stand in a function
  // with a result.
  EXPECT_TRUE(stream.SaveToBuffer(buffer, size)) << stream.GetLastErrorMessage();
  std::vector<char> bytes(buffer, buffer + size);
  NiFree(buffer);
  return bytes;
}

}  // namespace

TEST(phxSPCollisionObject, ThePhantomTakesTheNodesPlaceAndTurnButNotItsScale) {
  phxWorld::InitPhysics();
  // The expected values are the same for both scales, so a scale that leaked into the rotation
  // columns or the translation would fail at 3.
  for (float scale : {1.0f, 3.0f}) {
    SCOPED_TRACE(scale);
    NiPointer<phxSimpleShapePhantom> phantom = SimplePhantom();
    NiPointer<NiNode> node = new NiNode();
    NiPointer<phxSPCollisionObject> collision = new phxSPCollisionObject(phantom);
    node->SetCollisionObject(collision);
    // One metre in game units, so the phantom is expected at 1 in physics units.
    node->SetTranslate(NiPoint3(PhysicsGlue::kGameUnitsPerMetre, 0.0f, 0.0f));
    node->SetRotate(TurnAboutZ(0.75f));
    node->SetScale(scale);
    collision->UpdateKeyframed();
    const hkTransform& placed = phantom->GetPhantom()->getTransform();
    EXPECT_NEAR(placed.m_translation.x, 1.0f, 1e-5f);
    EXPECT_NEAR(placed.m_translation.y, 0.0f, 1e-6f);
    // The first column of the kit rotation is the node's first column: its turned x axis.
    EXPECT_NEAR(placed.m_rotation.m_col0.x, std::cos(0.75f), 1e-5f);
    EXPECT_NEAR(placed.m_rotation.m_col0.y, std::sin(0.75f), 1e-5f);
    EXPECT_NEAR(placed.m_rotation.m_col2.z, 1.0f, 1e-5f);
    // The kit's quaternion agrees with the matrix.
    NiQuaternion turned;
    phantom->GetRotation(turned);
    // A turn by 0.75 has w = cos(0.75 / 2) = cos(0.375); the sign is dropped because q and -q are
    // the same rotation.
    EXPECT_NEAR(std::fabs(turned.GetW()), std::cos(0.375f), 1e-5f);
  }
}

TEST(phxSPCollisionObject, TheNodeFollowsItsPhantomUnderItsParent) {
  phxWorld::InitPhysics();
  NiPointer<phxSimpleShapePhantom> phantom = SimplePhantom();
  hkTransform place;
  place.m_translation = {2.0f, 1.0f, 0.0f, 0.0f};
  phantom->SetTransform(place);
  NiPointer<NiNode> parent = new NiNode();
  parent->SetTranslate(NiPoint3(10.0f, 0.0f, 0.0f));
  NiPointer<NiNode> node = new NiNode();
  parent->AttachChild(node);
  // Gives the parent a current world transform, 10 in x, before the node's local place is worked
  // out against it.
  parent->Update(0.0f);
  NiPointer<phxSPCollisionObject> collision = new phxSPCollisionObject(phantom);
  node->SetCollisionObject(collision);
  collision->UpdateDynamic();
  EXPECT_NEAR(node->GetWorldTransform().m_Translate.x, 2.0f * PhysicsGlue::kGameUnitsPerMetre, 1e-3f);
  // World x is 2 * 69.99125 = 139.9825; under a parent at 10 the local x is 129.9825.
  EXPECT_NEAR(node->GetTranslate().x, 2.0f * PhysicsGlue::kGameUnitsPerMetre - 10.0f, 1e-3f);
  EXPECT_NEAR(node->GetTranslate().y, PhysicsGlue::kGameUnitsPerMetre, 1e-3f);
}

TEST(phxSPCollisionObject, WithoutAPhantomNothingMovesButTheNodesWorldTransformIsBroughtUpToDate) {
  NiPointer<NiNode> node = new NiNode();
  NiPointer<phxSPCollisionObject> collision = new phxSPCollisionObject();
  node->SetCollisionObject(collision);
  node->SetTranslate(NiPoint3(5.0f, 0.0f, 0.0f));
  collision->UpdateDynamic();
  // The move to 5 has not reached the world transform yet, and UpdateDynamic without a phantom
  // leaves it that way.
  EXPECT_EQ(node->GetWorldTransform().m_Translate.x, 0.0f);
  collision->UpdateKeyframed();
  EXPECT_EQ(node->GetWorldTransform().m_Translate.x, 5.0f);
  EXPECT_EQ(node->GetTranslate().x, 5.0f);
  EXPECT_EQ(collision->GetVelocity().x, 0.0f);
}

TEST(phxSPCollisionObject, PhantomCollisionObjectsSaveLoadAndSaveAgainByteForByteWithTheirPhantom) {
  phxWorld::InitPhysics();
  for (bool simple : {false, true}) {
    SCOPED_TRACE(simple);
    NiPointer<phxAabbPhantom> phantom = new phxAabbPhantom();
    bool created = false;
    auto* record = static_cast<phxAabbPhantomCinfo*>(phantom->GetCinfo(created));
    record->m_filterInfo = 0x0001000Bu;
    record->m_max[0] = record->m_max[1] = record->m_max[2] = 2.0f;
    phantom->CreateHavokObject(record);
    NiPointer<NiNode> node = new NiNode();
    NiPointer<phxPCollisionObject> collision =
        simple ? new phxSPCollisionObject() : new phxPCollisionObject();
    collision->SetPhantomObject(phantom);
    node->SetCollisionObject(collision);
    const std::vector<char> bytes = Save(node);
    NiStream stream;
    ASSERT_TRUE(stream.LoadFromBuffer(bytes.data(), uint32_t(bytes.size()))) << stream.GetLastErrorMessage();
    auto* loadedNode = NiDynamicCast<NiNode>(stream.GetObjectAt(0));
    ASSERT_NE(loadedNode, nullptr);
    auto* loaded = NiDynamicCast<phxPCollisionObject>(loadedNode->GetCollisionObject());
    ASSERT_NE(loaded, nullptr);
    // The cast above also accepts the derived class, so the type records are compared to prove
    // that the exact class came back.
    EXPECT_EQ(loaded->GetRTTI(), collision->GetRTTI());
    auto* loadedPhantom = NiDynamicCast<phxAabbPhantom>(loaded->GetPhantomObject());
    ASSERT_NE(loadedPhantom, nullptr);
    EXPECT_EQ(loadedPhantom->GetAabbPhantom()->getCollisionFilterInfo(), 0x0001000Bu);
    EXPECT_EQ(Save(loadedNode), bytes);
  }
}

TEST(phxSPCollisionObject, ACachingPhantomInAWorldTakesTheBodiesOfTheLastStep) {
  phxWorld::InitPhysics();
  NiPointer<phxWorld> world = new phxWorld(hkpWorldCinfo());
  world->SetSimulationActive(true);
  NiPointer<phxBoxShape> box = new phxBoxShape({1.0f, 1.0f, 1.0f, 0.0f}, 0.0f);
  NiPointer<phxCachingShapePhantom> phantom = new phxCachingShapePhantom();
  phantom->SetShapeWrapper(box);
  bool created = false;
  auto* record = static_cast<phxCachingShapePhantomCinfo*>(phantom->GetCinfo(created));
  record->m_filterInfo = 0x00020001u;
  phantom->CreateHavokObject(record);
  world->AddPhantom(phantom);
  EXPECT_EQ(world->GetPhantomCount(), 1u);
  EXPECT_TRUE(phantom->GetCachingPhantom()->getCollisionDetails().empty());
  NiPointer<phxBoxShape> small = new phxBoxShape({0.25f, 0.25f, 0.25f, 0.0f}, 0.0f);
  hkpRigidBodyCinfo info;
  info.m_shape = small->GetShape();
  info.m_collisionFilterInfo = 1;
  NiPointer<phxRigidBody> body = new phxRigidBody(info);
  // The kit world is changed directly here, so the write lock is taken by hand and given back
  // before Step.
  world->LockForWrite();
  world->GetWorld()->addEntity(body->GetBody());
  world->UnlockWrite();
  world->Step(1.0f / 60.0f);
  // The list was empty before the step and nothing here asks for overlaps, so the step filled it.
  // ASSERT ends the test before the index below could reach into an empty list.
  ASSERT_EQ(phantom->GetCachingPhantom()->getCollisionDetails().size(), 1u);
  EXPECT_EQ(phantom->GetCachingPhantom()->getCollisionDetails()[0], body->GetBody());
  world->RemovePhantom(phantom);
  world->LockForWrite();
  world->GetWorld()->removeEntity(body->GetBody());
  world->UnlockWrite();
}
