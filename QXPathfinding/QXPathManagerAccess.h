#pragma once
// QXPathManagerAccess: where the engine finds the path manager: null until
// start-up stores one, and a switch that keeps every build on the caller's
// thread. Made on first use, destroyed at exit (destroying the manager it
// still holds).

#include <atomic>

class QXPathManager;

class QXPathManagerAccess {
 public:
  static QXPathManagerAccess& Get();
  ~QXPathManagerAccess();

  QXPathManager* GetPathManager() const { return m_pathManager.load(std::memory_order_acquire); }
  // Takes ownership of manager; the previous one is destroyed.
  void SetPathManager(QXPathManager* manager);
  // Destroys the held manager (before the tasklet manager goes).
  void DestroyPathManager() { SetPathManager(nullptr); }
  bool IsSynchronousOnly() const { return m_synchronousOnly; }
  void SetSynchronousOnly(bool synchronousOnly) { m_synchronousOnly = synchronousOnly; }

 private:
  QXPathManagerAccess() = default;
  std::atomic<QXPathManager*> m_pathManager{nullptr};
  std::atomic<bool> m_synchronousOnly{false};
};
