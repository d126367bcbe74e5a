/*
 * Checks how AI locations and package targets turn into a place with a position, a radius and a
 * space. The fixture supplies cells, base objects and references; the factory functions,
 * PackageLocation and the package data classes then build IAIWorldLocation objects, which the
 * tests ask about distance, nearness and containment. Those objects belong to the caller, so they
 * are held in unique_ptr. Package data answers for a given actor, who stands in where a target has
 * no reference of its own.
 */
#include "QRNShared/AI/VLTAIWorldLocationFactory.h"

#include "QRNShared/AI/PackageLocation.h"
#include "QRNShared/AI/VLTPackageDataList.h"
#include "QRNShared/AI/VLTPackageDataObjectList.h"
#include "QRNShared/AI/VLTPackageDataRef.h"
#include "QRNShared/AI/VLTPackageDataRefOLD.h"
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
    // The built-in form table is global and keeps a bare pointer to this fixture's member, so
    // TearDown must clear it before the member is gone.
    QRNBuiltInForms::Set(BuiltInForm::XMarker, &m_marker);
    m_interior.SetInterior(true);
  }
  void TearDown() override { QRNBuiltInForms::Set(BuiltInForm::XMarker, nullptr); }

  // The fixture owns the reference; the returned pointer is valid until the test ends.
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
  // Held by pointer so that references already handed out stay put when the vector grows. Declared
  // last, it is destroyed first, before the cells and base objects its references point to.
  std::vector<std::unique_ptr<QRNObjectREFR>> m_references;
};

TEST_F(AIWorldLocationTest, ReferenceLocationsWidenTheirRadiusByTheBaseObject) {
  // The expected radius is the larger of the asked one and a minimum set by the base: 10 becomes
  // 25 for the marker and 50 becomes 100 for the barrel, while 100.5 stays. Results of 25 and 100
  // count as near, 100.5 and 300 do not. The chair has the tighter angle tolerance, 1 degree
  // against 5.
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
    // A clone carries the widened radius.
    std::unique_ptr<IAIWorldLocation> clone(location->Clone());
    EXPECT_FLOAT_EQ(clone->GetRadius(), c.m_expectedRadius);
  }
  // Radius 50 without a height: the height is fAIMinLocationHeight (100).
  QRNObjectREFR* centre = MakeReference(&m_barrel, &m_interior, {0, 0, 0});
  std::unique_ptr<IAIWorldLocation> location(CreateRefRadiusLocation(centre, 50.0f));
  // 60 lies outside the asked 50 but inside the widened 100. The straight distance is about 117,
  // so the sideways distance and the height must be tested apart; a height of exactly 100 still
  // counts, 101 does not.
  EXPECT_TRUE(location->IsWithin(MakeReference(&m_barrel, &m_interior, {60, 0, 100})));
  EXPECT_FALSE(location->IsWithin(MakeReference(&m_barrel, &m_interior, {60, 0, 101})));
  EXPECT_FALSE(location->IsWithin(MakeReference(&m_barrel, &m_otherInterior, {0, 0, 0})));
  EXPECT_FLOAT_EQ(location->GetDistanceSquared(MakeReference(&m_barrel, &m_interior, {3, 4, 0})), 25.0f);
  // A reference in another space is given the largest float as its distance, so it loses any
  // comparison for the nearest.
  EXPECT_EQ(location->GetDistanceSquared(MakeReference(&m_barrel, &m_otherInterior, {3, 4, 0})), FLT_MAX);
}

TEST_F(AIWorldLocationTest, PointAndCellLocationsAnswerByTheirSpace) {
  // The two radii lie on either side of the near limit: 100 is still near, 100.5 is not.
  std::unique_ptr<IAIWorldLocation> hundred(CreatePointRadiusLocation({0, 0, 0}, &m_interior, nullptr, 100.0f));
  std::unique_ptr<IAIWorldLocation> wider(CreatePointRadiusLocation({0, 0, 0}, &m_interior, nullptr, 100.5f));
  EXPECT_TRUE(hundred->IsNearDestination());
  EXPECT_FALSE(wider->IsNearDestination());
  EXPECT_EQ(hundred->GetInteriorCell(), &m_interior);
  // Sideways this is sqrt(50 * 50 + 50 * 50), about 70.7, inside 100.
  EXPECT_TRUE(hundred->IsWithin(MakeReference(&m_barrel, &m_interior, {50, 50, 10})));
  EXPECT_EQ(hundred->GetDistanceSquared(MakeReference(&m_barrel, &m_otherInterior, {0, 0, 0})), FLT_MAX);
  // An exterior cell is not kept; the point then lives in no space here.
  QRNObjectCELL exterior;
  std::unique_ptr<IAIWorldLocation> outside(CreatePointRadiusLocation({0, 0, 0}, &exterior, nullptr, 10.0f));
  EXPECT_EQ(outside->GetInteriorCell(), nullptr);

  std::unique_ptr<IAIWorldLocation> cell(CreateInteriorCellLocation(&m_interior));
  ASSERT_NE(cell, nullptr);
  EXPECT_STREQ(cell->GetTypeName(), "LocCell");
  // The whole cell is the destination, so a reference in it has distance 0 however far out it
  // stands.
  EXPECT_EQ(cell->GetDistanceSquared(MakeReference(&m_barrel, &m_interior, {9999, 0, 0})), 0.0f);
  EXPECT_FALSE(cell->HasPoint());
  EXPECT_FLOAT_EQ(cell->GetRadius(), 2.2e9f);
  // An exterior cell gives no location (only the assertion).
  EXPECT_EQ(CreateInteriorCellLocation(&exterior), nullptr);
  // Exactly one report: creating the location of the interior cell above made none.
  EXPECT_EQ(m_reports.Count("Cannot create VLTAIWorldLocationInteriorCell from an exterior cell.", -1), 1);
}

TEST_F(AIWorldLocationTest, PackageLocationsMakeTheirRunTimeLocation) {
  QRNObjectREFR* reference = MakeReference(&m_barrel, &m_interior, {1, 2, 3});
  PackageLocation location;
  location.SetReference(reference);
  location.SetRadius(500);
  // An empty context will do here, as the location names its own reference. The radius of 500 is
  // above the barrel's minimum and stays.
  std::unique_ptr<IAIWorldLocation> made(location.CreateWorldLocation({}));
  ASSERT_NE(made, nullptr);
  EXPECT_FLOAT_EQ(made->GetRadius(), 500.0f);
  EXPECT_EQ(made->GetPosition()->z, 3.0f);

  // Kind 11 takes the datum's target for the actor.
  VLTPackageDataList data;
  std::unique_ptr<IPackageData> datum(new VLTPackageDataRef());
  static_cast<VLTPackageDataRef*>(datum.get())->GetValue()->SetKind(PackageTarget::kSelf);
  // The list gives the datum an id, and the location finds it again by that number.
  const uint8_t id = data.Add(datum);
  location.SetKind(PackageLocation::kPackageDataTarget);
  location.SetNumber(id);
  QRNObjectREFR* actor = MakeReference(&m_barrel, &m_interior, {7, 0, 0});
  made.reset(location.CreateWorldLocation({actor, &data}));
  ASSERT_NE(made, nullptr);
  // 7 is the actor's x; the reference set earlier, at x = 1, no longer counts once the kind has
  // changed.
  EXPECT_EQ(made->GetPosition()->x, 7.0f);
  location.SetKind(PackageLocation::kNearEditorLocation);
  EXPECT_EQ(location.CreateWorldLocation({actor, &data}), nullptr);
}

TEST_F(AIWorldLocationTest, TargetsAnswerTheirReferenceObjectNumbersAndPlaceForTheActor) {
  QRNObjectREFR* actor = MakeReference(&m_chair, &m_interior, {7, 0, 0});
  QRNObjectREFR* barrel = MakeReference(&m_barrel, &m_interior, {1, 2, 3});
  QRNObjectREFR* chair = MakeReference(&m_chair, &m_interior, {4, 0, 0});
  QXPointerHandle<QRNObjectREFR> barrelHandle, chairHandle, out;
  barrel->GetHandle(barrelHandle);
  chair->GetHandle(chairHandle);
  // The expected radius comes from the same factory, so this test does not repeat the widening
  // rule.
  const float widened = std::unique_ptr<IAIWorldLocation>(CreateRefRadiusLocation(barrel, 100.0f))->GetRadius();

  // A package target of a specific reference.
  VLTPackageDataRef single;
  single.GetValue()->SetKind(PackageTarget::kSpecificReference);
  single.GetValue()->SetReferenceHandle(barrelHandle);
  single.GetTargetReference(out, actor);
  EXPECT_EQ(out, barrelHandle);
  EXPECT_EQ(single.GetTargetObject(actor), &m_barrel);
  EXPECT_TRUE(single.IsTarget(actor, barrel));
  EXPECT_FALSE(single.IsTarget(actor, chair));
  EXPECT_EQ(single.GetFirstTargetNumber(), 1);
  EXPECT_EQ(single.GetSecondTargetNumber(), 1);
  EXPECT_FALSE(single.HasListedTargets());
  EXPECT_EQ(single.GetTargetList(), nullptr);
  std::unique_ptr<IAIWorldLocation> place(single.CreateWorldLocation({actor, nullptr}));
  ASSERT_NE(place, nullptr);
  EXPECT_EQ(place->GetPosition()->z, 3.0f);
  EXPECT_FLOAT_EQ(place->GetRadius(), widened);  // fAIDistanceRadiusMinLocation, widened for the barrel
  // Without a target reference the place is the actor's own.
  single.GetValue()->SetReferenceHandle({});
  place.reset(single.CreateWorldLocation({actor, nullptr}));
  ASSERT_NE(place, nullptr);
  EXPECT_EQ(place->GetPosition()->x, 7.0f);

  // An object list answers by its first item; items answer by their target object.
  VLTPackageDataObjectList list;
  list.SetRadius(250.0f);
  // An empty list answers -1 and 0 for its numbers and has no place at all, unlike the single
  // target above, which falls back to the actor.
  EXPECT_EQ(list.GetFirstTargetNumber(), -1);
  EXPECT_EQ(list.GetSecondTargetNumber(), 0);
  EXPECT_EQ(list.CreateWorldLocation({actor, nullptr}), nullptr);
  EXPECT_FALSE(list.HasListedTargets());
  ObjectListItem first;
  first.m_handle = chairHandle;
  first.m_firstNumber = 2;
  first.m_secondNumber = 5;
  ObjectListItem second;
  second.m_handle = barrelHandle;
  // The items are copied in, so first and second remain separate objects that can be asked on
  // their own below.
  list.GetItems() = {first, second};
  // The numbers cross over: the first target number is the item's m_secondNumber (5), the second
  // its m_firstNumber (2).
  EXPECT_EQ(list.GetFirstTargetNumber(), 5);
  EXPECT_EQ(list.GetSecondTargetNumber(), 2);
  EXPECT_TRUE(list.HasListedTargets());
  EXPECT_EQ(list.GetTargetList(), &list.GetItems());
  // The barrel matches the second item only, so the whole list is searched, while the target
  // object and the place come from the current item, the chair.
  EXPECT_TRUE(list.IsTarget(actor, barrel));
  EXPECT_EQ(list.GetTargetObject(actor), &m_chair);
  place.reset(list.CreateWorldLocation({actor, nullptr}));
  ASSERT_NE(place, nullptr);
  EXPECT_EQ(place->GetPosition()->x, 4.0f);
  EXPECT_FLOAT_EQ(place->GetRadius(), std::unique_ptr<IAIWorldLocation>(CreateRefRadiusLocation(chair, 250.0f))->GetRadius());
  // An item is any reference of its object: the actor sits on a chair too.
  EXPECT_TRUE(first.IsTarget(actor, actor));
  EXPECT_FALSE(first.IsTarget(actor, barrel));
  // Moves the current item on by one, so the reference now comes from the second item.
  list.AdvanceToNextTarget();
  list.GetTargetReference(out, actor);
  EXPECT_EQ(out, barrelHandle);

  // The older single reference has no next target and no place without a reference.
  VLTPackageDataRefOLD old;
  // The call only leaves a warning in the AI category.
  old.AdvanceToNextTarget();
  EXPECT_EQ(m_reports.Count("AdvanceToNextTarget called on VLTPackageDataRefOLD", int(WarningCategory::AI)), 1);
  EXPECT_EQ(old.CreateWorldLocation({actor, nullptr}), nullptr);
}


}  // namespace
