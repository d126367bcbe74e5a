#include "Platform/Havok/hkbProjectData.h"

namespace {

// Reads one member of a decoded object, checking its type; a member the
// object's class lacks leaves the value alone.
class MemberReader {
 public:
  MemberReader(const hkx::Packfile& packfile, uint32_t object, std::string* error)
      : m_packfile(packfile), m_object(object), m_error(error) {}

  const hkx::Value* Get(const char* name, uint8_t type, uint8_t elementType = 0) {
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
  void String(const char* name, std::string& out) {
    if (const hkx::Value* value = Get(name, hkx::kString)) out = value->m_string;
  }
  void Strings(const char* name, std::vector<std::string>& out) {
    if (const hkx::Value* value = Get(name, hkx::kArray, hkx::kString)) {
      out.clear();
      for (const hkx::Value& element : value->m_elements) out.push_back(element.m_string);
    }
  }
  bool Failed() const { return m_failed; }
  void Fail(const std::string& reason) {
    if (!m_failed && m_error) *m_error = reason;
    m_failed = true;
  }

 private:
  const hkx::Packfile& m_packfile;
  uint32_t m_object;
  std::string* m_error;
  bool m_failed = false;
};

}  // namespace

const std::vector<hkx::ClassRecord>& hkbProjectData::GetClassRecords() {
  static const std::vector<hkx::ClassRecord> records = {{"hkbProjectData", 2, 32},
                                                        {"hkbProjectStringData", 1, 64}};
  return records;
}

bool hkbProjectData::FromPackfile(const hkx::Packfile& packfile, hkbProjectData& out, std::string* error) {
  out = hkbProjectData();
  // Another version or size of a project class is another layout.
  for (const hkx::ClassRecord& record : GetClassRecords()) {
    const int c = packfile.FindClass(record.m_name);
    if (c < 0) continue;
    const hkx::Class& cls = packfile.GetClasses()[size_t(c)];
    if (cls.m_version != record.m_version || cls.m_size != record.m_size) {
      if (error)
        *error = cls.m_name + " has version " + std::to_string(cls.m_version) + " and size " +
                 std::to_string(cls.m_size) + ", not version " + std::to_string(record.m_version) + " and size " +
                 std::to_string(record.m_size);
      return false;
    }
  }
  const uint32_t project = packfile.FindVariant("hkbProjectData");
  if (project == 0) {
    if (error) *error = "the file holds no hkbProjectData";
    return false;
  }
  MemberReader reader(packfile, project - 1, error);
  if (const hkx::Value* up = reader.Get("worldUpWS", hkx::kVector4))
    for (int i = 0; i < 4; ++i) out.m_worldUpWS[i] = up->m_real[i];
  if (const hkx::Value* mode = reader.Get("defaultEventMode", hkx::kInt8)) out.m_defaultEventMode = int8_t(mode->m_int);
  const hkx::Value* link = reader.Get("stringData", hkx::kPointer);
  if (link != nullptr && link->m_object != 0) {
    const uint32_t object = link->m_object - 1;
    if (packfile.GetClassOf(object).m_name != "hkbProjectStringData") {
      reader.Fail("hkbProjectData.stringData points at a " + packfile.GetClassOf(object).m_name);
    } else {
      auto strings = std::make_shared<hkbProjectStringData>();
      MemberReader data(packfile, object, error);
      data.Strings("animationFilenames", strings->m_animationFilenames);
      data.Strings("behaviorFilenames", strings->m_behaviorFilenames);
      data.Strings("characterFilenames", strings->m_characterFilenames);
      data.Strings("eventNames", strings->m_eventNames);
      data.String("animationPath", strings->m_animationPath);
      data.String("behaviorPath", strings->m_behaviorPath);
      data.String("characterPath", strings->m_characterPath);
      data.String("fullPathToSource", strings->m_fullPathToSource);
      if (data.Failed()) return false;
      out.m_stringData = strings;
    }
  }
  return !reader.Failed();
}
