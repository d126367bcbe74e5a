// The navmesh form's answers to the data files and version control: where
// its record sorts among its cell's children and groups, the door references
// that must be checked in with it, undoing its check-out, and the
// initially-disabled check box of its dialog.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Platform/Win32/Win32.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/FileIO/QRNRecordHeader.h"
#include "QRNShared/Pathfinding/NavMesh/NavMesh.h"
#include "QRNShared/Pathfinding/NavMesh/NavMeshEditorHooks.h"
#include "QRNShared/Pathfinding/Pathing/PathingDoor.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/RecordsTestSupport.h"

using record_test::GroupHeader;

namespace {

using NavMeshPointer = QXTSmartPointer<NavMesh>;

class NavMeshFormTest : public ::testing::Test {
 protected:
  NavMeshFormTest() {
    m_cell.SetInterior(true);
    m_cell.SetFormID(0x0000A0A0, false);  // sub-block (0xA0A0 % 100) / 10 = 2
    m_navMesh = NavMeshPointer(new NavMesh());
    m_navMesh->SetFormID(0x00000900, false);
    m_cell.AddNavMesh(m_navMesh);
  }
  // The fixture's own pointer goes first, then the cell's array is emptied, so the navmeshes are
  // let go while the cell still exists.
  ~NavMeshFormTest() override {
    m_navMesh = NavMeshPointer();
    m_cell.GetNavMeshArray().RemoveAllNavMeshes();
  }

  ReportCapture m_capture;
  QRNObjectCELL m_cell;
  NavMeshPointer m_navMesh;
};

}  // namespace

TEST_F(NavMeshFormTest, ItsRecordPrecedesTheGroupsItsCellPrecedesButNoChildrenGroup) {
  struct Case {
    const char* name;
    QRNRecordHeader header;
    bool precedes;
  };
  QRNRecordHeader record;
  // A signature that differs from the group signature makes this header an ordinary record;
  // nothing else about it matters here.
  record.m_signature = QRNRecordHeader::kGroupSignature + 1;
  // The cell is in sub-block 2, so its navmesh's record comes before the group of sub-block 5 and
  // not before that of sub-block 1. The two children groups carry the cell's own form ID and are
  // never preceded.
  const Case cases[] = {{"a record", record, false},
                        {"persistent children", GroupHeader(QRNObjectCELL::kGroupPersistentChildren, 0x0000A0A0), false},
                        {"temporary children", GroupHeader(QRNObjectCELL::kGroupTemporaryChildren, 0x0000A0A0), false},
                        {"a later sub-block", GroupHeader(QRNObjectCELL::kGroupInteriorSubBlock, 5), true},
                        {"an earlier sub-block", GroupHeader(QRNObjectCELL::kGroupInteriorSubBlock, 1), false}};
  for (const Case& c : cases) EXPECT_EQ(m_navMesh->PrecedesGroup(&c.header), c.precedes) << c.name;
}

TEST_F(NavMeshFormTest, AmongItsCellsChildrenItSortsAfterTemporaryReferencesAndLowerNavMeshes) {
  auto* temporary = new QRNObjectREFR();
  temporary->SetParentCell(&m_cell);
  auto* persistent = new QRNObjectREFR();
  persistent->SetParentCell(&m_cell);
  // The persistent flag is the one difference between the two references, so it alone accounts for
  // their opposite answers.
  persistent->SetFlags(persistent->GetFlags() | QRNForm::kFlagPersistent);
  NavMeshPointer lower(new NavMesh());
  lower->SetFormID(0x00000800, false);
  NavMeshPointer higher(new NavMesh());
  higher->SetFormID(0x00000A00, false);
  NavMeshPointer orphan(new NavMesh());
  for (NavMesh* sibling : {lower.Get(), higher.Get()}) m_cell.AddNavMesh(NavMeshPointer(sibling));
  QRNObjectCELL later;
  later.SetInterior(true);
  // 0xA0B9 is 41145, and (41145 % 100) / 10 gives 4, against 2 for the fixture's cell.
  later.SetFormID(0x0000A0B9, false);  // a later sub-block
  struct Case {
    const char* name;
    const QRNForm* other;
    bool below;
  };
  const Case cases[] = {{"temporary reference", temporary, true}, {"persistent reference", persistent, false},
                        {"lower navmesh", lower.Get(), true},       {"higher navmesh", higher.Get(), false},
                        {"a later cell", &later, true},             {"nothing", nullptr, false}};
  for (const Case& c : cases) EXPECT_EQ(m_navMesh->FormTypeBelow(c.other), c.below) << c.name;
  // Without a cell it sorts by form type: after references (61).
  EXPECT_FALSE(orphan->FormTypeBelow(temporary));
  QRNObjectREFR::Release(temporary);
  QRNObjectREFR::Release(persistent);
}

TEST_F(NavMeshFormTest, ItsDoorReferencesMustBeCheckedInWithIt) {
  NavMeshPointer orphan(new NavMesh());  // no cell: only its doors count
  orphan->SetFormID(0x00000901, false);
  auto* door = new QRNObjectREFR();
  door->SetFormID(0x00000D0A, false);
  door->SetEditorID("FrontDoor");
  auto* pathingDoor = new PathingDoor;
  pathingDoor->m_doorID = door->GetFormID();
  orphan->AddDoor({pathingDoor, 0});
  // An entry without a door object has no form ID to look for. It must neither crash the check nor
  // count as a missing reference, or the list that holds the door would be refused too.
  orphan->AddDoor({nullptr, 0});
  QRNFormList without;
  without.Add(orphan.Get());
  QRNFormList with = without;
  with.Add(door);
  QXString refused;
  orphan->ReportFormReferences(&without, refused);
  QXString accepted;
  orphan->ReportFormReferences(&with, accepted);
  EXPECT_FALSE(orphan->CheckFormReferences(&without));
  EXPECT_TRUE(orphan->CheckFormReferences(&with));
  // The report names the missing door by its form ID in eight hex digits and by its editor ID.
  // With the door in the list, no such text may appear.
  EXPECT_NE(std::string(refused.c_str()).find("door (00000D0A) 'FrontDoor', "), std::string::npos) << refused.c_str();
  EXPECT_EQ(std::string(accepted.c_str()).find("door ("), std::string::npos) << accepted.c_str();
  // The navmesh drops its door entries before the reference they name is released.
  orphan->Clear();
  QRNObjectREFR::Release(door);
}

TEST_F(NavMeshFormTest, UndoingItsCheckOutClearsTheEditModulesSelectionFirst) {
  // Static, because the hook is a lambda without captures and can reach no ordinary local. The
  // separate assignment resets the count when the test runs more than once in a process.
  static int cleared = 0;
  cleared = 0;
  NavMeshEditorHooks hooks;
  hooks.m_clearEditSelection = [] { ++cleared; };
  NavMeshEditorHooks::Install(hooks);
  m_navMesh->SetAltered(true);
  EXPECT_FALSE(m_navMesh->UndoCheckOut(nullptr));  // nobody holds it: it only stops being altered
  EXPECT_EQ(cleared, 1);
  EXPECT_FALSE(m_navMesh->IsAltered());
  // Installed hooks outlast the test, so an empty set is put back; otherwise later tests would
  // still run this lambda.
  NavMeshEditorHooks::Install(NavMeshEditorHooks{});
}

TEST_F(NavMeshFormTest, TheInitiallyDisabledBoxShowsAndSetsItsFlag) {
  HWND dialog = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
  // For a child window the menu argument carries the control's ID, which is how the dialog
  // functions find the box.
  CreateWindowExA(0, "BUTTON", "", WS_CHILD | BS_AUTOCHECKBOX, 0, 0, 50, 20, dialog,
                  reinterpret_cast<HMENU>(intptr_t(NavMesh::kInitiallyDisabledControl)), nullptr, nullptr);
  // Each pass sets the flag, checks that the box shows it, then turns the box the other way and
  // reads it back. Running it from both states shows that the flag is cleared as well as set.
  for (bool disabled : {true, false}) {
    m_navMesh->SetFlags(disabled ? m_navMesh->GetFlags() | NavMesh::kFlagInitiallyDisabled
                                 : m_navMesh->GetFlags() & ~NavMesh::kFlagInitiallyDisabled);
    m_navMesh->SetFormDialog(dialog);
    EXPECT_EQ(IsDlgButtonChecked(dialog, NavMesh::kInitiallyDisabledControl) == BST_CHECKED, disabled);
    CheckDlgButton(dialog, NavMesh::kInitiallyDisabledControl, disabled ? BST_UNCHECKED : BST_CHECKED);
    m_navMesh->GetFormDialog(dialog);
    EXPECT_EQ((m_navMesh->GetFlags() & NavMesh::kFlagInitiallyDisabled) != 0, !disabled);
  }
  // Destroying the parent window destroys the check box with it.
  DestroyWindow(dialog);
}
