/*
 * Keeps keys sorted by time on insertion so that evaluation can find its two neighbours by binary
 * search.
 */
#include "Platform/FaceFX/FxAnimCurve.h"

#include <algorithm>

void FxAnimCurve::AddKey(float time, float value) {
  const Key key{time, value};
  // The search goes past equal times, so a key added later at the same time follows the earlier
  // one and the value jumps there.
  const auto at = std::upper_bound(m_keys.begin(), m_keys.end(), time,
                                   [](float t, const Key& other) { return t < other.time; });
  m_keys.insert(at, key);
}

float FxAnimCurve::Evaluate(float time) const {
  if (m_keys.empty()) return 0.0f;
  if (time <= m_keys.front().time) return m_keys.front().value;
  if (time >= m_keys.back().time) return m_keys.back().value;
  const auto next = std::upper_bound(m_keys.begin(), m_keys.end(), time,
                                     [](float t, const Key& other) { return t < other.time; });
  const Key& b = *next;
  const Key& a = *(next - 1);
  if (b.time <= a.time) return b.value;
  return a.value + (b.value - a.value) * (time - a.time) / (b.time - a.time);
}
