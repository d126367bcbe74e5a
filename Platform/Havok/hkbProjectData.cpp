/*
 * Builds a behaviour project from a decoded packfile. FromPackfile clears the output, checks the
 * class records, finds the project object and hands a reader for it to Read, which follows the
 * link to the string data with a second reader. Both readers report into the same error string. A
 * failed read can leave some members already set, so the returned bool decides whether the result
 * is usable.
 */
#include "Platform/Havok/hkbProjectData.h"

#include "Platform/Havok/hkxMemberReader.h"

const std::vector<hkx::ClassRecord>& hkbProjectData::GetClassRecords() {
  static const std::vector<hkx::ClassRecord> records = {{"hkbProjectData", 2, 32},
                                                        {"hkbProjectStringData", 1, 64}};
  return records;
}

void hkbProjectData::Reset() {
  const float up[4] = {0, 0, 1, 0};
  for (int i = 0; i < 4; ++i) m_worldUpWS[i] = up[i];
  m_defaultEventMode = 0;
  m_stringData.reset();
}

bool hkbProjectData::FromPackfile(const hkx::Packfile& packfile, hkbProjectData& out, std::string* error) {
  out.Reset();
  // Another version or size of a project class is another layout.
  if (!hkxMemberReader::CheckClassRecords(packfile, GetClassRecords(), error)) return false;
  const uint32_t project = packfile.FindVariant("hkbProjectData");
  if (project == 0) {
    if (error) *error = "the file holds no hkbProjectData";
    return false;
  }
  // FindVariant answers a one-based number so that 0 can mean none: a result of 5 is object 4.
  hkxMemberReader reader(packfile, project - 1, error);
  return out.Read(reader, packfile, error);
}

bool hkbProjectData::Read(hkxMemberReader& reader, const hkx::Packfile& packfile, std::string* error) {
  hkbProjectData& out = *this;
  if (const hkx::Value* up = reader.Get("worldUpWS", hkx::kVector4))
    for (int i = 0; i < 4; ++i) out.m_worldUpWS[i] = up->m_real[i];
  if (const hkx::Value* mode = reader.Get("defaultEventMode", hkx::kInt8)) out.m_defaultEventMode = int8_t(mode->m_int);
  if (const uint32_t link = reader.Pointer("stringData", "hkbProjectStringData")) {
    // Filled apart and attached only once its reader has not failed, so m_stringData is either
    // null or completely read.
    auto strings = std::make_shared<hkbProjectStringData>();
    hkxMemberReader data(packfile, link - 1, error);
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
  // A null from Get does not tell an absent member from a mistyped one; the reader's failure state
  // does.
  return !reader.Failed();
}
