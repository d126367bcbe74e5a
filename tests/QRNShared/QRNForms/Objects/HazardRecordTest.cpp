// Hazards: the record loaded and saved back in both byte orders (defaults,
// filled with an enchantment as spell, a short DATA keeping its tail,
// references of the wrong type), a record of another type refused, the
// target interval of a new hazard and deleted references cleared.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/Gameplay/GameSetting.h"
#include "QRNShared/QRNForms/Objects/VLTHazard.h"
#include "QRNShared/RecordsTestSupport.h"
#include "QRNShared/misc/GameSettingCollection.h"
#include "QXMain/Setting.h"
#include "QXSystem/TemporaryWorkingFolder.h"

namespace {

// These IDs tie the plugin built by HazardPlugin to the words in HazardRecordCases. The expected
// warnings spell them out as eight hex digits (0x8E0 is 000008E0), so a changed ID must be changed
// in those strings too.
constexpr uint32_t kHazardID = 0x8E0;
constexpr uint32_t kHazardEnchantmentID = 0x8E1;
constexpr uint32_t kHazardImpactsID = 0x8E2;
constexpr uint32_t kHazardSoundID = 0x8E3;

// Floats travel as their 32-bit patterns, so one list of uint32_t can describe the whole DATA and
// the builder's U32 swaps every word alike.
uint32_t HazardBits(float value) { return QRNRecordBuffer::FloatBits(value); }

// Ten words, 40 bytes. Word 0 is the limit, 2 the lifetime, 4 the target interval, 5 the flags,
// and 6 to 9 the spell, light, impact data set and sound references, where 0 means none.
std::vector<uint32_t> DefaultHazardWords() { return {0, 0, 0, 0, HazardBits(0.25f), 0, 0, 0, 0, 0}; }

// Builds a hazard's subrecords after the editor ID, which HazardPlugin adds. The chunks in before
// stand between OBND and DATA, because the saved file is compared byte for byte and must match the
// order the class writes. The number of words sets the length of DATA: two words make a short one
// of 8 bytes.
std::string HazardBody(FixtureBuilder& b, const std::vector<uint32_t>& words, const std::string& before = "") {
  auto data = b.Sub();
  for (uint32_t word : words) data.U32(word);
  return b.Sub().Chunk("OBND", std::string(12, '\0')).Get() + before + b.Sub().Chunk("DATA", data.Get()).Get();
}

// One row of the round trip: the body to load, the body expected after saving, a check of the form
// in memory and the warnings that loading gives.
struct HazardRecordCase {
  const char* name;
  std::function<std::string(FixtureBuilder&)> read;
  // Null when the save must reproduce what read built.
  std::function<std::string(FixtureBuilder&)> saved;
  std::function<void(VLTHazard&)> check;
  // The complete list, since its size is compared with the number of "Could not find" reports.
  std::vector<const char*> warnings;
};

std::vector<HazardRecordCase> HazardRecordCases() {
  return {
      {"Default", [](FixtureBuilder& b) { return HazardBody(b, DefaultHazardWords()); }, nullptr,
       [](VLTHazard& hazard) { EXPECT_FLOAT_EQ(hazard.GetTargetInterval(), 0.25f); }, {}},
      {"FilledWithAnEnchantmentAsSpell",
       [](FixtureBuilder& b) {
         // Limit 3, lifetime 12.5, interval 1.5 and flags 0x15 are read back below; 64.0 and 80.0
         // are checked through the saved bytes alone. The light word is 0, so three references are
         // set. The text chunks give their length explicitly to keep the terminating zero: "Frost
         // Cloud" has 11 characters and is stored as 12 bytes.
         return HazardBody(b,
                           {3, HazardBits(64.0f), HazardBits(12.5f), HazardBits(80.0f), HazardBits(1.5f), 0x15,
                            kHazardEnchantmentID, 0, kHazardImpactsID, kHazardSoundID},
                           b.Sub()
                               .Chunk("FULL", std::string("Frost Cloud\0", 12))
                               .Chunk("MODL", std::string("Effects\\Cloud.nif\0", 18))
                               .Chunk("MODT", b.Sub().U32(2).U32(0).U32(0).Get())
                               .Get());
       },
       nullptr,
       [](VLTHazard& hazard) {
         EXPECT_EQ(hazard.GetLimit(), 3u);
         EXPECT_FLOAT_EQ(hazard.GetLifetime(), 12.5f);
         EXPECT_FLOAT_EQ(hazard.GetTargetInterval(), 1.5f);
         EXPECT_EQ(hazard.GetHazardFlags(), 0x15u);
         // The impact data set and the sound stand after the hazard in the file, so their
         // references can match only once those later records exist.
         EXPECT_EQ(hazard.GetReference(VLTHazard::kSpell), QRNForm::LookupByID(kHazardEnchantmentID));
         EXPECT_EQ(hazard.GetReference(VLTHazard::kImpactDataSet), QRNForm::LookupByID(kHazardImpactsID));
         EXPECT_EQ(hazard.GetReference(VLTHazard::kSound), QRNForm::LookupByID(kHazardSoundID));
         EXPECT_STREQ(hazard.GetFullName(), "Frost Cloud");
         EXPECT_STREQ(hazard.GetModelPathText(), "Effects\\Cloud.nif");
       },
       {}},
      {"ShortDataKeepsTheRest",
       [](FixtureBuilder& b) { return HazardBody(b, {5, HazardBits(10.0f)}); },
       [](FixtureBuilder& b) {
         // The 8 bytes read replace words 0 and 1. The other eight keep the values of a new
         // hazard, and the save writes all 40 bytes.
         std::vector<uint32_t> words = DefaultHazardWords();
         words[0] = 5;
         words[1] = HazardBits(10.0f);
         return HazardBody(b, words);
       },
       [](VLTHazard& hazard) { EXPECT_FLOAT_EQ(hazard.GetTargetInterval(), 0.25f); }, {}},
      {"ReferencesOfTheWrongType",
       [](FixtureBuilder& b) {
         // Each ID belongs to a form in the plugin but of a type its slot does not take. The sound
         // word stays 0, so there are three warnings, and the dropped references are saved as the
         // zeros of the default words.
         std::vector<uint32_t> words = DefaultHazardWords();
         words[6] = kHazardImpactsID;  // spell
         words[7] = kHazardSoundID;    // light
         words[8] = kHazardEnchantmentID;
         return HazardBody(b, words);
       },
       [](FixtureBuilder& b) { return HazardBody(b, DefaultHazardWords()); },
       [](VLTHazard& hazard) { EXPECT_EQ(hazard.GetReference(VLTHazard::kSpell), nullptr); },
       {"Could not find light (000008E3) for hazard 'Cloud' (000008E0).",
        "Could not find spell (000008E2) for hazard 'Cloud' (000008E0).",
        "Could not find impact data set (000008E1) for ehazardxplosion 'Cloud' (000008E0)."}},
  };
}

// The plugin: an enchantment, the hazard, an impact data set and a sound.
std::string HazardPlugin(FixtureBuilder& b, const std::string& body) {
  // The groups must stand in the order Save writes them, since the whole file is compared and not
  // just the hazard.
  return b.File(b.Group(0, CodeOf("ENCH"), b.Record("ENCH", kHazardEnchantmentID, b.Text("EDID", "Chill") + FreshEnchantmentSubRecords(b))) +
                b.Group(0, CodeOf("HAZD"), b.Record("HAZD", kHazardID, b.Text("EDID", "Cloud") + body)) +
                b.Group(0, CodeOf("IPDS"), b.Record("IPDS", kHazardImpactsID, b.Text("EDID", "Impacts"))) +
                b.Group(0, CodeOf("SNDR"), b.Record("SNDR", kHazardSoundID, b.Text("EDID", "Hiss"))));
}

// The parameter is the byte order: true builds and expects big-endian files.
class HazardRecordRoundTrip : public ::testing::TestWithParam<bool> {};

}  // namespace

TEST_P(HazardRecordRoundTrip, EachCaseLoadsAndSavesBackAsTheClassWritesIt) {
  const bool big = GetParam();
  for (const HazardRecordCase& row : HazardRecordCases()) {
    SCOPED_TRACE(row.name);
    // Made anew for each row, because the counts below are compared with that row's warnings
    // alone.
    ReportCapture capture;
    DataFolderScope data;
    QRNLoadSettings::bUseVersionControl.SetBool(true);
    FixtureBuilder b(big);
    data.WriteFile("Hazards.qdp", HazardPlugin(b, row.read(b)));
    data.Select({}, "Hazards.qdp");
    ASSERT_TRUE(data->LoadFiles(false));
    // The cast gives null for a missing form and for one of another type, so a single assertion
    // covers both.
    auto* hazard = dynamic_cast<VLTHazard*>(QRNForm::LookupByID(kHazardID));
    ASSERT_NE(hazard, nullptr);
    row.check(*hazard);
    // The total catches a warning the row does not list; the loop after it catches one that is
    // missing or repeated.
    EXPECT_EQ(capture.Count("Could not find"), int(row.warnings.size()));
    for (const char* warning : row.warnings) EXPECT_EQ(capture.Count(warning), 1) << warning;
    EXPECT_FALSE(hazard->IsDifferentForm(hazard));
    ASSERT_TRUE(data->Save(nullptr));
    FixtureBuilder e(big);
    // A second builder with the same byte order makes the expected file from scratch, so nothing
    // written for loading is reused.
    const std::string expected = HazardPlugin(e, row.saved ? row.saved(e) : row.read(e));
    const std::string saved = data.ReadFile("Hazards.qdp");
    EXPECT_EQ(saved.size(), expected.size());
    EXPECT_TRUE(saved == expected) << FirstDifference(saved, expected);
  }
}

INSTANTIATE_TEST_SUITE_P(BothByteOrders, HazardRecordRoundTrip, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "BigEndian" : "LittleEndian";
                         });

TEST(VLTHazard, ARecordOfAnotherTypeIsRefused) {
  TemporaryWorkingFolder folder;
  FixtureBuilder b(false);
  // The file is one bare STAT record, which is enough because the test steps to it with
  // ReadNextRecord instead of loading the file.
  folder.Write("Other.qdp", b.Record("STAT", 0x800, b.Text("EDID", "Rock")));
  QRNFile file("Other.qdp", "");
  ASSERT_TRUE(file.OpenForRead());
  ASSERT_TRUE(file.ReadNextRecord());
  VLTHazard hazard;
  EXPECT_FALSE(hazard.Load(&file));
  hazard.ClearFileList();
}

TEST(VLTHazard, ANewHazardTakesTheTargetIntervalSettingAtItsCreation) {
  RegisterGameSettings();  // as start-up does; later calls do nothing
  Setting* setting = GameSettingCollection::GetSingleton()->Find("fHazardDefaultTargetInterval");
  ASSERT_NE(setting, nullptr);
  EXPECT_FLOAT_EQ(VLTHazard().GetTargetInterval(), 0.25f);
  setting->SetFloat(2.0f);
  VLTHazard later;
  // The setting goes back before the check, which shows that the hazard took 2.0 when it was made
  // and does not read the setting again later.
  setting->SetFloat(0.25f);
  EXPECT_FLOAT_EQ(later.GetTargetInterval(), 2.0f);
}

TEST(VLTHazard, ADeletedFormIsClearedFromEveryReference) {
  VLTHazard hazard;
  VLTHazard other;
  // The same form fills every slot whatever type the slot is for, so one removal has to clear them
  // all.
  for (uint32_t i = 0; i < VLTHazard::kReferenceCount; ++i) hazard.SetReference(VLTHazard::Reference(i), &other);
  hazard.RemoveFormReferences(&other);
  for (uint32_t i = 0; i < VLTHazard::kReferenceCount; ++i) {
    EXPECT_EQ(hazard.GetReference(VLTHazard::Reference(i)), nullptr) << i;
  }
}
