/*
 * Reads a behaviour's string data link, its variables' initial words and their types. A list is
 * replaced only when the reader returns an array for it; otherwise it keeps its contents.
 */
#include "Platform/Havok/hkbBehaviorGraphData.h"

void hkbBehaviorGraphData::Read(hkxMemberReader& reader) {
  m_stringData = reader.Link<hkbBehaviorGraphStringData>("stringData");
  if (const hkx::Value* values = reader.Get("wordVariableValues", hkx::kArray, hkx::kInt32)) {
    m_wordVariableValues.clear();
    for (const hkx::Value& value : values->m_elements) m_wordVariableValues.push_back(int32_t(value.m_int));
  }
  if (const hkx::Value* types = reader.Get("variableTypes", hkx::kArray, hkx::kInt8)) {
    m_variableTypes.clear();
    for (const hkx::Value& value : types->m_elements) m_variableTypes.push_back(int8_t(value.m_int));
  }
}
