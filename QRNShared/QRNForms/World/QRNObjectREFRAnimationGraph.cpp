// A reference as the holder of its 3D's animation graphs: the graph manager
// in its extra data, the graph files its model names, and the graphs' set-up
// when the 3D is loaded and their release when it goes.

#include "Platform/Gamebryo/NiNode.h"
#include "QRNShared/Animation/AnimationSystemUtils.h"
#include "QRNShared/Animation/QueuedReferenceAnimationTask.h"
#include "QRNShared/Animation/LimbIKCastRegistry.h"
#include "QRNShared/Animation/VLTFootIkRaycastInterfaceDB.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QXAnimation/QXhkbGraphUpdateJobs.h"
#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXMain/MatrixToAngles.h"
#include "QXMain/MessageHandler.h"

#include <cmath>

namespace {

constexpr uint32_t kAnimationMemoryContext = 55;

// The base types whose own model path names a behaviour graph file.
bool BaseModelNamesGraph(const QRNForm* base) {
  if (base == nullptr) return false;
  switch (base->GetFormType()) {
    case kFormTypeACTI:
    case kFormTypeCONT:
    case kFormTypeDOOR:
    case kFormTypeMSTT:
    case kFormTypePROJ:
    case kFormTypeHAZD:
      return true;
    default:
      return false;
  }
}

// Takes the reference off every graph's event and transform-delta sources.
class SinkRemover : public QXAnimationGraphManager::GraphVisitor {
 public:
  explicit SinkRemover(QRNObjectREFR* reference) : m_reference(reference) {}
  uint32_t Visit(QXhkbAnimationGraph* graph) override {
    graph->UnregisterSink(static_cast<QXTEventSink<QXAnimationGraphEvent>*>(m_reference));
    graph->GetTransformDeltaSource().UnregisterSink(m_reference);
    return 1;
  }

 private:
  QRNObjectREFR* m_reference;
};

// Puts each graph's character where its target stands.
class CharacterPlacer : public QXAnimationGraphManager::GraphVisitor {
 public:
  uint32_t Visit(QXhkbAnimationGraph* graph) override {
    graph->PlaceCharacterAtTarget();
    return 1;
  }
};

// Steps each graph by one frame, at once or in the frame's batch.
class FrameStepper : public QXAnimationGraphManager::GraphVisitor {
 public:
  // Distance LOD without a camera updates every mapped bone.
  FrameStepper(float seconds, QXhkbGraphUpdateJobs* jobs) : m_jobs(jobs) {
    m_step.m_timeDelta = seconds;
    m_step.m_useDistanceLOD = true;
  }
  uint32_t Visit(QXhkbAnimationGraph* graph) override {
    if (!graph->IsActive()) return 1;
    if (m_jobs != nullptr) {
      m_jobs->Add(graph, m_step);
    } else {
      graph->Update(m_step, nullptr);
    }
    return 1;
  }

 private:
  QXhkbAnimationGraph::UpdateData m_step;
  QXhkbGraphUpdateJobs* m_jobs;
};

}  // namespace

bool QRNObjectREFR::GetAnimationGraphManager(QXAnimationGraphManagerPtr& out) const {
  return m_extraData->GetAnimGraphManager(out);
}

bool QRNObjectREFR::SetAnimationGraphManager(const QXAnimationGraphManagerPtr& manager) {
  QXAnimationGraphManagerPtr old;
  if (m_extraData->GetAnimGraphManager(old) && old.Get() != manager.Get()) {
    SinkRemover remover(this);
    old->VisitGraphs(remover);
  }
  if (manager == nullptr) {
    m_extraData->RemoveExtra(kExtraAnimGraphManager);
  } else {
    m_extraData->SetAnimGraphManager(manager);
  }
  return true;
}

bool QRNObjectREFR::PopulateGraphNodesToTarget(NodeArray& targets) {
  NiAVObject* root = Get3D();
  if (root == nullptr) return false;
  targets.Add(root);
  return true;
}

bool QRNObjectREFR::ConstructAnimationGraph(QXhkbAnimationGraphPtr& out) {
  out = new QXhkbAnimationGraph(this, false);
  return out != nullptr;
}

bool QRNObjectREFR::SetupAnimEventSinks(QXhkbAnimationGraph* graph) {
  if (graph == nullptr) return false;
  graph->AddEventSink(this);
  graph->GetTransformDeltaSource().AddEventSink(this);
  return true;
}

void QRNObjectREFR::OnAnimationGraphInitFailed() {
  ReportWarning(WarningCategory::Animation,
                "Failed initializing behavior graph on '%s' (%08X).  If no more specific warnings, could not find "
                "project file.",
                GetFormEditorID(), GetFormID());
}

void QRNObjectREFR::PostChangeAnimationGraphManager(const bool* attach, QXhkbAnimationGraph* graph) {
  // Reports when the database was never created.
  VLTFootIkRaycastInterfaceDB* database = VLTFootIkRaycastInterfaceDB::GetSingleton();
  if (database == nullptr || graph == nullptr) return;
  if (attach != nullptr && *attach) {
    QXPointerHandle<QRNObjectREFR> handle;
    GetHandle(handle);
    database->RegisterGraph(graph, handle.GetValue());
  } else {
    database->UnregisterGraph(graph);
    // The limb IK cast objects serving this reference go with its graphs.
    if (LimbIKCastRegistry* registry = LimbIKCastRegistry::GetSingletonOrNull()) {
      QXPointerHandle<QRNObjectREFR> handle;
      GetHandle(handle);
      registry->ReleaseForReference(handle.GetValue());
    }
  }
}

QXEventResult QRNObjectREFR::ProcessEvent(const QXAnimationGraphEvent* /*event*/,
                                          QXTEventSource<QXAnimationGraphEvent>* /*source*/) {
  return QXEventResult::Continue;
}

QXEventResult QRNObjectREFR::ProcessEvent(const QXTransformDeltaEvent* event,
                                          QXTEventSource<QXTransformDeltaEvent>* /*source*/) {
  if (event == nullptr) return QXEventResult::Continue;
  bool finite = true;
  bool turned = false;
  NiMatrix3 rotation;
  for (int r = 0; r < 3; ++r) {
    for (int k = 0; k < 3; ++k) {
      const float value = event->m_rotation[r][k];
      finite = finite && std::isfinite(value);
      turned = turned || std::fabs(value - (r == k ? 1.0f : 0.0f)) > 1e-6f;
      rotation.SetEntry(r, k, value);
    }
  }
  const float* t = event->m_translation;
  finite = finite && std::isfinite(t[0]) && std::isfinite(t[1]) && std::isfinite(t[2]);
  if (!finite) return QXEventResult::Continue;
  // The character's new rotation is its old one times the delta.
  if (turned) {
    NiPoint3 angles;
    MatrixToAngles(GetRotationMatrix() * rotation, angles);
    SetAngle({angles.x, angles.y, angles.z});
  }
  if (t[0] != 0.0f || t[1] != 0.0f || t[2] != 0.0f) {
    SetPosition({m_position.x + t[0], m_position.y + t[1], m_position.z + t[2]});
    QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
    if (handler == nullptr || !handler->IsLoadingFiles()) UpdateCellForPosition();
  }
  return QXEventResult::Continue;
}

void QRNObjectREFR::PlaceAnimationGraphCharacters() {
  NiAVObject* root = Get3D();
  QXAnimationGraphManagerPtr manager;
  if (root == nullptr || !GetAnimationGraphManager(manager)) return;
  root->UpdateWorldData();
  CharacterPlacer placer;
  manager->VisitGraphs(placer);
}

bool QRNObjectREFR::CollectGraphFiles(NiAVObject* node, PathArray& paths) {
  if (node == nullptr) return false;
  QXString modelPath;
  const bool fromBase = BaseModelNamesGraph(m_baseObject);
  if (fromBase) m_baseObject->GetModelPath(modelPath);
  QXFixedString file;
  if (!GetBehaviorGraphFileName(node, fromBase ? modelPath.c_str() : nullptr, file)) return false;
  paths.Add(QXString(file.c_str()));
  return true;
}

void QRNObjectREFR::SetupAnimationGraph() {
  NiAVObject* root = Get3D();
  if (IsDeleted() || NiDynamicCast<NiNode>(root) == nullptr) return;
  if (!HasAnimationGraphManager()) {
    MemoryContextTracker context(kAnimationMemoryContext, true, __FILE__, __LINE__);
    PathArray paths(2);
    if (CollectGraphFiles(root, paths)) {
      // The reference's loading task makes the manager at once; the project's
      // files load on demand while the graphs are built.
      AnimationSystemUtils::QueuedReferenceAnimationTask task(this, paths.GetData(), paths.GetSize(), 3);
      task.CreateGraphManagerNow();
    }
  }
  // Without a manager the 3D's own controllers start.
  if (!HasAnimationGraphManager()) {
    Finish3D(root);
    return;
  }
  // The graphs' characters start where the 3D stands: a new 3D has its
  // placement only in its local transform yet.
  root->UpdateWorldData();
  SetupAnimationGraphTargets();
  if (!HasNPCBase()) root->Update(0.0f, 0);
  // A 3D whose collision is already in the world: the ragdolls join it now.
  PlaceGraphRagdolls(true);
}

void QRNObjectREFR::UnloadAnimationGraphs() {
  QXAnimationGraphManagerPtr manager;
  if (!GetAnimationGraphManager(manager)) return;
  PlaceGraphRagdolls(false);
  ResetAnimationGraphManager();
  // Only this pointer should be left.
  if (HasNPCBase() && manager->GetRefCount() > 1) {
    ReportWarning(WarningCategory::Animation,
                  "We are not going to delete the graph manager and may have dangling references to Actors (because "
                  "of channels, if this was an actor).");
  }
}

void QRNObjectREFR::UpdateAnimationGraphs(float seconds, QXhkbGraphUpdateJobs* jobs) {
  if (!std::isfinite(seconds) || seconds < 0.0f) return;
  QXAnimationGraphManagerPtr manager;
  if (!GetAnimationGraphManager(manager) || Get3D() == nullptr) return;
  FrameStepper stepper(seconds, jobs);
  manager->VisitGraphs(stepper);
}
