#pragma once
// MRScript::ObtainFilenames: a folder walker that keeps the file name (the
// part after the last '/' or '\') of every script source it is shown: at
// least five characters ending in ".osc", case ignored. A file named
// ".osc" alone is no script.

#include <string>
#include <vector>

#include "QXResource/QXResourceLocation.h"

namespace MRScript {

class ObtainFilenames : public QXResource::LocationTraverser {
 public:
  uint32_t ProcessName(const char* name, QXResource::Location* location) override;
  // The kept names in the order they were met.
  const std::vector<std::string>& GetNames() const { return m_names; }
  // Whether name (a file name without folders) names a script source.
  static bool IsScriptFileName(const char* name);

 private:
  std::vector<std::string> m_names;
};

}  // namespace MRScript
