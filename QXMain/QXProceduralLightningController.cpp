/*
 * Drives a lightning bolt under a scene node from animated values. Update samples the
 * interpolators, and when the generation switch turns on it queues a task that builds the bolt
 * through the tasklet manager. A later Update finds the task done, takes over its shape and arrays
 * and hangs the shape under the node; further updates reshape those arrays in place. m_pTask marks
 * a generation in progress, and its done flag decides when the controller may read the result. The
 * remaining methods stream, compare and clone the settings, not the bolt.
 */
#include "QXMain/QXProceduralLightningController.h"

#include <cstring>

#include "Platform/Gamebryo/NiBlendBoolInterpolator.h"
#include "Platform/Gamebryo/NiBlendFloatInterpolator.h"
#include "Platform/Gamebryo/NiBoolTimelineInterpolator.h"
#include "Platform/Gamebryo/NiCloningProcess.h"
#include "Platform/Gamebryo/NiFloatInterpolator.h"
#include "Platform/Gamebryo/NiGeometry.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiProperty.h"
#include "Platform/Gamebryo/NiStream.h"
#include "QXCore/IAssertionHandler.h"
#include "QXCore/Memory/MemoryContextTracker.h"

const NiRTTI QXProceduralLightningController::ms_RTTI("QXProceduralLightningController",
                                                      &NiInterpController::ms_RTTI);

namespace {

constexpr const char* kSourceFile = "QXMain\\QXProceduralLightningController";
constexpr int kMemoryContextAnimation = 60;
constexpr uint16_t kManagerControlledFlag = 0x20;
constexpr float kLowestFloat = -3.402823466e38f;

// The position in this table is the interpolator index, also used for m_aspInterpolators, so the
// names must stay in the order of the index constants.
constexpr const char* kInterpolatorNames[QXProceduralLightningController::INTERPOLATOR_COUNT] = {
    "Generation", "Mutation", "Subdivision", "NumBranches", "NumBranchesVar", "Length", "LengthVar", "Width",
    "ArcOffset"};

// The target's first child as a geometry, or null.
NiGeometry* GetTemplateGeometry(NiNode* node) {
  if (!node || node->GetArrayCount() == 0) return nullptr;
  NiAVObject* child = node->GetAt(0);
  return child ? child->IsGeometry() : nullptr;
}

// The property must not be null; InstallShape checks that first. Each call has a cloning process
// of its own, so nothing is shared between the two clones it makes.
NiProperty* CloneProperty(NiProperty* property) {
  NiCloningProcess process;
  return static_cast<NiProperty*>(property->CreateClone(process));
}

}  // namespace

// --- QXProceduralLightningTask ----------------------------------------------

QXProceduralLightningTask::QXProceduralLightningTask(const LightningShape& shape, const LightningParams& params)
    : m_kShape(shape), m_kParams(params) {}

// Once the controller has taken the result, the owns flag is clear and ResetGeometry leaves the
// arrays alone. A task dropped before that still owns them and frees them here.
QXProceduralLightningTask::~QXProceduralLightningTask() {
  m_spShape = nullptr;
  m_kGeometry.m_kBranches.Clear(true);
  QXProceduralGeometry::ResetGeometry(m_kGeometry);
}

// Failure is reported only by the shape staying null; Update tests for that after the done flag
// and discards the task.
void QXProceduralLightningTask::Run() {
  MemoryContextTracker tracker(kMemoryContextAnimation, false, __FILE__, __LINE__);
  if (!QXProceduralGeometry::CreateGeometry(m_kShape, m_kGeometry)) return;
  QXProceduralGeometry::UpdateGeometry(m_kParams, m_kGeometry);
  m_spShape = QXProceduralGeometry::CreateTriShape(m_kGeometry);
}

// The release store makes the writes of Run visible to a thread that reads the flag with acquire
// order and finds it set. It must therefore come after Run.
void QXProceduralLightningTask::Finish() { m_bDone.store(true, std::memory_order_release); }

// --- QXProceduralLightningController ----------------------------------------

NiObject* QXProceduralLightningController::CreateObject() {
  MemoryContextTracker tracker(kMemoryContextAnimation, false, __FILE__, __LINE__);
  return new QXProceduralLightningController;
}

// The group goes before the task, because a tasklet in that group works on the task's data.
QXProceduralLightningController::~QXProceduralLightningController() {
  if (m_pTaskletGroup) QXTaskletManager::GetSingleton()->DestroyTaskletGroup(&m_pTaskletGroup, true);
  delete m_pTask;
  m_pTask = nullptr;
  for (NiInterpolatorPtr& interpolator : m_aspInterpolators) interpolator = nullptr;
  m_spTemplateShaderProperty = nullptr;
  m_kGeometry.m_kBranches.Clear(true);
  QXProceduralGeometry::ResetGeometry(m_kGeometry);
  m_spShape = nullptr;
}

bool QXProceduralLightningController::TargetIsRequiredType() const {
  NiObjectNET* target = GetTarget();
  return target && target->IsNode();
}

const char* QXProceduralLightningController::GetInterpolatorID(uint16_t index) {
  return index < INTERPOLATOR_COUNT ? kInterpolatorNames[index] : nullptr;
}

// Whole names are compared, with case: "Width" gives 7, "width" gives INVALID_INDEX, as does null.
uint16_t QXProceduralLightningController::GetInterpolatorIndex(const char* id) const {
  uint16_t found = INVALID_INDEX;
  if (!id) return found;
  for (uint16_t i = 0; i < INTERPOLATOR_COUNT; ++i) {
    if (std::strcmp(id, kInterpolatorNames[i]) == 0) found = i;
  }
  return found;
}

uint16_t QXProceduralLightningController::GetInterpolatorIndex(const NiFixedString& id) const {
  return GetInterpolatorIndex(id.c_str());
}

NiInterpolator* QXProceduralLightningController::GetInterpolator(uint16_t index) const {
  return index < INTERPOLATOR_COUNT ? static_cast<NiInterpolator*>(m_aspInterpolators[index]) : nullptr;
}

void QXProceduralLightningController::SetInterpolator(NiInterpolator* interpolator, uint16_t index) {
  if (index < INTERPOLATOR_COUNT) m_aspInterpolators[index] = interpolator;
}

// The two switches, at indices up to MUTATION, need exactly a NiBoolTimelineInterpolator and
// refuse derived classes. The float channels accept any kind of NiFloatInterpolator.
bool QXProceduralLightningController::InterpolatorIsCorrectType(NiInterpolator* interpolator,
                                                                uint16_t index) const {
  if (!interpolator || index >= INTERPOLATOR_COUNT) return false;
  if (index <= MUTATION) return interpolator->IsExactKindOf(&NiBoolTimelineInterpolator::ms_RTTI);
  return interpolator->IsKindOf(&NiFloatInterpolator::ms_RTTI);
}

NiInterpolator* QXProceduralLightningController::CreatePoseInterpolator(uint16_t) { return nullptr; }

NiInterpolator* QXProceduralLightningController::CreateBlendInterpolator(uint16_t index, bool managerControlled,
                                                                        float weightThreshold) const {
  if (index <= MUTATION) return new NiBlendBoolInterpolator(managerControlled, weightThreshold);
  if (index < INTERPOLATOR_COUNT) return new NiBlendFloatInterpolator(managerControlled, weightThreshold);
  return nullptr;
}

// A missing or failing interpolator reads as off, so without a Generation interpolator no bolt is
// ever started.
bool QXProceduralLightningController::ReadBool(uint16_t index, float time, NiObjectNET* target) const {
  bool value = false;
  NiInterpolator* interpolator = m_aspInterpolators[index];
  if (!interpolator || !interpolator->Update(time, target, value)) return false;
  return value;
}

// Without an interpolator the value stays as it was. ReadFloatParams can therefore ignore the
// result: a channel that is not animated keeps the setting from the stream.
bool QXProceduralLightningController::ReadFloat(uint16_t index, float time, NiObjectNET* target,
                                                float& value) const {
  NiInterpolator* interpolator = m_aspInterpolators[index];
  return interpolator && interpolator->Update(time, target, value);
}

void QXProceduralLightningController::ReadFloatParams(float time, NiObjectNET* target) {
  ReadFloat(LENGTH, time, target, m_kParams.m_fLength);
  ReadFloat(LENGTH_VAR, time, target, m_kParams.m_fLengthVariance);
  ReadFloat(WIDTH, time, target, m_kParams.m_fWidth);
  ReadFloat(ARC_OFFSET, time, target, m_kParams.m_fArcOffset);
}

// Needs m_spShape to be set and the previous bolt to be detached. The listeners are told last,
// when the shape has its properties and hangs under the updated node. If the template lacks either
// property, the bolt is attached without both.
void QXProceduralLightningController::InstallShape(NiNode* node) {
  // Properties cloned from the template geometry.
  NiGeometry* templateGeometry = GetTemplateGeometry(node);
  NiProperty* shader = templateGeometry ? templateGeometry->GetProperty(NiProperty::SHADE) : nullptr;
  NiProperty* alpha = templateGeometry ? templateGeometry->GetProperty(NiProperty::ALPHA) : nullptr;
  if (!shader || !alpha) {
    ReportAssertionFailure(kSourceFile, __LINE__, "Geometry should always have a shader and alpha property");
  } else {
    m_spShape->AttachProperty(CloneProperty(shader));
    m_spShape->AttachProperty(CloneProperty(alpha));
  }
  // Attach, update, tell the listeners.
  node->AttachChild(m_spShape);
  node->UpdateDownwardPass(0.0f, false, 0);
  m_kShapeListeners.SendEvent(m_spShape);
}

void QXProceduralLightningController::Update(float time) {
  MemoryContextTracker tracker(kMemoryContextAnimation, false, __FILE__, __LINE__);
  // Time and target.
  if (m_uFlags & kManagerControlledFlag) m_fScaledTime = kLowestFloat;
  NiObjectNET* target = GetTarget();
  NiNode* node = target ? target->IsNode() : nullptr;
  if (DontDoUpdate(time) || !node) return;
  const float scaled = m_fScaledTime;

  // The two switches.
  const bool generation = ReadBool(GENERATION, scaled, target);
  const bool mutation = ReadBool(MUTATION, scaled, target);

  if (generation) {
    // Take a finished generation.
    if (m_pTask && m_pTask->IsDone()) {
      if (m_pTask->GetShape()) {
        // Has to happen before m_spShape is replaced, or the node would keep the old bolt with
        // nothing here left to detach it by.
        if (m_spShape) node->DetachChild(m_spShape);
        m_spShape = m_pTask->GetShape();
        m_kGeometry.m_kBranches.Clear(true);
        QXProceduralGeometry::ResetGeometry(m_kGeometry);
        // Assignment shares the arrays and does not free old ones, hence the reset before it. The
        // owns flag of the task's record must then be cleared before the delete, whose destructor
        // would otherwise free the arrays just taken over.
        m_kGeometry = m_pTask->GetGeometry();
        // The arrays now belong to this controller's record.
        m_pTask->GetGeometry().m_bOwnsArrays = false;
        delete m_pTask;
        m_pTask = nullptr;
        InstallShape(node);
      } else {
        // The build failed. Removing the task lets the next rising edge start another, since
        // StartGeneration refuses while m_pTask is set.
        delete m_pTask;
        m_pTask = nullptr;
      }
    }
  } else {
    // Generation off: the bolt goes.
    if (m_spShape) {
      node->DetachChild(m_spShape);
      m_spShape = nullptr;
    }
    // A task may still be in use while the group is busy, so it is kept and this test runs again
    // at the next update. If generation comes back on first, its result is taken after all.
    if (m_pTask && (!m_pTaskletGroup || m_pTaskletGroup->IsIdle())) {
      delete m_pTask;
      m_pTask = nullptr;
    }
  }

  if (generation && !m_bPreviousGeneration) {
    // Rising edge: a new generation.
    float value = 0.0f;
    // The cast drops the fraction, so 4.9 gives 4; the value must fit 16 bits. CreateGeometry
    // later refuses a subdivision of 0 or above 12, and then no bolt appears.
    if (ReadFloat(SUBDIVISION, scaled, target, value)) m_kShape.m_usSubdivision = static_cast<uint16_t>(value);
    if (ReadFloat(NUM_BRANCHES, scaled, target, value)) m_kShape.m_usBranchCount = static_cast<uint16_t>(value);
    if (ReadFloat(NUM_BRANCHES_VAR, scaled, target, value)) {
      m_kShape.m_usBranchCountVariance = static_cast<uint16_t>(value);
    }
    ReadFloatParams(scaled, target);
    StartGeneration();
  } else if (mutation != m_bPreviousMutation && m_spShape) {
    // Re-shape in place.
    ReadFloatParams(scaled, target);
    // Either edge of the mutation switch leads here. Subdivision and branch counts are not read
    // again, because the rebuilt vertices must match the tree and the vertex count of the existing
    // shape.
    m_kParams.m_bRegenerate = true;
    QXProceduralGeometry::UpdateGeometry(m_kParams, m_kGeometry);
    QXProceduralGeometry::CopyPositionsToShape(m_kGeometry, m_spShape);
    m_kShapeListeners.SendEvent(m_spShape);
  } else if (m_kParams.m_bRescaleInPlace && m_spShape) {
    // Rescale in place by the change of the arc offset.
    const float oldArcOffset = m_kParams.m_fArcOffset;
    ReadFloatParams(scaled, target);
    // The arc offset has just been overwritten, so the ratio is taken against the previous update:
    // 2 to 3 gives 1.5, then 3 to 6 gives 2, together the factor 3 from 2 to 6. An old value of 0
    // gives no ratio; the bolt is left as it is and the new value becomes the base.
    if (oldArcOffset != 0.0f) {
      m_kParams.m_bRegenerate = false;
      m_kParams.m_fSpreadScale = m_kParams.m_fArcOffset / oldArcOffset;
      if (NiGeometryData* data = m_spShape->GetModelData()) m_kGeometry.m_kBound = data->GetBound();
      QXProceduralGeometry::UpdateGeometry(m_kParams, m_kGeometry);
      QXProceduralGeometry::CopyPositionsToShape(m_kGeometry, m_spShape);
      // Only this rescale keeps the old bolt: later bolts are built anew.
      m_kParams.m_bRegenerate = true;
    }
  }

  // The early return above leaves both values untouched, so a switch that changed during skipped
  // updates still counts as an edge at the next full one.
  m_bPreviousGeneration = generation;
  m_bPreviousMutation = mutation;
}

void QXProceduralLightningController::StartGeneration() {
  QXTaskletManager* manager = QXTaskletManager::GetSingleton();
  // The group, the first time.
  if (!m_pTaskletGroup && !manager->CreateTaskletGroup(&m_pTaskletGroup)) return;
  // One generation at a time.
  if (m_pTask) return;
  // Queue the task: a new bolt is always built from new random values.
  m_kParams.m_bRegenerate = true;
  m_pTask = new QXProceduralLightningTask(m_kShape, m_kParams);
  // One m_kTasklet serves all generations, so it may be pointed at a new task only when none is
  // pending, which the m_pTask test ensures.
  m_kTasklet.SetData(m_pTask);
  manager->BeginTaskletGroup(m_pTaskletGroup);
  if (!manager->AddTasklet(m_pTaskletGroup, &m_kTasklet, false)) {
    // A task that was not accepted will never report done, and keeping it would block later
    // generations. The group is ended either way, to match the begin.
    delete m_pTask;
    m_pTask = nullptr;
  }
  manager->EndTaskletGroup(m_pTaskletGroup);
}

// --- Stream -------------------------------------------------------------------

void QXProceduralLightningController::LoadBinary(NiStream& stream) {
  NiInterpController::LoadBinary(stream);
  // Only link IDs are read here; LinkObject resolves them in the same order, interpolators first
  // and the shader property last. The field order must equal that of SaveBinary. Spread scale and
  // regenerate flag are not streamed.
  for (uint16_t i = 0; i < INTERPOLATOR_COUNT; ++i) stream.ReadLinkID();
  stream.Read(m_kShape.m_usSubdivision);
  stream.Read(m_kShape.m_usBranchCount);
  stream.Read(m_kShape.m_usBranchCountVariance);
  stream.Read(m_kParams.m_fLength);
  stream.Read(m_kParams.m_fLengthVariance);
  stream.Read(m_kParams.m_fWidth);
  stream.Read(m_kParams.m_fChildWidthFactor);
  stream.Read(m_kParams.m_fArcOffset);
  stream.Read(m_kParams.m_bFadeMainBolt);
  stream.Read(m_kParams.m_bFadeChildBranches);
  stream.Read(m_kParams.m_bRescaleInPlace);
  stream.ReadLinkID();
}

void QXProceduralLightningController::LinkObject(NiStream& stream) {
  NiInterpController::LinkObject(stream);
  for (uint16_t i = 0; i < INTERPOLATOR_COUNT; ++i) {
    SetInterpolator(stream.GetObjectFromLinkIDAs<NiInterpolator>(), i);
  }
  m_spTemplateShaderProperty = stream.GetObjectFromLinkID();
}

bool QXProceduralLightningController::RegisterStreamables(NiStream& stream) {
  const bool registered = NiInterpController::RegisterStreamables(stream);
  if (!registered) return false;
  for (NiInterpolatorPtr& interpolator : m_aspInterpolators) {
    if (interpolator) interpolator->RegisterStreamables(stream);
  }
  if (m_spTemplateShaderProperty) m_spTemplateShaderProperty->RegisterStreamables(stream);
  return registered;
}

void QXProceduralLightningController::SaveBinary(NiStream& stream) {
  NiInterpController::SaveBinary(stream);
  // Empty slots are written too, because loading expects exactly INTERPOLATOR_COUNT links.
  for (NiInterpolatorPtr& interpolator : m_aspInterpolators) stream.SaveLinkID(interpolator);
  stream.Write(m_kShape.m_usSubdivision);
  stream.Write(m_kShape.m_usBranchCount);
  stream.Write(m_kShape.m_usBranchCountVariance);
  stream.Write(m_kParams.m_fLength);
  stream.Write(m_kParams.m_fLengthVariance);
  stream.Write(m_kParams.m_fWidth);
  stream.Write(m_kParams.m_fChildWidthFactor);
  stream.Write(m_kParams.m_fArcOffset);
  stream.Write(m_kParams.m_bFadeMainBolt);
  stream.Write(m_kParams.m_bFadeChildBranches);
  stream.Write(m_kParams.m_bRescaleInPlace);
  stream.SaveLinkID(m_spTemplateShaderProperty);
}

bool QXProceduralLightningController::IsEqual(NiObject* other) {
  if (!NiInterpController::IsEqual(other)) return false;
  auto* controller = static_cast<QXProceduralLightningController*>(other);
  for (uint16_t i = 0; i < INTERPOLATOR_COUNT; ++i) {
    // Interpolators are compared by identity, whereas the shader property at the end is compared
    // by content; there two nulls are equal and a single null is not.
    if (m_aspInterpolators[i] != controller->m_aspInterpolators[i]) return false;
  }
  const LightningShape& a = m_kShape;
  const LightningShape& b = controller->m_kShape;
  const LightningParams& p = m_kParams;
  const LightningParams& q = controller->m_kParams;
  if (a.m_usSubdivision != b.m_usSubdivision || a.m_usBranchCount != b.m_usBranchCount ||
      a.m_usBranchCountVariance != b.m_usBranchCountVariance) {
    return false;
  }
  if (p.m_fLength != q.m_fLength || p.m_fLengthVariance != q.m_fLengthVariance || p.m_fWidth != q.m_fWidth ||
      p.m_fChildWidthFactor != q.m_fChildWidthFactor || p.m_fArcOffset != q.m_fArcOffset ||
      p.m_bFadeMainBolt != q.m_bFadeMainBolt || p.m_bFadeChildBranches != q.m_bFadeChildBranches) {
    return false;
  }
  NiObject* mine = m_spTemplateShaderProperty;
  NiObject* theirs = controller->m_spTemplateShaderProperty;
  if (!mine || !theirs) return mine == theirs;
  return mine->IsEqual(theirs);
}

void QXProceduralLightningController::GetViewerStrings(NiViewerStringsArray* strings) {
  NiInterpController::GetViewerStrings(strings);
  if (strings) strings->push_back(NiFormatViewerString("--- %s ---", ms_RTTI.GetName()));
}

NiObject* QXProceduralLightningController::CreateClone(NiCloningProcess& process) {
  MemoryContextTracker tracker(kMemoryContextAnimation, false, __FILE__, __LINE__);
  // The copy gets settings and interpolators but no shape, task or arrays, so it builds its own
  // bolt at its first rising edge. Its shader property is filled in by ProcessClone.
  auto* clone = new QXProceduralLightningController;
  NiInterpController::CopyMembers(clone, process);
  for (uint16_t i = 0; i < INTERPOLATOR_COUNT; ++i) {
    if (m_aspInterpolators[i]) {
      clone->SetInterpolator(static_cast<NiInterpolator*>(m_aspInterpolators[i]->CreateClone(process)), i);
    }
  }
  clone->m_kShape = m_kShape;
  clone->m_kParams = m_kParams;
  return clone;
}

void QXProceduralLightningController::ProcessClone(NiCloningProcess& process) {
  NiInterpController::ProcessClone(process);
  for (NiInterpolatorPtr& interpolator : m_aspInterpolators) {
    if (interpolator) interpolator->ProcessClone(process);
  }
  // Runs on the source object and looks up its copy. The shader property comes from the template
  // under this controller's own target; a copy without a target gets none.
  auto* clone = static_cast<QXProceduralLightningController*>(process.FindClone(this));
  if (!clone || !clone->GetTarget()) return;
  NiObjectNET* target = GetTarget();
  NiGeometry* templateGeometry = GetTemplateGeometry(target ? target->IsNode() : nullptr);
  if (templateGeometry) clone->m_spTemplateShaderProperty = templateGeometry->GetProperty(NiProperty::SHADE);
}
