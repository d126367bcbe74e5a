/*
 * Maps world points to viewport points and viewport points back to world rays, then streams,
 * compares and clones the camera's settings. Both mappings go through the same steps in opposite
 * order: world axes, the frustum's window, then the port rectangle. They read the world transform
 * as it stands, so the camera must have been updated before they are called.
 */
#include "Platform/Gamebryo/NiCamera.h"

#include <cstdio>

#include "Platform/Gamebryo/NiStream.h"

const NiRTTI NiCamera::ms_RTTI("NiCamera", &NiAVObject::ms_RTTI);

NiObject* NiCamera::CreateObject() { return new NiCamera; }

bool NiCamera::WorldPtToScreenPt(const NiPoint3& point, float& x, float& y, float zeroTolerance) const {
  const NiFrustum& frustum = m_kViewFrustum;
  const float width = frustum.m_fRight - frustum.m_fLeft;
  const float height = frustum.m_fTop - frustum.m_fBottom;
  // The extents are divisors below; leaving here also keeps x and y untouched.
  if (width == 0.0f || height == 0.0f) return false;

  const NiPoint3 offset = point - GetWorldLocation();
  // Depth is the distance along the view direction, not the straight distance to the point.
  const float depth = GetWorldDirection().Dot(offset);
  float viewX = GetWorldRightVector().Dot(offset);
  float viewY = GetWorldUpVector().Dot(offset);
  if (!frustum.m_bOrtho) {
    // With a positive tolerance this rejects points behind the eye and keeps the division below
    // away from 0. An orthographic frustum skips it, so points behind the eye still project.
    if (depth < zeroTolerance) return false;
    viewX /= depth;
    viewY /= depth;
  }
  // With left -0.5, right 0.5 and viewX 0.25 this gives (0.25 + 0.5) / 1 = 0.75, which is also x
  // for a port from 0 to 1.
  const float portX = (viewX - frustum.m_fLeft) / width;
  const float portY = (viewY - frustum.m_fBottom) / height;
  x = m_kPort.m_left + portX * (m_kPort.m_right - m_kPort.m_left);
  y = m_kPort.m_bottom + portY * (m_kPort.m_top - m_kPort.m_bottom);
  return true;
}

void NiCamera::ViewPointToRay(float x, float y, NiPoint3& origin, NiPoint3& direction) const {
  const NiFrustum& frustum = m_kViewFrustum;
  const float portWidth = m_kPort.m_right - m_kPort.m_left;
  const float portHeight = m_kPort.m_top - m_kPort.m_bottom;
  // A port without extent has no position to invert, so the ray goes through the middle of the
  // frustum's window on that axis.
  const float portX = portWidth != 0.0f ? (x - m_kPort.m_left) / portWidth : 0.5f;
  const float portY = portHeight != 0.0f ? (y - m_kPort.m_bottom) / portHeight : 0.5f;
  const float viewX = frustum.m_fLeft + portX * (frustum.m_fRight - frustum.m_fLeft);
  const float viewY = frustum.m_fBottom + portY * (frustum.m_fTop - frustum.m_fBottom);
  const NiPoint3 eye = GetWorldLocation();
  const NiPoint3 forward = GetWorldDirection();
  const NiPoint3 across = GetWorldRightVector() * viewX + GetWorldUpVector() * viewY;
  // Orthographic rays all run along the view direction; only their origin shifts across the near
  // plane.
  if (frustum.m_bOrtho) {
    origin = eye + across + forward * frustum.m_fNear;
    direction = forward;
  } else {
    // The across part is perpendicular to forward, so this ray advances exactly 1 along the view
    // direction. Scaling it by the near distance therefore lands on the near plane, which holds
    // only before it is made unit length.
    const NiPoint3 ray = forward + across;
    origin = eye + ray * frustum.m_fNear;
    direction = ray;
  }
  direction.Unitize();
}

bool NiCamera::WindowPointToRay(int x, int y, NiPoint3& origin, NiPoint3& direction, int width, int height) const {
  if (width <= 0 || height <= 0) return false;
  // Pixel rows count down while viewport y counts up, hence the flip: row 150 of 600 gives 1 -
  // 0.25 = 0.75.
  ViewPointToRay(static_cast<float>(x) / static_cast<float>(width),
                 1.0f - static_cast<float>(y) / static_cast<float>(height), origin, direction);
  return true;
}

// --- Stream -----------------------------------------------------------------

void NiCamera::LoadBinary(NiStream& stream) {
  NiAVObject::LoadBinary(stream);
  // The order must match SaveBinary field by field. m_fMaxFarNearRatio is not part of the block,
  // so loading leaves it as it was.
  stream.Read(m_kViewFrustum.m_fLeft);
  stream.Read(m_kViewFrustum.m_fRight);
  stream.Read(m_kViewFrustum.m_fTop);
  stream.Read(m_kViewFrustum.m_fBottom);
  stream.Read(m_kViewFrustum.m_fNear);
  stream.Read(m_kViewFrustum.m_fFar);
  stream.Read(m_kViewFrustum.m_bOrtho);
  stream.Read(m_kPort.m_left);
  stream.Read(m_kPort.m_right);
  stream.Read(m_kPort.m_top);
  stream.Read(m_kPort.m_bottom);
  stream.Read(m_fLODAdjust);
}

void NiCamera::SaveBinary(NiStream& stream) {
  NiAVObject::SaveBinary(stream);
  stream.Write(m_kViewFrustum.m_fLeft);
  stream.Write(m_kViewFrustum.m_fRight);
  stream.Write(m_kViewFrustum.m_fTop);
  stream.Write(m_kViewFrustum.m_fBottom);
  stream.Write(m_kViewFrustum.m_fNear);
  stream.Write(m_kViewFrustum.m_fFar);
  stream.Write(m_kViewFrustum.m_bOrtho);
  stream.Write(m_kPort.m_left);
  stream.Write(m_kPort.m_right);
  stream.Write(m_kPort.m_top);
  stream.Write(m_kPort.m_bottom);
  stream.Write(m_fLODAdjust);
}

bool NiCamera::IsEqual(NiObject* other) {
  if (!NiAVObject::IsEqual(other)) return false;
  // The cast is reached only once the base comparison has accepted other.
  auto* camera = static_cast<NiCamera*>(other);
  return m_kViewFrustum == camera->m_kViewFrustum && m_kPort == camera->m_kPort &&
         m_fLODAdjust == camera->m_fLODAdjust;
}

void NiCamera::GetViewerStrings(NiViewerStringsArray* strings) {
  NiAVObject::GetViewerStrings(strings);
  if (!strings) return;
  char text[160];
  // The size argument bounds the text to the buffer; a longer one would be cut, not overrun it.
  std::snprintf(text, sizeof(text), "m_kViewFrustum = (%g, %g, %g, %g, %g, %g) %s",
                static_cast<double>(m_kViewFrustum.m_fLeft), static_cast<double>(m_kViewFrustum.m_fRight),
                static_cast<double>(m_kViewFrustum.m_fTop), static_cast<double>(m_kViewFrustum.m_fBottom),
                static_cast<double>(m_kViewFrustum.m_fNear), static_cast<double>(m_kViewFrustum.m_fFar),
                m_kViewFrustum.m_bOrtho ? "Ortho" : "Perspective");
  strings->push_back(text);
  strings->push_back(NiGetViewerString("m_fLODAdjust", m_fLODAdjust));
}

void NiCamera::CopyMembers(NiCamera* clone, NiCloningProcess& process) {
  NiAVObject::CopyMembers(clone, process);
  clone->m_kViewFrustum = m_kViewFrustum;
  clone->m_kPort = m_kPort;
  clone->m_fLODAdjust = m_fLODAdjust;
}

NiObject* NiCamera::CreateClone(NiCloningProcess& process) {
  auto* clone = new NiCamera;
  CopyMembers(clone, process);
  return clone;
}
