#include "QRNShared/Pathfinding/Pathing/PathingDoor.h"

#include <gtest/gtest.h>

#include "QRNShared/ExtraData/TeleportData.h"
#include "QRNShared/FormsTestSupport.h"
#include "QRNShared/Pathfinding/Pathing/PathingCell.h"
#include "QRNShared/QRNForms/QRNPlaceholderForm.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/RecordsTestSupport.h"
#include "QXPathfinding/QXPathingLocation.h"

namespace {

// Two interior cells, each with a door; the first door links to the second.
class PathingDoorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QRNObjectCELL* cells[] = {&m_hall, &m_cellar};
    QRNObjectREFR* doors[] = {&m_hallDoor, &m_cellarDoor};
    for (int i = 0; i < 2; ++i) {
      cells[i]->SetFormID(0xA10 + i, false);
      cells[i]->SetInterior(true);
      doors[i]->SetFormID(0x900 + i, false);
      doors[i]->SetBaseObject(&m_doorBase);
      doors[i]->SetPosition({10.0f * float(i + 1), 20.0f, 30.0f});
      doors[i]->SetParentCell(cells[i]);
    }
    TeleportData* teleport = m_hallDoor.GetOrCreateTeleportData();
    teleport->SetLinkedDoor(&m_cellarDoor);
    teleport->PlaceMarkerAtDoor();
    TeleportData* backward = m_cellarDoor.GetOrCreateTeleportData();
    backward->SetLinkedDoor(&m_hallDoor);
    backward->PlaceMarkerAtDoor();
  }
  ReportCapture m_reports;
  DataHandlerScope m_handler{0xB00};
  QRNPlaceholderForm m_doorBase{kFormTypeDOOR};
  QRNObjectCELL m_hall;
  QRNObjectCELL m_cellar;
  QRNObjectREFR m_hallDoor;
  QRNObjectREFR m_cellarDoor;
};

TEST_F(PathingDoorTest, LocationsComeFromTheTeleportMarkersOfBothDoors) {
  PathingDoor door;
  door.m_doorID = 0x900;
  QXPathingLocation here;
  ASSERT_TRUE(door.GetThisSideDoorLoc(here));
  // The hall door's marker stands at the cellar door, in the cellar.
  EXPECT_EQ(here.m_position, NiPoint3(20, 20, 30));
  const auto* cell = dynamic_cast<const PathingCell*>(here.m_cell.Get());
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->m_interiorCellID, 0xA11u);
  QXPathingLocation there;
  ASSERT_TRUE(door.GetOtherSideDoorLoc(there));
  EXPECT_EQ(there.m_position, NiPoint3(10, 20, 30));
  EXPECT_EQ(dynamic_cast<const PathingCell*>(there.m_cell.Get())->m_interiorCellID, 0xA10u);
  QXTSmartPointer<QXPathingDoor> other;
  ASSERT_TRUE(door.GetOtherSideDoor(other));
  EXPECT_EQ(dynamic_cast<const PathingDoor*>(other.Get())->m_doorID, 0x901u);
}

TEST_F(PathingDoorTest, ADoorWithoutItsLinkOrReferenceHasNoOtherSide) {
  m_cellarDoor.GetTeleportData()->SetLinkedDoor(nullptr);
  PathingDoor unlinked;
  unlinked.m_doorID = 0x901;
  QXPathingLocation location;
  QXTSmartPointer<QXPathingDoor> other;
  EXPECT_FALSE(unlinked.GetOtherSideDoorLoc(location));
  EXPECT_FALSE(unlinked.GetOtherSideDoor(other));
  PathingDoor gone;
  gone.m_doorID = 0x977;
  EXPECT_FALSE(gone.GetThisSideDoorLoc(location));
  EXPECT_EQ(m_reports.Count("PathingDoor::GetThisSideDoorLoc() - could not find door form 00000977"), 1);
}

}  // namespace
