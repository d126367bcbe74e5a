#pragma once
// QXLinearInterpolator: a compact keyed curve of T (NiPoint3 or NiQuaternion)
// evaluated by linear (for quaternions spherical) interpolation between keys.
// One block holds count values followed by count key times as half floats.
// Zero-based curves have an implicit first key at time 0 with the identity
// value (zero vector, identity quaternion). A curve is valid with at least
// one key when zero-based, else two; an invalid one evaluates to identity.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

#include "Platform/Gamebryo/NiPoint3.h"
#include "Platform/Gamebryo/NiQuaternion.h"
#include "QXCore/IAssertionHandler.h"
#include "QXMain/HalfFloat.h"

template <class T>
struct QXLinearInterpolatorTraits;

template <>
struct QXLinearInterpolatorTraits<NiPoint3> {
  static NiPoint3 Identity() { return NiPoint3(0.0f, 0.0f, 0.0f); }
  static NiPoint3 Blend(const NiPoint3& from, const NiPoint3& to, float f) { return from * (1.0f - f) + to * f; }
};

template <>
struct QXLinearInterpolatorTraits<NiQuaternion> {
  static NiQuaternion Identity() { return NiQuaternion(1.0f, 0.0f, 0.0f, 0.0f); }
  static NiQuaternion Blend(const NiQuaternion& from, const NiQuaternion& to, float f) {
    return NiQuaternion::Slerp(f, from, to);
  }
};

template <class T>
class QXLinearInterpolator {
 public:
  using Key = std::pair<float, T>;  // time, value

  QXLinearInterpolator() = default;
  // keys sorted by time.
  QXLinearInterpolator(const std::vector<Key>& keys, bool zeroBased) : m_zeroBased(zeroBased) {
    for (size_t i = 1; i < keys.size(); ++i) {
      if (keys[i].first < keys[i - 1].first) {
        ReportAssertionFailure(__FILE__, __LINE__, "Broke contract, data array should be sorted.");
        break;
      }
    }
    if (keys.size() == 1 && !zeroBased) {
      ReportAssertionFailure(__FILE__, __LINE__,
                             "We should either have no data to not interpolate, be zero based Cannot Interpolate 0 "
                             "or 1 points.");
    }
    m_values.reserve(keys.size());
    m_times.reserve(keys.size());
    for (const Key& key : keys) {
      const uint16_t half = FloatToHalf(key.first);
      if (!(std::fabs(HalfToFloat(half) - key.first) < 0.05f)) {
        ReportAssertionFailure(__FILE__, __LINE__, "Postcondition: Error exceeds threshold.");
      }
      m_values.push_back(key.second);
      m_times.push_back(half);
    }
  }

  uint32_t GetCount() const { return uint32_t(m_values.size()); }
  bool IsZeroBased() const { return m_zeroBased; }
  bool IsValid() const { return m_zeroBased ? !m_values.empty() : m_values.size() > 1; }
  float GetKeyTime(uint32_t index) const { return HalfToFloat(m_times[index]); }
  const T& GetKeyValue(uint32_t index) const { return m_values[index]; }

  void Evaluate(float time, T& out) const {
    using Traits = QXLinearInterpolatorTraits<T>;
    if (!IsValid()) {
      out = Traits::Identity();
      return;
    }
    const float start = m_zeroBased ? 0.0f : GetKeyTime(0);
    const float end = GetKeyTime(GetCount() - 1);
    float t = time < start ? start : time;
    if (t > end) t = end;
    for (uint32_t i = 0; i < GetCount(); ++i) {
      if (!(t <= GetKeyTime(i))) continue;
      if (i == 0 && !m_zeroBased) {
        out = m_values[0];
        return;
      }
      const float previousTime = i == 0 ? 0.0f : GetKeyTime(i - 1);
      const T previous = i == 0 ? Traits::Identity() : m_values[i - 1];
      const float d = GetKeyTime(i) - previousTime;
      const float f = d > std::numeric_limits<float>::epsilon() ? (t - previousTime) / d : 1.0f;
      out = Traits::Blend(previous, m_values[i], f);
      return;
    }
    out = m_values.back();
  }

 private:
  std::vector<T> m_values;
  std::vector<uint16_t> m_times;  // half floats
  bool m_zeroBased = false;
};
