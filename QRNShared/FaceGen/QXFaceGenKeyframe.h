#pragma once
// QXFaceGenKeyframe: one set of face animation weights of a channel (0
// phonemes, 1 expressions, 2 modifiers, 3 custom morph) and a time. A queued
// keyframe's time is how long the face takes to reach it; a state keyframe's
// time is what it has accumulated toward the next queued one. The weight
// operations are those of the multiple-value kind; the base keeps type and
// time. Weights are valid in [0, 1]; kUnset marks a weight that blending and
// copying leave alone.

#include <cfloat>
#include <cstdint>

#include "QXCore/QXTArray.h"

class QXFaceGenKeyframe;
using QXFaceGenKeyframeArray = QXTArray<QXFaceGenKeyframe*>;

class QXFaceGenKeyframe {
 public:
  static constexpr uint32_t kPhonemes = 0;
  static constexpr uint32_t kExpressions = 1;
  static constexpr uint32_t kModifiers = 2;
  static constexpr uint32_t kCustom = 3;
  static constexpr uint32_t kNoType = 0xFFFFFFFFu;
  static constexpr float kUnset = FLT_MAX;  // 3.4028235e38

  QXFaceGenKeyframe() = default;
  virtual ~QXFaceGenKeyframe() = default;
  QXFaceGenKeyframe(const QXFaceGenKeyframe&) = delete;
  QXFaceGenKeyframe& operator=(const QXFaceGenKeyframe&) = delete;

  virtual uint32_t GetType() const { return m_type; }
  // True when the type changed.
  virtual bool SetType(uint32_t type);
  // Seconds (see above).
  virtual float GetTime() const { return m_time; }
  // True when the time changed.
  virtual bool SetTime(float time);

  // Appends a copy to list (see the multiple kind); true when appended.
  virtual bool AppendCopyTo(QXFaceGenKeyframeArray& list) const = 0;
  // This becomes a and b blended by t; the change result of the last value written.
  virtual bool Blend(const QXFaceGenKeyframe* a, const QXFaceGenKeyframe* b, float t) = 0;
  // Moves the values toward target's by t; true when any value changed.
  virtual bool MoveToward(const QXFaceGenKeyframe* target, float t, bool includeSmall, bool clearUnset) = 0;
  // Time 0 and every value 0 (zero) or unset.
  virtual void Reset(bool zero) = 0;
  // A new keyframe of the same type, time and values (owned by the caller).
  virtual QXFaceGenKeyframe* Clone() const = 0;
  virtual bool CopyFrom(const QXFaceGenKeyframe* other) = 0;
  virtual bool IsDifferent(const QXFaceGenKeyframe* other) const = 0;
  // The largest in-range value, 0 when none.
  virtual float MaxValue() const = 0;
  // True when no in-range value is above 0.
  virtual bool IsAtZero() const = 0;
  // Steps the values toward target's at the expression change rate for dt seconds.
  virtual bool StepToward(float dt, const QXFaceGenKeyframe* target) = 0;
  // The first index whose value lies in (0, 1]; false when none.
  virtual bool FindActive(uint32_t& index) const = 0;
  virtual bool IsMultiple() const { return false; }
  virtual bool IsValueInRange(uint32_t /*index*/) const { return false; }
  // n values, each 0 (zero) or unset.
  virtual void SetCount(uint32_t /*count*/, bool /*zero*/) {}

 protected:
  uint32_t m_type = kNoType;
  float m_time = 0.0f;
};
