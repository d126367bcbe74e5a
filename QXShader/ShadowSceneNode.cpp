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

void ShadowSceneNode::RegisterObject(NiAVObject* root, bool secondList) {
  if (root == nullptr || IsObjectRegistered(root, secondList)) return;
  m_objects[secondList ? 1 : 0].push_back(root);
}

void ShadowSceneNode::UnregisterObject(NiAVObject* root) {
  for (std::vector<NiPointer<NiAVObject>>& list : m_objects) {
    for (auto it = list.begin(); it != list.end(); ++it) {
      if (*it == root) {
        list.erase(it);
        break;
      }
    }
  }
}

bool ShadowSceneNode::IsObjectRegistered(const NiAVObject* root, bool secondList) const {
  for (const NiPointer<NiAVObject>& held : m_objects[secondList ? 1 : 0]) {
    if (held == root) return true;
  }
  return false;
}
