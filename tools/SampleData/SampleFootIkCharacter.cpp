/*
 * Writes two small behavior projects as object text and builds a matching scene node tree for a
 * figure with two legs and a head. One bone table feeds the skeleton, pose, animation tracks and
 * nodes, which keeps their names, order and offsets in agreement. The foot IK project writes the
 * rig and stand animation that the tween project only refers to, so both belong below the same
 * folder. In both graphs a distance trigger in the first state raises event 1, and a wildcard
 * transition on it enters the second state.
 */
#include "tools/SampleData/SampleFootIkCharacter.h"

#include <iterator>
#include <vector>

namespace SampleData {

namespace {

// One row of the skeleton. m_parent is an index into kBones, or -1 for the root bone, and m_name
// serves both as the rig's bone name and as the scene node's name.
struct LegBone {
  const char* m_name;
  int m_parent;
  float m_x, m_y, m_z;  // from the parent
};

// The order matters in three ways. A parent has to stand before its children, because the model
// builder looks it up among the nodes already made. The leg indices 1 to 3 and 4 to 6 are written
// out as hip, knee and ankle in the character text. Head has to stay last, because its index is
// taken from the table's size. The offsets add up along the chain: L Foot is at z 30 + 0 - 15 - 15
// = 0, the ground height given to the foot IK, and at x 0.5 - 0.5 = 0, so only the knee is off the
// vertical.
const LegBone kBones[] = {{"Pelvis", -1, 0, 0, 30},   {"L Thigh", 0, 0, 5, 0},   {"L Calf", 1, 0.5f, 0, -15},
                          {"L Foot", 2, -0.5f, 0, -15}, {"R Thigh", 0, 0, -5, 0}, {"R Calf", 4, 0.5f, 0, -15},
                          {"R Foot", 5, -0.5f, 0, -15}, {"Head", 0, 0, 0, 20}};

// Gives the short decimal form used in the object text: 0.5 becomes "0.500000" and then "0.5",
// while 30 becomes "30.000000", "30." and then "30".
std::string Number(float value) {
  // to_string keeps six decimals, so anything finer is lost here and a tiny positive value is
  // written as "0".
  std::string text = std::to_string(value);
  while (!text.empty() && text.back() == '0') text.pop_back();
  // The point goes only after the zeros: it is what stops the loop above from cutting "30" down to
  // "3".
  if (!text.empty() && text.back() == '.') text.pop_back();
  return text;
}

}  // namespace

// Writes the project file, the character, the behavior graph, the animation and the rig, which
// refer to each other by relative path. The first write that fails ends the && chain, so files
// written before it stay on disk and the later ones are not attempted.
bool WriteSampleFootIkProject(const std::string& folder, Result& result) {
  // Lists built in table order, each item with a leading space, so they can be placed straight
  // between the brackets of an array in the object text.
  std::string names, parents, pose, tracks;
  for (size_t i = 0; i < std::size(kBones); ++i) {
    const LegBone& bone = kBones[i];
    names += std::string(" \"") + bone.m_name + "\"";
    parents += " " + std::to_string(bone.m_parent);
    // Twelve numbers per bone: the offset padded to four, the identity rotation 0 0 0 1, and the
    // scale 1 1 1 padded with 0. L Calf gives {0.5 0 -15 0 0 0 0 1 1 1 1 0}. The rig uses the list
    // once as its reference pose; the animation uses it twice, as two equal frames of eight
    // tracks, so the clip holds still for its one second.
    pose += " {" + Number(bone.m_x) + " " + Number(bone.m_y) + " " + Number(bone.m_z) + " 0 0 0 0 1 1 1 1 0}";
    // Track i drives bone i, giving 0 to 7. This holds because the pose list above is written in
    // the same order.
    tracks += " " + std::to_string(i);
  }
  const std::string root = "Meshes/Actors/Legs/";
  // The same point goes into the distance trigger and the look-at modifier, so the head turns
  // toward the very spot whose nearness started the look state.
  const std::string target = "{" + Number(kSampleLegsTarget[0]) + " " + Number(kSampleLegsTarget[1]) + " " +
                             Number(kSampleLegsTarget[2]) + " 0}";
  // With eight bones this is 7, the Head row. A bone appended after Head would become the one that
  // the look-at modifier turns.
  const std::string head = std::to_string(std::size(kBones) - 1);
  // Event ids are positions in eventNames, so triggerEvent 1 and eventId 1 both mean "Near", and
  // toStateId 1 has to match the stateId of the look state. Reordering the names or renumbering
  // the states means changing these numbers too. The graph, with its QX modifier types, goes
  // through WriteStudioBehaviorObjectsFile; the other four files go through
  // WriteBehaviorObjectsFile.
  return WriteBehaviorObjectsFile(folder, root + "Legs.hkx",
                       "object strings hkbProjectStringData\n  characterFilenames [\"Legs.hkx\"]\n"
                       "  characterPath \"Characters\"\nend\n"
                       "object project hkbProjectData\n  worldUpWS {0 0 1 0}\n  stringData @strings\nend\n"
                       "root \"hkbProjectData\" @project\n",
                       result) &&
         WriteBehaviorObjectsFile(folder, root + "Characters/Legs.hkx",
                       "object strings hkbCharacterStringData\n  animationNames [\"Animations\\\\Stand.hkx\"]\n"
                       "  rigName \"Rig.hkx\"\n  behaviorFilename \"Behaviors\\\\Root.hkx\"\nend\n"
                       "object character hkbCharacterData\n  stringData @strings\nend\n"
                       "object left hkbFootIkDriverInfoLeg\n  kneeAxisLS {0 1 0 0}\n  hipIndex 1\n  kneeIndex 2\n"
                       "  ankleIndex 3\nend\n"
                       "object right hkbFootIkDriverInfoLeg\n  kneeAxisLS {0 1 0 0}\n  hipIndex 4\n  kneeIndex 5\n"
                       "  ankleIndex 6\nend\n"
                       "object footIk hkbFootIkDriverInfo\n  legs [@left @right]\n  raycastDistanceUp 20\n"
                       "  raycastDistanceDown 20\n  originalGroundHeightMS 0\n  onOffGain 0.5\n"
                       "  groundAscendingGain 0.4\n  groundDescendingGain 0.4\n  footPlantedGain 1\n"
                       "  footRaisedGain 0.9\nend\n"
                       "root \"hkbCharacterData\" @character\nroot \"hkbFootIkDriverInfo\" @footIk\n",
                       result) &&
         WriteStudioBehaviorObjectsFile(folder, root + "Behaviors/Root.hkx",
                       "object standClip hkbClipGenerator\n  name \"StandClip\"\n"
                       "  animationName \"Animations\\\\Stand.hkx\"\n  playbackSpeed 1\n  mode 1\nend\n"
                       "object lookClip hkbClipGenerator\n  name \"LookClip\"\n"
                       "  animationName \"Animations\\\\Stand.hkx\"\n  playbackSpeed 1\n  mode 1\nend\n"
                       "object near QXDistTriggerModifier\n  name \"LegsNear\"\n  enable true\n  targetPosition " +
                           target + "\n  distanceTrigger " + Number(kSampleLegsNearDistance) +
                           "\n  triggerEvent 1\nend\n"
                           "object waiting hkbModifierGenerator\n  name \"LegsWaiting\"\n  modifier @near\n"
                           "  generator @standClip\nend\n"
                           "object look QXLookAtModifier\n  name \"LegsLook\"\n  enable true\n  lookAtTarget true\n"
                           "  bones [{" + head + " {0 1 0 0} 180 1 1 true}]\n  limitAngleDegrees 90\n  onGain 1\n"
                           "  offGain 1\n  useBoneGains true\n  targetLocation " + target +
                           "\n  targetOutOfLimitEvent -1\nend\n"
                           "object looking hkbModifierGenerator\n  name \"LegsLooking\"\n  modifier @look\n"
                           "  generator @lookClip\nend\n"
                           "object toLooking hkbStateMachineTransitionInfo\n  eventId 1\n  toStateId 1\nend\n"
                           "object standState hkbStateMachineStateInfo\n  name \"LegsStand\"\n  generator @waiting\n"
                           "  stateId 0\n  probability 1\n  enable true\nend\n"
                           "object lookState hkbStateMachineStateInfo\n  name \"LegsLooking\"\n  generator @looking\n"
                           "  stateId 1\n  probability 1\n  enable true\nend\n"
                           "object machine hkbStateMachine\n  name \"LegsMachine\"\n  states [@standState @lookState]\n"
                           "  wildcardTransitions [@toLooking]\n  startStateId 0\n  returnToPreviousStateEventId -1\n"
                           "  randomTransitionEventId -1\nend\n"
                           "object names hkbBehaviorGraphStringData\n  eventNames [\"Stand\" \"Near\"]\nend\n"
                           "object data hkbBehaviorGraphData\n  stringData @names\nend\n"
                           "object graph hkbBehaviorGraph\n  name \"LegsRoot\"\n  rootGenerator @machine\n"
                           "  data @data\nend\n"
                           "root \"hkbBehaviorGraph\" @graph\n",
                       result) &&
         WriteBehaviorObjectsFile(folder, root + "Animations/Stand.hkx",
                       "object tracks hkaInterleavedUncompressedAnimation\n  duration 1\n  numberOfTransformTracks " +
                           std::to_string(std::size(kBones)) + "\n  transforms [" + pose + pose +
                           "]\nend\n"
                           "object binding hkaAnimationBinding\n  originalSkeletonName \"Legs\"\n"
                           "  transformTrackToBoneIndices [" + tracks + "]\n  duration 1\n  animation @tracks\nend\n"
                           "object container hkaAnimationContainer\n  bindings [@binding]\nend\n"
                           "root \"Merged Animation Container\" @container\n",
                       result) &&
         WriteBehaviorObjectsFile(folder, root + "Characters/Rig.hkx",
                       "object skeleton hkaSkeleton\n  name \"Legs\"\n  bones [" + names + "]\n  parentIndices [" +
                           parents + "]\n  referencePose [" + pose + "]\nend\n"
                           "object container hkaAnimationContainer\n  skeletons [@skeleton]\nend\n"
                           "root \"Merged Animation Container\" @container\n",
                       result);
}

// Writes only a project, a character and a graph. The character names Rig.hkx and Stand.hkx, which
// WriteSampleFootIkProject writes, so that project has to be present below the same folder before
// this one is used. Unlike the other character, this one carries no foot IK data.
bool WriteSampleTweenProject(const std::string& folder, Result& result) {
  // The same directory as the foot IK project, which is what makes the shared rig and animation
  // paths resolve. The file names differ, so neither project overwrites the other's files.
  const std::string root = "Meshes/Actors/Legs/";
  // Serves as the centre of the start trigger and as the end point of the tween.
  const std::string mark = "{" + Number(kSampleTweenMark[0]) + " " + Number(kSampleTweenMark[1]) + " " +
                           Number(kSampleTweenMark[2]) + " 0}";
  // The first state's trigger reaches everywhere, so the tween starts at the
  // graph's first step from wherever the reference stands then.
  return WriteBehaviorObjectsFile(folder, root + "LegsTween.hkx",
                       "object strings hkbProjectStringData\n  characterFilenames [\"LegsTween.hkx\"]\n"
                       "  characterPath \"Characters\"\nend\n"
                       "object project hkbProjectData\n  worldUpWS {0 0 1 0}\n  stringData @strings\nend\n"
                       "root \"hkbProjectData\" @project\n",
                       result) &&
         WriteBehaviorObjectsFile(folder, root + "Characters/LegsTween.hkx",
                       "object strings hkbCharacterStringData\n  animationNames [\"Animations\\\\Stand.hkx\"]\n"
                       "  rigName \"Rig.hkx\"\n  behaviorFilename \"Behaviors\\\\Tween.hkx\"\nend\n"
                       "object character hkbCharacterData\n  stringData @strings\nend\n"
                       "root \"hkbCharacterData\" @character\n",
                       result) &&
         WriteStudioBehaviorObjectsFile(folder, root + "Behaviors/Tween.hkx",
                       "object standClip hkbClipGenerator\n  name \"TweenStandClip\"\n"
                       "  animationName \"Animations\\\\Stand.hkx\"\n  playbackSpeed 1\n  mode 1\nend\n"
                       "object moveClip hkbClipGenerator\n  name \"TweenMoveClip\"\n"
                       "  animationName \"Animations\\\\Stand.hkx\"\n  playbackSpeed 1\n  mode 1\nend\n"
                       "object start QXDistTriggerModifier\n  name \"TweenStart\"\n  enable true\n  targetPosition " +
                           mark + "\n  distanceTrigger 1000000\n  triggerEvent 1\nend\n"
                           "object waiting hkbModifierGenerator\n  name \"TweenWaiting\"\n  modifier @start\n"
                           "  generator @standClip\nend\n"
                           "object tween QXTweenerModifier\n  name \"TweenOntoMark\"\n  enable true\n"
                           "  tweenPosition true\n  tweenRotation false\n  useTweenDuration true\n  tweenDuration " +
                           Number(kSampleTweenSeconds) + "\n  targetPosition " + mark +
                           "\n  targetRotation {0 0 0 1}\nend\n"
                           "object moving hkbModifierGenerator\n  name \"TweenMoving\"\n  modifier @tween\n"
                           "  generator @moveClip\nend\n"
                           "object toMoving hkbStateMachineTransitionInfo\n  eventId 1\n  toStateId 1\nend\n"
                           "object waitState hkbStateMachineStateInfo\n  name \"TweenWait\"\n  generator @waiting\n"
                           "  stateId 0\n  probability 1\n  enable true\nend\n"
                           "object moveState hkbStateMachineStateInfo\n  name \"TweenMove\"\n  generator @moving\n"
                           "  stateId 1\n  probability 1\n  enable true\nend\n"
                           "object machine hkbStateMachine\n  name \"TweenMachine\"\n  states [@waitState @moveState]\n"
                           "  wildcardTransitions [@toMoving]\n  startStateId 0\n  returnToPreviousStateEventId -1\n"
                           "  randomTransitionEventId -1\nend\n"
                           "object names hkbBehaviorGraphStringData\n  eventNames [\"Wait\" \"Go\"]\nend\n"
                           "object data hkbBehaviorGraphData\n  stringData @names\nend\n"
                           "object graph hkbBehaviorGraph\n  name \"TweenRoot\"\n  rootGenerator @machine\n"
                           "  data @data\nend\n"
                           "root \"hkbBehaviorGraph\" @graph\n",
                       result);
}

// Hangs the bones below root, or below a new node named "Legs" when root is null. A root that is
// passed in keeps its name but has its translation replaced by origin, and each call attaches
// another full set of bones to it. The returned pointer holds a reference, which is what keeps a
// newly made model alive.
NiPointer<NiNode> MakeSampleFootIkModel(const NiPoint3& origin, NiNode* root) {
  NiPointer<NiNode> model = root != nullptr ? root : new NiNode;
  if (root == nullptr) model->SetName("Legs");
  model->SetTranslate(origin);
  // Runs parallel to kBones, so a parent index finds its node directly. The raw pointers stay
  // valid because each node is attached, and so held by its parent, before it is stored.
  std::vector<NiNode*> nodes;
  for (const LegBone& bone : kBones) {
    auto* node = new NiNode;
    node->SetName(bone.m_name);
    // The offset is relative to the parent node, just as in the rig's reference pose, so the
    // table's numbers are used unchanged.
    node->SetTranslate(NiPoint3(bone.m_x, bone.m_y, bone.m_z));
    (bone.m_parent < 0 ? model.operator->() : nodes[size_t(bone.m_parent)])->AttachChild(node);
    nodes.push_back(node);
  }
  // Works out the world transforms from the local ones set above; until then the bones' world
  // positions do not reflect them. With origin (100, 0, 0) and an unrotated, unscaled root that
  // has no parent, L Foot ends up at (100, 5, 0).
  model->Update(0.0f);
  return model;
}

}  // namespace SampleData
