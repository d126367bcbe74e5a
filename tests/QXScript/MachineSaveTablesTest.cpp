// The machine's save tables: a running state written and read back into a
// new machine in both byte orders; the layout of an empty machine's save;
// the versions a load takes or refuses; duplicate IDs; a stack ID taken on
// both sides; frames whose function changed since the save; and a save cut
// short anywhere.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "QXCore/QXTaskletManager.h"
#include "QXScript/IFreezeQuery.h"
#include "QXScript/IHandleReaderWriter.h"
#include "QXScript/IStackCallbackSaveInterface.h"
#include "QXScript/QXScriptInternalCodeTasklet.h"
#include "QXScript/QXScriptInternalScriptFunction.h"
#include "QXScript/QXScriptInternalVirtualMachine.h"
#include "QXScript/QXScriptMemoryPagePolicy.h"
#include "QXScript/QueuedCallQuery.h"
#include "QXSystem/QXMemStorage.h"
#include "ScriptClassTestLoader.h"
#include "ScriptTestSupport.h"

namespace {

using Op = QXScriptByteCode::Opcode;
using Arg = QXScriptByteCode::Argument;

// Writes a handle as eight bytes in the storage's byte order, which is the layout the hand-written
// records copy with U64. The storage answers 0 for success, so the comparison turns that into
// true.
class U64Handles : public QXScript::IHandleReaderWriter {
 public:
  uint32_t GetHandleFormat() const override { return 2; }
  bool WriteHandle(QXStorage& storage, QXScript::ObjectHandle handle) override { return storage.WriteU64(handle) == 0; }
  bool ReadHandle(QXStorage& storage, QXScript::ObjectHandle& handle) override {
    // Cleared before the read, so a failed read cannot leave the caller's old handle standing.
    handle = 0;
    return storage.ReadU64(handle) == 0;
  }
};

// Writes a byte per callback (whether there was one); reads none back.
class ByteCallbacks : public QXScript::IStackCallbackSaveInterface {
 public:
  bool SaveStackCallback(QXStorage& storage, QXScript::IStackCallback* callback) override {
    const uint8_t present = callback != nullptr ? 1 : 0;
    return storage.Write(1, &present) == 0;
  }
  bool LoadStackCallback(QXStorage& storage, QXScript::IStackCallback*& callback) override {
    uint8_t present = 0;
    // The byte is read to keep the storage in step with what was saved, but its value is not used:
    // a loaded stack comes back without a callback.
    callback = nullptr;
    return storage.Read(1, &present) == 0;
  }
};

QXScriptVariable IntValue(int32_t number) {
  QXScriptVariable value;
  value.Initialize(QXScriptVariable::kInt);
  value.SetInt(number);
  return value;
}

// SaverScript: four variables and Tick(x) { y = x + 1; return y }, static.
TestClass SaverClass(bool changedTick, bool nativeTick) {
  // The two flags give variants of one script. changedTick makes the code add 2 instead of 1, so
  // the saved and the loaded body differ, and nativeTick leaves the code empty. Name, parameters
  // and return type stay the same, which lets the loader match the function and then find the
  // difference.
  TestClass saver;
  saver.m_variables.emplace_back("saverCount", "INT", Arg());
  saver.m_variables.emplace_back("saverName", "STRING", Arg());
  saver.m_variables.emplace_back("saverFriend", "SaverScript", Arg());
  saver.m_variables.emplace_back("saverList", "INT[]", Arg());
  TestFunction tick;
  tick.m_global = true;
  tick.m_returnType = "INT";
  tick.m_parameterTypes = {"INT"};
  if (!nativeTick) {
    // Local 0 is the parameter and takes the result as well, so Tick(4) returns 5, or 6 with the
    // changed code.
    tick.m_code = {{Op::kIAdd, {Arg::MakeLocal(0), Arg::MakeLocal(0), Arg::MakeInteger(changedTick ? 2 : 1)}},
                   {Op::kReturn, {Arg::MakeLocal(0)}}};
  }
  saver.m_states[""]["Tick"] = tick;
  return saver;
}

// A machine with what it needs around it. It is neither initialised nor updated by the tests that
// use it, so stacks, queues and pending calls stay just as a test arranges them. The machine is
// declared last and is destroyed first, while the objects it points to still exist.
struct Machine {
  explicit Machine(ScriptClassTestLoader& loader) {
    machine.SetLoader(&loader);
    // With an ID the script fits every handle of the counting policy.
    EXPECT_TRUE(machine.RegisterTypeID(5, "SaverScript"));
  }
  ~Machine() { QXScriptObject::ForgetHandlePolicy(&handles); }
  uint32_t VariableIndex(QXScriptObjectTypeInfo* type, const char* name) {
    // Looks the variable up by name, so the tests do not depend on where the linker places it. If
    // the name is missing the test is marked as failed and index 0 is answered, which callers can
    // still use with this script.
    for (uint32_t i = 0; i < type->GetChainVariableCount(); ++i) {
      QXFixedString found;
      if (type->GetVariableName(i, found) && found == QXFixedString(name)) return i;
    }
    ADD_FAILURE() << name;
    return 0;
  }
  TestLogger logger;
  QXScriptMemoryPagePolicy pages{1024, 8192, 1 << 20};
  CountingHandlePolicy handles;
  ByteCallbacks callbacks;
  QXScriptInternalVirtualMachine machine{&logger, &pages, &handles, nullptr, nullptr, &callbacks, nullptr, nullptr};
};

// A save held in memory.
struct SaveBytes {
  // A fixed buffer of 65536 bytes; size tells how much of it the last save filled. Bytes behind
  // size may be left from an earlier save and have to be kept out of comparisons.
  std::vector<uint8_t> bytes = std::vector<uint8_t>(1 << 16);
  uint32_t size = 0;
};

bool Save(QXScriptInternalVirtualMachine& machine, bool bigEndian, SaveBytes& save) {
  QXMemStorage storage(save.bytes.data(), uint32_t(save.bytes.size()));
  // The byte order has to be set before the first write, as the version number already depends on
  // it. Load has to be given the same order.
  storage.SetBigEndian(bigEndian);
  U64Handles handles;
  const bool saved = machine.SaveGame(storage, handles, true);
  save.size = storage.GetPosition();
  return saved;
}

// The flags start at the values of a good load, so a test that expects invalid or an incomplete
// restore can only pass when LoadGame itself wrote them.
struct LoadResult {
  bool answer = false;
  bool invalid = false;
  bool allRestored = true;
  uint32_t position = 0;
};

LoadResult Load(QXScriptInternalVirtualMachine& machine, bool bigEndian, const uint8_t* bytes, uint32_t size) {
  // The copy is exactly size bytes long, so for a save cut short the rest of the original lies
  // outside the storage and cannot be read by accident.
  std::vector<uint8_t> copy(bytes, bytes + size);
  QXMemStorage storage(copy.data(), size);
  storage.SetBigEndian(bigEndian);
  U64Handles handles;
  LoadResult result;
  result.answer = machine.LoadGame(storage, handles, result.invalid, result.allRestored);
  result.position = storage.GetPosition();
  // Ends the load by dropping its maps from saved IDs to objects. A test that wants to look
  // objects up by their saved ID has to call LoadGame itself.
  machine.DropLoadMaps();
  return result;
}

std::vector<std::string> Texts(TestLogger& logger) {
  // Keeps the order in which the messages were posted and leaves out the severities, since several
  // cases compare the first message or the whole sequence.
  std::vector<std::string> texts;
  for (const auto& posted : logger.Posted()) texts.push_back(posted.first);
  return texts;
}

// Writes save records by hand, in a byte order, with real string and type tables.
class SaveWriter {
 public:
  // The storage writes straight into m_bytes, which therefore has to be declared before it and
  // must not be resized later.
  explicit SaveWriter(bool bigEndian) : m_storage(m_bytes.data(), uint32_t(m_bytes.size())) {
    m_storage.SetBigEndian(bigEndian);
    // The empty string takes index 0, as it does in the machine's own saves. Names added
    // afterwards follow from 1, which the records given as raw bytes count on.
    m_strings.Add(GetEmptyFixedString());
  }
  void AddString(const char* text) { m_strings.Add(text); }
  // Adds the type with its ancestors, and their names to the string table. This has to happen
  // before Head, because Head writes both tables and later additions would not be in the save.
  void AddType(QXScriptObjectTypeInfo* type) { m_types.AddTypeChain(type, m_strings); }
  // The version and both tables.
  void Head(uint16_t version) {
    m_storage.WriteU16(version);
    EXPECT_TRUE(m_strings.Write(m_storage));
    // Without types, a count of 0 stands in for the type table. The load expects the table in
    // either case.
    if (m_types.GetCount() != 0) {
      EXPECT_TRUE(m_types.Write(m_storage, m_strings));
    } else {
      m_storage.WriteU32(0);
    }
  }
  // The string table alone, in front of single records.
  void StringsOnly() { EXPECT_TRUE(m_strings.Write(m_storage)); }
  SaveWriter& U8(uint8_t value) {
    m_storage.Write(1, &value);
    return *this;
  }
  SaveWriter& U32(uint32_t value) {
    m_storage.WriteU32(value);
    return *this;
  }
  SaveWriter& U64(uint64_t value) {
    m_storage.WriteU64(value);
    return *this;
  }
  SaveWriter& Str(const char* text) {
    // Writes a reference into the string table, not the text. It fails for a text that was not
    // added first, by AddString or as a name that came with a type.
    EXPECT_TRUE(m_strings.WriteReference(m_storage, QXFixedString(text))) << text;
    return *this;
  }
  // The record of a constructed, valid object without variables.
  SaveWriter& PlainObject() { return U8(0x03).Str("").U32(0).U32(0); }
  // The record of a stack without frames.
  SaveWriter& EmptyStack() { return U8(0).U8(0).U8(0).U32(0).U8(0).U8(0).U8(0).U32(0); }
  // The sections after the stacks, all empty, for the version.
  SaveWriter& EmptyTail(uint16_t version) {
    // Five empty sections make 20 bytes. Version 4 adds a sixth for the queued unbinds, which
    // makes 24.
    U32(0).U32(0).U32(0).U32(0).U32(0);
    if (version >= 4) U32(0);
    return *this;
  }
  const uint8_t* Data() const { return m_bytes.data(); }
  uint32_t Size() const { return m_storage.GetPosition(); }

 private:
  std::vector<uint8_t> m_bytes = std::vector<uint8_t>(4096);
  QXMemStorage m_storage;
  QXScript::ScriptStringTableWriter m_strings;
  QXScript::ScriptSaveTypeTable m_types;
};

TEST(MachineSaveTables, ARunningStateComesBackInANewMachineInBothByteOrders) {
  for (const bool bigEndian : {false, true}) {
    SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
    // The loader outlives both machines and gives them the same script, so a difference after the
    // load cannot come from the script itself.
    ScriptClassTestLoader loader;
    loader.SetClass("SaverScript", SaverClass(false, false));
    SaveBytes save;
    uint32_t callStackID = 0, latentStackID = 0;
    uint32_t framePointer = 0;
    {
      // The first machine lives in its own block and is gone before the second one loads. What the
      // second one holds can then have come only from the saved bytes.
      Machine a(loader);
      QXScriptInternalVirtualMachine& vm = a.machine;
      QXScriptObjectTypeInfo::Pointer type;
      ASSERT_TRUE(vm.GetOrLoadType("SaverScript", type));
      QXScriptObject* attached = nullptr;
      QXScriptObject* detached = nullptr;
      ASSERT_TRUE(vm.ConstructObject("SaverScript", 0, attached));
      ASSERT_TRUE(vm.ConstructObject("SaverScript", 0, detached));
      // The last argument makes this binding conditional, which is checked again after the load.
      // The other object is bound and unbound once, which puts it on the detached list, the second
      // place from which objects are saved.
      vm.BindObject(attached, 0x40, true);
      vm.BindObject(detached, 0x41, false);
      vm.UnbindObject(detached);
      ASSERT_EQ(vm.GetDetachedCount(), 1u);
      attached->GetVariable(a.VariableIndex(type.Get(), "saverCount"))->SetInt(5);
      attached->GetVariable(a.VariableIndex(type.Get(), "saverName"))->SetString("saved text");
      // The detached object is also the value of a variable. The load has to turn this reference
      // into the very object it restores from the detached list.
      attached->GetVariable(a.VariableIndex(type.Get(), "saverFriend"))->SetObject(detached);
      QXScriptArray* list = nullptr;
      ASSERT_TRUE(vm.NewArray(QXScriptVariable::kInt, 3, list));
      for (uint32_t i = 0; i < 3; ++i) *list->GetElement(i) = IntValue(int32_t(i + 1));
      attached->GetVariable(a.VariableIndex(type.Get(), "saverList"))->SetArray(list);
      // The test gives up its reference only after the variable has taken the array, so the array
      // is held without a gap.
      list->Release();
      vm.ResetBoundObjects(0x40);
      // Three unbinds are queued but not carried out. Their number has to be in the save, and the
      // end of the test counts them off one by one.
      vm.QueueUnbind(attached, 3);

      // A stack mid-call in the first suspend queue, one waiting for its call
      // message, one in the second queue, a frozen one and a latent one.
      QXScript::CallablePointer tick;
      ASSERT_TRUE(type->GetStaticFunction("Tick", tick, false));
      QXTArray<QXScriptVariable> arguments;
      arguments.Add(IntValue(4));
      // Describes the same call as the frame pushed below, Tick with 4. The suspended stack and
      // the call message share this query.
      QXScriptInternalIFuncCallQuery::Pointer query(new QXScript::QueuedCallQuery(
          QXScriptInternalIFuncCallQuery::kStatic, type.Get(), "Tick", QXScriptVariable(), arguments));
      QXScriptStack::Pointer midCall, waiting, other, frozen, latent;
      for (QXScriptStack::Pointer* stack : {&midCall, &waiting, &other, &frozen, &latent}) {
        ASSERT_TRUE(vm.CreateStack(QXScriptStack::kNormal, nullptr, *stack));
      }
      ASSERT_EQ(midCall->PushFrameForCall(tick.Get(), type.Get(), QXScriptVariable(), arguments),
                QXScript::AllocationStatus::Success);
      // Places the stack at its second instruction. The position is an offset in bits, since the
      // code is packed, and differs from the start of the function, so a load that merely
      // restarted the frame would be noticed.
      framePointer = static_cast<const QXScriptInternalScriptFunction*>(tick.Get())->GetCode().GetInstructionBitOffset(1);
      midCall->GetTopFrame()->SetInstructionPointer(framePointer);
      QXScript::CodeTasklet* tasklet = nullptr;
      // The tasklet belongs to the stack and has a resume status of its own, which has to come
      // back along with it.
      ASSERT_TRUE(vm.CreateCodeTasklet(midCall.Get(), tasklet));
      tasklet->SetResumeStatus(QXScript::CodeTasklet::kCallReturned);
      vm.SuspendStack(midCall.Get(), query.Get());
      vm.QueueCallMessage(waiting.Get(), query.Get());
      // The first swap sends the next suspended stack to the other queue, and the second puts the
      // queues back as they were. One stack is left in each, so a load that mixed them up would
      // change the counts.
      vm.SwapSuspendQueues();
      vm.SuspendStack(other.Get(), nullptr);
      vm.SwapSuspendQueues();
      vm.OnStackFrozen(frozen.Get());
      vm.RegisterLatentWait(latent.Get());
      // The IDs are noted before the first machine goes away. They are the only way to find the
      // same stacks in the second one.
      callStackID = midCall->GetStackID();
      latentStackID = latent->GetStackID();
      ASSERT_TRUE(Save(vm, bigEndian, save));
      EXPECT_TRUE(Texts(a.logger).empty()) << Texts(a.logger)[0];
      if (attached->Release() == 0) QXScriptObject::Destroy(attached);
      if (detached->Release() == 0) QXScriptObject::Destroy(detached);
      // The save holds what it wrote: the version comes first in the storage's order.
      EXPECT_EQ(bigEndian ? save.bytes[1] : save.bytes[0], 4u);
    }
    Machine b(loader);
    QXScriptInternalVirtualMachine& vm = b.machine;
    // The new machine has not met the script yet: the save's type table loads it.
    const LoadResult loaded = Load(vm, bigEndian, save.bytes.data(), save.size);
    EXPECT_TRUE(loaded.answer);
    EXPECT_FALSE(loaded.invalid);
    EXPECT_TRUE(loaded.allRestored);
    // Ending exactly at the size of the save shows that no section was read too short or too far.
    EXPECT_EQ(loaded.position, save.size);
    EXPECT_TRUE(Texts(b.logger).empty()) << Texts(b.logger)[0];
    EXPECT_EQ(vm.GetLoadedSaveVersion(), 4u);

    QXScriptObjectTypeInfo::Pointer type;
    ASSERT_TRUE(vm.GetOrLoadType("SaverScript", type));
    QXScriptObject* object = nullptr;
    // The object is found by handle and type, with a reference for the test that is given back at
    // the end of the round.
    ASSERT_TRUE(vm.FindBoundObject(0x40, "SaverScript", object));
    QXScriptInternalVirtualMachine::BoundObjects entries;
    ASSERT_TRUE(vm.GetBoundObjects(0x40, entries));
    EXPECT_TRUE(entries[0].IsConditional());
    EXPECT_EQ(object->GetVariable(b.VariableIndex(type.Get(), "saverCount"))->GetInt(), 5);
    EXPECT_STREQ(object->GetVariable(b.VariableIndex(type.Get(), "saverName"))->GetString().c_str(), "saved text");
    QXScriptObject* other = object->GetVariable(b.VariableIndex(type.Get(), "saverFriend"))->GetObject();
    ASSERT_NE(other, nullptr);
    // The friend has to be a separate object with an empty handle. A load that lost the difference
    // between the two lists would fail here.
    EXPECT_NE(other, object);
    EXPECT_EQ(other->GetHandle(), 0u);
    EXPECT_EQ(vm.GetDetachedCount(), 1u);
    QXScriptArray* list = object->GetVariable(b.VariableIndex(type.Get(), "saverList"))->GetArray();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetCount(), 3u);
    for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(list->GetElement(i)->GetInt(), int32_t(i + 1));
    EXPECT_TRUE(object->IsQueued());
    EXPECT_EQ(vm.GetResetQueueCount(), 1u);

    EXPECT_EQ(vm.GetStackCount(), 5u);
    QXScriptStack* midCall = nullptr;
    ASSERT_TRUE(vm.FindRunningStack(callStackID, midCall));
    ASSERT_EQ(midCall->GetFrameCount(), 1u);
    const QXScriptStackFrame* frame = midCall->GetTopFrame();
    EXPECT_STREQ(frame->GetFunction()->GetFunctionName().c_str(), "Tick");
    // The bit offset can be compared directly because the second machine builds Tick from the same
    // script.
    EXPECT_EQ(frame->GetInstructionPointer(), framePointer);
    EXPECT_EQ(midCall->GetFrameVariable(frame, 0, midCall->FindPageOfFrame(frame))->GetInt(), 4);
    ASSERT_NE(midCall->GetOwningTasklet(), nullptr);
    EXPECT_EQ(midCall->GetOwningTasklet()->GetResumeStatus(), uint32_t(QXScript::CodeTasklet::kCallReturned));
    EXPECT_EQ(vm.GetPendingCallCount(), 1u);
    EXPECT_EQ(vm.GetIncomingSuspendedCount(), 1u);
    vm.SwapSuspendQueues();
    // The swap brings up the other queue, which has to hold one stack as well.
    EXPECT_EQ(vm.GetIncomingSuspendedCount(), 1u);
    EXPECT_EQ(vm.GetFrozenCount(), 1u);
    EXPECT_TRUE(vm.IsWaitingOnLatent(latentStackID));
    // The queued unbind kept its count: the third unbind lets the object go.
    vm.UnbindObject(object);
    // After two unbinds the object still has its handle, and the third takes it away. A queued
    // count lost in the save would let it go earlier.
    vm.UnbindObject(object);
    EXPECT_EQ(object->GetHandle(), 0x40u);
    vm.UnbindObject(object);
    EXPECT_EQ(object->GetHandle(), 0u);
    if (object->Release() == 0) QXScriptObject::Destroy(object);
  }
}

TEST(MachineSaveTables, AnEmptyMachineWritesTheLayoutAndLoadsTakeVersionsUpToFour) {
  ScriptClassTestLoader loader;
  for (const bool bigEndian : {false, true}) {
    Machine empty(loader);
    SaveBytes save;
    ASSERT_TRUE(Save(empty.machine, bigEndian, save));
    SaveWriter expected(bigEndian);
    expected.Head(4);
    // In order: attached objects, detached objects, arrays, the next stack ID and the number of
    // stacks, all 0. The sections behind the stacks follow.
    expected.U32(0).U32(0).U32(0).U32(0).U32(0).EmptyTail(4);
    ASSERT_EQ(save.size, expected.Size());
    EXPECT_EQ(std::vector<uint8_t>(save.bytes.begin(), save.bytes.begin() + save.size),
              std::vector<uint8_t>(expected.Data(), expected.Data() + expected.Size()));

    // One stack without frames: its table entry and its record.
    Machine one(loader);
    QXScriptStack::Pointer stack;
    // The stack gets a type other than the normal one so that the comparison also covers the place
    // of the type byte in its record.
    ASSERT_TRUE(one.machine.CreateStack(QXScriptStack::kPropertyInitialization, nullptr, stack));
    ASSERT_TRUE(Save(one.machine, bigEndian, save));
    SaveWriter withStack(bigEndian);
    withStack.Head(4);
    // Stack 0 exists, so the next ID is 1 and the table has one entry. The record behind it
    // repeats the ID, so the load can tell which stack it belongs to.
    withStack.U32(0).U32(0).U32(0).U32(1).U32(1).U32(0).U8(0);
    withStack.U32(0).U8(0).U8(0).U8(0).U32(0).U8(0).U8(QXScriptStack::kPropertyInitialization).U8(0).U32(0);
    withStack.EmptyTail(4);
    // Both sides are cut to their used size, since the buffers behind them are larger.
    EXPECT_EQ(std::vector<uint8_t>(save.bytes.begin(), save.bytes.begin() + save.size),
              std::vector<uint8_t>(withStack.Data(), withStack.Data() + withStack.Size()));
  }
  // Versions 2 to 4 are read. Version 5 is refused as too new but does not count as invalid, while
  // 0xFFFF marks a save that was flagged as invalid. The two refusals differ in the invalid flag
  // and in the message.
  const struct {
    uint16_t version;
    bool answer;
    bool invalid;
    std::vector<std::string> messages;
  } cases[] = {
      {2, true, false, {}},
      {3, true, false, {}},
      {4, true, false, {}},
      {5, false, false, {"error: VM Save file version number is too new. Expected 4 or lower, found 5"}},
      {0xFFFF, false, true, {"error: VM tried to load save flagged as invalid. Ignoring load request."}},
  };
  for (const auto& c : cases) {
    // Version 2 has no array table, version 3 no queued unbinds; each is read to its end.
    SaveWriter writer(false);
    writer.Head(c.version);
    writer.U32(0).U32(0);
    // Counted in 32-bit words behind the tables, an empty save has 9 in version 2, 10 in version 3
    // with the array table, and 11 in version 4 with the queued unbinds.
    if (c.version >= 3) writer.U32(0);
    writer.U32(0).U32(0).EmptyTail(c.version);
    Machine target(loader);
    const LoadResult result = Load(target.machine, false, writer.Data(), writer.Size());
    EXPECT_EQ(result.answer, c.answer) << c.version;
    EXPECT_EQ(result.invalid, c.invalid) << c.version;
    if (c.answer) {
      EXPECT_EQ(result.position, writer.Size()) << c.version;
    }
    EXPECT_EQ(Texts(target.logger), c.messages) << c.version;
    // The version is kept even when the load is refused, so a caller can still ask what was found.
    EXPECT_EQ(target.machine.GetLoadedSaveVersion(), c.version);
  }
}

TEST(MachineSaveTables, DuplicateIDsKeepTheFirstAndAnAttachedIDInTheDetachedListDetachesIt) {
  ScriptClassTestLoader loader;
  loader.SetClass("SaverPlainScript", TestClass());
  // Two attached entries with ID 7 cannot both be restored: the first stays on its handle and the
  // load reports that something is missing. When the second entry is in the detached list, nothing
  // is lost. The one object is taken off its handle, so handle 0x50 ends up empty and the load
  // still counts as complete.
  const struct {
    const char* name;
    bool detachedDuplicate;  // the second entry is in the detached list
    uint32_t attachedAfter;  // objects left on the handle
    bool allRestored;
    std::string message;
  } cases[] = {
      {"two attached", false, 1, false,
       "error: Duplicate object handle 0x00000007 loaded from object handle table - second object ignored"},
      {"attached, then detached", true, 0, true,
       "警告: Object handle 0x00000007 is in the detached array but is already attached to a C object. Object has been "
       "forcibly detached."},
  };
  for (const auto& c : cases) {
    Machine target(loader);
    QXScriptObjectTypeInfo::Pointer type;
    // The type has to be loaded before the save is written, because the writer takes its name and
    // layout from it.
    ASSERT_TRUE(target.machine.GetOrLoadType("SaverPlainScript", type));
    SaveWriter writer(false);
    writer.AddType(type.Get());
    writer.Head(4);
    // An entry holds the object's ID, the script name, the handle and one more byte. A detached
    // entry stops after the name, as it has no handle.
    writer.U32(c.detachedDuplicate ? 1 : 2).U32(7).Str("SaverPlainScript").U64(0x50).U8(0);
    if (!c.detachedDuplicate) writer.U32(7).Str("SaverPlainScript").U64(0x51).U8(0);
    writer.U32(c.detachedDuplicate ? 1 : 0);
    if (c.detachedDuplicate) writer.U32(7).Str("SaverPlainScript");
    writer.U32(0);                                      // arrays
    writer.U32(0).U32(0);                               // stacks
    // The object records have no count of their own: there is one for each entry of the two
    // tables. Both cases have two entries, so the record of the ignored duplicate has to be read
    // as well, or the sections behind it would be read from the wrong place.
    writer.U32(7).PlainObject().U32(7).PlainObject();  // both object records
    writer.EmptyTail(4);
    const LoadResult result = Load(target.machine, false, writer.Data(), writer.Size());
    EXPECT_TRUE(result.answer) << c.name;
    EXPECT_EQ(result.allRestored, c.allRestored) << c.name;
    EXPECT_EQ(result.position, writer.Size()) << c.name;
    const std::vector<std::string> texts = Texts(target.logger);
    ASSERT_EQ(texts.size(), 1u) << c.name;
    EXPECT_EQ(texts[0], c.message);
    QXScriptInternalVirtualMachine::BoundObjects entries;
    // The answer is not checked, as the second case leaves nothing on the handle. The number of
    // entries tells both cases apart.
    target.machine.GetBoundObjects(0x50, entries);
    EXPECT_EQ(entries.GetSize(), c.attachedAfter) << c.name;
  }
}

TEST(MachineSaveTables, CountsBeyondTheBytesLeftAndRefusedKindsFailTheirEntry) {
  ScriptClassTestLoader loader;
  // A count of 0xFFFFFFFF promises more entries than the bytes can hold, and the load fails as a
  // whole. A refused array kind or an element script that cannot be loaded costs just that array:
  // the load goes on and answers true, but reports an incomplete restore.
  const struct {
    const char* name;
    uint32_t attachedCount;
    uint8_t arrayKind;
    const char* elementScript;  // kind 1 only
    bool answer;
    std::vector<std::string> messages;
  } cases[] = {
      {"an object count past the end", 0xFFFFFFFFu, 3, nullptr, false,
       {"error: Unable to load object table entry from save game"}},
      {"array kind 7", 0, 7, nullptr, true, {"error: Loaded invalid type 7 for array 0x00000009"}},
      {"array kind 16", 0, 16, nullptr, true, {"error: Loaded invalid type 16 for array 0x00000009"}},
      // The array cannot be made; its elements are still read past.
      {"an unknown element script", 0, 1, "NoSuchSaverScript", true,
       {"error: Unable to re-create array 0x00000009", "error: Array 0x00000009 not found on load"}},
  };
  for (const auto& c : cases) {
    Machine target(loader);
    // These records are big-endian, unlike those of the other hand-written saves with objects or
    // stacks, so the load below is told the same.
    SaveWriter writer(true);
    // The name has to be in the table before Head writes it. It gets no entry in the type table,
    // so the load meets a script it cannot find.
    if (c.elementScript != nullptr) writer.AddString(c.elementScript);
    writer.Head(4);
    writer.U32(c.attachedCount).U32(0);
    writer.U32(1).U32(9).U8(c.arrayKind);  // one array of two elements
    if (c.elementScript != nullptr) writer.Str(c.elementScript);
    writer.U32(2);
    writer.U32(0).U32(0);                                      // stacks
    // ID 9 and then two ints, 1 and 2, each behind its type byte 3. Since the values carry their
    // own types, they can be read past even when the array itself was not made.
    writer.U32(9).U8(3).U32(1).U8(3).U32(2);                   // its elements
    writer.EmptyTail(4);
    const LoadResult result = Load(target.machine, true, writer.Data(), writer.Size());
    EXPECT_EQ(result.answer, c.answer) << c.name;
    EXPECT_FALSE(result.allRestored) << c.name;
    if (c.answer) {
      EXPECT_EQ(result.position, writer.Size()) << c.name;
    }
    // The search text leaves out the first letter of "array" on purpose, so that it matches
    // messages that begin with "Array 0x" as well as those with "array 0x" further in.
    std::vector<std::string> texts = Texts(target.logger);
    // Only the first lines that are the case's own (a missing script also has the linker's say).
    texts.erase(std::remove_if(texts.begin(), texts.end(),
                               [](const std::string& text) { return text.find("rray 0x") == std::string::npos &&
                                                                    text.find("object table") == std::string::npos; }),
                texts.end());
    EXPECT_EQ(texts, c.messages) << c.name;
  }
}

TEST(MachineSaveTables, OutOfRangeStatesKindsAndStatusesAreRefused) {
  ScriptClassTestLoader loader;
  // Each row spoils a single value. Flags 2 announces a tasklet, whose status byte then follows
  // the record. Status 6 is refused while the last row gets past status 5, so that row fails at
  // its message kind and not before.
  const struct {
    const char* name;
    uint8_t state, freeze, type, flags, taskletStatus, messageKind;
    std::string message;
  } cases[] = {
      {"state 9", 9, 0, 0, 0, 0, 1, "error: Unable to load stack 0 from save game"},
      {"freeze state 3", 0, 3, 0, 0, 0, 1, "error: Unable to load stack 0 from save game"},
      {"stack type 3", 0, 0, 3, 0, 0, 1, "error: Unable to load stack 0 from save game"},
      {"tasklet status 6", 0, 0, 0, 2, 6, 1,
       "error: Failed to create and set up tasklet for stack 0 while loading from save game"},
      {"message kind 3", 0, 0, 0, 2, 5, 3, "error: Failed to read function call/return message from save game"},
  };
  for (const auto& c : cases) {
    Machine target(loader);
    SaveWriter writer(false);
    writer.Head(4);
    writer.U32(0).U32(0).U32(0);
    writer.U32(1).U32(1).U32(0).U8(0);  // next ID 1; stack 0
    writer.U32(0).U8(c.state).U8(c.freeze).U8(0).U32(0).U8(c.flags).U8(c.type).U8(0).U32(0);
    // The status byte exists only when the flags announce a tasklet. Writing it for the other rows
    // would shift what comes behind it.
    if (c.flags != 0) writer.U8(c.taskletStatus);
    writer.U32(1).U8(c.messageKind).U32(0).U8(0);  // one message for stack 0, without call data
    // The message count took the place of the first of the six words that version 4 has behind the
    // stacks, so five are left to write.
    writer.U32(0).U32(0).U32(0).U32(0).U32(0);
    const LoadResult result = Load(target.machine, false, writer.Data(), writer.Size());
    EXPECT_FALSE(result.answer) << c.name;
    EXPECT_FALSE(result.allRestored) << c.name;
    const std::vector<std::string> texts = Texts(target.logger);
    // Later messages may follow from the first error, so only the first is compared. The assertion
    // keeps the index valid.
    ASSERT_FALSE(texts.empty()) << c.name;
    EXPECT_EQ(texts[0], c.message) << c.name;
  }
}

TEST(MachineSaveTables, AnObjectAlreadyBoundIsRestoredInPlaceAndItsInitialisationCallDropped) {
  ScriptClassTestLoader loader;
  TestClass starter;
  // The script needs both a variable, to see the saved value arrive, and an OnInit, to have a call
  // waiting when the load begins.
  starter.m_variables.emplace_back("starterValue", "INT", Arg());
  starter.m_states[""]["OnInit"].m_code = {{Op::kReturn, {Arg()}}};
  loader.SetClass("SaverStarterScript", starter);
  SaveBytes save;
  {
    Machine a(loader);
    ASSERT_TRUE(a.machine.RegisterTypeID(6, "SaverStarterScript"));
    QXScriptObject* object = nullptr;
    ASSERT_TRUE(a.machine.ConstructObject("SaverStarterScript", 0, object));
    a.machine.BindObject(object, 0x70, false);
    object->GetVariable(0)->SetInt(12);
    ASSERT_TRUE(Save(a.machine, false, save));
    if (object->Release() == 0) QXScriptObject::Destroy(object);
  }
  Machine b(loader);
  ASSERT_TRUE(b.machine.RegisterTypeID(6, "SaverStarterScript"));
  QXScriptObject* bound = nullptr;
  // This object is made by the game before the load and sits on the same handle as the saved one.
  // Its variable has not been set to 12, so that number can only come from the save.
  ASSERT_TRUE(b.machine.NewObject("SaverStarterScript", bound));
  b.machine.BindObject(bound, 0x70, false);
  ASSERT_EQ(b.machine.GetPendingCallCount(), 1u);  // its OnInit
  ASSERT_EQ(b.machine.GetStackCount(), 1u);
  const LoadResult result = Load(b.machine, false, save.bytes.data(), save.size);
  EXPECT_TRUE(result.answer);
  EXPECT_TRUE(result.allRestored);
  // The waiting OnInit goes away together with its stack. Run after the load, it would initialise
  // an object whose saved state is already in place.
  EXPECT_EQ(b.machine.GetPendingCallCount(), 0u);
  EXPECT_EQ(b.machine.GetStackCount(), 0u);
  QXScriptObject* found = nullptr;
  ASSERT_TRUE(b.machine.FindBoundObject(0x70, "SaverStarterScript", found));
  // The load fills the existing object and does not put another in its place, so pointers held
  // from before the load stay valid.
  EXPECT_EQ(found, bound);
  EXPECT_EQ(bound->GetVariable(0)->GetInt(), 12);
  EXPECT_TRUE(Texts(b.logger).empty());
  // found and bound are the same object with two references. Only the release that brings the
  // count to 0 destroys it.
  if (found->Release() == 0) QXScriptObject::Destroy(found);
  if (bound->Release() == 0) QXScriptObject::Destroy(bound);
}

TEST(MachineSaveTables, ValueAndCallRecordsKeepInStepOverWhatTheyCannotName) {
  ScriptClassTestLoader loader;
  Machine target(loader);
  // An object value needs its script type's name.
  QXScriptVariable untyped;
  untyped.Initialize(QXScriptVariable::kObject);
  std::vector<uint8_t> bytes(64);
  QXMemStorage out(bytes.data(), uint32_t(bytes.size()));
  // The string table has the empty name, so the save does not fail for want of a table entry but
  // because the object value has no script type.
  target.machine.GetSaveStringTable()->Add(GetEmptyFixedString());
  EXPECT_FALSE(untyped.Save(out, target.machine));

  // A record starts with a type byte. Objects and object arrays go on with a two-byte name index
  // and a four-byte ID, so {1, 1, 0, 5, 0, 0, 0} is object 5 of SaverGoneScript. If that type is
  // gone, the value is still read to its end and only resolved becomes false. Index 3 is refused
  // because the table ends at 2, and the short int has two of its four bytes.
  const struct {
    const char* name;
    std::vector<uint8_t> record;  // after the table "", "SaverGoneScript", "saver text"
    bool answer;
    bool resolved;
    uint32_t rawType;
  } values[] = {
      {"type byte 7", {7, 0, 0, 0, 0}, false, true, QXScriptVariable::kNone},
      {"type byte 16", {16, 0, 0, 0, 0}, false, true, QXScriptVariable::kNone},
      {"an object of a type gone", {1, 1, 0, 5, 0, 0, 0}, true, false, QXScriptVariable::kObject},
      {"an array of a type gone", {11, 1, 0, 0, 0, 0, 0}, true, false, QXScriptVariable::kObjectArray},
      // Before version 3 an array's word names no array: None.
      {"an array of an old save", {13, 9, 0, 0, 0}, true, true, QXScriptVariable::kIntArray},
      {"a string", {2, 2, 0}, true, true, QXScriptVariable::kString},
      {"a string past the table", {2, 3, 0}, false, true, QXScriptVariable::kString},
      {"an int cut short", {3, 7, 0}, false, true, QXScriptVariable::kInt},
  };
  for (const auto& v : values) {
    // A fresh machine each: a type that failed once is answered linked invalid after.
    Machine reader(loader);
    SaveWriter writer(false);
    writer.AddString("SaverGoneScript");
    writer.AddString("saver text");
    writer.StringsOnly();
    for (uint8_t byte : v.record) writer.U8(byte);
    // The copy ends with the record. The writer's own buffer goes on with zeros, which would let a
    // value that was cut short look complete.
    std::vector<uint8_t> copy(writer.Data(), writer.Data() + writer.Size());
    QXMemStorage in(copy.data(), uint32_t(copy.size()));
    // Reading the table fills in the names and also moves the storage on to the first byte of the
    // record.
    ASSERT_TRUE(reader.machine.GetLoadStringTable()->Read(in));
    QXScriptVariable value;
    bool resolved = true;
    EXPECT_EQ(value.Load(in, reader.machine, reader.machine, resolved), v.answer) << v.name;
    EXPECT_EQ(resolved, v.resolved) << v.name;
    // The type is set as soon as its byte is accepted. A value that fails after that, such as the
    // short int, keeps its type, while an unknown type byte leaves None.
    EXPECT_EQ(value.GetRawType(), v.rawType) << v.name;
    if (v.answer) {
      EXPECT_EQ(in.GetPosition(), writer.Size()) << v.name;
    }
  }

  // The first record is kind 1, name index 1 for the owning type, index 2 for the function, five
  // bytes for an empty self, a count of 1 and the int 4. The second has a kind that does not
  // exist, and the third asks for 65535 arguments with no bytes left.
  const struct {
    const char* name;
    std::vector<uint8_t> record;
    bool answer;
    bool resolved;
  } queries[] = {
      // kind, owning type, name, self (none), argument count, one int
      {"a static call of a type gone", {1, 1, 0, 2, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 3, 4, 0, 0, 0}, true, false},
      {"kind 4", {4, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, false, true},
      {"more arguments than bytes", {1, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0, 0}, false, true},
  };
  for (const auto& q : queries) {
    Machine reader(loader);
    SaveWriter writer(false);
    writer.AddString("SaverGoneScript");
    writer.AddString("saver text");
    writer.StringsOnly();
    for (uint8_t byte : q.record) writer.U8(byte);
    std::vector<uint8_t> copy(writer.Data(), writer.Data() + writer.Size());
    QXMemStorage in(copy.data(), uint32_t(copy.size()));
    ASSERT_TRUE(reader.machine.GetLoadStringTable()->Read(in));
    QXScriptInternalIFuncCallQuery::Pointer query;
    bool resolved = true;
    EXPECT_EQ(QXScriptInternalIFuncCallQuery::LoadQuery(in, reader.machine, reader.machine, resolved, query), q.answer)
        << q.name;
    EXPECT_EQ(resolved, q.resolved) << q.name;
    // A query is handed out only when the answer is true, even if its owning type could not be
    // found.
    EXPECT_EQ(bool(query), q.answer) << q.name;
    if (!q.answer) continue;
    EXPECT_EQ(in.GetPosition(), writer.Size()) << q.name;
    // Starts at a kind that is not in the record, so the check for 1 shows that the call wrote it.
    uint32_t kind = 9;
    QXScriptObjectTypeInfo::Pointer type;
    QXFixedString name;
    QXScriptVariable self;
    QXTArray<QXScriptVariable> arguments;
    ASSERT_TRUE(query->GetFunctionCallInfo(kind, type, name, self, arguments));
    EXPECT_EQ(kind, 1u);
    // The missing type leaves an empty pointer. The name and the argument behind it come out
    // right, which shows that the reading stayed in step.
    EXPECT_FALSE(type);
    EXPECT_STREQ(name.c_str(), "saver text");
    ASSERT_EQ(arguments.GetSize(), 1u);
    EXPECT_EQ(arguments[0].GetInt(), 4);
  }
}

TEST(MachineSaveTables, AStackIDOnBothSidesMovesTheHeldStackOn) {
  ScriptClassTestLoader loader;
  Machine target(loader);
  // The eight stacks get the IDs 0 to 7. The first seven are then removed, so the stack with ID 7
  // is the one still running, and the save brings a stack with the same ID.
  std::vector<QXScriptStack::Pointer> stacks(8);
  for (auto& stack : stacks) ASSERT_TRUE(target.machine.CreateStack(QXScriptStack::kNormal, nullptr, stack));
  for (uint32_t i = 0; i < 7; ++i) target.machine.CleanupStack(stacks[i].Get());
  SaveWriter writer(false);
  writer.Head(4);
  writer.U32(0).U32(0).U32(0);
  writer.U32(7).U32(1).U32(7).U8(0);  // next ID 7; stack 7
  writer.U32(7).EmptyStack();
  writer.EmptyTail(4);
  const LoadResult result = Load(target.machine, false, writer.Data(), writer.Size());
  EXPECT_TRUE(result.answer);
  EXPECT_TRUE(result.allRestored);
  // The saved stack keeps its ID and the one already running moves to the next free one, here 8.
  // Both can be found afterwards, each under its own number.
  EXPECT_EQ(stacks[7]->GetStackID(), 8u);
  QXScriptStack* found = nullptr;
  EXPECT_TRUE(target.machine.FindRunningStack(8, found));
  EXPECT_EQ(found, stacks[7].Get());
  EXPECT_TRUE(target.machine.FindRunningStack(7, found));
  EXPECT_NE(found, stacks[7].Get());
  EXPECT_EQ(Texts(target.logger), std::vector<std::string>{"warning: stack id 7 already used - checking next one"});
  QXScriptStack::Pointer next;
  ASSERT_TRUE(target.machine.CreateStack(QXScriptStack::kNormal, nullptr, next));
  // The save said that 7 comes next, but 7 and 8 are both taken by now. A new stack has to get 9,
  // or two stacks would share an ID.
  EXPECT_EQ(next->GetStackID(), 9u);
}

TEST(MachineSaveTables, AFrameWhoseFunctionChangedResumesWithTheSavedOneOrNotAtAll) {
  // The save carries the code of the function in a frame. If the game's copy has changed or is
  // gone, the frame goes on with the saved code and a warning. A function that was native in the
  // save has no code to go on with, so its stack is given up.
  const struct {
    const char* name;
    bool savedNative;
    bool loadedChanged;
    bool loadedNative;
    bool removed;
    bool resumable;
    std::vector<std::string> messages;  // first lines
  } cases[] = {
      {"unchanged", false, false, false, false, true, {}},
      {"changed code", false, true, false, false, true,
       {"警告: Function SaverScript..Tick in stack frame 0 in stack 0 differs from the in-game resource files - using "
        "version from save"}},
      {"removed", false, false, false, true, true,
       {"警告: Function SaverScript..Tick in stack frame 0 in stack 0 doesn't exist in the in-game resource files - "
        "using version from save"}},
      {"native in the save only", true, false, false, false, false,
       {"error: Function SaverScript..Tick in stack frame 0 in stack 0 is native in the save, but non-native in game. "
        "Cannot restore function.",
        "警告: Function SaverScript.Tick in the empty state differs since this save game was made - function will not "
        "be resumed",
        "error: Failed to load frame 0 data for stack 0 from save game",
        "error: Unable to load stack 0 from save game"}},
  };
  for (const auto& c : cases) {
    SaveBytes save;
    {
      ScriptClassTestLoader loader;
      // The two machines get loaders of their own, so that the script can change between the save
      // and the load.
      loader.SetClass("SaverScript", SaverClass(false, c.savedNative));
      Machine a(loader);
      QXScriptObjectTypeInfo::Pointer type;
      ASSERT_TRUE(a.machine.GetOrLoadType("SaverScript", type));
      QXScript::CallablePointer tick;
      ASSERT_TRUE(type->GetStaticFunction("Tick", tick, false));
      QXScriptStack::Pointer stack;
      ASSERT_TRUE(a.machine.CreateStack(QXScriptStack::kNormal, nullptr, stack));
      QXTArray<QXScriptVariable> arguments;
      arguments.Add(IntValue(4));
      ASSERT_EQ(stack->PushFrameForCall(tick.Get(), type.Get(), QXScriptVariable(), arguments),
                QXScript::AllocationStatus::Success);
      a.machine.SuspendStack(stack.Get(), nullptr);
      ASSERT_TRUE(Save(a.machine, false, save)) << c.name;
    }
    ScriptClassTestLoader loader;
    TestClass now = SaverClass(c.loadedChanged, c.loadedNative);
    if (c.removed) now.m_states[""].erase("Tick");
    loader.SetClass("SaverScript", now);
    Machine b(loader);
    QXScriptObjectTypeInfo::Pointer known;
    // Loads the game's own script first, so that the load has a current type to compare the saved
    // function with.
    ASSERT_TRUE(b.machine.GetOrLoadType("SaverScript", known));
    const LoadResult result = Load(b.machine, false, save.bytes.data(), save.size);
    // Losing one stack does not fail the load. It shows in allRestored and in the missing stack
    // instead.
    EXPECT_TRUE(result.answer) << c.name;
    EXPECT_EQ(result.allRestored, c.resumable) << c.name;
    std::vector<std::string> firstLines;
    // The messages can go on over several lines. Without a line break, find answers npos and
    // substr keeps the whole text.
    for (const std::string& text : Texts(b.logger)) firstLines.push_back(text.substr(0, text.find('\n')));
    EXPECT_EQ(firstLines, c.messages) << c.name;
    QXScriptStack* stack = nullptr;
    // The saved stack was the first one of its machine and so has ID 0.
    EXPECT_EQ(b.machine.FindRunningStack(0, stack), c.resumable) << c.name;
  }
}

TEST(MachineSaveTables, ASaveCutShortAnywhereFailsWithoutHarm) {
  ScriptClassTestLoader loader;
  loader.SetClass("SaverScript", SaverClass(false, false));
  // The save holds an object, an array, a frame, a call message, a suspended stack and a queued
  // unbind, so that the cuts fall inside filled sections as well as between them.
  SaveBytes save;
  {
    Machine a(loader);
    QXScriptObject* object = nullptr;
    ASSERT_TRUE(a.machine.ConstructObject("SaverScript", 0, object));
    a.machine.BindObject(object, 0x60, false);
    QXScriptArray* array = nullptr;
    ASSERT_TRUE(a.machine.NewArray(QXScriptVariable::kString, 2, array));
    array->Release();
    QXScriptObjectTypeInfo::Pointer type;
    ASSERT_TRUE(a.machine.GetOrLoadType("SaverScript", type));
    QXScript::CallablePointer tick;
    ASSERT_TRUE(type->GetStaticFunction("Tick", tick, false));
    QXScriptStack::Pointer stack;
    ASSERT_TRUE(a.machine.CreateStack(QXScriptStack::kNormal, nullptr, stack));
    QXTArray<QXScriptVariable> arguments;
    arguments.Add(IntValue(1));
    ASSERT_EQ(stack->PushFrameForCall(tick.Get(), type.Get(), QXScriptVariable(), arguments),
              QXScript::AllocationStatus::Success);
    QXScriptInternalIFuncCallQuery::Pointer query(new QXScript::QueuedCallQuery(
        QXScriptInternalIFuncCallQuery::kStatic, type.Get(), "Tick", QXScriptVariable(), arguments));
    a.machine.QueueCallMessage(stack.Get(), query.Get());
    a.machine.SuspendStack(stack.Get(), query.Get());
    a.machine.QueueUnbind(object, 1);
    ASSERT_TRUE(Save(a.machine, false, save));
    if (object->Release() == 0) QXScriptObject::Destroy(object);
  }
  // Tries each length from 0 to one byte less than the whole, which shows that even the last byte
  // is needed. A new machine is used each time, because a failed load may leave part of its state
  // behind.
  for (uint32_t cut = 0; cut < save.size; ++cut) {
    Machine b(loader);
    const LoadResult result = Load(b.machine, false, save.bytes.data(), cut);
    EXPECT_FALSE(result.answer) << "cut at " << cut;
    // The position must not pass the end of the bytes that were given.
    EXPECT_LE(result.position, cut);
  }
  // The counter-check: the uncut save does load, so the failures above come from the cutting and
  // not from the save.
  Machine whole(loader);
  EXPECT_TRUE(Load(whole.machine, false, save.bytes.data(), save.size).answer);
}

// Agrees to a freeze whenever it is asked, so the updates below bring the machine into the state
// that a dump requires.
class AlwaysFreeze : public QXScript::IFreezeQuery {
 public:
  bool ShouldFreeze() override { return true; }
};

TEST(MachineSaveTables, AFrozenMachineDumpsEachWaitingCallOnceAndTheOtherStacks) {
  ScriptClassTestLoader loader;
  loader.SetClass("SaverScript", SaverClass(false, false));
  TestLogger logger;
  QXScriptMemoryPagePolicy pages{1024, 8192, 1 << 20};
  CountingHandlePolicy handles;
  AlwaysFreeze freeze;
  QXTaskletManager::GetSingleton()->Start();
  // Built by hand because Machine passes no freeze query. As there, the objects it points to are
  // declared before it and outlive it.
  QXScriptInternalVirtualMachine machine{&logger, &pages, &handles, nullptr, &freeze, nullptr, nullptr, nullptr};
  machine.SetLoader(&loader);
  ASSERT_TRUE(machine.Initialize());
  {
    // A dump before the freeze has to run into the assertion. The recorder is limited to this
    // block, so later assertions are not swallowed.
    RecordingAssertions assertions;
    machine.DumpPendingStacks();
    EXPECT_TRUE(assertions.Saw("Attempted to dump stacks while the VM was not frozen"));
  }
  QXScriptObjectTypeInfo::Pointer type;
  ASSERT_TRUE(machine.GetOrLoadType("SaverScript", type));
  QXScript::CallablePointer tick;
  ASSERT_TRUE(type->GetStaticFunction("Tick", tick, false));
  QXTArray<QXScriptVariable> arguments;
  arguments.Add(IntValue(2));
  QXScriptInternalIFuncCallQuery::Pointer query(new QXScript::QueuedCallQuery(
      QXScriptInternalIFuncCallQuery::kStatic, type.Get(), "Tick", QXScriptVariable(), arguments));
  QXScriptStack::Pointer waiting, running;
  ASSERT_TRUE(machine.CreateStack(QXScriptStack::kNormal, nullptr, waiting));
  ASSERT_TRUE(machine.CreateStack(QXScriptStack::kNormal, nullptr, running));
  // The waiting stack is both queued and suspended; it is dumped once.
  machine.QueueCallMessage(waiting.Get(), query.Get());
  // This puts the waiting stack into a second list, from which a dump could print it again. The
  // other stack is suspended with a frame and no query, so it is printed by its frame.
  machine.SuspendStack(waiting.Get(), query.Get());
  ASSERT_EQ(running->PushFrameForCall(tick.Get(), type.Get(), QXScriptVariable(), arguments),
            QXScript::AllocationStatus::Success);
  machine.SuspendStack(running.Get(), nullptr);
  machine.Update(1.0f);
  machine.Update(1.0f);
  ASSERT_TRUE(machine.IsFrozen());
  // Removes what was logged so far, so that the counts below cover the dump alone.
  logger.Clear();
  machine.DumpPendingStacks();
  uint32_t requested = 0, frames = 0;
  for (const std::string& text : Texts(logger)) {
    // The waiting call has no frame yet and is printed as a requested call. Lines that name
    // SaverScript.Tick() without that word come from a frame, so a message is not counted as both.
    if (text.find("Tick() - (requested call)") != std::string::npos) ++requested;
    if (text.find("SaverScript.Tick()") != std::string::npos && text.find("requested") == std::string::npos) ++frames;
  }
  // Exactly one, although the stack was in two places. The frame lines are checked with at least
  // one, since their number is not what this test is about.
  EXPECT_EQ(requested, 1u);
  EXPECT_GE(frames, 1u);
  running->PopFrame();
}

}  // namespace

TEST(MachineSaveTables, AResetForgetsTheObjectsALoadMapped) {
  ScriptClassTestLoader loader;
  loader.SetClass("SaverPlainScript", TestClass());
  Machine target(loader);
  QXScriptObjectTypeInfo::Pointer type;
  ASSERT_TRUE(target.machine.GetOrLoadType("SaverPlainScript", type));
  SaveWriter writer(false);
  writer.AddType(type.Get());
  writer.Head(4);
  // One entry with saved ID 7 on handle 0x50. The object record further down uses the same ID to
  // find it.
  writer.U32(1).U32(7).Str("SaverPlainScript").U64(0x50).U8(0);  // one attached object
  writer.U32(0);                                                  // detached
  writer.U32(0);                                                  // arrays
  writer.U32(0).U32(0);                                           // stacks
  writer.U32(7).PlainObject();
  writer.EmptyTail(4);
  std::vector<uint8_t> copy(writer.Data(), writer.Data() + writer.Size());
  QXMemStorage storage(copy.data(), uint32_t(copy.size()));
  U64Handles handles;
  bool invalid = false, allRestored = true;
  // LoadGame is called directly because the Load helper drops the maps afterwards, and this test
  // needs the map from ID 7 to its object.
  ASSERT_TRUE(target.machine.LoadGame(storage, handles, invalid, allRestored));
  QXScriptObject* object = nullptr;
  ASSERT_TRUE(target.machine.FindLoadedObject(7, object));
  EXPECT_NE(object, nullptr);
  // The reset frees the loaded object: its saved ID must not find it any more.
  target.machine.ResetRuntimeState();
  // The pointer was not null before this call, so the check after it proves that a failed lookup
  // clears it. An entry left in the map would answer an object that no longer exists.
  EXPECT_FALSE(target.machine.FindLoadedObject(7, object));
  EXPECT_EQ(object, nullptr);
}
