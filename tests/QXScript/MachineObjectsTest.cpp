// The machine's objects: initial property values with OnInit after the
// last setter, variables, properties from outside, casts to ancestors,
// siblings and native types, events to every object of a handle, and calls
// on temporary objects.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "QXCore/QXPerformanceCounter.h"
#include "QXCore/QXTaskletManager.h"
#include "QXScript/IStackCallback.h"
#include "QXScript/QXScriptInternalVirtualMachine.h"
#include "QXScript/QXScriptMemoryPagePolicy.h"
#include "ScriptClassTestLoader.h"
#include "ScriptTestSupport.h"

namespace {

using Op = QXScriptByteCode::Opcode;
using Arg = QXScriptByteCode::Argument;
using PropertyValue = QXScriptBoundScript::PropertyValue;

// Keeps what a queued call reports, for a test that polls it. Both results are atomic, so the test
// thread can read them even if the call ends on another thread. m_value starts at -1, a number no
// read in these tests expects.
class KeptCallback : public QXScript::IStackCallback {
 public:
  void OnCallFinished(const QXScriptVariable& value) override {
    m_finished = true;
    m_value = value.GetInt();
  }
  // Stores the bare pointer and takes no reference, so something else has to keep the object alive
  // while a test uses m_temporary.
  void SetTemporaryObject(QXScriptObject* object) override { m_temporary = object; }
  std::atomic<bool> m_finished{false};
  std::atomic<int32_t> m_value{-1};
  QXScriptObject* m_temporary = nullptr;
};

// Moves the opcode and argument pairs into a function body. The defaults describe a function
// without result or parameters, so a getter has to name its return type and a setter has to list
// its one parameter.
TestFunction Code(std::vector<std::pair<uint32_t, std::vector<Arg>>> code, const char* returnType = "NONE",
                  std::vector<std::string> parameters = {}) {
  TestFunction function;
  function.m_code = std::move(code);
  function.m_returnType = returnType;
  function.m_parameterTypes = std::move(parameters);
  return function;
}

// A single return with an empty argument. The instruction is needed even though it does nothing,
// because a function whose code is left empty stands for a native one.
TestFunction ReturnNothing() { return Code({{Op::kReturn, {Arg()}}}); }

PropertyValue IntValue(int32_t number) {
  PropertyValue value(PropertyValue::kInt);
  value.SetInt(number);
  return value;
}

// The type is set before the number, since a newly made variable holds None. Property calls from
// outside take this kind of value, while the values given at creation are PropertyValue objects.
QXScriptVariable IntVariable(int32_t number) {
  QXScriptVariable value;
  value.Initialize(QXScriptVariable::kInt);
  value.SetInt(number);
  return value;
}

// Gives back one reference. Release answers the count that is left, and at 0 the caller itself has
// to destroy the object. The pointer is taken by reference and set to null, so a second call on
// the same variable does nothing.
void Release(QXScriptObject*& object) {
  if (object != nullptr && object->Release() == 0) QXScriptObject::Destroy(object);
  object = nullptr;
}

struct MachineObjects : ::testing::Test {
  MachineObjects() {
    InitPerformanceFrequency();
    QXTaskletManager::GetSingleton()->Start();
    EXPECT_TRUE(m_machine.Initialize());
    m_machine.SetLoader(&m_loader);
    // HolderScript: Count (auto), Fixed (auto, read-only), Slot (a setter
    // and a getter with code), Sink (write-only) and an OnInit with code.
    TestClass holder;
    // The order counts: the tests read these by index, with held at 0 and pinned at 1. The
    // starting values 3 and 1 tell the two apart and show when a refused write left its variable
    // alone.
    holder.m_variables.emplace_back("held", "INT", Arg::MakeInteger(3));
    holder.m_variables.emplace_back("pinned", "INT", Arg::MakeInteger(1));
    TestProperty count;
    count.m_type = "INT";
    count.m_autoVariable = "held";
    holder.m_properties["Count"] = count;
    // Copying count keeps the INT type and the automatic variable. Access 1 then makes the
    // property read-only, so Fixed can be read but a write is refused with a message.
    TestProperty fixed = count;
    fixed.m_autoVariable = "pinned";
    fixed.m_access = 1;
    holder.m_properties["Fixed"] = fixed;
    TestProperty slot;
    slot.m_type = "INT";
    // The getter answers 5 whatever was set, and the setter drops its argument. Reading 5
    // therefore proves that the getter's code ran, not that a value was stored.
    slot.m_read = Code({{Op::kReturn, {Arg::MakeInteger(5)}}}, "INT");
    slot.m_write = Code({{Op::kReturn, {Arg()}}}, "NONE", {"INT"});
    holder.m_properties["Slot"] = slot;
    // Sink still carries the getter copied from Slot. The refusal to read it comes from access 2
    // alone, not from a lack of code to run.
    TestProperty sink = slot;
    sink.m_access = 2;
    holder.m_properties["Sink"] = sink;
    // With an OnInit that has code, a new HolderScript stays uninitialised until that call has
    // run. PlainScript has no OnInit and so takes the short way.
    holder.m_states[""]["OnInit"] = ReturnNothing();
    holder.m_states[""]["Ping"] = ReturnNothing();
    m_loader.SetClass("HolderScript", holder);
    TestClass plain;
    plain.m_states[""]["Ping"] = ReturnNothing();
    m_loader.SetClass("PlainScript", plain);
    TestClass base;
    m_loader.SetClass("BaseScript", base);
    TestClass derived;
    // One definition is registered under two names, which makes DerivedScript and SiblingScript
    // separate types with BaseScript as their common parent.
    derived.m_parent = "BaseScript";
    m_loader.SetClass("DerivedScript", derived);
    m_loader.SetClass("SiblingScript", derived);
    TestClass actor;
    actor.m_states[""]["OnInit"] = ReturnNothing();
    m_loader.SetClass("ActorScript", actor);
    // LoneScript has the same empty definition as BaseScript but gets no type ID below. That
    // difference is what the cast test relies on when it expects a cast to LoneScript to be
    // refused.
    m_loader.SetClass("LoneScript", base);
    // Types with an ID fit every handle of the counting policy.
    EXPECT_TRUE(m_machine.RegisterTypeID(3, "BaseScript"));
    EXPECT_TRUE(m_machine.RegisterTypeID(7, "ActorScript"));
    EXPECT_TRUE(m_machine.RegisterTypeID(9, "PlainScript"));
  }
  // Lets the remaining stacks finish, for at most five seconds, while the members still exist. The
  // handle policy is then forgotten before m_handles is destroyed, since members go only after
  // this body has ended.
  ~MachineObjects() override {
    RunUntil([&] { return m_machine.GetStackCount() == 0; });
    QXScriptObject::ForgetHandlePolicy(&m_handles);
  }

  // Ticks the update until done answers true or five seconds pass.
  template <class Done>
  bool RunUntil(Done&& done) {
    // The condition is tested before the first update, so one that already holds costs no tick. It
    // is asked once more at the end, so a result that arrives just as the time runs out still
    // counts. The steady clock keeps the limit independent of changes to the system time.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done() && std::chrono::steady_clock::now() < until) {
      m_machine.Update(1.0f);
      std::this_thread::yield();
    }
    return done();
  }

  // The messages with their severities, sorted (tables are walked in hash order).
  std::vector<std::string> Texts() {
    std::vector<std::string> texts;
    // Gives lines such as "error: ... /2" or "警告: ... /1", so a comparison covers text and
    // severity together. Expected lists with more than one line have to be written in sorted order
    // too.
    for (const auto& posted : m_logger.Posted()) texts.push_back(posted.first + " /" + std::to_string(posted.second));
    std::sort(texts.begin(), texts.end());
    return texts;
  }

  static bool IsInitialized(const QXScriptObject* object) {
    return (object->GetFlags() & QXScriptObject::kFlagInitialized) != 0;
  }

  TestLogger m_logger;
  QXScriptMemoryPagePolicy m_pages{1024, 8192, 1 << 20};
  CountingHandlePolicy m_handles;
  ScriptClassTestLoader m_loader;
  // Declared last so that it is destroyed first: the logger, page policy, handle policy and loader
  // it was given pointers to are still there while it shuts down.
  QXScriptInternalVirtualMachine m_machine{&m_logger, &m_pages, &m_handles, nullptr,
                                           nullptr,   nullptr,  nullptr,    nullptr};
};

TEST_F(MachineObjects, InitialValuesReachOnInitOnceTheLastSetterIsDone) {
  // A value for an automatic property is written during creation, so Count is already 7 or 8 with
  // no setter pending. Slot has setter code, which has to be queued and leaves one setter to run.
  // Missing, read-only and mistyped entries are skipped with a warning and do not stop the object
  // from being made, so Count keeps its 3 in the mistyped case.
  const struct {
    const char* name;
    std::vector<std::pair<const char*, PropertyValue>> values;
    uint32_t pendingAfter;  // the setters still to run
    int32_t count;          // the Count variable afterwards
    std::vector<std::string> messages;
  } cases[] = {
      {"empty", {}, 0, 3, {}},
      {"unknown, read-only and auto",
       {{"Missing", IntValue(1)}, {"Fixed", IntValue(2)}, {"Count", IntValue(7)}},
       0,
       7,
       {"警告: HolderScript does not have a property named Missing, property skipped. /1",
        "警告: Property Fixed on object HolderScript is read-only, property skipped. /1"}},
      {"a setter besides", {{"Count", IntValue(8)}, {"Slot", IntValue(4)}}, 1, 8, {}},
      {"a mistyped value",
       {{"Count", PropertyValue(PropertyValue::kString)}},
       0,
       3,
       {"警告: The type of property Count on object HolderScript does not match the passed-in type at creation, property "
        "skipped. /1"}},
  };
  for (const auto& c : cases) {
    m_logger.Clear();
    QXScriptBoundScript::PropertyMap values;
    for (const auto& [name, value] : c.values) values.Insert(name, value);
    QXScriptObject* object = nullptr;
    // The object comes back with a reference that belongs to the test, which Release gives up at
    // the end of the round.
    ASSERT_TRUE(m_machine.NewObjectWithProperties("HolderScript", values, object)) << c.name;
    EXPECT_EQ(object->GetPendingCount(), c.pendingAfter) << c.name;
    EXPECT_EQ(object->GetVariable(0)->GetInt(), c.count) << c.name;
    // One call waits: the setter's, or OnInit's when no setter is left.
    EXPECT_EQ(m_machine.GetPendingCallCount(), 1u) << c.name;
    // Nothing has been updated yet, so OnInit can only be waiting. An object that counted as
    // initialised here would have skipped its own OnInit.
    EXPECT_FALSE(IsInitialized(object)) << c.name;
    EXPECT_TRUE(RunUntil([&] { return IsInitialized(object); })) << c.name;
    EXPECT_EQ(object->GetPendingCount(), 0u) << c.name;
    // The flag may be set before the last stack is gone. The next round expects exactly one
    // pending call, so nothing of this one may be left over.
    EXPECT_TRUE(RunUntil([&] { return m_machine.GetStackCount() == 0; })) << c.name;
    EXPECT_EQ(Texts(), c.messages) << c.name;
    Release(object);
  }
  // Without OnInit the object is initialised at once; extra counts never go below 0.
  QXScriptObject* plain = nullptr;
  // The object is constructed with 2 and then given 5, more than it has to count down. It ends
  // initialised with no call queued, because PlainScript has no OnInit to wait for.
  ASSERT_TRUE(m_machine.ConstructObject("PlainScript", 2, plain));
  EXPECT_TRUE(m_machine.ApplyInitialPropertyValues(plain, QXScriptBoundScript::PropertyMap(), 5));
  EXPECT_TRUE(IsInitialized(plain));
  EXPECT_EQ(m_machine.GetPendingCallCount(), 0u);
  EXPECT_FALSE(m_machine.ApplyInitialPropertyValues(nullptr, QXScriptBoundScript::PropertyMap(), 0));
  EXPECT_FALSE(m_machine.NewObject("NoSuchScript", plain));
  EXPECT_EQ(plain, nullptr);
}

TEST_F(MachineObjects, PropertiesFromOutsideAreRefusedOrQueued) {
  QXScriptObject* object = nullptr;
  ASSERT_TRUE(m_machine.NewObject("HolderScript", object));
  // Waits for OnInit and its stack to be gone, so that the zero counts checked after each refusal
  // belong to that refusal alone.
  ASSERT_TRUE(RunUntil([&] { return IsInitialized(object) && m_machine.GetStackCount() == 0; }));
  QXScriptVariable text;
  // No text is set, since the type alone has to cause the refusal for the INT property Count.
  text.Initialize(QXScriptVariable::kString);
  // The set flag picks the setter or the getter, and none replaces the object with null. The
  // getter rows leave value empty because GetPropertyValue takes a callback in its place.
  const struct {
    bool set;
    bool none;
    const char* property;
    QXScriptVariable value;
    std::string message;
  } refusals[] = {
      {true, true, "Count", IntVariable(1), "Cannot set property \"Count\" on a None object."},
      {true, false, "Missing", IntVariable(1), "HolderScript does not have a property named Missing."},
      {true, false, "Fixed", IntVariable(1), "Property Fixed on object HolderScript is read-only, cannot set a value."},
      {true, false, "Count", text, "The type of property Count on object HolderScript does not match the passed-in type."},
      {false, true, "Count", {}, "Cannot get property \"Count\" on a None object."},
      {false, false, "Missing", {}, "HolderScript does not have a property named Missing."},
      {false, false, "Sink", {}, "Property Sink on object HolderScript is write-only, cannot obtain a value."},
  };
  for (const auto& r : refusals) {
    m_logger.Clear();
    QXScriptObject* target = r.none ? nullptr : object;
    const bool answer = r.set ? m_machine.SetPropertyValue(target, r.property, r.value)
                              : m_machine.GetPropertyValue(target, r.property, nullptr);
    EXPECT_FALSE(answer) << r.message;
    // Exactly one error is expected, and the two checks after it show that the refusal came before
    // a stack or a call was made.
    EXPECT_EQ(Texts(), std::vector<std::string>{"error: " + r.message + " /2"});
    EXPECT_EQ(m_machine.GetStackCount(), 0u) << r.message;
    EXPECT_EQ(m_machine.GetPendingCallCount(), 0u) << r.message;
  }
  m_logger.Clear();
  ASSERT_TRUE(m_machine.SetPropertyValue(object, "Count", IntVariable(11)));
  // Even an automatic property is queued when it is set from outside, unlike the values given at
  // creation, which are written at once.
  EXPECT_EQ(m_machine.GetPendingCallCount(), 1u);
  // The set of 11 is still waiting when the first read is queued. Getting 11 rather than 3 shows
  // that the earlier set ran before the read.
  const struct {
    const char* property;
    int32_t value;
  } reads[] = {{"Count", 11}, {"Slot", 5}};
  for (const auto& r : reads) {
    // The smart pointer keeps the callback alive for the whole wait. The plain pointer beside it
    // is only a typed view and must not be used after this round.
    QXScript::StackCallbackPointer callback(new KeptCallback);
    auto* kept = static_cast<KeptCallback*>(callback.Get());
    ASSERT_TRUE(m_machine.GetPropertyValue(object, r.property, kept));
    ASSERT_TRUE(RunUntil([&] { return kept->m_finished.load(); })) << r.property;
    EXPECT_EQ(kept->m_value.load(), r.value) << r.property;
  }
  QXScriptVariable value;
  EXPECT_TRUE(m_machine.GetVariableValue(object, 0, value));
  EXPECT_EQ(value.GetInt(), 11);
  // Variables are read by index and at once, past the property rules. The 1 in pinned shows that
  // the refused write to Fixed changed nothing.
  EXPECT_TRUE(m_machine.GetVariableValue(object, 1, value));
  EXPECT_EQ(value.GetInt(), 1);
  // HolderScript has two variables, so index 2 is the first one out of range. The value still held
  // 1 from the read before, which is why IsNone proves that a failed read clears it.
  EXPECT_FALSE(m_machine.GetVariableValue(object, 2, value));
  EXPECT_TRUE(value.IsNone());
  EXPECT_FALSE(m_machine.GetVariableValue(nullptr, 0, value));
  EXPECT_TRUE(Texts().empty());
  Release(object);
}

TEST_F(MachineObjects, CastsFindAncestorsSiblingsAndMakeNativeTypes) {
  constexpr QXScript::ObjectHandle kHandle = 0x10;
  QXScriptObject* derived = nullptr;
  QXScriptObject* sibling = nullptr;
  QXScriptObject* unbound = nullptr;
  ASSERT_TRUE(m_machine.NewObject("DerivedScript", derived));
  ASSERT_TRUE(m_machine.NewObject("SiblingScript", sibling));
  ASSERT_TRUE(m_machine.NewObject("DerivedScript", unbound));
  // Both objects share one handle, which is what makes them siblings for a cast. The third object
  // gets no handle, so a cast from it has nowhere else to look.
  m_machine.BindObject(derived, kHandle, false);
  m_machine.BindObject(sibling, kHandle, false);
  QXScriptVariable value;
  EXPECT_FALSE(m_machine.GetVariableValueByHandle(kHandle, "BaseScript", 0, value));  // no variables
  // Uses EXPECT because an ASSERT cannot return from a function that has a result. The pointer it
  // returns has to be held while the type is in use.
  const auto typeOf = [&](const char* name) {
    QXScriptObjectTypeInfo::Pointer type;
    EXPECT_TRUE(m_machine.GetOrLoadType(name, type)) << name;
    return type;
  };
  // An object's own type or an ancestor gives the same object back. Otherwise an object of the
  // target type on the same handle is taken, as with SiblingScript. ActorScript has no such object
  // but has a type ID, so one is made for the handle. LoneScript has no ID and the last object has
  // no handle, so both casts are refused.
  const struct {
    QXScriptObject* object;
    const char* target;
    bool answer;
    QXScriptObject* expected;  // null: a new object of the target type
    uint32_t queuedCalls;      // OnInit of a new object
  } cases[] = {
      {derived, "BaseScript", true, derived, 0}, {derived, "DerivedScript", true, derived, 0},
      {derived, "SiblingScript", true, sibling, 0}, {derived, "ActorScript", true, nullptr, 1},
      {derived, "LoneScript", false, nullptr, 0},  {unbound, "SiblingScript", false, nullptr, 0},
  };
  for (const auto& c : cases) {
    // Calls stay queued because this test does not update the machine between casts. The
    // difference therefore shows what this one cast added: 1 for the new ActorScript, 0 otherwise.
    const uint32_t before = m_machine.GetPendingCallCount();
    QXScriptObjectTypeInfo::Pointer target = typeOf(c.target);
    QXScriptObject* cast = nullptr;
    EXPECT_EQ(m_machine.CastObject(c.object, target.Get(), cast), c.answer) << c.target;
    EXPECT_EQ(m_machine.GetPendingCallCount() - before, c.queuedCalls) << c.target;
    if (!c.answer) {
      EXPECT_EQ(cast, nullptr) << c.target;
    } else if (c.expected != nullptr) {
      EXPECT_EQ(cast, c.expected) << c.target;
    } else {
      ASSERT_NE(cast, nullptr);
      EXPECT_EQ(cast->GetType(), target.Get());
      // The new object is bound to the handle of the object that was cast, and that binding is how
      // the second cast finds it again.
      EXPECT_EQ(cast->GetHandle(), kHandle);
      // Cast again: the bound one is found, nothing new is made.
      QXScriptObject* again = nullptr;
      EXPECT_TRUE(m_machine.CastObject(c.object, target.Get(), again));
      EXPECT_EQ(again, cast);
      Release(again);
    }
    // A successful cast hands out a reference of its own, even when it answers the object it was
    // given. Dropping it leaves the test's reference to derived or sibling intact for the next
    // round.
    Release(cast);
  }
  EXPECT_TRUE(Texts().empty());
  Release(derived);
  Release(sibling);
  Release(unbound);
}

TEST_F(MachineObjects, EventsQueueOneStackPerBoundObjectInEntryOrder) {
  constexpr QXScript::ObjectHandle kHandle = 0x20;
  QXScriptObject* first = nullptr;
  QXScriptObject* second = nullptr;
  ASSERT_TRUE(m_machine.NewObject("PlainScript", first));
  ASSERT_TRUE(m_machine.NewObject("PlainScript", second));
  m_machine.BindObject(first, kHandle, false);
  m_machine.BindObject(second, kHandle, false);
  // Of the three events only the first makes stacks, one for each of its two objects. A handle
  // with nothing bound and a function that does not exist are passed over without a message.
  m_machine.SendEvent(kHandle, "Ping", nullptr);
  m_machine.SendEvent(0x21, "Ping", nullptr);  // nothing bound
  m_machine.SendEvent(kHandle, "NoSuchEvent", nullptr);
  EXPECT_EQ(m_machine.GetStackCount(), 2u);
  std::vector<QXScriptObject*> selves;
  std::vector<uint32_t> stacks;
  QXScript::CallMessage message;
  // The messages are taken out by hand instead of being run by an update, so that their order can
  // be seen. A popped call will not run any more, so its stack has to be removed here or it would
  // spoil the later counts.
  while (m_machine.PopCallMessage(message)) {
    uint32_t kind = 0;
    QXScriptObjectTypeInfo::Pointer type;
    QXFixedString name;
    QXScriptVariable self;
    QXTArray<QXScriptVariable> arguments;
    ASSERT_TRUE(message.m_query->GetFunctionCallInfo(kind, type, name, self, arguments));
    EXPECT_STREQ(name.c_str(), "Ping");
    selves.push_back(self.GetObject());
    stacks.push_back(message.m_stack->GetStackID());
    m_machine.CleanupStack(message.m_stack.Get());
  }
  EXPECT_EQ(selves, (std::vector<QXScriptObject*>{first, second}));
  ASSERT_EQ(stacks.size(), 2u);
  // Stack IDs are handed out upwards, so the smaller one belongs to the object that was bound
  // first.
  EXPECT_LT(stacks[0], stacks[1]);

  // To all: the handle's two objects and the one under the empty handle.
  QXScriptObject* loose = nullptr;
  ASSERT_TRUE(m_machine.NewObject("PlainScript", loose));
  m_machine.SendEventToAll("Ping", nullptr);
  EXPECT_EQ(m_machine.GetStackCount(), 3u);
  EXPECT_TRUE(RunUntil([&] { return m_machine.GetStackCount() == 0; }));
  EXPECT_TRUE(Texts().empty());
  Release(first);
  Release(second);
  Release(loose);
}

TEST_F(MachineObjects, ATemporaryObjectIsMadeOnceAndKeptWhileItsCallsRun) {
  constexpr QXScript::ObjectHandle kHandle = 0x30;
  QXScriptBoundScript::Pointer script;
  QXScriptBoundScript::CreateEmpty(script, "PlainScript", 0);
  {
    // The recorder lives in its own block so that it covers just the call without a callback. That
    // call is refused, since nobody would be told which temporary object to let go.
    RecordingAssertions assertions;
    EXPECT_FALSE(m_machine.QueueMethodCallOnTemporary(kHandle, script.Get(), "Ping", nullptr, nullptr));
    EXPECT_TRUE(assertions.Saw("Must provide a callback capable of deleting the temp object"));
  }
  QXScript::StackCallbackPointer firstCallback(new KeptCallback);
  QXScript::StackCallbackPointer secondCallback(new KeptCallback);
  auto* first = static_cast<KeptCallback*>(firstCallback.Get());
  auto* second = static_cast<KeptCallback*>(secondCallback.Get());
  ASSERT_TRUE(m_machine.QueueMethodCallOnTemporary(kHandle, script.Get(), "Ping", nullptr, first));
  ASSERT_TRUE(m_machine.QueueMethodCallOnTemporary(kHandle, script.Get(), "Ping", nullptr, second));
  ASSERT_NE(first->m_temporary, nullptr);
  // The second call finds the object the first one made for the same handle and script type, so
  // both callbacks are given the same pointer.
  EXPECT_EQ(first->m_temporary, second->m_temporary);
  EXPECT_EQ(first->m_temporary->GetHandle(), kHandle);
  EXPECT_EQ(m_machine.GetStackCount(), 2u);
  QXScriptBoundScript::Pointer missing;
  QXScriptBoundScript::CreateEmpty(missing, "NoSuchScript", 0);
  EXPECT_FALSE(m_machine.QueueMethodCallOnTemporary(kHandle, missing.Get(), "Ping", nullptr, first));
  EXPECT_FALSE(m_machine.QueueMethodCallOnTemporary(kHandle, script.Get(), "Missing", nullptr, first));

  // The calls wait for an initialisation nobody gives the temporary object; its
  // last unbind detaches it.
  QXScriptObject* temporary = first->m_temporary;
  temporary->SetInitialized();
  EXPECT_TRUE(RunUntil([&] { return first->m_finished && second->m_finished; }));
  // Read just before the unbinds, so that the check below measures what they add rather than a
  // fixed total.
  const uint32_t detached = m_machine.GetDetachedCount();
  // Two calls were queued on the object and it takes two unbinds to free it. After the first it
  // still has its handle; the second clears the handle and moves the object to the detached ones.
  m_machine.UnbindObject(temporary);
  EXPECT_EQ(temporary->GetHandle(), kHandle);
  m_machine.UnbindObject(temporary);
  EXPECT_EQ(m_machine.GetDetachedCount(), detached + 1);
  EXPECT_EQ(temporary->GetHandle(), 0u);
}

}  // namespace
