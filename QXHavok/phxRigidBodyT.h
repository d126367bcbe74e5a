#pragma once
// phxRigidBodyT ("phxRigidBodyT" in model files): a rigid body whose kit
// body sits at a fixed local offset (translation t, rotation q) from the
// frame the rest of the engine sees. Callers place and query it in the
// owner's frame W; the kit body's frame B is
//   B.rotation = W.rotation x q,  B.position = W.position + rotate(W.rotation, t).
// Its block is phxRigidBody's: the offset travels in the record's position
// and rotation. Counted; UI thread.

#include <atomic>

#include "Platform/Havok/hkQsTransform.h"
#include "QXHavok/phxRigidBody.h"

class phxRigidBodyT : public phxRigidBody {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  phxRigidBodyT();
  ~phxRigidBodyT() override;
  static NiObject* CreateObject() { return new phxRigidBodyT(); }
  static uint32_t GetLiveCount() { return ms_liveCount.load(); }

  NiObject* CreateClone(NiCloningProcess& process) override;
  void CopyToClone(phxRigidBody* clone, NiCloningProcess& process) override;
  // Files before version 47 store the offset in old units (x 0.1).
  void LoadBinary(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  void GetViewerStrings(NiViewerStringsArray* strings) override;
  // The display under a child "phxRigidBodyT" placed at the offset (a named
  // node gets the child; an unnamed one, or a new one when null, is used itself).
  NiPointer<NiNode> CreateDisplayNode(NiNode* node) override;
  // Takes the offset from the record and puts the kit body at the origin, unrotated.
  void PostCreate(void* cinfo) override;

  // The owner-frame place and turn (physics units; quaternions x, y, z, w).
  hkVector4 GetPosition() const override;
  hkQuaternion GetRotation() const override;
  // Nothing without a kit body.
  void SetPosition(const hkVector4& position) override;
  void OwnerToBodyFrame(hkVector4& position, hkQuaternion& rotation) const override;
  void SetRotation(const hkQuaternion& rotation) override;
  void SetPositionAndRotation(const hkVector4& position, const hkQuaternion& rotation) override;
  // The offset plus the kit body's centre turned by the local rotation.
  hkVector4 GetCenterOfMassLocal() const override;
  // The base's centre minus t turned by the kit body's own rotation.
  hkVector4 GetCenterOfMass() const override;
  hkTransform GetTransform() const override;
  void SetTransform(const hkTransform& transform) override;

  // A body of this class that takes over body's kit body where it stands,
  // with its shape, flags and linked objects; its offset is the kit body's
  // transform, so its owner's frame is the origin. body keeps no kit body.
  static NiPointer<phxRigidBodyT> ConvertFrom(phxRigidBody& body);
  // Keeps the kit body where it is while its owner's frame becomes owner.
  void SetOwnerFrame(const hkTransform& owner);
  // The unit quaternion (x, y, z, w) of a rotation matrix.
  static hkQuaternion FromRotation(const hkRotation& rotation);

  const hkVector4& GetLocalTranslation() const { return m_localTranslation; }
  const hkQuaternion& GetLocalRotation() const { return m_localRotation; }
  void SetLocalOffset(const hkVector4& translation, const hkQuaternion& rotation) {
    m_localTranslation = translation;
    m_localRotation = rotation;
  }

  // Quaternion helpers (x, y, z, w).
  static hkQuaternion Multiply(const hkQuaternion& a, const hkQuaternion& b);
  static hkQuaternion Conjugate(const hkQuaternion& q) { return {-q.x, -q.y, -q.z, q.w}; }
  static hkVector4 Rotate(const hkQuaternion& q, const hkVector4& v);

 private:
  static std::atomic<uint32_t> ms_liveCount;
  hkQuaternion m_localRotation;
  hkVector4 m_localTranslation;
};
