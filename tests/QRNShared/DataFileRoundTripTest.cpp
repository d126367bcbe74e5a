// A plugin with every kind of group of the data file layout, in both byte
// orders, loaded as the active plugin and saved again: the saved file equals
// the read one record by record and group by group (labels and stamps
// included), it loads again without a question, and clearing the data
// frees every cell, reference, landscape, navmesh, topic and info.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/FileIO/ByteSwappedSave.h"
#include "QRNShared/FileIO/QRNGroupChain.h"
#include "QRNShared/FormsTestSupport.h"
#include "QRNShared/QRNFileTestSupport.h"
#include "QRNShared/QRNForms/Dialogue/DialogueRecordSupport.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopic.h"
#include "QRNShared/QRNForms/Objects/ProjectileTestSupport.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNLandTexture.h"
#include "QRNShared/QRNForms/World/QRNObjectLAND.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QRNShared/QRNForms/World/WaterTestSupport.h"

namespace {

constexpr uint32_t kReferenceFlagPersistent = 0x400;
constexpr uint32_t kWaterHeightNotSet = 0x7F7FFFFF;  // FLT_MAX, a cell's water height until one is set

// An interior cell's XCLL, field by field as the lighting layout gives it.
std::string Lighting(const FixtureBuilder& b, uint32_t fogFarColor = 0x00998877) {
  Layout data = b.Sub();
  data.U32(0x00112233).U32(0x00445566).U32(0x00778899);                   // ambient, directional, fog near colour
  data.U32(b.Bits(64.0f)).U32(b.Bits(4096.0f)).U32(45).U32(90);          // fog near, far, rotations
  data.U32(b.Bits(1.0f)).U32(b.Bits(8000.0f)).U32(b.Bits(1.5f));         // fade, clip distance, fog power
  for (uint32_t axis = 0; axis < 6; ++axis) data.U32(0x00010203 * (axis + 1));
  data.U32(0x00AABBCC).U32(b.Bits(2.0f));                                // reflection colour, fresnel power
  data.U32(fogFarColor).U32(b.Bits(0.75f)).U32(b.Bits(100.0f)).U32(b.Bits(200.0f)).U32(0x79F);
  return data.Get();
}

// The sub-records a cell's record holds after its EDID, in the order the cell writes them.
std::string InteriorCellData(const FixtureBuilder& b, float waterHeight) {
  return b.Sub()
      .Chunk("DATA", b.Sub().U16(1).Get())
      .Chunk("XCLL", Lighting(b))
      .Chunk("LTMP", b.Sub().U32(0).Get())
      .Chunk("XCLW", b.Sub().U32(b.Bits(waterHeight)).Get())
      .Get();
}
std::string ExteriorCellData(const FixtureBuilder& b, int32_t x, int32_t y, uint8_t landHide) {
  return b.Sub()
      .Chunk("DATA", b.Sub().U16(2).Get())
      .Chunk("XCLC", b.Sub().U32(uint32_t(x)).U32(uint32_t(y)).Get() + std::string(1, char(landHide)) + std::string(3, '\0'))
      .Chunk("LTMP", b.Sub().U32(0).Get())
      .Chunk("XCLW", b.Sub().U32(kWaterHeightNotSet).Get())
      .Get();
}

// A reference record: its base and a position (the angles zero).
std::string Reference(FixtureBuilder& b, const char (&type)[5], uint32_t formID, uint32_t base, float x,
                      uint32_t flags = 0) {
  const std::string data = b.Sub().U32(b.Bits(x)).U32(b.Bits(2.0f)).U32(b.Bits(-3.0f)).U32(0).U32(0).U32(0).Get();
  return b.Record(type, formID, b.Sub().Chunk("NAME", b.Sub().U32(base).Get()).Chunk("DATA", data).Get(), flags);
}

// The worldspace 0x810 as it writes itself: max-height data over (0, 0) to
// (1, 2), a name, the centre cell (fixed dimensions), climate 0x850, water
// and LOD water 0x851, default heights, map picture and data, map offset,
// LOD multiplier, flags, the bounds of its one exterior cell (-1, 33) and
// its texture paths; the LOD textures only in the native byte order.
std::string WorldRecord(FixtureBuilder& b) {
  Layout heights = b.Sub();
  heights.U16(0).U16(0).U16(1).U16(2);
  std::string entries;
  for (int i = 0; i < 2 * 3 * 4; ++i) entries += char(i * 7);
  heights.Raw(entries);
  Layout data = b.Sub();
  data.Chunk("MHDT", heights.Get())
      .Chunk("FULL", std::string("Wide World", 11))
      .Chunk("WCTR", b.Sub().U16(uint16_t(-3)).U16(7).Get())
      .Chunk("CNAM", b.Sub().U32(0x850).Get())
      .Chunk("NAM2", b.Sub().U32(0x851).Get())
      .Chunk("NAM3", b.Sub().U32(0x851).Get())
      .Chunk("NAM4", b.Sub().U32(b.Bits(-20.5f)).Get())
      .Chunk("DNAM", b.Sub().U32(b.Bits(-1000.0f)).U32(b.Bits(12.0f)).Get())
      .Chunk("ICON", std::string("Maps\\World.dds", 15))
      .Chunk("MNAM", b.Sub().U32(1024).U32(768).U16(uint16_t(-10)).U16(20).U16(10).U16(uint16_t(-20)).Get())
      .Chunk("ONAM", b.Sub().U32(b.Bits(0.5f)).U32(b.Bits(1.0f)).U32(b.Bits(2.0f)).U32(b.Bits(3.0f)).Get())
      .Chunk("NAMA", b.Sub().U32(b.Bits(2.5f)).Get())
      .Chunk("DATA", std::string(1, char(0x41)))
      .Chunk("NAM0", b.Sub().U32(b.Bits(-4096.0f)).U32(b.Bits(33.0f * 4096.0f)).Get())
      .Chunk("NAM9", b.Sub().U32(b.Bits(0.0f)).U32(b.Bits(34.0f * 4096.0f)).Get())
      .Chunk("NNAM", std::string("Canopy.dds", 11))
      .Chunk("XWEM", std::string("Cube.dds", 9));
  if (!b.IsBig()) data.Chunk("TNAM", std::string("LodD.dds", 9)).Chunk("UNAM", std::string("LodN.dds", 9));
  return b.Record("WRLD", 0x810, b.Text("EDID", "World") + data.Get());
}

// A worldspace's own settings as a fresh one writes them, with the empty bounds.
std::string PlainWorldSubRecords(const FixtureBuilder& b) {
  const float none = 3.4028235e38f;
  return b.Sub()
      .Chunk("DNAM", b.Sub().U32(b.Bits(-2048.0f)).U32(0).Get())
      .Chunk("MNAM", std::string(16, '\0'))
      .Chunk("ONAM", b.Sub().U32(b.Bits(1.0f)).U32(0).U32(0).U32(0).Get())
      .Chunk("NAMA", b.Sub().U32(b.Bits(1.0f)).Get())
      .Chunk("DATA", std::string(1, char(0x01)))
      .Chunk("NAM0", b.Sub().U32(b.Bits(none)).U32(b.Bits(none)).Get())
      .Chunk("NAM9", b.Sub().U32(b.Bits(-none)).U32(b.Bits(-none)).Get())
      .Get();
}

// The worldspace 0x860 with parent 0x810, taking its water (bit 3) and climate (bit 4) from it.
std::string ChildWorldRecord(FixtureBuilder& b) {
  return b.Record("WRLD", 0x860,
                  b.Text("EDID", "Child") + b.Sub()
                                                .Chunk("WNAM", b.Sub().U32(0x810).Get())
                                                .Chunk("PNAM", b.Sub().U16(0x18).Get())
                                                .Get() +
                      PlainWorldSubRecords(b));
}

// A decoded land that saves back to the same bytes: heights in steps of 8
// from a whole offset, normals on the byte grid with their seams settled
// (flag 0x10), colours, a base texture and a packed layer of the default
// texture (ATXT ID 0) with opacities exact in float.
std::string LandRecordData(const FixtureBuilder& b) {
  std::string normals;
  std::string colours;
  std::string deltas;
  for (int i = 0; i < 1089; ++i) {
    normals += i % 7 == 3 ? std::string{char(76), char(0), char(101)} : std::string{char(0), char(0), char(127)};
    colours += std::string{char(i % 256), char((i * 7) % 256), char(255)};
    deltas += i == 0 ? char(0) : char(i % 33 == 0 ? 1 : (i % 3) - 1);
  }
  const std::string heights = b.Sub().U32(b.Bits(-12.0f)).Get() + deltas + std::string(3, '\0');
  return b.Sub()
      .Chunk("DATA", b.Sub().U32(0x1F).Get())
      .Chunk("VNML", normals)
      .Chunk("VHGT", heights)
      .Chunk("VCLR", colours)
      .Chunk("BTXT", b.Sub().U32(0x870).Raw(std::string(2, '\0')).U16(0xFFFF).Get())
      .Chunk("ATXT", b.Sub().U32(0).Raw(std::string("\x01\x00", 2)).U16(0).Get())
      .Chunk("VTXT", b.Sub().U16(5).U16(0).U32(b.Bits(0.5f)).U16(40).U16(0).U32(b.Bits(0.25f)).Get())
      .Get();
}

// The plugin: acoustic spaces (kept as read); the base objects (a static, an NPC, a lobber
// projectile, a hazard); an interior cell in its block and sub-block with
// persistent and temporary children (REFR; NAVM, then REFR, ACHR, PGRE); a
// worldspace with its persistent cell and an exterior cell at (-1, 33) in its
// block and sub-block, with a compressed LAND, a reference and a hazard; a topic with two infos.
std::string BuildFixture(bool big) {
  FixtureBuilder b(big);
  const uint32_t cellCode = CodeOf("CELL");
  std::string keywords = b.Record("ASPC", 0x800, b.Text("EDID", "Keyword") + b.Sub().Chunk("DATA", "ab").Get());
  // A second "Keyword" (renamed in memory only) and an EDID that is not first, in an old form version.
  keywords += b.Record("ASPC", 0x830, b.Sub().Chunk("DATA", "cd").Get() + b.Text("EDID", "Keyword"), 0, 31);
  const std::string keywordGroup = b.Group(0, CodeOf("ASPC"), keywords);
  // The land texture the landscape's base names.
  const std::string landTextureGroup = b.Group(
      0, CodeOf("LTEX"),
      b.Record("LTEX", 0x870,
               b.Text("EDID", "Grassy") + b.Sub().Chunk("HNAM", std::string(2, char(30))).Chunk("SNAM", std::string(1, char(30))).Get()));
  // A climate and a water type for the worldspace to name (top groups in form-type order).
  const std::string climateGroup =
      b.Group(0, CodeOf("CLMT"),
              b.Record("CLMT", 0x850, b.Text("EDID", "Mild") + b.Sub().Chunk("TNAM", std::string("\0\0\0\0\0\3", 6)).Get()));
  const std::string waterGroup = b.Group(0, CodeOf("WATR"), b.Record("WATR", 0x851, b.Text("EDID", "Lake") + FreshWaterSubRecords(b)));
  const std::string baseGroups =
      b.Group(0, CodeOf("STAT"), b.Record("STAT", 0x840, b.Text("EDID", "Rock") + FreshStaticSubRecords(b))) +
      b.Group(0, CodeOf("NPC_"), b.Record("NPC_", 0x841, b.Text("EDID", "Guard") + FreshNPCSubRecords(b), kNPCNoHealthRecordFlag)) +
      b.Group(0, CodeOf("PROJ"),
              b.Record("PROJ", 0x842, b.Text("EDID", "Lobbed") + ProjectileBody(b, LobberProjectileWords()))) +
      b.Group(0, CodeOf("HAZD"), b.Record("HAZD", 0x843, b.Text("EDID", "Fire") + FreshHazardSubRecords(b)));

  // Interior cell 0x801: block 2049 % 10 = 9, sub-block (2049 % 100) / 10 = 4.
  const std::string interiorChildren =
      b.Group(6, 0x801,
              b.Group(8, 0x801, Reference(b, "REFR", 0x802, 0x840, 1.0f, kReferenceFlagPersistent)) +
                  b.Group(9, 0x801,
                          b.Record("NAVM", 0x806, b.Sub().Chunk("NVNM", std::string(40, '\x05')).Get()) +
                              Reference(b, "REFR", 0x803, 0x840, 2.0f) + Reference(b, "ACHR", 0x804, 0x841, 3.0f) +
                              Reference(b, "PGRE", 0x805, 0x842, 4.0f)));
  const std::string interiorCell =
      b.CompressedRecord("CELL", 0x801, b.Text("EDID", "InteriorCell") + InteriorCellData(b, 13.0f));
  const std::string cellGroup = b.Group(0, cellCode, b.Group(2, 9, b.Group(3, 4, interiorCell + interiorChildren)));

  // Worldspace 0x810: its persistent cell 0x811 and exterior cell 0x813 at
  // (-1, 33); the persistent actor 0x817 stands inside that cell.
  const std::string insideOutside =
      b.Sub().U32(b.Bits(-100.0f)).U32(b.Bits(33.0f * 4096.0f + 10.0f)).U32(0).U32(0).U32(0).U32(0).Get();
  const std::string persistentCell =
      b.CompressedRecord("CELL", 0x811, ExteriorCellData(b, 0, 0, 0), kReferenceFlagPersistent) +
      b.Group(6, 0x811,
              b.Group(8, 0x811,
                      Reference(b, "REFR", 0x812, 0x840, 5.0f, kReferenceFlagPersistent) +
                          b.Record("ACHR", 0x817,
                                   b.Sub().Chunk("NAME", b.Sub().U32(0x841).Get()).Chunk("DATA", insideOutside).Get(),
                                   kReferenceFlagPersistent)));
  const std::string land = b.CompressedRecord("LAND", 0x816, LandRecordData(b));
  const std::string exteriorCell =
      b.CompressedRecord("CELL", 0x813, b.Text("EDID", "Outside") + ExteriorCellData(b, -1, 33, 0x05)) +
      b.Group(6, 0x813,
              b.Group(9, 0x813,
                      land + Reference(b, "REFR", 0x814, 0x840, -6.0f) + Reference(b, "PHZD", 0x815, 0x843, -7.0f)));
  const uint32_t block = QRNGroupChain::ExteriorBlockLabel(-1, 33, 5);
  const uint32_t subBlock = QRNGroupChain::ExteriorBlockLabel(-1, 33, 3);
  EXPECT_EQ(block, 0xFFFF0001u);
  const std::string worldGroup =
      b.Group(0, CodeOf("WRLD"),
              WorldRecord(b) +
                  b.Group(1, 0x810, persistentCell + b.Group(4, block, b.Group(5, subBlock, exteriorCell))) +
                  ChildWorldRecord(b));


  const std::string topicGroup =
      b.Group(0, CodeOf("DIAL"),
              b.Record("DIAL", 0x820, dialogue_test::Topic(big, "Topic", "", 50, 0, 0, 0, "CUST", 0, 2)) +
                  b.Group(7, 0x820,
                          b.Record("INFO", 0x821, dialogue_test::Info(big, 0, 0, dialogue_test::Response(big, 0, 50, 1, "Hello"))) +
                              b.Record("INFO", 0x822,
                                       dialogue_test::Info(big, 0, 0x821, dialogue_test::Response(big, 0, 50, 2, "Bye")))));
  return b.File(keywordGroup + landTextureGroup + baseGroups + climateGroup + cellGroup + worldGroup + topicGroup + waterGroup);
}

// The file as a list of entries: each group header, and each record whole.
std::vector<std::string> Entries(const std::string& file, bool big) {
  std::vector<std::string> entries;
  for (size_t offset = 0; offset + 24 <= file.size();) {
    const auto* at = reinterpret_cast<const uint8_t*>(file.data() + offset);
    const bool group = std::string(file, offset, 4) == (big ? "PURG" : "GRUP");
    const uint32_t size = QRNRecordBuffer::GetUInt32(at + 4, big);
    const size_t length = group ? 24 : 24 + size_t(size);
    entries.push_back(file.substr(offset, length));
    offset += length;
  }
  return entries;
}

class DataFileRoundTrip : public ::testing::TestWithParam<bool> {};

}  // namespace

TEST_P(DataFileRoundTrip, EveryRecordAndGroupComesBackByteForByteAndReloadsWithoutAQuestion) {
  const bool big = GetParam();
  YesCapture capture;
  KeptBoundObjectFactoryScope keptBoundObjects;  // acoustic spaces kept as read
  DataFolderScope data;
  // With version control the loaded forms keep their stamps (without it they are dropped).
  QRNLoadSettings::bUseVersionControl.SetBool(true);
  const std::string fixture = BuildFixture(big);
  data.WriteFile("Every.qdp", fixture);
  data.Select({}, "Every.qdp");
  ASSERT_TRUE(data->LoadFiles(false));
  EXPECT_TRUE(capture.Questions().empty()) << capture.Questions().front();

  // The children are where their groups put them.
  auto* interior = dynamic_cast<QRNObjectCELL*>(QRNForm::LookupByID(0x801));
  ASSERT_NE(interior, nullptr);
  EXPECT_TRUE(interior->IsInterior());
  EXPECT_EQ(interior->GetReferenceCount(), 4u);
  EXPECT_EQ(interior->GetNavMeshCount(), 1u);
  ASSERT_NE(interior->GetLightingData(), nullptr);
  EXPECT_EQ(interior->GetFogNear(), 64.0f);
  EXPECT_EQ(interior->GetDirectionalAmbientColors().m_reflectionColor, 0x00AABBCCu);
  EXPECT_EQ(interior->GetWaterHeightValue(), 13.0f);
  auto* world = dynamic_cast<QRNWorldSpace*>(QRNForm::LookupByID(0x810));
  ASSERT_NE(world, nullptr);
  EXPECT_EQ(data->GetFormAt(kFormTypeWRLD, 0)->GetFormID(), 0x3Cu);  // DefaultWorld stays first
  auto* outside = dynamic_cast<QRNObjectCELL*>(QRNForm::LookupByID(0x813));
  ASSERT_NE(outside, nullptr);
  EXPECT_EQ(world->GetCellAt(QRNWorldSpace::PackCoordinates(-1, 33)), outside);
  EXPECT_EQ(outside->GetWorldSpace(), world);
  EXPECT_TRUE(outside->IsLandHideBitSet(0) && !outside->IsLandHideBitSet(1) && outside->IsLandHideBitSet(2));
  EXPECT_EQ(outside->GetLightingData(), nullptr);
  EXPECT_EQ(world->GetPersistentCell(), QRNForm::LookupByID(0x811));
  ASSERT_NE(outside->GetLand(), nullptr);
  EXPECT_EQ(outside->GetLand()->GetFormID(), 0x816u);
  // The land of the active file is decoded at load.
  QRNObjectLAND* land = outside->GetLand();
  ASSERT_TRUE(land->IsDataLoaded());
  EXPECT_EQ(land->GetBaseTexture(0), QRNForm::LookupByID(0x870));
  EXPECT_EQ(land->GetLayerTexture(1, 0), QRNLandTexture::GetDefault());
  EXPECT_EQ(land->GetLayerOpacity(1, 5, 0), 0.5f);
  EXPECT_EQ(land->GetVertexPosition(0, 0).z, -96.0f);  // offset -12 in units of 8
  EXPECT_EQ(QRNForm::LookupByID(0x815)->GetFormType(), kFormTypePHZD);
  // The worldspace's settings, its bounds from its cell, the child's inherited groups.
  EXPECT_EQ(world->GetClimate(), QRNForm::LookupByID(0x850));
  EXPECT_EQ(world->GetWater(), QRNForm::LookupByID(0x851));
  EXPECT_EQ(world->GetDefaultLandHeight(), -1000.0f);
  EXPECT_EQ(world->GetCentreCellX(), -3);
  EXPECT_STREQ(world->GetFullName(), "Wide World");
  ASSERT_NE(world->GetMaxHeightData(), nullptr);
  EXPECT_EQ(world->GetMaxHeightData()->m_entries.size(), 24u);
  EXPECT_EQ(world->GetMinimumX(), -4096.0f);
  EXPECT_EQ(world->GetMaximumY(), 34.0f * 4096.0f);
  auto* child = dynamic_cast<QRNWorldSpace*>(QRNForm::LookupByID(0x860));
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(child->GetParent(), world);
  EXPECT_EQ(child->GetWater(), QRNForm::LookupByID(0x851));
  EXPECT_EQ(child->GetClimate(), QRNForm::LookupByID(0x850));
  EXPECT_EQ(child->GetDefaultLandHeight(), -2048.0f);  // bit 0 clear: its own
  // The persistent actor stands in the exterior cell under it too, and is written once.
  QRNObjectREFR* actor = QRNForm::LookupByID(0x817)->AsReference();
  ASSERT_NE(actor, nullptr);
  bool inOutside = false;
  for (uint32_t i = 0; i < outside->GetReferenceCount(); ++i) inOutside = inOutside || outside->GetReferenceAt(i) == actor;
  EXPECT_TRUE(inOutside);
  auto* topic = dynamic_cast<QRNTopic*>(QRNForm::LookupByID(0x820));
  ASSERT_NE(topic, nullptr);
  EXPECT_EQ(topic->GetInfoCount(), 2u);

  ASSERT_TRUE(data->Save(nullptr));
  const std::string saved = data.ReadFile("Every.qdp");
  const std::vector<std::string> expected = Entries(fixture, big);
  const std::vector<std::string> written = Entries(saved, big);
  ASSERT_EQ(written.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(written[i], expected[i]) << "entry " << i;
  EXPECT_TRUE(saved == fixture);

  // Loaded again: no question, no leak when the data go.
  ASSERT_TRUE(data->LoadFiles(false));
  EXPECT_TRUE(capture.Questions().empty());
  data->ClearData();
  EXPECT_EQ(capture.Count("leaked"), 0);
  EXPECT_EQ(capture.Count("was not freed"), 0);
}

INSTANTIATE_TEST_SUITE_P(BothByteOrders, DataFileRoundTrip, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "BigEndian" : "LittleEndian";
                         });

// A file's infos belong to that file's topics: an info group of a later file
// (here at the top, with no topic before it) is filed on its own and never
// joins a topic of an earlier file, nor one freed by a clear.
TEST(DataFileLoadContext, AnInfoWithoutATopicInItsFileIsFiledOnItsOwn) {
  YesCapture capture;
  DataFolderScope data;
  FixtureBuilder master(false);
  const std::string topicGroup =
      master.Group(0, CodeOf("DIAL"),
                   master.Record("DIAL", 0x820, dialogue_test::Topic(false, "Topic", "", 50, 0, 0, 0, "CUST", 0, 1)) +
                       master.Group(7, 0x820, master.Record("INFO", 0x821, dialogue_test::Info(false, 0, 0, dialogue_test::Response(false, 0, 50, 1, "Hello")))));
  data.WriteFile("Topics.qdm", master.File(topicGroup));
  FixtureBuilder plugin(false);
  data.WriteFile("Loose.qdp", plugin.File(plugin.Group(0, CodeOf("INFO"),
                                                       plugin.Record("INFO", 0x900, plugin.Text("NAM1", "Stray")))));
  for (int round = 0; round < 2; ++round) {
    data.Select({"Topics.qdm"}, "Loose.qdp");
    ASSERT_TRUE(data->LoadFiles(false));
    auto* topic = dynamic_cast<QRNTopic*>(QRNForm::LookupByID(0x820));
    ASSERT_NE(topic, nullptr);
    EXPECT_EQ(topic->GetInfoCount(), 1u) << "round " << round;
    QRNForm* stray = data->GetFormAt(kFormTypeINFO, 0);
    ASSERT_NE(stray, nullptr) << "round " << round;
    EXPECT_EQ(stray->GetFormID() & 0xFFFFFF, 0x900u);
    data->ClearData();
  }
}

namespace {

// An exterior cell's sub-records with no land hidden.
std::string OpenExteriorCellData(const FixtureBuilder& b, int32_t x, int32_t y) { return ExteriorCellData(b, x, y, 0); }

}  // namespace

// A worldspace written into a plugin only because one of its cells changed
// keeps its record's NAM0 and NAM9 as read (here the empty bounds, while the
// editor's bounds come from the cell at (2, 0)); an edited worldspace writes
// the bounds of its cells.
TEST(DataFileWorldSpaceBounds, AWorldWrittenForItsCellKeepsItsBoundsAsReadAndAnEditedOneWritesItsCells) {
  YesCapture capture;
  DataFolderScope data;
  FixtureBuilder b(false);
  const float none = 3.4028235e38f;
  const std::string worldData = b.Text("EDID", "Plain") + PlainWorldSubRecords(b);
  const std::string cell = b.Record("CELL", 0x813, b.Text("EDID", "Outside") + OpenExteriorCellData(b, 2, 0)) +
                           b.Group(6, 0x813, b.Group(9, 0x813, Reference(b, "REFR", 0x814, 0x840, 8200.0f)));
  const std::string master =
      b.File(b.Group(0, CodeOf("STAT"), b.Record("STAT", 0x840, b.Text("EDID", "Rock") + FreshStaticSubRecords(b))) +
             b.Group(0, CodeOf("WRLD"),
                     b.Record("WRLD", 0x810, worldData) +
                         b.Group(1, 0x810,
                                 b.Group(4, QRNGroupChain::ExteriorBlockLabel(2, 0, 5),
                                         b.Group(5, QRNGroupChain::ExteriorBlockLabel(2, 0, 3), cell)))));
  data.WriteFile("Worlds.qdm", master, 10);
  data.WriteFile("Edit.qdp", b.File(""));
  data.Select({"Worlds.qdm"}, "Edit.qdp");
  ASSERT_TRUE(data->LoadFiles(false));
  auto* world = dynamic_cast<QRNWorldSpace*>(QRNForm::LookupByID(0x810));
  auto* outside = dynamic_cast<QRNObjectCELL*>(QRNForm::LookupByID(0x813));
  ASSERT_NE(world, nullptr);
  ASSERT_NE(outside, nullptr);
  EXPECT_EQ(world->GetMinimumX(), 8192.0f);
  EXPECT_EQ(world->GetMaximumY(), 4096.0f);

  // The saved plugin's WRLD record data (after its header); empty when there is none.
  const auto savedWorld = [&data]() {
    const std::string file = data.ReadFile("Edit.qdp");
    for (size_t offset = file.find("WRLD"); offset != std::string::npos; offset = file.find("WRLD", offset + 1)) {
      if (offset + 24 > file.size() || file.compare(offset + 12, 4, std::string("\x10\x08\x00\x00", 4)) != 0) continue;
      uint32_t size = 0;
      std::memcpy(&size, file.data() + offset + 4, 4);
      return file.substr(offset + 24, size);
    }
    return std::string();
  };
  const auto bounds = [&](float minimumX, float minimumY, float maximumX, float maximumY) {
    return b.Sub()
        .Chunk("NAM0", b.Sub().U32(b.Bits(minimumX)).U32(b.Bits(minimumY)).Get())
        .Chunk("NAM9", b.Sub().U32(b.Bits(maximumX)).U32(b.Bits(maximumY)).Get())
        .Get();
  };

  outside->SetAltered(true);  // as a reference's OK does: the cell and so its worldspace are written
  ASSERT_TRUE(data->Save(nullptr));
  EXPECT_EQ(savedWorld(), worldData);

  // The worldspace's dialog commits an edit: its bounds are those of its cells.
  QRNWorldSpace edited;
  edited.MakeTemporary();
  edited.CopyForm(world);
  edited.SetDefaultLandHeight(-1024.0f);
  ASSERT_TRUE(world->IsDifferentForm(&edited));
  world->CopyForm(&edited);
  world->SetAltered(true);
  ASSERT_TRUE(data->Save(nullptr));
  const std::string written = savedWorld();
  EXPECT_EQ(written.find(bounds(none, none, -none, -none)), std::string::npos);
  EXPECT_NE(written.find(bounds(8192.0f, 0.0f, 12288.0f, 4096.0f)), std::string::npos);
}

// The header's next object ID counts the records the plugin holds: cells and
// land made for empty squares of a shown worldspace take IDs that a save
// does not write while they stay unaltered; one of them altered raises it
// past its ID, and a later save never lowers it.
TEST(DataFileNextObjectID, FormsNeverSavedDoNotRaiseTheHeadersNextObjectID) {
  YesCapture capture;
  DataFolderScope data;
  FixtureBuilder b(false);
  const std::string cell = b.Record("CELL", 0x813, b.Text("EDID", "Outside") + OpenExteriorCellData(b, 2, 0));
  const std::string master =
      b.File(b.Group(0, CodeOf("WRLD"),
                     b.Record("WRLD", 0x810, b.Text("EDID", "Plain") + PlainWorldSubRecords(b)) +
                         b.Group(1, 0x810,
                                 b.Group(4, QRNGroupChain::ExteriorBlockLabel(2, 0, 5),
                                         b.Group(5, QRNGroupChain::ExteriorBlockLabel(2, 0, 3), cell)))));
  data.WriteFile("Worlds.qdm", master, 10);
  data.WriteFile("Edit.qdp", b.File(""));  // next object ID 0x900
  data.Select({"Worlds.qdm"}, "Edit.qdp");
  ASSERT_TRUE(data->LoadFiles(false));
  auto* world = dynamic_cast<QRNWorldSpace*>(QRNForm::LookupByID(0x810));
  ASSERT_NE(world, nullptr);
  const auto savedNextObjectID = [&data]() {
    const std::string file = data.ReadFile("Edit.qdp");
    uint32_t next = 0;
    if (file.size() >= 42 && file.compare(24, 4, "HEDR") == 0) std::memcpy(&next, file.data() + 38, 4);
    return next;
  };

  // The grid's way: a cell for each empty square and its land.
  std::vector<QRNObjectCELL*> made;
  for (int32_t x = 3; x < 6; ++x) {
    QRNObjectCELL* empty = data->GetCellFromCellCoord(x, 0, world, true);
    ASSERT_NE(empty, nullptr);
    ASSERT_NE(empty->GetOrCreateLand(), nullptr);
    made.push_back(empty);
  }
  ASSERT_EQ(made[0]->GetFormID() >> 24, 1u);
  ASSERT_GE(made[2]->GetFormID() & 0xFFFFFF, 0x904u);
  ASSERT_TRUE(data->Save(nullptr));
  EXPECT_EQ(savedNextObjectID(), 0x900u);
  ASSERT_TRUE(data->Save(nullptr));
  EXPECT_EQ(savedNextObjectID(), 0x900u);

  // The last square's cell altered: it and its land are the plugin's now.
  made[2]->SetAltered(true);
  ASSERT_TRUE(data->Save(nullptr));
  const uint32_t written = savedNextObjectID();
  EXPECT_GT(written, made[2]->GetFormID() & 0xFFFFFF);
  EXPECT_GT(written, made[2]->GetOrCreateLand()->GetFormID() & 0xFFFFFF);
  EXPECT_LE(written, data->GetActiveFile()->GetNextFormID() & 0xFFFFFF);

  // Its change undone (nothing of the file's own left to write): the header keeps what it gave out.
  made[2]->SetAltered(false);
  ASSERT_TRUE(data->Save(nullptr));
  EXPECT_EQ(savedNextObjectID(), written);
}
