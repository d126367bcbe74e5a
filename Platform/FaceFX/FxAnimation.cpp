/*
 * Finds curves by a plain scan over their names, which AddCurve keeps unique.
 */
#include "Platform/FaceFX/FxAnimation.h"

FxAnimCurve& FxAnimation::AddCurve(const char* name) {
  for (const auto& curve : m_curves) {
    if (curve->GetName() == (name != nullptr ? name : "")) return *curve;
  }
  // Held by pointer, so references given out earlier outlast the vector's growth.
  m_curves.push_back(std::make_unique<FxAnimCurve>(name));
  return *m_curves.back();
}

const FxAnimCurve* FxAnimation::FindCurve(const char* name) const {
  if (name == nullptr) return nullptr;
  for (const auto& curve : m_curves) {
    if (curve->GetName() == name) return curve.get();
  }
  return nullptr;
}
