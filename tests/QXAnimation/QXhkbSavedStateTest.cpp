// Restoring a saved state into a running graph of the sample behaviour
// project by node names, the load scrapper that drops a state it cannot
// place, and the graph-loader factory it is registered in.

#include <gtest/gtest.h>

#include <cstring>

#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Havok/hkRootLevelContainer.h"
#include "Platform/Havok/hkbBehaviorGraph.h"
#include "Platform/Havok/hkbCharacter.h"
#include "Platform/Havok/hkbContext.h"
#include "Platform/Havok/hkbEventDrivenModifier.h"
#include "Platform/Havok/hkbModifierGenerator.h"
#include "Platform/Havok/hkbPoseMatchingGenerator.h"
#include "Platform/Havok/hkbStateMachine.h"
#include "Platform/Havok/hkbStateMachineTransitionInfo.h"
#include "Platform/Havok/hkbStringEventPayload.h"
#include "QXAnimation/AnimationSettings.h"
#include "QXAnimation/QXTimerModifier.h"
#include "QXAnimation/QXTweenerModifier.h"
#include "QXAnimation/VLTGamebryoSequenceGenerator.h"
#include "QXAnimation/QXhkbAnimationGraph.h"
#include "QXAnimation/QXhkbAnimationGraphLoadScrapper.h"
#include "QXAnimation/QXhkbHkxDB.h"
#include "QXAnimation/QXhkbUtils.h"
#include "QXAnimation/SaveDataRestoreFunctor.h"
#include "tests/QXAnimation/SavedGraphStateTestSupport.h"
#include "tests/QXMain/DatabaseTestSupport.h"
#include "tools/Hkx/HkxBehaviorClasses.h"
#include "tools/Hkx/HkxWriter.h"
#include "tools/SampleData/SampleDataBuilder.h"

using namespace SavedGraphStateTest;

namespace {

constexpr uint32_t kSentinel = 0xC0FFEE42;

class QXhkbSavedStateTest : public DatabaseTest::DatabaseFixture {
 protected:
  void SetUp() override {
    DatabaseFixture::SetUp();
    AnimationSettings::Register();
    QXhkNonTransformController::RegisterControllerTypes();
    QXhkbAnimationGraphLoadScrapper::Register();
    QXhkbHkxDB::Initialize();
    SampleData::Result result;
    ASSERT_TRUE(SampleData::WriteSampleBehaviorProject(m_folder.Path(), result)) << result.m_error;
    m_model = new NiNode;
    m_model->SetName("SampleModel");
    for (const char* name : {"Bip01", "Bip01 Spine", "Bip01 Head"}) {
      NiNode* bone = new NiNode;
      bone->SetName(name);
      m_model->AttachChild(bone);
    }
    m_graph = new QXhkbAnimationGraph(nullptr, false);
    ASSERT_TRUE(m_graph->Load(SampleData::kSampleBehaviorProject, true));
    ASSERT_TRUE(m_graph->Activate());
    m_graph->SetTarget(m_model);
    m_machine = Find<hkbStateMachine>("SampleMachine");
    ASSERT_NE(m_machine, nullptr);
  }
  void TearDown() override {
    m_graph = nullptr;
    m_model = nullptr;
    QXhkbHkxDB::Shutdown();
    DatabaseFixture::TearDown();
  }

  // The character's own node of the name.
  template <class T>
  T* Find(const char* name) {
    QXhkbUtils::NodeWalk walk(m_graph->GetBehaviorGraph(), 0);
    for (hkbNode* node = walk.Next(); node != nullptr; node = walk.Next())
      if (node->m_name == name && dynamic_cast<T*>(node) != nullptr) return static_cast<T*>(node);
    return nullptr;
  }

  // Restores state written at version, followed by the sentinel; whether
  // the load succeeded. The sentinel must read back after a good load.
  bool Restore(const SavedState& state, uint8_t version = 32) {
    StreamWriter writer;
    Write(state, version, writer);
    writer.U32(kSentinel);
    BufferReader reader(writer.Bytes(), version);
    const bool loaded = m_graph->LoadSavedState(reader);
    uint32_t sentinel = 0;
    if (loaded) {
      EXPECT_TRUE(reader.ReadU32(sentinel));
      EXPECT_EQ(sentinel, kSentinel) << "the state was read to its end and no further";
    }
    return loaded;
  }

  int32_t Variable(const char* name) {
    int32_t value = -1;
    EXPECT_TRUE(m_graph->GetVariableWord(name, value));
    return value;
  }

  NiPointer<NiNode> m_model;
  QXhkbAnimationGraphPtr m_graph;
  hkbStateMachine* m_machine = nullptr;
};

// Test-built nodes grafted into the Walk state of the character's graph:
// a timer (inside an event-driven modifier that starts off) and a tweener
// over a pose matcher of a Gamebryo sequence and the walk clip.
// The test releases the graph before these nodes go.
struct GraftedWalkState {
  explicit GraftedWalkState(hkbStateMachine& machine, hkbGenerator* walk) {
    matcher->m_name = "Matcher";
    sequence->m_name = "Wave";
    for (hkbGenerator* clip : {static_cast<hkbGenerator*>(sequence), walk}) {
      auto* child = new hkbBlenderGeneratorChild();
      child->m_generator = clip;
      matcher->m_children.push_back(child);
    }
    timer->m_name = "Timer";
    driven->m_name = "Driven";
    driven->m_modifier = timer;
    tweener->m_name = "Tweener";
    inner->m_name = "TweenerGenerator";
    inner->m_modifier = tweener;
    inner->m_generator = matcher;
    outer->m_name = "TimerGenerator";
    outer->m_modifier = driven;
    outer->m_generator = inner;
    machine.m_states[1]->m_generator = outer;
  }
  ~GraftedWalkState() {
    for (hkbBlenderGeneratorChild* child : matcher->m_children) child->removeReference();
    for (hkReferencedObject* object : std::initializer_list<hkReferencedObject*>{matcher, sequence, timer, driven, tweener, inner, outer})
      object->removeReference();
  }
  hkbPoseMatchingGenerator* matcher = new hkbPoseMatchingGenerator();
  VLTGamebryoSequenceGenerator* sequence = new VLTGamebryoSequenceGenerator();
  QXTimerModifier* timer = new QXTimerModifier();
  hkbEventDrivenModifier* driven = new hkbEventDrivenModifier();
  QXTweenerModifier* tweener = new QXTweenerModifier();
  hkbModifierGenerator* inner = new hkbModifierGenerator();
  hkbModifierGenerator* outer = new hkbModifierGenerator();
};

}  // namespace

TEST_F(QXhkbSavedStateTest, AStateRestoresStatesClipTimesVariablesAndQueuedEvents) {
  EXPECT_TRUE(m_graph->SetVariableWord("iState", 5));
  SavedState state;
  state.machines = {{"SampleRoot/SampleMachine", 1, "Walk", 0, 0}};
  state.clips = {{"SampleRoot/WalkClip", 0.5f}, {"SampleRoot/NoSuchClip", 1.0f}};
  state.variables = {{"Speed", true, 7, {}}, {"NoSuchVariable", true, 9, {}}};
  state.events = {{"Hit", "strong"}, {"NoSuchEvent", "x"}, {"Idle", ""}};
  ASSERT_TRUE(Restore(state));

  EXPECT_EQ(m_graph->GetCurrentStateName(), "Walk");
  EXPECT_FLOAT_EQ(Find<hkbClipGenerator>("WalkClip")->m_localTime, 0.5f);
  EXPECT_EQ(Variable("Speed"), 7);
  EXPECT_EQ(Variable("iState"), 0) << "variables not saved return to their initial values";
  // The known events wait in the character's queue for the next update;
  // only the one with a payload text got a payload object.
  const hkbEventQueue& queue = m_graph->GetCharacter()->m_eventQueue;
  ASSERT_EQ(queue.GetSize(), 2u);
  auto* payload = dynamic_cast<hkbStringEventPayload*>(queue.Get(0).GetPayload());
  ASSERT_NE(payload, nullptr);
  EXPECT_EQ(payload->m_data, "strong");
  EXPECT_EQ(queue.Get(1).GetPayload(), nullptr);
  EXPECT_EQ(m_graph->GetEventPayloads().size(), 1u);
  EXPECT_FALSE(m_graph->AreEventsSuppressed());
  EXPECT_EQ(m_reports->Reports().size(), 0u);
}

TEST_F(QXhkbSavedStateTest, NoEventIsHandledWhileAStateRestores) {
  // A queued "Walk" would move the machine; during the load it is dropped,
  // and a machine the state does not name returns to its start state.
  m_graph->GetCharacter()->m_eventQueue.Enqueue(hkbEvent(1, nullptr, nullptr));
  ASSERT_TRUE(Restore(SavedState{}));
  EXPECT_EQ(m_graph->GetCurrentStateName(), "Idle");
  EXPECT_TRUE(m_graph->GetCharacter()->m_eventQueue.IsEmpty());
  EXPECT_EQ(m_reports->Reports().size(), 0u);
}

TEST_F(QXhkbSavedStateTest, SavedStatesResolveByIdWhenRenamedAndByNameWhenRenumbered) {
  struct Case {
    int32_t id;
    const char* name;
    int32_t expected;
  };
  const Case cases[] = {{1, "Walk", 1}, {1, "Walking", 1}, {7, "Combat", 2}, {0, "Combat", 2}, {2, "", 2},
                        {7, "Nothing", -1}};
  for (const Case& c : cases)
    EXPECT_EQ(QXhkbUtils::SaveDataRestoreFunctor::ResolveSavedState(*m_machine, c.id, c.name), c.expected)
        << c.id << " " << c.name;
  EXPECT_EQ(m_messages->CountWarnings("Could not find state Nothing (id: 7) inside SampleMachine."), 1);

  // Through a whole restore: a renamed state comes back by its id.
  SavedState state;
  state.machines = {{"SampleRoot/SampleMachine", 1, "OldWalkName", 0, 0}};
  ASSERT_TRUE(Restore(state));
  EXPECT_EQ(m_graph->GetCurrentStateName(), "Walk");
}

TEST_F(QXhkbSavedStateTest, ASavedTransitionResumesItsBlendAndARangePastTheArrayIsClipped) {
  // Idle to Walk half done (its blend lasts 0.2 s); the machine claims three
  // transitions where the array holds one. The from-state, renamed since,
  // is found by its index, the first.
  SavedState state;
  state.machines = {{"SampleRoot/SampleMachine", 1, "Walk", 0, 3}};
  state.transitions = {{"OldIdleName", "Walk", 0.5f, 1, -1, 0, 0, false, true}};
  ASSERT_TRUE(Restore(state));
  EXPECT_EQ(m_messages->CountWarnings("Due to a bug, the number of transitions read in this save game is incorrect."), 1);
  EXPECT_EQ(m_graph->GetCurrentStateName(), "Walk");
  ASSERT_TRUE(m_machine->HasActiveTransitions());
  EXPECT_EQ(m_machine->m_transitionFromStateId, 0);
  EXPECT_NEAR(m_machine->m_transitionElapsed, 0.1f, 1e-6f);
  EXPECT_NEAR(m_machine->m_transitionDuration, 0.2f, 1e-6f);
  EXPECT_TRUE(m_machine->m_transitionEffectFlag);

  // A transition to a state that is gone is not remade; the machine still
  // ends in the saved state.
  m_messages->Clear();
  state.machines = {{"SampleRoot/SampleMachine", 2, "Combat", 0, 1}};
  state.transitions = {{"Idle", "Gone", 0.5f, 9, -1, 0, 0, false, false}};
  ASSERT_TRUE(Restore(state));
  EXPECT_EQ(m_messages->CountWarnings("Loaded transition for SampleMachine [from Idle (Index 0) to Gone (ID 9)] was not remade."), 1);
  EXPECT_EQ(m_graph->GetCurrentStateName(), "Combat");
  EXPECT_FALSE(m_machine->HasActiveTransitions());
}

TEST_F(QXhkbSavedStateTest, AGlobalTransitionRestartsThroughItsMachinesIdAndAnUnknownIdIsReported) {
  // A wildcard transition into Combat, blending as Idle's transition does.
  auto* wildcard = new hkbStateMachineTransitionInfo();
  wildcard->m_transition = m_machine->m_states[0]->m_transitions[0]->m_transition;
  wildcard->m_toStateId = 2;
  m_machine->m_wildcardTransitions.push_back(wildcard);
  m_machine->m_id = 5;
  SavedState state;
  state.machines = {{"SampleRoot/SampleMachine", 2, "Combat", 0, 1}};
  state.transitions = {{"", "Combat", 0.25f, 2, 5, -1, 0, true, false}};
  ASSERT_TRUE(Restore(state));
  EXPECT_EQ(m_graph->GetCurrentStateName(), "Combat");
  ASSERT_TRUE(m_machine->HasActiveTransitions());
  EXPECT_EQ(m_machine->m_transitionFromStateId, 0);
  EXPECT_NEAR(m_machine->m_transitionElapsed, 0.05f, 1e-6f);

  // Another machine id: no such global transition; the saved state still holds.
  state.transitions[0].machineId = 99;
  ASSERT_TRUE(Restore(state));
  EXPECT_EQ(m_messages->CountWarnings("Could not restart global transition, graph will not be in correct state."), 1);
  EXPECT_EQ(m_graph->GetCurrentStateName(), "Combat");
  EXPECT_FALSE(m_machine->HasActiveTransitions());
  m_machine->m_wildcardTransitions.pop_back();
  wildcard->removeReference();
}

TEST_F(QXhkbSavedStateTest, ADuplicateKeyWarnsAndTheLaterValueWins) {
  SavedState state;
  state.clips = {{"SampleRoot/IdleClip", 0.25f}, {"SampleRoot/IdleClip", 0.75f}};
  ASSERT_TRUE(Restore(state));
  EXPECT_EQ(m_messages->CountWarnings("The same hkbNode (SampleRoot/IdleClip) was written out twice"), 1);
  EXPECT_FLOAT_EQ(Find<hkbClipGenerator>("IdleClip")->m_localTime, 0.75f);
}

TEST_F(QXhkbSavedStateTest, PoseMatchingEntriesReadTheirMatchStateFromVersion32AndModifiersRestore) {
  GraftedWalkState walk(*m_machine, Find<hkbClipGenerator>("WalkClip"));
  SavedState state;
  state.machines = {{"SampleRoot/SampleMachine", 1, "Walk", 0, 0}};
  state.timers = {{"Timer", 2.5f}};
  state.sequences = {{"Wave", 0.75f}};
  state.eventDriven = {{"SampleRoot/Driven", true}};
  hkQsTransform start;
  start.m_translation = {1, 2, 3, 0};
  state.tweeners = {{"SampleRoot/Tweener", start, 0.125f, 4.0f}};
  state.poseMatches = {{"SampleRoot/Matcher", 0x0201, 1, 0, 0.25f, true, 1.5f}};

  // Version 31 holds only the u16: its low byte is the mode, the match
  // state takes its defaults.
  ASSERT_TRUE(Restore(state, 31));
  EXPECT_EQ(walk.matcher->m_mode, 1);
  EXPECT_EQ(walk.matcher->m_currentMatch, -1);
  EXPECT_EQ(walk.matcher->m_bestMatch, -1);
  EXPECT_TRUE(walk.driven->m_isActive);
  EXPECT_FLOAT_EQ(walk.timer->m_secondsElapsed, 2.5f) << "restored once its wrapper runs it";
  EXPECT_FLOAT_EQ(walk.tweener->m_startTransform.m_translation.y, 2.0f);
  EXPECT_FLOAT_EQ(walk.tweener->m_time, 0.125f);

  // Version 32: the five further fields; the matcher plays its current match.
  ASSERT_TRUE(Restore(state, 32));
  EXPECT_EQ(walk.matcher->m_currentMatch, 0);
  EXPECT_EQ(walk.matcher->m_bestMatch, 1);
  EXPECT_FLOAT_EQ(walk.matcher->m_error, 0.25f);
  EXPECT_TRUE(walk.matcher->m_resetCurrentMatchLocalTime);
  EXPECT_FLOAT_EQ(walk.matcher->m_timeSinceBetterMatch, 1.5f);
  EXPECT_EQ(walk.matcher->GetCurrentMatchGenerator(), walk.sequence);
  EXPECT_FLOAT_EQ(walk.sequence->m_fTime, 0.75f) << "the current match is restored below the matcher";
  // The graph goes before the grafted nodes it still holds.
  m_graph = nullptr;
}

TEST_F(QXhkbSavedStateTest, ATruncatedOrOvercountedStreamWarnsAndChangesNothing) {
  SavedState state;
  state.machines = {{"SampleRoot/SampleMachine", 1, "Walk", 0, 1}};
  state.clips = {{"SampleRoot/IdleClip", 0.75f}};
  state.variables = {{"Speed", true, 7, {}}};
  state.transitions = {{"Idle", "Walk", 0.5f, 1, -1, 0, 0, false, false}};
  state.lookAts = {{"SampleRoot/Look", {{1, 0, 0, 0}}, {{0, 1, 0, 0}}}};
  state.events = {{"Hit", "strong"}};
  state.poseMatches = {{"SampleRoot/Matcher", 1, 0, 0, 0, false, 0}};
  StreamWriter writer;
  Write(state, 32, writer);
  const std::vector<uint8_t>& full = writer.Bytes();
  // Every cut of the stream, the end marker of the variables included.
  for (size_t length = 0; length < full.size(); ++length) {
    BufferReader reader(std::vector<uint8_t>(full.begin(), full.begin() + std::ptrdiff_t(length)), 32);
    m_messages->Clear();
    EXPECT_FALSE(m_graph->LoadSavedState(reader)) << length;
    EXPECT_EQ(m_messages->CountWarnings("The saved animation graph state ends early or is corrupt in its list of "), 1)
        << length;
  }
  // A count far beyond the bytes left is refused before anything is read or made.
  StreamWriter overcount;
  overcount.U32(0);
  overcount.U32(0x7FFFFFFF);
  BufferReader reader(overcount.Bytes(), 32);
  m_messages->Clear();
  EXPECT_FALSE(m_graph->LoadSavedState(reader));
  EXPECT_EQ(m_messages->CountWarnings("in its list of clip generator times"), 1);

  EXPECT_EQ(m_graph->GetCurrentStateName(), "Idle");
  EXPECT_FLOAT_EQ(Find<hkbClipGenerator>("IdleClip")->m_localTime, 0.0f);
  EXPECT_EQ(Variable("Speed"), 0);
  EXPECT_TRUE(m_graph->GetCharacter()->m_eventQueue.IsEmpty());
  EXPECT_TRUE(m_graph->GetEventPayloads().empty());
  EXPECT_FALSE(m_graph->AreEventsSuppressed());
}

TEST_F(QXhkbSavedStateTest, TheScrapperConsumesExactlyOneStateAndIsRegisteredOnce) {
  QXAnimationGraphLoadScrapper* scrapper =
      GetAnimationGraphLoaderFactory().GetFactory(QXFixedString("QXhkbAnimationGraph"));
  ASSERT_NE(scrapper, nullptr);
  SavedState state;
  state.machines = {{"SampleRoot/SampleMachine", 1, "Walk", 0, 0}};
  state.variables = {{"Speed", true, 7, {}}};
  state.events = {{"Hit", "strong"}};
  StreamWriter writer;
  Write(state, 32, writer);
  writer.U32(kSentinel);
  BufferReader reader(writer.Bytes(), 32);
  EXPECT_TRUE(scrapper->CreateAndRead(reader));
  uint32_t sentinel = 0;
  ASSERT_TRUE(reader.ReadU32(sentinel));
  EXPECT_EQ(sentinel, kSentinel);
  EXPECT_EQ(m_graph->GetCurrentStateName(), "Idle") << "the dropped state reached no other graph";

  // A second registration is refused and keeps the first; so is a null one.
  QXhkbAnimationGraphLoadScrapper other;
  EXPECT_FALSE(GetAnimationGraphLoaderFactory().RegisterFactory(QXFixedString("qxhkbanimationgraph"), &other));
  EXPECT_EQ(m_reports->Count("Registering a factory multiple times is not supported; have you accidentally placed an "
                             "AutoCreateFactory in a header?"),
            1);
  EXPECT_EQ(GetAnimationGraphLoaderFactory().GetFactory(QXFixedString("QXhkbAnimationGraph")), scrapper);
  EXPECT_FALSE(GetAnimationGraphLoaderFactory().RegisterFactory(QXFixedString("Another"), nullptr));
  EXPECT_EQ(m_reports->Count("NULL pointer passed in to RegisterFactory()"), 1);
  QXhkbAnimationGraphLoadScrapper::Register();
  EXPECT_EQ(GetAnimationGraphLoaderFactory().GetCount(), 1u) << "start-up registers once";
}

TEST(QXhkbSavedStateNodes, ThePoseMatchingGeneratorAndEventDrivenModifierReadFromFilesAndRun) {
  const std::string objects = R"(object inner hkbModifier
  name "Inner"
  enable true
end
object driven hkbEventDrivenModifier
  name "Driven"
  enable true
  modifier @inner
  activateEventId 4
  deactivateEventId 5
  activeByDefault true
end
object first hkbBlenderGeneratorChild
  weight 1
end
object matcher hkbPoseMatchingGenerator
  name "Matcher"
  children [@first]
  worldFromModelRotation {0 0 0 1}
  blendSpeed 2
  startPlayingEventId 6
  startMatchingEventId 7
  pelvisIndex 3
  mode 1
end
object graph hkbBehaviorGraph
  name "Nodes"
  rootGenerator @matcher
end
root "hkbBehaviorGraph" @graph
root "hkbEventDrivenModifier" @driven
)";
  std::vector<uint8_t> bytes;
  std::string error;
  ASSERT_TRUE(Hkx::HkxWriter::WriteDescription(Hkx::BehaviorClassDescriptions() + objects, bytes, &error)) << error;
  hkx::Packfile packfile;
  ASSERT_TRUE(packfile.Read(bytes.data(), bytes.size(), &error)) << error;
  hkRootLevelContainer container;
  ASSERT_TRUE(container.Build(packfile, &error)) << error;
  auto* matcher = static_cast<hkbBehaviorGraph*>(container.FindObjectByType("hkbBehaviorGraph", nullptr))->m_rootGenerator;
  auto* pose = dynamic_cast<hkbPoseMatchingGenerator*>(matcher);
  ASSERT_NE(pose, nullptr);
  EXPECT_FLOAT_EQ(pose->m_blendSpeed, 2.0f);
  EXPECT_EQ(pose->m_startPlayingEventId, 6);
  EXPECT_EQ(pose->m_pelvisIndex, 3);
  EXPECT_EQ(pose->m_mode, hkbPoseMatchingGenerator::MODE_PLAY);
  ASSERT_EQ(pose->m_children.size(), 1u);
  auto* driven = dynamic_cast<hkbEventDrivenModifier*>(container.FindObjectByType("hkbEventDrivenModifier", nullptr));
  ASSERT_NE(driven, nullptr);
  ASSERT_NE(driven->m_modifier, nullptr);
  EXPECT_EQ(driven->m_modifier->m_name, "Inner");

  // The wrapper starts as its default says and follows its two events.
  hkbContext context(nullptr, nullptr);
  driven->Activate(context);
  EXPECT_TRUE(driven->m_isActive);
  driven->HandleEvent(context, hkbEvent(5, nullptr, nullptr));
  EXPECT_FALSE(driven->m_isActive);
  std::vector<hkbNode*> children;
  driven->GetChildren(hkbNode::FLAG_ACTIVE_ONLY, children);
  EXPECT_TRUE(children.empty()) << "a wrapper switched off runs nothing";
  driven->HandleEvent(context, hkbEvent(4, nullptr, nullptr));
  EXPECT_TRUE(driven->m_isActive);
  // The matcher plays its current match only: none before a match is set.
  pose->m_mode = hkbPoseMatchingGenerator::MODE_MATCH;
  pose->HandleEvent(context, hkbEvent(6, nullptr, nullptr));
  EXPECT_EQ(pose->m_mode, hkbPoseMatchingGenerator::MODE_PLAY);
  children.clear();
  pose->GetChildren(hkbNode::FLAG_ACTIVE_ONLY, children);
  EXPECT_TRUE(children.empty());
}
