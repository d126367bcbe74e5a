/*
 * Starts and stops the animation singletons and answers queries that rest on them: behaviour file
 * names for projects, models and forms, and the root motion of the clips a graph would play. For
 * motion, the reference form finds the manager, the manager form finds the graph, and the graph
 * form pairs each prospective clip with its clip data. The entries collected that way feed
 * EvaluateRootMotion and GetLongestClipDuration. They do not own their records, so drop them
 * before ShutdownAnimationSystem destroys the clip data.
 */
#include "QRNShared/Animation/AnimationSystemUtils.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "Platform/Gamebryo/NiMatrix3.h"
#include "QRNShared/Animation/AnimationClipDataSingleton.h"
#include "QRNShared/Animation/AnimationSetDataSingleton.h"
#include "QRNShared/Animation/LimbIKCastRegistry.h"
#include "QRNShared/Animation/QXLimbIKModifierUtility.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/SettingT.h"
#include "QRNShared/Animation/VLTFootIkRaycastInterfaceDB.h"
#include "QRNShared/Animation/VLTGamebryoSequenceGeneratorHolderSingleton.h"
#include "QRNShared/QRNForms/Character/AttackAnimationArrayMap.h"
#include "QRNShared/QRNForms/Character/QRNNPC.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QXAnimation/DeferredUpdate.h"
#include "QXAnimation/GraphPhysicsStepListener.h"
#include "QXAnimation/QXAnimationGraphManager.h"
#include "QXAnimation/QXBehaviorNodeRegistration.h"
#include "QXAnimation/QXhkbAnimationGraphLoadScrapper.h"
#include "QXAnimation/QXILimbIKModifierSingleton.h"
#include "QXAnimation/QXSpeedSamplerDBManager.h"
#include "QXAnimation/QXhkNonTransformController.h"
#include "QXAnimation/QXhkbAnimationGraph.h"
#include "QXAnimation/QXhkbHkxDB.h"
#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/QXBehaviorGraphExtraData.h"
#include "QXResource/FileFinder.h"

namespace {

// How long an actor may take to reach its animation mark, and whether a missed
// mark is warned about.
SettingT<INISettingCollection> fMaxTimeToMarkSec(3.0f, "fMaxTimeToMarkSec:Animation");
SettingT<INISettingCollection> bDisplayMarkWarning(false, "bDisplayMarkWarning:Animation");

constexpr uint32_t kAnimationMemoryContext = 55;

struct SharedAnimationEvents {
  QXAnimationGraphEvent m_motionDriven{QXFixedString("StartMotionDriven"), nullptr};
  QXAnimationGraphEvent m_animationDriven{QXFixedString("StartAnimationDriven"), nullptr};
  QXAnimationGraphEvent m_allowRotation{QXFixedString("StartAllowRotation"), nullptr};
};

// Built once by the first InitAnimationSystem and kept until exit.
SharedAnimationEvents* g_sharedAnimationEvents = nullptr;

// Creates the events on first use, so the three getters also work before InitAnimationSystem.
// ShutdownAnimationSystem leaves them alone, so references already handed out stay valid through a
// shutdown and a new start.
const SharedAnimationEvents& SharedEvents() {
  if (g_sharedAnimationEvents == nullptr) g_sharedAnimationEvents = new SharedAnimationEvents();
  return *g_sharedAnimationEvents;
}

}  // namespace

void InitAnimationSystem() {
  MemoryContextTracker context(kAnimationMemoryContext, true, __FILE__, __LINE__);
  if (!AnimationClipDataSingleton::HasSingleton()) AnimationClipDataSingleton::Create();
  if (!AnimationSetDataSingleton::HasSingleton()) AnimationSetDataSingleton::Create();
  if (!VLTGamebryoSequenceGeneratorHolderSingleton::HasSingleton()) VLTGamebryoSequenceGeneratorHolderSingleton::Create();
  // Creating and publishing share one guard, so the published pointer is set only together with a
  // new object. The limb IK utility below follows the same pattern.
  if (!VLTFootIkRaycastInterfaceDB::HasSingleton()) {
    VLTFootIkRaycastInterfaceDB::Create();
    QXIFootIkRaycastInterfaceDB::Set(VLTFootIkRaycastInterfaceDB::GetSingleton());
  }
  if (!QXLimbIKModifierUtility::HasSingleton()) {
    QXLimbIKModifierUtility::Create();
    QXILimbIKModifierSingleton::Set(QXLimbIKModifierUtility::GetSingleton());
  }
  // The scale handed over further down, 128 / 6 * 3.2808399, comes to about 69.99.
  QXSpeedSamplerDBManager::Create();
  if (!LimbIKCastRegistry::HasSingleton()) LimbIKCastRegistry::Create();
  if (!DeferredUpdate::HasSingleton()) DeferredUpdate::Create();
  // The engine's physics-to-world scale.
  QXSpeedSamplerDBManager::SetBehaviorWorldScale(128.0f / 6.0f * 3.2808399f);
  // The result is dropped; the call only makes sure the events are built during start-up.
  SharedEvents();
  // What the graphs need besides: the non-transform controllers, the
  // studio's behaviour nodes (before the first behaviour file is read) and
  // the physics step listener.
  QXhkNonTransformController::RegisterControllerTypes();
  QXBehaviorNodeRegistration::Register();
  QXhkbAnimationGraphLoadScrapper::Register();
  GraphPhysicsStepListener::Create();
}

void ShutdownAnimationSystem() {
  if (AnimationClipDataSingleton::HasSingleton()) AnimationClipDataSingleton::Destroy();
  if (AnimationSetDataSingleton::HasSingleton()) AnimationSetDataSingleton::Destroy();
  // The races' attack maps came from the set data.
  AttackAnimationArrayMap::ClearCache();
  // The holder withdraws its published pointer itself.
  if (VLTGamebryoSequenceGeneratorHolderSingleton::HasSingleton()) VLTGamebryoSequenceGeneratorHolderSingleton::Destroy();
  // The pointer is cleared before the object is destroyed, so a reader in between finds null and
  // not a dead object. Keep this order here and for the limb IK utility.
  if (VLTFootIkRaycastInterfaceDB::HasSingleton()) {
    QXIFootIkRaycastInterfaceDB::Set(nullptr);
    VLTFootIkRaycastInterfaceDB::Destroy();
  }
  if (QXLimbIKModifierUtility::HasSingleton()) {
    QXILimbIKModifierSingleton::Set(nullptr);
    QXLimbIKModifierUtility::Destroy();
  }
  QXSpeedSamplerDBManager::Destroy();
  if (LimbIKCastRegistry::HasSingleton()) LimbIKCastRegistry::Destroy();
  if (DeferredUpdate::HasSingleton()) DeferredUpdate::Destroy();
  GraphPhysicsStepListener::Destroy();
}

const QXAnimationGraphEvent& GetStartMotionDrivenEvent() { return SharedEvents().m_motionDriven; }
const QXAnimationGraphEvent& GetStartAnimationDrivenEvent() { return SharedEvents().m_animationDriven; }
const QXAnimationGraphEvent& GetStartAllowRotationEvent() { return SharedEvents().m_allowRotation; }

// The clip data is asked by the project file's name without its extension. Folders inside
// projectFile would stay in that key, so the folder belongs in its own argument. On failure out is
// left as it was.
bool FindProjectRootBehavior(const char* folder, const char* projectFile, QXFixedString& out) {
  const std::string file = projectFile != nullptr ? projectFile : "";
  // Without a '.' rfind gives npos, and substr then keeps the whole name.
  const size_t dot = file.rfind('.');
  const QXFixedString project(file.substr(0, dot).c_str());
  QXFixedString root;
  AnimationClipDataSingleton* clipData = AnimationClipDataSingleton::GetSingletonOrNull();
  if (clipData != nullptr && clipData->GetRootBehavior(project, root)) {
    // Folder "Actors\Bear" and root "Bear.hkx" give "Actors\Bear\Bear.hkx"; an empty folder gets
    // no separator, so the result stays relative.
    std::string path = folder != nullptr ? folder : "";
    if (!path.empty() && path.back() != '\\' && path.back() != '/') path += '\\';
    out = (path + root.c_str()).c_str();
    return true;
  }
  ReportWarning(WarningCategory::Animation, "Could not find root behavior for project %s/%s.  Is this set up properly?",
                folder != nullptr ? folder : "", file.c_str());
  return false;
}

// Null counts as an empty path. "Actors\Bear.nif" becomes "Actors\Bear.hkx". Since out is written
// in both cases, a caller may use it even when the answer is false.
bool ReplaceExtensionWithHkx(const char* path, QXFixedString& out) {
  const char* text = path != nullptr ? path : "";
  const char* dot = std::strrchr(text, '.');
  if (dot == nullptr) {
    out = text;
    return false;
  }
  out = (std::string(text, dot) + ".hkx").c_str();
  return true;
}

// A name from the extra data is returned as it stands, without a look at the data folder; only the
// name derived from modelPath has to exist as a file.
bool GetBehaviorGraphFileName(NiAVObject* root, const char* modelPath, QXFixedString& out) {
  // The model's extra data of that class (the model files give it no fixed name).
  if (root != nullptr) {
    for (uint16_t i = 0; i < root->GetExtraDataSize(); ++i) {
      if (auto* graph = NiDynamicCast<QXBehaviorGraphExtraData>(root->GetExtraDataAt(i))) {
        out = graph->GetBehaviorGraphFile().c_str();
        return true;
      }
    }
  }
  if (modelPath == nullptr) return false;
  // The answer is ignored on purpose of the lookup below: a path without an extension is searched
  // for unchanged. From here on out holds the candidate name, even when the function returns
  // false.
  ReplaceExtensionWithHkx(modelPath, out);
  FileFinder* finder = FileFinder::GetCurrent();
  if (finder == nullptr || out.c_str() == nullptr || out.c_str()[0] == '\0') return false;
  // The prefix serves the search only; out stays relative to the meshes folder.
  const std::string meshPath = std::string("Meshes\\") + out.c_str();
  return finder->FindFile(meshPath.c_str(), nullptr, 0, FileFinder::kAllTypes) != FileFinder::kNotFound;
}

// Unlike GetBehaviorGraphFileName, this does not check that the file exists. A form with an empty
// model path gives an empty out and false.
bool GetBehaviorGraphPathForForm(const QRNForm* form, QXFixedString& out) {
  if (form == nullptr) return false;
  if (form->GetFormTypeByte() == kFormTypeNPC_) {
    const auto* npc = dynamic_cast<const QRNNPC*>(form);
    if (npc == nullptr) return false;
    out = npc->GetBehaviorGraphName();
    return out.c_str() != nullptr && out.c_str()[0] != '\0';
  }
  QXString model;
  form->GetModelPath(model);
  return ReplaceExtensionWithHkx(model.c_str(), out);
}

namespace {

// Finds the graph at one index of a manager.
class GraphAtIndexFinder : public QXAnimationGraphManager::GraphVisitor {
 public:
  explicit GraphAtIndexFinder(uint32_t index) : m_index(index) {}
  // Counts the graphs in visiting order and keeps the one whose position equals m_index. An index
  // past the last graph leaves m_graph null, which CollectGraphClipMotionData answers with false.
  uint32_t Visit(QXhkbAnimationGraph* graph) override {
    if (m_seen++ == m_index) m_graph = graph;
    return 1;
  }
  QXhkbAnimationGraph* m_graph = nullptr;

 private:
  uint32_t m_index;
  uint32_t m_seen = 0;
};

// Gamebryo's matrix-to-angles conversion of a rotation (angles about X, Y, Z).
void RootMotionAngles(const NiQuaternion& q, float& ax, float& ay, float& az) {
  NiMatrix3 m;
  q.ToRotation(m);
  const float m21 = m.GetEntry(2, 1);
  const float halfPi = 1.5707963f;
  // Rounding can push the entry slightly beyond 1 or -1, where asin gives NaN, so the ends are set
  // directly. An entry of -0.5 gives an angle of about 0.524, or 30 degrees.
  ax = m21 <= -1.0f ? halfPi : m21 >= 1.0f ? -halfPi : -std::asin(m21);
  if (ax > -halfPi && ax < halfPi) {
    az = std::atan2(m.GetEntry(0, 1), m.GetEntry(1, 1));
    ay = std::atan2(m.GetEntry(2, 0), m.GetEntry(2, 2));
  } else {
    // With X at a quarter turn, Y and Z turn about the same axis and cannot be told apart, so Y is
    // set to 0 and Z carries the turn.
    ay = 0.0f;
    az = std::atan2(m.GetEntry(0, 2), m.GetEntry(0, 0));
    if (ax == halfPi) az = -az;
  }
}

// The rotation those angles describe (the inverse of RootMotionAngles).
NiQuaternion RootMotionRotation(float ax, float ay, float az) {
  // A unit quaternion for a turn about an axis holds the cosine of half the angle and the axis
  // times the sine of that half.
  auto about = [](float angle, float x, float y, float z) {
    const float s = std::sin(angle * 0.5f);
    return NiQuaternion(std::cos(angle * 0.5f), x * s, y * s, z * s);
  };
  // The negated angles and the order Z, X, Y match how RootMotionAngles reads the matrix. Changing
  // a sign or the order in one function alone breaks the round trip.
  return about(-az, 0, 0, 1) * about(-ax, 1, 0, 0) * about(-ay, 0, 1, 0);
}

}  // namespace

bool CollectClipMotionData(QXAnimationGraphManager* manager, int32_t graphIndex,
                           const std::vector<std::string>& eventNames, std::vector<ClipMotionEntry>& out) {
  if (manager == nullptr) return false;
  const uint32_t index = graphIndex < 0 ? manager->GetActiveGraphIndex() : uint32_t(graphIndex);
  GraphAtIndexFinder finder(index);
  manager->VisitGraphs(finder);
  return CollectGraphClipMotionData(finder.m_graph, eventNames, out);
}

// Adds to out without clearing it, so the entries of several calls can be gathered in one list.
// The answer covers this call only.
bool CollectGraphClipMotionData(const QXhkbAnimationGraph* graph, const std::vector<std::string>& eventNames,
                                std::vector<ClipMotionEntry>& out) {
  AnimationClipDataSingleton* clipData = AnimationClipDataSingleton::GetSingletonOrNull();
  if (graph == nullptr || clipData == nullptr) return false;
  // The clip data keeps projects by their file's stem; a graph names its project by path.
  const QXFixedString project(AnimationClipDataSingleton::GetProjectName(graph->GetProjectName().c_str()).c_str());
  std::vector<QXhkbAnimationGraph::ProspectiveClip> clips;
  clips.reserve(10);
  graph->CollectProspectiveClips(eventNames, clips);
  bool appended = false;
  for (const QXhkbAnimationGraph::ProspectiveClip& clip : clips) {
    const AnimationClipRecord* record = nullptr;
    const AnimationBoundAnimRecord* boundAnim = nullptr;
    // A clip without usable data is warned about and skipped; the remaining clips are still
    // collected.
    if (clipData->GetClipData(project, clip.m_clipName, record, boundAnim)) {
      if (record == nullptr || boundAnim == nullptr) {
        ReportWarning(WarningCategory::Animation,
                      "Somehow you found a place where there should have been clip data but there wasn't. (%s, %s)",
                      project.c_str(), clip.m_clipName.c_str());
        continue;
      }
      // The values are matched by position with the fields of ClipMotionEntry. Speed and weight
      // are both floats, so swapping them would still compile.
      out.push_back({record, boundAnim, clip.m_playbackSpeed, clip.m_worldFromModelWeight, clip.m_mirrored});
      appended = true;
    } else {
      ReportWarning(WarningCategory::Animation, "Failed at returning clip data for: (%s, %s)", project.c_str(),
                    clip.m_clipName.c_str());
    }
  }
  return appended;
}

bool CollectClipMotionDataForReference(QRNObjectREFR* reference, const std::vector<std::string>& eventNames,
                                       int32_t graphIndex, std::vector<ClipMotionEntry>& out) {
  // The smart pointer holds the manager for as long as its graphs are being read.
  QXAnimationGraphManagerPtr manager;
  if (reference == nullptr || !reference->GetAnimationGraphManager(manager) || manager == nullptr) return false;
  return CollectClipMotionData(manager.Get(), graphIndex, eventNames, out);
}

// Sums the entries' motion by weight without normalising: moves of 100 and 60 along Y at weight
// 0.5 each give 80, at weight 1 each 160. Both outputs are reset first, so earlier values never
// mix in.
bool EvaluateRootMotion(const std::vector<ClipMotionEntry>& entries, float time, NiPoint3& position,
                        NiQuaternion& rotation) {
  position = NiPoint3(0, 0, 0);
  rotation = NiQuaternion::IDENTITY;
  bool contributed = false;
  for (const ClipMotionEntry& entry : entries) {
    // Written as a negated comparison so that a NaN weight is skipped too.
    if (!(entry.m_weight > 0.0f) || entry.m_boundAnim == nullptr) continue;
    // Playback speed scales the time at which the keys are read: 2 seconds at speed 1.5 reads them
    // at 3.
    const float local = time * entry.m_speed;
    NiPoint3 p(0, 0, 0);
    // Without translation keys p stays zero, and without rotation keys q stays identity; such an
    // entry still counts as contributing.
    if (entry.m_boundAnim->m_translation.GetCount() > 0) entry.m_boundAnim->m_translation.Evaluate(local, p);
    p = p * entry.m_weight;
    if (entry.m_mirrored) p.x = -p.x;
    position = position + p;
    NiQuaternion q = NiQuaternion::IDENTITY;
    if (entry.m_boundAnim->m_rotation.GetCount() > 0) entry.m_boundAnim->m_rotation.Evaluate(local, q);
    float ax = 0, ay = 0, az = 0;
    RootMotionAngles(q, ax, ay, az);
    // Mirroring swaps left and right along X: the X offset changes sign above, and so do the turns
    // about Y and Z, while the turn about X stays.
    if (entry.m_mirrored) {
      az = -az;
      ay = -ay;
    }
    // The weight scales the angles, so a 90 degree turn about Z at weight 0.5 adds 45 degrees.
    // Turns about different axes do not commute, so the order of the entries can change the
    // result.
    rotation = rotation * RootMotionRotation(ax * entry.m_weight, ay * entry.m_weight, az * entry.m_weight);
    contributed = true;
  }
  return contributed;
}

float GetLongestClipDuration(const std::vector<ClipMotionEntry>& entries) {
  float longest = 0.0f;
  for (const ClipMotionEntry& entry : entries) {
    if (entry.m_boundAnim == nullptr) continue;
    // Speeds of zero, below zero or too small to divide by use the plain duration. Otherwise 2
    // seconds at speed 0.5 last 4. Weights are not looked at, so an entry with weight 0 counts as
    // well.
    const float duration = entry.m_speed <= 1.1920929e-7f ? entry.m_boundAnim->m_duration
                                                         : entry.m_boundAnim->m_duration / entry.m_speed;
    longest = std::max(longest, duration);
  }
  return longest;
}

bool ReadBehaviorProjectEvents(const char* projectFile, std::vector<std::string>& out) {
  out.clear();
  if (projectFile == nullptr || projectFile[0] == '\0') return false;
  QXhkbAnimationGraphPtr graph = new QXhkbAnimationGraph(nullptr, false);
  if (!graph->Load(projectFile, false)) return false;
  QXhkbHkxDB::DBData* data = QXhkbHkxDB::GetData(graph->GetProjectEntry().Get());
  const QXhkbHkxDB::ProjectDBData* project = data != nullptr ? data->GetProjectData() : nullptr;
  // The names are copied while the graph is still loaded; after Unload the project pointer is only
  // compared with null. A project without events therefore gives true and an empty list.
  if (project != nullptr) out = project->GetEventNames();
  graph->Unload();
  return project != nullptr;
}
