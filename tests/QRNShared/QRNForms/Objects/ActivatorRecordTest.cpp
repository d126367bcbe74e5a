// Activators and talking activators: each record layout loaded and saved
// back in both byte orders (defaults, filled records, references of the
// wrong type, unknown sub-records), the marker colour's bytes and the
// activate text's trailing blanks.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/QRNForms/Objects/QRNObjectACTI.h"
#include "QRNShared/QRNForms/Objects/VLTTalkingActivator.h"
#include "QRNShared/RecordsTestSupport.h"

namespace {

// IDs of the five records in the test plugin. The record under test has the first one in each
// case; the others are the forms it may name, and the checks look them up by the same IDs after
// the load.
constexpr uint32_t kActivatorID = 0x870;
constexpr uint32_t kActivatorKeywordID = 0x871;
constexpr uint32_t kActivatorStaticID = 0x872;
constexpr uint32_t kActivatorVoiceID = 0x873;
constexpr uint32_t kActivatorSoundID = 0x874;

// The parameter is the byte order of the plugin: true for big-endian.
class ActivatorRecordRoundTrip : public ::testing::TestWithParam<bool> {};

// Sub starts a nested builder in the byte order of b, so one case describes both the little-endian
// and the big-endian file.
std::string ActivatorWord(FixtureBuilder& b, uint32_t value) { return b.Sub().U32(value).Get(); }
std::string ActivatorHalf(FixtureBuilder& b, uint16_t value) { return b.Sub().U16(value).Get(); }
std::string ActivatorBounds() { return std::string(12, '\0'); }
// The colour a new activator writes: 0.8, 0.3, 0.2 times 255, truncated, as
// bytes CC 4C 33 00 (reversed as a word in the other byte order).
std::string ActivatorDefaultColor(FixtureBuilder& b) { return b.Sub().U32(0x00334CCC).Get(); }

// One layout. The texts made by read and saved follow the EDID sub-record: read goes into the
// plugin that is loaded, saved into the plugin expected after the save. A null saved means that
// the record comes back byte for byte as it was read. The check runs between load and save.
struct ActivatorRecordCase {
  const char* name;
  const char* signature;
  std::function<std::string(FixtureBuilder&)> read;
  std::function<std::string(FixtureBuilder&)> saved;
  std::function<void(QRNForm*)> check;
  int warnings;  // "Could not find" reports
};

// The sub-records an activator writes even when it read none. Cases whose input is dropped or
// ignored expect exactly this text.
std::string DefaultActivator(FixtureBuilder& b) {
  return b.Sub().Chunk("OBND", ActivatorBounds()).Chunk("PNAM", ActivatorDefaultColor(b)).Chunk("FNAM", std::string(2, '\0')).Get();
}

// A filled activator's sub-records, read and written alike; extra comes last.
std::string FilledActivator(FixtureBuilder& b, const std::string& extra) {
  // The chunks stand in the order the class writes them, since the saved file is compared byte for
  // byte. The texts are given with a length so that their closing zero is counted: "Lever" and its
  // zero make 6. The colour word 0x00FF8000 lies as bytes 00 80 FF 00 in a little-endian file,
  // which is red 0, green 128, blue 255.
  return b.Sub()
             .Chunk("OBND", ActivatorBounds())
             .Chunk("FULL", std::string("Lever\0", 6))
             .Chunk("MODL", std::string("Dungeons\\Lever.nif\0", 19))
             .Chunk("MODT", b.Sub().U32(2).U32(0).U32(0).Get())
             .Chunk("KSIZ", ActivatorWord(b, 1))
             .Chunk("KWDA", ActivatorWord(b, kActivatorKeywordID))
             .Chunk("PNAM", ActivatorWord(b, 0x00FF8000))
             .Chunk("SNAM", ActivatorWord(b, kActivatorSoundID))
             .Chunk("VNAM", ActivatorWord(b, kActivatorSoundID))
             .Chunk("RNAM", std::string("Pull\0", 5))
             .Chunk("FNAM", ActivatorHalf(b, 0x3))
             .Chunk("KNAM", ActivatorWord(b, kActivatorKeywordID))
             .Get() +
         extra;
}

std::vector<ActivatorRecordCase> ActivatorRecordCases() {
  return {
      {"ActivatorDefault", "ACTI", [](FixtureBuilder&) { return std::string(); }, DefaultActivator,
       [](QRNForm* form) {
         auto* activator = dynamic_cast<QRNObjectACTI*>(form);
         ASSERT_NE(activator, nullptr);
         EXPECT_TRUE(activator->IsBoundAnimObject());
         EXPECT_FALSE(activator->HasWaterType());
         EXPECT_FLOAT_EQ(activator->GetMarkerColor()[0], 0.8f);
         // The fourth value has its own default of 0.15, although the fourth byte of the written
         // colour is 0, so it cannot be read back from PNAM.
         EXPECT_FLOAT_EQ(activator->GetMarkerColor()[3], 0.15f);
       },
       0},
      {"ActivatorFilled", "ACTI", [](FixtureBuilder& b) { return FilledActivator(b, ""); }, nullptr,
       [](QRNForm* form) {
         auto* activator = dynamic_cast<QRNObjectACTI*>(form);
         ASSERT_NE(activator, nullptr);
         EXPECT_FLOAT_EQ(activator->GetMarkerColor()[0], 0.0f);
         // Green is 128 / 255 = 0.50196, hence the tolerance instead of an exact compare.
         EXPECT_NEAR(activator->GetMarkerColor()[1], 0.502f, 0.001f);
         EXPECT_FLOAT_EQ(activator->GetMarkerColor()[2], 1.0f);
         EXPECT_EQ(activator->GetSound(QRNObjectACTI::kLoopingSound), QRNForm::LookupByID(kActivatorSoundID));
         EXPECT_EQ(activator->GetSound(QRNObjectACTI::kActivationSound), QRNForm::LookupByID(kActivatorSoundID));
         EXPECT_EQ(activator->GetInteractionKeyword(), QRNForm::LookupByID(kActivatorKeywordID));
         EXPECT_EQ(activator->GetKeywordCount(), 1u);
         EXPECT_STREQ(activator->GetActivateText().GetText(), "Pull");
         EXPECT_TRUE(activator->IsIgnoredBySandbox());
         EXPECT_STREQ(activator->GetModelPathText(), "Dungeons\\Lever.nif");
       },
       0},
      {"ActivatorWaterFormNamingAStatic", "ACTI",
       [](FixtureBuilder& b) { return DefaultActivator(b) + b.Sub().Chunk("WNAM", ActivatorWord(b, kActivatorStaticID)).Get(); },
       DefaultActivator, [](QRNForm* form) { EXPECT_FALSE(dynamic_cast<QRNObjectACTI*>(form)->HasWaterType()); }, 1},
      {"ActivatorUnknownSubRecord", "ACTI",
       [](FixtureBuilder& b) { return b.Sub().Chunk("XXXX", std::string("abc", 3)).Get(); }, DefaultActivator,
       [](QRNForm*) {}, 0},
      {"TalkingActivatorTakesVNAMAsItsVoice", "TACT",
       [](FixtureBuilder& b) {
         // The same code means two things: in an activator VNAM is the activation sound, in a
         // talking activator it is the voice type.
         return b.Sub().Chunk("VNAM", ActivatorWord(b, kActivatorVoiceID)).Get();
       },
       [](FixtureBuilder& b) { return DefaultActivator(b) + b.Sub().Chunk("VNAM", ActivatorWord(b, kActivatorVoiceID)).Get(); },
       [](QRNForm* form) {
         auto* talking = dynamic_cast<VLTTalkingActivator*>(form);
         ASSERT_NE(talking, nullptr);
         EXPECT_EQ(talking->GetVoiceType(), QRNForm::LookupByID(kActivatorVoiceID));
         // VNAM was used up as the voice, so the activation sound stays unset.
         EXPECT_EQ(talking->GetSound(QRNObjectACTI::kActivationSound), nullptr);
         std::vector<QRNForm*> voices;
         talking->AddVoiceTypes(voices);
         // The second call meets the voice already in the vector and must not add it again, so the
         // size stays 1.
         talking->AddVoiceTypes(voices);
         EXPECT_EQ(voices.size(), 1u);
       },
       0},
      {"TalkingActivatorFilled", "TACT",
       [](FixtureBuilder& b) {
         // The sounds' VNAM is its voice here: a sound there is no voice type.
         return FilledActivator(b, "");
       },
       [](FixtureBuilder& b) {
         std::string filled = FilledActivator(b, "");
         const std::string vnam = b.Sub().Chunk("VNAM", ActivatorWord(b, kActivatorSoundID)).Get();
         // Cuts out the VNAM chunk alone. SNAM carries the same sound ID, but the search text
         // includes the code and so cannot match there. Were the chunk not found, find would give
         // npos and erase would throw.
         filled.erase(filled.find(vnam), vnam.size());
         return filled;
       },
       [](QRNForm* form) {
         auto* talking = dynamic_cast<VLTTalkingActivator*>(form);
         ASSERT_NE(talking, nullptr);
         // The ID in VNAM belongs to a sound, which is no voice type: the voice stays null, the
         // save leaves VNAM out, and this is the one "Could not find" report the row expects.
         EXPECT_EQ(talking->GetVoiceType(), nullptr);
         EXPECT_EQ(talking->GetSound(QRNObjectACTI::kLoopingSound), QRNForm::LookupByID(kActivatorSoundID));
         EXPECT_FALSE(talking->IsFlagBit17Set());
       },
       1},
  };
}

// The plugin: a keyword, the activator, a static, a voice type and a sound, each in its group
// (the keyword and the voice type as their classes write them).
std::string ActivatorPlugin(FixtureBuilder& b, const ActivatorRecordCase& row, const std::string& body) {
  // Record takes a reference to an array of five characters, but the row holds a plain pointer.
  // The four letters are copied into a zeroed buffer, which keeps the closing zero, and the buffer
  // is then cast to the array type.
  char signature[5] = {};
  std::string(row.signature).copy(signature, 4);
  // The keyword writes its colour (unset) in little-endian files.
  return b.File(b.Group(0, CodeOf("KYWD"), b.Record("KYWD", kActivatorKeywordID, b.Text("EDID", "ActivatorKey") + FreshKeywordSubRecords(b))) +
                b.Group(0, CodeOf(signature),
                        b.Record(reinterpret_cast<const char(&)[5]>(signature), kActivatorID, b.Text("EDID", "Lever") + body)) +
                b.Group(0, CodeOf("STAT"),
                        b.Record("STAT", kActivatorStaticID,
                                 b.Text("EDID", "Rock") +
                                     b.Sub()
                                         .Chunk("OBND", ActivatorBounds())
                                         .Chunk("DNAM", b.Sub().U32(b.Bits(90.0f)).U32(0).Get())
                                         .Get())) +
                b.Group(0, CodeOf("VTYP"), b.Record("VTYP", kActivatorVoiceID,
                                                    b.Text("EDID", "MaleVoice") + b.Sub().Chunk("DNAM", std::string(1, '\0')).Get())) +
                b.Group(0, CodeOf("SNDR"), b.Record("SNDR", kActivatorSoundID, b.Text("EDID", "Creak"))));
}

}  // namespace

// Each row gets its own data folder and report capture, so neither forms nor warnings of one row
// reach the next. The capture is made before the load because the reports counted below are made
// while the plugin is loading.
TEST_P(ActivatorRecordRoundTrip, EachLayoutLoadsAndSavesBackAsTheClassWritesIt) {
  const bool big = GetParam();
  for (const ActivatorRecordCase& row : ActivatorRecordCases()) {
    SCOPED_TRACE(row.name);
    ReportCapture capture;
    DataFolderScope data;
    QRNLoadSettings::bUseVersionControl.SetBool(true);  // the records' version-control words are written back
    FixtureBuilder b(big);
    data.WriteFile("Activators.qdp", ActivatorPlugin(b, row, row.read(b)));
    data.Select({}, "Activators.qdp");
    ASSERT_TRUE(data->LoadFiles(false));
    QRNForm* form = QRNForm::LookupByID(kActivatorID);
    ASSERT_NE(form, nullptr);
    row.check(form);
    EXPECT_EQ(capture.Count("Could not find"), row.warnings);
    // A form compared with itself must show no difference, whatever mix of set and unset fields
    // the row loaded.
    EXPECT_FALSE(form->IsDifferentForm(form));
    ASSERT_TRUE(data->Save(nullptr));
    // The expected plugin is built afresh in the same byte order. Only the body of the tested
    // record can differ from the input; the support records must come back unchanged as well.
    FixtureBuilder e(big);
    const std::string expected = ActivatorPlugin(e, row, row.saved ? row.saved(e) : row.read(e));
    // The save writes to the name that was loaded, so this reads the new contents and not the
    // input.
    const std::string saved = data.ReadFile("Activators.qdp");
    EXPECT_EQ(saved.size(), expected.size());
    // Compared inside EXPECT_TRUE so that a failure prints the first difference and not two whole
    // binary files.
    EXPECT_TRUE(saved == expected) << FirstDifference(saved, expected);
  }
}

INSTANTIATE_TEST_SUITE_P(BothByteOrders, ActivatorRecordRoundTrip, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "BigEndian" : "LittleEndian";
                         });

TEST(QRNObjectACTI, ANewActivatorsColourIsTheBytesCC4C3300) {
  FixtureBuilder b(false);
  // The length 4 is needed because the last byte is zero and a plain literal would end before it.
  // The middle value shows the truncation: 0.3 times 255 is 76.5 and is written as 76, which is
  // 4C.
  EXPECT_EQ(ActivatorDefaultColor(b), std::string("\xCC\x4C\x33\x00", 4));
}

TEST(QRNObjectACTI, ActivateTextLosesTrailingBlanksAndCopiesCarryTheFourthColourValue) {
  QRNObjectACTI activator;
  activator.SetActivateText("Open  ");
  EXPECT_STREQ(activator.GetActivateText().GetText(), "Open");
  // Sets three values only; the fourth keeps its default, and the copy has to match in that one
  // too.
  activator.SetMarkerColor(0.1f, 0.2f, 0.3f);
  QRNObjectACTI copy;
  copy.CopyForm(&activator);
  EXPECT_FALSE(copy.IsDifferentForm(&activator));
  EXPECT_FLOAT_EQ(copy.GetMarkerColor()[1], 0.2f);
  VLTTalkingActivator talking;
  EXPECT_TRUE(talking.IsDifferentForm(&activator));  // not a talking activator
}

TEST(QRNObjectACTI, ADeletedFormIsClearedFromEverySlot) {
  QRNObjectACTI activator;
  QRNObjectACTI sound;
  // One form is put into all four slots, so a single call of RemoveFormReferences has to clear
  // each of them and may not stop at the first match. The slots take any form here, so a second
  // activator serves as the sound, water and keyword.
  activator.SetSound(QRNObjectACTI::kLoopingSound, &sound);
  activator.SetSound(QRNObjectACTI::kActivationSound, &sound);
  activator.SetWaterForm(&sound);
  activator.SetInteractionKeyword(&sound);
  activator.RemoveFormReferences(&sound);
  EXPECT_EQ(activator.GetSound(QRNObjectACTI::kLoopingSound), nullptr);
  EXPECT_EQ(activator.GetSound(QRNObjectACTI::kActivationSound), nullptr);
  EXPECT_EQ(activator.GetWaterForm(), nullptr);
  EXPECT_EQ(activator.GetInteractionKeyword(), nullptr);
}
