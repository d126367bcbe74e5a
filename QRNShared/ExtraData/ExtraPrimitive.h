#pragma once
// ExtraPrimitive (extra type 103): the editor primitive shape of a reference
// (a trigger box, sphere, plane or line), owned by the extra and deleted with
// it. Two extras differ when their primitives differ in what a save writes
// (shape type, bounds, colour): a working copy holds a copy of the primitive,
// so comparing the objects themselves would make every copy differ.

#include <memory>

#include "QRNShared/ExtraData/ExtraDataTypes.h"
#include "QRNShared/ExtraData/QXExtraData.h"
#include "QRNShared/misc/VLTPrimitive.h"

class ExtraPrimitive : public QXExtraData {
 public:
  static constexpr uint8_t kExtraType = kExtraPrimitive;
  explicit ExtraPrimitive(std::unique_ptr<VLTPrimitive> primitive)
      : QXExtraData(kExtraPrimitive), m_primitive(std::move(primitive)) {}
  bool IsNotEqual(const QXExtraData* other) const override {
    const VLTPrimitive* mine = m_primitive.get();
    const VLTPrimitive* theirs = static_cast<const ExtraPrimitive*>(other)->m_primitive.get();
    if (mine == theirs) return false;
    if (mine == nullptr || theirs == nullptr || mine->GetShapeType() != theirs->GetShapeType()) return true;
    const NiPoint3& a = mine->GetBounds();
    const NiPoint3& b = theirs->GetBounds();
    const VLTPrimitive::Colour& c = mine->GetColour();
    const VLTPrimitive::Colour& d = theirs->GetColour();
    return a.x != b.x || a.y != b.y || a.z != b.z || c.r != d.r || c.g != d.g || c.b != d.b || c.a != d.a;
  }
  VLTPrimitive* GetPrimitive() const { return m_primitive.get(); }

 private:
  std::unique_ptr<VLTPrimitive> m_primitive;
};
