/*
 * Checks that a PathingDoor, which holds only a form ID, finds its door reference and answers
 * questions about location, heading, state and description from it. The fixture sets up two doors
 * in two interior cells with teleport data pointing at each other, and each test then bends one
 * part of this: a cut link, an ID without a form, a moved marker or a different base object.
 * Failed lookups are checked by their return value and, in some tests, by the report captured for
 * them.
 */
#include "QRNShared/Pathfinding/Pathing/PathingDoor.h"

#include <gtest/gtest.h>

#include "QRNShared/ExtraData/TeleportData.h"
#include "QRNShared/FormComponents/VLTOpenCloseForm.h"
#include "QRNShared/FormsTestSupport.h"
#include "QRNShared/Pathfinding/PathingStreamTestSupport.h"
#include "QRNShared/Pathfinding/Pathing/PathingCell.h"
#include "QRNShared/QRNForms/Objects/QRNObjectDOOR.h"
#include "QRNShared/QRNForms/QRNPlaceholderForm.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/RecordsTestSupport.h"
#include "QXPathfinding/QXPathingLocation.h"
#include "QXPathfinding/QXTPathingFactory.h"

namespace {

// Two interior cells, each with a door; the first door links to the second.
class PathingDoorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QRNObjectCELL* cells[] = {&m_hall, &m_cellar};
    QRNObjectREFR* doors[] = {&m_hallDoor, &m_cellarDoor};
    for (int i = 0; i < 2; ++i) {
      // The loop gives hall and cellar the IDs 0xA10 and 0xA11 and their doors 0x900 and 0x901.
      // The doors stand at x 10 and 20, so a location tells by itself which door it came from.
      cells[i]->SetFormID(0xA10 + i, false);
      cells[i]->SetInterior(true);
      doors[i]->SetFormID(0x900 + i, false);
      doors[i]->SetBaseObject(&m_doorBase);
      doors[i]->SetPosition({10.0f * float(i + 1), 20.0f, 30.0f});
      doors[i]->SetParentCell(cells[i]);
    }
    // Must follow the loop, since a marker is put at the linked door and takes that door's
    // position: the link is set first, then the marker placed. The hall door's marker thus lies at
    // x 20, the cellar door's at x 10.
    TeleportData* teleport = m_hallDoor.GetOrCreateTeleportData();
    teleport->SetLinkedDoor(&m_cellarDoor);
    teleport->PlaceMarkerAtDoor();
    TeleportData* backward = m_cellarDoor.GetOrCreateTeleportData();
    backward->SetLinkedDoor(&m_hallDoor);
    backward->PlaceMarkerAtDoor();
  }
  // Members are destroyed in reverse order: references first, then cells, then the base form they
  // point to, and the handler and the report capture last.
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
  // This side is where one arrives through the cellar door: the cellar
  // door's marker, at the hall door, in the hall.
  EXPECT_EQ(here.m_position, NiPoint3(10, 20, 30));
  const auto* cell = dynamic_cast<const PathingCell*>(here.m_cell.Get());
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->m_interiorCellID, 0xA10u);
  QXPathingLocation there;
  ASSERT_TRUE(door.GetOtherSideDoorLoc(there));
  // The other side is the hall door's own marker, at the cellar door (x 20) and in the cellar,
  // 0xA11.
  EXPECT_EQ(there.m_position, NiPoint3(20, 20, 30));
  EXPECT_EQ(dynamic_cast<const PathingCell*>(there.m_cell.Get())->m_interiorCellID, 0xA11u);
  QXTSmartPointer<QXPathingDoor> other;
  ASSERT_TRUE(door.GetOtherSideDoor(other));
  EXPECT_EQ(dynamic_cast<const PathingDoor*>(other.Get())->m_doorID, 0x901u);
}

TEST_F(PathingDoorTest, ADoorWithoutItsLinkOrReferenceHasNoOtherSide) {
  // Cuts one direction only; the hall door still points to the cellar door. The door asked is the
  // one whose own link is gone.
  m_cellarDoor.GetTeleportData()->SetLinkedDoor(nullptr);
  PathingDoor unlinked;
  unlinked.m_doorID = 0x901;
  QXPathingLocation location;
  QXTSmartPointer<QXPathingDoor> other;
  EXPECT_FALSE(unlinked.GetOtherSideDoorLoc(location));
  EXPECT_FALSE(unlinked.GetOtherSideDoor(other));
  PathingDoor gone;
  // No form has this ID, so even the near side cannot be worked out and a report names the ID.
  gone.m_doorID = 0x977;
  EXPECT_FALSE(gone.GetThisSideDoorLoc(location));
  EXPECT_EQ(m_reports.Count("PathingDoor::GetThisSideDoorLoc() - could not find door form 00000977"), 1);
}

TEST_F(PathingDoorTest, StatesFollowTheOpenFlagAndAMissingReferenceAnswersAll) {
  PathingDoor door;
  door.m_doorID = 0x900;
  struct Case {
    bool open;
    bool isOpen, isClosed;
  } const cases[] = {{true, true, false}, {false, false, true}};
  for (const Case& c : cases) {
    // The state is settled at once, so the door is never seen opening or closing here.
    VLTOpenCloseForm::SetOpenState(&m_hallDoor, c.open, true);
    EXPECT_EQ(door.IsOpen(), c.isOpen) << c.open;
    EXPECT_EQ(door.IsClosed(), c.isClosed) << c.open;
    EXPECT_FALSE(door.IsOpening());
    EXPECT_FALSE(door.IsClosing());
  }
  PathingDoor gone;
  gone.m_doorID = 0x977;
  // Without a reference every state question is answered with true, even those that exclude each
  // other, so callers cannot take one true answer as proof that the door exists.
  EXPECT_TRUE(gone.IsOpen() && gone.IsClosed() && gone.IsOpening() && gone.IsClosing());
  EXPECT_EQ(gone.GetAutoLoadFadeDistance(), 0.0f);
}

TEST_F(PathingDoorTest, KeptLocationsAreWorkedOutOnceAndForgottenByARead) {
  PathingDoor door;
  door.m_doorID = 0x900;
  QXPathingLocation first;
  ASSERT_TRUE(door.GetThisSideDoorLoc(first));
  // Moving the arrival marker changes nothing: the location was kept.
  m_cellarDoor.GetTeleportData()->GetMarker()->SetPosition({99, 99, 99});
  QXPathingLocation second;
  ASSERT_TRUE(door.GetThisSideDoorLoc(second));
  EXPECT_EQ(second.m_position, NiPoint3(10, 20, 30));
  // Same pointer, so the kept location shares its cell object instead of building an equal one on
  // each call.
  EXPECT_EQ(second.m_cell.Get(), first.m_cell.Get());
  // Reading the door back forgets it.
  const std::string bytes = pathing_test::Saved([&](QXPathingStreamWrite& out) { return door.Save(out); }, false);
  // The bytes hold the same door ID, so it is the read itself that drops the kept location and not
  // a change of ID. The next call then finds the marker at 99.
  EXPECT_EQ(pathing_test::LoadEach({bytes}, false, [&](QXPathingStreamRead& in) { return door.Load(in); }),
            std::vector<bool>{true});
  ASSERT_TRUE(door.GetThisSideDoorLoc(second));
  EXPECT_EQ(second.m_position, NiPoint3(99, 99, 99));
}

TEST_F(PathingDoorTest, ADoorWithoutTeleportDataStandsAtTheZeroMarkerAndHasNoOtherSide) {
  QRNObjectREFR plain;
  plain.SetFormID(0x905, false);
  plain.SetBaseObject(&m_doorBase);
  plain.SetParentCell(&m_hall);
  PathingDoor door;
  door.m_doorID = 0x905;
  QXPathingLocation location;
  ASSERT_TRUE(door.GetThisSideDoorLoc(location));
  EXPECT_EQ(location.m_position, NiPoint3(0, 0, 0));
  // Starts at 1 so that the 0 expected at the end cannot simply be the initial value.
  float heading = 1.0f;
  EXPECT_FALSE(door.GetOtherSideDoorLoc(location));
  EXPECT_FALSE(door.GetOtherSideHeading(heading));
  EXPECT_EQ(m_reports.Count("PathingDoor::GetOtherSideDoorLoc() - could not find matching teleport door to door "
                            "00000905"),
            1);
  EXPECT_EQ(m_reports.Count("PathingDoor::GetOtherSideHeading() - could not find matching teleport door to door "
                            "00000905"),
            1);
  EXPECT_TRUE(door.GetThisSideHeading(heading));
  EXPECT_EQ(heading, 0.0f);
}

TEST_F(PathingDoorTest, DescriptionsNameTheReferenceOrAnUnknownDoor) {
  m_hallDoor.SetEditorID("HallDoor");
  char text[64];
  // The temporary smart pointer holds the new door until the end of the statement; the text stays
  // valid because it is written to the caller's buffer.
  QXTSmartPointer<QXPathingDoor>(PathingDoor::CreateForFormID(0x900))->GetDescription(text, sizeof text);
  EXPECT_STREQ(text, "HallDoor(00000900)");
  const IQXTCreator<QXPathingDoor>* creator =
      QXTSmartPointerPathingFactoryManager<QXPathingDoor>::GetSingleton().Find(PathingDoor::GetClassTypeKey());
  ASSERT_NE(creator, nullptr);
  // A door fresh from the factory has not been given an ID, so it has no reference to name.
  QXTSmartPointer<QXPathingDoor> made(creator->Create());
  made->GetDescription(text, sizeof text);
  EXPECT_STREQ(text, "<Unknown Door>");
}

TEST_F(PathingDoorTest, OnlyAnAutomaticDoorHasAnAutoLoadFadeDistance) {
  QRNObjectDOOR base;
  m_hallDoor.SetBaseObject(&base);
  PathingDoor door;
  door.m_doorID = 0x900;
  for (uint8_t flags : {uint8_t(0), uint8_t(QRNObjectDOOR::kFlagAutomatic)}) {
    base.SetDoorFlags(flags);
    EXPECT_EQ(door.GetAutoLoadFadeDistance(), flags != 0 ? 150.0f : 0.0f) << int(flags);
  }
  // The base is a local and goes away before the fixture's door does, so the door is pointed back
  // at the fixture's base form to avoid keeping a dangling pointer.
  m_hallDoor.SetBaseObject(&m_doorBase);
}

}  // namespace
