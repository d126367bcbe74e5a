// The type tables of a save: the types written with their parents and
// variables, read back onto the types loaded now with each variable that
// moved, vanished or changed type skipped, and parents that name each other
// refused.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "QXScript/LinkDescription.h"
#include "QXScript/ScriptLoadTypeTable.h"
#include "QXScript/ScriptSaveTypeTable.h"
#include "QXScript/ScriptStringTableReader.h"
#include "QXScript/ScriptStringTableWriter.h"
#include "QXSystem/QXMemStorage.h"
#include "ScriptTestSupport.h"
#include "StubMachine.h"

namespace {

using Pointer = QXScriptObjectTypeInfo::Pointer;

// Makes a type and links it at once to the given parent and variables. The link is checked with
// EXPECT because a function that returns a value cannot use ASSERT; after a failure the type is
// still returned and the test goes on.
Pointer Linked(const char* name, const Pointer& parent, const std::vector<std::pair<const char*, uint32_t>>& variables) {
  QXScript::LinkDescription description;
  description.m_valid = true;
  description.m_parent = parent;
  for (const auto& [variable, type] : variables) description.m_variableTypes[variable] = type;
  Pointer type(new QXScriptObjectTypeInfo(name));
  type->SetLinkState(QXScriptObjectTypeInfo::kLinking);
  EXPECT_TRUE(type->Link(description, nullptr)) << name;
  return type;
}

}  // namespace

TEST(ScriptTypeTables, SavedTypesMapOntoTheLoadedOnesAndWhatNoLongerFitsIsSkipped) {
  // As saved: a parent with one variable, a child with three, and a type since removed.
  const Pointer savedParent = Linked("TypeTableParent", Pointer(), {{"TypeTableP0", QXScriptVariable::kInt}});
  const Pointer savedChild = Linked("TypeTableChild", savedParent,
                                    {{"TypeTableA", QXScriptVariable::kInt},
                                     {"TypeTableB", QXScriptVariable::kInt},
                                     {"TypeTableC", QXScriptVariable::kBool}});
  // No type of this name is given to the machine below, so the load cannot find it.
  const Pointer removed = Linked("TypeTableRemoved", Pointer(), {});
  QXScript::ScriptStringTableWriter strings;
  QXScript::ScriptSaveTypeTable types;
  std::vector<char> buffer(1024);
  QXMemStorage failed(buffer.data(), uint32_t(buffer.size()));
  // The string table has not been written yet, and the type table's write is expected to fail.
  // Further down the strings are written first, into the same storage.
  EXPECT_FALSE(types.Write(failed, strings));
  types.AddTypeChain(savedChild.Get(), strings);
  // The parent must count once, whether it comes in through the child's chain or through this
  // call: parent, child and removed type make 3.
  types.AddTypeChain(savedParent.Get(), strings);
  types.AddTypeChain(removed.Get(), strings);
  EXPECT_EQ(types.GetCount(), 3u);
  QXMemStorage out(buffer.data(), uint32_t(buffer.size()));
  ASSERT_TRUE(strings.Write(out));
  ASSERT_TRUE(types.Write(out, strings));
  // Only this many bytes are offered to the load, and the position check after it shows that the
  // two tables together used up exactly these.
  const uint32_t written = out.GetPosition();

  // Loaded now: the child's B became a float and its C is gone; the parent is unchanged.
  const Pointer parent = Linked("TypeTableParent", Pointer(), {{"TypeTableP0", QXScriptVariable::kInt}});
  const Pointer child = Linked("TypeTableChild", parent,
                               {{"TypeTableA", QXScriptVariable::kInt}, {"TypeTableB", QXScriptVariable::kFloat}});
  QXScriptIVirtualMachine::Pointer machine(new StubMachine);
  // The pointer has the interface's type, so the cast is needed to reach AddLinkedType. The load
  // then finds the types by name through GetLinkedType.
  static_cast<StubMachine&>(*machine).AddLinkedType(parent.Get());
  static_cast<StubMachine&>(*machine).AddLinkedType(child.Get());
  QXMemStorage in(buffer.data(), written);
  QXScript::ScriptStringTableReader readStrings;
  // The tables must be read in the order they were written, strings first, since the type table
  // names its types and variables through the strings.
  ASSERT_TRUE(readStrings.Read(in));
  QXScript::ScriptLoadTypeTable loaded;
  TestLogger logger;
  // Types and variables that no longer fit are warnings, not failures, so the read as a whole
  // succeeds.
  ASSERT_TRUE(loaded.Read(in, readStrings, machine.Get(), &logger));
  EXPECT_EQ(in.GetPosition(), written);
  // Three types were saved, and the removed one is dropped.
  EXPECT_EQ(loaded.GetCount(), 2u);
  std::vector<std::string> messages;
  for (const auto& [message, severity] : logger.Posted()) {
    EXPECT_EQ(severity, QXScript::kSeverityWarning) << message;
    messages.push_back(message);
  }
  // Sorted so that the comparison does not depend on the order in which the load posts its
  // warnings.
  std::sort(messages.begin(), messages.end());
  EXPECT_EQ(messages,
            (std::vector<std::string>{
                "Type of variable TypeTableB on script TypeTableChild, which is Int, doesn't match the type loaded in "
                "the actual object. This variable will be skipped.",
                "Unable to get type TypeTableRemoved referenced by the save game. Objects of this type will not be "
                "loaded.",
                "Variable TypeTableC on script TypeTableChild loaded from save not found within the actual object. "
                "This variable will be skipped."}));
  std::vector<int32_t> mapping;
  ASSERT_TRUE(loaded.GetVariableMapping("TypeTableChild", mapping));
  // One entry for each saved variable, the parent's first: P0 maps to 0 and A to 1, while B, now a
  // float, and C, now gone, give -1.
  EXPECT_EQ(mapping, (std::vector<int32_t>{0, 1, -1, -1}));
  EXPECT_FALSE(loaded.GetVariableMapping("TypeTableRemoved", mapping));
}

TEST(ScriptTypeTables, ParentsThatNameEachOtherFailTheMapping) {
  // The loaded types have no parents at all; the loop exists only in the saved bytes below.
  const Pointer first = Linked("TypeTableLoopA", Pointer(), {});
  const Pointer second = Linked("TypeTableLoopB", Pointer(), {});
  QXScriptIVirtualMachine::Pointer machine(new StubMachine);
  static_cast<StubMachine&>(*machine).AddLinkedType(first.Get());
  static_cast<StubMachine&>(*machine).AddLinkedType(second.Get());
  // Strings "", A, B; then A's parent B, B's parent A, neither with variables.
  std::string bytes("\x03\x00\x00\x00\x0E\x00TypeTableLoopA\x0E\x00TypeTableLoopB", 36);
  // The length is passed because the literal contains zero bytes, and a string made from the bare
  // pointer would end at the first of them.
  bytes += std::string("\x02\x00\x00\x00\x01\x00\x02\x00\x00\x00\x00\x00\x02\x00\x01\x00\x00\x00\x00\x00", 20);
  QXMemStorage in(bytes.data(), uint32_t(bytes.size()));
  QXScript::ScriptStringTableReader strings;
  ASSERT_TRUE(strings.Read(in));
  QXScript::ScriptLoadTypeTable loaded;
  // Reading the table accepts the loop. It comes to light only when a mapping is asked for and the
  // saved parents are followed, which must end in false and not run on.
  ASSERT_TRUE(loaded.Read(in, strings, machine.Get(), nullptr));
  std::vector<int32_t> mapping;
  EXPECT_FALSE(loaded.GetVariableMapping("TypeTableLoopA", mapping));
  EXPECT_TRUE(mapping.empty());
  // A count the bytes cannot hold is refused before anything is read.
  std::string hostile("\x00\x00\xFF\xFF\xFF\xFF", 6);
  QXMemStorage cut(hostile.data(), uint32_t(hostile.size()));
  QXScript::ScriptStringTableReader none;
  // The string table still reads, so the refusal that follows comes from the type table's own
  // count.
  ASSERT_TRUE(none.Read(cut));
  EXPECT_FALSE(loaded.Read(cut, none, machine.Get(), nullptr));
}
