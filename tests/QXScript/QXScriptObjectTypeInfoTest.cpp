// Linked script types: a hand-filled description and every lookup over it,
// variable numbering after the parents, the walks in their three orders with
// the packed flags, initial values, the field overflows, native functions
// bound before and after linking, relinking after Clear(true) and the
// inherited auto state.

#include "QXScript/QXScriptObjectTypeInfo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "QXScript/LinkDescription.h"
#include "QXScript/QXScriptInternalScriptFunction.h"
#include "ScriptTestSupport.h"

namespace {

using Pointer = QXScriptObjectTypeInfo::Pointer;
using QXScript::CallablePointer;

// A native function of a type: static or of a state, with int parameters.
class TestNative : public QXScript::ICallable {
 public:
  TestNative(const char* type, const char* name, const char* state, bool isStatic, uint32_t parameters)
      : m_type(type), m_name(name), m_state(state), m_static(isStatic), m_parameters(parameters) {}
  const QXFixedString& GetFunctionName() const override { return m_name; }
  const QXFixedString& GetOwningTypeName() const override { return m_type; }
  const QXFixedString& GetStateName() const override { return m_state; }
  void GetReturnType(QXScriptVariable::TypeWord& type) const override { type = 0; }
  uint32_t GetParameterCount() const override { return m_parameters; }
  void GetParameter(uint32_t index, QXFixedString& name, QXScriptVariable::TypeWord& type) const override {
    name = GetEmptyFixedString();
    // Parameters in range are reported as Int, which is what lets a native of one parameter match
    // the signature made by ScriptFunction. An index past the end gives type 0.
    type = index < m_parameters ? QXScriptVariable::TypeWord(QXScriptVariable::kInt) : 0;
  }
  uint32_t GetFrameVariableCount() const override { return m_parameters; }
  bool IsNative() const override { return m_native; }
  bool IsStatic() const override { return m_static; }
  bool HasNoCode() const override { return false; }
  uint32_t GetFunctionKind() const override { return 0; }
  uint32_t GetUserFlags() const override { return 0; }
  const QXFixedString& GetDocumentation() const override { return GetEmptyFixedString(); }
  void InitializeLocals(QXScriptStack*) override {}
  uint32_t Invoke(QXScriptStack*, QXScript::ErrorLogger*, QXScriptIVirtualMachine*, bool) override { return 4; }
  const QXFixedString& GetSourceFileName() const override { return GetNativeSourceName(); }
  // The assignment clears the caller's line and the comparison makes the result false, all in one
  // expression.
  bool GetLineForOffset(uint32_t, uint32_t& line) const override { return (line = 0) != 0; }
  // The comma expression empties the name first and then returns false.
  bool GetFrameVariableName(uint32_t, QXFixedString& name) const override { return (name = "", false); }
  bool IsCallableFromTasklets() const override { return true; }
  void SetCallableFromTasklets(bool) override {}
  // Public so that a test can switch it off and offer a function that does not claim to be native.
  bool m_native = true;

 private:
  QXFixedString m_type, m_name, m_state;
  bool m_static;
  uint32_t m_parameters;
};

// A compiled function with one int parameter.
CallablePointer ScriptFunction(const char* type, const char* name, const char* state, bool isStatic) {
  QXScriptInternalScriptFunction::Description description;
  description.m_functionName = name;
  description.m_owningTypeName = type;
  description.m_stateName = state;
  description.m_static = isStatic;
  // One parameter and no locals. The parameter count is part of the signature a native is compared
  // with, so a native has to take one Int to replace such a function.
  description.m_variables = QXScriptInternalVDescTable(1, 0);
  description.m_variables.SetEntry(0, "amount", QXScriptVariable::kInt);
  return CallablePointer(new QXScriptInternalScriptFunction(description));
}

// Leaves the caller to inspect the link state, since a type that ends up invalid is returned like
// a valid one. Messages are posted to the logger when one is given.
Pointer LinkType(const char* name, const QXScript::LinkDescription& description, QXScript::ErrorLogger* logger = nullptr) {
  Pointer type(new QXScriptObjectTypeInfo(name));
  type->SetLinkState(QXScriptObjectTypeInfo::kLinking);
  type->Link(description, logger);
  return type;
}

QXScript::LinkDescription ParentDescription() {
  QXScript::LinkDescription description;
  description.m_valid = true;
  // p1 is entered before p0 on purpose: the indices follow the names, so p0 becomes 0 and p1
  // becomes 1 whatever the order of entry.
  description.m_variableTypes["p1"] = QXScriptVariable::kInt;
  description.m_variableTypes["p0"] = QXScriptVariable::kString;
  description.m_autoStateName = "Idle";
  description.m_states["Idle"]["OnIdle"] = ScriptFunction("ParentScript", "OnIdle", "Idle", false);
  return description;
}

// The description of a child of parent: variables b, A, c, flags, an initial value, functions and states.
QXScript::LinkDescription ChildDescription(const Pointer& parent) {
  QXScript::LinkDescription description;
  description.m_valid = true;
  description.m_parent = parent;
  // The map holds bit numbers, not masks: Hidden is bit 0 with mask 1, Conditional is bit 2 with
  // mask 4. The type's own flags below set bit 2, so it has Conditional but not Hidden.
  description.m_userFlagBits["Hidden"] = 0;
  description.m_userFlagBits["Conditional"] = 2;
  description.m_userFlags = 1u << 2;
  description.m_variableTypes["b"] = QXScriptVariable::kFloat;
  description.m_variableTypes["Alder"] = QXScriptVariable::kInt;
  description.m_variableTypes["c"] = QXScriptVariable::kBool;
  description.m_variableUserFlags["Alder"] = 0x5;
  description.m_variableUserFlags["c"] = 0x2;
  QXScriptVariable value;
  value.Initialize(QXScriptVariable::kInt);
  value.SetInt(42);
  description.m_initialValues["Alder"] = value;
  // Indices count over the whole chain. The parent's two variables take 0 and 1, and the child's
  // own follow by name from 2. They must agree with the order in which the variables are laid out.
  description.m_variableIndices = {{"p0", 0}, {"p1", 1}, {"Alder", 2}, {"b", 3}, {"c", 4}};
  // The 2 is the chain index of the variable behind the property, here Alder, which is an Int like
  // the property itself.
  description.m_properties["Count"] =
      QXScriptPropertyTypeInfo("ChildScript", "Count", QXScriptVariable::kInt, 3, nullptr, nullptr, 2, 0, "");
  // Functions live in three places that are searched separately: statics, the empty state, and the
  // named states. A lookup in the wrong place must fail even if the name exists elsewhere.
  description.m_globalFunctions["Make"] = ScriptFunction("ChildScript", "Make", "", true);
  description.m_emptyStateFunctions["OnLoad"] = ScriptFunction("ChildScript", "OnLoad", "", false);
  description.m_emptyStateFunctions["Add"] = ScriptFunction("ChildScript", "Add", "", false);
  description.m_states["Busy"]["OnHit"] = ScriptFunction("ChildScript", "OnHit", "Busy", false);
  description.m_states["Asleep"]["OnWake"] = ScriptFunction("ChildScript", "OnWake", "Asleep", false);
  return description;
}

// Writes each visited variable as "name:type:flags" into one string, so a single comparison checks
// order, types and flags together.
struct Walk : QXScriptObjectTypeInfo::IVariableVisitor {
  uint32_t Visit(const QXFixedString& name, QXScriptVariable::TypeWord type, uint32_t flags) override {
    m_seen += std::string(m_seen.empty() ? "" : " ") + name.c_str() + ":" + std::to_string(type) + ":" +
              std::to_string(flags);
    // Returning 0 ends the walk and 1 goes on. The count is raised before the comparison, so the
    // default m_stopAfter of 0 matches no visit and the walk runs to its end.
    return ++m_count == m_stopAfter ? 0u : 1u;
  }
  std::string m_seen;
  uint32_t m_count = 0;
  uint32_t m_stopAfter = 0;
};

std::string Names(const QXScriptObjectTypeInfo& type) {
  QXTArray<QXFixedString> names;
  type.GetVariableNames(names);
  std::string text;
  for (uint32_t i = 0; i < names.GetSize(); ++i) text += std::string(i ? " " : "") + names[i].c_str();
  return text;
}

TEST(QXScriptObjectTypeInfo, AHandFilledDescriptionLinksAndAnswersEveryLookup) {
  const Pointer parent = LinkType("ParentScript", ParentDescription());
  const Pointer child = LinkType("ChildScript", ChildDescription(parent));
  ASSERT_EQ(child->GetLinkState(), uint32_t(QXScriptObjectTypeInfo::kLinkedValid));
  // Two variables from the parent and three of its own.
  EXPECT_EQ(child->GetChainVariableCount(), 5u);
  EXPECT_EQ(Names(*child), "p0 p1 Alder b c");
  // Names are compared ignoring case, and HasVariable looks into the parent as well.
  // GetVariableType, checked below, stays with the type's own variables and answers 0 for p0.
  EXPECT_TRUE(child->HasVariable("P1", true));
  EXPECT_FALSE(child->HasVariable("missing", false));
  EXPECT_EQ(child->GetVariableType("B", true), QXScriptVariable::TypeWord(QXScriptVariable::kFloat));
  EXPECT_EQ(child->GetVariableType("p0", true), 0u);  // not an own variable
  // Order 0 visits the parent's variables first, 1 the type's own alone, 2 its own before the
  // parent's. In the text "Alder:3:5", 3 is the value of kInt and 5 the flags from the
  // description; the parent's variables were given no flags and show 0.
  const struct {
    uint32_t order;
    std::string seen;
  } walks[] = {{0, "p0:2:0 p1:3:0 Alder:3:5 b:4:0 c:5:2"}, {1, "Alder:3:5 b:4:0 c:5:2"}, {2, "Alder:3:5 b:4:0 c:5:2 p0:2:0 p1:3:0"}};
  for (const auto& w : walks) {
    Walk walk;
    EXPECT_EQ(child->ForEachVariable(walk, w.order), 1u);
    EXPECT_EQ(walk.m_seen, w.seen) << w.order;
  }
  // The stop comes at the last of the parent's variables. The child's must then not be visited
  // either, and the 0 from the visitor is passed on as the result.
  Walk stopping;
  stopping.m_stopAfter = 2;
  EXPECT_EQ(child->ForEachVariable(stopping, 0), 0u);
  EXPECT_EQ(stopping.m_seen, "p0:2:0 p1:3:0");

  // InitializeVariables gets a bare pointer and no size, so the caller must provide one slot for
  // each variable of the chain, 5 here. Slots without an initial value still receive their
  // declared type.
  std::vector<QXScriptVariable> variables(child->GetChainVariableCount());
  child->InitializeVariables(variables.data());
  EXPECT_EQ(variables[0].GetRawType(), uint32_t(QXScriptVariable::kString));
  EXPECT_EQ(variables[2].GetInt(), 42);
  EXPECT_EQ(variables[4].GetRawType(), uint32_t(QXScriptVariable::kBool));
  QXTScatterTable<QXFixedString, uint32_t> own;
  // Passing true restricts the map to the type's own variables, but their indices still count from
  // the start of the chain: c is 4, not 2.
  child->BuildVariableIndexMap(own, true);
  uint32_t index = 0;
  EXPECT_TRUE(own.Find("c", index));
  EXPECT_EQ(index, 4u);
  EXPECT_FALSE(own.Find("p0", index));

  EXPECT_TRUE(child->HasProperty("count", true));
  QXScriptPropertyTypeInfo property;
  child->GetProperty(property, "Count", true);
  EXPECT_EQ(property.GetAutoVariableIndex(), 2);
  CallablePointer function;
  EXPECT_TRUE(child->GetStaticFunction("make", function, true));
  // OnLoad exists, but as a member of the empty state, so the search among statics does not find
  // it.
  EXPECT_FALSE(child->GetStaticFunction("OnLoad", function, true));
  // An empty state name selects the functions outside any named state. The function keeps the
  // spelling it was described with, hence "Add" for a lookup of "add".
  EXPECT_TRUE(child->GetMemberFunction("", "add", function, true));
  EXPECT_STREQ(function->GetFunctionName().c_str(), "Add");
  EXPECT_TRUE(child->GetMemberFunction("busy", "OnHit", function, true));
  // OnWake belongs to Asleep. The pointer still holds OnHit from the lookup before, and a failed
  // lookup has to empty it so that the caller is not left with a stale function.
  EXPECT_FALSE(child->GetMemberFunction("Busy", "OnWake", function, true));
  EXPECT_FALSE(function);
  EXPECT_TRUE(child->GetMemberFunction("Asleep", "OnWake", function, true));
  EXPECT_TRUE(child->HasUserFlag("Conditional", true));
  // Hidden is a known flag whose bit is not set on this type. GetUserFlagMask asks something else,
  // which bit a name stands for, and gives 4 for Conditional and 0 for a name it does not know.
  EXPECT_FALSE(child->HasUserFlag("Hidden", true));
  EXPECT_EQ(child->GetUserFlagMask("Conditional", true), 4u);
  EXPECT_EQ(child->GetUserFlagMask("Other", true), 0u);
  // The child names no auto state of its own: its objects start in the parent's.
  EXPECT_STREQ(child->GetAutoStateName().c_str(), "");
  EXPECT_STREQ(child->GetInheritedAutoStateName().c_str(), "Idle");

  // An unlinked type answers nothing.
  const Pointer unlinked(new QXScriptObjectTypeInfo("Unlinked"));
  EXPECT_FALSE(unlinked->HasVariable("Alder", false));
  EXPECT_EQ(unlinked->GetChainVariableCount(), 0u);
}

TEST(QXScriptObjectTypeInfo, FieldOverflowsLinkAsInvalidWithTheirMessage) {
  // Makes a valid description with the wanted number of variables, named states and functions in
  // one state. The state "Full" comes into being inside the last loop, so with no state functions
  // the number of named states is exactly the one asked for.
  const auto fill = [](uint32_t variables, uint32_t states, uint32_t stateFunctions) {
    QXScript::LinkDescription description;
    description.m_valid = true;
    for (uint32_t i = 0; i < variables; ++i) description.m_variableTypes[("v" + std::to_string(i)).c_str()] = 3;
    for (uint32_t i = 0; i < states; ++i) {
      description.m_states[("s" + std::to_string(i)).c_str()]["F"] = ScriptFunction("Big", "F", "s", false);
    }
    for (uint32_t i = 0; i < stateFunctions; ++i) {
      const std::string name = "f" + std::to_string(i);
      description.m_states["Full"][name.c_str()] = ScriptFunction("Big", name.c_str(), "Full", false);
    }
    return description;
  };
  // Each case is one more than its field can hold and leaves the other two counts at zero, so the
  // message names the field under test. 1024, 128 and 512 are the first numbers to need 11, 8 and
  // 10 bits.
  const struct {
    QXScript::LinkDescription description;
    std::string message;
  } cases[] = {
      {fill(1024, 0, 0), "the variable count field"},
      {fill(0, 128, 0), "the named state count field(s)"},
      {fill(0, 0, 512), "the function count field of state 'Full'"},
  };
  for (const auto& c : cases) {
    TestLogger logger;
    const Pointer type = LinkType("Big", c.description, &logger);
    EXPECT_EQ(type->GetLinkState(), uint32_t(QXScriptObjectTypeInfo::kLinkedInvalid)) << c.message;
    // An overflowing type ends up empty: counts cut off to the field width must not remain, or
    // later lookups would trust them.
    EXPECT_EQ(type->GetVariableCount() + type->GetNamedStateCount(), 0u);
    ASSERT_EQ(logger.Posted().size(), 1u) << c.message;
    EXPECT_EQ(logger.Posted()[0].first, "error: Class Big overflowed " + c.message +
                                            " while linking. The class is marked as invalid. A programmer must adjust "
                                            "the bit field sizes");
  }
  // The largest that fit link.
  EXPECT_EQ(LinkType("Big", fill(1023, 127, 0))->GetLinkState(), uint32_t(QXScriptObjectTypeInfo::kLinkedValid));
}

TEST(QXScriptObjectTypeInfo, NativesBindBeforeAndAfterLinkingAndSurviveARelink) {
  TestLogger logger;
  const Pointer type(new QXScriptObjectTypeInfo("ChildScript"));
  // Pending natives: a second of the same name replaces the first with a warning.
  EXPECT_TRUE(type->BindNativeFunction(new TestNative("ChildScript", "Make", "", true, 1), &logger));
  // The second Make is accepted and replaces the first; the only trace is the warning checked
  // below.
  EXPECT_TRUE(type->BindNativeFunction(new TestNative("ChildScript", "Make", "", true, 1), &logger));
  // Accepted although the compiled OnHit takes one parameter and this one two: before linking
  // there is no function to compare with. The mismatch comes out in Link.
  EXPECT_TRUE(type->BindNativeFunction(new TestNative("ChildScript", "OnHit", "Busy", false, 2), &logger));
  EXPECT_FALSE(type->BindNativeFunction(new TestNative("OtherScript", "Make", "", true, 1), &logger));
  CallablePointer found;
  EXPECT_TRUE(type->GetStaticFunction("Make", found, false));
  // Passing true asks for answers from a validly linked type, and a pending native is not one yet.
  // The same lookup with false finds it.
  EXPECT_FALSE(type->GetStaticFunction("Make", found, true));
  // The number beside each text is its severity: 1 goes with a warning and 2 with an error.
  const std::vector<std::pair<std::string, uint32_t>> messages = {
      {"warning: Replacing native function Make on unlinked object ChildScript.", 1},
      {"error: Attempting to bind function Make of type OtherScript to mismatched type ChildScript. Function will "
       "not be bound.",
       2}};
  EXPECT_EQ(logger.Posted(), messages);

  const Pointer parent = LinkType("ParentScript", ParentDescription());
  const QXScript::LinkDescription description = ChildDescription(parent);
  type->SetLinkState(QXScriptObjectTypeInfo::kLinking);
  // Link succeeds even though it refuses one of the pending natives. A native that does not fit
  // costs that binding, not the type.
  EXPECT_TRUE(type->Link(description, &logger));
  // The matching native took the compiled static's place; the one of another signature was refused.
  EXPECT_TRUE(type->GetStaticFunction("Make", found, true));
  EXPECT_TRUE(found->IsNative());
  EXPECT_TRUE(type->GetMemberFunction("Busy", "OnHit", found, true));
  EXPECT_FALSE(found->IsNative());
  EXPECT_EQ(logger.Posted().back().first,
            "error: Native function OnHit in state Busy does not match existing signature on linked type ChildScript. "
            "Function will not be bound.");
  // After linking: a matching native replaces; one without a counterpart is refused.
  EXPECT_TRUE(type->BindNativeFunction(new TestNative("ChildScript", "OnHit", "Busy", false, 1), &logger));
  // On a linked type a native can only take the place of an existing function of the same state,
  // name and signature. Missing has no such function, and the OnHit below names a state the type
  // does not have.
  EXPECT_FALSE(type->BindNativeFunction(new TestNative("ChildScript", "Missing", "", false, 1), &logger));
  EXPECT_FALSE(type->BindNativeFunction(new TestNative("ChildScript", "OnHit", "Nowhere", false, 1), &logger));
  // This one fits the compiled Add in name, state and parameter. What gets it refused is that
  // IsNative answers false.
  auto* notNative = new TestNative("ChildScript", "Add", "", false, 1);
  notNative->m_native = false;
  EXPECT_FALSE(type->BindNativeFunction(notNative, &logger));
  // The type stays as it is after the refused attempt; the checks that follow rely on its tables
  // still being those of the first link.
  EXPECT_FALSE(type->Link(description, &logger));
  EXPECT_EQ(logger.Posted().back().first,
            "error: Trying to link class ChildScript that's already linked. Ignoring second attempt. Use Clear(true) "
            "if you really want to replace the data.");

  // Clear(true) keeps name, parent and natives; the same description links to the same tables.
  const uint32_t words[3] = {type->GetWordA(), type->GetWordB(), type->GetWordC()};
  // Taken before Clear, together with the three words above, to be compared after the second link.
  const std::string names = Names(*type);
  type->Clear(true);
  EXPECT_EQ(type->GetLinkState(), uint32_t(QXScriptObjectTypeInfo::kUnlinked));
  EXPECT_STREQ(type->GetName().c_str(), "ChildScript");
  EXPECT_EQ(type->GetParent(), parent.Get());
  // The native bound after the first link is kept as well, but it is pending once more, so the
  // lookup has to pass false to see it.
  EXPECT_TRUE(type->GetMemberFunction("Busy", "OnHit", found, false));  // pending again
  type->SetLinkState(QXScriptObjectTypeInfo::kLinking);
  EXPECT_TRUE(type->Link(description, &logger));
  // Equal words show that the second link packed the same values as the first, with nothing left
  // over from before Clear.
  EXPECT_EQ(type->GetWordA(), words[0]);
  EXPECT_EQ(type->GetWordB(), words[1]);
  EXPECT_EQ(type->GetWordC(), words[2]);
  EXPECT_EQ(Names(*type), names);
  // The pending natives are matched again during Link, so both replace their compiled functions
  // without another call to BindNativeFunction.
  EXPECT_TRUE(type->GetMemberFunction("Busy", "OnHit", found, true));
  EXPECT_TRUE(found->IsNative());
  EXPECT_TRUE(type->GetStaticFunction("Make", found, true));
  EXPECT_TRUE(found->IsNative());
}

TEST(QXScriptObjectTypeInfo, AScriptThatDidNotLoadLinksInvalidAndAnswersOnlyWithoutValidOnly) {
  // With m_valid false the tables are still filled, so the type counts as linked and its property
  // can be seen by callers that accept an invalid type. Callers that pass true get nothing, and
  // the chain reports 0 variables although three were described.
  QXScript::LinkDescription description = ChildDescription(nullptr);
  description.m_valid = false;
  const Pointer type = LinkType("ChildScript", description);
  EXPECT_EQ(type->GetLinkState(), uint32_t(QXScriptObjectTypeInfo::kLinkedInvalid));
  EXPECT_TRUE(type->IsLinked());
  EXPECT_TRUE(type->HasProperty("Count", false));
  EXPECT_FALSE(type->HasProperty("Count", true));
  EXPECT_EQ(type->GetChainVariableCount(), 0u);
}

}  // namespace
