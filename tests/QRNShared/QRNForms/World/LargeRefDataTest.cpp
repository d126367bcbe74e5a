// The large reference data of a worldspace (RNAM): the sub-record table of
// sizes and counts, merging and duplicates, the large-reference test, the
// rebuild over a world's cells, the save before a check-in, and the check
// after a plugin is loaded.

#include "QRNShared/QRNForms/World/VLTLargeRefData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/ExtraData/ExtraPrimitive.h"
#include "QRNShared/QRNForms/FormOperationsTestSupport.h"
#include "QRNShared/QRNForms/Objects/QRNObjectSTAT.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"

namespace {

using Entries = std::vector<std::pair<uint32_t, uint32_t>>;

// A cell that has no table entry gives the same empty list as a cell listed without references.
// The order of the entries is kept, so comparisons against the result also check the order.
Entries EntriesOf(const VLTLargeRefData& data, uint32_t cellKey) {
  Entries out;
  if (const VLTLargeRefData::EntryArray* entries = data.GetEntries(cellKey)) {
    for (const VLTLargeRefData::Entry& entry : *entries) out.emplace_back(entry.m_referenceID, entry.m_ownCellKey);
  }
  return out;
}

// An RNAM of the words given, in the byte order.
std::string Rnam(bool swap, const std::vector<uint32_t>& words) {
  // In a swapped record the sub-record header is reversed as well as the words, so the chunk is
  // built with the same helper as its payload.
  if (swap) {
    record_test::SwappedBytes data;
    for (uint32_t word : words) data.U32(word);
    return record_test::SwappedBytes().Chunk("RNAM", data).Get();
  }
  Bytes data;
  for (uint32_t word : words) data.U32(word);
  return Bytes().Chunk("RNAM", data.Get()).Get();
}

// Loads every RNAM of a WRLD record holding the chunks into data; the number refused.
int LoadAll(VLTLargeRefData& data, const std::string& chunks, bool swap) {
  // Chunks pile up in data, so a caller can load several RNAMs, or load on top of what is there. A
  // refused chunk is only counted, and the loading goes on to the next one.
  TemporaryWorkingFolder folder;
  int refused = 0;
  record_test::LoadChunks(folder, "WRLD", chunks, [&](QRNFile* file) {
    if (file->GetChunkType() == MakeChunkID("RNAM") && !data.Load(file)) ++refused;
  }, swap);
  return refused;
}

// Only the x axis has an extent, so the bound radius equals halfSize: 1024 gives bounds of
// -1024..1024 and a radius of 1024. The form is handed to the handler.
QRNObjectSTAT* Static(HandlerTestScope& handler, int16_t halfSize) {
  auto* base = new QRNObjectSTAT();
  const int16_t bounds[6] = {int16_t(-halfSize), 0, 0, halfSize, 0, 0};
  base->SetBounds(bounds);
  handler->AddForm(base);
  return base;
}

}  // namespace

// The words are the cell key, the count, then a pair per entry: the reference and the key of its
// own cell. A valid chunk has at least 8 + 8 * count bytes, so count 2 needs 24 and is refused at
// 16, while words past the count are ignored. Count 0xFFFFFFFF guards the size sum: 8 + 8 *
// 0xFFFFFFFF is 0 in 32 bits, which would pass a check done in that width. A reference named twice
// by the first chunk of a cell is kept twice.
TEST(LargeRefData, RnamSizesAndCountsLoadOrAreRefusedInBothByteOrders) {
  struct Case {
    const char* m_name;
    std::vector<uint32_t> m_words;
    bool m_valid;
    Entries m_entries;
  } cases[] = {
      {"16 bytes, count 1", {0x00010002, 1, 0x901, 0x00030004}, true, {{0x901, 0x00030004}}},
      {"24 bytes, count 1", {0x00010002, 1, 0x901, 0x00030004, 0x777, 0x888}, true, {{0x901, 0x00030004}}},
      {"12 bytes", {0x00010002, 1, 0x901}, false, {}},
      {"16 bytes, count 2", {0x00010002, 2, 0x901, 0x00030004}, false, {}},
      {"count past the words", {0x00010002, 0xFFFFFFFF, 0x901, 0x00030004}, false, {}},
      {"one chunk naming a reference twice", {0x00010002, 2, 0x901, 0x5, 0x901, 0x6}, true, {{0x901, 5}, {0x901, 6}}},
  };
  for (const bool swap : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.m_name) + (swap ? " big" : " little"));
      ReportCapture capture;
      VLTLargeRefData data;
      EXPECT_EQ(LoadAll(data, Rnam(swap, c.m_words), swap), c.m_valid ? 0 : 1);
      EXPECT_EQ(capture.Count("Invalid format LargeRefData found in file 'Component.qdp'.", int(WarningCategory::MasterFile)),
                c.m_valid ? 0 : 1);
      EXPECT_EQ(EntriesOf(data, 0x00010002), c.m_entries);
      // A refused chunk must not leave an empty cell behind.
      EXPECT_EQ(data.GetCellCount(), c.m_valid ? 1u : 0u);
    }
  }
}

// The third chunk meets a cell that already has entries, so each of its pairs is looked up first:
// 0x903 is appended with 0x13, 0x901 gets 0x99 in its old place, and the second 0x903 finds the
// one just appended and turns 0x13 into 0x14. The same reference under the other cell keeps 0x21,
// since the lookup stays within one cell.
TEST(LargeRefData, ASecondRnamOfTheCellReplacesTheOwnKeyOfAListedReferenceAndAppendsTheRest) {
  ReportCapture capture;
  VLTLargeRefData data;
  const std::string chunks = Rnam(false, {0x00010002, 2, 0x901, 0x11, 0x902, 0x12}) +
                             Rnam(false, {0x00020002, 1, 0x901, 0x21}) +
                             Rnam(false, {0x00010002, 3, 0x903, 0x13, 0x901, 0x99, 0x903, 0x14}) +
                             Rnam(false, {0x00010002, 1, 0x904});  // 12 bytes: refused, the rest still loads
  EXPECT_EQ(LoadAll(data, chunks, false), 1);
  EXPECT_EQ(EntriesOf(data, 0x00010002), (Entries{{0x901, 0x99}, {0x902, 0x12}, {0x903, 0x14}}));
  EXPECT_EQ(EntriesOf(data, 0x00020002), (Entries{{0x901, 0x21}}));
}

TEST(LargeRefData, TheSaveWritesOneRnamPerCellWithEntriesAndNothingAfterClear) {
  for (const bool swap : {false, true}) {
    SCOPED_TRACE(swap);
    ReportCapture capture;
    VLTLargeRefData data;
    // The arguments are the reference, the key of its own cell and the key of the cell that lists
    // it. In the saved chunk the listing cell comes first.
    data.AddEntry(0x901, 0x00000001, 0xFFFF0000);
    data.AddEntry(0x902, 0x00000001, 0xFFFF0000);
    const std::string saved = record_test::SavedChunks([&] { data.Save(MakeChunkID("RNAM")); }, swap);
    EXPECT_EQ(saved, Rnam(swap, {0xFFFF0000, 2, 0x901, 1, 0x902, 1}));
    VLTLargeRefData back;
    EXPECT_EQ(LoadAll(back, saved, swap), 0);
    EXPECT_EQ(EntriesOf(back, 0xFFFF0000), (Entries{{0x901, 1}, {0x902, 1}}));
    for (uint32_t cell = 0; cell < 40; ++cell) data.AddEntry(0x903, 0, cell);  // chains in a table of 64
    const uint32_t capacity = data.GetCapacity();
    // Clear drops the cells but keeps the table's size, so a refill need not grow it again. The
    // save afterwards must not write chunks for the emptied slots.
    data.Clear();
    EXPECT_EQ(data.GetCellCount(), 0u);
    EXPECT_EQ(data.GetCapacity(), capacity);
    EXPECT_EQ(record_test::SavedChunks([&] { data.Save(MakeChunkID("RNAM")); }, swap), "");
  }
}

TEST(LargeRefData, OnlyStaticsRadiusAboveTheSettingIsLarge) {
  ReportCapture capture;
  HandlerTestScope handler;
  EXPECT_EQ(VLTLargeRefData::GetLargeRefMinSize(), 1024.0f);
  QRNObjectSTAT* exact = Static(handler, 1024);
  QRNObjectSTAT* above = Static(handler, 1025);
  QRNObjectREFR reference;
  // Neither a null reference nor one without a base object is large; both are answered without a
  // report or a crash.
  EXPECT_FALSE(VLTLargeRefData::IsLargeReference(nullptr));
  EXPECT_FALSE(VLTLargeRefData::IsLargeReference(&reference));
  reference.SetBaseObject(exact);
  EXPECT_FALSE(VLTLargeRefData::IsLargeReference(&reference));  // exactly 1024.0 is not large
  // The scale multiplies the radius: 1024 * 1.01 is about 1034.2, just over the limit.
  reference.SetScale(1.01f);
  EXPECT_TRUE(VLTLargeRefData::IsLargeReference(&reference));
  // The scale goes back to 1 so that the next answer rests on the radius of 1025 alone.
  reference.SetScale(1.0f);
  reference.SetBaseObject(above);
  EXPECT_TRUE(VLTLargeRefData::IsLargeReference(&reference));
  // A primitive's half extents stand for the bounds.
  reference.GetExtraDataList().AddPrimitive(
      std::make_unique<VLTPrimitiveBox>(NiPoint3{1200.0f, 1200.0f, 1200.0f}, VLTPrimitive::Colour{}));
  // A box 1200 long on each side has half extents of 600, and the length of (600, 600, 600) is 600
  // * 1.732.
  EXPECT_TRUE(VLTLargeRefData::IsLargeReference(&reference));  // length 1039.2
  QRNForm* activator = handler->CreateFormByType(kFormTypeACTI);
  handler->AddForm(activator);
  // The reference still carries its primitive, yet an activator as base object rules it out: the
  // type of the base is a condition of its own.
  reference.SetBaseObject(activator);
  EXPECT_FALSE(VLTLargeRefData::IsLargeReference(&reference));
  // The reference lives on the stack, so it lets go of its base object before the handler clears
  // its forms.
  reference.SetBaseObject(nullptr);
  handler->ClearData();
}

namespace {

// Gives each test a world of 16 cells, x and y from -2 to 1, with one static far above the size
// limit and one far below it. With cells 4096 units wide the grid covers -8192 up to 8192 on both
// axes.
class LargeRefWorldTest : public ::testing::Test {
 protected:
  void SetUp() override {
      m_world = new QRNWorldSpace();
    m_world->SetFormID(0x950, false);
    m_handler->AddForm(m_world);
    for (int32_t x = -2; x <= 1; ++x) {
      for (int32_t y = -2; y <= 1; ++y) m_handler->GetCellFromCellCoord(x, y, m_world, true);
    }
    m_big = Static(m_handler, 3000);
    m_small = Static(m_handler, 100);
  }
  void TearDown() override { m_handler->ClearData(); }

  // The cell is looked up with false, so none is created here: x and y must fall inside the grid
  // made by SetUp. The returned pointer lets a test change the reference after it has joined its
  // cell.
  QRNObjectREFR* Place(QRNForm* base, float x, float y, uint32_t formID) {
    auto* reference = new QRNObjectREFR();
    reference->SetBaseObject(base);
    reference->SetFormID(formID, false);
    reference->SetPosition({x, y, 0.0f});
    m_handler->GetCellAtPosition(x, y, m_world, false)->AddReference(reference);
    return reference;
  }
  static uint32_t Key(int32_t x, int32_t y) { return QRNWorldSpace::PackCoordinates(x, y); }

  ReportCapture m_capture;
  QRNFile m_master{"Checked.qdm"};  // outlives the forms that list it
  HandlerTestScope m_handler;
  // The world and both statics are added to the handler, so these are plain pointers and nothing
  // here deletes them.
  QRNWorldSpace* m_world = nullptr;
  QRNObjectSTAT* m_big = nullptr;
  QRNObjectSTAT* m_small = nullptr;
};

// The RNAM sub-records of a saved record, in order.
std::string RnamChunks(const std::string& record, bool big) {
  std::string out;
  // The first 24 bytes are the record header. Each sub-record then has a 6-byte header, a
  // signature of 4 and a size of 2, and the loop stops when no whole header is left.
  for (size_t offset = 24; offset + 6 <= record.size();) {
    const auto* at = reinterpret_cast<const uint8_t*>(record.data() + offset);
    const uint16_t size = QRNRecordBuffer::GetUInt16(at + 4, big);
    // The header is copied along with the payload, so the result can be fed straight to LoadAll.
    if (QRNRecordBuffer::GetUInt32(at, big) == MakeChunkID("RNAM")) out += record.substr(offset, 6 + size);
    offset += 6 + size;
  }
  return out;
}

}  // namespace

// Each entry holds the key of the cell the reference stands in, not of the cell that lists it. The
// deleted 0x903 would have covered x cells -2..-1 and y cells -1..0, so cell (-1, 0) listing 0x901
// alone shows that it was passed over.
TEST_F(LargeRefWorldTest, TheRebuildListsEachLargeReferenceOnceInEveryCellItsSquareMeets) {
  Place(m_big, 100.0f, 100.0f, 0x901);            // square -2900..3100: cells -1..0 on both axes
  Place(m_small, 200.0f, 200.0f, 0x902);          // not large
  Place(m_big, -5000.0f, 1000.0f, 0x903)->SetDeleted(true);
  QRNObjectREFR* persistent = Place(m_big, -6000.0f, -6000.0f, 0x904);  // cells -3..-1: -3 does not exist
  persistent->SetPersistent(true);
  // Marking the reference persistent must have moved it to the world's persistent cell, or the
  // rebuild would not be tried on that cell. Its entries still name (-2, -2), the cell of its
  // position.
  ASSERT_EQ(m_world->GetPersistentCell()->GetReferenceCount(), 1u);
  m_world->RebuildLargeRefData();
  const VLTLargeRefData& data = m_world->GetLargeRefData();
  EXPECT_EQ(EntriesOf(data, Key(0, 0)), (Entries{{0x901, Key(0, 0)}}));
  EXPECT_EQ(EntriesOf(data, Key(-1, 0)), (Entries{{0x901, Key(0, 0)}}));
  EXPECT_EQ(EntriesOf(data, Key(0, -1)), (Entries{{0x901, Key(0, 0)}}));
  // The one cell both squares meet. The persistent reference is listed first here, although it was
  // placed last.
  EXPECT_EQ(EntriesOf(data, Key(-1, -1)), (Entries{{0x904, Key(-2, -2)}, {0x901, Key(0, 0)}}));
  EXPECT_EQ(EntriesOf(data, Key(-2, -2)), (Entries{{0x904, Key(-2, -2)}}));
  EXPECT_EQ(EntriesOf(data, Key(-2, -1)), (Entries{{0x904, Key(-2, -2)}}));
  EXPECT_EQ(EntriesOf(data, Key(-1, -2)), (Entries{{0x904, Key(-2, -2)}}));
  EXPECT_EQ(EntriesOf(data, Key(1, 1)), Entries{});
  // Two squares of four existing cells each, sharing one: 4 + 4 - 1. Nothing is listed for cells
  // that do not exist.
  EXPECT_EQ(data.GetCellCount(), 7u);
  EXPECT_TRUE(m_world->ValidateLargeRefData());
  EXPECT_TRUE(m_capture.m_reports.empty());
}

TEST_F(LargeRefWorldTest, ASaveInTheOtherByteOrderOrACheckInRebuildsAndWritesTheData) {
  FakeVersionControl versionControl;
  const bool wasOn = QRNLoadSettings::bUseVersionControl.GetBool();
  QRNLoadSettings::bUseVersionControl.SetBool(true);
  QRNFile& master = m_master;
  QRNObjectREFR* mine = Place(m_big, 100.0f, 100.0f, 0x901);
  // Only this reference gets the master in its file list; 0x902 does not, and that is what sets
  // the two apart in the check-in.
  mine->AddFile(&master);
  Place(m_big, -5000.0f, -5000.0f, 0x902);
  // The byte order is global, so it is switched only around the save. The bytes are copied out
  // before the record buffer is freed.
  const auto save = [&](bool swap) {
    SetByteSwappedSave(swap);
    m_world->SaveData();
    SetByteSwappedSave(false);
    std::string bytes(reinterpret_cast<const char*>(QRNRecordBuffer::GetData()), QRNRecordBuffer::GetLength());
    QRNForm::FreeRecordBuffer();
    return RnamChunks(bytes, swap);
  };
  // An ordinary save writes no RNAM; in the other byte order both references are listed.
  EXPECT_EQ(save(false), "");
  VLTLargeRefData swapped;
  EXPECT_EQ(LoadAll(swapped, save(true), true), 0);
  // The cells' map order decides which reference comes first.
  Entries both = EntriesOf(swapped, Key(-1, -1));
  std::sort(both.begin(), both.end());
  EXPECT_EQ(both, (Entries{{0x901, Key(0, 0)}, {0x902, Key(-2, -2)}}));
  // A check-in of the master lists only the references that master holds.
  versionControl.m_checkInMaster = &master;
  VLTLargeRefData checkedIn;
  EXPECT_EQ(LoadAll(checkedIn, save(false), false), 0);
  EXPECT_EQ(EntriesOf(checkedIn, Key(-1, -1)), (Entries{{0x901, Key(0, 0)}}));
  // Only the four cells around 0x901 are left; the data of the swapped save, with 0x902 in it,
  // does not carry over.
  EXPECT_EQ(checkedIn.GetCellCount(), 4u);
  versionControl.m_checkInMaster = nullptr;
  // The setting is global and would otherwise reach later tests.
  QRNLoadSettings::bUseVersionControl.SetBool(wasOn);
}

TEST_F(LargeRefWorldTest, TheCheckReportsEveryEntryThatIsNoLargeReference) {
  QRNObjectREFR* small = Place(m_small, 100.0f, 100.0f, 0x901);
  VLTLargeRefData& data = m_world->GetLargeRefData();
  data.AddEntry(small->GetFormID(), 0, 0);
  data.AddEntry(0x999, 0, 0);                   // names nothing
  data.AddEntry(m_big->GetFormID(), 0, 0);      // names a static, not a reference
  EXPECT_FALSE(m_world->ValidateLargeRefData());
  EXPECT_EQ(m_capture.Count("Reference (00000901) is not a large ref.", int(WarningCategory::MasterFile)), 1);
  EXPECT_EQ(m_capture.Count("Could not find reference (00000999).", int(WarningCategory::MasterFile)), 1);
  // The form ID of the big static is not fixed by the fixture, so its report is counted by the
  // shared beginning of the message: one for 0x999 and one for the static.
  EXPECT_EQ(m_capture.Count("Could not find reference (", int(WarningCategory::MasterFile)), 2);
  // Three bad entries still give a single summary for the world. The name is empty because the
  // world has only a form ID.
  EXPECT_EQ(m_capture.Count("Invalid large ref data found for world '' (00000950).", int(WarningCategory::MasterFile)),
            1);
}

// Of the two listed IDs, 0x903 names no form and 0x901 names the static, so both end as references
// that could not be found.
TEST(LargeRefData, APluginsWorldIsCheckedAfterLoadingWithTheStaticsBoundsFromTheFile) {
  LoadCapture capture;
  DataFolderScope data;
  FixtureBuilder b(false);
  Layout bounds = b.Sub();
  for (int16_t value : {int16_t(-3000), int16_t(0), int16_t(0), int16_t(3000), int16_t(0), int16_t(0)}) {
    bounds.U16(uint16_t(value));
  }
  const std::string statics = b.Record("STAT", 0x901, b.Text("EDID", "BigRock") + b.Sub().Chunk("OBND", bounds.Get()).Get());
  const std::string rnam = b.Sub().Chunk("RNAM", b.Sub().U32(0).U32(2).U32(0x903).U32(0).U32(0x901).U32(0).Get()).Get();
  const std::string worlds = b.Record("WRLD", 0x902, b.Text("EDID", "Isle") + rnam);
  data.WriteFile("Isle.qdp", b.File(b.Group(0, CodeOf("STAT"), statics) + b.Group(0, CodeOf("WRLD"), worlds)));
  data.Select({}, "Isle.qdp");
  ASSERT_TRUE(data->LoadFiles(false));
  auto* rock = dynamic_cast<QRNBoundObject*>(QRNForm::LookupByID(0x901));
  ASSERT_NE(rock, nullptr);
  EXPECT_EQ(rock->GetBoundRadius(), 3000.0f);
  auto* isle = dynamic_cast<QRNWorldSpace*>(QRNForm::LookupByID(0x902));
  ASSERT_NE(isle, nullptr);
  // The check only reports: the load succeeds and the bad entries stay in the data, in file order.
  EXPECT_EQ(EntriesOf(isle->GetLargeRefData(), 0), (Entries{{0x903, 0}, {0x901, 0}}));
  EXPECT_EQ(capture.Count("Could not find reference (00000903).", int(WarningCategory::MasterFile)), 1);
  EXPECT_EQ(capture.Count("Could not find reference (00000901).", int(WarningCategory::MasterFile)), 1);
  EXPECT_EQ(capture.Count("Invalid large ref data found for world 'Isle' (00000902).", int(WarningCategory::MasterFile)),
            1);
}
