// Animation notes: parsing their text keys, their stream layout and their viewer strings.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Gamebryo/CoreLibs/NiAnimation/QXAnimNote.h"
#include "Gamebryo/CoreLibs/NiAnimation/QXGrabIKNote.h"
#include "Gamebryo/CoreLibs/NiAnimation/QXLookIKNote.h"
#include "Platform/Gamebryo/NiStream.h"
#include "Platform/NiStreamTestSupport.h"

namespace {

using NiStreamTest::Block;
using NiStreamTest::Bytes;
using NiStreamTest::File;

// Checks that animation notes read their fields from text keys and survive saving, loading and
// cloning unchanged. Key builds the timed text that FromTextKey parses, and SaveRoot turns an
// object into stream bytes that are compared with blocks written out by hand. The parsing tables
// pin down partial and rejected texts, while the list tests cover links between blocks, an empty
// list and a bad count. Tests share no state, since each one builds its own notes and streams.
NiTextKey Key(float time, const char* text) {
  NiTextKey key;
  key.m_fTime = time;
  key.m_kText = text;
  return key;
}

// Copies the saved bytes into a vector before NiFree releases the buffer that SaveToBuffer filled.
// The check is EXPECT_TRUE because a fatal ASSERT cannot be used in a function that returns a
// value.
std::vector<uint8_t> SaveRoot(NiObject* root) {
  NiStream stream;
  stream.InsertObject(root);
  char* buffer = nullptr;
  uint32_t size = 0;
  EXPECT_TRUE(stream.SaveToBuffer(buffer, size));
  std::vector<uint8_t> bytes(buffer, buffer + size);
  NiFree(buffer);
  return bytes;
}

// The rows show a gain field four characters wide: "0.75" passes even with no state after it, but
// "0.5" is rejected. A rejected text leaves gain at 0 and state at STATE_NONE.
TEST(QXLookIKNoteTest, TextKeysParseIntoGainAndState) {
  struct Case {
    const char* text;
    bool result;
    float gain;
    uint32_t state;
  } cases[] = {
      {"LookIK 0.50 Start", true, 0.5f, QXAnimNote::STATE_START},
      {"LookIK 0.00 Stop", true, 0.0f, QXAnimNote::STATE_STOP},
      {"LookIK abcd Start", false, 0.0f, QXAnimNote::STATE_NONE},
      {"LookIK -1.0 Start", true, -1.0f, QXAnimNote::STATE_START},
      {"LookIK 0.5", false, 0.0f, QXAnimNote::STATE_NONE},
      {"LookIK", false, 0.0f, QXAnimNote::STATE_NONE},
      {"LookIKx0.50 Start", false, 0.0f, QXAnimNote::STATE_NONE},
      {"LookIK 0.75", true, 0.75f, QXAnimNote::STATE_NONE},
  };
  for (const Case& c : cases) {
    // A new note for each row keeps values parsed from one text from showing up in the next.
    NiPointer<QXLookIKNote> note = static_cast<QXLookIKNote*>(QXLookIKNote::CreateObject());
    EXPECT_EQ(note->FromTextKey(Key(1.5f, c.text)), c.result) << c.text;
    // The time is expected on the rejected rows too, so it must be stored whether or not the text
    // parses.
    EXPECT_EQ(note->GetTime(), 1.5f) << c.text;
    EXPECT_FLOAT_EQ(note->GetGain(), c.gain) << c.text;
    EXPECT_EQ(note->GetState(), c.state) << c.text;
  }
}

// A text with another prefix, or none at all, counts as success: FromTextKey returns true and
// leaves the state alone.
TEST(QXLookIKNoteTest, ATextOfAnotherKindOnlySetsTheTime) {
  NiPointer<QXLookIKNote> note = new QXLookIKNote;
  EXPECT_TRUE(note->FromTextKey(Key(2.0f, "GrabIK R 1.00 Stop")));
  EXPECT_EQ(note->GetTime(), 2.0f);
  EXPECT_EQ(note->GetState(), QXAnimNote::STATE_NONE);
  EXPECT_TRUE(note->FromTextKey(Key(3.0f, nullptr)));
  EXPECT_EQ(note->GetTime(), 3.0f);
}

// The arm is set before the gain is checked, so "GrabIK R1.00 Stop" fails yet still reports
// ARM_RIGHT. Any letter other than R, such as X, gives ARM_LEFT without failing.
TEST(QXGrabIKNoteTest, TextKeysParseIntoArmGainAndState) {
  struct Case {
    const char* text;
    bool result;
    uint32_t arm;
    float gain;
    uint32_t state;
  } cases[] = {
      {"GrabIK R 1.00 Stop", true, QXGrabIKNote::ARM_RIGHT, 1.0f, QXAnimNote::STATE_STOP},
      {"GrabIK L 0.25 Start", true, QXGrabIKNote::ARM_LEFT, 0.25f, QXAnimNote::STATE_START},
      {"GrabIK X 1.00 Stop", true, QXGrabIKNote::ARM_LEFT, 1.0f, QXAnimNote::STATE_STOP},
      {"GrabIK R1.00 Stop", false, QXGrabIKNote::ARM_RIGHT, 0.0f, QXAnimNote::STATE_NONE},
      {"GrabIK R zz.z Stop", false, QXGrabIKNote::ARM_RIGHT, 0.0f, QXAnimNote::STATE_NONE},
      {"GrabIK ", false, QXGrabIKNote::ARM_LEFT, 0.0f, QXAnimNote::STATE_NONE},
  };
  for (const Case& c : cases) {
    NiPointer<QXGrabIKNote> note = new QXGrabIKNote;
    EXPECT_EQ(note->FromTextKey(Key(0.5f, c.text)), c.result) << c.text;
    EXPECT_EQ(note->GetArm(), c.arm) << c.text;
    EXPECT_FLOAT_EQ(note->GetGain(), c.gain) << c.text;
    EXPECT_EQ(note->GetState(), c.state) << c.text;
  }
}

TEST(QXAnimNotesTest, AListOfNotesSavesByteExactAndLoadsBackEqual) {
  NiPointer<QXAnimNotes> notes = new QXAnimNotes;
  NiPointer<QXLookIKNote> look = new QXLookIKNote;
  ASSERT_TRUE(look->FromTextKey(Key(0.25f, "LookIK 0.50 Start")));
  NiPointer<QXGrabIKNote> grab = new QXGrabIKNote;
  ASSERT_TRUE(grab->FromTextKey(Key(1.0f, "GrabIK R 1.00 Stop")));
  notes->Add(look);
  notes->Add(grab);

  // A 16-bit count of 2, then the block indices of the two notes, in the order they were added.
  Bytes list;
  list.U16(2).I32(1).I32(2);
  Bytes lookBlock;
  lookBlock.U32(2).F32(0.25f).F32(0.5f).U32(1);
  Bytes grabBlock;
  // Compared with the look block, the grab block has one more 32-bit value, the arm, between time
  // and gain, hence 20 bytes against 16.
  grabBlock.U32(1).F32(1.0f).U32(1).F32(1.0f).U32(2);
  EXPECT_EQ(lookBlock.Size(), 16u);
  EXPECT_EQ(grabBlock.Size(), 20u);
  Bytes expected = File({"QXAnimNotes", "QXLookIKNote", "QXGrabIKNote"},
                        {Block{0, list}, Block{1, lookBlock}, Block{2, grabBlock}}, {0});
  std::vector<uint8_t> saved = SaveRoot(notes);
  EXPECT_EQ(saved, expected.Data());

  NiStream stream;
  ASSERT_TRUE(stream.LoadFromBuffer(reinterpret_cast<const char*>(saved.data()), static_cast<uint32_t>(saved.size())))
      << stream.GetLastErrorMessage();
  auto* loaded = NiDynamicCast<QXAnimNotes>(stream.GetObjectAt(0));
  ASSERT_NE(loaded, nullptr);
  ASSERT_EQ(loaded->GetCount(), 2);
  EXPECT_TRUE(loaded->GetAt(0)->IsEqual(look));
  EXPECT_TRUE(loaded->GetAt(1)->IsEqual(grab));
  EXPECT_FALSE(loaded->GetAt(0)->IsEqual(grab));
}

TEST(QXAnimNotesTest, AnEmptyListSavesASingleZeroCount) {
  NiPointer<QXAnimNotes> notes = static_cast<QXAnimNotes*>(QXAnimNotes::CreateObject());
  Bytes empty;
  empty.U16(0);
  EXPECT_EQ(SaveRoot(notes), File({"QXAnimNotes"}, {Block{0, empty}}, {0}).Data());
}

// The count promises three links, 12 bytes, but only 4 bytes follow it, so loading must fail with
// CORRUPT_FILE.
TEST(QXAnimNotesTest, ACountLargerThanTheBlockIsACorruptFile) {
  Bytes list;
  list.U16(3).I32(-1);
  Bytes file = File({"QXAnimNotes"}, {Block{0, list}}, {0});
  NiStream stream;
  EXPECT_FALSE(stream.LoadFromBuffer(reinterpret_cast<const char*>(file.Data().data()),
                                     static_cast<uint32_t>(file.Size())));
  EXPECT_EQ(stream.GetLastError(), NiStream::CORRUPT_FILE);
}

TEST(QXAnimNoteTest, ViewerStringsListTimeKindAndFields) {
  NiPointer<QXGrabIKNote> grab = new QXGrabIKNote;
  ASSERT_TRUE(grab->FromTextKey(Key(1.0f, "GrabIK R 1.00 Stop")));
  NiViewerStringsArray strings;
  grab->GetViewerStrings(&strings);
  // Comparing vectors makes the order of the strings count as well as their exact text.
  std::vector<std::string> expected = {"QXGrabIKNote", "时间 = 1", "类型 = GrabIK", "类型 = AnimNote",
                                       "Arm = Right",  "Gain = 1", "State = Stop"};
  EXPECT_EQ(strings, expected);

  // This note never parses a key, so its strings show the defaults: time 0, gain 0 and state None.
  NiPointer<QXLookIKNote> look = new QXLookIKNote;
  strings.clear();
  look->GetViewerStrings(&strings);
  expected = {"QXLookIKNote", "时间 = 0", "类型 = AnimNote", "Gain = 0", "State = None"};
  EXPECT_EQ(strings, expected);
}

// The source holds non-default values, so a field the clone failed to copy would not match by
// chance.
TEST(QXAnimNoteTest, AClonedNoteEqualsItsSource) {
  NiPointer<QXLookIKNote> look = new QXLookIKNote;
  ASSERT_TRUE(look->FromTextKey(Key(0.25f, "LookIK 0.50 Start")));
  NiPointer<NiObject> clone = look->CloneWithDefaultProcess();
  ASSERT_NE(clone, nullptr);
  EXPECT_TRUE(clone->IsEqual(look));
}

}  // namespace
