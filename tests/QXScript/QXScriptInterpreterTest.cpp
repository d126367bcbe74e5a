// The interpreter: every opcode over the operand kinds with its written
// value or message, the Int and Float edge cases, casts, slices of 100
// instructions, freezing between instructions, running off the end, an
// unknown opcode, a call completed by the machine, and locals on both sides
// of a page seam.

#include "QXScript/QXScriptInternalCodeTasklet.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "QXMain/QXBitWriter.h"
#include "QXScript/ICodeTaskletCalls.h"
#include "QXScript/QXScriptArray.h"
#include "QXScript/QXScriptInternalScriptFunction.h"
#include "QXScript/LinkDescription.h"
#include "QXScript/QXScriptMemoryPagePolicy.h"
#include "QXScript/QXScriptObject.h"
#include "QXScript/QXScriptStack.h"
#include "QXSystem/QXMemStorage.h"
#include "ScriptCodeAssembler.h"
#include "ScriptTestSupport.h"
#include "StubMachine.h"

namespace {

using Arg = QXScriptByteCode::Argument;
using Op = QXScriptByteCode::Opcode;
using ScriptCode::Assemble;
using ScriptCode::Instruction;
using QXScript::CodeTasklet;

// Parameters i (7), j (-2), f (1.0), g (1.00005), s ("12abc"), b (true);
// locals ri, rf, rb, rs, arr (Int[]), o (a GuardScript object), n (Int).
enum Local : uint32_t { i, j, f, g, s, b, ri, rf, rb, rs, arr, o, n };

// The fixture plays the machine's part for the tasklet under test: it answers the calls the code
// makes, pops frames on return, and counts ends and freezes. A test loads code with Load, runs the
// tasklet, then reads locals with Text, the return register, and Messages.
class Interpreter : public ::testing::Test, public QXScript::ICodeTaskletCalls {
 protected:
  Interpreter() : m_type(new QXScriptObjectTypeInfo("GuardScript")) {}

  // Writes each call down as kind, function name, argument count and first argument as an Int, so
  // Helper(7, 3) called statically becomes "1 Helper 2 7". Then it either pushes the frame of
  // m_callee on the same stack or completes the call at once with the Int 99.
  uint32_t DispatchCall(QXScriptStack* stack, const QXScriptInternalIFuncCallQuery::Pointer& query) override {
    uint32_t kind = 0;
    QXScriptObjectTypeInfo::Pointer type;
    QXFixedString name;
    QXScriptVariable self;
    QXTArray<QXScriptVariable> arguments;
    // Only the answer of the latest call is kept.
    m_callInfo = query->GetFunctionCallInfo(kind, type, name, self, arguments);
    m_calls.push_back(std::to_string(kind) + " " + (name.IsNull() ? "" : name.c_str()) + " " +
                      std::to_string(arguments.GetSize()) + " " +
                      (arguments.GetSize() != 0 ? std::to_string(arguments[0].GetInt()) : std::string()));
    if (m_callee) {
      return stack->PushFrameForCall(m_callee.Get(), m_type.Get(), self, arguments) == QXScript::AllocationStatus::Success
                 ? QXScript::kCallPushedFrame
                 : QXScript::kCallSuspended;
    }
    // The register may still hold a value of another type, so it is made an Int before the number
    // goes in.
    stack->GetReturnRegister().Initialize(QXScriptVariable::kInt);
    stack->GetReturnRegister().SetInt(99);
    return QXScript::kCallCompleted;
  }
  // True tells the tasklet that a calling frame is left to go on in. The tests read the locals of
  // Work after its Return, so they count on the bottom frame still being on the stack when
  // execution ends.
  bool ReturnFromFrame(QXScriptStack* stack) override { return stack->PopFrame() && stack->GetTopFrame() != nullptr; }
  void EndStackExecution(QXScriptStack*) override { ++m_ended; }
  void StackFroze(QXScriptStack* stack) override {
    // The tasklet only reports the freeze. Moving the stack from requested to frozen is left to
    // whoever receives the call.
    stack->SetFreezeState(QXScriptStack::kFrozen);
    ++m_froze;
  }

  // A stack running the code on the parameters above. With seamPages the
  // stack's first page already holds an empty frame, so that the frame
  // runs on into the next page.
  void Load(const std::vector<Instruction>& code, uint32_t rawOpcode = 0xFFFFFFFFu,
            const QXScriptVariable& self = QXScriptVariable(), QXScript::IMemoryPagePolicy* seamPages = nullptr) {
    QXScriptInternalScriptFunction::Description description;
    description.m_functionName = "Work";
    description.m_owningTypeName = "GuardScript";
    // Six parameters followed by seven locals. The types and names below have to keep the order of
    // the Local enum, because L(ri) is nothing but the index 6 into this table. The names matter
    // too: they appear in messages such as the one about the variable "ri".
    description.m_variables = QXScriptInternalVDescTable(6, 7);
    const QXScriptVariable::TypeWord types[] = {
        QXScriptVariable::kInt,    QXScriptVariable::kInt,      QXScriptVariable::kFloat,
        QXScriptVariable::kFloat,  QXScriptVariable::kString,   QXScriptVariable::kBool,
        QXScriptVariable::kInt,    QXScriptVariable::kFloat,    QXScriptVariable::kBool,
        QXScriptVariable::kString, QXScriptVariable::kIntArray, QXScriptVariable::MakeTypeWord(m_type.Get(), false),
        QXScriptVariable::kInt};
    const char* names[] = {"i", "j", "f", "g", "s", "b", "ri", "rf", "rb", "rs", "arr", "o", "n"};
    for (uint32_t k = 0; k < 13; ++k) description.m_variables.SetEntry(k, names[k], types[k]);
    // A raw opcode of 0xFFFFFFFF stands for none, and the code then simply ends after its last
    // instruction. Other values are put in behind the listed code, which is how the test with
    // opcode 0x22 gets an instruction that no enumerator describes.
    description.m_code = Assemble(code, rawOpcode);
    description.m_hasCode = true;
    QXScript::CallablePointer function(new QXScriptInternalScriptFunction(description));
    m_stack = new QXScriptStack(seamPages != nullptr ? seamPages : &m_pages, nullptr, 1, 0, nullptr);
    if (seamPages != nullptr) {
      // The empty frame uses up one header of the first page, so that the frame of Work starts
      // behind it and no longer fits in what is left. A failed ASSERT leaves only Load, not the
      // test that called it.
      ASSERT_EQ(m_stack->PushFrame(0, false), QXScript::AllocationStatus::Success);
    }
    // The arguments go in by position and must match the first six entries of the table. The value
    // of g is 1.00005, near enough to f for the comparison rows to call them equal.
    QXScriptStack::Arguments arguments;
    arguments.Add(Value(QXScriptVariable::kInt, 7));
    arguments.Add(Value(QXScriptVariable::kInt, -2));
    QXScriptVariable value;
    value.Initialize(QXScriptVariable::kFloat);
    value.SetFloat(1.0f);
    arguments.Add(value);
    value.SetFloat(1.00005f);
    arguments.Add(value);
    value.Initialize(QXScriptVariable::kString);
    value.SetString("12abc");
    arguments.Add(value);
    arguments.Add(Value(QXScriptVariable::kBool, 1));
    ASSERT_EQ(m_stack->PushFrameForCall(function.Get(), m_type.Get(), self, arguments),
              QXScript::AllocationStatus::Success);
    // The fixture is passed as the receiver of calls, so the code reaches DispatchCall and the
    // others above, while arrays come from m_machine.
    m_tasklet = new CodeTasklet(m_stack.Get(), &m_machine, this, &m_logger);
  }
  // Fills in only Int and Bool. For another type the result is whatever Initialize leaves.
  static QXScriptVariable Value(QXScriptVariable::TypeWord type, int32_t number) {
    QXScriptVariable value;
    value.Initialize(type);
    if (type == QXScriptVariable::kInt) value.SetInt(number);
    if (type == QXScriptVariable::kBool) value.SetBool(number != 0);
    return value;
  }
  std::string Text(uint32_t local) {
    char text[256];
    QXScriptStackFrame* frame = m_stack->GetTopFrame();
    // A frame can run on into a further page, so the variable is looked up from the page the frame
    // starts in and not by plain offset from the frame. The last argument of ToText gives strings
    // their quotes, which keeps the text "12" apart from the number 12.
    m_stack->GetFrameVariable(frame, local, m_stack->FindPageOfFrame(frame))->ToText(text, sizeof(text), true);
    return text;
  }
  // The first line of each message, warnings marked "warning: ".
  std::vector<std::string> Messages() {
    // The logger's own name for severity 1 is replaced by a fixed "warning: ", so the expected
    // texts do not depend on that name. A message without a line break is kept whole, because find
    // then returns npos.
    const std::string warning = std::string(QXScript::ErrorLogger::GetSeverityName(1)) + ": ";
    std::vector<std::string> lines;
    for (const auto& posted : m_logger.Posted()) {
      std::string line = posted.first.substr(0, posted.first.find('\n'));
      if (posted.second == 1 && line.rfind(warning, 0) == 0) line = "warning: " + line.substr(warning.size());
      lines.push_back(line);
    }
    return lines;
  }

  // The array opcodes need a machine that really makes arrays. When Create gives none, the answer
  // is false and the pointer is null.
  class ArrayMachine : public StubMachine {
   public:
    bool NewArray(QXScriptVariable::TypeWord type, uint32_t size, QXScriptArray*& array) override {
      // As the machine does: the caller gets a count of its own.
      array = QXScriptArray::Create(type, size);
      if (array != nullptr) array->AddRef();
      return array != nullptr;
    }
  };

  // Declared ahead of m_stack, so the policy is still there when the stack gives its pages back on
  // destruction. A test that uses a local policy has to release the stack itself.
  QXScriptMemoryPagePolicy m_pages{1024, 8192, 1 << 20};
  QXScriptObjectTypeInfo::Pointer m_type;
  ArrayMachine m_machine;
  TestLogger m_logger;
  QXScriptStack::Pointer m_stack;
  CodeTasklet* m_tasklet = nullptr;
  std::vector<std::string> m_calls;
  QXScript::CallablePointer m_callee;  // pushed for every call when set
  bool m_callInfo = false;
  int m_ended = 0;
  int m_froze = 0;
};

// Shorthands that keep the instruction lists short enough to read as code. An index given to L
// means a place in the table of the running function, so L(0) is i in Work but x in the function
// Double further down.
Arg L(uint32_t index) { return Arg::MakeLocal(index); }
Arg I(int32_t value) { return Arg::MakeInteger(value); }
Arg F(float value) { return Arg::MakeFloat(value); }
Arg S(const char* text) { return Arg::MakeString(text); }
Arg B(bool value) { return Arg::MakeBool(value); }
Arg None() { return Arg(); }

// Runs each instruction alone on a fresh frame and checks three things: the text of one local, the
// exact list of messages, and that execution ended once. The locals start at their defaults, so a
// "0" or "False" next to an error shows that the failed instruction left no result behind.
TEST_F(Interpreter, OpcodesWriteTheirValueOrReportWhyNot) {
  // The integer rows pin down 32-bit behaviour. INT_MAX + 1 wraps to -2147483648, 65536 * 65536 is
  // 2^32 and keeps the low bits, 0. Division cuts toward zero, 7 / -2 = -3, and the remainder
  // takes the sign of the dividend, -7 % 2 = -1. INT_MIN by -1 has no 32-bit quotient and has to
  // come out as INT_MIN with remainder 0, without trapping.
  const struct {
    // Printed with each failed check, since the loop runs all rows through the same lines.
    const char* name;
    // The float operands sit close to the tolerance: 1.0 and 1.00005 compare as equal and
    // therefore not as less, 0.00009 counts as false, and dividing by 0.00005 is division by zero.
    // Casts to Int drop the fraction, -2.9 to -2, stop at the ends of the range, 1e20 to
    // 2147483647, turn NaN into 0, and read leading digits, "12abc" to 12.
    Instruction instruction;
    // For most rows this is the destination. Where the target is self, the state or an unknown
    // name, it is ri, which must still be 0.
    uint32_t local;
    // An array variable that holds no array prints as "[]". A refused cast is different: it makes
    // the destination itself None, so even the Int ri then prints "None", while refused arithmetic
    // leaves ri at 0.
    const char* text;     // the local afterwards
    // Bad operands are errors. Assigning a wrong type or None to a plain variable is only a
    // warning, and the variable gets its empty value. The row about the state of a static function
    // depends on self alone: Load does not mark Work as static, but no self is passed here.
    const char* message;  // the message posted, or null
    // The default lets the other rows leave it out. Only the unknown source name needs it: the
    // failed lookup is one message, and the None it yields then draws the usual warning when it is
    // assigned to ri.
    const char* more = nullptr;  // a second one
  } cases[] = {
      {"IAdd", {Op::kIAdd, {L(ri), L(i), I(5)}}, ri, "12", nullptr},
      {"IAdd wraps", {Op::kIAdd, {L(ri), I(INT_MAX), I(1)}}, ri, "-2147483648", nullptr},
      {"IAdd of a float", {Op::kIAdd, {L(ri), L(f), I(1)}}, ri, "0", "error: Cannot do integer addition on non-integers"},
      {"ISubtract", {Op::kISubtract, {L(ri), I(INT_MIN), I(1)}}, ri, "2147483647", nullptr},
      {"ISubtract of None", {Op::kISubtract, {L(ri), None(), I(1)}}, ri, "0",
       "error: Cannot do integer subtraction on non-integers"},
      {"IMultiply", {Op::kIMultiply, {L(ri), I(65536), I(65536)}}, ri, "0", nullptr},
      {"IMultiply of a bool", {Op::kIMultiply, {L(ri), B(true), I(2)}}, ri, "0",
       "error: Cannot do integer multiplication on non-integers"},
      {"IDivide", {Op::kIDivide, {L(ri), L(i), L(j)}}, ri, "-3", nullptr},
      {"IDivide INT_MIN by -1", {Op::kIDivide, {L(ri), I(INT_MIN), I(-1)}}, ri, "-2147483648", nullptr},
      {"IDivide by 0", {Op::kIDivide, {L(ri), L(i), I(0)}}, ri, "0", "error: Cannot divide by zero"},
      {"IDivide of a string", {Op::kIDivide, {L(ri), L(s), I(2)}}, ri, "0",
       "error: Cannot do integer division on non-integers"},
      {"IMod", {Op::kIMod, {L(ri), I(-7), I(2)}}, ri, "-1", nullptr},
      {"IMod INT_MIN by -1", {Op::kIMod, {L(ri), I(INT_MIN), I(-1)}}, ri, "0", nullptr},
      {"IMod by 0", {Op::kIMod, {L(ri), I(7), I(0)}}, ri, "0", "error: Cannot divide by zero"},
      {"INegate", {Op::kINegate, {L(ri), I(INT_MIN)}}, ri, "-2147483648", nullptr},
      {"INegate of a float", {Op::kINegate, {L(ri), F(1.0f)}}, ri, "0",
       "error: Cannot do integer negation on a non-integer"},
      {"FAdd", {Op::kFAdd, {L(rf), L(f), F(0.5f)}}, rf, "1.500000", nullptr},
      {"FAdd of an int", {Op::kFAdd, {L(rf), L(i), F(0.5f)}}, rf, "0.000000",
       "error: Cannot do float addition on non-floats"},
      {"FSubtract", {Op::kFSubtract, {L(rf), F(2.0f), L(f)}}, rf, "1.000000", nullptr},
      {"FSubtract of a string", {Op::kFSubtract, {L(rf), S("2"), L(f)}}, rf, "0.000000",
       "error: Cannot do float subtraction on non-floats"},
      {"FMultiply", {Op::kFMultiply, {L(rf), F(1.5f), F(3.0f)}}, rf, "4.500000", nullptr},
      {"FMultiply of a bool", {Op::kFMultiply, {L(rf), B(false), F(3.0f)}}, rf, "0.000000",
       "error: Cannot do float multiplication on non-floats"},
      {"FDivide", {Op::kFDivide, {L(rf), F(3.0f), F(2.0f)}}, rf, "1.500000", nullptr},
      {"FDivide by 0.00005", {Op::kFDivide, {L(rf), F(3.0f), F(0.00005f)}}, rf, "0.000000",
       "error: Cannot divide by zero"},
      {"FDivide of None", {Op::kFDivide, {L(rf), None(), F(2.0f)}}, rf, "0.000000",
       "error: Cannot do float division on non-floats"},
      {"FNegate", {Op::kFNegate, {L(rf), L(f)}}, rf, "-1.000000", nullptr},
      {"FNegate of an int", {Op::kFNegate, {L(rf), I(1)}}, rf, "0.000000",
       "error: Cannot do float negation on a non-float"},
      {"Not of 0.00009", {Op::kNot, {L(rb), F(0.00009f)}}, rb, "True", nullptr},
      {"Not of a string", {Op::kNot, {L(rb), L(s)}}, rb, "False", nullptr},
      {"Not of None", {Op::kNot, {L(rb), None()}}, rb, "True", nullptr},
      {"Not of a None object", {Op::kNot, {L(rb), L(o)}}, rb, "True", nullptr},
      {"Not of a None array", {Op::kNot, {L(rb), L(arr)}}, rb, "True", nullptr},
      {"Assign", {Op::kAssign, {L(rs), L(s)}}, rs, "\"12abc\"", nullptr},
      {"Assign mismatched", {Op::kAssign, {L(ri), L(f)}}, ri, "0",
       "warning: Mismatched types assigning to variable named \"ri\" - assigning None"},
      {"Assign None to an int", {Op::kAssign, {L(ri), None()}}, ri, "0",
       "warning: Assigning None to a non-object variable named \"ri\""},
      {"Assign None to an object", {Op::kAssign, {L(o), None()}}, o, "None", nullptr},
      {"Assign to self", {Op::kAssign, {Arg::MakeMember(0), I(1)}}, ri, "0",
       "error: Self variable is read-only, cannot assign a value to it"},
      {"Assign to the state of a static", {Op::kAssign, {Arg::MakeMember(1), S("Busy")}}, ri, "0",
       "error: Static functions cannot set state"},
      {"Assign to an unknown identifier", {Op::kAssign, {Arg::MakeIdentifier("ghost"), I(1)}}, ri, "0",
       "error: Attempting to manipulate variable \"ghost\" was not successfully looked up"},
      {"Assign from an unknown identifier", {Op::kAssign, {L(ri), Arg::MakeIdentifier("ghost")}}, ri, "0",
       "error: Argument variable \"ghost\" was not successfully looked up",
       "warning: Assigning None to a non-object variable named \"ri\""},
      {"Cast 12abc", {Op::kCast, {L(ri), L(s)}}, ri, "12", nullptr},
      {"Cast abc", {Op::kCast, {L(ri), S("abc")}}, ri, "0", nullptr},
      {"Cast a long number", {Op::kCast, {L(ri), S("99999999999")}}, ri, "2147483647", nullptr},
      {"Cast 2.9", {Op::kCast, {L(ri), F(2.9f)}}, ri, "2", nullptr},
      {"Cast -2.9", {Op::kCast, {L(ri), F(-2.9f)}}, ri, "-2", nullptr},
      {"Cast NaN", {Op::kCast, {L(ri), F(std::nanf(""))}}, ri, "0", nullptr},
      {"Cast 1e20", {Op::kCast, {L(ri), F(1e20f)}}, ri, "2147483647", nullptr},
      {"Cast -1e20", {Op::kCast, {L(ri), F(-1e20f)}}, ri, "-2147483648", nullptr},
      {"Cast a bool to int", {Op::kCast, {L(ri), B(true)}}, ri, "1", nullptr},
      {"Cast an int to float", {Op::kCast, {L(rf), I(3)}}, rf, "3.000000", nullptr},
      {"Cast a string to float", {Op::kCast, {L(rf), S("2.5x")}}, rf, "2.500000", nullptr},
      {"Cast a float to string", {Op::kCast, {L(rs), F(2.5f)}}, rs, "\"2.500000\"", nullptr},
      {"Cast an int to bool", {Op::kCast, {L(rb), I(3)}}, rb, "True", nullptr},
      {"Cast an object to int", {Op::kCast, {L(ri), L(o)}}, ri, "None",
       "error: Cannot cast from GuardScript to Int"},
      {"Cast an int to an array", {Op::kCast, {L(arr), I(3)}}, arr, "None", "error: Cannot cast from Int to Int[]"},
      {"CompareEQ of close floats", {Op::kCompareEQ, {L(rb), L(f), L(g)}}, rb, "True", nullptr},
      {"CompareLT of close floats", {Op::kCompareLT, {L(rb), L(f), L(g)}}, rb, "False", nullptr},
      {"CompareEQ of strings in any case", {Op::kCompareEQ, {L(rb), S("xyzzy"), S("XYZZY")}}, rb, "True", nullptr},
      {"CompareEQ of None and None", {Op::kCompareEQ, {L(rb), None(), L(o)}}, rb, "True", nullptr},
      {"CompareEQ of None and an int", {Op::kCompareEQ, {L(rb), None(), I(0)}}, rb, "False", nullptr},
      {"CompareEQ of mixed kinds", {Op::kCompareEQ, {L(rb), I(1), F(1.0f)}}, rb, "False",
       "error: Cannot compare non-identical types"},
      {"CompareLT of ints far apart", {Op::kCompareLT, {L(rb), I(INT_MIN), I(1)}}, rb, "True", nullptr},
      {"CompareLTE", {Op::kCompareLTE, {L(rb), I(2), I(2)}}, rb, "True", nullptr},
      {"CompareGT", {Op::kCompareGT, {L(rb), S("beta"), S("Alpha")}}, rb, "True", nullptr},
      {"CompareGTE", {Op::kCompareGTE, {L(rb), F(1.0f), F(2.0f)}}, rb, "False", nullptr},
      {"CompareLT of bools", {Op::kCompareLT, {L(rb), B(true), B(false)}}, rb, "False",
       "error: Boolean values cannot be less than another"},
      {"CompareGT of objects", {Op::kCompareGT, {L(rb), L(o), L(o)}}, rb, "False",
       "error: Object values cannot be greater than another"},
      {"CompareGTE of arrays", {Op::kCompareGTE, {L(rb), L(arr), L(arr)}}, rb, "False",
       "error: Arrays cannot be greater than another"},
      {"CompareLT with None", {Op::kCompareLT, {L(rb), None(), I(1)}}, rb, "False", nullptr},
      {"StrCat", {Op::kStrCat, {L(rs), L(s), S("!")}}, rs, "\"12abc!\"", nullptr},
      {"StrCat of an int", {Op::kStrCat, {L(rs), L(s), I(1)}}, rs, "\"\"", "error: Cannot concatenate non-strings"},
      {"ArrayCreate 128", {Op::kArrayCreate, {L(arr), I(128)}}, arr, nullptr, nullptr},
      {"ArrayCreate 129", {Op::kArrayCreate, {L(arr), I(129)}}, arr, "[]",
       "error: Array size of 129 is too large, must be 128 or smaller"},
      {"ArrayCreate 0", {Op::kArrayCreate, {L(arr), I(0)}}, arr, "[]", "error: Array size of 0 must be greater then 0"},
      {"ArrayCreate of a float size", {Op::kArrayCreate, {L(arr), F(2.0f)}}, arr, "[]",
       "error: Array size must be an integer"},
      {"ArrayCreate into an int", {Op::kArrayCreate, {L(ri), I(2)}}, ri, "0",
       "error: Cannot create an array into a non-array variable"},
      {"ArrayLength of None", {Op::kArrayLength, {L(ri), L(arr)}}, ri, "0", nullptr},
      {"ArrayLength of an int", {Op::kArrayLength, {L(ri), L(i)}}, ri, "0",
       "error: Cannot get the length of of a non-array variable"},
      {"ArrayGetElement of None", {Op::kArrayGetElement, {L(ri), L(arr), I(0)}}, ri, "0",
       "error: Cannot access an element of a None array"},
      {"ArrayGetElement of an int", {Op::kArrayGetElement, {L(ri), L(i), I(0)}}, ri, "0",
       "error: Variable isn't an array and cannot be indexed"},
      {"ArrayGetElement by a float", {Op::kArrayGetElement, {L(ri), L(arr), F(0.0f)}}, ri, "0",
       "error: Array element index must be an integer"},
      {"ArraySetElement of None", {Op::kArraySetElement, {L(arr), I(0), I(1)}}, arr, "[]",
       "error: Cannot access an element of a None array"},
      {"ArraySetElement by a string", {Op::kArraySetElement, {L(arr), S("0"), I(1)}}, arr, "[]",
       "error: Array element index must be an integer"},
      {"Noop", {Op::kNoop, {}}, ri, "0", nullptr},
  };
  for (const auto& c : cases) {
    // The Return behind the instruction shows that an error does not stop the function: it is
    // reported and the code goes on to its regular end.
    Load({c.instruction, {Op::kReturn, {L(n)}}});
    m_tasklet->Run();
    // Null for the array of 128, whose text would list all its elements. That row only checks that
    // the largest allowed size brings no message, next to 129, which does.
    if (c.text != nullptr) {
      EXPECT_EQ(Text(c.local), c.text) << c.name;
    }
    std::vector<std::string> expected;
    if (c.message != nullptr) expected.push_back(c.message);
    if (c.more != nullptr) expected.push_back(c.more);
    // Comparing the whole list also proves that the rows without a message post nothing at all.
    EXPECT_EQ(Messages(), expected) << c.name;
    EXPECT_EQ(m_ended, 1) << c.name;
    // The fixture is shared by all rows, so the count, the messages and the stack have to be reset
    // here, or the next row would be judged on leftovers.
    m_ended = 0;
    m_logger.Clear();
    m_stack.Release();
  }
}

// The size opcodes and the element opcodes on a real array of 3: element 2 is set to 7 and read
// back into ri, and the length goes into n. Then a write to index 3, one past the end, has to be
// reported without disturbing what follows.
TEST_F(Interpreter, ArraysAreMadeIndexedAndMeasured) {
  Load({{Op::kArrayCreate, {L(arr), I(3)}},
        {Op::kArraySetElement, {L(arr), I(2), L(i)}},
        {Op::kArrayGetElement, {L(ri), L(arr), I(2)}},
        {Op::kArrayLength, {L(n), L(arr)}},
        {Op::kArraySetElement, {L(arr), I(3), I(1)}},
        {Op::kNot, {L(rb), L(arr)}},
        {Op::kReturn, {L(n)}}});
  m_tasklet->Run();
  EXPECT_EQ(Text(ri), "7");
  // Not asks whether there is an array, not what is in it, so a made array gives False even though
  // elements 0 and 1 were never set.
  EXPECT_EQ(Text(rb), "False");
  // The length was stored before the bad write and is still returned, so the error did not cut the
  // function short.
  EXPECT_EQ(m_stack->GetReturnRegister().GetInt(), 3);
  EXPECT_EQ(Messages(), std::vector<std::string>{"error: Array index 3 is out of range (0-2)"});
}

TEST_F(Interpreter, JumpsFollowTheTruthOfTheirCondition) {
  // n counts what ran: JumpT on 0.00009 falls through, JumpF on it jumps.
  Load({{Op::kJumpT, {F(0.00009f)}, 2},
        {Op::kIAdd, {L(n), L(n), I(1)}},
        {Op::kJumpF, {F(0.00009f)}, 4},
        {Op::kIAdd, {L(n), L(n), I(100)}},
        {Op::kJump, {}, 6},
        {Op::kIAdd, {L(n), L(n), I(1000)}},
        {Op::kReturn, {L(n)}}});
  m_tasklet->Run();
  // The three additions have different sizes so that the result names the path. 1 means that JumpT
  // fell through, JumpF skipped the 100 and Jump skipped the 1000; 0 would mean that JumpT jumped,
  // 101 that JumpF did not. Jump targets are indexes into the instruction list.
  EXPECT_EQ(m_stack->GetReturnRegister().GetInt(), 1);
  EXPECT_TRUE(Messages().empty());
}

TEST_F(Interpreter, ALoopYieldsAfterExactlyOneHundredInstructions) {
  // 0: n += 1; 1: jump 0. Each run executes 100 instructions: 50 additions.
  Load({{Op::kIAdd, {L(n), L(n), I(1)}}, {Op::kJump, {}, 0}});
  m_tasklet->Run();
  // A slice is 100 instructions and a round of this loop is two, so there are 50 additions and 50
  // jumps.
  EXPECT_EQ(Text(n), "50");
  EXPECT_EQ(m_tasklet->GetResumeStatus(), uint32_t(CodeTasklet::kYielded));
  EXPECT_TRUE(m_tasklet->IsDeferred());
  EXPECT_EQ(m_stack->GetTopFrame()->GetInstructionPointer(), 0u);  // the next is the addition again
  // The second slice goes on from the saved pointer with n still at 50. Nothing but the slice
  // ended, so m_ended stays 0.
  m_tasklet->Run();
  EXPECT_EQ(Text(n), "100");
  EXPECT_EQ(m_ended, 0);

  // A freeze stops before the next instruction, with the pointer saved.
  Load({{Op::kIAdd, {L(n), L(n), I(1)}}, {Op::kIAdd, {L(n), L(n), I(1)}}, {Op::kJump, {}, 0}});
  m_tasklet->Run();
  // A round is now three instructions. 33 rounds make 99 instructions and 66 additions, and the
  // hundredth is the first addition of the next round, which gives 67 and leaves the pointer in
  // the middle of the loop, at index 1.
  EXPECT_EQ(Text(n), "67");
  const uint32_t stopped = m_stack->GetTopFrame()->GetInstructionPointer();
  // Only a request: the tasklet notices it when it runs, before its next instruction, and then
  // reports back through StackFroze. Neither n nor the pointer may move in that run.
  m_stack->RequestFreeze();
  m_tasklet->Run();
  EXPECT_EQ(m_froze, 1);
  EXPECT_EQ(Text(n), "67");
  EXPECT_EQ(m_stack->GetTopFrame()->GetInstructionPointer(), stopped);
  // The test stands in for the machine at thawing: it lifts the freeze and sets the resume status
  // before it runs the tasklet again.
  m_stack->SetFreezeState(QXScriptStack::kUnfrozen);
  m_tasklet->SetResumeStatus(CodeTasklet::kThawed);
  m_tasklet->Run();
  // The slice resumes at index 1: one addition and a jump, then 32 full rounds with 64 additions,
  // then two more additions. That is 67 again, so 67 + 67 = 134. Starting the loop over at index 0
  // would also give 67 additions, which is why the pointer is compared above.
  EXPECT_EQ(Text(n), "134");
}

TEST_F(Interpreter, LocalsOnBothSidesOfAPageSeamAreReadAndWritten) {
  // A first page of two headers and four values: the frame's header and i, j, f, g lie in it, rb and n in
  // the next.
  QXScriptMemoryPagePolicy small(2 * QXScriptStack::kHeaderUnit + 4 * QXScriptStack::kVariableUnit,
                                 2 * QXScriptStack::kHeaderUnit + 4 * QXScriptStack::kVariableUnit, 1 << 20);
  // The last instruction jumps to itself until the slice ends.
  Load({{Op::kIAdd, {L(n), L(i), L(j)}},
        {Op::kCompareLT, {L(rb), L(j), L(n)}},
        {Op::kJumpF, {L(rb)}, 4},
        {Op::kIMultiply, {L(n), L(n), L(i)}},
        {Op::kJump, {}, 4}},
       0xFFFFFFFFu, QXScriptVariable(), &small);
  // Makes sure that the frame really crosses into a second page. If the header or variable units
  // changed so that it fitted in one, the rest would pass without testing the seam.
  ASSERT_EQ(m_stack->GetPageCount(), 2u);
  m_tasklet->Run();
  // The sum reads i and j from the first page and writes n in the second, and the product takes
  // one operand from each. The comparison -2 < 5 is true, so JumpF does not skip the
  // multiplication; had it jumped, n would still be 5.
  EXPECT_EQ(Text(n), "35");  // (7 - 2) * 7
  EXPECT_EQ(Text(rb), "True");
  EXPECT_EQ(m_tasklet->GetResumeStatus(), uint32_t(CodeTasklet::kYielded));
  EXPECT_TRUE(Messages().empty());
  m_stack.Release();  // its pages go back to the policy before the policy goes
}

// Both ways of leaving the code without a Return must act like a return of None: execution ends
// once, and the work done before still counts.
TEST_F(Interpreter, RunningOffTheEndOrOntoAnUnknownOpcodeReturnsNone) {
  const struct {
    // The messages are not cleared between the two cases, so the case that expects none has to
    // come first.
    const char* name;
    uint32_t rawOpcode;
    std::vector<std::string> messages;
  } cases[] = {{"off the end", 0xFFFFFFFFu, {}},
               {"opcode 0x22", 0x22, {"error: Unimplemented opcode 34 - aborting function"}}};
  for (const auto& c : cases) {
    Load({{Op::kIAdd, {L(n), L(n), I(1)}}}, c.rawOpcode);
    // Puts an Int in the register beforehand. The type 0 found after the run then proves that the
    // end of the function cleared it and that it was not simply empty all along.
    m_stack->GetReturnRegister() = Value(QXScriptVariable::kInt, 5);
    m_tasklet->Run();
    EXPECT_EQ(m_stack->GetReturnRegister().GetType(), 0u) << c.name;
    EXPECT_EQ(m_ended, 1) << c.name;
    EXPECT_EQ(Messages(), c.messages) << c.name;
    EXPECT_EQ(Text(n), "1") << c.name;
    m_ended = 0;
  }
}

// DispatchCall completes both calls on the spot, so the tasklet runs on in the same frame and the
// same slice.
TEST_F(Interpreter, ACompletedCallWritesTheReturnRegisterAndGoesOn) {
  Load({{Op::kCallStatic, {S("GuardScript"), S("Helper"), L(ri), L(i), I(3)}},
        {Op::kPropSet, {S("Count"), L(o), L(j)}},
        {Op::kIAdd, {L(n), L(ri), I(1)}},
        {Op::kReturn, {L(n)}}});
  m_tasklet->Run();
  EXPECT_TRUE(m_callInfo);
  // A static call is recorded as kind 1 with i as its first argument, and a property set as kind 3
  // with the new value, -2, as its only one. The set is dispatched even though o holds None: the
  // tasklet leaves that judgement to the receiver.
  EXPECT_EQ(m_calls, (std::vector<std::string>{"1 Helper 2 7", "3 Count 1 -2"}));
  EXPECT_EQ(Text(ri), "99");
  // The 99 from the register was copied into ri, and the set in between did not touch it. The
  // addition then makes 100, and Return writes that over the 99 in the register.
  EXPECT_EQ(m_stack->GetReturnRegister().GetInt(), 100);
  EXPECT_TRUE(Messages().empty());
}

TEST_F(Interpreter, AScriptCallRunsOnTheSameStackAndReturnsIntoItsDestination) {
  // Double(x): return x * 2.
  QXScriptInternalScriptFunction::Description description;
  description.m_functionName = "Double";
  description.m_owningTypeName = "GuardScript";
  description.m_static = true;
  // One parameter and no locals. L(0) in the code below is therefore x, which the function doubles
  // in place: its own frame is changed, not the caller's i.
  description.m_variables = QXScriptInternalVDescTable(1, 0);
  description.m_variables.SetEntry(0, "x", QXScriptVariable::kInt);
  description.m_code = Assemble({{Op::kIMultiply, {L(0), L(0), I(2)}}, {Op::kReturn, {L(0)}}});
  description.m_hasCode = true;
  // A member of the fixture holds the function, so it stays alive while its frame is on the stack.
  // With it set, DispatchCall pushes a frame and no longer completes calls with 99.
  m_callee = new QXScriptInternalScriptFunction(description);
  Load({{Op::kCallStatic, {S("GuardScript"), S("Double"), L(ri), L(i)}},
        {Op::kIAdd, {L(n), L(ri), I(1)}},
        {Op::kReturn, {L(n)}}});
  m_tasklet->Run();
  // The code of Double ran in its own frame on this stack. Its Return popped that frame,
  // ReturnFromFrame answered true because Work was still below, and the 14 went into ri, the
  // destination Work had named in its call.
  EXPECT_EQ(m_calls, std::vector<std::string>{"1 Double 1 7"});
  EXPECT_EQ(m_stack->GetFrameCount(), 1u);
  EXPECT_EQ(Text(ri), "14");
  EXPECT_EQ(m_stack->GetReturnRegister().GetInt(), 15);
  // Only the return of Work ends the execution. The return of Double must not count as an end.
  EXPECT_EQ(m_ended, 1);
  EXPECT_TRUE(Messages().empty());
}

// A linked type with one Int variable "Count".
QXScriptObjectTypeInfo::Pointer LinkWarden() {
  QXScript::LinkDescription description;
  description.m_valid = true;
  description.m_variableTypes["Count"] = QXScriptVariable::kInt;
  QXScriptObjectTypeInfo::Pointer type(new QXScriptObjectTypeInfo("WardenScript"));
  type->SetLinkState(QXScriptObjectTypeInfo::kLinking);
  type->Link(description, nullptr);
  return type;
}

// Runs Work on a real object, which opens the members that the opcode table can only show failing
// without a self.
TEST_F(Interpreter, SelfStateAndMembersOfTheObjectItRunsOn) {
  // Declared outside the block, so that the object, its type and the stack are gone before the
  // policy is forgotten and then destroyed.
  CountingHandlePolicy policy;
  {
    QXScriptObjectTypeInfo::Pointer warden = LinkWarden();
    QXScriptObject* object = QXScriptObject::Create(warden.Get(), &policy, 0);
    ASSERT_NE(object, nullptr);
    // Has to come before the code runs, which writes to the object's variable Count.
    object->ConstructVariables();
    QXScriptVariable self;
    self.SetObjectWithType(object, QXScriptVariable::MakeTypeWord(warden.Get(), false));
    // Members 0 and 1 are self and the state, and the object's variables follow from 2 on. Count,
    // the first variable, is therefore member 2 but number 0 in GetVariable.
    const Arg state = Arg::MakeMember(1), count = Arg::MakeMember(2), me = Arg::MakeMember(0);
    Load({{Op::kAssign, {state, S("Patrolling")}},
          {Op::kAssign, {L(rs), state}},
          {Op::kAssign, {count, I(5)}},
          {Op::kIAdd, {L(n), count, I(1)}},
          {Op::kCast, {state, I(42)}},
          {Op::kAssign, {state, I(3)}},
          {Op::kAssign, {me, I(1)}},
          {Op::kReturn, {L(n)}}},
         0xFFFFFFFFu, self);
    m_tasklet->Run();
    EXPECT_EQ(Text(rs), "\"Patrolling\"");
    EXPECT_EQ(m_stack->GetReturnRegister().GetInt(), 6);
    EXPECT_EQ(object->GetVariable(0)->GetInt(), 5);
    // The cast turned 42 into a string before it was stored, which a state accepts. The plain
    // assignment of the Int 3 that followed was refused and left "42" in place.
    EXPECT_STREQ(object->GetState().c_str(), "42");
    EXPECT_EQ(Messages(), (std::vector<std::string>{"error: Cannot set an object to a non-string state",
                                                    "error: Self variable is read-only, cannot assign a value to it"}));
    // The stack's frame refers to the object as self, so the stack is released before the type and
    // the policy go.
    m_stack.Release();
  }
  QXScriptObject::ForgetHandlePolicy(&policy);
}

// The saved record is a single byte, so the position is 1 although the buffer has room for two.
TEST_F(Interpreter, TheTaskletRecordIsItsResumeStatus) {
  Load({{Op::kReturn, {L(n)}}});
  m_tasklet->SetResumeStatus(CodeTasklet::kThawed);
  uint8_t bytes[2] = {0xAA, 0xAA};
  QXMemStorage out(bytes, 2);
  ASSERT_TRUE(m_tasklet->Save(out));
  EXPECT_EQ(out.GetPosition(), 1u);
  // The number itself is part of the saved form. Renumbering the resume status values would change
  // the meaning of records already written.
  EXPECT_EQ(bytes[0], 4);
  const struct {
    uint8_t byte;
    uint32_t size;
    bool loads;
  } records[] = {{5, 1, true}, {6, 1, false}, {255, 1, false}, {1, 0, false}};
  // 5 is the highest value accepted. 6 and 255 are refused, and so is a storage of size 0,
  // whatever its byte is, because there is nothing to read.
  for (const auto& record : records) {
    uint8_t in[1] = {record.byte};
    QXMemStorage storage(in, record.size);
    // Set before each Load so that a refused record can be seen to leave the status untouched.
    m_tasklet->SetResumeStatus(CodeTasklet::kYielded);
    EXPECT_EQ(m_tasklet->Load(storage), record.loads) << int(record.byte);
    EXPECT_EQ(m_tasklet->GetResumeStatus(), record.loads ? record.byte : uint32_t(CodeTasklet::kYielded));
  }
}

// Calls the arithmetic helpers directly, without a stack or a tasklet. Signed overflow is
// undefined in C++, so the wrapping has to be done on purpose: INT_MIN * -1 and -INT_MIN are both
// 2^31, which wraps back to INT_MIN.
TEST(InterpreterArithmetic, EdgesOfThirtyTwoBits) {
  EXPECT_EQ(CodeTasklet::WrapAdd(INT_MAX, 1), INT_MIN);
  EXPECT_EQ(CodeTasklet::WrapSubtract(INT_MIN, 1), INT_MAX);
  EXPECT_EQ(CodeTasklet::WrapMultiply(INT_MIN, -1), INT_MIN);
  EXPECT_EQ(CodeTasklet::WrapNegate(INT_MIN), INT_MIN);
  // Cut toward zero and not rounded down, which would give -4.
  EXPECT_EQ(CodeTasklet::Divide(7, -2), -3);
  EXPECT_EQ(CodeTasklet::Modulo(-7, 2), -1);
  // Conversions stop at the ends of the range, unlike the arithmetic, which wraps: infinity
  // becomes INT_MAX, and a text far below the range becomes INT_MIN.
  EXPECT_EQ(CodeTasklet::FloatToInt(std::numeric_limits<float>::infinity()), INT_MAX);
  EXPECT_EQ(CodeTasklet::TextToInt("-99999999999"), INT_MIN);
}

}  // namespace
