#pragma once
// phxHeightFieldShape: the abstract base of the height-field shapes of the
// kit (the plane shape); it has a type record but no stream factory.

#include "QXHavok/phxSerializable.h"

class phxHeightFieldShape : public phxShape {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  void GetViewerStrings(NiViewerStringsArray* strings) override;

 protected:
  phxHeightFieldShape() = default;
};
