// Which voice files need a new lip file, the extension swap, the default
// map, and the lip record sampled from a kit animation.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "Mondrel/misc/LipSync/LipSynchManager.h"
#include "Platform/FaceFX/FxAnimation.h"
#include "Platform/FaceFX/FxPhonemeMap.h"
#include "QRNShared/misc/LipSynchAnim.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/Setting.h"
#include "QRNShared/RecordsTestSupport.h"
#include "QXSystem/TemporaryWorkingFolder.h"

// Calls the manager's static functions on small made-up inputs and checks what they return, what
// they report and what they refuse. The test of stale lip files works on real files in a temporary
// working folder, while the others build their text, maps and curves in memory. Two pieces of
// process-wide state are touched, the manager itself and the gesture exaggeration setting, and the
// test that changes one also puts it back. A lip record takes its mouth values from the
// animation's curves by the target names of the map, so map and curves have to agree on names.
TEST(LipSynchManager, NeedsLipFileGivesEachReason) {
  TemporaryWorkingFolder folder;
  // The relative paths resolve inside the temporary folder because it is the working directory
  // while the object lives.
  std::filesystem::create_directories("Data/Sound/Voice/A");
  uint32_t reason = 0;
  EXPECT_FALSE(LipSynchManager::NeedsLipFile(nullptr, &reason, nullptr));
  EXPECT_EQ(reason, LipSynchManager::kReasonNoPath);
  EXPECT_FALSE(LipSynchManager::NeedsLipFile("", &reason, nullptr));
  EXPECT_EQ(reason, LipSynchManager::kReasonNoPath);
  // The folder exists by now but the wave file does not, so the reason is about the file itself.
  EXPECT_FALSE(LipSynchManager::NeedsLipFile("Data\\Sound\\Voice\\A\\Line.wav", &reason, nullptr));
  EXPECT_EQ(reason, LipSynchManager::kReasonSourceMissing);
  // The data path is found case-insensitively, with backslashes.
  std::ofstream("Data/Sound/Voice/A/Line.wav") << "RIFF";
  // The last call left kReasonSourceMissing here. Without the reset, the check for 0 below would
  // depend on a successful call clearing the value.
  reason = 0;
  EXPECT_TRUE(LipSynchManager::NeedsLipFile("data\\sound\\voice\\a\\LINE.wav", &reason, nullptr));
  EXPECT_EQ(reason, 0u);
  std::ofstream("Data/Sound/Voice/A/Line.lip") << "lip";
  // Both files were written moments apart and could carry nearly equal times. Setting the lip file
  // five seconds after, then five seconds before, the wave file makes the comparison independent
  // of the clock's resolution.
  const auto now = std::filesystem::last_write_time("Data/Sound/Voice/A/Line.wav");
  std::filesystem::last_write_time("Data/Sound/Voice/A/Line.lip", now + std::chrono::seconds(5));
  EXPECT_FALSE(LipSynchManager::NeedsLipFile("Data\\Sound\\Voice\\A\\Line.wav", &reason, nullptr));
  EXPECT_EQ(reason, LipSynchManager::kReasonLipCurrent);
  // A source newer than its lip file needs a new one.
  std::filesystem::last_write_time("Data/Sound/Voice/A/Line.lip", now - std::chrono::seconds(5));
  EXPECT_TRUE(LipSynchManager::NeedsLipFile("Data\\Sound\\Voice\\A\\Line.wav", &reason, nullptr));
}

// The path is edited in place, and the result tells whether it was. The old extension must have
// exactly three letters, and the new one gives its first three: "wavefile" turns Line.xwm into
// Line.wav, while "wa" is too short. A refused path stays as it was.
TEST(LipSynchManager, ReplaceExtensionSwapsOnlyAThreeLetterExtension) {
  struct Case {
    const char* path;
    const char* extension;
    bool replaced;
    const char* result;
  };
  const Case cases[] = {
      {"Voice\\Line.xwm", "wav", true, "Voice\\Line.wav"},
      {"Voice\\Line.xwm", "wavefile", true, "Voice\\Line.wav"},
      {"Voice\\Line.fuzz", "wav", false, "Voice\\Line.fuzz"},
      {"Voice\\Line.lp", "wav", false, "Voice\\Line.lp"},
      {"Voice\\Line", "wav", false, "Voice\\Line"},
      {"Voice\\Line.xwm", "wa", false, "Voice\\Line.xwm"},
  };
  for (const Case& c : cases) {
    std::string path = c.path;
    EXPECT_EQ(LipSynchManager::ReplaceExtension(path, c.extension), c.replaced) << c.path << " " << c.extension;
    EXPECT_EQ(path, c.result);
  }
}

// Text from an opener to the next closer of either kind is dropped, without nesting. In "<a [b>
// c]" the ">" already ends the skipped part, so " c" is kept and the "]" is a stray, which is
// dropped and reported once. An opener that is not closed swallows the rest without a report.
// Spaces around a dropped part stay, hence the two in " Hello  there".
TEST(LipSynchManager, CleaningKeepsTheWordsAndReportsEachStrayCloser) {
  struct Case {
    const char* text;
    const char* clean;
    int confusions;
  };
  const Case cases[] = {
      {"<stage> Hello [pause] there>", " Hello  there", 1},
      {"Plain words.", "Plain words.", 0},
      {"Cut <off", "Cut ", 0},
      {"Cut [off", "Cut ", 0},
      {"a] b> c", "a b c", 2},
      {"<a [b> c]", " c", 1},
      {"", "", 0},
  };
  for (const Case& c : cases) {
    // A new capture for each case keeps one text's reports out of the next one's count.
    ReportCapture capture;
    EXPECT_EQ(LipSynchManager::CleanResponseText(c.text), c.clean) << c.text;
    EXPECT_EQ(capture.Count("LipSynch - Confused by a response text.  The results could be compromised."), c.confusions)
        << c.text;
  }
  EXPECT_EQ(LipSynchManager::CleanResponseText(nullptr), "");
}

// The manager is shared by the whole process, so the test notes whether one existed and destroys
// it only if it made it. The checks for a missing manager therefore run only in that case.
TEST(LipSynchManager, TheDefaultMapHoldsTheBuiltInWeightsWhileTheManagerExists) {
  const bool existed = LipSynchManager::Exists();
  LipSynchManager::Create();
  const FxPhonemeMap* map = LipSynchManager::GetDefaultMap();
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map->GetTargetCount(), 16u);
  EXPECT_STREQ(map->GetTargetName(0), "Aah");
  EXPECT_STREQ(map->GetTargetName(15), "W");
  const struct {
    const char* phoneme;
    const char* target;
    float weight;
  } samples[] = {{"IY", "Eee", 1.0f}, {"AO", "W", 0.2f}, {"DH", "Th", 0.8f}, {"SIL", "Aah", 0.0f}, {"FLAP", "DST", 0.0f}};
  for (const auto& sample : samples) {
    // The index is looked up by name, so the samples do not depend on the order of the targets.
    uint32_t target = 0;
    while (target < 16 && std::string(map->GetTargetName(target)) != sample.target) ++target;
    const uint32_t phoneme = FxPhonemeMap::FindPhoneme(sample.phoneme);
    EXPECT_FLOAT_EQ(map->GetMappingAmount(phoneme, target), sample.weight) << sample.phoneme;
    // The static weight table and the map built from it must agree for the same phoneme and
    // target.
    EXPECT_FLOAT_EQ(LipSynchManager::GetDefaultPhonemeWeight(phoneme, target), sample.weight) << sample.phoneme;
  }
  // The 16 mouth targets take indexes 0 to 15 and the gesture curves 16 to 25. An index past the
  // end gives an empty string, not null.
  EXPECT_STREQ(LipSynchManager::GetCurveName(16), "Orientation Head Pitch");
  EXPECT_STREQ(LipSynchManager::GetCurveName(25), "Blink");
  EXPECT_STREQ(LipSynchManager::GetCurveName(26), "");
  if (!existed) {
    LipSynchManager::Destroy();
    EXPECT_EQ(LipSynchManager::GetDefaultMap(), nullptr);
    // Without the manager nothing is analysed.
    EXPECT_EQ(LipSynchManager::GenerateLipAnimationForFile("Any.wav", "Hi"), nullptr);
  }
}

namespace {

// Builds an animation whose curves hold one value from start to end. Equal keys at both ends keep
// a curve flat, so the expected numbers do not depend on the moment at which a frame is sampled.
FxAnimation ConstantGestures(const std::vector<std::pair<const char*, float>>& values, float start, float end) {
  FxAnimation animation;
  animation.SetTimes(start, end);
  for (const auto& value : values) {
    FxAnimCurve& curve = animation.AddCurve(value.first);
    curve.AddKey(start, value.second);
    curve.AddKey(end, value.second);
  }
  return animation;
}

}  // namespace

// Head rows: the angles are orientation plus emphasis; the eyes' difference
// from the head turns into one of each pair of look channels, times the
// exaggeration setting, in radians.
TEST(LipSynchManager, HeadRowsComeFromTheGesturesScaledByTheExaggeration) {
  Setting* exaggeration = INISettingCollection::GetSingleton()->Find("fDialogueGestureExaggeration:Sound");
  ASSERT_NE(exaggeration, nullptr);
  const float saved = exaggeration->GetFloat();
  exaggeration->SetFloat(2.0f);
  FxPhonemeMap map;
  for (uint32_t i = 0; i < 16; ++i) map.AddTarget(LipSynchManager::GetCurveName(i));
  const FxAnimation animation = ConstantGestures({{"Eee", 0.75f},
                                                  {"Orientation Head Yaw", 4.0f},
                                                  {"Emphasis Head Yaw", 2.0f},
                                                  {"Gaze Eye Yaw", 10.0f},
                                                  {"Orientation Head Pitch", 1.0f},
                                                  {"Emphasis Head Pitch", 1.0f},
                                                  {"Gaze Eye Pitch", -5.0f},
                                                  {"Orientation Head Roll", 3.0f},
                                                  {"Blink", 0.5f},
                                                  {"Eyebrow Raise", 0.25f}},
                                                 0.5f, 0.6f);
  std::unique_ptr<LipSynchAnim> lip = LipSynchManager::BuildLipAnimation(animation, map);
  // Restored before the first assertion that can leave the test, so a failure does not carry the
  // doubled setting into later tests.
  exaggeration->SetFloat(saved);
  ASSERT_NE(lip, nullptr);
  // Frames 15 to 17: (int)(0.5 x 30) to (int)(0.6 x 30).
  EXPECT_EQ(lip->GetFirstFrame(), 15);
  // The end frame is exclusive: 18 - 15 = 3 frames.
  EXPECT_EQ(lip->GetFrameCount(), 3u);
  ASSERT_TRUE(lip->HasExtra());
  const float k = 2.0f * 3.14159265f / 180.0f;
  // Head yaw is 4 + 2 = 6 and the gaze is at 10, so the eyes turn 4 to the right (channel 10).
  // Head pitch is 1 + 1 = 2 and the gaze is at -5, so they turn 7 up (channel 11). Roll has no
  // emphasis curve and stays 3. The blink (0 and 1) and eyebrow (6 and 7) values are neither
  // scaled nor turned into radians.
  const float expected[17] = {0.5f, 0.5f, 0, 0, 0, 0, 0.25f, 0.25f, 0, 0, 4.0f * k, 7.0f * k, 0, 0,
                              2.0f * k, 3.0f * k, 6.0f * k};
  for (int32_t frame = 15; frame < 18; ++frame) {
    // Frames are addressed by their absolute number, starting at 15 here, and not by their offset
    // in the record. Target 5 is "Eee".
    EXPECT_FLOAT_EQ(lip->GetTargets(frame)[5], 0.75f);
    EXPECT_EQ(lip->GetTargets(frame)[0], 0.0f);  // no curve: 0
    for (uint32_t channel = 0; channel < 17; ++channel) {
      EXPECT_NEAR(lip->GetExtra(frame)[channel], expected[channel], 1e-5f) << frame << " " << channel;
    }
  }
  // The other directions: eyes left of and below the head.
  const FxAnimation other = ConstantGestures({{"Gaze Eye Yaw", -3.0f}, {"Gaze Eye Pitch", 2.0f}}, 0.0f, 0.1f);
  lip = LipSynchManager::BuildLipAnimation(other, map);
  ASSERT_NE(lip, nullptr);
  // The setting is back at its saved value, so these numbers hold for an exaggeration of 1.
  // Without head curves the head counts as 0, and the gaze alone gives the difference.
  const float unit = 3.14159265f / 180.0f;
  EXPECT_NEAR(lip->GetExtra(0)[9], 3.0f * unit, 1e-5f);   // LookLeft
  EXPECT_EQ(lip->GetExtra(0)[10], 0.0f);                   // LookRight
  EXPECT_NEAR(lip->GetExtra(0)[8], 2.0f * unit, 1e-5f);   // LookDown
  EXPECT_EQ(lip->GetExtra(0)[11], 0.0f);                   // LookUp
  // A map of 12 targets: its own names, no head rows.
  FxPhonemeMap twelve;
  for (uint32_t i = 0; i < 12; ++i) twelve.AddTarget(("Jaw" + std::to_string(i)).c_str());
  // Values are matched by the map's own names: Jaw3 lands in target 3, and the "Aah" curve, which
  // this map does not name, is left out.
  lip = LipSynchManager::BuildLipAnimation(ConstantGestures({{"Jaw3", 0.5f}, {"Aah", 1.0f}}, 0.0f, 0.2f), twelve);
  ASSERT_NE(lip, nullptr);
  EXPECT_EQ(lip->GetTargetCount(), 12u);
  EXPECT_FALSE(lip->HasExtra());
  EXPECT_FLOAT_EQ(lip->GetTargets(2)[3], 0.5f);
  EXPECT_EQ(lip->GetTargets(2)[0], 0.0f);
  // Under one whole frame: none.
  EXPECT_EQ(LipSynchManager::BuildLipAnimation(ConstantGestures({{"Aah", 1.0f}}, 0.0f, 0.02f), map), nullptr);
}
