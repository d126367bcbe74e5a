// Confirming the reference dialog: the working copy is copied back onto the
// reference. A move checks out the cells and locations it touches, and a
// door linked to another door is linked back by it, with the marker and the
// lock and ownership rules of linked doors.

#include <gtest/gtest.h>

#include <string>

#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/ExtraData/ExtraLock.h"
#include "QRNShared/ExtraData/TeleportData.h"
#include "QRNShared/QRNForms/World/ReferenceEditingWorld.h"
#include "QRNShared/RecordsTestSupport.h"

namespace {

// Compares with == and no tolerance. The marker positions checked below are expected to be taken
// over from a door unchanged, so even a tiny offset counts as another place.
bool SamePlace(const QRNPoint3& a, const QRNPoint3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

}  // namespace

// Two confirmations run on the same box. The first changes cell, position and location, the second
// only the location, which shows that the master location is set once and not overwritten by later
// moves.
TEST(ReferenceCopyForm, ConfirmingAMoveToAnotherCellChecksOutBothCellsAndBothLocationsOnce) {
  ReportCapture capture;
  ReferenceEditingWorld world;
  QRNObjectCELL* hall = world.cell;
  QRNObjectCELL* cellar = world.handler->NewInteriorCell("Cellar");
  QRNForm* crate = world.Base("Crate");
  QRNForm* upstairs = world.Base("UpstairsLocation", kFormTypeLCTN);
  QRNForm* downstairs = world.Base("DownstairsLocation", kFormTypeLCTN);
  QRNForm* vault = world.Base("VaultLocation", kFormTypeLCTN);
  QRNObjectREFR* box = world.Place(crate, {10.0f, 20.0f, 30.0f});
  box->GetExtraDataList().SetLocation(upstairs);
  // Making and placing the forms may already have marked them altered. Clearing every flag here
  // means that an altered form further down was marked by confirming the dialog.
  for (QRNForm* form : {static_cast<QRNForm*>(hall), static_cast<QRNForm*>(cellar), upstairs, downstairs, vault,
                        static_cast<QRNForm*>(box)}) {
    form->SetAltered(false);
  }

  // The user moves the working copy into the cellar and another location, then presses OK.
  QRNObjectREFR* copy = ReferenceEditingWorld::MakeWorkingCopy(box);
  EXPECT_FALSE(hall->IsAltered());  // the working copy touches nothing
  // Only the copy joins the cellar here; the box still stands in the hall until CopyForm carries
  // the new cell over to it.
  cellar->AddReference(copy);
  copy->SetPosition({500.0f, 20.0f, 30.0f});
  copy->GetExtraDataList().SetLocation(downstairs);
  box->CopyForm(copy);
  // The copy goes before the checks, so what the box holds from here on must not depend on it.
  ReferenceEditingWorld::DiscardWorkingCopy(copy);

  EXPECT_EQ(box->GetParentCell(), cellar);
  // The box was the only reference in the hall. A count of 0 shows that the move took it off the
  // old cell's list instead of leaving it listed in two cells.
  EXPECT_EQ(hall->GetReferenceCount(), 0u);
  EXPECT_FLOAT_EQ(box->GetPosition().x, 500.0f);
  EXPECT_TRUE(hall->IsAltered());
  EXPECT_TRUE(cellar->IsAltered());
  EXPECT_TRUE(upstairs->IsAltered());
  EXPECT_TRUE(downstairs->IsAltered());
  EXPECT_EQ(box->GetExtraDataList().GetLocation(), downstairs);
  EXPECT_EQ(box->GetExtraDataList().GetMasterLocation(), upstairs);

  // A second move keeps the first location as the one the reference came from.
  copy = ReferenceEditingWorld::MakeWorkingCopy(box);
  // The vault was cleared above and took no part in the first move, so its altered flag below can
  // only come from this second confirmation.
  copy->GetExtraDataList().SetLocation(vault);
  box->CopyForm(copy);
  ReferenceEditingWorld::DiscardWorkingCopy(copy);
  EXPECT_EQ(box->GetExtraDataList().GetLocation(), vault);
  EXPECT_EQ(box->GetExtraDataList().GetMasterLocation(), upstairs);
  EXPECT_TRUE(vault->IsAltered());
  EXPECT_EQ(capture.Count("Failed to check out ref's"), 0);
  EXPECT_EQ(capture.Count("No copy function"), 0);
}

TEST(ReferenceCopyForm, LinkingDoorAToDoorBMakesBLinkBackWithTheLinkedDoorMarkerAndLockRules) {
  struct Case {
    const char* name;
    bool partnerHadTeleport;   // B led to a third door C before
    bool partnerMarkerMoved;   // B's marker no longer stood on C
    // Set when A has lock data of its own (level 50) before the link is made.
    bool doorLocked;
    bool partnerLocked;
    bool markerFollows;        // B's marker ends on A
    // Whether B still has lock data of its own after OK. It does only where A brought none to
    // compete with it.
    bool partnerKeepsLock;
  };
  const Case cases[] = {
      {"partner without teleport data", false, false, false, false, true, false},
      {"partner's marker on its old door", true, false, false, false, true, false},
      {"partner's marker moved by the user", true, true, false, false, false, false},
      {"both doors locked", false, false, true, true, true, false},
      {"only the partner locked", false, false, false, true, true, true},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    // Capture and world are built anew for each row. The fourth row expects one conflict report
    // and the fifth none, which holds only if nothing is carried over between them.
    ReportCapture capture;
    ReferenceEditingWorld world;
    QRNForm* gate = world.Base("Gate", kFormTypeDOOR);
    QRNObjectREFR* doorA = world.Place(gate, {0.0f, 0.0f, 0.0f});
    doorA->SetAngle({0.0f, 0.0f, 1.0f});
    QRNObjectREFR* doorB = world.Place(gate, {800.0f, 0.0f, 0.0f});
    QRNObjectREFR* doorC = world.Place(gate, {-600.0f, 50.0f, 0.0f});
    const QRNPoint3 movedMarker{900.0f, 40.0f, 0.0f};
    if (test.partnerHadTeleport) {
      TeleportData* old = doorB->GetOrCreateTeleportData();
      old->SetLinkedDoor(doorC);
      // This puts B's marker on C at (-600, 50, 0), the state of a marker nobody has touched. The
      // third row then shifts it to (900, 40, 0), which is neither C's place nor A's, so a kept
      // marker and a reset one can be told apart.
      old->PlaceMarkerAtDoor();
      if (test.partnerMarkerMoved) old->SetMarkerPosition(movedMarker);
    }
    // Both locks are set on the doors themselves and before the copy is made, so the two sides
    // already disagree when the link is confirmed.
    if (test.doorLocked) doorA->GetOrCreateLockData()->m_level = 50;
    if (test.partnerLocked) doorB->GetOrCreateLockData()->m_level = 25;
    // Cleared last, after all the setup on B, so that the altered flag checked below comes from
    // being linked back.
    doorB->SetAltered(false);

    // The teleport page links the working copy of A to B; OK copies it back.
    QRNObjectREFR* copy = ReferenceEditingWorld::MakeWorkingCopy(doorA);
    copy->GetOrCreateTeleportData()->SetLinkedDoor(doorB);
    doorA->CopyForm(copy);
    ReferenceEditingWorld::DiscardWorkingCopy(copy);

    // ASSERT and not EXPECT, because the teleport data is dereferenced further down and a null
    // pointer would end the whole run.
    ASSERT_NE(doorA->GetTeleportData(), nullptr);
    EXPECT_EQ(doorA->GetDestinationDoor(), doorB);
    ASSERT_NE(doorB->GetTeleportData(), nullptr);
    EXPECT_EQ(doorB->GetDestinationDoor(), doorA);
    EXPECT_TRUE(doorB->IsPersistent());
    EXPECT_TRUE(doorB->IsAltered());
    ASSERT_NE(doorB->GetUsers(), nullptr);
    EXPECT_TRUE(doorB->GetUsers()->Contains(doorA));
    const QRNPoint3& marker = doorB->GetTeleportData()->GetMarkerPosition();
    // One comparison serves both outcomes. In the third row the marker stays at (900, 40, 0) while
    // A stands at (0, 0, 0), so SamePlace gives false, which is what the row expects.
    EXPECT_EQ(SamePlace(marker, doorA->GetPosition()), test.markerFollows);
    if (!test.markerFollows) {
      EXPECT_TRUE(SamePlace(marker, movedMarker));
    }
    // A's own marker stands on B.
    EXPECT_TRUE(SamePlace(doorA->GetTeleportData()->GetMarkerPosition(), doorB->GetPosition()));
    // With level 50 on A and 25 on B, B's lock goes. With 25 on B alone nothing conflicts, and B
    // keeps it.
    EXPECT_EQ(doorB->GetOwnLockData() != nullptr, test.partnerKeepsLock);
    if (test.doorLocked) {
      EXPECT_NE(doorA->GetOwnLockData(), nullptr);
    }
    EXPECT_EQ(capture.Count("Conflicting shared data removed from linked door reference."),
              test.doorLocked && test.partnerLocked ? 1 : 0);
    doorB->SetPersistent(false);
  }
}

// Ownership follows the same rule as locks: the door confirmed in the dialog wins. A belongs to
// the guild and B to the inn, so B loses its own owner and the loss is reported once.
TEST(ReferenceCopyForm, BothDoorsOwnedLeavesOnlyTheConfirmedDoorsOwner) {
  ReportCapture capture;
  ReferenceEditingWorld world;
  QRNForm* gate = world.Base("Gate", kFormTypeDOOR);
  QRNForm* guild = world.Base("Guild", kFormTypeFACT);
  QRNForm* inn = world.Base("Inn", kFormTypeFACT);
  QRNObjectREFR* doorA = world.Place(gate, {0.0f, 0.0f, 0.0f});
  QRNObjectREFR* doorB = world.Place(gate, {300.0f, 0.0f, 0.0f});
  doorA->GetExtraDataList().SetOwner(guild);
  doorB->GetExtraDataList().SetOwner(inn);
  QRNObjectREFR* copy = ReferenceEditingWorld::MakeWorkingCopy(doorA);
  copy->GetOrCreateTeleportData()->SetLinkedDoor(doorB);
  doorA->CopyForm(copy);
  ReferenceEditingWorld::DiscardWorkingCopy(copy);
  EXPECT_EQ(doorA->GetOwnOwner(), guild);
  EXPECT_EQ(doorB->GetOwnOwner(), nullptr);
  EXPECT_EQ(doorB->GetOwner(), guild);  // an unowned door answers its partner's owner
  EXPECT_EQ(capture.Count("Conflicting shared data removed from linked door reference."), 1);
  doorB->SetPersistent(false);
}

// Covers the time between choosing a door in the dialog and pressing OK, during which the chosen
// door can be destroyed.
TEST(ReferenceCopyForm, ALinkedDoorThatIsGoneByOKLeavesTheDoorWithoutTeleportData) {
  ReportCapture capture;
  ReferenceEditingWorld world;
  QRNForm* gate = world.Base("Gate", kFormTypeDOOR);
  QRNObjectREFR* doorA = world.Place(gate, {0.0f, 0.0f, 0.0f});
  QRNObjectREFR* doorB = world.Place(gate, {300.0f, 0.0f, 0.0f});
  QRNObjectREFR* copy = ReferenceEditingWorld::MakeWorkingCopy(doorA);
  copy->GetOrCreateTeleportData()->SetLinkedDoor(doorB);
  // The door leaves the cell before it is released, so the cell never lists a destroyed reference.
  // The pointer doorB must not be used after the next line.
  world.cell->RemoveReference(doorB);
  QRNObjectREFR::Release(doorB);
  doorA->CopyForm(copy);
  ReferenceEditingWorld::DiscardWorkingCopy(copy);
  // The whole teleport data is expected to be missing, not data that remains with an empty link.
  EXPECT_EQ(doorA->GetTeleportData(), nullptr);
}

TEST(ReferenceCopyForm, RelinkingADoorFreesItsOldPartner) {
  ReportCapture capture;
  ReferenceEditingWorld world;
  QRNForm* gate = world.Base("Gate", kFormTypeDOOR);
  QRNObjectREFR* doorA = world.Place(gate, {0.0f, 0.0f, 0.0f});
  QRNObjectREFR* doorB = world.Place(gate, {300.0f, 0.0f, 0.0f});
  QRNObjectREFR* doorC = world.Place(gate, {600.0f, 0.0f, 0.0f});
  QRNObjectREFR* copy = ReferenceEditingWorld::MakeWorkingCopy(doorA);
  copy->GetOrCreateTeleportData()->SetLinkedDoor(doorB);
  doorA->CopyForm(copy);
  ReferenceEditingWorld::DiscardWorkingCopy(copy);
  ASSERT_EQ(doorB->GetDestinationDoor(), doorA);

  copy = ReferenceEditingWorld::MakeWorkingCopy(doorA);
  // Uses GetTeleportData without creating any: the copy of an already linked door is expected to
  // bring its teleport data along.
  copy->GetTeleportData()->SetLinkedDoor(doorC);
  doorA->CopyForm(copy);
  ReferenceEditingWorld::DiscardWorkingCopy(copy);
  EXPECT_EQ(doorA->GetDestinationDoor(), doorC);
  EXPECT_EQ(doorC->GetDestinationDoor(), doorA);
  // B was given teleport data only as A's partner. When A turns to C that data is removed
  // entirely, so B does not go on leading to a door that no longer leads back.
  EXPECT_EQ(doorB->GetTeleportData(), nullptr);
  EXPECT_TRUE(doorB->IsAltered());
  doorB->SetPersistent(false);
  doorC->SetPersistent(false);
}
