#pragma once
// QXBehaviorNodeRegistration: makes the studio's behaviour node classes
// known to the .hkx reader from their reflection records
// (QXBehaviorNodeClasses): one class record per class (name, parent, object
// size, version, members and defaults) and, for the 27 classes with virtual
// operations, a type-info record (name, scoped name, the steps that make an
// object and finish it from a file's members). A file's class of one of these
// names with another size or version is refused; members a file lacks take
// the record's defaults. Register runs once, from start-up
// (InitAnimationSystem) and from tests, before the first .hkx is read; it
// first checks every record's defaults block and reports a malformed one
// through the assertion handler.

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Havok/hkTypeInfo.h"

class hkClass;
class hkClassEnum;

namespace QXBehaviorNodeRegistration {

struct ClassRecord {
  const char* m_name;    // the registered name
  const char* m_parent;  // null for the plain structures
  uint32_t m_size;       // bytes of the 32-bit layout the files keep
  uint32_t m_version;
  bool m_hasTypeInfo;  // has virtual operations (the plain structures do not)
  const hkClass* m_class;  // its reflection record
};

void Register();
bool IsRegistered();
// The 29 class records, in start-up order.
const std::vector<ClassRecord>& GetClassRecords();
// The 27 type infos, in the order of their class records.
const std::vector<hkTypeInfo>& GetTypeInfos();
// The type info of a class name, null for the plain structures and others.
const hkTypeInfo* FindTypeInfo(const char* name);
// False with the first fault of a record's defaults block.
bool CheckRecords(std::string* reason);

}  // namespace QXBehaviorNodeRegistration
