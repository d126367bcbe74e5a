// Fragment records and the five kinds of a form's fragment data: code access,
// equality and distinctness, narrowing, retargeted copies and validation.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Mondrel/Script/Fragments/PackageFragmentData.h"
#include "Mondrel/Script/Fragments/PerkFragmentData.h"
#include "Mondrel/Script/Fragments/QuestFragmentData.h"
#include "Mondrel/Script/Fragments/SceneFragmentData.h"
#include "Mondrel/Script/Fragments/TopicInfoFragmentData.h"

using MRScript::FragmentScriptInfo;
using namespace MRScript::FragmentSystem;

namespace {

// A present fragment of script "QF_Old" whose code was read.
FragmentScriptInfo::Pointer Loaded(const char* function, const char* script = "QF_Old") {
  FragmentScriptInfo::Pointer fragment(new FragmentScriptInfo(script, function, true));
  // The constructor leaves sourceLoaded at 0 even for a present fragment, so it is raised by hand;
  // without it the cases below that expect Validate to succeed would fail.
  fragment->sourceLoaded = 1;
  fragment->code = std::string("; ") + function;
  return fragment;
}

// Has a name but no code. AreDistinct sets it apart from a loaded fragment of the same name, which
// is why a topic with Fragment_0 and a placeholder Fragment_0 validates.
FragmentScriptInfo::Pointer Placeholder(const char* function) {
  return FragmentScriptInfo::Pointer(new FragmentScriptInfo("QF_Old", function, false));
}

FragmentScriptInfo::Pointer Unloaded(const char* function) {
  FragmentScriptInfo::Pointer fragment(new FragmentScriptInfo("QF_Old", function, true));
  // Code is filled in while sourceLoaded stays 0, so a refusal by Validate comes from the flag and
  // not from an empty text.
  fragment->code = "; missing";
  return fragment;
}

}  // namespace

TEST(FragmentScriptInfo, CodeIsKeptOnlyForPresentFragmentsAndNamesCompareIgnoringCase) {
  FragmentScriptInfo placeholder("PF_A", "Fragment_0", false);
  std::string code = "unchanged";
  // On failure GetCode must leave its argument alone, so a caller's earlier text survives; the
  // check of code further down depends on it.
  EXPECT_FALSE(placeholder.GetCode(code));
  placeholder.SetCode("x");
  EXPECT_EQ(code, "unchanged");
  EXPECT_EQ(placeholder.code, "");

  FragmentScriptInfo present("PF_A", "Fragment_0", true);
  EXPECT_EQ(present.sourceLoaded, 0);
  present.SetCode("Debug.Trace(\"x\")");
  ASSERT_TRUE(present.GetCode(code));
  EXPECT_EQ(code, "Debug.Trace(\"x\")");

  // Script name, function name and code each differ from present in letter case alone, and Equals
  // must still hold.
  FragmentScriptInfo other("pf_a", "FRAGMENT_0", true);
  other.code = "debug.trace(\"X\")";
  EXPECT_TRUE(present.Equals(other));
  other.autoCastType = "Actor";
  EXPECT_FALSE(present.Equals(other));
  EXPECT_FALSE(placeholder.Equals(placeholder));  // a placeholder equals nothing

  // A copy starts its own count.
  FragmentScriptInfo::Pointer held(new FragmentScriptInfo(present));
  EXPECT_EQ(held->GetRefCount(), 1u);
  EXPECT_EQ(held->code, present.code);

  struct Case {
    FragmentScriptInfo::Pointer a;
    FragmentScriptInfo::Pointer b;
    bool distinct;
  };
  // Only the first row counts as a clash: the same script and the same function, whatever the
  // case. A different script with the same function is distinct, and so is a loaded fragment
  // paired with a placeholder or an empty pointer, so a caller need not check the second one for
  // null.
  const Case cases[] = {
      {Loaded("Fragment_0"), Loaded("fragment_0"), false},
      {Loaded("Fragment_0"), Loaded("Fragment_1"), true},
      {Loaded("Fragment_0"), Loaded("Fragment_0", "QF_Other"), true},
      {Loaded("Fragment_0"), Placeholder("Fragment_0"), true},
      {Loaded("Fragment_0"), FragmentScriptInfo::Pointer(), true},
  };
  for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
    EXPECT_EQ(FragmentScriptInfo::AreDistinct(cases[i].a, cases[i].b), cases[i].distinct) << i;
  }
}

TEST(FragmentData, NarrowingAnswersOnlyTheKindOfTheFormType) {
  BaseObjectFragmentData::Pointer data(new SceneFragmentData());
  EXPECT_EQ(data->GetFormType(), 122u);
  QXTSmartPointer<SceneFragmentData> scene;
  NarrowTo(data, scene);
  EXPECT_EQ(scene.Get(), data.Get());
  EXPECT_EQ(data->GetRefCount(), 2u);
  // quest starts with an object of its own so that a refused narrowing is seen to empty the target
  // and not merely leave it as it was.
  QXTSmartPointer<QuestFragmentData> quest(new QuestFragmentData());
  NarrowTo(data, quest);  // the previous target is released
  EXPECT_FALSE(quest);
  const uint32_t types[] = {TopicInfoFragmentData::kFormType, QuestFragmentData::kFormType,
                            PackageFragmentData::kFormType, PerkFragmentData::kFormType};
  EXPECT_EQ(std::vector<uint32_t>(std::begin(types), std::end(types)), (std::vector<uint32_t>{76, 77, 79, 92}));
}

// Copying follows two rules. A single pointer such as end is overwritten only when the source has
// one, while a table is replaced whole, so entries only the target had are gone. In both cases the
// copies carry the target's scriptName, which therefore has to be set before CopyFrom is called.
TEST(FragmentData, CopyFromTakesRetargetedCopiesOfTheSameKindOnly) {
  TopicInfoFragmentData source;
  source.scriptName = "TIF_Old";
  source.nextFragmentIndex = 5;
  source.begin = Loaded("Fragment_0");
  TopicInfoFragmentData target;
  target.scriptName = "TIF_New";
  const FragmentScriptInfo::Pointer keptEnd = Loaded("Fragment_3", "TIF_New");
  target.end = keptEnd;
  // begin goes over as a new record named TIF_New, while the source's record keeps QF_Old; sharing
  // the pointer would rename the source's fragment too.
  target.CopyFrom(source);
  EXPECT_EQ(target.nextFragmentIndex, 5u);
  ASSERT_TRUE(target.begin);
  EXPECT_NE(target.begin.Get(), source.begin.Get());  // a new record
  EXPECT_EQ(target.begin->scriptName, "TIF_New");
  EXPECT_EQ(source.begin->scriptName, "QF_Old");
  EXPECT_EQ(target.end.Get(), keptEnd.Get());  // the source had no end

  // Another kind changes nothing, not even the next index.
  QuestFragmentData quest;
  // A value other than 0 makes a wrongly taken index visible, since scene's own is 0.
  quest.nextFragmentIndex = 9;
  SceneFragmentData scene;
  scene.CopyFrom(quest);
  EXPECT_EQ(scene.nextFragmentIndex, 0u);

  // Tables are replaced, in the other's order, by retargeted copies.
  QuestFragmentData from;
  from.aliasTypes.Set("Alias_SampleHero", "ReferenceAlias");
  StageFragments::Pointer stage(new StageFragments());
  // Keys go in as 2, then 0, so that the copy can be told from one sorted by key.
  stage->logEntries.Set(2, Loaded("Fragment_2"));
  stage->logEntries.Set(0, Loaded("Fragment_0"));
  from.stages.Set(30, stage);
  quest.scriptName = "QF_New";
  // Stage 99 exists in the target only; the count of 1 after the copy proves it was dropped and
  // not merged with stage 30.
  quest.stages.Set(99, StageFragments::Pointer(new StageFragments()));
  quest.CopyFrom(from);
  ASSERT_EQ(quest.stages.GetCount(), 1u);
  const StageFragments::Pointer* copied = quest.stages.Find(30);
  ASSERT_TRUE(copied != nullptr && *copied);
  // The stage object itself is new as well, so a later change to one quest's log entries does not
  // reach the other.
  EXPECT_NE(copied->Get(), stage.Get());
  std::vector<uint32_t> order;
  for (const auto& [entry, fragment] : (*copied)->logEntries) {
    order.push_back(entry);
    EXPECT_EQ(fragment->scriptName, "QF_New");
  }
  EXPECT_EQ(order, (std::vector<uint32_t>{2, 0}));
  ASSERT_NE(quest.aliasTypes.Find("Alias_SampleHero"), nullptr);
  EXPECT_EQ(*quest.aliasTypes.Find("Alias_SampleHero"), "ReferenceAlias");

  SceneFragmentData sceneFrom;
  PhaseFragments::Pointer phase(new PhaseFragments());
  phase->begin = Loaded("Fragment_1");
  sceneFrom.phases.Set(4, phase);
  sceneFrom.actions.Set(7, Loaded("Fragment_2"));
  scene.scriptName = "SF_New";
  scene.CopyFrom(sceneFrom);
  ASSERT_NE(scene.phases.Find(4), nullptr);
  EXPECT_EQ((*scene.phases.Find(4))->begin->scriptName, "SF_New");
  EXPECT_FALSE((*scene.phases.Find(4))->end);
  EXPECT_EQ((*scene.actions.Find(7))->scriptName, "SF_New");

  PerkFragmentData perkFrom;
  perkFrom.entryPoints.Set(11, Loaded("Fragment_0"));
  PerkFragmentData perk;
  perk.scriptName = "PRKF_New";
  perk.entryPoints.Set(3, Loaded("Fragment_9"));
  perk.CopyFrom(perkFrom);
  ASSERT_EQ(perk.entryPoints.GetCount(), 1u);
  EXPECT_EQ((*perk.entryPoints.Find(11))->scriptName, "PRKF_New");
}

// A form validates when its present fragments have been read and no two of them name the same
// function of one script. Empty pointers and placeholders do not count against it. The clash may
// lie between two fields, two table entries, two stages, or a phase and an action.
TEST(FragmentData, ValidationNeedsReadCodeAndDistinctFunctions) {
  using Make = std::function<BaseObjectFragmentData*()>;
  // The builders return bare pointers to new objects; the smart pointer in the loop at the end
  // takes each over, so a builder's result must not be dropped.
  const auto topic = [](FragmentScriptInfo::Pointer b, FragmentScriptInfo::Pointer e) {
    auto* data = new TopicInfoFragmentData();
    data->begin = b;
    data->end = e;
    return data;
  };
  const auto package = [](FragmentScriptInfo::Pointer b, FragmentScriptInfo::Pointer e,
                          FragmentScriptInfo::Pointer c) {
    auto* data = new PackageFragmentData();
    data->begin = b;
    data->end = e;
    data->change = c;
    return data;
  };
  const auto perk = [](std::vector<FragmentScriptInfo::Pointer> fragments) {
    auto* data = new PerkFragmentData();
    // Keys are the positions 0, 1 and so on, so two entries never replace each other and a clash
    // can come from the function alone.
    for (size_t i = 0; i < fragments.size(); ++i) data->entryPoints.Set(uint32_t(i), fragments[i]);
    return data;
  };
  const auto scenePhase = [](FragmentScriptInfo::Pointer b, FragmentScriptInfo::Pointer e,
                             FragmentScriptInfo::Pointer action) {
    auto* data = new SceneFragmentData();
    PhaseFragments::Pointer phase(new PhaseFragments());
    phase->begin = b;
    phase->end = e;
    data->phases.Set(0, phase);
    // Set even when action is null, so Validate also meets a table entry holding an empty pointer.
    data->actions.Set(3, action);
    return data;
  };
  const auto quest = [](FragmentScriptInfo::Pointer first, FragmentScriptInfo::Pointer second) {
    auto* data = new QuestFragmentData();
    for (uint32_t i = 0; i < 2; ++i) {
      StageFragments::Pointer stage(new StageFragments());
      stage->logEntries.Set(0, i == 0 ? first : second);
      // Stages 0 and 10 each hold one log entry with number 0, so a clash is one between stages.
      data->stages.Set(10 * i, stage);
    }
    return data;
  };
  struct Case {
    const char* what;
    Make make;
    bool valid;
  };
  const Case cases[] = {
      {"topic, two functions", [&] { return topic(Loaded("Fragment_0"), Loaded("Fragment_1")); }, true},
      {"topic, one function twice", [&] { return topic(Loaded("Fragment_0"), Loaded("Fragment_0")); }, false},
      {"topic, twice but one placeholder", [&] { return topic(Loaded("Fragment_0"), Placeholder("Fragment_0")); },
       true},
      {"topic, code not read", [&] { return topic(Unloaded("Fragment_0"), nullptr); }, false},
      {"package, end and change alike",
       [&] { return package(Loaded("Fragment_0"), Loaded("Fragment_1"), Loaded("fragment_1")); }, false},
      {"package, code not read", [&] { return package(nullptr, nullptr, Unloaded("Fragment_2")); }, false},
      {"package, all apart",
       [&] { return package(Loaded("Fragment_0"), Loaded("Fragment_1"), Loaded("Fragment_2")); }, true},
      {"perk, keys apart", [&] { return perk({Loaded("Fragment_0"), Loaded("Fragment_1")}); }, true},
      {"perk, one function twice", [&] { return perk({Loaded("Fragment_0"), Loaded("FRAGMENT_0")}); }, false},
      {"perk, code not read", [&] { return perk({Unloaded("Fragment_0")}); }, false},
      {"scene, phase begin is its end",
       [&] { return scenePhase(Loaded("Fragment_0"), Loaded("Fragment_0"), nullptr); }, false},
      {"scene, phase shares an action's function",
       [&] { return scenePhase(Loaded("Fragment_0"), nullptr, Loaded("Fragment_0")); }, false},
      {"scene, phase code not read", [&] { return scenePhase(nullptr, Unloaded("Fragment_1"), nullptr); }, false},
      {"scene, all apart", [&] { return scenePhase(Loaded("Fragment_0"), Loaded("Fragment_1"), Loaded("Fragment_2")); },
       true},
      {"quest, stages share a function", [&] { return quest(Loaded("Fragment_0"), Loaded("Fragment_0")); }, false},
      {"quest, code not read", [&] { return quest(Loaded("Fragment_0"), Unloaded("Fragment_1")); }, false},
      {"quest, apart", [&] { return quest(Loaded("Fragment_0"), Loaded("Fragment_1")); }, true},
  };
  for (const Case& c : cases) {
    BaseObjectFragmentData::Pointer data(c.make());
    EXPECT_EQ(data->Validate(), c.valid) << c.what;
  }
}
