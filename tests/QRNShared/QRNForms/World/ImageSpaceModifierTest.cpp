// The image space modifier (IMAD): a new modifier's record byte for byte in
// both byte orders and back, the parameter-track signatures, key counts the
// sub-records cannot hold, the key operations at the modifier clock, the
// comparison and copy of keyed tracks, what Apply hands on at a strength, the
// instances and the world manager's instance list and keyed task table.

#include "QRNShared/QRNForms/World/QRNImageSpaceModifier.h"

#include <gtest/gtest.h>

#include <string>

#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/FileIO/QRNKeyedTaskTable.h"
#include "QRNShared/QRNForms/World/ImageSpaceModifierInstanceForm.h"
#include "QRNShared/QRNForms/World/WorldFormFactories.h"
#include "QRNShared/QRNForms/World/WorldFormRecordSupport.h"
#include "QRNShared/RecordsTestSupport.h"
#include "QXMain/QXTask.h"
#include "QXMain/QXTaskManager.h"
#include "QXShader/ImageSpaceManager.h"

using world_record_test::Bits;
using world_record_test::LoadOneRecord;
using world_record_test::SavedSubRecords;

namespace {

// The clock goes back to 0 after each test.
class ImageSpaceModifierTest : public ::testing::Test {
 protected:
  // The clock is static, shared by all modifiers. A time left over from one test would decide
  // which key the next one finds, inserts or resets.
  void TearDown() override { QRNImageSpaceModifier::SetCurrentTime(0.0f); }
};

// Each key takes 8 bytes, its time and then its value, both as the bit pattern of a 32-bit float.
// Three keys therefore make the 24 bytes that the key count test cuts from.
std::string FloatKeys(bool big, std::initializer_list<std::pair<float, float>> keys) {
  Layout out(big);
  for (const auto& [time, value] : keys) out.U32(Bits(time)).U32(Bits(value));
  return out.Get();
}

// Each key takes 20 bytes: the time, then red, green, blue and alpha as float bits.
std::string ColorKeys(bool big, std::initializer_list<std::pair<float, NiColorA>> keys) {
  Layout out(big);
  for (const auto& [time, c] : keys) out.U32(Bits(time)).U32(Bits(c.r)).U32(Bits(c.g)).U32(Bits(c.b)).U32(Bits(c.a));
  return out.Get();
}

// A DNAM block with every count set to count (the layout table, field by field).
std::string Block(bool big, uint32_t count, uint32_t blurCount = 0) {
  // The block is 244 bytes long: 8 bytes, 42 counts up to offset 176, six counts up to 200, 12
  // more bytes, three counts up to 224, 4 bytes and the last four counts. A blurCount of 0 stands
  // for "the same as count", so this helper cannot write a blur count of 0 beside other counts.
  Layout out(big);
  out.Raw(std::string(4, '\0')).U32(Bits(1.0f));
  for (int i = 0; i < 42; ++i) out.U32(count);
  // The second count here is the blur radius count. It lies at 4 + 4 + 42 * 4 + 4 = 180, the
  // offset at which the key count test looks into the saved block.
  out.U32(count).U32(blurCount != 0 ? blurCount : count).U32(count).U32(count).U32(count).U32(count);
  out.Raw(std::string(4, '\0')).U32(Bits(0.5f)).U32(Bits(0.5f));
  out.U32(count).U32(count).U32(count).Raw(std::string(4, '\0'));
  out.U32(count).U32(count).U32(count).U32(count);
  return out.Get();
}

// The sub-record of a parameter track: first byte of its code, then "IAD".
Layout& ParameterChunk(Layout& out, uint8_t first, const std::string& data) {
  // The code goes out as one number with its first byte lowest, so 0x41 gives 0x44414941, which is
  // the byte 0x41 followed by "IAD" in little-endian order. The size field has 16 bits, so data
  // must stay below 65536 bytes.
  return out.U32(0x44414900u | first).U16(uint16_t(data.size())).Raw(data);
}

// The parameter is the byte order, true for big-endian. The suite sits outside the fixture that
// resets the clock, which works because its test leaves the clock alone.
class NewModifierRecord : public ::testing::TestWithParam<bool> {};

}  // namespace

TEST_P(NewModifierRecord, SavesCountsOfTwoAndTwoNeutralKeysOnEveryTrackAndLoadsBackTheSame) {
  const bool big = GetParam();
  ReportCapture capture;
  QRNImageSpaceModifier modifier;
  const NiColorA white(1, 1, 1, 0);
  // Two keys, at times 0 and 1, are what a new track starts with. The neutral value is 0 for an
  // added amount and 1 for a multiplier, hence the two strings.
  const std::string zeros = FloatKeys(big, {{0.0f, 0.0f}, {1.0f, 0.0f}});
  const std::string ones = FloatKeys(big, {{0.0f, 1.0f}, {1.0f, 1.0f}});
  const std::string colors = ColorKeys(big, {{0.0f, white}, {1.0f, white}});
  Layout expected(big);
  expected.Chunk("DNAM", Block(big, 2)).Chunk("BNAM", zeros).Chunk("VNAM", zeros).Chunk("TNAM", colors)
      .Chunk("NAM3", colors);
  // The order of this list is the order in the saved record, since the comparison below is byte
  // for byte. The letters are packed with the first one lowest, so "RNAM" becomes 0x4D414E52.
  for (const char* code : {"RNAM", "SNAM", "UNAM", "NAM1", "NAM2", "WNAM", "XNAM", "YNAM", "NAM4"}) {
    char name[5] = {code[0], code[1], code[2], code[3], '\0'};
    expected.U32(uint32_t(uint8_t(name[0])) | uint32_t(uint8_t(name[1])) << 8 | uint32_t(uint8_t(name[2])) << 16 |
                 uint32_t(uint8_t(name[3])) << 24)
        .U16(uint16_t(zeros.size()))
        .Raw(zeros);
  }
  // A parameter's two tracks are saved side by side, multiply at p and add at 0x40 + p. The codes
  // therefore run 0x00, 0x40, 0x01, 0x41 and so on up to 0x14, 0x54.
  for (uint8_t p = 0; p < 21; ++p) {
    ParameterChunk(expected, p, ones);
    ParameterChunk(expected, uint8_t(0x40 + p), zeros);
  }
  const std::string saved = SavedSubRecords(modifier, big);
  // With 6 bytes of header for each sub-record the total is 1508: 250 for the block, 53 float
  // tracks of 22 and two colour tracks of 46. The sizes are compared first because the comparison
  // after it yields only true or false and would not tell a missing sub-record from a wrong byte.
  EXPECT_EQ(saved.size(), expected.Get().size());
  EXPECT_TRUE(saved == expected.Get());

  QRNImageSpaceModifier loaded;
  // A duration other than the default of 1 is set first, so the 1.0 expected below has to come
  // from the loading.
  loaded.SetDuration(3.0f);
  ASSERT_TRUE(LoadOneRecord("IMAD", saved, loaded, big));
  EXPECT_FALSE(loaded.IsDifferentForm(&modifier));
  EXPECT_EQ(loaded.GetDuration(), 1.0f);
  // The counts of 2 agree with the 16 or 40 bytes of each track, so loading has nothing to correct
  // or report.
  EXPECT_EQ(capture.m_reports.size(), 0u);
}

INSTANTIATE_TEST_SUITE_P(BothByteOrders, NewModifierRecord, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "BigEndian" : "LittleEndian";
                         });

TEST_F(ImageSpaceModifierTest, AParameterSignatureNamesTrackTwoPPlusItsColumnAndOthersAreSkipped) {
  struct Case {
    uint8_t first;
    uint32_t track;
  };
  // The low bits give the parameter and 0x40 selects the add column: 0x41 is parameter 1, add, so
  // 2 * 1 + 1 = 3. The last parameter is 0x14 = 20 with tracks 40 and 41, which makes 0x15 and
  // 0x55 the first codes out of range in each column.
  const Case cases[] = {{0x00, 0}, {0x40, 1}, {0x01, 2}, {0x41, 3}, {0x14, 40}, {0x54, 41},
                        {0x15, QRNImageSpaceModifier::kNoKey}, {0x55, QRNImageSpaceModifier::kNoKey}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.first));
    EXPECT_EQ(QRNImageSpaceModifier::GetParameterTrackFromSignature(c.first), c.track);
  }

  // Loaded: 0x41 fills track 3 with its three keys; 0x15 changes nothing.
  Layout chunks;
  // The block announces three keys for all tracks, yet only track 3 gets a valid sub-record. This
  // sets up the check that a count alone does not change a track.
  chunks.Chunk("DNAM", Block(false, 3));
  ParameterChunk(chunks, 0x41, FloatKeys(false, {{0.0f, 0.1f}, {0.5f, 0.2f}, {1.0f, 0.3f}}));
  ParameterChunk(chunks, 0x15, FloatKeys(false, {{0.0f, 9.0f}, {0.5f, 9.0f}, {1.0f, 9.0f}}));
  QRNImageSpaceModifier modifier;
  ReportCapture capture;
  ASSERT_TRUE(LoadOneRecord("IMAD", chunks.Get(), modifier));
  ASSERT_EQ(modifier.GetFloatTrack(3)->GetKeyCount(0), 3u);
  EXPECT_FLOAT_EQ(modifier.GetFloatTrack(3)->GetFloatData()->GetKeys()[1].m_fValue, 0.2f);
  // Tracks without a sub-record keep the two keys they were made with, in spite of the 3 in the
  // block. The unknown code 0x15 must not have spilled its keys into a neighbouring track either.
  for (uint32_t track = 0; track < QRNImageSpaceModifier::kFloatTrackCount; ++track) {
    if (track != 3) {
      EXPECT_EQ(modifier.GetFloatTrack(track)->GetKeyCount(0), 2u) << track;
    }
  }
}

TEST_F(ImageSpaceModifierTest, KeyCountsBeyondTheirSubRecordAreCorrectedReportedAndSavedConsistently) {
  struct Case {
    uint32_t count;
    uint32_t bytes;
    uint32_t read;
  };
  // A huge count, a count above the keys there, and a sub-record with half a key more.
  const Case cases[] = {{0xFFFFFFFFu, 24, 3}, {1000, 24, 3}, {2, 12, 1}, {3, 24, 3}};
  // The number of keys read is the smaller of the count and the whole keys that fit: 24 / 8 = 3
  // for the two counts that are too large, and 12 / 8 = 1 with the half key dropped. The last case
  // agrees with its data and serves as the control.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    ReportCapture capture;
    Layout chunks;
    // The length of 6 keeps the terminating zero of "Blast" in the editor ID. Only the blur radius
    // count takes the value under test, the others stay at 2.
    chunks.Chunk("EDID", std::string("Blast", 6)).Chunk("DNAM", Block(false, 2, c.count));
    std::string keys = FloatKeys(false, {{0.0f, 1.0f}, {0.5f, 2.0f}, {1.0f, 3.0f}});
    chunks.Chunk("BNAM", keys.substr(0, c.bytes));
    QRNImageSpaceModifier modifier;
    ASSERT_TRUE(LoadOneRecord("IMAD", chunks.Get(), modifier, false, 0x995, "Blast.qdp"));
    EXPECT_EQ(modifier.GetFloatTrack(QRNImageSpaceModifier::kBlurRadius)->GetKeyCount(0), c.read);
    // The count in the modifier's own data has to be corrected along with the track, because the
    // saved block is checked against the same number further down.
    EXPECT_EQ(modifier.GetData().m_blurRadiusCount, c.read);
    // The message is expected once for a corrected count and not at all for a matching one. It
    // quotes the editor ID, the form ID and the file name passed to the loading above.
    const int warned = capture.Count("ImageSpaceModifier 'Blast' (00000995) in file 'Blast.qdp': BNAM holds", 13);
    EXPECT_EQ(warned, c.count == c.read ? 0 : 1);

    // The saved block counts what the saved BNAM holds.
    const std::string saved = SavedSubRecords(modifier);
    const size_t dnam = saved.find("DNAM");
    ASSERT_NE(dnam, std::string::npos);
    // The 6 skips the sub-record's code and size, and 180 is the place of the blur radius count in
    // the block. One byte is enough, as the record is little-endian and the expected counts are at
    // most 3.
    EXPECT_EQ(uint8_t(saved[dnam + 6 + 180]), c.read);
    const size_t bnam = saved.find("BNAM");
    ASSERT_NE(bnam, std::string::npos);
    // The 16-bit size follows the 4-byte code. At 8 bytes a key its low byte is 24 for three keys
    // and 8 for one.
    EXPECT_EQ(uint8_t(saved[bnam + 4]), c.read * 8);
  }
}

TEST_F(ImageSpaceModifierTest, KeysAreInsertedDeletedAndResetAtTheClocksNormalisedTime) {
  QRNImageSpaceModifier modifier;
  const uint32_t track = 2;  // parameter 1, multiply: neutral 1
  // The data object is kept across insertions and deletions, while GetKeys is called again for
  // each check because the number of keys changes in between.
  NiFloatData* keys = modifier.GetFloatTrack(track)->GetFloatData();
  // t = 0.5: a third key, interpolated, in the middle.
  QRNImageSpaceModifier::SetCurrentTime(0.5f);
  // GetKeyAtCurrentTime returns the index of the key at the clock's time and inserts one if there
  // is none. The duration is 1, so t is 0.5, and interpolating between 1 and 1 gives the new key
  // the value 1.
  const uint32_t index = modifier.GetKeyAtCurrentTime(track);
  EXPECT_EQ(index, 1u);
  ASSERT_EQ(keys->GetNumKeys(), 3u);
  EXPECT_EQ(keys->GetKeys()[1].m_fTime, 0.5f);
  EXPECT_EQ(keys->GetKeys()[1].m_fValue, 1.0f);
  modifier.SetKeyValue(track, index, 4.0f);
  EXPECT_EQ(modifier.GetKeyAtCurrentTime(track), 1u);  // found again
  EXPECT_EQ(keys->GetNumKeys(), 3u);
  modifier.ResetEndKey(track, 7.0f);  // not at an end: nothing
  EXPECT_TRUE(modifier.DeleteKeyAtCurrentTime(track));
  EXPECT_EQ(keys->GetNumKeys(), 2u);

  // t = 0 and t = 1: deleting is refused, the reset sets the end key.
  QRNImageSpaceModifier::SetCurrentTime(0.0f);
  EXPECT_FALSE(modifier.DeleteKeyAtCurrentTime(track));
  // The two ends get different values, 7 here and 1 at t = 1, so a reset that hit the wrong end
  // would show in the last two checks.
  modifier.ResetEndKey(track, 7.0f);
  QRNImageSpaceModifier::SetCurrentTime(1.0f);
  EXPECT_FALSE(modifier.DeleteKeyAtCurrentTime(track));
  modifier.ResetEndKey(track, 1.0f);
  ASSERT_EQ(keys->GetNumKeys(), 2u);
  EXPECT_EQ(keys->GetKeys()[0].m_fValue, 7.0f);
  EXPECT_EQ(keys->GetKeys()[1].m_fValue, 1.0f);

  // Colour keys: the same rules; the reset is (1, 1, 1, 0).
  const uint32_t tint = QRNImageSpaceModifier::kTint;
  NiColorData* colors = modifier.GetColorTrack(tint)->GetColorData();
  // The clock still stands at 1, so this finds the end key. It is given another colour first,
  // otherwise the reset would have nothing visible to change.
  modifier.SetColorKeyValue(tint, modifier.GetColorKeyAtCurrentTime(tint), NiColorA(0, 0, 0, 1));
  modifier.ResetEndColorKey(tint);
  EXPECT_EQ(colors->GetKeys()[1].m_kValue, NiColorA(1, 1, 1, 0));
  // Normalised time is the clock divided by the duration: 1 / 2 = 0.5. The clock has not moved,
  // yet the next call lands between the end keys and inserts a third one.
  modifier.SetDuration(2.0f);  // t = 0.5 now
  modifier.GetColorKeyAtCurrentTime(tint);
  EXPECT_EQ(colors->GetNumKeys(), 3u);
  EXPECT_TRUE(modifier.DeleteColorKeyAtCurrentTime(tint));
  EXPECT_EQ(colors->GetNumKeys(), 2u);
}

TEST_F(ImageSpaceModifierTest, NextAndPreviousKeyWalkTheKeyTimesOfAllTracksTimesTheDuration) {
  QRNImageSpaceModifier modifier;
  modifier.SetDuration(2.0f);
  QRNImageSpaceModifier::SetCurrentTime(0.5f);  // t = 0.25
  // One key goes into a float track and the next into a colour track, so the walk passes only if
  // it looks through both kinds. The return values are not needed, the calls are made for the
  // insertion.
  modifier.GetKeyAtCurrentTime(QRNImageSpaceModifier::kMotionBlur);
  QRNImageSpaceModifier::SetCurrentTime(1.5f);  // t = 0.75
  modifier.GetColorKeyAtCurrentTime(QRNImageSpaceModifier::kFade);

  QRNImageSpaceModifier::SetCurrentTime(0.0f);
  // The normalised times 0.25, 0.75 and 1 come out multiplied by the duration of 2. These floats
  // are exact in binary, which is why the comparison needs no tolerance.
  const float forward[] = {0.5f, 1.5f, 2.0f, 2.0f};  // from the last key: the duration
  for (float expected : forward) {
    modifier.GoToNextKey();
    EXPECT_EQ(QRNImageSpaceModifier::GetCurrentTime(), expected);
  }
  // The walk starts from 2.0, where the forward loop left the clock. At the first key a further
  // step back stays at 0.
  const float backward[] = {1.5f, 0.5f, 0.0f, 0.0f};
  for (float expected : backward) {
    modifier.GoToPreviousKey();
    EXPECT_EQ(QRNImageSpaceModifier::GetCurrentTime(), expected);
  }
}

TEST_F(ImageSpaceModifierTest, ModifiersDifferingOnlyInMotionBlurKeyValuesDifferUntilCopied) {
  QRNImageSpaceModifier first, second;
  EXPECT_FALSE(first.IsDifferentForm(&second));
  // At t = 1 the reset reaches the end key. The number of keys and their times stay equal, so the
  // comparison has to look at the values to see a difference.
  QRNImageSpaceModifier::SetCurrentTime(1.0f);
  second.ResetEndKey(QRNImageSpaceModifier::kMotionBlur, 0.25f);
  EXPECT_TRUE(first.IsDifferentForm(&second));
  EXPECT_TRUE(second.IsDifferentForm(&first));
  first.CopyForm(&second);
  EXPECT_FALSE(first.IsDifferentForm(&second));
  // The copy has keys of its own.
  second.ResetEndKey(QRNImageSpaceModifier::kMotionBlur, 0.5f);
  // The second modifier's key has moved on to 0.5 by now, so a shared key array would show 0.5
  // here as well.
  EXPECT_EQ(first.GetFloatTrack(QRNImageSpaceModifier::kMotionBlur)->GetFloatData()->GetKeys()[1].m_fValue, 0.25f);
}

TEST_F(ImageSpaceModifierTest, StrengthScalesTintFadeBlurDoubleVisionRadialAndDepthOfFieldButNotMotionBlur) {
  QRNImageSpaceModifier modifier;
  QRNImageSpaceModifier::SetCurrentTime(0.0f);
  // The values go into key 0 at time 0, the time Evaluate is given below, so they come out without
  // any interpolation.
  modifier.SetColorKeyValue(QRNImageSpaceModifier::kTint, 0, NiColorA(0.2f, 0.3f, 0.4f, 0.8f));
  modifier.SetColorKeyValue(QRNImageSpaceModifier::kFade, 0, NiColorA(0.5f, 0.6f, 0.7f, 0.6f));
  const std::pair<uint32_t, float> values[] = {
      {QRNImageSpaceModifier::kBlurRadius, 4.0f},   {QRNImageSpaceModifier::kDoubleVision, 0.5f},
      {QRNImageSpaceModifier::kRadialStrength, 2.0f}, {QRNImageSpaceModifier::kRadialRampUp, 6.0f},
      {QRNImageSpaceModifier::kDepthOfFieldStrength, 3.0f}, {QRNImageSpaceModifier::kDepthOfFieldDistance, 100.0f},
      {QRNImageSpaceModifier::kMotionBlur, 5.0f},   {2, 1.5f}, {3, 0.25f}};
  for (const auto& [track, value] : values) modifier.SetKeyValue(track, 0, value);
  // The flags come back from Evaluate as a float: 0x1E is 30, checked in extra[16] at both
  // strengths.
  modifier.GetData().m_depthOfFieldFlags = 0x1E;

  struct Case {
    float strength;
    float tint, fade, blur, doubleVision, radial, depthOfField;
  };
  // At strength 0.5 each listed amount is halved, for example the tint's alpha from 0.8 to 0.4 and
  // the blur radius from 4 to 2.
  const Case cases[] = {{1.0f, 0.8f, 0.6f, 4.0f, 0.5f, 2.0f, 3.0f}, {0.5f, 0.4f, 0.3f, 2.0f, 0.25f, 1.0f, 1.5f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.strength);
    float multiply[16], add[12], extra[18];
    modifier.Evaluate(0.0f, c.strength, multiply, add, extra);
    EXPECT_FLOAT_EQ(multiply[12], c.tint);
    // The strength acts on the alpha of tint and fade and leaves their colours alone, so red stays
    // at 0.2 here and at 0.5 for the fade in extra[1].
    EXPECT_FLOAT_EQ(multiply[13], 0.2f);
    EXPECT_FLOAT_EQ(extra[0], c.fade);
    EXPECT_FLOAT_EQ(extra[1], 0.5f);
    EXPECT_FLOAT_EQ(extra[4], c.blur);
    EXPECT_FLOAT_EQ(extra[5], c.doubleVision);
    EXPECT_FLOAT_EQ(extra[6], c.radial);
    EXPECT_FLOAT_EQ(extra[7], 6.0f);  // ramp-up unscaled
    EXPECT_FLOAT_EQ(extra[11], 0.5f);
    EXPECT_FLOAT_EQ(extra[13], c.depthOfField);
    EXPECT_FLOAT_EQ(extra[14], 100.0f);
    EXPECT_FLOAT_EQ(extra[16], 30.0f);
    EXPECT_FLOAT_EQ(extra[17], 5.0f);  // motion blur unscaled
    EXPECT_FLOAT_EQ(multiply[1], 1.5f);  // parameter 1's columns
    EXPECT_FLOAT_EQ(add[1], 0.25f);
    EXPECT_FLOAT_EQ(multiply[9], 1.0f);  // parameter 17: neutral
  }
}

TEST_F(ImageSpaceModifierTest, InstancesStartAtTheirFirstApplicationOnlyWithAStrengthAndFinishOnlyWhenAnimatable) {
  QRNImageSpaceModifier modifier;
  NiPointer<ImageSpaceModifierInstanceForm> instance = new ImageSpaceModifierInstanceForm;
  EXPECT_EQ(instance->GetStartTime(), 0.0f);
  EXPECT_EQ(instance->GetFormInstance(), instance);
  instance->SetModifier(&modifier);
  // A new instance has a start time of 0, which counts as started. It has to be marked as not
  // started for Apply to set the time.
  instance->SetStartTime(QRNImageSpaceModifier::kNotStarted);
  QRNImageSpaceModifier::SetCurrentTime(5.0f);
  instance->Apply();  // strengths 0: nothing
  EXPECT_EQ(instance->GetStartTime(), QRNImageSpaceModifier::kNotStarted);
  instance->SetStrength(1.0f);
  // With a strength above 0 the first application takes the clock's time, 5, as the start.
  instance->Apply();
  EXPECT_EQ(instance->GetStartTime(), 5.0f);

  QRNImageSpaceModifier::SetCurrentTime(100.0f);
  EXPECT_FALSE(instance->IsFinished());  // not animatable: never finishes
  modifier.SetAnimatable(true);
  EXPECT_TRUE(instance->IsFinished());
  // Half a unit after the start at 5 lies within the modifier's duration of 1, whereas the 95
  // units above lay beyond it.
  QRNImageSpaceModifier::SetCurrentTime(5.5f);
  EXPECT_FALSE(instance->IsFinished());
}

TEST_F(ImageSpaceModifierTest, DebugTextsNameTheModifierOrNullAndTheMarker) {
  NiPointer<ImageSpaceModifierInstanceForm> instance = new ImageSpaceModifierInstanceForm;
  char text[2048];
  // The marker flag decides the first character, "W" or a blank, so the text after it keeps its
  // column either way.
  instance->SetMarkerFlag(true);
  instance->GetDebugText(text, sizeof(text));
  EXPECT_STREQ(text, "W (NULL) Str: 0.000 ");
  instance->SetMarkerFlag(false);
  instance->SetStrength(0.5f);
  instance->GetDebugText(text, sizeof(text));
  EXPECT_STREQ(text, "  (NULL) Str: 0.500 ");

  // With a second form: "B", the modifier and the second form.
  HandlerTestScope handler;
  QRNImageSpaceModifier modifier;
  modifier.SetEditorID("Hit");
  QRNImageSpaceModifier second;
  second.SetEditorID("Blast");
  instance->SetModifier(&modifier);
  instance->SetSecondForm(&second);
  instance->GetDebugText(text, sizeof(text));
  EXPECT_STREQ(text, "B Hit Blast");
  // Six characters hold five and the terminating zero, so the text is cut after "B Hit" instead of
  // running past the buffer.
  char small[6];
  instance->GetDebugText(small, sizeof(small));
  EXPECT_STREQ(small, "B Hit");
}

TEST_F(ImageSpaceModifierTest, ADestroyedInstanceClearsTheImageSpaceManagersPointersToIt) {
  ImageSpaceModifierInstanceForm* instance = new ImageSpaceModifierInstanceForm;
  NiPointer<ImageSpaceModifierInstanceForm> other = new ImageSpaceModifierInstanceForm;
  // The count goes to 1 here and back to 0 in DecRefCount, which destroys the instance at a chosen
  // point. The manager's slots hold no reference, or the instance would survive that call.
  instance->IncRefCount();
  ImageSpaceManager::SetInstancePointer(0, instance);
  ImageSpaceManager::SetInstancePointer(1, other);
  instance->DecRefCount();
  EXPECT_EQ(ImageSpaceManager::GetInstancePointer(0), nullptr);
  EXPECT_EQ(ImageSpaceManager::GetInstancePointer(1), static_cast<NiObject*>(other));
  ImageSpaceManager::SetInstancePointer(1, nullptr);
}

namespace {

// A task that records its cancellation and its end.
class RecordingTask : public QXTask {
 public:
  // The counter belongs to the test because it has to be read after the task is gone.
  explicit RecordingTask(int* ended) : m_ended(ended) {}
  ~RecordingTask() override { ++*m_ended; }
  void Run() override {}
  void Finish() override {}
  void OnCancel(int32_t previousState, QXTask*) override { m_cancelledFrom = previousState; }
  int32_t m_cancelledFrom = -1;

 private:
  int* m_ended;
};

}  // namespace

TEST_F(ImageSpaceModifierTest, TheWorldManagerKeepsInstancesNewestFirstAndClearsItsKeyedTasksByCancelling) {
  HandlerTestScope handler;
  QRN* world = QRN::Create(nullptr, nullptr, nullptr, nullptr, 0);
  ASSERT_NE(world->GetKeyedTaskTable(), nullptr);
  NiPointer<ImageSpaceModifierInstanceForm> first = new ImageSpaceModifierInstanceForm;
  NiPointer<ImageSpaceModifierInstanceForm> second = new ImageSpaceModifierInstanceForm;
  world->PushImageSpaceModifierInstance(first);
  world->PushImageSpaceModifierInstance(second);
  ASSERT_EQ(world->GetImageSpaceModifierInstances().size(), 2u);
  EXPECT_EQ(world->GetImageSpaceModifierInstances().front(), second);
  world->ApplyImageSpaceModifierInstances();  // no image space manager: nothing happens
  // Instances leave in the reverse of the order they came in, and an empty list gives null.
  EXPECT_EQ(world->PopImageSpaceModifierInstance(), second);
  EXPECT_EQ(world->PopImageSpaceModifierInstance(), first);
  EXPECT_EQ(world->PopImageSpaceModifierInstance(), nullptr);
  QRN::Destroy();

  // The table: entries hold a reference; a clear cancels and releases them.
  int ended = 0;
  QXTaskManager manager(0, 1, 4);
  RecordingTask* kept = new RecordingTask(&ended);
  // This reference is the test's own. It keeps the task alive after the table lets go, so its
  // state can still be read.
  kept->IncRefCount();
  {
    QRNKeyedTaskTable table;
    table.Insert(7, kept);
    // The two keys share a bucket, so finding and replacing have to compare the whole key:
    // replacing 39 must leave 7 in place.
    table.Insert(39, new RecordingTask(&ended));  // same bucket as 7
    table.Insert(39, new RecordingTask(&ended));  // replaces (and releases) the one before
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(table.GetCount(), 2u);
    EXPECT_EQ(table.Find(7), kept);
    table.Clear(&manager);
    EXPECT_EQ(table.GetCount(), 0u);
    EXPECT_EQ(table.Find(7), nullptr);
  }
  // The two destroyed tasks are the one replaced under key 39 and its successor, released by the
  // clear. The kept task lives on through the test's reference until the DecRefCount below.
  EXPECT_EQ(ended, 2);
  EXPECT_EQ(kept->m_cancelledFrom, QXTask::kStateNew);
  EXPECT_EQ(kept->GetState(), QXTask::kStateCancelled);
  kept->DecRefCount();
  EXPECT_EQ(ended, 3);
}

TEST_F(ImageSpaceModifierTest, EachFrameTheWorldManagerAppliesItsInstancesToTheImageSpaceManager) {
  HandlerTestScope handler;
  ImageSpaceManager manager;
  QRN* world = QRN::Create(nullptr, nullptr, nullptr, nullptr, 0);
  QRNImageSpaceModifier modifier;
  modifier.SetColorKeyValue(QRNImageSpaceModifier::kTint, 0, NiColorA(0.2f, 0.3f, 0.4f, 0.8f));
  modifier.SetKeyValue(QRNImageSpaceModifier::kBlurRadius, 0, 4.0f);
  NiPointer<ImageSpaceModifierInstanceForm> instance = new ImageSpaceModifierInstanceForm;
  instance->SetModifier(&modifier);
  instance->SetStrength(0.5f);
  world->PushImageSpaceModifierInstance(instance);

  world->UpdateFrame(0.0f);
  // The pointer is taken once and read again after the second frame, so it shows what each frame
  // writes into the same array.
  const float* w = manager.GetData().m_afData;
  EXPECT_FLOAT_EQ(w[12], 0.4f);  // tint amount x strength
  EXPECT_FLOAT_EQ(w[13], 0.2f);
  EXPECT_FLOAT_EQ(w[24], 2.0f);  // blur radius x strength
  // Strength 0: the next frame starts from the block again and applies nothing.
  instance->SetStrength(0.0f);
  // The halved values of the frame before must be gone, which shows that they do not pile up from
  // frame to frame.
  world->UpdateFrame(0.0f);
  EXPECT_FLOAT_EQ(w[12], 0.0f);
  EXPECT_FLOAT_EQ(w[24], 0.0f);
  world->PopImageSpaceModifierInstance();
  QRN::Destroy();
}

// Start-up (as the test program's main calls it) makes one modifier of its
// own, a temporary form the data never lists; a second start-up keeps it.
TEST(ImageSpaceModifier, StartUpMakesOneTemporaryModifierOutsideTheData) {
  // The modifier is fetched before the data handler of this test exists, so it can only come from
  // the start-up.
  QRNImageSpaceModifier* modifier = QRNImageSpaceModifier::GetStaticModifier();
  ASSERT_NE(modifier, nullptr);
  EXPECT_TRUE(modifier->IsTemporary());
  EXPECT_EQ(modifier->GetFormType(), kFormTypeIMAD);
  HandlerTestScope handler;
  EXPECT_EQ(handler->GetFormCount(kFormTypeIMAD), 0u);
  RegisterWorldFormFactories();
  EXPECT_EQ(QRNImageSpaceModifier::GetStaticModifier(), modifier);
}
