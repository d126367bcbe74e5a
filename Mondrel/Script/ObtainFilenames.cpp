/*
 * Takes the paths a folder walk hands over, strips the folders and collects the names that end in
 * the script extension.
 */
#include "Mondrel/Script/ObtainFilenames.h"

#include <cstring>
#include <strings.h>

namespace MRScript {

bool ObtainFilenames::IsScriptFileName(const char* name) {
  if (name == nullptr) return false;
  const size_t length = std::strlen(name);
  // For "a.osc" length is 5 and the comparison starts at index 1, on ".osc".
  return length >= 5 && strcasecmp(name + length - 4, ".osc") == 0;
}

uint32_t ObtainFilenames::ProcessName(const char* name, QXResource::Location* /*location*/) {
  if (name == nullptr) return 0;
  const char* file = name;
  for (const char* c = name; *c != '\0'; ++c) {
    if (*c == '/' || *c == '\\') file = c + 1;
  }
  if (IsScriptFileName(file)) m_names.emplace_back(file);
  return 0;
}

}  // namespace MRScript
