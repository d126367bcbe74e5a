// An animation graph of the sample behaviour project: loading, binding to a
// model's bones, playing its clips onto them, events by name, variables, the
// iState stack and the distance-stepped update.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "Platform/Gamebryo/NiNode.h"
#include "QXMain/QXBoneLODExtraData.h"
#include "Platform/Havok/hkbBehaviorGraph.h"
#include "Platform/Havok/hkbCharacter.h"
#include "Platform/Havok/hkbClipGenerator.h"
#include "Platform/Havok/hkbContext.h"
#include "Platform/Havok/hkbStateMachine.h"
#include "Platform/Havok/hkbGeneratorOutput.h"
#include "Platform/Havok/hkbStringEventPayload.h"
#include "QXAnimation/AnimationSettings.h"
#include "QXAnimation/QXSpeedSamplerDBManager.h"
#include "QXAnimation/QXhkbAnimationGraph.h"
#include "QXAnimation/QXhkbHkxDB.h"
#include "QXAnimation/QXhkVisibilityController.h"
#include "tests/QXCore/AssertionCapture.h"
#include "tests/QXAnimation/SampleBehaviorProjectFixture.h"
#include "tests/QXMain/DatabaseTestSupport.h"
#include "tools/SampleData/SampleDataBuilder.h"

namespace {

// Each test makes its own model and graph, so a state change or a moved bone stays inside that
// test. The tests index the bone map by the skeleton's order: 0 is Bip01, 1 the spine, 2 the head.
// Warnings are checked through the base fixture's m_messages, which a test clears just before the
// step whose messages it counts.
class QXhkbAnimationGraphTest : public SampleBehaviorProjectFixture {
 protected:

  // The sample model's bones: Bip01 > Bip01 Spine > Bip01 Head, bound of radius 80.
  static NiPointer<NiNode> MakeModel() {
    // Only the top node is held by a smart pointer. The three bones are raw until AttachChild
    // hands each to its parent, which then keeps it alive.
    NiPointer<NiNode> model = new NiNode;
    model->SetName("SampleModel");
    NiNode* root = new NiNode;
    root->SetName("Bip01");
    NiNode* spine = new NiNode;
    spine->SetName("Bip01 Spine");
    spine->SetTranslate(NiPoint3(0, 0, 10));
    NiNode* head = new NiNode;
    head->SetName("Bip01 Head");
    head->SetTranslate(NiPoint3(0, 0, 10));
    model->AttachChild(root);
    root->AttachChild(spine);
    spine->AttachChild(head);
    // The nodes carry no geometry to take a bound from, so it is set by hand. A test that runs
    // model->Update afterwards has to set it again.
    model->SetWorldBound(NiBound(NiPoint3(0, 0, 0), 80.0f));
    return model;
  }

  // The order matters: Load reads the project, Activate starts the graph, and SetTarget then binds
  // the running graph to the bones. The checks are EXPECT because gtest's ASSERT macros return
  // without a value and cannot be used in a function that returns one.
  QXhkbAnimationGraphPtr MakeGraph(NiNode* model) {
    QXhkbAnimationGraphPtr graph = new QXhkbAnimationGraph(nullptr, false);
    EXPECT_TRUE(graph->Load(SampleData::kSampleBehaviorProject, true));
    EXPECT_TRUE(graph->Activate());
    graph->SetTarget(model);
    return graph;
  }

  // All other fields keep their defaults, which give no camera and no minimum bone count. An
  // Update with this data alone moves the graph's time on but counts no bones, so tests that read
  // bone rotations set m_forceFullUpdate as well.
  static QXhkbAnimationGraph::UpdateData Step(float dt) {
    QXhkbAnimationGraph::UpdateData data;
    data.m_timeDelta = dt;
    return data;
  }
};

// A generator that answers every event with the same event again.
class EchoGenerator : public hkbGenerator {
 public:
  // Every handled event puts one back with the same id and no payload, so the queue is not empty
  // after a pass. With one event queued at the start, m_handled equals the number of passes made.
  void HandleEvent(hkbContext& context, const hkbEvent& event) override {
    ++m_handled;
    context.GetEventQueue()->Enqueue(hkbEvent(event.GetId(), nullptr, this));
  }
  int m_handled = 0;
};

// The angle (degrees) a bone's rotation turns about the y axis.
float YawDegrees(const NiAVObject* bone) {
  // For a turn about y, entry (0, 0) is the cosine and entry (0, 2) the sine up to its sign.
  // Taking the absolute value drops the direction, so the result lies between 0 and 180: entries 0
  // and -1 give 90, just as 0 and 1 do.
  const NiMatrix3& m = bone->GetRotate();
  return std::atan2(std::fabs(m.GetEntry(0, 2)), m.GetEntry(0, 0)) * 180.0f / 3.14159265f;
}

}  // namespace

// Before the first Update the spine still has the model's own straight pose, because binding the
// graph writes nothing to the bones.
TEST_F(QXhkbAnimationGraphTest, TheSampleGraphPlaysItsIdleClipOntoTheModelsBones) {
  NiPointer<NiNode> model = MakeModel();
  QXhkbAnimationGraphPtr graph = MakeGraph(model);
  ASSERT_TRUE(graph->IsActive());
  ASSERT_EQ(graph->GetBoneMap().size(), 3u);
  NiAVObject* spine = graph->GetBoneMap()[1];
  ASSERT_NE(spine, nullptr);
  EXPECT_STREQ(spine->GetName().c_str(), "Bip01 Spine");
  EXPECT_NEAR(YawDegrees(spine), 0.0f, 0.01f);
  EXPECT_EQ(graph->GetCurrentStateName(), "Idle");

  // Half way through the 2-second idle the spine is turned 90 degrees, at
  // the start and end 45; the head keeps its place on the spine.
  graph->Update(Step(1.0f), nullptr);
  // The second has still passed inside the graph; only the writing to bones was left out. The
  // forced update that follows, with a time step of 0, shows the pose of that moment.
  EXPECT_EQ(graph->GetBoneCount(), 0u) << "without a camera nor a minimum no bone counts";
  QXhkbAnimationGraph::UpdateData forced = Step(0.0f);
  forced.m_forceFullUpdate = true;
  graph->Update(forced, nullptr);
  EXPECT_EQ(graph->GetBoneCount(), 3u);
  EXPECT_NEAR(YawDegrees(spine), 90.0f, 0.1f);
  EXPECT_NEAR(graph->GetBoneMap()[2]->GetTranslate().z, 10.0f, 1e-4f);
  // 1.0 + 1.0 = 2.0 seconds reaches the end of the clip, which has the same 45 degrees as its
  // start, so the check holds on either side of the loop.
  forced.m_timeDelta = 1.0f;
  graph->Update(forced, nullptr);
  EXPECT_NEAR(YawDegrees(spine), 45.0f, 0.1f);
  // Half a second into the next round is half of the way from 45 degrees at 0 s to 90 at 1 s: 45 +
  // 22.5 = 67.5.
  forced.m_timeDelta = 0.5f;
  graph->Update(forced, nullptr);  // the clip loops
  EXPECT_NEAR(YawDegrees(spine), 67.5f, 1.0f);
}

// GetBehaviorGraph gives the running copy, which differs per graph, while GetBehaviorGraphs gives
// the loaded templates, which are the same objects for both. Variables and current states belong
// to the copy.
TEST_F(QXhkbAnimationGraphTest, TwoGraphsOfOneProjectShareItsDataButKeepTheirOwnState) {
  NiPointer<NiNode> firstModel = MakeModel();
  NiPointer<NiNode> secondModel = MakeModel();
  QXhkbAnimationGraphPtr first = MakeGraph(firstModel);
  QXhkbAnimationGraphPtr second = MakeGraph(secondModel);
  EXPECT_NE(first->GetBehaviorGraph(), second->GetBehaviorGraph());
  EXPECT_EQ(first->GetBehaviorGraphs()[0], second->GetBehaviorGraphs()[0]) << "one template";
  EXPECT_EQ(first->GetCharacter()->GetSetup()->GetAnimationBindingSet(),
            second->GetCharacter()->GetSetup()->GetAnimationBindingSet());
  // The project's character property map, linked by the first, is set into both.
  EXPECT_NE(first->GetCharacter()->GetSetup()->GetCharacterPropertyIdMap(), nullptr);
  EXPECT_EQ(first->GetCharacter()->GetSetup()->GetCharacterPropertyIdMap(),
            second->GetCharacter()->GetSetup()->GetCharacterPropertyIdMap());
  // A state change on one leaves the other where it is.
  EXPECT_TRUE(first->SendEvent("Walk"));
  // SendEvent is handled at once: the new state can be read without an Update in between.
  EXPECT_EQ(first->GetCurrentStateName(), "Walk");
  EXPECT_EQ(second->GetCurrentStateName(), "Idle");
}

TEST_F(QXhkbAnimationGraphTest, TheSampleIdleWalksOnceItsSpeedExpressionHoldsWithoutAnEvent) {
  NiPointer<NiNode> model = MakeModel();
  // Cleared before the graph is made, so that a compile warning raised while the project links
  // would still be counted at the end.
  m_messages->Clear();
  QXhkbAnimationGraphPtr graph = MakeGraph(model);
  // "Speed > 0.5" on the idle state's eventless transition, compiled when the project linked.
  for (const float speed : {0.0f, 0.5f}) {
    // 0.5 is exact in a float, so this value tests the strict comparison: 0.5 > 0.5 is false and
    // the graph stays in Idle.
    EXPECT_TRUE(graph->SetVariableFloat("Speed", speed));
    graph->Update(Step(0.1f), nullptr);
    EXPECT_EQ(graph->GetCurrentStateName(), "Idle") << speed;
  }
  // The transition is tried during Update, not when the variable is written. With 0.75 > 0.5 the
  // next step leaves Idle although no event was sent.
  EXPECT_TRUE(graph->SetVariableFloat("Speed", 0.75f));
  graph->Update(Step(0.1f), nullptr);
  EXPECT_EQ(graph->GetCurrentStateName(), "Walk");
  EXPECT_EQ(m_messages->CountWarnings("Could not compile"), 0);
}

TEST_F(QXhkbAnimationGraphTest, EventsByNameChangeStateAndUnknownOrEarlyEventsAreRefused) {
  NiPointer<NiNode> model = MakeModel();
  // This graph is loaded but not activated, so MakeGraph cannot be used for it. An event sent in
  // that condition returns false and leaves a warning.
  QXhkbAnimationGraphPtr early = new QXhkbAnimationGraph(nullptr, false);
  ASSERT_TRUE(early->Load(SampleData::kSampleBehaviorProject, true));
  m_messages->Clear();
  EXPECT_FALSE(early->SendEvent("Walk"));
  EXPECT_EQ(m_messages->CountWarnings("before it's active is bad"), 1);

  QXhkbAnimationGraphPtr graph = MakeGraph(model);
  // False has two causes here: a name the graph does not know, and on the next line a known event
  // that no transition of the current state answers.
  EXPECT_FALSE(graph->SendEvent("NoSuchEvent"));
  EXPECT_FALSE(graph->SendEvent("Hit")) << "the idle state has no transition on it";
  EXPECT_TRUE(graph->SendEvent("Walk"));
  EXPECT_EQ(graph->GetCurrentStateName(), "Walk");

  // The 0.2-second blend: half way the spine is between the idle's turn and the walk's straight spine.
  QXhkbAnimationGraph::UpdateData forced = Step(0.1f);
  // Without the forced update there would be no bones to write, and the spine would keep its old
  // rotation during the blend.
  forced.m_forceFullUpdate = true;
  graph->Update(forced, nullptr);
  // With the idle near 45 degrees and the walk at 0, equal halves give somewhat over 22 degrees.
  // The wide limits of 5 and 45 only rule out that one of the two clips plays alone.
  const float halfWay = YawDegrees(graph->GetBoneMap()[1]);
  EXPECT_GT(halfWay, 5.0f);
  EXPECT_LT(halfWay, 45.0f);
  // 0.1 + 0.2 = 0.3 seconds lies past the 0.2-second blend, so the walk alone decides the pose.
  forced.m_timeDelta = 0.2f;
  graph->Update(forced, nullptr);
  EXPECT_NEAR(YawDegrees(graph->GetBoneMap()[1]), 0.0f, 0.01f);

  std::vector<int32_t> ids;
  // The result is true only if each name is found; one unknown name among known ones makes the
  // call fail.
  EXPECT_TRUE(graph->GetEventIds({"Idle", "Hit"}, ids));
  EXPECT_FALSE(graph->GetEventIds({"Idle", "Nope"}, ids));
}

TEST_F(QXhkbAnimationGraphTest, QueuedEventsAreHandledAndReportedWithTheirPayloads) {
  NiPointer<NiNode> model = MakeModel();
  QXhkbAnimationGraphPtr graph = MakeGraph(model);
  std::vector<int32_t> ids;
  ASSERT_TRUE(graph->GetEventIds({"Walk", "Hit"}, ids));
  // The new payload starts with one reference that belongs to the test. It is given back after the
  // event is queued, not before, since dropping the sole reference earlier would destroy the
  // payload before the event could hold it.
  auto* payload = new hkbStringEventPayload("left");
  graph->GetCharacter()->m_eventQueue.Enqueue(hkbEvent(ids[0], nullptr, nullptr));
  graph->GetCharacter()->m_eventQueue.Enqueue(hkbEvent(ids[1], payload, nullptr));
  // The graph has no event with this id. It is taken from the queue with a warning and does not
  // appear in the output, which leaves two of the three events.
  graph->GetCharacter()->m_eventQueue.Enqueue(hkbEvent(99, nullptr, nullptr));
  payload->removeReference();
  std::vector<QXhkbAnimationGraph::EventOutput> events;
  m_messages->Clear();
  // A time step of 0 still empties the queue. The events are reported in the order they were
  // queued, and Walk changes the state on the way.
  graph->UpdateHavokState(0.0f, &events, nullptr, 0);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_STREQ(events[0].m_name.c_str(), "Walk");
  EXPECT_STREQ(events[1].m_name.c_str(), "Hit");
  EXPECT_STREQ(events[1].m_payload.c_str(), "left");
  EXPECT_EQ(m_messages->CountWarnings("Could not identify event 99 on SampleRoot (targeting SampleModel)"), 1);
  EXPECT_EQ(graph->GetCurrentStateName(), "Walk");
  EXPECT_TRUE(graph->GetCharacter()->m_eventQueue.IsEmpty());
}

TEST_F(QXhkbAnimationGraphTest, VariablesAreReadAndWrittenByName) {
  NiPointer<NiNode> model = MakeModel();
  QXhkbAnimationGraphPtr graph = MakeGraph(model);
  EXPECT_TRUE(graph->SetVariableFloat("Speed", 2.5f));
  float speed = 0;
  EXPECT_TRUE(graph->GetVariableFloat("Speed", speed));
  EXPECT_EQ(speed, 2.5f);
  // A variable is a plain word, so a 1 written as a word reads back as true through the bool
  // accessor below.
  EXPECT_TRUE(graph->SetVariableWord("iState_SampleMachine", 1));
  bool set = false;
  EXPECT_TRUE(graph->GetVariableBool("iState_SampleMachine", set));
  EXPECT_TRUE(set);
  // An unknown name gives a null address here, and the setter below returns false for it instead
  // of writing anywhere.
  EXPECT_EQ(graph->GetVariableAddress("NoSuchVariable"), nullptr);
  EXPECT_FALSE(graph->SetVariableWord("NoSuchVariable", 1));
  std::vector<QXFixedString> names;
  graph->GetVariableNames(names);
  // An ASSERT, because the lines below index up to 3 and a shorter list would be read past its
  // end.
  ASSERT_EQ(names.size(), 4u);
  EXPECT_STREQ(names[1].c_str(), "Speed");
  EXPECT_STREQ(names[3].c_str(), "weaponSpeedMult");
}

TEST_F(QXhkbAnimationGraphTest, TheIStateStackKeepsTheHighestPriorityInTheIStateVariable) {
  NiPointer<NiNode> model = MakeModel();
  QXhkbAnimationGraphPtr graph = MakeGraph(model);
  int32_t value = -1;
  // Reads the graph variable and not the stack, so each check sees the value the behaviour itself
  // would use.
  auto top = [&] {
    EXPECT_TRUE(graph->GetVariableWord("iState", value));
    return value;
  };
  m_messages->Clear();
  // The arguments are value, priority and owner. A pop has to name all three as they were pushed.
  graph->PushIState(3, 10, 7);
  EXPECT_EQ(top(), 3);
  EXPECT_EQ(m_messages->CountWarnings("iState activated (3 with priority 10)"), 1) << "the sample has one state";
  graph->PushIState(5, 20, 7);
  EXPECT_EQ(top(), 5);
  // Entries 5 and 6 both have priority 20, so the later push decides. From front to back the stack
  // now holds 6, 5, 3.
  graph->PushIState(6, 20, 8);  // equal priority goes in front
  EXPECT_EQ(top(), 6);
  {
    // The capture is confined to this block, so that it covers just the one pop that is meant to
    // assert.
    AssertionCapture capture;
    graph->PopIState(5, 20, 9);  // owner differs: nothing changes
    EXPECT_EQ(capture.Count("Precondition: Every pop should have a matching push."), 1);
  }
  EXPECT_EQ(graph->GetIStates().size(), 3u);
  // The pops run from the front. With 6 and then 5 gone, priority 10 is the highest left and the
  // variable falls back to 3.
  graph->PopIState(6, 20, 8);
  graph->PopIState(5, 20, 7);
  EXPECT_EQ(top(), 3);
  graph->PopIState(3, 10, 7);
  // An empty stack sets the variable to 0 and does not leave the last value in it.
  EXPECT_EQ(top(), 0);
  EXPECT_TRUE(graph->GetIStates().empty());
}

TEST_F(QXhkbAnimationGraphTest, DistantGraphsStepAheadByAnIntervalAndBlendTowardsIt) {
  struct Case {
    float m_distance;
    float m_interval;  // 0: steps every frame
  } cases[] = {{300.0f, 0.0f}, {600.0f, 0.165f}, {1000.0f, 0.25f}};
  for (const Case& c : cases) {
    NiPointer<NiNode> model = MakeModel();
    QXhkbAnimationGraphPtr graph = MakeGraph(model);
    // The update data holds a pointer to this array, not a copy, so the array has to outlive the
    // updates of this round.
    const float camera[3] = {c.m_distance, 0.0f, 0.0f};
    QXhkbAnimationGraph::UpdateData data = Step(0.01f);
    data.m_cameraPosition = camera;
    data.m_useDistanceLOD = true;
    graph->Update(data, nullptr);  // the first step has no last output to blend from
    EXPECT_EQ(graph->GetOutputTime(0), 0.0f);
    graph->Update(data, nullptr);
    if (c.m_interval == 0.0f) {
      EXPECT_EQ(graph->GetOutputTime(0), 0.0f) << c.m_distance;
      // Slot 1 keeps the lowest float as its time while no output has been computed ahead. A near
      // graph steps each frame and has nothing to blend towards, so the rest of the round does not
      // apply to it.
      EXPECT_EQ(graph->GetOutputTime(1), -3.4028235e38f) << c.m_distance;
      continue;
    }
    // The second update computes an output one whole interval ahead and then spends its own 0.01 s
    // of it. At distance 600 that leaves 0.165 - 0.01 = 0.155 s until the output is due.
    EXPECT_NEAR(graph->GetOutputTime(1), c.m_interval - 0.01f, 1e-5f) << c.m_distance;
    // The next frame only blends.
    graph->Update(data, nullptr);
    // Two frames of 0.01 s have gone by since the step ahead: 0.02 / 0.165 is about 0.121 at
    // distance 600, and 0.02 / 0.25 = 0.08 at 1000.
    EXPECT_NEAR(graph->GetFraction(), 0.02f / c.m_interval, 1e-3f) << c.m_distance;
    EXPECT_EQ(graph->GetBoneCount(), 3u);
  }
}

TEST_F(QXhkbAnimationGraphTest, ABadWorldTransformIsReportedAndTheOldOneKept) {
  NiPointer<NiNode> model = MakeModel();
  QXhkbAnimationGraphPtr graph = MakeGraph(model);
  // A good transform is set first, so that keeping the old value can be told from falling back to
  // a default: x has to stay 5.
  hkQsTransform moved;
  moved.m_translation = {5, 0, 0, 0};
  graph->SetWorldFromModel(moved);
  hkQsTransform bad;
  // One NaN component is enough to have the whole transform refused.
  bad.m_translation = {std::numeric_limits<float>::quiet_NaN(), 0, 0, 0};
  m_messages->Clear();
  graph->SetWorldFromModel(bad);
  EXPECT_EQ(m_messages->CountWarnings("Bad character transform on SampleRoot"), 1);
  EXPECT_EQ(graph->GetCharacter()->m_worldFromModel.m_translation.x, 5.0f);
}

TEST_F(QXhkbAnimationGraphTest, TheHeadsVisibilitySlotHidesItWhileTheWalksTrackReadsZero) {
  NiPointer<NiNode> model = MakeModel();
  QXhkbAnimationGraphPtr graph = MakeGraph(model);
  // The sample skeleton has one float slot, and binding the graph to a model makes one controller
  // from it, aimed at the head.
  ASSERT_EQ(graph->GetFloatControllers().size(), 1u);
  NiAVObject* head = graph->GetBoneMap()[2];
  EXPECT_EQ(graph->GetFloatControllers()[0]->GetTarget(), head);
  QXhkbAnimationGraph::UpdateData forced = Step(0.1f);
  forced.m_forceFullUpdate = true;
  graph->Update(forced, nullptr);
  EXPECT_FALSE(head->GetAppCulled());
  ASSERT_TRUE(graph->SendEvent("Walk"));
  // 0.3 s is longer than the 0.2-second blend. During the blend the idle's share could keep the
  // track above zero, and any value other than zero leaves the head visible.
  forced.m_timeDelta = 0.3f;  // past the blend
  graph->Update(forced, nullptr);
  EXPECT_TRUE(head->GetAppCulled());

  // A slot of an unknown type or without a colon makes no controller.
  graph->GetCharacter()->GetSetup()->GetAnimationSkeleton()->m_floatSlots = {"NoColon", "hkFoo:Bip01", "hkVis:Bip01"};
  m_messages->Clear();
  // Binding again rebuilds the controllers from the slot names as they are now, so the list ends
  // with one entry and not two.
  graph->SetTarget(model);
  // A name without a colon parses to an empty type, which is why the message has two spaces after
  // "type".
  EXPECT_EQ(m_messages->CountWarnings("QXhkNonTransformController of type  (from name NoColon) not known."), 1);
  EXPECT_EQ(m_messages->CountWarnings("QXhkNonTransformController of type hkFoo (from name hkFoo:Bip01) not known."), 1);
  ASSERT_EQ(graph->GetFloatControllers().size(), 1u);
  // The track index is the slot's place in the skeleton's list. The two refused names before it
  // still count, so the single controller reads track 2, not 0.
  EXPECT_EQ(graph->GetFloatControllers()[0]->GetFloatTrackIndex(), 2u);
}

TEST_F(QXhkbAnimationGraphTest, SlotNamesSplitIntoBoundedTrimmedParts) {
  QXhkNonTransformController::ControllerRecord record;
  // Spaces around a part are dropped, so " Lid " can be found as the node "Lid".
  QXhkNonTransformController::ParseSlotName("hkVis: Lid :extra", record);
  EXPECT_STREQ(record.m_type, "hkVis");
  EXPECT_STREQ(record.m_target, "Lid");
  EXPECT_STREQ(record.m_extra, "extra");
  // The same record is used again on purpose: parsing a name without a colon has to empty the
  // parts left from the name before it.
  QXhkNonTransformController::ParseSlotName("Lid", record);
  EXPECT_STREQ(record.m_type, "");
  EXPECT_STREQ(record.m_target, "");

  // The 127 letters are refused although 200 characters would hold them. Their warning count of 0
  // says only that no message named a limit of 16, since that is the text searched for.
  struct Case {
    std::string m_source;
    size_t m_capacity;
    bool m_copied;
    int m_warnings;
  } cases[] = {{std::string(127, 'a'), 200, false, 0},
               {std::string(20, 'b'), 16, false, 1},
               {"   \t ", 16, false, 0},
               {" \tLid\r\n", 16, true, 0}};
  for (const Case& c : cases) {
    // The buffer starts with a letter in it, so the last check shows that a refused name leaves an
    // empty string and not the old content.
    char out[200] = "x";
    m_messages->Clear();
    EXPECT_EQ(QXhkNonTransformController::CopyBoundedName(c.m_source.c_str(), c.m_source.size(), out, c.m_capacity),
              c.m_copied)
        << c.m_source;
    EXPECT_EQ(m_messages->CountWarnings("is longer than the allowed 16"), c.m_warnings) << c.m_source;
    EXPECT_STREQ(out, c.m_copied ? "Lid" : "");
  }
}

TEST_F(QXhkbAnimationGraphTest, AVisibilityControllerHidesItsNodeOnlyWhileItsTrackIsZero) {
  NiPointer<NiNode> root = new NiNode;
  NiNode* lid = new NiNode;
  lid->SetName("Lid");
  root->AttachChild(lid);
  QXhkVisibilityController controller;
  QXhkNonTransformController::ControllerRecord record;
  QXhkNonTransformController::ParseSlotName("hkVis:Lid", record);
  // The controller looks for the target's name below this node, so the root has to be set before
  // Initialize; parsing fills in just the name parts.
  record.m_root = root;
  ASSERT_TRUE(controller.Initialize(record));
  ASSERT_EQ(controller.GetTarget(), static_cast<NiAVObject*>(lid));
  // The last argument is the number of float slots: one here, none in the output used further
  // down.
  hkbGeneratorOutput output(1, 0, 0, 1);
  // Only exactly zero hides the node: 0.001 and -1 both show it. The second zero at the end checks
  // that it can be hidden again after it was shown.
  for (const auto& [value, hidden] : {std::pair{0.0f, true}, {0.001f, false}, {-1.0f, false}, {0.0f, true}}) {
    output.m_floatSlots[0] = value;
    controller.Update(output);
    EXPECT_EQ(lid->GetAppCulled(), hidden) << value;
  }
  // A track the output does not have reads as 0, with a warning.
  lid->SetAppCulled(false);
  hkbGeneratorOutput none(1, 0, 0, 0);
  m_messages->Clear();
  controller.Update(none);
  EXPECT_TRUE(lid->GetAppCulled());
  EXPECT_EQ(m_messages->CountWarnings("FloatTrack source index out of range."), 1);
}

TEST_F(QXhkbAnimationGraphTest, TheBoneLODTableSortsGoodEntriesAndLimitsTheBonesByDistance) {
  NiPointer<NiNode> model = MakeModel();
  m_messages->Clear();
  // The table has to hang on the model before SetTarget, which reads it. Its entries are out of
  // order and include two bad ones: a distance of 0 and a bone the skeleton lacks. The lower-case
  // "bip01 spine" is accepted.
  NiPointer<QXBoneLODExtraData> lod = new QXBoneLODExtraData;
  lod->SetEntryCount(4);
  lod->SetEntry(0, 900, "Bip01");
  lod->SetEntry(1, 500, "bip01 spine");
  lod->SetEntry(2, 0, "Bip01 Head");
  lod->SetEntry(3, 700, "Tail");
  model->AddExtraData(lod);
  QXhkbAnimationGraphPtr graph = new QXhkbAnimationGraph(nullptr, true);
  ASSERT_TRUE(graph->Load(SampleData::kSampleBehaviorProject, true));
  ASSERT_TRUE(graph->Activate());
  graph->SetTarget(model);
  EXPECT_EQ(m_messages->CountWarnings("Bad bone LOD (distance 0.000000, name 'Bip01 Head') on skeleton 'SampleModel'."), 1);
  EXPECT_EQ(m_messages->CountWarnings("Bad bone LOD (distance 700.000000, name 'Tail')"), 1);
  // An entry names the last bone that still moves beyond its distance. At 600, past 500, that is
  // the spine, so 2 bones count; at 1000, past 900, Bip01 alone. A minimum of 2 raises that 1 to
  // 2, and a minimum of 9 is held to the skeleton's 3.
  struct Case {
    float m_distance;
    uint16_t m_minimum;
    uint16_t m_bones;
  } cases[] = {{100, 0, 3}, {600, 0, 2}, {1000, 0, 1}, {1000, 2, 2}, {1000, 9, 3}};
  for (const Case& c : cases) {
    // The height of 50 barely changes the distance: 600 becomes about 602, so no case crosses a
    // limit because of it.
    const float camera[3] = {0, c.m_distance, 50};
    bool footIK = false;
    EXPECT_EQ(graph->ComputeBoneLOD(camera, true, footIK, c.m_minimum), c.m_bones) << c.m_distance;
  }
  // Without distance LOD only the minimum counts, and a root bone outside its bound moves alone.
  bool footIK = true;
  // The flag goes in as true so that the check below proves the call wrote false to it.
  EXPECT_EQ(graph->ComputeBoneLOD(nullptr, false, footIK, 0), 0u);
  EXPECT_FALSE(footIK);
  // 500 units are far outside the bound's radius of 80. The bound is set again after
  // model->Update, so that it does not follow the moved bone.
  graph->GetBoneMap()[0]->SetTranslate(NiPoint3(500, 0, 0));
  model->Update(0.0f);
  model->SetWorldBound(NiBound(NiPoint3(0, 0, 0), 80.0f));
  EXPECT_EQ(graph->ComputeBoneLOD(nullptr, false, footIK, 0), 1u);
}

TEST_F(QXhkbAnimationGraphTest, AGraphThatAnswersEveryEventIsCutAfterFivePasses) {
  NiPointer<NiNode> model = MakeModel();
  QXhkbAnimationGraphPtr graph = MakeGraph(model);
  auto* echo = new EchoGenerator();
  // The graph's root is swapped as a raw pointer without touching reference counts, so the machine
  // has to be put back before the graph is released.
  hkbGenerator* machine = graph->GetBehaviorGraph()->m_rootGenerator;
  graph->GetBehaviorGraph()->m_rootGenerator = echo;
  std::vector<int32_t> ids;
  ASSERT_TRUE(graph->GetEventIds({"Hit"}, ids));
  // Runs once without a list for the events and once with one, since the limit has to hold in both
  // cases. The casts give the null pointer the same type as the other element.
  for (std::vector<QXhkbAnimationGraph::EventOutput>* events :
       {static_cast<std::vector<QXhkbAnimationGraph::EventOutput>*>(nullptr), new std::vector<QXhkbAnimationGraph::EventOutput>()}) {
    echo->m_handled = 0;
    graph->GetCharacter()->m_eventQueue.Enqueue(hkbEvent(ids[0], nullptr, nullptr));
    m_messages->Clear();
    graph->UpdateHavokState(0.0f, events, nullptr, 0);
    // One event is handled per pass and each answer waits for the next pass. After the fifth pass
    // the sixth event is still queued; it is dropped with the warning, which leaves the queue
    // empty.
    EXPECT_EQ(echo->m_handled, 5);
    EXPECT_EQ(m_messages->CountWarnings("Max iterations over event queue reached and queue not empty."), 1);
    EXPECT_TRUE(graph->GetCharacter()->m_eventQueue.IsEmpty());
    if (events != nullptr) {
      EXPECT_EQ(events->size(), 5u) << "every pass's events are reported";
      delete events;
    }
  }
  // The machine goes back first, so the graph no longer points to the echo generator when the test
  // gives up its reference.
  graph->GetBehaviorGraph()->m_rootGenerator = machine;
  echo->removeReference();
}

namespace {

TEST_F(QXhkbAnimationGraphTest, ProspectiveClipsAreThoseTheEventsTransitionsWouldStart) {
  NiPointer<NiNode> model = MakeModel();
  QXhkbAnimationGraphPtr graph = MakeGraph(model);
  std::vector<QXhkbAnimationGraph::ProspectiveClip> clips;
  // Idle --Walk--> the walk state's blender and its clip, not yet playing.
  ASSERT_TRUE(graph->CollectProspectiveClips({"Walk"}, clips));
  ASSERT_EQ(clips.size(), 1u);
  EXPECT_STREQ(clips[0].m_clipName.c_str(), "WalkClip");
  EXPECT_EQ(clips[0].m_playbackSpeed, 1.0f);
  EXPECT_EQ(clips[0].m_worldFromModelWeight, 1.0f);
  EXPECT_FALSE(clips[0].m_mirrored);
  struct Case {
    std::vector<std::string> events;
  };
  // No transition fires, a second event the walk state does not answer, one unknown name.
  for (const Case& c : {Case{{"Idle"}}, Case{{"Walk", "Walk"}}, Case{{"Walk", "Nope"}}, Case{{"Nope"}}}) {
    // The list is emptied before each case, so that the check below shows a failed call adds no
    // clips.
    clips.clear();
    EXPECT_FALSE(graph->CollectProspectiveClips(c.events, clips)) << c.events.size();
    EXPECT_TRUE(clips.empty());
  }
  // Once walking, nothing leads anywhere by Walk.
  ASSERT_TRUE(graph->SendEvent("Walk"));
  // The answer depends on the state the graph is in now. From Walk the same event that gave a clip
  // before finds no transition.
  EXPECT_FALSE(graph->CollectProspectiveClips({"Walk"}, clips));
}

// A transition may lead on into a state of the machine its target state
// plays, and a machine nested in the current state answers an event by its
// own wildcard transitions.
TEST_F(QXhkbAnimationGraphTest, ProspectiveClipsFollowNestedStateIdsAndNestedWildcards) {
  NiPointer<NiNode> model = MakeModel();
  QXhkbAnimationGraphPtr graph = MakeGraph(model);
  auto* root = dynamic_cast<hkbStateMachine*>(graph->GetBehaviorGraph()->m_rootGenerator);
  ASSERT_NE(root, nullptr);
  // Looks a state up by name and gives null if the machine has none, so the ASSERT below can stop
  // the test before anything is dereferenced.
  auto named = [&](const char* name) {
    auto it = std::find_if(root->m_states.begin(), root->m_states.end(),
                           [&](const hkbStateMachineStateInfo* state) { return state->m_name == name; });
    return it != root->m_states.end() ? *it : nullptr;
  };
  hkbStateMachineStateInfo* idle = named("Idle");
  hkbStateMachineStateInfo* walk = named("Walk");
  ASSERT_TRUE(idle != nullptr && walk != nullptr && !idle->m_transitions.empty());
  // The test edits Idle's first transition, which the queries below rely on being the one that
  // Walk fires.
  hkbStateMachineTransitionInfo* toWalk = idle->m_transitions[0];
  std::vector<int32_t> ids;
  ASSERT_TRUE(graph->GetEventIds({"Hit"}, ids));
  // Nested: state 0 plays "NestedStart", state 1 "NestedHit"; Hit leads to 1 from anywhere.
  std::vector<hkReferencedObject*> made;
  auto* nested = new hkbStateMachine();
  nested->m_name = "Nested";
  for (const char* clipName : {"NestedStart", "NestedHit"}) {
    auto* clip = new hkbClipGenerator();
    clip->m_name = clipName;
    auto* state = new hkbStateMachineStateInfo();
    state->m_generator = clip;
    // The id is read from the list's size before the state is added, so the two states get ids 0
    // and 1, equal to their places in the list.
    state->m_stateId = int32_t(nested->m_states.size());
    nested->m_states.push_back(state);
    made.insert(made.end(), {clip, state});
  }
  auto* onHit = new hkbStateMachineTransitionInfo();
  onHit->m_eventId = ids[0];
  onHit->m_toStateId = 1;
  nested->m_wildcardTransitions = {onHit};
  made.insert(made.end(), {onHit, nested});
  // The walk state's own generator is kept and put back at the end, because the graph must not be
  // left pointing at the test's machine.
  hkbGenerator* const walking = walk->m_generator;
  walk->m_generator = nested;
  const uint16_t flags = toWalk->m_flags;
  std::vector<QXhkbAnimationGraph::ProspectiveClip> clips;
  // The nested id counts only with this flag set. With id 1 the query goes past the nested
  // machine's start state straight to "NestedHit".
  toWalk->m_flags |= hkbStateMachineTransitionInfo::FLAG_TO_NESTED_STATE_ID_IS_VALID;
  toWalk->m_toNestedStateId = 1;
  ASSERT_TRUE(graph->CollectProspectiveClips({"Walk"}, clips));
  ASSERT_EQ(clips.size(), 1u);
  EXPECT_STREQ(clips[0].m_clipName.c_str(), "NestedHit");
  // A nested state the machine lacks is no target.
  toWalk->m_toNestedStateId = 7;
  m_messages->Clear();
  clips.clear();
  EXPECT_FALSE(graph->CollectProspectiveClips({"Walk"}, clips));
  EXPECT_EQ(m_messages->CountWarnings("has an illegal state/nested state on the transition."), 1);
  // The id 7 stays in the transition, but with the old flags it is ignored. Walk then leads to the
  // nested machine's start state, from which the next query goes on with Hit.
  toWalk->m_flags = flags;
  // Walk then Hit: the walk state's own transitions do not answer Hit, the nested machine's wildcard does.
  clips.clear();
  ASSERT_TRUE(graph->CollectProspectiveClips({"Walk", "Hit"}, clips));
  ASSERT_EQ(clips.size(), 1u);
  EXPECT_STREQ(clips[0].m_clipName.c_str(), "NestedHit");
  walk->m_generator = walking;
  // The lists are emptied while their objects still live, since the loop below releases the states
  // and the transition before the machine that listed them.
  nested->m_states.clear();
  nested->m_wildcardTransitions.clear();
  for (hkReferencedObject* object : made) object->removeReference();
}

// A machine the events lead into is guessed to start in its start state; one
// whose designer chose a random start says the guess may be wrong.
TEST_F(QXhkbAnimationGraphTest, AProspectiveClipUnderARandomStartMachineIsGuessedWithAWarning) {
  NiPointer<NiNode> model = MakeModel();
  QXhkbAnimationGraphPtr graph = MakeGraph(model);
  auto* root = dynamic_cast<hkbStateMachine*>(graph->GetBehaviorGraph()->m_rootGenerator);
  ASSERT_NE(root, nullptr);
  auto walk = std::find_if(root->m_states.begin(), root->m_states.end(),
                           [](const hkbStateMachineStateInfo* state) { return state->m_name == "Walk"; });
  ASSERT_NE(walk, root->m_states.end());
  auto* clip = new hkbClipGenerator();
  clip->m_name = "NestedClip";
  auto* start = new hkbStateMachineStateInfo();
  start->m_generator = clip;
  auto* nested = new hkbStateMachine();
  nested->m_name = "Nested";
  nested->m_states = {start};
  hkbGenerator* const walking = (*walk)->m_generator;
  (*walk)->m_generator = nested;
  // Both modes give the same clip, as the guess is the start state either way. Only the random
  // mode adds the warning.
  for (const int8_t mode : {hkbStateMachine::START_STATE_MODE_RANDOM, hkbStateMachine::START_STATE_MODE_DEFAULT}) {
    SCOPED_TRACE(int(mode));
    nested->m_startStateMode = mode;
    m_messages->Clear();
    std::vector<QXhkbAnimationGraph::ProspectiveClip> clips;
    ASSERT_TRUE(graph->CollectProspectiveClips({"Walk"}, clips));
    ASSERT_EQ(clips.size(), 1u);
    EXPECT_STREQ(clips[0].m_clipName.c_str(), "NestedClip");
    EXPECT_EQ(m_messages->CountWarnings("'s state machine Nested has a random start state mode, but we are trying to "
                                        "guess what clip is going to come out of it."),
              mode == hkbStateMachine::START_STATE_MODE_RANDOM ? 1 : 0);
  }
  (*walk)->m_generator = walking;
  // Emptied before the releases, so that the machine, which goes first here, no longer lists the
  // state.
  nested->m_states.clear();
  for (hkReferencedObject* object : {static_cast<hkReferencedObject*>(nested), static_cast<hkReferencedObject*>(start),
                                     static_cast<hkReferencedObject*>(clip)})
    object->removeReference();
}

}  // namespace

namespace {

// A graph whose animations load later asks the speed database for its
// project's table; a project without speed data of its own is not warned about.
TEST_F(QXhkbAnimationGraphTest, ALoadWithoutSpeedDataDoesNotWarn) {
  QXSpeedSamplerDBManager::Create();
  m_messages->Clear();
  QXhkbAnimationGraphPtr graph = new QXhkbAnimationGraph(nullptr, false);
  EXPECT_TRUE(graph->Load(SampleData::kSampleBehaviorProject, false));
  EXPECT_EQ(m_messages->CountWarnings("was not preloaded"), 0);
  QXSpeedSamplerDBManager::TablePtr table;
  // With no file for the project, Preload returns false, leaves the table null and stays silent.
  EXPECT_FALSE(QXSpeedSamplerDBManager::GetSingleton()->Preload(SampleData::kSampleBehaviorProject, table));
  EXPECT_EQ(table, nullptr);
  EXPECT_EQ(m_messages->CountWarnings("was not preloaded"), 0);
  // A project's own file left out of the pack is read once, with the warning.
  m_folder.Write("Meshes/SpeedData/DogData/Dog.spd", std::vector<uint8_t>(8, 0));
  // The first call reads the file and returns true. The second finds the project already known and
  // returns false, so the warning count stays at 1.
  EXPECT_TRUE(QXSpeedSamplerDBManager::GetSingleton()->Preload("Dog", table));
  EXPECT_NE(table, nullptr);
  EXPECT_FALSE(QXSpeedSamplerDBManager::GetSingleton()->Preload("Dog", table));
  EXPECT_EQ(m_messages->CountWarnings("The speed sampled data for Dog was not preloaded."), 1);
  QXSpeedSamplerDBManager::Destroy();
}

}  // namespace

namespace {

void AppendWord(std::vector<uint8_t>& out, uint32_t value) {
  // Writes the lowest byte first whatever the host's byte order: 0x3F800000 becomes 00 00 80 3F.
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(value >> (8 * i)));
}

// The graph and its character go by the project file's name: the speed data
// a load preloads, and the queries of its speed sampler, find its table.
TEST_F(QXhkbAnimationGraphTest, AGraphGoesByItsProjectFilesNameAndItsSpeedDataIsFoundThere) {
  QXSpeedSamplerDBManager::Create();
  // State 3, direction 0, one sample: output 1 at speed 100.
  std::vector<uint8_t> table;
  // The last two words are the bit patterns of the floats 1.0 and 100.0, the sample's output and
  // its speed.
  for (uint32_t word : {0u, 1u, 3u, 1u, 0u, 1u, 0x3F800000u, 0x42C80000u}) AppendWord(table, word);
  m_folder.Write("Meshes/SpeedData/SampleData/Sample.spd", table);
  // A file cut inside its record stores nothing.
  table.resize(table.size() - 2);
  m_folder.Write("Meshes/SpeedData/CutData/Cut.spd", table);

  QXhkbAnimationGraphPtr graph = new QXhkbAnimationGraph(nullptr, false);
  ASSERT_TRUE(graph->Load(SampleData::kSampleBehaviorProject, false));
  EXPECT_STREQ(graph->GetProjectName().c_str(), "Sample");
  EXPECT_EQ(graph->GetCharacter()->m_name, "Sample");
  ASSERT_NE(graph->GetCharacter()->GetProjectData(), nullptr);
  EXPECT_EQ(graph->GetCharacter()->GetProjectData()->m_defaultEventMode, QXhkbHkxDB::kProjectEventMode)
      << "whatever the file says";
  QXSpeedSamplerDBManager* speeds = QXSpeedSamplerDBManager::GetSingleton();
  // The query goes by the character's name, so it finds the table only if the load stored it under
  // the same name, "Sample".
  EXPECT_FLOAT_EQ(speeds->Query(graph->GetCharacter()->m_name.c_str(), 3, 0.0f, 100.0f), 1.0f);

  QXSpeedSamplerDBManager::TablePtr cut;
  EXPECT_FALSE(speeds->Preload("Cut", cut));
  EXPECT_EQ(cut, nullptr);
  // Without a table the query hands back the speed it was asked for: 100 in, 100 out, where the
  // good table gives 1.
  EXPECT_FLOAT_EQ(speeds->Query("Cut", 3, 0.0f, 100.0f), 100.0f);
  QXSpeedSamplerDBManager::Destroy();
}

// Events and variables are found by name in any letter case.
TEST_F(QXhkbAnimationGraphTest, EventAndVariableNamesAreFoundWithoutLetterCase) {
  NiPointer<NiNode> model = MakeModel();
  QXhkbAnimationGraphPtr graph = MakeGraph(model);
  for (const char* speed : {"speed", "SPEED", "sPeEd"}) {
    EXPECT_TRUE(graph->SetVariableFloat(speed, 0.25f)) << speed;
    float read = 0;
    // Read back by the declared spelling, which shows that each variant reached the same variable.
    EXPECT_TRUE(graph->GetVariableFloat("Speed", read));
    EXPECT_FLOAT_EQ(read, 0.25f) << speed;
  }
  std::vector<int32_t> ids;
  EXPECT_TRUE(graph->GetEventIds({"IDLE", "hit"}, ids));
  EXPECT_TRUE(graph->SendEvent("walk"));
  EXPECT_EQ(graph->GetCurrentStateName(), "Walk");
}

}  // namespace
