#include "QXShader/ShadowSceneNode.h"

const NiRTTI ShadowSceneNode::ms_RTTI("ShadowSceneNode", &NiNode::ms_RTTI);

namespace {

NiPointer<ShadowSceneNode> s_nodes[ShadowSceneNode::kMaxNodes];

}  // namespace

ShadowSceneNode* ShadowSceneNode::CreateMain() {
  s_nodes[0] = new ShadowSceneNode();
  return s_nodes[0];
}

void ShadowSceneNode::DestroyMain() { s_nodes[0] = nullptr; }

ShadowSceneNode* ShadowSceneNode::Get(uint32_t index) { return index < kMaxNodes ? s_nodes[index] : nullptr; }

void ShadowSceneNode::AddEffectLitGeometry(NiGeometry* geometry) {
  if (geometry == nullptr) return;
  for (const NiPointer<NiGeometry>& held : m_effectLit) {
    if (held == geometry) return;
  }
  m_effectLit.push_back(geometry);
}

void ShadowSceneNode::RemoveEffectLitGeometry(NiGeometry* geometry) {
  for (auto it = m_effectLit.begin(); it != m_effectLit.end(); ++it) {
    if (*it == geometry) {
      m_effectLit.erase(it);
      return;
    }
  }
}
