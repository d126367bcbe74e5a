/*
 * Holds a function's code as an array of instruction records beside one running sequence of
 * arguments in linked blocks, and converts it to and from a packed bit stream. A record keeps only
 * its argument count, so readers find an instruction's arguments by adding up the counts before
 * it. Reserve has to come before Append, and Pack leaves the list empty. A jump target is an
 * offset in instructions here but an absolute bit offset in the stream; Pack and Unpack translate
 * between the two through instruction indices.
 */
#include "QXScript/UnlinkedInstructionList.h"

#include <algorithm>
#include <vector>

#include "QXCore/IAssertionHandler.h"
#include "QXMain/QXBitWriter.h"

namespace QXScript {

namespace {
constexpr const char* kListFile = "QXScript\\UnlinkedInstructionList";
}  // namespace

// Each block but the last is full, because Append opens a new one only then; the position
// arithmetic in GetArgument rests on this.
struct UnlinkedInstructionList::ArgumentBlock {
  ArgumentBlock* m_next = nullptr;
  uint32_t m_count = 0;
  Argument m_arguments[kBlockArgumentCount];
};

// Leaves m_argumentCount alone, as Pack compares it with what it consumed after this call. The
// cursor is reset because it may point into a block about to be deleted.
void UnlinkedInstructionList::FreeBlocks() {
  m_cursorBlock = nullptr;
  m_cursorBase = 0;
  while (m_firstBlock != nullptr) {
    ArgumentBlock* next = m_firstBlock->m_next;
    delete m_firstBlock;
    m_firstBlock = next;
  }
  m_lastBlock = nullptr;
}

void UnlinkedInstructionList::Clear() {
  FreeBlocks();
  delete[] m_instructions;
  m_instructions = nullptr;
  m_capacity = 0;
  m_instructionCount = 0;
  m_argumentCount = 0;
}

void UnlinkedInstructionList::Reserve(uint32_t count) {
  Clear();
  if (count == 0) return;
  m_instructions = new Instruction[count];
  m_capacity = count;
}

bool UnlinkedInstructionList::Append(uint32_t opcode, const Argument* arguments, uint32_t argumentCount) {
  // Both tests come before any change, so a refused call leaves the list as it was. A count of
  // 65535 still fits the record's 16-bit field; 65536 would be cut to 0.
  if (m_instructionCount >= m_capacity || argumentCount > 0xFFFFu) return false;
  Instruction& instruction = m_instructions[m_instructionCount++];
  instruction.m_opcode = opcode;
  instruction.m_argumentCount = uint16_t(argumentCount);
  instruction.m_bitOffset = 0;
  for (uint32_t i = 0; i < argumentCount; ++i) {
    if (m_lastBlock == nullptr || m_lastBlock->m_count == kBlockArgumentCount) {
      auto* block = new ArgumentBlock;
      if (m_lastBlock != nullptr) {
        m_lastBlock->m_next = block;
      } else {
        m_firstBlock = block;
      }
      m_lastBlock = block;
    }
    m_lastBlock->m_arguments[m_lastBlock->m_count++] = arguments[i];
  }
  m_argumentCount += argumentCount;
  return true;
}

QXScriptByteCode::Argument& UnlinkedInstructionList::GetArgument(uint32_t position) const {
  // Reads in order are the common case: they go on from the block of the last read.
  if (m_cursorBlock == nullptr || position < m_cursorBase) {
    m_cursorBlock = m_firstBlock;
    m_cursorBase = 0;
  }
  // Position 70 read from the start steps the base 0, 32, 64 and ends at slot 6 of the third
  // block.
  while (m_cursorBlock != nullptr && position - m_cursorBase >= kBlockArgumentCount) {
    m_cursorBlock = m_cursorBlock->m_next;
    m_cursorBase += kBlockArgumentCount;
  }
  if (m_cursorBlock == nullptr || position - m_cursorBase >= m_cursorBlock->m_count) {
    ReportAssertionFailure(kListFile, __LINE__, "Index out of range");
    thread_local Argument s_none;
    s_none = Argument();
    return s_none;
  }
  return m_cursorBlock->m_arguments[position - m_cursorBase];
}

void UnlinkedInstructionList::Walk(IVisitor& visitor) {
  ArgumentBlock* block = m_firstBlock;
  uint32_t inBlock = 0;
  for (uint32_t i = 0; i < m_instructionCount; ++i) {
    const Instruction& instruction = m_instructions[i];
    bool handing = visitor.OnInstruction(instruction.m_opcode, instruction.m_argumentCount) != 0;
    if (!handing) return;
    for (uint32_t a = 0; a < instruction.m_argumentCount; ++a) {
      // Moves on only when another argument is wanted, so a sequence that ends exactly on a full
      // block never steps to the null after it.
      if (inBlock == kBlockArgumentCount) {
        block = block->m_next;
        inBlock = 0;
      }
      Argument& argument = block->m_arguments[inBlock++];
      // After a zero from OnArgument the instruction's remaining arguments are still stepped over,
      // which keeps block and inBlock right for the next instruction.
      if (handing) handing = visitor.OnArgument(argument) != 0;
    }
  }
}

bool UnlinkedInstructionList::HasValidJumpTargets() const {
  uint32_t position = 0;
  for (uint32_t i = 0; i < m_instructionCount; ++i) {
    const Instruction& instruction = m_instructions[i];
    const uint32_t target = QXScriptByteCode::GetJumpTargetIndex(instruction.m_opcode);
    if (target < instruction.m_argumentCount) {
      const Argument& offset = GetArgument(position + target);
      // Summed in 64 bits so a large offset cannot wrap. Among 5 instructions, a jump at 3 with
      // offset 2 gives 5, the end, and passes; offset 3 gives 6 and fails.
      const int64_t index = int64_t(i) + offset.GetInteger();
      if (offset.GetKind() != Argument::kInteger || index < 0 || index > int64_t(m_instructionCount)) return false;
    }
    position += instruction.m_argumentCount;
  }
  return true;
}

// Works in two passes over the arguments, because the width of a jump field depends on the total
// size: the first measures, the second writes into a buffer of that size and frees the blocks as
// it goes.
void UnlinkedInstructionList::Pack(QXScriptByteCode& code) {
  m_cursorBlock = nullptr;  // the blocks go as they are packed
  // 1. Sizes of everything but the jump targets, and the jumps.
  uint64_t nonJumpBits = 0;
  uint32_t jumpCount = 0;
  {
    ArgumentBlock* block = m_firstBlock;
    uint32_t inBlock = 0;
    for (uint32_t i = 0; i < m_instructionCount; ++i) {
      const Instruction& instruction = m_instructions[i];
      nonJumpBits += QXScriptByteCode::GetInstructionHeaderBitSize(instruction.m_opcode);
      const uint32_t target = QXScriptByteCode::GetJumpTargetIndex(instruction.m_opcode);
      for (uint32_t a = 0; a < instruction.m_argumentCount; ++a) {
        if (inBlock == kBlockArgumentCount) {
          block = block->m_next;
          inBlock = 0;
        }
        const Argument& argument = block->m_arguments[inBlock++];
        if (a == target) {
          ++jumpCount;
        } else {
          nonJumpBits += QXScriptByteCode::GetArgumentBitSize(argument, m_localWidth, m_memberWidth);
        }
      }
    }
  }
  const uint32_t jumpWidth = QXScriptByteCode::ComputeJumpWidth(nonJumpBits, jumpCount);
  const uint32_t bitLength = uint32_t(nonJumpBits + uint64_t(jumpCount) * jumpWidth);
  const uint32_t words = QXScriptByteCode::GetWordCount(bitLength);
  uint32_t* buffer = words != 0 ? new uint32_t[words]() : nullptr;

  // 2. The bits, each argument released and each block freed once written.
  struct JumpField {
    // A copy of the writer taken before the field is written, so it still stands at the field's
    // first bit when the offset is poked in.
    QXBitWriter m_writer;
    uint32_t m_target;
  };
  std::vector<JumpField> jumpFields;
  jumpFields.reserve(jumpCount);
  QXBitWriter writer(buffer);
  uint32_t consumed = 0;
  uint32_t inBlock = 0;
  // Bits written so far: word 3, bit 5 gives 3 * 32 + 5 = 101.
  const auto position = [&]() { return uint32_t(writer.GetWord() - buffer) * 32 + writer.GetBitPosition(); };
  for (uint32_t i = 0; i < m_instructionCount; ++i) {
    Instruction& instruction = m_instructions[i];
    // Taken before the header is written, since this is the bit a jump to this instruction must
    // land on.
    instruction.m_bitOffset = buffer != nullptr ? position() : 0;
    const uint32_t count = instruction.m_argumentCount;
    if ((instruction.m_opcode == QXScriptByteCode::kCallMethod || instruction.m_opcode == QXScriptByteCode::kCallStatic)
            ? count > 514
            : (instruction.m_opcode == QXScriptByteCode::kCallParent && count > 513)) {
      ReportAssertionFailure(kListFile, __LINE__, "Instruction with too many arguments.");
    }
    QXScriptByteCode::WriteInstructionHeader(writer, instruction.m_opcode, count);
    const uint32_t target = QXScriptByteCode::GetJumpTargetIndex(instruction.m_opcode);
    for (uint32_t a = 0; a < count; ++a) {
      if (inBlock == kBlockArgumentCount) {
        ArgumentBlock* next = m_firstBlock->m_next;
        delete m_firstBlock;
        m_firstBlock = next;
        inBlock = 0;
      }
      if (m_firstBlock == nullptr) break;
      Argument& argument = m_firstBlock->m_arguments[inBlock++];
      ++consumed;
      if (a == target) {
        if (argument.GetKind() != Argument::kInteger) {
          ReportAssertionFailure(kListFile, __LINE__, "Expected an integer jump offset");
        }
        // Relative to absolute: a jump at instruction 4 with offset -3 targets index 1.
        int64_t index = int64_t(i) + argument.GetInteger();
        if (index < 0 || index > int64_t(m_instructionCount)) {
          ReportAssertionFailure(kListFile, __LINE__, "Out-of-range jump target");
          index = m_instructionCount;
        }
        jumpFields.push_back({writer, uint32_t(index)});
        // The index only holds the place; a forward target's bit offset is not known until that
        // instruction has been written.
        writer.Write(uint32_t(index), jumpWidth);
      } else {
        QXScriptByteCode::EncodeArgument(writer, argument, m_localWidth, m_memberWidth);
      }
      argument = Argument();
    }
  }
  // A full last block is not freed by the loop, so a finished sequence leaves one block with
  // inBlock equal to its count.
  if (m_firstBlock != nullptr && (m_firstBlock->m_next != nullptr || inBlock != m_firstBlock->m_count)) {
    ReportAssertionFailure(kListFile, __LINE__, "Should have finished argument sequence");
  }
  FreeBlocks();

  // 3. Checks.
  if (consumed != m_argumentCount) ReportAssertionFailure(kListFile, __LINE__, "Error packing arguments.");
  if (buffer != nullptr && position() != bitLength) {
    ReportAssertionFailure(kListFile, __LINE__, "Error packing instruction bits.");
  }
  if (jumpFields.size() != jumpCount) ReportAssertionFailure(kListFile, __LINE__, "Miscounted jump instructions");

  // 4. Jump fields: instruction indices become bit offsets (the end: the bit length).
  for (const JumpField& field : jumpFields) {
    uint32_t offset = bitLength;
    if (field.m_target < m_instructionCount) {
      offset = m_instructions[field.m_target].m_bitOffset;
    } else if (field.m_target > m_instructionCount) {
      ReportAssertionFailure(kListFile, __LINE__, "Error patching jump targets");
    }
    field.m_writer.Poke(offset, jumpWidth);
  }

  // 5. The stream replaces the code's; the list is empty.
  code = QXScriptByteCode(buffer, bitLength, uint16_t(jumpWidth), uint8_t(m_localWidth), uint8_t(m_memberWidth));
  // Comes after the patching, which still reads m_bitOffset from the records.
  Clear();
}

namespace {

// Gathers a packed stream's instructions with their bit offsets and arguments.
class UnpackVisitor : public QXScriptByteCode::IVisitor {
 public:
  struct Record {
    uint32_t m_opcode;
    uint32_t m_bitOffset;
    uint32_t m_argumentCount;
  };
  uint32_t OnInstruction(uint32_t opcode, uint32_t bitOffset, uint32_t argumentCount) override {
    m_records.push_back({opcode, bitOffset, argumentCount});
    return 1;
  }
  uint32_t OnArgument(const QXScriptByteCode::Argument& argument) override {
    m_arguments.push_back(argument);
    return 1;
  }
  // Collected in full before the list is built, because a forward jump is resolved against the
  // offset of a later record.
  std::vector<Record> m_records;
  std::vector<QXScriptByteCode::Argument> m_arguments;
};

}  // namespace

void UnlinkedInstructionList::Unpack(const QXScriptByteCode& code) {
  UnpackVisitor visitor;
  code.Visit(visitor);
  const uint32_t count = uint32_t(visitor.m_records.size());
  if (count != code.GetInstructionCount()) {
    ReportAssertionFailure(kListFile, __LINE__, "Unpacked stream instruction count mismatch");
  }
  Reserve(count);
  uint32_t position = 0;
  for (uint32_t i = 0; i < count; ++i) {
    const UnpackVisitor::Record& record = visitor.m_records[i];
    const uint32_t available = uint32_t(visitor.m_arguments.size()) - position;
    const uint32_t argumentCount = record.m_argumentCount < available ? record.m_argumentCount : available;
    Argument* arguments = argumentCount != 0 ? &visitor.m_arguments[position] : nullptr;
    const uint32_t target = QXScriptByteCode::GetJumpTargetIndex(record.m_opcode);
    if (target < argumentCount) {
      // The absolute bit offset back to an offset from this instruction.
      const uint32_t bitOffset = uint32_t(arguments[target].GetInteger());
      // The end is the default: it stands for a target equal to the bit length, where no record
      // starts, and for one that matches no record.
      uint32_t index = count;
      if (bitOffset > code.GetBitLength()) {
        ReportAssertionFailure(kListFile, __LINE__, "Jump target out of range in unpack");
      } else {
        // Offsets grow with the index: a binary search.
        const auto found = std::lower_bound(
            visitor.m_records.begin(), visitor.m_records.end(), bitOffset,
            [](const UnpackVisitor::Record& record, uint32_t offset) { return record.m_bitOffset < offset; });
        if (found != visitor.m_records.end() && found->m_bitOffset == bitOffset) {
          index = uint32_t(found - visitor.m_records.begin());
        }
      }
      // With records at bits 0, 20 and 50 and a length of 70, a jump in instruction 0 to bit 50
      // becomes 2 and one to bit 70 becomes 3.
      arguments[target] = Argument::MakeInteger(int32_t(index) - int32_t(i));
    }
    // Reserve made room for count records, so a refusal here means an argument count above 16
    // bits.
    if (!Append(record.m_opcode, arguments, argumentCount)) break;
    position += argumentCount;
  }
  m_localWidth = code.GetLocalWidth();
  m_memberWidth = code.GetMemberWidth();
}

}  // namespace QXScript
