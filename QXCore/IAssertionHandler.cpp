#include "QXCore/IAssertionHandler.h"

#include "Platform/Win32/Win32.h"

#include <atomic>
#include <cstring>
#include <new>
#include <string_view>

namespace {

std::atomic<IAssertionHandler*> g_installedHandler{nullptr};
std::atomic<bool> g_silencedCategories[28] = {};

void StopInDebugger() {
  if (IsDebuggerPresent()) DebugBreak();
}

}  // namespace

IAssertionHandler::~IAssertionHandler() = default;

void IAssertionHandler::FatalError(const char*) { StopInDebugger(); }

int IAssertionHandler::Warning(const char*) {
  StopInDebugger();
  return 0;
}

int IAssertionHandler::ReportAssertion(const char*, int, const char*) {
  StopInDebugger();
  return 0;
}

int IAssertionHandler::ShowAssertionBox(const char*) {
  StopInDebugger();
  return 0;
}

int IAssertionHandler::Message(int, const char*, uintptr_t, uintptr_t, uintptr_t) { return 0; }

IAssertionHandler* GetAssertionHandler() {
  IAssertionHandler* handler = g_installedHandler.load(std::memory_order_acquire);
  if (handler) return handler;
  // Built on first use and never destroyed: static destructors that run after
  // it would otherwise report into a destroyed object.
  alignas(IAssertionHandler) static unsigned char s_storage[sizeof(IAssertionHandler)];
  static IAssertionHandler* s_defaultHandler = new (s_storage) IAssertionHandler;
  return s_defaultHandler;
}

IAssertionHandler* GetInstalledAssertionHandler() { return g_installedHandler.load(std::memory_order_acquire); }

IAssertionHandler* InstallAssertionHandler(IAssertionHandler* handler) {
  return g_installedHandler.exchange(handler, std::memory_order_acq_rel);
}

void RemoveAssertionHandler(IAssertionHandler* handler) {
  IAssertionHandler* expected = handler;
  g_installedHandler.compare_exchange_strong(expected, nullptr, std::memory_order_acq_rel);
}

#ifndef TARNWICK_SOURCE_ROOT
#define TARNWICK_SOURCE_ROOT ""
#endif
#ifndef TARNWICK_SOURCE_FROM_BUILD
#define TARNWICK_SOURCE_FROM_BUILD ""
#endif

// sourceFile without the folder the sources were built from (the absolute
// path of a unity batch or an included header) or the build folder's way
// back to it (a unit compiled on its own), so that a report names
// "QXCore/QXString.cpp" whatever machine built it; any other name as it is.
const char* GetSourceUnitName(const char* sourceFile) {
  if (sourceFile == nullptr) return nullptr;
  constexpr std::string_view kRoots[] = {TARNWICK_SOURCE_ROOT, TARNWICK_SOURCE_FROM_BUILD};
  for (const std::string_view root : kRoots) {
    if (root.size() > 1 && std::strncmp(sourceFile, root.data(), root.size()) == 0) return sourceFile + root.size();
  }
  return sourceFile;
}

int ReportAssertionFailure(const char* sourceFile, int line, const char* message) {
  return GetAssertionHandler()->ReportAssertion(GetSourceUnitName(sourceFile), line, message);
}

void SetWarningCategorySilenced(int category, bool silenced) {
  g_silencedCategories[category].store(silenced, std::memory_order_relaxed);
}

bool IsWarningCategorySilenced(int category) { return g_silencedCategories[category].load(std::memory_order_relaxed); }

void SilenceWarningCategory(int category) { SetWarningCategorySilenced(category, true); }

void ClearSilencedWarningCategories() {
  for (auto& silenced : g_silencedCategories) silenced.store(false, std::memory_order_relaxed);
}
