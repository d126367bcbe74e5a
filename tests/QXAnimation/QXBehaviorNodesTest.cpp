// The studio's behaviour nodes: their registration with the .hkx reader,
// the shared modifier rules, the event and value modifiers, the sequence
// generator and the bone switch, offset, cyclic blend, iState tagging and
// synchronized clip generators, each run on a small character.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>

#include "Platform/Havok/hkMonitorStream.h"
#include "Platform/Havok/hkRootLevelContainer.h"
#include "Platform/Havok/hkbBehaviorGraph.h"
#include "Platform/Havok/hkbCharacter.h"
#include "Platform/Havok/hkbClipGenerator.h"
#include "Platform/Havok/hkbContext.h"
#include "Platform/Havok/hkbModifierGenerator.h"
#include "Platform/Havok/hkbStateMachine.h"
#include "Platform/Havok/hkbVariableBindingSet.h"
#include "QXAnimation/IGamebryoSequenceGeneratorHolderSingleton.h"
#include "QXAnimation/QXBehaviorNodeClasses.h"
#include "QXAnimation/QXBehaviorNodeRegistration.h"
#include "QXAnimation/QXBoneSwitchGenerator.h"
#include "QXAnimation/QXComputeAddBoneAnimModifier.h"
#include "QXAnimation/QXCyclicBlendTransitionGenerator.h"
#include "QXAnimation/QXEventEveryNEventsModifier.h"
#include "QXAnimation/QXEventOnFalseToTrueModifier.h"
#include "QXAnimation/QXIStateManagerModifier.h"
#include "QXAnimation/QXInterpValueModifier.h"
#include "QXAnimation/QXLookAtModifier.h"
#include "QXAnimation/QXModifierRules.h"
#include "QXAnimation/QXModifyOnceModifier.h"
#include "QXAnimation/QXOffsetAnimationGenerator.h"
#include "QXAnimation/QXSpeedSamplerModifier.h"
#include "QXAnimation/QXSynchronizedClipGenerator.h"
#include "QXAnimation/QXSynchronizedClipGeneratorUtils.h"
#include "QXAnimation/QXTimerModifier.h"
#include "QXAnimation/QXTweenerModifier.h"
#include "QXAnimation/QXiStateTaggingGenerator.h"
#include "QXAnimation/QXiStateTaggingUtils.h"
#include "QXAnimation/VLTGamebryoSequenceGenerator.h"
#include "tests/QXAnimation/BehaviorCharacterTestSupport.h"
#include "tools/Hkx/HkxBehaviorClasses.h"
#include "tools/Hkx/HkxWriter.h"

namespace {

// A character with a skeleton of boneCount bones (reference pose identity
// except bone 1, moved up by 10) and a behaviour graph of its own.
struct NodeTestCharacter {
  // Bones start from a default transform, and bone 1 is lifted only when it exists, so a one-bone
  // character never indexes past the vector. The height of 10 is a known reference value: the
  // add-bone test moves that bone to 13 and expects a difference of 3.
  explicit NodeTestCharacter(int boneCount = 4) {
    std::vector<hkQsTransform> pose(static_cast<size_t>(boneCount));
    if (boneCount > 1) pose[1].m_translation = {0, 0, 10, 0};
    character = BehaviorCharacterTest::MakeChainCharacter(pose, true);
    graph = character->GetBehavior();
  }
  // Only the character is released here, because the graph pointer is borrowed from it. A test
  // that hangs its own objects on that graph has to take them off again before the fixture goes.
  // Copying is disabled since two fixtures would release the same reference.
  ~NodeTestCharacter() { character->removeReference(); }
  NodeTestCharacter(const NodeTestCharacter&) = delete;
  NodeTestCharacter& operator=(const NodeTestCharacter&) = delete;

  hkbContext Context() { return hkbContext(character, nullptr); }
  // Reading drains the queue, so each call returns only what was raised since the call before.
  // Loops rely on this to tell in which step an event came, and a call whose result is ignored
  // throws away earlier events.
  std::vector<int32_t> QueuedIds() {
    std::vector<int32_t> ids;
    while (!character->m_eventQueue.IsEmpty()) ids.push_back(character->m_eventQueue.Dequeue().GetId());
    return ids;
  }
  // The pose has one slot per skeleton bone, so a bone index the skeleton lacks is also past the
  // end of the output.
  hkbGeneratorOutput Output() const {
    const int32_t bones = int32_t(character->GetSetup()->GetAnimationSkeleton()->m_bones.size());
    return hkbGeneratorOutput(bones, 0, 0, 0);
  }
  hkaSkeleton& Skeleton() { return *character->GetSetup()->GetAnimationSkeleton(); }

  hkbCharacter* character = nullptr;
  hkbBehaviorGraph* graph = nullptr;  // held by the character
};

// A generator whose pose is one transform on every bone.
class FixedPoseGenerator : public hkbGenerator {
 public:
  // The extra x shift lets several generators share one pose and still be told apart in the result
  // by translation x alone.
  explicit FixedPoseGenerator(const hkQsTransform& pose, float translationX = 0) : m_pose(pose) {
    m_pose.m_translation.x += translationX;
  }
  // The transform is written even for the bone marked invalid. A consumer that ignores the valid
  // flag would therefore show this generator's x value, which is what the bone switch test looks
  // for.
  void Generate(hkbContext& /*context*/, hkbGeneratorOutput& output) override {
    output.SetDefaults();
    for (size_t i = 0; i < output.m_pose.size(); ++i) {
      output.m_pose[i] = m_pose;
      output.m_boneValid[i] = m_invalidBone == int(i) ? 0 : 1;
    }
    output.m_boneCount = output.GetMaxBones();
    output.m_onFraction = 1;
  }
  hkQsTransform m_pose;
  // Compared with the bone index as an int, so -1 matches no bone and leaves the whole pose valid.
  int m_invalidBone = -1;
};

// Each frame holds the same transform on each track, so the sampled value does not depend on the
// time chosen. For 11 frames and 4 tracks that is 44 transforms. The callers delete the animation
// themselves, set the pointer to null and only then release the binding.
hkaAnimationBinding* MakeBinding(float duration, int frames, int tracks, const hkQsTransform& pose, int8_t hint) {
  auto* animation = new hkaInterleavedUncompressedAnimation();
  animation->m_duration = duration;
  animation->m_numberOfTransformTracks = tracks;
  animation->m_transforms.assign(size_t(frames * tracks), pose);
  auto* binding = new hkaAnimationBinding();
  binding->m_duration = duration;
  binding->m_animation = animation;  // freed by the test's holder below
  binding->m_blendHint = hint;
  return binding;
}

// The bound is inclusive, and a NaN on either side compares false, so it counts as not near.
bool Near(float a, float b, float tolerance = 1e-4f) { return std::fabs(a - b) <= tolerance; }

// The .hkx type a serialised member of a record is written as.
uint8_t FileType(const hkClassMember& member) {
  // An enum member is stored as its subtype, so that integer type decides the file type. Vector
  // and quaternion both become a four-float vector. A type with no case here yields 0.
  const hkClassMember::Type type = member.GetType() == hkClassMember::TYPE_ENUM ? member.GetSubType() : member.GetType();
  switch (type) {
    case hkClassMember::TYPE_BOOL: return hkx::kBool;
    case hkClassMember::TYPE_INT8: return hkx::kInt8;
    case hkClassMember::TYPE_INT16: return hkx::kInt16;
    case hkClassMember::TYPE_INT32: return hkx::kInt32;
    case hkClassMember::TYPE_UINT32: return hkx::kUInt32;
    case hkClassMember::TYPE_REAL: return hkx::kReal;
    case hkClassMember::TYPE_VECTOR4:
    case hkClassMember::TYPE_QUATERNION: return hkx::kVector4;
    case hkClassMember::TYPE_CSTRING: return hkx::kString;
    case hkClassMember::TYPE_POINTER: return hkx::kPointer;
    case hkClassMember::TYPE_ARRAY: return hkx::kArray;
    default: return 0;
  }
}

}  // namespace

// ---- registration ----

TEST(QXBehaviorNodeRegistrationTest, TheRecordsGiveNamesParentsSizesVersionsAndTypeInfos) {
  // Several tests call this in one process, in whatever order they run. The exact counts below
  // therefore also require that a repeated call adds no second set of records.
  QXBehaviorNodeRegistration::Register();
  const auto& records = QXBehaviorNodeRegistration::GetClassRecords();
  EXPECT_EQ(records.size(), 29u);
  // The two records without type info are the plain ones in the table below,
  // QXIStateManagerModifierQXiStateData and QXLookAtModifierBoneData, which accounts for 29
  // against 27.
  EXPECT_EQ(QXBehaviorNodeRegistration::GetTypeInfos().size(), 27u);
  struct Row {
    const char* name;
    const char* parent;
    uint32_t size;
    uint32_t version;
    bool typeInfo;
  };
  const Row rows[] = {
      {"VLTGamebryoSequenceGenerator", "hkbGenerator", 72, 2, true},
      {"QXBoneSwitchGeneratorBoneData", "hkbBindable", 48, 1, true},
      {"QXLookAtModifier", "hkbModifier", 160, 4, true},
      {"QXSynchronizedClipGenerator", "hkbGenerator", 256, 1, true},
      {"QXIStateManagerModifierQXIStateManagerStateListener", "hkbStateListener", 12, 0, true},
      {"QXIStateManagerModifierQXiStateData", nullptr, 12, 0, false},
      {"QXLookAtModifierBoneData", nullptr, 64, 0, false},
      {"QXEventOnDeactivateModifier", "hkbModifier", 52, 1, true},
  };
  // The search goes on after a match, so a second record under the same name would be checked
  // against the row too, and a missing one is reported through the flag.
  for (const Row& row : rows) {
    bool found = false;
    for (const auto& record : records) {
      if (std::string(record.m_name) != row.name) continue;
      found = true;
      // Whether both parents are null is compared first, because EXPECT_STREQ on the names makes
      // sense only when both exist. If just one is null, this line already fails.
      EXPECT_EQ(record.m_parent == nullptr, row.parent == nullptr) << row.name;
      if (record.m_parent != nullptr && row.parent != nullptr) {
        EXPECT_STREQ(record.m_parent, row.parent);
      }
      EXPECT_EQ(record.m_size, row.size) << row.name;
      EXPECT_EQ(record.m_version, row.version) << row.name;
      EXPECT_EQ(record.m_hasTypeInfo, row.typeInfo) << row.name;
    }
    EXPECT_TRUE(found) << row.name;
    EXPECT_TRUE(hkRootLevelContainer::IsClassRegistered(row.name)) << row.name;
  }
  std::set<std::string> scoped;
  for (const auto& info : QXBehaviorNodeRegistration::GetTypeInfos()) scoped.insert(info.GetScopedName());
  EXPECT_TRUE(scoped.count("!QXLookAtModifier"));
  EXPECT_TRUE(scoped.count("!QXIStateManagerModifier::QXIStateManagerStateListener"));
  EXPECT_EQ(QXBehaviorNodeClasses::GetBlendModeFunctionEnum().GetNumItems(), 3);
  EXPECT_EQ(QXBehaviorNodeClasses::GetCurrentBlendModeEnum().GetItem(0).m_value, -1);
  EXPECT_STREQ(hkbBlendCurveEnum.GetItem(3).m_name, "BLEND_CURVE_SMOOTH_TO_LINEAR");
}

TEST(QXBehaviorNodeRegistrationTest, AFileWithTheStudiosNodesLoadsThemFinishedAndAnotherSizeIsRefused) {
  QXBehaviorNodeRegistration::Register();
  // Objects refer to each other with @ and may do so before the target is declared: weights names
  // weightBindings, which stands near the end. The order of declaration matters all the same,
  // because the checks below pick objects by position.
  const std::string objects = R"(object every QXEventEveryNEventsModifier
  name "Every"
  enable true
  eventToCheckFor 1
  eventToSend 2
  eventToSendPayload "left"
  numberOfEventsBeforeSend 4
  minimumNumberOfEventsBeforeSend 2
end
object timer QXTimerModifier
  name "Timer"
  alarmTimeSeconds 1.5
  alarmEvent 3
end
object look QXLookAtModifier
  name "Look"
  enable true
end
object wave VLTGamebryoSequenceGenerator
  name "Wave"
  pSequence "Wave"
  eBlendModeFunction 2
  fPercent 0.25
end
object weights hkbBoneWeightArray
  variableBindingSet @weightBindings
  boneWeights [0 1]
end
object data QXBoneSwitchGeneratorBoneData
  pGenerator @wave
  spBoneWeight @weights
end
object switch QXBoneSwitchGenerator
  name "Switch"
  pDefaultGenerator @wave
  ChildrenA [@data]
end
object machine hkbStateMachine
  name "Machine"
end
object manager QXIStateManagerModifier
  name "Manager"
  stateData [{@machine 3 7} {null 1 2}]
end
object wrap hkbModifierGenerator
  modifier @every
  generator @switch
end
object weightBindings hkbVariableBindingSet
  memberPaths ["boneWeights:1"]
  variableIndices [0]
end
root "a" @wrap
root "b" @timer
root "c" @look
root "d" @manager
)";
  hkRootLevelContainer container;
  std::string error;
  ASSERT_TRUE(BehaviorCharacterTest::BuildFromDescription(Hkx::StudioBehaviorClassDescriptions(), objects, container, error)) << error;
  const auto& made = container.GetObjects();
  // Slot 0 of the container is not one of the described objects, so the first one declared is at
  // index 1. That puts wave at 4, switch at 7, machine at 8 and manager at 9. Inserting an object
  // into the text shifts all later indices.
  auto* every = dynamic_cast<QXEventEveryNEventsModifier*>(made[1]);
  ASSERT_NE(every, nullptr);
  EXPECT_EQ(every->m_calculatedNumberOfEventsBeforeSend, 4) << "finished: the count starts at n";
  // The text sets no userData for any object, so the value has to come from the class itself and
  // survive loading.
  EXPECT_EQ(every->m_userData, 3u);
  ASSERT_NE(every->m_eventToSend.GetPayload(), nullptr);
  EXPECT_EQ(every->m_eventToSend.GetPayload()->m_data, "left");
  auto* timer = dynamic_cast<QXTimerModifier*>(made[2]);
  ASSERT_NE(timer, nullptr);
  EXPECT_FLOAT_EQ(timer->m_alarmTimeSeconds, 1.5f);
  EXPECT_EQ(timer->m_userData, 2u);
  auto* look = dynamic_cast<QXLookAtModifier*>(made[3]);
  ASSERT_NE(look, nullptr) << "the look-at modifier loads as the studio's own class";
  EXPECT_EQ(look->m_name, "Look");
  EXPECT_TRUE(look->m_enable);
  auto* wave = dynamic_cast<VLTGamebryoSequenceGenerator*>(made[4]);
  ASSERT_NE(wave, nullptr);
  // Blend mode 2 with a percent of 0.25 gives 1 - 0.25 = 0.75. The time on the next line is still
  // the inactive marker, as loading does not activate the node.
  EXPECT_FLOAT_EQ(wave->GetBlendWeight(), 0.75f);
  EXPECT_FLOAT_EQ(wave->m_fTime, VLTGamebryoSequenceGenerator::kInactiveTime);
  auto* boneSwitch = dynamic_cast<QXBoneSwitchGenerator*>(made[7]);
  ASSERT_NE(boneSwitch, nullptr);
  ASSERT_EQ(boneSwitch->m_ChildrenA.size(), 1u);
  // This follows two references, from the switch to its child record and on to the weight array,
  // so it fails if either was left unresolved.
  EXPECT_EQ(boneSwitch->m_ChildrenA[0]->GetBoneWeight()->m_boneWeights.size(), 2u);
  EXPECT_TRUE(boneSwitch->m_ChildrenA[0]->GetBoneWeight()->m_hasVariableBindings);
  EXPECT_EQ(boneSwitch->m_userData, 1u);
  auto* manager = dynamic_cast<QXIStateManagerModifier*>(made[9]);
  ASSERT_NE(manager, nullptr);
  ASSERT_EQ(manager->m_stateData.size(), 2u);
  // Compared by address: the entry must point at the very machine object of this container, not at
  // a copy of it. The second entry of the table has a null machine, which loading accepts.
  EXPECT_EQ(manager->m_stateData[0].m_pStateMachine, made[8]);
  EXPECT_EQ(manager->m_stateData[0].m_iStateToSetAs, 7);
  // The listener is not described in the text. The modifier brings its own, and its back pointer
  // must lead to this modifier for state changes to reach the right table.
  EXPECT_EQ(manager->GetStateListener()->m_pStateManager, manager);

  // The look-at modifier declared at 164 bytes is refused by name, size and version.
  std::string wrongSize = Hkx::StudioBehaviorClassDescriptions();
  // 28 is the length of the searched text, and the replacement is just as long. If the class line
  // ever changes, find returns npos and replace throws, so the test fails instead of loading an
  // unchanged description.
  wrongSize.replace(wrongSize.find("class QXLookAtModifier 4 160"), 28, "class QXLookAtModifier 4 164");
  hkRootLevelContainer refused;
  EXPECT_FALSE(BehaviorCharacterTest::BuildFromDescription(wrongSize, objects, refused, error));
  EXPECT_NE(error.find("QXLookAtModifier has version 4 and size 164"), std::string::npos) << error;
}

// ---- shared rules ----

TEST(QXModifierRulesTest, TheGainFactorIsPerThirtiethOfASecondAndClamped) {
  // The rows fit gain * dt * 30 held between 0 and 1. For example 0.2 * 0.1 * 30 = 0.6, while -1 *
  // 0.1 * 30 = -3 is raised to 0.
  const struct {
    float gain, dt, factor;
  } cases[] = {{0.5f, 1.0f / 30.0f, 0.5f}, {0.5f, 1.0f / 15.0f, 1.0f}, {-1.0f, 0.1f, 0.0f}, {0.2f, 0.1f, 0.6f}};
  for (const auto& c : cases) EXPECT_NEAR(QXModifierRules::GainFactor(c.gain, c.dt), c.factor, 1e-6f) << c.gain << " " << c.dt;
  // NaN compares false with both limits, so a clamp can easily let it through. It has to end as 0,
  // or it would spread into each value blended with the factor.
  EXPECT_EQ(QXModifierRules::GainFactor(std::nanf(""), 1.0f), 0.0f);
}

TEST(QXModifierRulesTest, EveryConstructorSetsItsClassesUserDataBits) {
  NodeTestCharacter test;
  QXEventEveryNEventsModifier every;
  QXTimerModifier timer;
  QXComputeAddBoneAnimModifier bone;
  QXModifyOnceModifier once;
  QXBoneSwitchGenerator boneSwitch;
  QXiStateTaggingGenerator tagging;
  // The nodes are read through the base pointer, so the table can hold different classes side by
  // side and a new class needs only one more pair.
  const std::pair<const hkbNode*, uint32_t> expected[] = {{&every, 3}, {&timer, 2}, {&bone, 1},
                                                          {&once, 3},  {&boneSwitch, 1}, {&tagging, 1}};
  for (const auto& [node, bits] : expected) EXPECT_EQ(node->m_userData, bits);
  // Clones carry them too.
  hkbBehaviorGraph* owner = nullptr;
  // The call fills in owner, the graph that holds the copy. The test releases that graph and never
  // the copy itself.
  hkbNode* copy = hkbBehaviorGraph::CloneSubtree(&timer, owner);
  EXPECT_EQ(copy->m_userData, 2u);
  EXPECT_TRUE(copy->IsClone());
  owner->removeReference();
}

// ---- event modifiers ----

TEST(QXEventModifiersTest, EveryNthMatchingEventRaisesAndDrawnCountsStayInTheirRange) {
  NodeTestCharacter test;
  hkbContext context = test.Context();
  QXEventEveryNEventsModifier every;
  every.m_eventToCheckFor.m_id = 5;
  every.m_eventToSend.m_id = 9;
  every.m_numberOfEventsBeforeSend = 3;
  // Nothing loads this node, so the running count is set by hand to the same start value that
  // loading gives it.
  every.m_calculatedNumberOfEventsBeforeSend = 3;
  every.Activate(context);
  std::vector<int> raisedAt;
  for (int i = 1; i <= 9; ++i) {
    every.HandleEvent(context, hkbEvent(7, nullptr, nullptr));  // other events do not count
    // With a count of 3 the third, sixth and ninth matching events raise. That shows the count
    // starts over after each raise, and the mixed-in events of ID 7 would bring the raises forward
    // if they were counted.
    every.HandleEvent(context, hkbEvent(5, nullptr, nullptr));
    if (!test.QueuedIds().empty()) raisedAt.push_back(i);
  }
  EXPECT_EQ(raisedAt, (std::vector<int>{3, 6, 9}));

  every.m_randomizeNumberOfEvents = true;
  every.m_minimumNumberOfEventsBeforeSend = 2;
  every.m_numberOfEventsBeforeSend = 5;
  std::set<int> drawn;
  // With four possible values drawn evenly, the chance that 200 draws miss a given one is 0.75 to
  // the power 200, about 1e-25. Comparing whole sets proves that both ends, 2 and 5, can be drawn
  // and nothing outside them.
  for (int i = 0; i < 200; ++i) {
    every.DrawCount(context);
    drawn.insert(every.m_calculatedNumberOfEventsBeforeSend);
  }
  EXPECT_EQ(drawn, (std::set<int>{2, 3, 4, 5}));
  // n below the minimum: no count is drawn (the range would be empty).
  every.m_calculatedNumberOfEventsBeforeSend = 4;
  // The minimum is still 2 here, so the range runs from 2 down to 1. The 4 put into the count
  // beforehand must survive the call, and the same setting must be refused by IsValid.
  every.m_numberOfEventsBeforeSend = 1;
  every.DrawCount(context);
  EXPECT_EQ(every.m_calculatedNumberOfEventsBeforeSend, 4);
  std::string error;
  EXPECT_FALSE(every.IsValid(nullptr, error));
  EXPECT_EQ(error, "m_minimumNumberOfEventsBeforeSend has to be less than or equal to m_numberOfEventsBeforeSend.");
}

TEST(QXEventModifiersTest, TheTimerFiresAtEachCrossingAndFalseToTrueFiresOnce) {
  NodeTestCharacter test;
  hkbContext context = test.Context();
  QXTimerModifier timer;
  timer.m_alarmTimeSeconds = 1.0f;
  timer.m_alarmEvent.m_id = 4;
  timer.m_resetAlarm = true;
  timer.Activate(context);
  std::vector<float> firedAt;
  float now = 0;
  // Steps of 0.5 add up exactly in floating point, so the times can be compared for equality. At
  // 1.0 the alarm time is only reached, not passed, and nothing fires; at 1.5 it does. The next
  // alarm at 2.5 instead of 3.0 shows that the surplus of 0.5 carries over the reset.
  for (int i = 0; i < 6; ++i) {
    timer.Update(context, 0.5f);
    now += 0.5f;
    if (!test.QueuedIds().empty()) firedAt.push_back(now);
  }
  EXPECT_EQ(firedAt, (std::vector<float>{1.5f, 2.5f}));
  timer.m_resetAlarm = false;
  // Activating again restarts the clock. Without the reset the alarm fires once, in the third step
  // (1.5 s), and stays silent for the other three. From here on firedAt holds step numbers, not
  // seconds.
  timer.Activate(context);
  firedAt.clear();
  for (int i = 1; i <= 6; ++i) {
    timer.Update(context, 0.5f);
    if (!test.QueuedIds().empty()) firedAt.push_back(float(i));
  }
  EXPECT_EQ(firedAt, (std::vector<float>{3.0f}));

  QXEventOnFalseToTrueModifier edge;
  // Slot 1 is used rather than slot 0, so the event, its enable flag and the tested variable must
  // all be matched by the same index.
  edge.m_eventToSend[1].m_id = 6;
  edge.m_enableEvent[1] = true;
  std::vector<size_t> raised;
  // The second true in a row raises nothing, since only the change counts. After the drop to false
  // the node is armed again, which gives the raise in the last step.
  for (bool variable : {false, true, true, false, true}) {
    edge.m_variableToTest[1] = variable;
    edge.Update(context, 0.1f);
    raised.push_back(test.QueuedIds().size());
  }
  EXPECT_EQ(raised, (std::vector<size_t>{0, 1, 0, 0, 1}));
}

namespace {

// Writes one letter per call, so a single string shows which calls came, how often and in what
// order. A small u stands for an update with a time step of exactly zero and a capital U for any
// other.
class CountingModifier : public hkbModifier {
 public:
  void Activate(hkbContext& /*context*/) override { m_calls += "a"; }
  void Update(hkbContext& /*context*/, float timestep) override { m_calls += timestep == 0.0f ? "u" : "U"; }
  void Deactivate(hkbContext& /*context*/) override { m_calls += "d"; }
  std::string m_calls;
};

}  // namespace

TEST(QXEventModifiersTest, ADisabledModifyOnceStillRunsItsDeactivateChild) {
  NodeTestCharacter test;
  hkbContext context = test.Context();
  CountingModifier onActivate;
  CountingModifier onDeactivate;
  QXModifyOnceModifier once;
  once.m_pOnActivateModifier = &onActivate;
  once.m_pOnDeactivateModifier = &onDeactivate;
  once.Activate(context);
  once.Deactivate(context);
  // Each child gets one complete life of activate, one update and deactivate. The small u shows
  // that the update passes no time, so a child that depends on elapsed time sees none.
  EXPECT_EQ(onActivate.m_calls, "aud");
  EXPECT_EQ(onDeactivate.m_calls, "aud");
  // Disabling affects the two children differently. The activation child is skipped, while the
  // deactivation child runs its full sequence a second time, so clean-up placed there still
  // happens on a node that is switched off.
  once.m_enable = false;
  once.Activate(context);
  once.Deactivate(context);
  EXPECT_EQ(onActivate.m_calls, "aud") << "not run while disabled";
  EXPECT_EQ(onDeactivate.m_calls, "audaud");
  std::vector<hkbNode*> children;
  once.GetChildren(0, children);
  EXPECT_EQ(children.size(), 2u);
  children.clear();
  // Both child pointers are set, yet neither is listed as active. A walk over active nodes
  // therefore does not reach these children, which only run inside the modifier's own calls.
  once.GetChildren(hkbNode::FLAG_ACTIVE_ONLY, children);
  EXPECT_TRUE(children.empty());
}

TEST(QXEventModifiersTest, TheStateManagerChecksItsTableAndSetsTheIStateOfTheEnteredState) {
  QXIStateManagerModifier manager;
  std::string error;
  // The table is still empty, so the check on its size answers before any entry is looked at.
  EXPECT_FALSE(manager.IsValid(nullptr, error));
  EXPECT_EQ(error, "Not enough states set up in manager (should have at least 2 to make this worthwhile).");
  hkbStateMachine machine;
  auto* state = new hkbStateMachineStateInfo();
  state->m_stateId = 3;
  machine.m_states.push_back(state);
  QXTimerModifier notAMachine;
  hkbClipGenerator clip;
  const struct {
    hkbGenerator* generator;
    int32_t stateId;
    const char* text;
  } cases[] = {{nullptr, 3, "State machine at array index 1 is not set"},
               {&clip, 3, "Generator set at array index 1 is not actually a state machine"},
               {&machine, 4, "The State machine ID inside array index 1 is not valid."}};
  for (const auto& c : cases) {
    // The first entry stays correct in each round, so the message has to name index 1, the entry
    // that varies. The three rows cover a null generator, a generator that is a clip, and a state
    // ID of 4 in a machine that knows only 3.
    manager.m_stateData = {{&machine, 3, 7}, {c.generator, c.stateId, 8}};
    EXPECT_FALSE(manager.IsValid(nullptr, error));
    EXPECT_EQ(error, c.text);
  }
  // Two entries for the same state of the same machine pass. The check wants two entries, not two
  // different states.
  manager.m_stateData = {{&machine, 3, 7}, {&machine, 3, 8}};
  EXPECT_TRUE(manager.IsValid(nullptr, error));
  state->removeReference();
}

// ---- value modifiers ----

TEST(QXValueModifiersTest, InterpolationAddBoneAndSpeedSampling) {
  NodeTestCharacter test;
  hkbContext context = test.Context();
  QXInterpValueModifier interp;
  interp.m_source = 2;
  interp.m_target = 4;
  interp.m_gain = 0.5f;
  // The factor is 0.5 * 1/30 * 30 = 0.5, and 2 + (4 - 2) * 0.5 = 3.
  interp.Update(context, 1.0f / 30.0f);
  EXPECT_NEAR(interp.m_result, 3.0f, 1e-5f);
  // Here the factor would be 0.5 * 0.1 * 30 = 1.5. Clamped to 1 it lands exactly on the target;
  // unclamped it would overshoot to 5.
  interp.Update(context, 0.1f);
  EXPECT_NEAR(interp.m_result, 4.0f, 1e-5f);

  // A bone at its reference pose adds nothing; one moved and turned adds that.
  QXComputeAddBoneAnimModifier bone;
  bone.m_boneIndex = 1;
  hkbGeneratorOutput output = test.Output();
  // This puts the reference transform of bone 1 on all bones, so bone 1 is exactly at rest. The
  // neutral result is zero translation, a rotation with w = 1 and a scale of 1, not of 0.
  FixedPoseGenerator(test.Skeleton().m_referencePose[1]).Generate(context, output);
  bone.Modify(context, output);
  EXPECT_TRUE(Near(bone.m_translationLSOut.x, 0) && Near(bone.m_translationLSOut.z, 0));
  EXPECT_TRUE(Near(bone.m_rotationLSOut.w, 1));
  EXPECT_TRUE(Near(bone.m_scaleLSOut.x, 1) && Near(bone.m_scaleLSOut.y, 1) && Near(bone.m_scaleLSOut.z, 1));
  output.m_pose[1].m_translation.z = 13;
  bone.Modify(context, output);
  EXPECT_NEAR(bone.m_translationLSOut.z, 3.0f, 1e-5f);
  // A bone index past the pose reads nothing.
  bone.m_boneIndex = 40;
  // The nines mark the output beforehand. The pose has four bones, so for index 40 the modifier
  // must leave them alone rather than write zeros.
  bone.m_translationLSOut = {9, 9, 9, 0};
  bone.Modify(context, output);
  EXPECT_EQ(bone.m_translationLSOut.x, 9.0f);

  QXSpeedSamplerModifier sampler;
  sampler.m_goalSpeed = 120;
  hkMonitorStream::Clear();
  // Recording is a switch shared by the whole process. It is cleared first and turned off straight
  // after the update, so the marker list holds this one call and later tests do not add to it.
  hkMonitorStream::SetRecording(true);
  sampler.Update(context, 0.1f);
  hkMonitorStream::SetRecording(false);
  EXPECT_EQ(sampler.m_speedOut, 120.0f) << "without a speed database the goal speed is copied";
  // One opening marker with the class name and one closing marker are expected. The pair must stay
  // balanced even on the path without a speed database.
  EXPECT_EQ(hkMonitorStream::GetMarkers(), (std::vector<std::string>{"TtQXSpeedSamplerModifier", "Et"}));
}

// ---- sequence generator ----

namespace {

// A holder that plays a fake 2-second sequence with three events.
class TestSequenceHolder : public IGamebryoSequenceGeneratorHolderSingleton {
 public:
  // Stands in for the engine side: it fills the node with events 1, 2 and 3 at 0.05, 1.0 and 1.95
  // s. Each payload ends up with two references, the one from new that the test keeps and the one
  // the node's event holds, so the test can watch the node give up its share.
  bool ActivateSequence(hkbContext& /*context*/, VLTGamebryoSequenceGenerator& node, float startOffset) override {
    m_startOffset = startOffset;
    int32_t id = 0;
    for (float time : {0.05f, 1.0f, 1.95f}) {
      VLTGamebryoSequenceGenerator::Event event;
      event.m_time = time;
      event.m_event.m_id = ++id;
      auto* payload = new hkbStringEventPayload("p");
      event.m_event.SetPayload(payload);
      m_payloads.push_back(payload);  // the test's own reference
      node.m_events.push_back(event);
    }
    node.m_bLooping = true;
    return true;
  }
  // The count is raised before the comparison, so the result is true from the first call on, and
  // one expression both counts and reports success.
  bool DeactivateSequence(VLTGamebryoSequenceGenerator& /*node*/) override { return ++m_deactivations > 0; }
  // The node learns the length of the sequence through the reference parameter. Its wrap point at
  // 2.0 comes from here.
  bool UpdateSequence(VLTGamebryoSequenceGenerator& node, float& duration) override {
    m_weight = node.GetBlendWeight();
    duration = 2.0f;
    return true;
  }
  float m_startOffset = 0;
  float m_weight = 0;
  int m_deactivations = 0;
  std::vector<hkbStringEventPayload*> m_payloads;
};

}  // namespace

TEST(VLTGamebryoSequenceGeneratorTest, ALoopingSequenceRaisesItsEventsAcrossTheWrapAndReleasesThemOnce) {
  NodeTestCharacter test;
  hkbContext context = test.Context();
  TestSequenceHolder holder;
  // The node reaches its holder through this global, which now points at a local of the test. It
  // has to be set back to null before the test returns, or later sequences would call into a dead
  // object.
  IGamebryoSequenceGeneratorHolderSingleton::Set(&holder);
  VLTGamebryoSequenceGenerator sequence;
  sequence.Activate(context);
  sequence.Update(context, 0.5f);
  // The value 0.5 appears only in the Update call, so the holder is asked to start the sequence
  // there and gets the first step as its offset.
  EXPECT_FLOAT_EQ(holder.m_startOffset, 0.5f);
  ASSERT_EQ(sequence.m_events.size(), 3u);
  // Drops whatever the first step raised, so the next reading covers the wrapping step only.
  test.QueuedIds();
  sequence.SetLocalTime(1.9f);
  // 1.9 + 0.2 = 2.1 goes past the length of 2.0 and continues at 0.1. The stretch from 1.9 to the
  // end holds event 3, the stretch from 0 to 0.1 holds event 1, and event 2 at 1.0 lies in
  // neither.
  sequence.Update(context, 0.2f);  // 1.9 .. 2.1 wraps
  std::vector<int32_t> ids = test.QueuedIds();
  // Sorting leaves the order of the two raises open; the test only fixes which events come.
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(ids, (std::vector<int32_t>{1, 3})) << "the events at 0.05 and 1.95, not at 1.0";
  // Reading the queue has already discarded the queued copies, so the two references left are the
  // test's and the node's. A larger number would mean that raising an event leaks its payload.
  for (hkbStringEventPayload* payload : holder.m_payloads) EXPECT_EQ(payload->getReferenceCount(), 2);
  sequence.Deactivate(context);
  EXPECT_EQ(holder.m_deactivations, 1);
  EXPECT_TRUE(sequence.m_events.empty());
  EXPECT_FLOAT_EQ(sequence.m_fTime, VLTGamebryoSequenceGenerator::kInactiveTime);
  // Exactly one reference must remain, the test's own, and it is dropped here. Zero would mean a
  // double release by the node, two a leak.
  for (hkbStringEventPayload* payload : holder.m_payloads) {
    EXPECT_EQ(payload->getReferenceCount(), 1) << "each released exactly once";
    payload->removeReference();
  }
  IGamebryoSequenceGeneratorHolderSingleton::Set(nullptr);

  // The results stay within 0 and 1: 1 - 1.2 = -0.2 becomes 0, and a plain percent of 1.5 becomes
  // 1. With no blend function the percent of 0.3 has no influence.
  const struct {
    int8_t mode;
    float percent, weight;
  } weights[] = {{VLTGamebryoSequenceGenerator::BMF_ONE_MINUS_PERCENT, 1.2f, 0.0f},
                 {VLTGamebryoSequenceGenerator::BMF_ONE_MINUS_PERCENT, 0.25f, 0.75f},
                 {VLTGamebryoSequenceGenerator::BMF_NONE, 0.3f, 1.0f},
                 {VLTGamebryoSequenceGenerator::BMF_PERCENT, 1.5f, 1.0f}};
  for (const auto& w : weights) {
    sequence.m_eBlendModeFunction = w.mode;
    sequence.m_fPercent = w.percent;
    EXPECT_FLOAT_EQ(sequence.GetBlendWeight(), w.weight);
  }
  std::string error;
  // The name was never set, and the sequence still played above because the fake holder does not
  // look at it. Validation is a separate check that running the node does not depend on.
  EXPECT_FALSE(sequence.IsValid(nullptr, error));
  EXPECT_EQ(error, "m_pSequence is NULL (unset).");
}

// ---- generators ----

TEST(QXBoneSwitchGeneratorTest, SelectedBonesComeFromTheirChildAndOverlapsAreInvalid) {
  NodeTestCharacter test;
  hkbContext context = test.Context();
  hkQsTransform base;
  base.m_scale = {2, 2, 2, 0};
  FixedPoseGenerator defaults(base);
  FixedPoseGenerator first(hkQsTransform(), 1);
  FixedPoseGenerator second(hkQsTransform(), 2);
  second.m_invalidBone = 3;
  auto* weightsA = new hkbBoneWeightArray();
  // One weight per bone, where a non-zero weight hands the bone to that child. Bone 2 is claimed
  // by both arrays on purpose, and bone 0 by neither.
  weightsA->m_boneWeights = {0, 1, 1, 0};
  auto* weightsB = new hkbBoneWeightArray();
  weightsB->m_boneWeights = {0, 0, 1, 1};
  QXBoneSwitchGeneratorBoneData a;
  a.m_pGenerator = &first;
  a.SetBoneWeight(weightsA);
  QXBoneSwitchGeneratorBoneData b;
  b.m_pGenerator = &second;
  b.SetBoneWeight(weightsB);
  QXBoneSwitchGenerator boneSwitch;
  boneSwitch.m_pDefaultGenerator = &defaults;
  boneSwitch.m_ChildrenA = {&a, &b};
  std::string error;
  // The overlap is reported here but does not stop Generate, which runs with the same setup just
  // below.
  EXPECT_FALSE(boneSwitch.IsValid(nullptr, error));
  EXPECT_EQ(error, "Two sets of bone weights overlap");
  hkbGeneratorOutput output = test.Output();
  boneSwitch.Generate(context, output);
  // Bone 0 is claimed by nobody and keeps the default, bone 1 takes 1 from the first child, and on
  // the shared bone 2 the later child wins with 2. Bone 3 falls back to the default 0.
  const float expectedX[] = {0, 1, 2, 0};  // bone 3: the second child has no value there
  for (int bone = 0; bone < 4; ++bone) EXPECT_FLOAT_EQ(output.m_pose[size_t(bone)].m_translation.x, expectedX[bone]);
  EXPECT_FLOAT_EQ(output.m_pose[1].m_scale.x, 2.0f) << "a switched bone keeps the default's scale";
  // A weight array shorter than the pose is ignored.
  weightsB->m_boneWeights = {0, 0, 1};
  // With three weights for four bones the second child drops out entirely, even for bone 2 that
  // its array still covers. The first child's 1 shows again there.
  boneSwitch.Generate(context, output);
  EXPECT_FLOAT_EQ(output.m_pose[2].m_translation.x, 1.0f);
  // A weight bound to a variable takes the character's value as it generates: 0 gives bone 1 back to the default.
  auto* bindings = new hkbVariableBindingSet();
  // Only the first path names an existing weight. Index 9 is past the four weights and x is not a
  // number, so both must be passed over without writing anywhere.
  bindings->m_bindings = {{"boneWeights:1", 0}, {"boneWeights:9", 0}, {"boneWeights:x", 0}};
  weightsA->SetVariableBindingSet(bindings);
  bindings->removeReference();
  // Without an ID map, variable index 0 in the bindings means the first entry of the graph's value
  // set filled on the next line. The assertion guards that assumption.
  ASSERT_EQ(test.graph->GetVariableIdMap(), nullptr);
  // An all-zero word reads as 0.0 when taken as a float, so it needs no conversion.
  test.graph->m_variableValueSet = {0};
  boneSwitch.Generate(context, output);
  // The bound value is written into the weight array itself, replacing the 1 set above, so the
  // array changes during Generate.
  EXPECT_FLOAT_EQ(weightsA->m_boneWeights[1], 0.0f);
  EXPECT_FLOAT_EQ(output.m_pose[1].m_translation.x, 0.0f);
  EXPECT_FLOAT_EQ(output.m_pose[2].m_translation.x, 1.0f) << "the unbound weight stays";
  weightsA->removeReference();
  weightsB->removeReference();
}

TEST(QXOffsetAnimationGeneratorTest, TheVariablePicksTheSampledFrameOfTheAdditiveAnimation) {
  NodeTestCharacter test;
  hkbContext context = test.Context();
  hkQsTransform bend;
  bend.m_translation = {0, 0, 1, 0};
  // The additive hint makes the clip a difference to lay over the default pose. All its frames
  // lift each bone by 1, so an applied offset shows as z = 1.
  hkaAnimationBinding* binding = MakeBinding(1.0f, 11, 4, bend, hkaAnimationBinding::ADDITIVE);
  auto* entry = new hkbAnimationBindingWithTriggers();
  entry->SetBinding(binding);
  test.character->GetSetup()->GetAnimationBindingSet()->Append(entry);
  entry->removeReference();
  hkbClipGenerator clip;
  // The clip finds its animation by position in the character's binding set, where the entry was
  // appended just above.
  clip.m_animationBindingIndex = 0;
  FixedPoseGenerator defaults{hkQsTransform()};
  QXOffsetAnimationGenerator offset;
  offset.m_pDefaultGenerator = &defaults;
  offset.m_pOffsetClipGenerator = &clip;
  offset.m_fOffsetVariable = 0.5f;
  offset.Activate(context);
  // Half of the default range picks p = 0.5. With 11 frames over 1 s the frames are 0.1 s apart,
  // and p * 10 gives frame 5. The sampled time of 0.55 s lies midway between frames 5 and 6, so
  // rounding cannot slip back to frame 4.
  EXPECT_NEAR(offset.m_sampledTime, 0.55f, 1e-5f);
  EXPECT_EQ(offset.m_iCurrentFrame, 5u);
  EXPECT_FALSE(offset.m_bZeroOffset);
  hkbGeneratorOutput output = test.Output();
  offset.Generate(context, output);
  // The default pose has z = 0, so the whole value comes from the additive clip.
  EXPECT_FLOAT_EQ(output.m_pose[2].m_translation.z, 1.0f);
  // [0.5, 1.5]: the start is not subtracted, so 0.5 is p 0.5 again.
  offset.m_fOffsetRangeStart = 0.5f;
  // The percentage is 0.5 / (1.5 - 0.5) = 0.5. With the start subtracted it would be 0.
  offset.m_fOffsetRangeEnd = 1.5f;
  // The frame number matches no real frame and the valid flag is cleared, so ComputeOffsets cannot
  // keep the result of the earlier call.
  offset.m_iCurrentFrame = 99;
  offset.m_bOffsetValid = false;
  offset.ComputeOffsets(context);
  EXPECT_FLOAT_EQ(offset.m_fCurrentPercentage, 0.5f);
  // A one-frame animation gives no offset (no division by frame count - 1).
  binding->m_animation->m_transforms.resize(4);
  // The animation was cut down in place to 4 transforms on 4 tracks, which is a single frame. The
  // valid flag must be cleared here as well, since the node does not see that its animation
  // changed.
  offset.m_bOffsetValid = false;
  offset.m_fOffsetVariable = 0.9f;
  offset.ComputeOffsets(context);
  EXPECT_TRUE(offset.m_bZeroOffset);
  // The character's binding set still refers to this binding. Setting the pointer to null keeps it
  // from leading to the deleted animation, and after this the offset node is only validated, not
  // run.
  delete binding->m_animation;
  binding->m_animation = nullptr;
  binding->removeReference();
  std::string error;
  // The end is still 1.5 from above, so a start of 2 turns the range around.
  offset.m_fOffsetRangeStart = 2;
  EXPECT_FALSE(offset.IsValid(nullptr, error));
  EXPECT_EQ(error, "The range is not setup so that the end is greater than the start.");
}

TEST(QXCyclicBlendTransitionGeneratorTest, FreezeThenCrossBlendReturnsToDefaultAndARestartTakesTheComplement) {
  NodeTestCharacter test;
  hkbContext context = test.Context();
  FixedPoseGenerator low(hkQsTransform(), 0);
  FixedPoseGenerator high(hkQsTransform(), 10);
  hkbBlenderGenerator blender;
  // In parametric mode a child's weight is its position on the parameter axis. With x = 0 at
  // position 0 and x = 10 at position 1, a parameter of 0.25 gives x = 2.5.
  blender.m_flags = hkbBlenderGenerator::FLAG_PARAMETRIC_BLEND;
  hkbBlenderGeneratorChild lowChild;
  lowChild.m_generator = &low;
  lowChild.m_weight = 0;
  hkbBlenderGeneratorChild highChild;
  highChild.m_generator = &high;
  highChild.m_weight = 1;
  blender.m_children = {&lowChild, &highChild};
  QXCyclicBlendTransitionGenerator cyclic;
  cyclic.m_pBlenderGenerator = &blender;
  cyclic.m_EventToFreezeBlendValue.m_id = 1;
  cyclic.m_EventToCrossBlend.m_id = 2;
  cyclic.m_fTransitionDuration = 0.5f;
  cyclic.m_fBlendParameter = 0.25f;
  std::string error;
  EXPECT_TRUE(cyclic.IsValid(nullptr, error)) << error;
  cyclic.Activate(context);
  EXPECT_EQ(cyclic.m_currentMode, QXCyclicBlendTransitionGenerator::MODE_DEFAULT);
  hkbGeneratorOutput output = test.Output();
  cyclic.Generate(context, output);
  EXPECT_NEAR(output.m_pose[0].m_translation.x, 2.5f, 1e-4f) << "the parametric blend at 0.25";
  cyclic.HandleEvent(context, hkbEvent(2, nullptr, nullptr));
  EXPECT_EQ(cyclic.m_currentMode, QXCyclicBlendTransitionGenerator::MODE_DEFAULT) << "a cross blend needs a freeze";
  cyclic.HandleEvent(context, hkbEvent(1, nullptr, nullptr));
  EXPECT_EQ(cyclic.m_currentMode, QXCyclicBlendTransitionGenerator::MODE_FROZEN);
  // The node's own parameter moves on while the blender keeps the 0.25 it had when the freeze
  // event arrived. That gap is what the cross blend later has to bridge.
  cyclic.m_fBlendParameter = 1.0f;
  cyclic.Update(context, 0.1f);
  EXPECT_FLOAT_EQ(blender.m_blendParameter, 0.25f) << "frozen";
  cyclic.HandleEvent(context, hkbEvent(2, nullptr, nullptr));
  EXPECT_EQ(cyclic.m_currentMode, QXCyclicBlendTransitionGenerator::MODE_WAITINGFORBLENDING);
  // The event only puts the node into the waiting state; the blend starts in the next Update. A
  // step of zero length gets it there without using up any of the transition time.
  cyclic.Update(context, 0.0f);
  EXPECT_EQ(cyclic.m_currentMode, QXCyclicBlendTransitionGenerator::MODE_BLENDING);
  // Takes 0.1 of the 0.5 s. A second cross blend event in mid-blend then mirrors the progress: 0.5
  // - 0.1 = 0.4 counts as done and 0.1 remains.
  cyclic.Update(context, 0.1f);
  cyclic.HandleEvent(context, hkbEvent(2, nullptr, nullptr));
  EXPECT_NEAR(cyclic.m_pTransitionEffect->m_timeInTransition, 0.4f, 1e-5f);
  EXPECT_NEAR(cyclic.m_pTransitionEffect->m_timeRemaining, 0.1f, 1e-5f);
  // Three steps of 0.05 make 0.15 against the 0.1 that remains. Two would meet the end only up to
  // rounding, so the third makes the return to the default mode certain.
  for (int i = 0; i < 3; ++i) cyclic.Update(context, 0.05f);
  EXPECT_EQ(cyclic.m_currentMode, QXCyclicBlendTransitionGenerator::MODE_DEFAULT);
  cyclic.Deactivate(context);
  EXPECT_EQ(cyclic.m_pTransitionEffect, nullptr);
  EXPECT_EQ(cyclic.m_currentMode, QXCyclicBlendTransitionGenerator::MODE_INACTIVE);
}

TEST(QXCyclicBlendTransitionGeneratorTest, ItsBlendersCopyTakesANodeIdOfTheLinkedGraphAndGivesItBack) {
  NodeTestCharacter test;
  test.graph->m_isLinked = true;
  // The graph is set up as if its five nodes already had IDs, so 5 is the next one to be handed
  // out.
  test.graph->m_numStaticNodes = 5;
  test.graph->m_nextUniqueId = 5;
  hkbContext context = test.Context();
  FixedPoseGenerator pose(hkQsTransform(), 0);
  hkbBlenderGenerator blender;
  blender.m_id = 2;
  hkbBlenderGeneratorChild child;
  child.m_generator = &pose;
  child.m_weight = 1;
  blender.m_children = {&child};
  QXCyclicBlendTransitionGenerator cyclic;
  cyclic.m_pBlenderGenerator = &blender;
  // The first round draws 5 from the counter, the second must take it from the pool. The pool is
  // empty while the copy lives and holds the ID again after Deactivate.
  for (int round = 0; round < 2; ++round) {
    cyclic.Activate(context);
    ASSERT_NE(cyclic.m_pTransitionBlenderGenerator, nullptr);
    // The first copy takes the next unused ID, the second the one the first gave back.
    EXPECT_EQ(cyclic.m_pTransitionBlenderGenerator->m_id, 5) << round;
    EXPECT_EQ(blender.m_id, 2);
    EXPECT_TRUE(test.graph->m_uniqueIdPool.empty());
    cyclic.Deactivate(context);
    EXPECT_EQ(test.graph->m_uniqueIdPool, std::vector<int16_t>{5});
  }
  // Two activations moved the counter by one only. Without reuse it would climb with each
  // activation and run through the 16-bit IDs in time.
  EXPECT_EQ(test.graph->m_nextUniqueId, 6);
}

TEST(QXiStateTaggingTest, TheTaggingPassSplicesTheTaggerOutAndAddsOneListener) {
  NodeTestCharacter test;
  auto* clip = new hkbClipGenerator();
  auto* tagging = new QXiStateTaggingGenerator();
  tagging->m_pDefaultGenerator = clip;
  tagging->m_iStateToSetAs = 4;
  tagging->m_iPriority = 2;
  auto* machine = new hkbStateMachine();
  auto* tagged = new hkbStateMachineStateInfo();
  tagged->m_generator = tagging;
  tagged->m_stateId = 0;
  auto* plain = new hkbStateMachineStateInfo();
  plain->m_stateId = 1;
  machine->m_states = {tagged, plain};
  test.graph->m_rootGenerator = machine;
  // The state now points straight at the clip, and the tagger's two values live on in a listener
  // on that state. The tagger is out of the graph, so the test has to release it by its own
  // pointer.
  QXiStateTaggingUtils::TagGraph(*test.character, test.graph);
  EXPECT_EQ(tagged->m_generator, clip);
  ASSERT_EQ(tagged->m_listeners.size(), 1u);
  auto* listener = dynamic_cast<QXiStateTaggingUtils::QXiStateTaggingStateListener*>(tagged->m_listeners[0]);
  ASSERT_NE(listener, nullptr);
  EXPECT_EQ(listener->m_iStateToSetAs, 4);
  EXPECT_EQ(listener->m_iPriority, 2);
  EXPECT_TRUE(plain->m_listeners.empty()) << "a state without a generator is not listed";
  // A state that still has a tagger and a tagging listener keeps exactly one.
  tagged->m_generator = tagging;
  QXiStateTaggingUtils::TagGraph(*test.character, test.graph);
  EXPECT_EQ(tagged->m_listeners.size(), 1u);
  // The root is taken off first, since the machine and the nodes below it are released by hand and
  // the graph outlives them.
  test.graph->m_rootGenerator = nullptr;
  for (hkReferencedObject* object : std::initializer_list<hkReferencedObject*>{machine, tagged, plain, tagging, clip})
    object->removeReference();
}

namespace {

// Counts instead of acting on an early exit. The base method is not called, so the count is the
// only effect.
class CountingScene : public QXSynchronizedClipGenerator::hkbDefaultSynchronizedScene {
 public:
  void EarlyExit(hkbCharacter* /*character*/) override { ++m_earlyExits; }
  int m_earlyExits = 0;
};

}  // namespace

TEST(QXSynchronizedClipGeneratorTest, RoleBindingsEventMapMarksAndEarlyExit) {
  // A 50-bone skeleton and a two-role animation: the other role's tracks go to bone 51.
  NodeTestCharacter big(50);
  hkaAnimationBinding* paired = MakeBinding(1.0f, 2, 100, hkQsTransform(), hkaAnimationBinding::NORMAL);
  for (int role = 0; role < 2; ++role)
    for (int bone = 0; bone < 50; ++bone)
      paired->m_annotationTrackNames.push_back((role == 0 ? "NPC" : "2ND") + big.Skeleton().m_bones[size_t(bone)]);
  // The tracks were named by role, the first 50 with the prefix NPC. Asking for that role maps
  // track 7 to bone 7. Track 57 belongs to the other role and gets 51, which names no bone, as the
  // skeleton ends at index 49.
  hkaAnimationBinding* role = QXSynchronizedClipGeneratorUtils::BuildRoleBinding(big.Skeleton(), *paired, "NPC");
  ASSERT_EQ(role->m_transformTrackToBoneIndices.size(), 100u);
  EXPECT_EQ(role->m_transformTrackToBoneIndices[7], 7);
  EXPECT_EQ(role->m_transformTrackToBoneIndices[57], 51);
  role->removeReference();
  delete paired->m_animation;
  paired->m_animation = nullptr;
  paired->removeReference();

  // Annotations: prefix + event (+ '.' payload).
  const QXhkbNameMap events = {{"Hit", 0}, {"NPCHit", 1}, {"PairEnd", 2}};
  const QXSynchronizedClipGeneratorUtils::MapEventFindFunctor finder(events);
  std::string payload;
  // The text before the dot has to be an event name, and the rest becomes the payload. With a dot
  // and nothing after it there is no match at all, and the payload left from the call before is
  // emptied.
  EXPECT_EQ(QXSynchronizedClipGeneratorUtils::FindEventForAnnotation("Hit.left", finder, payload), 0);
  EXPECT_EQ(payload, "left");
  EXPECT_EQ(QXSynchronizedClipGeneratorUtils::FindEventForAnnotation("Hit.", finder, payload), -1);
  EXPECT_EQ(payload, "");

  // The event map of a graph with NPCHit, Hit, "PairEnd" and "NPC Hit".
  NodeTestCharacter test;
  auto* names = new hkbBehaviorGraphStringData();
  // The position in this list is the event ID. NPCHit is 0 and leads to Hit, which is 1. NPC Hit
  // leaves a name with a leading blank once the prefix is gone, which no event has, so it gets no
  // entry, and neither does Hit, which has no prefix.
  names->m_eventNames = {"NPCHit", "Hit", "PairEnd", "NPC Hit"};
  auto* data = new hkbBehaviorGraphData();
  data->m_stringData = names;
  test.graph->m_data = data;
  auto* clip = new hkbClipGenerator();
  hkaAnimationBinding* clipBinding = MakeBinding(1.0f, 2, 4, hkQsTransform(), hkaAnimationBinding::NORMAL);
  // The control gives the clip a binding of 1 s. The clip takes its own reference, so the test can
  // drop its one right after handing it over.
  auto* control = new hkaDefaultAnimationControl(clipBinding, true, -1);
  clip->SetAnimationControl(control);
  control->removeReference();
  QXSynchronizedClipGenerator synchronized;
  synchronized.m_pClipGenerator = clip;
  synchronized.m_fGetToMarkTime = 0.5f;
  auto* scene = new CountingScene();
  // The test keeps its reference until the end, because it still reads the counter after the
  // generator has been deactivated.
  synchronized.SetScene(scene);
  hkbContext context = test.Context();
  synchronized.Activate(context);
  const auto& map = synchronized.GetEventMap();
  EXPECT_EQ(map.size(), 2u);
  EXPECT_EQ(map.at(0), 1) << "NPCHit raises Hit";
  EXPECT_EQ(map.at(2), 2) << "PairEnd raises itself";
  // 60 updates per second reach the mark after 30.
  int updates = 0;
  // Each step adds (1/60) / 0.5 = 1/30. The rounded sum of 30 steps may fall just short of 1,
  // which is why 31 is accepted too. The limit of 100 ends the loop if the lerp stops growing.
  while (synchronized.m_fCurrentLerp < 1.0f && updates < 100) {
    synchronized.Update(context, 1.0f / 60.0f);
    ++updates;
  }
  EXPECT_GE(updates, 30);
  EXPECT_LE(updates, 31) << "30 steps of 1/60 s cover the half second";
  // Without reorienting, 0.05 away in x is at the mark, 0.15 is not.
  for (const auto& [away, atMark] : {std::pair<float, bool>{0.05f, true}, {0.15f, false}}) {
    // The flag is cleared in each round, or the second case would still see the success of the
    // first. The time step of zero leaves the distance as the only thing that can set it.
    synchronized.m_bAtMark = false;
    synchronized.m_bReorientSupportChar = false;
    test.character->m_worldFromModel.m_translation.x = synchronized.m_EndMarkWS.m_translation.x + away;
    synchronized.Update(context, 0.0f);
    EXPECT_EQ(synchronized.m_bAtMark, atMark) << away;
  }
  // Leaving after 10 % of the clip is an early exit; after 30 % it is not.
  clip->m_localTime = 0.1f;
  // The clip is 1 s long, so the local time is at the same time the fraction played.
  synchronized.Deactivate(context);
  EXPECT_EQ(scene->m_earlyExits, 1);
  synchronized.Activate(context);
  clip->m_localTime = 0.3f;
  synchronized.Deactivate(context);
  EXPECT_EQ(scene->m_earlyExits, 1);
  scene->removeReference();
  // The graph data is a raw pointer to objects of this test, so the graph has to let go of it
  // before they are released.
  test.graph->m_data = nullptr;
  data->removeReference();
  names->removeReference();
  clip->removeReference();
  delete clipBinding->m_animation;
  clipBinding->m_animation = nullptr;
  clipBinding->removeReference();
}

TEST(QXValueModifiersTest, BoundMembersReadTheirVariablesAndOutputsWriteThemBack) {
  NodeTestCharacter test;
  FixedPoseGenerator pose{hkQsTransform()};
  auto* interp = new QXInterpValueModifier();
  interp->m_gain = 0.5f;
  auto* bindings = new hkbVariableBindingSet();
  // Source and target are read, result is written back. The last two bindings lead nowhere: one
  // names a member that does not exist, the other variable 99 of a set of three. Both have to be
  // ignored, and the gain keeps its 0.5.
  bindings->m_bindings = {{"source", 0}, {"target", 1}, {"result", 2}, {"noSuchMember", 0}, {"gain", 99}};
  interp->SetVariableBindingSet(bindings);
  bindings->removeReference();
  auto* wrap = new hkbModifierGenerator();
  wrap->m_modifier = interp;
  wrap->m_generator = &pose;
  hkbBehaviorGraph loaded;
  loaded.m_rootGenerator = wrap;
  // The value set stores each variable as a 32-bit word. A float goes in bit by bit; a cast would
  // store the integer 2 instead of the bits of 2.0. Copying with memcpy also avoids reading a
  // float through an integer pointer.
  auto word = [](float value) {
    int32_t bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
  };
  loaded.m_variableValueSet = {word(2.0f), word(4.0f), 0};
  hkbBehaviorGraph* clone = loaded.Clone();
  test.character->SetBehavior(clone);
  // The character now holds the clone, so the test can drop its own reference and go on using the
  // raw pointer.
  clone->removeReference();
  ASSERT_TRUE(clone->m_hasVariableBindings);
  hkbContext context = test.Context();
  clone->Activate(context);
  clone->Update(context, 1.0f / 30.0f);
  float result = 0;
  std::memcpy(&result, &clone->m_variableValueSet[2], sizeof(result));
  EXPECT_NEAR(result, 3.0f, 1e-5f) << "source 2, target 4 from the variables; result to its variable";
  EXPECT_FLOAT_EQ(interp->m_result, 0.0f) << "the loaded node is not the character's";
  clone->Deactivate(context);
  // The graph is a local that ends after the nodes are released, so it must not keep pointing at
  // them.
  loaded.m_rootGenerator = nullptr;
  wrap->removeReference();
  interp->removeReference();
}

TEST(QXBehaviorNodeRegistrationTest, AnObjectOfEveryClassWithOperationsLoads) {
  QXBehaviorNodeRegistration::Register();
  std::string objects;
  std::vector<std::string> names;
  for (const auto& record : QXBehaviorNodeRegistration::GetClassRecords()) {
    // The listener is made by its modifier, the plain records inside their owners.
    if (!record.m_hasTypeInfo || std::string(record.m_name).find("StateListener") != std::string::npos) continue;
    // Each object is left without members, so this also shows that a class loads when it gets
    // nothing but its defaults. The name counts up with the list, which ties the position of each
    // object to its class.
    objects += "object o" + std::to_string(names.size()) + " " + record.m_name + "\nend\n";
    names.push_back(record.m_name);
  }
  objects += "root \"first\" @o0\n";
  hkRootLevelContainer container;
  std::string error;
  ASSERT_TRUE(BehaviorCharacterTest::BuildFromDescription(Hkx::StudioBehaviorClassDescriptions(), objects, container, error)) << error;
  // Of the 27 classes with type info only the listener is left out, which gives 26.
  ASSERT_EQ(names.size(), 26u);
  for (size_t i = 0; i < names.size(); ++i) EXPECT_NE(container.GetObjects()[i + 1], nullptr) << names[i];
  EXPECT_NE(dynamic_cast<QXSynchronizedClipGenerator*>(container.GetObjects()[1 + size_t(std::find(names.begin(), names.end(), "QXSynchronizedClipGenerator") - names.begin())]), nullptr);
}

TEST(QXEventModifiersTest, TheStateManagersListenerSetsTheCharactersCopyWhenAListedStateIsEntered) {
  NodeTestCharacter test;
  // A machine of states 3 and 5; the manager sets iState 7 for 3 and 9 for 5.
  auto* machine = new hkbStateMachine();
  FixedPoseGenerator pose{hkQsTransform()};
  for (int32_t id : {3, 5}) {
    auto* state = new hkbStateMachineStateInfo();
    state->m_stateId = id;
    state->m_generator = &pose;
    machine->m_states.push_back(state);
  }
  machine->m_startStateId = 3;
  auto* manager = new QXIStateManagerModifier();
  manager->m_stateData = {{machine, 3, 7}, {machine, 5, 9}};
  // The listener attached here belongs to the loaded manager. For the checks below to pass,
  // cloning has to lead the copied states to the listener of the copied manager.
  for (hkbStateMachineStateInfo* state : machine->m_states) state->AddListener(manager->GetStateListener());
  auto* wrap = new hkbModifierGenerator();
  wrap->m_modifier = manager;
  wrap->m_generator = machine;
  hkbBehaviorGraph loaded;
  loaded.m_rootGenerator = wrap;
  hkbBehaviorGraph* clone = loaded.Clone();
  test.character->SetBehavior(clone);
  clone->removeReference();
  auto* copy = dynamic_cast<QXIStateManagerModifier*>(clone->GetCloneOf(manager));
  ASSERT_NE(copy, nullptr);
  ASSERT_NE(copy, manager);
  hkbContext context = test.Context();
  // Activating enters the start state 3, and that alone must set iState to 7, without any
  // transition.
  clone->Activate(context);
  EXPECT_EQ(copy->m_iStateVar, 7);
  auto* machineCopy = dynamic_cast<hkbStateMachine*>(clone->GetCloneOf(machine));
  ASSERT_NE(machineCopy, nullptr);
  // No transition effect is given, so state 5 is entered within the call and the new value can be
  // read at once.
  machineCopy->StartTransition(context, 5, nullptr);
  EXPECT_EQ(copy->m_iStateVar, 9);
  EXPECT_EQ(manager->m_iStateVar, 0) << "the loaded modifier is not touched";
  clone->Deactivate(context);
  // Drops the clone while the generator on the stack, which the states refer to, still exists.
  // Then the states are released and taken out of the list before the machine itself goes.
  test.character->SetBehavior(nullptr);
  loaded.m_rootGenerator = nullptr;
  for (hkbStateMachineStateInfo* state : machine->m_states) state->removeReference();
  machine->m_states.clear();
  for (hkReferencedObject* object : std::initializer_list<hkReferencedObject*>{wrap, manager, machine})
    object->removeReference();
}

TEST(QXBehaviorNodeRegistrationTest, TheMemberRecordsAgreeWithTheWritersClasses) {
  std::vector<hkx::Class> classes;
  std::vector<hkx::Object> objects;
  std::string error;
  ASSERT_TRUE(Hkx::HkxWriter::ParseDescription(Hkx::BehaviorClassDescriptions() + Hkx::StudioBehaviorClassDescriptions(),
                                               classes, objects, &error))
      << error;
  // The writer's classes list inherited members together with their own, while a record declares
  // only its own. These names are filtered from the writer's side, so a studio class that declares
  // one of them itself would show up as a difference.
  const std::set<std::string> baseMembers = {"name", "userData", "id", "variableBindingSet", "enable"};
  int described = 0;
  for (const auto& record : QXBehaviorNodeRegistration::GetClassRecords()) {
    ASSERT_NE(record.m_class, nullptr);
    const hkClass& members = *record.m_class;
    ++described;
    SCOPED_TRACE(record.m_name);
    auto cls = std::find_if(classes.begin(), classes.end(), [&](const hkx::Class& c) { return c.m_name == record.m_name; });
    // Has to end the test on failure, because the iterator is dereferenced right after.
    ASSERT_NE(cls, classes.end());
    EXPECT_EQ(cls->m_version, record.m_version);
    EXPECT_EQ(cls->m_size, record.m_size);
    // The file's members: the serialised ones in order, an event as its id and payload.
    std::vector<std::string> expected;
    for (int32_t i = 0; i < members.GetNumDeclaredMembers(); ++i) {
      const hkClassMember& member = members.GetDeclaredMember(i);
      if (!member.IsSerialized()) continue;
      // An event property is one member in memory but two in the file, its ID as an int32 and its
      // payload as a string under the same name with Payload added. The order counts too, since
      // the lists are compared as they stand.
      const bool event = member.GetClass() == &hkbEventPropertyClass;
      expected.push_back(std::string(member.GetName()) + ":" + (event ? "int32" : hkx::TypeName(FileType(member))));
      if (event) expected.push_back(std::string(member.GetName()) + "Payload:string");
    }
    std::vector<std::string> written;
    for (const hkx::Member& member : cls->m_members)
      if (!baseMembers.count(member.m_name)) written.push_back(member.m_name + ":" + hkx::TypeName(member.m_type));
    EXPECT_EQ(written, expected);
  }
  EXPECT_EQ(described, 29) << "every class of the registry";
}

// The studio's wrapping generators report the cycle of what they wrap, so a
// tweener over them lasts one cycle: 2 s under the tag and the offset
// generator, the weighted mean of 2 s and 1 s cycles under the cyclic blend.
TEST(QXBehaviorNodeSyncTest, WrappingGeneratorsPassTheirChildsCycleUp) {
  // There is no character behind this context, so the sync information has to come from the nodes
  // alone.
  hkbContext context(nullptr, nullptr);
  hkbClipGenerator slow;
  slow.m_enforcedDuration = 2.0f;
  hkbClipGenerator fast;
  fast.m_enforcedDuration = 1.0f;
  hkbBlenderGeneratorChild slowChild, fastChild, silentChild;
  slowChild.m_generator = &slow;
  slowChild.m_weight = 0.5f;
  fastChild.m_generator = &fast;
  fastChild.m_weight = 0.5f;
  silentChild.m_generator = &fast;
  // Its frequency of 1 would pull the mean upward if a child of weight zero were counted.
  silentChild.m_weight = 0.0f;
  hkbBlenderGenerator blender;
  blender.m_children = {&slowChild, &fastChild, &silentChild};
  QXiStateTaggingGenerator tag;
  tag.m_pDefaultGenerator = &slow;
  QXOffsetAnimationGenerator offset;
  offset.m_pDefaultGenerator = &slow;
  QXCyclicBlendTransitionGenerator cyclic;
  cyclic.m_pBlenderGenerator = &blender;
  QXiStateTaggingGenerator empty;
  const struct {
    const char* m_what;
    const hkbGenerator* m_generator;
    float m_frequency;
  } cases[] = {{"tag", &tag, 0.5f}, {"offset", &offset, 0.5f}, {"cyclic blend", &cyclic, 0.75f}, {"no child", &empty, 0.0f}};
  for (const auto& c : cases) {
    hkbGeneratorSyncInfo info;
    // An impossible start value shows that each generator really writes its answer. One without a
    // child must set 0 rather than leave the field alone.
    info.m_baseFrequency = 99.0f;
    c.m_generator->GetSyncInfo(context, info);
    EXPECT_FLOAT_EQ(info.m_baseFrequency, c.m_frequency) << c.m_what;
  }
  QXTweenerModifier tween;
  hkbGeneratorSyncInfo info;
  offset.GetSyncInfo(context, info);
  // The tweener turns the frequency of 0.5 back into a duration, 1 / 0.5 = 2 s.
  tween.HandleChildSyncInfo(context, info);
  EXPECT_FLOAT_EQ(tween.m_duration, 2.0f);
  // The nodes are locals here: nothing of them is counted down.
  blender.m_children.clear();
  tag.m_pDefaultGenerator = nullptr;
  offset.m_pDefaultGenerator = nullptr;
  cyclic.m_pBlenderGenerator = nullptr;
}
