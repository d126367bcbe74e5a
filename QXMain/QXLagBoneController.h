#pragma once
// QXLagBoneController: makes its target bone trail behind the bone's parent.
// Each update the bone's world position closes part of the way to where its
// rest position under the moving parent lies (linear velocity: fraction per
// second), never staying farther than the maximum distance from it, and its
// rotation turns back toward the rest rotation (rotational velocity: fraction
// per second). The rest pose is captured when the controller is linked, gets
// a target, or updates first after its last update time was reset.
#include "Platform/Gamebryo/NiPoint3.h"
#include "Platform/Gamebryo/NiQuaternion.h"
#include "Platform/Gamebryo/NiTimeController.h"

class QXLagBoneController : public NiTimeController {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  static NiObject* CreateObject();

  QXLagBoneController() = default;

  void Update(float time) override;
  void SetTarget(NiObjectNET* target) override;

  // Block: the time controller's, then linear velocity, rotational velocity, maximum distance (floats).
  void LoadBinary(NiStream& stream) override;
  void LinkObject(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  bool IsEqual(NiObject* other) override;
  void GetViewerStrings(NiViewerStringsArray* strings) override;
  // Copies the members and makes this controller capture its rest pose again at its next update.
  NiObject* CreateClone(NiCloningProcess& process) override;

  const NiQuaternion& GetRestRotation() const { return m_kRestRotation; }
  const NiPoint3& GetLocalPosition() const { return m_kLocalPosition; }

  float m_fLinearVelocity = 10.0f;
  float m_fRotationalVelocity = 1.57f;
  float m_fMaximumDistance = -1.0f;

 private:
  void CaptureRestPose();

  NiQuaternion m_kRestRotation;
  NiPoint3 m_kLocalPosition;
};
