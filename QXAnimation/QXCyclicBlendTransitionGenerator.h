#pragma once
// QXCyclicBlendTransitionGenerator: drives a cyclic parametric blender's
// parameter and lets events change how it moves: a freeze event holds the
// blender at its current parameter, a cross-blend event then blends, over
// fTransitionDuration seconds, from a copy of the blender still at the old
// parameter into the live blender (which takes fBlendParameter again).

#include "Platform/Havok/hkbBehaviorGraph.h"
#include "Platform/Havok/hkbBlenderGenerator.h"
#include "Platform/Havok/hkbBlendingTransitionEffect.h"
#include "Platform/Havok/hkbEventProperty.h"
#include "Platform/Havok/hkbGenerator.h"

class QXCyclicBlendTransitionGenerator : public hkbGenerator {
 public:
  enum CurrentBlendMode : int8_t {
    MODE_INACTIVE = -1,
    MODE_DEFAULT = 0,
    MODE_FROZEN = 1,
    MODE_BLENDING = 2,
    MODE_WAITINGFORBLENDING = 3,
  };

  QXCyclicBlendTransitionGenerator() = default;
  ~QXCyclicBlendTransitionGenerator() override;
  void Read(hkxMemberReader& reader) override;
  int GetMaxNumChildren(uint32_t flags) const override;
  void GetChildren(uint32_t flags, std::vector<hkbNode*>& out) const override;
  void Activate(hkbContext& context) override;
  void Deactivate(hkbContext& context) override;
  void Update(hkbContext& context, float timestep) override;
  void HandleEvent(hkbContext& context, const hkbEvent& event) override;
  void Generate(hkbContext& context, hkbGeneratorOutput& output) override;
  float GetTimeUntilEvent(const hkbContext& context) const override;
  // The cycle of the generator it wraps (none without one), so a tweener above it lasts that cycle.
  void GetSyncInfo(const hkbContext& context, hkbGeneratorSyncInfo& info) const override;
  bool IsValid(const hkbCharacter* character, std::string& error) const override;
  hkbNode* Clone(hkbNodeCloner& cloner) const override;
  BoundMember FindBoundMember(const std::string& path) override;

  hkbGenerator* m_pBlenderGenerator = nullptr;
  hkbEventProperty m_EventToFreezeBlendValue;
  hkbEventProperty m_EventToCrossBlend;
  float m_fBlendParameter = 0;
  float m_fTransitionDuration = 0.2f;  // seconds (a file without the member takes its record default)
  int8_t m_eBlendCurve = 0;            // not read by the generator
  // Run-time.
  hkbBlenderGenerator* m_pTransitionBlenderGenerator = nullptr;  // owned through m_transitionOwner
  hkbBlendingTransitionEffect* m_pTransitionEffect = nullptr;     // counted
  int8_t m_currentMode = MODE_INACTIVE;

 private:
  void ReleaseTransition();
  // The same, first giving the copies' node IDs back to the character's graph.
  void ReleaseTransition(hkbContext& context);
  hkbBlenderGenerator* RunningBlender() const { return dynamic_cast<hkbBlenderGenerator*>(m_pBlenderGenerator); }

  hkbBehaviorGraph* m_transitionOwner = nullptr;  // holds the transition blender's nodes
};
