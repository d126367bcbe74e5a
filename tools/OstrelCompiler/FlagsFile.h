#pragma once
// The user-flag names a script may put after its declarations, read from the
// flags file ("QRNV_Ostrel_Flags.flg"): one "<name> <bit 0-31>" per line,
// ";" starting a comment, each name and each bit once. Names compare without
// regard to case.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tools/OstrelCompiler/Diagnostics.h"

namespace ostrel {

class FlagsFile {
 public:
  static constexpr const char* kFileName = "QRNV_Ostrel_Flags.flg";

  // Reads the file's text; errors name path. False when any line was bad.
  bool Parse(std::string_view text, const std::string& path, Diagnostics& diagnostics);

  // The flag's bit, or -1 for a name the file does not hold.
  int BitOf(const std::string& name) const;
  // Name and bit of every flag, in the file's order.
  const std::vector<std::pair<std::string, uint8_t>>& Flags() const { return m_flags; }

 private:
  std::vector<std::pair<std::string, uint8_t>> m_flags;
};

}  // namespace ostrel
