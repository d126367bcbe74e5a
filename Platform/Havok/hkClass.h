#pragma once
// hkClass: the reflection record of a class: name, parent record, object
// size (the 32-bit file layout), implemented interfaces, declared
// enumerations, member table, member defaults, attributes, flags and the
// described version. Records are constant data kept for the whole run.
//
// The defaults block holds one int32 entry per declared member, in member
// order, then the values: an entry of 0 or more is the value's offset from
// the block's start, kDefaultZero the value is zero, kDefaultNone the member
// has no default. The block's size is kept with it so an entry pointing
// past it can be refused.

#include <cstddef>
#include <cstdint>
#include <string>

#include "Platform/Havok/hkClassEnum.h"
#include "Platform/Havok/hkClassMember.h"

class hkClass {
 public:
  static constexpr int32_t kDefaultNone = -1;
  static constexpr int32_t kDefaultZero = -2;

  constexpr hkClass(const char* name, const hkClass* parent, int32_t objectSize, const void* interfaces,
                    int32_t numInterfaces, const hkClassEnum* const* enums, int32_t numEnums,
                    const hkClassMember* members, int32_t numMembers, const void* defaults, const void* attributes,
                    uint32_t flags, int32_t describedVersion, uint32_t defaultsSize = 0)
      : m_name(name),
        m_parent(parent),
        m_objectSize(objectSize),
        m_interfaces(interfaces),
        m_numInterfaces(numInterfaces),
        m_enums(enums),
        m_numEnums(numEnums),
        m_members(members),
        m_numMembers(numMembers),
        m_defaults(defaults),
        m_attributes(attributes),
        m_flags(flags),
        m_describedVersion(describedVersion),
        m_defaultsSize(defaultsSize) {}

  const char* GetName() const { return m_name; }
  const hkClass* GetParent() const { return m_parent; }
  int32_t GetObjectSize() const { return m_objectSize; }
  const void* GetInterfaces() const { return m_interfaces; }
  int32_t GetNumInterfaces() const { return m_numInterfaces; }
  int32_t GetNumDeclaredEnums() const { return m_numEnums; }
  const hkClassEnum& GetDeclaredEnum(int32_t i) const { return *m_enums[i]; }
  int32_t GetNumDeclaredMembers() const { return m_numMembers; }
  const hkClassMember& GetDeclaredMember(int32_t i) const { return m_members[i]; }
  // The index of the declared member of the name, -1 when there is none.
  int32_t FindDeclaredMember(const char* name) const;
  const void* GetAttributes() const { return m_attributes; }
  uint32_t GetFlags() const { return m_flags; }
  int32_t GetDescribedVersion() const { return m_describedVersion; }

  // The defaults entry of declared member i (kDefaultNone when the class
  // has no defaults block or the entry is malformed); *value is its value
  // for entries of 0 or more.
  int32_t GetDefault(int32_t i, const void** value) const;
  // False with the reason when an entry is below kDefaultZero or a value
  // lies past the block.
  bool CheckDefaults(std::string* reason) const;

 private:
  int32_t GetEntry(int32_t i) const;
  // Whether an entry is -1, -2 or a value of the member's size inside the
  // block after the entries.
  bool IsEntryValid(int32_t i, int32_t entry) const;

  const char* m_name;
  const hkClass* m_parent;
  int32_t m_objectSize;
  const void* m_interfaces;
  int32_t m_numInterfaces;
  const hkClassEnum* const* m_enums;
  int32_t m_numEnums;
  const hkClassMember* m_members;
  int32_t m_numMembers;
  const void* m_defaults;
  const void* m_attributes;
  uint32_t m_flags;
  int32_t m_describedVersion;
  uint32_t m_defaultsSize;
};
