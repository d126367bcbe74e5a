/*
 * Takes one reference on the unscaled code at construction and gives it back at destruction; both
 * steps accept a null code, and must stay paired.
 */
#include "QXHavok/hkScaledMoppBvTreeShape.h"

hkScaledMoppBvTreeShape::hkScaledMoppBvTreeShape(std::shared_ptr<hkpShape> child, hkpMoppCode* scaledCode,
                                                 hkpMoppCode* unscaledCode)
    : hkpMoppBvTreeShape(std::move(child), scaledCode), m_unscaledCode(unscaledCode) {
  if (m_unscaledCode != nullptr) m_unscaledCode->addReference();
}

hkScaledMoppBvTreeShape::~hkScaledMoppBvTreeShape() {
  if (m_unscaledCode != nullptr) m_unscaledCode->removeReference();
}
