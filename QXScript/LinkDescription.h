#pragma once
// QXScript::LinkDescription: everything the linker gathers for one class
// and hands to QXScriptObjectTypeInfo::Link: the parent, the class's flags
// and documentation, its variables with their types, flags, initial values
// and indices, its properties, and its functions by state. Names are keyed
// ignoring case.

#include <cstdint>
#include <map>
#include <strings.h>

#include "QXScript/ICallable.h"
#include "QXScript/QXScriptPropertyTypeInfo.h"
#include "QXScript/QXScriptVariable.h"
#include "QXSystem/QXTSmartPointer.h"

class QXScriptObjectTypeInfo;

namespace QXScript {

// The order of script names: their texts ignoring case (null reads as "").
inline int CompareScriptNames(const QXFixedString& first, const QXFixedString& second) {
  return strcasecmp(first.c_str() != nullptr ? first.c_str() : "", second.c_str() != nullptr ? second.c_str() : "");
}

struct NameLess {
  bool operator()(const QXFixedString& first, const QXFixedString& second) const {
    return CompareScriptNames(first, second) < 0;
  }
};

template <class T>
using NameMap = std::map<QXFixedString, T, NameLess>;

struct LinkDescription {
  // Whether the class was found and loaded; a class that was not links as invalid.
  bool m_valid = false;
  QXFixedString m_className;
  QXTSmartPointer<QXScriptObjectTypeInfo> m_parent;
  uint32_t m_userFlags = 0;  // the flags the class itself carries, by bit
  QXFixedString m_documentation;
  QXFixedString m_autoStateName;
  NameMap<uint32_t> m_userFlagBits;
  NameMap<QXScriptVariable::TypeWord> m_variableTypes;
  NameMap<uint32_t> m_variableUserFlags;  // only non-zero masks
  NameMap<QXScriptVariable> m_initialValues;
  NameMap<uint32_t> m_variableIndices;  // inherited variables too
  NameMap<QXScriptPropertyTypeInfo> m_properties;
  NameMap<CallablePointer> m_globalFunctions;
  NameMap<CallablePointer> m_emptyStateFunctions;
  NameMap<NameMap<CallablePointer>> m_states;
};

}  // namespace QXScript
