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
