#pragma once
// phxBvTreeShape: the base of the shape wrappers that put a bounding-volume
// tree over one child shape wrapper (the MOPP tree). Its block starts with
// the child wrapper's link id; it holds the child while it holds its kit
// shape, registers it before itself and clones it when a clone is scaled.

#include "Platform/Gamebryo/NiPointer.h"
#include "QXHavok/phxSerializable.h"

class phxBvTreeShape : public phxShape {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }

  phxShape* GetChild() const { return m_child; }
  // The child the next CreateHavokObject builds over.
  void SetChild(phxShape* child) { m_child = child; }

  // The child's link, then the record.
  void LoadBinary(NiStream& stream) override;
  void LinkObject(NiStream& stream) override;
  bool RegisterStreamables(NiStream& stream) override;
  bool IsUnscaled(const NiCloningProcess& process) const override;
  phxShapeCollection* AsShapeCollection() override { return m_child != nullptr ? m_child->AsShapeCollection() : nullptr; }
  void BuildDisplayGeometry(NiNode* node, const NiColorA& colour) override;
  void ReleaseDisplayGeometry() override;
  void ReleaseHavokObject() override;

 protected:
  phxBvTreeShape() = default;
  // The child the clone builds over: this one's, cloned when the process scales it.
  phxShape* CloneChild(NiCloningProcess& process) const;

  NiPointer<phxShape> m_child;
};
