#pragma once
// Memory contexts: every allocation is made in one of 123 numbered contexts
// (0 to 122) that say what the memory is for. The context selects the heap,
// is recorded in every heap block and lets the usage tracker count bytes per
// context. Context 2 is the default: every thread starts in it.

#include <cstdint>

constexpr int kMemoryContextCount = 123;
// Marks an inactive scope.
constexpr int kMemoryContextNone = 123;
constexpr int kMemoryContextDefault = 2;

// A scope on the stack that sets the calling thread's context and restores the
// previous one when it closes. Opened with mayChangeInside false it pins the
// context: scopes opened inside it do nothing. Close on the thread that opened
// it, in reverse order (reported otherwise). Costs no lock.
//
//   MemoryContextTracker scope(45, true, __FILE__, __LINE__);
class MemoryContextTracker {
 public:
  MemoryContextTracker(int context, bool mayChangeInside, const char* sourceFile, int line);
  ~MemoryContextTracker();
  MemoryContextTracker(const MemoryContextTracker&) = delete;
  MemoryContextTracker& operator=(const MemoryContextTracker&) = delete;

  bool IsActive() const { return m_context != kMemoryContextNone; }

 private:
  int m_previousContext;
  int m_threadSlot;
  int m_context;
};

// The calling thread's current context.
int GetThreadMemoryContext();
// The calling thread's slot in the context table, assigned on first call (or
// when the thread first opens a scope) from a process-wide counter (the first
// thread gets 1). Slot 32 is reported once; threads beyond the table keep
// their context in their own thread record.
int GetThreadMemorySlot();
// The context's name for 0 to 122, null for any other number.
const char* GetMemoryContextName(int context);
