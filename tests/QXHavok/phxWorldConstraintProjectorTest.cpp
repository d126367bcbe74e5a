// The world's constraint listener and the kit's projector: after each
// sub-step of Update the violated group constraints are moved back together.

#include <gtest/gtest.h>

#include <cmath>

#include "Platform/Havok/hkpConstraintData.h"
#include "Platform/Havok/hkpConstraintInstance.h"
#include "Platform/Havok/hkpConstraintProjector.h"
#include "QXHavok/PhysicsTestSupport.h"
#include "QXHavok/phxBallAndSocketConstraint.h"
#include "QXHavok/phxCollisionObject.h"
#include "QXHavok/phxGroupConstraint.h"

namespace {

// Plain distance in x, y and z; the w component is ignored.
float DistanceTo(const hkVector4& a, const hkVector4& b) {
  return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

}  // namespace

TEST(phxWorldConstraintProjector, ViolatedGroupConstraintsAreProjectedAfterEachSubStep) {
  struct Case {
    bool group;
    uint32_t projector;  // bUseConstraintProjector:HAVOK
    bool projected;
  };
  // The first case has both a group constraint and the setting on; each of the others lacks one of
  // the two, which shows that neither is enough alone.
  const Case cases[] = {{true, 1, true}, {false, 1, false}, {true, 0, false}};
  for (const Case& c : cases) {
    // Set before the world is created, since the listener is checked straight after construction.
    PhysicsTest::ScopedSetting projector("bUseConstraintProjector:HAVOK", c.projector);
    phxWorldPtr world = new phxWorld(hkpWorldCinfo{});
    EXPECT_EQ(world->IsConstraintListenerInstalled(), c.projector == 1);
    // Without gravity the constraint is the only thing that moves the box, so the final distance
    // measures the joint alone.
    world->SetGravity({0.0f, 0.0f, 0.0f, 0.0f});
    NiPointer<phxBoxShape> shape = new phxBoxShape({0.5f, 0.5f, 0.5f, 0.0f}, 0.0f);
    hkpRigidBodyCinfo body;
    body.m_shape = shape->GetShape();
    body.m_motionType = hkpMotionType::MOTION_DYNAMIC;
    body.m_mass = 1.0f;
    NiPointer<phxCollisionObject> box = new phxCollisionObject(new phxRigidBody(body));
    world->AddObject(box);
    // The body's centre is held to a point of the fixed body 5 units above it.
    NiPointer<phxConstraint> joint = c.group ? static_cast<phxConstraint*>(new phxGroupConstraint())
                                             : static_cast<phxConstraint*>(new phxBallAndSocketConstraint());
    bool built = false;
    phxConstraintCinfo* info = joint->GetConstraintCinfo(built);
    auto* data = new hkpBallAndSocketConstraintData();
    // No second entity is set, so this pivot is a point of the world's fixed body. The box starts
    // at the origin, which gives the violation of exactly 5 checked below.
    data->m_pivots.m_translationB = {0.0f, 0.0f, 5.0f, 0.0f};
    info->SetData(data);
    // The record keeps its own reference, so the one from new is given up here.
    data->removeReference();
    info->m_entityA = box->GetRigidBody()->GetBody();
    joint->CreateHavokObject(info);
    ASSERT_TRUE(joint->SetWorld(world));
    ASSERT_TRUE(joint->GetConstraintInstance()->isSimulated());
    EXPECT_NEAR(hkpConstraintProjector::getViolation(*joint->GetConstraintInstance()), 5.0f, 1e-4f);
    // One frame of one sub-step: the solver alone closes only part of the gap.
    PhysicsTest::ScopedSetting step("fMaxTime:HAVOK", phxWorld::kFrameSeconds);
    phxWorld::SetFrameTime(phxWorld::kFrameSeconds, false);
    ASSERT_TRUE(world->Update(0));
    const float distance = DistanceTo(box->GetRigidBody()->GetBody()->getPosition(), {0.0f, 0.0f, 5.0f, 0.0f});
    if (c.projected) {
      EXPECT_LT(distance, 0.01f) << c.group << c.projector;
    } else {
      EXPECT_GT(distance, 0.5f) << c.group << c.projector;
    }
    // Takes the joint out while the world still exists.
    joint->SetWorld(nullptr);
  }
}
