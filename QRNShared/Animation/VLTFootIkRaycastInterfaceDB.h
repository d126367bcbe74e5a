#pragma once
// VLTFootIkRaycastInterfaceDB: the graphs whose feet the behaviour kit's foot
// IK places, each tied to the placed reference that owns it, so that its ground
// casts go into that reference's physics world. References register their
// graphs when they get a graph manager and unregister them when they lose it.
// Created at start-up and destroyed at shutdown (InitAnimationSystem); a
// recursive lock guards the table, so any thread may call it.

#include <cstdint>

#include "QXCore/QXSpinLock.h"
#include "QXCore/QXTHashMap.h"
#include "QXCore/QXTSingleton.h"

class QXhkbAnimationGraph;

class VLTFootIkRaycastInterfaceDB : public QXTSingletonSDM<VLTFootIkRaycastInterfaceDB> {
 public:
  // Adds graph under the owner's reference handle (a raw handle value) unless it is registered.
  void RegisterGraph(const QXhkbAnimationGraph* graph, uint32_t referenceHandle);
  // Removes graph; nothing when it is not registered.
  void UnregisterGraph(const QXhkbAnimationGraph* graph);
  bool IsRegistered(const QXhkbAnimationGraph* graph);
  // The handle the graph is registered under; false when it is not.
  bool GetReferenceHandle(const QXhkbAnimationGraph* graph, uint32_t& handle);
  uint32_t GetGraphCount();

 private:
  friend struct QXTSingletonSDMOpStaticBuffer<VLTFootIkRaycastInterfaceDB>;
  VLTFootIkRaycastInterfaceDB() : m_graphs(50) {}
  ~VLTFootIkRaycastInterfaceDB() = default;

  // A graph's entry: its reference's handle and the index of the cast data
  // assigned to it (-1 until the foot IK first asks for one).
  struct Entry {
    uint32_t m_referenceHandle = 0;
    int32_t m_slot = -1;
  };
  QXTHashMap<const QXhkbAnimationGraph*, Entry> m_graphs;
  QXSpinLock m_lock;
};
