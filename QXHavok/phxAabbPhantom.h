#pragma once
// phxAabbPhantom ("phxAabbPhantom" in model files): the wrapper of the kit's
// box phantom (hkpAabbPhantom), an axis-aligned box that answers which
// bodies overlap it. Counted; UI thread.
//
// Block: the world-object block (shape link, the 24-byte record with
// broad-phase type 2), 8 reserved bytes (zero), then the box minimum and
// maximum (4 x f32 each, every word converted in the other byte order): 64
// record bytes.

#include <atomic>

#include "Platform/Havok/hkpAabbPhantom.h"
#include "QXHavok/phxPhantom.h"

struct phxAabbPhantomCinfo : phxWorldObjectCinfo {
  phxAabbPhantomCinfo() { m_broadphaseType = 2; }
  float m_min[4] = {0, 0, 0, 0};
  float m_max[4] = {0, 0, 0, 0};
};

class phxAabbPhantom : public phxPhantom {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  phxAabbPhantom();
  ~phxAabbPhantom() override;
  static NiObject* CreateObject() { return new phxAabbPhantom(); }
  static uint32_t GetLiveCount() { return ms_liveCount.load(); }

  // The kit phantom, or null before the record made it.
  hkpAabbPhantom* GetAabbPhantom() const { return static_cast<hkpAabbPhantom*>(m_havokObject); }

  // The kit phantom's filter word once it exists.
  uint32_t GetCollisionFilterInfo() const override;
  void SetCollisionFilterInfo(uint32_t info) override;
  NiObject* CreateClone(NiCloningProcess& process) override;
  void GetViewerStrings(NiViewerStringsArray* strings) override;
  uint32_t GetCinfoSize() const override { return kPhantomRecordSize + 32; }
  uint32_t LoadCinfo(NiStream& stream) override;
  void SaveCinfo(NiStream& stream, void* cinfo) override;
  void CreateHavokObject(void* cinfo) override;
  // The defaults (an empty box at the origin), filled from the kit phantom when there is one.
  void* GetCinfo(bool& created) override;

 private:
  static std::atomic<uint32_t> ms_liveCount;
};
