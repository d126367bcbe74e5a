#pragma once
// The object types a package target or location may name by index (a target
// "any object of a type"): 29 names, index 0 to 28. UI thread.

#include <cstdint>

inline constexpr int32_t kPackageObjectTypeCount = 29;

// The type's name; "INVALID" for an index outside 0-28.
const char* GetPackageObjectTypeName(int32_t index);
