#pragma once
// QXScript::BoundScript: one script bound to an object, by its script type
// name, with its property values. Shared through counted pointers between
// the attached-scripts panes and the machine's binding. Any thread (the
// count is interlocked); the contents belong to their holder.

#include <string>
#include <vector>

#include "QXSystem/QXIntrusiveRefCounted.h"
#include "QXSystem/QXTSmartPointer.h"

namespace QXScript {

class BoundScript : public QXIntrusiveRefCounted {
 public:
  // One property value: a number, or (isForm) the form ID it names.
  struct Property {
    std::string m_name;
    bool m_isForm = false;
    uint32_t m_formID = 0;
    double m_number = 0.0;
  };

  // A new bound script of that type name (no properties) put into out,
  // which releases the one it held.
  static void Create(QXTSmartPointer<BoundScript>& out, const char* scriptName);

  const std::string& GetScriptName() const { return m_scriptName; }
  std::vector<Property>& GetProperties() { return m_properties; }
  const std::vector<Property>& GetProperties() const { return m_properties; }

 private:
  explicit BoundScript(const char* scriptName) : m_scriptName(scriptName != nullptr ? scriptName : "") {}
  std::string m_scriptName;
  std::vector<Property> m_properties;
};

using BoundScriptPointer = QXTSmartPointer<BoundScript>;

}  // namespace QXScript
