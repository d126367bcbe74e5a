// The mouse-driven camera rotation (see ArcBall.h).

#include "Mondrel/HeightMapEditor/ArcBall.h"

#include <cmath>

#include "Platform/D3D9/D3DX9.h"

namespace {

// Shared by every ArcBall: where the left drag began on the sphere, and the last right or middle drag point.
ArcBall::Vector g_arcBallDragStart;
int32_t g_arcBallLastX = 0;
int32_t g_arcBallLastY = 0;

// D3DXMatrixIdentity returns the pointer it was given, so this copies the local matrix out by
// value.
D3DMATRIX Identity() {
  D3DMATRIX m{};
  return *D3DXMatrixIdentity(&m);
}

ArcBall::Vector Normalised(const ArcBall::Vector& v) {
  const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  // A zero vector has no direction; it comes back unchanged instead of being divided by zero.
  if (length == 0.0f) return v;
  return {v.x / length, v.y / length, v.z / length};
}

}  // namespace

ArcBall::ArcBall(HWND window) {
  // The members start as all zeros, and the translation is built up by multiplication, so it has
  // to begin as the identity or it would stay zero.
  m_rotation = m_rotationDelta = m_translation = m_translationDelta = Identity();
  RECT client{};
  if (window != nullptr && GetClientRect(window, &client)) {
    m_width = client.right - client.left;
    m_height = client.bottom - client.top;
  }
}

// The radius is a fraction of the half-size and must not be zero, because ScreenToSphere divides
// by it.
void ArcBall::SetWindow(int32_t width, int32_t height, float radius) {
  m_width = width;
  m_height = height;
  m_radius = radius;
}

// Scales the window so that the sphere's rim lies at length 1, then lifts the point onto the front
// half. In a 200 x 200 window with radius 0.9, the centre gives (0, 0, 1) and pixel (190, 100)
// gives (1, 0, 0). A window without width or height yields 0 on that axis.
ArcBall::Vector ArcBall::ScreenToSphere(float x, float y) const {
  const float halfWidth = float(m_width) / 2.0f, halfHeight = float(m_height) / 2.0f;
  float sx = halfWidth > 0.0f ? (halfWidth - x) / (m_radius * halfWidth) : 0.0f;
  float sy = halfHeight > 0.0f ? (y - halfHeight) / (m_radius * halfHeight) : 0.0f;
  if (m_rightHanded) {
    sx = -sx;
    sy = -sy;
  }
  const float up = -sy;
  const float m = sx * sx + up * up;
  // Outside the sphere's outline the point is pulled back to the rim, which also keeps the square
  // root below from a negative argument.
  if (m > 1.0f) {
    const float scale = 1.0f / std::sqrt(m);
    return {sx * scale, up * scale, 0.0f};
  }
  return {sx, up, std::sqrt(1.0f - m)};
}

bool ArcBall::HandleMouse(UINT message, WPARAM keyFlags, LPARAM position) {
  // The signed casts matter for points left of or above the client area: 0xFFFF has to read as -1,
  // not 65535.
  const int32_t x = int16_t(LOWORD(position));
  const int32_t y = int16_t(HIWORD(position));
  switch (message) {
    case WM_LBUTTONDOWN:
      m_dragging = true;
      g_arcBallDragStart = ScreenToSphere(float(x), float(y));
      // Moves are applied to the orientation held at the press, not to the previous move's result,
      // so rounding errors do not pile up during a drag.
      m_start = m_current;
      return true;
    case WM_LBUTTONUP:
      m_dragging = false;
      return true;
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
      g_arcBallLastX = x;
      g_arcBallLastY = y;
      return true;
    case WM_MOUSEMOVE:
      if ((keyFlags & MK_LBUTTON) != 0) {
        if (m_dragging) {
          const Quaternion turn = QuaternionAxisToAxis(g_arcBallDragStart, ScreenToSphere(float(x), float(y)));
          m_current = Multiply(m_start, turn);
          // This delta is the whole turn since the press, unlike the translation delta, which
          // covers one move.
          m_rotationDelta = RotationMatrix(turn);
        } else {
          // No press began this drag, so this move reports no turn and the orientation stays.
          m_rotationDelta = Identity();
        }
        m_rotation = RotationMatrix(m_current);
        m_dragging = true;
        return true;
      }
      if ((keyFlags & (MK_RBUTTON | MK_MBUTTON)) != 0) {
        // The distance is a share of the window, so the same drag moves further in a small one. At
        // width 300, ten pixels to the right give dx = -0.5 and a shift of +1 in x.
        const float dx = 15.0f * m_translationRadius * float(g_arcBallLastX - x) / float(m_width > 0 ? m_width : 1);
        const float dy = 15.0f * m_translationRadius * float(g_arcBallLastY - y) / float(m_height > 0 ? m_height : 1);
        // With both buttons down the right one wins.
        if ((keyFlags & MK_RBUTTON) != 0) {
          D3DXMatrixTranslation(&m_translationDelta, -2.0f * dx, 2.0f * dy, 0.0f);
        } else {
          D3DXMatrixTranslation(&m_translationDelta, 0.0f, 0.0f, 5.0f * dy);
        }
        D3DXMatrixMultiply(&m_translation, &m_translation, &m_translationDelta);
        // Moving the reference point makes the next move add just its own step to the accumulated
        // translation.
        g_arcBallLastX = x;
        g_arcBallLastY = y;
        return true;
      }
      return false;
    default:
      return false;
  }
}

// The scalar part is the cosine of the full angle between the vectors, where a rotation quaternion
// holds that of half its angle. The result therefore turns by twice the angle between them, which
// is why QuaternionAxisToAxis passes the half-way vector.
ArcBall::Quaternion ArcBall::QuaternionUnitAxisToUnitAxis(const Vector& from, const Vector& to) {
  return {from.y * to.z - from.z * to.y, from.z * to.x - from.x * to.z, from.x * to.y - from.y * to.x,
          from.x * to.x + from.y * to.y + from.z * to.z};
}

ArcBall::Quaternion ArcBall::QuaternionAxisToAxis(const Vector& from, const Vector& to) {
  const Vector a = Normalised(from);
  const Vector b = Normalised(to);
  // For x to y the half-way vector is (0.707, 0.707, 0), giving z = w = 0.707, a quarter turn.
  const Vector half = Normalised({a.x + b.x, a.y + b.y, a.z + b.z});
  return QuaternionUnitAxisToUnitAxis(a, half);
}

ArcBall::Quaternion ArcBall::Multiply(const Quaternion& a, const Quaternion& b) {
  // b x a in Hamilton's order: a's rotation first.
  return {b.w * a.x + b.x * a.w + b.y * a.z - b.z * a.y, b.w * a.y - b.x * a.z + b.y * a.w + b.z * a.x,
          b.w * a.z + b.x * a.y - b.y * a.x + b.z * a.w, b.w * a.w - b.x * a.x - b.y * a.y - b.z * a.z};
}

// Expects a unit quaternion and does not normalise. With z = w = 0.707 the first row is (0, 1, 0):
// the x axis goes to y, as row vectors need.
D3DMATRIX ArcBall::RotationMatrix(const Quaternion& q) {
  D3DMATRIX m = Identity();
  const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
  const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
  const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
  m.m[0][0] = 1.0f - 2.0f * (yy + zz);
  m.m[0][1] = 2.0f * (xy + wz);
  m.m[0][2] = 2.0f * (xz - wy);
  m.m[1][0] = 2.0f * (xy - wz);
  m.m[1][1] = 1.0f - 2.0f * (xx + zz);
  m.m[1][2] = 2.0f * (yz + wx);
  m.m[2][0] = 2.0f * (xz + wy);
  m.m[2][1] = 2.0f * (yz - wx);
  m.m[2][2] = 1.0f - 2.0f * (xx + yy);
  return m;
}
