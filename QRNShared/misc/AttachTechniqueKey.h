#pragma once
// The key with which the attach techniques look up an override by name: the
// prefix "AtT", '_' and the technique name with blanks and brackets escaped.
// The match points into a name owned by the searched object and is valid
// only while that object is. One key lives for one attach pass.

#include <cstdint>

// Copies name into out, writing "%SPC%" for a blank, "%LBR%" for '[' and
// "%RBR%" for ']', and ends it with a zero. out holds size bytes (the
// terminator included); a name that would not fit is cut at a whole
// character or escape. Nothing for a null out or size 0.
void EscapeAttachName(const char* name, char* out, uint32_t size);

struct AttachTechniqueKey {
  static constexpr uint32_t kKeySize = 256;

  char m_key[kKeySize] = {};
  const char* m_match = nullptr;  // the name that the lookup found to begin with the key
  uint32_t m_keyLength = 0;       // characters of the key

  // The key becomes "AtT" '_' and the escaped name (at most 255 characters
  // in all); the match is forgotten. A null name counts as empty.
  void Set(const char* techniqueName);
};
