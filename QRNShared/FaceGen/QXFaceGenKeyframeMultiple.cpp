/*
 * Blends, eases and copies the weights of one face animation channel. Operations that take another
 * keyframe first pass it through AsMultipleKeyframe and treat null or another kind as no match.
 * Single weights mostly change through SetValue, which also clears the rest flag; StepToward
 * writes them directly and clears it itself. Reset relies on that flag to skip its work.
 * StepToward takes its speed from two game settings, which the table at the end declares.
 */
#include "QRNShared/FaceGen/QXFaceGenKeyframeMultiple.h"

#include "QRNShared/QRNForms/Gameplay/GameSettingUnits.h"

#include <algorithm>
#include <cmath>

#include "QRNShared/misc/GameSettingCollection.h"
#include "QXMain/Setting.h"

namespace {

// A game setting of the expression easing, negative values counting as 0.
float FaceGenKeyframeRate(const char* name, float fallback) {
  // The fallback covers both a missing settings collection and a name it does not hold.
  GameSettingCollection* settings = GameSettingCollection::GetSingleton();
  const Setting* setting = settings != nullptr ? settings->Find(name) : nullptr;
  return std::max(0.0f, setting != nullptr ? setting->GetFloat() : fallback);
}

}  // namespace

const QXFaceGenKeyframeMultiple* AsMultipleKeyframe(const QXFaceGenKeyframe* other) {
  // The cast rests on IsMultiple alone, so a class that returns true there must derive from
  // QXFaceGenKeyframeMultiple.
  return other != nullptr && other->IsMultiple() ? static_cast<const QXFaceGenKeyframeMultiple*>(other) : nullptr;
}

QXFaceGenKeyframeMultiple::QXFaceGenKeyframeMultiple(uint32_t type, uint32_t count, const float* values) {
  m_type = type;
  if (values != nullptr) {
    m_values.assign(values, values + count);
    m_atRest = false;
  } else {
    m_values.assign(count, 0.0f);
    m_atRest = true;
  }
}

// Storing 0 over another value clears the flag too, so a keyframe can hold only zeros without
// being at rest.
bool QXFaceGenKeyframeMultiple::SetValue(uint32_t index, float value) {
  if (index >= m_values.size() || m_values[index] == value) return false;
  m_values[index] = value;
  m_atRest = false;
  return true;
}

void QXFaceGenKeyframeMultiple::SetCount(uint32_t count, bool zero) {
  const float fill = zero ? 0.0f : kUnset;
  if (count != m_values.size() || !m_atRest) m_values.assign(count, fill);
  // Rest needs time 0 as well as zero weights. With a time of 0.5 the flag stays false, so a later
  // Reset still clears the time.
  m_atRest = m_time == 0.0f && zero;
}

void QXFaceGenKeyframeMultiple::Reset(bool zero) {
  if (m_atRest) return;
  m_time = 0.0f;
  SetCount(GetCount(), zero);
  m_atRest = zero;
}

bool QXFaceGenKeyframeMultiple::CopyFrom(const QXFaceGenKeyframe* other) {
  const QXFaceGenKeyframeMultiple* source = AsMultipleKeyframe(other);
  if (source == nullptr) return false;
  if (source == this) return true;
  // The flag is taken over first, and SetValue clears it again for any weight that differs. It can
  // therefore end false after copying a source at rest, which only costs the next Reset its
  // shortcut.
  m_atRest = source->m_atRest;
  m_type = source->m_type;
  m_time = source->m_time;
  if (source->GetCount() != GetCount()) {
    // SetValue refuses indices beyond the count, so the size must match before the weights are
    // copied.
    m_values.assign(source->GetCount(), 0.0f);
  }
  for (uint32_t i = 0; i < GetCount(); ++i) SetValue(i, source->m_values[i]);
  return true;
}

QXFaceGenKeyframe* QXFaceGenKeyframeMultiple::Clone() const {
  // Passing values leaves the clone not at rest, even when they are all 0.
  auto* clone = new QXFaceGenKeyframeMultiple(m_type, GetCount(), m_values.data());
  clone->m_time = m_time;
  return clone;
}

bool QXFaceGenKeyframeMultiple::AppendCopyTo(QXFaceGenKeyframeArray& list) const {
  if (m_time < 0.0f) return false;
  if (list.GetSize() > 0) {
    const QXFaceGenKeyframe* last = list[list.GetSize() - 1];
    if (AsMultipleKeyframe(last) == nullptr || last->GetType() == m_type) return false;
  }
  // The list stores plain pointers, so whoever empties it must also delete the clone.
  list.Add(Clone());
  return true;
}

bool QXFaceGenKeyframeMultiple::Blend(const QXFaceGenKeyframe* a, const QXFaceGenKeyframe* b, float t) {
  const QXFaceGenKeyframeMultiple* from = AsMultipleKeyframe(a);
  const QXFaceGenKeyframeMultiple* to = AsMultipleKeyframe(b);
  if (from == nullptr || to == nullptr || from == to || from->m_type != to->m_type) return false;
  m_type = from->m_type;
  bool changed = false;
  for (uint32_t i = 0; i < GetCount(); ++i) {
    const float av = from->GetValue(i);
    const float bv = to->GetValue(i);
    // With weights 0.2 and 0.6 and t 0.25 the result is 0.2 x 0.75 + 0.6 x 0.25 = 0.3. If only one
    // side is in range, b counts only when t is not 0; if neither is, the weight stays as it was.
    if (t != 0.0f && IsInRange(bv)) {
      changed = SetValue(i, t != 1.0f && IsInRange(av) ? av * (1.0f - t) + bv * t : bv);
    } else if (IsInRange(av)) {
      changed = SetValue(i, av);
    }
  }
  return changed;
}

bool QXFaceGenKeyframeMultiple::MoveToward(const QXFaceGenKeyframe* target, float t, bool includeSmall,
                                           bool clearUnset) {
  const QXFaceGenKeyframeMultiple* to = AsMultipleKeyframe(target);
  if (to == nullptr || to == this || to->m_type != m_type || to->GetCount() != GetCount()) return false;
  bool changed = false;
  for (uint32_t i = 0; i < GetCount(); ++i) {
    const float value = to->m_values[i];
    // Without includeSmall a target near 0 does not pull a weight down: an own weight of 0.5 stays
    // 0.5 against a target of 0.
    if (!includeSmall && std::fabs(value) <= 0.001f) continue;
    if (value == kUnset) {
      if (clearUnset) changed |= SetValue(i, kUnset);
      continue;
    }
    const float own = m_values[i];
    // An unset own weight takes the target outright, since mixing in FLT_MAX would give a huge
    // number. Otherwise own 0.4, target 0.8 and t 0.25 give 0.5.
    changed |= SetValue(i, t == 1.0f || own == kUnset ? value : value * t + own * (1.0f - t));
  }
  return changed;
}

bool QXFaceGenKeyframeMultiple::StepToward(float dt, const QXFaceGenKeyframe* target) {
  const QXFaceGenKeyframeMultiple* to = AsMultipleKeyframe(target);
  // Written as a negation so that a NaN dt is refused along with zero and negative ones.
  if (!(dt > 0.0f) || to == nullptr || to->m_type != m_type || to->GetCount() != GetCount() || !IsDifferent(to)) {
    return false;
  }
  // With dt 0.1, rates 2 and 1 and a largest target weight of 0.5, the step is 0.1 x 2.5 = 0.25.
  const float step = dt * (FaceGenKeyframeRate("fExpressionChangePerSec", 2.0f) +
                           FaceGenKeyframeRate("fExpressionStrengthAdd", 1.0f) * to->MaxValue());
  for (uint32_t i = 0; i < GetCount(); ++i) {
    if (!IsInRange(m_values[i])) continue;
    const float distance = to->m_values[i] - m_values[i];
    // A weight closer than one step lands exactly on the target, so it cannot overshoot and swing
    // around it. With step 0.25 and target 0.5, 0.1 goes to 0.35 and then to 0.5.
    m_values[i] = std::fabs(distance) < step ? to->m_values[i] : m_values[i] + (distance > 0.0f ? step : -step);
  }
  m_atRest = false;
  return true;
}

bool QXFaceGenKeyframeMultiple::IsDifferent(const QXFaceGenKeyframe* other) const {
  const QXFaceGenKeyframeMultiple* to = AsMultipleKeyframe(other);
  // Something that cannot be compared counts as different, and so does a different number of
  // weights. Time is not compared.
  return to == nullptr || to->m_type != m_type || to->m_values != m_values;
}

float QXFaceGenKeyframeMultiple::MaxValue() const {
  float largest = 0.0f;
  for (float value : m_values) {
    // Without the range check one unset weight would return FLT_MAX and blow up the step in
    // StepToward.
    if (IsInRange(value)) largest = std::max(largest, value);
  }
  return largest;
}

bool QXFaceGenKeyframeMultiple::IsAtZero() const {
  // Looks at the weights, not the rest flag, so a keyframe whose weights are all unset also counts
  // as zero.
  return std::none_of(m_values.begin(), m_values.end(), [](float v) { return IsInRange(v) && v > 0.0f; });
}

// index is written only when a weight is found; on false it keeps the caller's value.
bool QXFaceGenKeyframeMultiple::FindActive(uint32_t& index) const {
  for (uint32_t i = 0; i < GetCount(); ++i) {
    if (m_values[i] > 0.0f && m_values[i] <= 1.0f) {
      index = i;
      return true;
    }
  }
  return false;
}

bool QXFaceGenKeyframeMultiple::IsValueInRange(uint32_t index) const { return IsInRange(GetValue(index)); }

namespace {

// Expression easing (per second).
constexpr GameSettingTableEntry kFaceGenKeyframeGameSettings[] = {
    FloatGameSetting("fExpressionChangePerSec", 2.0f),
    FloatGameSetting("fExpressionStrengthAdd", 1.0f),
};
static_assert(IsGameSettingTableSound(kFaceGenKeyframeGameSettings));

}  // namespace

// The span refers to a static table, so it stays valid for the whole run. The defaults there
// repeat StepToward's fallbacks and must be changed together with them.
std::span<const GameSettingTableEntry> FaceGenKeyframeGameSettings() { return kFaceGenKeyframeGameSettings; }
