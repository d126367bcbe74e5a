/*
 * Owns a fixed list of graphs and spreads targets, activation and visits over them under one lock.
 * The constructor filters the list and makes graph 0 active; SetTargets then pairs node i with
 * graph i. The active index also decides which graph has this manager as its event sink, so
 * SetActiveGraph changes both together.
 */
#include "QRNShared/Animation/QXAnimationGraphManager.h"

#include "QXCore/IAssertionHandler.h"
#include "QXMain/MessageHandler.h"

QXAnimationGraphManager::QXAnimationGraphManager(const GraphArray& graphs) {
  if (graphs.IsEmpty()) {
    ReportAssertionFailure(__FILE__, __LINE__, "There is no use constructing a QXAnimationGraphManager with no animation graphs.");
  }
  for (const QXhkbAnimationGraphPtr& graph : graphs) {
    if (graph == nullptr) {
      ReportAssertionFailure(__FILE__, __LINE__, "There should be no null smart pointers in the animation graph array.");
      continue;
    }
    m_graphs.Add(graph);
  }
  if (m_graphs.IsEmpty()) {
    ReportAssertionFailure(__FILE__, __LINE__, "QXAnimationGraphManager was constructed with no non-null animation graphs.");
  }
  // With no graphs left this fails and m_listening stays false, so the destructor unregisters
  // nothing and VisitActiveGraph does nothing.
  SetActiveGraph(0);
}

QXAnimationGraphManager::~QXAnimationGraphManager() {
  // Other owners may keep the graph alive after this manager, and it must not go on sending events
  // to a destroyed sink.
  if (m_listening && m_activeIndex < m_graphs.GetSize()) m_graphs[m_activeIndex]->UnregisterSink(this);
  m_graphs.Clear(true);
}

bool QXAnimationGraphManager::SetTargets(const QXTArray<NiAVObject*>& nodes) {
  QXSpinLockGuard guard(&m_graphsLock);
  // The counts are compared before any graph is touched. Failures inside the loop skip just their
  // own graph: with three nodes and a null second one, graphs 0 and 2 still get their targets and
  // the result is false.
  if (nodes.GetSize() != m_graphs.GetSize()) {
    ReportWarning(WarningCategory::Animation,
                  "Wrong number of nodes passed in when attempting to set targets (passed %d but was expecting %d)",
                  int(nodes.GetSize()), int(m_graphs.GetSize()));
    return false;
  }
  bool all = true;
  for (uint32_t i = 0; i < m_graphs.GetSize(); ++i) {
    if (nodes[i] == nullptr) {
      ReportWarning(WarningCategory::Animation, "Null NiAVObject passed into SetTargets!");
      all = false;
      continue;
    }
    if (m_graphs[i]->GetTarget() != nullptr) {
      ReportAssertionFailure(__FILE__, __LINE__, "Precondition: This function should only be used to set up the targets once.");
      all = false;
      continue;
    }
    m_graphs[i]->SetTarget(nodes[i]);
  }
  return all;
}

bool QXAnimationGraphManager::Activate() {
  QXSpinLockGuard guard(&m_graphsLock);
  bool all = true;
  for (const QXhkbAnimationGraphPtr& graph : m_graphs) {
    // A failure is remembered but doesn't stop the loop, so the remaining graphs are still
    // activated.
    if (!graph->Activate()) all = false;
  }
  return all;
}

bool QXAnimationGraphManager::SetActiveGraph(uint32_t index) {
  QXSpinLockGuard guard(&m_graphsLock);
  if (index >= m_graphs.GetSize()) return false;
  // Leaves the old graph before joining the new one, so choosing the same index again still ends
  // with one registration.
  if (m_listening && m_activeIndex < m_graphs.GetSize()) m_graphs[m_activeIndex]->UnregisterSink(this);
  m_graphs[index]->AddEventSink(this);
  m_listening = true;
  m_activeIndex = index;
  return true;
}

void QXAnimationGraphManager::VisitGraphs(GraphVisitor& visitor) {
  QXSpinLockGuard guard(&m_graphsLock);
  for (const QXhkbAnimationGraphPtr& graph : m_graphs) {
    if (visitor.Visit(graph.Get()) != 1) break;
  }
}

void QXAnimationGraphManager::VisitActiveGraph(GraphVisitor& visitor) {
  QXSpinLockGuard guard(&m_graphsLock);
  if (m_activeIndex < m_graphs.GetSize()) visitor.Visit(m_graphs[m_activeIndex].Get());
}

QXEventResult QXAnimationGraphManager::ProcessEvent(const QXAnimationGraphEvent* /*event*/,
                                                    QXTEventSource<QXAnimationGraphEvent>* /*source*/) {
  return QXEventResult::Continue;
}
