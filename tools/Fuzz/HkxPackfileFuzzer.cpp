// libFuzzer target for the .hkx packfile reader: every input is read as a
// packfile, with and without known class records, every decoded value is
// walked and the project, character and behaviour objects are built from it. Damaged input must be refused or read within bounds, never crash.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Platform/Havok/hkRootLevelContainer.h"
#include "Platform/Havok/hkbCharacterData.h"
#include "Platform/Havok/hkbProjectData.h"
#include "Platform/Havok/hkxPackfile.h"

namespace {

size_t Walk(const hkx::Value& value) {
  size_t count = value.m_string.size() + value.m_object;
  for (const hkx::Value& element : value.m_elements) count += Walk(element);
  return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::vector<hkx::ClassRecord> known = {{"hkRootLevelContainer", 1, 8},
                                                      {"hkRootLevelContainerNamedVariant", 1, 20}};
  hkx::Packfile packfile;
  std::string error;
  if (packfile.Read(data, size, &error)) {
    size_t count = 0;
    for (const hkx::Object& object : packfile.GetObjects())
      for (const hkx::Value& value : object.m_members) count += Walk(value);
    for (const hkx::Packfile::NamedVariant& variant : packfile.GetNamedVariants()) count += variant.m_name.size();
    (void)count;
    // The native project and character built member by member.
    hkbProjectData project;
    (void)hkbProjectData::FromPackfile(packfile, project, &error);
    hkbCharacterData character;
    (void)hkbCharacterData::FromPackfile(packfile, character, &error);
    // Every behaviour object built and linked to the others.
    hkRootLevelContainer container;
    (void)container.Build(packfile, &error);
  }
  hkx::Packfile checked;
  (void)checked.Read(data, size, &error, &known);
  return 0;
}
