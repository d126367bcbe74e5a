#pragma once
// LockFreeQueue: a first-in first-out queue of counted task pointers without
// locks (a linked list with a dummy head node; every change is a
// compare-exchange). Nodes that another thread may still read are freed only
// when no hazard pointer names them, as in LockFreeMap: each thread has its
// own interface (two hazard entries and a retired list), created on first
// use and given back when it ends; at most max-threads threads may use one queue at one time.

#include "QXMain/InterfacedClass.h"
#include "QXMain/QXTask.h"
#include "QXMain/ThreadSpecificInterfaceManager.h"

#include <cstdint>

class LockFreeQueue : public InterfacedClass {
 public:
  struct Node {
    QXTask* m_value;  // the queued reference; the dummy head holds none
    Node* m_next;
    Node* m_retiredLink;
  };
  struct Interface {
    Node** m_hazards;  // two entries of the queue's hazard array
    Node* m_retired;
    uint32_t m_retiredCount;
  };

  LockFreeQueue(uint32_t maxThreads, uint32_t retireThreshold);
  // Releases the tasks still queued and frees every node and interface. No
  // other thread may use the queue.
  ~LockFreeQueue() override;

  void* CreateInterface(uint32_t threadIndex) override;

  // Appends task (the queue takes a reference). False only past the thread limit.
  bool Push(QXTask* task);
  // Takes the oldest task (its queued reference moves to out); false when empty.
  bool Pop(QXTaskPtr& out);
  // Pops and releases everything.
  void Clear();

 private:
  Interface* GetThreadInterface() { return static_cast<Interface*>(m_interfaces->GetInterface(this)); }
  void Retire(Interface* self, Node* node);
  void Scan(Interface* self);
  Node* AllocateNode(QXTask* value);
  void FreeNode(Node* node);

  uint32_t m_maxThreads;
  uint32_t m_retireThreshold;
  Node** m_hazards;
  Node* m_head;
  Node* m_tail;
  ThreadSpecificInterfaceManager* m_interfaces;
};
