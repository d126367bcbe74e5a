// The script machine's types and bindings: type IDs register once, a class
// whose link failed is refused until it is relinked, ancestors answer their
// type IDs, objects bind, move, drop, release, detach and unbind under their
// handles, and the collection, reset and type-release passes take only what
// nobody holds; a reset takes the bind policy's property values. Three
// threads load, relink and bind at once.

#include "QXScript/QXScriptInternalVirtualMachine.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "ObjectBindPolicyTestSupport.h"
#include "QXScript/QXScriptMemoryPagePolicy.h"
#include "QXScript/QXScriptStack.h"
#include "ScriptClassTestLoader.h"
#include "ScriptTestSupport.h"

namespace {

using Entries = std::vector<std::pair<QXScriptObject*, bool>>;

// Handles name their type ID in their second byte: 0x500 is an object of type ID 5; 0 is empty.
class TypedHandlePolicy : public CountingHandlePolicy {
 public:
  // Compares everything above the low byte with the type ID, so the low byte is free to tell
  // objects apart: 0x501 >> 8 and 0x503 >> 8 are both 5. Handle 0 gives 0, which matches none of
  // the IDs registered here.
  bool IsHandleOfType(uint32_t typeID, QXScript::ObjectHandle handle) const override {
    return (handle >> 8) == typeID;
  }
};

// Loads nothing from disk: the loader serves three classes, Root, Child with parent Root, and
// Loose with no parent. Just Root gets a type ID, 5, so Child has to find its ID through its
// parent and Loose has none to find. Tests that need other IDs register them on top of this.
struct MachineTest : ::testing::Test {
  MachineTest() {
    m_machine.SetLoader(&m_loader);
    m_loader.SetClass("Root", TestClass());
    TestClass child;
    child.m_parent = "Root";
    m_loader.SetClass("Child", child);
    m_loader.SetClass("Loose", TestClass());
    EXPECT_TRUE(m_machine.RegisterTypeID(5, "Root"));
  }
  // Runs before the members are destroyed, so the policy is still alive while it is being
  // forgotten. The objects a test made are gone by then unless the machine still holds them.
  ~MachineTest() override { QXScriptObject::ForgetHandlePolicy(&m_handles); }

  // A new object of a loaded type, held by the caller.
  QXScriptObjectPointer MakeObject(const char* typeName) {
    // The out pointer keeps the type alive until the object exists. After that the returned
    // pointer is the caller's own reference, which the tests release when they want the machine to
    // be the last holder.
    QXScriptObjectTypeInfo::Pointer type;
    EXPECT_TRUE(m_machine.GetOrLoadType(typeName, type)) << typeName;
    return QXScriptObjectPointer(QXScriptObject::Create(type.Get(), &m_handles, 0));
  }
  // Flattens the entries into plain pairs of address and conditional flag, in the machine's order,
  // so that a test can compare the whole list at once. The pairs hold no references and serve for
  // identity checks only. The result of GetBoundObjects is not needed: a handle with nothing bound
  // simply gives an empty list.
  Entries Bound(QXScript::ObjectHandle handle) {
    QXScriptInternalVirtualMachine::BoundObjects entries;
    m_machine.GetBoundObjects(handle, entries);
    Entries list;
    for (uint32_t i = 0; i < entries.GetSize(); ++i) list.emplace_back(entries[i].GetObject(), entries[i].IsConditional());
    return list;
  }

  // The machine is built from the addresses of the logger and the handle policy and is given the
  // loader, so it has to stay the last member: members are destroyed in reverse order, and the
  // machine must go before what it points to.
  TestLogger m_logger;
  TypedHandlePolicy m_handles;
  ScriptClassTestLoader m_loader;
  QXScriptInternalVirtualMachine m_machine{&m_logger, nullptr, &m_handles, nullptr, nullptr, nullptr, nullptr, nullptr};
};

// Registration needs both a free ID and a free name. ID 5 is taken by Root, and "root" is the name
// Root in another case, so the first two rows fail. The refused second row must not use up ID 6,
// because the third row then registers it for Other. The last row finds 6 taken.
TEST_F(MachineTest, ATypeIDAndANameRegisterOnlyOnce) {
  const struct {
    uint32_t id;
    const char* name;
    bool added;
  } registrations[] = {{5, "Other", false}, {6, "root", false}, {6, "Other", true}, {6, "Third", false}};
  for (const auto& registration : registrations) {
    EXPECT_EQ(m_machine.RegisterTypeID(registration.id, registration.name), registration.added) << registration.name;
  }
  uint32_t id = 0;
  EXPECT_TRUE(m_machine.GetTypeID("ROOT", id));
  EXPECT_EQ(id, 5u);
  EXPECT_FALSE(m_machine.GetTypeID("Third", id));
  QXTArray<QXFixedString> names;
  m_machine.GetRegisteredTypeNames(names);
  EXPECT_EQ(names.GetSize(), 2u);
  EXPECT_TRUE(names.Contains("Root") && names.Contains("Other"));
  QXScriptObjectTypeInfo::Pointer type;
  EXPECT_TRUE(m_machine.GetOrLoadTypeByID(5, type));
  EXPECT_EQ(type->GetName(), QXFixedString("Root"));
  // Finds the type because the call by ID just above loaded it.
  EXPECT_TRUE(m_machine.GetLinkedTypeByID(5, type));
  // An ID that nobody registered answers false and also clears the pointer, which still held Root
  // from the call before.
  EXPECT_FALSE(m_machine.GetOrLoadTypeByID(7, type));
  EXPECT_FALSE(type);
}

TEST_F(MachineTest, AFailedLinkIsRefusedUntilTheClassIsRelinked) {
  TestClass broken;
  // A FLOAT variable with an Integer as its initial value is what makes the link fail. The loader
  // itself delivers the class without complaint.
  broken.m_variables.emplace_back("speed", "FLOAT", QXScriptByteCode::Argument::MakeInteger(3));
  m_loader.SetClass("Broken", broken);
  QXScriptObjectTypeInfo::Pointer type;
  EXPECT_FALSE(m_machine.GetOrLoadType("Broken", type));
  EXPECT_FALSE(type);
  // Taken after the failed attempt, so that the comparison below proves that none of the three
  // requests in between went back to the loader.
  const uint32_t loads = m_loader.GetLoadCount();
  // Asked again, the invalid type is the answer and is not loaded again.
  EXPECT_TRUE(m_machine.GetOrLoadType("Broken", type));
  ASSERT_TRUE(type);
  EXPECT_EQ(type->GetLinkState(), QXScriptObjectTypeInfo::kLinkedInvalid);
  // GetOrLoadType hands out the invalid type, but GetLinkedType refuses it and clears the pointer.
  // Callers that need a usable type must therefore check the link state or ask through
  // GetLinkedType.
  EXPECT_FALSE(m_machine.GetLinkedType("Broken", type));
  EXPECT_FALSE(type);
  EXPECT_FALSE(m_machine.IsTypeValid("Broken"));
  EXPECT_EQ(m_loader.GetLoadCount(), loads);
  // Element 2 of the variable's tuple is its initial value. With a Float there the class can link.
  std::get<2>(broken.m_variables[0]) = QXScriptByteCode::Argument::MakeFloat(3.0f);
  m_loader.SetClass("Broken", broken);
  // New data in the loader changes nothing by itself: the machine goes on answering from the
  // invalid type it keeps until RelinkType is called.
  EXPECT_FALSE(m_machine.IsTypeValid("Broken"));
  EXPECT_TRUE(m_machine.RelinkType("Broken"));
  EXPECT_TRUE(m_machine.GetLinkedType("Broken", type));
  EXPECT_TRUE(m_machine.IsTypeValid("Broken"));
  EXPECT_FALSE(m_machine.GetLinkedType("Unheard", type));
}

// The search starts at the parent. Grandchild's own ID 7 is passed over, Child has no ID, and Root
// gives 5. Root has an ID but no ancestor, so asking for Root fails just as asking for an unknown
// type does.
TEST_F(MachineTest, AnAncestorsTypeIDAnswersNotTheTypesOwn) {
  TestClass grandchild;
  grandchild.m_parent = "Child";
  m_loader.SetClass("Grandchild", grandchild);
  ASSERT_TRUE(m_machine.RegisterTypeID(7, "Grandchild"));
  uint32_t id = 0;
  EXPECT_TRUE(m_machine.GetAncestorTypeID("Grandchild", id));
  EXPECT_EQ(id, 5u);
  EXPECT_FALSE(m_machine.GetAncestorTypeID("Root", id));
  EXPECT_FALSE(m_machine.GetAncestorTypeID("Unheard", id));
}

TEST_F(MachineTest, TheFirstTypeWithAnIDDecidesWhereAnObjectMayBind) {
  // Changes the answer for Child: with an ID of its own, the search stops at 9 and never gets to
  // Root's 5, so 0x900 fits and 0x500 does not. Without this line Child would fit 0x500 through
  // Root, as the binding tests rely on.
  ASSERT_TRUE(m_machine.RegisterTypeID(9, "Child"));
  const struct {
    const char* type;
    QXScript::ObjectHandle handle;
    bool fits;
  } cases[] = {{"Unheard", 0, true},  {"Loose", 0, true},     {"Loose", 0x500, false}, {"Unheard", 0x500, false},
               {"Root", 0x500, true}, {"Root", 0x900, false}, {"Child", 0x900, true},  {"Child", 0x500, false}};
  // The rows with handle 0 pass even for a type nobody knows, while a real handle needs a type ID
  // somewhere in the type's line of parents. Loose has none and is refused at 0x500.
  for (const auto& test : cases) {
    EXPECT_EQ(m_machine.CanBindToHandle(test.type, test.handle), test.fits) << test.type << " " << test.handle;
  }
}

TEST_F(MachineTest, ObjectsBindMoveReleaseDetachAndDropUnderTheirHandles) {
  constexpr QXScript::ObjectHandle kHandle = 0x500;
  QXScriptObjectPointer first = MakeObject("Child");
  QXScriptObjectPointer loose = MakeObject("Loose");
  QXScriptObjectPointer second = MakeObject("Root");
  m_machine.BindObject(first.Get(), kHandle, false);
  // A type that does not fit stays filed under the handle with its own handle empty.
  m_machine.BindObject(loose.Get(), kHandle, false);
  m_machine.BindObject(second.Get(), kHandle, true);
  EXPECT_EQ(Bound(kHandle), (Entries{{first.Get(), false}, {loose.Get(), false}, {second.Get(), true}}));
  EXPECT_EQ(m_machine.GetObjectHandle(first.Get()), kHandle);
  EXPECT_EQ(m_machine.GetObjectHandle(loose.Get()), 0u);
  EXPECT_EQ(m_machine.GetObjectHandle(nullptr), 0u);
  QXScriptIVirtualMachine::ObjectPointer found = nullptr;
  // The search goes in bind order and accepts derived types: first is a Child, and it wins over
  // second, whose type is Root itself but which was bound later.
  EXPECT_TRUE(m_machine.FindBoundObject(kHandle, "Root", found));
  EXPECT_EQ(found, first.Get());
  found->Release();  // the reference FindBoundObject handed out

  // Moving to the handle it has keeps one entry, now last, with the new flag.
  m_machine.MoveObject(first.Get(), kHandle, true);
  EXPECT_EQ(Bound(kHandle), (Entries{{loose.Get(), false}, {second.Get(), true}, {first.Get(), true}}));
  // Takes away the entries whose flag is true. After the move above those are second and first, so
  // only the unconditional entry of loose stays.
  m_machine.ReleaseHandleObjects(kHandle);
  EXPECT_EQ(Bound(kHandle), (Entries{{loose.Get(), false}}));

  // Detaching keeps only what someone else holds.
  m_machine.BindObject(first.Get(), kHandle, false);
  QXScriptObjectPointer unheld = MakeObject("Root");
  QXScriptObject* unheldAddress = unheld.Get();
  m_machine.BindObject(unheldAddress, kHandle, false);
  // From here the machine's entry is the last reference to this object, unlike first and loose,
  // which the test still holds.
  unheld.Release();
  // Three objects are filed here. Two are held by the test and go to the detached list; the third
  // has no other holder and is not kept, hence the count of 2.
  m_machine.DetachHandleObjects(kHandle);
  EXPECT_TRUE(Bound(kHandle).empty());
  EXPECT_EQ(m_machine.GetDetachedCount(), 2u);
  EXPECT_EQ(m_machine.GetObjectHandle(first.Get()), 0u);

  // Moving a handle's objects replaces what the new handle had; dropping empties it.
  m_machine.BindObject(first.Get(), 0x501, false);
  m_machine.BindObject(second.Get(), 0x502, false);
  // The entry of first takes the place of second under 0x502, and the object's own handle follows
  // the move.
  m_machine.MoveBoundObjects(0x501, 0x502);
  EXPECT_EQ(Bound(0x502), (Entries{{first.Get(), false}}));
  EXPECT_TRUE(Bound(0x501).empty());
  EXPECT_EQ(m_machine.GetObjectHandle(first.Get()), 0x502u);
  m_machine.DropHandleObjects(0x502);
  EXPECT_TRUE(Bound(0x502).empty());
  EXPECT_EQ(first->GetRefCount(), 2u);  // this test and the detached list
}

TEST_F(MachineTest, UnbindingWaitsForTheLastCallOnATemporaryObject) {
  QXScriptObjectPointer object = MakeObject("Root");
  m_machine.BindObject(object.Get(), 0x500, false);
  // Announces two outstanding calls. The first UnbindObject only counts one of them off and leaves
  // the binding and the type queue alone; the second does the unbinding, which moves the object to
  // the detached list and queues its type.
  m_machine.QueueUnbind(object.Get(), 2);
  m_machine.UnbindObject(object.Get());
  EXPECT_EQ(Bound(0x500).size(), 1u);
  EXPECT_EQ(m_machine.GetTypeReleaseCount(), 0u);
  m_machine.UnbindObject(object.Get());
  EXPECT_TRUE(Bound(0x500).empty());
  EXPECT_EQ(m_machine.GetObjectHandle(object.Get()), 0u);
  EXPECT_EQ(m_machine.GetDetachedCount(), 1u);
  EXPECT_EQ(m_machine.GetTypeReleaseCount(), 1u);
  // Bound to the empty handle, an object only has its type queued.
  QXScriptObjectPointer loose = MakeObject("Loose");
  m_machine.UnbindObject(loose.Get());
  EXPECT_EQ(m_machine.GetDetachedCount(), 1u);
  EXPECT_EQ(m_machine.GetTypeReleaseCount(), 2u);
}

TEST_F(MachineTest, ACollectionPassTakesOnlyWhatNobodyHolds) {
  // A pass over an empty list must be harmless and leaves the cursor at 0xFFFFFFFF, not at 0.
  m_machine.CollectArrays(0.0f);
  EXPECT_EQ(m_machine.GetArraySweepCursor(), 0xFFFFFFFFu);
  std::vector<QXScriptArray*> arrays(4, nullptr);
  // NewArray is given the array type and derives the element type from it, Int[] to Int. Further
  // down it is given Bool, an element type, and uses that as it is. In both cases the caller
  // receives a reference of its own and has to release it.
  for (QXScriptArray*& array : arrays) ASSERT_TRUE(m_machine.NewArray(QXScriptVariable::kIntArray, 2, array));
  EXPECT_EQ(arrays[0]->GetElementType(), QXScriptVariable::kInt);
  EXPECT_EQ(arrays[0]->GetCount(), 2u);
  // Budget 0: one whole round takes every dead entry.
  arrays[0]->Release();
  arrays[2]->Release();
  m_machine.CollectArrays(0.0f);
  EXPECT_EQ(m_machine.GetArrayCount(), 2u);
  EXPECT_EQ(m_machine.GetArraySweepCursor(), 1u);
  // A pass that removes the entry at its cursor stops there.
  arrays[1]->Release();
  arrays[3]->Release();
  // With the cursor left at 1, this pass removes one of the two dead arrays and ends, so a second
  // pass is needed for the other. Callers cannot count on one pass to empty the list.
  m_machine.CollectArrays(0.0f);
  EXPECT_EQ(m_machine.GetArrayCount(), 1u);
  m_machine.CollectArrays(0.0f);
  EXPECT_EQ(m_machine.GetArrayCount(), 0u);
  QXScriptArray* loaded = nullptr;
  ASSERT_TRUE(m_machine.NewArray(QXScriptVariable::kBool, 1, loaded));
  EXPECT_EQ(loaded->GetElementType(), QXScriptVariable::kBool);
  loaded->Release();
  // Clears the dead array without a collection pass.
  m_machine.DropLoadMaps();
  EXPECT_EQ(m_machine.GetArrayCount(), 0u);

  QXScriptArray* objects = nullptr;
  // Nothing in this test has asked for Child before, so the call itself has to load and link it.
  // That is why GetLinkedType, which does not load, finds it afterwards.
  ASSERT_TRUE(m_machine.NewArrayOfClass(QXScriptVariable::kObject, "Child", 1, objects));
  QXScriptObjectTypeInfo::Pointer child;
  ASSERT_TRUE(m_machine.GetLinkedType("Child", child));
  EXPECT_EQ(objects->GetElementType(), QXScriptVariable::MakeTypeWord(child.Get(), false));
  objects->Release();
  QXScriptArray* none = nullptr;
  // An unknown class makes no array and leaves the pointer null.
  EXPECT_FALSE(m_machine.NewArrayOfClass(QXScriptVariable::kObject, "Unheard", 1, none));
  EXPECT_EQ(none, nullptr);

  // Detached objects go once only the list holds them.
  QXScriptObjectPointer kept = MakeObject("Root");
  QXScriptObjectPointer dropped = MakeObject("Root");
  for (QXScriptObject* object : {kept.Get(), dropped.Get()}) {
    m_machine.BindObject(object, 0x500, false);
    m_machine.UnbindObject(object);
  }
  dropped.Release();
  m_machine.CollectDetachedObjects(0.0f);
  // The statistic still reads 2 after the pass, although the list itself is down to the one object
  // the test holds.
  EXPECT_EQ(m_machine.GetDetachedStatistic(), 2u);
  EXPECT_EQ(m_machine.GetDetachedCount(), 1u);
}

TEST_F(MachineTest, AResetQueuesEachObjectOnceAndWaitsForItsStack) {
  QXScriptObjectPointer held = MakeObject("Root");
  QXScriptObjectPointer free = MakeObject("Root");
  m_machine.BindObject(held.Get(), 0x500, false);
  m_machine.BindObject(free.Get(), 0x500, false);
  QXScriptMemoryPagePolicy pages(256, 4096, 65536);
  // The stack gets its reference by hand and loses it on the last line, so it outlives the lock it
  // has on the object and is gone before the page policy.
  QXScriptStack* stack = new QXScriptStack(&pages, nullptr, 1, 0, nullptr);
  stack->AddRef();
  ASSERT_TRUE(held->TryLock(stack));
  // Asked twice, the two objects are still queued only once each, and handle 0 adds nothing: the
  // count is 2, not 4 or more.
  m_machine.ResetBoundObjects(0x500);
  m_machine.ResetBoundObjects(0x500);
  m_machine.ResetBoundObjects(0);
  EXPECT_EQ(m_machine.GetResetQueueCount(), 2u);
  EXPECT_TRUE(held->IsQueued() && free->IsQueued());
  // The generous budget lets the pass reach both objects, so what stays behind stays because of
  // its lock. The object locked by the stack keeps its place and its queued mark until a pass
  // after Unlock.
  m_machine.ResetQueuedObjects(1000.0f);
  EXPECT_EQ(m_machine.GetResetQueueCount(), 1u);
  EXPECT_FALSE(free->IsQueued());
  EXPECT_TRUE(held->IsQueued());
  held->Unlock(stack);
  m_machine.ResetQueuedObjects(1000.0f);
  EXPECT_EQ(m_machine.GetResetQueueCount(), 0u);
  EXPECT_FALSE(held->IsQueued());
  stack->Release();
}

TEST_F(MachineTest, TheTypeOfAnUnboundObjectGoesWhenNothingElseUsesIt) {
  QXScriptObjectPointer object = MakeObject("Loose");
  m_machine.UnbindObject(object.Get());
  // The object still uses the type, so this pass has to leave it linked and keep it in the queue
  // for a later try.
  m_machine.ReleaseUnusedTypes();
  QXScriptObjectTypeInfo::Pointer type;
  EXPECT_TRUE(m_machine.GetLinkedType("Loose", type));
  // The test's own pointer would count as a use and keep the type through the next pass.
  type.Release();
  EXPECT_EQ(m_machine.GetTypeReleaseCount(), 1u);
  object.Release();
  m_machine.ReleaseUnusedTypes();
  EXPECT_EQ(m_machine.GetTypeReleaseCount(), 0u);
  // GetLinkedType does not load, so it shows that the type is really gone. IsTypeValid does load,
  // and the count proves it was exactly one load.
  EXPECT_FALSE(m_machine.GetLinkedType("Loose", type));
  const uint32_t loads = m_loader.GetLoadCount();
  EXPECT_TRUE(m_machine.IsTypeValid("Loose"));
  EXPECT_EQ(m_loader.GetLoadCount(), loads + 1);
}

TEST_F(MachineTest, FunctionsUnknownToTheMachineAreReported) {
  m_machine.SetFunctionCallableFromTasklets("Unheard", "Run", true);
  m_machine.SetFunctionCallableFromTasklets("Unheard", "Busy", "Run", true);
  // With Root loaded, the next two calls get past the type and fail on the function instead. The
  // short overload means the empty state, the long one names the state.
  ASSERT_TRUE(m_machine.IsTypeValid("Root"));
  m_machine.SetFunctionCallableFromTasklets("Root", "Run", true);
  m_machine.SetFunctionCallableFromTasklets("Root", "Busy", "Run", true);
  std::vector<std::string> texts;
  for (const auto& [text, severity] : m_logger.Posted()) {
    texts.push_back(text);
    EXPECT_EQ(severity, QXScript::kSeverityError);
  }
  EXPECT_EQ(texts, (std::vector<std::string>{
                       "error: Type Unheard does not exist. Function Run in the empty state will not be flagged as "
                       "callable from tasklets.",
                       "error: Type Unheard does not exist. Function Run in state Busy will not be flagged as callable "
                       "from tasklets.",
                       "error: Function Run in the empty state on type Root does not exist. Function will not be "
                       "flagged as callable from tasklets.",
                       "error: Function Run in state Busy on type Root does not exist. Function will not be flagged as "
                       "callable from tasklets."}));
}

TEST_F(MachineTest, ThreadsLoadRelinkAndBindAtOnce) {
  constexpr int kRounds = 200;
  for (int i = 0; i < 8; ++i) m_loader.SetClass("Loaded" + std::to_string(i), TestClass());
  TestClass relinked;
  relinked.m_parent = "Root";
  m_loader.SetClass("Relinked", relinked);
  // The threads only count what went wrong, and the main thread does the checking once they are
  // joined. The classes are all set before the first thread starts, so the loader's set does not
  // change under them.
  std::atomic<int> failures{0};
  std::thread loading([&] {
    for (int round = 0; round < kRounds; ++round) {
      const std::string name = "Loaded" + std::to_string(round % 8);
      if (!m_machine.IsTypeValid(name.c_str())) ++failures;
      QXScriptObjectTypeInfo::Pointer type;
      // The answer is not checked, because the other thread may be relinking this very type at
      // that moment. Whether it ended up valid is checked after the joins.
      m_machine.GetOrLoadType("Relinked", type);
    }
  });
  std::thread relinking([&] {
    for (int round = 0; round < kRounds; ++round) {
      if (!m_machine.RelinkType("Relinked")) ++failures;
    }
  });
  std::thread binding([&] {
    QXScriptObjectTypeInfo::Pointer type;
    if (!m_machine.GetOrLoadType("Child", type)) ++failures;
    for (int round = 0; round < kRounds; ++round) {
      QXScriptObjectPointer object(QXScriptObject::Create(type.Get(), &m_handles, 0));
      m_machine.BindObject(object.Get(), 0x500 + QXScript::ObjectHandle(round % 4), round % 2 == 0);
      // Unbinds in rounds 0, 3 and so on up to 198. The local pointer still holds the object here,
      // so the collection on the next line cannot take it; a pass in a later round can.
      if (round % 3 == 0) m_machine.UnbindObject(object.Get());
      m_machine.CollectDetachedObjects(0.0f);
    }
  });
  loading.join();
  relinking.join();
  binding.join();
  EXPECT_EQ(failures.load(), 0);
  EXPECT_TRUE(m_machine.IsTypeValid("Relinked"));
  size_t bound = 0;
  for (QXScript::ObjectHandle handle = 0x500; handle < 0x504; ++handle) bound += Bound(handle).size();
  // Of 200 rounds, (200 + 2) / 3 = 67 were unbound, which leaves 133 entries spread over the four
  // handles. A lost or doubled entry changes the sum.
  EXPECT_EQ(bound, size_t(kRounds - (kRounds + 2) / 3));
}

TEST(MachineAndBindPolicy, ThePolicyReachesTheMachineAndAResetTakesItsPropertyValues) {
  constexpr QXScript::ObjectHandle kHandle = 0x77;
  std::vector<std::string> log;
  bind_test::TestPolicy policy(log);
  bind_test::TestHandles handles;
  TestLogger logger;
  ScriptClassTestLoader loader;
  // Root has the two auto-properties the bound script gives values.
  TestClass root;
  for (const char* name : {"Health", "Speed"}) {
    const std::string variable = std::string("my") + name;
    root.m_variables.emplace_back(variable, "INT", QXScriptByteCode::Argument());
    TestProperty property;
    property.m_type = "INT";
    property.m_autoVariable = variable;
    root.m_properties[name] = property;
  }
  loader.SetClass("Root", root);
  {
    // The constructor makes the policy point at this machine and the destructor takes that back,
    // which the checks after the block verify. The policy, the handles and the loader are declared
    // outside the block so that they outlive the machine.
    QXScriptInternalVirtualMachine machine(&logger, nullptr, &handles, &policy, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(policy.GetMachine(), &machine);
    EXPECT_EQ(policy.GetBindInterface(), static_cast<QXScript::IVMObjectBindInterface*>(&machine));
    machine.SetLoader(&loader);
    ASSERT_TRUE(machine.RegisterTypeID(1, "Root"));
    QXTArray<QXScriptBoundScript::Property> properties;
    for (const char* name : {"Health", "Speed"}) {
      QXScriptBoundScript::Property property;
      property.m_name = name;
      property.m_value.SetInt(3);
      properties.Add(property);
    }
    QXScriptBoundScript::Pointer script;
    QXScriptBoundScript::Create(script, "Root", 0, properties);
    QXScript::ObjectBindPolicy::ScriptList scripts;
    scripts.Add(script);
    // The script with its two values is on the handle before the object is bound, so the reset
    // below finds values to apply for it.
    policy.BindScripts(kHandle, scripts);

    QXScriptObjectTypeInfo::Pointer type;
    ASSERT_TRUE(machine.GetOrLoadType("Root", type));
    QXScriptObjectPointer object(QXScriptObject::Create(type.Get(), &handles, 0));
    machine.BindObject(object.Get(), kHandle, false);
    EXPECT_EQ(object->GetPendingCount(), 0u);
    // Only queues the object. The values are taken when ResetQueuedObjects works through the
    // queue.
    machine.ResetBoundObjects(kHandle);
    machine.ResetQueuedObjects(1000.0f);
    // Both values were applied: nothing is pending and the variables hold them.
    EXPECT_EQ(object->GetPendingCount(), 0u);
    EXPECT_FALSE(object->IsQueued());
    for (uint32_t i = 0; i < 2; ++i) EXPECT_EQ(object->GetVariable(i)->GetInt(), 3);
    EXPECT_TRUE(logger.Posted().empty());

    // Unbinding the handle's scripts drops the machine's objects there too.
    policy.UnbindScripts(kHandle);
    QXScriptInternalVirtualMachine::BoundObjects entries;
    EXPECT_FALSE(machine.GetBoundObjects(kHandle, entries));
    // Just the test's own reference is left, so the machine has kept the object neither under the
    // handle nor on another list.
    EXPECT_EQ(object->GetRefCount(), 1u);
  }
  EXPECT_EQ(policy.GetMachine(), nullptr);
  EXPECT_EQ(policy.GetBindInterface(), nullptr);
  QXScriptObject::ForgetHandlePolicy(&handles);
}

}  // namespace
