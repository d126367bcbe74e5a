/*
 * Converts between type words and their text, and hands out save IDs. Both directions search one
 * table of basic types first and treat the rest as script types, whose word is the address of the
 * type information with the low bit set for an array. GetTypeFromName takes off a trailing "[]"
 * with StripArraySuffix before it asks the machine. Interned names and table rows share one index,
 * so both loops can pair them.
 */
#include "QXScript/QXScriptUtilities.h"

#include <atomic>

#include <cstring>
#include <string>

#include "QXScript/QXScriptIVirtualMachine.h"
#include "QXScript/QXScriptObjectTypeInfo.h"

namespace {

struct BasicType {
  const char* m_name;
  uint32_t m_type;
};
constexpr BasicType kBasicTypes[] = {
    {"None", QXScriptVariable::kNone},         {"String", QXScriptVariable::kString},
    {"Int", QXScriptVariable::kInt},           {"Float", QXScriptVariable::kFloat},
    {"Bool", QXScriptVariable::kBool},         {"String[]", QXScriptVariable::kStringArray},
    {"Int[]", QXScriptVariable::kIntArray},    {"Float[]", QXScriptVariable::kFloatArray},
    {"Bool[]", QXScriptVariable::kBoolArray},
};
constexpr uint32_t kBasicTypeCount = sizeof(kBasicTypes) / sizeof(kBasicTypes[0]);

// The basic names, interned once and kept until exit.
const QXFixedString* GetBasicNames() {
  // The array is never deleted, so it stays usable during exit; the static initializer runs once
  // even when threads race to it.
  static const QXFixedString* names = [] {
    auto* interned = new QXFixedString[kBasicTypeCount];
    for (uint32_t i = 0; i < kBasicTypeCount; ++i) interned[i] = kBasicTypes[i].m_name;
    return interned;
  }();
  return names;
}

const QXFixedString& GetBadTypeName() {
  static const QXFixedString* name = new QXFixedString("<bad type>");
  return *name;
}

}  // namespace

void QXScriptUtilities::GetTypeName(QXScriptVariable::TypeWord type, QXFixedString& name) {
  const QXFixedString* names = GetBasicNames();
  for (uint32_t i = 0; i < kBasicTypeCount; ++i) {
    if (type == kBasicTypes[i].m_type) {
      name = names[i];
      return;
    }
  }
  const bool array = QXScriptVariable::IsArrayType(type);
  const QXScriptObjectTypeInfo* info =
      array ? QXScriptVariable::GetElementTypeInfo(type) : QXScriptVariable::GetTypeInfo(type);
  // An object or array word without type information has no table row and ends here.
  if (type < QXScriptVariable::kFirstTypeInfo || info == nullptr) {
    name = GetBadTypeName();
    return;
  }
  if (!array) {
    name = info->GetName();
    return;
  }
  // Building a std::string from a null pointer is undefined, so a null name becomes "" first.
  const std::string text = std::string(info->GetName().c_str() != nullptr ? info->GetName().c_str() : "") + "[]";
  name = text.c_str();
}

bool QXScriptUtilities::GetTypeFromName(const QXFixedString& name, QXScriptIVirtualMachine* machine,
                                        QXScriptVariable::TypeWord& type) {
  type = 0;
  const QXFixedString* names = GetBasicNames();
  for (uint32_t i = 0; i < kBasicTypeCount; ++i) {
    // "Int[]" matches here as a whole; only names that miss the table have their suffix taken off.
    if (name == names[i]) {
      type = kBasicTypes[i].m_type;
      return true;
    }
  }
  QXFixedString element;
  const bool array = StripArraySuffix(name, element);
  if (!array) element = name;
  QXScriptObjectTypeInfo::Pointer info;
  if (machine == nullptr || !machine->GetLinkedType(element, info) || info.Get() == nullptr ||
      info->GetLinkState() != QXScriptObjectTypeInfo::kLinkedValid) {
    return false;
  }
  type = QXScriptVariable::MakeTypeWord(info.Get(), array);
  return true;
}

bool QXScriptUtilities::StripArraySuffix(const QXFixedString& name, QXFixedString& element) {
  const char* text = name.c_str();
  const size_t length = text != nullptr ? std::strlen(text) : 0;
  // The length test keeps the offset inside the text and refuses a bare "[]". For "Foo[]" the
  // length is 5, the compare starts at index 3 and the element is the first 3 characters.
  if (length < 3 || std::strcmp(text + length - 2, "[]") != 0) return false;
  element = std::string(text, length - 2).c_str();
  return true;
}

uint32_t QXScriptUtilities::TakeSaveID() {
  static std::atomic<uint32_t> s_next{0};
  // The first ID is 1. Zero is kept free because a saved variable writes it for "no object" or "no
  // array".
  uint32_t id = ++s_next;
  while (id == 0) id = ++s_next;
  return id;
}
