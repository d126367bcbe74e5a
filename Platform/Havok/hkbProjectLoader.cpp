#include "Platform/Havok/hkbProjectLoader.h"

hkbBehaviorGraph* hkbProjectLoader::LoadProject(const char* /*folder*/, const char* /*fileName*/) {
  // No behaviour file format is defined yet: no project is found.
  return nullptr;
}
