#pragma once
// phxAction: the base of the action wrappers, counted. An action is a
// per-step controller the physics kit runs on bodies (hkpAction); the
// wrapper adds it to and removes it from a physics world, links the kit
// action back to itself (the action's user-data word) and reads and writes
// its record. The kit action is built once the whole model is linked (the
// bodies' kit bodies exist by then).
//
// A record starts with the action's header, written as zeros: a u32 user
// data word and the entity slots (u32 each; run-time pointers). The class's
// own fields follow, floats in the stream's byte order.

#include <atomic>
#include <cstdint>

#include "QXHavok/phxSerializable.h"

class hkpAction;
class hkpEntity;
class hkpWorld;
class phxRigidBody;
class phxWorld;

// The header of every action record in memory.
struct phxActionCinfo {
  uint32_t m_userData = 0;
  hkpEntity* m_entityA = nullptr;  // the entity of one-body actions
  hkpEntity* m_entityB = nullptr;
};

class phxAction : public phxSerializable {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  // Leaves its world first.
  ~phxAction() override;
  phxAction(const phxAction&) = delete;
  phxAction& operator=(const phxAction&) = delete;
  static uint32_t GetLiveCount() { return ms_liveCount.load(); }
  static constexpr int kActionMemoryContext = 46;

  hkpAction* GetAction() const;
  // The world's per-update work, with the update's physics time (seconds);
  // the base does nothing.
  virtual void StepAction(float seconds);
  // The kit world of the kit action, or null.
  hkpWorld* GetHavokWorld() const;
  // Without a kit action: false. A null world: out of the world it is in,
  // false. Into world from another (or none), after PrepareToEnter: true.
  // Same world: false.
  virtual bool MoveToWorld(phxWorld* world);
  // Runs just before the kit action is added to world; the base does nothing.
  virtual void PrepareToEnter(phxWorld* world);
  // Out of the world it is in (when that world has a wrapper); whether it was in one.
  bool RemoveFromWorld() override;
  // Sets or clears the kit action's user-data word to this wrapper.
  void AdjustReferenceCount(bool add) override;
  void GetViewerStrings(NiViewerStringsArray* strings) override;

  // The record protocol of the actions: field by field.
  uint32_t LoadCinfo(NiStream& stream) override;
  void SaveCinfo(NiStream& stream, void* cinfo) override;
  void* GetCinfo(bool& created) override;
  void LinkObject(NiStream& stream) override;
  void PostLinkObject(NiStream& stream) override;
  NiObject* CreateClone(NiCloningProcess& process) override;

  // The rigid-body wrapper of a kit entity (its user-data word), or null.
  static phxRigidBody* WrapperOf(const hkpEntity* entity);
  // The kit body of a linked wrapper (null for anything but a rigid body).
  static hkpEntity* KitBodyOf(NiObject* wrapper);

 protected:
  phxAction();
  phxActionCinfo* ActionCinfo() const { return static_cast<phxActionCinfo*>(m_cinfo); }
  // A new record of the class in scrap memory, with the defaults.
  virtual phxActionCinfo* NewCinfo() const = 0;
  // Fills the record from the kit action (there is one).
  virtual void FillCinfo(phxActionCinfo& info) const = 0;
  // The record's fields after the header; swapped: the other byte order.
  virtual void ReadFields(NiStream& stream, phxActionCinfo& info, bool swapped) = 0;
  virtual void WriteFields(NiStream& stream, const phxActionCinfo& info, bool swapped) const = 0;
  // The u32 words of the header (2 for user data and entity, 4 with reserved words).
  virtual uint32_t GetHeaderWords() const = 0;
  // A new empty wrapper of the class, for clones.
  virtual phxAction* NewWrapper() const = 0;
  // Copies a record of the class.
  virtual void CopyRecord(const phxActionCinfo& from, phxActionCinfo& to) const = 0;
  // The clone's record: its entities mapped through the cloning process.
  virtual void MapEntities(phxActionCinfo& info, NiCloningProcess& process) = 0;
  // Sizes what the class scales in a clone made at scale (not 1); the base scales nothing.
  virtual void ScaleRecord(phxActionCinfo& info, float scale) const;
  // The kit world's wrapper, or null.
  static phxWorld* WrapperOfWorld(hkpWorld* world);
  template <class Info>
  static void CopyRecordAs(const phxActionCinfo& from, phxActionCinfo& to) {
    static_cast<Info&>(to) = static_cast<const Info&>(from);
  }
  template <class Info>
  static phxActionCinfo* MakeScrapCinfo() {
    void* memory = AllocateCinfo(sizeof(Info));
    return memory != nullptr ? new (memory) Info() : nullptr;
  }
  // The wrappers the link resolved, until the kit action is built.
  NiObject* m_linkedA = nullptr;
  NiObject* m_linkedB = nullptr;

 private:
  friend class phxWorld;
  static std::atomic<uint32_t> ms_liveCount;
  // The world whose action list names this wrapper (null while none does):
  // the kit may take the action out with its body without telling the
  // world, so the wrapper takes itself off that list when it goes.
  phxWorld* m_listedWorld = nullptr;
};

// Record helpers: count floats in the stream's order, ignored and zero words.
void phxActionReadFloats(NiStream& stream, float* values, uint32_t count, bool swapped);
void phxActionWriteFloats(NiStream& stream, const float* values, uint32_t count, bool swapped);
void phxActionSkip(NiStream& stream, uint32_t bytes);
void phxActionWriteZeros(NiStream& stream, uint32_t bytes);
