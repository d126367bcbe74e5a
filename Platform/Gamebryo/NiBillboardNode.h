#pragma once
// NiBillboardNode: a node that turns towards the camera. Modes 0-4 are the
// kit's; mode 5 (QXROTATE_ABOUT_UP) turns the node about the world z axis
// so that its local y axis points at the camera in the horizontal plane.
// The face mode lies in the low three bits of a 16-bit mode field; a new
// node's field is 1 (ROTATE_ABOUT_UP).

#include <cstdint>

#include "Platform/Gamebryo/NiNode.h"

class NiBillboardNode : public NiNode {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  static NiObject* CreateObject();

  enum FaceMode : uint16_t {
    ALWAYS_FACE_CAMERA = 0,
    ROTATE_ABOUT_UP = 1,
    RIGID_FACE_CAMERA = 2,
    ALWAYS_FACE_CENTER = 3,
    RIGID_FACE_CENTER = 4,
    QXROTATE_ABOUT_UP = 5,
  };

  NiBillboardNode() = default;

  FaceMode GetMode() const { return static_cast<FaceMode>(m_uModeField & kFaceModeMask); }
  // Replaces the low three bits of the mode field; the other bits stay.
  void SetMode(FaceMode mode) {
    m_uModeField = static_cast<uint16_t>((m_uModeField & ~kFaceModeMask) | (mode & kFaceModeMask));
  }
  uint16_t GetModeField() const { return m_uModeField; }

  // Sets the world rotation from the camera's world position and updates
  // the children below it. Mode 5 turns about the world z axis; modes 3 and
  // 4 turn the local z axis to the camera, 4 keeping the local y axis as
  // near the world's up as it goes (the world y axis for a camera straight
  // above or below). The other modes leave the node as it is.
  void RotateToCamera(const NiPoint3& cameraWorldPosition);
  // Modes 3 and 4: turned to the culling camera before the children are culled.
  void OnVisible(NiCullingProcess& process) override;

  void LoadBinary(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  bool IsEqual(NiObject* other) override;
  void GetViewerStrings(NiViewerStringsArray* strings) override;
  NiObject* CreateClone(NiCloningProcess& process) override;

 private:
  static constexpr uint16_t kFaceModeMask = 0x7;
  uint16_t m_uModeField = ROTATE_ABOUT_UP;
};
