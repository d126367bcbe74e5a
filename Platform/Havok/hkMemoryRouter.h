#pragma once
// The kit's per-thread memory: every thread that calls into the kit has a
// memory router of its own (its heap, temporary, solver and stack
// allocators), set up by the memory system for that thread and installed as
// the thread's current router. The heap hands out 16-byte aligned blocks.

#include <atomic>
#include <cstddef>
#include <cstdint>

class hkMemoryAllocator {
 public:
  // size bytes, 16-byte aligned; null for size 0.
  void* blockAlloc(size_t size);
  void blockFree(void* block, size_t size);
  // Blocks handed out and not yet freed.
  int64_t getLiveBlocks() const { return m_live.load(); }

 private:
  std::atomic<int64_t> m_live{0};
};

class hkMemoryRouter {
 public:
  hkMemoryAllocator& heap() { return m_heap; }
  hkMemoryAllocator* temp() const { return m_temp; }
  hkMemoryAllocator* solver() const { return m_solver; }
  void setTemp(hkMemoryAllocator* allocator) { m_temp = allocator; }
  void setSolver(hkMemoryAllocator* allocator) { m_solver = allocator; }
  // The stack allocator: initialised over a slab allocator, released again.
  void initStack(hkMemoryAllocator* slab) { m_stack = slab; }
  void releaseStack() { m_stack = nullptr; }
  bool hasStack() const { return m_stack != nullptr; }

  // The calling thread's router, or null.
  static hkMemoryRouter* getInstancePtr();
  static void replaceInstance(hkMemoryRouter* router);

 private:
  hkMemoryAllocator m_heap;
  hkMemoryAllocator* m_temp = nullptr;
  hkMemoryAllocator* m_solver = nullptr;
  hkMemoryAllocator* m_stack = nullptr;
};

// Sets routers up for threads and shuts them down (any thread; the caller serialises).
class hkMemorySystem {
 public:
  static hkMemorySystem& getInstance();
  void threadInit(hkMemoryRouter& router, const char* name, uint32_t flags);
  void threadQuit(hkMemoryRouter& router, uint32_t flags);
  // Routers set up and not yet shut down.
  int32_t getLiveRouters() const { return m_liveRouters.load(); }
  // Gives back what the calling thread's allocators keep cached. Our heap
  // returns every freed block to the system at once, so nothing is cached
  // and this frees nothing; the answer is the bytes given back (0).
  size_t garbageCollect();

 private:
  std::atomic<int32_t> m_liveRouters{0};
};

// The kit's per-thread state (base system): entered once a thread after its router is installed.
struct hkBaseSystem {
  static void initThread(hkMemoryRouter* router);
  static void quitThread();
};
