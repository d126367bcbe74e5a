#pragma once
// Lets a test make a movement manager of its own: the program's (a base of
// the pathing object every test program makes at start-up) steps aside for
// the scope and is registered again at its end. Declare it before the
// test's own manager so that one is gone first.

#include "QXPathfinding/MovementManager.h"

class OwnMovementManagerScope {
 public:
  OwnMovementManagerScope() : m_saved(Slot::Instance()) { Slot::Instance() = nullptr; }
  ~OwnMovementManagerScope() { Slot::Instance() = m_saved; }
  OwnMovementManagerScope(const OwnMovementManagerScope&) = delete;
  OwnMovementManagerScope& operator=(const OwnMovementManagerScope&) = delete;

 private:
  // Never made: it only reaches the registered instance.
  struct Slot : QXTSingletonExplicit<MovementManager> {
    Slot() = delete;
    static QXTSingletonExplicit<MovementManager>*& Instance() { return s_instance; }
  };

  QXTSingletonExplicit<MovementManager>* m_saved;
};
