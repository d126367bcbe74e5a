#pragma once
// GraphPhysicsStepListener: the one listener through which the physics step
// reaches the animation graphs whose ragdoll is in a world. A graph's Update
// adds it for the coming step and registers the listener with the graph's
// world; the world calls Step before each substep (each graph drives its
// ragdoll towards its pose) and PostStep after the step (each graph writes
// its pose, read back from the ragdoll, into the character and the bones),
// then the set is emptied: graphs register again every frame.
//
// Built at start-up (Create) and destroyed at exit. The set has no lock:
// graphs are added between steps, on the frame's thread; Step runs on the
// thread that steps the world (a physics worker while the frame's thread
// waits, when the physics steps multithreaded), PostStep on the frame's.

#include <cstdint>
#include <vector>

#include "QXAnimation/QXhkbAnimationGraph.h"
#include "QXHavok/phxIWorldStepListener.h"

class hkbGeneratorOutput;

class GraphPhysicsStepListener : public phxIWorldStepListener {
 public:
  static constexpr uint32_t kInlineEntries = 30;
  // The scratch the listener gives each graph for its working outputs.
  static constexpr uint32_t kScratchBytes = 32768;

  static void Create();
  static void Destroy();
  static GraphPhysicsStepListener* Get();

  GraphPhysicsStepListener() = default;
  ~GraphPhysicsStepListener() override;

  // Adds graph once for the coming step (counted).
  void Add(QXhkbAnimationGraph* graph);
  void Step(float fraction, float substepTime) override;
  void PostStep() override;

  uint32_t GetInlineCount() const { return m_inlineCount; }
  uint32_t GetOverflowCount() const { return uint32_t(m_overflow.size()); }
  bool Contains(const QXhkbAnimationGraph* graph) const;

  // Whether the output asks for the ragdoll to be driven (see the tracks in
  // the source); without an output, "bAlwaysDriveRagdoll:Animation".
  static bool ShouldDriveRagdoll(const hkbGeneratorOutput* output, uint32_t ragdollBones);

 private:
  uint32_t m_inlineCount = 0;
  QXhkbAnimationGraphPtr m_inline[kInlineEntries];
  std::vector<QXhkbAnimationGraphPtr> m_overflow;
};
