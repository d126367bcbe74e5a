// Script functions: parameters and locals, the auto-property functions'
// answers, the line table with its cut and its last line, the variable
// table's name index and the refusals to leave the tasklets.

#include "QXScript/QXScriptInternalScriptFunction.h"

#include <gtest/gtest.h>

#include <string>

#include "QXMain/QXBitWriter.h"
#include "QXScript/QXScriptInternalAutoPropFunction.h"
#include "QXScript/QXScriptPropertyTypeInfo.h"
#include "ScriptTestSupport.h"

namespace {

using Word = QXScriptVariable::TypeWord;

// Noop instructions, one per line.
QXScriptByteCode Noops(uint32_t count) {
  // A Noop is a 6-bit header without arguments, so instruction i starts at bit 6 * i. The extra
  // word leaves an allocation even for a count of 0, and the buffer passes to the returned stream.
  uint32_t* buffer = new uint32_t[QXScriptByteCode::GetWordCount(count * 6) + 1]();
  QXBitWriter writer(buffer);
  for (uint32_t i = 0; i < count; ++i) QXScriptByteCode::WriteInstructionHeader(writer, QXScriptByteCode::kNoop, 0);
  return QXScriptByteCode(buffer, count * 6, 1, 0, 0);
}

TEST(QXScriptFunction, ParametersLocalsAndLines) {
  QXScriptInternalScriptFunction::Description description;
  description.m_functionName = "Combine";
  description.m_owningTypeName = "GuardScript";
  // Two parameters and three locals share one table with the parameters first, so index 2 is the
  // first local.
  description.m_variables = QXScriptInternalVDescTable(2, 3);
  const char* names[] = {"first", "second", "local0", "local1", "local2"};
  for (uint32_t i = 0; i < 5; ++i) description.m_variables.SetEntry(i, names[i], QXScriptVariable::kInt);
  description.m_code = Noops(10);
  description.m_hasCode = true;
  // One line number per instruction, in order. The fourth is too large for 16 bits, to show how
  // the table cuts it.
  for (uint32_t line = 1; line <= 10; ++line) description.m_lines.push_back(line == 4 ? 70000 : line * 10);
  QXScript::CallablePointer function(new QXScriptInternalScriptFunction(description));
  // The constructor takes the table out of the description, which therefore cannot serve for a
  // second function.
  EXPECT_EQ(description.m_variables.GetTotalCount(), 0u);  // moved out

  EXPECT_EQ(function->GetParameterCount(), 2u);
  EXPECT_EQ(function->GetFrameVariableCount(), 5u);
  QXFixedString name;
  Word type = 99;
  // Index 2 exists in the frame but is a local, not a parameter, so the answer is an empty name
  // and type 0. The 99 before it shows that the type was written.
  function->GetParameter(2, name, type);
  EXPECT_STREQ(name.c_str(), "");
  EXPECT_EQ(type, 0u);
  EXPECT_TRUE(function->GetFrameVariableName(2, name));
  EXPECT_STREQ(name.c_str(), "local0");
  EXPECT_FALSE(function->GetFrameVariableName(5, name));
  EXPECT_STREQ(function->GetSourceFileName().c_str(), "<unknown>");
  EXPECT_FALSE(function->HasNoCode());
  EXPECT_EQ(function->Invoke(nullptr, nullptr, nullptr, false), uint32_t(QXScript::kInvokeFailed));

  // Bit 18 starts instruction 3, whose 70000 is held at 65535. Bit 60 is the end of the code and
  // bit 7 falls inside an instruction; both give the last line, 100.
  const struct {
    uint32_t offset, line;
  } lines[] = {{0, 10}, {6, 20}, {18, 65535}, {54, 100}, {60, 100}, {7, 100}};
  for (const auto& l : lines) {
    uint32_t line = 0;
    EXPECT_TRUE(function->GetLineForOffset(l.offset, line));
    EXPECT_EQ(line, l.line) << l.offset;
  }
  QXScriptInternalScriptFunction::Description bare;
  QXScriptInternalScriptFunction empty(bare);
  uint32_t line = 7;
  // Without a line table the call fails and still overwrites the 7 with 0.
  EXPECT_FALSE(empty.GetLineForOffset(0, line));
  EXPECT_EQ(line, 0u);
  EXPECT_TRUE(empty.HasNoCode());

  RecordingAssertions assertions;
  // The refusal is an assertion, and the setting stays true.
  function->SetCallableFromTasklets(false);
  EXPECT_TRUE(function->IsCallableFromTasklets());
  EXPECT_TRUE(assertions.Saw("Script functions are always callable from tasklets."));
}

TEST(QXScriptFunction, AutoPropertyFunctionsOfAnIntProperty) {
  // The variable index 4 makes this an auto property, so it answers with get and set functions
  // although none are passed in.
  const QXScriptPropertyTypeInfo property("GuardScript", "Count", QXScriptVariable::kInt, 3, nullptr, nullptr, 4, 0,
                                          "");
  QXScript::CallablePointer get, set;
  property.GetGetFunction(get);
  property.GetSetFunction(set);
  // The getter returns the property's type and takes nothing; the setter returns type 0 and takes
  // one parameter. The raw pointers depend on get and set staying in scope.
  struct Row {
    QXScript::ICallable* function;
    Word returnType;
    uint32_t parameters, kind;
  } rows[] = {{get.Get(), QXScriptVariable::kInt, 0, QXScript::kFunctionPropertyGet},
              {set.Get(), 0, 1, QXScript::kFunctionPropertySet}};
  for (const Row& row : rows) {
    Word type = 99;
    row.function->GetReturnType(type);
    EXPECT_EQ(type, row.returnType);
    EXPECT_EQ(row.function->GetParameterCount(), row.parameters);
    EXPECT_EQ(row.function->GetFunctionKind(), row.kind);
    EXPECT_TRUE(row.function->IsNative());
    EXPECT_STREQ(row.function->GetFunctionName().c_str(), "Count");
    EXPECT_STREQ(row.function->GetSourceFileName().c_str(), "native");
  }
  QXFixedString name;
  Word type = 0;
  set->GetParameter(0, name, type);
  EXPECT_STREQ(name.c_str(), "value");
  EXPECT_EQ(type, Word(QXScriptVariable::kInt));
  // A readable property with functions of its own must bring them.
  RecordingAssertions assertions;
  // An index of -1 means no auto variable, so the two null functions are each reported at
  // construction.
  const QXScriptPropertyTypeInfo missing("GuardScript", "Name", QXScriptVariable::kString, 3, nullptr, nullptr, -1, 0, "");
  EXPECT_TRUE(assertions.Saw("Empty get function for readable non-auto property"));
  EXPECT_TRUE(assertions.Saw("Empty set function for settable non-auto property"));
  missing.GetAutoVariableIndex();
  EXPECT_TRUE(assertions.Saw("Getting the variable index of a property that's not an auto-prop"));
  get->SetCallableFromTasklets(false);
  EXPECT_TRUE(assertions.Saw("Auto-prop functions are always callable from tasklets."));
}

TEST(QXScriptFunction, VariableTableNameIndex) {
  QXScriptInternalVDescTable table(2, 3);
  const char* names[] = {"alpha", "Beta", "gamma", "delta", "epsilon"};
  for (uint32_t i = 0; i < 5; ++i) table.SetEntry(i, names[i], QXScriptVariable::kFloat);
  // The index is built once the five names are set and before the first lookup. Five names get 8
  // slots.
  table.BuildNameIndex();
  EXPECT_EQ(table.GetNameIndexSlotCount(), 8u);
  for (uint32_t i = 0; i < 5; ++i) {
    uint32_t index = 99;
    EXPECT_TRUE(table.FindByName(names[i], index));
    EXPECT_EQ(index, i);
  }
  uint32_t index = 0;
  EXPECT_TRUE(table.FindByName("BETA", index));  // one interned entry for either case
  EXPECT_FALSE(table.FindByName("zeta", index));
  QXScriptInternalVDescTable moved(std::move(table));
  EXPECT_EQ(moved.GetTotalCount(), 5u);
  // After the move the source counts no variables, so lookups belong to the new table.
  EXPECT_EQ(table.GetTotalCount(), 0u);

  QXScriptInternalVDescTable empty(0, 0);
  // An empty table gets no slots, and a lookup in it must answer false without probing any.
  empty.BuildNameIndex();
  EXPECT_EQ(empty.GetNameIndexSlotCount(), 0u);
  EXPECT_FALSE(empty.FindByName("alpha", index));

  RecordingAssertions assertions;
  const QXScriptInternalVDescTable wide(70000, 0);
  EXPECT_TRUE(assertions.Saw("Value out of 16-bit range"));
  // The count keeps only its low 16 bits, 70000 - 65536 = 4464, unlike a line number, which is
  // held at 65535.
  EXPECT_EQ(wide.GetParameterCount(), 70000u & 0xFFFFu);
}

}  // namespace
