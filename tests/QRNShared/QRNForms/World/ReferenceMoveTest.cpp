// Moving references: a water's current marker follows its water, a move
// without base object is reported, and the space test of world locations.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/QRNForms/Objects/QRNObjectACTI.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QRNShared/QRNForms/World/ReferenceEditingWorld.h"
#include "QRNShared/RecordsTestSupport.h"

TEST(ReferenceMove, AWatersCurrentMarkerFollowsTheWaterAndPointsDownstream) {
  ReportCapture capture;
  ReferenceEditingWorld world;
  QRNForm* waterType = world.Base("PondWater", kFormTypeWATR);
  auto* pond = new QRNObjectACTI();
  pond->SetWaterForm(waterType);
  world.handler->AddForm(pond);
  QRNObjectREFR* water = world.Place(pond, {100.0f, 200.0f, 0.0f});
  water->GetExtraDataList().SetCurrentLinearVelocity({3.0f, 0.0f, 0.0f});

  QRNObjectREFR* marker = water->AddWaterCurrentMarker();
  ASSERT_NE(marker, nullptr);
  EXPECT_EQ(marker->GetBaseObject(), QRNBuiltInForms::Get(BuiltInForm::WaterCurrentMarker));
  EXPECT_EQ(marker->GetParentCell(), world.cell);
  EXPECT_EQ(marker->GetExtraDataList().GetLinkedRef(nullptr), water);
  QXPointerHandle<QRNObjectREFR> held;
  water->GetExtraDataList().GetWaterHandle(held);
  EXPECT_EQ(held.GetValue(), HandleValue(marker));

  // The water moves: its marker takes its place, heads along the flow (+X)
  // and grows with the speed, 0.1 of scale per unit ("fWaterCurrentMarkerScale:General").
  water->SetPosition({500.0f, 600.0f, 10.0f});
  water->OnMoved();
  EXPECT_FLOAT_EQ(marker->GetPosition().x, 500.0f);
  EXPECT_FLOAT_EQ(marker->GetPosition().y, 600.0f);
  EXPECT_FLOAT_EQ(marker->GetPosition().z, 10.0f);
  EXPECT_NEAR(marker->GetAngle().z, std::numbers::pi_v<float> / 2.0f, 1e-5f);
  EXPECT_NEAR(marker->GetAngle().x, 0.0f, 1e-6f);
  EXPECT_EQ(marker->GetScalePercent(), 30u);
  QRNPoint3 moveData;
  marker->GetEditorMoveData(moveData);
  EXPECT_FLOAT_EQ(moveData.x, 500.0f);

  // Dragging the marker away puts it back on its water, its current unchanged.
  marker->SetPosition({0.0f, 0.0f, 0.0f});
  marker->OnMoved();
  EXPECT_FLOAT_EQ(marker->GetPosition().x, 500.0f);
  EXPECT_EQ(marker->GetScalePercent(), 30u);
  QRNPoint3 velocity;
  water->GetExtraDataList().GetCurrentLinearVelocity(velocity);
  EXPECT_NEAR(velocity.x, 3.0f, 1e-4f);
  EXPECT_NEAR(velocity.y, 0.0f, 1e-4f);
  // Turned to face +Y and grown to 0.5, it gives its water that current.
  marker->SetAngle({0.0f, 0.0f, 0.0f});
  marker->SetScale(0.5f);
  marker->OnMoved();
  water->GetExtraDataList().GetCurrentLinearVelocity(velocity);
  EXPECT_NEAR(velocity.x, 0.0f, 1e-4f);
  EXPECT_NEAR(velocity.y, 5.0f, 1e-4f);
  EXPECT_EQ(marker->GetScalePercent(), 50u);
  // A marker found in another cell comes back to its water's cell.
  QRNObjectCELL* elsewhere = world.handler->NewInteriorCell("Elsewhere");
  elsewhere->AddReference(marker);
  water->OnMoved();
  EXPECT_EQ(marker->GetParentCell(), world.cell);
  EXPECT_EQ(elsewhere->GetReferenceCount(), 0u);
  EXPECT_EQ(capture.Count("Moving ref with no base object."), 0);
}

TEST(ReferenceMove, MovingAReferenceWithoutBaseObjectIsReportedAndGoesOn) {
  ReportCapture capture;
  QRNObjectREFR reference;
  reference.OnMoved();
  EXPECT_EQ(capture.Count("Moving ref with no base object."), 1);
}

TEST(ReferenceMove, AWorldLocationLivesInNoSpaceAWorldspaceOrAnInteriorCell) {
  ReportCapture capture;
  QRNWorldSpace worldSpace;
  QRNObjectCELL interior;
  interior.SetInterior(true);
  QRNObjectCELL exterior;
  QRNBoundObject rock(kFormTypeSTAT);
  EXPECT_TRUE(CheckWorldLocationSpace(nullptr));
  EXPECT_TRUE(CheckWorldLocationSpace(&worldSpace));
  EXPECT_TRUE(CheckWorldLocationSpace(&interior));
  EXPECT_EQ(capture.Count("Space on VLTWorldLocation is invalid"), 0);
  EXPECT_FALSE(CheckWorldLocationSpace(&exterior));
  EXPECT_FALSE(CheckWorldLocationSpace(&rock));
  EXPECT_EQ(capture.Count("Space on VLTWorldLocation is invalid"), 2);
}
