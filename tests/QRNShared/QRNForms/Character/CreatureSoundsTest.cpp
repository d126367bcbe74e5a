// The creature-sound table of NPC records: entries kept in read order, saved
// back as read in both byte orders, a CSDI without CSDC or a category above
// 7 adding nothing, copies comparing equal by value, and the list's texts.

#include "QRNShared/QRNForms/Character/CreatureSounds.h"

#include <gtest/gtest.h>

#include <string>

#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/FileIO/ByteSwappedSave.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/QRNPlaceholderForm.h"
#include "QRNShared/RecordsTestSupport.h"
#include "QXSystem/TemporaryWorkingFolder.h"

namespace {

// Writes one NPC_ record to a temporary folder, passes its CSDI sub-records to
// CreatureSounds::LoadEntry and compares the table with what Save puts out. CreatureWord makes the
// four-byte payloads in the builder's byte order, LoadCreatureSounds plays the part of the NPC's
// loader, and SavedCreatureSounds returns the saved sub-records without the record header. The
// last test fills its table with AddEntry instead and checks copies, the warning for a sound that
// is not found, and the list view texts.
std::string CreatureWord(FixtureBuilder& b, uint32_t value) { return b.Sub().U32(value).Get(); }

// Reads the sub-records of one NPC record as the NPC's loader hands them on.
void LoadCreatureSounds(const std::string& chunks, CreatureSounds& sounds, bool big = false) {
  TemporaryWorkingFolder folder;
  std::filesystem::create_directories(folder.GetPath() / "Data");
  folder.Write("Data/Creature.qdp", RecordBytes("NPC_", 0, 0x990, chunks, big));
  QRNFile file("Creature.qdp");
  // ASSERT_TRUE returns from this helper only, so after a failure here the calling test goes on
  // with an unfilled table.
  ASSERT_TRUE(file.OpenForRead());
  file.SetNeedsByteSwap(big);
  ASSERT_TRUE(file.ReadNextRecord());
  // Kept across the loop: one CSDT sets the category for the CSDI sub-records after it, until the
  // next CSDT.
  uint32_t category = 0;
  for (uint32_t code = file.GetChunkType(); code != 0; file.NextChunk(), code = file.GetChunkType()) {
    if (code == MakeChunkID("CSDT")) file.GetChunkDataUInt32(&category);
    if (code == MakeChunkID("CSDI")) sounds.LoadEntry(&file, category);
  }
  file.CloseQRN();
}

// Save appends to the static record buffer, so it has to run between Begin and End. The byte order
// switch is static too and is set back to false, or a later little-endian save would come out
// swapped.
std::string SavedCreatureSounds(const CreatureSounds& sounds, bool big) {
  SetByteSwappedSave(big);
  QRNRecordHeader header;
  header.m_signature = CodeOf("NPC_");
  QRNRecordBuffer::Begin(header);
  sounds.Save();
  QRNRecordBuffer::End();
  SetByteSwappedSave(false);
  // The bytes are copied before Free releases the buffer. GetLength counts the header, hence the
  // subtraction.
  std::string bytes(reinterpret_cast<const char*>(QRNRecordBuffer::GetData()) + QRNRecordBuffer::kHeaderSize,
                    QRNRecordBuffer::GetLength() - QRNRecordBuffer::kHeaderSize);
  QRNRecordBuffer::Free();
  return bytes;
}

}  // namespace

// Category 0 gets 0x903 before 0x901, so a table sorted by ID would fail. The sound ID 0 in
// category 5 must survive the round trip as well.
TEST(CreatureSounds, EntriesKeepTheirReadOrderAndSaveBackInBothByteOrders) {
  for (bool big : {false, true}) {
    SCOPED_TRACE(big ? "big" : "little");
    FixtureBuilder b(big);
    const std::string chunks = b.Sub()
                                   .Chunk("CSDT", CreatureWord(b, 0))
                                   .Chunk("CSDI", CreatureWord(b, 0x903))
                                   .Chunk("CSDC", std::string("\x32", 1))
                                   .Chunk("CSDI", CreatureWord(b, 0x901))
                                   .Chunk("CSDC", std::string("\x0A", 1))
                                   .Chunk("CSDT", CreatureWord(b, 5))
                                   .Chunk("CSDI", CreatureWord(b, 0))
                                   .Chunk("CSDC", std::string("\x64", 1))
                                   .Get();
    CreatureSounds sounds;
    LoadCreatureSounds(chunks, sounds, big);
    ASSERT_NE(sounds.GetCategory(0), nullptr);
    ASSERT_EQ(sounds.GetCategory(0)->size(), 2u);
    EXPECT_EQ((*sounds.GetCategory(0))[0]->m_soundID, 0x903u);
    // The second CSDC holds the byte 0x0A, a chance of 10; being one byte, it reads the same in
    // both byte orders.
    EXPECT_EQ((*sounds.GetCategory(0))[1]->m_chance, 10);
    // A category without entries gives null rather than an empty list, and so does 8, the first
    // index past the end.
    EXPECT_EQ(sounds.GetCategory(1), nullptr);
    EXPECT_EQ(sounds.GetCategory(8), nullptr);
    EXPECT_EQ(SavedCreatureSounds(sounds, big), chunks);
  }
}

// In category 2 the CSDI is followed by EDID, so its entry is never completed. In category 8 the
// CSDI and CSDC pair is complete, but the category is out of range.
TEST(CreatureSounds, ACSDIWithoutItsCSDCOrAboveCategory7AddsNothing) {
  FixtureBuilder b(false);
  CreatureSounds sounds;
  LoadCreatureSounds(b.Sub()
                         .Chunk("CSDT", CreatureWord(b, 2))
                         .Chunk("CSDI", CreatureWord(b, 0x903))
                         .Chunk("EDID", std::string("x\0", 2))
                         .Chunk("CSDT", CreatureWord(b, 8))
                         .Chunk("CSDI", CreatureWord(b, 0x903))
                         .Chunk("CSDC", std::string("\x01", 1))
                         .Get(),
                     sounds);
  for (uint32_t i = 0; i < CreatureSounds::kCategoryCount; ++i) EXPECT_EQ(sounds.GetCategory(i), nullptr) << i;
}

TEST(CreatureSounds, CopiesCompareByValueAndUnresolvedSoundsShowNone) {
  ReportCapture capture;
  CreatureSounds sounds;
  // The null sound pointer with a nonzero ID is the state of an entry before its sound has been
  // looked up.
  sounds.AddEntry(3, nullptr, 0x905, 40);
  sounds.AddEntry(3, nullptr, 0x906, 60);
  CreatureSounds copy;
  copy.CopyFrom(sounds);
  EXPECT_FALSE(copy.IsDifferent(&sounds));
  EXPECT_TRUE(copy.IsDifferent(nullptr));
  (*copy.GetCategory(3))[1]->m_chance = 61;
  // Only the copy's chance went from 60 to 61. If the two tables shared their entries, the source
  // would have changed too and they would still compare equal.
  EXPECT_TRUE(copy.IsDifferent(&sounds));
  // The owner gets an editor ID but no form ID, which is why the warning ends in (00000000).
  QRNPlaceholderForm owner(kFormTypeNPC_);
  owner.SetEditorID("Wolf");
  sounds.InitItems(&owner);
  EXPECT_EQ(capture.Count("Unable to find CreatureSound ID (00000905) for creature 'Wolf' (00000000).",
                          int(WarningCategory::Audio)),
            1);
  char text[32] = {};
  NMLVDISPINFOA info = {};
  info.item.mask = LVIF_TEXT;
  info.item.pszText = text;
  info.item.cchTextMax = sizeof text;
  // The list row carries a plain pointer to its entry, so the entry must outlive the call.
  info.item.lParam = reinterpret_cast<LPARAM>((*sounds.GetCategory(3))[0].get());
  // Column 2 is the sound, column 0 the category name ("Hit" for category 3) and column 1 the
  // chance.
  info.item.iSubItem = 2;
  CreatureSounds::GetListViewText(&info);
  EXPECT_STREQ(text, "NONE");
  info.item.iSubItem = 0;
  CreatureSounds::GetListViewText(&info);
  EXPECT_STREQ(text, "Hit");
  info.item.iSubItem = 1;
  CreatureSounds::GetListViewText(&info);
  EXPECT_STREQ(text, "40");
  EXPECT_STREQ(CreatureSounds::GetCategoryName(8), "UNKNOWN");
  // EXPECT_STREQ compares bytes, so this name passes only while both literals have the same
  // encoding.
  EXPECT_STREQ(CreatureSounds::GetCategoryName(5), "武器");
}
