#include "Platform/Havok/hkxMemberReader.h"

#include <algorithm>
#include <cstring>

bool hkxMemberReader::CheckClassRecords(const hkx::Packfile& packfile, const std::vector<hkx::ClassRecord>& records,
                                        std::string* error) {
  for (const hkx::ClassRecord& record : records) {
    const int c = packfile.FindClass(record.m_name);
    if (c < 0) continue;
    const hkx::Class& cls = packfile.GetClasses()[size_t(c)];
    // A class may be known in more than one version: any of its records will do.
    const bool known = std::any_of(records.begin(), records.end(), [&](const hkx::ClassRecord& other) {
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

const hkx::Value* hkxMemberReader::Get(const char* name, uint8_t type, uint8_t elementType) {
  const hkx::Value* value = m_packfile.GetMember(m_object, name);
  if (value == nullptr) return nullptr;
  const hkx::Class& cls = m_packfile.GetClassOf(m_object);
  const hkx::Member& member = cls.m_members[size_t(cls.FindMember(name))];
  if (member.m_type != type || member.m_elementType != elementType) {
    Fail(cls.m_name + "." + name + " is a " + hkx::TypeName(member.m_type) + ", not a " + hkx::TypeName(type));
    return nullptr;
  }
  return value;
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
  const std::string& target = m_packfile.GetClassOf(value->m_object - 1).m_name;
  if (target != className) {
    Fail(m_packfile.GetClassOf(m_object).m_name + "." + name + " points at a " + target);
    return 0;
  }
  return value->m_object;
}

void hkxMemberReader::Fail(const std::string& reason) {
  if (!m_failed && m_error) *m_error = reason;
  m_failed = true;
}

namespace {

template <class T>
void ReadInteger(hkxMemberReader& reader, const char* name, uint8_t type, T& out) {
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

void hkxMemberReader::FailLink(const char* name, uint32_t link) {
  Fail(m_packfile.GetClassOf(m_object).m_name + "." + name + " points at a " + m_packfile.GetClassOf(link - 1).m_name);
}
