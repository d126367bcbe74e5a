// Graph inspection: blender weights down the active branches, predicted
// children of inactive ones, nodes reached twice handled once.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Platform/Havok/hkbBlenderGenerator.h"
#include "Platform/Havok/hkbBlenderGeneratorChild.h"
#include "Platform/Havok/hkbBlendingTransitionEffect.h"
#include "Platform/Havok/hkbStateMachine.h"
#include "Platform/Havok/hkbManualSelectorGenerator.h"
#include "Platform/Havok/hkbPoseMatchingGenerator.h"
#include "Platform/Havok/hkbVariableBindingSet.h"
#include "Platform/Havok/hkbCharacter.h"
#include "QXAnimation/QXBoneSwitchGenerator.h"
#include "QXAnimation/QXOffsetAnimationGenerator.h"
#include "QXAnimation/QXSynchronizedClipGenerator.h"
#include "QXAnimation/QXhkbGraphInspection.h"
#include "QXAnimation/QXiStateTaggingGenerator.h"
#include "QXAnimation/VLTGamebryoSequenceGenerator.h"
#include "QXAnimation/QXhkbVisitor.h"

namespace {

// What the recorder keeps of one clip visit, copied out so that the tests can check it after the
// walk has ended.
struct Visit {
  std::string m_clip;
  float m_poseWeight;
  bool m_inactive;
};

// Collects clip visits in the order the walk makes them, so the tests can check order and count as
// well as weights. The clip callback is reached when m_visitClips is set in the options, which is
// why the tests here turn it on.
class ClipRecorder : public QXhkbUtils::GraphInspectionFunctor {
 public:
  bool VisitClipGenerator(QXhkbUtils::GraphInspectionContext&, hkbClipGenerator* clip,
                          const QXhkbUtils::GraphInspectionPath& path, float) override {
    // The low bit of m_depth is read as the inactive flag: clear for a clip on a running branch,
    // set for one that was reached by prediction or through a zero weight.
    m_visits.push_back({clip->m_name, path.m_poseWeight, (path.m_depth & 1) != 0});
    return true;
  }
  std::vector<Visit> m_visits;
};

// Nodes made here and released together at the end of a test.
class Nodes {
 public:
  // Gives up the reference each node got from Make, in the order they were made. The tests declare
  // their Nodes before the recorders, visitors and options, so it is destroyed after them and the
  // node pointers stay valid throughout the test.
  ~Nodes() {
    for (hkReferencedObject* object : m_objects) object->removeReference();
  }
  template <class T>
  T* Make() {
    // T needs a default constructor and must derive from hkReferencedObject. The list keeps the
    // creation reference, so callers get a borrowed pointer and must not release it themselves.
    T* object = new T();
    m_objects.push_back(object);
    return object;
  }
  hkbClipGenerator* Clip(const std::string& name) {
    auto* clip = Make<hkbClipGenerator>();
    clip->m_name = name;
    return clip;
  }
  // Wraps a generator with its blend weight. The same generator may be given to several children,
  // which is how a test makes a node reachable by two paths.
  hkbBlenderGeneratorChild* Child(hkbGenerator* generator, float weight) {
    auto* child = Make<hkbBlenderGeneratorChild>();
    child->m_generator = generator;
    child->m_weight = weight;
    return child;
  }

 private:
  std::vector<hkReferencedObject*> m_objects;
};

}  // namespace

// Weights multiply down the branch, a node reached again is not reported again, and a child of
// weight zero stays out until the options ask for it.
TEST(QXhkbGraphInspection, BlenderChildrenAreWalkedWithTheirWeightsAndZeroWeightsOnlyWhenAsked) {
  Nodes nodes;
  // Outer blender 0.5 -> inner blender {A 0.7, B 0.0, A again 0.2}.
  auto* inner = nodes.Make<hkbBlenderGenerator>();
  hkbClipGenerator* a = nodes.Clip("A");
  // Both A entries share one clip object, so the second is a repeat of the same node and not
  // merely of the same name.
  inner->m_children = {nodes.Child(a, 0.7f), nodes.Child(nodes.Clip("B"), 0.0f), nodes.Child(a, 0.2f)};
  auto* outer = nodes.Make<hkbBlenderGenerator>();
  outer->m_children = {nodes.Child(inner, 0.5f)};
  auto* graph = nodes.Make<hkbBehaviorGraph>();
  graph->m_rootGenerator = outer;
  auto* character = nodes.Make<hkbCharacter>();

  QXhkbUtils::GraphInspectionOptions options;
  options.m_visitClips = true;
  ClipRecorder plain;
  EXPECT_TRUE(QXhkbUtils::InspectGraph(options, *character, graph, true, plain));
  ASSERT_EQ(plain.m_visits.size(), 1u);  // A once, though reached twice
  EXPECT_EQ(plain.m_visits[0].m_clip, "A");
  // 0.5 from the outer child times 0.7 from the inner one. The second path to A, worth 0.5 * 0.2 =
  // 0.1, is neither added nor put in place of the first.
  EXPECT_FLOAT_EQ(plain.m_visits[0].m_poseWeight, 0.35f);
  EXPECT_FALSE(plain.m_visits[0].m_inactive);

  // B needs the zero weight option to be walked into, and it is then reported as inactive although
  // the graph itself runs, hence the inactive search as well.
  options.m_includeZeroWeightChildren = true;
  options.m_searchInactive = true;
  ClipRecorder all;
  QXhkbUtils::InspectGraph(options, *character, graph, true, all);
  // A is still reported once, so the second entry is B, with 0.5 * 0.0 = 0.
  ASSERT_EQ(all.m_visits.size(), 2u);
  EXPECT_EQ(all.m_visits[1].m_clip, "B");
  EXPECT_TRUE(all.m_visits[1].m_inactive);
  EXPECT_FLOAT_EQ(all.m_visits[1].m_poseWeight, 0.0f);

  // A graph that does not run is inspected only as an inactive graph.
  options = QXhkbUtils::GraphInspectionOptions();
  options.m_visitClips = true;
  ClipRecorder none;
  // With running false and m_inactiveGraph left at its default, the inspection returns false
  // before any clip is reported.
  EXPECT_FALSE(QXhkbUtils::InspectGraph(options, *character, graph, false, none));
  EXPECT_TRUE(none.m_visits.empty());
}

TEST(QXhkbGraphInspection, AnInactiveSelectorPredictsItsClampedChild) {
  Nodes nodes;
  auto* selector = nodes.Make<hkbManualSelectorGenerator>();
  selector->m_generators = {nodes.Clip("First"), nodes.Clip("Second"), nodes.Clip("Third")};
  // Past the end on purpose: with three children, 7 is clamped to the last index, 2, which is
  // "Third".
  selector->m_selectedGeneratorIndex = 7;
  auto* graph = nodes.Make<hkbBehaviorGraph>();
  graph->m_rootGenerator = selector;
  auto* character = nodes.Make<hkbCharacter>();
  QXhkbUtils::GraphInspectionOptions options;
  options.m_visitClips = true;
  options.m_searchInactive = true;
  // Goes together with passing false for running below; without it the call would be refused, as
  // the blender test shows.
  options.m_inactiveGraph = true;
  ClipRecorder predicted;
  EXPECT_TRUE(QXhkbUtils::InspectGraph(options, *character, graph, false, predicted));
  ASSERT_EQ(predicted.m_visits.size(), 1u);
  EXPECT_EQ(predicted.m_visits[0].m_clip, "Third");
  EXPECT_TRUE(predicted.m_visits[0].m_inactive);

  // Now the selected index no longer matters and all three children are reported.
  options.m_allSelectorChildren = true;
  ClipRecorder every;
  QXhkbUtils::InspectGraph(options, *character, graph, false, every);
  EXPECT_EQ(every.m_visits.size(), 3u);
}

// In an inactive branch of a running graph the selector takes its bound
// index from the character's variables before its child is predicted; a
// graph inspected as not running keeps the index it has.
TEST(QXhkbGraphInspection, AnInactiveSelectorOfARunningGraphPredictsByItsBoundVariable) {
  Nodes nodes;
  auto* selector = nodes.Make<hkbManualSelectorGenerator>();
  selector->m_generators = {nodes.Clip("First"), nodes.Clip("Second"), nodes.Clip("Third")};
  auto* bindings = nodes.Make<hkbVariableBindingSet>();
  // Binds the selector's index to variable 0, which the graph's value set below gives the value 2.
  bindings->m_bindings = {{"selectedGeneratorIndex", 0}};
  selector->SetVariableBindingSet(bindings);
  auto* blender = nodes.Make<hkbBlenderGenerator>();
  // The zero weight puts the selector on an inactive branch even while the graph runs. "Main"
  // takes the first visit, so the predicted clip is the second.
  blender->m_children = {nodes.Child(nodes.Clip("Main"), 1.0f), nodes.Child(selector, 0.0f)};
  auto* graph = nodes.Make<hkbBehaviorGraph>();
  graph->m_rootGenerator = blender;
  graph->m_variableValueSet = {2};
  auto* character = nodes.Make<hkbCharacter>();
  // The bound value is looked up through the character, so the graph has to be its behaviour
  // before the inspection.
  character->SetBehavior(graph);
  for (const bool running : {true, false}) {
    SCOPED_TRACE(running ? "running" : "not running");
    // Set back for each pass, because the running pass can leave the bound 2 in the selector.
    // Without this the pass that is not running would start from that value and not from 0.
    selector->m_selectedGeneratorIndex = 0;
    QXhkbUtils::GraphInspectionOptions options;
    options.m_visitClips = true;
    options.m_searchInactive = true;
    options.m_includeZeroWeightChildren = true;
    options.m_inactiveGraph = !running;
    ClipRecorder recorder;
    QXhkbUtils::InspectGraph(options, *character, graph, running, recorder);
    ASSERT_EQ(recorder.m_visits.size(), 2u);
    // Running, the variable's 2 picks "Third"; not running, the index stays 0 and picks "First".
    EXPECT_EQ(recorder.m_visits[1].m_clip, running ? "Third" : "First");
    EXPECT_TRUE(recorder.m_visits[1].m_inactive);
  }
  // The graph was made before the character and so is released first; detaching it here keeps the
  // character from still pointing to it then.
  character->SetBehavior(nullptr);
}

namespace {

// Records the names it meets and ends the walk at a chosen one. A non-zero result from Visit stops
// the walk and becomes the result of VisitGraph.
class StopAt : public QXAnimGraphVisit::QXhkbVisitor {
 public:
  StopAt(hkbCharacterData* data, const std::string& name) : QXhkbVisitor(data, 0), m_stop(name) {}
  uint32_t Visit(hkbNode* node) override {
    // Recorded before the comparison, so the node that stops the walk is in the list too.
    m_names.push_back(node->m_name);
    return node->m_name == m_stop ? 1 : 0;
  }
  std::string m_stop;
  std::vector<std::string> m_names;
};

}  // namespace

TEST(QXhkbGraphInspection, TheVisitorGoesInPreOrderUntilItStops) {
  Nodes nodes;
  auto* selector = nodes.Make<hkbManualSelectorGenerator>();
  selector->m_name = "Selector";
  auto* inner = nodes.Make<hkbManualSelectorGenerator>();
  inner->m_name = "Inner";
  inner->m_generators = {nodes.Clip("Deep")};
  selector->m_generators = {inner, nodes.Clip("Second"), nodes.Clip("Third")};
  auto* graph = nodes.Make<hkbBehaviorGraph>();
  auto* data = nodes.Make<hkbCharacterData>();
  StopAt visitor(data, "Second");
  EXPECT_EQ(QXAnimGraphVisit::VisitGraph(selector, graph, visitor), 1u);
  // "Deep" comes before "Second" because a child's subtree is finished before its sibling is
  // visited. "Third" is missing because the walk stopped.
  EXPECT_EQ(visitor.m_names, (std::vector<std::string>{"Selector", "Inner", "Deep", "Second"}));
  // One reference from Make and one held by the visitor, which is still in scope.
  EXPECT_EQ(data->getReferenceCount(), 2);
  StopAt none(data, "Nothing");
  // Without a graph the walk returns 0 and does not visit even the root it was given.
  EXPECT_EQ(QXAnimGraphVisit::VisitGraph(selector, nullptr, none), 0u);
  EXPECT_TRUE(none.m_names.empty());
}

namespace {

// Adds the studio nodes' callbacks to the clip recording. The world weights of clips and
// synchronized generators go into one list in call order, while a sequence adds a name but no
// weight.
class StudioNodeRecorder : public ClipRecorder {
 public:
  bool VisitSequenceGenerator(QXhkbUtils::GraphInspectionContext&, hkbNode* node,
                              const QXhkbUtils::GraphInspectionPath&) override {
    m_others.push_back("sequence " + node->m_name);
    return true;
  }
  bool VisitSynchronizedClipGenerator(QXhkbUtils::GraphInspectionContext&, hkbNode* node,
                                      const QXhkbUtils::GraphInspectionPath& path) override {
    m_others.push_back("synchronized " + node->m_name);
    m_worldWeights.push_back(path.m_worldFromModelWeight);
    return true;
  }
  bool VisitClipGenerator(QXhkbUtils::GraphInspectionContext& context, hkbClipGenerator* clip,
                          const QXhkbUtils::GraphInspectionPath& path, float offset) override {
    m_worldWeights.push_back(path.m_worldFromModelWeight);
    // Passed on to the base so that m_visits is still filled.
    return ClipRecorder::VisitClipGenerator(context, clip, path, offset);
  }
  std::vector<std::string> m_others;
  std::vector<float> m_worldWeights;
};

}  // namespace

TEST(QXhkbGraphInspection, TheStudiosGeneratorsAreWalkedIntoAndTheirClipsVisited) {
  Nodes nodes;
  // Bone switch: default = offset(tagged(clip "Base")), bone data = synchronized("Pair" over clip "Role");
  // a blender child beside it plays the sequence "Wave".
  auto* tagging = nodes.Make<QXiStateTaggingGenerator>();
  tagging->m_name = "Tag";
  tagging->m_pDefaultGenerator = nodes.Clip("Base");
  auto* offset = nodes.Make<QXOffsetAnimationGenerator>();
  offset->m_pDefaultGenerator = tagging;
  auto* synchronized = nodes.Make<QXSynchronizedClipGenerator>();
  synchronized->m_name = "Pair";
  synchronized->m_pClipGenerator = nodes.Clip("Role");
  auto* data = nodes.Make<QXBoneSwitchGeneratorBoneData>();
  data->m_pGenerator = synchronized;
  auto* boneSwitch = nodes.Make<QXBoneSwitchGenerator>();
  boneSwitch->m_pDefaultGenerator = offset;
  boneSwitch->m_ChildrenA = {data};
  auto* wave = nodes.Make<VLTGamebryoSequenceGenerator>();
  wave->m_name = "Wave";
  auto* blender = nodes.Make<hkbBlenderGenerator>();
  blender->m_children = {nodes.Child(boneSwitch, 1.0f), nodes.Child(wave, 1.0f)};
  auto* graph = nodes.Make<hkbBehaviorGraph>();
  graph->m_rootGenerator = blender;
  auto* character = nodes.Make<hkbCharacter>();
  QXhkbUtils::GraphInspectionOptions options;
  options.m_visitClips = true;
  options.m_searchInactive = true;
  options.m_inactiveGraph = true;
  StudioNodeRecorder recorder;
  EXPECT_TRUE(QXhkbUtils::InspectGraph(options, *character, graph, false, recorder));
  std::vector<std::string> clips;
  for (const Visit& visit : recorder.m_visits) clips.push_back(visit.m_clip);
  // The default generator's branch is walked before the bone data, so "Base" comes first.
  EXPECT_EQ(clips, (std::vector<std::string>{"Base", "Role"})) << "through the offset and the tagging generator";
  EXPECT_EQ(recorder.m_others, (std::vector<std::string>{"synchronized Pair", "sequence Wave"}));
  // Two clips and one synchronized generator. The first weight is that of "Base"; the other two
  // both come from under the bone data.
  ASSERT_EQ(recorder.m_worldWeights.size(), 3u);
  EXPECT_FLOAT_EQ(recorder.m_worldWeights[0], 1.0f);
  EXPECT_FLOAT_EQ(recorder.m_worldWeights[2], 0.0f) << "a bone data's child moves no world transform";
  // The bone data was made before the switch and so is released before it. Emptying the list first
  // means the switch no longer refers to it by then.
  boneSwitch->m_ChildrenA.clear();
}

TEST(QXhkbGraphInspection, APoseMatcherIsVisitedAndFollowsItsCurrentMatchOrEveryCandidateWhenInactive) {
  class MatcherRecorder : public ClipRecorder {
   public:
    bool VisitPoseMatchingGenerator(QXhkbUtils::GraphInspectionContext&, hkbNode* node,
                                    const QXhkbUtils::GraphInspectionPath&) override {
      m_matchers.push_back(node->m_name);
      return true;
    }
    std::vector<std::string> m_matchers;
  };
  Nodes nodes;
  auto* matcher = nodes.Make<hkbPoseMatchingGenerator>();
  matcher->m_name = "Matcher";
  matcher->m_children = {nodes.Child(nodes.Clip("Sit"), 1.0f), nodes.Child(nodes.Clip("Lie"), 1.0f)};
  // The first argument makes candidate 1, "Lie", the current match, which the active walk then
  // follows alone.
  matcher->SetMatchState(1, 0, 0, 0, false);
  auto* graph = nodes.Make<hkbBehaviorGraph>();
  graph->m_rootGenerator = matcher;
  auto* character = nodes.Make<hkbCharacter>();
  QXhkbUtils::GraphInspectionOptions options;
  options.m_visitClips = true;
  MatcherRecorder active;
  QXhkbUtils::InspectGraph(options, *character, graph, true, active);
  EXPECT_EQ(active.m_matchers, std::vector<std::string>{"Matcher"});
  ASSERT_EQ(active.m_visits.size(), 1u);
  EXPECT_EQ(active.m_visits[0].m_clip, "Lie");

  options.m_inactiveGraph = true;
  options.m_searchInactive = true;
  MatcherRecorder inactive;
  QXhkbUtils::InspectGraph(options, *character, graph, false, inactive);
  // In an inactive graph the matcher's own callback is not made, yet both of its candidates are
  // walked.
  EXPECT_TRUE(inactive.m_matchers.empty());
  EXPECT_EQ(inactive.m_visits.size(), 2u);
}

// A machine 0.3 s into a 0.5 s linear blend from state A to state B: B
// weighs 0.6 and A 0.4; a time offset of 0.1 s looks ahead to 0.8 and 0.2.
TEST(QXhkbGraphInspection, AMachineInTransitionWalksBothStatesByTheBlendsWeight) {
  Nodes nodes;
  auto* machine = nodes.Make<hkbStateMachine>();
  const char* names[] = {"A", "B"};
  for (int32_t id = 0; id < 2; ++id) {
    auto* state = nodes.Make<hkbStateMachineStateInfo>();
    state->m_stateId = id;
    state->m_generator = nodes.Clip(names[id]);
    machine->m_states.push_back(state);
  }
  // During a blend the current state is already the one being entered, B, and the state being left
  // is held separately.
  machine->m_currentStateId = 1;
  machine->m_transitionFromStateId = 0;
  machine->m_transitionElapsed = 0.3f;
  machine->m_transitionDuration = 0.5f;
  // A linear curve makes the weight equal to the elapsed share of the duration, so the expected
  // numbers can be worked out by hand.
  machine->m_transitionCurve = hkbBlendingTransitionEffect::BLEND_CURVE_LINEAR;
  auto* graph = nodes.Make<hkbBehaviorGraph>();
  graph->m_rootGenerator = machine;
  auto* character = nodes.Make<hkbCharacter>();

  for (const auto& [offset, toWeight] : {std::pair{0.0f, 0.6f}, std::pair{0.1f, 0.8f}}) {
    QXhkbUtils::GraphInspectionOptions options;
    options.m_visitClips = true;
    options.m_timeOffset = offset;
    ClipRecorder recorder;
    EXPECT_TRUE(QXhkbUtils::InspectGraph(options, *character, graph, true, recorder));
    ASSERT_EQ(recorder.m_visits.size(), 2u) << offset;
    // The state being entered is walked before the one being left, though A comes first in
    // m_states.
    EXPECT_EQ(recorder.m_visits[0].m_clip, "B");
    EXPECT_NEAR(recorder.m_visits[0].m_poseWeight, toWeight, 1e-5f) << offset;
    EXPECT_EQ(recorder.m_visits[1].m_clip, "A");
    EXPECT_NEAR(recorder.m_visits[1].m_poseWeight, 1.0f - toWeight, 1e-5f) << offset;
  }
  // Once the blend ends only B is walked, at full weight.
  machine->m_transitionFromStateId = -1;
  QXhkbUtils::GraphInspectionOptions options;
  options.m_visitClips = true;
  ClipRecorder settled;
  QXhkbUtils::InspectGraph(options, *character, graph, true, settled);
  ASSERT_EQ(settled.m_visits.size(), 1u);
  // The elapsed time and duration still read 0.3 and 0.5, so the full weight, not 0.6, shows that
  // a from state of -1 alone means no blend.
  EXPECT_FLOAT_EQ(settled.m_visits[0].m_poseWeight, 1.0f);
}
