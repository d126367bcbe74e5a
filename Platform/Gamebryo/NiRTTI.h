#pragma once
// NiRTTI: the kit's run-time type record, a class name and the record of its
// base class. Every kit class has one static record; type tests walk the base
// chain by record address. Classes outside the kit (the studio's) add records
// the same way.

#include <cstring>

class NiRTTI {
 public:
  constexpr NiRTTI(const char* name, const NiRTTI* baseRTTI) : m_pcName(name), m_pkBaseRTTI(baseRTTI) {}
  NiRTTI(const NiRTTI&) = delete;
  NiRTTI& operator=(const NiRTTI&) = delete;

  const char* GetName() const { return m_pcName; }
  const NiRTTI* GetBaseRTTI() const { return m_pkBaseRTTI; }
  // Whether this record is rtti or derives from it.
  bool IsKindOf(const NiRTTI* rtti) const {
    for (const NiRTTI* record = this; record; record = record->m_pkBaseRTTI) {
      if (record == rtti) return true;
    }
    return false;
  }

 private:
  const char* m_pcName;
  const NiRTTI* m_pkBaseRTTI;
};

// Type tests and casts over any object with GetRTTI(); null objects fail every test.
template <class Object>
bool NiIsKindOf(const NiRTTI* rtti, const Object* object) {
  return object && object->GetRTTI()->IsKindOf(rtti);
}
template <class Object>
bool NiIsExactKindOf(const NiRTTI* rtti, const Object* object) {
  return object && object->GetRTTI() == rtti;
}
// The object as a Target when it is one (Target::ms_RTTI), else null.
template <class Target, class Object>
Target* NiDynamicCast(Object* object) {
  return NiIsKindOf(&Target::ms_RTTI, object) ? static_cast<Target*>(object) : nullptr;
}
template <class Target, class Object>
const Target* NiDynamicCast(const Object* object) {
  return NiIsKindOf(&Target::ms_RTTI, object) ? static_cast<const Target*>(object) : nullptr;
}
