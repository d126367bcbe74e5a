#include "QRNShared/SpeedTree/QXTreeNodeUtils.h"

#include "Platform/Gamebryo/NiSwitchNode.h"
#include "QXShader/QXTreeNode.h"

namespace QXTreeNodeUtils {

bool TreeNodeCollisionPicker::Accepts(NiAVObject* object) const {
  return NiDynamicCast<QXTreeNode>(object) != nullptr;
}

bool TreeNodeCollisionPicker::FindIntersections(const NiPoint3& origin, const NiPoint3& direction, NiPick& pick,
                                                NiAVObject* object) {
  auto* tree = NiDynamicCast<QXTreeNode>(object);
  if (tree == nullptr) return false;
  NiSwitchNode* switchNode = tree->GetSwitchNode();
  // Without a switch node there is no representation to redirect to: the
  // tree is picked like any node, so that it stays pickable.
  // (Its children are walked here: the node itself would come back to this finder.)
  if (switchNode == nullptr) {
    bool hit = false;
    for (uint32_t i = 0; i < tree->GetArrayCount(); ++i) {
      if (NiCollisionTraversals::FindIntersections(origin, direction, pick, tree->GetAt(i))) hit = true;
    }
    return hit;
  }
  const int32_t index = switchNode->GetIndex();
  if (index < 0) return false;
  const uint32_t slots = switchNode->GetArrayCount();
  NiAVObject* child = nullptr;
  if (!m_pickSkinnedTrees && index == 0) {
    child = slots > 1 ? switchNode->GetAt(1) : nullptr;
    if (child == nullptr) child = switchNode->GetAt(0);
  } else if (static_cast<uint32_t>(index) < slots) {
    child = switchNode->GetAt(static_cast<uint32_t>(index));
  }
  if (child == nullptr) return false;
  return NiCollisionTraversals::FindIntersections(origin, direction, pick, child);
}

}  // namespace QXTreeNodeUtils
