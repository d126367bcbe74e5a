// Condition items in their file form: CTDA records with their CIS1/CIS2
// texts and counted CITC lists load and save back byte for byte in both
// byte orders; a short CTDA, a missing string and a function index past the
// table load as far as they go.

#include "QRNShared/AI/QRNCondition.h"

#include <gtest/gtest.h>

#include <string>

#include "QRNShared/AI/ConditionFunctionTable.h"
#include "QRNShared/FormComponents/ComponentTestSupport.h"
#include "QRNShared/QRNFileTestSupport.h"
#include "QRNShared/RecordsTestSupport.h"

namespace {

// Lays out the 32 bytes of a CTDA: 4 for the flags, 4 for the value, 2 for the function and 2 of
// padding, then five words of 4. The flags go in as raw bytes, so they stay in front in both byte
// orders. The value is passed as bits because it can hold either a float or a form ID.
std::string ConditionRecordBytes(bool big, uint8_t flags, uint32_t value, uint16_t function, uint32_t word1,
                                 uint32_t word2, uint32_t runOn, uint32_t reference, int32_t third) {
  return Layout(big)
      .Raw(std::string{char(flags), '\0', '\0', '\0'})
      .U32(value)
      .U16(function)
      .U16(0)
      .U32(word1)
      .U32(word2)
      .U32(runOn)
      .U32(reference)
      .U32(uint32_t(third))
      .Get();
}

// Gives the bit pattern of the float, not its rounded value: 1.0f becomes 0x3F800000, where a
// plain conversion would write 1.
uint32_t ConditionFloatBits(float value) { return QRNRecordBuffer::FloatBits(value); }

// Loads the list from chunks (CITC or CTDA sub-records) and saves it the same way.
std::string ConditionRoundTrip(TemporaryWorkingFolder& folder, const std::string& chunks, bool big, bool counted,
                               QRNCondition& list) {
  // The same counted flag picks both the load and the save method, so a list is written in the
  // form it was read in. The list belongs to the caller, who can still inspect the items after the
  // round trip.
  LoadSubRecords(
      folder, chunks, 40,
      [&list, counted](QRNFile& file) { counted ? list.LoadCounted(&file) : list.LoadItem(&file); }, big);
  return SaveSubRecords([&list, counted] { counted ? list.SaveCounted() : list.SaveItems(); }, big);
}

// The parameter is the byte order, true for big-endian.
class ConditionRecord : public ::testing::TestWithParam<bool> {};

}  // namespace

TEST_P(ConditionRecord, ItemsAndTheirStringsSaveBackByteForByte) {
  const bool big = GetParam();
  ReportCapture capture;
  TemporaryWorkingFolder folder;
  struct Case {
    const char* name;
    std::string chunks;
  };
  // The flags byte holds the operator in its top three bits and OR in its lowest: 0x61 is operator
  // 3 with OR. With 0x04 the value is a form ID, here 0x900, instead of float bits. Texts count
  // their terminator, so "::count_var" with its 11 characters takes 12 bytes. Index 800 lies past
  // the table's 727 functions, and its words must still come back unchanged.
  const Case cases[] = {
      {"GetIsID == 1", Layout(big).Chunk("CTDA", ConditionRecordBytes(big, 0x00, ConditionFloatBits(1.0f), 72, 0x801, 0, 0, 0, -1)).Get()},
      {"OR, >=, target", Layout(big).Chunk("CTDA", ConditionRecordBytes(big, 0x61, ConditionFloatBits(2.5f), 69, 0x802, 0, 1, 0, -1)).Get()},
      {"a global", Layout(big).Chunk("CTDA", ConditionRecordBytes(big, 0x04, 0x900, 72, 0x801, 0, 0, 0, -1)).Get()},
      {"swap and package data", Layout(big).Chunk("CTDA", ConditionRecordBytes(big, 0x18, ConditionFloatBits(0.0f), 72, 3, 0, 6, 0, 7)).Get()},
      {"a run-on reference", Layout(big).Chunk("CTDA", ConditionRecordBytes(big, 0x20, ConditionFloatBits(0.0f), 136, 0x803, 0, 2, 0x1234, -1)).Get()},
      {"aliases, linked reference", Layout(big).Chunk("CTDA", ConditionRecordBytes(big, 0x02, ConditionFloatBits(1.0f), 566, 5, 0, 4, 0, 2)).Get()},
      {"a VM variable", Layout(big)
                            .Chunk("CTDA", ConditionRecordBytes(big, 0x00, ConditionFloatBits(3.0f), 629, 0x805, 0, 0, 0, -1))
                            .Chunk("CIS2", std::string("::count_var", 12))
                            .Get()},
      {"an empty VM variable", Layout(big)
                                   .Chunk("CTDA", ConditionRecordBytes(big, 0x00, ConditionFloatBits(3.0f), 630, 0x806, 0, 0, 0, -1))
                                   .Chunk("CIS2", std::string(1, '\0'))
                                   .Get()},
      {"event data halves", Layout(big).Chunk("CTDA", ConditionRecordBytes(big, 0x00, ConditionFloatBits(1.0f), 576, 0x00070002, 0x44, 7, 0, -1)).Get()},
      {"a text after a form parameter", Layout(big)
                                            .Chunk("CTDA", ConditionRecordBytes(big, 0x00, ConditionFloatBits(1.0f), 72, 0x801, 0, 0, 0, -1))
                                            .Chunk("CIS1", std::string("kept", 5))
                                            .Get()},
      {"an index past the table", Layout(big).Chunk("CTDA", ConditionRecordBytes(big, 0x00, ConditionFloatBits(1.0f), 800, 0xABCD, 0x12, 0, 0, -1)).Get()},
  };
  for (const Case& c : cases) {
    QRNCondition list;
    // One list per case, since loading adds to a list. A text sub-record must join the item before
    // it: the cases with CIS1 or CIS2 still give one item.
    EXPECT_EQ(ConditionRoundTrip(folder, c.chunks, big, false, list), c.chunks) << c.name;
    EXPECT_EQ(list.GetItems().size(), 1u) << c.name;
  }
  // The fields as read.
  QRNCondition list;
  // The cases are picked by position, 6 for the VM variable and 1 for the OR item, so a new case
  // belongs at the end of the array or these indices have to move with it.
  ConditionRoundTrip(folder, cases[6].chunks + cases[1].chunks, big, false, list);
  ASSERT_EQ(list.GetItems().size(), 2u);
  const QRNConditionItem& variable = list.GetItems()[0];
  EXPECT_EQ(variable.GetFunction(), 629);
  EXPECT_EQ(variable.m_parameters.Get(0), 0x805u);
  // CIS2 belongs to the second parameter, which has index 1 here, and the text comes back without
  // its terminator.
  EXPECT_EQ(variable.m_parameters.GetString(1), "::count_var");
  EXPECT_EQ(variable.m_comparisonValue, 3.0f);
  const QRNConditionItem& race = list.GetItems()[1];
  EXPECT_EQ(race.m_flags & QRNConditionItem::kFlagOr, QRNConditionItem::kFlagOr);
  // 0x61 shifted right by five bits is 3, so the OR bit does not leak into the operator.
  EXPECT_EQ(race.GetOperator(), 3);
  EXPECT_EQ(race.m_runOn, 1);
  EXPECT_EQ(race.m_thirdValue, -1);
  // The streamed text is evaluated only when the check fails, so m_reports[0] is not read while
  // the list is empty.
  EXPECT_TRUE(capture.m_reports.empty()) << capture.m_reports[0].m_text;

  // A counted list: CITC, then its items.
  const std::string counted = Layout(big).Chunk("CITC", Layout(big).U32(2).Get()).Get() + cases[0].chunks + cases[6].chunks;
  QRNCondition countedList;
  EXPECT_EQ(ConditionRoundTrip(folder, counted, big, true, countedList), counted);
  EXPECT_EQ(countedList.GetItems().size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(BothByteOrders, ConditionRecord, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           // The suffix replaces the default numbering, so a failure names its
                           // byte order. GoogleTest needs these suffixes to be unique and made of
                           // plain letters, digits or underscores.
                           return info.param ? "BigEndian" : "LittleEndian";
                         });

TEST(ConditionRecordTest, AShortRecordAndAMissingStringLoadAsFarAsTheyGoAndAreReported) {
  ReportCapture capture;
  TemporaryWorkingFolder folder;
  // 12 bytes: flags, value and the function index; the rest zero, the third value -1.
  const std::string full = ConditionRecordBytes(false, 0x21, ConditionFloatBits(4.0f), 72, 0x801, 0, 0, 0, -1);
  QRNCondition shortList;
  // The cut after 12 bytes falls behind the function index and its padding, so the 0x801 of the
  // first word is lost and must read as 0.
  const std::string saved =
      ConditionRoundTrip(folder, Layout().Chunk("CTDA", full.substr(0, 12)).Get(), false, false, shortList);
  ASSERT_EQ(shortList.GetItems().size(), 1u);
  const QRNConditionItem& item = shortList.GetItems()[0];
  EXPECT_EQ(item.m_flags, 0x21);
  EXPECT_EQ(item.m_comparisonValue, 4.0f);
  EXPECT_EQ(item.GetFunction(), 72);
  EXPECT_EQ(item.m_parameters.Get(0), 0u);
  EXPECT_EQ(item.m_thirdValue, -1);
  // Saving writes the full 32 bytes, with the missing words as zeros and the third value as -1;
  // the short form is not kept.
  EXPECT_EQ(saved, Layout().Chunk("CTDA", ConditionRecordBytes(false, 0x21, ConditionFloatBits(4.0f), 72, 0, 0, 0, 0, -1)).Get());
  EXPECT_EQ(capture.Count("Condition item data of 12 bytes (32 expected) in file 'Component.qdp'.", int(WarningCategory::AI)), 1);

  // A VM variable without its CIS2: an empty text, reported, and written as an empty CIS2.
  QRNCondition missing;
  const std::string ctda = ConditionRecordBytes(false, 0, ConditionFloatBits(1.0f), 629, 0x805, 0, 0, 0, -1);
  const std::string again = ConditionRoundTrip(folder, Layout().Chunk("CTDA", ctda).Get(), false, false, missing);
  // The report counts parameters from 1, so its "param 2" is the one that GetString(1) reads.
  EXPECT_EQ(capture.Count("Missing condition item string data for param 2 in file 'Component.qdp'", int(WarningCategory::AI)), 1);
  // The saved record gains a sub-record that was not in the input: a CIS2 of one zero byte, so the
  // next load finds the text it expects.
  EXPECT_EQ(again, Layout().Chunk("CTDA", ctda).Chunk("CIS2", std::string(1, '\0')).Get());

  // A text longer than 260 bytes keeps its first 260.
  QRNCondition longText;
  // The CIS2 holds 301 bytes, 300 letters and the terminator. The item must still load, with its
  // text cut to the limit.
  ConditionRoundTrip(folder, Layout().Chunk("CTDA", ctda).Chunk("CIS2", std::string(300, 'v') + '\0').Get(), false, false,
                     longText);
  ASSERT_EQ(longText.GetItems().size(), 1u);
  EXPECT_EQ(longText.GetItems()[0].m_parameters.GetString(1), std::string(260, 'v'));
}
