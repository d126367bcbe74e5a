// The worldspace: its cell map with bounds and the cell-map lock, position
// look-ups, the transitive parent groups, its record's write conditions and
// read rules, the reduced record of another user's worldspace, and refused
// max-height data.

#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QRNShared/QRNForms/World/VLTLocation.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/FileIO/ByteSwappedSave.h"
#include "QRNShared/FileIO/QRNBuiltInForms.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/FormsTestSupport.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/FormOperationsTestSupport.h"
#include "QRNShared/QRNForms/FormThreadMarks.h"
#include "QRNShared/QRNForms/QRNPlaceholderForm.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/World/WorldSpaceMaxHeightData.h"
#include "QXCore/QXSpinLock.h"

namespace {

// Copies the four bytes of the float into an integer, so an expected record can be built from U32
// values: 1.0f becomes 0x3F800000. The comparison is then of bits, not of rounded numbers.
uint32_t Bits(float value) {
  uint32_t bits = 0;
  std::memcpy(&bits, &value, 4);
  return bits;
}

// The sub-records of a saved record, by signature, in order.
std::vector<std::string> Signatures(const std::string& record) {
  std::vector<std::string> names;
  // The walk starts at 24 to skip the record header. Each step passes four signature bytes, two
  // size bytes and the data, so a one-byte DATA advances the offset by 7. The size is read in
  // native order, which is why a record saved in the other order can't be walked here.
  for (size_t offset = 24; offset + 6 <= record.size();) {
    names.push_back(record.substr(offset, 4));
    offset += 6 + QRNRecordBuffer::GetUInt16(reinterpret_cast<const uint8_t*>(record.data() + offset + 4), false);
  }
  return names;
}

bool Has(const std::vector<std::string>& names, const char* name) {
  for (const std::string& n : names) {
    if (n == name) return true;
  }
  return false;
}

// Ownership stays with the returned pointer, although a worldspace later holds the raw one. In
// tests that declare the cell after the world, the cell dies first, so it has to leave the map
// before the test ends. A form ID of 0 means that no ID is set.
std::unique_ptr<QRNObjectCELL> ExteriorCell(int32_t x, int32_t y, uint32_t formID = 0) {
  auto cell = std::make_unique<QRNObjectCELL>();
  cell->SetInterior(false);
  cell->AllocateCellData();
  cell->SetGridCoordinates(x, y);
  if (formID != 0) cell->SetFormID(formID, false);
  return cell;
}

class WorldSpaceTest : public ::testing::Test {
 protected:
  // Writes a plug-in with a single WRLD record and reads it back through QRNFile. A failed open,
  // record read or load gives null, so callers assert on the result first. InitItem is not called
  // here: form IDs in the record stay unresolved until the test calls it.
  std::unique_ptr<QRNWorldSpace> Load(const std::string& subRecords, uint32_t formID = 0x900) {
    m_folder.Write("World.qdp", FixtureBuilder(false).Record("WRLD", formID, subRecords));
    QRNFile file("World.qdp", "");
    if (!file.OpenForRead() || !file.ReadNextRecord()) return nullptr;
    auto world = std::make_unique<QRNWorldSpace>();
    if (!world->Load(&file)) return nullptr;
    // The file object is a local that ends with this function, so the form's file list is emptied
    // before the form is handed out.
    world->ClearFileList();
    return world;
  }
  // SaveData leaves its result in the static record buffer, so the bytes are copied into a string
  // before that buffer is freed. The string includes the 24-byte header, and tests that compare
  // only sub-records cut it off with substr(24).
  static std::string Saved(QRNForm& form) {
    form.SaveData();
    std::string bytes(reinterpret_cast<const char*>(QRNRecordBuffer::GetData()), QRNRecordBuffer::GetLength());
    QRNForm::FreeRecordBuffer();
    return bytes;
  }

  TemporaryWorkingFolder m_folder;
  // Collects the warnings raised during one test. Count also matches on only the beginning of a
  // message, as the max-height test does, and its total keeps growing, so loops compare it with
  // the count taken before each case.
  FatalCapture m_capture;
};

// Cells stay owned by the test: the worldspace must not delete them.
void Detach(QRNWorldSpace& world, std::initializer_list<QRNObjectCELL*> cells) {
  for (QRNObjectCELL* cell : cells) world.RemoveCell(cell);
}

}  // namespace

TEST_F(WorldSpaceTest, ACellAtMinusOneKeysAllOnesAndGrowsTheBoundsOnlyOnce) {
  QRNWorldSpace world;
  // Empty bounds are inverted, with the minimum at FLT_MAX and the maximum at -FLT_MAX. The first
  // cell's edges therefore replace all four values by plain minimum and maximum comparisons.
  EXPECT_EQ(world.GetMinimumX(), FLT_MAX);
  EXPECT_EQ(world.GetMaximumX(), -FLT_MAX);
  auto cell = ExteriorCell(-1, -1, 0x901);
  // Each coordinate takes 16 bits of the key, and -1 is 0xFFFF in 16 bits, so both halves together
  // are all ones. The key is an ordinary one and must not be taken for a "no cell" mark.
  EXPECT_EQ(QRNWorldSpace::PackCoordinates(-1, -1), 0xFFFFFFFFu);
  ASSERT_TRUE(world.AddCell(cell.get()));
  EXPECT_EQ(world.GetCellAt(0xFFFFFFFFu), cell.get());
  // A cell spans 4096 units from its grid coordinate: cell -1 runs from -1 * 4096 = -4096 to 0.
  // The maximum is thus the far edge of the cell, not its origin.
  EXPECT_EQ(world.GetMinimumX(), -4096.0f);
  EXPECT_EQ(world.GetMinimumY(), -4096.0f);
  EXPECT_EQ(world.GetMaximumX(), 0.0f);
  EXPECT_EQ(world.GetMaximumY(), 0.0f);
  EXPECT_EQ(cell->GetWorldSpace(), &world);

  // A second cell there is refused with the warning and changes nothing.
  auto second = ExteriorCell(-1, -1, 0x902);
  EXPECT_FALSE(world.AddCell(second.get()));
  // The warning names the cell that already holds the place, 0x901, and not the refused 0x902.
  EXPECT_EQ(m_capture.Count("Cell (00000901) Wilderness already exists at coord (-1, -1 ).", int(WarningCategory::Cells)), 1);
  EXPECT_EQ(world.GetCellCount(), 1u);
  EXPECT_EQ(world.GetCellAt(0xFFFFFFFFu), cell.get());
  // Removing a cell that is not the one under its key leaves the map alone; bounds never shrink.
  world.RemoveCell(second.get());
  EXPECT_EQ(world.GetCellCount(), 1u);
  world.RemoveCell(cell.get());
  EXPECT_EQ(world.GetCellCount(), 0u);
  EXPECT_EQ(world.GetMinimumX(), -4096.0f);
  // Null and interior cells are refused.
  EXPECT_FALSE(world.AddCell(nullptr));
  QRNObjectCELL interior;
  interior.SetInterior(true);
  EXPECT_FALSE(world.AddCell(&interior));
}

TEST_F(WorldSpaceTest, ThePositionTruncatesBeforeTheShiftAndRefusesWhatHasNoGridCell) {
  QRNWorldSpace world;
  auto zero = ExteriorCell(0, 0);
  auto minusOne = ExteriorCell(-1, 0);
  auto minusTwo = ExteriorCell(-2, 0);
  for (QRNObjectCELL* cell : {zero.get(), minusOne.get(), minusTwo.get()}) ASSERT_TRUE(world.AddCell(cell));
  // The position becomes an integer by dropping its fraction, and the shift by 12 then rounds
  // down. So -0.5 becomes 0 and lands in cell 0, where a floor would give cell -1; -4096.5 becomes
  // -4096 and cell -1; -4097 gives cell -2. The value 200000000 fits an integer, but 200000000 /
  // 4096 is 48828, above the limit of 32767.
  struct Case {
    float x;
    QRNObjectCELL* expected;
    bool warns;
  } cases[] = {{-0.5f, zero.get(), false},   {-1.0f, minusOne.get(), false},     {-4096.5f, minusOne.get(), false},
               {-4097.0f, minusTwo.get(), false}, {1.0e10f, nullptr, true}, {std::nanf(""), nullptr, true},
               {200000000.0f, nullptr, true}};
  const char* warning = "Trying to get exterior cell for invalid cell coordinate. Values must be between -32768 and 32767.";
  for (const Case& c : cases) {
    const int before = m_capture.Count(warning, int(WarningCategory::Cells));
    // The y of 10 lies in row 0, where all three cells are, so only x decides the result.
    EXPECT_EQ(world.GetCellAtPosition({c.x, 10.0f, 0.0f}), c.expected) << c.x;
    EXPECT_EQ(m_capture.Count(warning, int(WarningCategory::Cells)) - before, c.warns ? 1 : 0) << c.x;
  }
  // An x of 0 with a valid y would find the cell at (0, 0), so the null comes from y alone.
  EXPECT_EQ(world.GetCellAtPosition({0.0f, std::nanf(""), 0.0f}), nullptr);
  Detach(world, {zero.get(), minusOne.get(), minusTwo.get()});
}

TEST_F(WorldSpaceTest, AnUninitialisedCellIsFoundOnlyWhileTheThreadLoadsOrSaves) {
  QRNWorldSpace world;
  auto cell = ExteriorCell(3, 4);
  cell->SetInitialized(false);
  ASSERT_TRUE(world.AddCell(cell.get()));
  const uint32_t key = QRNWorldSpace::PackCoordinates(3, 4);
  // AddCell accepted the cell and it is in the map; the look-up hides it because it is not
  // initialised.
  EXPECT_EQ(world.GetCellAt(key), nullptr);
  // The mark belongs to the calling thread. While it is set, this thread's look-ups also return
  // cells that are not initialised yet.
  FormThreadMarks::Get().m_busy = true;
  EXPECT_EQ(world.GetCellAt(key), cell.get());
  // Another thread does not load: it sees nothing.
  QRNObjectCELL* seen = cell.get();
  std::thread([&] { seen = world.GetCellAt(key); }).join();
  EXPECT_EQ(seen, nullptr);
  // The mark would outlive this test on the same thread and change look-ups in later ones, so it
  // is cleared here. The cell then has to be initialised to be found.
  FormThreadMarks::Get().m_busy = false;
  cell->SetInitialized(true);
  EXPECT_EQ(world.GetCellAt(key), cell.get());
  Detach(world, {cell.get()});
}

TEST_F(WorldSpaceTest, CellsAddedFromTwoThreadsAllArriveUnderTheCellMapLock) {
  QRNWorldSpace world;
  std::vector<std::unique_ptr<QRNObjectCELL>> cells;
  // Cell i sits at (i, -i), so no two share a key and none can be refused as a duplicate. Any cell
  // missing from the final count was lost by the concurrent adds.
  for (int i = 0; i < 400; ++i) cells.push_back(ExteriorCell(i, -i));
  // The lock is recursive: a holder may add too.
  QRNWorldSpace::GetCellMapLock().Lock();
  ASSERT_TRUE(world.AddCell(cells[0].get()));
  QRNWorldSpace::GetCellMapLock().Unlock();
  // Takes every second cell from its start: 2 to 398 gives 199 cells and 1 to 399 gives 200. With
  // cell 0, added above, that makes 400.
  auto add = [&](int first) {
    for (int i = first; i < 400; i += 2) world.AddCell(cells[size_t(i)].get());
  };
  std::thread a(add, 2);
  std::thread b(add, 1);
  a.join();
  b.join();
  EXPECT_EQ(world.GetCellCount(), 400u);
  // The last cell in x is 399 and its far edge is (399 + 1) * 4096. The minimum in y is the near
  // edge of row -399, hence no added one there.
  EXPECT_EQ(world.GetMaximumX(), 400.0f * 4096.0f);
  EXPECT_EQ(world.GetMinimumY(), -399.0f * 4096.0f);
  for (auto& cell : cells) world.RemoveCell(cell.get());
}

TEST_F(WorldSpaceTest, ParentGroupsAreTakenTransitivelyAndIndexesAboveSixAlwaysUseTheParent) {
  QRNPlaceholderForm lake(kFormTypeWATR);
  QRNPlaceholderForm pond(kFormTypeWATR);
  QRNWorldSpace a;
  QRNWorldSpace b;
  QRNWorldSpace c;
  a.SetWater(&lake);
  b.SetParent(&a);
  c.SetParent(&b);
  b.SetParentUseFlag(QRNWorldSpace::kUseWater, true);
  c.SetParentUseFlag(QRNWorldSpace::kUseWater, true);
  // The look-up climbs as long as the flag is set: C asks B, B asks A, and A answers with its own
  // water. Stopping at the direct parent would miss the lake.
  EXPECT_EQ(c.GetWater(), &lake);
  // With its flag off, B answers for itself even though A is still its parent, so C now gets
  // whatever B has.
  b.SetParentUseFlag(QRNWorldSpace::kUseWater, false);
  // B has no water of its own: the default water.
  EXPECT_EQ(c.GetWater(), QRNBuiltInForms::Get(BuiltInForm::DefaultWater));
  b.SetWater(&pond);
  EXPECT_EQ(c.GetWater(), &pond);
  // The seven groups have the indexes 0 to 6. For an index above them no flag is consulted and the
  // direct parent is returned, while the climate look-up below gives null because its flag is
  // clear.
  EXPECT_EQ(c.GetParentForUseFlag(7), &b);
  EXPECT_TRUE(c.UsesParentData(7));
  EXPECT_EQ(c.GetParentForUseFlag(QRNWorldSpace::kUseClimate), nullptr);
  c.SetParentUseFlag(9, true);  // ignored
  EXPECT_EQ(c.GetParentUseFlags(), 1u << QRNWorldSpace::kUseWater);
  // Use flags mean nothing without a parent, so taking the parent away also clears them.
  c.SetParent(nullptr);
  EXPECT_EQ(c.GetParentUseFlags(), 0u);
  // The small-world flag comes with every worldspace whose ID is not reserved.
  EXPECT_EQ(a.GetDataFlags() & QRNWorldSpace::kDataSmallWorld, QRNWorldSpace::kDataSmallWorld);
  b.SetParent(nullptr);
  a.SetWater(nullptr);
  b.SetWater(nullptr);
}

TEST_F(WorldSpaceTest, TheRecordWritesEachSubRecordOnlyUnderItsCondition) {
  QRNPlaceholderForm climate(kFormTypeCLMT);
  climate.SetFormID(0x950, false);
  QRNPlaceholderForm water(kFormTypeWATR);
  water.SetFormID(0x951, false);
  QRNWorldSpace parent;
  parent.SetFormID(0x952, false);
  struct Case {
    const char* name;
    bool withParent;
    // One bit per group: 0x10 sets only bit 4, the climate, while 0x1F sets bits 0 to 4 together.
    uint16_t useFlags;
    uint8_t dataFlags;
    bool lodWater;
    bool swapped;
    // These two lists are partial. A sub-record that is in neither of them is not checked for that
    // case.
    std::vector<const char*> present;
    std::vector<const char*> absent;
  } cases[] = {
      {"no parent", false, 0, 0, true, false, {"CNAM", "NAM2", "NAM3", "NAM4", "DNAM", "MNAM", "TNAM", "UNAM"}, {"WNAM", "PNAM", "WCTR"}},
      {"climate inherited", true, 0x10, 0, true, false, {"WNAM", "PNAM", "NAM2", "DNAM"}, {"CNAM"}},
      {"no LOD water", false, 0, 0, false, false, {"CNAM", "NAM2"}, {"NAM3", "NAM4"}},
      {"fixed dimensions", false, 0, 0x40, true, false, {"WCTR"}, {}},
      {"everything inherited", true, 0x1F, 0, true, false, {"WNAM", "PNAM", "ONAM", "NAMA", "DATA", "NAM0", "NAM9"},
       {"CNAM", "NAM2", "NAM3", "NAM4", "DNAM", "MNAM", "ICON"}},
      {"other byte order", false, 0, 0, true, true, {"NNAM"}, {"TNAM", "UNAM"}},
  };
  for (const Case& c : cases) {
    QRNWorldSpace world;
    world.SetFormID(0x953, false);
    // Climate, waters and texture paths are filled in before saving, so a sub-record that is
    // absent was left out by its condition and not because there was nothing to write.
    world.SetClimate(&climate);
    world.SetWater(&water);
    if (c.lodWater) world.SetLODWater(&water);
    world.SetPath("Maps\\Map.dds");
    world.GetCanopyShadowTexture().SetPath("Canopy.dds");
    world.GetHighDetailLODTexture(0).SetPath("Lod.dds");
    world.GetHighDetailLODTexture(1).SetPath("LodN.dds");
    world.SetWorldSpaceFlags(c.dataFlags);
    if (c.withParent) world.SetParent(&parent);
    for (uint32_t bit = 0; bit < 7; ++bit) world.SetParentUseFlag(bit, (c.useFlags >> bit) & 1);
    // The byte order is a global setting of the save. The former value is put back straight after
    // saving, so that later cases and tests don't inherit it.
    const bool swapped = IsByteSwappedSave();
    SetByteSwappedSave(c.swapped);
    const std::vector<std::string> names = Signatures(Saved(world));
    SetByteSwappedSave(swapped);
    if (c.swapped) continue;  // the names below are read in the native order only
    for (const char* name : c.present) EXPECT_TRUE(Has(names, name)) << c.name << " " << name;
    for (const char* name : c.absent) EXPECT_FALSE(Has(names, name)) << c.name << " " << name;
    if (c.withParent && c.useFlags == 0) {
      EXPECT_TRUE(Has(names, "PNAM"));
    }
    world.SetParent(nullptr);
    world.SetClimate(nullptr);
    world.SetWater(nullptr);
    world.SetLODWater(nullptr);
  }
  // The other byte order: read back with a reader of that order, no TNAM or UNAM.
  {
    QRNWorldSpace world;
    // A fresh worldspace writes no texture sub-records at all, so paths are set to give the NNAM
    // check something to find.
    world.GetHighDetailLODTexture(0).SetPath("Lod.dds");
    world.GetCanopyShadowTexture().SetPath("Canopy.dds");
    const bool swapped = IsByteSwappedSave();
    SetByteSwappedSave(true);
    const std::string saved = Saved(world);
    SetByteSwappedSave(swapped);
    // The sizes are swapped too, so the raw bytes are searched instead of being walked. A
    // signature is swapped as a four-byte number and reads backwards: TNAM turns into MANT. Both
    // spellings must be missing.
    EXPECT_EQ(saved.find("MANT"), std::string::npos);
    EXPECT_EQ(saved.find("TNAM"), std::string::npos);
    EXPECT_NE(saved.find("MANN"), std::string::npos);  // NNAM in the other order
  }
}

TEST_F(WorldSpaceTest, OldDataWnamWithoutPnamShortWctrAndTheWrittenLayout) {
  // DATA of four bytes keeps its low byte; WNAM without PNAM inherits every group.
  auto world = Load(Bytes()
                        .Chunk("EDID", std::string("Old", 4))
                        .Chunk("DATA", Bytes().U32(0x1234C2).Get())
                        .Chunk("WNAM", Bytes().U32(0x905).Get())
                        .Chunk("WCTR", Bytes().U16(5).Get())
                        .Chunk("NAM0", Bytes().U32(Bits(1.0f)).U32(Bits(2.0f)).Get())
                        .Get());
  ASSERT_NE(world, nullptr);
  // Only the low byte of 0x1234C2 survives, which is 0xC2.
  EXPECT_EQ(world->GetDataFlags(), 0xC2u);
  EXPECT_EQ(world->GetParentUseFlags(), 0xFFFFu);
  // The two bytes of WCTR fill X alone; Y keeps its zero.
  EXPECT_EQ(world->GetCentreCellX(), 5);
  EXPECT_EQ(world->GetCentreCellY(), 0);
  EXPECT_EQ(world->GetMinimumX(), FLT_MAX);  // NAM0 is not read
  // The parent names nothing: reported once, dropped, and the flags go with it.
  world->InitItem();
  // Load only stored the parent's ID. The look-up happens in InitItem, and no form has the ID
  // 0x905.
  EXPECT_EQ(m_capture.Count("Unable to find landscape world (00000905) on owner worldspace \"Old\".",
                            int(WarningCategory::MasterFile)),
            1);
  EXPECT_EQ(world->GetParent(), nullptr);
  EXPECT_EQ(world->GetParentUseFlags(), 0u);
  // The unresolved parent was dropped by the first call, so a second one has nothing left to
  // report.
  world->InitItem();
  EXPECT_EQ(m_capture.Count("Unable to find landscape world"), 1);

  // A fresh worldspace's record, byte for byte from the layout table.
  QRNWorldSpace plain;
  plain.SetFormID(0x00012EB7, false);
  const std::string saved = Saved(plain);
  // Nothing but the ID was set, so the optional sub-records are missing and the rest carry
  // defaults. NAM0 and NAM9 hold the inverted empty bounds, as no cell was added.
  const std::string expected =
      Bytes()
          .Chunk("DNAM", Bytes().U32(Bits(-2048.0f)).U32(0).Get())
          .Chunk("MNAM", std::string(16, '\0'))
          .Chunk("ONAM", Bytes().U32(Bits(1.0f)).U32(0).U32(0).U32(0).Get())
          .Chunk("NAMA", Bytes().U32(Bits(1.0f)).Get())
          .Chunk("DATA", std::string(1, '\x01'))
          .Chunk("NAM0", Bytes().U32(Bits(FLT_MAX)).U32(Bits(FLT_MAX)).Get())
          .Chunk("NAM9", Bytes().U32(Bits(-FLT_MAX)).U32(Bits(-FLT_MAX)).Get())
          .Get();
  // substr throws when its start lies past the end, so the length is asserted before the header is
  // cut off.
  ASSERT_GE(saved.size(), 24u);
  EXPECT_EQ(saved.substr(24), expected);
}

TEST_F(WorldSpaceTest, MaxHeightDataOfAnotherSizeThanItsHeaderIsRefusedWithAWarning) {
  // The header gives inclusive ranges: 0 to 1 is 2 entries and 0 to 2 is 3. That makes 6 entries
  // of 4 bytes after the 8-byte header, 8 + 24 = 32.
  EXPECT_EQ(WorldSpaceMaxHeightData::ExpectedSize(0, 0, 1, 2), 32u);
  const std::string header = Bytes().U16(0).U16(0).U16(1).U16(2).Get();
  struct Case {
    std::string data;
    bool kept;
  } cases[] = {{header + std::string(24, '\x09'), true},
               {header + std::string(20, '\x09'), false},
               {header + std::string(28, '\x09'), false},
               {header.substr(0, 6), false},
               // A header asking for 65536 x 65536 entries in a small sub-record.
               {Bytes().U16(0).U16(0).U16(0xFFFF).U16(0xFFFF).Get() + std::string(8, '\0'), false}};
  // The data must match the header exactly, so both 28 and 36 bytes are refused, as are 6 bytes
  // that don't even hold a header. The largest header asks for 65536 * 65536 * 4 bytes, which is 2
  // to the 34th and more than 32 bits can count.
  for (const Case& c : cases) {
    const int before = m_capture.Count("Max height data of world", int(WarningCategory::MasterFile));
    auto world = Load(Bytes().Chunk("EDID", std::string("Hills", 6)).Chunk("MHDT", c.data).Get());
    // A refused MHDT costs only the height data; the worldspace itself still loads.
    ASSERT_NE(world, nullptr);
    EXPECT_EQ(world->GetMaxHeightData() != nullptr, c.kept) << c.data.size();
    EXPECT_EQ(m_capture.Count("Max height data of world", int(WarningCategory::MasterFile)) - before, c.kept ? 0 : 1);
  }
  EXPECT_EQ(m_capture.Count("Max height data of world 'Hills' (00000900) in file 'World.qdp' is 28 bytes, its header "
                            "asks for 32. The data is dropped."),
            1);
}

TEST_F(WorldSpaceTest, AnotherUsersWorldInAVersionControlledMasterKeepsOnlyItsBounds) {
  FakeVersionControl versionControl;  // current user 3
  const bool wasOn = QRNLoadSettings::bUseVersionControl.GetBool();
  QRNLoadSettings::bUseVersionControl.SetBool(true);
  QRNWorldSpace world;
  world.SetFormID(0x954, false);
  world.SetEditorID("Theirs");
  world.SetBounds(-4096.0f, 0.0f, 8192.0f, 4096.0f);
  // Goes with the version control setting above: the reduced record is tested for a form marked as
  // belonging to a master file.
  world.SetFlags(world.GetFlags() | QRNForm::kFlagMasterFile);
  struct Case {
    // The top byte holds the user, so 5u << 24 belongs to user 5 and 3u << 24 to the current user.
    // Only the first case is reduced: the second is the user's own, and the third has a check-in
    // master set, which brings the full record despite user 5.
    uint32_t stamp;
    QRNFile* checkIn;
    bool reduced;
  } cases[] = {{5u << 24, nullptr, true}, {3u << 24, nullptr, false}, {5u << 24, reinterpret_cast<QRNFile*>(&versionControl), false}};
  for (const Case& c : cases) {
    world.SetStamp(c.stamp);
    versionControl.m_checkInMaster = c.checkIn;
    const std::string saved = Saved(world);
    ASSERT_GE(saved.size(), 24u);
    // The header's flags follow the four signature bytes and the four size bytes, hence offset 8.
    // Bit 0x4000 tells a reduced record from a full one.
    const uint32_t flags = QRNRecordBuffer::GetUInt32(reinterpret_cast<const uint8_t*>(saved.data() + 8), false);
    EXPECT_EQ((flags & 0x4000) != 0, c.reduced) << std::hex << c.stamp;
    if (c.reduced) {
      EXPECT_EQ(saved.substr(24), Bytes()
                                      .Chunk("EDID", std::string("Theirs", 7))
                                      .Chunk("NAM0", Bytes().U32(Bits(-4096.0f)).U32(0).Get())
                                      .Chunk("NAM9", Bytes().U32(Bits(8192.0f)).U32(Bits(4096.0f)).Get())
                                      .Get());
    }
  }
  versionControl.m_checkInMaster = nullptr;
  QRNLoadSettings::bUseVersionControl.SetBool(wasOn);
}

TEST_F(WorldSpaceTest, ATemporaryCopySharesTheCellsAndLeavesThemWhenItGoes) {
  QRNWorldSpace world;
  world.SetFormID(0x960, false);
  // A reserved ID gives no small-world flag; an ordinary one does.
  world.InitFormData();
  EXPECT_EQ(world.GetDataFlags() & QRNWorldSpace::kDataSmallWorld, QRNWorldSpace::kDataSmallWorld);
  QRNWorldSpace reserved;
  reserved.SetFormID(0x3D, false);
  reserved.InitFormData();
  EXPECT_EQ(reserved.GetDataFlags() & QRNWorldSpace::kDataSmallWorld, 0u);

  auto cell = ExteriorCell(2, 3);
  ASSERT_TRUE(world.AddCell(cell.get()));
  world.SetDefaultLandHeight(-500.0f);
  {
    QRNWorldSpace copy;
    // Has to come before CopyForm: a temporary form takes over the source's cell pointers, whereas
    // CreateDuplicate in the next test makes new cells.
    copy.MakeTemporary();
    copy.CopyForm(&world);
    EXPECT_EQ(copy.GetCellAt(QRNWorldSpace::PackCoordinates(2, 3)), cell.get());
    EXPECT_FALSE(copy.IsDifferentForm(&world));
    copy.SetDefaultLandHeight(-400.0f);
    EXPECT_TRUE(copy.IsDifferentForm(&world));
  }
  // The copy is gone; the cell is still the world's.
  EXPECT_EQ(world.GetCellAt(QRNWorldSpace::PackCoordinates(2, 3)), cell.get());
  // Reading through the cell shows that it still exists and was not reset when the copy was
  // destroyed.
  EXPECT_EQ(cell->GetGridY(), 3);
  Detach(world, {cell.get()});
}

TEST_F(WorldSpaceTest, ADuplicateHasCellsOfItsOwnAndClearingTheDataFreesEachOnce) {
  HandlerTestScope handler;
  auto* world = static_cast<QRNWorldSpace*>(handler->CreateFormByType(kFormTypeWRLD));
  ASSERT_NE(world, nullptr);
  world->SetEditorID("Vale");
  handler->AddForm(world);
  QRNObjectCELL* named = handler->NewCell("Ford", 1, 2, world);
  QRNObjectCELL* unnamed = handler->NewCell("", -1, 0, world);
  ASSERT_NE(named, nullptr);
  ASSERT_NE(unnamed, nullptr);
  QRNForm* marker = handler->CreateFormByType(kFormTypeSTAT);
  ASSERT_NE(marker, nullptr);
  handler->AddForm(marker);
  auto* loose = new QRNObjectREFR();
  loose->SetBaseObject(marker);
  // The position lies inside the cell that gets the reference: 4196 / 4096 is 1 and 8292 / 4096 is
  // 2, which is cell (1, 2).
  loose->SetPosition({4096.0f + 100.0f, 8192.0f + 100.0f, 0.0f});
  named->AddReference(loose);
  auto* kept = new QRNObjectREFR();
  kept->SetBaseObject(marker);
  kept->SetPosition({4096.0f + 200.0f, 8192.0f + 200.0f, 0.0f});
  kept->SetPersistent(true);
  // This reference ends up in two places, the world's persistent cell and the grid cell where it
  // stands. The copy has to reproduce both.
  world->AddPersistentReference(kept);
  named->AddReference(kept);

  // The same map is passed to CreateDuplicate and then to FinishDuplicates, and the copy joins the
  // handler in between. The checks below look at the state after all three steps.
  QRNDuplicateMap map(701);
  auto* copy = dynamic_cast<QRNWorldSpace*>(world->CreateDuplicate(true, &map));
  ASSERT_NE(copy, nullptr);
  handler->AddForm(copy);
  QRNForm::FinishDuplicates(&map);

  ASSERT_EQ(copy->GetCellCount(), 2u);
  QRNObjectCELL* namedCopy = copy->GetCellAt(QRNWorldSpace::PackCoordinates(1, 2));
  QRNObjectCELL* unnamedCopy = copy->GetCellAt(QRNWorldSpace::PackCoordinates(-1, 0));
  ASSERT_NE(namedCopy, nullptr);
  ASSERT_NE(unnamedCopy, nullptr);
  EXPECT_NE(namedCopy, named);
  EXPECT_NE(unnamedCopy, unnamed);
  EXPECT_TRUE(namedCopy->IsAltered());
  EXPECT_EQ(namedCopy->GetWorldSpace(), copy);
  // The copy of a named cell gets a different editor ID, while the copy of an unnamed one stays
  // unnamed.
  EXPECT_STRNE(namedCopy->GetFormEditorID(), "Ford");
  EXPECT_STREQ(unnamedCopy->GetEditorID().c_str(), "");
  // The original keeps its own cells.
  EXPECT_EQ(world->GetCellAt(QRNWorldSpace::PackCoordinates(1, 2)), named);
  EXPECT_EQ(world->GetCellAt(QRNWorldSpace::PackCoordinates(-1, 0)), unnamed);
  // A persistent cell of its own, whose persistent reference moved into the copied cell.
  QRNObjectCELL* persistentCopy = copy->GetPersistentCell();
  ASSERT_NE(persistentCopy, nullptr);
  EXPECT_NE(persistentCopy, world->GetPersistentCell());
  EXPECT_TRUE(persistentCopy->IsPersistentCell());
  ASSERT_EQ(persistentCopy->GetReferenceCount(), 1u);
  QRNObjectREFR* keptCopy = persistentCopy->GetReferenceAt(0);
  EXPECT_NE(keptCopy, kept);
  EXPECT_TRUE(keptCopy->IsPersistent());
  EXPECT_EQ(keptCopy->GetParentCell(), namedCopy);
  // The loose reference was copied once, into the copied cell.
  ASSERT_EQ(namedCopy->GetReferenceCount(), 2u);
  for (uint32_t i = 0; i < namedCopy->GetReferenceCount(); ++i) {
    EXPECT_NE(namedCopy->GetReferenceAt(i), loose);
    EXPECT_NE(namedCopy->GetReferenceAt(i), kept);
  }
  // Each world frees its own cells: nothing is freed twice.
  EXPECT_TRUE(handler->ClearData());
}

// The first location change a copy brings keeps the location the world had
// as its original one; later changes keep that one; a temporary copy keeps none.
TEST_F(WorldSpaceTest, ACopyThatChangesTheLocationKeepsTheFirstOneAsTheOriginal) {
  VLTLocation first, second, third;
  QRNWorldSpace world, source;
  world.SetLocation(&first);
  source.SetLocation(&second);
  world.CopyForm(&source);
  EXPECT_EQ(world.GetOwnLocation(), &second);
  EXPECT_EQ(world.GetOriginalLocation(), &first);
  source.SetLocation(&third);
  world.CopyForm(&source);
  EXPECT_EQ(world.GetOwnLocation(), &third);
  // The location just replaced was the second one, yet the original is still the first: it is
  // recorded once and later copies don't overwrite it.
  EXPECT_EQ(world.GetOriginalLocation(), &first);
  // The original location is a form pointer like the others, so it has to be cleared when that
  // form goes away.
  world.RemoveFormReferences(&first);
  EXPECT_EQ(world.GetOriginalLocation(), nullptr);

  QRNWorldSpace copy;
  copy.MakeTemporary();
  copy.SetLocation(&first);
  copy.CopyForm(&source);
  EXPECT_EQ(copy.GetOwnLocation(), &third);
  EXPECT_EQ(copy.GetOriginalLocation(), nullptr);
  for (QRNWorldSpace* w : {&world, &source, &copy}) w->SetLocation(nullptr);
}

// A climate set on a worldspace just read, before its forms are resolved,
// is neither lost to the later resolve nor left out of the save.
TEST_F(WorldSpaceTest, AClimateSetBeforeTheFormsAreResolvedIsKeptAndSaved) {
  auto world = Load(Bytes().Chunk("EDID", std::string("Fresh", 6)).Get());
  ASSERT_NE(world, nullptr);
  QRNPlaceholderForm climate(kFormTypeCLMT);
  climate.SetFormID(0x00000ABC, false);
  world->SetClimate(&climate);
  // Resolving looks up what the record named, and this record has no CNAM. The climate set by hand
  // must not be replaced by that empty result.
  world->InitItem();
  EXPECT_EQ(world->GetClimate(), &climate);
  const std::vector<std::string> names = Signatures(Saved(*world));
  EXPECT_TRUE(Has(names, "CNAM"));
  // The climate is declared after the world and is destroyed first, so the world lets go of it
  // here.
  world->SetClimate(nullptr);
}
