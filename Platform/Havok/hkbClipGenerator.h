#pragma once
// hkbClipGenerator: plays one animation of the character (by name; the
// binding index is set when the animations are bound).

#include <vector>

#include "Platform/Havok/hkaDefaultAnimationControl.h"
#include "Platform/Havok/hkbGenerator.h"

class hkbClipGenerator : public hkbGenerator {
 public:
  enum PlaybackMode : int8_t { MODE_SINGLE_PLAY = 0, MODE_LOOPING, MODE_USER_CONTROLLED, MODE_PING_PONG, MODE_COUNT };
  // Bits of m_flags.
  enum ClipFlags : int8_t { FLAG_MIRROR = 4 };

  // Annotations are not turned into triggers for this clip.
  static constexpr int8_t FLAG_DONT_CONVERT_ANNOTATIONS_TO_TRIGGERS = 0x10;

  // An event the clip raises at a time of its animation.
  struct Trigger {
    float m_localTime = 0;
    int32_t m_eventId = -1;
    bool m_relativeToEndOfClip = false;
    bool m_acyclic = false;
    bool m_isAnnotation = false;
  };

  ~hkbClipGenerator() override;
  void Read(hkxMemberReader& reader) override;
  void Activate(hkbContext& context) override;
  // One cycle per (duration / speed) seconds.
  void GetSyncInfo(const hkbContext& context, hkbGeneratorSyncInfo& info) const override;
  void Deactivate(hkbContext& context) override;
  void Update(hkbContext& context, float timestep) override;
  void HandleEvent(hkbContext& context, const hkbEvent& event) override;
  void Generate(hkbContext& context, hkbGeneratorOutput& output) override;
  float GetTimeUntilEvent(const hkbContext& context) const override;

  // The clip's own animation control (counted; null clears): set when its
  // animation is not one of the character's.
  void SetAnimationControl(hkaDefaultAnimationControl* control) { hkAssignReference(m_animationControl, control); }
  hkaDefaultAnimationControl* GetAnimationControl() const { return m_animationControl; }
  void AddTrigger(float localTime, int32_t eventId, bool relativeToEndOfClip, bool acyclic, bool isAnnotation) {
    m_triggers.push_back({localTime, eventId, relativeToEndOfClip, acyclic, isAnnotation});
  }
  const std::vector<Trigger>& GetTriggers() const { return m_triggers; }

  std::string m_animationName;
  float m_cropStartAmountLocalTime = 0;
  float m_cropEndAmountLocalTime = 0;
  float m_startTime = 0;
  float m_playbackSpeed = 1;
  float m_enforcedDuration = 0;
  int16_t m_animationBindingIndex = -1;
  int8_t m_mode = MODE_SINGLE_PLAY;
  int8_t m_flags = 0;
  // Running state: the time into the clip (seconds, before cropping) and
  // whether a single-play clip has reached its end.
  float m_localTime = 0;
  bool m_atEnd = false;

  // The binding the clip plays (the character's by index, else its own), null when none.
  const hkaAnimationBinding* FindBinding(const hkbContext& context) const;
  // The clip's length in seconds after cropping (its enforced duration when set).
  float GetDuration(const hkbContext& context) const;
  // Puts the clip at localTime (seconds): a looping clip wraps it into its
  // cycle, any other is held inside [0, duration] and is at its end there.
  // A time that is not finite leaves the clip as it was.
  void SetLocalTime(const hkbContext& context, float localTime);

 private:
  hkaDefaultAnimationControl* m_animationControl = nullptr;
  std::vector<Trigger> m_triggers;
};
