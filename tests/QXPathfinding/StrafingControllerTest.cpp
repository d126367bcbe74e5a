/*
 * Runs a strafing controller on one planned movement at a time and checks whether it rewrites the
 * planned facing, in place, to point straight against the movement. The controller depends on
 * speed data in a movement state, which is set before Handle is called. The same agent is then
 * created by name to check its save type and stage interfaces.
 */
#include "QXPathfinding/StrafingController.h"

#include <gtest/gtest.h>

#include "MovementTestHost.h"
#include "QXPathfinding/IMovementPlannerStage.h"
#include "QXPathfinding/MovementPlannedMovement.h"
#include "QXPathfinding/MovementUpdateOutput.h"

namespace {

constexpr float kDegree = 3.14159265f / 180.0f;

TEST(StrafingController, FacingAlmostAgainstTheMovementTurnsRound) {
  struct Case {
    float speed, away;  // degrees between the movement and the facing
    bool hasRecord, allFour;
    bool turned;
  } const cases[] = {
      {6.0f, 170.0f, true, false, true},   {6.0f, -170.0f, true, false, true}, {6.0f, 150.0f, true, false, false},
      {5.0f, 170.0f, true, false, false},  {6.0f, 170.0f, true, true, false},  {6.0f, 170.0f, false, false, false},
  };
  for (const Case& c : cases) {
    // Declared before the controller that is given its address, so it is destroyed after it.
    TestMovementState state;
    state.m_hasSpeedData = c.hasRecord;
    const float lead = c.allFour ? 1.0f : 0.0f;
    state.m_speedData.leading[0] = state.m_speedData.leading[1] = state.m_speedData.leading[2] = 1.0f;
    state.m_speedData.leading[3] = lead;
    QXTSmartPointer<MovementAgent> held(new StrafingController);
    auto* strafing = static_cast<StrafingController*>(held.Get());
    strafing->SetMovementState(&state);
    MovementPlannedMovement planned;
    MovementUpdateOutput output;
    const float heading = 0.3f;
    planned.translation.Set(0.0f, 0.0f, heading, c.speed);
    // With 170 degrees this is 0.3 - 2.967 = -2.667. Turned, it becomes 0.3 + 3.142 = 3.442,
    // whichever side the facing was on, and is not wrapped back below pi.
    planned.angles = {0.0f, 0.0f, heading - c.away * kDegree};
    IMovementHandlerStage::HandleData data{&planned, &output};
    strafing->Handle(&data);
    EXPECT_FLOAT_EQ(planned.angles.z, c.turned ? heading + 3.14159265f : heading - c.away * kDegree)
        << c.speed << " " << c.away << " " << c.hasRecord << c.allFour;
  }
  // Its names, stage and factory.
  QXTSmartPointer<MovementAgent> made(MovementAgent::GetFactoryManager().Create("Strafing Controller"));
  ASSERT_TRUE(made);
  EXPECT_EQ(made->GetSaveType(), 8);
  EXPECT_STREQ(MovementAgent::GetSaveTypeName(8).c_str(), "Strafing Controller");
  EXPECT_NE(made->QueryStageInterface(IMovementHandlerStage::GetStageName()), nullptr);
  EXPECT_EQ(made->QueryStageInterface(IMovementPlannerStage::GetStageName()), nullptr);
}

}  // namespace
