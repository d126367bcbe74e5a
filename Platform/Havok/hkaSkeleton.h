#pragma once
// The animation kit's skeleton as far as the physics wrappers read it: its
// bones in order, each by name.

#include <string>
#include <vector>

struct hkaBone {
  std::string m_name;
};

struct hkaSkeleton {
  std::string m_name;
  std::vector<hkaBone> m_bones;
};
