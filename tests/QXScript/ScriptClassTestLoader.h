#pragma once
// A loader whose classes are described in code: parent, variables with
// initial values, properties and functions by state (native, or with code). GetClass fills
// the unlinked records the compiled-script loader would; it counts its loads
// and may run a hook before each. Guarded by a mutex, so threads may change
// classes while a machine loads.

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <strings.h>
#include <tuple>
#include <utility>
#include <vector>

#include "QXScript/ILoader.h"
#include "QXScript/QXScriptUnlinkedTypes.h"

struct TestFunction {
  std::string m_returnType = "NONE";
  std::vector<std::string> m_parameterTypes;
  bool m_global = false;
  // Instructions (opcode, arguments); a function without any is native.
  std::vector<std::pair<uint32_t, std::vector<QXScriptByteCode::Argument>>> m_code;
};

struct TestProperty {
  std::string m_type;
  uint32_t m_access = 3;
  std::string m_autoVariable;  // "" for a property with accessors
  TestFunction m_read;
  TestFunction m_write;
};

struct TestClass {
  std::string m_parent;
  // name, type name, initial value (kind 0: none)
  std::vector<std::tuple<std::string, std::string, QXScriptByteCode::Argument>> m_variables;
  std::map<std::string, TestProperty> m_properties;
  // state name ("" the empty state) to function name to function
  std::map<std::string, std::map<std::string, TestFunction>> m_states{{"", {}}};
};

class ScriptClassTestLoader : public QXScript::ILoader {
 public:
  void SetClass(const std::string& name, const TestClass& description) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_classes[name] = description;
  }
  void RemoveClass(const std::string& name) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_classes.erase(name);
  }
  void SetOnLoad(std::function<void(const char*)> hook) { m_onLoad = std::move(hook); }
  uint32_t GetLoadCount() const { return m_loads.load(); }

  std::unique_ptr<QXScript::ILoader> Clone() const override { return nullptr; }
  void SetStore(QXScript::IStore*) override {}

  bool GetClass(const QXFixedString& className, QXScript::UnlinkedObject& object) override {
    ++m_loads;
    if (m_onLoad) m_onLoad(className.c_str());
    std::lock_guard<std::mutex> lock(m_mutex);
    const TestClass* found = nullptr;
    for (const auto& [name, description] : m_classes) {
      if (strcasecmp(name.c_str(), className.c_str()) == 0) found = &description;
    }
    if (found == nullptr) return false;
    object.m_className = className;
    object.m_parentName = found->m_parent.c_str();
    object.m_sourceFileName = (std::string(className.c_str()) + ".osc").c_str();
    for (const auto& [name, type, value] : found->m_variables) {
      QXScript::UnlinkedVariable variable;
      variable.m_typeName = type.c_str();
      object.m_variables.Insert(name.c_str(), variable);
      if (value.GetKind() != QXScriptByteCode::Argument::kNone) object.m_initialValues.Insert(name.c_str(), value);
    }
    for (const auto& [name, description] : found->m_properties) {
      auto property = std::make_unique<QXScript::UnlinkedProperty>();
      property->m_typeName = description.m_type.c_str();
      property->m_access = description.m_access;
      property->m_autoVariableName = description.m_autoVariable.c_str();
      if (description.m_autoVariable.empty()) {
        if (description.m_access & 1) property->m_readAccessor = MakeFunction(description.m_read);
        if (description.m_access & 2) property->m_writeAccessor = MakeFunction(description.m_write);
      }
      object.AddProperty(name.c_str(), std::move(property));
    }
    for (const auto& [stateName, functions] : found->m_states) {
      auto map = std::make_unique<QXScript::UnlinkedFunctionMap>();
      QXScript::UnlinkedFunctionMap* target = stateName.empty() ? &object.m_emptyStateFunctions : map.get();
      for (const auto& [functionName, function] : functions) {
        QXScript::UnlinkedFunctionMap* destination = function.m_global ? &object.m_globalFunctions : target;
        QXScript::UnlinkedObject::AddFunction(*destination, functionName.c_str(), MakeFunction(function));
      }
      if (stateName.empty()) {
        object.m_hasEmptyState = true;
      } else {
        object.AddState(stateName.c_str(), std::move(map));
      }
    }
    return true;
  }

 private:
  // A function of that signature, native without code; parameters named "arg1" on.
  static std::unique_ptr<QXScript::UnlinkedFunction> MakeFunction(const TestFunction& description) {
    auto function = std::make_unique<QXScript::UnlinkedFunction>();
    function->m_returnTypeName = description.m_returnType.c_str();
    function->m_native = description.m_code.empty() ? 1 : 0;
    function->m_instructions.Reserve(uint32_t(description.m_code.size()));
    for (const auto& [opcode, arguments] : description.m_code) {
      if (!function->m_instructions.Append(opcode, arguments.data(), uint32_t(arguments.size()))) return nullptr;
    }
    function->m_global = description.m_global ? 1 : 0;
    for (size_t i = 0; i < description.m_parameterTypes.size(); ++i) {
      function->m_parameterNames.Add(("arg" + std::to_string(i + 1)).c_str());
      function->m_parameterTypeNames.Add(description.m_parameterTypes[i].c_str());
    }
    return function;
  }

  std::mutex m_mutex;
  std::map<std::string, TestClass> m_classes;
  std::function<void(const char*)> m_onLoad;
  std::atomic<uint32_t> m_loads{0};
};
