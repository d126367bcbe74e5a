/*
 * Forwards the diagnostics' messages and listener registrations to functions held in one shared
 * set of hooks, doing nothing where a hook is unset.
 */
#include "QXDiag/QXDiagMessages.h"

#include <cstdio>

namespace {

QXDiagMessageHooks g_hooks;

}  // namespace

// The whole set is replaced, so a hook left null in the new set is switched off even if it was set
// before.
void QXDiagSetMessageHooks(const QXDiagMessageHooks* hooks) { g_hooks = hooks ? *hooks : QXDiagMessageHooks(); }

void QXDiagPrintStackTrace(const char* format, ...) {
  if (!g_hooks.m_printStackTrace || !format) return;
  char text[4096];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(text, sizeof(text), format, arguments);
  va_end(arguments);
  g_hooks.m_printStackTrace(text);
}

void QXDiagReportMemoryWarning(const char* text) {
  if (g_hooks.m_reportMemoryWarning && text) g_hooks.m_reportMemoryWarning(text);
}

void QXDiagAddAssertionListener(QXAssertionListenerFunction listener) {
  if (g_hooks.m_addAssertionListener && listener) g_hooks.m_addAssertionListener(listener);
}

void QXDiagRemoveAssertionListener(QXAssertionListenerFunction listener) {
  if (g_hooks.m_removeAssertionListener && listener) g_hooks.m_removeAssertionListener(listener);
}
