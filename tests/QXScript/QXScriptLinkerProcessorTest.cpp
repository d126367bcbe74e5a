// The class linker: parents first, circular inheritance refused, classes
// named as types linked in the same run, variables numbered after the
// inherited ones in name order (after "self" and "::State" in code), initial values checked against their types,
// relinks of the named class only, and the accessor, override and
// state-function checks that make a linked class invalid.

#include "QXScript/QXScriptLinkerProcessor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "QXScript/QXScriptInternalScriptFunction.h"
#include "ScriptClassTestLoader.h"
#include "ScriptTestSupport.h"

namespace {

using Argument = QXScriptByteCode::Argument;

// The member-variable indices of packed code, in order.
struct MemberCollector : QXScriptByteCode::IVisitor {
  uint32_t OnInstruction(uint32_t, uint32_t, uint32_t) override { return 1; }
  uint32_t OnArgument(const Argument& argument) override {
    // Other argument kinds are skipped, so the list holds one index for each member operand, in
    // the order the code uses them.
    if (argument.GetKind() == Argument::kMember) m_members.push_back(argument.GetMemberIndex());
    return 1;
  }
  std::vector<uint32_t> m_members;
};

// A native function of that signature.
TestFunction Signature(const char* returnType, std::vector<std::string> parameterTypes) {
  TestFunction function;
  function.m_returnType = returnType;
  function.m_parameterTypes = std::move(parameterTypes);
  return function;
}

// Each test gets its own loader, logger, type table and linker. Classes are described to the
// loader first, then Link fills the table, and the helpers below read the outcome back by class
// name.
struct LinkerTest : ::testing::Test {
  LinkerTest() { m_linker.SetLoader(&m_loader); }
  // The types are cleared in the destructor body, while the loader, logger and linker are all
  // still alive.
  ~LinkerTest() override { m_types.Clear(); }

  QXScriptObjectTypeInfo* Find(const char* name) {
    // An unknown name gives a null entry pointer, which is passed on as null. Otherwise the result
    // is a plain pointer that holds no reference, so it must not be used after the table drops the
    // type.
    QXScriptObjectTypeInfo::Pointer* type = m_types.GetValuePointer(name);
    return type != nullptr ? type->Get() : nullptr;
  }
  // A class missing from the table answers 99, so a comparison with an expected link state fails
  // without a null pointer being followed.
  uint32_t State(const char* name) {
    QXScriptObjectTypeInfo* type = Find(name);
    return type != nullptr ? type->GetLinkState() : 99u;
  }
  std::vector<std::string> Messages() {
    std::vector<std::string> texts;
    for (const auto& [text, severity] : m_logger.Posted()) texts.push_back(text);
    return texts;
  }

  ScriptClassTestLoader m_loader;
  TestLogger m_logger;
  QXScriptLinkerProcessor::TypeTable m_types;
  // The linker is declared last because it is built from the logger and the table, and members are
  // constructed in order of declaration and destroyed in reverse.
  QXScriptLinkerProcessor m_linker{&m_logger, m_types};
};

TEST_F(LinkerTest, AParentIsLinkedBeforeItsChild) {
  TestClass child;
  child.m_parent = "Base";
  m_loader.SetClass("Child", child);
  m_loader.SetClass("Base", TestClass());
  std::vector<std::string> loads;
  m_loader.SetOnLoad([&](const char* name) {
    // The suffix records whether Base was already linked when the loader was asked for a class:
    // "+" for linked, "-" for not.
    loads.push_back(std::string(name) + (State("Base") == QXScriptObjectTypeInfo::kLinkedValid ? "+" : "-"));
  });
  ASSERT_TRUE(m_linker.Link("Child"));
  // Loading runs the other way round from linking: Child has to be read before its parent's name
  // is known, so it is loaded first, and Base is still unlinked at both loads.
  EXPECT_EQ(loads, (std::vector<std::string>{"Child-", "Base-"}));
  EXPECT_EQ(State("Child"), QXScriptObjectTypeInfo::kLinkedValid);
  EXPECT_EQ(State("Base"), QXScriptObjectTypeInfo::kLinkedValid);
  // The parent must be the very object held in the table, not merely a type with the same name.
  EXPECT_EQ(Find("Child")->GetParent(), Find("Base"));
  EXPECT_TRUE(Messages().empty());
}

TEST_F(LinkerTest, CircularParentsFailBothClasses) {
  TestClass a;
  a.m_parent = "B";
  TestClass b;
  b.m_parent = "A";
  m_loader.SetClass("A", a);
  m_loader.SetClass("B", b);
  // Link answers true although both classes end up invalid. Its result does not tell whether a
  // class is usable; that has to be read from the link state.
  ASSERT_TRUE(m_linker.Link("A"));
  // Linking A asks for its parent B, and B asks for A, which is already under way. The circle is
  // therefore reported at B first, and A then reports that its parent could not be linked.
  EXPECT_EQ(Messages(), (std::vector<std::string>{
                            "Error: Class \"A\" found more then once in objects derived from \"B\" - circular "
                            "inheritance isn't allowed.",
                            "Error: Unable to link \"B\" - the parent of \"A\"."}));
  EXPECT_EQ(State("A"), QXScriptObjectTypeInfo::kLinkedInvalid);
  EXPECT_EQ(State("B"), QXScriptObjectTypeInfo::kLinkedInvalid);
  for (const auto& [text, severity] : m_logger.Posted()) EXPECT_EQ(severity, QXScript::kSeverityError);
}

TEST_F(LinkerTest, AClassNamedAsATypeIsLinkedInTheSameRun) {
  TestClass holder;
  holder.m_variables.emplace_back("target", "Target", Argument());
  // The element type is spelled "target" while the class is "Target": type names are matched
  // without regard to case.
  holder.m_variables.emplace_back("targets", "target[]", Argument());
  m_loader.SetClass("Holder", holder);
  m_loader.SetClass("Target", TestClass());
  ASSERT_TRUE(m_linker.Link("Holder"));
  EXPECT_EQ(State("Holder"), QXScriptObjectTypeInfo::kLinkedValid);
  EXPECT_EQ(State("Target"), QXScriptObjectTypeInfo::kLinkedValid);
  // One load for Holder and one for Target, even though two variables name Target in different
  // spellings.
  EXPECT_EQ(m_loader.GetLoadCount(), 2u);
  // A type word combines the class's type object with an array flag, so the two variables share
  // the pointer and differ only in the flag.
  EXPECT_EQ(Find("Holder")->GetVariableType("target", true), QXScriptVariable::MakeTypeWord(Find("Target"), false));
  EXPECT_EQ(Find("Holder")->GetVariableType("targets", true), QXScriptVariable::MakeTypeWord(Find("Target"), true));
}

TEST_F(LinkerTest, OwnVariablesFollowTheInheritedOnesInNameOrder) {
  TestClass base;
  for (const char* name : {"x", "y", "z"}) base.m_variables.emplace_back(name, "INT", Argument());
  TestClass child;
  child.m_parent = "Base";
  // The names are given out of order on purpose: the expected indices follow the sorted names A,
  // b, c and not the order of declaration.
  for (const char* name : {"b", "A", "c"}) child.m_variables.emplace_back(name, "float", Argument());
  // The code says "a" and "Z" where the variables are declared as "A" and "z", so this also covers
  // finding variables without regard to case.
  child.m_states[""]["Touch"].m_code = {{QXScriptByteCode::kAssign, {Argument::MakeIdentifier("a"), Argument::MakeIdentifier("Z")}},
                                        {QXScriptByteCode::kAssign, {Argument::MakeIdentifier("c"), Argument::MakeIdentifier("y")}}};
  m_loader.SetClass("Base", base);
  m_loader.SetClass("Child", child);
  ASSERT_TRUE(m_linker.Link("Child"));
  QXTScatterTable<QXFixedString, uint32_t> indices;
  Find("Child")->BuildVariableIndexMap(indices, false);
  const std::vector<std::pair<const char*, uint32_t>> expected = {{"x", 0}, {"y", 1}, {"z", 2},
                                                                 {"A", 3}, {"b", 4}, {"c", 5}};
  // The count shows that the map holds the six declared variables and nothing else; "self" and
  // "::State" do not appear in it.
  EXPECT_EQ(indices.GetCount(), expected.size());
  for (const auto& [name, index] : expected) {
    // 99 lies outside the expected range of 0 to 5, so an index left unset by a failed lookup
    // cannot pass for a right one.
    uint32_t found = 99;
    EXPECT_TRUE(indices.Lookup(name, found)) << name;
    EXPECT_EQ(found, index) << name;
  }
  // In the code, member variables come after "self" and "::State".
  QXScript::CallablePointer touch;
  ASSERT_TRUE(Find("Child")->GetMemberFunction(QXFixedString(), "Touch", touch, true));
  MemberCollector collector;
  static_cast<const QXScriptInternalScriptFunction&>(*touch).GetCode().Visit(collector);
  // Each index is the one from the map plus 2. In operand order: a is 3 + 2 = 5, Z is 2 + 2 = 4, c
  // is 5 + 2 = 7 and y is 1 + 2 = 3.
  EXPECT_EQ(collector.m_members, (std::vector<uint32_t>{5, 4, 7, 3}));
}

TEST_F(LinkerTest, InitialValuesMustHaveTheVariablesType) {
  // An integer is not widened to FLOAT but refused as a mismatch, while an identifier cannot
  // become an INT value at all and gets a different message. The last row has no initial value,
  // and its array of a class the loader was never given still leaves Holder valid.
  const struct {
    const char* type;
    Argument value;
    const char* message;  // "" for none
  } cases[] = {
      {"FLOAT", Argument::MakeInteger(3),
       "Error: Initial value for variable \"value\" on object \"Holder\" does not match variable's type"},
      {"INT", Argument::MakeIdentifier("elsewhere"),
       "Error: Unable to convert the initial value for variable \"value\" on object \"Holder\""},
      {"STRING", Argument::MakeString("text"), ""},
      {"BOOL", Argument::MakeBool(true), ""},
      {"Unknown[]", Argument(), ""},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.type);
    // Every case needs a fresh table: a Holder already linked by the case before would not be
    // loaded again.
    TestLogger logger;
    QXScriptLinkerProcessor::TypeTable types;
    QXScriptLinkerProcessor linker(&logger, types);
    linker.SetLoader(&m_loader);
    TestClass holder;
    holder.m_variables.emplace_back("value", test.type, test.value);
    m_loader.SetClass("Holder", holder);
    ASSERT_TRUE(linker.Link("Holder"));
    QXScriptObjectTypeInfo::Pointer type;
    ASSERT_TRUE(types.GetAt("Holder", type));
    const bool valid = test.message[0] == '\0';
    EXPECT_EQ(type->GetLinkState(), valid ? QXScriptObjectTypeInfo::kLinkedValid
                                          : QXScriptObjectTypeInfo::kLinkedInvalid);
    // A value is stored only if one was given and accepted: 1 for the STRING and BOOL rows, 0 for
    // the two refused ones and for the row without a value.
    EXPECT_EQ(type->GetInitialValueCount(), valid && test.value.GetKind() != Argument::kNone ? 1u : 0u);
    std::vector<std::string> texts;
    for (const auto& [text, severity] : logger.Posted()) texts.push_back(text);
    EXPECT_EQ(texts, valid ? std::vector<std::string>{} : std::vector<std::string>{test.message});
    // The test's own reference is dropped before the table is cleared, so it does not keep the
    // type alive past that point.
    type.Release();
    types.Clear();
  }
}

TEST_F(LinkerTest, ARelinkReloadsOnlyTheNamedClass) {
  TestClass child;
  child.m_parent = "Base";
  child.m_variables.emplace_back("other", "Other", Argument());
  m_loader.SetClass("Child", child);
  m_loader.SetClass("Base", TestClass());
  m_loader.SetClass("Other", TestClass());
  ASSERT_TRUE(m_linker.Link("Child"));
  // Child, its parent Base and the variable type Other are each loaded once.
  EXPECT_EQ(m_loader.GetLoadCount(), 3u);
  // Without the relink flag, a class that is already linked is accepted as it stands, and the load
  // count stays at 3.
  ASSERT_TRUE(m_linker.Link("Child"));
  EXPECT_EQ(m_loader.GetLoadCount(), 3u);
  std::vector<std::string> loads;
  // The callback is set only now, so the list holds nothing but the loads of the relink.
  m_loader.SetOnLoad([&](const char* name) { loads.push_back(name); });
  m_linker.SetRelink(true);
  ASSERT_TRUE(m_linker.Link("Child"));
  EXPECT_EQ(loads, (std::vector<std::string>{"Child"}));
  for (const char* name : {"Child", "Base", "Other"}) EXPECT_EQ(State(name), QXScriptObjectTypeInfo::kLinkedValid);
  // After the relink, Child must still point to the Base in the table, which was not reloaded.
  EXPECT_EQ(Find("Child")->GetParent(), Find("Base"));
}

TEST_F(LinkerTest, WithoutALoaderNothingIsLinked) {
  // This linker shares the fixture's logger and table but is never given a loader, unlike
  // m_linker.
  QXScriptLinkerProcessor linker(&m_logger, m_types);
  EXPECT_FALSE(linker.Link("Lonely"));
  // A missing loader is fatal and makes Link return false, whereas faults in a class are posted as
  // plain errors and Link still returns true.
  EXPECT_EQ(m_logger.Posted(), (std::vector<std::pair<std::string, uint32_t>>{
                                   {"Error: Cannot link class \"Lonely\" without a loader", QXScript::kSeverityFatal}}));
  // The refused run must not leave an entry for the class behind in the table.
  EXPECT_EQ(Find("Lonely"), nullptr);
}

TEST_F(LinkerTest, AccessorOverrideAndStateChecksMakeAClassInvalid) {
  const TestFunction noneOfInt = Signature("NONE", {"INT"});
  const TestFunction intGetter = Signature("INT", {});
  // The correct form: the getter takes nothing and returns the property's type, and the setter
  // takes one value of that type and returns NONE.
  TestProperty health{"INT", 3, "", intGetter, noneOfInt};
  // Builds a class that passes all the checks and then applies one change, so that each case can
  // fail for a single reason.
  const auto make = [&](auto change) {
    TestClass checked;
    checked.m_parent = "Base";
    checked.m_properties["Health"] = health;
    checked.m_states[""]["OnHit"] = noneOfInt;
    checked.m_states["Busy"]["OnHit"] = noneOfInt;
    // Checked has no OnBase in its own empty state; the counterpart is the one inherited from
    // Base, and the unchanged class is expected to be valid.
    checked.m_states["Busy"]["OnBase"] = Signature("FLOAT", {});
    change(checked);
    return checked;
  };
  TestClass base;
  base.m_states[""]["OnHit"] = noneOfInt;
  base.m_states[""]["OnBase"] = Signature("FLOAT", {});
  const struct {
    const char* name;
    TestClass checked;
    const char* message;  // "" for a valid class
  } cases[] = {
      {"all in form", make([](TestClass&) {}), ""},
      {"getter of another type", make([](TestClass& c) { c.m_properties["Health"].m_read.m_returnType = "FLOAT"; }),
       "Error: Property get function for property \"Health\" in object \"Checked\" does not have the correct form."},
      {"setter with a result", make([](TestClass& c) { c.m_properties["Health"].m_write.m_returnType = "INT"; }),
       "Error: Property set function for property \"Health\" in object \"Checked\" does not have the correct form."},
      {"override of another signature",
       make([](TestClass& c) {
         // Both versions of OnHit change together. They still agree with each other, so only the
         // mismatch with Base is reported and not a state function error as well.
         c.m_states[""]["OnHit"].m_parameterTypes = {"FLOAT"};
         c.m_states["Busy"]["OnHit"].m_parameterTypes = {"FLOAT"};
       }),
       "Error: Overridden function \"OnHit\" in object \"Checked\" does not have the same signature as in parent "
       "object \"Base\"."},
      {"state function without a counterpart", make([](TestClass& c) { c.m_states["Busy"]["Run"] = TestFunction(); }),
       "Error: State function \"Run\" in state \"Busy\" in object \"Checked\" is either missing or mismatched from the "
       "empty state."},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    TestLogger logger;
    QXScriptLinkerProcessor::TypeTable types;
    QXScriptLinkerProcessor linker(&logger, types);
    linker.SetLoader(&m_loader);
    m_loader.SetClass("Base", base);
    m_loader.SetClass("Checked", test.checked);
    ASSERT_TRUE(linker.Link("Checked"));
    QXScriptObjectTypeInfo::Pointer type;
    ASSERT_TRUE(types.GetAt("Checked", type));
    const bool valid = test.message[0] == '\0';
    EXPECT_EQ(type->GetLinkState(), valid ? QXScriptObjectTypeInfo::kLinkedValid
                                          : QXScriptObjectTypeInfo::kLinkedInvalid);
    std::vector<std::string> texts;
    for (const auto& [text, severity] : logger.Posted()) texts.push_back(text);
    // The whole list is compared, so a second message following from the same fault would fail the
    // case too.
    EXPECT_EQ(texts, valid ? std::vector<std::string>{} : std::vector<std::string>{test.message});
    type.Release();
    types.Clear();
  }
}

}  // namespace
