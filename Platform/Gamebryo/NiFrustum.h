#pragma once
// NiFrustum: a camera's view volume. Left, right, top and bottom are the
// edges of the view at unit distance in front of the camera (a perspective
// frustum) or in world units (an orthographic one); near and far are
// distances along the view direction.

class NiFrustum {
 public:
  float m_fLeft = -0.5f;
  float m_fRight = 0.5f;
  float m_fTop = 0.5f;
  float m_fBottom = -0.5f;
  float m_fNear = 1.0f;
  float m_fFar = 2.0f;
  bool m_bOrtho = false;

  constexpr NiFrustum() = default;
  constexpr NiFrustum(float left, float right, float top, float bottom, float nearDistance, float farDistance,
                      bool ortho = false)
      : m_fLeft(left), m_fRight(right), m_fTop(top), m_fBottom(bottom), m_fNear(nearDistance),
        m_fFar(farDistance), m_bOrtho(ortho) {}

  bool operator==(const NiFrustum& f) const {
    return m_fLeft == f.m_fLeft && m_fRight == f.m_fRight && m_fTop == f.m_fTop && m_fBottom == f.m_fBottom &&
           m_fNear == f.m_fNear && m_fFar == f.m_fFar && m_bOrtho == f.m_bOrtho;
  }
  bool operator!=(const NiFrustum& f) const { return !(*this == f); }
};
