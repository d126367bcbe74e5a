#pragma once
// hkbProjectData and hkbProjectStringData: a behaviour project as its .hkx
// file holds it, built member by member from the decoded packfile. The
// project names its character, behaviour and animation files relative to
// its folder. Immutable once built; any thread.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Havok/hkReferencedObject.h"
#include "Platform/Havok/hkxMemberReader.h"
#include "Platform/Havok/hkxPackfile.h"

class hkbProjectStringData {
 public:
  std::vector<std::string> m_animationFilenames;
  std::vector<std::string> m_behaviorFilenames;
  std::vector<std::string> m_characterFilenames;
  std::vector<std::string> m_eventNames;
  std::string m_animationPath;
  std::string m_behaviorPath;
  std::string m_characterPath;
  std::string m_fullPathToSource;
};

class hkbProjectData : public hkReferencedObject {
 public:
  // Reads the members of the file's object (the string data it points at
  // included); false when a member has another type.
  bool Read(hkxMemberReader& reader, const hkx::Packfile& packfile, std::string* error);
  // Back to the empty data.
  void Reset();

  // The class records a file's project classes must match.
  static const std::vector<hkx::ClassRecord>& GetClassRecords();
  // The project of the packfile's root container (its first hkbProjectData
  // variant). False with the reason in *error when there is none or a member
  // has another type than the project's classes give it; a member the file's
  // class does not have stays empty.
  static bool FromPackfile(const hkx::Packfile& packfile, hkbProjectData& out, std::string* error);

  float m_worldUpWS[4] = {0, 0, 1, 0};
  int8_t m_defaultEventMode = 0;
  std::shared_ptr<const hkbProjectStringData> m_stringData;  // null when the file has none
};
