#pragma once
// VLTFootIkRaycastInterfaceDB: the graphs whose feet the behaviour kit's foot
// IK places, each tied to the placed reference that owns it, so that its ground
// casts go into that reference's physics world with the reference's collision
// group. References register their graphs when they get a graph manager and
// unregister them when they lose it. Entries are keyed by the graph's kit
// character (the graph itself while it has none). Each graph that casts gets
// a CachedRaycastData from blocks of 50 that never move (the kit's jobs cast
// through an entry without the lock while another graph may take a new one);
// all in use, another block is added with a warning. Created at start-up and
// destroyed at shutdown (InitAnimationSystem); a recursive lock guards the
// table, so any thread may call it.

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "QXAnimation/QXIFootIkRaycastInterfaceDB.h"
#include "QXCore/QXSpinLock.h"
#include "QXCore/QXTHashMap.h"
#include "QXCore/QXTSingleton.h"

class QXhkbAnimationGraph;
class phxWorld;

// The foot IK casts of one graph: into its reference's world, on layer 43
// with the reference's collision group.
class CachedRaycastData : public hkaRaycastInterface {
 public:
  // The filter argument is ignored: the cast uses the entry's own.
  bool castRay(const hkVector4& from, const hkVector4& to, uint32_t filterInfo, float& hitFraction,
               hkVector4& normal) override;
  // A ray in world units; true with the hit fraction and the unit normal of
  // a hit whose normal points up.
  bool castRay(const hkVector4& from, const hkVector4& to, float& hitFraction, hkVector4& normal) override;
  // Takes the reference's world and group again (none when it has gone).
  void Refresh(uint32_t referenceHandle);
  // Back to a new entry's state.
  void Reset(bool free);

  uint32_t m_reference = 0;
  void* m_castCaches[2] = {nullptr, nullptr};  // always null
  phxWorld* m_world = nullptr;
  uint32_t m_group = 0;
  bool m_useWorld = true;
  bool m_refreshing = true;
  bool m_free = true;
  bool m_hadHit = false;  // sticky once a cast hit
};

class VLTFootIkRaycastInterfaceDB : public QXIFootIkRaycastInterfaceDB,
                                    public QXTSingletonSDM<VLTFootIkRaycastInterfaceDB> {
 public:
  static constexpr uint32_t kBlockSize = 50;

  // Adds graph under the owner's reference handle (a raw handle value) unless it is registered.
  void RegisterGraph(const QXhkbAnimationGraph* graph, uint32_t referenceHandle);
  // Removes graph and frees its entry; nothing when it is not registered.
  void UnregisterGraph(const QXhkbAnimationGraph* graph);
  bool IsRegistered(const QXhkbAnimationGraph* graph);
  // The handle the graph is registered under; false when it is not.
  bool GetReferenceHandle(const QXhkbAnimationGraph* graph, uint32_t& handle);
  uint32_t GetGraphCount();
  // The key of a graph: its kit character, or the graph while it has none.
  static const void* KeyOf(const QXhkbAnimationGraph* graph);

  // The key's entry, assigned (and refreshed) on its first request; null
  // when the key is not registered.
  hkaRaycastInterface* GetRaycastInterface(const void* key) override;
  float GetFootIkFactor() override { return 1.0f; }
  // Entries made so far (a multiple of 50) and the one at index.
  uint32_t GetCasterCount();
  CachedRaycastData* GetCaster(uint32_t index);

 private:
  friend struct QXTSingletonSDMOpStaticBuffer<VLTFootIkRaycastInterfaceDB>;
  VLTFootIkRaycastInterfaceDB();
  ~VLTFootIkRaycastInterfaceDB() override = default;
  void AddBlock();

  // A graph's entry: its reference's handle and the index of the cast data
  // assigned to it (-1 until the foot IK first asks for one).
  struct Entry {
    uint32_t m_referenceHandle = 0;
    int32_t m_slot = -1;
  };
  QXTHashMap<const void*, Entry> m_graphs;
  std::vector<std::unique_ptr<std::array<CachedRaycastData, kBlockSize>>> m_casters;
  QXSpinLock m_lock;
};
