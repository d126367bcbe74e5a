#pragma once
// ExtraPrimitive (extra type 103): the editor primitive shape of a reference
// (a trigger box, sphere, plane or line), owned by the extra and deleted with
// it. Two extras differ when they hold different primitive objects.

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
    return m_primitive.get() != static_cast<const ExtraPrimitive*>(other)->m_primitive.get();
  }
  VLTPrimitive* GetPrimitive() const { return m_primitive.get(); }

 private:
  std::unique_ptr<VLTPrimitive> m_primitive;
};
