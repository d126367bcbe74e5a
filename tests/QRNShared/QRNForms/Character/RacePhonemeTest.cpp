// A race's phoneme mapping: the built-in targets and weights of a FaceGen
// race, PHTN and PHWT read and written so that a reload keeps every name and
// row in place, the count check, unique target names and the export into
// the lip-sync kit's phoneme map.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Platform/FaceFX/FxPhonemeMap.h"
#include "QRNShared/AI/VLTAttackDataMap.h"
#include "QRNShared/Animation/AnimationClipDataSingleton.h"
#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/Character/AttackAnimationArrayMap.h"
#include "QRNShared/QRNForms/Character/QRNRace.h"
#include "QRNShared/QRNForms/Character/RacePhonemeTables.h"
#include "QRNShared/RecordsTestSupport.h"

namespace {

// Copies the bit pattern, so that a float can go into a fixture through the 32-bit integer writer:
// 0.5f becomes 0x3F000000. Reading it through an integer pointer instead would break the aliasing
// rules.
uint32_t FloatBits(float value) {
  uint32_t bits = 0;
  std::memcpy(&bits, &value, 4);
  return bits;
}

// DATA of 128 bytes with the race flags at offset 32.
std::string RaceDataWithFlags(uint32_t flags) {
  return std::string(32, '\0') + Bytes().U32(flags).Get() + std::string(92, '\0');
}

// The size field counts the sub-records alone, not the header of five 4-byte and two 2-byte
// fields, 24 bytes in all. 0x820 is the form ID that the warning about extra rows prints as
// 00000820.
std::string PhonemeRecord(const std::string& subRecords) {
  return Bytes()
      .Sig("RACE")
      .U32(uint32_t(subRecords.size()))
      .U32(0)
      .U32(0x820)
      .U32(0)
      .U16(40)
      .U16(0)
      .Raw(subRecords)
      .Get();
}

// Sends the record through a real file. Race.qdp is written anew on each call, which lets a test
// save a race and load the saved bytes in the same folder. Null means that opening, finding the
// record or loading failed, so callers assert on the result first.
std::unique_ptr<QRNRace> LoadRace(TemporaryWorkingFolder& folder, const std::string& record) {
  folder.Write("Race.qdp", record);
  QRNFile file("Race.qdp", "");
  if (!file.OpenForRead() || !file.ReadNextRecord()) return nullptr;
  auto race = std::make_unique<QRNRace>();
  if (!race->Load(&file)) return nullptr;
  race->ClearFileList();  // the file object ends here
  return race;
}

// Every sub-record of the record buffer with the given code, as data.
std::vector<std::string> SavedChunks(const char (&code)[5]) {
  // Has to run between SaveData and FreeRecordBuffer, as it reads the record buffer in place. The
  // strings returned are copies in record order, and an empty sub-record gives an empty string
  // rather than being skipped.
  std::vector<std::string> found;
  const uint8_t* data = QRNRecordBuffer::GetData();
  const uint32_t length = QRNRecordBuffer::GetLength();
  // The walk starts behind the 24-byte record header and needs six bytes for each sub-record
  // header: four of code and two of size, low byte first. A DATA of 128 bytes at offset 24 leads
  // to the next header at 24 + 6 + 128 = 158.
  for (uint32_t offset = 24; offset + 6 <= length;) {
    const uint32_t size = uint32_t(data[offset + 4]) | uint32_t(data[offset + 5]) << 8;
    if (std::memcmp(data + offset, code, 4) == 0) found.emplace_back(reinterpret_cast<const char*>(data + offset + 6), size);
    offset += 6 + size;
  }
  return found;
}

// Takes a copy with the header included, so the bytes outlive FreeRecordBuffer and can go straight
// back into LoadRace.
std::string SavedRecord() {
  return std::string(reinterpret_cast<const char*>(QRNRecordBuffer::GetData()), QRNRecordBuffer::GetLength());
}

}  // namespace

// The built-in names are left out of the save while the 43 rows are written in full, 16 floats of
// four bytes each. The reload must therefore pair sixteen implied names with sixteen stored
// weights.
TEST(RacePhonemes, AFaceGenRaceWithoutTargetsTakesTheBuiltInTableAndReadsItBackWithoutComplaint) {
  TemporaryWorkingFolder folder;
  ReportCapture capture;
  std::unique_ptr<QRNRace> race =
      LoadRace(folder, PhonemeRecord(Bytes().Chunk("DATA", RaceDataWithFlags(QRNRace::kFlagFaceGenHead)).Get()));
  ASSERT_NE(race, nullptr);
  EXPECT_EQ(race->GetPhonemeTargetCount(), 16u);
  EXPECT_TRUE(race->UsesDefaultPhonemeTargets());
  EXPECT_TRUE(race->HasDefaultPhonemeWeights());
  EXPECT_EQ(race->GetPhonemeWeightRow(0).size(), 16u);
  EXPECT_FLOAT_EQ(race->GetPhonemeWeight(9, 11), 0.5f);  // AO, Oh
  race->SaveData();
  EXPECT_TRUE(SavedChunks("PHTN").empty());
  const std::vector<std::string> rows = SavedChunks("PHWT");
  ASSERT_EQ(rows.size(), 43u);
  for (const std::string& row : rows) EXPECT_EQ(row.size(), 64u);
  const std::string saved = SavedRecord();
  QRNForm::FreeRecordBuffer();
  std::unique_ptr<QRNRace> again = LoadRace(folder, saved);
  ASSERT_NE(again, nullptr);
  // The capture has been open since before the first load, so zero covers both loads.
  EXPECT_EQ(capture.Count("Phoneme weight/target count mismatch."), 0);
  EXPECT_FALSE(again->IsPhonemeDataDifferent(*race));

  // Into the lip-sync kit's map: the 16 default names and the table's weights.
  FxPhonemeMap map;
  again->ExportPhonemeMap(map);
  ASSERT_EQ(map.GetTargetCount(), 16u);
  EXPECT_STREQ(map.GetTargetName(0), "Aah");
  EXPECT_STREQ(map.GetTargetName(15), "W");
  EXPECT_FLOAT_EQ(map.GetMappingAmount(0, 5), 1.0f);   // IY, Eee
  EXPECT_FLOAT_EQ(map.GetMappingAmount(35, 3), 0.3f);  // G, ChJSh
  EXPECT_FLOAT_EQ(map.GetMappingAmount(40, 0), 0.0f);  // SIL
}

// Two names meet one row of three weights. The mismatch is reported once and the row is not cut to
// the two names, so weight 2 can still be read as 1.0.
TEST(RacePhonemes, ARowOfAnotherSizeIsReportedAndKeptAndATargetPastARowWeighsNothing) {
  TemporaryWorkingFolder folder;
  ReportCapture capture;
  const std::string record = PhonemeRecord(Bytes()
                                               .Chunk("DATA", RaceDataWithFlags(QRNRace::kFlagFaceGenHead))
                                               .Chunk("PHTN", std::string("Aah\0", 4))
                                               .Chunk("PHTN", std::string("Oh\0", 3))
                                               .Chunk("PHWT", Bytes().U32(FloatBits(0.5f)).U32(FloatBits(0.25f)).U32(FloatBits(1.0f)).Get())
                                               .Get());
  std::unique_ptr<QRNRace> race = LoadRace(folder, record);
  ASSERT_NE(race, nullptr);
  EXPECT_EQ(capture.Count("Phoneme weight/target count mismatch."), 1);
  ASSERT_EQ(race->GetPhonemeWeightRow(0).size(), 3u);
  EXPECT_FLOAT_EQ(race->GetPhonemeWeight(0, 2), 1.0f);
  // Its own names: no default values anywhere, and nothing past a row.
  EXPECT_FALSE(race->UsesDefaultPhonemeTargets());
  EXPECT_FLOAT_EQ(race->GetPhonemeWeight(0, 5), 0.0f);
  EXPECT_FLOAT_EQ(race->GetPhonemeWeight(1, 0), 0.0f);

  std::string name;
  race->MakeUniqueTargetName("Aah", name);
  EXPECT_EQ(name, "Aah0");
  race->AddPhonemeTarget("Aah");
  // The comparison ignores case but the result keeps the caller's spelling: aah meets Aah, aah0
  // meets the Aah0 just added, and aah1 is the first one free.
  race->MakeUniqueTargetName("aah", name);
  EXPECT_EQ(name, "aah1");
  race->MakeUniqueTargetName("", name);
  EXPECT_EQ(name, "new");
  // Removing a target takes its column out of the rows too. Row 0 began with 0.5, 0.25 and 1.0, so
  // 0.25 moves to column 0 and stays with Oh.
  race->RemovePhonemeTarget(0);
  EXPECT_EQ(race->GetPhonemeTargetNames(), (std::vector<std::string>{"Oh", "Aah0"}));
  EXPECT_FLOAT_EQ(race->GetPhonemeWeight(0, 0), 0.25f);
}

// Names and rows are tied to their targets and phonemes by position alone. Dropping the empty name
// would turn C from target 2 into target 1, and dropping the empty row would hand the third
// phoneme's weights to the second.
TEST(RacePhonemes, AnEmptyNameAndAnEmptyMiddleRowKeepTheirPlacesThroughASave) {
  TemporaryWorkingFolder folder;
  ReportCapture capture;
  const std::string row = Bytes().U32(FloatBits(0.5f)).U32(0).U32(FloatBits(0.75f)).Get();
  const std::string record = PhonemeRecord(Bytes()
                                               .Chunk("DATA", RaceDataWithFlags(0))
                                               .Chunk("PHTN", std::string("A\0", 2))
                                               .Chunk("PHTN", std::string(1, '\0'))
                                               .Chunk("PHTN", std::string("C\0", 2))
                                               .Chunk("PHWT", row)
                                               .Chunk("PHWT", "")
                                               .Chunk("PHWT", row)
                                               .Get());
  std::unique_ptr<QRNRace> race = LoadRace(folder, record);
  ASSERT_NE(race, nullptr);
  EXPECT_EQ(capture.Count("Phoneme weight/target count mismatch."), 1);  // the empty row
  race->SaveData();
  EXPECT_EQ(SavedChunks("PHTN"), (std::vector<std::string>{std::string("A\0", 2), std::string(1, '\0'), std::string("C\0", 2)}));
  // Three rows come back, not 43: the rows after the last one given are not written, while the
  // empty one between filled rows is.
  EXPECT_EQ(SavedChunks("PHWT"), (std::vector<std::string>{row, "", row}));
  const std::string saved = SavedRecord();
  QRNForm::FreeRecordBuffer();
  std::unique_ptr<QRNRace> again = LoadRace(folder, saved);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->GetPhonemeTargetNames(), (std::vector<std::string>{"A", "", "C"}));
  EXPECT_FLOAT_EQ(again->GetPhonemeWeight(2, 2), 0.75f);
  EXPECT_FALSE(again->IsPhonemeDataDifferent(*race));
}

TEST(RacePhonemes, RowsPastTheFortyThirdAreIgnoredWithAWarningNamingTheRace) {
  TemporaryWorkingFolder folder;
  ReportCapture capture;
  Bytes subRecords;
  subRecords.Chunk("EDID", std::string("Talker\0", 7)).Chunk("DATA", RaceDataWithFlags(0)).Chunk("PHTN", std::string("A\0", 2));
  // Each row holds its own index as its single weight, so a value read back tells which row it
  // came from. Rows 43 and 44 lie beyond the limit and share one warning.
  for (int i = 0; i < 45; ++i) subRecords.Chunk("PHWT", Bytes().U32(FloatBits(float(i))).Get());
  std::unique_ptr<QRNRace> race = LoadRace(folder, PhonemeRecord(subRecords.Get()));
  ASSERT_NE(race, nullptr);
  EXPECT_EQ(capture.Count("Race 'Talker' (00000820) has more than 43 phoneme weight rows; the extra rows are ignored.",
                          int(WarningCategory::MasterFile)),
            1);
  EXPECT_FLOAT_EQ(race->GetPhonemeWeight(42, 0), 42.0f);
}

TEST(RaceChecks, AttacksAtMinusAndPlusTwentyWithStrikeThirtyCoverAFortyDegreeTolerance) {
  // A tolerance of 40 degrees passes and 41 is reported. The angles in the message, 40.10 to
  // either side, lie a tenth past the limit rather than at the tolerance.
  const struct {
    float tolerance;
    int warnings;
  } cases[] = {{0.0f, 0}, {40.0f, 0}, {41.0f, 1}};
  for (const auto& c : cases) {
    ReportCapture capture;
    QRNRace race;
    race.GetRaceData().m_aimAngleTolerance = c.tolerance;
    race.EnsureMap();
    for (float angle : {-20.0f, 20.0f}) {
      auto attack = std::make_unique<VLTAttackData>();
      attack->eventName = angle < 0 ? "attackLeft" : "attackRight";
      attack->attackAngle = angle;
      attack->strikeAngle = 30.0f;
      race.GetMap()->Add(std::move(attack));
    }
    race.CheckAimAngleTolerance();
    EXPECT_EQ(capture.Count("that is not covered by its attacks: (-40.10/40.10)", int(WarningCategory::Animation)),
              c.warnings)
        << c.tolerance;
  }
}

TEST(RaceChecks, InitialisationNamesEachSexsBehaviourProjectAfterItsGraphFile) {
  ReportCapture capture;
  QRNRace race;
  // The flag is cleared so that the race counts as not yet initialised when InitItem runs.
  race.SetFlags(race.GetFlags() & ~QRNForm::kFlagInitialized);
  race.GetBehaviorGraphModel(0).SetModelPath("Actors\\Character\\DefaultMale.hkx");
  // Forward slashes separate folders just as backslashes do, and only the last extension is cut,
  // so Dog.Project keeps its dot.
  race.GetBehaviorGraphModel(1).SetModelPath("Actors/Dog/Dog.Project.hkx");
  race.InitItem();
  EXPECT_EQ(race.GetBehaviorProjectName(0), "DefaultMale");
  EXPECT_EQ(race.GetBehaviorProjectName(1), "Dog.Project");
  EXPECT_EQ(capture.Count("needs to have at least one Biped Object Name in the editor."), 1);
  // The attack maps the initialisation cached for the two projects go with the test.
  AttackAnimationArrayMap::ClearCache();
}

TEST(RaceChecks, EachAttackAnimationIsCheckedAgainstItsHitFrameUnlessPairedOrABash) {
  // The cases refer to these texts by index, so a text added anywhere but at the end shifts the
  // numbers in the table below.
  const char* const kMessages[] = {
      "has no preHitFrame event",
      "has preHitFrame event that occurs after the HitFrame",
      "has no weaponSwing/weaponLeftSwing event",
      "has weaponSwing/weaponLeftSwing event that occurs after the HitFrame",
      "has AttackWinStart before the HitFrame",
      "has AttackWinStart, but no AttackWinEnd event",
      "has AttackWinEnd event that occurs before AttackWinStart",
  };
  // The checks need a HitFrame to compare with; without one, even a preHitFrame at 0.9 gives no
  // message. PairedKill and ShieldBashLeft have the same single event as Bare, so the name alone
  // spares them. In Late both swings follow the hit at 0.5, and the window ends at 0.55, before
  // its start at 0.6. OneSwingInTime passes with a late weaponSwing because weaponLeftSwing at 0.3
  // comes before the hit.
  const struct {
    const char* name;
    std::vector<AnimationClipRecord::Event> events;
    std::vector<int> messages;  // indices into kMessages
  } cases[] = {
      {"NoHitFrame", {{QXFixedString("preHitFrame"), 0.9f}}, {}},
      {"PairedKill", {{QXFixedString("HitFrame"), 0.5f}}, {}},
      {"ShieldBashLeft", {{QXFixedString("HitFrame"), 0.5f}}, {}},
      {"Bare", {{QXFixedString("HitFrame"), 0.5f}}, {0, 2}},
      {"Late",
       {{QXFixedString("HitFrame"), 0.5f}, {QXFixedString("preHitFrame"), 0.6f}, {QXFixedString("weaponSwing"), 0.7f},
        {QXFixedString("weaponLeftSwing"), 0.8f}, {QXFixedString("AttackWinStart"), 0.6f},
        {QXFixedString("AttackWinEnd"), 0.55f}},
       {1, 3, 6}},
      {"EarlyWindow",
       {{QXFixedString("HitFrame"), 0.5f}, {QXFixedString("preHitFrame"), 0.4f}, {QXFixedString("weaponLeftSwing"), 0.3f},
        {QXFixedString("AttackWinStart"), 0.4f}},
       {4, 5}},
      {"OneSwingInTime",
       {{QXFixedString("HitFrame"), 0.5f}, {QXFixedString("preHitFrame"), 0.4f}, {QXFixedString("weaponSwing"), 0.7f},
        {QXFixedString("weaponLeftSwing"), 0.3f}, {QXFixedString("AttackWinStart"), 0.6f},
        {QXFixedString("AttackWinEnd"), 0.7f}},
       {}},
  };
  for (const auto& c : cases) {
    ReportCapture capture;
    AnimationClipRecord clip;
    clip.m_events = c.events;
    QRNRace::CheckAttackAnimation(c.name, clip, "Nord");
    for (int i = 0; i < int(std::size(kMessages)); ++i) {
      const bool expected = std::find(c.messages.begin(), c.messages.end(), i) != c.messages.end();
      EXPECT_EQ(capture.Count(std::string("Animation '") + c.name + "' on race 'Nord' " + kMessages[i],
                              int(WarningCategory::Animation)),
                expected ? 1 : 0)
          << c.name << ": " << kMessages[i];
    }
    // The empty text matches any message of the category, so a message that is not in kMessages
    // would break the count too.
    EXPECT_EQ(capture.Count("", int(WarningCategory::Animation)), int(c.messages.size())) << c.name;
  }
}
