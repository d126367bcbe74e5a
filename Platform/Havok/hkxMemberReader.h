#pragma once
// hkxMemberReader: reads the members of one decoded packfile object into a
// native object, checking each member's type against what the native class
// expects. A member the file's class does not have leaves the native value
// as it is; a member of another type fails the read with its name.

#include <string>
#include <vector>

#include "Platform/Havok/hkxPackfile.h"

class hkxMemberReader {
 public:
  hkxMemberReader(const hkx::Packfile& packfile, uint32_t object, std::string* error)
      : m_packfile(packfile), m_object(object), m_error(error) {}

  // False with the reason in *error when a class of the packfile named by a
  // record has another version or size.
  static bool CheckClassRecords(const hkx::Packfile& packfile, const std::vector<hkx::ClassRecord>& records,
                                std::string* error);

  // The member's value when it has the type, else null (a wrong type fails).
  const hkx::Value* Get(const char* name, uint8_t type, uint8_t elementType = 0);
  void String(const char* name, std::string& out);
  void Strings(const char* name, std::vector<std::string>& out);
  // The object a pointer member points at (index + 1), 0 for none; a pointer
  // at another class than className fails.
  uint32_t Pointer(const char* name, const char* className);
  bool Failed() const { return m_failed; }
  void Fail(const std::string& reason);

 private:
  const hkx::Packfile& m_packfile;
  uint32_t m_object;
  std::string* m_error;
  bool m_failed = false;
};
