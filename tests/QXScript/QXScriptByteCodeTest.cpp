// Packed script code: the integer encoding's three sizes, the width rules,
// a stream packed argument by argument and visited back, checksums, loss of
// sync and the string references a stream holds.

#include "QXScript/QXScriptByteCode.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "QXMain/QXBitReader.h"
#include "QXMain/QXBitWriter.h"
#include "ScriptTestSupport.h"

namespace {

using Argument = QXScriptByteCode::Argument;

// Bit offsets are known only after all sizes are, so a jump names its target by position in the
// list and Pack turns that into a bit offset.
struct Instruction {
  uint32_t m_opcode;
  std::vector<Argument> m_arguments;  // a jump's target: an integer instruction index
};

// Packs the instructions as the linker does: sizes first, then J, then the bits.
QXScriptByteCode Pack(const std::vector<Instruction>& code, uint32_t localWidth, uint32_t memberWidth) {
  // The first pass leaves jump targets out of the sum and counts them, because their width depends
  // on the length of the whole stream.
  uint64_t nonJumpBits = 0;
  uint32_t jumps = 0;
  for (const Instruction& instruction : code) {
    nonJumpBits += QXScriptByteCode::GetInstructionHeaderBitSize(instruction.m_opcode);
    // Tells which argument is the jump target; for kJumpF that is argument 1, after the condition.
    // For an opcode without a target, no argument index may match the result.
    const uint32_t target = QXScriptByteCode::GetJumpTargetIndex(instruction.m_opcode);
    for (uint32_t i = 0; i < instruction.m_arguments.size(); ++i) {
      if (i == target) {
        ++jumps;
      } else {
        nonJumpBits += QXScriptByteCode::GetArgumentBitSize(instruction.m_arguments[i], localWidth, memberWidth);
      }
    }
  }
  // One width serves all jumps and must hold any offset up to the end of the stream, with the bits
  // of the jumps themselves counted in.
  const uint32_t jumpWidth = QXScriptByteCode::ComputeJumpWidth(nonJumpBits, jumps);
  const uint32_t bitLength = uint32_t(nonJumpBits + uint64_t(jumps) * jumpWidth);
  // The second pass adds up the same sizes again, now with the jump width known, to find the bit
  // at which each instruction starts.
  std::vector<uint32_t> offsets;
  uint32_t offset = 0;
  for (const Instruction& instruction : code) {
    offsets.push_back(offset);
    offset += QXScriptByteCode::GetInstructionHeaderBitSize(instruction.m_opcode);
    const uint32_t target = QXScriptByteCode::GetJumpTargetIndex(instruction.m_opcode);
    for (uint32_t i = 0; i < instruction.m_arguments.size(); ++i)
      offset += i == target ? jumpWidth
                            : QXScriptByteCode::GetArgumentBitSize(instruction.m_arguments[i], localWidth, memberWidth);
  }
  // The extra entry lets a jump name the position after the last instruction, which resolves to
  // the end of the stream.
  offsets.push_back(bitLength);
  const uint32_t words = QXScriptByteCode::GetWordCount(bitLength);
  // At least one word is allocated, even for empty code, and the words are zeroed so that the bits
  // after the stream's end have a defined value. Pack does not free the buffer; it goes to the
  // returned stream.
  uint32_t* buffer = new uint32_t[words == 0 ? 1 : words]();
  QXBitWriter writer(buffer);
  // The third pass has to write the arguments in the order and widths measured above. Any
  // difference would shift the later instructions away from the offsets already written into
  // jumps.
  for (const Instruction& instruction : code) {
    QXScriptByteCode::WriteInstructionHeader(writer, instruction.m_opcode, uint32_t(instruction.m_arguments.size()));
    const uint32_t target = QXScriptByteCode::GetJumpTargetIndex(instruction.m_opcode);
    for (uint32_t i = 0; i < instruction.m_arguments.size(); ++i) {
      if (i == target) {
        // The index is used unchecked, so a target has to lie between 0 and the number of
        // instructions, both included.
        writer.Write(offsets[uint32_t(instruction.m_arguments[i].GetInteger())], jumpWidth);
      } else {
        QXScriptByteCode::EncodeArgument(writer, instruction.m_arguments[i], localWidth, memberWidth);
      }
    }
  }
  return QXScriptByteCode(buffer, bitLength, uint16_t(jumpWidth), uint8_t(localWidth), uint8_t(memberWidth));
}

// The prefix keeps kinds apart that hold the same characters, such as an identifier and a string.
// A jump target has no kind of its own and reads as "int:".
std::string Text(const Argument& argument) {
  switch (argument.GetKind()) {
    case Argument::kIdentifier: return std::string("id:") + argument.GetIdentifier().c_str();
    case Argument::kString: return std::string("str:") + argument.GetString().c_str();
    case Argument::kInteger: return "int:" + std::to_string(argument.GetInteger());
    case Argument::kFloat: return "float:" + std::to_string(argument.GetFloat());
    case Argument::kBool: return argument.GetBool() ? "true" : "false";
    case Argument::kLocal: return "local:" + std::to_string(argument.GetLocalIndex());
    case Argument::kMember: return "member:" + std::to_string(argument.GetMemberIndex());
    default: return "none";
  }
}

// Writes one line per instruction, "name@offset/count", and appends the arguments to it as they
// arrive.
struct Recorder : QXScriptByteCode::IVisitor {
  uint32_t OnInstruction(uint32_t opcode, uint32_t bitOffset, uint32_t argumentCount) override {
    m_lines.push_back(std::string(QXScriptByteCode::GetOpcodeInfo(opcode)->m_name) + "@" + std::to_string(bitOffset) +
                      "/" + std::to_string(argumentCount));
    return 1;
  }
  uint32_t OnArgument(const Argument& argument) override {
    // Relies on OnInstruction having come first, since back() on an empty vector is undefined.
    m_lines.back() += " " + Text(argument);
    return 1;
  }
  std::vector<std::string> m_lines;
};

TEST(QXScriptByteCode, IntegersTakeTheirSizeAndDecodeToThemselves) {
  // The pairs sit at the edges of the sizes: -16 to 15 fit in 9 bits, 16 and -17 need 18, and 4096
  // and -4097 need the full 37.
  const struct {
    int32_t value;
    uint32_t bits;
  } cases[] = {{0, 9},      {15, 9},     {-16, 9},       {16, 18},      {-17, 18},
               {4095, 18},  {4096, 37},  {-4097, 37},    {INT_MIN, 37}, {INT_MAX, 37}};
  for (const auto& c : cases) {
    uint32_t words[3] = {0, 0, 0};
    // Starting at bit 29 makes even the 9-bit form cross a word boundary. The 37-bit form ends at
    // bit 66, hence three words.
    QXBitWriter writer(words, 29);
    const Argument argument = Argument::MakeInteger(c.value);
    EXPECT_EQ(QXScriptByteCode::GetArgumentBitSize(argument, 0, 0), c.bits) << c.value;
    QXScriptByteCode::EncodeArgument(writer, argument, 0, 0);
    // The position is a word plus a bit within it. For 9 bits the writer ends in word 1 at bit 6,
    // and 6 + 32 - 29 gives 9.
    EXPECT_EQ(writer.GetBitPosition() + uint32_t(writer.GetWord() - words) * 32 - 29, c.bits) << c.value;
    QXBitReader reader(words, 29);
    EXPECT_EQ(QXScriptByteCode::DecodeArgument(reader, 0, 0).GetInteger(), c.value);
  }
}

TEST(QXScriptByteCode, WidthRules) {
  EXPECT_EQ(QXScriptByteCode::ComputeJumpWidth(0, 0), 1u);
  EXPECT_EQ(QXScriptByteCode::ComputeJumpWidth(1000, 0), 10u);
  // Ten bits hold up to 1023, but 1000 + 4 * 10 is 1040. With 11 bits the stream is 1044 long and
  // fits. Without jumps, 1000 alone still fits in 10.
  EXPECT_EQ(QXScriptByteCode::ComputeJumpWidth(1000, 4), 11u);
  const struct {
    bool present;
    uint32_t largest, width;
  } indexCases[] = {{false, 7, 0}, {true, 0, 1}, {true, 1, 1}, {true, 2, 2}, {true, 255, 8}, {true, 256, 9}};
  // An absent kind takes no bits whatever the largest index says, while a lone index 0 still takes
  // one. 255 fits in 8 bits and 256 needs 9.
  for (const auto& c : indexCases) {
    EXPECT_EQ(QXScriptByteCode::ComputeLocalWidth(c.present, c.largest), c.width) << c.largest;
    EXPECT_EQ(QXScriptByteCode::ComputeMemberWidth(c.present, c.largest), c.width) << c.largest;
  }
  const QXScriptByteCode empty = Pack({}, 0, 0);
  EXPECT_EQ(empty.GetJumpWidth(), 1u);
  EXPECT_EQ(empty.GetBitLength(), 0u);
  EXPECT_EQ(empty.GetInstructionCount(), 0u);
  EXPECT_EQ(empty.GetChecksum(), 0u);
}

TEST(QXScriptByteCode, PackedStreamVisitsBackWithItsJumpsAndCalls) {
  const QXFixedString name("PackedCodeFunctionName");
  const QXFixedString text("packed code text");
  std::vector<Argument> call = {Argument::MakeString(name), Argument::MakeMember(0), Argument::MakeLocal(2)};
  std::vector<std::string> callText = {"str:PackedCodeFunctionName", "member:0", "local:2"};
  // The values run through all three integer sizes: -7 takes 9 bits, 993 takes 18 and 4993 takes
  // 37.
  for (int i = 0; i < 511; ++i) {
    call.push_back(Argument::MakeInteger(i * 1000 - 7));
    callText.push_back("int:" + std::to_string(i * 1000 - 7));
  }
  const std::vector<Instruction> code = {
      {QXScriptByteCode::kIAdd, {Argument::MakeLocal(0), Argument::MakeLocal(1), Argument::MakeInteger(5)}},
      {QXScriptByteCode::kJumpF, {Argument::MakeMember(3), Argument::MakeInteger(6)}},
      {QXScriptByteCode::kCallMethod, call},
      {QXScriptByteCode::kStrCat, {Argument::MakeLocal(2), Argument::MakeString(text), Argument::MakeIdentifier(name)}},
      {QXScriptByteCode::kCallParent, {Argument::MakeString(name), Argument::MakeMember(1)}},
      {QXScriptByteCode::kReturn, {Argument::MakeFloat(-2.5f)}},
  };
  QXScriptByteCode::GetStringIndex(name);  // the table's own reference, taken once
  // Read after the instruction list is built, so references its arguments may hold are already
  // counted and only the stream's own show up as a difference.
  const uint32_t before = name.GetReferenceCount();
  QXScriptByteCode stream = Pack(code, 2, 2);
  EXPECT_EQ(name.GetReferenceCount(), before + 3);  // one a string argument
  ASSERT_EQ(stream.GetInstructionCount(), 6u);
  const uint32_t end = stream.GetBitLength();
  EXPECT_EQ(stream.GetInstructionIndex(end), 6u);
  EXPECT_EQ(stream.GetInstructionBitOffset(6), end);
  // An index past the last instruction gives the end of the stream, the same as index 6.
  EXPECT_EQ(stream.GetInstructionBitOffset(9), end);
  EXPECT_EQ(stream.GetInstructionIndex(stream.GetInstructionBitOffset(4)), 4u);
  // Bit 3 lies inside the first instruction, and only an instruction's first bit, or the end, has
  // an index.
  EXPECT_EQ(stream.GetInstructionIndex(3), QXScriptByteCode::kInvalidIndex);

  Recorder recorder;
  stream.Visit(recorder);
  std::vector<std::string> expected;
  const uint32_t offsets[] = {0, stream.GetInstructionBitOffset(1), stream.GetInstructionBitOffset(2),
                              stream.GetInstructionBitOffset(3), stream.GetInstructionBitOffset(4),
                              stream.GetInstructionBitOffset(5)};
  expected.push_back("IAdd@0/3 local:0 local:1 int:5");
  // The target was packed as instruction index 6 and is visited back as a bit offset, here the end
  // of the stream.
  expected.push_back("JumpF@" + std::to_string(offsets[1]) + "/2 member:3 int:" + std::to_string(end));
  // The count covers the three fixed arguments and the 511 variable ones.
  std::string line = "CallMethod@" + std::to_string(offsets[2]) + "/514";
  for (const std::string& argument : callText) line += " " + argument;
  expected.push_back(line);
  expected.push_back("StrCat@" + std::to_string(offsets[3]) + "/3 local:2 str:packed code text id:PackedCodeFunctionName");
  expected.push_back("CallParent@" + std::to_string(offsets[4]) + "/2 str:PackedCodeFunctionName member:1");
  expected.push_back("Return@" + std::to_string(offsets[5]) + "/1 float:" + std::to_string(-2.5f));
  EXPECT_EQ(recorder.m_lines, expected);

  // The same code packs to the same words; other code to another checksum.
  const QXScriptByteCode again = Pack(code, 2, 2);
  EXPECT_EQ(again.GetChecksum(), stream.GetChecksum());
  // The first instruction can be packed alone because it has no jump; a target of 6 would lie
  // outside the shorter offset list.
  const QXScriptByteCode other = Pack({code[0]}, 2, 2);
  EXPECT_NE(other.GetChecksum(), stream.GetChecksum());

  QXScriptByteCode moved;
  // The move hands over the stream and its string references without adding any, and leaves the
  // source with a length of 0.
  moved = std::move(stream);
  EXPECT_EQ(stream.GetBitLength(), 0u);
  EXPECT_EQ(moved.GetBitLength(), end);
  moved.Release();
  EXPECT_EQ(moved.GetBitLength(), 0u);
  EXPECT_EQ(name.GetReferenceCount(), before + 3);  // "again" still holds its three
}

TEST(QXScriptByteCode, ReleaseDropsOneReferencePerStringArgument) {
  const QXFixedString text("released packed string");
  // Called before the count is read so that the reference the string table takes is part of it;
  // otherwise the counts below would be off by one.
  QXScriptByteCode::GetStringIndex(text);
  const uint32_t before = text.GetReferenceCount();
  {
    QXScriptByteCode stream = Pack({{QXScriptByteCode::kAssign, {Argument::MakeLocal(0), Argument::MakeString(text)}},
                                    {QXScriptByteCode::kReturn, {Argument::MakeIdentifier(text)}}},
                                   1, 0);
    // One reference is for the string argument and one for the identifier, so both kinds hold the
    // text.
    EXPECT_EQ(text.GetReferenceCount(), before + 2);
  }
  EXPECT_EQ(text.GetReferenceCount(), before);
  EXPECT_EQ(QXScriptByteCode::GetStringIndex(text), QXScriptByteCode::GetStringIndex(QXFixedString("RELEASED packed STRING")));
}

TEST(QXScriptByteCode, BadOpcodeLosesSyncWithItsAssertion) {
  RecordingAssertions assertions;
  uint32_t* buffer = new uint32_t[1]{0x3Fu};
  // The low six bits of the word are all set, an opcode the table does not have, so the walk stops
  // at the very first header.
  QXScriptByteCode stream(buffer, 12, 1, 0, 0);
  Recorder recorder;
  stream.Visit(recorder);
  EXPECT_TRUE(recorder.m_lines.empty());
  EXPECT_EQ(stream.GetInstructionCount(), 0u);
  // With no instruction readable, the offset of any later index falls back to the stream's length
  // of 12 bits.
  EXPECT_EQ(stream.GetInstructionBitOffset(1), 12u);
  // Released by hand, since the destructor would report its loss of sync only after the checks
  // below.
  stream.Release();
  EXPECT_TRUE(assertions.Saw("Unexpected instruction in stream, possible loss of sync"));
  EXPECT_TRUE(assertions.Saw("Unexpected instruction in arStream, possible loss of sync"));
  EXPECT_TRUE(assertions.Saw("Unexpected out-of-sync releasing instruction stream"));

  // A local index too wide for L is refused by the encoder.
  uint32_t words[2] = {0, 0};
  QXBitWriter writer(words);
  // Two bits hold the local indexes 0 to 3, so 4 is the first one refused.
  QXScriptByteCode::EncodeArgument(writer, Argument::MakeLocal(4), 2, 0);
  EXPECT_TRUE(assertions.Saw("Wrong LocalVar bits size"));
}

TEST(QXScriptByteCode, OpcodeTable) {
  EXPECT_STREQ(QXScriptByteCode::GetOpcodeInfo(0x21)->m_name, "ArraySetElement");
  EXPECT_EQ(QXScriptByteCode::GetOpcodeInfo(0x22), nullptr);
  // The last two arguments are compared as a pair, the first of them foremost: kStrCat is refused
  // at 0, 9 but allowed at 1, 0, and kArrayCreate is refused at 3, 0 but allowed at 3, 1.
  EXPECT_TRUE(QXScriptByteCode::IsOpcodeAllowed(QXScriptByteCode::kIAdd, 0, 6));
  EXPECT_FALSE(QXScriptByteCode::IsOpcodeAllowed(QXScriptByteCode::kStrCat, 0, 9));
  EXPECT_TRUE(QXScriptByteCode::IsOpcodeAllowed(QXScriptByteCode::kStrCat, 1, 0));
  EXPECT_FALSE(QXScriptByteCode::IsOpcodeAllowed(QXScriptByteCode::kPropGet, 2, 9));
  EXPECT_FALSE(QXScriptByteCode::IsOpcodeAllowed(QXScriptByteCode::kArrayCreate, 3, 0));
  EXPECT_TRUE(QXScriptByteCode::IsOpcodeAllowed(QXScriptByteCode::kArrayCreate, 3, 1));
  // The variable count is added to the fixed arguments: kCallMethod has 3, so 4 more make 7, and
  // kCallParent has 2, so 511 more make 513.
  const struct {
    uint32_t opcode, variable, count;
  } counts[] = {{QXScriptByteCode::kNoop, 0, 0},       {QXScriptByteCode::kJump, 0, 1},
                {QXScriptByteCode::kNot, 0, 2},        {QXScriptByteCode::kArrayLength, 0, 2},
                {QXScriptByteCode::kCallMethod, 4, 7}, {QXScriptByteCode::kCallParent, 511, 513},
                {QXScriptByteCode::kCallStatic, 0, 3}, {QXScriptByteCode::kPropSet, 0, 3}};
  for (const auto& c : counts) EXPECT_EQ(QXScriptByteCode::GetArgumentCount(c.opcode, c.variable), c.count) << c.opcode;
}

}  // namespace
