#include "QRNShared/Animation/AnimationGroupNameTable.h"

#include <strings.h>

namespace AnimationGroupNameTable {

namespace {
// Filled in as the names become known; an empty slot matches nothing.
const char* const kGroupNames[kGroupCount] = {};
}  // namespace

uint32_t FindGroup(const char* name) {
  if (name == nullptr || name[0] == '\0') return kNoGroup;
  for (uint32_t index = 0; index < kGroupCount; ++index) {
    if (kGroupNames[index] != nullptr && strcasecmp(kGroupNames[index], name) == 0) return index;
  }
  return kNoGroup;
}

const char* GetGroupName(uint32_t index) { return index < kGroupCount ? kGroupNames[index] : nullptr; }

}  // namespace AnimationGroupNameTable
