#pragma once
// QXhkbGraphInspection: a weighted, depth-first walk of a behaviour graph
// that looks at it without changing it: down the active branches, and, when
// asked, into inactive ones by predicting which child would become active.
// The functor is called at the node kinds callers care about. Runs on the
// calling thread; the graph must not change meanwhile.

#include <cstdint>
#include <vector>

#include "Platform/Havok/hkbBehaviorGraph.h"
#include "Platform/Havok/hkbCharacter.h"
#include "Platform/Havok/hkbClipGenerator.h"
#include "Platform/Havok/hkbStateMachine.h"

namespace QXhkbUtils {

struct GraphInspectionOptions {
  float m_timeOffset = 0;
  bool m_visitClips = false;
  bool m_enterStateMachines = false;
  bool m_searchInactive = false;
  bool m_includeZeroWeightChildren = false;
  bool m_visitModifiers = false;
  bool m_inactiveGraph = false;
  bool m_allSelectorChildren = false;
  bool m_resyncBlenders = false;
};

// Passed down by value. Depth word: bit 0 set in inactive branches, the
// higher bits counting inactive state levels.
struct GraphInspectionPath {
  float m_poseWeight = 1;
  float m_worldFromModelWeight = 1;
  uint16_t m_depth = 0;
  uint16_t m_tag = 0;
};

struct GraphInspectionContext {
  hkbCharacter* m_character = nullptr;
  hkbBehaviorGraph* m_behavior = nullptr;  // the current behaviour graph
};

// A state the walk follows, filled by the state-machine callback.
struct GraphInspectionState {
  hkbGenerator* m_generator = nullptr;
  hkbBehaviorGraph* m_behavior = nullptr;  // current while below it, or null
  uint16_t m_tag = 0;
};

class GraphInspectionFunctor {
 public:
  virtual ~GraphInspectionFunctor() = default;
  virtual bool VisitPoseMatchingGenerator(GraphInspectionContext&, hkbNode*, const GraphInspectionPath&) { return true; }
  virtual bool VisitSynchronizedClipGenerator(GraphInspectionContext&, hkbNode*, const GraphInspectionPath&) {
    return true;
  }
  virtual bool VisitSequenceGenerator(GraphInspectionContext&, hkbNode*, const GraphInspectionPath&) { return true; }
  virtual bool VisitNode(GraphInspectionContext&, hkbNode*, const GraphInspectionPath&) { return true; }
  virtual bool VisitClipGenerator(GraphInspectionContext&, hkbClipGenerator*, const GraphInspectionPath&,
                                  float /*timeOffset*/) {
    return true;
  }
  // True: the walk follows the states listed in states.
  virtual bool VisitStateMachine(GraphInspectionContext&, hkbStateMachine*, const GraphInspectionPath&,
                                 std::vector<GraphInspectionState>& /*states*/) {
    return false;
  }
};

// Walks graph (the character's root behaviour graph; active tells whether
// it runs). True when any callback that decides the result returned true.
bool InspectGraph(const GraphInspectionOptions& options, hkbCharacter& character, hkbBehaviorGraph* graph,
                  bool active, GraphInspectionFunctor& functor);

}  // namespace QXhkbUtils
