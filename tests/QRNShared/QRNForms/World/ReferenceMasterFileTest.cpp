// References of a version-controlled master on disk (one that shares the
// form-ID bit arrays): a revert reloads the reference into the cell the master
// file gives it, and moving a cell inside the master moves its references
// with it and checks them in.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/ExtraData/TeleportData.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/QRNForms/FormOperationsTestSupport.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"

namespace {

constexpr uint32_t kPersistent = 0x400;
// The cells' decimal digits choose their groups: 0x801 is 2049, so the hall goes in block 9,
// sub-block 4; 0x802 is 2050, so the cellar goes in block 0, sub-block 5.
constexpr uint32_t kRock = 0x900, kHall = 0x801, kCellar = 0x802, kLoose = 0x910, kPillar = 0x911;

// Builds a record whose NAME chunk holds the rock's form ID and whose DATA chunk holds six 32-bit
// values: the three coordinates as float bits, then three zeros.
std::string Reference(FixtureBuilder& b, uint32_t formID, float x, float y, float z, uint32_t flags = 0) {
  const std::string position = b.Sub().U32(b.Bits(x)).U32(b.Bits(y)).U32(b.Bits(z)).U32(0).U32(0).U32(0).Get();
  return b.Record("REFR", formID,
                  b.Sub().Chunk("NAME", b.Sub().U32(kRock).Get()).Get() + b.Sub().Chunk("DATA", position).Get(), flags);
}

// Looks through the cell's own list by pointer. Tests pair it with GetParentCell, since the link
// from reference to cell and the cell's list are separate and must agree after a move.
bool Holds(const QRNObjectCELL* cell, const QRNObjectREFR* reference) {
  if (cell == nullptr) return false;
  for (uint32_t i = 0; i < cell->GetReferenceCount(); ++i) {
    if (cell->GetReferenceAt(i) == reference) return true;
  }
  return false;
}

class ReferenceMasterFile : public ::testing::Test {
 protected:
  void SetUp() override {
    FixtureBuilder b(false);
    // The hall holds a loose rock (temporary) and a pillar (persistent); the cellar is empty.
    const std::string body =
        b.Group(0, CodeOf("STAT"), b.Record("STAT", kRock, b.Text("EDID", "Rock"))) +
        b.Group(0, CodeOf("CELL"),
                // Interior blocks and sub-blocks by the last two digits of the form index.
                b.Group(2, kHall % 10,
                        b.Group(3, (kHall % 100) / 10,
                                InteriorCellRecord(b, kHall, "Hall") +
                                    b.Group(6, kHall,
                                            b.Group(8, kHall, Reference(b, kPillar, 1, 2, 3, kPersistent)) +
                                                b.Group(9, kHall, Reference(b, kLoose, 10, 20, 30))))) +
                    b.Group(2, kCellar % 10,
                            b.Group(3, (kCellar % 100) / 10, InteriorCellRecord(b, kCellar, "Cellar"))));
    std::string file = b.File(body);
    // The header record's flags: a master, which shares the form-ID bit arrays.
    const uint32_t masterFlag = 1;
    // The flag is patched into the finished bytes and has to be there before the file is written
    // and loaded, because the GetStateFlag0 assertion below depends on what the load reads.
    std::memcpy(file.data() + 8, &masterFlag, 4);
    m_data.WriteFile("World.qdm", file);
    m_data.Select({"World.qdm"});
    ASSERT_TRUE(m_data->LoadFiles(false));
    m_master = m_data->LookupFileByName("World.qdm");
    ASSERT_NE(m_master, nullptr);
    ASSERT_TRUE(m_master->GetStateFlag0());
    m_hall = dynamic_cast<QRNObjectCELL*>(QRNForm::LookupByID(kHall));
    m_cellar = dynamic_cast<QRNObjectCELL*>(QRNForm::LookupByID(kCellar));
    ASSERT_NE(m_hall, nullptr);
    ASSERT_NE(m_cellar, nullptr);
  }

  // Gives nullptr both for an unknown form ID and for a form that is not a reference.
  static QRNObjectREFR* Ref(uint32_t formID) {
    QRNForm* form = QRNForm::LookupByID(formID);
    return form != nullptr ? form->AsReference() : nullptr;
  }
  QRNWorldSpace* NewWorldSpace(uint32_t formID) {
    auto* world = dynamic_cast<QRNWorldSpace*>(m_data->CreateFormByType(kFormTypeWRLD));
    if (world == nullptr) return nullptr;
    // The form gets its ID before it is handed to the data handler.
    world->SetFormID(formID, true);
    m_data->AddForm(world);
    return world;
  }

  // Declared before m_data, so it is constructed first and destroyed last, and is already in place
  // when SetUp loads the file.
  LoadCapture m_capture;
  DataFolderScope m_data;
  QRNFile* m_master = nullptr;
  QRNObjectCELL* m_hall = nullptr;
  QRNObjectCELL* m_cellar = nullptr;
};

TEST_F(ReferenceMasterFile, RevertingAReferenceMovedOutOfItsMasterCellPutsItBackThere) {
  QRNObjectREFR* rock = Ref(kLoose);
  ASSERT_NE(rock, nullptr);
  ASSERT_EQ(rock->GetParentCell(), m_hall);
  ASSERT_EQ(rock->GetFile(0), m_master);
  // Adding the rock to a second cell moves it there in memory, while the record on disk still has
  // it in the hall at (10, 20, 30).
  m_cellar->AddReference(rock);
  rock->SetPosition({500, 600, 700});
  ASSERT_EQ(rock->GetParentCell(), m_cellar);

  ASSERT_TRUE(rock->Revert());
  // The revert must refill the same object, not replace it, so that pointers held elsewhere stay
  // valid.
  EXPECT_EQ(Ref(kLoose), rock);
  EXPECT_EQ(rock->GetParentCell(), m_hall);
  EXPECT_TRUE(Holds(m_hall, rock));
  EXPECT_FALSE(Holds(m_cellar, rock));
  EXPECT_EQ(rock->GetPosition().x, 10.0f);
  EXPECT_EQ(rock->GetPosition().y, 20.0f);
  EXPECT_EQ(rock->GetPosition().z, 30.0f);
  EXPECT_EQ(rock->GetBaseObject(), QRNForm::LookupByID(kRock));
  // The revert has to read the master again, and must leave it closed afterwards.
  EXPECT_FALSE(m_master->IsOpen());
  EXPECT_EQ(m_capture.Count("Revert"), 0);
  EXPECT_EQ(m_capture.Count("Could not find form"), 0);
}

TEST_F(ReferenceMasterFile, AMovedReferenceThatCannotBeRevertedStaysWhereItWas) {
  auto* added = new QRNObjectREFR();
  added->SetFormID(0x920, true);
  added->SetBaseObject(QRNForm::LookupByID(kRock));
  // The reference names the master as its file, but no record with ID 0x920 was ever written
  // there, so the revert has nothing to load.
  added->AddFile(m_master);
  m_data->AddForm(added);
  m_hall->AddReference(added);
  // The order matters: the hall comes first and stays the master file cell, while this second call
  // changes only the parent cell.
  m_cellar->AddReference(added);
  ASSERT_EQ(added->GetMasterFileCell(), m_hall);

  // A failed revert must not leave the reference half moved: it is still listed in the cellar
  // alone, and its master file cell is still the hall.
  EXPECT_FALSE(added->Revert());
  EXPECT_EQ(m_capture.Count("Could not find form"), 1);
  EXPECT_EQ(added->GetParentCell(), m_cellar);
  EXPECT_TRUE(Holds(m_cellar, added));
  EXPECT_FALSE(Holds(m_hall, added));
  EXPECT_EQ(added->GetMasterFileCell(), m_hall);
}

TEST_F(ReferenceMasterFile, MovingACellInsideTheMasterMovesItsReferencesAndChecksThemIn) {
  QRNObjectREFR* pillar = Ref(kPillar);
  ASSERT_NE(pillar, nullptr);
  ASSERT_TRUE(pillar->IsPersistent());
  QRNWorldSpace* from = NewWorldSpace(0x960);
  QRNWorldSpace* to = NewWorldSpace(0x961);
  ASSERT_NE(from, nullptr);
  ASSERT_NE(to, nullptr);
  // Takes the pillar out of the interior and into the persistent cell of the source worldspace,
  // where MoveWithCell expects to find it. Its position stays (1, 2, 3).
  ASSERT_TRUE(from->AddPersistentReference(pillar));
  pillar->GetOrCreateTeleportData()->SetMarkerPosition({100, 0, 0});

  FakeVersionControl versionControl;
  versionControl.m_passFiles = {m_master};
  // The arrays are indexed by the low 24 bits of the form ID, without the top byte; for the pillar
  // that is 0x911.
  const uint32_t index = kPillar & 0xFFFFFF;
  QRNBitArrayFile* checkOut = versionControl.Handle(QRNSideFile::kCheckOut);
  QRNBitArrayFile* ids = versionControl.Handle(QRNSideFile::kID);
  QRNBitArrayFile* versions = versionControl.Handle(QRNSideFile::kVersion);
  // Puts the pillar in the state a check-in starts from: the user's entry in the check-out array,
  // a version entry equal to the previous revision, a matching stamp and the altered mark. A
  // successful move clears the check-out entry and the altered mark, so this must run again before
  // the next one.
  const auto checkedOutByTheUser = [&] {
    versionControl.Array(QRNSideFile::kCheckOut).m_entries[index] = versionControl.m_currentUser;
    versionControl.Array(QRNSideFile::kVersion).m_entries[index] = pillar->GetPreviousRevision();
    // The stamp carries the user in its top byte and the date stamp below it; user 2, for example,
    // gives 0x02000000 combined with the date. The cast comes before the shift, so the shift is
    // done on an unsigned 32-bit value.
    pillar->SetStamp(uint32_t(versionControl.m_currentUser) << 24 | versionControl.m_dateStamp);
    pillar->SetAltered(true);
  };
  const QRNPoint3 offset{1000, -500, 8};

  // Not the reference's master, or a master without the shared bit arrays: nothing moves.
  checkedOutByTheUser();
  QRNFile other("Other.qdm", "Data\\");
  // The other file has the flag set, so the only reason left for refusing the move is that it is
  // not the pillar's master. The next call tests the opposite case: the right master with the flag
  // cleared.
  other.SetStateFlag0(true);
  pillar->MoveWithCell(from, to, offset, &other, versionControl.Pass(), checkOut, ids, versions);
  m_master->SetStateFlag0(false);
  pillar->MoveWithCell(from, to, offset, m_master, versionControl.Pass(), checkOut, ids, versions);
  // Must be restored, or the real move below would be refused too.
  m_master->SetStateFlag0(true);
  EXPECT_EQ(pillar->GetPosition().x, 1.0f);
  EXPECT_TRUE(Holds(from->GetPersistentCell(), pillar));
  EXPECT_TRUE(versionControl.m_written.empty());

  pillar->MoveWithCell(from, to, offset, m_master, versionControl.Pass(), checkOut, ids, versions);
  EXPECT_FALSE(Holds(from->GetPersistentCell(), pillar));
  EXPECT_TRUE(Holds(to->GetPersistentCell(), pillar));
  // The offset is added to each coordinate: 1 + 1000, 2 - 500 and 3 + 8.
  EXPECT_EQ(pillar->GetPosition().x, 1001.0f);
  EXPECT_EQ(pillar->GetPosition().y, -498.0f);
  EXPECT_EQ(pillar->GetPosition().z, 11.0f);
  QRNPoint3 moved{};
  pillar->GetEditorMoveData(moved);
  EXPECT_EQ(moved.x, 1001.0f);
  EXPECT_EQ(moved.y, -498.0f);
  // The teleport marker is shifted by the same offset, from (100, 0, 0) to (1100, -500, 8), so it
  // keeps its place relative to the pillar.
  const QRNPoint3& marker = pillar->GetTeleportData()->GetMarkerPosition();
  EXPECT_EQ(marker.x, 1100.0f);
  EXPECT_EQ(marker.y, -500.0f);
  EXPECT_EQ(marker.z, 8.0f);
  // Checked in: written to the master, released and no longer altered.
  ASSERT_EQ(versionControl.m_written.size(), 1u);
  EXPECT_EQ(versionControl.m_written[0], pillar);
  // Zero in the check-out array means that no user holds the form.
  EXPECT_EQ(versionControl.Array(QRNSideFile::kCheckOut).m_entries[index], 0);
  EXPECT_FALSE(pillar->IsAltered());

  // Within one worldspace only the position moves.
  checkedOutByTheUser();
  pillar->MoveWithCell(to, to, offset, m_master, versionControl.Pass(), checkOut, ids, versions);
  EXPECT_TRUE(Holds(to->GetPersistentCell(), pillar));
  EXPECT_EQ(pillar->GetPosition().x, 2001.0f);
  // The count is cumulative: the move within one worldspace is checked in as well, which adds a
  // second write.
  EXPECT_EQ(versionControl.m_written.size(), 2u);
}

}  // namespace
