#pragma once
// QXBehaviorNodeRegistration: makes the studio's behaviour node classes
// known to the .hkx reader: one class record per class (name, parent, object
// size, version) and, for the 27 classes with virtual operations, a
// type-info record (name, scoped name) through which loaded objects of the
// class are made and finished. A file's class of one of these names with
// another size or version is refused. Register runs once, from start-up
// (InitAnimationSystem) and from tests, before the first .hkx is read.

#include <cstdint>
#include <vector>

namespace QXBehaviorNodeRegistration {

struct ClassRecord {
  const char* m_name;    // the registered name
  const char* m_parent;  // null for the plain structures
  uint32_t m_size;       // bytes of the 32-bit layout the files keep
  uint32_t m_version;
  bool m_hasTypeInfo;  // has virtual operations (the plain structures do not)
};
struct TypeInfo {
  const char* m_name;
  const char* m_scopedName;  // "!" + the class's name with its enclosing class
  uint32_t m_size;
};
// An enumeration a class record declares (or refers to).
struct EnumItem {
  const char* m_name;
  int32_t m_value;
};
struct Enumeration {
  const char* m_name;
  std::vector<EnumItem> m_items;
};

// A member record of a class (its own members after the base's), in order.
// m_type is the member's type as the .hkx writer names it ("real",
// "vector4", "pointer", "array", ...), "event" for an event property;
// run-time members are SERIALIZE_IGNORED (not in files); child pointers
// carry ALIGN_16. m_default is the defaults block's value as text (empty:
// zero). Role attribute: ROLE_DEFAULT 0, ROLE_BONE_INDEX 2, ROLE_TIME 7;
// flags FLAG_RAGDOLL 1, FLAG_NORMALIZED 2, FLAG_NOT_VARIABLE 4,
// FLAG_HIDDEN 8, FLAG_OUTPUT 16.
struct MemberRecord {
  const char* m_name;
  const char* m_type;
  bool m_serializeIgnored;
  bool m_align16;
  const char* m_default;
  uint8_t m_role;
  uint8_t m_roleFlags;
};
// The member records of a class (every class of the registry has them).
const std::vector<MemberRecord>& GetMemberRecords(const char* className);

void Register();
bool IsRegistered();
// The 29 class records, in the registry's order.
const std::vector<ClassRecord>& GetClassRecords();
// The 27 type infos.
const std::vector<TypeInfo>& GetTypeInfos();
// "BlendModeFunction" of VLTGamebryoSequenceGenerator, "CurrentBlendMode" of
// QXCyclicBlendTransitionGenerator, the kit's "BlendCurve" their members refer to.
const Enumeration& GetBlendModeFunctionEnum();
const Enumeration& GetCurrentBlendModeEnum();
const Enumeration& GetBlendCurveEnum();

}  // namespace QXBehaviorNodeRegistration
