#pragma once
// hkbBehaviorGraphStringData: the names of a behaviour's events, attributes,
// variables and character properties, by index.

#include <string>
#include <vector>

#include "Platform/Havok/hkReferencedObject.h"
#include "Platform/Havok/hkxMemberReader.h"

class hkbBehaviorGraphStringData : public hkReferencedObject {
 public:
  void Read(hkxMemberReader& reader);

  std::vector<std::string> m_eventNames;
  std::vector<std::string> m_attributeNames;
  std::vector<std::string> m_variableNames;
  std::vector<std::string> m_characterPropertyNames;
};
