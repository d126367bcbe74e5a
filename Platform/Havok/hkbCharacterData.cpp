/*
 * Builds character data from a decoded packfile. FromPackfile empties the target, checks the class
 * records, finds the character object and passes a reader on it to Read, which adds the string
 * data and the foot IK info. A failure in Read can leave the target partly filled, so callers have
 * to heed the result.
 */
#include "Platform/Havok/hkbCharacterData.h"

#include "Platform/Havok/hkxMemberReader.h"

const std::vector<hkx::ClassRecord>& hkbCharacterData::GetClassRecords() {
  static const std::vector<hkx::ClassRecord> records = {{"hkbCharacterData", 1, 4},
                                                        {"hkbCharacterStringData", 4, 64}};
  return records;
}

hkbCharacterData::~hkbCharacterData() { Reset(); }

void hkbCharacterData::Reset() {
  m_stringData.reset();
  hkAssignReference<hkbFootIkDriverInfo>(m_footIkDriverInfo, nullptr);
}

bool hkbCharacterData::FromPackfile(const hkx::Packfile& packfile, hkbCharacterData& out, std::string* error) {
  // Comes before the checks, so a refused file leaves empty data rather than that of an earlier
  // load.
  out.Reset();
  if (!hkxMemberReader::CheckClassRecords(packfile, GetClassRecords(), error)) return false;
  const uint32_t character = packfile.FindVariant("hkbCharacterData");
  if (character == 0) {
    if (error) *error = "the file holds no hkbCharacterData";
    return false;
  }
  // FindVariant keeps 0 for "none" and so counts from 1, while the reader counts from 0: a result
  // of 3 reads object 2.
  hkxMemberReader reader(packfile, character - 1, error);
  return out.Read(reader, packfile, error);
}

bool hkbCharacterData::Read(hkxMemberReader& reader, const hkx::Packfile& packfile, std::string* error) {
  hkbCharacterData& out = *this;
  if (const uint32_t link = reader.Pointer("stringData", "hkbCharacterStringData")) {
    // Filled through a second reader and stored only once that reader has met no failure, so
    // m_stringData never shows half-read strings.
    auto strings = std::make_shared<hkbCharacterStringData>();
    hkxMemberReader data(packfile, link - 1, error);
    data.Strings("animationNames", strings->m_animationNames);
    data.Strings("animationFilenames", strings->m_animationFilenames);
    data.String("name", strings->m_name);
    data.String("rigName", strings->m_rigName);
    data.String("ragdollName", strings->m_ragdollName);
    data.String("behaviorFilename", strings->m_behaviorFilename);
    data.Strings("retargetingSkeletonMapperFilenames", strings->m_retargetingSkeletonMapperFilenames);
    data.Strings("characterPropertyNames", strings->m_characterPropertyNames);
    if (data.Failed()) return false;
    out.m_stringData = strings;
  }
  // The foot IK driver info is an object of its own in the same file, so
  // that character data without it keeps its size.
  const uint32_t footIk = packfile.FindVariant("hkbFootIkDriverInfo");
  if (footIk != 0 && reader.CanLink())
    hkAssignReference(out.m_footIkDriverInfo, reader.LinkTo<hkbFootIkDriverInfo>("hkbFootIkDriverInfo", footIk));
  // Also catches a failure met while following the links above.
  return !reader.Failed();
}
