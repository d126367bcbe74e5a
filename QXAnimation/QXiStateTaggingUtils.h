#pragma once
// QXiStateTaggingUtils: the tagging pass that replaces every iState tagging
// generator of a state by its child and gives the state a listener that
// pushes the iState onto the character's animation graph's iState stack
// while the state is current. Run once, when a project is linked.

#include "Platform/Havok/hkbCharacter.h"
#include "Platform/Havok/hkbStateListener.h"

namespace QXiStateTaggingUtils {

class QXiStateTaggingStateListener : public hkbStateListener {
 public:
  QXiStateTaggingStateListener(int32_t iState, int32_t priority) : m_iStateToSetAs(iState), m_iPriority(priority) {}
  // PushIState / PopIState of the animation graph that owns the context's
  // character's behaviour graph; nothing for a graph without one.
  void OnStateEntered(hkbContext& context, hkbStateMachine& machine) override;
  void OnStateExited(hkbContext& context, hkbStateMachine& machine) override;

  int32_t m_iStateToSetAs = 0;
  int32_t m_iPriority = 0;
};

// Walks graph (the character's behaviour graph, or the loaded root graph
// being linked) into every state of every state machine, active or not,
// and splices the tagging generators out. The inspection's answer.
bool TagGraph(hkbCharacter& character, hkbBehaviorGraph* graph);

}  // namespace QXiStateTaggingUtils
