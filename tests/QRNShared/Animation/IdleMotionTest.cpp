// Motion of idles: the root motion of the clips an idle's event starts on a
// settled graph, and from it the furniture's entry points (the origin seen
// from where the motion ends), chosen through the furniture filter; the
// event names a root offers.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "QRNShared/AI/QRNCondition.h"
#include "QRNShared/Actors/FurnitureEntryAnimations.h"
#include "QRNShared/Actors/IdleTreeManager.h"
#include "QRNShared/Animation/AnimationClipDataSingleton.h"
#include "QRNShared/Animation/AnimationSystemUtils.h"
#include "QRNShared/QRNForms/Character/QRNIdleForm.h"
#include "QRNShared/QRNForms/Character/VLTAction.h"
#include "QRNShared/QRNForms/Gameplay/VLTDefaultObjectManager.h"
#include "QRNShared/QRNForms/Objects/QRNFurniture.h"
#include "QXAnimation/AnimationSettings.h"
#include "QXAnimation/QXhkNonTransformController.h"
#include "QXAnimation/QXhkbAnimationGraph.h"
#include "QXAnimation/QXhkbHkxDB.h"
#include "tests/QXAnimation/SampleBehaviorProjectFixture.h"
#include "tests/QXMain/DatabaseTestSupport.h"
#include "tools/SampleData/SampleDataBuilder.h"

namespace {

// Adds hand-made root motion for the sample project's WalkClip to the behaviour project fixture,
// so the expected end points can be worked out exactly.
class IdleMotionTest : public SampleBehaviorProjectFixture {
 protected:
  void SetUp() override {
    SampleBehaviorProjectFixture::SetUp();
    // A failed ASSERT in the base SetUp returns from that function only, so without this check the
    // set-up would go on with no sample project.
    if (HasFatalFailure()) return;
    InitAnimationSystem();
    // The sample project's Walk starts WalkClip: 100 units along y while
    // turning a quarter about z.
    AnimationClipProjectRecordPtr project = new AnimationClipProjectRecord();
    AnimationClipRecord clip;
    // The clip names its motion by index: 0 is the first record pushed to m_boundAnims below.
    clip.m_boundAnimIndex = 0;
    project->m_clips["WalkClip"] = clip;
    AnimationBoundAnimRecord walk;
    walk.m_translation = QXLinearInterpolator<NiPoint3>({{1.0f, NiPoint3(0, 100, 0)}}, true);
    // A quaternion takes half the angle: a quarter turn is 1.5707963, its half 0.7853982, giving w
    // and z of about 0.7071 each.
    const float half = 0.7853982f;
    walk.m_rotation = QXLinearInterpolator<NiQuaternion>({{1.0f, NiQuaternion(std::cos(half), 0, 0, std::sin(half))}}, true);
    walk.m_duration = 1.0f;
    project->m_boundAnims.push_back(walk);
    // Relies on the animation system started above for the singleton. The project is filed under
    // the name derived from the sample's path, so that graphs loaded from that path find it.
    AnimationClipDataSingleton::GetSingletonOrNull()->SetTextProject(
        AnimationClipDataSingleton::GetProjectName(SampleData::kSampleBehaviorProject), project);
  }
  // The idle roots and default objects are cleared while the animation system is still up, and the
  // base fixture goes last.
  void TearDown() override {
    IdleTreeManager::GetSingleton()->Clear();
    VLTDefaultObjectManager::DestroySingleton();
    ShutdownAnimationSystem();
    SampleBehaviorProjectFixture::TearDown();
  }

  // The caller owns the returned idle. An empty event is allowed and makes an idle that starts no
  // clip.
  static QRNIdleForm* MakeIdle(const char* event) {
    auto* idle = new QRNIdleForm();
    idle->SetBehaviorGraph(SampleData::kSampleBehaviorProject);
    idle->SetAnimationEvent(event);
    return idle;
  }
  // The motion's end is 100 along y turned a quarter; the origin seen from
  // there lies 100 along -x.
  static void ExpectEntryPoint(const NiPoint3& point) {
    // Worked through: the origin seen from (0, 100, 0) is the offset (0, -100, 0); undoing the
    // quarter turn about z takes it to (-100, 0, 0).
    EXPECT_NEAR(point.x, -100.0f, 1e-2f);
    EXPECT_NEAR(point.y, 0.0f, 1e-2f);
    EXPECT_NEAR(point.z, 0.0f, 1e-2f);
  }
};

}  // namespace

TEST_F(IdleMotionTest, AnIdlesMotionIsItsEventsClipMotionAndGivesOneEntryPointAfterSevenSteps) {
  QXhkbAnimationGraphPtr graph = new QXhkbAnimationGraph(nullptr, false);
  ASSERT_TRUE(graph->Load(SampleData::kSampleBehaviorProject, false));
  // The result is the time stepped: six steps make 1.98 s, still short of 2, and the seventh
  // brings it to 2.31.
  EXPECT_NEAR(IdleTreeManager::SettleGraph(*graph), 7 * 0.33f, 1e-4f) << "seven steps of 0.33 s reach 2 s";
  QRNIdleForm* walk = MakeIdle("Walk");
  QRNIdleForm* unknown = MakeIdle("Fly");
  QRNIdleForm* none = MakeIdle("");
  NiPoint3 point;
  NiQuaternion rotation;
  ASSERT_TRUE(IdleTreeManager::GetAnimationMotion(graph.Get(), walk, point, rotation));
  EXPECT_NEAR(point.y, 100.0f, 1e-3f);
  // The sign is dropped because a quaternion and its negative describe the same rotation.
  EXPECT_NEAR(std::fabs(rotation.GetZ()), std::sin(0.7853982f), 1e-3f);
  // The three refusals: an event that starts no clip with motion, an empty event and a missing
  // graph.
  EXPECT_FALSE(IdleTreeManager::GetAnimationMotion(graph.Get(), unknown, point, rotation));
  EXPECT_FALSE(IdleTreeManager::GetAnimationMotion(graph.Get(), none, point, rotation));
  EXPECT_FALSE(IdleTreeManager::GetAnimationMotion(nullptr, walk, point, rotation));

  // Only the idles under the graph's own name count; the unknown event gives no point.
  std::vector<NiPoint3> points;
  // `walk` is also listed under a name no graph carries, and the second graph entry below carries
  // a name with no idles. Matching by anything but the name would yield more than the one point
  // expected.
  const std::map<std::string, std::vector<QRNIdleForm*>> idles = {
      {SampleData::kSampleBehaviorProject, {walk, unknown, none}}, {"Other.hkx", {walk}}};
  EXPECT_EQ(IdleTreeManager::ComputeEntryPoints({{graph.Get(), SampleData::kSampleBehaviorProject}, {graph.Get(), "None.hkx"}},
                                                idles, points),
            1u);
  ASSERT_EQ(points.size(), 1u);
  ExpectEntryPoint(points[0]);
  // The graph is unloaded before the idles, which this test owns, are deleted.
  graph->Unload();
  for (QRNIdleForm* idle : {walk, unknown, none}) delete idle;
}

TEST_F(IdleMotionTest, AFurnitureMarkersEntryAnimationsAreTheIdlesItsTypeAndEntryPointsLetIn) {
  auto* activate = new VLTAction();
  // GetFurnitureEntryAnimations is passed no action, so the root set up below has to hang under
  // one it can look up itself: the default object in slot 55.
  VLTDefaultObjectManager::GetSingleton()->SetDefaultObject(55, activate);
  IdleTreeManager* manager = IdleTreeManager::GetSingleton();
  QRNIdleForm* root = MakeIdle("");
  QRNIdleForm* sit = MakeIdle("Walk");
  // The function's result is compared with 1 for the furniture type 0x2. A marker of type 0x2
  // therefore lets `sit` in, while 0x1 keeps it out, as the two calls below show.
  QRNConditionItem chairsOnly;
  ASSERT_TRUE(chairsOnly.SetFunction(613));  // IsFurnitureAnimType
  chairsOnly.SetOperator(0);
  chairsOnly.m_comparisonValue = 1.0f;
  chairsOnly.m_parameters.Set(0, 0x2);
  sit->GetConditions().AppendItem(chairsOnly);
  // The root has an empty event of its own, so "Walk" can come only from this child.
  root->AddChild(0, sit);
  manager->SetActionRoot(root, activate, manager->GetOrCreateRootForIdle(root));
  QRNFurniture chair;

  std::vector<std::string> animations;
  std::vector<FurnitureSkeletonBehavior> pairs;
  EXPECT_FALSE(GetFurnitureEntryAnimations(&chair, 0x1, 0, animations, pairs)) << "a bench marker lets no chair idle in";
  ASSERT_TRUE(GetFurnitureEntryAnimations(&chair, 0x2, 0, animations, pairs));
  // Both calls are given the same vectors; exactly one name here shows that the refused call left
  // nothing behind.
  EXPECT_EQ(animations, std::vector<std::string>{"Walk"});
  ASSERT_EQ(pairs.size(), 1u);
  EXPECT_EQ(pairs[0], FurnitureSkeletonBehavior("Actors\\Sample", SampleData::kSampleBehaviorProject));
  // Starts with a stray point: a size of 1 afterwards means the output was replaced, not appended
  // to.
  std::vector<NiPoint3> positions = {NiPoint3(1, 2, 3)};
  GetAnimationEndPositions(pairs, animations, positions);
  ASSERT_EQ(positions.size(), 1u);
  ExpectEntryPoint(positions[0]);
  // The vector still holds the point found above, so this also checks that a failed read clears
  // old results.
  GetAnimationEndPositions({{"Actors", "Actors\\Missing.hkx"}}, animations, positions);
  EXPECT_TRUE(positions.empty()) << "a graph that cannot be read gives no point";
  // The manager is told to drop the root before the idle and its action are deleted, so it keeps
  // no pointer to freed objects when TearDown clears it.
  manager->RemoveActionRoot(root);
  delete root;
  delete activate;
}

TEST_F(IdleMotionTest, ARootOffersItsProjectsEventsButThoseEndingAClip) {
  // The combat behaviour also names an event ending a clip and a short one.
  SampleData::Result written;
  // The names are reached from the graph through its data to the string data. "Sit_eND" mixes its
  // case on purpose, and "ab" is shorter than the "_end" suffix, so a suffix test must cope with
  // both.
  ASSERT_TRUE(SampleData::WriteBehaviorObjectsFile(m_folder.Path(), "Meshes/Actors/Sample/Behaviors/SampleCombat.hkx",
                                                   R"(object hit hkbClipGenerator
  name "HitClip"
  animationName "Animations\\Hit.hkx"
  playbackSpeed 1
end
object names hkbBehaviorGraphStringData
  eventNames ["Hit" "attackStart" "Sit_eND" "ab"]
end
object data hkbBehaviorGraphData
  stringData @names
end
object graph hkbBehaviorGraph
  name "SampleCombat"
  rootGenerator @hit
  data @data
end
root "hkbBehaviorGraph" @graph
)",
                                                   written))
      << written.m_error;
  IdleTreeManager* manager = IdleTreeManager::GetSingleton();
  QRNIdleForm* idle = MakeIdle("Idle");
  // The idle serves just to name the behaviour project; the root made for it is the manager's, so
  // the test deletes the idle alone.
  IdleTreeManager::IDLE_ANIM_ROOT* root = manager->GetOrCreateRootForIdle(idle);
  ASSERT_NE(root, nullptr);
  manager->LoadEventNames(root);
  std::vector<std::string> names;
  for (const QXFixedString& name : root->eventNames) names.emplace_back(name.c_str());
  // Sorted so that the check does not depend on the order in which the root keeps its names.
  // Capitals sort before small letters, which puts "Hit", "Idle" and "Walk" ahead of "ab".
  std::sort(names.begin(), names.end());
  // "Idle" and "Walk" are not in the file written above: the root gathers events from the
  // project's other behaviour as well.
  EXPECT_EQ(names, (std::vector<std::string>{"Hit", "Idle", "Walk", "ab", "attackStart"}));
  // The lookup ignores case: "AB" finds "ab". The null for "sit_end" below thus means the name was
  // left out, not that its case differed.
  EXPECT_EQ(manager->FindRootForEvent("AB"), root);
  EXPECT_EQ(manager->FindRootForEvent("sit_end"), nullptr);
  delete idle;
}
