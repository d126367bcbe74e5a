/*
 * Covers saving, loading, resolving, editing, copying and menu handling of an array of perks with
 * ranks. The number of entries goes out as PRKZ, and the entries follow as one PRKR each. Until
 * InitItem runs, an entry's perk pointer holds the bare form ID, so code must not follow it. A
 * perk's number of ranks comes from a query function that the fixture installs, and it limits how
 * far AddPerk can raise an entry.
 */
#include "QRNShared/FormComponents/VLTPerkRankArray.h"
#include "QRNShared/QRNForms/Character/VLTPerk.h"

#include "ComponentPageSupport.h"
#include "Mondrel/DragGroupSupport.h"
#include "Mondrel/QRNForms/FormComponents/ComponentPopupMenu.h"
#include "Mondrel/misc/ObjectWindow/ObjectWindowCommands.h"
#include "QRNShared/FormComponents/ComponentTestSupport.h"
#include "QXCore/QXString.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

class PerkedForm : public QRNPlaceholderForm, public VLTPerkRankArray {
 public:
  PerkedForm() : QRNPlaceholderForm(kFormTypeNPC_) {}
  using VLTPerkRankArray::CompareComponent;
  using VLTPerkRankArray::CopyComponent;
  using VLTPerkRankArray::RemoveComponentReferences;
  VLTPerkRankArray& Perks() { return *this; }
};

// Perks 0x801 to 0x803 have 1, 3 and 2 ranks.
uint8_t TestRankCount(const QRNForm* perk) {
  switch (perk->GetFormID()) {
    case 0x802:
      return 3;
    case 0x803:
      return 2;
    default:
      return 1;
  }
}

class PerkRankArrayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VLTPerkRankArray::SetRankCountQuery(&TestRankCount);
    for (uint32_t id : {0x801u, 0x802u, 0x803u}) {
      m_perks.push_back(std::make_unique<VLTPerk>());
      m_perks.back()->SetFormID(id, false);
    }
    m_notPerk.SetFormID(0x810, false);
  }
  // The query, the byte order and the record buffer outlive a fixture, so they are put back for
  // the next test.
  void TearDown() override {
    VLTPerkRankArray::SetRankCountQuery(nullptr);
    SetByteSwappedSave(false);
    QRNRecordBuffer::Free();
  }
  // The index is not the ID: Perk(0) is 0x801 with 1 rank, Perk(1) is 0x802 with 3 and Perk(2) is
  // 0x803 with 2.
  QRNForm* Perk(uint32_t index) { return m_perks[index].get(); }
  // The entries as {form ID, rank}; raw entries (before InitItem) hold the ID itself.
  static std::vector<std::pair<uintptr_t, int>> Entries(VLTPerkRankArray& array, bool raw = false) {
    std::vector<std::pair<uintptr_t, int>> out;
    for (uint32_t i = 0; i < array.GetEntryCount(); ++i) {
      PerkRankData* entry = array.GetEntry(i);
      // With raw the pointer is read as a number, since following it before InitItem would go to
      // an address such as 0x801. Afterwards a null perk is given as ID 0.
      const uintptr_t id = raw ? uintptr_t(entry->m_perk) : entry->m_perk ? entry->m_perk->GetFormID() : 0;
      out.emplace_back(id, entry->m_rank);
    }
    return out;
  }
  void Load(VLTPerkRankArray& array, const std::string& chunks, bool swap = false) {
    LoadSubRecords(
        m_folder, chunks, 40,
        [&](QRNFile& file) {
          // A PRKR never reaches LoadChunk from here, so the call for PRKZ has to read on through
          // the entries itself.
          if (file.GetChunkType() == MakeChunkID("PRKZ")) array.LoadChunk(&file);
        },
        swap);
  }

  TemporaryWorkingFolder m_folder;
  ReportCapture m_reports;
  DataHandlerScope m_handler{0x900};
  std::vector<std::unique_ptr<VLTPerk>> m_perks;
  QRNPlaceholderForm m_notPerk{kFormTypeMISC};
};

std::string Prkr(uint32_t id, uint8_t rank) { return Bytes().Chunk("PRKR", Bytes().U32(id).U8(rank).U8(0).U16(0).Get()).Get(); }

TEST_F(PerkRankArrayTest, SavesCountAndEntriesByteExact) {
  PerkedForm form;
  EXPECT_EQ(SaveSubRecords([&] { form.Save(); }), "");
  // The second add of the same perk raises its rank instead of adding an entry, so three calls
  // give a count of 2: 0x802 at rank 2 and 0x801 at rank 1.
  form.AddPerk(Perk(1));
  form.AddPerk(Perk(1));
  form.AddPerk(Perk(0));
  EXPECT_EQ(SaveSubRecords([&] { form.Save(); }),
            Bytes().Chunk("PRKZ", Bytes().U32(2).Get()).Get() + Prkr(0x802, 2) + Prkr(0x801, 1));
  const std::string swapped = SaveSubRecords([&] { form.Save(); }, true);
  // In the other byte order the chunk codes are reversed too. The lengths are given because the
  // strings contain zero bytes: 4 for the code, 2 for the size and 4 or 8 of data make 10 and 14.
  const std::string expected = std::string("ZKRP\x00\x04\x00\x00\x00\x02", 10) +
                               std::string("RKRP\x00\x08\x00\x00\x08\x02\x02\x00\x00\x00", 14) +
                               std::string("RKRP\x00\x08\x00\x00\x08\x01\x01\x00\x00\x00", 14);
  EXPECT_EQ(swapped, expected);
}

TEST_F(PerkRankArrayTest, LoadsTableOfSubRecordCases) {
  struct Case {
    const char* m_name;
    std::string m_chunks;
    std::vector<std::pair<uintptr_t, int>> m_expected;
    bool m_hasArray;
    int m_invalid;  // "Invalid chunk found" warnings
  };
  const std::string prkz2 = Bytes().Chunk("PRKZ", Bytes().U32(2).Get()).Get();
  // A short PRKR fills what it has bytes for: four bytes give the ID and leave rank 1, one byte
  // leaves ID 0 and rank 1. The count is an upper limit, so 1000 with a single PRKR gives one
  // entry.
  const std::vector<Case> cases = {
      {"two entries", prkz2 + Prkr(0x801, 1) + Prkr(0x802, 3), {{0x801, 1}, {0x802, 3}}, true, 0},
      {"count 0 makes no array", Bytes().Chunk("PRKZ", Bytes().U32(0).Get()).Get(), {}, false, 0},
      {"a short PRKR keeps the default rank",
       prkz2 + Prkr(0x801, 2) + Bytes().Chunk("PRKR", Bytes().U32(0x803).Get()).Get(), {{0x801, 2}, {0x803, 1}}, true,
       0},
      {"a PRKR shorter than an ID keeps both defaults", prkz2 + Prkr(0x801, 2) + Bytes().Chunk("PRKR", "\x01").Get(),
       {{0x801, 2}, {0, 1}}, true, 0},
      {"another sub-record among the entries is reported and not read",
       prkz2 + Prkr(0x801, 1) + Bytes().Chunk("DATA", Bytes().U32(0x802).U32(5).Get()).Get(), {{0x801, 1}}, true, 1},
      {"a count past the end of the record stops there", Bytes().Chunk("PRKZ", Bytes().U32(1000).Get()).Get() +
                                                             Prkr(0x803, 2),
       {{0x803, 2}}, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.m_name);
    // m_reports lives as long as the test, so without this a case would also count the warnings of
    // those before it.
    m_reports.m_reports.clear();
    PerkedForm form;
    Load(form, c.m_chunks);
    EXPECT_EQ(form.HasEntries(), c.m_hasArray);
    EXPECT_EQ(Entries(form, true), c.m_expected);
    EXPECT_EQ(m_reports.Count("Invalid chunk found while loading a PerkRankArray.", int(WarningCategory::MasterFile)),
              c.m_invalid);
  }
}

TEST_F(PerkRankArrayTest, LoadsTheOtherByteOrder) {
  PerkedForm form;
  const std::string chunks = std::string("ZKRP\x00\x04\x00\x00\x00\x01", 10) +
                             std::string("RKRP\x00\x08\x00\x00\x08\x02\x03\x00\x00\x00", 14);
  Load(form, chunks, true);
  EXPECT_EQ(Entries(form, true), (std::vector<std::pair<uintptr_t, int>>{{0x802, 3}}));
}

TEST_F(PerkRankArrayTest, InitResolvesPerksAndKeepsMissingEntriesInPlace) {
  PerkedForm form;
  form.SetFormID(0x900, false);
  // 0x999 is no form, 0x810 is a form but not a perk, 0x802 is a perk. The first two become null
  // yet keep their places, and saving writes them back with ID 0 and their rank.
  Load(form, Bytes().Chunk("PRKZ", Bytes().U32(3).Get()).Get() + Prkr(0x999, 1) + Prkr(0x810, 1) + Prkr(0x802, 2));
  form.Perks().InitItem(&form);
  ASSERT_EQ(form.GetEntryCount(), 3u);
  EXPECT_EQ(form.GetEntry(0)->m_perk, nullptr);
  EXPECT_EQ(form.GetEntry(1)->m_perk, nullptr);
  EXPECT_EQ(form.GetEntry(2)->m_perk, Perk(1));
  EXPECT_EQ(Perk(1)->GetUserCount(), 1u);
  EXPECT_EQ(m_notPerk.GetUserCount(), 0u);
  EXPECT_EQ(m_reports.Count("Could not find associated VLTPerk (00000999) for QRNNPC (00000900).",
                            int(WarningCategory::MasterFile)),
            1);
  EXPECT_EQ(m_reports.Count("Could not find associated VLTPerk (00000810)"), 1);
  EXPECT_EQ(SaveSubRecords([&] { form.Save(); }),
            Bytes().Chunk("PRKZ", Bytes().U32(3).Get()).Get() + Prkr(0, 1) + Prkr(0, 1) + Prkr(0x802, 2));
}

TEST_F(PerkRankArrayTest, AddAndRemoveFollowTheRankCount) {
  PerkedForm form;
  // Perk 0x801 has one rank, so its second add changes nothing; four adds to 0x802 stop at its 3
  // ranks. A perk gains one user per entry, not per add.
  form.AddPerk(Perk(0));
  form.AddPerk(Perk(0));
  for (int i = 0; i < 4; ++i) form.AddPerk(Perk(1));
  EXPECT_EQ(Entries(form), (std::vector<std::pair<uintptr_t, int>>{{0x801, 1}, {0x802, 3}}));
  EXPECT_EQ(Perk(0)->GetUserCount(), 1u);
  form.AddPerk(Perk(2));
  form.AddPerk(Perk(2));
  // With false one rank is taken off: 2 becomes 1, and the next call removes the entry and its
  // user. With true the entry goes at once, here from rank 3.
  form.RemovePerk(Perk(2), false);
  EXPECT_EQ(form.FindPerk(Perk(2))->m_rank, 1);
  form.RemovePerk(Perk(2), false);
  EXPECT_EQ(form.FindPerk(Perk(2)), nullptr);
  EXPECT_EQ(Perk(2)->GetUserCount(), 0u);
  form.RemovePerk(Perk(1), true);
  EXPECT_EQ(Entries(form), (std::vector<std::pair<uintptr_t, int>>{{0x801, 1}}));
}

TEST_F(PerkRankArrayTest, CopyMovesUsersAndComparesByContent) {
  PerkedForm source;
  PerkedForm target;
  PerkedForm empty;
  PerkedForm otherEmpty;
  EXPECT_FALSE(empty.CompareComponent(&otherEmpty.Perks()));
  source.AddPerk(Perk(1));
  source.AddPerk(Perk(1));
  target.AddPerk(Perk(0));
  EXPECT_TRUE(target.CompareComponent(&source.Perks()));
  // The target gives up its user on 0x801 and becomes a second user of 0x802. It has entries of
  // its own, so changing the rank below leaves the source at 2.
  target.CopyComponent(&source.Perks());
  EXPECT_FALSE(target.CompareComponent(&source.Perks()));
  EXPECT_EQ(Perk(0)->GetUserCount(), 0u);
  EXPECT_EQ(Perk(1)->GetUserCount(), 2u);
  EXPECT_EQ(Entries(target), (std::vector<std::pair<uintptr_t, int>>{{0x802, 2}}));
  EXPECT_NE(target.GetEntry(0), source.GetEntry(0));
  target.FindPerk(Perk(1))->m_rank = 1;
  EXPECT_TRUE(target.CompareComponent(&source.Perks()));
  EXPECT_TRUE(target.CompareComponent(&empty.Perks()));
  EXPECT_TRUE(target.CompareComponent(nullptr));
}

TEST_F(PerkRankArrayTest, DeletedPerkLosesItsEntryOtherFormsDoNot) {
  PerkedForm form;
  form.AddPerk(Perk(0));
  form.AddPerk(Perk(1));
  form.RemoveComponentReferences(&m_notPerk);
  EXPECT_EQ(form.GetEntryCount(), 2u);
  form.RemoveComponentReferences(Perk(0));
  EXPECT_EQ(Entries(form), (std::vector<std::pair<uintptr_t, int>>{{0x802, 1}}));
}

}  // namespace

// The perk list's menu commands act only when its own menu (3131) was opened
// on it: the same ids sent by the faction or spell lists' menus of an NPC's
// page leave the perks alone.
TEST_F(PerkRankArrayTest, MenuCommandsActOnlyWhenThePerkMenuWasOpenedOnTheList) {
  PerkedForm npc;
  npc.AddPerk(Perk(0));
  npc.AddPerk(Perk(1));
  component_page::Page page(64380, {component_page::ListViewItem(int(VLTPerkRankArray::kListControl))}, &npc.Perks());
  npc.Perks().LoadDialog(page.Get());
  HWND list = page.Item(int(VLTPerkRankArray::kListControl));
  // A selected row and a filled drag group give the commands something to act on, so an unchanged
  // list shows that they were ignored.
  component_page::SelectRow(list, 0);
  SetDragGroup({Perk(2)});
  // Another list's menu sent them: nothing changes.
  for (UINT command : {251u, 40915u, 40917u}) SendMessageA(page.Get(), WM_COMMAND, command, 0);
  EXPECT_EQ(Entries(npc.Perks()), (std::vector<std::pair<uintptr_t, int>>{{0x801, 1}, {0x802, 1}}));
  EXPECT_EQ(ObjectWindow::GetDragGroup().GetObjects(), (std::vector<QRNForm*>{Perk(2)}));
  // Opened on the perk list: the paste takes the collected perk, once.
  AttachComponentPopupMenu(page.Get(), 3131);
  // Stands for the user opening menu 3131 on the perk list, which is what lets the next command
  // through.
  SetComponentPopupMenuControl(page.Get(), 3131, int(VLTPerkRankArray::kListControl));
  SendMessageA(page.Get(), WM_COMMAND, 40917, 0);
  EXPECT_EQ(npc.GetEntryCount(), 3u);
  SendMessageA(page.Get(), WM_COMMAND, 40917, 0);  // the menu's choice was used up
  EXPECT_EQ(npc.GetEntryCount(), 3u);
  // The drag group outlives the test, while the perks it was given do not.
  ObjectWindow::GetDragGroup().Clear(false);
}
