/*
 * Keeps its own copy of the folder text in one static buffer, cut to 259 characters; null empties
 * it.
 */
#include "QXMain/EngineBaseFolder.h"

#include <cstring>

namespace {
char s_engineBaseFolder[260];
}

void SetEngineBaseFolder(const char* text) {
  if (!text) {
    s_engineBaseFolder[0] = '\0';
    return;
  }
  std::strncpy(s_engineBaseFolder, text, sizeof(s_engineBaseFolder) - 1);
  // strncpy adds no terminator when text fills the whole count.
  s_engineBaseFolder[sizeof(s_engineBaseFolder) - 1] = '\0';
}

const char* GetEngineBaseFolder() { return s_engineBaseFolder; }
