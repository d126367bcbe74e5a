#pragma once
// Packs instructions for tests of the interpreter and the machine, with
// jump targets given as instruction indices.

#include <cstdint>
#include <vector>

#include "QXMain/QXBitWriter.h"
#include "QXScript/QXScriptByteCode.h"

namespace ScriptCode {

using Arg = QXScriptByteCode::Argument;

inline constexpr uint32_t kJumpWidth = 12, kLocalWidth = 4, kMemberWidth = 3;

struct Instruction {
  uint32_t opcode;
  std::vector<Arg> arguments;
  int jumpTo = -1;  // instruction index of a jump's target
};

// Packs the instructions; a jump to the instruction count goes to the end.
inline QXScriptByteCode Assemble(const std::vector<Instruction>& code, uint32_t rawOpcode = 0xFFFFFFFFu) {
  std::vector<uint32_t> starts;
  uint32_t bits = 0;
  for (const Instruction& instruction : code) {
    starts.push_back(bits);
    bits += QXScriptByteCode::GetInstructionHeaderBitSize(instruction.opcode);
    for (const Arg& argument : instruction.arguments)
      bits += QXScriptByteCode::GetArgumentBitSize(argument, kLocalWidth, kMemberWidth);
    if (instruction.jumpTo >= 0) bits += kJumpWidth;
  }
  starts.push_back(bits);
  if (rawOpcode != 0xFFFFFFFFu) bits += 6;
  uint32_t* buffer = new uint32_t[QXScriptByteCode::GetWordCount(bits) + 1]();
  QXBitWriter writer(buffer);
  for (const Instruction& instruction : code) {
    const uint32_t jumpIndex = QXScriptByteCode::GetJumpTargetIndex(instruction.opcode);
    const uint32_t count = uint32_t(instruction.arguments.size()) + (instruction.jumpTo >= 0 ? 1 : 0);
    QXScriptByteCode::WriteInstructionHeader(writer, instruction.opcode, count);
    for (uint32_t i = 0, a = 0; i < count; ++i) {
      if (i == jumpIndex) {
        writer.Write(starts[size_t(instruction.jumpTo)], kJumpWidth);
      } else {
        QXScriptByteCode::EncodeArgument(writer, instruction.arguments[a++], kLocalWidth, kMemberWidth);
      }
    }
  }
  if (rawOpcode != 0xFFFFFFFFu) writer.Write(rawOpcode, 6);
  return QXScriptByteCode(buffer, bits, kJumpWidth, kLocalWidth, kMemberWidth);
}

}  // namespace ScriptCode
