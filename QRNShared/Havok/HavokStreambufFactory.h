#pragma once
// HavokStreambufFactory: the editor's kit file system, installed by the
// physics start-up: the kit's writers (world snapshots) write through the
// engine's files (HavokFileStreambufWriter).

#include "Platform/Havok/hkFileSystem.h"

class HavokStreambufFactory : public hkNativeFileSystem {
 public:
  hkStreamWriter* openWriter(const char* path) override;
};
