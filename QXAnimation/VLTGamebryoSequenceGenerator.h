#pragma once
// VLTGamebryoSequenceGenerator: plays a Gamebryo controller sequence of the
// character's model inside a behaviour graph, weighted by a percentage, and
// raises the sequence's text-key events at their times. It gives no bone
// transforms itself: the sequence moves the scene graph. The Gamebryo side
// is IGamebryoSequenceGeneratorHolderSingleton's.

#include <string>
#include <vector>

#include "Platform/Havok/hkbEventProperty.h"
#include "Platform/Havok/hkbGenerator.h"

class NiControllerSequence;

class VLTGamebryoSequenceGenerator : public hkbGenerator {
 public:
  enum BlendModeFunction : int8_t { BMF_NONE = 0, BMF_PERCENT = 1, BMF_ONE_MINUS_PERCENT = 2 };
  // An event to raise at a time of the sequence (id: the project's).
  struct Event {
    float m_time = 0;
    hkbEventProperty m_event;
  };
  static constexpr float kInactiveTime = -3.4028235e38f;

  VLTGamebryoSequenceGenerator() = default;
  void Read(hkxMemberReader& reader) override;
  void Activate(hkbContext& context) override;
  void Update(hkbContext& context, float timestep) override;
  void Deactivate(hkbContext& context) override;
  void Generate(hkbContext& context, hkbGeneratorOutput& output) override;
  bool IsValid(const hkbCharacter* character, std::string& error) const override;
  hkbNode* Clone(hkbNodeCloner& cloner) const override;
  BoundMember FindBoundMember(const std::string& path) override;

  // fPercent (BMF_PERCENT) or 1 − fPercent (BMF_ONE_MINUS_PERCENT) clamped
  // to [0, 1]; 1 otherwise.
  float GetBlendWeight() const;
  void SetLocalTime(float seconds) { m_fTime = seconds; }

  bool m_hasSequenceName = false;  // pSequence is set (a null pSequence is invalid)
  std::string m_pSequence;
  int8_t m_eBlendModeFunction = BMF_NONE;
  float m_fPercent = 1.0f;
  // Run-time.
  std::vector<Event> m_events;
  float m_fTime = kInactiveTime;
  bool m_bDelayedActivate = false;
  bool m_bLooping = true;
  // The running sequence (the node's user-data word in the kit), null while inactive.
  NiControllerSequence* m_sequence = nullptr;
};
