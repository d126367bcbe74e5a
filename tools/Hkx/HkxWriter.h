#pragma once
// HkxWriter: writes our .hkx packfiles (Platform/Havok/HkxFormat.md) for
// tests, the sample data and hkx-write, from classes and decoded objects
// (the reader's own types) or from a small text description:
//
//   # a comment
//   class hkbClipGenerator 2          name and version (and, as a third
//     name string                     word, a fixed object size); members
//                                     follow, offsets laid out in member order
//     weights array real
//     triggers array struct Trigger   records of another class
//     next pointer hkbClipGenerator   "pointer *" points at any class
//   end
//   object idle hkbClipGenerator      an object and its values; members
//     name "Idle"                     left out are zero, empty or null
//     weights [0.5 0.25]
//     triggers [{0.1 "Foot"}]         a record's fields in member order
//     next @walk                      @object or null
//   end
//   root "idle" @idle                 a named variant of the root container
//
// vector4 values are {x y z w}, qstransform {12 reals}. The root container
// and its variant class are added as the file's first class and object.
// Not thread-safe.

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Havok/hkxPackfile.h"

namespace Hkx {

class HkxWriter {
 public:
  // The packfile of the classes and objects, laid out as they stand (member
  // offsets and class sizes are written as given).
  static std::vector<uint8_t> Write(const std::vector<hkx::Class>& classes, const std::vector<hkx::Object>& objects);

  // Offsets and size of a class from its members' order and types
  // (natural alignment, at most 4 bytes but 16 for vectors and transforms).
  static void LayOut(hkx::Class& cls, const std::vector<hkx::Class>& classes);

  // False with "line N: reason" in *error.
  static bool ParseDescription(const std::string& text, std::vector<hkx::Class>& classes,
                               std::vector<hkx::Object>& objects, std::string* error);
  static bool WriteDescription(const std::string& text, std::vector<uint8_t>& out, std::string* error);
  static bool WriteDescriptionToFile(const std::string& text, const std::string& path, std::string* error);
};

}  // namespace Hkx
