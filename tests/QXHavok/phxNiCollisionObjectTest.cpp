// The collision-object base: live counts, the flags of new objects, whether
// the physics follows the node, and the debug text of bodies and phantoms.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Platform/Gamebryo/NiNode.h"
#include "QXHavok/PhysicsModelSupport.h"
#include "QXHavok/PhysicsTestSupport.h"
#include "QXHavok/phxAabbPhantom.h"
#include "QXHavok/phxBlendCollisionObject.h"
#include "QXHavok/phxCollisionObject.h"
#include "QXHavok/phxPCollisionObject.h"
#include "QXHavok/phxBoxShape.h"

namespace {

// Matches whole lines only, so a line reading phxNiCollisionObject does not count as
// phxCollisionObject. The phantom's checks for lines that must be absent depend on this.
bool Has(const NiViewerStringsArray& strings, const std::string& line) {
  return std::find(strings.begin(), strings.end(), line) != strings.end();
}

}  // namespace

TEST(phxNiCollisionObject, EveryKindCountsAsOneAndNewObjectsSyncAndTeleportFirst) {
  // The live count is global to the process, so the test compares against the count at its start
  // rather than against zero. The inner block ends the three NiPointers, and with them the
  // objects, before the count is read again.
  const uint32_t before = phxNiCollisionObject::GetLiveCount();
  {
    NiPointer<phxCollisionObject> plain = new phxCollisionObject();
    NiPointer<phxPCollisionObject> phantom = new phxPCollisionObject();
    NiPointer<phxBlendCollisionObject> blend = new phxBlendCollisionObject();
    EXPECT_EQ(phxNiCollisionObject::GetLiveCount(), before + 3);
    // 0xC1 is 0x80 + 0x40 + 0x01. The comparison is exact, so a default flag added to or dropped
    // from new objects fails here.
    EXPECT_EQ(plain->GetFlags(), 0xC1);
    EXPECT_TRUE(blend->IsKindOf(&phxNiCollisionObject::ms_RTTI));
  }
  EXPECT_EQ(phxNiCollisionObject::GetLiveCount(), before);
}

// The motion type alone decides the direction: a dynamic body moves its node, while keyframed and
// fixed bodies take their place from it. IsFixedOrKeyframed is the question that tells the two
// apart.
TEST(phxNiCollisionObject, OnlyAMovingBodyLeadsItsNode) {
  struct Case {
    const char* name;
    hkpMotionType motion;
    bool fixedOrKeyframed;
  };
  const Case cases[] = {
      {"dynamic", hkpMotionType::MOTION_DYNAMIC, false},
      {"keyframed", hkpMotionType::MOTION_KEYFRAMED, true},
      {"fixed", hkpMotionType::MOTION_FIXED, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NiPointer<phxCollisionObject> object = new phxCollisionObject(PhysicsTest::UnitBox(c.motion, {}));
    EXPECT_EQ(object->IsFixedOrKeyframed(), c.fixedOrKeyframed);
    EXPECT_EQ(object->GetWorldObject(), object->GetRigidBody());
  }
  // Without a body the node leads nothing; a phantom always follows its node.
  EXPECT_FALSE(NiPointer<phxCollisionObject>(new phxCollisionObject())->IsFixedOrKeyframed());
  // The temporary NiPointer owns the new object until the end of the statement, so the call is
  // made on a live object and nothing is left over afterwards.
  EXPECT_TRUE(NiPointer<phxPCollisionObject>(new phxPCollisionObject())->IsFixedOrKeyframed());
}

TEST(phxNiCollisionObject, TheDebugTextShowsTheFlagsAndABodysLinesOnlyForBodies) {
  NiNodePtr node = new NiNode();
  // Tipped about y so that row 3, column 1 of its world rotation is negative.
  NiMatrix3 tipped;
  // One radian about y gives an entry of size sin(1), about 0.84, well away from zero. The
  // assertion below checks its sign first, because bFaceDown = true is expected only for a
  // negative entry.
  tipped.FromEulerAnglesXYZ(0.0f, 1.0f, 0.0f);
  node->SetRotate(tipped);
  node->Update(0.0f);
  ASSERT_LT(node->GetWorldRotate().GetEntry(2, 0), 0.0f);
  NiPointer<phxCollisionObject> body = new phxCollisionObject(PhysicsTest::UnitBox(hkpMotionType::MOTION_KEYFRAMED, {}));
  node->SetCollisionObject(body);
  // SetFlags replaces the whole set instead of adding to it: bReset and bSyncOnUpdate must read
  // false here because they are not named.
  body->SetFlags(phxNiCollisionObject::kActiveFlag | phxNiCollisionObject::kUseVelocityFlag |
                 phxNiCollisionObject::kAnimTargetedFlag);
  NiViewerStringsArray strings;
  body->GetViewerStrings(&strings);
  for (const char* line : {"phxNiCollisionObject", "bActive = true", "bReset = false", "bSyncOnUpdate = false",
                           "bAnimTargeted = true", "bNotify = false", "bSetLocal = false", "bKeyframe = true",
                           "bFaceDown = true", "phxCollisionObject", "bUseVel = true"}) {
    EXPECT_TRUE(Has(strings, line)) << line;
  }
  // bUseVel reads false while bReset is set.
  body->SetFlags(phxNiCollisionObject::kUseVelocityFlag | phxNiCollisionObject::kResetFlag);
  // Emptied before each new call, so that lines left from an earlier call can neither satisfy a
  // check nor break one that expects a line to be absent.
  strings.clear();
  body->GetViewerStrings(&strings);
  EXPECT_TRUE(Has(strings, "bUseVel = false"));

  NiPointer<phxPCollisionObject> phantom = new phxPCollisionObject();
  strings.clear();
  phantom->GetViewerStrings(&strings);
  EXPECT_TRUE(Has(strings, "phxNiCollisionObject"));
  EXPECT_TRUE(Has(strings, "phxPCollisionObject"));
  EXPECT_TRUE(Has(strings, "bFaceDown = false"));
  EXPECT_FALSE(Has(strings, "phxCollisionObject"));
  EXPECT_FALSE(Has(strings, "bUseVel = false"));
}

// Saves a model to memory and loads it back. The stored object has only kActiveFlag, yet the
// loaded one reads 0x81, so reading adds the sync flag whatever the file held.
TEST(phxNiCollisionObject, AnObjectReadFromAFileAlwaysSyncsOnUpdatesAndEqualsItsSourceByFlagsAndBody) {
  phxWorld::InitPhysics();
  NiPointer<NiNode> model = PhysicsModel::Model({PhysicsModel::Box({0.0f, 0.0f, 1.0f, 0.0f})});
  phxCollisionObject* stored = PhysicsModel::CollisionOf(model, 0);
  stored->SetFlags(phxNiCollisionObject::kActiveFlag);
  const std::vector<char> bytes = PhysicsModel::Save(model);
  NiStream stream;
  ASSERT_TRUE(stream.LoadFromBuffer(bytes.data(), uint32_t(bytes.size()))) << stream.GetLastErrorMessage();
  phxCollisionObject* loaded = PhysicsModel::CollisionOf(stream.GetObjectAt(0), 0);
  ASSERT_NE(loaded, nullptr);
  ASSERT_NE(loaded->GetRigidBody(), nullptr);
  EXPECT_EQ(loaded->GetFlags(), 0x81);
  // At this point only the flags tell the two apart. Once the source is given 0x81 as well they
  // are equal, although each has its own rigid body instance: the bodies are not compared by
  // address.
  EXPECT_FALSE(loaded->IsEqual(stored));
  stored->SetFlags(0x81);
  EXPECT_TRUE(loaded->IsEqual(stored));
  // Without a body only another object without one is equal.
  NiPointer<phxCollisionObject> empty = new phxCollisionObject();
  empty->SetFlags(0x81);
  EXPECT_FALSE(empty->IsEqual(stored));
  NiPointer<phxCollisionObject> other = new phxCollisionObject();
  other->SetFlags(0x81);
  EXPECT_TRUE(empty->IsEqual(other));
}

namespace {

// Puts the calling thread's sync mode back when the test ends.
struct ScopedSyncMode {
  // The old mode is read in the initialiser list, before the body of the constructor sets the new
  // one. The destructor restores it however the scope is left, so one case's mode does not reach
  // the next.
  explicit ScopedSyncMode(int32_t mode) : m_was(phxNiCollisionObject::GetThreadSyncMode()) {
    phxNiCollisionObject::SetThreadSyncMode(mode);
  }
  ~ScopedSyncMode() { phxNiCollisionObject::SetThreadSyncMode(m_was); }
  int32_t m_was;
};

// Leaves out kResetFlag on purpose: with it set, the first update would teleport a dynamic body to
// its node instead of letting the body lead.
constexpr uint16_t kSyncing = phxNiCollisionObject::kActiveFlag | phxNiCollisionObject::kSyncOnUpdateFlag;

}  // namespace

TEST(phxNiCollisionObject, SceneUpdatesMoveTheNodeToAMovingBodyAndAKeyframedBodyToItsNodeAsTheThreadAllows) {
  phxWorld::InitPhysics();
  struct Case {
    int32_t mode;
    hkpMotionType motion;
    bool follows;  // the side that follows moves
  };
  // The mode acts as two separate bits. Bit 0 (modes 1 and 3) stops nodes from following dynamic
  // bodies, and bit 1 (modes 2 and 3) stops keyframed bodies from following their nodes. Mode 1
  // therefore still moves a keyframed body, and mode 2 still moves a node to its dynamic body.
  const Case cases[] = {
      {0, hkpMotionType::MOTION_DYNAMIC, true},    {1, hkpMotionType::MOTION_DYNAMIC, false},
      {2, hkpMotionType::MOTION_DYNAMIC, true},    {3, hkpMotionType::MOTION_DYNAMIC, false},
      {0, hkpMotionType::MOTION_KEYFRAMED, true},  {1, hkpMotionType::MOTION_KEYFRAMED, true},
      {2, hkpMotionType::MOTION_KEYFRAMED, false}, {3, hkpMotionType::MOTION_KEYFRAMED, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " motion " << int(c.motion));
    ScopedSyncMode mode(c.mode);
    // The body starts 2 m along x and the node 1 m up z. As the offsets lie on different axes, the
    // coordinates afterwards show which side moved.
    NiPointer<phxRigidBody> body = PhysicsTest::UnitBox(c.motion, {2.0f, 0.0f, 0.0f, 0.0f});
    NiNodePtr node = new NiNode();
    node->SetTranslate(NiPoint3(0.0f, 0.0f, PhysicsGlue::kGameUnitsPerMetre));
    NiPointer<phxCollisionObject> collision = new phxCollisionObject(body);
    collision->SetFlags(kSyncing);
    node->SetCollisionObject(collision);
    node->Update(0.0f);
    const hkVector4 at = body->GetBody()->getPosition();
    if (c.motion == hkpMotionType::MOTION_DYNAMIC) {
      // The node leads nothing: it stands at its body, or at its own place.
      EXPECT_NEAR(node->GetWorldTranslate().x, c.follows ? 2.0f * PhysicsGlue::kGameUnitsPerMetre : 0.0f, 1e-3f);
      EXPECT_NEAR(at.x, 2.0f, 1e-5f);
    } else {
      // A keyframed body never moves its node, so the node keeps its height in every mode. The
      // body ends at (0, 0, 1) m when it follows, as in mode 0, and stays at (2, 0, 0) m when it
      // does not, as in mode 2.
      EXPECT_NEAR(node->GetWorldTranslate().z, PhysicsGlue::kGameUnitsPerMetre, 1e-3f);
      EXPECT_NEAR(at.x, c.follows ? 0.0f : 2.0f, 1e-5f);
      EXPECT_NEAR(at.z, c.follows ? 1.0f : 0.0f, 1e-5f);
    }
  }
}

TEST(phxNiCollisionObject, ASceneUpdateThroughAShiftedWorldKeepsTheWorldsOrigin) {
  phxWorld::InitPhysics();
  NiPointer<phxWorld> world = new phxWorld(hkpWorldCinfo());
  // The kit's positions are now measured from x = 1000, so the box dropped at 1100 lies 100 game
  // units from the kit's origin. An update that forgot to add the origin back would put the node
  // at 100 instead of 1100.
  world->CenterAt(NiPoint3(1000.0f, 0.0f, 0.0f));
  NiPointer<phxRigidBody> body = PhysicsTest::DropBox(world, NiPoint3(1100.0f, 0.0f, 0.0f));
  NiNodePtr node = new NiNode();
  NiPointer<phxCollisionObject> collision = new phxCollisionObject(body);
  collision->SetFlags(kSyncing);
  node->SetCollisionObject(collision);
  node->Update(0.0f);
  EXPECT_NEAR(node->GetWorldTranslate().x, 1100.0f, 1e-2f);
  // Reset: the body goes to the node's place, measured from the world's origin.
  node->SetTranslate(NiPoint3(1200.0f, 0.0f, 0.0f));
  // Marks this node's object for one reset; false leaves out the nodes below. The next update then
  // reverses the usual direction for a dynamic body: the body goes to the node, and the flag is
  // cleared.
  SetCollisionUpdateFlagInTree(node, false);
  node->Update(0.0f);
  EXPECT_NEAR(world->FromWorldPosition(body->GetBody()->getPosition()).x, 1200.0f, 1e-2f);
  EXPECT_EQ(collision->GetFlags() & phxNiCollisionObject::kResetFlag, 0);
  world->LockForWrite();
  world->GetWorld()->removeEntity(body->GetBody());
  world->UnlockWrite();
}

TEST(phxNiCollisionObject, AResetTeleportsTheMarkedBodiesOnceWithTheirFastVelocitiesStopped) {
  phxWorld::InitPhysics();
  for (bool wholeTree : {false, true}) {
    SCOPED_TRACE(wholeTree);
    NiNodePtr root = new NiNode();
    NiNodePtr child = new NiNode();
    root->AttachChild(child);
    // The child has no offset of its own, so both nodes stand at x = 1 m while both bodies start
    // at y = 5 m. A body that was reset is thus easily told from one that was not.
    root->SetTranslate(NiPoint3(PhysicsGlue::kGameUnitsPerMetre, 0.0f, 0.0f));
    std::vector<NiPointer<phxRigidBody>> bodies;
    for (NiNode* node : {static_cast<NiNode*>(root), static_cast<NiNode*>(child)}) {
      bodies.push_back(PhysicsTest::UnitBox(hkpMotionType::MOTION_DYNAMIC, {0.0f, 5.0f, 0.0f, 0.0f}, {3.0f, 0.0f, 0.0f, 0.0f}));
      // 0.0005 lies under the 0.001 limit, so even a reset leaves this spin alone, while the
      // linear velocity of 3 is stopped.
      bodies.back()->GetBody()->setAngularVelocity({0.0f, 0.0f, 0.0005f, 0.0f});
      NiPointer<phxCollisionObject> collision = new phxCollisionObject(bodies.back());
      collision->SetFlags(kSyncing);
      node->SetCollisionObject(collision);
    }
    SetCollisionUpdateFlagInTree(root, wholeTree);
    root->Update(0.0f);
    for (size_t i = 0; i < bodies.size(); ++i) {
      SCOPED_TRACE(i);
      // Index 0 is the root, which is reset in both rounds; the child's body is reset only when
      // the whole tree is marked. A reset body ends at (1, 0) at rest, the other stays at (0, 5)
      // with its velocity of 3.
      const bool reset = i == 0 || wholeTree;
      hkpRigidBody* kit = bodies[i]->GetBody();
      EXPECT_NEAR(kit->getPosition().x, reset ? 1.0f : 0.0f, 1e-5f);
      EXPECT_NEAR(kit->getPosition().y, reset ? 0.0f : 5.0f, 1e-5f);
      EXPECT_EQ(kit->getLinearVelocity().x, reset ? 0.0f : 3.0f);
      // An angular velocity within 0.001 is kept.
      EXPECT_FLOAT_EQ(kit->getAngularVelocity().z, 0.0005f);
    }
    // The reset was once: the child's body (not reset) now leads its node.
    EXPECT_NEAR(child->GetWorldTranslate().y, wholeTree ? 0.0f : 5.0f * PhysicsGlue::kGameUnitsPerMetre, 1e-2f);
    EXPECT_EQ(static_cast<phxNiCollisionObject*>(root->GetCollisionObject())->GetFlags(), kSyncing);
  }
}

TEST(phxNiCollisionObject, ANodeWithinTheTolerancesIsNotTouchedAndNoOneIsTold) {
  // Static because the callback is a lambda without captures and cannot reach a local variable. It
  // outlives the test, hence the clearing before use.
  static std::vector<uint32_t> told;
  told.clear();
  // The callback and the compare switch are shared by all collision objects. A destructor puts
  // them back even when a failed ASSERT leaves the test early.
  struct Restore {
    ~Restore() {
      phxNiCollisionObject::SetNotifyCallback(nullptr);
      phxNiCollisionObject::SetCompareOff(false);
    }
  } restore;
  phxNiCollisionObject::SetNotifyCallback([](phxNiCollisionObject*, uint32_t changed) { told.push_back(changed); });
  NiNodePtr parent = new NiNode();
  parent->SetTranslate(NiPoint3(10.0f, 0.0f, 0.0f));
  NiNodePtr node = new NiNode();
  parent->AttachChild(node);
  parent->Update(0.0f);
  NiPointer<phxCollisionObject> collision = new phxCollisionObject();
  collision->SetFlags(phxNiCollisionObject::kNotifyFlag);
  node->SetCollisionObject(collision);
  NiMatrix3 turned;
  turned.FromEulerAnglesXYZ(0.0f, 0.0f, 0.01f);
  struct Case {
    const char* name;
    NiPoint3 at;
    bool turn;
    bool compareOff;
    uint32_t told;  // 0: nobody
  };
  // The cases build on each other, so their order matters. "moved" leaves the node at 10.5, which
  // is why "turned" at the same place reports only a rotation. "compare off" asks for exactly what
  // the node already has and still reports 3, since nothing is compared.
  const Case cases[] = {
      {"within", {10.005f, 0.0f, 0.0f}, false, false, 0},
      {"moved", {10.5f, 0.0f, 0.0f}, false, false, phxNiCollisionObject::kChangedPosition},
      {"turned", {10.5f, 0.0f, 0.0f}, true, false, phxNiCollisionObject::kChangedRotation},
      {"compare off", {10.5f, 0.0f, 0.0f}, true, true, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    told.clear();
    phxNiCollisionObject::SetCompareOff(c.compareOff);
    const NiTransform before = node->GetWorldTransform();
    NiTransform target;
    target.m_Translate = c.at;
    target.m_Rotate = c.turn ? turned : NiMatrix3::IDENTITY;
    // A scale unlike the node's own, to show that SetNodeWorldTransform takes over place and
    // rotation but not scale.
    target.m_fScale = 4.0f;
    collision->SetNodeWorldTransform(target);
    if (c.told == 0) {
      EXPECT_TRUE(told.empty());
      EXPECT_EQ(node->GetWorldTranslate().x, before.m_Translate.x);
    } else {
      ASSERT_EQ(told.size(), 1u);
      EXPECT_EQ(told[0], c.told);
      EXPECT_EQ(node->GetWorldTranslate().x, c.at.x);
      // The scale stays; without bSetLocal the local transform does too.
      EXPECT_EQ(node->GetWorldScale(), 1.0f);
      EXPECT_EQ(node->GetTranslate().x, 0.0f);
    }
  }
  // With bSetLocal the local transform takes the place under the parent.
  collision->SetFlags(phxNiCollisionObject::kSetLocalFlag);
  NiTransform target;
  // The parent stands at x = 10, so a world place of 25 must become a local 25 - 10 = 15. The
  // comparison is still off from the last case, and without kNotifyFlag in the set nobody is told.
  target.m_Translate = NiPoint3(25.0f, 0.0f, 0.0f);
  collision->SetNodeWorldTransform(target);
  EXPECT_NEAR(node->GetTranslate().x, 15.0f, 1e-4f);
}

TEST(phxNiCollisionObject, SetMotionTypeMarksDynamicBodiesForLocalMovesAndWakesThem) {
  phxWorld::InitPhysics();
  NiPointer<phxRigidBody> body = PhysicsTest::UnitBox(hkpMotionType::MOTION_KEYFRAMED, {});
  NiNodePtr root = new NiNode();
  NiPointer<phxCollisionObject> collision = new phxCollisionObject(body);
  collision->SetFlags(kSyncing);
  root->SetCollisionObject(collision);
  // Asks for the body to be put to sleep first, so that IsActive further down tests the waking
  // done by the change of motion type.
  body->GetBody()->requestDeactivation();
  phxNiCollisionObject::SetMotionTypeInTree(hkpMotionType::MOTION_DYNAMIC, root, true);
  EXPECT_EQ(body->GetMotionType(), hkpMotionType::MOTION_DYNAMIC);
  EXPECT_NE(collision->GetFlags() & phxNiCollisionObject::kSetLocalFlag, 0);
  EXPECT_TRUE(body->IsActive());
  // A dynamic kind asked of a body that already moves changes nothing.
  collision->SetMotionType(hkpMotionType::MOTION_DYNAMIC, nullptr, false);
  collision->SetMotionType(hkpMotionType::MOTION_KEYFRAMED, body, false);
  EXPECT_EQ(body->GetMotionType(), hkpMotionType::MOTION_KEYFRAMED);
  // The comparison is exact: going back to keyframed must also take away the kSetLocalFlag that
  // the change to dynamic had added.
  EXPECT_EQ(collision->GetFlags(), kSyncing);
  // Collision enabling reaches the node's body.
  phxNiCollisionObject::SetNodeCollisionEnabled(root, false);
  EXPECT_NE(body->GetCollisionFilterInfo() & phxWorldObject::kNoCollisionBit, 0u);
}

TEST(phxNiCollisionObject, TheDebugDisplayIsBuiltOnceAndTakenAwayButNeverForTheGround) {
  phxWorld::InitPhysics();
  const auto displays = [](NiNode* node) {
    uint32_t count = 0;
    // GetArrayCount counts slots, and a slot may be empty, hence the null check before the name is
    // read.
    for (uint32_t i = 0; i < node->GetArrayCount(); ++i) {
      const NiAVObject* child = node->GetAt(i);
      if (child != nullptr && std::string(child->GetName()) == phxNiCollisionObject::kDebugDisplayNodeName) ++count;
    }
    return count;
  };
  // Layer 17 is the ground, for which no display may appear; layer 1 stands for an ordinary body.
  for (uint32_t layer : {1u, 17u}) {
    SCOPED_TRACE(layer);
    NiNodePtr node = new NiNode();
    node->SetScale(2.0f);
    node->Update(0.0f);
    NiPointer<phxBoxShape> shape = new phxBoxShape({0.5f, 0.5f, 0.5f, 0.0f}, 0.0f);
    NiPointer<phxRigidBody> body =
        new phxRigidBody(PhysicsTest::BodyInfo(shape->GetShape(), hkpMotionType::MOTION_FIXED, {}, {}, layer));
    // The display is built from the shape wrapper. Without one there would be none for either
    // layer, and the ground case would prove nothing.
    body->SetShapeWrapper(shape);
    NiPointer<phxCollisionObject> collision = new phxCollisionObject(body);
    node->SetCollisionObject(collision);
    collision->SetDebugDisplay(true);
    collision->SetDebugDisplay(true);
    EXPECT_EQ(displays(node), layer == 17u ? 0u : 1u);
    if (layer != 17u) {
      const NiAVObject* display = node->GetObjectByName(phxNiCollisionObject::kDebugDisplayNodeName);
      // The display undoes its node's scale: under a node scaled by 2 it gets 1 / 2 = 0.5, so the
      // shape is shown at the body's real size.
      EXPECT_FLOAT_EQ(display->GetScale(), 0.5f);
      collision->SetDebugDisplay(false);
      EXPECT_EQ(displays(node), 0u);
      EXPECT_EQ(collision->GetFlags() & phxNiCollisionObject::kDebugDisplayFlag, 0);
    }
  }
}

TEST(phxNiCollisionObject, ABoxPhantomIsItsOwnKindAndFollowsItsNodeFromItsWorldsOrigin) {
  phxWorld::InitPhysics();
  NiPointer<phxWorld> world = new phxWorld(hkpWorldCinfo());
  world->CenterAt(NiPoint3(1000.0f, 0.0f, 0.0f));
  NiPointer<phxAabbPhantom> phantom = new phxAabbPhantom();
  bool created = false;
  auto* record = static_cast<phxAabbPhantomCinfo*>(phantom->GetCinfo(created));
  // Only the upper corner is set, giving a box 2 m wide. Centred on a node 5 m from the world's
  // origin it must span 5 - 1 = 4 to 5 + 1 = 6.
  record->m_max[0] = record->m_max[1] = record->m_max[2] = 2.0f;
  phantom->CreateHavokObject(record);
  world->AddPhantomAtOnce(phantom);
  NiNodePtr node = new NiNode();
  NiPointer<phxPCollisionObject> collision = new phxPCollisionObject(phantom);
  EXPECT_FALSE(collision->IsKindOf(&phxCollisionObject::ms_RTTI));
  node->SetCollisionObject(collision);
  node->SetTranslate(NiPoint3(1000.0f + PhysicsGlue::kGameUnitsPerMetre * 5.0f, 0.0f, 0.0f));
  node->Update(0.0f);
  const hkAabb& box = phantom->GetAabbPhantom()->getAabb();
  EXPECT_NEAR(box.m_min.x, 4.0f, 1e-4f);
  EXPECT_NEAR(box.m_max.x, 6.0f, 1e-4f);
  EXPECT_NEAR(box.m_max.y - box.m_min.y, 2.0f, 1e-5f);
  // The node the other way: at the box's centre, unturned.
  NiMatrix3 turned;
  turned.FromEulerAnglesXYZ(0.0f, 0.0f, 1.0f);
  // With no flags set, the update below moves the node to zero without pulling the phantom along.
  // The box stays at 5 m, and UpdateNodeFromPhysics has a place to bring the node back to.
  collision->SetFlags(0);
  node->SetRotate(turned);
  node->SetTranslate(NiPoint3(0.0f, 0.0f, 0.0f));
  node->Update(0.0f);
  collision->UpdateNodeFromPhysics();
  EXPECT_NEAR(node->GetWorldTranslate().x, 1000.0f + PhysicsGlue::kGameUnitsPerMetre * 5.0f, 1e-2f);
  // A first entry of 1 means no turn about z; the rotation of one radian set above would have left
  // cos(1), about 0.54.
  EXPECT_NEAR(node->GetWorldRotate().GetEntry(0, 0), 1.0f, 1e-6f);
  EXPECT_EQ(collision->GetVelocity().x, 0.0f);
  world->RemovePhantom(phantom);
}

TEST(phxNiCollisionObject, WithNameSyncOnTheBodyTakesItsNodesName) {
  phxWorld::InitPhysics();
  for (uint32_t sync : {0u, 1u}) {
    SCOPED_TRACE(sync);
    PhysicsTest::ScopedSetting setting("bWONameSync:Havok", sync);
    NiPointer<phxRigidBody> body = PhysicsTest::UnitBox(hkpMotionType::MOTION_FIXED, {});
    NiNodePtr node = new NiNode();
    // The name has to be set before the collision object is attached. No update runs in this test,
    // so attaching is the step that hands the name to the body.
    node->SetName("Crate01");
    node->SetCollisionObject(new phxCollisionObject(body));
    EXPECT_EQ(body->GetBody()->getName(), sync != 0 ? "Crate01" : "");
  }
}

TEST(phxNiCollisionObject, ABodysDisplayAndCollidableNeedItsKitObject) {
  phxWorld::InitPhysics();
  NiPointer<phxBoxShape> shape = new phxBoxShape({0.5f, 0.5f, 0.5f, 0.0f}, 0.0f);
  NiPointer<phxRigidBody> body = new phxRigidBody(PhysicsTest::BodyInfo(shape->GetShape(), hkpMotionType::MOTION_FIXED, {}));
  // Without a shape wrapper nothing is shown.
  EXPECT_EQ(body->BuildDebugDisplay(nullptr), nullptr);
  body->SetShapeWrapper(shape);
  NiPointer<NiNode> display = body->BuildDebugDisplay(nullptr);
  ASSERT_NE(display, nullptr);
  EXPECT_STREQ(display->GetName(), "phxWorldObject");
  EXPECT_GT(display->GetArrayCount(), 0u);
  EXPECT_NE(body->GetCollidable(), nullptr);
  // A wrapper made without construction info has no kit object behind it, and GetCollidable
  // answers null for it.
  EXPECT_EQ(NiPointer<phxRigidBody>(new phxRigidBody())->GetCollidable(), nullptr);
}
