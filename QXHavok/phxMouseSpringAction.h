#pragma once
// phxMouseSpringAction: the wrapper of the kit's mouse spring, which pulls a
// point of one rigid body towards a target point (the mouse); the editor
// drags simulated objects with it. A one-body action (phxUnaryAction): its
// block is the body's link id and the 64-byte record:
//   0 u32 user data, 4 u32 entity slot, 8 8 reserved bytes (zeros)
//   16 point on the body (4 x f32, body space), 32 point in the world (4 x f32)
//   48 spring damping (0.5), 52 spring elasticity (0.3), 56 maximum force
//   (250.0), 60 object damping (0.95)
// The body must stay while the spring is in a world. UI thread.

#include "Platform/Gamebryo/NiPoint3.h"
#include "Platform/Havok/hkpMouseSpringAction.h"
#include "QXHavok/phxUnaryAction.h"

class phxWorld;

struct phxMouseSpringActionCinfo : phxActionCinfo {
  float m_pointOnBody[4] = {0, 0, 0, 0};
  float m_pointInWorld[4] = {0, 0, 0, 0};
  float m_springDamping = 0.5f;
  float m_springElasticity = 0.3f;
  float m_maxForce = 250.0f;
  float m_objectDamping = 0.95f;
};

class phxMouseSpringAction : public phxUnaryAction {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  static constexpr uint32_t kCinfoSize = 64;
  // Empty, for the model stream and clones.
  phxMouseSpringAction() = default;
  // Builds the kit spring from info at once (the world's mouse spring).
  explicit phxMouseSpringAction(const phxMouseSpringActionCinfo& info);
  static NiObject* CreateObject() { return new phxMouseSpringAction(); }

  hkpMouseSpringAction* GetAction() const { return static_cast<hkpMouseSpringAction*>(phxAction::GetAction()); }
  // Moves the spring into world (null: out of the one it is in).
  void SetWorld(phxWorld* world) { MoveToWorld(world); }
  phxWorld* GetWorld() const { return WrapperOfWorld(GetHavokWorld()); }
  // The target in world units; the body is woken when it moved by more than 0.001 on any axis.
  void SetMousePosition(const NiPoint3& worldPoint);

  uint32_t GetCinfoSize() const override { return kCinfoSize; }
  void CreateHavokObject(void* cinfo) override;
  void GetViewerStrings(NiViewerStringsArray* strings) override;

 protected:
  phxActionCinfo* NewCinfo() const override { return MakeScrapCinfo<phxMouseSpringActionCinfo>(); }
  void FillCinfo(phxActionCinfo& info) const override;
  void ReadFields(NiStream& stream, phxActionCinfo& info, bool swapped) override;
  void WriteFields(NiStream& stream, const phxActionCinfo& info, bool swapped) const override;
  uint32_t GetHeaderWords() const override { return 4; }
  phxAction* NewWrapper() const override { return new phxMouseSpringAction(); }
  void CopyRecord(const phxActionCinfo& from, phxActionCinfo& to) const override {
    CopyRecordAs<phxMouseSpringActionCinfo>(from, to);
  }
};
