// The space of a path search: a worldspace or an interior cell, compared by
// kind and form, and the land height only a worldspace has.

#include <gtest/gtest.h>

#include <cfloat>

#include "QRNShared/Pathfinding/Pathing/Pathing.h"
#include "QRNShared/Pathfinding/Pathing/PathingSpace.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QRNShared/RecordsTestSupport.h"

TEST(PathingSpace, AnExteriorCellGivesItsWorldspaceAndAnInteriorCellItself) {
  ReportCapture capture;
  QRNWorldSpace world;
  QRNObjectCELL exterior;
  exterior.SetInterior(false);
  exterior.SetWorldSpace(&world);
  QRNObjectCELL interior;
  interior.SetInterior(true);

  const QXTSmartPointer<QXPathingSpace> outside = Pathing::MakePathingSpace(nullptr, &exterior);
  const auto* space = static_cast<const PathingSpace*>(outside.Get());
  EXPECT_EQ(space->GetKind(), PathingSpace::kKindWorldSpace);
  EXPECT_EQ(space->GetSpaceForm(), &world);
  EXPECT_TRUE(outside->IsEqual(Pathing::MakePathingSpace(&world, nullptr)));

  const QXTSmartPointer<QXPathingSpace> inside = Pathing::MakePathingSpace(nullptr, &interior);
  EXPECT_EQ(static_cast<const PathingSpace*>(inside.Get())->GetKind(), PathingSpace::kKindInterior);
  EXPECT_FALSE(inside->IsEqual(outside));
  float height = 0.0f;
  EXPECT_FALSE(inside->GetLandHeight(NiPoint3(0, 0, 0), 100.0f, height));
  EXPECT_EQ(height, -FLT_MAX);
  EXPECT_TRUE(capture.m_reports.empty());

  // A cell outside the given worldspace is reported; the space is the worldspace.
  const QXTSmartPointer<QXPathingSpace> mixed = Pathing::MakePathingSpace(&world, &interior);
  EXPECT_EQ(capture.Count("PathingSpace(): Both worldspace and cell specified, but the cell's isn't part of the worldspace"), 1);
  EXPECT_TRUE(mixed->IsEqual(outside));
  exterior.SetWorldSpace(nullptr);
}
