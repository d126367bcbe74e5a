// libFuzzer target for the old script language's compiler: every input is a
// script's text, compiled in each mode the editor uses. Damaged text must be
// refused with a warning, never crash or write past the compiled data.

#include <cstddef>
#include <cstdint>
#include <string>

#include "QRNShared/QRNForms/FormThreadMarks.h"
#include "QRNShared/QRNForms/Gameplay/QRNScript.h"
#include "QRNShared/QRNForms/Gameplay/ScriptCompiler.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Without a message handler warnings are dropped. One form lives for the
  // whole run, so the form maps are not rebuilt for every input.
  FormThreadMarks::Get().m_constructingFromRecord = true;
  static QRNForm s_keepMaps;
  FormThreadMarks::Get().m_constructingFromRecord = false;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The text is a C string: it ends at the first zero byte.
  const std::string text(reinterpret_cast<const char*>(data), size);
  for (const ScriptCompileMode mode : {ScriptCompileMode::kDefault, ScriptCompileMode::kSysWindowCompileAndRun}) {
    QRNScript script;
    script.SetText(text.c_str());
    (void)ScriptCompiler::GetSingleton().Compile(&script, mode);
  }
  return 0;
}
