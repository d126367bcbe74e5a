#include "QRNShared/AI/VLTAIWorldLocationFactory.h"

#include "QRNShared/AI/PackageLocation.h"
#include "QRNShared/AI/VLTPackageDataList.h"
#include "QRNShared/AI/VLTPackageDataRef.h"
#include "QRNShared/FileIO/QRNBuiltInForms.h"
#include "QRNShared/FormsTestSupport.h"
#include "QRNShared/QRNForms/QRNPlaceholderForm.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <memory>

namespace {

constexpr float kRadiansPerDegree = 3.14159265358979f / 180.0f;

class AIWorldLocationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QRNBuiltInForms::Set(BuiltInForm::XMarker, &m_marker);
    m_interior.SetInterior(true);
  }
  void TearDown() override { QRNBuiltInForms::Set(BuiltInForm::XMarker, nullptr); }

  QRNObjectREFR* MakeReference(QRNForm* base, QRNObjectCELL* cell, QRNPoint3 position) {
    m_references.push_back(std::make_unique<QRNObjectREFR>());
    QRNObjectREFR* reference = m_references.back().get();
    reference->SetBaseObject(base);
    reference->SetParentCell(cell);
    reference->SetPosition(position);
    return reference;
  }

  ReportCapture m_reports;
  DataHandlerScope m_handler{0x800};
  QRNPlaceholderForm m_marker{kFormTypeSTAT};
  QRNPlaceholderForm m_chair{kFormTypeFURN};
  QRNPlaceholderForm m_barrel{kFormTypeCONT};
  QRNObjectCELL m_interior;
  QRNObjectCELL m_otherInterior;
  std::vector<std::unique_ptr<QRNObjectREFR>> m_references;
};

TEST_F(AIWorldLocationTest, ReferenceLocationsWidenTheirRadiusByTheBaseObject) {
  struct Case {
    QRNForm* m_base;
    float m_radius;
    float m_expectedRadius;
    bool m_near;
    float m_toleranceDegrees;
  } cases[] = {
      {&m_marker, 10.0f, 25.0f, true, 5.0f},
      {&m_chair, 300.0f, 300.0f, false, 1.0f},
      {&m_barrel, 50.0f, 100.0f, true, 5.0f},
      {&m_barrel, 100.5f, 100.5f, false, 5.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.m_radius);
    QRNObjectREFR* reference = MakeReference(c.m_base, &m_interior, {});
    std::unique_ptr<IAIWorldLocation> location(CreateRefRadiusLocation(reference, c.m_radius));
    EXPECT_STREQ(location->GetTypeName(), "LocRef");
    EXPECT_FLOAT_EQ(location->GetRadius(), c.m_expectedRadius);
    EXPECT_EQ(location->IsNearDestination(), c.m_near);
    EXPECT_FLOAT_EQ(location->GetAngleTolerance(), c.m_toleranceDegrees * kRadiansPerDegree);
    EXPECT_EQ(location->TestTargetBase(), c.m_base == &m_barrel);
    std::unique_ptr<IAIWorldLocation> clone(location->Clone());
    EXPECT_FLOAT_EQ(clone->GetRadius(), c.m_expectedRadius);
  }
  // Radius 50 without a height: the height is fAIMinLocationHeight (100).
  QRNObjectREFR* centre = MakeReference(&m_barrel, &m_interior, {0, 0, 0});
  std::unique_ptr<IAIWorldLocation> location(CreateRefRadiusLocation(centre, 50.0f));
  EXPECT_TRUE(location->IsWithin(MakeReference(&m_barrel, &m_interior, {60, 0, 100})));
  EXPECT_FALSE(location->IsWithin(MakeReference(&m_barrel, &m_interior, {60, 0, 101})));
  EXPECT_FALSE(location->IsWithin(MakeReference(&m_barrel, &m_otherInterior, {0, 0, 0})));
  EXPECT_FLOAT_EQ(location->GetDistanceSquared(MakeReference(&m_barrel, &m_interior, {3, 4, 0})), 25.0f);
  EXPECT_EQ(location->GetDistanceSquared(MakeReference(&m_barrel, &m_otherInterior, {3, 4, 0})), FLT_MAX);
}

TEST_F(AIWorldLocationTest, PointAndCellLocationsAnswerByTheirSpace) {
  std::unique_ptr<IAIWorldLocation> hundred(CreatePointRadiusLocation({0, 0, 0}, &m_interior, nullptr, 100.0f));
  std::unique_ptr<IAIWorldLocation> wider(CreatePointRadiusLocation({0, 0, 0}, &m_interior, nullptr, 100.5f));
  EXPECT_TRUE(hundred->IsNearDestination());
  EXPECT_FALSE(wider->IsNearDestination());
  EXPECT_EQ(hundred->GetInteriorCell(), &m_interior);
  EXPECT_TRUE(hundred->IsWithin(MakeReference(&m_barrel, &m_interior, {50, 50, 10})));
  EXPECT_EQ(hundred->GetDistanceSquared(MakeReference(&m_barrel, &m_otherInterior, {0, 0, 0})), FLT_MAX);
  // An exterior cell is not kept; the point then lives in no space here.
  QRNObjectCELL exterior;
  std::unique_ptr<IAIWorldLocation> outside(CreatePointRadiusLocation({0, 0, 0}, &exterior, nullptr, 10.0f));
  EXPECT_EQ(outside->GetInteriorCell(), nullptr);

  std::unique_ptr<IAIWorldLocation> cell(CreateInteriorCellLocation(&m_interior));
  ASSERT_NE(cell, nullptr);
  EXPECT_STREQ(cell->GetTypeName(), "LocCell");
  EXPECT_EQ(cell->GetDistanceSquared(MakeReference(&m_barrel, &m_interior, {9999, 0, 0})), 0.0f);
  EXPECT_FALSE(cell->HasPoint());
  EXPECT_FLOAT_EQ(cell->GetRadius(), 2.2e9f);
  // An exterior cell gives no location (only the assertion).
  EXPECT_EQ(CreateInteriorCellLocation(&exterior), nullptr);
  EXPECT_EQ(m_reports.Count("Cannot create VLTAIWorldLocationInteriorCell from an exterior cell.", -1), 1);
}

TEST_F(AIWorldLocationTest, PackageLocationsMakeTheirRunTimeLocation) {
  QRNObjectREFR* reference = MakeReference(&m_barrel, &m_interior, {1, 2, 3});
  PackageLocation location;
  location.SetReference(reference);
  location.SetRadius(500);
  std::unique_ptr<IAIWorldLocation> made(location.CreateWorldLocation({}));
  ASSERT_NE(made, nullptr);
  EXPECT_FLOAT_EQ(made->GetRadius(), 500.0f);
  EXPECT_EQ(made->GetPosition()->z, 3.0f);

  // Kind 11 takes the datum's target for the actor.
  VLTPackageDataList data;
  std::unique_ptr<IPackageData> datum(new VLTPackageDataRef());
  static_cast<VLTPackageDataRef*>(datum.get())->GetValue()->SetKind(PackageTarget::kSelf);
  const uint8_t id = data.Add(datum);
  location.SetKind(PackageLocation::kPackageDataTarget);
  location.SetNumber(id);
  QRNObjectREFR* actor = MakeReference(&m_barrel, &m_interior, {7, 0, 0});
  made.reset(location.CreateWorldLocation({actor, &data}));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->GetPosition()->x, 7.0f);
  location.SetKind(PackageLocation::kNearEditorLocation);
  EXPECT_EQ(location.CreateWorldLocation({actor, &data}), nullptr);
}

}  // namespace
