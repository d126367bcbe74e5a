// Blended bodies: defaults and the first blend, key-framed and dynamic gains,
// the gains a link gives by filter info, the update flag table, model-file
// round trips of the object and its controller, and bodies in a world that
// follow their nodes (and nodes that follow their bodies).

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <vector>

#include "Platform/Gamebryo/NiCloningProcess.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiStream.h"
#include "QXHavok/PhysicsGlue.h"
#include "QXHavok/phxBlendCollisionObject.h"
#include "QXHavok/phxBlendController.h"
#include "QXHavok/PhysicsTestSupport.h"
#include "QXHavok/phxBoxShape.h"
#include "QXHavok/phxWorld.h"

namespace {

// Ties scene nodes to rigid bodies through blend objects and checks which side wins: the heir gain
// decides whether the body takes the node's place, drives towards a mix of the two, or leads the
// node. Node positions are in scene units and body positions in metres, so expectations convert
// with kGameUnitsPerMetre. The tests either call the blend object directly or let a world's steps
// and moves drive it. The frame time step and the glue settings are shared by the whole process,
// so a test that changes them sets them again before it ends. Physics must be initialised before a
// body or world is made, which is why each test starts with InitPhysics.
NiPointer<phxRigidBody> Body(hkpMotionType type, const hkVector4& at, uint32_t filterInfo = 0) {
  return PhysicsTest::UnitBox(type, at, {}, filterInfo);
}

// The angle is in radians. Entry (1, 0) holds the sine and (0, 0) the cosine, the two entries the
// first test reads back from the node to recognise the body's turn.
NiMatrix3 TurnAboutZ(float angle) {
  NiMatrix3 m;
  m.SetRow(0, NiPoint3(std::cos(angle), -std::sin(angle), 0.0f));
  m.SetRow(1, NiPoint3(std::sin(angle), std::cos(angle), 0.0f));
  m.SetRow(2, NiPoint3(0.0f, 0.0f, 1.0f));
  return m;
}

// A node at translation (scene units) carrying a blend object on body.
struct Blended {
  // Declared ahead of blend so that it exists when the constructor hands it to the new blend
  // object.
  NiPointer<NiNode> node = new NiNode();
  NiPointer<phxBlendCollisionObject> blend;
  Blended(phxRigidBody* body, const NiPoint3& translation) {
    blend = new phxBlendCollisionObject(node);
    blend->SetPhysicsObject(body);
    // With this flag set, a syncing update keys the body once, clears the flag and does not blend,
    // as the first row of the update table shows. Clearing it here starts the tests on the
    // blending path.
    blend->SetFlags(uint16_t(blend->GetFlags() & ~phxBlendCollisionObject::kKeyedOnceFlag));
    node->SetTranslate(translation);
    // SetTranslate changes only the local transform. Update carries it into the world transform,
    // which the tests read, so it has to come last.
    node->Update(0.0f);
  }
};

// Returns a copy of the bytes, because the buffer from SaveToBuffer belongs to the caller and is
// freed here. The check is an EXPECT since a fatal ASSERT cannot be used in a function that
// returns a value.
std::vector<char> Save(NiObject* root) {
  NiStream stream;
  stream.InsertObject(root);
  char* buffer = nullptr;
  uint32_t size = 0;
  EXPECT_TRUE(stream.SaveToBuffer(buffer, size)) << stream.GetLastErrorMessage();
  std::vector<char> bytes(buffer, buffer + size);
  NiFree(buffer);
  return bytes;
}

}  // namespace

TEST(phxBlendCollisionObject, ANewObjectMakesItsBodyDynamicAndKeepsTheNodesTranslationWithTheBodysRotation) {
  phxWorld::InitPhysics();
  // The count is process-wide, so it is compared with its value at the start instead of with zero.
  // The inner block below destroys the blend object before the last comparison.
  const int32_t live = phxBlendCollisionObject::GetLiveCount();
  // Starts key-framed so that the switch to dynamic after the first blend can be seen.
  NiPointer<phxRigidBody> body = Body(hkpMotionType::MOTION_KEYFRAMED, {1.0f, 2.0f, 3.0f, 0.0f});
  hkTransform turned = body->GetBody()->getTransform();
  // Only the body is turned; the node keeps its identity rotation. A sine of 0.5 found in the
  // node's world rotation afterwards can therefore only have come from the body.
  ConvertRotationToPhysics(turned.m_rotation, TurnAboutZ(0.5f));
  body->GetBody()->setTransform(turned);
  {
    Blended blended(body, {70.0f, 0.0f, 0.0f});
    EXPECT_EQ(phxBlendCollisionObject::GetLiveCount(), live + 1);
    phxBlendCollisionObject& blend = *blended.blend;
    EXPECT_EQ(blend.GetHeirGain(), 0.0f);
    EXPECT_EQ(blend.GetVelocityGain(), 1.0f);
    EXPECT_EQ(blend.GetMotionState(), phxBlendCollisionObject::kStateNone);
    // With this flag clear the blended position is not written to the node, so the node keeps its
    // translation although its rotation changes.
    EXPECT_EQ(blend.GetFlags() & phxBlendCollisionObject::kBlendPosFlag, 0);
    blend.Blend();
    EXPECT_EQ(blend.GetMotionState(), phxBlendCollisionObject::kStateDynamic);
    EXPECT_EQ(body->GetMotionType(), hkpMotionType::MOTION_DYNAMIC);
    const NiTransform& world = blended.node->GetWorldTransform();
    EXPECT_NEAR(world.m_Translate.x, 70.0f, 1e-3f);
    EXPECT_NEAR(world.m_Rotate.GetEntry(1, 0), std::sin(0.5f), 1e-5f);
    EXPECT_NEAR(world.m_Rotate.GetEntry(0, 0), std::cos(0.5f), 1e-5f);
    // The key-frame step towards its own transform leaves the body still.
    EXPECT_NEAR(body->GetVelocity().x, 0.0f, 1e-4f);
    EXPECT_NEAR(body->GetBody()->getAngularVelocity().z, 0.0f, 1e-4f);
  }
  EXPECT_EQ(phxBlendCollisionObject::GetLiveCount(), live);
}

TEST(phxBlendCollisionObject, GainOneKeysTheBodyToTheNodeAndAHalfGainBlendsHalfWay) {
  phxWorld::InitPhysics();
  NiPointer<phxRigidBody> body = Body(hkpMotionType::MOTION_DYNAMIC, {0.0f, 0.0f, 0.0f, 0.0f});
  // The node stands two metres along x and the body at the origin, so every result between 0 and 2
  // shows how far the blend went.
  Blended blended(body, {2.0f * PhysicsGlue::kGameUnitsPerMetre, 0.0f, 0.0f});
  blended.blend->SetHeirGain(1.0f);
  blended.blend->Blend();
  EXPECT_EQ(blended.blend->GetMotionState(), phxBlendCollisionObject::kStateKeyframed);
  EXPECT_EQ(body->GetMotionType(), hkpMotionType::MOTION_KEYFRAMED);
  // No world is stepped here: the blend itself places the body, it does not merely give it a
  // velocity that would get it there.
  EXPECT_NEAR(body->GetBody()->getPosition().x, 2.0f, 1e-5f);
  // The node stays where its animation put it.
  EXPECT_NEAR(blended.node->GetWorldTransform().m_Translate.x, 2.0f * PhysicsGlue::kGameUnitsPerMetre, 1e-3f);

  // Half way, with the blended position written back: the body is driven
  // (at unit gain) to the middle within one time step.
  NiPointer<phxRigidBody> other = Body(hkpMotionType::MOTION_DYNAMIC, {0.0f, 0.0f, 0.0f, 0.0f});
  Blended half(other, {2.0f * PhysicsGlue::kGameUnitsPerMetre, 0.0f, 0.0f});
  half.blend->SetHeirGain(0.5f);
  // A velocity gain other than one shows that it does not scale this first drive. The body has 1 m
  // to go in 0.5 s, which is 2 m/s; scaled by 0.25 it would be 0.5 m/s.
  half.blend->SetVelocityGain(0.25f);
  half.blend->SetFlags(uint16_t(half.blend->GetFlags() | phxBlendCollisionObject::kBlendPosFlag));
  // The step is static and shared by all blend objects, so it is set just for this blend and put
  // back to 0.016 straight after. A long step of 0.5 s keeps the expected velocity a round number.
  phxBlendCollisionObject::SetFrameTimeStep(0.5f);
  half.blend->Blend();
  phxBlendCollisionObject::SetFrameTimeStep(0.016f);
  EXPECT_EQ(half.blend->GetMotionState(), phxBlendCollisionObject::kStateDynamic);
  // Half of the way from 0 to 2 m is 1 m, which is one kGameUnitsPerMetre. The node moves here
  // only because kBlendPosFlag was set above.
  EXPECT_NEAR(half.node->GetWorldTransform().m_Translate.x, PhysicsGlue::kGameUnitsPerMetre, 1e-3f);
  EXPECT_NEAR(other->GetVelocity().x, 2.0f, 1e-4f);
}

TEST(phxBlendCollisionObject, TheUpdateFromTheSceneNodeFollowsItsFlags) {
  phxWorld::InitPhysics();
  using B = phxBlendCollisionObject;
  // The sync and active flags are both needed: rows six and seven each lack one and nothing
  // happens. Without a body a gain of 0.5 still reaches the dynamic state, while a gain of 1
  // leaves the state at none. In the last row the mark on the body stops the update before it can
  // key the body or clear the keyed flag.
  struct Case {
    uint16_t flags;
    bool withBody;
    bool bodyMarked;
    float heirGain;
    int32_t state;      // the motion state afterwards
    bool keyedCleared;  // 0x40 cleared by a key-framed update
  } cases[] = {
      {B::kSyncOnUpdateFlag | B::kKeyedOnceFlag | B::kActiveFlag, true, false, 0.0f, B::kStateNone, true},
      {B::kSyncOnUpdateFlag | B::kActiveFlag, true, false, 0.0f, B::kStateDynamic, false},
      {B::kSyncOnUpdateFlag | B::kActiveFlag, true, false, 1.0f, B::kStateKeyframed, false},
      {B::kSyncOnUpdateFlag | B::kActiveFlag, false, false, 0.5f, B::kStateDynamic, false},
      {B::kSyncOnUpdateFlag | B::kActiveFlag, false, false, 1.0f, B::kStateNone, false},
      {B::kActiveFlag, true, false, 0.0f, B::kStateNone, false},
      {B::kSyncOnUpdateFlag, true, false, 0.0f, B::kStateNone, false},
      {B::kSyncOnUpdateFlag | B::kKeyedOnceFlag | B::kActiveFlag, true, true, 0.0f, B::kStateNone, false},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(testing::Message() << "flags " << test.flags << " body " << test.withBody << " marked "
                                    << test.bodyMarked << " gain " << test.heirGain);
    NiPointer<phxRigidBody> body = test.withBody ? Body(hkpMotionType::MOTION_DYNAMIC, {}) : nullptr;
    // Marked rows must also have a body, since the pointer is used here without a check.
    if (test.bodyMarked) body->SetObjectFlags(uint16_t(body->GetObjectFlags() | phxRigidBody::kStaysOutOfWorlds));
    Blended blended(body, {0.0f, 0.0f, 0.0f});
    // Replaces the whole flag word, including what the Blended constructor left, so the row alone
    // decides the path taken.
    blended.blend->SetFlags(test.flags);
    blended.blend->SetHeirGain(test.heirGain);
    blended.blend->UpdateFromSceneNode(0x2000);
    // Checked before the second update below, which could blend a body whose keyed flag the first
    // one has just cleared.
    EXPECT_EQ(blended.blend->GetMotionState(), test.state);
    // The flag must be clear if the row never set it or if the key-framed update used it up. Rows
    // one and eight start with it set, and only row one loses it.
    EXPECT_EQ((blended.blend->GetFlags() & B::kKeyedOnceFlag) == 0, test.keyedCleared || (test.flags & B::kKeyedOnceFlag) == 0);
    EXPECT_NE(blended.blend->GetFlags() & B::kSceneUpdateFlag, 0);
    // kSceneUpdateFlag follows the argument of the latest call: set by 0x2000, cleared by 0. It
    // does so in every row, even those where no blending takes place.
    blended.blend->UpdateFromSceneNode(0);
    EXPECT_EQ(blended.blend->GetFlags() & B::kSceneUpdateFlag, 0);
  }
}

TEST(phxBlendCollisionObject, LinkingTakesTheGainsFromBits8To12OfTheBodysFilterInfoAndTheBlockHoldsTheStoredGains) {
  phxWorld::InitPhysics();
  // Five bits hold an index from 0 to 31, so the pairs cover both ends of the range as well as a
  // value near each end.
  for (auto [index, gain] : {std::pair{5u, 1.0f}, std::pair{30u, 0.0f}, std::pair{0u, 1.0f}, std::pair{31u, 0.0f}}) {
    SCOPED_TRACE(index);
    NiPointer<phxBoxShape> shape = new phxBoxShape();
    bool created = false;
    auto* shapeRecord = static_cast<phxBoxShapeCinfo*>(shape->GetCinfo(created));
    shapeRecord->m_halfExtents[0] = shapeRecord->m_halfExtents[1] = shapeRecord->m_halfExtents[2] = 0.5f;
    shape->CreateHavokObject(shapeRecord);
    NiPointer<phxRigidBody> body = new phxRigidBody();
    body->SetShapeWrapper(shape);
    auto* record = static_cast<phxRigidBodyCinfo*>(body->GetCinfo(created));
    record->m_mass = 1.0f;
    record->m_qualityType = 4;
    // The index goes into bits 8 to 12 above a low part of 1: index 5 gives 0x501 and index 31
    // gives 0x1F01.
    record->m_filterInfo = (index << 8) | 1u;
    body->CreateHavokObject(record);
    NiPointer<NiNode> node = new NiNode();
    NiPointer<phxBlendCollisionObject> blend = new phxBlendCollisionObject(node);
    blend->SetPhysicsObject(body);
    // Neither 0.25 nor 0.75 is a gain that linking can give in these cases, so a loaded object
    // that still held its stored gains would fail the checks below.
    blend->SetHeirGain(0.25f);
    blend->SetVelocityGain(0.75f);
    const std::vector<char> bytes = Save(node);
    // The block ends with the two gains as stored.
    const std::vector<char> gains = [] {
      std::vector<char> out(8);
      // Builds the bytes low byte first: 0.25f is 0x3E800000, stored as 00 00 80 3E, and 0.75f is
      // 0x3F400000, stored as 00 00 40 3F. The search needs all eight in a row, heir gain before
      // velocity gain.
      const uint32_t a = std::bit_cast<uint32_t>(0.25f), b = std::bit_cast<uint32_t>(0.75f);
      for (int i = 0; i < 4; ++i) out[i] = char(a >> (8 * i)), out[4 + i] = char(b >> (8 * i));
      return out;
    }();
    EXPECT_NE(std::search(bytes.begin(), bytes.end(), gains.begin(), gains.end()), bytes.end());
    NiStream stream;
    ASSERT_TRUE(stream.LoadFromBuffer(bytes.data(), uint32_t(bytes.size()))) << stream.GetLastErrorMessage();
    auto* loadedNode = NiDynamicCast<NiNode>(stream.GetObjectAt(0));
    ASSERT_NE(loadedNode, nullptr);
    auto* loaded = NiDynamicCast<phxBlendCollisionObject>(loadedNode->GetCollisionObject());
    ASSERT_NE(loaded, nullptr);
    // Both gains come from the index in the filter info, not from the block: index 5 gives 1 and
    // 1, index 30 gives 0 and 0.
    EXPECT_EQ(loaded->GetHeirGain(), gain);
    EXPECT_EQ(loaded->GetVelocityGain(), gain);
    // Comparing with the mask itself demands that both bits are set; a test against zero would
    // pass with one of them.
    EXPECT_EQ(loaded->GetFlags() & 0x28, 0x28);
    // A clone keeps the gains and holds its own body.
    NiCloningProcess process;
    NiPointer<NiObject> clone = loaded->CreateClone(process);
    auto* copied = NiDynamicCast<phxBlendCollisionObject>(static_cast<NiObject*>(clone));
    ASSERT_NE(copied, nullptr);
    // The clone compares equal although its body is a different object, so equality cannot rest on
    // the body pointers being the same.
    EXPECT_TRUE(copied->IsEqual(loaded));
    EXPECT_NE(copied->GetPhysicsObject(), loaded->GetPhysicsObject());
  }
}

TEST(phxBlendController, EntriesOfOlderFilesAreDroppedAndTheControllerSavesWithNone) {
  phxWorld::InitPhysics();
  // A controller as older files hold it: two 12-byte entries after the count.
  class StoredController : public phxBlendController {
   public:
    // Calls the time controller's save directly, passing over the blend controller's own, so that
    // the count and entries written here take the place of what that one would write. Six words
    // make two entries of three words each.
    void SaveBinary(NiStream& stream) override {
      NiTimeController::SaveBinary(stream);
      stream.Write(uint32_t(2));
      for (uint32_t i = 0; i < 6; ++i) stream.Write(uint32_t(0xA5A5A5A5u));
    }
  };
  NiPointer<NiNode> node = new NiNode();
  NiPointer<StoredController> stored = new StoredController();
  stored->SetTarget(node);
  const std::vector<char> withEntries = Save(stored);
  NiStream stream;
  ASSERT_TRUE(stream.LoadFromBuffer(withEntries.data(), uint32_t(withEntries.size()))) << stream.GetLastErrorMessage();
  auto* loaded = NiDynamicCast<phxBlendController>(stream.GetObjectAt(0));
  ASSERT_NE(loaded, nullptr);
  const std::vector<char> saved = Save(loaded);
  // Two entries of 12 bytes account for the 24 bytes that go missing. The count word itself stays,
  // or the difference would be 28.
  EXPECT_EQ(saved.size() + 24, withEntries.size());
  const std::vector<char> entry = {char(0xA5), char(0xA5), char(0xA5), char(0xA5)};
  // The filler word 0xA5A5A5A5 is easy to find, so its absence shows that no entry was carried
  // through to the new save.
  EXPECT_EQ(std::search(saved.begin(), saved.end(), entry.begin(), entry.end()), saved.end());

  // A count beyond the block refuses it.
  class BadController : public phxBlendController {
   public:
    void SaveBinary(NiStream& stream) override {
      NiTimeController::SaveBinary(stream);
      // A thousand 12-byte entries would need 12000 bytes, but the block ends right after this
      // count. The loader has to notice this from the count before it reads on.
      stream.Write(uint32_t(1000));
    }
  };
  NiPointer<BadController> bad = new BadController();
  const std::vector<char> badBytes = Save(bad);
  NiStream badStream;
  badStream.LoadFromBuffer(badBytes.data(), uint32_t(badBytes.size()));
  // The failure is recognised by its message, so a load that fails for some other reason does not
  // pass.
  EXPECT_NE(std::string(badStream.GetLastErrorMessage()).find("entry count"), std::string::npos);
}

TEST(phxBlendCollisionObject, InAWorldAKeyedBodyFollowsItsNodeAndADynamicOneMovesItsNode) {
  phxWorld::InitPhysics();
  hkpWorldCinfo info;
  phxWorldPtr world = new phxWorld(info);
  world->SetSimulationActive(true);
  NiPointer<phxRigidBody> keyed = Body(hkpMotionType::MOTION_DYNAMIC, {0.0f, 0.0f, 0.0f, 0.0f});
  Blended follower(keyed, {0.0f, 0.0f, 0.0f});
  follower.blend->SetHeirGain(1.0f);
  NiPointer<phxRigidBody> falling = Body(hkpMotionType::MOTION_DYNAMIC, {10.0f, 0.0f, 0.0f, 0.0f});
  Blended leader(falling, {10.0f * PhysicsGlue::kGameUnitsPerMetre, 0.0f, 0.0f});
  // Without this flag the node would keep its own translation and not fall with the body.
  leader.blend->SetFlags(uint16_t(leader.blend->GetFlags() | phxBlendCollisionObject::kBlendPosFlag));
  world->AddObject(follower.blend);
  world->AddObject(leader.blend);
  world->EndAddBatch();
  // The node moves only after both objects are in the world, so the keyed body can reach 140 units
  // solely by following it during the steps. Update must run first to bring the move into the
  // world transform.
  follower.node->SetTranslate(NiPoint3(140.0f, 0.0f, 0.0f));
  follower.node->Update(0.0f);
  // Thirty steps make half a second. Free fall at 9.8 m/s² covers about 1.2 m in that time, well
  // past the half metre asked for below.
  for (int i = 0; i < 30; ++i) world->Step(1.0f / 60.0f);
  // The keyed body stands where its node was moved.
  EXPECT_EQ(keyed->GetMotionType(), hkpMotionType::MOTION_KEYFRAMED);
  EXPECT_NEAR(keyed->GetBody()->getPosition().x, 140.0f / PhysicsGlue::kGameUnitsPerMetre, 1e-3f);
  // The dynamic body fell under gravity and its node went with it.
  EXPECT_LT(falling->GetBody()->getPosition().z, -0.5f);
  // The tolerance is tight enough to catch a node that lags. At about 4.9 m/s one step moves the
  // body some 0.08 m, or more than 5 scene units, so a node written from the previous step would
  // miss by far.
  EXPECT_NEAR(leader.node->GetWorldTransform().m_Translate.z,
              falling->GetBody()->getPosition().z * PhysicsGlue::kGameUnitsPerMetre, 0.05f);
}

TEST(phxBlendCollisionObject, RefreshingMovesABipedLayerBodyIntoTheStoredWorldOutOfAnotherOne) {
  phxWorld::InitPhysics();
  struct Case {
    uint32_t layer;
    bool moves;
  };
  for (const Case& test : {Case{8, true}, Case{32, true}, Case{33, true}, Case{4, false}}) {
    SCOPED_TRACE(test.layer);
    phxWorldPtr first = new phxWorld(hkpWorldCinfo());
    phxWorldPtr stored = new phxWorld(hkpWorldCinfo());
    // The layer is passed as the whole filter info, so the other bits are zero in every case.
    NiPointer<phxRigidBody> body = Body(hkpMotionType::MOTION_DYNAMIC, {0.0f, 0.0f, 0.0f, 0.0f}, test.layer);
    Blended blended(body, NiPoint3(0.0f, 0.0f, 0.0f));
    first->AddObject(blended.blend);
    ASSERT_EQ(body->GetBody()->getWorld(), first->GetWorld());
    // Storing the world does not move the body by itself; the refresh below does that, and only on
    // layers 8, 32 and 33 of those tried.
    blended.blend->SetStoredWorld(stored);
    blended.blend->RefreshInWorld();
    EXPECT_EQ(body->GetBody()->getWorld(), test.moves ? stored->GetWorld() : first->GetWorld());
    EXPECT_EQ(first->ContainsObject(blended.blend), !test.moves);
    EXPECT_EQ(stored->ContainsObject(blended.blend), test.moves);
    // Which world holds the object depends on the case, so it is taken out of both instead of
    // repeating the choice.
    first->RemoveObject(blended.blend);
    stored->RemoveObject(blended.blend);
    blended.blend->SetStoredWorld(nullptr);
  }
}

TEST(phxBlendCollisionObject, SetWorldKeepsAFullyKeyedBlendedBodyOutAndEveryBlendObjectKnowsItsWorld) {
  phxWorld::InitPhysics();
  // Kept so that the process-wide settings can be put back after the loop. Each case starts from
  // this copy, so the change made for one row does not carry over into the next.
  const PhysicsGlue::Settings saved = PhysicsGlue::GetSettings();
  struct Case {
    float heirGain, velocityGain;
    uint32_t layer;
    uint16_t bodyFlags;
    bool addBipedWhenKeyframed, goesIn;
  };
  const Case cases[] = {
      {1.0f, 1.0f, 4, 0, false, false},                           // fully keyed: left to its blend object
      {1.0f, 1.0f, 33, 0, false, true},                           // the layer that always goes in
      {1.0f, 1.0f, 4, 0, true, true},                             // keyframed bipeds are added
      {1.0f, 0.5f, 4, 0, false, true},                            // not fully keyed
      {0.0f, 1.0f, 4, phxRigidBody::kStaysOutOfWorlds, false, false},  // kept out of worlds
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(testing::Message() << test.heirGain << " " << test.velocityGain << " layer " << test.layer << " flags "
                                    << test.bodyFlags << " bipeds " << test.addBipedWhenKeyframed);
    PhysicsGlue::Settings settings = saved;
    settings.m_addBipedWhenKeyframed = test.addBipedWhenKeyframed;
    PhysicsGlue::SetSettings(settings);
    phxWorldPtr first = new phxWorld(hkpWorldCinfo());
    phxWorldPtr second = new phxWorld(hkpWorldCinfo());
    NiPointer<phxRigidBody> body = Body(hkpMotionType::MOTION_DYNAMIC, {0.0f, 0.0f, 0.0f, 0.0f}, test.layer);
    Blended blended(body, NiPoint3(0.0f, 0.0f, 0.0f));
    // The body joins the first world while its gains are still the defaults and it bears no mark.
    // Setting them earlier could keep it out from the start, and there would be no move to test.
    first->AddObject(blended.blend);
    ASSERT_EQ(body->GetBody()->getWorld(), first->GetWorld());
    blended.blend->SetHeirGain(test.heirGain);
    blended.blend->SetVelocityGain(test.velocityGain);
    body->SetObjectFlags(test.bodyFlags);
    // Moved to the second world, the body leaves the first either way.
    EXPECT_TRUE(body->SetWorld(second));
    EXPECT_FALSE(first->ContainsObject(blended.blend));
    EXPECT_EQ(second->ContainsObject(blended.blend), test.goesIn);
    EXPECT_EQ(body->GetBody()->getWorld(), test.goesIn ? second->GetWorld() : nullptr);
    // The blend object records the second world even when its body is kept out of it.
    EXPECT_EQ(blended.blend->GetStoredWorld(), static_cast<phxWorld*>(second));
    // Out of every world: the blend object keeps none.
    EXPECT_FALSE(body->SetWorld(nullptr) && test.goesIn);
    EXPECT_EQ(body->GetBody()->getWorld(), nullptr);
    EXPECT_EQ(blended.blend->GetStoredWorld(), nullptr);
    body->SetObjectFlags(0);
  }
  PhysicsGlue::SetSettings(saved);
}

TEST(phxBlendCollisionObject, AKeyedBodyMovedToAnotherWorldGoesInByItsBlendObjectOnlyOnABipedLayer) {
  phxWorld::InitPhysics();
  for (const uint32_t layer : {8u, 32u, 4u}) {
    SCOPED_TRACE(layer);
    // Of the three layers only 4 is expected to keep the keyed body out, the same outcome as the
    // fully keyed row of the previous test.
    const bool biped = layer != 4;
    phxWorldPtr first = new phxWorld(hkpWorldCinfo());
    phxWorldPtr second = new phxWorld(hkpWorldCinfo());
    NiPointer<phxRigidBody> body = Body(hkpMotionType::MOTION_DYNAMIC, {0.0f, 0.0f, 0.0f, 0.0f}, layer);
    Blended blended(body, NiPoint3(70.0f, 0.0f, 0.0f));
    first->AddObject(blended.blend);
    // Keyed only after the add, because an object with both gains at one might not be let into the
    // first world on layer 4.
    blended.blend->SetHeirGain(1.0f);
    blended.blend->SetVelocityGain(1.0f);
    EXPECT_TRUE(body->SetWorld(second));
    EXPECT_FALSE(first->ContainsObject(blended.blend));
    EXPECT_EQ(second->ContainsObject(blended.blend), biped);
    EXPECT_EQ(body->GetBody()->getWorld(), biped ? second->GetWorld() : nullptr);
    // Keyed by its blend, the body follows its node in the world it belongs to.
    blended.blend->Blend();
    EXPECT_EQ(blended.blend->GetMotionState(), phxBlendCollisionObject::kStateKeyframed);
    EXPECT_EQ(body->GetBody()->getWorld(), biped ? second->GetWorld() : nullptr);
    EXPECT_NEAR(body->GetBody()->getPosition().x, 1.0f, 1e-3f);
    // A tree add into the first world moves it back the same way.
    ASSERT_TRUE(first->AddCollisionTree(blended.node, true, false, 0, true));
    EXPECT_FALSE(second->ContainsObject(blended.blend));
    EXPECT_EQ(blended.blend->GetStoredWorld(), static_cast<phxWorld*>(first));
    EXPECT_EQ(first->ContainsObject(blended.blend), biped);
    EXPECT_EQ(body->GetBody()->getWorld(), biped ? first->GetWorld() : nullptr);
    body->SetWorld(nullptr);
    EXPECT_EQ(body->GetBody()->getWorld(), nullptr);
  }
}
