/*
 * Drops a frame's counted references and resets self through its type word.
 */
#include "QXScript/QXScriptStackFrame.h"

void QXScriptStackFrame::Clear() {
  m_function.Release();
  m_owningType.Release();
  m_self.Initialize(0);
}
