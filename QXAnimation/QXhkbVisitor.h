#pragma once
// QXAnimGraphVisit::QXhkbVisitor: visits every node of a behaviour graph in
// pre-order until Visit answers 1 (stop). The visitor holds a counted
// reference to the character data it works for.

#include <cstdint>

#include "Platform/Havok/hkbBehaviorGraph.h"
#include "Platform/Havok/hkbCharacterData.h"

namespace QXAnimGraphVisit {

class QXhkbVisitor {
 public:
  QXhkbVisitor(hkbCharacterData* data, uint32_t childFlags);
  virtual ~QXhkbVisitor();
  QXhkbVisitor(const QXhkbVisitor&) = delete;
  QXhkbVisitor& operator=(const QXhkbVisitor&) = delete;

  // 0 to go on, 1 to stop.
  virtual uint32_t Visit(hkbNode* node) = 0;

  void SetCharacterData(hkbCharacterData* data);
  hkbCharacterData* GetCharacterData() const { return m_data; }
  uint32_t GetChildFlags() const { return m_childFlags; }

 private:
  hkbCharacterData* m_data = nullptr;
  uint32_t m_childFlags = 0;
};

// Visits node and, while the visitor goes on, its children under the
// visitor's flags. 0 without a node or graph; else the last visit's answer.
uint32_t VisitGraph(hkbNode* node, const hkbBehaviorGraph* graph, QXhkbVisitor& visitor);

}  // namespace QXAnimGraphVisit
