#pragma once
// QXhkbUtils::ProspectiveEventClipAddingFunctor: the inspection callbacks of
// the prospective clip query. At each state machine it follows the
// transitions the next of its events would fire (one level deeper per
// event); once the last event has matched, the clips below the targets are
// listed with their weights and local times.

#include <cstdint>
#include <vector>

#include "QXAnimation/QXhkbAnimationGraph.h"
#include "QXAnimation/QXhkbGraphInspection.h"

namespace QXhkbUtils {

class ClipAddingFunctor : public GraphInspectionFunctor {};

class ProspectiveEventClipAddingFunctor : public ClipAddingFunctor {
 public:
  ProspectiveEventClipAddingFunctor(std::vector<QXhkbAnimationGraph::ProspectiveClip>& out,
                                    const std::vector<int32_t>& events)
      : m_out(out), m_events(events) {}

  bool VisitClipGenerator(GraphInspectionContext& context, hkbClipGenerator* clip, const GraphInspectionPath& path,
                          float timeOffset) override;
  bool VisitStateMachine(GraphInspectionContext& context, hkbStateMachine* machine, const GraphInspectionPath& path,
                         std::vector<GraphInspectionState>& states) override;

  bool IsDone() const { return m_done; }

 private:
  std::vector<QXhkbAnimationGraph::ProspectiveClip>& m_out;
  std::vector<int32_t> m_events;
  uint32_t m_nextEvent = 0;
  bool m_done = false;
};

}  // namespace QXhkbUtils
