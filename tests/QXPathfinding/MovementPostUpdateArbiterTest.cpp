/*
 * Checks an arbiter that records the movement applied in a step and predicts from it where the
 * actor ends up, then the factories that rebuild movement objects by name or key. A
 * TestMovementState supplies position and angles, Update takes them in along with the applied
 * data, and PredictPosition, Save and Load work from the resulting record. An AssertionCapture
 * held through each test shows that no report was raised.
 */
#include "QXPathfinding/MovementPostUpdateArbiter.h"

#include <gtest/gtest.h>

#include <cstring>

#include "MovementTestHost.h"
#include "NavmeshTestSupport.h"
#include "QXCore/AssertionCapture.h"
#include "QXPathfinding/MovementDirectUpdateData.h"
#include "QXPathfinding/MovementParameters.h"
#include "QXPathfinding/MovementUpdateData.h"
#include "QXPathfinding/QXPathingRequest.h"
#include "QXPathfinding/QXTPathingFactory.h"

namespace {

TEST(MovementPostUpdateArbiter, PredictsThePositionFromTheAppliedMovement) {
  AssertionCapture capture;
  TestMovementState state;
  state.m_position = {10, 20, 5};
  state.m_angles = {0, 0, 1.5707963f};
  MovementPostUpdateArbiter arbiter;
  arbiter.SetMovementState(&state);
  TestInterfaceRegistry registry;
  arbiter.RegisterInterfaces(registry);
  EXPECT_EQ(registry.QueryInterface("IMovementQueryDeltas"), static_cast<IMovementQueryDeltas*>(&arbiter));
  EXPECT_EQ(arbiter.GetStageName(), "Post Update Arbiter");
  EXPECT_EQ(arbiter.GetName(), "Post Update Arbiter");
  EXPECT_EQ(arbiter.GetSaveType(), 3);
  EXPECT_FALSE(arbiter.AddAgent(nullptr));

  // Heading pi/2 points along +X, so speed 2 over a time step of 0.5 carries x from 10 to 11 while
  // y and z hold. The angular speed of 0.25 is recorded but does not bend the prediction.
  MovementUpdateData data;
  data.applied.speed = 2;
  data.applied.angularSpeeds = {0, 0, 0.25f};
  data.appliedTimeStep = 0.5f;
  arbiter.Update(data);
  NiPoint3 predicted;
  arbiter.PredictPosition(predicted);
  EXPECT_NEAR(predicted.x, 11, 1e-5f);
  EXPECT_NEAR(predicted.y, 20, 1e-5f);
  EXPECT_NEAR(predicted.z, 5, 1e-5f);
  EXPECT_EQ(arbiter.GetAppliedSpeed(), 2);
  EXPECT_EQ(arbiter.GetAppliedAngularSpeeds()->z, 0.25f);

  MemoryStream stream;
  arbiter.Save(stream);
  // The saved record is 14 bare floats, 56 bytes with no header: three zeros, speed, angular
  // speeds, position, angles and time step. The comparison is bytewise, so reordering the fields
  // breaks it.
  const float expected[14] = {0, 0, 0, 2, 0, 0, 0.25f, 10, 20, 5, 0, 0, 1.5707963f, 0.5f};
  ASSERT_EQ(stream.m_bytes.size(), sizeof expected);
  EXPECT_EQ(std::memcmp(stream.m_bytes.data(), expected, sizeof expected), 0);

  // A direct update leaves no applied speed but takes the position afresh, so the prediction is
  // the new position itself.
  MovementDirectUpdateData direct;
  direct.timeStep = 0.25f;
  state.m_position = {1, 2, 3};
  arbiter.UpdateDirect(direct);
  EXPECT_EQ(arbiter.GetAppliedSpeed(), 0);
  arbiter.PredictPosition(predicted);
  EXPECT_EQ(predicted.x, 1);
  EXPECT_EQ(predicted.y, 2);

  // The stream was written before the direct update, so the loaded arbiter predicts 11 and not 1.
  // It was given no movement state: the loaded record alone is enough to predict.
  MovementPostUpdateArbiter loaded;
  loaded.Load(stream);
  loaded.PredictPosition(predicted);
  EXPECT_NEAR(predicted.x, 11, 1e-5f);
  arbiter.UnregisterInterfaces();
  EXPECT_EQ(registry.QueryInterface("IMovementQueryDeltas"), nullptr);
  EXPECT_TRUE(capture.Reports().empty());
}

TEST(MovementFactories, StartUpRegistersThePostUpdateArbiterAndTheParameters) {
  AssertionCapture capture;
  EXPECT_EQ(MovementArbiter::GetSaveTypeName(3), "Post Update Arbiter");
  const QXTSmartPointer<MovementArbiter> arbiter(MovementArbiter::GetFactoryManager().Create("Post Update Arbiter"));
  ASSERT_TRUE(arbiter);
  EXPECT_EQ(arbiter.Get()->GetSaveType(), 3);
  // The parameters travel as a request's extension, made again by key.
  const QXTSmartPointer<QXPathingRequestExtension> parameters(new MovementParameters(1.5f, 2, 3, 4, 5));
  MemoryStream stream;
  ASSERT_TRUE(QXTPathingFactory<QXPathingRequestExtension>::SaveSmartPointer(stream, parameters));
  // Starts empty, so whatever it holds afterwards was built by the load from the key in the
  // stream.
  QXTSmartPointer<QXPathingRequestExtension> back;
  ASSERT_TRUE(QXTPathingFactory<QXPathingRequestExtension>::LoadSmartPointer(stream, back));
  ASSERT_TRUE(back);
  EXPECT_EQ(back.Get()->GetTypeKey(), 0x0C28D1C5u);
  EXPECT_EQ(static_cast<MovementParameters*>(back.Get())->GetSpeed(), 1.5f);
  EXPECT_EQ(static_cast<MovementParameters*>(back.Get())->GetAngularAcceleration(), 5.0f);
  EXPECT_TRUE(capture.Reports().empty());
}

}  // namespace
