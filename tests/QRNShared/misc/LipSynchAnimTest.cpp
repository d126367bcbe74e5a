#include "QRNShared/misc/LipSynchAnim.h"

#include "tests/QXResource/ResourceTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

void AppendU32(std::string& out, uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(char(uint8_t(value >> shift)));
}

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
  AppendU32(table, uint32_t(anim.GetFirstFrame()));
  AppendU32(table, anim.GetTargetCount());
  for (uint32_t i = 0; i < anim.GetFrameCount(); ++i) {
    const int32_t frame = anim.GetFirstFrame() + int32_t(i);
    for (uint32_t t = 0; t < anim.GetTargetCount(); ++t) AppendFloat(table, anim.GetTargets(frame)[t]);
    for (uint32_t e = 0; anim.HasExtra() && e < LipSynchAnim::kExtraChannelCount; ++e)
      AppendFloat(table, anim.GetExtra(frame)[e]);
  }
  return table;
}

std::string Header(uint32_t dataSize, uint32_t flags) {
  std::string header;
  AppendU32(header, 1);
  AppendU32(header, dataSize);
  AppendU32(header, flags);
  return header;
}

std::string Bytes(std::initializer_list<uint8_t> bytes) { return std::string(bytes.begin(), bytes.end()); }

class LipSynchAnimFileTest : public ResourceTest::ResourceSystemTest {};

TEST(LipSynchAnimTest, RowsLieInOneBlockAndAnswerOnlyForStoredFrames) {
  LipSynchAnim anim(3, 10, 2, true);
  ASSERT_NE(anim.GetTargets(10), nullptr);
  EXPECT_EQ(anim.GetExtra(10), anim.GetTargets(10) + 2);
  EXPECT_EQ(anim.GetTargets(11), anim.GetTargets(10) + 2 + LipSynchAnim::kExtraChannelCount);
  for (int32_t frame : {9, 13}) {
    EXPECT_EQ(anim.GetTargets(frame), nullptr) << frame;
    EXPECT_EQ(anim.GetExtra(frame), nullptr) << frame;
  }
  for (uint32_t i = 0; i < 2 + LipSynchAnim::kExtraChannelCount; ++i) EXPECT_EQ(anim.GetTargets(12)[i], 0.0f);
  LipSynchAnim plain(1, 0, 16, false);
  EXPECT_NE(plain.GetTargets(0), nullptr);
  EXPECT_EQ(plain.GetExtra(0), nullptr);

  ResourceTest::CapturedReports reports;
  LipSynchAnim tooLong(100000, 0, 1, false);
  EXPECT_TRUE(reports.HasAssertion("Invalid number of frames, bad lip"));
  EXPECT_NE(tooLong.GetTargets(99999), nullptr);
}

// Two frames (3 and 4) of two targets with extra rows: 1.0 on frame 3's first
// target, -0.5 on frame 4's head yaw; every other value is zero.
TEST_F(LipSynchAnimFileTest, SavedRecordsAreByteExactAndReplaceTheOldFile) {
  LipSynchAnim anim(2, 3, 2, true);
  anim.GetTargets(3)[0] = 1.0f;
  anim.GetExtra(4)[LipSynchAnim::kHeadYaw] = -0.5f;
  const std::string table = FrameTable(anim);
  ASSERT_EQ(table.size(), 164u);
  // Zero-run items: 02, 3 zeros, 03, 3 zeros, 02, 5 zeros, 80 3F, 147 zeros, BF.
  const std::string compressed = Bytes({0x02, 0, 3, 0, 0x03, 0, 3, 0, 0x02, 0, 5, 0, 0x80, 0x3F, 0, 147, 0, 0xBF});

  // Single zero bytes between others: the items would be longer than the table.
  LipSynchAnim alternating(2, 3, 2, true);
  for (int32_t frame : {3, 4}) {
    for (uint32_t i = 0; i < 2 + LipSynchAnim::kExtraChannelCount; ++i) {
      const uint32_t bits = 0x00010001;
      std::memcpy(&alternating.GetTargets(frame)[i], &bits, 4);
    }
  }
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
    m_folder.Write("sound/voice/line.lip", std::string(600, 'x'));
    ASSERT_TRUE(test.m_anim->SaveFile("Data\\sound\\voice\\line.lip", 2, test.m_compress, true));
    EXPECT_EQ(ReadAll("sound\\voice\\line.lip"), test.m_expected);
  }
  // Counts other than the animation's own are refused and write nothing.
  std::vector<uint8_t> record;
  EXPECT_FALSE(anim.Encode(true, 16, true, record));
  EXPECT_FALSE(anim.Encode(true, 2, false, record));
  EXPECT_FALSE(anim.Write(nullptr, true, 2, true));
}

TEST_F(LipSynchAnimFileTest, ZeroRunsBeyondTheSixteenBitCountAreSplit) {
  // 531 frames of 16 targets and 17 extra channels: 70,092 zero bytes of rows.
  LipSynchAnim anim(531, 0, 16, true);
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
  for (const auto& test : runs) {
    const std::vector<uint8_t> zeros(test.m_run, 0);
    std::vector<uint8_t> items;
    LipSynchAnim::CompressZeroRuns(zeros.data(), test.m_run, items);
    EXPECT_EQ(std::string(items.begin(), items.end()), test.m_items) << test.m_run;
  }
}

}  // namespace
