#pragma once
// FxAnimation: the facial animation an analysis gives: a start and an end
// time in seconds and named curves (mouth targets, head and eye gestures).
// One thread at a time.

#include <memory>
#include <vector>

#include "Platform/FaceFX/FxAnimCurve.h"

class FxAnimation {
 public:
  float GetStartTime() const { return m_start; }
  float GetEndTime() const { return m_end; }
  void SetTimes(float start, float end) {
    m_start = start;
    m_end = end;
  }
  // A new curve of that name (an existing one of the name is given back).
  FxAnimCurve& AddCurve(const char* name);
  // The curve of that name (case matters), or null.
  const FxAnimCurve* FindCurve(const char* name) const;
  uint32_t GetCurveCount() const { return uint32_t(m_curves.size()); }
  const FxAnimCurve& GetCurveAt(uint32_t index) const { return *m_curves[index]; }

 private:
  float m_start = 0.0f;
  float m_end = 0.0f;
  std::vector<std::unique_ptr<FxAnimCurve>> m_curves;
};
