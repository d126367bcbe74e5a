/*
 * Ties a character's animated bone nodes to its ragdoll bodies, in both directions. Construction
 * collects the bodies and constraints and builds two skeletons and a pair of mappers, which
 * controllers of the same name share. Each frame Update reads the nodes into the animation pose,
 * runs the IK passes, drives the bodies and writes the nodes back; while feedback runs, it leaves
 * out the last two and ApplyFeedback blends the simulated bones in and writes the nodes. Poses are
 * in metres relative to the root node, with that node's scale multiplied into the bone
 * translations.
 */
#include "QXHavok/phxRagdollController.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "Platform/Gamebryo/NiLines.h"
#include "Platform/Gamebryo/NiLinesData.h"
#include "Platform/Havok/hkError.h"
#include "Platform/Havok/hkQsTransformMath.h"
#include "Platform/Havok/hkRotationQuaternion.h"
#include "Platform/Havok/hkaPose.h"
#include "Platform/Havok/hkaRagdollRigidBodyController.h"
#include "Platform/Havok/hkaRagdollUtils.h"
#include "Platform/Havok/hkaSkeletonMapperUtils.h"
#include "Platform/Havok/hkpAllRayHitCollector.h"
#include "Platform/Havok/hkpConstraintData.h"
#include "Platform/Havok/hkpConstraintInstance.h"
#include "Platform/Havok/hkpConstraintMotorRuntime.h"
#include "QXCore/IAssertionHandler.h"
#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXCore/QXMathConstants.h"
#include "QXCore/QXPerformanceCounter.h"
#include "QXCore/QXSpinLock.h"
#include "QXHavok/PhysicsGlue.h"
#include "QXHavok/RagdollFeedbackData.h"
#include "QXHavok/phxBlendCollisionObject.h"
#include "QXHavok/phxConstraint.h"
#include "QXHavok/phxPoseArray.h"
#include "QXHavok/phxRagdollSettings.h"
#include "QXHavok/phxRigidBodyT.h"
#include "QXHavok/phxWorld.h"
#include "QXMain/QXFlattenedBoneTree.h"

namespace {

constexpr char kFile[] = "QXHavok\\phxRagdollController.cpp";
// The ragdoll memory context of every scope here.
constexpr int kRagdollMemoryContext = 51;
// The index is the debug view's number in ShowDebugLines and UpdateDebugLines: 0 the pose as read,
// 1 the bodies, 2 the pose as written. The order must not change on its own.
constexpr const char* kDebugChildNames[3] = {"Keyframed Skeleton", "Ragdoll Skeleton", "Final Skeleton"};

// One lock for the process, made on first use. It covers the whole construction, so two
// controllers of one name cannot both find the shared data missing and both build it.
QXSpinLock& CreationLock() {
  static QXSpinLock lock;
  return lock;
}

phxCollisionObject* CollisionOf(NiAVObject* object) {
  return object != nullptr ? NiDynamicCast<phxCollisionObject>(object->GetCollisionObject()) : nullptr;
}

// A collision object is a ragdoll part when it holds a kit rigid body.
bool IsRagdollPart(const phxCollisionObject* object) { return object != nullptr && object->GetRigidBody() != nullptr; }

// Compares type names up the whole RTTI chain, so a type derived from QXFadeNode counts as well. A
// null object gives false.
bool IsFadeNode(const NiAVObject* object) {
  for (const NiRTTI* rtti = object != nullptr ? object->GetRTTI() : nullptr; rtti; rtti = rtti->GetBaseRTTI())
    if (std::strcmp(rtti->GetName(), "QXFadeNode") == 0) return true;
  return false;
}

// Visits a node before its children, and passes over empty child slots through the null test.
// Callers rely on parents coming first.
template <class Visit>
void WalkDepthFirst(NiAVObject* object, const Visit& visit) {
  if (object == nullptr) return;
  visit(object);
  if (auto* node = NiDynamicCast<NiNode>(object)) {
    for (uint32_t i = 0; i < node->GetArrayCount(); ++i) WalkDepthFirst(node->GetAt(i), visit);
  }
}

// Scene-graph rotations act on column vectors as the kit's do: the same matrix.
hkQuaternion ToKitRotation(const NiMatrix3& m) {
  hkRotation r;
  ConvertRotationToPhysics(r, m);
  return hkQuaternionFromRotation(r);
}

// Blended rotations may have drifted from unit length, and a matrix made from such a quaternion
// would not be a pure rotation, so the quaternion is normalized first.
NiMatrix3 FromKitRotation(const hkQuaternion& q) {
  const hkRotation r = hkRotationFromQuaternion(hkQuatNormalized(q));
  NiMatrix3 m;
  ConvertRotationFromPhysics(m, r);
  return m;
}

// The node's single scale goes into all three kit axes. Only the translation is multiplied by
// translationScale, which callers use to turn game units into metres.
hkQsTransform ToKit(const NiTransform& t, float translationScale) {
  hkQsTransform out;
  out.m_translation = {t.m_Translate.x * translationScale, t.m_Translate.y * translationScale,
                       t.m_Translate.z * translationScale, 0.0f};
  out.m_rotation = ToKitRotation(t.m_Rotate);
  out.m_scale = {t.m_fScale, t.m_fScale, t.m_fScale, 0.0f};
  return out;
}

// The user data is cast without a type check, so this holds only for bodies whose user data is
// their phxRigidBody.
phxRigidBody* WrapperOf(const hkpRigidBody* body) {
  return body != nullptr ? reinterpret_cast<phxRigidBody*>(body->m_userData) : nullptr;
}

phxWorld* WorldOf(const hkpRigidBody* body) {
  if (body == nullptr || body->getWorld() == nullptr) return nullptr;
  return reinterpret_cast<phxWorld*>(body->getWorld()->m_userData);
}

// Holds a world's write lock (when there is a world) for a scope.
class WorldWriteScope {
 public:
  explicit WorldWriteScope(phxWorld* world) : m_world(world) {
    if (m_world != nullptr) m_world->LockForWrite();
  }
  ~WorldWriteScope() {
    if (m_world != nullptr) m_world->UnlockWrite();
  }
  // A copy would unlock the same world a second time when it is destroyed.
  WorldWriteScope(const WorldWriteScope&) = delete;
  WorldWriteScope& operator=(const WorldWriteScope&) = delete;

 private:
  phxWorld* m_world;
};

// Puts a blend collision object holding body (first blend value 1) on the
// node of the plain collision object owner, in owner's place in its world.
phxCollisionObject* ReplaceWithBlendObject(phxCollisionObject* owner, phxRigidBody* body) {
  // Keeps the old object alive across the swap: the world and the node both let go of it below,
  // and it is still needed as the argument of RemoveObject.
  NiPointer<phxCollisionObject> old = owner;
  NiAVObject* node = owner->GetSceneObject();
  phxWorld* world = body->GetKitWorldWrapper();
  const bool inWorld = world != nullptr && world->ContainsObject(old);
  // The world drops the old object before the node does and takes the new one after the node has
  // it, so the world holds no object that its node has already lost.
  if (inWorld) world->RemoveObject(old);
  NiPointer<phxBlendCollisionObject> blend = new phxBlendCollisionObject();
  blend->SetHeirGain(1.0f);
  blend->SetPhysicsObject(body);
  node->SetCollisionObject(blend);
  if (inWorld) world->AddObject(blend);
  return blend;
}

// The ragdoll parts below object, with the names of their nodes.
void CollectParts(NiAVObject* object, std::vector<hkpRigidBody*>& bodies, std::vector<hkpConstraintInstance*>& constraints,
                  std::vector<std::string>* names) {
  WalkDepthFirst(object, [&](NiAVObject* visited) {
    auto* blend = NiDynamicCast<phxBlendCollisionObject>(visited->GetCollisionObject());
    if (blend == nullptr || blend->GetRigidBody() == nullptr) return;
    phxRigidBody* wrapper = blend->GetRigidBody();
    // The body's owner decides; a plain owner on a node becomes a blended one.
    phxCollisionObject* owner = phxWorld::FindCollisionOwner(wrapper->GetBody());
    if (owner != nullptr && owner->GetSceneObject() != nullptr && !owner->IsKindOf(&phxBlendCollisionObject::ms_RTTI))
      owner = ReplaceWithBlendObject(owner, wrapper);
    if (!IsRagdollPart(owner)) return;
    // Bodies and names grow together: names[i] belongs to bodies[i]. An unnamed node adds an empty
    // name, because skipping it would shift the names of the bodies after it.
    bodies.push_back(wrapper->GetBody());
    if (names) names->push_back(visited->GetName().c_str() != nullptr ? visited->GetName().c_str() : "");
    // Constraints are reached through the links of the bodies. Links of another type, and
    // constraints without a kit instance, are passed over.
    for (uint32_t i = 0; i < wrapper->GetLinkedCount(); ++i) {
      auto* constraint = NiDynamicCast<phxConstraint>(static_cast<NiObject*>(wrapper->GetLinkedAt(i)));
      if (constraint != nullptr && constraint->GetConstraintInstance() != nullptr)
        constraints.push_back(constraint->GetConstraintInstance());
    }
  });
}

// Strictly more than the duration has to pass: with a start of 1000 and a duration of 500, tick
// 1500 is still running and tick 1501 has expired. A duration of 0 therefore expires one tick
// after the start.
bool TimerExpired(uint64_t start, uint64_t duration) { return GetPerformanceCounter() - start > duration; }

// Zero and negative times give 0, as converting a negative value to an unsigned integer is not
// defined. At 10 ticks per millisecond, 1000 ms become 10000 ticks.
uint64_t MillisecondsToTicks(float milliseconds) {
  return milliseconds <= 0.0f ? 0 : uint64_t(double(milliseconds) * GetPerformanceTicksPerMillisecond());
}

float SettingFloat(phxRagdollSettings::INISetting* setting, float fallback) {
  return setting != nullptr ? setting->GetFloat() : fallback;
}
// A setting that does not exist counts as off.
bool SettingOn(phxRagdollSettings::INISetting* setting) { return setting != nullptr && setting->GetBool(); }

}  // namespace

// ---------------------------------------------------------------------------
// Construction and destruction

phxRagdollController::phxRagdollController(NiAVObject* skeletonRoot, NiAVObject* referenceRoot, const char* name) {
  phxRagdollSettings::Register();
  QXSpinLockGuard guard(&CreationLock());
  NiNode* skeleton = NiDynamicCast<NiNode>(skeletonRoot);
  NiNode* reference = NiDynamicCast<NiNode>(referenceRoot);
  // Snapping needs both roots to be nodes. Otherwise the skeletons are recorded from whatever pose
  // the scene graph holds at the time.
  const bool snapped = skeleton != nullptr && reference != nullptr;
  if (snapped) Snap(skeleton, reference);
  Initialize(skeletonRoot, name);
  // Has to follow Initialize, which samples the local transforms of the nodes as the reference
  // pose of the skeletons.
  if (snapped) RestoreSnap(skeleton);
  m_snapArena.clear();
}

// Puts the skeleton into the pose of the reference tree for the time of the construction and notes
// what RestoreSnap needs to undo it: the old local transforms, the motion type and one flag bit.
void phxRagdollController::Snap(NiAVObject* skeleton, NiAVObject* reference) {
  NiAVObject* first = FindCollisionRoot(skeleton);
  phxCollisionObject* collision = CollisionOf(first);
  m_snapRestoreFlag = false;
  // MOTION_INVALID stands for "no collision object found" and tells RestoreSnap to leave the
  // motion types alone.
  m_snapMotion = hkpMotionType::MOTION_INVALID;
  if (collision != nullptr) {
    const uint16_t flags = collision->GetFlags();
    // The first collision object decides for the whole tree: bit 0x20 is cleared below the
    // skeleton when that object has it set and has 0x40 clear.
    m_snapRestoreFlag = (flags & 0x20) != 0 && (flags & 0x40) == 0;
    if (m_snapRestoreFlag) {
      WalkDepthFirst(skeleton, [](NiAVObject* object) {
        if (phxCollisionObject* each = CollisionOf(object)) each->SetFlags(uint16_t(each->GetFlags() & ~0x20));
      });
    }
    m_snapMotion = collision->GetRigidBody() != nullptr ? collision->GetRigidBody()->GetMotionType()
                                                        : hkpMotionType::MOTION_FIXED;
  }
  // The bodies are keyframed before any bone is moved below.
  if (m_snapMotion != hkpMotionType::MOTION_KEYFRAMED) phxWorld::SetTreeMotionType(skeleton, hkpMotionType::MOTION_KEYFRAMED);
  WalkDepthFirst(reference, [&](NiAVObject* node) {
    const NiFixedString& name = node->GetName();
    if (name.c_str() == nullptr || name.c_str()[0] == '\0') return;
    NiAVObject* source = node;
    // This one bone takes the local transform of its parent in the reference tree, not its own.
    if (std::strcmp(name.c_str(), "Bip01 NonAccum") == 0 && node->GetParent() != nullptr) source = node->GetParent();
    QXFlattenedBoneRef bone;
    if (!QXFlattenedBoneTree::FindBone(skeleton, name, bone)) return;
    // The transform has to be saved before the two setters change it. The scale is neither snapped
    // nor restored.
    m_snapArena.push_back({bone.GetLocalTransform(), bone.m_pkObject, bone.m_iBone});
    bone.SetLocalRotation(source->GetRotate());
    bone.SetLocalTranslation(source->GetTranslate());
  });
  skeleton->Update(0.0f);
}

void phxRagdollController::RestoreSnap(NiAVObject* skeleton) {
  for (const SnapEntry& entry : m_snapArena) {
    QXFlattenedBoneRef bone{entry.m_object, entry.m_bone};
    bone.SetLocalTranslation(entry.m_transform.m_Translate);
    bone.SetLocalRotation(entry.m_transform.m_Rotate);
  }
  skeleton->Update(0.0f);
  // The motion type goes back only after the bones stand in their old place. Nothing is done when
  // Snap found the tree keyframed already or found no collision object.
  if (m_snapMotion != hkpMotionType::MOTION_KEYFRAMED && m_snapMotion != hkpMotionType::MOTION_INVALID)
    phxWorld::SetTreeMotionType(skeleton, m_snapMotion);
  if (m_snapRestoreFlag) {
    WalkDepthFirst(skeleton, [](NiAVObject* object) {
      if (phxCollisionObject* each = CollisionOf(object)) each->SetFlags(uint16_t(each->GetFlags() | 0x20));
    });
  }
}

// Builds this controller's parts and whatever the name's shared data still lacks, so the first
// controller of a name records the skeletons and mappers and later ones reuse them. The early
// returns leave before m_valid is set to true in step 7. The caller holds the creation lock.
void phxRagdollController::Initialize(NiAVObject* skeletonRoot, const char* name) {
  MemoryContextTracker context(kRagdollMemoryContext, false, kFile, __LINE__);
  // 1. The shared data of the name.
  m_name = NiFixedString(name != nullptr ? name : (skeletonRoot != nullptr ? skeletonRoot->GetName().c_str() : ""));
  m_skeletonData = phxRagdollSkeletonData::Find(m_name);
  if (m_skeletonData == nullptr) {
    m_skeletonData = new phxRagdollSkeletonData();
    // Registered while still empty; the steps below fill it, each testing first whether its part
    // is already there.
    phxRagdollSkeletonData::Register(m_name, m_skeletonData);
  }
  // 2-3. The first collision object and the root node above it.
  NiAVObject* collisionNode = FindCollisionRoot(skeletonRoot);
  if (collisionNode == nullptr) return;
  // The parent of the first collision node is the origin of every model-space pose here, and the
  // node that the debug lines hang on.
  m_rootNode = collisionNode->GetParent();
  // 4. The ragdoll's bodies and constraints.
  std::vector<hkpRigidBody*> bodies;
  std::vector<hkpConstraintInstance*> constraints;
  std::vector<std::string> names;
  bodies.reserve(64), constraints.reserve(64);
  CollectParts(collisionNode, bodies, constraints, &names);
  // 5. They must form one tree.
  if (bodies.empty() || !hkaRagdollUtils::checkRagdollConstraints(bodies, constraints)) return;
  // 6. The ragdoll skeleton, its root resting where the collision node stands.
  if (m_skeletonData->m_ragdollSkeleton == nullptr) {
    std::vector<hkpRigidBody*> order;
    hkaSkeleton* skeleton = hkaRagdollUtils::constructSkeletonForRagdoll(bodies, constraints, names, order);
    if (skeleton == nullptr) return;
    hkQsTransform root = ToKit(collisionNode->GetLocalTransform(), QXMath::kMetresPerGameUnit);
    // A phxRigidBodyT sits at an offset inside its node. The offset is multiplied on the right, so
    // it is applied within the node's frame and the root bone rests at the body and not at the
    // node.
    if (auto* offset = NiDynamicCast<phxRigidBodyT>(CollisionOf(collisionNode)->GetRigidBody())) {
      hkQsTransform local;
      local.m_translation = offset->GetLocalTranslation();
      local.m_rotation = offset->GetLocalRotation();
      root = hkQsMul(root, local);
    }
    if (!skeleton->m_referencePose.empty()) skeleton->m_referencePose[0] = root;
    m_skeletonData->SetRagdollSkeleton(skeleton);
    skeleton->removeReference();
  }
  // 7. The instance and its rigid-body controller.
  m_instance = hkaRagdollUtils::createRagdollInstance(m_skeletonData->m_ragdollSkeleton, bodies, constraints, names);
  if (m_instance != nullptr) {
    m_controller = new hkaRagdollRigidBodyController(m_instance);
    // Views the control data as twelve consecutive floats, so its layout must stay that way. A
    // setting that is missing keeps the kit's default for its slot.
    float* control = reinterpret_cast<float*>(&m_controller->m_controlData);
    for (int i = 0; i < 12; ++i) control[i] = SettingFloat(phxRagdollSettings::ControlDataSetting(i), control[i]);
    m_valid = true;
  }
  // 8. The animation skeleton from the scene graph.
  BuildAnimationSkeleton(collisionNode, m_rootNode);
  // Grab IK needs both arms in the animation skeleton, which exists from here on.
  m_grabIKAvailable = FindArmBones();
  // 9. The mappers, once per name.
  phxRagdollSkeletonData& shared = *m_skeletonData;
  if (shared.m_animationToRagdoll == nullptr && shared.m_ragdollToAnimation == nullptr &&
      shared.m_animationSkeleton != nullptr && shared.m_ragdollSkeleton != nullptr) {
    // Bone 0 of both skeletons may translate, so its lock is cleared before the mapping is made;
    // the other bones keep their locks, which ReportMisalignedBones looks at later.
    if (!shared.m_animationSkeleton->m_lockTranslation.empty()) shared.m_animationSkeleton->m_lockTranslation[0] = 0;
    if (!shared.m_ragdollSkeleton->m_lockTranslation.empty()) shared.m_ragdollSkeleton->m_lockTranslation[0] = 0;
    hkaSkeletonMapperUtils::Params params;
    params.m_skeletonA = shared.m_animationSkeleton;
    params.m_skeletonB = shared.m_ragdollSkeleton;
    params.m_rotationTolerance = 0.5236f;
    hkaSkeletonMapper::Mapping aToB, bToA;
    hkaSkeletonMapperUtils::createMapping(params, aToB, bToA);
    auto* animationToRagdoll = new hkaSkeletonMapper(aToB);
    auto* ragdollToAnimation = new hkaSkeletonMapper(bToA);
    // Misaligned bones raise a warning and nothing more; the mappers are kept and used in either
    // case.
    ReportMisalignedBones(*animationToRagdoll, m_instance);
    ReportMisalignedBones(*ragdollToAnimation, m_instance);
    shared.SetAnimationToRagdollMapper(animationToRagdoll);
    shared.SetRagdollToAnimationMapper(ragdollToAnimation);
    animationToRagdoll->removeReference();
    ragdollToAnimation->removeReference();
  }
  // 10. The debug lines: one line per bone after the first, all hidden.
  m_debugLines = new NiNode();
  m_debugLines->SetName(kDebugLinesName);
  const int counts[3] = {GetAnimationBoneCount(), GetRagdollBoneCount(), GetAnimationBoneCount()};
  for (int k = 0; k < 3; ++k) {
    auto* child = new NiNode();
    child->SetName(kDebugChildNames[k]);
    // Starts at 1 because bone 0 has no parent to draw a line from. The line of bone i is child i
    // - 1: 20 bones give children 0 to 18. UpdateDebugLines relies on this numbering.
    for (int i = 1; i < counts[k]; ++i) {
      const NiPoint3 ends[2];
      const NiColorA colours[2] = {NiColorA(1, 1, 1, 1), NiColorA(1, 1, 1, 1)};
      const uint8_t flags[2] = {1, 0};
      child->AttachChild(new NiLines(2, ends, colours, flags));
    }
    child->SetAppCulled(true);
    m_debugLines->AttachChild(child);
  }
  // 11. The animation skeleton must match the bone nodes.
  if (shared.m_animationSkeleton == nullptr || shared.m_animationSkeleton->getNumBones() != int(m_boneNodes.size()))
    m_valid = false;
}

// Walks the bone nodes parent first and lists them in m_boneNodes, so that entry i is animation
// bone i. The list is made for each controller, while the skeleton is recorded only by the first
// one of a name; a later character with a different set of nodes is caught by the count test in
// Initialize.
void phxRagdollController::BuildAnimationSkeleton(NiAVObject* collisionNode, NiNode* rootNode) {
  MemoryContextTracker context(kRagdollMemoryContext, false, kFile, __LINE__);
  const bool record = m_skeletonData->m_animationSkeleton == nullptr;
  auto* skeleton = record ? new hkaSkeleton() : nullptr;
  const float rootScale = rootNode != nullptr ? rootNode->GetWorldScale() : 1.0f;
  QXTScatterTable<NiAVObject*, int32_t> indices;
  m_boneNodes.clear();
  auto walk = [&](auto&& self, NiAVObject* node) -> void {
    m_boneNodes.push_back(node);
    if (record) {
      int32_t parent = -1;
      // Parents are visited first, so a bone's parent already has its index here. The first bone's
      // parent is not in the table and the bone keeps -1.
      if (node->GetParent() != nullptr) indices.Find(node->GetParent(), parent);
      const int32_t index = skeleton->getNumBones();
      hkQsTransform local = ToKit(node->GetLocalTransform(), QXMath::kMetresPerGameUnit);
      if (index > 0) {
        local.m_translation.x *= rootScale, local.m_translation.y *= rootScale, local.m_translation.z *= rootScale;
      }
      skeleton->m_bones.push_back(node->GetName().c_str() != nullptr ? node->GetName().c_str() : "");
      skeleton->m_parentIndices.push_back(int16_t(parent));
      skeleton->m_referencePose.push_back(local);
      // Every bone starts with its translation locked; Initialize frees bone 0 just before it
      // makes the mappers.
      skeleton->m_lockTranslation.push_back(1);
      indices.Insert(node, index);
    }
    auto* asNode = NiDynamicCast<NiNode>(node);
    if (asNode == nullptr) return;
    for (uint32_t i = 0; i < asNode->GetArrayCount(); ++i) {
      NiAVObject* child = asNode->GetAt(i);
      // A child is followed when a ragdoll part is found at it or below it. The child itself then
      // becomes a bone even if the part sits deeper, which keeps the parent chain unbroken.
      NiAVObject* carrier = FindCollisionRoot(child);
      if (carrier == nullptr) continue;
      phxCollisionObject* collision = CollisionOf(carrier);
      if (collision == nullptr || collision->GetSceneObject() == nullptr) {
        ReportAssertionFailure(kFile, __LINE__, "Collision object found in scene graph is somehow not attached anymore!");
        continue;
      }
      if (!IsRagdollPart(collision)) continue;
      bool fade = false;
      // Checks from the part's node up to, but not including, the current bone. One fade node on
      // that path keeps the whole branch out of the skeleton, such as an object with its own fade
      // node attached to a hand.
      for (NiAVObject* at = carrier; at != nullptr && at != node; at = at->GetParent()) fade = fade || IsFadeNode(at);
      if (!fade) self(self, child);
    }
  };
  if (collisionNode != nullptr) walk(walk, collisionNode);
  if (record) m_skeletonData->SetAnimationSkeleton(skeleton);
  const hkaSkeleton* animation = m_skeletonData->m_animationSkeleton;
  m_animationPose = new hkaPose(animation);
  m_animationPose->setToReferencePose();
  // One entry per animation bone; ReadKeyframedPose replaces the content with the pose of the
  // frame.
  m_keyframedPose.assign(size_t(animation->getNumBones()), hkQsTransform());
}

phxRagdollController::~phxRagdollController() {
  MemoryContextTracker context(kRagdollMemoryContext, false, kFile, __LINE__);
  for (LegRecord& leg : m_legs)
    if (leg.m_solver != nullptr) leg.m_solver->removeReference();
  m_legs.clear();
  // The rigid-body controller was built on the instance, so it goes before the instance is
  // released.
  delete m_controller;
  m_controller = nullptr;
  if (m_instance != nullptr) m_instance->removeReference();
  m_instance = nullptr;
  delete m_headPose;
  m_headPose = nullptr;
  delete m_animationPose;
  m_animationPose = nullptr;
  // The registries and this controller: the last holder lets the name go.
  if (m_poseArray != nullptr && m_poseArray->GetRefCount() == 2) phxPoseArray::Unregister(m_poseMatchingName);
  // Must run before the pointer is cleared below. With a second controller on the same name the
  // count is 3, so the entry stays for it.
  if (m_skeletonData != nullptr && m_skeletonData->GetRefCount() == 2) phxRagdollSkeletonData::Unregister(m_name);
  // The parent node holds the lines too; without detaching them they would stay in the scene after
  // the controller is gone.
  if (m_debugLines != nullptr && m_debugLines->GetParent() != nullptr) m_debugLines->GetParent()->DetachChild(m_debugLines);
  m_skeletonData = nullptr;
  m_debugLines = nullptr;
  m_poseArray = nullptr;
}

// ---------------------------------------------------------------------------
// Queries

int phxRagdollController::GetRagdollBoneCount() const {
  return m_skeletonData != nullptr && m_skeletonData->m_ragdollSkeleton != nullptr
             ? m_skeletonData->m_ragdollSkeleton->getNumBones()
             : 0;
}

int phxRagdollController::GetAnimationBoneCount() const {
  return m_skeletonData != nullptr && m_skeletonData->m_animationSkeleton != nullptr
             ? m_skeletonData->m_animationSkeleton->getNumBones()
             : 0;
}

// Taken from the instance and not from the shared data, so it is null when this controller has no
// instance, even if the name already has a ragdoll skeleton.
const hkaSkeleton* phxRagdollController::GetRagdollSkeleton() const {
  return m_instance != nullptr ? m_instance->getSkeleton() : nullptr;
}

const hkaSkeleton* phxRagdollController::GetAnimationSkeleton() const {
  return m_skeletonData != nullptr ? m_skeletonData->m_animationSkeleton : nullptr;
}

hkaKeyFrameHierarchyUtility::ControlData* phxRagdollController::GetControlData() {
  return m_controller != nullptr ? &m_controller->m_controlData : nullptr;
}

// Found through the body of bone 0, so it is null while that body is in no world. A result that is
// not null also proves that m_instance exists.
phxWorld* phxRagdollController::GetPhysicsWorld() const {
  return m_instance != nullptr ? WorldOf(m_instance->getRigidBodyOfBone(0)) : nullptr;
}

// Tells whether nothing speaks against driving the ragdoll by motors. A breakable, malleable or
// limited hinge constraint does, and so does a ragdoll constraint that lacks one of its three
// motors. Missing constraints and other types are ignored, so an empty list gives true.
bool phxRagdollController::HasPoweredConstraints() const {
  if (m_instance == nullptr) return false;
  for (hkpConstraintInstance* constraint : m_instance->m_constraintInstances) {
    const hkpConstraintData* data = constraint != nullptr ? constraint->getData() : nullptr;
    if (data == nullptr) continue;
    switch (data->getType()) {
      case hkpConstraintData::CONSTRAINT_TYPE_BREAKABLE:
      case hkpConstraintData::CONSTRAINT_TYPE_MALLEABLE:
        return false;
      case hkpConstraintData::CONSTRAINT_TYPE_LIMITEDHINGE:
        return false;  // the kit builds no limited hinge with a motor yet
      case hkpConstraintData::CONSTRAINT_TYPE_RAGDOLL: {
        const auto* ragdoll = static_cast<const hkpRagdollConstraintData*>(data);
        if (ragdoll->getTwistMotor() == nullptr || ragdoll->getConeMotor() == nullptr ||
            ragdoll->getPlaneMotor() == nullptr)
          return false;
        break;
      }
      default:
        break;
    }
  }
  return true;
}

// Raises a warning for each simple mapping whose bones rest apart although bone B may not
// translate, and returns whether there was one. Bodies that carry their own offset are exempt,
// since for them a distance is expected.
bool phxRagdollController::ReportMisalignedBones(const hkaSkeletonMapper& mapper, const hkaRagdollInstance* instance) {
  const hkaSkeleton* a = mapper.m_mapping.m_skeletonA;
  const hkaSkeleton* b = mapper.m_mapping.m_skeletonB;
  if (a == nullptr || b == nullptr) return false;
  bool reported = false;
  for (const hkaSkeletonMapper::SimpleMapping& simple : mapper.m_mapping.m_simpleMappings) {
    if (!b->isTranslationLocked(simple.m_boneB)) continue;
    const hkpRigidBody* body = instance != nullptr ? instance->getRigidBodyOfBone(simple.m_boneB) : nullptr;
    if (NiIsKindOf(&phxRigidBodyT::ms_RTTI, WrapperOf(body))) continue;
    const float error = hkVectorLength3(simple.m_aFromBTransform.m_translation);
    // The distance is in the skeletons' metres: 0.005 passes and 0.02 is reported. Written as a
    // negation, the test also passes over a distance that is not a number.
    if (!(error > 0.01f)) continue;
    // An index outside the skeleton gives an empty name in the message instead of a read past the
    // end.
    const std::string nameA = simple.m_boneA >= 0 && simple.m_boneA < a->getNumBones() ? a->m_bones[size_t(simple.m_boneA)] : "";
    const std::string nameB = simple.m_boneB < b->getNumBones() ? b->m_bones[size_t(simple.m_boneB)] : "";
    char length[32];
    std::snprintf(length, sizeof length, "%f", double(error));
    const std::string text =
        "Bones A:" + nameA + " and B:" + nameB + " are not fully aligned (error :" + length + ").";
    hkRaiseMessage(hkError::kWarning, int32_t(kMisalignedBonesWarning), text.c_str(), kFile, __LINE__);
    reported = true;
  }
  return reported;
}

// With no instance or mappers there is nothing to compare, and the answer is true. The second
// mapper is not examined once the first has reported a bone, so its warnings may be missing.
bool phxRagdollController::AreMappersAligned() const {
  if (m_skeletonData == nullptr || m_instance == nullptr) return true;
  if (m_skeletonData->m_animationToRagdoll == nullptr || m_skeletonData->m_ragdollToAnimation == nullptr) return true;
  const bool misaligned = ReportMisalignedBones(*m_skeletonData->m_animationToRagdoll, m_instance) ||
                          ReportMisalignedBones(*m_skeletonData->m_ragdollToAnimation, m_instance);
  return !misaligned;
}

// ---------------------------------------------------------------------------
// Set-up and switches

void phxRagdollController::SetFeedbackData(const RagdollFeedbackData* data) {
  // The data pointer is shared by the controllers of the name and is kept, not copied, so the data
  // must outlive its use. The permission and control values set below belong to this controller
  // alone, and null leaves both as they were.
  if (m_skeletonData != nullptr) m_skeletonData->m_feedbackData = data;
  m_complete = true;
  if (data == nullptr) return;
  m_feedbackAllowed = data->m_enabled != 0;
  SetKeyframeControlValues(*data);
}

void phxRagdollController::SetKeyframeControlValues(const RagdollFeedbackData& data) {
  if (m_controller == nullptr) return;
  // Values 2 to 13 in the control data's order.
  static constexpr uint32_t kOrder[12] = {2, 7, 5, 4, 3, 12, 13, 6, 8, 9, 10, 11};
  float* control = reinterpret_cast<float*>(&m_controller->m_controlData);
  for (int i = 0; i < 12; ++i) control[i] = data.Value(kOrder[i]);
}

void phxRagdollController::UpdateCompleteFlag() {
  m_complete = m_animationPose != nullptr && m_rootNode != nullptr && m_instance != nullptr && m_controller != nullptr;
}

// Turns the requested switches into active ones as far as their parts exist. It may be called
// again while active: the rigid-body controller is reinitialized only on the step from inactive to
// active.
void phxRagdollController::Activate() {
  if (!m_active && m_controller != nullptr) m_controller->reinitialize();
  m_active = m_valid;
  m_foot.m_active = m_footIKRequested;
  m_grabIKActive = m_grabIKRequested && m_grabIKAvailable;
  m_lookIKActive = m_lookIKRequested && m_headPose != nullptr;
  // While neither feedback nor the dynamic state needs them, the constraints stay out of the
  // world.
  if (!m_feedbackOn && m_valid) AddConstraintsToWorld(false);
}

// Switches between a ragdoll simulated by the world and one driven by the animation. Motion type,
// quality type, drive mode and the constraints' presence in the world change together here.
void phxRagdollController::SetDynamic(bool dynamic) {
  m_dynamic = dynamic;
  m_driveMode = dynamic ? kDriveNone : kDriveController;
  const hkpMotionType motion = dynamic ? hkpMotionType::MOTION_DYNAMIC : hkpMotionType::MOTION_KEYFRAMED;
  if (m_rootNode != nullptr) phxWorld::SetTreeMotionType(m_rootNode, motion);
  if (m_instance != nullptr) {
    WorldWriteScope lock(GetPhysicsWorld());
    for (int bone = 0; bone < m_instance->getNumBones(); ++bone) {
      hkpRigidBody* body = m_instance->getRigidBodyOfBone(bone);
      if (body == nullptr) continue;
      body->setMotionType(motion);
      body->activate();
      body->setQualityType(dynamic ? hkpCollidableQualityType::HK_COLLIDABLE_QUALITY_MOVING
                                   : hkpCollidableQualityType::HK_COLLIDABLE_QUALITY_KEYFRAMED);
    }
  }
  if (dynamic) {
    // The starting point for the displacement test in MatchPose.
    if (m_rootNode != nullptr) m_savedRootPosition = m_rootNode->GetWorldTranslate();
  } else {
    // The bodies may have moved a long way under simulation, so the controller has to start afresh
    // at the next DriveToPose.
    m_needsReinitialising = true;
  }
  AddConstraintsToWorld(dynamic);
}

void phxRagdollController::MakeBodyDynamic(hkpRigidBody* body) {
  if (body == nullptr) return;
  // Nothing to do when the body already moves under simulation with the moving quality. A
  // keyframed body, or one with another quality, goes on.
  if (body->getMotionType() != hkpMotionType::MOTION_KEYFRAMED &&
      body->getQualityType() == hkpCollidableQualityType::HK_COLLIDABLE_QUALITY_MOVING)
    return;
  // SetFeedback calls this while it already holds the write lock, so LockForWrite has to allow
  // nesting.
  WorldWriteScope lock(WorldOf(body));
  body->setMotionType(hkpMotionType::MOTION_DYNAMIC);
  body->activate();
  body->setQualityType(hkpCollidableQualityType::HK_COLLIDABLE_QUALITY_MOVING);
  // A driven ragdoll bone must not fall asleep between its pose targets.
  body->enableDeactivation(false);
}

void phxRagdollController::MakeBodyKeyframed(hkpRigidBody* body) {
  if (body == nullptr) return;
  if (body->getMotionType() == hkpMotionType::MOTION_KEYFRAMED &&
      body->getQualityType() == hkpCollidableQualityType::HK_COLLIDABLE_QUALITY_KEYFRAMED)
    return;
  WorldWriteScope lock(WorldOf(body));
  body->setMotionType(hkpMotionType::MOTION_KEYFRAMED);
  body->activate();
  body->setQualityType(hkpCollidableQualityType::HK_COLLIDABLE_QUALITY_KEYFRAMED);
}

// Splits the bones by the shared feedback data: its bones become dynamic and the rest keyframed.
// Without feedback data every body becomes keyframed.
void phxRagdollController::ApplyFeedbackBones() {
  if (m_instance == nullptr || m_skeletonData == nullptr) return;
  const RagdollFeedbackData* data = m_skeletonData->m_feedbackData;
  for (int bone = 0; bone < m_instance->getNumBones(); ++bone) {
    hkpRigidBody* body = m_instance->getRigidBodyOfBone(bone);
    if (body == nullptr) continue;
    if (data != nullptr && data->IsFeedbackBone(uint32_t(bone)))
      MakeBodyDynamic(body);
    else
      MakeBodyKeyframed(body);
  }
}

void phxRagdollController::ActivateBodies() {
  if (m_instance == nullptr) return;
  for (int bone = 0; bone < m_instance->getNumBones(); ++bone)
    if (hkpRigidBody* body = m_instance->getRigidBodyOfBone(bone)) body->activate();
}

// Adds or removes the whole set of constraints. The first constraint stands for the state of all:
// if it already is where it should be, the call returns at once, which makes repeated calls cheap.
void phxRagdollController::AddConstraintsToWorld(bool add) {
  phxWorld* world = GetPhysicsWorld();
  // m_instance needs no test of its own, since GetPhysicsWorld returns null without one.
  if (world == nullptr || m_instance->m_constraintInstances.empty()) return;
  hkpConstraintInstance* first = m_instance->m_constraintInstances.front();
  if (first == nullptr || (add && first->getOwner() != nullptr) || (!add && first->getOwner() == nullptr)) return;
  for (hkpConstraintInstance* constraint : m_instance->m_constraintInstances) {
    if (constraint == nullptr) continue;
    if (add && constraint->getOwner() == nullptr) world->AddConstraint(constraint);
    if (!add && constraint->getOwner() != nullptr) world->RemoveConstraint(constraint);
  }
}

// Gives a ragdoll constraint one position motor shared by twist, cone and plane, unless it already
// has a twist motor. Returns false when there is no constraint data or it is of another type.
bool phxRagdollController::EnsurePoweredMotor(phxConstraint* constraint) {
  MemoryContextTracker context(kRagdollMemoryContext, false, kFile, __LINE__);
  hkpConstraintInstance* instance = constraint != nullptr ? constraint->GetConstraintInstance() : nullptr;
  hkpConstraintData* data = instance != nullptr ? instance->getData() : nullptr;
  if (data == nullptr || data->getType() != hkpConstraintData::CONSTRAINT_TYPE_RAGDOLL) return false;
  auto* ragdoll = static_cast<hkpRagdollConstraintData*>(data);
  if (ragdoll->getTwistMotor() != nullptr) {
    // Existing motors are kept as they are. Three motors that are not one and the same are
    // reported as an assertion failure, yet the constraint still counts as powered.
    hkpConstraintMotor* motors[3] = {ragdoll->getTwistMotor(), ragdoll->getConeMotor(), ragdoll->getPlaneMotor()};
    for (int i = 0; i < 3; ++i)
      for (int j = i + 1; j < 3; ++j)
        if (motors[i] != motors[j]) ReportAssertionFailure(kFile, __LINE__, "Bad constraint motor found");
    return true;
  }
  auto* motor = new hkpPositionConstraintMotor();
  motor->m_maxForce = 1000.0f;
  motor->m_tau = 0.8f;
  motor->m_damping = 0.1f;
  motor->m_proportionalRecoveryVelocity = 2.0f;
  motor->m_constantRecoveryVelocity = 1.0f;
  ragdoll->setTwistMotor(motor);
  ragdoll->setConeMotor(motor);
  ragdoll->setPlaneMotor(motor);
  // The three slots keep the motor alive from here on.
  motor->removeReference();
  return true;
}

// Stops at the first constraint that cannot be powered; motors made before that stay in place.
// Constraints without a wrapper are passed over.
bool phxRagdollController::EnsurePoweredMotors() {
  if (m_instance == nullptr) return false;
  for (hkpConstraintInstance* constraint : m_instance->m_constraintInstances) {
    auto* wrapper = constraint != nullptr ? reinterpret_cast<phxConstraint*>(constraint->m_userData) : nullptr;
    if (wrapper != nullptr && !EnsurePoweredMotor(wrapper)) return false;
  }
  return true;
}

// Starts at bone 1, because bone 0 has no constraint to a parent. The targets are reset as well,
// so SetMotorTargets has to come after this call, as it does in DriveToPose.
void phxRagdollController::EnableMotors() {
  if (m_instance == nullptr) return;
  for (int bone = 1; bone < m_instance->getNumBones(); ++bone) {
    hkpConstraintInstance* constraint = m_instance->getConstraintOfBone(bone);
    hkpSetRagdollMotorsEnabled(constraint, true);
    hkpSetRagdollMotorTarget(constraint, hkQuaternion());
  }
}

void phxRagdollController::DisableMotors() {
  if (m_instance == nullptr) return;
  for (int bone = 1; bone < m_instance->getNumBones(); ++bone)
    hkpSetRagdollMotorsEnabled(m_instance->getConstraintOfBone(bone), false);
}

// Takes parent-relative transforms and uses just their rotations. A pose shorter than the skeleton
// leaves the remaining targets unchanged.
void phxRagdollController::SetMotorTargets(const std::vector<hkQsTransform>& localPose) {
  if (m_instance == nullptr) return;
  for (int bone = 1; bone < m_instance->getNumBones() && size_t(bone) < localPose.size(); ++bone)
    hkpSetRagdollMotorTarget(m_instance->getConstraintOfBone(bone), localPose[size_t(bone)].m_rotation);
}

void phxRagdollController::SetMotorForceLimits(float maxForce, float minForce) {
  if (m_instance == nullptr) return;
  auto limit = [&](hkpConstraintMotor* motor) {
    // The type range guards the cast below: the motors within it are treated as limited-force
    // motors, and others are left alone.
    if (motor == nullptr || motor->getType() < hkpConstraintMotor::TYPE_POSITION ||
        motor->getType() > hkpConstraintMotor::TYPE_SPRING_DAMPER)
      return;
    auto* limited = static_cast<hkpLimitedForceConstraintMotor*>(motor);
    limited->setMinForce(minForce);
    limited->setMaxForce(maxForce);
  };
  for (hkpConstraintInstance* constraint : m_instance->m_constraintInstances) {
    hkpConstraintData* data = constraint != nullptr ? constraint->getData() : nullptr;
    if (data == nullptr || data->getType() != hkpConstraintData::CONSTRAINT_TYPE_RAGDOLL) continue;
    auto* ragdoll = static_cast<hkpRagdollConstraintData*>(data);
    // A shared motor is limited once.
    hkpConstraintMotor* motors[3] = {ragdoll->getTwistMotor(), ragdoll->getConeMotor(), ragdoll->getPlaneMotor()};
    // Each slot is compared with the slots before it. For motors A, B, A the third equals the
    // first and is skipped, so A and B are each limited once.
    for (int i = 0; i < 3; ++i)
      if ((i < 1 || motors[i] != motors[0]) && (i < 2 || motors[i] != motors[1])) limit(motors[i]);
  }
}

void phxRagdollController::ShowDebugLines(bool keyframed, bool ragdoll, bool final) {
  if (m_debugLines == nullptr) return;
  const bool shown[3] = {keyframed, ragdoll, final};
  for (uint32_t k = 0; k < 3 && k < m_debugLines->GetArrayCount(); ++k)
    if (NiAVObject* child = m_debugLines->GetAt(k)) child->SetAppCulled(!shown[k]);
  const bool any = keyframed || ragdoll || final;
  if (m_rootNode == nullptr) return;
  // The lines hang on the root node only while a view is shown, so hidden ones cost the scene
  // graph nothing. The parent test keeps a repeated call from attaching them twice.
  if (any && m_debugLines->GetParent() != m_rootNode) m_rootNode->AttachChild(m_debugLines);
  if (!any && m_debugLines->GetParent() == m_rootNode) m_rootNode->DetachChild(m_debugLines);
}

void phxRagdollController::CollectRagdollParts(NiAVObject* object, std::vector<hkpRigidBody*>& bodies,
                                               std::vector<hkpConstraintInstance*>& constraints) {
  MemoryContextTracker context(kRagdollMemoryContext, false, kFile, __LINE__);
  CollectParts(object, bodies, constraints, nullptr);
}

// ---------------------------------------------------------------------------
// The per-frame side

float phxRagdollController::RootScale() const {
  const float scale = m_rootNode != nullptr ? m_rootNode->GetWorldScale() : 1.0f;
  // Callers divide by the result, so a zero scale is replaced by 1.
  return scale != 0.0f ? scale : 1.0f;
}

hkQsTransform phxRagdollController::WorldFromModel() const {
  if (m_rootNode == nullptr) return hkQsTransform();
  NiTransform world = m_rootNode->GetLocalTransform();
  // Built from the parent's world transform and the root's own local one, so a change to the
  // root's local transform counts even before the scene graph is updated.
  if (NiNode* parent = m_rootNode->GetParent()) world = parent->GetWorldTransform() * world;
  // The root's scale is already multiplied into the bone translations, so leaving it here would
  // apply it twice. A bone 2 units from a root of scale 1.5 is stored as 3 units, in metres, and
  // is placed with scale 1.
  world.m_fScale = 1.0f;
  return ToKit(world, QXMath::kMetresPerGameUnit);
}

// Starts from the ragdoll's reference pose and lets the mapper write over it, so a bone without a
// mapping rests in its reference place. The ragdoll skeleton must exist; it is not tested here.
void phxRagdollController::AnimationToRagdollModel(std::vector<hkQsTransform>& model) const {
  const hkaSkeleton* ragdoll = m_skeletonData->m_ragdollSkeleton;
  std::vector<hkQsTransform> rest(size_t(ragdoll->getNumBones()));
  for (int i = 0; i < ragdoll->getNumBones(); ++i) rest[size_t(i)] = ragdoll->getReferenceTransform(i);
  ragdoll->localToModel(rest, model);
  if (m_skeletonData->m_animationToRagdoll != nullptr && m_animationPose != nullptr)
    m_skeletonData->m_animationToRagdoll->mapPose(m_animationPose->getSyncedPoseModelSpace(), model);
}

// Runs one frame up to the physics: read the animation, apply IK, match a pose, drive the bodies
// and write the nodes. A dynamic ragdoll skips the reading, the IK and the writing, as its bones
// belong to the simulation.
void phxRagdollController::Update(float timeStep) {
  // timeStep is the look pass's; the drive uses the physics frame time.
  if (!SettingOn(phxRagdollSettings::RagdollAnim()) || !m_active || m_instance == nullptr) return;
  m_worldFromModel = WorldFromModel();
  if (!m_dynamic) {
    ReadKeyframedPose();
    // Drawn before the IK passes, so this view shows the animation as it was read.
    UpdateDebugLines(0);
    if (SettingOn(phxRagdollSettings::FootIK()) && (m_foot.m_active || m_foot.m_switchingOff))
      SolveFootPlacement(m_worldFromModel);
    if (SettingOn(phxRagdollSettings::GrabIK()) && m_grabIKActive) SolveGrab(m_worldFromModel);
    if (SettingOn(phxRagdollSettings::LookIK()) && m_lookIKActive) DoLookAtIK(m_worldFromModel, timeStep);
  }
  std::vector<hkQsTransform> target;
  bool matched = false;
  if (SettingOn(phxRagdollSettings::PoseMatching()) && m_poseMatchingActive) MatchPose(m_worldFromModel, target, matched);
  const float frameTime = phxWorld::GetFramePhysicsTime();
  // While feedback is on and physics time passes, the drive and the write are left out here and
  // ApplyFeedback does the writing. With a frame time of 0, the pose is set and written here even
  // during feedback.
  if (!SettingOn(phxRagdollSettings::RagdollFeedback()) || !m_feedbackOn || !(frameTime > 0.0f)) {
    // The target is passed on only if a pose was matched; otherwise DriveToPose maps the current
    // animation pose.
    DriveToPose(matched ? &target : nullptr, frameTime);
    if (!m_dynamic) {
      UpdateDebugLines(1);
      UpdateDebugLines(2);
      WritePoseToSceneGraph();
    }
  }
}

// The second half of a feedback frame, for the case in which Update did not write the nodes. View
// 1 shows the bodies before the blend and view 2 the blended result.
void phxRagdollController::ApplyFeedback() {
  if (m_dynamic || !SettingOn(phxRagdollSettings::RagdollFeedback()) || !m_feedbackOn) return;
  UpdateDebugLines(1);
  BlendFeedbackPose();
  UpdateDebugLines(2);
  WritePoseToSceneGraph();
}

void phxRagdollController::DriveToPose(const std::vector<hkQsTransform>* target, float timeStep) {
  if (m_instance == nullptr || m_skeletonData == nullptr || m_skeletonData->m_ragdollSkeleton == nullptr) return;
  const hkaSkeleton* ragdoll = m_skeletonData->m_ragdollSkeleton;
  std::vector<hkQsTransform> model, local;
  // A local copy: falling back to kDriveSetPose below for want of a world must not change the mode
  // stored for later frames.
  int32_t mode = m_driveMode;
  // MatchPose asks for this when no pose fits. It is done here once and the request is cleared.
  if (m_motorsToSwitchOff) {
    DisableMotors();
    m_motorsToSwitchOff = false;
  }
  auto referenceModel = [&]() {
    std::vector<hkQsTransform> rest(size_t(ragdoll->getNumBones()));
    for (int i = 0; i < ragdoll->getNumBones(); ++i) rest[size_t(i)] = ragdoll->getReferenceTransform(i);
    ragdoll->localToModel(rest, model);
  };
  if (target != nullptr) {
    // A target comes in parent-relative form, the mapped animation in model space; each branch
    // derives the other form. Setting the pose directly needs the model form alone, so that case
    // skips the conversion.
    local = *target;
    ragdoll->localToModel(local, model);
  } else {
    AnimationToRagdollModel(model);
    if (mode != kDriveSetPose) ragdoll->modelToLocal(model, local);
  }
  phxWorld* world = GetPhysicsWorld();
  if (world == nullptr) mode = kDriveSetPose;
  WorldWriteScope lock(world);
  auto setPose = [&]() {
    // The kit's warning about placing keyframed bodies directly is silenced for
    // the call and then put back as it was.
    hkError* sink = hkError::getInstance();
    const bool wasEnabled = sink != nullptr && sink->isEnabled(int32_t(0x71C72FE7));
    if (sink != nullptr) sink->setEnabled(int32_t(0x71C72FE7), false);
    m_instance->setPoseModelSpace(model, m_worldFromModel);
    if (sink != nullptr) sink->setEnabled(int32_t(0x71C72FE7), wasEnabled);
  };
  switch (mode) {
    case kDriveSetPose:
      setPose();
      break;
    case kDriveController: {
      if (m_needsReinitialising) {
        m_controller->reinitialize();
        m_needsReinitialising = false;
      }
      // Without elapsed time no velocity can carry the bodies to the pose, so they are placed
      // there directly.
      bool snap = !(timeStep > 0.0f);
      if (!snap) {
        m_controller->driveToPose(timeStep, model, m_worldFromModel);
        for (int bone = 0; bone < m_instance->getNumBones() && !snap; ++bone) {
          const hkpRigidBody* body = m_instance->getRigidBodyOfBone(bone);
          // A body asked for more than its maximum speed cannot keep up, and then the whole
          // ragdoll is placed at once. Covering 5 m in 1/60 s takes 300 m/s; under a limit of 200
          // that ends in a snap.
          snap = body != nullptr && hkVectorLength3(body->getLinearVelocity()) > body->getMaxLinearVelocity();
        }
      }
      if (snap) {
        if (target != nullptr) referenceModel();
        setPose();
        // The bodies have jumped, so the state the controller holds from earlier steps no longer
        // fits them.
        m_needsReinitialising = true;
      }
      break;
    }
    case kDriveMotorTargets:
      EnableMotors();
      SetMotorTargets(local);
      // The targets are set once and the motors keep pulling towards them in the following steps,
      // so the mode goes back to none until MatchPose picks another pose.
      m_driveMode = kDriveNone;
      break;
    default:
      break;
  }
}

// Reads the nodes' local transforms into the animation pose, in metres and with the root's scale
// applied. A copy of the model-space result is kept in m_keyframedPose before the IK passes and
// the feedback change the pose.
void phxRagdollController::ReadKeyframedPose() {
  if (m_animationPose == nullptr) return;
  const float rootScale = RootScale();
  std::vector<hkQsTransform> local(m_boneNodes.size());
  for (size_t i = 0; i < m_boneNodes.size(); ++i) {
    local[i] = ToKit(m_boneNodes[i]->GetLocalTransform(), QXMath::kMetresPerGameUnit);
    local[i].m_translation.x *= rootScale, local[i].m_translation.y *= rootScale, local[i].m_translation.z *= rootScale;
  }
  m_animationPose->setPoseLocalSpace(local);
  m_keyframedPose = m_animationPose->getSyncedPoseModelSpace();
}

void phxRagdollController::WritePoseToSceneGraph() {
  if (m_animationPose == nullptr) return;
  const std::vector<hkQsTransform>& local = m_animationPose->getSyncedPoseLocalSpace();
  // Undoes both factors of ReadKeyframedPose, metres and root scale, so a pose read and written
  // without a change puts each node back where it was, apart from rounding. The nodes' own scales
  // are not written.
  const float scale = QXMath::kGameUnitsPerMetre / RootScale();
  for (size_t i = 0; i < m_boneNodes.size() && i < local.size(); ++i) {
    m_boneNodes[i]->SetRotate(FromKitRotation(local[i].m_rotation));
    const hkVector4& t = local[i].m_translation;
    m_boneNodes[i]->SetTranslate(NiPoint3(t.x * scale, t.y * scale, t.z * scale));
  }
}

void phxRagdollController::StartHitReaction() {
  if (m_feedbackOn) SetFeedback(true);
}

// Switches the feedback bones between keyframed and dynamic and starts or clears the timer.
// Without permission from the feedback data neither direction does anything.
void phxRagdollController::SetFeedback(bool on) {
  if (!m_feedbackAllowed) return;
  const float feedbackTime = SettingFloat(phxRagdollSettings::FeedbackTimeMS(), 10000.0f);
  // Already on: only the timer starts again, and the weight and the bodies stay as they are.
  // StartHitReaction takes this path to prolong a running feedback.
  if (on && m_feedbackOn) {
    m_feedbackStart = GetPerformanceCounter();
    m_feedbackDuration = MillisecondsToTicks(feedbackTime);
    return;
  }
  if (!on && !m_feedbackOn) return;
  AddConstraintsToWorld(on);
  if (on) {
    m_feedbackStart = GetPerformanceCounter();
    m_feedbackDuration = MillisecondsToTicks(feedbackTime);
  } else {
    m_feedbackDuration = 0;
    // The next feedback then fades in from the pure animation again.
    m_feedbackWeight = 0.0f;
  }
  if (m_instance != nullptr) {
    const int count = m_instance->getNumBones();
    const size_t bones = static_cast<size_t>(count);
    std::vector<hkVector4> linear(bones), angular(bones);
    for (int bone = 0; bone < count; ++bone) {
      const hkpRigidBody* body = m_instance->getRigidBodyOfBone(bone);
      if (body == nullptr || !phxRigidBody::IsDynamicMotionType(int32_t(body->getMotionType()))) continue;
      // The velocities are taken before the motion types change and put back afterwards, so a
      // moving body carries its speed through the switch.
      linear[size_t(bone)] = body->getLinearVelocity();
      angular[size_t(bone)] = body->getAngularVelocity();
    }
    const RagdollFeedbackData* data = m_skeletonData != nullptr ? m_skeletonData->m_feedbackData : nullptr;
    WorldWriteScope lock(GetPhysicsWorld());
    for (int bone = 0; bone < count; ++bone) {
      hkpRigidBody* body = m_instance->getRigidBodyOfBone(bone);
      if (body == nullptr || data == nullptr || !data->IsFeedbackBone(uint32_t(bone))) continue;
      if (on)
        MakeBodyDynamic(body);
      else
        MakeBodyKeyframed(body);
    }
    for (int bone = 0; bone < count; ++bone) {
      hkpRigidBody* body = m_instance->getRigidBodyOfBone(bone);
      if (body == nullptr) continue;
      body->activate();
      body->setLinearVelocity(linear[size_t(bone)]);
      body->activate();
      body->setAngularVelocity(angular[size_t(bone)]);
    }
  }
  m_feedbackOn = on;
}

// Mixes the simulated bones into the animation pose: both poses are brought to ragdoll bones,
// blended per bone, and mapped back. When the time is up, feedback is switched off and the
// animation pose stays untouched for this frame.
void phxRagdollController::BlendFeedbackPose() {
  if (m_instance == nullptr || m_animationPose == nullptr) return;
  if (TimerExpired(m_feedbackStart, m_feedbackDuration)) {
    SetFeedback(false);
    return;
  }
  const float elapsed = float(double(GetPerformanceCounter() - m_feedbackStart) * GetPerformanceMillisecondsPerTick());
  const float feedbackTime = SettingFloat(phxRagdollSettings::FeedbackTimeMS(), 10000.0f);
  const float gainTime = SettingFloat(phxRagdollSettings::FeedbackOnOffGainTimeMS(), 1000.0f);
  const float gain = SettingFloat(phxRagdollSettings::FeedbackOnOffGain(), 0.3f);
  // The goal falls to 0 before the time runs out, so the bones fade back into the animation. With
  // the fallback values of 10000 and 1000 ms this happens after 9000 ms.
  const float goal = elapsed <= feedbackTime - gainTime ? 1.0f : 0.0f;
  // Covers a fixed share of the remaining way per call: with a gain of 0.3 the weight goes 0, 0.3,
  // 0.51, 0.657. The fade is therefore faster at a higher frame rate.
  m_feedbackWeight += (goal - m_feedbackWeight) * gain;
  // Needed when the gain is above 1: at 1.5 the first step would give a weight of 1.5.
  m_feedbackWeight = m_feedbackWeight < 0.0f ? 0.0f : (m_feedbackWeight > 1.0f ? 1.0f : m_feedbackWeight);
  const hkaSkeleton* ragdoll = m_skeletonData->m_ragdollSkeleton;
  std::vector<hkQsTransform> physicalModel, physical, animatedModel, animated;
  {
    WorldWriteScope lock(GetPhysicsWorld());
    m_instance->getPoseModelSpace(physicalModel, m_worldFromModel);
  }
  // The blend works on parent-relative transforms, so the bones below a blended bone move along
  // with it instead of being torn off.
  ragdoll->modelToLocal(physicalModel, physical);
  AnimationToRagdollModel(animatedModel);
  ragdoll->modelToLocal(animatedModel, animated);
  const RagdollFeedbackData* data = m_skeletonData->m_feedbackData;
  if (data != nullptr) {
    for (uint16_t bone : data->m_bones) {
      if (bone >= animated.size() || bone >= physical.size()) continue;
      // The two blends multiply: with m_feedbackBlend at 0.5 and a weight of 0.6, a translation
      // ends 0.3 of the way from the animated to the simulated one.
      const hkQsTransform mixed = hkQsBlend(animated[bone], physical[bone], m_feedbackBlend);
      animated[bone] = hkQsBlend(animated[bone], mixed, m_feedbackWeight);
    }
  }
  ragdoll->localToModel(animated, animatedModel);
  if (m_skeletonData->m_ragdollToAnimation == nullptr) return;
  // Bones the ragdoll does not carry keep the animation's model transforms.
  std::vector<hkQsTransform> result = m_animationPose->getSyncedPoseModelSpace();
  // Mapped into a separate pose, from which just the bones named in the simple mappings are taken
  // over; the rest of this pose is not used.
  std::vector<hkQsTransform> mapped;
  m_skeletonData->m_ragdollToAnimation->mapPose(animatedModel, mapped);
  for (const hkaSkeletonMapper::SimpleMapping& simple : m_skeletonData->m_ragdollToAnimation->m_mapping.m_simpleMappings)
    if (size_t(simple.m_boneB) < result.size() && size_t(simple.m_boneB) < mapped.size())
      result[size_t(simple.m_boneB)] = mapped[size_t(simple.m_boneB)];
  // Only the feedback bones move; every other bone keeps the animation exactly.
  std::vector<hkQsTransform> before = m_animationPose->getSyncedPoseLocalSpace();
  m_animationPose->setPoseModelSpace(result);
  // Setting the pose in model space changed the parent-relative transforms of bones that had to
  // hold their place below a moved bone. Taking those from before makes such bones follow their
  // parent.
  std::vector<hkQsTransform> after = m_animationPose->getSyncedPoseLocalSpace();
  for (size_t i = 0; i < after.size() && i < before.size(); ++i) {
    // The two skeletons number their bones differently, so an animation bone is matched to its
    // ragdoll bone by name. One without a match gets a negative index and keeps the animation.
    const int ragdollBone = ragdoll->FindBone(m_skeletonData->m_animationSkeleton->m_bones[i]);
    if (data == nullptr || ragdollBone < 0 || !data->IsFeedbackBone(uint32_t(ragdollBone))) after[i] = before[i];
  }
  m_animationPose->setPoseLocalSpace(after);
}

void phxRagdollController::RestartPoseMatchingTimer() {
  m_poseMatchingStart = GetPerformanceCounter();
  m_poseMatchingDuration = MillisecondsToTicks(m_poseMatchingDelay);
}

// Active needs both the request and this switch. The timer starts only on the change to active, so
// repeated calls do not put the next match off.
void phxRagdollController::SetPoseMatchingActive(bool on) {
  const bool active = m_poseMatchingRequested && on;
  if (active && !m_poseMatchingActive) RestartPoseMatchingTimer();
  if (!active && m_poseMatchingActive) {
    DisableMotors();
    m_poseMatchingDuration = 0;
  }
  m_poseMatchingActive = active;
  // Forgets the last pose, so that the same one may be picked again after matching is switched
  // back on.
  if (!active) m_lastMatchedPose = -1;
}

// Chooses the three bones to compare and prepares each stored pose in model space, so that
// MatchPose need not convert them every time.
void phxRagdollController::SetUpPoseMatching(const char* poseArrayName, uint16_t pelvis, uint16_t head, uint16_t arm) {
  if (!m_valid) return;
  m_poseMatchingName = NiFixedString(poseArrayName != nullptr ? poseArrayName : "");
  const hkaSkeleton* ragdoll = m_skeletonData->m_ragdollSkeleton;
  const uint16_t given[3] = {pelvis, head, arm};
  const char* names[3] = {"Bip01 NonAccum", "Bip01 Head", "Bip01 R UpperArm"};
  int32_t bones[3];
  for (int i = 0; i < 3; ++i) {
    // 0xFFFF asks for the bone with the default name; any other value is an index. Both a missing
    // name and an index past the end finish as -1.
    bones[i] = given[i] == 0xFFFF ? ragdoll->FindBone(names[i]) : int32_t(given[i]);
    if (bones[i] >= ragdoll->getNumBones()) bones[i] = -1;
  }
  // The matching compares three bones: it is made only when all three exist.
  m_candidates.clear();
  m_poseArrayReady = false;
  for (int i = 0; i < 3; ++i) m_poseMatchBones[i] = -1;
  if (bones[0] < 0 || bones[1] < 0 || bones[2] < 0) return;
  for (int i = 0; i < 3; ++i) m_poseMatchBones[i] = bones[i];
  m_poseArray = phxPoseArray::Find(m_poseMatchingName);
  if (m_poseArray == nullptr) return;
  for (uint32_t pose = 0; pose < m_poseArray->GetPoseCount(); ++pose) {
    // CopyPose leaves bones unnamed in the array as they are, so each pose starts from the
    // reference pose. Candidate i is pose i of the array, and MatchPose uses the candidate's index
    // to fetch the pose.
    std::vector<hkQsTransform> local(size_t(ragdoll->getNumBones()));
    for (int i = 0; i < ragdoll->getNumBones(); ++i) local[size_t(i)] = ragdoll->getReferenceTransform(i);
    m_poseArray->CopyPose(local.data(), *ragdoll, pose);
    std::vector<hkQsTransform> model;
    ragdoll->localToModel(local, model);
    m_candidates.push_back(model);
  }
  m_poseArrayReady = m_poseArray->ContainsAllBones(*ragdoll);
}

// Looks for a stored pose near the current one when a check is due, and returns a parent-relative
// pose in out for the motors. When no check is due, out and matched are left as the caller set
// them.
bool phxRagdollController::MatchPose(const hkQsTransform& worldFromModel, std::vector<hkQsTransform>& out,
                                     bool& matched) {
  if (m_instance == nullptr || m_rootNode == nullptr) return matched;
  const hkaSkeleton* ragdoll = m_skeletonData->m_ragdollSkeleton;
  const NiPoint3 root = m_rootNode->GetWorldTranslate();
  const float distance = (root - m_savedRootPosition).Length();
  // A check is due when the timer has run out, when a pose is forced, or, if that option is on,
  // when the root has moved further than the threshold since the last search.
  const bool due = TimerExpired(m_poseMatchingStart, m_poseMatchingDuration) || m_forcedPose >= 0 ||
                   (m_poseMatchingOnDisplacement && distance > m_displacementThreshold);
  if (!due) return matched;
  auto copyPose = [&](int32_t pose) {
    out.resize(size_t(ragdoll->getNumBones()));
    for (int i = 0; i < ragdoll->getNumBones(); ++i) out[size_t(i)] = ragdoll->getReferenceTransform(i);
    if (m_poseArray != nullptr) m_poseArray->CopyPose(out.data(), *ragdoll, uint32_t(pose));
  };
  if (m_forcedPose >= 0) {
    copyPose(m_forcedPose);
    m_driveMode = kDriveMotorTargets;
    matched = true;
    m_lastMatchedPose = m_forcedPose;
    // A forced pose is used once, without regard to the tolerance; the following checks search
    // again.
    m_forcedPose = -1;
  } else {
    m_savedRootPosition = root;
    std::vector<hkQsTransform> current;
    m_instance->getPoseModelSpace(current, worldFromModel);
    // The best candidate: the least summed distance of the three bones
    // relative to the pelvis.
    int32_t best = -1;
    float bestError = 0.0f;
    if (m_poseMatchBones[0] >= 0) {
      for (size_t c = 0; c < m_candidates.size(); ++c) {
        const std::vector<hkQsTransform>& candidate = m_candidates[c];
        float error = 0.0f;
        for (int i = 1; i < 3; ++i) {
          const size_t bone = size_t(m_poseMatchBones[i]), pelvis = size_t(m_poseMatchBones[0]);
          // A bone missing from either pose adds nothing to the error.
          if (bone >= current.size() || bone >= candidate.size()) continue;
          const hkVector4& a = current[bone].m_translation;
          const hkVector4& ap = current[pelvis].m_translation;
          const hkVector4& b = candidate[bone].m_translation;
          const hkVector4& bp = candidate[pelvis].m_translation;
          // Comparing offsets from the pelvis makes the result independent of where the ragdoll
          // lies. With the head 0.6 above the pelvis now and 0.5 above it in the candidate, the
          // head adds 0.1.
          const hkVector4 d{(a.x - ap.x) - (b.x - bp.x), (a.y - ap.y) - (b.y - bp.y), (a.z - ap.z) - (b.z - bp.z), 0};
          error += hkVectorLength3(d);
        }
        // The strict comparison keeps the first of two equally good candidates.
        if (best < 0 || error < bestError) best = int32_t(c), bestError = error;
      }
    }
    // The best pose must also lie within the tolerance and differ from the last one, so a pose
    // already being held is not sent to the motors again.
    if (best >= 0 && bestError < phxRagdollSettings::GetPoseMatchTolerance() && best != m_lastMatchedPose) {
      m_lastMatchedPose = best;
      copyPose(best);
      m_driveMode = kDriveMotorTargets;
      matched = true;
    } else if (!matched) {
      m_driveMode = kDriveNone;
      // Carried out by the next DriveToPose, which switches the motors off and clears the flag.
      m_motorsToSwitchOff = true;
    }
  }
  // The wait begins again after each check, whether or not a pose was found.
  RestartPoseMatchingTimer();
  return matched;
}

// Moves one view's lines to the current pose. A hidden view returns early, before any pose is
// fetched.
void phxRagdollController::UpdateDebugLines(int which) {
  if (m_debugLines == nullptr || which < 0 || which > 2 || uint32_t(which) >= m_debugLines->GetArrayCount()) return;
  auto* child = NiDynamicCast<NiNode>(m_debugLines->GetAt(uint32_t(which)));
  if (child == nullptr || child->GetAppCulled()) return;
  const hkaSkeleton* skeleton = which == 1 ? m_skeletonData->m_ragdollSkeleton : m_skeletonData->m_animationSkeleton;
  if (skeleton == nullptr) return;
  std::vector<hkQsTransform> pose;
  if (which == 1) {
    if (m_instance == nullptr) return;
    m_instance->getPoseModelSpace(pose, m_worldFromModel);
  } else if (m_animationPose != nullptr) {
    // Views 0 and 2 read the same pose; they differ because Update and ApplyFeedback refresh them
    // at different points of the frame.
    pose = m_animationPose->getSyncedPoseModelSpace();
  }
  // The lines hang below the root node, whose scale will be applied to them, so it is divided out
  // here along with the metres.
  const float scale = QXMath::kGameUnitsPerMetre / RootScale();
  for (int bone = 1; bone < skeleton->getNumBones() && size_t(bone) < pose.size(); ++bone) {
    const int parent = skeleton->getParent(bone);
    if (parent < 0 || uint32_t(bone - 1) >= child->GetArrayCount()) continue;
    auto* lines = NiDynamicCast<NiLines>(child->GetAt(uint32_t(bone - 1)));
    auto* data = lines != nullptr ? NiDynamicCast<NiLinesData>(lines->GetModelData()) : nullptr;
    if (data == nullptr || data->GetVertexCount() < 2) continue;
    const hkVector4& from = pose[size_t(parent)].m_translation;
    const hkVector4& to = pose[size_t(bone)].m_translation;
    const NiPoint3 ends[2] = {NiPoint3(from.x * scale, from.y * scale, from.z * scale),
                              NiPoint3(to.x * scale, to.y * scale, to.z * scale)};
    NiColorA colours[2] = {NiColorA(1, 1, 1, 1), NiColorA(1, 1, 1, 1)};
    // Views 0 and 2 keep the colours their lines already have; white stands in when a line has
    // none.
    if (data->GetColors() != nullptr) colours[0] = data->GetColors()[0], colours[1] = data->GetColors()[1];
    if (which == 1) {
      const hkpRigidBody* body = m_instance->getRigidBodyOfBone(bone);
      // In the ragdoll view, bones that the simulation does not move, or that have no body, are
      // blue; the others are a lighter blue.
      const bool still = body == nullptr || body->getMotionType() == hkpMotionType::MOTION_FIXED ||
                         body->getMotionType() == hkpMotionType::MOTION_KEYFRAMED;
      colours[0] = colours[1] = still ? NiColorA(0, 0, 1, 1) : NiColorA(0, 0.75f, 1, 1);
    }
    data->SetData(2, ends, nullptr, colours, nullptr, 0);
  }
}
