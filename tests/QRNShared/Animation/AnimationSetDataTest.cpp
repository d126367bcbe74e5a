// The animation set data text files (both forms), set blocks and their
// bindings, the set queries the race form uses, and the animation system's
// utilities (root behaviour, behaviour file names, root motion of weighted clips).

#include <gtest/gtest.h>

#include <cmath>
#include <tuple>

#include "QRNShared/Animation/AnimationSetDataSingleton.h"
#include "QRNShared/Animation/AnimationSystemUtils.h"
#include "QRNShared/Animation/AnimationTextFileLines.h"
#include "QRNShared/QRNForms/Character/QRNRace.h"
#include "QXAnimation/AnimationSettings.h"
#include "tests/QXMain/DatabaseTestSupport.h"

namespace {

// A set block: version line (none when empty), names, conditions
// {variable, min, max}, attacks {event, flag, clips} and bindings (three
// numbers each from version 3, one line before).
std::string SetBlock(const std::string& version, const std::vector<std::string>& names,
                     const std::vector<std::tuple<std::string, int, int>>& conditions,
                     const std::vector<std::pair<std::string, std::vector<std::string>>>& attacks,
                     const std::vector<std::string>& bindings) {
  // Each count is taken from its vector, so a block agrees with itself unless a test writes the
  // text by hand. SetBlock("V2", {}, {}, {}, {"x"}) gives the lines V2, 0, 0, 0, 1, x.
  std::string text = version.empty() ? "" : version + "\n";
  text += std::to_string(names.size()) + "\n";
  for (const std::string& name : names) text += name + "\n";
  text += std::to_string(conditions.size()) + "\n";
  for (const auto& [variable, low, high] : conditions)
    text += variable + "\n" + std::to_string(low) + "\n" + std::to_string(high) + "\n";
  text += std::to_string(attacks.size()) + "\n";
  for (const auto& [event, clips] : attacks) {
    // The flag line is always 1. An attack without clips writes a count of 0 and no names after
    // it.
    text += event + "\n1\n" + std::to_string(clips.size()) + "\n";
    for (const std::string& clip : clips) text += clip + "\n";
  }
  // The number is read past the first letter: "V3" gives 3 and counts in threes, "V2" and an empty
  // version do not. The size test keeps the +1 inside the string. Nine strings in a V3 block are
  // announced as 3 bindings, so pass a multiple of three.
  const bool three = version.size() > 1 && std::atoi(version.c_str() + 1) > 2;
  text += std::to_string(three ? bindings.size() / 3 : bindings.size()) + "\n";
  for (const std::string& line : bindings) text += line + "\n";
  return text;
}

// Two bindings in folder 0x10, one in folder 7.
const std::vector<std::string> kThreeBindings = {"0x10", "100", "7", "0x10", "0144", "7", "7", "5", "1"};

// The set data singleton is not created here because its Create reads the text files; a test
// writes its files and chooses the setting first. Tests that only parse a block never need it.
class AnimationSetDataTest : public DatabaseTest::DatabaseFixture {
 protected:
  void SetUp() override {
    DatabaseFixture::SetUp();
    AnimationSettings::Register();
    AnimationSettings::LoadCollatedAnimTextData()->SetBool(true);
  }
  void TearDown() override {
    // Covers tests that never created the singleton as well as those that a failed ASSERT ended
    // before their own Destroy.
    if (AnimationSetDataSingleton::HasSingleton()) AnimationSetDataSingleton::Destroy();
    AnimationSettings::LoadCollatedAnimTextData()->SetBool(true);
    DatabaseFixture::TearDown();
  }
  static AnimationSetDataSingleton& Data() { return *AnimationSetDataSingleton::GetSingleton(); }
  // Parses one block from text.
  bool Parse(const std::string& text, AnimationSetRecord& set) {
    // The line reader opens a path, so the block has to pass through a file. Each call overwrites
    // the same one, which is fine because the block is read before Parse returns.
    m_folder.Write("Meshes/AnimationSetData/Block.txt", text);
    AnimationTextFileLines lines;
    EXPECT_TRUE(lines.Open("Meshes/AnimationSetData/Block.txt"));
    return AnimationSetDataSingleton::ReadSetBlock(lines, set);
  }
};

}  // namespace

TEST_F(AnimationSetDataTest, ABlockKeepsItsNamesConditionsAttacksAndBindingsByFolder) {
  AnimationSetRecord set;
  // The trailing spaces in "Blade " and "attackStart " are deliberate: the checks below expect
  // both without them.
  ASSERT_TRUE(Parse(SetBlock("V3", {"Sword", "Blade "}, {{"iWantBlock", 1, 3}},
                             {{"attackStart ", {"Swing1", "Swing2"}}, {"bashStart", {}}}, kThreeBindings),
                    set));
  ASSERT_EQ(set.m_names.GetSize(), 2u);
  EXPECT_TRUE(set.m_names[1] == QXFixedString("Blade")) << "names are trimmed";
  ASSERT_EQ(set.m_conditions.GetSize(), 1u);
  EXPECT_EQ(set.m_conditions[0].m_max, 3);
  ASSERT_EQ(set.m_attacks.GetSize(), 2u);
  EXPECT_STREQ(set.m_attacks[0]->m_event.c_str(), "attackStart");
  ASSERT_NE(set.m_attacks[0]->m_clips, nullptr);
  EXPECT_EQ(set.m_attacks[0]->m_clips->GetSize(), 2u);
  EXPECT_TRUE(set.m_attacks[0]->m_flag);
  // A missing list is null, not empty, so code that walks the clips has to test the pointer first.
  EXPECT_EQ(set.m_attacks[1]->m_clips, nullptr) << "no clips, no list";
  // Decimal, octal and hexadecimal words; folders in order of first appearance.
  ASSERT_EQ(set.m_fileIDs.m_directories.GetSize(), 2u);
  // The first number of each binding is the folder and the second the file: (0x10, 100), (0x10,
  // 0144) and (7, 5). The two arrays run in parallel, so m_files[0] holds the files of
  // m_directories[0].
  EXPECT_EQ(set.m_fileIDs.m_directories[0], 0x10u);
  EXPECT_EQ(set.m_fileIDs.m_directories[1], 7u);
  ASSERT_EQ(set.m_fileIDs.m_files[0].GetSize(), 2u);
  EXPECT_EQ(set.m_fileIDs.m_files[0][0], 100u);
  // Octal 0144 is 64 + 32 + 4 = 100, so both entries are equal and a repeated file is kept, not
  // merged.
  EXPECT_EQ(set.m_fileIDs.m_files[0][1], 100u) << "0144 is octal 100";
  EXPECT_EQ(set.m_fileIDs.m_files[1][0], 5u);
  EXPECT_EQ(m_messages->CountWarnings("bindings"), 0);
}

TEST_F(AnimationSetDataTest, BlocksWithoutKeptBindingsFailAndWarn) {
  // A null warning means that the case checks only the failure and makes no claim about messages.
  const struct {
    std::string text;
    const char* warning;
  } cases[] = {
      {SetBlock("", {"A"}, {}, {}, {"old binding"}), "Tried to load 1 bindings, but only loaded 0"},
      {SetBlock("V2", {"A"}, {}, {}, {"old binding", "another"}), "Tried to load 2 bindings, but only loaded 0"},
      {SetBlock("V3", {"A"}, {}, {}, {"0", "0", "0"}), "Tried to load 1 bindings, but only loaded 0"},
      {SetBlock("V3", {"A"}, {}, {}, {}), nullptr},
      {"", nullptr},
      {"V3\n1\nA\n2\nx\n1\n2\n", "Tried to load 2 variables, but only loaded 1"},
  };
  // A block succeeds only if it keeps at least one binding. Bindings before version 3 are counted
  // but not kept, and so is a triple of zeros. The last case announces two conditions but its text
  // ends after the first.
  for (const auto& c : cases) {
    // Without this, warnings from an earlier case would add to the count of 1 expected for the
    // current one.
    m_messages->Clear();
    AnimationSetRecord set;
    EXPECT_FALSE(Parse(c.text, set)) << c.text;
    if (c.warning != nullptr) EXPECT_EQ(m_messages->CountWarnings(c.warning), 1) << c.text;
  }
  // A block dropping one of two bindings still succeeds and warns.
  AnimationSetRecord set;
  m_messages->Clear();
  // The triple 1, 2, 3 is kept and the zeros are dropped. One kept binding is enough for success,
  // so the warning is the only sign of the loss.
  EXPECT_TRUE(Parse(SetBlock("V3", {}, {}, {}, {"1", "2", "3", "0", "0", "0"}), set));
  EXPECT_EQ(m_messages->CountWarnings("Tried to load 2 bindings, but only loaded 1"), 1);
  ASSERT_EQ(set.m_names.GetSize(), 1u);
  EXPECT_STREQ(set.m_names[0].c_str(), "") << "a set without names gets the empty name";
}

TEST_F(AnimationSetDataTest, TheSingleFileAndTheFolderFormGiveTheSameProjects) {
  // The sword and axe sets differ in their accepted hand type, 1 or 2, and in their clip name, so
  // the clip that comes back tells which set was chosen.
  const std::string sword = SetBlock("V3", {}, {{"iLeftHandType", 1, 1}}, {{"attackStart", {"SwordSwing"}}}, kThreeBindings);
  const std::string axe = SetBlock("V3", {}, {{"iLeftHandType", 2, 2}}, {{"attackStart", {"AxeSwing"}}}, kThreeBindings);
  const std::string bad = SetBlock("V2", {}, {}, {}, {"x"});
  // Two projects: one with two good sets, one whose only set fails (no entry).
  m_folder.Write("Meshes/AnimationSetDataSingleFile.txt",
                 "2\nActors\\Character\\DefaultMale.txt\nBroken.txt\n2\nSword.txt\nAxe.txt\n" + sword + axe +
                     "1\nBad.txt\n" + bad);
  // The folder form has three levels: DirList names the projects, a project file names its sets,
  // and the sets lie beside their project file. Missing.txt and Gone.txt are listed but not
  // written and must be skipped without losing their neighbours.
  m_folder.Write("Meshes/AnimationSetData/DirList.txt", "Actors\\DefaultMale.txt\nBroken.txt\nMissing.txt\n");
  m_folder.Write("Meshes/AnimationSetData/Actors/DefaultMale.txt", "Sword.txt\nGone.txt\nAxe.txt\n");
  m_folder.Write("Meshes/AnimationSetData/Actors/Sword.txt", sword);
  m_folder.Write("Meshes/AnimationSetData/Actors/Axe.txt", axe);
  m_folder.Write("Meshes/AnimationSetData/Broken.txt", "Bad.txt\n");
  m_folder.Write("Meshes/AnimationSetData/Bad.txt", bad);
  // Both forms are on disk in both rounds; only the setting decides which is read, so it must be
  // set before Create.
  for (bool collated : {true, false}) {
    SCOPED_TRACE(collated ? "single file" : "folder form");
    AnimationSettings::LoadCollatedAnimTextData()->SetBool(collated);
    AnimationSetDataSingleton::Create();
    // Broken is listed in both forms, but its only set keeps no bindings, so the project gets no
    // entry at all.
    EXPECT_EQ(Data().GetProjectCount(), 1u);
    // The key is the project's file name without folder or extension, in any letter case. That is
    // why the two forms can list it under different folders and still answer to the same name.
    const AnimationSetDataSingleton::SetList* sets = Data().GetProjectSets(QXFixedString("defaultmale"));
    ASSERT_NE(sets, nullptr);
    EXPECT_EQ(sets->GetSize(), 2u);
    AnimationSetDataSingleton::Overrides overrides;
    // The value 2 lies outside the sword set's range 1 to 1 and inside the axe set's 2 to 2.
    overrides.Add({QXFixedString("iLeftHandType"), 2});
    const AnimationSetDataSingleton::AttackList* attacks = Data().GetAttackEntries(QXFixedString("DefaultMale"), overrides);
    ASSERT_NE(attacks, nullptr);
    ASSERT_NE((*attacks)[0]->m_clips, nullptr);
    EXPECT_STREQ((*(*attacks)[0]->m_clips)[0].c_str(), "AxeSwing");
    // 5 fits neither range. A project with a single set would still answer with that set, but this
    // one has two.
    overrides[0].m_value = 5;
    EXPECT_EQ(Data().GetAttackEntries(QXFixedString("DefaultMale"), overrides), nullptr)
        << "no set matches and the project has two";
    EXPECT_EQ(Data().GetProjectSets(QXFixedString("Broken")), nullptr);
    // Destroyed in each round so that the next Create starts from nothing and reads the other
    // form.
    AnimationSetDataSingleton::Destroy();
  }
}

TEST_F(AnimationSetDataTest, MatchingByNameConditionsAndOverrides) {
  AnimationSetRecord named, unnamed, open;
  // Three sets to match against: a name with a condition, a condition alone, and neither. Both
  // conditions accept iState from 1 to 2.
  ASSERT_TRUE(Parse(SetBlock("V3", {"Sword"}, {{"iState", 1, 2}}, {}, kThreeBindings), named));
  ASSERT_TRUE(Parse(SetBlock("V3", {}, {{"iState", 1, 2}}, {}, kThreeBindings), unnamed));
  ASSERT_TRUE(Parse(SetBlock("V3", {}, {}, {}, kThreeBindings), open));
  AnimationSetDataSingleton::Overrides none, inRange, outOfRange, other;
  // 2 is the upper bound itself, so this case also fixes that the range includes its ends; 3 is
  // the first value outside.
  inRange.Add({QXFixedString("iState"), 2});
  outOfRange.Add({QXFixedString("iState"), 3});
  other.Add({QXFixedString("iOther"), 1});
  // A set read without names holds just the empty name, so asking the open set for "Sword" fails
  // even though it has no conditions.
  const QXFixedString sword("Sword"), empty("");
  const struct {
    const AnimationSetRecord* set;
    const QXFixedString* name;
    const AnimationSetDataSingleton::Overrides* overrides;
    bool matches;
  } cases[] = {
      {&named, &sword, &inRange, true},     {&named, &sword, &outOfRange, false},
      {&named, &empty, &inRange, true},     // an empty name with overrides asks only the conditions
      {&named, &sword, &none, false},       // no graph, no override
      {&unnamed, &empty, &inRange, true},   {&unnamed, &empty, &none, false},
      {&unnamed, &empty, &other, false},    // the variable neither gives
      {&open, &empty, &inRange, false},     // overrides need conditions
      {&open, &empty, &none, true},         {&open, &sword, &none, false},
  };
  // The last argument is null, so there is no graph to read variables from and the overrides are
  // the only source of values. The index is printed because the rows have no names of their own.
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(AnimationSetDataSingleton::MatchesSet(*cases[i].set, *cases[i].name, *cases[i].overrides, nullptr),
              cases[i].matches)
        << i;
}

TEST_F(AnimationSetDataTest, AProjectsOnlySetAnswersItsAttacksThoughItsConditionsFail) {
  m_folder.Write("Meshes/AnimationSetDataSingleFile.txt",
                 "1\nOnly.txt\n1\nSet.txt\n" +
                     SetBlock("V3", {}, {{"iState", 1, 1}}, {{"attackStart", {"Jab"}}}, kThreeBindings));
  AnimationSetDataSingleton::Create();
  AnimationSetDataSingleton::Overrides overrides;
  // 9 is outside the set's range 1 to 1, so the set does not match. It is returned all the same
  // because the project has no other.
  overrides.Add({QXFixedString("iState"), 9});
  const AnimationSetDataSingleton::AttackList* attacks = Data().GetAttackEntries(QXFixedString("Only"), overrides);
  ASSERT_NE(attacks, nullptr);
  EXPECT_STREQ((*attacks)[0]->m_event.c_str(), "attackStart");
  // The fallback needs a project: an unknown name still gives null.
  EXPECT_EQ(Data().GetAttackEntries(QXFixedString("Nobody"), overrides), nullptr);
}

TEST(AnimationSystemUtilsTest, FileNamesOfGraphs) {
  const struct {
    const char* path;
    const char* out;
    bool result;
  } cases[] = {{"Actors\\Dog\\Dog.nif", "Actors\\Dog\\Dog.hkx", true},
               {"a.b\\Dog", "a.hkx", true},  // up to the last '.' wherever it is
               {"NoExtension", "NoExtension", false},
               {"", "", false}};
  for (const auto& c : cases) {
    QXFixedString out;
    // False means that there was no extension to replace, yet the output is still filled with the
    // path as given.
    EXPECT_EQ(ReplaceExtensionWithHkx(c.path, out), c.result) << c.path;
    EXPECT_STREQ(out.c_str(), c.out) << c.path;
  }
  QXFixedString out;
  EXPECT_FALSE(GetBehaviorGraphFileName(nullptr, nullptr, out)) << "no extra data and no model path";
}

TEST(AnimationSystemUtilsTest, RootMotionOfWeightedAndMirroredClips) {
  AnimationBoundAnimRecord bound;
  // With the implicit zero key, this curve runs from no movement at time 0 to (10, 4, 2) at time
  // 1.
  bound.m_translation = QXLinearInterpolator<NiPoint3>({{1.0f, NiPoint3(10, 4, 2)}}, true);
  NiQuaternion turn;
  // 0.4 about Z and 0.2 about Y in the conversion's own angles.
  const float halfZ = -0.4f * 0.5f, halfY = -0.2f * 0.5f;
  // A quaternion holds the cosine and sine of half its angle, so 0.4 and 0.2 become halves of -0.2
  // and -0.1. The order of the product matters: the turn about Z stands on the left.
  turn = NiQuaternion(std::cos(halfZ), 0, 0, std::sin(halfZ)) * NiQuaternion(std::cos(halfY), 0, std::sin(halfY), 0);
  bound.m_rotation = QXLinearInterpolator<NiQuaternion>({{1.0f, turn}}, true);
  bound.m_duration = 2.0f;
  AnimationClipRecord clip;
  // After the two pointers come speed, weight and the mirrored flag. The entries point at the
  // local records, which must outlive them. Each contributes 0.5 * 10 to x, which adds up to 10.
  std::vector<ClipMotionEntry> entries = {{&clip, &bound, 1.0f, 0.5f, false}, {&clip, &bound, 1.0f, 0.5f, false}};
  NiPoint3 position;
  NiQuaternion rotation;
  ASSERT_TRUE(EvaluateRootMotion(entries, 1.0f, position, rotation));
  EXPECT_NEAR(position.x, 10.0f, 1e-4f) << "two halves give the full translation";
  EXPECT_NEAR(position.y, 4.0f, 1e-4f);
  // One whole entry gives the clip's own rotation back.
  std::vector<ClipMotionEntry> whole = {{&clip, &bound, 1.0f, 1.0f, false}};
  ASSERT_TRUE(EvaluateRootMotion(whole, 1.0f, position, rotation));
  // A quaternion and its negative are the same rotation, so the test takes the absolute value of
  // their dot product; 1 means equal rotations.
  EXPECT_NEAR(std::fabs(rotation.m_fW * turn.m_fW + rotation.m_fX * turn.m_fX + rotation.m_fY * turn.m_fY +
                        rotation.m_fZ * turn.m_fZ),
              1.0f, 1e-5f);
  // Mirrored: x and the turns about Z and Y change sign, y does not.
  whole[0].m_mirrored = true;
  ASSERT_TRUE(EvaluateRootMotion(whole, 1.0f, position, rotation));
  EXPECT_NEAR(position.x, -10.0f, 1e-4f);
  EXPECT_NEAR(position.y, 4.0f, 1e-4f);
  // The expected rotation is built like turn, in the same order, with both half angles negated.
  const NiQuaternion mirrored = NiQuaternion(std::cos(-halfZ), 0, 0, std::sin(-halfZ)) *
                                NiQuaternion(std::cos(-halfY), 0, std::sin(-halfY), 0);
  EXPECT_NEAR(std::fabs(rotation.m_fW * mirrored.m_fW + rotation.m_fX * mirrored.m_fX +
                        rotation.m_fY * mirrored.m_fY + rotation.m_fZ * mirrored.m_fZ),
              1.0f, 1e-5f);
  // Weight 0 is skipped by the motion but counts for the longest duration.
  std::vector<ClipMotionEntry> idle = {{&clip, &bound, 0.5f, 0.0f, false}};
  // No entry has any weight, so there is no motion to return. The position is reset to zero as
  // well; it held -10 from the mirrored clip.
  EXPECT_FALSE(EvaluateRootMotion(idle, 1.0f, position, rotation));
  EXPECT_EQ(position.x, 0.0f);
  // The duration is divided by the speed: 2.0 / 0.5 = 4.0.
  EXPECT_FLOAT_EQ(GetLongestClipDuration(idle), 4.0f);
  idle[0].m_speed = 0.0f;
  EXPECT_FLOAT_EQ(GetLongestClipDuration(idle), 2.0f) << "a zero speed leaves the duration undivided";
}

namespace {

// A clip data entry (the clip data files' six lines) with its events.
std::string AttackClipEntry(const char* name, const std::vector<std::string>& events) {
  // Every entry gets id 1, so all clips in the test below share the one bound animation written
  // for it.
  std::string text = std::string(name) + "\n1\n1.0\n0\n0\n" + std::to_string(events.size()) + "\n";
  for (const std::string& event : events) text += event + "\n";
  return text;
}

}  // namespace

TEST_F(AnimationSetDataTest, RacesMapTheirAttackAnimationsPerHandPairAndCheckTheirHitFrames) {
  // The first set asks only for right-hand type 1 and leaves the left hand open; the second asks
  // for type 6 in both hands.
  m_folder.Write("Meshes/AnimationSetDataSingleFile.txt",
                 "1\nDefaultMale.txt\n2\nOne.txt\nTwo.txt\n" +
                     SetBlock("V3", {}, {{"iRightHandType", 1, 1}}, {{"attackStart", {"SwordSwing"}}}, kThreeBindings) +
                     SetBlock("V3", {}, {{"iRightHandType", 6, 6}, {"iLeftHandType", 6, 6}},
                              {{"attackStart", {"GreatSwing", "BashGreat"}}}, kThreeBindings));
  m_folder.Write("Meshes/AnimationData/DirList.txt", "DefaultMale.txt\n");
  m_folder.Write("Meshes/AnimationData/DefaultMale.txt",
                 "0\n" + AttackClipEntry("SwordSwing", {"HitFrame:0.5", "weaponSwing:0.6", "AttackWinStart:0.4"}) +
                     AttackClipEntry("GreatSwing", {"HitFrame:0.5", "preHitFrame:0.3", "weaponLeftSwing:0.2",
                                                    "AttackWinStart:0.6", "AttackWinEnd:0.7"}) +
                     AttackClipEntry("BashGreat", {"HitFrame:0.5"}));
  m_folder.Write("Meshes/AnimationData/BoundAnims/Anims_DefaultMale.txt", "1\n1.0\n1\n1.0 20 4 8\n0\n");
  // One setting governs both loaders, and here they use different forms: the clip data is read
  // from its folder with the setting off, then the set data from the single file with it on.
  // Swapping these lines would send a loader to files that were not written.
  AnimationSettings::LoadCollatedAnimTextData()->SetBool(false);
  AnimationClipDataSingleton::Create();
  AnimationSettings::LoadCollatedAnimTextData()->SetBool(true);
  AnimationSetDataSingleton::Create();
  QRNRace race, other;
  for (QRNRace* r : {&race, &other}) {
    r->SetEditorID("Nord");
    r->SetFlags(r->GetFlags() & ~QRNForm::kFlagInitialized);
    // The model's file name, DefaultMale, is what ties a race to the project of that name in both
    // data sets. The two races use the same one so that they can share a map.
    r->GetBehaviorGraphModel(0).SetModelPath("Actors\\Character\\DefaultMale.hkx");
    // Must come before InitItem, after which the finished map is looked at.
    r->SetEquipTypeAllowed(3, false);
  }
  race.InitItem();
  const AttackAnimationArrayMap* map = race.GetAttackAnimationMap(0);
  ASSERT_NE(map, nullptr);
  // Sword in the right hand with every allowed one-handed left type (0-11 but 3 and the two-handed 5-7), and 6 with itself.
  EXPECT_EQ(map->GetAll().size(), 9u);
  // The nine pairs are 1 with 0, 1, 2, 4, 8, 9, 10 and 11, and 6 with 6. A key gives the right
  // hand first, then the left.
  ASSERT_NE(map->Find(AttackAnimationArrayMap::Key(1, 0)), nullptr);
  EXPECT_STREQ(map->Find(AttackAnimationArrayMap::Key(1, 11))->front().m_clips[0].c_str(), "SwordSwing");
  EXPECT_EQ(map->Find(AttackAnimationArrayMap::Key(1, 3)), nullptr) << "type 3 is not allowed";
  EXPECT_EQ(map->Find(AttackAnimationArrayMap::Key(1, 6)), nullptr) << "a two-handed type pairs only with itself";
  ASSERT_NE(map->Find(AttackAnimationArrayMap::Key(6, 6)), nullptr);
  // 5 could pair with itself, but no set accepts 5 in the right hand, so there is no entry.
  EXPECT_EQ(map->Find(AttackAnimationArrayMap::Key(5, 5)), nullptr);
  // SwordSwing breaks three rules; GreatSwing none; BashGreat is not checked.
  const char* expected[] = {"Animation 'SwordSwing' on race 'Nord' has no preHitFrame event",
                            "Animation 'SwordSwing' on race 'Nord' has weaponSwing/weaponLeftSwing event that occurs after the HitFrame",
                            "Animation 'SwordSwing' on race 'Nord' has AttackWinStart before the HitFrame",
                            "Animation 'SwordSwing' on race 'Nord' has AttackWinStart, but no AttackWinEnd event"};
  // HitFrame is at 0.5, so weaponSwing at 0.6 is late and AttackWinStart at 0.4 is early;
  // preHitFrame and AttackWinEnd are absent. Each warning comes once although the clip serves
  // eight hand pairs.
  for (const char* text : expected) EXPECT_EQ(m_messages->CountWarnings(text), 1) << text;
  EXPECT_EQ(m_messages->CountWarnings("GreatSwing"), 0);
  // BashGreat has no preHitFrame either, so its silence shows that it was passed over, not that it
  // met the rules.
  EXPECT_EQ(m_messages->CountWarnings("BashGreat"), 0);
  other.InitItem();
  // Compares pointers: the second race gets the very same map, not an equal copy.
  EXPECT_EQ(other.GetAttackAnimationMap(0), map) << "races of one project share its map";
  // The fixture would destroy only the set data singleton. The clip data and the cached maps
  // belong to this test, which has to clear them so that a later test does not meet maps built
  // from these files.
  AnimationSetDataSingleton::Destroy();
  AnimationClipDataSingleton::Destroy();
  AttackAnimationArrayMap::ClearCache();
}
