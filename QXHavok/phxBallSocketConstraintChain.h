#pragma once
// phxBallSocketConstraintChain: a constraint chain whose every link is a
// ball-and-socket joint (hkpBallSocketChainData). Its block: the pivots as
// a vector array (u32 count, twice the links; per link the pivot in the
// first body's space, then in the second's), damping, tau, cfm and
// maxErrorDistance (f32), the chained body count and links, then the
// common part of every constraint (entity count 2, body A and B, priority).

#include "Platform/Havok/hkpConstraintChainInstance.h"
#include "QXHavok/phxConstraintChain.h"

class phxBallSocketConstraintChainCinfo : public phxConstraintChainCinfo {
 public:
  // A new default chain data (null target) with the pivots copied, scaled
  // by the clone's scale when it is not 1; tau, damping, cfm and
  // maxErrorDistance keep the kit's defaults.
  void CloneData(hkpConstraintData* target, const NiCloningProcess& cloning) override;
  void Load(NiStream& stream) override;
  void Save(NiStream& stream) override;
  uint32_t EnsureData() override;
  hkpBallSocketChainData* Data() const { return static_cast<hkpBallSocketChainData*>(m_data); }
};

class phxBallSocketConstraintChain : public phxConstraintChain {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  phxBallSocketConstraintChain() = default;
  static NiObject* CreateObject() { return new phxBallSocketConstraintChain(); }

 protected:
  phxConstraintCinfo* NewCinfo() const override { return MakeScrapCinfo<phxBallSocketConstraintChainCinfo>(); }
  phxConstraint* NewWrapper() const override { return new phxBallSocketConstraintChain(); }
};
