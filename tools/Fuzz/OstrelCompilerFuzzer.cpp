// libFuzzer target for our Ostrel compiler's lexer and parser: every input
// is read as a source, and as the user-flags file the compiler reads beside
// it. Damaged input gives errors, never a crash or a hang.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "tools/OstrelCompiler/FlagsFile.h"
#include "tools/OstrelCompiler/Parser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ostrel::Diagnostics diagnostics;
  const std::string_view source(reinterpret_cast<const char*>(data), size);
  ostrel::ParseSource(source, "fuzz.osc", diagnostics);
  ostrel::Diagnostics declarations;
  ostrel::ParseSource(source, "fuzz.osc", declarations, true);
  ostrel::Diagnostics flagErrors;
  ostrel::FlagsFile flags;
  (void)flags.Parse(source, "fuzz.flg", flagErrors);
  return 0;
}
