/*
 * Animates a face through four channels of weights: expressions, phonemes, modifiers and custom.
 * Each channel has a state that eases toward its keyframes, a base that can be laid over it, and a
 * result that readers take. Callers queue keyframes or set an expression target; Update then
 * advances the states by the elapsed time and writes the results, returning whether they changed.
 * Expressions have a single target instead of a queue. Keyframes are drawn from and returned to
 * pools shared by all faces under their own lock, while Update, Reset and SetFrozen work under the
 * lock of the face.
 */
#include "QRNShared/FaceGen/QXFaceGenAnimationData.h"

#include "QRNShared/QRNForms/Gameplay/GameSettingUnits.h"

#include <algorithm>

#include "QRNShared/FaceGen/QXFaceGenManager.h"
#include "QXCore/Memory/MemoryContextTracker.h"
#include "QRNShared/misc/GameSettingCollection.h"
#include "QXMain/Setting.h"
#include "QXCore/QXRandomNumberGenerator.h"

const NiRTTI QXFaceGenAnimationData::ms_RTTI("QXFaceGenAnimationData", &NiExtraData::ms_RTTI);

// ---- The keyframe pools ----------------------------------------------------------------

namespace {

// Index by channel type: 0 phonemes, 1 expression targets, 2 modifiers, 3 custom.
constexpr uint32_t kFaceGenPoolLimits[4] = {1024, 20, 1024, 20};

// One set serves all faces, so every access to the arrays and limits has to hold the lock.
struct FaceGenKeyframePools {
  QXSpinLock lock;
  QXTArray<QXFaceGenKeyframeMultiple*> pools[4];
  uint32_t limits[4] = {};  // 0 until the pools are created: returns are destroyed
};

FaceGenKeyframePools& KeyframePools() {
  // Built on the first call, so the pools can be used whatever the order of start-up.
  static FaceGenKeyframePools s_pools;
  return s_pools;
}

// A keyframe of type with count values, time 0: a pooled one when there is one.
QXFaceGenKeyframeMultiple* DrawFaceGenKeyframe(uint32_t type, uint32_t count) {
  QXFaceGenKeyframeMultiple* keyframe = nullptr;
  if (type < 4) {
    FaceGenKeyframePools& pools = KeyframePools();
    QXSpinLockGuard guard(&pools.lock);
    auto& pool = pools.pools[type];
    if (pool.GetSize() > 0) {
      // Taken from the end, so that no other entry has to shift.
      keyframe = pool[pool.GetSize() - 1];
      pool.RemoveRange(pool.GetSize() - 1, 1);
    }
  }
  if (keyframe == nullptr) {
    MemoryContextTracker context(80, true, __FILE__, __LINE__);
    return new QXFaceGenKeyframeMultiple(type, count);
  }
  // A pooled keyframe may still hold the values of its last use. Both callers therefore write
  // every value after drawing one.
  keyframe->SetType(type);
  keyframe->SetTime(0.0f);
  if (keyframe->GetCount() != count) keyframe->SetCount(count, true);
  return keyframe;
}

// Back to its channel's pool; destroyed when the pool is full.
void ReturnFaceGenKeyframe(QXFaceGenKeyframe* keyframe) {
  if (keyframe == nullptr) return;
  const uint32_t type = keyframe->GetType();
  // The pools hold only keyframes with several values, so this test must come before the cast
  // below.
  if (keyframe->IsMultiple() && type < 4) {
    FaceGenKeyframePools& pools = KeyframePools();
    QXSpinLockGuard guard(&pools.lock);
    // With a limit of 20, the expression pool takes a return while it holds 19 and lets the next
    // one be deleted.
    if (pools.pools[type].GetSize() < pools.limits[type]) {
      pools.pools[type].Add(static_cast<QXFaceGenKeyframeMultiple*>(keyframe));
      return;
    }
  }
  delete keyframe;
}

void ReturnFaceGenQueue(QXFaceGenKeyframeArray& queue) {
  for (uint32_t i = 0; i < queue.GetSize(); ++i) ReturnFaceGenKeyframe(queue[i]);
  // The pointers now belong to the pools or are gone, so the queue must forget them at once.
  queue.Clear(false);
}

NiFixedString& FaceGenAnimationName() {
  static NiFixedString s_name;
  return s_name;
}

float FaceGenBlinkSetting(const char* name, float fallback) {
  GameSettingCollection* settings = GameSettingCollection::GetSingleton();
  const Setting* setting = settings != nullptr ? settings->Find(name) : nullptr;
  // The fallback covers both a missing collection and a missing setting, so blinking works before
  // the settings are loaded.
  return setting != nullptr ? setting->GetFloat() : fallback;
}

}  // namespace

// Makes no keyframes, only sets the limits and reserves room. The pools fill as used keyframes
// come back.
void QXFaceGenAnimationData::CreatePools() {
  MemoryContextTracker context(80, true, __FILE__, __LINE__);
  FaceGenKeyframePools& pools = KeyframePools();
  QXSpinLockGuard guard(&pools.lock);
  for (uint32_t type = 0; type < 4; ++type) {
    pools.limits[type] = kFaceGenPoolLimits[type];
    pools.pools[type].SetAllocSize(kFaceGenPoolLimits[type]);
  }
}

void QXFaceGenAnimationData::DestroyPools() {
  FaceGenKeyframePools& pools = KeyframePools();
  QXSpinLockGuard guard(&pools.lock);
  for (uint32_t type = 0; type < 4; ++type) {
    for (uint32_t i = 0; i < pools.pools[type].GetSize(); ++i) delete pools.pools[type][i];
    pools.pools[type].Clear(true);
    // With a limit of zero, keyframes that faces return later are deleted instead of landing in a
    // pool that is gone.
    pools.limits[type] = 0;
  }
}

uint32_t QXFaceGenAnimationData::GetPooledCount(uint32_t type) {
  FaceGenKeyframePools& pools = KeyframePools();
  QXSpinLockGuard guard(&pools.lock);
  return type < 4 ? pools.pools[type].GetSize() : 0;
}

// The constructor takes the name that is current at that moment, so this has to run before the
// faces that should carry it are made.
void QXFaceGenAnimationData::SetExtraDataName(bool set) { FaceGenAnimationName() = set ? NiFixedString("FAD") : NiFixedString(); }

const NiFixedString& QXFaceGenAnimationData::GetExtraDataName() { return FaceGenAnimationName(); }

// ---- Life ------------------------------------------------------------------------------

QXFaceGenAnimationData::QXFaceGenAnimationData() : NiExtraData(FaceGenAnimationName()) {}

QXFaceGenAnimationData::~QXFaceGenAnimationData() {
  ReturnFaceGenQueue(m_modifierQueue);
  ReturnFaceGenQueue(m_phonemeQueue);
  ReturnFaceGenQueue(m_customQueue);
  // Returned directly and not through DropOverride, which would keep a locked override and leak it
  // here.
  ReturnFaceGenKeyframe(m_expressionOverride);
  m_expressionOverride = nullptr;
}

// The one place that maps a type to its queue, result and value count. The const is cast away so
// that the const getters and the queueing code can share it; an unknown type gives an empty
// channel, which callers notice by its null queue or result.
QXFaceGenAnimationData::Channel QXFaceGenAnimationData::ChannelOf(uint32_t type) const {
  auto* self = const_cast<QXFaceGenAnimationData*>(this);
  switch (type) {
    case QXFaceGenKeyframe::kPhonemes:
      return {&self->m_phonemeQueue, &self->m_phonemeResult, kPhonemeCount};
    case QXFaceGenKeyframe::kExpressions:
      return {nullptr, &self->m_expressionResult, kExpressionCount};
    case QXFaceGenKeyframe::kModifiers:
      return {&self->m_modifierQueue, &self->m_modifierResult, kModifierCount};
    case QXFaceGenKeyframe::kCustom:
      return {&self->m_customQueue, &self->m_customResult, kCustomCount};
    default:
      return {};
  }
}

uint32_t QXFaceGenAnimationData::GetQueuedCount(uint32_t type) const {
  const Channel channel = ChannelOf(type);
  return channel.m_queue != nullptr ? channel.m_queue->GetSize() : 0;
}

const QXFaceGenKeyframeMultiple* QXFaceGenAnimationData::GetResult(uint32_t type) const { return ChannelOf(type).m_result; }

void QXFaceGenAnimationData::DropOverride() {
  // A locked override stays in place, whichever path asks for it to go.
  if (m_overrideLocked) return;
  ReturnFaceGenKeyframe(m_expressionOverride);
  m_expressionOverride = nullptr;
}

// ---- Setting weights -------------------------------------------------------------------

void QXFaceGenAnimationData::SetExpressionTarget(const float* values) {
  if (m_overrideLocked) return;
  // A frozen face takes no expression, and a null target means none is wanted; both end the
  // present one.
  if (m_frozen || values == nullptr) {
    DropOverride();
    return;
  }
  bool reached = true;
  // The comparison is exact and stops at the first difference. A target that the state already
  // matches needs no keyframe.
  for (uint32_t i = 0; i < kExpressionCount && reached; ++i) reached = values[i] == m_expressionState.GetValue(i);
  if (reached) {
    DropOverride();
    return;
  }
  if (m_expressionOverride == nullptr) {
    // An existing override is reused and overwritten, so there is at most one target at a time.
    m_expressionOverride = DrawFaceGenKeyframe(QXFaceGenKeyframe::kExpressions, kExpressionCount);
  }
  for (uint32_t i = 0; i < kExpressionCount; ++i) m_expressionOverride->SetValue(i, values[i]);
}

void QXFaceGenAnimationData::SetExpressionValue(int index, float value) {
  // An index of -1 is allowed and selects no expression, which makes the target all zeros. The
  // last valid index is kExpressionCount - 1.
  if (m_overrideLocked || index < -1 || index + 1 > int(kExpressionCount) || !QXFaceGenKeyframeMultiple::IsInRange(value)) {
    return;
  }
  float values[kExpressionCount] = {};
  // All other weights stay zero, so choosing one expression lets the others fade out.
  if (index >= 0) values[index] = value;
  SetExpressionTarget(values);
}

// The time stored is the span from the keyframe before it, not an absolute time, because
// AdvanceQueue subtracts each reached time. Null values queue a neutral keyframe. The frozen test
// is left to the callers, which lets Reset queue on a frozen face.
void QXFaceGenAnimationData::AppendQueued(uint32_t type, const float* values, uint32_t count, float duration) {
  QXFaceGenKeyframeArray* queue = ChannelOf(type).m_queue;
  if (queue == nullptr) return;
  QXFaceGenKeyframeMultiple* keyframe = DrawFaceGenKeyframe(type, count);
  for (uint32_t i = 0; i < count; ++i) keyframe->SetValue(i, values != nullptr ? values[i] : 0.0f);
  keyframe->SetTime(duration);
  queue->Add(keyframe);
}

void QXFaceGenAnimationData::QueueModifierKeyframe(const float* values, float duration) {
  if (m_frozen || values == nullptr || duration < 0.0f) return;
  float clamped[kModifierCount];
  for (uint32_t i = 0; i < kModifierCount; ++i) {
    // The unset mark must pass through unclamped or it would turn into a real weight. Other values
    // are limited, so 1.4 becomes 1.
    clamped[i] = values[i] == QXFaceGenKeyframe::kUnset ? values[i] : std::clamp(values[i], 0.0f, 1.0f);
  }
  AppendQueued(QXFaceGenKeyframe::kModifiers, clamped, kModifierCount, duration);
}

void QXFaceGenAnimationData::QueuePhonemeKeyframe(const float* values, float duration) {
  if (m_frozen || values == nullptr || duration < 0.0f) return;
  for (uint32_t i = 0; i < kPhonemeCount; ++i) {
    // Unlike modifiers, phonemes are not clamped: one value out of range rejects the whole
    // keyframe.
    if (!QXFaceGenKeyframeMultiple::IsInRange(values[i])) return;
  }
  AppendQueued(QXFaceGenKeyframe::kPhonemes, values, kPhonemeCount, duration);
}

void QXFaceGenAnimationData::QueueNeutralKeyframe(uint32_t type, float duration) {
  if (m_frozen) return;
  // Channels without a queue (the expressions) take no keyframes.
  AppendQueued(type, nullptr, ChannelOf(type).m_count, duration);
}

// Takes no lock itself; Reset and SetFrozen call it while they hold the face's lock.
void QXFaceGenAnimationData::ClearQueues(bool expression, bool phonemes, bool modifiers, bool custom) {
  if (expression) DropOverride();
  if (phonemes) ReturnFaceGenQueue(m_phonemeQueue);
  if (modifiers) ReturnFaceGenQueue(m_modifierQueue);
  if (custom) ReturnFaceGenQueue(m_customQueue);
}

void QXFaceGenAnimationData::CloseEyes(QXFaceGenKeyframeMultiple& modifiers) {
  modifiers.SetValue(kBlinkLeft, 1.0f);
  modifiers.SetValue(kBlinkRight, 1.0f);
}

void QXFaceGenAnimationData::Reset(float duration, bool expression, bool phonemes, bool modifiers, bool custom,
                                   bool eyesClosed) {
  // SetFrozen calls this while it already holds m_lock, so the lock has to let its own thread
  // enter again.
  QXSpinLockGuard guard(&m_lock);
  // 1.
  ClearQueues(expression, phonemes, modifiers, custom);
  // 2. The states: eased back over the duration, or neutral at once.
  const bool eased = duration > 0.0f;
  if (expression) {
    // The time restarts at zero so that time gathered on the old keyframes does not shorten the
    // new easing.
    m_expressionState.SetTime(0.0f);
    if (eased) {
      // An index of -1 sets a target of all zeros, toward which the expression then eases.
      SetExpressionValue(-1, 0.0f);
    } else {
      m_expressionState.Reset(true);
    }
  }
  if (modifiers) {
    m_modifierState.SetTime(0.0f);
    if (eased) {
      float values[kModifierCount] = {};
      // Closed eyes are part of the keyframe itself, so the lids close during the same easing that
      // clears the other modifiers.
      if (eyesClosed) values[kBlinkLeft] = values[kBlinkRight] = 1.0f;
      AppendQueued(QXFaceGenKeyframe::kModifiers, values, kModifierCount, duration);
    } else {
      m_modifierState.Reset(true);
      if (eyesClosed) CloseEyes(m_modifierState);
    }
  }
  if (phonemes) {
    m_phonemeState.SetTime(0.0f);
    if (eased) {
      AppendQueued(QXFaceGenKeyframe::kPhonemes, nullptr, kPhonemeCount, duration);
    } else {
      m_phonemeState.Reset(true);
    }
  }
  if (custom) {
    m_customState.SetTime(0.0f);
    if (eased) {
      AppendQueued(QXFaceGenKeyframe::kCustom, nullptr, kCustomCount, duration);
    } else {
      m_customState.Reset(true);
    }
  }
  // 3. The bases keep their values while the face eases back.
  const std::pair<bool, QXFaceGenKeyframeMultiple*> bases[] = {
      {expression, &m_expressionBase}, {phonemes, &m_phonemeBase}, {modifiers, &m_modifierBase}, {custom, &m_customBase}};
  for (const auto& [selected, base] : bases) {
    if (!selected) continue;
    base->SetTime(0.0f);
    if (!eased) base->Reset(true);
  }
  // 4.
  if (duration == 0.0f) {
    // With no duration the results are set here as well, because an unchanged channel would not be
    // written by the next Update.
    if (expression) m_expressionResult.Reset(true);
    if (phonemes) m_phonemeResult.Reset(true);
    if (custom) m_customResult.Reset(true);
    if (modifiers) {
      m_modifierResult.Reset(true);
      if (eyesClosed) CloseEyes(m_modifierResult);
    }
  }
}

void QXFaceGenAnimationData::SetFrozen(bool frozen, bool immediate) {
  QXSpinLockGuard guard(&m_lock);
  // A change that is not immediate eases over one second.
  const float duration = immediate ? 0.0f : 1.0f;
  if (frozen && !m_frozen) {
    // The eyes close; queues, targets and the bases of the three channels go.
    Reset(duration, true, true, true, false, true);
    // Set only after Reset, since SetExpressionTarget drops the target of a frozen face instead of
    // easing it to neutral.
    m_frozen = true;
    m_dirty = true;
  } else if (!frozen && m_frozen) {
    // Cleared before anything is queued, because the queueing calls below return at once on a
    // frozen face.
    m_frozen = false;
    // The custom channel keeps its queue here, as it does when the face is frozen.
    ClearQueues(true, true, true, false);
    if (duration > 0.0f) {
      SetExpressionValue(-1, 0.0f);
      QueueNeutralKeyframe(QXFaceGenKeyframe::kModifiers, duration);
      QueueNeutralKeyframe(QXFaceGenKeyframe::kPhonemes, duration);
    } else {
      m_expressionState.Reset(true);
      m_modifierState.Reset(true);
      m_phonemeState.Reset(true);
    }
    for (QXFaceGenKeyframeMultiple* base : {&m_expressionBase, &m_modifierBase, &m_phonemeBase}) {
      base->SetTime(0.0f);
      if (duration <= 0.0f) base->Reset(true);
    }
    if (duration == 0.0f) {
      m_expressionResult.Reset(true);
      m_modifierResult.Reset(true);
      m_phonemeResult.Reset(true);
    }
    m_refreshed = true;
    m_dirty = true;
  }
}

// ---- Update ------------------------------------------------------------------------------

bool QXFaceGenAnimationData::AdvanceQueue(float dt, QXFaceGenKeyframeArray& queue, QXFaceGenKeyframeMultiple& state) {
  // Without keyframes the state's time does not advance, so idle time is not charged to the next
  // keyframe.
  if (queue.GetSize() == 0 || queue[0]->GetType() != state.GetType()) return false;
  // 1.
  state.SetTime(state.GetTime() + dt);
  bool changed = false;
  // 2. Keyframes whose time has passed are taken whole; the rest of the time carries on.
  while (queue.GetSize() > 0 && queue[0]->GetTime() < state.GetTime()) {
    QXFaceGenKeyframe* reached = queue[0];
    changed |= state.MoveToward(reached, 1.0f, true, false);
    state.SetTime(state.GetTime() - reached->GetTime());
    queue.RemoveRange(0, 1);
    // Handed back only after it has left the queue, since the pool may delete it or give it to
    // another face.
    ReturnFaceGenKeyframe(reached);
  }
  // 3.
  if (queue.GetSize() > 0) {
    // The divisor cannot be zero here: Update passes a positive dt, so the state's time is above
    // zero, and the loop leaves only a keyframe whose time is at least that.
    changed |= state.MoveToward(queue[0], state.GetTime() / queue[0]->GetTime(), true, false);
  } else {
    // The queue ran dry, so leftover time is dropped and the next keyframe starts from zero.
    state.SetTime(0.0f);
  }
  // 4.
  return changed;
}

bool QXFaceGenAnimationData::BaseCounts(const QXFaceGenKeyframeMultiple& base) const {
  uint32_t index = 0;
  // A base counts when it has an active value, and also in the update in which its priority is
  // switched on, even if it is empty.
  return (m_basePriority && !m_previousBasePriority) || base.FindActive(index);
}

// Chooses the source of a result. An advanced state is copied first and a counting base laid over
// it; a counting base alone replaces the result. With neither, the result stays as it was and the
// false return keeps the face from being marked as changed.
bool QXFaceGenAnimationData::WriteResult(QXFaceGenKeyframeMultiple& result, const QXFaceGenKeyframeMultiple& state,
                                         QXFaceGenKeyframeMultiple& base, bool advanced, bool baseCounts) {
  if (advanced) {
    result.CopyFrom(&state);
    if (baseCounts) result.MoveToward(&base, 1.0f, false, false);
    return true;
  }
  if (!baseCounts) return false;
  result.CopyFrom(&base);
  return true;
}

void QXFaceGenAnimationData::QueueBlink() {
  const float down = FaceGenBlinkSetting("fBlinkDownTime", 0.2f);
  const float up = FaceGenBlinkSetting("fBlinkUpTime", 0.17f);
  const float delayMin = FaceGenBlinkSetting("fBlinkDelayMin", 1.5f);
  const float delayMax = FaceGenBlinkSetting("fBlinkDelayMax", 4.0f);
  const float lookDownLimit = FaceGenBlinkSetting("fLookDownDisableBlinkingAmt", 0.25f);
  // Written as a negated condition so that a NaN setting also stops the blinking, as do zero times
  // or a maximum delay below the minimum.
  if (!(down > 0.0f && up > 0.0f && delayMin > 0.0f && delayMax >= delayMin)) return;
  // The lids already follow a downward look, so at the limit or beyond it no blink is added.
  if (!(m_modifierResult.GetValue(kLookDown) < lookDownLimit)) return;
  float values[kModifierCount];
  // Everything but the two lids is marked unset, so a blink carries no weights for the other
  // modifiers.
  std::fill(std::begin(values), std::end(values), QXFaceGenKeyframe::kUnset);
  const auto eyes = [&](float closed, float duration) {
    values[kBlinkLeft] = values[kBlinkRight] = closed;
    QueueModifierKeyframe(values, duration);
  };
  // The wait is itself a keyframe with open eyes. With the default settings it lasts 1.5 to 4
  // seconds, then the lids close in 0.2 and open in 0.17, so a whole cycle takes 1.87 to 4.37
  // seconds.
  eyes(0.0f, GetRandomFloatInRange(delayMin, delayMax));
  eyes(1.0f, down);
  eyes(0.0f, up);
}

bool QXFaceGenAnimationData::Update(float dt, bool allowBlink) {
  QXSpinLockGuard guard(&m_lock);
  m_dirty = false;
  // 1. Automatic blinking, while the manager animates faces.
  if (allowBlink && !m_frozen && m_modifierQueue.GetSize() == 0) {
    // Asked only when the modifier queue is empty, so a new blink waits until the last one and any
    // other queued modifiers are done.
    const QXFaceGenManager* manager = QXFaceGenManager::GetSingleton();
    if (manager != nullptr && manager->IsAnimatingFaces()) QueueBlink();
  }
  // 2. A frozen face whose eyes have opened is put back to closed eyes and no expression.
  if (m_frozen && m_modifierQueue.GetSize() == 0 &&
      (m_modifierResult.GetValue(kBlinkLeft) < 1.0f || m_modifierResult.GetValue(kBlinkRight) < 1.0f)) {
    // An eased freeze does not end up here early, because its closing keyframe keeps the modifier
    // queue filled until the eyes are shut.
    DropOverride();
    ReturnFaceGenQueue(m_modifierQueue);
    ReturnFaceGenQueue(m_phonemeQueue);
    for (QXFaceGenKeyframeMultiple* state : {&m_expressionState, &m_modifierState, &m_phonemeState}) {
      state->SetTime(0.0f);
      state->Reset(true);
    }
    for (QXFaceGenKeyframeMultiple* keyframe : {&m_expressionBase, &m_modifierBase, &m_phonemeBase,
                                                &m_expressionResult, &m_modifierResult, &m_phonemeResult}) {
      keyframe->Reset(true);
    }
    // Must follow the loop above, which has just cleared this result. The state stays neutral;
    // with an empty queue and no counting base, WriteResult leaves the closed eyes alone.
    CloseEyes(m_modifierResult);
    m_dirty = true;
  }
  // 3. The channels.
  if (dt > 0.0f) {
    // Expressions ease toward the target; a reached or missing target is dropped.
    const bool expressionBase = BaseCounts(m_expressionBase);
    const bool stepped = m_expressionState.StepToward(dt, m_expressionOverride);
    // While a base counts, the target is kept even if the state no longer moves.
    if (!stepped && !expressionBase) DropOverride();
    m_dirty |= WriteResult(m_expressionResult, m_expressionState, m_expressionBase, stepped, expressionBase);
    // The bitwise or has no short circuit, so each channel advances even when an earlier one has
    // already set the flag.
    m_dirty |= WriteResult(m_modifierResult, m_modifierState, m_modifierBase,
                           AdvanceQueue(dt, m_modifierQueue, m_modifierState), BaseCounts(m_modifierBase));
    m_dirty |= WriteResult(m_phonemeResult, m_phonemeState, m_phonemeBase,
                           AdvanceQueue(dt, m_phonemeQueue, m_phonemeState), BaseCounts(m_phonemeBase));
    m_dirty |= WriteResult(m_customResult, m_customState, m_customBase,
                           AdvanceQueue(dt, m_customQueue, m_customState), BaseCounts(m_customBase));
  }
  // 4.
  m_previousBasePriority = m_basePriority;
  return m_dirty;
}

int QXFaceGenAnimationData::GetDominantExpression() const {
  int dominant = -1;
  float largest = 0.0f;
  for (uint32_t i = 0; i < kExpressionCount; ++i) {
    const float value = m_expressionResult.GetValue(i);
    // The strict comparison gives a tie to the lower index: weights of 0.3, 0.7 and 0.7 yield 1.
    // Weights above 1 are passed over, and -1 is the answer when none is above zero.
    if (value > largest && value <= 1.0f) {
      largest = value;
      dominant = int(i);
    }
  }
  return dominant;
}

namespace {

// Automatic blinking (seconds, weight).
constexpr GameSettingTableEntry kFaceGenAnimationGameSettings[] = {
    FloatGameSetting("fBlinkDownTime", 0.2f),
    FloatGameSetting("fBlinkUpTime", 0.17f),
    FloatGameSetting("fBlinkDelayMin", 1.5f),
    FloatGameSetting("fBlinkDelayMax", 4.0f),
    FloatGameSetting("fLookDownDisableBlinkingAmt", 0.25f),
};
// Checks the table while compiling. Its defaults equal the fallbacks in QueueBlink and have to be
// changed together with them.
static_assert(IsGameSettingTableSound(kFaceGenAnimationGameSettings));

}  // namespace

// The span refers to a constant table that lasts for the whole run, so callers may keep it.
std::span<const GameSettingTableEntry> FaceGenAnimationGameSettings() { return kFaceGenAnimationGameSettings; }
