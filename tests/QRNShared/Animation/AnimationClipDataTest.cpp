// The clip data text files: both forms, project blocks with and without a
// file list, clip entries with their important events, bound animations and
// their root-motion curves, and the curves' own evaluation.

#include <gtest/gtest.h>

#include <algorithm>

#include "QRNShared/Animation/AnimationClipDataSingleton.h"
#include "QXAnimation/AnimationSettings.h"
#include "QXAnimation/QXLinearInterpolator.h"
#include "tests/QXMain/DatabaseTestSupport.h"

namespace {

// A clip entry's six lines and its events.
std::string ClipEntry(const char* name, int id, const std::vector<std::string>& events) {
  // The sixth line is the event count, taken from the vector so that it agrees with the lines that
  // follow. "Attack" with id 7 and five events gives Attack, 7, 1.5, 0, 0, 5 and then the events;
  // the 1.5 comes back as m_value.
  std::string text = std::string(name) + "\n" + std::to_string(id) + "\n1.5\n0\n0\n" + std::to_string(events.size()) + "\n";
  for (const std::string& event : events) text += event + "\n";
  return text;
}

// The sample project: "0" as its only file, two clips (Attack with bound
// animation 7, Lost with 9, which the bound animations lack).
const std::string kAttackProject =
    "0\n" + ClipEntry("Attack", 7, {"HitFrame:0.5", "SoundPlay:0.1", "no colon here", "hitframe:0.7", "PickUp:0.9"}) +
    "#comment\n" + ClipEntry("Lost", 9, {});
// One bound animation: two moves, one identity turn (dropped).
const std::string kAttackBoundAnims = "7\n1.0\n2\n0.5 10 2 4\n1.0 20 4 8\n1\n0 0 0 0 1\n";

// The singleton is created before a test has written its files, so each test writes them first and
// then calls LoadTextData itself.
class AnimationClipDataTest : public DatabaseTest::DatabaseFixture {
 protected:
  void SetUp() override {
    DatabaseFixture::SetUp();
    AnimationSettings::Register();
    AnimationSettings::LoadCollatedAnimTextData()->SetBool(true);
    AnimationClipDataSingleton::Create();
  }
  // gtest runs this after a failed ASSERT too, so a test that switched the collated setting off
  // does not pass that on to the next one.
  void TearDown() override {
    AnimationClipDataSingleton::Destroy();
    AnimationSettings::LoadCollatedAnimTextData()->SetBool(true);
    DatabaseFixture::TearDown();
  }
  static AnimationClipDataSingleton& Data() { return *AnimationClipDataSingleton::GetSingleton(); }

  // Each listed project covers one case: Attacker has clips and bound animations, NoBounds has a
  // clip but no Anims_ file, Actor has a list of two files (the 2 is their count), and Missing is
  // listed but never written.
  void WriteFolderForm() {
    m_folder.Write("Meshes/AnimationData/DirList.txt", "Attacker.txt\nNoBounds.txt\nActor.txt\nMissing.txt\n");
    m_folder.Write("Meshes/AnimationData/Attacker.txt", kAttackProject);
    m_folder.Write("Meshes/AnimationData/BoundAnims/Anims_Attacker.txt", kAttackBoundAnims);
    m_folder.Write("Meshes/AnimationData/NoBounds.txt", "0\n" + ClipEntry("Swing", 1, {}));
    m_folder.Write("Meshes/AnimationData/Actor.txt", "1\n2\nActors\\Actor.hkx\nActors\\Other.hkx\n0\n");
  }

  // Shared by both file forms, which must give the same result. A failed ASSERT in here returns
  // only from this helper; the calling test goes on.
  void ExpectAttackerProject() {
    QXFixedString root;
    ASSERT_TRUE(Data().GetRootBehavior(QXFixedString("ATTACKER"), root));
    EXPECT_STREQ(root.c_str(), "0") << "a first line of 0 is the only file";
    const AnimationClipRecord* clip = nullptr;
    const AnimationBoundAnimRecord* bound = nullptr;
    ASSERT_TRUE(Data().GetClipData(QXFixedString("Attacker"), QXFixedString("Attack"), clip, bound));
    EXPECT_FLOAT_EQ(clip->m_value, 1.5f);
    // Clip and event names are found in any letter case.
    const AnimationClipRecord* anyCase = nullptr;
    EXPECT_TRUE(Data().GetClipData(QXFixedString("attacker"), QXFixedString("ATTACK"), anyCase, bound));
    EXPECT_EQ(anyCase, clip);
    float hit = 0;
    EXPECT_TRUE(AnimationClipDataSingleton::GetEventTime(*clip, QXFixedString("hitframe"), hit));
    EXPECT_FLOAT_EQ(hit, 0.5f);
    // Of the five event lines, SoundPlay is not an important event, "no colon here" has no time,
    // and "hitframe:0.7" repeats HitFrame in another case, so the first time, 0.5, stands. That
    // leaves HitFrame and PickUp.
    ASSERT_EQ(clip->m_events.size(), 2u) << "HitFrame once and PickUp; the rest are not kept";
    float time = 0;
    EXPECT_TRUE(AnimationClipDataSingleton::GetEventTime(*clip, QXFixedString("HitFrame"), time));
    EXPECT_FLOAT_EQ(time, 0.5f);
    EXPECT_TRUE(AnimationClipDataSingleton::GetEventTime(*clip, QXFixedString("PickUp"), time));
    EXPECT_FLOAT_EQ(time, 0.9f);
    EXPECT_FLOAT_EQ(bound->m_duration, 1.0f);
    NiPoint3 move;
    // The keys are (10, 2, 4) at 0.5 and (20, 4, 8) at 1.0. Time 0.25 is half way from zero to the
    // first, which gives x 5 and z 2; time 3.0 lies past the last key and holds its value.
    bound->m_translation.Evaluate(0.25f, move);
    EXPECT_NEAR(move.x, 5.0f, 1e-4f) << "half way from the implicit zero key to the first key";
    EXPECT_NEAR(move.z, 2.0f, 1e-4f);
    bound->m_translation.Evaluate(3.0f, move);
    EXPECT_NEAR(move.x, 20.0f, 1e-4f);
    EXPECT_FALSE(bound->m_rotation.IsValid()) << "a lone identity turn is dropped";
    // Starts as a turn with W 0, so a W of 1 afterwards can only come from Evaluate writing the
    // identity.
    NiQuaternion turn(0, 1, 0, 0);
    bound->m_rotation.Evaluate(0.5f, turn);
    EXPECT_FLOAT_EQ(turn.m_fW, 1.0f);
    // A clip finds its bound animation by id: Attack's 7 is in the list, Lost's 9 is not, so the
    // lookup fails although the clip entry itself was in the file.
    EXPECT_FALSE(Data().GetClipData(QXFixedString("Attacker"), QXFixedString("Lost"), clip, bound))
        << "its bound animation is not in the list";
  }
};

TEST_F(AnimationClipDataTest, TheFolderFormReadsEachListedProjectAndItsBoundAnimations) {
  WriteFolderForm();
  Data().LoadTextData();
  ExpectAttackerProject();
  EXPECT_EQ(Data().FindTextProject("NoBounds"), nullptr) << "clip data without its bound animations file";
  const QXTArray<QXFixedString>& files = Data().GetProjectFileList(QXFixedString("Actor"));
  ASSERT_EQ(files.GetSize(), 2u);
  EXPECT_STREQ(files[1].c_str(), "Actors\\Other.hkx");
  // A project that could not be read gives an empty list here, while GetRootBehavior reports the
  // same case by returning false.
  EXPECT_TRUE(Data().GetProjectFileList(QXFixedString("Missing")).IsEmpty());
  QXFixedString root;
  EXPECT_FALSE(Data().GetRootBehavior(QXFixedString("Missing"), root));

  const AnimationClipRecord* clip = nullptr;
  const AnimationBoundAnimRecord* bound = nullptr;
  ASSERT_TRUE(Data().GetClipData(QXFixedString("Attacker"), QXFixedString("Attack"), clip, bound));
  float time = 0;
  // SoundPlay was dropped on loading, so asking for it returns false and also raises a report. The
  // count of 1 shows that the earlier queries for HitFrame and PickUp raised none.
  EXPECT_FALSE(AnimationClipDataSingleton::GetEventTime(*clip, QXFixedString("SoundPlay"), time));
  EXPECT_EQ(m_reports->Count("Precondition: This event should be in the list of events that we've specified as "
                             "'important'."),
            1);
}

TEST_F(AnimationClipDataTest, TheSingleFileCountsTheLinesOfEachBlockAndWinsOverTheFolder) {
  WriteFolderForm();
  // Counts newline characters, so each block must end with one; otherwise its count is one short
  // and the next block is read from the wrong line.
  auto lineCount = [](const std::string& text) { return std::to_string(std::count(text.begin(), text.end(), '\n')); };
  const std::string actor = "1\n1\nActors\\Actor.hkx\n0\n";
  // After the project count and names, each block follows its own line count: 19 lines for the
  // Attacker project, 7 for its bound animations and 4 for Actor, which has no bound animations
  // block.
  m_folder.Write("Meshes/AnimationDataSingleFile.txt",
                 "2\nAttacker.txt\nSingle\\Actor.txt\n" + lineCount(kAttackProject) + "\n" + kAttackProject +
                     lineCount(kAttackBoundAnims) + "\n" + kAttackBoundAnims + lineCount(actor) + "\n" + actor);
  Data().LoadTextData();
  ExpectAttackerProject();
  EXPECT_EQ(Data().GetProjectFileList(QXFixedString("Single\\Actor")).GetSize(), 1u) << "the folder stays in the key";
  EXPECT_EQ(Data().FindTextProject("Actor"), nullptr) << "the folder form is not read";

  // The same singleton is loaded again with the setting off. Actor, unknown a moment ago, now has
  // its two files, so the setting is consulted on each load.
  AnimationSettings::LoadCollatedAnimTextData()->SetBool(false);
  Data().LoadTextData();
  EXPECT_EQ(Data().GetProjectFileList(QXFixedString("Actor")).GetSize(), 2u);
}

TEST(QXLinearInterpolatorTest, CurvesEvaluateBetweenTheirKeysAndReportBadKeys) {
  AssertionCapture reports;
  // The last argument says whether the curve starts from an implicit identity key at time 0.
  // Without it, times before 0.5 hold the first key's value; 0.75 is half way between 2 and 4 and
  // gives 3.
  const QXLinearInterpolator<NiPoint3> curve({{0.5f, NiPoint3(2, 0, 0)}, {1.0f, NiPoint3(4, 0, 0)}}, false);
  NiPoint3 value;
  curve.Evaluate(0.1f, value);
  EXPECT_FLOAT_EQ(value.x, 2.0f) << "before the first key of a curve that does not start at zero";
  curve.Evaluate(0.75f, value);
  EXPECT_FLOAT_EQ(value.x, 3.0f);
  curve.Evaluate(5.0f, value);
  EXPECT_FLOAT_EQ(value.x, 4.0f);
  EXPECT_EQ(reports.Messages().size(), 0u);

  // The next three curves each trip a different check while being constructed, so each message is
  // counted before any evaluation.
  QXLinearInterpolator<NiPoint3> late({{1000.1f, NiPoint3(1, 0, 0)}}, true);
  EXPECT_EQ(reports.Count("Postcondition: Error exceeds threshold."), 1);
  QXLinearInterpolator<NiPoint3> unsorted({{1.0f, NiPoint3()}, {0.5f, NiPoint3()}}, true);
  EXPECT_EQ(reports.Count("Broke contract, data array should be sorted."), 1);
  QXLinearInterpolator<NiPoint3> lone({{1.0f, NiPoint3()}}, false);
  EXPECT_EQ(reports.Count("We should either have no data to not interpolate, be zero based Cannot Interpolate 0 or 1 "
                          "points."),
            1);
  // value still holds 4 from the first curve, so reading 0 proves that an invalid curve writes its
  // output instead of leaving it alone.
  lone.Evaluate(1.0f, value);
  EXPECT_FLOAT_EQ(value.x, 0.0f) << "an invalid curve gives the identity";

  // One key is enough here because the implicit identity at time 0 is the other end. Half way to a
  // half turn about Z is a quarter turn, whose W and Z are both 0.7071; a plain average of the two
  // ends would give 0.5.
  const QXLinearInterpolator<NiQuaternion> turn({{1.0f, NiQuaternion(0, 0, 0, 1)}}, true);
  NiQuaternion half;
  turn.Evaluate(0.5f, half);
  EXPECT_NEAR(half.m_fW, 0.70710678f, 1e-4f);
  EXPECT_NEAR(half.m_fZ, 0.70710678f, 1e-4f);
}

}  // namespace
