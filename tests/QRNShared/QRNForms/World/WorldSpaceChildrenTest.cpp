// A worldspace's operations over its cells under version control: the
// children check, check-out and deletion with the cells, the removal from a
// form list, the check-in test of the forms it refers to, the writer's group
// order, the check-out on InitItem and the deletion of a base's references.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "QRNShared/RecordsTestSupport.h"
#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/FileIO/DataHandlerEditorHooks.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FileIO/QRNLoadContext.h"
#include "QRNShared/FileIO/QRNRecordHeader.h"
#include "QRNShared/QRNForms/FormOperationsTestSupport.h"
#include "QRNShared/QRNForms/Objects/QRNObjectSTAT.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QXCore/QXString.h"

using record_test::GroupHeader;

namespace {

// The file object is created once and not deleted, so its address stays valid in the file lists of
// the forms of all the fixtures that use it.
QRNFile& WorldMaster() {
  static QRNFile* file = [] {
    auto* f = new QRNFile("WorldChildrenMaster.qdm", "NoSuchFolder\\");
    f->SetStateFlag0(true);
    return f;
  }();
  return *file;
}

// The status hook is a lambda without captures, so it needs a place outside the fixture to write
// to. The texts outlive a fixture, which is why its constructor clears them.
std::vector<std::string>& StatusTexts() {
  static std::vector<std::string> texts;
  return texts;
}

// A worldspace of the master with two exterior cells, (0, 0) and (1, 0) in
// map order, and its persistent cell, each holding one reference; nothing is
// checked out; version control on with user 3 ("Ada") current.
struct WorldFixture {
  AskCapture capture;
  HandlerTestScope handler{0x1000};
  FakeVersionControl versionControl;
  // Read by the member initialiser, before the constructor body switches the setting, so the
  // destructor can put back the value from before the fixture.
  bool previousSetting = QRNLoadSettings::bUseVersionControl.GetBool();
  QRNWorldSpace* world = nullptr;
  QRNObjectCELL* cells[3] = {};  // the two exterior cells, then the persistent cell
  QRNObjectREFR* references[3] = {};
  QRNObjectSTAT* base = nullptr;

  WorldFixture() {
    // Version control stays off while the forms are built and goes on only after each form in
    // Forms() has its file, stamp and unaltered state. The tests then start from forms that nobody
    // holds.
    QRNLoadSettings::bUseVersionControl.SetBool(false);
    StatusTexts().clear();
    DataHandlerEditorHooks::Install([](int, const char* text) { StatusTexts().push_back(text); }, nullptr);
    world = new QRNWorldSpace();
    world->SetEditorID("Tamber");
    handler->AddForm(world);
    base = new QRNObjectSTAT();
    handler->AddForm(base);
    cells[0] = handler->GetCellFromCellCoord(0, 0, world, true);
    cells[1] = handler->GetCellFromCellCoord(1, 0, world, true);
    cells[2] = world->GetOrCreatePersistentCell();
    handler->AddForm(cells[2]);
    for (int i = 0; i < 3; ++i) {
      references[i] = new QRNObjectREFR();
      references[i]->SetBaseObject(base);
      // x is 100, 4196 and 100. With cells 4096 units wide, the first two references lie inside
      // their own cells (0, 0) and (1, 0). The third shares the square of cell (0, 0) but belongs
      // to the persistent cell.
      references[i]->SetPosition({100.0f + 4096.0f * float(i % 2), 100.0f, 0.0f});
      cells[i]->AddReference(references[i]);
    }
    // The base object is not in Forms(), so it gets neither the master nor a stamp.
    for (QRNForm* form : Forms()) InMaster(*form, 0);
    QRNLoadSettings::bUseVersionControl.SetBool(true);
  }
  // ClearData runs in the destructor body, while the fake version control and the box capture
  // still exist; members are destroyed only after the body ends.
  ~WorldFixture() {
    QRNLoadSettings::bUseVersionControl.SetBool(previousSetting);
    DataHandlerEditorHooks::Install(nullptr, nullptr);
    handler->ClearData();
  }
  std::vector<QRNForm*> Forms() const {
    return {world, cells[0], cells[1], cells[2], references[0], references[1], references[2]};
  }
  // The holder goes into the stamp's top byte: user 5 gives 0x05059A0C, nobody gives 0x00059A0C. A
  // second call for the same form only rewrites the stamp, since the master is added only when it
  // is not the form's first file.
  void InMaster(QRNForm& form, uint8_t holder) {
    if (form.GetFile(0) != &WorldMaster()) form.AddFile(&WorldMaster());
    form.SetStamp(uint32_t(holder) << 24 | 0x00050000 | 0x9A0C);
    form.SetAltered(false);
  }
  // Records user 5 in the check-out array alone, indexed by the low 24 bits of the form ID. The
  // form's own stamp still says nobody holds it, so a check-out is refused by the array and not by
  // the stamp.
  void HeldInArray(const QRNForm& form) {
    versionControl.Array(QRNSideFile::kCheckOut).m_entries[form.GetFormID() & 0xFFFFFF] = 5;
  }
  // Looks at the stamp's top byte only; 3 is the fixture's current user.
  bool CheckedOutByAda(const QRNForm& form) const { return (form.GetStamp() >> 24) == 3; }
};

}  // namespace

TEST(WorldSpaceChildren, TheChildrenCheckNamesTheFirstCellAnotherUserHolds) {
  const struct {
    int heldCell;       // -1: none
    bool heldIsReference;  // the reference of that cell is held instead
    const char* kind;
  } cases[] = {
      {0, false, "Cell"}, {1, false, "Cell"}, {2, false, "Cell"}, {1, true, "Reference"}, {-1, false, nullptr},
  };
  for (const auto& c : cases) {
    WorldFixture f;
    QRNForm* held = c.heldCell < 0      ? nullptr
                    : c.heldIsReference ? static_cast<QRNForm*>(f.references[c.heldCell])
                                        : static_cast<QRNForm*>(f.cells[c.heldCell]);
    // The hold is put in the stamp here and no array entry is written, so CanDelete has to find
    // the holder from the form itself.
    if (held != nullptr) f.InMaster(*held, 5);
    EXPECT_EQ(f.world->CanDelete(), held == nullptr) << c.heldCell;
    if (held == nullptr) {
      EXPECT_TRUE(f.capture.Boxes().empty());
      continue;
    }
    // An assertion that ends the test, because the box is read by index below. The size also shows
    // that one held form gives exactly one message.
    ASSERT_EQ(f.capture.Boxes().size(), 1u) << c.heldCell;
    char expected[256];
    std::snprintf(expected, sizeof(expected), "Operation cannot be completed because:\n\t%s (%08X) is checked out by 'Bryn'",
                  c.kind, held->GetFormID());
    EXPECT_EQ(f.capture.Boxes()[0].m_text, expected);
    EXPECT_EQ(f.capture.Boxes()[0].m_caption, "Operation Failure");
  }
}

TEST(WorldSpaceChildren, CheckingOutWithChildrenTakesTheWorldEveryCellAndTheirReferences) {
  {
    WorldFixture f;
    EXPECT_TRUE(f.world->CheckOutWithChildren(nullptr, nullptr));
    for (QRNForm* form : f.Forms()) EXPECT_TRUE(f.CheckedOutByAda(*form)) << std::hex << form->GetFormID();
    // Equal counts show that each opening of the version control files was paired with a closing.
    EXPECT_EQ(f.versionControl.m_opens, f.versionControl.m_closes);
  }
  // A refused cell makes the answer false; the rest are still taken.
  WorldFixture g;
  g.HeldInArray(*g.cells[0]);
  EXPECT_FALSE(g.world->CheckOutWithChildren(nullptr, nullptr));
  EXPECT_FALSE(g.CheckedOutByAda(*g.cells[0]));
  // The references of the first two cells are left out, so the test does not settle what becomes
  // of them when a cell is refused. The casts are needed because a braced list in a range-for must
  // have a single element type.
  for (QRNForm* form : {static_cast<QRNForm*>(g.world), static_cast<QRNForm*>(g.cells[1]),
                        static_cast<QRNForm*>(g.cells[2]), static_cast<QRNForm*>(g.references[2])}) {
    EXPECT_TRUE(g.CheckedOutByAda(*form)) << std::hex << form->GetFormID();
  }
}

TEST(WorldSpaceChildren, DeletingChildrenDeletesEachCellWithProgressAndStopsAtARefusal) {
  {
    WorldFixture f;
    // The flag is set directly, without the cell's own deletion, so its reference stays undeleted.
    // That reference shows below whether the walk entered the cell or passed it by.
    f.cells[1]->SetFlags(f.cells[1]->GetFlags() | QRNForm::kFlagDeleted);  // already deleted: skipped
    EXPECT_TRUE(f.world->SetChildFormsDeleted(true, nullptr, nullptr));
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(f.cells[i]->IsDeleted()) << i;
    EXPECT_TRUE(f.references[0]->IsDeleted());
    EXPECT_FALSE(f.references[1]->IsDeleted());
    EXPECT_TRUE(f.references[2]->IsDeleted());
    char first[64];
    char persistent[64];
    std::snprintf(first, sizeof first, "Deleting Cell - (%08X) %s", f.cells[0]->GetFormID(), f.cells[0]->GetFormEditorID());
    std::snprintf(persistent, sizeof persistent, "Deleting Persistent Cell - (%08X)", f.cells[2]->GetFormID());
    // Comparing the whole vector fixes the order, exterior cell before persistent cell, and shows
    // that the skipped cell gave no line. The persistent cell's line carries no editor ID.
    EXPECT_EQ(StatusTexts(), (std::vector<std::string>{first, persistent}));
    EXPECT_EQ(f.versionControl.m_opens, f.versionControl.m_closes);
  }
  // The second cell cannot be checked out: the first is deleted, the walk stops there.
  WorldFixture g;
  // The walk takes (0, 0), then (1, 0), then the persistent cell. A refusal at the second leaves
  // the persistent cell and its reference untouched, and the deletion already done on the first is
  // not undone.
  g.HeldInArray(*g.cells[1]);
  EXPECT_FALSE(g.world->SetChildFormsDeleted(true, nullptr, nullptr));
  EXPECT_TRUE(g.cells[0]->IsDeleted());
  EXPECT_FALSE(g.cells[1]->IsDeleted());
  EXPECT_FALSE(g.cells[2]->IsDeleted());
  EXPECT_FALSE(g.references[2]->IsDeleted());
}

TEST(WorldSpaceChildren, RemovingChildrenFromAListTakesCellsAndWhatTheyHold) {
  WorldFixture f;
  // Five entries go in, four of them the world's own. Cell (0, 0) and the reference of cell (1, 0)
  // are not listed, so the call must also cope with children the list does not hold.
  QRNFormList list;
  list.Add(f.base);
  list.Add(f.cells[1]);
  list.Add(f.references[0]);
  list.Add(f.cells[2]);
  list.Add(f.references[2]);
  EXPECT_FALSE(f.world->AddChildFormsToList(nullptr));
  // The answer tells whether the list changed: true when the four children are taken out, false on
  // the second call, when only the base is left. A null list also gives false.
  EXPECT_TRUE(f.world->AddChildFormsToList(&list));
  ASSERT_EQ(list.GetSize(), 1u);
  EXPECT_EQ(list[0], f.base);
  EXPECT_FALSE(f.world->AddChildFormsToList(&list));
}

TEST(WorldSpaceChildren, TheCheckInReportNamesEveryReferredFormThatCannotGoAlong) {
  WorldFixture f;
  // These three live on the stack and do not belong to the handler, unlike the parent world, which
  // is handed to it.
  PlainForm climate(kFormTypeCLMT), music(kFormTypeMUSC), zone(kFormTypeECZN);
  auto* parent = new QRNWorldSpace();
  f.handler->AddForm(parent);
  climate.SetEditorID("Rainy");
  music.SetEditorID("Marsh");
  zone.SetEditorID("Wilds");
  parent->SetEditorID("Above");
  for (QRNForm* form : {static_cast<QRNForm*>(&climate), static_cast<QRNForm*>(&music), static_cast<QRNForm*>(&zone),
                        static_cast<QRNForm*>(parent)}) {
    f.InMaster(*form, 3);  // checked out by Ada: each must go in the same check-in
  }
  f.world->SetClimate(&climate);
  f.world->SetMusic(&music);
  f.world->SetEncounterZone(&zone);
  f.world->SetParent(parent);
  QRNFormList list;
  list.Add(f.world);
  // The zone is already in the check-in list, so only the music, the climate and the parent are
  // missing. The check fails, and the report must name those three and leave the zone out.
  list.Add(&zone);
  EXPECT_FALSE(f.world->CheckFormReferences(&list));
  QXString report;
  f.world->ReportFormReferences(&list, report);
  const struct {
    const char* label;
    const QRNForm* form;
  } expected[] = {{"Music Type", &music}, {"Climate", &climate}, {"Parent World", parent}};
  for (const auto& e : expected) {
    char text[128];
    std::snprintf(text, sizeof text, "%s (%08X) '%s', ", e.label, e.form->GetFormID(), e.form->GetFormEditorID());
    // Each entry is searched for by itself, so the order of the entries in the report is left
    // open.
    EXPECT_NE(std::strstr(report.c_str(), text), nullptr) << report.c_str();
  }
  EXPECT_EQ(std::strstr(report.c_str(), "Encounter Zone"), nullptr) << report.c_str();
  list.Add(&music);
  list.Add(&climate);
  list.Add(parent);
  EXPECT_TRUE(f.world->CheckFormReferences(&list));
  // The local forms are destroyed before the fixture, whose destructor still clears the handler
  // and the world in it. The world must let go of them first, or it would keep pointers to dead
  // objects.
  f.world->SetClimate(nullptr);
  f.world->SetMusic(nullptr);
  f.world->SetEncounterZone(nullptr);
  f.world->SetParent(nullptr);
}

TEST(WorldSpaceChildren, TheWorldGoesBeforeItsOwnCellsGroupsAndLaterWorlds) {
  WorldFixture f;
  QRNLoadSettings::bUseVersionControl.SetBool(false);
  auto* later = new QRNWorldSpace();
  f.handler->AddForm(later);
  // The table rests on this order: a world goes before the group of a world with a higher form ID,
  // but not before its own.
  ASSERT_LT(f.world->GetFormID(), later->GetFormID());
  QRNObjectCELL* laterCell = f.handler->GetCellFromCellCoord(0, 0, later, true);
  QRNObjectCELL* interior = f.handler->NewInteriorCell("Room");
  // For kind 6 the cell's world decides: cells of this world and of the later one give true, an
  // interior cell gives false. Kind 8 gives false even with a cell of this world, and so does a
  // header that is no group.
  const struct {
    QRNRecordHeader header;
    bool precedes;
  } cases[] = {
      {GroupHeader(1, f.world->GetFormID()), false},
      {GroupHeader(1, later->GetFormID()), true},
      {GroupHeader(6, f.cells[1]->GetFormID()), true},
      {GroupHeader(6, laterCell->GetFormID()), true},
      {GroupHeader(6, interior->GetFormID()), false},
      {GroupHeader(7, 0), true},
      {GroupHeader(2, 0), false},
      {GroupHeader(5, 0), false},
      {GroupHeader(8, f.cells[0]->GetFormID()), false},
      {QRNRecordHeader(), false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(f.world->PrecedesGroup(&c.header), c.precedes) << c.header.m_formID << " " << std::hex << c.header.m_flags;
  }
  // Seen from the later world, the earlier world's group and its cell's group have already gone
  // by, so both answers are false.
  EXPECT_FALSE(later->PrecedesGroup(&cases[0].header));
  EXPECT_FALSE(later->PrecedesGroup(&cases[2].header));
  // A cell's child sorts with its cell.
  EXPECT_TRUE(f.world->FormTypeBelow(f.references[1]));
  EXPECT_FALSE(later->FormTypeBelow(f.references[1]));
}

TEST(WorldSpaceChildren, InitItemChecksTheWorldOutWhenTheSettingAsks) {
  const bool previous = QRNWorldSpaceSettings::bCheckOutWorldspacesOnInit.GetBool();
  const struct {
    bool setting;
    bool heldByOther;
    bool checkedOut;
    int warnings;
  } cases[] = {{false, false, false, 0}, {true, false, true, 0}, {true, true, false, 1}};
  for (const auto& c : cases) {
    WorldFixture f;
    QRNWorldSpaceSettings::bCheckOutWorldspacesOnInit.SetBool(c.setting);
    // Only the array names the other user, so InitItem finds an unheld stamp, tries the check-out,
    // is refused and gives one warning.
    if (c.heldByOther) f.HeldInArray(*f.world);
    f.world->InitItem();
    EXPECT_EQ(f.CheckedOutByAda(*f.world), c.checkedOut) << c.setting << c.heldByOther;
    char text[96];
    std::snprintf(text, sizeof text, "Failed to auto-checkout worldspace 'Tamber' (%08X).", f.world->GetFormID());
    // The text is counted in the other cases too, which shows that no warning comes when the
    // setting is off or the check-out succeeds.
    EXPECT_EQ(f.capture.Count(text), c.warnings);
  }
  QRNWorldSpaceSettings::bCheckOutWorldspacesOnInit.SetBool(previous);
}

TEST(WorldSpaceChildren, DeletingABasesReferencesReachesEveryCellOfEveryWorldAndDropsTheir3D) {
  WorldFixture f;
  QRNLoadSettings::bUseVersionControl.SetBool(false);
  QRNObjectCELL* interior = f.handler->NewInteriorCell("Room");
  auto* inside = new QRNObjectREFR();
  inside->SetBaseObject(f.base);
  interior->AddReference(inside);
  for (QRNObjectREFR* reference : f.references) reference->Set3D(new NiNode(), true);
  // With false the references are deleted and lose their 3D but keep their base pointer. Called on
  // the handler, it also reaches the interior cell, which belongs to no world.
  f.handler->DeleteReferencesOfBase(f.base, false);
  for (QRNObjectREFR* reference : f.references) {
    EXPECT_TRUE(reference->IsDeleted());
    EXPECT_EQ(reference->Get3D(), nullptr);
    EXPECT_EQ(reference->GetBaseObject(), f.base);
  }
  EXPECT_TRUE(inside->IsDeleted());
  // Called on one world with true, it clears the base pointer even of references that are already
  // deleted. The interior reference is outside this world and keeps its base.
  f.world->DeleteReferencesOfBaseObject(f.base, true);
  for (QRNObjectREFR* reference : f.references) EXPECT_EQ(reference->GetBaseObject(), nullptr);
  EXPECT_EQ(inside->GetBaseObject(), f.base);
}
