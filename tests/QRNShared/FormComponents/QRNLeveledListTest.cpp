/*
 * Tests leveled lists from storage to calculation: sorted insertion, chunk saving and loading, ID
 * resolution and cycle removal in InitItem, then random picks, evaluation with nested lists,
 * copying and text output. Loaded entries hold IDs until InitItem resolves them or drops them with
 * a warning, so the load tests call it before they look at forms. Evaluate adds its results to a
 * CalculatedObjectList, while PickEntry hands back a single form, count and extra. Random
 * behaviour is checked by repeating draws from a shared generator that is seeded for each test.
 * CompareComponent returns true when lists differ.
 */
#include "QRNShared/FormComponents/QRNLeveledList.h"

#include "FormComponentTestSupport.h"
#include "QRNShared/QRNForms/Gameplay/QRNGlobal.h"
#include "QXCore/QXRandomNumberGenerator.h"
#include "QXCore/QXString.h"

#include <set>
#include <vector>

namespace {

class QRNLeveledListTest : public ::testing::Test {
 protected:
  // Read when the fixture is constructed, before a test can replace the function, so that TearDown
  // can put the same one back. The function is set statically and applies to every list.
  const QRNLeveledList::GlobalValueFunction m_installedGlobalValue = QRNLeveledList::GetGlobalValueFunction();
  void SetUp() override {
    m_folder.Write("Data/.keep", "");
    m_apple = MakeItem(kFormTypeMISC, 0x900, "Apple");
    m_bread = MakeItem(kFormTypeMISC, 0x901, "Bread");
    m_cheese = MakeItem(kFormTypeMISC, 0x902, "Cheese");
    m_dagger = MakeItem(kFormTypeWEAP, 0x903, "Dagger");
    m_list.SetFormID(0x990, false);
    m_list.SetEditorID("LootList");
    // The generator is shared by the whole process. A fixed seed makes the draws of each test
    // repeatable, whatever ran before it.
    GetSharedRandomNumberGenerator().Seed(20260101);
  }
  // Undoes the changes to static state: the replaced global value function, the byte order of
  // saves and the record buffer.
  void TearDown() override {
    QRNLeveledList::SetGlobalValueFunction(m_installedGlobalValue);
    SetByteSwappedSave(false);
    QRNRecordBuffer::Free();
  }

  // The indices of the entries that PickEntry chose over many draws (-1 = nothing).
  std::set<int> PickedIndices(QRNLeveledList& list, uint16_t level, uint32_t mode) {
    std::set<int> picked;
    for (int i = 0; i < 300; ++i) {
      QRNForm* form = nullptr;
      uint16_t count = 0;
      ContainerItemExtra* extra = nullptr;
      list.PickEntry(level, false, mode, 1, form, count, extra);
      // Stays -1 when the pick yields no form, which is how "nothing chosen" gets into the set.
      int index = -1;
      for (uint32_t e = 0; e < list.GetEntryCount(); ++e) {
        if (form != nullptr && list.GetEntry(e).m_form == form) index = int(e);
      }
      picked.insert(index);
    }
    return picked;
  }

  TemporaryWorkingFolder m_folder;
  ReportCapture m_reports;
  DataHandlerScope m_handler{0x800};
  std::unique_ptr<QRNBoundObject> m_apple, m_bread, m_cheese, m_dagger;
  // Declared last and so destroyed first, while the items its entries point to still exist.
  TestLevItem m_list;
};

// Levels 5, 1, 5, 3 must end up as 1, 3, 5, 5. Cheese shares level 5 with Apple and goes behind it
// because it was added later.
TEST_F(QRNLeveledListTest, AddEntryKeepsLevelOrderWithEqualLevelsInAddedOrder) {
  QRNLeveledList& list = m_list.List();
  list.AddEntry(5, 1, m_apple.get(), nullptr);
  list.AddEntry(1, 1, m_bread.get(), nullptr);
  list.AddEntry(5, 1, m_cheese.get(), nullptr);
  list.AddEntry(3, 1, m_dagger.get(), nullptr);
  ASSERT_EQ(list.GetEntryCount(), 4u);
  const QRNForm* expected[] = {m_bread.get(), m_dagger.get(), m_apple.get(), m_cheese.get()};
  const uint16_t levels[] = {1, 3, 5, 5};
  for (uint32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(list.GetEntry(i).m_form, expected[i]) << i;
    EXPECT_EQ(list.GetEntry(i).m_level, levels[i]) << i;
  }
}

TEST_F(QRNLeveledListTest, AddEntryRefusesTheEntryAfterTheLast) {
  QRNLeveledList& list = m_list.List();
  // Fills the list to its limit of 255, the highest count that the single-byte LLCT chunk can
  // hold. The next call must return null, leave the list unchanged and report once.
  for (uint32_t i = 0; i < QRNLeveledList::kMaxEntries; ++i) ASSERT_NE(list.AddEntry(1, 1, m_apple.get(), nullptr), nullptr);
  EXPECT_EQ(list.AddEntry(1, 1, m_bread.get(), nullptr), nullptr);
  EXPECT_EQ(list.GetEntryCount(), QRNLeveledList::kMaxEntries);
  EXPECT_EQ(m_reports.Count("already holds 255 entries"), 1);
}

// The expected bytes pin the chunk order: LVLD, LVLF, the optional LVLG, LLCT, then one LVLO per
// entry, followed by its COED if it has one. An LVLO takes 12 bytes: level, two zero bytes, form
// ID, count, two zero bytes.
TEST_F(QRNLeveledListTest, SaveWritesTheSubRecordsByteExact) {
  QRNGlobal global;
  global.SetFormID(0x950, false);
  struct Case {
    const char* name;
    std::function<void(QRNLeveledList&)> setup;
    bool swapped;
    std::string expected;
  };
  // Shared by the plain and the swapped case, so both describe the same list and differ only in
  // byte order.
  auto withEntries = [&](QRNLeveledList& list) {
    list.SetLVLD(25);
    list.SetFlags(QRNLeveledList::kUseAll | QRNLeveledList::kSpecialLoot);
    list.SetChanceNoneGlobal(&global);
    list.AddEntry(3, 2, m_apple.get(), nullptr);
    auto extra = std::make_unique<ContainerItemExtra>();
    extra->SetItemCondition(0.5f);
    list.AddEntry(7, 1, m_dagger.get(), std::move(extra));
    list.AddEntry(9, 4, m_bread.get(), std::make_unique<ContainerItemExtra>());  // default: no COED
  };
  // An empty list still writes LVLD and LVLF but neither LLCT nor LVLG. The zero flag byte is
  // built with std::string(1, '\0') because a "\0" literal converted to std::string would be
  // empty. The single-byte chunks are the same in both byte orders; only the wider values and the
  // chunk framing go through SwappedBytes.
  const Case cases[] = {
      {"empty list", [](QRNLeveledList& list) { list.SetLVLD(10); },
       false, Bytes().Chunk("LVLD", "\x0A").Chunk("LVLF", std::string(1, '\0')).Get()},
      {"entries, global and extra", withEntries, false,
       Bytes()
           .Chunk("LVLD", "\x19")
           .Chunk("LVLF", "\x0C")
           .Chunk("LVLG", Bytes().U32(0x950).Get())
           .Chunk("LLCT", "\x03")
           .Chunk("LVLO", Bytes().U16(3).U16(0).U32(0x900).U16(2).U16(0).Get())
           .Chunk("LVLO", Bytes().U16(7).U16(0).U32(0x903).U16(1).U16(0).Get())
           .Chunk("COED", Bytes().U32(0).U32(0).U32(FloatBits(0.5f)).Get())
           .Chunk("LVLO", Bytes().U16(9).U16(0).U32(0x901).U16(4).U16(0).Get())
           .Get()},
      {"byte-swapped", withEntries, true,
       SwappedBytes()
           .Chunk("LVLD", "\x19")
           .Chunk("LVLF", "\x0C")
           .Chunk("LVLG", SwappedBytes().U32(0x950).Get())
           .Chunk("LLCT", "\x03")
           .Chunk("LVLO", SwappedBytes().U16(3).U16(0).U32(0x900).U16(2).U16(0).Get())
           .Chunk("LVLO", SwappedBytes().U16(7).U16(0).U32(0x903).U16(1).U16(0).Get())
           .Chunk("COED", SwappedBytes().U32(0).U32(0).U32(FloatBits(0.5f)).Get())
           .Chunk("LVLO", SwappedBytes().U16(9).U16(0).U32(0x901).U16(4).U16(0).Get())
           .Get()},
  };
  for (const Case& c : cases) {
    TestLevItem form;
    c.setup(form.List());
    EXPECT_EQ(SavedChunks([&] { form.List().SaveLeveledList(); }, c.swapped), c.expected) << c.name;
    form.List().SetChanceNoneGlobal(nullptr);
  }
}

TEST_F(QRNLeveledListTest, LoadRoundTripsAndResolvesInBothByteOrders) {
  for (const bool swapped : {false, true}) {
    TestLevItem source;
    source.List().SetLVLD(40);
    source.List().SetFlags(QRNLeveledList::kCalculateFromAllLevels);
    source.List().AddEntry(2, 3, m_apple.get(), nullptr);
    auto extra = std::make_unique<ContainerItemExtra>();
    extra->SetItemCondition(0.25f);
    source.List().AddEntry(6, 1, m_dagger.get(), std::move(extra));
    // The byte order used for saving must be passed to LoadChunks as well, or the chunks would be
    // read in the wrong order.
    const std::string saved = SavedChunks([&] { source.List().SaveLeveledList(); }, swapped);

    TestLevItem loaded;
    LoadChunks(m_folder, "LVLI", saved, [&](QRNFile* file) { EXPECT_TRUE(loaded.List().LoadChunk(file)); }, swapped);
    // Turns the loaded IDs back into form pointers. Before that, the entries could not match those
    // of the source list.
    loaded.List().InitItem(&m_list);
    EXPECT_FALSE(loaded.List().CompareComponent(&source.List())) << swapped;
    ASSERT_EQ(loaded.List().GetEntryCount(), 2u);
    EXPECT_EQ(loaded.List().GetEntry(1).m_extra->GetItemCondition(), 0.25f);
  }
  EXPECT_TRUE(m_reports.m_reports.empty());
}

TEST_F(QRNLeveledListTest, LoadFillsReservedEntriesThenInsertsLowerLevelsInFront) {
  // LLCT reserves three empty slots. Levels 5 and 9 fill the first two; level 2 is lower than both
  // and is inserted in front, which makes four entries: 2, 5, 9 and the empty slot. The leading
  // COED has no entry to belong to and must leave no trace.
  const std::string chunks = Bytes()
                                 .Chunk("COED", Bytes().U32(0).U32(0).U32(FloatBits(0.5f)).Get())  // no LVLO yet
                                 .Chunk("LLCT", "\x03")
                                 .Chunk("LVLO", Bytes().U16(5).U16(0).U32(0x900).U16(1).U16(0).Get())
                                 .Chunk("LVLO", Bytes().U16(9).U16(0).U32(0x901).U16(1).U16(0).Get())
                                 .Chunk("COED", Bytes().U32(0).U32(0).U32(FloatBits(0.75f)).Get())
                                 .Chunk("LVLO", Bytes().U16(2).U16(0).U32(0x902).U16(1).U16(0).Get())
                                 .Get();
  QRNLeveledList& list = m_list.List();
  LoadChunks(m_folder, "LVLI", chunks, [&](QRNFile* file) { list.LoadChunk(file); });
  ASSERT_EQ(list.GetEntryCount(), 4u);  // two reserved slots filled, one left, one inserted in front
  EXPECT_EQ(list.GetEntry(0).m_level, 2);
  EXPECT_EQ(list.GetEntry(1).m_level, 5);
  EXPECT_EQ(list.GetEntry(2).m_level, 9);
  // The COED with 0.75 belongs to the entry loaded just before it, level 9. That entry was at
  // index 1 then and moved to 2, with its extra, when level 2 was inserted.
  ASSERT_NE(list.GetEntry(2).m_extra, nullptr);
  EXPECT_EQ(list.GetEntry(2).m_extra->GetItemCondition(), 0.75f);
  EXPECT_EQ(list.GetEntry(1).m_extra, nullptr);
  list.InitItem(&m_list);
  ASSERT_EQ(list.GetEntryCount(), 3u);  // the unfilled reserved slot goes silently
  EXPECT_EQ(list.GetEntry(0).m_form, m_cheese.get());
  EXPECT_EQ(list.GetEntry(1).m_form, m_apple.get());
  EXPECT_EQ(list.GetEntry(2).m_form, m_bread.get());
  EXPECT_TRUE(m_reports.m_reports.empty());
}

TEST_F(QRNLeveledListTest, BadSizesAreReportedAndNeverReadPast) {
  struct Case {
    const char* name;
    std::string chunks;
    uint32_t entries;
    uint8_t chanceNone;
    const char* report;
  };
  // Data that is too short is skipped whole, so an 8-byte LVLO adds no entry. Data that is too
  // long is read up to the expected size: a 16-byte LVLO still gives one entry, and a 2-byte LVLD
  // gives its first byte, 7.
  const Case cases[] = {
      {"short LVLO skipped", Bytes().Chunk("LVLO", Bytes().U16(5).U16(0).U32(0x900).Get()).Get(), 0, 0,
       "LVLO of form (00000990) has 8 bytes instead of 12 and is skipped."},
      {"long LVLO clipped",
       Bytes().Chunk("LVLO", Bytes().U16(5).U16(0).U32(0x900).U16(1).U16(0).U32(7).Get()).Get(), 1, 0,
       "LVLO of form (00000990) has 16 bytes instead of 12; the rest is ignored."},
      {"empty LVLD skipped", Bytes().Chunk("LVLD", "").Get(), 0, 0, "LVLD of form (00000990) has 0 bytes"},
      {"long LVLD clipped", Bytes().Chunk("LVLD", "\x07\x09").Get(), 0, 7, "LVLD of form (00000990) has 2 bytes"},
  };
  for (const Case& c : cases) {
    m_reports.m_reports.clear();
    TestLevItem form;
    form.List().InitComponent();
    LoadChunks(m_folder, "LVLI", c.chunks, [&](QRNFile* file) { form.List().LoadChunk(file); });
    EXPECT_EQ(form.List().GetEntryCount(), c.entries) << c.name;
    EXPECT_EQ(form.List().GetChanceNone(), c.chanceNone) << c.name;
    // Each wrong size must be reported exactly once; the list is cleared at the top of the loop,
    // so earlier cases do not count.
    EXPECT_EQ(m_reports.Count(c.report, int(WarningCategory::MasterFile)), 1) << c.name;
  }
}

TEST_F(QRNLeveledListTest, InitItemDropsUnresolvedEntriesAndGlobalsWithWarnings) {
  QRNLeveledList& list = m_list.List();
  list.AddEntry(1, 1, IDAsForm(0x900), nullptr);
  list.AddEntry(2, 1, IDAsForm(0x7777), nullptr);
  // 0x901 is Bread, so the ID can be found, but a form of the wrong type must be dropped just like
  // an unknown ID.
  list.SetChanceNoneGlobal(IDAsForm(0x901));  // a form, but no global variable
  list.InitItem(&m_list);
  ASSERT_EQ(list.GetEntryCount(), 1u);
  EXPECT_EQ(list.GetEntry(0).m_form, m_apple.get());
  EXPECT_EQ(list.GetChanceNoneGlobal(), nullptr);
  EXPECT_EQ(m_reports.Count("Unable to find Leveled Object Form (00007777) for owner object \"LootList\".",
                            int(WarningCategory::MasterFile)), 1);
  EXPECT_EQ(m_reports.Count("Unable to find Leveled Chance Global (00000901) for owner object \"LootList\"."), 1);
  ASSERT_NE(m_apple->GetUsers(), nullptr);
  // Resolving the entry also registers a user on Apple, exactly once.
  EXPECT_EQ(m_apple->GetUserCount(), 1u);

  // The remaining two wordings of the warning: a null owner is "unknown", and an owner without an
  // editor ID is named by its form ID.
  TestLevItem unowned;
  unowned.List().AddEntry(1, 1, IDAsForm(0x7778), nullptr);
  unowned.List().InitItem(nullptr);
  EXPECT_EQ(m_reports.Count("Unable to find Leveled Object Form (00007778) for unknown owner."), 1);
  TestLevItem noEditorID;
  noEditorID.SetFormID(0x991, false);
  noEditorID.List().AddEntry(1, 1, IDAsForm(0x7779), nullptr);
  noEditorID.List().InitItem(&noEditorID);
  EXPECT_EQ(m_reports.Count("Unable to find Leveled Object Form (00007779) for owner object (00000991)."), 1);
}

// A loaded entry that would make the list hold itself (directly or through
// another list) is dropped at initialisation with a warning naming both lists.
TEST_F(QRNLeveledListTest, LoadedNestingCyclesAreDroppedWithAWarningNamingBothLists) {
  TestLevItem inner;
  inner.SetFormID(0x992, false);
  inner.SetEditorID("InnerList");
  inner.List().AddEntry(1, 1, &m_list, nullptr);  // resolved already: InnerList holds LootList
  // A separate list that only produces the chunks. It holds InnerList, LootList and Apple without
  // being part of a cycle; the cycles arise when its entries are loaded into LootList.
  TestLevItem source;
  source.List().AddEntry(1, 1, &inner, nullptr);
  source.List().AddEntry(2, 1, &m_list, nullptr);
  source.List().AddEntry(3, 1, m_apple.get(), nullptr);
  const std::string saved = SavedChunks([&] { source.List().SaveLeveledList(); }, false);

  LoadChunks(m_folder, "LVLI", saved, [&](QRNFile* file) { EXPECT_TRUE(m_list.List().LoadChunk(file)); }, false);
  // The cycle check happens here, once the IDs are resolved. InnerList is refused because it
  // already leads back to LootList, LootList because it would hold itself, and only Apple stays.
  m_list.List().InitItem(&m_list);
  ASSERT_EQ(m_list.List().GetEntryCount(), 1u);
  EXPECT_EQ(m_list.List().GetEntry(0).m_form, m_apple.get());
  EXPECT_EQ(m_reports.Count("Leveled list 'LootList' cannot hold 'InnerList': 'InnerList' holds 'LootList', directly "
                            "or through other leveled lists."),
            1);
  EXPECT_EQ(m_reports.Count("Leveled list 'LootList' cannot hold 'LootList': 'LootList' holds 'LootList', directly "
                            "or through other leveled lists."),
            1);
}

// Should a cycle be there anyway (made in code), a calculation still ends.
TEST_F(QRNLeveledListTest, EvaluationOfACycleStopsAtTheDepthBound) {
  // The two lists hold each other, and with use all on both, evaluation keeps descending from one
  // into the other until the depth limit of 64 stops it with a report. Apple must still come out,
  // since reaching the limit ends the descent and not the whole calculation.
  TestLevItem inner;
  inner.SetFormID(0x992, false);
  inner.List().AddEntry(1, 1, &m_list, nullptr);
  m_list.List().AddEntry(1, 1, &inner, nullptr);
  m_list.List().AddEntry(1, 1, m_apple.get(), nullptr);
  m_list.List().SetUseAll(true);
  inner.List().SetUseAll(true);
  CalculatedObjectList results;
  m_list.List().Evaluate(1, 1, results, 0, 1);
  ASSERT_FALSE(results.empty());
  EXPECT_EQ(results[0].m_form, m_apple.get());
  EXPECT_GE(m_reports.Count("Leveled lists nested deeper than 64; the calculation stops there."), 1);
  QRNForm* form = nullptr;
  uint16_t count = 0;
  ContainerItemExtra* extra = nullptr;
  inner.List().SetUseAll(false);
  // Index 1 is Apple: both entries have level 1 and it was added second. Without it each list
  // holds only the other, so the pick has no item to find and must come back with a null form once
  // it stops.
  m_list.List().RemoveEntry(&m_list.List().GetEntry(1));
  m_list.List().PickEntry(1, true, 0, 1, form, count, extra);  // ends too
  EXPECT_EQ(form, nullptr);
}

// The levels are listed in ascending order because AddEntry sorts and the expected indices refer
// to the sorted list. The expected set is exact: each index in it must be drawn at least once, and
// no other may appear.
struct PickCase {
  const char* name;
  std::vector<uint16_t> levels;
  uint8_t flags;
  int32_t difference;
  uint32_t mode;
  uint16_t target;
  std::set<int> expected;  // entry indices; -1 = nothing chosen
};

// By default the group is the highest level not above the target: for 7 among 1, 1, 5, 10 that is
// 5, index 2. With the all-levels flag, every nonzero level up to the target qualifies, so 1 and 5
// do; a difference of 3 then excludes 1, which is 6 below 7. Mode 1 acts as if that flag were set.
// Mode 2 goes up when the target lies below every entry, so target 3 reaches both entries of level
// 5.
TEST_F(QRNLeveledListTest, PickEntryChoosesFromTheRightGroupAtEachLevel) {
  const PickCase cases[] = {
      {"default, target 7", {1, 1, 5, 10}, 0, 0, 0, 7, {2}},
      {"default, target 10", {1, 1, 5, 10}, 0, 0, 0, 10, {3}},
      {"default, target 1", {1, 1, 5, 10}, 0, 0, 0, 1, {0, 1}},
      {"default, below every level", {3, 5}, 0, 0, 0, 2, {-1}},
      {"all levels, no difference", {1, 5, 10}, QRNLeveledList::kCalculateFromAllLevels, 0, 0, 7, {0, 1}},
      {"all levels, difference 3", {1, 5, 10}, QRNLeveledList::kCalculateFromAllLevels, 3, 0, 7, {1}},
      {"mode 1 ignores the flag", {1, 5, 10}, 0, 0, 1, 7, {0, 1}},
      {"mode 2 rounds up", {5, 5, 10}, 0, 0, 2, 3, {0, 1}},
      {"level 0 entries are never chosen", {0, 0, 4}, 0, 0, 0, 6, {2}},
      {"only level 0 entries", {0, 0}, 0, 0, 0, 6, {-1}},
  };
  // Four different forms, since PickedIndices identifies entries by form. A case can therefore
  // have at most four levels.
  QRNForm* forms[] = {m_apple.get(), m_bread.get(), m_cheese.get(), m_dagger.get()};
  for (const PickCase& c : cases) {
    TestLevItem form;
    // The level difference is set on the owning form and not on the list.
    form.m_levelDifference = c.difference;
    form.List().SetFlags(c.flags);
    for (size_t i = 0; i < c.levels.size(); ++i) form.List().AddEntry(c.levels[i], 1, forms[i], nullptr);
    EXPECT_EQ(PickedIndices(form.List(), c.target, c.mode), c.expected) << c.name;
  }
}

TEST_F(QRNLeveledListTest, ChanceNoneComesFromTheValueOrTheGlobal) {
  QRNLeveledList& list = m_list.List();
  list.AddEntry(1, 1, m_apple.get(), nullptr);
  // A chance of 100 must suppress each of the 300 draws, and a chance of 0 none of them.
  list.SetLVLD(100);
  EXPECT_EQ(PickedIndices(list, 1, 0), std::set<int>{-1});
  list.SetLVLD(0);
  EXPECT_EQ(PickedIndices(list, 1, 0), std::set<int>{0});

  QRNGlobal global;
  global.SetFormID(0x951, false);
  list.SetChanceNoneGlobal(&global);
  // With a global set, its value replaces the stored LVLD, which is 0 here. 300.9 is cut to 300
  // and then to its low byte, 300 - 256 = 44. The next value, 1.0e20, is beyond any integer type
  // and must give 0.
  QRNLeveledList::SetGlobalValueFunction([](const QRNForm*) { return 300.9f; });
  EXPECT_EQ(list.GetChanceNone(), 44);  // low 8 bits of 300
  QRNLeveledList::SetGlobalValueFunction([](const QRNForm*) { return 1.0e20f; });
  EXPECT_EQ(list.GetChanceNone(), 0);
  // The global is local to this test and is destroyed before m_list, so the list has to let go of
  // it first.
  list.SetChanceNoneGlobal(nullptr);
}

TEST_F(QRNLeveledListTest, EvaluateTreatsLevelZeroAsOne) {
  QRNLeveledList& list = m_list.List();
  list.AddEntry(1, 1, m_apple.get(), nullptr);
  list.AddEntry(5, 1, m_bread.get(), nullptr);
  // Level 0 is below both entries and would match neither. Treated as 1, it matches Apple alone,
  // and the repetition would expose a stray pick of Bread at level 5.
  for (int i = 0; i < 20; ++i) {
    CalculatedObjectList results;
    list.Evaluate(0, 1, results, 0, 1);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].m_form, m_apple.get());
  }
  CalculatedObjectList none;
  // Level 5 would match Bread, so the empty result comes from the requested count of 0.
  list.Evaluate(5, 0, none, 0, 1);
  EXPECT_TRUE(none.empty());
}

TEST_F(QRNLeveledListTest, UseAllMultipliesEveryEntryOrYieldsNothing) {
  QRNLeveledList& list = m_list.List();
  list.SetUseAll(true);
  list.AddEntry(1, 3, m_apple.get(), nullptr);
  list.AddEntry(20, 1, m_bread.get(), nullptr);  // the level does not matter with use all
  CalculatedObjectList results;
  // Each entry's count is multiplied by the requested 2: 3 * 2 = 6 Apples and 1 * 2 = 2 Breads,
  // although Bread's level 20 is far above the requested 1.
  list.Evaluate(1, 2, results, 0, 1);
  ASSERT_EQ(results.size(), 2u);
  EXPECT_EQ(results[0].m_form, m_apple.get());
  EXPECT_EQ(results[0].m_count, 6);
  EXPECT_EQ(results[1].m_form, m_bread.get());
  EXPECT_EQ(results[1].m_count, 2);

  // The chance of nothing applies to use all as well: at 100 no entry gets through.
  list.SetLVLD(100);
  CalculatedObjectList nothing;
  list.Evaluate(1, 2, nothing, 0, 1);
  EXPECT_TRUE(nothing.empty());
}

TEST_F(QRNLeveledListTest, CalculateForEachItemPicksEveryTimeWithoutMultiplying) {
  QRNLeveledList& list = m_list.List();
  list.AddEntry(1, 1, m_apple.get(), nullptr);
  list.AddEntry(1, 1, m_bread.get(), nullptr);
  bool mixed = false;
  // With the flag, a count of 3 means three separate picks, and equal items are merged, so a run
  // gives one or two results that add up to 3. If both items are equally likely, a run gives a
  // single kind one time in four, so only the 30 runs together can be expected to show a mixture.
  // Without the flag, one pick is made and its count multiplied by 3.
  for (int run = 0; run < 30; ++run) {
    CalculatedObjectList each;
    list.SetCalculateForEachItem(true);
    list.Evaluate(1, 3, each, 0, 1);
    int32_t total = 0;
    for (const CalculatedObject& item : each) total += item.m_count;
    EXPECT_EQ(total, 3);
    mixed = mixed || each.size() == 2;

    CalculatedObjectList once;
    list.SetCalculateForEachItem(false);
    list.Evaluate(1, 3, once, 0, 1);
    ASSERT_EQ(once.size(), 1u);
    EXPECT_EQ(once[0].m_count, 3);
  }
  EXPECT_TRUE(mixed);
}

TEST_F(QRNLeveledListTest, NestedListsAreCalculatedAndCountsMultiply) {
  TestLevItem inner;
  inner.SetFormID(0x992, false);
  inner.List().AddEntry(1, 2, m_apple.get(), nullptr);
  inner.List().AddEntry(8, 5, m_bread.get(), nullptr);
  QRNLeveledList& outer = m_list.List();
  outer.AddEntry(1, 3, &inner, nullptr);
  // The level is handed down to the inner list: 1 reaches only Apple, while 10 reaches Bread at
  // level 8. The counts of both lists and the request multiply, giving 2 * 3 * 2 = 12 and 5 * 3 *
  // 2 = 30.
  const std::pair<uint16_t, QRNForm*> levels[] = {{1, m_apple.get()}, {10, m_bread.get()}};
  for (const auto& [level, expected] : levels) {
    CalculatedObjectList results;
    outer.Evaluate(level, 2, results, 0, 1);
    ASSERT_EQ(results.size(), 1u) << level;
    EXPECT_EQ(results[0].m_form, expected);
    EXPECT_EQ(results[0].m_count, (level == 1 ? 2 : 5) * 3 * 2);
  }
  QRNForm* form = nullptr;
  uint16_t count = 0;
  ContainerItemExtra* extra = nullptr;
  // Passing true makes the pick go on into the nested list, so it returns Bread and not the inner
  // list itself. The count is 5 * 3 * 1 = 15.
  outer.PickEntry(10, true, 0, 1, form, count, extra);
  EXPECT_EQ(form, m_bread.get());
  EXPECT_EQ(count, 15);
}

TEST_F(QRNLeveledListTest, ResultsWithDifferentExtrasStaySeparate) {
  CalculatedObjectList results;
  ContainerItemExtra damaged;
  damaged.SetItemCondition(0.5f);
  // Results merge only when both form and extra match. The distinct powers of two show which calls
  // were added together: 1 + 4 = 5 without an extra, 2 + 8 = 10 with the damaged one.
  QRNLeveledList::AddCalculatedObject(results, m_dagger.get(), 1, nullptr);
  QRNLeveledList::AddCalculatedObject(results, m_dagger.get(), 2, &damaged);
  QRNLeveledList::AddCalculatedObject(results, m_dagger.get(), 4, nullptr);
  QRNLeveledList::AddCalculatedObject(results, m_dagger.get(), 8, &damaged);
  ASSERT_EQ(results.size(), 2u);
  EXPECT_EQ(results[0].m_count, 5);
  EXPECT_EQ(results[1].m_count, 10);
  EXPECT_EQ(results[1].m_extra.GetItemCondition(), 0.5f);
}

TEST_F(QRNLeveledListTest, CopyCompareAndRemoveReferences) {
  QRNLeveledList& list = m_list.List();
  list.SetLVLD(30);
  list.SetFlags(QRNLeveledList::kCalculateForEachItem);
  list.AddEntry(1, 2, m_apple.get(), nullptr);
  auto extra = std::make_unique<ContainerItemExtra>();
  extra->SetItemCondition(0.5f);
  list.AddEntry(4, 1, m_dagger.get(), std::move(extra));
  list.AddEntry(6, 1, m_bread.get(), std::make_unique<ContainerItemExtra>());

  TestLevItem copy;
  copy.SetFormID(0x993, false);
  copy.List().CopyComponent(&list);
  // Equal even though the source's third entry has a default extra and the copy has none: the
  // comparison treats the two as the same.
  EXPECT_FALSE(copy.List().CompareComponent(&list));
  EXPECT_EQ(copy.List().GetEntry(2).m_extra, nullptr);  // a default extra is not copied
  // Both lists hold Apple but it counts one user, so AddEntry and CopyComponent do not both
  // register one.
  EXPECT_EQ(m_apple->GetUserCount(), 1u);
  copy.List().GetEntry(0).m_count = 3;
  EXPECT_TRUE(copy.List().CompareComponent(&list));
  // Comparing with null counts as a difference.
  EXPECT_TRUE(copy.List().CompareComponent(nullptr));

  // Removes the whole entry, not just its form pointer, so Bread moves up from index 2 to index 1.
  list.RemoveComponentReferences(m_dagger.get());
  ASSERT_EQ(list.GetEntryCount(), 2u);
  EXPECT_EQ(list.GetEntry(1).m_form, m_bread.get());
}

TEST_F(QRNLeveledListTest, EntriesTextAndExportColumn) {
  char text[64];
  m_list.List().GetEntriesText(text, sizeof text);
  EXPECT_STREQ(text, "-NONE-");
  m_list.List().AddEntry(1, 2, m_apple.get(), nullptr);
  m_list.List().AddEntry(3, 1, m_bread.get(), nullptr);
  m_list.List().GetEntriesText(text, sizeof text);
  EXPECT_STREQ(text, "Apple - 1 (2), Bread - 3 (1)");
  // The full text needs 28 characters plus the terminator. With 20 bytes, the second entry is left
  // out entirely, together with its separator, and not cut in the middle.
  char small[20];
  m_list.List().GetEntriesText(small, sizeof small);
  EXPECT_STREQ(small, "Apple - 1 (2)");
  QXString line;
  QRNLeveledList::WriteExportColumn(line, nullptr, true);
  QRNLeveledList::WriteExportColumn(line, nullptr, false);
  QRNLeveledList::WriteExportColumn(line, &m_list.List(), false);
  // One column for each call, closed by a tab: the title, an empty column for the null list, then
  // the entries text.
  EXPECT_STREQ(line.c_str(), "Leveled List\t\tApple - 1 (2), Bread - 3 (1)\t");
}

}  // namespace
