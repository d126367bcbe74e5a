#pragma once
// QXSearchPath: the engine's search path for files that models refer to. It
// answers the referenced path once and then no further candidate, so that
// only the file finder's own search (archives, the path, the search folders)
// applies. The shell installs its factory in the kit at start-up.

#include "Platform/Gamebryo/NiSearchPath.h"

class QXSearchPath : public NiSearchPath {
 public:
  bool GetNextSearchPath(char* out) override;

  // A new engine search path (the kit's factory).
  static NiSearchPath* Create();
  // Makes the kit use QXSearchPath from now on.
  static void Install();
};
