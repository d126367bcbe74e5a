#pragma once
// QXFaceGenKeyframeMultiple: a keyframe holding one weight per name of its
// channel (16 phonemes, 17 expressions, 17 modifiers, 1 custom morph). "At
// rest" is set by a reset to zeros and cleared by any change of a value.
// Not locked: the owner (the face animation data) serialises access.

#include <vector>

#include "QRNShared/FaceGen/QXFaceGenKeyframe.h"

class QXFaceGenKeyframeMultiple : public QXFaceGenKeyframe {
 public:
  // count values copied from values, or all 0 (and at rest) without values.
  QXFaceGenKeyframeMultiple(uint32_t type, uint32_t count, const float* values = nullptr);

  uint32_t GetCount() const { return static_cast<uint32_t>(m_values.size()); }
  // 0 beyond the count.
  float GetValue(uint32_t index) const { return index < m_values.size() ? m_values[index] : 0.0f; }
  // Stores value when index is below the count and it differs; true when it changed.
  bool SetValue(uint32_t index, float value);
  bool IsAtRest() const { return m_atRest; }

  bool AppendCopyTo(QXFaceGenKeyframeArray& list) const override;
  bool Blend(const QXFaceGenKeyframe* a, const QXFaceGenKeyframe* b, float t) override;
  bool MoveToward(const QXFaceGenKeyframe* target, float t, bool includeSmall, bool clearUnset) override;
  void Reset(bool zero) override;
  QXFaceGenKeyframe* Clone() const override;
  bool CopyFrom(const QXFaceGenKeyframe* other) override;
  bool IsDifferent(const QXFaceGenKeyframe* other) const override;
  float MaxValue() const override;
  bool IsAtZero() const override;
  // The step is dt x (fExpressionChangePerSec + fExpressionStrengthAdd x
  // target's MaxValue), negative settings counting as 0.
  bool StepToward(float dt, const QXFaceGenKeyframe* target) override;
  bool FindActive(uint32_t& index) const override;
  bool IsMultiple() const override { return true; }
  bool IsValueInRange(uint32_t index) const override;
  void SetCount(uint32_t count, bool zero) override;

  static bool IsInRange(float value) { return value >= 0.0f && value <= 1.0f; }

 private:
  std::vector<float> m_values;
  bool m_atRest = false;
};

// other as a multiple keyframe, or null.
const QXFaceGenKeyframeMultiple* AsMultipleKeyframe(const QXFaceGenKeyframe* other);
