#pragma once
// hkbBehaviorGraph: one behaviour file's graph: its root generator and data.
// The graph is a generator itself, so a behaviour reference can play it.

#include "Platform/Havok/hkbBehaviorGraphData.h"
#include "Platform/Havok/hkbGenerator.h"

class hkbBehaviorGraph : public hkbGenerator {
 public:
  int GetMaxNumChildren(uint32_t flags) const override;
  void GetChildren(uint32_t flags, std::vector<hkbNode*>& out) const override;
  void Read(hkxMemberReader& reader) override;

  // The string data, null without data or names.
  const hkbBehaviorGraphStringData* GetStringData() const { return m_data != nullptr ? m_data->m_stringData : nullptr; }

  hkbGenerator* m_rootGenerator = nullptr;
  hkbBehaviorGraphData* m_data = nullptr;
  int8_t m_variableMode = 0;
};
