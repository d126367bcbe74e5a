#pragma once
// hkScaledMoppBvTreeShape: the studio's MOPP tree shape over a scaled copy
// of a stored code. The copy shares the stored code's bytes; the tree keeps
// the stored (unscaled) code alive for as long as it lives.

#include "Platform/Havok/hkpMoppBvTreeShape.h"

class hkScaledMoppBvTreeShape : public hkpMoppBvTreeShape {
 public:
  // Takes a reference on the unscaled code (and, through the base, on the scaled one).
  hkScaledMoppBvTreeShape(std::shared_ptr<hkpShape> child, hkpMoppCode* scaledCode, hkpMoppCode* unscaledCode);
  ~hkScaledMoppBvTreeShape() override;
  const hkpMoppCode* getUnscaledCode() const { return m_unscaledCode; }

 private:
  hkpMoppCode* m_unscaledCode;
};
