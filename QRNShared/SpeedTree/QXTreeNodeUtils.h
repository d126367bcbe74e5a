#pragma once
// QXTreeNodeUtils::TreeNodeCollisionPicker: the picking system's finder for
// tree nodes. A pick that reaches a QXTreeNode (or a node of a class derived
// from it) tests the representation its switch node shows instead of every
// child; with skinned-tree picking off, a tree showing its skinned child 0 is
// picked through its plain child 1. UI thread (the picking system's rule).

#include "Gamebryo/CoreLibs/NiCollision/NiCollisionTraversals.h"
#include "QXSystem/QXTSmartPointer.h"

namespace QXTreeNodeUtils {

class TreeNodeCollisionPicker : public NiCollisionTraversals::IFindIntersections {
 public:
  // pickSkinnedTrees: the "bPickSkinnedTrees:Trees" value when the manager was made.
  explicit TreeNodeCollisionPicker(bool pickSkinnedTrees) : m_pickSkinnedTrees(pickSkinnedTrees) {}

  // True for a QXTreeNode or a subclass.
  bool Accepts(NiAVObject* object) const;
  bool CanHandle(NiAVObject* object) override { return Accepts(object); }
  // The default intersection with the child shown (see above). A tree
  // without a switch node is picked as a plain node.
  bool FindIntersections(const NiPoint3& origin, const NiPoint3& direction, NiPick& pick,
                         NiAVObject* object) override;

 private:
  bool m_pickSkinnedTrees;
};
using TreeNodeCollisionPickerPtr = QXTSmartPointer<TreeNodeCollisionPicker>;

}  // namespace QXTreeNodeUtils
