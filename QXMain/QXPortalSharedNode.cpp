/*
 * Culls the objects hanging under a portal through the compound frustum recorded for this node.
 * OnVisible looks the frustum up in the culling process's portal graph entry, installs it while
 * the children are culled, then puts the previous one back.
 */
#include "QXMain/QXPortalSharedNode.h"

#include "QXMain/QXCompoundFrustum.h"
#include "QXMain/QXCullingProcess.h"
#include "QXMain/QXPortalGraphEntry.h"

const NiRTTI QXPortalSharedNode::ms_RTTI("QXPortalSharedNode", &NiNode::ms_RTTI);

QXPortalSharedNode::QXPortalSharedNode(QXPortal* portal) : m_pkPortal(portal) { SetAlwaysDraw(true); }

QXPortalSharedNode::~QXPortalSharedNode() = default;

void QXPortalSharedNode::OnVisible(NiCullingProcess& process) {
  if (GetChildCount() == 0) return;
  QXCullingProcess* culling = NiDynamicCast<QXCullingProcess>(&process);
  if (!culling) {
    NiNode::OnVisible(process);
    return;
  }
  QXPortalGraphEntry* entry = culling->GetPortalGraphEntry();
  QXCompoundFrustum* frustum = entry ? entry->LookupRoomFrustum(this) : nullptr;
  const int32_t mode = culling->GetCullingMode();
  // Without a frustum the children are skipped, unless the mode is all-pass or frustum-only or
  // compound frustums are disabled; then they are culled with a null compound frustum.
  if (!frustum && mode != QXCullingProcess::CULL_ALLPASS && mode != QXCullingProcess::CULL_FRUSTUM_ONLY &&
      !QXCullingProcess::CompoundFrustumsDisabled()) {
    return;
  }
  QXCompoundFrustum* saved = culling->GetCompoundFrustum();
  if (frustum) frustum->PrethreadOps();
  culling->SetCompoundFrustum(frustum);
  for (uint32_t i = 0; i < GetArrayCount(); ++i) {
    // Child slots can be empty, so the loop runs over the array count and tests each one.
    if (NiAVObject* child = GetAt(i)) culling->Cull(child);
  }
  // Whatever is culled after this node must see the frustum that was set before it.
  culling->SetCompoundFrustum(saved);
}

NiObject* QXPortalSharedNode::CreateClone(NiCloningProcess& process) {
  // The clone names the same portal, but that portal's shared node link still points to wherever
  // it did before.
  auto* clone = new QXPortalSharedNode(m_pkPortal);
  CopyMembers(clone, process);
  return clone;
}
