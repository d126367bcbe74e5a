/*
 * Checks a container's item list: loading and saving its chunks, resolving and merging items,
 * expanding leveled lists, and its text and dialog. A load runs BeginRecord, LoadChunk for the
 * chunks in turn, then InitItem; until InitItem runs, an entry's m_item holds a form ID instead of
 * a pointer. AddItem puts new entries in front, so many expected orders below are the reverse of
 * the calls. The fixture registers a few items, a faction and a chest under fixed IDs and captures
 * reports so that tests can count them.
 */
#include "QRNShared/FormComponents/QRNContainer.h"

#include "FormComponentTestSupport.h"
#include "Platform/Win32/Win32.h"
#include "QRNShared/FormComponents/QRNWeightForm.h"
#include "QXCore/QXRandomNumberGenerator.h"

#include <vector>

namespace {

class QRNContainerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_folder.Write("Data/.keep", "");
    m_apple = MakeItem(kFormTypeMISC, 0x900, "Apple");
    m_bread = MakeItem(kFormTypeMISC, 0x901, "Bread");
    m_dagger = MakeItem(kFormTypeWEAP, 0x903, "Dagger");
    m_faction.SetFormID(0x960, false);
    m_faction.SetEditorID("Guards");
    m_chest.SetFormID(0x980, false);
    m_chest.SetEditorID("Chest");
    // Leveled lists may pick at random, so a fixed seed makes the results repeatable.
    GetSharedRandomNumberGenerator().Seed(777);
  }
  void TearDown() override {
    SetByteSwappedSave(false);
    QRNRecordBuffer::Free();
  }

  // BeginRecord must come first, as it ends the state left from the record before, such as the
  // entry a COED would attach to. It does not empty the list. InitItem is left to the caller.
  void Load(QRNContainer& container, const std::string& chunks, bool swap = false) {
    container.BeginRecord();
    LoadChunks(m_folder, "CONT", chunks, [&](QRNFile* file) { container.LoadChunk(file); }, swap);
  }
  // Meant for lists that hold real pointers, built with AddItem or already passed through
  // InitItem.
  static std::vector<QRNForm*> Items(const QRNContainer& container) {
    std::vector<QRNForm*> items;
    for (uint32_t i = 0; i < container.GetCount(); ++i) items.push_back(container.GetEntry(i)->m_item);
    return items;
  }

  TemporaryWorkingFolder m_folder;
  ReportCapture m_reports;
  DataHandlerScope m_handler{0x800};
  std::unique_ptr<QRNBoundObject> m_apple, m_bread, m_dagger;
  QRNPlaceholderForm m_faction{kFormTypeFACT};
  TestContainerForm m_chest;
};

// The count is signed; the cast keeps its bits, so -1 is written as FFFFFFFF.
std::string CNTO(uint32_t id, int32_t count) { return Bytes().Chunk("CNTO", Bytes().U32(id).U32(uint32_t(count)).Get()).Get(); }

// COCT reserves slots that are filled in file order, and entries beyond them go in front one at a
// time. With no slots, 900, 901, 903 ends as 903, 901, 900. With one slot, 900 takes it and 901
// goes ahead of it.
TEST_F(QRNContainerTest, EntryOrderFollowsTheReservedCount) {
  struct Case {
    const char* name;
    std::string chunks;
    std::vector<uint32_t> order;
  };
  const Case cases[] = {
      {"COCT 3 keeps file order", Bytes().Chunk("COCT", Bytes().U32(3).Get()).Get() + CNTO(0x900, 1) + CNTO(0x901, 1) + CNTO(0x903, 1),
       {0x900, 0x901, 0x903}},
      {"no COCT reverses", CNTO(0x900, 1) + CNTO(0x901, 1) + CNTO(0x903, 1), {0x903, 0x901, 0x900}},
      {"COCT 1 puts the surplus in front", Bytes().Chunk("COCT", Bytes().U32(1).Get()).Get() + CNTO(0x900, 1) + CNTO(0x901, 1),
       {0x901, 0x900}},
  };
  for (const Case& c : cases) {
    TestContainerForm form;
    Load(form.Items(), c.chunks);
    std::vector<uint32_t> order;
    for (uint32_t i = 0; i < form.Items().GetCount(); ++i) {
      // InitItem has not run, so the pointer still carries the form ID from the file and must not
      // be followed.
      order.push_back(uint32_t(reinterpret_cast<uintptr_t>(form.Items().GetEntry(i)->m_item)));
    }
    EXPECT_EQ(order, c.order) << c.name;
  }
}

TEST_F(QRNContainerTest, SaveWritesByteExactAndSkipsDeletedItemsAndDefaultExtras) {
  // Added as apple, dagger, bread, and therefore saved as bread, dagger, apple.
  auto build = [&](QRNContainer& container) {
    container.AddItem(m_apple.get(), 2, nullptr);
    ContainerItemExtra owned;
    owned.SetOwnerKeepRank(&m_faction);
    owned.SetRank(3);
    owned.SetItemCondition(0.5f);
    container.AddItem(m_dagger.get(), 1, &owned);
    ContainerItemExtra plain;  // no owner, condition 1.0: never written
    container.AddItem(m_bread.get(), -1, &plain);
  };
  // COED follows the CNTO it belongs to and holds owner, rank and condition. The negative count of
  // the bread is written unchanged.
  const std::string little = Bytes().Chunk("COCT", Bytes().U32(3).Get()).Get() + CNTO(0x901, -1) + CNTO(0x903, 1) +
                             Bytes().Chunk("COED", Bytes().U32(0x960).U32(3).U32(FloatBits(0.5f)).Get()).Get() +
                             CNTO(0x900, 2);
  TestContainerForm form;
  build(form.Items());
  EXPECT_EQ(SavedChunks([&] { form.Items().Save(); }), little);
  EXPECT_EQ(SavedChunks([&] { form.Items().Save(); }, true),
            SwappedBytes()
                .Chunk("COCT", SwappedBytes().U32(3).Get())
                .Chunk("CNTO", SwappedBytes().U32(0x901).U32(0xFFFFFFFF).Get())
                .Chunk("CNTO", SwappedBytes().U32(0x903).U32(1).Get())
                .Chunk("COED", SwappedBytes().U32(0x960).U32(3).U32(FloatBits(0.5f)).Get())
                .Chunk("CNTO", SwappedBytes().U32(0x900).U32(2).Get())
                .Get());

  // The COCT has to drop to 2 along with the skipped entry, because a loader reserves slots by it
  // and would be left with an empty one.
  m_bread->SetFlags(m_bread->GetFlags() | QRNForm::kFlagDeleted);
  EXPECT_EQ(SavedChunks([&] { form.Items().Save(); }),
            Bytes().Chunk("COCT", Bytes().U32(2).Get()).Get() + CNTO(0x903, 1) +
                Bytes().Chunk("COED", Bytes().U32(0x960).U32(3).U32(FloatBits(0.5f)).Get()).Get() + CNTO(0x900, 2));
  m_bread->SetFlags(m_bread->GetFlags() & ~QRNForm::kFlagDeleted);

  TestContainerForm empty;
  // An empty container writes nothing at all, not even a COCT of zero.
  EXPECT_EQ(SavedChunks([&] { empty.Items().Save(); }), "");
}

TEST_F(QRNContainerTest, LoadRoundTripsInBothByteOrdersAndResolves) {
  for (const bool swapped : {false, true}) {
    TestContainerForm source;
    source.Items().AddItem(m_apple.get(), 4, nullptr);
    ContainerItemExtra owned;
    owned.SetOwnerKeepRank(&m_faction);
    owned.SetRank(2);
    source.Items().AddItem(m_dagger.get(), 1, &owned);
    // SavedChunks and Load get the same swap value, so the bytes are read in the order they were
    // written.
    const std::string saved = SavedChunks([&] { source.Items().Save(); }, swapped);
    TestContainerForm loaded;
    Load(loaded.Items(), saved, swapped);
    // Turns the loaded IDs into pointers. Before that, the comparison and CountItem, which go by
    // pointer, would not match.
    loaded.Items().InitItem(&m_chest);
    EXPECT_FALSE(loaded.Items().CompareComponent(&source.Items())) << swapped;
    EXPECT_EQ(loaded.Items().CountItem(m_apple.get()), 4);
  }
  EXPECT_TRUE(m_reports.m_reports.empty());
}

TEST_F(QRNContainerTest, COEDWithoutItsCNTOIsIgnored) {
  const std::string coed = Bytes().Chunk("COED", Bytes().U32(0).U32(0).U32(FloatBits(0.5f)).Get()).Get();
  // The first COED has no entry before it and must neither crash nor create one. A COED after the
  // CNTO gives that entry its extra data.
  Load(m_chest.Items(), coed + CNTO(0x900, 1) + coed + coed);
  ASSERT_EQ(m_chest.Items().GetCount(), 1u);
  ASSERT_NE(m_chest.Items().GetEntry(0)->m_extra, nullptr);
  TestContainerForm other;
  Load(other.Items(), CNTO(0x900, 1));
  // Load calls BeginRecord again, so the entry from the first call is no longer open for a COED,
  // though it is still in the list.
  Load(other.Items(), coed);  // the next record's COED does not reach back
  EXPECT_EQ(other.Items().GetEntry(0)->m_extra, nullptr);
}

TEST_F(QRNContainerTest, TheCountOfACompressedRecordIsCheckedAgainstItsInflatedData) {
  // Fifty entries compress to far fewer bytes than the fifty CNTO take once inflated.
  QRNRecordHeader header;
  header.m_signature = MakeChunkID("CONT");
  header.m_formID = 0x990;
  header.m_formVersion = 40;
  QRNRecordBuffer::Begin(header);
  const std::string count = Bytes().U32(50).Get();
  QRNRecordBuffer::AddChunk(MakeChunkID("COCT"), count.data(), 4);
  for (int i = 0; i < 50; ++i) {
    // Two alternating IDs compress well and still let the order be checked.
    const std::string entry = Bytes().U32(i % 2 == 0 ? 0x900 : 0x901).U32(1).Get();
    QRNRecordBuffer::AddChunk(MakeChunkID("CNTO"), entry.data(), 8);
  }
  QRNRecordBuffer::End();
  QRNRecordBuffer::Compress();
  // Copies the bytes out first, since Free gives up the buffer they lie in.
  const std::string record(reinterpret_cast<const char*>(QRNRecordBuffer::GetData()), QRNRecordBuffer::GetLength());
  QRNRecordBuffer::Free();
  // Guards the test's own premise. Inflated, the entries take 50 * 14 = 700 bytes, 6 of header and
  // 8 of data apiece; the packed record must stay below 24 + 175 = 199. A limit worked out from
  // the packed size would then clip the count of 50.
  ASSERT_LT(record.size(), 24u + 50u * 14u / 4u);
  m_folder.Write("Data/Packed.qdp", record);
  QRNFile file("Packed.qdp");
  ASSERT_TRUE(file.OpenForRead());
  ASSERT_TRUE(file.ReadNextRecord());
  // The Load helper is not used here, so BeginRecord has to be called by hand.
  m_chest.Items().BeginRecord();
  // After ReadNextRecord the file already stands on the first chunk, so its type is read before
  // NextChunk is called. Zero ends the loop.
  for (uint32_t code = file.GetChunkType(); code != 0; code = file.NextChunk() ? file.GetChunkType() : 0) {
    m_chest.Items().LoadChunk(&file);
  }
  file.CloseQRN();
  EXPECT_EQ(m_reports.Count("larger than its record can hold"), 0);
  ASSERT_EQ(m_chest.Items().GetCount(), 50u);
  // In file order: the reserved count covers every entry.
  EXPECT_EQ(uint32_t(reinterpret_cast<uintptr_t>(m_chest.Items().GetEntry(0)->m_item)), 0x900u);
  // Had surplus entries gone in front, the last one read, with the odd index 49 and so ID 0x901,
  // would be at position 0.
  EXPECT_EQ(uint32_t(reinterpret_cast<uintptr_t>(m_chest.Items().GetEntry(1)->m_item)), 0x901u);
}

TEST_F(QRNContainerTest, BadCountsAndSizesAreReportedAndClipped) {
  // The chunks take 10 + 14 + 10 = 34 bytes, room for two CNTO of 14 bytes, so the huge count is
  // cut to 2 before slots are reserved.
  Load(m_chest.Items(), Bytes().Chunk("COCT", Bytes().U32(0xFFFFFFF0u).Get()).Get() + CNTO(0x900, 1) +
                            Bytes().Chunk("CNTO", Bytes().U32(0x901).Get()).Get());
  // The ID in the message is that of the record read from the file, not the chest's own 0x980.
  EXPECT_EQ(m_reports.Count("Container count 4294967280 of form (00000990) is larger than its record can hold; 2 used.",
                            int(WarningCategory::MasterFile)),
            1);
  EXPECT_EQ(m_reports.Count("CNTO of form (00000990) has 4 bytes instead of 8 and is skipped."), 1);
  EXPECT_EQ(m_chest.Items().GetCount(), 2u);  // one reserved slot, filled by the whole CNTO
  // Drops the slot that was never filled.
  m_chest.Items().InitItem(&m_chest);
  EXPECT_EQ(Items(m_chest.Items()), std::vector<QRNForm*>{m_apple.get()});
}

TEST_F(QRNContainerTest, InitItemWarnsAboutCountsAndDropsMissingItems) {
  // DATA is padding that raises the limit. Without it the record has 10 + 3 * 14 = 52 bytes, room
  // for three entries, and the COCT of 4 would be clipped and reported. Its 26 bytes bring the
  // total to 78, room for five.
  Load(m_chest.Items(), Bytes().Chunk("COCT", Bytes().U32(4).Get()).Get() + CNTO(0x900, 0) + CNTO(0x7777, 1) +
                            CNTO(0x901, 3) +
                            Bytes().Chunk("DATA", std::string(20, '\0')).Get());
  ASSERT_EQ(m_chest.Items().GetCount(), 4u);  // one reserved slot stays empty
  m_chest.Items().InitItem(&m_chest);
  EXPECT_EQ(Items(m_chest.Items()), (std::vector<QRNForm*>{m_apple.get(), m_bread.get()}));
  // A count below 1 is reported, but the entry stays with its count unchanged.
  EXPECT_EQ(m_chest.Items().GetEntry(0)->m_count, 0);
  EXPECT_EQ(m_reports.Count("Container object (00000900) has a count of less then 1 so no item is really added but "
                            "will cause issues in game on owner object \"Chest\".",
                            int(WarningCategory::MasterFile)),
            1);
  EXPECT_EQ(m_reports.Count("Unable to find container object (00007777) on owner object \"Chest\"."), 1);
  // Two reports in all, so neither the empty slot nor the DATA chunk gives one.
  EXPECT_EQ(m_reports.m_reports.size(), 2u);
  EXPECT_EQ(m_apple->GetUserCount(), 1u);
}

// A miscellaneous item with a weight.
class WeightedItem : public QRNBoundObject, public QRNWeightForm {
 public:
  WeightedItem() : QRNBoundObject(kFormTypeMISC) {}
};

TEST_F(QRNContainerTest, TotalWeightCountsAbsoluteCountsOfItemsNotDeleted) {
  WeightedItem stone, gem;
  stone.SetFormID(0x910, false);
  gem.SetFormID(0x911, false);
  *stone.GetWeightField() = 2.5f;
  *gem.GetWeightField() = 0.5f;
  m_chest.Items().AddItem(&stone, 2, nullptr);
  m_chest.Items().AddItem(&gem, -3, nullptr);
  // 2 * 2.5 + 3 * 0.5 = 6.5. The negative count adds weight like a positive one.
  EXPECT_FLOAT_EQ(m_chest.Items().GetTotalWeight(), 6.5f);
  gem.SetFlags(gem.GetFlags() | QRNForm::kFlagDeleted);
  // The deleted gem no longer counts, though its entry is still in the list.
  EXPECT_FLOAT_EQ(m_chest.Items().GetTotalWeight(), 5.0f);
}

TEST_F(QRNContainerTest, CopyReversesTheOrderAndCopyingTwiceRestoresIt) {
  m_chest.Items().AddItem(m_apple.get(), 1, nullptr);
  m_chest.Items().AddItem(m_bread.get(), 2, nullptr);
  m_chest.Items().AddItem(m_dagger.get(), 3, nullptr);
  TestContainerForm once, twice;
  // Copying walks the source from the front and puts entries in front of the target, which turns
  // dagger, bread, apple into apple, bread, dagger.
  once.Items().CopyComponent(&m_chest.Items());
  twice.Items().CopyComponent(&once.Items());
  EXPECT_EQ(Items(once.Items()), (std::vector<QRNForm*>{m_apple.get(), m_bread.get(), m_dagger.get()}));
  EXPECT_EQ(Items(twice.Items()), Items(m_chest.Items()));
  EXPECT_FALSE(once.Items().CompareComponent(&m_chest.Items()));  // order does not matter
  // Shows that the comparison ignores order but not counts.
  once.Items().GetEntry(0)->m_count = 9;
  EXPECT_TRUE(once.Items().CompareComponent(&m_chest.Items()));
}

TEST_F(QRNContainerTest, AddItemMergesEqualExtrasAndAddsOthersInFront) {
  QRNContainer& items = m_chest.Items();
  // A null item or a count of zero adds nothing and returns null, so callers must check the
  // result.
  EXPECT_EQ(items.AddItem(nullptr, 1, nullptr), nullptr);
  EXPECT_EQ(items.AddItem(m_apple.get(), 0, nullptr), nullptr);
  items.AddItem(m_apple.get(), 2, nullptr);
  ContainerItemExtra plain;
  EXPECT_EQ(items.AddItem(m_apple.get(), 3, &plain), items.GetEntry(0));  // a default extra equals none
  EXPECT_EQ(items.GetCount(), 1u);
  ContainerItemExtra owned;
  owned.SetOwnerKeepRank(&m_faction);
  // The owner makes the extra data differ, so a second apple entry is created instead of raising
  // the first one's count.
  items.AddItem(m_apple.get(), 1, &owned);
  ASSERT_EQ(items.GetCount(), 2u);
  EXPECT_NE(items.GetEntry(0)->m_extra, nullptr);
  // CountItem adds up both entries: 2 + 3 merged, plus 1 owned.
  EXPECT_EQ(items.CountItem(m_apple.get()), 6);
  // Starts at 99 so that an index left unwritten would show. With two apple entries, the first one
  // in the list is reported.
  uint32_t index = 99;
  EXPECT_TRUE(items.HasItem(m_apple.get(), &index));
  EXPECT_EQ(index, 0u);
  EXPECT_FALSE(items.HasItem(m_bread.get()));
}

TEST_F(QRNContainerTest, ItemsText) {
  char text[64];
  m_chest.Items().GetItemsText(text, sizeof text);
  EXPECT_STREQ(text, "-NONE-");
  m_chest.Items().AddItem(m_apple.get(), 2, nullptr);
  m_chest.Items().GetItemsText(text, sizeof text);
  EXPECT_STREQ(text, "2 Apple");
  m_chest.Items().AddItem(m_dagger.get(), 1, nullptr);
  m_chest.Items().GetItemsText(text, sizeof text);
  EXPECT_STREQ(text, "1 Dagger, 2 Apple");
  // The full text needs 17 characters and a terminator, which 16 bytes cannot hold. The cut falls
  // between entries and leaves room for the dots.
  char small[16];
  m_chest.Items().GetItemsText(small, sizeof small);
  EXPECT_STREQ(small, "1 Dagger, ...");
}

TEST_F(QRNContainerTest, CountsIncludeWhatLeveledEntriesCalculate) {
  TestLevItem loot;
  loot.SetFormID(0x970, false);
  // The arguments are level, count and item. Below level 10 a pick gives 3 apples; from level 10
  // on, the dagger entry takes over and the apple entry is passed by.
  loot.List().AddEntry(1, 3, m_apple.get(), nullptr);
  loot.List().AddEntry(10, 1, m_dagger.get(), nullptr);
  m_chest.Items().AddItem(m_apple.get(), 2, nullptr);
  m_chest.Items().AddItem(&loot, 2, nullptr);
  struct Case {
    uint16_t level;
    int32_t apples;
    int32_t daggers;
  };
  // Up to level 9: 2 own apples + 2 lists * 3 = 8. From level 10: 2 apples and 2 daggers.
  for (const Case c : {Case{1, 8, 0}, Case{5, 8, 0}, Case{10, 2, 2}, Case{50, 2, 2}}) {
    QRNContainer preview;
    m_chest.Items().AddCalculatedItems(c.level, preview);
    EXPECT_EQ(preview.CountItem(m_apple.get()), c.apples) << c.level;
    EXPECT_EQ(preview.CountItem(m_dagger.get()), c.daggers) << c.level;
    // The leveled list is replaced by its results and does not appear itself.
    EXPECT_FALSE(preview.HasItem(&loot));

    QRNContainer target;
    // Must give the same items as the preview, here added to another container.
    m_chest.Items().AddItemsToTarget(&target, c.level, nullptr);
    EXPECT_EQ(target.CountItem(m_apple.get()), c.apples) << c.level;
    EXPECT_EQ(target.CountItem(m_dagger.get()), c.daggers) << c.level;
  }
  // Now both entries qualify at level 10 and the picks may vary. Two picks give either 3 apples or
  // 1 dagger, so weighing a dagger as 3 makes the sum 2 + 2 * 3 = 8 whatever comes up.
  loot.List().SetCalculateFromAllLevels(true);
  QRNContainer allLevels;
  m_chest.Items().AddCalculatedItems(10, allLevels);
  EXPECT_EQ(allLevels.CountItem(m_apple.get()) + allLevels.CountItem(m_dagger.get()) * 3, 8);
}

TEST_F(QRNContainerTest, RemoveReferencesDropsEntriesAndOwners) {
  ContainerItemExtra owned;
  owned.SetOwnerKeepRank(&m_faction);
  m_chest.Items().AddItem(m_apple.get(), 1, &owned);
  m_chest.Items().AddItem(m_bread.get(), 1, nullptr);
  m_chest.Items().RemoveComponentReferences(&m_faction);
  // Losing its owner does not cost an item its entry or its extra data. The apple is at index 1
  // because the bread was added in front.
  EXPECT_EQ(m_chest.Items().GetEntry(1)->m_extra->GetOwner(), nullptr);
  m_chest.Items().RemoveComponentReferences(m_bread.get());
  EXPECT_EQ(Items(m_chest.Items()), std::vector<QRNForm*>{m_apple.get()});
  m_chest.Items().ReplaceItem(m_apple.get(), m_dagger.get());
  // ReplaceItem swaps the form and keeps the count.
  EXPECT_EQ(m_chest.Items().CountItem(m_dagger.get()), 1);
}

TEST_F(QRNContainerTest, InventoryItemTypes) {
  const uint8_t items[] = {23, 26, 27, 30, 31, 32, 33, 41, 42, 45, 46, 48, 49, 52, 53};
  int count = 0;
  // Counting over the whole range of types makes sure that no type beyond the fifteen listed is
  // accepted.
  for (uint32_t type = 0; type < kFormTypeCount; ++type) count += IsInventoryItemType(uint8_t(type)) ? 1 : 0;
  EXPECT_EQ(count, 15);
  for (uint8_t type : items) EXPECT_TRUE(IsInventoryItemType(type)) << int(type);
  EXPECT_TRUE(IsInventoryItem(m_apple.get()));
  EXPECT_FALSE(IsInventoryItem(&m_faction));
}

TEST_F(QRNContainerTest, DialogNeedsTheListControl) {
  HWND dialog = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
  EXPECT_FALSE(m_chest.Items().ValidateComponentDialog(dialog));
  EXPECT_EQ(m_reports.Count("Dialog box missing IDC_CONTAINER control for QRNContainer form component.",
                            int(WarningCategory::Editor)),
            1);
  // SysListView32 is the class name of the Windows list view. The control ID goes in the menu
  // argument, where validation looks it up.
  CreateWindowExA(0, "SysListView32", "", WS_CHILD, 0, 0, 50, 20, dialog,
                  reinterpret_cast<HMENU>(intptr_t(QRNContainer::kListControl)), nullptr, nullptr);
  EXPECT_TRUE(m_chest.Items().ValidateComponentDialog(dialog));
  DestroyWindow(dialog);
}

}  // namespace
