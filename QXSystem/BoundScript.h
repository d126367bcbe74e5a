#pragma once
// QXScript::BoundScript: the script machine's bound script, a counted record
// without a virtual table (held by BoundScriptPointer, released through
// QXTSmartPointer::ReleaseStruct) made as one block of the header and its
// properties, each {name, value}. QXScript::BoundScriptPair: two counted
// pointers to bound scripts, either may be empty.
//
// The operations here only read the scripts they are given; no lock.

#include <cstdint>

#include "QXSystem/QXFixedString.h"
#include "QXSystem/QXTSmartPointer.h"
#include "QXSystem/TaggedValue.h"

namespace QXScript {

struct BoundScriptProperty {
  QXFixedString m_name;
  TaggedValue m_value{TaggedValue::kNone};
};

class BoundScript {
 public:
  static constexpr uint32_t kNotFound = 0xFFFFFFFFu;
  // Memory context under which bound scripts are made.
  static constexpr int kMemoryContext = 24;

  // One block (memory context 24) with propertyCount properties, each with
  // the shared empty name and a none value; reference count 0. flags is the
  // signed 3-bit flag field (-4 to 3). Null when no block could be had.
  static BoundScript* Create(const QXFixedString& scriptName, int32_t flags, uint32_t propertyCount);

  // Index of the first property with that interned name, or kNotFound.
  uint32_t FindProperty(const QXFixedString& name) const;
  // Same script name, same property count and, for each property, a property
  // of the same name in the other with an equal value (order and flags play no part).
  bool IsEqual(const BoundScript& other) const;

  // The property at index; an index at or above the count is reported
  // ("Property index out of range on BoundScript") and gives null.
  BoundScriptProperty* GetProperty(uint32_t index);
  const BoundScriptProperty* GetProperty(uint32_t index) const;

  const QXFixedString& GetScriptName() const { return m_scriptName; }
  // The flag field read as a signed 3-bit value.
  int32_t GetFlags() const { return int32_t(m_flagsAndCount << 29) >> 29; }
  // The flag field's three bits as they are.
  uint32_t GetFlagBits() const { return m_flagsAndCount & 7u; }
  uint32_t GetPropertyCount() const { return m_flagsAndCount >> 3; }

  // Destroys the properties (the block is freed by the counted pointer).
  ~BoundScript();

  // Fields in order; the count is taken and dropped by the counted pointer.
  uint32_t m_refCount = 0;
  QXFixedString m_scriptName;
  // Bits 0-2 the flags (signed), bits 3-31 the property count.
  uint32_t m_flagsAndCount = 0;

 private:
  BoundScript(const QXFixedString& scriptName, int32_t flags, uint32_t propertyCount);
  BoundScriptProperty* Properties() { return reinterpret_cast<BoundScriptProperty*>(this + 1); }
  const BoundScriptProperty* Properties() const { return reinterpret_cast<const BoundScriptProperty*>(this + 1); }
};

static_assert(sizeof(BoundScript) % alignof(BoundScriptProperty) == 0, "properties follow the header");

using BoundScriptPointer = QXTSmartPointer<BoundScript, QXTSmartPointerStructRefCount<BoundScript>>;

class BoundScriptPair {
 public:
  BoundScriptPair() = default;
  BoundScriptPair(BoundScript* first, BoundScript* second) : m_first(first), m_second(second) {}

  // Both present: the first's flags (signed); only the second: 3 when its
  // flags are 3, else 2; only the first: 3 when its flags are 3, else 0; neither: 3.
  int32_t GetFlags() const;
  // The first script's name, else the second's, else the shared empty string.
  const QXFixedString& GetScriptName() const;

  BoundScriptPointer m_first;
  BoundScriptPointer m_second;
};

}  // namespace QXScript
