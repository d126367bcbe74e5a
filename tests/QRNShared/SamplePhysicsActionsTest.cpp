// The sample action model: it saves, loads and saves back byte for byte,
// and its chain, motor, springs and liquid bodies act in a Bullet world.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiStream.h"
#include "Platform/Havok/hkpConstraintChainInstance.h"
#include "Platform/Havok/hkpRigidBody.h"
#include "QXHavok/phxBallSocketConstraintChain.h"
#include "QXHavok/phxCollisionObject.h"
#include "QXHavok/phxExtraData.h"
#include "QXHavok/phxWorld.h"
#include "QXShader/QXShaderManager.h"
#include "tests/QXHavok/PhysicsTestSupport.h"
#include "tools/SampleData/SampleBox.h"
#include "tools/SampleData/SamplePhysics.h"

namespace {

phxRigidBody* SampleActionsBodyAt(NiNode* root, uint32_t index) {
  auto* collision = NiDynamicCast<phxCollisionObject>(root->GetAt(index)->GetCollisionObject());
  return collision != nullptr ? collision->GetRigidBody() : nullptr;
}

float SampleActionsGap(const hkVector4& a, const hkVector4& b) {
  return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

TEST(SamplePhysicsActions, TheSampleActionModelSavesBackByteForByteAndActsInAWorld) {
  // The stream classes, as start-up registers them.
  QXShaderManager::RegisterClasses();
  phxWorld::InitPhysics();
  // A node keeps its extra data in the order of their names' shared strings;
  // held here, the names keep their strings from the first save to the second.
  const NiFixedString names[] = {NiFixedString("HKE"), NiFixedString("QXX")};
  const std::string bytes = SampleData::StreamModelBytes(SampleData::SampleActionsModel());
  ASSERT_FALSE(bytes.empty());
  NiStream stream;
  ASSERT_TRUE(stream.LoadFromBuffer(bytes.data(), uint32_t(bytes.size()))) << stream.GetLastErrorMessage();
  NiPointer<NiNode> root = NiDynamicCast<NiNode>(stream.GetObjectAt(0));
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(SampleData::StreamModelBytes(root), bytes);
  auto* extra = NiDynamicCast<phxExtraData>(root->FindExtraData(NiFixedString("HKE")));
  ASSERT_NE(extra, nullptr);
  EXPECT_EQ(extra->GetObjectCount(), 2u);
  ASSERT_EQ(root->GetArrayCount(), 8u);

  NiPointer<phxWorld> world = new phxWorld(hkpWorldCinfo());
  root->Update(0.0f);
  world->ApplyToNodeCollision(root, true);
  auto* chain = NiDynamicCast<phxBallSocketConstraintChain>(SampleActionsBodyAt(root, 0)->GetLinkedAt(0));
  ASSERT_NE(chain, nullptr);
  EXPECT_EQ(chain->GetChainInstance()->getNumBuiltLinks(), 2u);
  EXPECT_EQ(world->GetActionCount(), 6u);  // the motor, the spring, two dashpots, two liquid bodies
  const hkVector4 anchor = SampleActionsBodyAt(root, 0)->GetBody()->getPosition();
  const float step = SampleData::kSamplePhysicsHalfSize;
  PhysicsTest::RunFrames(world, 2.0f);
  // The lamp hangs within its two links of the anchor.
  EXPECT_LT(SampleActionsGap(anchor, SampleActionsBodyAt(root, 2)->GetBody()->getPosition()), 2.2f * step + 0.1f);
  // The fan turns.
  EXPECT_GT(std::fabs(SampleActionsBodyAt(root, 3)->GetBody()->getAngularVelocity().z), 1.0f);
  // The liquid bodies were pushed apart.
  EXPECT_GT(SampleActionsGap(SampleActionsBodyAt(root, 6)->GetBody()->getPosition(),
                             SampleActionsBodyAt(root, 7)->GetBody()->getPosition()),
            0.5f * step);
}

}  // namespace
