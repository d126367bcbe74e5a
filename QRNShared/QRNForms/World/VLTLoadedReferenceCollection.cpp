/*
 * Keeps, for each kind of loaded reference, a locked table from form ID to handle, with a count
 * and a change time. AddReference and RemoveReference apply the same rules to the base object and
 * pass the reference to the matching sub-collections, each of which takes its own lock for that
 * one step. Create must have run before GetSingleton gives an instance.
 */
#include "QRNShared/QRNForms/World/VLTLoadedReferenceCollection.h"

#include <new>

#include "QRNShared/FormComponents/QRNContainer.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QXCore/FrameTimer.h"
#include "QXSystem/QXPointerHandle.h"

namespace {

VLTLoadedReferenceCollection* g_loadedReferences = nullptr;

// Holds a sub-collection's spin lock for one scope.
class SpinLockScope {
 public:
  // The lock is not reentrant: code holding it must not call another locking method of the same
  // sub-collection, or the thread waits for itself.
  explicit SpinLockScope(QXNonReentrantSpinLock& lock) : m_lock(lock) { m_lock.Lock(); }
  ~SpinLockScope() { m_lock.Unlock(); }
  SpinLockScope(const SpinLockScope&) = delete;
  SpinLockScope& operator=(const SpinLockScope&) = delete;

 private:
  QXNonReentrantSpinLock& m_lock;
};

}  // namespace

// ---- sub-collection ----------------------------------------------------------

bool VLTLoadedReferenceCollection::SubCollection::Add(QRNObjectREFR* reference) {
  const uint32_t formID = reference->GetFormID();
  SpinLockScope scope(m_lock);
  // Tested before a handle is made, so a duplicate creates none and leaves count and stamp alone.
  if (m_table.ContainsKey(formID)) return false;
  // Only a reference that someone holds by count gets a handle here; the
  // others are stored with the invalid handle.
  QXPointerHandle<QRNObjectREFR> handle;
  if (reference->GetRefCount() != 0) {
    QXPointerHandleManagerInterface<QRNObjectREFR>::CreateHandle(handle, reference);
  }
  // Insert grows the table by doubling until the entry fits.
  if (!m_table.Insert(formID, handle.GetValue())) return false;
  // Reached only once the table has taken the entry, which keeps m_count equal to the number of
  // entries.
  ++m_count;
  m_stamp = GetFrameTimer().GetCurrentTimeMs();
  return true;
}

bool VLTLoadedReferenceCollection::SubCollection::Remove(const QRNObjectREFR* reference) {
  const uint32_t formID = reference->GetFormID();
  SpinLockScope scope(m_lock);
  // Found by form ID alone; the stored handle is not compared.
  if (!m_table.Remove(formID)) return false;
  --m_count;
  m_stamp = GetFrameTimer().GetCurrentTimeMs();
  return true;
}

uint32_t VLTLoadedReferenceCollection::SubCollection::GetCount() const {
  SpinLockScope scope(m_lock);
  return m_count;
}

uint32_t VLTLoadedReferenceCollection::SubCollection::GetStamp() const {
  // Count and stamp are read under separate locks, so a change can fall between the two calls.
  SpinLockScope scope(m_lock);
  return m_stamp;
}

bool VLTLoadedReferenceCollection::SubCollection::LookupHandle(uint32_t formID, uint32_t& handle) const {
  SpinLockScope scope(m_lock);
  return m_table.Lookup(formID, handle);
}

// ---- collection --------------------------------------------------------------

void VLTLoadedReferenceCollection::Create() {
  // Test and store are not synchronised, so this belongs in start-up, before other threads ask for
  // the instance.
  if (g_loadedReferences != nullptr) return;
  g_loadedReferences = new (std::nothrow) VLTLoadedReferenceCollection();
}

void VLTLoadedReferenceCollection::Startup() { Create(); }

VLTLoadedReferenceCollection* VLTLoadedReferenceCollection::GetSingleton() { return g_loadedReferences; }

bool VLTLoadedReferenceCollection::IsTeleportDoor(const QRNObjectREFR* reference) {
  // The base object is not tested here; both callers return first when it is null.
  return reference->GetBaseObject()->GetFormType() == kFormTypeDOOR && reference->GetTeleportData() != nullptr;
}

void VLTLoadedReferenceCollection::AddReference(QRNObjectREFR* reference) {
  if (reference == nullptr || reference->GetBaseObject() == nullptr) return;
  const uint8_t type = reference->GetBaseObject()->GetFormType();
  if (IsInventoryItemType(type)) m_collections[kInventoryItems].Add(reference);
  // A door has no collection of its own type, so one reference enters two tables at most.
  if (SubCollection* own = GetCollectionForType(type)) own->Add(reference);
  if (IsTeleportDoor(reference)) m_collections[kTeleportDoors].Add(reference);
}

void VLTLoadedReferenceCollection::RemoveReference(const QRNObjectREFR* reference) {
  if (reference == nullptr || reference->GetBaseObject() == nullptr) return;
  // The rules are evaluated anew, so base object and teleport data must still be those of the add
  // for every entry to be found.
  const uint8_t type = reference->GetBaseObject()->GetFormType();
  if (IsInventoryItemType(type)) m_collections[kInventoryItems].Remove(reference);
  if (SubCollection* own = GetCollectionForType(type)) own->Remove(reference);
  if (IsTeleportDoor(reference)) m_collections[kTeleportDoors].Remove(reference);
}

VLTLoadedReferenceCollection::SubCollection* VLTLoadedReferenceCollection::GetCollectionForType(uint8_t formType) {
  // Kind numbers do not follow form types: 28 gives 4, 40 gives 7, 41 gives 2.
  switch (formType) {
    case kFormTypeCONT: return &m_collections[kContainers];
    case kFormTypeFURN: return &m_collections[kFurniture];
    case kFormTypeWEAP: return &m_collections[kWeapons];
    case kFormTypeAMMO: return &m_collections[kAmmunition];
    case kFormTypeNPC_: return &m_collections[kNPCs];
    case kFormTypeIDLM: return &m_collections[kIdleMarkers];
    default: return nullptr;
  }
}
