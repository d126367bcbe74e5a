// The references of a worldspace's cells through a load and a save of the
// active plugin: each record read is written back once, in the children
// group of the cell that holds it, after that cell's record; a moved
// persistent reference stays with the persistent cell; a reference with a
// location reference type keeps its location.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/FileIO/QRNGroupChain.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/Objects/QRNBoundObject.h"
#include "QRNShared/QRNForms/World/DistantNormalCheck.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectLAND.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"

namespace {

constexpr uint32_t kFlagPersistent = 0x400;
constexpr uint32_t kRock = 0x840;
constexpr uint32_t kWorld = 0x810;
constexpr uint32_t kPersistentCell = 0x811;
constexpr uint32_t kCellA = 0x813;  // (0, 0)
constexpr uint32_t kCellB = 0x818;  // (1, 0)

std::string ExteriorCellData(const FixtureBuilder& b, int32_t x, int32_t y) {
  return b.Sub()
      .Chunk("DATA", b.Sub().U16(2).Get())
      .Chunk("XCLC", b.Sub().U32(uint32_t(x)).U32(uint32_t(y)).Get() + std::string(4, '\0'))
      .Chunk("LTMP", b.Sub().U32(0).Get())
      .Chunk("XCLW", b.Sub().U32(0x7F7FFFFF).Get())
      .Get();
}

std::string Rock(FixtureBuilder& b, uint32_t formID, float x, uint32_t flags = 0) {
  const std::string data = b.Sub().U32(b.Bits(x)).U32(b.Bits(100.0f)).U32(0).U32(0).U32(0).U32(0).Get();
  return b.Record("REFR", formID, b.Sub().Chunk("NAME", b.Sub().U32(kRock).Get()).Chunk("DATA", data).Get(), flags);
}

// A cell's children group with its persistent and temporary groups (each
// only when it holds something).
std::string Children(FixtureBuilder& b, uint32_t cell, const std::string& persistent, const std::string& temporary) {
  std::string groups;
  if (!persistent.empty()) groups += b.Group(8, cell, persistent);
  if (!temporary.empty()) groups += b.Group(9, cell, temporary);
  return b.Group(6, cell, groups);
}

struct Exterior {
  uint32_t formID;
  int32_t x;
  std::string persistent;
  std::string temporary;
};

// The static Rock and the worldspace World: its persistent cell with those
// children, then the exterior cells (all in block 0, sub-block 0).
std::string WorldPlugin(FixtureBuilder& b, const std::string& persistent, const std::string& temporary,
                        const std::vector<Exterior>& cells) {
  std::string exteriors;
  for (const Exterior& cell : cells) {
    exteriors += b.CompressedRecord("CELL", cell.formID, ExteriorCellData(b, cell.x, 0)) +
                 Children(b, cell.formID, cell.persistent, cell.temporary);
  }
  const std::string persistentCell =
      b.CompressedRecord("CELL", kPersistentCell, ExteriorCellData(b, 0, 0), kFlagPersistent) +
      Children(b, kPersistentCell, persistent, temporary);
  const uint32_t block = QRNGroupChain::ExteriorBlockLabel(0, 0, 5);
  const uint32_t subBlock = QRNGroupChain::ExteriorBlockLabel(0, 0, 3);
  return b.File(b.Group(0, CodeOf("STAT"), b.Record("STAT", kRock, b.Text("EDID", "Rock"))) +
                b.Group(0, CodeOf("WRLD"),
                        b.Record("WRLD", kWorld, b.Text("EDID", "World")) +
                            b.Group(1, kWorld,
                                    persistentCell + b.Group(4, block, b.Group(5, subBlock, exteriors)))));
}

// The nesting of a file: each group as its type and label, each cell and
// reference record whole (the other records are left out).
std::vector<std::string> Nesting(const std::string& file) {
  std::vector<std::string> entries;
  size_t offset = 24 + QRNRecordBuffer::GetUInt32(reinterpret_cast<const uint8_t*>(file.data() + 4), false);
  while (offset + 24 <= file.size()) {
    const std::string signature = file.substr(offset, 4);
    const uint32_t size = QRNRecordBuffer::GetUInt32(reinterpret_cast<const uint8_t*>(file.data() + offset + 4), false);
    if (signature == "GRUP") {
      const uint32_t label = QRNRecordBuffer::GetUInt32(reinterpret_cast<const uint8_t*>(file.data() + offset + 8), false);
      const uint32_t type = QRNRecordBuffer::GetUInt32(reinterpret_cast<const uint8_t*>(file.data() + offset + 12), false);
      char text[40];
      std::snprintf(text, sizeof(text), "GRUP %u %08X", type, label);
      entries.emplace_back(text);
      offset += 24;
      continue;
    }
    if (signature == "CELL" || signature == "REFR") entries.push_back(file.substr(offset, 24 + size_t(size)));
    offset += 24 + size_t(size);
  }
  return entries;
}

void ExpectSameNesting(const std::string& written, const std::string& expected) {
  const std::vector<std::string> actual = Nesting(written);
  const std::vector<std::string> wanted = Nesting(expected);
  EXPECT_EQ(actual.size(), wanted.size());
  for (size_t i = 0; i < actual.size() && i < wanted.size(); ++i) {
    EXPECT_EQ(actual[i].substr(0, 4) == "GRUP" ? actual[i] : actual[i].substr(0, 4) + " " + std::to_string(actual[i].size()),
              wanted[i].substr(0, 4) == "GRUP" ? wanted[i] : wanted[i].substr(0, 4) + " " + std::to_string(wanted[i].size()))
        << "entry " << i;
    EXPECT_TRUE(actual[i] == wanted[i]) << "entry " << i;
  }
}

QRNObjectCELL* CellOf(uint32_t formID) { return dynamic_cast<QRNObjectCELL*>(QRNForm::LookupByID(formID)); }

bool Lists(const QRNObjectCELL* cell, const QRNObjectREFR* reference) {
  for (uint32_t i = 0; cell != nullptr && i < cell->GetReferenceCount(); ++i) {
    if (cell->GetReferenceAt(i) == reference) return true;
  }
  return false;
}

// Version control keeps the stamps read; the plugin is the active file.
void LoadActive(DataFolderScope& data, const std::string& file) {
  QRNLoadSettings::bUseVersionControl.SetBool(true);
  data.WriteFile("World.qdp", file);
  data.Select({}, "World.qdp");
  ASSERT_TRUE(data->LoadFiles(false));
}

}  // namespace

// A persistent reference stored in an exterior cell's own group stands in
// that cell, belongs to the persistent cell and is written there.
TEST(CellChildrenSave, APersistentReferenceOfAnExteriorCellsGroupIsWrittenWithThePersistentCell) {
  YesCapture capture;
  DataFolderScope data;
  FixtureBuilder read(false);
  LoadActive(data, WorldPlugin(read, Rock(read, 0x812, 100.0f, kFlagPersistent), "",
                               {{kCellA, 0, Rock(read, 0x814, 200.0f, kFlagPersistent), Rock(read, 0x815, 300.0f)}}));
  QRNObjectREFR* stored = QRNForm::LookupByID(0x814)->AsReference();
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored->GetParentCell(), CellOf(kCellA));
  EXPECT_EQ(stored->GetChildCell(), CellOf(kPersistentCell));
  EXPECT_TRUE(Lists(CellOf(kPersistentCell), stored));
  EXPECT_EQ(capture.Count("Duplicate Ref"), 0);

  ASSERT_TRUE(data->Save(nullptr));
  FixtureBuilder expected(false);
  const std::string moved = Rock(expected, 0x812, 100.0f, kFlagPersistent) + Rock(expected, 0x814, 200.0f, kFlagPersistent);
  ExpectSameNesting(data.ReadFile("World.qdp"),
                    WorldPlugin(expected, moved, "", {{kCellA, 0, "", Rock(expected, 0x815, 300.0f)}}));
  ASSERT_TRUE(data->LoadFiles(false));
  EXPECT_TRUE(capture.Questions().empty());
  EXPECT_NE(QRNForm::LookupByID(0x814), nullptr);
}

// A reference that is not persistent in the persistent cell's group is
// written once: by the exterior cell it stands in when there is one, else
// back in the persistent cell's group.
TEST(CellChildrenSave, ATemporaryReferenceOfThePersistentCellsGroupIsWrittenOnce) {
  const struct {
    float x;
    bool inCellA;
  } cases[] = {{150.0f, true}, {50000.0f, false}};
  for (const auto& c : cases) {
    YesCapture capture;
    DataFolderScope data;
    FixtureBuilder read(false);
    LoadActive(data, WorldPlugin(read, Rock(read, 0x812, 100.0f, kFlagPersistent), Rock(read, 0x816, c.x),
                                 {{kCellA, 0, "", Rock(read, 0x815, 300.0f)}}));
    QRNObjectREFR* loose = QRNForm::LookupByID(0x816)->AsReference();
    ASSERT_NE(loose, nullptr);
    EXPECT_EQ(loose->GetParentCell(), c.inCellA ? CellOf(kCellA) : nullptr) << c.x;

    ASSERT_TRUE(data->Save(nullptr));
    FixtureBuilder expected(false);
    const std::string persistent = Rock(expected, 0x812, 100.0f, kFlagPersistent);
    const std::string ownTemporary = Rock(expected, 0x815, 300.0f);
    const std::string loosely = Rock(expected, 0x816, c.x);
    const std::string want =
        c.inCellA ? WorldPlugin(expected, persistent, "", {{kCellA, 0, "", ownTemporary + loosely}})
                  : WorldPlugin(expected, persistent, loosely, {{kCellA, 0, "", ownTemporary}});
    ExpectSameNesting(data.ReadFile("World.qdp"), want);
    ASSERT_TRUE(data->LoadFiles(false));
    EXPECT_TRUE(capture.Questions().empty()) << c.x;
    EXPECT_EQ(capture.Count("ollision"), 0) << c.x;
    EXPECT_NE(QRNForm::LookupByID(0x816), nullptr) << c.x;
  }
}

// A persistent reference moved from cell A to cell B leaves A, stays in the
// persistent cell and is saved there with its new place.
TEST(CellChildrenSave, APersistentReferenceMovedToAnotherCellStaysInThePersistentCell) {
  YesCapture capture;
  DataFolderScope data;
  FixtureBuilder read(false);
  LoadActive(data, WorldPlugin(read, Rock(read, 0x812, 100.0f, kFlagPersistent), "",
                               {{kCellA, 0, "", Rock(read, 0x815, 300.0f)},
                                {kCellB, 1, "", Rock(read, 0x819, 4300.0f)}}));
  QRNObjectREFR* moving = QRNForm::LookupByID(0x812)->AsReference();
  ASSERT_NE(moving, nullptr);
  ASSERT_EQ(moving->GetParentCell(), CellOf(kCellA));
  moving->SetPosition({5000.0f, 100.0f, 0.0f});
  moving->UpdateCellForPosition();
  moving->SetAltered(true);
  EXPECT_EQ(moving->GetParentCell(), CellOf(kCellB));
  EXPECT_FALSE(Lists(CellOf(kCellA), moving));
  EXPECT_TRUE(Lists(CellOf(kCellB), moving));
  EXPECT_TRUE(Lists(CellOf(kPersistentCell), moving));
  EXPECT_EQ(moving->GetChildCell(), CellOf(kPersistentCell));

  ASSERT_TRUE(data->Save(nullptr));
  FixtureBuilder expected(false);
  ExpectSameNesting(data.ReadFile("World.qdp"),
                    WorldPlugin(expected, Rock(expected, 0x812, 5000.0f, kFlagPersistent), "",
                                {{kCellA, 0, "", Rock(expected, 0x815, 300.0f)},
                                 {kCellB, 1, "", Rock(expected, 0x819, 4300.0f)}}));
  ASSERT_TRUE(data->LoadFiles(false));
  EXPECT_TRUE(capture.Questions().empty());
  moving = QRNForm::LookupByID(0x812)->AsReference();
  ASSERT_NE(moving, nullptr);
  EXPECT_EQ(moving->GetParentCell(), CellOf(kCellB));
  EXPECT_TRUE(Lists(CellOf(kPersistentCell), moving));
  EXPECT_FALSE(Lists(CellOf(kCellA), moving));
}

// XLRL names the location of the reference's cell when the reference has a
// location reference type; the plugin comes back byte for byte.
TEST(CellChildrenSave, AReferenceWithALocationRefTypeKeepsItsCellsLocation) {
  const struct {
    bool refType;
  } cases[] = {{true}, {false}};
  for (const auto& c : cases) {
    YesCapture capture;
    DataFolderScope data;
    QRNLoadSettings::bUseVersionControl.SetBool(true);
    FixtureBuilder b(false);
    const std::string cellData = b.Text("EDID", "Hall") + b.Sub()
                                                              .Chunk("DATA", b.Sub().U16(1).Get())
                                                              .Chunk("XCLL", std::string(92, '\x01'))
                                                              .Chunk("LTMP", b.Sub().U32(0).Get())
                                                              .Chunk("XCLW", b.Sub().U32(0x7F7FFFFF).Get())
                                                              .Chunk("XLCN", b.Sub().U32(0x830).Get())
                                                              .Get();
    Layout reference = b.Sub();
    reference.Chunk("NAME", b.Sub().U32(kRock).Get());
    if (c.refType) reference.Chunk("XLRT", b.Sub().U32(0x831).Get()).Chunk("XLRL", b.Sub().U32(0x830).Get());
    reference.Chunk("DATA", b.Sub().U32(b.Bits(1.0f)).U32(0).U32(0).U32(0).U32(0).U32(0).Get());
    // 0x805: block 2053 % 10 = 3, sub-block (2053 % 100) / 10 = 5.
    const std::string file = b.File(
        b.Group(0, CodeOf("STAT"), b.Record("STAT", kRock, b.Text("EDID", "Rock"))) +
        b.Group(0, CodeOf("CELL"),
                b.Group(2, 3, b.Group(3, 5, b.CompressedRecord("CELL", 0x805, cellData) +
                                                b.Group(6, 0x805, b.Group(9, 0x805, b.Record("REFR", 0x806, reference.Get())))))) +
        b.Group(0, CodeOf("LCRT"), b.Record("LCRT", 0x831, b.Text("EDID", "Boss"))) +
        b.Group(0, CodeOf("LCTN"), b.Record("LCTN", 0x830, b.Text("EDID", "Town"))));
    data.WriteFile("Hall.qdp", file);
    data.Select({}, "Hall.qdp");
    ASSERT_TRUE(data->LoadFiles(false));
    ASSERT_NE(CellOf(0x805), nullptr);
    EXPECT_EQ(CellOf(0x805)->GetLocation(), QRNForm::LookupByID(0x830));
    ASSERT_TRUE(data->Save(nullptr));
    const std::string saved = data.ReadFile("Hall.qdp");
    EXPECT_EQ(saved.find("XLRL") != std::string::npos, c.refType);
    // The cell and its reference come back as they were read.
    const auto cellRecords = [](const std::string& bytes) {
      std::vector<std::string> records;
      for (const std::string& entry : Nesting(bytes)) {
        if (entry.substr(0, 4) != "GRUP") records.push_back(entry);
      }
      return records;
    };
    const std::vector<std::string> written = cellRecords(saved);
    const std::vector<std::string> wanted = cellRecords(file);
    ASSERT_EQ(written.size(), wanted.size()) << c.refType;
    for (size_t i = 0; i < wanted.size(); ++i) EXPECT_TRUE(written[i] == wanted[i]) << c.refType << " entry " << i;
  }
}

namespace {

// Each record of a file (groups left out) as its signature, form ID and the
// label of the group that holds it directly.
struct PlacedRecord {
  std::string m_signature;
  uint32_t m_formID;
  uint32_t m_groupLabel;
  uint32_t m_size;
};

std::vector<PlacedRecord> RecordsWithGroups(const std::string& file) {
  const auto word = [&file](size_t at) { return QRNRecordBuffer::GetUInt32(reinterpret_cast<const uint8_t*>(file.data() + at), false); };
  std::vector<PlacedRecord> records;
  std::vector<std::pair<size_t, uint32_t>> open;  // group end, label
  size_t offset = 24 + word(4);
  while (offset + 24 <= file.size()) {
    while (!open.empty() && offset >= open.back().first) open.pop_back();
    const std::string signature = file.substr(offset, 4);
    if (signature == "GRUP") {
      open.emplace_back(offset + word(offset + 4), word(offset + 8));
      offset += 24;
      continue;
    }
    records.push_back({signature, word(offset + 12), open.empty() ? 0 : open.back().second, word(offset + 4)});
    offset += 24 + size_t(word(offset + 4));
  }
  return records;
}

}  // namespace

// A changed exterior cell without land gets an empty land record in its
// children group; a land that was read is written once, as it was; the
// persistent cell gets none.
TEST(CellChildrenSave, AChangedExteriorCellWithoutLandGetsAnEmptyLandRecord) {
  YesCapture capture;
  DataFolderScope data;
  FixtureBuilder read(false);
  const std::string land = read.Record("LAND", 0x81A, read.Sub().Chunk("DATA", read.Sub().U32(0).Get()).Get());
  LoadActive(data, WorldPlugin(read, Rock(read, 0x812, 100.0f, kFlagPersistent), "",
                               {{kCellA, 0, "", Rock(read, 0x815, 300.0f)}, {kCellB, 1, "", land}}));
  ASSERT_EQ(CellOf(kCellA)->GetLand(), nullptr);
  for (uint32_t id : {kCellA, kCellB, kPersistentCell}) CellOf(id)->SetAltered(true);

  ASSERT_TRUE(data->Save(nullptr));
  const std::vector<PlacedRecord> records = RecordsWithGroups(data.ReadFile("World.qdp"));
  std::vector<PlacedRecord> lands;
  for (const PlacedRecord& record : records) {
    if (record.m_signature == "LAND") lands.push_back(record);
  }
  ASSERT_EQ(lands.size(), 2u);
  // Cell A's new land: a record of its own without sub-records, in A's temporary group.
  ASSERT_NE(CellOf(kCellA)->GetLand(), nullptr);
  EXPECT_EQ(lands[0].m_formID, CellOf(kCellA)->GetLand()->GetFormID() & 0xFFFFFF);
  EXPECT_NE(lands[0].m_formID, 0u);
  EXPECT_EQ(lands[0].m_groupLabel, kCellA);
  EXPECT_EQ(lands[0].m_size, 0u);
  // Cell B's land as it was read.
  EXPECT_EQ(lands[1].m_formID, 0x81Au);
  EXPECT_EQ(lands[1].m_groupLabel, kCellB);
  EXPECT_EQ(CellOf(kPersistentCell)->GetOrCreateLand(), nullptr);

  ASSERT_TRUE(data->LoadFiles(false));
  ASSERT_NE(CellOf(kCellA), nullptr);
  ASSERT_NE(CellOf(kCellA)->GetLand(), nullptr);
  EXPECT_EQ(CellOf(kCellA)->GetLand()->GetFormID() & 0xFFFFFF, lands[0].m_formID);
  EXPECT_EQ(CellOf(kPersistentCell)->GetLand(), nullptr);
}

// The references a load places count toward their base as the full walk
// over the loaded cells does (a persistent one standing in an exterior cell
// twice, a deleted one not at all), and a second load starts the count again.
TEST(CellChildrenSave, LoadedReferencesCountTowardTheirBaseAsTheFullWalkDoes) {
  YesCapture capture;
  DataFolderScope data;
  FixtureBuilder read(false);
  constexpr uint32_t kFlagDeleted = 0x20;
  LoadActive(data, WorldPlugin(read, Rock(read, 0x812, 100.0f, kFlagPersistent), Rock(read, 0x816, 50000.0f),
                               {{kCellA, 0, Rock(read, 0x814, 200.0f, kFlagPersistent), Rock(read, 0x815, 300.0f)},
                                {kCellB, 1, "", Rock(read, 0x817, 4200.0f) + Rock(read, 0x819, 4300.0f, kFlagDeleted)}}));
  for (int load = 0; load < 2; ++load) {
    SCOPED_TRACE(load);
    auto* rock = dynamic_cast<QRNBoundObject*>(QRNForm::LookupByID(kRock));
    ASSERT_NE(rock, nullptr);
    EXPECT_GE(rock->GetReferenceUseCount(), 5u);
    EXPECT_EQ(rock->GetReferenceUseCount(), data->CountReferencesOfBase(rock));
    EXPECT_EQ(rock->GetPlacedReferenceCount(), rock->GetReferenceUseCount());
    if (load == 0) {
      ASSERT_TRUE(data->LoadFiles(false));
    }
  }
}

// With "bUpdateDistantRefDataOnLoad:DistantLOD" the load brings the stored
// distant normal of every distant-LOD reference in line with the land under
// it; without it the reference keeps none.
TEST(CellChildrenSave, TheLoadFixesTheDistantNormalsWhenAsked) {
  for (const bool update : {false, true}) {
    SCOPED_TRACE(update);
    YesCapture capture;
    DataFolderScope data;
    FixtureBuilder b(false);
    // Flat land whose stored normals all lean to the south-west.
    std::string normals;
    for (int point = 0; point < 1089; ++point) normals += std::string{char(-30), char(-30), char(110)};
    const std::string land = b.CompressedRecord(
        "LAND", 0x830,
        b.Sub()
            .Chunk("DATA", b.Sub().U32(0x11).Get())
            .Chunk("VNML", normals)
            .Chunk("VHGT", b.Sub().U32(0).Get() + std::string(1092, '\0'))
            .Get());
    constexpr uint32_t kDistantLOD = 0x8000;
    QRNLoadSettings::bUpdateDistantRefDataOnLoad.SetBool(update);
    LoadActive(data, WorldPlugin(b, "", "", {{kCellA, 0, "", land + Rock(b, 0x814, 1000.0f, kDistantLOD)}}));
    QRNLoadSettings::bUpdateDistantRefDataOnLoad.SetBool(false);
    QRNObjectREFR* rock = QRNForm::LookupByID(0x814)->AsReference();
    ASSERT_NE(rock, nullptr);
    ASSERT_TRUE(rock->HasDistantLOD());
    QRNObjectLAND* ground = CellOf(kCellA)->GetLand();
    ASSERT_NE(ground, nullptr);
    ASSERT_TRUE(ground->LoadData(false, false));
    QRNPoint3 smooth, face;
    ASSERT_TRUE(ground->GetNormalsAt(rock->GetPosition(), smooth, face));
    ASSERT_LT(smooth.z / std::sqrt(smooth.x * smooth.x + smooth.y * smooth.y + smooth.z * smooth.z), 0.999f);
    if (update) {
      ExpectDistantNormal(rock, smooth);
    } else {
      uint32_t first = 0, second = 0;
      float third = 0.0f;
      rock->GetExtraDataList().GetDistantData(first, second, third);
      EXPECT_EQ(first, 0u);
      EXPECT_EQ(second, 0u);
      EXPECT_FLOAT_EQ(third, 0.97f);
    }
  }
}
