#pragma once
// QXFaceGenAnimationData ("FAD"): a face's animation state, extra data of its
// face node. Four channels of weights (17 expressions, 17 modifiers, 16
// phonemes, 1 custom morph): the owner sets bases directly or queues timed
// keyframes; Update advances the queues, eases the expression toward its
// target, adds automatic blinking and writes each channel's result, which
// the FaceGen node applies to the head's morphs.
//
// Threads: Reset, SetFrozen and Update hold the data's own recursive spin
// lock; the setters and queueing calls do not. Queued keyframes come from
// four process-wide pools (one spin lock guards them), reserved by
// CreatePools at start-up; without pools keyframes are made and destroyed.

#include <array>
#include <cstdint>

#include "Platform/Gamebryo/NiExtraData.h"
#include "QRNShared/FaceGen/QXFaceGenKeyframeMultiple.h"
#include "QXCore/QXSpinLock.h"

class QXFaceGenAnimationData : public NiExtraData {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }

  static constexpr uint32_t kPhonemeCount = 16;
  static constexpr uint32_t kExpressionCount = 17;
  static constexpr uint32_t kModifierCount = 17;
  static constexpr uint32_t kCustomCount = 1;
  // Modifier indices the animation itself uses.
  static constexpr uint32_t kBlinkLeft = 0;
  static constexpr uint32_t kBlinkRight = 1;
  static constexpr uint32_t kLookDown = 8;

  QXFaceGenAnimationData();
  // Returns every queued keyframe and the expression target to their pools.
  ~QXFaceGenAnimationData() override;
  QXFaceGenAnimationData(const QXFaceGenAnimationData&) = delete;
  QXFaceGenAnimationData& operator=(const QXFaceGenAnimationData&) = delete;

  // The clone of a face node shares its animation data.
  bool IsCloneable() const override { return false; }

  // ---- start-up and shutdown (single-threaded) ----
  // The pools of queued keyframes: modifiers 1,024, phonemes 1,024, custom 20, expression targets 20.
  static void CreatePools();
  // Destroys every pooled keyframe; later returns are destroyed.
  static void DestroyPools();
  static uint32_t GetPooledCount(uint32_t type);
  // The extra data name "FAD" (made at start-up, empty after shutdown).
  static void SetExtraDataName(bool set);
  static const NiFixedString& GetExtraDataName();

  // ---- setting weights ----
  // The expression target (17 values): dropped while frozen, without values
  // or when the expression state already holds them. Nothing while the target is locked.
  void SetExpressionTarget(const float* values);
  // A target of all zeros but index (-1: none) at value (0..1).
  void SetExpressionValue(int index, float value);
  // 17 modifier values (unset ones stay unset, others clamped to 0..1) reached after duration seconds.
  void QueueModifierKeyframe(const float* values, float duration);
  // 16 phoneme values, all in 0..1, reached after duration seconds; else nothing.
  void QueuePhonemeKeyframe(const float* values, float duration);
  // All zeros for channel type (0, 2 or 3) reached after duration seconds.
  void QueueNeutralKeyframe(uint32_t type, float duration);
  void ClearQueues(bool expression, bool phonemes, bool modifiers, bool custom);
  // The selected channels back to neutral over duration (now when 0); eyes closed on request.
  void Reset(float duration, bool expression, bool phonemes, bool modifiers, bool custom, bool eyesClosed);
  // A frozen face closes its eyes and takes no queued keyframes; immediate
  // changes at once, else over one second.
  void SetFrozen(bool frozen, bool immediate);
  bool IsFrozen() const { return m_frozen; }

  // Advances the face by dt seconds (blinking when allowBlink); true when a
  // result was written (the dirty flag).
  bool Update(float dt, bool allowBlink);
  // The index of the largest expression result in (0, 1], the first on ties; -1 when none.
  int GetDominantExpression() const;

  // ---- the keyframes ----
  QXFaceGenKeyframeMultiple& GetExpressionBase() { return m_expressionBase; }
  QXFaceGenKeyframeMultiple& GetModifierBase() { return m_modifierBase; }
  QXFaceGenKeyframeMultiple& GetPhonemeBase() { return m_phonemeBase; }
  QXFaceGenKeyframeMultiple& GetCustomBase() { return m_customBase; }
  const QXFaceGenKeyframeMultiple& GetExpressionState() const { return m_expressionState; }
  const QXFaceGenKeyframeMultiple& GetModifierState() const { return m_modifierState; }
  const QXFaceGenKeyframeMultiple& GetPhonemeState() const { return m_phonemeState; }
  const QXFaceGenKeyframeMultiple& GetExpressionResult() const { return m_expressionResult; }
  const QXFaceGenKeyframeMultiple& GetModifierResult() const { return m_modifierResult; }
  const QXFaceGenKeyframeMultiple& GetPhonemeResult() const { return m_phonemeResult; }
  const QXFaceGenKeyframeMultiple& GetCustomResult() const { return m_customResult; }
  // The result keyframe of channel type (0 to 3), or null.
  const QXFaceGenKeyframeMultiple* GetResult(uint32_t type) const;
  const QXFaceGenKeyframeMultiple* GetExpressionTarget() const { return m_expressionOverride; }
  uint32_t GetQueuedCount(uint32_t type) const;

  // ---- flags ----
  bool IsDirty() const { return m_dirty; }
  // Set at construction and on unfreezing; the FaceGen node sets it after each of its updates.
  bool IsRefreshed() const { return m_refreshed; }
  void SetRefreshed(bool on) { m_refreshed = on; }
  // Asks the face node for an update of the animation in its next scene update (it clears it).
  bool IsNodeUpdateRequested() const { return m_nodeUpdateRequested; }
  void SetNodeUpdateRequested(bool on) { m_nodeUpdateRequested = on; }
  // While set every base counts in the first update after it turned on.
  void SetBasePriority(bool on) { m_basePriority = on; }
  // While set the expression target is neither replaced nor dropped.
  void SetOverrideLocked(bool on) { m_overrideLocked = on; }

 private:
  // A channel's queue (null for the expressions), result and value count; all null past type 3.
  struct Channel {
    QXFaceGenKeyframeArray* m_queue = nullptr;
    QXFaceGenKeyframeMultiple* m_result = nullptr;
    uint32_t m_count = 0;
  };
  Channel ChannelOf(uint32_t type) const;
  void DropOverride();
  void AppendQueued(uint32_t type, const float* values, uint32_t count, float duration);
  bool AdvanceQueue(float dt, QXFaceGenKeyframeArray& queue, QXFaceGenKeyframeMultiple& state);
  bool WriteResult(QXFaceGenKeyframeMultiple& result, const QXFaceGenKeyframeMultiple& state,
                   QXFaceGenKeyframeMultiple& base, bool advanced, bool baseCounts);
  bool BaseCounts(const QXFaceGenKeyframeMultiple& base) const;
  void QueueBlink();
  void CloseEyes(QXFaceGenKeyframeMultiple& modifiers);

  QXFaceGenKeyframeMultiple* m_expressionOverride = nullptr;  // from the expression pool
  QXFaceGenKeyframeMultiple m_expressionState{1, kExpressionCount};
  QXFaceGenKeyframeMultiple m_expressionBase{1, kExpressionCount};
  QXFaceGenKeyframeMultiple m_modifierBase{2, kModifierCount};
  QXFaceGenKeyframeMultiple m_phonemeBase{0, kPhonemeCount};
  QXFaceGenKeyframeMultiple m_customBase{3, kCustomCount};
  QXFaceGenKeyframeMultiple m_expressionResult{1, kExpressionCount};
  QXFaceGenKeyframeArray m_modifierQueue;
  QXFaceGenKeyframeMultiple m_modifierState{2, kModifierCount};
  QXFaceGenKeyframeMultiple m_modifierResult{2, kModifierCount};
  QXFaceGenKeyframeArray m_phonemeQueue;
  QXFaceGenKeyframeMultiple m_phonemeState{0, kPhonemeCount};
  QXFaceGenKeyframeMultiple m_phonemeResult{0, kPhonemeCount};
  QXFaceGenKeyframeArray m_customQueue;
  QXFaceGenKeyframeMultiple m_customState{3, kCustomCount};
  QXFaceGenKeyframeMultiple m_customResult{3, kCustomCount};
  // Head-tracking values other users of the animation read and write; only initialised here.
  std::array<float, 3> m_trackingDefault{};
  std::array<float, 7> m_trackingValues{};
  uint32_t m_trackingMode = 1;
  std::array<float, 9> m_trackingAngles{};
  std::array<uint32_t, 3> m_trackingWords{};
  bool m_refreshed = true;
  bool m_dirty = false;
  bool m_nodeUpdateRequested = false;
  bool m_frozen = false;
  bool m_basePriority = false;
  bool m_previousBasePriority = false;
  bool m_overrideLocked = false;
  QXSpinLock m_lock;
};

using QXFaceGenAnimationDataPtr = NiPointer<QXFaceGenAnimationData>;
