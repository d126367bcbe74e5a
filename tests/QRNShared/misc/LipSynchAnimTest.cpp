/*
 * Checks lip animations from their memory layout through the file bytes to the cached lookup. The
 * helpers rebuild the stored format apart from the tested encoder: FrameTable flattens an
 * animation to its plain bytes, Header makes the 12 bytes before them, Items packs zero runs and
 * Fuz wraps a record with audio. Save tests compare files with such strings byte for byte, and
 * read tests feed them, intact or damaged, through ReadFile. The database tests put encoded
 * records into the test folder and look them up by voice path or ID, so they build on the encoding
 * checked before.
 */
#include "QRNShared/misc/LipSynchAnim.h"
#include "QRNShared/misc/LipSynchAnimDB.h"
#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/FileIO/QRN.h"
#include "QXMain/QXResourceStreamReader.h"
#include "QXResource/QXResourceID.h"
#include "QXResource/QXResourceSystem.h"

#include "tests/QXMain/GeometryTestSupport.h"
#include "tools/SampleData/SampleDataBuilder.h"
#include "tests/QXResource/ResourceTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Lowest byte first whatever the host's byte order: 531 (0x213) becomes 13 02 00 00.
void AppendU32(std::string& out, uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(char(uint8_t(value >> shift)));
}

// Copies the bit pattern instead of converting the number, so 1.0f is stored as 00 00 80 3F and
// tables compare exactly to the bit.
void AppendFloat(std::string& out, float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, 4);
  AppendU32(out, bits);
}

// The plain frame table of an animation, from the layout: frameCount,
// firstFrame, targetCount, then every float of every row.
std::string FrameTable(LipSynchAnim& anim) {
  std::string table;
  AppendU32(table, anim.GetFrameCount());
  // A negative first frame goes in as its two's complement bits: -4 is stored as FC FF FF FF.
  AppendU32(table, uint32_t(anim.GetFirstFrame()));
  AppendU32(table, anim.GetTargetCount());
  for (uint32_t i = 0; i < anim.GetFrameCount(); ++i) {
    const int32_t frame = anim.GetFirstFrame() + int32_t(i);
    for (uint32_t t = 0; t < anim.GetTargetCount(); ++t) AppendFloat(table, anim.GetTargets(frame)[t]);
    // HasExtra stands in the loop condition because GetExtra answers null for an animation without
    // extra rows. The extra values follow the targets of the same frame, so targets and extras
    // together form one row.
    for (uint32_t e = 0; anim.HasExtra() && e < LipSynchAnim::kExtraChannelCount; ++e)
      AppendFloat(table, anim.GetExtra(frame)[e]);
  }
  return table;
}

// The three values are a 1, the data size and the flags. In the cases below, flag bit 0 marks
// zero-run items, bit 2 extra rows and bit 3 a stored target count. A compressed record states the
// unpacked table's size plus 16, a plain one the table's size alone, so a 164-byte table gives 180
// or 164.
std::string Header(uint32_t dataSize, uint32_t flags) {
  std::string header;
  AppendU32(header, 1);
  AppendU32(header, dataSize);
  AppendU32(header, flags);
  return header;
}

// Building from a range keeps the zero bytes, at which a string made from a C literal would end.
std::string Bytes(std::initializer_list<uint8_t> bytes) { return std::string(bytes.begin(), bytes.end()); }

class LipSynchAnimFileTest : public ResourceTest::ResourceSystemTest {};

// Three frames from 10 on are rows 10, 11 and 12, so 9 and 13 are the nearest frames outside. With
// 2 targets and 17 extra channels a row is 19 floats, and the next frame's targets start right
// behind the extra values.
TEST(LipSynchAnimTest, RowsLieInOneBlockAndAnswerOnlyForStoredFrames) {
  LipSynchAnim anim(3, 10, 2, true);
  ASSERT_NE(anim.GetTargets(10), nullptr);
  EXPECT_EQ(anim.GetExtra(10), anim.GetTargets(10) + 2);
  EXPECT_EQ(anim.GetTargets(11), anim.GetTargets(10) + 2 + LipSynchAnim::kExtraChannelCount);
  for (int32_t frame : {9, 13}) {
    EXPECT_EQ(anim.GetTargets(frame), nullptr) << frame;
    EXPECT_EQ(anim.GetExtra(frame), nullptr) << frame;
  }
  // The index runs past the two targets into the extra values on purpose: a row is contiguous, so
  // this shows that all 19 floats of the last frame start at zero.
  for (uint32_t i = 0; i < 2 + LipSynchAnim::kExtraChannelCount; ++i) EXPECT_EQ(anim.GetTargets(12)[i], 0.0f);
  LipSynchAnim plain(1, 0, 16, false);
  EXPECT_NE(plain.GetTargets(0), nullptr);
  EXPECT_EQ(plain.GetExtra(0), nullptr);

  {
    ResourceTest::CapturedReports reports;
    // The greatest length that the constructor takes without a report; one frame more is reported
    // below.
    LipSynchAnim longest(99999, 0, 1, false);
    EXPECT_TRUE(reports.Assertions().empty());
  }
  // Too great a length is reported, yet the rows are still there, as the last frame's non-null row
  // shows. Even 1,000,001 frames can be constructed, although a file record that states as many is
  // refused in the read test.
  for (const uint32_t frames : {100000u, 1000000u, 1000001u}) {
    ResourceTest::CapturedReports reports;
    LipSynchAnim tooLong(frames, 0, 1, false);
    EXPECT_TRUE(reports.HasAssertion("Invalid number of frames, bad lip")) << frames;
    EXPECT_NE(tooLong.GetTargets(int32_t(frames) - 1), nullptr) << frames;
  }
}

// Two frames (3 and 4) of two targets with extra rows: 1.0 on frame 3's first
// target, -0.5 on frame 4's head yaw; every other value is zero.
TEST_F(LipSynchAnimFileTest, SavedRecordsAreByteExactAndReplaceTheOldFile) {
  LipSynchAnim anim(2, 3, 2, true);
  anim.GetTargets(3)[0] = 1.0f;
  anim.GetExtra(4)[LipSynchAnim::kHeadYaw] = -0.5f;
  const std::string table = FrameTable(anim);
  // 12 bytes of counts plus 2 frames x 19 floats x 4 bytes. Another number of extra channels would
  // change this size and the item bytes below.
  ASSERT_EQ(table.size(), 164u);
  // Zero-run items: 02, 3 zeros, 03, 3 zeros, 02, 5 zeros, 80 3F, 147 zeros, BF.
  const std::string compressed = Bytes({0x02, 0, 3, 0, 0x03, 0, 3, 0, 0x02, 0, 5, 0, 0x80, 0x3F, 0, 147, 0, 0xBF});

  // Single zero bytes between others: the items would be longer than the table.
  LipSynchAnim alternating(2, 3, 2, true);
  // Each float is stored as 01 00 01 00. A lone zero takes a three-byte item, so every float would
  // grow from 4 bytes to 8 and the whole table from 164 to 316.
  for (int32_t frame : {3, 4}) {
    for (uint32_t i = 0; i < 2 + LipSynchAnim::kExtraChannelCount; ++i) {
      const uint32_t bits = 0x00010001;
      std::memcpy(&alternating.GetTargets(frame)[i], &bits, 4);
    }
  }
  // The third case asks for compression but expects the plain flags 0x0C, because the plain table
  // is stored when the items would come out longer.
  const struct {
    LipSynchAnim* m_anim;
    bool m_compress;
    std::string m_expected;
  } cases[] = {
      {&anim, true, Header(164 + 16, 0x0D) + compressed},
      {&anim, false, Header(164, 0x0C) + table},
      {&alternating, true, Header(164, 0x0C) + FrameTable(alternating)},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.m_compress);
    // The old content is longer than the largest expected record (12 + 164 = 176 bytes), so
    // anything left of it would show behind the new one.
    m_folder.Write("sound/voice/line.lip", std::string(600, 'x'));
    // The path begins with "Data\" here and without it in the read below; both have to reach the
    // same file.
    ASSERT_TRUE(test.m_anim->SaveFile("Data\\sound\\voice\\line.lip", 2, test.m_compress, true));
    EXPECT_EQ(ReadAll("sound\\voice\\line.lip"), test.m_expected);
  }
  // Counts other than the animation's own are refused and write nothing.
  std::vector<uint8_t> record;
  EXPECT_FALSE(anim.Encode(true, 16, true, record));
  EXPECT_FALSE(anim.Encode(true, 2, false, record));
  // The counts match in this call; the null destination alone makes Write answer false.
  EXPECT_FALSE(anim.Write(nullptr, true, 2, true));
}

TEST_F(LipSynchAnimFileTest, ZeroRunsBeyondTheSixteenBitCountAreSplit) {
  // 531 frames of 16 targets and 17 extra channels: 70,092 zero bytes of rows.
  LipSynchAnim anim(531, 0, 16, true);
  // Nothing reads this file; writing it makes sure the sound/voice folder exists before the save.
  m_folder.Write("sound/voice/keep.txt", std::string("x"));
  ASSERT_TRUE(anim.SaveFile("sound\\voice\\long.lip", 16, true, true));
  // 531 = 13 02, 6 zeros (the count's and the first frame's), 10, then 3 + 70,092 = 70,095 zeros as
  // 65,535 + 4,560.
  const std::string payload = Bytes({0x13, 0x02, 0, 6, 0, 0x10, 0, 0xFF, 0xFF, 0, 0xD0, 0x11});
  EXPECT_EQ(ReadAll("sound\\voice\\long.lip"), Header(12 + 70092 + 16, 0x0D) + payload);

  const struct {
    uint32_t m_run;
    std::string m_items;
  } runs[] = {
      {65535, Bytes({0, 0xFF, 0xFF})},
      {65536, Bytes({0, 0xFF, 0xFF, 0, 1, 0})},
      {131070, Bytes({0, 0xFF, 0xFF, 0, 0xFF, 0xFF})},
  };
  // Runs around the limit: exactly 65,535 zeros are not followed by an empty item, one more leaves
  // a second item of 1, and twice the limit gives two full items.
  for (const auto& test : runs) {
    const std::vector<uint8_t> zeros(test.m_run, 0);
    std::vector<uint8_t> items;
    LipSynchAnim::CompressZeroRuns(zeros.data(), test.m_run, items);
    EXPECT_EQ(std::string(items.begin(), items.end()), test.m_items) << test.m_run;
  }
}

// The zero-run items of bytes (a test-side encoder, runs up to 65,535).
std::string Items(const std::string& bytes) {
  std::string out;
  for (size_t at = 0; at < bytes.size();) {
    if (bytes[at] != 0) {
      out.push_back(bytes[at++]);
      continue;
    }
    size_t run = 0;
    while (at + run < bytes.size() && bytes[at + run] == 0 && run < 65535) ++run;
    // The count goes low byte first: a run of 300 becomes 00 2C 01. The limit in the scan above
    // keeps the run within these two bytes, and the rest of a longer run starts the next item.
    out += Bytes({0, uint8_t(run), uint8_t(run >> 8)});
    at += run;
  }
  return out;
}

// With null targets the count is left out, as in a record without flag bit 3. Nothing checks the
// rows against the counts, which lets a case state more frames than it carries.
std::string Table(uint32_t frames, int32_t first, const uint32_t* targets, const std::string& rows) {
  std::string table;
  AppendU32(table, frames);
  AppendU32(table, uint32_t(first));
  if (targets != nullptr) AppendU32(table, *targets);
  return table + rows;
}

// The lip size is passed in and not taken from the record, so that a case can state one that
// reaches past the end of the file.
std::string Fuz(const std::string& lip, const std::string& audio, uint32_t lipSize) {
  std::string file = "FUZE";
  AppendU32(file, 1);
  AppendU32(file, lipSize);
  return file + lip + audio;
}

// Null means either that the stream did not open or that Read refused the bytes; the result alone
// does not tell which. The caller owns the animation.
std::unique_ptr<LipSynchAnim> ReadFile(const char* name) {
  QXResourceStreamReader reader(name, nullptr);
  if (!reader.Succeeded()) return nullptr;
  return std::unique_ptr<LipSynchAnim>(LipSynchAnim::Read(reader));
}

TEST_F(LipSynchAnimFileTest, RecordsReadByTheirFlagsAndRefuseEveryInconsistency) {
  const uint32_t two = 2;
  const uint32_t one = 1;
  const uint32_t huge = 0xFFFFFFFF;
  // Two targets, extra rows: 1.0 and 0.25 on the targets, 0.5 head yaw.
  std::string rows;
  AppendFloat(rows, 1.0f);
  AppendFloat(rows, 0.25f);
  // Index 16, the last of the 17 extra channels, is head yaw.
  for (uint32_t e = 0; e < 17; ++e) AppendFloat(rows, e == 16 ? 0.5f : 0.0f);
  const std::string table = Table(1, 7, &two, rows);
  // Sixteen targets, no count, extra rows: 1.0 on the first.
  std::string rows16;
  AppendFloat(rows16, 1.0f);
  // Fifteen more targets and 17 extra values complete the row of 33 floats.
  rows16 += std::string(32 * 4, '\0');
  const std::string table16 = Table(1, 5, nullptr, rows16);
  // Only the 12 bytes of counts; the case that uses it adds the 4,000,000 zero bytes of its rows.
  const std::string oneRow = Table(1000000, 0, &one, "");
  struct Case {
    const char* m_name;
    std::string m_file;
    bool m_loads;
    uint32_t m_frames = 0;
    uint32_t m_targets = 0;
    bool m_extra = false;
    uint32_t m_audio = 0;
  };
  // Without flag bit 3, and in the headerless form that opens with a 2, a record is read as 16
  // targets with extra rows. A fuz with lip size 0 loads as an animation of no frames that still
  // has its audio, while a record stating 0 frames is refused. In the last case the table has 20 -
  // 16 = 4 bytes, but the items are a 1, a run of 0 and a run of 64, which would overrun it.
  const Case cases[] = {
      {"compressed", Header(uint32_t(table.size()) + 16, 0x0D) + Items(table), true, 1, 2, true},
      {"plain", Header(uint32_t(table.size()), 0x0C) + table, true, 1, 2, true},
      {"bit 3 clear", Header(uint32_t(table16.size()) + 16, 0x01) + Items(table16), true, 1, 16, true},
      {"headerless", Bytes({2}) + Items(table16), true, 1, 16, true},
      {"fuz", Fuz(Header(uint32_t(table.size()), 0x0C) + table, "RIFF", uint32_t(table.size()) + 12), true, 1, 2,
       true, 4},
      {"fuz without lip", Fuz("", "AUDIO", 0), true, 0, 16, false, 5},
      {"1,000,000 frames", Header(uint32_t(oneRow.size() + 4000000) + 16, 0x09) +
                               Items(oneRow + std::string(4000000, '\0')), true, 1000000, 1, false},
      {"empty lip", "", false},
      {"lipSize past the file", Fuz("", "AUDIO", 6), false},
      {"0 frames", Header(12, 0x08) + Table(0, 0, &one, ""), false},
      {"1,000,001 frames", Header(12 + 16, 0x09) + Items(Table(1000001, 0, &one, "")), false},
      {"target count past the table", Header(12, 0x08) + Table(1, 0, &huge, ""), false},
      {"rows cut short", Header(uint32_t(table.size() - 4), 0x0C) + table.substr(0, table.size() - 4), false},
      {"plain size past the record", Header(uint32_t(table.size() + 1), 0x0C) + table, false},
      {"decoded size past the items", Header(0x7FFFFFFF, 0x0D) + Items(table), false},
      {"zero item cut off", Header(uint32_t(table.size()) + 16, 0x0D) + Items(table) + Bytes({0, 1}), false},
      {"run past the size", Header(20, 0x09) + Bytes({1, 0, 0, 0, 0, 0x40, 0}), false},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.m_name);
    m_folder.Write("sound/voice/table.lip", test.m_file);
    // A fresh capture for each case, so that a report from one file is not counted for the next.
    ResourceTest::CapturedReports reports;
    std::unique_ptr<LipSynchAnim> anim = ReadFile("sound\\voice\\table.lip");
    ASSERT_EQ(anim != nullptr, test.m_loads);
    if (!test.m_loads) continue;
    // A line of more frames than a voice line is made with loads, reported.
    if (test.m_frames > LipSynchAnim::kMaxExpectedFrameCount) {
      EXPECT_EQ(reports.Assertions(), std::vector<std::string>{"Invalid number of frames, bad lip"});
    } else {
      EXPECT_TRUE(reports.Assertions().empty());
    }
    EXPECT_EQ(anim->GetFrameCount(), test.m_frames);
    EXPECT_EQ(anim->GetTargetCount(), test.m_targets);
    EXPECT_EQ(anim->HasExtra(), test.m_extra);
    EXPECT_EQ(anim->GetAudio().m_size, test.m_audio);
    if (test.m_audio != 0) {
      // The audio is the tail of the file. In the "fuz" case it starts at 112: 12 bytes of fuz
      // header, 12 of record header and 88 of table.
      EXPECT_EQ(anim->GetAudio().m_offset, test.m_file.size() - test.m_audio);
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(anim->GetAudio().m_data), test.m_audio),
                test.m_file.substr(test.m_file.size() - test.m_audio));
    }
    if (test.m_targets == 2) {
      // A target value comes back as stored, without the scaling that the head channels get.
      EXPECT_EQ(anim->GetTargets(7)[1], 0.25f);
      // Head yaw is exaggerated by the default 2.0.
      EXPECT_EQ(anim->GetExtra(7)[LipSynchAnim::kHeadYaw], 1.0f);
    }
    if (test.m_targets == 16 && test.m_frames == 1) {
      EXPECT_EQ(anim->GetTargets(5)[0], 1.0f);
    }
  }
  // Bad zero-run items name the file.
  m_folder.Write("sound/voice/bad.lip", Header(20, 0x09) + Bytes({1, 0, 0, 0, 0, 0x40, 0}));
  InitMessageHandler(true, false, true, true, nullptr);
  // The first handler is fetched before the capture is created, so the test still has the pointer
  // when it deletes both. The checks in between are EXPECTs, so a failing one does not skip the
  // deletes.
  MessageHandler* initial = GetMessageHandler();
  auto* warnings = new GeometryTest::WarningCapture;
  EXPECT_EQ(ReadFile("sound\\voice\\bad.lip"), nullptr);
  EXPECT_EQ(warnings->Count("Decompression for lip file 'sound\\voice\\bad.lip' failed due to invalid data."), 1);
  EXPECT_EQ(warnings->Size(), 1u);
  delete warnings;
  delete initial;
}

TEST_F(LipSynchAnimFileTest, SavedFilesReadBackFrameForFrame) {
  // Zero runs beyond one item's count, single zeros between others (stored
  // plain), and a ".fuz" around the record.
  LipSynchAnim longRun(531, -4, 16, true);
  // The frames run from -4 to 526, so this value and the next lie in the first and the last row,
  // with a zero run of more than 65,535 bytes between them.
  longRun.GetTargets(-4)[3] = 0.75f;
  longRun.GetExtra(526)[LipSynchAnim::kHeadPitch] = 0.5f;
  LipSynchAnim alternating(2, 0, 3, false);
  for (int32_t frame : {0, 1}) {
    for (uint32_t i = 0; i < 3; ++i) {
      const uint32_t bits = 0x00010001;
      std::memcpy(&alternating.GetTargets(frame)[i], &bits, 4);
    }
  }
  m_folder.Write("sound/voice/keep.txt", std::string("x"));
  for (LipSynchAnim* anim : {&longRun, &alternating}) {
    ASSERT_TRUE(anim->SaveFile("sound\\voice\\saved.lip", anim->GetTargetCount(), true, anim->HasExtra()));
    std::vector<uint8_t> record;
    // The arguments are the same as for SaveFile, so the ".fuz" wraps the same record that the
    // ".lip" holds.
    ASSERT_TRUE(anim->Encode(true, anim->GetTargetCount(), anim->HasExtra(), record));
    std::vector<uint8_t> fuz;
    const uint8_t audio[3] = {'w', 'a', 'v'};
    LipSynchAnim::EncodeFuz(record, audio, 3, fuz);
    m_folder.Write("sound/voice/saved.fuz", fuz);
    for (const char* name : {"sound\\voice\\saved.lip", "sound\\voice\\saved.fuz"}) {
      SCOPED_TRACE(name);
      std::unique_ptr<LipSynchAnim> read = ReadFile(name);
      ASSERT_NE(read, nullptr);
      ASSERT_EQ(read->GetFrameCount(), anim->GetFrameCount());
      EXPECT_EQ(read->GetFirstFrame(), anim->GetFirstFrame());
      EXPECT_EQ(read->HasExtra(), anim->HasExtra());
      // The head channels come back exaggerated; undo that for the comparison.
      if (read->HasExtra()) read->GetExtra(526)[LipSynchAnim::kHeadPitch] /= 2.0f;
      // The tables compare bit for bit without a tolerance: doubling 0.5 and halving it again is
      // exact in binary floating point.
      EXPECT_EQ(FrameTable(*read), FrameTable(*anim));
    }
  }
}

TEST(LipSynchAnimTest, LipExtensionReplacesTheLastDotWithinTheBuffer) {
  // The last dot of the whole path counts, even one in a folder name, and a path without a dot
  // gets the extension appended. A size of 7 leaves six characters and the terminator, so
  // "abcd.lip" is cut to "abcd.l" and the call still returns true.
  const struct {
    const char* m_path;
    uint32_t m_size;
    const char* m_expected;
  } cases[] = {
      {"sound\\voice\\line.wav", 64, "sound\\voice\\line.lip"},
      {"sound\\v.1\\line", 64, "sound\\v.lip"},
      {"line", 64, "line.lip"},
      {"abcd.wav", 7, "abcd.l"},
  };
  for (const auto& test : cases) {
    char buffer[64] = {};
    // The buffer starts zeroed and one byte is held back, so the copy is terminated whatever the
    // path's length.
    std::strncpy(buffer, test.m_path, sizeof buffer - 1);
    EXPECT_TRUE(SetLipExtension(buffer, test.m_size));
    EXPECT_STREQ(buffer, test.m_expected);
  }
  auto* anim = new LipSynchAnim(1, 0, 16, false);
  // Takes the address of the pointer, so that the caller's own pointer is null afterwards.
  DeleteLipSynchAnim(&anim);
  EXPECT_EQ(anim, nullptr);
}

class LipSynchAnimDBTest : public ResourceTest::ResourceSystemTest {
 protected:
  // The database is created once the resource system is up and, in TearDown, destroyed before it
  // goes down.
  void SetUp() override {
    ResourceSystemTest::SetUp();
    LipSynchAnimDB::Create();
  }
  void TearDown() override {
    LipSynchAnimDB::Destroy();
    ResourceSystemTest::TearDown();
  }
};

// One database stands under the keys of both file kinds (the bare extensions).
TEST_F(LipSynchAnimDBTest, TheDatabaseIsRegisteredUnderTheLipAndFuzFileKinds) {
  const struct {
    const QXResource::ID& kind;
    const char* extension;
  } kinds[] = {{LipSynchAnimDB::GetLipFileKind(), "lip"}, {LipSynchAnimDB::GetFuzFileKind(), "fuz"}};
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.extension);
    // A file kind is an ID in which only the extension part is set, and that part is the key for
    // FindEntryDB.
    EXPECT_EQ(k.kind, QXResource::ID(0, QXResource::PackExtension(k.extension), 0));
    EXPECT_NE(QXResource::FindEntryDB(k.kind.m_ext), nullptr);
  }
  EXPECT_EQ(QXResource::FindEntryDB(kinds[0].kind.m_ext), QXResource::FindEntryDB(kinds[1].kind.m_ext));
}

TEST_F(LipSynchAnimDBTest, LipDataIsLookedUpAsLipThenAsFuz) {
  // The frame counts 2 and 5 tell which file answered: for the voice that has both kinds, 2 frames
  // mean that the ".lip" was taken first.
  LipSynchAnim lip(2, 0, 16, false);
  LipSynchAnim fuzLip(5, 0, 16, false);
  std::vector<uint8_t> record;
  ASSERT_TRUE(lip.Encode(true, 16, false, record));
  m_folder.Write("sound/voice/zq179both.lip", record);
  m_folder.Write("sound/voice/zq179lip.lip", record);
  ASSERT_TRUE(fuzLip.Encode(true, 16, false, record));
  std::vector<uint8_t> fuz;
  LipSynchAnim::EncodeFuz(record, nullptr, 0, fuz);
  m_folder.Write("sound/voice/zq179both.fuz", fuz);
  m_folder.Write("sound/voice/zq179fuz.fuz", fuz);
  const struct {
    const char* m_voice;
    uint32_t m_result;
    uint32_t m_frames;
  } cases[] = {
      {"sound\\voice\\zq179lip.wav", 0, 2},
      {"sound\\voice\\zq179fuz.xwm", 0, 5},
      {"sound\\voice\\zq179both.wav", 0, 2},
      {"sound\\voice\\zq179none.wav", 1, 0},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.m_voice);
    QXEntryHandle handle;
    // The result is 0 when either file is found and 1 when neither is; then the frame count below
    // comes out as 0.
    ASSERT_EQ(LipSynchAnimDB::FindLipData(test.m_voice, handle), test.m_result);
    LipSynchAnim* anim = LipSynchAnimDB::GetAnim(handle);
    EXPECT_EQ(anim != nullptr ? anim->GetFrameCount() : 0u, test.m_frames);
  }
  // A second lookup finds the loaded entry.
  const uint32_t hits = LipSynchAnimDB::GetHitCount();
  QXEntryHandle again;
  EXPECT_EQ(LipSynchAnimDB::FindLipData("sound\\voice\\zq179lip.wav", again), 0u);
  EXPECT_EQ(LipSynchAnimDB::GetHitCount(), hits + 1);
}

// Clearing the world frees the lip data nobody holds: the next lookup reads the file again.
TEST_F(LipSynchAnimDBTest, ClearingTheWorldFreesTheLipDataNobodyHolds) {
  HandlerTestScope handler;
  QRN::Create(nullptr, nullptr, nullptr, nullptr, 0);
  // Destroys the world even when an ASSERT leaves the test early. Declared after the handler
  // scope, it is destroyed before it.
  struct WorldScope {
    ~WorldScope() { QRN::Destroy(); }
  } world;
  LipSynchAnim lip(3, 0, 16, false);
  std::vector<uint8_t> record;
  ASSERT_TRUE(lip.Encode(true, 16, false, record));
  m_folder.Write("sound/voice/zq180clear.lip", record);
  {
    QXEntryHandle handle;
    ASSERT_EQ(LipSynchAnimDB::FindLipData("sound\\voice\\zq180clear.wav", handle), 0u);
  }
  const uint32_t hits = LipSynchAnimDB::GetHitCount();
  {
    QXEntryHandle kept;  // released, it waits in a release queue and is found again
    ASSERT_EQ(LipSynchAnimDB::FindLipData("sound\\voice\\zq180clear.wav", kept), 0u);
    ASSERT_EQ(LipSynchAnimDB::GetHitCount(), hits + 1);
  }
  QRN::ClearWorld();
  // Taken after the clearing, so that the one extra miss can only come from the lookup that
  // follows. A hit there would mean that the entry had survived.
  const uint32_t misses = LipSynchAnimDB::GetMissCount();
  QXEntryHandle again;
  ASSERT_EQ(LipSynchAnimDB::FindLipData("sound\\voice\\zq180clear.wav", again), 0u);
  EXPECT_EQ(LipSynchAnimDB::GetMissCount(), misses + 1);
  LipSynchAnim* anim = LipSynchAnimDB::GetAnim(again);
  EXPECT_EQ(anim != nullptr ? anim->GetFrameCount() : 0u, 3u);
}

// By the voice file's ID the lip data of a file the resource system knows by
// ID is found (its ".lip", else its ".fuz"), and the lip audio interface
// hands out the voice audio a ".fuz" carries, counted for the caller.
TEST_F(LipSynchAnimDBTest, LipDataIsFoundByTheVoiceFilesIDAndTheAudioInterfaceCountsItsAudio) {
  LipSynchAnim lip(3, 0, 16, false);
  std::vector<uint8_t> record;
  ASSERT_TRUE(lip.Encode(true, 16, false, record));
  const uint8_t audio[6] = {'R', 'I', 'F', 'F', 1, 2};
  std::vector<uint8_t> fuz;
  LipSynchAnim::EncodeFuz(record, audio, sizeof audio, fuz);
  m_folder.Write("sound/voice/zq179known.fuz", fuz);
  m_folder.Write("sound/voice/zq179loose.lip", record);
  {
    QXResource::StreamPtr stream;
    // Registering the opened stream makes the ".fuz" known by ID. The loose ".lip" gets no such
    // step, so its lookup by ID answers 1 while the lookup by path at the end succeeds.
    ASSERT_EQ(QXResource::OpenStream("sound\\voice\\zq179known.fuz", stream, 0), QXResource::kResultSuccess);
    QXResource::RegisterStream("sound\\voice\\zq179known.fuz", stream.Get());
  }
  const struct {
    const char* m_voice;
    uint32_t m_result;
    uint32_t m_frames;
    uint32_t m_audio;  // bytes handed out by the interface
  } cases[] = {
      {"sound\\voice\\zq179known.wav", 0, 3, sizeof audio},
      {"sound\\voice\\zq179known.xwm", 0, 3, sizeof audio},  // the voice's own extension does not matter
      {"sound\\voice\\zq179loose.wav", 1, 0, 0},  // a loose file unknown by ID
      {"sound\\other\\zq179known.wav", 1, 0, 0},  // another folder
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.m_voice);
    const QXResource::ID voice(test.m_voice);
    QXEntryHandle handle;
    ASSERT_EQ(LipSynchAnimDB::FindLipData(voice, handle), test.m_result);
    LipSynchAnim* anim = LipSynchAnimDB::GetAnim(handle);
    EXPECT_EQ(anim != nullptr ? anim->GetFrameCount() : 0u, test.m_frames);
    // The lip handle is given back before the audio is opened, so the reference count checked
    // below belongs to Open's caller alone.
    handle.Release();
    QXExternalAudioIO::AudioRecord* held = nullptr;
    QXExternalAudioIO::ExternalIOInterface& source = LipSynchAnimDB::GetLipAudioInterface();
    EXPECT_EQ(source.Open(voice, held), test.m_result);
    // The record is set exactly when Open succeeds, so the failing cases have nothing to give
    // back.
    ASSERT_EQ(held != nullptr, test.m_result == 0);
    if (held == nullptr) continue;
    EXPECT_EQ(held->m_size, test.m_audio);
    EXPECT_EQ(std::memcmp(held->m_data, audio, sizeof audio), 0);
    EXPECT_EQ(held->m_refCount.load(), 1u);
    // Gives back the reference that Open counted for this caller.
    held->m_refCount.fetch_sub(1);
  }
  // The loose file is still found by its path.
  QXEntryHandle byPath;
  EXPECT_EQ(LipSynchAnimDB::FindLipData("sound\\voice\\zq179loose.wav", byPath), 0u);
}

TEST_F(LipSynchAnimDBTest, TheSampleVoiceLineHasItsLipAndFuzFiles) {
  ASSERT_TRUE(SampleData::BuildSampleDataFolder(m_folder.Path()).m_ok);
  QXEntryHandle handle;
  ASSERT_EQ(LipSynchAnimDB::FindLipData("Sound\\Voice\\Vardel.qdm\\SampleVTYP\\SampleVoiceLine.wav", handle), 0u);
  LipSynchAnim* lip = LipSynchAnimDB::GetAnim(handle);
  ASSERT_NE(lip, nullptr);
  EXPECT_EQ(lip->GetFrameCount(), SampleData::kSampleVoiceLipFrames);
  EXPECT_TRUE(lip->HasExtra());
  EXPECT_FLOAT_EQ(lip->GetTargets(0)[0], 0.0f);
  EXPECT_GT(lip->GetTargets(15)[0], 0.99f);
  // Read straight from the ".fuz", because a lookup by the voice's name would settle on the ".lip"
  // beside it.
  std::unique_ptr<LipSynchAnim> fuz = ReadFile("Sound\\Voice\\Vardel.qdm\\SampleVTYP\\SampleVoiceLine.fuz");
  ASSERT_NE(fuz, nullptr);
  EXPECT_EQ(fuz->GetFrameCount(), SampleData::kSampleVoiceLipFrames);
  // The audio inside the ".fuz" must be as long as the sample tone file, so a change to that tone
  // has to reach the voice line too.
  EXPECT_EQ(fuz->GetAudio().m_size, ReadAll("Sound\\FX\\SampleTone.wav").size());
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(fuz->GetAudio().m_data), 4), "RIFF");
}

}  // namespace
