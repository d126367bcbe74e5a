#pragma once
// QXScript::UnlinkedInstructionList: the code of an unlinked function as a
// list of instructions whose arguments still name variables by identifier.
// One record per instruction (allocated once for the count read), the
// arguments of all instructions in order in blocks of 32. Packing turns the
// list into QXScriptByteCode (and empties it), unpacking fills it back from
// a packed stream. Used on one thread.

#include <cstdint>

#include "QXScript/QXScriptByteCode.h"

namespace QXScript {

class UnlinkedInstructionList {
 public:
  using Argument = QXScriptByteCode::Argument;
  static constexpr uint32_t kBlockArgumentCount = 32;

  struct Instruction {
    uint32_t m_opcode = 0;
    uint16_t m_argumentCount = 0;
    uint32_t m_bitOffset = 0;  // filled by Pack
  };

  // OnInstruction answers non-zero to have the instruction's arguments handed
  // to OnArgument, which answers non-zero to go on; a zero from
  // OnInstruction ends the walk. Arguments may be changed in place.
  class IVisitor {
   public:
    virtual ~IVisitor() = default;
    virtual uint32_t OnInstruction(uint32_t opcode, uint32_t argumentCount) = 0;
    virtual uint32_t OnArgument(Argument& argument) = 0;
  };

  UnlinkedInstructionList() = default;
  UnlinkedInstructionList(const UnlinkedInstructionList&) = delete;
  UnlinkedInstructionList& operator=(const UnlinkedInstructionList&) = delete;
  ~UnlinkedInstructionList() { Clear(); }

  // Empties the list and makes room for count instruction records.
  void Reserve(uint32_t count);
  // Appends an instruction with its arguments; false when the reserved
  // records are used up or an argument count passes 16 bits.
  [[nodiscard]] bool Append(uint32_t opcode, const Argument* arguments, uint32_t argumentCount);
  void Clear();

  uint32_t GetInstructionCount() const { return m_instructionCount; }
  uint32_t GetArgumentCount() const { return m_argumentCount; }
  const Instruction& GetInstruction(uint32_t index) const { return m_instructions[index]; }
  // The argument at a position of the whole sequence (instructions in order).
  Argument& GetArgument(uint32_t position) const;
  uint32_t GetLocalWidth() const { return m_localWidth; }
  uint32_t GetMemberWidth() const { return m_memberWidth; }
  void SetWidths(uint32_t localWidth, uint32_t memberWidth) {
    m_localWidth = localWidth;
    m_memberWidth = memberWidth;
  }

  void Walk(IVisitor& visitor);

  // Every jump target is an integer offset from the jump's own index to an
  // instruction index from 0 to the instruction count.
  [[nodiscard]] bool HasValidJumpTargets() const;
  // Packs the list into code (its previous stream released) and empties the
  // list. Jump targets must be valid (HasValidJumpTargets); an invalid one
  // is reported ("Out-of-range jump target") and packed as the end.
  void Pack(QXScriptByteCode& code);
  // Fills the list from a packed stream (jump targets back to relative offsets).
  void Unpack(const QXScriptByteCode& code);

 private:
  struct ArgumentBlock;
  void FreeBlocks();

  Instruction* m_instructions = nullptr;
  uint32_t m_capacity = 0;
  ArgumentBlock* m_firstBlock = nullptr;
  ArgumentBlock* m_lastBlock = nullptr;
  // Where the last GetArgument found its block.
  mutable ArgumentBlock* m_cursorBlock = nullptr;
  mutable uint32_t m_cursorBase = 0;
  uint32_t m_instructionCount = 0;
  uint32_t m_argumentCount = 0;
  uint32_t m_localWidth = 0;
  uint32_t m_memberWidth = 0;
};

}  // namespace QXScript
