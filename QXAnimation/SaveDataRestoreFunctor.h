#pragma once
// SaveDataRestoreFunctor: the graph inspection functor that puts a saved
// animation graph state (read by QXhkbAnimationGraph::LoadSavedState) back
// into the running nodes of a character's behaviour graph: state machines
// with their transitions, clip and sequence times, the studio's modifiers
// and the kit's pose-matching and synchronized-clip generators. Nodes are
// found by name, so a save outlives changes to the behaviour data; each
// mismatch is reported (ANIMATION) and skipped. Runs on the graph's thread.

#include <vector>

#include "Platform/Havok/hkQsTransform.h"
#include "QXAnimation/QXhkbGraphInspection.h"
#include "QXCore/QXCRC32.h"
#include "QXCore/QXTScatterTable.h"
#include "QXSystem/QXFixedString.h"

namespace QXhkbUtils {

// Node keys hash by the CRC-32 of their (lower-cased) text; equal keys are
// one interned string.
struct SavedNodeKeyHashPolicy {
  static uint32_t Hash(const QXFixedString& key) {
    uint32_t crc = 0;
    CalculateCRC32ForString(crc, key.c_str() != nullptr ? key.c_str() : "", CRC32StringMode::Lower);
    return crc;
  }
  static bool IsEqual(const QXFixedString& a, const QXFixedString& b) { return a.c_str() == b.c_str(); }
};

template <class Value>
using SavedNodeTable = QXTScatterTable<QXFixedString, Value, SavedNodeKeyHashPolicy>;

struct SavedStateMachine {
  int32_t m_stateId = -1;
  QXFixedString m_stateName;
  uint32_t m_firstTransition = 0;  // into the saved transitions
  uint32_t m_transitionCount = 0;
};

struct SavedTransition {
  QXFixedString m_fromStateName;
  QXFixedString m_toStateName;
  float m_progress = 0;  // fraction of the blend done
  int32_t m_toStateId = -1;
  int16_t m_stateMachineId = -1;  // the machine of a global transition, -1 for none
  int16_t m_fromStateIndex = -1;  // -1 for a global transition
  int16_t m_transitionIndex = -1;
  bool m_restartAsGlobal = false;
  bool m_effectFlag = false;
};

// The a and b vectors of a look-at modifier, in SaveDataRestoreContext's vector list.
struct SavedLookAt {
  uint32_t m_firstBoneVector = 0;
  uint32_t m_boneVectorCount = 0;
  uint32_t m_firstEyeVector = 0;
  uint32_t m_eyeVectorCount = 0;
};

struct SavedTweener {
  hkQsTransform m_startTransform;
  float m_time = 0;
  float m_duration = 0;
};

struct SavedSyncClip {
  hkQsTransform m_marks[3];  // start mark (world), end mark (world), start mark (model)
  float m_lerp = 0;           // read, not restored
  bool m_atMark = false;
  bool m_allCharactersInScene = false;
};

struct SavedPoseMatching {
  uint16_t m_value = 0;  // its low byte is the generator's mode
  int32_t m_bestMatch = -1;
  int32_t m_currentMatch = -1;
  float m_error = 0;
  bool m_resetCurrentMatchLocalTime = false;
  float m_timeSinceBetterMatch = 0;
};

// Everything a saved state holds but the variables and the queued events,
// keyed by node key (behaviour graph name "/" node name; sequences and
// timers by node name alone).
struct SaveDataRestoreContext {
  SavedNodeTable<SavedStateMachine> m_stateMachines;
  SavedNodeTable<float> m_clipTimes;
  SavedNodeTable<float> m_sequenceTimes;
  SavedNodeTable<bool> m_eventDrivenModifiers;
  std::vector<SavedTransition> m_transitions;
  SavedNodeTable<float> m_timerTimes;
  SavedNodeTable<float> m_limbIKValues;
  SavedNodeTable<SavedLookAt> m_lookAts;
  std::vector<hkVector4> m_lookAtVectors;
  SavedNodeTable<bool> m_passByTargetFlags;
  SavedNodeTable<SavedTweener> m_tweeners;
  SavedNodeTable<SavedSyncClip> m_syncClips;
  SavedNodeTable<SavedPoseMatching> m_poseMatchings;
  // The character's root behaviour graph.
  hkbBehaviorGraph* m_rootGraph = nullptr;
};

class SaveDataRestoreFunctor : public GraphInspectionFunctor {
 public:
  explicit SaveDataRestoreFunctor(SaveDataRestoreContext& context) : m_restore(context) {}

  bool VisitPoseMatchingGenerator(GraphInspectionContext& context, hkbNode* node,
                                  const GraphInspectionPath& path) override;
  bool VisitSynchronizedClipGenerator(GraphInspectionContext& context, hkbNode* node,
                                      const GraphInspectionPath& path) override;
  bool VisitSequenceGenerator(GraphInspectionContext& context, hkbNode* node, const GraphInspectionPath& path) override;
  bool VisitNode(GraphInspectionContext& context, hkbNode* node, const GraphInspectionPath& path) override;
  bool VisitClipGenerator(GraphInspectionContext& context, hkbClipGenerator* clip, const GraphInspectionPath& path,
                          float timeOffset) override;
  bool VisitStateMachine(GraphInspectionContext& context, hkbStateMachine* machine, const GraphInspectionPath& path,
                         std::vector<GraphInspectionState>& states) override;

  // The state of machine the saved (id, name) means: the id when the
  // machine has it and its name agrees (or no name was saved), else the
  // state of that name; -1 (reported) when neither is found.
  static int32_t ResolveSavedState(const hkbStateMachine& machine, int32_t stateId, const char* stateName);

 private:
  SaveDataRestoreContext& m_restore;
};

}  // namespace QXhkbUtils
