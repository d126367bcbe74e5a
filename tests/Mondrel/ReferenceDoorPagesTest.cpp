// The "Teleport" and "Lock" pages of the reference dialog: the pairing
// checks of a newly picked linked door with their reports, the marker that
// follows the door until it was moved, the linked-door filter, removing the
// teleport, the lock page's lazy lock data, and the page drawn by the presenter.

#include "Mondrel/QRNForms/ReferenceTeleportPage.h"

#include "Mondrel/OffscreenPresenter.h"
#include "Mondrel/QRNForms/ReferenceLockPage.h"
#include "Mondrel/ReferencePagesFixture.h"
#include "Mondrel/VersionControlUsers.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindow.h"
#include "QRNShared/ExtraData/ExtraLock.h"
#include "QRNShared/ExtraData/TeleportData.h"
#include "QRNShared/FileIO/QRNLoadContext.h"

namespace {

using R = ReferenceDialog;
using T = ReferenceTeleportPage;
using L = ReferenceLockPage;

class ReferenceDoorPagesTest : public ReferencePagesFixture {
 protected:
  static QRNObjectREFR* LinkedDoor(HWND dialog) {
    TeleportData* teleport = Copy(dialog)->GetTeleportData();
    return teleport != nullptr ? teleport->GetLinkedDoor() : nullptr;
  }
};

TEST_F(ReferenceDoorPagesTest, APickedDoorIsCheckedBeforeItBecomesTheLinkedDoor) {
  enum class Marker { OnOldDoor, MovedAway, NoOldDoor };
  struct Case {
    const char* m_name;
    Marker m_marker;
    bool m_candidateTeleports;
    bool m_candidateCheckedOutByOther;
    bool m_bothLocked;
    bool m_pickOldDoor;
    bool m_linked;             // the candidate becomes the linked door
    const char* m_formsReport;  // the whole FORMS report, or null for none
    const char* m_dialogueReport;
    bool m_markerOnCandidate;
  };
  const std::string invalid = "DEFAULT: Invalid reference selected as linked door:\n\n";
  const std::string teleports = invalid + "Selected reference already has a teleport.";
  const std::string checkedOut = teleports + "Selected reference checked out by user: Ilsa";
  const char* const locks =
      "Shared data conflict detected between this reference and its linked door:\n\nBoth references contain Lock "
      "data.\n\nOn dialog box save, conflicting data on linked door will be removed.";
  const Case cases[] = {
      {"the current linked door", Marker::OnOldDoor, false, false, false, true, false, nullptr, nullptr, false},
      {"a door with its own teleport", Marker::OnOldDoor, true, false, false, false, false, teleports.c_str(), nullptr,
       false},
      {"a teleporting door checked out by another user", Marker::OnOldDoor, true, true, false, false, false,
       checkedOut.c_str(), nullptr, false},
      {"both locked", Marker::OnOldDoor, false, false, true, false, true, nullptr, locks, true},
      {"marker on the old door", Marker::OnOldDoor, false, false, false, false, true, nullptr, nullptr, true},
      {"marker moved away", Marker::MovedAway, false, false, false, false, true, nullptr, nullptr, false},
      {"marker without a place", Marker::NoOldDoor, false, false, false, false, true, nullptr, nullptr, true},
  };
  uint32_t formID = 0xA00;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.m_name);
    m_capture.m_reports.clear();
    QRNObjectREFR* door = Place(kDoor, formID++);
    QRNObjectREFR* old = Place(kDoor, formID++);
    QRNObjectREFR* candidate = Place(kDoor, formID++);
    old->SetPosition({-50.0f, 10.0f, 0.0f});
    candidate->SetPosition({100.0f, 200.0f, 0.0f});
    candidate->SetAngle({0.0f, 0.0f, 1.5f});
    TeleportData* teleport = door->GetOrCreateTeleportData();
    if (c.m_marker != Marker::NoOldDoor) {
      teleport->SetLinkedDoor(old);
      teleport->PlaceMarkerAtDoor();
    }
    if (c.m_marker == Marker::MovedAway) teleport->SetMarkerPosition({7.0f, 8.0f, 9.0f});
    if (c.m_bothLocked) {
      door->GetOrCreateLockData();
      candidate->GetOrCreateLockData();
    }
    HWND dialog = Open(door);
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(R::GetCurrentPage(dialog), R::kTeleportPage);
    EXPECT_TRUE(Checked(dialog, T::kTeleportBox));
    QRNObjectREFR* before = LinkedDoor(dialog);
    VersionControlUsers users;
    const bool versionControl = QRNLoadSettings::bUseVersionControl.GetBool();
    if (c.m_candidateCheckedOutByOther) {
      QRNLoadSettings::bUseVersionControl.SetBool(true);
      candidate->SetStamp(0x07000000);
    }
    // A door that gets a teleport of its own after the picker listed it (in another dialog, say).
    Choose(dialog, T::kCellCombo, m_hall);
    if (c.m_candidateTeleports) candidate->GetOrCreateTeleportData();
    QRNObjectREFR* picked = c.m_pickOldDoor ? old : candidate;
    ASSERT_TRUE(Lists(dialog, T::kReferenceCombo, picked));
    Choose(dialog, T::kReferenceCombo, Data(HandleOf(picked)));
    QRNLoadSettings::bUseVersionControl.SetBool(versionControl);

    EXPECT_EQ(LinkedDoor(dialog), c.m_linked ? candidate : before);
    EXPECT_EQ(Reported(WarningCategory::Forms, invalid), c.m_formsReport != nullptr ? 1 : 0);
    if (c.m_formsReport != nullptr) {
      EXPECT_EQ(LastReport(), c.m_formsReport);
    }
    EXPECT_EQ(Reported(WarningCategory::Dialogue, "Shared data conflict"), c.m_dialogueReport != nullptr ? 1 : 0);
    if (c.m_dialogueReport != nullptr) {
      EXPECT_EQ(LastReport(), c.m_dialogueReport);
    }
    if (c.m_formsReport != nullptr) {
      // The picker shows the link that stayed.
      EXPECT_EQ(uint32_t(uintptr_t(ComboBoxGetSelectedData(GetDlgItem(dialog, T::kReferenceCombo)))),
                before != nullptr ? HandleOf(before) : 0u);
    }
    const QRNPoint3 marker = Copy(dialog)->GetTeleportData()->GetMarkerPosition();
    if (c.m_markerOnCandidate) {
      EXPECT_FLOAT_EQ(marker.x, 100.0f);
      EXPECT_FLOAT_EQ(marker.y, 200.0f);
      EXPECT_FLOAT_EQ(Copy(dialog)->GetTeleportData()->GetMarkerRotation().z, 1.5f);
    } else if (c.m_marker == Marker::MovedAway) {
      EXPECT_FLOAT_EQ(marker.x, 7.0f);
    } else {
      EXPECT_FLOAT_EQ(marker.x, c.m_marker == Marker::OnOldDoor ? -50.0f : TeleportData::GetParkedValue());
    }
    // The edited door itself is untouched until OK.
    EXPECT_EQ(door->GetTeleportData()->GetLinkedDoor(), c.m_marker == Marker::NoOldDoor ? nullptr : old);
    candidate->SetStamp(0);
    QRNDialog::CloseAllFormDialogs();
  }
}

TEST_F(ReferenceDoorPagesTest, TheLinkedDoorFilterListsFreeDoorsAndTheCurrentOne) {
  QRNObjectREFR* door = Place(kDoor, 0xB00, "FrontDoor");
  QRNObjectREFR* linked = Place(kDoor, 0xB01, "LinkedDoor");
  QRNObjectREFR* free = Place(kDoor, 0xB02, "FreeDoor");
  QRNObjectREFR* teleporting = Place(kDoor, 0xB03, "BusyDoor");
  QRNObjectREFR* deleted = Place(kDoor, 0xB04, "GoneDoor");
  QRNObjectREFR* chest = Place(kChest, 0xB05, "SideChest");
  door->GetOrCreateTeleportData()->SetLinkedDoor(linked);
  linked->GetOrCreateTeleportData()->SetLinkedDoor(door);
  teleporting->GetOrCreateTeleportData();
  deleted->SetFlags(deleted->GetFlags() | QRNForm::kFlagDeleted);
  struct Case {
    const char* m_name;
    QRNObjectREFR* m_candidate;
    bool m_listed;
  };
  const Case cases[] = {{"the current linked door, though it teleports", linked, true},
                        {"a door without teleport", free, true},
                        {"a door teleporting elsewhere", teleporting, false},
                        {"a deleted door", deleted, false},
                        {"a chest", chest, false},
                        {"the edited door", door, false},
                        {"nothing", nullptr, false}};
  for (const Case& c : cases) EXPECT_EQ(T::IsLinkedDoorCandidate(c.m_candidate, door), c.m_listed) << c.m_name;
  // The page's picker applies it: the working copy counts as the edited door.
  HWND dialog = Open(door);
  ASSERT_NE(dialog, nullptr);
  Choose(dialog, T::kCellCombo, m_hall);
  EXPECT_TRUE(Lists(dialog, T::kReferenceCombo, linked));
  EXPECT_TRUE(Lists(dialog, T::kReferenceCombo, free));
  EXPECT_FALSE(Lists(dialog, T::kReferenceCombo, teleporting));
  EXPECT_FALSE(Lists(dialog, T::kReferenceCombo, door));
  EXPECT_FALSE(Lists(dialog, T::kReferenceCombo, chest));
  // Choosing the cell only lists its doors; the link stays.
  EXPECT_EQ(Copy(dialog)->GetTeleportData()->GetLinkedDoor(), linked);
}

TEST_F(ReferenceDoorPagesTest, TheTeleportBoxCreatesAndRemovesTheTeleport) {
  QRNObjectREFR* door = Place(kDoor, 0xB10, "FrontDoor");
  HWND dialog = Open(door);
  ASSERT_NE(dialog, nullptr);
  const int controls[] = {T::kReferenceCombo, T::kViewMarkerButton, T::kViewLinkedDoorButton, T::kNoAlarmBox,
                          T::kTeleportNameCombo};
  EXPECT_FALSE(Checked(dialog, T::kTeleportBox));
  for (int id : controls) EXPECT_FALSE(Enabled(dialog, id)) << id;
  EXPECT_EQ(DialogText(dialog, T::kViewMarkerButton), "View Teleport Marker");
  EXPECT_EQ(DialogText(dialog, T::kViewLinkedDoorButton), "View Linked Door");
  // Checked: the working copy gets teleport data with a marker without a place.
  Click(dialog, T::kTeleportBox, true);
  QRNObjectREFR* copy = Copy(dialog);
  ASSERT_NE(copy->GetTeleportData(), nullptr);
  EXPECT_FLOAT_EQ(copy->GetTeleportData()->GetMarkerPosition().x, TeleportData::GetParkedValue());
  for (int id : {T::kViewMarkerButton, T::kViewLinkedDoorButton, T::kNoAlarmBox, T::kTeleportNameCombo}) {
    EXPECT_TRUE(Enabled(dialog, id)) << id;
  }
  // No alarm and the teleport name go into the working copy.
  Click(dialog, T::kNoAlarmBox, true);
  EXPECT_EQ(copy->GetTeleportData()->GetFlags() & 0x1, 0x1);
  QRNForm* name = QRNForm::LookupByID(kMessage);
  ASSERT_NE(name, nullptr);
  Choose(dialog, T::kTeleportNameCombo, name);
  EXPECT_EQ(copy->GetExtraDataList().GetTeleportName(), name);
  // The marker without a place cannot be viewed; the button keeps its text.
  Click(dialog, T::kViewMarkerButton);
  EXPECT_EQ(DialogText(dialog, T::kViewMarkerButton), "View Teleport Marker");
  // Unchecked: the teleport goes and every control is disabled again.
  Click(dialog, T::kTeleportBox, false);
  EXPECT_EQ(copy->GetTeleportData(), nullptr);
  EXPECT_FALSE(Checked(dialog, T::kNoAlarmBox));
  for (int id : controls) EXPECT_FALSE(Enabled(dialog, id)) << id;
  Click(dialog, T::kNoAlarmBox, true);
  EXPECT_FALSE(Checked(dialog, T::kNoAlarmBox));
  EXPECT_EQ(door->GetTeleportData(), nullptr);
}

TEST_F(ReferenceDoorPagesTest, TheLockPageCreatesLockDataOnlyWhenItHoldsSomething) {
  QRNObjectREFR* chest = Place(kChest, 0xB20, "LockedChest");
  HWND dialog = Open(chest);
  ASSERT_NE(dialog, nullptr);
  ChoosePage(dialog, R::kLockPage);
  QRNObjectREFR* copy = Copy(dialog);
  // Level 0 on an unlocked reference creates nothing.
  Choose(dialog, L::kLevelCombo, Data(0));
  EXPECT_EQ(copy->GetOwnLockData(), nullptr);
  // A key on an unlocked reference creates the lock with that key and level 0.
  QRNForm* key = QRNForm::LookupByID(kKey);
  ASSERT_NE(key, nullptr);
  Choose(dialog, L::kKeyCombo, key);
  ASSERT_NE(copy->GetOwnLockData(), nullptr);
  EXPECT_EQ(copy->GetOwnLockData()->m_key, key);
  EXPECT_EQ(copy->GetOwnLockData()->m_level, 0);
  // A level, the leveled flag, then no key.
  Choose(dialog, L::kLevelCombo, Data(50));
  EXPECT_EQ(copy->GetOwnLockData()->m_level, 50);
  Click(dialog, L::kLeveledBox, true);
  EXPECT_EQ(copy->GetOwnLockData()->m_flags, 0x4);
  Choose(dialog, L::kKeyCombo, nullptr);
  EXPECT_EQ(copy->GetOwnLockData()->m_key, nullptr);
  // Unlocked removes the lock and disables the controls; locked creates a zeroed one.
  Click(dialog, L::kLockedBox, false);
  EXPECT_EQ(copy->GetOwnLockData(), nullptr);
  EXPECT_FALSE(Enabled(dialog, L::kLevelCombo));
  Click(dialog, L::kLockedBox, true);
  ASSERT_NE(copy->GetOwnLockData(), nullptr);
  EXPECT_EQ(copy->GetOwnLockData()->m_level, 0);
  EXPECT_TRUE(Enabled(dialog, L::kKeyCombo));
  EXPECT_EQ(Reported(WarningCategory::Default, "lock data"), 0);
  EXPECT_EQ(chest->GetOwnLockData(), nullptr);
}

TEST_F(ReferenceDoorPagesTest, LockingADoorWhoseLinkedDoorIsLockedWarns) {
  QRNObjectREFR* door = Place(kDoor, 0xB30, "FrontDoor");
  QRNObjectREFR* linked = Place(kDoor, 0xB31, "BackDoor");
  door->GetOrCreateTeleportData()->SetLinkedDoor(linked);
  linked->GetOrCreateLockData();
  HWND dialog = Open(door);
  ASSERT_NE(dialog, nullptr);
  ChoosePage(dialog, R::kLockPage);
  Click(dialog, L::kLockedBox, true);
  EXPECT_EQ(Reported(WarningCategory::Default,
                     "The linked door for this reference already contains lock data. Any lock data added to this "
                     "reference will cause the lock data on the linked reference to be removed on dialog box save."),
            1);
  EXPECT_NE(Copy(dialog)->GetOwnLockData(), nullptr);
}

TEST_F(ReferenceDoorPagesTest, TheTeleportPageIsDrawnByThePresenter) {
  auto presenter = StartOffscreenPresenter();
  QRNObjectREFR* door = Place(kDoor, 0xB40, "FrontDoor");
  door->GetOrCreateTeleportData()->SetLinkedDoor(Place(kDoor, 0xB41, "BackDoor"));
  HWND dialog = Open(door);
  ASSERT_NE(dialog, nullptr);
  ASSERT_NE(QRNDialog::GetSubWindow(dialog, 258), nullptr);
  SettlePresenter(*presenter);
  EXPECT_GT(DrawnColourCount(*presenter, dialog), 2u);
  EXPECT_TRUE(Enabled(dialog, T::kReferenceCombo));
}

TEST_F(ReferenceDoorPagesTest, TheViewButtonsGoToTheFarEndAndBack) {
  VLTRenderWindow renderWindow;
  QRNObjectREFR* door = Place(kDoor, 0xB50, "ViewFrontDoor");
  QRNObjectREFR* back = Place(kDoor, 0xB51, "ViewBackDoor");
  door->SetPosition({1.0f, 2.0f, 3.0f});
  back->SetPosition({400.0f, 500.0f, 0.0f});
  TeleportData* teleport = door->GetOrCreateTeleportData();
  teleport->SetLinkedDoor(back);
  teleport->SetMarkerPosition({410.0f, 520.0f, 0.0f});
  HWND dialog = Open(door);
  ASSERT_NE(dialog, nullptr);
  // Each view goes to its reference's cell and selects it (the edited door,
  // whose dialog is open, is not selected); without a dialog there is no
  // camera to frame it with, and the camera is never put at its origin.
  const auto expectWentTo = [&](QRNObjectREFR* reference, bool selected) {
    ASSERT_NE(reference, nullptr);
    EXPECT_EQ(renderWindow.GetShownCell(), m_hall);
    EXPECT_EQ(renderWindow.GetSelectionGroup(),
              selected ? std::vector<uint32_t>{HandleOf(reference)} : std::vector<uint32_t>{});
    EXPECT_FALSE(renderWindow.GetCameraPosition()[0] == reference->GetPosition().x &&
                 renderWindow.GetCameraPosition()[1] == reference->GetPosition().y);
  };
  Click(dialog, T::kViewLinkedDoorButton);
  EXPECT_EQ(DialogText(dialog, T::kViewLinkedDoorButton), "View Teleport Door");
  expectWentTo(back, true);
  // The second click comes back to the edited door and resets both buttons.
  Click(dialog, T::kViewLinkedDoorButton);
  EXPECT_EQ(DialogText(dialog, T::kViewLinkedDoorButton), "View Linked Door");
  expectWentTo(door, false);
  Click(dialog, T::kViewMarkerButton);
  EXPECT_EQ(DialogText(dialog, T::kViewMarkerButton), "View Teleport Door");
  // The working copy's marker, in no cell until then, is viewed in the far door's cell.
  QRNObjectREFR* marker = Copy(dialog)->GetTeleportData()->GetMarker();
  expectWentTo(marker, true);
  EXPECT_FLOAT_EQ(marker->GetPosition().x, 410.0f);
  Click(dialog, T::kViewMarkerButton);
  EXPECT_EQ(DialogText(dialog, T::kViewMarkerButton), "View Teleport Marker");
}

}  // namespace
