#pragma once
// QXAnimationGraphManager: the owner of one holder's animation graphs (a
// reference's, kept in its ExtraAnimGraphManager). Made by the holder from the
// graphs it built, it hands each graph its scene root once, activates them,
// and keeps one graph active, whose events it listens to. Always held through
// QXTSmartPointer. The graphs lock (recursive) guards the graphs and the
// active index; visits hold it for their whole walk.

#include <cstdint>

#include "Platform/Gamebryo/NiAVObject.h"
#include "QXAnimation/QXAnimationGraphEvent.h"
#include "QXAnimation/QXhkbAnimationGraph.h"
#include "QXCore/QXSpinLock.h"
#include "QXCore/QXTArray.h"
#include "QXCore/QXTEventSink.h"
#include "QXSystem/QXIntrusiveRefCounted.h"
#include "QXSystem/QXTSmartPointer.h"

class QXAnimationGraphManager : public QXTEventSink<QXAnimationGraphEvent>, public QXIntrusiveRefCounted {
 public:
  using GraphArray = QXTArray<QXhkbAnimationGraphPtr>;
  // What VisitGraphs calls: 1 goes on with the next graph, anything else stops.
  class GraphVisitor {
   public:
    virtual ~GraphVisitor() = default;
    virtual uint32_t Visit(QXhkbAnimationGraph* graph) = 0;
  };

  // Takes a reference on each graph; an empty list and null graphs are
  // reported (null graphs are left out). Graph 0 becomes the active graph.
  explicit QXAnimationGraphManager(const GraphArray& graphs);
  ~QXAnimationGraphManager() override;

  // One node per graph, each graph's root set once: a wrong node count
  // (warning, nothing set), a null node (warning, that graph skipped) or a
  // graph that has its root already (precondition, kept) answer false.
  bool SetTargets(const QXTArray<NiAVObject*>& nodes);
  // Activates every graph, in order; true when all succeeded.
  bool Activate();
  // Makes graph index the active one (this manager then listens to its
  // events); false past the last graph.
  bool SetActiveGraph(uint32_t index);
  uint32_t GetActiveGraphIndex() const { return m_activeIndex; }
  uint32_t GetGraphCount() const { return m_graphs.GetSize(); }
  // Calls visitor on each graph in order while it answers 1; on the active graph only.
  void VisitGraphs(GraphVisitor& visitor);
  void VisitActiveGraph(GraphVisitor& visitor);
  // Events of the active graph: managers that follow this one would hear them
  // (none exist in the editor); the source always goes on.
  QXEventResult ProcessEvent(const QXAnimationGraphEvent* event, QXTEventSource<QXAnimationGraphEvent>* source) override;
  QXSpinLock& GetGraphsLock() { return m_graphsLock; }

 private:
  GraphArray m_graphs;
  QXSpinLock m_graphsLock;
  uint32_t m_activeIndex = 0;
  bool m_listening = false;
};

using QXAnimationGraphManagerPtr = QXTSmartPointer<QXAnimationGraphManager>;
