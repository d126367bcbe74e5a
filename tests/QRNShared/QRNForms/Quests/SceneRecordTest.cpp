// Scenes: the SCEN record with its phases, actors and actions saved back
// byte for byte in both byte orders, the odd records a reader meets, the
// resolution against the parent quest after loading, overlapping actions,
// inserted phases, new actors and new actions.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/FileIO/QRNLoadContext.h"
#include "QRNShared/QRNFileTestSupport.h"
#include "QRNShared/QRNForms/Dialogue/DanglingDialogueCheck.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopic.h"
#include "QRNShared/QRNForms/Dialogue/VLTDialogueBranch.h"
#include "QRNShared/QRNForms/FormOperationsTestSupport.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"
#include "QRNShared/QRNForms/Quests/VLTRefAlias.h"
#include "QRNShared/QRNForms/Quests/VLTScene.h"
#include "QRNShared/QRNForms/Quests/VLTSceneActionDialogue.h"
#include "QRNShared/QRNForms/Quests/VLTSceneActionPackage.h"
#include "QRNShared/QRNForms/Quests/VLTSceneActionTimer.h"
#include "QRNShared/QRNForms/World/WorldFormRecordSupport.h"
#include "QRNShared/RecordsTestSupport.h"

namespace {

// Builds SCEN records as byte strings, loads them into scenes and checks what the scenes hold,
// save and report. The small builders below nest: words make sub-records, these make phases,
// actors and actions, and SceneRecord joins them in the order the scene saves them. Reading alone
// leaves form and alias IDs as they are; SceneWorld adds a quest, a topic and packages, and
// InitItem then resolves the scene against them. SceneCopyWorld builds its scene by hand instead,
// for copying to a working scene and back. The last tests cover the passes over all loaded scenes
// and dialogue, and the quest's own hold on its scenes.
std::string Z(const std::string& text) { return text + std::string(1, '\0'); }
std::string Word(bool big, uint32_t value) { return Layout(big).U32(value).Get(); }
// The float's bits travel as a 32-bit word, so they follow the chosen byte order just as integers
// do.
std::string Float(bool big, float value) { return Word(big, record_test::FloatBits(value)); }

// GetIsID (72) == 1 of form, running on the subject.
std::string IsIDItem(bool big, uint32_t form) {
  // The item is 32 bytes long: 4 raw, 4 for the float, two 16-bit words, the form ID, three zero
  // words and the closing word of all ones.
  return Layout(big)
      .Raw(std::string(4, '\0')).U32(record_test::FloatBits(1.0f)).U16(72).U16(0).U32(form).U32(0).U32(0).U32(0)
      .U32(0xFFFFFFFFu)
      .Get();
}

std::string Ctda(bool big, uint32_t form) { return Layout(big).Chunk("CTDA", IsIDItem(big, form)).Get(); }

// The conditions carry no mark of their own; their place decides. Those before the first NEXT are
// start conditions, those between the two are completion conditions. An empty HNAM both opens and
// closes the phase.
std::string Phase(bool big, const char* name, const std::string& start, const std::string& completion, uint32_t width) {
  return Layout(big)
      .Chunk("HNAM", "").Chunk("NAM0", Z(name)).Raw(start).Chunk("NEXT", "").Raw(completion).Chunk("NEXT", "")
      .Chunk("WNAM", Word(big, width)).Chunk("HNAM", "")
      .Get();
}

// The part common to the action kinds, opened by an ANAM that holds the kind. The empty ANAM that
// closes an action is left to the callers, because each kind puts its own sub-records in between.
std::string ActionBase(bool big, uint16_t kind, const char* name, uint32_t actor, uint32_t index, uint32_t flags,
                       uint32_t start, uint32_t end) {
  Layout out(big);
  out.Chunk("ANAM", Layout(big).U16(kind).Get()).Chunk("NAM0", Z(name)).Chunk("ALID", Word(big, actor));
  out.Chunk("INAM", Word(big, index));
  // The saver leaves FNAM out when no flag is set, so the expected bytes must do the same.
  if (flags != 0) out.Chunk("FNAM", Word(big, flags));
  return out.Chunk("SNAM", Word(big, start)).Chunk("ENAM", Word(big, end)).Get();
}

// The flags are fixed at 0x8000, which the loaded action reads back as FacesTarget. A head track
// of all ones is -1, meaning no alias.
std::string Dialogue(bool big, uint32_t actor, uint32_t index, uint32_t start, uint32_t end, uint32_t topic,
                     uint32_t headTrack = 0xFFFFFFFFu) {
  return ActionBase(big, 0, "", actor, index, 0x8000, start, end) +
         Layout(big)
             .Chunk("DATA", Word(big, topic)).Chunk("HTID", Word(big, headTrack)).Chunk("DMAX", Float(big, 10.0f))
             .Chunk("DMIN", Float(big, 1.0f)).Chunk("DEMO", Word(big, 5)).Chunk("DEVA", Word(big, 50)).Chunk("ANAM", "")
             .Get();
}

// One PNAM for each package, in list order. The scene's tail uses PNAM too, for its quest, so the
// closing ANAM has to come before it.
std::string Packages(bool big, uint32_t actor, uint32_t index, uint32_t start, uint32_t end,
                     const std::vector<uint32_t>& packages) {
  Layout out(big);
  out.Raw(ActionBase(big, 1, "Go", actor, index, 0, start, end));
  for (uint32_t package : packages) out.Chunk("PNAM", Word(big, package));
  return out.Chunk("ANAM", "").Get();
}

// A timer occupies a single phase, so the same number is written as start and end.
std::string Timer(bool big, uint32_t actor, uint32_t index, uint32_t phase, float seconds) {
  return ActionBase(big, 2, "", actor, index, 0, phase, phase) +
         Layout(big).Chunk("SNAM", Float(big, seconds)).Chunk("ANAM", "").Get();
}

// The behaviors word holds two bits for each event. In 0x1A (binary 01 10 10) the lowest pair is
// death with 2 and the next is combat with 2.
std::string Actor(bool big, uint32_t alias, uint32_t flags, uint32_t behaviors) {
  return Layout(big).Chunk("ALID", Word(big, alias)).Chunk("LNAM", Word(big, flags)).Chunk("DNAM", Word(big, behaviors)).Get();
}

// The tail the scene writes after its actions.
std::string Tail(bool big, uint32_t quest, uint32_t nextIndex, const std::string& conditions = "") {
  // INAM holds the last action index given out, not the next free one: the sample scene numbers
  // its actions 1 to 3 and writes 3. VNAM holds the scene's default behaviors, of which the second
  // word is the one for combat.
  return Layout(big)
      .Chunk("PNAM", Word(big, quest)).Chunk("INAM", Word(big, nextIndex))
      .Chunk("VNAM", Layout(big).U32(3).U32(1).U32(3).U32(3).Get()).Raw(conditions)
      .Get();
}

// A scene as the editor writes it: two phases (the second with completion
// conditions), two actors, a dialogue, a package and a timer action.
std::string SceneRecord(bool big) {
  // The order of the chunks matters as much as their content, since the saved bytes are compared
  // with this whole string. The form IDs need no forms behind them as long as the scene is only
  // read and saved.
  return Layout(big)
      .Chunk("EDID", Z("SampleScene")).Chunk("FNAM", Word(big, 0x11))
      .Raw(Phase(big, "Greeting", "", "", 200))
      .Raw(Phase(big, "Parting", Ctda(big, 0x901), Ctda(big, 0x902), 320))
      .Raw(Actor(big, 1, 0, 0x1A)).Raw(Actor(big, 2, 2, 0x05))
      .Raw(Dialogue(big, 1, 1, 0, 0, 0x830)).Raw(Packages(big, 1, 2, 0, 1, {0x840, 0x841})).Raw(Timer(big, 2, 3, 1, 2.5f))
      .Raw(Tail(big, 0x810, 3, Ctda(big, 0x903)))
      .Get();
}

// The parameter is the builders' big flag: true for big-endian records.
class SceneRecords : public ::testing::TestWithParam<bool> {};

}  // namespace

// InitItem is not called here, so IDs such as 0x830 or 0x901 must come through unresolved and
// unchanged. The checks between loading and saving make sure that the values really reached the
// scene's fields, which equal bytes alone would not show.
TEST_P(SceneRecords, ASceneSavesItsPhasesActorsAndActionsBackByteForByte) {
  const bool big = GetParam();
  const std::string in = SceneRecord(big);
  VLTScene scene;
  ASSERT_TRUE(world_record_test::LoadOneRecord("SCEN", in, scene, big));
  ASSERT_EQ(scene.GetPhaseCount(), 2u);
  EXPECT_EQ(scene.GetPhaseAt(1)->GetName(), "Parting");
  EXPECT_EQ(scene.GetPhaseAt(1)->GetIndex(), 1);
  EXPECT_EQ(scene.GetPhaseAt(1)->GetCompletionConditions().GetCount(), 1u);
  ASSERT_EQ(scene.GetActorCount(), 2u);
  EXPECT_EQ(scene.GetActorFlagsAt(1), 2u);
  ASSERT_EQ(scene.GetActionCount(), 3u);
  const auto* timer = dynamic_cast<const VLTSceneActionTimer*>(scene.GetActionAt(2));
  ASSERT_NE(timer, nullptr);
  EXPECT_EQ(timer->GetStartPhase(), 1);  // the first SNAM is the phase, the second the seconds
  EXPECT_EQ(timer->GetSeconds(), 2.5f);
  EXPECT_EQ(scene.GetActionAt(0)->GetIndex(), 1u);
  EXPECT_TRUE(scene.GetActionAt(0)->FacesTarget());
  // The 1 comes from the second VNAM word in Tail; the other three are 3, so a shifted read would
  // show.
  EXPECT_EQ(scene.GetDefaultBehavior(VLTScene::kCombat), 1u);
  const std::string saved = world_record_test::SavedSubRecords(scene, big);
  // The strings hold binary data with zero bytes, so they are compared as a whole and a failure
  // prints only where they first differ.
  EXPECT_TRUE(saved == in) << FirstDifference(saved, in);
}

INSTANTIATE_TEST_SUITE_P(BothByteOrders, SceneRecords, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           // The returned text becomes part of the test's name, so it must be
                           // unique and consist of letters and digits.
                           return info.param ? "BigEndian" : "LittleEndian";
                         });

// Each case loads a body behind a plain EDID into a new scene and then runs its own check. Loading
// must succeed for each of them: odd content costs the part it belongs to, not the record.
TEST(SceneRecordReading, OddRecordsLoadWhatTheyHoldAndDropWhatIsCutOrUnknown) {
  struct Case {
    const char* name;
    std::string body;
    std::function<void(VLTScene&)> check;
  };
  // Passed as the builders' big flag, so false asks for little-endian words.
  const bool le = false;
  const Case cases[] = {
      {"actors without LNAM and DNAM, and words past the actors",
       Layout().Chunk("ALID", Word(le, 1)).Chunk("ALID", Word(le, 2)).Chunk("LNAM", Word(le, 1)).Chunk("DNAM", Word(le, 5))
           .Chunk("LNAM", Word(le, 9)).Chunk("DNAM", Word(le, 9)).Chunk("LNAM", Word(le, 9)).Chunk("DNAM", Word(le, 9))
           .Get(),
       [](VLTScene& s) {
         // LNAM and DNAM are counted on their own and not tied to the ALID before them. The first
         // pair (1, 5) goes to actor 1 though it follows actor 2, the second (9, 9) to actor 2,
         // and the third finds no actor and is dropped.
         ASSERT_EQ(s.GetActorCount(), 2u);
         EXPECT_EQ(s.GetActorFlagsAt(0), 1u);
         EXPECT_EQ(s.GetActorBehaviorsAt(0), 5u);
         EXPECT_EQ(s.GetActorFlagsAt(1), 9u);
         EXPECT_EQ(s.GetActorBehaviorsAt(1), 9u);
       }},
      {"an actor without words keeps the new actor's",
       Layout().Chunk("ALID", Word(le, 4)).Get(),
       [](VLTScene& s) {
         ASSERT_EQ(s.GetActorCount(), 1u);
         EXPECT_EQ(s.GetActorFlagsAt(0), 0u);
         EXPECT_EQ(s.GetActorBehaviorsAt(0), VLTScene::kNewActorBehaviors);
       }},
      {"an unknown action kind is passed over with its sub-records",
       ActionBase(le, 7, "", 1, 5, 0x40, 0, 0) + Layout().Chunk("ANAM", "").Get() + Timer(le, 1, 6, 0, 1.0f) +
           Layout().Chunk("FNAM", Word(le, 0x4)).Get(),
       [](VLTScene& s) {
         // The reader must skip to the action's closing ANAM. Stopping earlier would let its ALID
         // pass for an actor of the scene and its FNAM 0x40 for scene flags; instead there are no
         // actors and the flags are the 0x4 that follows.
         ASSERT_EQ(s.GetActionCount(), 1u);
         EXPECT_EQ(s.GetActionAt(0)->GetIndex(), 6u);
         EXPECT_EQ(s.GetActorCount(), 0u);
         EXPECT_EQ(s.GetSceneFlags(), 0x4u);
       }},
      {"an action whose base part meets a foreign sub-record is discarded",
       Layout().Chunk("ANAM", Layout().U16(2).Get()).Chunk("NAM0", Z("")).Chunk("XNAM", "").Chunk("ANAM", "").Get() +
           Timer(le, 1, 6, 0, 1.0f),
       [](VLTScene& s) {
         // The discarded action must still be read up to its empty ANAM, or the timer behind it
         // would be lost as well.
         ASSERT_EQ(s.GetActionCount(), 1u);
         EXPECT_EQ(s.GetActionAt(0)->GetIndex(), 6u);
       }},
      {"an action without an index takes the next one without altering the scene",
       Layout().Chunk("INAM", Word(le, 4)).Get() + Timer(le, 1, 0, 0, 1.0f),
       [](VLTScene& s) {
         // Index 0 means none. INAM says 4 was the last one given, so the action gets 5. Unlike
         // AddAction on a scene being edited, this repair during loading does not mark the scene
         // altered.
         ASSERT_EQ(s.GetActionCount(), 1u);
         EXPECT_EQ(s.GetActionAt(0)->GetIndex(), 5u);
         EXPECT_FALSE(s.IsAltered());
       }},
      {"an action cut by the record's end", ActionBase(le, 0, "", 1, 5, 0, 0, 0) + Layout().Chunk("DATA", Word(le, 1)).Get(),
       [](VLTScene& s) { EXPECT_EQ(s.GetActionCount(), 0u); }},
      {"an unclosed phase", Layout().Chunk("HNAM", "").Chunk("NAM0", Z("Open")).Chunk("NEXT", "").Get(),
       [](VLTScene& s) { EXPECT_EQ(s.GetPhaseCount(), 0u); }},
      {"a phase without WNAM, conditions after the second NEXT",
       Layout().Chunk("HNAM", "").Chunk("NAM0", Z("")).Chunk("NEXT", "").Chunk("NEXT", "").Raw(Ctda(le, 1))
           .Chunk("HNAM", "").Get(),
       [](VLTScene& s) {
         // A second NEXT does not end the completion conditions, only the closing HNAM does, so
         // the late CTDA still counts as one of them. The width falls back to its default.
         ASSERT_EQ(s.GetPhaseCount(), 1u);
         EXPECT_EQ(s.GetPhaseAt(0)->GetWidth(), VLTScenePhase::kDefaultWidth);
         EXPECT_EQ(s.GetPhaseAt(0)->GetCompletionConditions().GetCount(), 1u);
         EXPECT_EQ(s.GetPhaseAt(0)->GetStartConditions().GetCount(), 0u);
       }},
      {"FNAM 0 and an empty NAM0 read back as no flags and no name", Packages(le, 1, 4, 0, 0, {}),
       [](VLTScene& s) {
         // Packages passes flags 0, for which ActionBase writes no FNAM, so the 0 read here stands
         // for a sub-record that is absent.
         ASSERT_EQ(s.GetActionCount(), 1u);
         EXPECT_EQ(s.GetActionAt(0)->GetFlags(), 0u);
         EXPECT_EQ(s.GetActionAt(0)->GetName(), "Go");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VLTScene scene;
    ASSERT_TRUE(world_record_test::LoadOneRecord("SCEN", Layout().Chunk("EDID", Z("S")).Get() + c.body, scene));
    c.check(scene);
  }
}

// The action is never given a name or flags. The bytes searched for come from Timer, whose NAM0 is
// a single zero byte and which has no FNAM.
TEST(SceneRecordReading, AnEmptyNameAndNoFlagsWriteOneZeroByteAndNoFNAM) {
  auto* action = new VLTSceneActionTimer();
  action->SetIndex(1);
  action->SetActorAlias(1);
  VLTScene scene;
  // The scene takes ownership of the action, so nothing here deletes it.
  scene.AddAction(action);
  const std::string saved = world_record_test::SavedSubRecords(scene);
  EXPECT_NE(saved.find(Timer(false, 1, 1, 0, 0.0f)), std::string::npos);
  VLTSceneActionTimer unnamed;
  unnamed.SetIndex(1);
  unnamed.SetActorAlias(1);
  // One action belongs to a scene and the other to none, so the comparison must look at the
  // content and leave the owner out.
  EXPECT_FALSE(unnamed.IsDifferent(*action));
}

namespace {

// A quest 0x810 with reference aliases 1 and 2, a topic 0x830, packages
// 0x840 to 0x842 and a statue 0x850, for scenes to resolve against.
struct SceneWorld {
  // Declared before the handler, so it is built first and destroyed last and catches the reports
  // made while the forms are set up and cleared.
  ReportCapture capture;
  HandlerTestScope handler{0x1000};
  QRNQuest* quest = new QRNQuest();
  QRNTopic* topic = new QRNTopic();

  // Each form has its ID before it is handed to the handler, which owns it from then on. The
  // aliases must be there before a scene is initialised, because the scene's actors are looked up
  // among them.
  SceneWorld() {
    quest->SetFormID(0x810, false);
    quest->SetEditorID("SampleQUST");
    quest->AddAlias(new VLTRefAlias(quest, 1));
    quest->AddAlias(new VLTRefAlias(quest, 2));
    handler->AddForm(quest);
    topic->SetFormID(0x830, false);
    handler->AddForm(topic);
    for (uint32_t id = 0x840; id <= 0x842; ++id) Add(handler->CreateFormByType(kFormTypePACK), id);
    Add(handler->CreateFormByType(kFormTypeSTAT), 0x850);
  }
  ~SceneWorld() {
    handler->ClearData();
    // This pointer is static and outlives the world, so it is reset once the topics are gone;
    // otherwise a later test could start with a pointer to a deleted one.
    QRNLoadContext::s_currentTopic = nullptr;
  }
  void Add(QRNForm* form, uint32_t id) {
    form->SetFormID(id, false);
    handler->AddForm(form);
  }
  // A scene loaded from body and initialised (owned by the data handler).
  VLTScene* Loaded(const std::string& body) {
    auto* scene = new VLTScene();
    // An EXPECT and not an ASSERT, because ASSERT returns without a value and this function has to
    // return the scene.
    EXPECT_TRUE(world_record_test::LoadOneRecord("SCEN", Layout().Chunk("EDID", Z("S")).Get() + body, *scene));
    scene->SetFormID(0x8F0, false);
    handler->AddForm(scene);
    // Comes last: the references are resolved through the handler, and the warnings print the
    // scene's ID, which LoadOneRecord is not given.
    scene->InitItem();
    return scene;
  }
};

}  // namespace

// Each case lists the reports it must cause, and the check then looks at what is left of the
// scene. Aliases other than 1 and 2 and IDs outside the world's few forms stand for missing ones.
TEST(SceneInitialisation, ScenesResolveAgainstTheirQuestAndDropWhatItLacks) {
  struct Case {
    const char* name;
    std::string body;
    std::vector<std::string> warnings;
    std::function<void(VLTScene&, SceneWorld&)> check;
  };
  const bool le = false;
  const std::string phase = Phase(le, "P", "", "", 200);
  const Case cases[] = {
      {"PNAM 0 strips all but the conditions",
       phase + Actor(le, 1, 0, 0) + Timer(le, 1, 1, 0, 1.0f) + Tail(le, 0, 1, Ctda(le, 0x850)),
       {"Could not find parent quest 00000000 on scene 'S' 000008F0. Scene data will be stripped."},
       [](VLTScene& s, SceneWorld&) {
         // The counts are unsigned, so a sum of 0 means that each of them is 0.
         EXPECT_EQ(s.GetPhaseCount() + s.GetActorCount() + s.GetActionCount(), 0u);
         EXPECT_EQ(s.GetParentQuest(), nullptr);
         EXPECT_EQ(s.GetConditions().GetCount(), 1u);
       }},
      {"a parent that is no quest strips it too", phase + Actor(le, 1, 0, 0) + Tail(le, 0x850, 0),
       {"Could not find parent quest 00000850 on scene 'S' 000008F0. Scene data will be stripped."},
       [](VLTScene& s, SceneWorld&) { EXPECT_EQ(s.GetPhaseCount() + s.GetActorCount(), 0u); }},
      {"an unresolved actor takes its words with it", Actor(le, 7, 1, 0x3) + Actor(le, 2, 2, 0x5) + Tail(le, 0x810, 0),
       {"Could not find alias 7 on scene 'S' (000008F0). Actor will be removed."},
       [](VLTScene& s, SceneWorld& w) {
         // Flags and behaviors are kept by position. If only the alias were removed, actor 2 would
         // take over the words of actor 7, 1 and 3 in place of 2 and 5.
         ASSERT_EQ(s.GetActorCount(), 1u);
         EXPECT_EQ(s.GetActorAt(0), 2);
         EXPECT_EQ(s.GetActorFlagsAt(0), 2u);
         EXPECT_EQ(s.GetActorBehaviorsAt(0), 5u);
         EXPECT_EQ(s.GetParentQuest(), w.quest);
         EXPECT_EQ(w.quest->GetFirstScene(), &s);
       }},
      {"an action whose actor is missing leaves, its topic kept", Dialogue(le, 9, 1, 0, 0, 0x830) + Tail(le, 0x810, 1),
       {"Could not find alias 9 on scene action for scene 'S' (000008F0).",
        "Could not find alias -1 for action 0 on scene 'S' (000008F0). Action will be removed."},
       [](VLTScene& s, SceneWorld& w) {
         // Two steps report here: resolving the action sets its unknown alias to -1, and the scene
         // then drops the action because of that -1. This removal must not delete the topic, as
         // the write-back of an edited scene does.
         EXPECT_EQ(s.GetActionCount(), 0u);
         EXPECT_FALSE(w.topic->IsDeleted());
       }},
      {"head track 200 and a topic of the scene's quest", Dialogue(le, 1, 1, 0, 0, 0x830, 200) + Tail(le, 0x810, 1), {},
       [](VLTScene& s, SceneWorld& w) {
         const auto* dialogue = dynamic_cast<const VLTSceneActionDialogue*>(s.GetActionAt(0));
         ASSERT_NE(dialogue, nullptr);
         // The quest has no alias 200, yet the value stays and nothing is reported, while 5 in the
         // next case is reported and becomes -1.
         EXPECT_EQ(dialogue->GetHeadTrackAlias(), 200);
         EXPECT_EQ(dialogue->GetTopic(), w.topic);
         EXPECT_EQ(w.topic->GetQuest(), w.quest);
         EXPECT_EQ(s.GetDialogueActionForTopic(w.topic), dialogue);
         // The speaker is found through the action: topic to dialogue action, its actor alias 1,
         // then the quest's alias with that ID.
         EXPECT_EQ(s.GetSpeakerAliasForTopic(w.topic), w.quest->GetAliasByID(1));
       }},
      {"a missing head-track alias and topic", Dialogue(le, 1, 1, 0, 0, 0x899, 5) + Tail(le, 0x810, 1),
       {"Could not find topic 00000899 on dialogue action for scene S (000008F0).",
        "Could not find head track alias 00000005 on dialogue action for scene S (000008F0)."},
       [](VLTScene& s, SceneWorld&) {
         // Only a missing actor costs the whole action. A missing topic or head-track alias is
         // cleared in place and the action stays.
         const auto* dialogue = dynamic_cast<const VLTSceneActionDialogue*>(s.GetActionAt(0));
         ASSERT_NE(dialogue, nullptr);
         EXPECT_EQ(dialogue->GetHeadTrackAlias(), -1);
         EXPECT_EQ(dialogue->GetTopic(), nullptr);
       }},
      {"packages A, B, C and an empty entry give A, B, C",
       Packages(le, 1, 1, 0, 0, {0x840, 0x841, 0, 0x842, 0x850}) + Tail(le, 0x810, 1),
       {"Could not find package 2128 on scene 'S' (000008F0)."},
       [](VLTScene& s, SceneWorld&) {
         // The entry 0 names nothing and drops out. 0x850 is the statue, not a package, and its
         // warning prints the ID in decimal, 2128. The remaining three must keep their order.
         const auto* packages = dynamic_cast<const VLTSceneActionPackage*>(s.GetActionAt(0));
         ASSERT_NE(packages, nullptr);
         ASSERT_EQ(packages->GetPackages().size(), 3u);
         for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(packages->GetPackages()[i].GetFormID(), 0x840 + i);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new world for each case, so that the reports are counted from zero and the quest has no
    // scenes left from the case before.
    SceneWorld w;
    VLTScene* scene = w.Loaded(c.body);
    for (const std::string& warning : c.warnings) EXPECT_EQ(w.capture.Count(warning), 1) << warning;
    if (c.warnings.empty()) {
      // The streamed text is evaluated only when the check fails, that is when there is a first
      // report to read.
      EXPECT_TRUE(w.capture.m_reports.empty()) << w.capture.m_reports[0].m_text;
    }
    c.check(*scene, w);
  }
}

TEST(SceneActions, OverlapsNeedOneKindOneActorAndASharedPhase) {
  struct Case {
    const char* name;
    uint16_t firstKind;
    uint16_t firstStart, firstEnd;
    uint16_t secondStart, secondEnd;
    int32_t secondActor;
    bool overlap;
  };
  // Both ends of a range belong to it: 0-1 and 1-2 share phase 1, while 0-1 and 2-3 share none.
  // The last two cases use equal ranges, so only the kind or the actor keeps them apart.
  const Case cases[] = {
      {"0-1 and 1-2", VLTSceneAction::kPackage, 0, 1, 1, 2, 1, true},
      {"0-1 and 2-3", VLTSceneAction::kPackage, 0, 1, 2, 3, 1, false},
      {"a dialogue against a package", VLTSceneAction::kDialogue, 0, 1, 0, 1, 1, false},
      {"another actor", VLTSceneAction::kPackage, 0, 1, 0, 1, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReportCapture capture;
    VLTScene scene;
    scene.SetEditorID("S");
    std::unique_ptr<VLTSceneAction> first = VLTSceneAction::Create(c.firstKind);
    first->SetActorAlias(1);
    first->SetStartPhase(c.firstStart);
    first->SetEndPhase(c.firstEnd);
    auto* second = new VLTSceneActionPackage();
    second->SetActorAlias(c.secondActor);
    second->SetStartPhase(c.secondStart);
    second->SetEndPhase(c.secondEnd);
    scene.AddAction(first.release());
    scene.AddAction(second);
    // The quiet call comes first, since the capture collects reports and could not show afterwards
    // which call made them.
    EXPECT_EQ(scene.HasOverlappingActions(false), c.overlap);
    EXPECT_TRUE(capture.m_reports.empty());
    EXPECT_EQ(scene.HasOverlappingActions(true), c.overlap);
    // The later action is named first. The numbers 2 and 1 are the indexes AddAction gave out, and
    // the ranges fit the first case, the only one that overlaps.
    EXPECT_EQ(capture.Count("Scene 'S' (00000000) has overlapping actions 2 (1 - 2) and 1 (0 - 1)"), c.overlap ? 1 : 0);
    // The second action itself occupies its end phase, so that phase is taken in each case,
    // overlap or not.
    EXPECT_EQ(scene.IsPhaseFreeForActor(VLTSceneAction::kPackage, c.secondActor, c.secondEnd), false);
  }
}

// Starts with three phases. Inserting at 1 moves the action on 1-2 to 2-3, so it stays with the
// phases it had, while the one on phase 0 lies before the new phase and is left alone.
TEST(SceneActions, InsertingAPhaseMovesTheActionsAtOrAfterIt) {
  VLTScene scene;
  for (int i = 0; i < 3; ++i) scene.InsertPhase(new VLTScenePhase(), -1);
  auto* later = new VLTSceneActionTimer();
  later->SetStartPhase(1);
  later->SetEndPhase(2);
  auto* first = new VLTSceneActionTimer();
  scene.AddAction(later);
  scene.AddAction(first);
  auto* inserted = new VLTScenePhase();
  EXPECT_EQ(scene.InsertPhase(inserted, 1), 1);
  EXPECT_EQ(scene.GetPhaseAt(1), inserted);
  EXPECT_EQ(later->GetStartPhase(), 2);
  EXPECT_EQ(later->GetEndPhase(), 3);
  EXPECT_EQ(first->GetStartPhase() + first->GetEndPhase(), 0);
  // A phase the scene already has is not moved or added again; its present position comes back
  // instead of the requested 3. So there are still four phases, and the one appended next gets
  // position 4 without moving an action.
  EXPECT_EQ(scene.InsertPhase(inserted, 3), 1);  // already the scene's
  EXPECT_EQ(scene.InsertPhase(new VLTScenePhase(), -1), 4);
  EXPECT_EQ(later->GetEndPhase(), 3);
}

// Adding alias 4 a second time and adding -1 both change nothing, so one actor remains. The
// scene's default for combat replaces only that pair of bits in the new actor's word.
TEST(SceneActions, NewActorsTakeTheDefaultsAndNewActionsTheNextIndex) {
  VLTScene scene;
  scene.SetDefaultBehavior(VLTScene::kCombat, 1);
  scene.AddActor(4);
  scene.AddActor(4);
  scene.AddActor(-1);
  ASSERT_EQ(scene.GetActorCount(), 1u);
  // COMBAT pause (bit 2) in place of COMBAT end (bit 3) of the new actor's 0x1A.
  EXPECT_EQ(scene.GetActorBehaviorsAt(0), 0x16u);
  // The word 0x16 is binary 01 01 10: the combat pair reads 1, the death pair below it still 2.
  EXPECT_EQ(scene.GetActorBehavior(4, VLTScene::kCombat), 1u);
  EXPECT_EQ(scene.GetActorBehavior(4, VLTScene::kDeath), 2u);
  scene.SetActorFlag(4, VLTScene::kActorOptional, true);
  EXPECT_TRUE(scene.GetActorFlag(4, VLTScene::kActorOptional));
  EXPECT_EQ(scene.GetActorFlagsAt(0), 2u);
  scene.RemoveActor(4);
  EXPECT_EQ(scene.GetActorCount(), 0u);

  // Adding, changing and removing actors has not marked the scene, so the mark seen below comes
  // from AddAction.
  EXPECT_FALSE(scene.IsAltered());
  auto* action = new VLTSceneActionTimer();
  scene.AddAction(action);
  EXPECT_EQ(action->GetIndex(), 1u);
  EXPECT_EQ(action->GetScene(), &scene);
  EXPECT_TRUE(scene.IsAltered());
  auto* numbered = new VLTSceneActionTimer();
  // An index set beforehand is kept and does not move the counter, which stays at the 1 given to
  // the first action.
  numbered->SetIndex(7);
  scene.AddAction(numbered);
  EXPECT_EQ(numbered->GetIndex(), 7u);
  EXPECT_EQ(scene.GetNextActionIndex(), 1u);
}

namespace {

// Created on the first call and never deleted, so the forms of each world can point to the same
// file.
QRNFile& SceneMaster() {
  static QRNFile* file = [] {
    auto* f = new QRNFile("SceneMaster.qdm", "NoSuchFolder\\");
    f->SetStateFlag0(true);
    return f;
  }();
  return *file;
}

// A quest with aliases 1 and 2 and a scene with two dialogue actions on
// topics 0x830 and 0x831, under version control with user 3 current.
struct SceneCopyWorld {
  AskCapture capture;
  HandlerTestScope handler{0x1000};
  FakeVersionControl versionControl;
  // Initialised before the constructor's body changes the setting, so it holds the value the
  // destructor has to put back.
  bool previousSetting = QRNLoadSettings::bUseVersionControl.GetBool();
  QRNQuest* quest = new QRNQuest();
  QRNTopic* kept = new QRNTopic();
  QRNTopic* dropped = new QRNTopic();
  VLTScene* scene = new VLTScene();

  SceneCopyWorld() {
    // Version control stays off while the forms are built and edited, and goes on only when they
    // have their file and stamp.
    QRNLoadSettings::bUseVersionControl.SetBool(false);
    quest->SetFormID(0x810, false);
    quest->AddAlias(new VLTRefAlias(quest, 1));
    quest->AddAlias(new VLTRefAlias(quest, 2));
    handler->AddForm(quest);
    kept->SetFormID(0x830, false);
    dropped->SetFormID(0x831, false);
    scene->SetFormID(0x8F0, false);
    for (QRNForm* form : std::initializer_list<QRNForm*>{kept, dropped, scene}) handler->AddForm(form);
    quest->AddScene(scene);
    for (QRNTopic* topic : {kept, dropped}) {
      auto* action = new VLTSceneActionDialogue();
      action->SetActorAlias(1);
      action->SetIndex(scene->NextActionIndex());
      action->SetTopic(topic);
      scene->AddAction(action);
    }
    // The two actors are given words that differ from a new actor's, so a copy that merely added
    // actors 1 and 2 again would be noticed.
    scene->AddActor(1);
    scene->AddActor(2);
    scene->SetActorFlag(2, VLTScene::kActorOptional, true);
    scene->SetActorBehavior(1, VLTScene::kDeath, 0);
    for (QRNForm* form : std::initializer_list<QRNForm*>{kept, dropped, scene}) {
      form->AddFile(&SceneMaster());
      form->SetStamp(0x00050000 | 0x9A0C);
      // Setting up leaves marks, AddAction for one, so they are cleared last.
      form->SetAltered(false);
    }
    QRNLoadSettings::bUseVersionControl.SetBool(true);
  }
  ~SceneCopyWorld() {
    // The setting is shared by the whole process and would otherwise carry over into other tests.
    QRNLoadSettings::bUseVersionControl.SetBool(previousSetting);
    handler->ClearData();
  }
};

}  // namespace

TEST(SceneCopies, AWorkingCopyDeletesNoTopicAndTheWriteBackDeletesTheTopicsOfRemovedActions) {
  for (const bool held : {false, true}) {
    SCOPED_TRACE(held ? "the dropped topic held by another user" : "free");
    SceneCopyWorld w;
    // The top byte of the stamp names the user who holds the form: 5 here, while user 3 is the
    // current one.
    if (held) w.dropped->SetStamp(5u << 24 | 0x00050000 | 0x9A0C);
    VLTScene working;
    // The copy takes over the original's form ID, so the ID cannot tell the two apart; being
    // temporary is what marks this one as a working copy.
    working.MakeTemporary();
    working.CopyForm(w.scene);
    EXPECT_EQ(working.GetFormID(), w.scene->GetFormID());
    EXPECT_FALSE(working.IsDifferentForm(w.scene));
    ASSERT_EQ(working.GetActorCount(), 2u);
    // The actors' own words, not those a new actor gets.
    EXPECT_EQ(working.GetActorBehaviorsAt(0), w.scene->GetActorBehaviorsAt(0));
    EXPECT_EQ(working.GetActorFlagsAt(1), 2u);
    // A working copy that loses an action deletes nothing.
    working.CopyForm(w.scene);
    // Copying again replaced the actions and did not add to them, so position 1 is the dropped
    // topic's action. The returned pointer is not kept, so the action is destroyed right here, and
    // its topic must still survive.
    working.RemoveAction(working.GetActionAt(1));
    EXPECT_FALSE(w.dropped->IsDeleted());
    EXPECT_TRUE(working.IsDifferentForm(w.scene));
    // The write-back deletes the topic only the removed action had.
    w.scene->CopyForm(&working);
    EXPECT_FALSE(w.kept->IsDeleted());
    // A topic held by someone else cannot be deleted. The write-back goes on without it and tells
    // the user in one message box; the action itself is gone either way.
    EXPECT_EQ(w.dropped->IsDeleted(), !held);
    ASSERT_EQ(w.capture.Boxes().size(), held ? 1u : 0u);
    if (held) {
      EXPECT_EQ(w.capture.Boxes()[0].m_caption, "Topic Delete Failed");
      EXPECT_EQ(w.capture.Boxes()[0].m_text,
                "Failed to delete child topic (00000831) or one of its children for deleted scene action dialogue. This "
                "topic will need to be cleaned up through code.");
    }
    EXPECT_EQ(w.scene->GetActionCount(), 1u);
    // The copied action must name the scene it now lives in, not the working copy, which is
    // destroyed at the end of this pass.
    EXPECT_EQ(w.scene->GetActionAt(0)->GetScene(), w.scene);
  }
}

TEST(SceneCopies, ActionsComparePositionByPosition) {
  SceneCopyWorld w;
  VLTScene swapped;
  swapped.MakeTemporary();
  swapped.CopyForm(w.scene);
  // Taking the first action out and adding it again puts it last. Both actions keep their content,
  // only the order changes from 1, 2 to 2, 1, and that already counts as a difference.
  std::unique_ptr<VLTSceneAction> first = swapped.RemoveAction(swapped.GetActionAt(0));
  swapped.AddAction(first.release());
  EXPECT_TRUE(swapped.IsDifferentForm(w.scene));
  // A scene without a parent quest passes the quest's part of the check-in test.
  VLTScene orphan;
  EXPECT_TRUE(orphan.CheckFormReferences(nullptr));
}

TEST(SceneInitialisation, OverlappingActionsAreReportedOnceTheFilesAreLoaded) {
  SceneWorld w;
  VLTScene* scene = w.Loaded(Packages(false, 1, 1, 0, 1, {0x840}) + Packages(false, 1, 2, 1, 2, {0x841}) + Tail(false, 0x810, 2));
  // The report prints the editor ID the scene has when the check runs, so "Busy" appears and not
  // the loaded "S". The record holds no phases; the actions' phase numbers are enough to find the
  // overlap.
  scene->SetEditorID("Busy");
  ReportAllSceneOverlaps();
  EXPECT_EQ(w.capture.Count("Scene 'Busy' (000008F0) has overlapping actions 2 (1 - 2) and 1 (0 - 1)"), 1);
}

// One pass over all dialogue must sort the cases right. Each row lacks at most one thing, so its
// warning shows which test caught it; subtype 0 needs a branch, 14 needs a scene among its users,
// and 20 needs neither.
TEST(DanglingDialogue, DialogueWithoutItsQuestBranchUsersOrSceneIsReportedAndDeleted) {
  SceneWorld w;
  struct Case {
    const char* editorID;
    uint16_t subtype;
    bool quest;
    bool used;       // the quest uses it
    bool sceneUser;  // a scene uses it
    const char* warning;  // null: kept
  };
  const Case cases[] = {
      {"NoQuest", 20, false, true, false, "Topic 'NoQuest' (%08X) is missing its parent quest."},
      {"NoBranch", 0, true, true, false, "Player Dialogue Topic 'NoBranch' (%08X) is missing its parent branch."},
      {"Unused", 20, true, false, false, "Topic 'Unused' (%08X) has no users."},
      {"Combat", 20, true, true, false, nullptr},
      {"SceneLine", 14, true, true, false, "Scene Topic 'SceneLine' (%08X) is not used by any scenes."},
      {"SceneLineUsed", 14, true, true, true, nullptr},
  };
  // The branch with a quest is the counterpart that must survive; the branch and the scene after
  // it get no quest and must go.
  auto* branch = new VLTDialogueBranch();
  w.Add(branch, 0x860);
  branch->SetQuest(w.quest);
  auto* lostBranch = new VLTDialogueBranch();
  w.Add(lostBranch, 0x861);
  lostBranch->SetEditorID("Lost");
  auto* lostScene = new VLTScene();
  w.Add(lostScene, 0x862);
  lostScene->SetEditorID("LostScene");
  std::vector<QRNTopic*> topics;
  uint32_t id = 0x870;
  for (const Case& c : cases) {
    auto* topic = new QRNTopic();
    w.Add(topic, id++);
    topic->SetEditorID(c.editorID);
    topic->SetSubtype(c.subtype);
    if (c.quest) topic->SetQuest(w.quest);
    // Having a parent quest does not make that quest a user: "Unused" has the first without the
    // second and is reported for it.
    if (c.used) topic->AddFormUser(w.quest);
    // This scene has no quest and is deleted in the same pass, yet the topic it uses is still
    // kept.
    if (c.sceneUser) topic->AddFormUser(lostScene);
    topics.push_back(topic);
  }
  // This topic has no quest, so if it were checked it would add to the warnings counted below.
  w.topic->SetDeleted(true);  // a deleted topic is not checked
  FixDanglingDialogue();
  EXPECT_EQ(w.capture.Count("Branch 'Lost' (00000861) is missing its parent quest."), 1);
  EXPECT_TRUE(lostBranch->IsDeleted());
  EXPECT_FALSE(branch->IsDeleted());
  EXPECT_EQ(w.capture.Count("Scene 'LostScene' (00000862) is missing its parent quest."), 1);
  EXPECT_TRUE(lostScene->IsDeleted());
  EXPECT_EQ(w.capture.Count("--topic has no infos"), 1);
  // Three of the reported topics have the quest as a user, but the detail lines are expected only
  // once.
  EXPECT_EQ(w.capture.Count("--used by QUST"), 1);
  for (size_t i = 0; i < topics.size(); ++i) {
    SCOPED_TRACE(cases[i].editorID);
    if (cases[i].warning != nullptr) {
      char text[200];
      std::snprintf(text, sizeof text, cases[i].warning, topics[i]->GetFormID());
      EXPECT_EQ(w.capture.Count(text), 1);
    }
    EXPECT_EQ(topics[i]->IsDeleted(), cases[i].warning != nullptr);
  }
  EXPECT_EQ(w.capture.Count("has no users"), 1);
  // One each from the topic "NoQuest", the branch "Lost" and the scene "LostScene".
  EXPECT_EQ(w.capture.Count("missing its parent quest"), 3);
}

TEST(SceneInitialisation, AQuestPassesADeletedFormOnToItsScenesAndForgetsADeletedScene) {
  SceneWorld w;
  VLTScene* scene = w.Loaded(Packages(false, 1, 1, 0, 0, {0x840, 0x841}) + Tail(false, 0x810, 1));
  ASSERT_EQ(w.quest->GetSceneCount(), 1u);
  // The call goes to the quest, which holds no packages itself; the scene's action loses 0x840
  // only because the quest passes the form on. 0x841 must stay.
  w.quest->RemoveFormReferences(QRNForm::LookupByID(0x840));
  const auto* packages = dynamic_cast<const VLTSceneActionPackage*>(scene->GetActionAt(0));
  ASSERT_NE(packages, nullptr);
  ASSERT_EQ(packages->GetPackages().size(), 1u);
  EXPECT_EQ(packages->GetPackages()[0].GetFormID(), 0x841u);
  // Here the removed form is the scene itself, so the quest drops it from its own list, and
  // looking up a scene by the quest finds none.
  w.quest->RemoveFormReferences(scene);
  EXPECT_EQ(w.quest->GetFirstScene(), nullptr);
  EXPECT_EQ(GetSceneForForm(w.quest), nullptr);
}
