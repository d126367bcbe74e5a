// Script objects: the handle policy hears only of the 1-2 steps of the
// count, one stack at a time holds an object, variables are constructed
// only over a valid chain, and references back to an object are found and
// broken.

#include "QXScript/QXScriptObject.h"

#include <gtest/gtest.h>

#include "QXScript/LinkDescription.h"
#include "QXScript/QXScriptMemoryPagePolicy.h"
#include "QXScript/QXScriptStack.h"
#include "ScriptTestSupport.h"

namespace {

using Pointer = QXScriptObjectTypeInfo::Pointer;

// A stack that counts how many are alive.
QXScriptMemoryPagePolicy& StackPages() {
  // One policy serves the stacks of this file. As a function-local static it is built on first use
  // and lives until the program ends, so it outlasts the stacks that were handed its address.
  static QXScriptMemoryPagePolicy pages(256, 4096, 65536);
  return pages;
}

// The stacks delete themselves on their last Release, so the counter is the way to see that
// happen. It is held by reference and must outlive the stacks.
struct CountedStack : QXScriptStack {
  explicit CountedStack(int& alive) : QXScriptStack(&StackPages(), nullptr, 0, 0, nullptr), m_alive(alive) {
    ++m_alive;
  }
  ~CountedStack() override { --m_alive; }
  int& m_alive;
};

// Builds a type with an Int "Count" that starts at 7 plus the named object variables, and links
// it. Passing valid as false gives a type that links but breaks the chain of its children.
Pointer LinkType(const char* name, const Pointer& parent, bool valid, const char* autoState,
                 std::initializer_list<const char*> objectVariables) {
  QXScript::LinkDescription description;
  description.m_valid = valid;
  description.m_parent = parent;
  description.m_variableTypes["Count"] = QXScriptVariable::kInt;
  QXScriptVariable seven;
  seven.Initialize(QXScriptVariable::kInt);
  seven.SetInt(7);
  description.m_initialValues["Count"] = seven;
  for (const char* variable : objectVariables) description.m_variableTypes[variable] = QXScriptVariable::kObject;
  if (autoState != nullptr) {
    description.m_autoStateName = autoState;
    // Indexing with no assignment creates an empty state, so the auto state's name refers to a
    // state that exists.
    description.m_states[autoState];
  }
  Pointer type(new QXScriptObjectTypeInfo(name));
  // The type has to be in kLinking before Link is called; the tests keep this order for each type
  // they link.
  type->SetLinkState(QXScriptObjectTypeInfo::kLinking);
  type->Link(description, nullptr);
  return type;
}

struct ObjectsTest : ::testing::Test {
  // QXScriptObject remembers the policy beyond a single object. This body runs before m_policy is
  // destroyed, so the remembered address is dropped while it is still good, and the next test can
  // bring its own policy.
  ~ObjectsTest() override { QXScriptObject::ForgetHandlePolicy(&m_policy); }
  CountingHandlePolicy m_policy;
};

TEST_F(ObjectsTest, ThePolicyHearsOnlyOfTheStepsBetweenOneAndTwoHolders) {
  QXScriptObject* object = QXScriptObject::Create(nullptr, &m_policy, 0);
  // The persisted and released columns are running totals. Going 1 to 2 raises persisted to 1, 2
  // to 3 and back to 2 change nothing, and 2 to 1 raises released to 1.
  const struct {
    bool add;
    uint32_t count;
    int persisted, released;
  } steps[] = {{true, 1, 0, 0}, {true, 2, 1, 0}, {true, 3, 1, 0}, {false, 2, 1, 0}, {false, 1, 1, 1}};
  for (const auto& step : steps) {
    if (step.add) {
      object->AddRef();
    } else {
      object->Release();
    }
    EXPECT_EQ(object->GetRefCount(), step.count);
    EXPECT_EQ(m_policy.m_persisted, step.persisted) << step.count;
    EXPECT_EQ(m_policy.m_released, step.released) << step.count;
  }
  object->SetHandle(0x55);  // one holder: the policy hears nothing
  EXPECT_EQ(m_policy.m_persisted + m_policy.m_released, 2);
  EXPECT_FALSE(object->IsPersisted());
  object->AddRef();  // persists 0x55
  object->SetHandle(0x66);  // two holders: the new handle persisted, the old released
  EXPECT_EQ(m_policy.m_persisted, 3);
  EXPECT_EQ(m_policy.m_released, 2);
  EXPECT_TRUE(object->IsPersisted());
  QXFixedString text;
  object->DescribeHandle(text);
  EXPECT_STREQ(text.c_str(), "h:66");
  // Release returns the count that is left and does not delete the object at 0, so Destroy must
  // follow.
  EXPECT_EQ(object->Release(), 1u);
  EXPECT_EQ(object->Release(), 0u);
  QXScriptObject::Destroy(object);

  // The fixture's policy is still remembered here, so creating an object with a second one raises
  // the assertion. The recorder has to exist before Create, and the second policy is forgotten
  // before it leaves scope.
  CountingHandlePolicy other;
  RecordingAssertions assertions;
  QXScriptObject::Destroy(QXScriptObject::Create(nullptr, &other, 0));
  EXPECT_TRUE(assertions.Saw("Policies changed along the way."));
  QXScriptObject::ForgetHandlePolicy(&other);
}

TEST_F(ObjectsTest, OneStackAtATimeHoldsTheObject) {
  int alive = 0;
  QXScriptStack* first = new CountedStack(alive);
  QXScriptStack* second = new CountedStack(alive);
  first->AddRef();
  second->AddRef();
  QXScriptObject* object = QXScriptObject::Create(nullptr, &m_policy, 0);
  // firstCount is the test's own reference plus one while the object is locked by first. Locking
  // again from the same stack succeeds but stays at 2, so a single Unlock is enough; an Unlock
  // from the stack that does not hold the object changes nothing.
  const struct {
    QXScriptStack* stack;
    bool lock;  // false: unlock
    bool taken;
    uint32_t firstCount;
  } steps[] = {{first, true, true, 2},   {second, true, false, 2}, {first, true, true, 2},
               {second, false, false, 2}, {first, false, false, 1}, {second, true, true, 1}};
  for (const auto& step : steps) {
    if (step.lock) {
      EXPECT_EQ(object->TryLock(step.stack), step.taken);
    } else {
      object->Unlock(step.stack);
    }
    EXPECT_EQ(first->GetRefCount(), step.firstCount);
  }
  object->Unlock(second);
  object->SetQueued();
  EXPECT_FALSE(object->TryLock(first));  // queued for its properties
  object->ClearQueued();
  EXPECT_TRUE(object->TryLock(first));
  // A holder may queue the object while it has the lock. Giving the lock back must not clear the
  // queued mark.
  object->SetQueued();
  object->Unlock(first);
  EXPECT_TRUE(object->IsQueued());
  QXScriptObject::Destroy(object);
  first->Release();
  second->Release();
  EXPECT_EQ(alive, 0);
}

TEST_F(ObjectsTest, VariablesAreConstructedOnlyOverAValidChain) {
  const Pointer valid = LinkType("Base", nullptr, true, "Waiting", {});
  const Pointer invalid = LinkType("Broken", nullptr, false, nullptr, {});
  const struct {
    Pointer parent;
    bool constructed;
    const char* state;
  } cases[] = {{valid, true, "Waiting"}, {invalid, false, ""}};
  for (const auto& c : cases) {
    // The child itself is valid in both cases, so the difference comes from its parent alone. It
    // names no auto state, which makes "Waiting" the one inherited from Base.
    const Pointer child = LinkType("Child", c.parent, true, nullptr, {});
    QXScriptObject* object = QXScriptObject::Create(child.Get(), &m_policy, 3);
    object->ConstructVariables();
    EXPECT_EQ((object->GetFlags() & QXScriptObject::kFlagConstructed) != 0, c.constructed);
    EXPECT_EQ((object->GetFlags() & QXScriptObject::kFlagChainValid) != 0, c.constructed);
    EXPECT_STREQ(object->GetState().c_str(), c.state);
    EXPECT_EQ(object->GetPendingCount(), 3u);
    EXPECT_EQ(object->DecrementPendingCount(), 2u);
    if (c.constructed) {
      // Parent and child each declare a "Count", and they stay two separate variables: index 0 is
      // Base's and index 1 is the child's, both starting at 7.
      ASSERT_EQ(object->GetVariableCount(), 2u);
      EXPECT_EQ(object->GetVariable(0)->GetInt(), 7);
      EXPECT_EQ(object->GetVariable(1)->GetInt(), 7);
      object->Reset(1);
      EXPECT_EQ(object->GetPendingCount(), 1u);
      RecordingAssertions assertions;
      // Index 2 is one past the end; the lookup reports it and returns null instead of reading
      // beyond the variables.
      EXPECT_EQ(object->GetVariable(2), nullptr);
      object->ConstructVariables();
      EXPECT_TRUE(assertions.Saw("Script member variable index out of range"));
      EXPECT_TRUE(assertions.Saw("Trying to construct an already constructed object"));
    }
    QXScriptObject::Destroy(object);
  }
}

TEST_F(ObjectsTest, ReferencesBackToAnObjectAreFoundAndBroken) {
  const Pointer type = LinkType("Node", nullptr, true, nullptr, {"Next", "Self"});
  QXScriptObject* first = QXScriptObject::Create(type.Get(), &m_policy, 0);
  QXScriptObject* second = QXScriptObject::Create(type.Get(), &m_policy, 0);
  first->AddRef();
  second->AddRef();
  first->ConstructVariables();
  second->ConstructVariables();
  // Variables by name: Count 0, Next 1, Self 2.
  first->GetVariable(1)->SetObject(second);
  first->GetVariable(2)->SetObject(first);
  second->GetVariable(1)->SetObject(first);
  QXScriptVisitedSet visited;
  // One reference is Self, the other is found through Next in second, which points back. The two
  // objects form a cycle, so the walk carries a visited set, and a new count starts with an empty
  // one.
  EXPECT_EQ(first->CountReferencesTo(first, visited, 2), 2u);
  // A bound object is a root: it is not looked into.
  second->SetHandle(0x10);
  QXScriptVisitedSet fresh;
  EXPECT_EQ(first->CountReferencesTo(first, fresh, 2), 1u);
  second->SetHandle(0);
  // Both variables are cleared: Self refers to first directly, and Next leads back to it through
  // second. Dropping Next takes second from 2 references to the test's 1.
  first->BreakReferencesToSelf();
  EXPECT_TRUE(first->GetVariable(1)->IsNone());
  EXPECT_TRUE(first->GetVariable(2)->IsNone());
  EXPECT_EQ(second->GetRefCount(), 1u);
  // second still holds first through its own Next, so this is what brings first down to the test's
  // single reference.
  second->ClearObjectReferences();
  EXPECT_EQ(first->GetRefCount(), 1u);
  first->Release();
  second->Release();
  QXScriptObject::Destroy(first);
  QXScriptObject::Destroy(second);
}

}  // namespace
