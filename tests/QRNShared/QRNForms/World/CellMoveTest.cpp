// Moving an exterior cell: its new place and worldspace, the hold cell that
// keeps what does not move, the raised land and shifted references, the move
// in memory for the active plugin and the move inside a master with its
// check-ins, and the refusals that leave everything as it was.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FileIO/QRNLoadContext.h"
#include "QRNShared/Pathfinding/NavMesh/NavMesh.h"
#include "QRNShared/QRNForms/FormOperationsTestSupport.h"
#include "QRNShared/QRNForms/Objects/QRNObjectSTAT.h"
#include "QRNShared/QRNForms/World/CellMoveRequest.h"
#include "QRNShared/QRNForms/World/LandData.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectLAND.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"

namespace {

// Made on the first call and never deleted, so forms that keep a pointer to it do not outlive it.
// The tests in this program share the one object, and what a test changes in it stays for the
// next.
QRNFile& CellMoveMaster() {
  static QRNFile* file = [] {
    auto* f = new QRNFile("CellMoveMaster.qdm", "NoSuchFolder\\");
    f->SetStateFlag0(true);
    return f;
  }();
  return *file;
}

// Cell (2, 3) of a worldspace with loaded land, a navmesh and two references.
struct CellMoveFixture {
  AskCapture capture;
  HandlerTestScope handler{0x1000};
  FakeVersionControl versionControl;
  // Read while the members are built, before the constructor body switches the setting off, so the
  // destructor can put the original value back.
  bool previousSetting = QRNLoadSettings::bUseVersionControl.GetBool();
  QRNWorldSpace* world = nullptr;
  QRNObjectCELL* cell = nullptr;
  QRNObjectLAND* land = nullptr;
  NavMesh* navMesh = nullptr;
  QRNObjectREFR* references[2] = {};

  CellMoveFixture() {
    // Off while the forms are built. PutInMaster switches it on for the tests that work inside a
    // master.
    QRNLoadSettings::bUseVersionControl.SetBool(false);
    world = new QRNWorldSpace();
    handler->AddForm(world);
    auto* base = new QRNObjectSTAT();
    handler->AddForm(base);
    cell = handler->GetCellFromCellCoord(2, 3, world, true);
    land = cell->GetOrCreateLand();
    // Height reads the vertices, so the land data must be loaded before a test asks for it.
    land->LoadData(false, false);
    navMesh = new NavMesh();
    cell->AddNavMesh(navMesh);
    for (int i = 0; i < 2; ++i) {
      references[i] = new QRNObjectREFR();
      references[i]->SetBaseObject(base);
      // Cell (2, 3) covers x from 8192 to 12288 and y from 12288 to 16384. The references at x =
      // 8300 and 8400, y = 12400, lie inside it.
      references[i]->SetPosition({8300.0f + 100.0f * float(i), 12400.0f, 5.0f});
      cell->AddReference(references[i]);
    }
  }
  ~CellMoveFixture() {
    QRNLoadSettings::bUseVersionControl.SetBool(previousSetting);
    handler->ClearData();
  }
  // Gives null when the worldspace has no cell there; the tests use that to show that a place was
  // left empty.
  QRNObjectCELL* At(QRNWorldSpace* space, int32_t x, int32_t y) const {
    return space->GetCellAt(QRNWorldSpace::PackCoordinates(x, y));
  }
  // One corner vertex stands for the whole land. It can be read only while the land data is
  // loaded.
  float Height() const { return land->GetLandData()->vertices[0][0].z; }
  // The cells of the master, checked out by nobody, under version control with user 3 current.
  void PutInMaster() {
    for (QRNForm* form : {static_cast<QRNForm*>(cell), static_cast<QRNForm*>(land), static_cast<QRNForm*>(navMesh),
                          static_cast<QRNForm*>(references[0]), static_cast<QRNForm*>(references[1])}) {
      form->AddFile(&CellMoveMaster());
      form->SetStamp(0x00050000 | 0x9A0C);
      // Cleared after the file and the stamp are set, so the forms enter the move unaltered.
      form->SetAltered(false);
    }
    versionControl.m_passFiles = {&CellMoveMaster()};
    QRNLoadSettings::bUseVersionControl.SetBool(true);
  }
};

// The offsets are in world units, 4096 to a cell. Source and target start out as the same
// worldspace, and the move flags keep their defaults, with which the children go along.
CellMoveRequest MoveBy(QRNWorldSpace* world, float x, float y, float z) {
  CellMoveRequest request;
  request.sourceWorldSpace = request.targetWorldSpace = world;
  request.offsetX = x;
  request.offsetY = y;
  request.offsetZ = z;
  return request;
}

}  // namespace

TEST(CellMove, EachChildMovesWithTheCellOrStaysBehindInAHoldCell) {
  // Everything moves, then each kind of child stays behind in turn, then all three stay.
  const struct {
    bool navMeshes, land, references;
  } cases[] = {{true, true, true}, {false, true, true}, {true, false, true}, {true, true, false}, {false, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.navMeshes) + std::to_string(c.land) + std::to_string(c.references));
    CellMoveFixture f;
    // 4096 is one cell to the right and -8192 two cells down, so (2, 3) becomes (3, 1).
    CellMoveRequest request = MoveBy(f.world, 4096.0f, -8192.0f, 10.0f);
    request.moveNavMeshes = c.navMeshes;
    request.moveLand = c.land;
    request.moveReferences = c.references;
    const float height = f.Height();
    ASSERT_TRUE(f.cell->MoveCell(&request, nullptr));
    // +1 in X and -2 in Y.
    EXPECT_EQ(f.At(f.world, 3, 1), f.cell);
    EXPECT_EQ(f.cell->GetGridX(), 3);
    EXPECT_EQ(f.cell->GetGridY(), 1);
    EXPECT_TRUE(f.cell->IsAltered());
    EXPECT_NE(f.cell->GetCellFlags() & QRNObjectCELL::kCellFlagMoved, 0);
    // The old place is taken by a hold cell exactly when at least one kind of child stays. If
    // everything moves, the place is empty.
    QRNObjectCELL* hold = f.At(f.world, 2, 3);
    const bool movesAll = c.navMeshes && c.land && c.references;
    ASSERT_EQ(hold == nullptr, movesAll);
    if (hold != nullptr) {
      EXPECT_NE(hold, f.cell);
      // The hold cell is a registered form of its own, with an ID not below the 0x1000 the handler
      // was given, and can be looked up by that ID.
      EXPECT_GE(hold->GetFormID(), 0x1000u);
      EXPECT_EQ(QRNForm::LookupByID(hold->GetFormID()), hold);
      EXPECT_TRUE(hold->IsAltered());
      EXPECT_NE(hold->GetCellFlags() & QRNObjectCELL::kCellFlagMoved, 0);
      EXPECT_EQ(hold->GetWorldSpace(), f.world);
    }
    QRNObjectCELL* landCell = c.land ? f.cell : hold;
    EXPECT_EQ(landCell->GetLand(), f.land);
    EXPECT_EQ(f.land->GetParentCell(), landCell);
    // Land that stays behind keeps its height. The Z offset is applied only to what moves.
    EXPECT_EQ(f.Height(), c.land ? height + 10.0f : height);
    EXPECT_EQ(f.land->GetCellX(), landCell->GetGridX());
    // Altered in both cases: the land either has new coordinates or belongs to another cell than
    // before.
    EXPECT_TRUE(f.land->IsAltered());
    QRNObjectCELL* navMeshCell = c.navMeshes ? f.cell : hold;
    ASSERT_EQ(navMeshCell->GetNavMeshCount(), 1u);
    EXPECT_EQ(navMeshCell->GetNavMeshAt(0), f.navMesh);
    EXPECT_EQ(f.navMesh->GetParentCell(), navMeshCell);
    QRNObjectCELL* referenceCell = c.references ? f.cell : hold;
    ASSERT_EQ(referenceCell->GetReferenceCount(), 2u);
    for (int i = 0; i < 2; ++i) {
      QRNObjectREFR* reference = f.references[i];
      EXPECT_EQ(referenceCell->GetReferenceAt(uint32_t(i)), reference);
      EXPECT_EQ(reference->GetParentCell(), referenceCell);
      EXPECT_TRUE(reference->IsAltered());
      // For the first reference x is 8300 + 4096 = 12396, y is 12400 - 8192 = 4208 and z is 5 + 10
      // = 15. Without the move the old values remain.
      EXPECT_EQ(reference->GetPosition().x, c.references ? 12396.0f + 100.0f * float(i) : 8300.0f + 100.0f * float(i));
      EXPECT_EQ(reference->GetPosition().y, c.references ? 4208.0f : 12400.0f);
      EXPECT_EQ(reference->GetPosition().z, c.references ? 15.0f : 5.0f);
    }
    if (!c.references) {
      EXPECT_EQ(f.cell->GetReferenceCount(), 0u);
    }
    // Moved along or kept in the hold cell, each reference counts once toward its base.
    const auto* base = dynamic_cast<const QRNBoundObject*>(f.references[0]->GetBaseObject());
    ASSERT_NE(base, nullptr);
    // Changing the parent cell takes a reference out of one list and puts it into another. The
    // count kept in the base must still agree with the count the handler gets by searching.
    EXPECT_EQ(base->GetReferenceUseCount(), 2u);
    EXPECT_EQ(f.handler->CountReferencesOfBase(base), 2u);
  }
}

TEST(CellMove, AHeightOnlyMoveKeepsThePlaceAndWhatDoesNotMoveWithoutAHoldCell) {
  CellMoveFixture f;
  CellMoveRequest request = MoveBy(f.world, 0.0f, 0.0f, 7.0f);
  // The land does not take part, but the cell keeps its grid place, so the land can stay with it
  // at its old height and no hold cell is made.
  request.moveLand = false;
  const float height = f.Height();
  const uint32_t cells = f.world->GetCellCount();
  ASSERT_TRUE(f.cell->MoveCell(&request, nullptr));
  EXPECT_EQ(f.At(f.world, 2, 3), f.cell);
  EXPECT_EQ(f.world->GetCellCount(), cells);
  EXPECT_EQ(f.cell->GetLand(), f.land);
  EXPECT_EQ(f.Height(), height);
  // The references do take part: 5 + 7 = 12.
  EXPECT_EQ(f.references[0]->GetPosition().z, 12.0f);
}

TEST(CellMove, AnotherWorldspaceTakesTheCellUnlessItsPlaceThereIsTaken) {
  CellMoveFixture f;
  auto* other = new QRNWorldSpace();
  f.handler->AddForm(other);
  QRNObjectCELL* taken = f.handler->GetCellFromCellCoord(2, 3, other, true);
  // With zero offsets only the worldspace changes, so the target place is (2, 3) in the other one,
  // which is taken.
  CellMoveRequest request = MoveBy(f.world, 0.0f, 0.0f, 0.0f);
  request.targetWorldSpace = other;
  EXPECT_FALSE(f.cell->MoveCell(&request, nullptr));
  EXPECT_EQ(f.At(other, 2, 3), taken);
  EXPECT_EQ(f.At(f.world, 2, 3), f.cell);
  // The moved flag is absent too, so the refusal comes before the cell has been marked.
  EXPECT_EQ(f.cell->GetCellFlags() & QRNObjectCELL::kCellFlagMoved, 0);

  // Only takes the cell out of the worldspace. The object lives on, and the test deletes it itself
  // at the end.
  other->RemoveCell(taken);
  ASSERT_TRUE(f.cell->MoveCell(&request, nullptr));
  EXPECT_EQ(f.At(other, 2, 3), f.cell);
  EXPECT_EQ(f.cell->GetWorldSpace(), other);
  EXPECT_EQ(f.At(f.world, 2, 3), nullptr);  // everything went along: no hold cell
  delete taken;
}

TEST(CellMove, RefusedRequestsChangeNothing) {
  CellMoveFixture f;
  CellMoveRequest request = MoveBy(f.world, 4096.0f, 0.0f, 0.0f);
  EXPECT_FALSE(f.cell->MoveCell(nullptr, nullptr));
  // Inside a master the cell must come from one.
  EXPECT_FALSE(f.cell->MoveCell(&request, f.versionControl.Pass()));
  // A local object that is never added to the handler, so nothing else may take ownership of it.
  // An interior cell has no grid place to move from.
  QRNObjectCELL interior;
  interior.SetInterior(true);
  EXPECT_FALSE(interior.MoveCell(&request, nullptr));
  EXPECT_EQ(f.At(f.world, 2, 3), f.cell);
  EXPECT_EQ(f.At(f.world, 3, 3), nullptr);
}

TEST(CellMove, InsideTheMasterEveryChangedFormIsCheckedInAndTheHoldCellGetsAFreeMasterID) {
  CellMoveFixture f;
  f.PutInMaster();
  // The master's next IDs up to 0x1003 are in use already.
  for (uint32_t id = CellMoveMaster().GetNextFormID() & 0xFFFFFF; id <= 0x1003; ++id) {
    f.versionControl.Array(QRNSideFile::kID).m_entries[id] = 1;
  }
  CellMoveRequest request = MoveBy(f.world, -4096.0f, 0.0f, 3.0f);
  // With the references left behind a hold cell is needed, and that cell then has to get an ID and
  // a file in the master.
  request.moveReferences = false;
  const float height = f.Height();
  ASSERT_TRUE(f.cell->MoveCell(&request, f.versionControl.Pass()));
  EXPECT_EQ(f.At(f.world, 1, 3), f.cell);
  QRNObjectCELL* hold = f.At(f.world, 2, 3);
  ASSERT_NE(hold, nullptr);
  EXPECT_GT(hold->GetFormID() & 0xFFFFFF, 0x1003u);
  EXPECT_EQ(hold->GetFile(0), &CellMoveMaster());
  EXPECT_EQ(f.Height(), height + 3.0f);
  EXPECT_EQ(hold->GetReferenceCount(), 2u);
  // The cell, the hold cell, the land and both references were written; each is released.
  const std::vector<QRNForm*> expected = {f.cell, hold, f.land, f.references[0], f.references[1]};
  EXPECT_EQ(f.versionControl.m_written, expected);
  for (QRNForm* form : expected) {
    // 0 in the check-out array means that nobody holds the form. The entry in the ID array must
    // remain set, also for the new hold cell.
    EXPECT_EQ(f.versionControl.Array(QRNSideFile::kCheckOut).m_entries[form->GetFormID() & 0xFFFFFF], 0);
    EXPECT_TRUE(f.versionControl.Array(QRNSideFile::kID).m_entries[form->GetFormID() & 0xFFFFFF]);
  }
  // Each file opened along the way has been closed again.
  EXPECT_EQ(f.versionControl.m_opens, f.versionControl.m_closes);
}

TEST(CellMove, InsideTheMasterAChildAnotherUserHoldsStopsTheMoveWithABox) {
  CellMoveFixture f;
  f.PutInMaster();
  // User 5 holds the second reference while user 3 is current. The other children are free, so the
  // refusal must not leave any of them written or moved.
  f.versionControl.Array(QRNSideFile::kCheckOut).m_entries[f.references[1]->GetFormID() & 0xFFFFFF] = 5;
  CellMoveRequest request = MoveBy(f.world, 4096.0f, 0.0f, 0.0f);
  EXPECT_FALSE(f.cell->MoveCell(&request, f.versionControl.Pass()));
  ASSERT_FALSE(f.capture.Boxes().empty());
  char text[256];
  // The cell's form ID is printed as eight hexadecimal digits, followed by the coordinates it
  // still has after the refusal.
  std::snprintf(text, sizeof(text),
                "Cell 'Wilderness' (%08X) (2, 3) could not be moved because a child form could not be altered.",
                f.cell->GetFormID());
  EXPECT_EQ(f.capture.Boxes().back().m_text, text);
  EXPECT_EQ(f.capture.Boxes().back().m_caption, "Operation Failure");
  EXPECT_EQ(f.At(f.world, 2, 3), f.cell);
  EXPECT_EQ(f.At(f.world, 3, 3), nullptr);
  EXPECT_TRUE(f.versionControl.m_written.empty());
}
