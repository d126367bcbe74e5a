#pragma once
// QXScriptObject: a live instance of a linked script type, bound to a
// 64-bit object handle: one block of the header and one QXScriptVariable per
// variable of the type's chain, a current state, and the lock word by which
// one stack at a time holds the object. Its reference word holds the count in bits 0-30 and
// a lock bit in bit 31; the handle policy hears of the object's handle only
// when the count passes between 1 and 2 (the owner alone, or holders
// besides it), with the reference word locked, so a policy call never runs
// twice at a time for one object. The reference and lock words change only
// by compare-and-swap: stacks on several threads take and drop references.

#include <atomic>
#include <cstdint>

#include "QXScript/IObjectHandlePolicy.h"
#include "QXScript/QXScriptArray.h"
#include "QXScript/QXScriptObjectTypeInfo.h"
#include "QXSystem/QXFixedString.h"

class QXScriptIVirtualMachine;
class QXScriptStack;
class QXStorage;
namespace QXScript {
class ErrorLogger;
class IVMSaveLoadInterface;
class ScriptSaveTypeTable;
class ScriptStringTableWriter;
}  // namespace QXScript

class QXScriptObject {
 public:
  static constexpr uint32_t kFlagConstructed = 1u << 0;
  static constexpr uint32_t kFlagInitialized = 1u << 1;
  static constexpr uint32_t kFlagChainValid = 1u << 2;
  static constexpr uint32_t kPendingShift = 3;

  // An object of type (one reference taken) with no reference of its own,
  // the policy's empty handle, the pending-initialisation count and room for
  // the chain's variables, not yet constructed. The first object records the
  // policy; another policy later is reported ("Policies changed along the
  // way.") and replaces it. Null when the block cannot be had.
  static QXScriptObject* Create(QXScriptObjectTypeInfo* type, QXScript::IObjectHandlePolicy* policy,
                                uint32_t pendingCount);
  // Frees an object whose last reference went (Release answered 0): clears
  // its variables and drops the locking stack, the state and the type.
  static void Destroy(QXScriptObject* object);

  // Gives the variables their types and initial values when every type of
  // the chain is linked valid (flag bit 2 stays set), and takes the first
  // auto state of the chain. Otherwise the object stays without variables.
  void ConstructVariables();
  // Releases the variables of a constructed object; clears bits 0 and 1.
  void ClearVariables();
  // Clears and constructs the variables again with a new pending count.
  void Reset(uint32_t pendingCount);
  // The variable of an absolute index; past the chain reported ("Script
  // member variable index out of range") and null.
  QXScriptVariable* GetVariable(uint32_t index);
  uint32_t GetVariableCount() const { return m_variableCount; }
  void SetInitialized() { m_flags.fetch_or(kFlagInitialized); }
  void SetState(const QXFixedString& state) { m_state = state; }

  // Takes the object for the stack (with a reference on it) when nobody
  // holds it; true also when this stack already does. A queued object
  // cannot be taken.
  bool TryLock(QXScriptStack* stack);
  // Lets go of the object when this stack holds it, keeping the queued bit.
  void Unlock(QXScriptStack* stack);
  QXScriptStack* GetLockingStack() const { return reinterpret_cast<QXScriptStack*>(m_lockWord.load() & ~uintptr_t(1)); }

  // Every object variable becomes None; arrays have their object elements cleared.
  void ClearObjectReferences();
  // How many of the variables are target or reach it within depth. An object
  // bound to a game object (not the empty handle), other than target, is a
  // root: it counts 0 and is not looked into.
  uint32_t CountReferencesTo(const QXScriptObject* target, QXScriptVisitedSet& visited, int32_t depth);
  // Drops the variables that name the object itself or lead back to it within two steps.
  void BreakReferencesToSelf();

  // A count of 1 becomes 2 with the policy's PersistHandle; others go up by one.
  void AddRef();
  // A count of 2 becomes 1 with the policy's ReleaseHandle; others go down by
  // one. The new count; the caller that sees 0 destroys the object.
  uint32_t Release();
  uint32_t GetRefCount() const { return m_referenceWord.load() & kCountMask; }
  QXScript::ObjectHandle GetHandle();
  // With holders besides the owner, the policy persists the new handle and releases the old.
  void SetHandle(QXScript::ObjectHandle handle);
  // Whether the object has holders besides its owner (count above 1).
  bool IsPersisted();
  // The policy's text for the object's handle.
  void DescribeHandle(QXFixedString& text);

  QXScriptObjectTypeInfo* GetType() const { return m_type.Get(); }
  const QXFixedString& GetState() const { return m_state; }
  uint32_t GetFlags() const { return m_flags.load(); }
  uint32_t GetPendingCount() const { return m_flags.load() >> kPendingShift; }
  // Lowers the pending-initialisation count unless it is 0; the new count.
  uint32_t DecrementPendingCount();
  // Bit 0 of the lock word: queued for its initial property values.
  void SetQueued() { m_lockWord.fetch_or(1u); }
  void ClearQueued() { m_lockWord.fetch_and(~uintptr_t(1)); }
  bool IsQueued() const { return (m_lockWord.load() & 1u) != 0; }

  // ---- save records ----
  // The ID a save names the object by: taken when it was made, never 0.
  uint32_t GetSaveID() const { return m_saveID; }
  // Flag byte (bit 0 constructed, 1 chain valid, 2 locked, 3 initialised,
  // 4 queued), state name, pending count, the locking stack's ID when
  // locked, then the variable count and records (0 when not constructed).
  [[nodiscard]] bool Save(QXStorage& storage, QXScript::IVMSaveLoadInterface& context, QXScript::ErrorLogger* logger);
  // The record of a null object: a zero flag byte, the empty string, three 32-bit zeros.
  [[nodiscard]] static bool SaveNull(QXStorage& storage, QXScript::IVMSaveLoadInterface& context);
  // Reads a record into the object (with none, reads and drops it). The
  // locking stack is found among the running stacks and its ID handed back;
  // variables go where the save's type table maps them.
  [[nodiscard]] static bool Load(QXScriptObject* object, QXStorage& storage, QXScript::IVMSaveLoadInterface& context,
                   QXScriptIVirtualMachine& machine, QXScript::ErrorLogger* logger, bool& resolved,
                   uint32_t& lockingStackID);
  // The state name and the type chain into the save's tables, then the variables' strings.
  void GatherStrings(QXScript::ScriptStringTableWriter& strings, QXScript::ScriptSaveTypeTable& types);

  // The process-wide policy the objects record (null before the first object).
  static QXScript::IObjectHandlePolicy* GetHandlePolicy();
  // Records the policy as the first object made would (the machine's host installs
  // its one policy at start-up); a different recorded one is reported and replaced.
  static void RecordHandlePolicy(QXScript::IObjectHandlePolicy* policy);
  // Forgets the recorded policy (its owner is going).
  static void ForgetHandlePolicy(QXScript::IObjectHandlePolicy* policy);

 private:
  static constexpr uint32_t kCountMask = 0x7FFFFFFFu;
  static constexpr uint32_t kLockBit = 0x80000000u;

  QXScriptObject(QXScriptObjectTypeInfo* type, uint32_t pendingCount, uint32_t variableCount);
  QXScriptVariable* GetVariables();
  ~QXScriptObject();
  // Waits until the lock bit is free, then sets it; the count it guarded.
  uint32_t LockReferenceWord();
  void UnlockReferenceWord(uint32_t count) { m_referenceWord.store(count); }

  std::atomic<uint32_t> m_flags;
  QXScriptObjectTypeInfo::Pointer m_type;
  QXFixedString m_state;
  // Bits 1 and up: the stack holding the object; bit 0: queued.
  std::atomic<uintptr_t> m_lockWord{0};
  QXScript::ObjectHandle m_handle = 0;
  std::atomic<uint32_t> m_referenceWord{0};
  uint32_t m_variableCount;
  uint32_t m_saveID;
};
