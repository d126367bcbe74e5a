#pragma once
// hkbModifier: a node that changes the pose of the generator it wraps
// (through a modifier generator). The program keeps its enable flag; the
// kinds of modifier are not told apart yet.

#include "Platform/Havok/hkbNode.h"

class hkbModifier : public hkbNode {
 public:
  void Read(hkxMemberReader& reader) override;

  bool m_enable = true;
};
