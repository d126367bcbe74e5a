#pragma once
// hkbBehaviorGraphData: a behaviour's data beside its nodes: its names and
// the initial values of its word variables.

#include "Platform/Havok/hkbBehaviorGraphStringData.h"

class hkbBehaviorGraphData : public hkReferencedObject {
 public:
  void Read(hkxMemberReader& reader);

  hkbBehaviorGraphStringData* m_stringData = nullptr;
  std::vector<int32_t> m_wordVariableValues;  // one per variable name, in order
  // The kind of word each variable holds (hkbCompiledExpression::VariableType);
  // a variable past the list holds an int32.
  std::vector<int8_t> m_variableTypes;
  // Clamping limits of the word values; emptied when the project links.
  std::vector<int32_t> m_wordMinVariableValues;
  std::vector<int32_t> m_wordMaxVariableValues;
};
