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

namespace {

bool Has(const NiViewerStringsArray& strings, const std::string& line) {
  return std::find(strings.begin(), strings.end(), line) != strings.end();
}

}  // namespace

TEST(phxNiCollisionObject, EveryKindCountsAsOneAndNewObjectsSyncAndTeleportFirst) {
  const uint32_t before = phxNiCollisionObject::GetLiveCount();
  {
    NiPointer<phxCollisionObject> plain = new phxCollisionObject();
    NiPointer<phxPCollisionObject> phantom = new phxPCollisionObject();
    NiPointer<phxBlendCollisionObject> blend = new phxBlendCollisionObject();
    EXPECT_EQ(phxNiCollisionObject::GetLiveCount(), before + 3);
    EXPECT_EQ(plain->GetFlags(), 0xC1);
    EXPECT_TRUE(blend->IsKindOf(&phxNiCollisionObject::ms_RTTI));
  }
  EXPECT_EQ(phxNiCollisionObject::GetLiveCount(), before);
}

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
  EXPECT_TRUE(NiPointer<phxPCollisionObject>(new phxPCollisionObject())->IsFixedOrKeyframed());
}

TEST(phxNiCollisionObject, TheDebugTextShowsTheFlagsAndABodysLinesOnlyForBodies) {
  NiNodePtr node = new NiNode();
  // Tipped about y so that row 3, column 1 of its world rotation is negative.
  NiMatrix3 tipped;
  tipped.FromEulerAnglesXYZ(0.0f, 1.0f, 0.0f);
  node->SetRotate(tipped);
  node->Update(0.0f);
  ASSERT_LT(node->GetWorldRotate().GetEntry(2, 0), 0.0f);
  NiPointer<phxCollisionObject> body = new phxCollisionObject(PhysicsTest::UnitBox(hkpMotionType::MOTION_KEYFRAMED, {}));
  node->SetCollisionObject(body);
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
