#pragma once
// hkClassMemberAttributes: the attributes a behaviour tool shows for a
// member: its role ("hkb.RoleAttribute"), its range ("hk.RangeReal") and its
// description ("hk.Description"). Each part is optional.

#include <cstdint>

struct hkbRoleAttribute {
  enum Role : int16_t { ROLE_DEFAULT = 0, ROLE_FILE_NAME = 1, ROLE_BONE_INDEX = 2, ROLE_TIME = 7 };
  enum RoleFlags : int16_t {
    FLAG_NONE = 0,
    FLAG_RAGDOLL = 1,
    FLAG_NORMALIZED = 2,
    FLAG_NOT_VARIABLE = 4,
    FLAG_HIDDEN = 8,
    FLAG_OUTPUT = 16,
  };
  int16_t m_role;
  int16_t m_flags;
};

struct hkRangeRealAttribute {
  float m_absmin;
  float m_absmax;
  float m_softmin;
  float m_softmax;
};

struct hkClassMemberAttributes {
  hkbRoleAttribute m_role;              // ROLE_DEFAULT without flags when the member has none
  const hkRangeRealAttribute* m_range;  // null: no range
  const char* m_description;            // null: no description
};
