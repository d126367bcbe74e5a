// The object palette: the .opl layout byte for byte, loads that reverse the
// order, refuse another version and stop at a cut entry keeping what came
// before, and the placement's draws (the scale floor, the push along the
// slope, the angles a base may not turn by) against the preview's.

#include "Mondrel/misc/RenderWindow/ObjectPalette/VLTObjectPalette.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Win32/Win32CommonControls.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Objects/QRNObjectSTAT.h"
#include "QRNShared/QRNForms/QRNPlaceholderForm.h"
#include "QXSystem/TemporaryWorkingFolder.h"

namespace {

// A path that cannot be opened gives an empty vector, so a save that wrote no file shows up as a
// failed byte comparison. Binary mode matters on Windows, where text mode would turn 0D 0A pairs
// into 0A.
std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The stream is a temporary that closes at the end of the statement, so the bytes are on disk
// before a load opens the file. Opening it also cuts off old contents, which lets the damage cases
// reuse one file name.
void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Shifting puts the low byte first whatever the host's byte order: 0x01000ABC goes out as BC 0A 00
// 01.
void PutU32(std::vector<uint8_t>& out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// The float's bits are copied with memcpy because reading them through a cast pointer would break
// the aliasing rules. 1.0f is 0x3F800000 and goes out as 00 00 80 3F.
void PutF32(std::vector<uint8_t>& out, float value) {
  uint32_t bits = 0;
  std::memcpy(&bits, &value, 4);
  PutU32(out, bits);
}

// One record as the layout gives it.
std::vector<uint8_t> Record(const std::string& name, uint32_t formID, uint32_t flags, const float (&values)[10]) {
  std::vector<uint8_t> out;
  PutU32(out, static_cast<uint32_t>(name.size()));
  // The stored length leaves out the terminator, and an empty name has no terminator at all. The
  // fixed part is 4 + 4 + 4 + 40 = 52 bytes; "Rock" stores length 4 but adds 5 bytes, which gives
  // 57.
  if (!name.empty()) {
    out.insert(out.end(), name.begin(), name.end());
    out.push_back(0);
  }
  PutU32(out, formID);
  PutU32(out, flags);
  for (float value : values) PutF32(out, value);
  return out;
}

class ObjectPaletteTest : public ::testing::Test {
 protected:
  // Runs before the fixture's members are destroyed. Those go in reverse order, the folder first
  // and the palette last, so the entries are dropped while the folder object still exists.
  void TearDown() override { m_palette.Clear(); }
  VLTObjectPalette m_palette;
  TemporaryWorkingFolder m_folder;
};

}  // namespace

TEST_F(ObjectPaletteTest, APaletteIsWrittenFieldByFieldAndReadBackInReverseOrder) {
  // Nothing but the version and a zero count.
  ASSERT_TRUE(m_palette.SaveFile("empty.opl"));
  EXPECT_EQ(ReadBytes("empty.opl"), std::vector<uint8_t>(8, 0));
  EXPECT_TRUE(m_palette.LoadFile("empty.opl"));
  EXPECT_EQ(m_palette.GetEntryCount(), 0u);

  // The values set here differ from one another, so two fields written in each other's place would
  // change the bytes. The fields left alone must come out with their defaults, a scale of 1 and
  // zeros elsewhere.
  auto rock = std::make_unique<ObjectPaletteEntry>();
  rock->name = "Rock";
  rock->baseFormID = 0x01000ABC;
  rock->flags = ObjectPaletteEntry::kConformToSlope;
  rock->sinkBase = 4.0f;
  rock->scaleVariance = 0.25f;
  rock->angleZ = 1.5f;
  rock->angleZVariance = 3.0f;
  auto unnamed = std::make_unique<ObjectPaletteEntry>();
  unnamed->baseFormID = 7;
  m_palette.AddEntry(std::move(rock));
  m_palette.AddEntry(std::move(unnamed));  // now the front entry
  ASSERT_TRUE(m_palette.SaveFile("two.opl"));
  std::vector<uint8_t> expected = {0, 0, 0, 0, 2, 0, 0, 0};
  // The entry added last stands at the front and is written first. Of the ten floats, index 0 is
  // the sink, 2 the scale, 3 its variance, 8 the Z angle and 9 its variance.
  const std::vector<uint8_t> first = Record("", 7, 0, {0, 0, 1.0f, 0, 0, 0, 0, 0, 0, 0});
  const std::vector<uint8_t> second =
      Record("Rock", 0x01000ABC, 1, {4.0f, 0, 1.0f, 0.25f, 0, 0, 0, 0, 1.5f, 3.0f});
  expected.insert(expected.end(), first.begin(), first.end());
  expected.insert(expected.end(), second.begin(), second.end());
  EXPECT_EQ(ReadBytes("two.opl"), expected);
  EXPECT_EQ(first.size(), 52u);
  EXPECT_EQ(second.size(), 52u + 5u);

  VLTObjectPalette loaded;
  ASSERT_TRUE(loaded.LoadFile("two.opl"));
  ASSERT_EQ(loaded.GetEntryCount(), 2u);
  // Each entry goes to the front: the file's last comes first.
  EXPECT_STREQ(loaded.GetEntryAt(0)->name.c_str(), "Rock");
  EXPECT_EQ(loaded.GetEntryAt(0)->baseFormID, 0x01000ABCu);
  EXPECT_FLOAT_EQ(loaded.GetEntryAt(0)->angleZVariance, 3.0f);
  EXPECT_STREQ(loaded.GetEntryAt(1)->name.c_str(), "");
  EXPECT_EQ(loaded.GetEntryAt(1)->baseFormID, 7u);
  // Saving the loaded palette writes the order it now holds.
  ASSERT_TRUE(loaded.SaveFile("again.opl"));
  // Only the length can match, 8 + 52 + 57 = 117 bytes: "Rock" now leads, so the two records have
  // changed places.
  EXPECT_EQ(ReadBytes("again.opl").size(), expected.size());
}

TEST_F(ObjectPaletteTest, DamagedFilesKeepTheEntriesReadBeforeTheDamage) {
  const float values[10] = {0, 0, 1.0f, 0, 0, 0, 0, 0, 0, 0};
  const std::vector<uint8_t> good = Record("Tree", 5, 0, values);
  // The result and the count are separate expectations: a load may return false and still leave
  // one entry in the palette.
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    bool loads;
    uint32_t entries;
  };
  // The count and the entry after this header are whole, so the version number alone must cause
  // the refusal.
  std::vector<uint8_t> otherVersion = {1, 0, 0, 0, 1, 0, 0, 0};
  otherVersion.insert(otherVersion.end(), good.begin(), good.end());
  std::vector<uint8_t> longName = {0, 0, 0, 0, 2, 0, 0, 0};
  longName.insert(longName.end(), good.begin(), good.end());
  PutU32(longName, 1000);  // more name than the file holds
  longName.insert(longName.end(), 60, 'x');
  std::vector<uint8_t> hugeName = {0, 0, 0, 0, 2, 0, 0, 0};
  hugeName.insert(hugeName.end(), good.begin(), good.end());
  // The largest 32-bit length. Adding one for the terminator would wrap it to 0, so a size
  // computed that way would look harmless.
  PutU32(hugeName, 0xFFFFFFFFu);
  std::vector<uint8_t> cutFields = {0, 0, 0, 0, 2, 0, 0, 0};
  cutFields.insert(cutFields.end(), good.begin(), good.end());
  // Drops only the last byte of the tenth float, so the second entry has 56 of its 57 bytes.
  cutFields.insert(cutFields.end(), good.begin(), good.end() - 1);
  // The "no count" case has six bytes: a whole version, then half of the count.
  const Case cases[] = {
      {"another version", otherVersion, false, 0},
      {"no count", {0, 0, 0, 0, 1, 0}, false, 0},
      {"a name past the end", longName, false, 1},
      {"a name longer than a string", hugeName, false, 1},
      {"fixed fields cut short", cutFields, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteBytes("case.opl", c.bytes);
    // A new palette for each case, so the count comes from that load alone.
    VLTObjectPalette palette;
    EXPECT_EQ(palette.LoadFile("case.opl"), c.loads);
    EXPECT_EQ(palette.GetEntryCount(), c.entries);
  }
  EXPECT_FALSE(m_palette.LoadFile("missing.opl"));
}

TEST_F(ObjectPaletteTest, PlacementFloorsTheScalePushesAlongTheSlopeAndActorsTurnAboutZOnly) {
  ObjectPaletteEntry entry;
  entry.scaleBase = 0.05f;
  entry.sinkBase = 10.0f;
  const NiPoint3 hit(100.0f, 200.0f, 300.0f);
  // Without conforming the sink goes straight down, at the floored scale.
  VLTObjectPalette::Placement placement = VLTObjectPalette::DrawPlacement(entry, hit, NiPoint3(1.0f, 0.0f, 0.0f));
  // The base of 0.05 is raised to 0.1 before the sink is scaled, so the object drops 10 * 0.1 = 1
  // to z = 299. With the raw scale it would be 299.5. The +X normal has no effect while the
  // conform flag is off.
  EXPECT_FLOAT_EQ(placement.scale, 0.1f);
  EXPECT_FLOAT_EQ(placement.position.x, 100.0f);
  EXPECT_FLOAT_EQ(placement.position.z, 300.0f - 10.0f * 0.1f);
  // On a wall (normal +X) the push is into the wall.
  entry.flags = ObjectPaletteEntry::kConformToSlope;
  entry.scaleBase = 1.0f;
  placement = VLTObjectPalette::DrawPlacement(entry, hit, NiPoint3(2.0f, 0.0f, 0.0f));
  // The normal passed in has length 2, yet the push is 10 units, from 100 to 90 and not to 80:
  // only its direction counts.
  EXPECT_FLOAT_EQ(placement.position.x, 90.0f);
  EXPECT_FLOAT_EQ(placement.position.z, 300.0f);
  // Variances stay inside their ranges.
  entry.flags = 0;
  entry.scaleVariance = 0.5f;
  entry.angleZ = 1.0f;
  entry.angleZVariance = 0.25f;
  // The draws are random, so the limits are checked over many of them: 1 ± 0.5 for the scale and 1
  // ± 0.25 for the angle.
  for (int i = 0; i < 50; ++i) {
    placement = VLTObjectPalette::DrawPlacement(entry, hit, NiPoint3(0.0f, 0.0f, 1.0f));
    EXPECT_GE(placement.scale, 0.5f);
    EXPECT_LE(placement.scale, 1.5f);
    EXPECT_GE(placement.angles.z, 0.75f);
    EXPECT_LE(placement.angles.z, 1.25f);
  }
  QRNPlaceholderForm actor(kFormTypeNPC_);
  QRNObjectSTAT rock;
  // The axis index is 0 for X, 1 for Y and 2 for Z.
  EXPECT_FALSE(VLTObjectPalette::CanRotateOnAxis(&actor, 0));
  EXPECT_FALSE(VLTObjectPalette::CanRotateOnAxis(&actor, 1));
  EXPECT_TRUE(VLTObjectPalette::CanRotateOnAxis(&actor, 2));
  EXPECT_TRUE(VLTObjectPalette::CanRotateOnAxis(&rock, 0));
}

TEST_F(ObjectPaletteTest, ThePreviewShowsTheScaleAsDrawnAndSinksStraightDown) {
  ObjectPaletteEntry entry;
  entry.scaleBase = 0.05f;
  entry.sinkBase = 20.0f;
  entry.flags = ObjectPaletteEntry::kConformToSlope;
  NiPointer<NiNode> node = new NiNode();
  VLTObjectPalette::ApplyRandomTransform(entry, node);
  // The floor of 0.1 used for placement does not apply here. The sink follows the raw scale, 20 *
  // 0.05 = 1, hence z = -1.
  EXPECT_FLOAT_EQ(node->GetScale(), 0.05f);
  EXPECT_FLOAT_EQ(node->GetTranslate().z, -1.0f);
  entry.scaleBase = -2.0f;
  node->SetTranslate(NiPoint3(0.0f, 0.0f, 0.0f));
  VLTObjectPalette::ApplyRandomTransform(entry, node);
  // A negative base loses its sign: -2 shows as 2.
  EXPECT_FLOAT_EQ(node->GetScale(), 2.0f);
  // A rotation about Z by a quarter turn maps X onto Y in the row-major matrix.
  entry.scaleBase = 1.0f;
  entry.angleZ = 1.5707963f;
  VLTObjectPalette::ApplyRandomTransform(entry, node);
  EXPECT_NEAR(node->GetRotate().GetEntry(0, 1), 1.0f, 1e-5f);
  EXPECT_NEAR(node->GetRotate().GetEntry(1, 0), -1.0f, 1e-5f);
}

TEST_F(ObjectPaletteTest, TheCreateListHoldsNoEntryTwiceAndTheFilterNeedsOneTo257Characters) {
  ObjectPaletteEntry* entry = m_palette.AddEntry(std::make_unique<ObjectPaletteEntry>());
  m_palette.AddToCreateList(entry);
  m_palette.AddToCreateList(entry);
  EXPECT_EQ(m_palette.GetCreateList().size(), 1u);
  // Removing an entry must also take it out of the create list, which would otherwise keep
  // pointing at an entry the palette no longer holds.
  m_palette.RemoveEntry(entry);
  EXPECT_TRUE(m_palette.GetCreateList().empty());
  // An empty create list places nothing.
  EXPECT_TRUE(m_palette.PlaceRandomObject(NiPoint3(0, 0, 0), NiPoint3(0, 0, -1)).IsNull());
  m_palette.SetNameFilter("Rock");
  EXPECT_EQ(m_palette.GetNameFilter(), "*Rock*");
  // One character over the limit. The filter becomes empty; it does not keep the earlier "*Rock*".
  m_palette.SetNameFilter(std::string(258, 'a').c_str());
  EXPECT_EQ(m_palette.GetNameFilter(), "");
}

TEST_F(ObjectPaletteTest, TheHeaderClickSortsByNameAndTheSameColumnAgainReversesIt) {
  // Each entry goes to the front, so the palette holds "Ash", "", "Bush", "rock". That is not yet
  // sorted, and the first fill has work to do.
  for (const char* name : {"rock", "Bush", "", "Ash"}) {
    auto entry = std::make_unique<ObjectPaletteEntry>();
    entry->name = name;
    m_palette.AddEntry(std::move(entry));
  }
  HWND list = CreateWindowExA(0, "SysListView32", "", WS_POPUP | LVS_REPORT, 0, 0, 200, 200, nullptr, nullptr,
                              nullptr, nullptr);
  ASSERT_NE(list, nullptr);
  // Names are read through the entry pointer kept as each row's item data, so the entries must
  // outlive the rows.
  const auto names = [&] {
    std::vector<std::string> shown;
    const int count = static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) shown.emplace_back(static_cast<ObjectPaletteEntry*>(ListViewGetItemData(list, i))->name.c_str());
    return shown;
  };
  // A list never sorted sorts ascending; an empty name first, case ignored.
  m_palette.FillEntryList(list);
  EXPECT_EQ(names(), (std::vector<std::string>{"", "Ash", "Bush", "rock"}));
  VLTObjectPalette::ClickColumn(list, 0);
  // The list's user data keeps the sort: the column number plus one, negative when descending.
  // Column 0 descending is -1, column 1 ascending is 2, and 0, a new window's value, means never
  // sorted.
  EXPECT_EQ(GetWindowLongPtrA(list, GWLP_USERDATA), -1);
  EXPECT_EQ(names(), (std::vector<std::string>{"rock", "Bush", "Ash", ""}));
  // A refill keeps the list's order; another column compares nothing.
  m_palette.FillEntryList(list);
  EXPECT_EQ(names(), (std::vector<std::string>{"rock", "Bush", "Ash", ""}));
  VLTObjectPalette::ClickColumn(list, 1);
  EXPECT_EQ(GetWindowLongPtrA(list, GWLP_USERDATA), 2);
  // The last column clicked was 1, so this click starts column 0 ascending again instead of
  // reversing it.
  VLTObjectPalette::ClickColumn(list, 0);
  EXPECT_EQ(names(), (std::vector<std::string>{"", "Ash", "Bush", "rock"}));
  DestroyWindow(list);
}
