#pragma once
// The scripts the editor's bind policy binds to forms, for tests: binding
// scripts by name (with property values), reading them back and unbinding.

#include <string>
#include <utility>
#include <vector>

#include "Mondrel/Script/HandlePolicy.h"
#include "Mondrel/Script/MondrelVM.h"
#include "QXScript/QXScriptBoundScript.h"

namespace bound_scripts {

using PropertyValue = QXScriptBoundScript::PropertyValue;
using ScriptList = QXScript::ObjectBindPolicy::ScriptList;

inline MRScript::ObjectBindPolicy& Policy() {
  MondrelVM::Create();
  return MondrelVM::GetSingleton()->GetBindPolicy();
}

inline QXScript::ObjectHandle FormHandle(uint32_t formID) { return MRScript::HandlePolicy::MakeFormHandle(formID); }

inline PropertyValue Object(uint32_t formID) {
  PropertyValue value(PropertyValue::kObject);
  value.SetObjectHandle(FormHandle(formID));
  return value;
}

inline PropertyValue Float(float number) {
  PropertyValue value(PropertyValue::kFloat);
  value.SetFloat(number);
  return value;
}

// A local script of that name with the values in order.
inline QXScriptBoundScript::Pointer Script(const char* name,
                                           const std::vector<std::pair<const char*, PropertyValue>>& values = {}) {
  QXTArray<QXScriptBoundScript::Property> properties;
  for (const auto& [propertyName, value] : values) {
    QXScriptBoundScript::Property property;
    property.m_name = QXFixedString(propertyName);
    property.m_value = value;
    properties.Add(property);
  }
  QXScriptBoundScript::Pointer script;
  QXScriptBoundScript::Create(script, QXFixedString(name), QXScript::ObjectBindPolicy::kLocal, properties);
  return script;
}

// Binds the script to the form after the ones bound before.
inline void Bind(uint32_t formID, const QXScriptBoundScript::Pointer& script) {
  ScriptList scripts;
  scripts.Add(script);
  Policy().BindScripts(FormHandle(formID), scripts);
}

inline ScriptList Bound(uint32_t formID) {
  ScriptList scripts;
  Policy().GetBoundScripts(FormHandle(formID), scripts);
  return scripts;
}

inline std::vector<std::string> Names(uint32_t formID) {
  std::vector<std::string> names;
  const ScriptList scripts = Bound(formID);
  for (uint32_t i = 0; i < scripts.GetSize(); ++i) names.push_back(scripts[i]->GetScriptName().c_str());
  return names;
}

inline void Unbind(uint32_t formID) { Policy().UnbindScripts(FormHandle(formID)); }

}  // namespace bound_scripts
