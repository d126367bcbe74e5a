/*
 * Writes a small character project as Havok files and builds node models whose bones carry the
 * names in its rig. The writers compose object descriptions as text, which WriteObjectsFile turns
 * into binary and saves, noting each file or the first error in the shared Result.
 * WriteSampleRagdollChainProject writes the five files of a straight chain of bones, and
 * WriteSampleDollProject reuses it with two bones and a behavior of its own. The model makers
 * build matching nodes with rigid bodies, joined parent to child; SampleRagdollChainBoneName keeps
 * both sides' names the same.
 */
#include "tools/SampleData/SampleRagdollChain.h"

#include <filesystem>
#include <fstream>

#include "QXHavok/PhysicsGlue.h"
#include "QXHavok/phxBoxShape.h"
#include "tools/Hkx/HkxBehaviorClasses.h"
#include "tools/Hkx/HkxWriter.h"
#include "tools/SampleData/SampleFootIkCharacter.h"
#include "tools/SampleData/SamplePhysics.h"
#include "QXShader/QXFadeNode.h"

namespace SampleData {

namespace {

// Puts the class descriptions in front of the objects' text, since the objects are written in
// terms of those classes, and has HkxWriter make the bytes. studioNodes adds a second set of
// classes. False means result.m_error tells why; files written earlier stay listed in result.
bool WriteObjectsFile(const std::string& folder, const std::string& relative, const std::string& objects,
                      Result& result, bool studioNodes) {
  std::vector<uint8_t> bytes;
  std::string error;
  const std::string classes =
      Hkx::BehaviorClassDescriptions() + (studioNodes ? Hkx::StudioBehaviorClassDescriptions() : std::string());
  // Conversion comes before the disk is touched, so a mistake in the text leaves an existing file
  // as it was.
  if (!Hkx::HkxWriter::WriteDescription(classes + objects, bytes, &error)) {
    result.m_error = relative + ": " + error;
    return false;
  }
  const std::filesystem::path path = std::filesystem::path(folder) / relative;
  std::error_code ignored;
  // The error code is ignored because a folder that could not be made shows up as a failed open,
  // which the check on file below reports.
  std::filesystem::create_directories(path.parent_path(), ignored);
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  if (!file) {
    result.m_error = "cannot write " + path.string();
    return false;
  }
  // Listed once the write has been checked, and by its relative path, not the full one.
  result.m_files.push_back(relative);
  return true;
}

}  // namespace

bool WriteBehaviorObjectsFile(const std::string& folder, const std::string& relative, const std::string& objects,
                              Result& result) {
  return WriteObjectsFile(folder, relative, objects, result, false);
}

bool WriteStudioBehaviorObjectsFile(const std::string& folder, const std::string& relative, const std::string& objects,
                                    Result& result) {
  return WriteObjectsFile(folder, relative, objects, result, true);
}

namespace {

// A joint of child to parent at the parent's end of the bone (the child's origin).
NiPointer<phxRagdollConstraint> ChainJoint(phxRigidBody* child, phxRigidBody* parent) {
  NiPointer<phxRagdollConstraint> joint = new phxRagdollConstraint();
  bool built = false;
  auto* info = static_cast<phxRagdollConstraintCinfo*>(joint->GetConstraintCinfo(built));
  // Makes sure there is constraint data behind Data(), which the next statement writes to.
  info->EnsureData();
  // The pivot is given in the parent's frame, one bone length up its z, where the child's origin
  // stands. Entity B below must therefore be the parent.
  info->Data()->m_transforms.m_transformB.m_translation = {0, 0, PhysicsGlue::ToPhysics(kSampleRagdollChainBoneLength),
                                                           0};
  info->m_entityA = child->GetBody();
  info->m_entityB = parent->GetBody();
  joint->CreateHavokObject(info);
  // The joint is linked to the child's body, so a chain of three bodies has joints on its second
  // and third.
  child->AddLinked(joint);
  return joint;
}

}  // namespace

// Indexes 0 to 2 come from the table and others fall back to a number: 2 gives "Head", 3 gives
// "Bone3". The rig and the models both take their names here, so a change reaches both.
std::string SampleRagdollChainBoneName(int bone) {
  static const char* const names[] = {"Root", "Spine", "Head"};
  return bone >= 0 && bone < 3 ? names[bone] : "Bone" + std::to_string(bone);
}

bool WriteSampleRagdollChainProject(const std::string& folder, int bones, Result& result,
                                    const std::string& rootBehavior) {
  // A rig needs at least its root, so 0 or a negative count is raised to 1.
  if (bones < 1) bones = 1;
  std::string animationBones, ragdollBones, parents, pose, mapped;
  // Builds the lists that the files share, one entry a bone. For three bones, parents becomes " -1
  // 0 1" and mapped " 0 1 2": each bone hangs from the one before it, and -1 marks the root.
  for (int i = 0; i < bones; ++i) {
    const std::string name = SampleRagdollChainBoneName(i);
    animationBones += " \"" + name + "\"";
    ragdollBones += " \"Ragdoll_" + name + "\"";
    parents += " " + std::to_string(i - 1);
    // Twelve numbers a bone: translation, rotation quaternion and scale, four each. The root stays
    // at the origin and each later bone stands 10 above its parent. That 10 is written out here,
    // while the models take their offset from kSampleRagdollChainBoneLength, so changing one does
    // not change the other.
    pose += i == 0 ? " {0 0 0 0 0 0 0 1 1 1 1 0}" : " {0 0 10 0 0 0 0 1 1 1 1 0}";
    mapped += " " + std::to_string(i);
  }
  // The ragdoll and animation skeletons have the same bones in the same order, so index i maps to
  // i and one text serves the mappers in both directions.
  const std::string mapping = "  simpleMappingBonesA [" + mapped + "]\n  simpleMappingBonesB [" + mapped + "]\n";
  // Written in the order project, character, behavior, animation, rig; && stops at the first
  // failure. The files name each other in their text, so a path changed here must be changed there
  // too. An empty rootBehavior gives a graph of one clip. The animation holds pose twice, two
  // equal frames, so three bones make six transforms and nothing moves. The rig names a ragdoll
  // instance but describes no rigid bodies for it.
  return WriteBehaviorObjectsFile(folder, "Meshes/Actors/Doll/Doll.hkx",
                        "object strings hkbProjectStringData\n  characterFilenames [\"Doll.hkx\"]\n"
                        "  characterPath \"Characters\"\nend\n"
                        "object project hkbProjectData\n  stringData @strings\nend\nroot \"hkbProjectData\" @project\n",
                        result) &&
         WriteBehaviorObjectsFile(folder, "Meshes/Actors/Doll/Characters/Doll.hkx",
                        "object strings hkbCharacterStringData\n  animationNames [\"Animations\\\\Idle.hkx\"]\n"
                        "  rigName \"Rig.hkx\"\n"
                        "  behaviorFilename \"Behaviors\\\\Root.hkx\"\nend\n"
                        "object character hkbCharacterData\n  stringData @strings\nend\n"
                        "root \"hkbCharacterData\" @character\n",
                        result) &&
         (rootBehavior.empty()
              ? WriteBehaviorObjectsFile(folder, "Meshes/Actors/Doll/Behaviors/Root.hkx",
                        "object clip hkbClipGenerator\n  name \"DollClip\"\n  animationName \"Animations\\\\Idle.hkx\"\n"
                        "  mode 1\nend\n"
                        "object names hkbBehaviorGraphStringData\n  eventNames [\"DollEvent\"]\nend\n"
                        "object data hkbBehaviorGraphData\n  stringData @names\nend\n"
                        "object graph hkbBehaviorGraph\n  name \"DollRoot\"\n  rootGenerator @clip\n  data @data\nend\n"
                        "root \"hkbBehaviorGraph\" @graph\n",
                        result)
              : WriteStudioBehaviorObjectsFile(folder, "Meshes/Actors/Doll/Behaviors/Root.hkx", rootBehavior, result)) &&
         WriteBehaviorObjectsFile(folder, "Meshes/Actors/Doll/Animations/Idle.hkx",
                        "object tracks hkaInterleavedUncompressedAnimation\n  duration 1\n  numberOfTransformTracks " +
                            std::to_string(bones) + "\n  transforms [" + pose + pose + "]\nend\n"
                            "object binding hkaAnimationBinding\n  originalSkeletonName \"Doll\"\n"
                            "  transformTrackToBoneIndices [" + mapped + "]\n  duration 1\n  animation @tracks\nend\n"
                            "object container hkaAnimationContainer\n  bindings [@binding]\nend\n"
                            "root \"Merged Animation Container\" @container\n",
                        result) &&
         WriteBehaviorObjectsFile(folder, "Meshes/Actors/Doll/Characters/Rig.hkx",
                        "object ragdollSkeleton hkaSkeleton\n  name \"DollRagdoll\"\n  bones [" + ragdollBones +
                            "]\n  parentIndices [" + parents + "]\nend\n"
                            "object animationSkeleton hkaSkeleton\n  name \"Doll\"\n  bones [" + animationBones +
                            "]\n  parentIndices [" + parents + "]\n  referencePose [" + pose + "]\nend\n"
                            "object container hkaAnimationContainer\n  skeletons [@ragdollSkeleton @animationSkeleton]\nend\n"
                            "object ragdoll hkaRagdollInstance\n  skeleton @ragdollSkeleton\n  boneToRigidBodyMap [" +
                            mapped + "]\nend\n"
                            "object toAnimation hkaSkeletonMapper\n  skeletonA @ragdollSkeleton\n  skeletonB @animationSkeleton\n" +
                            mapping + "end\n"
                            "object toRagdoll hkaSkeletonMapper\n  skeletonA @animationSkeleton\n  skeletonB @ragdollSkeleton\n" +
                            mapping + "end\n"
                            "root \"Merged Animation Container\" @container\nroot \"hkaRagdollInstance\" @ragdoll\n"
                            "root \"m1\" @toAnimation\nroot \"m2\" @toRagdoll\n",
                        result);
}

// Makes a chain of nested bone nodes, then extra nodes directly under the model. The first bodies
// bones and each extra node get a body. m_nodes can therefore be longer than m_bodies: with 3
// bones, 2 bodies and 1 extra, m_bodies[2] belongs to m_nodes[3].
SampleRagdollChainModel MakeSampleRagdollChainModel(int bones, int bodies, int extra, hkpMotionType type,
                                                    const NiPoint3& origin) {
  SampleRagdollChainModel chain;
  chain.m_model = new NiNode;
  chain.m_model->SetName("Doll");
  chain.m_model->SetTranslate(origin);
  // One small box shared by the bodies made below.
  NiPointer<phxBoxShape> shape = new phxBoxShape({0.05f, 0.05f, 0.05f, 0.0f}, 0.0f);
  NiNode* parent = chain.m_model;
  for (int i = 0; i < bones + extra; ++i) {
    NiPointer<NiNode> node = new NiNode;
    node->SetName(i < bones ? SampleRagdollChainBoneName(i).c_str() : ("Extra" + std::to_string(i - bones)).c_str());
    // The first bone and the extra nodes keep a zero translation, so they stand at the model's
    // origin.
    if (i > 0 && i < bones) node->SetTranslate(NiPoint3(0, 0, kSampleRagdollChainBoneLength));
    if (i < bones) {
      parent->AttachChild(node);
      // Moving parent down makes the next bone a child of this one; extra nodes leave it alone and
      // hang from the model.
      parent = node;
    } else {
      chain.m_model->AttachChild(node);
    }
    chain.m_nodes.push_back(node);
  }
  // Works out the world transforms from the nodes' translations, origin included. The second loop
  // reads them, so it cannot be merged into the first.
  chain.m_model->Update(0.0f);
  for (int i = 0; i < bones + extra; ++i) {
    // Skips bones past the first bodies; extra nodes have i >= bones and so get through.
    if (i < bones && i >= bodies) continue;
    hkpRigidBodyCinfo info;
    info.m_shape = shape->GetShape();
    info.m_motionType = type;
    info.m_mass = 1.0f;
    // The body is placed in world space, so a model moved by origin has its bodies moved with it.
    const NiPoint3 at = chain.m_nodes[size_t(i)]->GetWorldTranslate();
    info.m_position = {PhysicsGlue::ToPhysics(at.x), PhysicsGlue::ToPhysics(at.y), PhysicsGlue::ToPhysics(at.z), 0};
    NiPointer<phxRigidBody> body = new phxRigidBody(info);
    NiPointer<phxCollisionObject> object = new phxCollisionObject(body);
    chain.m_nodes[size_t(i)]->SetCollisionObject(object);
    // Bones with bodies form an unbroken run from the first, so back() is the body of bone i - 1.
    // This must come before the push_back below, or the bone would be joined to itself.
    if (i > 0 && i < bones) chain.m_joints.push_back(ChainJoint(body, chain.m_bodies.back()));
    chain.m_bodies.push_back(body);
    chain.m_objects.push_back(object);
  }
  return chain;
}

namespace {

// Writes four components, the last a plain 0: {1, 2, 3} becomes "{1.000000 2.000000 3.000000 0}".
std::string Vector(const float point[3]) {
  std::string text = "{";
  for (int i = 0; i < 3; ++i) text += std::to_string(point[i]) + " ";
  return text + "0}";
}

// A state machine state on a generator.
std::string DollState(const char* object, const char* name, const char* generator, int id) {
  // generator is passed without the @, which is added here. The id is what a transition's
  // toStateId refers to, so the two must agree.
  return std::string("object ") + object + " hkbStateMachineStateInfo\n  name \"" + name + "\"\n  generator @" +
         generator + "\n  stateId " + std::to_string(id) + "\n  probability 1\n  enable true\nend\n";
}

}  // namespace

bool WriteSampleDollProject(const std::string& folder, Result& result) {
  // The first state's trigger reaches everywhere: the doll starts watching
  // at its graph's first step, when its bodies stand in the cell's world.
  std::string clips;
  // The three clips play the same idle animation; they are separate objects so that each state has
  // a generator of its own.
  for (const char* clip : {"waitClip", "watchClip", "slideClip"})
    clips += std::string("object ") + clip + " hkbClipGenerator\n  name \"Doll" + clip +
             "\"\n  animationName \"Animations\\\\Idle.hkx\"\n  playbackSpeed 1\n  mode 1\nend\n";
  // Events go by their index in eventNames: 1 is "Watch", 2 is "Touch". The start modifier sends 1
  // and the machine enters state 1, where a contact on bone 0, the root, sends 2; state 2 then
  // slides the doll to kSampleDollMark in 0.5 seconds. Both transitions are wildcards, so they are
  // not tied to a state they leave from. Reordering the event names or the state ids would break
  // these links.
  const std::string behavior =
      clips +
      "object start QXDistTriggerModifier\n  name \"DollStart\"\n  enable true\n  targetPosition " +
      Vector(kSampleDollMark) +
      "\n  distanceTrigger 1000000\n  triggerEvent 1\nend\n"
      "object waiting hkbModifierGenerator\n  name \"DollWaiting\"\n  modifier @start\n  generator @waitClip\nend\n"
      "object watched hkbBoneIndexArray\n  boneIndices [0]\nend\n"
      "object contact QXRagdollContactListenerModifier\n  name \"DollContact\"\n  enable true\n  contactEvent 2\n"
      "  bones @watched\nend\n"
      "object watching hkbModifierGenerator\n  name \"DollWatching\"\n  modifier @contact\n"
      "  generator @watchClip\nend\n"
      "object tween QXTweenerModifier\n  name \"DollSlide\"\n  enable true\n  tweenPosition true\n"
      "  tweenRotation false\n  useTweenDuration true\n  tweenDuration 0.5\n  targetPosition " +
      Vector(kSampleDollMark) +
      "\n  targetRotation {0 0 0 1}\nend\n"
      "object sliding hkbModifierGenerator\n  name \"DollSliding\"\n  modifier @tween\n  generator @slideClip\nend\n"
      "object toWatching hkbStateMachineTransitionInfo\n  eventId 1\n  toStateId 1\nend\n"
      "object toSliding hkbStateMachineTransitionInfo\n  eventId 2\n  toStateId 2\nend\n" +
      DollState("waitState", "DollWait", "waiting", 0) + DollState("watchState", "DollWatch", "watching", 1) +
      DollState("slideState", "DollSlide", "sliding", 2) +
      "object machine hkbStateMachine\n  name \"DollMachine\"\n  states [@waitState @watchState @slideState]\n"
      "  wildcardTransitions [@toWatching @toSliding]\n  startStateId 0\n  returnToPreviousStateEventId -1\n"
      "  randomTransitionEventId -1\nend\n"
      "object names hkbBehaviorGraphStringData\n  eventNames [\"DollEvent\" \"Watch\" \"Touch\"]\nend\n"
      "object data hkbBehaviorGraphData\n  stringData @names\nend\n"
      "object graph hkbBehaviorGraph\n  name \"DollRoot\"\n  rootGenerator @machine\n  data @data\nend\n"
      "root \"hkbBehaviorGraph\" @graph\n";
  // Two bones, to match MakeSampleDollModel. A behavior text that is not empty also makes Root.hkx
  // go through the writer with the studio classes.
  return WriteSampleRagdollChainProject(folder, 2, result, behavior);
}

// Builds the nodes by hand instead of calling MakeSampleRagdollChainModel, because the root here
// is a fade node and the bodies are keyframed ones on blend collision objects.
NiPointer<NiNode> MakeSampleDollModel() {
  NiPointer<NiNode> root = new QXFadeNode;
  root->SetName(kSampleDollEditorID);
  auto* bone = new NiNode;
  bone->SetName(SampleRagdollChainBoneName(0).c_str());
  auto* spine = new NiNode;
  spine->SetName(SampleRagdollChainBoneName(1).c_str());
  spine->SetTranslate(NiPoint3(0, 0, kSampleRagdollChainBoneLength));
  root->AttachChild(bone);
  bone->AttachChild(spine);
  root->Update(0.0f);
  // The parents -1 and 0 make the first bone the top one and join the spine to it. The spine's
  // body stands one bone length up, taken from its translation set above, so that has to be set
  // before this call.
  AttachRagdollBodies({bone, spine}, {-1, 0}, 0.06f);
  root->Update(0.0f);
  return root;
}

}  // namespace SampleData
