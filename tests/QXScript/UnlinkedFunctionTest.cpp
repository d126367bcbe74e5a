// Unlinked functions: the record written and read back in both byte
// orders, made into a linked function and back into the same bytes with
// every opcode, the instruction checks of a read, property calls of old
// stacks, identifier resolution and the widths, and the functions that
// cannot be made.

#include "QXScript/UnlinkedFunction.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "QXScript/QXScriptInternalScriptFunction.h"
#include "QXScript/QXScriptObjectTypeInfo.h"
#include "QXScript/QXScriptUtilities.h"
#include "QXScript/ScriptStringTableReader.h"
#include "QXScript/ScriptStringTableWriter.h"
#include "QXScript/UnboundNativeFunction.h"
#include "QXSystem/QXMemStorage.h"
#include "ScriptTestSupport.h"

namespace {

using QXScript::UnlinkedFunction;
using Argument = QXScriptByteCode::Argument;
using Op = QXScriptByteCode;

// Identifiers are resolved to variables when the function is linked, while string literals are
// left alone even where they spell a variable's name, like the ufA text in the StrCat of
// FillEveryOpcode.
Argument Id(const char* name) { return Argument::MakeIdentifier(name); }
Argument Str(const char* text) { return Argument::MakeString(text); }
Argument Int(int32_t value) { return Argument::MakeInteger(value); }
Argument Float(float value) { return Argument::MakeFloat(value); }

// Room must have been reserved in m_instructions first, as the callers here do. ASSERT leaves only
// this helper, so after a failed append the test is marked failed but runs on.
void AddInstruction(UnlinkedFunction& function, uint32_t opcode, const std::vector<Argument>& arguments) {
  ASSERT_TRUE(function.m_instructions.Append(opcode, arguments.data(), uint32_t(arguments.size())));
}

// The two arrays run in parallel: entry i of one is the name and entry i of the other the type, so
// they must grow together.
void AddVariable(QXTArray<QXFixedString>& names, QXTArray<QXFixedString>& types, const char* name, const char* type) {
  names.Add(name);
  types.Add(type);
}

// The string table and the record, as a saved stack holds them.
std::string WriteRecord(const UnlinkedFunction& function, bool bigEndian) {
  QXScript::ScriptStringTableWriter strings;
  // The strings have to be collected before anything is written, because the table goes out first
  // and the record then refers to its entries.
  function.CollectStrings(strings);
  std::vector<char> buffer(1 << 20);
  QXMemStorage storage(buffer.data(), uint32_t(buffer.size()));
  storage.SetBigEndian(bigEndian);
  EXPECT_TRUE(strings.Write(storage));
  EXPECT_TRUE(function.WriteFunction(strings, storage));
  // Cut to the bytes written, so that two records can be compared without the unused rest of the
  // buffer.
  return std::string(buffer.data(), storage.GetPosition());
}

// The defaults stand for file version 3.1, which accepts the array opcodes, with accessor calls
// left as they are.
struct ReadOptions {
  uint32_t m_major = 3;
  uint32_t m_minor = 1;
  bool m_convert = false;
};

// The storage works on this private copy, so the caller can go on comparing, changing or cutting
// its own bytes.
bool ReadRecord(std::string bytes, bool bigEndian, UnlinkedFunction& function, QXScript::ErrorLogger* logger,
                const ReadOptions& options = ReadOptions()) {
  QXMemStorage storage(bytes.data(), uint32_t(bytes.size()));
  storage.SetBigEndian(bigEndian);
  QXScript::ScriptStringTableReader strings;
  // The string table is expected to be whole. A test that damages bytes must therefore damage the
  // record behind it, or this check fails as well.
  EXPECT_TRUE(strings.Read(storage));
  // The file name passed here is what the expected messages start with, as in "Test.oex : error:
  // ".
  return function.ReadFunction(strings, storage, options.m_major, options.m_minor, options.m_convert, true,
                               "Test.oex", logger);
}

// Basic type names and the script types it is given.
class TestResolver : public QXScript::ITypeResolver {
 public:
  void Add(QXScriptObjectTypeInfo* type) { m_types.emplace_back(type); }
  // Basic names are tried first and then the added types by exact name. An array name such as
  // Int[] must be settled by the first step, since the list holds only the types a test adds. An
  // unknown name gives false and leaves the output untouched.
  bool ResolveType(const QXFixedString& name, QXScriptVariable::TypeWord& type) override {
    if (QXScriptUtilities::GetTypeFromName(name, nullptr, type)) return true;
    for (const QXScriptObjectTypeInfo::Pointer& known : m_types) {
      if (known->GetName() == name) {
        type = QXScriptVariable::MakeTypeWord(known.Get(), false);
        return true;
      }
    }
    return false;
  }

 private:
  std::vector<QXScriptObjectTypeInfo::Pointer> m_types;
};

// A function using every opcode; its jumps go to the end, back and to itself.
void FillEveryOpcode(UnlinkedFunction& function) {
  function.m_returnTypeName = "INT";
  function.m_documentation = "Every opcode once.";
  function.m_userFlags = 0x5;
  // The two parameters and four locals share one range of slots, 0 to 5, from which the local
  // width of the linked function follows.
  AddVariable(function.m_parameterNames, function.m_parameterTypeNames, "ufA", "Int");
  AddVariable(function.m_parameterNames, function.m_parameterTypeNames, "ufB", "FLOAT");
  AddVariable(function.m_localNames, function.m_localTypeNames, "ufS", "String");
  AddVariable(function.m_localNames, function.m_localTypeNames, "ufT", "bool");
  AddVariable(function.m_localNames, function.m_localTypeNames, "ufArr", "Int[]");
  AddVariable(function.m_localNames, function.m_localTypeNames, "ufO", "RoundTripTarget");
  // Jump offsets count from the jump itself: JumpT is instruction 21, so -1 leads to 20, and JumpF
  // is 22, so 0 leads back to it. An instruction added after Jump moves the end, and the 14 has to
  // grow with it; the tests' count of 34 changes with any addition.
  const std::vector<std::pair<uint32_t, std::vector<Argument>>> code = {
      {Op::kNoop, {}},
      {Op::kIAdd, {Id("ufA"), Id("ufA"), Int(5)}},
      {Op::kFAdd, {Id("ufB"), Id("ufB"), Float(1.5f)}},
      {Op::kISubtract, {Id("ufA"), Int(-17), Id("RoundTripHealth")}},
      {Op::kFSubtract, {Id("ufB"), Float(-2.25f), Id("ufB")}},
      {Op::kIMultiply, {Id("ufA"), Int(4096), Int(-4097)}},
      {Op::kFMultiply, {Id("ufB"), Id("ufB"), Id("ufB")}},
      {Op::kIDivide, {Id("ufA"), Int(INT_MAX), Int(INT_MIN)}},
      {Op::kFDivide, {Id("ufB"), Id("ufB"), Float(0.0f)}},
      {Op::kIMod, {Id("ufA"), Id("ufA"), Int(3)}},
      {Op::kNot, {Id("ufT"), Argument::MakeBool(true)}},
      {Op::kINegate, {Id("ufA"), Id("ufA")}},
      {Op::kFNegate, {Id("ufB"), Float(3.0f)}},
      {Op::kAssign, {Id("ufS"), Str("RoundTripText")}},
      {Op::kCast, {Id("ufO"), Argument()}},
      {Op::kCompareEQ, {Id("ufT"), Id("ufA"), Int(1)}},
      {Op::kCompareLT, {Id("ufT"), Id("ufA"), Int(2)}},
      {Op::kCompareLTE, {Id("ufT"), Id("ufA"), Argument::MakeBool(false)}},
      {Op::kCompareGT, {Id("ufT"), Id("::State"), Str("RoundTripState")}},
      {Op::kCompareGTE, {Id("ufT"), Id("ufA"), Id("ufB")}},
      {Op::kJump, {Int(14)}},  // the end: 20 + 14 = 34 instructions
      {Op::kJumpT, {Id("ufT"), Int(-1)}},
      {Op::kJumpF, {Id("ufT"), Int(0)}},
      {Op::kCallMethod, {Str("RoundTripCall"), Id("self"), Id("ufA"), Id("ufB"), Str("ufX")}},
      {Op::kCallParent, {Str("UfOnInit"), Id("ufA")}},
      {Op::kCallStatic, {Str("RoundTripUtility"), Str("UfWait"), Id("ufA"), Float(1.0f)}},
      {Op::kReturn, {Id("ufA")}},
      {Op::kStrCat, {Id("ufS"), Str("ufA"), Id("ufS")}},
      {Op::kPropGet, {Str("RoundTripHealth"), Id("self"), Id("ufA")}},
      {Op::kPropSet, {Str("RoundTripHealth"), Id("self"), Int(3)}},
      {Op::kArrayCreate, {Id("ufArr"), Int(4)}},
      {Op::kArrayLength, {Id("ufA"), Id("ufArr")}},
      {Op::kArrayGetElement, {Id("ufA"), Id("ufArr"), Int(0)}},
      {Op::kArraySetElement, {Id("ufArr"), Int(1), Id("RoundTripUnknown")}},
  };
  // The count comes from the list itself, so the reserved room follows when an instruction is
  // added.
  function.m_instructions.Reserve(uint32_t(code.size()));
  for (const auto& [opcode, arguments] : code) AddInstruction(function, opcode, arguments);
}

}  // namespace

TEST(UnlinkedFunction, EveryOpcodeGoesThroughTheRecordTheLinkedFunctionAndBackToTheSameBytes) {
  QXScriptObjectTypeInfo::Pointer target(new QXScriptObjectTypeInfo("RoundTripTarget"));
  TestResolver resolver;
  // The local ufO has this type, which is no basic name; without the entry the function could not
  // be made.
  resolver.Add(target.Get());
  QXScript::MemberIndexMap members;
  members.Insert("RoundTripOther", 0);
  members.Insert("RoundTripHealth", 1);
  // The reverse of the member map: there a name gives an index, here the index gives the name.
  // Both must keep the same order, or index 1 would come back as RoundTripOther and the final byte
  // comparison would fail.
  QXTArray<QXFixedString> memberNames;
  memberNames.Add("RoundTripOther");
  memberNames.Add("RoundTripHealth");
  for (bool bigEndian : {false, true}) {
    UnlinkedFunction original;
    FillEveryOpcode(original);
    const std::string written = WriteRecord(original, bigEndian);
    TestLogger logger;
    UnlinkedFunction read;
    ASSERT_TRUE(ReadRecord(written, bigEndian, read, &logger)) << bigEndian;
    ASSERT_EQ(read.m_instructions.GetInstructionCount(), 34u);
    // Comparing the rewritten bytes checks each field the record carries without naming them one
    // by one.
    EXPECT_EQ(WriteRecord(read, bigEndian), written) << bigEndian;

    QXTArray<uint16_t> lines;
    // One line number for each instruction, which is what GetLineCount reports further down.
    for (uint16_t line = 1; line <= 34; ++line) lines.Add(line);
    QXScript::CallablePointer linked;
    ASSERT_TRUE(read.CreateFunction("RoundTrip.osc", "RoundTripScript", "", "Everything", &members, resolver, &lines,
                                    &logger, linked));
    // The one name found nowhere is reported and stays an identifier.
    EXPECT_EQ(logger.Posted(), (std::vector<std::pair<std::string, uint32_t>>{
                                   {"Failed to find variable RoundTripUnknown used in RoundTripScript.Everything()",
                                    QXScript::kSeverityError}}));
    // A null result would mean that some other kind of callable was made, such as the one used for
    // natives.
    const auto* script = dynamic_cast<const QXScriptInternalScriptFunction*>(linked.Get());
    ASSERT_NE(script, nullptr);
    EXPECT_EQ(script->GetCode().GetInstructionCount(), 34u);
    // The highest slot is 5, binary 101, which takes three bits.
    EXPECT_EQ(script->GetCode().GetLocalWidth(), 3u);   // locals 0-5
    // The number is the map index plus 2, so index 1 becomes 3, binary 11, which takes two bits.
    EXPECT_EQ(script->GetCode().GetMemberWidth(), 2u);  // RoundTripHealth is member 3
    EXPECT_EQ(script->GetLineCount(), 34u);
    EXPECT_STREQ(script->GetSourceFileName().c_str(), "RoundTrip.osc");

    UnlinkedFunction again;
    // Turns the packed slots and member numbers back into names, for which it needs memberNames.
    // The message count stays at one, so unpacking reports nothing new.
    again.CreateFromFunction(*linked, &memberNames, &logger);
    EXPECT_EQ(logger.Posted().size(), 1u);
    EXPECT_EQ(WriteRecord(again, bigEndian), written) << bigEndian;
  }
}

TEST(UnlinkedFunction, InstructionsThatBreakTheirSignatureOrVersionAreRefusedWithTheirMessage) {
  struct Case {
    const char* m_name;
    uint32_t m_opcode;
    std::vector<Argument> m_arguments;
    ReadOptions m_options;
    const char* m_message;  // null: the read succeeds
  };
  // The first three are the fixed arguments of a method call and do not count towards the limit.
  // Filled up to 515 entries, the list has 512 variable arguments, one too many; dropping the last
  // gives the 511 that are still accepted.
  std::vector<Argument> manyArguments = {Str("UfCall"), Id("self"), Id("ufX")};
  while (manyArguments.size() < 3 + 512) manyArguments.push_back(Int(0));
  std::vector<Argument> mostArguments(manyArguments.begin(), manyArguments.end() - 1);
  // Array opcodes are refused for version 3.0 and accepted for 3.1, as the cases with ArrayLength
  // show.
  const ReadOptions version30{3, 0, false};
  // The variables named here are declared nowhere: a read checks the kinds of arguments but does
  // not look up identifiers, which waits until the function is made. The unknown opcode 0x22 is
  // 34, the number of opcodes FillEveryOpcode lists.
  const Case cases[] = {
      {"not an opcode", 0x22, {}, ReadOptions(), "Unknown opcode: 0x22h"},
      {"array opcode in 3.0", Op::kArrayLength, {Id("ufX"), Id("ufY")}, version30,
       "Opcode too new for file version: 0x1Fh"},
      {"array opcode in 3.1", Op::kArrayLength, {Id("ufX"), Id("ufY")}, ReadOptions(), nullptr},
      {"S given an integer", Op::kIAdd, {Int(1), Id("ufX"), Id("ufX")}, ReadOptions(),
       "Argument 0 on instruction IAdd must be an identifier"},
      {"F given a string", Op::kFAdd, {Id("ufX"), Str("ufY"), Id("ufX")}, ReadOptions(),
       "Argument 1 on instruction FAdd must be a float literal or an identifier"},
      {"L given an identifier", Op::kJump, {Id("ufX")}, ReadOptions(), "Argument 0 on instruction Jump must be a label"},
      {"u given -1", Op::kArrayCreate, {Id("ufX"), Int(-1)}, ReadOptions(),
       "Argument 1 on instruction ArrayCreate must be an unsigned integer literal"},
      {"Q given a float", Op::kStrCat, {Id("ufX"), Id("ufX"), Float(1)}, ReadOptions(),
       "Argument 2 on instruction StrCat must be a string literal or an identifier"},
      {"N given an integer", Op::kPropGet, {Int(1), Id("ufX"), Id("ufX")}, ReadOptions(),
       "Argument 0 on instruction PropGet must be a type, property, or function name"},
      {"no variable arguments", Op::kCallMethod, {Str("UfCall"), Id("self"), Id("ufX")}, ReadOptions(), nullptr},
      {"511 variable arguments", Op::kCallMethod, mostArguments, ReadOptions(), nullptr},
      {"512 variable arguments", Op::kCallMethod, manyArguments, ReadOptions(),
       "Function call has 512 parameters, and we only support up to 511"},
  };
  for (const Case& c : cases) {
    UnlinkedFunction function;
    function.m_instructions.Reserve(1);
    AddInstruction(function, c.m_opcode, c.m_arguments);
    TestLogger logger;
    UnlinkedFunction read;
    // Appending and writing accept the broken instruction without complaint. It is the read that
    // checks opcode, version and argument kinds, so that is where the failure must come from.
    const bool ok = ReadRecord(WriteRecord(function, false), false, read, &logger, c.m_options);
    EXPECT_EQ(ok, c.m_message == nullptr) << c.m_name;
    if (c.m_message == nullptr) {
      EXPECT_TRUE(logger.Posted().empty()) << c.m_name;
      // The argument count includes the variable ones, so for the longest call all 514 must have
      // come through.
      EXPECT_EQ(read.m_instructions.GetArgumentCount(), c.m_arguments.size()) << c.m_name;
      continue;
    }
    // The whole list is compared, so a refusal has to post this one message and no other.
    EXPECT_EQ(logger.Posted(), (std::vector<std::pair<std::string, uint32_t>>{
                                   {std::string("Test.oex : error: ") + c.m_message, QXScript::kSeverityError}}))
        << c.m_name;
  }
}

TEST(UnlinkedFunction, ValueRecordsOfUnknownKindsAndCutRecordsFailTheRead) {
  UnlinkedFunction function;
  function.m_returnTypeName = "NONE";
  AddVariable(function.m_parameterNames, function.m_parameterTypeNames, "ufP", "Int");
  function.m_instructions.Reserve(1);
  AddInstruction(function, Op::kAssign, {Id("ufP"), Int(7)});
  const std::string good = WriteRecord(function, false);
  // The record's last bytes: the Assign opcode, its identifier (kind 1, u16) and its integer (kind 3, u32).
  const size_t secondKind = good.size() - 5;
  // Guards the offset above: if the end of the record were laid out differently, the loop would
  // overwrite some other byte and test something else.
  ASSERT_EQ(good[secondKind], '\x03');
  for (char kind : {'\x06', '\x07', '\x09'}) {
    std::string bad = good;
    bad[secondKind] = kind;
    // Made anew for each kind, so that Saw answers for this read alone.
    RecordingAssertions assertions;
    TestLogger logger;
    UnlinkedFunction read;
    EXPECT_FALSE(ReadRecord(bad, false, read, &logger)) << int(kind);
    // Arguments and instructions are counted from 0, so argument 1 is the integer, the second one
    // of Assign.
    EXPECT_EQ(logger.Posted().front().first, "Test.oex : error: Failed to read argument 1 on instruction 0 (Assign)");
    // Kinds 6 and 7 raise the assertion on top of the error message; 9 fails with the message
    // alone.
    EXPECT_EQ(assertions.Saw("Invalid bytecode argument type on read"), kind != '\x09') << int(kind);
  }
  // Cut anywhere inside the record (its table stays whole), the read fails with a message.
  QXScript::ScriptStringTableWriter strings;
  // Writes the same table once more on its own, only to learn how many bytes of the good record it
  // takes.
  function.CollectStrings(strings);
  char table[256];
  QXMemStorage tableStorage(table, sizeof(table));
  ASSERT_TRUE(strings.Write(tableStorage));
  const size_t tableSize = tableStorage.GetPosition();
  // The first pass leaves nothing of the record and the last one lacks a single byte. Shorter cuts
  // would damage the table, which ReadRecord expects to be whole.
  for (size_t length = tableSize; length < good.size(); ++length) {
    TestLogger logger;
    UnlinkedFunction read;
    EXPECT_FALSE(ReadRecord(good.substr(0, length), false, read, &logger)) << length;
    // However deep the cut falls, the failure is reported once and not again by each step it
    // passes on its way out.
    EXPECT_EQ(logger.Posted().size(), 1u) << length;
  }
}

TEST(UnlinkedFunction, MethodCallsNamingPropertyAccessorsBecomePropertyAccessOnlyWhenAsked) {
  struct Case {
    const char* m_callName;
    bool m_convert;
    uint32_t m_opcode;
    std::vector<std::string> m_arguments;  // as read
  };
  // A call is converted only if its name starts with ::, ends in _get or _set in any case, and has
  // a property name between them; "::_get" has none and stays a call. A get keeps the result and
  // drops the 7, while a set keeps the 7 and drops the result.
  const Case cases[] = {
      {"::UfHealth_get", true, Op::kPropGet, {"str:UfHealth", "id:ufTarget", "id:ufResult"}},
      {"::UfHealth_GET", false, Op::kCallMethod, {"str:::UfHealth_GET", "id:ufTarget", "id:ufResult", "int:7"}},
      {"::UfHealth_Set", true, Op::kPropSet, {"str:UfHealth", "id:ufTarget", "int:7"}},
      {"::_get", true, Op::kCallMethod, {"str:::_get", "id:ufTarget", "id:ufResult", "int:7"}},
      {"UfHealth_get", true, Op::kCallMethod, {"str:UfHealth_get", "id:ufTarget", "id:ufResult", "int:7"}},
  };
  for (const Case& c : cases) {
    UnlinkedFunction function;
    function.m_instructions.Reserve(1);
    // The call name goes in as an identifier, yet it is expected back as a string in each case,
    // converted or not.
    AddInstruction(function, Op::kCallMethod, {Id(c.m_callName), Id("ufTarget"), Id("ufResult"), Int(7)});
    TestLogger logger;
    UnlinkedFunction read;
    ASSERT_TRUE(ReadRecord(WriteRecord(function, false), false, read, &logger, {3, 1, c.m_convert})) << c.m_callName;
    EXPECT_EQ(read.m_instructions.GetInstruction(0).m_opcode, c.m_opcode) << c.m_callName;
    std::vector<std::string> arguments;
    // With a single instruction in the function, the index into the whole argument list is also
    // the index within that instruction.
    for (uint32_t i = 0; i < read.m_instructions.GetArgumentCount(); ++i) {
      const Argument& argument = read.m_instructions.GetArgument(i);
      if (argument.GetKind() == Argument::kString) arguments.push_back(std::string("str:") + argument.GetString().c_str());
      if (argument.GetKind() == Argument::kIdentifier) {
        arguments.push_back(std::string("id:") + argument.GetIdentifier().c_str());
      }
      // Arguments of any other kind add no entry, so one of them would show up as a list that is
      // too short.
      if (argument.GetKind() == Argument::kInteger) arguments.push_back("int:" + std::to_string(argument.GetInteger()));
    }
    EXPECT_EQ(arguments, c.m_arguments) << c.m_callName;
  }
}

TEST(UnlinkedFunction, WidthsFollowTheVariablesUsedAndSelfAloneTakesOneMemberBit) {
  struct Case {
    const char* m_name;
    bool m_parameter;
    bool m_members;
    Argument m_used;
    uint32_t m_localWidth;
    uint32_t m_memberWidth;
  };
  // Self costs a member bit only when there is a member map. WidthMember has index 0 and so number
  // 2, binary 10, which takes two bits. In that case ufP is declared but not used and still gives
  // a local width of 1, so declared parameters count towards the local width.
  const Case cases[] = {
      {"no variables, no member map", false, false, Id("self"), 0, 0},
      {"self with a member map", false, true, Id("self"), 0, 1},
      {"a class variable", true, true, Id("WidthMember"), 1, 2},
      {"a parameter", true, false, Id("ufP"), 1, 0},
  };
  QXScript::MemberIndexMap members;
  // Self must not be reported as an unknown variable even when this map is not passed; the check
  // for an empty log at the end covers that.
  members.Insert("WidthMember", 0);
  TestResolver resolver;
  for (const Case& c : cases) {
    UnlinkedFunction function;
    function.m_returnTypeName = "NONE";
    if (c.m_parameter) AddVariable(function.m_parameterNames, function.m_parameterTypeNames, "ufP", "Int");
    function.m_instructions.Reserve(1);
    AddInstruction(function, Op::kReturn, {c.m_used});
    TestLogger logger;
    QXScript::CallablePointer linked;
    ASSERT_TRUE(function.CreateFunction("w.osc", "WidthScript", "", "UfFunction", c.m_members ? &members : nullptr, resolver,
                                        nullptr, &logger, linked))
        << c.m_name;
    // The function is not native, so the static cast to the script function class holds.
    const auto& code = static_cast<const QXScriptInternalScriptFunction&>(*linked).GetCode();
    EXPECT_EQ(code.GetLocalWidth(), c.m_localWidth) << c.m_name;
    EXPECT_EQ(code.GetMemberWidth(), c.m_memberWidth) << c.m_name;
    EXPECT_TRUE(logger.Posted().empty()) << c.m_name;
  }
}

TEST(UnlinkedFunction, JumpsOutsideTheFunctionAreNotMade) {
  TestResolver resolver;
  // The jump is instruction 1 of 2, so these offsets aim at -1 to 4, of which 0, 1 and 2 are
  // allowed. Both borders are thus tried from either side.
  for (int32_t offset : {-2, -1, 0, 1, 2, 3}) {
    UnlinkedFunction function;
    function.m_returnTypeName = "NONE";
    function.m_instructions.Reserve(2);
    // Stands ahead of the jump so that there is an instruction to jump back to.
    AddInstruction(function, Op::kNoop, {});
    AddInstruction(function, Op::kJump, {Int(offset)});
    RecordingAssertions assertions;
    TestLogger logger;
    QXScriptInternalScriptFunction::Description earlier;
    // Starts out filled, so the null check below shows that a failed CreateFunction clears the
    // pointer and does not leave the earlier function in it.
    QXScript::CallablePointer linked(new QXScriptInternalScriptFunction(earlier));  // released either way
    const bool inside = offset >= -1 && offset <= 1;  // instruction 1 jumps to 0, itself or the end
    EXPECT_EQ(function.CreateFunction("j.osc", "JumpScript", "", "UfFunction", nullptr, resolver, nullptr, &logger, linked),
              inside)
        << offset;
    EXPECT_EQ(linked.Get() != nullptr, inside) << offset;
    EXPECT_EQ(assertions.Saw("Out-of-range jump target"), !inside) << offset;
    if (!inside) continue;
    // Packed as an absolute bit offset, unpacked back to the same offset.
    UnlinkedFunction again;
    // No member names are needed, as the code uses no class variable.
    again.CreateFromFunction(*linked, nullptr, &logger);
    // Noop has no arguments, so argument 0 of the whole list is the jump's offset.
    EXPECT_EQ(again.m_instructions.GetArgument(0).GetInteger(), offset);
  }
}

TEST(UnlinkedFunction, FunctionsThatCannotBeMadeFailAndNativesStandUnbound) {
  TestResolver resolver;
  // More parameters and locals than the 16-bit variable table holds.
  {
    UnlinkedFunction function;
    function.m_returnTypeName = "NONE";
    // Each list alone would fit in 16 bits; it is the sum, 70000 against a limit of 65535, that
    // does not.
    for (uint32_t i = 0; i < 40000; ++i) AddVariable(function.m_parameterNames, function.m_parameterTypeNames, "ufP", "Int");
    for (uint32_t i = 0; i < 30000; ++i) AddVariable(function.m_localNames, function.m_localTypeNames, "ufL", "Int");
    RecordingAssertions assertions;
    TestLogger logger;
    QXScript::CallablePointer linked;
    EXPECT_FALSE(function.CreateFunction("f.osc", "BigScript", "", "UfFunction", nullptr, resolver, nullptr, &logger, linked));
    EXPECT_EQ(assertions.Messages(), std::vector<std::string>{"Value out of 16-bit range"});
  }
  // A type that does not resolve: false without a message.
  {
    UnlinkedFunction function;
    // TestResolver was given no types and this is no basic name, so the return type is what stops
    // the function from being made.
    function.m_returnTypeName = "NoSuchScriptType";
    TestLogger logger;
    QXScript::CallablePointer linked;
    EXPECT_FALSE(function.CreateFunction("f.osc", "UfScript", "", "UfFunction", nullptr, resolver, nullptr, &logger, linked));
    EXPECT_TRUE(logger.Posted().empty());
  }
  // Natives: an accessor kind is refused; a normal one stands unbound and says so when called.
  UnlinkedFunction native;
  native.m_native = 1;
  native.m_global = 1;
  native.m_returnTypeName = "Float";
  AddVariable(native.m_parameterNames, native.m_parameterTypeNames, "ufSeconds", "Float");
  // A native keeps no locals: the frame below counts ufSeconds alone, and the record written at
  // the end has none.
  AddVariable(native.m_localNames, native.m_localTypeNames, "ufIgnored", "Int");
  native.m_kind = QXScript::kFunctionPropertyGet;
  // Shared by the steps that follow, so the final comparison also checks their order: first the
  // refusal of the accessor kind, then the unbound call.
  TestLogger logger;
  QXScript::CallablePointer linked;
  EXPECT_FALSE(native.CreateFunction("n.osc", "NativeScript", "", "UfWait", nullptr, resolver, nullptr, &logger, linked));
  native.m_kind = QXScript::kFunctionNormal;
  ASSERT_TRUE(native.CreateFunction("n.osc", "NativeScript", "", "UfWait", nullptr, resolver, nullptr, &logger, linked));
  EXPECT_TRUE(linked->IsNative());
  EXPECT_TRUE(linked->IsStatic());
  EXPECT_EQ(linked->GetFrameVariableCount(), 1u);
  // The fixed text "native" takes the place of the file name passed to CreateFunction.
  EXPECT_STREQ(linked->GetSourceFileName().c_str(), "native");
  QXFixedString name;
  // Starts at 99 so that a written 0 can be told from an untouched variable. The only parameter
  // has index 0, so index 1 is out of range and must give type 0.
  QXScriptVariable::TypeWord type = 99;
  linked->GetParameter(1, name, type);
  EXPECT_EQ(type, 0u);
  // Calling an unbound native posts an error but still counts as done, so the caller is not left
  // waiting for a result.
  EXPECT_EQ(linked->Invoke(nullptr, &logger, nullptr, false), uint32_t(QXScript::kInvokeDone));
  EXPECT_EQ(logger.Posted(),
            (std::vector<std::pair<std::string, uint32_t>>{
                {"NativeScript.UfWait() is flagged as a non-normal function. Native functions must be normal.",
                 QXScript::kSeverityError},
                {"error: Unbound native function \"UfWait\" called", QXScript::kSeverityError}}));
  // A native's record holds zero locals and zero instructions.
  UnlinkedFunction back;
  back.CreateFromFunction(*linked, nullptr, &logger);
  const std::string record = WriteRecord(back, false);
  // The counts of locals and of instructions take two bytes each and close the record.
  EXPECT_EQ(record.substr(record.size() - 4), std::string(4, '\0'));
  // Counted back from the end: two bytes each for the instruction and local counts, four for the
  // parameter's name and type, two for the parameter count, then the flags byte, 11 in all.
  // Another parameter would move it four bytes further back.
  EXPECT_EQ(record[record.size() - 11], '\x03');  // flags: native and global
}
