#pragma once
// phxConstraint: the base of the constraint wrappers, counted. It holds one
// kit constraint instance (hkpConstraintInstance) joining the kit bodies of
// two rigid-body wrappers; its construction info (phxConstraintCinfo, one
// subclass per kind) exists while the constraint is loaded, saved, cloned or
// described. Body A lists the constraint among its linked objects, which
// follow it into and out of worlds. The kit instance is built once the
// whole model is linked (the bodies' kit bodies exist by then).

#include <atomic>
#include <cstdint>

#include "QXHavok/phxConstraintCinfo.h"
#include "QXHavok/phxSerializable.h"

class hkpConstraintInstance;
class hkpConstraintMotor;
class hkpEntity;
class phxRigidBody;
class phxWorld;

class phxConstraint : public phxSerializable {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  ~phxConstraint() override;
  phxConstraint(const phxConstraint&) = delete;
  phxConstraint& operator=(const phxConstraint&) = delete;
  // Live constraint wrappers, for the memory and leak reports.
  static uint32_t GetLiveCount() { return ms_liveCount.load(); }
  static const char* const kBadCinfoMessage;

  hkpConstraintInstance* GetConstraintInstance() const;
  // The instance's entities (null without an instance).
  hkpEntity* GetEntityA() const;
  hkpEntity* GetEntityB() const;
  // The rigid-body wrapper of entity A for 'A' or 'a', of entity B for any
  // other letter, or null.
  phxRigidBody* GetBody(char side) const;

  // The info, built from the instance when there is none (built says so).
  phxConstraintCinfo* GetConstraintCinfo(bool& built) { return static_cast<phxConstraintCinfo*>(GetCinfo(built)); }

  NiObject* CreateClone(NiCloningProcess& process) override;
  void LinkObject(NiStream& stream) override;
  void PostLinkObject(NiStream& stream) override;
  bool RegisterStreamables(NiStream& stream) override;
  bool IsEqual(NiObject* other) override;
  void GetViewerStrings(NiViewerStringsArray* strings) override;
  void AdjustReferenceCount(bool add) override;
  void FreeCinfo(bool free) override;
  uint32_t LoadCinfo(NiStream& stream) override;
  void SaveCinfo(NiStream& stream, void* cinfo) override;
  void CreateHavokObject(void* cinfo) override;
  void* GetCinfo(bool& created) override;
  // Leaves the kit world it is in (then UpdateEntityB (false)); whether it was in one.
  bool RemoveFromWorld() override;
  // Moves the constraint into world (null: out of any): false without a kit
  // constraint, without a world or when it is in world already.
  bool SetWorld(phxWorld* world);
  // Entity B as the constraint enters (adding) or leaves world: a second body
  // not yet in a world takes body A's collision group (its upper 16 bits) and,
  // unless the world collects a batch, enters the world first (kit warning
  // 0x234F24FC and a second try when it stays out unqueued); without one the
  // constraint holds to the world's fixed body (true), given back on leaving.
  bool UpdateEntityB(phxWorld* world, bool adding);
  // Enables or disables the joint (kept for when it enters a world); false
  // without a kit constraint.
  bool SetEnabled(bool enable);
  // Whether the kit constraint is in a world.
  bool IsInWorld() const;
  // Holds instance (counted) in place of the current kit constraint, which
  // leaves its world first; the instance's user data becomes this wrapper.
  void ReplaceConstraintInstance(hkpConstraintInstance* instance);
  // The memory context of constraint work.
  static constexpr int kConstraintMemoryContext = 47;

  // Copies this constraint into clone: the data rebuilt at the process's
  // scale (when not 1), entity A replaced by its clone (or kept), entity B by
  // its clone (or a new clone of its wrapper), then clone's kit instance.
  void CopyToClone(phxConstraint* clone, NiCloningProcess& process);

  // A motor block: the type byte, then for types 1 to 3 the motor's fields.
  // LoadMotor answers the motor with one reference for the caller, or null.
  static hkpConstraintMotor* LoadMotor(NiStream& stream);
  static void SaveMotor(const hkpConstraintMotor* motor, NiStream& stream);

 protected:
  phxConstraint();
  // A new info of the kind in the calling thread's scrap memory, with the defaults.
  virtual phxConstraintCinfo* NewCinfo() const = 0;
  // A new empty wrapper of the same class.
  virtual phxConstraint* NewWrapper() const = 0;
  template <class Info>
  static phxConstraintCinfo* MakeScrapCinfo() {
    void* memory = AllocateCinfo(sizeof(Info));
    return memory != nullptr ? new (memory) Info() : nullptr;
  }

 private:
  static std::atomic<uint32_t> ms_liveCount;
  // The body wrappers the link resolved, until the kit instance is built.
  phxRigidBody* m_linkedA = nullptr;
  phxRigidBody* m_linkedB = nullptr;
  uint32_t m_linkIdCount = 0;
};

using phxConstraintPtr = NiPointer<phxConstraint>;
