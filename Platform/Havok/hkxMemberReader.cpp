/*
 * Copies the decoded values of one packfile object into native fields. The typed readers go
 * through Get, which finds the member, checks its type and turns to Default when the file's class
 * lacks it; on null they leave the output untouched. Field does the same lookup for one element of
 * a struct array. A mismatch goes to Fail, which keeps the first reason and lets reading go on, so
 * a caller can read a whole object and ask Failed once at the end.
 */
#include "Platform/Havok/hkxMemberReader.h"

#include <algorithm>
#include <cstring>

#include "Platform/Havok/hkClass.h"

bool hkxMemberReader::CheckClassRecords(const hkx::Packfile& packfile, const std::vector<hkx::ClassRecord>& records,
                                        std::string* error) {
  for (const hkx::ClassRecord& record : records) {
    const int c = packfile.FindClass(record.m_name);
    // A packfile holds only the classes it uses, so a record whose class is absent is no error.
    if (c < 0) continue;
    const hkx::Class& cls = packfile.GetClasses()[size_t(c)];
    // A class may be known in more than one version: any of its records will do.
    const bool known = std::any_of(records.begin(), records.end(), [&](const hkx::ClassRecord& other) {
      // With records for version 1 and version 2 of a class, a file holding version 2 passes at
      // both records, since each turn searches the whole list again.
      return std::strcmp(other.m_name, record.m_name) == 0 && cls.m_version == other.m_version && cls.m_size == other.m_size;
    });
    if (!known) {
      if (error)
        *error = cls.m_name + " has version " + std::to_string(cls.m_version) + " and size " +
                 std::to_string(cls.m_size) + ", not version " + std::to_string(record.m_version) + " and size " +
                 std::to_string(record.m_size);
      return false;
    }
  }
  return true;
}

// The result points into the packfile or at m_default. The next default overwrites m_default, so
// use the value before asking for another member.
const hkx::Value* hkxMemberReader::Get(const char* name, uint8_t type, uint8_t elementType) {
  if (m_record != nullptr) {
    const int32_t index = m_record->FindDeclaredMember(name);
    // An ignored member returns before Default is reached, so it gets neither the file's value nor
    // the record's default.
    if (index >= 0 && !m_record->GetDeclaredMember(index).IsSerialized()) return nullptr;
  }
  const hkx::Value* value = m_packfile.GetMember(m_object, name);
  if (value == nullptr) return Default(m_record, name, type);
  const hkx::Class& cls = m_packfile.GetClassOf(m_object);
  // FindMember cannot return -1 here: GetMember has just found the same name in the same class.
  const hkx::Member& member = cls.m_members[size_t(cls.FindMember(name))];
  // No widening takes place: an int16 in the file does not satisfy a request for int32. For an
  // array the element type must match as well, so asking for kArray with the default elementType
  // of 0 fails.
  if (member.m_type != type || member.m_elementType != elementType) {
    Fail(cls.m_name + "." + name + " is a " + hkx::TypeName(member.m_type) + ", not a " + hkx::TypeName(type));
    return nullptr;
  }
  return value;
}

const hkx::Value* hkxMemberReader::Field(const hkx::Value& entry, const hkClass* record, const char* name,
                                         uint8_t type, uint8_t elementType) {
  if (record != nullptr) {
    const int32_t index = record->FindDeclaredMember(name);
    if (index >= 0 && !record->GetDeclaredMember(index).IsSerialized()) return nullptr;
  }
  const auto& classes = m_packfile.GetClasses();
  // An entry that is no struct, or has no class in the table, gives null without failing the read
  // and without trying the default.
  if (entry.m_type != hkx::kStruct || entry.m_class < 0 || size_t(entry.m_class) >= classes.size()) return nullptr;
  const hkx::Class& cls = classes[size_t(entry.m_class)];
  const int found = cls.FindMember(name);
  // The elements of a struct value run parallel to its class's members, so the member index also
  // finds the value.
  if (found < 0 || size_t(found) >= entry.m_elements.size()) return Default(record, name, type);
  const hkx::Member& member = cls.m_members[size_t(found)];
  if (member.m_type != type || member.m_elementType != elementType) {
    Fail(cls.m_name + "." + name + " is a " + hkx::TypeName(member.m_type) + ", not a " + hkx::TypeName(type));
    return nullptr;
  }
  return &entry.m_elements[size_t(found)];
}

namespace {

// A value of a defaults block, which keeps no alignment of its own.
template <class T>
T Stored(const uint8_t* bytes) {
  T value;
  std::memcpy(&value, bytes, sizeof(value));
  return value;
}

}  // namespace

// Builds the default in m_default. The value carries the type the caller asked for, while the
// record's own member type decides how the stored bytes are read.
const hkx::Value* hkxMemberReader::Default(const hkClass* record, const char* name, uint8_t type) {
  if (record == nullptr) return nullptr;
  const int32_t index = record->FindDeclaredMember(name);
  const void* stored = nullptr;
  const int32_t entry = record->GetDefault(index, &stored);
  if (index < 0 || entry == hkClass::kDefaultNone || entry < hkClass::kDefaultZero) return nullptr;
  // Start from a fresh value, or the string, reals or elements of an earlier default would show
  // through.
  m_default = hkx::Value();
  m_default.m_type = type;  // an array's default is empty
  if (entry == hkClass::kDefaultZero) return &m_default;
  const hkClassMember& member = record->GetDeclaredMember(index);
  // An enum's default is stored in the width of its underlying integer, which the subtype gives.
  const hkClassMember::Type kind = member.GetType() == hkClassMember::TYPE_ENUM ? member.GetSubType() : member.GetType();
  const uint8_t* bytes = static_cast<const uint8_t*>(stored);
  switch (kind) {
    case hkClassMember::TYPE_BOOL:
    case hkClassMember::TYPE_UINT8:
      m_default.m_int = bytes[0];
      break;
    case hkClassMember::TYPE_INT8:
      // The cast keeps the sign: a stored byte 0xFF becomes -1 here but 255 in the unsigned case
      // above.
      m_default.m_int = int8_t(bytes[0]);
      break;
    case hkClassMember::TYPE_INT16:
      m_default.m_int = Stored<int16_t>(bytes);
      break;
    case hkClassMember::TYPE_UINT16:
      m_default.m_int = Stored<uint16_t>(bytes);
      break;
    case hkClassMember::TYPE_INT32:
      m_default.m_int = Stored<int32_t>(bytes);
      break;
    case hkClassMember::TYPE_UINT32:
      m_default.m_int = Stored<uint32_t>(bytes);
      break;
    case hkClassMember::TYPE_REAL:
      std::memcpy(m_default.m_real, bytes, sizeof(float));
      break;
    case hkClassMember::TYPE_VECTOR4:
    case hkClassMember::TYPE_QUATERNION:
      std::memcpy(m_default.m_real, bytes, 4 * sizeof(float));
      break;
    default:
      return nullptr;  // no value form: the native value stays
  }
  return &m_default;
}

void hkxMemberReader::String(const char* name, std::string& out) {
  if (const hkx::Value* value = Get(name, hkx::kString)) out = value->m_string;
}

void hkxMemberReader::Strings(const char* name, std::vector<std::string>& out) {
  if (const hkx::Value* value = Get(name, hkx::kArray, hkx::kString)) {
    out.clear();
    for (const hkx::Value& element : value->m_elements) out.push_back(element.m_string);
  }
}

uint32_t hkxMemberReader::Pointer(const char* name, const char* className) {
  const hkx::Value* value = Get(name, hkx::kPointer);
  if (value == nullptr || value->m_object == 0) return 0;
  // Pointer values are index + 1; zero has returned already, so the subtraction cannot wrap. The
  // class name must be equal: a pointer at a derived class fails too.
  const std::string& target = m_packfile.GetClassOf(value->m_object - 1).m_name;
  if (target != className) {
    Fail(m_packfile.GetClassOf(m_object).m_name + "." + name + " points at a " + target);
    return 0;
  }
  return value->m_object;
}

void hkxMemberReader::Fail(const std::string& reason) {
  // Later failures do not replace the first reason. Without an error string the read is still
  // marked as failed.
  if (!m_failed && m_error) *m_error = reason;
  m_failed = true;
}

namespace {

template <class T>
void ReadInteger(hkxMemberReader& reader, const char* name, uint8_t type, T& out) {
  // The cast loses nothing, because Get accepts only the file type that each caller pairs with its
  // T.
  if (const hkx::Value* value = reader.Get(name, type)) out = T(value->m_int);
}

}  // namespace

void hkxMemberReader::Bool(const char* name, bool& out) {
  if (const hkx::Value* value = Get(name, hkx::kBool)) out = value->m_int != 0;
}
void hkxMemberReader::Int8(const char* name, int8_t& out) { ReadInteger(*this, name, hkx::kInt8, out); }
void hkxMemberReader::UInt8(const char* name, uint8_t& out) { ReadInteger(*this, name, hkx::kUInt8, out); }
void hkxMemberReader::Int16(const char* name, int16_t& out) { ReadInteger(*this, name, hkx::kInt16, out); }
void hkxMemberReader::Int32(const char* name, int32_t& out) { ReadInteger(*this, name, hkx::kInt32, out); }
void hkxMemberReader::UInt32(const char* name, uint32_t& out) { ReadInteger(*this, name, hkx::kUInt32, out); }

void hkxMemberReader::UInt16(const char* name, uint16_t& out) { ReadInteger(*this, name, hkx::kUInt16, out); }

void hkxMemberReader::Vector4(const char* name, float out[4]) {
  if (const hkx::Value* value = Get(name, hkx::kVector4))
    for (int i = 0; i < 4; ++i) out[i] = value->m_real[i];
}

void hkxMemberReader::QsTransform(const char* name, hkQsTransform& out) {
  if (const hkx::Value* value = Get(name, hkx::kQsTransform)) {
    // The twelve reals lie in the order translation, rotation, scale, four to each; QsTransforms
    // splits its elements the same way.
    const float* r = value->m_real;
    out.m_translation = {r[0], r[1], r[2], r[3]};
    out.m_rotation = {r[4], r[5], r[6], r[7]};
    out.m_scale = {r[8], r[9], r[10], r[11]};
  }
}

void hkxMemberReader::Real(const char* name, float& out) {
  if (const hkx::Value* value = Get(name, hkx::kReal)) out = value->m_real[0];
}

void hkxMemberReader::Reals(const char* name, std::vector<float>& out) {
  if (const hkx::Value* value = Get(name, hkx::kArray, hkx::kReal)) {
    // Clearing waits until a value is found, so a missing member without a default keeps the
    // native list, while a zero default empties it.
    out.clear();
    for (const hkx::Value& element : value->m_elements) out.push_back(element.m_real[0]);
  }
}

void hkxMemberReader::QsTransforms(const char* name, std::vector<hkQsTransform>& out) {
  if (const hkx::Value* value = Get(name, hkx::kArray, hkx::kQsTransform)) {
    out.clear();
    out.reserve(value->m_elements.size());
    for (const hkx::Value& element : value->m_elements) {
      const float* r = element.m_real;
      hkQsTransform transform;
      transform.m_translation = {r[0], r[1], r[2], r[3]};
      transform.m_rotation = {r[4], r[5], r[6], r[7]};
      transform.m_scale = {r[8], r[9], r[10], r[11]};
      out.push_back(transform);
    }
  }
}

void hkxMemberReader::Int16s(const char* name, std::vector<int16_t>& out) {
  if (const hkx::Value* value = Get(name, hkx::kArray, hkx::kInt16)) {
    out.clear();
    for (const hkx::Value& element : value->m_elements) out.push_back(int16_t(element.m_int));
  }
}

// Reached from Resolve, with a link that is not zero, when the target has no native object or one
// of another type. The message names the target's class in the file, not the native type that was
// wanted.
void hkxMemberReader::FailLink(const char* name, uint32_t link) {
  Fail(m_packfile.GetClassOf(m_object).m_name + "." + name + " points at a " + m_packfile.GetClassOf(link - 1).m_name);
}
