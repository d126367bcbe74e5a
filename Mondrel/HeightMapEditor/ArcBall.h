#pragma once
// ArcBall: a camera rotation and translation driven by the mouse. A left
// drag turns a point of a sphere filling the window (radius 0.9 of the
// half-size) towards the mouse; a right drag moves across the view, a middle
// drag in and out. Matrices are row-vector (translation in the fourth row).
// UI thread only: the drag's start vector and the last mouse position are
// shared by all ArcBalls.

#include <cstdint>

#include "Platform/D3D9/D3D9Types.h"
#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32Window.h"

class ArcBall {
 public:
  struct Vector {
    float x = 0.0f, y = 0.0f, z = 0.0f;
  };
  // (x, y, z) the vector part, w the scalar part.
  struct Quaternion {
    float x = 0.0f, y = 0.0f, z = 0.0f, w = 1.0f;
  };

  // The identity state, sized to the window's client area (none: 0 x 0).
  explicit ArcBall(HWND window);
  void SetWindow(int32_t width, int32_t height, float radius);
  // Handles WM_LBUTTONDOWN/UP, WM_RBUTTONDOWN, WM_MBUTTONDOWN and
  // WM_MOUSEMOVE (with keyFlags' button bits); false for other messages.
  bool HandleMouse(UINT message, WPARAM keyFlags, LPARAM position);

  // The rotation turning unit vector from to unit vector to: (from x to, from . to).
  static Quaternion QuaternionUnitAxisToUnitAxis(const Vector& from, const Vector& to);
  // The rotation turning from towards to (any lengths): half-way vector h, then from onto h, twice over.
  static Quaternion QuaternionAxisToAxis(const Vector& from, const Vector& to);
  // a, then b (as D3DX multiplies quaternions).
  static Quaternion Multiply(const Quaternion& a, const Quaternion& b);
  static D3DMATRIX RotationMatrix(const Quaternion& q);

  const D3DMATRIX& GetRotation() const { return m_rotation; }
  const D3DMATRIX& GetRotationDelta() const { return m_rotationDelta; }
  const D3DMATRIX& GetTranslation() const { return m_translation; }
  const D3DMATRIX& GetTranslationDelta() const { return m_translationDelta; }
  const Quaternion& GetQuaternion() const { return m_current; }
  bool IsDragging() const { return m_dragging; }

 private:
  // The sphere point under window point (x, y).
  Vector ScreenToSphere(float x, float y) const;

  int32_t m_width = 0;
  int32_t m_height = 0;
  float m_radius = 0.9f;
  float m_translationRadius = 1.0f;
  Quaternion m_start;
  Quaternion m_current;
  D3DMATRIX m_rotation{};
  D3DMATRIX m_rotationDelta{};
  D3DMATRIX m_translation{};
  D3DMATRIX m_translationDelta{};
  bool m_dragging = false;
  bool m_rightHanded = true;
};
