/*
 * Implements a fade node that draws a random phase when built, reports its destruction through a
 * process-wide hook, and refreshes its mesh LOD before the base handles visibility.
 */
#include "QXShader/QXLeafAnimNode.h"

#include <atomic>

#include "QXCore/QXRandomNumberGenerator.h"
#include "QXMain/QXCullingProcess.h"

const NiRTTI QXLeafAnimNode::ms_RTTI("QXLeafAnimNode", &QXFadeNode::ms_RTTI);

namespace {
std::atomic<QXLeafAnimNode::DestroyHook> s_destroyHook{nullptr};
}  // namespace

QXLeafAnimNode::QXLeafAnimNode() : m_fLeafPhase(GetRandomFloatInRange(0.0f, 1.0f)) {}

QXLeafAnimNode::~QXLeafAnimNode() {
  // The hook is loaded once into a local, so a concurrent SetDestroyHook(nullptr) can't clear it
  // between test and call. The base parts of the node still exist at this point.
  if (DestroyHook hook = GetDestroyHook()) hook(this);
}

void QXLeafAnimNode::SetDestroyHook(DestroyHook hook) { s_destroyHook.store(hook); }
QXLeafAnimNode::DestroyHook QXLeafAnimNode::GetDestroyHook() { return s_destroyHook.load(); }

NiObject* QXLeafAnimNode::CreateObject() { return new QXLeafAnimNode; }

NiObject* QXLeafAnimNode::CreateClone(NiCloningProcess& process) {
  // The constructor runs first, so a clone starts with a freshly drawn phase.
  auto* clone = new QXLeafAnimNode;
  CopyMembers(clone, process);
  CopyFadeMembers(clone);
  SetFadeNodeOnSubtree(clone, process);
  return clone;
}

void QXLeafAnimNode::GetViewerStrings(NiViewerStringsArray* strings) {
  QXFadeNode::GetViewerStrings(strings);
  if (strings != nullptr) strings->push_back("QXLeafAnimNode");
}

void QXLeafAnimNode::OnVisible(NiCullingProcess& process) {
  // The mesh LOD follows the distance even where the fade node would skip it.
  auto* culling = NiDynamicCast<QXCullingProcess>(&process);
  if (IsDistanceFadingEnabled() && culling != nullptr && culling->GetDistanceFade() != 0) {
    float distance = 0.0f;
    // Called here for the distance it writes, which UpdateMeshLOD needs next.
    ComputeFade(GetCameraRecord(process), distance);
    UpdateMeshLOD(distance);
    SetFrameCounter(GetProcessFrameCounter());
  }
  QXFadeNode::OnVisible(process);
}
