#include "QXCore/IAssertionHandler.h"

#include "Platform/Win32/Win32.h"

#include <atomic>
#include <new>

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

int ReportAssertionFailure(const char* sourceFile, int line, const char* message) {
  return GetAssertionHandler()->ReportAssertion(sourceFile, line, message);
}

void SetWarningCategorySilenced(int category, bool silenced) {
  g_silencedCategories[category].store(silenced, std::memory_order_relaxed);
}

bool IsWarningCategorySilenced(int category) { return g_silencedCategories[category].load(std::memory_order_relaxed); }

void SilenceWarningCategory(int category) { SetWarningCategorySilenced(category, true); }

void ClearSilencedWarningCategories() {
  for (auto& silenced : g_silencedCategories) silenced.store(false, std::memory_order_relaxed);
}
