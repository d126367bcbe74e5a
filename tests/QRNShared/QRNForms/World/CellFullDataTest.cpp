// A cell written whole with its children into one buffer, as the full
// check-in merges it into the master: the layout, what is left out, and the
// answer when the buffer is too small.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/FormsTestSupport.h"
#include "QRNShared/Pathfinding/NavMesh/NavMesh.h"
#include "QRNShared/QRNForms/Objects/QRNObjectSTAT.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectLAND.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"

namespace {

// The record the form writes on its own.
std::vector<uint8_t> RecordOf(QRNForm* form) {
  // SaveData leaves its result in the shared QRNRecordBuffer, so the bytes are copied out before
  // FreeRecordBuffer gives that buffer up. The returned vector stays valid when the next form is
  // saved.
  form->SaveData();
  std::vector<uint8_t> bytes(QRNRecordBuffer::GetData(), QRNRecordBuffer::GetData() + QRNRecordBuffer::GetLength());
  QRNForm::FreeRecordBuffer();
  return bytes;
}

// Reads four bytes with the lowest first: 30 00 00 00 gives 0x30. The index is not checked, so the
// caller must have at least four bytes left from offset.
uint32_t UInt32At(const std::vector<uint8_t>& bytes, uint32_t offset) {
  return uint32_t(bytes[offset]) | uint32_t(bytes[offset + 1]) << 8 | uint32_t(bytes[offset + 2]) << 16 |
         uint32_t(bytes[offset + 3]) << 24;
}

// The header fields the tests look at. The size counts the 24 bytes of the header itself as well
// as the contents.
struct GroupSeen {
  uint32_t size;
  uint32_t label;
  uint32_t type;
};

// Checks a group header at offset and moves past it.
GroupSeen ReadGroup(const std::vector<uint8_t>& bytes, uint32_t& offset) {
  // A failed check here is not fatal, since the fatal gtest macros cannot be used in a function
  // that returns a value. A wrong tag is reported and reading goes on.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data() + offset), 4), "GRUP") << offset;
  const GroupSeen group{UInt32At(bytes, offset + 4), UInt32At(bytes, offset + 8), UInt32At(bytes, offset + 12)};
  // The header takes 24 bytes, of which only the first 16 are read. The last eight are passed over
  // unchecked.
  offset += 24;
  return group;
}

// Compares the bytes at offset with a record saved on its own, then moves offset past it. The
// length check comes first so that std::equal cannot read past the end. When it fails, only this
// helper returns: the test goes on with offset unchanged.
void ExpectRecordAt(const std::vector<uint8_t>& bytes, uint32_t& offset, const std::vector<uint8_t>& record) {
  ASSERT_LE(offset + record.size(), bytes.size());
  EXPECT_TRUE(std::equal(record.begin(), record.end(), bytes.begin() + offset)) << offset;
  offset += uint32_t(record.size());
}

// A cell with land, a navmesh and references: one ordinary, one persistent,
// one deleted.
struct FullDataFixture {
  DataHandlerScope handler{0x2000};
  QRNWorldSpace* world = nullptr;
  QRNObjectCELL* cell = nullptr;
  QRNObjectLAND* land = nullptr;
  NavMesh* navMesh = nullptr;
  QRNObjectREFR* ordinary = nullptr;
  QRNObjectREFR* persistent = nullptr;
  QRNObjectREFR* deleted = nullptr;

  // An interior fixture leaves world and land null, so f.land can be used only after building with
  // false.
  explicit FullDataFixture(bool interior) {
    auto* base = new QRNObjectSTAT();
    handler->AddForm(base);
    if (interior) {
      cell = handler->NewInteriorCell("Crypt");
    } else {
      world = new QRNWorldSpace();
      handler->AddForm(world);
      cell = handler->GetCellFromCellCoord(2, -3, world, true);
      land = cell->GetOrCreateLand();
      // Flat ground with vertex data, so the land writes a record.
      EXPECT_TRUE(land->AllocateData());
      land->SetLandFlags(QRNObjectLAND::kFlagVertexData);
    }
    navMesh = new NavMesh();
    cell->AddNavMesh(navMesh);
    QRNObjectREFR** references[] = {&ordinary, &persistent, &deleted};
    for (int i = 0; i < 3; ++i) {
      auto* reference = new QRNObjectREFR();
      reference->SetBaseObject(base);
      // The x values are 100, 200 and 300, which is outside the ground of cell (2, -3). The
      // references are still expected in the output, because they belong to the cell they were
      // added to.
      reference->SetPosition({100.0f * float(i + 1), 50.0f, 0.0f});
      cell->AddReference(reference);
      *references[i] = reference;
    }
    // The flags are set after AddReference, so all three references are already in the cell's list
    // and it is the writing that has to tell them apart.
    persistent->SetPersistent(true);
    deleted->SetDeleted(true);
  }
  // The body runs before the members are destroyed, so the handler still exists while its data is
  // cleared.
  ~FullDataFixture() { handler->ClearData(); }
};

}  // namespace

TEST(CellFullData, AnExteriorCellWritesItsRecordThenLandNavmeshAndOrdinaryReferences) {
  FullDataFixture f(false);
  const std::vector<uint8_t> cellRecord = RecordOf(f.cell);
  const std::vector<uint8_t> landRecord = RecordOf(f.land);
  const std::vector<uint8_t> navMeshRecord = RecordOf(f.navMesh);
  const std::vector<uint8_t> referenceRecord = RecordOf(f.ordinary);
  ASSERT_FALSE(landRecord.empty());
  // The 48 is two group headers of 24 bytes. The persistent and the deleted reference are missing
  // from the sum because an exterior cell writes neither here.
  const uint32_t expected =
      uint32_t(cellRecord.size() + 48 + landRecord.size() + navMeshRecord.size() + referenceRecord.size());

  // Filled with 0xEE, so a byte that is counted in the length but never written shows up as a
  // difference instead of passing for a zero.
  std::vector<uint8_t> buffer(0x100000, 0xEE);
  uint32_t length = 0;
  uint32_t count = 0;
  ASSERT_TRUE(f.cell->SaveFullDataToBuffer(buffer.data(), uint32_t(buffer.size()), length, count));
  EXPECT_EQ(length, expected);
  EXPECT_EQ(count, 6u);  // cell, two groups, land, navmesh, one reference
  buffer.resize(length);
  uint32_t offset = 0;
  ExpectRecordAt(buffer, offset, cellRecord);
  const GroupSeen children = ReadGroup(buffer, offset);
  EXPECT_EQ(children.type, 6u);
  EXPECT_EQ(children.label, f.cell->GetFormID() & 0xFFFFFF);
  // The sizes nest: the outer group covers everything after the cell's record, and the inner one
  // is smaller by the outer header's 24 bytes.
  EXPECT_EQ(children.size, expected - cellRecord.size());
  const GroupSeen temporary = ReadGroup(buffer, offset);  // no persistent group for an exterior cell
  EXPECT_EQ(temporary.type, 9u);
  EXPECT_EQ(temporary.size, expected - cellRecord.size() - 24);
  ExpectRecordAt(buffer, offset, landRecord);
  ExpectRecordAt(buffer, offset, navMeshRecord);
  ExpectRecordAt(buffer, offset, referenceRecord);
  EXPECT_EQ(offset, length);
}

TEST(CellFullData, AnInteriorCellKeepsItsPersistentReferencesInTheirOwnGroupFirst) {
  FullDataFixture f(true);
  const std::vector<uint8_t> cellRecord = RecordOf(f.cell);
  const std::vector<uint8_t> persistentRecord = RecordOf(f.persistent);
  const std::vector<uint8_t> navMeshRecord = RecordOf(f.navMesh);
  const std::vector<uint8_t> referenceRecord = RecordOf(f.ordinary);
  std::vector<uint8_t> buffer(0x100000);
  uint32_t length = 0;
  uint32_t count = 0;
  ASSERT_TRUE(f.cell->SaveFullDataToBuffer(buffer.data(), uint32_t(buffer.size()), length, count));
  // The cell, three groups, the persistent reference, the navmesh and the ordinary reference. The
  // deleted reference is left out and there is no land.
  EXPECT_EQ(count, 7u);
  buffer.resize(length);
  uint32_t offset = 0;
  ExpectRecordAt(buffer, offset, cellRecord);
  EXPECT_EQ(ReadGroup(buffer, offset).type, 6u);
  const GroupSeen persistentGroup = ReadGroup(buffer, offset);
  EXPECT_EQ(persistentGroup.type, 8u);
  EXPECT_EQ(persistentGroup.size, 24 + persistentRecord.size());
  ExpectRecordAt(buffer, offset, persistentRecord);
  const GroupSeen temporary = ReadGroup(buffer, offset);
  EXPECT_EQ(temporary.type, 9u);
  EXPECT_EQ(temporary.size, 24 + navMeshRecord.size() + referenceRecord.size());
  ExpectRecordAt(buffer, offset, navMeshRecord);
  ExpectRecordAt(buffer, offset, referenceRecord);
  EXPECT_EQ(offset, length);
}

TEST(CellFullData, ABufferTooSmallFailsAtThePositionReachedAndTheLargerRetryFits) {
  FullDataFixture f(false);
  const uint32_t cellSize = uint32_t(RecordOf(f.cell).size());
  uint32_t whole = 0;
  uint32_t count = 0;
  {
    std::vector<uint8_t> buffer(0x100000);
    ASSERT_TRUE(f.cell->SaveFullDataToBuffer(buffer.data(), uint32_t(buffer.size()), whole, count));
  }
  struct Case {
    uint32_t capacity;
    uint32_t reached;
  };
  // On failure the length stops at the end of the last whole piece. With whole - 1 bytes just the
  // last record, the ordinary reference, does not fit, so the position reached is where it would
  // have begun.
  const Case cases[] = {
      {cellSize - 1, 0},          // not even the cell's record
      {cellSize + 24, cellSize},  // a group header needs more than its 24 bytes
      {whole - 1, whole - uint32_t(RecordOf(f.ordinary).size())},
  };
  for (const Case& c : cases) {
    // Allocated with exactly the capacity passed, so there is no spare room behind it to hide a
    // write beyond the limit.
    std::vector<uint8_t> buffer(c.capacity);
    uint32_t length = 0;
    EXPECT_FALSE(f.cell->SaveFullDataToBuffer(buffer.data(), c.capacity, length, count)) << c.capacity;
    EXPECT_EQ(length, c.reached) << c.capacity;
    // The second attempt: what was reached plus a mebibyte.
    std::vector<uint8_t> retry(length + 0x100000);
    EXPECT_TRUE(f.cell->SaveFullDataToBuffer(retry.data(), uint32_t(retry.size()), length, count));
    EXPECT_EQ(length, whole);
  }
  // Without a buffer only the size is estimated.
  uint32_t estimate = 0;
  // The call answers false although the estimate is filled in, so the result alone does not tell
  // this case from a buffer that is too small.
  EXPECT_FALSE(f.cell->SaveFullDataToBuffer(nullptr, 0, estimate, count));
  const uint32_t references = uint32_t(RecordOf(f.ordinary).size() + RecordOf(f.persistent).size() +
                                       RecordOf(f.deleted).size());
  // The estimate differs from what is written: it includes the persistent and deleted references,
  // leaves out the navmesh, and adds 96, four times the size of a group header.
  EXPECT_EQ(estimate, cellSize + uint32_t(RecordOf(f.land).size()) + references + 96);
}
