/*
 * Collects the graphs that take part in the coming physics step and passes the world's callbacks
 * on to them. Add puts a graph in the inline array until that is full and in the overflow vector
 * after that, holding a reference either way. Step can run several times on the same set, once for
 * each substep, while PostStep runs the graphs a last time and empties the set.
 */
#include "QXAnimation/GraphPhysicsStepListener.h"

#include <memory>

#include "Platform/Havok/hkbGeneratorOutput.h"
#include "QXAnimation/AnimationSettings.h"
#include "QXCore/IAssertionHandler.h"

namespace {

GraphPhysicsStepListener* g_graphStepListener = nullptr;

// A 16-byte aligned scratch block on the stepping thread's stack.
struct alignas(16) GraphStepScratch {
  uint8_t m_bytes[GraphPhysicsStepListener::kScratchBytes];
};

}  // namespace

void GraphPhysicsStepListener::Create() {
  if (g_graphStepListener == nullptr) g_graphStepListener = new GraphPhysicsStepListener;
}

void GraphPhysicsStepListener::Destroy() {
  delete g_graphStepListener;
  g_graphStepListener = nullptr;
}

GraphPhysicsStepListener* GraphPhysicsStepListener::Get() { return g_graphStepListener; }

GraphPhysicsStepListener::~GraphPhysicsStepListener() {
  for (QXhkbAnimationGraphPtr& entry : m_inline) entry.Release();
  m_overflow.clear();
}

// Compares addresses, looking only at the inline slots in use and then at the overflow.
bool GraphPhysicsStepListener::Contains(const QXhkbAnimationGraph* graph) const {
  for (uint32_t i = 0; i < m_inlineCount; ++i) {
    if (m_inline[i].Get() == graph) return true;
  }
  for (const QXhkbAnimationGraphPtr& entry : m_overflow) {
    if (entry.Get() == graph) return true;
  }
  return false;
}

void GraphPhysicsStepListener::Add(QXhkbAnimationGraph* graph) {
  if (graph == nullptr) {
    ReportAssertionFailure(__FILE__, __LINE__, "Null pointer");
    return;
  }
  // A graph already in place is not added to the overflow as well (it would
  // be driven twice a substep).
  if (Contains(graph)) return;
  // With 30 inline slots, the 31st graph is the first to go to the overflow.
  if (m_inlineCount < kInlineEntries) {
    m_inline[m_inlineCount++] = graph;
    return;
  }
  m_overflow.emplace_back(graph);
}

void GraphPhysicsStepListener::Step(float fraction, float substepTime) {
  // The overflow gets graphs only once the inline array is full, so no inline graphs means no
  // graphs at all.
  if (m_inlineCount == 0) return;
  GraphStepScratch scratch;
  // The graphs run one after another and share this block, which starts uninitialised and may hold
  // what the previous graph left.
  for (uint32_t i = 0; i < m_inlineCount; ++i) m_inline[i]->DriveRagdoll(fraction, substepTime, scratch.m_bytes);
  for (const QXhkbAnimationGraphPtr& entry : m_overflow) entry->DriveRagdoll(fraction, substepTime, scratch.m_bytes);
}

void GraphPhysicsStepListener::PostStep() {
  if (m_inlineCount == 0) return;
  GraphStepScratch scratch;
  for (uint32_t i = 0; i < m_inlineCount; ++i) {
    m_inline[i]->PostPhysics(scratch.m_bytes);
    // The reference is dropped only after PostPhysics, so the graph lives through its last call.
    m_inline[i].Release();
  }
  for (QXhkbAnimationGraphPtr& entry : m_overflow) entry->PostPhysics(scratch.m_bytes);
  m_inlineCount = 0;
  m_overflow.clear();
}

bool GraphPhysicsStepListener::ShouldDriveRagdoll(const hkbGeneratorOutput* output, uint32_t ragdollBones) {
  const AnimationSettings::INISetting* setting = AnimationSettings::AlwaysDriveRagdoll();
  const bool always = setting != nullptr && setting->GetBool();
  if (output == nullptr) return always;
  const int32_t tracks = output->m_numTracks;
  // The ragdoll is driven while the tracks of its driving controls are on,
  // or while the per-bone controls (track 6) are missing or off.
  if ((tracks > 4 && output->GetTrackOnFraction(4) > 0.0f) || (tracks > 8 && output->GetTrackOnFraction(8) > 0.0f) ||
      (tracks > 9 && output->GetTrackOnFraction(9) > 0.0f) || tracks < 7 || !(output->GetTrackOnFraction(6) > 0.0f))
    return true;
  // Reached only when track 6 is on and tracks 4, 8 and 9 are off or absent, so the decision falls
  // to the per-bone controls.
  if (output->m_rigidBodyControlIndices.empty()) return always;
  if (always) return true;
  // One bone whose control has a non-zero first value is enough. With indices {-1, 0} and 0.5 as
  // control 0's first value, two ragdoll bones give true, but one gives false because bone 1 is
  // not looked at.
  for (uint32_t bone = 0; bone < ragdollBones && bone < output->m_rigidBodyControlIndices.size(); ++bone) {
    const int8_t index = output->m_rigidBodyControlIndices[bone];
    // -1 marks a bone without a control.
    if (index == -1) continue;
    if (index >= 0 && size_t(index) < output->m_rigidBodyControls.size() &&
        output->m_rigidBodyControls[size_t(index)][0] != 0.0f)
      return true;
  }
  return false;
}
