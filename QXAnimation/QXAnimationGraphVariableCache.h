#pragma once
// QXAnimationGraphVariableCache: a graph manager's addresses of named
// variables of its active graph, kept valid when another graph becomes
// active. Holders choose the names; the owning manager's graphs lock guards it.

#include <cstdint>

#include "QXAnimation/QXhkbAnimationGraph.h"
#include "QXCore/QXSpinLock.h"
#include "QXCore/QXTArray.h"
#include "QXSystem/QXFixedString.h"

class QXAnimationGraphVariableCache {
 public:
  struct Entry {
    QXFixedString m_name;
    int32_t* m_value = nullptr;  // the variable's word in the active graph, or null
  };

  QXAnimationGraphVariableCache(uint32_t capacity, QXSpinLock* graphsLock);
  ~QXAnimationGraphVariableCache();

  // Adds name with its address in the active graph (null when it lacks it).
  void AddVariable(const QXFixedString& name);
  // The active graph becomes graph: a null graph empties the entries; the
  // first graph keeps them as they are; any later one re-resolves each name.
  void Rebuild(QXhkbAnimationGraph* graph);
  const QXTArray<Entry>& GetEntries() const { return m_entries; }
  QXhkbAnimationGraph* GetActiveGraph() const { return m_activeGraph.Get(); }
  void Release();

 private:
  QXTArray<Entry> m_entries;
  QXSpinLock* m_graphsLock;
  QXhkbAnimationGraphPtr m_activeGraph;
};
