#pragma once
// QXScript::ObjectBindPolicy: which scripts are attached to which game
// object. For every object handle it keeps the bound scripts its owner bound
// there, merges a reference's list with its base object's, gives the machine
// the property values of new script objects, tells the machine when a
// handle's scripts are dropped or its objects released, and reads and
// writes the attached-script data ("VMAD") that forms keep in data files.
//
// Abstract: the owner (the editor's bind policy) derives from it and
// supplies the virtual operations. The machine sets its two pointers when it
// is made and clears them at shutdown. Any thread: the bound-object table is
// read and changed under the policy's recursive lock; the owner's
// notifications are called outside it.

#include <cstdint>

#include "QXCore/QXSpinLock.h"
#include "QXCore/QXTArray.h"
#include "QXCore/QXTHashMap.h"
#include "QXCore/QXTScatterTable.h"
#include "QXCore/QXTSmallSharedArray.h"
#include "QXScript/BoundScriptPair.h"
#include "QXScript/IObjectHandlePolicy.h"
#include "QXScript/QXScriptBoundScript.h"
#include "QXSystem/QXFixedString.h"

class QXScriptIVirtualMachine;
class QXScriptObject;
class QXStorage;

namespace QXScript {

class IFindBoundObjectFunctor;
class IHandleReaderWriter;
class IVMObjectBindInterface;
class ScriptDataCopier;

class ObjectBindPolicy {
 public:
  // Bound-script statuses (the low three bits of a bound script's header).
  enum Status : int32_t {
    kLocal = 0,
    kOverride = 1,
    kInherited = 2,
    kRemoved = 3,
  };
  // Property status of a value a reference takes from its base object.
  static constexpr uint16_t kPropertyFromBase = 2;
  // Property status of values read from data without statuses.
  static constexpr uint16_t kPropertyOwn = 1;
  // Memory context of every allocation made here.
  static constexpr int kMemoryContext = 24;
  // Attached-script data: the version written and the lowest one read.
  static constexpr uint16_t kDataVersion = 5;
  static constexpr uint16_t kMinDataVersion = 2;

  using ScriptList = QXTArray<QXScriptBoundScript::Pointer>;
  using PairList = QXTArray<BoundScriptPair>;

  ObjectBindPolicy();
  ObjectBindPolicy(const ObjectBindPolicy&) = delete;
  ObjectBindPolicy& operator=(const ObjectBindPolicy&) = delete;
  // Empties the table under the lock, releasing every bound script.
  virtual ~ObjectBindPolicy();

  // The owner's operations, in interface order.
  // After BindScripts updated the table (also when the new list was empty).
  virtual void OnScriptsBound(ObjectHandle handle) = 0;
  // Before UnbindScripts removes anything.
  virtual void OnScriptsUnbinding(ObjectHandle handle) = 0;
  // Before ReleaseObject tells the machine.
  virtual void OnObjectReleasing(ObjectHandle handle) = 0;
  // Clears the owner's own per-script bookkeeping; not called here.
  virtual void ResetOwnerData() = 0;
  // Bytes the owner appends to the handle's attached-script data; 0 for none.
  virtual uint32_t GetExtraDataSize(ObjectHandle handle) = 0;
  // Writes the owner's extra data after the scripts.
  virtual void SaveExtraData(ObjectHandle handle, IHandleReaderWriter& readerWriter, QXStorage& storage) = 0;
  // Reads the owner's extra data after the scripts; scripts holds what was read.
  virtual void LoadExtraData(ObjectHandle handle, uint32_t handleFormat, IHandleReaderWriter& readerWriter,
                             QXStorage& storage, const ScriptList& scripts) = 0;
  // True makes ReleaseObject do nothing.
  virtual bool IsReleaseBlocked() = 0;
  // An operation of four arguments whose meaning is the owner's; not called here.
  virtual void OwnerOperation(ObjectHandle handle, uint32_t first, uint32_t second, void* data) = 0;
  // The machine made and filled a script object for a bound script of the handle.
  virtual void OnObjectCreated(ObjectHandle handle, QXScriptObject* object, QXScriptBoundScript* boundScript) = 0;
  // Fills table with a script's values from its pair; count receives their number.
  virtual void GetPropertyValues(ObjectHandle handle, const BoundScriptPair& pair,
                                 QXScriptBoundScript::PropertyMap& table, uint32_t& count) = 0;
  // The same for one bound script; not called here.
  virtual void GetScriptPropertyValues(ObjectHandle handle, const QXScriptBoundScript& boundScript,
                                       QXScriptBoundScript::PropertyMap& table, uint32_t& count) = 0;

  // Set by the machine when it is made, cleared at its shutdown.
  void AttachMachine(QXScriptIVirtualMachine* machine, IVMObjectBindInterface* bindInterface);
  QXScriptIVirtualMachine* GetMachine() const { return m_machine; }
  IVMObjectBindInterface* GetBindInterface() const { return m_bindInterface; }

  // Binds the object to the handle through the machine (not conditional).
  void BindScriptObject(QXScriptObject* object, ObjectHandle handle);
  // Moves the object to the handle through the machine (restoring a save).
  void RebindScriptObject(QXScriptObject* object, ObjectHandle handle, bool conditional);
  // The list stored for exactly this handle (the base object's not merged); out is emptied first.
  void GetBoundScripts(ObjectHandle handle, ScriptList& scripts);
  bool HasBoundScripts(ObjectHandle handle);
  // The handle's own script of that name (null when removed) and, when it
  // has none or overrides it, the base object's.
  BoundScriptPair FindBoundScriptPair(ObjectHandle handle, const QXFixedString& scriptName);
  // Empties table and count, then asks the owner for the values of the script's pair.
  void GetInitialPropertyValues(ObjectHandle handle, const QXFixedString& scriptName,
                                QXScriptBoundScript::PropertyMap& table, uint32_t& count);
  // Whether a script the functor accepts is attached to the handle or its base object.
  bool FindBoundScript(ObjectHandle handle, IFindBoundObjectFunctor& functor);
  // Copies of the scripts replace the handle's scripts of their names or join them.
  void BindScripts(ObjectHandle handle, const ScriptList& scripts);
  // Whether the list, filtered as BindScripts filters it, differs from the handle's own list.
  bool DiffersFromBound(ObjectHandle handle, const ScriptList& scripts);
  // Drops every script of the handle and the machine's objects bound to it.
  void UnbindScripts(ObjectHandle handle);
  // The object behind the handle goes away.
  void ReleaseObject(ObjectHandle handle);
  void ReleaseAllObjects();
  // The handle's scripts merged with its base object's, one pair per name;
  // pairs whose status is Removed only when asked for.
  void GetMergedScripts(ObjectHandle handle, bool includeRemoved, PairList& pairs);

  // Attached-script data: the exact size SaveScriptData writes (0: none).
  uint32_t GetScriptDataSize(ObjectHandle handle);
  void SaveScriptData(ObjectHandle handle, IHandleReaderWriter& readerWriter, QXStorage& storage);
  // Reads the data and binds what it holds to the handle. Data that cannot
  // be read whole (a version too old, a property of unknown type, an array
  // or text past its end, bytes past the data's known layout) binds the
  // part read and keeps the whole data as read (the object values its
  // layout reaches in the loaded numbering): GetScriptDataSize and
  // SaveScriptData give those bytes back unchanged until the handle's
  // scripts are bound, unbound or released, or the owner lets them go
  // (KeepsUnreadData).
  // A save in the other byte order swaps the kept data field by field as
  // far as its layout is known; the bytes past that go as read, reported.
  void LoadScriptData(ObjectHandle handle, IHandleReaderWriter& readerWriter, QXStorage& storage);
  // Whether the handle (or the form that holds its data, GetUnreadDataOwner)
  // holds attached-script data kept as read because it could not be read whole.
  bool HasUnreadScriptData(ObjectHandle handle);
  // After forms were renumbered: the kept data's object values take their
  // mapped form IDs as far as the data's layout can be walked, and the data
  // moves to its handle's mapped form ID. Data with bytes past the walk is
  // reported (their form IDs cannot be found).
  void RemapUnreadData(const QXTHashMap<uint32_t, uint32_t>& formIDMap);

  // Why kept data could not be copied to its end: a save in the other byte
  // order, a renumbering, or a read whose handles the reader renumbers.
  enum class UnwalkedUse { kByteOrder, kRenumber, kLoadOrder };

 protected:
  // The handle policy used while no machine is attached (the machine's own
  // comes first once it is); null for none.
  void SetOwnHandlePolicy(IObjectHandlePolicy* handles) { m_ownHandles = handles; }
  // The machine's handle policy, else the own one; null for none.
  IObjectHandlePolicy* GetHandlePolicy() const;
  // The handle policy's empty handle; 0 without one.
  ObjectHandle GetEmptyHandle() const;
  // The base's lock over the bound-object table (recursive).
  QXSpinLock& GetTableLock() { return m_lock; }
  // Every handle of the table in table order, taken under the lock.
  void GetBoundHandles(QXTArray<ObjectHandle>& handles);
  // Replaces the handle's list as it stands, without the binding rules.
  void ReplaceBoundScripts(ObjectHandle handle, const ScriptList& scripts);
  // Posts through the machine's error reporting; nothing without a machine
  // (an owner may report elsewhere then).
  virtual void ReportError(const char* message, uint32_t severity) const;
  // Copies the owner's extra data of kept data (after its scripts); false
  // when its layout is not known to the end. The base knows none.
  virtual bool CopyExtraData(ObjectHandle handle, uint32_t handleFormat, ScriptDataCopier& copier);
  // The handle whose attached-script data holds the handle's (its own by
  // default; an owner may store some handles' data inside another's).
  virtual ObjectHandle GetUnreadDataOwner(ObjectHandle handle) const { return handle; }
  // Kept data of the handle had bytes past its known layout: they went
  // unchanged (use says to what end). Reported as an error by default.
  virtual void ReportUnwalkedData(ObjectHandle handle, uint32_t bytes, UnwalkedUse use) const;
  // The handle's data was kept as read, at load or when it moved to the
  // handle in a renumbering: what the owner keeps beside the scripts (its
  // extra data) stands as it is now. Outside the lock.
  virtual void OnUnreadDataKept(ObjectHandle) {}
  // Asked before kept data is measured or saved: false when the owner's part
  // of it changed since OnUnreadDataKept, so that the data is saved from what
  // was read and the change instead; the owner reports what is dropped.
  virtual bool KeepsUnreadData(ObjectHandle) { return true; }
  // Reads data nested in the owner's extra data (it has no length of its
  // own); false when it could not be read whole, so that the enclosing
  // data is kept whole instead (MarkExtraDataUnread).
  bool LoadNestedScriptData(ObjectHandle handle, IHandleReaderWriter& readerWriter, QXStorage& storage);
  // Called from LoadExtraData: the extra data could not be read whole.
  void MarkExtraDataUnread() { m_extraDataUnread = true; }

 private:
  ObjectHandle GetBaseHandle(ObjectHandle handle) const;
  // The copies BindScripts stores for the scripts, by the handle's kind.
  void FilterForBinding(ObjectHandle handle, const ScriptList& scripts, ScriptList& filtered) const;
  // Removes the handle's entry and releases its scripts; under the lock.
  void RemoveEntry(ObjectHandle handle);

  QXScriptIVirtualMachine* m_machine = nullptr;
  IVMObjectBindInterface* m_bindInterface = nullptr;
  IObjectHandlePolicy* m_ownHandles = nullptr;
  QXSpinLock m_lock;
  // Per handle its scripts in binding order; one counted reference to each.
  using BoundList = QXTSmallSharedArray<QXScriptBoundScript::Pointer>;
  QXTScatterTable<ObjectHandle, BoundList> m_boundObjects;
  // Attached-script data kept byte for byte (in the byte order it was read
  // in) for the handles whose data could not be read whole; under m_lock.
  struct UnreadData {
    QXTArray<uint8_t> m_bytes;
    bool m_bigEndian = false;
  };
  QXTScatterTable<ObjectHandle, UnreadData> m_unreadData;
  // Forgets the handle's kept data and its owner's; under the lock.
  void DropUnreadData(ObjectHandle handle);
  // A copy of the handle's kept data while it still stands (KeepsUnreadData);
  // false when there is none or it was let go. Takes the lock.
  bool FindUnreadData(ObjectHandle handle, UnreadData& kept);
  // Reads and binds; false when the data could not be read whole.
  bool ReadScriptData(ObjectHandle handle, IHandleReaderWriter& readerWriter, QXStorage& storage);
  // Copies attached-script data from source into target field by field
  // (target's byte order, object values through the file's reader and the
  // map when given); the bytes copied unchanged past the known layout.
  uint32_t CopyScriptData(ObjectHandle handle, QXStorage& source, QXStorage& target,
                          const QXTHashMap<uint32_t, uint32_t>* formIDMap, IHandleReaderWriter* fileHandles);
  // The same from the kept data.
  uint32_t CopyUnreadData(ObjectHandle handle, const UnreadData& kept, QXStorage& target,
                          const QXTHashMap<uint32_t, uint32_t>* formIDMap);
  // Set while an enclosing read's extra data turned out not to be whole.
  bool m_extraDataUnread = false;
  // Keeps the storage's bytes from start to its end as the handle's data,
  // its object values taken into the loaded numbering as far as its layout
  // is known (the file's own numbering may differ).
  void KeepUnreadData(ObjectHandle handle, QXStorage& storage, uint32_t start, IHandleReaderWriter& readerWriter);
};

}  // namespace QXScript
