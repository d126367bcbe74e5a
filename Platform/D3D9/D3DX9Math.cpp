// D3DX's matrix helpers.

#include "Platform/D3D9/D3DX9.h"

#include <cmath>

// The determinant is stored before the singular test, so a caller that gets null for a singular
// matrix still receives its determinant. With a null pOut or pM nothing is stored.
D3DXMATRIX* D3DXMatrixInverse(D3DXMATRIX* pOut, FLOAT* pDeterminant, const D3DXMATRIX* pM) {
  if (pOut == nullptr || pM == nullptr) return nullptr;
  // Cofactor expansion through the 2 x 2 minors of the upper and lower halves.
  const auto& m = pM->m;
  // s0 to s5 are the 2 x 2 determinants of rows 0 and 1 over the column pairs 01, 02, 03, 12, 13
  // and 23; c0 to c5 are those of rows 2 and 3 over the same pairs. They are taken in double
  // because the products can nearly cancel.
  const double s0 = double(m[0][0]) * m[1][1] - double(m[1][0]) * m[0][1];
  const double s1 = double(m[0][0]) * m[1][2] - double(m[1][0]) * m[0][2];
  const double s2 = double(m[0][0]) * m[1][3] - double(m[1][0]) * m[0][3];
  const double s3 = double(m[0][1]) * m[1][2] - double(m[1][1]) * m[0][2];
  const double s4 = double(m[0][1]) * m[1][3] - double(m[1][1]) * m[0][3];
  const double s5 = double(m[0][2]) * m[1][3] - double(m[1][2]) * m[0][3];
  const double c5 = double(m[2][2]) * m[3][3] - double(m[3][2]) * m[2][3];
  const double c4 = double(m[2][1]) * m[3][3] - double(m[3][1]) * m[2][3];
  const double c3 = double(m[2][1]) * m[3][2] - double(m[3][1]) * m[2][2];
  const double c2 = double(m[2][0]) * m[3][3] - double(m[3][0]) * m[2][3];
  const double c1 = double(m[2][0]) * m[3][2] - double(m[3][0]) * m[2][2];
  const double c0 = double(m[2][0]) * m[3][1] - double(m[3][0]) * m[2][1];
  // Each s meets the c of the two other columns, so the indices add up to 5. For the diagonal 2,
  // 2, 2, 1, s0 is 4 and c5 is 2: the determinant is 8, k is 0.125 and r.m[0][0] is 2 * 2 * 0.125
  // = 0.5.
  const double determinant = s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
  if (pDeterminant != nullptr) *pDeterminant = static_cast<FLOAT>(determinant);
  // Only an exact zero counts as singular; a nearly singular matrix is still inverted, with large
  // elements. The finite test stops NaN or infinite input.
  if (determinant == 0.0 || !std::isfinite(determinant)) return nullptr;
  const double k = 1.0 / determinant;
  // Built aside because m still refers to pM, which may be pOut.
  D3DXMATRIX r;
  r.m[0][0] = FLOAT((m[1][1] * c5 - m[1][2] * c4 + m[1][3] * c3) * k);
  r.m[0][1] = FLOAT((-m[0][1] * c5 + m[0][2] * c4 - m[0][3] * c3) * k);
  r.m[0][2] = FLOAT((m[3][1] * s5 - m[3][2] * s4 + m[3][3] * s3) * k);
  r.m[0][3] = FLOAT((-m[2][1] * s5 + m[2][2] * s4 - m[2][3] * s3) * k);
  r.m[1][0] = FLOAT((-m[1][0] * c5 + m[1][2] * c2 - m[1][3] * c1) * k);
  r.m[1][1] = FLOAT((m[0][0] * c5 - m[0][2] * c2 + m[0][3] * c1) * k);
  r.m[1][2] = FLOAT((-m[3][0] * s5 + m[3][2] * s2 - m[3][3] * s1) * k);
  r.m[1][3] = FLOAT((m[2][0] * s5 - m[2][2] * s2 + m[2][3] * s1) * k);
  r.m[2][0] = FLOAT((m[1][0] * c4 - m[1][1] * c2 + m[1][3] * c0) * k);
  r.m[2][1] = FLOAT((-m[0][0] * c4 + m[0][1] * c2 - m[0][3] * c0) * k);
  r.m[2][2] = FLOAT((m[3][0] * s4 - m[3][1] * s2 + m[3][3] * s0) * k);
  r.m[2][3] = FLOAT((-m[2][0] * s4 + m[2][1] * s2 - m[2][3] * s0) * k);
  r.m[3][0] = FLOAT((-m[1][0] * c3 + m[1][1] * c1 - m[1][2] * c0) * k);
  r.m[3][1] = FLOAT((m[0][0] * c3 - m[0][1] * c1 + m[0][2] * c0) * k);
  r.m[3][2] = FLOAT((-m[3][0] * s3 + m[3][1] * s1 - m[3][2] * s0) * k);
  r.m[3][3] = FLOAT((m[2][0] * s3 - m[2][1] * s1 + m[2][2] * s0) * k);
  *pOut = r;
  return pOut;
}

D3DXMATRIX* D3DXMatrixTranspose(D3DXMATRIX* pOut, const D3DXMATRIX* pM) {
  if (pOut == nullptr || pM == nullptr) return nullptr;
  // Written in place, [0][1] would be overwritten before [1][0] had read it.
  D3DXMATRIX result;
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 4; ++column) result.m[row][column] = pM->m[column][row];
  }
  *pOut = result;
  return pOut;
}

D3DXPLANE* D3DXPlaneNormalize(D3DXPLANE* pOut, const D3DXPLANE* pP) {
  if (pOut == nullptr || pP == nullptr) return nullptr;
  // d is scaled with the normal, so the plane keeps its points: (0, 3, 4, 10) has length 5 and
  // becomes (0, 0.6, 0.8, 2).
  const float length = std::sqrt(pP->a * pP->a + pP->b * pP->b + pP->c * pP->c);
  if (length == 0.0f) {
    *pOut = D3DXPLANE{0.0f, 0.0f, 0.0f, 0.0f};
    return pOut;
  }
  const float inverse = 1.0f / length;
  *pOut = D3DXPLANE{pP->a * inverse, pP->b * inverse, pP->c * inverse, pP->d * inverse};
  return pOut;
}

D3DXPLANE* D3DXPlaneTransform(D3DXPLANE* pOut, const D3DXPLANE* pP, const D3DXMATRIX* pM) {
  if (pOut == nullptr || pP == nullptr || pM == nullptr) return nullptr;
  // Copied first so that the result does not depend on pOut being pP. Example: x = 5 is (1, 0, 0,
  // -5); the inverse transpose of a move by 2 along x has m[0][3] = -2, so d becomes -2 - 5 = -7,
  // which is x = 7.
  const float in[4] = {pP->a, pP->b, pP->c, pP->d};
  float out[4];
  for (int column = 0; column < 4; ++column) {
    out[column] = in[0] * pM->m[0][column] + in[1] * pM->m[1][column] + in[2] * pM->m[2][column] +
                  in[3] * pM->m[3][column];
  }
  *pOut = D3DXPLANE{out[0], out[1], out[2], out[3]};
  return pOut;
}

D3DMATRIX* D3DXMatrixIdentity(D3DMATRIX* pOut) {
  if (pOut == nullptr) return nullptr;
  *pOut = D3DMATRIX{};
  for (int i = 0; i < 4; ++i) pOut->m[i][i] = 1.0f;
  return pOut;
}

D3DMATRIX* D3DXMatrixMultiply(D3DMATRIX* pOut, const D3DMATRIX* pM1, const D3DMATRIX* pM2) {
  if (pOut == nullptr || pM1 == nullptr || pM2 == nullptr) return nullptr;
  // The sums read both inputs to the end, so the product reaches pOut only when it is complete.
  D3DMATRIX product{};
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 4; ++column) {
      float sum = 0.0f;
      for (int k = 0; k < 4; ++k) sum += pM1->m[row][k] * pM2->m[k][column];
      product.m[row][column] = sum;
    }
  }
  *pOut = product;
  return pOut;
}

D3DMATRIX* D3DXMatrixTranslation(D3DMATRIX* pOut, FLOAT x, FLOAT y, FLOAT z) {
  // The identity call also makes the null check for this method.
  if (D3DXMatrixIdentity(pOut) == nullptr) return nullptr;
  pOut->m[3][0] = x;
  pOut->m[3][1] = y;
  pOut->m[3][2] = z;
  return pOut;
}

D3DMATRIX* D3DXMatrixOrthoLH(D3DMATRIX* pOut, FLOAT w, FLOAT h, FLOAT zn, FLOAT zf) {
  if (D3DXMatrixIdentity(pOut) == nullptr) return nullptr;
  // w and h must not be 0 and zf must differ from zn; the divisions are not checked. With zn 1 and
  // zf 101, z = 1 gives 0.01 - 0.01 = 0 and z = 101 gives 1.01 - 0.01 = 1.
  pOut->m[0][0] = 2.0f / w;
  pOut->m[1][1] = 2.0f / h;
  pOut->m[2][2] = 1.0f / (zf - zn);
  pOut->m[3][2] = -zn / (zf - zn);
  return pOut;
}

D3DMATRIX* D3DXMatrixPerspectiveFovLH(D3DMATRIX* pOut, FLOAT fovy, FLOAT aspect, FLOAT zn, FLOAT zf) {
  if (pOut == nullptr) return nullptr;
  *pOut = D3DMATRIX{};
  // The cotangent of half the angle: a field of view of 90 degrees gives 1, and an aspect of 2
  // then gives 0.5 across.
  const float yScale = 1.0f / std::tan(fovy / 2.0f);
  pOut->m[0][0] = yScale / aspect;
  pOut->m[1][1] = yScale;
  pOut->m[2][2] = zf / (zf - zn);
  // Copies view depth into w, so the later division by w shrinks distant points.
  pOut->m[2][3] = 1.0f;
  pOut->m[3][2] = -zn * zf / (zf - zn);
  return pOut;
}

D3DMATRIX* D3DXMatrixLookAtLH(D3DMATRIX* pOut, const D3DVECTOR* pEye, const D3DVECTOR* pAt, const D3DVECTOR* pUp) {
  if (pOut == nullptr || pEye == nullptr || pAt == nullptr || pUp == nullptr) return nullptr;
  // A zero vector is returned unchanged, so an eye at its target, or an up vector along the view,
  // gives zero axes instead of NaN.
  auto normalise = [](D3DVECTOR v) {
    const float size = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return size > 0.0f ? D3DVECTOR{v.x / size, v.y / size, v.z / size} : v;
  };
  auto cross = [](const D3DVECTOR& a, const D3DVECTOR& b) {
    return D3DVECTOR{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  };
  auto dot = [](const D3DVECTOR& a, const D3DVECTOR& b) { return a.x * b.x + a.y * b.y + a.z * b.z; };
  const D3DVECTOR z = normalise(D3DVECTOR{pAt->x - pEye->x, pAt->y - pEye->y, pAt->z - pEye->z});
  const D3DVECTOR x = normalise(cross(*pUp, z));
  // Needs no normalising, since z and x are already perpendicular unit vectors.
  const D3DVECTOR y = cross(z, x);
  const D3DVECTOR axes[3] = {x, y, z};
  D3DXMatrixIdentity(pOut);
  // The axes go into columns because vectors are rows, and the fourth row brings the eye to the
  // origin. An eye at (0, 0, -5) looking at the origin gets m[3][2] = 5, so the origin lies at
  // depth 5.
  for (int column = 0; column < 3; ++column) {
    pOut->m[0][column] = axes[column].x;
    pOut->m[1][column] = axes[column].y;
    pOut->m[2][column] = axes[column].z;
    pOut->m[3][column] = -dot(axes[column], *pEye);
  }
  return pOut;
}
