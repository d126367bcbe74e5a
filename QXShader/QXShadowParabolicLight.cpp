/*
 * Keeps one or two hemisphere records in step through culling, drawing and release. The
 * constructor fixes their cameras, viewports and group flags and gives them one culling process.
 * In a frame, UpdateShadowCameras comes first, because it sets the scene node that
 * AccumulateShadowMaps uses as the task's root; RenderShadowMaps then draws each record through
 * the base class. The accumulating and drawing passes must count the same stages from the same
 * index. In a dual light both records can refer to one borrowed map, and that second reference is
 * dropped before the base class releases anything.
 */
#include "QXShader/QXShadowParabolicLight.h"

#include <atomic>

#include "Platform/Gamebryo/NiFrustumPlanes.h"
#include "QXMain/QXMultiBoundSphere.h"
#include "QXMain/QXParabolicCullingProcess.h"
#include "QXShader/MTRenderingSystem.h"
#include "QXShader/DebugTextureViewer.h"
#include "QXShader/QXShaderManager.h"
#include "QXShader/QXTextureManager.h"
#include "QXShader/ShadowSceneNode.h"

namespace {

// Render thread only; atomics keep the shader's reads well defined.
std::atomic<float> s_paraboloidRadius{-1.0f};
// These two values are shared by all lights, so one hemisphere is drawn at a time, with its values
// set just before.
std::atomic<float> s_paraboloidSign{1.0f};

// A unit box: left, right, top, bottom, near, far. BuildProjection turns it into the identity (2 /
// 2 = 1, offsets 0, depth 1 / 1), so a parabolic record's texture matrix is just its view matrix.
const NiFrustum kParaboloidFrustum(-1.0f, 1.0f, 1.0f, -1.0f, 0.0f, 1.0f, true);

}  // namespace

QXShadowParabolicLight::QXShadowParabolicLight(bool bothHemispheres) {
  SetShadowMapCount(bothHemispheres ? 2 : 1);
  const int32_t a = QXTextureManager::GetShadowMapSize();
  const uint32_t count = GetShadowMapCount();
  for (uint32_t i = 0; i < count; ++i) {
    ShadowMapData& record = GetShadowMapData(i);
    record.m_spCamera = new NiCamera;
    record.m_spAccumulator = new QXShaderAccumulator(99, 1);
    record.m_spAccumulator->SetRenderMode(kRenderMode);
    record.m_spCamera->SetViewFrustum(kParaboloidFrustum);
    // The blur flag goes on the last record, because a shared map isn't complete until then.
    record.m_bBlur = (i + 1 == count) && QXShaderManager::GetShadowFilter() == 5;
  }
  if (bothHemispheres) {
    // Front hemisphere in the upper half, back in the lower, one group.
    GetShadowMapData(0).m_kViewport = NiRect<int32_t>(0, a, a, a / 2);
    // The two flags join the records into one group: it begins and clears with record 0 and ends
    // after record 1. A second begin would wipe the front half.
    GetShadowMapData(0).m_bEndsGroup = false;
    GetShadowMapData(1).m_kViewport = NiRect<int32_t>(0, a, a / 2, 0);
    GetShadowMapData(1).m_bBeginsGroup = false;
  } else {
    GetShadowMapData(0).m_kViewport = NiRect<int32_t>(0, a, a, 0);
  }
  for (uint32_t i = 0; i < count; ++i) {
    ShadowMapData& record = GetShadowMapData(i);
    const float size = float(a);
    // The camera takes the same rectangle as fractions of the map. With a = 1024, record 0 of a
    // dual light gets 0, 1, 1 and 0.5.
    record.m_spCamera->SetViewPort(NiRect<float>(float(record.m_kViewport.m_left) / size,
                                                 float(record.m_kViewport.m_right) / size,
                                                 float(record.m_kViewport.m_top) / size,
                                                 float(record.m_kViewport.m_bottom) / size));
  }
  NiPointer<QXParabolicCullingProcess> process = new QXParabolicCullingProcess;
  process->SetTaskFlag(1);
  // One process serves both hemispheres, and record 0's camera stands for the two of them.
  process->SetCamera(GetShadowMapData(0).m_spCamera, 0.0f, false);
  SetCullingProcess(process);
  for (uint32_t i = 0; i < count; ++i) GetShadowMapData(i).m_spCullingProcess = process;
}

QXShadowParabolicLight::~QXShadowParabolicLight() { DropSharedShadowMap(); }

// A borrowed target is lent once, so it may be returned once. A second return would no longer find
// it in the lent list and would give a warning.
void QXShadowParabolicLight::DropSharedShadowMap() {
  // Only a reference to record 0's map is shared; a map record 1 had to
  // borrow itself goes back to the pool with the others.
  if (IsDualParabolic() && GetShadowMapData(1).m_spShadowMap == GetShadowMapData(0).m_spShadowMap) {
    GetShadowMapData(1).m_spShadowMap = nullptr;
  }
}

void QXShadowParabolicLight::ReleaseShadowMaps() {
  // This must come before the base class's release, which would otherwise meet the same map in
  // both records.
  DropSharedShadowMap();
  QXShadowLight::ReleaseShadowMaps();
}

// Queues one culling task however many hemispheres there are, with the back accumulator travelling
// beside the front one. Both accumulators must exist, and the process, when there is one, is told
// about each of them.
void QXShadowParabolicLight::AccumulateShadowMaps(uint32_t& taskIndex) {
  const bool dual = IsDualParabolic();
  ShadowMapData& front = GetShadowMapData(0);
  front.m_spAccumulator->ResetStatistics();
  if (dual) GetShadowMapData(1).m_spAccumulator->ResetStatistics();
  front.m_spAccumulator->SetShadowAccumArguments(taskIndex + 1, GetAccumulationBit(taskIndex));
  QXParabolicCullingProcess* process = GetCullingProcess();
  if (process != nullptr) {
    process->SetAccumulator(front.m_spAccumulator);
    if (dual) process->SetBackAccumulator(GetShadowMapData(1).m_spAccumulator);
  }
  MTRenderingTask task;
  task.Initialize();
  task.m_spCamera = front.m_spCamera;
  task.m_spAccumulator = front.m_spAccumulator;
  task.m_ucCullMode = IsPortalStrict() ? 4 : 3;
  task.m_bParabolic = true;
  // The radius is cut to a whole number: 512.7 is passed as 512.
  task.m_iParabolicParameter = int32_t(GetRadius());
  task.m_uiCullValue = 1;
  task.m_spSceneRoot = front.m_spAccumulator->m_pShadowSceneNode;
  if (dual) task.m_spParabolicObject = GetShadowMapData(1).m_spAccumulator.operator QXShaderAccumulator*();
  MTRenderingSystem& system = MTRenderingSystem::Get();
  system.AddTask(taskIndex + kFirstShadowStage, task);
  system.SetStage(0, taskIndex + kFirstShadowStage);
  ++taskIndex;
  // RenderShadowMap waits on one stage per record, so the second stage has to be raised too,
  // although no task is added for it.
  if (dual) {
    // The back hemisphere was filled by the same task; its stage only keeps the count.
    system.SetStage(0, taskIndex + kFirstShadowStage);
    ++taskIndex;
  }
}

void QXShadowParabolicLight::RenderShadowMaps(uint32_t& taskIndex) {
  for (uint32_t i = 0; i < GetShadowMapCount(); ++i) {
    ShadowMapData& record = GetShadowMapData(i);
    // Handing over the map before the call stops RenderShadowMap from borrowing another. If record
    // 0 got none, record 1 still tries for itself.
    if (i == 1) record.m_spShadowMap = GetShadowMapData(0).m_spShadowMap;
    s_paraboloidRadius = GetRadius();
    s_paraboloidSign = i == 0 ? 1.0f : -1.0f;
    RenderShadowMap(record, taskIndex);
    if (i == 0 && IsDualParabolic()) GetShadowMapData(1).m_spShadowMap = record.m_spShadowMap;
    s_paraboloidRadius = -1.0f;
  }
  QXRenderTargetGroup* map = GetShadowMapData(0).m_spShadowMap;
  if (GetDebugView() && map != nullptr && map->GetTexture() != nullptr) {
    QXShaderManager::GetDebugTextureViewer()->AddTexture(map->GetTexture());
  }
}

float QXShadowParabolicLight::GetParaboloidRadius() { return s_paraboloidRadius; }

float QXShadowParabolicLight::GetParaboloidSign() { return s_paraboloidSign; }

bool QXShadowParabolicLight::UpdateShadowCameras(NiCamera* viewCamera) {
  // Starting as culled lets every early return below leave the light switched off for this frame.
  SetVisibilityState(kCulled);
  NiLight* light = GetLight();
  if (light == nullptr || light->GetAppCulled() || viewCamera == nullptr) {
    return false;
  }
  // A light that isn't dynamic keeps the transforms its cameras already have.
  if (IsDynamic()) {
    NiTransform transform = light->GetWorldTransform();
    GetShadowMapData(0).m_spCamera->SetWorldTransform(transform);
    if (IsDualParabolic()) {
      // The back hemisphere looks the other way along the second axis.
      for (int r = 0; r < 3; ++r) transform.m_Rotate.SetEntry(r, 1, -transform.m_Rotate.GetEntry(r, 1));
      // One negated column makes this a mirror image of the front camera's axes, not a rotation of
      // them: the handedness flips.
      GetShadowMapData(1).m_spCamera->SetWorldTransform(transform);
    }
  }
  for (uint32_t i = 0; i < GetShadowMapCount(); ++i) {
    // AccumulateShadowMaps reads the front accumulator's node as the root to cull, so it is
    // refreshed even when the sphere test below fails.
    GetShadowMapData(i).m_spAccumulator->m_pShadowSceneNode = QXShaderManager::GetShadowSceneNode(0);
  }
  NiPointer<QXMultiBoundSphere> sphere = new QXMultiBoundSphere(light->GetWorldTranslate(), GetRadius());
  if (sphere->WithinFrustum(NiFrustumPlanes(*viewCamera))) {
    SetVisibilityState(kVisible);
    ApplyShadowDistanceFade(*viewCamera);
  }
  // The state is read back instead of returning the sphere test's result, so a change made by the
  // distance fade counts as well.
  return GetVisibilityState() != kCulled;
}
