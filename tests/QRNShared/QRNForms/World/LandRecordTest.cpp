// The LAND record through the data files: decoding its four quads when the
// active file loads, reading it again from a master, saving it back, and
// what a damaged record or a land whose data cannot be read does.

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/FileIO/QRNGroupChain.h"
#include "QRNShared/QRNForms/FormThreadMarks.h"
#include "QRNShared/QRNForms/World/LandData.h"
#include "QRNShared/QRNForms/World/LandRecordGrid.h"
#include "QRNShared/QRNForms/World/QRNLandTexture.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectLAND.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"

namespace {

// Form IDs the fixtures write and the tests look up. The plugin builder gives cells 0x820 + i and
// lands 0x840 + i, so one plugin has room for 32 lands before a cell's ID meets the first land's.
constexpr uint32_t kWorldID = 0x810;
constexpr uint32_t kTextureID = 0x870;
constexpr uint32_t kFlagsHeightsSettled = 0x11;  // vertex data, seams settled

// Builds a VHGT payload of 4 + 1089 + 3 = 1096 bytes: the offset as a float in the builder's byte
// order, one signed delta for each point of the 33 x 33 grid, and three zero bytes. Deltas left
// out stay 0, so an empty list gives level ground at the offset; deltas past the 1089th are
// dropped.
std::string Heights(const FixtureBuilder& b, float offset, const std::vector<int8_t>& deltas) {
  std::string bytes(1089, '\0');
  for (size_t i = 0; i < deltas.size() && i < bytes.size(); ++i) bytes[i] = char(deltas[i]);
  return b.Sub().U32(b.Bits(offset)).Get() + bytes + std::string(3, '\0');
}

// The 8-byte payload of an ATXT: texture ID, quad, a zero byte, and the layer index in `last`. The
// braces around the two chars matter, since parentheses would pick the string constructor that
// takes a count and a fill character.
std::string TextureEntry(const FixtureBuilder& b, uint32_t id, uint8_t quad, uint16_t last) {
  return b.Sub().U32(id).Raw(std::string{char(quad), char(0)}).U16(last).Get();
}

// Eight bytes per entry: vertex index, two zero bytes, opacity as float bits. Nothing is checked
// here, so tests can write vertices and opacities outside the valid range on purpose.
std::string Opacities(const FixtureBuilder& b, const std::vector<std::pair<uint16_t, float>>& entries) {
  Layout layout = b.Sub();
  for (const auto& [vertex, value] : entries) layout.U16(vertex).U16(0).U32(b.Bits(value));
  return layout.Get();
}

// A plugin with the land texture 0x870 and a worldspace whose exterior cells
// (0x820 + i at (i, 0)) each hold the LAND record 0x840 + i of those sub-records.
std::string LandPlugin(FixtureBuilder& b, const std::vector<std::string>& lands) {
  // The land texture's group stands ahead of the world in the file, so the texture that BTXT and
  // ATXT entries name by ID comes before the lands that use it.
  const std::string textures = b.Group(
      0, CodeOf("LTEX"),
      b.Record("LTEX", kTextureID,
               b.Text("EDID", "Grassy") + b.Sub().Chunk("HNAM", std::string(2, char(30))).Chunk("SNAM", std::string(1, char(30))).Get()));
  std::string cells;
  for (size_t i = 0; i < lands.size(); ++i) {
    const uint32_t cellID = 0x820 + uint32_t(i);
    // XCLC holds the cell's grid position (i, 0); it has to agree with the coordinates LandAt
    // looks up, or the land is not found there.
    const std::string data = b.Sub()
                                 .Chunk("DATA", b.Sub().U16(2).Get())
                                 .Chunk("XCLC", b.Sub().U32(uint32_t(i)).U32(0).Get() + std::string(4, '\0'))
                                 .Get();
    // A cell's children follow its record in a group of type 6, which holds a group of type 9,
    // both labelled with the cell's ID. The LAND record belongs to the cell through this nesting;
    // no field in it names the cell.
    cells += b.CompressedRecord("CELL", cellID, data) +
             b.Group(6, cellID, b.Group(9, cellID, b.CompressedRecord("LAND", 0x840 + uint32_t(i), lands[i])));
  }
  // Both labels are computed for cell (0, 0) and cover every cell in the list, so lands should
  // stay few enough to belong to that block and sub-block. The tests here write one or two.
  const uint32_t block = QRNGroupChain::ExteriorBlockLabel(0, 0, 5);
  const uint32_t subBlock = QRNGroupChain::ExteriorBlockLabel(0, 0, 3);
  const std::string world =
      b.Group(0, CodeOf("WRLD"),
              b.Record("WRLD", kWorldID, b.Text("EDID", "LandWorld")) +
                  b.Group(1, kWorldID, b.Group(4, block, b.Group(5, subBlock, cells))));
  return b.File(textures + world);
}

// Finds the land of cell (x, 0) afresh through the form table. An unknown world ID and a form of
// another type both end as null, because dynamic_cast passes null through. Tests that load a
// second time call this again and do not go on with the pointer from the first load.
QRNObjectLAND* LandAt(int32_t x) {
  auto* world = dynamic_cast<QRNWorldSpace*>(QRNForm::LookupByID(kWorldID));
  if (world == nullptr) return nullptr;
  QRNObjectCELL* cell = world->GetCellAt(QRNWorldSpace::PackCoordinates(x, 0));
  return cell != nullptr ? cell->GetLand() : nullptr;
}

// The warnings of a load apart from the separator line every load starts with.
size_t WarningCount(const LoadCapture& capture) {
  return capture.m_reports.size() - size_t(capture.Count("=========="));
}

// The parameter is the byte order of the built files: true writes big-endian, false little-endian.
class LandRecord : public ::testing::TestWithParam<bool> {};

}  // namespace

// Checks decoding on level ground, where each height is offset x 8, and on a slope that tells
// apart the two ways deltas add up: down the first column from row to row, and along a row from
// that row's own start.
TEST_P(LandRecord, HeightsDecodeFromTheOffsetAndTheDeltasInUnitsOfEight) {
  LoadCapture capture;
  DataFolderScope data;
  FixtureBuilder b(GetParam());
  // Offset 10 and no deltas: every height 80. The second land climbs one
  // unit along its first row and one unit per row along its first column.
  std::vector<int8_t> climb(1089, 0);
  // Only the first row climbs from west to east. Each later row starts one unit above the row
  // before it and stays level, so the point at row 16, column 16 is 16 units up, or 128, and not
  // 32.
  for (int column = 1; column < 33; ++column) climb[column] = 1;
  for (int row = 1; row < 33; ++row) climb[row * 33] = 1;
  const std::string flat = b.Sub().Chunk("DATA", b.Sub().U32(kFlagsHeightsSettled).Get()).Chunk("VHGT", Heights(b, 10.0f, {})).Get();
  const std::string slope = b.Sub().Chunk("DATA", b.Sub().U32(kFlagsHeightsSettled).Get()).Chunk("VHGT", Heights(b, 0.0f, climb)).Get();
  data.WriteFile("Land.qdp", LandPlugin(b, {flat, slope}));
  data.Select({}, "Land.qdp");
  ASSERT_TRUE(data->LoadFiles(false));
  QRNObjectLAND* land = LandAt(0);
  ASSERT_NE(land, nullptr);
  ASSERT_TRUE(land->IsDataLoaded());
  for (int quad = 0; quad < 4; ++quad) {
    // A quad is 17 x 17 vertices stored row by row, so a step of 17 walks down its first column.
    for (int vertex = 0; vertex < 289; vertex += 17) EXPECT_EQ(land->GetVertexPosition(quad, vertex).z, 80.0f);
  }
  float minimum = 0.0f;
  float maximum = 0.0f;
  land->GetHeightBounds(minimum, maximum);
  EXPECT_EQ(minimum, 80.0f);
  EXPECT_EQ(maximum, 80.0f);
  EXPECT_EQ(land->GetBaseHeight(), 80.0f);
  float height = 0.0f;
  EXPECT_TRUE(land->GetHeightAt(1000.0f, 3000.0f, height));
  EXPECT_EQ(height, 80.0f);
  // The slope's grid point (row 0, column c) is c x 8, (row r, column c) r x 8 below it; quad 3 starts at grid (16, 16).
  QRNObjectLAND* sloped = LandAt(1);
  ASSERT_NE(sloped, nullptr);
  EXPECT_EQ(sloped->GetVertexPosition(0, 0).z, 0.0f);
  EXPECT_EQ(sloped->GetVertexPosition(0, 5).z, 40.0f);
  EXPECT_EQ(sloped->GetVertexPosition(3, 0).z, 128.0f);
  // Vertex 288 of quad 3 is grid row 32, column 32: 32 units from the climb of the first column
  // and none along the row, 32 x 8 = 256. Vertex 16 of quad 1 reaches the same height the other
  // way, by 32 steps along row 0.
  EXPECT_EQ(sloped->GetVertexPosition(3, 288).z, 256.0f);
  EXPECT_EQ(sloped->GetVertexPosition(1, 16).z, 256.0f);
  // The base height lies midway between this land's lowest point, 0, and its highest, 256.
  EXPECT_EQ(sloped->GetBaseHeight(), 128.0f);
  EXPECT_EQ(sloped->GetVertexPosition(1, 0).x, 0.0f);  // quad 1 starts at the land centre's x
  EXPECT_EQ(WarningCount(capture), 0u);
}

// A height of 1600 is 200 units, more than a signed byte holds, so the save writes 127 and reports
// it. The next delta is counted from the 127 a reader will have, which makes it -127 and brings
// the row back to exactly 0.
TEST_P(LandRecord, ASaveClampsADeltaThatDoesNotFitAndKeepsTheFollowingPointsRight) {
  LoadCapture capture;
  DataFolderScope data;
  FixtureBuilder b(GetParam());
  data.WriteFile("Land.qdp",
                 LandPlugin(b, {b.Sub().Chunk("DATA", b.Sub().U32(kFlagsHeightsSettled).Get()).Chunk("VHGT", Heights(b, 0.0f, {})).Get()}));
  data.Select({}, "Land.qdp");
  ASSERT_TRUE(data->LoadFiles(false));
  QRNObjectLAND* land = LandAt(0);
  ASSERT_NE(land, nullptr);
  // Grid point 1 jumps 200 units of 8 above its neighbours.
  ASSERT_TRUE(land->SetHeightAt(1600.0f, 128.0f, 0.0f));
  land->MarkAltered();
  ASSERT_TRUE(data->Save(nullptr));
  EXPECT_EQ(capture.Count("Error saving land height Data for cell (0, 0). Error correction attempted."), 1);
  ASSERT_TRUE(data->LoadFiles(false));
  land = LandAt(0);
  ASSERT_NE(land, nullptr);
  ASSERT_TRUE(land->LoadData(false, false));
  EXPECT_EQ(land->GetVertexPosition(0, 1).z, 127.0f * 8.0f);
  // Vertices 2, 3 and 16 follow the spike in its own row, and 17 begins the next row, whose start
  // depends on the first column alone. An error carried along either path would show here.
  for (int vertex : {0, 2, 3, 16, 17, 288}) EXPECT_EQ(land->GetVertexPosition(0, vertex).z, 0.0f) << vertex;
  EXPECT_EQ(land->GetVertexPosition(3, 288).z, 0.0f);
}

// The west column is the harder case because each row's start depends on the one before it. At row
// 10 the ground rises from 0 to 199 units, so the delta is held at 127. The point to its east
// needs 200 - 127 = 73 and the next row's start 198 - 127 = 71; both fit, so both are exact again.
// Steps inside a row are never more than 4 units.
TEST_P(LandRecord, AClampedStepDownTheWestColumnSpoilsOnlyItsOwnPoint) {
  LoadCapture capture;
  DataFolderScope data;
  FixtureBuilder b(GetParam());
  data.WriteFile("Land.qdp",
                 LandPlugin(b, {b.Sub().Chunk("DATA", b.Sub().U32(kFlagsHeightsSettled).Get()).Chunk("VHGT", Heights(b, 0.0f, {})).Get()}));
  data.Select({}, "Land.qdp");
  ASSERT_TRUE(data->LoadFiles(false));
  QRNObjectLAND* land = LandAt(0);
  ASSERT_NE(land, nullptr);
  // Gentle ground (in units of 8) that steps up 200 units at grid row 10:
  // only the west column's delta into row 10 cannot fit in a byte.
  const auto ground = [](int row, int column) { return (row >= 10 ? 200 : 0) + column % 5 - row % 3; };
  LandData* block = land->GetLandData();
  ASSERT_NE(block, nullptr);
  // Vertex heights are stored relative to the base height. With the base at 0, the values written
  // below are the full heights.
  block->baseHeight = 0.0f;
  for (int quad = 0; quad < 4; ++quad) {
    for (int vertex = 0; vertex < 289; ++vertex) {
      // Bit 1 of the quad picks the north half and bit 0 the east half, each 16 grid steps in.
      // Neighbouring quads both hold the points of their common edge, and since the height depends
      // only on grid row and column, their copies agree.
      block->vertices[quad][vertex].z = 8.0f * float(ground(16 * (quad >> 1) + vertex / 17, 16 * (quad & 1) + vertex % 17));
    }
  }
  land->MarkAltered();
  ASSERT_TRUE(data->Save(nullptr));
  EXPECT_EQ(capture.Count("Error saving land height Data for cell (0, 0). Error correction attempted."), 1);
  ASSERT_TRUE(data->LoadFiles(false));
  land = LandAt(0);
  ASSERT_NE(land, nullptr);
  ASSERT_TRUE(land->LoadData(false, false));
  int wrong = 0;
  for (int quad = 0; quad < 4; ++quad) {
    for (int vertex = 0; vertex < 289; ++vertex) {
      const int row = 16 * (quad >> 1) + vertex / 17;
      const int column = 16 * (quad & 1) + vertex % 17;
      // The clamped point rises 127 units from the point below it.
      const int expected = row == 10 && column == 0 ? ground(9, 0) + 127 : ground(row, column);
      if (land->GetVertexPosition(quad, vertex).z != 8.0f * float(expected)) {
        ++wrong;
        ADD_FAILURE() << "grid row " << row << ", column " << column << ": " << land->GetVertexPosition(quad, vertex).z
                      << " instead of " << 8 * expected;
        // Stops after five wrong points, since one carried error could otherwise report over a
        // thousand vertices.
        if (wrong >= 5) return;
      }
    }
  }
}

// A VTXT counts only when it comes first after an accepted ATXT. Stray ones, a repeated one and
// one behind a rejected ATXT are passed over without a warning, as is vertex 300, which lies past
// the last index 288; the quad number 4 is the one thing reported.
TEST_P(LandRecord, VertexOpacitiesFollowTheirLayerRecordOnce) {
  LoadCapture capture;
  DataFolderScope data;
  FixtureBuilder b(GetParam());
  const std::string land =
      b.Sub()
          .Chunk("DATA", b.Sub().U32(0x4).Get())
          .Chunk("VTXT", Opacities(b, {{9, 0.9f}}))  // no ATXT before it: skipped
          .Chunk("ATXT", TextureEntry(b, kTextureID, 0, 0))
          .Chunk("VTXT", Opacities(b, {{5, 50.0f}, {6, -0.2f}, {7, 0.5f}, {300, 0.7f}}))
          .Chunk("VTXT", Opacities(b, {{10, 0.3f}}))  // a second one after the same ATXT: skipped
          .Chunk("ATXT", TextureEntry(b, kTextureID, 4, 0))  // quad 4 does not exist
          .Chunk("VTXT", Opacities(b, {{11, 0.3f}}))
          .Get();
  data.WriteFile("Land.qdp", LandPlugin(b, {land}));
  data.Select({}, "Land.qdp");
  ASSERT_TRUE(data->LoadFiles(false));
  QRNObjectLAND* loaded = LandAt(0);
  ASSERT_NE(loaded, nullptr);
  // The repeated VTXT and the rejected ATXT leave the accepted layer's texture in place.
  EXPECT_EQ(loaded->GetLayerTexture(0, 0), QRNForm::LookupByID(kTextureID));
  const struct {
    int vertex;
    float opacity;
  } cases[] = {{5, 0.5f}, {6, 0.0f}, {7, 0.5f}, {9, 0.0f}, {10, 0.0f}, {11, 0.0f}};
  // An opacity of 50 reads back as 0.5, a hundredth of it, and -0.2 is raised to 0. Vertices 9, 10
  // and 11 appear only in the skipped sub-records and so stay at 0.
  for (const auto& entry : cases) EXPECT_EQ(loaded->GetLayerOpacity(0, entry.vertex, 0), entry.opacity) << entry.vertex;
  for (int quad = 1; quad < 4; ++quad) EXPECT_EQ(loaded->GetLayerTexture(quad, 0), nullptr);
  EXPECT_EQ(capture.Count("Land (0, 0) (00000840) in file 'Land.qdp': ATXT sub-record names quad 4; skipped.", 13), 1);
  EXPECT_EQ(WarningCount(capture), 1u);
}

// Index 5 is the highest layer a quad has, so 7 is taken as 5. The loop fills only layers 0 to 4,
// leaving slot 5 free for the clamped layer to be recognised by its texture and its opacity at
// vertex 40.
TEST_P(LandRecord, ALayerAboveFiveIsClampedWithOneWarning) {
  LoadCapture capture;
  DataFolderScope data;
  FixtureBuilder b(GetParam());
  Layout land = b.Sub();
  land.Chunk("DATA", b.Sub().U32(0x4).Get());
  for (uint16_t layer = 0; layer < 5; ++layer) {
    land.Chunk("ATXT", TextureEntry(b, 0, 2, layer)).Chunk("VTXT", Opacities(b, {{uint16_t(20 + layer), 0.5f}}));
  }
  land.Chunk("ATXT", TextureEntry(b, kTextureID, 2, 7)).Chunk("VTXT", Opacities(b, {{40, 0.5f}}));
  data.WriteFile("Land.qdp", LandPlugin(b, {land.Get()}));
  data.Select({}, "Land.qdp");
  ASSERT_TRUE(data->LoadFiles(false));
  QRNObjectLAND* loaded = LandAt(0);
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(capture.Count("Land (0, 0) clamping invalid index 7 for block 2.", 13), 1);
  EXPECT_EQ(WarningCount(capture), 1u);
  EXPECT_EQ(loaded->GetLayerTexture(2, 5), QRNForm::LookupByID(kTextureID));
  EXPECT_EQ(loaded->GetLayerOpacity(2, 40, 5), 0.5f);
  // The layers written with texture ID 0 get the default land texture, not null.
  EXPECT_EQ(loaded->GetLayerTexture(2, 0), QRNLandTexture::GetDefault());
}

// Each size misses by one byte. Normals and colours take 3 x 1089 = 3267 bytes, heights 1096, and
// a texture entry 8. One size is too long for VCLR and ATXT and too short for the others, so both
// directions are covered.
TEST_P(LandRecord, SubRecordsOfAWrongSizeAreReportedAndSkipped) {
  LoadCapture capture;
  DataFolderScope data;
  FixtureBuilder b(GetParam());
  const std::string land = b.Sub()
                               .Chunk("DATA", b.Sub().U32(0x7).Get())
                               .Chunk("VNML", std::string(3266, '\x10'))
                               .Chunk("VHGT", std::string(1095, '\x01'))
                               .Chunk("VCLR", std::string(3268, '\x20'))
                               .Chunk("BTXT", std::string(7, '\0'))
                               .Chunk("ATXT", std::string(9, '\0'))
                               .Get();
  data.WriteFile("Land.qdp", LandPlugin(b, {land}));
  data.Select({}, "Land.qdp");
  ASSERT_TRUE(data->LoadFiles(false));
  QRNObjectLAND* loaded = LandAt(0);
  ASSERT_NE(loaded, nullptr);
  const struct {
    const char* code;
    uint32_t size;
  } cases[] = {{"VNML", 3266}, {"VHGT", 1095}, {"VCLR", 3268}, {"BTXT", 7}, {"ATXT", 9}};
  for (const auto& entry : cases) {
    const std::string text = std::string("Land (0, 0) (00000840) in file 'Land.qdp': ") + entry.code +
                             " sub-record has a size of " + std::to_string(entry.size) + "; skipped.";
    EXPECT_EQ(capture.Count(text, 13), 1) << text;
  }
  EXPECT_EQ(WarningCount(capture), 5u);
  // Nothing of them was read: the defaults stand.
  EXPECT_EQ(loaded->GetVertexPosition(1, 100).z, -2048.0f);
  // Untouched defaults are ground at -2048, normals pointing straight up and white vertex colours.
  EXPECT_EQ(loaded->GetVertexNormal(1, 100).z, 1.0f);
  EXPECT_EQ(loaded->GetVertexColour(1, 100).r, 1.0f);
  EXPECT_EQ(loaded->GetBaseTexture(0), QRNLandTexture::GetDefault());
}

// A land read with its flags only (no heights yet) is written back with
// its flags.
TEST_P(LandRecord, ALandWithoutHeightsColoursOrTexturesIsWrittenBackAsItsFlags) {
  // This capture also records the questions put to the user; the last check expects that neither
  // the loads nor the save asked one.
  YesCapture capture;
  DataFolderScope data;
  QRNLoadSettings::bUseVersionControl.SetBool(true);  // the stamps read are kept
  FixtureBuilder b(GetParam());
  const std::string file = LandPlugin(b, {b.Sub().Chunk("DATA", b.Sub().U32(0).Get()).Get()});
  data.WriteFile("Land.qdp", file);
  data.Select({}, "Land.qdp");
  ASSERT_TRUE(data->LoadFiles(false));
  ASSERT_NE(LandAt(0), nullptr);
  ASSERT_TRUE(data->Save(nullptr));
  // The LAND record, header and DATA, as it was read.
  const auto landRecord = [big = GetParam()](const std::string& bytes) -> std::string {
    // In a big-endian file the four letters of a record code are stored in reverse. The search is
    // for capitals, so the editor ID \"LandWorld\" earlier in the file does not match.
    const size_t at = bytes.find(big ? "DNAL" : "LAND");
    if (at == std::string::npos || at + 24 > bytes.size()) return "";
    // The size field sits 4 bytes into the record and leaves out the 24-byte header, which is
    // added back for the copy.
    const uint32_t size = QRNRecordBuffer::GetUInt32(reinterpret_cast<const uint8_t*>(bytes.data() + at + 4), big);
    return bytes.substr(at, 24 + size_t(size));
  };
  // The flags go out whole, with the loaded bit (0x8) of the active file's land.
  FixtureBuilder expected(GetParam());
  const std::string loaded = LandPlugin(expected, {expected.Sub().Chunk("DATA", expected.Sub().U32(0x8).Get()).Get()});
  // A 24-byte header plus one DATA sub-record: 6 bytes of code and length, then 4 of flags. This
  // also shows that the helper found a record, as it returns an empty string when it finds none.
  ASSERT_EQ(landRecord(file).size(), 24u + 10u);
  EXPECT_TRUE(landRecord(data.ReadFile("Land.qdp")) == landRecord(loaded));
  ASSERT_TRUE(data->LoadFiles(false));
  ASSERT_NE(LandAt(0), nullptr);
  EXPECT_EQ(LandAt(0)->GetFormID(), 0x840u);
  EXPECT_TRUE(capture.Questions().empty());
}

// Two identical master lands take different paths: the first is read while its file exists, the
// second after the file is gone. Any difference between them therefore comes from the failed read
// alone.
TEST_P(LandRecord, AMasterLandIsReadOnDemandAndOneThatCannotBeReadIsNeverSaved) {
  LoadCapture capture;
  DataFolderScope data;
  FixtureBuilder master(GetParam());
  const std::string land =
      master.Sub().Chunk("DATA", master.Sub().U32(kFlagsHeightsSettled).Get()).Chunk("VHGT", Heights(master, 10.0f, {})).Get();
  data.WriteFile("Lands.qdm", LandPlugin(master, {land, land}));
  FixtureBuilder plugin(GetParam());
  // The active file has no records, so any LAND found in it after the save must have been written
  // by that save.
  data.WriteFile("Edit.qdp", plugin.File(""));
  data.Select({"Lands.qdm"}, "Edit.qdp");
  ASSERT_TRUE(data->LoadFiles(false));
  // A master's land keeps only its flags until asked, unless the loading thread asks for land data.
  QRNObjectLAND* first = LandAt(0);
  QRNObjectLAND* second = LandAt(1);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_FALSE(first->IsDataLoaded());
  EXPECT_EQ(first->GetLandData(), nullptr);
  // This read has to come before the master is deleted below. Vertex 144 is the middle of a quad,
  // row 8, column 8.
  ASSERT_TRUE(first->LoadData(false, false));
  EXPECT_EQ(first->GetVertexPosition(2, 144).z, 80.0f);
  // With the master gone from the disk the second cannot be read: it keeps
  // flat default data, is not read again, and a save leaves it out.
  std::filesystem::remove(data.GetPath() / "Data" / "Lands.qdm");
  EXPECT_FALSE(second->LoadData(false, false));
  EXPECT_EQ(capture.Count("Failed to load landscape data for LAND (00000841) in Cell (1, 0) from file 'Lands.qdm'.", 21), 1);
  // A failed read still counts as loaded, and the next LoadData returns true without another
  // attempt or report. Only HasDataLoadFailed tells such a land from one with real data.
  EXPECT_TRUE(second->IsDataLoaded());
  EXPECT_TRUE(second->HasDataLoadFailed());
  EXPECT_EQ(second->GetVertexPosition(2, 144).z, -2048.0f);
  EXPECT_TRUE(second->LoadData(false, false));
  EXPECT_EQ(capture.Count("Failed to load landscape data", 21), 1);
  // Being marked altered would make the land a candidate for saving; the failed read still keeps
  // it out.
  second->MarkAltered();
  ASSERT_TRUE(data->Save(nullptr));
  EXPECT_EQ(capture.Count("Land (1, 0) (00000841) is not saved: its landscape data could not be loaded, and saving "
                          "would write flat default ground over the stored land."),
            1);
  EXPECT_EQ(data.ReadFile("Edit.qdp").find(GetParam() ? "DNAL" : "LAND"), std::string::npos);
}

// The file's normals all point along (1, 1, 1), so a save that kept them would show a y other than
// 0. Recomputed, (0.6, 0, 0.8) x 127 gives 76.2 and 101.6, and the fractions are dropped to leave
// 76 and 101.
TEST_P(LandRecord, ASaveRecomputesTheNormalsAndRoundsThemToTheBytesOfTheFile) {
  LoadCapture capture;
  DataFolderScope data;
  FixtureBuilder b(GetParam());
  // z = -0.75 x: every face normal is (0.6, 0, 0.8); the stored normals say otherwise.
  std::vector<int8_t> slope(1089, -12);
  // The first column must not fall, or each row would start 12 units lower than the last and the
  // ground would slope along y as well.
  for (int row = 0; row < 33; ++row) slope[row * 33] = 0;
  const std::string land =
      b.Sub().Chunk("DATA", b.Sub().U32(0x1).Get()).Chunk("VNML", std::string(3267, '\x10')).Chunk("VHGT", Heights(b, 0.0f, slope)).Get();
  data.WriteFile("Land.qdp", LandPlugin(b, {land}));
  data.Select({}, "Land.qdp");
  ASSERT_TRUE(data->LoadFiles(false));
  ASSERT_NE(LandAt(0), nullptr);
  // Quad 3 starts 16 points east: 16 x -12 x 8 = -1536, which is -0.75 x 2048.
  EXPECT_EQ(LandAt(0)->GetVertexPosition(3, 0).z, -0.75f * 2048.0f);
  ASSERT_TRUE(data->Save(nullptr));
  ASSERT_TRUE(data->LoadFiles(false));
  QRNObjectLAND* saved = LandAt(0);
  ASSERT_NE(saved, nullptr);
  ASSERT_TRUE(saved->LoadData(false, false));
  // The bytes 76, 0, 101 read back as that vector normalised.
  const float length = std::sqrt(76.0f * 76.0f + 101.0f * 101.0f);
  for (int quad = 0; quad < 4; ++quad) {
    // All three vertices lie inside their quad, away from its edges: row 1, column 1; row 5,
    // column 15; row 15, column 15.
    for (int vertex : {18, 100, 270}) {
      const QRNPoint3 normal = saved->GetVertexNormal(quad, vertex);
      EXPECT_FLOAT_EQ(normal.x, 76.0f / length) << quad << " " << vertex;
      EXPECT_EQ(normal.y, 0.0f);
      EXPECT_FLOAT_EQ(normal.z, 101.0f / length) << quad << " " << vertex;
    }
  }
}

TEST_P(LandRecord, AThreadThatAsksForLandDataGetsAMastersLandDecodedAtLoad) {
  LoadCapture capture;
  DataFolderScope data;
  FixtureBuilder master(GetParam());
  data.WriteFile("Lands.qdm", LandPlugin(master, {master.Sub()
                                                      .Chunk("DATA", master.Sub().U32(kFlagsHeightsSettled).Get())
                                                      .Chunk("VHGT", Heights(master, -3.0f, {}))
                                                      .Get()}));
  data.Select({"Lands.qdm"});
  // With this mark set, the load decodes a master's land at once, where it would otherwise keep
  // only the flags until LoadData is called.
  FormThreadMarks::Get().m_loadLandData = true;
  const bool loaded = data->LoadFiles(false);
  // The mark is cleared before the result is asserted, because a failed ASSERT leaves the test and
  // would carry the mark into later ones.
  FormThreadMarks::Get().m_loadLandData = false;
  ASSERT_TRUE(loaded);
  QRNObjectLAND* land = LandAt(0);
  ASSERT_NE(land, nullptr);
  EXPECT_TRUE(land->IsDataLoaded());
  EXPECT_EQ(land->GetVertexPosition(1, 7).z, -24.0f);
}

// Runs each LandRecord test once per byte order and puts the order in the test's name.
INSTANTIATE_TEST_SUITE_P(BothByteOrders, LandRecord, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "BigEndian" : "LittleEndian";
                         });

// Holds the whole-grid conversions to a plain formula applied point by point. The fixed seed gives
// the same input bytes on every run.
TEST(LandRecordGrid, NormalsAndColoursMatchTheirPerPointFormulasToTheBit) {
  std::mt19937 random(3);
  std::vector<uint8_t> normals(LandRecordGrid::kPointBytesSize);
  std::vector<uint8_t> colours(LandRecordGrid::kPointBytesSize);
  for (uint8_t& byte : normals) byte = uint8_t(random());
  for (uint8_t& byte : colours) byte = uint8_t(random());
  // Point 40 gets a zero vector, which has no length to divide by; normalising must give zero back
  // and not NaN.
  std::fill_n(normals.begin() + 3 * 40, 3, 0);  // a zero vector stays zero
  // The block is borrowed from the pool and handed back on the last line of the test.
  LandData* block = LandDataPool::Take();
  LandRecordGrid::DecodeNormals(normals.data(), *block);
  LandRecordGrid::DecodeColours(colours.data(), *block);
  // Comparing bits is stricter than comparing floats: it tells 0 from -0 and catches a difference
  // in the last digit.
  const auto bits = [](float value) { return std::bit_cast<uint32_t>(value); };
  for (int point = 0; point < LandRecordGrid::kGridPoints; ++point) {
    int quad = 0;
    int vertex = 0;
    // Maps a point of the 33 x 33 grid to the quad and vertex that stand for it. A point on an
    // inner edge exists in more than one quad, and this names the copy the record is written from.
    LandRecordGrid::GridPointSource(point, quad, vertex);
    // Normal bytes are signed and scaled by 127, while colour bytes below are unsigned and scaled
    // by 255.
    const auto* n = reinterpret_cast<const int8_t*>(normals.data() + 3 * point);
    const QRNPoint3 expected =
        LandRecordGrid::Normalised(QRNPoint3{float(n[0]) / 127.0f, float(n[1]) / 127.0f, float(n[2]) / 127.0f});
    const QRNPoint3& normal = block->normals[quad][vertex];
    ASSERT_EQ(bits(normal.x), bits(expected.x)) << point;
    ASSERT_EQ(bits(normal.y), bits(expected.y)) << point;
    ASSERT_EQ(bits(normal.z), bits(expected.z)) << point;
    const LandColour& colour = block->colours[quad][vertex];
    const float channels[4] = {colour.r, colour.g, colour.b, colour.a};
    for (int channel = 0; channel < 3; ++channel)
      ASSERT_EQ(bits(channels[channel]), bits(float(colours[3 * point + channel]) / 255.0f)) << point;
    // The record stores three channels per point, so alpha is always filled in as 1.
    ASSERT_EQ(bits(channels[3]), bits(1.0f)) << point;
  }
  // Edited normals of any length (and none) and colours past the range encode per point.
  std::uniform_real_distribution<float> any(-3.0f, 3.0f);
  // Each quad's copy of a shared edge point gets its own random values here, so the copies
  // disagree. The encoders match only if they read the copy GridPointSource names.
  for (int quad = 0; quad < LandData::kQuadCount; ++quad) {
    for (int vertex = 0; vertex < LandData::kVertexCount; ++vertex) {
      block->normals[quad][vertex] = vertex % 50 == 0 ? QRNPoint3{} : QRNPoint3{any(random), any(random), any(random)};
      block->colours[quad][vertex] = LandColour{any(random), any(random), any(random), 1.0f};
    }
  }
  std::vector<uint8_t> written(LandRecordGrid::kPointBytesSize);
  std::vector<uint8_t> writtenColours(LandRecordGrid::kPointBytesSize);
  LandRecordGrid::EncodeNormals(*block, written.data());
  LandRecordGrid::EncodeColours(*block, writtenColours.data());
  for (int point = 0; point < LandRecordGrid::kGridPoints; ++point) {
    int quad = 0;
    int vertex = 0;
    LandRecordGrid::GridPointSource(point, quad, vertex);
    const QRNPoint3 normal = LandRecordGrid::Normalised(block->normals[quad][vertex]);
    // The conversion drops the fraction towards zero, so 76.2 becomes 76 and -76.2 becomes -76.
    // Normalising first keeps every component within -127 to 127.
    EXPECT_EQ(written[3 * point], uint8_t(int8_t(int32_t(normal.x * 127.0f)))) << point;
    EXPECT_EQ(written[3 * point + 1], uint8_t(int8_t(int32_t(normal.y * 127.0f)))) << point;
    EXPECT_EQ(written[3 * point + 2], uint8_t(int8_t(int32_t(normal.z * 127.0f)))) << point;
    const LandColour& colour = block->colours[quad][vertex];
    const float channels[3] = {colour.r * 255.0f, colour.g * 255.0f, colour.b * 255.0f};
    for (int channel = 0; channel < 3; ++channel) {
      const float scaled = channels[channel];
      // Limits are applied before the conversion to an integer: a channel of -3 gives 0 and one of
      // 3 gives 255. In between the fraction is dropped, so 0.5 gives 127.
      EXPECT_EQ(writtenColours[3 * point + channel],
                uint8_t(scaled < 0.0f ? 0 : (scaled >= 255.0f ? 255 : int32_t(scaled))))
          << point << " " << channel;
    }
  }
  LandDataPool::Return(block);
}

TEST(LandRecordGrid, HeightsOfAnyOffsetFollowTheRunningSumAndOnlyStepsPast127AreCorrected) {
  std::mt19937 random(5);
  std::vector<uint8_t> vhgt(LandRecordGrid::kHeightsSize, 0);
  // Deltas start after the 4-byte offset and run from -127 to 127.
  for (int point = 0; point < LandRecordGrid::kGridPoints; ++point) vhgt[4 + point] = uint8_t(int(random() % 255) - 127);
  LandData* block = LandDataPool::Take();
  // Whole and fractional offsets, small and past 2^22: the running sum in floats, truncated, times 8.
  for (float offset : {0.0f, -37.0f, 0.5f, -0.75f, 0.1f, 5000000.0f, 16777215.0f}) {
    std::memcpy(vhgt.data(), &offset, 4);
    LandRecordGrid::DecodeHeights(vhgt.data(), false, *block);
    std::vector<float> expected(LandRecordGrid::kGridPoints);
    // Repeats the sum in floats and in record order, since rounding depends on both once values
    // are large: 16777215 + 2 cannot be held exactly and becomes 16777216. Truncation goes towards
    // zero, so an offset of -0.75 with a delta of -1 gives -1.75, then -1, then a height of -8.
    float rowStart = offset;
    for (int row = 0; row < 33; ++row) {
      float value = rowStart + float(int8_t(vhgt[4 + row * 33]));
      rowStart = value;
      expected[row * 33] = float(int32_t(value)) * 8.0f;
      for (int column = 1; column < 33; ++column) {
        value += float(int8_t(vhgt[4 + row * 33 + column]));
        expected[row * 33 + column] = float(int32_t(value)) * 8.0f;
      }
    }
    for (int point = 0; point < LandRecordGrid::kGridPoints; ++point) {
      int quad = 0;
      int vertex = 0;
      LandRecordGrid::GridPointSource(point, quad, vertex);
      // The base height is added back because the block holds each z relative to it.
      ASSERT_EQ(block->vertices[quad][vertex].z + block->baseHeight, expected[point]) << offset << " " << point;
    }
    // Each vertex also gets its place in the quad layout.
    for (int quad = 0; quad < 4; ++quad) {
      for (int vertex = 0; vertex < LandData::kVertexCount; ++vertex) {
        // Positions count from the land's centre at 128 per step: quad 0 begins at x = -2048, and
        // quad 1 ends at 0 + 16 x 128 = 2048.
        ASSERT_EQ(block->vertices[quad][vertex].x, 2048.0f * float(quad & 1) - 2048.0f + 128.0f * float(vertex % 17));
        ASSERT_EQ(block->vertices[quad][vertex].y, 2048.0f * float(quad >> 1) - 2048.0f + 128.0f * float(vertex / 17));
      }
    }
  }
  // Steps of -127 and 127 are written as they are; -128 and 128 are corrected to -127 and 127.
  struct Step { int rise; bool corrected; int written; };
  for (const Step& step : {Step{127, false, 127}, Step{-127, false, -127}, Step{128, true, 127}, Step{-128, true, -127}}) {
    // Every case starts from level ground, so the one raised vertex is the only source of a step.
    for (int quad = 0; quad < 4; ++quad) {
      for (QRNPoint3& vertex : block->vertices[quad]) vertex.z = 0.0f;
    }
    block->baseHeight = 0.0f;
    block->vertices[0][1].z = 8.0f * float(step.rise);  // grid point 1
    // The buffer is filled with 0xAA so that a byte the encoder fails to write stands out,
    // including the padding checked at the end.
    std::vector<uint8_t> out(LandRecordGrid::kHeightsSize, 0xAA);
    // The return value tells whether any step had to be corrected. Grid point 1 is byte 5 of the
    // payload, after the 4 offset bytes and the delta of point 0.
    EXPECT_EQ(LandRecordGrid::EncodeHeights(*block, false, out.data()), step.corrected) << step.rise;
    EXPECT_EQ(int8_t(out[5]), step.written) << step.rise;
    // For a rise of 128 the decoder will hold 127, so the way back is -127. That fits, and the
    // points after it are exact.
    EXPECT_EQ(int8_t(out[6]), -step.written) << step.rise;  // back to 0 from what the decoder holds
    EXPECT_EQ(out[4 + 1089], 0);
  }
  LandDataPool::Return(block);
}
