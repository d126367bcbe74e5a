// A worldspace's portal graph and the two scene roots of its exterior: the
// multibound root and the portal-shared root, children 10 and 11 of the main
// shadow scene node while the world's scene is built (see QRNWorldSpace.h).
// UI thread.

#include "QRNShared/QRNForms/World/QRNWorldSpace.h"

#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QXCore/IAssertionHandler.h"
#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXShader/ShadowSceneNode.h"
#include "QXSystem/QXPointerHandle.h"

namespace {

constexpr uint32_t kMultiBoundRootChild = 10;
constexpr uint32_t kPortalSharedRootChild = 11;
constexpr uint32_t kPortalGraphContext = 26;

// Takes a root out of whatever holds it.
void DetachRoot(NiNode* root) {
  if (root != nullptr && root->GetParent() != nullptr) root->GetParent()->DetachChild(root);
}

}  // namespace

QXPortalGraph* QRNWorldSpace::GetOrCreatePortalGraph() {
  if (m_portalGraph != nullptr) return m_portalGraph;
  MemoryContextTracker context(kPortalGraphContext, true, __FILE__, __LINE__);
  m_portalGraph = new QXPortalGraph();
  m_portalGraph->SetOwnerID(GetFormID());
  m_multiBoundNodes.clear();
  m_multiBoundRefs.clear();
  m_multiBoundRoot = new NiNode();
  m_multiBoundRoot->SetName("MultiBoundNode Node");
  m_portalSharedRoot = new NiNode();
  m_portalSharedRoot->SetName("Portal-shared Node");
  m_portalGraph->SetPortalGeometryRoot(m_portalSharedRoot);
  if (ShadowSceneNode* shadow = ShadowSceneNode::Get(0)) {
    shadow->SetAt(kMultiBoundRootChild, m_multiBoundRoot);
    shadow->SetAt(kPortalSharedRootChild, m_portalSharedRoot);
  }
  return m_portalGraph;
}

void QRNWorldSpace::ReleasePortalGraph() {
  // Someone else still holds the graph: it stays.
  if (m_portalGraph == nullptr || m_portalGraph->GetRefCount() != 1) return;
  DropPortalGraph();
}

void QRNWorldSpace::DropPortalGraph() {
  if (m_portalGraph != nullptr) {
    ShadowSceneNode* shadow = ShadowSceneNode::Get(0);
    if (shadow != nullptr && shadow->GetPortalGraph() == m_portalGraph) shadow->SetPortalGraph(nullptr);
    m_portalGraph->SetPortalGeometryRoot(nullptr);
    m_portalGraph = nullptr;
  }
  DetachRoot(m_multiBoundRoot);
  DetachRoot(m_portalSharedRoot);
  m_multiBoundRoot = nullptr;
  m_portalSharedRoot = nullptr;
  // References still alive let go of the world's multibounds.
  for (const auto& [value, node] : m_multiBoundRefs) {
    QXPointerHandle<QRNObjectREFR> handle;
    handle.SetValue(value);
    QXHandleRefPointer<QRNObjectREFR> reference = MakeReferencePointerFromConstHandle(handle);
    if (reference.Get() != nullptr) reference->ClearMultiBound();
  }
  m_multiBoundRefs.clear();
  m_multiBoundNodes.clear();
}

void QRNWorldSpace::AttachMultiBoundNodes() {
  if (m_multiBoundRoot == nullptr || m_portalGraph == nullptr) {
    ReportAssertionFailure(__FILE__, __LINE__,
                           "QRNWorldSpace::AttachMultiBoundNodes - called before multibound node and portal graph have "
                           "been created");
    return;
  }
  for (const auto& [node, marker] : m_multiBoundNodes) {
    auto* free = const_cast<QXMultiBoundNode*>(node);
    if (free != nullptr && free->GetParent() == nullptr) m_multiBoundRoot->AttachChild(free, true);
  }
}
