#pragma once
// AnimationGroupNameTable: the names of the old animation groups that
// scripts name by text (183 slots, an index each). The editor knows none of
// the names yet, so every lookup fails and a script naming a group is
// refused with the compiler's message instead of compiling to a wrong index.
// Constant data.

#include <cstdint>

namespace AnimationGroupNameTable {

constexpr uint32_t kGroupCount = 183;
constexpr uint32_t kNoGroup = 255;  // never a valid index
// The group's index (ignoring case); kNoGroup when the name is not known.
uint32_t FindGroup(const char* name);
// The name of index; null when it is not known.
const char* GetGroupName(uint32_t index);

}  // namespace AnimationGroupNameTable
