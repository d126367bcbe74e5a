/*
 * Holds the installed handler in one atomic pointer, which Install fills, Uninstall clears and the
 * two getters read.
 */
#include "Platform/Gamebryo/NiTextureHandler.h"

#include <atomic>

#include "Platform/Gamebryo/NiAssert.h"

namespace {

std::atomic<NiTextureHandler*> g_handler{nullptr};

}  // namespace

bool NiTextureHandler::Install(NiTextureHandler* handler) {
  NiTextureHandler* expected = nullptr;
  // The exchange succeeds only while the pointer is null, so when two threads install at once, one
  // wins.
  if (!g_handler.compare_exchange_strong(expected, handler)) {
    NI_ASSERT_MSG(false, "Not allowed to install two handlers.");
    return false;
  }
  return true;
}

void NiTextureHandler::Uninstall(NiTextureHandler* handler) {
  NiTextureHandler* expected = handler;
  // A handler that is not the installed one fails the comparison and changes nothing.
  g_handler.compare_exchange_strong(expected, nullptr);
}

NiTextureHandler* NiTextureHandler::GetInstance() {
  NiTextureHandler* handler = g_handler.load();
  NI_ASSERT_MSG(handler != nullptr, "Unset instance pointer.");
  return handler;
}

NiTextureHandler* NiTextureHandler::GetInstanceOrNull() { return g_handler.load(); }
