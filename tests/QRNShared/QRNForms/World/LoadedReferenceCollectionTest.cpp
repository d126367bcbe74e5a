// The loaded reference collection: which kinds a reference is counted in,
// the handle it is stored with, the count and stamp of each kind, its use
// from two threads, and attached cells keeping it current.

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/ExtraData/TeleportData.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/QRNPlaceholderForm.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/World/VLTLoadedReferenceCollection.h"
#include "QXCore/FrameTimer.h"

namespace {

using Collection = VLTLoadedReferenceCollection;

// A reference of a base of the given type; owned by the caller through Release.
struct Reference {
  // The destructor body runs before the members are destroyed, so the reference is released while
  // its base form still exists.
  std::unique_ptr<QRNPlaceholderForm> base;
  QRNObjectREFR* reference = new QRNObjectREFR();
  Reference(uint8_t baseType, uint32_t formID, bool teleport = false) : base(new QRNPlaceholderForm(baseType)) {
    reference->SetBaseObject(base.get());
    reference->SetFormID(formID, false);
    // The teleport data decides whether a door is counted: the table of the first test expects
    // nothing for a plain door and one entry for a door with it.
    if (teleport) reference->GetExtraDataList().SetTeleport(std::make_unique<TeleportData>());
  }
  ~Reference() { QRNObjectREFR::Release(reference); }
};

// Lists the counts in the order of the Kind values, so that a result compares directly with a row
// of the table below.
std::vector<uint32_t> Counts(const Collection& collection) {
  std::vector<uint32_t> counts;
  for (uint32_t kind = 0; kind < Collection::kKindCount; ++kind) {
    counts.push_back(collection.GetSubCollection(Collection::Kind(kind)).GetCount());
  }
  return counts;
}

}  // namespace

// Each case gets a fresh collection and runs through empty, added twice, and empty again. A kind
// may be counted in more than one place: a weapon raises both the items and the weapons, a plain
// misc item the items alone, a static nothing at all.
TEST(LoadedReferenceCollection, EachKindOfReferenceIsCountedInItsSubCollections) {
  struct Case {
    uint8_t baseType;
    bool teleport;
    std::vector<uint32_t> counts;  // spare, items, weapons, ammo, containers, NPCs, doors, furniture, idle markers
  };
  const Case cases[] = {
      {kFormTypeWEAP, false, {0, 1, 1, 0, 0, 0, 0, 0, 0}},
      {kFormTypeAMMO, false, {0, 1, 0, 1, 0, 0, 0, 0, 0}},
      {kFormTypeMISC, false, {0, 1, 0, 0, 0, 0, 0, 0, 0}},
      {kFormTypeCONT, false, {0, 0, 0, 0, 1, 0, 0, 0, 0}},
      {kFormTypeNPC_, false, {0, 0, 0, 0, 0, 1, 0, 0, 0}},
      {kFormTypeDOOR, false, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {kFormTypeDOOR, true, {0, 0, 0, 0, 0, 0, 1, 0, 0}},
      {kFormTypeFURN, false, {0, 0, 0, 0, 0, 0, 0, 1, 0}},
      {kFormTypeIDLM, false, {0, 0, 0, 0, 0, 0, 0, 0, 1}},
      {kFormTypeSTAT, false, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
  };
  // Comparing vectors compares their lengths too, so a row of the table needs exactly kKindCount
  // numbers; a new kind means a new column in each row.
  const std::vector<uint32_t> empty(Collection::kKindCount, 0);
  for (const Case& c : cases) {
    // The cast prints the type as a number; a uint8_t would be printed as a character.
    SCOPED_TRACE(int(c.baseType));
    Collection collection;
    EXPECT_EQ(Counts(collection), empty);
    Reference ref(c.baseType, 0x00012345, c.teleport);
    collection.AddReference(ref.reference);
    collection.AddReference(ref.reference);  // a second add changes nothing
    EXPECT_EQ(Counts(collection), c.counts);
    // Removal has to undo the add in each sub-collection that took the reference, so the weapon
    // must leave the items as well as the weapons.
    collection.RemoveReference(ref.reference);
    EXPECT_EQ(Counts(collection), empty);
  }
}

// Addresses are compared, so the lookup must return the collection's own sub-collection. Doors
// have one, yet their type finds none, because the type alone does not say whether a door is
// counted. Misc items are counted only among the items that several types share.
TEST(LoadedReferenceCollection, OnlyTheTypesWithTheirOwnSubCollectionAreFoundByType) {
  Collection collection;
  EXPECT_EQ(collection.GetCollectionForType(kFormTypeCONT), &collection.GetSubCollection(Collection::kContainers));
  EXPECT_EQ(collection.GetCollectionForType(kFormTypeFURN), &collection.GetSubCollection(Collection::kFurniture));
  EXPECT_EQ(collection.GetCollectionForType(kFormTypeWEAP), &collection.GetSubCollection(Collection::kWeapons));
  EXPECT_EQ(collection.GetCollectionForType(kFormTypeAMMO), &collection.GetSubCollection(Collection::kAmmunition));
  EXPECT_EQ(collection.GetCollectionForType(kFormTypeNPC_), &collection.GetSubCollection(Collection::kNPCs));
  EXPECT_EQ(collection.GetCollectionForType(kFormTypeIDLM), &collection.GetSubCollection(Collection::kIdleMarkers));
  EXPECT_EQ(collection.GetCollectionForType(kFormTypeDOOR), nullptr);
  EXPECT_EQ(collection.GetCollectionForType(kFormTypeMISC), nullptr);
  EXPECT_EQ(collection.GetCollectionForType(kFormTypeSTAT), nullptr);
}

TEST(LoadedReferenceCollection, TheHandleIsTheReferencesOnlyWhileItIsCountedAndTheFirstOneStays) {
  Collection collection;
  const Collection::SubCollection& weapons = collection.GetSubCollection(Collection::kWeapons);
  Reference uncounted(kFormTypeWEAP, 0x100);
  collection.AddReference(uncounted.reference);
  // Starts at 1 so that the 0 read below can only come from the lookup.
  uint32_t handle = 1;
  ASSERT_TRUE(weapons.LookupHandle(0x100, handle));
  EXPECT_EQ(handle, 0u);  // the invalid handle
  // Counted now (the handle table holds it), but the stored entry is kept.
  QXPointerHandle<QRNObjectREFR> later;
  // Asking for a handle is what makes the reference counted; the assertion after it makes sure of
  // that before the second add.
  uncounted.reference->GetHandle(later);
  ASSERT_NE(uncounted.reference->GetRefCount(), 0u);
  collection.AddReference(uncounted.reference);
  ASSERT_TRUE(weapons.LookupHandle(0x100, handle));
  EXPECT_EQ(handle, 0u);
  // The second add neither refreshed the handle nor made another entry.
  EXPECT_EQ(weapons.GetCount(), 1u);

  Reference counted(kFormTypeWEAP, 0x200);
  QXPointerHandle<QRNObjectREFR> own;
  // Here the handle is taken before the first add, the reverse of the case above, so the entry is
  // stored with a valid handle from the start.
  counted.reference->GetHandle(own);
  collection.AddReference(counted.reference);
  ASSERT_TRUE(weapons.LookupHandle(0x200, handle));
  EXPECT_NE(handle, 0u);
  EXPECT_EQ(handle, own.GetValue());
  EXPECT_EQ(weapons.GetCount(), 2u);
  collection.RemoveReference(counted.reference);
  collection.RemoveReference(uncounted.reference);
}

TEST(LoadedReferenceCollection, TheStampFollowsTheTimerOnlyWhenAnEntryChanges) {
  FrameTimer& timer = GetFrameTimer();
  // Moves the timer relative to its present offset, so the test does not depend on where it stood
  // before.
  timer.Update(timer.GetTimeOffsetMs() + 5000);
  Collection collection;
  const Collection::SubCollection& items = collection.GetSubCollection(Collection::kInventoryItems);
  const Collection::SubCollection& weapons = collection.GetSubCollection(Collection::kWeapons);
  Reference weapon(kFormTypeWEAP, 0x300);
  Reference absent(kFormTypeWEAP, 0x301);
  collection.AddReference(weapon.reference);
  const uint32_t added = timer.GetCurrentTimeMs();
  EXPECT_EQ(weapons.GetStamp(), added);
  EXPECT_EQ(items.GetStamp(), added);
  // Removing a reference that is not there changes neither count nor stamp.
  timer.Update(timer.GetTimeOffsetMs() + 6000);
  // Without a different time the unchanged stamp checked next would prove nothing.
  ASSERT_NE(timer.GetCurrentTimeMs(), added);
  // Same type but another form ID: the removal looks in the very sub-collections that hold the
  // weapon and finds no entry.
  collection.RemoveReference(absent.reference);
  EXPECT_EQ(weapons.GetStamp(), added);
  EXPECT_EQ(weapons.GetCount(), 1u);
  // Removing the weapon lowers both counts and stamps both.
  collection.RemoveReference(weapon.reference);
  EXPECT_EQ(weapons.GetCount(), 0u);
  EXPECT_EQ(items.GetCount(), 0u);
  EXPECT_EQ(weapons.GetStamp(), timer.GetCurrentTimeMs());
  EXPECT_EQ(items.GetStamp(), timer.GetCurrentTimeMs());
  // Nothing was put in or taken out here, so the stamp still has its initial 0 although the timer
  // moved twice.
  EXPECT_EQ(collection.GetSubCollection(Collection::kSpare).GetStamp(), 0u);
}

TEST(LoadedReferenceCollection, TwoThreadsAddAndRemoveTheirOwnReferencesWithoutLosingCounts) {
  Collection collection;
  constexpr uint32_t kPerThread = 300;
  // All references are made on this thread before the workers start, so the workers share just the
  // collection and read this vector without changing it.
  std::vector<std::unique_ptr<Reference>> references;
  for (uint32_t i = 0; i < 2 * kPerThread; ++i) {
    // Even indices are weapons and odd ones containers; the form ID is 0x1000 plus the index.
    references.push_back(std::make_unique<Reference>(i % 2 == 0 ? kFormTypeWEAP : kFormTypeCONT, 0x1000 + i));
  }
  // Starting at 0 or 1, a worker adds every second index, 300 references, then removes every
  // fourth, 150 of them. That leaves 150, which is kPerThread / 2.
  auto work = [&](uint32_t first) {
    for (uint32_t i = first; i < 2 * kPerThread; i += 2) collection.AddReference(references[i]->reference);
    for (uint32_t i = first; i < 2 * kPerThread; i += 4) collection.RemoveReference(references[i]->reference);
  };
  // Thread 0 takes the weapons (two sub-collections), thread 1 the containers;
  // both go through the shared inventory-item and table code.
  std::thread weapons(work, 0u);
  std::thread containers(work, 1u);
  // Both workers must be done before the counts are read, and before the vector and the collection
  // go out of scope.
  weapons.join();
  containers.join();
  EXPECT_EQ(collection.GetSubCollection(Collection::kWeapons).GetCount(), kPerThread / 2);
  // Equal to the weapons alone, since a container is not counted as an item.
  EXPECT_EQ(collection.GetSubCollection(Collection::kInventoryItems).GetCount(), kPerThread / 2);
  EXPECT_EQ(collection.GetSubCollection(Collection::kContainers).GetCount(), kPerThread / 2);
  uint32_t handle = 0;
  // Index 0 was removed by the step of four; index 2, with the ID 0x1002, lies between two removed
  // ones and stays.
  EXPECT_FALSE(collection.GetSubCollection(Collection::kWeapons).LookupHandle(0x1000, handle));
  EXPECT_TRUE(collection.GetSubCollection(Collection::kWeapons).LookupHandle(0x1002, handle));
}

TEST(LoadedReferenceCollection, AttachedCellsKeepTheProcessCollectionCurrent) {
  Collection::Startup();
  Collection* loaded = Collection::GetSingleton();
  ASSERT_NE(loaded, nullptr);
  Collection::Startup();  // once: the instance stays
  EXPECT_EQ(Collection::GetSingleton(), loaded);
  const Collection::SubCollection& containers = loaded->GetSubCollection(Collection::kContainers);
  // The instance belongs to the whole process and may already hold entries, so the checks below
  // compare with this count and not with zero.
  const uint32_t before = containers.GetCount();

  QRNObjectCELL cell;
  cell.SetInterior(true);
  Reference first(kFormTypeCONT, 0x7001);
  Reference second(kFormTypeCONT, 0x7002);
  cell.AddReference(first.reference);
  EXPECT_EQ(containers.GetCount(), before);  // not attached: not indexed
  // Attaching indexes the references that are already in the cell.
  cell.AttachCell(nullptr);
  EXPECT_EQ(containers.GetCount(), before + 1);
  cell.FinishAttach(false);
  cell.AddReference(second.reference);  // added to the attached cell
  EXPECT_EQ(containers.GetCount(), before + 2);
  cell.RemoveReference(first.reference);
  EXPECT_EQ(containers.GetCount(), before + 1);
  // Detaching takes out the entry of the second reference, though the reference itself stays in
  // the cell.
  cell.DetachCell(false);
  EXPECT_EQ(containers.GetCount(), before);
  // The cell is declared first and so destroyed last; the reference must leave it before its own
  // destructor releases it.
  cell.RemoveReference(second.reference);
}
