#pragma once
// phxConstraintChain: the base of the constraint wrappers that join a whole
// list of bodies with one kit chain (hkpConstraintChainInstance). It adds
// the chained bodies to phxConstraint: their links in the model file (read
// before the common part), their admission to the physics world and the
// kit chain's creation. A chained link that names no rigid body leaves the
// chain without a kit chain (a warning names the file and the block):
// skipping a body would join every later pivot pair to the wrong bodies.
// The record is then kept, so a save writes back what was read.

#include <vector>

#include "QXHavok/phxConstraint.h"

class hkpConstraintChainInstance;

// The chain part of a chain's info: the chained bodies in chain order.
class phxConstraintChainCinfo : public phxConstraintCinfo {
 public:
  // The chained count and (weak) links, then the common part.
  void Load(NiStream& stream) override;
  // The chained count, each chained body's wrapper link (null without one), then the common part.
  void Save(NiStream& stream) override;

  std::vector<hkpEntity*> m_chainedEntities;
  // The chained links the last Load read.
  uint32_t m_chainedLinkCount = 0;
};

class phxConstraintChain : public phxConstraint {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  static const char* const kMissingLinkWarning;
  static const char* const kBodiesNotInWorldWarning;
  static constexpr int32_t kBodiesNotInWorldWarningId = 0x234F24FC;
  // The user-data word of every chain's kit action: never a wrapper.
  static const uintptr_t kChainActionMarker;

  hkpConstraintChainInstance* GetChainInstance() const;
  // The kit chain's bodies (empty without one).
  std::vector<hkpEntity*> GetChainedEntities() const;

  void LinkObject(NiStream& stream) override;
  void PostLinkObject(NiStream& stream) override;
  bool RegisterStreamables(NiStream& stream) override;
  bool IsEqual(NiObject* other) override;
  void CreateHavokObject(void* cinfo) override;
  void* GetCinfo(bool& created) override;
  NiObject* CreateClone(NiCloningProcess& process) override;
  // Null: out of any world. Into world from another (or none): the chained
  // bodies first (UpdateChainedEntitiesInWorld), then the kit chain.
  // Nothing without a kit chain.
  void MoveToWorld(phxWorld* world);
  // Out of its world (when that world has a wrapper); whether it was in one.
  bool RemoveFromWorld() override;
  // Adding: each chained body's wrapper not in a world takes body A's upper
  // 16 filter bits and, unless world batches adds, moves in (warning and a
  // second add when it is still out and carries neither flag 0x10 nor
  // 0x20); a chained body without a wrapper holds the chain to the fixed
  // body (true). Under the world's write lock.
  virtual bool UpdateChainedEntitiesInWorld(phxWorld* world, bool adding);

 protected:
  phxConstraintChain() = default;
  // A chain kept without a kit chain: the clone gets its own copy of the
  // record (bodies mapped to their clones) and is kept the same way.
  NiObject* CloneKeptRecord(NiCloningProcess& process);

 private:
  // The chained wrappers the link resolved (null for a link to no body),
  // until the kit chain is built.
  std::vector<NiObject*> m_linkedChain;
  bool m_chainLinkMissing = false;
};
