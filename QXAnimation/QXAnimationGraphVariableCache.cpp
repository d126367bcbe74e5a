/*
 * Resolves variable names to addresses inside the active graph, and looks the same names up again,
 * in their old order, when another graph takes over.
 */
#include "QXAnimation/QXAnimationGraphVariableCache.h"

QXAnimationGraphVariableCache::QXAnimationGraphVariableCache(uint32_t capacity, QXSpinLock* graphsLock)
    : m_graphsLock(graphsLock) {
  if (capacity > 0) m_entries.SetAllocSize(capacity);
}

QXAnimationGraphVariableCache::~QXAnimationGraphVariableCache() { Release(); }

void QXAnimationGraphVariableCache::AddVariable(const QXFixedString& name) {
  // The lock is the manager's recursive graphs lock, so a caller that already holds it may add a
  // variable.
  QXSpinLockGuard guard(m_graphsLock);
  Entry entry;
  entry.m_name = name;
  if (m_activeGraph != nullptr && m_activeGraph->HasBehaviorGraph()) {
    entry.m_value = m_activeGraph->GetVariableAddress(name.c_str());
  }
  m_entries.Add(entry);
}

void QXAnimationGraphVariableCache::Rebuild(QXhkbAnimationGraph* graph) {
  QXSpinLockGuard guard(m_graphsLock);
  const bool first = m_activeGraph == nullptr;
  m_activeGraph = graph;
  if (graph == nullptr) {
    m_entries.Clear(false);
    return;
  }
  if (first) return;
  // The names are copied out first, because clearing m_entries would lose them before they are
  // looked up in the new graph.
  QXTArray<Entry> old;
  old = m_entries;
  m_entries.Clear(false);
  for (const Entry& entry : old) {
    Entry moved;
    moved.m_name = entry.m_name;
    if (graph->HasBehaviorGraph()) moved.m_value = graph->GetVariableAddress(entry.m_name.c_str());
    m_entries.Add(moved);
  }
}

void QXAnimationGraphVariableCache::Release() {
  m_entries.Clear(true);
  m_activeGraph.Release();
}
