/*
 * Runs one model's animation from a Havok behaviour graph. Load gives the character its own clone
 * of the project's graph, SetTarget ties skeleton and float slots to the model's nodes, and
 * Activate starts the graph. In a frame, BeginUpdate chooses between stepping and blending, the
 * kit update steps the graph and generates a pose, and EndUpdate sees that it reaches the model.
 * These steps share two outputs, whose times count from now: above 0 lies ahead, below 0 has
 * passed. Event, variable and state names come from tables that the graphs of a project share.
 */
#include "QXAnimation/QXAnimationStatics.h"
#include "QXAnimation/QXhkbAnimationGraph.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <string>

#include "Platform/Gamebryo/NiControllerManager.h"
#include "Platform/Gamebryo/NiQuaternion.h"
#include "Platform/Havok/hkbAnimationBindingSet.h"
#include "Platform/Havok/hkbBehaviorGraph.h"
#include "Platform/Havok/hkbCharacter.h"
#include "Platform/Havok/hkbContext.h"
#include "Platform/Havok/hkbGeneratorOutput.h"
#include "Platform/Havok/hkbPoseBlend.h"
#include "Platform/Havok/hkbStateMachine.h"
#include "Platform/Havok/hkbStringEventPayload.h"
#include "Platform/Havok/hkbSymbolLinker.h"
#include "QXAnimation/AnimationSettings.h"
#include "QXAnimation/QXIFootIkRaycastInterfaceDB.h"
#include "QXAnimation/QXSpeedSamplerDBManager.h"
#include "QXAnimation/GraphPhysicsStepListener.h"
#include "QXHavok/phxWorld.h"
#include "Platform/Havok/hkpRigidBody.h"
#include "QXAnimation/QXhkbHkxDB.h"
#include "QXAnimation/QXSynchronizedClipGenerator.h"
#include "QXAnimation/QXhkbUtils.h"
#include "QXAnimation/QXhkbVisitor.h"
#include "QXCore/QXAssert.h"
#include "QXMain/MessageHandler.h"

namespace {

// The lowest float, standing for an output time that isn't set. Subtracting a frame's time leaves
// it unchanged, because 0.03 is far below the precision of a number this large, so comparing with
// > kUnsetTime stays reliable however many frames pass.
constexpr float kUnsetTime = -3.4028235e38f;
// An event handled in one pass may queue another for the next, so without this bound a cycle of
// events would keep ProcessEventQueue looping for ever.
constexpr int kMaxEventPasses = 5;
const char* const kNotActiveWarning =
    "Using any function on an animation graph before it's active is bad.  This would normally cause a crash, but it "
    "is failing gracefully no doubt causing other bugs.";

float SettingFloat(AnimationSettings::INISetting* setting, float fallback) {
  return setting != nullptr ? setting->GetFloat() : fallback;
}
bool SettingBool(AnimationSettings::INISetting* setting, bool fallback) {
  return setting != nullptr ? setting->GetBool() : fallback;
}

// Adds the name of every synchronized clip generator below the visited
// node to the project's synchronized clip map, then stops.
class SynchronizedClipNameVisitor : public QXAnimGraphVisit::QXhkbVisitor {
 public:
  SynchronizedClipNameVisitor(hkbCharacterData* data, QXhkbNameMap& names)
      : QXhkbVisitor(data, 0), m_names(names) {}
  uint32_t Visit(hkbNode* node) override {
    QXhkbUtils::NodeWalk walk(node, GetChildFlags());
    while (hkbNode* found = walk.Next()) {
      if (dynamic_cast<QXSynchronizedClipGenerator*>(found) == nullptr || found->m_name.empty()) continue;
      // The number is the map's size before the insertion: into an empty map the first name goes
      // with 0, the next new one with 1. A repeated name keeps its first number and uses none up.
      m_names.emplace(found->m_name, int32_t(m_names.size()));
    }
    return 1;
  }

 private:
  QXhkbNameMap& m_names;
};

QXhkbHkxDB::ProjectDBData* ProjectOf(const QXEntryHandle& entry) {
  QXhkbHkxDB::DBData* data = QXhkbHkxDB::GetData(entry.Get());
  return data != nullptr ? data->GetProjectData() : nullptr;
}

NiMatrix3 MatrixOf(const hkQuaternion& q) {
  NiMatrix3 m;
  NiQuaternion(q.w, q.x, q.y, q.z).ToRotation(m);
  return m;
}

hkQuaternion QuaternionOf(const NiMatrix3& m) {
  NiQuaternion q;
  q.FromRotation(m);
  return hkbNormalizeQuaternion({q.m_fX, q.m_fY, q.m_fZ, q.m_fW});
}

bool IsFinite(const hkQsTransform& t) {
  const float values[] = {t.m_translation.x, t.m_translation.y, t.m_translation.z, t.m_rotation.x, t.m_rotation.y,
                          t.m_rotation.z,    t.m_rotation.w,    t.m_scale.x,       t.m_scale.y,    t.m_scale.z};
  for (float v : values)
    if (!std::isfinite(v)) return false;
  return true;
}

// The inverse of m; false when it has none.
bool Invert(const NiMatrix3& m, NiMatrix3& out) {
  const auto e = [&m](int r, int c) { return m.GetEntry(r, c); };
  // Cofactors of the first row, used for the determinant and again for the first column of the
  // inverse. For a matrix with 2 on the diagonal and 0 elsewhere, c00 is 4, det is 8, inv is
  // 0.125, and each diagonal entry of the result is 0.5.
  const float c00 = e(1, 1) * e(2, 2) - e(1, 2) * e(2, 1);
  const float c01 = e(1, 2) * e(2, 0) - e(1, 0) * e(2, 2);
  const float c02 = e(1, 0) * e(2, 1) - e(1, 1) * e(2, 0);
  const float det = e(0, 0) * c00 + e(0, 1) * c01 + e(0, 2) * c02;
  if (!(std::fabs(det) > 1e-12f)) return false;
  const float inv = 1.0f / det;
  out.SetEntry(0, 0, c00 * inv);
  out.SetEntry(0, 1, (e(0, 2) * e(2, 1) - e(0, 1) * e(2, 2)) * inv);
  out.SetEntry(0, 2, (e(0, 1) * e(1, 2) - e(0, 2) * e(1, 1)) * inv);
  out.SetEntry(1, 0, c01 * inv);
  out.SetEntry(1, 1, (e(0, 0) * e(2, 2) - e(0, 2) * e(2, 0)) * inv);
  out.SetEntry(1, 2, (e(0, 2) * e(1, 0) - e(0, 0) * e(1, 2)) * inv);
  out.SetEntry(2, 0, c02 * inv);
  out.SetEntry(2, 1, (e(0, 1) * e(2, 0) - e(0, 0) * e(2, 1)) * inv);
  out.SetEntry(2, 2, (e(0, 0) * e(1, 1) - e(0, 1) * e(1, 0)) * inv);
  return true;
}

hkpWorld* HavokWorldOf(phxWorld* world) { return world != nullptr ? world->GetWorld() : nullptr; }

}  // namespace

QXhkbAnimationGraph::QXhkbAnimationGraph(void* owner, bool buildBoneLOD)
    : m_owner(owner), m_outputTimes{kUnsetTime, kUnsetTime}, m_buildBoneLOD(buildBoneLOD) {}

QXhkbAnimationGraph::~QXhkbAnimationGraph() {
  Unload();
  for (hkbStringEventPayload* payload : m_eventPayloads) payload->removeReference();
  m_root = nullptr;
}

// Takes the object back to its unloaded state, whatever stage Load reached: the graph and the
// character are tested for null, so Load also calls this after a failure. The model root and the
// world are left as they are.
void QXhkbAnimationGraph::Unload() {
  if (m_behaviorGraph != nullptr) {
    // Deactivation needs a context over the character, so it has to come before the character is
    // released below.
    if (m_behaviorGraph->IsActive() && m_character != nullptr) {
      hkbContext context(m_character, nullptr);
      m_behaviorGraph->Deactivate(context);
    }
    m_behaviorGraph->removeReference();
  }
  m_behaviorGraph = nullptr;
  m_templateGraph = nullptr;
  m_currentOutput.reset();
  m_lastOutput.reset();
  m_ragdollOutput.reset();
  m_graphs.clear();
  m_boneMap.clear();
  m_floatControllers.clear();
  m_iStates.clear();
  if (m_character != nullptr) {
    m_character->SetBehavior(nullptr);
    m_character->removeReference();
  }
  m_character = nullptr;
  // The graph's objects belong to the project's files: let them go last.
  m_projectEntry.Release();
  m_projectName = QXFixedString();
  m_projectFileName.clear();
}

// Builds everything from the project's files. An earlier project is unloaded first, so Load may be
// called again on the same object. On success the graph exists but isn't active, and its bone map
// stays empty until SetTarget.
bool QXhkbAnimationGraph::Load(const char* projectName, bool loadAnimations) {
  const char* name = projectName != nullptr ? projectName : "";
  // 1. Folder and file name of the project.
  const char* slash = std::strrchr(name, '\\');
  // Both separators are accepted and the later one wins: "a\b/c.hkx" gives folder "a\b" and file
  // "c.hkx". Without a separator the folder is empty and the whole name is the file.
  if (const char* forward = std::strrchr(name, '/'); forward != nullptr && (slash == nullptr || forward > slash)) {
    slash = forward;
  }
  const std::string folder = slash != nullptr ? std::string(name, slash) : std::string();
  const char* file = slash != nullptr ? slash + 1 : name;
  Unload();
  m_character = new hkbCharacter();
  // The character's ragdoll driver receives the rig's ragdoll, when it has one.
  auto* driver = new hkbRagdollDriver();
  m_character->SetRagdollDriver(driver);
  driver->removeReference();
  // 2. The project's root behaviour graph, as its files hold it.
  m_templateGraph =
      QXhkbUtils::LoadProject(folder.c_str(), file, *m_character, m_projectEntry, m_projectFileName, m_graphs);
  if (m_templateGraph == nullptr) {
    Unload();
    ReportWarning(WarningCategory::Animation, "There was a problem loading the project data or behavior graph for %s",
                  name);
    return false;
  }
  // The project and its character go by the project file's name without
  // folder or extension: the speed data and the clip data are keyed so.
  m_projectName = m_projectFileName.c_str();
  m_character->m_name = m_projectFileName;
  // A character whose data tells how its feet stand gets a foot IK driver.
  if (hkbFootIkDriverInfo* info = const_cast<hkbFootIkDriverInfo*>(GetFootIkDriverInfo())) {
    auto* footIk = new hkbFootIkDriver(info);
    m_character->SetFootIkDriver(footIk);
    footIk->removeReference();
  }
  // 3-10. The project's one-time setup, then this character's own graph.
  SetUpSharedTables(folder.c_str(), loadAnimations);
  // Cloned after SetUpSharedTables, because that works on the template: it links the graphs and
  // writes clip binding indices into the template's nodes. The template stays shared by the
  // project, while this clone holds the state of one character.
  m_behaviorGraph = QXhkbUtils::CloneBehaviorGraph(*m_character, *m_templateGraph);
  // 11.
  if (m_behaviorGraph->m_userData != 0) QX_REPORT("Precondition: User data is not initialized to zero?");
  m_behaviorGraph->m_userData = 1;
  // The graph's nodes find this animation graph through their graph.
  m_behaviorGraph->m_owner = this;
  // With the setting off the ragdoll is detached. This must come before CreateOutputs, which sizes
  // the ragdoll part of the outputs by the driver's ragdoll.
  if (!SettingBool(AnimationSettings::DriveRagdollWithGraph(), true))
    if (hkbRagdollDriver* driver = m_character->GetRagdollDriver()) driver->SetRagdoll(nullptr);
  CreateOutputs();
  return true;
}

// Builds a second character setup in which bones with a parent keep their translation, and stores
// it beside the present one in the project's shared slots. The two slots are written at the very
// end, so an early return leaves both as they were.
void QXhkbAnimationGraph::BuildLockedRagdollSetup(QXhkbHkxDB::ProjectDBData::SharedSetup& shared) {
  hkbCharacterSetup* setup = m_character->GetSetup();
  const hkbRagdollDriver* driver = m_character->GetRagdollDriver();
  const hkaRagdollInstance* ragdoll = driver != nullptr ? driver->GetRagdoll() : nullptr;
  const hkaSkeleton* ragdollSkeleton = ragdoll != nullptr ? ragdoll->m_skeleton : nullptr;
  if (setup == nullptr || setup->GetAnimationSkeleton() == nullptr || ragdollSkeleton == nullptr ||
      shared.m_lockedSetup == nullptr || shared.m_unlockedSetup == nullptr)
    return;
  bool unlocked = false;
  // Starts at 1, so a root that is free to move doesn't count. If the other bones are all locked
  // already, no second setup is made.
  for (int bone = 1; bone < ragdollSkeleton->getNumBones(); ++bone) unlocked |= !ragdollSkeleton->isTranslationLocked(bone);
  if (!unlocked) return;
  // Every bone with a parent keeps its translation; the animation skeleton's
  // bones down to the ragdoll's root are free again.
  const auto lockedCopy = [](const hkaSkeleton& from) {
    auto* copy = new hkaSkeleton();
    copy->m_name = from.m_name;
    copy->m_bones = from.m_bones;
    copy->m_parentIndices = from.m_parentIndices;
    copy->m_referencePose = from.m_referencePose;
    copy->m_floatSlots = from.m_floatSlots;
    copy->m_lockTranslation.assign(from.m_bones.size(), 0);
    // Parents {-1, 0, 1} give locks {0, 1, 1}: the root stays free and its descendants are held.
    for (int bone = 0; bone < copy->getNumBones(); ++bone)
      copy->m_lockTranslation[size_t(bone)] = copy->getParent(bone) >= 0 ? 1 : 0;
    return copy;
  };
  hkaSkeleton* ragdollCopy = lockedCopy(*ragdollSkeleton);
  hkaSkeleton* animationCopy = lockedCopy(*setup->GetAnimationSkeleton());
  std::vector<int16_t> chain;
  GetRagdollRootChain(chain);
  for (int16_t bone : chain)
    if (bone >= 0 && size_t(bone) < animationCopy->m_lockTranslation.size()) animationCopy->m_lockTranslation[size_t(bone)] = 0;
  auto* locked = new hkbCharacterSetup();
  locked->SetAnimationSkeleton(animationCopy);
  locked->SetData(setup->GetData());
  // A mapper's mapping over the copied skeletons (one reference for the caller), or null.
  const auto mapperCopy = [](const hkaSkeletonMapper* from, hkaSkeleton* a, hkaSkeleton* b) -> hkaSkeletonMapper* {
    if (from == nullptr) return nullptr;
    hkaSkeletonMapper::Mapping mapping = from->m_mapping;
    mapping.m_skeletonA = a;
    mapping.m_skeletonB = b;
    return new hkaSkeletonMapper(mapping);
  };
  if (hkaSkeletonMapper* mapper = mapperCopy(setup->GetRagdollToAnimationSkeletonMapper(), ragdollCopy, animationCopy)) {
    locked->SetRagdollToAnimationSkeletonMapper(mapper);
    mapper->removeReference();
  }
  if (hkaSkeletonMapper* mapper = mapperCopy(setup->GetAnimationToRagdollSkeletonMapper(), animationCopy, ragdollCopy)) {
    locked->SetAnimationToRagdollSkeletonMapper(mapper);
    mapper->removeReference();
  }
  // Both setups play the project's animations.
  locked->SetAnimationBindingSet(setup->GetAnimationBindingSet());
  ragdollCopy->removeReference();
  animationCopy->removeReference();
  hkAssignReference(*shared.m_lockedSetup, locked);
  hkAssignReference(*shared.m_unlockedSetup, setup);
  locked->removeReference();
}

void QXhkbAnimationGraph::SetUpSharedTables(const char* folder, bool loadAnimations) {
  // The first graph of a loaded project links its behaviours and builds the
  // project's name tables; later graphs find them done.
  QXhkbHkxDB::ProjectDBData* project = ProjectOf(m_projectEntry);
  if (project == nullptr || project->GetSetupState() < 2) return;
  QXhkbHkxDB::ProjectDBData::SharedSetup setup;
  if (!project->BeginSharedSetup(setup)) {
    // The project's binding set is shared by every graph built from it.
    if (hkbCharacterSetup* characterSetup = m_character->GetSetup()) {
      characterSetup->SetAnimationBindingSet(project->GetAnimationBindingSet());
      characterSetup->SetCharacterPropertyIdMap(project->GetCharacterPropertyMap());
    }
    return;
  }
  // The linkers collect the project's events and variables while LinkProject runs; the tables
  // below are built from them and must come after it. BuildStateNames reads the variable map, so
  // it has to follow BuildVariableNameMap.
  hkbSymbolLinker events;
  hkbSymbolLinker variables;
  // The project keeps the character property map the link hands over.
  hkbSymbolIdMap* properties = QXhkbUtils::LinkProject(m_templateGraph, m_graphs, folder, *m_character, events, variables);
  hkAssignReference(*setup.m_characterPropertyMap, properties);
  if (properties != nullptr) properties->removeReference();
  QXhkbUtils::BuildEventNameTable(events, *setup.m_eventNameMap, *setup.m_eventNames, m_projectFileName.c_str());
  QXhkbUtils::BuildVariableNameMap(variables, *setup.m_variableNameMap, m_projectFileName.c_str());
  QXhkbUtils::BuildStateNames(m_templateGraph, *setup.m_variableNameMap, *setup.m_stateNames);
  if (hkbCharacterSetup* characterSetup = m_character->GetSetup()) {
    // The set has to be in place before LoadCharacterAnimations, which reaches it through the
    // character's setup and would fill nothing if it were null.
    if (*setup.m_animationBindingSet == nullptr) *setup.m_animationBindingSet = new hkbAnimationBindingSet();
    characterSetup->SetAnimationBindingSet(*setup.m_animationBindingSet);
  }
  const int32_t count = QXhkbUtils::LoadCharacterAnimations(folder, *m_character, m_templateGraph, loadAnimations,
                                                            *setup.m_eventNameMap, setup.m_loadedEntries);
  // The project's synchronized clips by name.
  if (hkbCharacterSetup* characterSetup = m_character->GetSetup(); characterSetup != nullptr &&
                                                                    characterSetup->GetData() != nullptr &&
                                                                    setup.m_synchronizedClipMap != nullptr) {
    SynchronizedClipNameVisitor visitor(characterSetup->GetData(), *setup.m_synchronizedClipMap);
    QXAnimGraphVisit::VisitGraph(m_templateGraph, m_templateGraph, visitor);
  }
  // 8. The project's locked ragdoll setup beside the one it has.
  BuildLockedRagdollSetup(setup);
  // Animations left for later are loaded on demand by their files' IDs.
  if (!loadAnimations && *setup.m_animationBindingSet != nullptr) {
    setup.m_animationFiles->resize(size_t(std::max(count, 0)));
    QXhkbUtils::GetAnimationFileIDs(folder, *m_character, *setup.m_animationFiles);
  }
  // The project's speed data, read now so that queries find it.
  if (!loadAnimations)
    if (QXSpeedSamplerDBManager* speeds = QXSpeedSamplerDBManager::GetSingleton()) {
      QXSpeedSamplerDBManager::TablePtr table;
      speeds->Preload(m_projectName.c_str(), table);
    }
  // Matches the successful BeginSharedSetup above. No step in between returns early, and a new one
  // shouldn't either, or the setup would be left without its end.
  project->EndSharedSetup();
  if (hkbCharacterSetup* characterSetup = m_character->GetSetup())
    characterSetup->SetCharacterPropertyIdMap(project->GetCharacterPropertyMap());
}

// Starts the cloned graph for the character; false when no project is loaded. Update has an effect
// only after this, since IsActive refuses an inactive graph.
bool QXhkbAnimationGraph::Activate() {
  if (m_behaviorGraph == nullptr) return false;
  m_activating = true;
  hkbContext context(m_character, HavokWorldOf(m_world));
  m_behaviorGraph->Activate(context);
  // Events raised by the activation are dropped.
  if (hkbEventQueue* queue = context.GetEventQueue()) queue->Clear();
  m_activating = false;
  QX_ASSERT(m_character->m_eventQueue.IsEmpty(),
            "Postcondition: Character event queue should be empty at end of activate.");
  return true;
}

// Warns when a project is loaded but its graph isn't active, and is silent when there is no graph
// or skeleton. BeginUpdate asks this on each call, so an update before Activate warns and ends
// there.
bool QXhkbAnimationGraph::IsActive() const {
  const hkbCharacterSetup* setup = m_character != nullptr ? m_character->GetSetup() : nullptr;
  if (setup == nullptr || setup->GetAnimationSkeleton() == nullptr || m_behaviorGraph == nullptr) return false;
  if (m_behaviorGraph->IsActive()) return true;
  ReportWarning(WarningCategory::Animation, "%s", kNotActiveWarning);
  return false;
}

// Makes both outputs anew, sized by the skeleton's bones and float slots, the ragdoll's bones and
// the graph's attributes. Both need equal sizes because BeginUpdate swaps them and InterpPose
// blends one with the other. Earlier poses are lost.
void QXhkbAnimationGraph::CreateOutputs() {
  const hkbCharacterSetup* setup = m_character != nullptr ? m_character->GetSetup() : nullptr;
  const hkaSkeleton* skeleton = setup != nullptr ? setup->GetAnimationSkeleton() : nullptr;
  if (skeleton == nullptr) {
    QX_REPORT("Precondition: The character should be valid before accessing this function.");
    return;
  }
  const hkbRagdollDriver* driver = m_character->GetRagdollDriver();
  const hkaRagdollInstance* ragdoll = driver != nullptr ? driver->GetRagdoll() : nullptr;
  const int32_t ragdollBones =
      ragdoll != nullptr && ragdoll->m_skeleton != nullptr ? int32_t(ragdoll->m_skeleton->m_bones.size()) : 0;
  const int32_t attributes =
      m_behaviorGraph != nullptr && m_behaviorGraph->GetStringData() != nullptr
          ? int32_t(m_behaviorGraph->GetStringData()->m_attributeNames.size())
          : 0;
  const int32_t bones = int32_t(skeleton->m_bones.size());
  const int32_t floats = int32_t(skeleton->m_floatSlots.size());
  m_ragdollOutput.reset();
  m_currentOutput = std::make_unique<hkbGeneratorOutput>(bones, ragdollBones, attributes, floats);
  m_lastOutput = std::make_unique<hkbGeneratorOutput>(bones, ragdollBones, attributes, floats);
  m_currentOutput->SetDefaults();
  m_lastOutput->SetDefaults();
  m_character->m_localPose = skeleton->m_referencePose;
  m_character->m_localPose.resize(size_t(bones));
}

// Forgets the blend in progress. With both times unset, BeginUpdate finds no interval to finish or
// extend: the negated time is huge, so its std::min gives a plain step of dt.
void QXhkbAnimationGraph::ResetOutputs() {
  m_outputTimes[0] = m_outputTimes[1] = kUnsetTime;
  m_fraction = m_previousFraction = 0;
  if (m_currentOutput && m_lastOutput) {
    m_currentOutput->Clear();
    m_lastOutput->Clear();
  }
}

// Attaches the graph to a model, or detaches it for a null root. The order counts: the model's own
// animation is stopped first, the bone map is built before the pose copy that reads it, and the
// outputs are made after the ragdoll is known.
void QXhkbAnimationGraph::SetTarget(NiAVObject* root) {
  // 1.
  m_root = root;
  m_boneLOD.clear();
  m_outputTimes[0] = m_outputTimes[1] = kUnsetTime;
  m_boneMap.clear();
  if (root == nullptr) return;
  // 2. The graph drives the model from now on.
  QXhkbUtils::RemoveTransformControllers(root);
  for (NiTimeController* controller = root->GetControllers(); controller != nullptr; controller = controller->GetNext()) {
    auto* manager = NiDynamicCast<NiControllerManager>(controller);
    if (manager == nullptr) continue;
    manager->SetActive(false);
    for (uint32_t i = 0; i < manager->GetSequenceCount(); ++i) {
      if (NiControllerSequence* sequence = manager->GetSequenceAt(i)) sequence->Deactivate();
    }
    break;
  }
  // 3.
  const hkbCharacterSetup* setup = m_character != nullptr ? m_character->GetSetup() : nullptr;
  const hkaSkeleton* skeleton = setup != nullptr ? setup->GetAnimationSkeleton() : nullptr;
  if (skeleton == nullptr) return;
  // 4.
  QXhkbUtils::MapSkeletonBones(*skeleton, root, m_boneMap);
  // 5. Bone LOD never cuts a foot IK leg.
  if (m_buildBoneLOD) {
    const hkbFootIkDriverInfo* footIk = GetFootIkDriverInfo();
    const int32_t legs = footIk != nullptr ? std::max(footIk->GetHighestLegBone(), 0) : 0;
    QXhkbUtils::BuildBoneLODTable(*skeleton, root, legs, m_boneLOD);
  }
  // 6. One controller per float slot whose name declares a known type.
  m_floatControllers.clear();
  for (size_t slot = 0; slot < skeleton->m_floatSlots.size(); ++slot) {
    const char* name = skeleton->m_floatSlots[slot].c_str();
    QXhkNonTransformController::ControllerRecord record;
    QXhkNonTransformController::ParseSlotName(name, record);
    // A slot name without a colon leaves m_type empty, so no controller is created and the slot is
    // reported. The other slots carry on.
    std::unique_ptr<QXhkNonTransformController> controller(
        record.m_type[0] != '\0' ? QXhkNonTransformController::GetFactory().Create(QXFixedString(record.m_type)) : nullptr);
    if (controller == nullptr) {
      ReportWarning(WarningCategory::Animation, "QXhkNonTransformController of type %s (from name %s) not known.",
                    record.m_type, name);
      continue;
    }
    record.m_slotIndex = uint32_t(slot);
    record.m_root = root;
    if (controller->Initialize(record)) m_floatControllers.push_back(std::move(controller));
  }
  // 7. The model's bodies become the ragdoll's (its bone count may change).
  if (TakeOverSceneRagdoll(root)) {
    SetLockedBones(true);
    if (m_currentOutput && m_lastOutput) {
      m_currentOutput->Clear();
      m_lastOutput->Clear();
    }
  } else {
    CreateOutputs();
  }
  // 8.
  CopyBonesFromSceneGraph();
}

// Takes the model's present local transforms as the character's pose, so the graph starts from
// where the model stands. Bones without a node keep the pose they had, and scales aren't touched.
void QXhkbAnimationGraph::CopyBonesFromSceneGraph() {
  if (m_character == nullptr) return;
  for (size_t i = 0; i < m_boneMap.size() && i < m_character->m_localPose.size(); ++i) {
    const NiAVObject* bone = m_boneMap[i];
    if (bone == nullptr) continue;
    hkQsTransform& pose = m_character->m_localPose[i];
    const NiPoint3& t = bone->GetTranslate();
    pose.m_translation = {t.x, t.y, t.z, 0.0f};
    pose.m_rotation = QuaternionOf(bone->GetRotate());
  }
  PlaceCharacterAtTarget();
}

void QXhkbAnimationGraph::PlaceCharacterAtTarget() {
  if (m_character == nullptr || m_root == nullptr) return;
  const NiPoint3& t = m_root->GetWorldTranslate();
  m_character->m_worldFromModel.m_translation = {t.x, t.y, t.z, 0.0f};
  m_character->m_worldFromModel.m_rotation = QuaternionOf(m_root->GetWorldRotate());
}

// ---- per frame ----

void QXhkbAnimationGraph::Update(const UpdateData& data, std::vector<EventOutput>* events) {
  // The frame is split in three so that the middle part can also run as a job filled by
  // FillBehaviorJob; here it runs in place. A false BeginUpdate means there is nothing to finish,
  // so EndUpdate is skipped.
  PendingUpdate pending;
  if (!BeginUpdate(data, events, pending)) return;
  if (pending.m_runKit) RunKitUpdate(pending);
  EndUpdate(pending);
}

// Decides what the frame does and records it in pending: blend between two known poses, step ahead
// by an interval, or step to now. The later of the two m_outputTimes belongs to m_currentOutput,
// the earlier to m_lastOutput.
bool QXhkbAnimationGraph::BeginUpdate(const UpdateData& data, std::vector<EventOutput>* events,
                                      PendingUpdate& pending) {
  // 1.
  m_footIKActive = data.m_allowFootIK;
  if (!IsActive() || !m_currentOutput || !m_lastOutput) return false;
  // 2.
  const float dt = data.m_timeDelta;
  m_outputTimes[0] -= dt;
  m_outputTimes[1] -= dt;
  m_boneCount = 0;
  m_updateFlags[0] = m_updateFlags[1] = true;
  float stepTime = dt;
  bool lodFootIK = true;
  int c = m_outputTimes[0] >= m_outputTimes[1] ? 0 : 1;
  int l = 1 - c;
  bool step = true;
  // 3. Inside an interpolation interval the frame only blends.
  if (!data.m_forceFullUpdate && m_outputTimes[c] > 0 && m_outputTimes[l] > kUnsetTime) {
    m_updateFlags[0] = m_updateFlags[1] = false;
    m_boneCount = ComputeBoneLOD(data.m_cameraPosition, data.m_useDistanceLOD, lodFootIK, data.m_minimumBones);
    QX_ASSERT(m_currentOutput->IsValid(), "Precondition: Interpolate will be called but current output is not valid?");
    QX_ASSERT(m_lastOutput->IsValid(), "Precondition: Interpolate will be called but last output is not valid?");
    step = false;
  }
  if (step) {
    // 4. The previous current output becomes the last.
    std::swap(m_currentOutput, m_lastOutput);
    bool interval = false;
    // 5. Distant characters step ahead by an interval and blend towards it.
    if (data.m_cameraPosition != nullptr && !data.m_forceFullUpdate && data.m_allowInterpolation &&
        !m_interpolationDisabled && (!data.m_useDistanceLOD || m_lastOutput->IsValid())) {
      // Starts at the largest value so that, without distance LOD, the character counts as far
      // away and gets the longest interval.
      float d2 = std::numeric_limits<float>::max();
      if (m_root != nullptr) {
        if (data.m_useDistanceLOD) {
          const NiPoint3& at = m_root->GetWorldTranslate();
          const float dx = at.x - data.m_cameraPosition[0];
          const float dy = at.y - data.m_cameraPosition[1];
          const float dz = at.z - data.m_cameraPosition[2];
          d2 = dx * dx + dy * dy + dz * dz;
        }
        const float radius = m_root->GetWorldBound().GetRadius();
        // Size counts as nearness: a radius of 40 multiplies the squared distance by 4, as if
        // twice as far, and one of 160 by 0.25, as if half as far.
        if (radius != 0.0f) d2 *= (80.0f / radius) * (80.0f / radius);
      }
      const float nearDistance = SettingFloat(AnimationSettings::AnimInterpNearDist(), 400.0f);
      const float farDistance = SettingFloat(AnimationSettings::AnimInterpFarDist(), 800.0f);
      const float minTime = SettingFloat(AnimationSettings::AnimInterpMinTime(), 0.08f);
      const float maxTime = SettingFloat(AnimationSettings::AnimInterpMaxTime(), 0.25f);
      const float slop = SettingFloat(AnimationSettings::AnimInterpSlop(), 0.25f);
      if (d2 > nearDistance * nearDistance) {
        float length = maxTime;
        // Between the two distances the interval grows linearly. With the fallback settings, 600
        // units give 0.08 + 0.17 * 200 / 400 = 0.165 seconds; from 800 on it is 0.25. The second
        // test also avoids a division by zero when the distances are equal.
        if (d2 < farDistance * farDistance && farDistance > nearDistance)
          length = minTime + (maxTime - minTime) * (std::sqrt(d2) - nearDistance) / (farDistance - nearDistance);
        hkbContext context(m_character, HavokWorldOf(m_world));
        const float untilEvent = m_behaviorGraph->GetTimeUntilEvent(context);
        // The interval must not run over the graph's next event, which would then come early. With
        // an event in 0.10 seconds and dt 0.03, a length of 0.165 is cut to 0.085, half a frame
        // short of it.
        if (!(untilEvent > length)) length = untilEvent - dt * 0.5f;
        // An interval is taken only if it ends later than a frame lengthened by the slop. With dt
        // 0.03 and slop 0.25 the bound is 0.0375; a later time of -0.01 and a length of 0.165 give
        // 0.155, so the new output lies there. The step is the full 0.165 because the graph still
        // stands at -0.01.
        if (dt * (1.0f + slop) < m_outputTimes[c] + length) {
          m_outputTimes[l] = m_outputTimes[c] + length;
          stepTime = length;
          interval = true;
        }
      }
    }
    if (!interval) {
      // 6. Immediate step.
      stepTime = std::min(dt, -m_outputTimes[c]);
      if (stepTime >= 0) {
        m_outputTimes[0] = 0;
        m_outputTimes[1] = kUnsetTime;
        // The times 0 and unset would pass InterpPose's test on times, so the last output is
        // cleared to leave it no second pose to blend with.
        m_lastOutput->Clear();
      } else {
        // The graph is already ahead of now, as when a full update is forced inside an interval.
        // It can't step back, so it generates again without moving on.
        stepTime = 0;
      }
    }
  }
  // 8.
  pending.m_timeDelta = dt;
  pending.m_allowFootIK = data.m_allowFootIK;
  pending.m_events = events;
  pending.m_callback = data.m_callback;
  pending.m_callbackValue = data.m_callbackValue;
  // Both flags are false on a frame that just blends; the graph is then neither updated nor asked
  // for a pose.
  pending.m_runKit = m_updateFlags[0] && m_updateFlags[1];
  if (pending.m_runKit) {
    const hkaSkeleton* skeleton = m_character->GetSetup()->GetAnimationSkeleton();
    m_boneCount = data.m_forceFullUpdate
                      ? uint16_t(std::min(skeleton->m_bones.size(), m_boneMap.size()))
                      : ComputeBoneLOD(data.m_cameraPosition, data.m_useDistanceLOD, lodFootIK, data.m_minimumBones);
  }
  pending.m_stepTime = stepTime;
  pending.m_lodFootIK = lodFootIK;
  return true;
}

void QXhkbAnimationGraph::RunKitUpdate(const PendingUpdate& pending) {
  // The events are handled before the pose is generated, so a state change they cause shows in
  // this very pose.
  UpdateHavokState(pending.m_stepTime, pending.m_events, pending.m_callback, pending.m_callbackValue);
  // The kit's generation: the graph's pose of the step into the output
  // whose time is the later one.
  hkbContext context(m_character, HavokWorldOf(m_world));
  PrepareGeneration();
  m_behaviorGraph->Generate(context, *m_currentOutput);
}

void QXhkbAnimationGraph::PrepareGeneration() {
  // Generation starts where the character stands; a modifier (a tweener)
  // may move it, and InterpPose hands that move on to the holder.
  m_currentOutput->SetDefaults();
  m_currentOutput->m_worldFromModel = m_character->m_worldFromModel;
}

// Describes the same step as RunKitUpdate for a job. It refuses when the holder wants events or a
// callback, since the job hands over neither; the caller must then use RunKitUpdate.
bool QXhkbAnimationGraph::FillBehaviorJob(const PendingUpdate& pending, hkbBehaviorJob& job) {
  if (pending.m_events != nullptr || pending.m_callback != nullptr) return false;
  if (m_behaviorGraph == nullptr || m_character == nullptr) return false;
  job.m_graph = m_behaviorGraph;
  job.m_character = m_character;
  job.m_world = HavokWorldOf(m_world);
  job.m_timestep = pending.m_stepTime;
  // A bare pointer to the output, as the owner below is to this object: until the job is done
  // neither may be destroyed, and another BeginUpdate could swap the outputs under it.
  job.m_output = m_currentOutput.get();
  // Between the update and the generation: the graph's own event passes
  // (nothing reaches the holder) and the output's start.
  job.m_afterUpdate = [](void* owner, hkbContext& context) {
    auto* graph = static_cast<QXhkbAnimationGraph*>(owner);
    graph->ProcessEventQueue(context, nullptr);
    graph->PrepareGeneration();
  };
  job.m_owner = this;
  return true;
}

void QXhkbAnimationGraph::EndUpdate(const PendingUpdate& pending) {
  const float dt = pending.m_timeDelta;
  // 9.
  hkbFootIkDriver* footIk = m_character->GetFootIkDriver();
  if (SettingBool(AnimationSettings::FootIK(), true) && GetFootIkDriverInfo() != nullptr && footIk != nullptr &&
      m_root != nullptr) {
    footIk->setTimeStep(dt);
    m_footIKActive = pending.m_allowFootIK && pending.m_lodFootIK;
  }
  // 10. A ragdoll in a world follows the pose through the physics step,
  // whose end writes the pose; other graphs write it here.
  if (IsRagdollInWorld() && !m_eventsSuppressed && m_world != nullptr && GraphPhysicsStepListener::Get() != nullptr) {
    GraphPhysicsStepListener::Get()->Add(this);
    m_world->AddStepListener(GraphPhysicsStepListener::Get());
  } else {
    // InterpPose leaves the pose in the character, and OutputToGamebryo copies it from there to
    // the nodes, so the order can't be turned round.
    InterpPose(m_boneCount);
    OutputToGamebryo(m_boneCount);
  }
  // The controllers read the current output unblended: within an interval they already get the
  // values of its far end.
  if (m_currentOutput->IsValid())
    for (const auto& controller : m_floatControllers) controller->Update(*m_currentOutput);
}

// Chooses how many bones get a pose and whether the feet may be placed. Without distance LOD or a
// model, the result is the given minimum, without foot IK. With both, the count starts at all
// bones, and the table lowers it with distance, though not below the minimum.
uint16_t QXhkbAnimationGraph::ComputeBoneLOD(const float* camera, bool useDistance, bool& footIK,
                                             uint16_t minimumBones) const {
  const hkbCharacterSetup* setup = m_character != nullptr ? m_character->GetSetup() : nullptr;
  const hkaSkeleton* skeleton = setup != nullptr ? setup->GetAnimationSkeleton() : nullptr;
  footIK = false;
  if (skeleton == nullptr) {
    QX_REPORT("Precondition: We should already have a valid character when we get here.");
    return 0;
  }
  const uint16_t all = uint16_t(std::min<size_t>({skeleton->m_bones.size(), m_boneMap.size(), 0xFFFF}));
  const uint16_t floor = uint16_t(std::min<size_t>(minimumBones, m_boneMap.size()));
  uint16_t result = floor;
  // A count of 0 is raised to 1 when the root bone lies outside the model's bound, so that the
  // root at least is still written.
  if (m_root == nullptr || !useDistance) {
    if (result == 0 && m_root != nullptr && !m_boneMap.empty() && m_boneMap[0] != nullptr && IsRootBoneOutsideBound())
      result = 1;
    return result;
  }
  footIK = true;
  result = all;
  if (camera != nullptr) {
    const float rootScale = m_root->GetScale();
    // A larger model keeps its bones longer: scale 2 halves the distance used. A scale of 0 counts
    // as 1 to avoid the division.
    const float s = SettingFloat(AnimationSettings::BoneLODDistanceScale(), 1.0f) / (rootScale != 0.0f ? rootScale : 1.0f);
    const NiPoint3& at = m_root->GetWorldTranslate();
    const float dx = at.x - camera[0];
    const float dy = at.y - camera[1];
    // The z difference is left out, so a camera directly above or below counts as near. s is
    // squared because the distance is.
    const float h = s * s * (dx * dx + dy * dy);
    for (const BoneLOD& entry : m_boneLOD) {
      // Relies on ascending distances: each entry passed replaces the one before, and the first
      // one not passed ends the search. With entries (10000, 40 bones) and (40000, 20 bones) and a
      // low minimum, a distance of 150 gives h = 22500 and 40 bones.
      if (!(entry.m_squaredDistance < h)) break;
      result = std::max(entry.m_boneCount, floor);
      footIK = entry.m_footIKAllowed;
    }
  }
  return result;
}

bool QXhkbAnimationGraph::IsRootBoneOutsideBound() const {
  const NiBound& bound = m_root->GetWorldBound();
  const NiPoint3 d = m_boneMap[0]->GetWorldTranslate() - bound.GetCenter();
  return d.x * d.x + d.y * d.y + d.z * d.z > bound.GetRadius() * bound.GetRadius();
}

void QXhkbAnimationGraph::UpdateHavokState(float stepTime, std::vector<EventOutput>* events,
                                           void (*callback)(uint32_t), uint32_t callbackValue) {
  if (m_behaviorGraph == nullptr || m_character == nullptr) {
    QX_REPORT(
        "Precondition: QXhkbAnimationGraph::UpdateHavokState() should only be called from a higher-level function "
        "that ensures a valid character.");
    return;
  }
  hkbContext context(m_character, HavokWorldOf(m_world));
  m_behaviorGraph->Update(context, stepTime);
  // Called after the graph's step and before the events are handled. m_eventsSuppressed silences
  // the callback as well as the events.
  if (callback != nullptr && !m_eventsSuppressed) callback(callbackValue);
  ProcessEventQueue(context, events);
}

// Turns the outputs into this frame's pose in m_localPose and the character's placement. Past the
// first check it ends in one of three ways: no bones, a blend of the two outputs, or the current
// output alone. Each way calls SetWorldFromModel once, so listeners hear of the move even when no
// pose is written.
void QXhkbAnimationGraph::InterpPose(uint16_t boneCount) {
  if (m_character == nullptr || m_behaviorGraph == nullptr || !m_currentOutput || !m_lastOutput) {
    QX_REPORT(
        "Precondition: QXhkbAnimationGraph::InterpPose() should only be called from a higher-level function that "
        "ensures a value character.");
    return;
  }
  const hkaSkeleton* skeleton = m_character->GetSetup()->GetAnimationSkeleton();
  if (boneCount > std::min(skeleton->m_bones.size(), m_boneMap.size())) {
    QX_REPORT("Precondition: Requested more bones than the skeleton has.");
    boneCount = uint16_t(std::min(skeleton->m_bones.size(), m_boneMap.size()));
  }
  hkQsTransform worldFromModel = m_currentOutput->m_worldFromModel;
  hkbFootIkDriver* footIk = m_character->GetFootIkDriver();
  const bool hasFootIk = footIk != nullptr && GetFootIkDriverInfo() != nullptr;
  // Without bones there's no pose to write, but the character still moves; the foot IK driver is
  // reset because it isn't run here.
  if (boneCount == 0) {
    if (footIk != nullptr) footIk->reset();
    SetWorldFromModel(worldFromModel);
    return;
  }
  const int c = m_outputTimes[0] >= m_outputTimes[1] ? 0 : 1;
  const int l = 1 - c;
  if (m_currentOutput->IsValid() && m_lastOutput->IsValid() && m_outputTimes[c] >= 0 && m_outputTimes[l] < 0) {
    // Now lies between the last output and the current one.
    if (!m_character->m_localPose.empty()) {
      // An output without bones takes the character's present pose, so that the blend has two full
      // ends. Otherwise InterpolateOutputs would find a common count of 0.
      if (m_lastOutput->m_boneCount == 0) CopyCharacterToOutput(*m_lastOutput);
      if (m_currentOutput->m_boneCount == 0) CopyCharacterToOutput(*m_currentOutput);
    }
    m_previousFraction = m_fraction;
    const float span = m_outputTimes[c] - m_outputTimes[l];
    // With times 0.07 and -0.08 the span is 0.15 and the fraction 1 - 0.07 / 0.15, about 0.53:
    // just over halfway to the current output.
    m_fraction = span > 0 ? std::clamp(1.0f - m_outputTimes[c] / span, 0.0f, 1.0f) : 1.0f;
    hkbGeneratorOutput working(m_currentOutput->GetMaxBones(), m_currentOutput->GetRagdollBones(),
                               m_currentOutput->GetAttributeCount(), int32_t(m_currentOutput->m_floatSlots.size()));
    const uint16_t written = InterpolateOutputs(m_fraction, working, boneCount);
    worldFromModel = working.m_worldFromModel;
    if (hasFootIk) {
      // Foot IK works at the place where the character still stands. The blended placement was
      // saved in worldFromModel and is applied after the pose is copied.
      working.m_worldFromModel = m_character->m_worldFromModel;
      if (written == 0 || !RunFootIk(working, written)) footIk->reset();
    }
    CopyOutputToCharacter(working, written);
    SetWorldFromModel(worldFromModel);
    return;
  }
  m_previousFraction = 0;
  m_fraction = 1.0f;
  const uint16_t bones =
      m_currentOutput->m_numTracks < 3 ? 0 : uint16_t(std::min<int32_t>(m_currentOutput->m_boneCount, boneCount));
  bool placed = false;
  if (hasFootIk) {
    // The feet are placed on a copy: the current output stays the graph's own.
    hkbGeneratorOutput working = *m_currentOutput;
    placed = RunFootIk(working, bones);
    if (placed) CopyOutputToCharacter(working, bones);
  }
  if (!placed) CopyOutputToCharacter(*m_currentOutput, bones);
  SetWorldFromModel(worldFromModel);
}

const hkbFootIkDriverInfo* QXhkbAnimationGraph::GetFootIkDriverInfo() const {
  const hkbCharacterSetup* setup = m_character != nullptr ? m_character->GetSetup() : nullptr;
  const hkbCharacterData* data = setup != nullptr ? setup->GetData() : nullptr;
  return data != nullptr ? data->m_footIkDriverInfo : nullptr;
}

// Places the feet in output, the caller's working copy, and returns true if the driver ran. When
// foot IK is off, or there is no model or no bone, the driver is reset so that nothing from
// earlier frames carries over.
bool QXhkbAnimationGraph::RunFootIk(hkbGeneratorOutput& output, uint16_t boneCount) {
  hkbFootIkDriver* footIk = m_character != nullptr ? m_character->GetFootIkDriver() : nullptr;
  if (footIk == nullptr) return false;
  if (!m_footIKActive || !SettingBool(AnimationSettings::FootIK(), true) || m_root == nullptr || boneCount == 0) {
    footIk->reset();
    return false;
  }
  const hkaSkeleton* skeleton = m_character->GetSetup()->GetAnimationSkeleton();
  if (skeleton == nullptr) return false;
  QXIFootIkRaycastInterfaceDB* database = QXIFootIkRaycastInterfaceDB::Get();
  hkaRaycastInterface* raycast = database != nullptr ? database->GetRaycastInterface(m_character) : nullptr;
  // The optional lets the read lock exist just when there is a world, and holds it until the
  // function returns, so it covers the whole run of the driver and its raycasts.
  std::optional<phxWorldLock> lock;
  if (m_world != nullptr) lock.emplace(m_world, phxWorldLock::kRead);
  footIk->run(*skeleton, raycast, output, boneCount);
  return true;
}

// Blends the two outputs into target and returns the number of bones written, the smallest of the
// limit, the two bone counts and the target's room. Fraction 0 stands for the last output, 1 for
// the current one.
uint16_t QXhkbAnimationGraph::InterpolateOutputs(float fraction, hkbGeneratorOutput& target, uint16_t boneLimit) const {
  QX_ASSERT(m_lastOutput->IsValid(), "Precondition: Last output not valid!");
  QX_ASSERT(m_currentOutput->IsValid(), "Precondition: Current output not valid!");
  QX_ASSERT(fraction > -1.1920929e-7f && fraction < 1.0000001f, "Precondition: Percentage is not valid!");
  QX_ASSERT(m_currentOutput->IsDense(), "Precondition: The output should be a dense pose, for however many bones it has.");
  QX_ASSERT(m_lastOutput->IsDense(), "Precondition: The last output should be a dense pose, for however many bones it has.");
  const int32_t n = std::min({int32_t(boneLimit), m_lastOutput->m_boneCount, m_currentOutput->m_boneCount,
                              target.GetMaxBones()});
  target.m_boneCount = 0;
  target.BlendTracks(*m_lastOutput, *m_currentOutput, fraction);
  for (int32_t i = 0; i < n; ++i) {
    target.m_pose[size_t(i)] = hkbBlendTransform(m_lastOutput->m_pose[size_t(i)], m_currentOutput->m_pose[size_t(i)], fraction);
    target.m_boneValid[size_t(i)] = 1;
  }
  target.m_boneCount = std::max(n, 0);
  target.m_onFraction = 1.0f;
  return uint16_t(std::max(n, 0));
}

void QXhkbAnimationGraph::CopyOutputToCharacter(const hkbGeneratorOutput& output, uint16_t boneCount) {
  const hkaSkeleton* skeleton = m_character->GetSetup()->GetAnimationSkeleton();
  QX_ASSERT(size_t(output.GetMaxBones()) <= skeleton->m_bones.size(),
            "Precondition: The output should have less or equal bones to the animation skeleton.");
  QX_ASSERT(boneCount <= output.m_boneCount,
            "Precondition: We should not be copying more bones than are valid (and, by the above assert, more bones "
            "potentially than are in the skeleton).");
  if (boneCount != 0) QX_ASSERT(output.IsValid(), "Precondition: The pose should be valid before we get to copying it.");
  QX_ASSERT(output.IsDense(), "Precondition: This should be a dense pose, for however many bones it has.");
  const size_t count = std::min({size_t(boneCount), size_t(std::max(output.m_boneCount, 0)), m_character->m_localPose.size()});
  std::copy(output.m_pose.begin(), output.m_pose.begin() + std::ptrdiff_t(count), m_character->m_localPose.begin());
}

void QXhkbAnimationGraph::CopyCharacterToOutput(hkbGeneratorOutput& output) const {
  const size_t count = std::min(m_character->m_localPose.size(), output.m_pose.size());
  std::copy(m_character->m_localPose.begin(), m_character->m_localPose.begin() + std::ptrdiff_t(count),
            output.m_pose.begin());
  std::fill(output.m_boneValid.begin(), output.m_boneValid.begin() + std::ptrdiff_t(count), uint8_t(1));
  output.m_boneCount = int32_t(count);
}

void QXhkbAnimationGraph::OutputToGamebryo(uint16_t boneCount) {
  if (m_character == nullptr || m_character->GetSetup() == nullptr) {
    QX_REPORT(
        "Precondition: QXhkbAnimationGraph::OutputToGamebryo() should only be called from a higher-level function "
        "that ensures a value character.");
    return;
  }
  const hkaSkeleton* skeleton = m_character->GetSetup()->GetAnimationSkeleton();
  if (skeleton == nullptr || boneCount > skeleton->m_bones.size()) {
    QX_REPORT("Precondition: Requested more bones than the skeleton has.");
    return;
  }
  if (boneCount > m_boneMap.size()) {
    QX_REPORT("Precondition: We shouldn't be copying more bones than are in our mapping.");
    return;
  }
  if (boneCount == 0) return;
  QXhkbUtils::CopyPoseToBones(m_character->m_localPose, boneCount, m_boneMap);
}

// Moves the character and tells the listeners by how much. The event goes out even if nothing
// moved or the transform was refused; in the latter case it carries a default delta.
void QXhkbAnimationGraph::SetWorldFromModel(const hkQsTransform& transform) {
  if (m_character == nullptr) return;
  const hkQsTransform old = m_character->m_worldFromModel;
  QXTransformDeltaEvent delta;
  hkQsTransform next = transform;
  next.m_rotation = hkbNormalizeQuaternion(transform.m_rotation);
  // One infinite or NaN value refuses the whole transform and the old placement stays, since such
  // a value would spread to later frames.
  if (IsFinite(transform)) {
    m_character->m_worldFromModel = next;
    const NiMatrix3 oldRotation = MatrixOf(old.m_rotation);
    const NiMatrix3 newRotation = MatrixOf(next.m_rotation);
    NiMatrix3 inverse;
    NiMatrix3 rotation;
    if (Invert(oldRotation, inverse)) {
      // The turn relative to the old placement: from 30 to 50 degrees about one axis it is 20
      // degrees.
      rotation = inverse * newRotation;
    } else {
      for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 3; ++k) rotation.SetEntry(r, k, 0.0f);
    }
    for (int r = 0; r < 3; ++r)
      for (int k = 0; k < 3; ++k) delta.m_rotation[r][k] = rotation.GetEntry(r, k);
    delta.m_translation[0] = next.m_translation.x - old.m_translation.x;
    delta.m_translation[1] = next.m_translation.y - old.m_translation.y;
    delta.m_translation[2] = next.m_translation.z - old.m_translation.z;
  } else {
    ReportWarning(WarningCategory::Animation, "Bad character transform on %s",
                  m_behaviorGraph != nullptr ? m_behaviorGraph->m_name.c_str() : "");
    m_character->m_worldFromModel = old;
  }
  m_transformDeltaSource.SendEvent(&delta);
}

// ---- events, variables and iStates ----

void QXhkbAnimationGraph::ProcessEventQueue(hkbContext& context, std::vector<EventOutput>* events) {
  QX_ASSERT(m_behaviorGraph != nullptr && m_behaviorGraph->IsActive(),
            "Precondition: The graph should be updatable before we get into this function.");
  hkbEventQueue* queue = context.GetEventQueue();
  if (queue == nullptr || m_behaviorGraph == nullptr) return;
  if (m_eventsSuppressed) {
    queue->Clear();
    return;
  }
  hkbEventQueue copy;
  // If event A raises B, the first pass handles A and the second B. A chain still going after five
  // passes is cut: the rest is warned about and cleared.
  for (int pass = 0; pass < kMaxEventPasses && !queue->IsEmpty(); ++pass) {
    queue->CleanUp();
    if (events != nullptr)
      for (size_t i = 0; i < queue->GetSize(); ++i) copy.Enqueue(queue->Get(i));
    // Handling may queue new events for the next pass.
    std::vector<hkbEvent> handling;
    while (!queue->IsEmpty()) handling.push_back(queue->Dequeue());
    for (const hkbEvent& event : handling) m_behaviorGraph->HandleEvent(context, event);
  }
  if (!queue->IsEmpty()) {
    ReportWarning(WarningCategory::Animation,
                  "Max iterations over event queue reached and queue not empty.  Graph has some sort of cyclic event "
                  "issue?  Clearing queue.");
    queue->Clear();
  }
  if (events == nullptr) return;
  copy.CleanUp();
  const QXhkbHkxDB::ProjectDBData* project = ProjectOf(m_projectEntry);
  const std::vector<std::string>* names = project != nullptr ? &project->GetEventNames() : nullptr;
  for (size_t i = 0; i < copy.GetSize(); ++i) {
    const hkbEvent& event = copy.Get(i);
    int32_t id = event.GetId();
    // The queue holds the graph's local ids, but the name table goes by the project's, so the id
    // is mapped first. This is the opposite way of ConvertClipAnnotations.
    if (const hkbSymbolIdMap* map = queue->GetSymbolIdMap()) id = map->GetGlobal(id);
    if (names == nullptr || id < 0 || size_t(id) >= names->size()) {
      ReportWarning(WarningCategory::Animation, "Could not identify event %d on %s (targeting %s)", int(id),
                    m_behaviorGraph->m_name.c_str(),
                    m_root != nullptr && m_root->GetName().c_str() != nullptr ? m_root->GetName().c_str() : "unknown");
      continue;
    }
    EventOutput entry;
    entry.m_name = (*names)[size_t(id)].c_str();
    if (hkReferencedObject* payload = event.GetPayload()) {
      if (auto* text = dynamic_cast<hkbStringEventPayload*>(payload)) {
        entry.m_payload = text->m_data.c_str();
      } else {
        ReportWarning(WarningCategory::Animation,
                      "Non String event payloads are not allowed.  Payload removed (this will crash in release).");
      }
    }
    events->push_back(entry);
  }
}

// Hands the event to the graph at once, without going through the queue, and returns whether it
// was marked as handled. An unknown name returns false without a warning.
bool QXhkbAnimationGraph::SendEvent(const char* eventName) {
  if (m_behaviorGraph == nullptr || m_character == nullptr) return false;
  if (!m_behaviorGraph->IsActive()) {
    ReportWarning(WarningCategory::Animation, "%s", kNotActiveWarning);
    return false;
  }
  const QXhkbHkxDB::ProjectDBData* project = ProjectOf(m_projectEntry);
  if (project == nullptr || eventName == nullptr) return false;
  const auto found = project->GetEventNameMap().find(eventName);
  if (found == project->GetEventNameMap().end()) return false;
  hkbContext context(m_character, HavokWorldOf(m_world));
  m_behaviorGraph->HandleEvent(context, hkbEvent(found->second, nullptr, nullptr));
  return context.m_eventHandled;
}

// The project's table gives the index and the clone's own value set the storage, so characters of
// one project share names but not values. The pointer leads into a vector and is good only until
// that is resized or the graph is unloaded; use it at once.
int32_t* QXhkbAnimationGraph::GetVariableAddress(const char* name) {
  if (m_behaviorGraph == nullptr || name == nullptr) return nullptr;
  const QXhkbHkxDB::ProjectDBData* project = ProjectOf(m_projectEntry);
  if (project == nullptr) return nullptr;
  const auto found = project->GetVariableNameMap().find(name);
  std::vector<int32_t>& values = m_behaviorGraph->m_variableValueSet;
  if (found == project->GetVariableNameMap().end() || found->second < 0 || size_t(found->second) >= values.size())
    return nullptr;
  return &values[size_t(found->second)];
}

bool QXhkbAnimationGraph::SetVariableWord(const char* name, int32_t value) {
  int32_t* word = GetVariableAddress(name);
  if (word == nullptr) return false;
  *word = value;
  return true;
}

bool QXhkbAnimationGraph::SetVariableFloat(const char* name, float value) {
  int32_t bits = 0;
  // A variable is a 32-bit word, so a float is stored by its bits and not converted: 1.0f goes in
  // as 1065353216. GetVariableFloat reverses this.
  std::memcpy(&bits, &value, sizeof(bits));
  return SetVariableWord(name, bits);
}

bool QXhkbAnimationGraph::SetVariableVector(const char* name, const float value[4]) {
  const int32_t* word = GetVariableAddress(name);
  if (word == nullptr || value == nullptr) return false;
  std::vector<hkVector4>& quads = m_behaviorGraph->m_quadVariableValues;
  // A vector variable's word is an index into the quad list, so setting the vector leaves the word
  // alone. An index outside the list returns false.
  if (*word < 0 || size_t(*word) >= quads.size()) return false;
  quads[size_t(*word)] = {value[0], value[1], value[2], value[3]};
  return true;
}

bool QXhkbAnimationGraph::GetVariableBool(const char* name, bool& out) {
  const int32_t* word = GetVariableAddress(name);
  if (word == nullptr) return false;
  out = *word != 0;
  return true;
}

bool QXhkbAnimationGraph::GetVariableWord(const char* name, int32_t& out) {
  const int32_t* word = GetVariableAddress(name);
  if (word == nullptr) return false;
  out = *word;
  return true;
}

bool QXhkbAnimationGraph::GetVariableFloat(const char* name, float& out) {
  int32_t bits = 0;
  if (!GetVariableWord(name, bits)) return false;
  std::memcpy(&out, &bits, sizeof(out));
  return true;
}

void QXhkbAnimationGraph::GetVariableNames(std::vector<QXFixedString>& out) const {
  out.clear();
  const QXhkbHkxDB::ProjectDBData* project = ProjectOf(m_projectEntry);
  if (project == nullptr) return;
  // The project's order is the order of the variables' indices.
  std::vector<const std::string*> ordered(project->GetVariableNameMap().size(), nullptr);
  // Sorts by using each index as the position: {"b": 1, "a": 0} comes out as a, b. Indices outside
  // the list are left out, and so are positions without a name.
  for (const auto& [name, index] : project->GetVariableNameMap())
    if (index >= 0 && size_t(index) < ordered.size()) ordered[size_t(index)] = &name;
  out.reserve(ordered.size());
  for (const std::string* name : ordered)
    if (name != nullptr) out.emplace_back(name->c_str());
}

// One unknown name fails the whole call, but ids may then still hold the numbers found before it.
// Callers should use ids only after true, as CollectProspectiveClips does.
bool QXhkbAnimationGraph::GetEventIds(const std::vector<std::string>& names, std::vector<int32_t>& ids) const {
  ids.clear();
  const QXhkbHkxDB::ProjectDBData* project = ProjectOf(m_projectEntry);
  if (project == nullptr) return false;
  for (const std::string& name : names) {
    const auto found = project->GetEventNameMap().find(name);
    if (found == project->GetEventNameMap().end()) return false;
    ids.push_back(found->second);
  }
  return true;
}

bool QXhkbAnimationGraph::CollectProspectiveClips(const std::vector<std::string>& names,
                                                  std::vector<ProspectiveClip>& out) const {
  std::vector<int32_t> ids;
  if (m_character == nullptr || !GetEventIds(names, ids)) return false;
  return QXhkbUtils::GetProspectiveEventClips(*m_character, ids, out);
}

// m_iStates is kept in descending priority, and the value of its front entry is the one the graph
// sees. Each push is to be undone later by a PopIState with the same three arguments.
void QXhkbAnimationGraph::PushIState(int32_t value, int32_t priority, int32_t owner) {
  const QXhkbHkxDB::ProjectDBData* project = ProjectOf(m_projectEntry);
  const int32_t states = project != nullptr ? int32_t(project->GetStateNames().size()) : 0;
  // 1.
  if (value > 0 && value >= states)
    ReportWarning(WarningCategory::Animation,
                  "iState activated (%d with priority %d) but the value is outside the states found in the graph.",
                  int(value), int(priority));
  // 2.
  const int32_t previous = m_iStates.empty() ? 0 : m_iStates.front().m_value;
  // 3. Descending priority; an equal priority goes in front of the one met.
  size_t low = 0;
  size_t high = m_iStates.size();
  size_t at = std::string::npos;
  while (low < high) {
    const size_t middle = low + (high - low) / 2;
    const int32_t probed = m_iStates[middle].m_priority;
    // With priorities {9, 5, 5, 2} and a push of 7, the probes at 2, 1 and 0 end with low = 1,
    // giving {9, 7, 5, 5, 2}. A push of 5 meets an equal at index 2 and goes in there, between the
    // two.
    if (priority < probed) low = middle + 1;
    else if (priority > probed) high = middle;
    else {
      at = middle;
      break;
    }
  }
  if (at == std::string::npos) at = low;
  // An empty list counted as value 0 above, so the size test below makes sure the first push is
  // written even if its value is 0.
  m_iStates.insert(m_iStates.begin() + std::ptrdiff_t(at), IStateEntry{priority, owner, value});
  // 4.
  if (m_iStates.size() == 1 || m_iStates.front().m_value != previous) SetVariableWord(QXAnimationNames::IStateVariable().c_str(), m_iStates.front().m_value);
}

// Removes one entry equal in priority, owner and value, wherever it stands. The variable is
// written only if the front value changes, or set to 0 when the list runs empty.
void QXhkbAnimationGraph::PopIState(int32_t value, int32_t priority, int32_t owner) {
  if (m_iStates.empty()) return;
  const int32_t previous = m_iStates.front().m_value;
  const auto found = std::find(m_iStates.begin(), m_iStates.end(), IStateEntry{priority, owner, value});
  if (found == m_iStates.end()) {
    QX_REPORT("Precondition: Every pop should have a matching push.");
    return;
  }
  m_iStates.erase(found);
  if (m_iStates.empty()) {
    SetVariableWord(QXAnimationNames::IStateVariable().c_str(), 0);
    return;
  }
  if (m_iStates.front().m_value != previous) SetVariableWord(QXAnimationNames::IStateVariable().c_str(), m_iStates.front().m_value);
}

// Gives the state of the first active state machine the walk meets and looks no further, even if
// its state can't be found. Empty text covers that case, no loaded graph and no active machine.
std::string QXhkbAnimationGraph::GetCurrentStateName() const {
  if (m_behaviorGraph == nullptr) return std::string();
  QXhkbUtils::NodeWalk walk(m_behaviorGraph, hkbNode::FLAG_ACTIVE_ONLY);
  for (hkbNode* node = walk.Next(); node != nullptr; node = walk.Next()) {
    if (const auto* machine = dynamic_cast<const hkbStateMachine*>(node)) {
      const hkbStateMachineStateInfo* state = machine->FindState(machine->m_currentStateId);
      return state != nullptr ? state->m_name : std::string();
    }
  }
  return std::string();
}
