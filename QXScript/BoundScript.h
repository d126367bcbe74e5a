#pragma once
// QXScript::BoundScript: one script bound to an object, by its script type
// name, with its property values. Shared through counted pointers between
// the attached-scripts panes and the machine's binding. Any thread (the
// count is interlocked); the contents belong to their holder.

#include <cstdint>
#include <string>
#include <vector>

#include "QXSystem/QXIntrusiveRefCounted.h"
#include "QXSystem/QXTSmartPointer.h"

namespace QXScript {

class BoundScript : public QXIntrusiveRefCounted {
 public:
  // Value type codes of a property as attached-script data stores them.
  enum ValueType : uint8_t {
    kTypeNone = 0,
    kTypeObject = 1,
    kTypeString = 2,
    kTypeInt = 3,
    kTypeFloat = 4,
    kTypeBool = 5,
    kTypeObjectArray = 11,
    kTypeStringArray = 12,
    kTypeIntArray = 13,
    kTypeFloatArray = 14,
    kTypeBoolArray = 15,
  };
  // One property value: a number, or (isForm) the form ID it names. A value
  // read from a data file keeps its type and status; an object value keeps
  // the kind and alias words of its handle (0 and 0xFFFF for a form), a
  // string its text and an array its elements (numbers, texts or handles).
  struct Property {
    std::string m_name;
    bool m_isForm = false;
    uint32_t m_formID = 0;
    double m_number = 0.0;
    uint8_t m_type = kTypeFloat;  // kTypeObject whenever m_isForm is set
    uint8_t m_status = 1;
    uint16_t m_handleKind = 0;
    uint16_t m_handleAlias = 0xFFFF;
    std::string m_text;
    std::vector<double> m_numbers;
    std::vector<std::string> m_texts;
    std::vector<uint64_t> m_handles;  // kind << 48 | alias << 32 | form ID

    // The type the value is stored with.
    uint8_t GetValueType() const { return m_isForm ? uint8_t(kTypeObject) : m_type; }
  };

  // A new bound script of that type name (no properties) put into out,
  // which releases the one it held.
  static void Create(QXTSmartPointer<BoundScript>& out, const char* scriptName);

  const std::string& GetScriptName() const { return m_scriptName; }
  // The binding status: 0 local, 1 override, 2 inherited, 3 removed.
  uint8_t GetStatus() const { return m_status; }
  void SetStatus(uint8_t status) { m_status = status; }
  std::vector<Property>& GetProperties() { return m_properties; }
  const std::vector<Property>& GetProperties() const { return m_properties; }

 private:
  explicit BoundScript(const char* scriptName) : m_scriptName(scriptName != nullptr ? scriptName : "") {}
  std::string m_scriptName;
  uint8_t m_status = 0;
  std::vector<Property> m_properties;
};

using BoundScriptPointer = QXTSmartPointer<BoundScript>;

}  // namespace QXScript
