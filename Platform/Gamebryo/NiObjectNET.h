#pragma once
// NiObjectNET: a named kit object with extra data and a chain of time
// controllers. The name is interned (NiFixedString). The extra data of all
// objects are guarded by one process-wide read-write lock; each object keeps
// its items sorted by the address of their interned names, so a name is
// found by binary search and appears at most once.

#include <cstdint>

#include "Platform/Gamebryo/NiFixedString.h"
#include "Platform/Gamebryo/NiObject.h"

class NiExtraData;
class NiTimeController;

class NiObjectNET : public NiObject {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  NiObjectNET* IsObjectNET() override { return this; }

  const NiFixedString& GetName() const { return m_kName; }
  void SetName(const NiFixedString& name) { m_kName = name; }

  // Extra data (any thread; under the process-wide lock).
  // The item with that interned name, or null (also for a null name). No reference is added.
  NiExtraData* FindExtraData(const NiFixedString& name) const;
  // Adds item, taking a reference; false for null or when an item of the same name exists.
  bool AddExtraData(NiExtraData* item);
  // Removes the item of that name; false when there is none.
  bool RemoveExtraData(const NiFixedString& name);
  // Removes the item at index (ignored past the end).
  void RemoveExtraDataAt(uint16_t index);
  void RemoveAllExtraData();
  // Sets the array's capacity (not below its size); false for 0.
  bool SetExtraDataSize(uint16_t capacity);
  uint16_t GetExtraDataSize() const;
  // The item at index, or null.
  NiExtraData* GetExtraDataAt(uint16_t index) const;

  // Controllers: the first of the chain (owned); each controller owns the next.
  NiTimeController* GetControllers() const;
  // Puts controller first in the chain and makes this object its target.
  void PrependController(NiTimeController* controller);
  // Takes controller out of the chain; false when it is not in it.
  bool RemoveController(NiTimeController* controller);
  void RemoveAllControllers();

  void LoadBinary(NiStream& stream) override;
  void LinkObject(NiStream& stream) override;
  void PostLinkObject(NiStream& stream) override;
  bool RegisterStreamables(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  bool IsEqual(NiObject* other) override;
  void GetViewerStrings(NiViewerStringsArray* strings) override;
  void ProcessClone(NiCloningProcess& process) override;

 protected:
  NiObjectNET();
  ~NiObjectNET() override;
  void CopyMembers(NiObjectNET* clone, NiCloningProcess& process);

 private:
  // Index of the item with name, or -1 (caller holds the lock).
  int FindExtraDataIndex(const char* name) const;
  // Takes the item at index out of the array (caller holds the write lock
  // and releases the returned item after unlocking).
  NiExtraData* RemoveExtraDataAtLocked(uint16_t index);

  NiFixedString m_kName;
  NiExtraData** m_ppkExtra = nullptr;
  uint16_t m_usExtraDataSize = 0;
  uint16_t m_usMaxSize = 0;
  NiPointer<NiTimeController> m_spControllers;
};
