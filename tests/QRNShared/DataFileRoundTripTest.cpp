// A plugin with every kind of group of the data file layout, in both byte
// orders, loaded as the active plugin and saved again: the saved file equals
// the read one record by record and group by group (labels and stamps
// included), it loads again without a question, and clearing the data
// frees every cell, reference, landscape, navmesh, topic and info.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/FileIO/ByteSwappedSave.h"
#include "QRNShared/FileIO/QRNGroupChain.h"
#include "QRNShared/QRNFileTestSupport.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectLAND.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"

namespace {

// Builds a file in one byte order, counting its records and groups.
class FixtureBuilder {
 public:
  explicit FixtureBuilder(bool big) : m_big(big) {}

  // A record: header with a stamp and a second stamp byte of its own, then the sub-records.
  std::string Record(const char (&type)[5], uint32_t formID, const std::string& data, uint32_t flags = 0,
                     uint16_t formVersion = 40) {
    ++m_count;
    const uint32_t stamp = 0x00021C00 | (formID & 0xFF);
    return Layout(m_big).Sig(type).U32(uint32_t(data.size())).U32(flags).U32(formID).U32(stamp).U16(formVersion)
               .U16(uint16_t(0x10 | (formID & 0x0F)))
               .Raw(data).Get();
  }
  // A record compressed as the writer compresses it.
  std::string CompressedRecord(const char (&type)[5], uint32_t formID, const std::string& subRecords) {
    ++m_count;
    QRNRecordHeader header;
    header.m_signature = CodeOf(type);
    header.m_formID = formID;
    header.m_stamp = 0x00021C00 | (formID & 0xFF);
    header.m_formVersion = 40;
    header.m_revision = uint16_t(0x10 | (formID & 0x0F));
    const bool swapped = IsByteSwappedSave();
    SetByteSwappedSave(m_big);
    // The sub-records are in the file's order already: their data go in as bytes.
    QRNRecordBuffer::Begin(header);
    for (size_t offset = 0; offset + 6 <= subRecords.size();) {
      const uint32_t code = QRNRecordBuffer::GetUInt32(reinterpret_cast<const uint8_t*>(subRecords.data() + offset), m_big);
      const uint16_t size = QRNRecordBuffer::GetUInt16(reinterpret_cast<const uint8_t*>(subRecords.data() + offset + 4), m_big);
      QRNRecordBuffer::AddChunk(code, subRecords.data() + offset + 6, size);
      offset += 6 + size;
    }
    QRNRecordBuffer::End();
    QRNRecordBuffer::Compress();
    const std::string bytes(reinterpret_cast<const char*>(QRNRecordBuffer::GetData()), QRNRecordBuffer::GetLength());
    QRNRecordBuffer::Free();
    SetByteSwappedSave(swapped);
    return bytes;
  }
  std::string Group(uint32_t type, uint32_t label, const std::string& contents) {
    ++m_count;
    return Layout(m_big).Sig("GRUP").U32(uint32_t(contents.size() + 24)).U32(label).U32(type)
               .U32(0x00031D00 | (label & 0xFF) | (type << 16)).U16(0).U16(0)
               .Raw(contents).Get();
  }
  Layout Sub() const { return Layout(m_big); }
  std::string Text(const char (&code)[5], const std::string& text) const {
    return Layout(m_big).Chunk(code, text + std::string(1, '\0')).Get();
  }
  // The header record (counted) in front of the body.
  std::string File(const std::string& body) {
    const uint32_t count = m_count + 1;
    const std::string data = Layout(m_big)
                                 .Sig("HEDR").U16(12).U32(QRNFile::kHeaderVersionBits).U32(count).U32(0x900)
                                 .Chunk("CNAM", std::string("Fixture", 8))
                                 .Chunk("SNAM", std::string("Every group", 12))
                                 .Sig("INTV").U16(4).U32(1)
                                 .Get();
    return Layout(m_big).Sig("QRN4").U32(uint32_t(data.size())).U32(0).U32(0).U32(0).U16(40).U16(0).Get() + data +
           body;
  }

 private:
  bool m_big;
  uint32_t m_count = 0;
};

constexpr uint32_t kReferenceFlagPersistent = 0x400;

// The plugin: keywords; an interior cell in its block and sub-block with
// persistent and temporary children (REFR, ACHR, PGRE, NAVM); a worldspace with its
// persistent cell and an exterior cell at (-1, 33) in its block and
// sub-block, with references, a hazard and a compressed LAND; a topic with two infos.
std::string BuildFixture(bool big) {
  FixtureBuilder b(big);
  const uint32_t cellCode = CodeOf("CELL");
  std::string keywords = b.Record("KYWD", 0x800, b.Text("EDID", "Keyword") + b.Sub().Chunk("DATA", "ab").Get());
  // A second "Keyword" (renamed in memory only) and an EDID that is not first, in an old form version.
  keywords += b.Record("KYWD", 0x830, b.Sub().Chunk("DATA", "cd").Get() + b.Text("EDID", "Keyword"), 0, 31);
  const std::string keywordGroup = b.Group(0, CodeOf("KYWD"), keywords);

  // Interior cell 0x801: block 2049 % 10 = 9, sub-block (2049 % 100) / 10 = 4.
  const std::string interiorChildren =
      b.Group(6, 0x801,
              b.Group(8, 0x801, b.Record("REFR", 0x802, b.Sub().Chunk("NAME", "\x07\x00\x00\x00").Get(),
                                         kReferenceFlagPersistent)) +
                  b.Group(9, 0x801,
                          b.Record("REFR", 0x803, b.Sub().Chunk("NAME", "\x07\x00\x00\x00").Get()) +
                              b.Record("ACHR", 0x804, b.Sub().Chunk("NAME", "\x08\x00\x00\x00").Get()) +
                              b.Record("PGRE", 0x805, b.Sub().Chunk("NAME", "\x09\x00\x00\x00").Get()) +
                              b.Record("NAVM", 0x806, b.Sub().Chunk("NVNM", std::string(40, '\x05')).Get())));
  const std::string interiorCell =
      b.Record("CELL", 0x801, b.Text("EDID", "InteriorCell") + b.Sub().Chunk("DATA", b.Sub().U16(1).Get()).Get());
  const std::string cellGroup = b.Group(0, cellCode, b.Group(2, 9, b.Group(3, 4, interiorCell + interiorChildren)));

  // Worldspace 0x810: its persistent cell 0x811 and exterior cell 0x813 at (-1, 33).
  const std::string persistentCell =
      b.Record("CELL", 0x811, b.Sub().Chunk("DATA", b.Sub().U16(2).Get()).Get(), kReferenceFlagPersistent) +
      b.Group(6, 0x811,
              b.Group(8, 0x811, b.Record("REFR", 0x812, b.Sub().Chunk("NAME", "\x07\x00\x00\x00").Get(),
                                         kReferenceFlagPersistent)));
  const std::string land = b.CompressedRecord(
      "LAND", 0x816, b.Sub().Chunk("DATA", std::string(4, '\0')).Chunk("VHGT", std::string(1096, '\x01')).Get());
  const std::string exteriorCell =
      b.Record("CELL", 0x813,
               b.Text("EDID", "Outside") + b.Sub().Chunk("DATA", b.Sub().U16(2).Get()).Get() +
                   b.Sub().Chunk("XCLC", b.Sub().U32(uint32_t(-1)).U32(33).U32(0).Get()).Get()) +
      b.Group(6, 0x813,
              b.Group(9, 0x813,
                      b.Record("REFR", 0x814, b.Sub().Chunk("NAME", "\x07\x00\x00\x00").Get()) +
                          b.Record("PHZD", 0x815, b.Sub().Chunk("NAME", "\x0A\x00\x00\x00").Get()) + land));
  const uint32_t block = QRNGroupChain::ExteriorBlockLabel(-1, 33, 5);
  const uint32_t subBlock = QRNGroupChain::ExteriorBlockLabel(-1, 33, 3);
  EXPECT_EQ(block, 0xFFFF0001u);
  const std::string worldGroup =
      b.Group(0, CodeOf("WRLD"),
              b.Record("WRLD", 0x810, b.Text("EDID", "World")) +
                  b.Group(1, 0x810, persistentCell + b.Group(4, block, b.Group(5, subBlock, exteriorCell))));

  const std::string topicGroup =
      b.Group(0, CodeOf("DIAL"),
              b.Record("DIAL", 0x820, b.Text("EDID", "Topic")) +
                  b.Group(7, 0x820,
                          b.Record("INFO", 0x821, b.Sub().Chunk("NAM1", std::string("Hello", 6)).Get()) +
                              b.Record("INFO", 0x822, b.Sub().Chunk("NAM1", std::string("Bye", 4)).Get())));
  return b.File(keywordGroup + cellGroup + worldGroup + topicGroup);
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
  auto* world = dynamic_cast<QRNWorldSpace*>(QRNForm::LookupByID(0x810));
  ASSERT_NE(world, nullptr);
  EXPECT_EQ(data->GetFormAt(kFormTypeWRLD, 0)->GetFormID(), 0x3Cu);  // DefaultWorld stays first
  auto* outside = dynamic_cast<QRNObjectCELL*>(QRNForm::LookupByID(0x813));
  ASSERT_NE(outside, nullptr);
  EXPECT_EQ(world->GetCellAt(QRNWorldSpace::PackCoordinates(-1, 33)), outside);
  EXPECT_EQ(world->GetPersistentCell(), QRNForm::LookupByID(0x811));
  ASSERT_NE(outside->GetLand(), nullptr);
  EXPECT_EQ(outside->GetLand()->GetFormID(), 0x816u);
  EXPECT_EQ(QRNForm::LookupByID(0x815)->GetFormType(), kFormTypePHZD);
  auto* topic = dynamic_cast<QRNPlaceholderForm*>(QRNForm::LookupByID(0x820));
  ASSERT_NE(topic, nullptr);
  EXPECT_EQ(topic->GetChildRecordCount(), 2u);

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
