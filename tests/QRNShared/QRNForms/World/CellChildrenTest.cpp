// A cell's operations over its children under version control (check-out,
// deletion, the children check), the copy into a working copy, the removal
// and check-in tests of the forms it refers to, and the small operations
// over its references and navmeshes.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/DistantTerrain/TerrainVisibilityData.h"
#include "QRNShared/FileIO/QRNBuiltInForms.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FileIO/QRNLoadContext.h"
#include "QRNShared/Pathfinding/NavMesh/NavMesh.h"
#include "QRNShared/QRNForms/FormOperationsTestSupport.h"
#include "QRNShared/QRNForms/Objects/QRNObjectSTAT.h"
#include "QRNShared/QRNForms/World/DistantNormalCheck.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectLAND.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QRNShared/QRNForms/World/VLTEncounterZone.h"
#include "QXHavok/phxBoxShape.h"
#include "QXHavok/phxCollisionObject.h"
#include "QXHavok/phxRigidBody.h"
#include "QXShader/QXFadeNode.h"
#include "QXCore/QXString.h"

namespace {

// The master every form of these tests comes from (file lists are pooled for the whole run).
QRNFile& Master() {
  // A function-local static, so the file is made on the first call and not deleted by the tests.
  // The same address comes back each time, which lets InMaster compare a form's first file with
  // it.
  static QRNFile* file = [] {
    auto* f = new QRNFile("CellChildrenMaster.qdm", "NoSuchFolder\\");
    f->SetStateFlag0(true);
    return f;
  }();
  return *file;
}

// An exterior cell of a worldspace with its land, two navmeshes and three
// references, all of the master and checked out by nobody, under version
// control with user 3 ("Ada") current.
struct CellFixture {
  AskCapture capture;
  HandlerTestScope handler{0x1000};
  FakeVersionControl versionControl;
  // Read as a member initializer, so before the constructor body switches the setting. It
  // therefore holds the value from before the fixture, which the destructor puts back.
  bool previousSetting = QRNLoadSettings::bUseVersionControl.GetBool();
  QRNWorldSpace* world = nullptr;
  QRNObjectCELL* cell = nullptr;
  QRNObjectLAND* land = nullptr;
  NavMesh* navMeshes[2] = {};
  QRNObjectREFR* references[3] = {};
  QRNObjectSTAT* base = nullptr;

  // Builds and links the forms with version control off, gives them known stamps and then switches
  // it on. The order matters: a stamp written before the linking calls could be changed by them,
  // and the tests compare exact holders afterwards.
  CellFixture() {
    QRNLoadSettings::bUseVersionControl.SetBool(false);
    world = new QRNWorldSpace();
    handler->AddForm(world);
    base = new QRNObjectSTAT();
    handler->AddForm(base);
    // The worldspace is new and has no cells, so the last argument has to let the handler create
    // the one at (0, 0).
    cell = handler->GetCellFromCellCoord(0, 0, world, true);
    land = cell->GetOrCreateLand();
    for (NavMesh*& navMesh : navMeshes) {
      navMesh = new NavMesh();
      cell->AddNavMesh(navMesh);
    }
    for (int i = 0; i < 3; ++i) {
      references[i] = new QRNObjectREFR();
      references[i]->SetBaseObject(base);
      // The references stand at x = 100, 200 and 300 with y = 100, so moving none of them is
      // needed for them to belong to cell (0, 0).
      references[i]->SetPosition({100.0f + 100.0f * float(i), 100.0f, 0.0f});
      cell->AddReference(references[i]);
    }
    // Holder 0 means that nobody has the form. The world and the static base are not in Forms(),
    // so they get neither the master file nor a stamp.
    for (QRNForm* form : Forms()) InMaster(*form, 0);
    QRNLoadSettings::bUseVersionControl.SetBool(true);
  }
  // Runs before the members are destroyed, so the forms are cleared while the handler scope and
  // the fake version control still exist. Locals a test declares after its fixture are gone by
  // then, which is why tests unlink such forms before they end.
  ~CellFixture() {
    QRNLoadSettings::bUseVersionControl.SetBool(previousSetting);
    handler->ClearData();
  }
  std::vector<QRNForm*> Forms() const {
    return {cell, land, navMeshes[0], navMeshes[1], references[0], references[1], references[2]};
  }
  // Puts the form in the master and sets who holds it. The holder goes into the top byte of the
  // stamp: 3 gives 0x03059A0C, 5 gives 0x05059A0C. It can be called again on the same form to
  // change the holder, as the file is added only when it is not the first one yet. Clearing the
  // altered flag comes last, so the form counts as unchanged whatever the earlier calls did.
  void InMaster(QRNForm& form, uint8_t holder) {
    if (form.GetFile(0) != &Master()) form.AddFile(&Master());
    form.SetStamp(uint32_t(holder) << 24 | 0x00050000 | 0x9A0C);
    form.SetAltered(false);
  }
  // Another user holds the form in the master's check-out array.
  void HeldInArray(const QRNForm& form) {
    // The form's own stamp is left alone and still names nobody, unlike after InMaster(form, 5).
    // The refusal thus shows up only when a check-out consults the array. The key is the low 24
    // bits of the form ID, without the file index: 0x01000812 becomes 0x812.
    versionControl.Array(QRNSideFile::kCheckOut).m_entries[form.GetFormID() & 0xFFFFFF] = 5;
  }
  // The holder is the stamp's top byte: 0x03059A0C >> 24 is 3, the current user.
  bool CheckedOutByAda(const QRNForm& form) const { return (form.GetStamp() >> 24) == 3; }
};

}  // namespace

// One child is held per case. The second navmesh and the last reference are chosen so that the
// check has to walk past free children before it finds the held one.
TEST(CellChildren, TheChildrenCheckNamesTheFirstChildAnotherUserHolds) {
  const struct {
    int holder;  // 0 land, 1 second navmesh, 2 last reference, -1 none
    const char* text;
  } cases[] = {
      {0, "Land (%08X) is checked out by 'Bryn'"},
      {1, "NavMesh (%08X) is checked out by 'Bryn'"},
      {2, "Reference (%08X) is checked out by 'Bryn'"},
      {-1, nullptr},
  };
  for (const auto& c : cases) {
    CellFixture f;
    QRNForm* held = c.holder == 0 ? static_cast<QRNForm*>(f.land)
                    : c.holder == 1 ? static_cast<QRNForm*>(f.navMeshes[1])
                    : c.holder == 2 ? static_cast<QRNForm*>(f.references[2])
                                    : nullptr;
    // The stamp is overwritten from holder 0 to 5, so the check can tell from the form itself,
    // without the check-out array.
    if (held != nullptr) f.InMaster(*held, 5);
    EXPECT_EQ(f.cell->CanDelete(), held == nullptr) << c.holder;
    if (held == nullptr) {
      EXPECT_TRUE(f.capture.Boxes().empty());
      continue;
    }
    ASSERT_EQ(f.capture.Boxes().size(), 1u) << c.holder;
    char expected[256];
    std::snprintf(expected, sizeof(expected), c.text, held->GetFormID());
    // The box text is compared whole, with the line break and tab after the colon. The ID is
    // padded to eight digits, so a land with ID 0x1003 would read "Land (00001003) is checked out
    // by 'Bryn'".
    EXPECT_EQ(f.capture.Boxes()[0].m_text, std::string("Operation cannot be completed because:\n\t") + expected);
    EXPECT_EQ(f.capture.Boxes()[0].m_caption, "Operation Failure");
  }
}

TEST(CellChildren, TheChildrenCheckIgnoresALandThatUsesItsParentWorldsLand) {
  CellFixture f;
  auto* parent = new QRNWorldSpace();
  f.handler->AddForm(parent);
  f.world->SetParent(parent);
  // Use flag 0 together with the parent set above makes the cell's land take its data from the
  // parent world, as the assertion on UsesParentLandData confirms.
  f.world->SetParentUseFlag(0, true);
  QRNObjectLAND* above = f.handler->GetCellFromCellCoord(0, 0, parent, true)->GetOrCreateLand();
  f.InMaster(*above, 5);
  f.InMaster(*f.land, 5);
  // Both preconditions are asserted first. If the land did not use the parent's data, or were not
  // held by another user, CanDelete could succeed for a reason this test is not about.
  ASSERT_TRUE(f.land->UsesParentLandData());
  ASSERT_FALSE(f.land->IsNotCheckedOutByOther());
  EXPECT_TRUE(f.cell->CanDelete());
  EXPECT_TRUE(f.capture.Boxes().empty());
}

TEST(CellChildren, CheckingOutWithChildrenTriesEveryChildAfterARefusal) {
 {
  // The inner block destroys this fixture before the next one is built, so two handler scopes are
  // not alive together and the second fixture saves the restored setting.
  CellFixture f;
  // The middle reference is refused, so the last one being checked out below proves that the walk
  // went on. The call still reports failure for the whole.
  f.HeldInArray(*f.references[1]);
  EXPECT_FALSE(f.cell->CheckOutWithChildren(nullptr, nullptr));
  for (QRNForm* form : f.Forms()) {
    EXPECT_EQ(f.CheckedOutByAda(*form), form != f.references[1]) << std::hex << form->GetFormID();
  }
  // The arrays came from the cell's file and were closed again.
  EXPECT_EQ(f.versionControl.m_opens, f.versionControl.m_closes);
  // Null was passed for both the check-out and the version array, so the cell has to open two of
  // them itself.
  EXPECT_GE(f.versionControl.m_opens, 2);
 }
  // Given arrays are used as they are and left open.
  CellFixture g;
  // The count is taken just before the call and compared after it, so opens made while the fixture
  // was built do not matter.
  const int opens = g.versionControl.m_opens;
  EXPECT_TRUE(g.cell->CheckOutWithChildren(g.versionControl.Handle(QRNSideFile::kCheckOut),
                                           g.versionControl.Handle(QRNSideFile::kVersion)));
  EXPECT_EQ(g.versionControl.m_opens, opens);
  for (QRNForm* form : g.Forms()) EXPECT_TRUE(g.CheckedOutByAda(*form));
}

// Children are handled in the order land, navmeshes, references. What was deleted before a refusal
// stays deleted: here the land is gone, while the second navmesh is not even checked out and no
// reference is touched.
TEST(CellChildren, DeletingChildrenStopsAtTheFirstNavMeshThatCannotBeCheckedOut) {
 {
  CellFixture f;
  f.HeldInArray(*f.navMeshes[0]);
  EXPECT_FALSE(f.cell->SetChildFormsDeleted(true, nullptr, nullptr));
  EXPECT_TRUE(f.land->IsDeleted());
  EXPECT_FALSE(f.navMeshes[0]->IsDeleted());
  EXPECT_FALSE(f.navMeshes[1]->IsDeleted());
  EXPECT_FALSE(f.CheckedOutByAda(*f.navMeshes[1]));
  for (QRNObjectREFR* reference : f.references) EXPECT_FALSE(reference->IsDeleted());
 }
  // A refused reference leaves every reference as it was.
  CellFixture g;
  // The last reference is held, yet the first two must stay undeleted as well. References go all
  // or none, whereas navmeshes before them are already deleted by then.
  g.HeldInArray(*g.references[2]);
  EXPECT_FALSE(g.cell->SetChildFormsDeleted(true, nullptr, nullptr));
  EXPECT_TRUE(g.navMeshes[1]->IsDeleted());
  for (QRNObjectREFR* reference : g.references) EXPECT_FALSE(reference->IsDeleted());
}

TEST(CellChildren, DeletingACellDeletesItsChildrenOrIsRefused) {
 {
  CellFixture f;
  f.cell->SetDeleted(true);
  EXPECT_TRUE(f.cell->IsDeleted());
  for (QRNForm* form : f.Forms()) EXPECT_TRUE(form->IsDeleted()) << std::hex << form->GetFormID();
  // Undeleting the cell carries over only to children not deleted yet: it
  // cannot tell the ones deleted with it from the ones deleted before.
  f.cell->SetDeleted(false);
  EXPECT_FALSE(f.cell->IsDeleted());
  EXPECT_TRUE(f.land->IsDeleted());
  EXPECT_TRUE(f.references[0]->IsDeleted());
 }
  // A reference another user holds keeps the cell and everything in it.
  CellFixture g;
  // Held by stamp rather than in the array, so the refusal comes before anything changes: even the
  // land, which is deleted first in the test above, stays.
  g.InMaster(*g.references[0], 5);
  g.cell->SetDeleted(true);
  EXPECT_FALSE(g.cell->IsDeleted());
  for (QRNForm* form : g.Forms()) EXPECT_FALSE(form->IsDeleted());
}

TEST(CellChildren, AlteredChildrenAndTheRemovalFromAList) {
  CellFixture f;
  // Holds because InMaster cleared the altered flag on each form the fixture made.
  EXPECT_FALSE(f.cell->HasAlteredChildren());
  f.references[2]->SetAltered(true);
  EXPECT_TRUE(f.cell->HasAlteredChildren());
  QRNFormList list;
  list.Add(f.world);
  list.Add(f.navMeshes[1]);
  list.Add(f.references[0]);
  list.Add(f.land);
  EXPECT_FALSE(f.cell->AddChildFormsToList(nullptr));
  // Despite its name the method takes the cell's children out of the list. Of the four entries the
  // navmesh, the reference and the land go, and the world stays because it is not a child. The
  // result tells whether anything was removed, so the repeated call below returns false.
  EXPECT_TRUE(f.cell->AddChildFormsToList(&list));
  ASSERT_EQ(list.GetSize(), 1u);
  EXPECT_EQ(list[0], f.world);
  EXPECT_FALSE(f.cell->AddChildFormsToList(&list));
}

TEST(CellChildren, CopyingAnExteriorCellIntoAnInteriorCopySharesItsExteriorData) {
  CellFixture f;
  QRNLoadSettings::bUseVersionControl.SetBool(false);
  f.cell->SetGridCoordinates(4, -2);
  f.cell->GetExteriorData()->m_maxHeight = std::make_shared<MaxHeightData>();
  f.cell->GetExteriorData()->m_terrainVisibility = std::make_shared<TerrainVisibilityData>();
  f.cell->SetLandHideBit(3, true);
  f.cell->SetWaterHeightValue(12.0f);
  QRNObjectCELL copy;
  copy.MakeTemporary();
  // The copy starts as an interior cell with lighting data, so CopyForm has to change its kind:
  // the lighting data must go and exterior data must take its place.
  copy.SetInterior(true);
  copy.AllocateCellData();
  ASSERT_NE(copy.GetLightingData(), nullptr);
  copy.CopyForm(f.cell);
  EXPECT_FALSE(copy.IsInterior());
  EXPECT_EQ(copy.GetLightingData(), nullptr);
  ASSERT_NE(copy.GetExteriorData(), nullptr);
  // Comparing shared pointers compares addresses, so this shows that the copy shares the object
  // and did not clone it.
  EXPECT_EQ(copy.GetExteriorData()->m_maxHeight, f.cell->GetExteriorData()->m_maxHeight);
  EXPECT_EQ(copy.GetExteriorData()->m_terrainVisibility, f.cell->GetExteriorData()->m_terrainVisibility);
  EXPECT_EQ(copy.GetGridX(), 4);
  EXPECT_EQ(copy.GetGridY(), -2);
  EXPECT_TRUE(copy.IsLandHideBitSet(3));
  EXPECT_EQ(copy.GetWaterHeightValue(), 12.0f);
  EXPECT_FALSE(copy.IsDifferentForm(f.cell));
  // Interior lighting goes across byte for byte.
  QRNObjectCELL room;
  room.SetInterior(true);
  room.AllocateCellData();
  room.SetFogNear(321.0f);
  QRNObjectCELL roomCopy;
  roomCopy.MakeTemporary();
  roomCopy.SetInterior(true);
  roomCopy.AllocateCellData();
  roomCopy.CopyForm(&room);
  EXPECT_EQ(roomCopy.GetFogNear(), 321.0f);
}

TEST(CellChildren, AChangedLocationKeepsTheFirstOneAsTheMasterLocation) {
  CellFixture f;
  QRNLoadSettings::bUseVersionControl.SetBool(false);
  PlainForm first(kFormTypeLCTN), second(kFormTypeLCTN), third(kFormTypeLCTN);
  f.cell->GetExtraDataList().SetLocation(&first);
  QRNObjectCELL copy;
  copy.MakeTemporary();
  copy.CopyForm(f.cell);
  EXPECT_EQ(copy.GetExtraDataList().GetLocation(), &first);
  EXPECT_EQ(copy.GetExtraDataList().GetMasterLocation(), nullptr);  // a working copy records none
  copy.GetExtraDataList().SetLocation(&second);
  // Copying the working copy back is what records the master location: the cell's location changes
  // from first to second, and the replaced one is remembered.
  f.cell->CopyForm(&copy);
  EXPECT_EQ(f.cell->GetExtraDataList().GetLocation(), &second);
  EXPECT_EQ(f.cell->GetExtraDataList().GetMasterLocation(), &first);
  // A later change keeps the first location.
  copy.CopyForm(f.cell);
  copy.GetExtraDataList().SetLocation(&third);
  f.cell->CopyForm(&copy);
  EXPECT_EQ(f.cell->GetExtraDataList().GetLocation(), &third);
  // The location replaced by this copy was second, but first stays recorded, since a master
  // location that is already set is not overwritten.
  EXPECT_EQ(f.cell->GetExtraDataList().GetMasterLocation(), &first);
  // The three locations are locals declared after the fixture and are destroyed before it. Without
  // these calls the cell would still point at them when the fixture clears its data.
  f.cell->GetExtraDataList().SetLocation(nullptr);
  f.cell->GetExtraDataList().SetMasterLocation(nullptr);
  copy.GetExtraDataList().SetLocation(nullptr);
  copy.GetExtraDataList().SetMasterLocation(nullptr);
}

TEST(CellChildren, RemovingADeletedFormDropsOnlyTheCellsOwnLinks) {
  CellFixture f;
  QRNLoadSettings::bUseVersionControl.SetBool(false);
  auto* zone = new VLTEncounterZone();
  f.handler->AddForm(zone);
  PlainForm faction(kFormTypeFACT), global(kFormTypeGLOB), music(kFormTypeMUSC), imageSpace(kFormTypeIMGS);
  zone->SetOwner(&faction);
  ExtraDataList& extra = f.cell->GetExtraDataList();
  extra.SetEncounterZone(zone);
  extra.SetCellMusicType(&music);
  extra.SetCellImageSpace(&imageSpace);
  // The zone's owner: the cell has no own ownership, so nothing changes.
  f.cell->RemoveFormReferences(&faction);
  EXPECT_EQ(extra.GetEncounterZone(), zone);
  EXPECT_EQ(zone->GetOwner(), &faction);
  // The cell's own owner takes its rank and global along.
  extra.SetOwner(&faction);
  extra.SetRank(2);
  extra.SetGlobal(&global);
  f.cell->RemoveFormReferences(&faction);
  EXPECT_EQ(extra.GetOwner(), nullptr);
  // -1 is the rank of a cell without one.
  EXPECT_EQ(extra.GetRank(), -1);
  EXPECT_EQ(extra.GetGlobal(), nullptr);
  f.cell->RemoveFormReferences(&music);
  EXPECT_EQ(extra.GetCellMusicType(), nullptr);
  // Removing the music type must not touch the other links, so the image space is checked before
  // its own turn comes.
  EXPECT_EQ(extra.GetCellImageSpace(), &imageSpace);
  f.cell->RemoveFormReferences(zone);
  EXPECT_EQ(extra.GetEncounterZone(), nullptr);
  f.cell->RemoveFormReferences(&imageSpace);
  EXPECT_EQ(extra.GetCellImageSpace(), nullptr);
  // Null has to be accepted; the call merely has to return.
  f.cell->RemoveFormReferences(nullptr);
  // The zone belongs to the handler and outlives the local faction, so its owner is cleared here.
  // The cell's own links were already dropped by the calls above.
  zone->SetOwner(nullptr);
}

TEST(CellChildren, TheCheckInReportNamesEveryReferredFormThatCannotGoAlong) {
  CellFixture f;
  PlainForm imageSpace(kFormTypeIMGS), music(kFormTypeMUSC);
  imageSpace.SetEditorID("DarkCave");
  music.SetEditorID("CaveTune");
  f.InMaster(imageSpace, 3);  // checked out by Ada: it must go in the same check-in
  f.InMaster(music, 3);
  f.cell->GetExtraDataList().SetCellImageSpace(&imageSpace);
  f.cell->GetExtraDataList().SetCellMusicType(&music);
  QRNFormList list;
  list.Add(f.cell);
  list.Add(f.world);
  // The music type is checked out by the current user too, but it is in the list and so may go
  // along. The image space is left out, and that alone makes the check fail.
  list.Add(&music);
  EXPECT_FALSE(f.cell->CheckFormReferences(&list));
  QXString report;
  f.cell->ReportFormReferences(&list, report);
  char expected[128];
  // An entry in the report gives the kind, the padded ID, the editor ID in quotes and a trailing
  // comma and space. The test searches for it as a substring, so other entries may surround it.
  std::snprintf(expected, sizeof(expected), "Image Space (%08X) 'DarkCave', ", imageSpace.GetFormID());
  EXPECT_NE(std::strstr(report.c_str(), expected), nullptr) << report.c_str();
  EXPECT_EQ(std::strstr(report.c_str(), "Music Type"), nullptr) << report.c_str();
  list.Add(&imageSpace);
  EXPECT_TRUE(f.cell->CheckFormReferences(&list));
  // Both forms are locals that die before the fixture, so the cell must let go of them.
  f.cell->GetExtraDataList().SetCellImageSpace(nullptr);
  f.cell->GetExtraDataList().SetCellMusicType(nullptr);
}

TEST(CellChildren, WaterTypeFallsBackToTheWorldsAndSettingTheFallbackClearsTheCellsOwn) {
  CellFixture f;
  QRNLoadSettings::bUseVersionControl.SetBool(false);
  PlainForm lake(kFormTypeWATR), sea(kFormTypeWATR);
  f.world->SetWater(&sea);
  // The cell has no water type of its own yet, so the world's is returned.
  EXPECT_EQ(f.cell->GetWaterType(), &sea);
  f.cell->SetWaterType(&lake);
  EXPECT_EQ(f.cell->GetWaterType(), &lake);
  f.cell->RemoveFormReferences(&lake);
  EXPECT_EQ(f.cell->GetExtraDataList().GetCellWaterType(), nullptr);
  f.cell->SetWaterType(&lake);
  f.cell->SetWaterType(&sea);
  // Read from the extra data, because GetWaterType would return the sea whether the cell stored it
  // or fell back to the world.
  EXPECT_EQ(f.cell->GetExtraDataList().GetCellWaterType(), nullptr);
  f.world->SetWater(nullptr);
}

TEST(CellChildren, LODVisibilityDataIsReplacedOnlyOnExteriorCells) {
  CellFixture f;
  QRNLoadSettings::bUseVersionControl.SetBool(false);
  f.cell->SetLODVisibilityData(std::make_unique<TerrainVisibilityData>());
  ASSERT_NE(f.cell->GetExteriorData()->m_terrainVisibility, nullptr);
  // Null is a valid argument and drops the data set before.
  f.cell->SetLODVisibilityData(nullptr);
  EXPECT_EQ(f.cell->GetExteriorData()->m_terrainVisibility, nullptr);
  QRNObjectCELL room;
  room.SetInterior(true);
  room.AllocateCellData();
  room.SetLODVisibilityData(std::make_unique<TerrainVisibilityData>());
  // An interior cell ignores the call: no exterior data is created for it and it is not marked
  // altered.
  EXPECT_EQ(room.GetExteriorData(), nullptr);
  EXPECT_FALSE(room.IsAltered());
}

TEST(CellChildren, DuplicatingAnInteriorCellCopiesItsLiveReferencesAndPairsTheirHandles) {
  CellFixture f;
  QRNLoadSettings::bUseVersionControl.SetBool(false);
  auto* room = new QRNObjectCELL();
  room->SetEditorID("Cellar");
  room->SetInterior(true);
  room->AllocateCellData();
  f.handler->AddForm(room);
  room->SetFogNear(77.0f);
  QRNObjectREFR* kept = new QRNObjectREFR();
  kept->SetBaseObject(f.base);
  room->AddReference(kept);
  kept->SetPersistent(true);
  QRNObjectREFR* gone = new QRNObjectREFR();
  gone->SetBaseObject(f.base);
  room->AddReference(gone);
  // The flag is set directly, so the reference stays in the cell's list and the duplication itself
  // has to skip it. The deleted navmesh below is prepared the same way.
  gone->SetFlags(gone->GetFlags() | QRNForm::kFlagDeleted);
  auto* mesh = new NavMesh();
  auto* deletedMesh = new NavMesh();
  deletedMesh->SetFlags(deletedMesh->GetFlags() | QRNForm::kFlagDeleted);
  room->AddNavMesh(mesh);
  room->AddNavMesh(deletedMesh);
  QRNDuplicateMap forms;
  QRNObjectCELL::ReferenceHandleMap handles;
  QRNObjectCELL* copy = room->DuplicateInteriorCell(&forms, &handles);
  ASSERT_NE(copy, nullptr);
  // The new editor ID is the old one followed by COPY and a four-digit number, here 0000 for the
  // first copy.
  EXPECT_STREQ(copy->GetFormEditorID(), "CellarCOPY0000");
  EXPECT_TRUE(copy->IsInterior());
  EXPECT_EQ(copy->GetFogNear(), 77.0f);
  // The copy is registered under its own form ID, so it can be looked up like any other form.
  EXPECT_EQ(QRNForm::LookupByID(copy->GetFormID()), copy);
  ASSERT_EQ(copy->GetNavMeshCount(), 1u);
  EXPECT_NE(copy->GetNavMeshAt(0), mesh);
  EXPECT_EQ(copy->GetNavMeshAt(0)->GetParentCell(), copy);
  ASSERT_EQ(copy->GetReferenceCount(), 1u);
  QRNObjectREFR* duplicate = copy->GetReferenceAt(0);
  EXPECT_EQ(duplicate->GetBaseObject(), f.base);
  EXPECT_TRUE(duplicate->IsPersistent());
  // One pair per copied reference, original first and duplicate second. The deleted reference adds
  // none.
  ASSERT_EQ(handles.size(), 1u);
  QXPointerHandle<QRNObjectREFR> keptHandle, duplicateHandle;
  kept->GetHandle(keptHandle);
  duplicate->GetHandle(duplicateHandle);
  EXPECT_TRUE(handles[0].first == keptHandle);
  EXPECT_TRUE(handles[0].second == duplicateHandle);
  // Exterior cells are not duplicated this way.
  EXPECT_EQ(f.cell->DuplicateInteriorCell(&forms, &handles), nullptr);
}

TEST(CellChildren, ReferencesOfADeletedBaseAreDeletedAndLoseTheir3D) {
  CellFixture f;
  QRNLoadSettings::bUseVersionControl.SetBool(false);
  auto* other = new QRNObjectSTAT();
  f.handler->AddForm(other);
  f.references[1]->SetBaseObject(other);
  // With true the matching references also lose their base, as the null check below shows. The
  // call with false further down deletes the reference but keeps its base.
  f.cell->DeleteReferencesOfBaseObject(f.base, true);
  EXPECT_TRUE(f.references[0]->IsDeleted());
  EXPECT_EQ(f.references[0]->GetBaseObject(), nullptr);
  EXPECT_TRUE(f.references[2]->IsDeleted());
  EXPECT_FALSE(f.references[1]->IsDeleted());
  EXPECT_EQ(f.references[1]->GetBaseObject(), other);
  f.cell->DeleteReferencesOfBaseObject(other, false);
  EXPECT_TRUE(f.references[1]->IsDeleted());
  EXPECT_EQ(f.references[1]->GetBaseObject(), other);
}

TEST(CellChildren, DoorMarkersAreCollectedUnlessDeleted) {
  CellFixture f;
  QRNLoadSettings::bUseVersionControl.SetBool(false);
  // Creates the built-in forms; the door marker has to exist before it can be fetched and used as
  // a base.
  f.handler->CreateDefaultObjects();
  QRNForm* doorMarker = QRNBuiltInForms::Get(BuiltInForm::DoorMarker);
  ASSERT_NE(doorMarker, nullptr);
  ASSERT_EQ(doorMarker->GetFormID(), 0x1u);
  f.references[0]->SetBaseObject(doorMarker);
  f.references[2]->SetBaseObject(doorMarker);
  f.references[2]->SetFlags(f.references[2]->GetFlags() | QRNForm::kFlagDeleted);
  QXTArray<QRNObjectREFR*> markers;
  f.cell->CollectDoorMarkers(markers);
  ASSERT_EQ(markers.GetSize(), 1u);
  EXPECT_EQ(markers[0], f.references[0]);
}

TEST(CellChildren, NavMeshCheckOutStopsAtTheFirstHeldNavMesh) {
  CellFixture f;
  f.InMaster(*f.navMeshes[0], 5);
  // The argument decides whether a refusal shows a message box. The result is the same either way,
  // so the box count is checked after both calls.
  EXPECT_FALSE(f.cell->TryCheckOutNavMeshes(false));
  EXPECT_TRUE(f.capture.Boxes().empty());
  EXPECT_FALSE(f.cell->TryCheckOutNavMeshes(true));
  ASSERT_EQ(f.capture.Boxes().size(), 1u);
  char expected[128];
  std::snprintf(expected, sizeof(expected), "NavMesh (%08X) checked out by Bryn.", f.navMeshes[0]->GetFormID());
  EXPECT_EQ(f.capture.Boxes()[0].m_text, expected);
  // The caption has a small f, unlike the "Operation Failure" of the children check; both are
  // compared exactly.
  EXPECT_EQ(f.capture.Boxes()[0].m_caption, "Operation failure");
  EXPECT_FALSE(f.CheckedOutByAda(*f.navMeshes[1]));
  f.InMaster(*f.navMeshes[0], 0);
  EXPECT_TRUE(f.cell->TryCheckOutNavMeshes(true));
  EXPECT_TRUE(f.CheckedOutByAda(*f.navMeshes[1]));
  // A cell with an editor ID of its own is named.
  f.cell->SetEditorID("Riverbank");
  // The first navmesh is now held by the current user, so the walk passes it and stops at the
  // second one. The boxes add up over the test, hence two.
  f.InMaster(*f.navMeshes[1], 5);
  EXPECT_FALSE(f.cell->TryCheckOutNavMeshes(true));
  ASSERT_EQ(f.capture.Boxes().size(), 2u);
  std::snprintf(expected, sizeof(expected), "NavMesh (%08X) in cell Riverbank checked out by Bryn.",
                f.navMeshes[1]->GetFormID());
  EXPECT_EQ(f.capture.Boxes()[1].m_text, expected);
}

TEST(CellChildren, ClearingTheFileListMakesTheCellsWorldTheLoadWorld) {
  CellFixture f;
  // Cleared first, so that the value found afterwards can only come from ClearFileList.
  QRNLoadContext::s_currentWorldSpace = nullptr;
  f.cell->ClearFileList();
  EXPECT_EQ(f.cell->GetFile(0), nullptr);
  EXPECT_EQ(QRNLoadContext::s_currentWorldSpace, f.world);
  // This static outlives the fixture's world, so it is reset rather than left pointing at it for
  // later tests.
  QRNLoadContext::s_currentWorldSpace = nullptr;
  f.cell->SetUseSkyLighting(true);
  EXPECT_NE(f.cell->GetCellFlags() & QRNObjectCELL::kCellFlagUseSkyLighting, 0);
  f.cell->SetUseSkyLighting(false);
  EXPECT_EQ(f.cell->GetCellFlags() & QRNObjectCELL::kCellFlagUseSkyLighting, 0);
}

namespace {

// The active plugin's file, for references the fix may change.
QRNFile* ActivePluginFile() {
  static QRNFile* active = [] {
    auto* file = new QRNFile("CellChildrenActive.qdp", "NoSuchFolder\\");
    file->SetActive(true);
    return file;
  }();
  return active;
}

// The cell's land made a slope (height = x, or = y) and its smooth normal
// under the first reference.
void SlopeTheLand(CellFixture& f, bool alongY, QRNPoint3& smooth) {
  // Fatal assertions need a function that returns void, so the normal is handed back through the
  // reference parameter.
  ASSERT_TRUE(f.land->LoadData(false, false));
  // Each vertex height is set to its own x or y, a rise of one unit per unit along that axis. The
  // normals still describe the old shape until they are recomputed, so that has to come before
  // reading one.
  for (auto& quad : f.land->GetLandData()->vertices) {
    for (QRNPoint3& vertex : quad) vertex.z = alongY ? vertex.y : vertex.x;
  }
  f.land->RecomputeNormals(nullptr);
  QRNPoint3 face;
  ASSERT_TRUE(f.land->GetNormalsAt(f.references[0]->GetPosition(), smooth, face));
}

}  // namespace

TEST(CellChildren, DistantLODNormalsFollowTheLandWhereTheReferenceMayChange) {
  CellFixture f;
  QRNLoadSettings::bUseVersionControl.SetBool(false);
  // A slope rising to the east under the references.
  QRNPoint3 smooth;
  SlopeTheLand(f, false, smooth);
  for (QRNObjectREFR* reference : f.references) reference->SetHasDistantLOD(true);
  // All three references have distant LOD, but just this one gets the active file, which makes it
  // the one that may change.
  f.references[0]->AddFile(ActivePluginFile());
  f.cell->FixDistantLODNormals();
  ExpectDistantNormal(f.references[0], smooth);
  uint32_t first = 0, second = 0;
  float third = 0.0f;
  // Not the active file's: left alone, without a message.
  f.references[1]->GetExtraDataList().GetDistantData(first, second, third);
  EXPECT_EQ(first, 0u);
  EXPECT_FLOAT_EQ(third, 0.97f);
  EXPECT_EQ(f.capture.Count("Could not check out"), 0);
  // The land was loaded before the call and stays loaded; the part below covers a land that was
  // not.
  EXPECT_TRUE(f.land->IsDataLoaded());
  // A land loaded for the fix only is given back afterwards.
  f.land->UnloadData();
  f.cell->FixDistantLODNormals();
  EXPECT_FALSE(f.land->IsDataLoaded());
  f.references[0]->AddFile(nullptr);
}

// The pass the load runs over every worldspace of the data handler: each
// cell of the world's map brings its distant normals in line with the land.
TEST(CellChildren, EveryWorldspaceFixesTheDistantNormalsOfItsCells) {
  CellFixture f;
  QRNLoadSettings::bUseVersionControl.SetBool(false);
  QRNPoint3 smooth;
  SlopeTheLand(f, true, smooth);
  // Guards the test itself: with a normal that hardly leans in y, the comparison at the end would
  // say little about the slope.
  ASSERT_GT(std::fabs(smooth.y), 0.01f);
  f.references[0]->SetHasDistantLOD(true);
  f.references[0]->AddFile(ActivePluginFile());
  QRNWorldSpace::UpdateDistantRefDataForAll();
  ExpectDistantNormal(f.references[0], smooth);
  f.references[0]->AddFile(nullptr);
}

TEST(CellChildren, PhysicsMotionAndCullingReachTheReferencesThatTakeThem) {
  CellFixture f;
  QRNLoadSettings::bUseVersionControl.SetBool(false);
  PlainForm activator(kFormTypeACTI);
  // The first reference is an activator, the second keeps the static base, and the third gets no
  // 3D at all, so the calls below also run over a reference without a model.
  f.references[0]->SetBaseObject(&activator);
  NiPointer<phxBoxShape> shape = new phxBoxShape({0.5f, 0.5f, 0.5f, 0.0f}, 0.0f);
  hkpRigidBodyCinfo info;
  info.m_shape = shape->GetShape();
  // A body with mass: a massless one refuses to become dynamic.
  info.m_mass = 1.0f;
  phxRigidBody* bodies[2] = {};
  for (int i = 0; i < 2; ++i) {
    NiPointer<QXFadeNode> model = new QXFadeNode();
    bodies[i] = new phxRigidBody(info);
    model->SetCollisionObject(new phxCollisionObject(bodies[i]));
    f.references[i]->Set3D(model, false);
  }
  // The activator's body is simulated; the static's stays keyframed.
  f.cell->SetReferencesPhysicsKeyframed(false);
  EXPECT_EQ(bodies[0]->GetMotionType(), hkpMotionType::MOTION_DYNAMIC);
  EXPECT_EQ(bodies[1]->GetMotionType(), hkpMotionType::MOTION_KEYFRAMED);
  f.cell->SetReferencesPhysicsKeyframed(true);
  EXPECT_EQ(bodies[0]->GetMotionType(), hkpMotionType::MOTION_KEYFRAMED);
  // Culling passes over the plain static, a static-collection candidate.
  f.cell->SetReferences3DCulled(true);
  EXPECT_TRUE(f.references[0]->Get3D()->GetAppCulled());
  EXPECT_FALSE(f.references[1]->Get3D()->GetAppCulled());
  f.cell->SetReferences3DCulled(false);
  EXPECT_FALSE(f.references[0]->Get3D()->GetAppCulled());
  // The bodies array holds plain pointers, so it is not used once the models are dropped here.
  for (int i = 0; i < 2; ++i) f.references[i]->Set3D(nullptr, false);
  // The activator is a local that is destroyed before the fixture, so the reference goes back to
  // the static owned by the handler.
  f.references[0]->SetBaseObject(f.base);
}
