#pragma once
// hkbCharacterData and hkbCharacterStringData: a behaviour character as its
// .hkx file holds it (its rig, root behaviour and animation names), built
// member by member from the decoded packfile. Immutable once built.

#include <memory>
#include <string>
#include <vector>

#include "Platform/Havok/hkReferencedObject.h"
#include "Platform/Havok/hkbFootIkDriverInfo.h"
#include "Platform/Havok/hkxMemberReader.h"
#include "Platform/Havok/hkxPackfile.h"

class hkbCharacterStringData {
 public:
  std::vector<std::string> m_animationNames;
  // The files of the animations, by the same index, where they differ from
  // the names (an empty entry, or a list too short: the name is the file).
  std::vector<std::string> m_animationFilenames;
  std::string m_name;
  std::string m_rigName;
  std::string m_ragdollName;
  std::string m_behaviorFilename;
  // Files of skeleton mappers from the skeletons other animations were made
  // for onto this character's animation skeleton (relative to the project's
  // animation folder).
  std::vector<std::string> m_retargetingSkeletonMapperFilenames;
  // The character's own properties, by the names its behaviours use.
  std::vector<std::string> m_characterPropertyNames;
};

class hkbCharacterData : public hkReferencedObject {
 public:
  ~hkbCharacterData() override;
  // Reads the members of the file's object (the string data it points at
  // included); false when a member has another type.
  bool Read(hkxMemberReader& reader, const hkx::Packfile& packfile, std::string* error);
  // Back to the empty data.
  void Reset();

  static const std::vector<hkx::ClassRecord>& GetClassRecords();
  // The character of the packfile's root container, as hkbProjectData's.
  static bool FromPackfile(const hkx::Packfile& packfile, hkbCharacterData& out, std::string* error);

  std::shared_ptr<const hkbCharacterStringData> m_stringData;  // null when the file has none
  // The file's root "hkbFootIkDriverInfo" beside the character data
  // (counted); null when the file has none, or is read without its objects.
  hkbFootIkDriverInfo* m_footIkDriverInfo = nullptr;
};
