#pragma once
// VLTLoadedReferenceCollection: one process-wide index of the references of
// attached cells by kind (inventory items, weapons, ammunition, containers,
// NPCs, doors that lead somewhere, furniture, idle markers). Each kind keeps
// its own table from form ID to reference handle, a count and the engine
// timer's millisecond time of its last change, so a reader can tell cheaply
// whether its view is still current. Any thread: every sub-collection has its
// own spin lock, held for one add or one remove; never two at once. Callers
// that also hold the cell reference lock take that lock first.

#include <cstdint>

#include "QXCore/QXNonReentrantSpinLock.h"
#include "QXCore/QXTScatterTable.h"

class QRNObjectREFR;

class VLTLoadedReferenceCollection {
 public:
  // One kind's references: form ID -> reference handle (0 when the reference
  // had no counted owner when it was added).
  class SubCollection {
   public:
    SubCollection() = default;
    SubCollection(const SubCollection&) = delete;
    SubCollection& operator=(const SubCollection&) = delete;

    // Adds the reference unless its form ID is already there (the stored
    // handle stays); true when added.
    bool Add(QRNObjectREFR* reference);
    // Removes the reference's entry; true when there was one. Count and stamp
    // change only when an entry went.
    bool Remove(const QRNObjectREFR* reference);

    // Read under the lock, so any thread may ask.
    uint32_t GetCount() const;
    // The engine timer's milliseconds at the last add or remove (0 before any).
    uint32_t GetStamp() const;
    // The stored handle of formID; false when the form ID is not held.
    bool LookupHandle(uint32_t formID, uint32_t& handle) const;

   private:
    QXTScatterTable<uint32_t, uint32_t> m_table;
    mutable QXNonReentrantSpinLock m_lock;
    uint32_t m_count = 0;
    uint32_t m_stamp = 0;
  };

  // The sub-collections in their order.
  enum Kind : uint32_t {
    kSpare = 0,  // constructed empty and never filled
    kInventoryItems = 1,
    kWeapons = 2,
    kAmmunition = 3,
    kContainers = 4,
    kNPCs = 5,
    kTeleportDoors = 6,
    kFurniture = 7,
    kIdleMarkers = 8,
    kKindCount = 9,
  };

  // Nine empty sub-collections (count 0, stamp 0).
  VLTLoadedReferenceCollection() = default;
  VLTLoadedReferenceCollection(const VLTLoadedReferenceCollection&) = delete;
  VLTLoadedReferenceCollection& operator=(const VLTLoadedReferenceCollection&) = delete;

  // Allocates the process-wide instance (once; it lives until the process
  // ends). When the allocation fails the pointer stays null.
  static void Create();
  // Start-up's call, before any cell loads: Create.
  static void Startup();
  // The process-wide instance, or null before start-up.
  static VLTLoadedReferenceCollection* GetSingleton();

  // Adds the reference to every sub-collection whose rule it meets: the
  // inventory items, then its base type's own, then the teleport doors. A
  // reference without a base object goes nowhere.
  void AddReference(QRNObjectREFR* reference);
  // Removes it from the same sub-collections in the same order.
  void RemoveReference(const QRNObjectREFR* reference);
  // The sub-collection of containers (28), furniture (40), weapons (41),
  // ammunition (42), NPCs (43) and idle markers (47); null for every other
  // type (doors and inventory items go by their own rules).
  SubCollection* GetCollectionForType(uint8_t formType);
  const SubCollection& GetSubCollection(Kind kind) const { return m_collections[kind]; }

 private:
  // Whether the reference is a door (29) that leads somewhere.
  static bool IsTeleportDoor(const QRNObjectREFR* reference);

  SubCollection m_collections[kKindCount];
};
