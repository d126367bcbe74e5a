#pragma once
// NiCamera: the kit camera, a scene object whose world transform places the
// eye. The view direction is world rotation column 0, the up vector column 1
// and the right vector column 2. Its view frustum and viewport (0..1, top 1,
// bottom 0) define the projection; the camera has no bound of its own, so
// culling skips it.
//
// Block "NiCamera" of the model stream, after NiAVObject's fields: frustum
// left, right, top, bottom, near, far (6 x f32), u8 orthographic; viewport
// left, right, top, bottom (4 x f32); f32 LOD adjust.

#include "Platform/Gamebryo/NiAVObject.h"
#include "Platform/Gamebryo/NiFrustum.h"
#include "Platform/Gamebryo/NiRect.h"

class NiCamera : public NiAVObject {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  static NiObject* CreateObject();

  NiCamera() = default;

  const NiFrustum& GetViewFrustum() const { return m_kViewFrustum; }
  void SetViewFrustum(const NiFrustum& frustum) { m_kViewFrustum = frustum; }
  const NiRect<float>& GetViewPort() const { return m_kPort; }
  void SetViewPort(const NiRect<float>& port) { m_kPort = port; }
  // Level-of-detail scale the renderer applies to distances from this camera.
  // The largest far-to-near ratio the renderer keeps (the near plane is pushed out beyond it).
  float GetMaxFarNearRatio() const { return m_fMaxFarNearRatio; }
  void SetMaxFarNearRatio(float ratio) { m_fMaxFarNearRatio = ratio; }
  float GetLODAdjust() const { return m_fLODAdjust; }
  void SetLODAdjust(float adjust) { m_fLODAdjust = adjust; }

  // World frame of the eye (valid after an update of the camera or its parents).
  NiPoint3 GetWorldLocation() const { return GetWorldTranslate(); }
  NiPoint3 GetWorldDirection() const { return WorldColumn(0); }
  NiPoint3 GetWorldUpVector() const { return WorldColumn(1); }
  NiPoint3 GetWorldRightVector() const { return WorldColumn(2); }

  // Projects a world point into the viewport: x from left (0) to right (1), y
  // from bottom (0) to top (1). False, with x and y untouched, when the point
  // lies less than zeroTolerance in front of the eye (a perspective frustum) or
  // when the frustum is degenerate. Points beside the view give values outside 0..1.
  [[nodiscard]] bool WorldPtToScreenPt(const NiPoint3& point, float& x, float& y,
                                       float zeroTolerance = 1e-05f) const;
  // The world ray through window pixel (x, y) of a window width x height
  // pixels (y down from the top): origin on the near plane, unit direction.
  // False for an empty window.
  [[nodiscard]] bool WindowPointToRay(int x, int y, NiPoint3& origin, NiPoint3& direction, int width,
                                      int height) const;
  // The ray through viewport point (x, y) in 0..1 (y up) as above.
  void ViewPointToRay(float x, float y, NiPoint3& origin, NiPoint3& direction) const;

  void LoadBinary(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  bool IsEqual(NiObject* other) override;
  void GetViewerStrings(NiViewerStringsArray* strings) override;
  NiObject* CreateClone(NiCloningProcess& process) override;

 protected:
  void CopyMembers(NiCamera* clone, NiCloningProcess& process);

 private:
  NiPoint3 WorldColumn(int column) const {
    const NiMatrix3& rotate = GetWorldRotate();
    return {rotate.GetEntry(0, column), rotate.GetEntry(1, column), rotate.GetEntry(2, column)};
  }

  NiFrustum m_kViewFrustum;
  NiRect<float> m_kPort{0.0f, 1.0f, 1.0f, 0.0f};
  float m_fLODAdjust = 1.0f;
  float m_fMaxFarNearRatio = 10000.0f;
};

using NiCameraPtr = NiPointer<NiCamera>;
