#pragma once
// phxConvexChildShape: the part the convex shapes that place one child
// shape wrapper share: it holds the child (linked from the block's link id,
// registered and released with this shape) and is unscaled when both it and
// the child are. It has no type information of its own: its subclasses stand
// directly under phxConvexShape.

#include "Platform/Gamebryo/NiPointer.h"
#include "Platform/Havok/hkTransform.h"
#include "QXHavok/phxBoxShape.h"

class phxConvexChildShape : public phxConvexShape {
 public:
  phxShape* GetChild() const { return m_child; }
  // The child the next CreateHavokObject places.
  void SetChild(phxShape* child) { m_child = child; }
  uint32_t GetChildShapeWrapperCount() const override { return m_child != nullptr ? 1 : 0; }
  phxShape* GetChildShapeWrapper(uint32_t index) const override { return index == 0 ? m_child : nullptr; }

  void LinkObject(NiStream& stream) override;
  bool RegisterStreamables(NiStream& stream) override;
  bool IsUnscaled(const NiCloningProcess& process) const override;
  void ReleaseHavokObject() override;

 protected:
  phxConvexChildShape() = default;
  // Gives clone this shape's child, or a clone of it when the cloning
  // scales or the child is scaled; scales translation[4] by the cloning's
  // scale.
  void CloneChildInto(phxConvexChildShape* clone, NiCloningProcess& process, float* translation) const;
  // A node named name under node, placed by the kit's translation and
  // rotation (in physics units), holding the child's display geometry.
  void AttachPlacedChildDisplay(NiNode* node, const NiColorA& colour, const char* name, const hkVector4* translation,
                                const hkRotation* rotation);

  NiPointer<phxShape> m_child;
};
