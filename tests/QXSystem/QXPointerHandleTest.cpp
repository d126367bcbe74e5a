#include "QXSystem/QXPointerHandle.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "QXCore/IAssertionHandler.h"
#include "QXSystem/QXIntrusiveRefCounted.h"

namespace {

class Target : public QXHandleRefObject {
 public:
  explicit Target(int* deaths = nullptr) : m_deaths(deaths) {}
  ~Target() override {
    if (m_deaths != nullptr) {
      ++*m_deaths;
    }
  }

 private:
  int* m_deaths;
};

using Handle = QXPointerHandle<Target>;
using Interface = QXPointerHandleManagerInterface<Target>;

class WarningCollector : public IAssertionHandler {
 public:
  WarningCollector() : m_previous(InstallAssertionHandler(this)) {}
  ~WarningCollector() override {
    RemoveAssertionHandler(this);
    if (m_previous != nullptr) {
      InstallAssertionHandler(m_previous);
    }
  }
  int Warning(const char* text) override {
    m_warnings.push_back(text);
    return 0;
  }
  std::vector<std::string> m_warnings;

 private:
  IAssertionHandler* m_previous;
};

// Every test starts from a freshly built table (all entries free).
class QXPointerHandleTest : public ::testing::Test {
 protected:
  void SetUp() override { QXPointerHandleManager::Initialize(); }
};

}  // namespace

TEST_F(QXPointerHandleTest, TheFirstHandleUsesEntryZeroWithAgeOneAndIsMadeOnce) {
  Target* target = new Target();
  QXHandleRefPointer<Target> holder(target);
  Handle first;
  Interface::CreateHandle(first, target);
  EXPECT_EQ(first.GetValue(), 0x00100000u);
  Handle second;
  Interface::CreateHandle(second, target);
  EXPECT_EQ(second.GetValue(), first.GetValue());
  EXPECT_EQ(QXPointerHandleManager::GetFreeListHead(), 1u);
  EXPECT_EQ(target->GetRefCount(), 2u);  // the holder and the table
  Interface::DestroyHandle(first);
}

TEST_F(QXPointerHandleTest, AStaleHandleResolvesToNullAndGetClearsIt) {
  int deaths = 0;
  Target* target = new Target(&deaths);
  Handle handle;
  Interface::CreateHandle(handle, target);
  QXHandleRefPointer<Target> resolved;
  EXPECT_TRUE(Interface::GetSmartPointer(handle, resolved));
  EXPECT_EQ(resolved.Get(), target);
  resolved.Release();
  Handle copy = handle;
  Handle lookupCopy = handle;
  Interface::DestroyHandle(handle);  // the table held the last count
  EXPECT_EQ(deaths, 1);
  resolved = nullptr;
  EXPECT_FALSE(Interface::LookupSmartPointer(lookupCopy, resolved));
  EXPECT_EQ(lookupCopy.GetValue(), handle.GetValue());
  EXPECT_FALSE(Interface::GetSmartPointer(copy, resolved));
  EXPECT_EQ(copy.GetValue(), 0u);
  EXPECT_EQ(resolved.Get(), nullptr);
  EXPECT_EQ(MakeReferencePointerFromConstHandle(lookupCopy).Get(), nullptr);
}

TEST_F(QXPointerHandleTest, TheTableKeepsAnObjectAliveUntilItsHandleIsDestroyed) {
  int deaths = 0;
  Handle handle;
  {
    QXHandleRefPointer<Target> holder(new Target(&deaths));
    Interface::CreateHandle(handle, holder.Get());
  }
  EXPECT_EQ(deaths, 0);
  EXPECT_EQ(MakeReferencePointerFromHandle(handle)->GetRefCount(), 2u);
  Handle stale = handle;
  Interface::DestroyHandleAndClear(handle);
  EXPECT_EQ(handle.GetValue(), 0u);
  EXPECT_EQ(deaths, 1);
  // Destroying null or stale handles changes nothing; the clearing form still clears.
  const uint32_t head = QXPointerHandleManager::GetFreeListHead();
  Interface::DestroyHandle(Handle());
  Interface::DestroyHandleAndClear(stale);
  EXPECT_EQ(stale.GetValue(), 0u);
  EXPECT_EQ(QXPointerHandleManager::GetFreeListHead(), head);
}

TEST_F(QXPointerHandleTest, ADestroyedEntryGoesToTheBackOfTheFreeList) {
  Target a, b;
  a.IncRefCount();
  b.IncRefCount();
  Handle ha, hb;
  Interface::CreateHandle(ha, &a);
  Interface::DestroyHandle(ha);
  Interface::CreateHandle(hb, &b);
  EXPECT_EQ(hb.GetIndex(), 1u);
  EXPECT_EQ(QXPointerHandleManager::GetFreeListTail(), 0u);
  Interface::DestroyHandle(hb);
}

TEST_F(QXPointerHandleTest, AgesWrapAfterSixtyFourReusesAndAFullTableGivesTheNullHandle) {
  // Hold all entries but one, so the last one is reused again and again.
  std::unique_ptr<Target[]> targets(new Target[QXPointerHandleManager::kEntryCount]);
  for (uint32_t i = 0; i < QXPointerHandleManager::kEntryCount; ++i) {
    targets[i].IncRefCount();  // our own count: never deleted through the table
  }
  std::vector<uint32_t> held;
  for (uint32_t i = 0; i + 1 < QXPointerHandleManager::kEntryCount; ++i) {
    held.push_back(QXPointerHandleManager::CreateHandle(&targets[i]));
  }
  Target& cycling = targets[QXPointerHandleManager::kEntryCount - 1];
  Handle generations[65];
  for (Handle& generation : generations) {
    Interface::CreateHandle(generation, &cycling);
    Interface::DestroyHandle(generation);
  }
  Handle current;
  Interface::CreateHandle(current, &cycling);
  EXPECT_EQ(current.GetIndex(), QXPointerHandleManager::kIndexMask);
  QXHandleRefPointer<Target> resolved;
  for (int back = 1; back < 64; ++back) {
    EXPECT_FALSE(Interface::LookupSmartPointer(generations[65 - back], resolved)) << back;
  }
  // 64 generations back the age has wrapped: the known weakness of 6 age bits.
  EXPECT_TRUE(Interface::LookupSmartPointer(generations[1], resolved));
  EXPECT_EQ(resolved.Get(), &cycling);
  resolved.Release();
  // Every entry is in use now.
  WarningCollector warnings;
  Target extra;
  extra.IncRefCount();
  Handle none;
  Interface::CreateHandle(none, &extra);
  EXPECT_EQ(none.GetValue(), 0u);
  EXPECT_FALSE(extra.HasHandle());
  ASSERT_EQ(warnings.m_warnings.size(), 1u);
  EXPECT_EQ(warnings.m_warnings[0].rfind("OUT OF HANDLE ARRAY ENTRIES.  Null handle created for pointer ", 0), 0u);
  for (uint32_t value : held) {
    QXPointerHandleManager::DestroyHandle(value);
  }
  Interface::DestroyHandle(current);
  EXPECT_EQ(targets[5].GetRefCount(), 1u);
}

namespace {

class Counted : public QXIntrusiveRefCounted {
 public:
  explicit Counted(int& deaths) : m_deaths(deaths) {}
  ~Counted() override { ++m_deaths; }
  int& m_deaths;
};

}  // namespace

TEST(QXTSmartPointer, CopiesHoldCountsAndTheLastReleaseDeletes) {
  int deaths = 0;
  Counted* object = new Counted(deaths);
  QXTSmartPointer<Counted> first(object);
  {
    QXTSmartPointer<Counted> second = first;
    EXPECT_EQ(object->GetRefCount(), 2u);
    second = object;  // the same object: nothing
    EXPECT_EQ(object->GetRefCount(), 2u);
  }
  EXPECT_EQ(object->GetRefCount(), 1u);
  first = first;
  EXPECT_EQ(deaths, 0);
  first.Release();
  EXPECT_EQ(deaths, 1);
  EXPECT_EQ(first.Get(), nullptr);
}

// Initialising the table again after handles were made and destroyed gives
// back every entry free, linked to the next, with age 0.
TEST_F(QXPointerHandleTest, InitialisingAfterUseGivesBackAFreshTable) {
  std::vector<QXHandleRefPointer<Target>> holders;
  std::vector<Handle> handles(3);
  for (Handle& handle : handles) {
    holders.emplace_back(new Target());
    Interface::CreateHandle(handle, holders.back().Get());
  }
  Interface::DestroyHandle(handles[1]);  // entry 1 goes to the back of the free list
  EXPECT_EQ(QXPointerHandleManager::GetFreeListTail(), 1u);
  Interface::DestroyHandle(handles[0]);
  Interface::DestroyHandle(handles[2]);
  QXPointerHandleManager::Initialize();
  for (uint32_t index : {0u, 1u, 2u, 3u, QXPointerHandleManager::kEntryCount - 2}) {
    EXPECT_EQ(QXPointerHandleManager::GetEntryWord(index), index + 1) << index;
  }
  EXPECT_EQ(QXPointerHandleManager::GetEntryWord(QXPointerHandleManager::kEntryCount - 1),
            QXPointerHandleManager::kEntryCount - 1);
  EXPECT_EQ(QXPointerHandleManager::GetFreeListHead(), 0u);
  Handle again;
  Interface::CreateHandle(again, holders[1].Get());
  EXPECT_EQ(again.GetValue(), 0x00100000u);  // entry 0, age 1, as on a fresh table
  Interface::DestroyHandle(again);
}

namespace {

// Destroys another object's handle from its destructor, as a reference that
// lets go of a linked one does.
class LinkedTarget : public Target {
 public:
  LinkedTarget(int* deaths, Handle* linked) : Target(deaths), m_linked(linked) {}
  ~LinkedTarget() override { Interface::DestroyHandle(*m_linked); }

 private:
  Handle* m_linked;
};

}  // namespace

TEST_F(QXPointerHandleTest, ReleasingAllHandlesFreesTheUsedEntriesInIndexOrderAfterTheFreeOnes) {
  int deaths = 0;
  Handle linkedHandle, kept, middle;
  Target* linked = new Target(&deaths);
  Interface::CreateHandle(linkedHandle, linked);  // entry 0, only the table holds it
  Target held;
  held.IncRefCount();
  Interface::CreateHandle(kept, &held);  // entry 1
  Target gone;
  gone.IncRefCount();
  Interface::CreateHandle(middle, &gone);  // entry 2
  auto* owner = new LinkedTarget(&deaths, &linkedHandle);
  Handle ownerHandle;
  Interface::CreateHandle(ownerHandle, owner);  // entry 3, only the table holds it
  Interface::DestroyHandle(middle);
  ASSERT_EQ(QXPointerHandleManager::GetFreeListTail(), 2u);
  // The visit sees the objects in use, in index order.
  std::vector<QXHandleRefObject*> inUse;
  QXPointerHandleManager::VisitHandles(
      [](QXHandleRefObject* object, void* list) { static_cast<std::vector<QXHandleRefObject*>*>(list)->push_back(object); },
      &inUse);
  EXPECT_EQ(inUse, (std::vector<QXHandleRefObject*>{linked, &held, owner}));

  QXPointerHandleManager::ReleaseAllHandles();
  // The owner's destructor ran after the lock was given back (its handle was already stale).
  EXPECT_EQ(deaths, 2);
  EXPECT_EQ(held.GetRefCount(), 1u);
  EXPECT_FALSE(held.HasHandle());
  // The free list: ... -> 2 (freed before) -> 0 -> 1 -> 3, the last linking to itself.
  EXPECT_EQ(QXPointerHandleManager::GetEntryWord(2) & QXPointerHandleManager::kIndexMask, 0u);
  EXPECT_EQ(QXPointerHandleManager::GetEntryWord(0) & QXPointerHandleManager::kIndexMask, 1u);
  EXPECT_EQ(QXPointerHandleManager::GetEntryWord(1) & QXPointerHandleManager::kIndexMask, 3u);
  EXPECT_EQ(QXPointerHandleManager::GetEntryWord(3) & QXPointerHandleManager::kIndexMask, 3u);
  EXPECT_EQ(QXPointerHandleManager::GetFreeListTail(), 3u);
  for (uint32_t index = 0; index < 4; ++index) {
    EXPECT_EQ(QXPointerHandleManager::GetEntryWord(index) & QXPointerHandleManager::kInUseBit, 0u) << index;
  }
  QXHandleRefPointer<Target> resolved;
  EXPECT_FALSE(Interface::GetSmartPointer(kept, resolved));
  // The release visits nothing afterwards.
  int visited = 0;
  QXPointerHandleManager::VisitHandles([](QXHandleRefObject*, void* count) { ++*static_cast<int*>(count); }, &visited);
  EXPECT_EQ(visited, 0);
}
