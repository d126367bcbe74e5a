#include "Platform/Havok/hkbBehaviorGraphData.h"

void hkbBehaviorGraphData::Read(hkxMemberReader& reader) {
  m_stringData = reader.Link<hkbBehaviorGraphStringData>("stringData");
  if (const hkx::Value* values = reader.Get("wordVariableValues", hkx::kArray, hkx::kInt32)) {
    m_wordVariableValues.clear();
    for (const hkx::Value& value : values->m_elements) m_wordVariableValues.push_back(int32_t(value.m_int));
  }
}
