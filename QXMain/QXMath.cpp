#include "QXMain/QXMath.h"

#include "QXCore/QXAssert.h"

#include <cmath>

namespace {

constexpr const char* kSource = "QXMain\\QXMath";

// The unit vector of v in the plane (z 0); the zero vector when it is too short.
NiPoint3 PlanarUnit(NiPoint3 v) {
  v.z = 0.0f;
  v.Unitize();
  return v;
}

}  // namespace

bool QXMath::GetSegmentRectBorderPoint(const Rect& rect, const NiPoint3& p, const NiPoint3& q, NiPoint3& out) {
  // Validation.
  if (rect.left >= rect.right) {
    ReportAssertionFailure(kSource, __LINE__, nullptr);
    return false;
  }
  if (rect.bottom >= rect.top) {
    ReportAssertionFailure(kSource, __LINE__, nullptr);
    return false;
  }
  const float left = static_cast<float>(rect.left);
  const float right = static_cast<float>(rect.right);
  const float top = static_cast<float>(rect.top);
  const float bottom = static_cast<float>(rect.bottom);

  // Early rejection: both points beyond one side, or both strictly inside.
  if (p.x < left && q.x < left) return false;
  if (p.y < bottom && q.y < bottom) return false;
  if (p.x > right && q.x > right) return false;
  if (p.y > top && q.y > top) return false;
  const auto strictlyInside = [&](const NiPoint3& point) {
    return left < point.x && point.x < right && bottom < point.y && point.y < top;
  };
  if (strictlyInside(p) && strictlyInside(q)) return false;
  const auto inX = [&](float x) { return left <= x && x <= right; };
  const auto inY = [&](float y) { return bottom <= y && y <= top; };

  // A single point.
  if (p.x == q.x && p.y == q.y) {
    if (!inX(p.x) || !inY(p.y)) return false;
    out = p;
    return true;
  }
  // Vertical: where the travel enters the y range.
  if (p.x == q.x) {
    if (!inX(p.x)) return false;
    out = NiPoint3(p.x, q.y > p.y ? bottom : top, 0.0f);
    return true;
  }
  // Horizontal.
  if (p.y == q.y) {
    if (!inY(p.y)) return false;
    out = NiPoint3(q.x > p.x ? left : right, p.y, 0.0f);
    return true;
  }

  // The crossings of the whole line with the border, at most two.
  const float m = (q.y - p.y) / (q.x - p.x);
  const float b = q.y - m * q.x;
  NiPoint3 crossings[2];
  int count = 0;
  const float leftY = b + left * m;
  if (inY(leftY)) crossings[count++] = NiPoint3(left, leftY, 0.0f);
  const float topX = (top - b) / m;
  if (inX(topX)) crossings[count++] = NiPoint3(topX, top, 0.0f);
  if (count < 2) {
    const float rightY = right * m + b;
    if (inY(rightY)) crossings[count++] = NiPoint3(right, rightY, 0.0f);
  }
  if (count < 2) {
    const float bottomX = (bottom - b) / m;
    if (inX(bottomX)) crossings[count++] = NiPoint3(bottomX, bottom, 0.0f);
  }

  // None or one.
  if (count == 0) return false;
  if (count == 1) {
    out = crossings[0];
    return true;
  }
  // Two: from inside, the one in the direction of travel; else the nearer.
  if (strictlyInside(p)) {
    const NiPoint3 sum = PlanarUnit(q - p) + PlanarUnit(crossings[0] - p);
    out = sum.Length() > 1.0f ? crossings[0] : crossings[1];
  } else {
    out = (crossings[1] - p).Length() <= (crossings[0] - p).Length() ? crossings[1] : crossings[0];
  }
  return true;
}

float FloorFloat(float value) {
  if (!(std::fabs(value) < 2147483648.0f)) return value;
  const float t = static_cast<float>(static_cast<int32_t>(value));
  return value - t >= 0.0f ? t : t - 1.0f;
}

float CeilFloat(float value) {
  if (!(std::fabs(value) < 2147483648.0f)) return value;
  const float t = static_cast<float>(static_cast<int32_t>(value));
  return t - value >= 0.0f ? t : t + 1.0f;
}

void WrapFloatIntoRange(float& value, float minimum, float maximum) {
  if (maximum < minimum) return;
  const float offset = value - minimum;
  const float span = maximum - minimum;
  if (span == 0.0f) return;  // a remainder by 0 has no result: leave the value
  if (value > maximum) {
    value = minimum + static_cast<float>(std::fmod(static_cast<double>(offset), static_cast<double>(span)));
  } else if (value < minimum) {
    value = maximum + static_cast<float>(std::fmod(static_cast<double>(offset), static_cast<double>(span)));
  }
}
