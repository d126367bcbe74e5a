// TRI and FG files: the file type check, diff-morph packing, stat-morph
// vertices, names, hostile counts, and the FG coordinates.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <atomic>
#include <chrono>
#include <limits>
#include <string>
#include <thread>

#include "QRNShared/FaceGen/QXFaceGenDB.h"
#include "QRNShared/FormComponents/QRNModel.h"
#include "QRNShared/FaceGen/QXResourceFaceGenBinaryFile.h"
#include "QXResource/QXResourceEntryDB.h"
#include "QXResource/QXResourceSystem.h"
#include "Platform/Win32/Win32.h"
#include "tests/QXMain/GeometryTestSupport.h"
#include "tests/QXResource/ResourceTestSupport.h"
#include "tools/FaceGen/FaceGenFileWriter.h"

namespace {

using FaceGenFileWriter::FgFile;
using FaceGenFileWriter::TriDiffMorph;
using FaceGenFileWriter::TriFile;
using FaceGenFileWriter::TriStatMorph;
using TRI = QXFaceGenDB::TRI;
using FG = QXFaceGenDB::FG;

// Overwrites four bytes in place, lowest byte first, so 0x1234 becomes 34 12 00 00. There is no
// bounds check: offset + 4 must not exceed the size of bytes. The tests use it to change one count
// or length in a file that is otherwise well formed.
void PutU32At(std::vector<uint8_t>& bytes, size_t offset, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}

// Fixture for tests that write a file into the resource folder, open it as a stream and parse it,
// with warnings captured so their texts can be counted.
class FaceGenFilesTest : public ResourceTest::ResourceSystemTest {
 protected:
  void SetUp() override {
    ResourceSystemTest::SetUp();
    InitMessageHandler(true, false, true, true, nullptr);
    // Fetched before the capture is created, so that TearDown can delete both: first the capture,
    // then the handler that was there before it.
    m_initial = GetMessageHandler();
    m_warnings = new GeometryTest::WarningCapture;
  }
  void TearDown() override {
    delete m_warnings;
    delete m_initial;
    ResourceSystemTest::TearDown();
  }

  // Each call writes a new file, since m_files is part of the name, so two streams in one test do
  // not share content. The open is checked with EXPECT because gtest's ASSERT macros need a
  // function that returns void.
  QXResource::StreamPtr Stream(const std::vector<uint8_t>& bytes) {
    const std::string name = "meshes/test" + std::to_string(m_files++) + ".tri";
    m_folder.Write(name, bytes);
    QXResource::StreamPtr stream;
    EXPECT_EQ(QXResource::OpenStream(name.c_str(), stream, 0), QXResource::kResultSuccess);
    return stream;
  }

  // Loads bytes as a TRI; the data holds one reference while the test runs.
  TRI::TriData* Load(const std::vector<uint8_t>& bytes, TRI::CArgs args = {}) {
    // The name given here is fixed and differs from the file's real path. It becomes the data's
    // name and appears in the warnings, which lets the tests match whole messages.
    TRI::TriData* data = TRI::LoadTriData(Stream(bytes), "Actors\\Test.tri", args);
    if (data != nullptr) {
      data->IncRef();
      m_held.push_back(data);
    }
    return data;
  }

  void ReleaseHeld() {
    for (TRI::TriData* data : m_held) data->DecRef();
    m_held.clear();
  }

  // gtest destroys the fixture after TearDown, so data from Load stays referenced until then. This
  // also releases it when an ASSERT has ended the test early.
  ~FaceGenFilesTest() override { ReleaseHeld(); }

  // The base file of most tests: one diff morph named "Still" and no triangles, quads or labels.
  // The morph's name length therefore directly follows the vertices, at 64 + vertexCount * 12, and
  // several tests patch the file at that offset. Adding anything before the morph here would break
  // them.
  static TriFile StillMesh(uint32_t vertexCount) {
    TriFile file;
    file.vertices.assign(vertexCount * 3, 1.0f);
    TriDiffMorph morph;
    morph.name = "Still";
    morph.scale = 0.001f;
    morph.deltas.assign(vertexCount * 3, 9);  // 0.009 after scaling: below the moving limit
    file.diffMorphs.push_back(morph);
    return file;
  }

  // Unpacks the run codes. A block is four vertices; a positive code counts moving blocks in a row
  // and a negative one counts still blocks, so -2 stands for eight still vertices.
  static std::vector<int8_t> RunCodes(const TRI::DiffMorph& morph) {
    std::vector<int8_t> codes;
    for (uint32_t i = 0; i < morph.m_runCodeCount; ++i) codes.push_back(morph.GetRunCode(i));
    return codes;
  }

  int m_files = 0;
  std::vector<TRI::TriData*> m_held;
  MessageHandler* m_initial = nullptr;
  GeometryTest::WarningCapture* m_warnings = nullptr;
};

// Offset 5 is the first digit after the letters of the ID. Characters up to '0' pass there,
// including a zero byte and a space, while higher ones give error 4. A changed letter, or a
// changed last digit at offset 7, gives error 2 instead.
TEST_F(FaceGenFilesTest, TheFileTypeIdAcceptsOnlyVersionDigitsUpToZero) {
  struct Case {
    size_t offset;
    char value;
    bool opens;
    uint32_t error;
  } const cases[] = {
      {5, '0', true, 0}, {5, '\0', true, 0}, {5, ' ', true, 0}, {5, '1', false, 4}, {5, 'A', false, 4},
      {2, 'X', false, 2}, {7, '\0', false, 2},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes = FaceGenFileWriter::WriteTri(StillMesh(4));
    bytes[c.offset] = static_cast<uint8_t>(c.value);
    QXResourceFaceGenBinaryFile file("FRTRI003");
    EXPECT_EQ(file.OpenStream("x.tri", Stream(bytes)), c.opens) << c.offset << " " << int(c.value);
    EXPECT_EQ(file.GetLastError().m_code, c.error) << c.offset << " " << int(c.value);
    EXPECT_EQ(file.IsOpen(), c.opens);
  }
  // A file too short for its ID fails the read.
  QXResourceFaceGenBinaryFile file("FRTRI003");
  // Three bytes cannot fill the eight-byte ID, so this is a read error (1) and not a mismatch (2).
  // The file name is still recorded with the error.
  EXPECT_FALSE(file.OpenStream("x.tri", Stream({'F', 'R', 'T'})));
  EXPECT_EQ(file.GetLastError().m_code, 1u);
  EXPECT_EQ(file.GetLastError().m_fileName, "x.tri");
}

// A block of four vertices is kept whole if one of its deltas, once scaled, reaches 0.01;
// otherwise it survives only as part of a run code. Vertices left over after the last full block
// have no code and are kept even when still.
TEST_F(FaceGenFilesTest, DiffMorphsKeepOnlyMovingBlocksAndTheTrailingVertices) {
  // 8 still vertices: no deltas, one code of two still blocks.
  TRI::TriData* eight = Load(FaceGenFileWriter::WriteTri(StillMesh(8)));
  ASSERT_NE(eight, nullptr);
  const TRI::DiffMorph& morph8 = eight->GetArrays().m_diffMorphs[0];
  EXPECT_EQ(morph8.m_keptCount, 0u);
  EXPECT_EQ(RunCodes(morph8), std::vector<int8_t>({-2}));
  // The packed data holds 16-bit words: three per kept vertex, then the run codes, two to a word
  // and padded to a full word. Here nothing is kept, so the single code takes one word.
  EXPECT_EQ(morph8.m_packedData.GetSize(), 1u);
  EXPECT_EQ(morph8.m_vertexCount, 8u);
  EXPECT_STREQ(morph8.m_name.c_str(), "Still");

  // 10: the last two vertices are always kept.
  TRI::TriData* ten = Load(FaceGenFileWriter::WriteTri(StillMesh(10)));
  ASSERT_NE(ten, nullptr);
  const TRI::DiffMorph& morph10 = ten->GetArrays().m_diffMorphs[0];
  EXPECT_EQ(morph10.m_keptCount, 2u);
  // Ten vertices make two full blocks and two left over. The code covers the blocks alone; the two
  // trailing vertices follow from the vertex count.
  EXPECT_EQ(RunCodes(morph10), std::vector<int8_t>({-2}));
  EXPECT_EQ(morph10.m_packedData.GetSize(), 2u * 3 + 1);
  // Kept deltas are the file's raw integers. The scale stays beside them in the morph and is not
  // applied while packing.
  EXPECT_EQ(morph10.GetKeptDelta(1, 2), 9);

  // 600 vertices with only vertex 0 moving: 1 moving block, 149 still ones.
  TriFile file = StillMesh(600);
  file.diffMorphs[0].deltas.assign(1800, 0);
  file.diffMorphs[0].deltas[0] = 10;  // 0.01: exactly the limit moves
  // This is the y delta of vertex 1, far below the limit. It is kept because vertex 0 makes the
  // whole block move, which shows that still vertices inside a moving block keep their exact
  // values.
  file.diffMorphs[0].deltas[4] = -3;
  TRI::TriData* wide = Load(FaceGenFileWriter::WriteTri(file));
  ASSERT_NE(wide, nullptr);
  const TRI::DiffMorph& morph600 = wide->GetArrays().m_diffMorphs[0];
  EXPECT_EQ(morph600.m_keptCount, 4u);
  // 600 vertices are 150 blocks, 1 moving and 149 still. A code is one signed byte, so the still
  // run is split into 127 + 22.
  EXPECT_EQ(RunCodes(morph600), std::vector<int8_t>({1, -127, -22}));
  // Four kept vertices give 12 words, and three one-byte codes round up to 2 more.
  EXPECT_EQ(morph600.m_packedData.GetSize(), 12u + 2);
  EXPECT_EQ(morph600.GetKeptDelta(0, 0), 10);
  EXPECT_EQ(morph600.GetKeptDelta(1, 1), -3);
  EXPECT_FLOAT_EQ(morph600.m_scale, 0.001f);

  // Byte-exact packed data of a moving block between still ones: blocks
  // still, moving, still, then 1 trailing vertex.
  TriFile mixed = StillMesh(13);
  mixed.diffMorphs[0].deltas.assign(39, 0);
  // Deltas 12 to 23 belong to vertices 4 to 7, which is exactly the second block. Distinct values
  // reveal a wrong order or a shifted start.
  for (int i = 12; i < 24; ++i) mixed.diffMorphs[0].deltas[i] = static_cast<int16_t>(100 + i);
  // Delta 36 is the x of vertex 12, the one vertex after three full blocks. With the four of the
  // moving block that makes five kept vertices.
  mixed.diffMorphs[0].deltas[36] = 7;
  TRI::TriData* data = Load(FaceGenFileWriter::WriteTri(mixed));
  ASSERT_NE(data, nullptr);
  const TRI::DiffMorph& morph = data->GetArrays().m_diffMorphs[0];
  ASSERT_EQ(morph.m_keptCount, 5u);
  std::vector<uint16_t> expected;
  for (int i = 12; i < 24; ++i) expected.push_back(static_cast<uint16_t>(100 + i));
  expected.insert(expected.end(), {7, 0, 0});
  const uint8_t codes[4] = {0xFF, 0x01, 0xFF, 0x00};  // -1, 1, -1, padding
  uint16_t codeWords[2];
  // The bytes are copied instead of being combined by shifts, so the expected words have the same
  // byte order in memory as codes packed one after another.
  std::memcpy(codeWords, codes, sizeof codes);
  expected.push_back(codeWords[0]);
  expected.push_back(codeWords[1]);
  ASSERT_EQ(morph.m_packedData.GetSize(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(morph.m_packedData[i], expected[i]) << i;
}

TEST_F(FaceGenFilesTest, NamesOfLengthZeroAndOneAreEmptyAndLabelsAreReadPast) {
  TriFile file = StillMesh(4);
  // The triangles, quads, labels and texture coordinates all have to be read past. If one block
  // were measured wrongly, reading would go on at the wrong place and the morph names checked
  // below would not match.
  file.triangles = {0, 1, 2};
  file.quads = {0, 1, 2, 3};
  file.vertexLabels = {"Nose", ""};
  file.textureCoordinates = {0.0f, 0.0f, 1.0f, 1.0f};
  file.diffMorphs.push_back({"", 1.0f, {}});
  std::vector<uint8_t> bytes = FaceGenFileWriter::WriteTri(file);
  TRI::TriData* data = Load(bytes);
  ASSERT_NE(data, nullptr);
  EXPECT_TRUE(data->ReadSucceeded());
  ASSERT_EQ(data->GetArrays().m_diffMorphs.GetSize(), 2u);
  EXPECT_STREQ(data->GetArrays().m_diffMorphs[0].m_name.c_str(), "Still");
  EXPECT_STREQ(data->GetArrays().m_diffMorphs[1].m_name.c_str(), "");
  EXPECT_STREQ(data->GetName().c_str(), "Actors\\Test.tri");

  // A name stored as its terminating zero alone (length 1).
  TriFile one = StillMesh(4);
  one.diffMorphs[0].name.clear();
  std::vector<uint8_t> oneBytes = FaceGenFileWriter::WriteTri(one);
  const size_t nameOffset = 64 + 4 * 12;
  PutU32At(oneBytes, nameOffset, 1);
  // The writer stored length 0 and no characters for the cleared name. The length is now 1, so one
  // zero byte goes in right after the four length bytes to keep the rest of the file aligned with
  // what the reader expects.
  oneBytes.insert(oneBytes.begin() + static_cast<long>(nameOffset) + 4, 0);
  TRI::TriData* oneData = Load(oneBytes);
  ASSERT_NE(oneData, nullptr);
  EXPECT_TRUE(oneData->ReadSucceeded());
  EXPECT_STREQ(oneData->GetArrays().m_diffMorphs[0].m_name.c_str(), "");
}

// The first request value is a vertex count, with 0 meaning the whole mesh. Stat-morph vertices
// are appended after the mesh's own, so a request that covers fewer vertices than the mesh drops
// them unless the third value is set.
TEST_F(FaceGenFilesTest, StatMorphVerticesAreKeptOnlyForTheWholeMesh) {
  TriFile file = StillMesh(8);
  file.statMorphs.push_back({"MoodHappy", {1, 3}, {1, 2, 3, 4, 5, 6}});
  file.statMorphs.push_back({"Blink", {7}, {7, 8, 9}});
  const std::vector<uint8_t> bytes = FaceGenFileWriter::WriteTri(file);

  TRI::TriData* whole = Load(bytes, {0, 0, 0});
  ASSERT_NE(whole, nullptr);
  const TRI::Arrays& arrays = whole->GetArrays();
  ASSERT_EQ(arrays.m_statMorphs.GetSize(), 2u);
  EXPECT_STREQ(arrays.m_statMorphs[0].m_name.c_str(), "MoodHappy");
  // The first stat morph's vertices start right after the 8 mesh vertices, and the second's start
  // after the first's two: 8 + 2 = 10.
  EXPECT_EQ(arrays.m_statMorphs[0].m_firstVertex, 8u);
  EXPECT_EQ(arrays.m_statMorphs[1].m_firstVertex, 10u);
  EXPECT_EQ(arrays.m_statMorphs[0].m_vertexIndices[1], 3u);
  ASSERT_EQ(arrays.m_statMorphVertices.GetSize(), 3u);
  // The stored vertices run on across the morphs: 0 and 1 belong to "MoodHappy", 2 to "Blink".
  // Entry 1 is therefore (4, 5, 6).
  EXPECT_FLOAT_EQ(arrays.m_statMorphVertices[1].x, 4.0f);
  EXPECT_FLOAT_EQ(arrays.m_statMorphVertices[2].z, 9.0f);

  // A demand for exactly V vertices also keeps them; one for fewer keeps none
  // and its diff morphs cover only that many.
  TRI::TriData* exact = Load(bytes, {8, 0, 0});
  ASSERT_NE(exact, nullptr);
  EXPECT_EQ(exact->GetArrays().m_statMorphVertices.GetSize(), 3u);
  TRI::TriData* fewer = Load(bytes, {6, 0, 0});
  ASSERT_NE(fewer, nullptr);
  EXPECT_EQ(fewer->GetArrays().m_statMorphVertices.GetSize(), 0u);
  EXPECT_EQ(fewer->GetArrays().m_diffMorphs[0].m_vertexCount, 6u);
  // Six vertices are one still block, which is dropped, and two trailing ones, which are kept.
  EXPECT_EQ(fewer->GetArrays().m_diffMorphs[0].m_keptCount, 2u);
  // The same short count with the third value set keeps the three stat-morph vertices again.
  TRI::TriData* unlimited = Load(bytes, {6, 0, 1});
  ASSERT_NE(unlimited, nullptr);
  EXPECT_EQ(unlimited->GetArrays().m_statMorphVertices.GetSize(), 3u);

  // Counts adding up to K - 1: the read fails, the data keeps what it read.
  std::vector<uint8_t> shortBytes = bytes;
  PutU32At(shortBytes, 44, 4);  // K = 4 while the morphs name 3
  // Pad so the larger vertex block still fits in the file.
  shortBytes.insert(shortBytes.begin() + 64 + 11 * 12, 12, 0);
  QXResourceFaceGenBinaryFile raw("FRTRI003");
  ASSERT_TRUE(raw.OpenStream("short.tri", Stream(shortBytes)));
  TRI::Arrays shortArrays;
  EXPECT_FALSE(TRI::ReadTRIFile(raw, shortArrays, 0));
  EXPECT_EQ(raw.GetLastError().m_code, 1u);
  TRI::TriData* partial = Load(shortBytes);
  // A failed read still returns data, so callers have to ask ReadSucceeded as well as check for
  // null. What was read before the failure stays usable: both stat morphs are there.
  ASSERT_NE(partial, nullptr);
  EXPECT_FALSE(partial->ReadSucceeded());
  EXPECT_EQ(partial->GetArrays().m_statMorphs.GetSize(), 2u);
  EXPECT_TRUE(partial->HasUsableMorphs());
}

TEST_F(FaceGenFilesTest, EmptyHeadAndHairFilesWarnAndKeepNoMorphs) {
  TriFile head;
  head.vertices.assign(12, 0.0f);
  TRI::TriData* empty = Load(FaceGenFileWriter::WriteTri(head));
  ASSERT_NE(empty, nullptr);
  EXPECT_FALSE(empty->HasUsableMorphs());
  EXPECT_EQ(m_warnings->Count("No morphs found in TRI file \"Actors\\Test.tri\". Please do not use empty TRI files"),
            1);

  head.statMorphs.push_back({"Blink", {0}, {1, 1, 1}});
  // The second request value marks a hair request, for which stat morphs do not count. The same
  // file is unusable here and usable in the request below, where that value is 0.
  TRI::TriData* hair = Load(FaceGenFileWriter::WriteTri(head), {4, 1, 0});
  ASSERT_NE(hair, nullptr);
  EXPECT_FALSE(hair->HasUsableMorphs());
  EXPECT_EQ(m_warnings->Count("No diff morphs found in hair TRI file \"Actors\\Test.tri\""), 1);
  TRI::TriData* stat = Load(FaceGenFileWriter::WriteTri(head), {4, 0, 0});
  ASSERT_NE(stat, nullptr);
  EXPECT_TRUE(stat->HasUsableMorphs());
}

TEST_F(FaceGenFilesTest, HostileCountsAndNamesFailWithoutLargeAllocations) {
  const std::vector<uint8_t> good = FaceGenFileWriter::WriteTri(StillMesh(8));
  struct Case {
    size_t offset;
    uint32_t value;
  } const cases[] = {
      {8, 0xFFFFFFFFu},   // vertices
      {12, 0x40000000u},  // triangles
      {20, 0x10000000u},  // labelled vertices
      {36, 0xFFFFFFF0u},  // diff morphs
      {40, 0x7FFFFFFFu},  // stat morphs
      {44, 0xFFFFFFFFu},  // stat-morph vertices
  };
  // Each case damages one count of a good file. Some would slip through 32-bit arithmetic: 8
  // vertices plus 0xFFFFFFFF stat-morph vertices wrap to 7, which would fit in the file. Data must
  // still come back, marked as failed and with both morph arrays empty.
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes = good;
    PutU32At(bytes, c.offset, c.value);
    TRI::TriData* data = Load(bytes);
    ASSERT_NE(data, nullptr) << c.offset;
    EXPECT_FALSE(data->ReadSucceeded()) << c.offset;
    EXPECT_EQ(data->GetArrays().m_diffMorphs.GetSize(), 0u) << c.offset;
    EXPECT_EQ(data->GetArrays().m_statMorphs.GetSize(), 0u) << c.offset;
  }
  // Names: 260 bytes or more, past the end, or without a terminating zero.
  const size_t nameOffset = 64 + 8 * 12;
  for (uint32_t length : {260u, 0x7FFFFFFFu}) {
    std::vector<uint8_t> bytes = good;
    PutU32At(bytes, nameOffset, length);
    // The added bytes make a 260-byte name lie wholly inside the file, so running out of data is
    // not what makes it fail. The second length still reaches past the end.
    bytes.resize(bytes.size() + 400, 'a');
    TRI::TriData* data = Load(bytes);
    ASSERT_NE(data, nullptr);
    EXPECT_FALSE(data->ReadSucceeded()) << length;
    // The morph array is already sized from the header's count when the name is read, so element 0
    // exists but has to be left with zero counts.
    EXPECT_EQ(data->GetArrays().m_diffMorphs[0].m_keptCount, 0u);
    EXPECT_EQ(data->GetArrays().m_diffMorphs[0].m_vertexCount, 0u);
  }
  std::vector<uint8_t> unterminated = good;
  unterminated[nameOffset + 4 + 5] = 'X';  // "Still" plus its zero: the zero overwritten
  EXPECT_FALSE(Load(unterminated)->ReadSucceeded());
  // Truncated anywhere: never more than what was there.
  for (size_t size = 8; size < good.size(); size += 7) {
    TRI::TriData* data = Load(std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(size)));
    if (data != nullptr) {
      EXPECT_FALSE(data->ReadSucceeded()) << size;
    }
  }
}

// Coordinates are stored as 16-bit thousandths: 1000 reads as 1.0, -500 as -0.5 and -32768 as
// -32.768. A record holds one value for each coordinate of the four groups, here 2 + 1 + 0 + 1 =
// 4.
TEST_F(FaceGenFilesTest, FgFilesReadScaledCoordinatesRecordsAndDetail) {
  FgFile file;
  file.geometryBasisVersion = 0x1234;
  file.textureBasisVersion = 7;
  file.symmetricGeometry = {1000, -500};
  file.asymmetricGeometry = {3};
  file.symmetricTexture = {};
  file.asymmetricTexture = {-32768};
  file.records.push_back({{300, 400, 0, 0}, 0xCAFEu});
  file.records.push_back({{0, 0, 0, 0}, 1u});
  file.detailFlag = 1;
  file.detail = {1, 2, 3};
  std::vector<uint8_t> bytes = FaceGenFileWriter::WriteFg(file);
  // Byte-exact header: ID, versions, the four counts, N, detail flag.
  const uint8_t header[40] = {'F', 'R', 'F', 'G', '0', '0', '0', '1', 0x34, 0x12, 0, 0, 7, 0, 0, 0, 2, 0, 0, 0,
                              1,   0,   0,   0,   0,   0,   0,   0,   1,    0,    0, 0, 2, 0, 0, 0, 1, 0, 0, 0};
  ASSERT_GE(bytes.size(), sizeof header);
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 40), std::vector<uint8_t>(header, header + 40));

  FG::CoordData* data = FG::LoadCoordData(Stream(bytes), "Face.fg");
  ASSERT_NE(data, nullptr);
  data->IncRef();
  EXPECT_TRUE(data->ReadSucceeded());
  const FG::Contents& contents = data->GetContents();
  EXPECT_EQ(contents.m_geometryBasisVersion, 0x1234u);
  EXPECT_EQ(contents.m_symmetricGeometry.m_rows, 2u);
  EXPECT_EQ(contents.m_symmetricGeometry.m_columns, 1u);
  EXPECT_FLOAT_EQ(contents.m_symmetricGeometry.m_values[0], 1.0f);
  EXPECT_FLOAT_EQ(contents.m_symmetricGeometry.m_values[1], -0.5f);
  EXPECT_FLOAT_EQ(contents.m_asymmetricTexture.m_values[0], -32.768f);
  EXPECT_EQ(contents.m_symmetricTexture.m_rows, 0u);
  ASSERT_EQ(contents.m_records.size(), 2u);
  EXPECT_EQ(contents.m_records[0].m_value, 0xCAFEu);
  // A record stores its coordinates as one row, so the two symmetric values are columns. The
  // file's own coordinates above are one column of two rows.
  EXPECT_EQ(contents.m_records[0].m_symmetricGeometry.m_columns, 2u);
  // The first record's symmetric values are 0.3 and 0.4, so the squared length is 0.25 and its
  // inverse is 4.
  EXPECT_NEAR(contents.m_records[0].m_inverseSquaredLength, 1.0f / (0.09f + 0.16f), 1e-4);
  // An all-zero record has no length to divide by. It yields infinity and does not fail the read.
  EXPECT_EQ(contents.m_records[1].m_inverseSquaredLength, std::numeric_limits<float>::infinity());
  EXPECT_EQ(contents.m_detail, std::vector<uint8_t>({1, 2, 3}));
  data->DecRef();

  // Detail flag 1 with length 0, and N = 0 with no detail.
  file.detail.clear();
  FG::CoordData* empty = FG::LoadCoordData(Stream(FaceGenFileWriter::WriteFg(file)), "Empty.fg");
  ASSERT_NE(empty, nullptr);
  empty->IncRef();
  EXPECT_TRUE(empty->ReadSucceeded());
  EXPECT_TRUE(empty->GetContents().m_detail.empty());
  empty->DecRef();
  file.records.clear();
  file.detailFlag = 0;
  FG::CoordData* bare = FG::LoadCoordData(Stream(FaceGenFileWriter::WriteFg(file)), "Bare.fg");
  ASSERT_NE(bare, nullptr);
  bare->IncRef();
  EXPECT_TRUE(bare->ReadSucceeded());
  EXPECT_TRUE(bare->GetContents().m_records.empty());
  bare->DecRef();

  // Hostile record count, detail length, wrong ID.
  for (auto [offset, value] : {std::pair<size_t, uint32_t>{32, 0x7FFFFFFFu}, {16, 0xFFFFFFFFu}}) {
    std::vector<uint8_t> hostile = bytes;
    PutU32At(hostile, offset, value);
    FG::CoordData* bad = FG::LoadCoordData(Stream(hostile), "Bad.fg");
    ASSERT_NE(bad, nullptr);
    bad->IncRef();
    EXPECT_FALSE(bad->ReadSucceeded());
    EXPECT_TRUE(bad->GetContents().m_records.empty());
    bad->DecRef();
  }
  std::vector<uint8_t> longDetail = bytes;
  // The file ends with the four-byte detail length and the three detail bytes, so the length
  // starts 7 bytes before the end. bytes was written before the detail was cleared and still holds
  // them.
  PutU32At(longDetail, bytes.size() - 7, 0xFFFFFF00u);
  FG::CoordData* bad = FG::LoadCoordData(Stream(longDetail), "Bad.fg");
  ASSERT_NE(bad, nullptr);
  bad->IncRef();
  EXPECT_FALSE(bad->ReadSucceeded());
  EXPECT_TRUE(bad->GetContents().m_detail.empty());
  bad->DecRef();
  // A wrong ID gives no data at all, unlike damaged content behind a correct ID, which gives data
  // whose read failed.
  EXPECT_EQ(FG::LoadCoordData(Stream(FaceGenFileWriter::WriteTri(StillMesh(4))), "Tri.fg"), nullptr);
}

}  // namespace

namespace {

// Adds the two caches to the fixture. They are created after the resource system and shut down
// before it, since they register with it.
class FaceGenCacheTest : public FaceGenFilesTest {
 protected:
  void SetUp() override {
    FaceGenFilesTest::SetUp();
    QXFaceGenDB::Init();
  }
  void TearDown() override {
    QXFaceGenDB::Shutdown();
    FaceGenFilesTest::TearDown();
  }
};

// The two caches stand under the keys of their file kinds (the bare
// extensions) while they exist, and under none after.
TEST_F(FaceGenCacheTest, TheCachesAreRegisteredUnderTheirFileKindsUntilShutdown) {
  const struct {
    const QXResource::ID& kind;
    const char* extension;
    const QXResource::IEntryDB* database;
  } kinds[] = {{QXFaceGenDB::GetTriFileKind(), "tri", TRI::GetDatabase()},
               {QXFaceGenDB::GetFgFileKind(), "fg", QXFaceGenDB::FG::GetDatabase()}};
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.extension);
    EXPECT_EQ(k.kind, QXResource::ID(0, QXResource::PackExtension(k.extension), 0));
    ASSERT_NE(k.database, nullptr);
    EXPECT_EQ(QXResource::FindEntryDB(k.kind.m_ext), k.database);
  }
  QXFaceGenDB::Shutdown();
  for (const auto& k : kinds) EXPECT_EQ(QXResource::FindEntryDB(k.kind.m_ext), nullptr) << k.extension;
  // TearDown shuts the caches down again, so they are brought back first.
  QXFaceGenDB::Init();
}

TEST_F(FaceGenCacheTest, OnePathIsReadOnceAndSharedWhateverTheRequestSays) {
  TriFile file = StillMesh(8);
  file.statMorphs.push_back({"MoodHappy", {1}, {1, 2, 3}});
  m_folder.Write("meshes/actors/head.tri", FaceGenFileWriter::WriteTri(file));
  TRI::TriData* first = nullptr;
  TRI::TriData* second = nullptr;
  // This path and the next differ by the leading "Meshes\" folder, yet both must lead to one
  // entry. The second demand asks for 4 vertices and still receives the data read for 8.
  ASSERT_EQ(TRI::Demand("Meshes\\Actors\\Head.tri", first, {8, 0, 0}), 0);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(TRI::Demand("Actors\\Head.tri", second, {4, 0, 0}), 0);
  EXPECT_EQ(first, second);
  // The first demand's vertex count decided how the file was read.
  EXPECT_EQ(second->GetArrays().m_diffMorphs[0].m_vertexCount, 8u);
  EXPECT_EQ(second->GetArrays().m_statMorphVertices.GetSize(), 1u);
  EXPECT_EQ(first->GetRefCount(), 3u);  // the entry's and the two demands'
  EXPECT_TRUE(TRI::HasFile("Actors\\Head.tri"));
  EXPECT_FALSE(TRI::HasFile("Actors\\Other.tri"));

  // A held TriData keeps its entry through release passes.
  QXFaceGenDB::ProcessReleaseQueues(true);
  EXPECT_TRUE(TRI::HasFile("Actors\\Head.tri"));
  first->DecRef();
  second->DecRef();
  // Both demands have given their request records back, so the pool is full again.
  EXPECT_EQ(TRI::GetDatabase()->GetFreeRecordCount(), QXFaceGenDB::kRecordCount);
  EXPECT_EQ(TRI::GetDatabase()->GetRecordCount(), 512u);
}

TEST_F(FaceGenCacheTest, MissingAndUnreadableFilesAnswerWithoutData) {
  std::vector<uint8_t> bytes = FaceGenFileWriter::WriteTri(StillMesh(4));
  bytes[2] = 'X';
  m_folder.Write("meshes/actors/wrong.tri", bytes);
  TRI::TriData* data = nullptr;
  // A file that exists but has the wrong ID answers 0 with null data, while a missing one answers
  // with an error. A result of 0 alone therefore does not mean there is data to use.
  EXPECT_EQ(TRI::Demand("Actors\\Wrong.tri", data, {}), 0);
  EXPECT_EQ(data, nullptr);
  EXPECT_NE(TRI::Demand("Actors\\Missing.tri", data, {}), 0);
  EXPECT_EQ(data, nullptr);
  EXPECT_EQ(TRI::Demand("", data, {}), 1);
  EXPECT_EQ(TRI::Demand(nullptr, data, {}), 1);
}

// A TRI file that failed to load is refused when queued again while its
// entry is held; the warning names the TRI path the queue asked for.
TEST_F(FaceGenCacheTest, AFailedTriQueuedAgainIsRefusedNamingItsTriPath) {
  QRNModel part;
  part.SetModelPath("Actors\\Gone.nif");
  NiPointer<TRI::QueuedHandles> first(new TRI::QueuedHandles(2, nullptr));
  first->SetWarnings(true);
  // The model path ends in .nif; the queue replaces the extension with .tri and asks for the file
  // under meshes.
  first->QueueTRI(&part, {});
  ASSERT_EQ(first->GetRequestCount(), 1u);
  first->QueueMe();
  // Serves the queue on the test's own thread, so the load has finished, and here failed, when the
  // call returns.
  TRI::GetDatabase()->ProcessQueues(nullptr);
  ASSERT_EQ(m_warnings->Count("Could not load TRI meshes\\Actors\\Gone.tri"), 1);
  // first is still alive at this point and holds the failed entry. That is what makes the second
  // queueing a refusal and not a new attempt to load.
  NiPointer<TRI::QueuedHandles> again(new TRI::QueuedHandles(2, nullptr));
  again->SetWarnings(true);
  again->QueueTRI(&part, {});
  EXPECT_EQ(again->GetRequestCount(), 0u);
  EXPECT_EQ(m_warnings->Count("Could not queue TRI file meshes\\Actors\\Gone.tri"), 1);
  // Guards against naming the model's own path, without the meshes folder, in place of the TRI
  // path.
  EXPECT_EQ(m_warnings->Count("Could not queue TRI file Actors\\Gone"), 0);
}

TEST_F(FaceGenCacheTest, QueuedTriFilesLoadThroughTheQueuesAndReportFailuresOnlyWithWarnings) {
  // With warnings off (the default) and on: one file that loads, one that no
  // location holds (queued, it fails on the worker), an empty path, no source.
  for (const bool warnings : {false, true}) {
    // Each pass uses its own names, because files loaded or failed in the first pass could still
    // be known to the cache in the second.
    const std::string good = warnings ? "Good1" : "Good0";
    const std::string missing = warnings ? "Missing1" : "Missing0";
    m_folder.Write("meshes/actors/" + good + ".tri", FaceGenFileWriter::WriteTri(StillMesh(4)));
    QRNModel goodPart, missingPart, emptyPart, plainPart;
    goodPart.SetModelPath(("Actors\\" + good + ".nif").c_str());  // the extension becomes .tri
    missingPart.SetModelPath(("Actors\\" + missing + ".tri").c_str());
    plainPart.SetModelPath("Actors\\NoExtension");  // names no TRI file: not queued
    NiPointer<TRI::QueuedHandles> collection(new TRI::QueuedHandles(2, nullptr));
    EXPECT_FALSE(collection->GetWarnings());
    collection->SetWarnings(warnings);
    // The cast gives the null entry the same pointer type as the others; a plain nullptr would
    // keep the list's element type from being deduced.
    for (const QRNModel* part : {&goodPart, &missingPart, &emptyPart, &plainPart, static_cast<QRNModel*>(nullptr)}) {
      collection->QueueTRI(part, {});
    }
    // The good and the missing file are queued, because a missing file is found out only when it
    // is loaded. The empty path, the path without an extension and the null source add no request.
    EXPECT_EQ(collection->GetRequestCount(), 2u);
    EXPECT_EQ(collection->GetPending(), 2);
    collection->QueueMe();
    TRI::GetDatabase()->ProcessQueues(nullptr);
    // One failed file does not hold the collection back: it completes once both requests have been
    // answered.
    EXPECT_EQ(collection->GetFileState(), QueuedFile::kFileComplete);
    EXPECT_EQ(m_warnings->Count("Could not load TRI meshes\\Actors\\" + missing + ".tri"), warnings ? 1 : 0);
    EXPECT_EQ(m_warnings->Count("Could not queue TRI file Actors\\NoExtension"), warnings ? 1 : 0);
    EXPECT_FALSE(TRI::HasFile("Actors\\NoExtension.tri"));
    // The queued file is now known and served without reading it again.
    EXPECT_TRUE(TRI::HasFile(("Actors\\" + good + ".tri").c_str()));
    TRI::TriData* data = nullptr;
    ASSERT_EQ(TRI::Demand(("Actors\\" + good + ".tri").c_str(), data, {}), 0);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->GetArrays().m_diffMorphs.GetSize(), 1u);
    data->DecRef();
  }
  // Both come from the pass with warnings on: one failed load and one refused path. The empty path
  // and the null source stay silent.
  EXPECT_EQ(m_warnings->Count("Could not"), 2);
}

TEST_F(FaceGenCacheTest, ADemandWhileTheWorkerIsBusyWarnsOfTheStallUnlessTheSwitchIsOffAndWaits) {
  m_folder.Write("meshes/actors/a.tri", FaceGenFileWriter::WriteTri(StillMesh(4)));
  m_folder.Write("meshes/actors/b.tri", FaceGenFileWriter::WriteTri(StillMesh(4)));
  // A worker that serves the TRI queues, as the I/O manager does.
  std::atomic<bool> stop{false};
  std::atomic<uint32_t> worker{0};
  std::thread thread([&] {
    // The worker publishes its own thread ID, and the test waits until it is nonzero before naming
    // this thread as the I/O thread.
    worker = GetCurrentThreadId();
    while (!stop) {
      TRI::GetDatabase()->ProcessQueues(nullptr);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
  while (worker == 0) std::this_thread::yield();
  QXResource::SetIOThread(worker);
  QXResource::SetIOManagerActive(true);
  const bool saved = QXFaceGenDB::GetStallWarning();
  // Each case has its own file. A second demand for the first one would be answered from the cache
  // and would not have to wait for the worker.
  struct Case {
    bool warn;
    const char* path;
  } cases[] = {{true, "Actors\\A.tri"}, {false, "Actors\\B.tri"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    QXFaceGenDB::SetStallWarning(c.warn);
    TRI::TriData* data = nullptr;
    EXPECT_EQ(TRI::Demand(c.path, data, {}), 0);
    ASSERT_NE(data, nullptr);
    data->DecRef();
    EXPECT_EQ(m_warnings->Count(std::string(c.path) + " Demanded and busy while IOManager active. Stall hazard."),
              c.warn ? 1 : 0);
  }
  // The stall switch, the manager flag and the I/O thread outlive this test, so they are put back
  // for the tests that follow.
  QXFaceGenDB::SetStallWarning(saved);
  QXResource::SetIOManagerActive(false);
  QXResource::SetIOThread(0);
  stop = true;
  // The thread uses stop and worker by reference, so it has to end before they go out of scope.
  thread.join();
}

}  // namespace
