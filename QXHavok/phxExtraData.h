#pragma once
// phxExtraData: extra data that attaches a list of physics wrappers
// (constraints, bodies, any phxSerializable) to a scene node, so they load,
// link, save and clone with the node. A new one is named "HKE"; the
// stream's factory clears the name (the block's own name replaces it).
// Block: the extra data's name, a u32 count, that many link ids. A link to
// nothing is left out, so a save can write fewer than were read.

#include <vector>

#include "Platform/Gamebryo/NiExtraData.h"
#include "Platform/Gamebryo/NiPointer.h"
#include "QXHavok/phxSerializable.h"

class phxExtraData : public NiExtraData {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  static const char* const kDefaultName;
  static constexpr int kMemoryContext = 59;
  phxExtraData();
  ~phxExtraData() override;
  // The stream's factory: an empty name.
  static NiObject* CreateObject();

  uint32_t GetObjectCount() const { return uint32_t(m_objects.size()); }
  phxSerializable* GetObjectAt(uint32_t index) const { return m_objects[index]; }
  // Appends a wrapper (null is ignored).
  void AddObject(phxSerializable* object);

  void LoadBinary(NiStream& stream) override;
  void LinkObject(NiStream& stream) override;
  bool RegisterStreamables(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  void GetViewerStrings(NiViewerStringsArray* strings) override;
  // A new extra data holding the clones of the listed wrappers (their
  // clones already made in this process, or new ones).
  NiObject* CreateClone(NiCloningProcess& process) override;

 private:
  std::vector<NiPointer<phxSerializable>> m_objects;
  uint32_t m_linkCount = 0;
};
