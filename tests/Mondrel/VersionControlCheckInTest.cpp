// The version-control window's pure rules: the check-in buffer and free
// space, parents before children, which forms each view lists, the sort
// comparison (a strict weak order in every column and direction) and the
// description cut to its buffer.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Mondrel/VersionControlUsers.h"
#include "Mondrel/misc/VersionControl/CheckInRecords.h"
#include "Mondrel/misc/VersionControl/VersionControlCheckIn.h"
#include "Mondrel/misc/VersionControl/VersionControlWindow.h"
#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectLAND.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/World/VLTEncounterZone.h"
#include "QRNShared/QRNForms/World/VLTLocation.h"

namespace {

// Makes a bare form for the window and ordering tests; the caller owns it. An id of 0 means
// SetFormID is not called at all, which gives the tests a form without an ID. The stamp carries
// the holding user's slot in its top byte, so 3u << 24 is a form held by slot 3. The altered bit
// is added to the flags the form already has.
std::unique_ptr<QRNForm> MakeForm(uint8_t type, uint32_t id = 0, uint32_t stamp = 0, bool altered = false) {
  auto form = std::make_unique<QRNForm>();
  form->SetFormType(type);
  if (id != 0) form->SetFormID(id, false);
  form->SetStamp(stamp);
  if (altered) form->SetFlags(form->GetFlags() | QRNForm::kFlagAltered);
  return form;
}

// A master of a static, cell "Hall" (0x900, block 4) with references 0x910
// and 0x911 and cell "Cellar" (0x901, block 5) with reference 0x912, loaded.
bool LoadHallMaster(DataFolderScope& data) {
  FixtureBuilder b(false);
  // Each reference names static 0x840 as its base and carries six zero words as its position, 24
  // bytes in all. The static must therefore be in the same file, which is why its group is written
  // too.
  const auto reference = [&b](uint32_t id) {
    const std::string position = b.Sub().U32(0).U32(0).U32(0).U32(0).U32(0).U32(0).Get();
    return b.Record("REFR", id, b.Sub().Chunk("NAME", b.Sub().U32(0x840).Get()).Chunk("DATA", position).Get());
  };
  const std::string statics =
      b.Group(0, MakeChunkID("STAT"), b.Record("STAT", 0x840, b.Text("EDID", "Rock") + FreshStaticSubRecords(b)));
  // Cells 0x900 (2304: block 4, sub-block 0) and 0x901 (block 5, sub-block 0).
  const std::string hall = InteriorCellRecord(b, 0x900, "Hall") +
                           b.Group(6, 0x900, b.Group(9, 0x900, reference(0x910) + reference(0x911)));
  const std::string cellar = InteriorCellRecord(b, 0x901, "Cellar") + b.Group(6, 0x901, b.Group(9, 0x901, reference(0x912)));
  // The last decimal digit of the cell's ID picks the block and the digit before it the sub-block:
  // 0x900 is 2304, so block 4 and sub-block 0, and 0x901 is 2305, so block 5 and sub-block 0. A
  // changed cell ID needs new group labels here.
  const std::string cells =
      b.Group(0, MakeChunkID("CELL"), b.Group(2, 4, b.Group(3, 0, hall)) + b.Group(2, 5, b.Group(3, 0, cellar)));
  data.WriteFile("Main.qdm", b.File(statics + cells));
  data.Select({"Main.qdm"});
  return data->LoadFiles(false);
}

}  // namespace

// The size is the total rounded down to 5242880-byte steps plus one more step, but never under
// three steps. 15728639 holds two whole steps and gets three, 15728640; one byte more holds three
// and gets four, 20971520. A total that sits exactly on a step still moves up, so the buffer is
// always larger than the records.
TEST(VersionControlCheckIn, TheBufferIsWholeFiveMegabyteStepsAboveTheRecordsAndAtLeastFifteen) {
  const struct {
    uint64_t total;
    uint32_t buffer;
  } cases[] = {{0, 15728640},        {1, 15728640},        {15728639, 15728640}, {15728640, 20971520},
               {20971520, 26214400}, {20971521, 26214400}, {26214399, 26214400}};
  for (const auto& item : cases) {
    EXPECT_EQ(VersionControlCheckIn::BufferSizeForTotal(item.total), item.buffer) << item.total;
  }
}

TEST(VersionControlCheckIn, FreeSpaceMustExceedTwiceTheMasterAndIsShownInItsUnit) {
  // The comparison is strict: for a master of 1000 bytes, 2000 free bytes are refused and 2001 are
  // enough. For the same reason an empty master still needs one free byte.
  EXPECT_FALSE(VersionControlCheckIn::HasRoomForCheckIn(2000, 1000));
  EXPECT_TRUE(VersionControlCheckIn::HasRoomForCheckIn(2001, 1000));
  EXPECT_FALSE(VersionControlCheckIn::HasRoomForCheckIn(999, 1000));
  EXPECT_FALSE(VersionControlCheckIn::HasRoomForCheckIn(0, 0));
  EXPECT_TRUE(VersionControlCheckIn::HasRoomForCheckIn(1, 0));
  // Here big / 2 + 1 is 2^63, and twice that is 2^64, which wraps to 0 in 64 bits. A plain "free >
  // 2 * size" would then compare against 0 and accept, so this case holds the rule to an answer
  // without overflow.
  const uint64_t big = 0xFFFFFFFFFFFFFFFFull;
  EXPECT_FALSE(VersionControlCheckIn::HasRoomForCheckIn(big, big / 2 + 1));
  // A unit is left only when its 1024 is exceeded, not when it is reached: 1024 stays in bytes,
  // while 1025 / 1024 is shown as 1.00 KB. The same edge is tested at the steps to MB and GB.
  const struct {
    uint64_t bytes;
    const char* text;
  } cases[] = {{0, "0.00 bytes"},        {1024, "1024.00 bytes"},    {1025, "1.00 KB"},     {1536, "1.50 KB"},
               {1048576, "1024.00 KB"}, {1048577, "1.00 MB"},         {1073741824, "1024.00 MB"},
               {1073741825, "1.00 GB"}, {5368709120ull, "5.00 GB"}};
  for (const auto& item : cases) EXPECT_EQ(VersionControlCheckIn::FormatFreeSpace(item.bytes), item.text) << item.bytes;
}

TEST(VersionControlCheckIn, ParentsComeBeforeTheirChildrenInEveryOrderOfTheList) {
  std::vector<std::unique_ptr<QRNForm>> owned;
  const uint8_t types[] = {kFormTypeREFR, kFormTypeINFO, kFormTypeCELL, kFormTypeDIAL, kFormTypeWRLD, kFormTypeLAND};
  std::vector<QRNForm*> forms;
  for (uint8_t type : types) {
    owned.push_back(MakeForm(type));
    forms.push_back(owned.back().get());
  }
  // next_permutation stops after the last order in sorted sequence, so the walk must start from
  // the sorted one to go through all 6! = 720 orders. The order is that of the pointers and says
  // nothing about the types.
  std::sort(forms.begin(), forms.end());
  int orders = 0;
  do {
    // OrderParentsFirst reorders the list it is given, so it works on a copy; reordering forms
    // itself would upset the walk through the permutations.
    std::vector<QRNForm*> list = forms;
    VersionControlCheckIn::OrderParentsFirst(list);
    ASSERT_EQ(list.size(), forms.size());
    // The position of a type in the ordered list. Each type occurs once, so the position is
    // unique; a type that is not found yields list.size().
    const auto at = [&](uint8_t type) {
      return std::find_if(list.begin(), list.end(), [type](QRNForm* f) { return f->GetFormType() == type; }) -
             list.begin();
    };
    EXPECT_LT(at(kFormTypeWRLD), at(kFormTypeCELL));
    EXPECT_LT(at(kFormTypeCELL), at(kFormTypeREFR));
    EXPECT_LT(at(kFormTypeCELL), at(kFormTypeLAND));
    EXPECT_LT(at(kFormTypeDIAL), at(kFormTypeINFO));
    ++orders;
  } while (std::next_permutation(forms.begin(), forms.end()));
  EXPECT_EQ(orders, 720);
}

// The locations a check-in writes again: those of the references and cells
// of the list that the master holds, each once, whatever order and however
// they point at them; a location of another file is left; locations whose
// parents name each other in a ring are listed like any other.
TEST(VersionControlCheckIn, TheLocationsOfTheListsReferencesAndCellsThatTheMasterHoldsAreListedOnce) {
  // The other file outlives the data clear that frees the location naming it.
  QRNFile other("Other.qdm", "Data\\");
  DataFolderScope data;
  ASSERT_TRUE(LoadHallMaster(data));
  QRNFile* master = data->LookupFileByName("Main.qdm");
  ASSERT_NE(master, nullptr);
  // Locations made here: three of the master, one of another file.
  const auto location = [](uint32_t id, QRNFile* file) {
    // AddForm hands the location to the data handler, which frees it with the other loaded forms,
    // so the test keeps only a plain pointer.
    auto* made = new VLTLocation();
    made->SetFormID(id, false);
    made->AddFile(file);
    made->SetInitialized(true);
    EXPECT_TRUE(QRNDataHandler::GetSingleton()->AddForm(made));
    return made;
  };
  VLTLocation* ofCell = location(0xA00, master);
  VLTLocation* own = location(0xA01, master);
  VLTLocation* ofZone = location(0xA02, master);
  VLTLocation* elsewhere = location(0xA03, &other);
  // The two locations become each other's parent, so a walk up the parents that does not notice
  // the ring would never end.
  ofCell->SetParentLocation(own);
  own->SetParentLocation(ofCell);
  auto* zone = new VLTEncounterZone();
  zone->SetFormID(0xA10, false);
  zone->SetInitialized(true);
  zone->SetLocation(ofZone);
  ASSERT_TRUE(data->AddForm(zone));
  auto* hallCell = dynamic_cast<QRNObjectCELL*>(QRNForm::LookupByID(0x900));
  auto* cellar = dynamic_cast<QRNObjectCELL*>(QRNForm::LookupByID(0x901));
  auto* first = dynamic_cast<QRNObjectREFR*>(QRNForm::LookupByID(0x910));
  auto* second = dynamic_cast<QRNObjectREFR*>(QRNForm::LookupByID(0x911));
  ASSERT_TRUE(hallCell != nullptr && cellar != nullptr && first != nullptr && second != nullptr);
  hallCell->GetExtraDataList().SetLocation(ofCell);
  cellar->GetExtraDataList().SetLocation(elsewhere);
  first->GetExtraDataList().SetLocation(own);
  first->GetExtraDataList().SetEncounterZone(zone);
  // The second reference now has Hall as the cell it was loaded in and Cellar as its master file
  // cell. Cellar's only location belongs to the other file, so it must add nothing to the result.
  second->SetMasterFileCell(cellar);
  struct Case {
    std::vector<QRNForm*> list;
    std::vector<QRNForm*> locations;
  };
  // The expected order is that of first discovery. In the first row the reference gives its own
  // location, then its zone's, then its cell's; Hall and the second reference only find ofCell
  // again. In the second row Hall comes first, so ofCell leads. The row with only the second
  // reference shows that a location comes from the holding cell, and that its parent (own) is not
  // added.
  const Case cases[] = {
      {{first, hallCell, second}, {own, ofZone, ofCell}},
      {{hallCell, second, first}, {ofCell, own, ofZone}},
      {{second}, {ofCell}},
      {{cellar}, {}},
      {{QRNForm::LookupByID(0x840)}, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(VersionControlCheckIn::CollectLocations(c.list, master), c.locations);
  }
  // The links are taken back before data goes out of scope, so no reference or cell still points
  // at a location, zone or cell while the forms are being freed.
  ofCell->SetParentLocation(nullptr);
  own->SetParentLocation(nullptr);
  hallCell->GetExtraDataList().SetLocation(nullptr);
  cellar->GetExtraDataList().SetLocation(nullptr);
  first->GetExtraDataList().SetLocation(nullptr);
  first->GetExtraDataList().SetEncounterZone(nullptr);
  second->SetMasterFileCell(nullptr);
}

// A cell checked in whole gets its block in the ".cid" file: its line, its
// references' last to first, then its landscape's for an exterior cell.
TEST(VersionControlCheckIn, AWholeCellsBlockListsTheCellItsReferencesLastToFirstAndAnExteriorsLand) {
  DataFolderScope data;
  ASSERT_TRUE(LoadHallMaster(data));
  auto* hallCell = dynamic_cast<QRNObjectCELL*>(QRNForm::LookupByID(0x900));
  ASSERT_NE(hallCell, nullptr);
  ASSERT_EQ(hallCell->GetReferenceCount(), 2u);
  // With an empty map no form has a plugin ID to show, so each line carries the form's own ID in
  // both ID columns.
  const CheckInIDMap ids;
  const std::string first = FormatFormLine(hallCell->GetReferenceAt(0), ids);
  const std::string second = FormatFormLine(hallCell->GetReferenceAt(1), ids);
  EXPECT_EQ(FormatFullCellBlock(hallCell, ids), FormatFormLine(hallCell, ids) + second + first);
  // An exterior cell with its landscape.
  auto* world = new QRNWorldSpace();
  world->SetFormID(0x3C, true);
  ASSERT_TRUE(data->AddForm(world));
  auto* field = new QRNObjectCELL();
  field->SetWorldSpace(world);
  field->SetGridCoordinates(2, 3);
  field->SetFormID(0x950, false);
  ASSERT_TRUE(world->AddCell(field));
  QRNObjectLAND* land = field->EnsureLand();
  land->SetFormID(0x951, false);
  // The new cell has no references, so its landscape line follows the cell's own line directly.
  EXPECT_EQ(FormatFullCellBlock(field, ids), FormatFormLine(field, ids) + FormatFormLine(land, ids));
  // If the landscape's line were empty, the comparison above would hold without any landscape in
  // the block; finding its ID in the line rules that out.
  EXPECT_NE(FormatFormLine(land, ids).find("(00000951)"), std::string::npos);
}

// A deleted cell's references leave the list (their records go with the
// cell's); a live cell keeps its own.
TEST(VersionControlCheckIn, TheChildrenOfADeletedCellLeaveTheList) {
  DataFolderScope data;
  ASSERT_TRUE(LoadHallMaster(data));
  std::vector<QRNForm*> list;
  // Hall's references stand on both sides of it, 0x910 before and 0x911 after, so the removal
  // cannot depend on parents coming first. 0x912 belongs to the live Cellar and stays.
  for (uint32_t id : {0x910u, 0x900u, 0x911u, 0x912u, 0x901u, 0x840u}) {
    QRNForm* form = QRNForm::LookupByID(id);
    ASSERT_NE(form, nullptr) << std::hex << id;
    list.push_back(form);
  }
  // The pointer is kept apart from the list because the removal shifts the entries: Hall moves
  // from index 1 to index 0.
  QRNForm* hallForm = list[1];
  hallForm->SetFlags(hallForm->GetFlags() | QRNForm::kFlagDeleted);
  VersionControlCheckIn::RemoveChildrenOfDeletedParents(list);
  std::vector<uint32_t> ids;
  for (QRNForm* form : list) ids.push_back(form->GetFormID());
  EXPECT_EQ(ids, (std::vector<uint32_t>{0x900, 0x912, 0x901, 0x840}));
  hallForm->SetFlags(hallForm->GetFlags() & ~QRNForm::kFlagDeleted);
}

TEST(VersionControlWindow, EachViewListsItsForms) {
  VersionControlUsers users;  // the current user is slot 3
  const auto region = MakeForm(kFormTypeSTAT, 0x900, 0xFF000000u, true);
  const auto regionUnaltered = MakeForm(kFormTypeSTAT, 0x901, 0xFF000000u, false);
  const auto mine = MakeForm(kFormTypeSTAT, 0x902, 3u << 24, true);
  const auto others = MakeForm(kFormTypeSTAT, 0x903, 7u << 24, true);
  const auto navigation = MakeForm(kFormTypeNAVI, 0x904, 0, true);
  const auto player = MakeForm(kFormTypeNPC_, 0x14, 3u << 24, true);
  // Altered and held by slot 3 just like mine, but without an ID, so the missing ID alone keeps it
  // out of every view.
  const auto none = MakeForm(kFormTypeSTAT, 0, 3u << 24, true);
  // Views 0 and 1 drop the unaltered form, and view 1 also drops the one held by slot 7. View 2
  // takes none of these forms. View 3 takes even the unaltered form and the navigation form, but
  // not the player or the form without an ID.
  const struct {
    const QRNForm* form;
    bool views[4];
  } cases[] = {
      {region.get(), {true, true, false, true}},       {regionUnaltered.get(), {false, false, false, true}},
      {mine.get(), {true, true, false, true}},         {others.get(), {true, false, false, true}},
      {navigation.get(), {false, false, false, true}}, {player.get(), {false, false, false, false}},
      {none.get(), {false, false, false, false}},
  };
  for (const auto& item : cases) {
    for (int view = 0; view < 4; ++view) {
      EXPECT_EQ(VersionControlWindow::IsListedInView(item.form, view), item.views[view])
          << std::hex << item.form->GetFormID() << " view " << view;
    }
  }
}

TEST(VersionControlWindow, TheSortIsAStrictWeakOrderInEveryColumnAndDirection) {
  VersionControlUsers users;
  std::vector<std::unique_ptr<QRNForm>> owned;
  // Several stamps share their low 16 bits under different top bytes, or the reverse, so that
  // columns looking at one part of the stamp meet ties as well as differences.
  const uint32_t stamps[] = {0, 3u << 24 | 0x0102, 7u << 24 | 0x0102, 0x0105, 0x0105 | 7u << 16, 3u << 24 | 0x0001,
                             0xFF000000u, 9u << 24};
  uint32_t id = 0x900;
  for (uint32_t stamp : stamps) {
    for (bool deleted : {false, true}) {
      // Each stamp gives two forms with consecutive IDs, a live static and then a deleted
      // reference. The form at index 2k is therefore the live one of stamp k, which the checks at
      // the end rely on.
      owned.push_back(MakeForm(deleted ? kFormTypeREFR : kFormTypeSTAT, id++, stamp));
      if (deleted) owned.back()->SetFlags(owned.back()->GetFlags() | QRNForm::kFlagDeleted);
    }
  }
  // The column's sign is the sort direction, so 0 names no column and is skipped.
  for (int column = -8; column <= 8; ++column) {
    if (column == 0) continue;
    const auto cmp = [column](const QRNForm* a, const QRNForm* b) {
      return VersionControlWindow::CompareVersionControlItems(a, b, column);
    };
    for (const auto& a : owned) {
      EXPECT_EQ(cmp(a.get(), a.get()), 0) << column;
      for (const auto& b : owned) {
        EXPECT_EQ(cmp(a.get(), b.get()), -cmp(b.get(), a.get())) << column;
        for (const auto& c : owned) {
          // Both "less" and "equal" must carry over from a to c. A sort may rely on either, and a
          // comparison that breaks one can leave the list in a wrong order or make std::sort
          // misbehave.
          if (cmp(a.get(), b.get()) < 0 && cmp(b.get(), c.get()) < 0) EXPECT_LT(cmp(a.get(), c.get()), 0) << column;
          if (cmp(a.get(), b.get()) == 0 && cmp(b.get(), c.get()) == 0) EXPECT_EQ(cmp(a.get(), c.get()), 0) << column;
        }
      }
    }
  }
  // Form IDs ascending, then descending for the negated column.
  EXPECT_EQ(VersionControlWindow::CompareVersionControlItems(owned[0].get(), owned[1].get(), 1), -1);
  EXPECT_EQ(VersionControlWindow::CompareVersionControlItems(owned[0].get(), owned[1].get(), -1), 1);
  // The current user's forms first; forms nobody holds before held ones by date.
  EXPECT_EQ(VersionControlWindow::CompareVersionControlItems(owned[2].get(), owned[4].get(), 6), -1);
  // owned[6] has stamp 0x0105 and no holder, owned[2] has 0x0102 under slot 3. The unheld form
  // goes first although its low part is the higher one.
  EXPECT_EQ(VersionControlWindow::CompareVersionControlItems(owned[6].get(), owned[2].get(), 8), -1);
  // Neither form has a holder, so the stamps decide, and 0 goes before 0x0105.
  EXPECT_EQ(VersionControlWindow::CompareVersionControlItems(owned[0].get(), owned[6].get(), 8), -1);
}

TEST(VersionControlWindow, TheDescriptionIsCutToItsBuffer) {
  QRNObjectREFR reference;
  // Five bytes hold four characters and the terminator, so "REFR TYPE ERROR" is cut after its
  // first word. The x's make sure that an untouched buffer fails the comparison.
  char text[5] = "xxxx";
  VersionControlWindow::DescribeForm(&reference, text, sizeof(text));
  EXPECT_STREQ(text, "REFR");
  char whole[64];
  VersionControlWindow::DescribeForm(&reference, whole, sizeof(whole));
  EXPECT_STREQ(whole, "REFR TYPE ERROR");
}
