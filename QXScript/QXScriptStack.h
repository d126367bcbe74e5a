#pragma once
// QXScriptStack: a script stack, here only as the counted holder of the
// objects it runs on (a stack that holds an object's lock keeps a reference
// on itself there). Its frames, pages and running state come with the
// interpreter. The count is interlocked; the last Release deletes it.

#include <cstdint>

class QXScriptStack {
 public:
  QXScriptStack() = default;
  QXScriptStack(const QXScriptStack&) = delete;
  QXScriptStack& operator=(const QXScriptStack&) = delete;
  // Reports "Bad refcount" when references remain.
  virtual ~QXScriptStack();

  void AddRef();
  // A count already 0 is reported ("Bad refcount") and nothing changes.
  void Release();
  uint32_t GetRefCount() const { return __atomic_load_n(&m_refCount, __ATOMIC_SEQ_CST); }
  uint32_t* GetRefCountWord() { return &m_refCount; }

 private:
  uint32_t m_refCount = 0;
};
