#include "QXCore/Memory/MemoryContextTracker.h"

#include "QXCore/IAssertionHandler.h"
#include "QXCore/Memory/MemoryManager.h"
#include "QXCore/Memory/ThreadLocalRecord.h"

#include <atomic>
#include <bit>
#include <cstdint>

namespace {

constexpr const char* kFile = "QXCore\\Memory\\MemoryContextTracker";

std::atomic<int> g_slotCounter{0};
// Table slots given back by threads that have ended (bit i: slot i), taken
// again before the counter hands out a new one, so that threads that come
// and go do not use up the table.
std::atomic<uint32_t> g_freeSlots{0};
// The slot of a thread whose table slot has been given back at its end: it
// keeps its context in its own record, like a thread beyond the table.
constexpr int kEndedThreadSlot = 0x7FFFFFFF;

const char* const kContextNames[kMemoryContextCount] = {
    "Core System", "Core Static Varibles", "Core Unkown", "Core Pools", "Core SPU", "Core Task", "Debug System",
    "Debug Data", "File System", "File Stream", "File Buffer", "File ZIP", "File Database Overhead",
    "File Model Database", "File Texture Database", "File Database 1", "File Database 2", "File Database 3",
    "File Database 4", "File Database 5", "VM System", "VM Tasklet", "VM Object", "VM Types", "VM Bindings",
    "VM Game", "Render System", "Render Shader", "Render Shader System", "Render Shadows", "Render Property",
    "Render Geometry", "Render Accumulator", "Render Imagespace", "Render Grass", "Render Decal", "Render Water",
    "Render Trees", "Render Multi Index", "Render RSX", "Audio System", "Audio Sound", "Audio Voice", "Audio Music",
    "Havok System", "Havok World", "Havok Action", "Havok Constraint", "Havok Rigidbody", "Havok Phantom",
    "Havok Shape", "Havok Controller", "Havok Collection", "Havok Listener", "Havok MOPP", "Havok Behavior",
    "Havok Keyframe", "Havok Pose", "Gamebryo System", "Gamebryo Extra Data", "Gamebryo Animation",
    "Gamebryo Skin", "Gamebryo SceneGraph", "Gamebryo Particles", "Gamebryo Mesh", "Gamebryo Texture",
    "Gamebryo Collision", "User Interface System", "User Interface File", "User Interface Scaleform",
    "User Interface Movie", "Navmesh System", "Navmesh Data", "Navmesh Metadata", "Navmesh Path",
    "Navmesh Obstacle", "Navmesh Movement", "Facegen System", "Facegen Texture", "Facegen Mesh", "Facegen Anim",
    "LOD System", "LOD Land", "LOD Tree", "LOD Objects", "Game System", "Game Misc", "Game Saveload",
    "Game Screenshot", "Game Sky", "Game Hazard", "Game Effects", "Game Explosion", "Game Extra Data",
    "Game Inventory", "Game Map", "MasterFile Data", "Game Forms", "Game Settings", "Game Reference",
    "Game Actor", "Game Player", "Game Cell", "Game World", "Game Terrain", "Game Projectile", "Game Scene Data",
    "Game Quests", "AI High", "AI Middle High", "AI Low", "AI Process", "AI Combat", "AI Dialogue", "Scratch One",
    "Scratch Two", "Scratch Three", "Scratch Four", "Heap ZeroOverhead", "Heap QXSystemPhys", "Heap QXBlockMem",
    "Heap QXTexMem", "Modules",
};

// The context entry of a slot: the manager's table for slots 0 to 31, the
// thread's own record for threads beyond the table.
struct SlotEntry {
  int* m_context;
  bool* m_mayChange;
};

SlotEntry EntryFor(int slot) {
  if (slot >= 0 && slot < MemoryManager::kThreadSlotCount) {
    MemoryManager::ThreadSlot& entry = MemoryManager::GetSingleton().GetThreadSlot(slot);
    return {&entry.m_context, &entry.m_mayChange};
  }
  ThreadLocalRecord& record = ThreadLocalRecord::Get();
  return {&record.m_overflowContext, &record.m_overflowMayChange};
}

// Gives the thread's table slot back when the thread ends: the entry goes
// back to the default context for the next thread that takes the slot.
struct ThreadSlotRelease {
  int m_slot = -1;
  ~ThreadSlotRelease() {
    ThreadLocalRecord& record = ThreadLocalRecord::Get();
    if (m_slot == -1 && record.m_memoryContextSlot == -1) {
      // The slot was given back with the last scope: later exit handlers
      // stay out of the table too.
      record.m_overflowContext = kMemoryContextDefault;
      record.m_overflowMayChange = true;
      record.m_memoryContextSlot = kEndedThreadSlot;
      return;
    }
    if (m_slot <= 0 || m_slot >= MemoryManager::kThreadSlotCount) return;
    // Code that still runs on this thread after this (later thread-exit
    // handlers) keeps the context the thread had.
    MemoryManager::ThreadSlot& entry = MemoryManager::GetSingleton().GetThreadSlot(m_slot);
    record.m_overflowContext = entry.m_context;
    record.m_overflowMayChange = entry.m_mayChange;
    record.m_memoryContextSlot = kEndedThreadSlot;
    entry.m_context = kMemoryContextDefault;
    entry.m_mayChange = true;
    g_freeSlots.fetch_or(uint32_t(1) << m_slot, std::memory_order_release);
    m_slot = -1;
  }
};
thread_local ThreadSlotRelease t_threadSlotRelease;

// Active scopes open on this thread. When the last one closes the thread is
// back in the default context and gives its table slot back, so that a
// thread holds a slot only while it works inside a scope: threads that live
// long but idle (build workers between builds) do not use up the table.
thread_local int t_openScopes = 0;

void GiveBackThreadSlot() {
  ThreadLocalRecord& record = ThreadLocalRecord::Get();
  const int slot = record.m_memoryContextSlot;
  if (slot <= 0 || slot >= MemoryManager::kThreadSlotCount || t_threadSlotRelease.m_slot != slot) return;
  MemoryManager::ThreadSlot& entry = MemoryManager::GetSingleton().GetThreadSlot(slot);
  entry.m_context = kMemoryContextDefault;
  entry.m_mayChange = true;
  record.m_memoryContextSlot = -1;
  t_threadSlotRelease.m_slot = -1;
  g_freeSlots.fetch_or(uint32_t(1) << slot, std::memory_order_release);
}

// A slot given back by an ended thread, or 0 when there is none.
int TakeFreeSlot() {
  uint32_t free = g_freeSlots.load(std::memory_order_relaxed);
  while (free != 0) {
    const uint32_t bit = free & (~free + 1);
    if (g_freeSlots.compare_exchange_weak(free, free & ~bit, std::memory_order_acquire, std::memory_order_relaxed)) {
      return std::countr_zero(bit);
    }
  }
  return 0;
}

}  // namespace

int GetThreadMemorySlot() {
  ThreadLocalRecord& record = ThreadLocalRecord::Get();
  if (record.m_memoryContextSlot == -1) {
    int slot = TakeFreeSlot();
    if (slot == 0) slot = g_slotCounter.fetch_add(1, std::memory_order_relaxed) + 1;
    record.m_memoryContextSlot = slot;
    if (slot < MemoryManager::kThreadSlotCount) {
      t_threadSlotRelease.m_slot = slot;
    } else if (slot == MemoryManager::kThreadSlotCount) {
      // Threads beyond the table keep their context in their own record;
      // the first of them is reported.
      ReportAssertionFailure(kFile, __LINE__, "Too many threads for the memory context table");
    }
  }
  return record.m_memoryContextSlot;
}

int GetThreadMemoryContext() {
  const int slot = ThreadLocalRecord::Get().m_memoryContextSlot;
  if (slot > 0 && slot < MemoryManager::kThreadSlotCount) return MemoryManager::GetSingleton().GetThreadSlot(slot).m_context;
  // A thread that never opened a scope is in the default context; it takes a
  // slot only when it first opens one, so threads that never change their
  // context do not use up the table.
  if (slot == -1) return kMemoryContextDefault;
  return *EntryFor(slot).m_context;
}

const char* GetMemoryContextName(int context) {
  return context >= 0 && context < kMemoryContextCount ? kContextNames[context] : nullptr;
}

MemoryContextTracker::MemoryContextTracker(int context, bool mayChangeInside, const char*, int) {
  const int slot = GetThreadMemorySlot();
  SlotEntry entry = EntryFor(slot);
  if (*entry.m_mayChange) {
    m_threadSlot = slot;
    m_previousContext = *entry.m_context;
    m_context = context;
    *entry.m_context = context;
    *entry.m_mayChange = mayChangeInside;
    ++t_openScopes;
  } else {
    m_threadSlot = slot;
    m_previousContext = kMemoryContextNone;
    m_context = kMemoryContextNone;
  }
}

MemoryContextTracker::~MemoryContextTracker() {
  if (m_context == kMemoryContextNone) return;
  // The opening thread holds its slot while the scope is open; a thread
  // without a slot (it takes none here) or with another one is not it.
  const int closingSlot = ThreadLocalRecord::Get().m_memoryContextSlot;
  if (closingSlot != m_threadSlot) {
    ReportAssertionFailure(kFile, __LINE__, "Memory context scope closed on another thread");
  }
  // Restore into the slot that opened the scope; a foreign overflow slot
  // cannot be reached from here, so it is left alone.
  if (m_threadSlot >= MemoryManager::kThreadSlotCount && closingSlot != m_threadSlot) {
    m_context = kMemoryContextNone;
    return;
  }
  SlotEntry entry = EntryFor(m_threadSlot);
  if (*entry.m_context != m_context) {
    ReportAssertionFailure(kFile, __LINE__, "Memory context scopes closed out of order");
  }
  *entry.m_context = m_previousContext;
  *entry.m_mayChange = true;
  m_context = kMemoryContextNone;
  if (closingSlot == m_threadSlot && t_openScopes > 0 && --t_openScopes == 0) {
    GiveBackThreadSlot();
  }
}
