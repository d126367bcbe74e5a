/*
 * Keeps the visitor's counted hold on its character data and walks a node graph by recursion,
 * taking each node's children from the node itself under the visitor's flags.
 */
#include "QXAnimation/QXhkbVisitor.h"

#include <algorithm>
#include <vector>

#include "QXCore/QXAssert.h"

namespace QXAnimGraphVisit {

QXhkbVisitor::QXhkbVisitor(hkbCharacterData* data, uint32_t childFlags) : m_childFlags(childFlags) {
  SetCharacterData(data);
}

QXhkbVisitor::~QXhkbVisitor() { hkAssignReference<hkbCharacterData>(m_data, nullptr); }

void QXhkbVisitor::SetCharacterData(hkbCharacterData* data) {
  if (data == nullptr) {
    QX_REPORT("A visitor has to have character data.");
    return;
  }
  // A null argument has returned by now, so the data held before stays in place.
  hkAssignReference(m_data, data);
}

uint32_t VisitGraph(hkbNode* node, const hkbBehaviorGraph* graph, QXhkbVisitor& visitor) {
  if (node == nullptr || graph == nullptr) return 0;
  uint32_t result = visitor.Visit(node);
  std::vector<hkbNode*> children;
  children.reserve(size_t(std::max(0, node->GetMaxNumChildren(visitor.GetChildFlags()))));
  node->GetChildren(visitor.GetChildFlags(), children);
  // A 1 from a child ends this loop and each caller's, which unwinds the whole walk; a null child
  // answers 0 and is passed over.
  for (size_t i = 0; i < children.size() && result != 1; ++i) result = VisitGraph(children[i], graph, visitor);
  return result;
}

}  // namespace QXAnimGraphVisit
