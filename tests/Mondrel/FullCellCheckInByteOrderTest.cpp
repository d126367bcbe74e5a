// A cell checked in whole (more children than the full-save threshold) into
// a master of either byte order: the cell's record and its children groups
// go in the master's order, so the master reads back with the cell, every
// reference and the edit that went in.

#include <gtest/gtest.h>

#include <string>

#include "Mondrel/SideFileUsers.h"
#include "Mondrel/misc/VersionControl/QRNVersionControl.h"
#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/FileIO/ByteSwappedSave.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FileIO/QRNLoadContext.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QXMain/INISettingCollection.h"

namespace {

// The static is 0x840 and the cell 0x900; the references take 0x910 to 0x924 (0x910 + 20), so the
// three ranges do not meet.
constexpr uint32_t kCellID = 0x900;
constexpr uint32_t kFirstReference = 0x910;
// One more than "iFullSaveCellThreshhold:General" by default.
constexpr uint32_t kReferenceCount = 21;

// A master of a static and interior cell "Hall" with its references at x = 1, 2, ...
std::string HallMaster(bool big) {
  FixtureBuilder b(big);
  std::string references;
  for (uint32_t i = 0; i < kReferenceCount; ++i) {
    // Six 32-bit words, with x first and the rest zero. The float goes through its bit pattern so
    // that U32 can write it in the file's byte order. x = i + 1 gives 1 for the first reference
    // and 21 for the last, so a mixed-up or unswapped position shows on reading back.
    const std::string position = b.Sub().U32(b.Bits(float(i + 1))).U32(0).U32(0).U32(0).U32(0).U32(0).Get();
    references += b.Record("REFR", kFirstReference + i,
                           b.Sub().Chunk("NAME", b.Sub().U32(0x840).Get()).Chunk("DATA", position).Get());
  }
  // Each reference names this static as its base in NAME, so it has to be in the file too.
  const std::string statics =
      b.Group(0, MakeChunkID("STAT"), b.Record("STAT", 0x840, b.Text("EDID", "Rock") + FreshStaticSubRecords(b)));
  // The children groups follow the cell's record and carry its form ID as their label, which ties
  // the references to the cell.
  const std::string hall =
      InteriorCellRecord(b, kCellID, "Hall") + b.Group(6, kCellID, b.Group(9, kCellID, references));
  std::string file = b.File(statics + b.Group(0, MakeChunkID("CELL"), b.Group(2, 0, b.Group(3, 0, hall))));
  // The flags are a 32-bit word at offsets 8 to 11. Its lowest byte comes first in a little-endian
  // file (8) and last in a big-endian one (11).
  file[big ? 11 : 8] = 1;  // the master flag
  return file;
}

// The parameter is true for a big-endian master and false for a little-endian one.
class FullCellCheckInByteOrder : public ::testing::TestWithParam<bool> {};

}  // namespace

INSTANTIATE_TEST_SUITE_P(ByteOrders, FullCellCheckInByteOrder, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Big" : "Little"; });

TEST_P(FullCellCheckInByteOrder, TheWholeCellGoesInTheMastersOrderAndReadsBack) {
  const bool big = GetParam();
  const Setting* threshold = INISettingCollection::GetSingleton()->Find("iFullSaveCellThreshhold:General");
  ASSERT_NE(threshold, nullptr);
  // Guards the premise: with a threshold of 21 or more the cell would no longer count as one to be
  // saved in whole.
  ASSERT_GT(kReferenceCount, uint32_t(threshold->GetInt()));
  // Declared outside the block, so the bytes outlive the first data folder and can be loaded into
  // a fresh one.
  std::string written;
  {
    DataFolderScope data;
    data.WriteFile("Main.qdm", HallMaster(big));
    data.Select({"Main.qdm"});
    ASSERT_TRUE(data->LoadFiles(false));
    QRNLoadSettings::bUseVersionControl.SetBool(true);
    SideFileUsers users;
    QRNFile* master = data->LookupFileByName("Main.qdm");
    ASSERT_NE(master, nullptr);
    // A big-endian master is the one that needs swapping here, so this confirms that the fixture
    // was read in the intended order.
    ASSERT_EQ(master->NeedsByteSwap(), big);
    auto* cell = dynamic_cast<QRNObjectCELL*>(QRNForm::LookupByID(kCellID));
    ASSERT_NE(cell, nullptr);
    ASSERT_EQ(cell->GetReferenceCount(), kReferenceCount);
    // The current user's check-outs: the cell and its references, one of them moved.
    cell->SetStamp(3u << 24);
    cell->SetAltered(true);
    for (uint32_t i = 0; i < kReferenceCount; ++i) {
      QRNObjectREFR* reference = cell->GetReferenceAt(i);
      reference->SetStamp(3u << 24);
      reference->SetAltered(true);
      // One reference moves from x = 1 to 500 and the others keep their x, so the second load can
      // tell the edit from untouched data.
      if (reference->GetFormID() == kFirstReference) reference->SetPositionX(500.0f);
    }
    // Each flag tells whether the call below opened that side file, and the closing code further
    // down closes just those.
    bool usersOpened = false, idsOpened = false, versionsOpened = false;
    QRNBitArrayFile* checkOuts = users.OpenSideFile(master, QRNSideFile::kCheckOut, &usersOpened);
    QRNBitArrayFile* ids = users.OpenSideFile(master, QRNSideFile::kID, &idsOpened);
    QRNBitArrayFile* versions = users.OpenSideFile(master, QRNSideFile::kVersion, &versionsOpened);
    ASSERT_NE(checkOuts, nullptr);
    ASSERT_NE(ids, nullptr);
    ASSERT_NE(versions, nullptr);
    // The byte order of saving is a state outside the editor object. It is noted here because the
    // check-in has to leave it as it was, even for a big-endian master.
    const bool swappedBefore = IsByteSwappedSave();
    {
      QRNVersionControl editor(master);
      ASSERT_TRUE(editor.OpenFile(master));
      cell->FullCheckIn(&editor, checkOuts, ids, versions);
      // The file is closed explicitly, as WasLastCloseWritten reports on the close that has just
      // taken place.
      editor.CloseFile();
      EXPECT_TRUE(editor.WasLastCloseWritten());
    }
    EXPECT_EQ(IsByteSwappedSave(), swappedBefore);
    if (usersOpened) users.CloseSideFile(checkOuts);
    if (idsOpened) users.CloseSideFile(ids);
    if (versionsOpened) users.CloseSideFile(versions);
    EXPECT_FALSE(cell->IsAltered());
    // Read while the folder scope is still alive, after the editor and the side files are done
    // with.
    written = data.ReadFile("Main.qdm");
  }
  // Read back as the master it now is.
  DataFolderScope data;
  data.WriteFile("Main.qdm", written);
  data.Select({"Main.qdm"});
  ASSERT_TRUE(data->LoadFiles(false));
  // The rewritten master keeps its byte order instead of falling back to the machine's own.
  EXPECT_EQ(data->LookupFileByName("Main.qdm")->NeedsByteSwap(), big);
  auto* cell = dynamic_cast<QRNObjectCELL*>(QRNForm::LookupByID(kCellID));
  ASSERT_NE(cell, nullptr);
  ASSERT_EQ(cell->GetReferenceCount(), kReferenceCount);
  for (uint32_t i = 0; i < kReferenceCount; ++i) {
    const auto* reference = dynamic_cast<QRNObjectREFR*>(QRNForm::LookupByID(kFirstReference + i));
    ASSERT_NE(reference, nullptr) << i;
    // The parent link shows that the children groups still belong to the cell; finding the form by
    // ID alone would not.
    EXPECT_EQ(reference->GetParentCell(), cell) << i;
    EXPECT_FLOAT_EQ(reference->GetPosition().x, i == 0 ? 500.0f : float(i + 1)) << i;
  }
}
